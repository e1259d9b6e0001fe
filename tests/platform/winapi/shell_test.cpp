/*
 * Checks the shell functions on host files: the startup folder, links written as desktop entries,
 * copying and deleting by lists of Windows paths, and the recorded restart. Most tests make a
 * throwaway tree, call the function with drive paths and then look at the host files directly.
 * Environment variables, the file-size limit and a signal handler belong to the whole process, so
 * tests that change them put them back for those that follow.
 */
#include "platform/winapi/shell.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi_test::TempRoot;

TEST(ShellTest, StartupFolderFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because the text getenv points to may be overwritten by setenv; afterwards `old` is
  // only compared with null. HOME must be set for the second half.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  auto folder = winapi::GetSpecialFolder(winapi::SpecialFolder::kStartup);
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), "/tmp/cfg/autostart");
  ::unsetenv("XDG_CONFIG_HOME");
  folder = winapi::GetSpecialFolder(winapi::SpecialFolder::kStartup);
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), std::string(std::getenv("HOME")) + "/.config/autostart");
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(ShellTest, LinkIsADesktopEntry) {
  TempRoot tmp;
  tmp.WriteFile("Q/VornPrg/Win2000/Tool/ReplVorn", "");
  tmp.MakeDir("C/VORN");
  winapi::Root root = tmp.MakeRoot();
  std::string link = tmp.dir() + "/autostart\\ReplVorn.lnk";  // a host folder, Windows-style name
  // The extension is matched without case, and a name with another extension comes back unchanged.
  EXPECT_EQ(winapi::LinkFilePath(link), tmp.dir() + "/autostart\\ReplVorn.desktop");
  EXPECT_EQ(winapi::LinkFilePath("C:\\X.LNK"), "C:\\X.desktop");
  EXPECT_EQ(winapi::LinkFilePath("C:\\X.txt"), "C:\\X.txt");
  ASSERT_TRUE(winapi::CreateShellLink(root, link,
                                      {.target = "Q:\\VornPrg\\Win2000\\Tool\\ReplVorn.Exe",
                                       .description = "Quorin Vorn for Windows Replace Wizard",
                                       .working_dir = "C:\\VORN\\Replace"})
                  .ok());
  // The target was given as ReplVorn.Exe but the entry names the file found, ReplVorn. Exec passes
  // BXMR_ROOT along, so a program started from the desktop gets the same root. The working folder
  // C:\VORN\Replace does not exist and is still translated.
  EXPECT_EQ(tmp.ReadFile("autostart/ReplVorn.desktop"),
            "[Desktop Entry]\nType=Application\nName=Quorin Vorn for Windows Replace Wizard\n"
            "Exec=env \"BXMR_ROOT=" +
                tmp.dir() + "\" \"" + tmp.dir() + "/Q/VornPrg/Win2000/Tool/ReplVorn\"\nPath=" +
                tmp.dir() +
                "/C/VORN/Replace\n");
  EXPECT_TRUE(winapi::ShellDelete(root, {winapi::LinkFilePath(link)}).ok());
  EXPECT_FALSE(tmp.HostExists("autostart/ReplVorn.desktop"));
}

// A write that fails half way (here: a file-size limit, as a full disc would) leaves neither the
// link nor its temporary file behind.
TEST(ShellTest, AFailedLinkWriteLeavesNoFileBehind) {
  TempRoot tmp;
  tmp.WriteFile("C/VORN/Replace/ReplVorn", "");
  winapi::Root root = tmp.MakeRoot();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ would end the test program; when it is ignored, the write that
  // passes the limit fails with an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The first line, "[Desktop Entry]", already has 15 characters, so 8 bytes cannot hold the
  // entry. Only the soft limit is lowered, which lets the process raise it again afterwards.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  core::Status s = winapi::CreateShellLink(
      root, tmp.dir() + "/autostart\\ReplVorn.lnk",
      {.target = "C:\\VORN\\Replace\\ReplVorn", .description = "", .working_dir = ""});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(s.code(), winapi::kErrPathFileAccess);
  std::vector<std::string> left;
  // The folder itself stays after the failed write; iterating over a missing one would throw.
  for (const auto& e : std::filesystem::directory_iterator(tmp.dir() + "/autostart")) {
    left.push_back(e.path().filename().string());
  }
  // The message is built only when the check fails, so front() is not reached with an empty list.
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST(ShellTest, CopyAndDeleteLists) {
  TempRoot tmp;
  tmp.WriteFile("C/VORN/a.prm", "a");
  tmp.WriteFile("C/VORN/B.PRM", "b");
  tmp.WriteFile("C/VORN/x.vrn", "x");
  tmp.WriteFile("C/VORN/Uoe/Uoe.ini", "u");
  tmp.WriteFile("C/VORN/Uoe/sub/deep.txt", "d");
  tmp.WriteFile("C/MEMO/keep.txt", "k");
  winapi::Root root = tmp.MakeRoot();

  // Patterns stand for files only; a missing file is reported, the rest is still copied.
  core::Status s = winapi::ShellCopy(
      root, {"C:\\MEMO\\Memo32.mdb", "C:\\VORN\\*.prm", "C:\\VORN\\Uoe\\*.ini", "C:\\VORN\\*.*"},
      "C:\\VORN\\Replace");
  // The missing Memo32.mdb comes first in the list, so the files checked below show that the copy
  // went on after it. B.PRM is matched by "*.prm" without case, and x.vrn only by "*.*".
  EXPECT_EQ(s.code(), winapi::kErrFileNotFound);
  for (const char* f : {"a.prm", "B.PRM", "Uoe.ini", "x.vrn"}) {
    EXPECT_TRUE(tmp.HostExists(std::string("C/VORN/Replace/") + f)) << f;
  }
  EXPECT_FALSE(tmp.HostExists("C/VORN/Replace/Uoe"));

  // A named folder is copied whole.
  ASSERT_TRUE(winapi::ShellCopy(root, {"C:\\vorn\\uoe"}, "C:\\BACK").ok());
  // The copy has the folder's spelling on disc, "Uoe", not the "uoe" of the request.
  EXPECT_EQ(tmp.ReadFile("C/BACK/Uoe/sub/deep.txt"), "d");

  // "*.*" deletes the files and leaves the folders; a named folder goes whole.
  ASSERT_TRUE(winapi::ShellDelete(root, {"C:\\VORN\\*.*"}).ok());
  EXPECT_FALSE(tmp.HostExists("C/VORN/a.prm"));
  EXPECT_TRUE(tmp.HostExists("C/VORN/Uoe/Uoe.ini"));
  ASSERT_TRUE(winapi::ShellDelete(root, {"C:\\VORN\\Replace"}).ok());
  EXPECT_FALSE(tmp.HostExists("C/VORN/Replace"));
  EXPECT_EQ(winapi::ShellDelete(root, {"C:\\VORN\\none.*"}).code(), winapi::kErrFileNotFound);

  // A source without a name (an empty text, a drive, a folder with its trailing "\") names
  // nothing: it is reported and neither the drive nor the folder is touched.
  for (const char* source : {"", "C:", "C:\\", "\\", "C:\\MEMO\\"}) {
    EXPECT_EQ(winapi::ShellDelete(root, {source}).code(), winapi::kErrFileNotFound) << source;
    EXPECT_EQ(winapi::ShellCopy(root, {source}, "C:\\BACK2").code(), winapi::kErrFileNotFound)
        << source;
  }
  EXPECT_EQ(tmp.ReadFile("C/MEMO/keep.txt"), "k");
  EXPECT_TRUE(tmp.HostExists("C/VORN/Uoe/Uoe.ini"));
  EXPECT_FALSE(tmp.HostExists("C/BACK2/MEMO"));
}

TEST(ShellTest, RestartIsRecordedWhenAskedTo) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  // The variable is set before the restarter is made and cleared after the last request, so it
  // holds over both. Two requests must leave two lines: the second adds to the log and does not
  // replace it.
  std::string log = tmp.dir() + "/restart.log";
  ::setenv("BXMR_RESTART_LOG", log.c_str(), 1);
  auto restarter = winapi::SystemRestarter(root);
  ASSERT_TRUE(restarter->RequestRestart().ok());
  ASSERT_TRUE(restarter->RequestRestart().ok());
  ::unsetenv("BXMR_RESTART_LOG");
  EXPECT_EQ(tmp.ReadFile("restart.log"), "reboot\nreboot\n");
}

}  // namespace
