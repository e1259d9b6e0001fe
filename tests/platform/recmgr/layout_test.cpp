/*
 * Resolves names to record layouts and fields in the first test, then in the second writes text
 * through typed fields and reads it back both as values and as bytes of the record.
 */
#include "platform/recmgr/layout.h"

#include <gtest/gtest.h>

#include "platform/recmgr/record_buffer.h"

namespace recmgr {
namespace {

TEST(LayoutTest, FindsLayoutsByTypeAndFileName) {
  struct Case {
    const char* name;
    const char* type;
  };
  // The type name, the file name in either case and the file name without its extension all lead
  // to the same layout; TW0101.opb is found by its extension.
  const std::vector<Case> cases = {
      {"RubetRecord", "RubetRecord"}, {"RUBET.BTR", "RubetRecord"}, {"rubet.btr", "RubetRecord"},
      {"BLV_02", "Blv02Record"},      {"OpaRecord", "OpaRecord"},   {"TW0101.opb", "OpbRecord"},
      {"rubet", "RubetRecord"},
  };
  for (const Case& c : cases) {
    const LayoutInfo* l = FindLayout(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->type_name, c.type) << c.name;
  }
  EXPECT_EQ(FindLayout("NOSUCH.BTR"), nullptr);
  EXPECT_EQ(AllLayouts().size(), 19u);
  const LayoutInfo* rubet = FindLayout("RubetRecord");
  ASSERT_NE(FindField(*rubet, "VINTO"), nullptr);
  EXPECT_EQ(FindField(*rubet, "VINTO")->offset, 92u);
  EXPECT_EQ(FindField(*rubet, "vinto"), nullptr);  // field names are exact
}

TEST(RecordBufferTest, TypedFieldsStayInsideTheirBytes) {
  RecordBuffer<SihanRecord> sihan;
  EXPECT_EQ(sihan.view(), std::string(SihanRecord::kSize, ' '));
  sihan.Set(SihanRecord::kBXMRBNO, "ABCDE12345XYZ");  // one byte too long: cut
  sihan.Set(SihanRecord::kSHNBUBAN, "P-1", 1);
  sihan.Set(SihanRecord::kSHNMNAME, "東西工業株式会社ながいなまえ", 1);  // 28 bytes: cut to 20
  EXPECT_EQ(sihan.Get(SihanRecord::kBXMRBNO), "ABCDE12345XY");
  EXPECT_EQ(sihan.Raw(SihanRecord::kSHNBUBAN, 1), "P-1                 ");
  // Twenty bytes hold ten double-byte characters, so this cut falls between two characters.
  EXPECT_EQ(sihan.Get(SihanRecord::kSHNMNAME, 1), "東西工業株式会社なが");
  EXPECT_EQ(sihan.Get(SihanRecord::kSHNBUBAN, 0), std::string(20, ' '));
  EXPECT_EQ(sihan.Get(SihanRecord::kSHNBUBAN, 2), std::string(20, ' '));
  EXPECT_EQ(sihan.view().substr(54, 3), "P-1");
  // The Z cut from the 13-byte value would have landed on byte 12; blanks show that it did not
  // spill.
  EXPECT_EQ(sihan.view().substr(12, 2), "  ");

  RecordBuffer<KycrnRecord> kycrn;
  // The last of 16 entries: 144 + 8 = 152 is the end of the record.
  kycrn.SetRaw(KycrnRecord::kHAIKIR, "1500cc", 15);
  EXPECT_EQ(kycrn.view().substr(144, 8), "1500cc  ");
}

}  // namespace
}  // namespace recmgr
