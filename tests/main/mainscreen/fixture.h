// A small installation for the main screen: the vehicle catalogue (makers, car names,
// classification records), this run's work-database copy, and the forms application with the
// rows of that copy.
#ifndef TESTS_MAIN_MAINSCREEN_FIXTURE_H_
#define TESTS_MAIN_MAINSCREEN_FIXTURE_H_

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/common/row_sources.h"
#include "platform/forms/application.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"

namespace mainscreen {

struct RubetRow {
  const char* ruibetu;
  const char* maker;
  const char* car;
  const char* type_code;
  const char* vin_from;
  const char* vin_to;
};

// In classification and in type-code order, "99999-0001" / "ZZ-999" is the file's last record.
inline const std::vector<RubetRow>& CatalogueRows() {
  static const std::vector<RubetRow> rows = {
      {"000120007", "TW", "ミライエ", "MR-07", "0000000", "0000000"},
      {"123450001", "TW", "ミライエ", "AB-100", "0100001", "0199999"},
      {"123450002", "TW", "ミライエ", "AB-100X", "0200001", "0299999"},
      {"222220002", "KS", "テラ", "DUP-1", "0000000", "0000000"},
      {"222220002", "KS", "テラ", "DUP-2", "0000000", "0000000"},
      {"543211987", "HN", "ノヴァ", "HN-NV1", "1000001", "1049999"},
      {"999990001", "KS", "テラ", "ZZ-999", "0000000", "0000000"},
  };
  return rows;
}

class MainScreen : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    common::BxmrState& g = b_->g;
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrVornDir = "C:\\VORN";
    g.gstrKeyIni = "qrvornky.ini";
    g.gstrWorkDbName = "\\BEX_1.MDB";
    g.gstrWorkDbPath = "C:\\VORN\\BEX_1.MDB";
    g.gstrInstanceNo = "1";
    g.gstrTitle = "BEXMORA for Windows [1]";
    g.gstrSendClass = "4";
    const winapi::Root* root = root_.get();
    g.btr = std::make_unique<recmgr::RecordManager>(
        [root](std::string_view p) { return root->Map(p).value_or(""); });
    std::filesystem::copy_file(TemplatePath(), tmp_.At("C/VORN/BEX_1.MDB"));
    auto db = workdb::Database::Open(tmp_.At("C/VORN/BEX_1.MDB"), CopyMode());
    ASSERT_TRUE(db.ok()) << db.status().message();
    g.gdbWork = db.value();
    WriteCatalogue();
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
  }

  // How the work database is opened: as any file is, unless a test needs the run's own copy.
  virtual workdb::OpenMode CopyMode() { return workdb::OpenMode::kShared; }

  void WriteCatalogue() {
    // ZZ sorts after every car-name record.
    WriteMakers({{"01", "TW", "東和自動車"},
                 {"02", "HN", "北斗モータース"},
                 {"03", "KS", "柏木自工"},
                 {"04", "ZZ", "絶版自工"}});

    std::vector<std::string> cars;
    struct Car {
      const char* maker;
      const char* name;
      std::vector<const char*> capa;
    };
    const Car car_rows[] = {
        {"TW", "ミライエ", {"1300", "1500"}}, {"TW", "ソレイユ", {}}, {"HN", "ノヴァ", {"660"}}};
    for (const Car& c : car_rows) {
      recmgr::RecordBuffer<recmgr::KycrnRecord> r;
      r.Set(recmgr::KycrnRecord::kMKRCODE, c.maker);
      r.Set(recmgr::KycrnRecord::kSHANAME, c.name);
      r.Set(recmgr::KycrnRecord::kCOUNT, "0" + std::to_string(c.capa.size()));
      for (std::size_t i = 0; i < c.capa.size(); ++i) {
        r.Set(recmgr::KycrnRecord::kHAIKIR, c.capa[i], i);
      }
      cars.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/KYCRN.BTR", "KYCRN.BTR", cars);

    std::vector<std::string> rubet;
    for (const RubetRow& row : CatalogueRows()) {
      recmgr::RecordBuffer<recmgr::RubetRecord> r;
      using R = recmgr::RubetRecord;
      r.Set(R::kRUIBETU, row.ruibetu);
      r.Set(R::kMKRCODE, row.maker);
      r.Set(R::kSHANAME, row.car);
      r.Set(R::kSHAKATA, row.type_code);
      r.Set(R::kENGINE, "1NR");
      r.Set(R::kHAIKIR, "1300");
      r.Set(R::kNENRYO, "ガソリン");
      r.Set(R::kSAIYOU, "201204");
      r.Set(R::kHAISHI, "201607");
      r.Set(R::kVINFROM, row.vin_from);
      r.Set(R::kVINTO, row.vin_to);
      r.Set(R::kBODY, "セダン");
      r.Set(R::kGRADE, "X");
      r.Set(R::kMISSION, "CVT");
      r.Set(R::kSHIFT, "フロア");
      r.Set(R::kDOOR, "4");
      r.Set(R::kCATALOG, "TW0101");
      r.Set(R::kKATAREN, "MR10");
      rubet.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/RUBET.BTR", "RUBET.BTR", rubet);
  }

  // The vehicle files of the demo catalogue disc `disc_dir` in place of the fixture's.
  void UseDemoVehicleFiles(const std::string& disc_dir) {
    for (const char* file : {"MKRNM.BTR", "KYCRN.BTR", "RUBET.BTR"}) {
      std::filesystem::copy_file(disc_dir + "/" + file, tmp_.At(std::string("Q/BXMR/") + file),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  // Where pictures of the windows go: $BXMR_SCREENSHOT_DIR (docs/ keeps them), or a folder of
  // the test's own.
  std::string ScreenshotDir() {
    const char* dir = std::getenv("BXMR_SCREENSHOT_DIR");
    const std::string out = dir != nullptr && *dir != '\0' ? std::string(dir) : tmp_.At("shots");
    std::filesystem::create_directories(out);
    return out;
  }

  // Texts of the boxes shown through the host so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const common::Box& box : host_->boxes) out.push_back(box.text);
    return out;
  }

  // One column of the first row of `table` ("" when there is none).
  std::string Column(const char* table, const char* column) {
    auto rs = b_->g.gdbWork.OpenRecordset(table);
    if (!rs.ok() || rs.value()->Eof()) return "<no row>";
    auto v = rs.value()->Text(column);
    return v.ok() ? v.value() : "<null>";
  }
  int RowCount(const char* table) {
    auto rs = b_->g.gdbWork.OpenRecordset(table, workdb::RecordsetType::kTable);
    return rs.ok() ? rs.value()->RecordCount() : -1;
  }

  std::unique_ptr<common::MappedRowSourceProvider> rows_;
};

}  // namespace mainscreen

#endif  // TESTS_MAIN_MAINSCREEN_FIXTURE_H_
