// The narrowing of bulb and battery candidates: the values offered, the shown table rebuilt and
// renumbered, the narrowing button per listed line, and the commercial part-number dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/selection/fwbxmr06.h"
#include "main/selection/fwbxmr08.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

using recmgr::Bat10Record;
using recmgr::TsiboRecord;

class Narrowing : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    Catalogue<TsiboRecord>({Rec<TsiboRecord>({{TsiboRecord::kSHOCODE, "03"},
                                              {TsiboRecord::kLABEL, "ワット数"}}),
                            Rec<TsiboRecord>({{TsiboRecord::kSHOCODE, "09"},
                                              {TsiboRecord::kLABEL, "JIS形式"}})});
    Catalogue<Bat10Record>({Rec<Bat10Record>({{Bat10Record::kJISKATA, "40B19"},
                                              {Bat10Record::kDESCRIPTION, "容量40Ah級"}})});
    Catalogue<Blv01Record>({Bulb("TL001", "9098130010", "05", "21"),
                            Bulb("TL001", "9098130020", "05", "5"),
                            Bulb("TL001", "9098130030", "06", "21")});
    Catalogue<Bat01Record>({Battery("BT001", "2880030010", "40B19L"),
                            Battery("BT001", "2880030020", "55B24L"),
                            Battery("BT001", "2880030030", "55B24R")});
  }
  fWBxmr06& OpenNarrowing(fWBxmr03& f) {
    EXPECT_TRUE(driver_.ClickToolbar(*f.Toolbar1, 7).ok());
    auto* dialog = dynamic_cast<fWBxmr06*>(app_.Forms().Find("fWBxmr06"));
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  std::vector<std::string> Shown(const char* table, const char* column) {
    std::vector<std::string> out;
    for (const Row& r : Rows(std::string("SELECT * FROM ") + table + " ORDER BY RECID")) {
      out.push_back(r.at("RECID") + ":" + text::vb::Trim(r.at(column)));
    }
    return out;
  }
};

TEST_F(Narrowing, BulbsByWattage) {
  AddLine(1, "03A", "TL001", 1, "2");
  fWBxmr03& f = *Open();
  ASSERT_TRUE(f.Toolbar1->ButtonAt(7).enabled);
  fWBxmr06& dialog = OpenNarrowing(f);
  EXPECT_TRUE(dialog.Topmost());
  EXPECT_EQ(dialog.Label1->Caption(), "ハイパワーハロゲン  (ワット数)");
  EXPECT_EQ(dialog.Lst->Items(), (std::vector<std::string>{"12V-21W", "12V-5W"}));
  ASSERT_TRUE(driver_.Click(*dialog.Cmd(0)).ok());  // nothing chosen
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"絞り込み条件を選択して下さい。"});
  ASSERT_TRUE(app_.Forms().Find("fWBxmr06") != nullptr);

  ASSERT_TRUE(driver_.Pick(*dialog.Lst, 0).ok());
  ASSERT_TRUE(driver_.Click(*dialog.Cmd(0)).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr06"), nullptr);
  EXPECT_EQ(Shown("BLV_TBLS", "BXMRBNO"),
            (std::vector<std::string>{"1:90981-30010", "2:90981-30030"}));
  EXPECT_EQ(f.lblColCount->Caption(), "2");
  EXPECT_EQ(f.CurrentGrid().RecordCount(), 2);

  // Cancel leaves the table; 全部 shows every candidate again.
  ASSERT_TRUE(driver_.Click(*OpenNarrowing(f).Cmd(1)).ok());
  EXPECT_EQ(Shown("BLV_TBLS", "BXMRBNO").size(), 2u);
  ASSERT_TRUE(driver_.Click(*OpenNarrowing(f).Cmd(2)).ok());
  EXPECT_EQ(Shown("BLV_TBLS", "BXMRBNO"),
            (std::vector<std::string>{"1:90981-30010", "2:90981-30020", "3:90981-30030"}));
  EXPECT_EQ(f.lblColCount->Caption(), "3");
}

// A rebuild of the shown table that the work database refuses, here in the middle of the list,
// is told, and the selection closes with no choice taken from the list that lacks a candidate:
// neither the candidate left nor "選択されませんでした" goes into the line, which waits for the
// next translation.
TEST_F(Narrowing, ARefusedRebuildClosesTheSelectionWithNoChoice) {
  AddLine(1, "03A", "TL001", 1, "2");
  fWBxmr03& f = *Open();
  fWBxmr06& dialog = OpenNarrowing(f);
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "BLV_TBLS", "INSERT", "NEW.RECID = 2");
  ASSERT_TRUE(driver_.Pick(*dialog.Lst, 0).ok());  // 12V-21W: two candidates
  host_->boxes.clear();
  ASSERT_TRUE(driver_.Click(*dialog.Cmd(0)).ok());
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"[選択部番一覧]作業ファイルが作成できませんでした。"});
  EXPECT_EQ(app_.Forms().Find("fWBxmr06"), nullptr);
  EXPECT_EQ(app_.Forms().Find("fWBxmr03"), nullptr);
  EXPECT_EQ(Column(1, "HONFLG"), "0");
  EXPECT_EQ(Column(1, "BXMRBNO"), "<null>");
}

// A battery type is offered without its terminal letter, with its description where BAT_10.BTR
// has one; the choice keeps the candidates of that type and of the goods code's side (L for a
// code ending in A).
TEST_F(Narrowing, BatteriesByJisType) {
  AddLine(1, "09A", "BT001", 1, "2");
  fWBxmr03& f = *Open();
  fWBxmr06& dialog = OpenNarrowing(f);
  EXPECT_EQ(dialog.Lst->Items(),
            (std::vector<std::string>{"40B19     容量40Ah級" + std::string(35, ' '), "55B24   ",
                                      "55B24   "}));
  ASSERT_TRUE(driver_.Pick(*dialog.Lst, 1).ok());
  ASSERT_TRUE(driver_.Click(*dialog.Cmd(0)).ok());
  EXPECT_EQ(b_->g.gstrGoodsFilter[9], "55B24L");
  EXPECT_EQ(Shown("BAT_TBLS", "JISKATA"), std::vector<std::string>{"1:55B24L"});
  EXPECT_EQ(f.lblColCount->Caption(), "1");
}

// The record files of the selection screen's windows, each damaged (cut by a byte, grown by one,
// emptied, zeroed), taken away or read failing after the open: the look-up gives its failure,
// and the box names the file by its Windows path; never a look-up read as found or as nothing.
TEST_F(Narrowing, AnUnreadableFileOfTheSelectionWindowsIsNamed) {
  using recmgr::SihanRecord;
  recmgr::RecordBuffer<SihanRecord> commercial;
  commercial.Set(SihanRecord::kBXMRBNO, "9098130010");
  commercial.Set(SihanRecord::kSHNBUBAN, "H4-12V", 0);
  Catalogue<SihanRecord>({std::string(commercial.view())});
  // The commercial numbers' dialog as the "市販" cell opens it: 0 when it shows the record's
  // first commercial number, 1 when it shows none.
  const auto dialog = [&] {
    std::int16_t shown = -100;
    b_->g.gstrCurBxmrBno = "9098130010";
    driver_.OnModal("fWBxmr08", [&](forms::Form& form) {
      auto& d = dynamic_cast<fWBxmr08&>(form);
      shown = text::vb::Trim(d.lblShnBuban(1)->Caption()) == "H4-12V" ? 0 : 1;
      ASSERT_TRUE(driver_.Click(*d.cmdOk).ok());
    });
    EXPECT_TRUE(b_->screens.Show("fWBxmr08", forms::kModal).ok());
    return shown;
  };
  // The battery types of the narrowing's list: their count, or the list's failure when it is
  // left empty.
  forms::Form holder(app_, "holder");
  auto* types = holder.Add<forms::ListBox>("Lst");
  const auto type_list = [&] {
    Exec("DELETE FROM BAT_TBL");
    Exec("INSERT INTO BAT_TBL (RECID, JISKATA) VALUES (1, '40B19L'), (2, '55B24R')");
    const std::int16_t listed = LoadJisTypeList(*b_, *types);
    return listed == 0 ? static_cast<std::int16_t>(types->ListCount()) : listed;
  };
  constexpr std::int16_t kItsStatus = -100;  // the record manager's status for the file
  struct Case {
    const char* file;
    std::function<std::int16_t()> look_up;
    std::int16_t whole, unreadable;
  };
  const Case cases[] = {
      {"BAT_10.BTR", [&] { return GetBat10Record(*b_, "40B19"); }, 0, kItsStatus},
      {"BAT_10.BTR", type_list, 2, -1},
      // Found, the group is narrowed; unreadable, no narrowing is offered.
      {"TSIBO.BTR", [&] { return FindInTsibo(*b_, "03A"); }, 0, -1},
      {"SIHAN.BTR", dialog, 0, 1},
  };
  for (const Case& c : cases) {
    const std::string rel = std::string("Q/BXMR/") + c.file;
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(c.file) + " " + state.what);
      tmp_.Write(rel, whole);
      host_->boxes.clear();
      ASSERT_EQ(c.look_up(), c.whole);
      ASSERT_TRUE(host_->boxes.empty());
      NewRecordManager();
      b_->g.goods_files_reported.clear();
      {
        const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
        EXPECT_EQ(c.look_up(), c.unreadable == kItsStatus ? state.status : c.unreadable);
      }
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(c.file))});
    }
    tmp_.Write(rel, whole);
  }
  // The bulb line listed with TSIBO.BTR damaged: told once, and its narrowing not offered.
  const std::string whole = tmp_.Read("Q/BXMR/TSIBO.BTR");
  tmp_.Write("Q/BXMR/TSIBO.BTR", whole.substr(0, whole.size() - 1));
  host_->boxes.clear();
  b_->g.goods_files_reported.clear();
  AddLine(1, "03A", "TL001", 1, "2");
  fWBxmr03& f = *Open();
  EXPECT_EQ(f.lblBuCode->Caption(), "TL001");
  EXPECT_FALSE(f.Toolbar1->ButtonAt(7).enabled);
  EXPECT_EQ(
      BoxTexts(),
      std::vector<std::string>{
          "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\TSIBO.BTR)が不正です"});
}

// The narrowing is decided for each line listed; a kind without narrowing rebuilds nothing.
TEST_F(Narrowing, TheButtonFollowsTheLineListed) {
  Catalogue<TsiboRecord>({Rec<TsiboRecord>({{TsiboRecord::kSHOCODE, "09"}})});
  Catalogue<Chm01Record>({Chemical("EO002", "0888030010"), Chemical("EO002", "0888030020")});
  AddLine(1, "09A", "BT001", 1, "2");
  AddLine(2, "03A", "TL001", 1, "2");
  AddLine(3, "071", "EO002", 1, "2");
  fWBxmr03& f = *Open();
  EXPECT_TRUE(f.Toolbar1->ButtonAt(7).enabled);
  PressOk();
  EXPECT_FALSE(f.Toolbar1->ButtonAt(7).enabled);  // no narrowing record for the bulbs
  PressOk();
  // Chemicals: 全部 of a dialog opened anyway changes nothing.
  b_->g.gstrShoCode = "071";
  MakeBulbBatteryTables(*b_);
  EXPECT_EQ(Rows("SELECT * FROM CHM_TBL").size(), 2u);
  EXPECT_EQ(f.lblColCount->Caption(), "2");
}

// A narrowing left open on one line does not stay for the next: when the screen goes on to the
// next line it closes, and opened again it offers that line's values, which narrow its
// candidates.
TEST_F(Narrowing, ADialogLeftOpenGoesWithTheLineListed) {
  AddLine(1, "03A", "TL001", 1, "2");
  AddLine(2, "09A", "BT001", 1, "2");
  fWBxmr03& f = *Open();
  fWBxmr06& bulbs = OpenNarrowing(f);
  ASSERT_TRUE(driver_.Pick(*bulbs.Lst, 0).ok());
  // The clerk goes back to the selection, leaving the narrowing open, and takes candidate 1.
  ASSERT_TRUE(driver_.Focus(*f.txtSelectNo).ok());
  TypeNumber("1");
  PressOk();
  ASSERT_EQ(f.lblBuCode->Caption(), "BT001");
  EXPECT_EQ(app_.Forms().Find("fWBxmr06"), nullptr);
  fWBxmr06& batteries = OpenNarrowing(f);
  EXPECT_EQ(batteries.Label1->Caption(), "バッテリー  (JIS形式)");
  ASSERT_TRUE(driver_.Pick(*batteries.Lst, 1).ok());
  ASSERT_TRUE(driver_.Click(*batteries.Cmd(0)).ok());
  EXPECT_EQ(Shown("BAT_TBLS", "JISKATA"), std::vector<std::string>{"1:55B24L"});
  ASSERT_TRUE(driver_.Focus(*f.txtSelectNo).ok());
  TypeNumber("1");
  PressOk();
  EXPECT_EQ(Column(1, "BXMRBNO"), "90981-30010");
  EXPECT_EQ(Column(2, "BXMRBNO"), "28800-30020");
}

class CommercialNumbers : public SelectionTest {};

TEST_F(CommercialNumbers, TenPairsOfTheRecord) {
  using S = recmgr::SihanRecord;
  recmgr::RecordBuffer<S> record;
  record.Set(S::kBXMRBNO, "1234567890AB");
  for (std::size_t i = 0; i < S::kEntries; ++i) {
    record.Set(S::kSHNMNAME, "メーカー" + std::to_string(i), i);
    record.Set(S::kSHNBUBAN, "NO-" + std::to_string(i), i);
  }
  recmgr::RecordBuffer<S> short_number;
  short_number.Set(S::kBXMRBNO, "1234567890");
  short_number.Set(S::kSHNBUBAN, "ONLY", 0);
  Catalogue<S>({std::string(record.view()), std::string(short_number.view())});
  struct Case {
    const char* number;
    const char* shown;
    const char* first_maker;
    const char* tenth_number;
  };
  const Case cases[] = {{"1234567890AB", "12345-67890-AB", "メーカー0", "NO-9"},
                        {"1234567890", "12345-67890", "", ""},
                        {"9999999999", "", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    b_->g.gstrCurBxmrBno = c.number;
    driver_.OnModal("fWBxmr08", [&](forms::Form& form) {
      auto& d = dynamic_cast<fWBxmr08&>(form);
      EXPECT_EQ(d.lblBBango->Caption(), "部品番号");
      EXPECT_EQ(d.lblBBangoWt->Caption(), c.shown);
      EXPECT_EQ(text::vb::Trim(d.lblShnMName(1)->Caption()), c.first_maker);
      EXPECT_EQ(text::vb::Trim(d.lblShnBuban(10)->Caption()), c.tenth_number);
      EXPECT_EQ(d.lblShnMName.Count(), 10);
      ASSERT_TRUE(driver_.Click(*d.cmdOk).ok());
    });
    ASSERT_TRUE(b_->screens.Show("fWBxmr08", forms::kModal).ok());
  }
  EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr08", "width"), "Error");
}

}  // namespace
}  // namespace selection
