/*
 * Finds the goods of SYOTB that fit the vehicle and stores them as candidate rows.
 * ListOtherCandidates reads the line, positions in the catalogue by car name or type code and
 * walks on from there; each record passes CheckVehicleFit, then a search for an equal row, then
 * AddOtherCandidate. The record in hand stays in the shared buffer gudtSyotb, and CheckVehicleFit
 * remembers accepted records in a cache in the same state, which a new walk must reset through
 * gintSyotbCached. SplitTokkiText stands apart and spreads a long note over up to three columns.
 */
#include "main/goods/other_goods.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/goods/goods_records.h"
#include "main/goods/resolve_common.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {
namespace vb = text::vb;
using recmgr::SyotbRecord;

std::string Trimmed(const SyotbBuffer& r, const recmgr::Field& f) { return vb::Trim(r.Get(f)); }

// An empty side sets no limit, so a record without an engine fits any vehicle, and a vehicle
// without a known engine accepts any record.
bool PassesPair(const std::string& record, const std::string& vehicle) {
  return record.empty() || vehicle.empty() || record == vehicle;
}

// The vehicle's displacement as a whole number without leading zeros (0 gives the empty text);
// a text that is no number stays as it is.
std::string VehicleHaikir(const std::string& haikir) {
  // "0660" becomes "660". Only the vehicle's side is brought to this form; the record's text is
  // compared as it stands, merely trimmed. The empty text that 0 gives passes PassesPair against
  // any record.
  const std::string t = vb::Trim(haikir);
  if (!vb::IsNumeric(t)) return t;
  return vb::Format(vb::Val(t), "###");
}

// Tests the vehicle's year and month against the record's period, both ends included. The texts
// are compared as they are, which gives the order of time because year comes before month and both
// sides have the same length.
bool InPeriod(const common::BxmrState& g, const SyotbBuffer& r) {
  const std::string ym = vb::Trim(g.gstrYearMonth);
  const std::int32_t n = common::AnsiLen(ym);
  // Only a year (4 bytes) or a year with month (6 bytes) can be compared; anything else sets no
  // limit.
  if (ym.empty() || (n != 4 && n != 6)) return true;
  std::string start = Trimmed(r, SyotbRecord::kSAIYO), end = Trimmed(r, SyotbRecord::kHAISHI);
  // With a year alone the bounds are cut to years too. For "2005" and a start of "200504" the
  // uncut text would be greater and reject the record; cut to "2005" it fits.
  if (n == 4) {
    start = common::AnsiLeft(start, 4).value_or(start);
    end = common::AnsiLeft(end, 4).value_or(end);
  }
  // With both bounds empty this gives true, as no text sorts before the empty one.
  if (end.empty()) return !(ym < start);
  if (start.empty()) return !(ym > end);
  return !(ym < start || ym > end);
}

// Chassis numbers are compared as text, both ends included, so the result follows the order of the
// numbers only where they have equal length. An empty bound or "0000000" leaves that end open.
bool InChassisRange(const common::BxmrState& g, const SyotbBuffer& r) {
  const std::string vin = vb::Trim(g.gstrVinCode);
  if (vin.empty()) return true;
  const std::string from = Trimmed(r, SyotbRecord::kVINFROM), to = Trimmed(r, SyotbRecord::kVINTO);
  const auto open = [](const std::string& v) { return v.empty() || v == "0000000"; };
  if (open(to)) return !(vin < from);
  if (open(from)) return !(vin > to);
  return !(vin < from || vin > to);
}

// Records that agree in these three fields count as repeats, whatever their period, chassis range
// or note.
bool Repeats(const SyotbBuffer& a, const SyotbBuffer& b) {
  return Trimmed(a, SyotbRecord::kBXMRBNO) == Trimmed(b, SyotbRecord::kBXMRBNO) &&
         Trimmed(a, SyotbRecord::kENGINE) == Trimmed(b, SyotbRecord::kENGINE) &&
         Trimmed(a, SyotbRecord::kHAIKIR) == Trimmed(b, SyotbRecord::kHAIKIR);
}

// The count stops at 200, and from then on each further record overwrites slot 200, so the array
// needs 201 slots.
void Remember(common::SyotbCache& c, const SyotbBuffer& record) {
  c.records[static_cast<std::size_t>(c.count)] = record;
  if (c.count < 200) ++c.count;
}

}  // namespace

// True when one row of HED_TBLS agrees with the record in all four columns at once; values spread
// over different rows do not count. An empty table gives false. The table is opened again for each
// call, so no position is carried from one record to the next.
core::Result<bool> MatchesListedModel(common::Bxmr& b, const SyotbBuffer& record) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset("HED_TBLS");
  if (!rs.ok()) return rs.status();
  workdb::Recordset& models = *rs.value();
  const std::pair<const char*, recmgr::Field> columns[] = {{"ENGINE", SyotbRecord::kENGINE},
                                                           {"HAIKIR", SyotbRecord::kHAIKIR},
                                                           {"CATALOG", SyotbRecord::kCATALOG},
                                                           {"KATAREN", SyotbRecord::kKATAREN}};
  bool found = false;
  while (!found && !models.Eof()) {
    bool all = true;
    for (const auto& [column, field] : columns) {
      core::Result<workdb::Value> v = models.Fields(column);
      if (!v.ok()) return v.status();
      // A Null column never matches, not even an empty field of the record, which differs from the
      // leniency of PassesPair.
      if (v.value().IsNull() || vb::Trim(v.value().ToDisplay()) != Trimmed(record, field)) {
        all = false;
        break;
      }
    }
    found = all;
    if (!found) {
      CORE_RETURN_IF_ERROR(models.MoveNext());
    }
  }
  models.Close();
  return found;
}

// Returns 0 for a record that fits and is taken as new, 1 for one that does not fit and 2 for one
// that fits but repeats a remembered record. The call is not a pure test: a fitting record changes
// the cache, so calling it twice for one record can give 0 and then 2. `list_mode` matters only
// when the vehicle has no type code.
core::Result<std::int16_t> CheckVehicleFit(common::Bxmr& b, const SyotbBuffer& record,
                                           std::int16_t list_mode) {
  common::BxmrState& g = b.g;
  using R = SyotbRecord;
  const std::string shakata = vb::Trim(g.gstrShakata);
  const std::string record_shakata = Trimmed(record, R::kSHAKATA);
  // Each attribute pair must pass. The type code alone is tested as a beginning: a vehicle with
  // "ABC" accepts a record with "ABC12", but a vehicle with "ABC12" does not accept a record with
  // "ABC".
  const bool attributes = PassesPair(Trimmed(record, R::kENGINE), vb::Trim(g.gstrEngine)) &&
                          PassesPair(Trimmed(record, R::kHAIKIR), VehicleHaikir(g.gstrHaikir)) &&
                          PassesPair(Trimmed(record, R::kNENRYO), vb::Trim(g.gstrNenryo)) &&
                          PassesPair(Trimmed(record, R::kCATALOG), vb::Trim(g.gstrCatalog)) &&
                          PassesPair(Trimmed(record, R::kKATAREN), vb::Trim(g.gstrKataren)) &&
                          (record_shakata.empty() || shakata.empty() ||
                           vb::Left(record_shakata, vb::Len(shakata)) == shakata);
  if (!attributes || !InPeriod(g, record) || !InChassisRange(g, record)) return std::int16_t{1};

  // Done before the cache is touched, so a record that matches no listed model is never
  // remembered.
  if (g.gintAllModels == 1) {
    core::Result<bool> listed = MatchesListedModel(b, record);
    if (!listed.ok()) return listed.status();
    if (!listed.value()) return std::int16_t{1};
  }
  common::SyotbCache& c = g.gudtSyotbCache;
  // The first fitting record of a walk starts the cache afresh, which discards what an earlier
  // walk left there. This is why callers set gintSyotbCached to 0 before they begin.
  if (g.gintSyotbCached != 1) {
    g.gintSyotbCached = 1;
    c.last = record;
    c.records[0] = record;
    c.count = 1;
    return std::int16_t{0};
  }
  if (!g.gstrShakata.empty()) {
    for (std::int16_t j = 0; j < c.count; ++j) {
      if (Repeats(c.records[static_cast<std::size_t>(j)], record)) {
        // The newer record takes the slot of the one it repeats, so the count does not grow.
        c.records[static_cast<std::size_t>(j)] = record;
        return std::int16_t{2};
      }
    }
    Remember(c, record);
    return std::int16_t{0};
  }
  // Without a type code no search for repeats is made and the answer is 0; the caller's own query
  // has to sort them out.
  if (list_mode == 1) {
    Remember(c, record);
    return std::int16_t{0};
  }
  c.last = record;
  if (c.count < 200) ++c.count;
  return std::int16_t{0};
}

// Writes the record that stands in gudtSyotb as row `rec_id` into each set that is not null; the
// notes builder passes SHO_TBL alone, the listing both sets. It also reads the note record into
// gudtTkext, so that buffer changes with each call.
core::Status AddOtherCandidate(common::Bxmr& b, workdb::Recordset* sho_tbl,
                               workdb::Recordset* sho_tbls, const std::string& part_name,
                               std::int16_t rec_id) {
  using R = SyotbRecord;
  common::BxmrState& g = b.g;
  const SyotbBuffer& r = g.gudtSyotb;
  if (g.gintAllModels == 1) {
    core::Result<bool> listed = MatchesListedModel(b, r);
    if (!listed.ok()) return listed.status();
    // Gives Ok without adding a row. Callers run CheckVehicleFit first, which makes the same test,
    // so a record that reaches this point has normally passed it.
    if (!listed.value()) return core::Status::Ok();
  }
  // For these maker codes SAIYOU and HAISHI hold chassis numbers; for the others they hold the
  // last four characters of the dates, so "200504" is stored as "0504". MakeShoTokki builds its
  // comparison values by the same rule, and a change here must be made there too.
  const bool by_chassis = g.gstrMkrCode == "HN" || g.gstrMkrCode == "SU" || g.gstrMkrCode == "MA";
  const auto chassis = [](std::string v) { return v == "0000000" ? std::string(7, ' ') : v; };
  for (workdb::Recordset* rs : {sho_tbl, sho_tbls}) {
    if (rs == nullptr) continue;
    const std::string number = r.Get(R::kBXMRBNO);
    // The commercial flag and the note of a file at fault (told once) are the row's failure: a
    // row without them would read as whole.
    const std::int16_t commercial = common::FindInSihan(b, number);
    // A number that is simply not in the file is no fault: the row is stored and SHIFLG is a blank
    // instead of "1".
    if (common::IsLookUpFault(commercial)) {
      return common::CatalogFault(b, recmgr::SihanRecord::kFileName, commercial);
    }
    // A numeric price is formatted, while any other text is stored unchanged.
    const std::string price = vb::Trim(r.Get(R::kPRICE));
    std::vector<std::pair<const char*, workdb::Value>> values = {
        {"RECID", rec_id},
        {"PARTSNO", r.Get(R::kPARTSNO)},
        {"PTSNAME", part_name},
        {"BXMRBNO", common::DisplayBxmrNo(number)},
        {"ENGINE", r.Get(R::kENGINE)},
        {"HAIKIR", r.Get(R::kHAIKIR)},
        {"NENRYO", r.Get(R::kNENRYO)},
        {"SAIYOU", by_chassis ? chassis(r.Get(R::kVINFROM)) : vb::Right(r.Get(R::kSAIYO), 4)},
        {"HAISHI", by_chassis ? chassis(r.Get(R::kVINTO)) : vb::Right(r.Get(R::kHAISHI), 4)},
        {"SHAKATA", r.Get(R::kSHAKATA)},
        {"JUNBNO", r.Get(R::kJUNBNO)},
        {"USESRY", vb::Right(r.Get(R::kUSESRY), 2)},
        {"SOUBETU", r.Get(R::kSOUBETU)},
        {"TEKIYOU", vb::IsNumeric(price) ? FormatPrice(vb::Val(price)) : r.Get(R::kPRICE)},
        {"ALTBNO", common::DisplayBxmrNo(r.Get(R::kALTBNO))},
        {"JYOUKEN", r.Get(R::kJYOUKEN)},
        {"SHIFLG", commercial == 0 ? "1" : " "},
        {"HANEXT", r.Get(R::kHANEXT)},
    };
    std::string code = r.Get(R::kTOKEXT);
    if (const std::int16_t note = common::GetTkext(b, code); note != 0) {
      return common::CatalogFault(b, recmgr::TkextRecord::kFileName, note);
    }
    // A result of 0 alone does not show that a note was read, so the code in the note buffer is
    // tested. When it is blank both note columns are left out of the row, and the search in
    // MakeShoTokki counts on TOKEXT being Null then.
    if (!vb::Trim(g.gudtTkext.Get(recmgr::TkextRecord::kTOKEXT)).empty()) {
      values.emplace_back("TOKEXT", g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1));
      values.emplace_back("BXMRTOKKI", g.gudtTkext.Get(recmgr::TkextRecord::kTEXT2));
    }
    CORE_RETURN_IF_ERROR(AddRow(*rs, values));
  }
  return core::Status::Ok();
}

// Returns 1 when the line was marked as having no goods, -1 after a reported failure and 0
// otherwise. A 0 is not yet success: a catalogue fault also returns 0 and leaves its status in
// listing_status, and a missing line returns 0 as well. Only gintGoodsKind equal to 1 shows a
// complete list with at least one candidate.
std::int16_t ListOtherCandidates(common::Bxmr& b, std::int16_t by_name, std::int16_t cid,
                                 const SelectionCaption& caption) {
  using R = SyotbRecord;
  common::BxmrState& g = b.g;
  std::int16_t result = 0;
  // Set before anything can fail, as the other listers do: the selection screen never commits
  // against a listing that did not complete.
  g.gintGoodsKind = 0;
  g.gintCandidateCid = cid;
  g.gintCandidateLast = 0;
  g.gstrCurPartsNo.clear();
  g.gstrCurPtsName.clear();
  g.listing_status = 0;
  std::int16_t counter = 0;
  bool added = false;
  // Sets `result` to -1, and the paths that report a failure hand that value back.
  const auto report = [&](const core::Status& s) {
    // A catalogue file a row's look-up found at fault has been told (once) already.
    if (!common::ReportFileFailureOnce(b, s)) common::ShowFailure(b, s);
    result = -1;
  };
  if (!g.btr) {
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  SyotbBuffer& rec = g.gudtSyotb;
  if (const std::int16_t open = common::OpenCatalog(b, g.gbytPosBlock, R::kFileName, rec.span());
      open != 0) {
    g.listing_status = open;
    return 0;
  }
  // Closes the catalogue on each return from here on. It is declared only after the open
  // succeeded, so a failed open is not followed by a close.
  struct Closer {
    common::Bxmr& b;
    SyotbBuffer& rec;
    ~Closer() { common::CloseCatalog(b, b.g.gbytPosBlock, rec.span()); }
  } closer{b, rec};

  core::Result<std::unique_ptr<workdb::Recordset>> opened = OpenLine(b, cid);
  if (!opened.ok()) {
    report(opened.status());
    return result;
  }
  workdb::Recordset& line = *opened.value();
  if (line.Eof()) return 0;
  const std::string partsno = TextOf(line, "PARTSNO").value_or("");
  const std::string part_key = PartKey(partsno);
  // Both keys are a fixed-width field followed by the part key, so the first part must be filled
  // up exactly: the type code "ABC" becomes "ABC" and 15 blanks, 18 bytes in all. A shorter first
  // part would shift the part key out of place.
  std::string key =
      by_name != 0
          ? common::AnsiLeft(g.gstrShaName + std::string(20, ' '), 20).value_or("") + part_key
          : common::AnsiLeft(g.gstrShakata + std::string(20, ' '), 18).value_or("") + part_key;
  // A car name must match in full, so the search is for an equal key (key 3). A type code may be
  // just the beginning of the record's, so the search takes the first key at or after it (key 2).
  const std::int16_t first =
      common::ReadCatalog(b, by_name != 0 ? recmgr::kOpGetEqual : recmgr::kOpGetGreaterOrEqual,
                          g.gbytPosBlock, rec.span(), key, by_name != 0 ? 3 : 2);
  const std::string prefix = vb::Trim(g.gstrShakata);
  const auto mark = [&]() {
    core::Status s = MarkNoGoods(line);
    if (!s.ok()) report(s);
    return s.ok() ? std::int16_t{1} : result;
  };
  // Nothing at the key, or nothing after it (end of file), is no goods, as for the resolver.
  if (common::AnswerOf(first) == common::CatalogAnswer::kNotFound) return mark();
  // What remains is a read that failed for another reason; it goes to listing_status, and the line
  // is not marked as having no goods.
  if (first != 0) {
    g.listing_status = first;
    return 0;
  }
  // Without a type code a first record of another part code means there is none for the line. With
  // one, the line's part code may still follow further on, so the walk goes ahead.
  if (!IsLineRecord(rec.Raw(R::kPARTSNO), partsno) && prefix.empty()) return mark();

  // A candidate the work database does not store, or that cannot be told to fit or to be new to
  // the list, is told and ends the listing (-1, no kind): a list that lacks a candidate would let
  // the clerk choose without it.
  auto sho = g.gdbWork.OpenRecordset("SHO_TBL");
  auto shos = g.gdbWork.OpenRecordset("SHO_TBLS");
  // Closes only the sets that did open, since `stop` also runs when one of the two opens failed.
  const auto close_sets = [&] {
    if (sho.ok()) sho.value()->Close();
    if (shos.ok()) shos.value()->Close();
  };
  const auto stop = [&](const core::Status& failure) {
    close_sets();
    report(failure);
    return result;
  };
  if (!sho.ok()) return stop(sho.status());
  if (!shos.ok()) return stop(shos.status());
  // Takes `counter` by reference, so the row gets the number it has at the time of the call.
  const auto add = [&]() {
    return AddOtherCandidate(b, sho.value().get(), shos.value().get(), g.gstrCurPtsName, counter);
  };
  // The name has to be in place before the first `add`, which writes it into PTSNAME.
  g.gstrCurPartsNo = partsno;
  g.gstrCurPtsName = TextOf(line, "PTSNAME").value_or("");
  if (caption) {
    caption("lblBuCode", g.gstrCurPartsNo);
    caption("lblBuName", g.gstrCurPtsName);
  }
  // Must come before the first fit test; otherwise records of an earlier listing would count as
  // repeats.
  g.gintSyotbCached = 0;
  const std::size_t n = vb::Len(prefix);

  const auto fits = [&](std::initializer_list<std::int16_t> accepted) -> core::Result<bool> {
    core::Result<std::int16_t> fit = CheckVehicleFit(b, rec, 0);
    if (!fit.ok()) return fit.status();
    return std::find(accepted.begin(), accepted.end(), fit.value()) != accepted.end();
  };
  if (IsLineRecord(rec.Raw(R::kPARTSNO), partsno)) {
    // The first record is accepted only with 0, as nothing can be repeated yet, and it needs no
    // search for an equal row. Later records are also let through with 2, and the query in the
    // loop decides on them.
    const core::Result<bool> first_fits = fits({0});
    if (!first_fits.ok()) return stop(first_fits.status());
    if (first_fits.value()) {
      counter = 1;
      if (core::Status stored = add(); !stored.ok()) return stop(stored);
      added = true;
    }
  }
  // From here `counter` is the number of the next row: 2 when the first record was stored, 1 when
  // it was not.
  ++counter;
  // Along the type codes (key 2) the records of other part codes are passed over: after one of
  // them the walk skips to where the line's part code can be next.
  const bool skips = !prefix.empty() && by_name == 0;
  bool skip = skips && !IsLineRecord(rec.Raw(R::kPARTSNO), partsno);
  std::int16_t status = 0;
  for (;;) {
    status = skip ? SkipToPartCode(b, rec, partsno)
                  : common::ReadCatalog(b, recmgr::kOpGetNext, g.gbytPosBlock, rec.span(), key,
                                        by_name != 0 ? 3 : 2);
    if (status != 0) break;
    // With an empty prefix `n` is 0 and this is true for any record; the tests below therefore
    // look at the prefix itself as well.
    const bool under_prefix = vb::Left(Trimmed(rec, R::kSHAKATA), n) == prefix;
    skip = skips && !IsLineRecord(rec.Raw(R::kPARTSNO), partsno);
    if (!IsLineRecord(rec.Raw(R::kPARTSNO), partsno)) {
      // A record of another part code ends the walk when there is no type code to follow or when
      // the type code has been left behind. Under the same type code it is only passed over.
      if (prefix.empty() || !under_prefix) break;
      continue;
    }
    // The right part code under a different type code means the walk has left the vehicle's range.
    if (!prefix.empty() && !under_prefix) break;
    const core::Result<bool> fit = fits({0, 2});
    if (!fit.ok()) return stop(fit.status());
    if (!fit.value()) continue;
    const std::string number = rec.Get(R::kBXMRBNO);
    const std::string comparison = common::ClassifyBxmrNo(vb::Trim(number)) == 0
                                       ? vb::Left(number, 5) + "-" + vb::Mid(number, 6, 5)
                                       : vb::Trim(number);
    auto dup = g.gdbWork.OpenRecordset(
        "SELECT * FROM SHO_TBL WHERE PARTSNO = ? AND BXMRBNO = ? AND ENGINE = ? AND HAIKIR = ?",
        workdb::RecordsetType::kDynaset,
        {rec.Get(R::kPARTSNO), comparison, rec.Get(R::kENGINE), rec.Get(R::kHAIKIR)});
    if (!dup.ok()) return stop(dup.status());
    // Searches the rows stored so far in this walk, so each stored row takes effect for the
    // records after it.
    if (dup.value()->Eof()) {
      if (core::Status stored = add(); !stored.ok()) return stop(stored);
      ++counter;
      added = true;
    }
  }
  close_sets();
  // A file that cannot be read after the first record: a list without the records after it
  // would let the clerk choose without them.
  if (common::IsFileFault(status)) {
    // The rows already stored stay in the work tables, but gintGoodsKind is still 0, which marks
    // the listing as not usable.
    g.listing_status = status;
    return 0;
  }
  // Records were read, but none was stored, so the line is marked just as if the catalogue had
  // none.
  if (!added) return mark();
  g.gintCandidateCid = cid;
  // `counter` is one ahead of the last row: after three stored rows it is 4, and 3 is kept.
  g.gintCandidateLast = static_cast<std::int16_t>(counter - 1);
  if (caption) caption("lblColCount", std::to_string(g.gintCandidateLast));
  g.gintGoodsKind = 1;
  return result;
}

// Fills BXMRTOKKI1 to BXMRTOKKI3 in turn and stops as soon as the rest fits; columns not reached
// are not touched, so the caller has to provide a row where they are empty. With a width of 60,
// 100 half-width characters put 60 into the first column and 40 into the second. The caller also
// has to have the row open for writing and store it afterwards.
core::Status SplitTokkiText(const std::string& width, const std::string& text,
                            workdb::Recordset& target) {
  const std::int32_t w = static_cast<std::int32_t>(vb::Val(width));
  if (common::AnsiLen(text) <= w) return target.SetField("BXMRTOKKI1", text);
  const auto cut = [&](std::size_t p) {
    std::string piece;
    // Starts at just over half the width in characters, as a character takes at most two bytes,
    // and lengthens the piece until it has at least `w` bytes.
    for (std::int32_t i = w / 2 + 1; i <= w; ++i) {
      piece = vb::Mid(text, p, static_cast<std::size_t>(i));
      if (common::AnsiLen(piece) >= w) break;
    }
    return piece;
  };
  std::string piece = cut(1);
  CORE_RETURN_IF_ERROR(target.SetField("BXMRTOKKI1", vb::Trim(piece)));
  // Counts the untrimmed piece; using the trimmed length would make the next column repeat
  // characters.
  std::size_t next = vb::Len(piece) + 1;
  for (const char* column : {"BXMRTOKKI2", "BXMRTOKKI3"}) {
    const std::string rest = vb::Mid(text, next);
    if (common::AnsiLen(rest) <= w) return target.SetField(column, vb::Trim(rest));
    piece = cut(next);
    CORE_RETURN_IF_ERROR(target.SetField(column, vb::Trim(piece)));
    next += vb::Len(piece);
  }
  return core::Status::Ok();
}

}  // namespace goods
