// The other goods' vehicle filter and the vehicle re-entry on the selection screen: the
// year-month against the candidates' periods, the displacement on both sides, the outcomes by
// the number of fitting candidates, the era letters of the year box, the chassis number and the
// displacement list.
#include <gtest/gtest.h>

#include "main/goods/goods_records.h"
#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

TEST(YearMonthFit, PeriodsByYearOrByMonth) {
  struct Case {
    const char* year_month;
    const char* saiyou;
    const char* haishi;
    bool fits;
  };
  const Case cases[] = {
      {"", "9905", "0103", true},        // no year-month: every candidate
      {"1990", "", "", true},            // open period
      {"1999", "9905", "0103", true},    // a year against the years of the bounds
      {"2002", "9905", "0103", false},
      {"199904", "9905", "0103", false},  // before the start month
      {"200103", "9905", "0103", true},   // the end month itself
      {"200105", "9905", "01", true},     // a year-only end bound: compared by year
      {"200205", "9905", "01", false},
      {"199812", "99", "", false},        // a year-only start bound
      {"199901", "99", "", true},
      {"12", "9905", "", false},          // neither a year nor a year and month
      {"12", "", "", true},
      {"2049", "4901", "", true},         // 49 is 2049, 50 is 1950
      {"2049", "5001", "", true},
      {"1949", "5001", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsYearMonth(c.year_month, c.saiyou, c.haishi), c.fits)
        << c.year_month << " " << c.saiyou << "-" << c.haishi;
  }
}

class VehicleFilter : public SelectionTest {
 protected:
  // An other-goods line 1 waiting, with the candidates in SHO_TBL as the listing left them.
  struct Candidate {
    const char* bxmrbno;
    const char* haikir;
    const char* saiyou;
    const char* haishi;
  };
  void List(const std::vector<Candidate>& candidates) {
    for (const char* t : {"WBXMR01", "SHO_TBL", "SHO_TBLS", "TOKKI_TBL"}) {
      Exec(std::string("DELETE FROM ") + t);
    }
    AddLine(1, "011", "WB011", 1, "2");
    AddLine(2, "03A", "TL001", 1, "2");
    int recid = 1;
    for (const Candidate& c : candidates) {
      Exec("INSERT INTO SHO_TBL (RECID, SELFLG, PARTSNO, BXMRBNO, HAIKIR, SAIYOU, HAISHI, "
           "TEKIYOU, TOKEXT) VALUES (?, '  ', 'WB011', ?, ?, ?, ?, '1,650', '注')",
           {recid++, c.bxmrbno, c.haikir, c.saiyou, c.haishi});
    }
    auto& g = b_->g;
    g.gintGoodsKind = 1;
    g.gintCandidateCid = 1;
    g.gstrShoCode = "011";
    g.listed_parts_no = "WB011";
    g.listed_line_committed = false;
  }
};

TEST_F(VehicleFilter, OutcomesByTheCandidatesThatFit) {
  const std::vector<Candidate> candidates = {{"85212-10010", "1300", "1204", "1607"},
                                             {"85212-10020", "0660", "1204", "1607"},
                                             {"85212-10030", "1300", "1608", ""}};
  struct Case {
    const char* name;
    const char* haikir;
    const char* year_month;
    const char* maker;
    std::vector<std::string> shown;  // SHO_TBLS, RECID:BXMRBNO
    const char* line1;               // BXMRBNO of line 1 afterwards
    std::vector<Candidate> listed = {};  // the candidates above when empty
  };
  // Records without a displacement fit every displacement, as the translation counts them.
  const std::vector<Candidate> blank_and_1300 = {{"85212-10040", "", "", ""},
                                                 {"85212-10010", "1300", "", ""}};
  const std::vector<Candidate> blank_660_1300 = {{"85212-10040", "    ", "", ""},
                                                 {"85212-10020", "0660", "", ""},
                                                 {"85212-10010", "1300", "", ""}};
  const Case cases[] = {
      {"nothing asked: all", "", "", "TW",
       {"1:85212-10010", "2:85212-10020", "3:85212-10030"}, "<null>"},
      {"a displacement, leading zeros on either side", "660", "", "TW", {}, "85212-10020"},
      {"displacement and year", "1300", "2017", "TW", {}, "85212-10030"},
      {"displacement, both years", "01300", "2016", "TW", {"1:85212-10010", "2:85212-10030"},
       "<null>"},
      {"none of the year", "1300", "2010", "TW", {}, "<null>"},
      {"a chassis-number maker has no year to compare", "1300", "2010", "SU",
       {"1:85212-10010", "2:85212-10030"}, "<null>"},
      {"no candidate of the displacement", "2000", "", "TW", {}, goods::kNoGoods},
      {"a blank displacement beside the vehicle's", "1300", "", "TW",
       {"1:85212-10040", "2:85212-10010"}, "<null>", blank_and_1300},
      {"only blank displacements", "1300", "", "TW", {"1:85212-10040", "2:85212-10040"},
       "<null>", {{"85212-10040", "", "", ""}, {"85212-10040", " ", "", ""}}},
      {"one blank displacement fits alone", "2000", "", "TW", {}, "85212-10040",
       blank_and_1300},
      {"a chosen displacement and the blank ones", "660", "", "TW",
       {"1:85212-10040", "2:85212-10020"}, "<null>", blank_660_1300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List(c.listed.empty() ? candidates : c.listed);
    b_->g.gstrHaikir = c.haikir;
    b_->g.gstrYearMonth = c.year_month;
    b_->g.gstrMkrCode = c.maker;
    FilterOtherGoodsByVehicle(*b_);
    const Row line = Line(1);
    EXPECT_EQ(line.at("BXMRBNO"), c.line1);
    const bool written = std::string(c.line1) != "<null>";
    EXPECT_EQ(line.at("HONFLG"), written ? "1" : "2");
    if (!written) {
      std::vector<std::string> shown;
      for (const Row& r : Rows("SELECT * FROM SHO_TBLS ORDER BY RECID")) {
        shown.push_back(r.at("RECID") + ":" + r.at("BXMRBNO"));
      }
      EXPECT_EQ(shown, c.shown);
    }
    // A written line goes through the write-back: its notes row, and the next line is taken.
    if (written && std::string(c.line1) != goods::kNoGoods) {
      EXPECT_EQ(line.at("TEKIYOU"), "     1,650");
      EXPECT_EQ(Notes().size(), 1u);
    }
  }
}

// One candidate fits the vehicle: it is committed as the clerk's choice only when the list it is
// chosen from was stored whole; a write the work database refuses is told and the line still
// waits (neither a candidate left from before nor "none chosen" goes into it).
TEST_F(VehicleFilter, AListTheWorkDatabaseRefusesIsToldAndCommitsNothing) {
  const std::vector<Candidate> candidates = {{"85212-10010", "1300", "", ""},
                                             {"85212-10020", "0660", "", ""}};
  struct Case {
    const char* what;
    const char* refused;  // the write of SHO_TBLS that the work database refuses
  };
  const Case cases[] = {
      {"the last list not emptied", "DELETE"},
      {"a fitting candidate not stored", "INSERT"},
      {"the fitting candidate not marked", "UPDATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DROP TRIGGER IF EXISTS refused_list");
    List(candidates);
    // What the last line's list left.
    Exec("INSERT INTO SHO_TBLS (RECID, SELFLG, PARTSNO, BXMRBNO) VALUES (1, '  ', 'WB099', "
         "'85299-99999')");
    Exec(std::string("CREATE TRIGGER refused_list BEFORE ") + c.refused +
         " ON SHO_TBLS BEGIN SELECT RAISE(ABORT, 'refused'); END");
    b_->g.gstrHaikir = "660";
    host_->boxes.clear();
    FilterOtherGoodsByVehicle(*b_);
    EXPECT_EQ(BoxTexts().size(), 1u);
    host_->boxes.clear();
    EXPECT_EQ(Line(1).at("BXMRBNO"), "<null>");
    EXPECT_EQ(Line(1).at("HONFLG"), "2");
  }
  Exec("DROP TRIGGER refused_list");
}

class ReEntry : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    using S = SyotbRecord;
    auto other = [](const std::string& bxmrbno, const std::string& saiyo,
                    const std::string& vin_from) {
      return Rec<S>({{S::kSHAKATA, "ABC"}, {S::kSHOCODE, "011"}, {S::kPARTSNO, "WB011"},
                     {S::kBXMRBNO, bxmrbno}, {S::kHAIKIR, "1300"}, {S::kSAIYO, saiyo},
                     {S::kVINFROM, vin_from}, {S::kHANEXT, "000"}, {S::kPRICE, "0001650"}});
    };
    Catalogue<S>({other("8521210010", "201204", "0000000"),
                  other("8521210020", "201608", "0000000"),
                  other("8521210030", "202001", "2000000")});
    Catalogue<Blv01Record>({Bulb("TL001", "9098130010"), Bulb("TL001", "9098130020")});
    b_->g.gstrShakata = "ABC";
  }
  fWBxmr03& OpenOn(const std::string& shocode, const std::string& partsno) {
    AddLine(1, shocode, partsno, 1, "2");
    fWBxmr03* f = Open();
    EXPECT_NE(f, nullptr);
    return *f;
  }
};

// Era letters turn into the western year as they are typed; the year-month is taken on Enter
// and on leaving the box, digits only.
TEST_F(ReEntry, YearBoxEraLettersAndWhatIsTaken) {
  struct Case {
    const char* typed;
    const char* shown;       // the box after typing
    const char* year_month;  // taken with Enter ("-": refused with message 1)
  };
  const Case cases[] = {
      {"s6305", "8805", "198805"}, {"H1204", "0004", "200004"}, {"H0101", "8901", "198901"},
      {"12", "12", "2012"},        {"50", "50", "1950"},        {"1313", "1313", "-"},
      {"S65", "S65", "-"},         {"x12", "X12", "-"},         {"1e", "1e", "-"},
      {"", "", ""},
  };
  fWBxmr03& f = OpenOn("03A", "TL001");
  main_->lblYearTitle->SetVisible(true);
  f.txtYear->SetVisible(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host_->boxes.clear();
    b_->g.gstrYearMonth = "kept";
    f.txtYear->SetText("");
    ASSERT_TRUE(driver_.Type(*f.txtYear, c.typed).ok());
    EXPECT_EQ(f.txtYear->Text(), c.shown);
    ASSERT_TRUE(driver_.Press(*f.txtYear, forms::kKeyReturn).ok());
    const bool refused = std::string(c.year_month) == "-";
    EXPECT_EQ(b_->g.gstrYearMonth, refused ? "kept" : c.year_month);
    bool message1 = false;
    for (const std::string& t : BoxTexts()) message1 = message1 || t == "年月の範囲外です。";
    EXPECT_EQ(message1, refused);
  }
}

// For other goods the year-month narrows the candidates on screen at once.
TEST_F(ReEntry, YearMonthNarrowsOtherGoods) {
  fWBxmr03& f = OpenOn("011", "WB011");
  EXPECT_EQ(f.lblColCount->Caption(), "3");
  f.txtYear->SetVisible(true);
  f.txtYear->SetText("");
  ASSERT_TRUE(driver_.Type(*f.txtYear, "1705").ok());
  ASSERT_TRUE(driver_.Press(*f.txtYear, forms::kKeyReturn).ok());
  EXPECT_EQ(b_->g.gstrYearMonth, "201705");
  EXPECT_EQ(f.lblColCount->Caption(), "2");
  EXPECT_EQ(Rows("SELECT * FROM SHO_TBLS").size(), 2u);
}

// The chassis number is padded to seven digits whether it is taken with Enter or on leaving
// the box, and the line is listed again only for a changed number.
TEST_F(ReEntry, ChassisNumberPaddedAndListedAgainWhenChanged) {
  b_->g.gstrMkrCode = "SU";
  fWBxmr03& f = OpenOn("011", "WB011");
  ASSERT_TRUE(f.txtCarBango->Visible());
  EXPECT_EQ(f.lblColCount->Caption(), "3");
  struct Case {
    const char* typed;
    bool enter;
    const char* shown;
    const char* count;  // after the step: listed again for the new number, or as it was
  };
  const Case cases[] = {{"2500000", true, "2500000", "3"},
                        {"12345", false, "0012345", "2"},
                        {"0012345", true, "0012345", "2"},
                        {"45", false, "0000045", "2"},
                        // The box takes any length; the last seven characters are kept.
                        {"123456789", false, "3456789", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Marks show whether the line was listed again (a new listing has none).
    Exec("UPDATE SHO_TBLS SET SELFLG = '**' WHERE RECID = 1");
    f.txtCarBango->SetText("");
    ASSERT_TRUE(driver_.Type(*f.txtCarBango, c.typed).ok());
    if (c.enter) {
      ASSERT_TRUE(driver_.Press(*f.txtCarBango, forms::kKeyReturn).ok());
    } else {
      ASSERT_TRUE(driver_.Focus(*f.txtComment).ok());
    }
    EXPECT_EQ(f.txtCarBango->Text(), c.shown);
    EXPECT_EQ(b_->g.gstrVinCode, c.shown);
    const bool listed_again = std::string(c.typed) != "0012345";
    EXPECT_EQ(Rows("SELECT * FROM SHO_TBLS WHERE SELFLG = '**'").size(), listed_again ? 0u : 1u);
  }
}

// The displacement list comes from the car's KYCRN record; a choice narrows other goods.
TEST_F(ReEntry, DisplacementListAndChoice) {
  b_->g.gstrShaName = "ミライエ";
  main_->cmbCarCapa->SetText("").IgnoreError();
  main_->lblCarCapa->SetCaption("");
  fWBxmr03& f = OpenOn("011", "WB011");
  ASSERT_TRUE(f.cmbCarCapa->Visible());
  EXPECT_EQ(f.cmbCarCapa->ListCount(), 3);  // the empty entry, 1300 and 1500
  EXPECT_EQ(f.cmbCarCapa->List(1), "1300");
  // Filled, the box is open for a choice from the start.
  EXPECT_TRUE(f.cmbCarCapa->Enabled());
  // The box shows the vehicle's (empty) displacement; the first visit of the No. box runs the
  // filter, which opens the list while several candidates fit.
  ASSERT_TRUE(driver_.Focus(*f.txtSelectNo).ok());
  EXPECT_EQ(f.lblColCount->Caption(), "3");
  ASSERT_TRUE(f.cmbCarCapa->Enabled());
  ASSERT_TRUE(driver_.Pick(*f.cmbCarCapa, 2).ok());
  EXPECT_EQ(b_->g.gstrHaikir, "1500");
  // No candidate of 1500: the line is without goods and the next line is taken.
  EXPECT_EQ(Column(1, "BXMRBNO"), goods::kNoGoods);
}

// On a vehicle of 1300 cc the records without a displacement are offered with those of 1300:
// the screen opens with the focus in the No. box, which runs the filter at once, and neither
// closes the line without goods nor takes the record of 1300 for the clerk.
TEST_F(ReEntry, RecordsWithoutADisplacementAreOffered) {
  using S = SyotbRecord;
  auto other = [](const std::string& bxmrbno, const std::string& haikir) {
    return Rec<S>({{S::kSHAKATA, "ABC"}, {S::kSHOCODE, "021"}, {S::kPARTSNO, "WB021"},
                   {S::kBXMRBNO, bxmrbno}, {S::kHAIKIR, haikir}, {S::kHANEXT, "000"},
                   {S::kPRICE, "0001650"}});
  };
  struct Case {
    const char* name;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"none with a displacement", {other("8521220010", ""), other("8521220020", "")}},
      {"one without, one of 1300", {other("8521220010", ""), other("8521220020", "1300")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue<S>(c.records);
    Exec("DELETE FROM WBXMR01");
    b_->g.gstrHaikir = "1300";
    main_->cmbCarCapa->SetText("").IgnoreError();
    main_->lblCarCapa->SetCaption("1300");
    AddLine(1, "021", "WB021", 1, "2");
    fWBxmr03* f = Open();
    EXPECT_EQ(Column(1, "HONFLG"), "2");
    if (f == nullptr) {
      ADD_FAILURE() << "the screen closed the line as " << Column(1, "BXMRBNO");
      continue;
    }
    EXPECT_TRUE(f->txtSelectNo->HasFocus());
    EXPECT_EQ(f->lblColCount->Caption(), "2");
    EXPECT_EQ(Rows("SELECT * FROM SHO_TBLS").size(), 2u);
    b_->screens.Unload("fWBxmr03");
  }
}

// The notes of a line are built in the other goods' candidate table, and the alternatives and
// replacements of a line may split it, which moves the waiting line's id: while the screen offers
// the candidates of a waiting line, the main window's notes, 代替 and 汎用 cells of another line
// are refused, and the waiting line still gets the candidate chosen.
TEST_F(ReEntry, TheNotesAlternativeAndReplacementCellsAreRefusedWhileCandidatesWait) {
  struct Case {
    const char* what;
    int col;
  };
  const Case cases[] = {{"特記", 15}, {"代替", 13}, {"汎用", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    AddLine(1, "011", "WB011", 1, "2");
    Exec(
        "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG, BXMRBNO, ALTBNOFLG, "
        "TOKKIFLG, HANFLG) VALUES (2, 2, '011', 'WB011', 1, '1', '85212-10010', '1', '1', '1')");
    main_->Data1->Refresh().IgnoreError();
    fWBxmr03* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lblColCount->Caption(), "3");
    host_->boxes.clear();
    ASSERT_TRUE(driver_.ClickCell(*main_->TDBGrid1, 1, c.col).ok());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{mainscreen::kSelectionOpenText});
    EXPECT_EQ(app_.Forms().Count(), 2);
    EXPECT_EQ(Rows("SELECT * FROM SHO_TBL").size(), 3u);
    ASSERT_TRUE(driver_.Focus(*f->txtSelectNo).ok());
    TypeNumber("2");
    PressOk();
    EXPECT_EQ(Column(1, "BXMRBNO"), "85212-10020");
  }
}

// For the kinds that have no vehicle filter nothing but the clerk's choice closes the box: it is
// open after the opening and after a visit of the No. box, whatever displacement it shows.
TEST_F(ReEntry, DisplacementBoxOpenForBulbs) {
  b_->g.gstrShaName = "ミライエ";
  for (const char* haikir : {"", "1500"}) {
    SCOPED_TRACE(haikir);
    // The main window holds no displacement (the close hands the chosen one back to it).
    main_->cmbCarCapa->SetText("").IgnoreError();
    main_->lblCarCapa->SetCaption("");
    b_->g.gstrHaikir = haikir;
    Exec("DELETE FROM WBXMR01");
    fWBxmr03& f = OpenOn("03A", "TL001");
    ASSERT_TRUE(f.cmbCarCapa->Visible());
    EXPECT_EQ(f.cmbCarCapa->Text(), haikir);
    EXPECT_TRUE(f.cmbCarCapa->Enabled());
    ASSERT_TRUE(driver_.Focus(*f.txtSelectNo).ok());
    EXPECT_TRUE(f.cmbCarCapa->Enabled());
    ASSERT_TRUE(driver_.Pick(*f.cmbCarCapa, 1).ok());
    EXPECT_EQ(b_->g.gstrHaikir, "1300");
    EXPECT_FALSE(f.cmbCarCapa->Enabled());
    b_->screens.Unload("fWBxmr03");
  }
}

}  // namespace
}  // namespace selection
