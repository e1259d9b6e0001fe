/*
 * Turns menu shortcuts into text and back, and keeps the caption, check mark and shortcut of a
 * menu item. Each setter stores its value first and then reports the property through Changed.
 * Reachable walks up the parent links, so a hidden or disabled ancestor also rules out the items
 * below it.
 */
#include "platform/forms/menu.h"

#include <cctype>

#include "platform/forms/form.h"

namespace forms {

std::string ShortcutName(Shortcut s) {
  if (s.key_code == 0) return {};
  std::string out;
  if (s.shift & kCtrlMask) out += "Ctrl+";
  if (s.shift & kAltMask) out += "Alt+";
  if (s.shift & kShiftMask) out += "Shift+";
  if (s.key_code >= kKeyF1 && s.key_code <= kKeyF12) {
    out += "F" + std::to_string(s.key_code - kKeyF1 + 1);
  } else if (s.key_code == kKeyDelete) {
    out += "Del";
  } else if (s.key_code == kKeyInsert) {
    out += "Ins";
  } else {
    out += static_cast<char>(s.key_code);
  }
  return out;
}

Shortcut ParseShortcut(std::string_view text) {
  Shortcut s;
  std::string rest(text);
  auto take = [&](std::string_view prefix, int bit) {
    // Strictly longer, so a modifier is taken only when something follows it: "Ctrl+" alone stays
    // in rest and names no key.
    if (rest.size() > prefix.size()) {
      bool eq = true;
      for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(rest[i])) != prefix[i]) eq = false;
      }
      if (eq) {
        rest = rest.substr(prefix.size());
        s.shift |= bit;
        return true;
      }
    }
    return false;
  };
  while (take("ctrl+", kCtrlMask) || take("alt+", kAltMask) || take("shift+", kShiftMask)) {
  }
  if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f') &&
      std::isdigit(static_cast<unsigned char>(rest[1]))) {
    // "F5" gives n = 5 and kKeyF1 + 4; "F13" ends in this branch too but sets no key.
    int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 12) s.key_code = kKeyF1 + n - 1;
  } else if (rest == "Del" || rest == "Delete") {
    s.key_code = kKeyDelete;
  } else if (rest == "Ins" || rest == "Insert") {
    s.key_code = kKeyInsert;
  } else if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    s.key_code = std::toupper(static_cast<unsigned char>(rest[0]));
  }
  // "Ctrl+?" has set a modifier bit but found no key; clearing the bit makes the result equal to
  // an empty Shortcut.
  if (s.key_code == 0) s.shift = 0;
  return s;
}

void Menu::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}

std::string Menu::PlainCaption() const {
  std::string out;
  for (size_t i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == '&') {
      // A doubled marker gives one literal character and skips its twin: "A&&B" becomes "A&B",
      // while "&File" becomes "File".
      if (i + 1 < caption_.size() && caption_[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption_[i];
  }
  return out;
}

void Menu::SetChecked(bool v) {
  checked_ = v;
  Changed(Property::kChecked);
}

void Menu::SetShortcut(Shortcut s) {
  shortcut_ = s;
  Changed(Property::kShortcut);
}

bool Menu::Reachable() const {
  for (const Menu* m = this; m != nullptr; m = m->parent_menu_) {
    if (!m->Visible() || !m->Enabled()) return false;
  }
  return Parent().Enabled();
}

std::string Menu::DumpState() const {
  std::string out = "\"" + caption_ + "\"";
  if (shortcut_.key_code != 0) out += " " + ShortcutName(shortcut_);
  if (checked_) out += " [checked]";
  return out;
}

}  // namespace forms
