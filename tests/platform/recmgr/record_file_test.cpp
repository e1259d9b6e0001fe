/*
 * Checks the record file layer from the caller's side: which file descriptions Validate accepts,
 * and what a RecordFileWriter leaves on disk. A writer comes from Create or Append, takes
 * fixed-size records through Insert, and puts them in the file on Commit. The tests then read the
 * result back, as raw bytes or through ReadStats. Failures are compared by status code, so a
 * changed code breaks them.
 */
#include "platform/recmgr/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace recmgr {
namespace {

using testing::TempDir;

FileSpec Spec(std::size_t size, std::vector<KeyDef> keys) {
  return FileSpec{size, std::move(keys)};
}
// Builds a key of a single segment; the 1 is the segment count. Duplicates are allowed unless the
// caller passes false.
KeyDef K(int16_t n, std::size_t off, std::size_t len, bool dup = true) {
  return KeyDef{n, {KeySegment{off, len}}, 1, dup};
}

TEST(RecordFileSpecTest, ValidateRejectsBadDescriptions) {
  struct Case {
    const char* what;
    FileSpec spec;
    bool ok;
  };
  // A segment may end exactly at the record size, as 0 + 10 does here, but 5 + 6 = 11 lies past a
  // 10-byte record. Key numbers may leave gaps but not repeat.
  const std::vector<Case> cases = {
      {"plain", Spec(10, {K(0, 0, 10)}), true},
      {"gaps in key numbers", Spec(10, {K(0, 0, 2), K(11, 2, 3)}), true},
      {"no record size", Spec(0, {K(0, 0, 1)}), false},
      {"no key", Spec(10, {}), false},
      {"segment past the end", Spec(10, {K(0, 5, 6)}), false},
      {"empty segment", Spec(10, {K(0, 0, 0)}), false},
      {"key twice", Spec(10, {K(1, 0, 2), K(1, 2, 2)}), false},
      {"negative key number", Spec(10, {K(-1, 0, 2)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Validate(c.spec).ok(), c.ok) << c.what;
}

TEST(RecordFileWriterTest, WritesNothingUntilCommit) {
  TempDir dir;
  std::string path = dir.File("F.BTR");
  std::ofstream(path) << "old";
  {
    auto w = RecordFileWriter::Create(path, Spec(4, {K(0, 0, 2, false)}));
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(w.value()->Insert("AA01").ok());
    // The unique key covers the first two bytes, so AA02 collides with AA01 on "AA".
    core::Status dup = w.value()->Insert("AA02");
    EXPECT_EQ(dup.code(), kStatusDuplicateKey) << dup.message();
    EXPECT_EQ(w.value()->Insert("AA0").code(), kStatusBufferTooShort);
    // Destroyed without commit.
  }
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old");
  // A single entry shows that the abandoned writer left no temporary file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(RecordFileWriterTest, AppendKeepsRecordsAndDescription) {
  TempDir dir;
  std::string path = dir.File("F.BTR");
  // Key 3 joins byte 2 and byte 0, in that order: AA01 gives "0A" and AA12 gives "1A".
  FileSpec spec = Spec(4, {K(0, 0, 2), KeyDef{3, {KeySegment{2, 1}, KeySegment{0, 1}}, 2, false}});
  testing::WriteRecordFile(path, spec, {"AA01", "AA12"});
  {
    auto w = RecordFileWriter::Append(path);
    ASSERT_TRUE(w.ok()) << w.status().message();
    EXPECT_EQ(w.value()->Insert("AA13").code(), kStatusDuplicateKey);  // key 3 "1A" is taken
    ASSERT_TRUE(w.value()->Insert("BB03").ok());
    ASSERT_TRUE(w.value()->Commit().ok());
  }
  auto stats = ReadStats(path);
  ASSERT_TRUE(stats.ok()) << stats.status().message();
  EXPECT_EQ(stats.value().records, 3u);
  EXPECT_EQ(stats.value().spec.record_size, 4u);
  ASSERT_EQ(stats.value().spec.keys.size(), 2u);
  EXPECT_EQ(stats.value().spec.keys[1].number, 3);
  EXPECT_EQ(stats.value().spec.keys[1].segment_count, 2u);
  EXPECT_FALSE(stats.value().spec.keys[1].duplicates);
  // Counts follow the order of spec.keys: AA and BB for key 0, then 0A, 1A and 0B for key 3.
  EXPECT_EQ(stats.value().distinct_values, (std::vector<std::size_t>{2, 3}));

  EXPECT_EQ(ReadStats(dir.File("NONE.BTR")).status().code(), kStatusFileNotFound);
  std::ofstream(dir.File("JUNK.BTR")) << "junk";
  EXPECT_EQ(ReadStats(dir.File("JUNK.BTR")).status().code(), kStatusIoError);
  EXPECT_EQ(RecordFileWriter::Append(dir.File("JUNK.BTR")).status().code(), kStatusIoError);
}

}  // namespace
}  // namespace recmgr
