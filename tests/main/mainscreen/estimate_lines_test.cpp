// The estimate lines of the main window, driven as the clerk drives them: part codes from a small
// part-code catalogue, quantities, the total, deletion and renumbering, the grid's row and
// flag-cell actions; on a temporary work database.
#include "main/mainscreen/estimate_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/row_sources.h"
#include "main/goods/resolve_common.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/startup/work_db.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/headless_backend.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/installation.h"

#ifdef BXMR_LINES_QT
#include <cstdlib>

#include <QTableView>

#include "platform/forms/qt/qt_backend.h"
#include "tests/platform/forms/qt/drawing.h"
#endif

namespace mainscreen {
namespace {

using common::Box;
using recmgr::PcdnmRecord;

constexpr char kNotFound[] = "該当部品ｺｰﾄﾞは登録されてません。";
constexpr char kTooMany[] = "検索データが150件を超えます。";
constexpr char kNoOverwrite[] = "部品コードの上書きは出来ません。";
constexpr char kTotalLimit[] = "摘要合計が10,000,000円を超えています。";

struct Part {
  const char* code;
  const char* shocode;
  const char* name;
};
constexpr Part kCatalogue[] = {
    {"AB12340", "030", "フロントブレーキパッド"},
    {"AB12341", "030", "リヤブレーキパッド"},
    {"AB12345", "031", "パッドシム"},
    {"AB12350", "032", "ブレーキホース"},
    {"CX10001", "090", "オイルフィルタ"},
    {"CX20002", "091", "エアフィルタ"},
    {"RX20003", "091", "キャビンフィルタ"},
};

// A window that another part of the program provides, as far as the lines need it.
class StandIn : public forms::Form {
 public:
  StandIn(forms::Application& app, std::string name) : forms::Form(app, std::move(name)) {
    Add<forms::Label>("Label2");
    Add<forms::Grid>("TDBGrid1");
  }
};

class EstimateLines : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    common::BxmrState& g = b_->g;
    g.gstrVornDir = "C:\\VORN";
    g.gstrWorkDbName = "\\BEX_1.MDB";
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrTitle = "BEXMORA for Windows [1]";
    OpenCatalogueAndWorkCopy(CopyMode());
    // As the start-up indexes the run's copy: the lines are read the ways the program reads them.
    startup::IndexEstimateLines(g.gdbWork);
    std::vector<std::string> records;
    for (const Part& p : kCatalogue) {
      recmgr::RecordBuffer<PcdnmRecord> r;
      r.Set(PcdnmRecord::kSHOCODE, p.shocode);
      r.Set(PcdnmRecord::kPARTSNO, p.code);
      r.Set(PcdnmRecord::kPTSNAME, p.name);
      records.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", records);

    app_ = std::make_unique<forms::Application>(MakeBackend());
    if (app_->GetBackend().Name() == "headless") driver_ = std::make_unique<forms::Driver>(*app_);
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    app_->SetRowSourceProvider(rows_.get());
    b_->app = app_.get();
    main_ = app_->Load<fWBxmr01>("fWBxmr01", *b_).value();
    ASSERT_TRUE(main_->Show(forms::kModeless).ok());
    // As after the confirm of a vehicle.
    main_->SetVehicleEntryState(true);
    for (const char* name : {"CmdInsert", "CmdDelete", "txtcount", "txtBuCode"}) {
      main_->Find(name)->SetEnabled(true);
    }
    for (const char* name : {"fWBxmr40", "fWBxmr07", "fWBxmr08", "fWBxmr12", "fWBxmr14"}) {
      b_->screens.Register(name, [this, name](common::Bxmr&) -> core::Result<forms::Form*> {
        core::Result<StandIn*> f = app_->Load<StandIn>(name, name);
        if (!f.ok()) return f.status();
        return static_cast<forms::Form*>(f.value());
      });
    }
  }
  // The renderer of the windows; none: headless, driven by the scripted driver.
  virtual std::unique_ptr<forms::Backend> MakeBackend() { return nullptr; }
  // How the work database is opened: as any file is, unless a test needs the run's own copy.
  virtual workdb::OpenMode CopyMode() { return workdb::OpenMode::kShared; }

  void TearDown() override { main_->FindAs<forms::DataControl>("Data1")->SetRowSource(nullptr); }

  forms::TextBox& Box(const char* name) { return *main_->FindAs<forms::TextBox>(name); }
  std::string Caption(const char* name) { return main_->FindAs<forms::Label>(name)->Caption(); }
  forms::Grid& Grid() { return *main_->FindAs<forms::Grid>("TDBGrid1"); }
  std::string Focused() {
    forms::Control* c = app_->Screen().ActiveControl();
    return c != nullptr ? c->Name() : "";
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const common::Box& box : host_->boxes) out.push_back(box.text);
    host_->boxes.clear();
    return out;
  }

  // The clerk types a code (and a quantity) and presses Enter in the box given.
  void Enter(std::string_view code, std::string_view quantity = "", const char* enter_in = "") {
    ASSERT_TRUE(driver_->Focus(Box("txtBuCode")).ok());
    Box("txtBuCode").SetText("");
    ASSERT_TRUE(driver_->Type(Box("txtBuCode"), code).ok());
    if (!quantity.empty()) {
      ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
      Box("txtcount").SetText("");
      ASSERT_TRUE(driver_->Type(Box("txtcount"), quantity).ok());
    }
    const char* box = *enter_in ? enter_in : quantity.empty() ? "txtBuCode" : "txtcount";
    ASSERT_TRUE(driver_->Press(Box(box), forms::kKeyReturn).ok());
  }

  // Lines written straight into the table.
  void Insert(int cid, const workdb::Value& dspcid, const char* partsno, const char* honflg,
              const workdb::Value& tokkiid = {}, const char* tekiyou = "") {
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG, TOKKIID, TEKIYOU) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             {cid, dspcid, partsno, honflg, tokkiid, tekiyou})
                    .ok());
  }
  void Reload() { ASSERT_TRUE(main_->FindAs<forms::DataControl>("Data1")->Refresh().ok()); }
  // The estimate emptied, then CX10001 2, CX20002 4 and RX20003 3 at 1,000 each, in the states
  // given (HONFLG of the three lines, "111" all translated).
  void ThreePricedLines(const char* states) {
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM WBXMR01").ok());
    const char* codes[] = {"CX10001", "CX20002", "RX20003"};
    const int quantities[] = {2, 4, 3};
    for (int i = 0; i < 3; ++i) {
      const std::string state(1, states[i]);
      ASSERT_TRUE(b_->g.gdbWork
                      .Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG, SURYO, TEKIYOU, "
                               "SUBCALC) VALUES (?, ?, ?, ?, ?, '1,000', ?)",
                               {i + 1, i + 1, codes[i], state, std::to_string(quantities[i]),
                                quantities[i] * 1000})
                      .ok());
    }
  }

  // Rows of a query, each as its fields' display texts joined by "|".
  std::vector<std::string> Rows(std::string_view sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql).value();
    for (; !rs->Eof(); rs->MoveNext().IgnoreError()) {
      std::string row;
      const std::vector<workdb::Value> fields = rs->CurrentRow().value();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += "|";
        row += text::vb::Trim(fields[i].ToDisplay());
      }
      out.push_back(row);
    }
    return out;
  }

  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::Driver> driver_;
  std::unique_ptr<common::MappedRowSourceProvider> rows_;
  fWBxmr01* main_ = nullptr;
};

constexpr char kLineColumns[] =
    "SELECT CID, DSPCID, SHOCODE, PARTSNO, PTSNAME, SURYO, HONFLG FROM WBXMR01 ORDER BY CID";

TEST_F(EstimateLines, SingleMatchBecomesALineAtOnce) {
  Enter("cx10001", "3");
  EXPECT_EQ(Rows(kLineColumns), (std::vector<std::string>{"1|1|090|CX10001|オイルフィルタ|3|0"}));
  auto rs = b_->g.gdbWork.OpenRecordset("WBXMR01").value();
  EXPECT_EQ(rs->Text("PARTSNO").value(), "CX10001");
  EXPECT_EQ(common::AnsiLen(rs->Text("PTSNAME").value()), 40);
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  EXPECT_EQ(Box("txtcount").Text(), "");
  EXPECT_EQ(Caption("lblColCount"), "1");
  EXPECT_TRUE(main_->Shinki());
  EXPECT_EQ(Focused(), "txtBuCode");
  EXPECT_TRUE(BoxTexts().empty());

  // Enter on the code alone: a line without quantity, then the quantity box writes into it.
  Enter("CX2000");
  EXPECT_EQ(Rows(kLineColumns).back(), "2|2|091|CX20002|エアフィルタ||0");
  EXPECT_FALSE(main_->Shinki());
  EXPECT_EQ(Focused(), "txtcount");
  ASSERT_TRUE(driver_->Type(Box("txtcount"), "12").ok());
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  EXPECT_EQ(Rows(kLineColumns).back(), "2|2|091|CX20002|エアフィルタ|12|0");
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  EXPECT_TRUE(main_->Shinki());
  EXPECT_EQ(Caption("lblColCount"), "2");
}

// The catalogue checked once per turn of the loop, as the program checks it: a part-code file
// replaced between two of the clerk's actions is read afresh by the second.
TEST_F(EstimateLines, APartCodeFileReplacedBetweenTwoActionsIsReadByTheSecond) {
  common::CheckCatalogOncePerTurn(*b_);
  Enter("CX10001", "1");
  recmgr::RecordBuffer<PcdnmRecord> renamed;
  renamed.Set(PcdnmRecord::kSHOCODE, "090");
  renamed.Set(PcdnmRecord::kPARTSNO, "CX10001");
  renamed.Set(PcdnmRecord::kPTSNAME, "オイルエレメント");
  WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", {std::string(renamed.view())});
  Enter("CX10001", "1");
  EXPECT_EQ(Rows(kLineColumns), (std::vector<std::string>{"1|1|090|CX10001|オイルフィルタ|1|0",
                                                          "2|2|090|CX10001|オイルエレメント|1|0"}));
}

TEST_F(EstimateLines, SharedBeginningOffersTheMatchingCodes) {
  for (const char* typed : {"AB1234", "AB1234*"}) {
    std::string label;
    driver_->OnModal("fWBxmr40", [&](forms::Form& f) {
      label = f.FindAs<forms::Label>("Label2")->Caption();
      // The catalogue is not held open across the dialog.
      EXPECT_EQ(b_->g.btr->OpenFileCount(), 0u);
      app_->Unload(f).IgnoreError();
    });
    Enter(typed);
    EXPECT_EQ(label, "3") << typed;
    EXPECT_EQ(
        Rows("SELECT WBXMR40ID, PCODE, SURYO, PNAME FROM WBXMR40 ORDER BY WBXMR40ID"),
        (std::vector<std::string>{"1|AB12340|0|フロントブレーキパッド",
                                  "2|AB12341|0|リヤブレーキパッド", "3|AB12345|0|パッドシム"}))
        << typed;
    EXPECT_TRUE(Rows(kLineColumns).empty());
    EXPECT_EQ(Box("txtBuCode").Text(), "");
  }
  // The typed quantity goes with the candidates.
  driver_->OnModal("fWBxmr40", [&](forms::Form& f) { app_->Unload(f).IgnoreError(); });
  Enter("AB123", "4");
  EXPECT_EQ(Rows("SELECT SURYO FROM WBXMR40"), (std::vector<std::string>(4, "4")));
  // A quantity with a fraction is rounded to the whole number, halves to the even neighbour.
  for (const auto& [typed, whole] : {std::pair{"2.7", "3"}, {"2.5", "2"}, {"3.5", "4"}}) {
    driver_->OnModal("fWBxmr40", [&](forms::Form& f) { app_->Unload(f).IgnoreError(); });
    Enter("AB123", typed);
    EXPECT_EQ(Rows("SELECT SURYO FROM WBXMR40"), (std::vector<std::string>(4, whole))) << typed;
  }
}

TEST_F(EstimateLines, PartCodeBoxShowsCapitals) {
  ASSERT_TRUE(driver_->Focus(Box("txtBuCode")).ok());
  Box("txtBuCode").SetText("ab");  // a lower-case text already there
  Box("txtBuCode").SetSelStart(2);
  ASSERT_TRUE(driver_->Type(Box("txtBuCode"), "c12xyz").ok());
  EXPECT_EQ(Box("txtBuCode").Text(), "ABC12XY");  // 7 characters at most
  EXPECT_EQ(main_->FindAs<forms::Label>("lblBuCodeTitle")->BackColor(), forms::kColorGreen);
}

TEST_F(EstimateLines, UnknownCodeIsReportedAndNothingIsAdded) {
  for (const char* typed : {"QQ999", "ZZZZZ", "AB1236"}) {
    Enter(typed);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNotFound})) << typed;
    EXPECT_EQ(Focused(), "txtBuCode") << typed;
    EXPECT_EQ(Box("txtBuCode").Text(), "") << typed;
    EXPECT_TRUE(Rows(kLineColumns).empty()) << typed;
    EXPECT_EQ(Caption("lblColCount"), "") << typed;
  }
}

TEST_F(EstimateLines, CatalogueThatCannotBeOpenedShowsTheRecordManagerBox) {
  Insert(1, 1, "CX10001", "0");
  b_->g.gintCurRow = 77;  // stale
  b_->g.gstrDataDir = "Q:\\NONE";
  Enter("CX10001", "1");
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text.rfind("BtrieveError\r", 0), 0u);
  EXPECT_EQ(Caption("lblColCount"), "1");
}

// A part-code catalogue that cannot be read (damaged, taken away, its reads failing after the
// open): its status box, naming it, comes at the first code typed, not again at each code and
// quantity (nor as "not registered" for a code it holds), as for the other catalogue files; no
// line is added or changed; once the list of files told is cleared (each translation run clears
// it) it is told once more.
TEST_F(EstimateLines, AnUnreadableCatalogueIsToldOnceForAllCodesTyped) {
  Insert(1, 1, "CX10001", "0");
  Reload();
  const std::string path = tmp_.At("Q/BXMR/PCDNM.BTR");
  const std::string whole = tmp_.Read("Q/BXMR/PCDNM.BTR");
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    NewRecordManager();
    b_->g.goods_files_reported.clear();
    host_->boxes.clear();
    const std::vector<std::string> told = {testsupport::ToldBox(state, "Q:\\BXMR\\PCDNM.BTR")};
    {
      const auto unreadable = testsupport::MakeUnreadable(state, path, whole);
      for (const char* code : {"CX20002", "RX20003", "AB12340", "AB12341", "AB12345", "AB1235"}) {
        Enter(code, "", "txtBuCode");
        Enter(code, "2");
      }
      // A new code for the line there.
      ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
      Box("txtBuCode").SetText("AB12350");
      ASSERT_TRUE(driver_->Click(*main_->Find("CmdInsert")).ok());
      EXPECT_EQ(BoxTexts(), told);
      EXPECT_EQ(Rows("SELECT PARTSNO FROM WBXMR01"), std::vector<std::string>{"CX10001"});
      b_->g.goods_files_reported.clear();
      Enter("CX20002", "1");
      EXPECT_EQ(BoxTexts(), told);
      EXPECT_EQ(Rows("SELECT PARTSNO FROM WBXMR01"), std::vector<std::string>{"CX10001"});
    }
    tmp_.Write("Q/BXMR/PCDNM.BTR", whole);
  }
}

TEST_F(EstimateLines, AppendKeepsTheLimitAndTheDisplayNumbers) {
  // 5 rows: the last two are candidate rows of line 3.
  Insert(1, 1, "A", "1");
  Insert(2, 2, "B", "1");
  Insert(3, 3, "C", "1");
  Insert(4, {}, "C2", "1");
  Insert(5, {}, "C3", "1");
  std::string code = "CX10001";
  std::string quantity;
  b_->g.gudtPcdnm.Set(PcdnmRecord::kSHOCODE, "090");
  AddEstimateLine(*b_, code, quantity);
  EXPECT_EQ(Rows("SELECT CID, DSPCID FROM WBXMR01 WHERE CID = 6"),
            (std::vector<std::string>{"6|4"}));
  EXPECT_EQ(b_->g.gintCurRow, 6);

  for (int cid = 7; cid <= 149; ++cid) Insert(cid, cid, "X", "1");
  // As the other screens do after they changed lines: back to new-line mode.
  ASSERT_TRUE(RefreshMainGrid(*b_).ok());
  EXPECT_EQ(Caption("lblColCount"), "149");
  app_->DoEvents();
  EXPECT_TRUE(main_->Shinki());
  Enter("CX10001", "1");
  EXPECT_EQ(CountEstimateLines(*b_), 150);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  Enter("CX20002", "1");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTooMany}));
  EXPECT_EQ(CountEstimateLines(*b_), 150);
  EXPECT_EQ(Caption("lblColCount"), "150");
  EXPECT_EQ(Focused(), "txtBuCode");
}

TEST_F(EstimateLines, DeletionRenumbersLinesAndNotes) {
  Insert(1, 1, "L1", "0", 1);
  Insert(2, 2, "L2", "0", 2);
  Insert(3, 3, "L3", "0", 2);
  for (int t : {1, 2, 2}) {
    ASSERT_TRUE(
        b_->g.gdbWork.Execute("INSERT INTO TOKKI_TBL (CID, TOKKIID) VALUES (9, ?)", {t}).ok());
  }
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 1, 2).ok());
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
  EXPECT_EQ(Rows("SELECT CID, DSPCID, PARTSNO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|1|L1", "2|2|L3"}));
  // Line 3 still carries notes number 2: its notes rows stay, renumbered.
  EXPECT_EQ(Rows("SELECT CID, TOKKIID FROM TOKKI_TBL ORDER BY CID"),
            (std::vector<std::string>{"1|1", "2|2", "3|2"}));
  EXPECT_EQ(Caption("lblColCount"), "2");
  // The cursor on the line that took the deleted line's number… which is the last one.
  EXPECT_EQ(main_->FindAs<forms::DataControl>("Data1")->Recordset().AbsolutePosition(), 1);

  ASSERT_TRUE(driver_->ClickCell(Grid(), 1, 2).ok());
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
  EXPECT_EQ(Rows("SELECT CID, TOKKIID FROM TOKKI_TBL ORDER BY CID"),
            (std::vector<std::string>{"1|1"}));
}

// Typing into the grid after a click on a line goes into the display number, where the row
// action leaves the current cell: a number is stored; any other text the column cannot hold is
// refused with the data control's error, told in the clerk's words with its number and the
// program's title, and nothing is stored. No other column takes typing.
TEST_F(EstimateLines, TypingIntoTheGridTakesNumbersInTheDisplayNumberOnly) {
  Insert(1, 1, "L1", "0");
  Reload();
  struct Case {
    const char* typed;
    const char* dspcid;  // the line's display number afterwards
    bool refused;
  };
  const Case cases[] = {{"AB", "1", true}, {"7", "7", false}, {"1X", "7", true}};
  auto& headless = dynamic_cast<forms::HeadlessBackend&>(app_->GetBackend());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t boxes = headless.MessageBoxes().size();
    ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 4).ok());
    EXPECT_EQ(Grid().Col(), 1);
    ASSERT_TRUE(driver_->Type(Grid(), c.typed).ok());
    ASSERT_TRUE(driver_->Press(Grid(), forms::kKeyReturn).ok());
    EXPECT_EQ(Rows("SELECT DSPCID FROM WBXMR01"), std::vector<std::string>{c.dspcid});
    ASSERT_EQ(headless.MessageBoxes().size(), boxes + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_EQ(headless.MessageBoxes().back().prompt,
                "入力した値を保存できませんでした。\rデータ型変換エラーです。\rErrCode= 3421");
      EXPECT_EQ(headless.MessageBoxes().back().title, b_->g.gstrTitle);
    }
  }
  for (int col = 0; col < Grid().ColumnCount(); ++col) {
    EXPECT_EQ(Grid().Column(col).Locked(), col != 1) << col;
  }
}

TEST_F(EstimateLines, NotesNumbersOutOfOrderLeaveTheLinesInTheOrderWritten) {
  // The run's copy is indexed by notes number too: no read of the lines may come sorted by it,
  // and the next number still follows the greatest.
  Insert(1, 1, "L1", "1", 7);
  Insert(2, 2, "L2", "0");
  Insert(3, 3, "L3", "1", 3);
  Insert(4, 4, "L4", "1", 5);
  Insert(5, 5, "L5", "1", 3);
  struct Case {
    const char* source;
    workdb::RecordsetType type;
    std::vector<workdb::Value> params;
    std::vector<std::string> codes;
  };
  const std::vector<std::string> all = {"L1", "L2", "L3", "L4", "L5"};
  const Case cases[] = {
      {"WBXMR01", workdb::RecordsetType::kTable, {}, all},
      {"WBXMR01", workdb::RecordsetType::kDynaset, {}, all},
      {"SELECT * FROM WBXMR01", workdb::RecordsetType::kDynaset, {}, all},
      {"SELECT PARTSNO, TOKKIID FROM WBXMR01", workdb::RecordsetType::kDynaset, {}, all},
      {"SELECT PARTSNO FROM WBXMR01", workdb::RecordsetType::kForwardOnly, {}, all},
      {"SELECT * FROM WBXMR01 WHERE TOKKIID = ?", workdb::RecordsetType::kDynaset, {3},
       {"L3", "L5"}},
  };
  for (const Case& c : cases) {
    auto rs = b_->g.gdbWork.OpenRecordset(c.source, c.type, c.params);
    ASSERT_TRUE(rs.ok()) << c.source;
    std::vector<std::string> codes;
    for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      codes.push_back(rs.value()->Text("PARTSNO").value());
    }
    EXPECT_EQ(codes, c.codes) << c.source;
  }
  const core::Result<std::int16_t> next = goods::NextTokkiId(*b_);
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.value(), 8);
}

TEST_F(EstimateLines, DeletedLineHandsItsNumberToItsCandidateRow) {
  Insert(1, 1, "L1", "1");
  Insert(2, 2, "L2", "1");
  Insert(3, {}, "L2B", "1");
  Insert(4, 3, "L3", "1");
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 1, 2).ok());
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
  EXPECT_EQ(Rows("SELECT CID, DSPCID, PARTSNO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|1|L1", "2|2|L2B", "3|3|L3"}));
  EXPECT_EQ(main_->FindAs<forms::DataControl>("Data1")->Recordset().AbsolutePosition(), 1);
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  EXPECT_EQ(Focused(), "txtBuCode");
}

// After a deletion the entry fields stand empty in new-line mode, whichever line the cursor
// went to: a code typed there is added, and no line gets a quantity the clerk did not type.
TEST_F(EstimateLines, AfterADeletionACodeTypedIsANewLine) {
  constexpr int kNoClick = -1;  // delete again where the cursor stands
  struct Case {
    const char* what;
    const char* states;        // HONFLG of the three lines
    std::vector<int> deletes;  // the grid row clicked before each deletion
    bool from_entry_position;  // no line current before the first deletion
    int current;               // the line the cursor stands on after the deletions (0: none)
    std::vector<std::string> lines;  // PARTSNO|SURYO after AB12340 and Enter
  };
  const Case cases[] = {
      {"line 1", "111", {0}, false, 1, {"CX20002|4", "RX20003|3", "AB12340|"}},
      {"the last line", "111", {2}, false, 2, {"CX10001|2", "CX20002|4", "AB12340|"}},
      {"two lines", "111", {0, kNoClick}, false, 1, {"RX20003|3", "AB12340|"}},
      {"before an untranslated line", "101", {0}, false, 1,
       {"CX20002|4", "RX20003|3", "AB12340|"}},
      {"with no line current", "111", {kNoClick}, true, 1,
       {"CX10001|2", "CX20002|4", "RX20003|3", "AB12340|"}},
      {"every line", "111", {0, kNoClick, kNoClick}, false, 0, {"AB12340|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreePricedLines(c.states);
    if (c.from_entry_position) {
      ASSERT_TRUE(RefreshMainGrid(*b_).ok());
    } else {
      Reload();
    }
    app_->DoEvents();
    for (int row : c.deletes) {
      if (row != kNoClick) {
        ASSERT_TRUE(driver_->ClickCell(Grid(), row, 2).ok());
      }
      ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
    }
    EXPECT_EQ(main_->FindAs<forms::DataControl>("Data1")->Recordset().AbsolutePosition() + 1,
              c.current);
    EXPECT_EQ(Box("txtBuCode").Text(), "");
    EXPECT_EQ(Box("txtcount").Text(), "");
    EXPECT_TRUE(main_->Shinki());
    EXPECT_EQ(Focused(), "txtBuCode");
    const std::string total = Caption("lblTekiTotal");

    Enter("AB12340");
    EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"), c.lines);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Caption("lblTekiTotal"), total);
  }
}

// After a deletion whatever the clerk types next is a new line, or refused with its message:
// the code of the line the cursor stands on is no second Enter on a code just added, and a code
// refused with message 13 leaves the cursor for the next code, not on another line to edit.
TEST_F(EstimateLines, AfterADeletionWhatIsTypedIsANewLineOrRefused) {
  struct Entry {
    const char* code;
    const char* quantity;  // typed in the quantity box, with Enter there; "": Enter in the code box
  };
  struct Case {
    const char* what;
    int deleted;  // the grid row clicked before the deletion
    std::vector<Entry> typed;
    std::vector<std::string> lines;  // PARTSNO|SURYO afterwards
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"the code of the line now current", 0, {{"CX20002", ""}},
       {"CX20002|4", "RX20003|3", "CX20002|"}, {}},
      {"that code with a quantity", 0, {{"CX20002", "5"}},
       {"CX20002|4", "RX20003|3", "CX20002|5"}, {}},
      {"the code of the new last line", 2, {{"CX20002", "5"}},
       {"CX10001|2", "CX20002|4", "CX20002|5"}, {}},
      {"an unknown code with a quantity, then a code", 0, {{"ZZ99999", "7"}, {"AB12340", "7"}},
       {"CX20002|4", "RX20003|3", "AB12340|7"}, {kNotFound}},
      {"an unknown code, then the next line's code", 0, {{"ZZ99999", "7"}, {"RX20003", "7"}},
       {"CX20002|4", "RX20003|3", "RX20003|7"}, {kNotFound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreePricedLines("111");
    Reload();
    app_->DoEvents();
    ASSERT_TRUE(driver_->ClickCell(Grid(), c.deleted, 2).ok());
    ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
    const std::string total = Caption("lblTekiTotal");
    BoxTexts();
    for (const Entry& e : c.typed) {
      Enter(e.code, e.quantity);
      app_->DoEvents();
    }
    EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"), c.lines);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(Caption("lblTekiTotal"), total);
  }
}

TEST_F(EstimateLines, UpAndDownWalkTheLinesFromTheEntryPosition) {
  Insert(1, 1, "CX10001", "0");
  Insert(2, 2, "CX20002", "0");
  Insert(3, 3, "RX20003", "0");
  ASSERT_TRUE(RefreshMainGrid(*b_).ok());
  app_->DoEvents();
  EXPECT_EQ(Caption("lblColCount"), "3");
  EXPECT_TRUE(main_->Shinki());
  // From the entry position Up goes to the last line, then up to line 1, where it stays.
  const char* up_codes[] = {"RX20003", "CX20002", "CX10001", "CX10001"};
  for (const char* want : up_codes) {
    ASSERT_TRUE(driver_->Press(Box("txtBuCode"), forms::kKeyUp).ok());
    EXPECT_EQ(text::vb::Trim(Box("txtBuCode").Text()), want);
  }
  EXPECT_EQ(b_->g.gintCurRow, 1);
  EXPECT_FALSE(main_->Shinki());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->Press(Box("txtBuCode"), forms::kKeyDown).ok());
  EXPECT_EQ(b_->g.gintCurRow, 0);
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  EXPECT_TRUE(main_->Shinki());
}

TEST_F(EstimateLines, QuantityBoxTakesDigitsOnlyAndNeedsACode) {
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  EXPECT_EQ(Focused(), "txtBuCode");  // no quantity without a part code
  ASSERT_TRUE(driver_->Type(Box("txtBuCode"), "CX10001").ok());
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  ASSERT_TRUE(driver_->Type(Box("txtcount"), "1a-2.5").ok());
  EXPECT_EQ(Box("txtcount").Text(), "12.5");
  EXPECT_EQ(Caption("lblCountTitle"), "数量");
  EXPECT_EQ(main_->FindAs<forms::Label>("lblCountTitle")->BackColor(), forms::kColorGreen);
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  // A new line takes the quantity as typed; a commit into the line rounds it.
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01"), (std::vector<std::string>{"CX10001|12.5"}));
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01"), (std::vector<std::string>{"CX10001|13"}));
}

TEST_F(EstimateLines, EnterInTheQuantityBoxWritesAndGoesToTheNextLine) {
  Insert(1, 1, "CX10001", "0");
  Insert(2, 2, "CX20002", "0");
  ASSERT_TRUE(RefreshMainGrid(*b_).ok());  // the count shows 2
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  ASSERT_TRUE(driver_->Type(Box("txtcount"), "5").ok());
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  EXPECT_EQ(Rows("SELECT SURYO FROM WBXMR01 ORDER BY CID"), (std::vector<std::string>{"5", ""}));
  EXPECT_EQ(Box("txtBuCode").Text(), "CX20002");
  EXPECT_EQ(b_->g.gintCurRow, 2);
  EXPECT_FALSE(main_->Shinki());
  EXPECT_EQ(Focused(), "txtBuCode");
  // From the last line the same Enter ends after it, in new-line mode.
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  ASSERT_TRUE(driver_->Type(Box("txtcount"), "1").ok());
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  EXPECT_EQ(Rows("SELECT SURYO FROM WBXMR01 ORDER BY CID"), (std::vector<std::string>{"5", "1"}));
  EXPECT_TRUE(main_->Shinki());
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EstimateLines, ShortCodeInEditModeRestoresTheLine) {
  Insert(1, 1, "CX10001", "0");
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET SURYO = 6").ok());
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  Box("txtBuCode").SetText("CX1");
  Box("txtcount").SetText("");
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdInsert")).ok());
  EXPECT_EQ(Box("txtBuCode").Text(), "CX10001");
  EXPECT_EQ(Box("txtcount").Text(), "6");
  EXPECT_TRUE(BoxTexts().empty());
  // A code of the catalogue that is not there: message 13, the line keeps its code.
  Box("txtBuCode").SetText("CX99999");
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdInsert")).ok());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNotFound}));
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01"), (std::vector<std::string>{"CX10001|6"}));
  EXPECT_TRUE(main_->Shinki());
}

TEST_F(EstimateLines, PendingLinesReturnToTheTypedState) {
  Insert(1, 1, "A", "1");
  Insert(2, 2, "B", "2");
  Insert(3, 3, "C", "3");
  std::int16_t state = 0;
  ResetPendingLines(*b_, state);
  EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1", "0", "3"}));
  state = 1;
  ResetPendingLines(*b_, state);
  EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_EQ(state, 1);
}

TEST_F(EstimateLines, AWriteTheDiskRefusesShowsABoxAndLeavesTheEstimateAsItWas) {
  // Each change of the estimate is kept whole or not at all; the disk fills at its second write
  // where it has more than one, so that a half-made change would show.
  struct Case {
    const char* what;
    const char* table;
    const char* event;
    const char* when;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"typing a new part code", "WBXMR01", "INSERT", "1",
       [&] { Enter("cx20002", "3"); }},
      {"a quantity (amount and count in two writes)", "WBXMR01", "UPDATE",
       "OLD.SUBCALC IS NOT NEW.SUBCALC",
       [&] {
         ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
         ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
         ASSERT_TRUE(driver_->Type(Box("txtcount"), "5").ok());
         ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
       }},
      {"deleting a line (the numbers close up after it)", "WBXMR01", "UPDATE", "1",
       [&] {
         ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
         ASSERT_TRUE(driver_->Click(*main_->Find("CmdDelete")).ok());
       }},
      {"the waiting lines put back", "WBXMR01", "UPDATE", "NEW.CID = 3",
       [&] {
         std::int16_t state = 0;
         ResetPendingLines(*b_, state);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER IF EXISTS full_WBXMR01_UPDATE").ok());
    ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER IF EXISTS full_WBXMR01_INSERT").ok());
    ASSERT_TRUE(b_->g.gdbWork.Execute("PRAGMA max_page_count = 1000000").ok());
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM WBXMR01").ok());
    Insert(1, 1, "CX10001", "2", {}, "1,000");
    Insert(2, 2, "RX20003", "1", {}, "500");
    Insert(3, 3, "AB12340", "2", {}, "");
    ASSERT_TRUE(RefreshMainGrid(*b_).ok());
    BoxTexts();
    const std::vector<std::string> before =
        Rows("SELECT CID, DSPCID, PARTSNO, SURYO, SUBCALC, HONFLG FROM WBXMR01 ORDER BY CID");
    testsupport::FillTheDiskOnWrites(b_->g.gdbWork, c.table, c.event, c.when);
    c.change();
    EXPECT_EQ(Rows("SELECT CID, DSPCID, PARTSNO, SURYO, SUBCALC, HONFLG FROM WBXMR01 ORDER BY CID"),
              before);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{testsupport::kFullDiskBox}));
  }
}

// The lines on the run's own copy, opened as the start-up opens it, on a disk that can be made
// to refuse every write from a chosen moment on.
using EstimateLinesOnTheRunsCopy = testsupport::OnTheRunsCopy<EstimateLines>;

TEST_F(EstimateLinesOnTheRunsCopy, EveryCodeRefusedByTheDiskIsToldAndTheGridShowsTheLines) {
  // Two lines stored; each search has also written its codes into the list of offered codes.
  Enter("cx10001", "3");
  Enter("cx20002", "1");
  ASSERT_TRUE(BoxTexts().empty());
  testsupport::FailingDisk::FailWritesFrom(0);
  // A single match, a beginning that several codes share, and a single match again: every one
  // is refused with its box, none vanishes without a word.
  Enter("rx20003", "2");
  Enter("ab1234");
  Enter("cx10001", "1");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>(3, testsupport::kFullDiskBox)));
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"CX10001|3", "CX20002|1"}));
  // The grid shows what is stored.
  EXPECT_EQ(Grid().VisibleRows(), 2);
  EXPECT_EQ(Caption("lblColCount"), "2");
  EXPECT_EQ(Rows("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
  // Once the disk takes writes again, so does the estimate.
  testsupport::FailingDisk::Heal();
  Enter("rx20003", "2");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"CX10001|3", "CX20002|1", "RX20003|2"}));
  EXPECT_EQ(Grid().VisibleRows(), 3);
}

TEST(LineAmount, QuantityTimesPrice) {
  struct Case {
    const char* quantity;
    const char* price;
    std::int64_t amount;
    const char* suryo;
  };
  const Case cases[] = {
      {"3", "    1,280", 3840, "3"},
      {"0", "500", 0, ""},
      {"", "500", 0, ""},
      {"2.5", "100", 300, "3"},
      {"2", "", 0, "2"},
      {"2", "12abc", 24, "2"},
      {"9999", "9,999,999", 99'989'990'001, "9999"},
  };
  for (const Case& c : cases) {
    std::string suryo;
    EXPECT_EQ(LineAmount(c.quantity, c.price, suryo), c.amount) << c.quantity << " " << c.price;
    EXPECT_EQ(suryo, c.suryo) << c.quantity;
  }
}

TEST_F(EstimateLines, QuantitiesByKeysAndUpDownFollowTheTotal) {
  Insert(1, 1, "CX10001", "1", {}, "    1,280");
  Insert(2, 2, "CX20002", "0", {}, "      500");
  Reload();
  ShowEstimateTotal(*b_);
  EXPECT_EQ(Caption("lblTekiTotal"), "");
  auto* updown = main_->FindAs<forms::UpDown>("UpDown1");
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  EXPECT_FALSE(main_->Shinki());
  EXPECT_EQ(Box("txtBuCode").Text(), "CX10001");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->UpDownClick(*updown, true).ok());
  EXPECT_EQ(Box("txtcount").Text(), "3");
  EXPECT_EQ(Rows("SELECT SURYO, SUBCALC FROM WBXMR01 WHERE CID = 1"),
            (std::vector<std::string>{"3|3840"}));
  EXPECT_EQ(Caption("lblTekiTotal"), "3,840");
  ASSERT_TRUE(driver_->UpDownClick(*updown, false).ok());
  EXPECT_EQ(Caption("lblTekiTotal"), "2,560");
  EXPECT_EQ(Focused(), "txtcount");

  // Down moves to line 2 and commits line 1; a state-'0' line never counts.
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyDown).ok());
  EXPECT_EQ(Box("txtBuCode").Text(), "CX20002");
  Box("txtcount").SetText("7");
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyUp).ok());
  EXPECT_EQ(Rows("SELECT SURYO, SUBCALC FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"2|2560", "7|3500"}));
  EXPECT_EQ(Caption("lblTekiTotal"), "2,560");
  EXPECT_EQ(Box("txtBuCode").Text(), "CX10001");

  // Down to 0 empties the box and the quantity.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(driver_->UpDownClick(*updown, false).ok());
  EXPECT_EQ(Box("txtcount").Text(), "");
  EXPECT_EQ(Rows("SELECT SURYO, SUBCALC FROM WBXMR01 WHERE CID = 1"),
            (std::vector<std::string>{"|0"}));
  EXPECT_EQ(Caption("lblTekiTotal"), "");
}

TEST_F(EstimateLines, TotalAddsTheTranslatedLinesAloneWhateverTheirState) {
  // The amounts of lines in every state, changed after the first total: typed ('0') and
  // unmarked lines never count, every other state does.
  const std::vector<std::pair<workdb::Value, double>> lines = {
      {"0", 1}, {"1", 20}, {"2", 300}, {"3", 4000}, {workdb::Value(), 50000}, {"1", 600000}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int cid = static_cast<int>(i) + 1;
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, DSPCID, HONFLG, SUBCALC) VALUES (?, ?, ?, ?)",
                             {cid, cid, lines[i].first, lines[i].second})
                    .ok());
  }
  ShowEstimateTotal(*b_);
  EXPECT_EQ(Caption("lblTekiTotal"), "604,320");
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET HONFLG = '0' WHERE CID = 6").ok());
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 1").ok());
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET SUBCALC = NULL WHERE CID = 3").ok());
  ShowEstimateTotal(*b_);
  EXPECT_EQ(Caption("lblTekiTotal"), "4,021");
  ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM WBXMR01 WHERE CID <> 5").ok());
  ShowEstimateTotal(*b_);
  EXPECT_EQ(Caption("lblTekiTotal"), "");
}

TEST_F(EstimateLines, TotalAtTheLimitShowsMessageEight) {
  Insert(1, 1, "CX10001", "1", {}, "9,999,999");
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  ASSERT_TRUE(driver_->Type(Box("txtcount"), "1").ok());
  ASSERT_TRUE(driver_->UpDownClick(*main_->FindAs<forms::UpDown>("UpDown1"), false).ok());
  host_->boxes.clear();
  ASSERT_TRUE(driver_->UpDownClick(*main_->FindAs<forms::UpDown>("UpDown1"), true).ok());
  EXPECT_EQ(Caption("lblTekiTotal"), "9,999,999");
  EXPECT_TRUE(BoxTexts().empty());
  Box("txtcount").SetText("9999");
  ASSERT_TRUE(driver_->UpDownClick(*main_->FindAs<forms::UpDown>("UpDown1"), false).ok());
  EXPECT_EQ(Rows("SELECT SUBCALC FROM WBXMR01"), (std::vector<std::string>{"99979990002"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTotalLimit}));
  EXPECT_EQ(Caption("lblTekiTotal"), "9,999,999");
}

TEST_F(EstimateLines, EditModeRewritesThePickedLineOnly) {
  Enter("CX10001", "1");
  Enter("CX20002", "2");
  Enter("RX20003", "3");
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  EXPECT_FALSE(main_->Shinki());
  EXPECT_EQ(b_->g.gintCurRow, 1);
  Box("txtBuCode").SetText("");
  ASSERT_TRUE(driver_->Type(Box("txtBuCode"), "AB12350").ok());
  ASSERT_TRUE(driver_->Press(Box("txtBuCode"), forms::kKeyReturn).ok());
  EXPECT_TRUE(main_->Shinki());
  EXPECT_EQ(Box("txtBuCode").Text(), "");
  // The next code is a new line; lines 2 and 3 are untouched.
  Enter("CX10001", "5");
  EXPECT_EQ(Rows("SELECT CID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|AB12350|1", "2|CX20002|2", "3|RX20003|3", "4|CX10001|5"}));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EstimateLines, TranslatedLineRefusesANewCodeWithMessageSixteen) {
  Insert(1, 1, "CX10001", "1", {}, "100");
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 2).ok());
  Box("txtBuCode").SetText("CX20002");
  Box("txtcount").SetText("2");
  ASSERT_TRUE(driver_->Click(*main_->Find("CmdInsert")).ok());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNoOverwrite}));
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO, SUBCALC FROM WBXMR01"),
            (std::vector<std::string>{"CX10001|2|200"}));
  EXPECT_TRUE(main_->Shinki());

  // Enter in the quantity box of an untranslated line writes the quantity, and says so.
  Insert(2, 2, "CX20002", "0");
  Reload();
  ASSERT_TRUE(driver_->ClickCell(Grid(), 1, 2).ok());
  Box("txtBuCode").SetText("RX20003");
  ASSERT_TRUE(driver_->Focus(Box("txtcount")).ok());
  Box("txtcount").SetText("4");
  ASSERT_TRUE(driver_->Press(Box("txtcount"), forms::kKeyReturn).ok());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNoOverwrite}));
  EXPECT_EQ(Rows("SELECT PARTSNO, SURYO FROM WBXMR01 WHERE CID = 2"),
            (std::vector<std::string>{"CX20002|4"}));
}

TEST_F(EstimateLines, FlagCellsOpenTheirWindows) {
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, PTSNAME, SOUBETU, "
                           "TEKIYOU, ALTBNO, JYOUKEN, ALTBNOFLG, SHIFLG, TOKKIFLG, HANFLG, HONFLG) "
                           "VALUES (1, 1, 'CX10001', '11111-22222-33', 'フィルタ', 'S1', '  500', "
                           "'(12345-67890-12)', '2', '1', '1', '1', '1', '1'), "
                           "(2, 2, 'CX20002', '44444-55555-66', 'ホース', 'S2', '  700', "
                           "'(12345-67890)', '1', '1', '1', '', '1', '1')")
                  .ok());
  // The notes of line 1 are built (a bulb line) before their window opens.
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET SHOCODE = '030' WHERE CID = 1").ok());
  recmgr::RecordBuffer<recmgr::Blv01Record> bulb;
  bulb.Set(recmgr::Blv01Record::kPARTSNO, "CX10001");
  bulb.Set(recmgr::Blv01Record::kBXMRBNO, "123456789012");
  WriteRecords("Q/BXMR/BLV_01.BTR", "BLV_01.BTR", {std::string(bulb.view())});
  Reload();
  struct Case {
    int record;
    int col;
    const char* window;  // "" none
    const char* key;
  };
  const Case cases[] = {
      {0, 14, "fWBxmr08", "123456789012"},   {1, 14, "fWBxmr08", "444445555566"},
      {0, 15, "fWBxmr07", "123456789012"},   {1, 15, "", ""},
      {0, 16, "fWBxmr12", "12345-67890-12"}, {1, 16, "fWBxmr12", "44444-55555-66"},
  };
  for (const Case& c : cases) {
    std::string shown;
    b_->g.gstrCurBxmrBno.clear();
    if (*c.window) {
      driver_->OnModal(c.window, [&](forms::Form& f) {
        shown = f.Name();
        app_->Unload(f).IgnoreError();
      });
    }
    ASSERT_TRUE(driver_->ClickCell(Grid(), c.record, c.col).ok());
    EXPECT_EQ(shown, c.window) << c.record << "," << c.col;
    EXPECT_EQ(b_->g.gstrCurBxmrBno, c.key) << c.record << "," << c.col;
    EXPECT_EQ(Grid().Col(), 1);
  }
  EXPECT_EQ(b_->g.gintCurCid, 1);
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gstrCurSoubetu, "S2");

  // The alternative parts beside the main window, kept on top.
  ASSERT_TRUE(driver_->ClickCell(Grid(), 0, 13).ok());
  forms::Form* alt = app_->Forms().Find("fWBxmr14");
  ASSERT_NE(alt, nullptr);
  EXPECT_TRUE(alt->Visible());
  EXPECT_TRUE(alt->Topmost());
  EXPECT_EQ(b_->g.gstrCurBxmrBno, "123456789012");
  EXPECT_EQ(b_->g.gstrCurPtsName, "フィルタ");
  app_->Unload(*alt).IgnoreError();
  b_->g.gblnAltNoApply = true;
  ASSERT_TRUE(driver_->ClickCell(Grid(), 1, 13).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
  EXPECT_EQ(b_->g.gstrCurBxmrBno, "1234567890");
}

// Codes and quantities typed faster than the window handles them (a barcode scanner, a fast
// clerk's burst: every key waiting before the first is taken) make the lines that the same keys
// typed one at a time make. Each key is taken once the handlers of the keys before it have ended,
// though they yield while the window system holds the rest.
TEST_F(EstimateLines, KeysTypedAheadMakeTheLinesOfASlowTypist) {
  const std::string bursts[] = {"cx10001\r2\rrx20003\r3\r", "cx20002\r4\r"};
  auto lines = [&](bool ahead) {
    EXPECT_TRUE(b_->g.gdbWork.Execute("DELETE FROM WBXMR01").ok());
    EXPECT_TRUE(RefreshMainGrid(*b_).ok());
    EXPECT_TRUE(driver_->Focus(Box("txtBuCode")).ok());
    for (const std::string& keys : bursts) {
      if (ahead) {
        driver_->TypeAhead(keys);
        app_->GetBackend().RunMainLoop();
        continue;
      }
      for (char k : keys) {
        EXPECT_TRUE((k == '\r' ? driver_->Press(forms::kKeyReturn)
                               : app_->Input().TypeText(std::string(1, k)))
                        .ok());
      }
    }
    return Rows("SELECT CID, DSPCID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID");
  };
  const std::vector<std::string> slowly = lines(false);
  EXPECT_EQ(slowly, (std::vector<std::string>{"1|1|CX10001|2", "2|2|RX20003|3", "3|3|CX20002|4"}));
  EXPECT_EQ(lines(true), slowly);
  EXPECT_TRUE(Box("txtBuCode").HasFocus());
  EXPECT_TRUE(BoxTexts().empty());
}

// After a line's window has closed the clerk's keys go into the part-code box, not into the
// grid's display number. The alternative parts, open on top, are the active window meanwhile:
// the keys go there, and the part-code box keeps the focus for the clerk's return.
TEST_F(EstimateLines, KeysAfterALinesWindowGoIntoThePartCodeBox) {
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, BXMRBNO, "
                           "ALTBNOFLG, SHIFLG, TOKKIFLG, HANFLG, HONFLG) VALUES (1, 1, '030', "
                           "'CX10001', '11111-22222-33', '1', '1', '1', '1', '1')")
                  .ok());
  // A bulb line: its notes are built from the bulb file.
  recmgr::RecordBuffer<recmgr::Blv01Record> bulb;
  bulb.Set(recmgr::Blv01Record::kPARTSNO, "CX10001");
  bulb.Set(recmgr::Blv01Record::kBXMRBNO, "111112222233");
  WriteRecords("Q/BXMR/BLV_01.BTR", "BLV_01.BTR", {std::string(bulb.view())});
  Reload();
  struct Case {
    int col;
    const char* window;
    bool modal;
  };
  const Case cases[] = {{14, "fWBxmr08", true},
                        {15, "fWBxmr07", true},
                        {16, "fWBxmr12", true},
                        {13, "fWBxmr14", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    bool shown = false;
    if (c.modal) {
      driver_->OnModal(c.window, [&](forms::Form& f) {
        shown = true;
        app_->Unload(f).IgnoreError();
      });
    }
    ASSERT_TRUE(driver_->ClickCell(Grid(), 0, c.col).ok());
    forms::Form* window = app_->Forms().Find(c.window);
    EXPECT_EQ(c.modal ? shown : window != nullptr && window->Visible(), true);
    Box("txtBuCode").SetText("");
    if (window != nullptr) {
      EXPECT_EQ(app_->ActiveForm(), window);
      EXPECT_EQ(main_->ActiveControl(), &Box("txtBuCode"));
      ASSERT_TRUE(app_->Input().TypeText("7").ok());
      EXPECT_EQ(Box("txtBuCode").Text(), "");
      app_->Unload(*window).IgnoreError();
    }
    EXPECT_EQ(app_->ActiveForm(), main_);
    EXPECT_EQ(Focused(), "txtBuCode");
    ASSERT_TRUE(app_->Input().TypeText("7").ok());
    EXPECT_EQ(Box("txtBuCode").Text(), "7");
    EXPECT_EQ(Rows("SELECT DSPCID FROM WBXMR01"), std::vector<std::string>{"1"});
  }
  EXPECT_TRUE(BoxTexts().empty());
}

#ifdef BXMR_LINES_QT
// The same window as the renderer draws it, for looking at: codes of the demo catalogue typed as
// the clerk types them, one translated line with a price, the total.
class EstimateLinesOnScreen : public EstimateLines {
 protected:
  std::unique_ptr<forms::Backend> MakeBackend() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<forms_qt::QtBackend>();
  }
};

TEST_F(EstimateLinesOnScreen, TypedLinesCountAndTotalAreDrawn) {
  forms::UserInput& in = app_->Input();
  auto enter = [&](const char* code, const char* quantity) {
    ASSERT_TRUE(in.Focus(Box("txtBuCode")).ok());
    ASSERT_TRUE(in.TypeText(code).ok());
    ASSERT_TRUE(in.Focus(Box("txtcount")).ok());
    ASSERT_TRUE(in.TypeText(quantity).ok());
    ASSERT_TRUE(in.PressKey(forms::kKeyReturn).ok());
  };
  enter("cx10001", "2");
  enter("AB12350", "1");
  enter("RX20003", "4");
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("UPDATE WBXMR01 SET HONFLG = '1', BXMRBNO = '10450-23000-01', "
                           "TEKIYOU = '    1,280', SUBCALC = 2560 WHERE CID = 1")
                  .ok());
  ASSERT_TRUE(RefreshMainGrid(*b_).ok());
  ShowEstimateTotal(*b_);
  app_->DoEvents();
  EXPECT_EQ(Caption("lblColCount"), "3");
  EXPECT_EQ(Caption("lblTekiTotal"), "2,560");
  const char* out = std::getenv("BXMR_LINES_SCREENSHOT");
  const std::string path = out != nullptr ? out : tmp_.At("lines.png");
  ASSERT_TRUE(app_->GetBackend().Screenshot(*main_, path).ok());
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// A line typed as the clerk types it, the keys as the window system reports them: the code and
// Enter, then the quantity and Enter, or the code, the quantity box and the quantity, then Enter.
// Each Enter changes the grid (the line added, its quantity) and draws it once, and no more of
// it than the typed line: the grid keeps the end of the estimate in view, where the next line
// goes, and the lines above it stay as they are drawn. The turn of the loop after it draws
// nothing more, and the grid then shows what a drawing of it from nothing shows, the typed line
// at its foot.
TEST_F(EstimateLinesOnScreen, EachEnterOfATypedLineDrawsTheTypedLineOnce) {
  forms::UserInput& in = app_->Input();
  auto* grid = static_cast<QTableView*>(app_->GetBackend().NativeHandle(*main_->TDBGrid1));
  ASSERT_NE(grid, nullptr);
  // An estimate longer than the grid shows: the new line scrolls it. Its names are wider than
  // those typed, so that no typed line widens the name column (which moves every column after
  // it, and draws the grid whole).
  for (int cid = 1; cid <= 40; ++cid) {
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, "
                             "HONFLG) VALUES (?, ?, '090', 'CX10001', 1, ?, '0')",
                             {cid, cid, "オイルフィルタエレメント交換用"})
                    .ok());
  }
  ASSERT_TRUE(RefreshMainGrid(*b_).ok());
  forms_qt_test::PaintLog cells(grid->viewport());
  const int row_height = grid->rowHeight(0);
  struct Line {
    const char* code;
    bool enter_after_code;
  };
  int lines = 40;
  for (Line line : {Line{"CX10001", true}, Line{"AB12350", false}, Line{"RX20003", true},
                    Line{"AB12340", false}}) {
    SCOPED_TRACE(line.code);
    app_->DoEvents();
    auto drawn_once = [&](const char* enter) {
      ASSERT_EQ(cells.drawn.size(), 1u) << enter;
      EXPECT_LE(cells.drawn[0].height(), 2 * row_height) << enter;
      cells.drawn.clear();
    };
    cells.drawn.clear();
    ASSERT_TRUE(in.Focus(Box("txtBuCode")).ok());
    ASSERT_TRUE(in.TypeText(line.code).ok());
    if (line.enter_after_code) {
      ASSERT_TRUE(in.PressKey(forms::kKeyReturn).ok());
      drawn_once("the code's Enter");
    }
    ASSERT_TRUE(in.Focus(Box("txtcount")).ok());
    ASSERT_TRUE(in.TypeText("2").ok());
    ASSERT_TRUE(in.PressKey(forms::kKeyReturn).ok());
    app_->DoEvents();
    drawn_once("the quantity's Enter");
    ++lines;
    const QModelIndex typed = grid->model()->index(lines - 1, 1);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(typed)))
        << "the typed line is not in view";
    EXPECT_EQ(forms_qt_test::OnScreen(grid), forms_qt_test::DrawnAfresh(grid));
  }
  EXPECT_EQ(Caption("lblColCount"), "44");
}

#endif

}  // namespace
}  // namespace mainscreen
