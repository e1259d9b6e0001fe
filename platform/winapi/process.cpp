/*
 * Starts, watches and ends other programs through fork, exec, signals and /proc, and cuts Windows
 * command lines into argument vectors. Both ways of starting resolve the program and build the
 * argument array before the fork, and learn of a failed exec through a close-on-exec pipe.
 * StartDetached forks twice and leaves the program to be reaped elsewhere, while RunAndWait keeps
 * its child and polls it. Terminate judges the end from /proc alone. SplitCommandLine uses
 * ResolveProgram to find where an unquoted program path ends and passes the rest to
 * SplitArguments.
 */
#include "platform/winapi/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace winapi {
namespace {

using core::Result;
using core::Status;

// Splits on both separators because argv[0] may be a Windows path while /proc gives host paths; a
// path that ends in a separator gives "".
std::string BaseName(std::string_view path) {
  std::size_t pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

// A name that is nothing but ".exe" is kept whole, so the result is empty only for an empty name.
std::string_view WithoutExe(std::string_view name) {
  if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".exe")) {
    name.remove_suffix(4);
  }
  return name;
}

// stat follows symbolic links, so a link to a regular file counts. Execute permission is not
// looked at; lacking it shows up later as an exec error.
bool IsRegularFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file that cannot be opened gives "", the same as an empty one; callers read that as a process
// that has ended or has nothing to tell.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The effective user of a process's status text ("Uid:" real, effective, saved, file system);
// -1 when the text has none.
uid_t EffectiveUid(const std::string& status) {
  // The leading newline ties the label to the start of a line. From "\nUid:\t1000\t1001" the five
  // label characters and the tab are skipped, leaving 1000 as real and 1001 as effective.
  const std::size_t at = status.find("\nUid:");
  if (at == std::string::npos) return static_cast<uid_t>(-1);
  std::istringstream fields(status.substr(at + 6, status.find('\n', at + 1) - at - 6));
  unsigned long real = 0, effective = 0;
  if (!(fields >> real >> effective)) return static_cast<uid_t>(-1);
  return static_cast<uid_t>(effective);
}

// The process has ended: gone, or a zombie that its parent has not reaped yet.
// Whether the process is gone or has ended (a zombie). It is only looked at, never waited for:
// the exit status of a child of this program belongs to whoever waits for it (RunAndWait).
bool HasEnded(pid_t pid) {
  std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  // The program name in parentheses may itself hold blanks and ")", so the state letter is counted
  // from the last one: in "12 (a) b) Z 1" it is the Z two places on.
  std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] == 'Z' ||
         stat[paren + 2] == 'X';
}

struct Exec {
  std::string file;  // host path, or a bare name for a PATH search
  bool search_path = false;
};

// The pointers lead into the strings of `argv`, which must stay alive and unchanged until the
// exec; the closing nullptr is the end mark that exec needs.
std::vector<char*> ArgArray(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Only a name without "\", "/" and ":" is left to the PATH search, and it is not checked here: if
// it is missing, that shows only when exec fails. "C:UOE" holds a colon and so is mapped through
// the root.
Result<Exec> Prepare(const Root& root, const std::vector<std::string>& argv) {
  if (argv.empty()) return Status(kErrFileNotFound, "no program", core::Cause::kNotFound);
  const std::string& program = argv.front();
  if (program.find_first_of("\\/:") == std::string::npos) {
    return Exec{program, true};
  }
  auto host = ResolveProgram(root, program);
  if (!host.ok()) return host.status();
  return Exec{host.value(), false};
}

// In the child: execs, or writes errno to `report` and ends.
// Only async-signal-safe calls here: the argument array is built before the fork.
[[noreturn]] void ExecChild(const Exec& exec, char* const* args, int report) {
  if (exec.search_path) {
    ::execvp(exec.file.c_str(), args);
  } else {
    ::execv(exec.file.c_str(), args);
  }
  // Reached only when exec failed, since a successful exec does not return. errno is saved before
  // write can change it, and _exit skips the exit handlers and stream buffers copied from the
  // parent.
  int err = errno;
  ssize_t ignored = ::write(report, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// A missing file or folder becomes 53 and a refused one 70; everything else, such as a file in no
// executable format, becomes 75.
Status ExecStatus(int err, const std::string& file) {
  int code = (err == ENOENT || err == ENOTDIR) ? kErrFileNotFound
             : (err == EACCES || err == EPERM) ? kErrPermissionDenied
                                               : kErrPathFileAccess;
  return Status(code, file + ": cannot be started: " + std::strerror(err), core::CauseOfErrno(err));
}

// Reads the exec report of a child: 0 when exec succeeded (the pipe closed empty).
int ReadReport(int fd) {
  // The read blocks until a report arrives or the last write end closes. The caller must therefore
  // close its own write end first, or a successful exec would leave it waiting here.
  int err = 0;
  ssize_t n;
  do {
    n = ::read(fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

}  // namespace

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> list;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return list;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Keeps only the entries that are a positive number throughout: "self" gives 0, and "12x"
    // stops short of its end.
    if (pid <= 0 || *end != '\0') continue;
    std::string base = std::string("/proc/") + e->d_name;
    ProcessInfo info;
    info.pid = static_cast<pid_t>(pid);
    char buf[4096];
    ssize_t n = ::readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
      std::string exe(buf, static_cast<std::size_t>(n));
      // Linux adds this suffix to the link once the executable has been removed from disk. Cutting
      // it off lets a program whose file was replaced while it runs still be found by name.
      constexpr std::string_view kDeleted = " (deleted)";
      if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted)) {
        exe.resize(exe.size() - kDeleted.size());
      }
      info.exe_name = BaseName(exe);
    } else {
      // Another user's process: the kernel's short name is all there is.
      std::string comm = ReadSmallFile(base + "/comm");
      if (!comm.empty() && comm.back() == '\n') comm.pop_back();
      info.exe_name = comm;
    }
    // Kernel threads, zombies and processes that ended meanwhile have no command line; none
    // of them is a running program.
    std::string cmdline = ReadSmallFile(base + "/cmdline");
    if (cmdline.empty()) continue;
    // The arguments in cmdline are separated by NUL bytes, so reading it as a C string stops after
    // argv[0].
    info.arg0_name = BaseName(std::string_view(cmdline.c_str()));
    info.uid = EffectiveUid(ReadSmallFile(base + "/status"));
    list.push_back(std::move(info));
  }
  ::closedir(d);
  std::sort(list.begin(), list.end(),
            [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
  return list;
}

// An empty name matches nothing, so a process whose executable is hidden is not taken for an empty
// `program`.
bool IsProgramName(std::string_view name, std::string_view program) {
  return !name.empty() && EqualsNoCase(WithoutExe(name), WithoutExe(program));
}

// Either name is enough: for a script the executable is the interpreter, and only argv[0] may
// still carry the name the program was started by.
bool IsProgram(const ProcessInfo& process, std::string_view program) {
  return IsProgramName(process.exe_name, program) || IsProgramName(process.arg0_name, program);
}

Result<std::string> ResolveProgram(const Root& root, std::string_view program) {
  auto host = root.Map(program);
  if (!host.ok()) return host.status();
  // Map also succeeds for paths that do not exist, so this test decides. For "C:\VORN\UOE.EXE"
  // without such a file, the second try maps "C:\VORN\UOE".
  if (IsRegularFile(host.value())) return host.value();
  std::string_view bare = WithoutExe(program);
  if (bare.size() != program.size()) {
    auto without = root.Map(bare);
    if (without.ok() && IsRegularFile(without.value())) return without.value();
  }
  return Status(kErrFileNotFound, std::string(program) + ": program not found",
                core::Cause::kNotFound);
}

// Two pipes come back from the forks: pid_pipe carries the grandchild's pid from the middle
// process, and report carries the errno of a failed exec. Both are close-on-exec, so a started
// program holds neither open.
Result<pid_t> StartDetached(const Root& root, const std::vector<std::string>& argv) {
  auto exec = Prepare(root, argv);
  if (!exec.ok()) return exec.status();
  std::vector<char*> args = ArgArray(argv);
  int report[2];  // exec failure of the grandchild
  int pid_pipe[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Status(kErrPathFileAccess, "pipe");
  if (::pipe2(pid_pipe, O_CLOEXEC) != 0) {
    ::close(report[0]);
    ::close(report[1]);
    return Status(kErrPathFileAccess, "pipe");
  }
  pid_t middle = ::fork();
  if (middle < 0) {
    for (int fd : {report[0], report[1], pid_pipe[0], pid_pipe[1]}) ::close(fd);
    return Status(kErrPathFileAccess, "fork failed");
  }
  if (middle == 0) {
    // The middle process starts a session and leaves at once, so the program is adopted by
    // init (or the nearest subreaper) and reaped there.
    ::setsid();
    pid_t child = ::fork();
    if (child == 0) {
      ExecChild(exec.value(), args.data(), report[1]);
    }
    // When the second fork failed, the -1 is sent as it is and the parent turns it into an error.
    ssize_t ignored = ::write(pid_pipe[1], &child, sizeof child);
    (void)ignored;
    ::_exit(child < 0 ? 1 : 0);
  }
  ::close(report[1]);
  ::close(pid_pipe[1]);
  int status;
  // Collects the middle process, which ends right after its write, so no zombie of it remains. The
  // pid waits in the pipe buffer until it is read below.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  pid_t child = -1;
  ssize_t n;
  do {
    n = ::read(pid_pipe[0], &child, sizeof child);
  } while (n < 0 && errno == EINTR);
  ::close(pid_pipe[0]);
  int err = ReadReport(report[0]);
  ::close(report[0]);
  // Checked before `err`: without a grandchild the report pipe closes empty, which on its own
  // would read as a successful exec.
  if (n != static_cast<ssize_t>(sizeof child) || child <= 0) {
    return Status(kErrPathFileAccess, "fork failed");
  }
  if (err != 0) return ExecStatus(err, exec.value().file);
  return child;
}

Result<int> RunAndWait(const Root& root, const std::vector<std::string>& argv,
                       std::chrono::milliseconds step, const std::function<void()>& keep_alive,
                       std::chrono::milliseconds timeout) {
  auto exec = Prepare(root, argv);
  if (!exec.ok()) return exec.status();
  std::vector<char*> args = ArgArray(argv);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Status(kErrPathFileAccess, "pipe");
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return Status(kErrPathFileAccess, "fork failed");
  }
  if (child == 0) ExecChild(exec.value(), args.data(), report[1]);
  ::close(report[1]);
  int err = ReadReport(report[0]);
  ::close(report[0]);
  if (err != 0) {
    // After a failed exec the child ends with 127; it is collected here because the polling loop
    // below is not reached.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ExecStatus(err, exec.value().file);
  }
  // A step of zero or less would turn the loop below into a busy wait.
  if (step < std::chrono::milliseconds(1)) step = std::chrono::milliseconds(1);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A program ended by SIGKILL (9) gives 137, one ended by SIGTERM (15) gives 143.
      return 128 + WTERMSIG(status);
    }
    if (r < 0 && errno != EINTR) return Status(kErrPathFileAccess, "wait failed");
    // The child is polled before the clock is looked at, so a program that has ended by then still
    // returns its exit code. The wait can overrun the timeout by one step plus the time
    // `keep_alive` takes.
    if (timeout > std::chrono::milliseconds(0) && std::chrono::steady_clock::now() >= deadline) {
      return Status(kErrTimeout, "program " + std::to_string(child) + " still runs");
    }
    if (keep_alive) keep_alive();
    std::this_thread::sleep_for(step);
  }
}

// The test for pid <= 0 must come before kill, which takes zero and negative numbers as process
// groups or as every process it may signal.
Status Terminate(pid_t pid, std::chrono::milliseconds grace) {
  // A zombie still takes signals; it counts as gone.
  if (pid <= 0 || HasEnded(pid)) return Status(kErrNoSuchProcess, "no such process");
  if (pid == ::getpid()) return Status(kErrPermissionDenied, "this program does not end itself");
  if (::kill(pid, SIGTERM) != 0) {
    // The process can end between the look at /proc and the signal, so this is the same result as
    // above.
    if (errno == ESRCH) return Status(kErrNoSuchProcess, "no such process");
    return Status(kErrPermissionDenied, "process " + std::to_string(pid) + " may not be ended");
  }
  auto deadline = std::chrono::steady_clock::now() + grace;
  // With a grace of zero, a process that has not ended by the first look is killed at once.
  while (!HasEnded(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (!HasEnded(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Status::Ok();
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ".exe" is added only when the last component has no dot; dots in folder names do not count.
bool NamesProgram(const Root& root, std::string_view candidate) {
  if (ResolveProgram(root, candidate).ok()) return true;
  std::string_view name = NamePart(candidate);
  if (name.find('.') == std::string_view::npos) {
    return ResolveProgram(root, std::string(candidate) + ".exe").ok();
  }
  return false;
}

}  // namespace

// A scan with two flags: `in_quotes` lets blanks through, and `in_arg` records that an argument
// has begun even while `cur` is empty, so that "" yields an empty argument.
std::vector<std::string> SplitArguments(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  std::string cur;
  bool in_arg = false;
  bool in_quotes = false;
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c) && !in_quotes) {
      if (in_arg) args.push_back(std::move(cur));
      cur.clear();
      in_arg = false;
      ++i;
      continue;
    }
    in_arg = true;
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') {
        ++n;
        ++i;
      }
      // Backslashes matter only before a quote. Three and a quote give one backslash and a literal
      // quote; two give one backslash and leave the quote for the next pass, which toggles
      // `in_quotes`. In C:\VORN\UOE they stay as written.
      if (i < line.size() && line[i] == '"') {
        cur.append(n / 2, '\\');
        if (n % 2 == 1) {
          cur += '"';
          ++i;
        }
      } else {
        cur.append(n, '\\');
      }
      continue;
    }
    if (c == '"') {
      // A doubled quote adds one quote and the quoted part goes on: "a""b" becomes a"b as a single
      // argument.
      if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
        cur += '"';
        i += 2;
        continue;
      }
      in_quotes = !in_quotes;
      ++i;
      continue;
    }
    cur += c;
    ++i;
  }
  // Takes the last argument, which no blank ends; an unclosed quote runs to the end of the line.
  if (in_arg) args.push_back(std::move(cur));
  return args;
}

std::vector<std::string> SplitCommandLine(const Root& root, std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return args;
  // In a quoted program the next quote closes it whatever precedes it, so backslashes stay plain
  // path separators. Without a closing quote the rest of the line is the program, and the min
  // below keeps `i` within the line.
  if (line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) close = line.size();
    args.emplace_back(line.substr(i + 1, close - i - 1));
    i = std::min(close + 1, line.size());
  } else {
    std::size_t first_end = i;
    while (first_end < line.size() && !IsBlank(line[first_end])) ++first_end;
    std::size_t chosen = first_end;
    // Lengthens the candidate by one word at a time. For C:\My App\UOE.EXE /x it tries C:\My, then
    // C:\My App\UOE.EXE, and stops at the first that names a file. If none does, `chosen` stays at
    // the first word.
    for (std::size_t end = first_end;;) {
      if (NamesProgram(root, line.substr(i, end - i))) {
        chosen = end;
        break;
      }
      if (end == line.size()) break;
      while (end < line.size() && IsBlank(line[end])) ++end;
      while (end < line.size() && !IsBlank(line[end])) ++end;
    }
    args.emplace_back(line.substr(i, chosen - i));
    i = chosen;
  }
  std::vector<std::string> rest = SplitArguments(line.substr(i));
  args.insert(args.end(), std::make_move_iterator(rest.begin()),
              std::make_move_iterator(rest.end()));
  return args;
}

}  // namespace winapi
