#include "platform/winapi/instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
// is written in; nothing but the hold's file is made, in the folder or in the runtime
// directory.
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
  std::vector<std::string> made = before;
  for (const char* folder : {"/C/OTHER/", "/C/SEND/"}) {
    made.push_back(tmp.dir() + folder + winapi::kFolderHoldFile);
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(names(), made);
  held.reset();
  EXPECT_TRUE(winapi::HoldFolder(root, "C:\\SEND").ok());
  EXPECT_TRUE(winapi::Terminate(started.value()).ok());
}

// Only a program that may write in the folder can hold it. A user who may only read the send
// folder held the folder itself before (a flock needs no more than a read), and so refused every
// clerk's request as under way. Now such a user can neither make the hold's file nor open it, for
// reading or for writing, and the clerk's hold is taken however that user tries; and the hold's
// file is never opened through a link planted in its place.
TEST(InstanceTest, OnlyAProgramThatMayWriteTheFolderHoldsIt) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  tmp.MakeDir("C/SEND");
  ASSERT_EQ(::chmod((tmp.dir() + "/C/SEND").c_str(), 0755), 0);
  tmp.MakeDir("C/LINKED");
  tmp.WriteFile("C/ELSEWHERE.DAT", "not the hold's");
  std::filesystem::create_symlink(tmp.dir() + "/C/ELSEWHERE.DAT",
                                  tmp.dir() + "/C/LINKED/" + winapi::kFolderHoldFile);
  EXPECT_EQ(winapi::HoldFolder(root, "C:\\LINKED").status().code(), winapi::kErrPathFileAccess);
  EXPECT_EQ(tmp.ReadFile("C/ELSEWHERE.DAT"), "not the hold's");
  // The folder's writers may write the hold's file, nobody may read it.
  for (auto [folder_mode, file_mode] : {std::pair{0755u, 0200u}, {0775u, 0220u}, {0777u, 0222u}}) {
    const std::string folder = "C/M" + std::to_string(folder_mode);
    tmp.MakeDir(folder);
    ASSERT_EQ(::chmod((tmp.dir() + "/" + folder).c_str(), folder_mode), 0);
    auto held = winapi::HoldFolder(root, "C:\\M" + std::to_string(folder_mode));
    ASSERT_TRUE(held.ok()) << held.status().message();
    struct stat st {};
    ASSERT_EQ(::stat((tmp.dir() + "/" + folder + "/" + winapi::kFolderHoldFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, file_mode) << folder;
  }

  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as a user who may only read";
  constexpr uid_t kNobody = 65534;
  for (const char* folder : {"", "/C"}) {
    ASSERT_EQ(::chmod((tmp.dir() + folder).c_str(), 0755), 0) << folder;
  }
  for (bool hold_file_there : {false, true}) {
    SCOPED_TRACE(hold_file_there ? "the hold's file there" : "no hold's file yet");
    if (!hold_file_there) std::filesystem::remove(tmp.dir() + "/C/SEND/" + winapi::kFolderHoldFile);
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
      if (::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        ::_exit(77);
      }
      // Every hold this user can take: the folder's own flock, and any lock on the hold's file.
      const std::string send = tmp.dir() + "/C/SEND";
      const int dir = ::open(send.c_str(), O_RDONLY | O_DIRECTORY);
      const bool folder_locked = dir >= 0 && ::flock(dir, LOCK_EX | LOCK_NB) == 0;
      bool file_opened = false;
      for (int mode : {O_RDONLY, O_WRONLY, O_RDWR}) {
        const int fd = ::open((send + "/" + winapi::kFolderHoldFile).c_str(), mode | O_CREAT, 0666);
        if (fd < 0) continue;
        file_opened = true;
        ::flock(fd, LOCK_EX | LOCK_NB);
      }
      const bool held = winapi::HoldFolder(root, "C:\\SEND").ok();
      char c = !folder_locked ? 'r' : file_opened ? 'o' : held ? 'h' : 'y';
      if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(1);
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    if (c == 'r') {
      ::kill(reader, SIGKILL);
      ::waitpid(reader, nullptr, 0);
      FAIL() << "the reader cannot read the folder, so the test shows nothing";
    }
    EXPECT_NE(c, 'o') << "the reader opened the hold's file";
    EXPECT_NE(c, 'h') << "the reader took the hold";
    auto held = winapi::HoldFolder(root, "C:\\SEND");
    EXPECT_TRUE(held.ok()) << held.status().message();
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become a reader";
  }
}

// What a writer of the send folder leaves in the place of the hold's file is no hold: the hold
// fails, about the file, with the cause (75), and is never taken as if the folder were free.
TEST(InstanceTest, WhatIsNoHoldFileInItsPlaceFailsTheHold) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  tmp.MakeDir("C/SEND");
  const std::string file = tmp.dir() + "/C/SEND/" + winapi::kFolderHoldFile;
  struct Case {
    const char* what;
    std::function<void()> plant;
    core::Cause cause;
  };
  const Case cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(file); }, core::Cause::kFolder},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0622), 0); }, core::Cause::kNotPlainFile},
      {"a link", [&] { std::filesystem::create_symlink(tmp.dir() + "/elsewhere", file); },
       core::Cause::kLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.plant();
    auto held = winapi::HoldFolder(root, "C:\\SEND");
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.status().code(), winapi::kErrPathFileAccess);
    EXPECT_EQ(held.status().cause(), c.cause);
    EXPECT_EQ(held.status().file(), std::string("C:\\SEND\\") + winapi::kFolderHoldFile);
  }
}

// A hold's file that others may open (planted so by another writer, left so by a restore as
// root) may be open in the hands of a user who may only read the folder, with a read lock on it
// that kept every copy's hold out: each request was refused as under way. The hold is now taken
// on a fresh file put in its place, that only the folder's writers may open, and is still one
// holder's at a time.
TEST(InstanceTest, AHoldFileOthersMayOpenIsReplacedByOneOnlyTheWritersMay) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  tmp.MakeDir("C/SEND");
  ASSERT_EQ(::chmod((tmp.dir() + "/C/SEND").c_str(), 0755), 0);
  const std::string file = tmp.dir() + "/C/SEND/" + winapi::kFolderHoldFile;
  struct Case {
    const char* what;
    mode_t mode;
    bool second_name;
  };
  const Case cases[] = {
      {"readable by all", 0644, false},
      {"readable by its owner", 0600, false},
      {"writable by those who may not write the folder", 0222, false},
      {"with a second name", 0200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    std::filesystem::remove(tmp.dir() + "/C/SECOND");
    tmp.WriteFile("C/SEND/" + std::string(winapi::kFolderHoldFile), "");
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.second_name) {
      ASSERT_EQ(::link(file.c_str(), (tmp.dir() + "/C/SECOND").c_str()), 0);
    }
    // The reader's lock, taken while the file could be opened.
    const int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &lock), 0);
    struct stat planted {};
    ASSERT_EQ(::fstat(reader, &planted), 0);
    {
      auto held = winapi::HoldFolder(root, "C:\\SEND");
      ASSERT_TRUE(held.ok()) << held.status().message();
      struct stat st {};
      ASSERT_EQ(::lstat(file.c_str(), &st), 0);
      EXPECT_NE(st.st_ino, planted.st_ino);
      EXPECT_EQ(st.st_mode & 07777, 0200u);
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_FALSE(tmp.HostExists("C/SEND/" + std::string(winapi::kFolderHoldReplacement)));
      EXPECT_EQ(winapi::HoldFolder(root, "C:\\SEND").status().code(), winapi::kErrAlreadyExists);
    }
    EXPECT_TRUE(winapi::HoldFolder(root, "C:\\SEND").ok());
    ::close(reader);
  }
}

// Copies that find the same wanting hold's file at the same moment each put a fresh one in its
// place only in turn, and never over one that another copy holds: in every round exactly one
// copy holds the folder, the others are told it is held. A replacement that a killed copy left
// half done does not stop the next.
TEST(InstanceTest, CopiesReplacingTheHoldFileAtOnceStillHoldItOneAtATime) {
  TempRoot tmp;
  winapi::Root root = tmp.MakeRoot();
  tmp.MakeDir("C/SEND");
  const std::string file = tmp.dir() + "/C/SEND/" + winapi::kFolderHoldFile;
  constexpr int kCopies = 6;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(file);
    tmp.WriteFile("C/SEND/" + std::string(winapi::kFolderHoldFile), "");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    if (round % 5 == 4) tmp.WriteFile("C/SEND/" + std::string(winapi::kFolderHoldReplacement), "");
    int start[2], told[2], end[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(end), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      const pid_t copy = ::fork();
      if (copy == 0) {
        for (int fd : {start[1], told[0], end[1]}) ::close(fd);
        char c;
        if (::read(start[0], &c, 1) != 1) ::_exit(1);
        auto held = winapi::HoldFolder(root, "C:\\SEND");
        c = held.ok() ? 'h' : held.status().code() == winapi::kErrAlreadyExists ? 'r' : 'f';
        if (::write(told[1], &c, 1) != 1) ::_exit(1);
        // Held until every copy has tried.
        if (::read(end[0], &c, 1) != 0) ::_exit(1);
        ::_exit(0);
      }
      copies.push_back(copy);
    }
    for (int fd : {start[0], told[1], end[0]}) ::close(fd);
    ASSERT_EQ(::write(start[1], std::string(kCopies, 'x').data(), kCopies), kCopies);
    std::string answers;
    for (int i = 0; i < kCopies; ++i) {
      char c = 0;
      ASSERT_EQ(::read(told[0], &c, 1), 1);
      answers += c;
    }
    ::close(end[1]);
    for (pid_t copy : copies) ::waitpid(copy, nullptr, 0);
    for (int fd : {start[1], told[0]}) ::close(fd);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'h'), 1) << answers;
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'f'), 0) << answers;
  }
}

}  // namespace
