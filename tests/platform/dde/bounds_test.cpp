// How long a conversation may be held up, and by what: a server that stops accepting, values
// that keep coming instead of the answer, a server that stops reading; one conversation per
// connection; a server out of descriptors.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/conversation.h"
#include "platform/dde/errors.h"
#include "platform/dde/wire.h"
#include "tests/platform/dde/raw_peer.h"
#include "tests/support/recording_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/stuck_listener.h"

namespace dde {
namespace {

using std::chrono::milliseconds;

TEST(Bounds, AServerThatStopsAcceptingTimesTheConnectionOut) {
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  testsupport::StuckListener stuck(dir, "UOE");
  auto c = Conversation::Initiate(dir, "UOE", "frmquorinuoe", milliseconds(50));
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.status().code(), kErrTimeout) << c.status().message();
}

// The server opens the conversation, then holds the client up on its next request.
void Opened(int fd, std::string& buffer) {
  std::optional<Frame> initiate = ReadFrame(fd, buffer);
  if (initiate) SendAll(fd, Encode({Kind::kAck, {}}), Clock::now() + milliseconds(500)).IgnoreError();
}

TEST(Bounds, EveryRequestEndsByItsDeadline) {
  struct Case {
    const char* what;
    RawServer::Act server;
    std::function<core::Status(Conversation&)> request;
  };
  const Case cases[] = {
      {"values of the item keep coming instead of the answer",
       [](int fd, const std::atomic<bool>& stop) {
         std::string buffer;
         Opened(fd, buffer);
         if (!ReadFrame(fd, buffer)) return;
         const std::string value = Encode({Kind::kData, {"dderecv", std::string(512, 'v')}});
         const Clock::time_point since = Clock::now();
         while (RawServer::Going(stop, since) &&
                SendAll(fd, value, Clock::now() + milliseconds(500)).ok()) {
         }
         SendAll(fd, Encode({Kind::kAck, {}}), Clock::now() + milliseconds(500)).IgnoreError();
       },
       [](Conversation& c) { return c.Execute("QUORIN;HACCHU"); }},
      {"the server stops reading",
       [](int fd, const std::atomic<bool>& stop) {
         std::string buffer;
         Opened(fd, buffer);
         const Clock::time_point since = Clock::now();
         while (RawServer::Going(stop, since)) std::this_thread::sleep_for(milliseconds(10));
       },
       // More than the socket holds.
       [](Conversation& c) { return c.Poke("dderecv", std::string(900 * 1024, 'p')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir scratch;
    const std::string dir = scratch.path().string();
    RawServer server(dir, c.server);
    auto opened = Conversation::Initiate(dir, "UOE", "frmquorinuoe", milliseconds(50));
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    // A caller that takes its time over each value: the server has all the time it needs to
    // keep the socket full.
    opened.value()->data = [](std::string_view, std::string_view) {
      std::this_thread::sleep_for(milliseconds(1));
    };
    EXPECT_EQ(c.request(*opened.value()).code(), kErrTimeout);
    EXPECT_FALSE(opened.value()->IsOpen()) << "out of step after a late answer";
  }
}

TEST(Bounds, ASecondOpeningIsRefusedAndTheConversationGoesOn) {
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  testsupport::RecordingServer server(dir);
  const int fd = RawConnect(dir);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Ask(fd, {Kind::kInitiate, {"frmquorinuoe"}}), Kind::kAck);
  EXPECT_EQ(Ask(fd, {Kind::kInitiate, {"frmquorinuoe"}}), Kind::kNack);
  EXPECT_EQ(Ask(fd, {Kind::kExecute, {"QUORIN;HACCHU"}}), Kind::kAck);
  EXPECT_EQ(server.server().ConversationCount(), 1);
  ::close(fd);
  EXPECT_EQ(server.Events(), (std::vector<std::string>{"initiate frmquorinuoe",
                                                       "execute QUORIN;HACCHU", "terminate"}));
}

// The server tool as a program of its own with few descriptors: its standard streams, the log,
// the lock and the socket, and room for a few conversations. Ended when the test is done with it,
// however the test ends.
class FewDescriptorsServer {
 public:
  FewDescriptorsServer(const std::string& dir, const std::string& log) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    const rlimit few{16, 16};
    ::setrlimit(RLIMIT_NOFILE, &few);
    ::execl(DDE_SERVER_TOOL, DDE_SERVER_TOOL, "--runtime-dir", dir.c_str(), "--log", log.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ~FewDescriptorsServer() { Stop(); }
  FewDescriptorsServer(const FewDescriptorsServer&) = delete;
  FewDescriptorsServer& operator=(const FewDescriptorsServer&) = delete;

  // Ends the tool; true when it stopped in good order.
  bool Stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = 0;
};

// Once the descriptors are taken by open conversations a new client still gets its conversation,
// and the one idle longest is ended for it.
TEST(Bounds, AServerOutOfDescriptorsEndsTheConversationIdleLongest) {
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  const std::string log = dir + "/uoe.log";
  FewDescriptorsServer tool(dir, log);
  std::vector<std::unique_ptr<Conversation>> open;
  for (int i = 0; i < 500 && open.empty(); ++i) {
    auto first = Conversation::Initiate(dir, "UOE", "frmquorinuoe", milliseconds(2000));
    if (first.ok()) {
      open.push_back(std::move(first.value()));
    } else {
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
  ASSERT_EQ(open.size(), 1u) << "the server tool does not answer";
  // More conversations than the server has descriptors for.
  for (int i = 1; i < 24; ++i) {
    auto next = Conversation::Initiate(dir, "UOE", "frmquorinuoe", milliseconds(2000));
    ASSERT_TRUE(next.ok()) << "conversation " << i + 1 << ": " << next.status().message();
    open.push_back(std::move(next.value()));
  }
  EXPECT_EQ(open.front()->Execute("QUORIN;HACCHU").code(), kErrOtherQuit);
  EXPECT_TRUE(open.back()->Execute("QUORIN;HACCHU").ok());
  open.clear();
  EXPECT_TRUE(tool.Stop());
  std::ifstream in(log);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("terminate 1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace dde
