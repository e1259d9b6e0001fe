#include "platform/forms/application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/core/failure_words.h"
#include "platform/forms/headless_backend.h"
#include "platform/forms/utf8.h"

namespace forms {

namespace {

Application* g_current = nullptr;
RendererFactory& Renderer() {
  static RendererFactory factory;
  return factory;
}

std::map<std::string, RendererFactory>& ScriptRenderers() {
  static std::map<std::string, RendererFactory> factories;
  return factories;
}

using utf8::LowerName;

using utf8::SameName;

// Why a limit: a handler that re-queues its own notification on every delivery would otherwise
// keep one DoEvents from ever returning.
constexpr int kMaxDeliveriesPerPass = 1000;

}  // namespace

// --- renderer registration, answers ---

void RegisterRenderer(BackendFactory factory) {
  if (!factory) {
    Renderer() = nullptr;
    return;
  }
  Renderer() = [factory = std::move(factory)]() -> core::Result<std::unique_ptr<Backend>> {
    return factory();
  };
}

std::unique_ptr<Backend> MakeRegisteredRenderer() {
  core::Result<std::unique_ptr<Backend>> made = MakeRenderer();
  if (!made.ok()) return nullptr;
  return std::move(made).value();
}

void RegisterRendererFactory(RendererFactory factory) { Renderer() = std::move(factory); }

core::Result<std::unique_ptr<Backend>> MakeRenderer() {
  if (!Renderer()) return std::unique_ptr<Backend>();
  return Renderer()();
}

void RegisterScriptRenderer(std::string name, RendererFactory factory) {
  ScriptRenderers()[LowerName(name)] = std::move(factory);
}

core::Result<std::unique_ptr<Backend>> MakeScriptRenderer(std::string_view name) {
  auto it = ScriptRenderers().find(LowerName(name));
  if (it == ScriptRenderers().end() || !it->second) {
    return core::Status(kErrItemNotFound, "this program has no renderer \"" + std::string(name) +
                                              "\" for script runs");
  }
  return it->second();
}

const std::vector<int>& BoxButtons(int style) {
  static const std::vector<int> kSets[6] = {{kIdOk},
                                            {kIdOk, kIdCancel},
                                            {kIdAbort, kIdRetry, kIdIgnore},
                                            {kIdYes, kIdNo, kIdCancel},
                                            {kIdYes, kIdNo},
                                            {kIdRetry, kIdCancel}};
  const int set = style & kMbButtonsMask;
  return kSets[set > 5 ? 0 : set];
}

int DefaultAnswer(int style) {
  const std::vector<int>& buttons = BoxButtons(style);
  const std::size_t which = (style & kMbDefaultButton3) ? 2 : (style & kMbDefaultButton2) ? 1 : 0;
  return buttons[std::min(which, buttons.size() - 1)];
}

int EscapeAnswer(int style) {
  const std::vector<int>& buttons = BoxButtons(style);
  if (buttons.size() == 1) return buttons.front();
  return std::find(buttons.begin(), buttons.end(), kIdCancel) != buttons.end() ? kIdCancel : 0;
}

std::string_view AnswerName(int answer) {
  switch (answer) {
    case kIdOk:
      return "OK";
    case kIdCancel:
      return "Cancel";
    case kIdAbort:
      return "Abort";
    case kIdRetry:
      return "Retry";
    case kIdIgnore:
      return "Ignore";
    case kIdYes:
      return "Yes";
    case kIdNo:
      return "No";
  }
  return "";
}

int ParseAnswer(std::string_view text) {
  for (int a = kIdOk; a <= kIdNo; ++a) {
    if (SameName(text, AnswerName(a))) return a;
  }
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '7') return text[0] - '0';
  return 0;
}

// --- FormCollection, Screen ---

Form* FormCollection::Find(std::string_view name) const {
  for (Form* f : forms_) {
    if (SameName(f->Name(), name)) return f;
  }
  return nullptr;
}

Twips Screen::Width() const { return app_.GetBackend().ScreenWidth(); }
Twips Screen::Height() const { return app_.GetBackend().ScreenHeight(); }
void Screen::SetMousePointer(int pointer) {
  pointer_ = pointer;
  app_.GetBackend().MousePointerChanged(pointer);
}
Form* Screen::ActiveForm() const { return app_.ActiveForm(); }
Control* Screen::ActiveControl() const {
  Form* f = app_.ActiveForm();
  return f != nullptr ? f->ActiveControl() : nullptr;
}

// --- Printer ---

core::Status Printer::Check() const {
  if (!app_.GetBackend().DefaultPrinter().has_value()) {
    return core::Status(kErrPrinter, "Printer error: no printer is installed");
  }
  return core::Status::Ok();
}

void Printer::StartDocument() {
  open_ = true;
  job_ = PrintJob();
  const PrinterInfo printer = *app_.GetBackend().DefaultPrinter();
  job_.device_name = printer.device_name;
  page_height_ = printer.page_height > 0 ? printer.page_height : kA4PrintableHeight;
  job_.pages.emplace_back();
  y_ = 0;
}

core::Status Printer::Print(std::string_view item) {
  core::Status s = Check();
  if (!s.ok()) return s;
  if (!open_) StartDocument();
  const Twips height = font_size_ * 20;
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < item.size(); ++i) {
    if (item[i] == '\r' || item[i] == '\n') {
      if (item[i] == '\r' && i + 1 < item.size() && item[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += item[i];
    }
  }
  for (std::string& text : lines) {
    // A line that would reach below the page goes to the top of the next one (a line taller than
    // a whole page is printed where it is).
    if (y_ > 0 && y_ + height > page_height_) {
      job_.pages.emplace_back();
      y_ = 0;
    }
    job_.pages.back().lines.push_back({font_name_, font_size_, std::move(text), y_});
    y_ += height;
  }
  return core::Status::Ok();
}

core::Status Printer::NewPage() {
  core::Status s = Check();
  if (!s.ok()) return s;
  if (!open_) StartDocument();
  job_.pages.emplace_back();
  y_ = 0;
  return core::Status::Ok();
}

core::Status Printer::EndDoc() {
  core::Status s = Check();
  if (!s.ok()) return s;
  if (!open_) StartDocument();
  open_ = false;
  y_ = 0;
  PrintJob job = std::move(job_);
  job_ = PrintJob();
  return app_.GetBackend().Print(job);
}

core::Result<Twips> Printer::ScaleHeight() const {
  core::Status s = Check();
  if (!s.ok()) return s;
  if (open_) return page_height_;
  Twips h = app_.GetBackend().DefaultPrinter()->page_height;
  return h > 0 ? h : kA4PrintableHeight;
}

core::Result<std::string> Printer::DeviceName() const {
  core::Status s = Check();
  if (!s.ok()) return s;
  return app_.GetBackend().DefaultPrinter()->device_name;
}
core::Result<std::string> Printer::DriverName() const {
  core::Status s = Check();
  if (!s.ok()) return s;
  return app_.GetBackend().DefaultPrinter()->driver_name;
}
core::Result<std::string> Printer::Port() const {
  core::Status s = Check();
  if (!s.ok()) return s;
  return app_.GetBackend().DefaultPrinter()->port;
}

// --- Application ---

Application::Application(std::unique_ptr<Backend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessBackend>()),
      previous_(g_current),
      screen_(*this),
      printer_(*this),
      input_(*this) {
  g_current = this;
  backend_->AttachApplication(*this);
}

Application::~Application() {
  // Forms go first, while the back end they were attached to still exists.
  for (auto& f : owned_) {
    f->loaded_ = false;
  }
  queue_.clear();
  held_.clear();
  owned_.clear();
  graveyard_.clear();
  if (g_current == this) g_current = previous_;
}

Application* Application::Current() { return g_current; }

std::string Application::PictureFile(PictureId id) const {
  auto it = pictures_.find(id);
  return it == pictures_.end() ? std::string() : it->second;
}

core::Status Application::LoadForm(std::unique_ptr<Form> form, std::string_view name) {
  Form* raw = form.get();
  if (!SameName(raw->Name(), name)) {
    return core::Status(kErrInvalidCall,
                        "form constructed as " + raw->Name() + ", loaded as " + std::string(name));
  }
  if (raw->StartUpPosition() == kStartUpCenterScreen ||
      (raw->StartUpPosition() == kStartUpCenterOwner && active_ == nullptr)) {
    raw->Move((screen_.Width() - raw->Width()) / 2, (screen_.Height() - raw->Height()) / 2);
  } else if (raw->StartUpPosition() == kStartUpCenterOwner) {
    raw->Move(active_->Left() + (active_->Width() - raw->Width()) / 2,
              active_->Top() + (active_->Height() - raw->Height()) / 2);
  }
  owned_.push_back(std::move(form));
  forms_.forms_.push_back(raw);
  raw->loaded_ = true;
  backend_->FormLoaded(*raw);
  raw->in_load_ = true;
  Dispatch([raw] {
    if (raw->Load) raw->Load();
  });
  raw->in_load_ = false;
  if (raw->unload_requested_in_load_) {
    raw->unload_requested_in_load_ = false;
    core::Status s = Unload(*raw);
    s.IgnoreError();
    return core::Status(kErrObjectUnloaded, "Object was unloaded: " + raw->Name());
  }
  return core::Status::Ok();
}

core::Status Application::Unload(std::string_view name) {
  Form* f = forms_.Find(name);
  if (f == nullptr) return core::Status::Ok();
  return Unload(*f);
}

core::Status Application::Unload(Form& form, int unload_mode) {
  if (!form.loaded_) return core::Status::Ok();
  if (form.in_load_) {
    form.unload_requested_in_load_ = true;
    return core::Status::Ok();
  }
  Dispatch([this, &form, unload_mode] {
    int cancel = 0;
    if (form.QueryUnload) form.QueryUnload(cancel, unload_mode);
    if (cancel != 0 || !form.loaded_) return;
    if (form.Unload) form.Unload(cancel);
    if (cancel != 0 || !form.loaded_) return;
    bool was_visible = form.visible_;
    form.visible_ = false;
    if (was_visible) backend_->FormHidden(form);
    form.loaded_ = false;
    form.modal_ = false;
    backend_->FormUnloaded(form);
    // Notifications still queued for the form's controls go with it.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&form](const Queued& q) { return q.owner == &form; }),
                 queue_.end());
    // So does what the user did to it and has not been taken yet.
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&form](const HeldInput& h) { return h.form == &form; }),
                held_.end());
    auto& v = forms_.forms_;
    v.erase(std::remove(v.begin(), v.end(), &form), v.end());
    history_.erase(std::remove(history_.begin(), history_.end(), &form), history_.end());
    if (input_.key_form_ == &form) {
      input_.key_form_ = nullptr;
      input_.key_control_ = nullptr;
      input_.key_used_ = true;  // the pending character of a key on the gone form is dropped
    }
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
      if (it->get() == &form) {
        graveyard_.push_back(std::move(*it));
        owned_.erase(it);
        break;
      }
    }
    if (active_ == &form) {
      active_ = nullptr;
      ActivateNext(&form);
    }
  });
  return core::Status::Ok();
}

void Application::ActivateForm(Form* form) {
  if (form == nullptr || active_ == form || ended_) return;
  Form* old = active_;
  active_ = form;
  history_.erase(std::remove(history_.begin(), history_.end(), form), history_.end());
  history_.push_back(form);
  if (old != nullptr && old->loaded_ && old->Deactivate) Dispatch(old->Deactivate);
  if (active_ != form || !form->loaded_) return;
  backend_->FormActivated(*form);
  if (form->Activate) Dispatch(form->Activate);
}

void Application::ActivateNext(Form* gone) {
  if (active_ == gone) active_ = nullptr;
  if (gone != nullptr && gone->loaded_ && gone->Deactivate) Dispatch(gone->Deactivate);
  // The innermost modal form still shown comes first, then the most recently active form.
  for (auto it = modal_stack_.rbegin(); it != modal_stack_.rend(); ++it) {
    if (*it != gone && (*it)->loaded_ && (*it)->visible_) {
      ActivateForm(*it);
      return;
    }
  }
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (*it != gone && (*it)->loaded_ && (*it)->visible_) {
      ActivateForm(*it);
      return;
    }
  }
}

Form* Application::ModalForm() const {
  for (auto it = modal_stack_.rbegin(); it != modal_stack_.rend(); ++it) {
    if ((*it)->loaded_ && (*it)->visible_) return *it;
  }
  return nullptr;
}

const Application::Level* Application::ModalLevel() const {
  for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
    if (it->box || (it->modal != nullptr && it->modal->loaded_ && it->modal->visible_)) return &*it;
  }
  return nullptr;
}

void Application::PushModal(Form* form) {
  ++boxes_shown_;
  modal_stack_.push_back(form);
  // A modal loop counts as a running event: no unloaded form is destroyed while it runs (the
  // loop and Show still refer to its form). It delivers what is queued, and from now on after
  // each of its events; what the user did since the event that opened it is done in it.
  ++depth_;
  levels_.push_back({depth_, true, form});
  DeliverQueued();
  TakeHeldInput();
}

void Application::PopModal(Form* form) {
  auto it = std::find(modal_stack_.begin(), modal_stack_.end(), form);
  if (it != modal_stack_.end()) modal_stack_.erase(it);
  if (!levels_.empty()) levels_.pop_back();
  --depth_;
  if (depth_ <= Base()) {
    DeliverQueued();
    TakeHeldInput();
  }
}

std::string Application::ErrorText(const core::Status& failure) const {
  return error_text_ ? error_text_(failure) : core::FailureWords(failure);
}

int Application::MsgBox(std::string_view prompt, int style, std::string_view title) {
  MessageBoxRequest r;
  r.prompt = prompt;
  r.style = style;
  r.title = title.empty() ? title_ : std::string(title);
  r.owner = active_;
  if (r.owner == nullptr || !r.owner->topmost_) {
    for (Form* f : forms_) {
      if (f->visible_ && f->topmost_) r.owner = f;
    }
  }
  std::string line;
  for (size_t i = 0; i < prompt.size(); ++i) {
    char c = prompt[i];
    if (c == '\r' || c == '\n') {
      r.lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < prompt.size() && prompt[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  r.lines.push_back(line);
  if (ended_) return DefaultAnswer(style);
  ++boxes_shown_;
  int answer = 0;
  // The box is a modal loop of its own: what code queued before it is delivered meanwhile, and
  // it takes the keys the user typed since the event that opened it.
  levels_.push_back({depth_, false, nullptr, true});
  DeliverQueued();
  r.typed_answer = TypedAnswer(style);
  answer = backend_->MessageBox(r);
  levels_.pop_back();
  return answer;
}

void Application::Dispatch(const std::function<void()>& fn) {
  if (turn_hook_ && depth_ <= Base()) turn_hook_();
  if (depth_ == 0) {
    Collect();
    // What code queued outside any handler (at the top of the program) is delivered before the
    // next event, as a message loop delivers posted messages before the next input.
    DeliverQueued();
    TakeHeldInput();
  }
  ++depth_;
  fn();
  --depth_;
  if (depth_ <= Base()) {
    DeliverQueued();
    // The handler has ended: what the user did meanwhile is taken now, in order.
    TakeHeldInput();
  }
}

void Application::Post(const void* key, int kind, std::function<void()> fn) {
  if (ended_) return;
  Form* owner = nullptr;
  if (key != nullptr) {
    for (const Queued& q : queue_) {
      if (q.key == key && q.kind == kind) return;
    }
    for (Form* f : forms_) {
      for (Control* c : f->Controls()) {
        if (c == key) owner = f;
      }
    }
  }
  queue_.push_back({key, kind, owner, std::move(fn)});
}

void Application::DeliverQueued() {
  // A running pass is not re-entered by the handlers it runs; but a modal loop, a message box or
  // DoEvents that one of them starts delivers on its own level, as the message loop of a modal
  // form delivers what is posted while it is up (a click on the grid of a dialog shown from a
  // posted message).
  const std::size_t level = levels_.size();
  if (!delivery_levels_.empty() && delivery_levels_.back() >= level) return;
  delivery_levels_.push_back(level);
  int count = 0;
  while (!queue_.empty() && !ended_ && count++ < kMaxDeliveriesPerPass) {
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    ++depth_;
    q.fn();
    --depth_;
  }
  if (count >= kMaxDeliveriesPerPass) queue_.clear();
  delivery_levels_.pop_back();
}

void Application::DoEvents() { Yield(false); }

void Application::DoEventsTakingInput() { Yield(true); }

int UserInput::TypedAnswer(int style) { return app_.TypedAnswer(style); }

int Application::TypedAnswer(int style) {
  // The keys of a box: Enter and Space its default button, Escape its Cancel button (the OK of a
  // box with OK alone; a box with neither takes no Escape), a button's letter that button.
  static const std::pair<int, int> kLetters[] = {
      {kIdYes, 'Y'}, {kIdNo, 'N'}, {kIdAbort, 'A'}, {kIdRetry, 'R'}, {kIdIgnore, 'I'}};
  auto answer_of = [&](int key) {
    if (key == kKeyReturn || key == kKeySpace) return DefaultAnswer(style);
    if (key == kKeyEscape) return EscapeAnswer(style);
    for (int button : BoxButtons(style)) {
      for (auto [answer, letter] : kLetters) {
        if (button == answer && key == letter) return answer;
      }
    }
    return 0;
  };
  // Every other key, and a click on a window behind the box, the box takes and does nothing with.
  while (!held_.empty()) {
    const HeldInput input = std::move(held_.front());
    held_.pop_front();
    const bool press = input.kind == kHeldKeyDown || input.kind == kHeldKey;
    const int answer = press ? answer_of(input.key_code) : 0;
    if (answer == 0) continue;
    // The key's character and its release went to the box as well.
    while (!held_.empty() && input.kind == kHeldKeyDown &&
           (held_.front().kind == kHeldKeyPress || held_.front().kind == kHeldKeyUp)) {
      const bool release = held_.front().kind == kHeldKeyUp;
      held_.pop_front();
      if (release) break;
    }
    return answer;
  }
  return 0;
}

void Application::Yield(bool take_input) {
  if (ended_) return;
  // Outside any handler nothing is running that the input could come between.
  const bool idle = depth_ <= Base() && LevelTakesInput();
  levels_.push_back({depth_, take_input || idle, nullptr});
  DeliverQueued();
  TakeHeldInput();
  backend_->ProcessEvents();
  DeliverQueued();
  TakeHeldInput();
  levels_.pop_back();
}

bool Application::LevelRuns() const {
  if (ended_) return false;
  if (levels_.empty() || levels_.back().modal == nullptr) return true;
  const Form* modal = levels_.back().modal;
  return modal->loaded_ && modal->visible_;
}

void Application::Hold(HeldInput input) {
  if (ended_) return;
  held_.push_back(std::move(input));
}

void Application::TakeHeldInput() {
  // A level that takes none (a message box's, which answers from what is held; a DoEvents inside
  // a handler) leaves it held.
  if (!LevelTakesInput()) return;
  const std::size_t level = levels_.size();
  // A pass at this level is running already (the action it took ended a handler), or one native
  // event's calls are still coming in here: they go first.
  if (!taking_levels_.empty() && taking_levels_.back() >= level) return;
  if (std::find(action_levels_.begin(), action_levels_.end(), level) != action_levels_.end()) {
    return;
  }
  taking_levels_.push_back(level);
  while (!held_.empty() && depth_ <= Base() && LevelRuns()) {
    HeldInput input = std::move(held_.front());
    held_.pop_front();
    input.take();
  }
  taking_levels_.pop_back();
}

core::Status Application::SendKeys(std::string_view keys, bool wait) {
  // One entry per key: a key pressed with its shift state, or a character typed.
  struct Key {
    int code = 0;
    int shift = 0;
    std::string text;
  };
  static const std::pair<const char*, int> kNames[] = {
      {"ESC", kKeyEscape},    {"ESCAPE", kKeyEscape}, {"ENTER", kKeyReturn},   {"TAB", kKeyTab},
      {"BS", kKeyBack},       {"BKSP", kKeyBack},     {"BACKSPACE", kKeyBack}, {"DEL", kKeyDelete},
      {"DELETE", kKeyDelete}, {"INS", kKeyInsert},    {"INSERT", kKeyInsert},  {"UP", kKeyUp},
      {"DOWN", kKeyDown},     {"LEFT", kKeyLeft},     {"RIGHT", kKeyRight},    {"HOME", kKeyHome},
      {"END", kKeyEnd},       {"PGUP", kKeyPageUp},   {"PGDN", kKeyPageDown}};
  std::vector<Key> parsed;
  int shift = 0;
  const std::vector<std::string> chars = utf8::Chars(keys);
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i];
    if (c == "+" || c == "^" || c == "%") {
      shift |= c == "+" ? kShiftMask : c == "^" ? kCtrlMask : kAltMask;
      continue;
    }
    Key k;
    k.shift = shift;
    shift = 0;
    if (c == "~") {
      k.code = kKeyReturn;
    } else if (c == "{") {
      size_t close = i + 1;
      // "{}}" names the brace itself.
      if (close < chars.size() && chars[close] == "}") ++close;
      while (close < chars.size() && chars[close] != "}") ++close;
      if (close >= chars.size()) {
        return core::Status(kErrInvalidCall,
                            "Invalid procedure call: SendKeys " + std::string(keys));
      }
      std::string name;
      for (size_t n = i + 1; n < close; ++n) name += chars[n];
      i = close;
      for (const auto& [key_name, code] : kNames) {
        if (SameName(name, key_name)) k.code = code;
      }
      if (k.code == 0 && name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') &&
          std::isdigit(static_cast<unsigned char>(name[1]))) {
        int f = std::atoi(name.c_str() + 1);
        if (f >= 1 && f <= 12) k.code = kKeyF1 + f - 1;
      }
      if (k.code == 0 && utf8::Length(name) == 1) k.text = name;  // {+}, {%}, {~}, {{} …
      if (k.code == 0 && k.text.empty()) {
        return core::Status(kErrInvalidCall, "Invalid procedure call: SendKeys {" + name + "}");
      }
    } else if (k.shift != 0 && c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0]))) {
      k.code = std::toupper(static_cast<unsigned char>(c[0]));
    } else {
      k.text = c;
    }
    parsed.push_back(std::move(k));
  }
  for (const Key& k : parsed) {
    Hold({k.code != 0 ? kHeldKey : kHeldOther, k.code, nullptr, [this, k] {
            if (k.code != 0) {
              input_.PressKey(k.code, k.shift).IgnoreError();
            } else {
              input_.TypeText(k.text).IgnoreError();
            }
          }});
  }
  if (wait && !ended_) {
    // Sent and waited for: taken before SendKeys returns, with what the user did before them.
    levels_.push_back({depth_, true, nullptr});
    DeliverQueued();
    TakeHeldInput();
    levels_.pop_back();
  }
  return core::Status::Ok();
}

void Application::End(int exit_code) {
  if (ended_) return;
  ended_ = true;
  exit_code_ = exit_code;
  queue_.clear();
  held_.clear();
  backend_->ProgramEnded(exit_code);
}

void Application::Collect() { graveyard_.clear(); }

int MsgBox(std::string_view prompt, int style, std::string_view title) {
  return Application::Current()->MsgBox(prompt, style, title);
}

void DoEvents() { Application::Current()->DoEvents(); }

}  // namespace forms
