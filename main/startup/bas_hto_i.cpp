/*
 * Asks the host for processes, top-level windows and folder times, and decides from them whether a
 * helper program is already up, has to be started or can be brought to the front. Program paths
 * are cut to their base name and upper-cased before they are compared. IsProcessRunning works on a
 * capped copy of the process list, while ProcessUoeCheck walks the host's own list. The window
 * search rebuilds the shared gudtWindows on each call, so references into it from an earlier call
 * go stale. The CD drive list comes from the key INI file alone.
 */
#include "main/startup/bas_hto_i.h"

#include <cmath>

#include "main/common/bas_common.h"
#include "main/startup/fwbxmr00.h"
#include "platform/core/failure_words.h"
#include "platform/text/vb.h"

namespace startup {
namespace {

constexpr std::size_t kMaxProcesses = 1025;

// The program name as the Windows side knows it: upper case, ".EXE" at its end.
std::string WindowsExeName(std::string_view name) {
  std::string up = text::vb::UCase(text::vb::Trim(name));
  // The length test comes first because size() - 4 would wrap round for a shorter text. "uoe"
  // becomes "UOE.EXE", while "uoe.exe" only changes case.
  if (up.size() < 4 || up.compare(up.size() - 4, 4, ".EXE") != 0) up += ".EXE";
  return up;
}

// The key two program names are compared by: "Uoe.exe" and " UOE " both give "UOE", and a bare
// ".exe" gives the empty text.
std::string WithoutExe(std::string_view name) {
  std::string up = text::vb::UCase(text::vb::Trim(name));
  if (up.size() >= 4 && up.compare(up.size() - 4, 4, ".EXE") == 0) up.resize(up.size() - 4);
  return up;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::int32_t ListProcessesNT(common::Bxmr& b, std::vector<common::ProcessEntry>& list) {
  list.clear();
  core::Result<std::vector<common::ProcessEntry>> all = b.host.Processes();
  // A refused query looks like no processes at all, so IsProcessRunning then answers false.
  if (!all.ok()) return 0;
  for (const common::ProcessEntry& p : all.value()) {
    // The cap also keeps the number within the 16 bits ListProcesses9x narrows it to.
    if (list.size() == kMaxProcesses) break;
    list.push_back(p);
  }
  return static_cast<std::int32_t>(list.size());
}

std::int16_t ListProcesses9x(common::Bxmr& b, std::vector<common::ProcessEntry>& list) {
  return static_cast<std::int16_t>(ListProcessesNT(b, list));
}

bool IsWinNT() { return true; }

bool IsProcessRunning(common::Bxmr& b, std::string_view name) {
  std::vector<common::ProcessEntry> list;
  if (IsWinNT()) {
    ListProcessesNT(b, list);
  } else {
    ListProcesses9x(b, list);
  }
  const std::string wanted = WithoutExe(FileNameOnly(name));
  // An empty key would match a process whose own name reduces to nothing.
  if (wanted.empty()) return false;
  for (const common::ProcessEntry& p : list) {
    if (p.this_user && WithoutExe(FileNameOnly(p.exe)) == wanted) return true;
  }
  return false;
}

bool HandheldFolderExists(common::Bxmr& b) {
  return b.host.FolderTime("C:\\RX-Pocket").has_value() ||
         b.host.FolderTime("C:\\Quorin\\RX-Pocket").has_value();
}

std::optional<double> SendClassNumber(const common::Bxmr& b) {
  if (!text::vb::IsNumeric(b.g.gstrSendClass)) return std::nullopt;
  return std::trunc(text::vb::Val(b.g.gstrSendClass));
}

bool IsHarrowMode(common::Bxmr& b) {
  // An empty optional never equals 2, so a send class that is no number needs no test here; "2.7"
  // is cut to 2 and does count.
  return SendClassNumber(b) == 2 && text::vb::UCase(b.g.gstrOnline) == "HARROW";
}

bool ProcessUoeCheck(common::Bxmr& b) {
  core::Result<std::vector<common::ProcessEntry>> all = b.host.Processes();
  // An empty list is handled like a failed query: nothing is started, since a running copy cannot
  // be ruled out.
  if (!all.ok() || all.value().empty()) {
    b.host.MsgBox("失敗", forms::kMbInformation, "確認");
    return false;
  }
  bool running = false;
  for (const common::ProcessEntry& p : all.value()) {
    // Another user's order-entry program is out of this user's exchange: ours is started.
    if (!p.this_user) continue;
    // "pid name", trimmed and upper-cased: the test is on its end.
    const std::string entry = std::to_string(p.pid) + " " + WindowsExeName(FileNameOnly(p.exe));
    // Process 812 running as "uoe" is tested as "812 UOE.EXE". Unlike IsProcessRunning, a longer
    // name such as "XUOE.EXE" matches too.
    if (EndsWith(entry, "UOE.EXE")) {
      running = true;
      break;
    }
  }
  if (running) return false;
  std::string path = b.g.gstrVornDir;
  path += EndsWith(text::vb::Trim(path), "\\") ? "UOE\\" : "\\UOE\\";
  path += "UOE.EXE";
  core::Status started = b.host.StartProgram({path});
  if (!started.ok()) {
    b.host.MsgBox(core::FailureWords(started.About(path)), forms::kMbCritical, b.g.gstrTitle);
    return false;
  }
  return true;
}

int EnumTopWindows(common::Bxmr& b) {
  b.g.gudtWindows.clear();
  core::Result<std::vector<common::WindowInfo>> windows = b.host.TopWindows();
  if (!windows.ok()) return 0;
  // An untitled window's entry is taken by the next window, as the enumeration callback did.
  std::size_t index = 0;
  for (const common::WindowInfo& w : windows.value()) {
    // With the titles "A", "" and "B", the blank window takes slot 1, index stays at 1 and "B"
    // overwrites it. A blank window at the very end has no successor and remains as the last
    // entry.
    b.g.gudtWindows.resize(index + 1);
    b.g.gudtWindows[index] = w;
    b.g.gudtWindows[index].exe = FileNameOnly(w.exe);
    if (!text::vb::Trim(w.title).empty()) ++index;
  }
  return 1;
}

bool ActivateOrStartCatalog(common::Bxmr& b, std::string_view path) {
  // Without a window list a running copy could not be seen, so no second one is started.
  if (EnumTopWindows(b) == 0) return false;
  const std::string wanted = text::vb::UCase(kCatalogWindowTitle);
  for (const common::WindowInfo& w : b.g.gudtWindows) {
    if (text::vb::UCase(w.title) == wanted && w.parent == 0 && w.visible) {
      if (b.host.IsIconic(w.hwnd)) b.host.ShowWindowNormal(w.hwnd);
      b.host.ActivateWindow(w.hwnd);
      return true;
    }
  }
  // A program file that cannot run (no execute permission, a program of another system) has
  // not started: the caller tells the clerk so.
  return b.host.StartProgram({std::string(path), common::kStartToken}).ok();
}

std::string FileNameOnly(std::string_view value) {
  std::string s = common::StripNull(value);
  const std::size_t slash = s.find_last_of('\\');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  return s;
}

void GetCDDriveList(common::Bxmr& b, std::int16_t& count, std::string& list) {
  count = 0;
  list.clear();
  const std::string max = common::ReadIni(b, b.g.gstrKeyIni, "CDROM", "Drive_Max");
  const std::string missing = SettingsText(b.g.gstrKeyIni, "CDROM");
  if (max.empty()) {
    ShowMissingDriveKey(b, missing);
    return;
  }
  core::Result<std::int16_t> n = text::vb::CInt(text::vb::Val(max));
  if (!n.ok()) return;
  // Stays at the configured number even when drive keys turn out to be missing, so it can exceed
  // the entries in list.
  count = n.value();
  // The library takes the count as configured; only the keys read are bounded, as at start-up.
  for (int i = 1; i <= DriveKeysToRead(count); ++i) {
    const std::string drive =
        common::ReadIni(b, b.g.gstrKeyIni, "CDROM", "Drive" + std::to_string(i));
    if (drive.empty()) {
      ShowMissingDriveKey(b, missing);
      continue;
    }
    list += drive;
    // Each entry ends in "\*" whether or not the key has its backslash: "D:" and "E:\" give
    // "D:\*E:\*".
    list += drive.back() == '\\' ? "*" : "\\*";
  }
}

}  // namespace startup
