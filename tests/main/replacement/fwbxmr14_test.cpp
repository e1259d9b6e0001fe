// The alternative-part screen, opened from the 代替 cell of an estimate line as the clerk opens
// it, over the disc library reading a fixture chain file (or the recording double where the
// library must fail): quantities by mouse and keys, Ｏ　Ｋ, キャンセル and the close box with the
// write-back, the failed openings, the round trip through the set-part screen, the line edited
// meanwhile, the main screen's clear and the printed list.
#include "main/replacement/fwbxmr14.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/replacement/alternative_write_back.h"
#include "main/replacement/fwbxmr15.h"
#include "platform/bxmr32/fake_export_library.h"
#include "tests/main/replacement/fixture.h"
#include "tests/platform/bxmr32/disc_files.h"

namespace replacement {
namespace {

using Reply = bxmr32::FakeExportLibrary::Reply;

constexpr char kLines[] =
    "SELECT CID, IFNULL(DSPCID, '-'), IFNULL(PARTSNO, '-'), BXMRBNO, SURYO, TEKIYOU, SUBCALC, "
    "ALTBNOFLG FROM WBXMR01 ORDER BY CID";
constexpr char kList[] =
    "SELECT VORNPID, JYOKEN, PTSNO, PTSNAME, SURYO, SOUBETSU, KAKAKU, SETFLG, SETZUMIFLG "
    "FROM VORNP ORDER BY VORNPID";
constexpr int kAltCell = 13;

// 11111-00001 -2-> 11111-00002;  22222-00001 -2-> 22222-00002 -5-> 22222-00003-01;
// 33333-00001 has no successor.
const std::vector<bxmr32::ChainRow> kChains = {
    {"1111100001", "ｵｲﾙﾌｨﾙﾀ", "A", "0001200", "1111100002", "2"},
    {"1111100002", "ｵｲﾙﾌｨﾙﾀ(新)", "B", "0001300", "", ""},
    {"2222200001", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0004500", "2222200002", "2"},
    {"2222200002", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "C", "0004800", "222220000301", "5"},
    {"222220000301", "ﾊﾟｯﾄﾞｾｯﾄ", "D", "0012345", "", ""},
    {"3333300001", "ﾜｲﾊﾟｰ", "A", "0000800", "", ""},
};

// The set-part screen as the alternative-part screen expects it: it stands in for that screen
// while open, and its closing loads and shows it again (unless the main screen's clear closes
// both).
class SetScreenStandIn : public forms::Form {
 public:
  SetScreenStandIn(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr15") {
    Unload = [this, &b](int&) {
      closings.push_back(b.g.alt_screens_dropped ? "dropped" : "closed");
      if (b.g.alt_screens_dropped) return;
      core::Result<forms::Form*> alt = b.screens.Load("fWBxmr14");
      if (!alt.ok()) return;
      b.screens.Place(*alt.value(), {{"TDBGrid1", ""}});
      alt.value()->Show(forms::kModeless).IgnoreError();
      SetTopmost(false);
      alt.value()->SetTopmost(true);
    };
  }
  static inline std::vector<std::string> closings;
};

class AlternativeScreen : public ReplacementFixture {
 protected:
  void SetUp() override {
    ReplacementFixture::SetUp();
    Fresh();
  }
  // Before each case of a table: the fixture disc on the one catalogue drive and the disc
  // library, no screen open.
  void Fresh() {
    b_->screens.Unload("fWBxmr15");
    b_->screens.Unload("fWBxmr14");
    b_->g.bxmr32.reset();
    WriteSettings(common::DefaultSettings());
    bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"), kChains);
    SetScreenStandIn::closings.clear();
    host_->boxes.clear();
  }

  // Translated lines with the goods numbers given, each offering its alternatives (代替 "1").
  void Lines(const std::vector<const char*>& numbers) {
    Exec("DELETE FROM WBXMR01");
    int cid = 0;
    for (const char* number : numbers) {
      ++cid;
      Exec(
          "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, PTSNAME, BXMRBNO, SURYO, TEKIYOU, SUBCALC, "
          "SOUBETU, KAZU, ALTBNOFLG, HONFLG) "
          "VALUES (?, ?, ?, '部品', ?, 1, '       100', 100, 'S', '1', '1', '1')",
          {cid, cid, "P" + std::to_string(cid), number});
    }
    Reload();
  }
  // The clerk clicks the 代替 cell of line `record` (0 the first).
  fWBxmr14* Open(int record) {
    EXPECT_TRUE(driver_->ClickCell(MainGrid(), record, kAltCell).ok());
    return dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
  }
  void UseDouble(std::function<void(bxmr32::FakeExportLibrary&)> script) {
    auto fake = std::make_unique<bxmr32::FakeExportLibrary>();
    script(*fake);
    b_->g.bxmr32 = std::move(fake);
  }
  core::Status Button(fWBxmr14& f, int index) { return driver_->Click(*f.Command1(index)); }
  void Clicks(fWBxmr14& f, int record, int n, int button = forms::kLeftButton) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(driver_->ClickCell(*f.TDBGrid1, record, 2, button).ok());
  }
  std::vector<std::string> Quantities() { return Rows("SELECT SURYO FROM VORNP ORDER BY VORNPID"); }
  void RegisterSetScreen() { b_->screens.RegisterForm<SetScreenStandIn>("fWBxmr15"); }
};

// One alternative: the list as the library gives it, three left clicks, Ｏ　Ｋ, and the line is
// the alternative with quantity 3.
TEST_F(AlternativeScreen, OneAlternativeThreeClicksAndOk) {
  Lines({"11111-00001"});
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_TRUE(f->Topmost());
  EXPECT_EQ(f->Caption(), "代替部品検索");
  EXPECT_EQ(f->Text1(0)->Text(), "11111-00001");
  EXPECT_EQ(f->Text1(1)->Text(), "部品");
  EXPECT_EQ(f->StatusBar1->PanelText("Msg"), "選択されている部品番号で置き換えます");
  EXPECT_EQ(Rows(kList), std::vector<std::string>{"1|2|11111-00002|ｵｲﾙﾌｨﾙﾀ(新)|0|B|1,300||0"});
  Clicks(*f, 0, 3);
  EXPECT_EQ(Quantities(), std::vector<std::string>{"3"});
  ASSERT_TRUE(Button(*f, 0).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
  EXPECT_EQ(Rows(kLines), std::vector<std::string>{"1|1|P1|11111-00002|3|1,300|3900|"});
  EXPECT_EQ(Caption("lblTekiTotal"), "3,900");
  EXPECT_EQ(Caption("lblColCount"), "1");
  EXPECT_TRUE(BoxTexts().empty());
}

// Two alternatives chosen on line 2 of 4: the line takes the first, the second becomes a sub-row
// behind it without display number or part code; the lines behind move down. A click on the set
// row's セット検索 cell while the set-part screen cannot be loaded changes nothing.
TEST_F(AlternativeScreen, TwoAlternativesOnTheSecondOfFourLines) {
  b_->screens.Register("fWBxmr15", [](common::Bxmr&) -> core::Result<forms::Form*> {
    return core::Status(common::kErrScreenNotBuilt, "fWBxmr15");
  });
  Lines({"33333-00001", "22222-00001", "33333-00001", "33333-00001"});
  fWBxmr14* f = Open(1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Rows(kList), (std::vector<std::string>{
                             "1|2|22222-00002|ﾌﾞﾚｰｷﾊﾟｯﾄﾞ|0|C|4,800||0",
                             "2|5|22222-00003-01|ﾊﾟｯﾄﾞｾｯﾄ|0|D|12,345|1|0",
                         }));
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 6).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), f);
  EXPECT_EQ(b_->g.gintSetFormOpen, 0);
  Clicks(*f, 0, 1);
  Clicks(*f, 1, 3);
  Clicks(*f, 1, 1, forms::kRightButton);
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"1", "2"}));
  ASSERT_TRUE(Button(*f, 0).ok());
  EXPECT_EQ(Rows(kLines), (std::vector<std::string>{
                              "1|1|P1|33333-00001|1|100|100|1",
                              "2|2|P2|22222-00002|1|4,800|4800|",
                              "3|-|-|22222-00003-01|2|12,345|24690|",
                              "4|3|P3|33333-00001|1|100|100|1",
                              "5|4|P4|33333-00001|1|100|100|1",
                          }));
  EXPECT_EQ(Caption("lblColCount"), "5");
  // What Ｏ　Ｋ staged: one row per chosen alternative, numbered on from the rows there were.
  EXPECT_EQ(Rows("SELECT VORNSID, NO, SETPTSNO, SURYO, SETSURYO, COMMENT, VORNPID, RECID FROM "
                 "VORNS ORDER BY VORNSID"),
            (std::vector<std::string>{"1|1|22222-00002|1|||1|1", "2|1|22222-00003-01|2|||2|1"}));
  EXPECT_TRUE(BoxTexts().empty());
}

// The library is opened afresh and asked for the line's number: a line whose number the catalogue
// replaced is searched by its old number, a twelve-character one shown with two hyphens and sent
// as it is.
TEST_F(AlternativeScreen, AsksTheLibraryForTheLinesNumber) {
  Lines({"11111-00002"});
  Exec("UPDATE WBXMR01 SET ALTBNO = '(12345-67890-12)' WHERE CID = 1");
  Reload();
  bxmr32::FakeExportLibrary* fake = nullptr;
  UseDouble([&](bxmr32::FakeExportLibrary& f) {
    fake = &f;
    f.Script("Vornstat", Reply::Returns(0, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}));
    // Condition, part number in 14, name in 15, two unread, price in 9, class.
    const std::string record = "  9" + std::string("12345-67890   ") + "ﾎﾞﾙﾄ" +
                               std::string(11, ' ') + "  " + "000000000" + "S";
    f.Script("Vornppd_out", Reply::Returns(0, {{5, record}}));
  });
  b_->g.gstrVornKey1 = "stale";
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Text1(0)->Text(), "12345-67890-12");
  const auto opened = fake->CallsOf("Vornstat");  // texts: the drives, the two keys
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].texts[0], "Q:\\*");
  EXPECT_EQ(opened[0].texts[1], std::string(50, ' '));
  EXPECT_EQ(opened[0].texts[2], std::string(50, ' '));
  const auto asked = fake->CallsOf("Vornppd_out");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].texts[0], "Q:\\VORNPPPD");
  EXPECT_EQ(asked[0].texts[1], "Q:\\VORNSSSD");
  EXPECT_EQ(asked[0].texts[2], "123456789012");
  EXPECT_EQ(asked[0].numbers, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(asked[0].sizes[3], 10000u);
  // Condition 9 is searched for sets; a price of nine zeros shows nothing.
  EXPECT_EQ(Rows(kList), std::vector<std::string>{"1|9|12345-67890|ﾎﾞﾙﾄ|0|S||1|0"});
  EXPECT_TRUE(BoxTexts().empty());
}

// The quantity cell: stepped by the mouse within 0-9999, typed with digits only, and set to 0 by
// Backspace or Delete.
TEST_F(AlternativeScreen, QuantitiesByMouseAndKeys) {
  Lines({"22222-00001"});
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  forms::Grid& grid = *f->TDBGrid1;
  Clicks(*f, 0, 1, forms::kRightButton);  // 0 stays 0
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "0"}));
  Exec("UPDATE VORNP SET SURYO = 9999 WHERE VORNPID = 2");
  ASSERT_TRUE(f->Data1->Refresh().ok());
  Clicks(*f, 1, 1);  // 9999 stays 9999
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "9999"}));
  ASSERT_TRUE(driver_->Type(grid, "5").ok());  // the cell's 9999 would pass the limit
  EXPECT_FALSE(grid.EditActive());
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 4).ok());  // the quantity cell of row 1: 1
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"1", "9999"}));
  ASSERT_TRUE(driver_->Type(grid, "1.2a5").ok());
  EXPECT_EQ(grid.Text(), "125");
  ASSERT_TRUE(driver_->Press(grid, forms::kKeyReturn).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"125", "9999"}));
  ASSERT_TRUE(driver_->ClickCell(grid, 1, 1, forms::kRightButton).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"125", "9998"}));
  ASSERT_TRUE(driver_->Press(grid, forms::kKeyDelete).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"125", "0"}));
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 3).ok());
  ASSERT_TRUE(driver_->Press(grid, forms::kKeyBack).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "0"}));
  ASSERT_TRUE(driver_->Type(grid, "7").ok());  // a name cell takes no typing
  EXPECT_FALSE(grid.EditActive());
  // Escape ends the cell's edit without what was typed in it: 3, Escape, 5 writes 5.
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 4).ok());
  ASSERT_TRUE(driver_->Type(grid, "3").ok());
  ASSERT_TRUE(driver_->Press(grid, forms::kKeyEscape).ok());
  EXPECT_FALSE(grid.EditActive());
  EXPECT_EQ(grid.Text(), "1");
  ASSERT_TRUE(driver_->Type(grid, "5").ok());
  ASSERT_TRUE(driver_->Press(grid, forms::kKeyReturn).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"5", "0"}));
  EXPECT_TRUE(BoxTexts().empty());
}

// An opening that finds nothing to list, or cannot ask: the message, the screen gone at once, the
// estimate as it was.
TEST_F(AlternativeScreen, FailedOpeningsLeaveTheEstimate) {
  struct Case {
    const char* what;
    const char* number;
    std::function<void()> arrange;
    const char* box;
  };
  const Case cases[] = {
      {"no chain file", "11111-00001", [&] { std::filesystem::remove(tmp_.At("Q/VORNPPPD")); },
       kNoPartFileText},
      // A damaged chain file is the disc error, never a disc without one or no alternative.
      {"chain file cut short", "11111-00001",
       [&] {
         bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"), kChains, true);
         const std::string sorted = tmp_.Read("Q/VORNPPPD");
         tmp_.Write("Q/VORNPPPD", sorted.substr(0, sorted.size() - 10));
       },
       "該当ファイル(Q:\\VORNPPPD)が不正です"},
      {"chain file with a lost line end", "33333-00001",
       [&] {
         std::string plain = tmp_.Read("Q/VORNPPPD");
         plain.erase(plain.find("\r\n"), 2);
         tmp_.Write("Q/VORNPPPD", plain);
       },
       "該当ファイル(Q:\\VORNPPPD)が不正です"},
      // One that holds no record at all is the disc error too, never a part without
      // alternatives.
      {"chain file emptied", "11111-00001", [&] { tmp_.Write("Q/VORNPPPD", ""); },
       "該当ファイル(Q:\\VORNPPPD)が不正です"},
      {"chain file of its first line alone", "11111-00001",
       [&] { tmp_.Write("Q/VORNPPPD", vorn32::LengthLine(vorn32::kSortedMark, 0)); },
       "該当ファイル(Q:\\VORNPPPD)が不正です"},
      // The chain file of another drive than the goods' disc is not looked at.
      {"the chain file on the drive before the goods' disc only", "11111-00001",
       [&] {
         common::Settings settings = common::DefaultSettings();
         settings["CDROM"] = {{"Drive_Max", "2"}, {"Drive1", "P:\\"}, {"Drive2", "Q:\\"}};
         WriteSettings(settings);
         bxmr32::WriteChains(tmp_.At("P/VORNPPPD"), kChains);
         std::filesystem::remove(tmp_.At("Q/VORNPPPD"));
       },
       kNoPartFileText},
      {"no alternative", "33333-00001", [] {}, kNoAlternativesText},
      {"not in the file", "99999-00001", [] {}, kNoAlternativesText},
      {"library missing", "11111-00001",
       [&] {
         UseDouble([](bxmr32::FakeExportLibrary& fake) {
           fake.Script("Vornstat", Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "BXMR32")));
         });
       },
       kFetchFailedText},
      {"condition not a number", "11111-00001",
       [&] {
         UseDouble([](bxmr32::FakeExportLibrary& fake) {
           fake.Script("Vornstat", Reply::Returns(0, {{3, "K1"}, {4, "K2"}}));
           std::string answer = "  2111110000201ｵｲﾙﾌｨﾙﾀ";
           answer += std::string(139 - text::vb::Len(answer), ' ');
           answer += "  X22222000020";
           fake.Script("Vornppd_out", Reply::Returns(0, {{5, answer}}));
         });
       },
       kFetchFailedText},
      {"work table missing", "11111-00001", [&] { Exec("DROP TABLE VORNS"); }, kFetchFailedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Lines({c.number});
    c.arrange();
    const std::vector<std::string> before = Rows(kLines);
    EXPECT_EQ(Open(0), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(b_->g.gblnAltNoApply);
    EXPECT_EQ(Rows(kLines), before);
  }
}

// The alternative comes as sets: the set-part screen stands in for this screen, which closes
// without a write-back, and brings it back with the list as it left it. The final closing then
// writes by Ｏ　Ｋ, キャンセル or the close box: the cancelled flag decides the 代替 flag, and
// only Ｏ　Ｋ stages the quantities of this screen's own list.
TEST_F(AlternativeScreen, RoundTripThroughTheSetScreenAndTheThreeClosings) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr14&)> close;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Ｏ　Ｋ", [&](fWBxmr14& f) { return Button(f, 0); },
       {"1|1|P1|22222-00003-01|1|12,345|12345|", "2|-|-|04945-20010|2|700|1400|",
        "3|-|-|22222-00002|1|4,800|4800|"}},
      {"キャンセル", [&](fWBxmr14& f) { return Button(f, 1); },
       {"1|1|P1|04945-20010|2|700|1400|1"}},
      {"close box", [&](fWBxmr14& f) { return driver_->Close(f); },
       {"1|1|P1|22222-00003-01|1|12,345|12345|", "2|-|-|04945-20010|2|700|1400|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    RegisterSetScreen();
    Lines({"22222-00001"});
    fWBxmr14* f = Open(0);
    ASSERT_NE(f, nullptr);
    Clicks(*f, 0, 1);
    // Meanwhile the clerk looks at another line's number: the search stays the one opened.
    b_->g.gstrCurBxmrBno = "3333300001";
    ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 6).ok());
    forms::Form* sets = app_->Forms().Find("fWBxmr15");
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
    EXPECT_TRUE(sets->Visible());
    EXPECT_TRUE(sets->Topmost());
    EXPECT_EQ(b_->g.gintSetVornPid, 2);
    EXPECT_EQ(b_->g.gintSetFormOpen, 1);
    EXPECT_EQ(b_->g.gstrCurBxmrBno, "2222200001");
    EXPECT_EQ(Rows(kLines), std::vector<std::string>{"1|1|P1|22222-00001|1|100|100|1"});
    // What the set-part screen leaves: the set fetched, its own row and a member with quantities.
    Exec("UPDATE VORNP SET SURYO = 1, SETZUMIFLG = '1' WHERE VORNPID = 2");
    Exec(
        "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, JYOKEN, SETPTSNAME, SURYO, SETSURYO, SOUBETSU, "
        "KAKAKU, COMMENT, VORNPID, RECID) VALUES "
        "(1, 1, '22222-00003-01', '5', 'ﾊﾟｯﾄﾞｾｯﾄ', 1, ' ', 'D', '12,345', 'パッド一式', 2, 1), "
        "(2, 2, '04945-20010', '5', 'ﾊﾟｯﾄﾞｼﾑ', 2, '2', 'A', '700', '', 2, 1)");
    ASSERT_TRUE(driver_->Close(*sets).ok());
    f = dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(f->Topmost());
    EXPECT_EQ(b_->g.gintSetFormOpen, 0);
    EXPECT_EQ(f->Text1(0)->Text(), "22222-00001");
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"1", "1"}));
    ASSERT_TRUE(c.close(*f).ok());
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
    EXPECT_EQ(Rows(kLines), c.lines);
    EXPECT_EQ(SetScreenStandIn::closings, std::vector<std::string>{"closed"});
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// Both screens as the clerk meets them, over the disc's chain and set files: the set of the last
// alternative opened, its own row and a member given quantities, back to the alternatives, Ｏ　Ｋ;
// the line becomes the set with the member as its sub-row.
TEST_F(AlternativeScreen, SetPartsThroughBothScreens) {
  std::vector<bxmr32::ChainRow> chains = kChains;
  chains.push_back({"0494520010", "ﾊﾟｯﾄﾞｼﾑ", "A", "0000700", "", ""});
  bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"), chains);
  bxmr32::WriteSets(tmp_.At("Q/VORNSSSD"), {{"2222200002", "222220000301", nullptr, "パッド一式"},
                                            {"2222200002", "222220000301", "0494520010", "2"}});
  Lines({"22222-00001", "33333-00001"});
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 6).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
  auto* sets = dynamic_cast<fWBxmr15*>(app_->Forms().Find("fWBxmr15"));
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->Topmost());
  EXPECT_EQ(app_->ActiveForm(), sets);
  EXPECT_EQ(sets->Text1(0)->Text(), "22222-00001");
  EXPECT_EQ(Rows("SELECT SETPTSNO, TRIM(SETPTSNAME), SETSURYO, KAKAKU, COMMENT FROM VORNS "
                 "ORDER BY VORNSID"),
            (std::vector<std::string>{"22222-00003-01|ﾊﾟｯﾄﾞｾｯﾄ||12,345|パッド一式",
                                      "04945-20010|ﾊﾟｯﾄﾞｼﾑ|2|700|"}));
  ASSERT_TRUE(driver_->ClickCell(*sets->TDBGrid1, 0, 5).ok());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->ClickCell(*sets->TDBGrid1, 1, 5).ok());
  ASSERT_TRUE(driver_->Click(*sets->Command1(0)).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr15"), nullptr);
  f = dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Topmost());
  EXPECT_EQ(app_->ActiveForm(), f);
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "1"}));
  ASSERT_TRUE(Button(*f, 0).ok());
  EXPECT_EQ(Rows(kLines), (std::vector<std::string>{"1|1|P1|22222-00003-01|1|12,345|12345|",
                                                    "2|-|-|04945-20010|3|700|2100|",
                                                    "3|2|P2|33333-00001|1|100|100|1"}));
  EXPECT_EQ(Caption("lblTekiTotal"), "14,545");
  EXPECT_TRUE(BoxTexts().empty());
}

// A 代替 cell clicked while the set-part screen of a search is open: that search goes on, with its
// staged parts, instead of a new one emptying them.
TEST_F(AlternativeScreen, SetScreenOpenKeepsItsSearch) {
  RegisterSetScreen();
  Lines({"22222-00001", "11111-00001"});
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 6).ok());
  Exec(
      "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, SETPTSNAME, SURYO, SETSURYO, KAKAKU, COMMENT, "
      "VORNPID, RECID) VALUES (1, 1, '04945-20010', 'ﾊﾟｯﾄﾞｼﾑ', 2, '2', '700', '', 2, 1)");
  EXPECT_EQ(Open(1), nullptr);
  forms::Form* sets = app_->Forms().Find("fWBxmr15");
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->Topmost());
  EXPECT_EQ(b_->g.gintSetFormOpen, 1);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM VORNS"), std::vector<std::string>{"1"});
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_TRUE(driver_->Close(*sets).ok());
  f = dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Text1(0)->Text(), "22222-00001");
  ASSERT_TRUE(driver_->Close(*f).ok());
  EXPECT_EQ(Rows(kLines), (std::vector<std::string>{"1|1|P1|04945-20010|2|700|1400|",
                                                    "2|2|P2|11111-00001|1|100|100|1"}));
}

// The estimate changes while the screen is open: a changed or removed line takes nothing, and
// the box says so. Another line's 代替 cell meanwhile keeps the search that is open.
TEST_F(AlternativeScreen, LineEditedWhileOpenTakesNothing) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    bool written;
  };
  const Case cases[] = {
      {"another line's 代替 cell", [&] { driver_->ClickCell(MainGrid(), 1, kAltCell).IgnoreError(); },
       true},
      {"quantity edited", [&] { Exec("UPDATE WBXMR01 SET SURYO = 5 WHERE CID = 1"); }, false},
      {"line removed", [&] { Exec("DELETE FROM WBXMR01 WHERE CID = 1"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Lines({"11111-00001", "33333-00001"});
    fWBxmr14* f = Open(0);
    ASSERT_NE(f, nullptr);
    Clicks(*f, 0, 2);
    c.edit();
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), f);
    const std::vector<std::string> before = Rows(kLines);
    ASSERT_TRUE(Button(*f, 0).ok());
    if (c.written) {
      EXPECT_EQ(Rows(kLines), (std::vector<std::string>{"1|1|P1|11111-00002|2|1,300|2600|",
                                                        "2|2|P2|33333-00001|1|100|100|1"}));
      EXPECT_TRUE(BoxTexts().empty());
    } else {
      EXPECT_EQ(Rows(kLines), before);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLineChangedText});
    }
  }
}

// The main screen's clear ends the search: whichever of the two screens is open closes without
// writing its choice, and the set-part screen does not bring the list back.
TEST_F(AlternativeScreen, MainScreenClearClosesWithoutWriteBack) {
  RegisterSetScreen();
  const std::vector<std::string> line = {"1|1|P1|22222-00001|1|100|100|1"};
  for (const bool set_screen_open : {false, true}) {
    SCOPED_TRACE(set_screen_open ? "set-part screen open" : "alternative-part screen open");
    Fresh();
    Lines({"22222-00001"});
    fWBxmr14* f = Open(0);
    ASSERT_NE(f, nullptr);
    if (set_screen_open) {
      ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 6).ok());
    }
    // A part staged with a quantity, which any write-back would apply.
    Exec(
        "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, SETPTSNAME, SURYO, SETSURYO, KAKAKU, COMMENT, "
        "VORNPID, RECID) VALUES (1, 1, '04945-20010', 'ﾊﾟｯﾄﾞｼﾑ', 2, '2', '700', '', 2, 1)");
    mainscreen::UnloadSubForms(*b_);
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
    EXPECT_EQ(app_->Forms().Find("fWBxmr15"), nullptr);
    EXPECT_EQ(SetScreenStandIn::closings,
              set_screen_open ? std::vector<std::string>{"dropped"} : std::vector<std::string>{});
    EXPECT_FALSE(b_->g.alt_screens_dropped);
    EXPECT_EQ(b_->g.gintSetFormOpen, 0);
    EXPECT_EQ(Rows(kLines), line);
    EXPECT_TRUE(BoxTexts().empty());
  }
  // The clear command itself closes the screen before it empties the estimate.
  Fresh();
  Lines({"22222-00001"});
  ASSERT_NE(Open(0), nullptr);
  main_->ClearAll();
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
  EXPECT_TRUE(Rows(kLines).empty());
  EXPECT_TRUE(BoxTexts().empty());
}

// While the screen is open on top of the main window it is the active window: the keys the clerk
// types go to its list, and none of them reaches the estimate, whose part-code box keeps the
// focus for the clerk's return. After each of its closings the next code and quantity are a new
// line.
TEST_F(AlternativeScreen, KeysGoToTheScreenWhileOpenAndIntoThePartCodeBoxAfterItsClosing) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr14&)> close;
  };
  const Case cases[] = {
      {"Ｏ　Ｋ", [&](fWBxmr14& f) { return Button(f, 0); }},
      {"キャンセル", [&](fWBxmr14& f) { return Button(f, 1); }},
      {"close box", [&](fWBxmr14& f) { return driver_->Close(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Lines({"33333-00001", "11111-00001"});
    fWBxmr14* f = Open(1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(f->Topmost());
    EXPECT_EQ(app_->ActiveForm(), f);
    EXPECT_EQ(f->ActiveControl(), f->TDBGrid1);
    EXPECT_TRUE(Box("txtBuCode").HasFocus());
    const std::string code = Box("txtBuCode").Text();
    const std::vector<std::string> lines = Rows(kLines);
    const std::vector<std::string> quantities = Quantities();
    // Keys meant for the estimate, typed while the screen is open.
    ASSERT_TRUE(app_->Input().TypeText("tl001").ok());
    ASSERT_TRUE(driver_->Press(forms::kKeyReturn).ok());
    ASSERT_TRUE(app_->Input().TypeText("1").ok());
    ASSERT_TRUE(driver_->Press(forms::kKeyReturn).ok());
    EXPECT_EQ(Box("txtBuCode").Text(), code);
    EXPECT_EQ(Rows(kLines), lines);
    EXPECT_EQ(Quantities(), quantities);
    ASSERT_TRUE(c.close(*f).ok());
    EXPECT_EQ(app_->ActiveForm(), main_);
    EXPECT_TRUE(Box("txtBuCode").HasFocus());
    // The clerk's next keys, wherever the focus is.
    ASSERT_TRUE(app_->Input().TypeText("cx10001").ok());
    ASSERT_TRUE(driver_->Press(forms::kKeyReturn).ok());
    ASSERT_TRUE(app_->Input().TypeText("2").ok());
    ASSERT_TRUE(driver_->Press(forms::kKeyReturn).ok());
    EXPECT_EQ(Rows("SELECT CID, DSPCID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"),
              (std::vector<std::string>{"1|1|P1|1", "2|2|P2|1", "3|3|CX10001|2"}));
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// What Ｏ　Ｋ stages or キャンセル takes back is what the closing writes into the line: a write
// the work database refuses is told, the screen stays open and the line stays as it was; once
// the write goes through, the closing writes as the clerk chose.
TEST_F(AlternativeScreen, ARefusedStagingKeepsTheScreenAndTheLine) {
  struct Case {
    const char* what;
    int button;
    const char* refused;  // the write of VORNS that the work database refuses
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Ｏ　Ｋ", 0, "INSERT",
       {"1|1|P1|22222-00003-01|2|12,345|24690|", "2|-|-|22222-00002|1|4,800|4800|"}},
      {"キャンセル", 1, "UPDATE", {"1|1|P1|22222-00001|1|100|100|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Exec("DROP TRIGGER IF EXISTS refused_staging");
    Lines({"22222-00001"});
    fWBxmr14* f = Open(0);
    ASSERT_NE(f, nullptr);
    Clicks(*f, 0, 1);
    Clicks(*f, 1, 2);
    // The set of the second alternative as the set-part screen leaves it: fetched, its own row
    // with a quantity.
    Exec("UPDATE VORNP SET SETZUMIFLG = '1' WHERE VORNPID = 2");
    Exec(
        "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, JYOKEN, SETPTSNAME, SURYO, SETSURYO, SOUBETSU, "
        "KAKAKU, COMMENT, VORNPID, RECID) VALUES "
        "(1, 1, '22222-00003-01', '5', 'ﾊﾟｯﾄﾞｾｯﾄ', 1, ' ', 'D', '12,345', 'パッド一式', 2, 1)");
    const std::vector<std::string> staged = Rows("SELECT * FROM VORNS ORDER BY VORNSID");
    Exec(std::string("CREATE TRIGGER refused_staging BEFORE ") + c.refused +
         " ON VORNS BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(Button(*f, c.button).ok());
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), f);
    EXPECT_EQ(Rows("SELECT * FROM VORNS ORDER BY VORNSID"), staged);
    EXPECT_EQ(Rows(kLines), std::vector<std::string>{"1|1|P1|22222-00001|1|100|100|1"});
    Exec("DROP TRIGGER refused_staging");
    ASSERT_TRUE(Button(*f, c.button).ok());
    EXPECT_EQ(app_->Forms().Find("fWBxmr14"), nullptr);
    EXPECT_EQ(Rows(kLines), c.lines);
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// The list prints as the screen shows it: a quantity being typed that the work database refuses
// is told and nothing is printed; kept, it prints.
TEST_F(AlternativeScreen, ARefusedTypedQuantityPrintsNothing) {
  Lines({"22222-00001"});
  forms::HeadlessBackend& printer = PrintAt0905();
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  // 7 typed over the 1 of a click.
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 0, 4).ok());
  ASSERT_TRUE(driver_->Type(*f->TDBGrid1, "7").ok());
  Exec(
      "CREATE TRIGGER refused_typing BEFORE UPDATE ON VORNP WHEN NEW.SURYO = 7 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  ASSERT_TRUE(Button(*f, 2).ok());
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(common::kLinesNotKept, 0), 0u) << boxes[0];
  EXPECT_TRUE(printer.PrintJobs().empty());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), f);
  Exec("DROP TRIGGER refused_typing");
  ASSERT_TRUE(driver_->Type(*f->TDBGrid1, "7").ok());
  ASSERT_TRUE(Button(*f, 2).ok());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(printer.PrintJobs().size(), 1u);
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"7", "0"}));
}

TEST_F(AlternativeScreen, PrintsTheList) {
  Lines({"22222-00001"});
  PrintAt0905();
  fWBxmr14* f = Open(0);
  ASSERT_NE(f, nullptr);
  Clicks(*f, 1, 12);
  ASSERT_TRUE(Button(*f, 2).ok());
  EXPECT_EQ(app_->Forms().Find("fWBxmr14"), f);
  std::string rule;
  for (int i = 0; i < 51; ++i) rule += "―";
  std::vector<std::pair<double, std::string>> want =
      ListOpening(35, "＊＊＊　代替部番検索一覧　＊＊＊");
  const std::vector<std::pair<double, std::string>> rest = {
      {8, ""},
      {8, ""},
      {11, "  検索部番結果：22222-00001    部品名称：部品"},
      {8, ""},
      {8, ""},
      {11, rule},
      {11, "  NO     部品番号                  部品名称          数量        価格   条件"},
      {11, rule},
      {11, "  1      22222-00002         ﾌﾞﾚｰｷﾊﾟｯﾄﾞ" + std::string(10, ' ') + "       0       4,800    2"},
      {11, rule},
      {11, "  2      22222-00003-01      ﾊﾟｯﾄﾞｾｯﾄ" + std::string(12, ' ') + "      12      12,345    5"},
  };
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(PrintedPage(), want);
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace replacement
