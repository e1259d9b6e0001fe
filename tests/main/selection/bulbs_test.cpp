// The bulb illustration and the bulb list: the charts stepped through by the kinds offered, the
// hot spots of the cells, the list of an illustration number, the mark of a picked row, and the
// windows going with the selection screen.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/selection/bulb_charts.h"
#include "main/selection/fwbxmr04.h"
#include "main/selection/fwbxmr05.h"
#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

TEST(BulbCharts, EveryCellLiesInItsPictureAndEveryNumberHasACell) {
  std::vector<bool> numbered(63, false);
  for (const BulbChart& chart : kBulbCharts) {
    for (const BulbCell& cell : chart.cells) {
      EXPECT_LT(cell.x1, cell.x2);
      EXPECT_LT(cell.y1, cell.y2);
      EXPECT_LE(cell.x2, chart.width) << cell.number;
      EXPECT_LE(cell.y2, chart.height) << cell.number;
      numbered[static_cast<std::size_t>(cell.number)] = true;
    }
  }
  for (int n = 1; n <= 62; ++n) EXPECT_TRUE(numbered[static_cast<std::size_t>(n)]) << n;
}

// The rows of a catalogue source (tab-separated, a header of field names), each by field name.
std::vector<std::map<std::string, std::string>> SourceRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::map<std::string, std::string>> rows;
  std::string line;
  std::vector<std::string> names;
  auto fields = [](const std::string& text) {
    std::vector<std::string> out;
    std::stringstream cut(text);
    std::string f;
    while (std::getline(cut, f, '\t')) out.push_back(f);
    return out;
  };
  if (std::getline(in, line)) names = fields(line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> values = fields(line);
    std::map<std::string, std::string>& row = rows.emplace_back();
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) row[names[i]] = values[i];
  }
  return rows;
}

// Every bulb of the demo catalogue that the charts offer stands in a cell of a chart of its own
// kind, and that cell names its type: a click on the cell drawn "H11" lists H11 bulbs.
TEST(BulbCharts, TheDemoCataloguesBulbsAreOfTheTypeTheirCellNames) {
  const auto rows = SourceRows(BXMR_DEMO_CATALOGUE "/blv_01.tsv");
  int charted = 0;
  for (const auto& row : rows) {
    const std::string& code = row.at("SHOCODE");
    const BulbKind* kind = nullptr;
    for (const BulbKind& k : kBulbKinds) {
      if (code == k.goods_code) kind = &k;
    }
    if (kind == nullptr) continue;  // a bulb the charts do not offer
    ++charted;
    const int number = std::stoi(row.at("ILSTNO"));
    const std::string& name = row.at("KYUNAME");
    SCOPED_TRACE(row.at("BXMRBNO") + " " + name + " in cell " + std::to_string(number));
    bool in_kind = false;
    for (int picture : kind->pictures) {
      if (picture == kEndOfPictures) break;
      for (const BulbCell& cell : FindBulbChart(picture)->cells) in_kind |= cell.number == number;
    }
    EXPECT_TRUE(in_kind);
    const std::string type(BulbTypeOf(number));
    ASSERT_FALSE(type.empty());
    // The name ends in the type, not in a longer type that ends the same way ("H11", not "PH11").
    ASSERT_GE(name.size(), type.size());
    const std::size_t at = name.size() - type.size();
    EXPECT_EQ(name.substr(at), type);
    if (at > 0) {
      EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(name[at - 1])));
    }
  }
  EXPECT_GT(charted, 0);
}

class Bulbs : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    std::vector<std::string> bulbs;
    // Illustration numbers 5, 3, 5, then fourteen of 7.
    bulbs.push_back(Bulb("TL001", "9098130001", "05"));
    bulbs.push_back(Bulb("TL001", "9098130002", "03"));
    bulbs.push_back(Bulb("TL001", "9098130003", "05"));
    for (int i = 10; i < 24; ++i) bulbs.push_back(Bulb("TL001", "90981300" + std::to_string(i), "07"));
    Catalogue<Blv01Record>(bulbs);
    AddLine(1, "03A", "TL001", 1, "2");
    selection_ = Open();
    ASSERT_NE(selection_, nullptr);
  }
  fWBxmr04* Illustration() { return dynamic_cast<fWBxmr04*>(app_.Forms().Find("fWBxmr04")); }
  fWBxmr05* List() { return dynamic_cast<fWBxmr05*>(app_.Forms().Find("fWBxmr05")); }
  fWBxmr04& OpenIllustration() {
    EXPECT_TRUE(driver_.ClickToolbar(*selection_->Toolbar1, 5).ok());
    EXPECT_NE(Illustration(), nullptr);
    return *Illustration();
  }
  // A release over the picture at pixel (x, y).
  void ClickAt(fWBxmr04& f, int x, int y) {
    ASSERT_TRUE(driver_.Mouse(*f.imgBalve, forms::kLeftButton, x * 15 + 7, y * 15 + 7).ok());
  }
  fWBxmr03* selection_ = nullptr;
};

// The pictures of the offered kinds one after the other, round again; the caption names the
// kind of the picture shown; with no kind offered the stepping ends.
TEST_F(Bulbs, SteppingThroughTheOfferedKinds) {
  struct Case {
    std::array<std::int16_t, 3> kinds;
    std::vector<int> pictures;  // after the load, then after each ｲﾗｽﾄ切替
    const char* first_caption;
  };
  const Case cases[] = {{{1, 0, 0}, {2, 3, 2, 3}, "ハイパワーハロゲン"},
                        {{0, 1, 1}, {4, 5, 11, 6, 7, 8, 9, 12, 4}, "ハロゲン"},
                        {{0, 0, 0}, {0, 0}, "イラスト"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_caption);
    b_->screens.Unload("fWBxmr04");
    for (std::size_t i = 0; i < 3; ++i) b_->g.gintBulbKinds[i] = c.kinds[i];
    auto* f = dynamic_cast<fWBxmr04*>(b_->screens.Load("fWBxmr04").value());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), c.first_caption);
    std::vector<int> seen = {f->CurrentPicture()};
    for (std::size_t i = 1; i < c.pictures.size(); ++i) {
      f->NextBulbKind();
      seen.push_back(f->CurrentPicture());
      if (f->CurrentPicture() == 6) {
        EXPECT_EQ(f->Caption(), "一般球");
      }
    }
    EXPECT_EQ(seen, c.pictures);
  }
}

// A release in a cell opens the list of its number, a release on a border or outside the cells
// opens nothing; the selection screen's commands are open again either way.
TEST_F(Bulbs, HotSpotsOfTheCells) {
  struct Case {
    std::array<std::int16_t, 3> kinds;
    int steps;  // ｲﾗｽﾄ切替 presses after the load
    int picture;
    int x, y;
    int number;  // 0: nothing opens
  };
  const Case cases[] = {
      {{1, 0, 0}, 0, 2, 61, 100, 1},   {{1, 0, 0}, 0, 2, 122, 100, 0},
      {{1, 0, 0}, 0, 2, 0, 100, 0},    {{1, 0, 0}, 0, 2, 300, 400, 8},
      {{0, 0, 1}, 0, 6, 219, 300, 34}, {{0, 0, 1}, 0, 6, 219, 100, 0},
      {{0, 1, 0}, 1, 5, 100, 100, 10}, {{0, 1, 0}, 2, 11, 604, 498, 60},
      {{0, 0, 1}, 4, 12, 150, 100, 0}, {{0, 0, 1}, 4, 12, 151, 100, 0},
      {{0, 0, 1}, 4, 12, 152, 100, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture) + " " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    b_->screens.Unload("fWBxmr05");
    b_->screens.Unload("fWBxmr04");
    b_->g.gintChosenIllustNo = 0;
    for (std::size_t i = 0; i < 3; ++i) b_->g.gintBulbKinds[i] = c.kinds[i];
    auto* f = dynamic_cast<fWBxmr04*>(b_->screens.Load("fWBxmr04").value());
    ASSERT_TRUE(f->Show(forms::kModeless).ok());
    EXPECT_FALSE(selection_->cmbOk->Enabled());
    for (int i = 0; i < c.steps; ++i) f->NextBulbKind();
    ASSERT_EQ(f->CurrentPicture(), c.picture);
    ClickAt(*f, c.x, c.y);
    EXPECT_EQ(b_->g.gintChosenIllustNo, c.number);
    EXPECT_EQ(List() != nullptr, c.number != 0);
    EXPECT_EQ(f->Visible(), c.number == 0);
    EXPECT_TRUE(selection_->cmbOk->Enabled());
    EXPECT_TRUE(selection_->mnuFILE->Enabled());
  }
}

// The list shows the candidates of the number in table order, each with its candidate number; a
// click on a row marks it and closes the list and the illustration.
TEST_F(Bulbs, TheListOfANumberAndThePickedRow) {
  fWBxmr04& f = OpenIllustration();
  EXPECT_TRUE(f.Topmost());
  ClickAt(f, 400, 100);  // cell 4 of picture 2: no candidate carries it
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->lblRow(1)->Caption(), "");
  ASSERT_TRUE(driver_.Click(*List()->cmdCancel).ok());
  EXPECT_EQ(List(), nullptr);
  EXPECT_TRUE(f.Visible());

  ClickAt(f, 500, 100);  // cell 5
  fWBxmr05* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lblRow(1)->Caption(), "1");
  EXPECT_EQ(list->lblRow(2)->Caption(), "3");
  EXPECT_EQ(list->lblSBango(2)->Caption(), " 90981-30003");
  EXPECT_EQ(list->lblRow(3)->Caption(), "");
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_TRUE(driver_.Click(*list->lblTekiyo(2)).ok());
  EXPECT_EQ(Rows("SELECT RECID FROM BLV_TBLS WHERE SELFLG = '**'").size(), 1u);
  EXPECT_EQ(Rows("SELECT SELFLG FROM BLV_TBLS WHERE RECID = 3")[0].at("SELFLG"), "**");
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(Illustration(), nullptr);
  EXPECT_EQ(selection_->CurrentGrid().CellValue(2, 1), "**");
}

// A pick the work database does not keep is told: the candidate would be missing at the commit.
TEST_F(Bulbs, ARefusedPickIsTold) {
  fWBxmr04& f = OpenIllustration();
  ClickAt(f, 500, 100);  // cell 5
  fWBxmr05* list = List();
  ASSERT_NE(list, nullptr);
  Exec("CREATE TRIGGER refused_pick BEFORE UPDATE ON BLV_TBLS "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  host_->boxes.clear();
  ASSERT_TRUE(driver_.Click(*list->lblTekiyo(2)).ok());
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("商品の選択を保存できませんでした。\r", 0), 0u) << boxes[0];
  EXPECT_TRUE(Rows("SELECT RECID FROM BLV_TBLS WHERE SELFLG = '**'").empty());
  EXPECT_EQ(List(), nullptr);
}

// More candidates of the number than the list's twelve rows: the twelve and a notice.
TEST_F(Bulbs, MoreThanTwelveRowsGiveTheNotice) {
  fWBxmr04& f = OpenIllustration();
  ClickAt(f, 200, 300);  // cell 7
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->lblRow(12)->Caption(), "15");
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"表示されていないデータがあります。\rご注意ください"});
}

// The illustration and its list go with the selection screen; left alone they change nothing
// of a screen that is gone.
TEST_F(Bulbs, TheWindowsGoWithTheSelectionScreen) {
  fWBxmr04& f = OpenIllustration();
  ClickAt(f, 500, 100);
  ASSERT_NE(List(), nullptr);
  ASSERT_TRUE(driver_.Close(*selection_).ok());
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(Illustration(), nullptr);
  EXPECT_EQ(List(), nullptr);

  for (std::size_t i = 0; i < 3; ++i) b_->g.gintBulbKinds[i] = i == 0 ? 1 : 0;
  auto* alone = dynamic_cast<fWBxmr04*>(b_->screens.Load("fWBxmr04").value());
  ASSERT_TRUE(alone->Show(forms::kModeless).ok());
  ASSERT_TRUE(driver_.Click(*alone->cmdTaihi).ok());
  ASSERT_TRUE(driver_.Click(*alone->cmdClose).ok());
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(Illustration(), nullptr);
}

}  // namespace
}  // namespace selection
