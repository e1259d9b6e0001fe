// Menus and their shortcuts; message boxes and their scripted answers.
#include <gtest/gtest.h>

#include "platform/forms/application.h"
#include "platform/forms/driver.h"

namespace forms_test {
namespace {

using forms::Application;
using forms::Driver;
using forms::Shortcut;

// MenuForm has a text box and two menus whose handlers all append to one list, keys, so a test can
// tell which handler ran and in what order. MenuTest shows such a form and acts on it through the
// Driver as a user would. MsgBoxTest starts without a form and checks the answers MsgBox returns
// against what the headless back end recorded. The tests without a fixture cover the conversion of
// shortcuts and answers to and from text.
class MenuForm : public forms::Form {
 public:
  MenuForm(Application& app, std::string name) : Form(app, std::move(name)) {
    txt = Add<forms::TextBox>("txtBuCode");
    txt->KeyDown = [this](int& k, int) { keys.push_back("txt.KeyDown " + std::to_string(k)); };
    mnuFILE = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
    mnuF_Clear = AddMenu("mnuF_Clear", "ｸﾘｱ(&N)", mnuFILE, {forms::kKeyF12, 0});
    AddMenu("mnuF_Line1", "-", mnuFILE);
    mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFILE, {forms::kKeyF6, 0});
    mnuTool = AddMenu("mnuTool", "ﾂｰﾙ(&R)");
    mnuT_Honyaku = AddMenu("mnuT_Honyaku", "翻訳(&T)", mnuTool, {forms::kKeyF5, 0});
    for (forms::Menu* m : {mnuF_Clear, mnuF_Print, mnuT_Honyaku}) {
      // m is captured by value, because the loop variable is gone by the time the handler runs.
      m->Click = [this, m] { keys.push_back(m->Name()); };
    }
  }
  forms::TextBox* txt;
  forms::Menu* mnuFILE;
  forms::Menu* mnuF_Clear;
  forms::Menu* mnuF_Print;
  forms::Menu* mnuTool;
  forms::Menu* mnuT_Honyaku;
  std::vector<std::string> keys;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = app.Load<MenuForm>("fWBxmr01", "fWBxmr01").value();
    ASSERT_TRUE(form->Show().ok());
  }
  Application app;
  // Declared after app because it is built from it; members are also destroyed in reverse, so the
  // driver goes first.
  Driver driver{app};
  MenuForm* form = nullptr;
};

TEST_F(MenuTest, ShortcutRunsTheItemBeforeAndInsteadOfTheControlsKeyDown) {
  ASSERT_TRUE(driver.Press(*form->txt, forms::kKeyF12).ok());
  ASSERT_TRUE(driver.Press(*form->txt, forms::kKeyF1).ok());
  // F12 leaves only the item's name, with no "txt.KeyDown 123". F1 belongs to no item, so it
  // reaches the text box as key 112.
  EXPECT_EQ(form->keys, (std::vector<std::string>{"mnuF_Clear", "txt.KeyDown 112"}));
}

// A shortcut fires only when the item and every parent are visible and enabled.
TEST_F(MenuTest, ShortcutsOfHiddenOrDisabledMenusDoNotFire) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool fires;
  };
  std::vector<Case> cases = {
      {"reachable", [] {}, true},
      {"parent hidden", [this] { form->mnuTool->SetVisible(false); }, false},
      {"parent disabled", [this] { form->mnuTool->SetEnabled(false); }, false},
      {"item hidden", [this] { form->mnuT_Honyaku->SetVisible(false); }, false},
      {"item disabled", [this] { form->mnuT_Honyaku->SetEnabled(false); }, false},
      {"form disabled", [this] { form->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    // The cases share one form and each setup spoils one property, so all of them are put back
    // first.
    form->mnuTool->SetVisible(true);
    form->mnuTool->SetEnabled(true);
    form->mnuT_Honyaku->SetVisible(true);
    form->mnuT_Honyaku->SetEnabled(true);
    form->SetEnabled(true);
    form->keys.clear();
    c.setup();
    driver.Press(forms::kKeyF5).IgnoreError();
    // Looks for the item's name rather than an empty list, since a key that fires no item may
    // still reach the text box and be logged there.
    bool fired = !form->keys.empty() && form->keys[0] == "mnuT_Honyaku";
    EXPECT_EQ(fired, c.fires) << c.what;
  }
}

TEST_F(MenuTest, ShortcutsBelongToTheActiveForm) {
  MenuForm* other = app.Load<MenuForm>("fOther", "fOther").value();
  ASSERT_TRUE(other->Show().ok());
  // Both forms have an item on F6; the one shown last is active and must be the only one to run
  // it.
  ASSERT_TRUE(driver.Press(forms::kKeyF6).ok());
  EXPECT_TRUE(form->keys.empty());
  EXPECT_EQ(other->keys, std::vector<std::string>{"mnuF_Print"});
}

TEST_F(MenuTest, MenuClickNeedsAReachableItemAndFindsByCaptionPath) {
  // The caption path leaves out the ampersands: "ﾌｧｲﾙ(&F)" is written "ﾌｧｲﾙ(F)". The separator
  // below is found by form and menu name instead.
  forms::Menu* m = driver.FindMenu("fWBxmr01/ﾌｧｲﾙ(F)/印刷(P)");
  ASSERT_EQ(m, form->mnuF_Print);
  ASSERT_TRUE(driver.ChooseMenu(*m).ok());
  form->mnuFILE->SetVisible(false);
  EXPECT_EQ(driver.ChooseMenu(*m).code(), forms::kErrNotReachable);
  // Still a single entry: the refused second choice did not run the handler.
  EXPECT_EQ(form->keys, std::vector<std::string>{"mnuF_Print"});
  EXPECT_EQ(driver.FindMenu("fWBxmr01.mnuF_Line1")->IsSeparator(), true);
}

TEST(ShortcutTest, NamesRoundTrip) {
  for (const char* name : {"F1", "F12", "Ctrl+P", "Shift+F5", "Del"}) {
    EXPECT_EQ(forms::ShortcutName(forms::ParseShortcut(name)), name);
  }
  // Text that names no key gives key code 0 instead of an error.
  EXPECT_EQ(forms::ParseShortcut("nonsense").key_code, 0);
}

class MsgBoxTest : public ::testing::Test {
 protected:
  Application app;
  Driver driver{app};
};

TEST_F(MsgBoxTest, UnansweredBoxesGetTheDefaultButton) {
  struct Case {
    int style;
    int answer;
  };
  // The style is a sum: the low part picks the set of buttons, 32 adds the question icon, and 256
  // or 512 makes the second or third button the default. So 33 is 1 + 32 and gives OK, while 3 +
  // 512 is Yes, No, Cancel with the third as default and gives Cancel.
  for (Case c :
       {Case{0, forms::kIdOk}, Case{33, forms::kIdOk}, Case{36, forms::kIdYes},
        Case{4 + 256, forms::kIdNo}, Case{3 + 512, forms::kIdCancel},
        Case{1 + 256, forms::kIdCancel}, Case{5, forms::kIdRetry}, Case{2, forms::kIdAbort}}) {
    EXPECT_EQ(app.MsgBox("x", c.style), c.answer) << "style " << c.style;
  }
  for (const auto& r : driver.Headless().MessageBoxes()) EXPECT_FALSE(r.answered);
}

TEST_F(MsgBoxTest, ScriptedAnswersAreTakenInOrderAndRecorded) {
  app.SetTitle("BEXMORA for Windows [2]");
  driver.AnswerNextMessageBox(forms::kIdCancel);
  driver.AnswerNextMessageBox(forms::kIdYes);
  EXPECT_EQ(app.MsgBox("BEXMORAを終了しますか？", 33), forms::kIdCancel);
  // The free function takes no Application, yet it must draw on the same queue of answers and be
  // recorded beside the first box.
  EXPECT_EQ(forms::MsgBox("一行目\r二行目", 36, "確認"), forms::kIdYes);
  const auto& boxes = driver.Headless().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "BEXMORA for Windows [2]");  // the program's title by default
  EXPECT_EQ(boxes[0].style, 33);
  EXPECT_TRUE(boxes[0].answered);
  EXPECT_EQ(boxes[1].title, "確認");
  // The event log writes the line break in the prompt as a backslash and an n, which keeps each
  // event on one line.
  EXPECT_EQ(driver.Headless().Events().back(),
            "msgbox title=\"確認\" style=36 text=\"一行目\\n二行目\" answer=Yes");
}

// A box belongs to the active form, unless a form kept on top is shown above it: then to that
// form, so that the box never opens behind it.
TEST_F(MsgBoxTest, TheBoxBelongsToTheFormKeptOnTopWhenOneIsShown) {
  auto* main = app.Load<MenuForm>("fMain", "fMain").value();
  auto* on_top = app.Load<MenuForm>("fOnTop", "fOnTop").value();
  ASSERT_TRUE(main->Show().ok());
  ASSERT_TRUE(on_top->Show().ok());
  ASSERT_TRUE(driver.Focus(*main->txt).ok());
  // The four boxes in turn: no form is topmost, so the active fMain owns it; fOnTop is topmost
  // though fMain has the focus; fOnTop has both; fOnTop is hidden, so ownership returns to fMain.
  app.MsgBox("x");
  on_top->SetTopmost(true);
  app.MsgBox("x");
  ASSERT_TRUE(driver.Focus(*on_top->txt).ok());
  app.MsgBox("x");
  ASSERT_TRUE(on_top->Hide().ok());
  app.MsgBox("x");
  std::vector<std::string> owners;
  for (const auto& r : driver.Headless().MessageBoxes()) owners.push_back(r.owner);
  EXPECT_EQ(owners, (std::vector<std::string>{"fMain", "fOnTop", "fOnTop", "fMain"}));
}

TEST_F(MsgBoxTest, PromptLinesSplitAtCrAndLf) {
  struct Capture : forms::HeadlessBackend {
    int MessageBox(const forms::MessageBoxRequest& r) override {
      lines = r.lines;
      return forms::kIdOk;
    }
    std::vector<std::string> lines;
  };
  auto backend = std::make_unique<Capture>();
  // The Application takes over the back end, so this plain pointer is kept to read the lines; it
  // is valid only while local lives.
  Capture* raw = backend.get();
  Application local(std::move(backend));
  // CR LF must count as one break; taken as two, it would put an empty line between "b" and "c".
  local.MsgBox("a\rb\r\nc\nd");
  EXPECT_EQ(raw->lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(AnswerTest, ParseAndName) {
  EXPECT_EQ(forms::ParseAnswer("yes"), forms::kIdYes);
  EXPECT_EQ(forms::ParseAnswer("Cancel"), forms::kIdCancel);
  // A number is taken as the button's id, and 7 is No; a word that names no button gives 0.
  EXPECT_EQ(forms::ParseAnswer("7"), forms::kIdNo);
  EXPECT_EQ(forms::ParseAnswer("maybe"), 0);
  EXPECT_EQ(forms::AnswerName(forms::kIdRetry), "Retry");
}

}  // namespace
}  // namespace forms_test
