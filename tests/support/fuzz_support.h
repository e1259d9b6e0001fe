// What the fuzz targets share: a check that names the broken condition before it aborts, and a
// scratch folder for a target whose input has to be a file (the tests' one helper, made on first
// use and removed when the process ends).
#ifndef TESTS_SUPPORT_FUZZ_SUPPORT_H_
#define TESTS_SUPPORT_FUZZ_SUPPORT_H_

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_dir.h"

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
  static const ScratchDir dir;
  static const std::string path = dir.path().string();
  return path;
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
