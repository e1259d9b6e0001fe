// The set-part screen, opened as the alternative-part screen opens it (a VORNP row prepared as
// that screen leaves it, gintSetVornPid and gintSetFormOpen set), over the export library's
// recording double: the sets grouped into records, the record buttons, the comments, the
// quantities, the three ways of closing and the alternative-part screen they bring back, the
// printed record.
#include "main/replacement/fwbxmr15.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "platform/bxmr32/fake_export_library.h"
#include "platform/forms/controls.h"
#include "platform/forms/headless_backend.h"
#include "tests/main/replacement/fixture.h"
#include "tests/platform/bxmr32/disc_files.h"

namespace replacement {
namespace {
namespace vb = text::vb;
using Reply = bxmr32::FakeExportLibrary::Reply;

// One 139-character member record of the library's set answer.
struct Member {
  const char* mark;      // characters 1-2
  const char* jyoken;    // 3
  const char* number;    // 4-17
  const char* name;      // 18-32
  const char* quantity;  // 33-34
  const char* price;     // 35-43
  const char* soubetsu;  // 44
  const char* comment;   // 45-139
};

std::string Fit(std::string_view text, std::size_t n) {
  return vb::Left(std::string(text) + std::string(n, ' '), n);
}

std::string Answer(const std::vector<Member>& members) {
  std::string answer;
  for (const Member& m : members) {
    answer += Fit(m.mark, 2) + Fit(m.jyoken, 1) + Fit(m.number, 14) + Fit(m.name, 15) +
              Fit(m.quantity, 2) + Fit(m.price, 9) + Fit(m.soubetsu, 1) + Fit(m.comment, 95);
  }
  return answer;
}

// The alternative 12345-67890 (VORNPID 2) comes as three sets: its own set with a comment, a
// second whose comment stands on its second row, and a third without comment, after a row that
// comes before the first opening mark.
constexpr char kSetNumber[] = "12345-67890";
const std::vector<Member> kThreeSets = {
    {" 1", "2", "11111-22222", "ﾏｴｶﾞｷ", "01", "000000100", "X", ""},
    {" 0", "5", kSetNumber, "ﾌﾞﾚｰｷｾｯﾄ", "01", "000012345", "A", "  ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ  "},
    {" 1", "2", "22222-33333", "ﾊﾟｯﾄﾞ", "02", "000001980", "Z", ""},
    {"11", "2", "22222-44444-01", "ｼﾑ", "04", "000000000", "Z", ""},
    {"10", "7", "33333-44444", "ﾊﾟｯﾄﾞｾｯﾄB", "01", "000005000", "B", ""},
    {" 9", "2", "33333-55555", "ｸﾘｯﾌﾟ", "02", "000000050", "Z", "ｸﾘｯﾌﾟ付き"},
    {"20", "9", "44444-55555-AB", "ﾊﾟｯﾄﾞｾｯﾄC", "01", "000007000", "C", ""},
};

// The alternative-part screen as far as the set-part screen meets it: loaded again by name, it
// notes whether it was re-opened from the set-part screen and resets the flag, as its opening
// does.
class AlternativesStandIn : public forms::Form {
 public:
  AlternativesStandIn(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr14") {
    Add<forms::Grid>("TDBGrid1");
    Load = [this, &b] {
      set_form_open = b.g.gintSetFormOpen;
      b.g.gintSetFormOpen = 0;
    };
  }
  int set_form_open = -1;
};

class SetPartScreen : public ReplacementFixture {
 protected:
  void SetUp() override {
    ReplacementFixture::SetUp();
    auto fake = std::make_unique<bxmr32::FakeExportLibrary>();
    library_ = fake.get();
    b_->g.bxmr32 = std::move(fake);
    b_->g.gstrVornKey1 = "  KEY1" + std::string(44, ' ');
    b_->g.gstrVornKey2 = "KEY2" + std::string(46, ' ');
    b_->g.gstrCurBxmrBno = "1234567890";
    b_->g.gstrCurPtsName = "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ";
    // The alternatives as the alternative-part screen stored them.
    Exec("INSERT INTO VORNP VALUES (1, '99999-00000', '2', 'ﾍﾞﾂﾋﾝ', 0, 'S', '', ' ', '0')");
    Exec("INSERT INTO VORNP VALUES (2, ?, '5', 'ﾌﾞﾚｰｷｾｯﾄ', 2, 'A', '12,345', '1', '0')",
         {kSetNumber});
  }
  void RegisterAlternatives() {
    b_->screens.Register("fWBxmr14", [](common::Bxmr& b) -> core::Result<forms::Form*> {
      core::Result<AlternativesStandIn*> f = b.app->Load<AlternativesStandIn>("fWBxmr14", b);
      if (!f.ok()) return f.status();
      return static_cast<forms::Form*>(f.value());
    });
  }
  // A screen that cannot be loaded, as one not yet built.
  void NotBuilt(const char* name) {
    b_->screens.Register(name, [name](common::Bxmr&) -> core::Result<forms::Form*> {
      return core::Status(common::kErrScreenNotBuilt, name);
    });
  }
  // The set-part screen for alternative `pid`, opened as the alternative-part screen opens it.
  fWBxmr15* Open(std::int16_t pid = 2) {
    b_->g.gintSetVornPid = pid;
    b_->g.gintSetFormOpen = 1;
    EXPECT_TRUE(b_->screens.Show("fWBxmr15", forms::kModeless, {{"TDBGrid1", ""}}).ok());
    auto* f = dynamic_cast<fWBxmr15*>(app_->Forms().Find("fWBxmr15"));
    if (f != nullptr) f->SetTopmost(true);
    return f;
  }
  void Answers(const std::vector<Member>& members) {
    library_->Script("Vornssd_out", Reply::Returns(0, {{4, Answer(members)}}));
  }
  // The grid as shown: each row's cells joined by "|".
  std::vector<std::string> Shown(fWBxmr15& f) {
    std::vector<std::string> out;
    forms::Grid& grid = *f.TDBGrid1;
    for (int r = 0; r < grid.RecordCount(); ++r) {
      std::string row;
      for (int c = 0; c < grid.ColumnCount(); ++c) {
        row += (c > 0 ? "|" : "") + vb::Trim(grid.CellText(r, c));
      }
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> Quantities(int pid = 2) {
    return Rows("SELECT SURYO FROM VORNS WHERE VORNPID = " + std::to_string(pid) +
                " ORDER BY VORNSID");
  }
  std::string Flag(int pid = 2) {
    return Rows("SELECT SETZUMIFLG FROM VORNP WHERE VORNPID = " + std::to_string(pid)).at(0);
  }

  bxmr32::FakeExportLibrary* library_ = nullptr;
};

TEST_F(SetPartScreen, StoresTheAnswerGroupedIntoSets) {
  // Two rows of an earlier fetch for another alternative: the numbering goes on after them.
  Exec(
      "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, SURYO, VORNPID, RECID) VALUES "
      "(1, '1', '99999-00000', 0, 1, 1), (2, '2', '99999-00001', 0, 1, 1)");
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(BoxTexts().empty());
  const auto call = library_->CallsOf("Vornssd_out").at(0);
  EXPECT_EQ(call.texts.at(0), "KEY1");
  EXPECT_EQ(call.texts.at(1), "KEY2");
  EXPECT_EQ(call.texts.at(2), "1234567890  ");
  EXPECT_EQ(call.numbers.at(0), 0);
  // The set's own row (its number and a comment) has the alternative's quantity; marks ending
  // in "0" open a set, the first row comes before any and belongs to none; the class is the
  // opening row's; prices lose their leading zeros, a zero price is empty.
  EXPECT_EQ(
      Rows("SELECT VORNSID, NO, SETPTSNO, JYOKEN, SETPTSNAME, SURYO, SETSURYO, SOUBETSU, KAKAKU, "
           "COMMENT, RECID FROM VORNS WHERE VORNPID = 2 ORDER BY VORNSID"),
      (std::vector<std::string>{
          "3|1|11111-22222|2|ﾏｴｶﾞｷ|0|01||100||0",
          "4|2|12345-67890|5|ﾌﾞﾚｰｷｾｯﾄ|2|01|A|12,345|ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ|1",
          "5|3|22222-33333|2|ﾊﾟｯﾄﾞ|0|02|A|1,980||1",
          "6|4|22222-44444-01|2|ｼﾑ|0|04|A|||1",
          "7|5|33333-44444|7|ﾊﾟｯﾄﾞｾｯﾄB|0|01|B|5,000||2",
          "8|6|33333-55555|2|ｸﾘｯﾌﾟ|0|02|B|50|ｸﾘｯﾌﾟ付き|2",
          "9|7|44444-55555-AB|9|ﾊﾟｯﾄﾞｾｯﾄC|0|01|C|7,000||3",
      }));
  EXPECT_EQ(Flag(), "1");
  EXPECT_EQ(Flag(1), "0");
  EXPECT_EQ(f->Caption(), "セット部品検索");
  EXPECT_EQ(f->Text1(0)->Text(), "12345-67890");
  EXPECT_EQ(f->Text1(1)->Text(), "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ");
  EXPECT_EQ(f->Text1(2)->Text(), "ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ");
  EXPECT_EQ(f->StatusBar1->PanelText("Msg"), "部番を置き換えます");
  EXPECT_EQ(Shown(*f), (std::vector<std::string>{
                           "2|5|12345-67890|ﾌﾞﾚｰｷｾｯﾄ|01|2|12,345",
                           "3|2|22222-33333|ﾊﾟｯﾄﾞ|02|0|1,980",
                           "4|2|22222-44444-01|ｼﾑ|04|0|",
                       }));
  EXPECT_TRUE(f->Command1(0)->Enabled());
  EXPECT_EQ(f->HighestRecord(), 3);
}

TEST_F(SetPartScreen, RecordButtonsLeadThroughTheSets) {
  const std::vector<Member> one_set(kThreeSets.begin() + 1, kThreeSets.begin() + 4);
  struct Case {
    const char* what;
    const std::vector<Member>* answer;
    std::vector<int> clicks;  // 0 前レコード, 1 次レコード
    int record;
    bool previous, next;
    const char* comment;
  };
  const Case cases[] = {
      {"three sets, opened", &kThreeSets, {}, 1, false, true, "ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ"},
      {"next", &kThreeSets, {1}, 2, true, true, "ｸﾘｯﾌﾟ付き"},
      // The third set has no comment: the second's stays.
      {"next twice", &kThreeSets, {1, 1}, 3, true, false, "ｸﾘｯﾌﾟ付き"},
      {"next twice, previous", &kThreeSets, {1, 1, 0}, 2, true, true, "ｸﾘｯﾌﾟ付き"},
      {"back to the first", &kThreeSets, {1, 0}, 1, false, true, "ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ"},
      {"one set", &one_set, {}, 1, false, false, "ﾊﾟｯﾄﾞとｼﾑのｾｯﾄ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM VORNS");
    Exec("UPDATE VORNP SET SETZUMIFLG = '0'");
    Answers(*c.answer);
    fWBxmr15* f = Open();
    ASSERT_NE(f, nullptr);
    for (int index : c.clicks) ASSERT_TRUE(driver_->Click(*f->Command2(index)).ok());
    EXPECT_EQ(f->CurrentRecord(), c.record);
    EXPECT_EQ(f->Command2(0)->Enabled(), c.previous);
    EXPECT_EQ(f->Command2(1)->Enabled(), c.next);
    EXPECT_EQ(f->Text1(2)->Text(), c.comment);
    // The grid shows the rows of that record only.
    const std::vector<std::string> want = Rows(
        "SELECT SETPTSNO FROM VORNS WHERE VORNPID = 2 AND RECID = " + std::to_string(c.record) +
        " ORDER BY VORNSID");
    std::vector<std::string> shown;
    for (int r = 0; r < f->TDBGrid1->RecordCount(); ++r) {
      shown.push_back(f->TDBGrid1->CellText(r, 2));
    }
    EXPECT_EQ(shown, want);
    ASSERT_TRUE(driver_->Close(*f).ok());
  }
  EXPECT_TRUE(BoxTexts().empty());
}

// Openings that leave an empty list, with the message they show; a set that is fetched once.
TEST_F(SetPartScreen, OpeningsWithoutAList) {
  std::unique_ptr<bxmr32::ExportLibrary> kept;  // the double while a case asks the disc
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::int16_t pid;
    const char* box;
    const char* flag;  // SETZUMIFLG of VORNP row 2 afterwards
  };
  const Case cases[] = {
      {"blank answer", [&] { Answers({}); }, 2, "ｾｯﾄ部品が存在しません", "1"},
      {"library missing",
       [&] {
         library_->Script("Vornssd_out",
                          Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "BXMR32.DLL")));
       },
       2, "ｾｯﾄ部品の取得に失敗しました", "0"},
      // The library found the set file or the part-chain file damaged: the file is told.
      {"set file damaged",
       [&] { library_->Script("Vornssd_out", Reply::Returns(bxmr32::kSetFileDamaged)); }, 2,
       "該当ファイル(KEY2)が不正です", "0"},
      {"chain file damaged",
       [&] { library_->Script("Vornssd_out", Reply::Returns(bxmr32::kPartFileDamaged)); }, 2,
       "該当ファイル(KEY1)が不正です", "0"},
      // A succession by a set whose set file is not there is told so, never an empty set.
      {"set file missing",
       [&] { library_->Script("Vornssd_out", Reply::Returns(bxmr32::kNoSetFile)); }, 2,
       "該当ファイル(KEY2)がありません", "0"},
      {"no such alternative", [&] { Answers(kThreeSets); }, 7, "ｾｯﾄ部品の取得に失敗しました", "0"},
      // A whole set file that holds the sets of another part only: the succession by a set
      // comes without sets, as a blank answer does (the disc's own library, the double kept).
      {"the disc's set file without the part's sets",
       [&] {
         kept = std::move(b_->g.bxmr32);
         bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"),
                             {{"1234567890", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0004500", "1234567891", "5"},
                              {"1234567891", "ﾌﾞﾚｰｷｾｯﾄ", "A", "0012345", "", ""}});
         bxmr32::WriteSets(tmp_.At("Q/VORNSSSD"),
                           {{"9999900001", "1234567891", nullptr, "x"},
                            {"9999900001", "1234567891", "9999900002", "1"}});
         b_->g.gstrVornKey1 = "Q:\\VORNPPPD";
         b_->g.gstrVornKey2 = "Q:\\VORNSSSD";
       },
       2, "ｾｯﾄ部品が存在しません", "1"},
      // VORNSID is a 16-bit number: a table that would pass it fails the whole fetch rather
      // than wrapping round, and stores none of the set.
      {"numbering beyond 16 bits",
       [&] {
         Exec(
             "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 32766) "
             "INSERT INTO VORNS (VORNSID, VORNPID, SURYO) SELECT x, 1, 0 FROM n");
         Answers(kThreeSets);
       },
       2, "ｾｯﾄ部品の取得に失敗しました", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM VORNS");
    Exec("UPDATE VORNP SET SETZUMIFLG = '0'");
    c.arrange();
    fWBxmr15* f = Open(c.pid);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(f->TDBGrid1->RecordCount(), 0);
    EXPECT_FALSE(f->Command1(0)->Enabled());
    EXPECT_FALSE(f->Command2(0)->Enabled());
    EXPECT_FALSE(f->Command2(1)->Enabled());
    EXPECT_TRUE(f->Command1(1)->Enabled());
    EXPECT_EQ(Flag(), c.flag);
    EXPECT_TRUE(Quantities().empty());
    ASSERT_TRUE(driver_->Close(*f).ok());
    if (kept) {
      b_->g.bxmr32 = std::move(kept);
      b_->g.gstrVornKey1 = "  KEY1";
      b_->g.gstrVornKey2 = "KEY2";
    }
  }
  // The empty set was marked as fetched: opened again, it shows its empty list without asking
  // the library and without the message.
  Exec("DELETE FROM VORNS");
  Exec("UPDATE VORNP SET SETZUMIFLG = '1' WHERE VORNPID = 2");
  library_->ClearCalls();
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(library_->CallsOf("Vornssd_out").empty());
  EXPECT_EQ(f->TDBGrid1->RecordCount(), 0);
  EXPECT_FALSE(f->Command2(1)->Enabled());
}

TEST_F(SetPartScreen, QuantitiesByMouseAndKeys) {
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  forms::Grid& grid = *f->TDBGrid1;
  // Rows of record 1: the set (2), the pad, the shim.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->ClickCell(grid, 1, 0).ok());
  ASSERT_TRUE(driver_->ClickCell(grid, 2, 6, forms::kRightButton).ok());  // 0 stays
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 3, forms::kRightButton).ok());
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 3, forms::kMiddleButton).ok());
  // On the header, and right of the last column.
  ASSERT_TRUE(driver_->Mouse(grid, forms::kLeftButton, 600, 100).ok());
  ASSERT_TRUE(
      driver_->Mouse(grid, forms::kLeftButton, grid.Width() - 60, grid.RowTop(2) + 100).ok());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "0", "3", "0", "0", "0", "0"}));
  // A click beside the columns makes its row current without stepping it.
  EXPECT_EQ(grid.CurrentRecord(), 2);

  // At 9999 a left click and a typed digit change nothing.
  Exec("UPDATE VORNS SET SURYO = 9999 WHERE VORNSID = 2");
  ASSERT_TRUE(f->Data1->Refresh().ok());
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 1).ok());
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 5, forms::kRightButton).ok());
  EXPECT_EQ(Quantities()[1], "9998");
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 1).ok());
  ASSERT_TRUE(driver_->ClickCell(grid, 0, 1).ok());
  EXPECT_EQ(Quantities()[1], "9999");

  // Typed quantities: digits only, up to 9999, "." refused.
  struct Typed {
    const char* keys;
    const char* kept;
  };
  for (const Typed& t :
       {Typed{"12", "12"}, Typed{"3.5", "35"}, Typed{"12345", "1234"}, Typed{"x7", "7"}}) {
    ASSERT_TRUE(driver_->ClickCell(grid, 2, 5).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 2, 5, forms::kRightButton).ok());
    ASSERT_TRUE(driver_->Type(grid, t.keys).ok());
    ASSERT_TRUE(grid.Update().ok());
    EXPECT_EQ(Quantities()[3], t.kept) << t.keys;
  }

  // Delete and Backspace set the current row's quantity to 0 and re-read the list; the first
  // row, current after the re-read, keeps its quantity.
  for (int key : {forms::kKeyDelete, forms::kKeyBack}) {
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 5).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 5).ok());
    EXPECT_EQ(Quantities()[2], "5");
    ASSERT_TRUE(driver_->Press(grid, key).ok());
    EXPECT_EQ(Quantities()[2], "0") << key;
    EXPECT_EQ(Quantities()[1], "9999") << key;
    EXPECT_FALSE(grid.DataChanged()) << key;
    Exec("UPDATE VORNS SET SURYO = 3 WHERE VORNSID = 3");
  }

  // The right button's release sends Escape: a quantity being typed is dropped.
  ASSERT_TRUE(driver_->ClickCell(grid, 2, 5).ok());
  ASSERT_TRUE(driver_->Type(grid, "8").ok());
  ASSERT_TRUE(grid.EditActive());
  ASSERT_TRUE(driver_->Mouse(grid, forms::kRightButton, 600, 100).ok());
  app_->DoEvents();
  EXPECT_FALSE(grid.EditActive());
  EXPECT_FALSE(grid.DataChanged());
  ASSERT_TRUE(driver_->Close(*f).ok());
}

// The three ways of closing, what each leaves in VORNP and VORNS, and the alternative-part
// screen that comes back (or not).
TEST_F(SetPartScreen, ClosingHandsBackToTheAlternatives) {
  struct Case {
    const char* what;
    int command;  // 0 Ｏ　Ｋ, 1 キャンセル, -1 the close box
    bool registered;
    bool dropped;
    const char* alternative_quantity;
    std::vector<std::string> quantities;
    bool alternatives_back;
  };
  const std::vector<std::string> typed = {"0", "4", "1", "0", "2", "0", "0"};
  const std::vector<std::string> zero = {"0", "0", "0", "0", "0", "0", "0"};
  const Case cases[] = {
      {"alternative-part screen not built", 0, false, false, "4", typed, false},
      {"Ｏ　Ｋ", 0, true, false, "4", typed, true},
      {"キャンセル", 1, true, false, "2", zero, true},
      {"close box", -1, true, false, "2", typed, true},
      {"main screen's clear", -1, true, true, "2", typed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->Unload("fWBxmr14").IgnoreError();
    if (c.registered) {
      RegisterAlternatives();
    } else {
      NotBuilt("fWBxmr14");
    }
    b_->g.alt_screens_dropped = c.dropped;
    Exec("DELETE FROM VORNS");
    Exec("UPDATE VORNP SET SETZUMIFLG = '0', SURYO = 2 WHERE VORNPID = 2");
    // A set of the other alternative keeps its quantity whatever this screen does.
    Exec(
        "INSERT INTO VORNS (VORNSID, SETPTSNO, SURYO, VORNPID, RECID) VALUES "
        "(99, 'X', 5, 1, 1)");
    Answers(kThreeSets);
    fWBxmr15* f = Open();
    ASSERT_NE(f, nullptr);
    forms::Grid& grid = *f->TDBGrid1;
    ASSERT_TRUE(driver_->ClickCell(grid, 0, 5).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 0, 5).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 5).ok());
    ASSERT_TRUE(driver_->Click(*f->Command2(1)).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 0, 5).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 0, 5).ok());
    if (c.command >= 0) {
      ASSERT_TRUE(driver_->Click(*f->Command1(c.command)).ok());
    } else {
      ASSERT_TRUE(driver_->Close(*f).ok());
    }
    EXPECT_EQ(app_->Forms().Find("fWBxmr15"), nullptr);
    EXPECT_EQ(Rows("SELECT SURYO FROM VORNP ORDER BY VORNPID"),
              (std::vector<std::string>{"0", c.alternative_quantity}));
    EXPECT_EQ(Quantities(), c.quantities);
    EXPECT_EQ(Quantities(1), std::vector<std::string>{"5"});
    auto* back = dynamic_cast<AlternativesStandIn*>(app_->Forms().Find("fWBxmr14"));
    EXPECT_EQ(back != nullptr, c.alternatives_back);
    if (back != nullptr) {
      EXPECT_EQ(back->set_form_open, 1);
      EXPECT_TRUE(back->Visible());
      EXPECT_TRUE(back->Topmost());
      EXPECT_EQ(b_->g.gintSetFormOpen, 0);
    }
    EXPECT_TRUE(BoxTexts().empty());
  }
  b_->g.alt_screens_dropped = false;
}

// What Ｏ　Ｋ carries into VORNP, キャンセル takes back in VORNS, or the close box keeps of a
// quantity being typed, is what the alternative-part screen writes into the line: a write the
// work database refuses is told and the screen stays open with the quantities as they were; once
// the write goes through, the screen closes.
TEST_F(SetPartScreen, ARefusedClosingKeepsTheScreenOpen) {
  struct Case {
    const char* what;
    int command;        // -1 the close box, with a quantity being typed
    const char* table;  // the table whose update the work database refuses
    const char* alternative_quantity;
  };
  // The set's own row starts at the alternative's 2; four clicks make it 6.
  const Case cases[] = {{"Ｏ　Ｋ", 0, "VORNP", "6"},
                        {"キャンセル", 1, "VORNS", "2"},
                        {"the close box", -1, "VORNS", "2"}};
  const auto close = [this](fWBxmr15& f, int command) {
    return command < 0 ? driver_->Close(f) : driver_->Click(*f.Command1(command));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->Unload("fWBxmr14").IgnoreError();
    RegisterAlternatives();
    Exec("DROP TRIGGER IF EXISTS refused_closing");
    Exec("DELETE FROM VORNS");
    Exec("UPDATE VORNP SET SETZUMIFLG = '0', SURYO = 2 WHERE VORNPID = 2");
    Answers(kThreeSets);
    fWBxmr15* f = Open();
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 0, 5).ok());
    const std::vector<std::string> typed = Quantities();
    if (c.command < 0) {
      ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 5, forms::kRightButton).ok());
      ASSERT_TRUE(driver_->Type(*f->TDBGrid1, "7").ok());
    }
    Exec(std::string("CREATE TRIGGER refused_closing BEFORE UPDATE ON ") + c.table +
         " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(close(*f, c.command).ok());
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(app_->Forms().Find("fWBxmr15"), f);
    EXPECT_EQ(Rows("SELECT SURYO FROM VORNP ORDER BY VORNPID"),
              (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(Quantities(), typed);
    Exec("DROP TRIGGER refused_closing");
    ASSERT_TRUE(close(*f, c.command).ok());
    EXPECT_EQ(app_->Forms().Find("fWBxmr15"), nullptr);
    EXPECT_EQ(Rows("SELECT SURYO FROM VORNP ORDER BY VORNPID"),
              (std::vector<std::string>{"0", c.alternative_quantity}));
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// A quantity being typed that the work database refuses is told, and what would act on it does
// not: a click steps no quantity (the step would start from one the clerk did not see kept) and
// the print prints nothing (it would show a quantity other than the screen's). Once the work
// database takes the typing, the click and the print go through.
TEST_F(SetPartScreen, ARefusedTypedQuantityStopsTheStepAndThePrint) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr15&)> act;
    // Once the typing is kept: the set's own row and the pad, and the prints made.
    std::vector<std::string> kept;
    std::size_t prints;
  };
  const Case cases[] = {
      {"a left click into the quantity being typed",
       [&](fWBxmr15& f) { return driver_->ClickCell(*f.TDBGrid1, 1, 5); },
       {"2", "8"},
       0},
      {"a right click on the set's own row",
       [&](fWBxmr15& f) { return driver_->ClickCell(*f.TDBGrid1, 0, 3, forms::kRightButton); },
       {"1", "7"},
       0},
      {"印　　刷", [&](fWBxmr15& f) { return driver_->Click(*f.Command1(2)); }, {"2", "7"}, 1},
  };
  forms::HeadlessBackend& printer = PrintAt0905();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DROP TRIGGER IF EXISTS refused_typing");
    Exec("DELETE FROM VORNS");
    Exec("UPDATE VORNP SET SETZUMIFLG = '0', SURYO = 2 WHERE VORNPID = 2");
    Answers(kThreeSets);
    fWBxmr15* f = Open();
    ASSERT_NE(f, nullptr);
    // The pad's quantity being typed: 7 over the 1 of a click.
    const auto type_seven = [&] {
      ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 5).ok());
      ASSERT_TRUE(driver_->Type(*f->TDBGrid1, "7").ok());
    };
    type_seven();
    const std::vector<std::string> before = Quantities();
    const std::size_t jobs = printer.PrintJobs().size();
    Exec(
        "CREATE TRIGGER refused_typing BEFORE UPDATE ON VORNS WHEN NEW.SURYO = 7 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(c.act(*f).ok());
    app_->DoEvents();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(common::kLinesNotKept, 0), 0u) << boxes[0];
    EXPECT_EQ(Quantities(), before);
    EXPECT_EQ(printer.PrintJobs().size(), jobs);
    EXPECT_EQ(app_->Forms().Find("fWBxmr15"), f);

    Exec("DROP TRIGGER refused_typing");
    type_seven();
    ASSERT_TRUE(c.act(*f).ok());
    app_->DoEvents();
    EXPECT_TRUE(BoxTexts().empty());
    std::vector<std::string> kept = before;
    kept[1] = c.kept[0];
    kept[2] = c.kept[1];
    EXPECT_EQ(Quantities(), kept);
    EXPECT_EQ(printer.PrintJobs().size(), jobs + c.prints);
    ASSERT_TRUE(driver_->Close(*f).ok());
  }
}

// A step by the mouse or a Delete that the work database refuses is told, and the list shows
// the quantities as they are stored.
TEST_F(SetPartScreen, AStepOrADeleteTheWorkDatabaseRefusesIsTold) {
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  forms::Grid& grid = *f->TDBGrid1;
  const std::vector<std::string> before = Quantities();
  Exec(
      "CREATE TRIGGER refused_step BEFORE UPDATE ON VORNS "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  struct Case {
    const char* what;
    std::function<core::Status()> act;
  };
  const Case cases[] = {
      {"a left click", [&] { return driver_->ClickCell(grid, 1, 5); }},
      {"a right click", [&] { return driver_->ClickCell(grid, 0, 3, forms::kRightButton); }},
      {"Delete", [&] { return driver_->Press(grid, forms::kKeyDelete); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.act().ok());
    app_->DoEvents();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(common::kLinesNotKept, 0), 0u) << boxes[0];
    EXPECT_EQ(Quantities(), before);
  }
  Exec("DROP TRIGGER refused_step");
  ASSERT_TRUE(driver_->Close(*f).ok());
}

// What the closing does with quantities at its edges: one still being typed when the close box
// is used is kept; a set quantity beyond 16 bits is not carried into VORNP, rather than wrapped.
TEST_F(SetPartScreen, QuantitiesAtTheClosing) {
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 5).ok());
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 5, forms::kRightButton).ok());
  ASSERT_TRUE(driver_->Type(*f->TDBGrid1, "6").ok());
  ASSERT_TRUE(driver_->Close(*f).ok());
  EXPECT_EQ(Quantities()[2], "6");

  f = Open();
  ASSERT_NE(f, nullptr);
  Exec("UPDATE VORNS SET SURYO = 40000 WHERE VORNPID = 2 AND SETPTSNO = ?", {kSetNumber});
  ASSERT_TRUE(driver_->Click(*f->Command1(0)).ok());
  EXPECT_EQ(Rows("SELECT SURYO FROM VORNP WHERE VORNPID = 2"), std::vector<std::string>{"2"});
  EXPECT_TRUE(BoxTexts().empty());
}

// The window's place and its column widths are kept under "fWBxmr15" and come back at the next
// opening.
TEST_F(SetPartScreen, KeepsItsLayout) {
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->ResizeColumn(*f->TDBGrid1, 3, 2222).ok());
  ASSERT_TRUE(driver_->Close(*f).ok());
  EXPECT_EQ(common::ReadVornDirIni(*b_, "fWBxmr15", "width"), "10500");
  const std::string widths = common::ReadVornDirIni(*b_, "fWBxmr15", "GridColm");
  EXPECT_NE(widths.find(", 2222,"), std::string::npos) << widths;
  f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TDBGrid1->Column(3).Width(), 2222);
}

// Opened again for the same alternative after Ｏ　Ｋ: nothing is asked of the library, the set's
// own row shows the alternative's quantity (changed since in the alternative-part screen), the
// members the quantities left in VORNS. The part number, which goes to the database as a value,
// may hold any character.
TEST_F(SetPartScreen, SecondOpeningKeepsTheSet) {
  RegisterAlternatives();
  Exec("UPDATE VORNP SET PTSNO = ? WHERE VORNPID = 2", {"12345-6789'"});
  std::vector<Member> quoted = kThreeSets;
  quoted[1].number = "12345-6789'";
  Answers(quoted);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 0, 5).ok());
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 2, 5).ok());
  ASSERT_TRUE(driver_->Click(*f->Command1(0)).ok());
  EXPECT_EQ(Rows("SELECT SURYO FROM VORNP WHERE VORNPID = 2"), std::vector<std::string>{"3"});
  app_->Unload("fWBxmr14").IgnoreError();
  Exec("UPDATE VORNP SET SURYO = 7 WHERE VORNPID = 2");
  library_->ClearCalls();
  f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(library_->CallsOf("Vornssd_out").empty());
  EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "7", "0", "1", "0", "0", "0"}));
  EXPECT_EQ(f->TDBGrid1->CellText(0, 5), "7");
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_TRUE(driver_->Close(*f).ok());
}

// The catalogue export library on the demo disc: the front brake pads 04465-20010 are replaced by
// the set 04465-20020, and the disc gives two sets for them.
TEST_F(SetPartScreen, SetsOfTheDemoDisc) {
  b_->g.bxmr32.reset();
  for (const char* file : {"VORNPPPD", "VORNSSSD"}) {
    std::filesystem::copy_file(std::string(BXMR_DEMO_DISC_ROOT) + "/" + file, tmp_.At("Q/") + file);
  }
  b_->g.gstrVornKey1 = "Q:\\VORNPPPD";
  b_->g.gstrVornKey2 = "Q:\\VORNSSSD";
  b_->g.gstrCurBxmrBno = "0446520010";
  Exec("DELETE FROM VORNP");
  Exec("INSERT INTO VORNP VALUES (1, '04465-20020', '5', 'ﾊﾟｯﾄﾞｾｯﾄ', 1, 'A', '8,900', '1', '0')");
  fWBxmr15* f = Open(1);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(f->Text1(0)->Text(), "04465-20010");
  EXPECT_EQ(f->Text1(2)->Text(), "ﾊﾟｯﾄﾞ･ｼﾑ一式（左右）");
  EXPECT_EQ(f->HighestRecord(), 2);
  EXPECT_EQ(Shown(*f), (std::vector<std::string>{
                           "1|5|04465-20020|ﾊﾟｯﾄﾞｾｯﾄ||1|8,900",
                           "2||04466-20010|ﾌﾞﾚｰｷﾊﾟｯﾄﾞ|1|0|6,100",
                           "3||04945-20010|ﾊﾟｯﾄﾞｼﾑ|2|0|700",
                           "4||04945-20020|ｱﾝﾁｽｷｰﾙｼﾑ|2|0|450",
                       }));
  ASSERT_TRUE(driver_->Click(*f->Command2(1)).ok());
  EXPECT_EQ(f->Text1(2)->Text(), "ﾊﾟｯﾄﾞのみ（ｼﾑ再使用）");
  EXPECT_EQ(Shown(*f), (std::vector<std::string>{
                           "5|5|04465-20029|ﾊﾟｯﾄﾞｾｯﾄ(ｼﾑﾅｼ)||0|6,300",
                           "6||04466-20010|ﾌﾞﾚｰｷﾊﾟｯﾄﾞ|1|0|6,100",
                       }));
  ASSERT_TRUE(driver_->Close(*f).ok());
}

// A set already fetched whose rows the table holds out of order: the list, the comment and the
// print take them by VORNSID.
TEST_F(SetPartScreen, ReadsTheSetInItsOrder) {
  Exec("UPDATE VORNP SET SETZUMIFLG = '1' WHERE VORNPID = 2");
  Exec(
      "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, SURYO, COMMENT, VORNPID, RECID) VALUES "
      "(3, '3', 'C', 0, 'third', 2, 1), (1, '1', 'A', 0, '', 2, 1), "
      "(2, '2', 'B', 0, 'second', 2, 1)");
  PrintAt0905();
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(library_->CallsOf("Vornssd_out").empty());
  std::vector<std::string> shown;
  for (int r = 0; r < f->TDBGrid1->RecordCount(); ++r) {
    shown.push_back(f->TDBGrid1->CellText(r, 2));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(f->Text1(2)->Text(), "second");
  ASSERT_TRUE(driver_->Click(*f->Command1(2)).ok());
  // The row lines: NO in characters 3-9, the part number from character 10.
  std::vector<std::string> printed;
  for (const auto& [size, line] : PrintedPage()) {
    const std::string no = vb::Mid(line, 3, 1);
    if (vb::Left(line, 2) == "  " && no >= "1" && no <= "3")
      printed.push_back(vb::Mid(line, 10, 1));
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_TRUE(driver_->Close(*f).ok());
}

TEST_F(SetPartScreen, PrintsTheCurrentRecord) {
  PrintAt0905();
  Answers(kThreeSets);
  fWBxmr15* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(driver_->Click(*f->Command2(1)).ok());
  ASSERT_TRUE(driver_->ClickCell(*f->TDBGrid1, 1, 0).ok());
  ASSERT_TRUE(driver_->Click(*f->Command1(2)).ok());
  // The print leaves the screen open.
  EXPECT_TRUE(f->IsLoaded());
  const std::vector<std::pair<double, std::string>> got = PrintedPage();
  std::string rule;
  for (int i = 0; i < 51; ++i) rule += "―";
  auto padded = [](std::string text, std::size_t n) {
    while (vb::Len(text) < n) text += " ";
    return text;
  };
  std::vector<std::pair<double, std::string>> want =
      ListOpening(35, "＊＊＊　セット部品検索一覧　＊＊＊");
  want.insert(want.end(), {
                              {8, ""},
                              {8, ""},
                              {11, "  検索部番結果：12345-67890    部品名称：ﾌﾞﾚｰｷﾊﾟｯﾄﾞ"},
                              {2, ""},
                              {2, ""},
                              {11, "  コメント　　：ｸﾘｯﾌﾟ付き"},
                              {8, ""},
                              {8, ""},
                              {11, rule},
                              {11,
                               "  NO     部品番号                  部品名称        セット数量    "
                               "数量        価格   条件"},
                              {11, rule},
                              {11, "  5      33333-44444         " + padded("ﾊﾟｯﾄﾞｾｯﾄB", 20) +
                                       "          01       0       5,000    7"},
                              {11, rule},
                              {11, "  6      33333-55555         " + padded("ｸﾘｯﾌﾟ", 20) +
                                       "          02       1          50    2"},
                          });
  EXPECT_EQ(got, want);
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_TRUE(driver_->Close(*f).ok());
}

}  // namespace
}  // namespace replacement
