// What a data control shows and works on: the rows of a table or query of some database, and the
// database's own record set over them.
//
// The work database layer implements this over its record set (platform/workdb/row_source.h), so
// that the data control's record set (grid.h: Recordset) has the work database's semantics through
// that one implementation: Null stays Null, AddNew/Edit/SetField/Update/CancelUpdate/Delete as the
// work database's record set does them, a field read on the current row reads what the database
// holds now, and the moves fail where the database's moves fail (MoveFirst and MoveLast on an
// empty set, MoveNext at EOF, MovePrevious at BOF: 3021).
//
// Besides the record set, a source keeps the rows as it last read them, for the grids bound to
// the data control: rows 0..RowCount()-1 in the order of the last Requery, followed by the rows
// added through the record set since; a row changed through the record set shows its new values,
// a row deleted through it stays until the next Requery. RowId gives each row an identity that
// survives a Requery.
#ifndef PLATFORM_FORMS_ROW_SOURCE_H_
#define PLATFORM_FORMS_ROW_SOURCE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace forms {

// A field's value as a record set hands it over: Null (no value) or its text (numbers in their
// text form: "3", "2.5").
using FieldValue = std::optional<std::string>;

class RowSource {
 public:
  virtual ~RowSource() = default;

  // Reads the rows again and puts the record set on the first row (a data control's Refresh).
  virtual core::Status Requery() = 0;

  // --- the rows as last read, for the grids ---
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
  // The row's values as last read, as one object that stays the same while they do: a row read
  // again unchanged gives the same object, a changed row another (the grids measure a row's
  // texts again only then). nullptr where the source cannot tell. RowValuesId is its address,
  // without a copy of the handle; it tells one row from another only while someone holds the
  // object (RowValues), so that its memory is no other row's.
  virtual std::shared_ptr<const void> RowValues(int row) const {
    (void)row;
    return nullptr;
  }
  virtual const void* RowValuesId(int row) const {
    (void)row;
    return nullptr;
  }

  // --- the record set ---
  // Where the record set stands, in the rows above: -1 before the first row (BOF), a row, or
  // RowCount() after the last (EOF). An empty set is at BOF and EOF together.
  virtual int Position() const = 0;
  virtual bool Bof() const = 0;
  virtual bool Eof() const = 0;
  virtual core::Status MoveFirst() = 0;
  virtual core::Status MoveLast() = 0;
  virtual core::Status MoveNext() = 0;
  virtual core::Status MovePrevious() = 0;
  // Moves n rows (negative: back), stopping at BOF or EOF.
  virtual core::Status Move(int n) = 0;
  // Puts the record set on a row of the rows above, or on BOF (-1) or EOF (RowCount()): where a
  // grid's current record moves it.
  virtual core::Status MoveTo(int position) = 0;
  // A field of the current row (of the pending AddNew or Edit while there is one), read now.
  // kErrNoCurrentRecord (3021), kErrItemNotFound (3265), a deleted row 3167.
  virtual core::Result<FieldValue> Field(std::string_view name) const = 0;
  virtual core::Status AddNew() = 0;
  virtual core::Status Edit() = 0;
  virtual core::Status SetField(std::string_view name, FieldValue value) = 0;
  // Stores the pending AddNew or Edit; the rows above then show it.
  virtual core::Status Update() = 0;
  virtual core::Status CancelUpdate() = 0;
  virtual core::Status Delete() = 0;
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
