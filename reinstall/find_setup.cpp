// The search for the catalogue disc: the configured drives in order, each drive's marker file
// compared with the installation's destination, and the disc's setup program.
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "reinstall/dest_count.h"
#include "reinstall/file_util.h"
#include "reinstall/replace_wizard.h"

namespace reinstall {

std::vector<std::string> ReplaceWizard::ConfiguredDrives() const {
  IniFile settings(host_.root());
  settings.Open(kIniAbsolutePath, KeyIniPath);
  std::vector<std::string> roots;
  for (int n = 1; n <= 7; ++n) {
    std::string drive;
    settings.GetString("CDROM", "Drive" + std::to_string(n), &drive);
    if (drive.empty()) break;
    roots.push_back(settings.AddBackslash(drive));
  }
  return roots;
}

int ReplaceWizard::FindSetupOnCD() {
  const winapi::Root& root = host_.root();
  FileUtil files(root);
  // The disc is looked for now: one found by an earlier search may have been taken out since.
  SetupCommand.clear();
  CdRoot.clear();
  bool unreadable = false;
  for (const std::string& drive_root : ConfiguredDrives()) {
    const std::string marker = files.FindFirstName(drive_root + "Destcnt.*");
    if (marker.empty()) continue;
    // Each drive is read with its own reader.
    DestCountReader reader(root);
    reader.Open(drive_root + marker);
    std::string entries(kDestEntryBuffer, '\0');
    std::int64_t position = 0;
    if (reader.Read(&entries, &position) != 1) {
      // An empty or unreadable marker on one drive says nothing about the others.
      unreadable = true;
      continue;
    }
    const std::string code = text::FromSjis(std::string(entries.c_str(), 0, 2));
    if (code != DiscDest) continue;
    const std::string setup = drive_root + kSetupProgram;
    if (files.FileExists(setup)) {
      SetupCommand = setup + " /Replace";
      CdRoot = drive_root;
      break;
    }
  }
  if (!SetupCommand.empty()) return 1;
  return unreadable ? -1 : 0;
}

}  // namespace reinstall
