#include "platform/winapi/instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
