#include "linktools/catalog/cls_parts_info.h"

namespace linktools {

void clsPartsInfo::Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo) {
  env_ = objEnviroment;
  car_ = objCarInfo;
}

std::int16_t clsPartsInfo::SearchCatalog(std::string_view /*strPartCode*/) { return 0; }

void clsPartsInfo::AddCatalogObject(std::shared_ptr<clsCatalog> objCatalog) {
  result_.push_back(std::move(objCatalog));
}

void clsPartsInfo::AddResultSpace(std::string_view strPartCode, bool bNotFound) {
  auto hit = std::make_shared<clsCatalog>();
  hit->PartCode = std::string(strPartCode);
  hit->PartName = std::string(bNotFound ? kNotFoundName : kNotChosenName);
  AddCatalogObject(std::move(hit));
}

}  // namespace linktools
