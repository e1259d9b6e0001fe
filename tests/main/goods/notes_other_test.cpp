// The notes of other goods: the records of SYOTB.BTR that belong to the line and fit the vehicle.
#include <gtest/gtest.h>

#include "main/goods/notes.h"
#include "platform/text/sjis.h"
#include "tests/main/goods/notes_fixture.h"

namespace goods {
namespace {

using recmgr::SyotbRecord;
using S = SyotbRecord;

const std::string kRule = "\r\n" + std::string(73, '-') + "\r\n";
const std::string kIndent = "\r\n" + std::string(14, ' ');

std::string Other(const std::string& shaname, const std::string& shakata,
                  const std::string& partsno, const std::string& bxmrbno, const std::string& haikir,
                  const std::string& tokext = "T001") {
  return Rec<S>({{S::kSHANAME, shaname},
                 {S::kSHAKATA, shakata},
                 {S::kSHOCODE, "010"},
                 {S::kPARTSNO, partsno},
                 {S::kBXMRBNO, bxmrbno},
                 {S::kENGINE, "EN1"},
                 {S::kHAIKIR, haikir},
                 {S::kNENRYO, "ガソリン"},
                 {S::kSAIYO, "199001"},
                 {S::kHAISHI, "199912"},
                 {S::kJUNBNO, "12345-ABC"},
                 {S::kHANEXT, "000"},
                 {S::kTOKEXT, tokext},
                 {S::kVINFROM, "0000000"},
                 {S::kVINTO, "1234567"},
                 {S::kPRICE, "0002500"}});
}

std::string Repeat(const char* c, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

class OtherNotes : public NotesFixture {
 protected:
  void SetUp() override {
    NotesFixture::SetUp();
    using T = recmgr::TkextRecord;
    Catalogue(
        "TKEXT.BTR", "TkextRecord",
        {Rec<T>({{T::kTOKEXT, "T001"}, {T::kTEXT1, "注意書き"}, {T::kTEXT2, Repeat("字", 70)}}),
         Rec<T>({{T::kTOKEXT, "T002"}})});
  }
  // The block of a record of the fixture with displacement `size`; for a maker identified by
  // chassis number the range starts at "0000000", so its line is the bare label.
  static std::string Block(const std::string& size, bool chassis) {
    return std::string(chassis ? "車 体 番 号 ：\r\n" : "採 廃 年 月 ：9001-9912\r\n") +
           "燃　　　料  ：ガソリン\r\n"
           "排　気　量　：" +
           size +
           "cc\r\n"
           "純 正 部 番 ：12345-ABC\r\n"
           "車 種 型 式 ：ABC\r\n"
           "エンジン型式：EN1\r\n"
           "純正部番特記：注意書き" +
           kIndent + "\r\n" + "BQ/V部番特記：" + Repeat("字", 30) + kIndent + Repeat("字", 30) +
           kIndent + Repeat("字", 10) + kIndent + kIndent + "\r\n" + kRule;
  }
};

TEST_F(OtherNotes, ByTypeCodeOneBlockPerKeptRecordOfThePartCode) {
  b_->g.gstrShakata = "ABC";
  Catalogue("SYOTB.BTR", "SyotbRecord",
            {Other("", "ABC", "5000010", "1111122222", "1500"),
             Other("ルミナ", "ABC", "5000010", "1111122222", "1500"),  // car name does not count
             Other("", "ABC", "5000010", "9999900000", "1500"),
             Other("", "ABC", "5000010", "1111122222", "2000"),
             Other("", "ABC", "5000020", "1111122222", "1800"),  // another part code
             Other("", "ABD", "5000010", "1111122222", "2500")});
  Line(1, "010", "5000010", "ワイパー", "11111-22222");

  ASSERT_TRUE(MakeTokki(*b_, 1).ok());
  EXPECT_EQ(b_->g.gstrTokkiText, Block("1500", false) + Block("2000", false));
  EXPECT_EQ(Rows("SELECT RECID, PARTSNO, PTSNAME, SAIYOU, HAISHI FROM SHO_TBL"),
            (std::vector<std::vector<std::string>>{{"1", "5000010", "", "9001", "9912"},
                                                   {"2", "5000010", "", "9001", "9912"}}));
}

TEST_F(OtherNotes, RecordsWithoutANoteAreKeptOnceLikeTheOthers) {
  // No note code, or one that TKEXT.BTR lacks: a repeated record is still the same record.
  b_->g.gstrShakata = "ABC";
  Catalogue("SYOTB.BTR", "SyotbRecord",
            {Other("", "ABC", "5000010", "1111122222", "1500", "    "),
             Other("", "ABC", "5000010", "1111122222", "1500", "    "),
             Other("", "ABC", "5000010", "1111122222", "2000", "T999"),
             Other("", "ABC", "5000010", "1111122222", "2000", "T999")});
  Line(1, "010", "5000010", "ワイパー", "11111-22222");
  ASSERT_TRUE(MakeTokki(*b_, 1).ok());
  EXPECT_EQ(Rows("SELECT RECID FROM SHO_TBL"),
            (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

TEST_F(OtherNotes, ByCarNameEndsWhereThePartCodeChanges) {
  b_->g.gintCarKeyMode = 2;
  b_->g.gstrShaName = "ルミナ";
  b_->g.gstrMkrCode = "HN";
  Catalogue("SYOTB.BTR", "SyotbRecord",
            {Other("ルミナ", "ABC", "5000010", "1111122222", "1500"),
             Other("ルミナ", "ABC", "5000020", "1111122222", "1800"),
             Other("ルミナ", "ABC", "5000030", "1111122222", "2000")});
  Line(1, "010", "5000010", "ワイパー", "11111-22222");
  ASSERT_TRUE(MakeTokki(*b_, 1).ok());
  EXPECT_EQ(b_->g.gstrTokkiText, Block("1500", true));
}

TEST_F(OtherNotes, BareLabelsAndWhatCannotBeBuilt) {
  b_->g.gstrShakata = "ABC";
  Catalogue("SYOTB.BTR", "SyotbRecord",
            {Rec<S>({{S::kSHAKATA, "ABC"},
                     {S::kPARTSNO, "5000010"},
                     {S::kBXMRBNO, "1111122222"},
                     {S::kHAIKIR, "     "},
                     {S::kTOKEXT, "T002"}})});
  Line(1, "010", "5000010", "ワイパー", "11111-22222");
  Line(2, "010", "5000099", "ワイパー", "11111-22222");
  ASSERT_TRUE(MakeTokki(*b_, 1).ok());
  EXPECT_EQ(b_->g.gstrTokkiText,
            "採 廃 年 月 ：\r\n燃　　　料  ：        \r\n排　気　量　：\r\n純 正 部 番 ：\r\n"
            "車 種 型 式 ：ABC\r\nエンジン型式：\r\n純正部番特記：\r\n\r\nBQ/V部番特記：\r\n" +
                kRule);
  // The part code has no record: nothing is built, and the text of line 1 is gone.
  EXPECT_EQ(MakeTokki(*b_, 2).code(), kNotesNotBuilt);
  EXPECT_EQ(b_->g.gstrTokkiText, "");
}

// A record met after the first whose car name is no longer the one its key says (a byte changed
// in place on the disc): the read of it is the damaged file's, told by its Windows path, and no
// notes are built without it and the records after it.
TEST_F(OtherNotes, ADamagedRecordAfterTheFirstIsToldAndNothingIsBuilt) {
  b_->g.gintCarKeyMode = 2;
  b_->g.gstrShaName = "ルミナ";
  b_->g.gstrMkrCode = "HN";
  Catalogue("SYOTB.BTR", "SyotbRecord",
            {Other("ルミナ", "ABC", "5000010", "1111122222", "1500"),
             Other("ルミナ", "ABC", "5000010", "1111122222", "2000", "T009")});
  Line(1, "010", "5000010", "ワイパー", "11111-22222");
  std::string bytes = tmp_.Read("Q/BXMR/SYOTB.BTR");
  const std::size_t second = bytes.find("T009") - S::kTOKEXT.offset;
  bytes[second + S::kSHANAME.offset + text::ToSjis("ルミナ").size()] = 'X';
  tmp_.Write("Q/BXMR/SYOTB.BTR", bytes);
  EXPECT_EQ(MakeTokki(*b_, 1).code(), kNotesNotBuilt);
  EXPECT_EQ(b_->g.gstrTokkiText, "");
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\SYOTB.BTR)が不正です");
}

}  // namespace
}  // namespace goods
