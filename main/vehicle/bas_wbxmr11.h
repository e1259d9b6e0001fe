// baswBxmr11: the vehicle model selection's procedures — the second search of the classification
// catalogue with the year-month or the chassis number, and the model choice's row moves, number
// choice and take-all.
//
// The search writes one candidate row per fitting model into HED_TBL and counts them in
// gintVehicleHits; a single fitting model becomes the vehicle at once (the header values and
// HED_TBLS). The model choice turns one candidate, or all of them, into the header values.
#ifndef MAIN_VEHICLE_BAS_WBXMR11_H_
#define MAIN_VEHICLE_BAS_WBXMR11_H_

#include <cstdint>

#include "main/common/bxmr.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"

namespace vehicle {

class fWBxmr11;

// The messages of the model selection (ShowMessage).
inline constexpr int kMsgYearMonthOutOfRange = 1;  // "年月の範囲外です。"
inline constexpr int kMsgNoNumber = 3;             // "Ｎｏ選択が未入力です。"
inline constexpr int kMsgNoData = 4;               // "データが存在しません。"
inline constexpr int kMsgNoClassification = 11;  // "該当類別型式は登録されてません。"
inline constexpr int kMsgVinTooShort = 25;  // "車体番号は６桁か７桁を入力して下さい"
inline constexpr int kMsgVinOutOfRange = 27;  // "入力した車体番号は範囲外です。"

// Searches RUBET.BTR again for the key of the main window's last classification search
// (gintRubetSearchKind: 0 the classification number, 2 a type-code prefix) and keeps the records
// that FitsYearMonth accepts: HED_TBL := one row per candidate (RECID 1, 2 … in key order),
// gintVehicleHits := their number (0 before the search starts). One candidate becomes the vehicle:
// the header values from it (gstrVinCode its VINFROM after a type-code search, unchanged after a
// classification search), HED_TBLS := it, HED_TBL emptied.
// Returns 0 when searched, 1 when no record has the key, -1 when the file could not be opened or
// read (the status box has been shown) or the work database refused a write (told once:
// "車両情報を保存できませんでした。", why and the number; no candidate is offered then, and a single
// one that HED_TBLS refused leaves the header values as they were).
std::int16_t LoadVehicleTypes(common::Bxmr& b);

// 0 when the record fits gstrYearMonth (a year YYYY against the first four characters of its
// adoption and abolition, a year and month YYYYMM against the whole values; bounds inclusive, a
// blank bound open) or, when no year-month is given, gstrVinCode (against VINFROM..VINTO; a blank
// or all-zero end is open); 1 when it does not. Any other length of year-month fits nothing.
std::int16_t FitsYearMonth(const common::Bxmr& b,
                           const recmgr::RecordBuffer<recmgr::RubetRecord>& record);

// Up (38) or Down (40) in the number box: the candidate list moves one row (no wrap-around;
// Down from the last row leaves no row current) and the box shows the current row's RECID, or
// nothing without a current row. gintRowCount and gintCurRow are set as for every list.
void MoveVehicleRowByKey(common::Bxmr& b, fWBxmr11& form, int key_code);

// Applies the number box: "0" takes all candidates (CopyHedTblToHedTbls, gintAllModels := 1;
// a list the work database refuses is told there and refused, gintAllModels := 0); a
// candidate's number sets the header values from its row (HED_TBLS is not touched); an empty box
// (message 3) or a number that names no candidate (message 4) is refused. A refusal puts the
// focus back in the box. Returns 0 when applied, 1 when refused.
std::int16_t SetVehicleHeader(common::Bxmr& b, fWBxmr11& form);

// HED_TBLS := every row of HED_TBL, in one transaction; the header values become what all
// candidates share (empty where they differ; the type code their longest shared beginning; the
// classification's first part only where both parts agree). gstrMkrCode is merged, gstrComment
// left alone, and a gstrVinCode of blanks only emptied. False when the work database refused
// the list (told: "車両情報を保存できませんでした。", why and the number): HED_TBLS and the header
// values stay as they were.
bool CopyHedTblToHedTbls(common::Bxmr& b);

}  // namespace vehicle

#endif  // MAIN_VEHICLE_BAS_WBXMR11_H_
