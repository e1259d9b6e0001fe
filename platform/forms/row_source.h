// What a data control shows: the rows of a table or query of some database.
//
// The forms layer's data controls and bound grids read rows through this interface; the work
// database layer implements it over its record sets, and tests use an in-memory source. Rows are
// numbered 0..RowCount()-1 in the order of the last Requery; RowId gives each row an identity that
// survives a requery, so that a control keeps its current row where that row still exists.
#ifndef PLATFORM_FORMS_ROW_SOURCE_H_
#define PLATFORM_FORMS_ROW_SOURCE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace forms {

class RowSource {
 public:
  virtual ~RowSource() = default;

  // Reads the rows again (a data control's Refresh).
  virtual core::Status Requery() = 0;

  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int col) const = 0;
  // Index of a column by name, compared without case; -1 when there is none.
  virtual int ColumnIndex(std::string_view name) const = 0;

  // REQUIRES: 0 <= row < RowCount(), 0 <= col < ColumnCount()
  // A Null cell reads as "" and IsNull answers true.
  virtual std::string Value(int row, int col) const = 0;
  virtual bool IsNull(int row, int col) const = 0;
  virtual std::int64_t RowId(int row) const = 0;

  // Writes one cell back to the database (a grid's in-place edit followed by Update).
  virtual core::Status SetValue(int row, int col, std::string_view value) = 0;
  // Deletes a row from the database; the row stays in this source until the next Requery.
  virtual core::Status DeleteRow(int row) = 0;
};

// Opens row sources by a data control's DatabaseName and RecordSource (a table name or a SELECT).
// The program installs one provider at start-up.
class RowSourceProvider {
 public:
  virtual ~RowSourceProvider() = default;
  virtual core::Result<std::unique_ptr<RowSource>> Open(std::string_view database_name,
                                                        std::string_view record_source) = 0;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_ROW_SOURCE_H_
