#include "linktools/catalog/cls_catalog.h"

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

void clsCatalog::SearchCondition2(LinkState& /*s*/, std::string_view /*strDrivePath*/) {
  PartNoReplace = false;
}

}  // namespace linktools
