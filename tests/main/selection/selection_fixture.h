// The part-number selection on a small installation: a catalogue disc built from field lists,
// this run's work database, the real main window and the selection screen on the headless forms
// application, driven as the clerk does.
#ifndef TESTS_MAIN_SELECTION_SELECTION_FIXTURE_H_
#define TESTS_MAIN_SELECTION_SELECTION_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/common/row_sources.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr03.h"
#include "main/startup/dialogs.h"
#include "platform/bxmr32/fake_export_library.h"
#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/main/goods/goods_fixture.h"

namespace selection {

using goods::Rec;
using goods::Row;
using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using recmgr::ShncdRecord;
using recmgr::SyotbRecord;

// A bulb record of part code `partsno`.
inline std::string Bulb(const std::string& partsno, const std::string& bxmrbno,
                        const std::string& ilstno = "05", const std::string& watt = "21",
                        const std::string& price = "0001200", const std::string& shocode = "03A") {
  using B = Blv01Record;
  // The goods number is stored without its hyphen: 9098130020 here is read back from an estimate
  // line as 90981-30020. With the default price 0001200, a line of quantity 2 comes to 2400.
  return Rec<B>({{B::kSHOCODE, shocode},
                 {B::kPARTSNO, partsno},
                 {B::kKYUNAME, "S25"},
                 {B::kYOUTO, "テールランプ"},
                 {B::kILSTNO, ilstno},
                 {B::kBXMRBNO, bxmrbno},
                 {B::kVOLT, "12"},
                 {B::kWATT1, watt},
                 {B::kKUCGNAME, "BA15s"},
                 {B::kCRYBALL, "クリア"},
                 {B::kKOUSHOKU, "赤"},
                 {B::kTOKKI, "球の注記"},
                 {B::kSOUBETU, "A"},
                 {B::kPRICE, price},
                 {B::kJYOUKEN, "1"}});
}

// A battery record under goods code 09A. The code is fixed here; a test that needs another
// overwrites the first three characters of the finished record.
inline std::string Battery(const std::string& partsno, const std::string& bxmrbno,
                           const std::string& jis) {
  using T = Bat01Record;
  return Rec<T>({{T::kSHOCODE, "09A"},
                 {T::kPARTSNO, partsno},
                 {T::kRLSEL, "L"},
                 {T::kBXMRBNO, bxmrbno},
                 {T::kJISKATA, jis},
                 {T::kTANKBN, "0"},
                 {T::kSOUBETU, "E"},
                 {T::kPRICE, "0012800"},
                 {T::kJYOUKEN, "1"}});
}

// A chemical record under goods code 071, built the same way; only its part code, goods number and
// content vary.
inline std::string Chemical(const std::string& partsno, const std::string& bxmrbno,
                            const std::string& naiyou = "4L") {
  using C = Chm01Record;
  return Rec<C>({{C::kSHOCODE, "071"},
                 {C::kPARTSNO, partsno},
                 {C::kNISUGATA, "缶"},
                 {C::kNAIYOU, naiyou},
                 {C::kMKRNAME, "ミナモ化学"},
                 {C::kBXMRBNO, bxmrbno},
                 {C::kJUNBNO, "MN-1"},
                 {C::kKONTANI, "6"},
                 {C::kTOKKI, "省燃費車用"},
                 {C::kSOUBETU, "F"},
                 {C::kPRICE, "0004380"},
                 {C::kJYOUKEN, "1"}});
}

inline std::string GoodsCode(const std::string& code, const std::string& name) {
  return Rec<ShncdRecord>({{ShncdRecord::kSHOCODE, code}, {ShncdRecord::kSHONAME, name}});
}

// The key car-name record of a maker's car with its displacements.
inline std::string CarDisplacements(const std::string& maker, const std::string& car_name,
                                    const std::vector<std::string>& displacements) {
  using K = recmgr::KycrnRecord;
  // The buffer is filled field by field because the displacement field repeats, which a plain
  // field list does not express.
  recmgr::RecordBuffer<K> car;
  car.Set(K::kMKRCODE, maker);
  car.Set(K::kSHANAME, car_name);
  // The count is padded to two digits, so two displacements give "02" and twelve give "12". It has
  // to agree with the number of slots filled below.
  car.Set(K::kCOUNT, (displacements.size() < 10 ? "0" : "") + std::to_string(displacements.size()));
  for (std::size_t i = 0; i < displacements.size(); ++i) car.Set(K::kHAIKIR, displacements[i], i);
  // Copied into a string because the view points into the local buffer, which ends with this
  // function.
  return std::string(car.view());
}

// Holds the forms application, the driver that acts on it and the main window for one test. A test
// adds lines in state '2', calls Open and then works through TypeNumber, PressOk or the driver.
// Pointers to the selection screen are good only until it closes, so ask Screen again after a step
// that can close it.
class SelectionTest : public goods::GoodsTest {
 protected:
  void SetUp() override {
    GoodsTest::SetUp();
    auto& g = b_->g;
    g.bxmr32 = std::make_unique<bxmr32::FakeExportLibrary>();
    g.gstrVornDir = "C:\\VORN";
    g.gstrWorkDbName = "\\BEX_1.MDB";
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    // The application gets a bare pointer; rows_ keeps the ownership and must last as long as
    // windows read through it.
    app_.SetRowSourceProvider(rows_.get());
    b_->app = &app_;
    // Screens are loaded by name, so all three groups are registered before the main window is
    // loaded below.
    startup::RegisterScreens(b_->screens);
    mainscreen::RegisterScreens(b_->screens);
    RegisterScreens(b_->screens);
    // One name for each goods code the lines of the tests use.
    Catalogue<ShncdRecord>({GoodsCode("03A", "ハイパワーハロゲン"), GoodsCode("071", "エンジンオイル"),
                            GoodsCode("09A", "バッテリー"), GoodsCode("011", "ワイパー")});
    Catalogue<recmgr::KycrnRecord>({CarDisplacements("TW", "ミライエ", {"1300", "1500"})});
    main_ = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
    EXPECT_TRUE(main_->Show(forms::kModeless).ok());
    // The vehicle as the main window's confirm leaves it (its Load emptied the values).
    g.gstrMkrCode = "TW";
  }
  // Takes things down in the reverse order: the selection screen, the main window's row source,
  // the main window, and last the base fixture they rest on.
  void TearDown() override {
    b_->screens.Unload("fWBxmr03");
    if (main_ != nullptr) main_->Data1->SetRowSource(nullptr);
    app_.Unload(*main_).IgnoreError();
    GoodsTest::TearDown();
  }

  // The selection screen opened as the translation opens it; nullptr when it has closed again.
  fWBxmr03* Open() {
    // The status is dropped because the result is judged by whether a screen is left: with no line
    // to offer, it closes again during the call.
    b_->screens.Show("fWBxmr03", forms::kModeless).IgnoreError();
    return Screen();
  }
  fWBxmr03* Screen() { return SelectionForm(*b_); }

  // Lines 1..n in state '0' with part codes "P001"…, then the given CIDs set waiting.
  void AddLines(int n, const std::string& shocode = "011") {
    for (int cid = 1; cid <= n; ++cid) {
      // Pads the number to three digits: 7 gives P007, 42 gives P042, 100 gives P100. The last
      // argument is the state, '1', so no line waits until SetState gives it '2'.
      AddLine(cid, shocode, "P" + std::string(cid < 10 ? "00" : cid < 100 ? "0" : "") +
                                std::to_string(cid),
              1, "1");
    }
  }
  void SetState(int cid, const std::string& honflg) {
    Exec("UPDATE WBXMR01 SET HONFLG = ? WHERE CID = ?", {honflg, cid});
  }
  // An SQL NULL reads as the text "<null>"; a column name that does not exist throws.
  std::string Column(int cid, const std::string& column) { return Line(cid).at(column); }
  // The columns of every line in CID order, each line "CID:column".
  std::vector<std::string> Lines(const std::string& column) {
    std::vector<std::string> out;
    for (const Row& r : Rows("SELECT * FROM WBXMR01 ORDER BY CID")) {
      out.push_back(r.at("CID") + ":" + r.at(column));
    }
    return out;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    // Boxes pile up over the whole test, so one that checks a single step empties host_->boxes
    // before it.
    for (const common::Box& box : host_->boxes) out.push_back(box.text);
    return out;
  }

  // The clerk's actions on the screen.
  void TypeNumber(const std::string& number) {
    fWBxmr03& f = *Screen();
    // Emptied first so that digits left in the box do not join the new number. Return on a number
    // marks that candidate and keeps the line on screen, so several can be marked in turn. The
    // screen must be open, since Screen is dereferenced unchecked.
    f.txtSelectNo->SetText("");
    ASSERT_TRUE(driver_.Type(*f.txtSelectNo, number).ok());
    ASSERT_TRUE(driver_.Press(*f.txtSelectNo, forms::kKeyReturn).ok());
  }
  void PressOk() {
    fWBxmr03& f = *Screen();
    // Return on an empty box is what commits: the marked candidates go into the line, or the
    // none-chosen text if nothing is marked. Then the next waiting line is shown or, after the
    // last one, the screen closes, so f must not be used after the key press.
    f.txtSelectNo->SetText("");
    ASSERT_TRUE(driver_.Press(*f.txtSelectNo, forms::kKeyReturn).ok());
  }

  // Declared before the driver, which is built on it; members are initialised in this order.
  forms::Application app_;
  forms::Driver driver_{app_};
  std::unique_ptr<common::MappedRowSourceProvider> rows_;
  // Not owned: the window belongs to the screens it was loaded from, and TearDown unloads it.
  mainscreen::fWBxmr01* main_ = nullptr;
};

}  // namespace selection

#endif  // TESTS_MAIN_SELECTION_SELECTION_FIXTURE_H_
