/*
 * Asks for a chassis number or a year-month, whichever the maker's records call for, and runs the
 * second model search with it. The boxes check their entry on Enter and on leaving, and the OK
 * button reads both again before it calls LoadVehicleTypes. The answers travel through the shared
 * state: gstrVinCode and gstrYearMonth go into the search, gintVehicleHits comes back, and
 * vehicle_search_done tells the opener whether to go on.
 */
#include "main/vehicle/fwbxmr13.h"

#include <string>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/vehicle/bas_wbxmr11.h"
#include "platform/forms/controls.h"
#include "platform/recmgr/layout.h"
#include "platform/text/vb.h"

namespace vehicle {
using common::DesignDialog;
using common::Place;

namespace {

using text::vb::Len;
using text::vb::Trim;

// The high byte is blue and the low byte red, the reverse of the usual web order, so 0xFF0000 is
// blue.
constexpr forms::Color kLightYellow = 0xC0FFFF;  // RGB(255, 255, 192)
constexpr forms::Color kBlue = 0xFF0000;         // RGB(0, 0, 255)

// What the year-month box takes: any two characters as a year (unlike the main window's year
// box, "AB" is stored as 19AB), four as a year and month that IsBadYearMonth accepts.
bool IsYearMonthEntry(const std::string& entry) {
  return Len(entry) == 2 || (Len(entry) == 4 && !mainscreen::IsBadYearMonth(entry));
}

}  // namespace

fWBxmr13::fWBxmr13(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr13"), b_(b) {
  // No title text.
  DesignDialog(*this, "", 5160, 2460);

  Label2 = Place<forms::Label>(*this, "Label2", 120, 120, 4920, 390);
  Label2->SetBackColor(kLightYellow);
  Label2->SetBorderStyle(1);
  // Indexed by kVin (0) and kYearMonth (1), as are the control arrays and the tab order; changing
  // those constants moves all three.
  const double row_top[] = {660, 1140};
  for (int i : {kVin, kYearMonth}) {
    auto* caption = Place<forms::Label>(*this, "Label1", 120, row_top[i], 1800, 390, i);
    caption->SetForeColor(kBlue);
    caption->SetBackColor(forms::kColorButtonFace);
    caption->SetBorderStyle(1);
    auto* box = Place<forms::TextBox>(*this, "Text1", 2040, row_top[i], 3000, 390, i);
    box->SetMaxLength(i == kVin ? 7 : 4);
    box->SetTabIndex(i);
  }
  Command1 = Place<forms::CommandButton>(*this, "Command1", 2040, 1740, 3000, 510);
  Command1->SetCaption("ＯＫ");
  Command1->SetTabIndex(2);

  Text1.ForEach([this](forms::TextBox& box, int i) {
    box.GotFocus = [this, i] { Text1_GotFocus(i); };
    box.KeyDown = [this, i](int& key_code, int) { Text1_KeyDown(i, key_code); };
    box.LostFocus = [this, i] { Text1_LostFocus(i); };
  });
  // An empty box is not numeric, so the first key already goes through UpperCaseKey. Once the text
  // is a number, further keys are left as typed.
  Text1(kYearMonth)->KeyPress = [this](int& key_ascii) {
    forms::TextBox& box = *Text1(kYearMonth);
    if (!text::vb::IsNumeric(box.Text())) mainscreen::UpperCaseKey(box, key_ascii);
  };
  Text1(kYearMonth)->Change = [this] { mainscreen::ConvertEraYear(b_, *Text1(kYearMonth)); };
  Command1->GotFocus = [this] {
    for (int i : {kVin, kYearMonth}) Label1(i)->SetBackColor(forms::kColorButtonFace);
  };
  Command1->Click = [this] { Command1_Click(); };
  Load = [this] { Form_Load(); };
}

// The maker code of the record in gudtRubet decides which box stays enabled, so that record has to
// be loaded before the dialog opens. Exactly one box is disabled.
void fWBxmr13::Form_Load() {
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  // Only a search that ends with the dialog closed is one the confirm goes on from.
  b_.g.vehicle_search_done = false;
  Label2->SetCaption("年月又は車体番号を入力して下さい。");
  Label1(kVin)->SetCaption("車体番号");
  Label1(kYearMonth)->SetCaption("年月");
  const bool by_vin = mainscreen::IsVinMaker(b_.g.gudtRubet.Get(recmgr::RubetRecord::kMKRCODE));
  Text1(by_vin ? kYearMonth : kVin)->SetEnabled(false);
}

void fWBxmr13::Text1_GotFocus(int index) {
  Label1(index)->SetBackColor(forms::kColorGreen);
  // 1 - index is the other row, since the rows are 0 and 1.
  Label1(1 - index)->SetBackColor(forms::kColorButtonFace);
}

// The entry is checked before anything is written, so a refused one leaves gstrYearMonth as it
// was.
bool fWBxmr13::StoreYearMonth(const std::string& entry) {
  if (!IsYearMonthEntry(entry)) {
    common::ShowMessage(b_, kMsgYearMonthOutOfRange);
    Text1(kYearMonth)->SetFocus().IgnoreError();
    return false;
  }
  b_.g.gstrYearMonth = mainscreen::YearMonthOf(entry);
  mainscreen::SaveYearAndVin(b_);
  return true;
}

// "12345" is refused with a message and "123456" is padded to seven characters. Running it again
// on a padded number passes the length check, which matters because Enter and the loss of focus
// both call it.
bool fWBxmr13::PadVin() {
  forms::TextBox& box = *Text1(kVin);
  const std::string vin = Trim(box.Text());
  if (vin.empty()) return true;
  if (Len(vin) < 6) {
    common::ShowMessage(b_, kMsgVinTooShort);
    return false;
  }
  box.SetText(mainscreen::PaddedVin(box.Text()));
  return true;
}

void fWBxmr13::Text1_KeyDown(int index, int& key_code) {
  if (key_code != forms::kKeyReturn) return;
  const std::string entry = Trim(Text1(index)->Text());
  // A blank year-month counts as done without being stored here; the loss of focus that follows
  // deals with the stored value.
  const bool done = index == kVin ? PadVin() : entry.empty() || StoreYearMonth(entry);
  if (done) Command1->SetFocus().IgnoreError();
}

void fWBxmr13::Text1_LostFocus(int index) {
  if (index == kVin) {
    PadVin();
    return;
  }
  const std::string text = Text1(kYearMonth)->Text();
  if (text.empty()) {
    b_.g.gstrYearMonth.clear();
    mainscreen::SaveYearAndVin(b_);
    return;
  }
  StoreYearMonth(Trim(text));
}

// Reads the boxes itself instead of relying on the focus handlers, then searches. The dialog stays
// open for a refused year-month or a chassis number without a hit; otherwise it unloads.
void fWBxmr13::Command1_Click() {
  common::BxmrState& g = b_.g;
  const std::string vin = Trim(Text1(kVin)->Text());
  g.gstrVinCode = vin;
  if (vin.empty()) g.gstrBodyNo.clear();
  // A year-month the box does not take (one or three characters too) stops here, as Enter and
  // leaving the box do.
  const std::string entry = Trim(Text1(kYearMonth)->Text());
  if (entry.empty()) {
    // Has to be emptied for a chassis-number search: FitsYearMonth looks at gstrVinCode only when
    // no year-month is given.
    g.gstrYearMonth.clear();
  } else if (IsYearMonthEntry(entry)) {
    g.gstrYearMonth = mainscreen::YearMonthOf(entry);
  } else {
    common::ShowMessage(b_, kMsgYearMonthOutOfRange);
    Text1(kYearMonth)->SetFocus().IgnoreError();
    return;
  }
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  const std::int16_t result = LoadVehicleTypes(b_);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  if (result != 0) {
    // -1: a box has said why (the catalogue, or a write the work database refused).
    if (result == 1) common::ShowMessage(b_, kMsgNoClassification);
    App().Unload(*this).IgnoreError();
    return;
  }
  // Only a chassis number without hits is held back here. A year-month search that finds nothing
  // goes on and closes with gintVehicleHits at 0.
  if (!g.gstrVinCode.empty() && g.gintVehicleHits == 0) {
    common::ShowMessage(b_, kMsgVinOutOfRange);
    forms::TextBox& box = *Text1(kVin);
    box.SetFocus().IgnoreError();
    box.SetSelStart(0);
    // Selecting the whole number lets the next key typed replace it.
    box.SetSelLength(static_cast<int>(Len(g.gstrVinCode)));
    return;
  }
  // Set before the unload, so the opener finds it true once the dialog has closed; the earlier
  // exits leave it false.
  g.vehicle_search_done = true;
  App().Unload(*this).IgnoreError();
}

}  // namespace vehicle
