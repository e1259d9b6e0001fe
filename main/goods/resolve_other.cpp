// The other-goods resolver: the records of the line's part code filed for the vehicle, those
// that fit it, at most 101.
#include <memory>
#include <optional>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/other_goods.h"
#include "main/goods/resolve_common.h"
#include "main/goods/resolvers.h"
#include "platform/recmgr/recmgr.h"

namespace goods {
namespace {
namespace vb = text::vb;
using recmgr::SyotbRecord;
using R = SyotbRecord;
using Buffer = recmgr::RecordBuffer<SyotbRecord>;

// Searches the other-goods catalogue for the line's part code, keeps the records that fit the
// vehicle, and turns them into one outcome for the line. No fitting record marks it as without
// goods, differing goods numbers mark it for a choice, and reaching this limit marks it for a
// narrower search. Otherwise the line is filled from the first fitting record, with Values working
// out number and price, and each fitting record gives a further row. The first record and the last
// note read live in the shared state, and the catalogue is closed before the line is written.
constexpr std::size_t kTooMany = 101;

// The line's columns from the first fitting record, the replacement check included.
struct LineValues {
  // The record's own number, kept apart from bxmrbno, which a replacement overwrites; the further
  // rows go on using this one.
  std::string display_number;
  std::string bxmrbno, altbno, altbnoflg, soubetu, tekiyou;
  double subcalc = 0;
};

// The check of a superseded number; a library that cannot be used is reported once per run and
// makes the call's result -1, the line keeping the record's values. A part-chain file found
// damaged is the failure: no value of the line can be told.
core::Result<LineValues> Values(common::Bxmr& b, const Buffer& r, double quantity,
                                std::int16_t& result) {
  LineValues v;
  v.display_number = common::DisplayBxmrNo(r.Get(R::kBXMRBNO));
  v.bxmrbno = v.display_number;
  v.altbno = common::DisplayBxmrNo(r.Get(R::kALTBNO));
  // Stays right after a replacement too, since that step is reached only when ALTBNO is not blank.
  v.altbnoflg = vb::Trim(v.altbno).empty() ? "" : "1";
  v.soubetu = r.Get(R::kSOUBETU);
  const double price = PriceValue(r.Raw(R::kPRICE));
  v.tekiyou = FormatPriceRight10(price);
  v.subcalc = price * quantity;
  // The export library is asked only for records with JYOUKEN "2" and a filled ALTBNO; all others
  // keep the values set so far.
  if (r.Get(R::kJYOUKEN) != "2" || vb::Trim(r.Get(R::kALTBNO)).empty()) return v;
  bool failed = false;
  core::Result<std::optional<CurrentGoods>> checked = FindCurrentGoods(b, v.display_number, failed);
  if (!checked.ok()) return checked.status();
  if (failed) result = -1;
  const std::optional<CurrentGoods>& current = checked.value();
  // Reached both when the library names no current goods and when it could not be used.
  if (!current) return v;
  // The numbers change places: if B replaces A at 1500 and the quantity is 2, bxmrbno becomes B,
  // altbno "(A)", and subcalc 3000.
  v.altbno = "(" + v.display_number + ")";
  v.bxmrbno = current->bxmrbno;
  v.soubetu = current->soubetu;
  v.subcalc = current->price * quantity;
  v.tekiyou = FormatPriceRight10(current->price);
  return v;
}

}  // namespace

std::int16_t ResolveOtherGoods(common::Bxmr& b, std::int16_t by_car_name, std::int16_t cid) {
  common::BxmrState& g = b.g;
  std::int16_t result = 0;
  if (!g.btr) {
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  Buffer rec;
  if (const std::int16_t open = common::OpenCatalog(b, g.gbytPosBlock, R::kFileName, rec.span());
      open != 0) {
    common::ReportCatalogFaultOnce(b, R::kFileName, open);
    return -1;
  }
  // Closes the catalogue once at most. The explicit calls release it before messages are shown or
  // the line is changed; the destructor covers the early returns.
  struct Closer {
    common::Bxmr& b;
    Buffer& rec;
    bool open = true;
    void Close() {
      if (open) common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
      open = false;
    }
    ~Closer() { Close(); }
  } closer{b, rec};

  core::Result<std::unique_ptr<workdb::Recordset>> opened = OpenLine(b, cid);
  if (!opened.ok()) {
    common::ShowFailure(b, opened.status());
    return -1;
  }
  workdb::Recordset& line = *opened.value();
  // A missing line is passed over, not treated as a failure.
  if (line.Eof()) return 0;
  core::Result<std::string> partsno = TextOf(line, "PARTSNO");
  if (!partsno.ok()) {
    common::ShowFailure(b, partsno.status());
    return -1;
  }
  const std::string part_key = PartKey(partsno.value());
  // The car name stands in the key at its field's width, as the records hold it.
  std::string key =
      by_car_name != 0
          ? common::AnsiLeft(g.gstrShaName + std::string(20, ' '), 20).value_or("") + part_key
          : common::AnsiLeft(g.gstrShakata + std::string(20, ' '), 18).value_or("") + part_key;
  // Key 3 is read for an exact match. Key 2 starts at the first key not below the one built, so a
  // short type code such as "AB1" can also lead to records under "AB12".
  const std::int16_t key_number = by_car_name != 0 ? 3 : 2;
  const std::int16_t first =
      common::ReadCatalog(b, by_car_name != 0 ? recmgr::kOpGetEqual : recmgr::kOpGetGreaterOrEqual,
                          g.gbytPosBlock, rec.span(), key, key_number);
  // Used only before Values runs, so result is still 0 and the call returns 0 unless marking the
  // line fails.
  const auto no_goods = [&]() {
    closer.Close();
    const core::Status s = MarkNoGoods(line);
    if (!s.ok()) common::ShowFailure(b, s);
    return s.ok() ? result : std::int16_t{-1};
  };
  if (common::AnswerOf(first) == common::CatalogAnswer::kNotFound) return no_goods();
  if (first != 0) {
    closer.Close();
    common::ReportCatalogFaultOnce(b, R::kFileName, first);
    return -1;
  }
  const auto of_line = [&](const Buffer& r) {
    return IsLineRecord(r.Raw(R::kPARTSNO), partsno.value());
  };
  // With a type code the first record may belong to another part code and the walk goes on from
  // it; without one there is nothing further to look along.
  if (!of_line(rec) && g.gstrShakata.empty()) return no_goods();

  // The walk: every fitting record of the part code, in key order.
  g.gintSyotbCached = 0;
  const std::string prefix = vb::Trim(g.gstrShakata);
  // Depends on the header having a type code, not on the key chosen, so a search by car name also
  // ends by the prefix test when a type code is present.
  const bool by_type_code = !prefix.empty();
  std::vector<Buffer> fitting;
  bool several = false;
  // Takes one record of the line's part code. Mode is 0 for the record found first and 1 for those
  // met in the walk.
  const auto take = [&](const Buffer& r, std::int16_t mode) -> core::Status {
    core::Result<std::int16_t> fit = CheckVehicleFit(b, r, mode);
    if (!fit.ok()) return fit.status();
    // The value 1 means the record does not fit; it is dropped without ending the walk.
    if (fit.value() == 1) return core::Status::Ok();
    if (fitting.empty()) {
      g.gudtSyotb = r;
    } else if (r.Raw(R::kBXMRBNO) != fitting.back().Raw(R::kBXMRBNO)) {
      several = true;
    }
    fitting.push_back(r);
    // At 101 records the line is not filled even if all share one number.
    if (fitting.size() >= kTooMany) several = true;
    return core::Status::Ok();
  };
  core::Status s;
  // The opening read already delivered this record, and the loop begins by reading the next, so it
  // must be taken here.
  if (of_line(rec)) s = take(rec, 0);
  // Along the type codes (key 2) the records of other part codes are passed over: after one of
  // them the walk skips to where the line's part code can be next.
  const bool skips = by_type_code && key_number == 2;
  bool skip = skips && !of_line(rec);
  while (s.ok() && fitting.size() < kTooMany) {
    const std::int16_t status =
        skip ? SkipToPartCode(b, rec, partsno.value())
             : common::ReadCatalog(b, recmgr::kOpGetNext, g.gbytPosBlock, rec.span(), key,
                                   key_number);
    // Btrieve status 9 is end of file, the normal end of the walk.
    if (status == 9) break;
    if (status != 0) {
      closer.Close();
      common::ReportCatalogFaultOnce(b, R::kFileName, status);
      return -1;
    }
    if (!by_type_code && !of_line(rec)) break;
    // With prefix "AB1" a record of "AB12" continues the walk and one of "AC1" ends it.
    if (by_type_code && vb::Left(vb::Trim(rec.Get(R::kSHAKATA)), vb::Len(prefix)) != prefix) {
      break;
    }
    // Decided afresh after each read, so the walk steps record by record while it stands on the
    // line's part code.
    skip = skips && !of_line(rec);
    if (of_line(rec)) s = take(rec, 1);
  }
  closer.Close();
  if (!s.ok()) {
    common::ShowFailure(b, s);
    return -1;
  }

  if (fitting.empty()) return no_goods();
  if (several) {
    // The loop stops at 101, so "3" means the limit was reached and "2" a smaller set with
    // differing numbers.
    const core::Status m = MarkState(line, fitting.size() >= kTooMany ? "3" : "2");
    if (!m.ok()) common::ShowFailure(b, m);
    return m.ok() ? result : std::int16_t{-1};
  }

  // A reference into the shared state, so gudtSyotb must stay untouched until the line is written.
  const Buffer& r = g.gudtSyotb;
  // May set result to -1 and still return usable values; the line is then written all the same.
  core::Result<LineValues> values = Values(b, r, NumberOf(line, "SURYO"), result);
  if (!values.ok()) return ReportLineFailure(b, values.status());
  const LineValues& v = values.value();
  // The stored form, which CommercialFlag and ClassifyBxmrNo are given instead of the display
  // form.
  const std::string stored_number = r.Get(R::kBXMRBNO);
  // A note that cannot be read (told with the file's name) leaves the line unfinished: without it
  // the line would read as one without a note.
  const auto note = [&](const Buffer& entry, FieldWriter& w, bool second_text) {
    std::string code = entry.Get(R::kTOKEXT);
    if (const std::int16_t read = common::GetTkext(b, code); read != 0) {
      w.Fail(common::CatalogFault(b, recmgr::TkextRecord::kFileName, read));
      return;
    }
    // Each GetTkext replaces gudtTkext, so its texts are copied out before another note is read.
    w.Set("TOKKI", g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1));
    if (second_text) w.Set("BXMRTOKKI", g.gudtTkext.Get(recmgr::TkextRecord::kTEXT2));
  };
  const core::Status written = WriteResolvedLine(
      b, line,
      [&](workdb::Recordset& rs) {
        FieldWriter w(rs);
        w.Set("PARTSNO", r.Get(R::kPARTSNO)).Set("SHOCODE", r.Get(R::kSHOCODE));
        w.Set("BXMRBNO", v.bxmrbno);
        w.Set("SHIFLG", CommercialFlag(b, w, stored_number));
        if (common::ClassifyBxmrNo(stored_number) != 2) w.Set("TOKKIFLG", "1");
        w.Set("HANFLG", r.Get(R::kHANEXT) == "000" ? " " : "1")
            .Set("JUNBNO", r.Get(R::kJUNBNO))
            .Set("KAZU", vb::Right(r.Get(R::kUSESRY), 2))
            .Set("SOUBETU", v.soubetu)
            .Set("TEKIYOU", v.tekiyou)
            .Set("ALTBNO", v.altbno)
            .Set("JYOUKEN", r.Get(R::kJYOUKEN))
            .Set("SAIYO", vb::Right(r.Get(R::kSAIYO), 4))
            .Set("HAISHI", vb::Right(r.Get(R::kHAISHI), 4))
            .Set("HANEXT", r.Get(R::kHANEXT))
            .Set("SUBCALC", v.subcalc)
            .Set("NENRYO", r.Get(R::kNENRYO))
            .Set("HAIKIR", r.Get(R::kHAIKIR))
            .Set("SHAKATA", r.Get(R::kSHAKATA))
            .Set("ENGINE", r.Get(R::kENGINE));
        note(r, w, false);
        w.Set("HONFLG", "1")
            .Set("SHIKIBETU", vb::Left(r.Get(R::kSHOCODE), 1) == "V" ? "Ｖ" : "Ｐ")
            .Set("ALTBNOFLG", v.altbnoflg);
        // Carries a failed note or column back to WriteResolvedLine.
        return w.status();
      },
      fitting.size(),
      [&](std::size_t i, workdb::Recordset& rs) {
        const Buffer& e = fitting[i];
        FieldWriter w(rs);
        // One number serves all rows, since differing numbers have already led to a choice.
        w.Set("BXMRBNO", v.display_number)
            .Set("JUNBNO", e.Get(R::kJUNBNO))
            .Set("SAIYO", vb::Right(e.Get(R::kSAIYO), 4))
            .Set("HAISHI", vb::Right(e.Get(R::kHAISHI), 4))
            .Set("NENRYO", e.Get(R::kNENRYO))
            .Set("HAIKIR", e.Get(R::kHAIKIR))
            .Set("SHAKATA", e.Get(R::kSHAKATA))
            .Set("ENGINE", e.Get(R::kENGINE));
        // Only these rows receive the second text, BXMRTOKKI; the line itself gets the first
        // alone.
        note(e, w, true);
        return w.status();
      });
  if (!written.ok()) return ReportLineFailure(b, written);
  return result;
}

}  // namespace goods
