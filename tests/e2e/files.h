// Small file helpers of the end-to-end tests: whole files read and written as bytes.
#ifndef TESTS_E2E_FILES_H_
#define TESTS_E2E_FILES_H_

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the file, making its folders.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace e2e

#endif  // TESTS_E2E_FILES_H_
