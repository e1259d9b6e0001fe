/*
 * Starts a child process with posix_spawn, waits for it, and returns its elapsed time and peak
 * memory. The redirections and the change of folder are queued as file actions, which take effect
 * in the child and leave the caller's own streams and folder as they were.
 */
#include "bench/support/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace bench {

// The pointer arrays refer to the strings inside run, so run must stay unchanged until the spawn.
// args needs at least the program's path, as argv[0] is what gets started.
std::optional<ChildEnd> RunChild(ChildRun run) {
  std::vector<char*> argv, envp;
  for (std::string& a : run.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : run.env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (run.errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, run.errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (!run.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.dir.c_str());
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  struct rusage usage {};
  // wait4 reports the resource usage of this child, not a total over all children.
  if (::wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MiB.
  return ChildEnd{took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace bench
