// Windows paths come from settings and from other programs' files: any bytes as a path must map
// into a drive folder of the root (or stay a host path when they begin with "/"), never into the
// root folder itself nor above a drive folder, and a mapped path maps to itself again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/winapi/paths.h"
#include "tests/support/fuzz_support.h"

namespace {

// A root with drive folders C and q (one in each case), names that differ only in case, and the
// root's own settings file beside the drive folders.
const winapi::Root& FuzzRoot() {
  static const winapi::Root* root = [] {
    const std::string& dir = testsupport::FuzzScratchDir();
    std::filesystem::create_directories(dir + "/C/WINDOWS");
    std::filesystem::create_directories(dir + "/C/vorn2");
    std::filesystem::create_directories(dir + "/C/VORN2");
    std::filesystem::create_directories(dir + "/q/BXMR");
    testsupport::WriteFuzzFile(dir + "/C/Vorn/QrVornKy.INI", "");
    testsupport::WriteFuzzFile(dir + "/bexmora.ini", "[Windows]\r\nCurrentDrive=C\r\n");
    return new winapi::Root(dir);
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const winapi::Root& root = FuzzRoot();

  FUZZ_CHECK(std::string(winapi::DirPart(path)) + std::string(winapi::NamePart(path)) == path);

  const core::Result<std::string> mapped = root.Map(path);
  if (!mapped.ok()) {
    FUZZ_CHECK(mapped.status().code() == winapi::kErrPathNotFound);
    return 0;
  }
  const std::string& host = mapped.value();
  FUZZ_CHECK(host.find('\0') == std::string::npos);
  FUZZ_CHECK(host.find('\\') == std::string::npos);
  if (!path.starts_with("/")) {
    // The root folder, one drive folder named by a letter, then components of the path.
    const std::string prefix = root.dir() + "/";
    FUZZ_CHECK(host.starts_with(prefix));
    std::string_view rest = std::string_view(host).substr(prefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view drive = rest.substr(0, slash);
    FUZZ_CHECK(drive == "C" || drive == "q");
    while (!rest.empty()) {
      const std::size_t next = rest.find('/');
      const std::string_view component = rest.substr(0, next);
      FUZZ_CHECK(!component.empty() && component != "." && component != "..");
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
  }
  // A host path is mapped as it is.
  const core::Result<std::string> again = root.Map(host);
  FUZZ_CHECK(again.ok() && again.value() == host);
  return 0;
}
