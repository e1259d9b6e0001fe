// A form: a window with controls, a menu tree and events.
//
// A screen is a class derived from Form whose constructor builds the design-time state — creates
// its controls with Add<T>() and its menus with AddMenu(), sets their properties and installs the
// event handlers. The constructor must not raise events or show anything: Application::Load
// constructs the form, attaches it to the back end, adds it to the loaded forms and then raises
// Load. Forms are never created behind the program's back: only Application::Load creates one.
//
// Life cycle and event order (the screens rely on it):
// - Load: once, inside Application::Load. Unload requested inside Load unloads the form when Load
//   returns, and Application::Load answers kErrObjectUnloaded.
// - Show (modeless): the form becomes visible and the active form. On the first Show: Resize, then
//   Activate, then the focus goes to the first visible, enabled control with TabStop in tab order
//   (its GotFocus), all before Show returns. A later Show of a hidden form raises Activate again.
// - Show (modal): as above, then a nested loop runs until the form is hidden or unloaded (or the
//   program ends); Show returns after that. The form that was active before is activated again
//   (Activate raised) when the modal form goes. Other forms take no user input meanwhile.
// - Activate on every activation (a user switching windows, the return from a modal child);
//   Deactivate on the form that loses it. Control LostFocus/GotFocus are not raised by activation
//   changes: the focused control of a form stays focused while another form is active, so a
//   message box or modal form opened inside LostFocus does not raise LostFocus again.
// - Resize whenever the size changes while the form is visible, and on the first Show. Not raised
//   while the form is minimised (restoring it raises it). A Resize handler that sets the size
//   raises Resize again, nested; setting the size it already has raises nothing; nesting stops at a
//   fixed depth (8) so that a handler that always changes the size cannot recurse for ever.
// - Unload: Application::Unload or the close box: QueryUnload(cancel, mode), then Unload(cancel);
//   a non-zero cancel in either keeps the form. Then the form is hidden, its native window
//   destroyed and it leaves the loaded forms. The object itself lives on until the event dispatch
//   in which it was unloaded has returned to the top, so the code after an Unload inside the form's
//   own handlers still runs on a valid object; after that every pointer to it is invalid.
//
// KeyPreview: the form's KeyDown/KeyPress/KeyUp run before the focused control's; a handler that
// sets the code to 0 stops the key.
#ifndef PLATFORM_FORMS_FORM_H_
#define PLATFORM_FORMS_FORM_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "platform/forms/types.h"

namespace forms {

class Application;

// Frame sizes used to turn a form's outer size into its client size (ScaleWidth/ScaleHeight).
// A renderer sizes the native client area to ScaleWidth x ScaleHeight.
inline constexpr Twips kFrameBorder = 60;     // each side
inline constexpr Twips kCaptionHeight = 285;  // title bar (19 pixels, as the screens were designed on)
inline constexpr Twips kMenuBarHeight = 300;  // when the form has a visible top-level menu

class Form {
 public:
  Form(Application& app, std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Application& App() const { return app_; }
  // The form's name (keys its layout section and its modal scripts).
  const std::string& Name() const { return name_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  // Outer geometry in twips.
  Twips Left() const { return left_; }
  Twips Top() const { return top_; }
  Twips Width() const { return width_; }
  Twips Height() const { return height_; }
  void SetLeft(Twips v);
  void SetTop(Twips v);
  void SetWidth(Twips v);
  void SetHeight(Twips v);
  // Negative width/height keep the current one.
  void Move(Twips left, Twips top, Twips width = -1, Twips height = -1);
  // Client size.
  Twips ScaleWidth() const;
  Twips ScaleHeight() const;

  int WindowState() const { return window_state_; }
  void SetWindowState(int state);
  // Where the window stands and how large it is in the normal state: its own geometry while it is
  // neither maximised nor minimised, else the geometry it had when it last was (the window system
  // gives it back that geometry when it is restored).
  struct Bounds {
    Twips left, top, width, height;
  };
  Bounds NormalBounds() const { return normal_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // Visible: shown (by Show, until Hide/Unload).
  bool Visible() const { return visible_; }
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);
  // The close item of the window menu removed: the close box does nothing.
  bool CloseItemRemoved() const { return close_removed_; }
  void SetCloseItemRemoved(bool v);
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool v);
  // Applied when the form is loaded, before its Load event: a Move in Load or by the opener
  // afterwards (a stored layout) places it from there. Centring on the owner without an active
  // form centres it on the screen.
  int StartUpPosition() const { return startup_position_; }
  void SetStartUpPosition(int position) { startup_position_ = position; }
  bool Topmost() const { return topmost_; }
  void SetTopmost(bool v);
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);
  const std::string& FontName() const { return font_name_; }
  double FontSize() const { return font_size_; }
  void SetFont(std::string_view name, double size);
  // Picture: a resource picture drawn at the top left of the client area, below every control
  // (0: none). Reported as FormChanged(kPicture).
  PictureId Picture() const { return picture_; }
  void SetPicture(PictureId id);

  bool IsLoaded() const { return loaded_; }
  bool IsModal() const { return modal_; }

  // Shows the form (see the life cycle above). Fails with kErrObjectUnloaded after Unload, and with
  // kErrModalShown for a modeless Show of a hidden form while a modal form is shown (one that has
  // unloaded or hidden itself no longer counts, though its Show has not returned yet).
  core::Status Show(int modal = kModeless);
  // Hides the form (a modal loop on it ends); the form stays loaded.
  core::Status Hide();
  // Makes this the active form (kErrInvalidCall when hidden or disabled).
  core::Status SetFocus();
  // Repaints from the model.
  void Refresh();
  // ZOrder(0) brings the window to the front.
  void ZOrder(int position = 0);

  // The control that holds the focus on this form, nullptr when none.
  Control* ActiveControl() const { return focused_; }

  // --- design time: controls and menus ---
  // Creates a control owned by the form; index >= 0 makes it a member of the control array
  // `name`. Returns nullptr when (name, index) is taken. Allowed at run time as well (an array
  // member loaded by code); the back end is told (ControlAdded).
  template <class T>
  T* Add(std::string name, int index = -1, Control* container = nullptr) {
    if (Find(name, index) != nullptr) return nullptr;
    T* raw = new T(*this, std::move(name), index, container);
    Adopt(std::unique_ptr<Control>(raw));
    return raw;
  }
  // A menu item: a top-level title when parent is nullptr.
  Menu* AddMenu(std::string name, std::string_view caption, Menu* parent = nullptr,
                Shortcut shortcut = {}, int index = -1);

  // Look-up by name (and index for array members); nullptr when there is none.
  Control* Find(std::string_view name, int index = -1) const;
  template <class T>
  T* FindAs(std::string_view name, int index = -1) const {
    return dynamic_cast<T*>(Find(name, index));
  }
  // The members of a control array in index order.
  std::vector<Control*> ArrayMembers(std::string_view name) const;
  // All controls and menus in creation order.
  std::vector<Control*> Controls() const;
  const std::vector<Menu*>& MenuBar() const { return menu_bar_; }
  // Focusable controls in tab order (TabIndex), whether or not they can take the focus now.
  std::vector<Control*> TabOrder() const;
  // The reachable menu item with this shortcut, nullptr when none.
  Menu* FindShortcut(Shortcut s) const;
  // Default and Cancel buttons (nullptr when none).
  CommandButton* DefaultButton() const;
  CommandButton* CancelButton() const;

  // Text of the form's visible state, one line per visible control (see docs/forms-scripts.md).
  std::string Dump() const;

  // --- events ---
  std::function<void()> Load;
  std::function<void()> Activate;
  std::function<void()> Deactivate;
  std::function<void()> Resize;
  std::function<void(int& cancel, int unload_mode)> QueryUnload;
  std::function<void(int& cancel)> Unload;
  std::function<void(int& key_code, int shift)> KeyDown;
  std::function<void(int& key_ascii)> KeyPress;
  std::function<void(int& key_code, int shift)> KeyUp;

  // --- for the layer (Control, Application, UserInput) ---
  core::Status MoveFocus(Control* target);  // the focus state machine
  void ControlHiddenOrDisabled(Control& c);
  bool InKeyPress() const { return key_press_depth_ > 0; }
  void BeginKeyPress() { ++key_press_depth_; }
  core::Status EndKeyPress();  // applies a SetFocus deferred during KeyPress
  void Changed(Property p) const;
  void RaiseResize();
  // Places the aligned controls again (the client area changed: the size, the menu bar).
  void RealignControls();
  void FocusFirst();
  void RenumberTab(Control* moved, int new_index);
  // How many times the code has put the focus on a control of this form (SetFocus): a change
  // during an event tells the layer that the code chose where the focus goes.
  int FocusRequests() const { return focus_requests_; }

 private:
  friend class Application;
  friend class Control;
  void Adopt(std::unique_ptr<Control> c);
  void SizeChanged(bool size);
  Application& app_;
  std::string name_;
  std::string caption_;
  Twips left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int window_state_ = kWindowNormal;
  Bounds normal_{left_, top_, width_, height_};
  bool enabled_ = true;
  bool visible_ = false;
  int border_style_ = kBorderSizable;
  bool close_removed_ = false;
  bool key_preview_ = false;
  bool topmost_ = false;
  int startup_position_ = kStartUpManual;
  Color back_color_ = kColorButtonFace;
  std::string font_name_ = "ＭＳ ゴシック";
  double font_size_ = 11.25;
  PictureId picture_ = 0;
  bool loaded_ = false;
  bool shown_once_ = false;
  bool modal_ = false;
  bool unload_requested_in_load_ = false;
  bool in_load_ = false;
  int resize_depth_ = 0;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Menu*> menu_bar_;
  int next_tab_ = 0;
  Control* focused_ = nullptr;
  // Focus state machine: a SetFocus asked for while a focus change or a KeyPress is running.
  bool focus_changing_ = false;
  Control* pending_focus_ = nullptr;
  int key_press_depth_ = 0;
  Control* deferred_focus_ = nullptr;
  int focus_requests_ = 0;
};

// Typed access to a control array of a form: arr(3) is the member with index 3 (nullptr when
// there is none); ForEach installs handlers with each member's index, so that every event of the
// array reaches one handler with the index, as the original passed it:
//   ControlArray<Label> Label5(*this, "Label5");
//   Label5.ForEach([this](Label& l, int i) { l.Click = [this, i] { Label5_Click(i); }; });
template <class T>
class ControlArray {
 public:
  ControlArray(const Form& form, std::string name) : form_(form), name_(std::move(name)) {}
  T* operator()(int index) const { return form_.FindAs<T>(name_, index); }
  std::vector<T*> Members() const {
    std::vector<T*> out;
    for (Control* c : form_.ArrayMembers(name_)) {
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }
  int Count() const { return static_cast<int>(Members().size()); }
  // Lowest and highest index; -1 when the array has no member.
  int LBound() const {
    auto m = Members();
    return m.empty() ? -1 : m.front()->Index();
  }
  int UBound() const {
    auto m = Members();
    return m.empty() ? -1 : m.back()->Index();
  }
  template <class F>
  void ForEach(F&& fn) const {
    for (T* t : Members()) fn(*t, t->Index());
  }

 private:
  const Form& form_;
  std::string name_;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_FORM_H_
