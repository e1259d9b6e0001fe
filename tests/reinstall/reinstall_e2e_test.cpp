// ReplaceVorn end to end: the built program on a temporary installation with fake uninstaller
// and setup programs, run headless with a script; its transcript, the installation's files, the
// programs' argument vectors, the Startup entry and the recorded restart checked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/winapi/instance.h"
#include "platform/winapi/process.h"
#include "platform/winapi/profile.h"
#include "reinstall/replace_wizard.h"
#include "reinstall/wizard_strings.h"
#include "tests/reinstall/installation.h"

extern char** environ;

namespace reinstall_test {
namespace {

namespace fs = std::filesystem;
using Runs = std::vector<std::string>;

constexpr char kUninstallRun[] = "UNINST.EXE|/A|/S|C:\\VORN\\KW32INST.LOG";
constexpr char kSetupRun[] = "Setup.Exe|/Replace";

// A text as the transcript quotes it (a line break is "\n").
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

class ReplaceVornE2E : public ::testing::Test {
 protected:
  ReplaceVornE2E() {
    fs::create_directories(dir_.path() / "run");
    fs::permissions(dir_.path() / "run", fs::perms::owner_all);
    ::setenv("BXMR_ROOT", inst_.root().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    ::setenv("BXMR_RESTART_LOG", RestartLog().c_str(), 1);
  }

  std::string RestartLog() const { return dir_.File("restart.log"); }
  std::string StartupEntry() const { return dir_.File("config/autostart/ReplVorn.desktop"); }
  bool Restarted() const { return dir_.Read("restart.log") == "reboot\n"; }

  // Runs the program with the script; the exit code, the transcript in transcript_, what it
  // wrote on standard error in errors_. `cwd`: the folder the program starts in ("" for the
  // test's own).
  int Run(const std::string& script, const std::string& cwd = "") {
    const pid_t pid = Start(script, cwd);
    return pid < 0 ? -1000 : Finish(pid);
  }
  // Starts the program with the script: its process id, or -1.
  pid_t Start(const std::string& script, const std::string& cwd = "") {
    dir_.Write("script.bxs", script);
    std::vector<std::string> argv_s = {BXMR_E2E_PROGRAM, "--script", dir_.File("script.bxs"),
                                       "--transcript", dir_.File("transcript.txt")};
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const std::string errors = dir_.File("stderr.txt");
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const int spawned =
        posix_spawn(&pid, BXMR_E2E_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }
  // Waits for the program started by Start: as Run.
  int Finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    transcript_ = dir_.Read("transcript.txt");
    errors_ = dir_.Read("stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Ini(const std::string& section, const std::string& key) {
    winapi::Root root(inst_.root());
    std::string value;
    winapi::GetPrivateProfileString(root, section, key, "(none)", &value, 260,
                                    "C:\\VORN\\Qrvornky.ini");
    return value;
  }

  bool Contains(const std::string& what) const {
    return transcript_.find(what) != std::string::npos;
  }
  // A dump of the dialog showed the label with this text.
  bool Shown(const std::string& label, int string_id) const {
    return Contains("Label " + label + " caption=" + Quoted(reinstall::LoadWizardString(string_id)));
  }

  testsupport::ScratchDir dir_;
  Installation inst_{dir_};
  std::string transcript_;
  std::string errors_;
};

TEST_F(ReplaceVornE2E, ASecondCopySaysSoAndEnds) {
  winapi::Root root(inst_.root());
  root.set_runtime_dir(dir_.File("run"));
  core::Result<winapi::NamedLock> first = winapi::CreateNamedMutex(root, reinstall::kMutexName);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(Run("note second\n"), 255) << transcript_;
  EXPECT_TRUE(Contains("msgbox title=\"Quorin Vorn ReplaceWizard\" style=64 text=\"Error: Already "
                       "Exists MutexObject\\n       /複数起動はできません\""))
      << transcript_;
  EXPECT_FALSE(Contains("load WizardDlg"));
  EXPECT_FALSE(fs::exists(StartupEntry()));
}

TEST_F(ReplaceVornE2E, TheFirstPageInJapaneseAndInEnglish) {
  struct Case {
    const char* language;
    int page_text;
    int second_text;
    const char* next;
    const char* cancel;
  };
  const Case cases[] = {{"JPN", 9, 11, "はい", "いいえ"}, {"ENG", 10, 32, "Next >", "Cancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    inst_.Write("C/VORN/qrvornky.ini", SettingsText(c.language));
    EXPECT_EQ(Run("dump WizardDlg\nexpect WizardDlg.cmdNext Caption " + Quoted(c.next) +
                  "\nexpect WizardDlg.cmdCancel Caption " + Quoted(c.cancel) +
                  "\nexpect WizardDlg Caption \"Quorin Vorn for Windows\"\n"
                  "click WizardDlg.cmdCancel\n"),
              0)
        << transcript_;
    EXPECT_TRUE(Shown("lblPage", c.page_text)) << transcript_;
    EXPECT_TRUE(Shown("lblWarning", c.second_text)) << transcript_;
    EXPECT_FALSE(Contains("error")) << transcript_;
    EXPECT_TRUE(Contains("unload WizardDlg"));
    EXPECT_FALSE(fs::exists(StartupEntry()));
  }
  EXPECT_TRUE(inst_.ProgramRuns().empty());
}

TEST_F(ReplaceVornE2E, WithoutTheDiscADriveError) {
  inst_.Remove("Q/Destcnt.DAT");
  dir_.Write("config/autostart/ReplVorn.desktop", "[Desktop Entry]\n");
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\n"), 0) << transcript_;
  EXPECT_TRUE(Contains("msgbox title=\"Quorin Vorn ReplaceWizard\" style=64 text=\"ドライブエラーで"
                       "す。.\\n\\nVORNのCD/DVDが正しくセットされているか確認してください。\""))
      << transcript_;
  EXPECT_TRUE(Contains("unload WizardDlg"));
  EXPECT_FALSE(fs::exists(StartupEntry()));
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "old program");
}

TEST_F(ReplaceVornE2E, AnInstallFolderThatHoldsMoreThanTheCatalogueIsRefused) {
  struct Case {
    const char* install;
    const char* settings;  // where the settings file is put, under the root
  };
  const Case cases[] = {{"C:\\QV\\..\\..\\", "C/qrvornky.ini"},
                        {"C:\\WINDOWS\\", "C/WINDOWS/qrvornky.ini"},
                        {"C:\\WINDOWS\\SYSTEM\\", "C/WINDOWS/SYSTEM/qrvornky.ini"},
                        {"C:\\SYS\\", "C/SYS/qrvornky.ini"}};
  // A system folder of its own, outside the Windows folder.
  inst_.Write("bexmora.ini", "[Windows]\r\nSystemDir=C:\\SYS\r\n");
  inst_.Write("C/KEEP.TXT", "a file of the drive");
  inst_.Write("C/WINDOWS/SYSTEM/KEEP.DLL", "a file of the system");
  inst_.Write("C/SYS/KEEP.DLL", "a file of the system");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.install);
    inst_.Write("C/WINDOWS/QVINST.INI", std::string("[InstInfo]\r\nInstall=") + c.install + "\r\n");
    inst_.Write(c.settings, SettingsText("JPN"));
    EXPECT_EQ(Run("note refused\n"), 1) << transcript_;
    EXPECT_TRUE(Contains("msgbox title=\"Quorin Vorn ReplaceWizard\" style=64 text=" +
                         Quoted(std::string(reinstall::kSystemFolderRefusedText) + c.install)))
        << transcript_;
    EXPECT_TRUE(inst_.Exists("C/KEEP.TXT"));
    EXPECT_TRUE(inst_.Exists("C/WINDOWS/SYSTEM/KEEP.DLL"));
    EXPECT_TRUE(inst_.Exists("C/SYS/KEEP.DLL"));
    EXPECT_TRUE(inst_.Exists("C/WINDOWS/QVINST.INI"));
    EXPECT_TRUE(inst_.Exists(c.settings));
    inst_.Remove(c.settings);
  }
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_FALSE(fs::exists(StartupEntry()));
}

// A drive map's settings file that cannot be read is told on standard error, as the other
// programs tell it, and the wizard goes on with the default folders.
TEST_F(ReplaceVornE2E, ABexmoraIniThatIsNoSettingsFileIsTold) {
  const fs::path settings = fs::path(inst_.root()) / "bexmora.ini";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(settings); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(settings);
    c.make();
    EXPECT_EQ(Run("click WizardDlg.cmdCancel\n"), 0) << transcript_;
    EXPECT_NE(errors_.find("bexmora.ini: not a plain file\n"), std::string::npos) << errors_;
    EXPECT_TRUE(Contains("unload WizardDlg")) << transcript_;
  }
  fs::remove_all(settings);
  EXPECT_EQ(Run("click WizardDlg.cmdCancel\n"), 0) << transcript_;
  EXPECT_EQ(errors_.find("bexmora.ini"), std::string::npos) << errors_;
}

TEST_F(ReplaceVornE2E, ASettingsFolderOffTheDriveMapEndsOnTheFailurePage) {
  dir_.Write("outside/estimate.wft", "not the catalogue's");
  winapi::Root root(inst_.root());
  ASSERT_TRUE(winapi::WritePrivateProfileString(root, "Directory", "SaveDir",
                                                dir_.File("outside"), "C:\\VORN\\qrvornky.ini"));
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\ndump WizardDlg\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_TRUE(Shown("lblPage", 26)) << transcript_;
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "old program");
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_EQ(dir_.Read("outside/estimate.wft"), "not the catalogue's");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "outside"), {}), 1);
  EXPECT_FALSE(Restarted());
}

TEST_F(ReplaceVornE2E, AFullRunReplacesTheCatalogueAndRestarts) {
  EXPECT_EQ(Run("click WizardDlg.cmdNext\n"
                "expect WizardDlg.cmdNext Caption \"スタート >\"\n"
                "click WizardDlg.cmdNext\n"
                "dump WizardDlg\n"
                "expect WizardDlg.cmdCancel Caption \"終了\"\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_FALSE(Contains("error")) << transcript_;
  EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
  // The uninstaller and the setup program, each with its argument vector.
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "new program\n");
  for (const auto& [section, key] : MigratedKeys()) {
    EXPECT_EQ(Ini(section, key), OldValue(section, key, "JPN")) << section << "." << key;
  }
  EXPECT_EQ(inst_.Read("C/VORN/user.prm"), "user parameters");
  EXPECT_EQ(inst_.Read("C/VORN/pending.vrn"), "pending order");
  EXPECT_EQ(inst_.Read("C/VORN/HdCopy.ini"), "[HdCopy]\r\n");
  EXPECT_EQ(inst_.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\n");
  EXPECT_EQ(inst_.Read("C/VORN/UOE/orders.dat"), "order lines");
  EXPECT_EQ(inst_.Read("C/VORN/SAVE/estimate.wft"), "saved estimate");
  EXPECT_EQ(inst_.Read("C/VORN/MEMO/Memo32.mdb"), "memo database");
  EXPECT_EQ(inst_.Read("C/VORN/DATA/keep.dat"), "a folder of its own");
  EXPECT_FALSE(inst_.Exists("C/VORN/KW32INST.LOG"));
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_TRUE(Restarted());
  EXPECT_FALSE(fs::exists(StartupEntry()));
}

TEST_F(ReplaceVornE2E, TheResumeThroughTheStartupEntry) {
  // A first start made the back-up (marked as its run's), uninstalled and deleted; then Windows
  // restarted.
  inst_.Write("C/VORN/Replace/qrvornky.ini", SettingsText("ENG"));
  inst_.Write("C/VORN/Replace/ReplVorn.run", std::string(reinstall::kUninstallDone) + "\r\n");
  inst_.Write("C/VORN/Replace/user.prm", "user parameters");
  inst_.Remove("C/VORN/qrvornky.ini");
  inst_.Remove("C/VORN/user.prm");
  dir_.Write("config/autostart/ReplVorn.desktop", "[Desktop Entry]\n");
  EXPECT_EQ(Run("dump WizardDlg\nexpect WizardDlg.cmdNext Visible False\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_FALSE(Contains("error")) << transcript_;
  EXPECT_TRUE(Shown("lblPage", 29)) << transcript_;
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kSetupRun}));
  EXPECT_EQ(Ini("Condition", "Language"), "ENG");
  EXPECT_EQ(inst_.Read("C/VORN/user.prm"), "user parameters");
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_TRUE(Restarted());
  EXPECT_FALSE(fs::exists(StartupEntry()));
}

// The back-up folder an earlier run left beside the installation in use is not restored over
// it: the run makes its own, keeps the earlier one under another name and says where.
TEST_F(ReplaceVornE2E, AnEarlierRunsBackupIsKeptAsideAndTold) {
  winapi::Root root(inst_.root());
  ASSERT_TRUE(winapi::WritePrivateProfileString(root, "ExtApp", "Send_Class", "4",
                                                "C:\\VORN\\qrvornky.ini"));
  inst_.Write("C/VORN/Replace/qrvornky.ini", SettingsText("JPN"));
  ASSERT_TRUE(winapi::WritePrivateProfileString(root, "ExtApp", "Send_Class", "1",
                                                "C:\\VORN\\Replace\\qrvornky.ini"));
  inst_.Write("C/VORN/Replace/user.prm", "old parameters");
  inst_.Write("C/VORN/Replace/Memo32.mdb", "old memo");
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\ndump WizardDlg\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_TRUE(Contains("msgbox title=\"Quorin Vorn ReplaceWizard\" style=64 text=" +
                       Quoted(std::string(reinstall::kEarlierBackupKeptJpn) +
                              "C:\\VORN\\Replace.1")))
      << transcript_;
  EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
  EXPECT_EQ(Ini("ExtApp", "Send_Class"), "4");
  EXPECT_EQ(inst_.Read("C/VORN/user.prm"), "user parameters");
  EXPECT_EQ(inst_.Read("C/VORN/MEMO/Memo32.mdb"), "memo database");
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_EQ(inst_.Read("C/VORN/Replace.1/user.prm"), "old parameters");
  EXPECT_EQ(inst_.Read("C/VORN/Replace.1/Memo32.mdb"), "old memo");
  EXPECT_TRUE(Restarted());
}

TEST_F(ReplaceVornE2E, ASetupWithoutSettingsEndsOnTheFailurePage) {
  inst_.Mode("setup-writes-no-settings");
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\ndump WizardDlg\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_FALSE(Contains("error")) << transcript_;
  EXPECT_TRUE(Shown("lblPage", 26)) << transcript_;
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
  EXPECT_TRUE(inst_.Read("C/VORN/Replace/qrvornky.ini").starts_with(SettingsText("JPN")));
  EXPECT_EQ(inst_.Read("C/VORN/Replace/orders.dat"), "order lines");
  EXPECT_FALSE(Restarted());
}

TEST_F(ReplaceVornE2E, AShutdownDuringTheRunEndsTheWizardAndKeepsTheEntry) {
  inst_.Mode("uninstall-shuts-down");
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\n"), 0) << transcript_;
  EXPECT_TRUE(Contains("unload WizardDlg")) << transcript_;
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun}));
  EXPECT_TRUE(inst_.Exists("C/VORN/KW32INST.LOG"));  // no further step
  EXPECT_TRUE(inst_.Exists("C/VORN/Replace/qrvornky.ini"));
  EXPECT_TRUE(fs::exists(StartupEntry()));
  EXPECT_FALSE(Restarted());

  // The uninstaller had begun: the installation is half gone (its program and UOE folder), its
  // settings file still there. The next logon carries the run on from the back-up.
  inst_.Remove("uninstall-shuts-down");
  EXPECT_EQ(Run("dump WizardDlg\nclick WizardDlg.cmdCancel\n"), 0) << transcript_;
  EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
  EXPECT_EQ(inst_.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\n");
  EXPECT_EQ(inst_.Read("C/VORN/UOE/orders.dat"), "order lines");
  EXPECT_EQ(Ini("Condition", "MultiScreen"), OldValue("Condition", "MultiScreen", "JPN"));
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_TRUE(Restarted());
}

// A logout (SIGTERM) or a kill once the back-up is made but before the uninstaller has started
// leaves the installation whole, and the clerk goes on working in it. The next start is a first
// start: it keeps what the clerk changed since.
TEST_F(ReplaceVornE2E, ARunEndedBeforeItsUninstallIsNotCarriedOn) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "a logout" : "a kill");
    // The back-up is made once its settings file is whole (it is copied last); the wizard then
    // waits a moment before the uninstaller. A machine too busy to end it in that moment gives
    // another round.
    for (int round = 1;; ++round) {
      // Afresh: the installation as the clerk has it, no entry, no restart.
      fs::remove_all(inst_.root());
      fs::remove(StartupEntry());
      fs::remove(RestartLog());
      Installation fresh(dir_);
      const pid_t pid = Start("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\n");
      ASSERT_GT(pid, 0);
      const std::string settings = inst_.Read("C/VORN/qrvornky.ini");
      while (inst_.Read("C/VORN/Replace/qrvornky.ini") != settings) {
        ASSERT_NE(::waitpid(pid, nullptr, WNOHANG), pid) << "the wizard ended first";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::kill(pid, signal);
      Finish(pid);
      if (inst_.ProgramRuns().empty()) break;
      ASSERT_LT(round, 5) << "every round ended after the uninstaller had started";
    }
    ASSERT_TRUE(fs::exists(StartupEntry()));

    winapi::Root root(inst_.root());
    ASSERT_TRUE(winapi::WritePrivateProfileString(root, "Condition", "MultiScreen", "9",
                                                  "C:\\VORN\\qrvornky.ini"));
    inst_.Write("C/VORN/UOE/Uoe.ini", "[Uoe]\r\nAdded=1\r\n");
    EXPECT_EQ(Run("expect WizardDlg.cmdNext Caption \"はい\"\nclick WizardDlg.cmdNext\n"
                  "click WizardDlg.cmdNext\ndump WizardDlg\nclick WizardDlg.cmdCancel\n"),
              0)
        << transcript_;
    EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
    EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
    EXPECT_EQ(Ini("Condition", "MultiScreen"), "9");
    EXPECT_EQ(inst_.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\nAdded=1\r\n");
    EXPECT_EQ(inst_.Read("C/VORN/user.prm"), "user parameters");
    EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
    EXPECT_TRUE(Restarted());
  }
}

// A kill that also ends the uninstaller the wizard has just started: before the uninstaller
// removed anything the installation is whole and the clerk goes on working in it, and the next
// start is a first start that keeps the clerk's changes (the earlier back-up, with the settings
// as they were, kept aside and told). Once the uninstaller has removed a file, the next logon
// carries the run on from the back-up.
TEST_F(ReplaceVornE2E, ARunKilledWithItsUninstallerIsCarriedOnOnlyOnceItRemovedSomething) {
  struct Case {
    const char* what;
    const char* mode;
    bool carried_on;
  };
  const Case cases[] = {
      {"killed before the uninstaller removed anything", "uninstall-hangs", false},
      {"killed once the uninstaller removed the program", "uninstall-hangs-after-removing", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(inst_.root());
    fs::remove(StartupEntry());
    fs::remove(RestartLog());
    Installation fresh(dir_);
    inst_.Mode(c.mode);
    const pid_t pid = Start("click WizardDlg.cmdNext\nclick WizardDlg.cmdNext\n");
    ASSERT_GT(pid, 0);
    while (inst_.Read("uninstall.pid").empty()) {
      ASSERT_NE(::waitpid(pid, nullptr, WNOHANG), pid) << "the wizard ended first";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::kill(std::stoi(inst_.Read("uninstall.pid")), SIGKILL);
    Finish(pid);
    inst_.Remove(c.mode);
    ASSERT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun}));
    ASSERT_EQ(inst_.Exists("C/VORN/VORNWIN.EXE"), !c.carried_on);
    ASSERT_TRUE(fs::exists(StartupEntry()));

    if (c.carried_on) {
      EXPECT_EQ(Run("dump WizardDlg\nclick WizardDlg.cmdCancel\n"), 0) << transcript_;
      EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
      EXPECT_EQ(inst_.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\n");
      EXPECT_EQ(Ini("Condition", "MultiScreen"), OldValue("Condition", "MultiScreen", "JPN"));
    } else {
      winapi::Root root(inst_.root());
      ASSERT_TRUE(winapi::WritePrivateProfileString(root, "Condition", "MultiScreen", "9",
                                                    "C:\\VORN\\qrvornky.ini"));
      EXPECT_EQ(Run("expect WizardDlg.cmdNext Caption \"はい\"\nclick WizardDlg.cmdNext\n"
                    "click WizardDlg.cmdNext\ndump WizardDlg\nclick WizardDlg.cmdCancel\n"),
                0)
          << transcript_;
      EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kUninstallRun, kSetupRun}));
      EXPECT_EQ(Ini("Condition", "MultiScreen"), "9");
      EXPECT_TRUE(Contains(
          "text=" + Quoted(std::string(reinstall::kEarlierBackupKeptJpn) + "C:\\VORN\\Replace.1")))
          << transcript_;
      EXPECT_TRUE(inst_.Read("C/VORN/Replace.1/qrvornky.ini").starts_with(SettingsText("JPN")));
    }
    EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
    EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "new program\n");
    EXPECT_EQ(inst_.Read("C/VORN/user.prm"), "user parameters");
    EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
    EXPECT_TRUE(Restarted());
  }
}

TEST_F(ReplaceVornE2E, TheDemoRunReplacesTheDemoInstallation) {
  fs::remove_all(inst_.root());
  fs::copy(BXMR_E2E_DEMO_ROOT, inst_.root(), fs::copy_options::recursive);
  // What the user changed since the installation: a carried-over setting, a window's place
  // (not carried over), a pending order.
  winapi::Root root(inst_.root());
  ASSERT_TRUE(winapi::WritePrivateProfileString(root, "ExtApp", "Send_Class", "2",
                                                "C:\\VORN\\qrvornky.ini"));
  ASSERT_TRUE(winapi::WritePrivateProfileString(root, "fWBxmr01", "top", "100",
                                                "C:\\VORN\\qrvornky.ini"));
  inst_.Write("C/VORN/pending.vrn", "pending order");
  std::ifstream in(BXMR_E2E_DEMO_SCRIPT);
  const std::string script((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(script.empty());

  EXPECT_EQ(Run(script), 0) << transcript_;
  EXPECT_TRUE(Shown("lblPage", 28)) << transcript_;
  EXPECT_FALSE(Contains("error")) << transcript_;
  EXPECT_EQ(Ini("ExtApp", "Send_Class"), "2");
  EXPECT_EQ(Ini("fWBxmr01", "top"), "(none)");  // the new installation's own settings file
  EXPECT_EQ(Ini("Directory", "VORNDir"), "C:\\VORN");
  EXPECT_EQ(inst_.Read("C/VORN/pending.vrn"), "pending order");
  EXPECT_TRUE(inst_.Exists("C/VORN/BEX1.MDB"));  // the catalogue program is back
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_TRUE(Restarted());
  EXPECT_FALSE(fs::exists(StartupEntry()));
}

// A program that sleeps under a name of the list, started by the test on a root of its choice.
class Sleeper {
 public:
  // `cwd`: the folder it starts in ("" for the test's own).
  Sleeper(const std::string& program, const std::string& arg0, const std::string& root,
          const std::string& cwd = "") {
    std::vector<std::string> argv_s = {arg0, "60"};
    std::vector<std::string> env_s = {"BXMR_ROOT=" + root, "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    // Until it runs its program.
    for (int i = 0; i < 400 && !Runs(arg0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~Sleeper() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool Ended() { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }

 private:
  bool Runs(const std::string& arg0) const {
    const std::string base = arg0.substr(arg0.find_last_of("/\\") + 1);
    for (const winapi::ProcessInfo& p : winapi::ListProcesses()) {
      if (p.pid == pid_) return p.arg0_name == base;
    }
    return false;
  }
  pid_t pid_ = 0;
};

TEST_F(ReplaceVornE2E, TheWarningPageEndsTheCataloguesProgramsByName) {
  // Copies of a sleeping program under the names of the catalogue's programs.
  const std::string bxmrwin = dir_.File("bin/Bxmrwin.exe");
  const std::string other = dir_.File("bin/Notepad.exe");
  fs::create_directories(dir_.path() / "bin");
  fs::copy_file("/bin/sleep", bxmrwin);
  fs::copy_file("/bin/sleep", other);
  Sleeper estimate(bxmrwin, bxmrwin, inst_.root());
  Sleeper order_entry("/bin/sleep", "C:\\VORN\\UOE\\UOE.EXE", inst_.root());  // by its argv[0]
  Sleeper unlisted(other, other, inst_.root());
  Sleeper elsewhere(bxmrwin, bxmrwin, dir_.File("another-root"));  // another installation's
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nexpect WizardDlg.cmdNext Caption \"スタート >\"\n"
                "click WizardDlg.cmdCancel\n"),
            0)
      << transcript_;
  EXPECT_TRUE(estimate.Ended());
  EXPECT_TRUE(order_entry.Ended());
  EXPECT_FALSE(unlisted.Ended());
  EXPECT_FALSE(elsewhere.Ended());
}

TEST_F(ReplaceVornE2E, ARelativeRootEndsTheProgramsOfThisInstallationOnly) {
  // The wizard, started in the installation's parent folder with BXMR_ROOT=root; another
  // installation's "root" beside a folder of its own.
  const std::string bxmrwin = dir_.File("bin/Bxmrwin.exe");
  fs::create_directories(dir_.path() / "bin");
  fs::copy_file("/bin/sleep", bxmrwin);
  fs::create_directories(dir_.path() / "other/root/C");
  fs::create_directories(dir_.path() / "sub");
  const std::string parent = fs::path(inst_.root()).parent_path().string();
  // The installation's own program, started from another folder with a root relative to it.
  Sleeper own(bxmrwin, bxmrwin, "../root", dir_.File("sub"));
  // The other installation's, whose relative root reads the same as the wizard's.
  Sleeper other(bxmrwin, bxmrwin, "root", dir_.File("other"));
  ::setenv("BXMR_ROOT", "root", 1);
  EXPECT_EQ(Run("click WizardDlg.cmdNext\nexpect WizardDlg.cmdNext Caption \"スタート >\"\n"
                "click WizardDlg.cmdCancel\n",
                parent),
            0)
      << transcript_;
  ::setenv("BXMR_ROOT", inst_.root().c_str(), 1);
  EXPECT_TRUE(own.Ended());
  EXPECT_FALSE(other.Ended());
}

}  // namespace
}  // namespace reinstall_test
