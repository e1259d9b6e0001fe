#include "platform/winapi/instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/winapi/process.h"
#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi_test::TempRoot;

// Every running copy holds its place; a copy that joins sees each one that still runs, by the
// program's name without case or ".exe".
TEST(InstanceTest, ACopySeesEveryCopyThatStillRuns) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  auto join = [&](const char* name) {
    auto copy = winapi::JoinRunningCopies(root, name);
    EXPECT_TRUE(copy.ok()) << copy.status().message();
    return copy;
  };
  auto first = join("Bxmrwin.exe");
  EXPECT_FALSE(first.value().others_running);
  auto second = join("BXMRWIN");
  EXPECT_TRUE(second.value().others_running);
  EXPECT_FALSE(join("VRAuto01").value().others_running);
  // Instance and mutex names live apart.
  EXPECT_TRUE(winapi::CreateNamedMutex(root, "BXMRWIN").ok());
  { auto gone = std::move(first); }  // the first copy stops; the second still runs
  EXPECT_TRUE(join("bxmrwin").value().others_running);
  { auto gone = std::move(second); }
  EXPECT_FALSE(join("bxmrwin").value().others_running);
}

TEST(InstanceTest, NamedMutexIsReleasedWhenItsProcessEnds) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  const std::string name = "Quorin Vorn ReplaceVornWizard for Mutex Object/名前";
  int to_parent[2], to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  pid_t child = ::fork();
  if (child == 0) {
    auto held = winapi::CreateNamedMutex(root, name);
    char c = held.ok() ? 'y' : 'n';
    if (::write(to_parent[1], &c, 1) != 1) ::_exit(1);
    if (::read(to_child[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);  // ends without releasing: the kernel does
  }
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(winapi::CreateNamedMutex(root, name).status().code(), winapi::kErrAlreadyExists);
  EXPECT_TRUE(winapi::CreateNamedMutex(root, name + "2").ok());
  ASSERT_EQ(::write(to_child[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(winapi::CreateNamedMutex(root, name).ok());
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) ::close(fd);
}

// A folder is held by one holder at a time, in this process or another, whatever case its path
// is written in; nothing is made in it, in the folder or in the runtime directory.
TEST(InstanceTest, AFolderIsHeldByOneHolderAtATime) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  tmp.MakeDir("C/SEND");
  tmp.MakeDir("C/OTHER");
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.dir())) {
      found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names();
  std::optional<winapi::NamedLock> held;
  {
    auto first = winapi::HoldFolder(root, "C:\\SEND");
    ASSERT_TRUE(first.ok()) << first.status().message();
    held.emplace(std::move(first.value()));
  }
  EXPECT_EQ(winapi::HoldFolder(root, "c:\\send").status().code(), winapi::kErrAlreadyExists);
  EXPECT_TRUE(winapi::HoldFolder(root, "C:\\OTHER").ok());
  EXPECT_EQ(winapi::HoldFolder(root, "C:\\NOSEND").status().code(), winapi::kErrPathNotFound);
  // Another process meets the same hold.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(winapi::HoldFolder(root, "C:\\SEND").status().code() == winapi::kErrAlreadyExists
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A program started while the folder is held (the order-entry program, started within a
  // request) does not keep it.
  auto started = winapi::StartDetached(root, {WINAPI_HELPER, "sleep", "30"});
  ASSERT_TRUE(started.ok()) << started.status().message();
  EXPECT_EQ(names(), before);
  held.reset();
  EXPECT_TRUE(winapi::HoldFolder(root, "C:\\SEND").ok());
  EXPECT_TRUE(winapi::Terminate(started.value()).ok());
}

}  // namespace
