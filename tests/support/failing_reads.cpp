/*
 * Defines pread and pread64 ahead of the C library's. Each call asks Refuse about its descriptor,
 * then returns -1 with EIO or goes on to the real function found by dlsym. The file name and the
 * counters sit in one State, shared by both entry points and guarded by its mutex.
 */
#include "tests/support/failing_reads.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>

namespace testsupport {
namespace {

struct State {
  std::mutex mutex;
  std::atomic<bool> armed{false};
  std::string name;
  int left = 0;  // reads of the file still passed on
  int passed = 0;
  int refused = 0;
};

// Built on first use, so a static object that arms the shim before main finds it ready.
State& state() {
  static State s;
  return s;
}

// True when the read on `fd` is to fail: the shim is armed, the descriptor reads the file named,
// and the reads passed on before it are used up.
bool Refuse(int fd) {
  State& s = state();
  if (!s.armed.load(std::memory_order_acquire)) return false;
  char link[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
  if (n <= 0) return false;
  // readlink writes no terminating NUL, so the length comes from n.
  const std::string path(link, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::lock_guard<std::mutex> lock(s.mutex);
  // Asked again under the lock: Heal or another FailFrom may have run since the first look.
  if (!s.armed.load() || ::strcasecmp(name.c_str(), s.name.c_str()) != 0) return false;
  // With `after` 2, two reads pass and the third is refused, as is each later one.
  if (s.left > 0) {
    --s.left;
    ++s.passed;
    return false;
  }
  ++s.refused;
  return true;
}

template <typename Fn>
Fn Real(const char* name) {
  // RTLD_NEXT looks past this object; finding the shim's own pread would recurse without end.
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void FailingReads::FailFrom(std::string_view file_name, int after) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.name = std::string(file_name);
  s.left = after;
  s.passed = 0;
  s.refused = 0;
  s.armed.store(true, std::memory_order_release);
}

// The counters stay, so Refused and Passed can still be read afterwards.
void FailingReads::Heal() { state().armed.store(false, std::memory_order_release); }

int FailingReads::Refused() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().refused;
}

int FailingReads::Passed() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().passed;
}

}  // namespace testsupport

// The program's reads, through the shim.
extern "C" ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  using Fn = ssize_t (*)(int, void*, size_t, off_t);
  static const Fn real = testsupport::Real<Fn>("pread");
  if (testsupport::Refuse(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, buf, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
  using Fn = ssize_t (*)(int, void*, size_t, off64_t);
  static const Fn real = testsupport::Real<Fn>("pread64");
  if (testsupport::Refuse(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, buf, count, offset);
}
