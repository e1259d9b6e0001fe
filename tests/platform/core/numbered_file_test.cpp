#include "platform/core/numbered_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_dir.h"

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

// The names a test sees in its folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Links that another user of the folder planted where the writer's temporary file or finished
// file would go (its process id is no secret) are neither written through nor replaced: the
// file takes the next name free, the planted links stay as they were, and the files they point
// at are untouched (none is made where a link points at nothing).
TEST(WriteUnderFreeName, ALinkPlantedInTheFolderIsNeitherFollowedNorReplaced) {
  const std::string pid = std::to_string(::getpid());
  struct Case {
    std::string planted;  // the name of the link
    bool dangling;        // pointing at nothing (else at the victim's file)
    std::string placed;
  };
  const Case cases[] = {
      {"doc-1.tmp" + pid, false, "doc-1"},
      {"doc-1.tmp" + pid, true, "doc-1"},
      {"doc-1", false, "doc-2"},
      {"doc-1", true, "doc-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted + (c.dangling ? " to nothing" : " to the victim"));
    testsupport::ScratchDir dir;
    const std::string victim = dir.Write("victim/file", "the victim's");
    const std::string nothing = dir.File("victim/made");
    const std::string folder = dir.File("printed");
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(c.dangling ? nothing : victim, folder + "/" + c.planted);
    const NumberedWrite w = WriteUnderFreeName(
        "ours", [&](int n) { return folder + "/doc-" + std::to_string(n); }, 1, 3);
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(w.name, folder + "/" + c.placed);
    EXPECT_EQ(Contents(w.name), "ours");
    EXPECT_EQ(Contents(victim), "the victim's");
    EXPECT_FALSE(std::filesystem::exists(nothing));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/" + c.planted));
    std::vector<std::string> left = {c.planted, c.placed};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(folder), left);
  }
}

// A write that is refused (here: beyond a file-size limit, as on a full disk) gives its errno
// and leaves nothing in the folder: no cut file under a name, no temporary file.
TEST(WriteUnderFreeName, ARefusedWriteLeavesNothing) {
  for (rlim_t room : {0, 3, 4000}) {
    SCOPED_TRACE(room);
    testsupport::ScratchDir dir;
    auto name_of = [&](int n) { return dir.File("doc-" + std::to_string(n)); };
    NumberedWrite w;
    {
      testsupport::FileSizeLimit limit(room);
      w = WriteUnderFreeName(std::string(5000, 'x'), name_of, 1, 3);
    }
    EXPECT_EQ(w.error, EFBIG);
    EXPECT_EQ(w.name, "");
    EXPECT_EQ(w.wanted, name_of(1));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// Another program that takes the free name while the file is written: the file takes the next
// one; and a folder whose every name is taken gets nothing.
TEST(WriteUnderFreeName, ANameTakenMeanwhileGoesToTheOtherAndEveryNameTakenIsNone) {
  testsupport::ScratchDir dir;
  int asked = 0;
  auto raced = [&](int n) {
    const std::string name = dir.File("doc-" + std::to_string(n));
    // Seen free by the writer, then taken by the other program.
    if (n == 1 && ++asked == 2) std::ofstream(name) << "the other's";
    return name;
  };
  NumberedWrite w = WriteUnderFreeName("ours", raced, 1, 3);
  EXPECT_EQ(w.name, dir.File("doc-2"));
  EXPECT_EQ(w.number, 2);
  EXPECT_EQ(Contents(dir.File("doc-1")), "the other's");
  EXPECT_EQ(Contents(dir.File("doc-2")), "ours");

  std::ofstream(dir.File("doc-3")) << "third";
  w = WriteUnderFreeName(
      "more", [&](int n) { return dir.File("doc-" + std::to_string(n)); }, 1, 3);
  EXPECT_EQ(w.name, "");
  EXPECT_EQ(w.error, 0);
  EXPECT_EQ(Names(dir.path().string()), (std::vector<std::string>{"doc-1", "doc-2", "doc-3"}));
}

}  // namespace
}  // namespace core
