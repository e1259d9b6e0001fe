/*
 * Reads tab-separated sources into fixed-width records and writes them out as the files of a disc.
 * BuildCatalogueDisc checks its arguments, writes the root files, then hands each subfolder of the
 * source to BuildModel; both go through Build, which joins ReadSource to the indexed writer.
 * Within a model the catalogue has to be built before the part code index, because the index
 * values are line numbers in the finished catalogue, copies included. The first status that is not
 * ok ends the build, and files already written stay. WritePlainLayout is a separate pass over a
 * finished disc that converts it in place.
 */
#include "tools/vorndisc/catalogue_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/catalog_library.h"
#include "platform/vorn32/disc_file.h"

namespace vorndisc {
namespace {

namespace fs = std::filesystem;

core::Status Refuse(const std::string& where, const std::string& what) {
  return core::Status(1, where + ": " + what);
}

// Keeps empty values, so that a value's position still tells its column: "A<tab><tab>B" gives "A",
// "" and "B", and a trailing tab gives a last empty value. The result has at least one element,
// even for an empty line.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t tab = line.find('\t', pos);
    out.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
    if (tab == std::string::npos) return out;
    pos = tab + 1;
  }
}

// The records of a source, `times` over (see BuildCatalogueDisc); a missing source gives none
// and `present` false.
core::Status ReadSource(const fs::path& path, const vorn32::CharLayout& layout, int times,
                        std::vector<std::string>* records, bool* present) {
  std::ifstream in(path, std::ios::binary);
  *present = static_cast<bool>(in);
  if (!in) return core::Status::Ok();
  std::vector<const vorn32::CharField*> columns;
  std::string line;
  // Skipped lines are counted too, so the number in a message is the one an editor shows.
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    // The stream is binary, so a line ended by CR LF still carries its CR, which would otherwise
    // end up in the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::string where = path.string() + " line " + std::to_string(line_no);
    std::vector<std::string> values = SplitTabs(line);
    // No columns yet means that this is the first line neither empty nor a comment: it names the
    // columns. SplitTabs gives at least one name, so this branch is taken only once.
    if (columns.empty()) {
      for (const std::string& name : values) {
        const vorn32::CharField* field = layout.Find(name);
        if (field == nullptr) {
          return Refuse(where, "no field " + name + " in " + std::string(layout.name));
        }
        columns.push_back(field);
      }
      continue;
    }
    if (values.size() > columns.size()) return Refuse(where, "more values than columns");
    // Starting from a blank record lets a line have fewer values than columns; the fields it does
    // not reach stay blank.
    std::string record = vorn32::BlankRecord(layout);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (text::vb::Len(values[i]) > columns[i]->width) {
        return Refuse(where, std::string(columns[i]->name) + " \"" + values[i] +
                                 "\" is wider than " + std::to_string(columns[i]->width));
      }
      vorn32::SetField(record, *columns[i], values[i]);
    }
    records->push_back(std::move(record));
  }
  // The copies' keys: the first key field (the catalogue's part code) begins with the copy's
  // number in small letters, as few as tell the copies apart ("a" to "z", then "aa" to "zz" …).
  const vorn32::CharField& key = layout.key.empty() ? layout.fields.front() : layout.key.front();
  // Fixed before the loop, since the vector grows in it: each copy is made from the source's
  // records, not from earlier copies.
  const std::size_t read = records->size();
  for (int copy = 1; copy < times; ++copy) {
    // Cut to the key's width so that the letters cannot run into the next field.
    const std::string mark = text::vb::Left(CopyMark(copy, times), key.width);
    for (std::size_t i = 0; i < read; ++i) {
      const std::string& record = (*records)[i];
      // The letters replace as many characters as they number, so the record keeps its length. Mid
      // counts from 1: with the key at offset 5 and the mark "ab", Left takes characters 1 to 5
      // and Mid goes on from character 8. The new string is complete before push_back can move the
      // vector's elements, so the reference stays valid long enough.
      records->push_back(text::vb::Left(record, key.offset) + mark +
                         text::vb::Mid(record, key.offset + mark.size() + 1));
    }
  }
  return core::Status::Ok();
}

// A missing source returns ok without writing a file. `kept`, when given, receives the records as
// written, copies included; it is left untouched when the source is missing or refused.
core::Status Build(const fs::path& source, const vorn32::CharLayout& layout, int times,
                   const fs::path& out, std::vector<std::string>* kept = nullptr) {
  std::vector<std::string> records;
  bool present = false;
  core::Status read = ReadSource(source, layout, times, &records, &present);
  if (!read.ok() || !present) return read;
  core::Status written = vorn32::WriteIndexedCatalogFile(out.string(), layout, records);
  if (kept != nullptr) *kept = std::move(records);
  return written;
}

std::string Upper(const std::string& s) { return text::vb::UCase(s); }

core::Status BuildModel(const fs::path& source, const fs::path& disc, const std::string& model,
                        int times) {
  const fs::path folder = disc / model;
  fs::create_directories(folder);
  const auto file = [&](std::string_view name) {
    return folder / (std::string(name) + "." + model);
  };
  struct Part {
    const char* source;
    std::string_view name;
    const vorn32::CharLayout* layout;
  };
  const Part parts[] = {{"kirikae.tsv", vorn32::kChangeCodeFile, &vorn32::kChangeCodeLayout},
                        {"monthcha.tsv", vorn32::kMonthChangeFile, &vorn32::kMonthChangeLayout},
                        {"appname.tsv", vorn32::kAppNameFile, &vorn32::kAppNameLayout},
                        {"posname.tsv", vorn32::kPositionFile, &vorn32::kPositionLayout},
                        {"patcode.tsv", vorn32::kUnclearCodeFile, &vorn32::kUnclearCodeLayout}};
  for (const Part& part : parts) {
    core::Status built = Build(source / part.source, *part.layout, times, file(part.name));
    if (!built.ok()) return built;
  }
  std::vector<std::string> catalog;
  // Built apart from the loop above because its records are needed below. Without catalog.tsv the
  // vector stays empty and no index value is filled in.
  core::Status built = Build(source / "catalog.tsv", vorn32::kCatalogLayout, times,
                             file(vorn32::kCatalogFile), &catalog);
  if (!built.ok()) return built;
  // The index value of each part code: the line of its first hit.
  std::map<std::string, std::size_t> first_line;
  const vorn32::CharField& code_field = *vorn32::kCatalogLayout.Find("part_code");
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    first_line.emplace(text::vb::Trim(vorn32::GetField(catalog[i], code_field)), i + 1);
  }
  std::vector<std::string> index;
  bool present = false;
  // Build cannot be used here, as the index values have to be filled in between reading and
  // writing.
  core::Status read =
      ReadSource(source / "pcidx.tsv", vorn32::kPartCodeIndexLayout, times, &index, &present);
  if (!read.ok()) return read;
  if (present) {
    const vorn32::CharField& code = *vorn32::kPartCodeIndexLayout.Find("part_code");
    const vorn32::CharField& value = *vorn32::kPartCodeIndexLayout.Find("index");
    for (std::string& record : index) {
      auto it = first_line.find(text::vb::Trim(vorn32::GetField(record, code)));
      // A code that the catalogue lacks keeps what the source gave for its index, blank if that
      // column was left out.
      if (it != first_line.end()) vorn32::SetField(record, value, std::to_string(it->second));
    }
    core::Status written = vorn32::WriteIndexedCatalogFile(
        file(vorn32::kPartCodeIndexFile).string(), vorn32::kPartCodeIndexLayout, index);
    if (!written.ok()) return written;
  }
  // The temporary stream creates the file and closes it at once, leaving it empty.
  std::ofstream(file(vorn32::kCollisionFile), std::ios::binary);
  return core::Status::Ok();
}

}  // namespace

std::string CopyMark(int copy, int times) {
  std::size_t letters = 1;
  // One letter tells 26 copies apart, and each further letter 26 times as many: `times` 27 makes
  // 26 copies and needs one letter, 28 needs two, 1000 needs three.
  for (std::size_t copies = 26; copies < static_cast<std::size_t>(times - 1); copies *= 26) {
    ++letters;
  }
  std::string mark(letters, 'a');
  // Writes copy - 1 in base 26 from the last letter backwards, with "a" as zero: with two letters,
  // copy 28 gives n = 27, so "b" last, then n = 1 and "b" again, "bb".
  for (std::size_t n = static_cast<std::size_t>(copy - 1), at = letters; at-- > 0; n /= 26) {
    mark[at] = static_cast<char>('a' + n % 26);
  }
  return mark;
}

void AddCopies(std::vector<text::Record>* records, int times) {
  const std::size_t read = records->size();
  for (int copy = 1; copy < times; ++copy) {
    const std::string mark = CopyMark(copy, times);
    for (std::size_t i = 0; i < read; ++i) {
      // Copied by value: the letters must not change the source's record, and push_back may move
      // the vector's elements.
      text::Record record = (*records)[i];
      std::copy(mark.begin(), mark.end(), record.bytes().begin());
      records->push_back(std::move(record));
    }
  }
}

core::Status BuildCatalogueDisc(const std::string& source_dir, const std::string& disc_dir,
                                const std::string& extension, int times) {
  const fs::path source(source_dir);
  const fs::path disc(disc_dir);
  if (!fs::is_directory(source)) return Refuse(source_dir, "is not a folder");
  if (times < 1 || times > kMaxTimes) {
    return Refuse(std::to_string(times), "times must be from 1 to " + std::to_string(kMaxTimes));
  }
  std::error_code ec;
  fs::create_directories(disc, ec);
  if (ec) return Refuse(disc_dir, ec.message());
  const std::string ext = Upper(extension);
  std::ofstream(disc / (std::string(vorn32::kIndexFilePrefix) + "." + ext), std::ios::binary);
  struct Part {
    const char* source;
    std::string file;
    const vorn32::CharLayout* layout;
  };
  const Part parts[] = {
      {"vin.tsv", std::string(vorn32::kVinTableFile) + "." + ext, &vorn32::kVinTableLayout},
      {"models.tsv", std::string(vorn32::kModelSeriesFile) + "." + ext,
       &vorn32::kModelSeriesLayout},
      {"vornop.tsv", std::string(vorn32::kOpCodeFile), &vorn32::kOpCodeLayout},
      {"specdsc.tsv", std::string(vorn32::kSpecDescriptionFile) + "." + ext,
       &vorn32::kSpecDescriptionLayout}};
  for (const Part& part : parts) {
    core::Status built = Build(source / part.source, *part.layout, times, disc / part.file);
    if (!built.ok()) return built;
  }
  // Every folder directly in the source is taken as a model; its name in capitals becomes both the
  // folder on the disc and the extension of the files in it.
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    if (!entry.is_directory()) continue;
    core::Status built =
        BuildModel(entry.path(), disc, Upper(entry.path().filename().string()), times);
    if (!built.ok()) return built;
  }
  return core::Status::Ok();
}

namespace {

// Writes the file at `path` in the plain layout to `plain`, a line at a time (the files of a
// large disc are not held whole); false for a file of neither the indexed nor the sorted layout
// (no mark with its length first).
bool WritePlainCopy(const fs::path& path, const fs::path& plain) {
  constexpr std::size_t kNumber = 1 + 10;  // "#" and ten digits
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(plain, std::ios::binary | std::ios::trunc);
  bool sorted = false;
  bool header = false;
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A sorted or indexed file's first line: the mark and the file's length, which the copy no
    // longer has.
    if (lines++ == 0) {
      for (std::string_view mark : {vorn32::kSortedMark, vorn32::kIndexedMark}) {
        // The whole length is compared, not just the mark, so that a file whose first line merely
        // begins like a mark is not taken for one of these layouts.
        if (line.starts_with(mark) && line.size() == mark.size() + 1 + vorn32::kLengthDigits) {
          sorted = mark == vorn32::kSortedMark;
          header = true;
        }
      }
      if (header) continue;
      return false;
    }
    if (!sorted) {
      // The size is tested first because the subtractions are unsigned and would wrap on a shorter
      // line. "ABC#0000000012" has its "#" at 14 - 11 = 3 and is cut to "ABC".
      if (line.size() < kNumber || line[line.size() - kNumber] != '#' ||
          line.find_first_not_of("0123456789", line.size() - kNumber + 1) != std::string::npos) {
        return false;
      }
      line.resize(line.size() - kNumber);
    }
    out << line << "\r\n";
  }
  // Closing flushes the buffer, so a failure to write the last bytes still shows in the stream's
  // state below.
  out.close();
  return lines > 0 && !in.bad() && static_cast<bool>(out);
}

}  // namespace

core::Status WritePlainLayout(const std::string& disc_dir) {
  std::error_code ec;
  // The files are listed before any is converted, since the conversion adds, renames and removes
  // files in the very folders being walked.
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc_dir, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (ec) return Refuse(disc_dir, ec.message());
  for (const fs::path& file : files) {
    fs::path plain = file;
    // Appended to the whole name rather than replacing the extension, so files that differ only in
    // extension get different temporary names.
    plain += ".plain";
    if (WritePlainCopy(file, plain)) {
      // The original is replaced only after its plain copy is complete.
      fs::rename(plain, file, ec);
    } else {
      fs::remove(plain, ec);
    }
    if (ec) return Refuse(file.string(), ec.message());
  }
  return core::Status::Ok();
}

}  // namespace vorndisc
