#include "main/startup/real_host.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/dde/wire.h"
#include "platform/winapi/files.h"
#include "platform/winapi/process.h"
#include "platform/winapi/profile.h"

namespace startup {
namespace {

core::Status HostFailure(int code, const std::string& what) { return core::Status(code, what); }

// The failures of the platform name the files by their host paths, for the log; the clerk's box
// names them as the program does (failure_words.h), so each failure takes the Windows path it
// is about.
core::Status About(core::Status failure, std::string_view path) {
  return std::move(failure).About(path);
}
template <typename T>
core::Result<T> About(core::Result<T> result, std::string_view path) {
  if (result.ok()) return result;
  return result.status().About(path);
}

}  // namespace

WinapiHost::WinapiHost(const winapi::Root& root, std::unique_ptr<winapi::WindowSystem> windows)
    : root_(root), windows_(windows ? std::move(windows) : winapi::NoWindowSystem()) {}

WinapiHost::~WinapiHost() = default;

std::string WinapiHost::WindowsDirectory() {
  // The configured folder, also when it is missing: the settings found through it then cannot
  // be read, and the start-up says so as for a Windows folder without QVINST.INI, where a
  // program that ended without a word would leave the clerk guessing.
  return root_.WindowsDir();
}

bool WinapiHost::PreviousInstance() {
  if (!instance_tested_) {
    instance_tested_ = true;
    core::Result<winapi::RunningCopy> copy = winapi::JoinRunningCopies(root_, "Bxmrwin");
    if (copy.ok()) {
      previous_instance_ = copy.value().others_running;
      instance_lock_.emplace(std::move(copy.value().lock));
    }
  }
  return previous_instance_;
}

std::string WinapiHost::GetProfileString(std::string_view file, std::string_view section,
                                         std::string_view key, std::string_view default_value) {
  std::string value;
  winapi::GetPrivateProfileString(root_, section, key, default_value, &value, 256, file);
  return value;
}

bool WinapiHost::WriteProfileString(std::string_view file, std::string_view section,
                                    const std::optional<std::string>& key,
                                    const std::optional<std::string>& value) {
  std::optional<std::string_view> k, v;
  if (key) k = *key;
  if (value) v = *value;
  return winapi::WritePrivateProfileString(root_, section, k, v, file);
}

std::string WinapiHost::Dir(std::string_view path) {
  return winapi::DirFirst(root_, path, winapi::kDirDirectory);
}

std::optional<std::int64_t> WinapiHost::FolderTime(std::string_view path) {
  if (!winapi::IsDirectory(root_, path)) return std::nullopt;
  auto time = winapi::FileDateTime(root_, path);
  if (!time.ok()) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.value().time_since_epoch())
      .count();
}

std::optional<std::uint64_t> WinapiHost::FreeSpace(std::string_view path) {
  core::Result<std::uint64_t> free = winapi::DiskFree(root_, path);
  if (!free.ok()) return std::nullopt;
  return free.value();
}

core::Status WinapiHost::Kill(std::string_view path) {
  return About(winapi::Kill(root_, path), path);
}

core::Status WinapiHost::FileCopy(std::string_view src, std::string_view dst) {
  return winapi::FileCopy(root_, src, dst);
}

core::Status WinapiHost::Rename(std::string_view from, std::string_view to) {
  core::Result<std::string> a = root_.Map(from);
  core::Result<std::string> b = root_.Map(to);
  if (!a.ok()) return a.status().About(from);
  if (!b.ok()) return b.status().About(to);
  std::error_code ec;
  std::filesystem::rename(a.value(), b.value(), ec);
  if (ec) {
    return core::Status(winapi::kErrPathFileAccess, ec.message(), core::CauseOfErrno(ec.value()))
        .About(to);
  }
  return core::Status::Ok();
}

core::Status WinapiHost::Truncate(std::string_view path) {
  // Emptied as every file is written: never through a link in its place.
  core::Result<winapi::File> file = winapi::File::Open(root_, path, winapi::File::Mode::kOutput);
  if (!file.ok()) return file.status().About(path);
  return About(file.value().Close(), path);
}

core::Result<std::string> WinapiHost::ReadFirstLine(std::string_view path) {
  // The line ends at CR, LF or CR LF: hand-over files come from programs of either habit. No
  // hand-over line is longer than 65 characters; a first line of more than kFirstLineLimit bytes
  // is no hand-over line and is not read further (nor is a FIFO waited on).
  return About(winapi::ReadFirstLine(root_, path, kFirstLineLimit), path);
}

std::string WinapiHost::HostPath(std::string_view path) {
  core::Result<std::string> host = root_.Map(path);
  return host.ok() ? host.value() : std::string();
}

namespace {

// Appended: a writer that fails cuts the file back to the length it had.
class AppendingOutputFile : public common::OutputFile {
 public:
  AppendingOutputFile(winapi::File file, std::int64_t length_at_open, std::string_view path)
      : file_(std::move(file)), length_at_open_(length_at_open), path_(path) {}

  core::Status Write(std::string_view bytes) override { return About(file_.Write(bytes), path_); }
  core::Status Close() override { return About(file_.Close(), path_); }
  void Discard() override {
    file_.SetLength(length_at_open_).IgnoreError();
    file_.Close().IgnoreError();
  }

 private:
  winapi::File file_;
  std::int64_t length_at_open_;
  std::string path_;
};

// Replaced: written beside its name and put there whole by Close, so that the program reading
// it (and the pending-request test, for the order file) never finds it cut or empty under its
// name, also when this program is killed while writing it.
class ReplacingOutputFile : public common::OutputFile {
 public:
  ReplacingOutputFile(winapi::ReplacingFile file, std::string_view path)
      : file_(std::move(file)), path_(path) {}

  core::Status Write(std::string_view bytes) override { return About(file_->Write(bytes), path_); }
  core::Status Close() override {
    core::Status s = file_->Commit();
    file_.reset();
    return About(std::move(s), path_);
  }
  void Discard() override { file_.reset(); }

 private:
  std::optional<winapi::ReplacingFile> file_;
  std::string path_;
};

}  // namespace

core::Result<std::unique_ptr<common::OutputFile>> WinapiHost::OpenOutput(std::string_view path,
                                                                         common::OutputMode mode,
                                                                         bool lock_write) {
  const winapi::File::Lock lock =
      lock_write ? winapi::File::Lock::kWrite : winapi::File::Lock::kShared;
  if (mode == common::OutputMode::kReplace) {
    core::Result<winapi::ReplacingFile> file = winapi::ReplacingFile::Open(root_, path, lock);
    if (!file.ok()) return file.status().About(path);
    return std::unique_ptr<common::OutputFile>(
        std::make_unique<ReplacingOutputFile>(std::move(file.value()), path));
  }
  core::Result<winapi::File> file =
      winapi::File::Open(root_, path, winapi::File::Mode::kAppend, lock);
  if (!file.ok()) return file.status().About(path);
  core::Result<std::int64_t> length = file.value().Lof();
  if (!length.ok()) return length.status().About(path);
  return std::unique_ptr<common::OutputFile>(
      std::make_unique<AppendingOutputFile>(std::move(file.value()), length.value(), path));
}

void WinapiHost::RemoveLeftovers(std::string_view path) {
  winapi::RemoveStaleTemporaries(root_, path);
}

core::Status WinapiHost::MkDir(std::string_view path) {
  return About(winapi::MkDir(root_, path), path);
}

namespace {

class HeldFolder : public common::FolderHold {
 public:
  explicit HeldFolder(winapi::NamedLock lock) : lock_(std::move(lock)) {}

 private:
  winapi::NamedLock lock_;
};

}  // namespace

core::Result<std::unique_ptr<common::FolderHold>> WinapiHost::HoldFolder(std::string_view path) {
  static_assert(common::kErrFolderHeld == winapi::kErrAlreadyExists);
  static_assert(common::kErrFolderMissing == winapi::kErrPathNotFound);
  core::Result<winapi::NamedLock> lock = winapi::HoldFolder(root_, path);
  if (!lock.ok()) return lock.status();
  return std::unique_ptr<common::FolderHold>(std::make_unique<HeldFolder>(std::move(lock.value())));
}

std::string WinapiHost::FindProgram(std::string_view path) {
  core::Result<std::string> host = winapi::ResolveProgram(root_, path);
  if (!host.ok()) return "";
  return std::filesystem::path(host.value()).filename().string();
}

std::string WinapiHost::RuntimeDirectory() { return dde::SocketFolder(); }

core::Status WinapiHost::StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return HostFailure(5, "no program");
  core::Result<pid_t> pid = winapi::StartDetached(root_, argv);
  return pid.ok() ? core::Status::Ok() : pid.status().About(argv.front());
}

namespace {

// The name a process goes by: the program name it was started as, else its executable.
std::string ProcessName(const winapi::ProcessInfo& p) {
  return p.arg0_name.empty() ? p.exe_name : p.arg0_name;
}

}  // namespace

core::Result<std::vector<common::ProcessEntry>> WinapiHost::Processes() {
  std::vector<common::ProcessEntry> out;
  const uid_t user = ::geteuid();
  for (const winapi::ProcessInfo& p : winapi::ListProcesses()) {
    out.push_back({static_cast<std::int32_t>(p.pid), ProcessName(p), p.uid == user});
  }
  return out;
}

core::Result<std::vector<common::WindowInfo>> WinapiHost::TopWindows() {
  core::Result<std::vector<winapi::WindowInfo>> listed = windows_->EnumTopWindows();
  if (!listed.ok()) return listed.status();
  const std::vector<winapi::ProcessInfo> processes = winapi::ListProcesses();
  std::vector<common::WindowInfo> out;
  for (const winapi::WindowInfo& w : listed.value()) {
    common::WindowInfo info;
    info.hwnd = w.id;
    info.title = w.title;
    info.class_name = w.class_name;
    info.parent = w.owner;
    info.visible = w.visible;
    for (const winapi::ProcessInfo& p : processes) {
      if (p.pid == w.pid) info.exe = ProcessName(p);
    }
    out.push_back(std::move(info));
  }
  return out;
}

bool WinapiHost::IsIconic(std::uint64_t hwnd) {
  core::Result<std::vector<winapi::WindowInfo>> listed = windows_->EnumTopWindows();
  if (!listed.ok()) return false;
  for (const winapi::WindowInfo& w : listed.value()) {
    if (w.id == hwnd) return w.minimized;
  }
  return false;
}

void WinapiHost::ShowWindowNormal(std::uint64_t hwnd) { windows_->Restore(hwnd).IgnoreError(); }

void WinapiHost::ActivateWindow(std::uint64_t hwnd) { windows_->Activate(hwnd).IgnoreError(); }

}  // namespace startup
