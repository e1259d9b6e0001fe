// What the goods resolvers share: the estimate line, its markings, its notes number and notes
// rows, and the resolution of a line from a goods file read by key 1 (bulbs, batteries,
// chemicals), with each kind's distinct test and columns.
//
// A resolver changes its line as one step: the filled line, its notes number and its notes rows
// are written in one transaction of the work database, so a failure leaves the line in '0' and
// no notes rows behind. A failure is reported once per call: the record manager's status box for
// a failing read, the failure's own text for anything else; the result is then -1.
#ifndef MAIN_GOODS_RESOLVE_COMMON_H_
#define MAIN_GOODS_RESOLVE_COMMON_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bxmr.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/goods/goods_records.h"
#include "platform/core/status.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace goods {

// Sets fields of the current row in order and keeps the first failure; later sets are skipped.
class FieldWriter {
 public:
  explicit FieldWriter(workdb::Recordset& rs) : rs_(rs) {}
  FieldWriter& Set(std::string_view name, workdb::Value value) {
    if (status_.ok()) status_ = rs_.SetField(name, std::move(value));
    return *this;
  }
  // Ends the writes with `failure` (a look-up for a column that could not be made): the sets
  // after it are skipped and status() gives it.
  FieldWriter& Fail(core::Status failure) {
    if (status_.ok()) status_ = std::move(failure);
    return *this;
  }
  const core::Status& status() const { return status_; }

 private:
  workdb::Recordset& rs_;
  core::Status status_;
};

// Adds a row of `columns` through `rs`: the first write the work database refuses ends it, and
// no row is left of it.
core::Status AddRow(workdb::Recordset& rs,
                    const std::vector<std::pair<const char*, workdb::Value>>& columns);

// A text column of the current row; Null reads as the empty text.
core::Result<std::string> TextOf(const workdb::Recordset& rs, std::string_view name);
// A column read as a number (the quantity): Null and non-numbers read as 0.
double NumberOf(const workdb::Recordset& rs, std::string_view name);

// The failure of a line's resolution: one about a catalogue disc file (a goods file or a file
// of the replacement check that could not be read: its box once per translation run for that
// file, common::ReportFileFailureOnce), any other in its own box. Returns -1: the line is not
// finished and stays in '0'.
std::int16_t ReportLineFailure(common::Bxmr& b, const core::Status& failure);

// "SELECT * FROM WBXMR01  WHERE CID = <cid>;" as a dynaset.
core::Result<std::unique_ptr<workdb::Recordset>> OpenLine(common::Bxmr& b, std::int16_t cid);

// The no-goods marking: BXMRBNO "該当部番ナシ", HONFLG "1", SHIKIBETU "Ｖ" when the line's SHOCODE
// begins with "V", else "Ｐ".
core::Status MarkNoGoods(workdb::Recordset& line);
// Only HONFLG: "2" waiting for the clerk's choice, "3" too many fitting records.
core::Status MarkState(workdb::Recordset& line, std::string_view honflg);

// The next notes number: MAX(TOKKIID) of the lines plus 1, or 1 (16-bit; overflow fails).
core::Result<std::int16_t> NextTokkiId(common::Bxmr& b);

// Writes a resolved line in one transaction: `fill` sets the line's columns (inside its Edit),
// then the new TOKKIID is set and the line updated, then `rows` notes rows are added to
// TOKKI_TBL, `fill_row(i, notes)` setting row i's columns (CID and TOKKIID are set here). A
// failure rolls everything back.
core::Status WriteResolvedLine(
    common::Bxmr& b, workdb::Recordset& line,
    const std::function<core::Status(workdb::Recordset&)>& fill, std::size_t rows,
    const std::function<core::Status(std::size_t, workdb::Recordset&)>& fill_row);

// The look-ups made for a line's columns fail the line's writes (FieldWriter::Fail) when their
// file is at fault (told once, common::ReportCatalogFaultOnce): the line is then not finished.
// SHIFLG of a goods number (stored form) from SIHAN.BTR: "1" when it has commercial numbers.
std::string CommercialFlag(common::Bxmr& b, FieldWriter& w, const std::string& stored_number);
// The columns that every kind writes from its record's goods number (stored form): BXMRBNO in
// display form, SHIFLG, TOKKIFLG (left alone for a text of class 2).
void SetGoodsNumberColumns(common::Bxmr& b, FieldWriter& w, const std::string& stored_number);
// ALTBNO in display form and ALTBNOFLG.
void SetAltColumns(FieldWriter& w, const std::string& stored_alt);
// JUNBNO from BLV_02.BTR under gstrMkrCode: the 17 characters found, else 20 blanks.
std::string GenuineNumber(common::Bxmr& b, FieldWriter& w, const std::string& stored_number);

// Trimmed comparison of one field of two records.
template <typename Buffer, typename Field>
bool SameTrimmed(const Buffer& a, const Buffer& b, const Field& f) {
  return text::vb::Trim(a.Raw(f)) == text::vb::Trim(b.Raw(f));
}

// One goods kind read by key 1.
template <typename Record>
struct KeyedKind {
  using Buffer = recmgr::RecordBuffer<Record>;
  // The program-wide buffer that receives the first record.
  Buffer common::BxmrState::*global;
  // True when the distinct fields after the goods number are all equal (trimmed).
  std::function<bool(const Buffer&, const Buffer&)> same;
  // The line's columns from the first record; `quantity` is the line's SURYO as a number.
  std::function<void(common::Bxmr&, FieldWriter&, const Buffer&, double quantity)> fill_line;
  // A notes row's columns from one distinct record.
  std::function<void(common::Bxmr&, FieldWriter&, const Buffer&)> fill_row;
};

// The common resolution of a line from a goods file read by key 1. Returns 0 when done (the
// line is missing, or the line was filled, marked as without goods or marked waiting); -1 after
// a failure, reported once, with the line left as it was (a goods file that cannot be opened is
// reported once per translation run).
template <typename Record>
std::int16_t ResolveKeyedGoods(common::Bxmr& b, std::int16_t cid, const KeyedKind<Record>& kind) {
  using Buffer = recmgr::RecordBuffer<Record>;
  if (!b.g.btr) {
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  LineRecords<Record> records(b);
  if (const std::int16_t open = records.Open(); open != 0) {
    common::ReportCatalogFaultOnce(b, Record::kFileName, open);
    return -1;
  }

  core::Result<std::unique_ptr<workdb::Recordset>> opened = OpenLine(b, cid);
  if (!opened.ok()) {
    common::ShowFailure(b, opened.status());
    return -1;
  }
  workdb::Recordset& line = *opened.value();
  if (line.Eof()) return 0;
  core::Result<std::string> partsno = TextOf(line, "PARTSNO");
  if (!partsno.ok()) {
    common::ShowFailure(b, partsno.status());
    return -1;
  }

  std::vector<Buffer> list(1);
  const std::int16_t first = records.First(partsno.value(), list[0]);
  if (common::AnswerOf(first) == common::CatalogAnswer::kNotFound) {
    records.Close();
    const core::Status s = MarkNoGoods(line);
    if (!s.ok()) common::ShowFailure(b, s);
    return s.ok() ? 0 : -1;
  }
  if (first != 0) {
    records.Close();
    common::ReportCatalogFaultOnce(b, Record::kFileName, first);
    return -1;
  }
  const auto number = [](const Buffer& r) { return text::vb::Trim(r.Raw(Record::kBXMRBNO)); };
  Buffer next;
  for (;;) {
    const Step step = records.Next(next);
    if (step == Step::kFailed) {
      records.Close();
      common::ReportCatalogFaultOnce(b, Record::kFileName, records.last_status());
      return -1;
    }
    if (step == Step::kEnd) break;
    if (number(next) != number(list[0])) {
      records.Close();
      const core::Status s = MarkState(line, "2");
      if (!s.ok()) common::ShowFailure(b, s);
      return s.ok() ? 0 : -1;
    }
    bool duplicate = false;
    for (const Buffer& entry : list) {
      if (kind.same(entry, next)) duplicate = true;
    }
    if (!duplicate) list.push_back(next);
  }
  records.Close();

  b.g.*kind.global = list[0];
  const double quantity = NumberOf(line, "SURYO");
  const core::Status s = WriteResolvedLine(
      b, line,
      [&](workdb::Recordset& rs) {
        FieldWriter w(rs);
        kind.fill_line(b, w, list[0], quantity);
        return w.status();
      },
      list.size(),
      [&](std::size_t i, workdb::Recordset& rs) {
        FieldWriter w(rs);
        kind.fill_row(b, w, list[i]);
        return w.status();
      });
  if (!s.ok()) return ReportLineFailure(b, s);
  return 0;
}

}  // namespace goods

#endif  // MAIN_GOODS_RESOLVE_COMMON_H_
