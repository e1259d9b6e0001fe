// Data controls over the work database: the forms layer's row sources on this layer's record sets.
//
// A TableRowSource shows the rows of a table or SELECT of one database file, read through the
// file's shared connection, so that it sees what gdbWork and other data controls wrote at its
// next Requery. Row ids are the rows' identities in their table, so a control keeps its current
// row across a Requery where the row still exists.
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
  // Fail with kErrReadOnly when the record source is not one table's rows.
  core::Status SetValue(int row, int col, std::string_view value) override;
  core::Status DeleteRow(int row) override;

 private:
  core::Status Read();
  core::Status MoveTo(int row);

  Database db_;
  std::string record_source_;
  std::unique_ptr<Recordset> rs_;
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
