// The other end of a conversation as the tests play it, frame by frame: a client connection that
// sends what the test says, and a server that takes one connection and does with it what the
// test says, however badly.
#ifndef TESTS_PLATFORM_DDE_RAW_PEER_H_
#define TESTS_PLATFORM_DDE_RAW_PEER_H_

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/dde/wire.h"

namespace dde {

// A connection to the application's socket; -1 when there is none.
inline int RawConnect(const std::string& dir, const std::string& application = "UOE") {
  auto address = SocketAddress(dir, application);
  if (!address.ok()) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) !=
      0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The next frame within five seconds; nullopt when the connection ends (or nothing comes).
inline std::optional<Frame> ReadFrame(int fd, std::string& buffer) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    auto next = Decode(buffer);
    if (!next.ok()) return std::nullopt;
    if (next.value()) return next.value();
    if (!ReceiveSome(fd, buffer, deadline).ok()) return std::nullopt;
  }
}

// Sends the frame and gives the kind of the answer; kTerminate when the connection ended
// without one.
inline Kind Ask(int fd, const Frame& frame) {
  if (!SendAll(fd, Encode(frame), Clock::now() + std::chrono::seconds(5)).ok()) {
    return Kind::kTerminate;
  }
  std::string buffer;
  std::optional<Frame> answer = ReadFrame(fd, buffer);
  return answer ? answer->kind : Kind::kTerminate;
}

// A server of the test's own on the application's socket: it takes one connection and hands it
// to `act`, on a thread of its own. `act` is told when the test is over (`stop`); it gives up by
// itself after ten seconds at the latest, so that a client that would wait for ever fails
// instead of hanging the test.
class RawServer {
 public:
  using Act = std::function<void(int fd, const std::atomic<bool>& stop)>;

  RawServer(const std::string& dir, Act act) {
    auto address = SocketAddress(dir, "UOE");
    EXPECT_TRUE(address.ok());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address.value()),
                     sizeof(sockaddr_un)),
              0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    thread_ = std::thread([this, act = std::move(act)] {
      pollfd p{listener_, POLLIN, 0};
      while (!stop_ && ::poll(&p, 1, 10) <= 0) {
      }
      if (stop_) return;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      act(fd, stop_);
      ::close(fd);
    });
  }
  ~RawServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  // Until the test is over or ten seconds have passed.
  static bool Going(const std::atomic<bool>& stop, Clock::time_point since) {
    return !stop && Clock::now() - since < std::chrono::seconds(10);
  }

 private:
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace dde

#endif  // TESTS_PLATFORM_DDE_RAW_PEER_H_
