// Fuzz target for the profile-file reader and editor: any bytes as a file, a look-up, and an
// edit whose value must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/winapi/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line names section and key (split at the first "="), the rest is the file.
  std::size_t eol = input.find('\n');
  std::string_view head = eol == std::string_view::npos ? input : input.substr(0, eol);
  std::string_view content = eol == std::string_view::npos ? "" : input.substr(eol + 1);
  std::size_t eq = head.find('=');
  std::string_view section = head.substr(0, eq);
  std::string_view key = eq == std::string_view::npos ? "Key" : head.substr(eq + 1);

  winapi::profile_text::Find(content, section, key);
  winapi::profile_text::Find(content, "Directory", "VORNDir");
  winapi::profile_text::Edit(content, section, std::nullopt, std::nullopt);
  winapi::profile_text::Edit(content, section, key, std::nullopt);

  // A well-formed write must read back: plain names and a plain value.
  constexpr std::string_view kValue = "C:\\VORN\\value";
  std::string edited = winapi::profile_text::Edit(content, "Fuzz", "Entry", kValue);
  auto back = winapi::profile_text::Find(edited, "FUZZ", "entry");
  if (!back || *back != kValue) std::abort();
  return 0;
}
