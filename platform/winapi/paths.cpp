#include "platform/winapi/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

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
// without case; the name as given when there is none.
std::string ResolveComponent(const std::string& dir, const std::string& name) {
  std::string exact = dir + "/" + name;
  if (Exists(exact)) return name;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string best;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (EqualsNoCase(entry, name) && (!found || entry < best)) {
      best = std::string(entry);
      found = true;
    }
  }
  ::closedir(d);
  return found ? best : name;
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

Root::Root(std::string host_dir) : dir_(std::move(host_dir)) {
  std::ifstream in(dir_ + "/bexmora.ini", std::ios::binary);
  if (in) {
    std::stringstream buf;
    buf << in.rdbuf();
    std::string content = buf.str();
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
  static const Root* root =
      new Root(DefaultRootDir([](const char* name) { return std::getenv(name); }));
  return *root;
}

std::string Root::CurDir() const { return std::string(1, current_drive_) + ":\\"; }

core::Result<std::string> Root::Map(std::string_view win_path) const {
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
  std::string drive_dir = ResolveComponent(dir_, letter);
  if (!EqualsNoCase(drive_dir, letter) || !Exists(dir_ + "/" + drive_dir)) {
    return core::Status(kErrPathNotFound, "no drive " + letter + ": in " + dir_);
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
    host += "/" + ResolveComponent(host, c);
  }
  return host;
}

}  // namespace winapi
