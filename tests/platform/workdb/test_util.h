// Shared helpers of the work-database tests: a scratch directory and fresh template copies.
#ifndef TESTS_PLATFORM_WORKDB_TEST_UTIL_H_
#define TESTS_PLATFORM_WORKDB_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/workdb/database.h"

#include "tests/support/scratch_dir.h"

namespace workdb_test {

// A directory of its own for each test, removed afterwards.
using testsupport::ScratchDir;

// A copy of the built template under `name` in `dir`, as the start-up makes its slot copy.
inline std::string CopyTemplate(const ScratchDir& dir, const std::string& name) {
  std::string target = dir.File(name);
  std::filesystem::copy_file(BXMR_WORKDB_TEMPLATE, target);
  return target;
}

#define ASSERT_OK(expr)                                                      \
  do {                                                                       \
    const auto& bxmr_s_ = (expr);                                            \
    ASSERT_TRUE(bxmr_s_.ok()) << ::workdb_test::StatusOf(bxmr_s_).message(); \
  } while (0)
#define EXPECT_OK(expr)                                                      \
  do {                                                                       \
    const auto& bxmr_s_ = (expr);                                            \
    EXPECT_TRUE(bxmr_s_.ok()) << ::workdb_test::StatusOf(bxmr_s_).message(); \
  } while (0)

// Status of a Result or a Status, for the macros above.
inline const core::Status& StatusOf(const core::Status& s) { return s; }
template <typename T>
const core::Status& StatusOf(const core::Result<T>& r) {
  return r.status();
}

}  // namespace workdb_test

#endif  // TESTS_PLATFORM_WORKDB_TEST_UTIL_H_
