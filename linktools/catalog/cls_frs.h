// clsFRS: the labour operations of the flat-rate schedule for a part code of the identified
// vehicle's model series (the record files FRS\<series>\<series>.OPA and .OPB of the disc), with
// the candidates of the part code being decided (FRSSelectObject) and the answers of the run
// (FRSResultObject).
#ifndef LINKTOOLS_CATALOG_CLS_FRS_H_
#define LINKTOOLS_CATALOG_CLS_FRS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "linktools/catalog/cls_catalog.h"
#include "linktools/catalog/link_state.h"

namespace linktools {

class clsEnviroment;
class clsCarInfo;

inline constexpr std::string_view kNoOperationName = "該当データがありません";

class clsFRS {
 public:
  explicit clsFRS(LinkState& s) : s_(s) {}

  OperationCollection& FRSSelectObject() { return select_; }
  OperationCollection& FRSResultObject() { return result_; }
  void AddResultObject(std::shared_ptr<clsOperationAB> op) { result_.push_back(std::move(op)); }
  void Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo);
  // 0 nothing in the schedule (a placeholder answer filed; also when the schedule has no file
  // for the model series), 1 one operation filed, 2 several operations in FRSSelectObject; -1
  // nothing filed: a schedule file (.OPA, or the .OPB of an operation found) is there but could
  // not be read, the disc error.
  std::int32_t SearchFRS(std::string_view strPartCode);

 private:
  // The schedule file of the vehicle's model series with `extension` (".OPA", ".OPB").
  std::string ScheduleFile(std::string_view extension) const;
  // Fills the detail of an operation from the first detail record that fits the vehicle: 1
  // filled, 0 no record fits (or no .OPB file), -1 the .OPB file could not be read.
  std::int16_t ReadOperationDetail(clsOperationAB& op);
  // A detail record fits when each of its element conditions is blank or one of the elements
  // of the vehicle's first selected position (compared trimmed, exactly).
  bool MatchElements(std::string_view record);

  LinkState& s_;
  clsEnviroment* env_ = nullptr;
  clsCarInfo* car_ = nullptr;
  OperationCollection select_, result_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_FRS_H_
