// The goods-group selection through the driver: the marking of groups, 翻訳 with nothing marked,
// a whole group of three codes, the lines appended when the screen is left, the part codes of a
// goods code, and the 150-line limit.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/common/bas_common.h"
#include "main/selection/fwbxmr02.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

using recmgr::CrshnRecord;
using recmgr::PcdnmRecord;

class GoodsGroups : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    b_->g.gstrShaName = "ミライエ";
    recmgr::RecordBuffer<CrshnRecord> car;
    car.Set(CrshnRecord::kMKRCODE, "TW");
    car.Set(CrshnRecord::kSHANAME, "ミライエ");
    const std::vector<std::string> codes = {"030", "031", "032", "033", "071"};
    car.Set(CrshnRecord::kCOUNT, "00" + std::to_string(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) car.Set(CrshnRecord::kSHOCODE, codes[i], i);
    Catalogue<CrshnRecord>({std::string(car.view())});
    auto group = [](const char* code, const char* name, const char* dspid) {
      return Rec<ShncdRecord>({{ShncdRecord::kSHOCODE, code},
                               {ShncdRecord::kSHONAME, name},
                               {ShncdRecord::kSEC, "2"},
                               {ShncdRecord::kDSPID, dspid}});
    };
    Catalogue<ShncdRecord>({group("030", "バルブ", "0300"), group("070", "ケミカル", "0700")});
    auto part = [](const char* code, const char* partsno) {
      return Rec<PcdnmRecord>({{PcdnmRecord::kSHOCODE, code},
                               {PcdnmRecord::kPARTSNO, partsno},
                               {PcdnmRecord::kPTSNAME, std::string("部品") + partsno}});
    };
    Catalogue<PcdnmRecord>({part("031", "PC311"), part("031", "PC312"), part("032", "PC321"),
                            part("033", "PC331"), part("034", "PC341"), part("034", "PC342"),
                            part("034", "PC343"), part("034", "PC344"), part("071", "PC711")});
    Catalogue<Blv01Record>({Bulb("PC311", "9000000311", "01", "21", "0000100", "031"),
                            Bulb("PC312", "9000000312", "01", "21", "0000100", "031"),
                            Bulb("PC321", "9000000321", "01", "21", "0000100", "032"),
                            Bulb("PC331", "9000000331", "01", "21", "0000100", "033")});
    Catalogue<Chm01Record>({Chemical("PC711", "0888000711")});
  }

  // Opens the screen modal and runs `script` on it while it is shown.
  void OpenGroups(const std::function<void(fWBxmr02&)>& script) {
    driver_.OnModal("fWBxmr02", [&](forms::Form& f) { script(dynamic_cast<fWBxmr02&>(f)); });
    ASSERT_TRUE(b_->screens.Show("fWBxmr02", forms::kModal).ok());
  }
  // The row of goods code `code` marked with a click in its 選択 cell.
  void Mark(fWBxmr02& f, const std::string& code) {
    for (forms::Grid* grid : {f.TDBGrid1, f.TDBGrid2}) {
      for (int record = 0; record < grid->RecordCount(); ++record) {
        if (grid->CellValue(record, 0) != "0" && grid->CellValue(record, 0) != "1") continue;
        if (Rows(std::string("SELECT * FROM ") +
                 (grid == f.TDBGrid1 ? "ENTSHO_TBL" : "ENTSHO_TBL2"))
                .at(static_cast<std::size_t>(record))
                .at("SHOCODE") == code) {
          ASSERT_TRUE(driver_.ClickCell(*grid, record, 0).ok()) << code;
          return;
        }
      }
    }
    ADD_FAILURE() << "no row " << code;
  }
  // The estimate's part codes in line order, each "PARTSNO:HONFLG".
  std::vector<std::string> PartCodes() {
    std::vector<std::string> out;
    for (const Row& r : Rows("SELECT * FROM WBXMR01 ORDER BY CID")) {
      out.push_back(text::vb::Trim(r.at("PARTSNO")) + ":" + r.at("HONFLG"));
    }
    return out;
  }
};

// 翻訳 with no group marked asks for goods and keeps the screen.
TEST_F(GoodsGroups, TranslateWithNothingMarkedAsksForGoods) {
  OpenGroups([&](fWBxmr02& f) {
    EXPECT_EQ(f.TDBGrid1->RecordCount(), 5);
    EXPECT_EQ(f.StatusBar1->SimpleText(), "選択欄をｸﾘｯｸして商品の選択を行って下さい");
    // A click outside the 選択 column only makes its row current.
    ASSERT_TRUE(driver_.ClickCell(*f.TDBGrid1, 2, 2).ok());
    EXPECT_EQ(f.TDBGrid1->CurrentRecord(), 2);
    EXPECT_TRUE(Rows("SELECT * FROM ENTSHO_TBL WHERE SELFLG = '1'").empty());
    ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"商品を指定して下さい。"});
    EXPECT_TRUE(f.IsLoaded());
    ASSERT_TRUE(driver_.Click(*f.cmdCancel).ok());
  });
  EXPECT_TRUE(PartCodes().empty());
}

// A mark the work database refuses is told once, and the grid does not show it as marked.
TEST_F(GoodsGroups, ARefusedMarkIsTold) {
  OpenGroups([&](fWBxmr02& f) {
    Exec("CREATE TRIGGER refused_mark BEFORE UPDATE ON ENTSHO_TBL "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Mark(f, "031");
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("商品の選択を保存できませんでした。\r", 0), 0u) << boxes[0];
    EXPECT_EQ(host_->boxes[0].title, b_->g.gstrTitle);
    EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
    for (int record = 0; record < f.TDBGrid1->RecordCount(); ++record) {
      EXPECT_NE(f.TDBGrid1->CellValue(record, 0), "1") << record;
    }
    EXPECT_TRUE(Rows("SELECT * FROM ENTSHO_TBL WHERE SELFLG = '1'").empty());
    ASSERT_TRUE(driver_.Click(*f.cmdCancel).ok());
  });
}

// A choice the work database refuses to keep (the last choice not emptied, a group not taken) is
// told and gives no line: neither the last choice's groups nor only some of this one's.
TEST_F(GoodsGroups, AChoiceTheWorkDatabaseRefusesGivesNoLine) {
  struct Case {
    const char* what;
    const char* refused;
    bool leave;
  };
  const Case cases[] = {
      {"the last choice kept, 翻訳", "DELETE", false},
      {"a group not taken, 翻訳", "INSERT", false},
      {"the last choice kept, 初期画面", "DELETE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DROP TRIGGER IF EXISTS refused_choice");
    host_->boxes.clear();
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM SELSHO_TBL");
    Exec("INSERT INTO SELSHO_TBL (RECID, SHOCODE) VALUES (1, '071')");
    Exec(std::string("CREATE TRIGGER refused_choice BEFORE ") + c.refused +
         " ON SELSHO_TBL BEGIN SELECT RAISE(ABORT, 'refused'); END");
    OpenGroups([&](fWBxmr02& f) {
      Mark(f, "031");
      if (!c.leave) {
        ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
        EXPECT_TRUE(f.IsLoaded());
      }
      ASSERT_TRUE(driver_.Click(*f.cmdCancel).ok());
    });
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("商品の選択を保存できませんでした。\r", 0), 0u) << boxes[0];
    EXPECT_TRUE(PartCodes().empty());
  }
}

// A whole group stands for its members, in both group tables; a member marked beside its group
// gives its lines once; the lines are translated at once.
TEST_F(GoodsGroups, AGroupOfThreeCodesBecomesTranslatedLines) {
  OpenGroups([&](fWBxmr02& f) {
    // The third member stands in the second table (as a group list longer than 20 puts it).
    Exec("INSERT INTO ENTSHO_TBL2 SELECT * FROM ENTSHO_TBL WHERE SHOCODE = '033'");
    Exec("DELETE FROM ENTSHO_TBL WHERE SHOCODE = '033'");
    f.Data1->Refresh().IgnoreError();
    f.Data2->Refresh().IgnoreError();
    Mark(f, "030");
    Mark(f, "032");
    EXPECT_EQ(Rows("SELECT * FROM ENTSHO_TBL WHERE SELFLG = '1'").size(), 2u);
    // A second build (a second 翻訳 after a failed translation) holds each marked row once.
    BuildSelectedGroups(*b_);
    BuildSelectedGroups(*b_);
    std::vector<std::string> selected;
    for (const Row& r : Rows("SELECT * FROM SELSHO_TBL ORDER BY RECID")) {
      selected.push_back(r.at("RECID") + ":" + r.at("SHOCODE"));
    }
    EXPECT_EQ(selected, (std::vector<std::string>{"1:030", "2:032"}));
    ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
  });
  EXPECT_EQ(PartCodes(),
            (std::vector<std::string>{"PC311:1", "PC312:1", "PC321:1", "PC331:1"}));
  EXPECT_EQ(Column(1, "BXMRBNO"), "90000-00311");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(main_->lblColCount->Caption(), "4");
  EXPECT_EQ(b_->g.gintFromGoodsList, 1);
}

// Left without 翻訳 (初期画面 or the close box), the screen appends the lines of the marked
// groups untranslated and the main window shows them.
TEST_F(GoodsGroups, LeavingAppendsTheLinesUntranslated) {
  for (bool close_box : {false, true}) {
    SCOPED_TRACE(close_box);
    Exec("DELETE FROM WBXMR01");
    OpenGroups([&](fWBxmr02& f) {
      Mark(f, "071");
      Mark(f, "031");
      ASSERT_TRUE((close_box ? driver_.Close(f) : driver_.Click(*f.cmdCancel)).ok());
    });
    EXPECT_EQ(PartCodes(), (std::vector<std::string>{"PC311:0", "PC312:0", "PC711:0"}));
    EXPECT_EQ(main_->lblColCount->Caption(), "3");
  }
}

// A code without part codes says so with message 13 after its row, whether it is the last member
// of its group or not; the other codes still give their lines.
TEST_F(GoodsGroups, MessageThirteenWhenAnyCodeOfARowFails) {
  Catalogue<PcdnmRecord>({Rec<PcdnmRecord>({{PcdnmRecord::kSHOCODE, "031"},
                                            {PcdnmRecord::kPARTSNO, "PC311"}}),
                          Rec<PcdnmRecord>({{PcdnmRecord::kSHOCODE, "033"},
                                            {PcdnmRecord::kPARTSNO, "PC331"}})});
  OpenGroups([&](fWBxmr02& f) {
    Mark(f, "030");
    ASSERT_TRUE(driver_.Click(*f.cmdCancel).ok());
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"該当部品ｺｰﾄﾞは登録されてません。"});
  EXPECT_EQ(PartCodes(), (std::vector<std::string>{"PC311:0", "PC331:0"}));
}

// 翻訳 counts a row by its last code: a group whose last member gives lines has its lines
// translated even though an earlier member had none (message 13 still says so); a group whose
// last member fails leaves its lines untranslated. The screen closes either way.
TEST_F(GoodsGroups, TranslateCountsAGroupByItsLastMember) {
  struct Case {
    const char* missing;  // the member without part codes
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"032", {"PC311:1", "PC312:1", "PC331:1"}},
      {"033", {"PC311:0", "PC312:0", "PC321:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    std::vector<std::string> parts;
    for (const auto& [code, partsno] : std::vector<std::pair<std::string, std::string>>{
             {"031", "PC311"}, {"031", "PC312"}, {"032", "PC321"}, {"033", "PC331"}}) {
      if (code == c.missing) continue;
      parts.push_back(Rec<PcdnmRecord>(
          {{PcdnmRecord::kSHOCODE, code}, {PcdnmRecord::kPARTSNO, partsno}}));
    }
    Catalogue<PcdnmRecord>(parts);
    OpenGroups([&](fWBxmr02& f) {
      Mark(f, "030");
      ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
      EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"該当部品ｺｰﾄﾞは登録されてません。"});
    EXPECT_EQ(PartCodes(), c.lines);
  }
}

// With the estimate full nothing is added (message 14 once per code) and nothing waits in '0':
// the translation has nothing to do, which is no failure, and the screen closes.
TEST_F(GoodsGroups, AFullEstimateClosesTheScreenAfterMessage14) {
  AddLines(150);
  OpenGroups([&](fWBxmr02& f) {
    Mark(f, "071");
    ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
    EXPECT_FALSE(f.IsLoaded());
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"検索データが150件を超えます。"});
  EXPECT_EQ(Rows("SELECT * FROM WBXMR01").size(), 150u);
}

// A window made smaller grows back to its minimum and is centred, and from then on it is centred
// after every resize; its place and the first grid's widths are kept at unload.
TEST_F(GoodsGroups, MinimumSizeCentringAndLayout) {
  OpenGroups([&](fWBxmr02& f) {
    forms::Screen& screen = app_.Screen();
    ASSERT_TRUE(driver_.Resize(f, 9000, 6000).ok());
    EXPECT_EQ(f.Width(), 12000);
    EXPECT_EQ(f.Height(), 8475);
    EXPECT_EQ(f.Left(), (screen.Width() - 12000) / 2);
    EXPECT_EQ(f.Top(), (screen.Height() - 8475) / 2);
    f.Move(0, 0);
    ASSERT_TRUE(driver_.Resize(f, 13000, 9000).ok());
    EXPECT_EQ(f.Width(), 13000);
    EXPECT_EQ(f.Left(), (screen.Width() - 13000) / 2);
    ASSERT_TRUE(driver_.Click(*f.cmdCancel).ok());
  });
  EXPECT_EQ(common::ReadVornDirIni(*b_, "fWBxmr02", "width"), "13000");
  EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr02", "GridColm"), "Error");
}

TEST_F(GoodsGroups, PartCodesOfAGoodsCode) {
  struct Case {
    const char* name;
    int lines_before;
    bool catalogue;
    const char* code;
    std::int16_t result;
    int added;
    std::vector<std::string> boxes;
    const char* first = "PC311  ";  // the first line added
  };
  const Case cases[] = {
      {"two records", 0, true, "031", 0, 2, {}},
      // The limit ends the code's records: message 14 once, however many records are left.
      {"149 lines, four records", 149, true, "034", 0, 1, {"検索データが150件を超えます。"},
       "PC341  "},
      {"147 lines, four records", 147, true, "034", 0, 3, {"検索データが150件を超えます。"},
       "PC341  "},
      {"no record", 0, true, "099", 1, 0, {}},
      {"149 lines: one more, then the limit", 149, true, "031", 0, 1,
       {"検索データが150件を超えます。"}},
      {"150 lines", 150, true, "031", 0, 0, {"検索データが150件を超えます。"}},
      {"no catalogue file", 0, false, "031", -1, 0, {"BtrieveError\rファイルが見つかりません"}},
  };
  // A box waits as the program's boxes do, and the main window's notifications run meanwhile.
  host_->on_box = [&](const common::Box&) { app_.DoEvents(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    AddLines(c.lines_before);
    // The main window shows the lines, one of them current, as the clerk left it.
    main_->Data1->Refresh().IgnoreError();
    app_.DoEvents();
    if (!c.catalogue) std::filesystem::remove(tmp_.At("Q/BXMR/PCDNM.BTR"));
    EXPECT_EQ(AddPartsToWbxmr01(*b_, c.code), c.result);
    EXPECT_EQ(static_cast<int>(Rows("SELECT * FROM WBXMR01").size()), c.lines_before + c.added);
    if (c.added > 0) {
      const Row last = Line(c.lines_before + 1);
      EXPECT_EQ(last.at("PARTSNO"), c.first);
      // The group and name of the line's own part-code record.
      EXPECT_EQ(last.at("SHOCODE"), std::string(c.code));
      EXPECT_EQ(text::vb::Trim(last.at("PTSNAME")), "部品" + text::vb::Trim(c.first));
      EXPECT_EQ(last.at("SURYO"), "1");
      EXPECT_EQ(last.at("HONFLG"), "0");
      EXPECT_EQ(last.at("DSPCID"), std::to_string(c.lines_before + 1));
    }
    if (c.catalogue) {
      EXPECT_EQ(BoxTexts(), c.boxes);
    } else {
      ASSERT_EQ(BoxTexts().size(), 1u);
      EXPECT_EQ(BoxTexts()[0].rfind("BtrieveError\r", 0), 0u);
    }
  }
}

// A catalogue that cannot be read (damaged, taken away, or its reads failing after the open)
// adds no line, and its box names the file by its Windows path.
TEST_F(GoodsGroups, AnUnreadableCatalogueAddsNoLineAndIsNamed) {
  const std::string rel = "Q/BXMR/PCDNM.BTR";
  const std::string whole = tmp_.Read(rel);
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    b_->g.goods_files_reported.clear();
    NewRecordManager();
    {
      const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
      EXPECT_EQ(AddPartsToWbxmr01(*b_, "034"), -1);
    }
    EXPECT_TRUE(Rows("SELECT * FROM WBXMR01").empty());
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{testsupport::ToldBox(state, "Q:\\BXMR\\PCDNM.BTR")});
    tmp_.Write(rel, whole);
  }
}

// A marked group whose part codes cannot be read is told once by the file's name and gives no
// line; its codes are never answered as without part codes (message 13).
TEST_F(GoodsGroups, AGroupWhosePartCodesCannotBeReadIsToldNeverNotRegistered) {
  const std::string rel = "Q/BXMR/PCDNM.BTR";
  const std::string whole = tmp_.Read(rel);
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    host_->boxes.clear();
    b_->g.goods_files_reported.clear();
    NewRecordManager();
    {
      const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
      OpenGroups([&](fWBxmr02& f) {
        Mark(f, "030");
        ASSERT_TRUE(driver_.Click(*f.cmdHonyaku).ok());
      });
    }
    // Once for the group of three codes: the file gives none of them.
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{testsupport::ToldBox(state, "Q:\\BXMR\\PCDNM.BTR")});
    EXPECT_TRUE(PartCodes().empty());
    tmp_.Write(rel, whole);
  }
}

// A group's part codes over several blocks of the file: whichever read of the file fails, the
// group's lines are added all or none, and a failure is named.
TEST_F(GoodsGroups, AReadThatFailsPartWayThroughAGroupAddsNoLine) {
  constexpr int kCodes = 140;
  std::vector<std::string> records;
  for (int i = 0; i < kCodes; ++i) {
    records.push_back(Rec<PcdnmRecord>({{PcdnmRecord::kSHOCODE, "035"},
                                        {PcdnmRecord::kPARTSNO, "P" + std::to_string(350000 + i)},
                                        {PcdnmRecord::kPTSNAME, "部品"}}));
  }
  Catalogue<PcdnmRecord>(records);
  bool part_way = false;
  for (int after = testsupport::kReadsOfAnOpen; after < testsupport::kReadsOfAnOpen + 8; ++after) {
    SCOPED_TRACE(after);
    Exec("DELETE FROM WBXMR01");
    host_->boxes.clear();
    NewRecordManager();
    std::int16_t result;
    int refused;
    {
      testsupport::ScratchedFile scratched("PCDNM.BTR", after);
      result = AddPartsToWbxmr01(*b_, "035");
      refused = testsupport::FailingReads::Refused();
    }
    const std::size_t lines = Rows("SELECT * FROM WBXMR01").size();
    if (refused == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(lines, static_cast<std::size_t>(kCodes));
      EXPECT_TRUE(BoxTexts().empty());
      continue;
    }
    // The first read that failed came after the group's first record was read.
    part_way = part_way || after > testsupport::kReadsOfAnOpen + 1;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\PCDNM."
                  "BTR)が不正です"});
  }
  EXPECT_TRUE(part_way);
}

}  // namespace
}  // namespace selection
