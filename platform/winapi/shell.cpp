#include "platform/winapi/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/plain_file.h"
#include "platform/winapi/files.h"
#include "platform/winapi/process.h"

namespace winapi {
namespace {

namespace fs = std::filesystem;
using core::Status;

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Exec= quoting of the desktop entry format: the argument in double quotes with the quote, the
// backquote, "$" and the backslash escaped; then the string escape of the file format doubles
// every backslash; "%" is "%%".
std::string ExecQuote(const std::string& arg) {
  std::string q = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    q += c;
  }
  q += '"';
  std::string out;
  for (char c : q) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out;
}

// A string value of the desktop entry format: one line, backslashes escaped.
std::string EntryValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n' || c == '\r') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

struct Source {
  std::string host;
  bool is_dir;
};

// The host paths one source stands for; 53/76 when none.
core::Result<std::vector<Source>> Expand(const Root& root, const std::string& source) {
  std::vector<Source> out;
  // "", "C:" or "C:\SEND\" would map to a whole drive or folder; the shell takes such a source
  // as naming nothing, and a delete must never read it as the folder.
  if (NamePart(source).empty()) return Status(kErrFileNotFound, source + ": no file name");
  if (HasWildcard(NamePart(source))) {
    std::string dir(DirPart(source));
    for (const std::string& name : Dir(root, source, kDirNormal)) {
      auto host = root.Map(dir + name);
      if (host.ok()) out.push_back({host.value(), false});
    }
    if (out.empty()) return Status(kErrFileNotFound, source + ": no file matches");
    return out;
  }
  auto host = root.Map(source);
  if (!host.ok()) return host.status();
  std::error_code ec;
  fs::file_status st = fs::symlink_status(host.value(), ec);
  if (ec || !fs::exists(st)) return Status(kErrFileNotFound, source + ": not found");
  out.push_back({host.value(), fs::is_directory(st)});
  return out;
}

Status FsStatus(const std::error_code& ec, const std::string& what) {
  return Status(ec == std::errc::permission_denied ? kErrPermissionDenied : kErrPathFileAccess,
                what + ": " + ec.message());
}

}  // namespace

core::Result<std::string> GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::kStartup: {
      const char* config = std::getenv("XDG_CONFIG_HOME");
      if (config != nullptr && *config == '/') return std::string(config) + "/autostart";
      const char* home = std::getenv("HOME");
      if (home != nullptr && *home == '/') return std::string(home) + "/.config/autostart";
      return Status(kErrPathNotFound, "no home folder");
    }
  }
  return Status(kErrPathNotFound, "unknown special folder");
}

std::string LinkFilePath(std::string_view link_path) {
  std::string path(link_path);
  if (path.size() >= 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".lnk")) {
    path.resize(path.size() - 4);
    path += ".desktop";
  }
  return path;
}

Status CreateShellLink(const Root& root, std::string_view link_path, const ShellLink& link) {
  auto host = root.Map(LinkFilePath(link_path));
  if (!host.ok()) return host.status();
  // The target may be on a disc that is not in the drive at logon; its mapped path is written
  // all the same. It runs on the drive map the link was made on, as a Windows link's target
  // names the same drive whatever the environment at logon.
  auto target = ResolveProgram(root, link.target);
  if (!target.ok()) target = root.Map(link.target);
  if (!target.ok()) return target.status();
  std::string entry =
      "[Desktop Entry]\nType=Application\nName=" +
      EntryValue(link.description.empty() ? std::string(NamePart(link_path)) : link.description) +
      "\nExec=env " + ExecQuote("BXMR_ROOT=" + fs::absolute(root.dir()).string()) + " " +
      ExecQuote(target.value()) + "\n";
  if (!link.working_dir.empty()) {
    auto dir = root.Map(link.working_dir);
    if (dir.ok()) entry += "Path=" + EntryValue(dir.value()) + "\n";
  }
  fs::path file(host.value());
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return FsStatus(ec, file.parent_path().string());
  // Written under a fresh name beside the entry and renamed over it whole: a half-written entry
  // (a full disc) is no link, and another writer's temporary file is neither taken nor written
  // through.
  std::string tmp;
  int fd = -1;
  if (core::CreateFreshFile(file.string() + ".tmp", "", O_WRONLY, &fd, &tmp) !=
      core::PlainFileOpen::kOpened) {
    return Status(kErrPathFileAccess, file.string() + ".tmp: cannot be created");
  }
  bool written = core::WriteAll(fd, entry);
  // Renamed while still open, and so held: no sweep takes the temporary file for a leftover.
  written = written && ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!written) ::unlink(tmp.c_str());
  written = ::close(fd) == 0 && written;
  if (!written) return Status(kErrPathFileAccess, host.value() + ": cannot be written");
  return Status::Ok();
}

Status ShellCopy(const Root& root, const std::vector<std::string>& sources,
                 std::string_view dest_folder) {
  auto dest = root.Map(dest_folder);
  if (!dest.ok()) return dest.status();
  std::error_code ec;
  fs::create_directories(dest.value(), ec);
  if (ec) return FsStatus(ec, dest.value());
  Status first;
  for (const std::string& source : sources) {
    auto expanded = Expand(root, source);
    if (!expanded.ok()) {
      if (first.ok()) first = expanded.status();
      continue;
    }
    for (const Source& s : expanded.value()) {
      fs::path to = fs::path(dest.value()) / fs::path(s.host).filename();
      if (s.is_dir) {
        fs::copy(s.host, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ec);
      } else {
        fs::copy_file(s.host, to, fs::copy_options::overwrite_existing, ec);
      }
      if (ec && first.ok()) first = FsStatus(ec, s.host);
    }
  }
  return first;
}

Status ShellDelete(const Root& root, const std::vector<std::string>& sources) {
  Status first;
  for (const std::string& source : sources) {
    auto expanded = Expand(root, source);
    if (!expanded.ok()) {
      if (first.ok()) first = expanded.status();
      continue;
    }
    for (const Source& s : expanded.value()) {
      std::error_code ec;
      if (s.is_dir) {
        fs::remove_all(s.host, ec);
      } else {
        fs::remove(s.host, ec);
      }
      if (ec && first.ok()) first = FsStatus(ec, s.host);
    }
  }
  return first;
}

namespace {

class SystemRestart : public Restarter {
 public:
  explicit SystemRestart(const Root& root) : root_(root) {}
  Status RequestRestart() override {
    const char* log = std::getenv("BXMR_RESTART_LOG");
    if (log != nullptr && *log != '\0') {
      std::ofstream out(log, std::ios::binary | std::ios::app);
      out << "reboot\n";
      if (!out.flush()) return Status(kErrPathFileAccess, std::string(log) + ": not written");
      return Status::Ok();
    }
    auto pid = StartDetached(root_, {"systemctl", "reboot"});
    return pid.ok() ? Status::Ok() : pid.status();
  }

 private:
  const Root& root_;
};

}  // namespace

std::unique_ptr<Restarter> SystemRestarter(const Root& root) {
  return std::make_unique<SystemRestart>(root);
}

}  // namespace winapi
