#include "linktools/catalog/cls_catalog.h"

#include <set>

#include "linktools/catalog/ansi_buffer.h"
#include "linktools/catalog/link_state.h"
#include "platform/text/vb.h"

namespace linktools {

void clsCatalog::Initialize(std::string_view strReadBuffer, std::string_view strPartCode,
                            std::string_view strPartName, std::string_view strSecNo) {
  PartCode = std::string(strPartCode);
  PartName = std::string(strPartName);
  SecNo = std::string(strSecNo);
  const auto cut = [&](std::size_t start, std::size_t width) {
    return text::vb::Mid(strReadBuffer, start, width);
  };
  PartNo = cut(8, 12);
  ProductYear = cut(20, 4);
  AbolitionYear = cut(24, 4);
  Number = cut(28, 2);
  Price = cut(30, 7);
  PartLayer = cut(37, 1);
  SaleDiv = cut(38, 1);
  Item_Symbol = cut(39, 1);
  Sup_Symbol = cut(40, 1);
  Aj_Symbol = cut(41, 1);
  ChangeProduct = cut(42, 2);
  ChangeAbolition = cut(44, 2);
  SearchCode = cut(46, 4);
  SecDifference = cut(50, 2);
  TrimColor = cut(52, 19);
  BodyColor = cut(71, 79);
  AlternatePartNo = cut(150, 12);
  AlternateType = cut(162, 1);
  AlternatePrice = cut(163, 7);
  Usage = cut(170, 240);
  UsageDiv = cut(410, 1);
  Details = cut(411, 60);
  CountryCode = cut(471, 18);
  SpecCode = cut(489, 23);
  NotOutput_Symbol = cut(512, 1);
}

void clsCatalog::CopyCatalog(const clsCatalog& o) {
  const bool replaced = PartNoReplace;
  *this = o;
  PartNoReplace = replaced;
}

namespace {

// The end of the unconditional supersession chain from `start` in the part-chain file on the
// disc at `drive`: the last part number and its price. False when the chain cannot be followed
// to its end: a library failure, a part the file does not know, a succession with a condition,
// a loop, or more than 255 steps.
bool GetAlternatePartNo(LinkState& s, std::string_view drive, std::string_view start,
                        std::string* part_no, std::string* price) {
  const std::string path = std::string(drive) + "VORNPPPD" + std::string(1, '\0');
  AnsiBuffer path_text = AnsiBuffer::Of(path + std::string(kChainBuffer - text::vb::Len(path), ' '));
  AnsiBuffer key = AnsiBuffer::Of(kChainKey);
  std::set<std::string> visited;
  std::string current(start);
  for (int steps = 0;;) {
    AnsiBuffer part = AnsiBuffer::Of(current);
    AnsiBuffer buffer = AnsiBuffer::Blank(kChainBuffer);
    if (s.library.FC2600C(part.span(), buffer.span(), key.span(), path_text.span()) != 0) {
      return false;
    }
    const std::string record = buffer.Text(kChainRecord);
    if (text::vb::Trim(text::vb::Mid(record, 1, 12)).empty()) return false;
    const std::string successor = text::vb::Mid(record, 54, 12);
    if (text::vb::Trim(successor).empty()) {
      *part_no = current;
      *price = text::vb::Mid(record, 30, 7);
      return true;
    }
    if (text::vb::Mid(record, 66, 1) != "2") return false;
    if (!visited.insert(text::vb::Trim(current)).second || ++steps > kMaxChainSteps) return false;
    current = successor;
  }
}

}  // namespace

void clsCatalog::SearchCondition2(LinkState& s, std::string_view strDrivePath) {
  std::string part_no, price;
  if (!GetAlternatePartNo(s, strDrivePath, PartNo, &part_no, &price)) {
    PartNoReplace = false;
    return;
  }
  AlternatePartNo = PartNo;
  AlternatePrice = Price;
  PartNo = part_no;
  Price = price;
  PartNoReplace = true;
}

}  // namespace linktools
