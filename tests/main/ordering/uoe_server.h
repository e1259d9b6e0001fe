// An order-entry program for the tests: a server of the exchange answering "UOE|frmquorinuoe"
// in a runtime directory, on a thread of its own, recording what it was sent.
#ifndef TESTS_MAIN_ORDERING_UOE_SERVER_H_
#define TESTS_MAIN_ORDERING_UOE_SERVER_H_

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/server.h"

namespace ordering {

// Records what a client sends to a DDE server on a background thread and hands it to the test
// thread. The handlers given to the server pass each event as text to Record, which files it under
// the mutex; readers get copies taken under the same mutex. Reading first waits for the
// conversations begun and ended to balance.
class UoeServer {
 public:
  explicit UoeServer(const std::string& runtime_dir) {
    dde::ServerHandlers h;
    h.initiate = [this](int, std::string_view topic) {
      Record("initiate " + std::string(topic));
      return topic == "frmquorinuoe";
    };
    h.advise = [this](int, std::string_view item) {
      Record("advise " + std::string(item));
      return true;
    };
    h.execute = [this](int, std::string_view command) {
      Record("execute " + std::string(command));
      return true;
    };
    h.terminate = [this](int) { Record("terminate"); };
    auto s = dde::Server::Listen(runtime_dir, "UOE", std::move(h));
    EXPECT_TRUE(s.ok()) << s.status().message();
    if (!s.ok()) return;
    server_ = std::move(s.value());
    // Started last, since the loop uses server_. If listening failed there is no thread, and the
    // destructor skips the join.
    thread_ = std::thread([this] {
      while (!stop_) server_->Serve(std::chrono::milliseconds(10)).IgnoreError();
    });
  }
  ~UoeServer() {
    // Set before the join, or the loop would never end.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  UoeServer(const UoeServer&) = delete;
  UoeServer& operator=(const UoeServer&) = delete;

  // The commands received, once the last conversation has ended (each command closes its own).
  std::vector<std::string> Commands() {
    // Waits about 5 seconds at most (500 times 10 ms), then returns what has arrived. Before any
    // conversation 0 equals 0, so there is no wait.
    for (int i = 0; i < 500; ++i) {
      {
        // Released before the sleep so that Record can get in.
        std::lock_guard<std::mutex> lock(mutex_);
        if (initiated_ == terminated_) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }
  std::vector<std::string> Events() {
    // Called only for its wait; it has released the mutex, which is not recursive, before the next
    // line locks it.
    Commands();
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  void Record(std::string event) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops the 8 characters of the prefix: "execute ABC" is kept as "ABC".
    if (event.starts_with("execute ")) commands_.push_back(event.substr(8));
    if (event.starts_with("initiate ")) ++initiated_;
    if (event == "terminate") ++terminated_;
    events_.push_back(std::move(event));
  }

  std::unique_ptr<dde::Server> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> events_, commands_;
  int initiated_ = 0, terminated_ = 0;
};

}  // namespace ordering

#endif  // TESTS_MAIN_ORDERING_UOE_SERVER_H_
