/*
 * Checks with GoogleTest how the disc's part-chain and set files are written, read whole, and
 * looked up by part number. Chain, Head and Component build records that go through the file
 * writers, while Line and Sorted build raw text, so malformed content can reach the same readers.
 * Plain files are the yardstick: a file with the sorted mark must give the same bytes for a key,
 * although Open searches it and Read takes it whole. Find turns a failed look-up into "none", so
 * tests that must tell the two apart call Lookup and check its status first.
 */
#include "platform/vorn32/disc_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/vorn32/line_file.h"
#include "tests/platform/vorn32/counting_source.h"
#include "tests/support/scratch_dir.h"
#include "tools/vorndisc/catalogue_builder.h"

namespace vorn32 {
namespace {

using testsupport::ScratchDir;

// Takes UTF-8 text; the record keeps Shift-JIS bytes in fixed widths, so a ten-character part
// number reads back through Get with two blanks after it. Successor and condition are blank unless
// given. The two fields with constant values are equal in all records built here, so records
// differ only by the arguments.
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

// SetFile gathers by part number alone, so the set number only tells the sets of one part apart. A
// component belongs with this head when both carry the same part number and set number.
text::Record Head(std::string_view part_no, std::string_view set_no, std::string_view comment) {
  text::Record r(kSetHeadLayout);
  r.Set(kHeadPartNo, part_no);
  r.Set(kHeadSetNo, set_no);
  r.Set(kHeadKind, "K");
  r.Set(kHeadComment, comment);
  return r;
}

// The first part number is the part that owns the set, by which look-ups go; `component` is only
// data and is not a key. Quantities are passed already aligned to two characters, as " 2" or "10".
text::Record Component(std::string_view part_no, std::string_view set_no,
                       std::string_view component, std::string_view quantity) {
  text::Record r(kSetPartLayout);
  r.Set(kPartPartNo, part_no);
  r.Set(kPartSetNo, set_no);
  r.Set(kPartComponent, component);
  r.Set(kPartQuantity, quantity);
  return r;
}

// The record of a part number, or its sets; a failure taken for none (for the answers compared).
const text::Record* Find(const PartFile& file, std::string_view part_no) {
  // A null result means "not in the file" or "the look-up failed" alike. Where a failure would be
  // the bug looked for, test Lookup's status instead of using this.
  return file.Lookup(part_no).value_or(nullptr);
}
PartSets Find(const SetFile& file, std::string_view part_no) {
  // As above, a failed look-up gives sets with no heads and no parts.
  return file.Lookup(part_no).value_or(PartSets{});
}

// A sorted file of the lines `body`: its first line with the file's length, then the lines.
std::string Sorted(const std::string& body) {
  // The length counts the first line too: seven bytes of mark, a blank, ten digits and CR LF make
  // 20. One chain line of 69 bytes gives 89, written as 0000000089. The body is taken as it is, so
  // a test can pass lines out of order or repeated and still have a length that agrees.
  const std::string length = std::to_string(20 + body.size());
  return std::string(kSortedMark) + " " + std::string(10 - length.size(), '0') + length + "\r\n" +
         body;
}

// A line of a disc file: the tag, the record padded with blanks to `width`, CR LF.
std::string Line(char tag, std::string_view body, std::size_t width) {
  std::string line(1, tag);
  line += body;
  // Pads a short body and would also cut a long one, so the line always has 1 + `width` + 2 bytes.
  // Callers pass 66 for a chain, 128 for a set head and 62 for a set part; 65 or 67 makes a record
  // of the wrong size on purpose. The width counts bytes, so Japanese text must be converted to
  // Shift-JIS before it comes here.
  line.resize(1 + width, ' ');
  return line + "\r\n";
}

TEST(DiscFileLayoutTest, LayoutsAreSound) {
  for (const text::RecordLayout* layout : {&kPartChainLayout, &kSetHeadLayout, &kSetPartLayout}) {
    EXPECT_TRUE(CheckLayout(*layout).ok()) << CheckLayout(*layout).message();
  }
  // These numbers tie the layouts to the widths that Line is given below: the successor takes 12
  // bytes from 53, the condition one byte at 65, and that ends the chain record at 66. The comment
  // is the last field of a set head and ends it at 128.
  EXPECT_EQ(kChainSuccessor.offset, 53u);
  EXPECT_EQ(kChainCondition.offset, 65u);
  EXPECT_EQ(kHeadComment.offset + kHeadComment.width, 128u);
}

// Checks the raw bytes first and the reader second, since a writer and a reader with the same
// mistake would agree with each other.
TEST(DiscFileTest, WrittenRecordsReadBackByteForByte) {
  ScratchDir dir;
  const std::vector<text::Record> records = {Chain("1234567890AB", "ブレーキパッド", "0001980"),
                                             Chain("2345678901", "ﾊﾟｯﾄﾞ", "0000500")};
  const std::string path = dir.File("VORNPPPD");
  ASSERT_TRUE(WriteDiscFile(path, kPartFileKinds, records).ok());

  const std::string bytes = dir.Read("VORNPPPD");
  // Two lines, each of a tag byte, 66 record bytes and CR LF: 138 bytes. The first line end
  // therefore stands at 67, and the name at 13, after the tag and the 12 bytes of part number.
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
  // The byte before the last is the CR, so the first line keeps only its LF. The second line is
  // cut to 67 bytes, the tag and the full record: only the line end is missing, not any of the
  // padding, which would make the record too short.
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
  // Opened or read whole, no bytes or a sorted file's first line alone tell that they hold no
  // record; a file of one, plain or sorted, does not.
  const std::string chain = Line('C', "AAAAA00001", 66);
  const std::string head = Line('H', "AAAAA00001", 128);
  struct Case {
    std::string part, set;
    bool empty;
  };
  // The four cases pair each form of the file, plain and sorted, with no record and with one. The
  // last one matters most for Open: a sorted file that is only searched reports a size() of 0 even
  // when it holds records, so empty() cannot be worked out from size().
  const Case cases[] = {{"", "", true},
                        {Sorted(""), Sorted(""), true},
                        {chain, head, false},
                        {Sorted(chain), Sorted(head), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string part_file = dir.Write("VORNPPPD", c.part);
    const std::string set_file = dir.Write("VORNSSSD", c.set);
    // The results are bound by reference because elements of a braced list are const and are not
    // moved out; a by-value loop would have to copy each opened file.
    for (const core::Result<PartFile>& part :
         {PartFile::Open(part_file), PartFile::Read(part_file)}) {
      ASSERT_TRUE(part.ok()) << part.status().message();
      EXPECT_EQ(part.value().empty(), c.empty);
    }
    for (const core::Result<SetFile>& set : {SetFile::Open(set_file), SetFile::Read(set_file)}) {
      ASSERT_TRUE(set.ok()) << set.status().message();
      EXPECT_EQ(set.value().empty(), c.empty);
    }
  }
}

TEST(DiscFileTest, DamagedFilesAreRefusedWithTheLine) {
  const std::string good = Line('C', "AAAAA00001", 66);
  struct Case {
    const char* what;
    std::string content;
    const char* line;
  };
  // Line numbers count from 1 and include the good lines before the damage. A set head in the part
  // file fails as a wrong tag does, because only the kinds passed to the reader are accepted, and
  // an empty line is refused rather than skipped.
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
    // The message must name the line, so that a damaged disc can be traced to a place and not only
    // to a file.
    EXPECT_NE(read.status().message().find(c.line), std::string::npos)
        << c.what << ": " << read.status().message();
  }
}

TEST(DiscFileTest, MissingFileIsFileNotFound) {
  ScratchDir dir;
  core::Result<std::vector<text::Record>> read = ReadDiscFile(dir.File("VORNPPPD"), kPartFileKinds);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.status().code(), kErrFileNotFound);
  // Open must report the missing file itself and not put it off until the first look-up.
  EXPECT_EQ(PartFile::Open(dir.File("VORNPPPD")).status().code(), kErrFileNotFound);
  EXPECT_EQ(SetFile::Open(dir.File("VORNSSSD")).status().code(), kErrFileNotFound);
}

TEST(DiscFileTest, WriteRefusesARecordOfAnotherFile) {
  ScratchDir dir;
  const std::vector<text::Record> records = {Head("AAAAA00001", "BBBBB00001", "")};
  // The kinds list binds the writer as it does the reader: a set head has no tag in a part file,
  // so the write fails instead of leaving a file that could not be read back.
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
  // Trailing blanks do not count, but a leading blank does, and a shorter number is no match for a
  // longer one that begins with it. "12345678901B" fills all 12 bytes, so it has no blank to trim.
  // The empty key finds nothing.
  for (const Case& c : {Case{"1234567890", "1234567890  "}, Case{"1234567890  ", "1234567890  "},
                        Case{"12345678901B", "12345678901B"}, Case{"123456789", nullptr},
                        Case{" 1234567890", nullptr}, Case{"", nullptr}}) {
    const text::Record* record = Find(file.value(), c.key);
    if (c.found == nullptr) {
      EXPECT_EQ(record, nullptr) << "'" << c.key << "'";
    } else {
      ASSERT_NE(record, nullptr) << "'" << c.key << "'";
      EXPECT_EQ(record->Get(kChainPartNo), c.found);
    }
  }
  const text::Record* first = Find(file.value(), "1234567890");
  ASSERT_NE(first, nullptr);
  // Seven full-width characters take 14 of the 15 Shift-JIS bytes, so exactly one blank is left
  // after the name.
  EXPECT_EQ(first->Get(kChainPartName), "オイルフィルタ ");
  EXPECT_EQ(first->Get(kChainSuccessor), "1234567891  ");
  EXPECT_EQ(first->Get(kChainCondition), "2");
  EXPECT_EQ(first->Get(kChainPrice), "0001200");
}

// The bytes of a disc file, noting the most handed out at once.
class PieceSource : public ByteSource {
 public:
  // `most` must not be null and must outlive the source, which writes to it on each read. Two
  // sources may share one counter, which then holds the larger maximum of the two.
  PieceSource(std::string content, std::size_t* most)
      : inner_(MemorySource(std::move(content))), most_(most) {}
  std::size_t size() const override { return inner_->size(); }
  bool ReadAt(std::size_t offset, std::size_t n, std::string* out) const override {
    // The size is taken after the read because only then does `out` hold what was handed out. The
    // method is const, yet it may update the counter, since the pointer is the member and not the
    // number it points to.
    const bool ok = inner_->ReadAt(offset, n, out);
    *most_ = std::max(*most_, out->size());
    return ok;
  }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::size_t* most_;
};

TEST(PlainDiscFileTest, IsReadThroughInPiecesAndAnswersAsReadWhole) {
  // 1.4 MB of part chains and 1.2 MB of sets without the sorted mark, in no order.
  std::string chains, sets;
  for (int i = 0; i < 20000; ++i) {
    // 7919 shares no factor with 20000, so the products modulo 20000 run through each value from 0
    // to 19999 once: 20,000 different part numbers, well mixed. For i = 1 the part is 1000007919,
    // for i = 2 it is 1000015838.
    const std::string part = std::to_string(1000000000 + (i * 7919) % 20000);
    chains += Line('C', part + "  " + text::ToSjis("部品") + std::to_string(i), 66);
    // Only 5,000 part numbers are used for 20,000 heads, so each part has four sets, 5,000 lines
    // apart. A look-up has to gather them from places far from each other.
    sets += Line('H', std::to_string(1000000000 + i % 5000) + "  S" + std::to_string(i), 128);
  }
  sets += Line('S', "1000000001  S1", 62);
  // Declared before the files so that it outlives the sources inside them, which keep its address.
  std::size_t most = 0;
  core::Result<PartFile> parts =
      PartFile::Open(std::make_unique<PieceSource>(chains, &most), "VORNPPPD");
  core::Result<SetFile> set_file =
      SetFile::Open(std::make_unique<PieceSource>(sets, &most), "VORNSSSD");
  ASSERT_TRUE(parts.ok()) << parts.status().message();
  ASSERT_TRUE(set_file.ok()) << set_file.status().message();
  // The chains alone are 20,000 lines of 69 bytes, 1.38 MB, so a reader that asked for the whole
  // file in one call would go far over this limit. Both files share the counter, so the check
  // covers the two of them.
  EXPECT_LE(most, 256u * 1024);  // never held whole
  EXPECT_EQ(parts.value().size(), 20000u);
  for (int i : {0, 1, 12345, 19999}) {
    const text::Record* found =
        Find(parts.value(), std::to_string(1000000000 + (i * 7919) % 20000));
    ASSERT_NE(found, nullptr) << i;
    const std::string number = std::to_string(i);
    // 部品 takes four of the 15 bytes, which leaves 11 for the number and its blanks: "12345" is
    // followed by six.
    EXPECT_EQ(found->Get(kChainPartName), "部品" + number + std::string(11 - number.size(), ' '));
  }
  // One past the highest number in the file, 1000019999.
  EXPECT_EQ(Find(parts.value(), "1000020000"), nullptr);
  const PartSets found = Find(set_file.value(), "1000000001");
  // The heads with i % 5000 == 1 are 1, 5001, 10001 and 15001, and they must come in that order,
  // the order of the file. The one component line was added at the very end.
  ASSERT_EQ(found.heads.size(), 4u);
  EXPECT_EQ(found.heads[0].Get(kHeadSetNo), "S1          ");
  EXPECT_EQ(found.heads[3].Get(kHeadSetNo), "S15001      ");
  ASSERT_EQ(found.parts.size(), 1u);
  // A part number a second time, however far from the first, refuses the file.
  EXPECT_EQ(PartFile::Open(MemorySource(chains + Line('C', "1000000000", 66)), "VORNPPPD")
                .status()
                .code(),
            kErrBadFile);
}

TEST(PartFileTest, RefusesDuplicateAndBlankPartNumbers) {
  ScratchDir dir;
  const std::string path = dir.File("VORNPPPD");
  // The writer does not look for duplicates, so it can produce the file that Open must refuse. The
  // two numbers differ only in trailing blanks and so are the same key.
  ASSERT_TRUE(WriteDiscFile(path, kPartFileKinds,
                            std::vector<text::Record>{Chain("1234567890", "A", "1"),
                                                      Chain("1234567890  ", "B", "2")})
                  .ok());
  core::Result<PartFile> twice = PartFile::Open(path);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.status().code(), kErrBadFile);
  EXPECT_NE(twice.status().message().find("line 2"), std::string::npos);

  // A blank part number could not be looked up, since an empty key finds nothing; the file is
  // refused instead of holding a record out of reach.
  ASSERT_TRUE(
      WriteDiscFile(path, kPartFileKinds, std::vector<text::Record>{Chain("", "A", "1")}).ok());
  EXPECT_EQ(PartFile::Open(path).status().code(), kErrBadFile);
}

// Set records of two parts, interleaved, as a file may hold them.
std::vector<text::Record> InterleavedSets() {
  // Part AAAAA00001 has two heads and three components, with a record of BBBBB00001 among them,
  // and the last component belongs to the first set. Answers in file order therefore differ from
  // answers grouped by set.
  return {
      Head("AAAAA00001", "SSSSS00001", "ブレーキセット"),
      Component("AAAAA00001", "SSSSS00001", "CCCCC00001", " 2"),
      Head("BBBBB00001", "SSSSS00009", "other part"),
      Head("AAAAA00001", "SSSSS00002", "second set"),
      Component("AAAAA00001", "SSSSS00002", "CCCCC00002", " 1"),
      Component("AAAAA00001", "SSSSS00001", "CCCCC00003", "10"),
  };
}

TEST(SetFileTest, GathersTheSetsOfOnePartInFileOrder) {
  ScratchDir dir;
  const std::string path = dir.File("VORNSSSD");
  const std::vector<text::Record> records = InterleavedSets();
  ASSERT_TRUE(WriteDiscFile(path, kSetFileKinds, records).ok());
  core::Result<SetFile> file = SetFile::Open(path);
  ASSERT_TRUE(file.ok()) << file.status().message();

  const PartSets sets = Find(file.value(), "AAAAA00001  ");
  ASSERT_EQ(sets.heads.size(), 2u);
  EXPECT_EQ(sets.heads[0].Get(kHeadSetNo), "SSSSS00001  ");
  // Get returns UTF-8, where these seven characters take three bytes each: 21 bytes, though the
  // field holds them in 14 bytes of Shift-JIS. The rest of the field is blanks.
  EXPECT_EQ(sets.heads[0].Get(kHeadComment).substr(0, 21), "ブレーキセット");
  EXPECT_EQ(sets.heads[1].Get(kHeadSetNo), "SSSSS00002  ");
  ASSERT_EQ(sets.parts.size(), 3u);
  EXPECT_EQ(sets.parts[0].Get(kPartComponent), "CCCCC00001  ");
  EXPECT_EQ(sets.parts[1].Get(kPartComponent), "CCCCC00002  ");
  EXPECT_EQ(sets.parts[2].Get(kPartQuantity), "10");

  EXPECT_EQ(Find(file.value(), "BBBBB00001").heads.size(), 1u);
  // CCCCC00001 stands in the file only as a component, and a component number is not a key.
  const PartSets none = Find(file.value(), "CCCCC00001");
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

namespace vorn32 {
namespace {

// "(none)" keeps a missing record apart from any real one, which has at least 62 bytes, so a
// comparison fails when only one side found the part.
std::string Bytes(const text::Record* record) {
  return record == nullptr ? "(none)"
                           : std::string(record->bytes().begin(), record->bytes().end());
}

std::string Bytes(const PartSets& sets) {
  std::string out;
  // The record bytes do not include the tag, so it is put back here; otherwise a head and a
  // component could not be told apart by kind. Order counts in this text: two answers with the
  // same records in another order are not equal.
  for (const text::Record& r : sets.heads) out += "H" + Bytes(&r);
  for (const text::Record& r : sets.parts) out += "S" + Bytes(&r);
  return out;
}

TEST(SortedDiscFileTest, ASortedFileIsInPartNumberOrderAndAnswersAsThePlainOne) {
  ScratchDir dir;
  const std::vector<text::Record> chains = {Chain("3000000003", "C", "3"),
                                            Chain("1000000001", "A", "1", "3000000003", "2"),
                                            Chain("2000000002  ", "B", "2")};
  const std::vector<text::Record> sets = InterleavedSets();
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNPPPD.plain"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNPPPD"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNSSSD.plain"), kSetFileKinds, sets).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNSSSD"), kSetFileKinds, sets).ok());
  // 227 is the length of the whole file: 20 bytes of first line and three chain lines of 69.
  EXPECT_EQ(dir.Read("VORNPPPD").substr(0, 20), "#SORTED 0000000227\r\n");
  core::Result<std::vector<text::Record>> read = ReadDiscFile(dir.File("VORNPPPD"), kPartFileKinds);
  ASSERT_TRUE(read.ok()) << read.status().message();
  std::vector<std::string> order;
  for (const text::Record& r : read.value()) order.push_back(PartKey(r.Get(kChainPartNo)));
  EXPECT_EQ(order, (std::vector<std::string>{"1000000001", "2000000002", "3000000003"}));

  core::Result<PartFile> plain_parts = PartFile::Open(dir.File("VORNPPPD.plain"));
  core::Result<PartFile> sorted_parts = PartFile::Open(dir.File("VORNPPPD"));
  core::Result<SetFile> plain_sets = SetFile::Open(dir.File("VORNSSSD.plain"));
  core::Result<SetFile> sorted_sets = SetFile::Open(dir.File("VORNSSSD"));
  ASSERT_TRUE(plain_parts.ok() && sorted_parts.ok() && plain_sets.ok() && sorted_sets.ok());
  // Zero stands for "not counted" here, not for "no records"; only a file read through knows its
  // size.
  EXPECT_EQ(sorted_parts.value().size(), 0u);  // not read whole
  // Besides the parts present, the keys cover a number before the first, "9" after the last, and
  // the empty key, so that both ends of the search are tried.
  for (const char* key : {"1000000001", "2000000002", "3000000003  ", "0000000000", "9", ""}) {
    EXPECT_EQ(Bytes(Find(sorted_parts.value(), key)), Bytes(Find(plain_parts.value(), key))) << key;
  }
  for (const char* key : {"AAAAA00001", "BBBBB00001  ", "CCCCC00001", ""}) {
    // The bytes are compared in order, so the sorted writer has to keep the records of one part in
    // the order they were given and may reorder only between parts.
    EXPECT_EQ(Bytes(Find(sorted_sets.value(), key)), Bytes(Find(plain_sets.value(), key))) << key;
  }
  // Find gives empty sets for a failure too, so the count makes sure that the comparisons above
  // did not match on nothing.
  EXPECT_EQ(Find(sorted_sets.value(), "AAAAA00001").parts.size(), 3u);
}

TEST(SortedDiscFileTest, CopiesOfTheRecordsAnswerAsTheirSource) {
  // A disc built 30 times over: the copies' part numbers begin with two letters.
  ScratchDir dir;
  std::vector<text::Record> chains = {Chain("1000000001", "A", "1", "1000000002", "2"),
                                      Chain("1000000002", "B", "2")};
  std::vector<text::Record> sets = {Head("1000000001", "1000000002", "set"),
                                    Component("1000000001", "1000000002", "3000000003", " 1")};
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNPPPD.source"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNSSSD.source"), kSetFileKinds, sets).ok());
  vorndisc::AddCopies(&chains, 30);
  vorndisc::AddCopies(&sets, 30);
  // Thirty times over counts the source as the first: two records and 29 copies of them make 2 *
  // 30 = 60.
  ASSERT_EQ(chains.size(), 60u);
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNPPPD"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNSSSD"), kSetFileKinds, sets).ok());
  // Read checks the whole file and refuses a repeated part number, which Open would not notice in
  // a sorted file before a look-up met it. Success here shows that the copies do not collide.
  ASSERT_TRUE(PartFile::Read(dir.File("VORNPPPD")).ok());  // no part number twice
  core::Result<PartFile> source = PartFile::Open(dir.File("VORNPPPD.source"));
  core::Result<PartFile> large = PartFile::Open(dir.File("VORNPPPD"));
  core::Result<SetFile> source_sets = SetFile::Open(dir.File("VORNSSSD.source"));
  core::Result<SetFile> large_sets = SetFile::Open(dir.File("VORNSSSD"));
  ASSERT_TRUE(source.ok() && large.ok() && source_sets.ok() && large_sets.ok());
  for (const char* key : {"1000000001", "1000000002"}) {
    EXPECT_EQ(Bytes(Find(large.value(), key)), Bytes(Find(source.value(), key))) << key;
    EXPECT_EQ(Bytes(Find(large_sets.value(), key)), Bytes(Find(source_sets.value(), key))) << key;
  }
  ASSERT_NE(Find(large.value(), "ab00000001"), nullptr);  // copy 2
  EXPECT_EQ(Find(large.value(), "ab00000001")->Get(kChainPartName).substr(0, 1), "A");
  // The prefix letters count in base 26 from a = 0, one behind the copy's number: "ab" is 1 for
  // copy 2, "bc" is 26 + 2 = 28 for copy 29, the last.
  EXPECT_EQ(Find(large_sets.value(), "bc00000001").parts.size(), 1u);  // copy 29
}

TEST(SortedDiscFileTest, ASortedFileIsSearchedNotReadWhole) {
  // A damaged line far from the part looked up (a line feed in the place of a byte, the file as
  // long as its first line says): the whole read refuses the file, the search finds the part,
  // and a look-up that meets the damage fails.
  ScratchDir dir;
  std::vector<text::Record> chains;
  for (int i = 0; i < 500; ++i) chains.push_back(Chain(std::to_string(1000000000 + i), "P", "1"));
  const std::string path = dir.File("VORNPPPD");
  ASSERT_TRUE(WriteSortedDiscFile(path, kPartFileKinds, chains).ok());
  std::string bytes = dir.Read("VORNPPPD");
  const std::size_t line = 1 + 66 + 2;
  bytes[20 + 400 * line + 30] = '\n';  // part 1000000400 cut in two
  dir.Write("VORNPPPD", bytes);
  EXPECT_EQ(PartFile::Read(path).status().code(), kErrBadFile);
  core::Result<PartFile> file = PartFile::Open(path);
  ASSERT_TRUE(file.ok()) << file.status().message();
  ASSERT_NE(Find(file.value(), "1000000003"), nullptr);
  EXPECT_EQ(Find(file.value(), "1000000003")->Get(kChainPartNo), "1000000003  ");
  // Lookup and not Find, because Find would show this failure as a part that is not there.
  core::Result<const text::Record*> damaged = file.value().Lookup("1000000400");
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.status().code(), kErrBadFile);
}

TEST(SortedDiscFileTest, WhatASortedFileMustNotHold) {
  const std::string a = Line('C', "AAAAA00001", 66), b = Line('C', "BBBBB00001", 66);
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string content;
    const char* line;  // where the whole read refuses it
  };
  for (const Case& c : {Case{"out of order", Sorted(b + a), "line 3"},
                        Case{"the mark not first", a + Sorted(b), "line 2"},
                        Case{"a part number twice", Sorted(a + a), "line 2"},
                        Case{"the mark without the length", "#SORTED\r\n" + a, "line 1"},
                        Case{"one byte more", Sorted(a) + " ", "90 bytes"}}) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("VORNPPPD", c.content);
    core::Result<PartFile> read = PartFile::Read(path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.status().code(), kErrBadFile);
    EXPECT_NE(read.status().message().find(c.line), std::string::npos) << read.status().message();
  }
  // Searched, a part number twice is a damaged file where it is looked up.
  core::Result<PartFile> twice = PartFile::Open(dir.Write("VORNPPPD", Sorted(a + a + b)));
  // Open succeeds because it does not go through the records. The damage shows only at the part it
  // concerns, and the other part is still answered.
  ASSERT_TRUE(twice.ok());
  EXPECT_FALSE(twice.value().Lookup("AAAAA00001").ok());
  EXPECT_NE(Find(twice.value(), "BBBBB00001"), nullptr);
}

// The bytes of the records of sets, in byte order.
std::vector<std::string> Sorted(const PartSets& sets) {
  std::vector<std::string> out;
  for (const text::Record& r : sets.heads) out.push_back("H" + Bytes(&r));
  for (const text::Record& r : sets.parts) out.push_back("S" + Bytes(&r));
  std::sort(out.begin(), out.end());
  return out;
}

// The lines of a file after its first line, and the file of a first line and lines.
std::vector<std::string> BodyLines(const std::string& file) {
  std::vector<std::string> lines;
  // Each line keeps its line end, so Joined gives back exactly the same bytes. The file must end
  // with a line feed, since each step goes from one line feed to the next.
  for (std::size_t at = file.find('\n') + 1; at < file.size();) {
    const std::size_t end = file.find('\n', at) + 1;
    lines.push_back(file.substr(at, end - at));
    at = end;
  }
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}

TEST(SortedDiscFileTest, ADamagedSortedFileIsToldOrReadWholeNeverAnsweredAsNoRecord) {
  // 500 parts, each with a successor and one set of two components: files of many blocks.
  ScratchDir dir;
  std::vector<text::Record> chains, sets;
  std::vector<std::string> keys;
  for (int i = 0; i < 500; ++i) {
    const std::string part = std::to_string(1000000000 + i);
    keys.push_back(part);
    chains.push_back(Chain(part, "P", "1", std::to_string(1000000001 + i), "2"));
    sets.push_back(Head(part, part, "set"));
    sets.push_back(Component(part, part, "3000000001", " 1"));
    sets.push_back(Component(part, part, "3000000002", " 2"));
  }
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNPPPD.plain"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteDiscFile(dir.File("VORNSSSD.plain"), kSetFileKinds, sets).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNPPPD.sorted"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNSSSD.sorted"), kSetFileKinds, sets).ok());
  core::Result<PartFile> plain_parts = PartFile::Open(dir.File("VORNPPPD.plain"));
  core::Result<SetFile> plain_sets = SetFile::Open(dir.File("VORNSSSD.plain"));
  ASSERT_TRUE(plain_parts.ok() && plain_sets.ok());

  using Damage = std::function<std::string(const std::string& sorted)>;
  // Wraps a change of the line list as a change of the file. The first line is kept as it was, and
  // still tells the right length, because moving lines about neither adds nor removes bytes.
  // `move` is captured by value because the function returned is called after this one has ended.
  const auto moved = [](const std::function<void(std::vector<std::string>&)>& move) -> Damage {
    return [move](const std::string& sorted) {
      std::vector<std::string> lines = BodyLines(sorted);
      move(lines);
      return sorted.substr(0, sorted.find('\n') + 1) + Joined(lines);
    };
  };
  struct Case {
    const char* what;
    Damage damage;
    bool read_whole;  // every record still there: answered as the plain file, else refused
  };
  const Case cases[] = {
      {"two lines swapped", moved([](auto& l) { std::swap(l[100], l[400]); }), true},
      {"a line moved to the front",
       moved([](auto& l) { std::rotate(l.begin(), l.begin() + 300, l.begin() + 301); }), true},
      {"the lines in reverse", moved([](auto& l) { std::reverse(l.begin(), l.end()); }), true},
      {"cut in a line", [](const std::string& s) { return s.substr(0, s.size() - 30); }, false},
      {"cut after a line",
       [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); }, false},
      {"a line more", [](const std::string& s) { return s + BodyLines(s).front(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string parts = dir.Write("VORNPPPD", c.damage(dir.Read("VORNPPPD.sorted")));
    const std::string set_file = dir.Write("VORNSSSD", c.damage(dir.Read("VORNSSSD.sorted")));
    core::Result<PartFile> part_file = PartFile::Open(parts);
    core::Result<SetFile> sets_file = SetFile::Open(set_file);
    // A missing line cannot be told from a part that never was there, so a file of the wrong
    // length is refused at Open, before it could answer any look-up with "none".
    if (!c.read_whole) {
      ASSERT_FALSE(part_file.ok());
      EXPECT_EQ(part_file.status().code(), kErrBadFile);
      EXPECT_NE(part_file.status().message().find("its first line says"), std::string::npos)
          << part_file.status().message();
      ASSERT_FALSE(sets_file.ok());
      EXPECT_EQ(sets_file.status().code(), kErrBadFile);
      continue;
    }
    ASSERT_TRUE(part_file.ok()) << part_file.status().message();
    ASSERT_TRUE(sets_file.ok()) << sets_file.status().message();
    for (const std::string& key : keys) {
      core::Result<const text::Record*> record = part_file.value().Lookup(key);
      // The status is checked before the bytes, so a failure is reported as such and not as a
      // difference from the plain file.
      ASSERT_TRUE(record.ok()) << key << ": " << record.status().message();
      EXPECT_EQ(Bytes(record.value()), Bytes(Find(plain_parts.value(), key))) << key;
      // A part's records come in the file's order, which lines moved among them change.
      core::Result<PartSets> found = sets_file.value().Lookup(key);
      ASSERT_TRUE(found.ok()) << key << ": " << found.status().message();
      EXPECT_EQ(Sorted(found.value()), Sorted(Find(plain_sets.value(), key))) << key;
    }
  }
}

TEST(SortedDiscFileTest, APartTheSearchDoesNotMeetIsLookedForThroughTheFileOnce) {
  // 2,000 parts, each with a set (files of many blocks). A line moved far from its place, where
  // its part's search does not lead, is found by the reading through that follows the miss; a
  // part the file lacks is answered none only after it, and a part the search finds reads a few
  // blocks and nothing more.
  std::vector<text::Record> chains, sets;
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i) {
    keys.push_back(std::to_string(1000000000 + i));
    chains.push_back(Chain(keys.back(), "P", std::to_string(i)));
    sets.push_back(Head(keys.back(), keys.back(), "set"));
  }
  ScratchDir dir;
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNPPPD"), kPartFileKinds, chains).ok());
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNSSSD"), kSetFileKinds, sets).ok());
  const std::string sorted_parts = dir.Read("VORNPPPD"), sorted_sets = dir.Read("VORNSSSD");
  // `to` is the place in the list after the line was taken out, so the line ends up exactly there:
  // 1999 puts it last of 2,000. With `from` equal to `to` the file comes back unchanged.
  const auto moved = [](const std::string& sorted, std::size_t from, std::size_t to) {
    std::vector<std::string> lines = BodyLines(sorted);
    const std::string line = lines[from];
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(to), line);
    return sorted.substr(0, sorted.find('\n') + 1) + Joined(lines);
  };
  struct Case {
    const char* what;
    std::size_t from, to;  // the line moved, from its place to another (the same: none)
  };
  for (const Case& c : {Case{"intact", 0, 0}, Case{"moved to the front", 1500, 100},
                        Case{"moved to the end", 300, 1999}}) {
    SCOPED_TRACE(c.what);
    // Declared before the files, whose sources add to these counts for as long as they live.
    std::size_t part_read = 0, set_read = 0;
    const std::string parts = moved(sorted_parts, c.from, c.to);
    const std::string set_lines = moved(sorted_sets, c.from, c.to);
    core::Result<PartFile> part_file =
        PartFile::Open(std::make_unique<CountingSource>(parts, &part_read), "VORNPPPD");
    core::Result<SetFile> set_file =
        SetFile::Open(std::make_unique<CountingSource>(set_lines, &set_read), "VORNSSSD");
    ASSERT_TRUE(part_file.ok() && set_file.ok());
    // A part far from the moved line: found by the search alone.
    ASSERT_NE(Find(part_file.value(), keys[1000]), nullptr);
    ASSERT_EQ(Find(set_file.value(), keys[1000]).heads.size(), 1u);
    // The part file has 20 + 2,000 * 69 = 138,020 bytes and the set file 262,020, so staying under
    // 65,536 shows that neither was read through. The counts include what Open itself read, and
    // they must be checked before the look-ups below, which may read the whole file.
    EXPECT_LT(part_read, 64 * 1024u);
    EXPECT_LT(set_read, 64 * 1024u);
    if (c.from != c.to) {
      // The moved part, looked up before any search met it out of order.
      core::Result<const text::Record*> record = part_file.value().Lookup(keys[c.from]);
      ASSERT_TRUE(record.ok()) << record.status().message();
      ASSERT_NE(record.value(), nullptr);
      // The price was set to the line's original index, so it identifies the record. The expected
      // value goes through the same field and thus gets the same padding.
      EXPECT_EQ(record.value()->Get(kChainPrice), Chain("", "", std::to_string(c.from))
                                                      .Get(kChainPrice));
      core::Result<PartSets> found = set_file.value().Lookup(keys[c.from]);
      ASSERT_TRUE(found.ok()) << found.status().message();
      ASSERT_EQ(found.value().heads.size(), 1u);
      EXPECT_EQ(PartKey(found.value().heads[0].Get(kHeadSetNo)), keys[c.from]);
    }
    // A part the file lacks: none, once the whole file was read.
    core::Result<const text::Record*> absent = part_file.value().Lookup("0999999999");
    ASSERT_TRUE(absent.ok());
    EXPECT_EQ(absent.value(), nullptr);
    // "None" may be answered only after the whole file was seen, because a misplaced line could
    // still hold the part. The number looked up sorts before all the others, so the search alone
    // would end at the first block.
    EXPECT_GE(part_read, parts.size());
    core::Result<PartSets> no_sets = set_file.value().Lookup("0999999999");
    ASSERT_TRUE(no_sets.ok());
    EXPECT_TRUE(no_sets.value().heads.empty());
    EXPECT_GE(set_read, set_lines.size());
    // Every part answered from that reading after it.
    for (std::size_t i = 0; i < keys.size(); i += 97) {
      ASSERT_NE(Find(part_file.value(), keys[i]), nullptr) << keys[i];
      EXPECT_EQ(Find(set_file.value(), keys[i]).heads.size(), 1u) << keys[i];
    }
  }
}

TEST(SortedDiscFileTest, AnyLineMovedInAFileOfOneBlockIsFoundWhereverItWent) {
  // A disc's small part-chain file (one block of 4 KiB): whichever line was moved to whichever
  // place, or two lines swapped, every part is answered with its own record.
  ScratchDir dir;
  std::vector<text::Record> chains;
  std::vector<std::string> keys;
  // Sixteen lines of 69 bytes and the first line make 1,124 bytes, well inside one block of 4 KiB.
  for (int i = 0; i < 16; ++i) {
    keys.push_back(std::to_string(1000000000 + i));
    chains.push_back(Chain(keys.back(), "P", "1"));
  }
  ASSERT_TRUE(WriteSortedDiscFile(dir.File("VORNPPPD.sorted"), kPartFileKinds, chains).ok());
  const std::string sorted = dir.Read("VORNPPPD.sorted");
  const std::string first_line = sorted.substr(0, sorted.find('\n') + 1);
  // Tries each pair of places both ways, 2 * 16 * 16 = 512 files; where `from` equals `to` the
  // file is intact. Each one is opened anew, so nothing learned from one arrangement can help with
  // the next.
  for (bool swap : {false, true}) {
    for (std::size_t from = 0; from < keys.size(); ++from) {
      for (std::size_t to = 0; to < keys.size(); ++to) {
        SCOPED_TRACE((swap ? "swapped " : "moved ") + std::to_string(from) + " " +
                     std::to_string(to));
        std::vector<std::string> lines = BodyLines(sorted);
        if (swap) {
          std::swap(lines[from], lines[to]);
        } else {
          const std::string moved = lines[from];
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from));
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(to), moved);
        }
        core::Result<PartFile> file =
            PartFile::Open(dir.Write("VORNPPPD", first_line + Joined(lines)));
        ASSERT_TRUE(file.ok()) << file.status().message();
        for (const std::string& key : keys) {
          core::Result<const text::Record*> record = file.value().Lookup(key);
          ASSERT_TRUE(record.ok()) << key << ": " << record.status().message();
          // A null here would be the error this test is for: a part that is in the file answered
          // as absent because its line is not where the order puts it.
          ASSERT_NE(record.value(), nullptr) << key;
          EXPECT_EQ(PartKey(record.value()->Get(kChainPartNo)), key);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorn32
