// The operation choice dialog through the forms layer's driver: ticking and unticking rows,
// clicks beside the rows, OK without a tick, and the part code's name from the index.
#include "linktools/vrauto02/frm_qva061.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_frs.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;
using vrauto02::frmQVA061;

class OperationDialog : public LinkFixture {
 protected:
  OperationDialog() {
    Env();
    s_->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s_);
    s_->gobjCarInfo->DriveBuffer = "Q:\\";
    s_->gobjCarInfo->ModelCode = "T01";
    s_->gobjFRS = std::make_unique<linktools::clsFRS>(*s_);
    auto earlier = std::make_shared<linktools::clsOperationAB>();
    earlier->OperationCode = "0000001";
    s_->gobjFRS->AddResultObject(earlier);
    for (const char* code : {"4701010", "4701020", "4701030"}) {
      auto op = std::make_shared<linktools::clsOperationAB>();
      op->PartCode = "0446501";
      op->OperationCode = code;
      s_->gobjFRS->FRSSelectObject().push_back(op);
    }
  }
  // Loads the dialog for 0446501 and shows it, running `script` while it is up.
  void Show(std::function<void(frmQVA061&)> script) {
    d_.OnModal("frmQVA061", [script](forms::Form& f) { script(dynamic_cast<frmQVA061&>(f)); });
    auto form = app_.Load<frmQVA061>("frmQVA061", *s_);
    ASSERT_TRUE(form.ok());
    form.value()->SetPartInfo("0446501");
    ASSERT_TRUE(form.value()->Show(forms::kModal).ok());
  }
  std::vector<std::string> Results() const {
    std::vector<std::string> out;
    for (const auto& op : s_->gobjFRS->FRSResultObject()) out.push_back(op->OperationCode);
    return out;
  }
  static std::vector<std::string> Choices(frmQVA061& form) {
    std::vector<std::string> out;
    for (int r = 0; r < form.tdgQVA061->RecordCount(); ++r) {
      out.push_back(form.tdgQVA061->CellValue(r, 1));
    }
    return out;
  }

  forms::HeadlessBackend& backend() {
    return dynamic_cast<forms::HeadlessBackend&>(app_.GetBackend());
  }

  forms::Application app_;
  forms::Driver d_{app_};
};

TEST_F(OperationDialog, TickedRowsAreAppendedInRowOrder) {
  std::string index(256, ' ');
  Put(index, 16, "フロントブレーキパッド");
  fake_.Script("FC214C", Reply::Returns(0, {{4, index}}));
  Show([&](frmQVA061& form) {
    EXPECT_EQ(form.lblPartCode->Caption(), "0446501");
    EXPECT_EQ(text::vb::Trim(form.lblPartName->Caption()), "フロントブレーキパッド");
    EXPECT_FALSE(form.tdgQVA061->Column(0).Visible());
    // Any column of a row ticks it; a second click clears the tick again.
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA061, 2, 3).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA061, 1, 1).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA061, 0, 5).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA061, 1, 2).ok());
    EXPECT_EQ(Choices(form), (std::vector<std::string>{"True", "False", "True"}));
    EXPECT_EQ(form.tdgQVA061->CurrentRecord(), 1);
    // The header and the space below the last row are no rows.
    EXPECT_TRUE(d_.Mouse(*form.tdgQVA061, forms::kLeftButton, 600, 100).ok());
    EXPECT_TRUE(d_.Mouse(*form.tdgQVA061, forms::kLeftButton, 600, 3000).ok());
    EXPECT_EQ(Choices(form), (std::vector<std::string>{"True", "False", "True"}));
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  EXPECT_FALSE(app_.Forms().Find("frmQVA061")) << "OK with a tick unloads the dialog";
  EXPECT_EQ(Results(), (std::vector<std::string>{"0000001", "4701010", "4701030"}));
}

TEST_F(OperationDialog, OkWithoutATickAsksAgainAndTheDialogStays) {
  fake_.Script("FC214C", Reply::Returns(1));
  Show([&](frmQVA061& form) {
    // The look-up failed: the designed texts stay.
    EXPECT_EQ(form.lblPartCode->Caption(), "XXXXXXX");
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
    ASSERT_EQ(backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(backend().MessageBoxes()[0].prompt, "選択されていません！");
    EXPECT_EQ(backend().MessageBoxes()[0].title, "VRAuto02");
    EXPECT_EQ(backend().MessageBoxes()[0].style, forms::kMbExclamation);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(Results(), (std::vector<std::string>{"0000001"}));
    // Neither the close box nor Escape leaves it.
    EXPECT_TRUE(d_.Close(form).ok());
    EXPECT_TRUE(d_.Press(forms::kKeyEscape).ok());
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA061, 1, 2).ok());
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  EXPECT_EQ(Results(), (std::vector<std::string>{"0000001", "4701020"}));
}

}  // namespace
}  // namespace linktools_test
