// Temporary record files for the record manager's tests.
#ifndef TESTS_PLATFORM_RECMGR_TEST_FILES_H_
#define TESTS_PLATFORM_RECMGR_TEST_FILES_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/recmgr/record_file.h"

namespace recmgr::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "recmgr_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteRecordFile(const std::string& path, const FileSpec& spec,
                            const std::vector<std::string>& records) {
  auto writer = RecordFileWriter::Create(path, spec);
  ASSERT_TRUE(writer.ok()) << writer.status().message();
  for (const std::string& r : records) {
    core::Status s = writer.value()->Insert(r);
    ASSERT_TRUE(s.ok()) << s.message();
  }
  core::Status s = writer.value()->Commit();
  ASSERT_TRUE(s.ok()) << s.message();
}

}  // namespace recmgr::testing

#endif  // TESTS_PLATFORM_RECMGR_TEST_FILES_H_
