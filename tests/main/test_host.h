// A host for the tests of the start-up and shared services: the real file and settings
// functions on a drive map in a temporary folder, and recorded screens, processes and windows.
#ifndef TESTS_MAIN_TEST_HOST_H_
#define TESTS_MAIN_TEST_HOST_H_

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/startup/real_host.h"
#include "platform/winapi/paths.h"
#include "tests/support/scratch_dir.h"

namespace common {

struct Box {
  std::string text;
  int style;
  std::string title;
};

// A root folder with the drive folders C and Q in the tests' one scratch folder; removed at the
// end.
class TempRoot {
 public:
  TempRoot() {
    std::filesystem::create_directories(dir_ + "/C/WINDOWS");
    std::filesystem::create_directories(dir_ + "/Q");
  }
  const std::string& dir() const { return dir_; }
  // Host path of a path below the root given with "/" ("C/VORN/x").
  std::string At(const std::string& rel) const { return dir_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(At(rel)).parent_path());
    std::ofstream(At(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(At(rel)); }

 private:
  testsupport::ScratchDir scratch_;
  std::string dir_ = scratch_.path().string();
};

class TestHost : public startup::WinapiHost {
 public:
  explicit TestHost(const winapi::Root& root) : startup::WinapiHost(root) {}

  int MsgBox(std::string_view prompt, int style, std::string_view title) override {
    boxes.push_back({std::string(prompt), style, std::string(title)});
    if (on_box) on_box(boxes.back());
    if (answers.empty()) return forms::kIdOk;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void DoEvents() override { ++do_events; }
  // The tests' exchange runs in the root's runtime directory (a folder of the test), not in the
  // user's.
  std::string RuntimeDirectory() override { return root().RuntimeDir(); }
  void SetMousePointer(int shape) override { pointer = shape; }
  void EndProgram() override { ended = true; }
  bool PreviousInstance() override { return previous_instance; }
  core::Status StartProgram(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    if (real_starts) return WinapiHost::StartProgram(argv);
    return start_status;
  }
  core::Result<std::vector<ProcessEntry>> Processes() override {
    if (!processes_ok) return core::Status(5, "no snapshot");
    return processes;
  }
  core::Result<std::vector<WindowInfo>> TopWindows() override {
    if (!windows_ok) return core::Status(5, "no windows");
    return windows;
  }
  bool IsIconic(std::uint64_t hwnd) override {
    for (auto h : iconic) {
      if (h == hwnd) return true;
    }
    return false;
  }
  void ShowWindowNormal(std::uint64_t hwnd) override { restored.push_back(hwnd); }
  void ActivateWindow(std::uint64_t hwnd) override { activated.push_back(hwnd); }
  std::optional<std::uint64_t> FreeSpace(std::string_view path) override {
    return free_space ? free_space(path) : WinapiHost::FreeSpace(path);
  }
  core::Result<std::unique_ptr<OutputFile>> OpenOutput(std::string_view path, OutputMode mode,
                                                       bool lock_write) override {
    core::Result<std::unique_ptr<OutputFile>> file = WinapiHost::OpenOutput(path, mode, lock_write);
    if (!file.ok() || !wrap_output) return file;
    return wrap_output(std::move(file.value()));
  }

  std::vector<Box> boxes;
  // Called as each box is shown (what else holds at that moment).
  std::function<void(const Box&)> on_box;
  std::deque<int> answers;
  int do_events = 0;
  int pointer = -1;
  bool ended = false;
  bool previous_instance = false;
  std::vector<std::vector<std::string>> started;
  core::Status start_status;
  // Programs are started for real (the files in the drive map), as the program starts them.
  bool real_starts = false;
  bool processes_ok = true;
  std::vector<ProcessEntry> processes;
  bool windows_ok = true;
  std::vector<WindowInfo> windows;
  std::vector<std::uint64_t> iconic, restored, activated;
  // The free space the drives report; the real one's when empty.
  std::function<std::optional<std::uint64_t>(std::string_view path)> free_space;
  // Every file opened for writing goes through it (a drive that fills); none when empty.
  std::function<std::unique_ptr<OutputFile>(std::unique_ptr<OutputFile>)> wrap_output;
};

// A temporary root with its drive map and a test host on it, in one piece (the fuzz targets keep
// one for the whole run).
struct RootWithHost {
  RootWithHost() : root(tmp.dir()), host(root) {}
  TempRoot tmp;
  winapi::Root root;
  TestHost host;
};

}  // namespace common

#endif  // TESTS_MAIN_TEST_HOST_H_
