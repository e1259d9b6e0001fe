/*
 * Decides whether a run works with a scripted headless application or a real window system, and
 * owns whichever is made. The constructor takes the script options and, given a script, builds the
 * application and runner and runs the steps at once. Without a script, App makes the application
 * on its first call. Finish must come last, as it closes the script run and settles the exit code.
 */
#include "linktools/catalog/forms_host.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "linktools/catalog/link_state.h"
#include "platform/forms/backend.h"
#include "platform/forms/headless_backend.h"

namespace linktools {
namespace {

constexpr int kScriptFailed = 125;

// Takes "--name value" or "--name=value" off args into *value.
void TakeOption(std::vector<std::string>& args, std::string_view name, std::string* value) {
  // The index stays put after an erase, since the next argument has moved into its place. When an
  // option is repeated, the last value wins.
  for (std::size_t i = 0; i < args.size();) {
    const std::string& a = args[i];
    // An option name that is the last argument has no value to take and stays in args.
    if (a == name && i + 1 < args.size()) {
      *value = args[i + 1];
      // The value is copied out first, because erasing shifts the elements and `a` refers to one
      // of them.
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else if (a.rfind(std::string(name) + "=", 0) == 0) {
      *value = a.substr(name.size() + 1);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace

FormsHost::FormsHost(std::string_view title, std::vector<std::string>& args) : title_(title) {
  if (const char* env = std::getenv("BXMR_SCRIPT")) script_path_ = env;
  if (const char* env = std::getenv("BXMR_TRANSCRIPT")) transcript_path_ = env;
  if (const char* env = std::getenv("BXMR_SCRIPT_RENDERER")) script_renderer_ = env;
  // Read after the environment, so a command-line option overrides its variable.
  TakeOption(args, "--script", &script_path_);
  TakeOption(args, "--transcript", &transcript_path_);
  TakeOption(args, "--script-renderer", &script_renderer_);
  if (script_path_.empty()) return;

  std::ifstream in(script_path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  core::Result<std::vector<forms::ScriptStep>> steps = forms::ParseScript(text.str());
  // The failure is only recorded here. App then throws and Finish answers 125, so the run cannot
  // pass as a success.
  if (!in || !steps.ok()) {
    std::cerr << "cannot run the script " << script_path_ << "\n";
    script_failed_ = true;
    return;
  }
  std::unique_ptr<forms::Backend> mirror;
  if (!script_renderer_.empty() && script_renderer_ != "headless") {
    core::Result<std::unique_ptr<forms::Backend>> made = forms::MakeScriptRenderer(script_renderer_);
    if (!made.ok()) {
      std::cerr << "script " << script_path_ << ": " << made.status().message() << "\n";
      script_failed_ = true;
      return;
    }
    mirror = std::move(made).value();
  }
  if (!transcript_path_.empty()) {
    transcript_.open(transcript_path_, std::ios::binary | std::ios::trunc);
  }
  std::ostream& out = transcript_.is_open() ? static_cast<std::ostream&>(transcript_) : std::cout;
  app_ = std::make_unique<forms::Application>(
      std::make_unique<forms::HeadlessBackend>(std::move(mirror)));
  app_->SetTitle(title_);
  runner_ = std::make_unique<forms::ScriptRunner>(*app_, out);
  const std::size_t slash = script_path_.find_last_of('/');
  out << "script " << (slash == std::string::npos ? script_path_ : script_path_.substr(slash + 1))
      << "\n";
  // The returned status is dropped; Finish judges the run by the runner's count of failures.
  runner_->Run(steps.value()).IgnoreError();
}

FormsHost::~FormsHost() {
  // The runner was built on a reference to the application, so it has to go first.
  runner_.reset();
  app_.reset();
}

forms::Application& FormsHost::App() {
  if (script_failed_) throw RunTimeError("the script run could not start");
  if (!app_) {
    core::Result<std::unique_ptr<forms::Backend>> renderer = forms::MakeRenderer();
    if (!renderer.ok()) throw RunTimeError(renderer.status().message());
    app_ = std::make_unique<forms::Application>(std::move(renderer).value());
    app_->SetTitle(title_);
  }
  return *app_;
}

void FormsHost::DoEvents() {
  // Does not go through App, so pumping messages never starts a window system.
  if (app_) app_->DoEvents();
}

int FormsHost::Finish(int exit_code) {
  if (script_failed_) return kScriptFailed;
  if (runner_) {
    // Cut to the low byte, as a parent process would see it: -1 becomes 255. Without a failure the
    // caller still gets the uncut code back.
    app_->End(exit_code & 0xFF);
    runner_->Finish();
    if (runner_->Failures() > 0) return kScriptFailed;
  }
  return exit_code;
}

}  // namespace linktools
