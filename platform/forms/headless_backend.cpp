/*
 * Drives forms without a display. Notifications about the model become event lines through Note,
 * go on to the optional mirror, or both, while questions that need a user are answered from queues
 * filled beforehand. Queued input waits in input_ until ProcessEvents, RunMainLoop, RunModal or
 * MessageBox drains it through ReadInput into the application's UserInput. AttachApplication has
 * to come before that, because ReadInput does nothing while app_ is null.
 */
#include "platform/forms/headless_backend.h"
#include "platform/forms/utf8.h"

#include <cctype>

#include "platform/forms/application.h"

namespace forms {

using utf8::LowerName;

HeadlessBackend::HeadlessBackend()
    : printer_(PrinterInfo{"Headless Printer", "headless", "NUL:"}) {}

// Delegates so that a mirrored back end starts with the same printer as a plain one; mirror_ is
// set in the body because a delegating constructor cannot initialize members itself.
HeadlessBackend::HeadlessBackend(std::unique_ptr<Backend> mirror) : HeadlessBackend() {
  mirror_ = std::move(mirror);
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::AttachApplication(Application& app) {
  app_ = &app;
  if (mirror_) mirror_->AttachApplication(app);
}

void HeadlessBackend::ProgramEnded(int exit_code) {
  if (mirror_) mirror_->ProgramEnded(exit_code);
}

void HeadlessBackend::ControlAdded(Control& control) {
  if (mirror_) mirror_->ControlAdded(control);
}

void HeadlessBackend::FormChanged(Form& form, Property what) {
  if (mirror_) mirror_->FormChanged(form, what);
}

void HeadlessBackend::ControlChanged(Control& control, Property what) {
  if (mirror_) mirror_->ControlChanged(control, what);
}

void HeadlessBackend::FormActivated(Form& form) {
  if (mirror_) mirror_->FormActivated(form);
}

void HeadlessBackend::FocusChanged(Form& form, Control* control) {
  if (mirror_) mirror_->FocusChanged(form, control);
}

void HeadlessBackend::MousePointerChanged(int pointer) {
  if (mirror_) mirror_->MousePointerChanged(pointer);
}

// The mirror handles its events first, then the queued input runs. The condition is constantly
// true, so reading stops when the queue is empty or the program has ended.
void HeadlessBackend::ProcessEvents() {
  if (mirror_) mirror_->ProcessEvents();
  ReadInput([] { return true; });
}

void HeadlessBackend::RunMainLoop() {
  ReadInput([] { return true; });
}

// go_on is asked again before each action. If three actions wait and the second hides the modal
// form, the third stays queued for whichever loop reads next.
void HeadlessBackend::ReadInput(const std::function<bool()>& go_on) {
  while (app_ != nullptr && !input_.empty() && !app_->Ended() && go_on()) {
    // The action leaves the queue before it runs: it may open a modal form or a box that reads
    // this same queue, and would otherwise be run a second time.
    std::function<void(UserInput&)> input = std::move(input_.front());
    input_.pop_front();
    input(app_->Input());
  }
}

void* HeadlessBackend::NativeHandle(const Control& control) const {
  return mirror_ ? mirror_->NativeHandle(control) : nullptr;
}

std::optional<PixelSize> HeadlessBackend::PictureSize(PictureId id) const {
  return mirror_ ? mirror_->PictureSize(id) : std::nullopt;
}

void HeadlessBackend::Note(const std::string& line) {
  // The line is stored before the callback runs, so a callback that looks at Events() already
  // finds it there.
  events_.push_back(line);
  if (on_event) on_event(line);
}

void HeadlessBackend::PushModalScript(std::string form_name, std::function<void(Form&)> script) {
  // The key is lowered here and in RunModal's lookup alike. Several scripts for one form queue up,
  // and each modal show takes one.
  modal_scripts_[LowerName(form_name)].push_back(std::move(script));
}

void HeadlessBackend::FormLoaded(Form& form) {
  Note("load " + form.Name());
  if (mirror_) mirror_->FormLoaded(form);
}

void HeadlessBackend::FormUnloaded(Form& form) {
  Note("unload " + form.Name());
  if (mirror_) mirror_->FormUnloaded(form);
}

void HeadlessBackend::FormShown(Form& form, bool modal) {
  Note("show " + form.Name() + (modal ? " modal" : " modeless"));
  if (mirror_) mirror_->FormShown(form, modal);
}

void HeadlessBackend::FormHidden(Form& form) {
  Note("hide " + form.Name());
  if (mirror_) mirror_->FormHidden(form);
}

void HeadlessBackend::RunModal(Form& form) {
  Application& app = form.App();
  // The form's loop reads what the user did before it came up: it is done in the form.
  ReadInput([&form] { return form.IsLoaded() && form.Visible(); });
  // If the input just read closed the form, the script queued for its name is left for the next
  // show.
  if (app.Ended() || !form.IsLoaded() || !form.Visible()) return;
  auto it = modal_scripts_.find(LowerName(form.Name()));
  if (it != modal_scripts_.end() && !it->second.empty()) {
    // Moved out and popped before the call, since the script may show the same form again or queue
    // another script and so change this deque.
    std::function<void(Form&)> script = std::move(it->second.front());
    it->second.pop_front();
    script(form);
  }
  if (app.Ended() || !form.IsLoaded() || !form.Visible()) return;
  // Nobody answers this form: it is closed as with its close box, and hidden if that is refused,
  // so that a headless run never waits for a user.
  Note("unanswered modal " + form.Name() + ": closed");
  // The status is dropped because a refusal shows in the form's state: if it is still loaded and
  // visible, the next line hides it.
  core::Status s = app.Unload(form, kUnloadFormControlMenu);
  s.IgnoreError();
  if (form.IsLoaded() && form.Visible()) form.Hide().IgnoreError();
}

// Picks the answer in the order typed key, queued answer, default. A typed answer leaves answers_
// untouched, so the queued one still serves the next box.
int HeadlessBackend::MessageBox(const MessageBoxRequest& request) {
  MessageBoxRecord r;
  r.title = request.title;
  r.style = request.style;
  r.prompt = request.prompt;
  if (request.owner != nullptr) r.owner = request.owner->Name();
  // The box takes the keys that were typed before it came up.
  int typed = request.typed_answer;
  if (typed == 0 && app_ != nullptr && !input_.empty()) {
    // Reading all the held input lets UserInput collect the keys; TypedAnswer then says which
    // answer they give for this style, 0 meaning none.
    ReadInput([] { return true; });
    typed = app_->Input().TypedAnswer(request.style);
  }
  if (typed != 0) {
    r.answer = typed;
    r.answered = true;
  } else if (!answers_.empty()) {
    r.answer = answers_.front();
    answers_.pop_front();
    r.answered = true;
  } else {
    r.answer = DefaultAnswer(request.style);
  }
  // The suffix tells the source of the answer: " (typed)" for a key, nothing for a queued answer,
  // " (default)" when neither was there.
  std::string line = "msgbox title=" + QuoteText(r.title) + " style=" + std::to_string(r.style) +
                     " text=" + QuoteText(r.prompt) +
                     " answer=" + std::string(AnswerName(r.answer)) +
                     (typed != 0   ? " (typed)"
                      : r.answered ? ""
                                   : " (default)");
  boxes_.push_back(r);
  Note(line);
  return r.answer;
}

core::Status HeadlessBackend::Print(const PrintJob& job) {
  jobs_.push_back(job);
  for (const std::string& line : PrintJobLines(job)) Note(line);
  return core::Status::Ok();
}

core::Status HeadlessBackend::Screenshot(const Form& form, const std::string& png_path) {
  if (mirror_) {
    // What the steps before changed is painted first.
    mirror_->ProcessEvents();
    return mirror_->Screenshot(form, png_path);
  }
  return core::Status(kErrInvalidCall,
                      "the headless back end takes no screenshot of " + form.Name());
}

std::vector<std::string> PrintJobLines(const PrintJob& job) {
  std::vector<std::string> out;
  out.push_back("print begin device=" + QuoteText(job.device_name) +
                " pages=" + std::to_string(job.pages.size()));
  for (size_t p = 0; p < job.pages.size(); ++p) {
    // The separator stands between pages, so a job of three pages gives two of these lines and a
    // job of one page none.
    if (p > 0) out.push_back("  page");
    for (const PrintedLine& l : job.pages[p].lines) {
      out.push_back("  line font=" + QuoteText(l.font_name) + " size=" + NumberText(l.font_size) +
                    " " + QuoteText(l.text));
    }
  }
  out.push_back("print end");
  return out;
}

}  // namespace forms
