// Candidate rows of waiting lines: the bulb and battery listings and the three row adders.
#include "main/goods/candidates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main/goods/resolvers.h"
#include "tests/main/full_disk.h"
#include "tests/main/goods/notes_fixture.h"

namespace goods {
namespace {

using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;

// The defaults make a complete record that a test varies by one or two fields. The goods number is
// given as stored, without hyphens: "1111122222" comes out of the listing as "11111-22222", and
// the twelve-character "3333344444AB" as "33333-44444-AB".
std::string Bulb(const std::string& partsno, const std::string& bxmrbno,
                 const std::string& youto = "ヘッドランプ", const std::string& shocode = "030",
                 const std::string& price = "0001200") {
  using B = Blv01Record;
  // The voltage and both wattages are joined into one column by the listing: 12, 60 and 55 become
  // "12V-60/55W". The price "0001200" loses its zeros and becomes "     1,200".
  return Rec<B>({{B::kSHOCODE, shocode},
                 {B::kPARTSNO, partsno},
                 {B::kKYUNAME, "Ｈ４"},
                 {B::kYOUTO, youto},
                 {B::kILSTNO, "07"},
                 {B::kBXMRBNO, bxmrbno},
                 {B::kVOLT, "12"},
                 {B::kWATT1, "60"},
                 {B::kWATT2, "55"},
                 {B::kKUCGNAME, "P43t"},
                 {B::kCRYBALL, "クリア"},
                 {B::kKOUSHOKU, "白"},
                 {B::kTOKKI, "ハロゲン"},
                 {B::kSOUBETU, "A"},
                 {B::kPRICE, price},
                 {B::kJYOUKEN, "1"}});
}

// The side and terminal fields are parameters because the listing turns them into other text. The
// price stays zero, which the listing must show as ten blanks and not as a 0.
std::string Battery(const std::string& partsno, const std::string& bxmrbno, const std::string& side,
                    const std::string& tankbn, const std::string& jis = "40B19L") {
  using T = Bat01Record;
  return Rec<T>({{T::kSHOCODE, "090"},
                 {T::kPARTSNO, partsno},
                 {T::kRLSEL, side},
                 {T::kBXMRBNO, bxmrbno},
                 {T::kJISKATA, jis},
                 {T::kTANKBN, tankbn},
                 {T::kTOKKI, "寒冷地仕様"},
                 {T::kSOUBETU, "B"},
                 {T::kPRICE, "0000000"},
                 {T::kALTBNO, "9876543210"},
                 {T::kJYOUKEN, "2"}});
}

// Keeps only the last captions it was given. After a call, parts holds at least the "|", so an
// empty string proves that no part caption was set.
class RecordingView : public CandidateView {
 public:
  void SetPartCaptions(const std::string& code, const std::string& name) override {
    parts = code + "|" + name;
  }
  // The parameter hides the member of the same name, hence the this->.
  void SetCountCaption(const std::string& count) override { this->count = count; }
  std::string parts, count;
};

// The set-up gives commercial and genuine numbers to 1111122222 alone. Rows with that goods number
// show SHIFLG "1" and 90981-11111, while other bulb rows show blanks there, so both outcomes can
// be tested in one listing.
class Candidates : public NotesFixture {
 protected:
  void SetUp() override {
    NotesFixture::SetUp();
    using S = recmgr::SihanRecord;
    Catalogue("SIHAN.BTR", "SihanRecord", {Rec<S>({{S::kBXMRBNO, "1111122222"}})});
    using J = recmgr::Blv02Record;
    Catalogue(
        "BLV_02.BTR", "Blv02Record",
        {Rec<J>({{J::kMKRCODE, "KX"}, {J::kBXMRBNO, "1111122222"}, {J::kJUNBNO, "90981-11111"}})});
  }
  // The recordsets held here stay open between calls of the listings and adders. As a member of
  // the derived fixture it is destroyed before the inherited members.
  CandidateSets sets_;
  RecordingView view_;
};

// Four records give two rows. The second record repeats the goods number of the first and differs
// only in its use, so the first one's ヘッドランプ stays and フォグランプ is dropped; the last record belongs
// to part code 1000020, which the line does not ask for.
TEST_F(Candidates, BulbRowsOnePerGoodsNumberInBothTables) {
  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("1000010", "1111122222"), Bulb("1000010", "1111122222", "フォグランプ"),
             Bulb("1000010", "3333344444AB"), Bulb("1000020", "5555566666")});
  Line(7, "030", "1000010", "ヘッドランプバルブ");

  EXPECT_EQ(ListBulbCandidates(*b_, sets_, &view_, 7), 0);

  const auto rows = Rows(
      "SELECT RECID, PARTSNO, PTSNO, BXMRBNO, SHIFLG, JUNBNO, KYUNAME, YOUTO, ILSTNO, BLTWAT, "
      "KUCGNE, CRYBALL, KOUSHOKU, BTOKKI, SOUBETU, TEKIYOU, JYOUKEN, ALTBNO, SELFLG, SUBBNO "
      "FROM BLV_TBL");
  // Fatal on a mismatch, because the checks below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  // Text columns are padded by display width, a full-width character counting as two: Ｈ４ takes 4
  // and gets 16 blanks to make 20, ヘッドランプ takes 12 and gets 18 to make 30. The third value is the
  // name from the waiting line, not from the record.
  const std::vector<std::string> first = {"1",
                                          "1000010",
                                          "ヘッドランプバルブ",
                                          "11111-22222",
                                          "1",
                                          "90981-11111      ",
                                          "Ｈ４" + std::string(16, ' '),
                                          "ヘッドランプ" + std::string(18, ' '),
                                          "07",
                                          "12V-60/55W",
                                          "P43t" + std::string(26, ' '),
                                          "クリア    ",
                                          "白" + std::string(8, ' '),
                                          "ハロゲン" + std::string(52, ' '),
                                          "A",
                                          "     1,200",
                                          "1",
                                          "",
                                          "",
                                          ""};
  EXPECT_EQ(rows[0], first);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][3], "33333-44444-AB");
  EXPECT_EQ(rows[1][4], " ");                   // no commercial numbers
  EXPECT_EQ(rows[1][5], std::string(17, ' '));  // no genuine number for the maker
  // The second table must hold the same rows in the same columns, so whole rows are compared.
  EXPECT_EQ(Rows("SELECT * FROM BLV_TBLS"), Rows("SELECT * FROM BLV_TBL"));

  // A finished bulb listing leaves 4 here and a battery listing 3; 0 means there is no list to
  // choose from.
  EXPECT_EQ(b_->g.gintGoodsKind, 4);
  EXPECT_EQ(b_->g.gintCandidateCid, 7);
  EXPECT_EQ(b_->g.gintCandidateLast, 2);
  EXPECT_EQ(view_.parts, "1000010|ヘッドランプバルブ");
  EXPECT_EQ(view_.count, "2");
  EXPECT_EQ(b_->g.gstrCurPartsNo, "1000010");
}

// One row per goods number, numbered and stored in the order the records come; a number the
// table holds already (a row from before the listing) gets no row, and the first record's row
// is always written.
TEST_F(Candidates, OneRowPerGoodsNumberInTheRecordsOrder) {
  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("1000010", "5555566666"), Bulb("1000010", "1111122222"),
             Bulb("1000010", "5555566666"), Bulb("1000010", "3333344444"),
             Bulb("1000010", "1111122222"), Bulb("1000010", "2222211111")});
  Line(1, "030", "1000010", "バルブ");
  using Rows2 = std::vector<std::vector<std::string>>;
  struct Case {
    const char* already;  // a row of BLV_TBL from before, nullptr: none
    Rows2 rows;           // RECID and BXMRBNO of the rows the listing writes
  };
  // With 33333-44444 already there, its record is skipped without using up a number, and
  // 22222-11111 moves up from 4 to 3. With 55555-66666 already there, the first record is written
  // all the same, but its repeat in third place is not.
  const Case cases[] = {
      {nullptr,
       {{"1", "55555-66666"}, {"2", "11111-22222"}, {"3", "33333-44444"}, {"4", "22222-11111"}}},
      {"33333-44444", {{"1", "55555-66666"}, {"2", "11111-22222"}, {"3", "22222-11111"}}},
      {"55555-66666", {{"1", "55555-66666"}, {"2", "11111-22222"}, {"3", "33333-44444"},
                       {"4", "22222-11111"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.already ? c.already : "empty");
    // The listing adds to what the tables hold and does not empty them, so rows of the previous
    // case would count as already present.
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM BLV_TBL").ok());
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM BLV_TBLS").ok());
    if (c.already != nullptr) {
      // RECID 0 keeps this row apart from the listing's own, which are numbered from 1; the query
      // below filters on that.
      ASSERT_TRUE(b_->g.gdbWork
                      .Execute("INSERT INTO BLV_TBL (RECID, BXMRBNO) VALUES (0, ?)",
                               {std::string(c.already)})
                      .ok());
    }
    EXPECT_EQ(ListBulbCandidates(*b_, sets_, nullptr, 1), 0);
    Rows2 written = Rows("SELECT RECID, BXMRBNO FROM BLV_TBL WHERE RECID > 0");
    EXPECT_EQ(written, c.rows);
    // The earlier row was put into BLV_TBL only, yet its number is missing here too when skipped:
    // the check against BLV_TBL decides for both tables.
    EXPECT_EQ(Rows("SELECT RECID, BXMRBNO FROM BLV_TBLS"), c.rows);
    // The count covers the rows written by this listing and leaves out the row that was there
    // before. The cast gives both sides the same type.
    EXPECT_EQ(b_->g.gintCandidateLast, static_cast<std::int16_t>(c.rows.size()));
  }
}

// The records of the line are selected as the resolvers select them, also for a part code stored
// shorter than its key; the list ends at the first later record of another goods code, which the
// resolver still weighs (the line waits with the one candidate listed).
TEST_F(Candidates, ListingSelectsTheLineRecordsAsTheResolversDo) {
  // The third record has goods code 031 and ends the list. The fourth would match the line again
  // with 5555566666, but it comes after the end and is not listed.
  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("10001", "1111122222"), Bulb("10001", "3333344444"),
             Bulb("10001", "2222233333", "", "031"), Bulb("10001", "5555566666"),
             Bulb("1000100", "4444455555")});
  Line(3, "030", "10001", "バルブ");

  EXPECT_EQ(ListBulbCandidates(*b_, sets_, nullptr, 3), 0);
  EXPECT_EQ(Rows("SELECT RECID, BXMRBNO FROM BLV_TBL"),
            (std::vector<std::vector<std::string>>{{"1", "11111-22222"}, {"2", "33333-44444"}}));
  EXPECT_EQ(b_->g.gintCandidateLast, 2);

  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("10001", "1111122222"), Bulb("10001", "2222233333", "", "031"),
             Bulb("10001", "1111122222")});
  Line(4, "030", "10001", "バルブ");
  // The resolver sees the 031 record as well, so it leaves the line waiting with HONFLG 2,
  // although the listing below finds a single candidate.
  ASSERT_EQ(ResolveBulbGoods(*b_, 4), 0);
  EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01 WHERE CID = 4"),
            (std::vector<std::vector<std::string>>{{"2"}}));
  ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM BLV_TBL").ok());
  EXPECT_EQ(ListBulbCandidates(*b_, sets_, nullptr, 4), 0);
  EXPECT_EQ(Rows("SELECT RECID, BXMRBNO FROM BLV_TBL"),
            (std::vector<std::vector<std::string>>{{"1", "11111-22222"}}));
}

// An early exit never leaves the previous listing's kind and row count behind.
TEST_F(Candidates, EarlyExitsResetTheListingState) {
  Catalogue("BLV_01.BTR", "Blv01Record", {Bulb("1000010", "1111122222")});
  Line(1, "030", "1000010", "バルブ");
  Line(2, "030", "1000099", "無いバルブ");
  // A successful listing comes first so that the kind is 4 and the row count 1; otherwise the
  // zeros expected below would prove nothing.
  ASSERT_EQ(ListBulbCandidates(*b_, sets_, &view_, 1), 0);
  ASSERT_EQ(b_->g.gintGoodsKind, 4);

  struct Case {
    const char* what;
    std::int16_t cid;
    std::int16_t result;
  };
  // The two exits differ in their result: 1 when the part code has no records, 0 when the line
  // does not exist. The 0 is also what a finished listing returns, so a caller must look at the
  // kind to know whether there is a list.
  for (const Case& c : {Case{"part code without records", 2, 1}, Case{"no such line", 9, 0}}) {
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM BLV_TBL").ok());
    // A fresh view drops the captions of the previous listing, so that an empty string shows none
    // were set this time.
    view_ = RecordingView();
    EXPECT_EQ(ListBulbCandidates(*b_, sets_, &view_, c.cid), c.result) << c.what;
    EXPECT_EQ(b_->g.gintGoodsKind, 0) << c.what;
    // The line asked for is recorded even when nothing is listed, unlike the kind, count and part
    // code, which go back to 0 or empty.
    EXPECT_EQ(b_->g.gintCandidateCid, c.cid) << c.what;
    EXPECT_EQ(b_->g.gintCandidateLast, 0) << c.what;
    EXPECT_EQ(b_->g.gstrCurPartsNo, "") << c.what;
    EXPECT_EQ(view_.parts, "") << c.what;
    EXPECT_EQ(Count("BLV_TBL"), 0) << c.what;
  }
  // The battery file is missing altogether.
  RemoveCatalogueFile("BAT_01.BTR");
  // A missing catalogue file also ends with 0, and is told apart from a finished listing by the
  // kind.
  EXPECT_EQ(ListBatteryCandidates(*b_, sets_, &view_, 1), 0);
  EXPECT_EQ(b_->g.gintGoodsKind, 0);
  EXPECT_EQ(b_->g.gintCandidateLast, 0);
}

// Four records give three rows: the second repeats the first one's goods number, so its 55B24R is
// never written. The others cover the side codes L, r and R and the terminal codes 1, 0 and empty.
TEST_F(Candidates, BatteryRowsCarryTerminalRemarkAndSide) {
  Catalogue(
      "BAT_01.BTR", "Bat01Record",
      {Battery("2000010", "1111122222", "L", "1"),
       Battery("2000010", "1111122222", "R", " ", "55B24R"),
       Battery("2000010", "6666677777", "r", "0"), Battery("2000010", "7777788888", "R", "")});
  Line(4, "090", "2000010", "バッテリー");

  EXPECT_EQ(ListBatteryCandidates(*b_, sets_, &view_, 4), 0);
  const auto rows = Rows(
      "SELECT RECID, PARTSNO, PTSNAME, BXMRBNO, SHIFLG, JISKATA, JUNBNO, TOKKI, SOUBETU, "
      "TEKIYOU, JYOUKEN, TANKBN, RLSEL, BNOTE, ALTBNO FROM BAT_TBL");
  ASSERT_EQ(rows.size(), 3u);
  // The side L is written as 左, and terminal code 1 brings the bolt-and-nut remark. The model is
  // padded to 8, and the five full-width characters of the remark field take 10 of its 60 columns.
  const std::vector<std::string> first = {"1",
                                          "2000010",
                                          "バッテリー",
                                          "11111-22222",
                                          "1",
                                          "40B19L  ",
                                          "90981-11111      ",
                                          "寒冷地仕様" + std::string(50, ' '),
                                          "B",
                                          std::string(10, ' '),
                                          "2",
                                          "1",
                                          "左",
                                          kBoltNutNote,
                                          "98765-43210"};
  EXPECT_EQ(rows[0], first);
  EXPECT_EQ(rows[1][12], "");  // a lower-case side writes nothing
  EXPECT_EQ(rows[1][13], "");  // no bolt-and-nut remark
  EXPECT_EQ(rows[2][12], "右");

  const auto second = Rows("SELECT RECID, BXMRBNO, TOKKI, RLSEL, BNOTE FROM BAT_TBLS");
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0],
            (std::vector<std::string>{"1", "11111-22222", "寒冷地仕様" + std::string(50, ' '), "左",
                                      kBoltNutNote}));
  EXPECT_EQ(b_->g.gintGoodsKind, 3);
  EXPECT_EQ(view_.count, "3");
}

// The last argument of the adders switches to notes mode. It must leave the candidate tables and
// the recordset open on them untouched, since a listing may still be in use.
TEST_F(Candidates, NotesModeWritesOnlyTheNotesTable) {
  Catalogue("BLV_01.BTR", "Blv01Record", {Bulb("1000010", "1111122222")});
  Line(1, "030", "1000010", "バルブ");
  ASSERT_EQ(ListBulbCandidates(*b_, sets_, nullptr, 1), 0);
  // Only the address is compared later, to show that the adder did not replace the open recordset.
  const workdb::Recordset* kept = sets_.grsBlvTbl.get();

  EXPECT_TRUE(AddBulbCandidate(*b_, sets_, "1000010", "", 1, true).ok());
  EXPECT_TRUE(AddBatteryCandidate(*b_, sets_, "", 1, true).ok());
  EXPECT_TRUE(AddChemicalCandidate(*b_, sets_, "1000010", "", 1, true).ok());

  EXPECT_EQ(sets_.grsBlvTbl.get(), kept);
  EXPECT_EQ(Count("BLV_TBL"), 1);
  EXPECT_EQ(Count("BLV_TBLS"), 1);
  // The goods number was not passed to the adder; it comes from the bulb record that the listing
  // above left loaded.
  EXPECT_EQ(Rows("SELECT RECID, PARTSNO, PTSNO, BXMRBNO FROM BLV_TBL_WK_TOKKI"),
            (std::vector<std::vector<std::string>>{{"1", "1000010", "", "11111-22222"}}));
  EXPECT_EQ(Count("BAT_TBL_WK_TOKKI"), 1);
  EXPECT_EQ(Count("CHM_TBL_WK_TOKKI"), 1);
  // Counts cannot be negative, so a sum of zero means that all three tables are empty.
  EXPECT_EQ(Count("BAT_TBL") + Count("BAT_TBLS") + Count("CHM_TBL"), 0);
}

// The adder takes its data from the loaded record, so the fields are set by hand and no catalogue
// file is needed.
TEST_F(Candidates, ChemicalRowKeepsFieldWidths) {
  using C = Chm01Record;
  b_->g.gudtChm01.Clear();
  b_->g.gudtChm01.Set(C::kPARTSNO, "3000010");
  b_->g.gudtChm01.Set(C::kNAIYOU, "エンジン油");
  b_->g.gudtChm01.Set(C::kMKRNAME, "ソレイユ化成");
  b_->g.gudtChm01.Set(C::kNISUGATA, "缶");
  b_->g.gudtChm01.Set(C::kBXMRBNO, "1111122222");
  b_->g.gudtChm01.Set(C::kKONTANI, "12");
  b_->g.gudtChm01.Set(C::kPRICE, "0012000");

  // Without an open CHM_TBL the adder writes nothing and says nothing.
  EXPECT_TRUE(AddChemicalCandidate(*b_, sets_, "3000010", "オイル", 1, false).ok());
  EXPECT_EQ(Count("CHM_TBL"), 0);

  auto open = b_->g.gdbWork.OpenRecordset("CHM_TBL", workdb::RecordsetType::kTable);
  ASSERT_TRUE(open.ok());
  // The adder does not open the table itself; the caller has to put an open recordset here first.
  sets_.grsChmTbl = std::move(open.value());
  EXPECT_TRUE(AddChemicalCandidate(*b_, sets_, "3000010", "オイル", 5, false).ok());
  sets_.grsChmTbl->Close();

  const auto rows = Rows(
      "SELECT RECID, PARTSNO, PTSNAME, BXMRBNO, SHIFLG, NAIYOU, MKRNAME, NISUGATA, JUNBNO, "
      "KONTANI, TEKIYOU, ALTBNO FROM CHM_TBL");
  ASSERT_EQ(rows.size(), 1u);
  // RECID is the number passed in, 5, not one counted by the adder. Names are padded to 20
  // columns, 缶 taking 2 of them, and 0012000 is written right-aligned with a comma in 10. The
  // genuine number stays blank, 20 wide here against 17 for bulbs.
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{
                "5", "3000010", "オイル", "11111-22222", "1", "エンジン油" + std::string(10, ' '),
                "ソレイユ化成" + std::string(8, ' '), "缶" + std::string(18, ' '),
                std::string(20, ' '), "12  ", "    12,000", ""}));
  EXPECT_EQ(host_->boxes.size(), 0u);
}

}  // namespace
}  // namespace goods

namespace goods {
namespace {

// A candidate the work database does not store is told once (with the failure's own text: the
// last record-manager status is 0), and the listing stops there with no kind, so that no choice
// is made from a list that lacks it: neither a table that cannot be opened nor a row refused in
// the middle of the list, in either table, leaves a list to choose from.
TEST_F(Candidates, ARefusedCandidateIsToldOnceAndStopsTheListing) {
  // Three different goods numbers, so that a refusal at RECID 2 falls in the middle of the list
  // with a candidate still to come.
  Catalogue("BAT_01.BTR", "Bat01Record",
            {Battery("2000010", "1111122222", "L", "1"), Battery("2000010", "6666677777", "R", ""),
             Battery("2000010", "3333344444", "R", "")});
  // The refusal is a function because it must act on the work database rebuilt for its case, not
  // on the one open when the table is made.
  struct Case {
    const char* what;
    std::function<void()> refuse;
    std::string box;
  };
  const Case cases[] = {
      {"the second table cannot be opened",
       [this] { ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TABLE BAT_TBLS").ok()); },
       "見積明細を保存できませんでした。\r作業データベースのエラーです。\rErrCode= 3000"},
      {"the first candidate refused",
       [this] { testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "BAT_TBL", "INSERT"); },
       testsupport::kFullDiskBox},
      {"the second candidate refused",
       [this] {
         // The condition lets the first row through and refuses the second.
         testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "BAT_TBL", "INSERT", "NEW.RECID = 2");
       },
       testsupport::kFullDiskBox},
      {"the second candidate refused in the second table",
       [this] {
         // Here BAT_TBL accepts the second row and only its copy is refused, which must stop the
         // listing just the same.
         testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "BAT_TBLS", "INSERT", "NEW.RECID = 2");
       },
       testsupport::kFullDiskBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy of the work database for each refusal.
    sets_ = CandidateSets();
    b_->g.gdbWork.Close();
    std::filesystem::remove(tmp_.At("C/VORN/BEX_1.MDB"));
    OpenCatalogueAndWorkCopy();
    // The new copy does not hold the line of the previous case, so it is entered again. The boxes
    // are cleared after that, so that only those of the listing are counted.
    Line(4, "090", "2000010", "バッテリー");
    host_->boxes.clear();
    c.refuse();
    // The result -1 is kept for a failed store, apart from the 0 and 1 of the early exits.
    EXPECT_EQ(ListBatteryCandidates(*b_, sets_, &view_, 4), -1);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, c.box);
    EXPECT_EQ(host_->boxes[0].style, 16);
    EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [1]");
    EXPECT_EQ(b_->g.gintGoodsKind, 0);
  }
}

}  // namespace
}  // namespace goods
