#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/winapi/profile.h"
#include "tests/reinstall/wizard_fixture.h"

namespace reinstall_test {
namespace {

TEST_F(WizardTest, InitReadsTheInstallationsSettings) {
  InitWizard();
  EXPECT_EQ(wizard_.InstallDir, "C:\\VORN\\");
  EXPECT_EQ(wizard_.KeyIniPath, "C:\\VORN\\Qrvornky.ini");
  EXPECT_EQ(wizard_.BackupDir, "C:\\VORN\\Replace");
  EXPECT_EQ(wizard_.DestCode, "JP");
  EXPECT_EQ(wizard_.DiscDest, "JP");
  EXPECT_TRUE(wizard_.IsLanguageJpn());
  EXPECT_EQ(wizard_.SaveDirPath, "C:\\VORN\\SAVE\\");
  EXPECT_EQ(wizard_.MemoDirPath, "C:\\VORN\\MEMO\\");
}

TEST_F(WizardTest, DestinationAndLanguageAreCutToTheirFields) {
  struct Case {
    const char* destination;
    const char* language;
    const char* disc;
    bool jpn;
  };
  const Case cases[] = {
      {"DM", "JPN", "JP", true},   {"DMX", "JPNX", "JP", true}, {"EU", "ENG", "EU", false},
      {"JP", "jpn", "JP", false},  {"", "", "", false},
  };
  for (const Case& c : cases) {
    inst_.Write("C/VORN/qrvornky.ini", std::string("[Condition]\r\nDestination=") +
                                           c.destination + "\r\nLanguage=" + c.language + "\r\n");
    reinstall::ReplaceWizard wizard(host_);
    ASSERT_TRUE(wizard.Init(&window_));
    EXPECT_EQ(wizard.DiscDest, c.disc) << c.destination;
    EXPECT_EQ(wizard.IsLanguageJpn(), c.jpn) << c.language;
  }
}

TEST_F(WizardTest, InitRefusesWithoutAnInstallation) {
  struct Case {
    const char* name;
    const char* qvinst;  // nullptr: no QVINST.INI
    bool remove_settings;
    const char* refusal;
  };
  const Case cases[] = {
      {"no QVINST.INI", nullptr, false, "C:\\WINDOWS\\QVINST.INI [InstInfo] Install"},
      {"no Install key", "[InstInfo]\r\n", false, "C:\\WINDOWS\\QVINST.INI [InstInfo] Install"},
      {"a folder without its drive", "[InstInfo]\r\nInstall=\\VORN\r\n", false, "\\VORN\\"},
      {"a relative folder", "[InstInfo]\r\nInstall=VORN\r\n", false, "VORN\\"},
      {"a folder that is not there", "[InstInfo]\r\nInstall=C:\\QVORN\r\n", false, "C:\\QVORN\\"},
      {"no settings file", "[InstInfo]\r\nInstall=C:\\VORN\\\r\n", true,
       "C:\\VORN\\Qrvornky.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst_.Remove("C/WINDOWS/QVINST.INI");
    if (c.qvinst != nullptr) inst_.Write("C/WINDOWS/QVINST.INI", c.qvinst);
    const std::string settings = inst_.Read("C/VORN/qrvornky.ini");
    if (c.remove_settings) inst_.Remove("C/VORN/qrvornky.ini");
    reinstall::ReplaceWizard wizard(host_);
    EXPECT_FALSE(wizard.Init(&window_));
    EXPECT_EQ(wizard.RefusalPath(), c.refusal);
    EXPECT_FALSE(wizard.SystemFolderRefused());
    // The run does nothing for a refused installation.
    EXPECT_EQ(wizard.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
    inst_.Write("C/VORN/qrvornky.ini", settings);
  }
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_TRUE(inst_.Exists("C/VORN/VORNWIN.EXE"));
}

TEST_F(WizardTest, InitRefusesAFolderThatHoldsMoreThanTheCatalogue) {
  // The run deletes the files directly in the install folder and, at its end, the back-up
  // folder: neither may hold the system's or the user's files.
  struct Case {
    const char* name;
    const char* install;
    const char* settings_in;    // the folder of the settings file, under the root
    const char* directory;      // an extra [Directory] line, or nullptr
  };
  const Case cases[] = {
      {"a drive's root, once normalised", "C:\\VORN\\..\\..\\", "C", nullptr},
      {"a drive's root", "C:", "C", nullptr},
      {"the Windows folder", "C:\\WINDOWS\\", "C/WINDOWS", nullptr},
      {"the Windows folder in another case and spelling", "c:\\windows\\.\\", "C/WINDOWS",
       nullptr},
      {"the Windows folder through a link", "C:\\LINK", "C/WINDOWS", nullptr},
      {"the system folder inside it", "C:\\WINDOWS\\SYSTEM", "C/WINDOWS/SYSTEM", nullptr},
      {"a folder inside it, once normalised", "c:\\vorn\\..\\windows\\fonts\\",
       "C/WINDOWS/FONTS", nullptr},
      {"a folder inside it through a link", "C:\\LINK\\SYSTEM", "C/WINDOWS/SYSTEM", nullptr},
      {"the saved estimates' folder", "C:\\VORN\\", "C/VORN", "SaveDir=C:\\VORN"},
      {"the memo folder, once normalised", "C:\\VORN\\", "C/VORN", "MemoDir=c:\\vorn\\."},
      {"a memo folder in the back-up", "C:\\VORN", "C/VORN", "MemoDir=C:\\VORN\\Replace\\MEMO"},
      {"saved estimates in the back-up", "C:\\VORN", "C/VORN", "SaveDir=C:\\VORN\\REPLACE"},
  };
  std::filesystem::create_directory_symlink(inst_.Host("C/WINDOWS"), inst_.Host("C/LINK"));
  const std::string settings = inst_.Read("C/VORN/qrvornky.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst_.Write("C/WINDOWS/QVINST.INI", std::string("[InstInfo]\r\nInstall=") + c.install + "\r\n");
    std::string own = settings;
    if (c.directory != nullptr) own = "[Directory]\r\n" + std::string(c.directory) + "\r\n" + own;
    inst_.Write(std::string(c.settings_in) + "/qrvornky.ini", own);
    reinstall::ReplaceWizard wizard(host_);
    EXPECT_FALSE(wizard.Init(&window_));
    EXPECT_EQ(wizard.RefusalPath(), wizard.InstallDir);
    // The cases with a [Directory] line are the catalogue's own folder.
    EXPECT_EQ(wizard.SystemFolderRefused(), c.directory == nullptr);
    EXPECT_EQ(wizard.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
    if (std::string(c.settings_in) != "C/VORN") {
      inst_.Remove(std::string(c.settings_in) + "/qrvornky.ini");
    }
  }
  inst_.Write("C/VORN/qrvornky.ini", settings);
  EXPECT_TRUE(inst_.ProgramRuns().empty());
  EXPECT_TRUE(inst_.Exists("C/WINDOWS/QVINST.INI"));
  EXPECT_TRUE(inst_.Exists("C/VORN/VORNWIN.EXE"));
  EXPECT_FALSE(inst_.Exists("C/VORN/Replace"));
}

TEST_F(WizardTest, InitRefusesAnInstallationThatHoldsTheWindowsFolder) {
  // A drive map whose Windows folder lies inside the catalogue's folder.
  inst_.Write("bexmora.ini", "[Windows]\r\nWindowsDir=C:\\VORN\\WIN\r\n");
  inst_.Write("C/VORN/WIN/QVINST.INI", "[InstInfo]\r\nInstall=C:\\VORN\r\n");
  winapi::Root root(inst_.root());
  TestHost host(root);
  reinstall::ReplaceWizard wizard(host);
  EXPECT_FALSE(wizard.Init(&window_));
  EXPECT_EQ(wizard.RefusalPath(), "C:\\VORN\\");
  EXPECT_TRUE(wizard.SystemFolderRefused());
}

TEST_F(WizardTest, InitRefusesTheSystemFolderWhereverTheDriveMapPutsIt) {
  // A system folder outside the Windows folder: it, a folder inside it, a folder that holds it.
  inst_.Write("bexmora.ini", "[Windows]\r\nSystemDir=C:\\APPS\\SYS\r\n");
  inst_.Write("C/APPS/SYS/KEEP.DLL", "a file of the system");
  winapi::Root root(inst_.root());
  TestHost host(root);
  struct Case {
    const char* install;
    const char* folder;  // under the root
  };
  const Case cases[] = {{"C:\\APPS\\SYS\\", "C/APPS/SYS"},
                        {"c:\\apps\\sys\\sub\\", "C/APPS/SYS/SUB"},
                        {"C:\\APPS", "C/APPS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.install);
    inst_.Write("C/WINDOWS/QVINST.INI", std::string("[InstInfo]\r\nInstall=") + c.install + "\r\n");
    inst_.Write(std::string(c.folder) + "/qrvornky.ini", SettingsText("JPN"));
    reinstall::ReplaceWizard wizard(host);
    EXPECT_FALSE(wizard.Init(&window_));
    EXPECT_EQ(wizard.RefusalPath(), wizard.InstallDir);
    EXPECT_TRUE(wizard.SystemFolderRefused());
    EXPECT_EQ(wizard.Run([](reinstall::WizardWindow*, int) {}), reinstall::kRunFailed);
  }
  EXPECT_EQ(inst_.Read("C/APPS/SYS/KEEP.DLL"), "a file of the system");
  EXPECT_TRUE(inst_.ProgramRuns().empty());
}

TEST_F(WizardTest, TheSettingsComeFromTheBackupOnlyWhenTheRunCarriesOnFromIt) {
  // The marks a run leaves: past its uninstall; as its uninstaller started, with what it was to
  // remove (all of it still there, or a file gone); an empty one, which says nothing.
  const std::string done = std::string(reinstall::kUninstallDone) + "\r\n";
  const std::string begun =
      std::string(reinstall::kUninstallBegun) + "\r\nC:\\VORN\\KW32INST.LOG\r\n";
  const std::string whole = begun + "C:\\VORN\\VORNWIN.EXE\r\nC:\\VORN\\UOE\r\n";
  const std::string removed = begun + "C:\\VORN\\VORNWIN.EXE\r\nC:\\VORN\\GONE.DLL\r\n";
  struct Case {
    const char* name;
    bool entry;               // the Startup entry is there
    const std::string* mark;  // ReplVorn.run in the back-up, or nullptr
    bool installed;           // the install folder has a settings file
    bool carry_on;
    bool resumed;  // the start is the entry's run carried on
  };
  const std::string empty;
  const Case cases[] = {
      // Gone with the uninstall, or the setup program's new defaults: neither is the user's.
      {"the resume, after the uninstall", true, &done, false, true, true},
      {"the resume, after the setup program", true, &done, true, true, true},
      {"the resume, the uninstaller took a file", true, &removed, true, true, true},
      {"no installation left beside the back-up", false, nullptr, false, true, false},
      // An earlier run's back-up beside an installation in use is older than it.
      {"a start from the disc", false, &done, true, false, false},
      {"the entry of another start", true, nullptr, true, false, false},
      // Ended with its uninstaller before it removed anything: the installation is whole and
      // the clerk may have changed it since.
      {"the entry, the uninstaller removed nothing", true, &whole, true, false, false},
      {"the entry, a mark that says nothing", true, &empty, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst_.Remove("C/VORN/Replace");
    inst_.Remove("C/VORN/qrvornky.ini");
    inst_.Remove("C/VORN/Qrvornky.ini");
    std::filesystem::remove(StartupEntry());
    inst_.Write("C/VORN/Replace/qrvornky.ini",
                "[Condition]\r\nDestination=DM\r\nLanguage=ENG\r\n[Directory]\r\nSaveDir=C:\\S\r\n");
    if (c.mark != nullptr) inst_.Write("C/VORN/Replace/ReplVorn.run", *c.mark);
    if (c.entry) dir_.Write("config/autostart/ReplVorn.desktop", "[Desktop Entry]\n");
    if (c.installed) inst_.Write("C/VORN/Qrvornky.ini", "[Condition]\r\nLanguage=JPN\r\n");
    reinstall::ReplaceWizard wizard(host_);
    ASSERT_TRUE(wizard.Init(&window_));
    EXPECT_EQ(wizard.CarriesOn(), c.carry_on);
    if (c.carry_on) {
      EXPECT_EQ(wizard.KeyIniPath, "C:\\VORN\\Replace\\Qrvornky.ini");
      EXPECT_EQ(wizard.DiscDest, "JP");
      EXPECT_FALSE(wizard.IsLanguageJpn());
      EXPECT_EQ(wizard.SaveDirPath, "C:\\S\\");
    } else {
      EXPECT_EQ(wizard.KeyIniPath, "C:\\VORN\\Qrvornky.ini");
      EXPECT_TRUE(wizard.IsLanguageJpn());
    }
    EXPECT_EQ(wizard.CheckStartupShortcut(), c.resumed ? 1 : 0);
    // A start that is not the entry's run carried on leaves no mark behind.
    EXPECT_EQ(inst_.Exists("C/VORN/Replace/ReplVorn.run"), c.resumed);
  }
}

class MigrationTest : public WizardTest {
 protected:
  void SetUp() override {
    InitWizard();
    inst_.Write("C/VORN/Replace/qrvornky.ini", SettingsText("ENG"));
    inst_.Write("C/VORN/Qrvornky.ini", SettingsText("", "new default") + "[Extra]\r\nKeep=1\r\n");
  }
};

TEST_F(MigrationTest, CarriesTheFiftyOneSettingsOver) {
  ASSERT_EQ(MigratedKeys().size(), 51u);
  EXPECT_EQ(wizard_.MigrateSettings(), 1);
  EXPECT_EQ(wizard_.NewInstallDir, "C:\\VORN\\");
  EXPECT_EQ(wizard_.NewKeyIniPath, "C:\\VORN\\\\Qrvornky.ini");
  for (const auto& [section, key] : MigratedKeys()) {
    EXPECT_EQ(Ini("VORN\\Qrvornky.ini", section, key), OldValue(section, key, "ENG"))
        << section << "." << key;
  }
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Extra", "Keep"), "1");
}

TEST_F(MigrationTest, MissingEmptyAndErrorValuesLeaveTheNewValue) {
  inst_.Write("C/VORN/Replace/qrvornky.ini",
              "[Condition]\r\nChannel=\r\nVersion=Error\r\nLanguage=ENG\r\n");
  EXPECT_EQ(wizard_.MigrateSettings(), 1);
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Condition", "Channel"), "new default");
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Condition", "Version"), "new default");
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Condition", "FontName"), "new default");
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Condition", "Language"), "ENG");
}

// A wizard whose writes of one key fail.
class FailingWrite : public reinstall::ReplaceWizard {
 public:
  using ReplaceWizard::ReplaceWizard;
  bool CopyIniValue(std::string_view source, std::string_view target, std::string_view section,
                    std::string_view key) override {
    if (key == "SendDir") return false;
    return ReplaceWizard::CopyIniValue(source, target, section, key);
  }
};

TEST_F(MigrationTest, FailsWithoutEitherFileOrWhenAWriteFails) {
  FailingWrite failing(host_);
  ASSERT_TRUE(failing.Init(&window_));
  EXPECT_EQ(failing.MigrateSettings(), 0);
  // The keys after the failed one are still carried over.
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "DriveInfo", "BxmrP"), "old DriveInfo.BxmrP");

  inst_.Remove("C/VORN/Replace/qrvornky.ini");
  EXPECT_EQ(wizard_.MigrateSettings(), 0);
  inst_.Remove("C/VORN/Qrvornky.ini");
  EXPECT_EQ(wizard_.MigrateSettings(), 0);
}

TEST_F(MigrationTest, OnlyTheInstallationThatQvinstNamesTakesTheSettings) {
  // A settings file in the drive's root, where a lost install folder would point.
  const std::string elsewhere = "[Condition]\r\nLanguage=new default\r\n";
  inst_.Write("C/Qrvornky.ini", elsewhere);
  struct Case {
    const char* name;
    const char* qvinst;  // nullptr: no QVINST.INI
  };
  const Case cases[] = {
      {"no QVINST.INI", nullptr},
      {"no Install key", "[InstInfo]\r\n"},
      {"the drive's root", "[InstInfo]\r\nInstall=C:\\\r\n"},
      {"a host path", "[InstInfo]\r\nInstall=/tmp\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst_.Remove("C/WINDOWS/QVINST.INI");
    if (c.qvinst != nullptr) inst_.Write("C/WINDOWS/QVINST.INI", c.qvinst);
    EXPECT_EQ(wizard_.MigrateSettings(), 0);
    EXPECT_EQ(inst_.Read("C/Qrvornky.ini"), elsewhere);
  }
  EXPECT_EQ(Ini("VORN\\Qrvornky.ini", "Condition", "Language"), "new default");
}

}  // namespace
}  // namespace reinstall_test
