/*
 * Acts on an Application's forms through its UserInput and reads their state back as text. A
 * caller first resolves a path to a form, control or menu, then hands the object to an action,
 * which returns the status UserInput gave, so a refused action reaches the caller. TypeAhead works
 * differently: it queues closures in the headless back end that run later and ignore their
 * statuses. Property reads the model directly and picks the answer by the dynamic type of the
 * control. Found objects stay owned by their forms, so a pointer must not be used after its form
 * is gone.
 */
#include "platform/forms/driver.h"
#include "platform/forms/utf8.h"

#include <cctype>
#include <cstdlib>

namespace forms {

namespace {

using utf8::SameName;

std::string Bool(bool v) { return v ? "True" : "False"; }

// Splits "name(3)" into name and index (-1 without one).
std::pair<std::string, int> NameAndIndex(std::string_view s) {
  size_t open = s.find('(');
  // s.back() is evaluated only after a '(' was found, so s cannot be empty there.
  if (open == std::string_view::npos || s.back() != ')') return {std::string(s), -1};
  // For "Label5(12)" open is 6 and the size 10, so 10 - 6 - 2 = 2 characters are taken from
  // position 7: "12". Text that is not a number reads as 0, so "x()" asks for index 0.
  std::string num(s.substr(open + 1, s.size() - open - 2));
  return {std::string(s.substr(0, open)), std::atoi(num.c_str())};
}

// Shared by both Property overloads, so an unknown name and a rejected index such as "Button(0)"
// fail with the same code and wording.
core::Status Unknown(std::string_view name) {
  return core::Status(kErrItemNotFound, "no property " + std::string(name));
}

}  // namespace

// The cast to a reference throws std::bad_cast when the application runs on another back end, so
// the requirement is enforced at construction. Only references are kept: the application must
// outlive the driver.
Driver::Driver(Application& app)
    : app_(app), backend_(dynamic_cast<HeadlessBackend&>(app.GetBackend())) {}

Form* Driver::FindForm(std::string_view name) const { return app_.Forms().Find(name); }

Control* Driver::Find(std::string_view path) const {
  // The first dot ends the form name; a path without one names no control and gives nullptr.
  size_t dot = path.find('.');
  if (dot == std::string_view::npos) return nullptr;
  Form* f = FindForm(path.substr(0, dot));
  if (f == nullptr) return nullptr;
  auto [name, index] = NameAndIndex(path.substr(dot + 1));
  return f->Find(name, index);
}

Menu* Driver::FindMenu(std::string_view path) const {
  size_t slash = path.find('/');
  // Without a slash the path names a menu like any other control, and the cast turns a control of
  // another kind into nullptr.
  if (slash == std::string_view::npos) return dynamic_cast<forms::Menu*>(Find(path));
  Form* f = FindForm(path.substr(0, slash));
  if (f == nullptr) return nullptr;
  // Points into the form's own list, and later into the Items of the menu found, so each round
  // searches one level deeper without copying.
  const std::vector<forms::Menu*>* level = &f->MenuBar();
  forms::Menu* found = nullptr;
  std::string_view rest = path.substr(slash + 1);
  while (!rest.empty()) {
    size_t next = rest.find('/');
    std::string_view caption = rest.substr(0, next);
    // Reset for each level, so that a caption missing further down gives nullptr and not its
    // parent menu.
    found = nullptr;
    for (forms::Menu* m : *level) {
      // Captions are compared exactly, unlike names. The scan does not stop at a match, so of
      // several items with the same caption the last one is taken.
      if (m->PlainCaption() == caption || m->Caption() == caption) found = m;
    }
    if (found == nullptr) return nullptr;
    level = &found->Items();
    // A trailing slash leaves rest empty and ends the walk: "form/A/" finds the same menu as
    // "form/A", while "form/" never enters the loop and gives nullptr.
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  return found;
}

// The focus is requested only when the control lacks it, and no text is sent if that request
// fails.
core::Status Driver::Type(Control& control, std::string_view text) {
  if (!control.HasFocus()) {
    core::Status s = app_.Input().Focus(control);
    if (!s.ok()) return s;
  }
  return app_.Input().TypeText(text);
}

core::Status Driver::Press(Control& control, int key_code, int shift) {
  // A control stays the focused one of its form while another form is active, and a key goes to
  // the active form. Testing HasFocus alone could therefore send the key to the wrong window.
  if (!control.HasFocus() || app_.ActiveForm() != &control.Parent()) {
    core::Status s = app_.Input().Focus(control);
    if (!s.ok()) return s;
  }
  return app_.Input().PressKey(key_code, shift);
}

core::Status Driver::Press(int key_code, int shift) {
  return app_.Input().PressKey(key_code, shift);
}

void Driver::TypeAhead(std::string_view keys) {
  for (char k : keys) {
    const int code = KeyOfChar(static_cast<unsigned char>(k));
    const int shift = k >= 'A' && k <= 'Z' ? kShiftMask : 0;
    // Captures by value, because the closure runs after this call has returned and `keys` may be
    // gone by then. The letter 'A' is queued with kShiftMask, 'a' and '7' with 0.
    backend_.QueueInput([code, shift, k](UserInput& in) {
      // Lives to the end of the closure, so that KeyDown and KeyPress belong to one action.
      UserInput::Action press(in);
      in.KeyDown(code, shift).IgnoreError();
      in.KeyPress(k).IgnoreError();
    });
    // The release is an entry of its own, so the program can react to the press before it arrives.
    // Statuses are dropped because no caller is left to receive them.
    backend_.QueueInput([code, shift](UserInput& in) { in.KeyUp(code, shift).IgnoreError(); });
  }
}
core::Status Driver::Click(Control& control) { return app_.Input().MouseClick(control); }
core::Status Driver::DblClick(Control& control) { return app_.Input().DblClick(control); }
core::Status Driver::Focus(Control& control) { return app_.Input().Focus(control); }
core::Status Driver::Pick(ListControl& list, int index) { return app_.Input().Pick(list, index); }

core::Status Driver::Pick(ListControl& list, std::string_view text) {
  for (int i = 0; i < list.ListCount(); ++i) {
    // The comparison is exact, including case. The status of the pick by index is returned as it
    // is: a refusal does not make the search go on to a later equal item.
    if (list.List(i) == text) return app_.Input().Pick(list, i);
  }
  return core::Status(kErrInvalidPropertyValue,
                      "no item " + std::string(text) + " in " + list.Key());
}

core::Status Driver::DropDown(ComboBox& combo) { return app_.Input().OpenDropDown(combo); }
core::Status Driver::ChooseMenu(forms::Menu& menu) { return app_.Input().MenuClick(menu); }
core::Status Driver::ClickToolbar(forms::Toolbar& toolbar, int index) {
  return app_.Input().ToolbarClick(toolbar, index);
}
core::Status Driver::ClickCell(Grid& grid, int record, int col, int button) {
  return app_.Input().GridClick(grid, record, col, button);
}
core::Status Driver::DblClickCell(Grid& grid, int record, int col) {
  return app_.Input().GridDblClick(grid, record, col);
}
core::Status Driver::EditCell(Grid& grid, int record, int col, std::string_view text) {
  return app_.Input().GridEdit(grid, record, col, text);
}
core::Status Driver::UpDownClick(forms::UpDown& updown, bool up) {
  return app_.Input().UpDownClick(updown, up);
}
core::Status Driver::ResizeColumn(Grid& grid, int col, Twips width) {
  return app_.Input().GridColumnResize(grid, col, width);
}
core::Status Driver::Select(Control& box, int start, int length) {
  // Other kinds are turned away before MouseDown, so a wrong call raises no event.
  if (dynamic_cast<TextBox*>(&box) == nullptr && dynamic_cast<MaskEdBox*>(&box) == nullptr) {
    return core::Status(kErrInvalidCall, box.Key() + " is not a text box");
  }
  core::Status s = app_.Input().MouseDown(box, kLeftButton, 0, 0, 0);
  if (!s.ok()) return s;
  if (!(s = app_.Input().TextSelect(box, start, length)).ok()) return s;
  return app_.Input().MouseUp(box, kLeftButton, 0, 0, 0);
}
core::Status Driver::Mouse(Control& control, int button, Twips x, Twips y) {
  return app_.Input().MouseClick(control, button, 0, x, y);
}
core::Status Driver::Close(Form& form) { return app_.Input().Close(form); }
core::Status Driver::Resize(Form& form, Twips width, Twips height) {
  return app_.Input().ResizeForm(form, width, height);
}
core::Status Driver::Minimize(Form& form) {
  return app_.Input().SetWindowState(form, kWindowMinimized);
}
core::Status Driver::Restore(Form& form) {
  return app_.Input().SetWindowState(form, kWindowNormal);
}

core::Result<std::string> Driver::Property(const Form& form, std::string_view name) const {
  if (SameName(name, "Caption")) return form.Caption();
  if (SameName(name, "Name")) return form.Name();
  if (SameName(name, "Left")) return NumberText(form.Left());
  if (SameName(name, "Top")) return NumberText(form.Top());
  if (SameName(name, "Width")) return NumberText(form.Width());
  if (SameName(name, "Height")) return NumberText(form.Height());
  if (SameName(name, "Visible")) return Bool(form.Visible());
  if (SameName(name, "Enabled")) return Bool(form.Enabled());
  if (SameName(name, "WindowState")) return std::to_string(form.WindowState());
  if (SameName(name, "Loaded")) return Bool(form.IsLoaded());
  if (SameName(name, "Picture")) return std::to_string(form.Picture());
  if (SameName(name, "ActiveControl")) {
    // No focused control is a valid answer, given as empty text and not as an error.
    return form.ActiveControl() != nullptr ? form.ActiveControl()->Key() : std::string();
  }
  return Unknown(name);
}

// Names shared by the kinds are tested first and so win over the blocks below. Each block tests
// one kind and falls through when the name does not match, so a name that belongs to another kind
// ends at Unknown.
core::Result<std::string> Driver::Property(const Control& c, std::string_view name) const {
  // Common properties first.
  if (SameName(name, "Name")) return c.Name();
  if (SameName(name, "Index")) return std::to_string(c.Index());
  if (SameName(name, "Left")) return NumberText(c.Left());
  if (SameName(name, "Top")) return NumberText(c.Top());
  if (SameName(name, "Width")) return NumberText(c.Width());
  if (SameName(name, "Height")) return NumberText(c.Height());
  if (SameName(name, "Visible")) return Bool(c.Visible());
  if (SameName(name, "Enabled")) return Bool(c.Enabled());
  if (SameName(name, "BackColor")) return ColorText(c.BackColor());
  if (SameName(name, "ForeColor")) return ColorText(c.ForeColor());
  if (SameName(name, "ToolTipText")) return c.ToolTipText();
  if (SameName(name, "TabIndex")) return std::to_string(c.TabIndex());
  if (SameName(name, "Focused")) return Bool(c.HasFocus());

  if (auto* l = dynamic_cast<const Label*>(&c)) {
    if (SameName(name, "Caption")) return l->Caption();
    if (SameName(name, "BorderStyle")) return std::to_string(l->BorderStyle());
    if (SameName(name, "Alignment")) return std::to_string(l->Alignment());
  }
  if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    if (SameName(name, "Text")) return t->Text();
    if (SameName(name, "MaxLength")) return std::to_string(t->MaxLength());
    if (SameName(name, "SelStart")) return std::to_string(t->SelStart());
    if (SameName(name, "SelLength")) return std::to_string(t->SelLength());
    if (SameName(name, "Locked")) return Bool(t->Locked());
  }
  if (auto* m = dynamic_cast<const MaskEdBox*>(&c)) {
    if (SameName(name, "Text")) return m->Text();
    if (SameName(name, "ClipText")) return m->ClipText();
    if (SameName(name, "Mask")) return m->Mask();
    if (SameName(name, "SelStart")) return std::to_string(m->SelStart());
    if (SameName(name, "MaxLength")) return std::to_string(m->MaxLength());
  }
  if (auto* l = dynamic_cast<const ListControl*>(&c)) {
    if (SameName(name, "ListIndex")) return std::to_string(l->ListIndex());
    if (SameName(name, "ListCount")) return std::to_string(l->ListCount());
    // The size test demands something after the parenthesis. atoi stops at the first character
    // that is no digit, so "List(2)" passes "2)" and reads 2.
    if (name.size() > 5 && SameName(name.substr(0, 5), "List(")) {
      return l->List(std::atoi(std::string(name.substr(5)).c_str()));
    }
    if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
      if (SameName(name, "Text")) return cb->Text();
    }
    if (auto* lb = dynamic_cast<const ListBox*>(&c)) {
      if (SameName(name, "Text")) return lb->Text();
    }
  }
  if (auto* b = dynamic_cast<const CommandButton*>(&c)) {
    if (SameName(name, "Caption")) return b->Caption();
    if (SameName(name, "Default")) return Bool(b->Default());
    if (SameName(name, "Cancel")) return Bool(b->Cancel());
    if (SameName(name, "Picture")) return std::to_string(b->Picture());
  }
  if (auto* cb = dynamic_cast<const CheckBox*>(&c)) {
    if (SameName(name, "Caption")) return cb->Caption();
    // A check box answers with its number, whereas the option button below answers "True" or
    // "False".
    if (SameName(name, "Value")) return std::to_string(cb->Value());
  }
  if (auto* o = dynamic_cast<const OptionButton*>(&c)) {
    if (SameName(name, "Caption")) return o->Caption();
    if (SameName(name, "Value")) return Bool(o->Value());
  }
  if (auto* f = dynamic_cast<const forms::Frame*>(&c)) {
    if (SameName(name, "Caption")) return f->Caption();
  }
  if (auto* l = dynamic_cast<const forms::Line*>(&c)) {
    if (SameName(name, "X1")) return NumberText(l->X1());
    if (SameName(name, "Y1")) return NumberText(l->Y1());
    if (SameName(name, "X2")) return NumberText(l->X2());
    if (SameName(name, "Y2")) return NumberText(l->Y2());
    if (SameName(name, "BorderColor")) return ColorText(l->BorderColor());
    if (SameName(name, "BorderWidth")) return std::to_string(l->BorderWidth());
  }
  if (auto* p = dynamic_cast<const ProgressBar*>(&c)) {
    if (SameName(name, "Value")) return NumberText(p->Value());
  }
  if (auto* sb = dynamic_cast<const StatusBar*>(&c)) {
    if (SameName(name, "SimpleText")) return sb->SimpleText();
    if (name.size() > 6 && SameName(name.substr(0, 6), "Panel(")) {
      // The last character is dropped as the closing parenthesis: Panel("msg") has 12 characters,
      // so 12 - 7 = 5 are taken from position 6, and the next line strips the two quotes to leave
      // msg.
      std::string key(name.substr(6, name.size() - 7));
      if (!key.empty() && key.front() == '"') key = key.substr(1, key.size() - 2);
      int i = sb->PanelIndex(key);
      // PanelIndex answered 0, so the text is no key and is read as a position. A key made of
      // digits therefore wins over the position with that number.
      if (i == 0) i = std::atoi(key.c_str());
      return sb->PanelText(i);
    }
  }
  if (auto* m = dynamic_cast<const forms::Menu*>(&c)) {
    if (SameName(name, "Caption")) return m->Caption();
    if (SameName(name, "Checked")) return Bool(m->Checked());
  }
  if (auto* tb = dynamic_cast<const forms::Toolbar*>(&c)) {
    if (name.size() > 7 && SameName(name.substr(0, 7), "Button(")) {
      int i = std::atoi(std::string(name.substr(7)).c_str());
      // Buttons count from 1. Text that is not a number reads as 0 and is refused here too.
      if (i < 1 || i > tb->ButtonCount()) return Unknown(name);
      const auto& b = tb->ButtonAt(i);
      // A disabled, invisible button with the tip Save reads "disabled hidden tip=Save".
      return std::string(b.enabled ? "enabled" : "disabled") + (b.visible ? "" : " hidden") +
             " tip=" + b.tool_tip;
    }
  }
  if (auto* g = dynamic_cast<const Grid*>(&c)) {
    if (SameName(name, "Row")) return std::to_string(g->Row());
    if (SameName(name, "Col")) return std::to_string(g->Col());
    if (SameName(name, "Record")) return std::to_string(g->CurrentRecord());
    if (SameName(name, "RecordCount")) return std::to_string(g->RecordCount());
    if (SameName(name, "FirstRow")) return std::to_string(g->FirstRow());
    if (SameName(name, "VisibleRows")) return std::to_string(g->VisibleRows());
    if (SameName(name, "Text")) return g->Text();
    if (name.size() > 5 && SameName(name.substr(0, 5), "Cell(")) {
      std::string args(name.substr(5));
      int r = std::atoi(args.c_str());
      size_t comma = args.find(',');
      // For "Cell(2,3)" args is "2,3)": the row reads 2, the comma is at 1, and the text after it
      // gives column 3. Without a comma the column is 0.
      int col = comma == std::string::npos ? 0 : std::atoi(args.c_str() + comma + 1);
      return g->CellText(r, col);
    }
    if (name.size() > 9 && SameName(name.substr(0, 9), "ColWidth(")) {
      int col = std::atoi(std::string(name.substr(9)).c_str());
      // Columns count from 0, unlike toolbar buttons, so the valid range ends at ColumnCount() -
      // 1.
      if (col < 0 || col >= g->ColumnCount()) return Unknown(name);
      return NumberText(g->Column(col).Width());
    }
  }
  return Unknown(name);
}

}  // namespace forms
