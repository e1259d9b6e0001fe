// A program of the exchange that has stopped accepting: its socket listens, but the queue of
// connections is full, so that a connect to it waits for room. After ten seconds it closes, so
// that a client that would wait for ever fails ("no program answered") instead of hanging the
// test.
#ifndef TESTS_SUPPORT_STUCK_LISTENER_H_
#define TESTS_SUPPORT_STUCK_LISTENER_H_

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/wire.h"

namespace testsupport {

class StuckListener {
 public:
  StuckListener(const std::string& runtime_dir, const std::string& application) {
    auto address = dde::SocketAddress(runtime_dir, application);
    EXPECT_TRUE(address.ok()) << address.status().message();
    if (!address.ok()) return;
    path_ = address.value().sun_path;
    const auto* a = reinterpret_cast<const sockaddr*>(&address.value());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(listener_, a, sizeof(sockaddr_un)), 0) << path_;
    EXPECT_EQ(::listen(listener_, 0), 0);
    // Connections nobody takes, until the queue has no room for another.
    bool full = false;
    for (int i = 0; i < 64 && !full; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (::connect(fd, a, sizeof(sockaddr_un)) == 0) {
        queued_.push_back(fd);
      } else {
        full = errno == EAGAIN;
        ::close(fd);
      }
    }
    EXPECT_TRUE(full) << "the queue of " << path_ << " does not fill";
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!released_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
        CloseLocked();
      }
    });
  }
  ~StuckListener() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    released_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
  }
  StuckListener(const StuckListener&) = delete;
  StuckListener& operator=(const StuckListener&) = delete;

 private:
  void CloseLocked() {
    for (int fd : queued_) ::close(fd);
    queued_.clear();
    if (listener_ >= 0) {
      ::close(listener_);
      ::unlink(path_.c_str());
    }
    listener_ = -1;
  }

  std::string path_;
  int listener_ = -1;
  std::vector<int> queued_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
  std::thread watchdog_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_STUCK_LISTENER_H_
