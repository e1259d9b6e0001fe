/*
 * Builds the window where the clerk picks one candidate model or all of them, and lets it close
 * only once the choice is accepted. Both grids read HED_TBL through one hidden data control, so
 * they share a current row, and the number box takes its number from that row. The buttons and
 * Enter end by asking for the window to be unloaded; the unload handler then applies the number in
 * the box and cancels the closing when it is refused. LoadVehicleTypes has to fill HED_TBL and
 * gintVehicleHits before the window loads.
 */
#include "main/vehicle/fwbxmr11.h"

#include <string>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/vehicle/bas_wbxmr11.h"
#include "main/vehicle/fwbxmr13.h"
#include "platform/forms/controls.h"

namespace vehicle {
using common::DesignDialog;
using common::Place;

namespace {

struct ColumnDesign {
  const char* caption;
  const char* field;
  forms::Twips width;
};
constexpr ColumnDesign kGrid1Columns[] = {
    {"NO", "RECID", 540},        {"類別ｺｰﾄﾞ", "RUIBETU", 1320}, {"ﾒｰｶｰ", "MKRNAME", 2520},
    {"車  名", "SHANAME", 2520}, {"車種型式", "SHAKATA", 2400}, {"ｴﾝｼﾞﾝ型式", "ENGINE", 1200},
};
// RECID comes first here too, so a row can be matched with its row in the upper grid and with the
// number typed in the box.
constexpr ColumnDesign kGrid2Columns[] = {
    {"NO", "RECID", 540},      {"排気量", "HAIKIR", 1020}, {"ｴﾝｼﾞﾝ区分", "NENRYO", 1200},
    {"採用", "SAIYOU", 780},   {"廃止", "HAISHI", 780},    {"ﾎﾞﾃﾞｨ", "BODY", 1200},
    {"ｸﾞﾚｰﾄﾞ", "GRADE", 1200}, {"ﾐｯｼｮﾝ", "MISSION", 1200}, {"ｼﾌﾄ", "SHIFT", 1020},
    {"ﾄﾞｱ", "DOOR", 1080},
};

// N is deduced from the array, so tables of different lengths share this code. Updating is
// switched off because the choice is later read from these same rows.
template <std::size_t N>
void AddColumns(forms::Grid& grid, const ColumnDesign (&columns)[N]) {
  for (const ColumnDesign& c : columns) grid.AddColumn(c.caption, c.field, c.width);
  grid.SetAllowUpdate(false);
}

}  // namespace

fWBxmr11::fWBxmr11(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr11"), b_(b) {
  DesignDialog(*this, "車種型式選択", 11160, 6360);

  Frame1 = Place<forms::Frame>(*this, "Frame1", 120, 60, 10920, 2640);
  Data1 = Add<forms::DataControl>("Data1", -1, Frame1);
  Data1->SetVisible(false);
  Data1->SetRecordSource("HED_TBL");
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 120, 240, 10680, 2280, -1, Frame1);
  AddColumns(*TDBGrid1, kGrid1Columns);
  for (int i = 0; i < TDBGrid1->ColumnCount(); ++i) {
    TDBGrid1->Column(i).SetBackColor(forms::kColorWhite);
  }
  TDBGrid1->SetDataSource(Data1);
  Frame2 = Place<forms::Frame>(*this, "Frame2", 120, 2760, 10920, 2280);
  TDBGrid2 = Place<forms::Grid>(*this, "TDBGrid2", 120, 240, 10680, 1920, -1, Frame2);
  AddColumns(*TDBGrid2, kGrid2Columns);
  TDBGrid2->SetDataSource(Data1);

  Label1 = Place<forms::Label>(*this, "Label1", 120, 5220, 1200, 390);
  Label1->SetCaption("NO選択");
  Label1->SetBorderStyle(1);
  Label1->SetBackColor(forms::kColorButtonFace);
  txtSelectNo = Place<forms::TextBox>(*this, "txtSelectNo", 1380, 5220, 900, 390);
  txtSelectNo->SetAlignment(forms::kAlignRight);
  auto* confirm = Place<forms::CommandButton>(*this, "Command1", 2520, 5160, 1680, 510, 0);
  confirm->SetCaption("初期画面");
  auto* take_all = Place<forms::CommandButton>(*this, "Command1", 4320, 5160, 1680, 510, 1);
  take_all->SetCaption("全選択");
  lblKensu = Place<forms::Label>(*this, "lblKensu", 9840, 5220, 1200, 390);
  lblKensu->SetBorderStyle(1);
  lblKensu->SetAlignment(forms::kAlignRight);
  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 5940, 11160, 420);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "", 11160).IgnoreError();

  // The number box takes the focus first; the grids follow it.
  txtSelectNo->SetTabIndex(0);
  confirm->SetTabIndex(1);
  take_all->SetTabIndex(2);
  Frame1->SetTabIndex(3);
  TDBGrid1->SetTabIndex(4);
  Frame2->SetTabIndex(5);
  TDBGrid2->SetTabIndex(6);

  // The index is captured by value, so each button passes its own 0 or 1 to the shared handler.
  // The loop has to come after both buttons are placed.
  Command1.ForEach([this](forms::CommandButton& button, int i) {
    button.Click = [this, i] { Command1_Click(i); };
  });
  txtSelectNo->GotFocus = [this] { txtSelectNo_GotFocus(); };
  txtSelectNo->KeyDown = [this](int& key_code, int) {
    if (key_code == forms::kKeyUp || key_code == forms::kKeyDown) {
      MoveVehicleRowByKey(b_, *this, key_code);
    }
  };
  txtSelectNo->KeyPress = [this](int& key_ascii) { txtSelectNo_KeyPress(key_ascii); };
  for (forms::Grid* grid : {TDBGrid1, TDBGrid2}) {
    grid->Click = [this, grid] { Grid_Click(*grid); };
  }
  Load = [this] { Form_Load(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

void fWBxmr11::Form_Load() {
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  // The path has to be set before Refresh, which reads HED_TBL from it. The two parts are joined
  // with no separator added.
  Data1->SetDatabaseName(b_.g.gstrVornDir + b_.g.gstrWorkDbName);
  lblKensu->SetCaption(std::to_string(b_.g.gintVehicleHits));
  Data1->Refresh().IgnoreError();
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  // Five candidates still show the button (5 < 6), six hide it. Command1_Click reads this
  // visibility to decide whether a typed "0" is allowed.
  Command1(1)->SetVisible(b_.g.gintVehicleHits < kTakeAllHiddenFrom);
  b_.g.gintAllModels = 0;
  StatusBar1->SetPanelText(1, "車種の選択をして下さい").IgnoreError();
}

// Applies the choice while the window can still be kept: SetVehicleHeader returns 1 for a refused
// number, and a nonzero cancel stops the unload.
void fWBxmr11::Form_Unload(int& cancel) {
  // The layout is kept even when the choice is refused and the window stays.
  common::SaveFormPos(b_, Name());
  // The suffixes "1" and "2" keep the two grids' column layouts apart under the one form name.
  common::SaveGridCols(b_, Name(), *TDBGrid1, "1");
  common::SaveGridCols(b_, Name(), *TDBGrid2, "2");
  if (SetVehicleHeader(b_, *this) != 0) cancel = 1;
}

void fWBxmr11::Command1_Click(int index) {
  if (index == 1) {
    txtSelectNo->SetText("0");
    App().DoEvents();
    b_.g.gintAllModels = 1;
  }
  // Catches a "0" typed by hand while the button is hidden. After a click on the button itself the
  // test fails, because the button is visible, and the unload goes on.
  if (txtSelectNo->Text() == "0" && !Command1(1)->Visible()) {
    b_.host.MsgBox(kNumberOutOfRangeText, forms::kMbOkOnly, "");
    txtSelectNo->SetFocus().IgnoreError();
    return;
  }
  App().Unload(*this).IgnoreError();
}

// The position counts from 0, so the first row gives 1. Whatever was typed before is replaced each
// time the box gains the focus.
void fWBxmr11::txtSelectNo_GotFocus() {
  b_.g.gintCurRow = Data1->Recordset().AbsolutePosition() + 1;
  txtSelectNo->SetText(std::to_string(b_.g.gintCurRow));
}

// Setting key_ascii to 0 swallows the key. Enter is swallowed as well, after acting like button 0,
// so a typed number can be confirmed without the mouse.
void fWBxmr11::txtSelectNo_KeyPress(int& key_ascii) {
  const bool passes = (key_ascii >= '0' && key_ascii <= '9') || key_ascii == '.' ||
                      key_ascii == forms::kKeyBack || key_ascii == forms::kKeyReturn;
  if (!passes) {
    key_ascii = 0;
    return;
  }
  if (key_ascii == forms::kKeyReturn) {
    key_ascii = 0;
    Command1_Click(0);
  }
}

// Sending the focus to the grid and then to the box makes the box gain it anew, and its GotFocus
// handler writes the picked row's number.
void fWBxmr11::Grid_Click(forms::Grid& grid) {
  grid.SetFocus().IgnoreError();
  txtSelectNo->SetFocus().IgnoreError();
}

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr11>("fWBxmr11");
  screens.RegisterForm<fWBxmr13>("fWBxmr13");
}

}  // namespace vehicle
