// ReplaceVorn: replaces the installed catalogue program by the one on a new catalogue disc,
// keeping the user's data and settings, and carries on by itself after a restart. Takes no
// arguments; works on the drive map of $BXMR_ROOT.
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/winapi/paths.h"
#include "reinstall/wizard_dialog.h"
#include "reinstall/wizard_strings.h"

int main(int argc, char** argv) {
  reinstall::WizardHost host(winapi::Root::Default());
  reinstall::ReplaceVorn program(host);
  return forms::RunProgram(argc, argv, reinstall::kMessageTitle,
                           [&program](forms::Application& app, const std::vector<std::string>&) {
                             const int code = reinstall::WizardMain(program, app);
                             if (code != 0) app.End(code);
                             return 0;
                           });
}
