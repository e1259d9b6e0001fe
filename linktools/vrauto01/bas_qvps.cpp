#include "linktools/vrauto01/bas_qvps.h"

#include <algorithm>

#include "linktools/catalog/ansi_buffer.h"
#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_catalog.h"
#include "platform/text/vb.h"

namespace vrauto01 {
namespace {

using linktools::AnsiBuffer;
using text::vb::Mid;
using text::vb::Trim;

constexpr std::size_t kSetBuffer = 4096;
constexpr std::size_t kComponentBuffer = 1024;
constexpr std::size_t kHeadRecord = 128;
constexpr std::size_t kPartRecord = 62;
constexpr int kMaxHeads = 16;

// A disc file's path as the library takes it: the path, a NUL, blanks to 2,048 characters.
AnsiBuffer DiscPath(const VRAuto01State& s, std::string_view file) {
  const std::string path = s.gobjCarInfo->DriveBuffer + std::string(file) + std::string(1, '\0');
  return AnsiBuffer::Of(path + std::string(linktools::kChainBuffer - text::vb::Len(path), ' '));
}

// A library status of the chain and set reads: whether the record was read. The disc error (a
// file that cannot be read) is the run's (disc_error); a record that a whole file does not hold
// is the walk's to answer.
bool Read(VRAuto01State& s, std::int32_t status) {
  if (status == vorn32::kDiscError) s.disc_error = true;
  return status == 0;
}

// The part-chain record of a part number; false when the library fails, the file without it.
bool ReadPart(VRAuto01State& s, AnsiBuffer& path, std::string_view part_no, std::size_t size,
              std::string* record) {
  AnsiBuffer part = AnsiBuffer::Of(part_no);
  AnsiBuffer buffer = AnsiBuffer::Blank(size);
  AnsiBuffer key = AnsiBuffer::Of(linktools::kChainKey);
  if (!Read(s, s.library.FC2600C(part.span(), buffer.span(), key.span(), path.span()))) {
    return false;
  }
  *record = buffer.Text(linktools::kChainRecord);
  return true;
}

}  // namespace

void QvpsTables::Clear() {
  gudtAltChain.clear();
  gudtSetHead.clear();
  gudtSetPart.clear();
  glngAltChainCount = glngSetHeadCount = glngSetPartCount = 0;
}

bool SearchAlternateChain(VRAuto01State& s, std::string_view part_no) {
  QvpsTables& t = s.qvps;
  AnsiBuffer path = DiscPath(s, "VORNPPPD");
  std::vector<std::string> visited;
  std::string record;
  // A start the file does not hold gives no chain.
  if (!ReadPart(s, path, part_no, linktools::kChainBuffer, &record)) return false;
  std::string current = Mid(record, 54, 12);
  std::string condition = Mid(record, 66, 1);
  for (std::int32_t step = 0;; ++step) {
    if (Trim(current).empty()) {
      t.glngAltChainCount = step;
      return true;
    }
    // A successor without a record of its own ends the chain there, with the entries before it.
    const bool read = ReadPart(s, path, current, linktools::kChainBuffer, &record);
    if (!read && s.disc_error) return false;
    if (!read || Trim(Mid(record, 1, 12)).empty()) {
      t.glngAltChainCount = step;
      return true;
    }
    if (std::find(visited.begin(), visited.end(), current) != visited.end()) return false;
    visited.push_back(current);
    if (visited.size() > static_cast<std::size_t>(linktools::kMaxChainSteps)) return false;
    AltChainEntry entry;
    entry.chain_index = step;
    entry.part_no = Mid(record, 1, 12);
    entry.condition = condition;
    entry.part_name = Mid(record, 13, 15);
    entry.price = Mid(record, 30, 7);
    entry.sales_div = Mid(record, 28, 1);
    entry.part_layer = Mid(record, 29, 1);
    entry.set_mark = condition >= "5" ? "*" : " ";
    t.gudtAltChain.push_back(entry);
    // The sets of a succession by a set of parts ("5"). The other successions marked "*" ("7",
    // "9") are by single parts: the set file is not read for them, and a disc without sets needs
    // none.
    if (entry.condition == "5") {
      const std::string replaced =
          step == 0 ? std::string(part_no) : t.gudtAltChain[step - 1].part_no;
      if (!ExpandSetParts(s, replaced, entry) && s.disc_error) return false;
    }
    current = Mid(record, 54, 12);
    condition = Mid(record, 66, 1);
  }
}

bool ExpandSetParts(VRAuto01State& s, std::string_view replaced, const AltChainEntry& entry) {
  QvpsTables& t = s.qvps;
  AnsiBuffer set_path = DiscPath(s, "VORNSSSD");
  AnsiBuffer part_path = DiscPath(s, "VORNPPPD");
  AnsiBuffer part = AnsiBuffer::Of(replaced);
  AnsiBuffer heads = AnsiBuffer::Blank(kSetBuffer);
  AnsiBuffer parts = AnsiBuffer::Blank(kSetBuffer);
  AnsiBuffer key = AnsiBuffer::Of(linktools::kChainKey);
  // Sets the file does not hold leave the entry without sets.
  if (!Read(s, s.library.FC2601C(part.span(), heads.span(), parts.span(), key.span(),
                                 set_path.span()))) {
    return false;
  }
  const std::size_t first = t.gudtSetHead.size();
  const std::string head_text = heads.Text();
  for (int page = 1; page <= kMaxHeads; ++page) {
    const std::string head = Mid(head_text, static_cast<std::size_t>(page - 1) * kHeadRecord + 1,
                                 kHeadRecord);
    if (Trim(Mid(head, 1, 12)).empty()) break;
    t.gudtSetHead.push_back(
        {entry.chain_index, page, Mid(head, 13, 12), Mid(head, 27, 1), Mid(head, 34, 95)});
  }
  t.glngSetHeadCount = static_cast<std::int32_t>(t.gudtSetHead.size());
  const std::string part_text = parts.Text();
  for (std::int32_t item = 1;; ++item) {
    const std::string component =
        Mid(part_text, static_cast<std::size_t>(item - 1) * kPartRecord + 1, kPartRecord);
    if (Trim(Mid(component, 1, 12)).empty()) break;
    SetPartEntry p;
    p.chain_index = entry.chain_index;
    p.item_no = item;
    p.part_no = Mid(component, 1, 12);
    p.component = Mid(component, 25, 12);
    p.quantity = Mid(component, 37, 2);
    const std::string set_no = Mid(component, 13, 12);
    for (std::size_t h = first; h < t.gudtSetHead.size(); ++h) {
      if (t.gudtSetHead[h].set_no == set_no) {
        p.page = t.gudtSetHead[h].page;
        p.kind = t.gudtSetHead[h].kind;
        break;
      }
    }
    std::string record;
    if (ReadPart(s, part_path, p.component, kComponentBuffer, &record)) {
      p.part_name = Mid(record, 13, 15);
      p.price = Mid(record, 30, 7);
      p.sales_div = Mid(record, 28, 1);
      p.part_layer = Mid(record, 29, 1);
    } else if (s.disc_error) {
      return false;
    } else {
      p.part_name = std::string(15, ' ');
      p.price = std::string(7, ' ');
    }
    t.gudtSetPart.push_back(std::move(p));
  }
  t.glngSetPartCount = static_cast<std::int32_t>(t.gudtSetPart.size());
  return true;
}

}  // namespace vrauto01
