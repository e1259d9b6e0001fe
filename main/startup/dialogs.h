// The start-up window and the two information dialogs of the help menu.
#ifndef MAIN_STARTUP_DIALOGS_H_
#define MAIN_STARTUP_DIALOGS_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace startup {

// The start-up picture, also shown by the version dialog.
inline constexpr forms::PictureId kStartupPicture = 13;

// frmStartup: the start-up picture while the program prepares itself.
class frmStartup : public forms::Form {
 public:
  frmStartup(forms::Application& app, common::Bxmr& b);

  forms::Image* imgStartup = nullptr;

 private:
  common::Bxmr& b_;
};

// fSetInfo "環境設定": what the program runs with, read-only.
class fSetInfo : public forms::Form {
 public:
  fSetInfo(forms::Application& app, common::Bxmr& b);

  // The titles and the values: version, printer, CD drive, data path, order-entry path.
  forms::ControlArray<forms::Label> lblConfig1{*this, "lblConfig1"};
  forms::ControlArray<forms::Label> lblConfig2{*this, "lblConfig2"};
  forms::CommandButton* cmdOk = nullptr;

 private:
  void Form_Load();
  common::Bxmr& b_;
};

// frmVersion "バージョン情報".
class frmVersion : public forms::Form {
 public:
  frmVersion(forms::Application& app, common::Bxmr& b);

  forms::Image* imgVersion = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* Label2 = nullptr;
  forms::CommandButton* CmdOk = nullptr;

 private:
  common::Bxmr& b_;
};

// Registers the start-up window and the two information dialogs.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace startup

#endif  // MAIN_STARTUP_DIALOGS_H_
