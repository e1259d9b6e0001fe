// The dialogs of a run as forms of the forms layer, on the window system of the run's
// FormsHost. The position dialog is the same for both tools; each tool adds its own.
#ifndef LINKTOOLS_CATALOG_FORM_DIALOGS_H_
#define LINKTOOLS_CATALOG_FORM_DIALOGS_H_

#include <functional>
#include <string>
#include <string_view>

#include "linktools/catalog/forms_host.h"
#include "linktools/catalog/link_state.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace linktools {

// A dialog's frame: its caption, a fixed dialog border and a client area of the given size.
void DesignDialog(forms::Form& form, std::string_view caption, forms::Twips width,
                  forms::Twips height);

// A status bar of one text along the foot of a dialog whose client area is `width` x `height`.
forms::StatusBar* AddSimpleStatusBar(forms::Form& form, std::string name, forms::Twips width,
                                     forms::Twips height, std::string_view text = {});

// The dialogs' grids take a click in two steps: a mouse button over the grid records the
// pointer's position and posts message 1 to the grid; when the grid delivers it, the row under
// that position becomes the current row and `on_row` runs with its record. A position on no row
// (the header, below the last row) does nothing; other messages are ignored.
void TakeClicksAfterTheMouse(forms::Grid& grid, std::function<void(int record)> on_row);

class FormDialogs : public Dialogs {
 public:
  FormDialogs(LinkState& s, FormsHost& host) : s_(s), host_(host) {}

  void ShowPositionDialog() override;
  // A tool without these dialogs never asks for them.
  void ShowHitDialog() override { Refuse("frmQVA051"); }
  void ShowAlternativeDialog() override { Refuse("frmQVR010"); }
  void ShowOperationDialog(const std::string&) override { Refuse("frmQVA061"); }
  void DoEvents() override { host_.DoEvents(); }

 protected:
  // Loads the form `name` of class F (constructed with the application and the run's state S),
  // then shows it modally; RunTimeError when it cannot be loaded or shown.
  template <typename F, typename S>
  F& Load(std::string_view name, S& state) {
    core::Result<F*> form = host_.App().template Load<F>(name, state);
    if (!form.ok()) Fail(name, form.status());
    return *form.value();
  }
  void ShowModal(forms::Form& form);
  [[noreturn]] static void Fail(std::string_view name, const core::Status& status);
  [[noreturn]] static void Refuse(std::string_view name);

  LinkState& s_;
  FormsHost& host_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_FORM_DIALOGS_H_
