// fWBxmr02: design, Load, Resize, Unload, the marking of groups and the two commands.
#include "main/selection/fwbxmr02.h"

#include <string>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/goods_groups.h"
#include "main/mainscreen/translation_run.h"
#include "main/selection/bas_wbxmr03.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

using common::kGothic;
// Twips, used both as the opening size and as the floor that Form_Resize enforces.
constexpr forms::Twips kMinWidth = 12000;
constexpr forms::Twips kMinHeight = 8475;
// How a marked group shows in the 選択 column.
constexpr char kMarkedText[] = "●";

// Builds one of the two group grids with identical columns, so Grid_MouseDown can serve both. 選択
// has to stay column 0, because that handler takes a click in column 0 as a mark. The data control
// must exist before the call, since the grid is bound to it here.
forms::Grid* GroupGrid(forms::Form& f, const char* name, forms::Control* frame,
                       forms::Twips left, forms::DataControl* data) {
  auto* grid = f.Add<forms::Grid>(name, -1, frame);
  grid->Move(left, 240, 5700, 5880);
  grid->SetFont(kGothic, 11.25);
  // The value items change only what is displayed: SELFLG holds "1" or "0", and the cell shows ●
  // or a blank.
  grid->AddColumn("選択", "SELFLG", 540).AddValueItem({"1", kMarkedText, 0});
  grid->Column(0).AddValueItem({"0", " ", 0});
  grid->AddColumn("SEC-No", "SEC", 780);
  grid->AddColumn("選択商品", "SHONAMEDSP", 2340);
  grid->AddColumn("絞り込み条件", "SHODETAIL", 2010);
  // Marks are written through the recordset in Grid_MouseDown, so the cells themselves accept no
  // typing.
  grid->SetAllowUpdate(false);
  grid->SetFitColumnsToText(true);
  grid->SetDataSource(data);
  return grid;
}

}  // namespace

// Creates the controls parents first (frame, data controls, then grids) and wires the events last.
// Each grid's MouseDown passes its own data control along, and that pairing must match the one
// given to GroupGrid.
fWBxmr02::fWBxmr02(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr02"), b_(b) {
  SetCaption("商品選択");
  Move(0, 0, kMinWidth, kMinHeight);
  Frame1 = Add<forms::Frame>("Frame1");
  Frame1->Move(60, 60, 11760, 6300);
  Data1 = Add<forms::DataControl>("Data1", -1, Frame1);
  Data1->SetRecordSource("ENTSHO_TBL");
  Data1->SetVisible(false);
  Data2 = Add<forms::DataControl>("Data2", -1, Frame1);
  Data2->SetRecordSource("ENTSHO_TBL2");
  Data2->SetVisible(false);
  TDBGrid1 = GroupGrid(*this, "TDBGrid1", Frame1, 120, Data1);
  TDBGrid2 = GroupGrid(*this, "TDBGrid2", Frame1, 5880, Data2);
  cmdHonyaku = Add<forms::CommandButton>("cmdHonyaku");
  cmdHonyaku->Move(6600, 6480, 2400, 495);
  cmdHonyaku->SetCaption("翻  訳");
  cmdHonyaku->SetFont(kGothic, 11.25);
  cmdCancel = Add<forms::CommandButton>("cmdCancel");
  cmdCancel->Move(9240, 6480, 2400, 495);
  cmdCancel->SetCaption("初期画面");
  cmdCancel->SetFont(kGothic, 11.25);
  StatusBar1 = Add<forms::StatusBar>("StatusBar1");
  StatusBar1->Move(0, 7440, kMinWidth - 120, 315);
  StatusBar1->SetFont(kGothic, 11.25);
  StatusBar1->SetStyle(forms::StatusBar::kSimple);

  TDBGrid1->MouseDown = [this](int, int, forms::Twips x, forms::Twips y) {
    Grid_MouseDown(*TDBGrid1, *Data1, x, y);
  };
  TDBGrid2->MouseDown = [this](int, int, forms::Twips x, forms::Twips y) {
    Grid_MouseDown(*TDBGrid2, *Data2, x, y);
  };
  cmdHonyaku->Click = [this] { cmdHonyaku_Click(); };
  cmdCancel->Click = [this] { cmdCancel_Click(); };
  Load = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

// Empties the old choice, then fills the grids. The database names have to be set and
// BuildGoodsList has to finish before the two Refresh calls, or the grids would be read without
// the new list.
void fWBxmr02::Form_Load() {
  common::BxmrState& g = b_.g;
  g.gdbWork.Execute("DELETE FROM SELSHO_TBL").IgnoreError();
  selection_done_ = 0;
  Data1->SetDatabaseName(g.gstrVornDir + g.gstrWorkDbName);
  Data2->SetDatabaseName(g.gstrVornDir + g.gstrWorkDbName);
  StatusBar1->SetSimpleText("選択欄をｸﾘｯｸして商品の選択を行って下さい");
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  mainscreen::BuildGoodsList(b_);
  Data1->Refresh().IgnoreError();
  Data2->Refresh().IgnoreError();
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  // While this is true, Form_Resize leaves the window where it stands.
  centred_ = true;
}

// Enforces the minimum size and centres the window once it had to be enlarged. A window pulled to
// 11000 wide goes back to 12000, and on a screen 15360 wide its left edge becomes (15360 - 12000)
// / 2 = 1680.
void fWBxmr02::Form_Resize() {
  if (WindowState() == forms::kWindowMinimized) return;
  if (Height() < kMinHeight) {
    SetHeight(kMinHeight);
    centred_ = false;
  }
  if (Width() < kMinWidth) {
    SetWidth(kMinWidth);
    centred_ = false;
  }
  if (!centred_) {
    forms::Screen& screen = App().Screen();
    Move((screen.Width() - Width()) / 2, (screen.Height() - Height()) / 2);
    App().DoEvents();
  }
}

// Runs for every way of leaving the screen. With selection_done_ still 0 the marked groups are
// appended here, so a path that handles the groups itself must set the flag before it unloads the
// form.
void fWBxmr02::Form_Unload(int&) {
  common::SaveFormPos(b_, Name());
  common::SaveGridCols(b_, Name(), *TDBGrid1, "");
  if (selection_done_ == 0) ApplyGroupSelection(b_);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

// A click in the 選択 column marks or unmarks its group; elsewhere it only makes the row current.
void fWBxmr02::Grid_MouseDown(forms::Grid& grid, forms::DataControl& data, forms::Twips x,
                              forms::Twips y) {
  const int col = grid.ColContaining(x);
  const int row = grid.RowContaining(y);
  // The space below the last filled row also gives a row number, so the upper bound is checked as
  // well.
  if (row < 0 || row >= grid.VisibleRows()) return;
  // The row is made current first because the mark below is written to the recordset's current
  // record, not to a grid cell.
  if (!grid.SetRow(row).ok() || col != 0) return;
  forms::Recordset& rs = data.Recordset();
  // Remembered because the Refresh further down rereads the table and loses the position.
  const int at = rs.AbsolutePosition();
  if (at < 0) return;
  const std::string flag = rs.Value("SELFLG").value_or("");
  // Only "1" counts as marked; "0", an empty or an unreadable flag all turn into "1".
  const core::Status marked = rs.SetValue("SELFLG", flag == "1" ? "0" : "1");
  if (!marked.ok()) {
    // A mark the work database did not keep is told once, and the grid shows the group as it is
    // stored: a mark shown but not kept would be missing at 翻訳.
    rs.CancelUpdate().IgnoreError();
    TellChoiceNotKept(b_, marked);
  }
  grid.Refresh();
  data.Refresh().IgnoreError();
  rs.SetAbsolutePosition(at).IgnoreError();
}

// Takes the marked groups through SELSHO_TBL into estimate lines, translates them, and then picks
// the next screen by the HONFLG values left in WBXMR01. Each early return that keeps the form open
// puts the pointer back to normal first.
void fWBxmr02::cmdHonyaku_Click() {
  common::BxmrState& g = b_.g;
  // Has to be set before any Unload below, because Form_Unload would otherwise append the same
  // groups a second time.
  selection_done_ = 1;
  g.gintFromGoodsList = 1;
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  Data1->Refresh().IgnoreError();
  if (!BuildSelectedGroups(b_)) {
    common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
    return;
  }
  // Only tests whether a row was written; a query that fails is treated like an empty choice and
  // gives the same message.
  auto any = g.gdbWork.OpenRecordset("SELECT * FROM SELSHO_TBL", workdb::RecordsetType::kForwardOnly);
  if (!any.ok() || any.value()->Eof()) {
    common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
    common::ShowMessage(b_, kMsgNoGoodsChosen);
    return;
  }
  any.value()->Close();
  if (!AddChosenGroups(b_)) {
    App().Unload(*this).IgnoreError();
    return;
  }
  // Nothing waiting in '0' (every code already there, or none added) is no failure.
  const std::int16_t translated = mainscreen::ResolveNewGoodsLines(b_);
  // Results 0 and 2 both go on to the line checks; any other result leaves this screen open.
  if (translated != 0 && translated != 2) {
    common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
    return;
  }
  // True when at least one line carries the given HONFLG. A failed query answers false, as if
  // there were no such line.
  auto lines_in = [&](const char* honflg) {
    auto rs = g.gdbWork.OpenRecordset(
        std::string("SELECT * ") + "  FROM WBXMR01" + "  WHERE HONFLG = '" + honflg + "';",
        workdb::RecordsetType::kForwardOnly);
    return rs.ok() && !rs.value()->Eof();
  };
  // A local reference, so the steps after the Unload calls need not read the form's own b_.
  common::Bxmr& b = b_;
  // Lines with '2' still need a choice of part number. This modal screen is unloaded, and its
  // events are processed, before the modeless fWBxmr03 opens.
  if (lines_in("2")) {
    App().Unload(*this).IgnoreError();
    App().DoEvents();
    b.screens.Show("fWBxmr03", forms::kModeless).IgnoreError();
    return;
  }
  App().Unload(*this).IgnoreError();
  bool too_many = false;
  // Lines with '3' had too many records: the clerk is told, they are reset, and the focus goes to
  // the year or chassis field instead of the part code.
  if (lines_in("3")) {
    common::ShowMessage(b, mainscreen::kMsgTooManyRecords);
    too_many = true;
    std::int16_t state = 1;
    mainscreen::ResetPendingLines(b, state);
  }
  mainscreen::RefreshMainGrid(b).IgnoreError();
  mainscreen::ShowEstimateTotal(b);
  if (common::MainWindow* main = b.screens.main_window()) {
    if (too_many) {
      main->FocusYearOrChassis();
    } else {
      main->FocusPartCode();
    }
  }
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
}

// Unload runs Form_Unload first, so the marked groups are already handled when the focus moves to
// the main window.
void fWBxmr02::cmdCancel_Click() {
  common::Bxmr& b = b_;
  App().Unload(*this).IgnoreError();
  if (common::MainWindow* main = b.screens.main_window()) main->FocusPartCode();
}

}  // namespace selection
