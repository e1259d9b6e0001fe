#include "platform/vorn32/disc_file.h"

#include <algorithm>
#include <fstream>

#include "platform/text/sjis.h"
#include "platform/vorn32/line_file.h"

namespace vorn32 {
namespace {

core::Status BadLine(std::string_view file, std::size_t line, std::string_view what) {
  return core::Status(
      kErrBadFile, std::string(file) + " line " + std::to_string(line) + ": " + std::string(what));
}

const RecordKind* KindOfTag(std::span<const RecordKind> kinds, char tag) {
  for (const RecordKind& kind : kinds) {
    if (kind.tag == tag) return &kind;
  }
  return nullptr;
}

const RecordKind* KindOfLayout(std::span<const RecordKind> kinds,
                               const text::RecordLayout& layout) {
  for (const RecordKind& kind : kinds) {
    if (kind.layout == &layout) return &kind;
  }
  return nullptr;
}

}  // namespace

std::string PartKey(std::string_view part_no) {
  std::size_t end = part_no.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view()
                                                   : part_no.substr(0, end + 1));
}

core::Result<std::string> ReadWholeFile(const std::string& path) {
  // A stream raises an exception when a read fails (a folder in the file's place, a damaged
  // disc); this library answers every failure as a status. A FIFO or a device is no catalogue
  // file and is never waited on.
  core::Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
  if (!source.ok()) return source.status();
  return ReadAll(*source.value(), path);
}

core::Status WriteWholeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return core::Status(kErrFileNotFound, path + ": cannot be created");
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) return core::Status(kErrFileNotFound, path + ": cannot be written");
  return core::Status::Ok();
}

void WriteFront(std::span<char> buffer, std::string_view sjis) {
  const std::string cut = text::CutSjis(sjis, buffer.size());
  std::copy(cut.begin(), cut.end(), buffer.begin());
}

core::Result<std::vector<text::Record>> ReadDiscFile(const std::string& path,
                                                     std::span<const RecordKind> kinds) {
  core::Result<std::string> content = ReadWholeFile(path);
  if (!content.ok()) return content.status();
  return ParseDiscFile(content.value(), path, kinds);
}

core::Status ForEachLine(std::string_view content,
                         const std::function<core::Status(std::size_t, std::string_view)>& fn) {
  std::size_t pos = 0;
  std::size_t line_no = 0;
  while (pos < content.size()) {
    ++line_no;
    const std::size_t end = std::min(content.find('\n', pos), content.size());
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    core::Status status = fn(line_no, line);
    if (!status.ok()) return status;
  }
  return core::Status::Ok();
}

core::Result<std::vector<text::Record>> ParseDiscFile(std::string_view content,
                                                      std::string_view name,
                                                      std::span<const RecordKind> kinds) {
  std::vector<text::Record> records;
  core::Status read = ForEachLine(content, [&](std::size_t line_no, std::string_view line) {
    if (line.empty()) return BadLine(name, line_no, "empty line");
    const RecordKind* kind = KindOfTag(kinds, line.front());
    if (kind == nullptr) return BadLine(name, line_no, "unknown record tag");
    line.remove_prefix(1);
    // Widths count bytes: a record that an editor shortened or lengthened is refused rather than
    // read with its fields shifted.
    if (line.size() != kind->layout->size) {
      return BadLine(name, line_no,
                     std::string(kind->layout->name) + " of " + std::to_string(line.size()) +
                         " bytes, not " + std::to_string(kind->layout->size));
    }
    text::Record record(*kind->layout);
    std::copy(line.begin(), line.end(), record.bytes().begin());
    records.push_back(std::move(record));
    return core::Status::Ok();
  });
  if (!read.ok()) return read;
  return records;
}

core::Status WriteDiscFile(const std::string& path, std::span<const RecordKind> kinds,
                           std::span<const text::Record> records) {
  std::string content;
  for (const text::Record& record : records) {
    const RecordKind* kind = KindOfLayout(kinds, record.layout());
    if (kind == nullptr) {
      return core::Status(kErrBadFile,
                          std::string(record.layout().name) + " does not belong in " + path);
    }
    content += kind->tag;
    content.append(record.bytes().begin(), record.bytes().end());
    content += "\r\n";
  }
  return WriteWholeFile(path, content);
}

core::Result<PartFile> PartFile::Open(const std::string& path) {
  core::Result<std::vector<text::Record>> records = ReadDiscFile(path, kPartFileKinds);
  if (!records.ok()) return records.status();
  PartFile file;
  file.records_ = std::move(records).value();
  for (std::size_t i = 0; i < file.records_.size(); ++i) {
    std::string key = PartKey(file.records_[i].Get(kChainPartNo));
    if (key.empty()) return BadLine(path, i + 1, "blank part number");
    if (!file.index_.emplace(key, i).second) {
      return BadLine(path, i + 1, "part number " + key + " a second time");
    }
  }
  return file;
}

const text::Record* PartFile::Find(std::string_view part_no) const {
  auto it = index_.find(PartKey(part_no));
  return it == index_.end() ? nullptr : &records_[it->second];
}

core::Result<SetFile> SetFile::Open(const std::string& path) {
  core::Result<std::vector<text::Record>> records = ReadDiscFile(path, kSetFileKinds);
  if (!records.ok()) return records.status();
  SetFile file;
  for (text::Record& record : std::move(records).value()) {
    if (&record.layout() == &kSetHeadLayout) {
      file.sets_[PartKey(record.Get(kHeadPartNo))].heads.push_back(std::move(record));
    } else {
      file.sets_[PartKey(record.Get(kPartPartNo))].parts.push_back(std::move(record));
    }
  }
  return file;
}

PartSets SetFile::Find(std::string_view part_no) const {
  auto it = sets_.find(PartKey(part_no));
  return it == sets_.end() ? PartSets{} : it->second;
}

}  // namespace vorn32
