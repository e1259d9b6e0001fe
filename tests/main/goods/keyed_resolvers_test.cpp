// The bulb, battery and chemical resolvers over small catalogue files.
#include <gtest/gtest.h>

#include "main/common/goods_number.h"
#include "main/goods/goods_records.h"
#include "main/goods/resolvers.h"
#include "tests/main/full_disk.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Blv02Record;
using recmgr::Chm01Record;

// Builds one record for part code 3001001 that differs by default just in goods number and YOUTO,
// so a case names nothing but the fields it is about.
std::string Bulb(const std::string& number, const std::string& youto, const Fields& more = {}) {
  using R = Blv01Record;
  Fields f{{R::kSHOCODE, "030"},    {R::kPARTSNO, "3001001"}, {R::kKYUNAME, "ハロゲン"},
           {R::kYOUTO, youto},      {R::kBXMRBNO, number},    {R::kVOLT, "12"},
           {R::kWATT1, "21"},       {R::kWATT2, "5"},         {R::kKUCGNAME, "S25"},
           {R::kCRYBALL, "クリア"}, {R::kKOUSHOKU, "白"},     {R::kTOKKI, "注記"},
           {R::kSOUBETU, "A"},      {R::kPRICE, "0001980"},   {R::kJYOUKEN, "1"}};
  // The overrides go behind the defaults, so a field can occur twice in the list and the later
  // value has to win: with WATT1 "100" given here, a test below expects "12V-100/55", not the
  // default 21.
  f.insert(f.end(), more.begin(), more.end());
  return Rec<R>(f);
}

class BulbResolverTest : public GoodsTest {};

// Runs one line through each mix of records. HONFLG ends at "1" when one goods number or none is
// found and at "2" when several compete; notes rows are written just when a single number remains.
TEST_F(BulbResolverTest, OutcomesByTheRecordsOfThePartCode) {
  struct Case {
    std::string name;
    std::vector<std::string> records;
    std::string honflg, bxmrbno;
    std::size_t notes;
  };
  // Two records count as the same variant when the compared fields agree after trimming. KYUNAME,
  // VOLT and KOUSHOKU are not compared, so the second case gives one notes row, while a different
  // YOUTO gives two.
  const Case cases[] = {
      {"none", {}, "1", kNoGoods, 0},
      {"one", {Bulb("9001110010", "前照灯")}, "1", "90011-10010", 1},
      {"same but KYUNAME, VOLT, KOUSHOKU",
       {Bulb("9001110010", "前照灯"), Bulb("9001110010", "前照灯",
                                           {{Blv01Record::kKYUNAME, "別名"},
                                            {Blv01Record::kVOLT, "24"},
                                            {Blv01Record::kKOUSHOKU, "黄"}})},
       "1",
       "90011-10010",
       1},
      {"blanks around a compared field",
       {Bulb("9001110010", "前照灯"), Bulb("9001110010", " 前照灯")},
       "1",
       "90011-10010",
       1},
      {"variants",
       {Bulb("9001110010", "前照灯"), Bulb("9001110010", "フォグ")},
       "1",
       "90011-10010",
       2},
      {"several numbers",
       {Bulb("9001110010", "前照灯"), Bulb("9001110010", "フォグ"), Bulb("9001110020", "前照灯")},
       "2",
       "<null>",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> records = c.records;
    // A record of another part code keeps the file from being empty in the "none" case, and in the
    // other cases it stands behind the matching records, where it must not add to the outcome.
    records.push_back(Rec<Blv01Record>({{Blv01Record::kPARTSNO, "3009999"}}));
    Catalogue<Blv01Record>(records);
    // Both tables are emptied for each case because the line reuses CID 1 and the next notes
    // number depends on what the tables already hold; leftovers would break the expected TOKKIID
    // of "1".
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    AddLine(1, "030", "3001001", 2);
    EXPECT_EQ(ResolveBulbGoods(*b_, 1), 0);
    const Row line = Line(1);
    EXPECT_EQ(line.at("HONFLG"), c.honflg);
    EXPECT_EQ(line.at("BXMRBNO"), c.bxmrbno);
    EXPECT_EQ(Notes().size(), c.notes);
    // The notes number is given together with the rows. Without rows the column stays null, so a
    // line never points at notes that do not exist.
    EXPECT_EQ(line.at("TOKKIID"), c.notes > 0 ? "1" : "<null>");
    if (c.name == "none") {
      EXPECT_EQ(line.at("SHIKIBETU"), "Ｐ");
    }
    // With two goods numbers no price has been chosen yet, so the subtotal must stay null and not
    // become 0.
    if (c.name == "several numbers") {
      EXPECT_EQ(line.at("SUBCALC"), "<null>");
    }
  }
  // No outcome in the table is an error, "none" and "several numbers" included, so not one of them
  // may raise a message box.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BulbResolverTest, FilledLineAndNotesRows) {
  // BLV_01 records carry no JUNBNO here. It is looked up in this second file by maker code and
  // goods number, and both must match for "G-100" to reach the line and its notes.
  WriteRecords("Q/BXMR/BLV_02.BTR", "BLV_02.BTR",
               {Rec<Blv02Record>({{Blv02Record::kMKRCODE, "KR"},
                                  {Blv02Record::kBXMRBNO, "9001110010"},
                                  {Blv02Record::kJUNBNO, "G-100"}})});
  // The two records share a goods number but differ in YOUTO and watts, which lets the checks
  // below tell values of the first record from values of the second.
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯",
                               {{Blv01Record::kWATT1, "100"},
                                {Blv01Record::kWATT2, "55"},
                                {Blv01Record::kALTBNO, "9001110099"}}),
                          Bulb("9001110010", "フォグ")});
  AddLine(1, "V30", "3001001", 2);
  ASSERT_EQ(ResolveBulbGoods(*b_, 1), 0);
  const Row line = Line(1);
  EXPECT_EQ(line.at("PARTSNO"), "3001001");
  // The line was entered as "V30" and ends with the record's own goods code, "030".
  EXPECT_EQ(line.at("SHOCODE"), "030");
  EXPECT_EQ(line.at("SHIFLG"), " ");
  EXPECT_EQ(line.at("TOKKIFLG"), "1");
  EXPECT_EQ(line.at("JUNBNO"), "G-100            ");
  EXPECT_EQ(line.at("TEKIYOU"), "1,980");
  // Price 0001980 times the quantity 2 gives 3960. The subtotal is stored as plain digits, while
  // TEKIYOU shows the unit price with a thousands comma.
  EXPECT_EQ(line.at("SUBCALC"), "3960");
  // The line's text stops after ten characters, without the closing W. The second notes row,
  // "12V-21/5W", is nine characters long and keeps it.
  EXPECT_EQ(line.at("BLTWAT"), "12V-100/55");
  // Text is padded by Shift-JIS bytes, not by characters: four full-width characters take 8 bytes,
  // and 12 blanks fill the field to 20.
  EXPECT_EQ(line.at("KYUNAME"), "ハロゲン" + std::string(12, ' '));
  EXPECT_EQ(line.at("ALTBNO"), "90011-10099");
  EXPECT_EQ(line.at("ALTBNOFLG"), "1");
  EXPECT_EQ(line.at("JYOUKEN"), "1");
  EXPECT_EQ(line.at("SHIKIBETU"), "Ｐ");
  // The shared record buffer must hold the first record again after the whole run has been read,
  // since it has to agree with what was written to the line.
  EXPECT_EQ(text::vb::Trim(b_->g.gudtBlv01.Get(Blv01Record::kYOUTO)), "前照灯");
  const std::vector<Row> notes = Notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(text::vb::Trim(notes[0].at("YOUTO")), "前照灯");
  EXPECT_EQ(text::vb::Trim(notes[1].at("YOUTO")), "フォグ");
  // Each notes row is built from its own record, so this one shows the default 21/5 and not the
  // 100/55 of the line.
  EXPECT_EQ(notes[1].at("BLTWAT"), "12V-21/5W");
  EXPECT_EQ(notes[1].at("JUNBNO"), "G-100            ");
  EXPECT_EQ(notes[1].at("BXMRBNO"), "90011-10010");
}

TEST_F(BulbResolverTest, NotesNumberAndRowNumbersFollowWhatIsThere) {
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯", {{Blv01Record::kPRICE, "0000000"}})});
  AddLine(1, "030", "9999", 1, "1");
  Exec("UPDATE WBXMR01 SET TOKKIID = 4");
  // Five rows take CID 1 to 5, so the new notes row must continue at 6. Row numbers and notes
  // numbers advance separately.
  for (int i = 1; i <= 5; ++i) Exec("INSERT INTO TOKKI_TBL (CID, TOKKIID) VALUES (?, 4)", {i});
  AddLine(2, "030", "3001001", 3);
  ASSERT_EQ(ResolveBulbGoods(*b_, 2), 0);
  const Row line = Line(2);
  EXPECT_EQ(line.at("TOKKIID"), "5");
  // A price of zero leaves TEKIYOU empty but still yields a subtotal: 0 times 3 is 0, not null.
  EXPECT_EQ(line.at("TEKIYOU"), "");
  EXPECT_EQ(line.at("SUBCALC"), "0");
  EXPECT_EQ(Notes().back().at("CID"), "6");
  EXPECT_EQ(Notes().back().at("TOKKIID"), "5");
}

TEST_F(BulbResolverTest, ShortPartCodeReadsItsWholeSeries) {
  using R = Blv01Record;
  // The third record starts with the same digits but has a longer part code and another goods
  // number. If it were counted, two numbers would compete and no notes would be written; the two
  // rows expected below show that it is left out.
  Catalogue<R>({Bulb("9001110010", "前照灯", {{R::kPARTSNO, "3001"}}),
                Bulb("9001110010", "フォグ", {{R::kPARTSNO, "3001"}}),
                Bulb("9001110020", "尾灯", {{R::kPARTSNO, "30011"}})});
  AddLine(1, "030", "3001", 1);
  ASSERT_EQ(ResolveBulbGoods(*b_, 1), 0);
  // The four-digit code comes back blank-padded to seven characters, the length of a full part
  // code.
  EXPECT_EQ(Line(1).at("PARTSNO"), "3001   ");
  EXPECT_EQ(Notes().size(), 2u);
}

// The mark for a line without goods depends on the goods code as entered: "V30" gives Ｖ, where
// "030" gave Ｐ in the table above.
TEST_F(BulbResolverTest, NoGoodsMarksVehicleGoodsCodesWithV) {
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯")});
  AddLine(1, "V30", "3005555", 1);
  ASSERT_EQ(ResolveBulbGoods(*b_, 1), 0);
  EXPECT_EQ(Line(1).at("SHIKIBETU"), "Ｖ");
  EXPECT_EQ(Line(1).at("BXMRBNO"), kNoGoods);
}

// A goods file that cannot be opened is a failure of the line, reported with its status once per
// translation run; a line that is not there is passed over silently.
TEST_F(BulbResolverTest, MissingFileIsReportedOnceMissingLineIsPassedOver) {
  RemoveCatalogueFile(Blv01Record::kFileName);
  AddLine(1, "030", "3001001", 1);
  AddLine(2, "030", "3001001", 1);
  EXPECT_EQ(ResolveBulbGoods(*b_, 1), -1);
  // The second line fails as well and returns -1, but the same file error has already been shown,
  // so the count of boxes below stays at one.
  EXPECT_EQ(ResolveBulbGoods(*b_, 2), -1);
  EXPECT_EQ(Line(1).at("HONFLG"), "0");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(
      Boxes()[0].text,
      "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\BXMR\\BLV_01.BTR)がありません");
  Boxes().clear();
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯")});
  EXPECT_EQ(ResolveBulbGoods(*b_, 7), 0);
  EXPECT_TRUE(Boxes().empty());
}

// A line is changed as one step: a failing notes table leaves the line in '0' without a notes
// number and without rows, and the failure is shown once with its own text.
TEST_F(BulbResolverTest, FailureWhileWritingRollsTheLineBack) {
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯")});
  AddLine(1, "030", "3001001", 1);
  // Renaming a column makes the notes insert fail after the catalogue has been read without
  // trouble, so the failure falls in the middle of the line's own change.
  Exec("ALTER TABLE TOKKI_TBL RENAME COLUMN KYUNAME TO KYUNAME_GONE");
  EXPECT_EQ(ResolveBulbGoods(*b_, 1), -1);
  const Row line = Line(1);
  EXPECT_EQ(line.at("HONFLG"), "0");
  EXPECT_EQ(line.at("TOKKIID"), "<null>");
  EXPECT_EQ(line.at("BXMRBNO"), "<null>");
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, forms::kMbCritical);
  // A database failure must not be dressed up as a catalogue file error, which would send the user
  // looking at the wrong thing.
  EXPECT_EQ(Boxes()[0].text.find("BtrieveError"), std::string::npos);
  EXPECT_EQ(Boxes()[0].title, "BEXMORA for Windows [1]");
}

// A full disk while the notes rows are written: the line stays as it was, and the box says so in
// the program's words, not the engine's.
TEST_F(BulbResolverTest, AFullDiskLeavesTheLineAsItWasAndSaysSo) {
  Catalogue<Blv01Record>({Bulb("9001110010", "前照灯")});
  AddLine(1, "030", "3001001", 1);
  // The failure is aimed at inserts into TOKKI_TBL, so the line can be put back to "0" and null
  // only if its update and the notes rows share one transaction.
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "TOKKI_TBL", "INSERT");
  EXPECT_EQ(ResolveBulbGoods(*b_, 1), -1);
  const Row line = Line(1);
  EXPECT_EQ(line.at("HONFLG"), "0");
  EXPECT_EQ(line.at("BXMRBNO"), "<null>");
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, testsupport::kFullDiskBox);
  EXPECT_EQ(Boxes()[0].style, forms::kMbCritical);
}

std::string Battery(const std::string& number, const std::string& jis, const std::string& side,
                    const std::string& price = "0001200") {
  using R = Bat01Record;
  return Rec<R>({{R::kSHOCODE, "090"},
                 {R::kPARTSNO, "9001001"},
                 {R::kRLSEL, side},
                 {R::kBXMRBNO, number},
                 {R::kJISKATA, jis},
                 {R::kTOKKI, "補水不要"},
                 {R::kSOUBETU, "B"},
                 {R::kPRICE, price}});
}

class BatteryResolverTest : public GoodsTest {};

TEST_F(BatteryResolverTest, OutcomesAndColumns) {
  struct Case {
    std::string name;
    std::vector<std::string> records;
    std::string honflg, rlsel, tekiyou;
    std::vector<std::string> note_jis;
  };
  // Side and price are not compared: in "same JISKATA and TOKKI" the second record adds no row,
  // and the line keeps the first one's side and 1,200. "A, A, B" has its second number in the
  // third record, so comparing the first two is not enough.
  const Case cases[] = {
      {"none", {}, "1", "<null>", "<null>", {}},
      {"one left", {Battery("9101110010", "40B19L", "L")}, "1", "左", "     1,200", {"40B19L  "}},
      {"right, price 0",
       {Battery("9101110010", "40B19R", "R", "0000000")},
       "1",
       "右",
       std::string(10, ' '),
       {"40B19R  "}},
      {"blank side",
       {Battery("9101110010", "40B19L", " ")},
       "1",
       "<null>",
       "     1,200",
       {"40B19L  "}},
      {"same JISKATA and TOKKI",
       {Battery("9101110010", "40B19L", "L"), Battery("9101110010", "40B19L ", "R", "0009999")},
       "1",
       "左",
       "     1,200",
       {"40B19L  "}},
      {"variants",
       {Battery("9101110010", "40B19L", "L"), Battery("9101110010", "55B24L", "L")},
       "1",
       "左",
       "     1,200",
       {"40B19L  ", "55B24L  "}},
      {"A, A, B",
       {Battery("9101110010", "40B19L", "L"), Battery("9101110010", "55B24L", "L"),
        Battery("9101110020", "40B19L", "L")},
       "2",
       "<null>",
       "<null>",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue<Bat01Record>(c.records);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    AddLine(1, "090", "9001001", 2);
    EXPECT_EQ(ResolveBatteryGoods(*b_, 1), 0);
    const Row line = Line(1);
    EXPECT_EQ(line.at("HONFLG"), c.honflg);
    EXPECT_EQ(line.at("RLSEL"), c.rlsel);
    // Unlike the bulb's, this price is right-aligned in ten characters, and a price of zero gives
    // ten blanks, not an empty string.
    EXPECT_EQ(line.at("TEKIYOU"), c.tekiyou);
    std::vector<std::string> jis;
    for (const Row& n : Notes()) jis.push_back(n.at("JISKATA"));
    EXPECT_EQ(jis, c.note_jis);
    if (!c.note_jis.empty()) {
      // Battery records supply no JUNBNO, yet the line gets 20 blanks while the notes row keeps
      // null. ALTBNO and its flag become empty strings, and JYOUKEN stays null.
      EXPECT_EQ(line.at("JUNBNO"), std::string(20, ' '));
      EXPECT_EQ(line.at("JYOUKEN"), "<null>");
      EXPECT_EQ(line.at("ALTBNO"), "");
      EXPECT_EQ(line.at("ALTBNOFLG"), "");
      EXPECT_EQ(Notes()[0].at("JUNBNO"), "<null>");
    }
  }
}

std::string Chemical(const std::string& number, const std::string& form, const Fields& more = {}) {
  using R = Chm01Record;
  Fields f{{R::kSHOCODE, "070"},    {R::kPARTSNO, "7001001"},    {R::kNISUGATA, form},
           {R::kNAIYOU, "4L"},      {R::kMKRNAME, "ミナモ化学"}, {R::kBXMRBNO, number},
           {R::kJUNBNO, "CH-0001"}, {R::kKONTANI, "12"},         {R::kTOKKI, ""},
           {R::kSOUBETU, "C"},      {R::kPRICE, "0003300"},      {R::kJYOUKEN, "1"}};
  f.insert(f.end(), more.begin(), more.end());
  return Rec<R>(f);
}

class ChemicalResolverTest : public GoodsTest {};

TEST_F(ChemicalResolverTest, OutcomesAndColumns) {
  using R = Chm01Record;
  struct Case {
    std::string name;
    std::vector<std::string> records;
    std::string honflg;
    std::size_t notes;
  };
  // NISUGATA is compared, so two package forms make two notes rows. Maker, contents and price are
  // not, so a record differing in those three adds none.
  const Case cases[] = {
      {"none", {}, "1", 0},
      {"one", {Chemical("9701110010", "缶")}, "1", 1},
      {"differs only outside the test",
       {Chemical("9701110010", "缶"),
        Chemical("9701110010", "缶",
                 {{R::kMKRNAME, "別社"}, {R::kNAIYOU, "1L"}, {R::kPRICE, "0000001"}})},
       "1",
       1},
      {"package forms", {Chemical("9701110010", "缶"), Chemical("9701110010", "ボトル")}, "1", 2},
      {"A, A, B",
       {Chemical("9701110010", "缶"), Chemical("9701110010", "缶", {{R::kKONTANI, "6"}}),
        Chemical("9701110020", "缶")},
       "2",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue<Chm01Record>(c.records);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    AddLine(1, "070", "7001001", 3);
    EXPECT_EQ(ResolveChemicalGoods(*b_, 1), 0);
    const Row line = Line(1);
    EXPECT_EQ(line.at("HONFLG"), c.honflg);
    EXPECT_EQ(Notes().size(), c.notes);
    // With notes present the line shows the first record's values: 3300 times 3 is 9900, and
    // "CH-0001" is padded from 7 to 20 characters.
    if (c.notes > 0) {
      EXPECT_EQ(line.at("JUNBNO"), "CH-0001" + std::string(13, ' '));
      EXPECT_EQ(line.at("TEKIYOU"), "     3,300");
      EXPECT_EQ(line.at("SUBCALC"), "9900");
      EXPECT_EQ(line.at("JYOUKEN"), "1");
      EXPECT_EQ(line.at("KONTANI"), "12  ");
      EXPECT_EQ(Notes()[0].at("JUNBNO"), "CH-0001" + std::string(13, ' '));
      EXPECT_EQ(text::vb::Trim(Notes()[0].at("MKRNAME")), "ミナモ化学");
    }
  }
}

}  // namespace
}  // namespace goods
