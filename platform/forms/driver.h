// The scripted driver: acts on a program's forms as a user would, for tests and script runs.
//
// It works on an Application with the headless back end. Controls are named "form.control" or
// "form.control(index)" (menus likewise), forms by name; look-ups ignore case as the original
// runtime did. Every action goes through UserInput, so the events run in the original order and
// the action fails (kErrNotReachable) where a user could not act.
#ifndef PLATFORM_FORMS_DRIVER_H_
#define PLATFORM_FORMS_DRIVER_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/status.h"
#include "platform/forms/application.h"
#include "platform/forms/headless_backend.h"

namespace forms {

class Driver {
 public:
  // REQUIRES: app uses a HeadlessBackend.
  explicit Driver(Application& app);

  Application& App() const { return app_; }
  HeadlessBackend& Headless() const { return backend_; }

  // --- finding things ---
  Form* FindForm(std::string_view name) const;
  // "form.control" or "form.control(3)"; nullptr when not found.
  Control* Find(std::string_view path) const;
  template <class T>
  T* FindAs(std::string_view path) const {
    return dynamic_cast<T*>(Find(path));
  }
  // A menu by path "form.mnuName" or by captions "form/ﾌｧｲﾙ(F)/終了(X)" ("&" ignored).
  Menu* FindMenu(std::string_view path) const;

  // --- actions ---
  // Focus, then per character KeyDown, KeyPress (the handlers may change or drop it), the
  // insertion with Change, KeyUp.
  core::Status Type(Control& control, std::string_view text);
  // Focus (unless it has it), then KeyDown/KeyPress/KeyUp of the key.
  core::Status Press(Control& control, int key_code, int shift = 0);
  // A key to whatever has the focus on the active form.
  core::Status Press(int key_code, int shift = 0);
  // Keys typed while the program is busy: they wait in the window system's queue of the headless
  // back end (HeadlessBackend::QueueInput) until a loop of the program reads them, each key's
  // press with its character as one action and its release, as a renderer reports them. Letters,
  // digits (typed as they are, a capital with Shift), "\r" Enter, "\x1b" Escape.
  void TypeAhead(std::string_view keys);
  // A click with the mouse in the middle of the control (MouseDown, the focus, MouseUp and Click
  // in the order of docs/forms.md); a menu item is chosen.
  core::Status Click(Control& control);
  core::Status DblClick(Control& control);
  core::Status Focus(Control& control);
  core::Status Pick(ListControl& list, int index);
  // Picks the first item whose text equals `text`; kErrInvalidPropertyValue when none does.
  core::Status Pick(ListControl& list, std::string_view text);
  core::Status DropDown(ComboBox& combo);
  core::Status ChooseMenu(forms::Menu& menu);
  core::Status ClickToolbar(forms::Toolbar& toolbar, int index);
  core::Status ClickCell(Grid& grid, int record, int col, int button = kLeftButton);
  core::Status DblClickCell(Grid& grid, int record, int col);
  core::Status EditCell(Grid& grid, int record, int col, std::string_view text);
  core::Status UpDownClick(forms::UpDown& updown, bool up);
  // Drags the right edge of column `col` to `width` twips (ColResize).
  core::Status ResizeColumn(Grid& grid, int col, Twips width);
  // Selects with the mouse in a text or masked box: MouseDown at the start, the selection,
  // MouseUp (positions in the events are 0, the layer does not measure text).
  core::Status Select(Control& box, int start, int length);
  // A press and release of `button` at x, y twips of the control: a click with the left button.
  core::Status Mouse(Control& control, int button, Twips x, Twips y);
  core::Status Close(Form& form);
  core::Status Resize(Form& form, Twips width, Twips height);
  core::Status Minimize(Form& form);
  core::Status Restore(Form& form);

  // --- message boxes and modal forms ---
  void AnswerNextMessageBox(int answer) { backend_.PushAnswer(answer); }
  // Runs `script` the next time the form `form_name` is shown modal, while it is shown.
  void OnModal(std::string form_name, std::function<void(Form&)> script) {
    backend_.PushModalScript(std::move(form_name), std::move(script));
  }

  // --- reading state ---
  // Any property by its name ("Text", "Caption", "Visible", "ListIndex", "BackColor", "Row",
  // "Col", "Cell(2,3)"…), as text; booleans "True"/"False", colours "&H8000000F&". Fails with
  // kErrItemNotFound for a name the control's kind does not have.
  core::Result<std::string> Property(const Control& control, std::string_view name) const;
  core::Result<std::string> Property(const Form& form, std::string_view name) const;
  // Form::Dump().
  std::string Dump(const Form& form) const { return form.Dump(); }

 private:
  Application& app_;
  HeadlessBackend& backend_;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_DRIVER_H_
