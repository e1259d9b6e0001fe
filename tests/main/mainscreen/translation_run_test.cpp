// The translation run over every goods kind, with the main window and the part-number selection
// window.
#include "main/mainscreen/translation_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main/common/bas_btrieve.h"
#include "main/common/goods_number.h"
#include "main/common/row_sources.h"
#include "main/goods/goods_records.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/ordering/vorn2uoe.h"
#include "main/selection/fwbxmr03.h"
#include "main/startup/work_db.h"
#include "platform/bxmr32/fake_export_library.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/goods/goods_fixture.h"
#include "tests/support/recording_server.h"

namespace mainscreen {
namespace {

using goods::kNoGoods;
using goods::Rec;
using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using recmgr::SyotbRecord;

// A dialog of another subsystem that adds a line and translates it, as the part-code selection
// does: it knows the main window only as common::MainWindow.
class AddingDialog : public forms::Form {
 public:
  AddingDialog(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr40"), b_(b) {
    Add<forms::CommandButton>("Command1")->Click = [this] { Take(); };
  }

 private:
  void Take() {
    common::MainWindow& main = *b_.screens.main_window();
    const int cid = main.LineCount().empty() ? 1 : std::stoi(main.LineCount()) + 1;
    b_.g.gdbWork
        .Execute(
            "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG) "
            "VALUES (?, ?, '030', '3001001', 1, '0')",
            {cid, cid})
        .IgnoreError();
    main.SetLineCount(std::to_string(cid));
    main.RefreshLines();
    App().Unload(*this).IgnoreError();
    main.mnuT_Honyaku_Click();
  }
  common::Bxmr& b_;
};

class TranslationRunTest : public goods::GoodsTest {
 protected:
  void SetUp() override {
    GoodsTest::SetUp();
    b_->g.bxmr32 = std::make_unique<bxmr32::FakeExportLibrary>();
    Catalogue<Blv01Record>({Rec<Blv01Record>({{Blv01Record::kSHOCODE, "030"},
                                              {Blv01Record::kPARTSNO, "3001001"},
                                              {Blv01Record::kBXMRBNO, "9001110010"}})});
    Catalogue<Bat01Record>({Rec<Bat01Record>({{Bat01Record::kSHOCODE, "090"},
                                              {Bat01Record::kPARTSNO, "9001001"},
                                              {Bat01Record::kBXMRBNO, "9101110010"}}),
                            Rec<Bat01Record>({{Bat01Record::kSHOCODE, "090"},
                                              {Bat01Record::kPARTSNO, "9001001"},
                                              {Bat01Record::kBXMRBNO, "9101110020"}})});
    Catalogue<Chm01Record>({Rec<Chm01Record>({{Chm01Record::kSHOCODE, "070"},
                                              {Chm01Record::kPARTSNO, "7001001"},
                                              {Chm01Record::kBXMRBNO, "9701110010"}})});
    std::vector<std::string> many(101, Rec<SyotbRecord>({{SyotbRecord::kSHOCODE, "010"},
                                                         {SyotbRecord::kPARTSNO, "1001001"},
                                                         {SyotbRecord::kBXMRBNO, "1001110010"}}));
    Catalogue<SyotbRecord>(many);
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrWorkDbName = "\\BEX_1.MDB";
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    app_.SetRowSourceProvider(rows_.get());
    b_->app = &app_;
    // The part-number selection itself, its openings counted.
    b_->screens.Register("fWBxmr03", [this](common::Bxmr& b) -> core::Result<forms::Form*> {
      ++selections_;
      if (on_selection_) on_selection_();
      auto f = app_.Load<selection::fWBxmr03>("fWBxmr03", b);
      if (!f.ok()) return f.status();
      return static_cast<forms::Form*>(f.value());
    });
    using K = recmgr::KycrnRecord;
    Catalogue<K>({Rec<K>({{K::kMKRCODE, "KR"}})});
  }
  void TearDown() override {
    if (window_ != nullptr) window_->Data1->SetRowSource(nullptr);
    GoodsTest::TearDown();
  }
  // The main window, shown, before any line is added (its Load empties the lines).
  fWBxmr01& Window() {
    RegisterScreens(b_->screens);
    window_ = dynamic_cast<fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
    EXPECT_TRUE(window_->Show(forms::kModeless).ok());
    return *window_;
  }
  std::string State(int cid) { return Line(cid).at("HONFLG"); }
  // The control of the main window that has (or keeps) the focus.
  std::string Focused() {
    forms::Control* c = window_->ActiveControl();
    return c != nullptr ? c->Name() : "";
  }

  forms::Application app_;
  std::unique_ptr<common::MappedRowSourceProvider> rows_;
  fWBxmr01* window_ = nullptr;
  int selections_ = 0;
  std::function<void()> on_selection_;  // called as the selection opens
};

TEST_F(TranslationRunTest, EveryNewLineGoesToTheResolverOfItsKindOnce) {
  fWBxmr01& w = Window();
  w.SetEnabled(false);
  w.StatusBar1->SetSimpleText("翻訳中");
  AddLine(1, "030", "3001001", 1);  // bulb, one goods number
  AddLine(2, "07X", "7001001", 1);  // chemical whatever follows the kind
  AddLine(3, "090", "9001001", 1);  // battery, two goods numbers
  AddLine(4, "0", "3001001", 1);    // one character: other goods, nothing fits the part code
  AddLine(5, "030", "3001001", 1, "2");
  AddLine(6, "030", "3009999", 1, "1");
  b_->g.gstrShakata = "ZZZ";
  EXPECT_EQ(ResolveNewGoodsLines(*b_), 0);
  EXPECT_EQ(Line(1).at("BXMRBNO"), "90011-10010");
  EXPECT_EQ(Line(2).at("BXMRBNO"), "97011-10010");
  EXPECT_EQ(State(3), "2");
  EXPECT_EQ(Line(4).at("BXMRBNO"), kNoGoods);
  EXPECT_EQ(Line(5).at("BXMRBNO"), "<null>");
  EXPECT_EQ(Line(6).at("BXMRBNO"), "<null>");
  // The window's data re-read, the window open again, the status bar's text gone; nothing else.
  EXPECT_EQ(w.Data1->Recordset().RecordCount(), 6);
  EXPECT_TRUE(w.Enabled());
  EXPECT_EQ(w.StatusBar1->SimpleText(), "");
  EXPECT_EQ(selections_, 0);
  EXPECT_EQ(b_->g.gintSyotbCached, 0);
}

// The lines are walked in line order, whatever order the table stores them in: the notes
// numbers follow the lines.
TEST_F(TranslationRunTest, TheWalkTakesTheLinesInLineOrder) {
  for (int cid : {3, 1, 2}) AddLine(cid, "030", "3001001", 1);
  EXPECT_EQ(ResolveNewGoodsLines(*b_), 0);
  for (int cid : {1, 2, 3}) EXPECT_EQ(Line(cid).at("TOKKIID"), std::to_string(cid)) << cid;
}

// Other goods are searched by car name only when the vehicle was chosen by maker and car name.
TEST_F(TranslationRunTest, CarNameSearchFollowsTheKeyMode) {
  b_->g.gstrShakata = "ZZZ";
  AddLine(1, "010", "1001001", 1);
  b_->g.gintCarKeyMode = 1;
  EXPECT_EQ(ResolveNewGoodsLines(*b_), 0);
  EXPECT_EQ(Line(1).at("BXMRBNO"), kNoGoods);  // nothing filed under ZZZ
  AddLine(2, "010", "1001001", 1);
  b_->g.gintCarKeyMode = 2;
  EXPECT_EQ(ResolveNewGoodsLines(*b_), 0);
  EXPECT_EQ(Line(2).at("BXMRBNO"), "10011-10010");  // filed under the (blank) car name
}

TEST_F(TranslationRunTest, CommandsAfterTheWalk) {
  fWBxmr01& w = Window();
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> lines;  // SHOCODE, PARTSNO of new lines
    bool menu;
    bool year_visible;
    bool selection;         // the part-number selection opened
    bool message28;         // and the lines in '3' back to '0'
    const char* focus;      // "" when the run leaves the focus alone
    const char* row_count;  // lblColCount afterwards ("-" when the list was not refreshed)
  };
  const Case cases[] = {
      {"nothing new", {}, false, true, false, false, "", "-"},
      {"finished", {{"030", "3001001"}}, false, true, false, false, "txtBuCode", "2"},
      {"waiting for a choice",
       {{"090", "9001001"}, {"010", "1001001"}},
       false,
       true,
       true,
       false,
       "",
       "-"},
      {"too many, year box shown", {{"010", "1001001"}}, false, true, false, true, "txtYear", "2"},
      {"menu, too many, chassis box",
       {{"010", "1001001"}},
       true,
       false,
       false,
       true,
       "txtCarBango",
       "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b_->screens.Unload("fWBxmr03");
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    Exec("DELETE FROM HED_TBL");
    host_->boxes.clear();
    selections_ = 0;
    int cid = 1;
    for (const auto& [shocode, partsno] : c.lines) AddLine(cid++, shocode, partsno, 1);
    AddLine(50, "030", "3001001", 1, "2");  // an old waiting line: not offered without new lines
    if (c.name != "nothing new") Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 50");
    // The entry boxes as the vehicle left them; the focus elsewhere.
    w.txtYear->SetVisible(c.year_visible);
    w.txtCarBango->SetVisible(!c.year_visible);
    for (forms::TextBox* box : {w.txtBuCode, w.txtYear, w.txtCarBango, w.txtComment}) {
      box->SetEnabled(true);
    }
    w.txtComment->SetText("メモ");
    ASSERT_TRUE(w.txtComment->SetFocus().ok());
    w.lblColCount->SetCaption("-");
    w.lblTekiTotal->SetCaption("-");
    if (c.menu) {
      mnuT_Honyaku_Click(*b_);
    } else {
      Translate(*b_);
    }
    EXPECT_EQ(selections_, c.selection ? 1 : 0);
    if (c.selection) {
      EXPECT_TRUE(app_.Forms().Find("fWBxmr03")->Visible());
    }
    if (c.message28) {
      ASSERT_EQ(host_->boxes.size(), 1u);
      EXPECT_EQ(host_->boxes[0].text,
                "１００件以上存在します。年月または車体番号を入力して検索し直して下さい。");
      EXPECT_EQ(State(1), "0");
    } else {
      EXPECT_TRUE(host_->boxes.empty());
    }
    EXPECT_EQ(Focused(), *c.focus ? c.focus : "txtComment");
    EXPECT_EQ(w.lblColCount->Caption(), c.row_count);
    // The total is shown whenever the list is: no line has an amount here.
    EXPECT_EQ(w.lblTekiTotal->Caption(), std::string(c.row_count) == "-" ? "-" : "");
    // Only the menu command saves the header (with the comment box).
    EXPECT_EQ(Rows("SELECT COMMENT FROM HED_TBL").size(), c.menu ? 1u : 0u);
    EXPECT_EQ(host_->pointer, forms::kPointerDefault);
  }
}

// A failing line does not hide the others: the list and total are refreshed and the waiting
// lines are offered in the same run.
TEST_F(TranslationRunTest, FailingResolverStillRefreshesAndOffersTheChoice) {
  fWBxmr01& w = Window();
  w.txtBuCode->SetEnabled(true);
  Exec("ALTER TABLE TOKKI_TBL RENAME COLUMN KYUNAME TO KYUNAME_GONE");
  AddLine(1, "030", "3001001", 1);
  AddLine(2, "030", "3001001", 1);
  EXPECT_EQ(ResolveNewGoodsLines(*b_), 1);
  EXPECT_EQ(State(1), "0");
  EXPECT_EQ(Boxes().size(), 2u);

  Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 2");
  AddLine(3, "090", "9001001", 1);
  w.lblColCount->SetCaption("-");
  Translate(*b_);
  EXPECT_EQ(State(3), "2");
  EXPECT_EQ(selections_, 1);
  EXPECT_EQ(w.lblColCount->Caption(), "-");

  selections_ = 0;
  b_->screens.Unload("fWBxmr03");
  Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 3");
  Translate(*b_);
  EXPECT_EQ(selections_, 0);
  EXPECT_EQ(w.lblColCount->Caption(), "3");
  EXPECT_EQ(Focused(), "txtBuCode");
}

// A goods file that cannot be opened leaves its lines untranslated and says so: its status once
// per translation run, whatever the number of lines of its kind.
TEST_F(TranslationRunTest, AGoodsFileThatCannotBeOpenedIsReportedOncePerRun) {
  std::filesystem::remove(tmp_.At("Q/BXMR/BLV_01.BTR"));
  std::filesystem::remove(tmp_.At("Q/BXMR/SYOTB.BTR"));
  b_->g.gstrShakata = "ZZZ";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    AddLine(1, "030", "3001001", 1);  // bulbs: BLV_01.BTR missing
    AddLine(2, "031", "3001001", 1);
    AddLine(3, "070", "7001001", 1);  // chemicals: translated
    AddLine(4, "010", "1001001", 1);  // other goods: SYOTB.BTR missing
    AddLine(5, "011", "1001001", 1);
    EXPECT_EQ(ResolveNewGoodsLines(*b_), 1);
    for (int cid : {1, 2, 4, 5}) EXPECT_EQ(State(cid), "0") << cid;
    EXPECT_EQ(State(3), "1");
    ASSERT_EQ(host_->boxes.size(), 2u);
    for (const common::Box& box : host_->boxes) {
      EXPECT_EQ(box.text.rfind("BtrieveError\r", 0), 0u) << box.text;
      EXPECT_EQ(box.style, forms::kMbCritical);
    }
  }
}

// A goods file that cannot be read (damaged, taken away, its reads failing after the open) stops
// its kind's lines, and the box names the file by its Windows path, once; the other kinds
// translate. So do the files of a translated line's columns: the commercial numbers of every
// kind, the genuine numbers of bulbs.
TEST_F(TranslationRunTest, AnUnreadableGoodsFileIsNamedInItsBoxAndItsLinesStay) {
  using recmgr::Blv02Record;
  using recmgr::SihanRecord;
  Catalogue<SihanRecord>({Rec<SihanRecord>({{SihanRecord::kBXMRBNO, "9001110010"}})});
  Catalogue<Blv02Record>({Rec<Blv02Record>({{Blv02Record::kMKRCODE, "TW"},
                                            {Blv02Record::kBXMRBNO, "9001110010"},
                                            {Blv02Record::kJUNBNO, "85212-10010"}})});
  struct Kind {
    const char* file;
    const char* shocode;
    const char* partsno;
    const char* other_shocode;  // a line of another kind
    const char* other_partsno;
    const char* other_state;  // "0" when it reads the file as well
  };
  const Kind kinds[] = {{"BLV_01.BTR", "030", "3001001", "070", "7001001", "1"},
                        {"BAT_01.BTR", "090", "9001001", "070", "7001001", "1"},
                        {"CHM_01.BTR", "070", "7001001", "030", "3001001", "1"},
                        {"SYOTB.BTR", "010", "1001001", "070", "7001001", "1"},
                        {"SIHAN.BTR", "030", "3001001", "070", "7001001", "0"},
                        {"BLV_02.BTR", "030", "3001001", "070", "7001001", "1"}};
  b_->g.gstrShakata = "ZZZ";
  b_->g.gstrMkrCode = "TW";
  for (const Kind& k : kinds) {
    const std::string rel = std::string("Q/BXMR/") + k.file;
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(k.file) + " " + state.what);
      Exec("DELETE FROM WBXMR01");
      host_->boxes.clear();
      b_->g.goods_files_reported.clear();
      NewRecordManager();
      AddLine(1, k.shocode, k.partsno, 1);
      AddLine(2, k.shocode, k.partsno, 1);
      AddLine(3, k.other_shocode, k.other_partsno, 1);
      {
        const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
        ResolveNewGoodsLines(*b_);
      }
      EXPECT_EQ(State(1), "0");
      EXPECT_EQ(State(2), "0");
      EXPECT_EQ(State(3), k.other_state);
      ASSERT_EQ(host_->boxes.size(), 1u);
      EXPECT_EQ(host_->boxes[0].text,
                testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(k.file)));
      EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
      tmp_.Write(rel, whole);
    }
  }
}

// With the catalogue checked once per turn, as the program checks it: a run asks once per file
// whether the file on disk is still the one read, however many lines it translates, and a run
// after a file was replaced reads the new file, also without a turn of the loop between them.
TEST_F(TranslationRunTest, ARunReadsTheCatalogueAsItIsWhenItBeginsAndAsksOncePerFile) {
  common::CheckCatalogOncePerTurn(*b_);
  auto run = [&](int lines) {
    Exec("DELETE FROM WBXMR01");
    for (int cid = 1; cid <= lines; ++cid) AddLine(cid, "030", "3001001", 1);
    const std::uint64_t before = b_->g.btr->FileChecks();
    EXPECT_EQ(ResolveNewGoodsLines(*b_), 0);
    return b_->g.btr->FileChecks() - before;
  };
  run(1);  // every file of a bulb's translation found once
  const std::uint64_t one_line = run(1);
  EXPECT_GT(one_line, 0u);
  EXPECT_EQ(run(5), one_line);
  EXPECT_EQ(Line(5).at("BXMRBNO"), "90011-10010");
  Catalogue<Blv01Record>({Rec<Blv01Record>({{Blv01Record::kSHOCODE, "030"},
                                            {Blv01Record::kPARTSNO, "3001001"},
                                            {Blv01Record::kBXMRBNO, "9001110020"}})});
  run(1);
  EXPECT_EQ(Line(1).at("BXMRBNO"), "90011-10020");
}

// The run on the run's own copy, opened as the start-up opens it, on a disk that can be made to
// refuse every write from a chosen moment on.
using TranslationOnTheRunsCopy = testsupport::OnTheRunsCopy<TranslationRunTest>;

TEST_F(TranslationOnTheRunsCopy, ADiskThatKeepsRefusingIsToldOnceAndTheLinesStayReadable) {
  fWBxmr01& w = Window();
  b_->g.gstrShakata = "ZZZ";
  const char* const kinds[][2] = {
      {"030", "3001001"}, {"070", "7001001"}, {"090", "9001001"}, {"011", "1001001"}};
  for (int cid = 1; cid <= 8; ++cid) {
    AddLine(cid, kinds[cid % 4][0], kinds[cid % 4][1], 1);
  }
  // The toolbar's run meets the refusal in the walk; the F5 meets it at the vehicle header it
  // saves first and stops there.
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string box;
  };
  const Case cases[] = {
      {"toolbar", [this] { Translate(*b_); }, testsupport::kFullDiskBox},
      {"F5", [&w] { w.mnuT_Honyaku_Click(); },
       "車両情報を保存できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes().clear();
    testsupport::FailingDisk::FailWritesFrom(0);
    c.run();
    testsupport::FailingDisk::Heal();
    std::vector<std::string> told;
    for (const common::Box& box : Boxes()) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{c.box});
    // Nothing was translated, nothing was lost, and the grid shows the lines.
    EXPECT_EQ(Rows("SELECT CID FROM WBXMR01 WHERE HONFLG = '0'").size(), 8u);
    EXPECT_EQ(w.Data1->Recordset().RecordCount(), 8);
    EXPECT_EQ(Rows("PRAGMA integrity_check").at(0).at("integrity_check"), "ok");
  }
  // The disk takes writes again: the next run translates.
  Boxes().clear();
  w.mnuT_Honyaku_Click();
  EXPECT_EQ(State(4), "1");
  EXPECT_TRUE(Boxes().empty());
}

// A drive C of 7,000 KB with 3.7 MB free: the start-up, a line and F5 leave the room the order
// needs, and the order goes out. Before, the start-up grew the work database's log to 4.4 MB
// there, kept the 3.7 MB it could write when the drive filled, and every 発注 after the F5
// failed with "[TOBISAKI.DAT]ファイルの出力に失敗しました。…ディスクの空き容量が足りません。".
TEST_F(TranslationOnTheRunsCopy, OnASmallDriveTheStartUpLeavesTheRoomTheOrderNeeds) {
  b_->g.gdbWork.Close();
  b_->g.gstrSendDir = "C:\\SEND";
  b_->g.gstrSendClass = "4";
  host_->processes = {{1, "init"}, {2, "UOE.EXE"}};
  ordering::RegisterScreens(b_->screens);
  testsupport::RecordingServer uoe(root_->RuntimeDir());
  constexpr sqlite3_int64 kFree = 3'700'000;
  testsupport::MakeTheDriveSmall(*host_, kFree);
  ASSERT_TRUE(startup::PrepareWorkDbForRun(*b_));

  fWBxmr01& w = Window();
  b_->g.gstrShakata = "ZZZ";
  AddLine(1, "030", "3001001", 1);
  w.mnuT_Honyaku_Click();
  EXPECT_EQ(State(1), "1");
  ASSERT_TRUE(forms::Driver(app_).ChooseMenu(*w.mnuU_Hachu).ok());
  std::vector<std::string> told;
  for (const common::Box& box : Boxes()) told.push_back(box.text);
  EXPECT_TRUE(told.empty()) << told[0];
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  EXPECT_NE(tmp_.Read("C/SEND/download.vrn").find("9001110010"), std::string::npos);
  EXPECT_TRUE(Rows("SELECT CID FROM WBXMR01").empty());
  // The work took a little of the drive, and left the rest to the other programs.
  EXPECT_GT(testsupport::FailingDisk::Room().value_or(0), kFree - 1'000'000);
}

// The walk has sent the lines to the choice, and the listing's first write is refused: the
// listing stops there and the F5 tells it once. A disk that refuses every write is not told again
// by the close that follows (it puts the waiting lines back); candidate tables that refuse the
// listing would refuse it for every other line. A candidate refused in the middle of a list stops
// it too: the list that lacks it is not left to choose from.
TEST_F(TranslationOnTheRunsCopy, AListingWhoseWriteIsRefusedIsToldOnceAndStops) {
  fWBxmr01& w = Window();
  b_->g.gstrShakata = "ZZZ";
  struct Case {
    const char* name;
    std::function<void()> refuse;  // as the selection opens
    std::string box;
    const char* state;  // of the lines afterwards
  };
  const Case cases[] = {
      {"a full disk", [] { testsupport::FailingDisk::FailWritesFrom(0); },
       testsupport::kFullDiskBox, "2"},
      {"the second candidate of the first line refused",
       [this] {
         testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "BAT_TBL", "INSERT", "NEW.RECID = 2");
       },
       testsupport::kFullDiskBox, "0"},
      {"a candidate table that is gone", [this] { Exec("DROP TABLE CHM_TBL"); },
       "見積明細を保存できませんでした。\r作業データベースのエラーです。\rErrCode= 3000", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM WBXMR01");
    Boxes().clear();
    selections_ = 0;
    for (int cid = 1; cid <= 3; ++cid) AddLine(cid, "090", "9001001", 1);  // two candidates each
    on_selection_ = c.refuse;
    w.mnuT_Honyaku_Click();
    testsupport::FailingDisk::Heal();
    EXPECT_EQ(selections_, 1);
    std::vector<std::string> told;
    for (const common::Box& box : Boxes()) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{c.box});
    EXPECT_EQ(app_.Forms().Find("fWBxmr03"), nullptr);
    for (int cid = 1; cid <= 3; ++cid) EXPECT_EQ(State(cid), c.state) << cid;
  }
}

// Whichever write of an F5 the disk starts refusing at, in the walk or in the listing after it,
// the F5 tells it no more than once. (A refused write of the engine's own housekeeping, once the
// change is kept, is no failure of the F5's.)
TEST_F(TranslationOnTheRunsCopy, AnF5TellsADiskThatStartsRefusingOnce) {
  Window();
  b_->g.gstrShakata = "ZZZ";
  const char* const lines[][2] = {{"090", "9001001"}, {"030", "3001001"}, {"090", "9001001"}};
  for (int from = 0;; ++from) {
    SCOPED_TRACE(from);
    b_->screens.Unload("fWBxmr03");
    Exec("DELETE FROM WBXMR01");
    Boxes().clear();
    for (int cid = 1; cid <= 3; ++cid) AddLine(cid, lines[cid - 1][0], lines[cid - 1][1], 1);
    const int refused_before = testsupport::FailingDisk::Refused();
    testsupport::FailingDisk::FailWritesFrom(from);
    Translate(*b_);
    const bool refused = testsupport::FailingDisk::Refused() > refused_before;
    testsupport::FailingDisk::Heal();
    ASSERT_LE(Boxes().size(), 1u);
    for (const common::Box& box : Boxes()) EXPECT_EQ(box.text, testsupport::kFullDiskBox);
    if (!refused) break;  // the F5 made fewer writes than that
  }
}

TEST_F(TranslationRunTest, ADialogOfAnotherSubsystemAddsAndTranslatesThroughTheMainWindow) {
  fWBxmr01& w = Window();
  w.txtBuCode->SetEnabled(true);
  AddLine(1, "090", "9001001", 1, "1");
  w.lblColCount->SetCaption("1");
  b_->screens.RegisterForm<AddingDialog>("fWBxmr40");
  forms::Driver driver(app_);
  driver.OnModal("fWBxmr40",
                 [&](forms::Form& f) { EXPECT_TRUE(driver.Click(*f.Find("Command1")).ok()); });
  ASSERT_TRUE(b_->screens.Show("fWBxmr40", forms::kModal).ok());
  EXPECT_EQ(State(2), "1");
  EXPECT_EQ(Line(2).at("BXMRBNO"), "90011-10010");
  EXPECT_EQ(w.lblColCount->Caption(), "2");
  EXPECT_EQ(w.Data1->Recordset().RecordCount(), 2);
  EXPECT_EQ(Focused(), "txtBuCode");
}

}  // namespace
}  // namespace mainscreen
