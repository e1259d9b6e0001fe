/*
 * Keeps the state that controls have in common and passes changes on to the renderer. A setter
 * stores the new value first and then calls Changed, because the back end answers by reading the
 * value back through the getters. Position and size all go through Move, so alignment and the test
 * for a real change sit in one place. Tab order, focus and the effects of hiding or disabling are
 * handed to the form. The free functions at the end turn strings, colours and numbers into text.
 */
#include "platform/forms/control.h"

#include <algorithm>
#include <cstdio>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace forms {

std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      return "Label";
    case ControlKind::kTextBox:
      return "TextBox";
    case ControlKind::kMaskEdBox:
      return "MaskEdBox";
    case ControlKind::kComboBox:
      return "ComboBox";
    case ControlKind::kListBox:
      return "ListBox";
    case ControlKind::kCommandButton:
      return "CommandButton";
    case ControlKind::kCheckBox:
      return "CheckBox";
    case ControlKind::kOptionButton:
      return "OptionButton";
    case ControlKind::kFrame:
      return "Frame";
    case ControlKind::kPictureBox:
      return "PictureBox";
    case ControlKind::kImage:
      return "Image";
    case ControlKind::kUpDown:
      return "UpDown";
    case ControlKind::kProgressBar:
      return "ProgressBar";
    case ControlKind::kStatusBar:
      return "StatusBar";
    case ControlKind::kToolbar:
      return "Toolbar";
    case ControlKind::kImageList:
      return "ImageList";
    case ControlKind::kMenu:
      return "Menu";
    case ControlKind::kGrid:
      return "Grid";
    case ControlKind::kDataControl:
      return "Data";
    case ControlKind::kLine:
      return "Line";
  }
  // Reached only by a value that matches no case above.
  return "Control";
}

Control::Control(Form& form, std::string name, int index, Control* container)
    : form_(form), name_(std::move(name)), index_(index), container_(container) {}

Control::~Control() = default;

std::string Control::Key() const {
  // A negative index marks a control outside an array. Index 0 is a real element, so it gives
  // "name(0)", not "name".
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

Application& Control::App() const { return form_.App(); }

void Control::Changed(Property p) const {
  // Before the form is loaded nothing is sent: FormLoaded later mirrors every control with the
  // values it has by then.
  if (form_.IsLoaded()) App().GetBackend().ControlChanged(const_cast<Control&>(*this), p);
}

void Control::Raise(const std::function<void()>& handler) const {
  if (handler && form_.IsLoaded()) App().Dispatch(handler);
}

void Control::SetLeft(Twips v) { Move(v, top_); }
void Control::SetTop(Twips v) { Move(left_, v); }
void Control::SetWidth(Twips v) { Move(left_, top_, v, height_); }
void Control::SetHeight(Twips v) { Move(left_, top_, width_, v); }

void Control::Move(Twips left, Twips top, Twips width, Twips height) {
  // A negative size means "keep the present one", so SetWidth(-1) leaves the width alone.
  if (width < 0) width = width_;
  if (height < 0) height = height_;
  if (align_ != kAlignNone && container_ == nullptr) {
    // An aligned control keeps to its edge of the form and its width; only its height is its own.
    left = 0;
    width = form_.ScaleWidth();
    // With a client height of 6000 and a height of 300 the bottom edge gives top 5700; a control
    // taller than the form stays at 0. Any other alignment goes to the top.
    top = align_ == kAlignBottom ? std::max<Twips>(0, form_.ScaleHeight() - height) : 0;
  }
  // Compared after alignment, so a move that the alignment undoes sends no notification.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Property::kGeometry);
}

void Control::Realign() {
  // The old values go in, but Move works out the edge and width again from the form's current
  // client size.
  if (align_ != kAlignNone && container_ == nullptr) Move(left_, top_, width_, height_);
}

void Control::SetAlignEdge(int align) {
  align_ = align;
  Realign();
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed(Property::kVisible);
  if (Kind() == ControlKind::kMenu) form_.RealignControls();  // the menu bar may come or go
  // Told last, so that EffectivelyVisible already answers false if the form asks.
  if (!v) form_.ControlHiddenOrDisabled(*this);
}

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Changed(Property::kEnabled);
  if (!v) form_.ControlHiddenOrDisabled(*this);
}

// Hiding a container leaves the flags of its children alone, so they return as they were when it
// is shown again.
bool Control::EffectivelyVisible() const {
  if (!visible_ || !form_.Visible()) return false;
  return container_ == nullptr || container_->EffectivelyVisible();
}

bool Control::EffectivelyEnabled() const {
  if (!enabled_ || !form_.Enabled()) return false;
  return container_ == nullptr || container_->EffectivelyEnabled();
}

void Control::SetBackColor(Color c) {
  if (back_color_ == c) return;
  back_color_ = c;
  Changed(Property::kBackColor);
}

void Control::SetForeColor(Color c) {
  if (fore_color_ == c) return;
  fore_color_ = c;
  Changed(Property::kForeColor);
}

// Reports even when nothing differs, and leaves italic as it was.
void Control::SetFont(std::string_view name, double size, bool bold) {
  font_name_ = name;
  font_size_ = size;
  font_bold_ = bold;
  Changed(Property::kFont);
}

void Control::SetFontItalic(bool italic) {
  if (font_italic_ == italic) return;
  font_italic_ = italic;
  Changed(Property::kFont);
}

void Control::SetToolTipText(std::string_view tip) {
  tool_tip_ = tip;
  Changed(Property::kToolTip);
}

void Control::SetTabIndex(int index) {
  form_.RenumberTab(this, index);
  Changed(Property::kTabOrder);
}

void Control::SetTabStop(bool v) {
  tab_stop_ = v;
  Changed(Property::kTabOrder);
}

core::Status Control::SetFocus() {
  if (!CanHaveFocus() || !EffectivelyVisible() || !EffectivelyEnabled()) {
    return core::Status(kErrInvalidCall,
                        "Invalid procedure call: " + Key() + " cannot take the focus");
  }
  // Counts accepted requests only; a refusal above leaves it unchanged.
  ++form_.focus_requests_;
  // A SetFocus on a control of another shown form activates that form, unless a modal form is up
  // above it.
  Application& app = App();
  if (app.ActiveForm() != &form_) {
    const Form* modal = app.ModalForm();
    // The form may itself be the modal one. Under another modal form it is not activated, yet
    // MoveFocus below is still called.
    if (modal == nullptr || modal == &form_) {
      app.Dispatch([&app, this] { app.ActivateForm(&form_); });
    }
  }
  return form_.MoveFocus(this);
}

bool Control::HasFocus() const { return form_.ActiveControl() == this; }

void Control::Refresh() { Changed(Property::kRepaint); }

void Control::ZOrder(int position) {
  // Front: above every sibling; back: below every sibling.
  int z = 0;
  for (Control* c : form_.Controls()) {
    if (c == this || c->container_ != container_) continue;
    // With siblings at 0, 3 and -2, position 0 gives 4 and any other position gives -3. A control
    // without siblings gets 0.
    z = position == 0 ? std::max(z, c->z_ + 1) : std::min(z, c->z_ - 1);
  }
  z_ = z;
  Changed(Property::kZOrder);
}

void* Control::NativeHandle() const { return App().GetBackend().NativeHandle(*this); }

std::string Control::DumpState() const { return {}; }

}  // namespace forms

namespace forms {

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\n";
      // Skips the second half of "\r\n", so that "\r\n", "\r" and "\n" each come out as one \n
      // escape.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace forms

namespace forms {

std::string ColorText(Color c) {
  char buf[32];
  // Hexadecimal without leading zeros: 255 gives "&HFF&".
  std::snprintf(buf, sizeof buf, "&H%X&", static_cast<unsigned>(c));
  return buf;
}

std::string NumberText(double v) {
  if (v == static_cast<double>(static_cast<long long>(v))) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[64];
  // Six significant digits: 8.25 stays "8.25", while 1234567.5 becomes "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace forms
