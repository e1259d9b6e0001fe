// Script runs: a file of user actions run against a program headless, with a transcript.
// The format is documented in docs/forms-scripts.md. RunProgram (application.h) uses this; tests
// may run a script directly on an Application with a HeadlessBackend.
#ifndef PLATFORM_FORMS_SCRIPT_H_
#define PLATFORM_FORMS_SCRIPT_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/application.h"

namespace forms {

struct ScriptStep {
  int line = 0;         // 1-based line in the script
  std::string command;  // lower case
  std::vector<std::string> args;
  std::vector<bool> quoted;      // per argument: written in double quotes
  std::string text;              // the line as written, trimmed
  std::vector<ScriptStep> body;  // the steps of a "modal NAME" … "end" block
};

// Parses a script; a syntax error names its line.
core::Result<std::vector<ScriptStep>> ParseScript(std::string_view text);

class ScriptRunner {
 public:
  // REQUIRES: app uses a HeadlessBackend. The transcript is written to `transcript` as it goes.
  ScriptRunner(Application& app, std::ostream& transcript);
  ~ScriptRunner();

  // Runs the steps; stops early when the program ends. Answers ok when every step succeeded,
  // otherwise the status of the first failing step (the run goes on after a failing step; every
  // failure is written to the transcript as "error line N: …").
  core::Status Run(const std::vector<ScriptStep>& steps);
  int Failures() const { return failures_; }
  // Writes the closing lines of the transcript ("end exit=N").
  void Finish();

 private:
  core::Status Step(const ScriptStep& step);
  void Write(const std::string& line);
  Application& app_;
  std::ostream& out_;
  int failures_ = 0;
  core::Status first_failure_;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_SCRIPT_H_
