// The wizard object on a temporary installation, with a host that does not wait and a window
// that counts its message pumps and can report a shutdown query.
#ifndef TESTS_REINSTALL_WIZARD_FIXTURE_H_
#define TESTS_REINSTALL_WIZARD_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/winapi/paths.h"
#include "platform/winapi/profile.h"
#include "reinstall/replace_wizard.h"
#include "tests/reinstall/installation.h"
#include "tests/support/scratch_dir.h"

namespace reinstall_test {

class TestHost : public reinstall::WizardHost {
 public:
  using WizardHost::WizardHost;
  std::vector<winapi::ProcessInfo> ListProcesses() override { return processes; }
  core::Status EndProcess(const winapi::ProcessInfo& process) override {
    ended.push_back(process.pid);
    return core::Status::Ok();
  }
  void Pause(std::chrono::milliseconds, reinstall::WizardWindow* window) override {
    if (window != nullptr) window->PumpMessages();
    if (on_pause) on_pause();
  }
  std::chrono::milliseconds ChildTimeout() const override { return timeout; }

  std::vector<winapi::ProcessInfo> processes;
  std::vector<pid_t> ended;
  std::function<void()> on_pause;  // called at every wait of the run
  std::chrono::milliseconds timeout = std::chrono::minutes(2);
};

class TestWindow : public reinstall::WizardWindow {
 public:
  void PumpMessages() override { ++pumped; }
  bool ShutdownQueried() const override { return shutdown; }
  void Tell(const std::string& text) override { told.push_back(text); }
  int pumped = 0;
  bool shutdown = false;
  std::vector<std::string> told;  // the message boxes of the run
};

// A temporary root with an installation, a host on it, and the Startup folder beside it
// ($XDG_CONFIG_HOME points at the site made last).
struct Site {
  Site() {
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    root.set_runtime_dir(dir.path().string());
  }
  std::string StartupEntry() const { return dir.path() / "config/autostart/ReplVorn.desktop"; }

  testsupport::ScratchDir dir;
  Installation inst{dir};
  winapi::Root root{inst.root()};
  TestHost host{root};
};

class WizardTest : public ::testing::Test {
 protected:
  // Init, expected to accept the installation.
  void InitWizard() { ASSERT_TRUE(wizard_.Init(&window_)) << wizard_.RefusalPath(); }
  // Runs with the progress steps recorded.
  int Run() {
    return wizard_.Run([this](reinstall::WizardWindow* w, int step) {
      EXPECT_EQ(w, &window_);
      steps_.push_back(step);
      if (step == shutdown_at_step_) window_.shutdown = true;
    });
  }
  std::string Ini(const std::string& rel, const std::string& section, const std::string& key) {
    std::string value;
    winapi::GetPrivateProfileString(root_, section, key, "(none)", &value, 260, "C:\\" + rel);
    return value;
  }
  std::string StartupEntry() const { return site_.StartupEntry(); }

  Site site_;
  Installation& inst_ = site_.inst;
  winapi::Root& root_ = site_.root;
  TestHost& host_ = site_.host;
  testsupport::ScratchDir& dir_ = site_.dir;
  TestWindow window_;
  reinstall::ReplaceWizard wizard_{host_};
  std::vector<int> steps_;
  int shutdown_at_step_ = -1;
};

}  // namespace reinstall_test

#endif  // TESTS_REINSTALL_WIZARD_FIXTURE_H_
