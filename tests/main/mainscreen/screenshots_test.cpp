// The main window as the Qt renderer draws it (offscreen), on the demo catalogue: empty, a
// vehicle confirmed by classification number, a maker and car name chosen. With
// BXMR_SCREENSHOT_DIR set the pictures are written there (docs/ keeps them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "main/mainscreen/fwbxmr01.h"
#include "platform/forms/backend.h"
#include "platform/forms/controls.h"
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

}  // namespace
}  // namespace mainscreen
