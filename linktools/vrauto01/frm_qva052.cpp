/*
 * Shows a part number and a usage text in a read-only dialog. The constructor lays out the
 * controls with both texts still unset, Initialize fills them in, and the button unloads the form.
 * Initialize has to be called before a modal Show, which returns only after the dialog has closed.
 */
#include "linktools/vrauto01/frm_qva052.h"

#include "linktools/catalog/form_dialogs.h"

namespace vrauto01 {

frmQVA052::frmQVA052(forms::Application& app) : forms::Form(app, "frmQVA052") {
  linktools::DesignDialog(*this, "使用車種", 7200, 3360);
  lblPartNo_Title = Add<forms::Label>("lblPartNo_Title");
  lblPartNo_Title->Move(120, 165, 1200, 255);
  lblPartNo_Title->SetCaption("部品番号 ：");
  lblPartNo = Add<forms::Label>("lblPartNo");
  lblPartNo->Move(1320, 165, 2400, 255);
  lblUsage_Title = Add<forms::Label>("lblUsage_Title");
  lblUsage_Title->Move(120, 525, 1200, 255);
  lblUsage_Title->SetCaption("使用車種");
  txtUsage = Add<forms::TextBox>("txtUsage");
  txtUsage->Move(120, 840, 6960, 1800);
  txtUsage->SetMultiLine(true);
  // Locked rather than disabled, so a long text can still be scrolled.
  txtUsage->SetLocked(true);
  cmdClose = Add<forms::CommandButton>("cmdClose");
  cmdClose->Move(5640, 2790, 1440, 450);
  cmdClose->SetCaption("閉じる");
  for (forms::Control* c : Controls()) c->SetFont("ＭＳ ゴシック", 9);
  cmdClose->Click = [this] { App().Unload(*this).IgnoreError(); };
}

void frmQVA052::Initialize(std::string_view strPartNo, std::string_view strUsage) {
  lblPartNo->SetCaption(strPartNo);
  txtUsage->SetText(strUsage);
}

}  // namespace vrauto01
