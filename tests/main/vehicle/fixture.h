// The vehicle model selection's installation: the main screen's makers and car names, a
// classification catalogue of the models each test needs, this run's work database, and a
// stand-in for the main window's search boxes where no main window is loaded.
#ifndef TESTS_MAIN_VEHICLE_FIXTURE_H_
#define TESTS_MAIN_VEHICLE_FIXTURE_H_

#include <string>
#include <vector>

#include "main/common/screens.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "tests/main/mainscreen/fixture.h"

namespace vehicle {

// One record of RUBET.BTR; the fields not given are the same for every model.
struct Model {
  const char* ruibetu;
  const char* maker;
  const char* shakata;
  const char* saiyou = "";
  const char* haishi = "";
  const char* vin_from = "";
  const char* vin_to = "";
  const char* haikir = "1500";
  const char* grade = "X";
};

inline recmgr::RecordBuffer<recmgr::RubetRecord> RecordOf(const Model& m) {
  using R = recmgr::RubetRecord;
  recmgr::RecordBuffer<R> r;
  r.Set(R::kRUIBETU, m.ruibetu);
  r.Set(R::kMKRCODE, m.maker);
  r.Set(R::kSHANAME, "ミライエ");
  r.Set(R::kSHAKATA, m.shakata);
  r.Set(R::kENGINE, "1NR");
  r.Set(R::kHAIKIR, m.haikir);
  r.Set(R::kNENRYO, "ガソリン");
  r.Set(R::kSAIYOU, m.saiyou);
  r.Set(R::kHAISHI, m.haishi);
  r.Set(R::kVINFROM, m.vin_from);
  r.Set(R::kVINTO, m.vin_to);
  r.Set(R::kBODY, "セダン");
  r.Set(R::kGRADE, m.grade);
  r.Set(R::kMISSION, "CVT");
  r.Set(R::kSHIFT, "フロア");
  r.Set(R::kDOOR, "4");
  r.Set(R::kCATALOG, "TW0101");
  r.Set(R::kKATAREN, "MR10");
  return r;
}

// The main window as far as the search sees it: the typed key.
class SearchBoxes : public common::MainWindow {
 public:
  void FocusPartCode() override {}
  std::string LineCount() const override { return ""; }
  void SetLineCount(std::string_view) override {}
  void RefreshLines() override {}
  void mnuT_Honyaku_Click() override {}
  std::string VehicleSearchText(std::int16_t) const override { return key; }
  std::string key;
};

class VehicleFixture : public mainscreen::MainScreen {
 protected:
  void WriteModels(const std::vector<Model>& models) {
    std::vector<std::string> records;
    for (const Model& m : models) records.emplace_back(RecordOf(m).view());
    WriteRecords("Q/BXMR/RUBET.BTR", "RUBET.BTR", records);
  }
  // The rows of a query, each row its columns joined by "|" (Null as "<null>").
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql;
    if (!rs.ok()) return out;
    for (workdb::Recordset& r = *rs.value(); !r.Eof(); r.MoveNext().IgnoreError()) {
      std::string line;
      for (int i = 0; i < r.FieldCount(); ++i) {
        auto v = r.Fields(r.FieldName(i));
        line += (i ? "|" : "") + (v.ok() && !v.value().IsNull() ? v.value().ToDisplay() : "<null>");
      }
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace vehicle

#endif  // TESTS_MAIN_VEHICLE_FIXTURE_H_
