// The translation run on the demo installation's catalogue disc, with the real export library
// over its VORNPPPD: the demo vehicle 10234-0011 and one line per demo part code, as the vehicle
// confirmation and the part-code entry leave them; then the menu command (F5).
#include <gtest/gtest.h>

#include <filesystem>

#include "main/common/goods_number.h"
#include "main/goods/goods_records.h"
#include "main/mainscreen/translation_run.h"
#include "platform/forms/application.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

// Runs the menu command once over twelve estimate lines and compares what it wrote to each. SetUp
// lays the demo disc over the fixture's Q tree and puts the vehicle into the shared state, which
// has to happen before the command starts. The test then adds the lines, registers a plain form
// for the selection window, runs the command, and reads the estimate lines and their notes rows
// back through the fixture.
class DemoTranslationTest : public GoodsTest {
 protected:
  void SetUp() override {
    // The base step comes first because it stores maker code "KR" in the same state; run later, it
    // would overwrite the "TW" set below.
    GoodsTest::SetUp();
    // Without overwrite_existing, a file already laid down under the same name would make the copy
    // throw.
    std::filesystem::copy(std::string(BXMR_GOODS_DEMO_ROOT) + "/Q", tmp_.At("Q"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    common::BxmrState& g = b_->g;
    g.gstrMkrCode = "TW";
    g.gstrShaName = "ミライエ";
    g.gstrShakata = "DBA-MRE10";
    g.gstrEngine = "1NR";
    g.gstrHaikir = "1300";
    g.gstrNenryo = "ガソリン";
    g.gstrCatalog = "TW0101";
    g.gstrKataren = "MR10";
  }
};

TEST_F(DemoTranslationTest, F5TranslatesTheDemoPartCodes) {
  const std::pair<const char*, const char*> codes[] = {
      {"031", "HL001"}, {"031", "HL002"}, {"032", "TL001"}, {"033", "TS002"},
      {"091", "BT001"}, {"071", "EO001"}, {"071", "EO002"}, {"011", "WB011"},
      {"011", "WB012"}, {"051", "BP001"}, {"061", "AF001"}, {"062", "OF001"}};
  int cid = 1;
  for (const auto& [shocode, partsno] : codes) {
    AddLine(cid, shocode, partsno, cid == 5 ? 2 : 1);
    ++cid;
  }
  // The part-number selection window, as far as the run opens it.
  forms::Application app;
  b_->app = &app;
  bool selection = false;
  b_->screens.Register("fWBxmr03", [&](common::Bxmr&) -> core::Result<forms::Form*> {
    selection = true;
    auto f = app.Load<forms::Form>("fWBxmr03", "fWBxmr03");
    if (!f.ok()) return f.status();
    return f.value();
  });
  mainscreen::mnuT_Honyaku_Click(*b_);
  EXPECT_TRUE(selection);
  EXPECT_TRUE(Boxes().empty());

  struct Expect {
    int cid;
    std::string honflg, bxmrbno, tekiyou, altbno, junbno;
    std::size_t notes;
  };
  const Expect expected[] = {
      {1, "1", "90981-20010", "1,980", "", "90981-WE010      ", 2},
      {2, "2", "<null>", "<null>", "<null>", "<null>", 0},
      {3, "1", "90981-30010", "330", "", std::string(20, ' '), 1},
      {4, "1", kNoGoods, "<null>", "<null>", "<null>", 0},
      {5, "1", "28800-30010", "    12,800", "", "28800-WB019      ", 2},
      {6, "1", "08880-20010", "     4,380", "", "MN-0W20-4L          ", 1},
      {7, "2", "<null>", "<null>", "<null>", "<null>", 0},
      {8, "1", "85212-10030", "     1,980", "(85212-10010)", "TW-85212-10010   ", 1},
      {9, "1", "85212-10040", "     1,500", "", "TW-85212-10040   ", 1},
      {10, "1", "04465-20010", "     6,800", "04465-20020", "TW-04465-20010   ", 1},
      {11, "1", "17801-20020-01", "     2,640", "(17801-20010-01)", "TW-17801-20010   ", 1},
      {12, "1", kNoGoods, "<null>", "<null>", "<null>", 0},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.cid);
    const Row line = Line(e.cid);
    EXPECT_EQ(line.at("HONFLG"), e.honflg);
    EXPECT_EQ(line.at("BXMRBNO"), e.bxmrbno);
    EXPECT_EQ(line.at("TEKIYOU"), e.tekiyou);
    EXPECT_EQ(line.at("ALTBNO"), e.altbno);
    EXPECT_EQ(line.at("JUNBNO"), e.junbno);
    const std::string id = line.at("TOKKIID");
    // A Null TOKKIID is looked up as -1, which keeps the SQL well formed and is expected to match
    // no notes rows.
    EXPECT_EQ(
        Rows("SELECT * FROM TOKKI_TBL WHERE TOKKIID = " + (id == "<null>" ? "-1" : id)).size(),
        e.notes);
  }
  EXPECT_EQ(Line(1).at("SHIFLG"), "1");
  EXPECT_EQ(Line(1).at("BLTWAT"), "12V-60/55W");
  EXPECT_EQ(Line(5).at("RLSEL"), "左");
  EXPECT_EQ(Line(5).at("SUBCALC"), "25600");
  EXPECT_EQ(Line(8).at("SOUBETU"), "B");
  EXPECT_EQ(Line(8).at("ALTBNOFLG"), "1");
  EXPECT_EQ(text::vb::Trim(Line(8).at("TOKKI")), "寒冷地仕様車を除く");
  EXPECT_EQ(Line(11).at("SOUBETU"), "C");
  EXPECT_EQ(text::vb::Trim(b_->g.gstrVornKey1), "Q:\\VORNPPPD");
}

}  // namespace
}  // namespace goods
