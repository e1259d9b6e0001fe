// Who may take part in the exchange: only this user's programs, through a folder that only this
// user may enter, on a socket and a lock that are this user's alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/conversation.h"
#include "platform/dde/errors.h"
#include "platform/dde/server.h"
#include "platform/dde/wire.h"
#include "platform/winapi/instance.h"
#include "tests/platform/dde/raw_peer.h"
#include "tests/support/recording_server.h"
#include "tests/support/scratch_dir.h"

namespace dde {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A folder made private to this user, and what a case makes of it.
struct Spoiled {
  const char* what;
  bool needs_root;
  // Spoils the folder `dir`; gives the path the programs are then pointed at.
  std::function<std::string(const std::string& dir)> spoil;
};

// The cases this run can make: only root can give a folder to another user.
std::vector<Spoiled> SpoiledFolders() {
  const std::vector<Spoiled> cases = {
      {"open to everyone", false, [](const std::string& d) { ::chmod(d.c_str(), 0755); return d; }},
      {"the group may enter", false,
       [](const std::string& d) { ::chmod(d.c_str(), 0710); return d; }},
      {"another user's", true,
       [](const std::string& d) { EXPECT_EQ(::chown(d.c_str(), kNobody, kNobody), 0); return d; }},
      {"a link to it", false,
       [](const std::string& d) { fs::create_directory_symlink(d, d + ".link"); return d + ".link"; }},
      {"a link to it, named with a slash", false,
       [](const std::string& d) {
         fs::create_directory_symlink(d, d + ".link");
         return d + ".link/";
       }},
  };
  std::vector<Spoiled> runnable;
  for (const Spoiled& c : cases) {
    if (c.needs_root && ::geteuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.what << ": only root can give a folder away\n";
    } else {
      runnable.push_back(c);
    }
  }
  return runnable;
}

// A private folder "run" in a scratch folder of its own.
class Folder {
 public:
  Folder() { ::mkdir(dir().c_str(), 0700); }
  std::string dir() const { return scratch_.File("run"); }

 private:
  testsupport::ScratchDir scratch_;
};

TEST(Privacy, AClientFindsNoProgramInAFolderOthersCouldUse) {
  for (const Spoiled& c : SpoiledFolders()) {
    SCOPED_TRACE(c.what);
    Folder folder;
    // A server listening there while the folder was private: a client must not trust it now.
    testsupport::RecordingServer server(folder.dir());
    const std::string path = c.spoil(folder.dir());
    auto opened = Conversation::Initiate(path, "UOE", "frmquorinuoe", std::chrono::seconds(2));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.status().code(), kErrNoAnswer) << opened.status().message();
    EXPECT_TRUE(server.Events().empty());
  }
}

TEST(Privacy, AServerRefusesToListenInAFolderOthersCouldUse) {
  for (const Spoiled& c : SpoiledFolders()) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const std::string path = c.spoil(folder.dir());
    auto server = Server::Listen(path, "UOE", {});
    ASSERT_FALSE(server.ok());
    EXPECT_EQ(server.status().code(), kErrSocket);
    EXPECT_NE(server.status().message().find("not a folder for the exchange's sockets"),
              std::string::npos)
        << server.status().message();
    EXPECT_TRUE(fs::is_empty(folder.dir())) << "neither lock nor socket made there";
  }
}

TEST(Privacy, TheServerToolSaysWhyItDoesNotListen) {
  Folder folder;
  ::chmod(folder.dir().c_str(), 0755);
  testsupport::ScratchDir logs;
  const std::string log = logs.File("uoe.log");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(DDE_SERVER_TOOL, DDE_SERVER_TOOL, "--runtime-dir", folder.dir().c_str(), "--log",
            log.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 500 && ended == 0; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the server tool listens there";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  std::ifstream in(log);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text, "not listening: " + folder.dir() +
                      ": not a folder for the exchange's sockets: its mode is 0755, not 0700\n");
}

TEST(Privacy, TheSocketAndTheLockAreThisUsersAlone) {
  Folder folder;
  {
    // Whatever the umask lets through.
    const mode_t umask_before = ::umask(0);
    auto server = Server::Listen(folder.dir(), "UOE", {});
    ::umask(umask_before);
    ASSERT_TRUE(server.ok()) << server.status().message();
    struct stat st {};
    ASSERT_EQ(::stat(SocketPath(folder.dir(), "UOE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // A link in the lock file's place is not followed.
  Folder linked;
  const std::string elsewhere = linked.dir() + "/elsewhere";
  fs::create_symlink(elsewhere, winapi::RuntimeFile(linked.dir(), "dde", "UOE", "lock"));
  auto server = Server::Listen(linked.dir(), "UOE", {});
  ASSERT_FALSE(server.ok());
  EXPECT_EQ(server.status().code(), kErrSocket);
  EXPECT_FALSE(fs::exists(elsewhere));
}

// A program of another user that reaches the socket all the same (as root can, with the rights
// of the folder's owner for the file system): its connection is closed without an answer.
TEST(Privacy, AProgramOfAnotherUserIsNotServed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  std::vector<std::string> initiated;
  ServerHandlers handlers;
  handlers.initiate = [&](int, std::string_view topic) {
    initiated.emplace_back(topic);
    return true;
  };
  auto server = Server::Listen(dir, "UOE", std::move(handlers));
  ASSERT_TRUE(server.ok()) << server.status().message();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Another user to the socket's peer, still root to the file system.
    if (::seteuid(kNobody) != 0) ::_exit(77);
    ::setfsuid(0);
    const int fd = RawConnect(dir);
    if (fd < 0) ::_exit(2);
    ::_exit(Ask(fd, {Kind::kInitiate, {"frmquorinuoe"}}) == Kind::kTerminate ? 0 : 1);
  }
  int status = 0;
  for (int i = 0; i < 1000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    server.value()->Serve(std::chrono::milliseconds(10)).IgnoreError();
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the test cannot become user " << kNobody;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered; 2: no connection";
  EXPECT_TRUE(initiated.empty());
  EXPECT_EQ(server.value()->ConversationCount(), 0);
}

// To the client, a server that hangs up instead of answering (as on another user) is a program
// that did not answer.
TEST(Privacy, AClientHungUpOnFindsNoProgram) {
  testsupport::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  RawServer server(dir, [](int fd, const std::atomic<bool>&) {
    std::string buffer;
    ReadFrame(fd, buffer);
  });
  auto opened = Conversation::Initiate(dir, "UOE", "frmquorinuoe");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.status().code(), kErrNoAnswer) << opened.status().message();
}

// The folder of a user's sockets: the runtime directory when there is one, else a folder of the
// user's own that the exchange makes.
TEST(Privacy, TheSocketFolderIsTheUsersOwn) {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  testsupport::ScratchDir scratch;
  ::setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
  EXPECT_EQ(SocketFolder(), scratch.path().string());
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string own = SocketFolder();
  EXPECT_EQ(own, "/tmp/bexmora-" + std::to_string(::geteuid()));
  EXPECT_TRUE(CheckSocketFolder(own).ok()) << CheckSocketFolder(own).message();
  if (before) ::setenv("XDG_RUNTIME_DIR", before->c_str(), 1);
}

}  // namespace
}  // namespace dde
