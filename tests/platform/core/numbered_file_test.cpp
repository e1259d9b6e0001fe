#include "platform/core/numbered_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace core {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The finished file goes under the first name no file holds; the files under the names before
// it stay as they were, and no temporary file is left, whatever the outcome.
TEST(PlaceUnderFreeName, TakesTheFirstFreeNameAndReplacesNone) {
  struct Case {
    std::vector<int> taken;  // numbers holding another program's file
    std::string placed;      // the name taken, "" when none
  };
  const Case cases[] = {
      {{}, "doc-1"}, {{1}, "doc-2"}, {{1, 2}, "doc-3"}, {{2}, "doc-1"}, {{1, 2, 3}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placed);
    char pattern[] = "/tmp/numbered-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    auto name_of = [&](int n) { return dir + "/doc-" + std::to_string(n); };
    for (int n : c.taken) std::ofstream(name_of(n)) << "other " << n;
    const std::string temp = dir + "/doc.tmp";
    std::ofstream(temp) << "ours";
    int error = -1;
    const std::string placed = PlaceUnderFreeName(temp, name_of, 1, 3, &error);
    EXPECT_EQ(placed, c.placed.empty() ? "" : dir + "/" + c.placed);
    EXPECT_EQ(error, 0);
    if (!placed.empty()) {
      EXPECT_EQ(Contents(placed), "ours");
    }
    for (int n : c.taken) EXPECT_EQ(Contents(name_of(n)), "other " + std::to_string(n));
    EXPECT_FALSE(std::filesystem::exists(temp));
    std::filesystem::remove_all(dir);
  }
}

TEST(PlaceUnderFreeName, ALinkThatFailsOtherwiseGivesItsError) {
  char pattern[] = "/tmp/numbered-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string temp = dir + "/doc.tmp";
  std::ofstream(temp) << "ours";
  int error = 0;
  EXPECT_EQ(PlaceUnderFreeName(
                temp, [&](int n) { return dir + "/none/doc-" + std::to_string(n); }, 1, 3, &error),
            "");
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(temp));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace core
