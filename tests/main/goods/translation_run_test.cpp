// The translation run over every goods kind, with a recording main window.
#include "main/mainscreen/translation_run.h"

#include <gtest/gtest.h>

#include "main/common/goods_number.h"
#include "main/goods/goods_records.h"
#include "platform/bxmr32/fake_export_library.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using recmgr::SyotbRecord;

// What the run asked of the main window, in order.
struct Window {
  std::vector<std::string> calls;
  bool year_visible = true;
  // The functions keep a pointer to this object, so it has to outlive the hooks made from it. The
  // question about the year box is answered but not recorded, as it changes nothing in the window.
  mainscreen::TranslationHooks Hooks() {
    mainscreen::TranslationHooks h;
    h.refresh_data = [this] { calls.push_back("refresh_data"); };
    h.save_vehicle_header = [this] { calls.push_back("save_vehicle_header"); };
    h.open_selection = [this] { calls.push_back("open_selection"); };
    h.show_message = [this](int code) { calls.push_back("message " + std::to_string(code)); };
    h.reset_pending_lines = [this](int s) { calls.push_back("reset " + std::to_string(s)); };
    h.refresh_main_grid = [this] { calls.push_back("refresh_main_grid"); };
    h.show_estimate_total = [this] { calls.push_back("show_estimate_total"); };
    h.year_box_visible = [this] { return year_visible; };
    h.set_focus = [this](std::string_view c) { calls.push_back("focus " + std::string(c)); };
    return h;
  }
};

class TranslationRunTest : public GoodsTest {
 protected:
  void SetUp() override {
    GoodsTest::SetUp();
    // The fake library takes the place of the real one, and no replies are scripted because none
    // of the records made here names a replacement.
    b_->g.bxmr32 = std::make_unique<bxmr32::FakeExportLibrary>();
    Catalogue<Blv01Record>({Rec<Blv01Record>({{Blv01Record::kSHOCODE, "030"},
                                              {Blv01Record::kPARTSNO, "3001001"},
                                              {Blv01Record::kBXMRBNO, "9001110010"}})});
    Catalogue<Bat01Record>({Rec<Bat01Record>({{Bat01Record::kSHOCODE, "090"},
                                              {Bat01Record::kPARTSNO, "9001001"},
                                              {Bat01Record::kBXMRBNO, "9101110010"}}),
                            Rec<Bat01Record>({{Bat01Record::kSHOCODE, "090"},
                                              {Bat01Record::kPARTSNO, "9001001"},
                                              {Bat01Record::kBXMRBNO, "9101110020"}})});
    Catalogue<Chm01Record>({Rec<Chm01Record>({{Chm01Record::kSHOCODE, "070"},
                                              {Chm01Record::kPARTSNO, "7001001"},
                                              {Chm01Record::kBXMRBNO, "9701110010"}})});
    // These records have neither type code nor car name, so they are found only under a blank key.
    // Their number is 101, one more than the hundred the walk accepts, which gives the command
    // test its case of too many.
    std::vector<std::string> many(101, Rec<SyotbRecord>({{SyotbRecord::kSHOCODE, "010"},
                                                         {SyotbRecord::kPARTSNO, "1001001"},
                                                         {SyotbRecord::kBXMRBNO, "1001110010"}}));
    Catalogue<SyotbRecord>(many);
  }
  std::string State(int cid) { return Line(cid).at("HONFLG"); }
  Window window_;
};

TEST_F(TranslationRunTest, EveryNewLineGoesToTheResolverOfItsKindOnce) {
  AddLine(1, "030", "3001001", 1);  // bulb, one goods number
  AddLine(2, "07X", "7001001", 1);  // chemical whatever follows the kind
  AddLine(3, "090", "9001001", 1);  // battery, two goods numbers
  AddLine(4, "0", "3001001", 1);    // one character: other goods, nothing fits the part code
  AddLine(5, "030", "3001001", 1, "2");
  AddLine(6, "030", "3009999", 1, "1");
  b_->g.gstrShakata = "ZZZ";
  EXPECT_EQ(mainscreen::ResolveNewGoodsLines(*b_, window_.Hooks()), 0);
  EXPECT_EQ(Line(1).at("BXMRBNO"), "90011-10010");
  EXPECT_EQ(Line(2).at("BXMRBNO"), "97011-10010");
  EXPECT_EQ(State(3), "2");
  EXPECT_EQ(Line(4).at("BXMRBNO"), kNoGoods);
  EXPECT_EQ(Line(5).at("BXMRBNO"), "<null>");
  EXPECT_EQ(Line(6).at("BXMRBNO"), "<null>");
  // The data is refreshed once for the whole walk, not once for each of the four lines.
  EXPECT_EQ(window_.calls, std::vector<std::string>{"refresh_data"});
  EXPECT_EQ(b_->g.gintSyotbCached, 0);
}

// Other goods are searched by car name only when the vehicle was chosen by maker and car name.
TEST_F(TranslationRunTest, CarNameSearchFollowsTheKeyMode) {
  b_->g.gstrShakata = "ZZZ";
  AddLine(1, "010", "1001001", 1);
  // The type code ZZZ stays set through both halves and only the key mode changes. The different
  // results therefore come from the choice of search and not from the vehicle.
  b_->g.gintCarKeyMode = 1;
  EXPECT_EQ(mainscreen::ResolveNewGoodsLines(*b_, window_.Hooks()), 0);
  EXPECT_EQ(Line(1).at("BXMRBNO"), kNoGoods);  // nothing filed under ZZZ
  AddLine(2, "010", "1001001", 1);
  b_->g.gintCarKeyMode = 2;
  EXPECT_EQ(mainscreen::ResolveNewGoodsLines(*b_, window_.Hooks()), 0);
  EXPECT_EQ(Line(2).at("BXMRBNO"), "10011-10010");  // filed under the (blank) car name
}

TEST_F(TranslationRunTest, CommandsAfterTheWalk) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> lines;  // SHOCODE, PARTSNO of new lines
    bool menu;
    bool year_visible;
    std::vector<std::string> calls;
  };
  // The expected commands show the order of precedence. A line waiting for a choice comes before
  // one with too many records: the third case has both, and only the selection opens. Too many
  // records brings the message, resets the pending lines and puts the focus on the year box, or on
  // the chassis box if the year box is hidden. The menu command differs by saving the vehicle
  // header first.
  const Case cases[] = {
      {"nothing new", {}, false, true, {}},
      {"finished",
       {{"030", "3001001"}},
       false,
       true,
       {"refresh_data", "refresh_main_grid", "focus txtBuCode", "show_estimate_total"}},
      {"waiting for a choice",
       {{"090", "9001001"}, {"010", "1001001"}},
       false,
       true,
       {"refresh_data", "open_selection"}},
      {"too many, year box shown",
       {{"010", "1001001"}},
       false,
       true,
       {"refresh_data", "message 28", "reset 1", "refresh_main_grid", "focus txtYear",
        "show_estimate_total"}},
      {"menu, too many, chassis box",
       {{"010", "1001001"}},
       true,
       false,
       {"save_vehicle_header", "refresh_data", "message 28", "reset 1", "refresh_main_grid",
        "focus txtCarBango", "show_estimate_total"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    int cid = 1;
    for (const auto& [shocode, partsno] : c.lines) AddLine(cid++, shocode, partsno, 1);
    AddLine(50, "030", "3001001", 1, "2");  // an old waiting line: not offered without new lines
    if (c.name != "nothing new") Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 50");
    window_ = Window();
    window_.year_visible = c.year_visible;
    if (c.menu) {
      mainscreen::mnuT_Honyaku_Click(*b_, window_.Hooks());
    } else {
      mainscreen::Translate(*b_, window_.Hooks());
    }
    EXPECT_EQ(window_.calls, c.calls);
    // The pointer must be back to its default shape after each run, also when there was nothing to
    // translate.
    EXPECT_EQ(host_->pointer, forms::kPointerDefault);
  }
}

// A failing line does not hide the others: the list and total are refreshed and the waiting
// lines are offered in the same run.
TEST_F(TranslationRunTest, FailingResolverStillRefreshesAndOffersTheChoice) {
  // The renamed column makes writing a note fail. A bulb with one number needs a note and cannot
  // be finished, while a battery with two numbers writes none and still reaches its state.
  Exec("ALTER TABLE TOKKI_TBL RENAME COLUMN KYUNAME TO KYUNAME_GONE");
  AddLine(1, "030", "3001001", 1);
  AddLine(2, "030", "3001001", 1);
  // Both lines fail and each shows its own box, yet the result is 1, so it is a sign that
  // something failed and not a count.
  EXPECT_EQ(mainscreen::ResolveNewGoodsLines(*b_, window_.Hooks()), 1);
  EXPECT_EQ(State(1), "0");
  EXPECT_EQ(Boxes().size(), 2u);

  window_ = Window();
  Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 2");
  AddLine(3, "090", "9001001", 1);
  mainscreen::Translate(*b_, window_.Hooks());
  EXPECT_EQ(State(3), "2");
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"refresh_data", "open_selection"}));

  window_ = Window();
  Exec("UPDATE WBXMR01 SET HONFLG = '1' WHERE CID = 3");
  mainscreen::Translate(*b_, window_.Hooks());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"refresh_data", "refresh_main_grid",
                                                     "focus txtBuCode", "show_estimate_total"}));
}

}  // namespace
}  // namespace goods
