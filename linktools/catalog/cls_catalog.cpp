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
  // The fields follow each other from character 8 on, so one walk along the record cuts them
  // all (a Mid for each would walk the decoded record from its start every time).
  // (Left's answer is a prefix of its text, so its size is the bytes to step over.)
  std::string_view rest = strReadBuffer;
  rest.remove_prefix(text::vb::Left(rest, 7).size());
  const auto cut = [&](std::size_t width) {
    std::string field = text::vb::Left(rest, width);
    rest.remove_prefix(field.size());
    return field;
  };
  PartNo = cut(12);
  ProductYear = cut(4);
  AbolitionYear = cut(4);
  Number = cut(2);
  Price = cut(7);
  PartLayer = cut(1);
  SaleDiv = cut(1);
  Item_Symbol = cut(1);
  Sup_Symbol = cut(1);
  Aj_Symbol = cut(1);
  ChangeProduct = cut(2);
  ChangeAbolition = cut(2);
  SearchCode = cut(4);
  SecDifference = cut(2);
  TrimColor = cut(19);
  BodyColor = cut(79);
  AlternatePartNo = cut(12);
  AlternateType = cut(1);
  AlternatePrice = cut(7);
  Usage = cut(240);
  UsageDiv = cut(1);
  Details = cut(60);
  CountryCode = cut(18);
  SpecCode = cut(23);
  NotOutput_Symbol = cut(1);
}

void clsCatalog::CopyCatalog(const clsCatalog& o) {
  const bool replaced = PartNoReplace;
  *this = o;
  PartNoReplace = replaced;
}

namespace {

// How far the unconditional supersession chain from a part could be followed.
enum class Chain { kEnd, kNotFollowed, kDiscError };

// The end of the unconditional supersession chain from `start` in the part-chain file on the
// disc at `drive`: the last part number and its price (kEnd). kNotFollowed when the chain cannot
// be followed to its end: a part of it (the start, or a successor it names) that the file does
// not hold, a succession with a condition, a loop, more than 255 steps; kDiscError when the file
// could not be read.
Chain GetAlternatePartNo(LinkState& s, std::string_view drive, std::string_view start,
                         std::string* part_no, std::string* price) {
  const std::string path = std::string(drive) + "VORNPPPD" + std::string(1, '\0');
  AnsiBuffer path_text = AnsiBuffer::Of(path + std::string(kChainBuffer - text::vb::Len(path), ' '));
  AnsiBuffer key = AnsiBuffer::Of(kChainKey);
  std::set<std::string> visited;
  std::string current(start);
  for (int steps = 0;;) {
    AnsiBuffer part = AnsiBuffer::Of(current);
    AnsiBuffer buffer = AnsiBuffer::Blank(kChainBuffer);
    const std::int32_t read =
        s.library.FC2600C(part.span(), buffer.span(), key.span(), path_text.span());
    if (read == vorn32::kDiscError) return Chain::kDiscError;
    if (read != 0) return Chain::kNotFollowed;
    const std::string record = buffer.Text(kChainRecord);
    if (text::vb::Trim(text::vb::Mid(record, 1, 12)).empty()) return Chain::kNotFollowed;
    const std::string successor = text::vb::Mid(record, 54, 12);
    if (text::vb::Trim(successor).empty()) {
      *part_no = current;
      *price = text::vb::Mid(record, 30, 7);
      return Chain::kEnd;
    }
    if (text::vb::Mid(record, 66, 1) != "2") return Chain::kNotFollowed;
    if (!visited.insert(text::vb::Trim(current)).second || ++steps > kMaxChainSteps) {
      return Chain::kNotFollowed;
    }
    current = successor;
  }
}

}  // namespace

bool clsCatalog::SearchCondition2(LinkState& s, std::string_view strDrivePath) {
  std::string part_no, price;
  const Chain chain = GetAlternatePartNo(s, strDrivePath, PartNo, &part_no, &price);
  if (chain != Chain::kEnd) {
    PartNoReplace = false;
    return chain != Chain::kDiscError;
  }
  AlternatePartNo = PartNo;
  AlternatePrice = Price;
  PartNo = part_no;
  Price = price;
  PartNoReplace = true;
  return true;
}

}  // namespace linktools
