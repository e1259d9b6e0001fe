#include "linktools/catalog/cls_frs.h"

namespace linktools {

void clsFRS::Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo) {
  env_ = objEnviroment;
  car_ = objCarInfo;
}

std::int32_t clsFRS::SearchFRS(std::string_view strPartCode) {
  auto op = std::make_shared<clsOperationAB>();
  op->PartCode = std::string(strPartCode);
  op->OperationName = std::string(kNoOperationName);
  AddResultObject(std::move(op));
  return 0;
}

}  // namespace linktools
