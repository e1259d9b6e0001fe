// clsCarInfo: the vehicle of a run, identified by the VIN type and number of the request through
// the catalogue library: model series and model code, production year-month, colours and
// equipment codes, the disc it was found on, its candidate positions, and the year-month
// window in which its parts are searched.
#ifndef LINKTOOLS_CATALOG_CLS_CAR_INFO_H_
#define LINKTOOLS_CATALOG_CLS_CAR_INFO_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "linktools/catalog/cls_position.h"
#include "linktools/catalog/link_state.h"

namespace linktools {

class clsEnviroment;

class clsCarInfo {
 public:
  explicit clsCarInfo(LinkState& s) : s_(s) {}

  // The vehicle's values, "" until the step that sets them (read-only for everyone but this
  // class and the position dialog's refinement).
  std::string ModelSeries, ModelProductYear, ModelAbolitionYear, CDYM;
  std::int32_t ElementMax = -1;
  std::array<std::string, 8> ElementTitle;
  std::string Vorn2000_Div, ShiftYear, ModelCode;
  std::string VinType, VinNo, VinYear, VinSpec, TrimColor, BodyColor, Position, AJ_Div, NotSearch;
  std::string OPCode, Model;
  std::string DriveBuffer, ExtraBuffer;
  std::string ChangeVinType, ChangeStartNo, ChangeEndNo, ChangeDiv, ChangeCode, ChangeYear;
  std::string SearchYear, StartYear, EndYear;
  std::string MonthVinType, MonthStarNo, MonthEndNo, MonthChange, MonthProductYear,
      MonthAbolitionYear;
  std::string DebugDivision;

  // The positions of the model, created on first use.
  clsPosition& PosTable();

  // The application name of an element code, "" when the model's file has none; "" and the
  // run's disc_error set when the file cannot be read.
  std::string GetAppName(std::string_view strElement);
  // 1 one position, window set; 2 several positions (the position dialog chooses); 0 VIN not
  // found; -1 disc error; -2 catalogue error or no position fits.
  std::int32_t SearchVinNo(clsEnviroment* objEnviroment, std::string_view strVinType,
                           std::string_view strVinNo);
  // Sets the window of the first selected position from the month-change table: 0 from an
  // entry, 1 the position's own period (no entry for the vehicle), -1 when the month-change or
  // change-code file cannot be read (the window is then none the disc gives), another status of
  // the library as it came.
  std::int32_t FC206Ex();

 private:
  std::int32_t SearchVinTable();
  bool ReadModelSeriesInfo();
  void ReadElementTitles();
  // 0 read (`has_entry` tells whether the vehicle has a change code), -1 error.
  std::int32_t ReadChangeCode(bool* has_entry);
  void TakeChangeCode(std::string_view record);
  std::int32_t SelectPositions();
  std::string SearchKey() const;
  std::string ModelFile(std::string_view name) const;

  LinkState& s_;
  clsEnviroment* env_ = nullptr;
  std::unique_ptr<clsPosition> pos_table_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_CAR_INFO_H_
