// A step run in a child process, for the tests of what must neither wait nor crash: a read of
// a FIFO that nobody writes, of a device without end, of a folder.
#ifndef TESTS_SUPPORT_IN_A_CHILD_H_
#define TESTS_SUPPORT_IN_A_CHILD_H_

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// Runs `step` in a child process and tells whether it returned true there. A step that would
// wait for ever (a read of a FIFO nobody writes) is ended by an alarm long before the test's
// own time limit, and counts as false; so does one that crashes.
inline bool ReturnsTrueInAChild(const std::function<bool()>& step) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    ::_exit(step() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_IN_A_CHILD_H_
