// Menus of a form: a tree of items, each a control (name, optional control-array index).
//
// A top-level item (no parent) is a title of the form's menu bar; its children are the items of its
// drop-down, and so on. A caption of "-" makes a separator. "&" marks the access key ("ﾌｧｲﾙ(&F)");
// "&&" is a literal ampersand. Click is raised when the user chooses an item (UserInput::MenuClick)
// or presses its shortcut.
//
// Shortcut rule: a shortcut belongs to the form it is defined on and fires only while that form is
// the active form, and only when the item and all its ancestors are visible and enabled. The
// shortcut is looked for before the focused control sees the key: a matching key raises the
// item's Click and is not given to KeyDown/KeyPress of the form or the control.
#ifndef PLATFORM_FORMS_MENU_H_
#define PLATFORM_FORMS_MENU_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

// A shortcut key: a key code (kKeyF1…, 'A'…) and the shift bits that must be held.
struct Shortcut {
  int key_code = 0;  // 0 = none
  int shift = 0;
  bool operator==(const Shortcut&) const = default;
};
// "F12", "Ctrl+P", "Shift+F5", "" for none.
std::string ShortcutName(Shortcut s);
// Parses the form above; {0,0} when the text names no key.
Shortcut ParseShortcut(std::string_view text);

class Menu : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kMenu; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  // The caption without "&" markers ("ﾌｧｲﾙ(F)"), as dumps and scripts compare it.
  std::string PlainCaption() const;
  bool IsSeparator() const { return caption_ == "-"; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  Shortcut ShortcutKey() const { return shortcut_; }
  void SetShortcut(Shortcut s);

  Menu* ParentMenu() const { return parent_menu_; }
  const std::vector<Menu*>& Items() const { return items_; }
  // Visible and enabled, and so are all its ancestors: the user can reach it.
  bool Reachable() const;

  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
  bool checked_ = false;
  Shortcut shortcut_;
  Menu* parent_menu_ = nullptr;
  std::vector<Menu*> items_;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_MENU_H_
