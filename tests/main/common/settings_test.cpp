// The settings readers and the layout-file writer.
#include <gtest/gtest.h>

#include "main/common/bas_common.h"
#include "tests/main/installation.h"

namespace common {
namespace {

class SettingsFiles : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b_->g.gstrWinDir = GetWindowsDir(*b_);
    b_->g.gstrKeyIni = "qrvornky.ini";
  }
};

TEST_F(SettingsFiles, WindowsDirectoryEndsInBackslash) {
  EXPECT_EQ(b_->g.gstrWinDir, "C:\\WINDOWS\\");
  std::string dir = "C:\\WINDOWS";
  EnsureTrailingBackslash(dir);
  EXPECT_EQ(dir, "C:\\WINDOWS\\");
  EnsureTrailingBackslash(dir);
  EXPECT_EQ(dir, "C:\\WINDOWS\\");
  dir = "C:\\WINDOWS\\  ";
  EnsureTrailingBackslash(dir);
  EXPECT_EQ(dir, "C:\\WINDOWS\\  ");  // unchanged, blanks included
  dir = "C:\\X  ";
  EnsureTrailingBackslash(dir);
  EXPECT_EQ(dir, "C:\\X\\");
}

TEST_F(SettingsFiles, ReadIniGoesThroughTheInstallDirectory) {
  EXPECT_EQ(ReadIni(*b_, "qrvornky.ini", "Condition", "Version"), "3.10");
  EXPECT_EQ(b_->g.gstrInstallDir, "C:\\VORN");
  EXPECT_EQ(ReadIni(*b_, "qrvornky.ini", "Condition", "Nothing"), "");
  // Without QVINST.INI every value is empty and the install directory is kept.
  tmp_.Write("C/WINDOWS/QVINST.INI", "[Other]\r\n");
  b_->g.gstrInstallDir = "kept";
  EXPECT_EQ(ReadIni(*b_, "qrvornky.ini", "Condition", "Version"), "");
  EXPECT_EQ(b_->g.gstrInstallDir, "kept");
}

TEST_F(SettingsFiles, LayoutFileWrites) {
  for (const char* vorn : {"C:\\VORN", "C:\\VORN\\"}) {
    b_->g.gstrVornDir = vorn;
    EXPECT_EQ(LayoutFilePath(*b_), "C:\\VORN\\qrvornky.ini");
  }
  EXPECT_EQ(WriteVornDirIni(*b_, "", "top", "1"), -1);
  EXPECT_EQ(WriteVornDirIni(*b_, "fWBxmr01", "top", "1230"), 1);
  EXPECT_EQ(WriteVornDirIni(*b_, "fWBxmr01", "left", "-48000"), 1);
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "top"), "1230");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "left"), "-48000");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "width"), "Error");
  // One blank writes an empty value; an empty value deletes the key.
  EXPECT_EQ(WriteVornDirIni(*b_, "fWBxmr01", "top", " "), 1);
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "top"), "");
  EXPECT_EQ(WriteVornDirIni(*b_, "fWBxmr01", "top", ""), 1);
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "top"), "Error");
  // An empty key deletes the section.
  EXPECT_EQ(WriteVornDirIni(*b_, "fWBxmr01", "", ""), 1);
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr01", "left"), "Error");
  // The settings in the same file are untouched.
  EXPECT_EQ(ReadVornDirIni(*b_, "Condition", "Version"), "3.10");
}

}  // namespace
}  // namespace common
