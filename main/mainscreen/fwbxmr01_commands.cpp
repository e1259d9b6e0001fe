// fWBxmr01: the commands of the menus, the toolbar and CmdJyunsei (print, illustration index,
// goods list, translation, genuine part-number search, catalogue switch).
#include <string>

#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/illustration/bas_wbxmr30.h"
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

void fWBxmr01::InstallCommands() {
  // The page carries the header row: one the work database refuses is told, and the last saved
  // vehicle and comment are not printed for this estimate.
  mnuF_Print->Click = [this] {
    if (SaveVehicleHeaderOrTell(b_, txtComment->Text())) PrintEstimate();
  };
  mnuS_Emokuji->Click = [this] { ShowIllustrationIndex(); };
  mnuS_Shohin->Click = [this] {
    SaveHeaderFromScreen();
    ShowGoodsList();
  };
  mnuT_Honyaku->Click = [this] { mainscreen::mnuT_Honyaku_Click(b_); };
  mnuT_Jun->Click = [this] {
    SaveHeaderFromScreen();
    ShowGenuineSearch(true);
  };
  CmdJyunsei->Click = [this] { ShowGenuineSearch(false); };
  // The send menu: every command saves the vehicle header first; the order and the stock
  // enquiry clear the screen once they have gone out (the stock enquiry of send class 2 keeps
  // the estimate).
  ordering::SendScreen estimate;
  estimate.save_header = [this] { SaveHeaderFromScreen(); };
  estimate.clear = [this] { return ClearScreen(false); };
  estimate.stock_keeps_list_in_class_2 = true;
  send_ = std::make_unique<ordering::SendController>(b_, std::move(estimate));
  // While the part-number selection is open the estimate cannot be cleared: a request that ends
  // in the clear is refused before anything is written or sent, as the clear itself is, so that
  // no request goes out that the clerk reads as refused and sends again. The estimate enquiry,
  // the stock enquiry that keeps the list and the package linkage change nothing on screen.
  mnuU_Hachu->Click = [this] {
    if (!RefusedWhileSelecting()) send_->Order();
  };
  mnuU_Zaiko->Click = [this] {
    if (send_->StockEnquiryKeepsList() || !RefusedWhileSelecting()) send_->StockEnquiry();
  };
  mnuU_Mitsumori->Click = [this] { send_->EstimateEnquiry(); };
  mnuU_Rendou->Click = [this] { send_->PackageLinkage(); };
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
      mainscreen::Translate(b_);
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
  if (RefusedWhileSelecting()) return;
  b_.screens.Show("fWBxmr02", forms::kModal).IgnoreError();
}

void fWBxmr01::ShowGenuineSearch(bool restore_grid_cols) {
  if (restore_grid_cols) {
    b_.screens.Show("fWBxmr20", forms::kModeless, {{"TDBGrid1", ""}}).IgnoreError();
  } else {
    b_.screens.Show("fWBxmr20", forms::kModeless).IgnoreError();
  }
}

// The illustration index opens on its first group with an empty pick table; message 29 when its
// files cannot be used.
void fWBxmr01::ShowIllustrationIndex() { illustration::OpenIllustrationIndex(b_); }

}  // namespace mainscreen
