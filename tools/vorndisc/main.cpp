// vorndisc: builds the part-chain file VORNPPPD or the set file VORNSSSD of a catalogue disc
// from tab-separated sources, or the catalogue files that the link tools' library reads.
//
//   vorndisc VORNPPPD <output> <chains.tsv>... [--times <times>]
//   vorndisc VORNSSSD <output> <set_heads.tsv> <set_parts.tsv>... [--times <times>]
//   vorndisc CATALOGUE <disc folder> <disc extension> <source folder> [<times>]
//
// (The catalogue sources and <times>, a disc whose files hold every record that many times:
// catalogue_builder.h. The part-chain and set files take their copies so too: copy k's part
// numbers begin with the copy's letters.) VORNPPPD and VORNSSSD are written sorted
// (disc_file.h).
// A source is UTF-8. Its first line names the columns (field names of one record layout of the
// file: PartChainRecord, SetHeadRecord or SetPartRecord); every further line is one record.
// Lines that begin with "#" and empty lines are skipped. A price is written with leading zeros,
// a quantity right-aligned; every other value left-aligned. A value wider than its field, a price
// that is not digits, or a succession without a valid condition is refused; the written file is
// read back with the reader of the catalogue libraries before the tool reports success.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/disc_file.h"
#include "tools/vorndisc/catalogue_builder.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    std::size_t tab = line.find('\t', pos);
    out.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
    if (tab == std::string::npos) return out;
    pos = tab + 1;
  }
}

// The layout of `kinds` that has every column, when exactly one has.
const text::RecordLayout* LayoutOf(std::span<const vorn32::RecordKind> kinds,
                                   const std::vector<std::string>& columns) {
  const text::RecordLayout* found = nullptr;
  for (const vorn32::RecordKind& kind : kinds) {
    bool all = true;
    for (const std::string& column : columns) all = all && kind.layout->Find(column) != nullptr;
    if (!all) continue;
    if (found != nullptr) return nullptr;
    found = kind.layout;
  }
  return found;
}

core::Status Refuse(const std::string& where, const std::string& what) {
  return core::Status(1, where + ": " + what);
}

// The value as it is stored in its field.
core::Result<std::string> FieldValue(const text::Field& field, std::string value,
                                     const std::string& where) {
  if (field.name == "price") {
    if (value.find_first_not_of("0123456789") != std::string::npos) {
      return Refuse(where, "price " + value + " is not digits");
    }
    if (value.size() < field.width) value.insert(0, field.width - value.size(), '0');
  } else if (field.name == "quantity") {
    if (value.size() < field.width) value.insert(0, field.width - value.size(), ' ');
  }
  if (text::SjisLen(value) > field.width) {
    return Refuse(where, std::string(field.name) + " \"" + value + "\" is wider than " +
                             std::to_string(field.width) + " bytes");
  }
  return value;
}

core::Status CheckChain(const text::Record& record, const std::string& where) {
  const bool has_successor = !text::vb::Trim(record.Get(vorn32::kChainSuccessor)).empty();
  const std::string condition = record.Get(vorn32::kChainCondition);
  static const std::set<std::string> kConditions = {"2", "5", "7", "9"};
  if (has_successor && kConditions.count(condition) == 0) {
    return Refuse(where, "a successor needs the condition 2, 5, 7 or 9");
  }
  if (!has_successor && condition != " ") return Refuse(where, "a condition without successor");
  return core::Status::Ok();
}

core::Status ReadSource(const std::string& path, std::span<const vorn32::RecordKind> kinds,
                        std::vector<text::Record>* records) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path, "cannot be opened");
  std::string line;
  std::vector<std::string> columns;
  const text::RecordLayout* layout = nullptr;
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::string where = path + " line " + std::to_string(line_no);
    std::vector<std::string> values = SplitTabs(line);
    if (layout == nullptr) {
      columns = std::move(values);
      layout = LayoutOf(kinds, columns);
      if (layout == nullptr) return Refuse(where, "columns of no single record type of this file");
      continue;
    }
    if (values.size() > columns.size()) return Refuse(where, "more values than columns");
    text::Record record(*layout);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const text::Field& field = *layout->Find(columns[i]);
      core::Result<std::string> value = FieldValue(field, values[i], where);
      if (!value.ok()) return value.status();
      record.Set(field, value.value());
    }
    if (layout == &vorn32::kPartChainLayout) {
      core::Status checked = CheckChain(record, where);
      if (!checked.ok()) return checked;
    }
    records->push_back(std::move(record));
  }
  if (layout == nullptr) return Refuse(path, "has no column line");
  return core::Status::Ok();
}

int Fail(const core::Status& status) {
  std::fprintf(stderr, "vorndisc: %s\n", status.message().c_str());
  return 1;
}

// A number of times from 1 to vorndisc::kMaxTimes, or 0.
int TimesOf(const std::string& value) {
  if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stoi(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: vorndisc VORNPPPD|VORNSSSD <output> <source.tsv>...\n"
                 "       vorndisc CATALOGUE <disc folder> <disc extension> <source folder> "
                 "[<times>]\n");
    return 2;
  }
  const std::string file_kind = argv[1];
  if (file_kind == "CATALOGUE") {
    if (argc != 5 && argc != 6) {
      return Fail(core::Status(2, "CATALOGUE needs a disc folder, an extension and a source"));
    }
    int times = 1;
    if (argc == 6) {
      times = TimesOf(argv[5]);
      if (times == 0) return Fail(core::Status(2, std::string("times ") + argv[5] + " is not a number"));
    }
    core::Status built = vorndisc::BuildCatalogueDisc(argv[4], argv[2], argv[3], times);
    return built.ok() ? 0 : Fail(built);
  }
  const std::string output = argv[2];
  std::span<const vorn32::RecordKind> kinds;
  if (file_kind == vorn32::kPartFileName) {
    kinds = vorn32::kPartFileKinds;
  } else if (file_kind == vorn32::kSetFileName) {
    kinds = vorn32::kSetFileKinds;
  } else {
    return Fail(core::Status(2, "unknown file " + file_kind));
  }

  int sources_end = argc;
  int times = 1;
  if (argc >= 6 && std::string_view(argv[argc - 2]) == "--times") {
    times = TimesOf(argv[argc - 1]);
    if (times < 1 || times > vorndisc::kMaxTimes) {
      return Fail(core::Status(2, std::string("times ") + argv[argc - 1] + " must be from 1 to " +
                                      std::to_string(vorndisc::kMaxTimes)));
    }
    sources_end = argc - 2;
  }
  std::vector<text::Record> records;
  for (int i = 3; i < sources_end; ++i) {
    core::Status read = ReadSource(argv[i], kinds, &records);
    if (!read.ok()) return Fail(read);
  }
  vorndisc::AddCopies(&records, times);
  core::Status written = vorn32::WriteSortedDiscFile(output, kinds, records);
  if (!written.ok()) return Fail(written);

  // What the libraries will refuse, the build refuses now: the whole file read back.
  core::Status check = kinds.data() == vorn32::kPartFileKinds
                           ? vorn32::PartFile::Read(output).status()
                           : vorn32::SetFile::Read(output).status();
  if (!check.ok()) {
    std::remove(output.c_str());
    return Fail(check);
  }
  return 0;
}
