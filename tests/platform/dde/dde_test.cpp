// The exchange: frames, client conversations against a server on a thread of the test, the link
// end, and the server tool as a program of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/conversation.h"
#include "platform/dde/errors.h"
#include "platform/dde/link.h"
#include "platform/dde/server.h"
#include "platform/dde/wire.h"
#include "tests/support/recording_server.h"
#include "tests/support/scratch_dir.h"

namespace dde {
namespace {

using std::chrono::milliseconds;

TEST(Wire, FramesRoundTripAndArriveInPieces) {
  const Frame sent{Kind::kPoke, {"dderecv", std::string("a\0b\r\nc", 6), ""}};
  std::string bytes = Encode(sent) + Encode({Kind::kAck, {}});
  std::string buffer;
  std::vector<Frame> got;
  // One byte at a time: a frame is taken only once it is whole.
  for (char c : bytes) {
    buffer += c;
    auto f = Decode(buffer);
    ASSERT_TRUE(f.ok());
    if (f.value()) got.push_back(*f.value());
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, Kind::kPoke);
  EXPECT_EQ(got[0].fields, sent.fields);
  EXPECT_EQ(got[1].kind, Kind::kAck);
  EXPECT_TRUE(buffer.empty());
}

TEST(Wire, BytesThatAreNoFrameAreRefused) {
  const std::string cases[] = {
      std::string("\0\0\0\0", 4),                  // empty body
      std::string("\0\0\0\1Z", 5),                 // unknown kind
      std::string("\0\0\0\3E\0\0", 7),             // field length cut
      std::string("\0\0\0\6E\0\0\0\x09x", 10),       // field longer than the body
      std::string("\x7f\0\0\0E", 5),               // longer than any message
  };
  for (const std::string& c : cases) {
    std::string buffer = c;
    auto f = Decode(buffer);
    ASSERT_FALSE(f.ok()) << testing::PrintToString(c);
    EXPECT_EQ(f.status().code(), kErrWrongFormat);
  }
}

// A server on a thread of its own, recording what it was sent. It refuses the command "REFUSE"
// and answers "PUSH" by sending a value of the linked item first.
class Served : public ::testing::Test {
 protected:
  void StartServer(const std::string& application = "UOE") {
    server_ = std::make_unique<testsupport::RecordingServer>(
        dir(), application, [](Server& server, std::string_view command) {
          if (command == "PUSH") server.SetItem("FRMQUORINUOE", "DDERECV", "pushed");
          return command != "REFUSE";
        });
    ASSERT_TRUE(server_->listening());
  }
  void StopServer() { server_.reset(); }
  void TearDown() override { StopServer(); }

  std::vector<std::string> Events(std::size_t n) { return server_->Events(n); }
  std::string dir() const { return scratch_.path().string(); }

  testsupport::ScratchDir scratch_;
  std::unique_ptr<testsupport::RecordingServer> server_;
};

TEST_F(Served, NoServerNoAnswer) {
  // No socket at all, a file where the socket would be, and a socket nobody listens on.
  auto none = Conversation::Initiate(dir(), "UOE", "frmquorinuoe");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.status().code(), kErrNoAnswer);

  std::ofstream(SocketPath(dir(), "UOE")) << "not a socket";
  auto file = Conversation::Initiate(dir(), "UOE", "frmquorinuoe");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.status().code(), kErrNoAnswer);

  StartServer();
  StopServer();
  auto gone = Conversation::Initiate(dir(), "UOE", "frmquorinuoe");
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.status().code(), kErrNoAnswer);
}

TEST_F(Served, AConversationInOrder) {
  StartServer();
  auto c = Conversation::Initiate(dir(), "uoe", "frmquorinuoe");
  ASSERT_TRUE(c.ok()) << c.status().message();
  std::vector<std::string> data;
  c.value()->data = [&](std::string_view item, std::string_view value) {
    data.push_back(std::string(item) + "=" + std::string(value));
  };
  EXPECT_TRUE(c.value()->Advise("dderecv").ok());
  EXPECT_TRUE(c.value()->Execute("QUORIN;HACCHU").ok());
  EXPECT_TRUE(c.value()->Poke("dderecv", "値").ok());
  EXPECT_TRUE(c.value()->Execute("PUSH").ok());
  core::Status refused = c.value()->Execute("REFUSE");
  EXPECT_EQ(refused.code(), kErrRefused);
  EXPECT_EQ(server_->server().ConversationCount(), 1);
  c.value()->Terminate();
  EXPECT_EQ(c.value()->Execute("QUORIN;ZAIKO").code(), kErrNoChannel);
  EXPECT_EQ(Events(7), (std::vector<std::string>{
                           "initiate frmquorinuoe", "advise dderecv", "execute QUORIN;HACCHU",
                           "poke dderecv=値", "execute PUSH", "execute REFUSE", "terminate"}));
  // The value pushed while the command was answered arrived before its acknowledgement.
  EXPECT_EQ(data, std::vector<std::string>{"DDERECV=pushed"});
}

TEST_F(Served, AnotherTopicIsNotAnswered) {
  StartServer();
  auto c = Conversation::Initiate(dir(), "UOE", "Form1");
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.status().code(), kErrNoAnswer);
  EXPECT_EQ(Events(1), std::vector<std::string>{"initiate Form1"});
}

TEST_F(Served, OneServerPerApplicationAndTheNextTakesOver) {
  StartServer("UOE");
  auto second = Server::Listen(dir(), "uoe", {});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.status().code(), kErrServerExists);
  // Another application has a socket of its own.
  auto other = Server::Listen(dir(), "QUORIN", {});
  EXPECT_TRUE(other.ok());
  StopServer();
  auto next = Server::Listen(dir(), "UOE", {});
  ASSERT_TRUE(next.ok()) << next.status().message();
}

TEST_F(Served, ASilentServerTimesOut) {
  // A socket that takes the connection and never answers.
  const std::string path = SocketPath(dir(), "UOE");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  auto c = Conversation::Initiate(dir(), "UOE", "frmquorinuoe", milliseconds(50));
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.status().code(), kErrTimeout);
  ::close(fd);
}

TEST_F(Served, TheLinkEndOpensExecutesAndCloses) {
  Link link(dir());
  link.SetLinkItem("dderecv");
  EXPECT_EQ(link.LinkExecute("QUORIN;HACCHU").code(), kErrNoChannel);
  link.SetLinkTopic("UOE|frmquorinuoe");
  EXPECT_EQ(link.SetLinkMode(Link::kAutomatic).code(), kErrNoAnswer);
  EXPECT_EQ(link.LinkMode(), Link::kNone);

  StartServer();
  for (const char* bad : {"UOE", "|frmquorinuoe", ""}) {
    link.SetLinkTopic(bad);
    EXPECT_EQ(link.SetLinkMode(Link::kAutomatic).code(), kErrBadLinkTopic) << bad;
  }
  EXPECT_EQ(link.SetLinkMode(2).code(), kErrInvalidValue);
  link.SetLinkTopic("UOE|frmquorinuoe");
  std::string text = "Text1";
  link.LinkChange = [&](std::string_view v) { text = v; };
  ASSERT_TRUE(link.SetLinkMode(Link::kAutomatic).ok());
  EXPECT_TRUE(link.SetLinkMode(Link::kAutomatic).ok());  // already open: nothing new
  EXPECT_TRUE(link.LinkExecute("PUSH").ok());
  EXPECT_EQ(text, "pushed");
  EXPECT_TRUE(link.LinkPoke("1").ok());
  EXPECT_TRUE(link.SetLinkMode(Link::kNone).ok());
  EXPECT_EQ(link.LinkExecute("QUORIN;ZAIKO").code(), kErrNoChannel);
  EXPECT_EQ(Events(5), (std::vector<std::string>{"initiate frmquorinuoe", "advise dderecv",
                                                 "execute PUSH", "poke dderecv=1", "terminate"}));
}

// The server tool as the order-entry program: it logs the conversation, the request files, and
// takes the order file away.
TEST(ServerTool, LogsWhatItReceivesAndTakesTheOrderFile) {
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  const std::string send = scratch.Write("send/tobisaki.dat", "1\r\n");
  scratch.Write("send/download.vrn", "0" + std::string("1234567890  ") + "   2\x83\x6f\x83\x8b\x83\x75\r\n");
  const std::string log = dir + "/uoe.log";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(DDE_SERVER_TOOL, DDE_SERVER_TOOL, "--runtime-dir", dir.c_str(), "--log", log.c_str(),
            "--send-dir", (dir + "/send").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto read_log = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::unique_ptr<Conversation> c;
  for (int i = 0; i < 500 && c == nullptr; ++i) {
    auto opened = Conversation::Initiate(dir, "UOE", "frmquorinuoe");
    if (opened.ok()) {
      c = std::move(opened.value());
    } else {
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
  ASSERT_NE(c, nullptr) << read_log();
  EXPECT_TRUE(c->Advise("dderecv").ok());
  EXPECT_TRUE(c->Execute("QUORIN;HACCHU").ok());
  c->Terminate();
  auto refused = Conversation::Initiate(dir, "UOE", "Form1");
  EXPECT_EQ(refused.status().code(), kErrNoAnswer);
  for (int i = 0; i < 500 && read_log().find("initiate 2") == std::string::npos; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string text = read_log();
  // The first line names the program's pid; the rest is what it received.
  ASSERT_EQ(text.rfind("listening UOE pid ", 0), 0u) << text;
  text.erase(0, text.find('\n') + 1);
  EXPECT_EQ(text,
            "initiate 1 frmquorinuoe\n"
            "advise 1 dderecv\n"
            "execute 1 QUORIN;HACCHU\n"
            "  tobisaki.dat |1|\n"
            "  download.vrn |01234567890     2バルブ|\n"
            "  download.vrn taken\n"
            "terminate 1\n"
            "initiate 2 Form1 refused\n"
            "stopped\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/send/download.vrn"));
  EXPECT_TRUE(std::filesystem::exists(send));
}

}  // namespace
}  // namespace dde
