// The record-manager access pattern, the status box and the single-record look-ups.
#include "main/common/bas_btrieve.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main/common/goods_number.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/installation.h"

namespace common {
namespace {

using recmgr::RecordBuffer;

// Runs the catalogue look-ups against small record files that are written afresh for each test.
// The fixture points the data directory at Q:\BXMR and stores known records there, so a test can
// ask for a key that exists or one that does not. The look-ups share the state in b_->g: some take
// their key from it, the record they find is read back from its buffers, and the status boxes they
// show collect in host_->boxes. Tests that need missing files move the data directory to Q:\NONE
// after the set-up.
class Catalogue : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b_->g.gstrDataDir = "Q:\\BXMR";
    b_->g.gstrTitle = "BEXMORA for Windows [1]";
    NewRecordManager();

    std::vector<std::string> shncd;
    // The gaps matter: 050 is left out so that a widened code can still miss, and the ascending
    // order is what the scan test expects to read back.
    for (const char* code : {"010", "030", "070", "090"}) {
      RecordBuffer<recmgr::ShncdRecord> r;
      r.Set(recmgr::ShncdRecord::kSHOCODE, code);
      r.Set(recmgr::ShncdRecord::kSHONAME, std::string("群") + code);
      // The view is copied into a string because the buffer behind it ends with this pass of the
      // loop.
      shncd.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/SHNCD.BTR", "SHNCD.BTR", shncd);

    RecordBuffer<recmgr::TkextRecord> t;
    t.Set(recmgr::TkextRecord::kTOKEXT, "T001");
    t.Set(recmgr::TkextRecord::kTEXT1, "注意");
    t.Set(recmgr::TkextRecord::kTEXT2, "詳細");
    WriteRecords("Q/BXMR/TKEXT.BTR", "TKEXT.BTR", {std::string(t.view())});

    RecordBuffer<recmgr::PoextRecord> p;
    p.Set(recmgr::PoextRecord::kHANEXT, "A01");
    // The last argument picks the occurrence of a repeated field, counted from 0; the POEXT test
    // reads occurrence 1 back as NEW-2.
    p.Set(recmgr::PoextRecord::kREPBNO, "NEW-1", 0);
    p.Set(recmgr::PoextRecord::kREPBNO, "NEW-2", 1);
    WriteRecords("Q/BXMR/POEXT.BTR", "POEXT.BTR", {std::string(p.view())});

    RecordBuffer<recmgr::CrshnRecord> c;
    c.Set(recmgr::CrshnRecord::kMKRCODE, "TY");
    c.Set(recmgr::CrshnRecord::kSHANAME, "ミライエ");
    c.Set(recmgr::CrshnRecord::kCOUNT, "002");
    WriteRecords("Q/BXMR/CRSHN.BTR", "CRSHN.BTR", {std::string(c.view())});

    RecordBuffer<recmgr::PcdnmRecord> n;
    n.Set(recmgr::PcdnmRecord::kSHOCODE, "030");
    n.Set(recmgr::PcdnmRecord::kPARTSNO, "10001");
    n.Set(recmgr::PcdnmRecord::kPTSNAME, "ヘッドランプバルブ");
    WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", {std::string(n.view())});
  }
};

// Statuses with a text of their own give just that text; the others fall back to a general text
// ending in the number, so 4 gives "Btrieveエラー  Code= 4". Status 0 takes the fallback too, which
// is what a trapped failure shows.
TEST(BtrieveStatusText, Table) {
  const std::pair<int, const char*> cases[] = {
      {2, "物理的なディスクI/Oエラー"}, {3, "未オープンエラー"},
      {6, "キーナンバーが不正"},        {22, "データのバッファレングスが不正"},
      {46, "アクセス不可能"},           {84, "レコードまたはページがロック中"},
      {85, "ファイルがロック中"},       {86, "ファイルテーブルフル"},
      {87, "ハンドルテーブルフル"},     {88, "モードエラー"},
      {0, "Btrieveエラー  Code= 0"},    {4, "Btrieveエラー  Code= 4"},
      {9, "Btrieveエラー  Code= 9"},    {12, "Btrieveエラー  Code= 12"},
      {20, "Btrieveエラー  Code= 20"},
  };
  for (const auto& [status, want] : cases) {
    EXPECT_EQ(BtrieveStatusText(static_cast<std::int16_t>(status)), want);
  }
}

TEST_F(Catalogue, StatusBoxCarriesTheProgramTitle) {
  ShowBtrieveError(*b_, 85);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "BtrieveError\rファイルがロック中");
  EXPECT_EQ(host_->boxes[0].style, 16);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [1]");
}

// A two-character code gets a 0 at its end, in the caller's own string: " 03" and "03 " both find
// 030. The widening does not depend on a match, as "05" becomes "050" and still answers 4, while
// the single character "3" is left as it is.
TEST_F(Catalogue, GetShncdWidensTwoCharacterCodes) {
  struct Case {
    const char* code;
    const char* code_after;
    int status;
  };
  const Case cases[] = {
      {" 03", "030", 0}, {"03 ", "030", 0}, {"070", "070", 0}, {"3", "3", 4}, {"05", "050", 4},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    EXPECT_EQ(GetShncd(*b_, code), c.status) << c.code;
    EXPECT_EQ(text::vb::Trim(code), c.code_after) << c.code;
    // The file must be closed again after a miss as well as after a hit, or open files would add
    // up over repeated look-ups.
    EXPECT_EQ(b_->g.btr->OpenFileCount(), 0u);
  }
  std::string code = "03";
  ASSERT_EQ(GetShncd(*b_, code), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtShncd.Get(recmgr::ShncdRecord::kSHONAME)), "群030");
}

// A note code that a whole TKEXT.BTR lacks reads as blank texts; a blank code names no note and
// needs no file. A note file that cannot be read is no blank note: its status, and the file told.
TEST_F(Catalogue, GetTkextReadsAMissingNoteAsBlankTexts) {
  std::string code = "T001";
  EXPECT_EQ(GetTkext(*b_, code), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1)), "注意");
  // Asked after T001 on purpose: the buffer still holds that note's texts, so the blanks below
  // show that a miss clears them while the status stays 0.
  code = "T999";
  EXPECT_EQ(GetTkext(*b_, code), 0);
  EXPECT_EQ(b_->g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1), std::string(80, ' '));
  EXPECT_EQ(b_->g.gudtTkext.Get(recmgr::TkextRecord::kTEXT2), std::string(255, ' '));
  EXPECT_TRUE(host_->boxes.empty());
  // No file exists here, so a blank code that tried to open one would give a status and a box.
  b_->g.gstrDataDir = "Q:\\NONE";
  code = "    ";
  EXPECT_EQ(GetTkext(*b_, code), 0);
  EXPECT_TRUE(host_->boxes.empty());
  code = "T001";
  EXPECT_EQ(GetTkext(*b_, code), recmgr::kStatusFileNotFound);
  EXPECT_EQ(b_->g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1), std::string(80, ' '));
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\NONE\\TKEXT.BTR)がありません");
}

TEST_F(Catalogue, GetPoextBlanksItsBufferForAnAbsentCode) {
  std::string code = "A01";
  EXPECT_EQ(GetPoext(*b_, code), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtPoext.Get(recmgr::PoextRecord::kREPBNO, 1)), "NEW-2");
  // The buffer is still filled from A01, so an empty first occurrence proves that it was blanked
  // and not just left alone.
  code = "B02";
  EXPECT_EQ(GetPoext(*b_, code), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtPoext.Get(recmgr::PoextRecord::kREPBNO, 0)), "");
}

TEST_F(Catalogue, GetCrshnAndGetPcdnm) {
  b_->g.gstrMkrCode = "TY";
  b_->g.gstrShaName = "ミライエ";
  EXPECT_EQ(GetCrshn(*b_), 0);
  EXPECT_EQ(b_->g.gudtCrshn.Get(recmgr::CrshnRecord::kCOUNT), "002");
  // Only the name changes and the maker code stays, so the name must be part of the key. Unlike
  // the TKEXT and POEXT look-ups, an absent record here answers 4, not 0.
  b_->g.gstrShaName = "クラウン";
  EXPECT_EQ(GetCrshn(*b_), 4);

  std::string part = "10001";
  EXPECT_EQ(GetPcdnm(*b_, part), 0);
  EXPECT_EQ(b_->g.gudtPcdnm.Get(recmgr::PcdnmRecord::kSHOCODE), "030");
  part = "99999";
  EXPECT_EQ(GetPcdnm(*b_, part), 4);
}

TEST_F(Catalogue, FileThatCannotBeOpenedGivesItsOpenStatusNeverZero) {
  b_->g.gstrDataDir = "Q:\\NONE";
  b_->g.gstrMkrCode = "TY";
  std::string code = "030";
  EXPECT_EQ(GetCrshn(*b_), recmgr::kStatusFileNotFound);
  EXPECT_EQ(GetShncd(*b_, code), recmgr::kStatusFileNotFound);
  EXPECT_EQ(GetPoext(*b_, code), recmgr::kStatusFileNotFound);
  EXPECT_EQ(GetPcdnm(*b_, code), recmgr::kStatusFileNotFound);
  // Each missing file is named by its Windows path.
  std::vector<std::string> told;
  // Comparing the whole list checks the order and the count too: one box for each look-up, in the
  // order of the calls above.
  for (const Box& box : host_->boxes) told.push_back(box.text);
  std::vector<std::string> named;
  for (const char* file : {"CRSHN.BTR", "SHNCD.BTR", "POEXT.BTR", "PCDNM.BTR"}) {
    named.push_back("BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\NONE\\" +
                    std::string(file) + ")がありません");
  }
  EXPECT_EQ(told, named);
}

// A catalogue file that cannot be read (cut short or grown, so that it no longer agrees with its
// header; emptied or zeroed, without one; missing; or whole, with reads that fail after its
// open) is told with the status box naming the file, instead of reading as "no such record",
// and the look-up answers the status: once however often it is asked (the goods groups ask
// SHNCD.BTR once per code, the candidate rows SIHAN.BTR, BLV_02.BTR and TKEXT.BTR once per
// row), and again after the list of reported files has been cleared; POEXT.BTR, asked once per
// replacement window, at every look-up.
TEST_F(Catalogue, ADamagedFileIsToldOnceNotReadAsNoRecord) {
  // The fixture has no SIHAN or BLV_02 file; both are added here so that each look-up in the table
  // can succeed before its file is damaged.
  RecordBuffer<recmgr::SihanRecord> sihan;
  sihan.Set(recmgr::SihanRecord::kBXMRBNO, "9001110010");
  WriteRecords("Q/BXMR/SIHAN.BTR", "SIHAN.BTR", {std::string(sihan.view())});
  RecordBuffer<recmgr::Blv02Record> blv;
  blv.Set(recmgr::Blv02Record::kMKRCODE, "TY");
  blv.Set(recmgr::Blv02Record::kBXMRBNO, "9001110010");
  WriteRecords("Q/BXMR/BLV_02.BTR", "BLV_02.BTR", {std::string(blv.view())});
  b_->g.gstrMkrCode = "TY";
  b_->g.gstrShaName = "ミライエ";
  struct Case {
    const char* file;
    std::function<std::int16_t()> look_up;
    bool every_time = false;  // told at every look-up, not once
  };
  // The inner lambda captures by value, since the parameters are gone when it runs. It builds a
  // new string at each call because the look-ups take the code by reference and may rewrite it.
  auto with_code = [&](const char* code, std::int16_t (*look_up)(Bxmr&, std::string&)) {
    return [this, code, look_up] {
      std::string c = code;
      return look_up(*b_, c);
    };
  };
  const Case cases[] = {
      {"CRSHN.BTR", [&] { return GetCrshn(*b_); }},
      {"SHNCD.BTR", with_code("030", GetShncd)},
      {"SIHAN.BTR", [&] { return FindInSihan(*b_, "9001110010"); }},
      {"BLV_02.BTR", [&] { return FindJunBno(*b_, "TY", "9001110010"); }},
      {"TKEXT.BTR", with_code("T001", GetTkext)},
      {"POEXT.BTR", with_code("A01", GetPoext), true},
      {"PCDNM.BTR", with_code("10001", GetPcdnm)},
  };
  for (const Case& c : cases) {
    const std::string rel = std::string("Q/BXMR/") + c.file;
    // Read once before any damage, so that each state starts from the same bytes.
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(c.file) + " " + state.what);
      tmp_.Write(rel, whole);
      // Without this check a wrong key or record could pass for the effect of the damage.
      ASSERT_EQ(c.look_up(), 0) << "whole, the record is found";
      NewRecordManager();
      const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
      host_->boxes.clear();
      // A file still listed from the previous state would not be told again, and the count of
      // boxes below would be short.
      b_->g.goods_files_reported.clear();
      for (int asked = 0; asked < 3; ++asked) EXPECT_EQ(c.look_up(), state.status);
      ASSERT_EQ(host_->boxes.size(), c.every_time ? 3u : 1u);
      // The file by its Windows path.
      EXPECT_EQ(host_->boxes[0].text,
                testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(c.file)));
      EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [1]");
      b_->g.goods_files_reported.clear();
      EXPECT_EQ(c.look_up(), state.status);
      // One more look-up after the clearing adds one box: 1 becomes 2, or 3 becomes 4 for the file
      // told every time.
      EXPECT_EQ(host_->boxes.size(), c.every_time ? 4u : 2u);
    }
  }
}

TEST_F(Catalogue, TrappedFailureShowsTheStatusBoxAndGivesMinusOne) {
  // With no record manager the look-up fails before there is a status to report, hence the code 0
  // in the box and -1 as the answer.
  b_->g.btr.reset();
  std::string code = "030";
  EXPECT_EQ(GetShncd(*b_, code), -1);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "BtrieveError\rBtrieveエラー  Code= 0");
}

TEST_F(Catalogue, LookUpOnTheSecondBlockLeavesAScanOnTheFirstIntact) {
  BxmrState& g = b_->g;
  ASSERT_EQ(OpenCatalog(*b_, g.gbytPosBlock, "SHNCD.BTR", g.gudtShncd.span()), 0);
  std::string key = "";
  // This read sets the position in the first block that the get-next reads below continue from,
  // here on 010.
  ASSERT_EQ(
      ReadCatalog(*b_, recmgr::kOpGetGreaterOrEqual, g.gbytPosBlock, g.gudtShncd.span(), key, 0),
      0);
  EXPECT_EQ(g.gudtShncd.Get(recmgr::ShncdRecord::kSHOCODE), "010");
  std::string note = "T001";
  // A whole look-up in another file falls in the middle of the scan; had it disturbed the first
  // block, the remaining codes would not follow on from 010.
  ASSERT_EQ(GetTkext(*b_, note), 0);
  EXPECT_EQ(text::vb::Trim(g.gudtTkext.Get(recmgr::TkextRecord::kTEXT2)), "詳細");
  std::vector<std::string> rest;
  // The loop stops at the first status other than 0, whatever its cause, so a scan broken off
  // early shows up as a shorter list in the comparison.
  while (ReadCatalog(*b_, recmgr::kOpGetNext, g.gbytPosBlock, g.gudtShncd.span(), key, 0) == 0) {
    rest.push_back(g.gudtShncd.Get(recmgr::ShncdRecord::kSHOCODE));
  }
  EXPECT_EQ(rest, (std::vector<std::string>{"030", "070", "090"}));
  // The scan's own file stays open until this call, and the count of 0 after it shows that the
  // look-up left none open either.
  CloseCatalog(*b_, g.gbytPosBlock, g.gudtShncd.span());
  EXPECT_EQ(g.btr->OpenFileCount(), 0u);
}

}  // namespace
}  // namespace common
