// The notes text of a line: wrapping, the catalogue form, the kind builders' golden texts and
// MakeTokki.
#include "main/goods/notes.h"

#include <gtest/gtest.h>

#include "main/goods/notes_text.h"
#include "tests/main/goods/notes_fixture.h"

namespace goods {
namespace {

using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;

// The leading line break, together with the one that ends a block's last field, puts an empty line
// above the hyphens.
const std::string kRule = "\r\n" + std::string(73, '-') + "\r\n";

// The limit is counted in Shift-JIS bytes, so a full-width character takes two and 30 of them fill
// a piece. The label stands before the first piece, and later pieces start on a new line, indented
// by 14 blanks.
TEST(WrapTokkiText, PiecesOfAtMostSixtyBytes) {
  const std::string indent = "\r\n" + std::string(14, ' ');
  struct Case {
    const char* what;
    std::string value;
    std::string want;
  };
  // Pieces are cut first and trimmed afterwards. In the last case bytes 1 to 60 are a blank and 59
  // e's, bytes 61 to 120 are two blanks, f and 57 g's, and " h" remains; trimming first would move
  // both cuts. A value that fits in 60 bytes is not trimmed. For 59 c's and one full-width
  // character the cut falls at 59, because the character would end at byte 61.
  const Case cases[] = {
      {"exactly 60 bytes stays whole, untrimmed", std::string(58, 'a') + "  ",
       "L" + std::string(58, 'a') + "  "},
      {"61 half-width", std::string(61, 'b'), "L" + std::string(60, 'b') + indent + "b"},
      {"31 full-width",
       [] {
         std::string s;
         for (int i = 0; i < 31; ++i) s += "全";
         return s;
       }(),
       [&] {
         std::string s = "L";
         for (int i = 0; i < 30; ++i) s += "全";
         return s + indent + "全";
       }()},
      {"a full-width character is never split", std::string(59, 'c') + "字",
       "L" + std::string(59, 'c') + indent + "字"},
      {"empty", "", "L"},
      {"a piece of blanks leaves the indent alone", std::string(60, 'd') + std::string(10, ' '),
       "L" + std::string(60, 'd') + indent},
      {"pieces are trimmed, positions are not moved",
       " " + std::string(59, 'e') + "  f" + std::string(57, 'g') + " h",
       "L" + std::string(59, 'e') + indent + "f" + std::string(57, 'g') + indent + "h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapTokkiText("L", 14, "60", c.value), c.want) << c.what;
  }
}

TEST(TokkiCatalogueForm, FromTheNumberOrTheEarlierNumber) {
  struct Case {
    const char* g;
    const char* e;
    const char* jyouken;
    const char* want;
  };
  // The result is 12 bytes without hyphens, padded with blanks. With JYOUKEN "2" an earlier number
  // in parentheses is taken instead, but one without parentheses is ignored. In the "2" case with
  // half-width kana the sixth character goes although it is no hyphen: ten characters become nine,
  // followed by three blanks.
  const Case cases[] = {
      {"12345-67890", "", "1", "1234567890  "},
      {"12345-67890-AB", "", "", "1234567890AB"},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ", "", "1", "ｼﾞｭﾝｾｲｦｼﾖｳ  "},
      {"23456-78901-CD", "(12345-67890)", "2", "1234567890  "},
      {"23456-78901-CD", "(12345-67890-AB)", "2", "1234567890AB"},
      {"23456-78901-CD", "34567-89012", "2", "2345678901CD"},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ", "", "2", "ｼﾞｭﾝｾｦｼﾖｳ   "},
      {"", "", "", "            "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokkiCatalogueForm(c.g, c.e, c.jyouken), c.want) << c.g << " " << c.e;
  }
}

// Holds everything but goods number, YOUTO, KUCGNAME and price constant, so a test can make two
// records equal or different in one chosen field.
std::string Bulb(const std::string& bxmrbno, const std::string& youto,
                 const std::string& kucgname = "P43t", const std::string& price = "0001200") {
  using B = Blv01Record;
  return Rec<B>({{B::kSHOCODE, "030"},
                 {B::kPARTSNO, "1000010"},
                 {B::kKYUNAME, "Ｈ４"},
                 {B::kYOUTO, youto},
                 {B::kBXMRBNO, bxmrbno},
                 {B::kVOLT, "12"},
                 {B::kWATT1, "60"},
                 {B::kWATT2, "55"},
                 {B::kKUCGNAME, kucgname},
                 {B::kCRYBALL, "クリア"},
                 {B::kKOUSHOKU, "白"},
                 {B::kTOKKI, "ハロゲン"},
                 {B::kPRICE, price}});
}

class Notes : public NotesFixture {
 protected:
  void SetUp() override {
    NotesFixture::SetUp();
    using J = recmgr::Blv02Record;
    // A bulb's 純正部番 line is read from this file, not from BLV_01. The maker code must equal the
    // "KX" of the base fixture and the number that of the line, or the lookup finds nothing.
    Catalogue(
        "BLV_02.BTR", "Blv02Record",
        {Rec<J>({{J::kMKRCODE, "KX"}, {J::kBXMRBNO, "1111122222"}, {J::kJUNBNO, "90981-11111"}})});
  }
};

TEST_F(Notes, BulbBlocksOnePerDistinctRecordOfTheGoodsNumber) {
  // Three of the five records carry the line's number, with others in between, so the scan cannot
  // stop at the first mismatch. The one that differs in price is dropped as a repeat, which leaves
  // two blocks.
  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("3333344444", "ヘッド"), Bulb("1111122222", "ヘッド"),
             Bulb("1111122222", "ヘッド", "P43t", "0009999"),  // differs only in price
             Bulb("5555566666", "フォグ"), Bulb("1111122222", "ハイビーム", "")});
  Line(1, "030", "1000010", "バルブ", "11111-22222", "1");
  // Text left from an earlier line must be replaced, not added to.
  b_->g.gstrTokkiText = "前の行の特記";

  ASSERT_TRUE(MakeTokki(*b_, 1).ok());

  // TOKKI keeps its padding: ハロゲン is 8 bytes and 52 blanks bring it to 60, which still fits in one
  // piece and is therefore not trimmed.
  const std::string block1 =
      "球　種　名　：Ｈ４\r\n"
      "用　　　途　：ヘッド\r\n"
      "ボルトワット：12V-60/55W\r\n"
      "口　　　金　：P43t\r\n"
      "ガ ラ ス 球 ：クリア\r\n"
      "光　　　色　：白\r\n"
      "純 正 部 番 ：90981-11111\r\n"
      "純正部番特記：ハロゲン" +
      std::string(52, ' ') + "\r\n" + kRule;
  // The blank KUCGNAME leaves its label standing with nothing behind it; the line is not dropped.
  const std::string block2 =
      "球　種　名　：Ｈ４\r\n"
      "用　　　途　：ハイビーム\r\n"
      "ボルトワット：12V-60/55W\r\n"
      "口　　　金　：\r\n"
      "ガ ラ ス 球 ：クリア\r\n"
      "光　　　色　：白\r\n"
      "純 正 部 番 ：90981-11111\r\n"
      "純正部番特記：ハロゲン" +
      std::string(52, ' ') + "\r\n" + kRule;
  EXPECT_EQ(b_->g.gstrTokkiText, block1 + block2);
  // Kept records are numbered 1 and 2 without gaps, whatever their position in the catalogue.
  EXPECT_EQ(Rows("SELECT RECID FROM BLV_TBL_WK_TOKKI"),
            (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

TEST_F(Notes, ChemicalAndBatteryBlocks) {
  using C = Chm01Record;
  auto chemical = [](const std::string& maker, const std::string& packing) {
    // TOKKI is not set, so the field is all blanks and the block shows the bare label, unlike the
    // padded text of the bulb.
    return Rec<C>({{C::kSHOCODE, "070"},
                   {C::kPARTSNO, "3000010"},
                   {C::kNISUGATA, packing},
                   {C::kNAIYOU, "４Ｌ"},
                   {C::kMKRNAME, maker},
                   {C::kBXMRBNO, "7777788888"},
                   {C::kJUNBNO, "08880-00001"},
                   {C::kKONTANI, "6"}});
  };
  // The second record differs from the first in maker alone and is dropped, so both blocks name
  // the first maker.
  Catalogue("CHM_01.BTR", "Chm01Record",
            {chemical("ソレイユ化成", "缶"), chemical("別の会社", "缶"),  // maker does not count
             chemical("ソレイユ化成", "ペール缶")});
  Line(1, "070", "3000010", "オイル", "77777-88888");
  ASSERT_TRUE(MakeTokki(*b_, 1).ok());
  auto block = [](const std::string& packing) {
    return "メーカー名　：ソレイユ化成\r\n荷　　　姿　：" + packing +
           "\r\n内　　　容　：４Ｌ\r\n純正部番　　：08880-00001\r\n梱包単位　　：6\r\n"
           "純正部番特記：\r\n" +
           kRule;
  };
  EXPECT_EQ(b_->g.gstrTokkiText, block("缶") + block("ペール缶"));

  using T = Bat01Record;
  Catalogue("BAT_01.BTR", "Bat01Record",
            {Rec<T>({{T::kSHOCODE, "090"},
                     {T::kPARTSNO, "2000010"},
                     {T::kRLSEL, "R"},
                     {T::kBXMRBNO, "1111122222"},
                     {T::kJISKATA, "55B24R"},
                     {T::kTOKKI, "寒冷地仕様"}})});
  Line(2, "090", "2000010", "バッテリー", "11111-22222");
  ASSERT_TRUE(MakeTokki(*b_, 2).ok());
  EXPECT_EQ(b_->g.gstrTokkiText,
            "ＪＩＳ型式　：55B24R\r\nＲＬ区分　　：右\r\n純正部番特記：寒冷地仕様" +
                std::string(50, ' ') + "\r\n" + kRule);
  // The request was for a battery, yet the chemical work table is emptied too, so rows of one kind
  // cannot linger into the next request.
  EXPECT_EQ(Count("CHM_TBL_WK_TOKKI"), 0);  // emptied by the second request
}

// No record carrying the goods number is an empty text; the text of an earlier line never
// survives, and a request that cannot be built fails.
TEST_F(Notes, MakeTokkiNeverKeepsAnotherLinesText) {
  Catalogue("BLV_01.BTR", "Blv01Record", {Bulb("1111122222", "ヘッド")});
  Line(1, "030", "1000010", "バルブ", "99999-00000");
  Line(2, "030", "1999999", "バルブ", "11111-22222");
  Line(3, "090", "2000010", "バッテリー", "11111-22222");

  b_->g.gstrTokkiText = "前";
  EXPECT_TRUE(MakeTokki(*b_, 1).ok());
  EXPECT_EQ(b_->g.gstrTokkiText, "");

  struct Case {
    const char* what;
    std::int16_t cid;
    int code;
  };
  for (const Case& c :
       {Case{"no line", 9, kNotesNoLine}, Case{"part code not found", 2, kNotesNotBuilt},
        Case{"catalogue file missing", 3, kNotesNotBuilt}}) {
    // The old text is set again before each request; otherwise the empty text left by the previous
    // case would pass the check by itself.
    b_->g.gstrTokkiText = "前";
    core::Status s = MakeTokki(*b_, c.cid);
    EXPECT_EQ(s.code(), c.code) << c.what;
    EXPECT_EQ(b_->g.gstrTokkiText, "") << c.what;
  }
}

}  // namespace
}  // namespace goods
