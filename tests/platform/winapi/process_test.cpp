/*
 * Starts a real helper program through the process functions and checks what the process list, the
 * end requests and the waits report about it. A fixture builds a throwaway drive tree with a link
 * to the helper, so that programs are named by Windows paths and resolved through the drive map.
 * Pids from StartDetached are looked up in the list directly; RunAndWait gives only an exit code,
 * so its programs are found by name. The last part splits command lines, where the files in the
 * tree decide how an unquoted program path is cut.
 */
#include "platform/winapi/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi_test::TempRoot;

constexpr char kHelper[] = WINAPI_HELPER;  // host path of the helper program

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.MakeDir("C/VORN");
    // The helper under a Windows-style name without the extension, as the drive map holds
    // programs of this system.
    std::filesystem::create_symlink(kHelper, tmp_.dir() + "/C/VORN/Uoe");
  }
  // Gives the first list entry with this pid, or nullopt; the tests use it to show that a program
  // runs and also that it has gone from the list after Terminate.
  std::optional<winapi::ProcessInfo> Find(pid_t pid) {
    for (const auto& p : winapi::ListProcesses()) {
      if (p.pid == pid) return p;
    }
    return std::nullopt;
  }
  // Collects the entries that IsProgram accepts, for programs whose pid the test never receives.
  // Other programs on the machine are listed too, so a caller that expects one hit needs a name of
  // its own.
  std::vector<winapi::ProcessInfo> Named(std::string_view program) {
    std::vector<winapi::ProcessInfo> found;
    for (const auto& p : winapi::ListProcesses()) {
      if (winapi::IsProgram(p, program)) found.push_back(p);
    }
    return found;
  }
  TempRoot tmp_;
  // Built from tmp_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  winapi::Root root_ = tmp_.MakeRoot();
};

TEST(ProgramNameTest, ComparesWithoutCaseAndExtension) {
  EXPECT_TRUE(winapi::IsProgramName("UOE.EXE", "uoe.exe"));
  EXPECT_TRUE(winapi::IsProgramName("Uoe", "UOE.EXE"));
  EXPECT_TRUE(winapi::IsProgramName("bxmrwin.exe", "Bxmrwin"));
  EXPECT_FALSE(winapi::IsProgramName("XUOE.EXE", "UOE.EXE"));
  EXPECT_FALSE(winapi::IsProgramName("UOE.EX", "UOE.EXE"));
  EXPECT_FALSE(winapi::IsProgramName("", "UOE.EXE"));
}

TEST_F(ProcessTest, StartDetachedListAndTerminate) {
  // There is no file UOE.EXE in the tree, only the link "Uoe", so the start depends on a search
  // without case and without the extension.
  auto pid = winapi::StartDetached(root_, {"C:\\VORN\\UOE.EXE", "sleep", "30"});
  ASSERT_TRUE(pid.ok()) << pid.status().message();
  std::optional<winapi::ProcessInfo> found = Find(pid.value());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->arg0_name, "UOE.EXE");  // argv[0] as given, split on "\"
  // The link is followed here: exe_name has the helper's own file name, while arg0_name keeps the
  // name that was asked for. The matches on "uoe" below therefore come from arg0_name.
  EXPECT_EQ(found->exe_name, std::filesystem::path(kHelper).filename().string());
  EXPECT_TRUE(winapi::IsProgram(*found, "uoe"));
  EXPECT_TRUE(winapi::IsProgram(*found, "Uoe.Exe"));
  EXPECT_FALSE(winapi::IsProgram(*found, "VORNWIN.EXE"));
  ASSERT_TRUE(winapi::Terminate(pid.value()).ok());
  EXPECT_FALSE(Find(pid.value()).has_value());
  EXPECT_EQ(winapi::Terminate(pid.value()).code(), winapi::kErrNoSuchProcess);
}

TEST_F(ProcessTest, TerminateKillsAProgramThatIgnoresTheRequest) {
  // Terminate must wait for this file. Before it exists the helper may not yet ignore the request,
  // and would then end at once without the forced kill being tested.
  std::string ready = tmp_.dir() + "/ready";
  auto pid = winapi::StartDetached(root_, {kHelper, "stubborn", ready, "30"});
  ASSERT_TRUE(pid.ok());
  while (!std::filesystem::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(winapi::Terminate(pid.value(), std::chrono::milliseconds(100)).ok());
  EXPECT_FALSE(Find(pid.value()).has_value());
}

TEST_F(ProcessTest, RunAndWaitPassesArgumentsAndKeepsTheCallerAlive) {
  std::string out = tmp_.dir() + "/args.txt";
  int calls = 0;
  auto code = winapi::RunAndWait(root_, {"c:\\vorn\\uoe.exe", "args", out, "/A", "名前 with blank"},
                                 std::chrono::milliseconds(5), [&] { ++calls; });
  ASSERT_TRUE(code.ok()) << code.status().message();
  EXPECT_EQ(code.value(), 0);
  // One argument per line, starting with the program name as the caller typed it, not the host
  // path it resolved to. The last argument keeps its blanks and its Japanese text as one piece.
  EXPECT_EQ(tmp_.ReadFile("args.txt"),
            "c:\\vorn\\uoe.exe\nargs\n" + out + "\n/A\n名前 with blank\n");

  calls = 0;
  code = winapi::RunAndWait(root_, {kHelper, "sleep", "1"}, std::chrono::milliseconds(10),
                            [&] { ++calls; });
  ASSERT_TRUE(code.ok());
  // One second of sleep at a 10 ms interval gives room for about 100 calls, but the number depends
  // on the load of the machine, so only one is demanded.
  EXPECT_GT(calls, 0);

  code = winapi::RunAndWait(root_, {kHelper, "exit", "7"}, std::chrono::milliseconds(5), {});
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code.value(), 7);

  // A program that cannot be found is an error status, not an exit code, both when waiting and
  // when starting detached.
  EXPECT_EQ(winapi::RunAndWait(root_, {"C:\\VORN\\NONE.EXE"}, std::chrono::milliseconds(5), {})
                .status()
                .code(),
            winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::StartDetached(root_, {"C:\\VORN\\NONE.EXE"}).status().code(),
            winapi::kErrFileNotFound);
}

TEST_F(ProcessTest, RunAndWaitGivesUpAfterTheTimeout) {
  // A name of its own, so that no other run of this test is found.
  const std::string name = "SlowProg" + std::to_string(::getpid());
  std::filesystem::create_symlink(kHelper, tmp_.dir() + "/C/VORN/" + name);
  auto code = winapi::RunAndWait(root_, {"C:\\VORN\\" + name + ".EXE", "sleep", "30"},
                                 std::chrono::milliseconds(5), {}, std::chrono::milliseconds(50));
  EXPECT_EQ(code.status().code(), winapi::kErrTimeout);
  std::vector<winapi::ProcessInfo> found = Named(name + ".exe");
  ASSERT_EQ(found.size(), 1u);  // still running
  // The timeout ends only the wait, so the test has to end the helper itself or it would sleep on
  // for the rest of its 30 seconds.
  EXPECT_TRUE(winapi::Terminate(found[0].pid).ok());
}

// Ending the program that RunAndWait waits for: the wait still gets its end (the signal), rather
// than losing the child to Terminate's own wait.
TEST_F(ProcessTest, TerminateLeavesTheExitStatusToTheWaitingRunAndWait) {
  const std::string name = "Waited" + std::to_string(::getpid());
  std::filesystem::create_symlink(kHelper, tmp_.dir() + "/C/VORN/" + name);
  // Starts as a failure so that the callback keeps trying until one Terminate succeeds. After that
  // "!ended.ok()" is false and no second request is made that could overwrite the result.
  core::Status ended = core::Status(winapi::kErrNoSuchProcess, "not yet");
  auto code = winapi::RunAndWait(root_, {"C:\\VORN\\" + name + ".EXE", "sleep", "30"},
                                 std::chrono::milliseconds(5), [&] {
                                   std::vector<winapi::ProcessInfo> found = Named(name);
                                   if (!found.empty() && !ended.ok()) {
                                     ended = winapi::Terminate(found[0].pid);
                                   }
                                 });
  EXPECT_TRUE(ended.ok()) << ended.message();
  ASSERT_TRUE(code.ok()) << code.status().message();
  // An end by signal is reported as 128 plus the signal number: with SIGTERM as 15, that is 143.
  EXPECT_EQ(code.value(), 128 + SIGTERM);
  // The calling process itself is refused as a target.
  EXPECT_EQ(winapi::Terminate(::getpid()).code(), winapi::kErrPermissionDenied);
}

TEST_F(ProcessTest, SplitsWindowsCommandLines) {
  tmp_.WriteFile("C/Program Files/Vorn Setup/setup.exe", "");
  tmp_.WriteFile("C/VORN/UNINST.EXE", "");
  // An unquoted program path with blanks is kept whole when it names a file in the tree; "Q:\no
  // such\x.exe" names none, so it is cut at its blanks. Backslashes count only before a quote: two
  // and a quote give one backslash and open the quoted part, three and a quote give a backslash
  // and a literal quote, and the one in g\h stays.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"C:\\VORN\\UNINST.EXE /A /S C:\\VORN\\KW32INST.LOG",
       {"C:\\VORN\\UNINST.EXE", "/A", "/S", "C:\\VORN\\KW32INST.LOG"}},
      {"\"C:\\Program Files\\Vorn Setup\\setup.exe\" /Replace",
       {"C:\\Program Files\\Vorn Setup\\setup.exe", "/Replace"}},
      {"c:\\program files\\vorn setup\\SETUP.EXE /Replace",
       {"c:\\program files\\vorn setup\\SETUP.EXE", "/Replace"}},
      {"C:\\Program Files\\Vorn Setup\\setup /Replace",  // ".exe" added in the search
       {"C:\\Program Files\\Vorn Setup\\setup", "/Replace"}},
      {"C:\\VORN\\UOE.EXE", {"C:\\VORN\\UOE.EXE"}},  // the program without its extension
      {"Q:\\no such\\x.exe a", {"Q:\\no", "such\\x.exe", "a"}},
      {"prog a\\\\\"b c\" \"d\"\"e\" \\\\\\\"f \"\" g\\h",
       {"prog", "a\\b c", "d\"e", "\\\"f", "", "g\\h"}},
      {"  prog\t  x  ", {"prog", "x"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winapi::SplitCommandLine(root_, c.line), c.args) << c.line;
  }
  // The arguments alone, as a parameter text of the settings gives them.
  EXPECT_EQ(winapi::SplitArguments(" -a \"two words\"  x\\\"y "),
            (std::vector<std::string>{"-a", "two words", "x\"y"}));
  EXPECT_TRUE(winapi::SplitArguments("").empty());
}

}  // namespace
