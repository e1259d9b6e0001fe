// A catalogue installation to re-install, on a temporary root: QVINST.INI, the install folder
// C:\VORN with its settings (every one of the 51 carried-over keys set), the user's data, a fake
// uninstaller with its log of the installed files, and the catalogue disc in Q: with its marker
// file and a fake setup program. The fake programs are shell scripts that append their name and
// arguments to programs.log and do what the real ones would do to the files: the uninstaller
// removes the program and the order-entry folder, the setup program puts the program back with a
// settings file of new defaults. Files in the root change what they do:
//   setup-writes-no-settings  the setup program leaves no settings file (as when cancelled)
//   setup-hangs               the setup program writes its pid to setup.pid and sleeps
//   setup-leaves-uoe-file     the setup program puts a file where the UOE folder was
//   setup-writes-log          the setup program writes the new installation's log
//   uninstall-shuts-down      the uninstaller asks its caller to end (SIGTERM) as a shutdown does
//   uninstall-hangs           the uninstaller writes its pid to uninstall.pid and sleeps before
//                             it removes anything
//   uninstall-hangs-after-removing  the same once it has removed the program
#ifndef TESTS_REINSTALL_INSTALLATION_H_
#define TESTS_REINSTALL_INSTALLATION_H_

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace reinstall_test {

// The carried-over settings: section and key.
inline std::vector<std::pair<std::string, std::string>> MigratedKeys() {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const char* k : {"Destination", "Channel", "Language", "Version", "FontName", "FontSize",
                        "FontBold", "FontItalic", "MemoUse", "SaveUse", "MultiScreen",
                        "Once_Search", "WHQMemoYM", "CDCopy", "FRSDisp"}) {
    keys.emplace_back("Condition", k);
  }
  for (const char* k : {"NP_Class", "Send_Class", "User_Class", "DownSelect", "AltMstUse",
                        "Upload", "DownFileName"}) {
    keys.emplace_back("ExtApp", k);
  }
  for (const char* k : {"VORNDir", "TEMPDir", "SendDir", "SaveDir", "MemoDir"}) {
    keys.emplace_back("Directory", k);
  }
  for (const char* section : {"CDROM", "OldQrVornwCD"}) {
    keys.emplace_back(section, "Drive_Max");
    for (int n = 1; n <= 7; ++n) keys.emplace_back(section, "Drive" + std::to_string(n));
  }
  keys.emplace_back("DataInfo", "CopyDrive");
  keys.emplace_back("DataInfo", "SavePath");
  for (const char* k : {"A1", "A2", "A3", "B1", "B2", "BxmrP"}) keys.emplace_back("DriveInfo", k);
  return keys;
}

// The user's value of a carried-over key: the ones the run itself reads are real, the others
// name themselves.
inline std::string OldValue(const std::string& section, const std::string& key,
                            const std::string& language) {
  if (section == "Condition" && key == "Destination") return "JP";
  if (section == "Condition" && key == "Language") return language;
  if (section == "Directory" && key == "SaveDir") return "C:\\VORN\\SAVE";
  if (section == "Directory" && key == "MemoDir") return "C:\\VORN\\MEMO\\";
  if (section == "CDROM" && key == "Drive1") return "Q:\\";
  if (section == "CDROM" && key.rfind("Drive", 0) == 0 && key != "Drive_Max") {
    return std::string(1, static_cast<char>('Q' + (key.back() - '1'))) + ":";
  }
  return "old " + section + "." + key;
}

inline std::string SettingsText(const std::string& language,
                                const std::string& value_of_new = "") {
  std::string text;
  std::string current;
  for (const auto& [section, key] : MigratedKeys()) {
    if (section != current) {
      text += (current.empty() ? "" : "\r\n") + std::string("[") + section + "]\r\n";
      current = section;
    }
    text += key + "=" +
            (value_of_new.empty() ? OldValue(section, key, language) : value_of_new) + "\r\n";
  }
  return text;
}

// The uninstaller's log: the installed files, by their names in the install folder.
inline constexpr char kInstalledFiles[] = "VORNWIN.EXE\r\n";

class Installation {
 public:
  // Lays out the installation in the folder "root" of `dir`; `language` is the user's
  // [Condition] Language.
  explicit Installation(const testsupport::ScratchDir& dir, const std::string& language = "JPN")
      : dir_(dir), root_(dir.File("root")) {
    Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\nInstall=C:\\VORN\r\n");
    Write("C/VORN/qrvornky.ini", SettingsText(language) + "\r\n[Layout]\r\nfWBxmr01=1,2\r\n");
    Write("C/VORN/VORNWIN.EXE", "old program");
    Write("C/VORN/KW32INST.LOG", kInstalledFiles);
    Write("C/VORN/user.prm", "user parameters");
    Write("C/VORN/pending.vrn", "pending order");
    Write("C/VORN/HdCopy.ini", "[HdCopy]\r\n");
    Write("C/VORN/UOE/Uoe.ini", "[Uoe]\r\n");
    Write("C/VORN/UOE/spare.ini", "[Spare]\r\n");
    Write("C/VORN/UOE/orders.dat", "order lines");
    Write("C/VORN/SAVE/estimate.wft", "saved estimate");
    Write("C/VORN/MEMO/Memo32.mdb", "memo database");
    Write("C/VORN/DATA/keep.dat", "a folder of its own");
    // The catalogue disc.
    Write("Q/Destcnt.DAT", MarkerRecord("JP"));
    Write("Q/VornPrg/Win2000/Tool/ReplVorn.Exe", "the wizard on the disc");
    WriteScript("C/VORN/UNINST.EXE",
                "if [ -e \"$ROOT/uninstall-shuts-down\" ]; then kill -TERM $PPID; fi\n"
                "if [ -e \"$ROOT/uninstall-hangs\" ]; then echo $$ > \"$ROOT/uninstall.pid\"; "
                "exec sleep 60; fi\n"
                "rm -rf \"$ROOT/C/VORN/VORNWIN.EXE\" \"$ROOT/C/VORN/UOE\"\n"
                "if [ -e \"$ROOT/uninstall-hangs-after-removing\" ]; then "
                "echo $$ > \"$ROOT/uninstall.pid\"; exec sleep 60; fi\n");
    WriteScript("Q/VornPrg/Win2000/Setup/Setup.Exe",
                "if [ -e \"$ROOT/setup-hangs\" ]; then echo $$ > \"$ROOT/setup.pid\"; exec sleep 60; "
                "fi\n"
                "echo 'new program' > \"$ROOT/C/VORN/VORNWIN.EXE\"\n"
                "if [ -e \"$ROOT/setup-writes-log\" ]; then printf '%s' '" +
                    std::string(kInstalledFiles) +
                    "' > \"$ROOT/C/VORN/KW32INST.LOG\"; fi\n"
                "if [ ! -e \"$ROOT/setup-writes-no-settings\" ]; then\n"
                "  printf '%s' '" +
                    SettingsText("", "new default") +
                    "' > \"$ROOT/C/VORN/Qrvornky.ini\"\n"
                    "fi\n"
                    "if [ -e \"$ROOT/setup-leaves-uoe-file\" ]; then rm -rf \"$ROOT/C/VORN/UOE\"; "
                    "echo x > \"$ROOT/C/VORN/UOE\"; fi\n");
  }

  // A marker record of the disc: the destination code, filler, two numbers, one byte.
  static std::string MarkerRecord(const std::string& code) {
    std::string record = code;
    record.resize(10, ' ');
    return record + std::string("\x01\x02\x00\x03", 4) + "Z";
  }

  const std::string& root() const { return root_; }
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    dir_.Write("root/" + rel, bytes);
  }
  std::string Read(const std::string& rel) const { return dir_.Read("root/" + rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }
  void Remove(const std::string& rel) const { std::filesystem::remove_all(Host(rel)); }
  // Sets a mode file of the fake programs.
  void Mode(const std::string& name) const { Write(name, ""); }
  // The fake programs' runs, one line each: program|arg|arg...
  std::vector<std::string> ProgramRuns() const {
    std::vector<std::string> lines;
    std::ifstream in(Host("programs.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  void WriteScript(const std::string& rel, const std::string& body) const {
    Write(rel, "#!/bin/sh\nROOT='" + root_ +
                   "'\n{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '|%s' "
                   "\"$a\"; done; echo; } >> \"$ROOT/programs.log\"\n" +
                   body);
    ::chmod(Host(rel).c_str(), 0755);
  }

  const testsupport::ScratchDir& dir_;
  std::string root_;
};

}  // namespace reinstall_test

#endif  // TESTS_REINSTALL_INSTALLATION_H_
