// fWBxmr01: the vehicle entry — classification number, type code, maker and car name, year-month
// and chassis number — and its confirm.
#include <string>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/startup/fwbxmr00.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using text::vb::Len;
using text::vb::Right;
using text::vb::Trim;

// Character code of the full stop, as KeyPress hands it over.
constexpr int kKeyDot = 46;

}  // namespace

// The green title is more than decoration: PrintEstimate looks for it to find the field that gets
// the focus back, so each MarkFocus needs its UnmarkFocus when the field is left.
void fWBxmr01::MarkFocus(forms::Label* title, const char* hint) {
  title->SetBackColor(forms::kColorGreen);
  StatusBar1->SetPanelText("Msg", hint).IgnoreError();
}

void fWBxmr01::UnmarkFocus(forms::Label* title) { title->SetBackColor(forms::kColorButtonFace); }

// Gives the shared focus handlers to the fields in the table first, then sets the handlers of
// single fields. A field whose LostFocus is set again below loses the shared one, so its own
// handler has to call UnmarkFocus itself or its title would stay green.
void fWBxmr01::InstallVehicleHandlers() {
  struct Hint {
    forms::Control* control;
    forms::Label* title;
    const char* hint;
  };
  const Hint hints[] = {
      {txtRuibetu1, lblRuibetuTitle, "類別型式を入力して下さい．"},
      {txtRuibetu2, lblRuibetuTitle, "類別型式を入力して下さい．"},
      {txtCarTypeCode, lblCarTypeCodeTitle, "車種型式を入力して下さい．"},
      {cmbMaker, lblMakerTitle, "メーカー名を選択して下さい．"},
      {cmbCarCapa, lblCarCapaTitle, "排気量を選択して下さい．"},
      {txtCarBango, lblCarBangoTitle, "車体番号を入力して下さい．"},
      {txtYear, lblYearTitle, "年月を入力して下さい．"},
      {txtComment, lblCommentTitle, "コメントを入力して下さい．"},
  };
  for (const Hint& h : hints) {
    // The entry is captured by value because the table is a local array and the handlers run long
    // after this method has returned.
    h.control->GotFocus = [this, h] {
      if (h.control == txtCarBango && txtCarBango->Text().empty()) {
        txtCarBango->SetBackColor(forms::kColorWindow);
      }
      MarkFocus(h.title, h.hint);
    };
    h.control->LostFocus = [this, h] { UnmarkFocus(h.title); };
  }

  txtRuibetu1->KeyPress = [this](int& k) { txtRuibetu1_KeyPress(k); };
  txtRuibetu1->KeyDown = [this](int& k, int) { txtRuibetu1_KeyDown(k); };
  txtRuibetu1->LostFocus = [this] {
    UnmarkFocus(lblRuibetuTitle);
    txtRuibetu1_LostFocus();
  };
  txtRuibetu2->KeyPress = [this](int& k) { UpperCaseKey(*txtRuibetu2, k); };
  txtRuibetu2->KeyDown = [this](int& k, int) { txtRuibetu2_KeyDown(k); };
  txtRuibetu2->LostFocus = [this] {
    UnmarkFocus(lblRuibetuTitle);
    txtRuibetu2_LostFocus();
  };
  txtCarTypeCode->KeyPress = [this](int& k) { txtCarTypeCode_KeyPress(k); };
  txtCarTypeCode->LostFocus = [this] {
    UnmarkFocus(lblCarTypeCodeTitle);
    auto* t = txtCarTypeCode;
    // Yellow marks a filled type code, the window colour an empty one.
    t->SetBackColor(t->Text().empty() ? forms::kColorWindow : forms::kColorYellow);
  };
  cmbMaker->DropDown = [this] { cmbMaker_DropDown(); };
  cmbMaker->Click = [this] { cmbMaker_Click(); };
  lstCarName->Click = [this] { lstCarName_Click(); };
  cmbCarCapa->Click = [this] { b_.g.gstrHaikir = cmbCarCapa->Text(); };
  // The displacement is taken over on leaving as well as on a click, so a text that got into the
  // box without a click is kept too.
  cmbCarCapa->LostFocus = [this] {
    UnmarkFocus(lblCarCapaTitle);
    b_.g.gstrHaikir = cmbCarCapa->Text();
  };
  txtYear->KeyPress = [this](int& k) { txtYear_KeyPress(k); };
  txtYear->Change = [this] { txtYear_Change(); };
  txtYear->KeyDown = [this](int& k, int) { txtYear_KeyDown(k); };
  txtYear->LostFocus = [this] {
    UnmarkFocus(lblYearTitle);
    txtYear_LostFocus();
  };
  txtCarBango->KeyPress = [this](int& k) { UpperCaseKey(*txtCarBango, k); };
  txtCarBango->KeyDown = [this](int& k, int) { txtCarBango_KeyDown(k); };
  txtCarBango->LostFocus = [this] {
    UnmarkFocus(lblCarBangoTitle);
    txtCarBango_LostFocus();
  };
  txtComment->LostFocus = [this] {
    b_.g.gstrComment = txtComment->Text();
    UnmarkFocus(lblCommentTitle);
  };
  cmdKakutei->Click = [this] { Kakutei(); };
}

// --- classification number and type code

void fWBxmr01::txtRuibetu1_KeyPress(int& key_ascii) {
  auto* box = txtRuibetu1;
  UpperCaseKey(*box, key_ascii);
  // With four characters already in the box, the next key moves the focus on to the second part.
  // Full stop, backspace and Enter are left out, so correcting a four-character entry does not
  // jump away.
  if (key_ascii != kKeyDot && key_ascii != forms::kKeyBack && key_ascii != forms::kKeyReturn &&
      Len(box->Text()) == 4) {
    txtRuibetu2->SetFocus().IgnoreError();
  }
}

// Enter goes to the second part as soon as either part holds something; with both blank the clerk
// is taken to the type code instead.
void fWBxmr01::txtRuibetu1_KeyDown(int& key_code) {
  if (key_code != forms::kKeyReturn) return;
  if (!Trim(txtRuibetu1->Text()).empty() || !Trim(txtRuibetu2->Text()).empty()) {
    txtRuibetu2->SetFocus().IgnoreError();
  } else {
    txtCarTypeCode->SetFocus().IgnoreError();
  }
}

void fWBxmr01::txtRuibetu1_LostFocus() {
  auto* box = txtRuibetu1;
  // Pads with leading zeros to the five characters the search asks for: 123 becomes 00000123, of
  // which the right five are 00123. A blank box is left alone, so it still counts as not entered.
  if (!Trim(box->Text()).empty()) box->SetText(Right("00000" + box->Text(), 5));
}

// Enter in the second part runs the confirm when the first part is filled, otherwise it leads on
// to the type code.
void fWBxmr01::txtRuibetu2_KeyDown(int& key_code) {
  if (key_code != forms::kKeyReturn) return;
  auto* box = txtRuibetu2;
  if (!Trim(txtRuibetu1->Text()).empty()) {
    // The box still has the focus here, so its LostFocus padding has not run and must be done
    // before Kakutei checks for four characters. 12 becomes 0012, and an empty box becomes 0000,
    // so Enter alone searches with that.
    box->SetText(Right("0000" + box->Text(), 4));
    Kakutei();
  } else {
    txtCarTypeCode->SetFocus().IgnoreError();
  }
  // Runs whether or not the confirm succeeded; only the maker code decides. That is why Kakutei
  // puts the header values back when the vehicle could not be saved.
  if (!b_.g.gstrMkrCode.empty()) SetEntryByMaker();
}

void fWBxmr01::txtRuibetu2_LostFocus() {
  auto* one = txtRuibetu1;
  auto* two = txtRuibetu2;
  if (!Trim(two->Text()).empty()) two->SetText(Right("0000" + two->Text(), 4));
  // Yellow needs both parts at full length, five and four characters. A half-filled pair keeps the
  // colour it had.
  if (Len(one->Text()) == 5 && Len(two->Text()) == 4) {
    one->SetBackColor(forms::kColorYellow);
    two->SetBackColor(forms::kColorYellow);
  } else if (one->Text().empty() && two->Text().empty()) {
    one->SetBackColor(forms::kColorWindow);
    two->SetBackColor(forms::kColorWindow);
  }
}

void fWBxmr01::txtCarTypeCode_KeyPress(int& key_ascii) {
  auto* box = txtCarTypeCode;
  UpperCaseKey(*box, key_ascii);
  // Enter with a blank type code confirms nothing, but a maker already known still opens the year
  // or chassis entry.
  if (key_ascii != forms::kKeyReturn) return;
  if (!Trim(box->Text()).empty()) Kakutei();
  if (!b_.g.gstrMkrCode.empty()) SetEntryByMaker();
}

// --- maker, car name

void fWBxmr01::cmbMaker_DropDown() {
  auto* maker = cmbMaker;
  maker->Clear();
  LoadMakers(b_, 0, maker);
}

// Starts the entry by maker and car name, the way that does without a classification number or
// type code. The car name is emptied first because it belongs to the maker chosen before.
void fWBxmr01::cmbMaker_Click() {
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  b_.g.gintCarKeyMode = 2;
  SetEntryState(2);
  // The code is the last two characters of the list entry, so an entry ending in 07 gives 07.
  b_.g.gstrMkrCode = Right(cmbMaker->Text(), 2);
  b_.g.gstrShaName.clear();
  lblCarName->SetCaption("");
  if (!b_.g.gstrMkrCode.empty()) {
    auto* names = lstCarName;
    names->Clear();
    const std::int16_t result = LoadCarNames(b_, *names, b_.g.gstrMkrCode);
    // Result 0 shows the list only if it has names, and 1 reports error 2000. Any other result is
    // passed over here without a message.
    if (result == 0) {
      if (names->ListCount() > 0) {
        names->SetVisible(true);
        names->SetHeight(2200);
      } else {
        names->SetVisible(false);
      }
    } else if (result == 1) {
      startup::ShowError(b_, 2000, "1");
    }
  }
  b_.g.gstrHaikir = cmbCarCapa->Text();
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

// Completes the entry by maker and car name without Kakutei: it sets the header values, fills the
// displacements and opens the part entry itself, which is why the confirm button is switched off
// below.
void fWBxmr01::lstCarName_Click() {
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  auto* names = lstCarName;
  auto* car_label = lblCarName;
  car_label->SetCaption(text::vb::Left(names->Text(), 20));
  car_label->SetVisible(true);
  names->SetVisible(false);
  const std::string maker_entry = cmbMaker->Text();
  b_.g.gstrComment = txtComment->Text();
  b_.g.gstrMkrName = maker_entry;
  // Taken from the caption, so the name is the one cut to 20 characters, and LoadDisplacements
  // searches with that. The maker code it also needs was set by cmbMaker_Click.
  b_.g.gstrShaName = car_label->Caption();
  auto* capa = cmbCarCapa;
  capa->Clear();
  capa->SetVisible(true);
  capa->SetEnabled(true);
  if (LoadDisplacements(b_, *capa, b_.g.gstrMkrCode, b_.g.gstrShaName) == 1) {
    common::ShowMessage(b_, 21);
  }
  cmdKakutei->SetEnabled(false);
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{CmdInsert, CmdDelete, txtBuCode}) {
    c->SetEnabled(true);
  }
  mnuSENTAKU->SetVisible(true);
  const bool vin = IsVinMaker(b_.g.gstrMkrCode);
  ShowChassisOrYearBox(vin);
  // The same choice as in SetEntryByMaker: the chassis number for a maker that IsVinMaker accepts,
  // the year-month for the others.
  forms::TextBox* entry = vin ? txtCarBango : txtYear;
  entry->SetEnabled(true);
  entry->SetFocus().IgnoreError();
  txtBuCode->SetEnabled(true);
  // A label with the first 20 characters of the entry takes the place of the maker list, while
  // gstrMkrName keeps the whole entry.
  lblMaker->SetCaption(text::vb::Left(maker_entry, 20));
  cmbMaker->SetVisible(false);
  lblMaker->SetVisible(true);
  SetVehicleEntryState(true);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

// --- year-month

void fWBxmr01::txtYear_KeyPress(int& key_ascii) {
  auto* box = txtYear;
  // Once the text reads as a number the key passes through as typed.
  if (!text::vb::IsNumeric(box->Text())) UpperCaseKey(*box, key_ascii);
}

void fWBxmr01::txtYear_Change() { ConvertEraYear(b_, *txtYear); }

// Shared by Enter and by leaving the box. A refused entry gets message 1 and the focus back, and
// the year-month stored before stays as it was.
bool fWBxmr01::StoreYear(const std::string& text) {
  if (!IsYearMonthEntry(text)) {
    common::ShowMessage(b_, 1);
    txtYear->SetFocus().IgnoreError();
    return false;
  }
  b_.g.gstrYearMonth = YearMonthOf(text);
  SaveYearAndVin(b_);
  return true;
}

void fWBxmr01::txtYear_KeyDown(int& key_code) {
  if (key_code != forms::kKeyReturn) return;
  const std::string t = Trim(txtYear->Text());
  if (t.empty()) {
    b_.g.gstrYearMonth.clear();
    // An emptied box is saved too, so that an earlier year-month does not stay with the vehicle.
    SaveYearAndVin(b_);
  } else if (!StoreYear(t)) {
    // Leaves before the focus moves to the part code, which would undo the return to the year box.
    return;
  }
  txtBuCode->SetFocus().IgnoreError();
}

void fWBxmr01::txtYear_LostFocus() {
  const std::string text = txtYear->Text();
  if (text.empty()) {
    b_.g.gstrYearMonth.clear();
    SaveYearAndVin(b_);
    return;
  }
  // The result is not needed: on a refusal StoreYear has already told the clerk and asked for the
  // focus.
  StoreYear(Trim(text));
}

// --- chassis number

void fWBxmr01::txtCarBango_KeyDown(int& key_code) {
  if (key_code != forms::kKeyReturn) return;
  auto* box = txtCarBango;
  const std::string t = Trim(box->Text());
  if (!t.empty()) {
    b_.g.gstrVinCode = PaddedVin(t);
    // The padded number is written back, so the box shows exactly what is stored.
    box->SetText(b_.g.gstrVinCode);
  }
  SaveYearAndVin(b_);
  txtBuCode->SetFocus().IgnoreError();
}

void fWBxmr01::txtCarBango_LostFocus() {
  auto* box = txtCarBango;
  if (!box->Text().empty()) {
    b_.g.gstrVinCode = PaddedVin(Trim(box->Text()));
    box->SetText(b_.g.gstrVinCode);
  } else {
    // Leaving an empty box clears the stored number, while Enter on its own leaves it untouched.
    b_.g.gstrVinCode.clear();
  }
  SaveYearAndVin(b_);
  App().DoEvents();
}

// --- the confirm

void fWBxmr01::Kakutei() {
  auto text = [](const forms::TextBox* box) { return box->Text(); };
  auto focus_if_visible = [](forms::TextBox* box) {
    if (box->Visible()) box->SetFocus().IgnoreError();
  };
  // A maker with a car name is enough to pass. SearchByType then has no key to search with and
  // returns 0, and the confirm goes on with the header values as they stand.
  if (text(txtRuibetu1).empty() && text(txtRuibetu2).empty() && text(txtCarTypeCode).empty() &&
      (Trim(cmbMaker->Text()).empty() || Trim(lstCarName->Text()).empty())) {
    common::ShowMessage(b_, 20);
    return;
  }
  // A classification number counts only when whole, five and four characters such as 00123 and
  // 0004. Otherwise the confirm stops without a message and the focus shows which part is short; a
  // second part alone leads back to the first.
  if (!text(txtRuibetu1).empty()) {
    if (Len(Trim(text(txtRuibetu1))) < 5) return focus_if_visible(txtRuibetu1);
    if (Len(Trim(text(txtRuibetu2))) < 4) return focus_if_visible(txtRuibetu2);
  } else if (!text(txtRuibetu2).empty()) {
    return focus_if_visible(txtRuibetu1);
  }
  b_.g.gstrComment = text(txtComment);
  if (!text(txtCarBango).empty()) {
    std::string vin = text(txtCarBango);
    // The check gets a local copy, so the box keeps the typed text. Any result but 0 stops the
    // confirm.
    if (IsVinOutOfRange(b_, vin) != 0) {
      txtCarBango->SetFocus().IgnoreError();
      return;
    }
  }
  // Has to be taken before SearchByType, which may change the header values even when the save
  // after it fails.
  const HeaderValues before = TakeHeaderValues(b_.g);
  if (SearchByType() != 0) return;
  // The header row is the vehicle the estimate is printed and sent with. One the work database
  // refuses is told and the vehicle is not confirmed: the header values go back to what they
  // were, so that the Enter that ran the confirm does not open the part entry, and the candidate
  // rows of the model choice go, so that no print shows a candidate as the vehicle (a disk that
  // refuses their delete as well refuses the print's own write of the row).
  if (const core::Status saved = SaveVehicleHeader(b_, b_.g.gstrComment); !saved.ok()) {
    PutHeaderValues(b_.g, before);
    b_.g.gdbWork.Execute("DELETE FROM HED_TBL").IgnoreError();
    ShowVehicleNotKept(b_, saved);
    return focus_if_visible(txtRuibetu1);
  }
  // From here on the vehicle is confirmed. Mode 1 stands for this way in, where cmbMaker_Click
  // sets 2.
  b_.g.gintCarKeyMode = 1;
  SetEntryState(1);
  for (forms::Label* l : {lblRuibetu1, lblRuibetu2, lblCarTypeCode, lblCarBango, lblMaker, lblYear,
                          lblCarCapa, lblNenryoText}) {
    l->SetBackColor(forms::kColorWindow);
  }
  const common::BxmrState& g = b_.g;
  auto caption = [](forms::Label* label, const std::string& value) { label->SetCaption(value); };
  // The labels are filled from the header values and not from the entry boxes, so they show the
  // vehicle as it was saved.
  caption(lblRuibetu1, g.gstrRuibetu1);
  // A numeric second part is shown with four digits, 12 as 0012; anything else is shown unchanged.
  caption(lblRuibetu2, text::vb::IsNumeric(g.gstrRuibetu2)
                           ? text::vb::Format(text::vb::Val(g.gstrRuibetu2), "0000")
                           : g.gstrRuibetu2);
  caption(lblCarTypeCode, g.gstrShakata);
  caption(lblMaker, g.gstrMkrName);
  caption(lblCarName, g.gstrShaName);
  // With gstrSaiyou blank neither label is touched here.
  if (!Trim(g.gstrSaiyou).empty()) {
    caption(lblSaiyo, g.gstrSaiyou + "～" + g.gstrHaishi);
    caption(lblYear, "");
  }
  lblEngne->SetEnabled(true);
  caption(lblEngne, g.gstrEngine);
  caption(lblCarCapa, g.gstrHaikir);
  caption(lblNenryoText, g.gstrNenryo);
  caption(lblBody, g.gstrBody);
  caption(lblGrade, g.gstrGrade);
  caption(lblMissyon, g.gstrMission);
  caption(lblShift, g.gstrShift);
  caption(lblDoor, g.gstrDoor);
  cmdKakutei->SetEnabled(false);
  mnuSENTAKU->SetVisible(true);
  App().DoEvents();
  SetEntryByMaker();
  // SetEntryByMaker enables the part code only when a year-month is known; this covers its other
  // cases.
  txtBuCode->SetEnabled(true);
  App().DoEvents();
}

// Returns 0 when the confirm may go on, also after the model choice, and another value when it
// must stop. A complete classification number is searched first. The type code is used when there
// is none, or after the narrowing has left exactly one model.
int fWBxmr01::SearchByType() {
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  auto done = [this](int result) {
    common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
    return result;
  };
  auto focus_if_visible = [](forms::TextBox* box) {
    if (box->Visible()) box->SetFocus().IgnoreError();
  };
  // The year-month and chassis-number dialog narrows several models (it sets gintVehicleHits).
  // False when it closed without a search to go on from (its close box, or a search that found
  // nothing and said so): the confirm stops there. Where it cannot be shown, none is left.
  auto narrow = [this] {
    b_.g.vehicle_search_done = false;
    const core::Status shown = b_.screens.Show("fWBxmr13", forms::kModal);
    common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
    if (!shown.ok()) b_.g.gintVehicleHits = 0;
    return !shown.ok() || b_.g.vehicle_search_done;
  };
  // 0: go on; 1: ended with the model choice; 2: no model left (message 12).
  auto by_hits = [this](bool classification) {
    // Three hits with the model choice shown give 1. If that window cannot be shown, three hits
    // drop to the next test and end like none, with message 12 and 2. Exactly one hit gives 0.
    if (b_.g.gintVehicleHits > 1) {
      // The model choice, with its two grids' widths after a classification search.
      const core::Status shown =
          classification
              ? b_.screens.Show("fWBxmr11", forms::kModal, {{"TDBGrid1", "1"}, {"TDBGrid2", "2"}})
              : b_.screens.Show("fWBxmr11", forms::kModal);
      if (shown.ok()) return 1;
    }
    if (b_.g.gintVehicleHits != 1) {
      common::ShowMessage(b_, 12);
      txtRuibetu1->SetFocus().IgnoreError();
      return 2;
    }
    return 0;
  };
  // No message here, since the dialog was closed by the clerk or has already said that nothing was
  // found.
  auto stopped = [&] {
    focus_if_visible(txtRuibetu1);
    return done(1);
  };
  auto text = [](const forms::TextBox* box) { return box->Text(); };
  std::int16_t multiple = 0;
  // The key is both parts joined without a separator: 00123 and 0004 give 001230004.
  if (Len(text(txtRuibetu1)) == 5 && Len(text(txtRuibetu2)) == 4) {
    std::string key = text(txtRuibetu1) + text(txtRuibetu2);
    const std::int16_t result = SearchRubet(b_, 0, key, multiple);
    if (result != 0) {
      // A vehicle found but not stored, or a catalogue that could not be read, has been told:
      // it is no unknown classification.
      if (result == 1) common::ShowMessage(b_, 11);
      focus_if_visible(txtRuibetu1);
      return done(result);
    }
    // Without several models to choose from the search is finished, and a type code that was also
    // entered is not looked at.
    if (multiple != 1) return done(0);
    if (!narrow()) return stopped();
    const int hits = by_hits(true);
    if (hits == 1) return 0;
    if (hits == 2) return done(1);
  }
  if (!text(txtCarTypeCode).empty()) {
    std::string key = text(txtCarTypeCode);
    const std::int16_t result = SearchRubet(b_, 2, key, multiple);
    if (result != 0) {
      if (result == 1) common::ShowMessage(b_, 12);
      focus_if_visible(txtCarTypeCode);
      return done(result);
    }
    if (multiple == 1 && !narrow()) return stopped();
    // Runs even when the search did not report several models, so gintVehicleHits must be 1 at
    // this point for the search to go on.
    const int hits = by_hits(false);
    if (hits == 1) return 0;
    if (hits == 2) return done(1);
  }
  return done(0);
}

// Shows exactly one of the two entry boxes with its title. The display labels of both are hidden
// in either case.
void fWBxmr01::ShowChassisOrYearBox(bool vin) {
  lblCarBangoTitle->SetVisible(vin);
  txtCarBango->SetVisible(vin);
  lblCarBango->SetVisible(false);
  lblYearTitle->SetVisible(!vin);
  txtYear->SetVisible(!vin);
  lblYear->SetVisible(false);
}

// Opens the next entry for the maker in gstrMkrCode, so that code must be set before the call. The
// focus goes to the chassis number, to a year-month still missing, or straight to the part code
// when the year-month is known.
void fWBxmr01::SetEntryByMaker() {
  const bool vin = IsVinMaker(b_.g.gstrMkrCode);
  ShowChassisOrYearBox(vin);
  if (vin) {
    auto* box = txtCarBango;
    box->SetEnabled(true);
    box->SetText(b_.g.gstrVinCode);
    box->SetFocus().IgnoreError();
  } else {
    auto* year = txtYear;
    const std::string& ym = b_.g.gstrYearMonth;
    if (Trim(ym).empty()) {
      year->SetEnabled(true);
      year->SetFocus().IgnoreError();
    } else {
      // The century is dropped for the box: 1998 becomes 98, and 199805 becomes 9805.
      year->SetText(Len(ym) == 4 ? Right(ym, 2) : Right(ym, 4));
      year->SetEnabled(true);
      txtBuCode->SetEnabled(true);
      txtBuCode->SetFocus().IgnoreError();
    }
  }
  SetVehicleEntryState(true);
  App().DoEvents();
}

}  // namespace mainscreen
