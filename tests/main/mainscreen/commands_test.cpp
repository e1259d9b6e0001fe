// The main window's commands and the module procedures behind them.
#include "main/mainscreen/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/main/mainscreen/screen_fixture.h"

namespace mainscreen {
namespace {

// Adds nothing to ScreenFixture but a suite name; GoogleTest builds a new fixture object for each
// TEST_F, so no test relies on the state of another.
class Catalog : public ScreenFixture {};

TEST_F(Catalog, ProgramPathWithOrWithoutTrailingBackslash) {
  for (const char* dir : {"C:\\Inst", "C:\\Inst\\", "C:\\Inst\\  "}) {
    b_->g.gstrInstallDir = dir;
    // Eight characters are the folder plus one backslash, so "C:\Inst" passes only if the
    // separator is added to it.
    EXPECT_EQ(CatalogProgramPath(*b_).substr(0, 8), "C:\\Inst\\") << dir;
  }
  b_->g.gstrInstallDir = "C:\\Inst";
  EXPECT_EQ(CatalogProgramPath(*b_), "C:\\Inst\\VORNWIN.EXE");
}

TEST_F(Catalog, MissingProgramOnlyTellsSo) {
  b_->g.gstrInstallDir = "C:\\VORN";
  StartCatalog(*b_);
  // ASSERT rather than EXPECT, because the lines below index boxes[0], which an empty list does
  // not have.
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "C:\\VORN\\VORNWIN.EXEファイルが見つかりません。");
  EXPECT_EQ(host_->boxes[0].style, 48);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [3]");
  EXPECT_TRUE(host_->started.empty());
}

TEST_F(Catalog, StartsOrActivatesTheCatalogProgram) {
  b_->g.gstrInstallDir = "C:\\VORN\\";
  // An empty file is enough here, as this test leaves real_starts alone and looks only at the
  // recorded start.
  std::ofstream(At("C/VORN/VORNWIN.EXE")) << "";
  StartCatalog(*b_);
  EXPECT_TRUE(host_->boxes.empty());
  ASSERT_EQ(host_->started.size(), 1u);
  // The folder was given with its backslash, and the path must not double it; the second element
  // is the program's argument.
  EXPECT_EQ(host_->started[0], (std::vector<std::string>{"C:\\VORN\\VORNWIN.EXE", "QVSTRT"}));

  // A running catalogue program is brought to the front instead.
  host_->windows = {
      {7, "QVA010 Quorin Vorn for Windows [1]", "ThunderRT6FormDC", "VORNWIN.EXE", 0, true}};
  StartCatalog(*b_);
  // Still the one start of the first call, so the second call launched nothing.
  EXPECT_EQ(host_->started.size(), 1u);
  // 7 is the first field of the window listed above.
  EXPECT_EQ(host_->activated, (std::vector<std::uint64_t>{7}));

  // Windows that cannot be listed: the switch failed.
  host_->windows_ok = false;
  StartCatalog(*b_);
  // The boxes are not cleared in this test, so one box in all means that the two earlier calls
  // told nothing.
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "C:\\VORN\\VORNWIN.EXEの起動が出来ませんでした。");
  EXPECT_EQ(host_->boxes[0].style, 48);
}

// A catalogue program that is there but cannot run (no execute permission, a program of another
// system) has not started, and the switch says so.
TEST_F(Catalog, AProgramThatCannotRunIsToldAsNotStarted) {
  b_->g.gstrInstallDir = "C:\\VORN";
  host_->real_starts = true;
  const std::filesystem::perms all = std::filesystem::perms::owner_all |
                                     std::filesystem::perms::group_all |
                                     std::filesystem::perms::others_all;
  struct Case {
    const char* what;
    const char* content;
    std::filesystem::perms perms;
  };
  const Case cases[] = {
      {"not executable", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read},
      {"a Windows program", "MZ\x90", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass must count its own box alone, or the second would find two.
    host_->boxes.clear();
    std::ofstream(At("C/VORN/VORNWIN.EXE")) << c.content;
    std::filesystem::permissions(At("C/VORN/VORNWIN.EXE"), c.perms);
    StartCatalog(*b_);
    ASSERT_EQ(host_->boxes.size(), 1u);
    // The file exists, so the text is that of a failed start, not the "not found" one of
    // MissingProgramOnlyTellsSo.
    EXPECT_EQ(host_->boxes[0].text, "C:\\VORN\\VORNWIN.EXEの起動が出来ませんでした。");
    EXPECT_EQ(host_->boxes[0].style, 48);
    EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [3]");
  }
}

}  // namespace
}  // namespace mainscreen
