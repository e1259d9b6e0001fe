// The hit selection dialog through the forms layer's driver: groups of hits by part number,
// choosing and clearing a group, the cells that open the equipment-code and usage dialogs, and
// OK without a choice.
#include "linktools/vrauto01/frm_qva051.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/vrauto01/bas_qvps.h"
#include "linktools/vrauto01/frm_qva097.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;
using vrauto01::frmQVA051;

class HitDialog : public LinkFixture {
 protected:
  HitDialog() : state_(*root_, fake_) {
    state_.gobjCarInfo = std::make_unique<linktools::clsCarInfo>(state_);
    state_.gobjCarInfo->DriveBuffer = "Q:\\";
    state_.gobjCarInfo->ExtraBuffer = "AA1";
    state_.gobjCarInfo->ModelSeries = "TWX100";
    state_.gobjPartsInfo = std::make_unique<linktools::clsPartsInfo>(state_);
    // Five hits A, A, B, A, C: four groups.
    int n = 0;
    for (const char* no : {"A0001", "A0001", "B0001", "A0001", "C0001"}) {
      auto hit = std::make_shared<linktools::clsCatalog>();
      hit->PartCode = "0446501";
      hit->PartNo = no;
      hit->Price = std::to_string(1000 * ++n);
      hit->SpecCode = n == 2 ? "SP001 SP002 SP003" : "";
      hit->Usage = n == 2 ? std::string(31, 'U') : std::string(30, 'U');
      state_.gobjPartsInfo->CatalogSelectObject().push_back(hit);
    }
  }
  void Show(std::function<void(frmQVA051&)> script) {
    d_.OnModal("frmQVA051", [script](forms::Form& f) { script(dynamic_cast<frmQVA051&>(f)); });
    auto form = app_.Load<frmQVA051>("frmQVA051", state_);
    ASSERT_TRUE(form.ok());
    ASSERT_TRUE(form.value()->Show(forms::kModal).ok());
    EXPECT_FALSE(app_.Forms().Find("frmQVA051")) << "OK unloads the dialog";
  }
  // The chosen mark of each row, as the yellow rows show it.
  static std::string Chosen(frmQVA051& form) {
    std::string out;
    for (int r = 0; r < form.tdgQVA051->RecordCount(); ++r) {
      out += form.tdgQVA051->CellValue(r, 18);
    }
    return out;
  }
  std::vector<std::string> Filed() const {
    std::vector<std::string> out;
    for (const auto& hit : state_.gobjPartsInfo->CatalogResultObject()) {
      out.push_back(hit->PartNo + " " + hit->Price + hit->PartName);
    }
    return out;
  }

  vrauto01::VRAuto01State state_;
  forms::Application app_;
  forms::Driver d_{app_};
};

TEST_F(HitDialog, AClickChoosesOrClearsAWholeGroup) {
  Show([&](frmQVA051& form) {
    std::vector<std::string> groups;
    for (int r = 0; r < 5; ++r) groups.push_back(form.tdgQVA051->CellValue(r, 0));
    EXPECT_EQ(groups, (std::vector<std::string>{"1", "", "2", "3", "4"}));
    EXPECT_EQ(form.tdgQVA051->CellValue(1, 19), "1");
    EXPECT_EQ(form.tdgQVA051->CellValue(4, 14), "5,000");
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 1, 2).ok());
    EXPECT_EQ(Chosen(form), "11000");
    EXPECT_EQ(form.tdgQVA051->StyleOf(0, 3).back_color, forms::kColorYellow);
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 3, 8).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 4, 2).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 4, 2).ok());  // cleared again
    EXPECT_EQ(Chosen(form), "11010");
    // Marks without a "*" (no equipment code, a usage of 30 characters) do nothing; nor
    // does the header.
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 2, 5).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 2, 7).ok());
    EXPECT_TRUE(d_.Mouse(*form.tdgQVA051, forms::kLeftButton, 600, 100).ok());
    EXPECT_EQ(Chosen(form), "11010");
    EXPECT_TRUE(d_.Close(form).ok());
    EXPECT_TRUE(form.Visible()) << "no close box";
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  // The first hit of each chosen group.
  EXPECT_EQ(Filed(), (std::vector<std::string>{"A0001 1000", "A0001 4000"}));
}

TEST_F(HitDialog, AChosenHitWhoseChainCannotBeReadClosesTheDialogWithTheDiscError) {
  // Group 2 (B) is superseded without condition: filing it reads the part-chain file, which the
  // library cannot read. Nothing is filed, and the run is marked to end with the disc error.
  auto& hits = state_.gobjPartsInfo->CatalogSelectObject();
  hits[2]->AlternateType = "2";
  hits[2]->AlternatePartNo = "B0002";
  fake_.Script("FC2600C", Reply::Returns(vorn32::kDiscError));
  Show([&](frmQVA051& form) {
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 1, 2).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 2, 2).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 4, 2).ok());
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  EXPECT_TRUE(state_.disc_error);
  EXPECT_EQ(fake_.CallsOf("FC2600C").size(), 1u);
  EXPECT_EQ(state_.gobjPartsInfo->AltPartNoCount(), 0);
  EXPECT_EQ(Filed(), (std::vector<std::string>{"A0001 1000"}));
}

TEST_F(HitDialog, ADescriptionFileThatCannotBeReadClosesBothDialogsWithTheDiscError) {
  // The second hit's equipment codes: the first is described, the second's file cannot be read.
  // Neither dialog stays, no later code is asked for, nothing is filed, and the run is marked to
  // end with the disc error.
  std::string description(256, ' ');
  Put(description, 12, "寒冷地仕様");
  fake_.Script("SPEC_READ", Reply::Returns(0, {{1, description}}));
  fake_.Script("SPEC_READ", Reply::Returns(vorn32::kDiscError));
  bool meanings_shown = false;
  d_.OnModal("frmQVA097", [&](forms::Form&) { meanings_shown = true; });
  d_.OnModal("frmQVA051", [&](forms::Form& f) {
    auto& form = dynamic_cast<frmQVA051&>(f);
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 1, 5).ok());
  });
  auto form = app_.Load<frmQVA051>("frmQVA051", state_);
  ASSERT_TRUE(form.ok());
  ASSERT_TRUE(form.value()->Show(forms::kModal).ok());
  EXPECT_FALSE(meanings_shown);
  EXPECT_FALSE(app_.Forms().Find("frmQVA097"));
  EXPECT_FALSE(app_.Forms().Find("frmQVA051"));
  EXPECT_TRUE(state_.disc_error);
  EXPECT_EQ(fake_.CallsOf("SPEC_READ").size(), 2u);
  EXPECT_TRUE(Filed().empty());
}

TEST_F(HitDialog, OkWithoutAChoiceFilesNotChosen) {
  Show([&](frmQVA051& form) { EXPECT_TRUE(d_.Click(*form.cmdOK).ok()); });
  ASSERT_EQ(state_.gobjPartsInfo->CatalogResultObject().size(), 1u);
  EXPECT_EQ(state_.gobjPartsInfo->CatalogResultObject()[0]->PartName, "選択されませんでした");
}

TEST_F(HitDialog, TheMarksOpenTheSpecAndUsageDialogs) {
  // The second code cannot be described: the third is not asked for.
  std::string description(256, ' ');
  Put(description, 12, "寒冷地仕様");
  fake_.Script("SPEC_READ", Reply::Returns(0, {{1, description}}));
  fake_.Script("SPEC_READ", Reply::Returns(1));
  d_.OnModal("frmQVA097", [&](forms::Form& f) {
    auto& meanings = dynamic_cast<vrauto01::frmQVA097&>(f);
    EXPECT_EQ(meanings.tdgQVA097->RecordCount(), 1);
    EXPECT_EQ(meanings.tdgQVA097->CellValue(0, 0), "SP001");
    EXPECT_EQ(text::vb::Trim(meanings.tdgQVA097->CellValue(0, 1)), "寒冷地仕様");
    EXPECT_TRUE(d_.Click(*meanings.cmdClose).ok());
  });
  d_.OnModal("frmQVA052", [&](forms::Form& f) {
    EXPECT_EQ(d_.Property(*f.Find("lblPartNo"), "Caption").value(), "A0001");
    EXPECT_EQ(d_.Property(*f.Find("txtUsage"), "Text").value(), std::string(31, 'U'));
    EXPECT_TRUE(d_.Click(*f.Find("cmdClose")).ok());
  });
  Show([&](frmQVA051& form) {
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 1, 5).ok());
    EXPECT_TRUE(d_.ClickCell(*form.tdgQVA051, 1, 7).ok());
    EXPECT_EQ(Chosen(form), "00000") << "opening a dialog chooses nothing";
    EXPECT_TRUE(d_.Click(*form.cmdOK).ok());
  });
  ASSERT_EQ(fake_.CallsOf("SPEC_READ").size(), 2u);
  EXPECT_EQ(fake_.CallsOf("SPEC_READ")[0].texts[1], std::string("Q:\\SPECDSC.AA1"));
  EXPECT_EQ(fake_.CallsOf("SPEC_READ")[1].texts[2], "SP002");
}

}  // namespace
}  // namespace linktools_test
