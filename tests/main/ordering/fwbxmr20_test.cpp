// The genuine part-number screen through the scripted driver, on a fixture cross-reference and
// makers' file: masks, look-ups, quantities and totals, moves, deletes, the order menu, the exit's
// hand-over and the print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/row_sources.h"
#include "main/ordering/fwbxmr20.h"
#include "main/ordering/send_commands.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/report/output.h"
#include "platform/report/engine.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/ordering/fixture.h"

namespace ordering {
namespace {

struct CrossRow {
  const char* maker;
  const char* junbno;
  const char* bxmrbno;
  const char* name;
  const char* price;
  const char* kazu;
};

const CrossRow kCross[] = {
    {"QR", "12345-67890", "9098120010", "ヘッドランプバルブ", "0000120", "010"},
    {"QR", "12345-67891", "088802001012", "エンジンオイル", "0001500", "001"},
    {"QR", "55555-00000", "ｼﾞｭﾝｾｲｦｼﾖｳ", "純正品", "0000000", "001"},
    {"QR", "77777-00000", "1111122222", "大型部品", "5000000", "001"},
    {"QR", "99999-99999", "3333344444", "特注部品", "9999999", "001"},
    {"DA", "12345-67890-123", "2222233333", "ワイパー", "0000980", "002"},
    {"QR", "90981-WE010", "9098110010", "オイルフィルター", "0000850", "001"},
};

class Genuine : public Ordering {
 protected:
  void SetUp() override {
    Ordering::SetUp();
    common::BxmrState& g = b_->g;
    g.gstrDataDir = "Q:\\BXMR";
    NewRecordManager();
    WriteMakers({{"01", "QR", "クオリン自動車"},
                 {"02", "DA", "大和発動機工業株式会社ワイド"},
                 {"03", "MA", "丸岡自動車"},
                 {"04", "da", "小文字自工"}});
    std::vector<std::string> cross;
    for (const CrossRow& c : kCross) {
      recmgr::RecordBuffer<recmgr::CrossRecord> r;
      using R = recmgr::CrossRecord;
      r.Set(R::kMKRCODE, c.maker);
      r.Set(R::kJUNBNO, c.junbno);
      r.Set(R::kBXMRBNO, c.bxmrbno);
      r.Set(R::kPTSNAME, c.name);
      r.Set(R::kSOUBETU, "A");
      r.Set(R::kPRICE, c.price);
      r.Set(R::kKAZU, c.kazu);
      cross.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/CROSS.BTR", "CROSS.BTR", cross);
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    app_.SetRowSourceProvider(rows_.get());
    Open();
  }

  void Open() {
    ASSERT_TRUE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
    f = dynamic_cast<fWBxmr20*>(app_.Forms().Find("fWBxmr20"));
    ASSERT_NE(f, nullptr);
    host->boxes.clear();
  }
  forms::Driver driver() { return forms::Driver(app_); }

  void ChooseMaker(int index) { ASSERT_TRUE(driver().Pick(*f->cmbMaker, index).ok()); }
  // Types a part number and Enter in the part-number box; `retype`: what the box held is taken
  // away first, as the clerk selects it and types over it.
  void LookUp(const char* part_no, bool retype = false) {
    if (retype) {
      ASSERT_TRUE(f->MskEdBox1->SetText("").ok());
    }
    ASSERT_TRUE(driver().Type(*f->MskEdBox1, part_no).ok());
    ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyReturn).ok());
  }
  void Quantity(const char* quantity) {
    if (*quantity != '\0') {
      ASSERT_TRUE(driver().Type(*f->txtcount, quantity).ok());
    }
    ASSERT_TRUE(driver().Press(*f->txtcount, forms::kKeyReturn).ok());
  }
  // A line looked up and given its quantity.
  void AddLine(const char* part_no, const char* quantity) {
    LookUp(part_no);
    Quantity(quantity);
  }
  std::vector<std::string> Lines(const char* columns = "CID, JUNBNO, SURYO, SUBCALC") {
    return Query(std::string("SELECT ") + columns + " FROM WBXMR20 ORDER BY CID");
  }
  // The rows of a query, each its fields joined by "|" (Null as <null>).
  std::vector<std::string> Query(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql, workdb::RecordsetType::kForwardOnly);
    if (!rs.ok()) return {"<" + rs.status().message() + ">"};
    for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      std::string line;
      auto row = rs.value()->CurrentRow().value();
      for (std::size_t i = 0; i < row.size(); ++i) {
        line += (i ? "|" : "") + (row[i].IsNull() ? std::string("<null>") : row[i].ToDisplay());
      }
      out.push_back(line);
    }
    return out;
  }
  std::string Msg() { return f->StatusBar1->PanelText("Msg"); }
  std::string Boxes() {
    return f->MskEdBox1->ClipText() + "|" + f->txtcount->Text() + "|" + f->bxmrno->Caption();
  }

  std::unique_ptr<common::MappedRowSourceProvider> rows_;
  fWBxmr20* f = nullptr;
};

TEST_F(Genuine, TheMaskFollowsTheMaker) {
  EXPECT_EQ(f->cmbMaker->ListCount(), 4);
  EXPECT_EQ(f->LstMaker->ListCount(), 4);
  // The name cut to 20 bytes, 15 blanks and the code.
  EXPECT_EQ(f->cmbMaker->List(1), "大和発動機工業株式会" + std::string(15, ' ') + "DA");
  const std::tuple<int, const char*, const char*, int> cases[] = {
      {0, "QR", ">aaaaa-aaaaa", 11},
      {1, "DA", ">aaaaa-aaaaa-aaa", 15},
      {2, "MA", ">aaaa-aa-aaaa", 12},
      {3, "da", ">aaaaaaaaaaaaaaaaa", 17},  // the codes compare exactly
  };
  for (const auto& [index, code, mask, length] : cases) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(driver().ChooseMenu(*f->mnuF_Clear).ok());
    EXPECT_TRUE(f->cmbMaker->Visible());
    ChooseMaker(index);
    EXPECT_EQ(f->MakerCode(), code);
    EXPECT_EQ(f->MskEdBox1->Mask(), mask);
    EXPECT_EQ(f->MskEdBox1->MaxLength(), length);
    EXPECT_FALSE(f->cmbMaker->Visible());
    EXPECT_TRUE(f->Label3->Visible());
    EXPECT_EQ(f->Label3->Caption(), text::vb::Left(f->cmbMaker->List(index), 17));
    EXPECT_FALSE(f->cmdmaker->Enabled());
    EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->MskEdBox1);
  }
}


// The screen opens where its green caption says the clerk is expected: in the maker combo, so
// that the keys go there. Down chooses the first maker and leads to the part-number box, where a
// second Down finds no line to move to; a number typed then is looked up for that maker. Before,
// the opening left the focus in the part-number box (the first in tab order) under the maker's
// caption: Down there did nothing and sent the focus on to the combo, Enter found no number,
// and the part number typed next went into the maker combo.
TEST_F(Genuine, TheOpeningWaitsForTheMakerWhereItsCaptionSaysSo) {
  for (int downs : {1, 2}) {
    SCOPED_TRACE(downs);
    if (downs > 1) {
      ASSERT_TRUE(app_.Unload(*f).ok());
      Open();
    }
    EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmbMaker);
    EXPECT_EQ(f->lblMaker->BackColor(), forms::kColorGreen);
    EXPECT_EQ(f->LBLjbuban->BackColor(), forms::kColorButtonFace);
    EXPECT_EQ(Msg(), kPromptMaker);
    for (int i = 0; i < downs; ++i) ASSERT_TRUE(driver().Press(forms::kKeyDown).ok());
    EXPECT_EQ(f->MakerCode(), "QR");
    EXPECT_EQ(f->Label3->Caption(), text::vb::Left(f->cmbMaker->List(0), 17));
    EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->MskEdBox1);
    ASSERT_TRUE(app_.Input().TypeText("1234567890\r").ok());
    EXPECT_EQ(Lines("CID, JUNBNO"), std::vector<std::string>{"1|12345-67890      "});
    EXPECT_EQ(f->cmbMaker->Text(), f->cmbMaker->List(0)) << "the number went into the maker";
  }
  // Opened again while it is loaded, the screen stays where the clerk left it.
  ASSERT_TRUE(app_.Input().TypeText("2\r").ok());
  ASSERT_TRUE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
  EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->MskEdBox1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"1|12345-67890      |2|240"});
}

// The maker combo is a list: what is typed there goes into no text of its own and chooses no
// maker (no maker here begins with a digit or a Latin letter), at the opening and after each
// clear, which leaves no maker chosen in it. Down, Down then still chooses the first maker, and
// the number typed after it is looked up. Before, the combo took the typed number as its text
// ("90981WE0102") and a clear could not empty a choice.
TEST_F(Genuine, TheMakerBoxTakesNoTypedText) {
  for (const char* start : {"the opening", "F12", "toolbar ｸﾘｱ"}) {
    SCOPED_TRACE(start);
    if (std::string(start) == "F12") {
      ASSERT_TRUE(driver().Press(forms::kKeyF12).ok());
    } else if (std::string(start) == "toolbar ｸﾘｱ") {
      ASSERT_TRUE(driver().ClickToolbar(*f->Toolbar1, 2).ok());
    }
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(f->cmbMaker->Visible());
    EXPECT_EQ(f->cmbMaker->ListIndex(), -1) << "a maker is still chosen";
    EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmbMaker);
    ASSERT_TRUE(app_.Input().TypeText("90981WE010").ok());
    EXPECT_EQ(f->cmbMaker->Text(), "");
    EXPECT_EQ(f->cmbMaker->ListIndex(), -1);
    EXPECT_FALSE(f->Label3->Visible());
    EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmbMaker);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(driver().Press(forms::kKeyDown).ok());
    EXPECT_EQ(f->MakerCode(), "QR");
    EXPECT_EQ(f->Label3->Caption(), text::vb::Left(f->cmbMaker->List(0), 17));
    ASSERT_TRUE(app_.Input().TypeText("90981WE010\r2\r").ok());
    EXPECT_EQ(Lines(), std::vector<std::string>{"1|90981-WE010      |2|1700"});
    EXPECT_TRUE(host->boxes.empty());
  }
}

TEST_F(Genuine, TheMakerListAndEscape) {
  ASSERT_TRUE(driver().Click(*f->cmdmaker).ok());
  EXPECT_TRUE(f->LstMaker->Visible());
  EXPECT_EQ(f->LstMaker->Height(), 2250);
  EXPECT_EQ(Msg(), kPromptMaker);
  // While the list is open the commands send the clerk back to it.
  ASSERT_TRUE(driver().Click(*f->Command1(0)).ok());
  EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmdmaker);
  ASSERT_TRUE(driver().Press(*f->cmdmaker, forms::kKeyEscape).ok());
  EXPECT_FALSE(f->LstMaker->Visible());
  EXPECT_TRUE(f->cmbMaker->Visible());
  ASSERT_TRUE(driver().Click(*f->cmdmaker).ok());
  ASSERT_TRUE(driver().Pick(*f->LstMaker, 1).ok());
  EXPECT_EQ(f->MakerCode(), "DA");
  EXPECT_FALSE(f->LstMaker->Visible());
  EXPECT_FALSE(f->cmdmaker->Enabled());
  EXPECT_EQ(f->MskEdBox1->Mask(), ">aaaaa-aaaaa-aaa");
}

TEST_F(Genuine, TheLookUpAddsALineOrSaysWhy) {
  // No maker: the add command only sends the clerk to the maker combo.
  ASSERT_TRUE(driver().Click(*f->Command1(0)).ok());
  EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmbMaker);
  EXPECT_TRUE(host->boxes.empty());
  ChooseMaker(0);
  LookUp("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"純正部番を設定してください。"});
  LookUp("12345-00000");
  EXPECT_EQ(BoxTexts().back(), "当該純正部番は登録されてません。");
  EXPECT_EQ(f->MskEdBox1->ClipText(), "1234500000") << "the typed number stays";
  EXPECT_TRUE(Lines().empty());

  host->boxes.clear();
  LookUp("1234567890", true);
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_EQ(Lines("CID, JUNBNO, BXMRBNO, PTSNAME, KAZU, SOUBETU, TEKIYOU, MKRNAME, SURYO"),
            std::vector<std::string>{"1|12345-67890      |90981-20010|ヘッドランプバルブ" +
                                     std::string(22, ' ') + "|10|A|       120|クオリン自動車|<null>"});
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "1");
  EXPECT_EQ(f->bxmrno->Caption(), "90981-20010");
  EXPECT_EQ(f->NewLinePending(), 1);
  EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->txtcount);
  // The same number again is a line of its own.
  AddLine("", "");
  LookUp("1234567890", true);
  EXPECT_EQ(Lines("CID, JUNBNO"),
            (std::vector<std::string>{"1|12345-67890      ", "2|12345-67890      "}));
}

// The quantity is typed (at most four digits, one decimal point, nothing else), stored in its
// plain form, and the amount and the total follow from that one value.
TEST_F(Genuine, QuantitiesByKeysAndTheTotal) {
  ChooseMaker(0);
  struct Case {
    const char* typed;
    const char* suryo;
    const char* subcalc;
  };
  const Case cases[] = {
      {"007", "7", "840"},  {"0", "", "0"},   {"12345", "1234", "148080"},
      {"1.5", "1.5", "180"}, {"1.2.5", "1.25", "150"}, {"3a", "3", "360"},
      {"2.5", "2.5", "300"},  // 2.5 × 120 = 300
  };
  std::int64_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LookUp("1234567890", true);
    Quantity(c.typed);
    const std::vector<std::string> lines = Lines("SURYO, SUBCALC");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string(c.suryo) + "|" + c.subcalc);
    total += std::stoll(c.subcalc);
    EXPECT_EQ(f->TekiyouTotal(), total);
    // The last line stored: the boxes wait for the next number.
    EXPECT_EQ(Boxes(), "||");
    EXPECT_EQ(f->NewLinePending(), 0);
  }
  EXPECT_EQ(f->tekiyoukei(3)->Caption(),
            text::vb::Format(static_cast<double>(total), "###,###,###,###"));
  // Text that does not come through the keys (pasted) is cut to what the box may hold.
  const std::pair<const char*, const char*> pasted[] = {
      {"12a4", "12"}, {"1.2.3", "1.2"}, {"123456", "1234"}, {"0.5", "0.5"}};
  for (const auto& [text, kept] : pasted) {
    f->txtcount->SetText(text);
    EXPECT_EQ(f->txtcount->Text(), kept) << text;
  }
}

// Without a record manager to call, the maker lists and the look-up each show one box and add
// nothing.
TEST_F(Genuine, ARunTimeFailureIsToldOnceAndAddsNothing) {
  b_->screens.Unload("fWBxmr20");
  auto btr = std::move(b_->g.btr);
  ASSERT_TRUE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
  f = dynamic_cast<fWBxmr20*>(app_.Forms().Find("fWBxmr20"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"BtrieveError\r" +
                                                 common::BtrieveStatusText(0)});
  EXPECT_EQ(f->cmbMaker->ListCount(), 0);
  b_->g.btr = std::move(btr);
  f->SUBSetMaker1();
  ChooseMaker(0);
  b_->g.btr.reset();
  host->boxes.clear();
  LookUp("1234567890");
  EXPECT_EQ(host->boxes.size(), 1u);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(f->bxmrno->Caption(), "");
}

// A makers file that cannot be read (damaged, missing, or with reads that fail after its open)
// is told by its Windows path and fills no maker, never lists left empty without a word nor the
// makers read before the failure.
TEST_F(Genuine, ADamagedMakersFileIsToldAndFillsNoMaker) {
  const std::string whole = tmp_.Read("Q/BXMR/MKRNM.BTR");
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    NewRecordManager();
    const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At("Q/BXMR/MKRNM.BTR"), whole);
    f->cmbMaker->Clear();
    f->LstMaker->Clear();
    host->boxes.clear();
    f->SUBSetMaker1();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{testsupport::ToldBox(state, "Q:\\BXMR\\MKRNM.BTR")});
    EXPECT_EQ(f->cmbMaker->ListCount(), 0);
    EXPECT_EQ(f->LstMaker->ListCount(), 0);
  }
  tmp_.Write("Q/BXMR/MKRNM.BTR", whole);
}

// A cross-reference file that cannot be read (of another size than its header says, zeroed,
// emptied, missing, or with reads that fail after its open) is told at every look-up, by its
// Windows path, and adds nothing: never a look-up that does nothing, nor "当該純正部番は登録され
// てません。" for a number it holds.
TEST_F(Genuine, ADamagedCrossReferenceIsToldAtEveryLookUpAndAddsNothing) {
  const std::string whole = tmp_.Read("Q/BXMR/CROSS.BTR");
  ChooseMaker(0);
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    NewRecordManager();
    const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At("Q/BXMR/CROSS.BTR"), whole);
    host->boxes.clear();
    LookUp("1234567890", true);
    LookUp("1234567891", true);
    const std::string told = testsupport::ToldBox(state, "Q:\\BXMR\\CROSS.BTR");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{told, told}));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(f->bxmrno->Caption(), "");
  }
}

TEST_F(Genuine, TotalsInRedFromTenMillionAndBeyondThirtyTwoBits) {
  ChooseMaker(0);
  AddLine("7777700000", "1");  // 5,000,000
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_EQ(f->tekiyoukei(3)->ForeColor(), 0x000000u);
  AddLine("7777700000", "1");  // 10,000,000: told, and red
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"摘要合計が10,000,000円を超えています。"});
  EXPECT_EQ(f->tekiyoukei(3)->Caption(), "10,000,000");
  EXPECT_EQ(f->tekiyoukei(3)->ForeColor(), 0x0000FFu);
  // 9,999,999 × 9,999 does not fit 32 bits.
  host->boxes.clear();
  AddLine("9999999999", "9999");
  EXPECT_EQ(f->tekiyoukei(3)->Caption(), "99,999,990,001");
  EXPECT_EQ(f->TekiyouTotal(), 99'999'990'001);
  EXPECT_EQ(host->boxes.size(), 1u);
}


// The list holds 150 lines: the 151st look-up is refused, and nothing it found stays in the boxes
// for the next quantity to land in line 150.
TEST_F(Genuine, TheHundredFiftyFirstLookUpIsRefused) {
  ChooseMaker(0);
  for (int cid = 1; cid <= 149; ++cid) {
    Exec("INSERT INTO WBXMR20 (CID, JUNBNO, BXMRBNO, TEKIYOU, SURYO, SUBCALC) "
         "VALUES (?, '12345-67890', '90981-20010', '       120', '1', 120)",
         {cid});
  }
  f->rec_kensuu(1)->SetCaption("149");
  AddLine("1234567891", "2");
  ASSERT_EQ(Query("SELECT COUNT(*) FROM WBXMR20"), std::vector<std::string>{"150"});
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "150");
  LookUp("1234567890", true);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"検索データが150件を超えます。"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM WBXMR20"), std::vector<std::string>{"150"});
  EXPECT_EQ(f->bxmrno->Caption(), "");
  Quantity("9");
  EXPECT_EQ(Query("SELECT SURYO FROM WBXMR20 WHERE CID = 150"), std::vector<std::string>{"2"});
}

TEST_F(Genuine, TheUpDownStepsTheQuantity) {
  ChooseMaker(0);
  // No line loaded: the arrows send the clerk to the part-number box.
  ASSERT_TRUE(driver().UpDownClick(*f->UpDown1, true).ok());
  EXPECT_EQ(f->txtcount->Text(), "");
  LookUp("1234567890");
  struct Case {
    const char* before;
    bool up;
    const char* after;
  };
  const Case cases[] = {{"", true, "1"},     {"9998", true, "9999"}, {"9999", true, "9999"},
                        {"1.5", true, "2.5"}, {"1", false, ""},      {"", false, ""},
                        {"3", false, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.up ? " up" : " down"));
    f->txtcount->SetText(c.before);
    ASSERT_TRUE(driver().UpDownClick(*f->UpDown1, c.up).ok());
    EXPECT_EQ(f->txtcount->Text(), c.after);
    EXPECT_EQ(Msg(), kPromptQuantity);
  }
  // Each click stored what it showed (an empty box that stays empty stores nothing new).
  EXPECT_EQ(Lines("SURYO, SUBCALC"), std::vector<std::string>{"2|240"});
}

TEST_F(Genuine, MovingThroughTheList) {
  ChooseMaker(0);
  // An empty list: nothing moves, the boxes stay empty.
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyUp).ok());
  EXPECT_EQ(Boxes(), "||");
  AddLine("1234567890", "1");
  AddLine("1234567891", "2");
  AddLine("1234567890", "3");
  // After the last line no line is current: Up takes the last line.
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyUp).ok());
  EXPECT_EQ(Boxes(), "1234567890|3|90981-20010");
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyUp).ok());
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyUp).ok());
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyUp).ok());
  EXPECT_EQ(Boxes(), "1234567890|1|90981-20010") << "Up on the first line keeps it";
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyDown).ok());
  EXPECT_EQ(Boxes(), "1234567891|2|08880-20010-12");
  // Storing the quantity of line 2 of 3 shows line 3.
  f->txtcount->SetText("5");
  Quantity("");
  EXPECT_EQ(Boxes(), "1234567890|3|90981-20010");
  ASSERT_TRUE(driver().Press(*f->MskEdBox1, forms::kKeyDown).ok());
  EXPECT_EQ(Boxes(), "||") << "down from the last line";
  EXPECT_EQ(Lines("SURYO"), (std::vector<std::string>{"1", "5", "3"}));
}

TEST_F(Genuine, DeletingRenumbersTheLinesBehind) {
  ChooseMaker(0);
  for (const char* q : {"1", "2", "3", "4", "5"}) AddLine("1234567890", q);
  Exec("UPDATE WBXMR20 SET SURYO = NULL, SUBCALC = NULL WHERE CID = 4");
  auto go_to = [&](int cid) {
    ASSERT_TRUE(driver().ClickCell(*f->TDBGrid1, cid - 1, 1).ok());
  };
  go_to(2);
  ASSERT_TRUE(driver().Click(*f->Command1(1)).ok());
  EXPECT_EQ(Lines("CID, SURYO"),
            (std::vector<std::string>{"1|1", "2|3", "3|<null>", "4|5"}));
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "4");
  EXPECT_EQ(Boxes(), "1234567890|3|90981-20010") << "the line now numbered 2";
  // The total is summed again: 1 + 3 + 5 lines of 120 yen; the line without a quantity is 0.
  EXPECT_EQ(f->TekiyouTotal(), 9 * 120);
  go_to(3);
  ASSERT_TRUE(driver().Click(*f->Command1(1)).ok());
  EXPECT_EQ(f->TekiyouTotal(), 9 * 120);
  go_to(3);
  ASSERT_TRUE(driver().Click(*f->Command1(1)).ok());
  EXPECT_EQ(Lines("CID"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Boxes(), "1234567890|3|90981-20010") << "the last one deleted: the one before";
  for (int i = 0; i < 2; ++i) {
    go_to(1);
    ASSERT_TRUE(driver().Click(*f->Command1(1)).ok());
  }
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Boxes(), "||");
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "");
  EXPECT_EQ(f->TekiyouTotal(), 0);
}

// The work database refuses to renumber the lines behind a deleted one, or to store a quantity (a
// full disk): each refusal is told, and the list stays as stored, every line with its number and
// quantity, the line count and the total with it. Before, the delete went and the numbers behind
// it stayed, the count told one line fewer than the list held, and a quantity the list did not
// keep was taken without a word.
TEST_F(Genuine, ARefusedDeleteOrQuantityIsToldAndTheListStaysAsStored) {
  ChooseMaker(0);
  for (const char* q : {"1", "2", "3"}) AddLine("1234567890", q);
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR20", "UPDATE");
  const std::vector<std::string> refused = {
      "見積明細を保存できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026"};
  ASSERT_TRUE(driver().ClickCell(*f->TDBGrid1, 0, 1).ok());
  ASSERT_TRUE(driver().Click(*f->Command1(1)).ok());
  EXPECT_EQ(BoxTexts(), refused);
  EXPECT_EQ(Lines("CID, SURYO"), (std::vector<std::string>{"1|1", "2|2", "3|3"}));
  EXPECT_EQ(f->TDBGrid1->RecordCount(), 3);
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "3");
  EXPECT_EQ(f->TekiyouTotal(), 6 * 120);

  host->boxes.clear();
  ASSERT_TRUE(driver().ClickCell(*f->TDBGrid1, 1, 1).ok());
  f->txtcount->SetText("7");
  Quantity("");
  EXPECT_EQ(BoxTexts(), refused);
  EXPECT_EQ(Lines("CID, SURYO"), (std::vector<std::string>{"1|1", "2|2", "3|3"}));
  EXPECT_EQ(f->TekiyouTotal(), 6 * 120);
}

TEST_F(Genuine, TheOrderMenuFollowsTheSendClass) {
  struct Case {
    const char* send_class;
    const char* menu;  // nullptr: hidden
    std::vector<const char*> items;
  };
  const Case cases[] = {
      {"1", "UOE(&U)", {"発注(&H)", "在庫確認(&S)", "見積照会(&E)"}},
      {"4", "UOE/連動(&P)", {"発注(&H)", "在庫確認(&S)", "見積照会(&E)", "-", "ﾊﾟｯｹｰｼﾞ連動(&P)"}},
      {"2", nullptr, {}},  // NT family, no handheld folder, no online mode
      {"3", nullptr, {}},
      {"0", nullptr, {}},
      {"x", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send_class);
    b_->screens.Unload("fWBxmr20");
    b_->g.gstrSendClass = c.send_class;
    Open();
    EXPECT_EQ(f->mnuUoe->Visible(), c.menu != nullptr);
    if (c.menu == nullptr) continue;
    EXPECT_EQ(f->mnuUoe->Caption(), c.menu);
    std::vector<const char*> shown;
    std::vector<std::string> captions;
    for (forms::Menu* m : {f->mnuU_Proc1, f->mnuU_Proc2, f->mnuU_Proc3, f->mnuU_Line1,
                           f->mnuU_Proc4}) {
      if (m->Visible()) captions.push_back(m->Caption());
    }
    EXPECT_EQ(captions, std::vector<std::string>(c.items.begin(), c.items.end()));
  }
  // Send class 2 in the online mode: sales and stock.
  b_->screens.Unload("fWBxmr20");
  b_->g.gstrSendClass = "2";
  b_->g.gstrOnline = "HARROW";
  Open();
  EXPECT_EQ(f->mnuUoe->Caption(), "ｵﾝﾗｲﾝ(&U)");
  EXPECT_EQ(f->mnuU_Proc1->Caption(), "売上処理(&H)");
  EXPECT_EQ(f->mnuU_Proc2->Caption(), "在庫問合わせ(&S)");
  EXPECT_FALSE(f->mnuU_Proc3->Visible());
}

TEST_F(Genuine, TheOrderGoesOutAndClearsTheScreen) {
  UoeServer uoe(runtime_dir());
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  ChooseMaker(0);
  AddLine("1234567890", "2");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc3).ok());  // the estimate keeps the list
  EXPECT_EQ(Lines("CID").size(), 1u);
  EXPECT_NE(File("C/SEND/send2.dat"), "<none>");
  std::filesystem::remove(tmp_.At("C/SEND/download.vrn"));
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(f->cmbMaker->Visible());
  EXPECT_EQ(app_.ActiveForm()->ActiveControl(), f->cmbMaker);
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;MITUMORI", "QUORIN;HACCHU"}));
  // The package linkage closes the screen; it opens again with an empty list.
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc4).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr20"), nullptr);
}

// An order of the genuine list with a line left without its quantity: while a request is
// pending it is refused and asks nothing; then the box names the line; Cancel keeps the list, OK
// sends the other line and clears the screen; the empty list then orders again. Before, the line
// without a quantity was cleared with the rest unseen; then the box asked before the refusal.
TEST_F(Genuine, AnOrderThatLeavesALineOutAsksFirst) {
  UoeServer uoe(runtime_dir());
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  ChooseMaker(0);
  AddLine("1234567890", "2");
  AddLine("1234567891", "");
  const std::string question =
      "次の明細は発注されません。部品番号と数量の入った明細だけが発注されます。\r"
      "NO.2：数量がありません。\r"
      "OKで残りの明細を発注します。キャンセルで発注を中止します。";
  host->boxes.clear();
  tmp_.Write("C/SEND/download.vrn", "pending");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kRequestPending});
  EXPECT_EQ(Lines("CID").size(), 2u);
  EXPECT_EQ(File("C/SEND/download.vrn"), "pending");
  std::filesystem::remove(tmp_.At("C/SEND/download.vrn"));

  host->boxes.clear();
  host->answers = {forms::kIdCancel};
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
  EXPECT_EQ(Lines("CID").size(), 2u);
  EXPECT_TRUE(f->Label3->Visible()) << "the maker stays chosen";
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
  EXPECT_TRUE(uoe.Commands().empty());

  host->boxes.clear();
  host->answers = {forms::kIdOk};
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
  const std::string order_file = File("C/SEND/download.vrn");
  EXPECT_EQ(std::count(order_file.begin(), order_file.end(), '\n'), 1) << order_file;
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(f->cmbMaker->Visible());

  std::filesystem::remove(tmp_.At("C/SEND/download.vrn"));
  host->boxes.clear();
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_EQ(File("C/SEND/download.vrn"), "");
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;HACCHU", "QUORIN;HACCHU"}));
}

// The genuine list's requests share the estimate's: no order-entry program keeps the list and
// says so; a list that cannot be emptied after its order went out is told as sent.
TEST_F(Genuine, AnOrderNotTakenOrNotClearedKeepsTheListAndIsTold) {
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  ChooseMaker(0);
  AddLine("1234567890", "2");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  ASSERT_EQ(host->boxes.size(), 1u);
  EXPECT_TRUE(host->boxes[0].text.starts_with("UOEが発注を受け付けませんでした。"));
  EXPECT_EQ(Lines("CID").size(), 1u);
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");

  UoeServer uoe(runtime_dir());
  host->boxes.clear();
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR20", "DELETE");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "発注は送信済みです。同じ発注をもう一度送信しないで下さい。\r"
                            "画面をクリアできませんでした。\rディスクの空き容量が足りません。\r"
                            "ErrCode= 3026"});
  EXPECT_EQ(Lines("CID").size(), 1u);
  EXPECT_EQ(f->rec_kensuu(1)->Caption(), "1");
  EXPECT_TRUE(f->Label3->Visible());

  // The order-entry program has taken the order file: the next 発注 would send the same list
  // again, and is refused until a clear has emptied it.
  std::filesystem::remove(tmp_.At("C/SEND/download.vrn"));
  host->boxes.clear();
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"発注は送信済みです。画面をクリアするまで送信できません。"});
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_WBXMR20_DELETE").ok());
  ASSERT_TRUE(driver().Press(forms::kKeyF12).ok());
  EXPECT_TRUE(Lines().empty());
  host->boxes.clear();
  ChooseMaker(0);
  AddLine("1234567891", "1");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuU_Proc1).ok());
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;HACCHU", "QUORIN;HACCHU"}));
}

// The work database refuses to empty the list (a full disk): F12 and toolbar button 2 tell it, and
// the list stays with its maker, line count and total; an opening that cannot start with an empty
// list is told and does not open, and keeps the layout the clerk left. Before, the maker and the
// boxes emptied, the old list stayed under them, and the next order sent it.
TEST_F(Genuine, AClearTheWorkDatabaseRefusesIsToldAndKeepsTheList) {
  ChooseMaker(0);
  AddLine("1234567890", "2");
  const std::string total = f->tekiyoukei(3)->Caption();
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR20", "DELETE");
  const std::vector<std::string> refused = {
      "画面をクリアできませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026"};
  for (const char* clear : {"F12", "toolbar"}) {
    SCOPED_TRACE(clear);
    host->boxes.clear();
    if (std::string(clear) == "F12") {
      ASSERT_TRUE(driver().Press(forms::kKeyF12).ok());
    } else {
      ASSERT_TRUE(driver().ClickToolbar(*f->Toolbar1, 2).ok());
    }
    EXPECT_EQ(BoxTexts(), refused);
    EXPECT_EQ(Lines("CID").size(), 1u);
    EXPECT_EQ(f->TDBGrid1->RecordCount(), 1);
    EXPECT_EQ(f->rec_kensuu(1)->Caption(), "1");
    EXPECT_EQ(f->tekiyoukei(3)->Caption(), total);
    EXPECT_EQ(f->MakerCode(), "QR");
    EXPECT_TRUE(f->Label3->Visible());
    EXPECT_FALSE(f->cmbMaker->Visible());
  }

  f->Move(f->Left(), 1500, f->Width(), f->Height());
  ASSERT_TRUE(driver().Close(*f).ok());
  const std::string top = common::ReadVornDirIni(*b_, "fWBxmr20", "top");
  ASSERT_NE(top, "Error");
  host->boxes.clear();
  EXPECT_FALSE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
  EXPECT_EQ(BoxTexts(), refused);
  EXPECT_EQ(app_.Forms().Find("fWBxmr20"), nullptr);
  EXPECT_EQ(common::ReadVornDirIni(*b_, "fWBxmr20", "top"), top);
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_WBXMR20_DELETE").ok());
  Open();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Genuine, TheExitHandsTheListOverTheCloseBoxDoesNot) {
  ChooseMaker(0);
  AddLine("1234567890", "2");
  ASSERT_TRUE(driver().Close(*f).ok());
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"), "<none>");
  Open();
  EXPECT_TRUE(Lines().empty()) << "every opening starts with an empty list";
  ChooseMaker(0);
  AddLine("1234567890", "2");
  ASSERT_TRUE(driver().ClickToolbar(*f->Toolbar1, 1).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr20"), nullptr);
  Open();
  ChooseMaker(0);
  AddLine("1234567891", "1");
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuF_Exit).ok());
  const std::string name = text::FitSjis("ヘッドランプバルブ", 40);
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"),
            "9098120010      2" + name + "120    \r\n" + "088802001012    1" +
                text::FitSjis("エンジンオイル", 40) + "1500   \r\n");
}

TEST_F(Genuine, ThePrintLeavesTheHeaderTableAsItWas) {
  auto recording = std::make_shared<report::RecordingOutput>();
  recording->set_printers({"Counter Laser"});
  report::SetOutput(recording);
  dynamic_cast<forms::HeadlessBackend&>(app_.GetBackend())
      .SetPrinter(forms::PrinterInfo{"Counter Laser", "laser", "LPT1"});
  std::filesystem::copy_file(std::string(BXMR_DEMO_VORNDIR) + "/WBEX20.RPT",
                             tmp_.At("C/VORN/WBEX20.RPT"));
  // The report engine maps Windows paths through the process's root: its drive C is this
  // test's.
  static const testsupport::ScratchDir process_root;
  setenv("BXMR_ROOT", process_root.path().c_str(), 1);
  std::filesystem::remove_all(process_root.path() / "C");
  std::filesystem::create_directory_symlink(tmp_.At("C"), process_root.path() / "C");
  // An empty list prints nothing.
  ASSERT_TRUE(driver().ChooseMenu(*f->mnuF_Print).ok());
  EXPECT_TRUE(recording->printed().empty());
  ChooseMaker(0);
  AddLine("1234567890", "2");
  ASSERT_TRUE(driver().Press(forms::kKeyF6).ok());
  ASSERT_EQ(recording->printed().size(), 1u) << testing::PrintToString(BoxTexts());
  std::string page;
  for (const std::string& line : report::RecordingOutput::Transcript(recording->printed()[0].doc)) {
    page += line + "\n";
  }
  EXPECT_NE(page.find("12345-67890"), std::string::npos) << page;
  EXPECT_NE(page.find("240"), std::string::npos) << page;
  EXPECT_EQ(Query("SELECT COUNT(*) FROM HED_TBL"), std::vector<std::string>{"0"});
  // A template that is not there: told once; the header row goes all the same.
  std::filesystem::remove(tmp_.At("C/VORN/WBEX20.RPT"));
  ASSERT_TRUE(driver().ClickToolbar(*f->Toolbar1, 4).ok());
  EXPECT_EQ(host->boxes.size(), 1u);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM HED_TBL"), std::vector<std::string>{"0"});
  report::SetOutput(nullptr);
}

}  // namespace
}  // namespace ordering
