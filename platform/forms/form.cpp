/*
 * Holds the model of one window, with its geometry, state, controls, menus and focus, and reports
 * changes to the back end. Setters store the value first and then call Changed, which stays silent
 * until the form is loaded, so the design can be built without a window. Events run through
 * Application::Dispatch, and their handlers may hide or unload the form, which is why loaded_ and
 * visible_ are tested again between steps. Requests to move the focus meet in MoveFocus, which
 * puts off those made during a KeyPress or another focus change. A modal Show stays in the back
 * end's nested loop before it returns.
 */
#include "platform/forms/form.h"
#include "platform/forms/utf8.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/application.h"

namespace forms {

namespace {
using utf8::SameName;

// Stricter than TabOrder, which goes by CanHaveFocus alone: the control must also be visible and
// enabled at this moment. Null answers false.
bool CanFocusNow(const Control* c) {
  return c != nullptr && c->CanHaveFocus() && c->EffectivelyVisible() && c->EffectivelyEnabled();
}

// Why a limit: a pair of handlers that keep sending the focus to each other would otherwise never
// let the focus change end.
constexpr int kMaxFocusRedirects = 32;
// Eight Resize handlers of one form may run inside each other; a ninth is not raised.
constexpr int kMaxResizeDepth = 8;
}  // namespace

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {}

Form::~Form() {
  // Grids let go of their data controls before any control is destroyed.
  for (auto& c : controls_) {
    // Members are destroyed after this body, so every data control still exists while the grids
    // detach.
    if (auto* g = dynamic_cast<Grid*>(c.get())) g->SetDataSource(nullptr);
  }
}

void Form::Changed(Property p) const {
  // The back end takes a form it may modify, while Changed is const so that const code can report
  // too; hence the cast.
  if (loaded_) app_.GetBackend().FormChanged(const_cast<Form&>(*this), p);
}

void Form::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}

// Goes through Move, whose default size of -1 keeps the current one. For the same reason
// SetWidth(-5) changes nothing.
void Form::SetLeft(Twips v) { Move(v, top_); }
void Form::SetTop(Twips v) { Move(left_, v); }
void Form::SetWidth(Twips v) { Move(left_, top_, v, height_); }
void Form::SetHeight(Twips v) { Move(left_, top_, width_, v); }

void Form::Move(Twips left, Twips top, Twips width, Twips height) {
  if (width < 0) width = width_;
  if (height < 0) height = height_;
  bool size = width != width_ || height != height_;
  // Ends the recursion of a Resize handler that sets a fixed size: its second call finds nothing
  // to change.
  if (!size && left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Only the normal state updates the bounds. A form of 4800 x 3600 that is maximised and then
  // moved to 12000 x 9000 keeps 4800 x 3600 in NormalBounds.
  if (window_state_ == kWindowNormal) normal_ = {left, top, width, height};
  Changed(Property::kGeometry);
  if (size) {
    // Aligned controls follow the new client area before Resize runs.
    RealignControls();
    SizeChanged(true);
  }
}

void Form::RealignControls() {
  for (auto& c : controls_) c->Realign();
}

void Form::SizeChanged(bool) {
  // A size change while the form is hidden raises nothing; the first Show makes up for it by
  // calling RaiseResize itself.
  if (visible_ && loaded_ && window_state_ != kWindowMinimized) RaiseResize();
}

void Form::RaiseResize() {
  if (!Resize || !loaded_) return;
  if (resize_depth_ >= kMaxResizeDepth) return;
  // Counts the handlers now running, so every raise must be paired with the decrement after
  // Dispatch, or later Resize events would be lost at the limit.
  ++resize_depth_;
  app_.Dispatch(Resize);
  --resize_depth_;
}

// A window without a border has neither frame nor title bar: its client area is all of it.
Twips Form::ScaleWidth() const {
  Twips frame = border_style_ == kBorderNone ? 0 : 2 * kFrameBorder;
  // With a border, a width of 4800 leaves 4800 - 2 * 60 = 4680. A window narrower than its frame
  // gives 0, not a negative size.
  return std::max<Twips>(0, width_ - frame);
}

Twips Form::ScaleHeight() const {
  bool menu = false;
  // One visible top-level menu is enough for the bar to take its height; a bar whose titles are
  // all hidden takes none.
  for (Menu* m : menu_bar_) menu = menu || m->Visible();
  Twips frame = border_style_ == kBorderNone ? 0 : 2 * kFrameBorder + kCaptionHeight;
  // A bordered form 3600 high with a menu leaves 3600 - 405 - 300 = 2895.
  Twips h = height_ - frame - (menu ? kMenuBarHeight : 0);
  return std::max<Twips>(0, h);
}

void Form::SetWindowState(int state) {
  if (state == window_state_) return;
  int old = window_state_;
  window_state_ = state;
  Changed(Property::kWindowState);
  // False only on the way into the minimised state, so restoring raises Resize and minimising does
  // not. The new state is already stored, as SizeChanged tests it.
  if (old == kWindowMinimized || state != kWindowMinimized) SizeChanged(true);
}

void Form::SetEnabled(bool v) {
  enabled_ = v;
  Changed(Property::kEnabled);
}

void Form::SetBorderStyle(int style) {
  border_style_ = style;
  Changed(Property::kBorder);
}

void Form::SetCloseItemRemoved(bool v) {
  close_removed_ = v;
  Changed(Property::kBorder);
}

void Form::SetKeyPreview(bool v) { key_preview_ = v; }

void Form::SetTopmost(bool v) {
  topmost_ = v;
  Changed(Property::kTopmost);
}

void Form::SetBackColor(Color c) {
  back_color_ = c;
  Changed(Property::kBackColor);
}

void Form::SetFont(std::string_view name, double size) {
  font_name_ = name;
  font_size_ = size;
  Changed(Property::kFont);
}

void Form::SetPicture(PictureId id) {
  picture_ = id;
  Changed(Property::kPicture);
}

core::Status Form::Show(int modal) {
  if (!loaded_) return core::Status(kErrObjectUnloaded, "Object was unloaded: " + name_);
  // Once the program has ended a Show succeeds without showing anything, so code still unwinding
  // gets no error.
  if (app_.Ended()) return core::Status::Ok();
  bool is_modal = modal != kModeless;
  if (is_modal && visible_) {
    return core::Status(kErrInvalidCall, "Form already displayed; can't show modally: " + name_);
  }
  // A modal form that has unloaded or hidden itself no longer stands in the way, even while its
  // Show has not returned yet (its handler goes on to show the next screen).
  if (!is_modal && app_.ModalForm() != nullptr && !visible_) {
    return core::Status(kErrModalShown,
                        "Can't show non-modal form when modal form is displayed: " + name_);
  }
  app_.Dispatch([this, is_modal] {
    // Taken before shown_once_ is set, because the focus step at the end still needs to know.
    bool first = !shown_once_;
    if (!visible_) {
      visible_ = true;
      modal_ = is_modal;
      app_.GetBackend().FormShown(*this, is_modal);
    }
    if (first) {
      shown_once_ = true;
      // The first Show raises Resize although no size changed. RaiseResize does not look at the
      // window state, so it is tested here.
      if (window_state_ != kWindowMinimized) RaiseResize();
    }
    // The Resize handler may have hidden or unloaded the form, which must then not become active.
    if (loaded_ && visible_) app_.ActivateForm(this);
    // Skipped when a handler has already put the focus on a control, so that its choice stands.
    if (first && loaded_ && visible_ && focused_ == nullptr) FocusFirst();
  });
  // A handler may have closed the form during the dispatch above; entering the loop then would
  // wait for a form that is already gone.
  if (!is_modal || !loaded_ || !visible_) return core::Status::Ok();
  app_.PushModal(this);
  app_.GetBackend().RunModal(*this);
  app_.PopModal(this);
  return core::Status::Ok();
}

core::Status Form::Hide() {
  if (!loaded_) return core::Status::Ok();
  if (!visible_) return core::Status::Ok();
  app_.Dispatch([this] {
    // Cleared first, so that handlers run by ActivateNext already see the form as hidden; IsModal
    // changes only after them.
    visible_ = false;
    app_.GetBackend().FormHidden(*this);
    if (app_.ActiveForm() == this) app_.ActivateNext(this);
    modal_ = false;
  });
  return core::Status::Ok();
}

core::Status Form::SetFocus() {
  if (!loaded_ || !visible_ || !enabled_) {
    return core::Status(kErrInvalidCall,
                        "Invalid procedure call: " + name_ + " cannot be activated");
  }
  app_.Dispatch([this] { app_.ActivateForm(this); });
  return core::Status::Ok();
}

void Form::Refresh() { Changed(Property::kRepaint); }
void Form::ZOrder(int) { Changed(Property::kZOrder); }

void Form::Adopt(std::unique_ptr<Control> c) {
  Control* raw = c.get();
  // Menus take no place in the tab order; other controls join at its end as they are created.
  if (raw->Kind() != ControlKind::kMenu) raw->tab_index_ = next_tab_++;
  controls_.push_back(std::move(c));
  if (loaded_) app_.GetBackend().ControlAdded(*raw);
}

Menu* Form::AddMenu(std::string name, std::string_view caption, Menu* parent, Shortcut shortcut,
                    int index) {
  Menu* m = Add<Menu>(std::move(name), index, nullptr);
  // The name and index are taken: nothing has been created or linked.
  if (m == nullptr) return nullptr;
  m->caption_ = caption;
  m->shortcut_ = shortcut;
  m->parent_menu_ = parent;
  if (parent != nullptr) {
    parent->items_.push_back(m);
  } else {
    menu_bar_.push_back(m);
    RealignControls();  // the menu bar takes its height off the client area
  }
  // On a loaded form Adopt has already reported the control, before its caption and parent were
  // set. This reports the finished item.
  Changed(Property::kMenus);
  return m;
}

Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_) {
    // Index -1 matches only a control outside an array, so Find("Label5") does not return
    // Label5(0). Case is ignored, hence Add refuses "label1" beside "Label1".
    if (c->Index() == index && SameName(c->Name(), name)) return c.get();
  }
  return nullptr;
}

std::vector<Control*> Form::ArrayMembers(std::string_view name) const {
  std::vector<Control*> out;
  for (const auto& c : controls_) {
    if (c->Index() >= 0 && SameName(c->Name(), name)) out.push_back(c.get());
  }
  // Members may be added in any order; LBound and UBound of ControlArray rely on the lowest index
  // being first and the highest last.
  std::sort(out.begin(), out.end(),
            [](const Control* a, const Control* b) { return a->Index() < b->Index(); });
  return out;
}

std::vector<Control*> Form::Controls() const {
  std::vector<Control*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> out;
  for (const auto& c : controls_) {
    if (c->CanHaveFocus()) out.push_back(c.get());
  }
  // Stable, so controls with equal TabIndex keep their creation order. TabStop is not considered
  // here; callers that move the focus test it.
  std::stable_sort(out.begin(), out.end(), [](const Control* a, const Control* b) {
    return a->TabIndex() < b->TabIndex();
  });
  return out;
}

// Takes the moved control out, inserts it at the new place and numbers all from 0. With A, B, C at
// 0, 1, 2, moving C to 0 gives C, A, B. An index past the end is cut to the end.
void Form::RenumberTab(Control* moved, int new_index) {
  std::vector<Control*> order;
  for (const auto& c : controls_) {
    if (c.get() != moved && c->Kind() != ControlKind::kMenu) order.push_back(c.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
    return a->TabIndex() < b->TabIndex();
  });
  if (new_index < 0) new_index = 0;
  if (new_index > static_cast<int>(order.size())) new_index = static_cast<int>(order.size());
  order.insert(order.begin() + new_index, moved);
  for (size_t i = 0; i < order.size(); ++i) order[i]->tab_index_ = static_cast<int>(i);
}

Menu* Form::FindShortcut(Shortcut s) const {
  // Key code 0 means no shortcut; searching for it would match items that have none.
  if (s.key_code == 0) return nullptr;
  for (const auto& c : controls_) {
    auto* m = dynamic_cast<Menu*>(c.get());
    if (m != nullptr && m->ShortcutKey() == s && m->Reachable() && !m->IsSeparator()) return m;
  }
  return nullptr;
}

// The first in creation order wins. Whether the button is visible or enabled is not tested here.
CommandButton* Form::DefaultButton() const {
  for (const auto& c : controls_) {
    auto* b = dynamic_cast<CommandButton*>(c.get());
    if (b != nullptr && b->Default()) return b;
  }
  return nullptr;
}

CommandButton* Form::CancelButton() const {
  for (const auto& c : controls_) {
    auto* b = dynamic_cast<CommandButton*>(c.get());
    if (b != nullptr && b->Cancel()) return b;
  }
  return nullptr;
}

void Form::FocusFirst() {
  for (Control* c : TabOrder()) {
    if (c->TabStop() && CanFocusNow(c)) {
      MoveFocus(c).IgnoreError();
      return;
    }
  }
}

// Only the outermost call moves the focus; calls made by handlers meanwhile record their target
// and return at once. An Ok therefore means the request was accepted, not that the focus has
// moved.
core::Status Form::MoveFocus(Control* target) {
  if (key_press_depth_ > 0 && !focus_changing_) {
    // Inside KeyPress the typed character is inserted first; the focus moves afterwards.
    deferred_focus_ = target;
    return core::Status::Ok();
  }
  if (focus_changing_) {
    // A later request overwrites an earlier one, so the last one made by a handler counts.
    pending_focus_ = target;
    return core::Status::Ok();
  }
  if (target == focused_) return core::Status::Ok();
  focus_changing_ = true;
  bool first_step = true;
  // If A has the focus, B is asked for and B's GotFocus asks for C, the first round raises A's
  // LostFocus and B's GotFocus, the second B's LostFocus and C's GotFocus.
  for (int guard = 0; guard < kMaxFocusRedirects; ++guard) {
    Control* old = focused_;
    pending_focus_ = nullptr;
    if (old != nullptr && (first_step || old != target)) {
      if (old->LostFocus && loaded_) app_.Dispatch(old->LostFocus);
      // A LostFocus handler can redirect the change before the target hears of it. If A sends the
      // focus back to itself, A gets LostFocus and then GotFocus, and B gets no event.
      if (pending_focus_ != nullptr) target = pending_focus_;
    }
    first_step = false;
    pending_focus_ = nullptr;
    // Tested after LostFocus, whose handler may have hidden or disabled the target; the form is
    // then left without a focused control.
    if (target != nullptr && !CanFocusNow(target)) target = nullptr;
    focused_ = target;
    if (loaded_) app_.GetBackend().FocusChanged(*this, focused_);
    if (target != nullptr && target->GotFocus && loaded_) app_.Dispatch(target->GotFocus);
    if (pending_focus_ == nullptr || pending_focus_ == focused_) break;
    target = pending_focus_;
  }
  pending_focus_ = nullptr;
  focus_changing_ = false;
  return core::Status::Ok();
}

core::Status Form::EndKeyPress() {
  if (key_press_depth_ > 0) --key_press_depth_;
  if (key_press_depth_ == 0 && deferred_focus_ != nullptr) {
    Control* target = deferred_focus_;
    // Cleared before the move, so that a request deferred by handlers running inside MoveFocus is
    // not wiped afterwards.
    deferred_focus_ = nullptr;
    return MoveFocus(target);
  }
  return core::Status::Ok();
}

void Form::ControlHiddenOrDisabled(Control&) {
  // Looks at the focused control, not the one that changed, since hiding a container can affect a
  // control inside it. During a focus change MoveFocus does its own test.
  if (focused_ == nullptr || CanFocusNow(focused_) || focus_changing_) return;
  if (!visible_ || !enabled_) return;
  // The focused control can no longer hold the focus: it moves on in tab order.
  std::vector<Control*> order = TabOrder();
  auto it = std::find(order.begin(), order.end(), focused_);
  size_t start = it == order.end() ? 0 : static_cast<size_t>(it - order.begin());
  for (size_t k = 1; k <= order.size(); ++k) {
    // Wraps around the tab order: with four controls and the focus at 2 it tries 3, 0, 1, 2. An
    // empty order skips the loop, so the modulo never divides by zero.
    Control* c = order[(start + k) % order.size()];
    if (c->TabStop() && CanFocusNow(c)) {
      MoveFocus(c).IgnoreError();
      return;
    }
  }
  // No control can take over. The focus is dropped directly, without LostFocus, and the back end
  // is told.
  focused_ = nullptr;
  if (loaded_) app_.GetBackend().FocusChanged(*this, nullptr);
}

std::string Form::Dump() const {
  std::string out = "form " + name_ + " caption=" + QuoteText(caption_);
  if (!visible_) out += " [hidden]";
  if (!enabled_) out += " [disabled]";
  if (modal_) out += " [modal]";
  if (window_state_ == kWindowMinimized) out += " [minimized]";
  if (app_.ActiveForm() == this) out += " [active]";
  if (focused_ != nullptr) out += " focus=" + focused_->Key();
  if (picture_ != 0) out += " picture=" + std::to_string(picture_);
  out += "\n";
  // Menus: the visible tree, indented by level.
  std::function<void(const Menu*, int)> menu = [&](const Menu* m, int level) {
    // Returning here also leaves out everything below a hidden menu.
    if (!m->Visible()) return;
    out += std::string(2 + 2 * level, ' ') + "Menu " + m->Key() + " " + m->DumpState();
    if (!m->Enabled()) out += " [disabled]";
    out += "\n";
    for (const Menu* child : m->Items()) menu(child, level + 1);
  };
  for (const Menu* m : menu_bar_) menu(m, 0);
  for (const auto& c : controls_) {
    ControlKind k = c->Kind();
    if (k == ControlKind::kMenu || k == ControlKind::kImageList || k == ControlKind::kDataControl) {
      continue;
    }
    if (!c->Visible()) continue;
    bool hidden = false;
    // A control can be visible itself yet sit in a hidden container, at any depth; such a control
    // gets no line.
    for (const Control* p = c->Container(); p != nullptr; p = p->Container()) {
      hidden = hidden || !p->Visible();
    }
    if (hidden) continue;
    out += "  " + std::string(KindName(k)) + " " + c->Key();
    std::string state = c->DumpState();
    if (!state.empty()) out += " " + state;
    if (!c->Enabled()) out += " [disabled]";
    if (c.get() == focused_) out += " [focus]";
    out += "\n";
    if (k == ControlKind::kGrid) {
      for (const std::string& line : static_cast<const Grid&>(*c).DumpRows()) {
        out += "  " + line + "\n";
      }
    }
  }
  return out;
}

}  // namespace forms
