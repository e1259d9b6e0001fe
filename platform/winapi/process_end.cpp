/*
 * Finds out which root folder a running process works on, and ends processes taken from such a
 * list. ProcessRootDir rebuilds the root from the environment and current folder shown in /proc,
 * and ListProcessesOnRoot uses it to filter the full process list. EndListedProcess lists the
 * processes afresh before it signals, since a pid may have passed to another program. Where /proc
 * refuses a read, IsGone tells a process that has ended from one that may not be looked into.
 */
#include "platform/winapi/process_end.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace winapi {
namespace {

using core::Status;

// `readable` tells whether the file could be opened, which keeps an empty environment apart from a
// refused one.
std::string ReadProcFile(pid_t pid, const char* name, bool* readable) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  *readable = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gone, or a zombie whose parent has not collected it yet: either way no longer running. The
// zombie is left to its parent.
bool IsGone(pid_t pid) {
  bool readable;
  std::string stat = ReadProcFile(pid, "stat", &readable);
  std::size_t paren = stat.rfind(')');
  // A stat file that could not be opened gives an empty text without ")", and so counts as gone.
  if (paren == std::string::npos || paren + 2 >= stat.size()) return true;
  char state = stat[paren + 2];
  return state == 'Z' || state == 'X';
}

// Two folders are one when they are the same directory on disk.
bool SameFolder(const std::string& a, const std::string& b) {
  // Equal spelling is enough even for a folder that does not exist. Otherwise device and inode
  // must both match, since inode numbers repeat across file systems.
  if (a == b) return true;
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

core::Result<std::string> ProcessRootDir(pid_t pid) {
  bool readable;
  std::string environ = ReadProcFile(pid, "environ", &readable);
  if (!readable) {
    if (IsGone(pid)) return Status(kErrNoSuchProcess, "no such process");
    return Status(kErrPermissionDenied,
                  "the environment of process " + std::to_string(pid) + " cannot be read");
  }
  std::map<std::string, std::string, std::less<>> vars;
  // Entries are separated by NUL bytes, and the last may lack one. Each is cut at its first "=",
  // so "A=b=c" gives "b=c"; emplace keeps the first of two entries with the same name.
  for (std::size_t from = 0; from < environ.size();) {
    std::size_t end = environ.find('\0', from);
    if (end == std::string::npos) end = environ.size();
    std::string_view entry(environ.data() + from, end - from);
    std::size_t eq = entry.find('=');
    if (eq != std::string_view::npos) {
      vars.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    from = end + 1;
  }
  // The returned pointers lead into `vars`, which outlives the call.
  std::string dir = DefaultRootDir([&vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  });
  if (!dir.empty() && dir.front() == '/') return dir;
  // Relative to where that process stands, not to where the caller does.
  char cwd[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
  const ssize_t n = ::readlink(link.c_str(), cwd, sizeof cwd - 1);
  if (n <= 0) {
    if (IsGone(pid)) return Status(kErrNoSuchProcess, "no such process");
    return Status(kErrPermissionDenied,
                  "the current folder of process " + std::to_string(pid) + " cannot be read");
  }
  std::string base(cwd, static_cast<std::size_t>(n));
  // Avoids a doubled separator: "/srv" and "root" give "/srv/root", while "/" gives "/root".
  if (base.back() != '/') base += '/';
  return base + dir;
}

std::vector<ProcessInfo> ListProcessesOnRoot(const std::string& root_dir) {
  std::vector<ProcessInfo> out;
  for (ProcessInfo& p : ListProcesses()) {
    core::Result<std::string> dir = ProcessRootDir(p.pid);
    // A process whose root cannot be determined is left out, not reported as an error.
    if (dir.ok() && SameFolder(dir.value(), root_dir)) out.push_back(std::move(p));
  }
  return out;
}

Status EndListedProcess(const ProcessInfo& process, std::chrono::milliseconds grace) {
  bool still_listed = false;
  for (const ProcessInfo& p : ListProcesses()) {
    if (p.pid == process.pid) {
      // Both names must be as they were listed; a pid that now shows another executable or argv[0]
      // is treated as gone.
      still_listed = p.exe_name == process.exe_name && p.arg0_name == process.arg0_name;
      break;
    }
  }
  // The pid test keeps kill from reaching a process group, and IsGone catches an end since the
  // fresh listing.
  if (!still_listed || process.pid <= 0 || IsGone(process.pid)) {
    return Status(kErrNoSuchProcess, "no such process");
  }
  if (::kill(process.pid, SIGTERM) != 0) {
    if (errno == ESRCH) return Status(kErrNoSuchProcess, "no such process");
    return Status(kErrPermissionDenied,
                  "process " + std::to_string(process.pid) + " may not be ended");
  }
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Polls every 10 ms until the process is gone or `grace` has run out; a grace of zero leads to
  // SIGKILL on the first pass.
  while (!IsGone(process.pid)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(process.pid, SIGKILL);
      while (!IsGone(process.pid)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Status::Ok();
}

}  // namespace winapi
