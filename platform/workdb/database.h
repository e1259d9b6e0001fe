// The work database: one desktop database file opened shared and writable, SQL with bound
// parameters, and updatable record sets, on SQLite.
//
// One connection per open file: every Database handle opened on the same path in this process
// (the program's gdbWork, each data control, the report engine) shares it, so a change made
// through one is seen by the others at their next read. While the connection is open the layer
// holds the file's lock (lock_file.h). Call from one thread.
//
// Stored order: a table read without ORDER BY comes back in the order its rows were inserted.
// Nothing else about physical order holds; a caller that needs line order asks for ORDER BY CID.
// The layer passes SQL to SQLite as it is; callers write SQLite SQL.
#ifndef PLATFORM_WORKDB_DATABASE_H_
#define PLATFORM_WORKDB_DATABASE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/status.h"
#include "platform/workdb/errors.h"
#include "platform/workdb/lock_file.h"
#include "platform/workdb/value.h"

namespace workdb {

class Connection;
class Recordset;

enum class RecordsetType {
  kTable,        // a whole table in stored order, for appending and walking; exact RecordCount
  kDynaset,      // a table or any SELECT; its rows are fixed when it opens (see Recordset)
  kForwardOnly,  // read-only, MoveNext only; for sums and single look-ups
};

// How a file is opened. kShared: with the engine's journal on disk and every commit synced, as a
// file others may read. kPrivateCopy: a file that only this program opens and that it rebuilds
// at every start (the run's copy of the template): held exclusively, its changes written ahead
// to a log beside it and nothing synced, so a write costs no disk wait; the log goes back into
// the file when it closes. Transactions and Rollback work alike in both.
enum class OpenMode { kShared, kPrivateCopy };

// What the drive of a private copy keeps free beyond its grown log (Database::GrowLog).
inline constexpr std::uint64_t kRoomBeyondGrownLog = std::uint64_t{64} << 20;

class Database {
 public:
  Database() = default;  // closed

  // Opens an existing file writable; a second Open of the same path shares the connection (and
  // the mode it was opened in). Fails with kErrFileNotFound when the file is missing,
  // kErrFileInUse when another program holds its lock, kErrUnrecognizedFormat when it is not a
  // database.
  static core::Result<Database> Open(const std::string& path, OpenMode mode = OpenMode::kShared);

  bool IsOpen() const { return conn_ != nullptr; }
  // The path as given to Open; empty when closed.
  std::string Name() const;

  // Runs one statement; ? placeholders take params in order. Texts are never formatted into the
  // SQL by callers; they are passed here. Statements are prepared once per text and kept. A
  // failure carries kErrDiskFull, kErrDiskIo, kErrCannotWrite or kErrUnrecognizedFormat where
  // the engine says so, else kErrSql; a failed statement changes nothing.
  core::Status Execute(std::string_view sql, const std::vector<Value>& params = {});

  // Opens a record set over a table name or a SELECT. kTable needs a table name. A dynaset over
  // a SELECT whose columns all come from one table (no DISTINCT, no aggregate) is updatable;
  // any other SELECT gives a read-only set of the rows as they were when it opened.
  core::Result<std::unique_ptr<Recordset>> OpenRecordset(
      std::string_view source, RecordsetType type = RecordsetType::kDynaset,
      const std::vector<Value>& params = {});

  // Fails unless the database holds every table of `schema_sql` (CREATE TABLE statements) with
  // every column: kErrNoSuchTable or kErrItemNotFound, naming what is missing. Names compare
  // without case; further tables and columns do not matter.
  core::Status CheckTables(std::string_view schema_sql) const;

  // Fails with kErrUnrecognizedFormat, naming the first fault, unless every page of the file is
  // whole: the engine's check of its structure (the pages of every table and index, the free
  // pages, the records on them) finds none. A damaged page of a table fails only at the first
  // read of that table, not when the file opens or its tables are listed. Reads every page once.
  core::Status CheckIntegrity() const;

  // Makes a private copy's log as long now as a run's writes make it, so that the first of them
  // (the first translation of an estimate writes some 800 pages) find the file that long: a log
  // that grows as it is written takes a new page of the system's file cache and a longer file at
  // every page it adds. The log goes back into the file at about a thousand pages and is then
  // written again from its start, so it grows no further. What the log holds stays as it is,
  // and what is added reads as no change. A speed measure never takes the room the work needs:
  // the log is grown only where `room`, the bytes free on the copy's drive, keeps
  // kRoomBeyondGrownLog free beyond the growth; elsewhere it grows as it is written. A growth
  // the disk refuses part way gives back what it wrote (the log is cut back to its length
  // before) and fails with the disk's status. Does nothing on a shared file.
  core::Status GrowLog(std::uint64_t room);

  // Several changes as one step. Only one level; CommitTrans/Rollback without BeginTrans fail.
  core::Status BeginTrans();
  core::Status CommitTrans();
  core::Status Rollback();

  // Lets go of this handle. The connection, and with it the lock, closes when the last handle
  // and the last record set on the file have let go.
  void Close() { conn_.reset(); }

 private:
  friend class Recordset;
  explicit Database(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}
  std::shared_ptr<Connection> conn_;
};

// Compacts the closed database `source` into the new file `target`. Fails with
// kErrDatabaseExists when target exists (whatever it holds), kErrFileNotFound when source is
// missing, kErrFileInUse when source is open here or held by another program, kErrSql when the
// source cannot be read whole. A failed compaction leaves no target behind. `target_mode` is
// how the target will be opened: a private copy (rebuilt at every start) is written without
// waiting for the disk, a shared file is synced before it takes its name.
core::Status CompactDatabase(const std::string& source, const std::string& target,
                             OpenMode target_mode = OpenMode::kShared);

// A record set. Positions: before the first row (BOF), a row 0..n-1, after the last row (EOF);
// an empty set is at BOF and EOF together. A dynaset takes the identity (row id) of its rows
// when it opens: the set of rows and their order stay fixed while the caller walks, even when
// it changes a column the query selects or orders by; the values read are the rows' current
// values (read with the set and kept until something is written through the connection). Rows
// added through the set join its end. A row deleted through the set reads as deleted until the
// next move, and no move lands on it again; a row deleted otherwise reads as deleted.
//
// RecordCount counts the rows visited so far (and rows added); it is exact after MoveLast, and
// for table-type sets always. AbsolutePosition is 0-based among the rows not deleted through the
// set, -1 at BOF, EOF or on no row.
//
// The set keeps the connection alive; it must not outlive the thread that uses it.
class Recordset {
 public:
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool Bof() const;
  bool Eof() const;

  // Fail with kErrNoCurrentRecord on an empty set; MoveNext at EOF and MovePrevious at BOF
  // likewise. A move ends a pending AddNew or Edit without storing it.
  core::Status MoveFirst();
  core::Status MoveLast();
  core::Status MoveNext();
  core::Status MovePrevious();
  // Moves n rows from the current position (negative: back), stopping at BOF or EOF; never
  // fails on an open set. Forward-only sets refuse n < 0.
  core::Status Move(int n);

  int RecordCount() const;
  int AbsolutePosition() const;

  int FieldCount() const;
  // REQUIRES: 0 <= i < FieldCount()
  std::string FieldName(int i) const;
  // The field's value on the current row (or in the pending AddNew/Edit). Names compare
  // without case. Fails: kErrItemNotFound, kErrNoCurrentRecord, kErrRecordDeleted.
  core::Result<Value> Fields(std::string_view name) const;
  // All fields of the current row (or of the pending AddNew/Edit), in field order.
  core::Result<std::vector<Value>> CurrentRow() const;
  // The same without a copy: the values as the connection holds them, unchanged by later
  // writes (a write of the row gives the row new values, not these).
  core::Result<std::shared_ptr<const std::vector<Value>>> SharedRow() const;
  // The rows from the current one to the last, each with its RowId, as a walk with MoveNext to
  // EOF reading SharedRow on every row gives them, in one call; the set then stands at EOF. A
  // row that cannot be read (deleted behind the set's back) ends it with the failure, the set on
  // that row.
  core::Status ReadRest(
      std::vector<std::pair<std::int64_t, std::shared_ptr<const std::vector<Value>>>>* rows);
  // Typed reads of a field; Null fails with kErrInvalidUseOfNull.
  core::Result<std::string> Text(std::string_view name) const;
  core::Result<std::int64_t> Integer(std::string_view name) const;
  core::Result<double> Number(std::string_view name) const;

  bool Updatable() const;
  // The current row's identity in its table; -1 on no row or in a read-only set.
  std::int64_t RowId() const;

  // AddNew starts a new row with every field Null; Edit starts a change of the current row;
  // SetField writes into the pending row; Update stores it; CancelUpdate drops it. After
  // Update the current row is the one that was current before. Read-only sets fail with
  // kErrReadOnly.
  core::Status AddNew();
  core::Status Edit();
  core::Status SetField(std::string_view name, Value value);
  core::Status Update();
  core::Status CancelUpdate();
  // Deletes the current row; the position stays on it, and reading it fails until a move. Moves
  // pass it over from then on, and RecordCount no longer counts it.
  core::Status Delete();

  void Close();

 private:
  friend class Database;
  Recordset() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace workdb

#endif  // PLATFORM_WORKDB_DATABASE_H_
