#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "tests/platform/bxmr32/disc_files.h"
#include "tests/support/failing_reads.h"
#include "tests/support/scratch_dir.h"

namespace bxmr32 {
namespace {

using testsupport::ScratchDir;
using text::vb::Mid;

// The demo-sized disc of these tests:
//   A1 -2-> A2 -2-> A3 (twelve characters)        a clean unconditional chain
//   D1                                            no successor
//   E1 -5-> E2 (a set) -2-> E3                    a set succession, sets of E1 in the set file
//   L1 -2-> L2 -2-> L1                            a loop
//   M1 -2-> M2 -2-> M9 (not in the file)           a chain that ends where the file does
//   K1 -7-> K2                                    a conditional succession
const std::vector<ChainRow> kChains = {
    {"1111100001", "オイルフィルタ", "A", "0001200", "1111100002", "2"},
    {"1111100002", "オイルフィルタ", "A", "0001300", "111110000301", "2"},
    {"111110000301", "ｵｲﾙﾌｨﾙﾀ", "B", "0001980", "", ""},
    {"2222200001", "ワイパー", "A", "0000800", "", ""},
    {"3333300001", "ブレーキパッド", "C", "0004500", "3333300002", "5"},
    {"3333300002", "パッドセット", "C", "0009800", "3333300003", "2"},
    {"3333300003", "パッドセット", "D", "0009900", "", ""},
    {"4444400001", "パッド", "E", "0002000", "", ""},
    {"5555500001", "LOOP1", "A", "0000100", "5555500002", "2"},
    {"5555500002", "LOOP2", "A", "0000200", "5555500001", "2"},
    {"6666600001", "MISSING", "A", "0000300", "6666600002", "2"},
    {"6666600002", "MISSING", "A", "0000350", "6666600099", "2"},
    {"7777700001", "COLOURED", "A", "0000400", "7777700002", "7"},
    {"7777700002", "COLOURED NEW", "F", "0000500", "", ""},
};
const std::vector<SetRow> kSets = {
    {"3333300001", "3333300002", nullptr, "パッド一式（左右）"},
    {"3333300001", "3333300002", "4444400001", "2"},
    {"3333300001", "3333300002", "4444400002", "1"},  // a component without its own record
    {"3333300001", "3333300009", nullptr, "second set"},
    {"3333300001", "3333300009", "4444400001", "4"},
};

// A buffer of `size` blanks, as the callers make them.
std::string Blanks(std::size_t size) { return std::string(size, ' '); }

std::string Padded(std::string_view text, std::size_t size) {
  std::string out(text);
  out.resize(size, ' ');
  return out;
}

// Drive folders under a scratch root: "Q:\VORNPPPD" is <root>/Q/VORNPPPD.
class DiscExportLibraryTest : public ::testing::Test {
 protected:
  DiscExportLibraryTest() {
    library_ = NewDiscExportLibrary(
        [this](std::string_view win_path) -> core::Result<std::string> {
          if (win_path.size() < 3 || win_path[1] != ':' || win_path[2] != '\\') {
            return core::Status(76, "path not found");
          }
          std::string host = dir_.File(std::string(1, win_path[0]));
          for (char c : win_path.substr(2)) host += c == '\\' ? '/' : c;
          return host;
        },
        [this] { return catalogue_drive_; });
  }

  void MakeDisc(char drive, bool sorted = false) {
    WriteChains(dir_.File(std::string(1, drive) + "/VORNPPPD"), kChains, sorted);
    WriteSets(dir_.File(std::string(1, drive) + "/VORNSSSD"), kSets, sorted);
  }
  std::string DrivePath(char drive, const char* file) const {
    return dir_.File(std::string(1, drive) + "/" + file);
  }

  // Vornstat over `list`; the two values as the library leaves them.
  std::int32_t Open(std::string list, std::int32_t count) {
    list = text::ToSjis(list);
    key1_ = Blanks(kKeySize);
    key2_ = Blanks(kKeySize);
    core::Result<std::int32_t> r = library_->Vornstat(list, count, key1_, key2_);
    EXPECT_TRUE(r.ok());
    return r.value_or(-99);
  }

  // Vornppd_chk as the replacement check makes it: the first value untrimmed, 30 blanks.
  std::int32_t Check(std::string part_key, std::string* answer) {
    *answer = Blanks(kCheckAnswerSize);
    core::Result<std::int32_t> r = library_->Vornppd_chk(key1_, part_key, *answer, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(answer->size(), kCheckAnswerSize);
    return r.value_or(-99);
  }

  // Vornppd_out or Vornssd_out as the screens make them; the answer decoded.
  std::int32_t List(bool sets, std::string part_key, std::string* answer) {
    std::string k1 = text::vb::Trim(key1_);
    std::string k2 = text::vb::Trim(key2_);
    std::string buffer = Blanks(kListAnswerSize);
    core::Result<std::int32_t> r = sets ? library_->Vornssd_out(k1, k2, part_key, buffer, 0)
                                        : library_->Vornppd_out(k1, k2, part_key, 0, buffer, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(buffer.size(), kListAnswerSize);
    *answer = text::FromSjis(buffer);
    return r.value_or(-99);
  }

  // The answer's records of 139 characters up to the first blank one.
  static std::vector<std::string> Records(const std::string& answer) {
    std::vector<std::string> out;
    for (std::size_t i = 0;; ++i) {
      std::string record = Mid(answer, i * kListRecordChars + 1, kListRecordChars);
      if (text::vb::Trim(record).empty()) return out;
      out.push_back(record);
    }
  }

  ScratchDir dir_;
  std::string catalogue_drive_ = "Q:";  // the drive the program's goods come from
  std::unique_ptr<ExportLibrary> library_;
  std::string key1_ = Blanks(kKeySize);
  std::string key2_ = Blanks(kKeySize);
};

TEST_F(DiscExportLibraryTest, VornstatNamesTheFilesOfTheCatalogueDisc) {
  // The files are those of the drive the goods come from, wherever the list names it; another
  // drive's disc is never taken, also when the catalogue's has no part file.
  MakeDisc('Q');
  MakeDisc('R');
  struct Case {
    const char* list;
    std::int32_t count;
    const char* catalogue;
    std::int32_t result;
    const char* key1;
    const char* key2;
  };
  const Case cases[] = {
      {"P:\\*Q:\\*R:\\*", 3, "Q:", kFound, "Q:\\VORNPPPD", "Q:\\VORNSSSD"},
      {"P:\\*Q:\\*R:\\*", 3, "R:", kFound, "R:\\VORNPPPD", "R:\\VORNSSSD"},
      {"R:\\*Q:\\*", 2, "Q:", kFound, "Q:\\VORNPPPD", "Q:\\VORNSSSD"},  // not the first with one
      {"Q:*", 1, "Q:", kFound, "Q:\\VORNPPPD", "Q:\\VORNSSSD"},         // without its backslash
      {"Q:\\*", 1, "q:\\", kFound, "Q:\\VORNPPPD", "Q:\\VORNSSSD"},     // one drive in any case
      {"P:\\*Q:\\*", 2, "P:", kNoPartFile, "", ""},  // the catalogue's disc has none
      {"P:\\*Q:\\*", 1, "Q:", kNoPartFile, "", ""},  // only the first counts
      {"P:\\*S:\\*", 2, "S:", kNoPartFile, "", ""},  // no disc at all
      {"Q:\\*", 0, "Q:", kNoPartFile, "", ""},       // no drive configured
      {"", 0, "Q:", kNoPartFile, "", ""},
      {"Q:\\*R:\\*", 2, "", kNoPartFile, "", ""},                       // no catalogue
      {"P:\\*Q:\\*", 5, "Q:", kFound, "Q:\\VORNPPPD", "Q:\\VORNSSSD"},  // fewer drives than counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.count) + " " + c.catalogue);
    catalogue_drive_ = c.catalogue;
    EXPECT_EQ(Open(c.list, c.count), c.result);
    EXPECT_EQ(key1_, Padded(c.key1, kKeySize));
    EXPECT_EQ(key2_, Padded(c.key2, kKeySize));
  }
}

TEST_F(DiscExportLibraryTest, ADamagedOrEmptyPartFileOfTheCatalogueDiscIsNeverTakenForNone) {
  // Cut, without a byte, or a sorted file's first line alone: the catalogue disc's part file is
  // named, and every call with its values answers the disc error, never "not in the file" or
  // "none". Such a file on a drive the goods do not come from is not looked at.
  MakeDisc('Q');
  const std::pair<const char*, std::string> files[] = {
      {"cut", "C too short\r\n"},
      {"no bytes", ""},
      {"its first line alone", vorn32::LengthLine(vorn32::kSortedMark, 0)},
  };
  for (const auto& [what, content] : files) {
    SCOPED_TRACE(what);
    dir_.Write("P/VORNPPPD", content);
    catalogue_drive_ = "P:";
    EXPECT_EQ(Open("P:\\*Q:\\*", 2), kPartFileDamaged);
    EXPECT_EQ(key1_, Padded("P:\\VORNPPPD", kKeySize));
    EXPECT_EQ(key2_, Padded("P:\\VORNSSSD", kKeySize));
    std::string answer;
    for (const char* key : {"1111100001  ", "9999900001  "}) {
      EXPECT_EQ(Check(key, &answer), kPartFileDamaged) << key;
      EXPECT_EQ(answer, Blanks(kCheckAnswerSize));
      for (bool sets : {false, true}) {
        EXPECT_EQ(List(sets, key, &answer), kPartFileDamaged) << key << sets;
        EXPECT_EQ(answer, Blanks(kListAnswerSize));
      }
    }
    catalogue_drive_ = "Q:";
    EXPECT_EQ(Open("P:\\*Q:\\*", 2), kFound);
    EXPECT_EQ(key1_, Padded("Q:\\VORNPPPD", kKeySize));
    EXPECT_EQ(Check("1111100001  ", &answer), kFound);
  }

  key1_ = Padded("OLD VALUE", kKeySize);
  key2_ = Padded("OLD VALUE", kKeySize);
  catalogue_drive_ = "S:";
  std::string list = "S:\\*";
  EXPECT_EQ(library_->Vornstat(list, 1, key1_, key2_).value_or(-99), kNoPartFile);
  EXPECT_EQ(key1_, Blanks(kKeySize));
  EXPECT_EQ(key2_, Blanks(kKeySize));
}

TEST_F(DiscExportLibraryTest, VornstatLeavesValuesTooLongForTheirBuffersUnwritten) {
  MakeDisc('Q');
  std::string list = "Q:\\*";
  std::string key1 = Blanks(8);  // "Q:\VORNPPPD" has 11 bytes
  std::string key2 = Blanks(kKeySize);
  EXPECT_EQ(library_->Vornstat(list, 1, key1, key2).value_or(-99), kNoPartFile);
  EXPECT_EQ(key1, Blanks(8));
  EXPECT_EQ(list, "Q:\\*");  // the drive list is only read
}

TEST_F(DiscExportLibraryTest, VornppdChkAnswersTheEndOfAnUnconditionalChain) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  struct Case {
    const char* key;
    std::int32_t result;
    const char* answer;  // bytes 1-30 without trailing blanks
  };
  const Case cases[] = {
      {"1111100001  ", kFound, "111110000301 B0001980"},
      {"1111100002  ", kFound, "111110000301 B0001980"},
      {"1111100001", kFound, "111110000301 B0001980"},  // a key without its blanks
      {"7777700001  ", kChainBroken, ""},               // condition 7 is not followed
      {"3333300001  ", kChainBroken, ""},               // nor condition 5
      {"5555500001  ", kChainBroken, ""},               // a loop
      {"6666600001  ", kNotInFile, ""},                 // a successor the file lacks
      {"6666600002  ", kNotInFile, ""},
      {"2222200001  ", kNoneToGive, ""},  // current itself
      {"111110000301", kNoneToGive, ""},
      {"9999900001  ", kNotInFile, ""},
      {"11111-00001", kNotInFile, ""},  // a display form is no key
  };
  for (const Case& c : cases) {
    std::string answer;
    EXPECT_EQ(Check(c.key, &answer), c.result) << c.key;
    EXPECT_EQ(answer, Padded(c.answer, kCheckAnswerSize)) << c.key;
  }
}

TEST_F(DiscExportLibraryTest, VornppdChkTakesTheFirstValueUntrimmedAndNeedsIt) {
  MakeDisc('Q');
  std::string answer;
  key1_ = Blanks(kKeySize);  // no opening
  EXPECT_EQ(Check("1111100001  ", &answer), kNoPartFile);
  EXPECT_EQ(answer, Blanks(kCheckAnswerSize));

  key1_ = Padded("Q:\\VORNPPPD", kKeySize);  // as Vornstat leaves it
  EXPECT_EQ(Check("1111100001  ", &answer), kFound);
  key1_ = Padded("R:\\VORNPPPD", kKeySize);  // a drive without disc
  EXPECT_EQ(Check("1111100001  ", &answer), kNoPartFile);
}

TEST_F(DiscExportLibraryTest, VornstatReadsTheDiscAfresh) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  std::string answer;
  ASSERT_EQ(Check("2222200001", &answer), kNoneToGive);

  std::vector<ChainRow> changed = kChains;
  changed[3].successor = "111110000301";
  changed[3].condition = "2";
  WriteChains(DrivePath('Q', "VORNPPPD"), changed);
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  EXPECT_EQ(Check("2222200001", &answer), kFound);
  EXPECT_EQ(answer.substr(0, 12), "111110000301");
}

TEST_F(DiscExportLibraryTest, ChainsOf255PartsAreFollowedAndA256thBreaksThem) {
  for (int length : {255, 256}) {
    std::vector<std::string> numbers;
    for (int i = 0; i <= length; ++i) numbers.push_back("LONG" + std::to_string(100000 + i));
    std::vector<ChainRow> rows;
    for (int i = 0; i <= length; ++i) {
      rows.push_back({numbers[i].c_str(), "LONG", "A", "0000001",
                      i < length ? numbers[i + 1].c_str() : "", i < length ? "2" : ""});
    }
    WriteChains(DrivePath('Q', "VORNPPPD"), rows);
    ASSERT_EQ(Open("Q:\\*", 1), kFound);
    std::string answer;
    EXPECT_EQ(Check(numbers[0], &answer), length == 255 ? kFound : kChainBroken) << length;
    std::string list;
    EXPECT_EQ(List(false, numbers[0], &list), length == 255 ? kFound : kChainBroken) << length;
    EXPECT_EQ(Records(list).size(), length == 255 ? 72u : 0u) << length;  // as much as fits
  }
}

TEST_F(DiscExportLibraryTest, VornppdOutListsTheSuccessorsOldestFirst) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  std::string answer;
  ASSERT_EQ(List(false, "3333300001  ", &answer), kFound);
  ASSERT_EQ(text::vb::Len(answer), kListAnswerSize - 2 * 6);  // two records with 6 kanji each
  const std::vector<std::string> records = Records(answer);
  ASSERT_EQ(records.size(), 2u);
  struct Expect {
    const char* condition;
    const char* part_no;
    const char* name;
    const char* price;
    const char* layer;
  };
  const Expect expected[] = {{"5", "33333-00002   ", "パッドセット", "000009800", "C"},
                             {"2", "33333-00003   ", "パッドセット", "000009900", "D"}};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    EXPECT_EQ(text::vb::Len(r), kListRecordChars);
    EXPECT_EQ(Mid(r, 1, 2), "  ");
    EXPECT_EQ(Mid(r, 3, 1), expected[i].condition);
    EXPECT_EQ(Mid(r, 4, 14), expected[i].part_no);
    EXPECT_EQ(Mid(r, 15, 1), " ");  // an eleven-character number
    EXPECT_EQ(text::vb::Trim(Mid(r, 18, 15)), expected[i].name);
    EXPECT_EQ(Mid(r, 35, 9), expected[i].price);
    EXPECT_EQ(Mid(r, 44, 1), expected[i].layer);
    EXPECT_EQ(text::vb::Trim(Mid(r, 45, 95)), "");
  }

  ASSERT_EQ(List(false, "1111100001  ", &answer), kFound);
  ASSERT_EQ(Records(answer).size(), 2u);
  EXPECT_EQ(Mid(Records(answer)[1], 4, 14), "11111-00003-01");  // character 15 is "-"
  EXPECT_EQ(text::vb::Trim(Mid(Records(answer)[1], 18, 15)), "ｵｲﾙﾌｨﾙﾀ");
  EXPECT_EQ(Mid(Records(answer)[1], 35, 10), "000001980B");
}

TEST_F(DiscExportLibraryTest, VornppdOutWithoutAlternativesLeavesTheAnswerBlank) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  struct Case {
    const char* key;
    std::int32_t result;
    std::size_t records;
  };
  const Case cases[] = {
      // The chain ends where the file does: the successors before stay.
      {"2222200001  ", kNoneToGive, 0}, {"6666600001  ", kFound, 1},
      {"6666600002  ", kNoneToGive, 0}, {"5555500001  ", kChainBroken, 0},
      {"9999900001  ", kNotInFile, 0},  {"7777700001  ", kFound, 1},
  };
  for (const Case& c : cases) {
    std::string answer;
    EXPECT_EQ(List(false, c.key, &answer), c.result) << c.key;
    EXPECT_EQ(Records(answer).size(), c.records) << c.key;
    if (c.records == 0) {
      EXPECT_EQ(answer, Blanks(kListAnswerSize)) << c.key;
    }
  }
  key1_ = Blanks(kKeySize);
  std::string answer;
  EXPECT_EQ(List(false, "1111100001  ", &answer), kNoPartFile);
}

TEST_F(DiscExportLibraryTest, VornppdOutFillsTheAnswerAndCutsTheRecordThatDoesNotFit) {
  std::vector<std::string> numbers;
  for (int i = 0; i <= 80; ++i) numbers.push_back("1000" + std::to_string(100000 + i));
  std::vector<ChainRow> rows;
  for (int i = 0; i <= 80; ++i) {
    rows.push_back({numbers[i].c_str(), "PART", "A", "0000001",
                    i < 80 ? numbers[i + 1].c_str() : "", i < 80 ? "2" : ""});
  }
  WriteChains(DrivePath('Q', "VORNPPPD"), rows);
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  std::string answer;
  ASSERT_EQ(List(false, numbers[0], &answer), kFound);
  ASSERT_EQ(answer.size(), kListAnswerSize);
  // 71 whole records, and of the 72nd its first 131 characters.
  const std::vector<std::string> records = Records(answer);
  ASSERT_EQ(records.size(), 72u);
  EXPECT_EQ(Mid(records[70], 4, 11), "10001-00071");
  EXPECT_EQ(Mid(records[71], 4, 11), "10001-00072");
  EXPECT_EQ(text::vb::Len(records[71]), 131u);
}

TEST_F(DiscExportLibraryTest, VornssdOutGivesEachSetWithItsComponents) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  std::string answer;
  ASSERT_EQ(List(true, "3333300001  ", &answer), kFound);
  const std::vector<std::string> records = Records(answer);
  struct Expect {
    const char* mark;
    const char* condition;
    const char* part_no;
    const char* name;
    const char* quantity;
    const char* price;
    const char* layer;
    const char* comment;
  };
  const Expect expected[] = {
      {" 0", "5", "33333-00002   ", "パッドセット", "  ", "000009800", "C", "パッド一式（左右）"},
      {" 1", " ", "44444-00001   ", "パッド", " 2", "000002000", "E", ""},
      {" 1", " ", "44444-00002   ", "", " 1", "000000000", " ", ""},  // no record of its own
      {" 0", "5", "33333-00009   ", "", "  ", "000000000", " ", "second set"},
      {" 1", " ", "44444-00001   ", "パッド", " 4", "000002000", "E", ""},
  };
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    const Expect& e = expected[i];
    EXPECT_EQ(text::vb::Len(r), kListRecordChars) << i;
    EXPECT_EQ(Mid(r, 1, 2), e.mark) << i;
    EXPECT_EQ(Mid(r, 3, 1), e.condition) << i;
    EXPECT_EQ(Mid(r, 4, 14), e.part_no) << i;
    EXPECT_EQ(text::vb::Trim(Mid(r, 18, 15)), e.name) << i;
    EXPECT_EQ(Mid(r, 33, 2), e.quantity) << i;
    EXPECT_EQ(Mid(r, 35, 9), e.price) << i;
    EXPECT_EQ(Mid(r, 44, 1), e.layer) << i;
    EXPECT_EQ(text::vb::Trim(Mid(r, 45, 95)), e.comment) << i;
  }
}

TEST_F(DiscExportLibraryTest, ASortedDiscAnswersAsAPlainOne) {
  // The disc builder's sorted files (searched) and the same records in file order (read whole).
  MakeDisc('Q');
  MakeDisc('R', true);
  std::vector<std::string> answers[2];
  for (char drive : {'Q', 'R'}) {
    catalogue_drive_ = std::string(1, drive) + ":";
    ASSERT_EQ(Open(std::string(1, drive) + ":\\*", 1), kFound);
    std::vector<std::string>& out = answers[drive == 'Q' ? 0 : 1];
    for (const ChainRow& row : kChains) {
      const std::string key = Padded(row.part_no, 12);
      std::string answer;
      out.push_back(std::to_string(Check(key, &answer)) + answer);
      for (bool sets : {false, true})
        out.push_back(std::to_string(List(sets, key, &answer)) + answer);
    }
  }
  EXPECT_EQ(answers[0], answers[1]);
}

TEST_F(DiscExportLibraryTest, ADamagedSortedDiscIsTheDiscErrorOrAnswersAsThePlainOne) {
  // Cut short: the disc error, as a damaged plain file is. Lines out of order: all still there,
  // answered as the plain disc. A record broken where a look-up leads (the file as long as its
  // first line says): the disc error, never a part the file does not hold.
  MakeDisc('Q');
  MakeDisc('R', true);
  const std::string sorted = dir_.Read("R/VORNPPPD");
  const std::string first_line = sorted.substr(0, sorted.find('\n') + 1);
  dir_.Write("R/VORNPPPD", sorted.substr(0, sorted.size() - 30));
  catalogue_drive_ = "R:";
  EXPECT_EQ(Open("R:\\*", 1), kPartFileDamaged);
  EXPECT_EQ(key1_, Padded("R:\\VORNPPPD", kKeySize));

  std::string reversed;
  for (std::size_t end = sorted.size(); end > first_line.size();) {
    const std::size_t start = sorted.rfind('\n', end - 2) + 1;
    reversed += sorted.substr(start, end - start);
    end = start;
  }
  dir_.Write("R/VORNPPPD", first_line + reversed);
  std::vector<std::string> answers[2];
  for (char drive : {'Q', 'R'}) {
    catalogue_drive_ = std::string(1, drive) + ":";
    ASSERT_EQ(Open(std::string(1, drive) + ":\\*", 1), kFound);
    for (const ChainRow& row : kChains) {
      const std::string key = Padded(row.part_no, 12);
      std::string answer;
      answers[drive - 'Q'].push_back(std::to_string(Check(key, &answer)) + answer);
      for (bool sets : {false, true}) {
        answers[drive - 'Q'].push_back(std::to_string(List(sets, key, &answer)) + answer);
      }
    }
  }
  EXPECT_EQ(answers[0], answers[1]);

  std::string broken = sorted;
  broken[sorted.find("C1111100001") + 20] = '\n';
  dir_.Write("R/VORNPPPD", broken);
  catalogue_drive_ = "R:";
  ASSERT_EQ(Open("R:\\*", 1), kFound);
  std::string answer;
  EXPECT_EQ(Check(Padded("1111100001", 12), &answer), kPartFileDamaged);
  for (bool sets : {false, true}) {
    EXPECT_EQ(List(sets, Padded("1111100001", 12), &answer), kPartFileDamaged) << sets;
  }
}

TEST_F(DiscExportLibraryTest, ADamagedSetFileIsTheDiscErrorOfTheSetSearch) {
  // A set file that is there and not whole: the sets of a part are never answered as none, also
  // for a succession with a condition, which may come as sets; the part file's own answers stay,
  // and a chain without a succession that may come as sets needs no set file.
  struct Damage {
    const char* what;
    bool sorted;
    std::function<void(const std::string& path)> damage;
  };
  const Damage damages[] = {
      {"cut", true,
       [](const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 20);
       }},
      {"a line end lost", false,
       [this](const std::string&) {
         std::string sets = dir_.Read("Q/VORNSSSD");
         sets.erase(sets.find("\r\n"), 2);
         dir_.Write("Q/VORNSSSD", sets);
       }},
      {"a folder in its place", false,
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"its reads failing", true, [](const std::string&) {}},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    MakeDisc('Q', d.sorted);
    const std::string path = DrivePath('Q', "VORNSSSD");
    d.damage(path);
    std::optional<testsupport::ScratchedFile> scratched;
    if (std::string_view(d.what) == "its reads failing") scratched.emplace("VORNSSSD");
    ASSERT_EQ(Open("Q:\\*", 1), kFound);
    std::string answer;
    for (const char* key : {"3333300001  ", "7777700001  "}) {
      EXPECT_EQ(List(true, key, &answer), kSetFileDamaged) << key;
      EXPECT_EQ(answer, Blanks(kListAnswerSize));
    }
    EXPECT_EQ(List(true, "1111100001  ", &answer), kNoneToGive);
    EXPECT_EQ(List(false, "3333300001  ", &answer), kFound);
    scratched.reset();
    std::filesystem::remove_all(path);
  }
}

TEST_F(DiscExportLibraryTest, VornssdOutGroupsComponentsStoredOutOfSetOrder) {
  // The set-part screen numbers a set at each record that opens one: every component comes
  // after its own set's record, wherever the file holds it.
  WriteChains(dir_.File("Q/VORNPPPD"), kChains);
  WriteSets(dir_.File("Q/VORNSSSD"), {{"3333300001", "3333300002", nullptr, "first"},
                                      {"3333300001", "3333300009", nullptr, "second"},
                                      {"3333300001", "3333300002", "4444400001", "2"},
                                      {"3333300001", "3333300009", "4444400001", "4"},
                                      {"3333300001", "3333300002", "4444400002", "1"}});
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  std::string answer;
  ASSERT_EQ(List(true, "3333300001  ", &answer), kFound);
  std::vector<std::string> shown;
  for (const std::string& r : Records(answer))
    shown.push_back(Mid(r, 1, 2) + Mid(r, 4, 11) + Mid(r, 33, 2));
  EXPECT_EQ(shown,
            (std::vector<std::string>{" 033333-00002  ", " 144444-00001 2", " 144444-00002 1",
                                      " 033333-00009  ", " 144444-00001 4"}));
}

TEST_F(DiscExportLibraryTest, VornssdOutWithoutSets) {
  MakeDisc('Q');
  ASSERT_EQ(Open("Q:\\*", 1), kFound);
  struct Case {
    const char* key;
    std::int32_t result;
  };
  // Unconditional chains have no sets; condition 7 may, but this disc holds none for it.
  for (const Case& c : {Case{"1111100001  ", kNoneToGive}, Case{"7777700001  ", kNoneToGive},
                        Case{"2222200001  ", kNoneToGive}, Case{"5555500001  ", kChainBroken},
                        Case{"9999900001  ", kNotInFile}}) {
    std::string answer;
    EXPECT_EQ(List(true, c.key, &answer), c.result) << c.key;
    EXPECT_EQ(answer, Blanks(kListAnswerSize)) << c.key;
  }

  // A set file that is not there, or holds no record, where a succession is by a set of parts:
  // the disc error of that search; a whole one that holds only another part's sets gives the
  // succession none. A succession with a condition needs no set file.
  struct Lacking {
    const char* what;
    bool there;
    std::vector<SetRow> sets;
    std::int32_t by_set;
  };
  const Lacking lacking[] = {
      {"missing", false, {}, kNoSetFile},
      {"emptied", true, {}, kSetFileDamaged},
      {"another part's sets only", true, {{"2222200001", "3333300002", nullptr, "x"}}, kNoneToGive},
  };
  for (const Lacking& c : lacking) {
    for (bool sorted : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (sorted ? ", sorted" : ", plain"));
      std::filesystem::remove(DrivePath('Q', "VORNSSSD"));
      if (c.there) WriteSets(DrivePath('Q', "VORNSSSD"), c.sets, sorted);
      ASSERT_EQ(Open("Q:\\*", 1), kFound);
      EXPECT_EQ(key2_, Padded("Q:\\VORNSSSD", kKeySize));
      std::string answer;
      EXPECT_EQ(List(true, "3333300001  ", &answer), c.by_set);
      EXPECT_EQ(answer, Blanks(kListAnswerSize));
      EXPECT_EQ(List(true, "7777700001  ", &answer), kNoneToGive);
      EXPECT_EQ(List(true, "1111100001  ", &answer), kNoneToGive);
    }
  }
}

}  // namespace
}  // namespace bxmr32
