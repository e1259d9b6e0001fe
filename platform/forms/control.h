// The control base class of the forms layer.
//
// A control belongs to exactly one form, which creates it (Form::Add<T>) and owns it for the
// form's whole life; a Control* stays valid as long as its form is loaded. Every control has a
// name and, when it is a member of a control array, an index (-1 otherwise). Positions are in
// twips relative to the client area of its container (the form or a Frame/PictureBox).
//
// Events are plain std::function members named as the original toolkit named them; an empty one
// is simply not raised. Handlers run synchronously on the one program thread, inside the layer's
// event dispatch (see Application: notifications that code causes in a bound grid are queued and
// delivered when the running handler returns). Control arrays: the handler of a member gets the
// index through Index() of the control it was installed on; the usual pattern is
//   for (Label* l : Label5) l->Click = [this, i = l->Index()] { Label5_Click(i); };
//
// Contract with a renderer (platform/forms/qt and the headless back end): every setter that
// changes what a user sees calls Backend::ControlChanged(control, property) after the model has
// been updated; the renderer then reads the new value from the model through the getters. The
// model never reads anything back from a renderer: user actions come in only through UserInput
// (application.h).
#ifndef PLATFORM_FORMS_CONTROL_H_
#define PLATFORM_FORMS_CONTROL_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/status.h"
#include "platform/forms/types.h"

namespace forms {

class Form;
class Application;

// What kind of control an object is (for renderers, dumps and the script driver).
enum class ControlKind {
  kLabel,
  kTextBox,
  kMaskEdBox,
  kComboBox,
  kListBox,
  kCommandButton,
  kCheckBox,
  kOptionButton,
  kFrame,
  kPictureBox,
  kImage,
  kUpDown,
  kProgressBar,
  kStatusBar,
  kToolbar,
  kImageList,
  kMenu,
  kGrid,
  kDataControl,
  kLine,
};

// Name of a kind as dumps and transcripts write it ("TextBox", "Grid"…).
std::string_view KindName(ControlKind kind);
// A text in double quotes as dumps and transcripts write it: \" and \\ escaped, a line break
// written as \n (CR LF, CR and LF alike), a tab as \t.
std::string QuoteText(std::string_view text);
// "&H8000000F&": a colour as the original runtime wrote it in hexadecimal.
std::string ColorText(Color c);
// A number without trailing zeros ("1200", "12.5").
std::string NumberText(double v);

// Which property changed, in Backend::ControlChanged / FormChanged. One value may stand for a
// group (kGeometry: Left, Top, Width, Height; kFont: name, size, bold, italic).
enum class Property {
  kCaption,
  kText,       // Text, and for a masked box the displayed text
  kSelection,  // SelStart, SelLength
  kGeometry,
  kVisible,
  kEnabled,
  kBackColor,
  kForeColor,
  kFont,
  kBorderStyle,
  kAlignment,
  kPicture,
  kLocked,
  kMaxLength,
  kMultiLine,
  kMask,  // Mask, PromptChar, PromptInclude
  kToolTip,
  kTabOrder,  // TabIndex, TabStop
  kList,      // items of a combo or list box added, removed or cleared
  kListIndex,
  kValue,        // CheckBox/OptionButton/ProgressBar/UpDown value, Min, Max
  kStyle,        // kind-specific style (combo style, button Default/Cancel, status bar style)
  kChecked,      // menu check mark
  kShortcut,     // menu shortcut
  kPanels,       // status bar panels (added, text, style, SimpleText)
  kButtons,      // toolbar buttons (added, image, tip, enabled, visible, style), button size
  kImages,       // image list content, a toolbar's image list
  kGridColumns,  // grid columns added, caption, width, visibility, colours, value items
  kGridData,     // the rows a grid shows changed (requery, edit, update, array content)
  kGridCurrent,  // the current cell moved (Row, Col, current record)
  kGridScroll,   // the first visible row or left column changed
  kGridEdit,     // the current cell's edit: opened, closed, its text or caret (a repaint of it)
  kRepaint,      // Refresh: repaint from the model (never a re-query)
  kZOrder,
  // Form-only properties (Backend::FormChanged)
  kWindowState,
  kBorder,  // BorderStyle of a form, close item removed
  kTopmost,
  kMenus,  // the form's menu tree gained an item
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  virtual ControlKind Kind() const = 0;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 when not a control-array member
  // "Name" or "Name(3)" for array members: the key of the control in dumps and scripts.
  std::string Key() const;
  Form& Parent() const { return form_; }
  Application& App() const;
  // The Frame or PictureBox this control sits in, nullptr for the form itself.
  Control* Container() const { return container_; }

  // Geometry (twips, relative to the container's client area).
  Twips Left() const { return left_; }
  Twips Top() const { return top_; }
  Twips Width() const { return width_; }
  Twips Height() const { return height_; }
  void SetLeft(Twips v);
  void SetTop(Twips v);
  void SetWidth(Twips v);
  void SetHeight(Twips v);
  // Move(left, top, width, height); a negative width or height keeps the current one.
  void Move(Twips left, Twips top, Twips width = -1, Twips height = -1);

  // Own flags. EffectivelyVisible/Enabled also look at the containers and the form.
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool EffectivelyVisible() const;
  bool EffectivelyEnabled() const;

  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);
  Color ForeColor() const { return fore_color_; }
  void SetForeColor(Color c);
  const std::string& FontName() const { return font_name_; }
  double FontSize() const { return font_size_; }
  bool FontBold() const { return font_bold_; }
  void SetFont(std::string_view name, double size, bool bold = false);
  bool FontItalic() const { return font_italic_; }
  void SetFontItalic(bool italic);
  const std::string& ToolTipText() const { return tool_tip_; }
  void SetToolTipText(std::string_view tip);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }

  // Tab order. TabIndex values are kept unique per form as the original toolkit did: setting one
  // shifts the others. Controls are numbered in creation order until the program sets them.
  int TabIndex() const { return tab_index_; }
  void SetTabIndex(int index);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool v);
  // Whether this kind of control can hold the focus at all (text boxes, masked boxes, combos,
  // lists, buttons, check and option buttons, picture boxes, grids); labels, frames, images,
  // up-downs, status bars, toolbars, progress bars, image lists, menus and data controls never
  // take it.
  virtual bool CanHaveFocus() const { return false; }

  // Moves the focus here (LostFocus of the old control, then GotFocus of this one, both before
  // SetFocus returns). Fails with kErrInvalidCall when the control, a container or its form is
  // hidden or disabled, or the control cannot hold the focus. Called inside LostFocus, GotFocus
  // or KeyPress the request redirects the focus change in progress (after KeyPress: once the
  // typed character has been inserted).
  core::Status SetFocus();
  bool HasFocus() const;

  // Repaints the control from the model (Backend::ControlChanged kRepaint). Not a re-query.
  void Refresh();
  // ZOrder(0) brings the control to the front of its siblings, ZOrder(1) sends it to the back.
  void ZOrder(int position = 0);
  int ZPosition() const { return z_; }

  // A native handle of the control that a back end may give out (a drawing surface for the
  // image-window layer); nullptr under the headless back end.
  void* NativeHandle() const;

  // For the layer: an aligned control (a status bar or toolbar with Align top or bottom, on the
  // form itself) takes its place again from the form's client area: Left 0, Width ScaleWidth, Top
  // 0 or ScaleHeight - Height. The form calls it when its size changes.
  void Realign();

  // Events common to the kinds that raise them.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  // KeyCode and KeyAscii are in/out: 0 discards the key, another value replaces it.
  std::function<void(int& key_code, int shift)> KeyDown;
  std::function<void(int& key_ascii)> KeyPress;
  std::function<void(int& key_code, int shift)> KeyUp;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseDown;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseUp;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseMove;

  // For the layer itself: the text that dumps show for this control's state, without name.
  virtual std::string DumpState() const;

 protected:
  Control(Form& form, std::string name, int index, Control* container);
  // Reports a change to the back end (if one is attached).
  void Changed(Property p) const;
  // Raises an event handler inside the layer's dispatch (no-op when empty, and while the form is
  // being constructed: design-time assignments raise nothing).
  void Raise(const std::function<void()>& handler) const;
  // Sets the design default colour of a kind without notifying anyone.
  void SetBackColorSilently(Color c) { back_color_ = c; }
  // The kinds that can be aligned keep their Align here (kAlignNone, kAlignTop, kAlignBottom);
  // setting it places the control at once.
  int AlignEdge() const { return align_; }
  void SetAlignEdge(int align);

 private:
  friend class Form;
  Form& form_;
  std::string name_;
  int index_;
  Control* container_;
  Twips left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  Color back_color_ = kColorButtonFace;
  Color fore_color_ = kColorButtonText;
  std::string font_name_ = "ＭＳ ゴシック";
  double font_size_ = 11.25;
  bool font_bold_ = false;
  bool font_italic_ = false;
  std::string tool_tip_;
  std::string tag_;
  int tab_index_ = 0;
  int align_ = kAlignNone;
  bool tab_stop_ = true;
  int z_ = 0;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_CONTROL_H_
