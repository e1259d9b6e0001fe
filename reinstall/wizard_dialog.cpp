#include "reinstall/wizard_dialog.h"

#include <signal.h>

#include <csignal>

#include "platform/winapi/instance.h"
#include "platform/winapi/shell.h"
#include "reinstall/wizard_strings.h"

namespace reinstall {
namespace {

constexpr char kDialogFont[] = "ＭＳ Ｐゴシック";
constexpr double kDialogFontSize = 10;
constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr char kCourier[] = "Courier New";
constexpr int kIconInformation = 64;

// Dialog units in twips: the dialog's 10-point font has a base unit of 8 x 16 pixels, a dialog
// unit is a quarter of its width and an eighth of its height, and a pixel is 15 twips.
constexpr forms::Twips DluX(int x) { return x * 2 * 15; }
constexpr forms::Twips DluY(int y) { return y * 2 * 15; }

// Position of the progress bar at each step.
constexpr int kProgressPosition[] = {20, 30, 50, 60, 80, 100};

// The system asks the session to end: at shutdown and logoff the programs get SIGTERM (SIGHUP
// when their terminal goes). While the run works the wizard answers it itself, so that it can
// stop between two steps.
volatile std::sig_atomic_t g_end_session = 0;

extern "C" void OnEndSession(int) { g_end_session = 1; }

// Installs the handler for as long as it lives.
class EndSessionWatch {
 public:
  EndSessionWatch() {
    g_end_session = 0;
    struct sigaction action = {};
    action.sa_handler = OnEndSession;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &old_term_);
    ::sigaction(SIGHUP, &action, &old_hup_);
  }
  ~EndSessionWatch() {
    ::sigaction(SIGTERM, &old_term_, nullptr);
    ::sigaction(SIGHUP, &old_hup_, nullptr);
  }
  EndSessionWatch(const EndSessionWatch&) = delete;
  EndSessionWatch& operator=(const EndSessionWatch&) = delete;

 private:
  struct sigaction old_term_ = {};
  struct sigaction old_hup_ = {};
};

void ApplyFont(forms::Control& control, const WizardFont& font) {
  // Heights are pixels of the character cell; the forms take points (72 a 96-pixel inch).
  control.SetFont(font.face, font.height * 0.75, font.bold);
  control.SetFontItalic(font.italic);
}

}  // namespace

WizardFont CreateWizardFont(const std::string& face, int height, int bold, int italic,
                            int underline) {
  return WizardFont{face, height, bold == 1, italic != 0, underline != 0};
}

void RestartWindows(const winapi::Root& root) {
  winapi::SystemRestarter(root)->RequestRestart().IgnoreError();
}

WizardDialog::WizardDialog(forms::Application& app, ReplaceVorn& program)
    : forms::Form(app, "WizardDlg"), p_(program) {
  g_end_session = 0;
  SetCaption(kWizardCaption);
  SetBorderStyle(forms::kBorderFixedDialog);
  SetCloseItemRemoved(true);
  SetFont(kDialogFont, kDialogFontSize);
  Move(0, 0, DluX(279) + 2 * forms::kFrameBorder,
       DluY(183) + 2 * forms::kFrameBorder + forms::kCaptionHeight);
  SetStartUpPosition(forms::kStartUpCenterScreen);
  auto place = [](forms::Control* c, int x, int y, int w, int h) {
    c->Move(DluX(x), DluY(y), DluX(w), DluY(h));
    c->SetFont(kDialogFont, kDialogFontSize);
  };
  grpTitle = Add<forms::Frame>("grpTitle");
  place(grpTitle, 12, 4, 186, 54);
  lblTitle = Add<forms::Label>("lblTitle", -1, grpTitle);
  place(lblTitle, 20 - 12, 18 - 4, 171, 32);
  lblTitle->SetCaption(kWizardTitleText);
  lblPage = Add<forms::Label>("lblPage");
  place(lblPage, 7, 63, 261, 64);
  lblPage->SetCaption("Static");
  lblWarning = Add<forms::Label>("lblWarning");
  place(lblWarning, 7, 98, 265, 33);
  lblWarning->SetCaption("Static");
  prgRun = Add<forms::ProgressBar>("prgRun");
  place(prgRun, 12, 131, 250, 13);
  prgRun->SetMin(0);
  prgRun->SetMax(100);
  prgRun->SetVisible(false);
  fraSeparator = Add<forms::Frame>("fraSeparator");
  place(fraSeparator, 8, 146, 259, 9);
  cmdNext = Add<forms::CommandButton>("cmdNext");
  place(cmdNext, 143, 160, 56, 16);
  cmdNext->SetCaption(LoadWizardString(kStrNextJpn));
  cmdNext->SetDefault(true);
  cmdCancel = Add<forms::CommandButton>("cmdCancel");
  place(cmdCancel, 203, 160, 56, 16);
  cmdCancel->SetCaption(LoadWizardString(kStrCancelJpn));

  cmdNext->Click = [this] { Command(kIdNext); };
  cmdCancel->Click = [this] { Command(kIdCancel); };
  Load = [this] {
    loading_ = true;
    WizardDlgInit();
    loading_ = false;
  };
  Activate = [this] {
    // Started through the Startup entry: the start button is pressed by program as soon as the
    // dialog shows.
    if (started_) return;
    started_ = true;
    if (p_.wizard.SecondRun) Command(kIdNext);
  };
}

int WizardDialog::LanguageOffset() const { return p_.wizard.IsLanguageJpn() ? 0 : 1; }

void WizardDialog::WizardDlgInit() {
  ReplaceWizard& wizard = p_.wizard;
  if (!wizard.Init(this)) {
    // Nothing to replace; without the settings the language is not known.
    const char* text =
        wizard.SystemFolderRefused() ? kSystemFolderRefusedText : kNoInstallationText;
    App().MsgBox(std::string(text) + wizard.RefusalPath(), kIconInformation, kMessageTitle);
    p_.exit_code = 1;
    EndDialog();
    return;
  }
  SetLeft((App().Screen().Width() - Width()) / 2);
  SetTop((App().Screen().Height() - Height()) / 2);
  if (wizard.IsLanguageJpn()) {
    ApplyFont(*lblTitle, CreateWizardFont(kGothic, 24, 0, 1, 0));
    ApplyFont(*lblWarning, CreateWizardFont(kGothic, 14, 1, 0, 0));
  } else {
    ApplyFont(*lblTitle, CreateWizardFont(kCourier, 24, 1, 1, 0));
    ApplyFont(*lblWarning, CreateWizardFont(kCourier, 12, 0, 0, 0));
  }
  if (wizard.CheckStartupShortcut() == 1) {
    p_.page_state = kPageStart;
    ShowWizardPage(kPageStart);
  } else {
    p_.page_state = kPageWarning;
    ShowWizardPage(kPageWarning);
  }
}

void WizardDialog::Command(int control_id) {
  if (control_id != kIdNext && control_id != kIdCancel) return;
  p_.page_state = OnWizardButton(control_id, p_.page_state);
}

int WizardDialog::OnWizardButton(int control_id, int page_state) {
  ReplaceWizard& wizard = p_.wizard;
  const int l = LanguageOffset();
  if (control_id == kIdCancel) {
    wizard.DeleteStartupShortcut();
    EndDialog();
    if (page_state == kPageSuccess) RestartWindows(p_.host.root());
    return kPageWarning;
  }
  if (page_state == kPageWarning) {
    wizard.CloseRunningPrograms();
    ShowWizardPage(kPageStart);
    return kPageStart;
  }
  if (page_state != kPageStart) return page_state;
  cmdNext->SetEnabled(false);
  cmdCancel->SetEnabled(false);
  prgRun->SetVisible(true);
  int result;
  {
    EndSessionWatch watch;
    result = wizard.Run([this](WizardWindow*, int step) { ShowProgressStep(step); });
  }
  int next = l;
  if (ShutdownQueried()) {
    // Asked while a step was under way: the step has ended, the dialog goes now.
    QueryEndSession();
  } else if (result == kRunDone) {
    next = kPageSuccess;
  } else if (result == kRunFailed) {
    next = kPageFailure;
  } else if (result == kRunNoDisc) {
    App().MsgBox(LoadWizardString(kStrDriveErrorJpn + l), kIconInformation, kMessageTitle);
    wizard.DeleteStartupShortcut();
    EndDialog();
  }
  if (ended_) return next;
  prgRun->SetVisible(false);
  cmdCancel->SetEnabled(true);
  ShowWizardPage(next);
  return next;
}

void WizardDialog::ShowWizardPage(int page) {
  const int l = LanguageOffset();
  const bool jpn = l == 0;
  lblWarning->SetVisible(page == kPageWarning);
  switch (page) {
    case kPageWarning:
      lblPage->SetCaption(LoadWizardString(kStrWarningJpn + l));
      lblWarning->SetCaption(LoadWizardString(jpn ? kStrWarningSecondJpn : kStrWarningSecond));
      cmdNext->SetCaption(jpn ? kYesJpn : LoadWizardString(kStrNext));
      cmdCancel->SetCaption(jpn ? kNoJpn : LoadWizardString(kStrCancelJpn + 1));
      break;
    case kPageStart:
      lblPage->SetCaption(LoadWizardString(kStrStartPageJpn + l));
      cmdNext->SetCaption(LoadWizardString(kStrStartJpn + l));
      cmdCancel->SetCaption(LoadWizardString(kStrCancelJpn + l));
      break;
    case kPageFailure:
    case kPageSuccess:
      lblPage->SetCaption(
          LoadWizardString((page == kPageFailure ? kStrFailureJpn : kStrSuccessJpn) + l));
      cmdNext->SetCaption("");
      cmdNext->SetVisible(false);
      cmdCancel->SetCaption(LoadWizardString(kStrFinishJpn + l));
      // The start button is gone: the finish button takes the focus, so Enter and Space end the
      // wizard without a Tab first.
      cmdCancel->SetFocus().IgnoreError();
      break;
    default:
      break;
  }
}

void WizardDialog::ShowProgressStep(int step) {
  if (step < 0 || step > 5) return;
  prgRun->SetValue(kProgressPosition[step]).IgnoreError();
  lblPage->SetCaption(LoadWizardString(kStrProgressJpn + 2 * step + LanguageOffset()));
  Refresh();
  App().DoEvents();
}

void WizardDialog::PumpMessages() {
  App().DoEvents();
  if (g_end_session != 0 && !ended_) QueryEndSession();
}

bool WizardDialog::ShutdownQueried() const { return g_end_session != 0; }

void WizardDialog::Tell(const std::string& text) {
  App().MsgBox(text, kIconInformation, kMessageTitle);
}

void WizardDialog::QueryEndSession() {
  // The Startup entry stays: the wizard comes back at the next logon.
  EndDialog();
}

void WizardDialog::EndDialog() {
  if (ended_) return;
  ended_ = true;
  App().Unload(*this).IgnoreError();
  // The dialog is the program: with it the program ends.
  if (!loading_) App().End(p_.exit_code);
}

int WizardMain(ReplaceVorn& program, forms::Application& app) {
  core::Result<winapi::NamedLock> mutex =
      winapi::CreateNamedMutex(program.host.root(), kMutexName);
  if (!mutex.ok() && mutex.status().code() == winapi::kErrAlreadyExists) {
    app.MsgBox(kSecondCopyText, kIconInformation, kMessageTitle);
    return -1;
  }
  if (mutex.ok()) program.mutex.emplace(std::move(mutex).value());
  core::Result<WizardDialog*> dialog = app.Load<WizardDialog>("WizardDlg", program);
  if (!dialog.ok()) return program.exit_code;
  dialog.value()->Show(forms::kModeless).IgnoreError();
  return 0;
}

}  // namespace reinstall
