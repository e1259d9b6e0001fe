#include "main/startup/dialogs.h"

#include "main/common/form_layout.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace startup {
namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";

}  // namespace

frmStartup::frmStartup(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "frmStartup"), b_(b) {
  SetBorderStyle(forms::kBorderNone);
  Move(0, 0, 6000, 4000);
  auto* picture = Add<forms::Image>("imgStartup");
  picture->Move(0, 0, 6000, 4000);
  picture->SetStretch(true);
  Load = [this] {
    FindAs<forms::Image>("imgStartup")->SetPicture(kStartupPicture);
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
  for (int i = 0; i < 5; ++i) {
    auto* title = Add<forms::Label>("lblConfig1", i);
    title->SetCaption(kTitles[i]);
    title->Move(240, 240 + i * 480, 2640, 330);
    title->SetFont(kGothic, 12);
    auto* value = Add<forms::Label>("lblConfig2", i);
    value->Move(2940, 240 + i * 480, 3960, 330);
    value->SetFont(kGothic, 12);
    value->SetBorderStyle(1);
  }
  auto* ok = Add<forms::CommandButton>("cmdOk");
  ok->SetCaption("ＯＫ");
  ok->Move(2880, 2760, 1335, 450);
  ok->SetDefault(true);
  ok->Click = [this] { App().Unload(*this).IgnoreError(); };
  Load = [this] { Form_Load(); };
  Unload = [this](int&) { common::SaveFormPos(b_, "fSetInfo"); };
}

void fSetInfo::Form_Load() {
  auto value = [this](int i) { return FindAs<forms::Label>("lblConfig2", i); };
  value(0)->SetCaption(" " + b_.g.gstrVersion);
  core::Result<std::string> printer = App().Printer().DeviceName();
  value(1)->SetCaption(printer.ok() ? " " + printer.value() : "設定されていません");
  value(2)->SetCaption(" " + text::vb::Left(b_.g.gstrDataDir, 2));
  value(3)->SetCaption(" " + b_.g.gstrDataDir);
  value(4)->SetCaption(" " + b_.g.gstrSendDir);
}

frmVersion::frmVersion(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "frmVersion"), b_(b) {
  SetCaption("バージョン情報");
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 6600, 3600);
  auto* image = Add<forms::Image>("imgVersion");
  image->Move(240, 240, 1800, 1800);
  image->SetStretch(true);
  auto* label1 = Add<forms::Label>("Label1");
  label1->Move(2280, 360, 4080, 660);
  label1->SetFont(kGothic, 12);
  auto* label2 = Add<forms::Label>("Label2");
  label2->Move(2280, 1200, 4080, 330);
  label2->SetFont(kGothic, 9.75);
  label2->SetCaption("部品見積システム");
  auto* ok = Add<forms::CommandButton>("CmdOk");
  ok->SetCaption("OK");
  ok->SetFont(kGothic, 14.25);
  ok->Move(2640, 2400, 1335, 495);
  ok->SetDefault(true);
  ok->Click = [this] { App().Unload(*this).IgnoreError(); };
  Load = [this] {
    FindAs<forms::Image>("imgVersion")->SetPicture(kStartupPicture);
    FindAs<forms::Label>("Label1")->SetCaption(b_.g.gstrTitle + " Version " + b_.g.gstrVersion);
  };
  Unload = [this](int&) { common::SaveFormPos(b_, "frmVersion"); };
}

template <class Dialog>
void ShowInfoDialog(common::Bxmr& b, const char* name) {
  core::Result<Dialog*> dialog = b.app->Load<Dialog>(name, b);
  if (!dialog.ok()) return;
  common::RestoreFormPos(b, name);
  dialog.value()->Show(forms::kModal).IgnoreError();
}

template void ShowInfoDialog<fSetInfo>(common::Bxmr& b, const char* name);
template void ShowInfoDialog<frmVersion>(common::Bxmr& b, const char* name);

}  // namespace startup
