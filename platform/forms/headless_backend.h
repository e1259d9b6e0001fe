// The headless back end: no display, deterministic and fast. It records what a user would have
// seen — message boxes with their answers, forms shown, hidden and unloaded, printed documents —
// and answers the program's questions from queues that a test or a script fills beforehand:
// - the next message box takes the first queued answer; with none queued it gets the default
//   answer (DefaultAnswer: the style's default button) and is recorded as unanswered;
// - a modal form runs the first script queued for its name (in the nested loop, while it is shown;
//   the script acts through UserInput/Driver); when no script is queued, or the script leaves the
//   form open, the form is closed as with the close box and, if a handler refuses, hidden — a
//   modal form never hangs a headless run.
// - what the user does while the program is busy waits in a queue of the window system's until a
//   loop reads it (QueueInput): DoEvents, a modal form's loop and the main loop hand it to
//   UserInput, which takes it at once or holds it as it holds what a renderer reads while a
//   handler yields; a message box reads it as it comes up and takes its keys.
// It may mirror the forms to a renderer (a script run on the Qt back end): every change of the
// model is passed on to that back end as well, and its Screenshot and ProcessEvents are used;
// message boxes, modal forms, the printer, the screen size and the main loop stay headless, so a
// run's transcript is the same with or without the mirror.
#ifndef PLATFORM_FORMS_HEADLESS_BACKEND_H_
#define PLATFORM_FORMS_HEADLESS_BACKEND_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/backend.h"

namespace forms {

class UserInput;

struct MessageBoxRecord {
  std::string title;
  int style = 0;
  std::string prompt;
  int answer = 0;
  bool answered = false;  // false: nothing was queued, the default answer was given
  std::string owner;      // the name of the form the box belongs to, "" for none
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  // REQUIRES: `mirror` takes no input of its own (MakeScriptRenderer); nullptr: none.
  explicit HeadlessBackend(std::unique_ptr<Backend> mirror);
  ~HeadlessBackend() override;

  // The renderer the forms are mirrored to, nullptr when none.
  Backend* Mirror() const { return mirror_.get(); }

  // --- answers ---
  void PushAnswer(int answer) { answers_.push_back(answer); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }
  // A one-shot script for the next modal Show of the form `form_name` (compared without case).
  void PushModalScript(std::string form_name, std::function<void(Form&)> script);
  void SetPrinter(std::optional<PrinterInfo> printer) { printer_ = std::move(printer); }
  // An action of the user's that the window system holds for the program until one of its loops
  // reads it (ProcessEvents, RunModal before the form's script, RunMainLoop), in the order queued.
  void QueueInput(std::function<void(UserInput&)> input) { input_.push_back(std::move(input)); }
  void SetScreenSize(Twips width, Twips height) {
    screen_w_ = width;
    screen_h_ = height;
  }

  // --- records ---
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  const std::vector<PrintJob>& PrintJobs() const { return jobs_; }
  // Event lines as the transcript writes them ("show fMain modeless", "msgbox …").
  const std::vector<std::string>& Events() const { return events_; }
  // Called with every event line as it happens (the script runner's transcript).
  std::function<void(const std::string& line)> on_event;
  void Note(const std::string& line);

  // --- Backend ---
  std::string_view Name() const override { return "headless"; }
  void AttachApplication(Application& app) override;
  void ProgramEnded(int exit_code) override;
  void FormLoaded(Form& form) override;
  void FormUnloaded(Form& form) override;
  void ControlAdded(Control& control) override;
  void FormChanged(Form& form, Property what) override;
  void ControlChanged(Control& control, Property what) override;
  void FormShown(Form& form, bool modal) override;
  void FormHidden(Form& form) override;
  void FormActivated(Form& form) override;
  void FocusChanged(Form& form, Control* control) override;
  void MousePointerChanged(int pointer) override;
  void RunModal(Form& form) override;
  int MessageBox(const MessageBoxRequest& request) override;
  void ProcessEvents() override;
  // Reads the input the window system holds, then returns: a headless run has no user.
  void RunMainLoop() override;
  Twips ScreenWidth() const override { return screen_w_; }
  Twips ScreenHeight() const override { return screen_h_; }
  std::optional<PrinterInfo> DefaultPrinter() const override { return printer_; }
  core::Status Print(const PrintJob& job) override;
  void* NativeHandle(const Control& control) const override;
  // The mirror's picture sizes; none without a mirror (no pixels).
  std::optional<PixelSize> PictureSize(PictureId id) const override;
  // The mirror's picture; without a mirror kErrInvalidCall (no pixels).
  core::Status Screenshot(const Form& form, const std::string& png_path) override;

 private:
  // Hands the held input to the application while `go_on` holds.
  void ReadInput(const std::function<bool()>& go_on);
  std::unique_ptr<Backend> mirror_;
  Application* app_ = nullptr;
  std::deque<std::function<void(UserInput&)>> input_;
  std::deque<int> answers_;
  std::map<std::string, std::deque<std::function<void(Form&)>>> modal_scripts_;
  std::optional<PrinterInfo> printer_;
  Twips screen_w_ = 1024 * kTwipsPerPixel;
  Twips screen_h_ = 768 * kTwipsPerPixel;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<PrintJob> jobs_;
  std::vector<std::string> events_;
};

// Transcript lines of a print job; shared by the back end's event lines and the script runner.
std::vector<std::string> PrintJobLines(const PrintJob& job);

}  // namespace forms

#endif  // PLATFORM_FORMS_HEADLESS_BACKEND_H_
