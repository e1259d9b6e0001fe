// Stands in for running copies of Bxmrwin in the end-to-end tests: holds a running copy's place
// (--instance), the gate that starting copies pass one by one (--gate: they wait there until it
// is let go, and then go on together) and the lock files named on the command line until its
// standard input closes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/winapi/instance.h"
#include "platform/winapi/paths.h"
#include "platform/workdb/lock_file.h"

int main(int argc, char** argv) {
  std::vector<workdb::LockFile> locks;
  std::vector<winapi::NamedLock> instance;
  std::string root_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root_dir = argv[++i];
    } else if (arg == "--instance") {
      winapi::Root root(root_dir);
      auto copy = winapi::JoinRunningCopies(root, "Bxmrwin");
      if (!copy.ok()) return 2;
      instance.push_back(std::move(copy.value().lock));
    } else if (arg == "--gate") {
      winapi::Root root(root_dir);
      const std::string gate =
          winapi::RuntimeFile(root.RuntimeDir(), "instance-gate", "BXMRWIN", "lock");
      const int fd = ::open(gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 4;
    } else {
      auto lock = workdb::LockFile::Acquire(arg);
      if (!lock.ok()) return 3;
      locks.push_back(std::move(lock.value()));
    }
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
