// Candidate rows of a waiting estimate line (HONFLG '2'): the bulb and battery list builders that
// the part-number selection screen calls for the first waiting line, and the row adders of the
// three kinds, which also write the notes work tables for the notes builders.
//
// The selection screen empties the candidate tables before a listing, calls the list builder of
// the line's kind and then reads gintGoodsKind (4 bulbs, 3 batteries; 0 when the listing did not
// complete), gintCandidateCid and gintCandidateLast (the number of rows). The list builders set
// all three at entry (kind 0, the line's CID, no rows), so a listing that ends early never leaves
// the values of the previous listing behind. A listing that a goods file kept from being made
// (the file cannot be opened, the first read fails) leaves the record manager's status in
// listing_status, which every listing empties at entry.
#ifndef MAIN_GOODS_CANDIDATES_H_
#define MAIN_GOODS_CANDIDATES_H_

#include <cstdint>
#include <memory>
#include <string>

#include "main/common/bxmr.h"
#include "platform/workdb/database.h"

namespace goods {

// The recordsets through which the row adders write candidate rows: a list builder opens the ones
// of its kind on the candidate tables before its first row and closes them after its last; the
// selection screen's chemical list builder opens grsChmTbl on CHM_TBL the same way. Owned by the
// caller of the listing (the selection screen keeps one for the run).
struct CandidateSets {
  std::unique_ptr<workdb::Recordset> grsBlvTbl, grsBlvTbls;
  std::unique_ptr<workdb::Recordset> grsBatTbl, grsBatTbls;
  std::unique_ptr<workdb::Recordset> grsChmTbl;
};

// What a list builder shows on the selection screen: the part code and part name of the line
// (labels lblBuCode and lblBuName), and the number of rows (label lblColCount).
class CandidateView {
 public:
  virtual ~CandidateView() = default;
  virtual void SetPartCaptions(const std::string& parts_no, const std::string& pts_name) = 0;
  virtual void SetCountCaption(const std::string& count) = 0;
};

// One row per goods number of the line's part code in BLV_01.BTR, into BLV_TBL and BLV_TBLS, the
// first record found first; a later record of another goods code than the line's ends the list
// (for all three kinds). Result: 0 done (also when BLV_01.BTR cannot be opened, no line has
// the CID, or the search ends with a status other than 4: then nothing is written); 1 the part
// code has no record; -1 the work database refused a write or a read of the candidate tables,
// which is told: the listing stops there (kind 0), as a list that lacks a candidate must not be
// chosen from. `view` may be null.
std::int16_t ListBulbCandidates(common::Bxmr& b, CandidateSets& sets, CandidateView* view,
                                std::int16_t cid);
// The same for batteries from BAT_01.BTR into BAT_TBL and BAT_TBLS; kind 3.
std::int16_t ListBatteryCandidates(common::Bxmr& b, CandidateSets& sets, CandidateView* view,
                                   std::int16_t cid);
// The same for chemicals from CHM_01.BTR into CHM_TBL alone (chemicals are not narrowed, so they
// have no second table), through grsChmTbl; kind 2. The selection screen's chemical list.
std::int16_t ListChemicalCandidates(common::Bxmr& b, CandidateSets& sets, CandidateView* view,
                                    std::int16_t cid);

// The row adders write the record in the kind's buffer (gudtBlv01, gudtBat01, gudtChm01). With
// to_notes false they write through the open recordsets of `sets` (bulbs and batteries also into
// the second table; a set not open takes none); with to_notes true into the kind's notes work
// table (BLV_TBL_WK_TOKKI, BAT_TBL_WK_TOKKI, CHM_TBL_WK_TOKKI) through a recordset of their own,
// leaving `sets` as it was. The first write the work database refuses ends the adder, its status
// returned, nothing told; a row refused leaves no row. So does a look-up of a row's commercial
// flag (SIHAN.BTR) or genuine number (BLV_02.BTR) whose file is at fault: that file is told once
// (common::ReportCatalogFaultOnce) and the failure returned is about it.
core::Status AddBulbCandidate(common::Bxmr& b, CandidateSets& sets, const std::string& parts_no,
                              const std::string& pts_name, std::int16_t rec_id, bool to_notes);
// The part code comes from the record.
core::Status AddBatteryCandidate(common::Bxmr& b, CandidateSets& sets, const std::string& pts_name,
                                 std::int16_t rec_id, bool to_notes);
// One signature for both callers: the selection screen's chemical list builder (its grsChmTbl
// open on CHM_TBL, to_notes false) and the chemical notes builder (to_notes true).
core::Status AddChemicalCandidate(common::Bxmr& b, CandidateSets& sets, const std::string& parts_no,
                                  const std::string& pts_name, std::int16_t rec_id, bool to_notes);

// The battery remark of a record with bolt-and-nut terminals (TANKBN "1").
inline constexpr char kBoltNutNote[] =
    "ﾎﾞﾙﾄ･ﾅｯﾄ式端子ﾊﾞｯﾃﾘｰです。ﾃｰﾊﾟｰ端子ﾊﾞｯﾃﾘｰ車には適合しません。";

}  // namespace goods

#endif  // MAIN_GOODS_CANDIDATES_H_
