// The program's host: files, settings files and processes through the winapi layer, on the
// drive map of a root folder. The screen side (message boxes, pointer, pending messages, the
// end of the program) belongs to the windowing toolkit and is supplied by the program.
#ifndef MAIN_STARTUP_REAL_HOST_H_
#define MAIN_STARTUP_REAL_HOST_H_

#include <memory>
#include <optional>
#include <string>

#include "main/common/host.h"
#include "platform/winapi/instance.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/windows.h"

namespace startup {

class WinapiHost : public common::Host {
 public:
  // REQUIRES: root outlives the host. windows: the desktop's windows (none: an empty list).
  explicit WinapiHost(const winapi::Root& root,
                      std::unique_ptr<winapi::WindowSystem> windows = nullptr);
  ~WinapiHost() override;

  std::string WindowsDirectory() override;
  bool PreviousInstance() override;
  std::string GetProfileString(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view default_value) override;
  bool WriteProfileString(std::string_view file, std::string_view section,
                          const std::optional<std::string>& key,
                          const std::optional<std::string>& value) override;
  std::string Dir(std::string_view path) override;
  std::optional<std::int64_t> FolderTime(std::string_view path) override;
  std::optional<std::uint64_t> FreeSpace(std::string_view path) override;
  core::Status Kill(std::string_view path) override;
  core::Status FileCopy(std::string_view src, std::string_view dst) override;
  core::Status Rename(std::string_view from, std::string_view to) override;
  core::Status Truncate(std::string_view path) override;
  core::Result<std::string> ReadFirstLine(std::string_view path) override;
  std::string HostPath(std::string_view path) override;
  core::Result<std::unique_ptr<common::OutputFile>> OpenOutput(std::string_view path,
                                                               common::OutputMode mode,
                                                               bool lock_write) override;
  void RemoveLeftovers(std::string_view path) override;
  core::Status MkDir(std::string_view path) override;
  core::Result<std::unique_ptr<common::FolderHold>> HoldFolder(std::string_view path) override;
  std::string FindProgram(std::string_view path) override;
  std::string RuntimeDirectory() override;
  core::Status StartProgram(const std::vector<std::string>& argv) override;
  core::Result<std::vector<common::ProcessEntry>> Processes() override;
  core::Result<std::vector<common::WindowInfo>> TopWindows() override;
  bool IsIconic(std::uint64_t hwnd) override;
  void ShowWindowNormal(std::uint64_t hwnd) override;
  void ActivateWindow(std::uint64_t hwnd) override;

  const winapi::Root& root() const { return root_; }

 private:
  const winapi::Root& root_;
  std::unique_ptr<winapi::WindowSystem> windows_;
  // This copy's place among the running copies, held from the first test to the end of the
  // program, so that every later copy sees this one.
  std::optional<winapi::NamedLock> instance_lock_;
  bool previous_instance_ = false;
  bool instance_tested_ = false;
};

}  // namespace startup

#endif  // MAIN_STARTUP_REAL_HOST_H_
