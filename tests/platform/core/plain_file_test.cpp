#include "platform/core/plain_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace core {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numbers of the fresh names in the order given, the last one for ever after.
class Numbers {
 public:
  explicit Numbers(std::vector<std::uint32_t> numbers) {
    SetFreshNumbers([numbers, next = std::size_t{0}]() mutable {
      return numbers[next < numbers.size() ? next++ : numbers.size() - 1];
    });
  }
  ~Numbers() { SetFreshNumbers({}); }
};

// A file under a name the writer draws is another writer's (held), a killed one's (left) or
// planted (a link): each is passed over as it is and another name drawn; the file made is new,
// held, and no other. Before, a writer's one name (its process id, the same in every container)
// was taken from a leftover and refused while another writer held it.
TEST(CreateFreshFile, PassesOverWhateverStandsUnderADrawnName) {
  for (const std::string end : {"", ".TMP"}) {
    SCOPED_TRACE(end);
    testsupport::ScratchDir dir;
    const std::string stem = dir.File(end.empty() ? "download.vrn.tmp" : "AP0001.DAT.");
    const std::string held = dir.Write(
        (end.empty() ? "download.vrn.tmp111111111" : "AP0001.DAT.111111111") + end, "held");
    const std::string left = dir.Write(
        (end.empty() ? "download.vrn.tmp222222222" : "AP0001.DAT.222222222") + end, "left");
    const std::string victim = dir.Write("victim", "the victim's");
    const std::string planted = stem + "333333333" + end;
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    const int other = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(LockWholeFile(other), 0);

    const Numbers numbers({111111111, 222222222, 333333333, 444444444});
    int fd = -1;
    std::string path;
    ASSERT_EQ(CreateFreshFile(stem, end, O_WRONLY, &fd, &path), PlainFileOpen::kOpened);
    EXPECT_EQ(path, stem + "444444444" + end);
    ASSERT_TRUE(WriteAll(fd, "ours"));
    EXPECT_EQ(Contents(path), "ours");
    EXPECT_EQ(Contents(held), "held");
    EXPECT_EQ(Contents(left), "left");
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    EXPECT_EQ(Contents(victim), "the victim's");
    // Held while it is open: no sweep takes it.
    EXPECT_FALSE(RemoveUnheldFile(path));
    ::close(fd);
    ::close(other);
  }
}

// Should every name drawn be taken, the failure is EEXIST and names the last one, the file that
// was in the way; what stood there stays. Drawn freely, the names are nine digits and differ.
TEST(CreateFreshFile, EveryNameTakenIsToldByTheNameInTheWay) {
  testsupport::ScratchDir dir;
  const std::string stem = dir.File("tobisaki.dat.tmp");
  const std::string taken = dir.Write("tobisaki.dat.tmp555555555", "another's");
  {
    const Numbers numbers({555555555});
    int fd = -1;
    std::string path;
    EXPECT_EQ(CreateFreshFile(stem, "", O_WRONLY, &fd, &path), PlainFileOpen::kFailed);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(path, taken);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(Contents(taken), "another's");
  }
  std::vector<std::string> made;
  for (int i = 0; i < 2; ++i) {
    int fd = -1;
    std::string path;
    ASSERT_EQ(CreateFreshFile(stem, "", O_WRONLY, &fd, &path), PlainFileOpen::kOpened);
    ::close(fd);
    const std::string digits = path.substr(stem.size());
    EXPECT_EQ(digits.size(), 9u) << path;
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << path;
    EXPECT_NE(digits[0], '0') << path;
    made.push_back(path);
  }
  EXPECT_NE(made[0], made[1]);
}

}  // namespace
}  // namespace core
