// Estimate-line duplication: the replacement dialog (both substitutes taken) and the
// alternative-part write-back (several parts chosen) turn one estimate line into several
// adjacent lines. The source line keeps its place and is rewritten by the caller; every further
// line is a copy of some of its columns with the columns of the new goods set by the caller,
// standing behind it.
//
// The pieces, in the order the callers use them: the snapshot of the source line, the gap of
// line ids opened behind it, the copies added into the gap, and the renumbering of the ids
// afterwards. They work on WBXMR01 through gdbWork and count the lines from the table itself.
// None of them shows anything: each answers the first failing step, and the callers run them,
// together with their own rewrite of the source line, in one transaction
// (common::WriteInOneTransaction), so that a failure leaves the estimate as it was.
#ifndef MAIN_REPLACEMENT_LINE_COPY_H_
#define MAIN_REPLACEMENT_LINE_COPY_H_

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/workdb/database.h"
#include "platform/workdb/value.h"

namespace replacement {

// One column of a line to be written, and its value (Null: left empty).
struct ColumnValue {
  std::string column;
  workdb::Value value;
};

// The values of one estimate line, every column by name, read once before the line changes. Null
// stays Null, so a copy leaves empty what the source had empty.
class LineSnapshot {
 public:
  // The current row of `line`.
  static core::Result<LineSnapshot> Of(const workdb::Recordset& line);
  // A snapshot kept as plain columns (what All() gave).
  static LineSnapshot FromColumns(std::vector<ColumnValue> columns);

  // The column's value; Null for a column the line does not have.
  workdb::Value Get(std::string_view column) const;
  // The column as text; "" for Null.
  std::string Text(std::string_view column) const;
  // The line has a display number of its own (DSPCID neither Null, blank nor 0); a line without
  // one is a sub-row of the numbered line in front of it.
  bool HasDisplayNumber() const;
  // The display number as a whole number; 0 when the line has none.
  std::int64_t DisplayNumber() const;
  // The named columns with their values, in the order named.
  std::vector<ColumnValue> Columns(std::initializer_list<std::string_view> names) const;
  // Every column with its value: what a check for an unchanged line compares.
  const std::vector<ColumnValue>& All() const { return columns_; }

 private:
  std::vector<ColumnValue> columns_;
};

// The line whose CID is `cid`; no value when there is none.
core::Result<std::optional<LineSnapshot>> ReadLine(common::Bxmr& b, int cid);

// The number of estimate lines (every row of WBXMR01 counts).
core::Result<int> CountLines(common::Bxmr& b);
// The highest CID of the estimate; 0 when it has no line.
core::Result<int> HighestCid(common::Bxmr& b);
// The last line of the group that line `cid` opens: the line itself, or the last of the sub-rows
// (lines without display number) that follow it directly.
core::Result<int> LastLineOfGroup(common::Bxmr& b, int cid);

// Makes room for k new lines directly behind line `cid`: every line behind it gets a CID k
// higher. With move_display_numbers each moved line that has a display number gets it one
// higher as well (used with k = 1, for one new numbered line).
core::Status ShiftLinesBehind(common::Bxmr& b, int cid, int k, bool move_display_numbers);

// Writes the columns given, in order, into line `cid` (a column named twice takes its last
// value); the other columns keep their values.
core::Status RewriteLine(common::Bxmr& b, int cid, const std::vector<ColumnValue>& columns);

// The display number the common appender gives a new line: one more than the last display
// number of the estimate in line order, 1 when no line has one.
core::Result<std::int64_t> NextDisplayNumber(common::Bxmr& b);

// Adds one line with CID `new_cid` and the columns given, in order (a column named twice takes
// its last value); every other column stays empty (Null).
core::Status AddLineCopy(common::Bxmr& b, int new_cid, const std::vector<ColumnValue>& columns);

// Gives every line the ids 1, 2, … n in line order (CID, then the order the lines were added): a
// gap or a doubled id is closed up wherever it stands, before `start_cid` (the line the caller
// split) as well as behind it. Display numbers are never touched.
core::Status RenumberCidFrom(common::Bxmr& b, int start_cid);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_LINE_COPY_H_
