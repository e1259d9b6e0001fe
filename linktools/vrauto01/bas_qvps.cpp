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

// A library status of the chain and set reads. The disc error is the run's (disc_error), and
// so is a record that the file does not hold where the catalogue or the chain says it must
// (`needed`): a chain that the disc cannot give is never shown as one that ends.
bool Read(VRAuto01State& s, std::int32_t status, bool needed) {
  if (status == vorn32::kDiscError || (needed && status == vorn32::kNotFound)) {
    s.disc_error = true;
  }
  return status == 0;
}

// The part-chain record of a part number, or nothing when the library fails; a record the walk
// `needed` fails too where it names no part.
bool ReadPart(VRAuto01State& s, AnsiBuffer& path, std::string_view part_no, std::size_t size,
              bool needed, std::string* record) {
  AnsiBuffer part = AnsiBuffer::Of(part_no);
  AnsiBuffer buffer = AnsiBuffer::Blank(size);
  AnsiBuffer key = AnsiBuffer::Of(linktools::kChainKey);
  if (!Read(s, s.library.FC2600C(part.span(), buffer.span(), key.span(), path.span()), needed)) {
    return false;
  }
  *record = buffer.Text(linktools::kChainRecord);
  if (needed && Trim(Mid(*record, 1, 12)).empty()) {
    s.disc_error = true;
    return false;
  }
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
  // The catalogue names a successor of every part that comes here: each part of its chain must
  // be in the file.
  if (!ReadPart(s, path, part_no, linktools::kChainBuffer, true, &record)) return false;
  std::string current = Mid(record, 54, 12);
  std::string condition = Mid(record, 66, 1);
  for (std::int32_t step = 0;; ++step) {
    if (Trim(current).empty()) {
      t.glngAltChainCount = step;
      return true;
    }
    if (!ReadPart(s, path, current, linktools::kChainBuffer, true, &record)) return false;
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
    if (entry.set_mark == "*") {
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
  // A succession by a set of parts ("5") names sets that must be in the set file; the weaker
  // conditions may come without.
  if (!Read(s,
            s.library.FC2601C(part.span(), heads.span(), parts.span(), key.span(), set_path.span()),
            entry.condition == "5")) {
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
    if (ReadPart(s, part_path, p.component, kComponentBuffer, false, &record)) {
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
