// Shell services: special folders, shell links, shell file operations and the restart request.
#ifndef PLATFORM_WINAPI_SHELL_H_
#define PLATFORM_WINAPI_SHELL_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"

namespace winapi {

enum class SpecialFolder {
  kStartup,  // programs started at logon: $XDG_CONFIG_HOME/autostart (~/.config/autostart)
};

// The folder as a host path (it begins with "/", so the path mapping takes it as it is; a
// Windows-style "\" and a file name may be appended). Fails with 76 when neither
// $XDG_CONFIG_HOME nor $HOME is set. The folder need not exist.
core::Result<std::string> GetSpecialFolder(SpecialFolder folder);

// A shell link as the wizard sets it. Paths are Windows paths (or host paths).
struct ShellLink {
  std::string target;       // the program
  std::string description;  // shown as the entry's name
  std::string working_dir;
};

// Links are desktop entries: the file a link path names is the path with ".lnk" (any case)
// replaced by ".desktop" ("...\ReplVorn.lnk" is stored as ReplVorn.desktop). Test for and
// delete a link through this name.
std::string LinkFilePath(std::string_view link_path);

// Writes the link as a desktop entry (Type=Application, Name, Exec with the target's host path,
// Path with the working folder's), replacing any earlier one atomically; the link's folder is
// created when missing.
core::Status CreateShellLink(const Root& root, std::string_view link_path, const ShellLink& link);

// Shell file operations without confirmations, on lists of Windows paths. A source whose name
// holds "*" or "?" stands for the files (never folders) it matches; a source without wildcards
// names one file or one whole folder. Every source is handled; the result is the first failure
// (53 for a source that matches nothing, and for one without a name: "", "C:", "C:\SEND\").
// Copy into `dest_folder` (created, with its parents, when missing), replacing files there.
core::Status ShellCopy(const Root& root, const std::vector<std::string>& sources,
                       std::string_view dest_folder);
// Delete; a named folder goes with everything in it.
core::Status ShellDelete(const Root& root, const std::vector<std::string>& sources);

// The request to restart the computer.
class Restarter {
 public:
  Restarter() = default;
  Restarter(const Restarter&) = delete;
  Restarter& operator=(const Restarter&) = delete;
  virtual ~Restarter() = default;
  virtual core::Status RequestRestart() = 0;
};

// "systemctl reboot" (started, not waited for); when $BXMR_RESTART_LOG names a file, the
// request is only recorded there instead, as the line "reboot" appended, for tests and demos.
std::unique_ptr<Restarter> SystemRestarter(const Root& root);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_SHELL_H_
