// The main window through the forms layer's driver: entry states, send menu, toolbar, vehicle
// entry and confirm, year and chassis boxes, resize, clears, the close question, hand-over.
#include "main/mainscreen/fwbxmr01.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "main/common/bas_common.h"
#include "main/common/form_layout.h"
#include "main/common/goods_number.h"
#include "main/vehicle/fwbxmr11.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/headless_backend.h"
#include "platform/forms/menu.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/fixture.h"

namespace mainscreen {
namespace {

class MainWindow : public MainScreen {
 protected:
  void SetUp() override {
    MainScreen::SetUp();
    app_ = std::make_unique<forms::Application>();
    app_->SetRowSourceProvider(rows_.get());
    b_->app = app_.get();
    driver_ = std::make_unique<forms::Driver>(*app_);
  }
  void TearDown() override {
    driver_.reset();
    app_.reset();
  }
  fWBxmr01& Open() {
    auto f = app_->Load<fWBxmr01>("fWBxmr01", *b_);
    EXPECT_TRUE(f.ok());
    window_ = f.value();
    EXPECT_TRUE(window_->Show(forms::kModeless).ok());
    return *window_;
  }
  forms::TextBox& Box(const char* name) { return *window_->FindAs<forms::TextBox>(name); }
  forms::Label& Lbl(const char* name) { return *window_->FindAs<forms::Label>(name); }
  bool Visible(const char* name) { return window_->Find(name)->Visible(); }
  bool Enabled(const char* name) { return window_->Find(name)->Enabled(); }
  forms::Toolbar& Toolbar() { return *window_->FindAs<forms::Toolbar>("Toolbar1"); }
  void Type(const char* name, const char* text) {
    EXPECT_TRUE(driver_->Type(Box(name), text).ok()) << name;
  }
  void Enter(const char* name) {
    EXPECT_TRUE(driver_->Press(*window_->Find(name), forms::kKeyReturn).ok()) << name;
  }
  // The confirm by classification number of the fixture's single model 12345-0001.
  void ConfirmByClassification() {
    Type("txtRuibetu1", "12345");
    Type("txtRuibetu2", "1");
    Enter("txtRuibetu2");
  }

  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::Driver> driver_;
  fWBxmr01* window_ = nullptr;
};

TEST_F(MainWindow, EmptyStateAfterLoad) {
  Open();
  EXPECT_EQ(window_->Caption(), "BEXMORA for Windows [1]");
  for (const char* input : {"txtRuibetu1", "txtRuibetu2", "txtCarTypeCode", "txtCarBango",
                            "cmbMaker", "lblCarName", "lblYear", "lblEngne", "lblCarCapa"}) {
    EXPECT_TRUE(Visible(input)) << input;
  }
  for (const char* hidden :
       {"lblRuibetu1", "lblRuibetu2", "lblCarTypeCode", "lblCarBango", "lblMaker", "lstCarName",
        "txtYear", "cmbCarCapa", "mnuSENTAKU", "mnuTool"}) {
    EXPECT_FALSE(Visible(hidden)) << hidden;
  }
  for (const char* disabled : {"txtBuCode", "txtcount", "CmdInsert", "CmdDelete", "txtCarBango",
                               "lblEngne", "cmbCarCapa"}) {
    EXPECT_FALSE(Enabled(disabled)) << disabled;
  }
  EXPECT_TRUE(Enabled("cmdKakutei"));
  for (int i : {6, 7, 9}) EXPECT_FALSE(Toolbar().ButtonAt(i).enabled) << i;
  EXPECT_TRUE(Box("txtRuibetu1").HasFocus());
  EXPECT_EQ(window_->FindAs<forms::Menu>("mnuF_Clear")->ShortcutKey().key_code, forms::kKeyF12);
}

// Every button shows what it does, a caption or a picture; the estimate grid shows the line's
// display number once and each column as wide as the widest text it holds, in the grid's font
// (a half-width character is half the font's size, a cell keeps its margins beside it),
// but for the part name: at the window's design size it takes the room the other columns leave,
// so that every column is in view, and in a wider window its whole width.
TEST_F(MainWindow, ButtonsAndEstimateColumnsShowTheirContent) {
  Open();
  for (forms::Control* c : window_->Controls()) {
    auto* button = dynamic_cast<forms::CommandButton*>(c);
    if (button == nullptr) continue;
    EXPECT_TRUE(!button->Caption().empty() || button->Picture() != 0) << button->Name();
  }
  forms::Grid& grid = *window_->FindAs<forms::Grid>("TDBGrid1");
  std::vector<std::string> numbers;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    if (grid.Column(i).Visible() && grid.Column(i).Caption() == "NO") {
      numbers.push_back(grid.Column(i).DataField());
    }
  }
  EXPECT_EQ(numbers, std::vector<std::string>{"DSPCID"});

  const forms::Twips half_width = grid.FontSize() * 20 / 2;
  const forms::Twips room = forms::kCellMargin;
  const struct {
    const char* field;
    std::string widest;
  } columns[] = {
      {"DSPCID", "150"},       // the estimate holds 150 lines
      {"PARTSNO", "WB01100"},  // the part-code box takes 7
      {"SURYO", "9999"},       // the quantity box takes 4
      {"BXMRBNO", common::DisplayBxmrNo("123451234512")},
      {"JUNBNO", "90981-13004"},                        // a genuine number of the demo
      {"PTSNAME", "ヘッドランプバルブ（ロービーム）"},  // the demo's longest part name
      {"TEKIYOU", "    12,800"},                        // a price as the lines store it
      {"SHIKIBETU", "Ｐ"},
  };
  std::string fields = "CID", marks = "?";
  std::vector<workdb::Value> values = {150};
  for (const auto& c : columns) {
    fields += std::string(", ") + c.field;
    marks += ", ?";
    values.push_back(c.widest);
  }
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("INSERT INTO WBXMR01 (" + fields + ") VALUES (" + marks + ")", values)
                  .ok());
  ASSERT_TRUE(window_->FindAs<forms::DataControl>("Data1")->Refresh().ok());
  const forms::GridColumn* name = nullptr;
  for (const auto& c : columns) {
    SCOPED_TRACE(c.field);
    const forms::GridColumn* column = nullptr;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
      if (grid.Column(i).DataField() == c.field) column = &grid.Column(i);
    }
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->Visible());
    if (std::string(c.field) == "PTSNAME") {
      name = column;
      continue;
    }
    // The price's padding blanks stand outside its right-aligned column.
    const std::string shown = c.widest.substr(c.widest.find_first_not_of(' '));
    EXPECT_GE(column->Width(), common::AnsiLen(shown) * half_width + room);
  }
  ASSERT_NE(name, nullptr);
  struct Size {
    forms::Twips window_width;
    bool name_whole;
  };
  for (Size size : {Size{12000, false}, Size{16000, true}}) {
    SCOPED_TRACE(size.window_width);
    ASSERT_TRUE(driver_->Resize(*window_, size.window_width, 8475).ok());
    forms::Twips all = 0;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
      if (grid.Column(i).Visible()) all += grid.Column(i).Width();
    }
    EXPECT_LE(all, grid.ColumnRoom()) << "a column out of view";
    EXPECT_EQ(name->Width() >= common::AnsiLen(columns[5].widest) * half_width + room,
              size.name_whole);
    EXPECT_EQ(grid.CellCut(0, name->ColIndex()), !size.name_whole);
  }
  // A width the clerk set stays as set.
  ASSERT_TRUE(driver_->ResizeColumn(grid, name->ColIndex(), 4200).ok());
  ASSERT_TRUE(driver_->Resize(*window_, 12000, 8475).ok());
  EXPECT_EQ(name->Width(), 4200);
}

TEST_F(MainWindow, SendMenuBySendClass) {
  struct Case {
    const char* send_class;
    bool handheld;
    const char* online;
    const char* caption;  // nullptr: menu hidden
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"1", false, "", "UOE(&U)", {"発注(&H)", "在庫確認(&S)", "見積照会(&E)"}},
      {"2", true, "", "ｵﾝﾗｲﾝ(&U)", {"売上処理(&H)", "在庫問合わせ(&S)"}},
      {"2", false, "harrow", "ｵﾝﾗｲﾝ(&U)", {"売上処理(&H)", "在庫問合わせ(&S)"}},
      {"2", false, "DORVALIX", nullptr, {}},
      {"4",
       false,
       "",
       "UOE/連動(&P)",
       {"発注(&H)", "在庫確認(&S)", "見積照会(&E)", "-", "ﾊﾟｯｹｰｼﾞ連動(&P)"}},
      {"0", false, "", nullptr, {}},
      {"3", false, "", nullptr, {}},
      {"5", false, "", nullptr, {}},
      {"X", false, "", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.send_class) + " " + c.online);
    std::filesystem::remove_all(tmp_.At("C/RX-Pocket"));
    if (c.handheld) std::filesystem::create_directories(tmp_.At("C/RX-Pocket"));
    b_->g.gstrSendClass = c.send_class;
    b_->g.gstrOnline = c.online;
    forms::Application app;
    fWBxmr01* w = app.Load<fWBxmr01>("fWBxmr01", *b_).value();
    auto* uoe = w->FindAs<forms::Menu>("mnuUoe");
    EXPECT_EQ(uoe->Visible(), c.caption != nullptr);
    if (c.caption == nullptr) continue;
    EXPECT_EQ(uoe->Caption(), c.caption);
    std::vector<std::string> shown;
    for (forms::Menu* item : uoe->Items()) {
      if (item->Visible()) shown.push_back(item->Caption());
    }
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
  }
}

TEST_F(MainWindow, ToolbarInAndOutOfHandOverMode) {
  for (bool hand_over : {false, true}) {
    SCOPED_TRACE(hand_over);
    b_->g.gblnHandOver = hand_over;
    forms::Application app;
    fWBxmr01* w = app.Load<fWBxmr01>("fWBxmr01", *b_).value();
    auto& bar = *w->FindAs<forms::Toolbar>("Toolbar1");
    ASSERT_EQ(bar.ButtonCount(), 11);
    EXPECT_EQ(bar.ButtonAt(10).tool_tip, hand_over ? "SIへの引継ぎ" : "");
    EXPECT_EQ(bar.ButtonAt(11).tool_tip, hand_over ? "" : "VORN切替");
    EXPECT_EQ(bar.ButtonAt(10).enabled, !hand_over);  // disabled until a vehicle is identified
  }
}

TEST_F(MainWindow, ConfirmByClassificationWithLeadingZeros) {
  Open();
  Type("txtRuibetu1", "12");
  Type("txtRuibetu2", "7");  // leaving the first box pads it
  EXPECT_EQ(Box("txtRuibetu1").Text(), "00012");
  Enter("txtRuibetu2");
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  EXPECT_EQ(Lbl("lblRuibetu1").Caption(), "00012");
  EXPECT_EQ(Lbl("lblRuibetu2").Caption(), "0007");
  EXPECT_EQ(text::vb::Trim(Lbl("lblCarTypeCode").Caption()), "MR-07");
  EXPECT_EQ(text::vb::Trim(Lbl("lblMaker").Caption()), "東和自動車");
  EXPECT_EQ(Lbl("lblSaiyo").Caption(), "1204～1607");
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "00012-0007");
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  EXPECT_FALSE(Enabled("cmdKakutei"));
  EXPECT_TRUE(Visible("mnuSENTAKU"));
  EXPECT_TRUE(Visible("mnuTool"));
  for (int i : {6, 7, 9}) EXPECT_TRUE(Toolbar().ButtonAt(i).enabled) << i;
  // A year-month maker: the year box is the input, empty and focused.
  EXPECT_TRUE(Visible("txtYear"));
  EXPECT_FALSE(Visible("txtCarBango"));
  EXPECT_TRUE(Box("txtYear").HasFocus());
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(MainWindow, ConfirmByTypeCodeOfAChassisNumberMaker) {
  Open();
  Type("txtCarTypeCode", "hn-nv1");
  EXPECT_EQ(Box("txtCarTypeCode").Text(), "HN-NV1");
  Enter("txtCarTypeCode");
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  EXPECT_EQ(Lbl("lblRuibetu2").Caption(), "1987");
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "54321-1987");
  // The chassis-number box shows the first number of the model's range.
  EXPECT_TRUE(Visible("txtCarBango"));
  EXPECT_FALSE(Visible("txtYear"));
  EXPECT_EQ(Box("txtCarBango").Text(), "1000001");
  EXPECT_TRUE(Box("txtCarBango").HasFocus());
  // Padding on Enter and on leaving; the empty box stores "".
  Box("txtCarBango").SetText("");
  Type("txtCarBango", "1234");
  Enter("txtCarBango");
  EXPECT_EQ(Box("txtCarBango").Text(), "0001234");
  EXPECT_EQ(b_->g.gstrVinCode, "0001234");
  EXPECT_EQ(Column("HED_TBL", "VINCODE"), "0001234");
  EXPECT_TRUE(Box("txtBuCode").HasFocus());
  Box("txtCarBango").SetText("");
  ASSERT_TRUE(driver_->Focus(Box("txtCarBango")).ok());
  ASSERT_TRUE(driver_->Focus(Box("txtBuCode")).ok());
  EXPECT_EQ(b_->g.gstrVinCode, "");
}

TEST_F(MainWindow, ConfirmRefusals) {
  vehicle::RegisterScreens(b_->screens);
  Open();
  struct Case {
    const char *ruibetu1, *ruibetu2, *type_code;
    const char* message;  // nullptr: none
    const char* focus;
  };
  const Case cases[] = {
      {"", "", "", "恐れ入りますが類別・車種型式入力又は、ＫＥＹ車名の選択を願います。", nullptr},
      {"1234", "", "", nullptr, "txtRuibetu1"},
      {"12345", "12", "", nullptr, "txtRuibetu2"},
      {"", "0001", "", nullptr, "txtRuibetu1"},
      {"12345", "9999", "", "該当類別型式は登録されてません。", "txtRuibetu1"},
      {"", "", "QQ", "該当車種型式は登録されてません。", "txtCarTypeCode"},
      // Several models: the year-month dialog asks, and its close box stops the confirm.
      {"", "", "AB-100", nullptr, "txtRuibetu1"},
      {"22222", "0002", "", nullptr, "txtRuibetu1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ruibetu1) + "/" + c.ruibetu2 + "/" + c.type_code);
    host_->boxes.clear();
    Box("txtRuibetu1").SetText(c.ruibetu1);
    Box("txtRuibetu2").SetText(c.ruibetu2);
    Box("txtCarTypeCode").SetText(c.type_code);
    ASSERT_TRUE(driver_->Focus(Box("txtComment")).ok());
    window_->Kakutei();
    if (c.message != nullptr) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(host_->boxes.empty());
    }
    if (c.focus != nullptr) {
      EXPECT_TRUE(window_->Find(c.focus)->HasFocus());
    }
    EXPECT_EQ(b_->g.gintCarKeyMode, 0);
    EXPECT_EQ(RowCount("HED_TBL"), 0);
  }
  int asked = 0;
  for (const std::string& e : driver_->Headless().Events()) asked += e == "show fWBxmr13 modal";
  EXPECT_EQ(asked, 2);
}

// A confirm whose classification or makers file cannot be read (damaged, taken away, its reads
// failing after the open) names the file, and only that: no "not registered", no vehicle.
TEST_F(MainWindow, AConfirmOnAnUnreadableCatalogueNamesTheFileAndNothingMore) {
  vehicle::RegisterScreens(b_->screens);
  Open();
  struct Entry {
    const char *ruibetu1, *ruibetu2, *type_code;
  };
  const Entry entries[] = {{"12345", "0001", ""}, {"", "", "AB-100X"}};
  for (const char* file : {"RUBET.BTR", "MKRNM.BTR"}) {
    const std::string rel = "Q/BXMR/" + std::string(file);
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(file) + " " + state.what + " " + e.ruibetu1 + e.type_code);
        NewRecordManager();
        host_->boxes.clear();
        Box("txtRuibetu1").SetText(e.ruibetu1);
        Box("txtRuibetu2").SetText(e.ruibetu2);
        Box("txtCarTypeCode").SetText(e.type_code);
        ASSERT_TRUE(driver_->Focus(Box("txtComment")).ok());
        {
          const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
          window_->Kakutei();
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(file))});
        EXPECT_EQ(b_->g.gintCarKeyMode, 0);
        EXPECT_EQ(RowCount("HED_TBL"), 0);
        EXPECT_EQ(RowCount("HED_TBLS"), 0);
        tmp_.Write(rel, whole);
      }
    }
  }
}

TEST_F(MainWindow, ChassisNumberOutsideEveryRangeKeepsTheFocusThere) {
  Open();
  Box("txtCarBango").SetEnabled(true);
  Type("txtRuibetu1", "12345");
  Type("txtRuibetu2", "0001");
  Type("txtCarBango", "0050000");
  window_->Kakutei();
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_TRUE(Box("txtCarBango").HasFocus());
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(MainWindow, YearBoxEraConversionAndStorage) {
  Open();
  ConfirmByClassification();
  ASSERT_TRUE(Box("txtYear").HasFocus());
  const char* kOutOfRange = "年月の範囲外です。";
  struct Case {
    const char* typed;
    const char* shown;   // the box after typing
    const char* stored;  // gstrYearMonth after Enter; nullptr: message 1, nothing stored
  };
  const Case cases[] = {
      {"S63", "88", "1988"},      {"s64", "89", "1989"},
      {"H11", "99", "1999"},      {"H12", "00", "2000"},
      {"49", "49", "2049"},       {"50", "50", "1950"},
      {"0912", "0912", "200912"}, {"T05", "T05", nullptr},
      {"S65", "S65", nullptr},    {"0913", "0913", nullptr},
      {"1200", "1200", nullptr},  {"AB", "AB", nullptr},
      {"123", "123", nullptr},    {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    b_->g.gstrYearMonth = "unchanged";
    Box("txtYear").SetText("");
    host_->boxes.clear();
    Type("txtYear", c.typed);
    EXPECT_EQ(Box("txtYear").Text(), c.shown);
    Enter("txtYear");
    if (c.stored != nullptr) {
      EXPECT_TRUE(host_->boxes.empty());
      EXPECT_EQ(b_->g.gstrYearMonth, c.stored);
      EXPECT_EQ(Column("HED_TBL", "PYYMM"), c.stored);
      EXPECT_TRUE(Box("txtBuCode").HasFocus());
      ASSERT_TRUE(driver_->Focus(Box("txtYear")).ok());
    } else {
      ASSERT_FALSE(host_->boxes.empty());
      EXPECT_EQ(host_->boxes.back().text, kOutOfRange);
      EXPECT_EQ(host_->boxes.back().style, 48);
      EXPECT_EQ(host_->boxes.back().title, "BEXMORA for Windows [1]");
      EXPECT_EQ(b_->g.gstrYearMonth, "unchanged");
      EXPECT_TRUE(Box("txtYear").HasFocus());
    }
  }
}

TEST_F(MainWindow, MakerAndCarName) {
  Open();
  auto& maker = *window_->FindAs<forms::ComboBox>("cmbMaker");
  ASSERT_TRUE(driver_->DropDown(maker).ok());
  ASSERT_EQ(maker.ListCount(), 4);
  ASSERT_TRUE(driver_->Pick(maker, 0).ok());
  EXPECT_EQ(b_->g.gintCarKeyMode, 2);
  EXPECT_EQ(b_->g.gstrMkrCode, "TW");
  auto& names = *window_->FindAs<forms::ComboBox>("lstCarName");
  EXPECT_TRUE(names.Visible());
  EXPECT_EQ(names.Height(), 2200);
  EXPECT_TRUE(Visible("lblRuibetu1"));
  EXPECT_FALSE(Visible("txtRuibetu1"));
  ASSERT_EQ(names.ListCount(), 2);
  ASSERT_TRUE(driver_->Pick(names, 1).ok());  // ミライエ
  EXPECT_EQ(text::vb::Trim(Lbl("lblCarName").Caption()), "ミライエ");
  EXPECT_EQ(text::vb::Trim(Lbl("lblMaker").Caption()), "東和自動車");
  auto& capa = *window_->FindAs<forms::ComboBox>("cmbCarCapa");
  EXPECT_EQ(capa.Items(), (std::vector<std::string>{"", "1300", "1500"}));
  EXPECT_TRUE(capa.Visible());
  EXPECT_FALSE(Enabled("cmdKakutei"));
  EXPECT_TRUE(Enabled("txtBuCode"));
  EXPECT_TRUE(Box("txtYear").HasFocus());
  EXPECT_TRUE(Visible("mnuTool"));
  for (int i : {6, 7, 9}) EXPECT_TRUE(Toolbar().ButtonAt(i).enabled) << i;
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(MainWindow, MakerBeyondTheLastCarNameRecord) {
  Open();
  auto& maker = *window_->FindAs<forms::ComboBox>("cmbMaker");
  ASSERT_TRUE(driver_->DropDown(maker).ok());
  ASSERT_TRUE(driver_->Pick(maker, 3).ok());  // ZZ: after the last car-name record
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"車名の該当データが見つかりません．\rCode=1"});
  EXPECT_EQ(window_->FindAs<forms::ComboBox>("lstCarName")->ListCount(), 0);
  EXPECT_EQ(b_->g.gintCarKeyMode, 2);
}

TEST_F(MainWindow, ClearAllAndMenuClearReturnToTheEmptyState) {
  Open();
  ConfirmByClassification();
  ASSERT_EQ(b_->g.gintCarKeyMode, 1);
  ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_EQ(b_->g.gstrRuibetu1, "");
  EXPECT_EQ(RowCount("HED_TBL"), 0);
  EXPECT_EQ(Lbl("lblSaiyo").Caption(), "");
  EXPECT_EQ(Lbl("lblRuibetu1").Caption(), "");
  EXPECT_TRUE(Visible("txtRuibetu1"));
  EXPECT_TRUE(Enabled("cmdKakutei"));
  EXPECT_FALSE(Visible("mnuSENTAKU"));
  EXPECT_FALSE(Visible("txtCarBango"));  // the toolbar's clear shows the label
  EXPECT_TRUE(Visible("lblCarBango"));
  EXPECT_TRUE(Box("txtRuibetu1").HasFocus());
  EXPECT_TRUE(window_->Shinki());  // the emptied list has no current line
  ASSERT_TRUE(driver_->Press(forms::kKeyF12).ok());
  EXPECT_TRUE(Visible("txtCarBango"));  // the menu's clear shows the box
}

// A clear while a line is current leaves an empty list: the next part code is a new line, not an
// edit of a line that is gone.
TEST_F(MainWindow, AfterAClearWithALineCurrentTheNextPartCodeIsANewLine) {
  recmgr::RecordBuffer<recmgr::PcdnmRecord> part;
  part.Set(recmgr::PcdnmRecord::kSHOCODE, "030");
  part.Set(recmgr::PcdnmRecord::kPARTSNO, "AB12340");
  part.Set(recmgr::PcdnmRecord::kPTSNAME, "フロントブレーキパッド");
  WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", {std::string(part.view())});
  Open();
  auto type_code = [&] {
    Type("txtBuCode", "AB12340");
    Enter("txtBuCode");
  };
  for (const char* clear : {"toolbar", "menu"}) {
    SCOPED_TRACE(clear);
    ConfirmByClassification();
    type_code();
    ASSERT_EQ(RowCount("WBXMR01"), 1);
    // The clerk picks the line in the grid: edit mode.
    ASSERT_TRUE(driver_->ClickCell(*window_->FindAs<forms::Grid>("TDBGrid1"), 0, 2).ok());
    ASSERT_FALSE(window_->Shinki());
    if (std::string(clear) == "toolbar") {
      ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
    } else {
      ASSERT_TRUE(driver_->Press(forms::kKeyF12).ok());
    }
    EXPECT_EQ(RowCount("WBXMR01"), 0);
    EXPECT_TRUE(window_->Shinki());
    ConfirmByClassification();
    type_code();
    EXPECT_EQ(RowCount("WBXMR01"), 1);
    EXPECT_EQ(Column("WBXMR01", "PARTSNO"), "AB12340");
    EXPECT_TRUE(host_->boxes.empty()) << host_->boxes.front().text;
    ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
  }
}

TEST_F(MainWindow, AFailingClearLeavesTheWindowUsable) {
  Open();
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TABLE HED_TBL").ok());
  ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
  EXPECT_TRUE(window_->Enabled());
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_TRUE(Visible("txtRuibetu1"));
}

// A window of the estimate's: the illustration index, the 代替, set and genuine screens.
class EstimateWindow : public forms::Form {
 public:
  EstimateWindow(forms::Application& app, std::string_view name)
      : forms::Form(app, std::string(name)) {}
};

// The work database refuses to empty the estimate (a full disk): each of the clerk's clears is
// told, and the estimate stays whole, its lines with the vehicle and the comment they belong
// to, and the windows open on it with their picks and lines; once the disk takes the delete,
// the clear empties all and closes them. Before, the vehicle, the comment and the boxes emptied
// without a word while the lines stayed, and the next customer's order carried them; later the
// windows of the estimate closed before the refused delete.
TEST_F(MainWindow, AClearTheWorkDatabaseRefusesIsToldAndKeepsTheEstimate) {
  Open();
  ConfirmByClassification();
  const char* const windows[] = {"fWBxmr30", "fWBxmr14", "fWBxmr15", "fWBxmr20"};
  for (const char* name : windows) ASSERT_TRUE(app_->Load<EstimateWindow>(name, name).ok());
  b_->g.gintSetFormOpen = 1;
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO) "
                           "VALUES (1, 1, 'HL001', 2)")
                  .ok());
  window_->RefreshLines();
  window_->SetLineCount("1");
  Box("txtComment").SetText("山田様");
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR01", "DELETE");
  for (const char* clear : {"toolbar", "menu"}) {
    SCOPED_TRACE(clear);
    host_->boxes.clear();
    if (std::string(clear) == "toolbar") {
      ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
    } else {
      ASSERT_TRUE(driver_->Press(forms::kKeyF12).ok());
    }
    ASSERT_EQ(BoxTexts(),
              std::vector<std::string>{"画面をクリアできませんでした。\r"
                                       "ディスクの空き容量が足りません。\rErrCode= 3026"});
    EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
    EXPECT_EQ(RowCount("WBXMR01"), 1);
    EXPECT_EQ(window_->TDBGrid1->RecordCount(), 1);
    EXPECT_EQ(window_->LineCount(), "1");
    EXPECT_EQ(RowCount("HED_TBL"), 1);
    EXPECT_EQ(Box("txtComment").Text(), "山田様");
    EXPECT_EQ(b_->g.gintCarKeyMode, 1);
    EXPECT_EQ(b_->g.gstrRuibetu1, "12345");
    EXPECT_EQ(Lbl("lblRuibetu1").Caption(), "12345");
    EXPECT_TRUE(Visible("lblRuibetu1"));
    EXPECT_TRUE(Enabled("txtBuCode"));
    EXPECT_TRUE(window_->Enabled());
    for (const char* name : windows) EXPECT_NE(app_->Forms().Find(name), nullptr) << name;
    EXPECT_EQ(b_->g.gintSetFormOpen, 1);
  }
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_WBXMR01_DELETE").ok());
  host_->boxes.clear();
  ASSERT_TRUE(driver_->Press(forms::kKeyF12).ok());
  EXPECT_TRUE(host_->boxes.empty());
  for (const char* name : windows) EXPECT_EQ(app_->Forms().Find(name), nullptr) << name;
  EXPECT_EQ(b_->g.gintSetFormOpen, 0);
  EXPECT_EQ(RowCount("WBXMR01"), 0);
  EXPECT_EQ(window_->TDBGrid1->RecordCount(), 0);
  EXPECT_EQ(Box("txtComment").Text(), "");
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
}

// The work database refuses to store the vehicle a classification number found (HED_TBLS, the
// vehicle the fit checks of the other goods know; a full disk): the confirm tells it, without
// saying the classification is unknown, and does not take the vehicle; once the disk takes the
// row, the same Enter does. Before, the refusal was silent and the entry opened on a vehicle the
// fit checks did not have.
TEST_F(MainWindow, AVehicleTheWorkDatabaseRefusesToStoreIsToldAndNotConfirmed) {
  Open();
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBLS", "INSERT");
  ConfirmByClassification();
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"車両情報を保存できませんでした。\r"
                                                 "ディスクの空き容量が足りません。\rErrCode= 3026"});
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_TRUE(Visible("txtRuibetu1"));
  EXPECT_TRUE(Box("txtRuibetu1").HasFocus());
  EXPECT_FALSE(Enabled("txtBuCode"));
  EXPECT_FALSE(Visible("mnuSENTAKU"));
  EXPECT_EQ(RowCount("HED_TBL"), 0);
  EXPECT_EQ(b_->g.gstrRuibetu1, "");
  EXPECT_EQ(b_->g.gstrMkrCode, "");
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_HED_TBLS_INSERT").ok());
  host_->boxes.clear();
  Enter("txtRuibetu2");
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  EXPECT_EQ(Column("HED_TBLS", "RUIBETU"), "12345-0001");
  EXPECT_EQ(RowCount("HED_TBL"), 1);
}

// The selection's unload leaves its displacement in the combo's text (1300); a clear empties
// it with the list, so that the next vehicle, chosen by a car name that has no displacements
// (ソレイユ), shows none and the translation and the print take none. Before, the clear emptied
// the list alone, and 1300 stayed for the next vehicle.
TEST_F(MainWindow, AClearEmptiesTheDisplacementTheSelectionLeft) {
  Open();
  auto& maker = *window_->FindAs<forms::ComboBox>("cmbMaker");
  auto& names = *window_->FindAs<forms::ComboBox>("lstCarName");
  auto& capa = *window_->FindAs<forms::ComboBox>("cmbCarCapa");
  ASSERT_TRUE(driver_->DropDown(maker).ok());
  ASSERT_TRUE(driver_->Pick(maker, 0).ok());
  ASSERT_TRUE(driver_->Pick(names, 1).ok());  // ミライエ
  window_->SetVehicleBoxes("0401", "1300", "");
  ASSERT_EQ(window_->Displacement(), "1300");
  ASSERT_TRUE(driver_->Press(forms::kKeyF12).ok());
  EXPECT_EQ(capa.Text(), "");
  EXPECT_EQ(window_->Displacement(), "");
  ASSERT_TRUE(driver_->DropDown(maker).ok());
  ASSERT_TRUE(driver_->Pick(maker, 0).ok());
  EXPECT_EQ(b_->g.gstrHaikir, "");
  ASSERT_TRUE(driver_->Pick(names, 0).ok());  // ソレイユ
  EXPECT_EQ(text::vb::Trim(Lbl("lblCarName").Caption()), "ソレイユ");
  EXPECT_EQ(capa.Text(), "");
  EXPECT_EQ(window_->Displacement(), "");
  EXPECT_EQ(b_->g.gstrHaikir, "");
}

TEST_F(MainWindow, MinimumSizeOnResize) {
  Open();
  ASSERT_TRUE(driver_->Resize(*window_, 9000, 6000).ok());
  EXPECT_EQ(window_->Width(), 12000);
  EXPECT_EQ(window_->Height(), 8475);
  auto* grid = window_->Find("TDBGrid1");
  EXPECT_EQ(grid->Width(), 11625);
  EXPECT_EQ(grid->Height(), 3805);
  ASSERT_TRUE(driver_->Resize(*window_, 15000, 10000).ok());
  EXPECT_EQ(grid->Width(), 14625);
  EXPECT_EQ(grid->Height(), 5330);
  EXPECT_EQ(window_->Find("lblTekiTotal")->Left(), 15000 - 1845);
  EXPECT_EQ(window_->Find("lblTekiTotal")->Top(), 10000 - 1480);
  // The status bar is aligned at the bottom of the client area (the frame, the caption and the
  // menu bar take 705 twips of the height) and spans it, whatever top the resize gives it.
  EXPECT_EQ(window_->Find("StatusBar1")->Top(), 10000 - 705 - 315);
  EXPECT_EQ(window_->Find("StatusBar1")->Width(), window_->ScaleWidth());
  EXPECT_EQ(window_->Find("Picture1")->Left(), 15000 - 480 - 160);
}

TEST_F(MainWindow, CloseQuestion) {
  Open();
  host_->answers.push_back(forms::kIdCancel);
  ASSERT_TRUE(driver_->Close(*window_).ok());
  ASSERT_FALSE(host_->boxes.empty());
  EXPECT_EQ(host_->boxes.back().text, "BEXMORAを終了しますか？");
  EXPECT_EQ(host_->boxes.back().style, forms::kMbOkCancel | forms::kMbQuestion);
  EXPECT_TRUE(window_->IsLoaded());
  EXPECT_FALSE(app_->Ended());
  EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr01", "top"), "Error");
  EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr01", "GridColm"), "Error");
  EXPECT_TRUE(tmp_.Exists("C/VORN/BEX_1.MDB"));

  host_->answers.push_back(forms::kIdOk);
  ASSERT_TRUE(driver_->Close(*window_).ok());
  EXPECT_TRUE(app_->Ended());
  EXPECT_FALSE(tmp_.Exists("C/VORN/BEX_1.MDB"));
}

// A layout file that refuses the window's layout (its folder is gone) loses the layout, but not
// without a word: one box says so when the program ends, however many values were refused and
// however often the window was closed.
TEST_F(MainWindow, ALayoutThatCannotBeSavedIsToldOnceAtTheEnd) {
  Open();
  b_->g.gstrKeyIni = "GONE\\qrvornky.ini";
  host_->answers.push_back(forms::kIdCancel);
  ASSERT_TRUE(driver_->Close(*window_).ok());
  host_->answers.push_back(forms::kIdCancel);
  ASSERT_TRUE(driver_->Close(*window_).ok());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, "BEXMORAを終了しますか？"));
  host_->boxes.clear();
  host_->answers.push_back(forms::kIdOk);
  ASSERT_TRUE(driver_->Close(*window_).ok());
  EXPECT_TRUE(app_->Ended());
  ASSERT_EQ(host_->boxes.size(), 2u);
  EXPECT_EQ(host_->boxes[1].text,
            std::string(common::kLayoutNotKept) + "\rC:\\VORN\\GONE\\qrvornky.ini");
  EXPECT_EQ(host_->boxes[1].style, forms::kMbExclamation);
  EXPECT_EQ(host_->boxes[1].title, "BEXMORA for Windows [1]");
  EXPECT_FALSE(tmp_.Exists("C/VORN/GONE"));
}

TEST_F(MainWindow, HandOverConfirmsOnFirstActivationOnly) {
  b_->g.gblnHandOver = true;
  auto f = app_->Load<fWBxmr01>("fWBxmr01", *b_);
  ASSERT_TRUE(f.ok());
  window_ = f.value();
  Box("txtCarTypeCode").SetText("HN-NV1");
  ASSERT_TRUE(window_->Show(forms::kModeless).ok());
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  EXPECT_TRUE(Toolbar().ButtonAt(10).enabled);
  ASSERT_TRUE(driver_->ClickToolbar(Toolbar(), 2).ok());
  Box("txtCarTypeCode").SetText("HN-NV1");
  forms::Form* other = app_->Load<forms::Form>("other", "other").value();
  ASSERT_TRUE(other->Show(forms::kModeless).ok());
  ASSERT_TRUE(window_->SetFocus().ok());
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_FALSE(Toolbar().ButtonAt(10).enabled);
}

TEST_F(MainWindow, HandOverWithOnlyTheFirstClassificationPartDoesNotConfirm) {
  b_->g.gblnHandOver = true;
  window_ = app_->Load<fWBxmr01>("fWBxmr01", *b_).value();
  Box("txtRuibetu1").SetText("12345");
  ASSERT_TRUE(window_->Show(forms::kModeless).ok());
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_TRUE(host_->boxes.empty());
}

}  // namespace
}  // namespace mainscreen
