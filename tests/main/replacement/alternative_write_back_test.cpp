// The write-back of the chosen alternative parts into the estimate line the screen was opened
// for: sub-rows behind it, the lines behind moved, and nothing written when the line changed.
#include "main/replacement/alternative_write_back.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/main/replacement/fixture.h"

namespace replacement {
namespace {

constexpr char kLines[] =
    "SELECT CID, IFNULL(DSPCID, '-'), IFNULL(PARTSNO, '-'), BXMRBNO, SURYO, TEKIYOU, SUBCALC, "
    "SOUBETU, KAZU, ALTBNOFLG, TOKKIID, HONFLG FROM WBXMR01 ORDER BY CID";

class AlternativeWriteBack : public ReplacementFixture {
 protected:
  // Four translated lines; line 2 offers its alternatives (代替 "1").
  void FourLines() {
    Exec("DELETE FROM WBXMR01");
    for (int cid = 1; cid <= 4; ++cid) {
      Exec(
          "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, SURYO, TEKIYOU, SUBCALC, SOUBETU, "
          "KAZU, ALTBNOFLG, TOKKIID, HONFLG) "
          "VALUES (?, ?, ?, ?, 1, '       100', 100, 'S', '2', ?, ?, '1')",
          {cid, cid, "P" + std::to_string(cid), "10000-0000" + std::to_string(cid),
           cid == 2 ? "1" : " ", cid == 2 ? workdb::Value(5) : workdb::Value()});
    }
    Reload();
  }
  // Chosen parts: VORNSID, number, quantity, price, class, pieces in the set.
  void Choose(int id, const char* number, int suryo, const char* kakaku, const char* setsuryo) {
    Exec(
        "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, SETPTSNAME, SURYO, SETSURYO, SOUBETSU, "
        "KAKAKU, VORNPID, RECID) VALUES (?, 1, ?, '代替品', ?, ?, 'B', ?, 1, 1)",
        {id, number, suryo, setsuryo, kakaku});
  }
  LineSnapshot Line(int cid) { return ReadLine(*b_, cid).value().value(); }
};

// Three parts chosen on line 2 of 4: the line takes the first, two sub-rows follow it, the lines
// behind keep their display numbers. The rows are taken in the order they were staged.
TEST_F(AlternativeWriteBack, FurtherPartsBecomeSubRowsBehindTheLine) {
  FourLines();
  const LineSnapshot opened = Line(2);
  Choose(3, "55555-66666", 1, "", "");
  Choose(1, "33333-44444", 3, "1,234", "");
  Choose(2, "44444-55555-01", 2, "500", "4");
  Choose(4, "99999-00000", 0, "800", "");  // no quantity: not applied
  EXPECT_EQ(ApplyAlternativeParts(*b_, opened, false), WriteBack::kApplied);
  EXPECT_EQ(Rows(kLines), (std::vector<std::string>{
                              "1|1|P1|10000-00001|1|100|100|S|2|||1",
                              "2|2|P2|33333-44444|3|1,234|3702|B|2||5|1",
                              "3|-|-|44444-55555-01|2|500|1000|B|4||5|1",
                              "4|-|-|55555-66666|1||0|B|2||5|1",
                              "5|3|P3|10000-00003|1|100|100|S|2|||1",
                              "6|4|P4|10000-00004|1|100|100|S|2|||1",
                          }));
  EXPECT_EQ(b_->g.gintCurRow, 4);
  EXPECT_EQ(Caption("lblTekiTotal"), "5,002");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(AlternativeWriteBack, WhatIsWrittenAndWhatIsNot) {
  struct Case {
    const char* what;
    std::function<void()> arrange;  // after the screen opened
    bool cancelled;
    WriteBack result;
    const char* line2;  // "" when the estimate must stay as it was
    const char* box;
  };
  const Case cases[] = {
      {"nothing chosen", [] {}, false, WriteBack::kNothingChosen, "", ""},
      {"one part", [&] { Choose(1, "33333-44444", 2, "300", ""); }, false, WriteBack::kApplied,
       "2|2|P2|33333-44444|2|300|600|B|2||5|1", ""},
      // Left through キャンセル: the line keeps its 代替 flag.
      {"cancelled", [&] { Choose(1, "33333-44444", 2, "300", ""); }, true, WriteBack::kApplied,
       "2|2|P2|33333-44444|2|300|600|B|2|1|5|1", ""},
      {"the line was edited",
       [&] {
         Choose(1, "33333-44444", 2, "300", "");
         Exec("UPDATE WBXMR01 SET SURYO = 7 WHERE CID = 2");
       },
       false, WriteBack::kLineChanged, "", kLineChangedText},
      {"the line was deleted",
       [&] {
         Choose(1, "33333-44444", 2, "300", "");
         Exec("DELETE FROM WBXMR01 WHERE CID = 2");
       },
       false, WriteBack::kLineChanged, "", kLineChangedText},
      {"the estimate would pass 150 lines",
       [&] {
         Choose(1, "33333-44444", 2, "300", "");
         Choose(2, "33333-44445", 1, "300", "");
         for (int cid = 5; cid <= 150; ++cid) {
           Exec("INSERT INTO WBXMR01 (CID, DSPCID, HONFLG) VALUES (?, ?, '0')", {cid, cid});
         }
       },
       false, WriteBack::kTooManyLines, "", "検索データが150件を超えます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FourLines();
    Exec("DELETE FROM VORNS");
    const LineSnapshot opened = Line(2);
    c.arrange();
    const std::vector<std::string> before = Rows(kLines);
    EXPECT_EQ(ApplyAlternativeParts(*b_, opened, c.cancelled), c.result);
    if (*c.line2) {
      EXPECT_EQ(Rows(kLines).at(1), c.line2);
      EXPECT_EQ(Rows(kLines).size(), 4u);
    } else {
      EXPECT_EQ(Rows(kLines), before);
    }
    EXPECT_EQ(BoxTexts(), (*c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}));
  }
}

}  // namespace
}  // namespace replacement
