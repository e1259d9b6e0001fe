// Other goods of the main screen's module: the vehicle fit of a SYOTB.BTR record, the candidate
// rows of an other-goods line for the part-number selection screen, and the note text cut into
// the three columns of the goods-list print.
//
// The fit memory (gintSyotbCached, gudtSyotbCache) lives in the program state; every walk over
// SYOTB.BTR sets gintSyotbCached to 0 before its first check.
#ifndef MAIN_GOODS_OTHER_GOODS_H_
#define MAIN_GOODS_OTHER_GOODS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/workdb/database.h"

namespace goods {

using SyotbBuffer = recmgr::RecordBuffer<recmgr::SyotbRecord>;

// Whether `record` fits the vehicle of the header: 1 it does not; 0 it fits; 2 it fits and
// repeats a fitting record of this walk (same trimmed BXMRBNO, ENGINE and HAIKIR; only with a
// vehicle type code). `list_mode` matters only without a type code: 1 keeps each fitting record
// in the next slot, anything else replaces the remembered record. Fails when HED_TBLS cannot be
// read (all-models mode).
core::Result<std::int16_t> CheckVehicleFit(common::Bxmr& b, const SyotbBuffer& record,
                                           std::int16_t list_mode);

// The all-models test: a row of HED_TBLS whose ENGINE, HAIKIR, CATALOG and KATAREN equal the
// record's (trimmed).
core::Result<bool> MatchesListedModel(common::Bxmr& b, const SyotbBuffer& record);

// Adds the record in gudtSyotb as a candidate row to `sho_tbl` (SHO_TBL), then the same row to
// `sho_tbls` (SHO_TBLS); a null set is passed over. In all-models mode nothing is added unless
// the record matches a listed model. The first write or read the work database refuses ends it,
// its status returned (a row refused leaves no row); nothing is told. A look-up of the row's
// commercial flag (SIHAN.BTR) or note (TKEXT.BTR) whose file is at fault ends it too: that file
// is told once (common::ReportCatalogFaultOnce) and the failure returned is about it.
core::Status AddOtherCandidate(common::Bxmr& b, workdb::Recordset* sho_tbl,
                               workdb::Recordset* sho_tbls, const std::string& part_name,
                               std::int16_t rec_id);

// Sets a caption of the part-number selection window (lblBuCode, lblBuName, lblColCount).
using SelectionCaption = std::function<void(std::string_view label, std::string_view caption)>;

// Lists the candidates of the other-goods line `cid` into SHO_TBL and SHO_TBLS (emptied by the
// caller): 0 listed (gintGoodsKind 1, gintCandidateCid, gintCandidateLast) or nothing could be
// done (SYOTB.BTR that cannot be opened or read leaves its status in listing_status); 1 nothing
// fits and the line is marked as without goods; -1 after a reported failure, with no kind: a
// candidate the work database does not store, or that it cannot tell fits or is new to the list,
// ends the listing there, as a list that lacks a candidate must not be chosen from.
std::int16_t ListOtherCandidates(common::Bxmr& b, std::int16_t by_name, std::int16_t cid,
                                 const SelectionCaption& caption);

// Cuts `text` into BXMRTOKKI1..3 of the current (edited) row of `target` by Shift-JIS byte
// width `width` (decimal text). A character crossing the limit stays in its piece.
core::Status SplitTokkiText(const std::string& width, const std::string& text,
                            workdb::Recordset& target);

}  // namespace goods

#endif  // MAIN_GOODS_OTHER_GOODS_H_
