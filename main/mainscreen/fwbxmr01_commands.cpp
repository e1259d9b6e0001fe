// fWBxmr01: the commands of the menus, the toolbar and CmdJyunsei (print, illustration index,
// goods list, translation, genuine part-number search, catalogue switch).
#include <string>

#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/commands.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/mainscreen/printing.h"
#include "main/mainscreen/translation_run.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"

namespace mainscreen {
namespace {

constexpr int kMsgIllustrationFiles = 29;

}  // namespace

void fWBxmr01::InstallCommands() {
  auto on = [](forms::Menu* menu, std::function<void()> handler) {
    menu->Click = std::move(handler);
  };
  on(mnuF_Print, [this] {
    SaveHeaderFromScreen();
    PrintEstimate();
  });
  on(mnuS_Emokuji, [this] { ShowIllustrationIndex(); });
  on(mnuS_Shohin, [this] {
    SaveHeaderFromScreen();
    ShowGoodsList();
  });
  on(mnuT_Honyaku, [this] { mnuT_Honyaku_Click(b_, translation); });
  on(mnuT_Jun, [this] {
    SaveHeaderFromScreen();
    ShowGenuineSearch(true);
  });
  if (auto* button = CmdJyunsei) {
    button->Click = [this] { ShowGenuineSearch(false); };
  }
  toolbar_command = [this](int index) { ToolbarCommand(index); };

  translation.refresh_data = [this] {
    Data1->Refresh().IgnoreError();
    SetEnabled(true);
    StatusBar1->SetSimpleText("");
  };
  translation.save_vehicle_header = [this] { SaveHeaderFromScreen(); };
  translation.show_message = [this](int code) { common::ShowMessage(b_, code); };
  translation.year_box_visible = [this] { return txtYear->Visible(); };
  translation.set_focus = [this](std::string_view control) {
    if (forms::Control* c = Find(control)) c->SetFocus().IgnoreError();
  };
  translation.reset_pending_lines = [this](int selector) {
    std::int16_t state = static_cast<std::int16_t>(selector);
    ResetPendingLines(b_, state);
  };
  translation.refresh_main_grid = [this] { RefreshMainGrid(b_).IgnoreError(); };
  translation.show_estimate_total = [this] { ShowEstimateTotal(b_); };
}

// Buttons 1 (exit), 2 (clear) and 10 in hand-over mode are the window's own; the separators do
// nothing.
void fWBxmr01::ToolbarCommand(int index) {
  switch (index) {
    case 4:
      PrintEstimate();
      break;
    case 6:
      ShowIllustrationIndex();
      break;
    case 7:
      ShowGoodsList();
      break;
    case 9:
      Translate(b_, translation);
      break;
    case 11:
      if (!b_.g.gblnHandOver) StartCatalog(b_);
      break;
    default:
      break;
  }
}

void fWBxmr01::SaveHeaderFromScreen() { SaveVehicleHeader(b_, txtComment->Text()).IgnoreError(); }

void fWBxmr01::PrintEstimate() {
  PrintEstimateReport(b_, lblColCount->Caption(), lblTekiTotal->Caption());
  // Back to the field that had the focus: its title carries the focus marker.
  auto marked = [](const forms::Label* title) { return title->BackColor() == forms::kColorGreen; };
  forms::TextBox* target = nullptr;
  if (marked(lblBuCodeTitle)) {
    target = txtBuCode;
  } else if (marked(lblRuibetuTitle)) {
    target = txtRuibetu1;
  } else if (marked(lblCarTypeCodeTitle)) {
    target = txtCarTypeCode;
  } else if (txtcount->Enabled()) {
    target = txtcount;
  }
  if (target != nullptr) target->SetFocus().IgnoreError();
}

void fWBxmr01::ShowGoodsList() {
  forms::Form* screen = load_screen ? load_screen("fWBxmr02") : nullptr;
  if (screen == nullptr) return;
  common::RestoreFormPos(b_, "fWBxmr02");
  screen->Show(forms::kModal).IgnoreError();
}

void fWBxmr01::ShowGenuineSearch(bool restore_grid_cols) {
  forms::Form* screen = load_screen ? load_screen("fWBxmr20") : nullptr;
  if (screen == nullptr) return;
  common::RestoreFormPos(b_, "fWBxmr20");
  if (restore_grid_cols) {
    if (auto* grid = screen->FindAs<forms::Grid>("TDBGrid1")) {
      common::RestoreGridCols(b_, "fWBxmr20", *grid, "");
    }
  }
  screen->Show(forms::kModeless).IgnoreError();
}

void fWBxmr01::ShowIllustrationIndex() {
  if (!clear_pick_table || !read_bex_group || !show_illustration) return;
  clear_pick_table();
  if (read_bex_group() != 0) {
    common::ShowMessage(b_, kMsgIllustrationFiles);
    return;
  }
  if (!show_illustration()) common::ShowMessage(b_, kMsgIllustrationFiles);
}

}  // namespace mainscreen
