#include "linktools/catalog/cls_interface.h"

#include <string>
#include <vector>

#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_enviroment.h"
#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {
namespace {

// The piece of `line` from character `start`, `width` characters, right-aligned in `width`.
std::string RightAligned(std::string_view line, std::size_t start, std::size_t width) {
  return text::vb::Right(std::string(width, ' ') + text::vb::Mid(line, start, width), width);
}

// A record of blanks with the values placed byte-wise, then CR LF.
std::string Record(const text::RecordLayout& layout, const std::vector<std::string>& values) {
  text::Record record(layout);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) record.Set(layout.fields[i], values[i]);
  std::span<const char> bytes = record.bytes();
  return std::string(bytes.data(), bytes.size()) + "\r\n";
}

// True when every byte of `line` belongs to a character of code page 932. The decoding puts a
// blank in the place of a byte that is not, which would change a code the dealer system sent.
bool IsShiftJis(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = text::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
    if (i + n > line.size()) return false;
    const std::string_view character = line.substr(i, n);
    const std::string decoded = text::FromSjis(character);
    if (character != " " && (decoded.empty() || decoded.front() == ' ')) return false;
    i += n;
  }
  return true;
}

// The lines of the request's bytes, ended by CR LF, LF or CR as a text file's lines are read.
std::vector<std::string> RawLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(pos));
      break;
    }
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end + 1;
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace

bool IsSafeInterfaceId(std::string_view id) {
  for (char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A wildcard would make the answer's name a pattern: the delete of a stale answer would take
    // the answers of other requests with it.
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || u < 0x20 || u == 0x7F) {
      return false;
    }
  }
  return true;
}

void clsInterface::Initialize(std::string_view strCommand, clsEnviroment* objEnviroment) {
  id_ = text::vb::Trim(strCommand);
  env_ = objEnviroment;
}

std::string clsInterface::RequestFile() const { return env_->SendDir() + "AI" + id_ + ".DAT"; }
std::string clsInterface::PartAnswerFile() const { return env_->SendDir() + "AP" + id_ + ".DAT"; }
std::string clsInterface::OperationAnswerFile() const {
  return env_->SendDir() + "AF" + id_ + ".DAT";
}

bool clsInterface::ReadData() {
  core::Result<std::string> host = s_.root.Map(RequestFile());
  if (!host.ok()) return false;
  std::string bytes;
  if (core::ReadPlainFile(host.value(), &bytes, kRequestFileLimit) != core::PlainFileRead::kRead) {
    return false;
  }
  const std::vector<std::string> lines = RawLines(bytes);
  if (lines.empty()) return false;
  // A line that is not Shift-JIS is read as the decoding gives it, and marked.
  auto readable = [this](std::size_t index, const std::string& line) {
    if (IsShiftJis(line)) return true;
    DebugLog(s_, "Read Interface File : Not Shift-JIS( Line " + std::to_string(index + 1) + " )");
    return false;
  };
  const std::string first = text::FromSjis(lines.front());
  if (text::vb::Trim(first).empty()) {
    part_code_max_ = -1;
    return true;
  }
  vin_readable_ = readable(0, lines.front());
  vin_type_ = text::vb::Trim(text::vb::Mid(first, 1, 11));
  vin_no_ = text::vb::Trim(text::vb::Mid(first, 12, 6));
  part_codes_.clear();
  part_nos_.clear();
  part_readable_.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string line = text::FromSjis(lines[i]);
    part_codes_.push_back(RightAligned(line, 1, 7));
    part_nos_.push_back(RightAligned(line, 8, 12));
    part_readable_.push_back(readable(i, lines[i]));
  }
  if (part_codes_.empty()) return false;
  part_code_max_ = static_cast<std::int32_t>(part_codes_.size()) - 1;
  return true;
}

core::Status clsInterface::WritePartData(const CatalogCollection& colResult) {
  std::vector<std::string> records;
  for (const auto& hit : colResult) {
    records.push_back(Record(kPartResultLayout,
                             {hit->PartCode, hit->PartNo, hit->PartName, hit->Number, hit->Price}));
  }
  return WriteRecords(PartAnswerFile(), records);
}

core::Status clsInterface::WriteFRSData(const OperationCollection& colResult) {
  std::vector<std::string> records;
  for (const auto& op : colResult) {
    records.push_back(Record(kOperationResultLayout,
                             {op->PartCode, op->OperationCode, op->OperationName, op->Index1,
                              op->Index2, op->Guarantee, op->CompanyCode}));
  }
  return WriteRecords(OperationAnswerFile(), records);
}

core::Status clsInterface::WriteRecords(const std::string& file,
                                        const std::vector<std::string>& records) {
  // The dealer system reads the answer as soon as the tool has ended with 0: it must find the
  // whole answer or none, never the first records of one.
  // An answer of this id written since the stale one was removed is replaced; a folder stays.
  core::Status written = [&]() -> core::Status {
    core::Result<winapi::ReplacingFile> out = winapi::ReplacingFile::Open(
        s_.root, file, winapi::File::Lock::kShared, winapi::TemporaryForm::kDotNumberTmp);
    if (!out.ok()) return out.status();
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    CORE_RETURN_IF_ERROR(out.value().Write(bytes));
    return out.value().Commit();
  }();
  if (s_.dialogs != nullptr) s_.dialogs->DoEvents();
  return written;
}

}  // namespace linktools
