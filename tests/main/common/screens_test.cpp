// The program's screens by name: a screen not built yet, a registered one opened modal and
// modeless at its saved place, and a screen reached while it is already loaded.
#include "main/common/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "tests/main/installation.h"

namespace common {
namespace {

// A screen of some subsystem: one grid of two columns.
class Screen : public forms::Form {
 public:
  Screen(forms::Application& app, Bxmr&) : forms::Form(app, "fWBxmr20") {
    Move(0, 0, 6000, 4000);
    auto* grid = Add<forms::Grid>("TDBGrid1");
    grid->AddColumn("A").SetWidth(1000);
    grid->AddColumn("B").SetWidth(2000);
  }
};

class Screens : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrKeyIni = "qrvornky.ini";
    b_->app = &app_;
  }
  forms::Application app_;
  forms::Driver driver_{app_};
};

TEST_F(Screens, AScreenNotBuiltYetOpensNothing) {
  for (int modal : {forms::kModal, forms::kModeless}) {
    const core::Status shown = b_->screens.Show("fWBxmr20", modal);
    EXPECT_EQ(shown.code(), kErrScreenNotBuilt);
  }
  EXPECT_EQ(b_->screens.Load("fWBxmr20").status().code(), kErrScreenNotBuilt);
  EXPECT_EQ(app_.Forms().Count(), 0);
  b_->screens.Unload("fWBxmr20");  // nothing to unload
  // Without windows at all (a procedure run on its own) nothing is loaded either.
  b_->app = nullptr;
  b_->screens.RegisterForm<Screen>("fWBxmr20");
  EXPECT_FALSE(b_->screens.Load("fWBxmr20").ok());
}

TEST_F(Screens, ARegisteredScreenOpensAtItsSavedPlaceWithItsColumnWidths) {
  b_->screens.RegisterForm<Screen>("fWBxmr20");
  ASSERT_TRUE(b_->screens.IsRegistered("fWBxmr20"));
  ASSERT_EQ(WriteVornDirIni(*b_, "fWBxmr20", "top", "300"), 1);
  ASSERT_EQ(WriteVornDirIni(*b_, "fWBxmr20", "left", "450"), 1);
  ASSERT_EQ(WriteVornDirIni(*b_, "fWBxmr20", "GridColm", "1500,2500"), 1);
  ASSERT_EQ(WriteVornDirIni(*b_, "fWBxmr20", "GridColm1", "700,800"), 1);
  struct Case {
    const char* what;
    int modal;
    bool widths;
    forms::Twips width_a;
  };
  const Case cases[] = {
      {"modal, no widths", forms::kModal, false, 1000},
      {"modeless with widths", forms::kModeless, true, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool seen_modal = false;
    forms::Twips width = 0, top = 0, left = 0;
    auto look = [&](forms::Form& f) {
      seen_modal = f.IsModal();
      top = f.Top();
      left = f.Left();
      width = f.FindAs<forms::Grid>("TDBGrid1")->Column(0).Width();
    };
    if (c.modal == forms::kModal) {
      driver_.OnModal("fWBxmr20", [&](forms::Form& f) {
        look(f);
        app_.Unload(f).IgnoreError();
      });
    }
    core::Status shown = c.widths ? b_->screens.Show("fWBxmr20", c.modal, {{"TDBGrid1", ""}})
                                  : b_->screens.Show("fWBxmr20", c.modal);
    ASSERT_TRUE(shown.ok()) << shown.message();
    if (c.modal == forms::kModeless) {
      forms::Form* f = app_.Forms().Find("fWBxmr20");
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->Visible());
      look(*f);
    }
    EXPECT_EQ(seen_modal, c.modal == forms::kModal);
    EXPECT_EQ(top, 300);
    EXPECT_EQ(left, 450);
    EXPECT_EQ(width, c.width_a);
  }
  // Open already: the same window, loaded once.
  forms::Form* first = app_.Forms().Find("fWBxmr20");
  ASSERT_TRUE(b_->screens.Load("fWBxmr20").ok());
  EXPECT_EQ(b_->screens.Load("fWBxmr20").value(), first);
  b_->screens.Unload("fWBxmr20");
  EXPECT_EQ(app_.Forms().Find("fWBxmr20"), nullptr);
}

// A loader may refuse: its screen stays closed and the caller learns why.
TEST_F(Screens, ALoaderThatFailsOpensNothing) {
  int loads = 0;
  b_->screens.Register("fWBxmr30", [&](Bxmr&) -> core::Result<forms::Form*> {
    ++loads;
    return core::Status(53, "BEXGROUP.TXT");
  });
  const core::Status shown = b_->screens.Show("fWBxmr30", forms::kModeless);
  EXPECT_EQ(shown.code(), 53);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(app_.Forms().Count(), 0);
}

}  // namespace
}  // namespace common
