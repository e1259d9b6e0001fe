#include "platform/winapi/profile_text.h"

#include <vector>

#include "platform/core/names.h"
#include "platform/text/sjis.h"

namespace winapi::profile_text {
namespace {

// Blanks and tabs never occur as the second byte of a Shift-JIS character, so trimming bytes is
// safe; so are "=", ";", "[" and the quotes. "]" (0x5D) can be a second byte, hence FindClose.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names of the Shift-JIS file: the second byte of a double-byte character is compared exactly.
bool SameName(std::string_view a, std::string_view b) {
  return core::EqualsNoCase(a, b, [](unsigned char c) { return text::IsLeadByte(c); });
}

// The form of a name in which two names are equal exactly when SameName finds them equal: ASCII
// letters upper-cased, double-byte characters kept.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (text::IsLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = core::UpperAscii(out[i]);
  }
  return out;
}

std::size_t FindClose(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (text::IsLeadByte(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    if (s[i] == ']') return i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' || content[i] == '\n') {
      lines.push_back(content.substr(start, i - start));
      if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

// A section header's name, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  std::size_t close = FindClose(t);
  if (close != std::string_view::npos) t = t.substr(0, close);
  return Trim(t);
}

// The key of a key line ("key=value", or a bare word, which counts as a key with an empty
// value); nullopt for blank lines and comments.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  std::size_t eq = t.find('=');
  return Trim(eq == std::string_view::npos ? t : t.substr(0, eq));
}

std::string ValueOf(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::string();
  std::string_view v = Trim(line.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

struct SectionRange {
  std::size_t header = 0;  // index of the header line
  std::size_t end = 0;     // one past the section's last line
};

std::optional<SectionRange> FindSection(const std::vector<std::string_view>& lines,
                                        std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end])) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<std::string_view>& lines, SectionRange r,
                                   std::string_view key) {
  for (std::size_t i = r.header + 1; i < r.end; ++i) {
    auto name = KeyName(lines[i]);
    if (name && SameName(*name, key)) return i;
  }
  return std::nullopt;
}

}  // namespace

Parsed::Parsed(std::string_view content) {
  std::unordered_map<std::string, std::string>* current = nullptr;
  for (std::string_view line : SplitLines(content)) {
    if (auto name = SectionName(line)) {
      auto [at, added] = sections_.emplace(Folded(*name), keys_.size());
      if (added) keys_.emplace_back();
      // Only the first section of a name is read; keys of a later one count for nothing.
      current = added ? &keys_.back() : nullptr;
      continue;
    }
    if (current == nullptr) continue;
    if (auto key = KeyName(line)) current->emplace(Folded(*key), ValueOf(line));
  }
}

std::optional<std::string> Parsed::Find(std::string_view section, std::string_view key) const {
  auto s = sections_.find(Folded(Trim(section)));
  if (s == sections_.end()) return std::nullopt;
  const auto& keys = keys_[s->second];
  auto k = keys.find(Folded(Trim(key)));
  if (k == keys.end()) return std::nullopt;
  return k->second;
}

std::optional<std::string> Find(std::string_view content, std::string_view section,
                                std::string_view key) {
  return Parsed(content).Find(section, key);
}

std::string Edit(std::string_view content, std::string_view section,
                 std::optional<std::string_view> key, std::optional<std::string_view> value) {
  std::vector<std::string_view> lines = SplitLines(content);
  section = Trim(section);
  std::vector<std::string> out(lines.begin(), lines.end());
  auto range = FindSection(lines, section);
  if (!key) {
    if (range) out.erase(out.begin() + range->header, out.begin() + range->end);
  } else if (!value) {
    if (range) {
      if (auto at = FindKey(lines, *range, Trim(*key))) out.erase(out.begin() + *at);
    }
  } else {
    std::string_view k = Trim(*key);
    if (!range) {
      if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back();
      out.push_back("[" + std::string(section) + "]");
      out.push_back(std::string(k) + "=" + std::string(*value));
    } else if (auto at = FindKey(lines, *range, k)) {
      // The key keeps the spelling it has in the file; only the value changes.
      out[*at] = std::string(*KeyName(lines[*at])) + "=" + std::string(*value);
    } else {
      // After the section's last key line, so that blank lines before the next section stay
      // where they are.
      std::size_t pos = range->header + 1;
      for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (!Trim(lines[i]).empty()) pos = i + 1;
      }
      out.insert(out.begin() + pos, std::string(k) + "=" + std::string(*value));
    }
  }
  std::string result;
  for (const std::string& line : out) {
    result += line;
    result += "\r\n";
  }
  return result;
}

}  // namespace winapi::profile_text
