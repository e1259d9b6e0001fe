// The year-month dialog and the model choice as the Qt renderer draws them (offscreen), on the
// demo catalogue: classification 10235-0021 has three models, of which the year 2014 leaves two.
// With BXMR_SCREENSHOT_DIR set the pictures are written there (docs/ keeps them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "main/mainscreen/fwbxmr01.h"
#include "main/vehicle/fwbxmr11.h"
#include "main/vehicle/fwbxmr13.h"
#include "platform/forms/backend.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/text/vb.h"
#include "tests/main/vehicle/fixture.h"

namespace vehicle {
namespace {

// The screens run on a headless backend that mirrors to a Qt renderer, and a driver stands in for
// the user. The test enters a classification on the main screen and confirms it; the handlers set
// up beforehand answer the two dialogs that follow and take a picture of each. The chosen model
// and a last picture of the main screen are checked afterwards.
class Screenshots : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    UseDemoVehicleFiles(BXMR_DEMO_DISC);
    out_ = ScreenshotDir();
  }
  std::string out_;
};

TEST_F(Screenshots, ADemoClassificationWithSeveralModels) {
  core::Result<std::unique_ptr<forms::Backend>> mirror = forms::MakeScriptRenderer("qt");
  if (!mirror.ok()) GTEST_SKIP() << mirror.status().message();
  auto headless = std::make_unique<forms::HeadlessBackend>(std::move(mirror).value());
  // Kept because ownership moves into app on the next line; the pointer holds only while app
  // lives.
  forms::HeadlessBackend* backend = headless.get();
  forms::Application app(std::move(headless));
  app.SetRowSourceProvider(rows_.get());
  b_->app = &app;
  mainscreen::RegisterScreens(b_->screens);
  RegisterScreens(b_->screens);
  forms::Driver driver(app);
  auto* w = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
  ASSERT_TRUE(w->Show(forms::kModeless).ok());
  auto shot = [&](forms::Form& f, const char* name) {
    // Handles pending events first, so that the picture shows the form's latest state.
    app.DoEvents();
    const std::string path = out_ + "/" + name;
    ASSERT_TRUE(backend->Screenshot(f, path).ok()) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  };
  // A failed ASSERT inside a handler leaves only that handler, and one that never runs reports
  // nothing. The flags, set last, let the test body notice both.
  bool asked = false, chosen = false;
  // Both handlers must be in place before Kakutei, during which the dialogs open.
  driver.OnModal("fWBxmr13", [&](forms::Form& f) {
    auto& d = dynamic_cast<fWBxmr13&>(f);
    ASSERT_TRUE(driver.Type(*d.Text1(1), "14").ok());
    shot(d, "vehicle-year-month.png");
    ASSERT_TRUE(driver.Click(*d.Command1).ok());
    asked = true;
  });
  driver.OnModal("fWBxmr11", [&](forms::Form& f) {
    auto& c = dynamic_cast<fWBxmr11&>(f);
    EXPECT_EQ(c.lblKensu->Caption(), "2");
    ASSERT_TRUE(driver.Press(*c.txtSelectNo, forms::kKeyDown).ok());
    shot(c, "vehicle-model-choice.png");
    ASSERT_TRUE(driver.Press(*c.txtSelectNo, forms::kKeyReturn).ok());
    chosen = true;
  });
  w->txtRuibetu1->SetText("10235");
  w->txtRuibetu2->SetText("0021");
  w->Kakutei();
  ASSERT_TRUE(asked);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(text::vb::Trim(b_->g.gstrShakata), "DBA-MRE15W");
  shot(*w, "vehicle-chosen.png");
}

}  // namespace
}  // namespace vehicle
