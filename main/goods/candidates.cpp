#include "main/goods/candidates.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/goods/candidate_lookups.h"
#include "main/goods/goods_records.h"
#include "main/goods/resolve_common.h"
#include "main/goods/resolvers.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace goods {
namespace {

using common::Bxmr;
using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using workdb::Recordset;
using workdb::RecordsetType;
using workdb::Value;

using Row = std::vector<std::pair<const char*, Value>>;

core::Status WriteNotesRow(Bxmr& b, const char* table, const Row& row) {
  auto own = b.g.gdbWork.OpenRecordset(table, RecordsetType::kTable);
  if (!own.ok()) return own.status();
  const core::Status stored = AddRow(*own.value(), row);
  own.value()->Close();
  return stored;
}

// A row through a set of the candidate sets; a set that is not open takes none, and nothing was
// refused.
core::Status AddRowTo(const std::unique_ptr<Recordset>& rs, const Row& row) {
  return rs ? AddRow(*rs, row) : core::Status::Ok();
}

// The commercial-number flag and the genuine number of bulbs and batteries, asked afresh for
// every table written. A look-up whose file is at fault (told once) is the row's failure, in
// *failure: a row without its flag or number would read as whole.
std::string ShiFlag(Bxmr& b, std::string_view stored_no, core::Status* failure) {
  const std::int16_t found = common::FindInSihan(b, stored_no);
  if (common::IsLookUpFault(found) && failure->ok()) {
    *failure = common::CatalogFault(b, recmgr::SihanRecord::kFileName, found);
  }
  return found == 0 ? "1" : " ";
}
std::string MakerJunBno(Bxmr& b, std::string_view stored_no, core::Status* failure) {
  const std::int16_t found = common::FindJunBno(b, b.g.gstrMkrCode, stored_no);
  if (found == 0) return b.g.gudtBlv02.Get(recmgr::Blv02Record::kJUNBNO);
  if (common::IsLookUpFault(found) && failure->ok()) {
    *failure = common::CatalogFault(b, recmgr::Blv02Record::kFileName, found);
  }
  return std::string(17, ' ');
}

Row BulbRow(Bxmr& b, const std::string& parts_no, const std::string& pts_name, std::int16_t rec_id,
            core::Status* failure) {
  const auto& r = b.g.gudtBlv01;
  const std::string no = r.Get(Blv01Record::kBXMRBNO);
  const std::string rating = FormatBulbRating(r.Get(Blv01Record::kVOLT), r.Get(Blv01Record::kWATT1),
                                              r.Get(Blv01Record::kWATT2));
  return {{"RECID", rec_id},
          {"PARTSNO", parts_no},
          {"PTSNO", pts_name},
          {"BXMRBNO", common::DisplayBxmrNo(no)},
          {"SHIFLG", ShiFlag(b, no, failure)},
          {"JUNBNO", MakerJunBno(b, no, failure)},
          {"KYUNAME", r.Get(Blv01Record::kKYUNAME)},
          {"YOUTO", r.Get(Blv01Record::kYOUTO)},
          {"ILSTNO", r.Get(Blv01Record::kILSTNO)},
          {"BLTWAT", common::AnsiLeft(rating, 10).value_or("")},
          {"KUCGNE", r.Get(Blv01Record::kKUCGNAME)},
          {"CRYBALL", r.Get(Blv01Record::kCRYBALL)},
          {"KOUSHOKU", r.Get(Blv01Record::kKOUSHOKU)},
          {"BTOKKI", r.Get(Blv01Record::kTOKKI)},
          {"SOUBETU", r.Get(Blv01Record::kSOUBETU)},
          {"TEKIYOU", FormatPriceRight10(PriceValue(r.Get(Blv01Record::kPRICE)))},
          {"JYOUKEN", r.Get(Blv01Record::kJYOUKEN)},
          {"ALTBNO", common::DisplayBxmrNo(r.Get(Blv01Record::kALTBNO))}};
}

// `second` is the row of BAT_TBLS: no TANKBN. TOKKI is the field as the buffer holds it, which
// is its full 60 bytes in both tables.
Row BatteryRow(Bxmr& b, const std::string& pts_name, std::int16_t rec_id, bool second,
               core::Status* failure) {
  const auto& r = b.g.gudtBat01;
  const std::string no = r.Get(Bat01Record::kBXMRBNO);
  Row row = {{"RECID", rec_id},
             {"PARTSNO", r.Get(Bat01Record::kPARTSNO)},
             {"PTSNAME", pts_name},
             {"BXMRBNO", common::DisplayBxmrNo(no)},
             {"SHIFLG", ShiFlag(b, no, failure)},
             {"JISKATA", r.Get(Bat01Record::kJISKATA)},
             {"JUNBNO", MakerJunBno(b, no, failure)},
             {"TOKKI", r.Get(Bat01Record::kTOKKI)},
             {"SOUBETU", r.Get(Bat01Record::kSOUBETU)},
             {"TEKIYOU", FormatPriceRight10(PriceValue(r.Get(Bat01Record::kPRICE)))},
             {"JYOUKEN", r.Get(Bat01Record::kJYOUKEN)}};
  const std::string tankbn = r.Get(Bat01Record::kTANKBN);
  if (!second) row.push_back({"TANKBN", tankbn});
  const std::string side = r.Get(Bat01Record::kRLSEL);
  if (side == "L") row.push_back({"RLSEL", "左"});
  if (side == "R") row.push_back({"RLSEL", "右"});
  if (tankbn == "1") row.push_back({"BNOTE", kBoltNutNote});
  row.push_back({"ALTBNO", common::DisplayBxmrNo(r.Get(Bat01Record::kALTBNO))});
  return row;
}

Row ChemicalRow(Bxmr& b, const std::string& parts_no, const std::string& pts_name,
                std::int16_t rec_id, core::Status* failure) {
  const auto& r = b.g.gudtChm01;
  const std::string no = r.Get(Chm01Record::kBXMRBNO);
  return {{"RECID", rec_id},
          {"PARTSNO", parts_no},
          {"PTSNAME", pts_name},
          {"BXMRBNO", common::DisplayBxmrNo(no)},
          {"SHIFLG", ShiFlag(b, no, failure)},
          {"NAIYOU", r.Get(Chm01Record::kNAIYOU)},
          {"MKRNAME", r.Get(Chm01Record::kMKRNAME)},
          {"NISUGATA", r.Get(Chm01Record::kNISUGATA)},
          {"JUNBNO", r.Get(Chm01Record::kJUNBNO)},
          {"KONTANI", r.Get(Chm01Record::kKONTANI)},
          {"TOKKI", r.Get(Chm01Record::kTOKKI)},
          {"SOUBETU", r.Get(Chm01Record::kSOUBETU)},
          {"TEKIYOU", FormatPriceRight10(PriceValue(r.Get(Chm01Record::kPRICE)))},
          {"JYOUKEN", r.Get(Chm01Record::kJYOUKEN)},
          {"ALTBNO", common::DisplayBxmrNo(r.Get(Chm01Record::kALTBNO))}};
}

// The goods numbers of the rows of `table` into *numbers; false (nothing said) when they cannot
// be read, and the listing asks the table record by record instead.
bool ReadGoodsNumbers(Bxmr& b, const char* table, std::unordered_set<std::string>* numbers) {
  auto rs = b.g.gdbWork.OpenRecordset(std::string("SELECT BXMRBNO FROM ") + table,
                                      RecordsetType::kForwardOnly);
  if (!rs.ok()) return false;
  while (!rs.value()->Eof()) {
    core::Result<Value> v = rs.value()->Fields("BXMRBNO");
    if (!v.ok()) return false;
    if (!v.value().IsNull()) numbers->insert(v.value().ToDisplay());
    if (!rs.value()->MoveNext().ok()) return false;
  }
  rs.value()->Close();
  return true;
}

// What differs between the bulb, the battery and the chemical listing (chemicals have no second
// table).
struct ListKind {
  const char* table;
  const char* second_table;
  std::int16_t goods_kind;
  std::unique_ptr<Recordset> CandidateSets::*first;
  std::unique_ptr<Recordset> CandidateSets::*second;
};

template <typename Layout, typename AddFn>
std::int16_t ListCandidates(Bxmr& b, CandidateSets& sets, CandidateView* view, std::int16_t cid,
                            recmgr::RecordBuffer<Layout>& record, const ListKind& kind, AddFn add) {
  auto& g = b.g;
  // Set before anything can fail: the selection screen never commits against a listing that
  // did not complete.
  g.gintGoodsKind = 0;
  g.gintCandidateCid = cid;
  g.gintCandidateLast = 0;
  g.gstrCurPartsNo.clear();
  g.gstrCurPtsName.clear();
  g.listing_status = 0;

  LineRecords<Layout> records(b);
  if (records.Open() != 0) {
    g.listing_status = records.last_status();
    return 0;
  }
  auto line = g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01  WHERE CID = ?;",
                                      RecordsetType::kDynaset, {Value(cid)});
  if (!line.ok() || line.value()->Eof()) return 0;
  Recordset& rs = *line.value();
  const std::string parts_no = rs.Fields("PARTSNO").value_or(Value()).ToDisplay();
  const std::string pts_name = rs.Fields("PTSNAME").value_or(Value()).ToDisplay();
  const std::string goods_code =
      text::vb::Left(rs.Fields("SHOCODE").value_or(Value()).ToDisplay(), 3);

  // The records of the line as the resolvers select them (its part code padded to the key's
  // width), up to the first record of another goods code than the line's: the first record is
  // listed whatever its goods code, a later one of another goods code ends the list. The resolver
  // decides on every record of the part code, so a line can wait with a single candidate; what
  // the clerk can take is what is listed here.
  const std::int16_t found = records.First(parts_no, record);
  if (common::AnswerOf(found) == common::CatalogAnswer::kNotFound) return 1;
  if (found != 0) {
    g.listing_status = found;
    return 0;
  }

  // A candidate the work database does not store, or cannot tell apart from the rows stored, is
  // told and ends the listing (-1, no kind): a list that lacks a candidate would let the clerk
  // choose without it.
  const auto close_sets = [&] {
    if (sets.*kind.first) (sets.*kind.first)->Close();
    if (kind.second != nullptr && sets.*kind.second) (sets.*kind.second)->Close();
  };
  const auto refused = [&](const core::Status& failure) {
    close_sets();
    ReportTrapped(b, Layout::kFileName, records.last_status(), failure);
    return std::int16_t{-1};
  };
  for (const auto& [table, slot] :
       {std::pair(kind.table, kind.first), std::pair(kind.second_table, kind.second)}) {
    if (table == nullptr) continue;
    auto opened = g.gdbWork.OpenRecordset(table, RecordsetType::kTable);
    if (!opened.ok()) return refused(opened.status());
    sets.*slot = std::move(opened.value());
  }

  g.gstrCurPartsNo = parts_no;
  g.gstrCurPtsName = pts_name;
  if (view != nullptr) view->SetPartCaptions(parts_no, pts_name);

  if (core::Status added = add(parts_no, pts_name, 1); !added.ok()) return refused(added);
  std::int16_t counter = 2;
  // A record whose goods number has a row in the table already is passed over. The numbers the
  // table holds are read once and kept up to date with the rows this listing stores: asking the
  // table for every record walked every row written before it.
  std::unordered_set<std::string> held;
  const bool held_read = ReadGoodsNumbers(b, kind.table, &held);
  const std::string query = std::string("SELECT RECID FROM ") + kind.table + " WHERE BXMRBNO = ?";
  while (records.Next(record) == Step::kRecord) {
    if (record.Get(Layout::kSHOCODE) != goods_code) break;
    const std::string shown = common::DisplayBxmrNo(record.Get(Layout::kBXMRBNO));
    if (held_read) {
      if (held.contains(shown)) continue;
    } else {
      auto same = g.gdbWork.OpenRecordset(query, RecordsetType::kForwardOnly, {Value(shown)});
      if (!same.ok()) return refused(same.status());
      const bool stored = !same.value()->Eof();
      same.value()->Close();
      if (stored) continue;
    }
    if (core::Status added = add(parts_no, pts_name, counter); !added.ok()) return refused(added);
    ++counter;
    held.insert(shown);
  }

  close_sets();
  // A file that cannot be read after the first record: a list without the records after it
  // would let the clerk choose without them.
  if (common::IsFileFault(records.last_status())) {
    g.listing_status = records.last_status();
    return 0;
  }
  g.gintCandidateLast = static_cast<std::int16_t>(counter - 1);
  if (view != nullptr) view->SetCountCaption(std::to_string(g.gintCandidateLast));
  g.gintGoodsKind = kind.goods_kind;
  rs.Close();
  records.Close();
  return 0;
}

// A candidate's row made by `make` into the notes table `notes_table` alone, or into `first` and
// then, made afresh (its look-ups asked again), into `second` (null: none). `make` is told which
// of the two it makes; a look-up that failed making a row ends it with that failure.
core::Status AddCandidateRows(Bxmr& b, bool to_notes, const char* notes_table,
                              const std::unique_ptr<Recordset>& first,
                              const std::unique_ptr<Recordset>* second,
                              const std::function<Row(bool, core::Status*)>& make) {
  core::Status looked_up;
  const Row row = make(false, &looked_up);
  CORE_RETURN_IF_ERROR(looked_up);
  if (to_notes) return WriteNotesRow(b, notes_table, row);
  CORE_RETURN_IF_ERROR(AddRowTo(first, row));
  if (second == nullptr) return core::Status::Ok();
  const Row again = make(true, &looked_up);
  CORE_RETURN_IF_ERROR(looked_up);
  return AddRowTo(*second, again);
}

}  // namespace

core::Status AddBulbCandidate(Bxmr& b, CandidateSets& sets, const std::string& parts_no,
                              const std::string& pts_name, std::int16_t rec_id, bool to_notes) {
  return AddCandidateRows(
      b, to_notes, "BLV_TBL_WK_TOKKI", sets.grsBlvTbl, &sets.grsBlvTbls,
      [&](bool, core::Status* failure) { return BulbRow(b, parts_no, pts_name, rec_id, failure); });
}

core::Status AddBatteryCandidate(Bxmr& b, CandidateSets& sets, const std::string& pts_name,
                                 std::int16_t rec_id, bool to_notes) {
  return AddCandidateRows(b, to_notes, "BAT_TBL_WK_TOKKI", sets.grsBatTbl, &sets.grsBatTbls,
                          [&](bool second, core::Status* failure) {
                            return BatteryRow(b, pts_name, rec_id, second, failure);
                          });
}

core::Status AddChemicalCandidate(Bxmr& b, CandidateSets& sets, const std::string& parts_no,
                                  const std::string& pts_name, std::int16_t rec_id, bool to_notes) {
  return AddCandidateRows(b, to_notes, "CHM_TBL_WK_TOKKI", sets.grsChmTbl, nullptr,
                          [&](bool, core::Status* failure) {
                            return ChemicalRow(b, parts_no, pts_name, rec_id, failure);
                          });
}

std::int16_t ListBulbCandidates(Bxmr& b, CandidateSets& sets, CandidateView* view,
                                std::int16_t cid) {
  static const ListKind kBulbs{"BLV_TBL", "BLV_TBLS", 4, &CandidateSets::grsBlvTbl,
                               &CandidateSets::grsBlvTbls};
  return ListCandidates(
      b, sets, view, cid, b.g.gudtBlv01, kBulbs,
      [&](const std::string& parts_no, const std::string& pts_name, std::int16_t rec_id) {
        return AddBulbCandidate(b, sets, parts_no, pts_name, rec_id, false);
      });
}

std::int16_t ListBatteryCandidates(Bxmr& b, CandidateSets& sets, CandidateView* view,
                                   std::int16_t cid) {
  static const ListKind kBatteries{"BAT_TBL", "BAT_TBLS", 3, &CandidateSets::grsBatTbl,
                                   &CandidateSets::grsBatTbls};
  return ListCandidates(b, sets, view, cid, b.g.gudtBat01, kBatteries,
                        [&](const std::string&, const std::string& pts_name, std::int16_t rec_id) {
                          return AddBatteryCandidate(b, sets, pts_name, rec_id, false);
                        });
}

std::int16_t ListChemicalCandidates(Bxmr& b, CandidateSets& sets, CandidateView* view,
                                    std::int16_t cid) {
  static const ListKind kChemicals{"CHM_TBL", nullptr, 2, &CandidateSets::grsChmTbl, nullptr};
  return ListCandidates(
      b, sets, view, cid, b.g.gudtChm01, kChemicals,
      [&](const std::string& parts_no, const std::string& pts_name, std::int16_t rec_id) {
        return AddChemicalCandidate(b, sets, parts_no, pts_name, rec_id, false);
      });
}

}  // namespace goods
