// Bxmrwin: the parts-department estimate program. Builds the program's host and windows on the
// drive map of $BXMR_ROOT, registers the screens of every subsystem and runs the start-up; from
// then on the main window drives it.
#include <string>
#include <vector>

#include "main/common/bxmr.h"
#include "main/common/row_sources.h"
#include "main/goods/fwbxmr07.h"
#include "main/illustration/bas_wbxmr30.h"
#include "main/illustration/fwbxmr30.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/ordering/vorn2uoe.h"
#include "main/replacement/screens.h"
#include "main/selection/fwbxmr03.h"
#include "main/startup/dialogs.h"
#include "main/startup/fwbxmr00.h"
#include "main/startup/real_host.h"
#include "main/vehicle/fwbxmr11.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/headless_backend.h"

namespace {

// The host with the screen side on the forms layer.
class FormsHost : public startup::WinapiHost {
 public:
  using WinapiHost::WinapiHost;
  forms::Application* app = nullptr;

  int MsgBox(std::string_view prompt, int style, std::string_view title) override {
    return app->MsgBox(prompt, style, title);
  }
  void DoEvents() override { app->DoEvents(); }
  void DoEventsTakingInput() override { app->DoEventsTakingInput(); }
  void SetMousePointer(int shape) override { app->Screen().SetMousePointer(shape); }
  void EndProgram() override { app->End(0); }
};

// Every subsystem's forms, by name.
void RegisterScreens(common::ScreenRegistry& screens) {
  startup::RegisterScreens(screens);
  goods::RegisterScreens(screens);
  ordering::RegisterScreens(screens);
  illustration::RegisterScreens(screens);
  mainscreen::RegisterScreens(screens);
  vehicle::RegisterScreens(screens);
  selection::RegisterScreens(screens);
  replacement::RegisterScreens(screens);
}

class ProgramScreens : public startup::StartupScreens {
 public:
  explicit ProgramScreens(common::Bxmr& b) : b_(b) {}

  void ShowStartupWindow() override {
    core::Result<forms::Form*> f = b_.screens.Load("frmStartup");
    if (f.ok()) f.value()->Show(forms::kModeless).IgnoreError();
  }
  void UnloadStartupWindow() override { b_.screens.Unload("frmStartup"); }
  void LoadMainWindow() override {
    core::Result<forms::Form*> f = b_.screens.Load("fWBxmr01");
    if (!f.ok()) return;
    main_ = dynamic_cast<mainscreen::fWBxmr01*>(f.value());
    if (main_ != nullptr) b_.screens.Place(*main_, {{"TDBGrid1", ""}});
  }
  void FillVehicleBoxes(const startup::HandOverFields& fields) override {
    if (main_ == nullptr) return;
    if (fields.ruibetu1) main_->txtRuibetu1->SetText(*fields.ruibetu1);
    if (fields.ruibetu2) main_->txtRuibetu2->SetText(*fields.ruibetu2);
    if (fields.car_type_code) main_->txtCarTypeCode->SetText(*fields.car_type_code);
  }
  void ShowMainWindow() override {
    if (main_ != nullptr) main_->Show(forms::kModeless).IgnoreError();
  }

 private:
  common::Bxmr& b_;
  mainscreen::fWBxmr01* main_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  FormsHost host(root, winapi::OpenWindowSystem());
  common::Bxmr b(host);
  RegisterScreens(b.screens);
  common::MappedRowSourceProvider rows(host);
  const int status = forms::RunProgram(
      argc, argv, "Bxmrwin", [&](forms::Application& app, const std::vector<std::string>& args) {
        host.app = &app;
        b.app = &app;
        // A script run prints on its recording printer only.
        if (dynamic_cast<forms::HeadlessBackend*>(&app.GetBackend()) != nullptr) {
          illustration::PrintIllustrationsOnProgramPrinter(app);
        }
        app.SetRowSourceProvider(&rows);
        std::string command_line;
        for (std::size_t i = 0; i < args.size(); ++i) {
          if (i > 0) command_line += " ";
          command_line += args[i];
        }
        ProgramScreens screens(b);
        if (startup::Main(b, screens, command_line) == startup::StartOutcome::kEnded &&
            !app.Ended()) {
          app.End(0);
        }
        return 0;
      });
  // The illustration index's temporary pair goes with the program, also when its window was
  // still open.
  illustration::DeleteIllustFiles(b);
  return status;
}
