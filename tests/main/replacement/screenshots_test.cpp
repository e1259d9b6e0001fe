// The replacement-number dialog, the part-code selection dialog, the alternative-part screen and
// the set-part screen as the Qt renderer draws them (offscreen), over the main window. With
// BXMR_SCREENSHOT_DIR set the pictures are written there (docs/ keeps them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "main/mainscreen/estimate_lines.h"
#include "main/replacement/fwbxmr14.h"
#include "main/replacement/fwbxmr15.h"
#include "platform/bxmr32/fake_export_library.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/replacement/fixture.h"
#include "tests/platform/bxmr32/disc_files.h"
#include "tests/platform/forms/qt/qt_env.h"

namespace replacement {
namespace {

// Runs the replacement screens on the Qt backend instead of a headless one and saves pictures of
// them. Modal forms are photographed from a timer, because the call that shows them returns only
// after they close; modeless ones are photographed directly by the test.
class OnScreen : public ReplacementFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget is made, so this comes ahead of the
    // fixture's own set-up.
    forms_qt_test::TestApp();
    ReplacementFixture::SetUp();
    const char* dir = std::getenv("BXMR_SCREENSHOT_DIR");
    // An empty variable counts as unset; the pictures then go to the test's temporary folder.
    out_ = dir != nullptr && *dir != '\0' ? std::string(dir) : tmp_.At("shots");
    std::filesystem::create_directories(out_);
  }
  std::unique_ptr<forms::Backend> MakeBackend() override {
    return std::make_unique<forms_qt::QtBackend>();
  }
  // Takes the picture of `form` once it is shown, then closes it. On a busy machine the timer
  // can run while the form is still loading; it then looks again a little later.
  void ShootWhenShown(const char* form, const std::string& file, bool& taken) {
    // Has to be armed before the modal form is shown, since the form's event loop is what lets the
    // timer fire. `taken` is held by reference and `form` as a bare pointer, so both must outlive
    // the shot, including its repeats every 300 ms.
    QTimer::singleShot(300, [this, form, file, &taken] {
      forms::Form* f = app_->Forms().Find(form);
      if (f == nullptr || !f->Visible()) {
        ShootWhenShown(form, file, taken);
        return;
      }
      auto& qt = dynamic_cast<forms_qt::QtBackend&>(app_->GetBackend());
      EXPECT_TRUE(qt.Screenshot(*f, out_ + "/" + file).ok());
      taken = true;
      // Unloading the form ends its modal loop and lets the waiting test go on.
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
  // The dialog is shown directly and not through a click on the line, so the test itself selects
  // the record and fills in the current number, price and class in b_->g.
  main_->FindAs<forms::DataControl>("Data1")->Recordset().MoveFirst().IgnoreError();
  b_->g.gstrCurBxmrBno = "77777-88888";
  b_->g.gstrCurTekiyou = "       500";
  b_->g.gstrCurSoubetu = "S";
  bool taken = false;
  ShootWhenShown("fWBxmr12", "replacement-dialog.png", taken);
  ASSERT_TRUE(b_->screens.Show("fWBxmr12", forms::kModal).ok());
  ASSERT_TRUE(taken);

  // Without this reset the first dialog's success would hide a missing picture of the second.
  taken = false;
  ShootWhenShown("fWBxmr40", "part-code-dialog.png", taken);
  std::string code = "AB123";
  std::string quantity = "1";
  // This call opens the dialog by itself, which is why the timer is already running.
  mainscreen::FillWbxmr40FromPcdnm(*b_, code, quantity);
  ASSERT_TRUE(taken);
  for (const char* file : {"replacement-dialog.png", "part-code-dialog.png"}) {
    QImage img(QString::fromStdString(out_ + "/" + file));
    ASSERT_FALSE(img.isNull()) << file;
    EXPECT_GT(img.width(), 300) << file;
  }
  EXPECT_TRUE(BoxTexts().empty());
}

// The alternative-part screen over the main window, opened from a line's 代替 cell, with the
// alternatives of a chain that ends in a set and a quantity given.
TEST_F(OnScreen, AlternativeScreen) {
  // The fifth value of an entry is the number of the next one, and the last entry leaves it empty:
  // 0446520010 leads through 0446520020 and 0446520030 to 044652004001.
  bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"),
                      {{"0446520010", "ﾌﾛﾝﾄﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0006800", "0446520020", "2"},
                       {"0446520020", "ﾌﾛﾝﾄﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0007200", "0446520030", "7"},
                       {"0446520030", "ﾊﾟｯﾄﾞｾｯﾄ", "A", "0008900", "044652004001", "5"},
                       {"044652004001", "ﾊﾟｯﾄﾞｾｯﾄ", "D", "0009200", "", ""}});
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, BXMRBNO, TEKIYOU, SUBCALC, "
      "SOUBETU, HONFLG, ALTBNOFLG) VALUES (1, 1, 'AB12340', 1, 'フロントブレーキパッド', "
      "'04465-20010', '     6,800', 6800, 'A', '1', '1')");
  Reload();
  // The click returns with the screen still open, so the test can find the form and work on it
  // without a timer.
  ASSERT_TRUE(app_->Input().GridClick(MainGrid(), 0, 13).ok());
  auto* f = dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(app_->Input().GridClick(*f->TDBGrid1, 0, 3).ok());
  app_->DoEvents();
  const std::string png = out_ + "/replacement-fwbxmr14.png";
  auto& qt = dynamic_cast<forms_qt::QtBackend&>(app_->GetBackend());
  ASSERT_TRUE(qt.Screenshot(*f, png).ok());
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 500);
  app_->Unload(*f).IgnoreError();
  EXPECT_TRUE(BoxTexts().empty());
}

// The set-part screen on the first of two sets of an alternative, with quantities given.
TEST_F(OnScreen, SetPartScreen) {
  auto library = std::make_unique<bxmr32::FakeExportLibrary>();
  auto record = [](const char* mark, const char* jyoken, const char* number, const char* name,
                   const char* quantity, const char* price, const char* comment) {
    // Adding n blanks before cutting to n gives exactly n characters for short and long text
    // alike. Left counts characters, not bytes, which matters for the kana names.
    auto fit = [](const std::string& t, std::size_t n) {
      return text::vb::Left(t + std::string(n, ' '), n);
    };
    // The widths 2, 1, 14, 15, 2, 9, 1 and 95 add up to the 139 characters of one record. A wrong
    // width would shift every record behind it in the joined answer.
    return fit(mark, 2) + fit(jyoken, 1) + fit(number, 14) + fit(name, 15) + fit(quantity, 2) +
           fit(price, 9) + "A" + fit(comment, 95);
  };
  // Marks 0 to 3 form the first set and mark 10 opens the second, which gives the screen a next
  // set to lead to.
  const std::string answer =
      record(" 0", "5", "04465-33450", "ﾌﾛﾝﾄﾊﾟｯﾄﾞｾｯﾄ", "01", "000012800",
             "ﾊﾟｯﾄﾞ、ｼﾑ、ｸﾘｯﾌﾟのｾｯﾄです") +
      record(" 1", "2", "04465-33451", "ﾊﾟｯﾄﾞ", "04", "000002300", "") +
      record(" 2", "2", "04945-33010", "ｱﾝﾁｽｷｰﾙｼﾑ", "04", "000000450", "") +
      record(" 3", "2", "47741-33010-01", "ｸﾘｯﾌﾟ", "02", "000000120", "") +
      record("10", "7", "04465-33460", "ﾌﾛﾝﾄﾊﾟｯﾄﾞ(ﾀﾞｲ)", "01", "000015200", "");
  // The reply is scripted before the move, because `library` is empty afterwards.
  library->Script("Vornssd_out", bxmr32::FakeExportLibrary::Reply::Returns(0, {{4, answer}}));
  b_->g.bxmr32 = std::move(library);
  b_->g.gstrVornKey1 = "KEY1";
  b_->g.gstrVornKey2 = "KEY2";
  b_->g.gstrCurBxmrBno = "0446533440";
  b_->g.gstrCurPtsName = "ﾌﾛﾝﾄﾌﾞﾚｰｷﾊﾟｯﾄﾞ";
  Exec(
      "INSERT INTO VORNP VALUES (1, '04465-33450', '5', 'ﾌﾛﾝﾄﾊﾟｯﾄﾞｾｯﾄ', 1, 'A', '12,800', '1', "
      "'0')");
  // Matches the id of the VORNP row inserted above. Both are set before the screen is shown.
  b_->g.gintSetVornPid = 1;
  b_->g.gintSetFormOpen = 1;
  ASSERT_TRUE(b_->screens.Show("fWBxmr15", forms::kModeless, {{"TDBGrid1", ""}}).ok());
  // The quantity goes straight into the table, so Data1 is refreshed below to bring it into the
  // grid before the picture.
  Exec("UPDATE VORNS SET SURYO = 2 WHERE VORNSID = 4");
  auto* f = dynamic_cast<fWBxmr15*>(app_->Forms().Find("fWBxmr15"));
  ASSERT_NE(f, nullptr);
  f->Data1->Refresh().IgnoreError();
  // The first of two sets: only 次レコード leads on.
  EXPECT_FALSE(f->Command2(0)->Enabled());
  EXPECT_TRUE(f->Command2(1)->Enabled());
  // A modeless form has no event loop of its own here. The test handles events for 400 ms so that
  // the window is laid out and painted before the picture is taken.
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  auto& qt = dynamic_cast<forms_qt::QtBackend&>(app_->GetBackend());
  const std::string file = out_ + "/replacement-fwbxmr15.png";
  ASSERT_TRUE(qt.Screenshot(*f, file).ok());
  app_->Unload(*f).IgnoreError();
  QImage img(QString::fromStdString(file));
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 300);
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace replacement
