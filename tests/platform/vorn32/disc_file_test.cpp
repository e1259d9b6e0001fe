#include "platform/vorn32/disc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "tests/support/scratch_dir.h"

namespace vorn32 {
namespace {

using testsupport::ScratchDir;

text::Record Chain(std::string_view part_no, std::string_view name, std::string_view price,
                   std::string_view successor = "", std::string_view condition = "") {
  text::Record r(kPartChainLayout);
  r.Set(kChainPartNo, part_no);
  r.Set(kChainPartName, name);
  r.Set(kChainSalesDiv, "1");
  r.Set(kChainPartLayer, "A");
  r.Set(kChainPrice, price);
  r.Set(kChainSuccessor, successor);
  r.Set(kChainCondition, condition);
  return r;
}

text::Record Head(std::string_view part_no, std::string_view set_no, std::string_view comment) {
  text::Record r(kSetHeadLayout);
  r.Set(kHeadPartNo, part_no);
  r.Set(kHeadSetNo, set_no);
  r.Set(kHeadKind, "K");
  r.Set(kHeadComment, comment);
  return r;
}

text::Record Component(std::string_view part_no, std::string_view set_no,
                       std::string_view component, std::string_view quantity) {
  text::Record r(kSetPartLayout);
  r.Set(kPartPartNo, part_no);
  r.Set(kPartSetNo, set_no);
  r.Set(kPartComponent, component);
  r.Set(kPartQuantity, quantity);
  return r;
}

// A line of a disc file: the tag, the record padded with blanks to `width`, CR LF.
std::string Line(char tag, std::string_view body, std::size_t width) {
  std::string line(1, tag);
  line += body;
  line.resize(1 + width, ' ');
  return line + "\r\n";
}

TEST(DiscFileLayoutTest, LayoutsAreSound) {
  for (const text::RecordLayout* layout : {&kPartChainLayout, &kSetHeadLayout, &kSetPartLayout}) {
    EXPECT_TRUE(CheckLayout(*layout).ok()) << CheckLayout(*layout).message();
  }
  EXPECT_EQ(kChainSuccessor.offset, 53u);
  EXPECT_EQ(kChainCondition.offset, 65u);
  EXPECT_EQ(kHeadComment.offset + kHeadComment.width, 128u);
}

TEST(DiscFileTest, WrittenRecordsReadBackByteForByte) {
  ScratchDir dir;
  const std::vector<text::Record> records = {Chain("1234567890AB", "ブレーキパッド", "0001980"),
                                             Chain("2345678901", "ﾊﾟｯﾄﾞ", "0000500")};
  const std::string path = dir.File("VORNPPPD");
  ASSERT_TRUE(WriteDiscFile(path, kPartFileKinds, records).ok());

  const std::string bytes = dir.Read("VORNPPPD");
  ASSERT_EQ(bytes.size(), 2 * (1 + 66 + 2));
  EXPECT_EQ(bytes.substr(0, 13), "C1234567890AB");
  EXPECT_EQ(bytes.substr(67, 2), "\r\n");
  // Name widths count Shift-JIS bytes: seven full-width characters and a blank fill 15.
  EXPECT_EQ(bytes.substr(13, 15), text::ToSjis("ブレーキパッド "));

  core::Result<std::vector<text::Record>> read = ReadDiscFile(path, kPartFileKinds);
  ASSERT_TRUE(read.ok()) << read.status().message();
  ASSERT_EQ(read.value().size(), 2u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(std::string(read.value()[i].bytes().begin(), read.value()[i].bytes().end()),
              std::string(records[i].bytes().begin(), records[i].bytes().end()));
  }
}

TEST(DiscFileTest, LineEndsMayBeBareAndTheLastMayBeMissing) {
  ScratchDir dir;
  std::string body = Line('C', "AAAAA00001", 66);
  body.erase(body.size() - 2, 1);                     // LF only
  body += Line('C', "AAAAA00002", 66).substr(0, 67);  // no line end at all
  core::Result<std::vector<text::Record>> read =
      ReadDiscFile(dir.Write("VORNPPPD", body), kPartFileKinds);
  ASSERT_TRUE(read.ok()) << read.status().message();
  ASSERT_EQ(read.value().size(), 2u);
  EXPECT_EQ(read.value()[1].Get(kChainPartNo), "AAAAA00002  ");
}

TEST(DiscFileTest, AnEmptyFileHoldsNoRecords) {
  ScratchDir dir;
  core::Result<std::vector<text::Record>> read =
      ReadDiscFile(dir.Write("VORNSSSD", ""), kSetFileKinds);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value().empty());
}

TEST(DiscFileTest, DamagedFilesAreRefusedWithTheLine) {
  const std::string good = Line('C', "AAAAA00001", 66);
  struct Case {
    const char* what;
    std::string content;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"record one byte short", good + Line('C', "AAAAA00002", 65), "line 2"},
      {"record one byte long", Line('C', "AAAAA00002", 67), "line 1"},
      {"trailing blanks stripped by an editor", good + "CAAAAA00003\r\n", "line 2"},
      {"unknown tag", good + good + Line('X', "AAAAA00004", 66), "line 3"},
      {"set record in the part file", Line('H', "AAAAA00001", 128), "line 1"},
      {"empty line", good + "\r\n" + good, "line 2"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    core::Result<std::vector<text::Record>> read =
        ReadDiscFile(dir.Write("VORNPPPD", c.content), kPartFileKinds);
    ASSERT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(read.status().code(), kErrBadFile) << c.what;
    EXPECT_NE(read.status().message().find(c.line), std::string::npos)
        << c.what << ": " << read.status().message();
  }
}

TEST(DiscFileTest, MissingFileIsFileNotFound) {
  ScratchDir dir;
  core::Result<std::vector<text::Record>> read = ReadDiscFile(dir.File("VORNPPPD"), kPartFileKinds);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.status().code(), kErrFileNotFound);
  EXPECT_EQ(PartFile::Open(dir.File("VORNPPPD")).status().code(), kErrFileNotFound);
  EXPECT_EQ(SetFile::Open(dir.File("VORNSSSD")).status().code(), kErrFileNotFound);
}

TEST(DiscFileTest, WriteRefusesARecordOfAnotherFile) {
  ScratchDir dir;
  const std::vector<text::Record> records = {Head("AAAAA00001", "BBBBB00001", "")};
  EXPECT_EQ(WriteDiscFile(dir.File("VORNPPPD"), kPartFileKinds, records).code(), kErrBadFile);
}

TEST(PartFileTest, FindsAPartByItsNumberWithOrWithoutTrailingBlanks) {
  ScratchDir dir;
  const std::vector<text::Record> records = {
      Chain("1234567890", "オイルフィルタ", "0001200", "1234567891", "2"),
      Chain("1234567891", "オイルフィルタ", "0001300"), Chain("12345678901B", "ｴﾚﾒﾝﾄ", "0000700")};
  const std::string path = dir.File("VORNPPPD");
  ASSERT_TRUE(WriteDiscFile(path, kPartFileKinds, records).ok());
  core::Result<PartFile> file = PartFile::Open(path);
  ASSERT_TRUE(file.ok()) << file.status().message();
  EXPECT_EQ(file.value().size(), 3u);

  struct Case {
    const char* key;
    const char* found;  // nullptr: not in the file
  };
  for (const Case& c : {Case{"1234567890", "1234567890  "}, Case{"1234567890  ", "1234567890  "},
                        Case{"12345678901B", "12345678901B"}, Case{"123456789", nullptr},
                        Case{" 1234567890", nullptr}, Case{"", nullptr}}) {
    const text::Record* record = file.value().Find(c.key);
    if (c.found == nullptr) {
      EXPECT_EQ(record, nullptr) << "'" << c.key << "'";
    } else {
      ASSERT_NE(record, nullptr) << "'" << c.key << "'";
      EXPECT_EQ(record->Get(kChainPartNo), c.found);
    }
  }
  const text::Record* first = file.value().Find("1234567890");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Get(kChainPartName), "オイルフィルタ ");
  EXPECT_EQ(first->Get(kChainSuccessor), "1234567891  ");
  EXPECT_EQ(first->Get(kChainCondition), "2");
  EXPECT_EQ(first->Get(kChainPrice), "0001200");
}

TEST(PartFileTest, RefusesDuplicateAndBlankPartNumbers) {
  ScratchDir dir;
  const std::string path = dir.File("VORNPPPD");
  ASSERT_TRUE(WriteDiscFile(path, kPartFileKinds,
                            std::vector<text::Record>{Chain("1234567890", "A", "1"),
                                                      Chain("1234567890  ", "B", "2")})
                  .ok());
  core::Result<PartFile> twice = PartFile::Open(path);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.status().code(), kErrBadFile);
  EXPECT_NE(twice.status().message().find("line 2"), std::string::npos);

  ASSERT_TRUE(
      WriteDiscFile(path, kPartFileKinds, std::vector<text::Record>{Chain("", "A", "1")}).ok());
  EXPECT_EQ(PartFile::Open(path).status().code(), kErrBadFile);
}

TEST(SetFileTest, GathersTheSetsOfOnePartInFileOrder) {
  ScratchDir dir;
  const std::string path = dir.File("VORNSSSD");
  // Records of two parts, interleaved, as a file may hold them.
  const std::vector<text::Record> records = {
      Head("AAAAA00001", "SSSSS00001", "ブレーキセット"),
      Component("AAAAA00001", "SSSSS00001", "CCCCC00001", " 2"),
      Head("BBBBB00001", "SSSSS00009", "other part"),
      Head("AAAAA00001", "SSSSS00002", "second set"),
      Component("AAAAA00001", "SSSSS00002", "CCCCC00002", " 1"),
      Component("AAAAA00001", "SSSSS00001", "CCCCC00003", "10"),
  };
  ASSERT_TRUE(WriteDiscFile(path, kSetFileKinds, records).ok());
  core::Result<SetFile> file = SetFile::Open(path);
  ASSERT_TRUE(file.ok()) << file.status().message();

  const PartSets sets = file.value().Find("AAAAA00001  ");
  ASSERT_EQ(sets.heads.size(), 2u);
  EXPECT_EQ(sets.heads[0].Get(kHeadSetNo), "SSSSS00001  ");
  EXPECT_EQ(sets.heads[0].Get(kHeadComment).substr(0, 21), "ブレーキセット");
  EXPECT_EQ(sets.heads[1].Get(kHeadSetNo), "SSSSS00002  ");
  ASSERT_EQ(sets.parts.size(), 3u);
  EXPECT_EQ(sets.parts[0].Get(kPartComponent), "CCCCC00001  ");
  EXPECT_EQ(sets.parts[1].Get(kPartComponent), "CCCCC00002  ");
  EXPECT_EQ(sets.parts[2].Get(kPartQuantity), "10");

  EXPECT_EQ(file.value().Find("BBBBB00001").heads.size(), 1u);
  const PartSets none = file.value().Find("CCCCC00001");
  EXPECT_TRUE(none.heads.empty());
  EXPECT_TRUE(none.parts.empty());
}

TEST(SetFileTest, RefusesAPartChainRecord) {
  ScratchDir dir;
  core::Result<SetFile> file = SetFile::Open(dir.Write("VORNSSSD", Line('C', "AAAAA00001", 66)));
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.status().code(), kErrBadFile);
}

}  // namespace
}  // namespace vorn32
