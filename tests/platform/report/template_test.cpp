/*
 * Checks how template text becomes a Template and how bad input is turned down with a status.
 * ParseTemplate gets strings written out here, so its tests touch no files, while LoadTemplate
 * gets the demo templates and files planted in a scratch folder. Text that breaks the format must
 * give kErrTemplateInvalid with the file name in the message; a path that cannot be read must give
 * kErrTemplateNotFound. Each test builds its own data, so none depends on another having run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/errors.h"
#include "platform/report/report_template.h"
#include "platform/text/sjis.h"
#include "tests/platform/report/test_util.h"
#include "tests/support/in_a_child.h"

namespace report {
namespace {

// The aliases are written as hed and HED, LINE and line, and the test below expects them all in
// upper case. Of the four margins the first is the top and the last the left. Doubled braces stand
// for literal ones.
constexpr const char* kSample = R"(# a sample
report  "見積 \"A\""
page    b5 landscape
margins 5 6 7 8
font    "IPAGothic" 9.5
table   hed  HED_TBL
table   LINE WBXMR01 order CID,PARTSNO
detail  line

section page-header 20
text 0 0 100 8 center size 16 bold "{HED.MKRNAME} {{様}}"
line 0 19 100 19
section detail 6
text 1 2 30 5 right "{SUBCALC|#,##0}円"
section page-footer 5
text 0 0 50 5 "{page}/{pages}"
)";

TEST(ParseTemplate, ReadsEveryPartOfTheFormat) {
  auto parsed = ParseTemplate(kSample, "S.RPT");
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const Template& t = parsed.value();
  EXPECT_EQ(t.title, "見積 \"A\"");
  EXPECT_DOUBLE_EQ(t.page_width, 257);  // B5 turned on its side
  EXPECT_DOUBLE_EQ(t.page_height, 182);
  EXPECT_DOUBLE_EQ(t.margin_top, 5);
  EXPECT_DOUBLE_EQ(t.margin_left, 8);
  EXPECT_EQ(t.font_family, "IPAGothic");
  EXPECT_DOUBLE_EQ(t.font_size, 9.5);

  // Asserted rather than expected, because the indexing below would read past the end of a shorter
  // vector.
  ASSERT_EQ(t.tables.size(), 2u);
  EXPECT_EQ(t.tables[0].alias, "HED");
  EXPECT_EQ(t.tables[0].name, "HED_TBL");
  EXPECT_EQ(t.tables[1].order, (std::vector<std::string>{"CID", "PARTSNO"}));
  EXPECT_EQ(t.detail_alias, "LINE");

  const Section& header = t.section(SectionKind::kPageHeader);
  ASSERT_TRUE(header.present);
  EXPECT_DOUBLE_EQ(header.height, 20);
  ASSERT_EQ(header.texts.size(), 1u);
  const TextItem& title = header.texts[0];
  EXPECT_EQ(title.align, Align::kCenter);
  EXPECT_DOUBLE_EQ(title.size, 16);
  EXPECT_TRUE(title.bold);
  // The field is one piece; the blank after it and the doubled braces join into a single literal,
  // so there are two pieces in all.
  ASSERT_EQ(title.content.size(), 2u);
  EXPECT_EQ(title.content[0].kind, Piece::Kind::kField);
  EXPECT_EQ(title.content[0].alias, "HED");
  EXPECT_EQ(title.content[0].column, "MKRNAME");
  EXPECT_EQ(title.content[1].kind, Piece::Kind::kLiteral);
  EXPECT_EQ(title.content[1].text, " {様}");
  EXPECT_EQ(header.lines.size(), 1u);

  // A field without an alias belongs to the detail table.
  const TextItem& amount = t.section(SectionKind::kDetail).texts[0];
  EXPECT_EQ(amount.align, Align::kRight);
  EXPECT_EQ(amount.content[0].alias, "LINE");
  EXPECT_EQ(amount.content[0].pattern, "#,##0");
  EXPECT_EQ(amount.content[1].text, "円");

  // "{page}/{pages}" splits into three pieces with the slash at index 1, which puts the page count
  // at index 2.
  const TextItem& pages = t.section(SectionKind::kPageFooter).texts[0];
  EXPECT_EQ(pages.content[0].kind, Piece::Kind::kPage);
  EXPECT_EQ(pages.content[2].kind, Piece::Kind::kPages);
  // The sample has no totals section, yet section() can still be asked for it: the result is
  // marked as not present.
  EXPECT_FALSE(t.section(SectionKind::kTotals).present);
}

TEST(ParseTemplate, RefusesWhatDoesNotFollowTheFormat) {
  const std::string tables = "table HED HED_TBL\ntable L WBXMR01\ndetail L\n";
  struct Case {
    std::string text;
    std::string where;  // expected in the message
  };
  const std::vector<Case> cases = {
      {"report \"x\"\nprint 1\n", "2行目"},
      {"report \"x\n", "1行目"},
      {"text 0 0 10 5 \"a\"\n", "1行目"},
      {"section detail 1x\n", "1行目"},
      {"margins 1 nan 1 1\n", "1行目"},
      {"margins 1 1 -1 1\n", "1行目"},
      {"section body 5\n", "1行目"},
      {tables + "section detail 5\nsection detail 5\n", "5行目"},
      {"table A X\ntable a Y\n", "2行目"},
      {"table A WBXMR01;DROP\n", "1行目"},
      {"table A WBXMR01 order CID,\n", "1行目"},
      {"page Letter\n", "1行目"},
      {tables + "section detail 5\ntext 0 0 1 1 \"{L.}\"\n", "5行目"},
      {tables + "section detail 5\ntext 0 0 1 1 \"a}\"\n", "5行目"},
      {tables + "section detail 5\ntext 0 0 1 1 \"{X.CID}\"\n", "表の別名がありません"},
      {tables + "section page-header 5\ntext 0 0 1 1 \"{L.CID}\"\nsection detail 5\n",
       "section detail の中でだけ"},
      {"table HED HED_TBL\nsection detail 5\n", "detail の表がありません"},
      {tables, "section detail がありません"},
      {tables + "section detail 0\n", "高さが0"},
      {tables + "section page-header 200\nsection detail 100\n", "収まりません"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseTemplate(c.text, "T.RPT");
    // Leaves the test at the first text that parses, since the checks below need a failed status;
    // the text is printed to tell the cases apart.
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.status().code(), kErrTemplateInvalid) << c.text;
    EXPECT_NE(parsed.status().message().find("T.RPT"), std::string::npos);
    EXPECT_NE(parsed.status().message().find(c.where), std::string::npos)
        << c.text << " -> " << parsed.status().message();
  }
}

TEST(LoadTemplate, EverySystemTemplateParsesAndNamesItsTables) {
  struct Case {
    std::string file;
    std::vector<std::string> tables;
  };
  const std::vector<Case> cases = {
      {"WBEX01.RPT", {"HED_TBL", "WBXMR01"}}, {"SHOSN.RPT", {"HED_TBL", "SHO_TBLS"}},
      {"SHOTB.RPT", {"HED_TBL", "SHO_TBLS"}}, {"BLV.RPT", {"HED_TBL", "BLV_TBLS"}},
      {"BAT.RPT", {"HED_TBL", "BAT_TBLS"}},   {"CHM.RPT", {"HED_TBL", "CHM_TBL"}},
      {"WBEX20.RPT", {"HED_TBL", "WBXMR20"}},
  };
  for (const Case& c : cases) {
    auto loaded = LoadTemplate(report_test::DemoTemplate(c.file));
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    std::vector<std::string> names;
    // Names are gathered in the order of the table lines, and the comparison below is exact: a
    // swapped, missing or additional table fails the case.
    for (const TableRef& ref : loaded.value().tables) names.push_back(ref.name);
    EXPECT_EQ(names, c.tables) << c.file;
    EXPECT_TRUE(loaded.value().section(SectionKind::kPageFooter).present) << c.file;
  }
}

TEST(LoadTemplate, ReadsShiftJisFilesAndReportsMissingOnes) {
  report_test::ScratchDir dir;
  // This text has neither a detail table nor a detail section and must still load. The refusals
  // above show that one without the other is an error.
  const std::string utf8 =
      "report \"御見積書\"\ntable H HED_TBL\nsection page-header 10\ntext 0 0 9 5 \"車名\"\n";
  auto loaded = LoadTemplate(dir.Write("SJ.RPT", text::ToSjis(utf8)));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ(loaded.value().title, "御見積書");
  EXPECT_EQ(loaded.value().section(SectionKind::kPageHeader).texts[0].content[0].text, "車名");

  auto missing = LoadTemplate(dir.File("NONE.RPT"));
  EXPECT_EQ(missing.status().code(), kErrTemplateNotFound);
}

// A template that is no plain file or too large to be one is a template that cannot be read:
// a folder raised a stream exception that ended the program, a FIFO held it in its open, a link
// to /dev/zero was read without end.
TEST(LoadTemplate, WhatIsNoTemplateFileCannotBeReadAndIsNeverWaitedOn) {
  report_test::ScratchDir dir;
  const std::string path = dir.File("WBEX01.RPT");
  struct Case {
    const char* what;
    // Puts the unreadable thing at path; it relies on the loop having cleared that name first.
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(path); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
      {"larger than a template",
       [&] {
         // A small valid start is stretched to one byte over kTemplateLimit, so the size is what
         // must get the file refused.
         dir.Write("WBEX01.RPT", "report \"見積\"\n");
         std::filesystem::resize_file(path, kTemplateLimit + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left, be it a folder, a FIFO or a link; without this mkfifo and
    // symlink would fail on the existing name. A link is removed itself, not its target, and on
    // the first round there is nothing to remove, which is no error.
    std::filesystem::remove_all(path);
    c.plant();
    // Code and message are folded into one bool, the only result the helper hands back. All four
    // cases must give the same message, ending in the path.
    EXPECT_TRUE(testsupport::ReturnsTrueInAChild([&] {
      const core::Result<Template> loaded = LoadTemplate(path);
      return loaded.status().code() == kErrTemplateNotFound &&
             loaded.status().message() == "印刷テンプレートを読めません: " + path;
    }));
  }
}

}  // namespace
}  // namespace report
