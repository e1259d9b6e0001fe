// baswBxmr01: the main screen's module procedures — the vehicle catalogue look-ups, the vehicle
// header tables and the year-month and chassis-number helpers of the vehicle entry. (Its numbered
// messages, goods-number format, SQL quoting and goods-number look-ups serve every screen and
// live in main/common.)
//
// The look-ups follow the one access pattern of the catalogue files (open read-only on a position
// block, read, close). A file that cannot be opened is reported with the status box and answers
// -1 (a found/not-found look-up answers "not found" instead): no caller ever works from an empty
// or stale record buffer.
#ifndef MAIN_MAINSCREEN_BAS_WBXMR01_H_
#define MAIN_MAINSCREEN_BAS_WBXMR01_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/forms/controls.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"

namespace mainscreen {

// --- vehicle catalogue look-ups
// MKRNM.BTR (block 2). Mode 0 adds every maker to `maker_box` (name cut to 20 bytes, 15 blanks,
// the 2-character code); any other mode reads the maker of gudtRubet's MKRCODE into gudtMkrnm
// (blanked when absent). `maker_box` may be null for mode 1. 0 done, -1 no record manager, else
// the status of the file at fault (told with its name; no maker added, gudtMkrnm blank).
std::int16_t LoadMakers(common::Bxmr& b, std::int16_t mode, forms::ComboBox* maker_box);
// KYCRN.BTR (block 1): adds the car names of the maker to `list`. 0 scanned, 1 the first read
// found the end of the file, -1 any other failure (a file at fault told with its name, and no
// name added).
std::int16_t LoadCarNames(common::Bxmr& b, forms::ComboBox& list, std::string& maker_code);
// KYCRN.BTR (block 1): fills `capa_box` with an empty entry and the car's displacements; 0 done,
// 1 the car is not in the file (the box left as it was), -1 the file cannot be read (told).
std::int16_t LoadDisplacements(common::Bxmr& b, forms::ComboBox& capa_box, std::string& maker_code,
                               std::string& car_name);
// RUBET.BTR (block 1) by classification number (kind 0, get equal) or type-code prefix (kind 2,
// get greater or equal). 0 found: `multiple` 1 when a second record matches (the first is in
// gudtRubet); a single match sets the vehicle header values, and by classification number stores
// them in HED_TBLS. 1 not found, -1 failure, kVehicleNotStored a single match that HED_TBLS
// refused (told: "車両情報を保存できませんでした。", why and the number).
inline constexpr std::int16_t kVehicleNotStored = -2;
std::int16_t SearchRubet(common::Bxmr& b, std::int16_t kind, std::string& key,
                         std::int16_t& multiple);
// RUBET.BTR key 11 (VINTO): 0 when the chassis number lies in the range of the first model whose
// range ends at or above it, 1 when no model's range holds it, -1 failure.
std::int16_t IsVinOutOfRange(common::Bxmr& b, std::string& vin);
// PCDNM.BTR key 1: 0 found (gudtPcdnm), 1 not registered, -1 the file at fault (told with its
// name once, ReportCatalogFaultOnce).
std::int16_t FindPartCode(common::Bxmr& b, std::string& part_code);

// The vehicle header values (all but gstrVinCode and gstrComment) from a classification record:
// its MKRCODE goes into gudtRubet for the maker look-up, the maker name is cut to 20 bytes. False
// when the makers file is at fault (told, LoadMakers): the maker name is then blank.
bool SetHeaderFromRecord(common::Bxmr& b, const recmgr::RecordBuffer<recmgr::RubetRecord>& r);
// Copies the classification record in gudtRubet into the vehicle header values; false as above.
bool ShowMakerAndCarName(common::Bxmr& b);

// --- vehicle header tables
// Appends the header row (mode 0) to HED_TBL from the header values; other modes do nothing.
// A value a column refuses leaves that column unwritten; a row that cannot be stored is the
// returned status.
core::Status WriteVehicleHeader(common::Bxmr& b, std::int16_t mode, std::int16_t record_id);
// gstrComment := `comment`; HED_TBL emptied and the header row written, in one transaction: a
// failure (returned) leaves the row that was there.
core::Status SaveVehicleHeader(common::Bxmr& b, std::string_view comment);
// SaveVehicleHeader for a command that goes on from the header row (the print, the translation):
// a refusal is told ("車両情報を保存できませんでした。", why and the number, titled gstrTitle) and
// answers false, the command to stop there.
bool SaveVehicleHeaderOrTell(common::Bxmr& b, std::string_view comment);
// HED_TBLS := one row (RECID 1) from the header values, MKRCODE from gudtRubet.
core::Status SaveVehicleToHedTbls(common::Bxmr& b);

// The vehicle header values that identify a vehicle (those a classification record or a model
// choice sets, and the chassis number), taken before a search or a choice sets them so that a
// vehicle the work database does not keep can be put back as it was: no caller opens the part
// entry for a vehicle the header tables do not hold.
using HeaderValues = std::array<std::string, 19>;
HeaderValues TakeHeaderValues(const common::BxmrState& g);
void PutHeaderValues(common::BxmrState& g, const HeaderValues& values);
// A vehicle header table the work database refused to write: "車両情報を保存できませんでした。",
// why and the number, critical icon, titled gstrTitle.
void ShowVehicleNotKept(common::Bxmr& b, const core::Status& failure);

// --- year-month and chassis number
// True unless the trimmed text is 4 ASCII digits YYMM with MM in 1..12.
bool IsBadYearMonth(const std::string& text);
// True when the text is exactly 2 or 4 ASCII digits.
bool IsYearText(std::string_view text);
// A year as the year boxes take it: 2 ASCII digits, or 4 with a month of 1 to 12. Only digits
// make a year: "AB" is refused, never stored as 19AB.
bool IsYearMonthEntry(std::string_view text);
// "20" or "19" followed by the 2- or 4-digit year text.
std::string YearMonthOf(std::string_view text);
// The number left-padded with "0" to 7 characters (its last 7).
std::string PaddedVin(std::string_view text);
// PYYMM and VINCODE of the first HED_TBL row := gstrYearMonth, gstrVinCode; failures passed over.
void SaveYearAndVin(common::Bxmr& b);
// The makers identified by chassis number.
bool IsVinMaker(std::string_view maker_code);

// --- key and change handlers the vehicle boxes share
// The box's text in upper case (the caret kept) and a typed letter a to z made upper-case.
void UpperCaseKey(forms::TextBox& box, int& key_ascii);
// The era letters of a year box: a trimmed text of three characters whose first is not a digit
// becomes a western two-digit year — S and the era year plus 25 (at most S64), H and the era year
// plus 88, its last two digits — with the caret after it; any other letter, or S above 64, shows
// message 1 and keeps the text, the focus in the box.
void ConvertEraYear(common::Bxmr& b, forms::TextBox& box);

// --- windows of the current vehicle
// Unloads fWBxmr02…08, 11, 12, 13, 20 and the illustration index fWBxmr30 (with its picks) where
// loaded, and closes the alternative-part and set-part screens (fWBxmr14, fWBxmr15) without a
// write-back; the others stay.
void UnloadSubForms(common::Bxmr& b);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_BAS_WBXMR01_H_
