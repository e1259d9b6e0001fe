// The position dialog through the forms layer's driver: the columns of the elements that differ,
// the choice of a row, OK without a choice, and no way out but OK.
#include "linktools/catalog/frm_qva011.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using linktools::frmQVA011;
using Reply = vorn32::FakeCatalogLibrary::Reply;

class PositionDialog : public LinkFixture {
 protected:
  PositionDialog() {
    Env();
    s_->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s_);
    linktools::clsCarInfo& car = *s_->gobjCarInfo;
    car.ModelSeries = "TWX100";
    car.ElementTitle = {"エンジン", "グレード", "変速機"};
    // Three positions: the first two fit the vehicle and differ only in their grade.
    std::string buffer;
    for (const char* grade : {"G", "X", "S"}) {
      std::string r(94, ' ');
      Put(r, 10, "0601");
      Put(r, 18, "NCP105");
      Put(r, 30, "2NZ-FE");
      Put(r, 38, grade);
      Put(r, 46, "4AT");
      buffer += r;
    }
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, buffer + "*"}}));
    EXPECT_EQ(car.PosTable().Initialize("P02", "Q:\\", "T01"), 0);
    car.PosTable().mutable_records()[0].Selected = true;
    car.PosTable().mutable_records()[1].Selected = true;
    fake_.SetDefault("GetAppNameC", Reply::Returns(1, {{3, "名称"}}));
    fake_.SetDefault("FC206C", Reply::Returns(992));
  }
  // Shows the dialog and runs `script` while it is up.
  void Show(std::function<void(forms::Form&)> script) {
    d_.OnModal("frmQVA011", std::move(script));
    auto form = app_.Load<frmQVA011>("frmQVA011", *s_);
    ASSERT_TRUE(form.ok());
    ASSERT_TRUE(form.value()->Show(forms::kModal).ok());
    EXPECT_FALSE(app_.Forms().Find("frmQVA011")) << "OK unloads the dialog";
  }
  std::vector<bool> Selected() const { return SelectedMarks(s_->gobjCarInfo->PosTable()); }

  forms::Application app_;
  forms::Driver d_{app_};
};

TEST_F(PositionDialog, ShowsTheElementsInWhichThePositionsDiffer) {
  Show([&](forms::Form& f) {
    auto& form = dynamic_cast<frmQVA011&>(f);
    std::vector<int> shown;
    for (int c = 0; c < form.tdgPosName->ColumnCount(); ++c) {
      if (form.tdgPosName->Column(c).Visible()) shown.push_back(c);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(form.tdgPosName->Column(7).Caption(), "グレード");
    EXPECT_EQ(form.tdgPosName->RecordCount(), 2);
    EXPECT_EQ(form.tdgPosName->CellText(1, 7), "X       ");
    EXPECT_EQ(form.tdgAppName->CellText(1, 4), "X       ");
    EXPECT_EQ(text::vb::Trim(form.tdgAppName->CellText(1, 5)), "名称");
    EXPECT_EQ(form.tdgAppName->Column(5).Width(), 2800);
    EXPECT_FALSE(form.tdgAppName->Column(2).Visible());
    // Neither the close box nor Escape leaves the dialog.
    EXPECT_TRUE(d_.Close(form).ok());
    EXPECT_TRUE(d_.Press(forms::kKeyEscape).ok());
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  // OK without a choice: both stay, the first loses the grade that was to be chosen.
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(s_->gobjCarInfo->PosTable().records()[0].Element[1], "");
  EXPECT_EQ(s_->gobjCarInfo->PosTable().records()[0].Element[0], "2NZ-FE  ");
  // The window: no month entry, the first position's own period.
  EXPECT_EQ(fake_.CallsOf("FC206C").size(), 1u);
  EXPECT_EQ(s_->gobjCarInfo->StartYear, "0601");
}

TEST_F(PositionDialog, TheChosenRowAloneStaysSelected) {
  Show([&](forms::Form& f) {
    auto& form = dynamic_cast<frmQVA011&>(f);
    EXPECT_TRUE(d_.ClickCell(*form.tdgAppName, 1, 1).ok());
    EXPECT_EQ(form.tdgPosName->CurrentRecord(), 1);  // the other grid follows
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(s_->gobjCarInfo->PosTable().records()[1].Element[1], "X       ");
}

TEST_F(PositionDialog, ADiscFileItCannotReadClosesItWithTheDiscError) {
  // The application names are read as the dialog loads, the month changes at OK. A file that
  // cannot be read closes the dialog (before it is shown, for the names) and marks the run to
  // end with the disc error; a whole file without the element's name shows it blank.
  struct Case {
    const char* name;
    Reply app_name;
    Reply month;
    bool shown;
    const char* grade_name;  // as the dialog shows it
    bool disc_error;
    std::size_t month_reads;
  };
  const Case cases[] = {
      {"the application names", Reply::Returns(vorn32::kDiscError), Reply::Returns(992), false, "",
       true, 0},
      {"the month changes", Reply::Returns(1, {{3, "名称"}}), Reply::Returns(vorn32::kDiscError),
       true, "名称", true, 1},
      {"a name the file lacks", Reply::Returns(vorn32::kNotFound), Reply::Returns(992), true, "",
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    fake_.SetDefault("GetAppNameC", c.app_name);
    fake_.SetDefault("FC206C", c.month);
    s_->disc_error = false;
    bool shown = false;
    if (c.shown) {
      d_.OnModal("frmQVA011", [&](forms::Form& f) {
        shown = true;
        auto& form = dynamic_cast<frmQVA011&>(f);
        EXPECT_EQ(text::vb::Trim(form.tdgAppName->CellText(1, 5)), c.grade_name);
        EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
      });
    }
    auto form = app_.Load<frmQVA011>("frmQVA011", *s_);
    if (form.ok()) {
      EXPECT_TRUE(form.value()->Show(forms::kModal).ok());
    }
    EXPECT_EQ(form.ok(), c.shown);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(app_.Forms().Find("frmQVA011"));
    EXPECT_EQ(s_->disc_error, c.disc_error);
    EXPECT_EQ(fake_.CallsOf("FC206C").size(), c.month_reads);
    if (!c.shown) {
      EXPECT_EQ(fake_.CallsOf("GetAppNameC").size(), 1u) << "no name asked after it";
    }
  }
}

}  // namespace
}  // namespace linktools_test
