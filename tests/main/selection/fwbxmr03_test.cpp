// The selection screen's own handling through the driver: the No. box, marking by mouse, mark
// all and unmark all, the commercial cell, the minimum size and the layout it keeps.
#include <gtest/gtest.h>

#include "main/common/bas_common.h"
#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

class SelectionScreen : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    std::vector<std::string> bulbs;
    for (int i = 1; i <= 5; ++i) bulbs.push_back(Bulb("TL005", "909813001" + std::to_string(i)));
    Catalogue<Blv01Record>(bulbs);
    using S = recmgr::SihanRecord;
    Catalogue<S>({Rec<S>({{S::kBXMRBNO, "9098130012"}})});
    AddLine(1, "03A", "TL005", 1, "2");
    screen_ = Open();
    ASSERT_NE(screen_, nullptr);
  }
  // RECID:SELFLG of the marked rows.
  std::vector<std::string> Marked() {
    std::vector<std::string> out;
    for (const Row& r : Rows("SELECT RECID FROM BLV_TBLS WHERE SELFLG = '**' ORDER BY RECID")) {
      out.push_back(r.at("RECID"));
    }
    return out;
  }
  forms::Grid& Grid() { return *screen_->TDBGrid1(kGridBulbs); }
  fWBxmr03* screen_ = nullptr;
};

// Only an empty box commits; a number toggles its candidate; anything that is not a whole
// number of a candidate says so with message 10 and changes nothing.
TEST_F(SelectionScreen, TheNumberBox) {
  struct Case {
    const char* typed;
    const char* box;  // what the box takes of it (letters are refused)
    bool message10;
    std::vector<std::string> marked;
  };
  const Case cases[] = {
      {"3", "3", false, {"3"}},      {"3", "3", false, {}},
      {"0", "0", true, {}},          {"6", "6", true, {}},
      {".", ".", true, {}},          {"1.2", "1.2", true, {}},
      {"40000", "40000", true, {}},  {"a2", "2", false, {"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host_->boxes.clear();
    screen_->txtSelectNo->SetText("");
    ASSERT_TRUE(driver_.Type(*screen_->txtSelectNo, c.typed).ok());
    EXPECT_EQ(screen_->txtSelectNo->Text(), c.box);
    ASSERT_TRUE(driver_.Press(*screen_->txtSelectNo, forms::kKeyReturn).ok());
    EXPECT_EQ(BoxTexts(), c.message10 ? std::vector<std::string>{"範囲外が選択されました。"}
                                      : std::vector<std::string>{});
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(screen_->txtSelectNo->Text(), "");
    EXPECT_TRUE(screen_->txtSelectNo->HasFocus());
    Exec("UPDATE BLV_TBLS SET SELFLG = '  ' WHERE RECID = 2");
  }
  EXPECT_EQ(Column(1, "HONFLG"), "2");  // nothing committed yet
}

// One click on a cell of a row toggles that row once, whichever cell; the commercial cell of a
// goods number with commercial numbers opens their dialog instead.
TEST_F(SelectionScreen, MarkingByMouse) {
  ASSERT_TRUE(driver_.ClickCell(Grid(), 2, 4).ok());  // another row, another column
  EXPECT_EQ(Marked(), std::vector<std::string>{"3"});
  ASSERT_TRUE(driver_.ClickCell(Grid(), 2, 0).ok());  // the NO cell of the current row
  EXPECT_EQ(Marked(), std::vector<std::string>{});
  ASSERT_TRUE(driver_.ClickCell(Grid(), 4, 0).ok());
  EXPECT_EQ(Marked(), std::vector<std::string>{"5"});
  ASSERT_TRUE(driver_.ClickCell(Grid(), 4, 3).ok());  // the current row, another column
  EXPECT_EQ(Marked(), std::vector<std::string>{});
  // Arrow keys in the No. box move the row and mark nothing.
  ASSERT_TRUE(driver_.Press(*screen_->txtSelectNo, forms::kKeyUp).ok());
  ASSERT_TRUE(driver_.Press(*screen_->txtSelectNo, forms::kKeyUp).ok());
  EXPECT_EQ(Grid().CurrentRecord(), 2);
  EXPECT_EQ(Marked(), std::vector<std::string>{});

  // The commercial cell ("1") of candidate 2: the dialog is asked for its number.
  const int commercial = Grid().ColumnCount() - 1;
  ASSERT_EQ(Grid().CellText(1, commercial), "1");
  ASSERT_TRUE(driver_.ClickCell(Grid(), 1, commercial).ok());
  EXPECT_EQ(b_->g.gstrCurBxmrBno, "9098130012");
  EXPECT_EQ(Marked(), std::vector<std::string>{});
  EXPECT_EQ(screen_->txtSelectNo->Text(), "");
  // A commercial cell that does not read "1" marks like any other.
  ASSERT_TRUE(driver_.ClickCell(Grid(), 0, commercial).ok());
  EXPECT_EQ(Marked(), std::vector<std::string>{"1"});
}

// Up and Down in the No. box walk the candidates from the first listing on: the hidden grids
// of the other kinds have no say in the candidate number.
TEST_F(SelectionScreen, UpAndDownFromTheFirstListing) {
  struct Step {
    int key;
    int current;  // the grid's current row afterwards
  };
  const Step steps[] = {{forms::kKeyUp, 0},   {forms::kKeyDown, 1}, {forms::kKeyDown, 2},
                        {forms::kKeyUp, 1},   {forms::kKeyUp, 0},   {forms::kKeyUp, 0},
                        {forms::kKeyDown, 1}};
  ASSERT_EQ(Grid().CurrentRecord(), 0);
  for (const Step& s : steps) {
    ASSERT_TRUE(driver_.Press(*screen_->txtSelectNo, s.key).ok());
    EXPECT_EQ(Grid().CurrentRecord(), s.current) << (s.key == forms::kKeyUp ? "up" : "down");
  }
  EXPECT_EQ(Marked(), std::vector<std::string>{});
}

// Marked rows are painted yellow, the others white.
TEST_F(SelectionScreen, MarkedRowsShowYellow) {
  TypeNumber("2");
  EXPECT_EQ(Grid().StyleOf(1, 4).back_color, 0x00FFFF);
  EXPECT_EQ(Grid().StyleOf(0, 4).back_color, 0xFFFFFF);
}

TEST_F(SelectionScreen, MarkAllAndUnmarkAll) {
  ASSERT_TRUE(driver_.ChooseMenu(*screen_->mnuE_EditAll).ok());
  EXPECT_EQ(Marked(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(screen_->cmbCarCapa->Enabled());
  ASSERT_TRUE(driver_.ChooseMenu(*screen_->mnuE_EditCancel).ok());
  EXPECT_EQ(Marked(), std::vector<std::string>{});
  EXPECT_EQ(b_->g.hourglass_count, 0);
}

TEST_F(SelectionScreen, MinimumSize) {
  ASSERT_TRUE(driver_.Resize(*screen_, 9000, 6000).ok());
  EXPECT_EQ(screen_->Width(), 12000);
  EXPECT_EQ(screen_->Height(), 8475);
  EXPECT_EQ(Grid().Width(), 11625);
  EXPECT_EQ(Grid().Height(), 3875);
  ASSERT_TRUE(driver_.Resize(*screen_, 15000, 9000).ok());
  EXPECT_EQ(Grid().Width(), 14625);
  EXPECT_EQ(screen_->cmbOk->Left(), 15000 - 1550);
  EXPECT_EQ(screen_->txtSelectNo->Top(), 9000 - 1480);
}

// The window's place and each grid's column widths are kept under the window's name, the widths
// of each grid under its own key.
TEST_F(SelectionScreen, LayoutKeys) {
  ASSERT_TRUE(driver_.ResizeColumn(Grid(), 3, 2222).ok());
  ASSERT_TRUE(driver_.Close(*screen_).ok());
  EXPECT_EQ(common::ReadVornDirIni(*b_, "fWBxmr03", "width"), "12000");
  const std::string widths = common::ReadVornDirIni(*b_, "fWBxmr03", "GridColm1");
  EXPECT_NE(widths.find(", 2222,"), std::string::npos) << widths;
  EXPECT_EQ(common::ReadVornDirIni(*b_, "fWBxmr03", "GridColm0"), "Error");

  AddLine(2, "03A", "TL005", 1, "2");
  fWBxmr03* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->TDBGrid1(kGridBulbs)->Column(3).Width(), 2222);
}

}  // namespace
}  // namespace selection

namespace selection {
namespace {

// The header shows the vehicle as the main window identified it, with the boxes open where the
// vehicle was identified without them; when the screen closes the year-month, displacement and
// chassis number go back into the main window's boxes.
TEST_F(SelectionTest, TheHeaderShowsTheVehicleAndHandsItBack) {
  Catalogue<Blv01Record>({Bulb("TL001", "9098130010"), Bulb("TL001", "9098130020")});
  struct Case {
    const char* year_month;
    bool year_title;     // the main window identifies by year-month
    bool chassis_title;  // … by chassis number
    const char* main_capa;
    const char* lbl_year;  // "-": the box is open instead; "hidden": neither
    const char* main_year;  // the main window's year box afterwards
    const char* ruibetu2;   // the classification's second part ("" for a vehicle found by maker)
    const char* shown2;
  };
  // Whichever header fields are open for entry (the year box, the displacement list, the chassis
  // number), the window opens with the focus in the No. box.
  const Case cases[] = {
      {"2003", true, false, "1300", "03", "03", "12", "0012"},
      {"200305", true, false, "1300", "0305", "0305", "12", "0012"},
      {"", true, false, "", "-", "", "", ""},
      {"", false, true, "1300", "hidden", "", "12", "0012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year_month);
    Exec("DELETE FROM WBXMR01");
    AddLine(1, "03A", "TL001", 1, "2");
    auto& g = b_->g;
    g.gstrRuibetu1 = std::string(c.ruibetu2).empty() ? "" : "10234";
    g.gstrRuibetu2 = c.ruibetu2;
    g.gstrYearMonth = c.year_month;
    g.gstrHaikir = "1300";
    g.gstrVinCode = "0100001";
    g.gstrShaName = "ミライエ";
    main_->lblYearTitle->SetVisible(c.year_title);
    main_->lblCarBangoTitle->SetVisible(c.chassis_title);
    main_->cmbCarCapa->SetText("").IgnoreError();
    main_->lblCarCapa->SetCaption(c.main_capa);
    main_->lblSaiyo->SetCaption("2012/04～2016/07");
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblRuibetu1->Caption(), g.gstrRuibetu1);
    EXPECT_EQ(f->lblRuibetu2->Caption(), c.shown2);
    EXPECT_TRUE(f->txtSelectNo->HasFocus()) << f->ActiveControl()->Key();
    EXPECT_EQ(f->lblSaiyo->Caption(), "2012/04～2016/07");
    const std::string lbl_year = c.lbl_year;
    EXPECT_EQ(f->txtYear->Visible(), lbl_year == "-");
    EXPECT_EQ(f->lblYear->Visible(), lbl_year != "-" && lbl_year != "hidden");
    if (f->lblYear->Visible()) {
      EXPECT_EQ(f->lblYear->Caption(), lbl_year);
    }
    EXPECT_EQ(f->txtCarBango->Visible(), c.chassis_title);
    EXPECT_EQ(f->txtCarBango->Text(), "0100001");
    const bool capa_box = std::string(c.main_capa).empty();
    EXPECT_EQ(f->cmbCarCapa->Visible(), capa_box);
    EXPECT_EQ(f->lblCarCapa->Visible(), !capa_box);
    if (!capa_box) {
      EXPECT_EQ(f->lblCarCapa->Caption(), "1300");
    }
    ASSERT_TRUE(driver_.Close(*f).ok());
    EXPECT_EQ(main_->txtYear->Text(), c.main_year);
    EXPECT_EQ(main_->cmbCarCapa->Text(), "1300");
    EXPECT_EQ(main_->txtCarBango->Text(), "0100001");
  }
}

// The displacement list holds the empty entry and the car's displacements, however many the
// record claims (at most its 16).
TEST_F(SelectionTest, DisplacementListTakesAtMostTheRecordsSixteen) {
  Catalogue<Blv01Record>({Bulb("TL001", "9098130010"), Bulb("TL001", "9098130020")});
  b_->g.gstrShaName = "テラ";
  struct Case {
    const char* count;
    int items;
  };
  for (const Case& c : {Case{"03", 4}, Case{"99", 17}, Case{"-1", 1}, Case{"AB", 1}}) {
    SCOPED_TRACE(c.count);
    using K = recmgr::KycrnRecord;
    recmgr::RecordBuffer<K> car;
    car.Set(K::kMKRCODE, "TW");
    car.Set(K::kSHANAME, "テラ");
    car.Set(K::kCOUNT, c.count);
    for (std::size_t i = 0; i < K::kMaxDisplacements; ++i) {
      car.Set(K::kHAIKIR, std::to_string(1000 + i), i);
    }
    Catalogue<K>({std::string(car.view())});
    Exec("DELETE FROM WBXMR01");
    AddLine(1, "03A", "TL001", 1, "2");
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cmbCarCapa->ListCount(), c.items);
    b_->screens.Unload("fWBxmr03");
  }
}

}  // namespace
}  // namespace selection
