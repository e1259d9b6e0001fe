// The year-month and chassis-number dialog and the model choice through the forms layer's
// driver, opened by the main window's confirm as the clerk meets them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/vehicle/fwbxmr11.h"
#include "main/vehicle/fwbxmr13.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/headless_backend.h"
#include "platform/text/vb.h"
#include "tests/main/full_disk.h"
#include "tests/main/vehicle/fixture.h"

namespace vehicle {
namespace {

using text::vb::Trim;

// The fixture's classifications: two models one after the other, three of one period, two of a
// chassis-number maker, and six of which a year leaves five.
const std::vector<Model>& Catalogue() {
  static const std::vector<Model> models = {
      {"111110001", "TW", "MR-A", "199001", "199412", "0100001", "0199999", "1500", "X"},
      {"111110001", "TW", "MR-B", "199501", "", "0200001", "0299999", "1800", "G"},
      {"222220002", "TW", "KZ-1", "200001", "200512", "0100001", "0199999", "1500", "X"},
      {"222220002", "TW", "KZ-2", "200001", "200512", "0200001", "0299999", "1500", "G"},
      {"222220002", "TW", "KZ-3", "200001", "200512", "0300001", "0399999", "1500", "S"},
      {"333330003", "HN", "HN-A", "201001", "201512", "1000001", "1049999"},
      {"333330003", "HN", "HN-B", "201001", "", "1050000", "0000000"},
      {"444440004", "KS", "SX-1", "200001", "201012"},
      {"444440004", "KS", "SX-2", "200001", "201012"},
      {"444440004", "KS", "SX-3", "200001", "201012"},
      {"444440004", "KS", "SX-4", "200001", "201012"},
      {"444440004", "KS", "SX-5", "200001", "201012"},
      {"444440004", "KS", "SX-6", "201101", ""},
  };
  return models;
}

constexpr char kOutOfRange[] = "年月の範囲外です。";
constexpr char kNoModel[] = "該当車種型式は登録されてません。";

class ModelSelection : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    WriteModels(Catalogue());
    b_->g.gstrKeyIni = "qrvornky.ini";
    app_ = std::make_unique<forms::Application>();
    // As the program starts it: App.Title is the program's name.
    app_->SetTitle("Bxmrwin");
    app_->SetRowSourceProvider(rows_.get());
    b_->app = app_.get();
    mainscreen::RegisterScreens(b_->screens);
    RegisterScreens(b_->screens);
    driver_ = std::make_unique<forms::Driver>(*app_);
    main_ = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
    ASSERT_TRUE(main_->Show(forms::kModeless).ok());
    // A vehicle taken before: a choice by number must leave it in HED_TBLS.
    ASSERT_TRUE(
        b_->g.gdbWork.Execute("INSERT INTO HED_TBLS (RECID, SHAKATA) VALUES (1, 'OLD')").ok());
  }
  void TearDown() override {
    driver_.reset();
    app_.reset();
  }

  // The clerk types a classification number and confirms it.
  void Confirm(const char* ruibetu1, const char* ruibetu2) {
    main_->txtRuibetu1->SetText(ruibetu1);
    main_->txtRuibetu2->SetText(ruibetu2);
    ASSERT_TRUE(driver_->Focus(*main_->txtComment).ok());
    main_->Kakutei();
  }
  // What the clerk does in the dialog and in the model choice, when they open.
  void InDialog(std::function<void(fWBxmr13&)> script) {
    driver_->OnModal("fWBxmr13", [this, script](forms::Form& f) {
      dialogs_.push_back("fWBxmr13");
      script(dynamic_cast<fWBxmr13&>(f));
    });
  }
  void InChoice(std::function<void(fWBxmr11&)> script) {
    driver_->OnModal("fWBxmr11", [this, script](forms::Form& f) {
      dialogs_.push_back("fWBxmr11");
      script(dynamic_cast<fWBxmr11&>(f));
    });
  }
  void Type(forms::Control& c, const std::string& text) {
    ASSERT_TRUE(driver_->Type(c, text).ok());
  }
  void Enter(forms::Control& c) { ASSERT_TRUE(driver_->Press(c, forms::kKeyReturn).ok()); }
  void Click(forms::Control& c) { ASSERT_TRUE(driver_->Click(c).ok()); }
  // The number box replaced by the clerk, then Enter.
  void Choose(fWBxmr11& f, const std::string& number) {
    ASSERT_TRUE(driver_->Focus(*f.txtSelectNo).ok());
    f.txtSelectNo->SetText("");
    if (!number.empty()) Type(*f.txtSelectNo, number);
    Enter(*f.txtSelectNo);
  }
  std::string Shakata(const char* table) {
    std::vector<std::string> out;
    for (const std::string& s : Rows(std::string("SELECT RTRIM(SHAKATA) FROM ") + table)) {
      out.push_back(s);
    }
    std::string joined;
    for (const std::string& s : out) joined += (joined.empty() ? "" : ",") + s;
    return joined;
  }

  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::Driver> driver_;
  mainscreen::fWBxmr01* main_ = nullptr;
  std::vector<std::string> dialogs_;
};

TEST_F(ModelSelection, AYearThatLeavesOneModelConfirmsIt) {
  InDialog([this](fWBxmr13& d) {
    EXPECT_EQ(d.Caption(), "");
    EXPECT_EQ(d.Label2->Caption(), "年月又は車体番号を入力して下さい。");
    EXPECT_FALSE(d.Text1(0)->Enabled());
    EXPECT_TRUE(d.Text1(1)->HasFocus());
    EXPECT_EQ(d.Label1(1)->BackColor(), forms::kColorGreen);
    Type(*d.Text1(1), "96");
    Click(*d.Command1);
  });
  Confirm("11111", "0001");
  EXPECT_EQ(dialogs_, std::vector<std::string>{"fWBxmr13"});
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gstrYearMonth, "1996");
  EXPECT_EQ(b_->g.gintVehicleHits, 1);
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  // The single model is the header row and the vehicle of the fit checks.
  EXPECT_EQ(Shakata("HED_TBL"), "MR-B");
  EXPECT_EQ(Shakata("HED_TBLS"), "MR-B");
  EXPECT_EQ(Trim(main_->lblCarTypeCode->Caption()), "MR-B");
  EXPECT_EQ(main_->lblSaiyo->Caption(), "9501～    ");
  EXPECT_EQ(main_->txtYear->Text(), "96");
}

TEST_F(ModelSelection, SeveralModelsOpenTheChoiceAndANumberTakesOne) {
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "03");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    EXPECT_EQ(f.Caption(), "車種型式選択");
    EXPECT_EQ(f.lblKensu->Caption(), "3");
    EXPECT_TRUE(f.Command1(1)->Visible());
    EXPECT_EQ(f.StatusBar1->PanelText(1), "車種の選択をして下さい");
    EXPECT_EQ(f.TDBGrid1->RecordCount(), 3);
    EXPECT_EQ(f.TDBGrid2->Column(3).Caption(), "採用");
    // The number box has the focus and shows the first candidate.
    EXPECT_TRUE(f.txtSelectNo->HasFocus());
    EXPECT_EQ(f.txtSelectNo->Text(), "1");
    Choose(f, "2");
  });
  Confirm("22222", "0002");
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"fWBxmr13", "fWBxmr11"}));
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gintAllModels, 0);
  EXPECT_EQ(Trim(b_->g.gstrShakata), "KZ-2");
  EXPECT_EQ(Trim(b_->g.gstrGrade), "G");
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  // The candidate rows gave way to the header row; a choice by number leaves HED_TBLS alone.
  EXPECT_EQ(Shakata("HED_TBL"), "KZ-2");
  EXPECT_EQ(Shakata("HED_TBLS"), "OLD");
}

TEST_F(ModelSelection, AllModelsAreTakenByTheButtonAndByZero) {
  enum Way { kButton, kZeroEnter, kZeroConfirm };
  for (Way way : {kButton, kZeroEnter, kZeroConfirm}) {
    SCOPED_TRACE(way);
    main_->ClearAll();
    InDialog([this](fWBxmr13& d) {
      Type(*d.Text1(1), "03");
      Click(*d.Command1);
    });
    InChoice([this, way](fWBxmr11& f) {
      if (way == kButton) {
        Click(*f.Command1(1));  // 全選択
      } else if (way == kZeroEnter) {
        Choose(f, "0");
      } else {
        f.txtSelectNo->SetText("0");
        Click(*f.Command1(0));  // 初期画面
      }
    });
    Confirm("22222", "0002");
    EXPECT_TRUE(host_->boxes.empty());
    // However "0" was chosen, the fit checks compare with every model.
    EXPECT_EQ(b_->g.gintAllModels, 1);
    EXPECT_EQ(Shakata("HED_TBLS"), "KZ-1,KZ-2,KZ-3");
    EXPECT_EQ(b_->g.gstrShakata, "KZ-");
    EXPECT_EQ(b_->g.gstrGrade, "");
    EXPECT_EQ(b_->g.gstrRuibetu1, "22222");
    EXPECT_EQ(b_->g.gstrRuibetu2, "0002");
    EXPECT_EQ(Rows("SELECT RUIBETU, RTRIM(SHAKATA), GRADE FROM HED_TBL"),
              std::vector<std::string>{"22222-0002|KZ-|"});
  }
}

TEST_F(ModelSelection, FromSixCandidatesTakeAllIsHidden) {
  // Five candidates (the year leaves five of the six) still offer it.
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "05");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    EXPECT_EQ(f.lblKensu->Caption(), "5");
    EXPECT_TRUE(f.Command1(1)->Visible());
    Choose(f, "5");
  });
  Confirm("44444", "0004");
  EXPECT_EQ(Trim(b_->g.gstrShakata), "SX-5");

  main_->ClearAll();
  dialogs_.clear();
  InDialog([this](fWBxmr13& d) { Click(*d.Command1); });
  InChoice([this](fWBxmr11& f) {
    EXPECT_EQ(f.lblKensu->Caption(), "6");
    EXPECT_FALSE(f.Command1(1)->Visible());
    host_->boxes.clear();
    // Shown as the program shows it, by the forms layer.
    host_->on_box = [this](const common::Box& box) {
      app_->MsgBox(box.text, box.style, box.title);
    };
    Choose(f, "0");
    host_->on_box = nullptr;
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{kNumberOutOfRangeText});
    // No icon, and no title of its own: the application's default caption, which the main
    // window's title does not replace.
    EXPECT_EQ(host_->boxes[0].style, 0);
    EXPECT_EQ(host_->boxes[0].title, "");
    auto& headless = dynamic_cast<forms::HeadlessBackend&>(app_->GetBackend());
    ASSERT_FALSE(headless.MessageBoxes().empty());
    EXPECT_EQ(headless.MessageBoxes().back().title, "Bxmrwin");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_TRUE(f.txtSelectNo->HasFocus());
    // Closing the window with "0" takes them all.
    ASSERT_TRUE(driver_->Close(f).ok());
  });
  Confirm("44444", "0004");
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"fWBxmr13", "fWBxmr11"}));
  EXPECT_EQ(b_->g.gintAllModels, 1);
  EXPECT_EQ(Shakata("HED_TBLS"), "SX-1,SX-2,SX-3,SX-4,SX-5,SX-6");
  EXPECT_EQ(b_->g.gstrShakata, "SX-");
}

TEST_F(ModelSelection, RefusedChoicesKeepTheWindowOpen) {
  b_->g.gintSelectionDone = 5;  // the part-number selection's, not the model choice's
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "03");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    struct Case {
      const char* typed;
      const char* message;
    };
    const Case cases[] = {
        {"", "Ｎｏ選択が未入力です。"},
        {"1.5", "データが存在しません。"},
        {".", "データが存在しません。"},
        {"9", "データが存在しません。"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      host_->boxes.clear();
      Choose(f, c.typed);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(host_->boxes[0].style, 48);
      EXPECT_TRUE(f.IsLoaded());
      EXPECT_TRUE(f.txtSelectNo->HasFocus());
      EXPECT_EQ(f.txtSelectNo->Text(), c.typed);
    }
    // Letters never reach the box.
    f.txtSelectNo->SetText("");
    Type(*f.txtSelectNo, "a-1");
    EXPECT_EQ(f.txtSelectNo->Text(), "1");
    // A refused close: the layout is written all the same.
    host_->boxes.clear();
    f.txtSelectNo->SetText("");
    ASSERT_TRUE(driver_->Close(f).ok());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Ｎｏ選択が未入力です。"});
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr11", "top"), "Error");
    EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr11", "GridColm1"), "Error");
    EXPECT_NE(common::ReadVornDirIni(*b_, "fWBxmr11", "GridColm2"), "Error");
    host_->boxes.clear();
    Choose(f, "1.");
  });
  Confirm("22222", "0002");
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(Trim(b_->g.gstrShakata), "KZ-1");
  EXPECT_EQ(b_->g.gintSelectionDone, 5);
}

// All models taken while the work database refuses to replace HED_TBLS: the last vehicle's models
// would be fitted with this one's, so the refusal is told and the choice stays open; once the
// copy goes through, all models are taken.
TEST_F(ModelSelection, AllModelsNotKeptKeepTheWindowOpen) {
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "03");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    for (const char* refused : {"DELETE", "INSERT"}) {
      SCOPED_TRACE(refused);
      ASSERT_TRUE(b_->g.gdbWork
                      .Execute(std::string("CREATE TRIGGER refused_models BEFORE ") + refused +
                               " ON HED_TBLS BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .ok());
      host_->boxes.clear();
      Choose(f, "0");
      EXPECT_EQ(host_->boxes.size(), 1u);
      EXPECT_TRUE(f.IsLoaded());
      EXPECT_TRUE(f.txtSelectNo->HasFocus());
      EXPECT_EQ(Shakata("HED_TBLS"), "OLD");
      ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER refused_models").ok());
    }
    host_->boxes.clear();
    Choose(f, "0");
  });
  Confirm("22222", "0002");
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gintAllModels, 1);
  EXPECT_EQ(Shakata("HED_TBLS"), "KZ-1,KZ-2,KZ-3");
}

TEST_F(ModelSelection, UpAndDownInTheNumberBox) {
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "03");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    struct Step {
      int key;
      const char* shown;
    };
    // No wrap-around: past the last row the box is empty, Up brings the last row back.
    const Step steps[] = {{forms::kKeyUp, "1"},  {forms::kKeyDown, "2"}, {forms::kKeyDown, "3"},
                          {forms::kKeyDown, ""}, {forms::kKeyDown, ""},  {forms::kKeyUp, "3"},
                          {forms::kKeyUp, "2"},  {forms::kKeyUp, "1"},   {forms::kKeyUp, "1"}};
    for (const Step& s : steps) {
      ASSERT_TRUE(driver_->Press(*f.txtSelectNo, s.key).ok());
      EXPECT_EQ(f.txtSelectNo->Text(), s.shown) << s.key;
    }
    EXPECT_EQ(b_->g.gintRowCount, 3);
    // A pick in the lower grid shows the picked row's number.
    ASSERT_TRUE(driver_->ClickCell(*f.TDBGrid2, 1, 2).ok());
    EXPECT_TRUE(f.txtSelectNo->HasFocus());
    EXPECT_EQ(f.txtSelectNo->Text(), "2");
    Enter(*f.txtSelectNo);
  });
  Confirm("22222", "0002");
  EXPECT_EQ(Trim(b_->g.gstrShakata), "KZ-2");
}

TEST_F(ModelSelection, TheDialogsCloseBoxIsACancel) {
  b_->g.gintVehicleHits = 1;  // from the vehicle before
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "96");
    ASSERT_TRUE(driver_->Close(d).ok());
  });
  Confirm("11111", "0001");
  EXPECT_EQ(dialogs_, std::vector<std::string>{"fWBxmr13"});
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_EQ(RowCount("HED_TBL"), 0);
  EXPECT_EQ(Shakata("HED_TBLS"), "OLD");
  EXPECT_TRUE(main_->txtRuibetu1->HasFocus());
  EXPECT_TRUE(main_->cmdKakutei->Enabled());
}

TEST_F(ModelSelection, AYearThatNoModelFitsIsReportedByTheMainWindow) {
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "85");
    Click(*d.Command1);
  });
  Confirm("11111", "0001");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoModel});
  EXPECT_EQ(b_->g.gintVehicleHits, 0);
  EXPECT_EQ(b_->g.gintCarKeyMode, 0);
  EXPECT_EQ(RowCount("HED_TBL"), 0);
  EXPECT_TRUE(main_->txtRuibetu1->HasFocus());
}

// On the run's own copy with a disk that refuses every write: the search of a vehicle that
// exists tells the disk's failure, once, as a refused write of the vehicle header tables is
// told, and nothing else (no status box of a catalogue that was read fine, no "no such model"); the
// confirm stops, whether one model or several fit.
using ModelSelectionOnTheRunsCopy = testsupport::OnTheRunsCopy<ModelSelection>;

TEST_F(ModelSelectionOnTheRunsCopy, ARefusedWriteOfTheSearchIsToldAndNothingElse) {
  struct Case {
    const char* ruibetu1;
    const char* ruibetu2;
    const char* year;  // leaves one model of the first classification, three of the second
  };
  const Case cases[] = {{"11111", "0001", "96"}, {"22222", "0002", "03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ruibetu1);
    host_->boxes.clear();
    dialogs_.clear();
    InDialog([this, &c](fWBxmr13& d) {
      Type(*d.Text1(1), c.year);
      testsupport::FailingDisk::FailWritesFrom(0);
      Click(*d.Command1);
    });
    Confirm(c.ruibetu1, c.ruibetu2);
    testsupport::FailingDisk::Heal();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{testsupport::kFullDiskVehicleBox});
    EXPECT_EQ(dialogs_, std::vector<std::string>{"fWBxmr13"});
    EXPECT_EQ(b_->g.gintVehicleHits, 0);
    EXPECT_EQ(b_->g.gintCarKeyMode, 0);
    EXPECT_TRUE(main_->txtRuibetu1->HasFocus());
  }
}

// The work database refuses the vehicle the confirm would take (a full disk): the row of
// HED_TBLS for the one model a year leaves, or the header row the confirm writes after the
// search or the model choice. The refusal is told, once, and the vehicle is not confirmed: the
// Enter that ran the confirm opens no part entry, HED_TBL holds no candidate for a print to show
// as the vehicle, and the header values are as before. Once the disk takes the rows, the same
// Enter confirms. Before, the header row's refusal was silent and the vehicle confirmed with the
// candidates in HED_TBL; the refused HED_TBLS row was told as an estimate line and the Enter
// opened the part entry for its maker.
TEST_F(ModelSelection, AVehicleTheWorkDatabaseRefusesIsToldAndNotConfirmed) {
  struct Case {
    const char* name;
    const char* table;
    const char* when;  // the refused rows
    const char* ruibetu1;
    const char* ruibetu2;
    const char* year;
    const char* choice;  // in the model choice, or none
    const char* shakata;
  };
  const Case cases[] = {
      {"HED_TBLS of the one model a year leaves", "HED_TBLS", "1", "11111", "0001", "96", nullptr,
       "MR-B"},
      {"header row of the one model a year leaves", "HED_TBL", "NEW.RECID = 0", "11111", "0001",
       "96", nullptr, "MR-B"},
      {"header row of a model chosen by number", "HED_TBL", "NEW.RECID = 0", "22222", "0002", "03",
       "2", "KZ-2"},
      {"header row of all models", "HED_TBL", "NEW.RECID = 0", "22222", "0002", "03", "0", "KZ-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_->ClearAll();
    host_->boxes.clear();
    auto confirm = [&] {
      InDialog([this, &c](fWBxmr13& d) {
        Type(*d.Text1(1), c.year);
        Click(*d.Command1);
      });
      if (c.choice != nullptr) InChoice([this, &c](fWBxmr11& f) { Choose(f, c.choice); });
      main_->txtRuibetu1->SetText(c.ruibetu1);
      ASSERT_TRUE(driver_->Focus(*main_->txtRuibetu2).ok());
      main_->txtRuibetu2->SetText(c.ruibetu2);
      Enter(*main_->txtRuibetu2);
    };
    testsupport::FillTheDiskOnWrites(b_->g.gdbWork, c.table, "INSERT", c.when);
    confirm();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{testsupport::kFullDiskVehicleBox});
    EXPECT_EQ(b_->g.gintCarKeyMode, 0);
    EXPECT_EQ(RowCount("HED_TBL"), 0);
    EXPECT_EQ(b_->g.gstrShakata, "");
    EXPECT_EQ(b_->g.gstrMkrCode, "");
    EXPECT_FALSE(main_->mnuSENTAKU->Visible());
    EXPECT_FALSE(main_->txtBuCode->Enabled());
    EXPECT_TRUE(main_->txtRuibetu1->HasFocus());
    EXPECT_TRUE(main_->cmdKakutei->Enabled());

    ASSERT_TRUE(
        b_->g.gdbWork.Execute(std::string("DROP TRIGGER full_") + c.table + "_INSERT").ok());
    host_->boxes.clear();
    confirm();
    EXPECT_TRUE(host_->boxes.empty());
    EXPECT_EQ(b_->g.gintCarKeyMode, 1);
    EXPECT_EQ(Shakata("HED_TBL"), c.shakata);
    EXPECT_TRUE(main_->mnuSENTAKU->Visible());
  }
}

// The work database refuses to empty HED_TBLS for all models (a full disk): the take-all is told
// and refused, the window stays, and the fit checks go on without the list HED_TBLS kept from
// the vehicle before; a number is still taken, and once the disk gives way 全選択 takes all.
// Before, the refused delete was passed over: the candidates were added to the rows of the
// vehicle before, and the fit checks compared with both.
TEST_F(ModelSelection, AllModelsTheWorkDatabaseRefusesToListAreToldAndNotTaken) {
  struct Case {
    const char* name;
    const char* then;  // the number chosen after the refusal
    const char* shakata;
    int all_models;
    const char* listed;
  };
  const Case cases[] = {
      {"a number then", "2", "KZ-2", 0, "OLD"},
      {"all models once the disk gives way", "0", "KZ-", 1, "KZ-1,KZ-2,KZ-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_->ClearAll();
    host_->boxes.clear();
    InDialog([this](fWBxmr13& d) {
      Type(*d.Text1(1), "03");
      Click(*d.Command1);
    });
    InChoice([this, &c](fWBxmr11& f) {
      testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBLS", "DELETE");
      Click(*f.Command1(1));  // 全選択
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{testsupport::kFullDiskVehicleBox});
      EXPECT_TRUE(f.IsLoaded());
      EXPECT_TRUE(f.txtSelectNo->HasFocus());
      EXPECT_EQ(b_->g.gintAllModels, 0);
      EXPECT_EQ(Shakata("HED_TBLS"), "OLD");
      ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_HED_TBLS_DELETE").ok());
      host_->boxes.clear();
      Choose(f, c.then);
    });
    Confirm("22222", "0002");
    EXPECT_TRUE(host_->boxes.empty());
    EXPECT_EQ(b_->g.gintCarKeyMode, 1);
    EXPECT_EQ(Trim(b_->g.gstrShakata), c.shakata);
    EXPECT_EQ(b_->g.gintAllModels, c.all_models);
    EXPECT_EQ(Shakata("HED_TBLS"), c.listed);
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM HED_TBLS").ok());
    ASSERT_TRUE(
        b_->g.gdbWork.Execute("INSERT INTO HED_TBLS (RECID, SHAKATA) VALUES (1, 'OLD')").ok());
  }
}

TEST_F(ModelSelection, ATypeCodeThatSeveralModelsShareOpensTheChoiceToo) {
  InDialog([this](fWBxmr13& d) {
    Type(*d.Text1(1), "04");
    Click(*d.Command1);
  });
  InChoice([this](fWBxmr11& f) {
    EXPECT_EQ(f.lblKensu->Caption(), "3");
    Choose(f, "3");
  });
  main_->txtCarTypeCode->SetText("KZ-");
  ASSERT_TRUE(driver_->Focus(*main_->txtComment).ok());
  main_->Kakutei();
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"fWBxmr13", "fWBxmr11"}));
  EXPECT_EQ(Trim(b_->g.gstrShakata), "KZ-3");
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
}

TEST_F(ModelSelection, ChassisNumberOfAChassisNumberMaker) {
  InDialog([this](fWBxmr13& d) {
    EXPECT_TRUE(d.Text1(0)->Enabled());
    EXPECT_FALSE(d.Text1(1)->Enabled());
    EXPECT_TRUE(d.Text1(0)->HasFocus());
    struct Case {
      const char* typed;
      const char* shown;  // after Enter
      bool short_number;
    };
    const Case cases[] = {
        {"12345", "12345", true}, {"123456", "0123456", false}, {"1234567", "1234567", false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      host_->boxes.clear();
      ASSERT_TRUE(driver_->Focus(*d.Text1(0)).ok());
      d.Text1(0)->SetText("");
      Type(*d.Text1(0), c.typed);
      Enter(*d.Text1(0));
      EXPECT_EQ(d.Text1(0)->Text(), c.shown);
      if (c.short_number) {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"車体番号は６桁か７桁を入力して下さい"});
        EXPECT_TRUE(d.Text1(0)->HasFocus());
      } else {
        EXPECT_TRUE(host_->boxes.empty());
        EXPECT_TRUE(d.Command1->HasFocus());
      }
    }
    // A number outside every model's range keeps the dialog open, the number selected.
    host_->boxes.clear();
    d.Text1(0)->SetText("0999999");
    Click(*d.Command1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"入力した車体番号は範囲外です。"});
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_TRUE(d.Text1(0)->HasFocus());
    EXPECT_EQ(d.Text1(0)->SelStart(), 0);
    EXPECT_EQ(d.Text1(0)->SelLength(), 7);
    host_->boxes.clear();
    d.Text1(0)->SetText("1050001");
    Click(*d.Command1);
  });
  Confirm("33333", "0003");
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(Trim(b_->g.gstrShakata), "HN-B");
  EXPECT_EQ(b_->g.gstrVinCode, "1050001");
  EXPECT_EQ(b_->g.gintCarKeyMode, 1);
  // The main window asks for the chassis number of this maker, and shows it.
  EXPECT_EQ(main_->txtCarBango->Text(), "1050001");
}

// The year-month box of the dialog on its own: the era letters as typed, then Enter.
class YearMonthBox : public ModelSelection {
 protected:
  void SetUp() override {
    ModelSelection::SetUp();
    b_->g.gudtRubet.Set(recmgr::RubetRecord::kMKRCODE, "TW");
    ASSERT_TRUE(b_->screens.Show("fWBxmr13", forms::kModeless).ok());
    dialog_ = dynamic_cast<fWBxmr13*>(b_->screens.Load("fWBxmr13").value());
  }
  fWBxmr13* dialog_ = nullptr;
};

TEST_F(YearMonthBox, EraLettersAndTheStoredYear) {
  forms::TextBox& box = *dialog_->Text1(1);
  ASSERT_TRUE(box.HasFocus());
  // The keys s, 6, 4 become S, S6 and then 89, the caret after it; 0 and 4 follow.
  for (const auto& [key, shown] : std::vector<std::pair<std::string, std::string>>{
           {"s", "S"}, {"6", "S6"}, {"4", "89"}, {"0", "890"}, {"4", "8904"}}) {
    Type(box, key);
    EXPECT_EQ(box.Text(), shown);
    EXPECT_EQ(box.SelStart(), static_cast<int>(shown.size()));
  }
  struct Case {
    const char* typed;
    const char* shown;
    const char* stored;  // gstrYearMonth after Enter; nullptr: message 1, focus kept
  };
  const Case cases[] = {
      {"S65", "S65", nullptr},   {"S00", "25", "2025"},     {"H12", "00", "2000"},
      {"H31", "19", "2019"},     {"A12", "A12", nullptr},   {"89", "89", "1989"},
      {"49", "49", "2049"},      {"50", "50", "1950"},      {"0001", "0001", "200001"},
      {"8913", "8913", nullptr}, {"8900", "8900", nullptr}, {"AB", "AB", "19AB"},
      {"123", "123", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(driver_->Focus(box).ok());
    box.SetText("");
    host_->boxes.clear();
    b_->g.gstrYearMonth = "unchanged";
    Type(box, c.typed);
    EXPECT_EQ(box.Text(), c.shown);
    Enter(box);
    if (c.stored != nullptr) {
      EXPECT_EQ(b_->g.gstrYearMonth, c.stored);
      EXPECT_TRUE(dialog_->Command1->HasFocus());
      EXPECT_TRUE(host_->boxes.empty());
    } else {
      ASSERT_FALSE(host_->boxes.empty());
      EXPECT_EQ(host_->boxes.back().text, kOutOfRange);
      EXPECT_EQ(b_->g.gstrYearMonth, "unchanged");
      EXPECT_TRUE(box.HasFocus());
    }
  }
}

TEST_F(YearMonthBox, ABadMonthStopsTheSearch) {
  forms::TextBox& box = *dialog_->Text1(1);
  Type(box, "9513");
  host_->boxes.clear();
  dialog_->Command1->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kOutOfRange});
  EXPECT_TRUE(dialog_->IsLoaded());
  EXPECT_FALSE(b_->g.vehicle_search_done);
  // One or three characters are refused at ＯＫ as on Enter.
  for (const char* typed : {"9", "951"}) {
    box.SetText(typed);
    host_->boxes.clear();
    dialog_->Command1->Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kOutOfRange}) << typed;
    EXPECT_TRUE(dialog_->IsLoaded());
  }
}

}  // namespace
}  // namespace vehicle
