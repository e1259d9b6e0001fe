// A server of the exchange for the tests: it answers one application and the topic
// "frmquorinuoe" in a runtime directory, on a thread of its own, and records what it was sent,
// one event each ("initiate frmquorinuoe", "advise dderecv", "execute QUORIN;HACCHU",
// "poke dderecv=1", "terminate").
#ifndef TESTS_SUPPORT_RECORDING_SERVER_H_
#define TESTS_SUPPORT_RECORDING_SERVER_H_

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dde/server.h"

namespace testsupport {

class RecordingServer {
 public:
  // Answers a command once it is recorded; without one every command is taken.
  using ExecuteAnswer = std::function<bool(dde::Server&, std::string_view command)>;

  explicit RecordingServer(const std::string& runtime_dir, const std::string& application = "UOE",
                           ExecuteAnswer answer = {}) {
    dde::ServerHandlers h;
    h.initiate = [this](int, std::string_view topic) {
      Record("initiate " + std::string(topic));
      return topic == "frmquorinuoe";
    };
    h.advise = [this](int, std::string_view item) {
      Record("advise " + std::string(item));
      return true;
    };
    h.execute = [this, answer = std::move(answer)](int, std::string_view command) {
      Record("execute " + std::string(command));
      return answer ? answer(*server_, command) : true;
    };
    h.poke = [this](int, std::string_view item, std::string_view value) {
      Record("poke " + std::string(item) + "=" + std::string(value));
      return true;
    };
    h.terminate = [this](int) { Record("terminate"); };
    auto s = dde::Server::Listen(runtime_dir, application, std::move(h));
    EXPECT_TRUE(s.ok()) << s.status().message();
    if (!s.ok()) return;
    server_ = std::move(s.value());
    thread_ = std::thread([this] {
      while (!stop_) server_->Serve(std::chrono::milliseconds(10)).IgnoreError();
    });
  }
  ~RecordingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  bool listening() const { return server_ != nullptr; }
  dde::Server& server() { return *server_; }

  // The events once `n` have arrived (the server's thread may still be at the last one).
  std::vector<std::string> Events(std::size_t n) {
    return WaitFor([&] { return events_.size() >= n; }, events_);
  }
  // The events once the last conversation has ended.
  std::vector<std::string> Events() {
    return WaitFor([&] { return initiated_ == terminated_; }, events_);
  }
  // The commands received, once the last conversation has ended (each command of the order
  // hand-off closes its own).
  std::vector<std::string> Commands() {
    return WaitFor([&] { return initiated_ == terminated_; }, commands_);
  }

 private:
  void Record(std::string event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (event.starts_with("execute ")) commands_.push_back(event.substr(8));
    if (event.starts_with("initiate ")) ++initiated_;
    if (event == "terminate") ++terminated_;
    events_.push_back(std::move(event));
  }
  // `list` once `done` holds, or after five seconds.
  std::vector<std::string> WaitFor(const std::function<bool()>& done,
                                   const std::vector<std::string>& list) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done()) return list;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return list;
  }

  std::unique_ptr<dde::Server> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> events_, commands_;
  int initiated_ = 0, terminated_ = 0;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_RECORDING_SERVER_H_
