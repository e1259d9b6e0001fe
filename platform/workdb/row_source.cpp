/*
 * Feeds a data control from one dynaset while keeping a second view of the same rows for grids.
 * Requery opens the set and fills three lists: column names, shared row values and row ids, the
 * last two running in parallel by row index. Moves, field reads and edits go to the live set,
 * while Value, IsNull and RowId answer from the lists. Update carries a stored row back into the
 * lists, and RowOfCursor and MoveTo translate between a list index and the set's position. Requery
 * must succeed before the record set operations work.
 */
#include "platform/workdb/row_source.h"

#include <algorithm>
#include <cctype>

#include "platform/core/names.h"

namespace workdb {
namespace {

using core::Status;

forms::FieldValue ToField(const workdb::Value& v) {
  if (v.IsNull()) return std::nullopt;
  return v.ToDisplay();
}

// Text goes to the set as text, and the column decides what it is stored as; Update therefore
// reads the row back.
workdb::Value FromField(const forms::FieldValue& v) {
  return v.has_value() ? workdb::Value(*v) : workdb::Value::Null();
}

}  // namespace

TableRowSource::TableRowSource(Database db, std::string record_source)
    : db_(std::move(db)), record_source_(std::move(record_source)) {}

// Read appends to the lists, so they are emptied first; otherwise a second Requery would show the
// old rows followed by the new ones.
core::Status TableRowSource::Requery() {
  rs_.reset();
  adding_ = false;
  columns_.clear();
  cells_.clear();
  row_ids_.clear();
  core::Status s = Read();
  if (!s.ok()) {
    // A failed Refresh shows nothing rather than half the rows.
    rs_.reset();
    columns_.clear();
    cells_.clear();
    row_ids_.clear();
  }
  return s;
}

core::Status TableRowSource::Read() {
  core::Result<std::unique_ptr<Recordset>> rs =
      db_.OpenRecordset(record_source_, RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  rs_ = std::move(rs).value();
  for (int i = 0; i < rs_->FieldCount(); ++i) columns_.push_back(rs_->FieldName(i));
  // The grid shows every row at once, so the rows are read here; a keyed set's row ids are the
  // table's, a read-only query's rows are numbered. Then the set stands on its first row.
  std::vector<std::pair<std::int64_t, std::shared_ptr<const std::vector<workdb::Value>>>> rows;
  if (core::Status s = rs_->ReadRest(&rows); !s.ok()) return s;
  const bool keyed = rs_->Updatable();
  row_ids_.reserve(rows.size());
  cells_.reserve(rows.size());
  for (auto& [id, row] : rows) {
    // For a read-only query the id is the length of cells_ before this row joins it, so the first
    // row gets 0 and the next 1. The id must be pushed before the cells.
    row_ids_.push_back(keyed ? id : static_cast<std::int64_t>(cells_.size()));
    cells_.push_back(std::move(row));
  }
  // ReadRest leaves the set at EOF. The check keeps an empty result a success, since MoveFirst
  // fails on an empty set.
  if (!cells_.empty()) return rs_->MoveFirst();
  return core::Status::Ok();
}

// Guards the record set operations: rs_ is null before the first Requery and after a failed one.
core::Status TableRowSource::Open() const {
  if (!rs_) return core::Status(kErrClosed, "Not queried");
  return core::Status::Ok();
}

int TableRowSource::RowCount() const { return static_cast<int>(cells_.size()); }
int TableRowSource::ColumnCount() const { return static_cast<int>(columns_.size()); }
std::string TableRowSource::ColumnName(int col) const { return columns_[col]; }

// Returns -1 when no column matches; with duplicate names the first one wins.
int TableRowSource::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (core::EqualsNoCase(columns_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// Indexes are not checked here: row must be below RowCount() and col below ColumnCount().
std::string TableRowSource::Value(int row, int col) const {
  return (*cells_[row])[col].ToDisplay();
}
bool TableRowSource::IsNull(int row, int col) const { return (*cells_[row])[col].IsNull(); }
std::int64_t TableRowSource::RowId(int row) const { return row_ids_[row]; }
std::shared_ptr<const void> TableRowSource::RowValues(int row) const { return cells_[row]; }
// The address of the object RowValues shares, for comparing without taking a reference.
const void* TableRowSource::RowValuesId(int row) const { return cells_[row].get(); }

// --- the record set ---

int TableRowSource::RowOfCursor() const {
  // Looks the row up by id because a deletion shifts the set's count but not the lists. With ids
  // 10, 11, 12 and 11 deleted through the set, the cursor on 12 has AbsolutePosition 1, yet its
  // list index is 2.
  if (!rs_ || rs_->Bof() || rs_->Eof()) return -1;
  if (rs_->Updatable()) {
    auto it = std::find(row_ids_.begin(), row_ids_.end(), rs_->RowId());
    if (it != row_ids_.end()) return static_cast<int>(it - row_ids_.begin());
  }
  return rs_->AbsolutePosition();
}

int TableRowSource::Position() const {
  if (!rs_) return -1;
  // EOF is tested before BOF, so an empty set, which is at both, gives 0 and not -1.
  if (rs_->Eof()) return RowCount();
  if (rs_->Bof()) return -1;
  return RowOfCursor();
}

bool TableRowSource::Bof() const { return !rs_ || rs_->Bof(); }
bool TableRowSource::Eof() const { return !rs_ || rs_->Eof(); }

core::Status TableRowSource::Moving(Status (Recordset::*move)(), int n) {
  if (core::Status s = Open(); !s.ok()) return s;
  adding_ = false;  // a move ends a pending AddNew
  return move != nullptr ? ((*rs_).*move)() : rs_->Move(n);
}

core::Status TableRowSource::MoveFirst() { return Moving(&Recordset::MoveFirst); }
core::Status TableRowSource::MoveLast() { return Moving(&Recordset::MoveLast); }
core::Status TableRowSource::MoveNext() { return Moving(&Recordset::MoveNext); }
core::Status TableRowSource::MovePrevious() { return Moving(&Recordset::MovePrevious); }
core::Status TableRowSource::Move(int n) { return Moving(nullptr, n); }

core::Status TableRowSource::MoveTo(int position) {
  if (core::Status s = Open(); !s.ok()) return s;
  adding_ = false;
  if (RowCount() == 0) return core::Status::Ok();  // before and after the rows at once
  // BOF and EOF are reached by stepping one row off the first or the last row, as Move stops there
  // without failing.
  if (position < 0) {
    core::Status s = rs_->MoveFirst();
    return s.ok() ? rs_->Move(-1) : s;
  }
  if (position >= RowCount()) {
    core::Status s = rs_->MoveLast();
    return s.ok() ? rs_->Move(1) : s;
  }
  core::Status s = rs_->MoveFirst();
  if (!s.ok()) return s;
  if (rs_->Updatable()) {
    // By identity: the set's own counting of its rows need not be this list's.
    const std::int64_t id = row_ids_[position];
    while (!rs_->Eof() && rs_->RowId() != id) rs_->MoveNext().IgnoreError();
    // Not at EOF means the id was found. Otherwise the set goes back to its first row and position
    // is counted from there.
    if (!rs_->Eof()) return core::Status::Ok();
    s = rs_->MoveFirst();
    if (!s.ok()) return s;
  }
  return rs_->Move(position);
}

core::Result<forms::FieldValue> TableRowSource::Field(std::string_view name) const {
  if (core::Status s = Open(); !s.ok()) return s;
  // Reads the live set, so a pending AddNew or Edit shows here before the lists know of it.
  core::Result<workdb::Value> v = rs_->Fields(name);
  if (!v.ok()) return v.status();
  return ToField(v.value());
}

core::Status TableRowSource::AddNew() {
  if (core::Status s = Open(); !s.ok()) return s;
  core::Status s = rs_->AddNew();
  // Set only when AddNew succeeded, as Update uses it to choose between appending a row and
  // refreshing one.
  adding_ = s.ok();
  return s;
}

core::Status TableRowSource::Edit() {
  if (core::Status s = Open(); !s.ok()) return s;
  adding_ = false;
  return rs_->Edit();
}

core::Status TableRowSource::SetField(std::string_view name, forms::FieldValue value) {
  if (core::Status s = Open(); !s.ok()) return s;
  return rs_->SetField(name, FromField(value));
}

core::Status TableRowSource::Update() {
  if (core::Status s = Open(); !s.ok()) return s;
  const bool added = adding_;
  adding_ = false;
  // Both are taken before the store, because the MoveLast below for an added row loses the old
  // position.
  const int row = RowOfCursor();
  const bool at_eof = rs_->Eof();
  core::Status s = rs_->Update();
  if (!s.ok()) return s;
  if (!added) {
    // The changed row shows what the columns made of the values (a number column stores "3" as 3).
    if (row >= 0) {
      // The write gives the row a new values object, so the list's pointer is replaced; whoever
      // still holds the old one keeps the old values.
      core::Result<std::shared_ptr<const std::vector<workdb::Value>>> now = rs_->SharedRow();
      if (now.ok()) cells_[row] = std::move(now).value();
    }
    return core::Status::Ok();
  }
  // The new row joined the end of the set; the set stays where it stood.
  s = rs_->MoveLast();
  core::Result<std::shared_ptr<const std::vector<workdb::Value>>> now =
      s.ok() ? rs_->SharedRow() : core::Result<std::shared_ptr<const std::vector<workdb::Value>>>(s);
  if (now.ok()) {
    row_ids_.push_back(rs_->RowId());
    cells_.push_back(std::move(now).value());
  }
  // RowCount() already includes the new row. With three rows and the set at EOF, the list grows to
  // four and MoveTo(4) lands on EOF again, where 3 would be the new row.
  return MoveTo(at_eof ? RowCount() : row);
}

core::Status TableRowSource::CancelUpdate() {
  if (core::Status s = Open(); !s.ok()) return s;
  adding_ = false;
  return rs_->CancelUpdate();
}

// The lists keep the deleted row, and RowCount still counts it, until the next Requery.
core::Status TableRowSource::Delete() {
  if (core::Status s = Open(); !s.ok()) return s;
  adding_ = false;
  return rs_->Delete();
}

core::Result<std::unique_ptr<forms::RowSource>> DatabaseRowSourceProvider::Open(
    std::string_view database_name, std::string_view record_source) {
  core::Result<Database> db = Database::Open(std::string(database_name));
  if (!db.ok()) return db.status();
  auto source = std::make_unique<TableRowSource>(std::move(db).value(), std::string(record_source));
  // Queried before it is handed out, so a bad record source fails here and the caller never gets
  // an unread source.
  core::Status s = source->Requery();
  if (!s.ok()) return s;
  return std::unique_ptr<forms::RowSource>(std::move(source));
}

}  // namespace workdb
