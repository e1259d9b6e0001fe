// The replacement-number dialog, opened from the 汎用 cell of the main grid as the clerk opens
// it: the labels, the substitutes taken, the further line behind the line, the total.
#include "main/replacement/fwbxmr12.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "tests/main/replacement/fixture.h"

namespace replacement {
namespace {

constexpr int kHanColumn = 16;
constexpr char kColumns[] =
    "SELECT CID, DSPCID, PARTSNO, SURYO, BXMRBNO, TEKIYOU, SUBCALC, SOUBETU, SHIFLG, HANFLG, "
    "ALTBNO, TOKKIID FROM WBXMR01 ORDER BY CID";

class ReplacementDialog : public ReplacementFixture {
 protected:
  void SetUp() override {
    ReplacementFixture::SetUp();
    WriteReplacements({{"A01",
                        {"1111122222", "新品番に切替", "A", "0001200"},
                        {"333334444455", "後継品", "B", "0000800"}},
                       {"A02", {"5555566666", "", "C", "0000000"}, {"", "", "", ""}}});
    WriteCommercial({"333334444455"});
  }

  // Five translated lines of 2 × 500 yen; line 3 offers the replacement of HANEXT `hanext`.
  void FiveLines(const workdb::Value& third_dspcid = 3, const char* hanext = "A01") {
    const workdb::Value dspcids[] = {1, 2, third_dspcid, 4, 5};
    for (int cid = 1; cid <= 5; ++cid) {
      const bool third = cid == 3;
      Exec(
          "INSERT INTO WBXMR01 (CID, DSPCID, SHIKIBETU, PARTSNO, SURYO, PTSNAME, BXMRBNO, "
          "TEKIYOU, SUBCALC, SOUBETU, HONFLG, SHIFLG, HANFLG, HANEXT, TOKKIID, ALTBNO, JYOUKEN) "
          "VALUES (?, ?, 'Ｖ', ?, 2, 'バルブ', ?, '       500', 1000, 'S', '1', ?, ?, ?, ?, ?, ?)",
          {cid, dspcids[cid - 1], "P" + std::to_string(cid),
           third ? "77777-88888" : "10000-0000" + std::to_string(cid), third ? "1" : " ",
           third ? "1" : " ", third ? hanext : "000", third ? workdb::Value(7) : workdb::Value(),
           third ? "(77777-88888)" : "", third ? "2" : ""});
    }
    Reload();
  }

  // Acts on the 汎用 cell of line 3 and runs `script` while the dialog is shown.
  void OpenOnLine3(std::function<void(fWBxmr12&)> script) {
    bool shown = false;
    driver_->OnModal("fWBxmr12", [&](forms::Form& f) {
      shown = true;
      script(dynamic_cast<fWBxmr12&>(f));
    });
    ASSERT_TRUE(driver_->ClickCell(MainGrid(), 2, kHanColumn).ok());
    ASSERT_TRUE(shown);
  }
  // Ticks the boxes given and confirms; true when the dialog closed.
  bool TickAndConfirm(fWBxmr12& d, bool first, bool second) {
    if (first) {
      EXPECT_TRUE(driver_->Click(*d.Check1).ok());
    }
    if (second) {
      EXPECT_TRUE(driver_->Click(*d.Check2).ok());
    }
    EXPECT_TRUE(driver_->Click(*d.cmdOk).ok());
    return !d.IsLoaded();
  }
};

TEST_F(ReplacementDialog, ShowsTheLineAndBothSubstitutes) {
  FiveLines();
  OpenOnLine3([&](fWBxmr12& d) {
    EXPECT_EQ(d.Caption(), "置換え部番");
    std::vector<std::string> shown;
    for (forms::Label* l :
         {d.lblBXMBNO, d.lblTekiyou, d.lblSoubetu, d.lblBXMBNO1, d.lblTekiyou1, d.lblSoubetu1,
          d.lblTokki1, d.lblBXMBNO2, d.lblTekiyou2, d.lblSoubetu2, d.lblTokki2}) {
      shown.push_back(text::vb::Trim(l->Caption()));
    }
    // The line's number is the old one inside ALTBNO; a 12-character substitute keeps all 12.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"77777-88888", "500", "S", "11111-22222", "1,200", "A",
                                        "新品番に切替", "33333-44444-55", "800", "B", "後継品"}));
    EXPECT_EQ(d.Check1->Value(), 0);
    EXPECT_EQ(d.Check2->Value(), 0);
    ASSERT_TRUE(driver_->Click(*d.cmdCancel).ok());
  });
  EXPECT_EQ(b_->g.gstrCurBxmrBno, "77777-88888");
  EXPECT_TRUE(BoxTexts().empty());
}

// A substitute number is shown and written in the goods-number form; one longer than twelve
// characters (the catalogue field holds seventeen) keeps its first ten.
TEST_F(ReplacementDialog, SubstituteNumberFormByLength) {
  struct Case {
    const char* number;
    const char* form;
  };
  const Case cases[] = {{"1234567890", "12345-67890"},
                        {"123456789012", "12345-67890-12"},
                        {"1234567890123", "12345-67890"},
                        {"12345678901234567", "12345-67890"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    WriteReplacements({{"A01", {c.number, "", "A", "0001200"}, {"", "", "", ""}}});
    Exec("DELETE FROM WBXMR01");
    FiveLines();
    OpenOnLine3([&](fWBxmr12& d) {
      EXPECT_EQ(d.lblBXMBNO1->Caption(), c.form);
      EXPECT_TRUE(TickAndConfirm(d, true, false));
    });
    EXPECT_EQ(Rows("SELECT BXMRBNO FROM WBXMR01 WHERE CID = 3"), std::vector<std::string>{c.form});
  }
}

// Both substitutes on line 3 of 5: the line takes the first, a new line 4 the second, the lines
// behind move down with their display numbers, and the total holds both amounts.
TEST_F(ReplacementDialog, BothSubstitutesOnLine3Of5) {
  FiveLines();
  OpenOnLine3([&](fWBxmr12& d) { EXPECT_TRUE(TickAndConfirm(d, true, true)); });
  EXPECT_EQ(Rows(kColumns), (std::vector<std::string>{
                                "1|1|P1|2|10000-00001|500|1000|S||||",
                                "2|2|P2|2|10000-00002|500|1000|S||||",
                                "3|3|P3|2|11111-22222|1,200|2400|A||||7",
                                "4|4|P3|2|33333-44444-55|800|1600|B|1|||7",
                                "5|5|P4|2|10000-00004|500|1000|S||||",
                                "6|6|P5|2|10000-00005|500|1000|S||||",
                            }));
  EXPECT_EQ(Caption("lblColCount"), "6");
  EXPECT_EQ(Caption("lblTekiTotal"), "8,000");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ReplacementDialog, TicksDecideWhatIsApplied) {
  struct Case {
    const char* what;
    const char* hanext;
    bool first;
    bool second;
    bool closes;
    const char* line3;  // BXMRBNO|TEKIYOU|SUBCALC|SOUBETU|SHIFLG|HANFLG|ALTBNO
    int lines;
  };
  const Case cases[] = {
      {"no tick closes at once", "A01", false, false, true,
       "77777-88888|500|1000|S|1|1|(77777-88888)", 5},
      {"the second alone", "A01", false, true, true, "33333-44444-55|800|1600|B|1||", 5},
      {"the first alone", "A01", true, false, true, "11111-22222|1,200|2400|A|||", 5},
      // No second number: its tick is taken back, so only the first can apply.
      {"both, no second number", "A02", true, true, true, "55555-66666||0|C|||", 5},
      {"the second alone, no second number", "A02", false, true, true,
       "77777-88888|500|1000|S|1|1|(77777-88888)", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    FiveLines(3, c.hanext);
    OpenOnLine3([&](fWBxmr12& d) { EXPECT_EQ(TickAndConfirm(d, c.first, c.second), c.closes); });
    EXPECT_EQ(Rows("SELECT BXMRBNO, TEKIYOU, SUBCALC, SOUBETU, SHIFLG, HANFLG, ALTBNO "
                   "FROM WBXMR01 WHERE CID = 3"),
              std::vector<std::string>{c.line3});
    EXPECT_EQ(Rows("SELECT CID FROM WBXMR01").size(), static_cast<std::size_t>(c.lines));
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// A line without a display number is a sub-row of the line above it: its copy is a sub-row as
// well, and no display number behind it moves.
TEST_F(ReplacementDialog, CopyOfASubRowIsASubRow) {
  FiveLines(workdb::Value());
  Exec("UPDATE WBXMR01 SET DSPCID = DSPCID - 1 WHERE CID > 3");
  Reload();
  OpenOnLine3([&](fWBxmr12& d) { EXPECT_TRUE(TickAndConfirm(d, true, true)); });
  EXPECT_EQ(Rows("SELECT CID, DSPCID, BXMRBNO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|1|10000-00001", "2|2|10000-00002", "3||11111-22222",
                                      "4||33333-44444-55", "5|3|10000-00004", "6|4|10000-00005"}));
}

TEST_F(ReplacementDialog, NothingAppliedStaysOpen) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* box;  // "" none
  };
  const Case cases[] = {
      // The estimate is full: the further line would be the 151st.
      {"full estimate",
       [&] {
         for (int cid = 6; cid <= 150; ++cid) {
           Exec("INSERT INTO WBXMR01 (CID, DSPCID, HONFLG) VALUES (?, ?, '0')", {cid, cid});
         }
       },
       "検索データが150件を超えます。"},
      // Goods marked without the commercial numbers they have would be taken for goods without.
      {"a commercial-number file that cannot be read",
       [&] { std::filesystem::resize_file(tmp_.At("Q/BXMR/SIHAN.BTR"), 0); },
       "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\SIHAN.BTR)が不正です"},
      // Without the catalogue (named) nothing is offered, and nothing from an earlier look-up
      // applies.
      {"no replacement catalogue", [&] { std::filesystem::remove(tmp_.At("Q/BXMR/POEXT.BTR")); },
       "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\BXMR\\POEXT.BTR)がありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    FiveLines();
    c.arrange();
    Reload();
    const std::vector<std::string> before = Rows(kColumns);
    OpenOnLine3([&](fWBxmr12& d) {
      EXPECT_FALSE(TickAndConfirm(d, true, true));
      ASSERT_TRUE(driver_->Click(*d.cmdCancel).ok());
    });
    EXPECT_EQ(Rows(kColumns), before);
    EXPECT_EQ(BoxTexts(), (*c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}));
  }
}

// An amount beyond 32 bits is kept whole, and the total still says it is too large.
TEST_F(ReplacementDialog, LargeAmountsAreKeptAndTheTotalReports) {
  WriteReplacements({{"A01", {"1111122222", "", "A", "5000000"}, {"", "", "", ""}}});
  FiveLines();
  Exec("UPDATE WBXMR01 SET SURYO = 3000 WHERE CID = 3");
  Reload();
  OpenOnLine3([&](fWBxmr12& d) { EXPECT_TRUE(TickAndConfirm(d, true, false)); });
  EXPECT_EQ(Rows("SELECT TEKIYOU, SUBCALC FROM WBXMR01 WHERE CID = 3"),
            std::vector<std::string>{"5,000,000|15000000000"});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"摘要合計が10,000,000円を超えています。"});
  EXPECT_EQ(Caption("lblTekiTotal"), "9,999,999");
}

}  // namespace
}  // namespace replacement
