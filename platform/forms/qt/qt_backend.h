// The Qt 6 Widgets renderer of the forms model.
//
// QtBackend mirrors every loaded form as a top-level widget and every control as a native widget at
// its designed place (twips / 15 = logical pixels; Qt applies the screen's device pixel ratio), and
// feeds the user's keys, typed text (input-method commits included), clicks, picks, mouse, menu,
// toolbar and grid actions into the model only through Application::Input(). Native widgets never
// keep state of their own that the model does not know: key events and mouse clicks on controls are
// taken by one event filter and handed to the model, and the widgets are re-synchronised from the
// model's getters on every change notification.
//
// Environment:
//   BXMR_PRINTER_DIR   a folder: every printed document becomes a PDF there instead of going to
//                      the system's default printer;
//   BXMR_SCREENSHOT_DIR a folder: every form is written there as <form name>.png shortly after it
//                      is shown (for looking at screens without a desktop);
//   BXMR_RESOURCE_DIR  the folder of the program's pictures, <id>.png (default: the pictures kept
//                      with this library).
// All calls come on the program's one thread (the Qt GUI thread).
#ifndef PLATFORM_FORMS_QT_QT_BACKEND_H_
#define PLATFORM_FORMS_QT_QT_BACKEND_H_

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/backend.h"

class QApplication;
class QEventLoop;
class QMessageBox;
class QTimer;
class QWidget;

namespace forms_qt {

class FormWindow;
class InputFilter;
class SyncScope;
struct ControlView;

class QtBackend : public forms::Backend {
 public:
  // Uses the running QApplication or creates one (QT_QPA_PLATFORM chooses the platform).
  QtBackend();
  // take_input false: the forms are shown but nothing the window system reports (keys, mouse,
  // activation, close box, resizes) reaches the model — a script run's mirror, whose only user is
  // the script.
  explicit QtBackend(bool take_input);
  ~QtBackend() override;

  std::string_view Name() const override { return "qt"; }
  void AttachApplication(forms::Application& app) override;
  void ProgramEnded(int exit_code) override;
  void FormLoaded(forms::Form& form) override;
  void FormUnloaded(forms::Form& form) override;
  void ControlAdded(forms::Control& control) override;
  void FormChanged(forms::Form& form, forms::Property what) override;
  void ControlChanged(forms::Control& control, forms::Property what) override;
  void FormShown(forms::Form& form, bool modal) override;
  void FormHidden(forms::Form& form) override;
  void FormActivated(forms::Form& form) override;
  void FocusChanged(forms::Form& form, forms::Control* control) override;
  void MousePointerChanged(int pointer) override;
  void RunModal(forms::Form& form) override;
  int MessageBox(const forms::MessageBoxRequest& request) override;
  void ProcessEvents() override;
  void RunMainLoop() override;
  forms::Twips ScreenWidth() const override;
  forms::Twips ScreenHeight() const override;
  std::optional<forms::PrinterInfo> DefaultPrinter() const override;
  core::Status Print(const forms::PrintJob& job) override;
  void* NativeHandle(const forms::Control& control) const override;
  std::optional<forms::PixelSize> PictureSize(forms::PictureId id) const override;
  core::Status Screenshot(const forms::Form& form, const std::string& png_path) override;

  // --- for tests and the image-window layer ---
  // The top-level widget of a loaded form, nullptr otherwise.
  QWidget* WindowOf(const forms::Form& form) const;
  // The widget of a control (nullptr for menus, image lists and data controls).
  QWidget* WidgetOf(const forms::Control& control) const;
  // A picture by resource id (Application::PictureFile first, then the resource folder); a null
  // pixmap when there is none.
  QPixmap Picture(forms::PictureId id) const;
  // The message box that MessageBox would show, built but not run. The caller owns it.
  static std::unique_ptr<QMessageBox> BuildMessageBox(const forms::MessageBoxRequest& request,
                                                      QWidget* parent);
  // The answer of a button of a box built by BuildMessageBox; 0 for an unknown button.
  static int AnswerOf(const QMessageBox& box);

  // --- for the widgets of this library ---
  forms::Application* App() const { return app_; }
  // True while a model notification is being applied: native events raised by it are not input.
  // A back end that takes no input answers true throughout.
  bool Syncing() const { return syncing_ > 0 || !take_input_; }
  forms::Control* ControlOfWidget(const QWidget* w) const;
  forms::Form* FormOfWindow(const QWidget* w) const;
  void UserClosed(forms::Form& form);
  void UserActivated(forms::Form& form);
  // The window system has mapped the form's window (it is exposed).
  void WindowMapped(forms::Form& form);
  void UserResized(forms::Form& form);
  // Minimise, maximise and restore by the window system become the form's WindowState.
  void UserChangedState(forms::Form& form);
  // What the renderer keeps for a control (views.h); nullptr when it has nothing.
  ControlView* ViewOf(const forms::Control& control) const;
  // Re-reads a property of the control from the model, as for ControlChanged.
  void Apply(forms::Control& c, forms::Property what);
  // The innermost message box still waiting for its answer; nullptr when none is.
  QMessageBox* OpenBox() const;
  // Whether the window is one of the message boxes of this renderer, open or answered (an
  // answered box is kept a while: the window system may still address keys to it).
  static bool IsBox(const QWidget* window);
  // The window in front that takes the user's input while it is up: the innermost open message
  // box, else the window of the innermost modal form shown; nullptr when neither is up. The
  // windows behind it take no mouse and do not keep the keyboard.
  QWidget* FrontWindow() const;
  // Raises the window in front and gives it the keyboard.
  void BringFrontForward();
  // Gives the keyboard to a window of ours at once, ahead of the window manager (a window in
  // front about to be hidden hands it back so).
  void GiveKeyboard(QWidget* window);

 private:
  friend class SyncScope;
  struct FormView;
  FormView* ViewOf(const forms::Form& form) const;
  // restack: stack the control's container again (false while a form's controls are made).
  void CreateControl(FormView& fv, forms::Control& c, bool restack);
  void Restack(FormView& fv, const forms::Control* container);
  void ShowTitle(FormView& fv);
  void ApplyGeometry(forms::Form& form);
  void ApplyContent(forms::Control& c);
  void ApplyColors(forms::Control& c);
  void RebuildMenus(FormView& fv);
  void UpdateMenu(forms::Control& menu);
  void RefreshClockPanels();
  void TakeScreenshotLater(forms::Form& form);

  std::unique_ptr<QApplication> owned_app_;
  forms::Application* app_ = nullptr;
  std::map<const forms::Form*, std::unique_ptr<FormView>> forms_;
  std::map<const forms::Control*, ControlView*> controls_;
  std::map<const QWidget*, forms::Control*> widgets_;
  std::vector<QEventLoop*> loops_;
  // The message boxes waiting for their answer, innermost last; and those answered, kept until
  // the window system can address nothing more to them.
  std::vector<QPointer<QMessageBox>> boxes_;
  std::vector<QPointer<QMessageBox>> answered_boxes_;
  std::unique_ptr<InputFilter> filter_;
  std::unique_ptr<QTimer> clock_;
  mutable std::map<forms::PictureId, QPixmap> pictures_;
  int syncing_ = 0;
  bool take_input_ = true;
  bool override_cursor_ = false;
  int print_serial_ = 0;
  const forms::Form* requested_activation_ = nullptr;  // the last activation we asked for
  QElapsedTimer requested_at_;
  // How long a requested activation waits for the window system's answer, in milliseconds:
  // reports of other windows meanwhile are its late answers to earlier requests.
  static constexpr qint64 kActivationAnswerTime = 1000;
  // Whether an activation we asked for is still to come.
  bool ActivationOutstanding() const;
  mutable bool system_printer_asked_ = false;
  mutable std::optional<forms::PrinterInfo> system_printer_;
};

// Makes the Qt back end when a display can be used: QT_QPA_PLATFORM names a platform that needs
// none (offscreen, minimal, vnc…), or DISPLAY names an X display that answers, or WAYLAND_DISPLAY
// is set. Otherwise it fails with the code kExitNoDisplay and the message "No display to show the
// program's windows on: …" with the remedies (RunProgram writes it to stderr and exits with 3).
core::Result<std::unique_ptr<forms::Backend>> MakeQtRenderer();
// The same, for callers that cannot take a failure: writes the message to stderr and ends the
// program with kExitNoDisplay. (RunProgram uses MakeQtRenderer.)
std::unique_ptr<forms::Backend> MakeQtBackend();
inline constexpr int kExitNoDisplay = 3;
// A back end for a script run's mirror: takes no input, on the offscreen platform unless
// QT_QPA_PLATFORM names another one.
core::Result<std::unique_ptr<forms::Backend>> MakeQtScriptRenderer();
// Whether a display can be used (the test of MakeQtRenderer), with the reason when not.
bool DisplayAvailable(std::string* why);
// Registers MakeQtRenderer with the forms layer (RunProgram then uses it unless a script run asks
// for the headless back end) and MakeQtScriptRenderer as the script renderer "qt". Every program
// that links bxmr_forms_qt has it called at start-up.
void RegisterQtRenderer();

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_QT_BACKEND_H_
