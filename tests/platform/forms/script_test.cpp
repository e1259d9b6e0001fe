// Script runs: the parser, the runner on the example program in-process, and the built example
// program run headless from its script with a transcript.
#include "platform/forms/script.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "tests/support/scratch_dir.h"
#include "tools/forms_example/example_form.h"

extern char** environ;

namespace forms_test {
namespace {

std::string DataPath(const std::string& name) {
  const char* dir = std::getenv("BXMR_TEST_DATA");
  return std::string(dir != nullptr ? dir : ".") + "/data/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ParseScriptTest, WordsQuotesCommentsAndBlocks) {
  auto steps = forms::ParseScript(
      "# a comment\n"
      "type f.txt \"a \\\"b\\\" # not a comment\"  # a comment\n"
      "\n"
      "modal fDlg\n"
      "  click fDlg.cmdOK\n"
      "end\n"
      "KEY Enter");
  ASSERT_TRUE(steps.ok()) << steps.status().message();
  ASSERT_EQ(steps.value().size(), 3u);
  const forms::ScriptStep& type = steps.value()[0];
  EXPECT_EQ(type.line, 2);
  EXPECT_EQ(type.command, "type");
  EXPECT_EQ(type.args, (std::vector<std::string>{"f.txt", "a \"b\" # not a comment"}));
  EXPECT_EQ(type.quoted, (std::vector<bool>{false, true}));
  EXPECT_EQ(steps.value()[1].body.size(), 1u);
  EXPECT_EQ(steps.value()[2].command, "key");
}

TEST(ParseScriptTest, SyntaxErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (Case c : {Case{"type f.t \"open", "line 1: unterminated string"},
                 Case{"click a.b\nend", "line 2: end without modal"},
                 Case{"modal fDlg\nclick a.b", "line 1: modal without end"},
                 Case{"modal", "line 1: modal needs a form name"}}) {
    auto steps = forms::ParseScript(c.text);
    ASSERT_FALSE(steps.ok()) << c.text;
    EXPECT_EQ(steps.status().message(), c.message);
  }
}

class ExampleScriptTest : public ::testing::Test {
 protected:
  void TearDown() override { core::SetClock(nullptr); }
  // Runs script text on a fresh example program; returns the transcript.
  std::string Run(const std::string& script, int* failures = nullptr) {
    std::ostringstream out;
    forms::Application app;
    app.SetTitle("Forms Example");
    auto steps = forms::ParseScript(script);
    EXPECT_TRUE(steps.ok()) << steps.status().message();
    forms::ScriptRunner runner(app, out);
    EXPECT_EQ(forms_example::StartExample(app), 0);
    runner.Run(steps.value()).IgnoreError();
    runner.Finish();
    if (failures != nullptr) *failures = runner.Failures();
    return out.str();
  }
};

TEST_F(ExampleScriptTest, TheExampleScriptGivesTheStoredTranscript) {
  std::string transcript = "script example.script\n" + Run(ReadFile(DataPath("example.script")));
  EXPECT_EQ(transcript, ReadFile(DataPath("example.transcript")));
}

TEST_F(ExampleScriptTest, FailingStepsAreWrittenAndCountedAndTheRunGoesOn) {
  int failures = 0;
  std::string t =
      Run("expect fParts.txtName Text \"x\"\n"
          "click fParts.nothing\n"
          "bogus\n"
          "type fParts.txtName \"ok\"\n"
          "expect fParts.txtName Text \"ok\"\n",
          &failures);
  EXPECT_EQ(failures, 3);
  EXPECT_NE(t.find("error line 1: expected fParts.txtName.Text = \"x\", got \"\""),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("error line 2: no control fParts.nothing"), std::string::npos) << t;
  EXPECT_NE(t.find("error line 3: line 3: unknown command bogus"), std::string::npos) << t;
  EXPECT_NE(t.find("end exit=0 (running)"), std::string::npos) << t;
}

TEST_F(ExampleScriptTest, AModalFormTheScriptDoesNotAnswerIsClosedAndWritten) {
  std::string t = Run("menu fParts.mnuH_Ver\nexpect fParts.txtName Focused True\n");
  EXPECT_NE(t.find("show fVersion modal\nunanswered modal fVersion: closed\n"), std::string::npos)
      << t;
  EXPECT_EQ(t.find("error"), std::string::npos) << t;
}

// The built program, as CI runs programs: headless from BXMR_SCRIPT, transcript to a file.
TEST(ExampleProgramTest, RunsHeadlessFromTheScriptAndWritesTheTranscript) {
  testsupport::ScratchDir scratch;
  std::string transcript = scratch.File("forms_example_transcript.txt");
  std::string script_env = "BXMR_SCRIPT=" + DataPath("example.script");
  std::string transcript_env = "BXMR_TRANSCRIPT=" + transcript;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    if (v.rfind("BXMR_SCRIPT=", 0) != 0 && v.rfind("BXMR_TRANSCRIPT=", 0) != 0) envp.push_back(*e);
  }
  envp.push_back(script_env.data());
  envp.push_back(transcript_env.data());
  envp.push_back(nullptr);
  std::string bin = FORMS_EXAMPLE_BIN;
  char* argv[] = {bin.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(transcript), ReadFile(DataPath("example.transcript")));
}

TEST(RunProgramTest, WithoutAScriptAndWithoutARendererRunsHeadlessAndReturnsTheEndCode) {
  unsetenv("BXMR_SCRIPT");
  std::string prog = "prog", token = "ABCDEF";
  char* argv[] = {prog.data(), token.data(), nullptr};
  std::vector<std::string> seen;
  std::string backend;
  int rc = forms::RunProgram(2, argv, "Title",
                             [&](forms::Application& app, const std::vector<std::string>& args) {
                               seen = args;
                               backend = std::string(app.GetBackend().Name());
                               EXPECT_EQ(app.Title(), "Title");
                               app.End(4);
                               return 0;
                             });
  EXPECT_EQ(rc, 4);
  EXPECT_EQ(seen, std::vector<std::string>{"ABCDEF"});
  EXPECT_EQ(backend, "headless");
}

TEST(RunProgramTest, ScriptOptionsAreTakenOffTheCommandLine) {
  unsetenv("BXMR_SCRIPT");
  testsupport::ScratchDir scratch;
  std::string script = scratch.File("forms_run_program.script");
  std::string transcript = scratch.File("forms_run_program.txt");
  std::ofstream(script) << "note hello\n";
  std::string prog = "prog", opt = "--script", other = "x", topt = "--transcript=" + transcript;
  char* argv[] = {prog.data(), opt.data(), script.data(), other.data(), topt.data(), nullptr};
  std::vector<std::string> seen;
  int rc = forms::RunProgram(5, argv, "T",
                             [&](forms::Application&, const std::vector<std::string>& args) {
                               seen = args;
                               return 0;
                             });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"x"});
  EXPECT_EQ(ReadFile(transcript),
            "script forms_run_program.script\nstep 1: note hello\nnote hello\nend exit=0 "
            "(running)\n");
}

// A renderer that cannot start: its status is the program's exit status and its message goes to
// stderr; the program's start-up never runs.
TEST(RunProgramTest, AFailingRendererFactoryEndsTheProgramWithItsStatus) {
  unsetenv("BXMR_SCRIPT");
  forms::RegisterRendererFactory([]() -> core::Result<std::unique_ptr<forms::Backend>> {
    return core::Status(3, "No display here");
  });
  std::string prog = "prog";
  char* argv[] = {prog.data(), nullptr};
  bool started = false;
  ::testing::internal::CaptureStderr();
  int rc = forms::RunProgram(1, argv, "T", [&](forms::Application&, const auto&) {
    started = true;
    return 0;
  });
  std::string err = ::testing::internal::GetCapturedStderr();
  forms::RegisterRenderer(nullptr);
  EXPECT_EQ(rc, 3);
  EXPECT_FALSE(started);
  EXPECT_EQ(err, "No display here\n");
  EXPECT_EQ(forms::MakeRegisteredRenderer(), nullptr);
}

// A script run that asks for a renderer the program does not have fails before the program starts;
// "headless" is always there.
TEST(RunProgramTest, AScriptRendererMustExist) {
  unsetenv("BXMR_SCRIPT");
  testsupport::ScratchDir dir;
  std::string script = dir.Write("s.script", "note hello\n");
  struct Case {
    const char* renderer;
    int rc;
    bool started;
  } cases[] = {{"--script-renderer=headless", 0, true}, {"--script-renderer=nowhere", 125, false}};
  for (const Case& c : cases) {
    std::string prog = "prog", opt = "--script=" + script, topt = "--transcript=" + dir.File("t"),
                ropt = c.renderer;
    char* argv[] = {prog.data(), opt.data(), topt.data(), ropt.data(), nullptr};
    bool started = false;
    ::testing::internal::CaptureStderr();
    int rc = forms::RunProgram(4, argv, "T", [&](forms::Application&, const auto& args) {
      EXPECT_TRUE(args.empty());
      started = true;
      return 0;
    });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.rc) << c.renderer;
    EXPECT_EQ(started, c.started) << c.renderer;
    EXPECT_EQ(err.find("nowhere") != std::string::npos, !c.started) << err;
  }
}

TEST(ExampleProgramTest, AnUnreadableScriptEndsWith125) {
  std::string bin = FORMS_EXAMPLE_BIN;
  std::string opt = "--script=/nonexistent/forms.script";
  char* argv[] = {bin.data(), opt.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 125);
}

}  // namespace
}  // namespace forms_test
