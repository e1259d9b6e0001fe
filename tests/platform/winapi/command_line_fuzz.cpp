// Command lines come from settings (the online program and its parameters): any bytes must split
// into a program and arguments without losing the split's rules — blanks separate only outside
// quotes, and nothing is made up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi/process.h"
#include "tests/support/fuzz_support.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A root with programs that the shortest-prefix search can find, one of them with blanks in its
// folder names and one without its extension.
const winapi::Root& FuzzRoot() {
  static const winapi::Root* root = [] {
    const std::string& dir = testsupport::FuzzScratchDir();
    testsupport::WriteFuzzFile(dir + "/C/Program Files/Vorn Setup/setup.exe", "");
    testsupport::WriteFuzzFile(dir + "/C/VORN/UNINST.EXE", "");
    testsupport::WriteFuzzFile(dir + "/C/VORN/UOE", "");
    return new winapi::Root(dir);
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = winapi::SplitCommandLine(FuzzRoot(), line);

  const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
  FUZZ_CHECK(args.empty() == blank);
  if (blank) return 0;
  std::size_t bytes = 0;
  for (const std::string& a : args) bytes += a.size();
  FUZZ_CHECK(bytes <= line.size());
  if (line.find('"') != std::string_view::npos) return 0;
  // Without quotes the program is the start of the line, and no argument after it holds a blank;
  // without backslashes either, the arguments are the line's blank-separated words.
  const std::string_view trimmed = line.substr(line.find_first_not_of(" \t"));
  FUZZ_CHECK(trimmed.starts_with(args[0]));
  std::vector<std::string> words;
  std::string_view rest = trimmed.substr(args[0].size());
  while (!rest.empty()) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    if (end > 0) words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    for (char c : args[i]) FUZZ_CHECK(!IsBlank(c));
  }
  if (line.find('\\') == std::string_view::npos) {
    FUZZ_CHECK(std::vector<std::string>(args.begin() + 1, args.end()) == words);
  }
  return 0;
}
