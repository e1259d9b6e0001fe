// The pending-line driver through the screen: the walk over the waiting lines, the lines that
// cannot be listed, the grid of each goods kind, the closes and the hand-back to the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/goods/goods_records.h"
#include "main/mainscreen/translation_run.h"
#include "main/ordering/vorn2uoe.h"
#include "platform/text/sjis.h"
#include "tests/main/selection/selection_fixture.h"
#include "tests/support/recording_server.h"

namespace selection {
namespace {

class PendingLines : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    Catalogue<Blv01Record>({Bulb("TL001", "9098130010"), Bulb("TL001", "9098130020", "06"),
                            Bulb("TL002", "9098140010"), Bulb("TL002", "9098140020")});
  }
};

TEST_F(PendingLines, TwoBulbLinesOneAfterTheOther) {
  AddLine(1, "03A", "TL001", 2, "2");
  AddLine(2, "03A", "TL002", 1, "2");
  fWBxmr03* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->lblBuCode->Caption(), "TL001");
  EXPECT_EQ(f->lblColCount->Caption(), "2");
  EXPECT_TRUE(f->TDBGrid1(kGridBulbs)->Visible());
  EXPECT_TRUE(f->mnuIlst->Enabled());
  EXPECT_TRUE(f->Toolbar1->ButtonAt(5).enabled);

  TypeNumber("2");  // marks candidate 2, the line stays on screen
  EXPECT_EQ(Rows("SELECT SELFLG FROM BLV_TBLS WHERE RECID = 2")[0].at("SELFLG"), "**");
  EXPECT_EQ(f->txtSelectNo->Text(), "");
  PressOk();  // the empty box commits: the second candidate goes into line 1
  EXPECT_EQ(Column(1, "BXMRBNO"), "90981-30020");
  EXPECT_EQ(Column(1, "HONFLG"), "1");
  EXPECT_EQ(Column(1, "SUBCALC"), "2400");
  EXPECT_EQ(Column(1, "TOKKIID"), "1");
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].at("BXMRBNO"), "90981-30020");

  // The second line in the same screen, from emptied tables; nothing marked: none chosen.
  ASSERT_EQ(Screen(), f);
  EXPECT_EQ(f->lblBuCode->Caption(), "TL002");
  EXPECT_EQ(Rows("SELECT * FROM BLV_TBLS WHERE SELFLG = '**'").size(), 0u);
  PressOk();
  EXPECT_EQ(Column(2, "BXMRBNO"), kNoneChosen);
  EXPECT_EQ(Column(2, "HONFLG"), "1");
  // None left: the screen has closed and the main window shows the list and its total.
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(main_->lblColCount->Caption(), "2");
  EXPECT_EQ(main_->lblTekiTotal->Caption(), "2,400");
  EXPECT_TRUE(main_->txtBuCode->HasFocus() || !main_->txtBuCode->Enabled());
}

// A line that cannot be listed does not stop the walk: without a record of its part code it is
// marked as without goods; when its goods file cannot be used it goes back to '0' with the
// file's status box.
TEST_F(PendingLines, LinesThatCannotBeListedAreSetAsideAndTheNextIsTaken) {
  std::filesystem::remove(tmp_.At("Q/BXMR/BAT_01.BTR"));
  AddLine(1, "03A", "TL999", 1, "2");  // no bulb record
  AddLine(2, "09A", "BT001", 1, "2");  // BAT_01.BTR missing
  AddLine(3, "03A", "TL002", 1, "2");
  fWBxmr03* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Column(1, "BXMRBNO"), goods::kNoGoods);
  EXPECT_EQ(Column(1, "HONFLG"), "1");
  EXPECT_EQ(Column(2, "HONFLG"), "0");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("BtrieveError\r", 0), 0u);
  EXPECT_EQ(f->lblBuCode->Caption(), "TL002");
  EXPECT_EQ(b_->g.gintCandidateCid, 3);
}

// Each goods kind in its own grid; the bulb commands only for bulbs; other goods of a maker
// identified by chassis number in the grid captioned 開始 and 終了.
// A goods file that is there but damaged sets its line aside as a missing one does, and the
// box names the file by its Windows path: cut, or with a record after the first that is not
// what its key says (a byte of its car name changed in place), which would otherwise end the
// list without it and the records after it.
TEST_F(PendingLines, ALineWhoseGoodsFileIsDamagedIsSetAsideWithTheFileNamed) {
  using S = SyotbRecord;
  auto other = [](const std::string& bxmrbno) {
    return Rec<S>({{S::kSHANAME, "ミライエ"},
                   {S::kSHAKATA, "ABC"},
                   {S::kSHOCODE, "011"},
                   {S::kPARTSNO, "WB011"},
                   {S::kBXMRBNO, bxmrbno},
                   {S::kHANEXT, "000"},
                   {S::kPRICE, "0001650"}});
  };
  Catalogue<Bat01Record>({Battery("BT001", "2880030010", "40B19L")});
  Catalogue<S>({other("8521210010"), other("8521210020"), other("8521210030")});
  struct Case {
    const char* file;
    const char* shocode;
    const char* partsno;
    std::string (*damage)(const std::string& bytes);
  };
  const Case cases[] = {
      {"BAT_01.BTR", "09A", "BT001",
       [](const std::string& b) { return b.substr(0, b.size() - 1); }},
      {"SYOTB.BTR", "011", "WB011",
       [](const std::string& b) {
         std::string out = b;
         const std::size_t second = out.find("8521210020") - S::kBXMRBNO.offset;
         out[second + S::kSHANAME.offset + text::ToSjis("ミライエ").size()] = 'X';
         return out;
       }},
  };
  b_->g.gintCarKeyMode = 2;  // other goods by car name
  b_->g.gstrShaName = "ミライエ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rel = std::string("Q/BXMR/") + c.file;
    const std::string whole = tmp_.Read(rel);
    tmp_.Write(rel, c.damage(whole));
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    b_->g.goods_files_reported.clear();
    AddLine(1, c.shocode, c.partsno, 1, "2");
    AddLine(2, "03A", "TL001", 1, "2");
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Column(1, "HONFLG"), "0");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\" +
                              std::string(c.file) + ")が不正です"});
    EXPECT_EQ(b_->g.gintCandidateCid, 2);
    b_->screens.Unload("fWBxmr03");
    tmp_.Write(rel, whole);
  }
}

TEST_F(PendingLines, EachGoodsKindInItsGrid) {
  Catalogue<Chm01Record>({Chemical("EO002", "0888030010"), Chemical("EO002", "0888030020")});
  Catalogue<Bat01Record>({Battery("BT001", "2880030010", "40B19L"),
                          Battery("BT001", "2880030020", "55B24L")});
  using S = SyotbRecord;
  auto other = [](const std::string& bxmrbno) {
    return Rec<S>({{S::kSHAKATA, "ABC"}, {S::kSHOCODE, "011"}, {S::kPARTSNO, "WB011"},
                   {S::kBXMRBNO, bxmrbno}, {S::kHANEXT, "000"}, {S::kPRICE, "0001650"}});
  };
  Catalogue<S>({other("8521210010"), other("8521210020")});
  struct Case {
    const char* shocode;
    const char* partsno;
    const char* maker;
    int grid;
    std::int16_t kind;
  };
  const Case cases[] = {{"071", "EO002", "TW", kGridChemicals, 2},
                        {"03A", "TL001", "TW", kGridBulbs, 4},
                        {"09A", "BT001", "TW", kGridBatteries, 3},
                        {"011", "WB011", "TW", kGridOtherByYear, 1},
                        {"011", "WB011", "SU", kGridOtherByChassis, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shocode + std::string(" ") + c.maker);
    Exec("DELETE FROM WBXMR01");
    b_->g.gstrMkrCode = c.maker;
    b_->g.gstrShakata = "ABC";
    AddLine(1, c.shocode, c.partsno, 1, "2");
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(b_->g.gintGoodsKind, c.kind);
    EXPECT_EQ(b_->g.gintGoodsGridIndex, c.grid);
    EXPECT_EQ(f->lblColCount->Caption(), "2");
    for (int i = 0; i < kGridCount; ++i) EXPECT_EQ(f->TDBGrid1(i)->Visible(), i == c.grid) << i;
    EXPECT_EQ(f->CurrentGrid().RecordCount(), 2);
    EXPECT_EQ(f->mnuIlst->Enabled(), c.grid == kGridBulbs);
    EXPECT_EQ(f->TDBGrid1(kGridOtherByChassis)->Column(5).Caption(), "開始");
    EXPECT_EQ(f->TDBGrid1(kGridOtherByYear)->Column(5).Caption(), "採用");
    b_->screens.Unload("fWBxmr03");
    EXPECT_EQ(Column(1, "HONFLG"), "0");  // closed unmarked: back for the next translation
  }
}

// The candidates of a chemical, bulb or battery line: the first record of its part code, then the
// records that follow in key order up to the first one of another goods code; one row per goods
// number. The clerk is offered (the grid) and can take (the tables the commit reads) those alone.
TEST_F(PendingLines, CandidateListsEndAtAnotherGoodsCode) {
  using Maker = std::string (*)(const char* partsno, const char* bxmrbno);
  struct Kind {
    const char* name;
    const char* kind;  // the first two characters of the goods codes
    const char* partsno;
    Maker record;
    std::vector<const char*> tables;  // the tables the listing fills
  };
  const Kind kinds[] = {
      {"chemicals", "07", "EO003", [](const char* p, const char* n) { return Chemical(p, n); },
       {"CHM_TBL"}},
      {"bulbs", "03", "TL003", [](const char* p, const char* n) { return Bulb(p, n); },
       {"BLV_TBL", "BLV_TBLS"}},
      {"batteries", "09", "BT003",
       [](const char* p, const char* n) { return Battery(p, n, "40B19L"); },
       {"BAT_TBL", "BAT_TBLS"}},
  };
  auto write = [this](const Kind& k, const std::vector<std::string>& records) {
    const std::string kind = k.kind;
    if (kind == "07") Catalogue<Chm01Record>(records);
    if (kind == "03") Catalogue<Blv01Record>(records);
    if (kind == "09") Catalogue<Bat01Record>(records);
  };
  struct Record {
    char code;  // last character of the goods code; the line's is '1'
    const char* bxmrbno;
  };
  struct Case {
    const char* what;
    std::vector<Record> records;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"another goods code between",
       {{'1', "1111110010"}, {'2', "1111110020"}, {'1', "1111110030"}},
       {"1:11111-10010"}},
      {"the first of another goods code",
       {{'2', "1111110020"}, {'1', "1111110010"}},
       {"1:11111-10020", "2:11111-10010"}},
      {"one goods number twice",
       {{'1', "1111110010"}, {'1', "1111110010"}, {'1', "1111110030"}},
       {"1:11111-10010", "2:11111-10030"}},
  };
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ": " + c.what);
      std::vector<std::string> records;
      for (const Record& r : c.records) {
        std::string record = k.record(k.partsno, r.bxmrbno);
        record.replace(0, 3, std::string(k.kind) + r.code);
        records.push_back(record);
      }
      write(k, records);
      Exec("DELETE FROM WBXMR01");
      AddLine(1, (std::string(k.kind) + "1").c_str(), k.partsno, 1, "2");
      fWBxmr03* f = Open();
      ASSERT_NE(f, nullptr);
      for (const char* table : k.tables) {
        std::vector<std::string> rows;
        for (const Row& r : Rows(std::string("SELECT * FROM ") + table + " ORDER BY RECID")) {
          rows.push_back(r.at("RECID") + ":" + r.at("BXMRBNO"));
        }
        EXPECT_EQ(rows, c.rows) << table;
      }
      EXPECT_EQ(f->CurrentGrid().RecordCount(), static_cast<int>(c.rows.size()));
      EXPECT_EQ(f->lblColCount->Caption(), std::to_string(c.rows.size()));
      EXPECT_EQ(b_->g.gintCandidateLast, static_cast<std::int16_t>(c.rows.size()));
      b_->screens.Unload("fWBxmr03");
    }
  }
}

// Every close puts the lines still waiting back to '0' and commits the line on screen once.
TEST_F(PendingLines, ClosesCommitOnceAndLeaveNoLineWaiting) {
  enum class Close { kToolbar, kMenu, kCloseBox };
  struct Case {
    const char* name;
    Close how;
    bool mark;
    const char* line1;  // BXMRBNO of line 1 afterwards
    const char* state1;
  };
  const Case cases[] = {
      {"toolbar, marked", Close::kToolbar, true, "90981-30010", "1"},
      {"menu, marked", Close::kMenu, true, "90981-30010", "1"},
      {"close box, unmarked", Close::kCloseBox, false, "<null>", "0"},
      {"menu, unmarked", Close::kMenu, false, "<null>", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    AddLine(1, "03A", "TL001", 1, "2");
    AddLine(2, "03A", "TL002", 1, "2");
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    if (c.mark) TypeNumber("1");
    core::Status closed;
    if (c.how == Close::kToolbar) closed = driver_.ClickToolbar(*f->Toolbar1, 1);
    if (c.how == Close::kMenu) closed = driver_.ChooseMenu(*f->mnuF_Quit);
    if (c.how == Close::kCloseBox) closed = driver_.Close(*f);
    ASSERT_TRUE(closed.ok()) << closed.message();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Column(1, "BXMRBNO"), c.line1);
    EXPECT_EQ(Column(1, "HONFLG"), c.state1);
    EXPECT_EQ(Column(2, "HONFLG"), "0");
    EXPECT_EQ(Notes().size(), c.mark ? 1u : 0u);
  }
}

// The commit of the last waiting line closes the screen; its close commits nothing more.
TEST_F(PendingLines, TheLastLineIsCommittedOnce) {
  AddLine(1, "03A", "TL001", 1, "2");
  Open();
  TypeNumber("1");
  PressOk();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(Column(1, "TOKKIID"), "1");
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Rows("SELECT MAX(TOKKIID) AS M FROM WBXMR01")[0].at("M"), "1");
}

// After an OK that committed several marks, a close at once does not leave the next line
// waiting for a screen that is gone.
TEST_F(PendingLines, ACloseRightAfterSeveralMarksLeavesNoLineWaiting) {
  AddLine(1, "03A", "TL001", 1, "2");
  AddLine(2, "03A", "TL002", 1, "2");
  fWBxmr03* f = Open();
  TypeNumber("1");
  TypeNumber("2");
  PressOk();
  ASSERT_EQ(Screen(), f);
  ASSERT_TRUE(driver_.ClickToolbar(*f->Toolbar1, 1).ok());
  EXPECT_EQ(Lines("HONFLG"), (std::vector<std::string>{"1:1", "2:1", "3:0"}));
}

// Lines with too many records are never offered: when the screen closes message 28 asks for a
// narrower search once, they go back to '0' and the focus goes to the year-month box, or to the
// chassis-number box where that is hidden.
TEST_F(PendingLines, LinesInStateThreeRaiseMessage28WhenTheScreenCloses) {
  for (bool year_box : {true, false}) {
    SCOPED_TRACE(year_box);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    AddLine(1, "03A", "TL001", 1, "2");
    AddLine(2, "011", "WB011", 1, "3");
    AddLine(3, "011", "WB012", 1, "3");
    main_->txtYear->SetVisible(year_box);
    main_->txtYear->SetEnabled(true);
    main_->txtCarBango->SetVisible(true);
    main_->txtCarBango->SetEnabled(true);
    fWBxmr03* f = Open();
    ASSERT_TRUE(driver_.Close(*f).ok());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "１００件以上存在します。年月または車体番号を入力して検索し直して下さい。"}));
    EXPECT_EQ(Lines("HONFLG"), (std::vector<std::string>{"1:0", "2:0", "3:0"}));
    EXPECT_EQ(main_->ActiveControl(), year_box ? main_->txtYear : main_->txtCarBango);
  }
}

// The comment typed on the screen becomes the estimate's comment, in the main window and in the
// vehicle header, however the screen closes.
TEST_F(PendingLines, TheScreensCommentBecomesTheEstimatesComment) {
  AddLine(1, "03A", "TL001", 1, "2");
  main_->txtComment->SetText("前の");
  fWBxmr03* f = Open();
  EXPECT_EQ(f->txtComment->Text(), "前の");
  f->txtComment->SetText("山田様");
  PressOk();
  EXPECT_EQ(main_->txtComment->Text(), "山田様");
  EXPECT_EQ(Rows("SELECT COMMENT FROM HED_TBL")[0].at("COMMENT"), "山田様");
}

// A comment the vehicle header does not take is told as the screen closes.
TEST_F(PendingLines, ACommentTheHeaderDoesNotTakeIsTold) {
  AddLine(1, "03A", "TL001", 1, "2");
  fWBxmr03* f = Open();
  ASSERT_NE(f, nullptr);
  f->txtComment->SetText("山田様");
  Exec("CREATE TRIGGER refused_header BEFORE INSERT ON HED_TBL "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  host_->boxes.clear();
  PressOk();
  EXPECT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(main_->txtComment->Text(), "山田様");
  Exec("DROP TRIGGER refused_header");
}

// The main window's translation hands the waiting lines to the screen: F5 lists them, the
// choice is written back, and the next F5 is free again.
TEST_F(PendingLines, TheTranslationHandsTheWaitingLinesToTheScreen) {
  AddLine(1, "03A", "TL001", 1);
  main_->txtBuCode->SetEnabled(true);
  mainscreen::mnuT_Honyaku_Click(*b_);
  fWBxmr03* f = Screen();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lblBuCode->Caption(), "TL001");
  TypeNumber("2");
  PressOk();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(Column(1, "BXMRBNO"), "90981-30020");
  AddLine(2, "03A", "TL002", 1);
  mainscreen::mnuT_Honyaku_Click(*b_);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->lblBuCode->Caption(), "TL002");
}

// While the screen is open the main window leaves the estimate lines alone: its clear, its line
// edits and its goods list say so and bring the screen to the front.
TEST_F(PendingLines, TheMainWindowRefusesLineChangesWhileTheScreenIsOpen) {
  AddLine(1, "03A", "TL001", 1, "2");
  AddLine(2, "03A", "TL002", 1, "1");
  main_->Data1->Refresh().IgnoreError();
  ASSERT_NE(Open(), nullptr);
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"clear", [&] { main_->ClearAll(); }},
      {"delete", [&] { main_->CmdDelete_Click(); }},
      {"insert", [&] { main_->CmdInsert_Click(); }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    host_->boxes.clear();
    command();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{mainscreen::kSelectionOpenText});
    EXPECT_EQ(Rows("SELECT * FROM WBXMR01").size(), 2u);
    EXPECT_NE(Screen(), nullptr);
  }
}

// While the screen is open a request that ends in the clear of the estimate is refused before
// anything is written or sent, as the clear is: an order that went out and then read as
// refused would be sent again. The requests that leave the estimate on screen go out.
TEST_F(PendingLines, TheMainWindowRefusesRequestsThatClearWhileTheScreenIsOpen) {
  auto& g = b_->g;
  g.gstrSendDir = "C:\\SEND";
  g.gstrKeyIni = "qrvornky.ini";
  host_->processes = {{1, "init"}, {2, "UOE.EXE"}};
  testsupport::RecordingServer uoe(tmp_.dir());
  ordering::RegisterScreens(b_->screens);
  AddLine(1, "03A", "TL001", 1, "2");
  AddLine(2, "03A", "TL002", 1, "1");
  main_->Data1->Refresh().IgnoreError();
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char* name;
    const char* send_class;
    forms::Menu* item;
    const char* sent;  // nullptr: refused
  };
  const Case cases[] = {
      {"order", "4", main_->mnuU_Hachu, nullptr},
      {"stock enquiry", "4", main_->mnuU_Zaiko, nullptr},
      {"sales", "2", main_->mnuU_Hachu, nullptr},
      {"stock enquiry that keeps the estimate", "2", main_->mnuU_Zaiko, "QUORIN;ZAIKO"},
      {"estimate enquiry", "4", main_->mnuU_Mitsumori, "QUORIN;MITUMORI"},
  };
  std::vector<std::string> sent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.gstrSendClass = c.send_class;
    for (const char* file : {"C/SEND/tobisaki.dat", "C/SEND/download.vrn"}) {
      std::filesystem::remove(tmp_.At(file));
    }
    host_->boxes.clear();
    c.item->Click();
    const bool refused = c.sent == nullptr;
    EXPECT_EQ(BoxTexts(), refused ? std::vector<std::string>{mainscreen::kSelectionOpenText}
                                  : std::vector<std::string>{});
    for (const char* file : {"C/SEND/tobisaki.dat", "C/SEND/download.vrn"}) {
      EXPECT_EQ(std::filesystem::exists(tmp_.At(file)), !refused) << file;
    }
    if (!refused) sent.push_back(c.sent);
    EXPECT_EQ(uoe.Commands(), sent);
    EXPECT_EQ(Rows("SELECT * FROM WBXMR01").size(), 2u);
    EXPECT_NE(Screen(), nullptr);
  }
}

}  // namespace
}  // namespace selection
