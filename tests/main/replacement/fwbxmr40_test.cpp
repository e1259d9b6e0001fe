// The part-code selection dialog, opened by the main screen's part-code entry as the clerk opens
// it: quantities by mouse and keys, the confirm, the close box, the close and translate commands,
// the printed list.
#include "main/replacement/fwbxmr40.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/common/message_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/headless_backend.h"
#include "platform/forms/menu.h"
#include "tests/main/replacement/fixture.h"

namespace replacement {
namespace {

constexpr char kLines[] =
    "SELECT CID, DSPCID, PARTSNO, SURYO, SHOCODE, HONFLG FROM WBXMR01 ORDER BY CID";

class PartCodeDialog : public ReplacementFixture {
 protected:
  // The clerk types a code beginning (and a quantity) and presses Enter; `script` runs while the
  // dialog is shown. False when the dialog did not open.
  bool Offer(std::string_view code, std::string_view quantity,
             std::function<void(fWBxmr40&)> script) {
    bool shown = false;
    driver_->OnModal("fWBxmr40", [&](forms::Form& f) {
      shown = true;
      script(dynamic_cast<fWBxmr40&>(f));
    });
    EXPECT_TRUE(driver_->Focus(Box("txtBuCode")).ok());
    EXPECT_TRUE(driver_->Type(Box("txtBuCode"), code).ok());
    const char* enter_in = "txtBuCode";
    if (!quantity.empty()) {
      EXPECT_TRUE(driver_->Type(Box("txtcount"), quantity).ok());
      enter_in = "txtcount";
    }
    EXPECT_TRUE(driver_->Press(Box(enter_in), forms::kKeyReturn).ok());
    return shown;
  }
  core::Status Menu(fWBxmr40& d, forms::Menu* menu) {
    (void)d;
    return driver_->ChooseMenu(*menu);
  }
  std::vector<std::string> Quantities() {
    return Rows("SELECT SURYO FROM WBXMR40 ORDER BY WBXMR40ID");
  }
};

// Three codes share the beginning: the clerk clears every quantity, gives the first three left
// clicks (one right click back and forth on the second) and the third one, and confirms.
TEST_F(PartCodeDialog, ClicksGiveQuantitiesAndConfirmAddsTheLines) {
  Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG) VALUES (1, 1, 'CX10001', '1')");
  Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG) VALUES (2, NULL, 'CX10001', '1')");
  Reload();
  ASSERT_TRUE(Offer("AB123", "2", [&](fWBxmr40& d) {
    EXPECT_EQ(d.Caption(), "部品ｺｰﾄﾞ選択");
    EXPECT_EQ(d.Label2->Caption(), "3");
    EXPECT_EQ(d.Label1->Caption(), "1");
    EXPECT_EQ(d.StatusBar1->PanelText("Msg"), "数量を選択して下さい．");
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"2", "2", "2"}));
    // The dialog opens on the first row's quantity: digits typed at once go there.
    forms::Grid& grid = *d.TDBGrid1;
    EXPECT_EQ(grid.Col(), 1);
    ASSERT_TRUE(driver_->Type(grid, "5").ok());
    ASSERT_TRUE(grid.Update().ok());
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"5", "2", "2"}));
    ASSERT_TRUE(Menu(d, d.mnuE_Remove).ok());
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"0", "0", "0"}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->ClickCell(grid, 0, 0).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 1, forms::kRightButton).ok());  // stays 0
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 2).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 1, forms::kRightButton).ok());
    ASSERT_TRUE(driver_->ClickCell(grid, 2, 2).ok());
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"3", "0", "1"}));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(d.Label1->Caption(), "3");
    ASSERT_TRUE(driver_->Click(*d.Command1).ok());
  }));
  // New lines are numbered after the last numbered line, as the main screen numbers them.
  EXPECT_EQ(Rows(kLines), (std::vector<std::string>{"1|1|CX10001|||1", "2||CX10001|||1",
                                                    "3|2|AB12340|3|030|0", "4|3|AB12345|1|031|0"}));
  EXPECT_EQ(app_->Forms().Find("fWBxmr40"), nullptr);
  EXPECT_EQ(Caption("lblColCount"), "4");
  EXPECT_EQ(b_->g.gintCurRow, 4);
  EXPECT_TRUE(BoxTexts().empty());
}

// Clicks that change nothing, and quantities at their bounds.
TEST_F(PartCodeDialog, QuantitiesStayWithinTheirBounds) {
  ASSERT_TRUE(Offer("AB123", "", [&](fWBxmr40& d) {
    Exec("UPDATE WBXMR40 SET SURYO = 9999 WHERE WBXMR40ID = 1");
    ASSERT_TRUE(d.Data1->Refresh().ok());
    forms::Grid& grid = *d.TDBGrid1;
    ASSERT_TRUE(driver_->ClickCell(grid, 0, 1).ok());                       // 9999 stays
    ASSERT_TRUE(driver_->ClickCell(grid, 1, 1, forms::kRightButton).ok());  // 0 stays
    // On the header, and right of the last column.
    ASSERT_TRUE(driver_->Mouse(grid, forms::kLeftButton, 600, 100).ok());
    ASSERT_TRUE(
        driver_->Mouse(grid, forms::kLeftButton, grid.Width() - 100, grid.RowTop(1) + 100).ok());
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"9999", "0", "0"}));
    // Select all sets only the rows below 1.
    ASSERT_TRUE(Menu(d, d.mnuE_Select).ok());
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"9999", "1", "1"}));
    // Typed quantities: digits only, up to 9999.
    struct Typed {
      const char* keys;
      const char* kept;
    };
    const Typed typed[] = {{"12", "12"}, {"3.5", "35"}, {"12345", "1234"}, {"x7", "7"}};
    for (const Typed& t : typed) {
      ASSERT_TRUE(driver_->ClickCell(grid, 2, 1).ok());
      ASSERT_TRUE(driver_->Type(grid, t.keys).ok());
      ASSERT_TRUE(grid.Update().ok());
      EXPECT_EQ(Quantities()[2], t.kept) << t.keys;
    }
    // Escape ends the cell's edit without what was typed in it: 3, Escape, 5 writes 5.
    ASSERT_TRUE(driver_->ClickCell(grid, 2, 1).ok());
    ASSERT_TRUE(driver_->Type(grid, "3").ok());
    ASSERT_TRUE(driver_->Press(grid, forms::kKeyEscape).ok());
    EXPECT_FALSE(grid.EditActive());
    ASSERT_TRUE(driver_->Type(grid, "5").ok());
    ASSERT_TRUE(grid.Update().ok());
    EXPECT_EQ(Quantities()[2], "5");
    ASSERT_TRUE(driver_->Close(d).ok());
  }));
  // The close box leaves the estimate as it was.
  EXPECT_TRUE(Rows(kLines).empty());
  EXPECT_EQ(app_->Forms().Find("fWBxmr40"), nullptr);
}

// Close and Translate confirm first; a confirm that cannot write keeps the dialog open.
TEST_F(PartCodeDialog, CommandsThatConfirm) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr40&)> run;
    bool translates;
  };
  const Case cases[] = {
      {"閉じる", [&](fWBxmr40& d) { return driver_->ChooseMenu(*d.mnuF_Exit); }, false},
      {"toolbar 1", [&](fWBxmr40& d) { return driver_->ClickToolbar(*d.Toolbar1, 1); }, false},
      {"翻訳", [&](fWBxmr40& d) { return driver_->ChooseMenu(*d.mnuI_Trans); }, true},
      {"toolbar 5", [&](fWBxmr40& d) { return driver_->ClickToolbar(*d.Toolbar1, 5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    Reload();
    ASSERT_TRUE(Offer("AB1234", "1", [&](fWBxmr40& d) { ASSERT_TRUE(c.run(d).ok()); }));
    EXPECT_EQ(Rows("SELECT PARTSNO FROM WBXMR01 ORDER BY CID"),
              (std::vector<std::string>{"AB12340", "AB12341", "AB12345"}));
    // The translation looks the new lines up: this catalogue has no goods of theirs.
    EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01 ORDER BY CID"),
              std::vector<std::string>(3, c.translates ? "1" : "0"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Box("txtBuCode").Text(), "");
    EXPECT_EQ(Box("txtcount").Text(), "");
  }
}

// However the chosen codes are written, the main window is ready for a new line: the next code
// typed is one, and none of the chosen lines is rewritten.
TEST_F(PartCodeDialog, AfterTheChoiceTheNextCodeIsANewLine) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr40&)> run;
  };
  const Case cases[] = {
      {"閉じる", [&](fWBxmr40& d) { return driver_->ChooseMenu(*d.mnuF_Exit); }},
      {"toolbar 1", [&](fWBxmr40& d) { return driver_->ClickToolbar(*d.Toolbar1, 1); }},
      {"初期画面", [&](fWBxmr40& d) { return driver_->Click(*d.Command1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    Reload();
    ASSERT_TRUE(Offer("AB1234", "", [&](fWBxmr40& d) {
      Exec("UPDATE WBXMR40 SET SURYO = CASE WBXMR40ID WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 0 END");
      ASSERT_TRUE(d.Data1->Refresh().ok());
      ASSERT_TRUE(c.run(d).ok());
    }));
    // The clerk's next keys, wherever the focus is.
    ASSERT_TRUE(app_->Input().TypeText("CX10001").ok());
    ASSERT_TRUE(driver_->Press(forms::kKeyReturn).ok());
    EXPECT_EQ(Rows("SELECT CID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID"),
              (std::vector<std::string>{"1|AB12340|1", "2|AB12341|3", "3|CX10001|"}));
    EXPECT_TRUE(BoxTexts().empty());
  }
}

TEST_F(PartCodeDialog, RefusedConfirmWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string box;
    const char* count;
  };
  const Case cases[] = {
      // A code that went from the catalogue since it was offered.
      {"code not in the catalogue",
       [&] { Exec("UPDATE WBXMR40 SET PCODE = 'ZZ99999' WHERE WBXMR40ID = 2"); },
       "該当部品ｺｰﾄﾞは登録されてません。", "1"},
      // 148 lines and three codes: the estimate would pass 150.
      {"too many lines",
       [&] {
         for (int cid = 2; cid <= 148; ++cid) {
           Exec("INSERT INTO WBXMR01 (CID, DSPCID, HONFLG) VALUES (?, ?, '0')", {cid, cid});
         }
       },
       "検索データが150件を超えます。", "148"},
      // The catalogue damaged since the codes were offered: the box names it.
      {"damaged catalogue",
       [&] {
         const std::string whole = tmp_.Read("Q/BXMR/PCDNM.BTR");
         tmp_.Write("Q/BXMR/PCDNM.BTR", std::string(whole.size(), '\0'));
       },
       "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\PCDNM.BTR)が不正です", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG) VALUES (1, 1, 'CX10001', '1')");
    Reload();
    std::vector<std::string> before;
    ASSERT_TRUE(Offer("AB1234", "1", [&](fWBxmr40& d) {
      c.arrange();
      before = Rows(kLines);
      main_->SetLineCount("");
      ASSERT_TRUE(driver_->Click(*d.Command1).ok());
      EXPECT_TRUE(d.IsLoaded());
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
      EXPECT_EQ(Caption("lblColCount"), c.count);
      ASSERT_TRUE(driver_->Close(d).ok());
    }));
    EXPECT_EQ(Rows(kLines), before);
  }
}

TEST_F(PartCodeDialog, PrintsEveryOfferedRow) {
  PrintAt0905();
  ASSERT_TRUE(Offer("AB123", "", [&](fWBxmr40& d) {
    Exec("UPDATE WBXMR40 SET SURYO = 12 WHERE WBXMR40ID = 2");
    ASSERT_TRUE(driver_->Press(*d.TDBGrid1, forms::kKeyF6).ok());
    ASSERT_TRUE(driver_->Close(d).ok());
  }));
  const std::vector<std::pair<double, std::string>> got = PrintedPage();
  const std::string rule = std::string(10, ' ') + [] {
    std::string r;
    for (int i = 0; i < 40; ++i) r += "―";
    return r;
  }();
  auto row = [](const char* id, const char* code, const char* quantity, const char* name) {
    std::string padded_name = name;
    while (text::vb::Len(padded_name) < 40) padded_name += " ";
    return std::string(12, ' ') + id + "  " + std::string(5, ' ') + code + std::string(5, ' ') +
           quantity + padded_name;
  };
  std::vector<std::pair<double, std::string>> want =
      ListOpening(38, "＊＊＊　部品ｺｰﾄﾞ選択　＊＊＊");
  want.insert(want.end(),
              {
                  {8, ""},
                  {8, ""},
                  {11, std::string(11, ' ') + "NO.     部品ｺｰﾄﾞ     数量     部品名称" +
                           std::string(40, ' ')},
                  {11, rule},
                  {11, row("1", "AB12340", std::string(9, ' ').c_str(), "フロントブレーキパッド")},
                  {11, rule},
                  {11, row("2", "AB12341", "  12     ", "リヤブレーキパッド")},
                  {11, rule},
                  {11, row("3", "AB12345", std::string(9, ' ').c_str(), "パッドシム")},
              });
  EXPECT_EQ(got, want);
  EXPECT_TRUE(BoxTexts().empty());
}

// The list prints as the screen shows it: a quantity being typed that the work database refuses
// is told and nothing is printed, from the menu (F6) and from the toolbar's print button alike.
TEST_F(PartCodeDialog, ARefusedTypedQuantityPrintsNothing) {
  struct Case {
    const char* what;
    std::function<core::Status(fWBxmr40&)> print;
  };
  const Case cases[] = {
      {"印刷 (F6)", [&](fWBxmr40& d) { return driver_->Press(*d.TDBGrid1, forms::kKeyF6); }},
      {"toolbar", [&](fWBxmr40& d) { return driver_->ClickToolbar(*d.Toolbar1, 3); }},
  };
  forms::HeadlessBackend& printer = PrintAt0905();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM WBXMR01");
    ASSERT_TRUE(Offer("AB123", "", [&](fWBxmr40& d) {
      const std::size_t jobs = printer.PrintJobs().size();
      ASSERT_TRUE(driver_->Type(*d.TDBGrid1, "7").ok());
      Exec(
          "CREATE TRIGGER refused_typing BEFORE UPDATE ON WBXMR40 WHEN NEW.SURYO = 7 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
      ASSERT_TRUE(c.print(d).ok());
      const std::vector<std::string> boxes = BoxTexts();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind(common::kLinesNotKept, 0), 0u) << boxes[0];
      EXPECT_EQ(printer.PrintJobs().size(), jobs);
      EXPECT_TRUE(d.IsLoaded());
      Exec("DROP TRIGGER refused_typing");
      // Kept, the typing prints.
      ASSERT_TRUE(driver_->Type(*d.TDBGrid1, "7").ok());
      ASSERT_TRUE(c.print(d).ok());
      EXPECT_TRUE(BoxTexts().empty());
      EXPECT_EQ(printer.PrintJobs().size(), jobs + 1);
      EXPECT_EQ(Quantities().at(0), "7");
      ASSERT_TRUE(driver_->Close(d).ok());
    }));
  }
}

// Nothing chosen: the confirm closes the dialog without a line (and without asking the
// catalogue); a list that cannot be printed is told, not passed over.
TEST_F(PartCodeDialog, NothingChosenAndNoPrinter) {
  auto& headless = dynamic_cast<forms::HeadlessBackend&>(app_->GetBackend());
  headless.SetPrinter(std::nullopt);
  ASSERT_TRUE(Offer("AB123", "", [&](fWBxmr40& d) {
    std::filesystem::remove(tmp_.At("Q/BXMR/PCDNM.BTR"));
    ASSERT_TRUE(driver_->ClickToolbar(*d.Toolbar1, 3).ok());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"一覧を印刷できませんでした。"});
    ASSERT_TRUE(driver_->Click(*d.Command1).ok());
  }));
  EXPECT_EQ(app_->Forms().Find("fWBxmr40"), nullptr);
  EXPECT_TRUE(Rows(kLines).empty());
  // The empty estimate's count reads 0 after the confirm.
  EXPECT_EQ(Caption("lblColCount"), "0");
  EXPECT_EQ(headless.PrintJobs().size(), 0u);
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace replacement
