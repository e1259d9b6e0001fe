// ReplaceVorn's one dialog and its flow: the warning page, the start page, the failure and the
// success page; the run behind the start button with its progress; the Startup entry's start,
// which goes straight to the run; the shutdown query; the restart after success.
#ifndef REINSTALL_WIZARD_DIALOG_H_
#define REINSTALL_WIZARD_DIALOG_H_

#include <optional>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/winapi/instance.h"
#include "reinstall/replace_wizard.h"

namespace reinstall {

// Page states.
enum WizardPage { kPageWarning = 0, kPageStart = 1, kPageFailure = 2, kPageSuccess = 3 };

// The controls' ids, as their commands arrive.
inline constexpr int kIdNext = 1004;
inline constexpr int kIdCancel = 1005;

// The program's state: the wizard object, the page the dialog shows, the single-instance mutex
// and how the program ends.
struct ReplaceVorn {
  explicit ReplaceVorn(WizardHost& h) : host(h), wizard(h) {}
  WizardHost& host;
  ReplaceWizard wizard;
  int page_state = kPageWarning;
  std::optional<winapi::NamedLock> mutex;  // held while the program runs
  int exit_code = 0;
};

// A font as the dialog creates it (face, height in pixels, weight and style).
struct WizardFont {
  std::string face;
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};
WizardFont CreateWizardFont(const std::string& face, int height, int bold, int italic,
                            int underline);

// Restarts the computer through the platform's restart request.
void RestartWindows(const winapi::Root& root);

// The dialog "WizardDlg". Its controls are named after their roles.
class WizardDialog : public forms::Form, public WizardWindow {
 public:
  WizardDialog(forms::Application& app, ReplaceVorn& program);

  // The buttons' command: the new page state.
  int OnWizardButton(int control_id, int page_state);
  void ShowWizardPage(int page);
  // The progress operation the run calls.
  void ShowProgressStep(int step);

  // WizardWindow.
  void PumpMessages() override;
  bool ShutdownQueried() const override;
  void Tell(const std::string& text) override;

  // The dialog's controls, made by the constructor (the design's ids in the comments).
  forms::Frame* grpTitle = nullptr;          // 1000
  forms::Label* lblTitle = nullptr;          // 1001, in the title font
  forms::Label* lblPage = nullptr;           // 1003, the page text
  forms::Label* lblWarning = nullptr;        // 1006, the warning page's second text
  forms::ProgressBar* prgRun = nullptr;      // 1002
  forms::Frame* fraSeparator = nullptr;      // the line above the buttons
  forms::CommandButton* cmdNext = nullptr;   // 1004
  forms::CommandButton* cmdCancel = nullptr; // 1005

 private:
  // Dialog initialisation.
  void WizardDlgInit();
  // The command of button 1004 or 1005.
  void Command(int control_id);
  // Ends the dialog, and with it the program.
  void EndDialog();
  // The shutdown query: the dialog ends and the Startup entry stays.
  void QueryEndSession();
  // 0 for Japanese texts, 1 for English ones.
  int LanguageOffset() const;

  ReplaceVorn& p_;
  bool started_ = false;  // the first activation has run
  bool loading_ = false;
  bool ended_ = false;
};

// The program's start: one copy at a time (a second one says so and answers -1), then the
// dialog, which is the program's only window: when it ends, the program ends with
// program.exit_code. Answers 0 when the dialog is shown, -1 for a second copy, 1 when there is
// no installation to replace.
int WizardMain(ReplaceVorn& program, forms::Application& app);

}  // namespace reinstall

#endif  // REINSTALL_WIZARD_DIALOG_H_
