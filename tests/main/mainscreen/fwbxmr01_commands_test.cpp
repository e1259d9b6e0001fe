// The main window's commands from its menus, its toolbar and CmdJyunsei, on the headless back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/common/form_layout.h"
#include "main/mainscreen/fwbxmr01.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/screen_fixture.h"

namespace mainscreen {
namespace {

// Stands in for a screen the commands open: a window with a grid of two columns.
class OtherScreen : public forms::Form {
 public:
  OtherScreen(forms::Application& app, std::string_view name)
      : forms::Form(app, std::string(name)) {
    auto* grid = Add<forms::Grid>("TDBGrid1");
    grid->AddColumn("A").SetWidth(1000);
    grid->AddColumn("B").SetWidth(2000);
  }
};

class Commands : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    b_->g.gstrKeyIni = "qrvornky.ini";
    b_->g.gstrInstallDir = "C:\\VORN";
    auto w = app_.Load<fWBxmr01>("fWBxmr01", *b_);
    ASSERT_TRUE(w.ok()) << w.status().message();
    w_ = w.value();
    ASSERT_TRUE(w_->Show(forms::kModeless).ok());
    // A confirmed vehicle: the commands that need one are open.
    w_->SetVehicleEntryState(true);
    w_->Find("txtBuCode")->SetEnabled(true);
    for (const char* name : {"fWBxmr02", "fWBxmr20"}) {
      b_->screens.Register(name, [this, name](common::Bxmr&) -> core::Result<forms::Form*> {
        opened_.emplace_back(name);
        auto f = app_.Load<OtherScreen>(name, name);
        if (!f.ok()) return f.status();
        return static_cast<forms::Form*>(f.value());
      });
    }
    host_->boxes.clear();
  }

  // The header row as the last save left it, with the old comment.
  void SaveHeaderWithComment(const char* comment) {
    Exec("DELETE FROM HED_TBL");
    Exec("INSERT INTO HED_TBL (RECID, COMMENT) VALUES (1, ?)", {comment});
  }

  std::string HeaderComment() {
    auto rows = Rows("SELECT COMMENT FROM HED_TBL");
    return rows.empty() ? "(none)" : rows[0];
  }

  core::Status Menu(const char* name) {
    auto* m = w_->FindAs<forms::Menu>(name);
    if (m == nullptr) return core::Status(1, "no menu");
    return forms::Driver(app_).ChooseMenu(*m);
  }
  core::Status Toolbar(int index) {
    return forms::Driver(app_).ClickToolbar(*w_->FindAs<forms::Toolbar>("Toolbar1"), index);
  }

  fWBxmr01* w_ = nullptr;
  std::vector<std::string> opened_;
};

// The menu items save the header from the comment box first; the toolbar buttons and CmdJyunsei
// work with the header as last saved.
TEST_F(Commands, MenuItemsSaveTheHeaderToolbarButtonsDoNot) {
  struct Case {
    const char* what;
    std::function<core::Status()> run;
    bool saves;
  };
  const Case cases[] = {
      {"mnuF_Print", [this] { return Menu("mnuF_Print"); }, true},
      {"toolbar 4", [this] { return Toolbar(4); }, false},
      {"mnuS_Shohin", [this] { return Menu("mnuS_Shohin"); }, true},
      {"toolbar 7", [this] { return Toolbar(7); }, false},
      {"mnuT_Jun", [this] { return Menu("mnuT_Jun"); }, true},
      {"CmdJyunsei", [this] { return forms::Driver(app_).Click(*w_->Find("CmdJyunsei")); }, false},
      {"mnuS_Emokuji", [this] { return Menu("mnuS_Emokuji"); }, false},
      {"toolbar 6", [this] { return Toolbar(6); }, false},
      {"toolbar 9", [this] { return Toolbar(9); }, false},
      {"mnuT_Honyaku", [this] { return Menu("mnuT_Honyaku"); }, true},
      {"F5", [this] { return forms::Driver(app_).Press(forms::kKeyF5); }, true},
      {"F6", [this] { return forms::Driver(app_).Press(forms::kKeyF6); }, true},
      {"F4", [this] { return forms::Driver(app_).Press(forms::kKeyF4); }, true},
      {"F2", [this] { return forms::Driver(app_).Press(forms::kKeyF2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveHeaderWithComment("前回");
    w_->FindAs<forms::TextBox>("txtComment")->SetText("今回");
    ASSERT_TRUE(c.run().ok());
    EXPECT_EQ(HeaderComment(), c.saves ? "今回" : "前回");
    for (const char* f : {"fWBxmr02", "fWBxmr20"}) {
      if (app_.Forms().Find(f) != nullptr) app_.Unload(*app_.Forms().Find(f)).IgnoreError();
    }
  }
}

TEST_F(Commands, PrintFromMenuShowsTheSavedCommentOnThePage) {
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, TEKIYOU, SUBCALC, HONFLG) "
      "VALUES (1, 1, '30010', 1, '500', 500, '1')");
  w_->FindAs<forms::Label>("lblColCount")->SetCaption("1");
  w_->FindAs<forms::Label>("lblTekiTotal")->SetCaption("500");
  SaveHeaderWithComment("前回");
  w_->FindAs<forms::TextBox>("txtComment")->SetText("今回");
  ASSERT_TRUE(Toolbar(4).ok());
  ASSERT_TRUE(Menu("mnuF_Print").ok());
  ASSERT_EQ(recording_->printed().size(), 2u);
  auto has = [](const report::Document& doc, const std::string& text) {
    for (const std::string& l : report::RecordingOutput::Transcript(doc)) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(recording_->printed()[0].doc, "前回"));
  EXPECT_TRUE(has(recording_->printed()[1].doc, "今回"));
  EXPECT_TRUE(host_->boxes.empty());
}

// The work database refuses the header row (a full disk): F6 and F5 tell it and stop, so that no
// page carries the comment saved last and no line is translated; once the disk takes the row,
// both go on from the comment box. Before, the refusal was silent, F6 printed 前回 and F5
// translated.
TEST_F(Commands, AHeaderTheWorkDatabaseRefusesIsToldAndNothingIsPrintedOrTranslated) {
  WriteRecords("Q/BXMR/CHM_01.BTR", "CHM_01.BTR", {});
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, TEKIYOU, SUBCALC, HONFLG) "
      "VALUES (1, 1, '071', 'EO001', 1, '500', 500, '0')");
  w_->FindAs<forms::Label>("lblColCount")->SetCaption("1");
  w_->FindAs<forms::Label>("lblTekiTotal")->SetCaption("500");
  SaveHeaderWithComment("前回");
  w_->FindAs<forms::TextBox>("txtComment")->SetText("今回");
  auto printed = [this](const std::string& text) {
    for (const auto& page : recording_->printed()) {
      for (const std::string& l : report::RecordingOutput::Transcript(page.doc)) {
        if (l.find(text) != std::string::npos) return true;
      }
    }
    return false;
  };
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBL", "INSERT");
  for (const int key : {forms::kKeyF6, forms::kKeyF5}) {
    SCOPED_TRACE(key == forms::kKeyF6 ? "F6" : "F5");
    host_->boxes.clear();
    ASSERT_TRUE(forms::Driver(app_).Press(key).ok());
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text,
              "車両情報を保存できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026");
    EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
    EXPECT_EQ(HeaderComment(), "前回");
  }
  EXPECT_TRUE(recording_->printed().empty());
  EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01"), std::vector<std::string>{"0"});

  Exec("DROP TRIGGER full_HED_TBL_INSERT");
  host_->boxes.clear();
  ASSERT_TRUE(forms::Driver(app_).Press(forms::kKeyF6).ok());
  EXPECT_TRUE(printed("今回"));
  EXPECT_FALSE(printed("前回"));
  ASSERT_TRUE(forms::Driver(app_).Press(forms::kKeyF5).ok());
  EXPECT_EQ(Rows("SELECT HONFLG FROM WBXMR01"), std::vector<std::string>{"1"});
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Commands, PrintReturnsTheFocusToTheMarkedField) {
  struct Case {
    const char* marked;  // title label carrying the focus marker, or none
    bool count_enabled;
    const char* want;  // focused control afterwards, "" when not moved
  };
  const Case cases[] = {
      {"lblBuCodeTitle", true, "txtBuCode"},
      {"lblRuibetuTitle", true, "txtRuibetu1"},
      {"lblCarTypeCodeTitle", true, "txtCarTypeCode"},
      {"lblCountTitle", true, "txtcount"},
      {nullptr, true, "txtcount"},
      {nullptr, false, "txtComment"},
  };
  // The quantity box sends the focus on to the part-code box while that is empty.
  static_cast<forms::TextBox*>(w_->Find("txtBuCode"))->SetText("CX10001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked ? c.marked : "none");
    ASSERT_TRUE(w_->Find("txtComment")->SetFocus().ok());
    for (const char* t :
         {"lblBuCodeTitle", "lblRuibetuTitle", "lblCarTypeCodeTitle", "lblCountTitle"}) {
      w_->Find(t)->SetBackColor(t == std::string(c.marked ? c.marked : "")
                                    ? forms::kColorGreen
                                    : forms::kColorButtonFace);
    }
    w_->Find("txtcount")->SetEnabled(c.count_enabled);
    ASSERT_TRUE(Toolbar(4).ok());
    ASSERT_NE(app_.Screen().ActiveControl(), nullptr);
    EXPECT_EQ(app_.Screen().ActiveControl()->Name(), c.want);
  }
  EXPECT_TRUE(recording_->printed().empty());  // no lines: nothing printed
}

TEST_F(Commands, GenuineSearchRestoresColumnWidthsFromTheMenuOnly) {
  // Widths saved when the screen was last closed.
  {
    forms::Form* saved = app_.Load<OtherScreen>("fWBxmr20", "fWBxmr20").value();
    auto* grid = saved->FindAs<forms::Grid>("TDBGrid1");
    grid->Column(0).SetWidth(1500);
    grid->Column(1).SetWidth(2500);
    common::SaveGridCols(*b_, "fWBxmr20", *grid, "");
    ASSERT_TRUE(app_.Unload(*saved).ok());
  }
  auto widths = [this] {
    auto* g = app_.Forms().Find("fWBxmr20")->FindAs<forms::Grid>("TDBGrid1");
    return std::vector<double>{g->Column(0).Width(), g->Column(1).Width()};
  };
  ASSERT_TRUE(forms::Driver(app_).Click(*w_->Find("CmdJyunsei")).ok());
  EXPECT_EQ(widths(), (std::vector<double>{1000, 2000}));
  EXPECT_TRUE(app_.Forms().Find("fWBxmr20")->Visible());
  app_.Unload(*app_.Forms().Find("fWBxmr20")).IgnoreError();
  ASSERT_TRUE(Menu("mnuT_Jun").ok());
  EXPECT_EQ(widths(), (std::vector<double>{1500, 2500}));
  EXPECT_EQ(opened_, (std::vector<std::string>{"fWBxmr20", "fWBxmr20"}));
}

TEST_F(Commands, GoodsListOpensTheGoodsGroupScreenModal) {
  bool modal = false;
  forms::Driver d(app_);
  d.OnModal("fWBxmr02", [&](forms::Form&) { modal = true; });
  ASSERT_TRUE(Toolbar(7).ok());
  EXPECT_TRUE(modal);
  EXPECT_EQ(opened_, (std::vector<std::string>{"fWBxmr02"}));
}

// The toolbar's translation on a chemical line whose goods file has no record for it: the line is
// finished, the list re-read and the focus back in the part-code box.
TEST_F(Commands, TranslationFromTheToolbarFinishesTheLines) {
  WriteRecords("Q/BXMR/CHM_01.BTR", "CHM_01.BTR", {});
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG) "
      "VALUES (1, 1, '071', 'EO001', 1, '0')");
  w_->FindAs<forms::StatusBar>("StatusBar1")->SetSimpleText("翻訳中");
  ASSERT_TRUE(w_->Find("txtComment")->SetFocus().ok());
  ASSERT_TRUE(Toolbar(9).ok());
  EXPECT_EQ(Rows("SELECT HONFLG, BXMRBNO FROM WBXMR01"),
            (std::vector<std::string>{"1|該当部番ナシ"}));
  EXPECT_EQ(w_->FindAs<forms::StatusBar>("StatusBar1")->SimpleText(), "");
  ASSERT_NE(app_.Screen().ActiveControl(), nullptr);
  EXPECT_EQ(app_.Screen().ActiveControl()->Name(), "txtBuCode");
  EXPECT_TRUE(host_->boxes.empty());
}

// The picture index reads the disc's group file first: without one the main window says so once
// and no viewer opens (the viewer itself is tested with the illustration index).
TEST_F(Commands, IllustrationIndexShowsMessage29OnceWhenItsFilesAreUnusable) {
  ASSERT_TRUE(Menu("mnuS_Emokuji").ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "絵目次関連のファイルが不正です。");
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), nullptr);
  host_->boxes.clear();
  ASSERT_TRUE(Toolbar(6).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), nullptr);
}

TEST_F(Commands, CatalogSwitchFromTheToolbar) {
  ASSERT_TRUE(Toolbar(11).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "C:\\VORN\\VORNWIN.EXEファイルが見つかりません。");
  EXPECT_TRUE(host_->started.empty());
}

}  // namespace
}  // namespace mainscreen
