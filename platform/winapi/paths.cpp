#include "platform/winapi/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"
#include "platform/winapi/profile_text.h"

namespace winapi {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

// The entry of `dir` that `name` names: the exact name when it exists, else the first entry
// (in sorted order, so that the choice does not depend on the directory's order) equal to it
// without case; the name as given when there is none. `*exists` tells whether the entry exists;
// `*scanned` whether the folder had to be read for it.
std::string ResolveComponent(const std::string& dir, const std::string& name, bool* exists,
                             bool* scanned) {
  *exists = true;
  *scanned = false;
  std::string exact = dir + "/" + name;
  if (Exists(exact)) return name;
  *scanned = true;
  DIR* d = ::opendir(dir.c_str());
  *exists = false;
  if (d == nullptr) return name;
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (EqualsNoCase(entry, name) && (!*exists || entry < best)) {
      best = std::string(entry);
      *exists = true;
    }
  }
  ::closedir(d);
  return *exists ? best : name;
}

long long MtimeNs(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// True when a folder last changed long enough ago that a change made now would show in its time.
bool Settled(long long mtime_ns) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - mtime_ns >
         2'000'000'000LL;
}

// Windows drops trailing blanks and dots of a path component ("NAME. " is "NAME").
std::string StripComponent(std::string_view c) {
  while (!c.empty() && (c.back() == ' ' || c.back() == '.')) c.remove_suffix(1);
  return std::string(c);
}

std::string TrimTrailingSeps(std::string s) {
  while (s.size() > 3 && IsSep(s.back())) s.pop_back();
  return s;
}

// The drive map's own settings: a few short lines. Anything larger is no such file.
constexpr std::size_t kSettingsLimit = 64 * 1024;

// Reads a settings file whole: nullopt when it is missing; an error naming it when it is no
// plain file (a FIFO is never waited on, a device such as /dev/zero never read), is larger than
// `limit` bytes or cannot be read.
core::Result<std::optional<std::string>> ReadSettingsFile(const std::string& host,
                                                          std::size_t limit) {
  std::string content;
  switch (core::ReadPlainFile(host, &content, limit)) {
    case core::PlainFileRead::kRead:
      return std::optional<std::string>(std::move(content));
    case core::PlainFileRead::kMissing:
      return std::optional<std::string>();
    case core::PlainFileRead::kNotPlain:
      return core::Status(kErrPathFileAccess, host + ": not a plain file");
    case core::PlainFileRead::kTooLarge:
      return core::Status(kErrPathFileAccess, host + ": larger than " + std::to_string(limit) +
                                                  " bytes, not read");
    case core::PlainFileRead::kFailed:
      break;
  }
  return core::Status(kErrPathFileAccess, host + ": cannot be read: " + std::strerror(errno));
}

}  // namespace

namespace {

// One UTF-8 character's length from its first byte (a stray byte counts as one).
std::size_t CharLen(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

bool Match(std::string_view p, std::string_view n) {
  if (p.empty()) return n.empty();
  if (p.front() == '*') {
    while (!p.empty() && p.front() == '*') p.remove_prefix(1);
    if (p.empty()) return true;
    for (std::size_t i = 0; i <= n.size(); i += (i < n.size() ? CharLen(n[i]) : 1)) {
      if (Match(p, n.substr(i))) return true;
    }
    return false;
  }
  if (n.empty()) return false;
  if (p.front() == '?') {
    std::size_t len = std::min(CharLen(n.front()), n.size());
    return Match(p.substr(1), n.substr(len));
  }
  if (Upper(p.front()) != Upper(n.front())) return false;
  return Match(p.substr(1), n.substr(1));
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  // "X.*" also matches "X": Windows treats the dot before the extension as present on a name
  // that has none.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string_view DirPart(std::string_view win_path) {
  std::size_t pos = win_path.find_last_of("\\/");
  if (pos != std::string_view::npos) return win_path.substr(0, pos + 1);
  if (win_path.size() >= 2 && win_path[1] == ':') return win_path.substr(0, 2);
  return {};
}

std::string_view NamePart(std::string_view win_path) {
  return win_path.substr(DirPart(win_path).size());
}

Root::Root(std::string host_dir)
    : dir_(std::move(host_dir)), cache_(std::make_shared<MapCache>()) {
  const std::string settings = dir_ + "/bexmora.ini";
  core::Result<std::optional<std::string>> read = ReadSettingsFile(settings, kSettingsLimit);
  if (!read.ok()) {
    // What cannot be read is no drive map: the defaults hold, and the program can say why.
    settings_status_ = read.status();
  } else if (read.value()) {
    const std::string& content = *read.value();
    auto get = [&](std::string_view key) -> std::string {
      auto v = profile_text::Find(content, "Windows", key);
      return v ? text::FromSjis(*v) : std::string();
    };
    if (std::string v = get("WindowsDir"); !v.empty()) windows_dir_ = TrimTrailingSeps(v);
    if (std::string v = get("SystemDir"); !v.empty()) system_dir_ = TrimTrailingSeps(v);
    if (std::string v = get("CurrentDrive"); !v.empty()) current_drive_ = Upper(v.front());
  }
  const char* rt = std::getenv("XDG_RUNTIME_DIR");
  runtime_dir_ = (rt != nullptr && *rt != '\0') ? std::string(rt) : dir_;
}

std::string DefaultRootDir(const std::function<const char*(const char*)>& env) {
  if (const char* r = env("BXMR_ROOT"); r != nullptr && *r != '\0') return r;
  std::string base;
  if (const char* x = env("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
    base = x;
  } else {
    const char* home = env("HOME");
    base = std::string(home != nullptr ? home : "") + "/.local/share";
  }
  return base + "/bexmora/root";
}

const Root& Root::Default() {
  static const Root* root = [] {
    const Root* made = new Root(DefaultRootDir([](const char* name) { return std::getenv(name); }));
    // Told once, where every program of the system goes through, before any window exists.
    made->TellSettingsStatus();
    return made;
  }();
  return *root;
}

void Root::TellSettingsStatus() const {
  if (!settings_status_.ok()) std::fprintf(stderr, "%s\n", settings_status_.message().c_str());
}

std::string Root::CurDir() const { return std::string(1, current_drive_) + ":\\"; }

struct Root::MapCache {
  struct Entry {
    std::string host;
    std::vector<std::pair<std::string, long long>> folded;  // folders read, with their times
  };
  static constexpr std::size_t kLimit = 4096;
  std::mutex mutex;
  std::unordered_map<std::string, Entry> entries;
};

core::Result<std::string> Root::Map(std::string_view win_path) const {
  // The file system ends a name at a NUL byte: a path holding one would open another file than
  // the one it names, so it names none.
  if (win_path.find('\0') != std::string_view::npos) {
    return core::Status(kErrPathNotFound, "a NUL byte in the path", core::Cause::kNotFound);
  }
  const std::string key(win_path);
  {
    std::lock_guard<std::mutex> guard(cache_->mutex);
    auto it = cache_->entries.find(key);
    if (it != cache_->entries.end()) {
      const MapCache::Entry& e = it->second;
      bool valid = Exists(e.host);
      for (std::size_t i = 0; valid && i < e.folded.size(); ++i) {
        valid = MtimeNs(e.folded[i].first) == e.folded[i].second;
      }
      if (valid) return e.host;
      cache_->entries.erase(it);
    }
  }
  bool cacheable = false;
  std::vector<std::pair<std::string, long long>> folded;
  core::Result<std::string> host = MapAfresh(win_path, &cacheable, &folded);
  if (host.ok() && cacheable) {
    std::lock_guard<std::mutex> guard(cache_->mutex);
    if (cache_->entries.size() >= MapCache::kLimit) cache_->entries.clear();
    cache_->entries[key] = MapCache::Entry{host.value(), std::move(folded)};
  }
  return host;
}

// The mapping itself. `*cacheable` is set when every component exists and every folder that had
// to be read for a name is settled; `*folded` lists those folders and their times.
core::Result<std::string> Root::MapAfresh(
    std::string_view win_path, bool* cacheable,
    std::vector<std::pair<std::string, long long>>* folded) const {
  *cacheable = false;
  std::string_view rest = win_path;
  std::string host;
  std::vector<std::string> parts;
  if (!rest.empty() && rest.front() == '/') {
    // A host path: only its separators are normalised.
    for (char c : rest) {
      if (IsSep(c)) {
        if (host.empty() || host.back() != '/') host += '/';
      } else {
        host += c;
      }
    }
    return host;
  }
  char drive = current_drive_;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = Upper(rest[0]);
    rest.remove_prefix(2);
  }
  std::string letter(1, drive);
  // Only a letter names a drive; anything else (".:") would name the root folder itself.
  if (drive < 'A' || drive > 'Z') {
    return core::Status(kErrPathNotFound, "no drive " + letter + ":", core::Cause::kNotFound);
  }
  bool exists = false;
  bool scanned = false;
  bool all_exist = true;
  bool settled = true;
  auto resolve = [&](const std::string& dir, const std::string& name) {
    std::string found = ResolveComponent(dir, name, &exists, &scanned);
    all_exist = all_exist && exists;
    if (scanned) {
      const long long t = MtimeNs(dir);
      settled = settled && Settled(t);
      folded->emplace_back(dir, t);
    }
    return found;
  };
  std::string drive_dir = resolve(dir_, letter);
  if (!EqualsNoCase(drive_dir, letter) || !Exists(dir_ + "/" + drive_dir)) {
    return core::Status(kErrPathNotFound, "no drive " + letter + ": in " + dir_,
                        core::Cause::kNotFound);
  }
  host = dir_ + "/" + drive_dir;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    std::string_view raw = rest.substr(i, j - i);
    i = j;
    if (raw.empty() || raw == ".") continue;
    if (raw == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    std::string c = StripComponent(raw);
    if (c.empty()) continue;
    parts.push_back(std::move(c));
  }
  for (const std::string& c : parts) {
    if (!all_exist) {
      host += "/" + c;  // below a name that does not exist nothing does
      continue;
    }
    host += "/" + resolve(host, c);
  }
  *cacheable = all_exist && settled;
  return host;
}

}  // namespace winapi
