#include "platform/winapi/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"
#include "platform/winapi/profile_text.h"

namespace winapi {
namespace {

// Reads the whole file; nullopt when it is missing, an error when it cannot be read. Only a
// plain file is read: a FIFO or a device in its place is unreadable, never waited on.
core::Result<std::optional<std::string>> ReadAll(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return core::Status(kErrPathFileAccess, host + ": cannot be read");
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return core::Status(kErrPathFileAccess, host + ": not a plain file");
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return core::Status(kErrPathFileAccess, host + ": cannot be read");
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(content));
}

// Profile files as last read, so that a file is parsed once per change and not once per key.
// A file counts as unchanged while its device, inode, size and times are; a change within the
// file system's timestamp granularity of the read (a file rewritten in place at once) would not
// show in those, so a file read that soon after its last change is read again and compared.
class ProfileCache {
 public:
  static ProfileCache& Instance() {
    static ProfileCache* cache = new ProfileCache();
    return *cache;
  }

  // The parsed file; null when it is missing; an error when it cannot be read.
  core::Result<std::shared_ptr<const profile_text::Parsed>> Get(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
      if (errno != ENOENT) return core::Status(kErrPathFileAccess, host + ": cannot be read");
      std::lock_guard<std::mutex> guard(mutex_);
      files_.erase(host);
      return std::shared_ptr<const profile_text::Parsed>();
    }
    const Identity now = IdentityOf(st);
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = files_.find(host);
    if (it != files_.end() && it->second.identity == now && it->second.settled) {
      return it->second.parsed;
    }
    core::Result<std::optional<std::string>> content = ReadAll(host);
    if (!content.ok()) return content.status();
    if (!content.value()) {
      files_.erase(host);
      return std::shared_ptr<const profile_text::Parsed>();
    }
    if (it == files_.end() || it->second.content != *content.value()) {
      if (files_.size() >= kLimit && it == files_.end()) files_.erase(files_.begin());
      Entry& e = files_[host];
      e.content = std::move(*content.value());
      e.parsed = std::make_shared<const profile_text::Parsed>(e.content);
      it = files_.find(host);
    }
    it->second.identity = now;
    it->second.settled = Settled(st);
    return it->second.parsed;
  }

 private:
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    long long ctime_ns = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    bool settled = false;  // its content last changed well before the read
    std::string content;
    std::shared_ptr<const profile_text::Parsed> parsed;
  };
  static constexpr std::size_t kLimit = 16;

  static long long Ns(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  }
  static Identity IdentityOf(const struct stat& st) {
    return Identity{st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)};
  }
  static bool Settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr long long kGranularity = 2'000'000'000LL;  // coarser than any file system's
    return Ns(now) - Ns(st.st_mtim) > kGranularity;
  }

  std::mutex mutex_;
  std::map<std::string, Entry> files_;
};

std::string TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// One lock per profile file, kept outside the file's folder: the file itself is replaced by a
// rename on every write, so a lock on it would be a lock on an inode that is gone.
std::string LockPath(const Root& root, const std::string& host) {
  std::string key = host;
  std::size_t slash = host.find_last_of('/');
  if (slash != std::string::npos) {
    if (char* real = ::realpath(host.substr(0, slash).c_str(), nullptr)) {
      key = std::string(real) + host.substr(slash);
      std::free(real);
    }
  }
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char name[64];
  std::snprintf(name, sizeof name, "/bexmora-profile-%016llx.lock",
                static_cast<unsigned long long>(h));
  return root.RuntimeDir() + name;
}

bool WriteReplace(const std::string& host, const std::string& content) {
  // Created new under a fresh name: another writer's temporary file, a leftover or a link
  // planted beside the file is passed over, never written through.
  std::string tmp;
  int fd = -1;
  if (core::CreateFreshFile(host + ".tmp", "", O_WRONLY, &fd, &tmp) !=
      core::PlainFileOpen::kOpened) {
    return false;
  }
  bool ok = core::WriteAll(fd, content);
  ok = ok && ::fsync(fd) == 0;
  if (ok) core::KeepReplacedFileMode(fd, host);
  // Renamed while still open, and so held: no sweep takes the temporary file for a leftover.
  ok = ok && ::rename(tmp.c_str(), host.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace

std::string ProfilePath(const Root& root, std::string_view file) {
  if (file.find_first_of("\\/:") == std::string_view::npos) {
    return root.WindowsDir() + "\\" + std::string(file);
  }
  return std::string(file);
}

int GetPrivateProfileString(const Root& root, std::string_view section, std::string_view key,
                            std::string_view default_value, std::string* value, int size,
                            std::string_view file) {
  std::string bytes = TrimTrailingBlanks(text::ToSjis(default_value));
  auto host = root.Map(ProfilePath(root, file));
  if (host.ok()) {
    auto parsed = ProfileCache::Instance().Get(host.value());
    if (parsed.ok() && parsed.value()) {
      auto found = parsed.value()->Find(text::ToSjis(section), text::ToSjis(key));
      if (found) bytes = *found;
    }
  }
  if (size <= 0) {
    value->clear();
    return 0;
  }
  // The platform copies size - 1 bytes and may split a double-byte character; the decoder
  // turns such a lone lead byte into a blank.
  if (bytes.size() > static_cast<std::size_t>(size - 1)) bytes.resize(size - 1);
  *value = text::FromSjis(bytes);
  return static_cast<int>(bytes.size());
}

bool WritePrivateProfileString(const Root& root, std::string_view section,
                               std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file) {
  auto host = root.Map(ProfilePath(root, file));
  if (!host.ok()) return false;
  int lock = ::open(LockPath(root, host.value()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return false;
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  bool ok = false;
  auto content = ReadAll(host.value());
  if (content.ok()) {
    std::optional<std::string> k, v;
    if (key) k = text::ToSjis(*key);
    if (value) v = text::ToSjis(*value);
    std::string old = content.value().value_or(std::string());
    std::string edited = profile_text::Edit(old, text::ToSjis(section),
                                            k ? std::optional<std::string_view>(*k) : std::nullopt,
                                            v ? std::optional<std::string_view>(*v) : std::nullopt);
    ok = edited == old || WriteReplace(host.value(), edited);
  }
  ::close(lock);  // releases the lock
  return ok;
}

}  // namespace winapi
