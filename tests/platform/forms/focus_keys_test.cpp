// Focus changes, keys and text editing: the event orders the screens rely on.
#include <gtest/gtest.h>

#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "tests/platform/forms/event_log.h"

namespace forms_test {
namespace {

using forms::Application;
using forms::Driver;

class EntryForm : public forms::Form {
 public:
  explicit EntryForm(Application& app) : Form(app, "fEntry") {
    txtA = Add<forms::TextBox>("txtA");
    txtB = Add<forms::TextBox>("txtB");
    txtC = Add<forms::TextBox>("txtC");
    lblTitle = Add<forms::Label>("lblTitle");
    cmdOk = Add<forms::CommandButton>("cmdOk");
  }
  forms::TextBox* txtA;
  forms::TextBox* txtB;
  forms::TextBox* txtC;
  forms::Label* lblTitle;
  forms::CommandButton* cmdOk;
};

class FocusKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = app.Load<EntryForm>("fEntry").value();
    for (forms::Control* c :
         {static_cast<forms::Control*>(form->txtA), static_cast<forms::Control*>(form->txtB),
          static_cast<forms::Control*>(form->txtC), static_cast<forms::Control*>(form->cmdOk)}) {
      log.Watch(*c);
    }
  }
  void Show() {
    ASSERT_TRUE(form->Show().ok());
    log.Take();
  }
  Application app;
  Driver driver{app};
  EntryForm* form = nullptr;
  EventLog log;
};

TEST_F(FocusKeysTest, ShowFocusesTheFirstEnabledControlInTabOrder) {
  form->txtA->SetEnabled(false);
  ASSERT_TRUE(form->Show().ok());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"txtB.GotFocus"});
  EXPECT_EQ(form->ActiveControl(), form->txtB);
}

TEST_F(FocusKeysTest, SetFocusRaisesLostThenGotSynchronously) {
  Show();
  ASSERT_TRUE(form->txtC->SetFocus().ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtA.LostFocus", "txtC.GotFocus"}));
  EXPECT_TRUE(form->txtC->HasFocus());
}

TEST_F(FocusKeysTest, SetFocusOnHiddenOrDisabledControlFails) {
  Show();
  form->txtB->SetVisible(false);
  form->txtC->SetEnabled(false);
  EXPECT_EQ(form->txtB->SetFocus().code(), forms::kErrInvalidCall);
  EXPECT_EQ(form->txtC->SetFocus().code(), forms::kErrInvalidCall);
  EXPECT_EQ(form->lblTitle->SetFocus().code(), forms::kErrInvalidCall);
  EXPECT_TRUE(log.Take().empty());
  EXPECT_TRUE(form->txtA->HasFocus());
}

TEST_F(FocusKeysTest, SetFocusBeforeTheFormIsShownFails) {
  EXPECT_EQ(form->txtB->SetFocus().code(), forms::kErrInvalidCall);
}

TEST_F(FocusKeysTest, SetFocusInsideLostFocusRedirects) {
  Show();
  // txtA refuses to let go: its LostFocus sends the focus back to itself.
  form->txtA->LostFocus = [this] {
    log.Add("txtA.LostFocus");
    form->txtA->SetFocus().IgnoreError();
  };
  ASSERT_TRUE(driver.Click(*form->cmdOk).ok());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"txtA.LostFocus", "txtA.GotFocus", "cmdOk.Click"}));
  EXPECT_TRUE(form->txtA->HasFocus());
}

TEST_F(FocusKeysTest, SetFocusInsideGotFocusMovesOn) {
  Show();
  form->txtB->GotFocus = [this] {
    log.Add("txtB.GotFocus");
    form->txtC->SetFocus().IgnoreError();
  };
  ASSERT_TRUE(form->txtB->SetFocus().ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtA.LostFocus", "txtB.GotFocus",
                                                  "txtB.LostFocus", "txtC.GotFocus"}));
  EXPECT_TRUE(form->txtC->HasFocus());
}

TEST_F(FocusKeysTest, SetFocusInKeyPressTakesEffectAfterTheCharacterIsInserted) {
  Show();
  form->txtA->SetMaxLength(3);
  form->txtA->KeyPress = [this](int& a) {
    log.Add("txtA.KeyPress " + std::to_string(a));
    // The third character completes the box: move on.
    if (form->txtA->Text().size() == 2) form->txtB->SetFocus().IgnoreError();
  };
  form->txtA->Change = [this] { log.Add("txtA.Change " + form->txtA->Text()); };
  ASSERT_TRUE(driver.Type(*form->txtA, "123").ok());
  EXPECT_EQ(form->txtA->Text(), "123");
  EXPECT_TRUE(form->txtB->HasFocus());
  std::vector<std::string> got = log.Take();
  std::vector<std::string> tail(got.end() - 6, got.end());
  // The key's KeyUp goes to where the focus is by then.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"txtA.KeyDown 51,0", "txtA.KeyPress 51", "txtA.Change 123",
                                      "txtA.LostFocus", "txtB.GotFocus", "txtB.KeyUp 51"}));
}

TEST_F(FocusKeysTest, MessageBoxInsideLostFocusDoesNotRaiseLostFocusAgain) {
  Show();
  int lost = 0;
  form->txtA->LostFocus = [this, &lost] {
    ++lost;
    app.MsgBox("check", forms::kMbExclamation);
  };
  ASSERT_TRUE(form->txtB->SetFocus().ok());
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(driver.Headless().MessageBoxes().size(), 1u);
  EXPECT_TRUE(form->txtB->HasFocus());
}

TEST_F(FocusKeysTest, ModalFormInsideLostFocusDoesNotRaiseLostFocusAgain) {
  Show();
  class Dialog : public forms::Form {
   public:
    explicit Dialog(Application& app) : Form(app, "fDlg") { Add<forms::TextBox>("txtIn"); }
  };
  int lost = 0;
  form->txtA->LostFocus = [this, &lost] {
    ++lost;
    auto dlg = app.Load<Dialog>("fDlg");
    ASSERT_TRUE(dlg.ok());
    dlg.value()->Show(forms::kModal).IgnoreError();
  };
  driver.OnModal("fDlg", [this](forms::Form& dlg) {
    EXPECT_TRUE(driver.Type(*dlg.Find("txtIn"), "x").ok());
    EXPECT_TRUE(driver.Close(dlg).ok());
  });
  ASSERT_TRUE(driver.Click(*form->txtC).ok());
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(form->txtC->HasFocus());
  EXPECT_EQ(app.ActiveForm(), form);
}

// A mouse click while txtA has the focus, in the order of the original toolkit: MouseDown comes
// before the old control's LostFocus; a command button clicks before its MouseUp, a text box after
// it; a control that cannot hold the focus leaves it where it is. The right button moves no focus.
TEST_F(FocusKeysTest, MouseClicksRaiseMouseAndFocusEventsInTheOriginalOrder) {
  Show();
  for (forms::Control* c :
       {static_cast<forms::Control*>(form->txtB), static_cast<forms::Control*>(form->cmdOk),
        static_cast<forms::Control*>(form->lblTitle)}) {
    log.Watch(*c);
    log.WatchMouse(*c);
  }
  struct Case {
    forms::Control* target;
    int button;
    std::vector<std::string> events;
  } cases[] = {
      {form->cmdOk,
       forms::kLeftButton,
       {"cmdOk.MouseDown 1", "txtA.LostFocus", "cmdOk.GotFocus", "cmdOk.Click", "cmdOk.MouseUp 1"}},
      {form->txtB,
       forms::kLeftButton,
       {"txtB.MouseDown 1", "txtA.LostFocus", "txtB.GotFocus", "txtB.MouseUp 1", "txtB.Click"}},
      {form->lblTitle,
       forms::kLeftButton,
       {"lblTitle.MouseDown 1", "lblTitle.MouseUp 1", "lblTitle.Click"}},
      {form->txtB, forms::kRightButton, {"txtB.MouseDown 2", "txtB.MouseUp 2"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(form->txtA->SetFocus().ok());
    log.Take();
    ASSERT_TRUE(driver.Mouse(*c.target, c.button, 30, 30).ok());
    EXPECT_EQ(log.Take(), c.events) << c.target->Key() << " " << c.button;
  }
}

// A double-click: the first click, DblClick with the second press, and MouseUp alone with the
// second release (no second Click).
TEST_F(FocusKeysTest, ADoubleClickRaisesOneClickThenDblClickAndMouseUp) {
  Show();
  log.Watch(*form->txtB);
  log.WatchMouse(*form->txtB);
  form->txtB->DblClick = [this] { log.Add("txtB.DblClick"); };
  log.Take();
  ASSERT_TRUE(driver.DblClick(*form->txtB).ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtB.MouseDown 1", "txtA.LostFocus",
                                                  "txtB.GotFocus", "txtB.MouseUp 1", "txtB.Click",
                                                  "txtB.DblClick", "txtB.MouseUp 1"}));
}

// When the focus leaves a control because of a press on a button and that control's LostFocus
// shows a message box or a modal form, the press went to the box: the button raises neither
// Click nor MouseUp (a bad entry answered with its box is not confirmed anyway). The focus still
// moves on, and the next click clicks.
TEST_F(FocusKeysTest, AFocusChangeThatShowsABoxTakesTheClick) {
  class fDlg : public forms::Form {
   public:
    explicit fDlg(Application& app) : Form(app, "fDlg") {}
  };
  Show();
  log.WatchMouse(*form->cmdOk);
  for (bool modal : {false, true}) {
    bool show_box = true;
    form->txtA->LostFocus = [&, modal] {
      log.Add("txtA.LostFocus");
      if (!show_box) return;
      if (modal) {
        app.Load<fDlg>("fDlg").value()->Show(forms::kModal).IgnoreError();
      } else {
        app.MsgBox("年月が正しくありません。", forms::kMbExclamation);
      }
    };
    ASSERT_TRUE(form->txtA->SetFocus().ok());
    log.Take();
    ASSERT_TRUE(driver.Click(*form->cmdOk).ok());
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"cmdOk.MouseDown 1", "txtA.LostFocus", "cmdOk.GotFocus"}))
        << modal;
    EXPECT_TRUE(form->cmdOk->HasFocus());
    ASSERT_TRUE(driver.Click(*form->cmdOk).ok());
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"cmdOk.MouseDown 1", "cmdOk.Click", "cmdOk.MouseUp 1"}))
        << modal;
  }
}

TEST_F(FocusKeysTest, EnterBreaksTheLineOnlyInAMultiLineBox) {
  Show();
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyReturn).ok());
  EXPECT_EQ(form->txtA->Text(), "");
  form->txtB->SetMultiLine(true);
  ASSERT_TRUE(driver.Type(*form->txtB, "a").ok());
  ASSERT_TRUE(driver.Press(*form->txtB, forms::kKeyReturn).ok());
  ASSERT_TRUE(driver.Type(*form->txtB, "b").ok());
  EXPECT_EQ(form->txtB->Text(), "a\r\nb");
}

TEST_F(FocusKeysTest, KeyOrderIsDownPressUp) {
  Show();
  ASSERT_TRUE(driver.Press(*form->txtA, 'X', forms::kShiftMask).ok());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"txtA.KeyDown 88,1", "txtA.KeyPress 88", "txtA.KeyUp 88"}));
  EXPECT_EQ(form->txtA->Text(), "X");
}

// Enter in one box moves on in its KeyDown; the Enter character still belongs to the first box,
// and only the release reaches the next one (a KeyPress Enter there must not fire).
TEST_F(FocusKeysTest, KeyPressGoesToTheControlThatHadTheFocusAtKeyDown) {
  Show();
  form->txtA->KeyDown = [this](int& k, int) {
    log.Add("txtA.KeyDown " + std::to_string(k));
    if (k == forms::kKeyReturn) form->txtB->SetFocus().IgnoreError();
  };
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyReturn).ok());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"txtA.KeyDown 13", "txtA.LostFocus", "txtB.GotFocus",
                                      "txtA.KeyPress 13", "txtB.KeyUp 13"}));
}

TEST_F(FocusKeysTest, TheCharacterOfAKeyWhoseFormWasUnloadedIsDropped) {
  Show();
  class Other : public forms::Form {
   public:
    explicit Other(Application& app) : Form(app, "fOther") { txt = Add<forms::TextBox>("txt"); }
    forms::TextBox* txt;
  };
  Other* other = app.Load<Other>("fOther").value();
  ASSERT_TRUE(other->Show().ok());
  other->txt->KeyDown = [this, other](int& k, int) {
    if (k == 'Q') app.Unload(*other).IgnoreError();
  };
  ASSERT_TRUE(app.Input().KeyDown('Q').ok());
  ASSERT_TRUE(app.Input().KeyPress('q').ok());  // the renderer's separate character event
  EXPECT_EQ(form->txtA->Text(), "");            // not typed into the form that is active now
}

TEST_F(FocusKeysTest, KeyPressGoesToTheFocusedControlWithoutAKeyDown) {
  Show();
  ASSERT_TRUE(app.Input().KeyPress(0x90E8).ok());  // a character from an input method
  EXPECT_EQ(form->txtA->Text(), "部");
}

TEST_F(FocusKeysTest, KeyPressMayChangeOrDiscardTheCharacter) {
  Show();
  // Upper-cases letters, discards anything but letters and digits.
  form->txtA->KeyPress = [](int& a) {
    if (a >= 'a' && a <= 'z')
      a -= 32;
    else if (!(a >= '0' && a <= '9') && !(a >= 'A' && a <= 'Z'))
      a = 0;
  };
  ASSERT_TRUE(driver.Type(*form->txtA, "ab-1.c").ok());
  EXPECT_EQ(form->txtA->Text(), "AB1C");
}

TEST_F(FocusKeysTest, FormKeyPreviewRunsFirstAndCanStopTheKey) {
  Show();
  form->SetKeyPreview(true);
  form->KeyDown = [this](int& k, int) {
    log.Add("form.KeyDown " + std::to_string(k));
    if (k == forms::kKeyF1) k = 0;
  };
  form->KeyPress = [this](int& a) { log.Add("form.KeyPress " + std::to_string(a)); };
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyF1).ok());
  ASSERT_TRUE(driver.Press(*form->txtA, 'Q').ok());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"form.KeyDown 112", "txtA.KeyUp 112", "form.KeyDown 81",
                                      "txtA.KeyDown 81,0", "form.KeyPress 113", "txtA.KeyPress 113",
                                      "txtA.KeyUp 81"}));
}

TEST_F(FocusKeysTest, TypedTextObeysMaxLengthAndLocked) {
  Show();
  form->txtA->SetMaxLength(4);
  ASSERT_TRUE(driver.Type(*form->txtA, "部品コード").ok());
  EXPECT_EQ(form->txtA->Text(), "部品コー");
  form->txtB->SetLocked(true);
  ASSERT_TRUE(driver.Type(*form->txtB, "x").ok());
  EXPECT_EQ(form->txtB->Text(), "");
}

TEST_F(FocusKeysTest, BackspaceAndDeleteEditAtTheCaret) {
  Show();
  ASSERT_TRUE(driver.Type(*form->txtA, "abcd").ok());
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyBack).ok());
  EXPECT_EQ(form->txtA->Text(), "abc");
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyHome).ok());
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyDelete).ok());
  EXPECT_EQ(form->txtA->Text(), "bc");
}

// A caret or selection set with the mouse: the box takes the focus with the press, SelStart and
// SelLength follow (clamped to the text), nothing changes the text until the user types over it.
TEST_F(FocusKeysTest, AMouseSelectionInATextBoxSetsSelStartAndSelLength) {
  Show();
  form->txtB->SetText("部品コード");
  int changes = 0;
  form->txtB->Change = [&] { ++changes; };
  form->txtB->MouseDown = [this](int, int, forms::Twips, forms::Twips) {
    log.Add("txtB.MouseDown");
  };
  form->txtB->MouseUp = [this](int, int, forms::Twips, forms::Twips) { log.Add("txtB.MouseUp"); };
  struct Case {
    int start, length;
    int sel_start, sel_length;
  } cases[] = {{1, 2, 1, 2}, {3, 0, 3, 0}, {4, 9, 4, 1}, {9, 1, 5, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(driver.Select(*form->txtB, c.start, c.length).ok());
    EXPECT_EQ(form->txtB->SelStart(), c.sel_start) << c.start << "," << c.length;
    EXPECT_EQ(form->txtB->SelLength(), c.sel_length) << c.start << "," << c.length;
  }
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtB.MouseDown", "txtA.LostFocus",
                                                  "txtB.GotFocus", "txtB.MouseUp", "txtB.MouseDown",
                                                  "txtB.MouseUp", "txtB.MouseDown", "txtB.MouseUp",
                                                  "txtB.MouseDown", "txtB.MouseUp"}));
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(driver.Select(*form->txtB, 1, 3).ok());
  ASSERT_TRUE(driver.Type(*form->txtB, "X").ok());
  EXPECT_EQ(form->txtB->Text(), "部Xド");
  EXPECT_EQ(changes, 1);

  EXPECT_EQ(driver.Select(*form->cmdOk, 0, 0).code(), forms::kErrInvalidCall);
  form->txtC->SetEnabled(false);
  EXPECT_EQ(driver.Select(*form->txtC, 0, 0).code(), forms::kErrNotReachable);
}

TEST_F(FocusKeysTest, MaxLengthCutsTextAssignedByCode) {
  form->txtA->SetMaxLength(5);
  form->txtA->SetText("1234567");
  EXPECT_EQ(form->txtA->Text(), "12345");
  form->txtA->SetMaxLength(0);
  form->txtA->SetText("1234567");
  EXPECT_EQ(form->txtA->Text(), "1234567");
}

TEST_F(FocusKeysTest, ChangeOnEveryChangeIncludingAssignmentAndReentrant) {
  Show();
  std::vector<std::string> changes;
  // A Change handler that rewrites its own text (upper case): raises Change once more, then ends.
  form->txtA->Change = [&] {
    changes.push_back(form->txtA->Text());
    std::string t = form->txtA->Text();
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    form->txtA->SetText(t);
  };
  form->txtA->SetText("ab");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "AB"}));
  changes.clear();
  form->txtA->SetText("AB");  // unchanged: no Change
  EXPECT_TRUE(changes.empty());
  form->txtA->SetSelStart(2);
  ASSERT_TRUE(driver.Type(*form->txtA, "c").ok());
  EXPECT_EQ(changes, (std::vector<std::string>{"ABc", "ABC"}));
}

TEST_F(FocusKeysTest, TabMovesInTabOrder) {
  Show();
  form->txtC->SetTabIndex(0);  // txtC first, then txtA, txtB
  ASSERT_TRUE(form->txtC->SetFocus().ok());
  log.Take();
  ASSERT_TRUE(driver.Press(forms::kKeyTab).ok());
  EXPECT_TRUE(form->txtA->HasFocus());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"txtC.LostFocus", "txtA.GotFocus", "txtA.KeyUp 9"}));
}

// Enter clicks the Default button and Escape the Cancel button without moving the focus: the box
// keeps it (no LostFocus, no GotFocus) and sees neither KeyDown nor KeyPress of the key, only the
// release. A key whose button is hidden or disabled goes to the box as any key does.
TEST_F(FocusKeysTest, EnterAndEscapeClickTheirButtonsAndLeaveTheFocus) {
  Show();
  struct Case {
    int key;
    bool is_default;
    bool enabled;
    std::vector<std::string> events;
  } cases[] = {
      {forms::kKeyReturn, true, true, {"cmdOk.Click", "txtA.KeyUp 13"}},
      {forms::kKeyEscape, false, true, {"cmdOk.Click", "txtA.KeyUp 27"}},
      {forms::kKeyReturn, true, false, {"txtA.KeyDown 13,0", "txtA.KeyPress 13", "txtA.KeyUp 13"}},
      {forms::kKeyEscape, true, true, {"txtA.KeyDown 27,0", "txtA.KeyPress 27", "txtA.KeyUp 27"}},
  };
  for (const Case& c : cases) {
    form->cmdOk->SetDefault(c.is_default);
    form->cmdOk->SetCancel(!c.is_default);
    form->cmdOk->SetEnabled(c.enabled);
    log.Take();
    ASSERT_TRUE(driver.Press(c.key).ok());
    EXPECT_EQ(log.Take(), c.events) << c.key;
    EXPECT_TRUE(form->txtA->HasFocus()) << c.key;
  }
}

// Space presses the focused button or box and clicks it on the release, after its KeyUp; a
// KeyDown handler that drops the key, a modifier, or a text box leave it alone.
TEST_F(FocusKeysTest, SpaceClicksTheFocusedButtonOrBoxOnItsRelease) {
  auto* check = form->Add<forms::CheckBox>("chkAll");
  auto* option = form->Add<forms::OptionButton>("optA");
  log.Watch(*check);
  log.Watch(*option);
  Show();
  struct Case {
    forms::Control* control;
    int shift;
    bool drop_in_keydown;
    std::vector<std::string> events;
    int check_value;
  } cases[] = {
      {form->cmdOk, 0, false, {"cmdOk.KeyDown 32,0", "cmdOk.KeyPress 32", "cmdOk.KeyUp 32",
                               "cmdOk.Click"}, 0},
      {check, 0, false, {"chkAll.KeyDown 32,0", "chkAll.KeyPress 32", "chkAll.KeyUp 32",
                         "chkAll.Click"}, 1},
      {check, 0, false, {"chkAll.KeyDown 32,0", "chkAll.KeyPress 32", "chkAll.KeyUp 32",
                         "chkAll.Click"}, 0},
      {option, 0, false, {"optA.KeyDown 32,0", "optA.KeyPress 32", "optA.KeyUp 32",
                          "optA.Click"}, 0},
      {check, forms::kCtrlMask, false, {"chkAll.KeyDown 32,2", "chkAll.KeyUp 32"}, 0},
      {check, 0, true, {"chkAll.KeyDown 32,0", "chkAll.KeyPress 32", "chkAll.KeyUp 32"}, 0},
      {form->txtA, 0, false, {"txtA.KeyDown 32,0", "txtA.KeyPress 32", "txtA.KeyUp 32"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Key() + " " + std::to_string(c.shift));
    ASSERT_TRUE(c.control->SetFocus().ok());
    auto logged = c.control->KeyDown;
    if (c.drop_in_keydown) {
      c.control->KeyDown = [&logged](int& k, int shift) {
        logged(k, shift);
        k = 0;
      };
    }
    log.Take();
    ASSERT_TRUE(driver.Press(forms::kKeySpace, c.shift).ok());
    c.control->KeyDown = logged;
    EXPECT_EQ(log.Take(), c.events);
    EXPECT_EQ(check->Value(), c.check_value);
  }
  EXPECT_TRUE(option->Value());
}

TEST_F(FocusKeysTest, HidingTheFocusedControlMovesTheFocusOn) {
  Show();
  form->txtA->SetVisible(false);
  EXPECT_TRUE(form->txtB->HasFocus());
}

TEST_F(FocusKeysTest, InputToHiddenOrDisabledControlsIsRefused) {
  Show();
  form->txtB->SetEnabled(false);
  EXPECT_EQ(driver.Type(*form->txtB, "x").code(), forms::kErrNotReachable);
  EXPECT_EQ(driver.Click(*form->txtB).code(), forms::kErrNotReachable);
  EXPECT_EQ(form->txtB->Text(), "");
}

TEST_F(FocusKeysTest, SendKeysEscapeIsQueuedUntilTheHandlerReturns) {
  Show();
  form->cmdOk->SetCancel(true);
  bool cancelled = false;
  form->cmdOk->Click = [&] { cancelled = true; };
  form->txtA->KeyDown = [&](int& k, int) {
    if (k == forms::kKeyF2) {
      ASSERT_TRUE(app.SendKeys("{ESC}").ok());
      EXPECT_FALSE(cancelled);  // not yet: queued
    }
  };
  ASSERT_TRUE(driver.Press(*form->txtA, forms::kKeyF2).ok());
  EXPECT_TRUE(cancelled);
}

// SendKeys sends keys as the user presses them: named keys, "~" for Enter, a held Shift, and
// characters that are typed as they are (a full stop is a full stop, not the Delete key).
TEST_F(FocusKeysTest, SendKeysNamesAndCharacters) {
  Show();
  struct Case {
    const char* keys;
    std::vector<std::string> events;
  } cases[] = {
      {"{ESC}", {"txtA.KeyDown 27,0", "txtA.KeyPress 27", "txtA.KeyUp 27"}},
      {"{Escape}", {"txtA.KeyDown 27,0", "txtA.KeyPress 27", "txtA.KeyUp 27"}},
      {"~", {"txtA.KeyDown 13,0", "txtA.KeyPress 13", "txtA.KeyUp 13"}},
      {"{F5}", {"txtA.KeyDown 116,0", "txtA.KeyUp 116"}},
      {"1.",
       {"txtA.KeyDown 49,0", "txtA.KeyPress 49", "txtA.KeyUp 49", "txtA.KeyDown 190,0",
        "txtA.KeyPress 46", "txtA.KeyUp 190"}},
      {"+{TAB}", {"txtA.LostFocus", "cmdOk.GotFocus", "cmdOk.KeyUp 9"}},
  };
  for (const Case& c : cases) {
    form->txtA->SetText("");
    ASSERT_TRUE(form->txtA->SetFocus().ok());
    log.Take();
    ASSERT_TRUE(app.SendKeys(c.keys).ok()) << c.keys;
    app.DoEvents();
    EXPECT_EQ(log.Take(), c.events) << c.keys;
  }
  EXPECT_EQ(form->cmdOk->HasFocus(), true);
  EXPECT_EQ(app.SendKeys("{NOSUCHKEY}").code(), forms::kErrInvalidCall);
}

// SendKeys with wait delivers the keys before it returns, inside the handler that sent them.
TEST_F(FocusKeysTest, SendKeysWithWaitDeliversBeforeItReturns) {
  Show();
  form->cmdOk->SetCancel(true);
  bool cancelled = false;
  form->cmdOk->Click = [&] { cancelled = true; };
  bool seen = false;
  form->txtA->MouseDown = [&](int button, int, forms::Twips, forms::Twips) {
    if (button != forms::kRightButton) return;
    ASSERT_TRUE(app.SendKeys("{ESC}", true).ok());
    seen = cancelled;  // already done
  };
  ASSERT_TRUE(driver.Mouse(*form->txtA, forms::kRightButton, 0, 0).ok());
  EXPECT_TRUE(seen);
}

// --- what the user does while the program is busy ---

// A box asked for outside any handler, while keys typed before it wait and the window is resized
// meanwhile: the resize is taken, and the keys stay with the box, which has them to answer from
// (they do not go round in the resize's turn for ever).
TEST_F(FocusKeysTest, AResizeWhileABoxWaitsLeavesTheTypedKeysToTheBox) {
  Show();
  driver.TypeAhead("x");
  driver.Headless().QueueInput([this](forms::UserInput& in) {
    in.ResizeForm(*form, form->Width() + 300, form->Height()).IgnoreError();
  });
  const forms::Twips width = form->Width();
  app.MsgBox("確認します。", forms::kMbOkOnly);
  EXPECT_EQ(form->Width(), width + 300);
  EXPECT_EQ(form->txtA->Text(), "") << "a key typed before the box went past it";
}

// A key's handler that moves the focus on and yields before it sets the caret, as the main
// window's row action does: what the user typed and clicked meanwhile is taken once the handler
// has ended, in the order it was done, each action seeing what the ones before it left, as a
// slow typist's would. A click on a form that is gone by then is dropped.
TEST_F(FocusKeysTest, WhatTheUserDoesWhileAHandlerYieldsIsTakenOnceItHasEnded) {
  Show();
  log.WatchMouse(*form->cmdOk);
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    std::vector<std::string> after_the_handler;
  };
  const Case cases[] = {
      {"keys",
       [&] { driver.TypeAhead("xy"); },
       {"txtB.KeyDown 88,0", "txtB.KeyPress 120", "txtB.KeyUp 88", "txtB.KeyDown 89,0",
        "txtB.KeyPress 121", "txtB.KeyUp 89"}},
      {"a click",
       [&] {
         driver.Headless().QueueInput([this](forms::UserInput& in) {
           in.MouseClick(*form->cmdOk, forms::kLeftButton, 0, 30, 30).IgnoreError();
         });
       },
       {"cmdOk.MouseDown 1", "txtB.LostFocus", "cmdOk.GotFocus", "cmdOk.Click", "cmdOk.MouseUp 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(form->txtA->SetFocus().ok());
    form->txtB->SetText("");
    form->txtA->KeyDown = [&](int& k, int) {
      if (k != forms::kKeyReturn) return;
      c.meanwhile();
      log.Add("Enter begins");
      form->txtB->SetFocus().IgnoreError();
      app.DoEvents();
      form->txtB->SetSelStart(0);
      log.Add("Enter ends");
    };
    log.Take();
    driver.TypeAhead("\r");
    app.GetBackend().RunMainLoop();
    // The Enter's character and its release, then what was done while it was handled.
    std::vector<std::string> expected = {"Enter begins", "txtA.LostFocus",   "txtB.GotFocus",
                                         "Enter ends",   "txtA.KeyPress 13", "txtB.KeyUp 13"};
    expected.insert(expected.end(), c.after_the_handler.begin(), c.after_the_handler.end());
    EXPECT_EQ(log.Take(), expected);
  }
  // The next key goes where a slow typist's would: behind what was typed ahead.
  ASSERT_TRUE(form->txtA->SetFocus().ok());
  form->txtB->SetText("");
  form->txtA->KeyDown = [&](int& k, int) {
    if (k != forms::kKeyReturn) return;
    driver.TypeAhead("xy");
    form->txtB->SetFocus().IgnoreError();
    app.DoEvents();
    form->txtB->SetSelStart(0);
  };
  driver.TypeAhead("\r");
  app.GetBackend().RunMainLoop();
  ASSERT_TRUE(app.Input().TypeText("z").ok());
  EXPECT_EQ(form->txtB->Text(), "xyz");

  // A click on a window that the handler closes goes with it.
  class Other : public forms::Form {
   public:
    explicit Other(Application& app) : Form(app, "fOther") { ok = Add<forms::CommandButton>("ok"); }
    forms::CommandButton* ok;
  };
  Other* other = app.Load<Other>("fOther").value();
  ASSERT_TRUE(other->Show().ok());
  bool clicked = false;
  other->ok->Click = [&] { clicked = true; };
  ASSERT_TRUE(form->SetFocus().ok());
  form->txtA->SetFocus().IgnoreError();
  form->txtA->KeyDown = [&](int& k, int) {
    if (k != forms::kKeyReturn) return;
    driver.Headless().QueueInput(
        [&](forms::UserInput& in) { in.MouseClick(*other->ok).IgnoreError(); });
    app.DoEvents();
    app.Unload(*other).IgnoreError();
  };
  ASSERT_TRUE(driver.Press(forms::kKeyReturn).ok());
  EXPECT_FALSE(clicked);
  EXPECT_EQ(app.Forms().Find("fOther"), nullptr);
}

// A modal form or a message box that a key opens is a new level of the loop: the keys typed
// after that key go into it, as a slow typist would type them there, and those that follow its
// closing go back to the window behind it.
TEST_F(FocusKeysTest, AModalFormOrABoxThatAKeyOpensTakesTheKeysTypedAfterIt) {
  class fDlg : public forms::Form {
   public:
    explicit fDlg(Application& app) : Form(app, "fDlg") {
      txtIn = Add<forms::TextBox>("txtIn");
      cmdOk = Add<forms::CommandButton>("cmdOk");
      cmdOk->SetDefault(true);
      cmdOk->Click = [this] { App().Unload(*this).IgnoreError(); };
    }
    forms::TextBox* txtIn;
    forms::CommandButton* cmdOk;
  };
  Show();
  std::string typed_in_dialog;
  int answer = 0;
  form->txtA->KeyDown = [&](int& k, int) {
    if (k == forms::kKeyF2) {
      fDlg* dlg = app.Load<fDlg>("fDlg").value();
      dlg->Unload = [&, dlg](int&) { typed_in_dialog = dlg->txtIn->Text(); };
      dlg->Show(forms::kModal).IgnoreError();
    } else if (k == forms::kKeyF3) {
      answer = app.MsgBox("続けますか？", forms::kMbOkCancel);
    }
  };
  struct Case {
    int key;
    const char* typed_ahead;
    std::string in_dialog;
    int answer;
    const char* behind;
  };
  const Case cases[] = {
      {forms::kKeyF2, "12\r34", "12", 0, "34"},
      {forms::kKeyF3,
       "q\x1b"
       "56",
       "", forms::kIdCancel, "56"},
      {forms::kKeyF3,
       "\r"
       "78",
       "", forms::kIdOk, "78"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed_ahead);
    form->txtA->SetText("");
    typed_in_dialog.clear();
    answer = 0;
    const std::size_t boxes = driver.Headless().MessageBoxes().size();
    driver.Headless().QueueInput([&c](forms::UserInput& in) { in.PressKey(c.key).IgnoreError(); });
    driver.TypeAhead(c.typed_ahead);
    app.GetBackend().RunMainLoop();
    EXPECT_EQ(typed_in_dialog, c.in_dialog);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(form->txtA->Text(), c.behind);
    EXPECT_EQ(app.ActiveForm(), form);
    if (c.answer != 0) {
      ASSERT_EQ(driver.Headless().MessageBoxes().size(), boxes + 1);
      EXPECT_TRUE(driver.Headless().MessageBoxes().back().answered);
    }
  }
}

// The waits that are meant to take the user's input take it inside the handler that waits: a
// DoEvents for it, and SendKeys with wait, whose keys come behind what the user typed before.
TEST_F(FocusKeysTest, WaitsForTheUsersInputTakeItInsideTheHandler) {
  Show();
  form->cmdOk->SetCancel(true);
  form->cmdOk->Click = [this] { log.Add("cmdOk.Click"); };
  struct Case {
    const char* what;
    std::function<void()> wait;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"DoEventsTakingInput",
       [&] { app.DoEventsTakingInput(); },
       {"txtA.KeyDown 75,0", "txtA.KeyPress 107", "txtA.KeyUp 75", "waited"}},
      {"SendKeys with wait",
       [&] { ASSERT_TRUE(app.SendKeys("{ESC}", true).ok()); },
       {"txtA.KeyDown 75,0", "txtA.KeyPress 107", "txtA.KeyUp 75", "cmdOk.Click", "txtA.KeyUp 27",
        "waited"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->txtA->KeyDown = [&](int& k, int) {
      log.Add("txtA.KeyDown " + std::to_string(k) + ",0");
      if (k != forms::kKeyF2) return;
      app.DoEvents();  // a yield: the key typed meanwhile waits
      c.wait();
      log.Add("waited");
    };
    driver.Headless().QueueInput(
        [](forms::UserInput& in) { in.PressKey(forms::kKeyF2).IgnoreError(); });
    driver.TypeAhead("k");
    app.GetBackend().RunMainLoop();
    std::vector<std::string> got = log.Take();
    ASSERT_FALSE(got.empty());
    got.erase(got.begin());  // F2's own KeyDown
    got.pop_back();          // F2's KeyUp
    EXPECT_EQ(got, c.events);
  }
}

// A message box and a modal form are levels of their own. A close or a click aimed at a window
// behind the innermost of them, coming in while it is up, is dropped as it comes, not kept for
// after it: nothing is done before the answer, nor after it, whether the box is answered with
// its button or with a key typed after the action (the keys still go to the front). A second
// close box clicked while the form's own question is up leaves the form where it is.
TEST_F(FocusKeysTest, WhatIsAimedBehindABoxOrAModalFormIsDroppedNotDoneAfterIt) {
  class fDlg : public forms::Form {
   public:
    explicit fDlg(Application& app) : Form(app, "fDlg") {
      txtIn = Add<forms::TextBox>("txtIn");
      cmdOk = Add<forms::CommandButton>("cmdOk");
    }
    forms::TextBox* txtIn;
    forms::CommandButton* cmdOk;
  };
  Show();
  fDlg* dlg = nullptr;
  bool ask_on_unload = false;
  int answer = 0;
  // The program's handlers: F3 shows a box, F2 the modal dialog; in the dialog F3 shows a box and
  // F4 yields, then unloads the dialog; the form asks before it goes.
  auto ask = [&] {
    log.Add("box");
    answer = app.MsgBox("続けますか？", forms::kMbOkCancel);
  };
  form->txtA->KeyDown = [&](int& k, int) {
    if (k == forms::kKeyF3) ask();
    if (k != forms::kKeyF2) return;
    dlg = app.Load<fDlg>("fDlg").value();
    dlg->cmdOk->Click = [&] { log.Add("fDlg.cmdOk.Click"); };
    dlg->Unload = [&](int&) { log.Add("fDlg.Unload"); };
    dlg->txtIn->KeyDown = [&](int& key, int) {
      if (key == forms::kKeyF3) ask();
      if (key != forms::kKeyF4) return;
      log.Add("yield");
      app.DoEvents();
      app.Unload(*dlg).IgnoreError();
    };
    dlg->Show(forms::kModal).IgnoreError();
  };
  form->cmdOk->Click = [&] { log.Add("cmdOk.Click"); };
  form->Unload = [&](int& cancel) {
    log.Add("fEntry.Unload");
    if (ask_on_unload) ask();
    if (answer == forms::kIdCancel) cancel = 1;
  };
  // The dialog, where a front leaves it up, is closed by its script once the box is answered.
  auto close_dialog = [&](forms::Form& f) {
    log.Add("answered");
    app.Unload(f).IgnoreError();
  };
  auto press = [&](int key) {
    driver.Headless().QueueInput([key](forms::UserInput& in) { in.PressKey(key).IgnoreError(); });
  };
  struct Front {
    const char* what;
    std::function<void()> open;  // queues what brings it up
    bool asks;                   // a box, answered Cancel
    std::vector<std::string> events;
  };
  const Front fronts[] = {
      {"a box a key shows", [&] { press(forms::kKeyF3); }, true, {"box"}},
      {"the form's own question as its close box is clicked",
       [&] {
         ask_on_unload = true;
         driver.Headless().QueueInput([&](forms::UserInput& in) { in.Close(*form).IgnoreError(); });
       },
       true,
       {"fEntry.Unload", "box"}},
      {"a box a modal form's key shows",
       [&] {
         press(forms::kKeyF2);
         press(forms::kKeyF3);
         driver.OnModal("fDlg", close_dialog);
       },
       true,
       {"box", "answered", "fDlg.Unload"}},
      {"a modal form whose key yields",
       [&] {
         press(forms::kKeyF2);
         press(forms::kKeyF4);
       },
       false,
       {"yield", "fDlg.Unload"}},
  };
  struct Aim {
    const char* what;
    bool at_the_dialog;
    std::function<void(forms::UserInput&)> act;
  };
  const Aim aims[] = {
      {"the close box of the form", false,
       [&](forms::UserInput& in) { in.Close(*form).IgnoreError(); }},
      {"a click on the form's button", false,
       [&](forms::UserInput& in) { in.MouseClick(*form->cmdOk).IgnoreError(); }},
      {"the close box of the dialog behind the box", true,
       [&](forms::UserInput& in) { in.Close(*dlg).IgnoreError(); }},
      {"a click on the button of the dialog behind the box", true,
       [&](forms::UserInput& in) { in.MouseClick(*dlg->cmdOk).IgnoreError(); }},
  };
  for (const Front& front : fronts) {
    for (const Aim& aim : aims) {
      for (const bool typed : {false, true}) {
        // The dialog is behind a box only where a box is shown from it.
        if (aim.at_the_dialog && (!front.asks || front.events.back() != "fDlg.Unload")) continue;
        if (typed && !front.asks) continue;
        SCOPED_TRACE(std::string(front.what) + ", " + aim.what +
                     (typed ? ", answered with Escape typed after it" : ", answered with Cancel"));
        ASSERT_TRUE(form->txtA->SetFocus().ok());
        ask_on_unload = false;
        answer = 0;
        log.Take();
        front.open();
        driver.Headless().QueueInput(aim.act);
        if (front.asks && typed) driver.TypeAhead("\x1b");
        if (front.asks && !typed) driver.AnswerNextMessageBox(forms::kIdCancel);
        app.GetBackend().RunMainLoop();
        std::vector<std::string> got;
        for (const std::string& line : log.Take()) {
          if (line.find("Focus") == std::string::npos && line.find(".Key") == std::string::npos) {
            got.push_back(line);
          }
        }
        EXPECT_EQ(got, front.events);
        EXPECT_EQ(answer, front.asks ? forms::kIdCancel : 0) << "the box did not take the Escape";
        EXPECT_TRUE(form->IsLoaded() && form->Visible());
        EXPECT_EQ(app.Forms().Find("fDlg"), nullptr);
        EXPECT_EQ(app.ActiveForm(), form);
      }
    }
  }
}

}  // namespace
}  // namespace forms_test
