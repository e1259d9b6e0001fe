// The window system of a link-tool run. A run that needs no dialog never starts it, so the
// tools work without a display; the first dialog starts it (a failure then is a run-time failure
// of the run). A script run (BXMR_SCRIPT or --script, as for every program of the system) starts
// headless at once: its steps run first, so that its "modal" blocks are waiting when the run
// shows the dialogs, and the transcript closes with the run's exit code.
#ifndef LINKTOOLS_CATALOG_FORMS_HOST_H_
#define LINKTOOLS_CATALOG_FORMS_HOST_H_

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/script.h"

namespace linktools {

class FormsHost {
 public:
  // Takes the options of a script run off `args` (the command line without the program).
  FormsHost(std::string_view title, std::vector<std::string>& args);
  ~FormsHost();
  FormsHost(const FormsHost&) = delete;
  FormsHost& operator=(const FormsHost&) = delete;

  // The application, started now when it is not yet. RunTimeError when no window system can be
  // had.
  forms::Application& App();
  bool Started() const { return app_ != nullptr; }
  // Lets pending window messages run, when the window system is up.
  void DoEvents();
  // The end of the run: a script run writes its transcript's last line. Answers the exit code of
  // the process: `exit_code`, or 125 when the script could not be read or a step failed.
  int Finish(int exit_code);

 private:
  std::string title_;
  std::string script_path_, transcript_path_, script_renderer_;
  bool script_failed_ = false;
  std::ofstream transcript_;
  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::ScriptRunner> runner_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_FORMS_HOST_H_
