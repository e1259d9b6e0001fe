#include "platform/winapi/process_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi_test::TempRoot;

constexpr char kHelper[] = WINAPI_HELPER;

// A helper started by the test with an environment of its own; killed and collected at the end
// when it still runs.
class Child {
 public:
  // `cwd`: the folder it starts in ("" for the test's own).
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
        const std::string& cwd = "") {
    std::vector<std::string> argv_s = {kHelper};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = env;
    for (std::string& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    EXPECT_EQ(posix_spawn(&pid_, kHelper, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  winapi::ProcessInfo Listed() const {
    // The exec may not have happened yet when the test looks first.
    for (int i = 0; i < 400; ++i) {
      for (const winapi::ProcessInfo& p : winapi::ListProcesses()) {
        if (p.pid == pid_ && p.arg0_name == std::filesystem::path(kHelper).filename()) return p;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "child " << pid_ << " not listed";
    return {};
  }
  // True when the child has ended (collected here).
  bool Ended() {
    int status;
    return ::waitpid(pid_, &status, WNOHANG) == pid_;
  }

 private:
  pid_t pid_ = 0;
};

TEST(ProcessRootTest, TheRootOfAProcessComesFromItsEnvironment) {
  struct Case {
    std::vector<std::string> env;
    std::string root;
  };
  const Case cases[] = {
      {{"BXMR_ROOT=/srv/vorn/root", "HOME=/home/clerk"}, "/srv/vorn/root"},
      {{"BXMR_ROOT=", "XDG_DATA_HOME=/data", "HOME=/home/clerk"}, "/data/bexmora/root"},
      {{"HOME=/home/clerk"}, "/home/clerk/.local/share/bexmora/root"},
  };
  for (const Case& c : cases) {
    Child child({"sleep", "30"}, c.env);
    child.Listed();
    core::Result<std::string> root = winapi::ProcessRootDir(child.pid());
    ASSERT_TRUE(root.ok()) << root.status().message();
    EXPECT_EQ(root.value(), c.root) << c.env.front();
  }
}

TEST(ProcessRootTest, ARelativeRootIsTakenFromTheProcesssOwnFolder) {
  TempRoot tmp;
  Child child({"sleep", "30"}, {"BXMR_ROOT=inst/root"}, tmp.dir());
  child.Listed();
  core::Result<std::string> root = winapi::ProcessRootDir(child.pid());
  ASSERT_TRUE(root.ok()) << root.status().message();
  EXPECT_EQ(root.value(), std::filesystem::canonical(tmp.dir()).string() + "/inst/root");
}

TEST(ProcessRootTest, OnlyTheProcessesOfTheSameRootAreListed) {
  // Two installations side by side, each a folder "root" under its own folder.
  TempRoot base;
  const std::string mine = base.dir() + "/mine", other = base.dir() + "/other";
  std::filesystem::create_directories(mine + "/root");
  std::filesystem::create_directories(other + "/root");
  const std::string alias = mine + "/root-alias";
  std::filesystem::create_directory_symlink(mine + "/root", alias);
  Child here({"sleep", "30"}, {"BXMR_ROOT=" + mine + "/root"});
  Child here_by_alias({"sleep", "30"}, {"BXMR_ROOT=" + alias});
  // The same relative root names the installation of the folder each process stands in.
  Child here_relative({"sleep", "30"}, {"BXMR_ROOT=root"}, mine);
  Child elsewhere_relative({"sleep", "30"}, {"BXMR_ROOT=root"}, other);
  Child elsewhere({"sleep", "30"}, {"BXMR_ROOT=" + other + "/root"});
  for (Child* c : {&here, &here_by_alias, &here_relative, &elsewhere_relative, &elsewhere}) {
    c->Listed();
  }
  std::vector<pid_t> pids;
  for (const winapi::ProcessInfo& p : winapi::ListProcessesOnRoot(mine + "/root")) {
    pids.push_back(p.pid);
  }
  EXPECT_EQ(pids, (std::vector<pid_t>{here.pid(), here_by_alias.pid(), here_relative.pid()}));
}

TEST(ProcessEndTest, EndsTheListedProgramAndLeavesAReusedPidAlone) {
  TempRoot tmp;
  Child listed({"sleep", "30"}, {"HOME=/nowhere"});
  winapi::ProcessInfo info = listed.Listed();

  // The same pid listed with another program: a pid given to another program since.
  winapi::ProcessInfo reused = info;
  reused.exe_name = "Bxmrwin.exe";
  EXPECT_EQ(winapi::EndListedProcess(reused).code(), winapi::kErrNoSuchProcess);
  EXPECT_FALSE(listed.Ended());

  ASSERT_TRUE(winapi::EndListedProcess(info).ok());
  EXPECT_TRUE(listed.Ended());
  EXPECT_EQ(winapi::EndListedProcess(info).code(), winapi::kErrNoSuchProcess);

  // One that ignores the request is killed after the grace time.
  const std::string ready = tmp.dir() + "/ready";
  Child stubborn({"stubborn", ready, "30"}, {"HOME=/nowhere"});
  winapi::ProcessInfo stubborn_info = stubborn.Listed();
  while (!std::filesystem::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(winapi::EndListedProcess(stubborn_info, std::chrono::milliseconds(50)).ok());
  EXPECT_TRUE(stubborn.Ended());
}

}  // namespace
