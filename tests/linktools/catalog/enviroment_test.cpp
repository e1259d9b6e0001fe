// Settings through QVINST.INI and the discs found in the configured drives.
#include "linktools/catalog/cls_enviroment.h"

#include <gtest/gtest.h>

#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_ini_file.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using linktools::clsEnviroment;
using linktools::MidA;

// Runs the reading of the install and settings files and the search for discs against a scratch
// drive map. QVINST.INI names the install folder, the settings file there gives options and
// drives, and a disc is known by the CDINDEX file in a drive's root. Initialize comes before
// CheckCDDrive, which fills two parallel buffers of fixed-width slots that Slot cuts apart for
// comparison.
class Enviroment : public LinkFixture {
 protected:
  // The slot's text of a disc buffer, up to its NUL.
  static std::string Slot(const std::string& buffer, int slot, std::size_t width) {
    // MidA counts from 1, so slot 1 of width 100 starts at 101. Without a NUL, find gives npos and
    // the slot keeps its full width, so an unused slot comes back as all blanks.
    std::string s = MidA(buffer, static_cast<std::size_t>(slot) * width + 1, width);
    return s.substr(0, s.find('\0'));
  }
};

// A font flag is true for -1 but not for 1, a blank WHQMemoYM becomes 0001, and a folder gets a
// closing backslash only when it has text and lacks one. No Drive_Max line is given, so DriveMax
// answers 7.
TEST_F(Enviroment, ReadsTheSettingsWithTheirConversions) {
  Settings(
      "[Condition]\r\nDestination=JPN\r\nFontSize=12\r\nFontBold=-1\r\nFontItalic=1\r\n"
      "WHQMemoYM=   \r\nVRAutoDebug=true\r\n"
      "[Directory]\r\nVORNDir=C:\\VORN\r\nSendDir=C:\\VORN\\SEND\\\r\nTEMPDir=\r\n"
      "[CDROM]\r\nDrive1=Q:\r\n");
  clsEnviroment env(*root_);
  ASSERT_EQ(env.Initialize(), 0);
  EXPECT_EQ(env.QrVornky(), "C:\\VORN\\QRVORNKY.INI");
  EXPECT_EQ(env.Destination(), "JPN");
  EXPECT_EQ(env.FontSize(), 12);
  EXPECT_TRUE(env.FontBold());
  EXPECT_FALSE(env.FontItalic());
  EXPECT_EQ(env.WHQMemoYM(), "0001");
  EXPECT_FALSE(env.DebugMode());  // only "True" switches the log on
  EXPECT_EQ(env.VornDir(), "C:\\VORN\\");
  EXPECT_EQ(env.SendDir(), "C:\\VORN\\SEND\\");
  EXPECT_EQ(env.TempDir(), "");
  EXPECT_EQ(env.DriveMax(), 7);
}

// The fixture's disc in Q is still there, so CheckCDDrive returns false for want of configured
// drives, not of a disc.
TEST_F(Enviroment, MissingSettingsLeaveEverythingEmpty) {
  std::filesystem::remove(dir_.path() / "C/WINDOWS/QVINST.INI");
  clsEnviroment env(*root_);
  EXPECT_EQ(env.Initialize(), -1);
  EXPECT_FALSE(env.CheckCDDrive());
  EXPECT_EQ(env.SendDir(), "");
  EXPECT_EQ(env.WHQMemoYM(), "0001");
}

TEST_F(Enviroment, ASettingsFileThereButUnreadableIsNamedNeverTakenForNoDisc) {
  // QVINST.INI emptied or cut in its last line names no install folder or one without the
  // settings file; the settings file emptied or cut before its [CDROM] section names no drive.
  // Either is a file that cannot be read, named by its Windows path, not a machine whose drives
  // hold no disc (a machine without QVINST.INI has no catalogue installed).
  const std::string qvinst = "[InstInfo]\r\nInstall=C:\\VORN\r\n";
  const std::string settings =
      "[Directory]\r\nVORNDir=C:\\VORN\r\nSendDir=C:\\VORN\\SEND\\\r\n"
      "[Condition]\r\nVRAutoDebug=True\r\n[CDROM]\r\nDrive_Max=1\r\nDrive1=Q:\\\r\n";
  struct Case {
    const char* what;
    std::string qvinst, settings;
    const char* unreadable;
  };
  // Dropping five characters takes the line end and three letters, so C:\VORN becomes C:\V and the
  // message names both files. Half of the settings text is 59 of 118 characters, which ends inside
  // the [Condition] heading, before [CDROM].
  const Case cases[] = {
      {"QVINST.INI emptied", "", settings, "C:\\WINDOWS\\QVINST.INI"},
      {"QVINST.INI without its last line", "[InstInfo]\r\n", settings,
       "C:\\WINDOWS\\QVINST.INI"},
      {"QVINST.INI cut in its last line", qvinst.substr(0, qvinst.size() - 5), settings,
       "C:\\V\\QRVORNKY.INI named in C:\\WINDOWS\\QVINST.INI"},
      {"the settings file emptied", qvinst, "", "C:\\VORN\\QRVORNKY.INI"},
      {"the settings file cut in half", qvinst, settings.substr(0, settings.size() / 2),
       "C:\\VORN\\QRVORNKY.INI"},
      {"the settings file without its drive", qvinst,
       settings.substr(0, settings.find("Drive1")), "C:\\VORN\\QRVORNKY.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("C/WINDOWS/QVINST.INI", c.qvinst);
    Settings(c.settings);
    clsEnviroment env(*root_);
    EXPECT_EQ(env.Initialize(), -2);
    EXPECT_EQ(env.UnreadableFile(), c.unreadable);
  }
  // QVINST.INI intact, the settings file not where it says.
  dir_.Write("C/WINDOWS/QVINST.INI", qvinst);
  std::filesystem::remove(dir_.path() / "C/VORN/QRVORNKY.INI");
  {
    clsEnviroment env(*root_);
    EXPECT_EQ(env.Initialize(), -2);
    EXPECT_EQ(env.UnreadableFile(), "C:\\VORN\\QRVORNKY.INI named in C:\\WINDOWS\\QVINST.INI");
  }
  dir_.Write("C/WINDOWS/QVINST.INI", qvinst);
  Settings(settings);
  clsEnviroment env(*root_);
  EXPECT_EQ(env.Initialize(), 0);
  EXPECT_EQ(env.UnreadableFile(), "");
}

TEST_F(Enviroment, ListsTheDiscsOfTheConfiguredDrives) {
  struct Case {
    const char* name;
    std::string drives;                  // the [CDROM] lines
    std::vector<std::string> index_files;  // relative to the root
    std::vector<std::string> slots;      // drive | extension
    // Index into slots of the disc that A1Drive must name; it is 0 where no AA1 file is reached,
    // as the first disc is then taken.
    int a1;
  };
  // The blank Drive2 stops the search, so the AA1 file on R is not reached. Files on one drive are
  // ordered by extension without regard to case, their spelling kept: aa1 before AB2. In the last
  // case J holds the AA1 file but comes seventh, so D is reported.
  const Case cases[] = {
      {"a blank drive ends the list",
       "Drive1=Q:\r\nDrive2=\r\nDrive3=R:\\\r\n",
       {"Q/CDINDEX.AB1", "R/CDINDEX.AA1"},
       {"Q:\\|AB1"},
       0},
      {"two index files on one drive",
       "Drive1=R:\r\n",
       {"R/CDINDEX.AB2", "R/CDINDEX.aa1"},
       {"R:\\|aa1", "R:\\|AB2"},
       0},
      {"the A1 disc not first",
       "Drive1=Q:\r\nDrive2=R:\r\n",
       {"Q/CDINDEX.AB2", "R/CDINDEX.AA1"},
       {"Q:\\|AB2", "R:\\|AA1"},
       1},
      {"six discs at most",
       "Drive1=D:\r\nDrive2=E:\r\nDrive3=F:\r\nDrive4=G:\r\nDrive5=H:\r\nDrive6=I:\r\n"
       "Drive7=J:\r\n",
       {"D/CDINDEX.AD1", "E/CDINDEX.AE1", "F/CDINDEX.AF1", "G/CDINDEX.AG1", "H/CDINDEX.AH1",
        "I/CDINDEX.AI1", "J/CDINDEX.AA1"},
       {"D:\\|AD1", "E:\\|AE1", "F:\\|AF1", "G:\\|AG1", "H:\\|AH1", "I:\\|AI1"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own folder, because the fixture's holds Q/CDINDEX.AA1, which would add a
    // disc to the cases that use Q.
    testsupport::ScratchDir dir;
    dir.Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\nInstall=C:\\VORN\r\n");
    dir.Write("C/VORN/QRVORNKY.INI", "[CDROM]\r\n" + c.drives);
    for (const std::string& f : c.index_files) dir.Write(f, "");
    winapi::Root root(dir.path().string());
    clsEnviroment env(root);
    ASSERT_EQ(env.Initialize(), 0);
    EXPECT_EQ(env.CheckCDDrive(), !c.slots.empty());
    // Eight slots of 100 for the drives and eight of 10 for the extensions, though at most six are
    // filled; the loop checks the spare ones too.
    ASSERT_EQ(env.DriveBuffer().size(), 800u);
    ASSERT_EQ(env.ExtraBuffer().size(), 80u);
    for (int k = 0; k < 8; ++k) {
      // Slots without a disc are all blanks.
      const std::string expected = k < static_cast<int>(c.slots.size())
                                       ? c.slots[k]
                                       : std::string(100, ' ') + "|" + std::string(10, ' ');
      EXPECT_EQ(Slot(env.DriveBuffer(), k, 100) + "|" + Slot(env.ExtraBuffer(), k, 10), expected)
          << "slot " << k;
    }
    EXPECT_EQ(env.A1Drive(), c.slots.empty() ? "" : c.slots[c.a1].substr(0, 3));
  }
}

TEST_F(Enviroment, SetIniPathKeepsThePathOfTheLastFileFound) {
  linktools::clsIniFile ini(*root_);
  EXPECT_TRUE(ini.SetIniPath(0, "QVINST.INI"));
  EXPECT_EQ(ini.path(), "C:\\WINDOWS\\QVINST.INI");
  // A refused call leaves the earlier path in place, so the reads below still go to QVINST.INI.
  EXPECT_FALSE(ini.SetIniPath(4, "QVINST.INI"));
  EXPECT_FALSE(ini.SetIniPath(3, ""));
  EXPECT_FALSE(ini.SetIniPath(3, "C:\\VORN\\NONE.INI"));
  EXPECT_EQ(ini.path(), "C:\\WINDOWS\\QVINST.INI");
  EXPECT_EQ(ini.ReadIniItem("InstInfo", "Install"), "C:\\VORN");
  EXPECT_EQ(ini.ReadIniItem("InstInfo", "Missing"), "");
}

}  // namespace
}  // namespace linktools_test
