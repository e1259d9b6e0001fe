// Form life cycle: load, show, activation, resize re-entry, modal nesting, unload with cancel.
#include <gtest/gtest.h>

#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "tests/platform/forms/event_log.h"

namespace forms_test {
namespace {

using forms::Application;
using forms::Driver;

// A form that logs its life-cycle events into a shared log.
class LoggedForm : public forms::Form {
 public:
  LoggedForm(Application& app, std::string name, EventLog& log) : Form(app, name), log_(log) {
    txt = Add<forms::TextBox>("txt");
    cmd = Add<forms::CommandButton>("cmd");
    Load = [this] { log_.Add(Name() + ".Load"); };
    Activate = [this] { log_.Add(Name() + ".Activate"); };
    Deactivate = [this] { log_.Add(Name() + ".Deactivate"); };
    Resize = [this] { log_.Add(Name() + ".Resize"); };
    QueryUnload = [this](int& cancel, int mode) {
      log_.Add(Name() + ".QueryUnload " + std::to_string(mode));
      cancel = refuse_query;
    };
    Unload = [this](int& cancel) {
      log_.Add(Name() + ".Unload");
      cancel = refuse_unload;
    };
    txt->GotFocus = [this] { log_.Add(Name() + ".txt.GotFocus"); };
    txt->LostFocus = [this] { log_.Add(Name() + ".txt.LostFocus"); };
  }
  forms::TextBox* txt;
  forms::CommandButton* cmd;
  int refuse_query = 0;
  int refuse_unload = 0;

 private:
  EventLog& log_;
};

class FormTest : public ::testing::Test {
 protected:
  LoggedForm* LoadForm(const std::string& name) {
    auto r = app.Load<LoggedForm>(name, name, log);
    EXPECT_TRUE(r.ok()) << r.status().message();
    return r.ok() ? r.value() : nullptr;
  }
  Application app;
  Driver driver{app};
  EventLog log;
};

// A form designed at (1000, 2000), 6000 x 4000, with the given start-up position.
class PlacedForm : public forms::Form {
 public:
  PlacedForm(Application& app, std::string name, int position) : Form(app, std::move(name)) {
    Move(1000, 2000, 6000, 4000);
    SetStartUpPosition(position);
    Load = [this] { at_load = {Left(), Top()}; };
  }
  std::pair<forms::Twips, forms::Twips> at_load;
};

// The headless screen is 15360 x 11520 twips; the owner is the form active at the load.
TEST_F(FormTest, TheStartUpPositionPlacesTheFormWhenItIsLoaded) {
  struct Case {
    int position;
    bool owner_shown;
    forms::Twips left, top;
  } cases[] = {
      {forms::kStartUpManual, true, 1000, 2000},
      {forms::kStartUpCenterScreen, true, (15360 - 6000) / 2, (11520 - 4000) / 2},
      {forms::kStartUpCenterOwner, true, 3000 + (9000 - 6000) / 2, 1500 + (6000 - 4000) / 2},
      {forms::kStartUpCenterOwner, false, (15360 - 6000) / 2, (11520 - 4000) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + (c.owner_shown ? " with owner" : ""));
    LoggedForm* owner = LoadForm("fOwner");
    owner->Move(3000, 1500, 9000, 6000);
    if (c.owner_shown) {
      ASSERT_TRUE(owner->Show().ok());
    }
    auto placed = app.Load<PlacedForm>("fPlaced", "fPlaced", c.position);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value()->Left(), c.left);
    EXPECT_EQ(placed.value()->Top(), c.top);
    EXPECT_EQ(placed.value()->at_load, std::make_pair(c.left, c.top)) << "placed before Load";
    // The opener may place it from there (a stored layout).
    placed.value()->Move(300, 400);
    ASSERT_TRUE(placed.value()->Show().ok());
    EXPECT_EQ(placed.value()->Left(), 300);
    ASSERT_TRUE(app.Unload(*placed.value()).ok());
    ASSERT_TRUE(app.Unload(*owner).ok());
  }
}

TEST_F(FormTest, FirstShowRaisesResizeActivateAndFocusInsideShow) {
  LoggedForm* f = LoadForm("fMain");
  EXPECT_EQ(log.Take(), std::vector<std::string>{"fMain.Load"});
  ASSERT_TRUE(f->Show().ok());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"fMain.Resize", "fMain.Activate", "fMain.txt.GotFocus"}));
  ASSERT_TRUE(f->Hide().ok());
  log.Take();
  ASSERT_TRUE(f->Show().ok());  // a later Show: Activate again, no Resize, focus kept
  EXPECT_EQ(log.Take(), std::vector<std::string>{"fMain.Activate"});
}

TEST_F(FormTest, LoadReturnsTheLoadedFormAndNeverCreatesASecond) {
  LoggedForm* a = LoadForm("fMain");
  LoggedForm* b = LoadForm("fMain");
  EXPECT_EQ(a, b);
  EXPECT_EQ(app.Forms().Count(), 1);
  EXPECT_EQ(app.Forms().Find("FMAIN"), a);
  EXPECT_EQ(app.Forms().Find("fOther"), nullptr);
}

TEST_F(FormTest, UnloadOfAFormThatIsNotLoadedDoesNothing) {
  EXPECT_TRUE(app.Unload("fNothing").ok());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(FormTest, UnloadInsideLoadIsAFailureTheCallerSees) {
  class SelfUnloading : public forms::Form {
   public:
    explicit SelfUnloading(Application& app) : Form(app, "fGone") {
      Load = [this, &app] {
        app.Unload(*this).IgnoreError();
        after_unload = true;  // the code after the Unload still runs
      };
    }
    bool after_unload = false;
  };
  auto r = app.Load<SelfUnloading>("fGone");
  EXPECT_EQ(r.status().code(), forms::kErrObjectUnloaded);
  EXPECT_EQ(app.Forms().Find("fGone"), nullptr);
}

TEST_F(FormTest, UnloadFromItsOwnHandlerLetsTheRestOfTheHandlerRun) {
  LoggedForm* f = LoadForm("fDlg");
  ASSERT_TRUE(f->Show().ok());
  bool ran_after = false;
  f->cmd->Click = [&] {
    app.Unload(*f).IgnoreError();
    ran_after = !f->IsLoaded();  // the object is still there, no longer loaded
  };
  ASSERT_TRUE(driver.Click(*f->cmd).ok());
  EXPECT_TRUE(ran_after);
  EXPECT_EQ(app.Forms().Count(), 0);
}

TEST_F(FormTest, QueryUnloadAndUnloadCancelKeepTheForm) {
  LoggedForm* f = LoadForm("fMain");
  ASSERT_TRUE(f->Show().ok());
  log.Take();
  f->refuse_query = 1;
  ASSERT_TRUE(driver.Close(*f).ok());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"fMain.QueryUnload 0"});
  EXPECT_TRUE(f->IsLoaded());
  f->refuse_query = 0;
  f->refuse_unload = 1;
  ASSERT_TRUE(app.Unload(*f).ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"fMain.QueryUnload 1", "fMain.Unload"}));
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_TRUE(f->Visible());
  f->refuse_unload = 0;
  ASSERT_TRUE(app.Unload(*f).ok());
  EXPECT_FALSE(f->IsLoaded());
}

TEST_F(FormTest, CloseBoxDoesNothingWhenTheCloseItemIsRemoved) {
  LoggedForm* f = LoadForm("fWizard");
  f->SetCloseItemRemoved(true);
  ASSERT_TRUE(f->Show().ok());
  log.Take();
  ASSERT_TRUE(driver.Close(*f).ok());
  EXPECT_TRUE(log.Take().empty());
  EXPECT_TRUE(f->IsLoaded());
}

TEST_F(FormTest, ModalShowReturnsAfterTheFormIsUnloadedAndReactivatesTheCaller) {
  LoggedForm* main = LoadForm("fMain");
  ASSERT_TRUE(main->Show().ok());
  std::vector<std::string> order;
  main->cmd->Click = [&] {
    LoggedForm* dlg = LoadForm("fDlg");
    order.push_back("before show");
    dlg->Show(forms::kModal).IgnoreError();
    order.push_back("after show");
  };
  driver.OnModal("fDlg", [&](forms::Form& dlg) {
    order.push_back("script");
    // The main form takes no input while the dialog is up.
    EXPECT_EQ(driver.Click(*main->txt).code(), forms::kErrNotReachable);
    auto* d = static_cast<LoggedForm*>(&dlg);
    d->cmd->Click = [&app = app, d] { app.Unload(*d).IgnoreError(); };
    EXPECT_TRUE(driver.Click(*d->cmd).ok());
  });
  log.Take();
  ASSERT_TRUE(driver.Click(*main->cmd).ok());
  EXPECT_EQ(order, (std::vector<std::string>{"before show", "script", "after show"}));
  std::vector<std::string> got = log.Take();
  std::vector<std::string> want = {"fMain.txt.LostFocus", "fDlg.Load",          "fDlg.Resize",
                                   "fMain.Deactivate",    "fDlg.Activate",      "fDlg.txt.GotFocus",
                                   "fDlg.txt.LostFocus",  "fDlg.QueryUnload 1", "fDlg.Unload",
                                   "fMain.Activate"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(app.ActiveForm(), main);
}

// A turn of the loop for each user action, on the main form and in a modal form's loop; the
// events an action raises, and the modal form's life shown from it, are in its turn.
TEST_F(FormTest, ATurnBeginsWithEachEventOfTheRunningLoop) {
  int turns = 0;
  app.SetTurnHook([&] { ++turns; });
  LoggedForm* main = LoadForm("fMain");
  ASSERT_TRUE(main->Show().ok());
  std::vector<int> seen;
  main->txt->GotFocus = [&] { seen.push_back(turns); };
  main->cmd->Click = [&] {
    seen.push_back(turns);
    main->txt->SetFocus().IgnoreError();  // GotFocus inside the click
    app.MsgBox("a box");
    LoggedForm* dlg = LoadForm("fDlg");
    dlg->cmd->Click = [&] { seen.push_back(turns); };
    dlg->Show(forms::kModal).IgnoreError();
    seen.push_back(turns);
  };
  // The first time a click in the dialog and its close box; the second time the dialog, left
  // without a script, is closed as with its close box.
  driver.OnModal("fDlg", [&](forms::Form& f) {
    auto& dlg = static_cast<LoggedForm&>(f);
    EXPECT_TRUE(driver.Click(*dlg.cmd).ok());
    EXPECT_TRUE(driver.Close(dlg).ok());
  });
  turns = 0;
  ASSERT_TRUE(driver.Click(*main->cmd).ok());
  ASSERT_TRUE(driver.Click(*main->cmd).ok());
  // Per click on fMain: its Click and the GotFocus inside it, the dialog's click, the Click
  // again once the close box has ended the dialog's Show.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 3, 4, 4, 5}));
}

TEST_F(FormTest, NestedModalFormsUnwindInOrder) {
  LoggedForm* main = LoadForm("fMain");
  ASSERT_TRUE(main->Show().ok());
  std::vector<std::string> order;
  main->cmd->Click = [&] {
    LoggedForm* a = LoadForm("fA");
    a->cmd->Click = [&, a] {
      LoggedForm* b = LoadForm("fB");
      b->Show(forms::kModal).IgnoreError();
      order.push_back("B returned, active " + app.ActiveForm()->Name());
      a->Hide().IgnoreError();
    };
    a->Show(forms::kModal).IgnoreError();
    order.push_back("A returned, active " + app.ActiveForm()->Name());
  };
  driver.OnModal("fA", [&](forms::Form& f) {
    EXPECT_TRUE(driver.Click(*static_cast<LoggedForm&>(f).cmd).ok());
  });
  // fB has no script: it is closed as with its close box.
  ASSERT_TRUE(driver.Click(*main->cmd).ok());
  EXPECT_EQ(order, (std::vector<std::string>{"B returned, active fA", "A returned, active fMain"}));
  EXPECT_EQ(app.Forms().Find("fB"), nullptr);
  ASSERT_NE(app.Forms().Find("fA"), nullptr);  // hidden, still loaded
  EXPECT_FALSE(app.Forms().Find("fA")->Visible());
  EXPECT_TRUE(app.ModalStack().empty());
}

TEST_F(FormTest, ModalFormUnloadedByItsScriptStaysValidUntilShowReturns) {
  LoggedForm* dlg = LoadForm("fDlg");
  LoggedForm* main = LoadForm("fMain");
  ASSERT_TRUE(main->Show().ok());
  driver.OnModal("fDlg", [&](forms::Form& f) {
    ASSERT_TRUE(driver.Close(f).ok());
    // Further user actions while Show is still on the stack must not destroy the form.
    EXPECT_TRUE(driver.Click(*main->cmd).ok());
    EXPECT_FALSE(f.IsLoaded());
  });
  ASSERT_TRUE(dlg->Show(forms::kModal).ok());
  EXPECT_EQ(app.Forms().Find("fDlg"), nullptr);
}

TEST_F(FormTest, ModalFormThatRefusesToCloseIsHiddenSoTheRunGoesOn) {
  LoggedForm* dlg = LoadForm("fStubborn");
  dlg->refuse_unload = 1;
  ASSERT_TRUE(dlg->Show(forms::kModal).ok());
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(dlg->IsLoaded());
}

// A modeless Show from the handler of a modal form: refused while the modal form is shown, taken
// once it has unloaded or hidden itself (a dialog's translation closes it, then shows the next
// screen), although its Show has not returned yet.
TEST_F(FormTest, ModelessShowFromAModalFormWorksOnceItHasGone) {
  enum Gone { kStays, kUnloaded, kHidden };
  struct Case {
    Gone gone;
    int code;
  } cases[] = {{kStays, forms::kErrModalShown}, {kUnloaded, 0}, {kHidden, 0}};
  for (const Case& c : cases) {
    LoggedForm* main = LoadForm("fMain");
    ASSERT_TRUE(main->Show().ok());
    LoggedForm* next = LoadForm("fNext");
    LoggedForm* dlg = LoadForm("fDlg");
    core::Status shown;
    dlg->cmd->Click = [&, dlg] {
      if (c.gone == kUnloaded) app.Unload(*dlg).IgnoreError();
      if (c.gone == kHidden) dlg->Hide().IgnoreError();
      shown = next->Show();
    };
    driver.OnModal("fDlg", [&](forms::Form&) { EXPECT_TRUE(driver.Click(*dlg->cmd).ok()); });
    ASSERT_TRUE(dlg->Show(forms::kModal).ok());
    EXPECT_EQ(shown.code(), c.code) << c.gone;
    EXPECT_EQ(next->Visible(), c.code == 0) << c.gone;
    if (c.code == 0) {
      EXPECT_EQ(app.ActiveForm(), next) << c.gone;
      // The next screen takes the user's input while the main form stays behind it.
      EXPECT_TRUE(driver.Click(*next->txt).ok()) << c.gone;
    }
    EXPECT_TRUE(app.ModalStack().empty());
    for (const char* name : {"fDlg", "fNext", "fMain"}) app.Unload(name).IgnoreError();
  }
}

// Resize: a handler that enforces a minimum size raises Resize again once, and stops.
TEST_F(FormTest, ResizeHandlerThatSetsTheSizeReentersOnceAndEnds) {
  LoggedForm* f = LoadForm("fMain");
  std::vector<std::string> sizes;
  f->Resize = [&] {
    sizes.push_back(forms::NumberText(f->Width()) + "x" + forms::NumberText(f->Height()));
    if (f->WindowState() == forms::kWindowMinimized) return;
    if (f->Height() < 8475) f->SetHeight(8475);
    if (f->Width() < 12000) f->SetWidth(12000);
  };
  f->Move(0, 0, 13000, 9000);
  ASSERT_TRUE(f->Show().ok());
  sizes.clear();
  ASSERT_TRUE(driver.Resize(*f, 6000.5, 5000).ok());
  EXPECT_EQ(sizes, (std::vector<std::string>{"6000.5x5000", "6000.5x8475", "12000x8475"}));
  EXPECT_EQ(f->Width(), 12000);
}

TEST_F(FormTest, ResizeHandlerThatAlwaysChangesTheSizeStopsAtAFixedDepth) {
  LoggedForm* f = LoadForm("fMain");
  int calls = 0;
  f->Resize = [&] {
    ++calls;
    f->SetWidth(f->Width() + 15);
  };
  ASSERT_TRUE(f->Show().ok());
  EXPECT_GT(calls, 1);
  EXPECT_LE(calls, 8);
}

TEST_F(FormTest, NoResizeWhileMinimisedAndOneOnRestore) {
  LoggedForm* f = LoadForm("fMain");
  ASSERT_TRUE(f->Show().ok());
  log.Take();
  ASSERT_TRUE(driver.Minimize(*f).ok());
  f->SetWidth(9999);
  EXPECT_TRUE(log.Take().empty());
  ASSERT_TRUE(driver.Restore(*f).ok());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"fMain.Resize"});
}

TEST_F(FormTest, ActivationBetweenFormsRaisesNoControlFocusEvents) {
  LoggedForm* a = LoadForm("fA");
  LoggedForm* b = LoadForm("fB");
  ASSERT_TRUE(a->Show().ok());
  ASSERT_TRUE(b->Show().ok());
  log.Take();
  ASSERT_TRUE(app.Input().Activate(*a).ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"fB.Deactivate", "fA.Activate"}));
  EXPECT_TRUE(a->txt->HasFocus());
  EXPECT_TRUE(b->txt->HasFocus());  // each form keeps its own focused control
}

TEST_F(FormTest, SetFocusOnAnotherFormActivatesItButHidingAControlDoesNot) {
  LoggedForm* a = LoadForm("fA");
  LoggedForm* b = LoadForm("fB");
  ASSERT_TRUE(a->Show().ok());
  ASSERT_TRUE(b->Show().ok());
  a->txt->SetVisible(false);  // a's focus moves on to its button; b stays active
  EXPECT_EQ(app.ActiveForm(), b);
  EXPECT_TRUE(a->cmd->HasFocus());
  ASSERT_TRUE(a->cmd->SetFocus().ok());
  EXPECT_EQ(app.ActiveForm(), a);
}

TEST_F(FormTest, EndStopsModalLoopsAndDelivery) {
  LoggedForm* dlg = LoadForm("fDlg");
  driver.OnModal("fDlg", [&](forms::Form&) { app.End(3); });
  ASSERT_TRUE(dlg->Show(forms::kModal).ok());
  EXPECT_TRUE(app.Ended());
  EXPECT_EQ(app.ExitCode(), 3);
  EXPECT_EQ(driver.Click(*dlg->cmd).code(), forms::kErrNotReachable);
}

}  // namespace
}  // namespace forms_test
