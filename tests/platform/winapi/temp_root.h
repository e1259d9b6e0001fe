// A throwaway root folder with drive folders, for the winapi tests.
#ifndef TESTS_PLATFORM_WINAPI_TEMP_ROOT_H_
#define TESTS_PLATFORM_WINAPI_TEMP_ROOT_H_

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/winapi/paths.h"
#include "tests/support/in_a_child.h"
#include "tests/support/scratch_dir.h"

namespace winapi_test {

// A root folder in the tests' one scratch folder.
class TempRoot {
 public:
  const std::string& dir() const { return dir_; }

  // Creates a host file (and its folders) below the root; `rel` uses "/".
  void WriteFile(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = dir_ + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void MakeDir(const std::string& rel) const {
    std::filesystem::create_directories(dir_ + "/" + rel);
  }
  std::string ReadFile(const std::string& rel) const {
    std::ifstream in(dir_ + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool HostExists(const std::string& rel) const {
    return std::filesystem::exists(dir_ + "/" + rel);
  }
  // A Root on this folder whose runtime directory is the folder itself.
  winapi::Root MakeRoot() const {
    winapi::Root root(dir_);
    root.set_runtime_dir(dir_);
    return root;
  }

 private:
  testsupport::ScratchDir scratch_;
  std::string dir_ = scratch_.path().string();
};

using testsupport::ReturnsTrueInAChild;

}  // namespace winapi_test

#endif  // TESTS_PLATFORM_WINAPI_TEMP_ROOT_H_
