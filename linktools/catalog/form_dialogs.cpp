/*
 * Builds the common parts of the dialogs (frame, status bar, two-step grid click) and shows forms
 * modally for a run. A form is loaded through the host's application, which may start the window
 * system, and then shown. Failures leave as RunTimeError, except a disc error during loading,
 * which the caller reads from the run's state.
 */
#include "linktools/catalog/form_dialogs.h"

#include <memory>

#include "linktools/catalog/frm_qva011.h"

namespace linktools {

void DesignDialog(forms::Form& form, std::string_view caption, forms::Twips width,
                  forms::Twips height) {
  form.SetCaption(caption);
  form.SetBorderStyle(forms::kBorderFixedDialog);
  // The given size is the client area, so a border on both sides and the caption height are added
  // to get the outer size.
  form.Move(0, 0, width + 2 * forms::kFrameBorder,
            height + 2 * forms::kFrameBorder + forms::kCaptionHeight);
  // Over the window that opened it (the first dialog of a run: the middle of the screen).
  form.SetStartUpPosition(forms::kStartUpCenterOwner);
}

forms::StatusBar* AddSimpleStatusBar(forms::Form& form, std::string name, forms::Twips width,
                                     forms::Twips height, std::string_view text) {
  constexpr forms::Twips kBarHeight = 315;
  auto* bar = form.Add<forms::StatusBar>(std::move(name));
  bar->Move(0, height - kBarHeight, width, kBarHeight);
  bar->SetStyle(forms::StatusBar::kSimple);
  bar->SetSimpleText(text);
  return bar;
}

void TakeClicksAfterTheMouse(forms::Grid& grid, std::function<void(int record)> on_row) {
  // Shared by both handlers, because the position has to outlive this call and pass from the mouse
  // handler to the later message.
  auto at = std::make_shared<forms::Twips>(0);
  forms::Grid* g = &grid;
  grid.MouseDown = [g, at](int, int, forms::Twips, forms::Twips y) {
    *at = y;
    g->PostMsg(1);
  };
  grid.PostEvent = [g, at, on_row = std::move(on_row)](int msg) {
    if (msg != 1) return;
    const int row = g->RowContaining(*at);
    if (row < 0) return;
    // RowContaining counts from the top visible row: with FirstRow 10, row 3 is record 13.
    const int record = g->FirstRow() + row;
    g->SetCurrentRecord(record).IgnoreError();
    on_row(record);
  };
}

void FormDialogs::ShowPositionDialog() {
  core::Result<frmQVA011*> form = host_.App().Load<frmQVA011>("frmQVA011", s_);
  // A disc file that the dialog reads as it loads could not be read: it closed, and the run
  // ends with the disc error.
  if (!form.ok() && s_.disc_error) return;
  if (!form.ok()) Fail("frmQVA011", form.status());
  ShowModal(*form.value());
}

void FormDialogs::ShowModal(forms::Form& form) {
  // Copied before the modal loop, so that the failure text need not ask the form for its name
  // afterwards.
  const std::string name = form.Name();
  core::Status shown = form.Show(forms::kModal);
  if (!shown.ok()) Fail(name, shown);
}

void FormDialogs::Fail(std::string_view name, const core::Status& status) {
  throw RunTimeError("the dialog " + std::string(name) + " cannot be shown: " + status.message());
}

void FormDialogs::Refuse(std::string_view name) {
  throw RunTimeError("the dialog " + std::string(name) + " is not one of this tool's");
}

}  // namespace linktools
