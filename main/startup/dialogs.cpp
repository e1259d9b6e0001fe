/*
 * Builds three small windows in code and registers them by name with the screen registry. The
 * constructors lay out the controls, and the Load handlers fill in what depends on the program
 * state, so those values are as fresh as the last load. The settings and version windows only
 * display: their OK button unloads them, and the Unload handler then saves the position. The
 * start-up picture has no button or closing handler, so its closing is up to the code that shows
 * it.
 */
#include "main/startup/dialogs.h"

#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace startup {
namespace {

using common::kGothic;

}  // namespace

frmStartup::frmStartup(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "frmStartup"), b_(b) {
  SetBorderStyle(forms::kBorderNone);
  Move(0, 0, 6000, 4000);
  imgStartup = Add<forms::Image>("imgStartup");
  imgStartup->Move(0, 0, 6000, 4000);
  // Scales the picture to the control, which covers the whole borderless form.
  imgStartup->SetStretch(true);
  Load = [this] {
    imgStartup->SetPicture(kStartupPicture);
    common::CenterForm(b_, *this);
  };
}

fSetInfo::fSetInfo(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fSetInfo"), b_(b) {
  SetCaption("環境設定");
  SetFont(kGothic, 12);
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 7200, 3900);
  static const char* const kTitles[] = {"Ｖｏｒｎ　Ｖｅｒｓｉｏｎ", "プリンタ",
                                        "ＣＤＲＯＭドライブ", "データパス",
                                        "ＵＯＥ　ＯＮＬＩＮＥパス"};
  // The index ties each title to the value Form_Load puts in lblConfig2(i), so a new row needs a
  // title, a higher limit and a value there. The fifth row ends at 240 + 4 * 480 + 330 = 2490,
  // above the button at 2760; a sixth would run into it.
  for (int i = 0; i < 5; ++i) {
    auto* title = Add<forms::Label>("lblConfig1", i);
    title->SetCaption(kTitles[i]);
    // Wide enough for the longest title: twelve full-width characters of the 12-point font.
    title->Move(240, 240 + i * 480, 2940, 330);
    title->SetFont(kGothic, 12);
    auto* value = Add<forms::Label>("lblConfig2", i);
    value->Move(3240, 240 + i * 480, 3660, 330);
    value->SetFont(kGothic, 12);
    value->SetBorderStyle(1);
  }
  cmdOk = Add<forms::CommandButton>("cmdOk");
  cmdOk->SetCaption("ＯＫ");
  cmdOk->Move(2880, 2760, 1335, 450);
  cmdOk->SetDefault(true);
  cmdOk->Click = [this] { App().Unload(*this).IgnoreError(); };
  Load = [this] { Form_Load(); };
  Unload = [this](int&) { common::SaveFormPos(b_, "fSetInfo"); };
}

void fSetInfo::Form_Load() {
  auto value = [this](int i) { return lblConfig2(i); };
  value(0)->SetCaption(" " + b_.g.gstrVersion);
  core::Result<std::string> printer = App().Printer().DeviceName();
  // Without a printer name the row says that none is set, and the window still opens.
  value(1)->SetCaption(printer.ok() ? " " + printer.value() : "設定されていません");
  // The drive is taken from the data path, not from the configured CD drive keys: "D:\DATA" shows
  // as "D:".
  value(2)->SetCaption(" " + text::vb::Left(b_.g.gstrDataDir, 2));
  value(3)->SetCaption(" " + b_.g.gstrDataDir);
  value(4)->SetCaption(" " + b_.g.gstrSendDir);
}

frmVersion::frmVersion(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "frmVersion"), b_(b) {
  SetCaption("バージョン情報");
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 6600, 3600);
  imgVersion = Add<forms::Image>("imgVersion");
  imgVersion->Move(240, 240, 1800, 1800);
  imgVersion->SetStretch(true);
  Label1 = Add<forms::Label>("Label1");
  Label1->Move(2280, 360, 4080, 660);
  Label1->SetFont(kGothic, 12);
  Label2 = Add<forms::Label>("Label2");
  Label2->Move(2280, 1200, 4080, 330);
  Label2->SetFont(kGothic, 9.75);
  Label2->SetCaption("部品見積システム");
  CmdOk = Add<forms::CommandButton>("CmdOk");
  CmdOk->SetCaption("OK");
  CmdOk->SetFont(kGothic, 14.25);
  CmdOk->Move(2640, 2400, 1335, 495);
  CmdOk->SetDefault(true);
  CmdOk->Click = [this] { App().Unload(*this).IgnoreError(); };
  Load = [this] {
    imgVersion->SetPicture(kStartupPicture);
    Label1->SetCaption(b_.g.gstrTitle + " Version " + b_.g.gstrVersion);
  };
  Unload = [this](int&) { common::SaveFormPos(b_, "frmVersion"); };
}

void RegisterScreens(common::ScreenRegistry& screens) {
  // The names repeat those the constructors pass to forms::Form; keep the two in step.
  screens.RegisterForm<frmStartup>("frmStartup");
  screens.RegisterForm<fSetInfo>("fSetInfo");
  screens.RegisterForm<frmVersion>("frmVersion");
}

}  // namespace startup
