// Closing the catalogue's running programs before their files are replaced.
#include <string>

#include "platform/winapi/process.h"
#include "reinstall/replace_wizard.h"

namespace reinstall {
namespace {

// The programs that must not run while the catalogue is replaced, in the order they are
// compared.
constexpr const char* kProgramsToClose[] = {
    "Uoe.exe",    "Vornwin.exe", "Bxmrwin.exe", "Z19win.exe", "E_Vorn.exe",
    "QVMenu.exe", "QVH010.exe",  "QVM010.exe",  "QVP010.exe", "QVY010.exe",
    "QVSET.exe",  "SiVorn.exe",  "NTVDM.exe",
};

}  // namespace

int IsWindowsNT() { return 1; }

bool ReplaceWizard::IsListedProgram(std::string_view process_name, bool nt) const {
  if (process_name.empty()) return false;
  for (const char* program : kProgramsToClose) {
    if (nt) {
      // A base name, without case; the programs of this system may have no ".exe".
      if (winapi::IsProgramName(process_name, program)) return true;
      continue;
    }
    // Full paths: the programs in the install folder, the order-entry program in its folder.
    const std::string path = winapi::EqualsNoCase(program, "UOE.EXE")
                                 ? InstallDir + "UOE\\" + program
                                 : InstallDir + program;
    if (winapi::EqualsNoCase(path, process_name)) return true;
  }
  return false;
}

bool ReplaceWizard::CloseRunningPrograms() {
  const bool nt = IsWindowsNT() == 1;
  const std::vector<winapi::ProcessInfo> processes = host_.ListProcesses();
  if (processes.empty()) return false;
  for (const winapi::ProcessInfo& p : processes) {
    if (IsListedProgram(p.exe_name, nt) || IsListedProgram(p.arg0_name, nt)) {
      host_.EndProcess(p).IgnoreError();
    }
  }
  return true;
}

}  // namespace reinstall
