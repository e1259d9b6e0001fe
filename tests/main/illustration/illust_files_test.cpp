// The illustration index's files: the group and reference files of the disc, the temporary
// image and hot-spot pair, the estimate lines made from picks and the print header.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/illustration/bas_wbxmr30.h"
#include "tests/main/full_disk.h"
#include "tests/main/illustration/illust_fixture.h"

namespace illustration {
namespace {

class IllustFiles : public IllustFixture {
 protected:
  common::IllustState& v() { return b_->g.illust; }
};

TEST_F(IllustFiles, GroupFileReadsWholeRecordsUpToFour) {
  struct Case {
    const char* what;
    int records;
    std::string tail;
    int groups;
  };
  const Case cases[] = {
      {"three records and stray bytes", 3, std::string(30, 'x'), 3},
      {"five records", 5, "", 4},
      {"empty", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file;
    for (int i = 0; i < c.records; ++i) {
      file += GroupRecord("グループ" + std::to_string(i + 1), "IMAGE00" + std::to_string(i + 1));
    }
    tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", file + c.tail);
    ASSERT_EQ(ReadBexGroup(*b_), 0);
    EXPECT_EQ(v().group_count, c.groups);
    if (c.groups > 0) {
      EXPECT_EQ(v().GroupList[0].name, text::FromSjis(text::FitSjis("グループ1", 40)));
      EXPECT_EQ(v().GroupList[0].key, "IMAGE001    ");
    }
  }
  std::filesystem::remove(tmp_.At("Q/BXMR/ILLUST/BEXGROUP.TXT"));
  EXPECT_EQ(ReadBexGroup(*b_), -1);
}

TEST_F(IllustFiles, ReferencesOfAGroupWhileItsImageIsThereInUpperCase) {
  Disc({{"前", "FRONT001", Refs(3)}, {"後", "REAR0001", Refs(2, "Q")}});
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 2), 0);
  EXPECT_EQ(v().Page.image, "REAR0001");
  ASSERT_EQ(v().Page.count, 2);
  EXPECT_EQ(v().Page.refs[1].code, "Q02    ");
  EXPECT_EQ(v().Page.refs[1].name, text::FromSjis(text::FitSjis("部品Q02", 40)));
  EXPECT_EQ(v().Page.refs[1].first, Field4(20 + 25));
  EXPECT_EQ(v().Page.refs[1].second, Field4(50 + 255));

  // A group whose references name the image in lower case finds none; the page stays.
  tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", GroupRecord("小文字", "front001"));
  tmp_.Write("Q/BXMR/ILLUST/BEXLOC.TXT", LocRecord("A1", "x", "  30", " 300", "front001"));
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  EXPECT_EQ(ReadBexLoc(*b_, 1), -1);
  EXPECT_EQ(v().Page.image, "REAR0001");
  EXPECT_EQ(v().Page.count, 2);
  // A group beyond the list and a missing reference file.
  EXPECT_EQ(ReadBexLoc(*b_, 2), -1);
  tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", GroupRecord("前", "FRONT001"));
  std::filesystem::remove(tmp_.At("Q/BXMR/ILLUST/BEXLOC.TXT"));
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  EXPECT_EQ(ReadBexLoc(*b_, 1), -1);
}

// At most 20 references on a page; a reference whose position is no number is left out of the
// page, and so of the hot-spot file: the two keep the same numbering.
TEST_F(IllustFiles, PageCapsAtTwentyAndLeavesOutReferencesWithoutAPosition) {
  Disc({{"前", "FRONT001", Refs(25)}});
  std::string loc = tmp_.Read("Q/BXMR/ILLUST/BEXLOC.TXT");
  loc.replace(48, 4, "  ab");  // reference R01: no first position
  tmp_.Write("Q/BXMR/ILLUST/BEXLOC.TXT", loc);
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  ASSERT_EQ(v().Page.count, 20);
  EXPECT_EQ(v().Page.refs[0].code, "R02    ");
  EXPECT_EQ(v().Page.refs[19].code, "R21    ");
  ASSERT_EQ(MakeIllustFiles(*b_), -1);
  const std::string spots = tmp_.Read("C/TMP/2BEXA.LOC");
  EXPECT_EQ(std::count(spots.begin(), spots.end(), '\n'), 21);
  EXPECT_NE(spots.find("\r\n 1R02    "), std::string::npos);
  EXPECT_EQ(spots.find("R01"), std::string::npos);
}

TEST_F(IllustFiles, TemporaryPairIsByteExact) {
  std::string image(4300, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 % 251);
  tmp_.Write("Q/BXMR/ILLUST/PAGE0001.IMG", image);
  tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", GroupRecord("前", "PAGE0001"));
  tmp_.Write("Q/BXMR/ILLUST/BEXLOC.TXT",
             LocRecord("1234567", "ランプ", "0100", "0300", "PAGE0001") +
                 LocRecord("AB", "ワイパー", "0010", "   5", "PAGE0001"));
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  ASSERT_EQ(MakeIllustFiles(*b_), -1);
  EXPECT_EQ(v().ImagePath, "C:\\TMP\\2BEXA.BMP");
  EXPECT_EQ(v().HotSpotPath, "C:\\TMP\\2BEXA.LOC");
  const std::string want_image = std::string("\x00\x1b\x64\x00\x02", 5) + image.substr(30, 2048) +
                                 image.substr(2100 + 30, 2048);
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.BMP"), want_image);
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC"),
            " 1280  158  258   4101 1280\r\n"
            " 11234567        45   75\r\n"
            " 1AB           -250  -15\r\n");
  EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.BMP.NEW"));
  EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.LOC.NEW"));
}

// Lengths are not cut to 16 bits: a picture of 40 records gives its whole length.
TEST_F(IllustFiles, LongImageKeepsItsLength) {
  tmp_.Write("Q/BXMR/ILLUST/BIG00001.IMG", std::string(40 * 2100 + 7, 'p'));
  tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", GroupRecord("大", "BIG00001"));
  tmp_.Write("Q/BXMR/ILLUST/BEXLOC.TXT", LocRecord("A", "a", "0100", "0300", "BIG00001"));
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  ASSERT_EQ(MakeIllustFiles(*b_), -1);
  EXPECT_EQ(std::filesystem::file_size(tmp_.At("C/TMP/2BEXA.BMP")), 5u + 2048u * 40u);
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC").substr(0, 29), " 1280  158  258  81925 1280\r\n");
}

// The hot-spot file's first line holds the image's length right-aligned in 7; a length of more
// digits is written whole.
TEST(HotSpotText, ImageLengthRightAlignedInSevenNeverCut) {
  struct Case {
    std::int64_t length;
    const char* line;
  };
  const Case cases[] = {{4101, " 1280  158  258   4101 1280\r\n"},
                        {1234567, " 1280  158  2581234567 1280\r\n"},
                        {12345678, " 1280  158  25812345678 1280\r\n"},
                        {10000000005, " 1280  158  25810000000005 1280\r\n"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HotSpotText(common::IllustPage{}, c.length), c.line) << c.length;
  }
}

TEST_F(IllustFiles, TemporaryDirectoryFromTheSettings) {
  struct Case {
    const char* tempdir;  // nullptr: no key
    const char* image;    // where the pair goes, below the root
  };
  const Case cases[] = {{"C:\\TMP", "C/TMP/2BEXA.BMP"},
                        {"C:\\TMP\\", "C/TMP/2BEXA.BMP"},
                        {"", "C/2BEXA.BMP"},
                        {nullptr, "C/2BEXA.BMP"}};
  Disc({{"前", "FRONT001", Refs(1)}});
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempdir != nullptr ? c.tempdir : "(none)");
    auto settings = common::DefaultSettings();
    if (c.tempdir != nullptr) settings["Directory"]["TEMPDIR"] = c.tempdir;
    WriteSettings(settings);
    ASSERT_EQ(MakeIllustFiles(*b_), -1);
    EXPECT_TRUE(tmp_.Exists(c.image));
    DeleteIllustFiles(*b_);
    EXPECT_FALSE(tmp_.Exists(c.image));
  }
}

// A pair that cannot be made leaves the pair made before as it was.
TEST_F(IllustFiles, FailedPageKeepsThePairShownBefore) {
  Disc({{"前", "FRONT001", Refs(2)}, {"後", "REAR0001", Refs(1)}});
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  ASSERT_EQ(MakeIllustFiles(*b_), -1);
  const std::string image = tmp_.Read("C/TMP/2BEXA.BMP");
  const std::string spots = tmp_.Read("C/TMP/2BEXA.LOC");
  struct Case {
    const char* what;
    std::string rel;
  };
  for (const Case& c :
       {Case{"empty picture", "Q/BXMR/ILLUST/REAR0001.IMG"}, Case{"no temporary folder", ""}}) {
    SCOPED_TRACE(c.what);
    if (!c.rel.empty()) tmp_.Write(c.rel, "");
    ASSERT_EQ(ReadBexLoc(*b_, 2), 0);
    if (c.rel.empty()) {
      auto settings = common::DefaultSettings();
      settings["Directory"]["TEMPDIR"] = "C:\\NOWHERE";
      WriteSettings(settings);
    }
    EXPECT_EQ(MakeIllustFiles(*b_), 0);
    EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.BMP"), image);
    EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC"), spots);
    EXPECT_EQ(v().ImagePath, "C:\\TMP\\2BEXA.BMP");
    EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.BMP.NEW"));
  }
}

// The temporary folder may be one that other programs write too: a link planted there under a
// name of the new pair (the instance number makes it easily guessed) is never written through.
TEST_F(IllustFiles, ALinkPlantedInTheTemporaryFolderIsNeverWrittenThrough) {
  Disc({{"前", "FRONT001", Refs(2)}});
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  ASSERT_EQ(MakeIllustFiles(*b_), -1);
  const std::string image = tmp_.Read("C/TMP/2BEXA.BMP");
  const std::string spots = tmp_.Read("C/TMP/2BEXA.LOC");
  const std::string outside = tmp_.At("outside.txt");
  for (const bool dangling : {false, true}) {
    for (const char* name : {"C/TMP/2BEXA.BMP.NEW", "C/TMP/2BEXA.LOC.NEW"}) {
      SCOPED_TRACE(std::string(name) + (dangling ? ", dangling" : ""));
      std::filesystem::remove(outside);
      if (!dangling) tmp_.Write("outside.txt", "precious");
      ASSERT_EQ(::symlink(outside.c_str(), tmp_.At(name).c_str()), 0);
      ASSERT_EQ(MakeIllustFiles(*b_), -1);
      EXPECT_EQ(tmp_.Exists("outside.txt"), !dangling);
      if (!dangling) {
        EXPECT_EQ(tmp_.Read("outside.txt"), "precious");
      }
      EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.BMP"), image);
      EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC"), spots);
      EXPECT_FALSE(std::filesystem::is_symlink(tmp_.At(name)));
    }
  }
}

// A file of the pair that cannot be written is told in its box, which file and why, the file
// named as the viewer will show it; what was shown before stays.
TEST_F(IllustFiles, APairThatCannotBeWrittenSaysWhichFileAndWhy) {
  Disc({{"前", "FRONT001", Refs(2)}});
  ASSERT_EQ(ReadBexGroup(*b_), 0);
  ASSERT_EQ(ReadBexLoc(*b_, 1), 0);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
    std::string why;
  };
  const Case cases[] = {
      {"no temporary folder",
       [&] {
         auto settings = common::DefaultSettings();
         settings["Directory"]["TEMPDIR"] = "C:\\NOWHERE";
         WriteSettings(settings);
       },
       [&] {
         auto settings = common::DefaultSettings();
         settings["Directory"]["TEMPDIR"] = "C:\\TMP";
         WriteSettings(settings);
       },
       "「C:\\NOWHERE\\2BEXA.BMP」またはそのフォルダが見つかりません。\rErrCode= 76"},
      {"a folder in the image's place",
       [&] { std::filesystem::create_directories(tmp_.At("C/TMP/2BEXA.BMP/x")); },
       [&] { std::filesystem::remove_all(tmp_.At("C/TMP/2BEXA.BMP")); },
       "「C:\\TMP\\2BEXA.BMP」はフォルダです。\rErrCode= 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->boxes.clear();
    c.arrange();
    bool told = false;
    EXPECT_EQ(MakeIllustFiles(*b_, &told), 0);
    EXPECT_TRUE(told);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, std::string(kPairNotWrittenText) + "\r" + c.why);
    EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.BMP.NEW"));
    c.undo();
  }
  // An image that gives no pair is no write failure: its callers show message 29.
  tmp_.Write("Q/BXMR/ILLUST/FRONT001.IMG", "");
  host_->boxes.clear();
  bool told = false;
  EXPECT_EQ(MakeIllustFiles(*b_, &told), 0);
  EXPECT_FALSE(told);
  EXPECT_TRUE(host_->boxes.empty());
}

class PickedParts : public IllustFixture {
 protected:
  void SetUp() override {
    IllustFixture::SetUp();
    Disc({{"前", "FRONT001", Refs(5)}, {"後", "REAR0001", Refs(3, "Q")}});
    PartCodes({"R01", "R02", "R03", "R04", "Q01", "Q02"});
    ASSERT_EQ(ReadBexGroup(*b_), 0);
  }
  // Picks reference `index` of group `group` as the viewer does, with that group shown.
  void Pick(std::uint8_t group, std::uint8_t index) {
    ASSERT_EQ(ReadBexLoc(*b_, group), 0);
    AddPick(*b_, b_->g.illust.Page.refs[index].code, group, index);
  }
  void EstimateOf(int rows, bool numbered = true) {
    for (int i = 1; i <= rows; ++i) {
      Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, HONFLG) VALUES (" +
           std::to_string(i) + ", " + (numbered ? std::to_string(i) : std::string("NULL")) +
           ", 'X', 1, '1')");
    }
  }
};

TEST_F(PickedParts, PicksBecomeLinesGroupByGroup) {
  Pick(2, 0);
  Pick(1, 3);
  AddPickedPart(*b_);
  EXPECT_EQ(Rows("SELECT CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG FROM WBXMR01 "
                 "ORDER BY CID"),
            (std::vector<std::string>{"1|1|0R0|R04    |1|部品R04" + std::string(33, ' ') + "|0",
                                      "2|2|0Q0|Q01    |1|部品Q01" + std::string(33, ' ') + "|0"}));
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gintCurRow, 3);
}

TEST_F(PickedParts, NumbersContinueFromTheLastNumberedLine) {
  EstimateOf(2);
  Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, HONFLG) VALUES (3, '  ', 'X', 1, '2')");
  Exec("INSERT INTO WBXMR01 (CID, PARTSNO, SURYO, HONFLG) VALUES (4, 'X', 1, '2')");
  Pick(1, 0);
  AddPickedPart(*b_);
  EXPECT_EQ(Rows("SELECT CID, DSPCID FROM WBXMR01 WHERE CID = 5"),
            (std::vector<std::string>{"5|3"}));
}

// The estimate holds 150 lines: the pick that makes line 150 is the last one added.
TEST_F(PickedParts, OneHundredFiftyLinesAtMost) {
  struct Case {
    int rows;
    std::size_t lines_after;
  };
  for (const Case& c : {Case{149, 150}, Case{150, 150}}) {
    SCOPED_TRACE(c.rows);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    EstimateOf(c.rows);
    ClearPickTable(*b_);
    Pick(1, 0);
    Pick(1, 1);
    AddPickedPart(*b_);
    EXPECT_EQ(Rows("SELECT CID FROM WBXMR01").size(), c.lines_after);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, "検索データが150件を超えます。");
  }
  EXPECT_EQ(Rows("SELECT PARTSNO FROM WBXMR01 WHERE CID = 150"), (std::vector<std::string>{"X"}));
}

// A picked code that the part-code catalogue does not hold is told and adds no line; the
// picks after it are added.
TEST_F(PickedParts, UnknownCodeAddsNoLine) {
  Pick(1, 4);  // R05: not in the catalogue
  Pick(2, 1);
  AddPickedPart(*b_);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "部品ｺｰﾄﾞに該当する商品ｺｰﾄﾞが存在しません。");
  EXPECT_EQ(host_->boxes[0].style, forms::kMbExclamation);
  EXPECT_EQ(Rows("SELECT CID, DSPCID, PARTSNO FROM WBXMR01"),
            (std::vector<std::string>{"1|1|Q02    "}));
}

// A pick that the work database refuses to store adds no line at all: the picks go in together
// or not, the box says why, and the next line number stays where it was.
TEST_F(PickedParts, RefusedWriteAddsNoLineAndSaysSo) {
  EstimateOf(1);
  Pick(1, 0);
  Pick(1, 1);
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR01", "INSERT", "NEW.CID = 3");
  AddPickedPart(*b_);
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), (std::vector<std::string>{"1"}));
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, testsupport::kFullDiskBox);
  EXPECT_EQ(b_->g.gintCurRow, 2);
}

// A pick keeps its code in 7 characters and its name in 40 bytes, as a typed part code's line
// does, so that the order and hand-over files take the line.
TEST_F(PickedParts, PickTableKeepsSevenCharactersAndFortyBytes) {
  Pick(1, 2);
  const common::PickEntry& e = b_->g.illust.PickTable[0][2];
  EXPECT_EQ(e.code, "R03    ");
  EXPECT_EQ(e.name, "部品R03" + std::string(33, ' '));
  EXPECT_EQ(text::SjisLen(e.name), 40u);
  EXPECT_TRUE(IsPicked(*b_, 1, 2));
  RemovePick(*b_, 1, 2);
  EXPECT_FALSE(IsPicked(*b_, 1, 2));
  Pick(2, 0);
  ClearPickTable(*b_);
  EXPECT_FALSE(IsPicked(*b_, 2, 0));
}

TEST(IllustrationHeader, GroupNameInFortyBytesThenDateAndTime) {
  const core::TimePoint when = LocalTime(2002, 3, 15, 9, 5);
  EXPECT_EQ(IllustrationHeader("  ﾗﾝﾌﾟ ", when),
            "グループ：ﾗﾝﾌﾟ" + std::string(36 + 23, ' ') + "02-03-15 09:05");
  const std::string forty = "ヘッドランプ・テールランプ・ウインカー１";  // 20 characters, 40 bytes
  EXPECT_EQ(IllustrationHeader(forty, when),
            "グループ：" + forty + std::string(23, ' ') + "02-03-15 09:05");
}

}  // namespace
}  // namespace illustration
