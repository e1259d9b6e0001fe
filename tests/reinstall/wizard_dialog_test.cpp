#include "reinstall/wizard_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/driver.h"
#include "reinstall/wizard_strings.h"
#include "tests/reinstall/wizard_fixture.h"

namespace reinstall_test {
namespace {

using reinstall::LoadWizardString;

// Holds one site, program, application and driver for tests that start the wizard once. Tests that
// loop over cases build their own set in each pass, because a pass can end its application; these
// local sites still share the fixture's restart log.
class DialogTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the scratch folder already has its path.
  DialogTest() { ::setenv("BXMR_RESTART_LOG", (site_.dir.path() / "restart.log").c_str(), 1); }
  ~DialogTest() override { ::unsetenv("BXMR_RESTART_LOG"); }

  // Starts the program as its main does.
  void Start() {
    const int code = reinstall::WizardMain(program_, app_);
    // A start that returns a code other than 0 ends the application here, which is how the exit
    // code reaches ExitCode().
    if (code != 0) app_.End(code);
    // Stays null when no dialog has opened, and tests check for that.
    dialog_ = driver_.FindForm("WizardDlg");
  }
  // The dialog must be open and hold the control, since the result of Find is dereferenced
  // directly.
  forms::Control& Control(const std::string& name) { return *driver_.Find("WizardDlg." + name); }
  std::string Prop(const std::string& control, const std::string& property) {
    return driver_.Property(Control(control), property).value_or("(none)");
  }
  // A failed ASSERT_TRUE returns from this helper alone: the test is marked as failed but goes on
  // with its next line.
  void Click(const std::string& control) { ASSERT_TRUE(driver_.Click(Control(control)).ok()); }
  bool Restarted() const { return std::filesystem::exists(site_.dir.path() / "restart.log"); }
  // Gives each message box as style|title|prompt, so one comparison covers the number of boxes,
  // their order and their content.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : driver_.Headless().MessageBoxes()) {
      out.push_back(std::to_string(b.style) + "|" + b.title + "|" + b.prompt);
    }
    return out;
  }
  // Call it before Start, because the language is read when the wizard initialises.
  void SetLanguage(const std::string& language) {
    site_.inst.Write("C/VORN/qrvornky.ini", SettingsText(language));
  }

  // The order of these members matters: program_ takes the host of site_ and driver_ takes app_,
  // so each must be declared after what it refers to. Destruction runs in reverse and keeps this
  // valid.
  Site site_;
  reinstall::ReplaceVorn program_{site_.host};
  forms::Application app_;
  forms::Driver driver_{app_};
  forms::Form* dialog_ = nullptr;
};

TEST_F(DialogTest, TheFirstPagesInJapaneseAndInEnglish) {
  struct Case {
    const char* language;
    const char* title_font;
    bool title_bold;
    const char* text_font;
    bool text_bold;
    std::vector<std::string> page0;  // page text, second text, Next, Cancel
    // Page text, Next, Cancel. The second text is hidden on this page, so it has no entry.
    std::vector<std::string> page1;
  };
  const Case japanese = {"JPN",
                         "ＭＳ ゴシック",
                         false,
                         "ＭＳ ゴシック",
                         true,
                         {LoadWizardString(9), LoadWizardString(11), "はい", "いいえ"},
                         {LoadWizardString(12), LoadWizardString(5), LoadWizardString(3)}};
  const Case english = {"ENG",
                        "Courier New",
                        true,
                        "Courier New",
                        false,
                        {LoadWizardString(10), LoadWizardString(32), "Next >", "Cancel"},
                        {LoadWizardString(13), "Start >", "Cancel"}};
  // Any other value, also a missing one or another case, is English.
  std::vector<Case> cases = {japanese, english, english, english};
  // The last two cases are copies of the English one with another language value, so they expect
  // the same fonts and texts.
  cases[2].language = "";
  cases[3].language = "jpn";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Site site;
    site.inst.Write("C/VORN/qrvornky.ini", SettingsText(c.language));
    // One process that the wizard closes and one that it must leave alone; the test host just
    // records the pid, so ended is expected to hold 41 and not 42.
    site.host.processes = {{41, "Bxmrwin", "Bxmrwin"}, {42, "bash", "bash"}};
    reinstall::ReplaceVorn program(site.host);
    forms::Application app;
    forms::Driver driver(app);
    ASSERT_EQ(reinstall::WizardMain(program, app), 0);
    auto find = [&](const char* name) { return driver.Find(std::string("WizardDlg.") + name); };
    auto prop = [&](const char* name, const char* property) {
      return driver.Property(*find(name), property).value_or("(none)");
    };
    EXPECT_EQ(driver.FindForm("WizardDlg")->Caption(), "Quorin Vorn for Windows");
    EXPECT_EQ(prop("lblTitle", "Caption"), "Quorin Vorn for Windows \r\n  Re-Install Tool");
    EXPECT_EQ(find("lblTitle")->FontName(), c.title_font);
    EXPECT_EQ(find("lblTitle")->FontBold(), c.title_bold);
    EXPECT_TRUE(find("lblTitle")->FontItalic());
    EXPECT_FALSE(find("lblWarning")->FontItalic());
    EXPECT_EQ(find("lblWarning")->FontName(), c.text_font);
    EXPECT_EQ(find("lblWarning")->FontBold(), c.text_bold);
    EXPECT_EQ((std::vector<std::string>{prop("lblPage", "Caption"), prop("lblWarning", "Caption"),
                                        prop("cmdNext", "Caption"), prop("cmdCancel", "Caption")}),
              c.page0);
    EXPECT_EQ(prop("lblWarning", "Visible"), "True");
    EXPECT_EQ(prop("prgRun", "Visible"), "False");
    // Escape does nothing on the wizard's pages.
    ASSERT_TRUE(driver.Press(forms::kKeyEscape).ok());
    EXPECT_EQ(program.page_state, reinstall::kPageWarning);

    ASSERT_TRUE(driver.Click(*find("cmdNext")).ok());
    EXPECT_EQ(program.page_state, reinstall::kPageStart);
    EXPECT_EQ((std::vector<std::string>{prop("lblPage", "Caption"), prop("cmdNext", "Caption"),
                                        prop("cmdCancel", "Caption")}),
              c.page1);
    EXPECT_EQ(prop("lblWarning", "Visible"), "False");
    // The warning page's Next closed the running programs of the list.
    EXPECT_EQ(site.host.ended, (std::vector<pid_t>{41}));
    EXPECT_FALSE(app.Ended());
  }
}

TEST_F(DialogTest, CancelEndsTheWizardAndRemovesTheStartupEntry) {
  for (int clicks_before : {0, 1}) {
    SCOPED_TRACE(clicks_before == 0 ? "on the warning page" : "on the start page");
    Site site;
    reinstall::ReplaceVorn program(site.host);
    forms::Application app;
    forms::Driver driver(app);
    ASSERT_EQ(reinstall::WizardMain(program, app), 0);
    // The start itself has made the entry, before any click; this makes sure Cancel has something
    // to remove.
    ASSERT_TRUE(std::filesystem::exists(site.StartupEntry()));
    if (clicks_before == 1) {
      ASSERT_TRUE(driver.Click(*driver.Find("WizardDlg.cmdNext")).ok());
    }
    ASSERT_TRUE(driver.Click(*driver.Find("WizardDlg.cmdCancel")).ok());
    EXPECT_FALSE(std::filesystem::exists(site.StartupEntry()));
    EXPECT_EQ(driver.FindForm("WizardDlg"), nullptr);
    EXPECT_TRUE(app.Ended());
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_TRUE(site.inst.ProgramRuns().empty());
  }
  EXPECT_FALSE(Restarted());
}

TEST_F(DialogTest, ARunShowsItsProgressAndFinishRestarts) {
  std::vector<std::string> seen;
  // Called at each wait of the run, after the window has pumped its messages, so it sees what a
  // user would see at that moment.
  site_.host.on_pause = [&] {
    const std::string shown = Prop("prgRun", "Value") + " " + Prop("lblPage", "Caption");
    // Several waits can fall in one step, so a state is recorded when it differs from the last:
    // waits at 20, 20 and 30 give two entries.
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    EXPECT_EQ(Prop("cmdNext", "Enabled"), "False");
    EXPECT_EQ(Prop("cmdCancel", "Enabled"), "False");
  };
  Start();
  Click("cmdNext");
  // The first click leaves the warning page; this one performs the whole run before it returns.
  Click("cmdNext");
  EXPECT_EQ(seen, (std::vector<std::string>{"20 " + LoadWizardString(14),
                                            "30 " + LoadWizardString(16),
                                            "50 " + LoadWizardString(18),
                                            "80 " + LoadWizardString(22),
                                            "100 " + LoadWizardString(24)}));
  EXPECT_EQ(program_.page_state, reinstall::kPageSuccess);
  EXPECT_EQ(Prop("lblPage", "Caption"), LoadWizardString(28));
  EXPECT_EQ(Prop("cmdNext", "Visible"), "False");
  EXPECT_EQ(Prop("cmdCancel", "Caption"), "終了");
  EXPECT_EQ(Prop("cmdCancel", "Enabled"), "True");
  EXPECT_EQ(Prop("prgRun", "Visible"), "False");
  EXPECT_FALSE(Restarted());
  // The finish button has the focus: Enter finishes without a Tab first.
  EXPECT_EQ(dialog_->ActiveControl(), &Control("cmdCancel"));
  ASSERT_TRUE(driver_.Press(forms::kKeyReturn).ok());
  EXPECT_TRUE(Restarted());
  EXPECT_FALSE(std::filesystem::exists(site_.StartupEntry()));
  EXPECT_TRUE(app_.Ended());
}

TEST_F(DialogTest, FinishOnTheFailurePageOnlyEnds) {
  SetLanguage("ENG");
  site_.inst.Mode("setup-writes-no-settings");
  Start();
  Click("cmdNext");
  Click("cmdNext");
  EXPECT_EQ(program_.page_state, reinstall::kPageFailure);
  EXPECT_EQ(Prop("lblPage", "Caption"), LoadWizardString(27));
  EXPECT_EQ(Prop("cmdCancel", "Caption"), "Finish");
  // … and so does Space.
  ASSERT_TRUE(driver_.Press(forms::kKeySpace).ok());
  EXPECT_TRUE(app_.Ended());
  EXPECT_FALSE(Restarted());
  // The back-up outlives a failed run, so the user's settings are still there; after a successful
  // run the Replace folder is gone.
  EXPECT_TRUE(site_.inst.Exists("C/VORN/Replace/qrvornky.ini"));
}

TEST_F(DialogTest, WithoutTheDiscTheWizardSaysSoAndEnds) {
  for (const char* language : {"JPN", "ENG"}) {
    SCOPED_TRACE(language);
    Site site;
    site.inst.Write("C/VORN/qrvornky.ini", SettingsText(language));
    site.inst.Remove("Q/Destcnt.DAT");
    reinstall::ReplaceVorn program(site.host);
    forms::Application app;
    forms::Driver driver(app);
    ASSERT_EQ(reinstall::WizardMain(program, app), 0);
    // Left by an earlier start.
    site.inst.Write("../config/autostart/ReplVorn.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(driver.Click(*driver.Find("WizardDlg.cmdNext")).ok());
    ASSERT_TRUE(driver.Click(*driver.Find("WizardDlg.cmdNext")).ok());
    ASSERT_EQ(driver.Headless().MessageBoxes().size(), 1u);
    const auto& box = driver.Headless().MessageBoxes()[0];
    // The conversion to std::string makes this compare the text; == on two const char pointers
    // would compare addresses.
    EXPECT_EQ(box.prompt, LoadWizardString(std::string(language) == "JPN" ? 30 : 31));
    EXPECT_EQ(box.title, "Quorin Vorn ReplaceWizard");
    EXPECT_EQ(box.style, 64);
    EXPECT_FALSE(std::filesystem::exists(site.StartupEntry()));
    EXPECT_TRUE(app.Ended());
    EXPECT_TRUE(site.inst.ProgramRuns().empty());
  }
}

TEST_F(DialogTest, AStartThroughTheStartupEntryRunsAtOnce) {
  // What a first start left behind: the back-up, marked as its run's, and the entry.
  site_.inst.Write("C/VORN/Replace/qrvornky.ini", SettingsText("JPN"));
  // The mark, the entry and the back-up together make this start a resume. With the entry but no
  // mark, the wizard would treat it as a new start.
  site_.inst.Write("C/VORN/Replace/ReplVorn.run", std::string(reinstall::kUninstallDone) + "\r\n");
  site_.inst.Remove("C/VORN/qrvornky.ini");
  site_.inst.Write("../config/autostart/ReplVorn.desktop", "[Desktop Entry]\n");
  // The warning page's Next would end this process, so an empty ended list shows that the step was
  // skipped.
  site_.host.processes = {{41, "Bxmrwin", "Bxmrwin"}};
  Start();
  // No click: the run is over when the dialog has opened; the warning page and the closing of
  // programs were skipped.
  EXPECT_EQ(program_.page_state, reinstall::kPageSuccess);
  // The mark says the uninstall is done, so the setup program is the one program run.
  EXPECT_EQ(site_.inst.ProgramRuns(), (std::vector<std::string>{"Setup.Exe|/Replace"}));
  EXPECT_TRUE(site_.host.ended.empty());
  EXPECT_FALSE(site_.inst.Exists("C/VORN/Replace"));
}

TEST_F(DialogTest, WithoutAnInstallationTheWizardDoesNotOpen) {
  // The section is there without its Install key, so Init refuses, and the message names the file,
  // section and key it looked for.
  site_.inst.Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\n");
  Start();
  EXPECT_EQ(dialog_, nullptr);
  EXPECT_TRUE(app_.Ended());
  EXPECT_EQ(app_.ExitCode(), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "64|Quorin Vorn ReplaceWizard|" + std::string(reinstall::kNoInstallationText) +
                         "C:\\WINDOWS\\QVINST.INI [InstInfo] Install"}));
  // A refused start must leave no entry, or the wizard would start again at the next login.
  EXPECT_FALSE(std::filesystem::exists(site_.StartupEntry()));
}

}  // namespace
}  // namespace reinstall_test
