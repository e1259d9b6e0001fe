// What the fuzz targets share: a check that names the broken condition before it aborts, and a
// folder of its own for a target whose input has to be a file (made on first use, removed when
// the process ends).
#ifndef TESTS_SUPPORT_FUZZ_SUPPORT_H_
#define TESTS_SUPPORT_FUZZ_SUPPORT_H_

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Aborts, which the fuzzer reports with the input, when `condition` does not hold.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace testsupport {

inline const std::string& FuzzScratchDir() {
  static const struct Dir {
    Dir() {
      path = (std::filesystem::temp_directory_path() / "bxmr_fuzz_XXXXXX").string();
      if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    std::string path;
  } dir;
  return dir.path;
}

// Writes `bytes` as the file `path` (folders made as needed), replacing what it held.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_FUZZ_SUPPORT_H_
