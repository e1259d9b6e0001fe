// Temporary record files for the record manager's tests.
#ifndef TESTS_PLATFORM_RECMGR_TEST_FILES_H_
#define TESTS_PLATFORM_RECMGR_TEST_FILES_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recmgr/record_file.h"
#include "tests/support/scratch_dir.h"

namespace recmgr::testing {

// The tests' one scratch folder.
using TempDir = testsupport::ScratchDir;

// Creates, fills and commits a record file in one step; without the Commit nothing would appear at
// the path. The ASSERT macros need a void function and leave only this helper, so a calling test
// runs on after a failure here unless it checks for one.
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
