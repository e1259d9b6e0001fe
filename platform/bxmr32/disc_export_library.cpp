// The export library over the disc files: the opening values name the two files, and every
// answer is worked out from the part-chain and set records of the vorn32 reader.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/disc_file.h"

namespace bxmr32 {
namespace {

// A successor chain may hold this many parts after the start; one more breaks it.
constexpr std::size_t kMaxChainParts = 255;

std::string Text(std::span<const char> buffer) {
  return text::FromSjis(std::string_view(buffer.data(), buffer.size()));
}

using vorn32::WriteFront;

// `utf8` left-aligned in `width` characters.
std::string PadChars(std::string_view utf8, std::size_t width) {
  std::string out = text::vb::Left(utf8, width);
  out.append(width - text::vb::Len(out), ' ');
  return out;
}

// A price field as `width` digits: zeros in front, a blank price is 0.
std::string PriceDigits(std::string_view price, std::size_t width) {
  std::string digits = text::vb::Trim(price);
  if (digits.size() > width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

// The goods-number display form: groups of 5, 5 and 2 joined by hyphens for 11 or 12
// characters, 5 and 5 for 10; anything else (shorter numbers, texts in katakana) unchanged.
std::string DisplayForm(std::string_view part_no) {
  std::string n = text::vb::Trim(part_no);
  if (std::any_of(n.begin(), n.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return n;
  }
  if (n.size() == 10) return n.substr(0, 5) + "-" + n.substr(5, 5);
  if (n.size() == 11 || n.size() == 12) {
    n.resize(12, ' ');
    return n.substr(0, 5) + "-" + n.substr(5, 5) + "-" + n.substr(10, 2);
  }
  return n;
}

// A drive path as the drive list and the catalogue name it, for comparing: without blanks,
// ending in a backslash, in capitals ("q:" and "Q:\" are one drive); empty for none.
std::string DriveKey(std::string_view drive) {
  std::string key = text::vb::UCase(text::vb::Trim(drive));
  if (!key.empty() && key.back() != '\\') key += '\\';
  return key;
}

// One part of a chain: its record and the condition under which the part before it leads here.
struct ChainStep {
  const text::Record* record;
  std::string condition;
  std::string replaced;  // part number of the part before it
};

// The record of `part_no` in `*record` (nullptr when the file has none); false when the file
// cannot be read there (a damaged disc), which the functions answer as kPartFileDamaged, never as
// a part the file does not hold.
bool FindPart(const vorn32::PartFile& file, std::string_view part_no, const text::Record** record) {
  core::Result<const text::Record*> found = file.Lookup(part_no);
  *record = found.value_or(nullptr);
  return found.ok();
}

// The successors of `start`, oldest first. kNotInFile when the start has no record; a successor
// without a record of its own ends the chain there; a loop or a 256th part is kChainBroken.
std::int32_t WalkChain(const vorn32::PartFile& file, std::string_view start,
                       std::vector<ChainStep>* steps) {
  const text::Record* record = nullptr;
  if (!FindPart(file, start, &record)) return kPartFileDamaged;
  if (record == nullptr) return kNotInFile;
  std::set<std::string> visited = {vorn32::PartKey(start)};
  while (true) {
    const std::string successor = vorn32::PartKey(record->Get(vorn32::kChainSuccessor));
    if (successor.empty()) break;
    const text::Record* next = nullptr;
    if (!FindPart(file, successor, &next)) return kPartFileDamaged;
    if (next == nullptr) break;
    if (!visited.insert(successor).second || visited.size() > kMaxChainParts + 1) {
      steps->clear();
      return kChainBroken;
    }
    steps->push_back({next, record->Get(vorn32::kChainCondition),
                      vorn32::PartKey(record->Get(vorn32::kChainPartNo))});
    record = next;
  }
  return steps->empty() ? kNoneToGive : kFound;
}

// One 139-character answer record from its fields.
struct ListRecord {
  std::string mark = "  ";
  std::string condition = " ";
  std::string part_no;
  std::string name;
  std::string quantity = "  ";
  std::string price;  // digits as on the disc
  std::string part_layer = " ";
  std::string comment;

  std::string Build() const {
    return PadChars(mark, 2) + PadChars(condition, 1) + PadChars(DisplayForm(part_no), 14) +
           PadChars(name, 15) + PadChars(quantity, 2) + PriceDigits(price, 9) +
           PadChars(part_layer, 1) + PadChars(comment, 95);
  }
};

// The fields of a part's own record, when the part file has it; false as FindPart's.
bool TakePartFields(const vorn32::PartFile& file, std::string_view part_no, ListRecord* out) {
  out->part_no = std::string(part_no);
  const text::Record* record = nullptr;
  if (!FindPart(file, part_no, &record)) return false;
  if (record == nullptr) return true;
  out->name = record->Get(vorn32::kChainPartName);
  out->price = record->Get(vorn32::kChainPrice);
  out->part_layer = record->Get(vorn32::kChainPartLayer);
  return true;
}

void WriteList(std::span<char> answer, const std::vector<ListRecord>& records) {
  std::string sjis;
  for (const ListRecord& record : records) {
    sjis += text::ToSjis(record.Build());
    if (sjis.size() >= answer.size()) break;
  }
  WriteFront(answer, sjis);
}

class DiscExportLibrary : public ExportLibrary {
 public:
  DiscExportLibrary(PathResolver resolve, CatalogueDrive catalogue_drive)
      : resolve_(std::move(resolve)), catalogue_drive_(std::move(catalogue_drive)) {}

  core::Result<std::int32_t> Vornstat(std::span<char> drive_list, std::int32_t drive_count,
                                      std::span<char> key1, std::span<char> key2) override {
    // Every opening reads the disc afresh: the disc in the drive may have been changed.
    part_file_.reset();
    set_file_.reset();
    refused_.clear();
    std::fill(key1.begin(), key1.end(), ' ');
    std::fill(key2.begin(), key2.end(), ' ');

    // The successions and sets are those of the disc the program's catalogue comes from: a
    // configured drive that holds another disc is not looked at, so that a current number is
    // never taken from a disc of another date than the goods.
    const std::string catalogue = DriveKey(catalogue_drive_());
    if (catalogue.empty()) return kNoPartFile;
    const std::string list = Text(drive_list);
    std::size_t pos = 0;
    for (std::int32_t n = 0; n < drive_count && pos < list.size(); ++n) {
      std::size_t star = list.find('*', pos);
      if (star == std::string::npos) star = list.size();
      std::string drive = text::vb::Trim(std::string_view(list).substr(pos, star - pos));
      pos = star + 1;
      if (DriveKey(drive) != catalogue) continue;
      if (drive.back() != '\\') drive += '\\';
      const std::string part_path = drive + std::string(vorn32::kPartFileName);
      const std::string set_path = drive + std::string(vorn32::kSetFileName);
      const std::string part_key = text::ToSjis(part_path);
      const std::string set_key = text::ToSjis(set_path);
      // A value the caller's buffer cannot hold whole would lead nowhere later.
      if (part_key.size() > key1.size() || set_key.size() > key2.size()) return kNoPartFile;
      const vorn32::PartFile* file = nullptr;
      const std::int32_t opened = PartFileAt(part_path, &file);
      if (opened == kNoPartFile) return kNoPartFile;
      // A damaged part file is named all the same: every call with its values answers the disc
      // error, never that the disc holds no succession.
      WriteFront(key1, part_key);
      WriteFront(key2, set_key);
      return opened;
    }
    return kNoPartFile;
  }

  core::Result<std::int32_t> Vornppd_chk(std::span<char> key1, std::span<char> part_key,
                                         std::span<char> answer, std::int32_t) override {
    const vorn32::PartFile* file = nullptr;
    if (const std::int32_t opened = PartFileAt(Text(key1), &file); opened != kFound) return opened;
    const std::string start = vorn32::PartKey(Text(part_key));
    const text::Record* record = nullptr;
    if (!FindPart(*file, start, &record)) return kPartFileDamaged;
    if (record == nullptr) return kNotInFile;
    if (vorn32::PartKey(record->Get(vorn32::kChainSuccessor)).empty()) return kNoneToGive;

    // Only unconditional successions lead to a current number that may simply take the old
    // one's place; any other condition is the clerk's decision.
    std::set<std::string> visited = {start};
    while (true) {
      const std::string successor = vorn32::PartKey(record->Get(vorn32::kChainSuccessor));
      if (successor.empty()) break;
      if (record->Get(vorn32::kChainCondition) != "2") return kChainBroken;
      const text::Record* next = nullptr;
      if (!FindPart(*file, successor, &next)) return kPartFileDamaged;
      // The file names a successor it does not hold: it cannot give the chain.
      if (next == nullptr) return kNotInFile;
      if (!visited.insert(successor).second || visited.size() > kMaxChainParts + 1) {
        return kChainBroken;
      }
      record = next;
    }
    const std::string reply = text::FitSjis(record->Get(vorn32::kChainPartNo), 12) + " " +
                              text::FitSjis(record->Get(vorn32::kChainPartLayer), 1) +
                              PriceDigits(record->Get(vorn32::kChainPrice), 7) +
                              std::string(kCheckAnswerSize - 21, ' ');
    WriteFront(answer, reply);
    return kFound;
  }

  core::Result<std::int32_t> Vornppd_out(std::span<char> key1, std::span<char>,
                                         std::span<char> part_key, std::int32_t,
                                         std::span<char> answer, std::int32_t) override {
    const vorn32::PartFile* file = nullptr;
    if (const std::int32_t opened = PartFileAt(Text(key1), &file); opened != kFound) return opened;
    std::vector<ChainStep> steps;
    const std::int32_t walked = WalkChain(*file, Text(part_key), &steps);
    if (walked != kFound) return walked;
    std::vector<ListRecord> records;
    for (const ChainStep& step : steps) {
      ListRecord record;
      record.condition = step.condition;
      if (!TakePartFields(*file, step.record->Get(vorn32::kChainPartNo), &record)) {
        return kPartFileDamaged;
      }
      records.push_back(std::move(record));
    }
    WriteList(answer, records);
    return kFound;
  }

  core::Result<std::int32_t> Vornssd_out(std::span<char> key1, std::span<char> key2,
                                         std::span<char> part_key, std::span<char> answer,
                                         std::int32_t) override {
    const vorn32::PartFile* file = nullptr;
    if (const std::int32_t opened = PartFileAt(Text(key1), &file); opened != kFound) return opened;
    std::vector<ChainStep> steps;
    const std::int32_t walked = WalkChain(*file, Text(part_key), &steps);
    if (walked != kFound) return walked;

    // The set file is needed where a succession is by a set of parts ("5"); a conditional one
    // ("7", "9") may come with sets, and is answered without any where the disc has no sets at
    // all.
    const auto by_set = [](const ChainStep& step) { return step.condition == "5"; };
    const auto may_be_sets = [](const ChainStep& step) { return step.condition >= "5"; };
    if (std::none_of(steps.begin(), steps.end(), may_be_sets)) return kNoneToGive;
    const bool needed = std::any_of(steps.begin(), steps.end(), by_set);
    const vorn32::SetFile* sets = nullptr;
    switch (SetFileAt(Text(key2), &sets)) {
      case Opening::kOpen:
        break;
      case Opening::kAbsent:
        return needed ? kNoSetFile : kNoneToGive;
      case Opening::kEmpty:
        return needed ? kSetFileDamaged : kNoneToGive;
      case Opening::kDamaged:
        return kSetFileDamaged;
    }
    std::vector<ListRecord> records;
    for (const ChainStep& step : steps) {
      if (!may_be_sets(step)) continue;
      // A whole file without the sets of this part gives its succession none.
      core::Result<vorn32::PartSets> read = sets->Lookup(step.replaced);
      if (!read.ok()) return kSetFileDamaged;
      const vorn32::PartSets& found = read.value();
      for (const text::Record& head : found.heads) {
        const std::string set_no = vorn32::PartKey(head.Get(vorn32::kHeadSetNo));
        ListRecord own;
        own.mark = " 0";
        own.condition = step.condition;
        if (!TakePartFields(*file, set_no, &own)) return kPartFileDamaged;
        own.comment = text::vb::Trim(head.Get(vorn32::kHeadComment));
        records.push_back(std::move(own));
        for (const text::Record& part : found.parts) {
          if (vorn32::PartKey(part.Get(vorn32::kPartSetNo)) != set_no) continue;
          ListRecord member;
          member.mark = " 1";
          if (!TakePartFields(*file, vorn32::PartKey(part.Get(vorn32::kPartComponent)), &member)) {
            return kPartFileDamaged;
          }
          member.quantity = text::vb::Trim(part.Get(vorn32::kPartQuantity));
          member.quantity.insert(0, 2 - std::min<std::size_t>(2, member.quantity.size()), ' ');
          records.push_back(std::move(member));
        }
      }
    }
    if (records.empty()) return kNoneToGive;
    WriteList(answer, records);
    return kFound;
  }

 private:
  // How a disc file named by an opening value opened.
  enum class Opening {
    kOpen,
    kAbsent,   // no file that can be opened there
    kEmpty,    // whole, but without a single record (no bytes, or a sorted file's first line)
    kDamaged,  // refused at its opening as damaged
  };

  // The part file named by an opening value in `*file`: kFound; kNoPartFile when the value leads
  // to no file; kPartFileDamaged when the file is damaged or holds no record: a part file is
  // read only where the catalogue marks a part superseded, so an empty one is a disc that lost
  // its successions, never one without.
  std::int32_t PartFileAt(const std::string& win_path, const vorn32::PartFile** file) {
    switch (FileAt(win_path, part_file_, part_path_, file)) {
      case Opening::kOpen:
        return kFound;
      case Opening::kAbsent:
        return kNoPartFile;
      case Opening::kEmpty:
      case Opening::kDamaged:
        break;
    }
    return kPartFileDamaged;
  }
  Opening SetFileAt(const std::string& win_path, const vorn32::SetFile** file) {
    return FileAt(win_path, set_file_, set_path_, file);
  }

  // A file opened once and kept while the value stays the same; one refused (damaged or empty)
  // is kept as refused until the next Vornstat, so that it is not read through again at every
  // call.
  template <typename File>
  Opening FileAt(const std::string& win_path, std::optional<File>& kept, std::string& kept_path,
                 const File** file) {
    const std::string path = text::vb::Trim(win_path);
    if (path.empty()) return Opening::kAbsent;
    if (kept && kept_path == path) {
      *file = &*kept;
      return Opening::kOpen;
    }
    if (auto refused = refused_.find(path); refused != refused_.end()) return refused->second;
    core::Result<std::string> host = resolve_(path);
    if (!host.ok()) return Opening::kAbsent;
    core::Result<File> opened = File::Open(host.value());
    if (!opened.ok()) {
      // Only nothing at the path is a disc without the file; one that is there and cannot be
      // read (a folder in its place, a read the disc fails) is damaged.
      if (opened.status().cause() == core::Cause::kNotFound) return Opening::kAbsent;
      return refused_[path] = Opening::kDamaged;
    }
    if (opened.value().empty()) return refused_[path] = Opening::kEmpty;
    kept = std::move(opened).value();
    kept_path = path;
    *file = &*kept;
    return Opening::kOpen;
  }

  PathResolver resolve_;
  CatalogueDrive catalogue_drive_;
  std::optional<vorn32::PartFile> part_file_;
  std::string part_path_;
  std::optional<vorn32::SetFile> set_file_;
  std::string set_path_;
  std::map<std::string, Opening> refused_;  // the values whose file was refused, and why
};

}  // namespace

std::unique_ptr<ExportLibrary> NewDiscExportLibrary(PathResolver resolve,
                                                    CatalogueDrive catalogue_drive) {
  return std::make_unique<DiscExportLibrary>(std::move(resolve), std::move(catalogue_drive));
}

}  // namespace bxmr32
