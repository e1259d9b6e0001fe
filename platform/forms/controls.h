// The standard and common controls of the forms layer.
//
// Semantics kept from the original toolkit (the screens rely on them):
// - TextBox: Change is raised on every change of Text, by the user or by code, but not when an
//   assignment leaves the text as it was (so a Change handler that assigns Text ends). MaxLength
//   (characters, 0 = no limit) also cuts text assigned by code. Assigning Text puts the caret at
//   position 0 with nothing selected, as the original did.
// - Typing (UserInput::KeyPress) inserts at SelStart, replacing the selection, unless Locked or
//   the text is at MaxLength; Backspace (8) deletes before the caret; the Delete key (KeyDown 46)
//   deletes after it; Enter inserts a line break only in a MultiLine box.
// - ComboBox/ListBox: Click is raised when the user picks an item and when code sets ListIndex to
//   another value (-1 clears and raises nothing). Style 2 (drop-down list) takes Text only as one
//   of its items, and its keys choose among them (Down, Up, a typed item's first character).
//   DropDown is raised before the list opens; its handler may refill the list.
// - CheckBox: setting Value by code raises Click, as a user's click does (the click toggles 0/1).
// - OptionButton: setting Value True (by code or click) clears the other option buttons of the same
//   container and raises Click.
// All characters are counted as characters (UTF-8 code points), never as bytes.
#ifndef PLATFORM_FORMS_CONTROLS_H_
#define PLATFORM_FORMS_CONTROLS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/control.h"

namespace forms {

// A picture: the number of a bitmap resource of the program (0 = none). Application maps numbers
// to image files for the renderer (Application::SetPictureFile).
using PictureId = int;

class Label : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kLabel; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  int BorderStyle() const { return border_style_; }  // 0 none, 1 fixed single
  void SetBorderStyle(int style);
  int Alignment() const { return alignment_; }  // kAlignLeft/Right/Center
  void SetAlignment(int alignment);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
  int border_style_ = 0;
  int alignment_ = kAlignLeft;
};

// Text editing shared by TextBox, MaskEdBox and the text part of a ComboBox, written once: the
// caret and the selection (in characters, clamped to the text), MaxLength, and the editing of a
// plain text by typed characters, Backspace and the Delete key.
class TextEditing {
 public:
  virtual ~TextEditing() = default;
  // The text as the program reads it.
  virtual std::string Text() const = 0;
  // Caret and selection, in characters.
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  // Clamped to the text (a masked box: to its positions); SetSelStart clears the selection.
  void SetSelStart(int pos);
  void SetSelLength(int len);
  std::string SelText() const;
  int MaxLength() const { return max_length_; }  // characters; 0 = no limit
  // Does not cut a longer text that is already there (the original did not either).
  void SetMaxLength(int n);

  // For the layer: the default action of a typed character / the Delete key after the handlers
  // ran.
  virtual void TypeChar(int key_ascii) = 0;
  virtual void DeleteKey() = 0;

 protected:
  // How many positions the caret can pass: the characters of the text by default.
  virtual int EditLength() const;
  // Reports a change of the editing state to the renderer (the control's Changed).
  virtual void EditingChanged(Property p) const = 0;
  // The default actions on a plain text: a typed character (printable, Backspace; Enter breaks
  // the line with CR LF when `line_breaks`) replaces the selection within MaxLength, the Delete
  // key removes the selection or the character after the caret. They answer whether the text
  // changed; `caret` receives the new caret.
  bool TypeInto(std::string& text, int key_ascii, bool line_breaks, int* caret) const;
  bool DeleteIn(std::string& text, int* caret) const;
  // `text` cut to MaxLength.
  std::string CutToMaxLength(std::string_view text) const;
  int sel_start_ = 0;
  int sel_length_ = 0;
  int max_length_ = 0;
};

class TextBox : public Control, public TextEditing {
 public:
  ControlKind Kind() const override { return ControlKind::kTextBox; }
  bool CanHaveFocus() const override { return true; }

  std::string Text() const override { return text_; }
  // Cuts to MaxLength, puts the caret at 0, raises Change when the text differs.
  void SetText(std::string_view text);
  // Replaces the selection (obeys MaxLength; raises Change).
  void SetSelText(std::string_view text);
  bool Locked() const { return locked_; }
  void SetLocked(bool v);
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  bool MultiLine() const { return multi_line_; }
  void SetMultiLine(bool v);
  // 0 none, 1 horizontal, 2 vertical, 3 both (shown by a multi-line box).
  int ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(int bars);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);

  std::function<void()> Change;

  std::string DumpState() const override;
  void TypeChar(int key_ascii) override;
  void DeleteKey() override;

 protected:
  friend class Form;
  TextBox(Form& form, std::string name, int index, Control* container);
  void EditingChanged(Property p) const override { Changed(p); }

 private:
  void Store(std::string text, int caret);
  std::string text_;
  bool locked_ = false;
  int alignment_ = kAlignLeft;
  bool multi_line_ = false;
  int scroll_bars_ = 0;
  int border_style_ = 1;
};

// A masked edit box. Mask characters: "9" digit or blank (optional), "#" digit, "a" letter or
// digit (optional), "A" letter or digit, "?" letter, "&" any character, ">" following positions
// upper case, "<" following positions lower case, "\" takes the next character as a literal;
// every other character is a literal shown in place. Without a mask the box is a plain text box
// (MaxLength applies).
//
// Text: with PromptInclude True the displayed text, the prompt character in every empty position;
// with PromptInclude False the same with a blank in every empty position. ClipText: the filled
// positions only, without literals and prompts. Assigning Text fills the positions from the start
// (a literal in the assigned text is skipped where the mask has that literal; a prompt character
// leaves its position empty); a character that does not fit its position fails with
// kErrInvalidPropertyValue and leaves the box unchanged. Setting Mask empties the box.
class MaskEdBox : public Control, public TextEditing {
 public:
  ControlKind Kind() const override { return ControlKind::kMaskEdBox; }
  bool CanHaveFocus() const override { return true; }

  std::string Text() const override;
  core::Status SetText(std::string_view text);
  std::string ClipText() const;
  const std::string& Mask() const { return mask_; }
  void SetMask(std::string_view mask);
  bool PromptInclude() const { return prompt_include_; }
  void SetPromptInclude(bool v);
  // One character; "_" by default, " " for a blank prompt.
  const std::string& PromptChar() const { return prompt_char_; }
  void SetPromptChar(std::string_view c);
  // Number of input positions of the mask (0 without a mask).
  int PositionCount() const;

  std::function<void()> Change;

  std::string DumpState() const override;
  void TypeChar(int key_ascii) override;
  void DeleteKey() override;

 protected:
  friend class Form;
  MaskEdBox(Form& form, std::string name, int index, Control* container);
  // With a mask the caret passes its positions (literals included).
  int EditLength() const override;
  void EditingChanged(Property p) const override { Changed(p); }

 private:
  struct Slot {
    bool literal;
    std::string ch;  // literal character, or the filled character ("" = empty)
    char kind;       // mask character of an input position
    int case_mode;   // 0 as typed, 1 upper, 2 lower
  };
  void Parse();
  bool Accepts(const Slot& s, std::string& ch) const;
  std::string Display(bool prompts) const;
  void RaiseChangeIfDiffers(const std::string& before);
  std::string mask_;
  std::vector<Slot> slots_;
  std::string plain_;  // the text when there is no mask
  bool prompt_include_ = true;
  std::string prompt_char_ = "_";
};

class ListControl : public Control {
 public:
  int ListCount() const { return static_cast<int>(items_.size()); }
  // REQUIRES: 0 <= i < ListCount(); otherwise "".
  std::string List(int i) const;
  core::Status SetList(int i, std::string_view text);
  // index -1 appends; otherwise inserts before index (kErrInvalidCall when out of range).
  core::Status AddItem(std::string_view text, int index = -1);
  core::Status RemoveItem(int index);
  // Removes every item; no item is selected.
  virtual void Clear();
  int ListIndex() const { return list_index_; }
  // -1 clears the selection. Raises Click when the index changes to an item.
  core::Status SetListIndex(int index);
  int NewIndex() const { return new_index_; }
  const std::vector<std::string>& Items() const { return items_; }

 protected:
  using Control::Control;
  virtual void SelectionChanged() {}
  std::vector<std::string> items_;
  int list_index_ = -1;
  int new_index_ = -1;
};

class ComboBox : public ListControl, public TextEditing {
 public:
  enum Style { kDropDownCombo = 0, kSimpleCombo = 1, kDropDownList = 2 };
  ControlKind Kind() const override { return ControlKind::kComboBox; }
  bool CanHaveFocus() const override { return true; }

  int Style() const { return style_; }
  void SetStyle(int style);
  std::string Text() const override { return text_; }
  // Styles 0 and 1: sets the text part (ListIndex becomes the exactly matching item or -1), raises
  // Change. Style 2: selects the item with that text (Click) or fails with kErrPropertyReadOnly.
  core::Status SetText(std::string_view text);
  // Empties the list and the text part, as a combo box's reset does (no Change).
  void Clear() override;

  std::function<void()> Change;
  std::function<void()> DropDown;

  std::string DumpState() const override;
  // A drop-down list (style 2) takes no typing: a typed character chooses the next item that
  // begins with it.
  void TypeChar(int key_ascii) override;
  void DeleteKey() override;

 protected:
  friend class Form;
  ComboBox(Form& form, std::string name, int index, Control* container);
  void SelectionChanged() override;
  void EditingChanged(Property p) const override { Changed(p); }

 private:
  void StoreText(std::string text, int caret);
  void ChooseItemBeginningWith(int key_ascii);
  int style_ = kDropDownCombo;
  std::string text_;
};

class ListBox : public ListControl {
 public:
  ControlKind Kind() const override { return ControlKind::kListBox; }
  bool CanHaveFocus() const override { return true; }
  // The selected item's text ("" when none).
  std::string Text() const;
  std::string DumpState() const override;

 protected:
  friend class Form;
  ListBox(Form& form, std::string name, int index, Control* container);
};

class CommandButton : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kCommandButton; }
  bool CanHaveFocus() const override { return true; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  PictureId Picture() const { return picture_; }
  void SetPicture(PictureId id);
  // Enter on the form clicks the Default button, Escape the Cancel button (see UserInput). At most
  // one of each per form: setting one clears the flag on the others.
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
  PictureId picture_ = 0;
  // Sets Default or Cancel: at most one button of a form holds each.
  void SetExclusive(bool CommandButton::*flag, bool v);

  bool default_ = false;
  bool cancel_ = false;
};

class CheckBox : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kCheckBox; }
  bool CanHaveFocus() const override { return true; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  int Value() const { return value_; }  // 0 unchecked, 1 checked, 2 grayed
  // Raises Click when the value changes.
  void SetValue(int v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
  int value_ = 0;
};

class OptionButton : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kOptionButton; }
  bool CanHaveFocus() const override { return true; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  bool Value() const { return value_; }
  // True clears the other option buttons of the same container and raises Click.
  void SetValue(bool v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
  bool value_ = false;
};

// A container with a caption.
class Frame : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kFrame; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  std::string caption_;
};

// A picture box (a container that can take the focus) or an image; both show a resource picture
// and raise mouse events with the position in twips relative to their own top-left corner.
// NativeHandle() is the drawing surface that the image-window layer paints on.
class PictureBox : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kPictureBox; }
  bool CanHaveFocus() const override { return true; }
  PictureId Picture() const { return picture_; }
  void SetPicture(PictureId id);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);
  // AutoSize: the box takes the size of its picture (and its border) whenever the picture, the
  // border or AutoSize is set. The size of a picture is the back end's (Backend::PictureSize); a
  // back end without pixels leaves the box as it is.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  void FitPicture();
  PictureId picture_ = 0;
  int border_style_ = 1;
  bool auto_size_ = false;
};

class Image : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kImage; }
  PictureId Picture() const { return picture_; }
  void SetPicture(PictureId id);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  PictureId picture_ = 0;
  bool stretch_ = false;
};

// Up-down arrows; only the two click events matter to the system.
class UpDown : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kUpDown; }
  std::function<void()> UpClick;
  std::function<void()> DownClick;

 protected:
  friend class Form;
  using Control::Control;
};

class ProgressBar : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kProgressBar; }
  double Min() const { return min_; }
  double Max() const { return max_; }
  double Value() const { return value_; }
  void SetMin(double v);
  void SetMax(double v);
  // Outside Min..Max fails with kErrInvalidPropertyValue.
  core::Status SetValue(double v);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  double min_ = 0, max_ = 100, value_ = 0;
};

// A status bar with panels (1-based, also found by key) or, in simple style, one SimpleText.
// A Date panel reads "YYYY/MM/DD", a Time panel "HH:MM", both from core::Now() at the moment the
// text is read: they update themselves; a renderer re-reads them (Text()) once a second.
class StatusBar : public Control {
 public:
  enum PanelStyle { kTextPanel = 0, kTimePanel = 5, kDatePanel = 6 };
  enum Style { kNormal = 0, kSimple = 1 };
  // A panel of width 0 has no fixed width: a text panel then takes its share of what the fixed
  // panels leave of the bar, a Date or Time panel the width of its text.
  struct Panel {
    std::string key;
    std::string text;
    int style = kTextPanel;
    Twips width = 0;
    int alignment = kAlignLeft;
  };
  ControlKind Kind() const override { return ControlKind::kStatusBar; }
  // Align: kAlignBottom (the default), kAlignTop or kAlignNone (placed by its Left and Top).
  int Align() const { return AlignEdge(); }
  void SetAlign(int align) { SetAlignEdge(align); }

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // index -1 appends. kErrInvalidCall for a duplicate key or a bad index.
  core::Status AddPanel(std::string_view key, int style = kTextPanel, std::string_view text = {},
                        Twips width = 0, int index = -1);
  // 1-based index, or by key; 0 when there is no such panel.
  int PanelIndex(std::string_view key) const;
  // Text as shown (the date or time for those styles). "" for a bad index.
  std::string PanelText(int index) const;
  std::string PanelText(std::string_view key) const;
  core::Status SetPanelText(int index, std::string_view text);
  core::Status SetPanelText(std::string_view key, std::string_view text);
  // REQUIRES: 1 <= index <= PanelCount()
  const Panel& PanelAt(int index) const { return panels_[index - 1]; }
  int Style() const { return style_; }
  void SetStyle(int style);
  const std::string& SimpleText() const { return simple_text_; }
  void SetSimpleText(std::string_view text);
  std::string DumpState() const override;

 protected:
  friend class Form;
  StatusBar(Form& form, std::string name, int index, Control* container);

 private:
  std::vector<Panel> panels_;
  int style_ = kNormal;
  std::string simple_text_;
};

// The pictures a toolbar shows, by 1-based index.
// A straight line drawn on its container (the form's client area, a frame, a picture box) from
// (X1, Y1) to (X2, Y2), in twips of that area; BorderColor, BorderWidth in pixels (1 the thinnest,
// values below 1 become 1), Visible. It raises no events and never takes the focus.
// Left/Top/Width/Height follow the line's bounding box (setting them moves nothing else).
class Line : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kLine; }
  Twips X1() const { return x1_; }
  Twips Y1() const { return y1_; }
  Twips X2() const { return x2_; }
  Twips Y2() const { return y2_; }
  void SetX1(Twips v) { SetEnds(v, y1_, x2_, y2_); }
  void SetY1(Twips v) { SetEnds(x1_, v, x2_, y2_); }
  void SetX2(Twips v) { SetEnds(x1_, y1_, v, y2_); }
  void SetY2(Twips v) { SetEnds(x1_, y1_, x2_, v); }
  // All four at once (one notification).
  void SetEnds(Twips x1, Twips y1, Twips x2, Twips y2);
  Color BorderColor() const { return border_color_; }
  void SetBorderColor(Color c);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int pixels);
  std::string DumpState() const override;

 protected:
  friend class Form;
  using Control::Control;

 private:
  Twips x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Color border_color_ = kColorWindowText;
  int border_width_ = 1;
};

class ImageList : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kImageList; }
  int ImageWidth() const { return image_width_; }  // pixels
  int ImageHeight() const { return image_height_; }
  void SetImageSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }
  // index -1 appends; else inserts at that 1-based position (kErrInvalidCall when out of range).
  core::Status Add(PictureId picture, int index = -1);
  // REQUIRES: 1 <= index <= Count(); 0 otherwise.
  PictureId ImageAt(int index) const;
  void Clear();

 protected:
  friend class Form;
  using Control::Control;

 private:
  int image_width_ = 16, image_height_ = 16;
  std::vector<PictureId> images_;
};

// A toolbar: buttons by 1-based index, each with an image of the image list, a tip, a style
// (separator or button), Enabled and Visible. ButtonClick(index) is raised for an enabled, visible,
// non-separator button. The toolbar never takes the focus: clicking it leaves the focus where it
// is.
class Toolbar : public Control {
 public:
  enum ButtonStyle { kButtonDefault = 0, kButtonSeparator = 3 };
  struct Button {
    int style = kButtonDefault;
    int image = 0;  // 1-based index into the image list, 0 none
    std::string tool_tip;
    std::string caption;
    bool enabled = true;
    bool visible = true;
  };
  ControlKind Kind() const override { return ControlKind::kToolbar; }
  // Align: kAlignTop (the default), kAlignBottom or kAlignNone.
  int Align() const { return AlignEdge(); }
  void SetAlign(int align) { SetAlignEdge(align); }

  ImageList* Images() const { return image_list_; }
  void SetImageList(ImageList* list);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // index -1 appends; else inserts at that 1-based position (kErrInvalidCall when out of range).
  core::Status AddButton(int index, int style, int image);
  // REQUIRES for the getters: 1 <= index <= ButtonCount(). Setters fail with kErrSubscript.
  const Button& ButtonAt(int index) const { return buttons_[index - 1]; }
  core::Status SetButtonEnabled(int index, bool v);
  core::Status SetButtonVisible(int index, bool v);
  core::Status SetButtonToolTip(int index, std::string_view tip);
  core::Status SetButtonImage(int index, int image);
  Twips ButtonWidth() const { return button_width_; }
  Twips ButtonHeight() const { return button_height_; }
  void SetButtonSize(Twips width, Twips height);

  std::function<void(int index)> ButtonClick;

  std::string DumpState() const override;

 protected:
  friend class Form;
  Toolbar(Form& form, std::string name, int index, Control* container);

 private:
  ImageList* image_list_ = nullptr;
  std::vector<Button> buttons_;
  Twips button_width_ = 360, button_height_ = 330;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_CONTROLS_H_
