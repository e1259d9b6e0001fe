// The replacement-number dialog and the part-code selection dialog as the Qt renderer draws
// them (offscreen), over the main window. With BXMR_SCREENSHOT_DIR set the pictures are written
// there (docs/ keeps them).
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "main/mainscreen/estimate_lines.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/replacement/fixture.h"
#include "tests/platform/forms/qt/qt_env.h"

namespace replacement {
namespace {

class OnScreen : public ReplacementFixture {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    ReplacementFixture::SetUp();
    const char* dir = std::getenv("BXMR_SCREENSHOT_DIR");
    out_ = dir != nullptr && *dir != '\0' ? std::string(dir) : tmp_.At("shots");
    std::filesystem::create_directories(out_);
  }
  std::unique_ptr<forms::Backend> MakeBackend() override {
    return std::make_unique<forms_qt::QtBackend>();
  }
  // Takes the picture of `form` once it is shown, then closes it.
  void ShootWhenShown(const char* form, const std::string& file, bool& taken) {
    QTimer::singleShot(300, [this, form, file, &taken] {
      forms::Form* f = app_->Forms().Find(form);
      ASSERT_NE(f, nullptr);
      auto& qt = dynamic_cast<forms_qt::QtBackend&>(app_->GetBackend());
      EXPECT_TRUE(qt.Screenshot(*f, out_ + "/" + file).ok());
      taken = true;
      app_->Unload(*f).IgnoreError();
    });
  }
  std::string out_;
};

TEST_F(OnScreen, BothDialogs) {
  WriteReplacements({{"A01",
                      {"1111122222", "新品番に切替", "A", "0001200"},
                      {"333334444455", "後継品（数量限定）", "B", "0000800"}}});
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, BXMRBNO, TEKIYOU, SUBCALC, "
      "SOUBETU, HONFLG, HANFLG, HANEXT) VALUES (1, 1, 'HL001', 2, 'ヘッドランプバルブ', "
      "'77777-88888', '       500', 1000, 'S', '1', '1', 'A01')");
  Reload();
  main_->FindAs<forms::DataControl>("Data1")->Recordset().MoveFirst().IgnoreError();
  b_->g.gstrCurBxmrBno = "77777-88888";
  b_->g.gstrCurTekiyou = "       500";
  b_->g.gstrCurSoubetu = "S";
  bool taken = false;
  ShootWhenShown("fWBxmr12", "replacement-dialog.png", taken);
  ASSERT_TRUE(b_->screens.Show("fWBxmr12", forms::kModal).ok());
  ASSERT_TRUE(taken);

  taken = false;
  ShootWhenShown("fWBxmr40", "part-code-dialog.png", taken);
  std::string code = "AB123";
  std::string quantity = "1";
  mainscreen::FillWbxmr40FromPcdnm(*b_, code, quantity);
  ASSERT_TRUE(taken);
  for (const char* file : {"replacement-dialog.png", "part-code-dialog.png"}) {
    QImage img(QString::fromStdString(out_ + "/" + file));
    ASSERT_FALSE(img.isNull()) << file;
    EXPECT_GT(img.width(), 300) << file;
  }
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace replacement
