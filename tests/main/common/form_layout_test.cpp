// Window layout in the layout file, the toolbar builder and the two information dialogs, on the
// headless forms back end.
#include "main/common/form_layout.h"

#include <gtest/gtest.h>

#include "main/common/bas_common.h"
#include "main/startup/dialogs.h"
#include "main/startup/toolbar.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/headless_backend.h"
#include "tests/main/installation.h"
#include "tests/main/common/layout_window.h"

namespace common {
namespace {

class Layout : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrKeyIni = "qrvornky.ini";
    b_->app = &app_;
    startup::RegisterScreens(b_->screens);
    window_ = app_.Load<LayoutWindow>("fWBxmr02").value();
  }
  void Store(const char* key, const char* value) {
    ASSERT_EQ(WriteVornDirIni(*b_, "fWBxmr02", key, value), 1);
  }
  forms::Application app_;
  LayoutWindow* window_ = nullptr;
};

// The headless screen is 1024 x 768 pixels: 15360 x 11520 twips.
TEST_F(Layout, WindowWithoutSectionKeepsItsSizeAndIsCentred) {
  RestoreFormPos(*b_, "fWBxmr02");
  EXPECT_EQ(window_->Width(), 6000);
  EXPECT_EQ(window_->Height(), 4000);
  EXPECT_EQ(window_->Left(), (15360 - 6000) / 2);
  EXPECT_EQ(window_->Top(), (11520 - 4000) / 2);
}

TEST_F(Layout, RestoreAppliesSizeBeforePosition) {
  struct Case {
    const char *top, *left, *height, *width;
    double want_top, want_left, want_height, want_width;
  };
  const Case cases[] = {
      {"1230", "480", "5000", "7000", 1230, 480, 5000, 7000},
      {"-48000", "-48000", "5000", "7000", 0, 0, 5000, 7000},  // minimised window's values
      {"1230", "30000", "5000", "7000", 1230, (15360 - 7000) / 2, 5000, 7000},
      {"11400", "15200", "4000", "6000", (11520 - 4000) / 2, (15360 - 6000) / 2, 4000, 6000},
      // Numbers too large to hold count as missing: the size stays, the window is centred.
      {"1e999", "-1e999", "1e999", "-5e400", (11520 - 4000) / 2, (15360 - 6000) / 2, 4000, 6000},
      {"x", "y", "z", "w", 0, 0, 0, 0},  // texts without a number read as 0
      // A window reaching beyond the screen's bottom or right edge is moved onto it.
      {"10000", "12000", "4000", "6000", 11520 - 4000, 15360 - 6000, 4000, 6000},
      // A layout saved maximised on a larger screen: the screen's size, at its top left.
      {"3435", "3585", "15420", "19320", 0, 0, 11520, 15360},
      // In whole twips, as the file keeps them: an odd size centres on a whole twip, and a
      // fraction edited into the file is the whole twip it will be saved as.
      {"11400", "15200", "3999", "6001", 3761, 4680, 3999, 6001},
      {"1230.6", "480.4", "4999.5", "7000.2", 1231, 480, 5000, 7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.top) + " " + c.left);
    Store("top", c.top);
    Store("left", c.left);
    Store("height", c.height);
    Store("width", c.width);
    RestoreFormPos(*b_, "fWBxmr02");
    EXPECT_EQ(window_->Top(), c.want_top);
    EXPECT_EQ(window_->Left(), c.want_left);
    EXPECT_EQ(window_->Height(), c.want_height);
    EXPECT_EQ(window_->Width(), c.want_width);
  }
}

TEST_F(Layout, SaveWritesPositionsAndWidths) {
  window_->Move(-48000, 1230, 5000, 7000);
  window_->grid->Column(1).SetWidth(2400.5);
  SaveFormPos(*b_, "fWBxmr02");
  SaveGridCols(*b_, "fWBxmr02", *window_->grid, " 1 ");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "top"), "1230");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "left"), "-48000");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "height"), "7000");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "width"), "5000");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "GridColm1"), "1000, 2400.5, 1000");
  // Nothing for a window that is not loaded.
  SaveFormPos(*b_, "fWBxmr09");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr09", "top"), "Error");
}

// The size a maximised window is restored to is what the next start opens, in whole twips (a
// centring leaves half a twip where the screen and the window differ by an odd number).
TEST_F(Layout, AMaximisedWindowSavesItsNormalPlaceInWholeTwips) {
  window_->Move(3600, 3442.5, 12000, 8475);
  window_->SetWindowState(forms::kWindowMaximized);
  window_->Move(-60, -60, 15480, 11640);  // as the window system grows it
  SaveFormPos(*b_, "fWBxmr02");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "top"), "3443");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "left"), "3600");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "height"), "8475");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "width"), "12000");
  // Restored, it is where it was.
  window_->SetWindowState(forms::kWindowNormal);
  window_->Move(3600, 3450, 12000, 8475);
  SaveFormPos(*b_, "fWBxmr02");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "top"), "3450");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "width"), "12000");
}

// A grid that fits its columns to their text: the layout file keeps the widths someone set, and
// 0 for the measured ones, which the restore leaves to be measured again.
TEST_F(Layout, AMeasuredWidthIsSavedAsZeroAndASetOneAsSet) {
  forms::Grid& grid = *window_->grid;
  grid.SetFitColumnsToText(true);
  grid.Column(1).SetWidth(2400.5);
  SaveGridCols(*b_, "fWBxmr02", grid, "");
  EXPECT_EQ(ReadVornDirIni(*b_, "fWBxmr02", "GridColm"), "0, 2400.5, 0");
  grid.SetFitColumnsToText(true);
  RestoreGridCols(*b_, "fWBxmr02", grid, "");
  EXPECT_FALSE(grid.Column(0).WidthSet());
  EXPECT_TRUE(grid.Column(1).WidthSet());
  EXPECT_EQ(grid.Column(1).Width(), 2400.5);
}

TEST_F(Layout, RestoreGridColumns) {
  struct Case {
    const char* value;  // nullptr: no key
    double w0, w1, w2;
  };
  const Case cases[] = {
      {"1200, 0, 980", 1200, 1000, 980},
      {"1200, 1300, 1400, 1500, 1600", 1200, 1300, 1400},
      {"1200", 1200, 1000, 1000},
      {"", 1000, 1000, 1000},
      {"1e999, 1300, 5e400", 1000, 1300, 1000},  // too large to hold: kept as designed
      {nullptr, 1000, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(missing)");
    for (int i = 0; i < 3; ++i) window_->grid->Column(i).SetWidth(1000);
    WriteVornDirIni(*b_, "fWBxmr02", "GridColm", c.value ? c.value : "");
    if (c.value && std::string(c.value).empty()) WriteVornDirIni(*b_, "fWBxmr02", "GridColm", " ");
    RestoreGridCols(*b_, "fWBxmr02", *window_->grid, "");
    EXPECT_EQ(window_->grid->Column(0).Width(), c.w0);
    EXPECT_EQ(window_->grid->Column(1).Width(), c.w1);
    EXPECT_EQ(window_->grid->Column(2).Width(), c.w2);
  }
}

TEST_F(Layout, CenterAndMinimised) {
  CenterForm(*b_, *window_);
  EXPECT_EQ(window_->Left(), 15360 / 2 - 3000);
  EXPECT_EQ(window_->Top(), 11520 / 2 - 2000);
  EXPECT_EQ(app_.Screen().MousePointer(), forms::kPointerDefault);
  EXPECT_TRUE(IsNotMinimized(*window_));
  window_->SetWindowState(forms::kWindowMinimized);
  EXPECT_FALSE(IsNotMinimized(*window_));
}

TEST_F(Layout, ToolbarImagesFollowButtonIndexes) {
  auto* images = window_->Add<forms::ImageList>("ImageList1");
  auto* toolbar = window_->Add<forms::Toolbar>("Toolbar1");
  for (int i = 1; i <= 11; ++i) {
    const bool separator = i == 3 || i == 5 || i == 8;
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, static_cast<std::int16_t>(separator ? 999 : 100 + i), 0, i != 4,
                            i != 6, separator ? "" : "tip" + std::to_string(i));
    ASSERT_TRUE(startup::AddToolbarButton(*images, *toolbar, i, info).ok());
  }
  ASSERT_EQ(images->Count(), 11);
  EXPECT_EQ(images->ImageWidth(), 20);
  int separators = 0;
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(toolbar->ButtonAt(i).image, i);
    if (images->ImageAt(i) == 999) ++separators;
  }
  EXPECT_EQ(separators, 3);
  EXPECT_EQ(toolbar->ButtonAt(3).style, forms::Toolbar::kButtonSeparator);
  EXPECT_EQ(toolbar->ButtonAt(2).tool_tip, "tip2");
  EXPECT_FALSE(toolbar->ButtonAt(4).enabled);
  EXPECT_FALSE(toolbar->ButtonAt(6).visible);
  EXPECT_EQ(toolbar->ButtonHeight(), 330);
  EXPECT_EQ(toolbar->ButtonWidth(), 360);
  // An index out of order fails.
  startup::ButtonInfo info;
  EXPECT_FALSE(startup::AddToolbarButton(*images, *toolbar, 20, info).ok());
}

TEST_F(Layout, SettingsDialogShowsWhatTheProgramRunsWith) {
  b_->g.gstrVersion = "3.10";
  b_->g.gstrDataDir = "Q:\\BXMR";
  b_->g.gstrSendDir = "C:\\SEND\\";
  auto& backend = dynamic_cast<forms::HeadlessBackend&>(app_.GetBackend());
  for (bool printer : {true, false}) {
    SCOPED_TRACE(printer);
    if (printer) {
      backend.SetPrinter(forms::PrinterInfo{"Office Laser", "drv", "LPT1"});
    } else {
      backend.SetPrinter(std::nullopt);
    }
    std::vector<std::string> shown;
    forms::Driver d(app_);
    d.OnModal("fSetInfo", [&](forms::Form& f) {
      for (int i = 0; i < 5; ++i)
        shown.push_back(f.FindAs<forms::Label>("lblConfig2", i)->Caption());
      EXPECT_EQ(f.Caption(), "環境設定");
      f.Move(300, 400);
      EXPECT_TRUE(d.Close(f).ok());  // the close box saves the layout too
    });
    ASSERT_TRUE(b_->screens.Show("fSetInfo", forms::kModal).ok());
    EXPECT_EQ(shown,
              (std::vector<std::string>{" 3.10", printer ? " Office Laser" : "設定されていません",
                                        " Q:", " Q:\\BXMR", " C:\\SEND\\"}));
    EXPECT_EQ(app_.Forms().Find("fSetInfo"), nullptr);
    EXPECT_EQ(ReadVornDirIni(*b_, "fSetInfo", "top"), "400");
    EXPECT_EQ(ReadVornDirIni(*b_, "fSetInfo", "left"), "300");
  }
}

TEST_F(Layout, VersionDialogNamesTitleAndVersion) {
  b_->g.gstrVersion = "3.10";
  b_->g.gstrTitle = "BEXMORA for Windows [2]";
  // A stored position is applied when the dialog opens.
  WriteVornDirIni(*b_, "frmVersion", "top", "720");
  forms::Driver d(app_);
  std::string label;
  d.OnModal("frmVersion", [&](forms::Form& f) {
    label = f.FindAs<forms::Label>("Label1")->Caption();
    EXPECT_EQ(f.FindAs<forms::Image>("imgVersion")->Picture(), startup::kStartupPicture);
    EXPECT_EQ(f.Top(), 720);
    EXPECT_TRUE(d.Click(*f.Find("CmdOk")).ok());
  });
  ASSERT_TRUE(b_->screens.Show("frmVersion", forms::kModal).ok());
  EXPECT_EQ(label, "BEXMORA for Windows [2] Version 3.10");
  EXPECT_EQ(app_.Forms().Find("frmVersion"), nullptr);
  EXPECT_NE(ReadVornDirIni(*b_, "frmVersion", "width"), "Error");
}

}  // namespace
}  // namespace common
