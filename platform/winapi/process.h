// Processes of other programs: list, start, wait, terminate; and Windows command lines.
//
// Programs are named by Windows paths (mapped through a Root); a path that names no file but
// ends in ".exe" (any case) also finds the file without the extension, so "C:\VORN\UOE.EXE" may
// be the program C/VORN/UOE of the drive map. A name without any folder is looked up on PATH.
// The first argument a program receives is its name as given (the Windows path), so that
// listing and comparing by name works the same for every program of this system.
// Programs are always started from an argument vector, never through a shell.
#ifndef PLATFORM_WINAPI_PROCESS_H_
#define PLATFORM_WINAPI_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"

namespace winapi {

inline constexpr int kErrTimeout = 1460;      // the platform's "time-out" error number
inline constexpr int kErrNoSuchProcess = 87;  // the process is gone (or never was)

struct ProcessInfo {
  pid_t pid = 0;
  std::string exe_name;   // base name of the executable file (from /proc; "" when hidden)
  std::string arg0_name;  // base name of argv[0], split on "/" and "\"
  uid_t uid = static_cast<uid_t>(-1);  // the user it runs as (effective; -1 when not known)
};

// The running processes, in pid order. Processes that end meanwhile are left out.
std::vector<ProcessInfo> ListProcesses();

// True when `name` (a base name) is `program`, compared without case, with or without ".exe"
// on either side: "UOE", "uoe.exe" and "Uoe.Exe" are one program.
bool IsProgramName(std::string_view name, std::string_view program);
// True when the process's executable or its argv[0] is `program` (IsProgramName).
bool IsProgram(const ProcessInfo& process, std::string_view program);

// The host path of the program a Windows path names, by the rules above; 53 when none.
core::Result<std::string> ResolveProgram(const Root& root, std::string_view program);

// Starts argv[0] with the arguments argv[1..], detached (a new session; the started program
// outlives this one and never becomes a zombie of it). Returns its pid.
// REQUIRES: !argv.empty()
core::Result<pid_t> StartDetached(const Root& root, const std::vector<std::string>& argv);

// Starts the program and waits for its end, calling `keep_alive` (may be empty) every `step`
// while it runs, so that the caller's user interface stays responsive. Returns the exit code
// (128 + the signal number for a program ended by a signal). With a `timeout` above zero the
// wait gives up after that long and fails with kErrTimeout; the program keeps running.
// REQUIRES: !argv.empty()
core::Result<int> RunAndWait(const Root& root, const std::vector<std::string>& argv,
                             std::chrono::milliseconds step,
                             const std::function<void()>& keep_alive,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

// Asks the process to end (SIGTERM) and kills it (SIGKILL) when it is still there after
// `grace`. kErrNoSuchProcess when there is no such process (or it has ended already), 70 when it
// may not be signalled or is this program itself. It waits for the end without collecting the
// exit status: a child of this program that RunAndWait waits for keeps it for that wait.
core::Status Terminate(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(3));

// Splits a Windows command line as CreateProcess and the C run time do: the program is a
// quoted first token, or else the shortest blank-separated prefix that names an existing
// program (ResolveProgram, also with ".exe" added), or else the first token; the rest is split
// as Windows splits arguments (blanks separate outside quotes; 2n backslashes before a quote
// give n backslashes and the quote delimits; 2n+1 give n and a literal quote; "" inside quotes
// is a literal quote). Empty for an empty command line.
std::vector<std::string> SplitCommandLine(const Root& root, std::string_view command_line);
// The arguments of a command line after its program, split by the same rules (a parameter text
// of the settings becomes arguments so).
std::vector<std::string> SplitArguments(std::string_view arguments);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_PROCESS_H_
