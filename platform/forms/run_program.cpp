// RunProgram: the one call of a program's main() that chooses the back end and, for a script run,
// drives the program from the script.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/forms/application.h"
#include "platform/forms/headless_backend.h"
#include "platform/forms/script.h"

namespace forms {

namespace {
// Exit code for a script run that could not be set up or had at least one failing step. It takes
// precedence over the program's own exit code.
constexpr int kScriptFailed = 125;
}

// Script options are taken out of the arguments and everything else goes to start in its original
// order. The environment is read first, so an option on the command line overrides it.
int RunProgram(int argc, char** argv, std::string_view title,
               const std::function<int(Application&, const std::vector<std::string>&)>& start) {
  std::string script_path, transcript_path, script_renderer;
  if (const char* env = std::getenv("BXMR_SCRIPT")) script_path = env;
  if (const char* env = std::getenv("BXMR_TRANSCRIPT")) transcript_path = env;
  if (const char* env = std::getenv("BXMR_SCRIPT_RENDERER")) script_renderer = env;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option standing last without its value fails this test and ends up in args like an
    // ordinary argument.
    if (a == "--script" && i + 1 < argc) {
      script_path = argv[++i];
    } else if (a.rfind("--script=", 0) == 0) {
      // 9 is the length of "--script=", so "--script=a.txt" gives "a.txt". The other two offsets,
      // 18 and 13, are prefix lengths in the same way.
      script_path = a.substr(9);
    } else if (a == "--script-renderer" && i + 1 < argc) {
      script_renderer = argv[++i];
    } else if (a.rfind("--script-renderer=", 0) == 0) {
      script_renderer = a.substr(18);
    } else if (a == "--transcript" && i + 1 < argc) {
      transcript_path = argv[++i];
    } else if (a.rfind("--transcript=", 0) == 0) {
      transcript_path = a.substr(13);
    } else {
      args.push_back(a);
    }
  }

  if (script_path.empty()) {
    core::Result<std::unique_ptr<Backend>> renderer = MakeRenderer();
    if (!renderer.ok()) {
      std::cerr << renderer.status().message() << "\n";
      return renderer.status().code();
    }
    Application app(std::move(renderer).value());
    app.SetTitle(title);
    int rc = start(app, args);
    // A failed start returns before the main loop is entered, unless the program has ended itself,
    // in which case its exit code counts.
    if (rc != 0 && !app.Ended()) return rc;
    app.DoEvents();
    if (!app.Ended()) app.GetBackend().RunMainLoop();
    return app.Ended() ? app.ExitCode() : rc;
  }

  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read the script " << script_path << "\n";
    return kScriptFailed;
  }
  std::stringstream text;
  text << in.rdbuf();
  core::Result<std::vector<ScriptStep>> steps = ParseScript(text.str());
  if (!steps.ok()) {
    std::cerr << "script " << script_path << ": " << steps.status().message() << "\n";
    return kScriptFailed;
  }
  std::ofstream file;
  if (!transcript_path.empty()) {
    file.open(transcript_path, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "cannot write the transcript " << transcript_path << "\n";
      return kScriptFailed;
    }
  }
  // file stays unopened when no path was given, and the transcript then goes to standard output.
  std::ostream& out = transcript_path.empty() ? std::cout : file;

  std::unique_ptr<Backend> mirror;
  if (!script_renderer.empty() && script_renderer != "headless") {
    core::Result<std::unique_ptr<Backend>> made = MakeScriptRenderer(script_renderer);
    if (!made.ok()) {
      std::cerr << "script " << script_path << ": " << made.status().message() << "\n";
      return kScriptFailed;
    }
    mirror = std::move(made).value();
  }
  Application app(std::make_unique<HeadlessBackend>(std::move(mirror)));
  app.SetTitle(title);
  int rc = 0;
  int failures = 0;
  {
    // The runner exists before start is called, so that events raised during start-up reach the
    // transcript too.
    ScriptRunner runner(app, out);
    size_t slash = script_path.find_last_of('/');
    out << "script " << (slash == std::string::npos ? script_path : script_path.substr(slash + 1))
        << "\n";
    rc = start(app, args);
    app.DoEvents();
    // The status can be dropped because Failures() also counts the failing steps inside modal
    // blocks.
    if (rc == 0 && !app.Ended()) runner.Run(steps.value()).IgnoreError();
    failures = runner.Failures();
    runner.Finish();
  }
  if (failures > 0) return kScriptFailed;
  if (app.Ended()) return app.ExitCode();
  return rc;
}

}  // namespace forms
