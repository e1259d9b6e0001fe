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
#include "platform/forms/headless_backend.h"
#include "tests/support/scratch_dir.h"
#include "tools/forms_example/example_form.h"

// Tests script runs at three depths: the parser alone, a runner driving forms inside the test
// process, and whole programs entered through RunProgram or started as a child process.
// In-process, script text is parsed into steps, the runner performs them on an Application and
// writes a transcript to a string stream, and the tests compare pieces of it. The event form
// writes into that same transcript through the headless back end, so steps and events share one
// order. The RunProgram tests share process-wide state, so they unset BXMR_SCRIPT first, and the
// one that registers a renderer factory clears it again.
extern char** environ;

namespace forms_test {
namespace {

// Without BXMR_TEST_DATA the path is relative to the working directory: "example.script" becomes
// "./data/example.script".
std::string DataPath(const std::string& name) {
  const char* dir = std::getenv("BXMR_TEST_DATA");
  return std::string(dir != nullptr ? dir : ".") + "/data/" + name;
}

// Binary mode keeps the bytes as stored, since transcripts are compared exactly. A file that
// cannot be opened gives an empty string, not an error.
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
  // Only type, modal and key count: comments and blank lines make no step, and the click sits in
  // the modal step's body.
  ASSERT_EQ(steps.value().size(), 3u);
  const forms::ScriptStep& type = steps.value()[0];
  EXPECT_EQ(type.line, 2);
  EXPECT_EQ(type.command, "type");
  EXPECT_EQ(type.args, (std::vector<std::string>{"f.txt", "a \"b\" # not a comment"}));
  // Runs parallel to args: f.txt was a bare word, the second argument was in quotes.
  EXPECT_EQ(type.quoted, (std::vector<bool>{false, true}));
  EXPECT_EQ(steps.value()[1].body.size(), 1u);
  // The script says KEY; command words come out in lower case.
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

// A form whose handlers write their events into the transcript, for the order of the events that
// the script's steps raise.
class fEvents : public forms::Form {
 public:
  // txtA holds the focus when the script starts, which is why step 1 shows its LostFocus.
  explicit fEvents(forms::Application& app) : Form(app, "fEvents") {
    Move(0, 0, 9000, 6000);
    for (const char* name : {"txtA", "txtB", "txtYear"}) Watch(Add<forms::TextBox>(name));
    cmdOk = Add<forms::CommandButton>("cmdOk");
    // Lets Enter in txtB click this button in step 3.
    cmdOk->SetDefault(true);
    Watch(cmdOk);
    cmdPrint = Add<forms::CommandButton>("cmdPrint");
    cmdPrint->Click = [this] {
      for (int i = 1; i <= 80; ++i)
        App().Printer().Print("line " + std::to_string(i)).IgnoreError();
      App().Printer().EndDoc().IgnoreError();
    };
    // A bad year is answered with its box when the box is left.
    auto* year = FindAs<forms::TextBox>("txtYear");
    // Replaces the handler Watch has set, so it must come after Watch and has to write the
    // LostFocus note itself.
    year->LostFocus = [this, year] {
      Note("txtYear.LostFocus");
      if (year->Text() == "99") App().MsgBox("年月が正しくありません。", forms::kMbExclamation);
    };
    grid = Add<forms::Grid>("grid");
    grid->Move(0, 2000, 6000, 270 * 5);
    grid->AddColumn("NO").SetLocked(true);
    grid->AddColumn("数量");
    // Records 0 to 2 and columns 0 to 1. Only column 0 is filled, with "1" to "3"; column 1 stays
    // empty for the script to edit.
    rows.ReDim(0, 2, 0, 1);
    for (int r = 0; r <= 2; ++r) rows.Set(r, 0, std::to_string(r + 1));
    grid->SetArray(&rows);
    Watch(grid);
    // The key comes by reference, and setting it to 0 drops it: typing "4x" leaves "4" in the
    // cell.
    grid->KeyPress = [this](int& a) {
      Note("grid.KeyPress " + std::to_string(a));
      if (a == 'x') a = 0;
    };
    // The first argument is the record being left; CurrentRecord already gives the new one, as in
    // "0->1".
    grid->RowColChange = [this](int last, int) {
      Note("grid.RowColChange " + std::to_string(last) + "->" +
           std::to_string(grid->CurrentRecord()));
    };
  }
  forms::CommandButton* cmdOk;
  forms::CommandButton* cmdPrint;
  forms::Grid* grid;
  forms::TextArray rows;

 private:
  // The cast to a reference throws std::bad_cast on any other back end, so this form works only
  // headless.
  void Note(const std::string& what) {
    dynamic_cast<forms::HeadlessBackend&>(App().GetBackend()).Note("event " + what);
  }
  // Assigns the handlers outright, so a control's own version of one of these must be set
  // afterwards. The name is captured by copy because n ends with this call.
  void Watch(forms::Control* c) {
    std::string n = c->Name();
    c->GotFocus = [this, n] { Note(n + ".GotFocus"); };
    c->LostFocus = [this, n] { Note(n + ".LostFocus"); };
    c->Click = [this, n] { Note(n + ".Click"); };
    c->MouseDown = [this, n](int, int, forms::Twips, forms::Twips) { Note(n + ".MouseDown"); };
    c->MouseUp = [this, n](int, int, forms::Twips, forms::Twips) { Note(n + ".MouseUp"); };
  }
};

// The steps of a script raise the events in the order of the original toolkit: a click on a
// button and in a box, Enter on the Default button without a focus move, a click whose focus
// change shows a box, a click on a grid cell, typing into the cell and the keys that end the
// edit; a long print breaks its pages.
TEST(ScriptEventsTest, StepsRaiseTheEventsInTheOriginalOrder) {
  forms::Application app;
  // Appears as the title of the message box in step 5.
  app.SetTitle("Events");
  fEvents* form = app.Load<fEvents>("fEvents").value();
  ASSERT_TRUE(form->Show().ok());
  std::ostringstream out;
  forms::ScriptRunner runner(app, out);
  // The cell and edit commands count rows from 1 and columns from 0, while Cell(0,1) counts both
  // from 0: "edit 1 1" fills Cell(0,1).
  auto steps = forms::ParseScript(
      "click fEvents.cmdOk\n"
      "click fEvents.txtB\n"
      "key Enter\n"
      "type fEvents.txtYear \"99\"\n"
      "click fEvents.cmdOk\n"
      "cell fEvents.grid 2 1\n"
      "type fEvents.grid \"4x\"\n"
      "expect fEvents.grid Text \"4\"\n"
      "key fEvents.grid Escape\n"
      "edit fEvents.grid 1 1 \"7\"\n"
      "expect fEvents.grid Cell(0,1) \"7\"\n"
      "click fEvents.cmdPrint\n");
  ASSERT_TRUE(steps.ok()) << steps.status().message();
  EXPECT_TRUE(runner.Run(steps.value()).ok()) << out.str();
  std::string t = out.str();
  // Cuts the transcript from the first mark up to, but without, the second, which must come later.
  // The colon in a mark keeps "step 1:" from matching "step 10:". A missing mark fails the test
  // and gives an empty string, as substr would throw on npos.
  auto between = [&](const std::string& from, const std::string& to) {
    size_t a = t.find(from), b = t.find(to);
    EXPECT_NE(a, std::string::npos) << from;
    EXPECT_NE(b, std::string::npos) << to;
    return a == std::string::npos || b == std::string::npos ? std::string() : t.substr(a, b - a);
  };
  // On a button Click comes before MouseUp; in a text box, as step 2 shows, it comes after. In
  // both, the focus moves after MouseDown.
  EXPECT_EQ(between("step 1:", "step 2:"),
            "step 1: click fEvents.cmdOk\nevent cmdOk.MouseDown\nevent txtA.LostFocus\n"
            "event cmdOk.GotFocus\nevent cmdOk.Click\nevent cmdOk.MouseUp\n");
  EXPECT_EQ(between("step 2:", "step 3:"),
            "step 2: click fEvents.txtB\nevent txtB.MouseDown\nevent cmdOk.LostFocus\n"
            "event txtB.GotFocus\nevent txtB.MouseUp\nevent txtB.Click\n");
  // No focus events here: txtB keeps the focus while the Default button is clicked.
  EXPECT_EQ(between("step 3:", "step 4:"), "step 3: key Enter\nevent cmdOk.Click\n");
  // The box opened from LostFocus cuts the click short: cmdOk still gets the focus, but neither
  // Click nor MouseUp follows.
  EXPECT_EQ(between("step 5:", "step 6:"),
            "step 5: click fEvents.cmdOk\nevent cmdOk.MouseDown\nevent txtYear.LostFocus\n"
            "msgbox title=\"Events\" style=48 text=\"年月が正しくありません。\" answer=OK "
            "(default)\nevent cmdOk.GotFocus\n");
  // The cell changes before MouseDown and before the focus reaches the grid.
  EXPECT_EQ(between("step 6:", "step 7:"),
            "step 6: cell fEvents.grid 2 1\nevent grid.RowColChange 0->1\nevent grid.MouseDown\n"
            "event cmdOk.LostFocus\nevent grid.GotFocus\nevent grid.MouseUp\nevent grid.Click\n");
  // 52 is '4' and 120 is 'x'. The handler notes the key before it drops it, so x is listed though
  // it never reaches the text.
  EXPECT_EQ(between("step 7:", "step 8:"),
            "step 7: type fEvents.grid \"4x\"\nevent grid.KeyPress 52\nevent grid.KeyPress 120\n");
  // Read after the whole run; step 10 edits record 0, so record 1 still shows what Escape left.
  EXPECT_EQ(form->rows.Value(1, 1), "");  // cancelled by Escape
  // The edit goes through KeyPress like typing (55 is '7'). The grid already has the focus, so no
  // focus events appear.
  EXPECT_EQ(between("step 10:", "step 11:"),
            "step 10: edit fEvents.grid 1 1 \"7\"\nevent grid.RowColChange 1->0\n"
            "event grid.KeyPress 55\n");
  EXPECT_NE(t.find("  line font=\"ＭＳ ゴシック\" size=11.25 \"line 71\"\n  page\n"),
            std::string::npos)
      << t;
}

class ExampleScriptTest : public ::testing::Test {
 protected:
  // Runs after each test of this class, so that a clock set during a run does not reach later
  // tests.
  void TearDown() override { core::SetClock(nullptr); }
  // Runs script text on a fresh example program; returns the transcript.
  std::string Run(const std::string& script, int* failures = nullptr) {
    // Declared before the runner that writes to it, and so destroyed after it.
    std::ostringstream out;
    forms::Application app;
    app.SetTitle("Forms Example");
    auto steps = forms::ParseScript(script);
    EXPECT_TRUE(steps.ok()) << steps.status().message();
    forms::ScriptRunner runner(app, out);
    // Has to come before the steps, which name forms that this function does not load itself.
    EXPECT_EQ(forms_example::StartExample(app), 0);
    // The status is dropped because some callers pass failing steps on purpose; they read the
    // count from Failures.
    runner.Run(steps.value()).IgnoreError();
    runner.Finish();
    if (failures != nullptr) *failures = runner.Failures();
    return out.str();
  }
};

TEST_F(ExampleScriptTest, TheExampleScriptGivesTheStoredTranscript) {
  // Run does not write the heading line that RunProgram puts before a transcript, so it is added
  // here to match the stored file.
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
  // Failed steps do not change the exit code in the closing line.
  EXPECT_NE(t.find("end exit=0 (running)"), std::string::npos) << t;
}

TEST_F(ExampleScriptTest, AModalFormTheScriptDoesNotAnswerIsClosedAndWritten) {
  // The menu step has no modal block, so nothing answers the form. The second step checks that the
  // focus is back in txtName.
  std::string t = Run("menu fParts.mnuH_Ver\nexpect fParts.txtName Focused True\n");
  EXPECT_NE(t.find("show fVersion modal\nunanswered modal fVersion: closed\n"), std::string::npos)
      << t;
  // Closing an unanswered form is written down but is not an error.
  EXPECT_EQ(t.find("error"), std::string::npos) << t;
}

// The built program, as CI runs programs: headless from BXMR_SCRIPT, transcript to a file.
TEST(ExampleProgramTest, RunsHeadlessFromTheScriptAndWritesTheTranscript) {
  testsupport::ScratchDir scratch;
  std::string transcript = scratch.File("forms_example_transcript.txt");
  std::string script_env = "BXMR_SCRIPT=" + DataPath("example.script");
  std::string transcript_env = "BXMR_TRANSCRIPT=" + transcript;
  // Holds bare pointers into environ and the two strings above, which must stay alive and
  // unchanged until the spawn.
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    // Inherited settings of these two names are left out, so the child sees one value for each.
    // rfind from position 0 tests for a prefix.
    if (v.rfind("BXMR_SCRIPT=", 0) != 0 && v.rfind("BXMR_TRANSCRIPT=", 0) != 0) envp.push_back(*e);
  }
  envp.push_back(script_env.data());
  envp.push_back(transcript_env.data());
  envp.push_back(nullptr);
  std::string bin = FORMS_EXAMPLE_BIN;
  char* argv[] = {bin.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, with 0 for success.
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has a meaning only after a normal exit; a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(transcript), ReadFile(DataPath("example.transcript")));
}

TEST(RunProgramTest, WithoutAScriptAndWithoutARendererRunsHeadlessAndReturnsTheEndCode) {
  // A script named in the environment would turn this into a script run.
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
  // The code given to End wins over the 0 the start-up function returns.
  EXPECT_EQ(rc, 4);
  // The program name is not passed on.
  EXPECT_EQ(seen, std::vector<std::string>{"ABCDEF"});
  EXPECT_EQ(backend, "headless");
}

TEST(RunProgramTest, ScriptOptionsAreTakenOffTheCommandLine) {
  unsetenv("BXMR_SCRIPT");
  testsupport::ScratchDir scratch;
  std::string script = scratch.File("forms_run_program.script");
  std::string transcript = scratch.File("forms_run_program.txt");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // RunProgram reads it.
  std::ofstream(script) << "note hello\n";
  // Covers both spellings: --script with its value as the next word, and --transcript joined by an
  // equals sign.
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
  // The heading gives the script's file name without its directory.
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
  // The registration outlives this test, so it is cleared here; otherwise later RunProgram calls
  // would meet the failing factory.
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
    // Made anew on each pass, because argv points into these strings.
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
    // The message must name the missing renderer exactly when the program did not start.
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
  // The same code as for a missing renderer.
  EXPECT_EQ(WEXITSTATUS(status), 125);
}

}  // namespace
}  // namespace forms_test
