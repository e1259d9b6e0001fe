#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/winapi/profile.h"
#include "reinstall/wizard_strings.h"
#include "tests/reinstall/wizard_fixture.h"

namespace reinstall_test {
namespace {

using Runs = std::vector<std::string>;

constexpr char kUninstallRun[] = "UNINST.EXE|/A|/S|C:\\VORN\\KW32INST.LOG";
constexpr char kSetupRun[] = "Setup.Exe|/Replace";

class RunTest : public WizardTest {
 protected:
  void Open() {
    InitWizard();
    wizard_.CheckStartupShortcut();
  }
  void ExpectUserDataInPlace(const Site& site) {
    const Installation& inst = site.inst;
    EXPECT_EQ(inst.Read("C/VORN/user.prm"), "user parameters");
    EXPECT_EQ(inst.Read("C/VORN/pending.vrn"), "pending order");
    EXPECT_EQ(inst.Read("C/VORN/HdCopy.ini"), "[HdCopy]\r\n");
    EXPECT_EQ(inst.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\n");
    EXPECT_EQ(inst.Read("C/VORN/UOE/orders.dat"), "order lines");
    EXPECT_FALSE(inst.Exists("C/VORN/UOE/spare.ini"));  // only Uoe.ini goes back
    EXPECT_EQ(inst.Read("C/VORN/SAVE/estimate.wft"), "saved estimate");
    EXPECT_EQ(inst.Read("C/VORN/MEMO/Memo32.mdb"), "memo database");
    EXPECT_EQ(inst.Read("C/VORN/DATA/keep.dat"), "a folder of its own");
    for (const auto& [section, key] : MigratedKeys()) {
      std::string value;
      winapi::GetPrivateProfileString(site.root, section, key, "(none)", &value, 260,
                                      "C:\\VORN\\Qrvornky.ini");
      ASSERT_EQ(value, OldValue(section, key, "JPN")) << section << "." << key;
    }
  }
  bool BackupHoldsTheUsersSettings() {
    return inst_.Read("C/VORN/Replace/qrvornky.ini").starts_with(SettingsText("JPN"));
  }
  // Runs `wizard` on `site` from its start and checks that the run failed before it started a
  // program: the old program is still there.
  void ExpectARunThatFailsBeforeTheUninstall(const Site& site, reinstall::ReplaceWizard& wizard) {
    ASSERT_TRUE(wizard.Init(&window_));
    wizard.CheckStartupShortcut();
    EXPECT_EQ(wizard.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
    EXPECT_TRUE(site.inst.ProgramRuns().empty());
    EXPECT_EQ(site.inst.Read("C/VORN/VORNWIN.EXE"), "old program");
  }
};

TEST_F(RunTest, AFirstStartReplacesTheInstallationAndKeepsTheUsersData) {
  Open();
  ASSERT_EQ(Run(), reinstall::kRunDone);
  EXPECT_EQ(steps_, (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "new program\n");
  // The rest of the old installation went: files only, the folders stayed.
  EXPECT_FALSE(inst_.Exists("C/VORN/KW32INST.LOG"));
  EXPECT_FALSE(inst_.Exists("C/VORN/qrvornky.ini"));
  ExpectUserDataInPlace(site_);
  EXPECT_TRUE(inst_.Read("C/WINDOWS/Qrvornky.ini").starts_with(SettingsText("JPN")));
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  // The Startup entry stays until the wizard is left.
  EXPECT_TRUE(std::filesystem::exists(StartupEntry()));
  EXPECT_GT(window_.pumped, 0);
}

TEST_F(RunTest, ALaterStartCarriesOnFromTheBackup) {
  for (bool through_the_entry : {true, false}) {
    SCOPED_TRACE(through_the_entry ? "through the Startup entry" : "from the disc again");
    Site site;
    // The first start: the setup program is cancelled.
    site.inst.Mode("setup-writes-no-settings");
    reinstall::ReplaceWizard first(site.host);
    ASSERT_TRUE(first.Init(&window_));
    EXPECT_EQ(first.CheckStartupShortcut(), 0);
    ASSERT_EQ(first.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
    ASSERT_FALSE(site.inst.Exists("C/VORN/qrvornky.ini"));
    // Leaving the failure page with Finish takes the entry away.
    if (!through_the_entry) first.DeleteStartupShortcut();

    site.inst.Remove("setup-writes-no-settings");
    reinstall::ReplaceWizard second(site.host);
    ASSERT_TRUE(second.Init(&window_));
    EXPECT_EQ(second.KeyIniPath, "C:\\VORN\\Replace\\Qrvornky.ini");
    EXPECT_EQ(second.CheckStartupShortcut(), through_the_entry ? 1 : 0);
    EXPECT_EQ(second.SecondRun, through_the_entry);
    std::vector<int> steps;
    ASSERT_EQ(second.Run([&](reinstall::WizardWindow*, int step) { steps.push_back(step); }),
              reinstall::kRunDone);
    EXPECT_EQ(steps, (std::vector<int>{0, 4, 5}));  // no back-up, no uninstall
    EXPECT_EQ(site.inst.ProgramRuns(), (Runs{kUninstallRun, kSetupRun, kSetupRun}));
    ExpectUserDataInPlace(site);
    EXPECT_FALSE(site.inst.Exists("C/VORN/Replace"));
  }
}

TEST_F(RunTest, AFailedRunKeepsTheBackup) {
  struct Case {
    const char* name;
    const char* mode;
    Runs runs;
  };
  const Case cases[] = {
      {"the setup program writes no settings", "setup-writes-no-settings",
       {kUninstallRun, kSetupRun}},
      {"the setup program does not end", "setup-hangs", {kUninstallRun, kSetupRun}},
      {"a restore fails", "setup-leaves-uoe-file", {kUninstallRun, kSetupRun}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    site.host.timeout = std::chrono::milliseconds(300);
    site.inst.Mode(c.mode);
    reinstall::ReplaceWizard wizard(site.host);
    ASSERT_TRUE(wizard.Init(&window_));
    EXPECT_EQ(wizard.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
    EXPECT_EQ(site.inst.ProgramRuns(), c.runs);
    const Installation& inst = site.inst;
    EXPECT_TRUE(inst.Read("C/VORN/Replace/qrvornky.ini").starts_with(SettingsText("JPN")));
    EXPECT_EQ(inst.Read("C/VORN/Replace/Memo32.mdb"), "memo database");
    EXPECT_EQ(inst.Read("C/VORN/Replace/orders.dat"), "order lines");
    if (inst.Exists("setup.pid")) {
      // The setup program that was given up on still runs; this test started it.
      const pid_t pid = std::stoi(inst.Read("setup.pid"));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
}

TEST_F(RunTest, WithoutTheDiscNothingIsTouched) {
  inst_.Remove("Q/Destcnt.DAT");
  Open();
  inst_.Write("config/autostart/ReplVorn.desktop", "left by an earlier start");
  EXPECT_EQ(Run(), reinstall::kRunNoDisc);
  EXPECT_EQ(steps_, (std::vector<int>{0}));
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "old program");
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_FALSE(std::filesystem::exists(StartupEntry()));
}

// The disc found when the wizard opened is looked for again at the start: taken out in between,
// it is not there, and nothing is backed up or uninstalled.
TEST_F(RunTest, ADiscTakenOutBeforeTheStartIsNotFound) {
  Open();
  ASSERT_TRUE(std::filesystem::exists(StartupEntry()));
  inst_.Remove("Q/Destcnt.DAT");
  EXPECT_EQ(Run(), reinstall::kRunNoDisc);
  EXPECT_EQ(steps_, (std::vector<int>{0}));
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_EQ(inst_.Read("C/VORN/VORNWIN.EXE"), "old program");
  EXPECT_TRUE(inst_.Exists("C/VORN/qrvornky.ini"));
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
  EXPECT_FALSE(std::filesystem::exists(StartupEntry()));
}

// A back-up folder an earlier run left beside an installation in use is older than the user's
// files. A start that is not the resume of that run makes a back-up of its own and restores
// that; the earlier one is not restored. It goes when each of its files has a copy beside the
// installation, else it is kept under another name and the user is told where.
TEST_F(RunTest, AnEarlierRunsBackupIsNeverRestoredOverThePresentFiles) {
  struct Case {
    const char* name;
    bool opened_before;  // a start wrote its Startup entry and ended without a run
    bool only_copy;      // the earlier back-up holds a file found nowhere else
  };
  const Case cases[] = {
      {"started from the disc", false, true},
      {"through the entry of a start that did not run", true, true},
      {"every file of the back-up is still there", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    const Installation& inst = site.inst;
    auto setting = [&](const char* file, const char* value) {
      ASSERT_TRUE(winapi::WritePrivateProfileString(site.root, "ExtApp", "Send_Class", value,
                                                    file));
    };
    setting("C:\\VORN\\qrvornky.ini", "4");
    if (c.only_copy) {
      inst.Write("C/VORN/Replace/qrvornky.ini", SettingsText("ENG"));
      setting("C:\\VORN\\Replace\\qrvornky.ini", "1");
      inst.Write("C/VORN/Replace/user.prm", "old parameters");
      inst.Write("C/VORN/Replace/Memo32.mdb", "old memo");
      inst.Write("C/VORN/Replace/gone.vrn", "found nowhere else");
    } else {
      for (const char* rel : {"qrvornky.ini", "user.prm", "MEMO/Memo32.mdb", "UOE/spare.ini"}) {
        const std::string name = std::filesystem::path(rel).filename().string();
        inst.Write("C/VORN/Replace/" + name, inst.Read(std::string("C/VORN/") + rel));
      }
    }
    // Marked by its run, which was left with Finish or whose entry was removed.
    inst.Write("C/VORN/Replace/ReplVorn.run", std::string(reinstall::kUninstallDone) + "\r\n");
    TestWindow window;
    if (c.opened_before) {
      reinstall::ReplaceWizard opened(site.host);
      ASSERT_TRUE(opened.Init(&window));
      EXPECT_EQ(opened.CheckStartupShortcut(), 0);
      ASSERT_TRUE(std::filesystem::exists(site.StartupEntry()));
    }
    reinstall::ReplaceWizard wizard(site.host);
    ASSERT_TRUE(wizard.Init(&window));
    EXPECT_FALSE(wizard.CarriesOn());
    EXPECT_EQ(wizard.KeyIniPath, "C:\\VORN\\Qrvornky.ini");
    EXPECT_EQ(wizard.CheckStartupShortcut(), 0);
    std::vector<int> steps;
    ASSERT_EQ(wizard.Run([&](reinstall::WizardWindow*, int step) { steps.push_back(step); }),
              reinstall::kRunDone);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(inst.ProgramRuns(), (Runs{kUninstallRun, kSetupRun}));
    EXPECT_EQ(inst.Read("C/VORN/user.prm"), "user parameters");
    EXPECT_EQ(inst.Read("C/VORN/MEMO/Memo32.mdb"), "memo database");
    EXPECT_FALSE(inst.Exists("C/VORN/gone.vrn"));
    std::string value;
    winapi::GetPrivateProfileString(site.root, "ExtApp", "Send_Class", "", &value, 260,
                                    "C:\\VORN\\Qrvornky.ini");
    EXPECT_EQ(value, "4");
    winapi::GetPrivateProfileString(site.root, "Condition", "Language", "", &value, 260,
                                    "C:\\VORN\\Qrvornky.ini");
    EXPECT_EQ(value, "JPN");
    EXPECT_FALSE(inst.Exists("C/VORN/Replace"));
    if (c.only_copy) {
      EXPECT_EQ(inst.Read("C/VORN/Replace.1/gone.vrn"), "found nowhere else");
      EXPECT_EQ(inst.Read("C/VORN/Replace.1/user.prm"), "old parameters");
      EXPECT_EQ(window.told, (std::vector<std::string>{std::string(reinstall::kEarlierBackupKeptJpn) +
                                                       "C:\\VORN\\Replace.1"}));
    } else {
      EXPECT_FALSE(inst.Exists("C/VORN/Replace.1"));
      EXPECT_TRUE(window.told.empty());
    }
  }
}

// The Startup entry carries on the run whose back-up it finds marked: a restart in the middle of
// a run, also of one that carried on from an earlier run's back-up, comes back to it, though the
// setup program has put back every file the uninstaller removed, and its log.
TEST_F(RunTest, ARunsOwnEntryCarriesItOnAfterARestart) {
  for (const bool carried_on : {false, true}) {
    SCOPED_TRACE(carried_on ? "a run that carried on from the back-up" : "a first run");
    Site site;
    TestWindow window;
    site.inst.Mode("setup-writes-log");
    if (carried_on) {
      // An earlier run uninstalled, the setup program was cancelled, the wizard left with Finish.
      site.inst.Mode("setup-writes-no-settings");
      reinstall::ReplaceWizard failed(site.host);
      ASSERT_TRUE(failed.Init(&window));
      failed.CheckStartupShortcut();
      ASSERT_EQ(failed.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
      failed.DeleteStartupShortcut();
      site.inst.Remove("setup-writes-no-settings");
    }
    reinstall::ReplaceWizard first(site.host);
    ASSERT_TRUE(first.Init(&window));
    EXPECT_EQ(first.CarriesOn(), carried_on);
    EXPECT_EQ(first.CheckStartupShortcut(), 0);
    // The setup program restarts the computer: the run ends after it.
    const std::size_t runs_before = site.inst.ProgramRuns().size();
    site.host.on_pause = [&] {
      const Runs runs = site.inst.ProgramRuns();
      if (runs.size() > runs_before && runs.back() == kSetupRun) window.shutdown = true;
    };
    ASSERT_EQ(first.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunStopped);
    site.host.on_pause = nullptr;
    window.shutdown = false;

    reinstall::ReplaceWizard again(site.host);
    ASSERT_TRUE(again.Init(&window));
    EXPECT_TRUE(again.CarriesOn());
    EXPECT_EQ(again.CheckStartupShortcut(), 1);
    ASSERT_EQ(again.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunDone);
    ExpectUserDataInPlace(site);
    EXPECT_FALSE(site.inst.Exists("C/VORN/Replace"));
  }
}

// A run stopped (a logout, a kill) before its uninstall removed anything leaves the installation
// whole, and the clerk goes on working in it: the next start makes a back-up of its own and keeps
// what the clerk changed; the earlier back-up, which holds the settings as they were, is kept
// aside and told, never restored. Once the uninstaller has removed a file of the installation,
// the next start carries on from the back-up.
TEST_F(RunTest, OnlyARunStoppedOnceItsUninstallRemovedSomethingIsCarriedOn) {
  struct Case {
    const char* name;
    int stopped_at_step;  // -1: the uninstaller does not end and is given up on
    const char* mode;     // of the uninstaller in the first run, or nullptr
    bool carried_on;
    Runs first_runs;
  };
  const Case cases[] = {
      {"stopped after the back-up", 1, nullptr, false, {}},
      {"an uninstaller ended before it removed anything", -1, "uninstall-hangs", false,
       {kUninstallRun}},
      {"stopped while the uninstaller runs", 2, nullptr, true, {kUninstallRun}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    TestWindow window;
    if (c.mode != nullptr) site.inst.Mode(c.mode);
    if (c.stopped_at_step < 0) site.host.timeout = std::chrono::milliseconds(300);
    reinstall::ReplaceWizard first(site.host);
    ASSERT_TRUE(first.Init(&window));
    first.CheckStartupShortcut();
    EXPECT_NE(first.Run([&](reinstall::WizardWindow*, int step) {
      if (step == c.stopped_at_step) window.shutdown = true;
    }),
              reinstall::kRunDone);
    window.shutdown = false;
    site.host.timeout = std::chrono::minutes(2);
    if (c.stopped_at_step < 0) {
      // The uninstaller given up on sleeps (once it has said so); this test started it.
      for (int i = 0; i < 60000 && site.inst.Read("uninstall.pid").empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const pid_t pid = std::stoi(site.inst.Read("uninstall.pid"));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (c.mode != nullptr) site.inst.Remove(c.mode);
    ASSERT_EQ(site.inst.ProgramRuns(), c.first_runs);
    ASSERT_TRUE(std::filesystem::exists(site.StartupEntry()));
    if (!c.carried_on) {
      ASSERT_EQ(site.inst.Read("C/VORN/VORNWIN.EXE"), "old program");
      ASSERT_TRUE(winapi::WritePrivateProfileString(site.root, "Condition", "MultiScreen", "9",
                                                    "C:\\VORN\\Qrvornky.ini"));
      site.inst.Write("C/VORN/UOE/Uoe.ini", "[Uoe]\r\nAdded=1\r\n");
    }

    reinstall::ReplaceWizard again(site.host);
    ASSERT_TRUE(again.Init(&window));
    EXPECT_EQ(again.CarriesOn(), c.carried_on);
    EXPECT_EQ(again.CheckStartupShortcut(), c.carried_on ? 1 : 0);
    // Not carried on, the stale mark is gone before the run starts.
    EXPECT_EQ(site.inst.Exists("C/VORN/Replace/ReplVorn.run"), c.carried_on);
    ASSERT_EQ(again.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunDone);
    Runs runs = c.first_runs;
    if (!c.carried_on) runs.push_back(kUninstallRun);
    runs.push_back(kSetupRun);
    EXPECT_EQ(site.inst.ProgramRuns(), runs);
    if (c.carried_on) {
      ExpectUserDataInPlace(site);
      EXPECT_TRUE(window.told.empty());
    } else {
      std::string multi_screen;
      winapi::GetPrivateProfileString(site.root, "Condition", "MultiScreen", "(none)",
                                      &multi_screen, 260, "C:\\VORN\\Qrvornky.ini");
      EXPECT_EQ(multi_screen, "9");
      EXPECT_EQ(site.inst.Read("C/VORN/UOE/Uoe.ini"), "[Uoe]\r\nAdded=1\r\n");
      EXPECT_TRUE(site.inst.Read("C/VORN/Replace.1/qrvornky.ini").starts_with(SettingsText("JPN")));
      EXPECT_EQ(window.told,
                (std::vector<std::string>{std::string(reinstall::kEarlierBackupKeptJpn) +
                                          "C:\\VORN\\Replace.1"}));
    }
  }
}

TEST_F(RunTest, AFailedBackupStopsBeforeTheUninstall) {
  struct Case {
    const char* name;
    std::vector<const char*> removed;
    const char* in_the_way;  // a file the case puts there, it stays as it was; or nullptr
    const char* fifo;        // a file of the installation that cannot be copied; or nullptr
  };
  const Case cases[] = {
      {"nothing can be copied where the back-up folder would go", {}, "C/VORN/Replace", nullptr},
      // The copy of stuck.prm fails: the missing memo file must not hide that.
      {"no memo file and one copy failing", {"C/VORN/MEMO"}, nullptr, "C/VORN/stuck.prm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    for (const char* rel : c.removed) site.inst.Remove(rel);
    if (c.in_the_way != nullptr) site.inst.Write(c.in_the_way, "in the way");
    if (c.fifo != nullptr) {
      ASSERT_EQ(::mkfifo(site.inst.Host(c.fifo).c_str(), 0600), 0);
    }
    reinstall::ReplaceWizard wizard(site.host);
    ExpectARunThatFailsBeforeTheUninstall(site, wizard);
    EXPECT_EQ(site.inst.Read("C/VORN/user.prm"), "user parameters");
    if (c.in_the_way != nullptr) {
      EXPECT_EQ(site.inst.Read(c.in_the_way), "in the way");
    }
    // No settings file is left that would pass the folder off as a back-up.
    EXPECT_FALSE(wizard.BackupExists());
  }
}

TEST_F(RunTest, AFolderOffTheDriveMapFailsTheRunBeforeAnythingIsDone) {
  // Settings values that name host paths: the user's data would be read from and written back
  // to folders outside the installation's drives, the setup program started from one.
  struct Case {
    const char* section;
    const char* key;
  };
  const Case cases[] = {{"Directory", "SaveDir"}, {"Directory", "MemoDir"}, {"CDROM", "Drive1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Site site;
    const std::filesystem::path outside = site.dir.path() / "outside";
    site.dir.Write("outside/estimate.wft", "not the catalogue's");
    site.dir.Write("outside/Memo32.mdb", "not the catalogue's");
    // A copy of the disc there as well.
    std::filesystem::copy(site.inst.Host("Q"), outside, std::filesystem::copy_options::recursive);
    auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::recursive_directory_iterator(outside)) {
        names.push_back(e.path().string());
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> before = listing();
    ASSERT_TRUE(winapi::WritePrivateProfileString(site.root, c.section, c.key,
                                                  outside.string() + "/",
                                                  "C:\\VORN\\qrvornky.ini"));
    reinstall::ReplaceWizard wizard(site.host);
    ExpectARunThatFailsBeforeTheUninstall(site, wizard);
    EXPECT_TRUE(site.inst.Exists("C/VORN/KW32INST.LOG"));
    EXPECT_FALSE(site.inst.Exists("C/VORN/Replace"));
    EXPECT_FALSE(site.inst.Exists("C/WINDOWS/Qrvornky.ini"));
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(site.dir.Read("outside/estimate.wft"), "not the catalogue's");
  }
}

TEST_F(RunTest, ASetupProgramThatCannotStartIsAFailure) {
  Open();
  // Gone after the run has found the disc.
  host_.on_pause = [&] { inst_.Remove("Q/VornPrg/Win2000/Setup/Setup.Exe"); };
  EXPECT_EQ(Run(), reinstall::kRunFailed);
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun}));
  EXPECT_TRUE(BackupHoldsTheUsersSettings());
}

TEST_F(RunTest, AfterAShutdownQueryNoFurtherStepStarts) {
  Open();
  shutdown_at_step_ = 2;  // while the uninstaller runs
  EXPECT_EQ(Run(), reinstall::kRunStopped);
  EXPECT_EQ(steps_, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(inst_.ProgramRuns(), (Runs{kUninstallRun}));
  EXPECT_TRUE(inst_.Exists("C/VORN/KW32INST.LOG"));  // not deleted
  EXPECT_TRUE(BackupHoldsTheUsersSettings());
  EXPECT_TRUE(std::filesystem::exists(StartupEntry()));
}

TEST_F(RunTest, TheStartupEntryPointsAtTheWizardOnTheDisc) {
  // Opened before the disc was in the drive: no entry yet, and none with an empty target.
  inst_.Remove("Q/Destcnt.DAT");
  InitWizard();
  EXPECT_EQ(wizard_.CheckStartupShortcut(), 0);
  EXPECT_EQ(wizard_.ShortcutPath, (dir_.path() / "config/autostart").string() + "\\ReplVorn.lnk");
  EXPECT_FALSE(std::filesystem::exists(StartupEntry()));

  inst_.Write("Q/Destcnt.DAT", Installation::MarkerRecord("JP"));
  inst_.Mode("setup-writes-no-settings");
  EXPECT_EQ(Run(), reinstall::kRunFailed);
  std::ifstream in(StartupEntry());
  std::string entry(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(entry.find("Name=Quorin Vorn for Windows Replace Wizard\n"), std::string::npos);
  // The wizard comes back on this installation's drive map.
  EXPECT_NE(entry.find("Exec=env \"BXMR_ROOT=" + inst_.root() + "\" \"" +
                       inst_.Host("Q/VornPrg/Win2000/Tool/ReplVorn.Exe") + "\"\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("Path=" + inst_.Host("C/VORN/Replace") + "\n"), std::string::npos);

  // An entry without a back-up behind it is a first start again.
  inst_.Remove("C/VORN/Replace");
  reinstall::ReplaceWizard again(host_);
  inst_.Write("C/VORN/qrvornky.ini", SettingsText("JPN"));
  ASSERT_TRUE(again.Init(&window_));
  EXPECT_EQ(again.CheckStartupShortcut(), 0);
  EXPECT_FALSE(again.SecondRun);
  again.DeleteStartupShortcut();
  EXPECT_FALSE(std::filesystem::exists(StartupEntry()));
}

TEST_F(RunTest, TheBackupListHoldsWhatIsThere) {
  InitWizard();
  inst_.Remove("C/VORN/UOE");
  inst_.Remove("C/VORN/MEMO");
  std::vector<std::string> list;
  EXPECT_EQ(wizard_.AppendIfExists(&list, "C:\\VORN\\", "*.prm"), 14);
  EXPECT_EQ(wizard_.AppendIfExists(&list, "C:\\VORN\\", "Uoe\\*.ini"), 0);
  EXPECT_EQ(list, (std::vector<std::string>{"C:\\VORN\\*.prm"}));
  // Without an order-entry folder and a memo file the back-up is made all the same.
  EXPECT_TRUE(wizard_.BackupUserData());
  EXPECT_EQ(inst_.Read("C/VORN/Replace/user.prm"), "user parameters");
  EXPECT_EQ(inst_.Read("C/VORN/Replace/estimate.wft"), "saved estimate");
  EXPECT_TRUE(BackupHoldsTheUsersSettings());
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace/Memo32.mdb"));
  // Nor does a memo folder the settings do not name stop it.
  wizard_.MemoDirPath = "\\";
  EXPECT_TRUE(wizard_.BackupUserData());
}

}  // namespace
}  // namespace reinstall_test
