#include "reinstall/replace_wizard.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/core/plain_file.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"
#include "platform/winapi/process_end.h"
#include "platform/winapi/shell.h"
#include "reinstall/file_util.h"
#include "reinstall/wizard_strings.h"

namespace reinstall {
namespace {

using std::chrono::milliseconds;

constexpr char kQvinstIni[] = "QVINST.INI";
constexpr milliseconds kWaitStep(500);

// The settings the new installation takes over from the old one, in the order they are copied.
struct MigratedSection {
  const char* section;
  std::vector<std::string> keys;
};

std::vector<std::string> NumberedDrives() {
  std::vector<std::string> keys = {"Drive_Max"};
  for (int n = 1; n <= 7; ++n) keys.push_back("Drive" + std::to_string(n));
  return keys;
}

const std::vector<MigratedSection>& MigratedSettings() {
  static const std::vector<MigratedSection> table = {
      {"Condition",
       {"Destination", "Channel", "Language", "Version", "FontName", "FontSize", "FontBold",
        "FontItalic", "MemoUse", "SaveUse", "MultiScreen", "Once_Search", "WHQMemoYM", "CDCopy",
        "FRSDisp"}},
      {"ExtApp",
       {"NP_Class", "Send_Class", "User_Class", "DownSelect", "AltMstUse", "Upload",
        "DownFileName"}},
      {"Directory", {"VORNDir", "TEMPDir", "SendDir", "SaveDir", "MemoDir"}},
      {"CDROM", NumberedDrives()},
      {"OldQrVornwCD", NumberedDrives()},
      {"DataInfo", {"CopyDrive", "SavePath"}},
      {"DriveInfo", {"A1", "A2", "A3", "B1", "B2", "BxmrP"}},
  };
  return table;
}

// "X:\..." : a folder on a drive, not one relative to the current drive or folder.
bool IsAbsoluteFolder(std::string_view path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') ||
                              (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && path[2] == '\\';
}

// [InstInfo] Install of QVINST.INI in the Windows folder, followed by "\"; "" when the file or
// the key is missing.
std::string InstallFolder(const winapi::Root& root) {
  IniFile qvinst(root);
  std::string install;
  if (!qvinst.Open(kWindowsFolder, kQvinstIni) ||
      !qvinst.GetString("InstInfo", "Install", &install)) {
    return {};
  }
  return qvinst.AddBackslash(install);
}

// The folder a Windows path of the drive map names, as the file system has it: "..", symbolic
// links and the case of its existing names resolved, no trailing "/". "" for a path off the
// drive map. Names that do not exist yet keep their case, so these compare without case, as the
// drive map resolves names.
std::string RealFolder(const winapi::Root& root, std::string_view path) {
  if (!OnDriveMap(root, path)) return {};
  std::error_code ec;
  std::string real = std::filesystem::weakly_canonical(root.Map(path).value(), ec).string();
  if (ec) return {};
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  return real;
}

bool SameFolder(std::string_view a, std::string_view b) {
  return !a.empty() && winapi::EqualsNoCase(a, b);
}

// True when the folder `inner` is `outer` or lies inside it (both as RealFolder gives them).
bool Within(std::string_view inner, std::string_view outer) {
  if (outer.empty() || inner.size() < outer.size()) return false;
  return SameFolder(inner.substr(0, outer.size()), outer) &&
         (inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/');
}

// True when `folder` (ending in "\") is an absolute folder of the drive map that exists.
bool FolderExists(const winapi::Root& root, const std::string& folder) {
  return IsAbsoluteFolder(folder) && winapi::IsDirectory(root, folder);
}

// True when the folder `folder` (one that exists) holds what is not the catalogue's: a drive's
// root, the Windows folder or the system folder (wherever the drive map puts it), a folder that
// holds one of them or one inside one of them.
bool IsSystemFolder(const winapi::Root& root, const std::string& folder) {
  const std::string real = RealFolder(root, folder);
  if (real.empty() || SameFolder(real, RealFolder(root, folder.substr(0, 3)))) return true;
  for (const std::string& system : {root.WindowsDir(), root.SystemDir()}) {
    const std::string system_real = RealFolder(root, system);
    if (Within(system_real, real) || Within(real, system_real)) return true;
  }
  return false;
}

// True when `folder` (ending in "\") can be the install folder whose files the run deletes.
bool IsInstallFolder(const winapi::Root& root, const std::string& folder) {
  return FolderExists(root, folder) && !IsSystemFolder(root, folder);
}

// True when the two files of this machine hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(a, ec);
  if (ec || std::filesystem::file_size(b, ec) != size || ec) return false;
  std::string bytes_a, bytes_b;
  return core::ReadPlainFile(a, &bytes_a) == core::PlainFileRead::kRead &&
         core::ReadPlainFile(b, &bytes_b) == core::PlainFileRead::kRead && bytes_a == bytes_b;
}

}  // namespace

std::string CanonicalFolder(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  const std::filesystem::path real = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? absolute.string() : real.string();
}

WizardHost::WizardHost(const winapi::Root& root)
    : root_(root), root_dir_(CanonicalFolder(root.dir())) {}

std::vector<winapi::ProcessInfo> WizardHost::ListProcesses() {
  return winapi::ListProcessesOnRoot(root_dir_);
}

core::Status WizardHost::EndProcess(const winapi::ProcessInfo& process) {
  return winapi::EndListedProcess(process);
}

void WizardHost::Pause(milliseconds wait, WizardWindow* window) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (window != nullptr) window->PumpMessages();
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - now, milliseconds(50)));
  }
}

int RunAndWait(WizardHost& host, std::string_view command_line, milliseconds step,
               WizardWindow* window) {
  std::vector<std::string> argv = winapi::SplitCommandLine(host.root(), command_line);
  if (argv.empty()) return kChildNotStarted;
  core::Result<int> ended = winapi::RunAndWait(
      host.root(), argv, step,
      [window] {
        if (window != nullptr) window->PumpMessages();
      },
      host.ChildTimeout());
  if (ended.ok()) return kChildEnded;
  return ended.status().code() == winapi::kErrTimeout ? kChildTimedOut : kChildNotStarted;
}

bool ReplaceWizard::Init(WizardWindow* window) {
  OwnerWindow = window;
  const winapi::Root& root = host_.root();
  FileUtil files(root);
  ready_ = false;
  system_folder_refused_ = false;
  InstallDir = InstallFolder(root);
  BackupDir = InstallDir + "Replace";
  // The run deletes the files directly in the install folder: a drive's root, the Windows
  // folder or one inside it ("C:\QV\..\..\", "C:\WINDOWS\", "C:\WINDOWS\SYSTEM\") would
  // lose files that are not the catalogue's.
  if (!IsInstallFolder(root, InstallDir)) {
    system_folder_refused_ = FolderExists(root, InstallDir);
    refusal_path_ = InstallDir.empty()
                        ? files.AddBackslash(root.WindowsDir()) + kQvinstIni + " [InstInfo] Install"
                        : InstallDir;
    return false;
  }
  // A back-up is carried on from by the start through the Startup entry of the run that made
  // it, once that run's uninstall removed something, and by a start that finds no installation
  // beside it (the run that made it uninstalled it): its settings are the user's then; the installed file is gone or is the one the setup
  // program left. Every other start makes a back-up of its own, from the installation as it is
  // now: an earlier run's back-up may be older than what the user has since changed.
  carry_on_ = BackupExists() && ((StartupEntryExists() && ResumeDue()) ||
                                 !files.FileExists(InstallDir + kKeyIniName));
  KeyIniPath = carry_on_ ? BackupDir + "\\" + kKeyIniName : InstallDir + kKeyIniName;
  IniFile settings(root);
  if (!settings.Open(kIniAbsolutePath, KeyIniPath)) {
    refusal_path_ = InstallDir + kKeyIniName;
    return false;
  }
  std::string value;
  if (settings.GetString("Condition", "Destination", &value)) DestCode = text::vb::Left(value, 2);
  DiscDest = DestCode == "DM" ? "JP" : DestCode;
  if (settings.GetString("Condition", "Language", &value)) LanguageCode = text::vb::Left(value, 3);
  settings.GetString("Directory", "SaveDir", &SaveDirPath);
  SaveDirPath = files.AddBackslash(SaveDirPath);
  settings.GetString("Directory", "MemoDir", &MemoDirPath);
  MemoDirPath = files.AddBackslash(MemoDirPath);
  // The user's saved estimates and memos must survive the delete of the old files (directly in
  // the install folder) and the delete of the back-up at the end.
  const std::string install = RealFolder(root, InstallDir);
  const std::string backup = RealFolder(root, BackupDir);
  for (const std::string* data : {&SaveDirPath, &MemoDirPath}) {
    const std::string real = RealFolder(root, *data);
    if (SameFolder(real, install) || Within(real, backup)) {
      refusal_path_ = InstallDir;
      return false;
    }
  }
  ready_ = true;
  return true;
}

bool ReplaceWizard::BackupExists() const {
  return !BackupDir.empty() && FileUtil(host_.root()).FileExists(BackupDir + "\\" + kKeyIniName);
}

bool ReplaceWizard::StartupEntryExists() {
  core::Result<std::string> folder = winapi::GetSpecialFolder(winapi::SpecialFolder::kStartup);
  ShortcutPath = folder.ok() ? folder.value() + "\\" + kShortcutName : "";
  return !ShortcutPath.empty() &&
         winapi::FileExists(host_.root(), winapi::LinkFilePath(ShortcutPath));
}

std::string ReplaceWizard::ResumeMarkerPath() const {
  return BackupDir + "\\" + kResumeMarkerName;
}

bool ReplaceWizard::ResumeDue() const {
  const winapi::Root& root = host_.root();
  core::Result<winapi::File> mark =
      winapi::File::Open(root, ResumeMarkerPath(), winapi::File::Mode::kInput);
  if (!mark.ok()) return false;
  core::Result<std::string> stage = mark.value().LineInput();
  if (!stage.ok()) return false;
  if (stage.value() == kUninstallDone) return true;
  if (stage.value() != kUninstallBegun) return false;
  // Killed together with the uninstaller before it removed anything, the run left the
  // installation whole, and the clerk may have gone on changing it since.
  FileUtil files(root);
  while (!mark.value().Eof()) {
    core::Result<std::string> target = mark.value().LineInput();
    if (!target.ok()) return false;
    if (!target.value().empty() && !files.PathExists(target.value())) return true;
  }
  return false;
}

bool ReplaceWizard::MarkUninstallBegun() {
  std::vector<std::string> lines = UninstallTargets();
  lines.insert(lines.begin(), kUninstallBegun);
  return WriteResumeMark(lines);
}

bool ReplaceWizard::MarkUninstallDone() { return WriteResumeMark({kUninstallDone}); }

bool ReplaceWizard::WriteResumeMark(const std::vector<std::string>& lines) {
  core::Result<winapi::File> mark =
      winapi::File::Open(host_.root(), ResumeMarkerPath(), winapi::File::Mode::kOutput);
  if (!mark.ok()) return false;
  core::Status written;
  for (auto line = lines.begin(); written.ok() && line != lines.end(); ++line) {
    written = mark.value().PrintLine(*line);
  }
  const core::Status closed = mark.value().Close();
  return written.ok() && closed.ok();
}

std::vector<std::string> ReplaceWizard::UninstallTargets() const {
  const winapi::Root& root = host_.root();
  FileUtil files(root);
  const std::string log = InstallDir + kUninstallLogName;
  if (!files.FileExists(log)) return {};
  std::vector<std::string> targets = {log};
  core::Result<winapi::File> in = winapi::File::Open(root, log, winapi::File::Mode::kInput);
  if (!in.ok()) return targets;
  while (!in.value().Eof()) {
    core::Result<std::string> line = in.value().LineInput();
    if (!line.ok()) break;
    const std::string name = text::vb::Trim(line.value());
    // A line that names no file of the drive map (a heading, a pattern) is passed over.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) continue;
    const std::string path = IsAbsoluteFolder(name) ? name : InstallDir + name;
    if (OnDriveMap(root, path) && files.PathExists(path)) targets.push_back(path);
  }
  return targets;
}

void ReplaceWizard::UnmarkBackup() {
  winapi::KillFileOrLink(host_.root(), ResumeMarkerPath()).IgnoreError();
}

int ReplaceWizard::CheckStartupShortcut() {
  FindSetupOnCD();
  const bool exists = StartupEntryExists();
  if (ShortcutPath.empty()) return 0;
  // The entry carries on only the run whose back-up it finds marked, and only once its
  // uninstall has removed something; without the back-up the first start did nothing yet: this
  // is a first start again, with the warning page and the closing of programs.
  SecondRun = exists && BackupExists() && ResumeDue();
  if (SecondRun) return 1;
  // The entry written now is this start's: the back-up there is no longer any run's to resume
  // until this start's run takes it on. The run's own back-up then deletes it, or keeps it aside
  // when it holds a file found nowhere else.
  UnmarkBackup();
  WriteStartupShortcut();
  return 0;
}

void ReplaceWizard::WriteStartupShortcut() {
  // Without the disc there is no wizard to point at.
  if (ShortcutPath.empty() || CdRoot.empty()) return;
  winapi::CreateShellLink(host_.root(), ShortcutPath,
                          {CdRoot + kShortcutTarget, kShortcutDescription, BackupDir})
      .IgnoreError();
}

void ReplaceWizard::DeleteStartupShortcut() {
  if (ShortcutPath.empty()) return;
  // The Startup folder is the session's own (a host path), not a folder of the drive map.
  winapi::ShellDelete(host_.root(), {winapi::LinkFilePath(ShortcutPath)}).IgnoreError();
}

bool ReplaceWizard::PauseStops(int wait) {
  host_.Pause(milliseconds(wait), OwnerWindow);
  return OwnerWindow != nullptr && OwnerWindow->ShutdownQueried();
}

int ReplaceWizard::Run(const ProgressStep& progress) {
  if (!ready_) return kRunFailed;
  const winapi::Root& root = host_.root();
  // Every folder the run reads, writes or deletes in is a Windows path of the drive map; a
  // settings value that names a host path ("/tmp/...") would take it outside the installation.
  // Nothing is done then. (A drive the map lacks leads nowhere: it holds no disc, no data.)
  std::vector<std::string> paths = {InstallDir,  KeyIniPath,  BackupDir,
                                    SaveDirPath, MemoDirPath, root.WindowsDir()};
  for (const std::string& drive : ConfiguredDrives()) paths.push_back(drive);
  for (const std::string& path : paths) {
    if (IsHostPath(path)) return kRunFailed;
  }
  WizardWindow* const w = OwnerWindow;
  auto stopped = [w] { return w != nullptr && w->ShutdownQueried(); };
  const std::string uninstall =
      InstallDir + "UNINST.EXE /A /S" + " " + InstallDir + kUninstallLogName;
  progress(w, 0);
  if (FindSetupOnCD() != 1) {
    DeleteStartupShortcut();
    return kRunNoDisc;
  }
  // The entry was left out when the wizard opened without the disc.
  WriteStartupShortcut();
  if (PauseStops(300)) return kRunStopped;
  // The back-up carried on from holds the user's data: making it again would overwrite it with
  // what the failed start left, and the old installation is gone already. It is marked as this
  // run's, so that a restart in the middle carries on from it again; a run of its own marks its
  // back-up only as the uninstall begins.
  if (carry_on_) {
    if (!MarkUninstallDone()) return kRunFailed;
  } else {
    if (!SetEarlierBackupAside()) return kRunFailed;
    FileUtil files(root);
    winapi::FileCopy(root, KeyIniPath,
                     files.AddBackslash(files.GetSystemPath(kWindowsFolder)) + kKeyIniName)
        .IgnoreError();
    progress(w, 1);
    if (!BackupUserData()) return kRunFailed;
    if (PauseStops(300)) return kRunStopped;
    progress(w, 2);
    // Up to here the installation is whole, and a run stopped before this point leaves it to the
    // clerk, who may go on changing it: a later start makes a back-up of its own. From the
    // uninstaller's start on, it may be half gone and only the back-up holds the user's data: the
    // mark names what the uninstaller is to remove, so that a later start sees whether it did.
    if (!MarkUninstallBegun()) return kRunFailed;
    const int uninstalled = RunAndWait(host_, uninstall, kWaitStep, w);
    if (stopped()) return kRunStopped;
    if (uninstalled == kChildTimedOut) return kRunFailed;
    if (PauseStops(200)) return kRunStopped;
    // Files only, directly in the install folder: the back-up folder and the others stay.
    FileOperation(root).Delete({InstallDir + "*.*"}).IgnoreError();
    // The installation is gone: from here on the setup program may put back every file the mark
    // names, and a restart still carries on.
    if (!MarkUninstallDone()) return kRunFailed;
    if (PauseStops(100)) return kRunStopped;
  }
  progress(w, 4);
  if (PauseStops(5000)) return kRunStopped;
  const int installed = RunAndWait(host_, SetupCommand, kWaitStep, w);
  if (stopped()) return kRunStopped;
  if (installed != kChildEnded) return kRunFailed;
  if (PauseStops(300)) return kRunStopped;
  progress(w, 5);
  const int migrated = MigrateSettings();
  if (PauseStops(100)) return kRunStopped;
  if (!FileUtil(root).FileExists(NewKeyIniPath) || migrated != 1) return kRunFailed;
  const std::string uoe = InstallDir + "UOE\\";
  const std::pair<std::string, const char*> restores[] = {
      {MemoDirPath, "Memo32.mdb"}, {SaveDirPath, "*.wft"}, {InstallDir, "*.prm"},
      {uoe, "Uoe.ini"},            {uoe, "*.dat"},         {InstallDir, "*.vrn"},
      {InstallDir, "HdCopy.ini"},
  };
  bool restored = true;
  for (const auto& [folder, pattern] : restores) {
    if (!RestoreFile(folder, pattern)) restored = false;
    if (stopped()) return kRunStopped;
  }
  if (PauseStops(100)) return kRunStopped;
  // The back-up goes only when everything is back in place.
  if (!restored) return kRunFailed;
  FileOperation(root).Delete({BackupDir}).IgnoreError();
  host_.Pause(milliseconds(200), w);
  return kRunDone;
}

bool ReplaceWizard::SetEarlierBackupAside() {
  const winapi::Root& root = host_.root();
  // Only a folder is a back-up; a file in its place makes the back-up fail, as it always did.
  if (!winapi::IsDirectory(root, BackupDir)) return true;
  if (!BackupHoldsAnOnlyCopy()) {
    FileOperation(root).Delete({BackupDir}).IgnoreError();
    return !FileUtil(root).PathExists(BackupDir);
  }
  for (int n = 1; n <= 999; ++n) {
    const std::string aside = BackupDir + "." + std::to_string(n);
    const core::Status renamed = winapi::Name(root, BackupDir, aside);
    if (renamed.code() == winapi::kErrFileAlreadyExists) continue;
    if (!renamed.ok()) return false;
    if (OwnerWindow != nullptr) {
      OwnerWindow->Tell((IsLanguageJpn() ? kEarlierBackupKeptJpn : kEarlierBackupKept) + aside);
    }
    return true;
  }
  return false;
}

bool ReplaceWizard::BackupHoldsAnOnlyCopy() const {
  namespace fs = std::filesystem;
  const winapi::Root& root = host_.root();
  const core::Result<std::string> backup = root.Map(BackupDir);
  if (!backup.ok()) return true;
  const std::string sources[] = {MemoDirPath, SaveDirPath, InstallDir, InstallDir + "UOE\\"};
  std::error_code ec;
  fs::recursive_directory_iterator it(backup.value(), ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    if (it->is_symlink(entry_ec) || !it->is_regular_file(entry_ec)) continue;
    const std::string name = it->path().filename().string();
    if (it.depth() == 0 && winapi::EqualsNoCase(name, kResumeMarkerName)) continue;
    bool copied = false;
    for (const std::string& folder : sources) {
      if (!OnDriveMap(root, folder)) continue;
      const core::Result<std::string> there = root.Map(folder + name);
      if (there.ok() && fs::is_regular_file(there.value(), entry_ec) &&
          SameBytes(it->path().string(), there.value())) {
        copied = true;
        break;
      }
    }
    if (!copied) return true;
  }
  // A folder that could not be read through may hold anything.
  return static_cast<bool>(ec);
}

bool ReplaceWizard::BackupUserData() {
  const winapi::Root& root = host_.root();
  std::vector<std::string> list = {MemoDirPath + "Memo32.mdb"};
  AppendIfExists(&list, SaveDirPath, "*.wft");
  for (const char* pattern :
       {"*.prm", "Uoe\\*.ini", "Uoe\\*.dat", "*.vrn", "HdCopy.ini", "QRVORNKY.ini"}) {
    AppendIfExists(&list, InstallDir, pattern);
  }
  const bool folder_was_there = FileUtil(root).PathExists(BackupDir);
  FileOperation copy(root);
  // The memo file is on the list whether it exists or not, and only its absence is passed over
  // (its folder may be missing or unset as well); it goes on its own so that it cannot hide a
  // failure of the others. Anything else that failed, and above all a settings file that did not
  // arrive, makes the back-up useless.
  const core::Status memo = copy.Copy({list.front()}, BackupDir);
  const core::Status rest = copy.Copy({list.begin() + 1, list.end()}, BackupDir);
  const bool memo_copied = memo.ok() || memo.code() == winapi::kErrFileNotFound ||
                           memo.code() == winapi::kErrPathNotFound;
  if (memo_copied && rest.ok() && BackupExists()) return true;
  // A folder that was there already keeps what else it holds, but not the settings file, which
  // would make the next start take it for a back-up.
  FileOperation(root)
      .Delete({folder_was_there ? BackupDir + "\\" + kKeyIniName : BackupDir})
      .IgnoreError();
  return false;
}

int ReplaceWizard::AppendIfExists(std::vector<std::string>* list, std::string_view folder,
                                  std::string_view pattern) {
  std::string entry = std::string(folder) + std::string(pattern);
  if (!FileUtil(host_.root()).PathExists(entry)) return 0;
  const int bytes = static_cast<int>(entry.size()) + 1;
  list->push_back(std::move(entry));
  return bytes;
}

bool ReplaceWizard::RestoreFile(std::string_view target_folder, std::string_view pattern) {
  const winapi::Root& root = host_.root();
  const std::string source = BackupDir + "\\" + std::string(pattern);
  bool ok = true;
  if (FileUtil(root).PathExists(source)) {
    ok = FileOperation(root).Copy({source}, target_folder).ok();
  }
  host_.Pause(milliseconds(100), OwnerWindow);
  return ok;
}

int ReplaceWizard::MigrateSettings() {
  const winapi::Root& root = host_.root();
  FileUtil files(root);
  // Only the installation that QVINST.INI names now: without it there is no settings file to
  // carry the values into, and none elsewhere may pass for it.
  NewInstallDir = InstallFolder(root);
  NewKeyIniPath = NewInstallDir.empty() ? "" : NewInstallDir + "\\" + kKeyIniName;
  if (!IsInstallFolder(root, NewInstallDir) || !files.FileExists(NewKeyIniPath)) return 0;
  const std::string source = BackupDir + "\\" + kKeyIniName;
  // Without the saved settings nothing can be carried over; the new defaults would pass for the
  // user's settings.
  if (!files.FileExists(source)) return 0;
  bool all_written = true;
  for (const MigratedSection& s : MigratedSettings()) {
    for (const std::string& key : s.keys) {
      if (!CopyIniValue(source, NewKeyIniPath, s.section, key)) all_written = false;
    }
  }
  return all_written ? 1 : 0;
}

bool ReplaceWizard::CopyIniValue(std::string_view source, std::string_view target,
                                 std::string_view section, std::string_view key) {
  IniFile from(host_.root());
  std::string value;
  if (!from.Open(kIniAbsolutePath, source) || !from.GetString(section, key, &value) ||
      value.empty()) {
    return true;
  }
  IniFile to(host_.root());
  return to.Open(kIniAbsolutePath, target) && to.WriteString(section, key, value);
}

}  // namespace reinstall
