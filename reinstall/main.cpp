// ReplaceVorn: replaces the installed catalogue program by the one on a new catalogue disc,
// keeping the user's data and settings, and carries on by itself after a restart. Takes no
// arguments; works on the drive map of $BXMR_ROOT.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/winapi/paths.h"
#include "reinstall/replace_wizard.h"
#include "reinstall/wizard_dialog.h"
#include "reinstall/wizard_strings.h"

int main(int argc, char** argv) {
  // The drive map's folder, resolved once at the start: a relative BXMR_ROOT is taken from the
  // folder the wizard was started in, and the Startup entry carries the absolute one.
  const winapi::Root root(reinstall::CanonicalFolder(
      winapi::DefaultRootDir([](const char* name) { return std::getenv(name); })));
  // A bexmora.ini that is no settings file is told as the other programs tell it.
  root.TellSettingsStatus();
  reinstall::WizardHost host(root);
  reinstall::ReplaceVorn program(host);
  return forms::RunProgram(argc, argv, reinstall::kMessageTitle,
                           [&program](forms::Application& app, const std::vector<std::string>&) {
                             const int code = reinstall::WizardMain(program, app);
                             if (code != 0) app.End(code);
                             return 0;
                           });
}
