/*
 * Checks how a parsed template and rows held in memory become placed texts on pages, with no
 * database or printer involved. ListTemplate parses the small template below, Data supplies a
 * header row and as many numbered lines as a test asks for, and Layout joins the two. The
 * template's sizes decide where pages break, so the expected positions and row counts must change
 * together with it. FieldText, which turns a single value into its printed form, is tested
 * separately.
 */
#include "platform/report/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/errors.h"
#include "platform/report/output.h"

namespace report {
namespace {

// A5 portrait (148 x 210) with 10 mm margins: the body runs from 10 + 10 + 5 = 25 to
// 210 - 10 - 10 = 190, room for 16 detail rows of 10 mm.
constexpr const char* kList = R"(
page A5
margins 10 10 10 10
font "IPAGothic" 9
table H HED_TBL
table L WBXMR01 order CID
detail L
section page-header 10
text 0 0 100 5 "見積 {H.MKRNAME}"
section column-heading 5
text 0 0 20 5 "コード"
section detail 10
text 0 0 20 5 "{PARTSNO}"
text 30 0 20 5 right "{SUBCALC|#,##0}"
section totals 10
text 0 0 50 5 right "計 {H.TLCALC}"
section page-footer 10
text 0 0 50 5 center "{page} / {pages}"
)";

Template ListTemplate() {
  auto parsed = ParseTemplate(kList, "L.RPT");
  EXPECT_TRUE(parsed.ok()) << parsed.status().message();
  return parsed.value();
}

// Tables are keyed by the template's alias, H or L, not by table name, and each row lists its
// values in column order. Line i has the part code Pi and the amount 1000 * i; with 0 lines the
// columns are still there.
DataSet Data(int lines) {
  DataSet data;
  data["H"] = {{"MKRNAME", "TLCALC"}, {{workdb::Value("アサヒナ"), workdb::Value("  12,345")}}};
  TableData& l = data["L"];
  l.columns = {"CID", "PARTSNO", "SUBCALC"};
  for (int i = 1; i <= lines; ++i) {
    l.rows.push_back(
        {workdb::Value(i), workdb::Value("P" + std::to_string(i)), workdb::Value(1000.0 * i)});
  }
  return data;
}

std::vector<std::string> Texts(const Page& page) {
  std::vector<std::string> out;
  for (const PlacedText& t : page.texts) out.push_back(t.text);
  return out;
}

TEST(Layout, OnePageInTemplateOrderWithPositions) {
  auto doc = Layout(ListTemplate(), Data(2));
  ASSERT_TRUE(doc.ok()) << doc.status().message();
  ASSERT_EQ(doc.value().pages.size(), 1u);
  // Positions are the margin plus the offset in the template. The second text of a row gives x =
  // 10 + 30 = 40, the left edge of its box although it is right-aligned. Three blanks follow 計:
  // one from the template and two from the value.
  EXPECT_EQ(RecordingOutput::Transcript(doc.value()), (std::vector<std::string>{
                                                          "p1 10.0,10.0 L 見積 アサヒナ",
                                                          "p1 10.0,20.0 L コード",
                                                          "p1 10.0,25.0 L P1",
                                                          "p1 40.0,25.0 R 1,000",
                                                          "p1 10.0,35.0 L P2",
                                                          "p1 40.0,35.0 R 2,000",
                                                          "p1 10.0,45.0 R 計   12,345",
                                                          "p1 10.0,190.0 C 1 / 1",
                                                      }));
}

TEST(Layout, PagesRepeatHeadersAndCarryTheTotalsOver) {
  struct Case {
    int lines;
    std::vector<int> rows_per_page;
    int totals_page;
  };
  // 16 rows fill the first page, so the totals open a page of their own.
  const std::vector<Case> cases = {
      {0, {0}, 1}, {15, {15}, 1}, {16, {16, 0}, 2}, {33, {16, 16, 1}, 3}};
  // Totals need 10 mm below the last row: after 15 rows they run from 175 to 185 and fit, after 16
  // they would end at 195, past 190. With no rows at all there is still one page, with the totals
  // on it.
  for (const Case& c : cases) {
    auto doc = Layout(ListTemplate(), Data(c.lines));
    ASSERT_TRUE(doc.ok()) << doc.status().message();
    const auto& pages = doc.value().pages;
    ASSERT_EQ(pages.size(), c.rows_per_page.size()) << c.lines;
    // Runs on across the pages of a case, so a row that is lost or printed twice at a page break
    // shows up.
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::vector<std::string> texts = Texts(pages[p]);
      const std::string count = std::to_string(pages.size());
      EXPECT_EQ(texts.front(), "見積 アサヒナ") << "page header on every page";
      EXPECT_EQ(texts[1], "コード");
      // The footer comes last in the page's texts, even after the totals, and its page count is
      // already the final one on page 1.
      EXPECT_EQ(texts.back(), std::to_string(p + 1) + " / " + count);
      int rows = 0;
      for (const std::string& t : texts) {
        if (t.size() > 1 && t[0] == 'P') {
          EXPECT_EQ(t, "P" + std::to_string(next++)) << "rows stay in order";
          ++rows;
        }
      }
      EXPECT_EQ(rows, c.rows_per_page[p]) << c.lines << " lines, page " << p + 1;
      bool has_totals = std::find(texts.begin(), texts.end(), "計   12,345") != texts.end();
      EXPECT_EQ(has_totals, static_cast<int>(p) + 1 == c.totals_page) << c.lines;
    }
    EXPECT_EQ(next, c.lines + 1);
  }
}

TEST(Layout, FieldTextOfEachKindOfValue) {
  struct Case {
    workdb::Value value;
    std::string pattern;
    std::string shown;
  };
  // An empty value stays blank even under a number pattern. Text that reads as a number is
  // formatted like one, other text passes through unchanged, and blanks around a value are kept.
  const std::vector<Case> cases = {
      {workdb::Value(), "", ""},
      {workdb::Value(), "#,##0", ""},
      {workdb::Value(3), "", "3"},
      {workdb::Value(1234567.0), "#,##0", "1,234,567"},
      {workdb::Value(2.5), "", "2.5"},
      {workdb::Value("1200"), "#,##0", "1,200"},
      {workdb::Value("該当部番ナシ"), "#,##0", "該当部番ナシ"},
      {workdb::Value(" A "), "", " A "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldText(c.value, c.pattern), c.shown) << c.value.ToDisplay() << " " << c.pattern;
  }
}

TEST(Layout, EmptyHeaderTableShowsBlankFields) {
  DataSet data = Data(1);
  // The columns stay while the row goes: a missing row prints as blank fields beside the fixed
  // text, whereas a missing column is an error.
  data["H"].rows.clear();
  auto doc = Layout(ListTemplate(), data);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(Texts(doc.value().pages[0]).front(), "見積 ");
}

TEST(Layout, ColumnMissingFromItsTableFails) {
  DataSet data = Data(1);
  // Replaces SUBCALC but keeps three columns, so the rows still match them in length and only the
  // lookup by name can fail.
  data["L"].columns = {"CID", "PARTSNO", "AMOUNT"};
  auto doc = Layout(ListTemplate(), data);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.status().code(), kErrTableUnreadable);
  // The message must give the table's real name, not the alias L, along with the column.
  EXPECT_NE(doc.status().message().find("WBXMR01"), std::string::npos);
  EXPECT_NE(doc.status().message().find("SUBCALC"), std::string::npos);
}

}  // namespace
}  // namespace report
