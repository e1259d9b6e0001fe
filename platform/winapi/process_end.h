// Ending programs found by name in the process list.
//
// The re-install closes the catalogue's programs before it replaces their files: it looks for
// them in the process list by program name and ends each one it finds, whoever started it. That
// is a different thing from Terminate (process.h), which is for the programs this program
// started itself; here a process is only ended when it still runs the program it was listed
// with, and only processes of the caller's own installation are offered: a machine may hold
// several drive-map roots (one per installation, each its own Windows), and a program working on
// another root belongs to another installation.
#ifndef PLATFORM_WINAPI_PROCESS_END_H_
#define PLATFORM_WINAPI_PROCESS_END_H_

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/process.h"

namespace winapi {

// The root folder a running process works on, from its environment as Root::Default reads
// it (DefaultRootDir), as an absolute path: a relative one ("BXMR_ROOT=root") is relative to the
// process's own current folder. 70 when its environment or current folder cannot be read
// (another user's process), kErrNoSuchProcess when it is gone.
core::Result<std::string> ProcessRootDir(pid_t pid);

// The processes of ListProcesses whose root folder is `root_dir` (the same folder on disk,
// however it is spelled), in pid order. `root_dir` is taken as it stands: the caller resolves a
// relative root once, against the current folder it started in.
std::vector<ProcessInfo> ListProcessesOnRoot(const std::string& root_dir);

// Ends a process found by ListProcesses: SIGTERM, and SIGKILL when it is still there after
// `grace`. When the pid no longer runs the program it was listed with (it ended, and the pid
// may have been given to another program since), nothing is signalled and the result is
// kErrNoSuchProcess; 70 when the process may not be signalled.
core::Status EndListedProcess(const ProcessInfo& process,
                              std::chrono::milliseconds grace = std::chrono::seconds(3));

}  // namespace winapi

#endif  // PLATFORM_WINAPI_PROCESS_END_H_
