/*
 * Checks which running programs the wizard counts as the catalogue's and ends. One test asks about
 * single names; the other fills the host's process list and compares the pids recorded as ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reinstall/wizard_fixture.h"

namespace reinstall_test {
namespace {

TEST_F(WizardTest, ListedProgramsByBaseNameOrByPathInTheInstallation) {
  InitWizard();
  struct Case {
    const char* name;
    // When set, a bare name is matched; otherwise the whole path must match, so UOE.EXE counts in
    // C:\VORN\UOE but not directly in C:\VORN. Letter case is ignored either way.
    bool nt;
    bool listed;
  };
  const Case cases[] = {
      {"Bxmrwin.exe", true, true},
      {"BXMRWIN.EXE", true, true},
      {"Bxmrwin", true, true},  // the programs of this system need no ".exe"
      {"uoe.exe", true, true},
      {"NTVDM.EXE", true, true},
      {"QVSET.exe", true, true},
      {"Bxmrwin.exe.bak", true, false},
      {"XBxmrwin.exe", true, false},
      {"ReplaceVorn", true, false},
      {"", true, false},
      {"C:\\VORN\\BXMRWIN.EXE", false, true},
      {"c:\\vorn\\uoe\\UOE.EXE", false, true},
      {"C:\\VORN\\Uoe.exe", false, false},
      {"C:\\OTHER\\Bxmrwin.exe", false, false},
      {"Bxmrwin.exe", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wizard_.IsListedProgram(c.name, c.nt), c.listed) << c.name << " nt=" << c.nt;
  }
}

TEST_F(WizardTest, EveryListedProcessIsEndedWhereverItIsInTheList) {
  InitWizard();
  EXPECT_FALSE(wizard_.CloseRunningPrograms());
  for (pid_t pid = 1; pid <= 600; ++pid) {
    host_.processes.push_back({pid, "bash", "bash"});
  }
  // Pid n sits at index n - 1, so these three are the first, a middle and the last entry.
  host_.processes[0] = {1, "Vornwin.exe", "VORNWIN.EXE"};
  host_.processes[299] = {300, "sleep", "UOE.EXE"};  // found by its argv[0]
  host_.processes[599] = {600, "Bxmrwin", "Bxmrwin"};               // the last one as well
  EXPECT_TRUE(wizard_.CloseRunningPrograms());
  EXPECT_EQ(host_.ended, (std::vector<pid_t>{1, 300, 600}));
}

}  // namespace
}  // namespace reinstall_test
