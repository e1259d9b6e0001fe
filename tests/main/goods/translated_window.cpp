// Bxmrwin on the demo installation with one estimate line per demo part code, translated as the
// menu command (F5) does, for a picture of the main window's list afterwards. Started like the
// program (BXMR_ROOT, QVSTRT); with BXMR_SCREENSHOT_DIR the Qt renderer writes the window out.
#include <string>
#include <vector>

#include "main/mainscreen/fwbxmr01.h"
#include "main/mainscreen/translation_run.h"
#include "main/startup/bxmr.h"
#include "main/startup/form_layout.h"
#include "main/startup/fwbxmr00.h"
#include "main/startup/real_host.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/workdb/row_source.h"

namespace {

// Passes everything the program shows or waits for to the forms application, so that message boxes
// and the pointer belong to the same window system as the main window. The app pointer must be set
// before the first of these calls, as none of them checks it.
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

// Opens the data behind bound controls. The database name is a path as the program knows it, so it
// goes through HostPath first to find the real file.
class Rows : public forms::RowSourceProvider {
 public:
  explicit Rows(startup::Host& host) : host_(host) {}
  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view db,
                                                       std::string_view source) override {
    return rows_.Open(host_.HostPath(db), source);
  }

 private:
  startup::Host& host_;
  workdb::DatabaseRowSourceProvider rows_;
};

// Stands in for the program's own start sequence. The startup window is never shown, and the call
// that would show the main window does nothing, because main shows it only after the translation.
class Screens : public startup::StartupScreens {
 public:
  Screens(forms::Application& app, startup::Bxmr& b) : app_(app), b_(b) {}
  void ShowStartupWindow() override {}
  void UnloadStartupWindow() override {}
  void LoadMainWindow() override {
    // A failed load leaves main at null instead of reporting it here; the check after
    // startup::Main turns that into exit code 1.
    auto f = app_.Load<mainscreen::fWBxmr01>("fWBxmr01", b_);
    if (f.ok()) main = f.value();
  }
  void SetVehicleBox(std::string_view box, std::string_view value) override {
    // Values that arrive before the main window is loaded are dropped, and so is a name that is
    // not a text box.
    if (main == nullptr) return;
    if (auto* text = main->FindAs<forms::TextBox>(box)) text->SetText(value);
  }
  void ShowMainWindow() override {}
  mainscreen::fWBxmr01* main = nullptr;

 private:
  forms::Application& app_;
  startup::Bxmr& b_;
};

}  // namespace

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  FormsHost host(root, winapi::OpenWindowSystem());
  startup::Bxmr b(host);
  Rows rows(host);
  return forms::RunProgram(
      argc, argv, "Bxmrwin", [&](forms::Application& app, const std::vector<std::string>&) {
        // The host is built before the application exists, so the pointer is filled in here, ahead
        // of startup::Main, which may already show a box.
        host.app = &app;
        b.app = &app;
        app.SetRowSourceProvider(&rows);
        Screens screens(app, b);
        if (startup::Main(b, screens, startup::kStartToken) != startup::StartOutcome::kRunning ||
            screens.main == nullptr) {
          app.End(1);
          return 1;
        }
        startup::BxmrState& g = b.g;
        // The vehicle is written straight into the state instead of being searched for, which
        // makes the picture the same on each start.
        g.gstrMkrCode = "TW";
        g.gstrShaName = "ミライエ";
        g.gstrShakata = "DBA-MRE10";
        g.gstrEngine = "1NR";
        g.gstrHaikir = "1300";
        g.gstrNenryo = "ガソリン";
        g.gstrCatalog = "TW0101";
        g.gstrKataren = "MR10";
        const std::pair<const char*, const char*> codes[] = {
            {"031", "HL001"}, {"032", "TL001"}, {"033", "TS002"}, {"091", "BT001"},
            {"071", "EO001"}, {"072", "LC001"}, {"011", "WB011"}, {"061", "AF001"},
            {"051", "BP001"}, {"011", "WB012"}, {"062", "OF001"}};
        int cid = 1;
        // Lines are numbered from 1 in the order of the table. They are inserted with state 0, the
        // state of a new line that the run picks up. The number advances even if an insert is
        // refused.
        for (const auto& [shocode, partsno] : codes) {
          g.gdbWork
              .Execute(
                  "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG) "
                  "VALUES (?, ?, ?, ?, 1, '0')",
                  {cid, cid, shocode, partsno})
              .IgnoreError();
          ++cid;
        }
        mainscreen::TranslationHooks hooks;
        hooks.refresh_data = [&] {
          screens.main->FindAs<forms::DataControl>("Data1")->Refresh().IgnoreError();
        };
        // The translation runs before the window is shown, so the list already holds the results
        // when it first appears.
        mainscreen::mnuT_Honyaku_Click(b, hooks);
        startup::RestoreFormPos(b, "fWBxmr01");
        // A modeless window returns at once. The function can then end with 0 and leave the window
        // to the application.
        screens.main->Show(forms::kModeless).IgnoreError();
        return 0;
      });
}
