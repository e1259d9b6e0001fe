// What a renderer implements: the back-end interface of the forms layer.
//
// The model (Form, Control and the kinds) is the single source of truth. A back end
//   1. mirrors the model: it creates a native window for a form when the form is loaded
//      (FormLoaded, with every control that exists at that moment, menus included), adds
//      controls created later (ControlAdded), and on every FormChanged/ControlChanged re-reads
//      the named property from the model's getters and updates the native object;
//   2. feeds what the user does back into the model, only through Application::Input()
//      (UserInput, application.h): keys, typed characters, clicks, focus, picks, mouse, menu,
//      toolbar and grid actions, close requests, user resize. It must not change the model's
//      state by itself (a native line edit must not edit its own text: the model inserts typed
//      characters and the renderer shows Text/SelStart from the model);
//   3. runs the nested loop of a modal form and message boxes, and prints.
// Every call comes on the program's one thread. A call made while the back end is inside a
// UserInput call is normal (handlers change properties); the back end must not call UserInput
// re-entrantly from inside a notification. The native input it reads inside ProcessEvents (a
// handler's DoEvents) goes to UserInput as any other, which holds it until the handler has ended;
// the calls that one native event makes go inside one UserInput::Action.
//
// Geometry: form Left/Top/Width/Height are the outer frame; the client area is ScaleWidth x
// ScaleHeight (form.h). Control geometry is relative to its container's client area. Twips to
// pixels: divide by kTwipsPerPixel (15), rounding to nearest.
//
// Timers of the renderer: Date and Time panels of a StatusBar read core::Now() when asked
// (StatusBar::PanelText); a renderer re-reads them about once a second.
//
// Mapping native input to UserInput (what the original toolkit raised for the same action):
// - a key: KeyDown(code, shift) on press (VB key codes, types.h), KeyPress(code point) for the
//   character it produced (also 8 Backspace, 13 Enter, 27 Escape), KeyUp on release; text from
//   an input method: TypeText. Keys go to the active form, so activate first if needed.
// - a mouse click on a button, check box, option button, label, frame, picture box or image:
//   MouseDown and MouseUp (twips relative to the control), then Click; into a text box, masked
//   box, list or combo: MouseDown and MouseUp only (MouseDown with the left button moves the
//   focus); on a grid cell: GridClick (it raises MouseDown/MouseUp itself) and GridDblClick,
//   elsewhere on a grid (header, record selectors, empty area): MouseDown and MouseUp;
//   choosing an item of a list or an open combo: Pick; opening a combo's list: OpenDropDown.
// - a menu item: MenuClick; a toolbar button: ToolbarClick; an up-down arrow: UpDownClick; a
//   scrolled grid: GridScroll.
// - the window: Activate when the user activates it, Close for the close box, ResizeForm and
//   MoveForm with the outer frame geometry in twips, SetWindowState for minimise/maximise/restore.
// A UserInput call that answers kErrNotReachable means the model refused the action (the control
// is disabled, a modal form is up …); the renderer then does nothing else.
#ifndef PLATFORM_FORMS_BACKEND_H_
#define PLATFORM_FORMS_BACKEND_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/types.h"

namespace forms {

class Application;
class Form;

// One message box as the program asked for it.
struct MessageBoxRequest {
  std::string prompt;              // as given; "\r", "\n" or "\r\n" break lines
  std::vector<std::string> lines;  // the prompt split into lines
  int style = 0;                   // kMb… bits
  std::string title;               // the given title, or the program's title when none was given
  // The active form when it was asked (nullptr when none); a form kept on top that is shown above
  // it instead, so that the box never opens behind that form.
  Form* owner = nullptr;
  // The answer that keys the user typed before the box came up give it (Enter its default button,
  // Escape its Cancel …), 0 for none: the back end shows no box and answers this.
  int typed_answer = 0;
};

// The buttons of a message box of `style`, as their answers in their order (OK alone for a set
// the style does not name).
const std::vector<int>& BoxButtons(int style);
// The answer a user would get by pressing Enter: the default button of the style's button set.
int DefaultAnswer(int style);
// The answer Escape gives: the box's Cancel, the OK of an OK-only box; 0 where it takes none.
int EscapeAnswer(int style);
// "OK", "Cancel", "Yes"… for a result; "" for an unknown one.
std::string_view AnswerName(int answer);
// Parses "OK", "yes", "6"…; 0 when the text names no answer.
int ParseAnswer(std::string_view text);

// The printable height of an A4 page (297 mm) less a margin of a quarter inch at top and bottom.
inline constexpr Twips kA4PrintableHeight = 16838 - 2 * 360;

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct PrinterInfo {
  std::string device_name;
  std::string driver_name;
  std::string port;
  // The height of a page's printable area: a line that does not fit below the lines before it
  // starts a new page.
  Twips page_height = kA4PrintableHeight;
};

// What the Printer object collected between the first Print and EndDoc. A line's top is its
// distance from the top of the page's printable area; its height is the font's size (a point is
// 20 twips), the pitch at which the printer prints the lines of a page.
struct PrintedLine {
  std::string font_name;
  double font_size = 0;
  std::string text;
  Twips top = 0;
};
struct PrintedPage {
  std::vector<PrintedLine> lines;
};
struct PrintJob {
  std::string device_name;
  std::vector<PrintedPage> pages;
};

class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // "headless", "qt".
  virtual std::string_view Name() const = 0;
  // The application that owns this back end, once, from its constructor (before any form exists).
  // Not pure: a back end that reaches the application through its forms may ignore it.
  virtual void AttachApplication(Application& app) { (void)app; }

  // --- mirroring the model ---
  // The form was constructed and is about to get its Load event: create its native window (hidden)
  // and the native objects of all its controls and menus.
  virtual void FormLoaded(Form& form) = 0;
  // The form is being unloaded: destroy its native window. No further call names it.
  virtual void FormUnloaded(Form& form) = 0;
  // A control or menu created after FormLoaded.
  virtual void ControlAdded(Control& control) = 0;
  virtual void FormChanged(Form& form, Property what) = 0;
  virtual void ControlChanged(Control& control, Property what) = 0;
  virtual void FormShown(Form& form, bool modal) = 0;
  virtual void FormHidden(Form& form) = 0;
  // The model made `form` the active form (Activate raised or about to be).
  virtual void FormActivated(Form& form) = 0;
  // The focused control of `form` is now `control` (nullptr: none).
  virtual void FocusChanged(Form& form, Control* control) = 0;
  // Screen.MousePointer changed (kPointerHourglass, kPointerDefault, …).
  virtual void MousePointerChanged(int pointer) = 0;

  // --- loops ---
  // The nested loop of a modal form: returns once the form is hidden or unloaded, or the program
  // ended (Application::Ended). The headless back end runs the form's registered script here.
  virtual void RunModal(Form& form) = 0;
  // Shows a message box and returns the result (kIdOk…), modal to the whole program.
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // DoEvents: deliver pending native input (through UserInput) and repaint, then return. The
  // model holds the input it must not take yet (application.h); a back end delivers all of it.
  virtual void ProcessEvents() = 0;
  // The program's main loop after start-up: runs until no form is loaded or the program ended;
  // returns at once when the back end has no user (headless).
  virtual void RunMainLoop() = 0;
  // Application::End was called: every loop of the back end should return as soon as the running
  // UserInput call has returned. (Not pure: a back end without loops of its own ignores it.)
  virtual void ProgramEnded(int exit_code) { (void)exit_code; }

  // --- screen, printer, native handles ---
  virtual Twips ScreenWidth() const = 0;
  virtual Twips ScreenHeight() const = 0;
  // The default printer, or nothing when the system has none.
  virtual std::optional<PrinterInfo> DefaultPrinter() const = 0;
  // Prints a finished document (Printer.EndDoc). A failure reaches the caller of EndDoc.
  virtual core::Status Print(const PrintJob& job) = 0;
  // The size in pixels of a resource picture; nothing when the back end has no pixels (headless)
  // or no such picture.
  virtual std::optional<PixelSize> PictureSize(PictureId id) const {
    (void)id;
    return std::nullopt;
  }
  // A native handle for a control (the drawing surface of a PictureBox for the image-window
  // layer); nullptr when the back end has none.
  virtual void* NativeHandle(const Control& control) const = 0;
  // Writes a picture of the form to a PNG file (tests, smoke runs). The headless back end has no
  // pixels and answers kErrInvalidCall.
  virtual core::Status Screenshot(const Form& form, const std::string& png_path) = 0;
};

// Renderer registration: a renderer library registers its factory (e.g. from a function the
// program's main calls, or a static initialiser kept by the linker). RunProgram (application.h)
// uses it unless a script run asks for the headless back end.
using BackendFactory = std::function<std::unique_ptr<Backend>()>;
void RegisterRenderer(BackendFactory factory);
// The registered renderer, or nullptr when none is registered (or its factory gave none or failed).
std::unique_ptr<Backend> MakeRegisteredRenderer();

// A factory that can fail: it answers the back end, or a Status whose code is the exit status the
// program ends with and whose message says why (RunProgram writes it to stderr), e.g. the Qt
// renderer's "no display" (status 3). Registering one replaces a factory registered with
// RegisterRenderer, and the other way round.
using RendererFactory = std::function<core::Result<std::unique_ptr<Backend>>()>;
void RegisterRendererFactory(RendererFactory factory);
// The registered renderer; nullptr (ok) when none is registered, the factory's failure otherwise.
core::Result<std::unique_ptr<Backend>> MakeRenderer();

// Script runs may show the forms on a renderer as well (BXMR_SCRIPT_RENDERER,
// docs/forms-scripts.md): the headless back end still answers message boxes and modal forms from
// the script and records the transcript, and mirrors every form to this back end, which takes
// screenshots. The back end made here must take no input of its own (the script is the only user).
// `name` is what the script run asks for ("qt"); compared without case.
void RegisterScriptRenderer(std::string name, RendererFactory factory);
// The script renderer registered under `name`; kErrItemNotFound when there is none.
core::Result<std::unique_ptr<Backend>> MakeScriptRenderer(std::string_view name);

}  // namespace forms

#endif  // PLATFORM_FORMS_BACKEND_H_
