// The profile-file text itself: look-up and edit on the Shift-JIS bytes of a whole file.
// Internal to the winapi layer (the profile functions and the root's own settings use it);
// kept apart so that the fuzz target and the tests reach the parser without files.
#ifndef PLATFORM_WINAPI_PROFILE_TEXT_H_
#define PLATFORM_WINAPI_PROFILE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace winapi::profile_text {

// A whole file's text read into its sections and keys once, for any number of look-ups.
class Parsed {
 public:
  explicit Parsed(std::string_view content);

  // The value of `key` in `section` (all Shift-JIS bytes): the first matching section, the
  // first matching key in it, both compared without case; the value without surrounding blanks
  // and without one pair of surrounding quotes. nullopt when section or key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

 private:
  // Names as they compare: ASCII letters folded, double-byte characters kept.
  std::unordered_map<std::string, std::size_t> sections_;  // the first section of each name
  std::vector<std::unordered_map<std::string, std::string>> keys_;  // the first value of each key
};

// Parsed(content).Find(section, key).
std::optional<std::string> Find(std::string_view content, std::string_view section,
                                std::string_view key);

// The file text after a profile write: `key` nullopt deletes the section, `value` nullopt
// deletes the key, otherwise the key is set (added to the end of the section's keys, or a new
// section at the end of the file). Every other line is kept; lines end in CR LF.
std::string Edit(std::string_view content, std::string_view section,
                 std::optional<std::string_view> key, std::optional<std::string_view> value);

}  // namespace winapi::profile_text

#endif  // PLATFORM_WINAPI_PROFILE_TEXT_H_
