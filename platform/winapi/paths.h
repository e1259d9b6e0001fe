// The drive map: where the Windows paths of this system live on the Linux file system.
//
// Settings, state and messages keep Windows paths exactly as written ("C:\VORN\qrvornky.ini",
// "\BXMR"); only the I/O boundary turns them into host paths. A root folder holds one folder per
// drive letter ("C", "D", ...; compared without case, a folder may be a symbolic link to a real
// mount point such as the catalogue disc) and the port's own settings file "bexmora.ini":
//
//   [Windows]
//   WindowsDir=C:\WINDOWS
//   SystemDir=C:\WINDOWS\SYSTEM
//   CurrentDrive=C
//
// Mapping collapses doubled separators ("\" and "/" both separate), resolves a drive-less path
// against the current drive (whose current directory is its root), drops "." and resolves "..",
// strips trailing blanks and dots of every component as Windows does, and resolves each component
// case-insensitively against what exists, an exact match first. A component that does not exist
// keeps the case given, so a file created through the mapped path has the name as written.
// A path that begins with "/" is a host path already (the special folders are such paths); its
// "\" separate components too, and it is not resolved further.
#ifndef PLATFORM_WINAPI_PATHS_H_
#define PLATFORM_WINAPI_PATHS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/names.h"
#include "platform/core/status.h"

namespace winapi {

// VB run-time error numbers that the file functions of this layer report.
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileAlreadyExists = 58;
inline constexpr int kErrInputPastEnd = 62;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

class Root {
 public:
  // A root in `host_dir`; reads `host_dir`/bexmora.ini (defaults when absent: WindowsDir
  // C:\WINDOWS, SystemDir C:\WINDOWS\SYSTEM, CurrentDrive C). A file there that is no plain
  // file, is larger than 64 KiB or cannot be read is not read (never waited on): the defaults
  // hold and settings_status() says why. The runtime directory is $XDG_RUNTIME_DIR when set and
  // non-empty, else `host_dir`.
  explicit Root(std::string host_dir);

  // The process-wide root: $BXMR_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/bexmora/root.
  // Built on first use; the reference stays valid for the life of the process. A bexmora.ini
  // that could not be read is told on standard error, once.
  static const Root& Default();

  // Ok, or why bexmora.ini could not be read (75, naming the file).
  const core::Status& settings_status() const { return settings_status_; }
  // Tells on standard error why bexmora.ini could not be read; nothing when it was read or
  // absent. A program that makes its own root tells it so, before any window exists.
  void TellSettingsStatus() const;

  const std::string& dir() const { return dir_; }
  // Windows and system directory as configured, without a trailing "\".
  const std::string& WindowsDir() const { return windows_dir_; }
  const std::string& SystemDir() const { return system_dir_; }
  // Upper-case drive letter.
  char CurrentDrive() const { return current_drive_; }
  // The current directory as a Windows path: the root of the current drive ("C:\").
  std::string CurDir() const;
  // Where the instance and mutex lock files and the profile write locks live.
  const std::string& RuntimeDir() const { return runtime_dir_; }
  // Tests point the runtime directory at a temporary folder.
  void set_runtime_dir(std::string dir) { runtime_dir_ = std::move(dir); }

  // The host path of a Windows path. Fails with 76 (path not found) when the drive letter has
  // no folder in the root, the drive is not a letter A to Z, the path holds a NUL byte, or the
  // path has no drive letter to stand on ("C:" alone maps to the drive folder). The result need
  // not exist.
  //
  // Paths that name something existing are remembered with what decided them, so that mapping
  // the same path again costs one look at the result: it is used again while the result still
  // exists and no folder in which a name was matched without case has changed since (a folder
  // that changed within a moment of the mapping is not trusted). Copies of a Root share this.
  core::Result<std::string> Map(std::string_view win_path) const;

  struct MapCache;

 private:
  core::Result<std::string> MapAfresh(std::string_view win_path, bool* cacheable,
                                      std::vector<std::pair<std::string, long long>>* folded) const;

  std::string dir_;
  std::string windows_dir_ = "C:\\WINDOWS";
  std::string system_dir_ = "C:\\WINDOWS\\SYSTEM";
  char current_drive_ = 'C';
  std::string runtime_dir_;
  core::Status settings_status_;
  std::shared_ptr<MapCache> cache_;
};

// The root folder a process with the environment `env` (a variable's value, nullptr when unset)
// works on: $BXMR_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/bexmora/root, as Default()
// finds it for this process.
std::string DefaultRootDir(const std::function<const char*(const char*)>& env);

// Splits a Windows path at its last separator ("\" or "/"): the directory part keeps its trailing
// separator ("C:\A\" for "C:\A\b.txt"; "C:" for "C:b.txt"; "" for "b.txt").
std::string_view DirPart(std::string_view win_path);
std::string_view NamePart(std::string_view win_path);

// ASCII letters compared without case, every other byte exactly.
using core::EqualsNoCase;

// Windows wildcard match of one file name: "*" any run, "?" one character; case-insensitive;
// a pattern ending in ".*" also matches the name without the dot ("X.*" matches "X"), and "*.*"
// matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_PATHS_H_
