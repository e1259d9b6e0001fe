// Data controls over the work database: the forms layer's row sources on this layer's record sets.
//
// A TableRowSource opens one dynaset over a table or SELECT of one database file, through the
// file's shared connection, and is the data control's record set: every move, field read and
// write goes to that dynaset, so the data control has exactly the semantics of this layer's
// record set (Null, AddNew/Edit/Update, live values, the failures of the moves). Besides, it keeps
// the rows as it last read them for the bound grids (forms/row_source.h), and brings them up to
// date with what is stored through it. Row ids are the rows' identities in their table, so a
// control keeps its current row across a Requery where the row still exists.
#ifndef PLATFORM_WORKDB_ROW_SOURCE_H_
#define PLATFORM_WORKDB_ROW_SOURCE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/row_source.h"
#include "platform/workdb/database.h"

namespace workdb {

class TableRowSource : public forms::RowSource {
 public:
  // REQUIRES: db is open. The source keeps its own handle on the connection. Call Requery to read.
  TableRowSource(Database db, std::string record_source);

  core::Status Requery() override;
  int RowCount() const override;
  int ColumnCount() const override;
  std::string ColumnName(int col) const override;
  int ColumnIndex(std::string_view name) const override;
  std::string Value(int row, int col) const override;
  bool IsNull(int row, int col) const override;
  std::int64_t RowId(int row) const override;
  // The connection's row as the set read it: the same object for a row no one wrote since.
  std::shared_ptr<const void> RowValues(int row) const override;
  const void* RowValuesId(int row) const override;

  // The record set: the dynaset's own operations. Before a successful Requery they fail with
  // kErrClosed. Sources that are no one table's rows refuse changes (3027).
  int Position() const override;
  bool Bof() const override;
  bool Eof() const override;
  core::Status MoveFirst() override;
  core::Status MoveLast() override;
  core::Status MoveNext() override;
  core::Status MovePrevious() override;
  core::Status Move(int n) override;
  core::Status MoveTo(int position) override;
  core::Result<forms::FieldValue> Field(std::string_view name) const override;
  core::Status AddNew() override;
  core::Status Edit() override;
  core::Status SetField(std::string_view name, forms::FieldValue value) override;
  core::Status Update() override;
  core::Status CancelUpdate() override;
  core::Status Delete() override;

 private:
  core::Status Read();
  core::Status Open() const;
  // One of the dynaset's moves (nullptr: Move(n)).
  core::Status Moving(core::Status (Recordset::*move)(), int n = 0);
  // The row of the rows as last read that the dynaset stands on; -1 off the rows.
  int RowOfCursor() const;

  Database db_;
  std::string record_source_;
  std::unique_ptr<Recordset> rs_;
  bool adding_ = false;  // the pending change is an AddNew
  std::vector<std::string> columns_;
  std::vector<std::shared_ptr<const std::vector<workdb::Value>>> cells_;  // as the set read them
  std::vector<std::int64_t> row_ids_;
};

// Opens TableRowSources by DatabaseName (a file path) and RecordSource; the database is opened
// through Database::Open, i.e. on the connection the program already has on that file.
class DatabaseRowSourceProvider : public forms::RowSourceProvider {
 public:
  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view database_name,
                                                       std::string_view record_source) override;
};

}  // namespace workdb

#endif  // PLATFORM_WORKDB_ROW_SOURCE_H_
