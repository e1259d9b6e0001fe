// The application object of a program: its loaded forms, the active form, message boxes,
// DoEvents, SendKeys, the Screen and Printer objects, the event dispatch and the user-input entry
// that back ends and the test driver use.
//
// One Application per program (tests make a fresh one per case); Application::Current() is the
// one most recently constructed and still alive, for the free MsgBox/DoEvents of screen code.
// Nothing here is thread-safe: everything runs on the program's one thread.
//
// Event dispatch. Every event the layer raises runs inside a dispatch; dispatches nest (a handler
// that shows a modal form, a Change raised by an assignment inside a KeyPress…). Notifications
// queued by code (grid.h: the delivery rule; Grid::PostMsg; SendKeys) are delivered, in the order
// they were first queued and each once, when the dispatch level that was current when the running
// user event began returns — i.e. when the handler of the user's action (or of Load/Show called
// from the program's start-up) returns — inside a modal loop after each of the modal form's user
// events, and at DoEvents. What code queues outside any handler is delivered before the next
// event is raised.
#ifndef PLATFORM_FORMS_APPLICATION_H_
#define PLATFORM_FORMS_APPLICATION_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/forms/row_source.h"

namespace forms {

class Application;

// The loaded forms, in load order.
class FormCollection {
 public:
  int Count() const { return static_cast<int>(forms_.size()); }
  // REQUIRES: 0 <= i < Count()
  Form& operator[](int i) const { return *forms_[i]; }
  // Compared without case, as the original did; nullptr when not loaded.
  Form* Find(std::string_view name) const;
  std::vector<Form*>::const_iterator begin() const { return forms_.begin(); }
  std::vector<Form*>::const_iterator end() const { return forms_.end(); }

 private:
  friend class Application;
  std::vector<Form*> forms_;
};

class Screen {
 public:
  Twips Width() const;
  Twips Height() const;
  static constexpr Twips TwipsPerPixelX() { return kTwipsPerPixel; }
  static constexpr Twips TwipsPerPixelY() { return kTwipsPerPixel; }
  int MousePointer() const { return pointer_; }
  void SetMousePointer(int pointer);
  Form* ActiveForm() const;
  Control* ActiveControl() const;

 private:
  friend class Application;
  explicit Screen(Application& app) : app_(app) {}
  Application& app_;
  int pointer_ = kPointerDefault;
};

// The Printer object: lines with the current font, page breaks, the end of the document. Without a
// printer every call fails with kErrPrinter (the caller traps it).
class Printer {
 public:
  const std::string& FontName() const { return font_name_; }
  void SetFontName(std::string_view name) { font_name_ = name; }
  double FontSize() const { return font_size_; }
  void SetFontSize(double size) { font_size_ = size; }
  // Prints an item with the current font and ends its line; the first call starts a document.
  // A line break inside the item (CR LF, CR or LF) breaks the line there, so an item "\r\n"
  // advances by two lines. A line that does not fit on the page below the lines before it starts
  // a new page.
  core::Status Print(std::string_view item);
  core::Status NewPage();
  // The position of the next line: its distance from the top of the page (twips), and the page's
  // printable height.
  Twips CurrentY() const { return y_; }
  core::Result<Twips> ScaleHeight() const;
  // Ends the document and hands it to the back end; a document with nothing printed still prints
  // one empty page.
  core::Status EndDoc();
  core::Result<std::string> DeviceName() const;
  core::Result<std::string> DriverName() const;
  core::Result<std::string> Port() const;

 private:
  friend class Application;
  explicit Printer(Application& app) : app_(app) {}
  core::Status Check() const;
  void StartDocument();
  Application& app_;
  std::string font_name_ = "ＭＳ ゴシック";
  double font_size_ = 11.25;
  bool open_ = false;
  PrintJob job_;
  Twips page_height_ = kA4PrintableHeight;
  Twips y_ = 0;
};

// How user actions enter the model: the one entry for renderers and for the test driver. Each call
// is one user event: it opens a dispatch, raises the events in the original order, runs the
// default action, and delivers what code queued before it returns. A call fails with
// kErrNotReachable (nothing raised) when the user could not do it: the form not visible or
// disabled or behind a message box or a modal form, the control hidden or disabled.
class UserInput {
 public:
  // An action of the window system's that reaches the model in several calls (a key's press and
  // the characters it makes, a release that first places the caret): input held while they run is
  // taken after the last of them, not between them. Back ends open one around each native event.
  class Action {
   public:
    explicit Action(UserInput& input);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    UserInput& input_;
  };

  // Keys go to the active form: menu shortcut first (consumes the key), then the form's KeyDown
  // when KeyPreview, then the focused control's KeyDown; then the default action: Tab moves the
  // focus in tab order (Shift+Tab back), Enter clicks the Default button and Escape the Cancel
  // button (when the focused control is not a command button; the control's KeyPress is then not
  // raised), arrows move a grid's current cell or a list's item, Delete deletes in a text box.
  core::Status KeyDown(int key_code, int shift = 0);
  // A typed character (key_ascii: the character's code point; 13 Enter, 8 Backspace, 27 Escape):
  // the form's KeyPress when KeyPreview, the control's KeyPress (which may change or discard it),
  // then the text editing default action with MaxLength, Locked and Change. After a KeyDown the
  // character goes to the control that had the focus when KeyDown began (even if KeyDown moved
  // the focus), and is dropped when that KeyDown was used up (shortcut, Tab, Default or Cancel
  // button) or its form was unloaded; without a KeyDown before it (input-method text) it goes
  // to the focused control.
  core::Status KeyPress(int key_ascii);
  core::Status KeyUp(int key_code, int shift = 0);
  // A key pressed and released as a user does: KeyDown, KeyPress when the key produces a character
  // (Enter, Escape, Backspace, Tab, Space, letters, digits), KeyUp.
  core::Status PressKey(int key_code, int shift = 0);
  // Typing text: per character KeyDown (its key code, kKeyProcess for characters without a key),
  // KeyPress, KeyUp. UTF-8.
  core::Status TypeText(std::string_view text);

  // The user moves the focus to a control (mouse or Tab): LostFocus, GotFocus.
  core::Status Focus(Control& control);
  // A click without the mouse (an access key, Space on a button): focusable controls take the
  // focus first; then the kind's action and Click (CheckBox toggles, OptionButton selects,
  // CommandButton, Label, PictureBox, Image, Frame, TextBox).
  core::Status Click(Control& control);
  // A click with the mouse at (x, y) twips of the control: the press (MouseDown) and the release
  // over the control (MouseUp with its click), in the order of docs/forms.md.
  core::Status MouseClick(Control& control, int button, int shift, Twips x, Twips y);
  // The same at the middle of the control.
  core::Status MouseClick(Control& control, int button = kLeftButton);
  // A double-click as a user makes it, at the middle of the control: the click, DblClick, and the
  // second release's MouseUp.
  core::Status DblClick(Control& control);
  // The second press of a double-click, the first press and release having been reported: DblClick
  // (on a grid the current cell's editor opens, the caret after its text); the release that
  // follows raises MouseUp only, no second Click.
  core::Status MouseDblClick(Control& control, int button, int shift, Twips x, Twips y);
  // Picks an item of a combo or list box (focus, ListIndex and Text, Click).
  core::Status Pick(ListControl& list, int index);
  // Opens a combo's list: DropDown, then the focus moves to the combo.
  core::Status OpenDropDown(ComboBox& combo);
  // The mouse on a control, position in twips relative to the control. The press raises
  // MouseDown and then, for the left button, moves the focus to a control that can hold it
  // (LostFocus of the old control, GotFocus). When that focus change shows a message box or a
  // modal form, the press went to the box: the release raises nothing on the control.
  core::Status MouseDown(Control& control, int button, int shift, Twips x, Twips y);
  // The release. `click`: the left button goes up over the control it went down on, which makes
  // it a click of the kinds that have one: a command button raises Click and then MouseUp, the
  // others (check and option buttons with their action, labels, frames, pictures, images, text
  // boxes) MouseUp and then Click.
  core::Status MouseUp(Control& control, int button, int shift, Twips x, Twips y,
                       bool click = false);
  core::Status MouseMove(Control& control, int button, int shift, Twips x, Twips y);
  // Up-down arrows.
  core::Status UpDownClick(UpDown& updown, bool up);
  // A toolbar button (1-based; the focus does not move). Separators, disabled and hidden buttons
  // fail with kErrNotReachable.
  core::Status ToolbarClick(Toolbar& toolbar, int index);
  // A menu item chosen with the mouse (it must be Reachable and not a separator). Menu titles with
  // items only open.
  core::Status MenuClick(Menu& menu);
  // A click on a grid cell. The left button: the current cell moves there (RowColChange at once,
  // a pending edit committed), MouseDown, the focus moves to the grid (LostFocus, GotFocus) unless
  // RowColChange put it on a control of the grid's form, MouseUp, Click; a focus change that shows
  // a box takes the rest of the click. Another button:
  // MouseDown, MouseUp and Click, the current cell and the focus stay. record is absolute
  // (0-based), col 0-based.
  core::Status GridClick(Grid& grid, int record, int col, int button = kLeftButton);
  // A double-click on a cell: the click, DblClick, then the cell's editor opens (the caret after
  // its text) when the cell may be edited, and the second release's MouseUp.
  core::Status GridDblClick(Grid& grid, int record, int col);
  // Edits a cell as a user does with the keyboard, without the mouse: the focus and the current
  // cell move there (RowColChange), the text is typed into it (KeyDown, KeyPress, KeyUp per
  // character, the first replacing the cell's text) and committed (Update). kErrInvalidCall for a
  // cell that cannot be edited.
  core::Status GridEdit(Grid& grid, int record, int col, std::string_view text);
  // Scrolls a grid so that `record` is the first visible row.
  core::Status GridScroll(Grid& grid, int record);
  // The user drags the right edge of column `col` (0-based) to `width` twips: the column's Width
  // becomes `width`, then ColResize(col, cancel) runs; a non-zero cancel puts the old width back.
  // kErrSubscript for a column that does not exist, kErrInvalidPropertyValue for a negative width.
  core::Status GridColumnResize(Grid& grid, int col, Twips width);
  // The user places the caret (length 0) or selects text with the mouse in a text box or masked
  // box: the box takes the focus (as with the press), then SelStart = start and SelLength =
  // length, clamped to the text. The text does not change and no Change is raised. kErrInvalidCall
  // for another kind of control.
  core::Status TextSelect(Control& box, int start, int length);

  // Window actions.
  core::Status Activate(Form& form);
  // The close box: QueryUnload(kUnloadFormControlMenu), Unload, as Application::Unload.
  // Ignored (ok) when the form's close item is removed.
  core::Status Close(Form& form);
  // What the window system tells of a window's geometry and state: the window has moved already,
  // so the form takes it also behind a message box or a modal form (not once it is hidden).
  core::Status ResizeForm(Form& form, Twips width, Twips height);
  // The window moved, and with a width and height also took that size (as the window system
  // reports a restore: place and size together, so that neither is put back for the other).
  core::Status MoveForm(Form& form, Twips left, Twips top, Twips width = -1, Twips height = -1);
  core::Status SetWindowState(Form& form, int state);

  // For a back end's message box that reads the input its window system held back: the answer
  // the held keys give a box of `style` (Enter its default button, Escape its Cancel …); 0 when
  // none of them answers it. What the box took of them is gone.
  int TypedAnswer(int style);

 private:
  friend class Application;
  explicit UserInput(Application& app) : app_(app) {}
  // What becomes of an action as it arrives; nullopt: it is done now. Aimed at a form behind the
  // innermost modal level (a message box, a modal form) it is dropped, kErrNotReachable: not
  // kept for after the box or the form in front has gone. When a handler runs or yields at the
  // level that reads it, it is held (ok): kept with `again`, which takes it once that handler
  // has ended. `form`: the form the action is aimed at (nullptr for keys, which go to the active
  // form when they are taken, and to a box the answer they type); `key_code` names the key of a
  // key's press (0 for the other actions).
  std::optional<core::Status> Arrives(int kind, int key_code, const Form* form,
                                      std::function<void()> again);
  // Not behind the innermost modal level.
  core::Status InFront(const Form& form) const;
  // Loaded, visible and enabled, the program not ended.
  core::Status Shown(const Form& form) const;
  // Shown and in front.
  core::Status Reachable(const Form& form) const;
  core::Status Reachable(const Control& control) const;
  // The focus move of a left-button press; false when it showed a message box or a modal form,
  // which took the press.
  bool PressFocus(Control& control);
  // The kind's action and Click event of a click.
  void ClickAction(Control& control);
  Application& app_;
  // The form and control that had the focus at the last KeyDown: its KeyPress goes there.
  Form* key_form_ = nullptr;
  Control* key_control_ = nullptr;
  bool key_used_ = false;  // the KeyDown was used up (shortcut, Tab, Default/Cancel button)
  Control* space_down_ = nullptr;  // the button or box that Space went down on
  // The control whose last press went to a box that its focus change showed.
  const Control* lost_press_ = nullptr;
  // The control whose last press was the second of a double-click: its release clicks nothing.
  const Control* double_press_ = nullptr;
};

class Application {
 public:
  // nullptr: the headless back end.
  explicit Application(std::unique_ptr<Backend> backend = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // The most recently constructed live application; nullptr when none.
  static Application* Current();

  Backend& GetBackend() const { return *backend_; }

  // App.Title: the default title of message boxes.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title) { title_ = title; }
  // The box of a failure that the layer tells the user itself (an edit that a bound grid could
  // not store). Its text: the program's words for it when it has set them, else its description
  // (core::FailureWords), never the layer's own message. Its title: the program's when it has set
  // one, else Title(); the program's own boxes without a title keep Title().
  std::string ErrorText(const core::Status& failure) const;
  void SetErrorText(std::function<std::string(const core::Status&)> text) {
    error_text_ = std::move(text);
  }
  const std::string& ErrorTitle() const { return error_title_.empty() ? title_ : error_title_; }
  void SetErrorTitle(std::string_view title) { error_title_ = title; }

  // --- forms ---
  // Loads a form: when one of that name is loaded it is returned (and must be a T); otherwise a T
  // is constructed as T(*this, args...), attached, and its Load raised. An Unload inside Load
  // answers kErrObjectUnloaded.
  template <class T, class... A>
  core::Result<T*> Load(std::string_view name, A&&... args) {
    if (Form* f = forms_.Find(name)) {
      T* t = dynamic_cast<T*>(f);
      if (t == nullptr) return core::Status(kErrInvalidCall, "form loaded with another type");
      return t;
    }
    auto form = std::make_unique<T>(*this, std::forward<A>(args)...);
    T* raw = form.get();
    core::Status s = LoadForm(std::move(form), name);
    if (!s.ok()) return s;
    return raw;
  }
  // Unloads a loaded form (QueryUnload with kUnloadFormCode, Unload). Unloading a form that is not
  // loaded does nothing. Answers ok also when a handler cancelled (the form is then still loaded).
  core::Status Unload(Form& form, int unload_mode = kUnloadFormCode);
  // By name; nothing when not loaded.
  core::Status Unload(std::string_view name);
  FormCollection& Forms() { return forms_; }
  const FormCollection& Forms() const { return forms_; }
  Form* ActiveForm() const { return active_; }
  // The modal forms whose Show has not returned, innermost last. A form among them that has
  // unloaded or hidden itself no longer counts as shown (ModalForm).
  const std::vector<Form*>& ModalStack() const { return modal_stack_; }
  // The innermost modal form that is still shown (loaded and visible); nullptr when none.
  Form* ModalForm() const;

  // --- runtime functions ---
  // MsgBox(prompt, style, title): an empty title means Title().
  int MsgBox(std::string_view prompt, int style = kMbOkOnly, std::string_view title = {});
  // Delivers what is queued (code-caused notifications), lets the back end deliver pending input
  // and repaint, and returns. What the user did meanwhile is held while a handler runs: it is
  // taken once the handler has ended. A DoEvents outside any handler takes it at once.
  void DoEvents();
  // DoEvents for a wait that is meant to take the user's input (the genuine screen's maker lists,
  // filled after the clerk's input has been handled): what was held and what the user does now
  // is taken before it returns, inside the running handler.
  void DoEventsTakingInput();
  // Sends keys to the active window as the user would press them. They go behind the user's input
  // held so far and are taken with it when the running handler returns; with `wait` they are
  // taken before SendKeys returns (with what was held before them). The key names: "{ESC}" (also
  // "{ESCAPE}"),
  // "{ENTER}" and "~", "{TAB}", "{BS}", "{DEL}", "{INS}", the arrows "{UP}" …, "{HOME}", "{END}",
  // "{PGUP}", "{PGDN}", "{F1}" … "{F12}"; "+", "^" and "%" hold Shift, Ctrl and Alt for the next
  // key; a brace around one character ("{+}") sends that character; every other character is
  // typed as it is. An unknown name fails with kErrInvalidCall and sends nothing.
  core::Status SendKeys(std::string_view keys, bool wait = false);

  forms::Screen& Screen() { return screen_; }
  forms::Printer& Printer() { return printer_; }
  UserInput& Input() { return input_; }

  // Where data controls open their rows (not owned; must outlive the data controls' use).
  void SetRowSourceProvider(RowSourceProvider* provider) { provider_ = provider; }
  RowSourceProvider* GetRowSourceProvider() const { return provider_; }

  // Bitmap resources of the program: picture number -> image file, for renderers.
  void SetPictureFile(PictureId id, std::string path) { pictures_[id] = std::move(path); }
  std::string PictureFile(PictureId id) const;

  // End: the program ends. Every modal loop returns, the main loop returns, no further queued
  // notification is delivered; the caller returns normally. Forms stay as they are (no Unload).
  void End(int exit_code = 0);
  bool Ended() const { return ended_; }
  int ExitCode() const { return exit_code_; }

  // Turns of the loop. A turn begins with each event raised at the level of the loop that is
  // running: the main loop's, a modal form's or DoEvents' (a user's action; a form's Load, Show or
  // Unload called from outside any handler, as the program's start-up calls them). The events
  // raised while it runs, and what is delivered after it, belong to it. `hook` runs as each turn
  // begins, before anything of it: for what the program looks at again once the user may have
  // done something elsewhere. One hook; a later call replaces it.
  void SetTurnHook(std::function<void()> hook) { turn_hook_ = std::move(hook); }

  // --- for the layer and back ends ---
  // Runs fn inside a dispatch (see the file comment).
  void Dispatch(const std::function<void()>& fn);
  int DispatchDepth() const { return depth_; }
  // Queues a notification; a second Post with the same (key, kind) before delivery is dropped.
  void Post(const void* key, int kind, std::function<void()> fn);
  // Delivers the queue now.
  void DeliverQueued();
  void ActivateForm(Form* form);
  // After a form was hidden or unloaded: activate the next visible form.
  void ActivateNext(Form* gone);
  void SetActive(Form* form) { active_ = form; }
  // A modal loop on `form` begins / ends (Form::Show).
  void PushModal(Form* form);
  void PopModal(Form* form);
  // How many message boxes and modal forms have been shown so far: a change tells the layer that
  // one came up during an event (it takes the mouse press in progress).
  int BoxesShown() const { return boxes_shown_; }

 private:
  friend class UserInput;
  core::Status LoadForm(std::unique_ptr<Form> form, std::string_view name);
  void Collect();
  // A level of the loop: a modal form's loop, a message box, DoEvents, a SendKeys that waits.
  struct Level {
    int base = 0;                 // the dispatch depth it began at
    bool takes_input = false;     // the user's input it reads is taken at once, not held
    const Form* modal = nullptr;  // the form of a modal loop
    bool box = false;             // a message box's
  };
  // The innermost modal level: a message box's, or the loop of a modal form still shown (a form
  // that unloaded or hid itself no longer counts); nullptr when none. The user's windows behind
  // it take nothing.
  const Level* ModalLevel() const;
  // The dispatch depth of the innermost level (0 for the main loop's).
  int Base() const { return levels_.empty() ? 0 : levels_.back().base; }
  // Whether the innermost level takes the user's input when no handler of it runs.
  bool LevelTakesInput() const { return levels_.empty() || levels_.back().takes_input; }
  // Whether the innermost level still runs (a modal loop ends with its form).
  bool LevelRuns() const;
  // The user's input read while a handler runs or yields: a key's press, its character, its
  // release, a whole key (SendKeys), any other action.
  enum HeldKind { kHeldKeyDown, kHeldKeyPress, kHeldKeyUp, kHeldKey, kHeldOther };
  struct HeldInput {
    int kind = kHeldOther;
    int key_code = 0;
    const Form* form = nullptr;
    std::function<void()> take;
  };
  void Hold(HeldInput input);
  // Takes the held input at the innermost level, one action after the other, while that level
  // takes input, runs and no handler of it does.
  void TakeHeldInput();
  // The answer that the held keys give a message box of `style` (0: none of them answers it);
  // what the box took of them (every held action up to the answering key) is gone.
  int TypedAnswer(int style);
  void Yield(bool take_input);
  struct Queued {
    const void* key;
    int kind;
    Form* owner;  // the form of the sending control, nullptr for none
    std::function<void()> fn;
  };
  std::unique_ptr<Backend> backend_;
  Application* previous_ = nullptr;
  std::string title_;
  std::function<std::string(const core::Status&)> error_text_;
  std::string error_title_;
  FormCollection forms_;
  std::vector<std::unique_ptr<Form>> owned_;
  std::vector<std::unique_ptr<Form>> graveyard_;
  Form* active_ = nullptr;
  std::vector<Form*> modal_stack_;
  std::deque<Queued> queue_;
  std::vector<Form*> history_;  // activation order, most recent last
  std::vector<Level> levels_;   // the levels of the loop running, innermost last
  int depth_ = 0;
  // The loop levels (sizes of levels_) whose delivery pass is running, innermost last.
  std::vector<std::size_t> delivery_levels_;
  std::deque<HeldInput> held_;
  // The levels whose held input is being taken, innermost last; and those where an action of the
  // window system's is still coming in (UserInput::Action).
  std::vector<std::size_t> taking_levels_;
  std::vector<std::size_t> action_levels_;
  forms::Screen screen_;
  forms::Printer printer_;
  UserInput input_;
  RowSourceProvider* provider_ = nullptr;
  std::map<PictureId, std::string> pictures_;
  std::function<void()> turn_hook_;
  bool ended_ = false;
  int exit_code_ = 0;
  int boxes_shown_ = 0;
};

// The runtime functions for screen code, on Application::Current().
// REQUIRES: an Application exists.
int MsgBox(std::string_view prompt, int style = kMbOkOnly, std::string_view title = {});
void DoEvents();

// A program's main() calls this. It picks the back end — headless when a script run is asked for
// (environment BXMR_SCRIPT=<file>, or the option --script <file> / --script=<file> on the command
// line; the transcript goes to BXMR_TRANSCRIPT=<file> or --transcript <file>, else stdout;
// BXMR_SCRIPT_RENDERER=<name> or --script-renderer <name> mirrors the run to the script renderer of
// that name, see backend.h); otherwise the registered renderer (a factory that fails: its message
// goes to stderr and its code is returned, start is not called); with none registered, headless —,
// creates the Application,
// sets its title to `title`, and calls start(app) (the program's start-up: load and show the main
// form). A script run then runs the script (docs/forms-scripts.md) and writes the transcript; a
// normal run enters the back end's main loop. Returns the exit code: the value passed to End, or
// start's result when it is not 0, or 0; a script run whose script could not be read or had a
// failing step answers 125.
// `args` receives the command line without the options above (argv[0] excluded).
int RunProgram(
    int argc, char** argv, std::string_view title,
    const std::function<int(Application& app, const std::vector<std::string>& args)>& start);

}  // namespace forms

#endif  // PLATFORM_FORMS_APPLICATION_H_
