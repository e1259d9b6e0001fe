// fWBxmr03: the vehicle re-entry — the year-month (with era letters), the chassis number and the
// displacement, each narrowing the candidates of the line on screen again.
#include <string>

#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr03.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void fWBxmr03::InstallVehicleHandlers() {
  txtYear->Change = [this] { txtYear_Change(); };
  txtYear->KeyPress = [this](int& key_ascii) { txtYear_KeyPress(key_ascii); };
  txtYear->KeyDown = [this](int& key_code, int) {
    if (key_code == forms::kKeyReturn) TakeYearMonth();
  };
  txtYear->LostFocus = [this] { TakeYearMonth(); };
  txtCarBango->KeyDown = [this](int& key_code, int) {
    if (key_code == forms::kKeyReturn) TakeChassisNumber();
  };
  txtCarBango->LostFocus = [this] { TakeChassisNumber(); };
  cmbCarCapa->Click = [this] { cmbCarCapa_Click(); };
}

// An era letter and a two-digit era year become the western two-digit year: S adds 25 (at most
// S64), H adds 88 (the last two digits kept). The clerk then types the month.
void fWBxmr03::txtYear_Change() {
  const std::string t = vb::Trim(txtYear->Text());
  if (vb::Len(t) != 3 || IsDigit(t[0])) return;
  const bool era_year = IsDigit(t[1]) && IsDigit(t[2]);
  const int n = era_year ? std::stoi(t.substr(1, 2)) : 0;
  if (era_year && t[0] == 'S' && n <= 64) {
    txtYear->SetText(std::to_string(n + 25));
  } else if (era_year && t[0] == 'H') {
    txtYear->SetText(vb::Right(std::to_string(n + 88), 2));
  } else {
    common::ShowMessage(b_, kMsgBadYearMonth);
    txtYear->SetFocus().IgnoreError();
    return;
  }
  txtYear->SetSelStart(static_cast<int>(vb::Len(txtYear->Text())));
}

void fWBxmr03::txtYear_KeyPress(int& key_ascii) {
  const std::string text = txtYear->Text();
  if (vb::IsNumeric(text)) return;
  const std::string upper = vb::UCase(text);
  if (upper != text) {
    const int caret = txtYear->SelStart();
    txtYear->SetText(upper);
    txtYear->SetSelStart(caret);
  }
  if (key_ascii >= 'a' && key_ascii <= 'z') key_ascii -= 32;
}

// The year-month taken on Enter and on leaving the box: a year (2 digits) or a year and month
// (4 digits), with its century; anything else is refused with message 1.
void fWBxmr03::TakeYearMonth() {
  const std::string t = vb::Trim(txtYear->Text());
  if (t.empty()) {
    b_.g.gstrYearMonth.clear();
  } else if (!mainscreen::IsYearText(t) || (t.size() == 4 && mainscreen::IsBadYearMonth(t))) {
    common::ShowMessage(b_, kMsgBadYearMonth);
    txtYear->SetFocus().IgnoreError();
    return;
  } else {
    b_.g.gstrYearMonth = mainscreen::YearMonthOf(t);
  }
  if (b_.g.gintGoodsKind == 1 && IsOtherGoods(b_.g.gstrShoCode)) {
    FilterOtherGoodsByVehicle(b_);
  }
}

// The chassis number taken on Enter and on leaving the box: padded to seven digits, and the line
// on screen listed again for it when it has changed.
void fWBxmr03::TakeChassisNumber() {
  const std::string t = vb::Trim(txtCarBango->Text());
  if (t.empty()) return;
  const std::string padded = mainscreen::PaddedVin(t);
  txtCarBango->SetText(padded);
  if (padded == b_.g.gstrVinCode) return;
  b_.g.gstrVinCode = padded;
  ProcessPendingLines(b_);
}

void fWBxmr03::cmbCarCapa_Click() {
  if (showing_displacement_) return;
  b_.g.gblnCloseGoodsSel = false;
  b_.g.gstrHaikir = cmbCarCapa->Text();
  cmbCarCapa->SetEnabled(false);
  txtSelectNo->SetFocus().IgnoreError();
}

}  // namespace selection
