// The main window as the Qt renderer draws it (offscreen), on the demo catalogue: empty, a
// vehicle confirmed by classification number, a maker and car name chosen. With
// BXMR_SCREENSHOT_DIR set the pictures are written there (docs/ keeps them).
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "main/mainscreen/fwbxmr01.h"
#include "platform/forms/backend.h"
#include "platform/forms/controls.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/mainscreen/fixture.h"

namespace mainscreen {
namespace {

class Screenshots : public MainScreen {
 protected:
  void SetUp() override {
    MainScreen::SetUp();
    UseDemoVehicleFiles(BXMR_DEMO_DISC);
    out_ = ScreenshotDir();
  }
  std::string out_;
};

TEST_F(Screenshots, MainWindowStates) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::unique_ptr<forms::Backend> backend = forms::MakeRegisteredRenderer();
  if (!backend) GTEST_SKIP() << "no renderer";
  forms::Backend* renderer = backend.get();
  forms::Application app(std::move(backend));
  app.SetRowSourceProvider(rows_.get());
  b_->app = &app;
  fWBxmr01* w = app.Load<fWBxmr01>("fWBxmr01", *b_).value();
  ASSERT_TRUE(w->Show(forms::kModeless).ok());
  auto shot = [&](const char* name) {
    app.DoEvents();
    const std::string path = out_ + "/" + name;
    ASSERT_TRUE(renderer->Screenshot(*w, path).ok()) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  };
  shot("mainscreen-empty.png");

  w->FindAs<forms::TextBox>("txtRuibetu1")->SetText("10234");
  w->FindAs<forms::TextBox>("txtRuibetu2")->SetText("0011");
  w->Kakutei();
  ASSERT_EQ(b_->g.gintCarKeyMode, 1);
  shot("mainscreen-confirmed.png");

  w->ClearAll();
  auto* maker = w->FindAs<forms::ComboBox>("cmbMaker");
  maker->DropDown();
  ASSERT_GT(maker->ListCount(), 0);
  ASSERT_TRUE(maker->SetListIndex(0).ok());
  auto* names = w->FindAs<forms::ComboBox>("lstCarName");
  ASSERT_GT(names->ListCount(), 0);
  shot("mainscreen-maker.png");
  ASSERT_TRUE(names->SetListIndex(0).ok());
  ASSERT_EQ(b_->g.gintCarKeyMode, 2);
  shot("mainscreen-car-name.png");
}

// A button the design gives a picture, not a caption, shows that picture: the renderer has it.
TEST_F(Screenshots, PictureButtonsShowTheirPicture) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::unique_ptr<forms::Backend> backend = forms::MakeRegisteredRenderer();
  auto* qt = dynamic_cast<forms_qt::QtBackend*>(backend.get());
  if (qt == nullptr) GTEST_SKIP() << "no Qt renderer";
  forms::Application app(std::move(backend));
  app.SetRowSourceProvider(rows_.get());
  b_->app = &app;
  fWBxmr01* w = app.Load<fWBxmr01>("fWBxmr01", *b_).value();
  ASSERT_TRUE(w->Show(forms::kModeless).ok());
  app.DoEvents();
  for (forms::Control* c : w->Controls()) {
    auto* button = dynamic_cast<forms::CommandButton*>(c);
    if (button == nullptr || !button->Caption().empty()) continue;
    SCOPED_TRACE(button->Name());
    auto* shown = qobject_cast<QPushButton*>(qt->WidgetOf(*button));
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->icon().isNull());
    const QImage picture = qt->Picture(button->Picture()).toImage();
    ASSERT_FALSE(picture.isNull());
    // Drawn within the button, and not a blank picture.
    EXPECT_LE(picture.width(), shown->width());
    EXPECT_LE(picture.height(), shown->height());
    bool drawn = false;
    for (int y = 0; y < picture.height() && !drawn; ++y) {
      for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn);
  }
  b_->app = nullptr;
}

}  // namespace
}  // namespace mainscreen
