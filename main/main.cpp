// Bxmrwin: the parts-department estimate program. Builds the program's host and windows on the
// drive map of $BXMR_ROOT and runs the start-up; from then on the main window drives it.
#include <memory>
#include <string>
#include <vector>

#include "main/common/bxmr.h"
#include "main/common/form_layout.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/startup/dialogs.h"
#include "main/startup/fwbxmr00.h"
#include "main/startup/real_host.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/workdb/row_source.h"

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
  void SetMousePointer(int shape) override { app->Screen().SetMousePointer(shape); }
  void EndProgram() override { app->End(0); }
};

// Data controls name the work database by its Windows path; the rows come from the file it maps
// to.
class MappedRowSourceProvider : public forms::RowSourceProvider {
 public:
  explicit MappedRowSourceProvider(common::Host& host) : host_(host) {}
  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view database_name,
                                                       std::string_view record_source) override {
    return rows_.Open(host_.HostPath(database_name), record_source);
  }

 private:
  common::Host& host_;
  workdb::DatabaseRowSourceProvider rows_;
};

class ProgramScreens : public startup::StartupScreens {
 public:
  ProgramScreens(forms::Application& app, common::Bxmr& b) : app_(app), b_(b) {}

  void ShowStartupWindow() override {
    core::Result<startup::frmStartup*> f = app_.Load<startup::frmStartup>("frmStartup", b_);
    if (f.ok()) f.value()->Show(forms::kModeless).IgnoreError();
  }
  void UnloadStartupWindow() override { app_.Unload("frmStartup").IgnoreError(); }
  void LoadMainWindow() override {
    core::Result<mainscreen::fWBxmr01*> f = app_.Load<mainscreen::fWBxmr01>("fWBxmr01", b_);
    if (!f.ok()) return;
    main_ = f.value();
    common::RestoreFormPos(b_, "fWBxmr01");
    common::RestoreGridCols(b_, "fWBxmr01", *main_->TDBGrid1, "");
  }
  void SetVehicleBox(std::string_view box, std::string_view value) override {
    if (main_ == nullptr) return;
    if (auto* text = main_->FindAs<forms::TextBox>(box)) text->SetText(value);
  }
  void ShowMainWindow() override {
    if (main_ != nullptr) main_->Show(forms::kModeless).IgnoreError();
  }

 private:
  forms::Application& app_;
  common::Bxmr& b_;
  mainscreen::fWBxmr01* main_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  FormsHost host(root, winapi::OpenWindowSystem());
  common::Bxmr b(host);
  MappedRowSourceProvider rows(host);
  return forms::RunProgram(
      argc, argv, "Bxmrwin", [&](forms::Application& app, const std::vector<std::string>& args) {
        host.app = &app;
        b.app = &app;
        app.SetRowSourceProvider(&rows);
        std::string command_line;
        for (std::size_t i = 0; i < args.size(); ++i) {
          if (i > 0) command_line += " ";
          command_line += args[i];
        }
        ProgramScreens screens(app, b);
        if (startup::Main(b, screens, command_line) == startup::StartOutcome::kEnded &&
            !app.Ended()) {
          app.End(0);
        }
        return 0;
      });
}
