// The re-install behind the wizard's start button: the wizard object with the settings and paths
// of the run, the Startup entry that brings the wizard back after a restart, the back-up of the
// user's data, the uninstaller and the disc's setup program, the carrying over of the settings
// and the restore; the disc search and the closing of running programs as well.
//
// Operations answer 1 for done, 0 for a negative answer and -1 for an error, and raise nothing.
// Paths are Windows paths on the drive map of the host's root; folder fields end in "\".
#ifndef REINSTALL_REPLACE_WIZARD_H_
#define REINSTALL_REPLACE_WIZARD_H_

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/process.h"

namespace reinstall {

// The wizard's dialog as the run sees it.
class WizardWindow {
 public:
  WizardWindow() = default;
  WizardWindow(const WizardWindow&) = delete;
  WizardWindow& operator=(const WizardWindow&) = delete;
  virtual ~WizardWindow() = default;

  // Lets the dialog handle what is waiting (repaints, the shutdown query) while the run waits.
  virtual void PumpMessages() = 0;
  // True once the system has asked to shut down or log off: the dialog has ended, and the run
  // starts no further step.
  virtual bool ShutdownQueried() const = 0;
  // Tells the user something the run did, in a message box of the dialog.
  virtual void Tell(const std::string& text) = 0;
};

// The progress operation: the dialog and a progress step 0 to 5.
using ProgressStep = std::function<void(WizardWindow* window, int step)>;

// `dir` as an absolute path with its symbolic links resolved; a relative one is taken from the
// current folder.
std::string CanonicalFolder(const std::string& dir);

// The machine as the wizard sees it. Tests give their own waits and process lists.
class WizardHost {
 public:
  // Resolves the root's folder now, once, to its absolute canonical path: the programs of this
  // installation are told by it, whatever folder they or the wizard were started from.
  explicit WizardHost(const winapi::Root& root);
  WizardHost(const WizardHost&) = delete;
  WizardHost& operator=(const WizardHost&) = delete;
  virtual ~WizardHost() = default;

  const winapi::Root& root() const { return root_; }
  // The root's folder as resolved at the start.
  const std::string& root_dir() const { return root_dir_; }

  // The running processes of this installation (winapi::ListProcessesOnRoot).
  virtual std::vector<winapi::ProcessInfo> ListProcesses();
  // Ends a listed process (winapi::EndListedProcess).
  virtual core::Status EndProcess(const winapi::ProcessInfo& process);
  // A fixed wait of the run; the window's messages keep flowing (window may be nullptr).
  virtual void Pause(std::chrono::milliseconds wait, WizardWindow* window);
  // How long the uninstaller or the setup program may run before the wizard stops waiting.
  virtual std::chrono::milliseconds ChildTimeout() const { return std::chrono::hours(2); }

 private:
  const winapi::Root& root_;
  std::string root_dir_;
};

// Results of ReplaceWizard::Run.
inline constexpr int kRunDone = 1;
inline constexpr int kRunFailed = 0;  // the new settings missing, or a step failed: back-up kept
inline constexpr int kRunNoDisc = -1;
inline constexpr int kRunStopped = 2;  // the system shuts down; no further step was started

// RunAndWait's answers.
inline constexpr int kChildEnded = 0;
inline constexpr int kChildNotStarted = -1;
inline constexpr int kChildTimedOut = -2;

// Starts a Windows command line (split into program and arguments by the Windows rules, never
// through a shell) and waits for its end; every `step` the window's messages flow. The host's
// ChildTimeout bounds the wait: kChildTimedOut leaves the program running.
int RunAndWait(WizardHost& host, std::string_view command_line, std::chrono::milliseconds step,
               WizardWindow* window);

// Names of the installation's files and of the wizard's own.
inline constexpr char kKeyIniName[] = "Qrvornky.ini";
inline constexpr char kShortcutName[] = "ReplVorn.lnk";
inline constexpr char kShortcutTarget[] = "VornPrg\\Win2000\\Tool\\ReplVorn.Exe";
inline constexpr char kShortcutDescription[] = "Quorin Vorn for Windows Replace Wizard";
inline constexpr char kSetupProgram[] = "VornPrg\\Win2000\\Setup\\Setup.Exe";
// The uninstaller's log of the installed files, in the install folder.
inline constexpr char kUninstallLogName[] = "KW32INST.LOG";
// In the back-up folder once the run's uninstall has begun, or while a run carries on from it:
// the Startup entry of that run carries it on, once the uninstall has removed something. Its
// first line is kUninstallBegun, followed by the files the uninstaller was to remove (one Windows
// path a line, as they were when it started), or kUninstallDone once the installation is gone.
inline constexpr char kResumeMarkerName[] = "ReplVorn.run";
inline constexpr char kUninstallBegun[] = "UNINSTALL BEGUN";
inline constexpr char kUninstallDone[] = "UNINSTALL DONE";

// Whether Windows reports the NT platform: 1 NT, 0 another, -1 unknown. Processes are listed by
// the base names of their programs here, as on the NT family, so this answers 1.
int IsWindowsNT();

class ReplaceWizard {
 public:
  explicit ReplaceWizard(WizardHost& host) : host_(host) {}
  ReplaceWizard(const ReplaceWizard&) = delete;
  ReplaceWizard& operator=(const ReplaceWizard&) = delete;
  virtual ~ReplaceWizard() = default;

  // Reads QVINST.INI and the settings file, and builds the paths. False when the wizard must not
  // run: the install folder is not an absolute path of an existing folder, or its settings file
  // is neither there nor in the back-up (RefusalPath names what was looked for).
  virtual bool Init(WizardWindow* window);
  virtual bool IsLanguageJpn() const { return LanguageCode == "JPN"; }
  // Looks for the catalogue disc in the configured drives: 1 when the setup program's command
  // line is known (from now or an earlier search), 0 when no drive has the disc, -1 when no
  // drive has it and a marker file could not be read.
  virtual int FindSetupOnCD();
  // The re-install: kRunDone, kRunFailed, kRunNoDisc or kRunStopped.
  virtual int Run(const ProgressStep& progress);
  // Copies the user's data and the settings file into BackupDir: false when that failed (what was
  // copied is removed again; the installation is untouched).
  virtual bool BackupUserData();
  // Puts folder & pattern on the list when the pattern finds anything; the bytes the entry takes
  // (its length and a zero byte), or 0.
  virtual int AppendIfExists(std::vector<std::string>* list, std::string_view folder,
                             std::string_view pattern);
  // Copies BackupDir\pattern into `target_folder` when the back-up has it: false when a copy
  // failed.
  virtual bool RestoreFile(std::string_view target_folder, std::string_view pattern);
  // Carries the 51 settings from the back-up into the new installation's settings file: 1 done,
  // 0 when the new file or the back-up's is missing or a value could not be written.
  virtual int MigrateSettings();
  // Copies one value unless it is missing, empty or "Error" in the source: false when it could
  // not be written.
  virtual bool CopyIniValue(std::string_view source, std::string_view target,
                            std::string_view section, std::string_view key);
  // 1 when the wizard was started again through the Startup entry of the run whose back-up is
  // there (the run then carries on from the setup program); 0 otherwise, and then the entry is
  // written when the disc was found.
  virtual int CheckStartupShortcut();
  virtual void DeleteStartupShortcut();
  // Ends every running program of ProgramsToClose: false when no process was listed.
  virtual bool CloseRunningPrograms();
  virtual bool IsListedProgram(std::string_view process_name, bool nt) const;

  // True when the back-up folder holds the settings file of an earlier start.
  bool BackupExists() const;
  // True when the run carries on from the back-up there (Init decides it): started through the
  // Startup entry of the run that made it, or with no installation left beside it.
  bool CarriesOn() const { return carry_on_; }
  // The install folder or settings file Init looked for when it refused.
  const std::string& RefusalPath() const { return refusal_path_; }
  // True when Init refused an install folder that is there because it is a system folder: a
  // drive's root, the Windows or the system folder, one that holds them or one inside them.
  bool SystemFolderRefused() const { return system_folder_refused_; }

  // The run's fields, named as in the wizard's design.
  WizardWindow* OwnerWindow = nullptr;
  std::string KeyIniPath;     // the settings file the run reads
  std::string NewKeyIniPath;  // the one the new installation wrote
  std::string DestCode;       // [Condition] Destination, 2 characters
  std::string DiscDest;       // the destination the disc must carry
  std::string LanguageCode;   // [Condition] Language, 3 characters
  std::string InstallDir;
  std::string NewInstallDir;
  std::string SaveDirPath;
  std::string MemoDirPath;
  std::string CdRoot;
  std::string SetupCommand;
  std::string ShortcutPath;
  std::string BackupDir;  // without a trailing "\"
  bool SecondRun = false;

 private:
  // The roots of the drives [CDROM] Drive1 ... Drive7 of the settings name, up to the first
  // empty one, each ending in "\".
  std::vector<std::string> ConfiguredDrives() const;
  // Writes the Startup entry to the wizard on the found disc.
  void WriteStartupShortcut();
  // Sets ShortcutPath; true when the Startup entry is there.
  bool StartupEntryExists();
  // The back-up folder's mark that a run works from it, and its writing and removal.
  std::string ResumeMarkerPath() const;
  // True when the back-up is marked by a run whose uninstall removed something: one past its
  // uninstall, or one whose uninstaller took a file it was to remove. A mark that cannot be read
  // is no run's: the next start makes a back-up of its own and keeps the earlier one aside.
  bool ResumeDue() const;
  // As the uninstaller starts: the mark names the log and what the log names that is there now.
  bool MarkUninstallBegun();
  // Once the installation is gone, and while a run carries on from the back-up.
  bool MarkUninstallDone();
  bool WriteResumeMark(const std::vector<std::string>& lines);
  void UnmarkBackup();
  // The uninstaller's log and each file or folder it names (a Windows path of the drive map, or a
  // name in the install folder) that is there; nothing without the log.
  std::vector<std::string> UninstallTargets() const;
  // Clears the way for a fresh back-up: a back-up folder of an earlier run goes, or, when it
  // holds a file found nowhere else, is renamed and the user told where it is. False when it
  // could be neither.
  bool SetEarlierBackupAside();
  // True when a file in the back-up folder has no copy of the same name and bytes in the
  // folders a back-up is made of (or the folder cannot be read through).
  bool BackupHoldsAnOnlyCopy() const;
  // The host's wait, then true when the run must stop.
  bool PauseStops(int milliseconds);

  WizardHost& host_;
  bool ready_ = false;     // Init found the installation
  bool carry_on_ = false;  // the run carries on from the back-up: no back-up, no uninstall
  bool system_folder_refused_ = false;
  std::string refusal_path_;
};

}  // namespace reinstall

#endif  // REINSTALL_REPLACE_WIZARD_H_
