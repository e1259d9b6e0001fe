// The program's host on the platform layers: the other copies of the program, the first line of
// a hand-over file, the folder of the exchange's sockets, and which processes are this user's.
#include "main/startup/real_host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dde/wire.h"

#include "tests/main/test_host.h"

namespace startup {
namespace {

// One running copy of the program: the real host with no screen.
class Copy : public WinapiHost {
 public:
  using WinapiHost::WinapiHost;
  int MsgBox(std::string_view, int, std::string_view) override { return forms::kIdOk; }
  void DoEvents() override {}
  void SetMousePointer(int) override {}
  void EndProgram() override {}
};

// Any copy that still runs counts, whichever of them started first: the copies run side by
// side (MultiScreen 1), the first stops, a copy started now sees the second.
TEST(RealHost, AnyRunningCopyIsAPreviousInstance) {
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  root.set_runtime_dir(tmp.dir());
  auto first = std::make_unique<Copy>(root);
  EXPECT_FALSE(first->PreviousInstance());
  auto second = std::make_unique<Copy>(root);
  EXPECT_TRUE(second->PreviousInstance());
  EXPECT_FALSE(first->PreviousInstance());  // the answer of the start, kept for the run
  first.reset();
  {
    Copy third(root);
    EXPECT_TRUE(third.PreviousInstance());
  }
  // Once every copy has stopped, the next one is alone.
  second.reset();
  Copy alone(root);
  EXPECT_FALSE(alone.PreviousInstance());
}

// The first line of a hand-over file ends at CR, LF or CR LF, whichever the file uses.
TEST(RealHost, TheFirstLineEndsAtCrLfOrCrLf) {
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  root.set_runtime_dir(tmp.dir());
  Copy host(root);
  struct Case {
    std::string bytes;
    const char* line;  // nullptr: no line at all
  };
  const Case cases[] = {
      {"123456789\r\n99999\r\n", "123456789"},
      {"123456789\n99999\n", "123456789"},
      {"123456789\r99999\r", "123456789"},
      {"123456789", "123456789"},
      {"\r\n99999", ""},
      {"\r99999", ""},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    tmp.Write("C/SEND/BEX_IN.DAT", c.bytes);
    core::Result<std::string> line = host.ReadFirstLine("C:\\SEND\\BEX_IN.DAT");
    if (c.line == nullptr) {
      EXPECT_FALSE(line.ok()) << c.bytes;
    } else {
      ASSERT_TRUE(line.ok()) << c.bytes;
      EXPECT_EQ(line.value(), c.line) << c.bytes;
    }
  }
}

// Without a runtime directory the root's own folder stands in for the copies' locks, but the
// exchange's sockets never go there: another user of the installation could bind the order-entry
// program's name first and take the orders.
TEST(RealHost, TheExchangeNeverUsesTheInstallationRoot) {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  ::unsetenv("XDG_RUNTIME_DIR");
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  Copy host(root);
  const std::string folder = host.RuntimeDirectory();
  EXPECT_NE(folder, tmp.dir());
  EXPECT_TRUE(dde::CheckSocketFolder(folder).ok()) << dde::CheckSocketFolder(folder).message();
  if (before) ::setenv("XDG_RUNTIME_DIR", before->c_str(), 1);
}

// The processes tell whether they run as this user: a program of another user (as on a machine
// that several clerks share) is not this user's, this program is.
TEST(RealHost, TheProcessesTellWhichAreThisUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start a process of another user";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(ready[0]);
    const char answer = ::seteuid(65534) == 0 ? '1' : '0';
    if (::write(ready[1], &answer, 1) != 1 || answer != '1') ::_exit(77);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char answer = '0';
  const bool became = ::read(ready[0], &answer, 1) == 1 && answer == '1';
  ::close(ready[0]);
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  root.set_runtime_dir(tmp.dir());
  Copy host(root);
  core::Result<std::vector<common::ProcessEntry>> processes = host.Processes();
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  if (!became) GTEST_SKIP() << "the test cannot become user 65534";
  ASSERT_TRUE(processes.ok());
  std::optional<bool> ours, theirs;
  for (const common::ProcessEntry& p : processes.value()) {
    if (p.pid == ::getpid()) ours = p.this_user;
    if (p.pid == other) theirs = p.this_user;
  }
  EXPECT_EQ(ours, std::optional<bool>(true));
  EXPECT_EQ(theirs, std::optional<bool>(false));
}

}  // namespace
}  // namespace startup
