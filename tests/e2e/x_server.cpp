#include "tests/e2e/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace e2e {

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for the X server's display number";
    return;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb",    "-displayfd", fd,        "-screen", "0",
                                   "1280x1024x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string program;
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    for (std::size_t at = 0; at <= dirs.size() && program.empty();) {
      std::size_t end = dirs.find(':', at);
      if (end == std::string::npos) end = dirs.size();
      const std::string candidate = dirs.substr(at, end - at) + "/Xvfb";
      if (access(candidate.c_str(), X_OK) == 0) program = candidate;
      at = end + 1;
    }
  }
  if (program.empty()) {
    close(fds[0]);
    close(fds[1]);
    why_ = "Xvfb cannot be started (not found)";
    return;
  }
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // The server ends with the test process however that ends (a process kept for the run's
  // whole length is never destroyed, and a time-out kills the test): the kernel tells it.
  const pid_t test = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test) _exit(127);  // the test ended before the line above
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (null >= 0) close(null);
  close(fds[1]);
  if (pid_ < 0) {
    const int error = errno;
    pid_ = -1;
    close(fds[0]);
    why_ = "Xvfb cannot be started (" + std::string(std::strerror(error)) + ")";
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    why_ = "Xvfb started but gave no display";
    return;
  }
  display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::string WindowTitle(void* display, unsigned long window) {
  auto* d = static_cast<::Display*>(display);
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom property = XInternAtom(d, name, False);
    if (XGetWindowProperty(d, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        type != None) {
      std::string title(reinterpret_cast<const char*>(data), count);
      XFree(data);
      return title;
    }
    if (data != nullptr) XFree(data);
  }
  return "(none)";
}

}  // namespace e2e
