// UserInput: the user's actions in the order the original toolkit raised their events.
#include <algorithm>
#include <cctype>

#include "platform/forms/application.h"
#include "platform/forms/utf8.h"

namespace forms {

namespace {

// Builds the one status that stands for input a user could not give. The text is completed here,
// so callers pass just the subject, as in "no active form:".
core::Status NotReachable(const std::string& what) {
  return core::Status(kErrNotReachable, what + " cannot be reached by the user");
}

// The character a key produces without modifiers other than Shift; 0 when none.
int CharOfKey(int key_code, int shift) {
  // With Ctrl or Alt held there is no character, so PressKey sends KeyDown and KeyUp without a
  // KeyPress between them.
  if (shift & (kCtrlMask | kAltMask)) return 0;
  switch (key_code) {
    case kKeyReturn:
      return 13;
    case kKeyEscape:
      return 27;
    case kKeyBack:
      return 8;
    case kKeySpace:
      return 32;
    default:
      break;
  }
  // Letter key codes equal the upper-case characters: key 65 gives 97 ('a') alone and 65 ('A')
  // with Shift.
  if (key_code >= 'A' && key_code <= 'Z') return (shift & kShiftMask) ? key_code : key_code + 32;
  // A digit with Shift falls through to 0, so PressKey raises no KeyPress for it.
  if (key_code >= '0' && key_code <= '9' && !(shift & kShiftMask)) return key_code;
  return 0;
}


bool CanFocusNow(const Control* c) {
  return c != nullptr && c->CanHaveFocus() && c->EffectivelyVisible() && c->EffectivelyEnabled();
}

}  // namespace

// Goes the other way from CharOfKey, for TypeText, which starts from characters. Case is lost here
// ('a', 97, and 'A', 65, both give 65), so the caller works out Shift itself. A character without
// a key of its own yields kKeyProcess, so a KeyDown can still be sent for it.
int KeyOfChar(int ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 32;
  if (ch >= 'A' && ch <= 'Z') return ch;
  if (ch >= '0' && ch <= '9') return ch;
  switch (ch) {
    case 13:
      return kKeyReturn;
    case 27:
      return kKeyEscape;
    case 8:
      return kKeyBack;
    case 9:
      return kKeyTab;
    case 32:
      return kKeySpace;
    case '.':
      return 190;
    case '-':
      return 189;
    case ',':
      return 188;
    case '/':
      return 191;
    default:
      break;
  }
  return kKeyProcess;
}

// --- input that must wait ---

UserInput::Action::Action(UserInput& input) : input_(input) {
  // Notes how deep the levels are nested as the action starts; the destructor looks for this same
  // number to take the entry out again.
  input_.app_.action_levels_.push_back(input_.app_.levels_.size());
}

UserInput::Action::~Action() {
  Application& app = input_.app_;
  // Searches from the newest entry for the present depth instead of popping the last one. A
  // reverse iterator's base() points one past its element, hence std::next: with entries {0, 1}
  // and depth 0, the first entry is erased and the 1 stays. If the depth is not listed, nothing is
  // erased.
  auto it = std::find(app.action_levels_.rbegin(), app.action_levels_.rend(), app.levels_.size());
  if (it != app.action_levels_.rend()) app.action_levels_.erase(std::next(it).base());
  // Comes after the erase, so that this finished action is no longer listed when the held input is
  // taken.
  app.TakeHeldInput();
}

// Gate that the input methods pass first. No value means the caller goes on now; a status means
// the caller returns it at once. That status is an error if the form is blocked and Ok if the
// action was put on hold, so Ok from an input method does not prove that its events have been
// raised.
std::optional<core::Status> UserInput::Arrives(int kind, int key_code, const Form* form,
                                               std::function<void()> again) {
  // Behind the innermost modal level nothing is kept for later: the box or the form in front
  // answers first, and what the window behind was asked meanwhile is gone, not done after it.
  if (form != nullptr) {
    core::Status s = InFront(*form);
    if (!s.ok()) return s;
  }
  if (app_.LevelTakesInput()) return std::nullopt;
  // `again` repeats the same public call later, so the replay passes this gate and the caller's
  // checks afresh, against the state of that time. Its status goes nowhere, as the first caller
  // has long been answered.
  app_.Hold({kind, key_code, form, std::move(again)});
  return core::Status::Ok();
}

core::Status UserInput::InFront(const Form& form) const {
  // A message box, or the innermost modal form still shown, takes all input; a modal form that
  // was just hidden or unloaded (its loop about to return) no longer blocks.
  const Application::Level* level = app_.ModalLevel();
  // With the modal form B over form A, InFront(B) is Ok and InFront(A) is refused. A box level
  // refuses whichever form asks, even the one its modal field names.
  if (level == nullptr || (!level->box && level->modal == &form)) return core::Status::Ok();
  if (level->box) return NotReachable("form " + form.Name() + " (behind a message box)");
  return NotReachable("form " + form.Name() + " (behind the modal form " + level->modal->Name() +
                      ")");
}

// Looks at the form alone and not at what is in front of it. ResizeForm, MoveForm and
// SetWindowState use just this check, so they also work on a form behind a modal one.
core::Status UserInput::Shown(const Form& form) const {
  if (app_.Ended()) return NotReachable("form " + form.Name() + " (the program ended)");
  if (!form.IsLoaded() || !form.Visible() || !form.Enabled()) {
    return NotReachable("form " + form.Name());
  }
  return core::Status::Ok();
}

core::Status UserInput::Reachable(const Form& form) const {
  core::Status s = Shown(form);
  if (!s.ok()) return s;
  return InFront(form);
}

// The form is checked first, so a control on a hidden or blocked form is reported with the form's
// reason and not as a fault of the control.
core::Status UserInput::Reachable(const Control& control) const {
  core::Status s = Reachable(control.Parent());
  if (!s.ok()) return s;
  if (!control.EffectivelyVisible() || !control.EffectivelyEnabled()) {
    return NotReachable(control.Parent().Name() + "." + control.Key());
  }
  return core::Status::Ok();
}

// --- keys ---

namespace {

// Moves the focus to the next (or previous) control in tab order that can take it.
void TabMove(Form& f, bool back) {
  std::vector<Control*> order = f.TabOrder();
  if (order.empty()) return;
  int n = static_cast<int>(order.size());
  // Stays -1 when the active control is null or not in the tab order; the search then starts at
  // the first control, or at the last one when going back.
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (order[i] == f.ActiveControl()) start = i;
  }
  // k runs up to n, so the last candidate is the starting control itself: if no other control can
  // take the focus, it stays there.
  for (int k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With four controls, going back from 0 gives -1, then 3.
    int i = start < 0 ? (back ? n - k : k - 1) : ((start + (back ? -k : k)) % n + n) % n;
    Control* c = order[i];
    if (c->TabStop() && CanFocusNow(c)) {
      // The search ends at the first suitable control, whether or not MoveFocus succeeds.
      f.MoveFocus(c).IgnoreError();
      return;
    }
  }
}

// The default action of a key that KeyDown did not discard. Returns true when the key was used
// up by the form (so no KeyPress follows).
bool KeyDefault(Form& f, Control* c, int key, int shift) {
  auto* cb = dynamic_cast<ComboBox*>(c);
  // A combo box is kept out of this branch even if it supports text editing: there Up and Down
  // move through its list, and Left, Right, Home and End do nothing.
  if (auto* e = dynamic_cast<TextEditing*>(c); e != nullptr && cb == nullptr) {
    if (key == kKeyDelete) e->DeleteKey();
    if (key == kKeyLeft) e->SetSelStart(e->SelStart() - 1);
    if (key == kKeyRight) e->SetSelStart(e->SelStart() + 1);
    if (key == kKeyHome) e->SetSelStart(0);
    if (key == kKeyEnd) e->SetSelStart(utf8::Length(e->Text()));
  } else if (cb != nullptr) {
    if (key == kKeyDelete) cb->DeleteKey();
    if ((key == kKeyDown || key == kKeyUp) && cb->ListCount() > 0) {
      // Up from item 0 gives -1 and Down from the last item gives ListCount. Both fail the range
      // test, so the selection stops at the ends and does not wrap.
      int i = cb->ListIndex() + (key == kKeyDown ? 1 : -1);
      if (i >= 0 && i < cb->ListCount()) cb->SetListIndex(i).IgnoreError();
    }
  } else if (auto* lb = dynamic_cast<ListBox*>(c)) {
    if ((key == kKeyDown || key == kKeyUp) && lb->ListCount() > 0) {
      int i = lb->ListIndex() + (key == kKeyDown ? 1 : -1);
      if (i >= 0 && i < lb->ListCount()) lb->SetListIndex(i).IgnoreError();
    }
  } else if (auto* g = dynamic_cast<Grid*>(c)) {
    if (key == kKeyDelete) g->DeleteKey();
    // Read after a Delete, so the moves start from the cell that is current now. If there is no
    // current record and rec is -1, Down can still enter record 0, while Left and Right need a
    // record to move in.
    int rec = g->CurrentRecord();
    int col = g->Col();
    if (key == kKeyDown && rec + 1 < g->RecordCount()) g->UserMoveTo(rec + 1, col).IgnoreError();
    if (key == kKeyUp && rec > 0) g->UserMoveTo(rec - 1, col).IgnoreError();
    if (key == kKeyRight && col + 1 < g->ColumnCount() && rec >= 0) {
      g->UserMoveTo(rec, col + 1).IgnoreError();
    }
    if (key == kKeyLeft && col > 0 && rec >= 0) g->UserMoveTo(rec, col - 1).IgnoreError();
  }
  (void)f;
  (void)shift;
  // None of the branches uses the key up, so a KeyPress may follow even after an arrow or Delete
  // was acted on.
  return false;
}

}  // namespace

// KeyDown with the information whether the key was used up before the control saw it.
static core::Status DoKeyDown(Application& app, Form& f, int key_code, int shift, bool* used,
                              Control** space_down) {
  *used = false;
  *space_down = nullptr;
  // Menu shortcuts come before everything else: neither the form's preview nor the control's
  // KeyDown sees such a key, and it counts as used even when the menu has no handler.
  if (Menu* m = f.FindShortcut({key_code, shift})) {
    *used = true;
    if (m->Click) app.Dispatch(m->Click);
    return core::Status::Ok();
  }
  int k = key_code;
  if (f.KeyPreview() && f.KeyDown) {
    // The handler may change k, and what follows works with the changed key. Setting it to 0 ends
    // the KeyDown but leaves *used false, so the KeyPress still comes; that has to be discarded in
    // its own handler.
    f.KeyDown(k, shift);
    if (k == 0 || !f.IsLoaded()) return core::Status::Ok();
  }
  // Read after the form's handler, which may have moved the focus.
  Control* c = f.ActiveControl();
  // Tab moves the focus before the control's KeyDown could see it. With Ctrl or Alt it is treated
  // like other keys.
  if (k == kKeyTab && !(shift & (kCtrlMask | kAltMask))) {
    *used = true;
    TabMove(f, (shift & kShiftMask) != 0);
    return core::Status::Ok();
  }
  // On a focused command button Enter belongs to that button and not to the form's default button.
  // It is clicked further down, after its own KeyDown had the chance to discard the key.
  bool on_button = c != nullptr && c->Kind() == ControlKind::kCommandButton;
  // A grid whose cell is being edited takes Enter (commit) and Escape (cancel) itself.
  auto* grid = dynamic_cast<Grid*>(c);
  bool grid_edit = grid != nullptr && (grid->EditActive() || grid->DataChanged());
  // Enter clicks the Default button and Escape the Cancel button where they are; the focus stays
  // where it is (no LostFocus, no GotFocus), as the keys are the form's, not a press on the button.
  CommandButton* key_button = grid_edit                       ? nullptr
                              : k == kKeyReturn && !on_button ? f.DefaultButton()
                              : k == kKeyEscape               ? f.CancelButton()
                                                              : nullptr;
  // When the button is hidden or disabled, or a modifier is held, the key is not lost: it goes on
  // to the control's KeyDown.
  if (key_button != nullptr && shift == 0 && key_button->EffectivelyVisible() &&
      key_button->EffectivelyEnabled()) {
    *used = true;
    if (key_button->Click) app.Dispatch(key_button->Click);
    return core::Status::Ok();
  }
  if (c != nullptr && c->KeyDown) {
    c->KeyDown(k, shift);
    if (k == 0) return core::Status::Ok();
  }
  if (k == kKeyReturn && on_button && shift == 0) {
    *used = true;
    // Takes the full Click path, so whether the button can be reached is checked again after its
    // KeyDown handler ran.
    return app.Input().Click(*c);
  }
  // Space presses a button, a check box or an option button; it clicks on the release.
  if (k == kKeySpace && shift == 0 && c != nullptr &&
      (on_button || c->Kind() == ControlKind::kCheckBox ||
       c->Kind() == ControlKind::kOptionButton)) {
    *space_down = c;
  }
  // The handler may have moved the focus or unloaded the form; the default action is then dropped,
  // so it does not hit a control the user has left.
  if (c != nullptr && f.ActiveControl() == c && f.IsLoaded()) *used = KeyDefault(f, c, k, shift);
  return core::Status::Ok();
}

// Starts a keystroke and leaves its state for the calls that follow: key_form_, key_control_ and
// key_used_ steer KeyPress, space_down_ is for KeyUp. No form is passed to Arrives, so a held key
// goes to the form that is active when it is replayed.
core::Status UserInput::KeyDown(int key_code, int shift) {
  if (auto arrived = Arrives(Application::kHeldKeyDown, key_code, nullptr,
                             [=, this] { KeyDown(key_code, shift).IgnoreError(); })) {
    return *arrived;
  }
  Form* f = app_.ActiveForm();
  if (f == nullptr) return NotReachable("no active form:");
  core::Status s = Reachable(*f);
  if (!s.ok()) return s;
  // The character of this key goes to the control that has the focus now, even when KeyDown
  // moves the focus (the original posted it to that window).
  key_form_ = f;
  key_control_ = f->ActiveControl();
  // Cleared before the dispatch and merely raised after it. Copying `used` into it afterwards
  // would wipe out the mark that an Unload during the dispatch has set.
  key_used_ = false;
  bool used = false;
  Control* space_down = nullptr;
  // The lambda fills s, used and space_down by reference, and they are read right after, so this
  // relies on Dispatch running it before returning.
  app_.Dispatch([&] { s = DoKeyDown(app_, *f, key_code, shift, &used, &space_down); });
  space_down_ = space_down;
  if (used) key_used_ = true;  // (an Unload of the form during KeyDown has set it already)
  return s;
}

core::Status UserInput::KeyPress(int key_ascii) {
  if (auto arrived = Arrives(Application::kHeldKeyPress, 0, nullptr,
                             [=, this] { KeyPress(key_ascii).IgnoreError(); })) {
    return *arrived;
  }
  Form* f = nullptr;
  Control* c = nullptr;
  if (key_used_) return core::Status::Ok();  // the KeyDown was used up, or its form went
  if (key_form_ != nullptr) {
    // After a KeyDown: its control.
    f = key_form_;
    c = key_control_;
    // The KeyDown handler hid or disabled the control: the character is dropped without an error,
    // as the key itself was delivered.
    if (c != nullptr && !(c->EffectivelyVisible() && c->EffectivelyEnabled())) {
      return core::Status::Ok();
    }
  } else {
    // A KeyPress with no KeyDown before it goes to the focus of the active form, and that form has
    // to pass the usual checks.
    f = app_.ActiveForm();
    if (f == nullptr) return NotReachable("no active form:");
    core::Status s = Reachable(*f);
    if (!s.ok()) return s;
    c = f->ActiveControl();
  }
  // The branch after a KeyDown made no Reachable check, so the end of the program is tested here
  // for both ways.
  if (app_.Ended()) return NotReachable("form " + f->Name() + " (the program ended)");
  core::Status s;
  app_.Dispatch([&] {
    // BeginKeyPress and EndKeyPress bracket the handlers and the typing; the status of the whole
    // key press is the one EndKeyPress returns.
    f->BeginKeyPress();
    int a = key_ascii;
    // The character passes from the form to the control to the typing, and each may see a changed
    // one: if the form turns 97 into 65, an 'A' is typed. A 0 stops it from there on.
    if (f->KeyPreview() && f->KeyPress) f->KeyPress(a);
    if (a != 0 && c != nullptr && c->KeyPress && f->IsLoaded()) c->KeyPress(a);
    if (a != 0 && c != nullptr && f->IsLoaded()) {
      if (auto* e = dynamic_cast<TextEditing*>(c)) e->TypeChar(a);
      if (auto* g = dynamic_cast<Grid*>(c)) g->TypeChar(a);
    }
    s = f->EndKeyPress();
  });
  return s;
}

core::Status UserInput::KeyUp(int key_code, int shift) {
  if (auto arrived = Arrives(Application::kHeldKeyUp, key_code, nullptr,
                             [=, this] { KeyUp(key_code, shift).IgnoreError(); })) {
    return *arrived;
  }
  // The state of the keystroke is dropped before the checks below can return. Otherwise a release
  // that no form can take would leave the next KeyPress tied to the old control.
  key_form_ = nullptr;
  key_control_ = nullptr;
  key_used_ = false;
  // The release of whatever key comes next ends the wait for Space: Space down, A up, Space up
  // clicks nothing.
  Control* space_down = key_code == kKeySpace ? space_down_ : nullptr;
  space_down_ = nullptr;
  Form* f = app_.ActiveForm();
  if (f == nullptr) return NotReachable("no active form:");
  core::Status s = Reachable(*f);
  if (!s.ok()) return s;
  app_.Dispatch([&] {
    int k = key_code;
    if (f->KeyPreview() && f->KeyUp) {
      f->KeyUp(k, shift);
      // A form handler that sets the key to 0 also prevents the click of a button or check box
      // held with Space.
      if (k == 0) return;
    }
    Control* c = f->ActiveControl();
    if (c != nullptr && c->KeyUp && f->IsLoaded()) {
      c->KeyUp(k, shift);
      if (k == 0) return;
    }
    // The release of Space on the control it was pressed on clicks it (a check box toggles).
    if (c != nullptr && c == space_down && f->IsLoaded() && f->ActiveControl() == c &&
        Reachable(*c).ok()) {
      // Calls ClickAction directly, as the control already has the focus and needs no activation.
      ClickAction(*c);
    }
  });
  return s;
}

// Plays a whole keystroke, KeyDown, KeyPress and KeyUp, inside one dispatch. Each part looks at
// the state the one before it left, and an error or the end of the program stops the rest.
core::Status UserInput::PressKey(int key_code, int shift) {
  if (auto arrived = Arrives(Application::kHeldKey, key_code, nullptr,
                             [=, this] { PressKey(key_code, shift).IgnoreError(); })) {
    return *arrived;
  }
  Form* f = app_.ActiveForm();
  if (f == nullptr) return NotReachable("no active form:");
  core::Status s = Reachable(*f);
  if (!s.ok()) return s;
  app_.Dispatch([&] {
    s = KeyDown(key_code, shift);
    if (!s.ok() || app_.Ended()) return;
    int ch = CharOfKey(key_code, shift);
    if (ch != 0) s = KeyPress(ch);
    if (!s.ok() || app_.Ended()) return;
    // The release goes to whatever has the focus by now; nothing when no form can take it.
    if (app_.ActiveForm() != nullptr && Reachable(*app_.ActiveForm()).ok()) {
      KeyUp(key_code, shift).IgnoreError();
    } else {
      // No KeyUp runs to clear key_form_, so it is cleared here; a pointer left over would name
      // the form of a key that is already done.
      key_form_ = nullptr;
    }
  });
  return s;
}

core::Status UserInput::TypeText(std::string_view text) {
  // The text is copied into a string for the held action, because the view may point to memory
  // that is gone by the time it is replayed.
  if (auto arrived =
          Arrives(Application::kHeldOther, 0, nullptr,
                  [this, typed = std::string(text)] { TypeText(typed).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s;
  // The active form is looked up for each character, since one character may close the form or
  // open another. On an error the typing stops, and what was typed before stays.
  for (const std::string& ch : utf8::Chars(text)) {
    int cp = utf8::Decode(ch);
    // For a letter such as 'é' the KeyDown carries kKeyProcess, while the KeyPress below still
    // gets the real character.
    int key = KeyOfChar(cp);
    // 'A' is sent as key 65 with Shift and 'a' as key 65 without; other characters are sent
    // without Shift, also those that need it on a keyboard.
    int shift = (cp >= 'A' && cp <= 'Z') ? kShiftMask : 0;
    Form* f = app_.ActiveForm();
    if (f == nullptr) return NotReachable("no active form:");
    s = Reachable(*f);
    if (!s.ok()) return s;
    app_.Dispatch([&] {
      s = KeyDown(key, shift);
      if (!s.ok() || app_.Ended()) return;
      s = KeyPress(cp);
      if (!s.ok() || app_.Ended()) return;
      if (app_.ActiveForm() != nullptr && Reachable(*app_.ActiveForm()).ok()) {
        KeyUp(key, shift).IgnoreError();
      } else {
        key_form_ = nullptr;
      }
    });
    if (!s.ok()) return s;
  }
  return s;
}

// --- focus, clicks, picks ---

core::Status UserInput::Focus(Control& control) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &control.Parent(),
                             [=, this, c = &control] { Focus(*c).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  if (!control.CanHaveFocus()) return NotReachable(control.Key() + " (takes no focus)");
  app_.Dispatch([&] {
    app_.ActivateForm(&control.Parent());
    // Here the focus is the whole purpose, so the status of MoveFocus is returned; the click
    // methods ignore it and go on.
    s = control.Parent().MoveFocus(&control);
  });
  return s;
}

// The effect of a click alone, with no check, activation or focus move; the callers have done what
// they need of those. Check boxes and option buttons have just their value set, and their Click
// handler is not called from here.
void UserInput::ClickAction(Control& control) {
  switch (control.Kind()) {
    case ControlKind::kCheckBox: {
      auto& cb = static_cast<CheckBox&>(control);
      // 1 becomes 0 and each other value becomes 1, so a check box in a third state ends up
      // checked.
      cb.SetValue(cb.Value() == 1 ? 0 : 1);
      break;
    }
    case ControlKind::kOptionButton: {
      auto& o = static_cast<OptionButton&>(control);
      o.SetValue(true);
      break;
    }
    case ControlKind::kMaskEdBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
    case ControlKind::kToolbar:
    case ControlKind::kUpDown:
    case ControlKind::kGrid:
      // A plain click has no effect on these kinds here. Lists, toolbars, up-down controls and
      // grids are worked through Pick, ToolbarClick, UpDownClick and GridClick, which know the
      // item or cell that was hit.
      break;
    default:
      if (control.Click) app_.Dispatch(control.Click);
      break;
  }
}

// Clicks without mouse events: MouseDown and MouseUp handlers do not run. MouseClick is the way
// that raises them.
core::Status UserInput::Click(Control& control) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &control.Parent(),
                             [=, this, c = &control] { Click(*c).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  if (auto* m = dynamic_cast<Menu*>(&control)) return MenuClick(*m);
  app_.Dispatch([&] {
    Form& f = control.Parent();
    app_.ActivateForm(&f);
    if (control.CanHaveFocus()) f.MoveFocus(&control).IgnoreError();
    // The handlers run by the activation or the focus change may have unloaded the form, and then
    // there is nothing left to click.
    if (f.IsLoaded()) ClickAction(control);
  });
  return s;
}

core::Status UserInput::MouseClick(Control& control, int button, int shift, Twips x, Twips y) {
  if (auto arrived =
          Arrives(Application::kHeldOther, 0, &control.Parent(),
                  [=, this, c = &control] { MouseClick(*c, button, shift, x, y).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  if (auto* m = dynamic_cast<Menu*>(&control)) return MenuClick(*m);
  app_.Dispatch([&] {
    s = MouseDown(control, button, shift, x, y);
    // If the press handlers hid or disabled the control or opened something in front of it, the
    // release is left out and the status of the press stands.
    if (s.ok() && Reachable(control).ok()) s = MouseUp(control, button, shift, x, y, true);
  });
  return s;
}

core::Status UserInput::MouseClick(Control& control, int button) {
  return MouseClick(control, button, 0, control.Width() / 2, control.Height() / 2);
}

core::Status UserInput::DblClick(Control& control) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &control.Parent(),
                             [=, this, c = &control] { DblClick(*c).IgnoreError(); })) {
    return *arrived;
  }
  // The first click is complete. For most kinds the whole order is MouseDown, MouseUp, Click,
  // DblClick, MouseUp; a command button has its Click before the first MouseUp.
  core::Status s = MouseClick(control);
  if (!s.ok() || !Reachable(control).ok()) return s;
  const Twips x = control.Width() / 2, y = control.Height() / 2;
  app_.Dispatch([&] {
    if (MouseDblClick(control, kLeftButton, 0, x, y).ok() && Reachable(control).ok()) {
      // click is passed as true, but the mark left by MouseDblClick turns it off, so a
      // double-click raises one Click and not two.
      MouseUp(control, kLeftButton, 0, x, y, true).IgnoreError();
    }
  });
  return s;
}

core::Status UserInput::MouseDblClick(Control& control, int button, int shift, Twips x, Twips y) {
  if (auto arrived = Arrives(
          Application::kHeldOther, 0, &control.Parent(),
          [=, this, c = &control] { MouseDblClick(*c, button, shift, x, y).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  (void)shift;
  (void)x;
  (void)y;
  app_.Dispatch([&] {
    // Set for whichever button was pressed and before the handler runs, so that the release that
    // follows does not click.
    double_press_ = &control;
    if (button != kLeftButton) return;
    if (control.DblClick) control.DblClick();
    // A double-click on a grid opens the current cell's editor, the caret after its text.
    auto* grid = dynamic_cast<Grid*>(&control);
    // The DblClick handler may have unloaded the form or moved the focus; the editor then stays
    // closed.
    if (grid != nullptr && grid->Parent().IsLoaded() && grid->HasFocus()) grid->OpenEditor(false);
  });
  return s;
}

core::Status UserInput::Pick(ListControl& list, int index) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &list.Parent(),
                             [=, this, c = &list] { Pick(*c, index).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(list);
  if (!s.ok()) return s;
  // -1 is refused too: a user can pick an item but cannot pick "nothing".
  if (index < 0 || index >= list.ListCount()) {
    return core::Status(kErrInvalidPropertyValue, "no item " + std::to_string(index));
  }
  app_.Dispatch([&] {
    Form& f = list.Parent();
    app_.ActivateForm(&f);
    f.MoveFocus(&list).IgnoreError();
    if (!f.IsLoaded()) return;
    if (list.ListIndex() == index) {
      // Picking the item that is already selected is still a pick.
      if (list.Click) app_.Dispatch(list.Click);
    } else {
      // This branch leaves the events to SetListIndex and returns its status, so a refused
      // selection reaches the caller.
      s = list.SetListIndex(index);
    }
  });
  return s;
}

core::Status UserInput::OpenDropDown(ComboBox& combo) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &combo.Parent(),
                             [=, this, c = &combo] { OpenDropDown(*c).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(combo);
  if (!s.ok()) return s;
  app_.Dispatch([&] {
    // The list opens before the combo takes the focus.
    if (combo.DropDown) combo.DropDown();
    // The DropDown handler may have unloaded the form; there is then nothing to activate or focus.
    if (!combo.Parent().IsLoaded()) return;
    app_.ActivateForm(&combo.Parent());
    combo.Parent().MoveFocus(&combo).IgnoreError();
  });
  return s;
}

bool UserInput::PressFocus(Control& control) {
  Form& f = control.Parent();
  // The count is compared, not whether a box is open, because a box shown by a focus handler has
  // already been answered when MoveFocus returns. If the count goes from 3 to 4, the press was
  // lost.
  const int boxes = app_.BoxesShown();
  app_.ActivateForm(&f);
  f.MoveFocus(&control).IgnoreError();
  // A LostFocus (or GotFocus) that showed a box took the press: the box had the mouse.
  return app_.BoxesShown() == boxes;
}

core::Status UserInput::MouseDown(Control& control, int button, int shift, Twips x, Twips y) {
  if (auto arrived =
          Arrives(Application::kHeldOther, 0, &control.Parent(),
                  [=, this, c = &control] { MouseDown(*c, button, shift, x, y).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  app_.Dispatch([&] {
    // Marks of an earlier press whose release never came are cleared, or they would swallow the
    // release or the click of this one.
    lost_press_ = nullptr;
    double_press_ = nullptr;
    app_.ActivateForm(&control.Parent());
    if (!control.Parent().IsLoaded()) return;
    // MouseDown comes first, then the focus moves (the old control's LostFocus after it).
    if (control.MouseDown) control.MouseDown(button, shift, x, y);
    if (!control.Parent().IsLoaded()) return;
    // Tested after the MouseDown handler, which may have moved the focus here or disabled the
    // control. Other buttons than the left leave the focus where it is.
    if (button == kLeftButton && control.CanHaveFocus() && !control.HasFocus() &&
        Reachable(control).ok() && !PressFocus(control)) {
      // Remembered for MouseUp, which then drops the release without raising an event or a click.
      lost_press_ = &control;
    }
  });
  return s;
}

core::Status UserInput::MouseUp(Control& control, int button, int shift, Twips x, Twips y,
                                bool click) {
  if (auto arrived = Arrives(
          Application::kHeldOther, 0, &control.Parent(),
          [=, this, c = &control] { MouseUp(*c, button, shift, x, y, click).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  if (lost_press_ == &control) {
    // The release of a press that went to a box: the control sees nothing of it.
    lost_press_ = nullptr;
    return s;
  }
  if (double_press_ == &control) {
    // The release of a double-click's second press: MouseUp only.
    double_press_ = nullptr;
    click = false;
  }
  app_.Dispatch([&] {
    Form& f = control.Parent();
    click = click && button == kLeftButton;
    // A command button's click comes with the release, before its MouseUp; every other kind
    // raises MouseUp first.
    if (click && control.Kind() == ControlKind::kCommandButton) {
      ClickAction(control);
      // Just the form is checked here: a button that disables itself in its Click still gets its
      // MouseUp. The other kinds need to be reachable again below, as there the click is still to
      // come.
      if (!f.IsLoaded()) return;
      if (control.MouseUp) control.MouseUp(button, shift, x, y);
      return;
    }
    if (control.MouseUp) control.MouseUp(button, shift, x, y);
    if (click && f.IsLoaded() && Reachable(control).ok()) ClickAction(control);
  });
  return s;
}

core::Status UserInput::MouseMove(Control& control, int button, int shift, Twips x, Twips y) {
  if (auto arrived =
          Arrives(Application::kHeldOther, 0, &control.Parent(),
                  [=, this, c = &control] { MouseMove(*c, button, shift, x, y).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(control);
  if (!s.ok()) return s;
  // Moving the mouse neither activates the form nor moves the focus.
  app_.Dispatch([&] {
    if (control.MouseMove) control.MouseMove(button, shift, x, y);
  });
  return s;
}

core::Status UserInput::UpDownClick(UpDown& updown, bool up) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &updown.Parent(),
                             [=, this, c = &updown] { UpDownClick(*c, up).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(updown);
  if (!s.ok()) return s;
  app_.Dispatch([&] {
    // Runs one handler per call and moves no focus; a direction without a handler is still a
    // success.
    const auto& handler = up ? updown.UpClick : updown.DownClick;
    if (handler) handler();
  });
  return s;
}

core::Status UserInput::ToolbarClick(Toolbar& toolbar, int index) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &toolbar.Parent(),
                             [=, this, c = &toolbar] { ToolbarClick(*c, index).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(toolbar);
  if (!s.ok()) return s;
  // Buttons count from 1: with three buttons, 1 to 3 are accepted and 0 is refused.
  if (index < 1 || index > toolbar.ButtonCount()) {
    return NotReachable(toolbar.Key() + " button " + std::to_string(index));
  }
  const Toolbar::Button& b = toolbar.ButtonAt(index);
  if (!b.enabled || !b.visible || b.style == Toolbar::kButtonSeparator) {
    return NotReachable(toolbar.Key() + " button " + std::to_string(index));
  }
  app_.Dispatch([&] {
    if (toolbar.ButtonClick) toolbar.ButtonClick(index);
  });
  return s;
}

core::Status UserInput::MenuClick(Menu& menu) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &menu.Parent(),
                             [=, this, c = &menu] { MenuClick(*c).IgnoreError(); })) {
    return *arrived;
  }
  // Checks the form alone and leaves the menu to its own Reachable, which together with the
  // separator test decides whether the item can be chosen.
  core::Status s = Reachable(menu.Parent());
  if (!s.ok()) return s;
  if (!menu.Reachable() || menu.IsSeparator()) {
    return NotReachable(menu.Parent().Name() + "." + menu.Key());
  }
  app_.Dispatch([&] {
    if (menu.Click) menu.Click();
  });
  return s;
}

// Raises the events of a click on one cell in a fixed order: the move of the current cell,
// MouseDown, the focus change, MouseUp, Click. The form is checked after each step that runs
// handlers, and the click ends as soon as it is unloaded.
core::Status UserInput::GridClick(Grid& grid, int record, int col, int button) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &grid.Parent(), [=, this, c = &grid] {
        GridClick(*c, record, col, button).IgnoreError();
      })) {
    return *arrived;
  }
  core::Status s = Reachable(grid);
  if (!s.ok()) return s;
  if (record < 0 || record >= grid.RecordCount() || col < 0 || col >= grid.ColumnCount() ||
      !grid.Column(col).Visible()) {
    return NotReachable(grid.Key() + " cell (" + std::to_string(record) + "," +
                        std::to_string(col) + ")");
  }
  app_.Dispatch([&] {
    Form& f = grid.Parent();
    app_.ActivateForm(&f);
    // The user scrolls the row into view before clicking it.
    if (record < grid.FirstRow() || record >= grid.FirstRow() + grid.WholeRows()) {
      // Scrolls no further than needed. With 5 whole rows from row 0, record 7 gives 3, so rows 3
      // to 7 show and the clicked one is last; a record above the window becomes its first row.
      int first = record - grid.WholeRows() + 1;
      grid.SetFirstRow(record < grid.FirstRow() ? record : std::max(0, first)).IgnoreError();
    }
    Twips x = grid.ColumnLeft(col);
    // A negative left edge means that the column is scrolled out to the left. It is made the first
    // column, and its position is read again before x is taken.
    if (x < 0) {
      grid.SetLeftCol(col).IgnoreError();
      x = grid.ColumnLeft(col);
    }
    x += grid.Column(col).Width() / 2;
    // Worked out anew for each event, because a row action or the MouseDown handler may scroll the
    // grid.
    auto y = [&] { return grid.RowTop(record - grid.FirstRow()) + grid.RowHeight() / 2; };
    // The left button moves the current cell first: RowColChange comes before MouseDown and
    // before the grid's GotFocus, so that the press handlers find the clicked row current.
    const int focus_requests = f.FocusRequests();
    // A refused move does not stop the mouse events; its status is kept and returned at the end.
    if (button == kLeftButton) s = grid.UserMoveTo(record, col);
    if (!f.IsLoaded()) return;
    // A row action that put the focus on a control of its form keeps it there: on the original
    // the press had given the grid the focus before the row action moved it on.
    const bool focus_placed = f.FocusRequests() != focus_requests;
    if (grid.MouseDown) grid.MouseDown(button, 0, x, y());
    if (!f.IsLoaded()) return;
    // If a box took the press, neither MouseUp nor Click follows. A focus that the row action has
    // placed is left alone, and the rest of the click goes on.
    if (button == kLeftButton && !focus_placed && !grid.HasFocus() && !PressFocus(grid)) return;
    if (!f.IsLoaded()) return;
    if (grid.MouseUp) grid.MouseUp(button, 0, x, y());
    if (!f.IsLoaded()) return;
    if (grid.Click) app_.Dispatch(grid.Click);
  });
  return s;
}

core::Status UserInput::GridDblClick(Grid& grid, int record, int col) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &grid.Parent(), [=, this, c = &grid] {
        GridDblClick(*c, record, col).IgnoreError();
      })) {
    return *arrived;
  }
  core::Status s = GridClick(grid, record, col);
  // A first click that was refused, or that closed the form or disabled the grid, ends the
  // double-click here with its own status.
  if (!s.ok() || !Reachable(grid).ok()) return s;
  // Taken after the click, which may have scrolled the grid both ways to show the cell.
  const Twips x = grid.ColumnLeft(col) + grid.Column(col).Width() / 2;
  const Twips y = grid.RowTop(record - grid.FirstRow()) + grid.RowHeight() / 2;
  app_.Dispatch([&] {
    if (MouseDblClick(grid, kLeftButton, 0, x, y).ok() && Reachable(grid).ok()) {
      MouseUp(grid, kLeftButton, 0, x, y).IgnoreError();
    }
  });
  return s;
}

core::Status UserInput::GridEdit(Grid& grid, int record, int col, std::string_view text) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &grid.Parent(),
                             [this, c = &grid, record, col, typed = std::string(text)] {
                               GridEdit(*c, record, col, typed).IgnoreError();
                             })) {
    return *arrived;
  }
  core::Status s = Reachable(grid);
  if (!s.ok()) return s;
  if (record < 0 || record >= grid.RecordCount() || col < 0 || col >= grid.ColumnCount() ||
      !grid.Column(col).Visible()) {
    return NotReachable(grid.Key() + " cell (" + std::to_string(record) + "," +
                        std::to_string(col) + ")");
  }
  app_.Dispatch([&] {
    // To the cell as the keys would go (no mouse events), then the text typed into it through
    // the grid's keys, then committed.
    Form& f = grid.Parent();
    app_.ActivateForm(&f);
    f.MoveFocus(&grid).IgnoreError();
    // TypeText sends its keys to whatever has the focus, so without this check the text could end
    // up in another control.
    if (!f.IsLoaded() || !grid.HasFocus()) {
      s = NotReachable(grid.Key() + " (takes no focus)");
      return;
    }
    s = grid.UserMoveTo(record, col);
    if (!s.ok() || !f.IsLoaded()) return;
    // Asked after the move, since the question concerns the cell that is now current.
    if (!grid.CurrentCellEditable()) {
      s = core::Status(kErrInvalidCall, grid.Key() + ": the cell cannot be edited");
      return;
    }
    s = TypeText(text);
    // Committed just when the whole text went in; after an error in the middle the commit is left
    // out and that error is returned.
    if (s.ok() && f.IsLoaded()) s = grid.UserCommit();
  });
  return s;
}

// Does not pass through Arrives: a scroll is never held for later but done or refused at once.
core::Status UserInput::GridScroll(Grid& grid, int record) {
  core::Status s = Reachable(grid);
  if (!s.ok()) return s;
  return grid.SetFirstRow(record);
}

core::Status UserInput::GridColumnResize(Grid& grid, int col, Twips width) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &grid.Parent(), [=, this, c = &grid] {
        GridColumnResize(*c, col, width).IgnoreError();
      })) {
    return *arrived;
  }
  core::Status s = Reachable(grid);
  if (!s.ok()) return s;
  if (col < 0 || col >= grid.ColumnCount()) {
    return core::Status(kErrSubscript, grid.Key() + " has no column " + std::to_string(col));
  }
  if (width < 0) return core::Status(kErrInvalidPropertyValue, "a column width below 0");
  app_.Dispatch([&] {
    GridColumn& column = grid.Column(col);
    Twips old = column.Width();
    // The new width is set before the handler runs, so ColResize sees it. If it cancels, the old
    // one comes back: 1200 changed to 300 is 1200 again.
    column.SetWidth(width);
    int cancel = 0;
    if (grid.ColResize) grid.ColResize(col, cancel);
    // The handler may have unloaded the form; the grid lives on until this dispatch returns.
    if (cancel != 0 && col < grid.ColumnCount()) grid.Column(col).SetWidth(old);
  });
  return s;
}

core::Status UserInput::TextSelect(Control& box, int start, int length) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &box.Parent(), [=, this, c = &box] {
        TextSelect(*c, start, length).IgnoreError();
      })) {
    return *arrived;
  }
  core::Status s = Reachable(box);
  if (!s.ok()) return s;
  auto* edit = dynamic_cast<TextEditing*>(&box);
  // The kind is tested as well as the cast, so a combo box is refused even if it supports text
  // editing.
  if (edit == nullptr || box.Kind() == ControlKind::kComboBox) {
    return core::Status(kErrInvalidCall, box.Key() + " is not a text box");
  }
  app_.Dispatch([&] {
    app_.ActivateForm(&box.Parent());
    if (!box.HasFocus()) box.Parent().MoveFocus(&box).IgnoreError();
    if (!box.Parent().IsLoaded()) return;
    // SelStart first: setting it clears the selection, which SelLength then sets.
    edit->SetSelStart(std::max(0, start));
    edit->SetSelLength(std::max(0, length));
  });
  return s;
}

// --- windows ---

core::Status UserInput::Activate(Form& form) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &form,
                             [this, f = &form] { Activate(*f).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(form);
  if (!s.ok()) return s;
  app_.Dispatch([&] { app_.ActivateForm(&form); });
  return s;
}

core::Status UserInput::Close(Form& form) {
  if (auto arrived = Arrives(Application::kHeldOther, 0, &form,
                             [this, f = &form] { Close(*f).IgnoreError(); })) {
    return *arrived;
  }
  core::Status s = Reachable(form);
  if (!s.ok()) return s;
  // With the close item taken out of the window's menu the user has no way to close it: nothing
  // happens, and that is not an error.
  if (form.CloseItemRemoved()) return core::Status::Ok();
  // The reason tells the form's handlers that the user closed it. They may refuse, and the form is
  // then still loaded.
  return app_.Unload(form, kUnloadFormControlMenu);
}

// This and the two methods below act at once, without Arrives, and ask just for Shown, so a window
// behind a modal form or a box can still be sized, moved or minimized.
core::Status UserInput::ResizeForm(Form& form, Twips width, Twips height) {
  core::Status s = Shown(form);
  if (!s.ok()) return s;
  app_.Dispatch([&] { form.Move(form.Left(), form.Top(), width, height); });
  return s;
}

core::Status UserInput::MoveForm(Form& form, Twips left, Twips top, Twips width, Twips height) {
  core::Status s = Shown(form);
  if (!s.ok()) return s;
  app_.Dispatch([&] { form.Move(left, top, width, height); });
  return s;
}

core::Status UserInput::SetWindowState(Form& form, int state) {
  core::Status s = Shown(form);
  if (!s.ok()) return s;
  app_.Dispatch([&] { form.SetWindowState(state); });
  return s;
}

}  // namespace forms
