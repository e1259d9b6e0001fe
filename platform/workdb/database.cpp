#include "platform/workdb/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/core/names.h"
#include "platform/core/plain_file.h"

namespace workdb {
namespace {

// Two spellings of one file (relative, through a linked drive folder) share one connection.
std::string KeyFor(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) return path;
  return canonical.string();
}

// The number a caller traps for an engine failure: a full disk, a failing disk and a file that
// is no database have numbers of their own, so that the program can say what happened in its
// own words; anything else is kErrSql.
int CodeOf(int sqlite_code) {
  switch (sqlite_code & 0xff) {
    case SQLITE_FULL:
      return kErrDiskFull;
    case SQLITE_IOERR:
      return kErrDiskIo;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kErrUnrecognizedFormat;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return kErrCannotWrite;
    default:
      return kErrSql;
  }
}

core::Status SqlError(sqlite3* db, std::string_view what) {
  return core::Status(db ? CodeOf(sqlite3_extended_errcode(db)) : kErrSql,
                      std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

core::Status Closed() { return core::Status(kErrClosed, "Object invalid or no longer set"); }
core::Status NoCurrent() { return core::Status(kErrNoCurrentRecord, "No current record"); }
core::Status Deleted() { return core::Status(kErrRecordDeleted, "Record is deleted"); }

using core::EqualsNoCase;

bool StartsWithWord(std::string_view sql, std::string_view word) {
  std::size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  return sql.size() - i >= word.size() && EqualsNoCase(sql.substr(i, word.size()), word);
}

// Identifiers the layer writes into SQL are table and column names read from the database
// itself; they are still quoted so that any name is safe.
std::string Quote(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';')) {
    s.remove_suffix(1);
  }
  return s;
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Whether a column of the declared type holds numbers, by the engine's rule for the type's
// name: text for CHAR, CLOB or TEXT, none for BLOB or no type, a number for anything else
// (INTEGER, REAL, NUMERIC).
bool IsNumberType(std::string_view declared) {
  std::string upper(declared);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* word) { return upper.find(word) != std::string::npos; };
  if (has("INT")) return true;
  if (has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB") || upper.empty()) return false;
  return true;
}

// Whether a number column can hold the text: blanks around an optional sign, digits with an
// optional decimal point, an optional exponent; or nothing but blanks.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return true;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  auto run = [&] {
    std::size_t count = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++count;
    return count;
  };
  digits += run();
  if (i < n && text[i] == '.') {
    ++i;
    digits += run();
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (run() == 0) return false;
  }
  return i == n;
}

// A prepared statement, finalized when the last user lets go.
class Stmt {
 public:
  Stmt() = default;
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  core::Status Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt_, &tail) != SQLITE_OK) {
      return SqlError(db, "Cannot prepare \"" + std::string(sql) + "\"");
    }
    if (stmt_ == nullptr) return core::Status(kErrSql, "Empty statement");
    // SQLite would silently run only the first of several statements.
    if (!Trim(std::string_view(tail, sql.data() + sql.size() - tail)).empty()) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      return core::Status(kErrSql, "One statement at a time: \"" + std::string(sql) + "\"");
    }
    return core::Status::Ok();
  }

  core::Status Bind(const std::vector<Value>& params) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_)) {
      return core::Status(
          kErrSql, "Wrong number of parameters: " + std::to_string(params.size()) + " given, " +
                       std::to_string(sqlite3_bind_parameter_count(stmt_)) + " expected");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      const Value& v = params[i];
      int rc;
      if (v.IsNull()) {
        rc = sqlite3_bind_null(stmt_, n);
      } else if (v.IsInteger()) {
        rc = sqlite3_bind_int64(stmt_, n, v.AsInteger().value());
      } else if (v.IsReal()) {
        rc = sqlite3_bind_double(stmt_, n, v.AsDouble().value());
      } else {
        std::string t = v.AsText().value();
        rc = sqlite3_bind_text(stmt_, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) return SqlError(sqlite3_db_handle(stmt_), "Cannot bind parameter");
    }
    return core::Status::Ok();
  }

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  void Reset() { sqlite3_reset(stmt_); }

  int ColumnCount() const { return sqlite3_column_count(stmt_); }
  Value Column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
      case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, i));
      case SQLITE_NULL:
        return Value();
      default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return Value(std::string(p ? p : "", sqlite3_column_bytes(stmt_, i)));
      }
    }
  }
  // Columns first..end of the current row.
  std::vector<Value> Row(int first = 0) const {
    std::vector<Value> row;
    row.reserve(static_cast<std::size_t>(std::max(0, ColumnCount() - first)));
    for (int i = first; i < ColumnCount(); ++i) row.push_back(Column(i));
    return row;
  }
  std::string ColumnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
  }
  std::string ColumnTable(int i) const {
    const char* n = sqlite3_column_table_name(stmt_, i);
    return n ? n : "";
  }
  std::string ColumnOrigin(int i) const {
    const char* n = sqlite3_column_origin_name(stmt_, i);
    return n ? n : "";
  }
  // The type the column's table declares for it ("" for an expression).
  std::string ColumnDeclType(int i) const {
    const char* n = sqlite3_column_decltype(stmt_, i);
    return n ? n : "";
  }
  sqlite3_stmt* get() const { return stmt_; }

  // The tables the statement writes (its triggers' included), as the engine named them while it
  // prepared the statement (Connection::Statement).
  std::vector<std::string> writes;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// A keyed set reads the values of its rows when they are read, the row read and the rows after
// it in one statement, so that a walk or a grid's read of its list costs a statement per so
// many rows, and a set opened to count or to append reads none.
constexpr std::size_t kBatchRows = 64;
constexpr std::size_t kPlanLimit = 512;

using Row = std::shared_ptr<const std::vector<Value>>;

// The rows of one table read with one list of columns, by row id, as the connection last read
// them. Every set that reads those columns of that table shares them; a write of a row drops
// it.
struct RowCache {
  std::unordered_map<std::int64_t, Row> rows;
};

// How a record set over a source is read: worked out once per source text and connection.
struct Plan {
  bool keyed = false;  // rows identified by row id in `table`, updatable, read live
  std::string table;
  std::string sql;                   // the statement that reads the set (keyed: rowid first)
  std::string ids_sql;               // keyed: the statement that finds the rows' ids alone
  std::vector<std::string> names;    // the set's fields
  std::vector<std::string> origins;  // keyed: each field's column in `table`
  std::vector<bool> numeric;         // keyed: each field's column holds numbers only
  std::string fetch_sql;             // keyed: one row's fields by row id (names its rows' cache)
  // keyed: the row id and fields of up to 1, 2, 4, … kBatchRows rows (the smallest that takes
  // the rows wanted: a list of 64 costs the engine more than the read of one row)
  std::vector<std::string> batch_sqls;
  std::shared_ptr<RowCache> cache;   // keyed: the rows read with these columns
};

}  // namespace

// The one connection of this process to one database file, with the statements and plans it has
// prepared. A counter of writes tells record sets when the rows they hold may have changed.
class Connection {
 public:
  Connection(std::string path, std::string key, LockFile lock, sqlite3* db, OpenMode mode)
      : path_(std::move(path)), key_(std::move(key)), lock_(std::move(lock)), db_(db),
        mode_(mode) {}
  ~Connection();

  static std::map<std::string, std::weak_ptr<Connection>>& Registry() {
    static std::map<std::string, std::weak_ptr<Connection>> r;
    return r;
  }

  const std::string& path() const { return path_; }
  sqlite3* db() const { return db_; }
  OpenMode mode() const { return mode_; }

  // The prepared statement of `sql`, prepared on first use. The program runs the same few
  // statements over and over; preparing costs more than running most of them.
  core::Result<std::shared_ptr<Stmt>> Statement(std::string_view sql) {
    std::string key(sql);
    auto it = statements_.find(key);
    if (it != statements_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second.second);
      return it->second.first;
    }
    auto stmt = std::make_shared<Stmt>();
    collecting_ = &stmt->writes;
    core::Status prepared = stmt->Prepare(db_, sql);
    collecting_ = nullptr;
    if (!prepared.ok()) return prepared;
    recent_.push_front(key);
    statements_.emplace(std::move(key), std::make_pair(stmt, recent_.begin()));
    if (statements_.size() > kStatementLimit) {
      statements_.erase(recent_.back());
      recent_.pop_back();
    }
    return stmt;
  }

  std::map<std::string, std::shared_ptr<const Plan>>& plans() { return plans_; }

  // The rows of `table` read by `fetch_sql` (the columns' statement), shared by every plan that
  // reads the same columns.
  std::shared_ptr<RowCache> CacheFor(const std::string& table, const std::string& fetch_sql) {
    std::shared_ptr<RowCache>& cache = caches_[fetch_sql];
    if (!cache) {
      cache = std::make_shared<RowCache>();
      by_table_[table].push_back(cache);
    }
    return cache;
  }

  // Runs a statement that may change rows, and drops the rows it changed from the caches: each
  // row the engine reports; every row of the tables it writes when it changed more rows than it
  // reported (a DELETE of a whole table is made without visiting the rows); every row when the
  // statement failed or a transaction ended undone (the rows are what they were), or when the
  // schema changed.
  template <typename Step>
  int RunWrite(std::string_view sql, const Stmt& stmt, Step&& step) {
    reported_ = 0;
    const int rc = step();
    const bool schema = StartsWithWord(sql, "CREATE") || StartsWithWord(sql, "DROP") ||
                        StartsWithWord(sql, "ALTER");
    if (rc != SQLITE_DONE || schema || StartsWithWord(sql, "ROLLBACK")) {
      ForgetAll();
    } else if (static_cast<std::uint64_t>(sqlite3_changes64(db_)) > reported_) {
      for (const std::string& table : stmt.writes) ForgetTable(table);
    }
    // Tables and columns read into plans come from the schema.
    if (schema) plans_.clear();
    return rc;
  }

  void Watch() {
    sqlite3_update_hook(db_, &Connection::OnChange, this);
    sqlite3_set_authorizer(db_, &Connection::OnPrepare, this);
  }

 private:
  static constexpr std::size_t kStatementLimit = 512;

  std::string path_;
  std::string key_;
  LockFile lock_;  // released after the database is closed
  sqlite3* db_;
  OpenMode mode_;
  std::list<std::string> recent_;  // statement texts, most recently used first
  std::unordered_map<std::string,
                     std::pair<std::shared_ptr<Stmt>, std::list<std::string>::iterator>>
      statements_;
  std::map<std::string, std::shared_ptr<const Plan>> plans_;
  std::unordered_map<std::string, std::shared_ptr<RowCache>> caches_;  // by fetch_sql
  std::unordered_map<std::string, std::vector<std::shared_ptr<RowCache>>> by_table_;
  std::uint64_t reported_ = 0;  // rows the engine reported changed by the running statement
  std::vector<std::string>* collecting_ = nullptr;  // the tables of the statement being prepared

  static int OnPrepare(void* self, int action, const char* table, const char*, const char*,
                       const char*) {
    auto* conn = static_cast<Connection*>(self);
    if (conn->collecting_ != nullptr && table != nullptr &&
        (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)) {
      std::vector<std::string>& tables = *conn->collecting_;
      if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.emplace_back(table);
    }
    return SQLITE_OK;
  }
  void ForgetTable(const std::string& table) {
    auto it = by_table_.find(table);
    if (it == by_table_.end()) return;
    for (const std::shared_ptr<RowCache>& cache : it->second) cache->rows.clear();
  }

  static void OnChange(void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
    auto* conn = static_cast<Connection*>(self);
    ++conn->reported_;
    auto it = conn->by_table_.find(table);
    if (it == conn->by_table_.end()) return;
    for (const std::shared_ptr<RowCache>& cache : it->second) cache->rows.erase(rowid);
  }
  void ForgetAll() {
    for (auto& [sql, cache] : caches_) cache->rows.clear();
  }
};

Connection::~Connection() {
  sqlite3_update_hook(db_, nullptr, nullptr);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  plans_.clear();
  statements_.clear();
  // The private copy's log goes back into the file, which is left a plain database with nothing
  // beside it, as the compaction and any later open expect. Where the disk refuses that, the
  // log stays beside the file, and the two together still hold what was committed.
  if (mode_ == OpenMode::kPrivateCopy) {
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db_);
  auto it = Registry().find(key_);
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

// ---------------------------------------------------------------------------------------------
// Database

core::Result<Database> Database::Open(const std::string& path, OpenMode mode) {
  std::string key = KeyFor(path);
  if (auto shared = Connection::Registry()[key].lock()) return Database(std::move(shared));

  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return core::Status(kErrFileNotFound, "Could not find file '" + path + "'");
  }
  core::Result<LockFile> lock = LockFile::Acquire(LockPathFor(path));
  if (!lock.ok()) return lock.status();

  sqlite3* db = nullptr;
  // One thread uses a connection, so the engine need not lock it per call.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    core::Status s = SqlError(db, "Cannot open '" + path + "'");
    sqlite3_close_v2(db);
    return s;
  }
  sqlite3_extended_result_codes(db, 1);
  // A report job reading the file on a connection of its own may hold it for a moment.
  sqlite3_busy_timeout(db, 2000);
  // The run's private copy is rebuilt from the template at every start and nobody else opens
  // it: it is held exclusively (no lock taken and checked per statement) and never waits for
  // the disk. Its changes go first to a log beside it (write-ahead), and reach the file itself
  // only once they are committed: a write the disk refuses, however long it goes on refusing,
  // leaves the file and what was committed before whole and readable, and undoing a
  // transaction writes nothing. (A journal of the old pages kept in memory could not be played
  // back onto a disk that keeps refusing writes, and left the file half written.) Held
  // exclusively, the log needs no shared-memory index beside it. Nothing waits for the disk,
  // the switch to the log either (it comes after the setting).
  const char* setup =
      mode == OpenMode::kPrivateCopy
          ? "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
          : "";
  // Opening is lazy in SQLite; read the schema now so that a file that is no database fails
  // here and not at the first statement.
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    core::Status s = SqlError(db, "Unrecognized database format '" + path + "'");
    sqlite3_close_v2(db);
    return s;
  }
  auto conn = std::make_shared<Connection>(path, key, std::move(lock).value(), db, mode);
  conn->Watch();
  Connection::Registry()[key] = conn;
  return Database(std::move(conn));
}

std::string Database::Name() const { return conn_ ? conn_->path() : std::string(); }

core::Status Database::Execute(std::string_view sql, const std::vector<Value>& params) {
  if (!conn_) return Closed();
  core::Result<std::shared_ptr<Stmt>> prepared = conn_->Statement(sql);
  if (!prepared.ok()) return prepared.status();
  Stmt& stmt = *prepared.value();
  if (core::Status s = stmt.Bind(params); !s.ok()) return s;
  const int rc = conn_->RunWrite(sql, stmt, [&] {
    int r;
    while ((r = stmt.Step()) == SQLITE_ROW) {
    }
    return r;
  });
  stmt.Reset();
  if (rc != SQLITE_DONE) {
    return SqlError(conn_->db(), "Cannot execute \"" + std::string(sql) + "\"");
  }
  return core::Status::Ok();
}

core::Status Database::GrowLog(std::uint64_t room) {
  if (!conn_) return Closed();
  if (conn_->mode() != OpenMode::kPrivateCopy) return core::Status::Ok();
  sqlite3* db = conn_->db();
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      log == nullptr || log->pMethods == nullptr) {
    return core::Status(kErrSql, "The log of '" + conn_->path() + "' is not open");
  }
  auto pragma = [&](const char* sql) -> sqlite3_int64 {
    Stmt stmt;
    if (!stmt.Prepare(db, sql).ok() || stmt.Step() != SQLITE_ROW) return 0;
    return stmt.Column(0).AsInteger().value_or(0);
  };
  // The log's header, then a frame (its header and a page) per page written, up to the pages at
  // which the log goes back into the file, and a transaction's worth beyond them.
  constexpr sqlite3_int64 kLogHeader = 32;
  constexpr sqlite3_int64 kFrameHeader = 24;
  constexpr sqlite3_int64 kPagesBeyond = 64;
  const sqlite3_int64 pages = pragma("PRAGMA wal_autocheckpoint");
  const sqlite3_int64 page_size = pragma("PRAGMA page_size");
  const sqlite3_int64 wanted = kLogHeader + (pages + kPagesBeyond) * (kFrameHeader + page_size);
  sqlite3_int64 was = 0;
  if (log->pMethods->xFileSize(log, &was) != SQLITE_OK) {
    return core::Status(kErrDiskIo, "Cannot read the size of the log of '" + conn_->path() + "'");
  }
  if (was >= wanted) return core::Status::Ok();
  // On a drive without that room the log grows as it is written: the room the run's writes,
  // the other copies and the exchange files need is never taken ahead by a measure of speed.
  const auto growth = static_cast<std::uint64_t>(wanted - was);
  if (room < growth || room - growth < kRoomBeyondGrownLog) return core::Status::Ok();
  // Zeros: a frame whose header does not match the log's is where the log ends.
  static const char kZeros[64 * 1024] = {};
  for (sqlite3_int64 size = was; size < wanted; size += static_cast<sqlite3_int64>(sizeof kZeros)) {
    const int rc = log->pMethods->xWrite(log, kZeros, sizeof kZeros, size);
    if (rc == SQLITE_OK) continue;
    core::Status refused((rc & 0xff) == SQLITE_FULL ? kErrDiskFull : kErrDiskIo,
                         "Cannot grow the log of '" + conn_->path() + "'");
    // What the growth wrote goes back to the drive: only zeros beyond the log's end.
    if (log->pMethods->xTruncate(log, was) != SQLITE_OK) {
      return core::Status(refused.code(), refused.message() + ", nor cut it back to " +
                                              std::to_string(was) + " bytes");
    }
    return refused;
  }
  return core::Status::Ok();
}

core::Status Database::BeginTrans() { return Execute("BEGIN"); }
core::Status Database::CommitTrans() { return Execute("COMMIT"); }
core::Status Database::Rollback() { return Execute("ROLLBACK"); }

namespace {

// The statements of a schema as SQLite keeps each table's in sqlite_master, when every
// statement is a CREATE TABLE in the plain form "CREATE TABLE name ..." that SQLite keeps as
// it is written: the statement from its CREATE to its end, without comments and blanks around
// it or the semicolon. Nothing when one is another statement or written otherwise.
std::optional<std::vector<std::string_view>> PlainCreateTables(std::string_view schema) {
  std::vector<std::string_view> statements;
  std::size_t i = 0;
  const std::size_t n = schema.size();
  auto skip_comment = [&](std::size_t at) -> std::size_t {
    if (schema.compare(at, 2, "--") == 0) {
      const std::size_t end = schema.find('\n', at);
      return end == std::string_view::npos ? n : end + 1;
    }
    if (schema.compare(at, 2, "/*") == 0) {
      const std::size_t end = schema.find("*/", at + 2);
      return end == std::string_view::npos ? n : end + 2;
    }
    return at;
  };
  while (true) {
    // Blanks and comments before the statement.
    for (std::size_t was = n + 1; was != i;) {
      was = i;
      while (i < n && std::isspace(static_cast<unsigned char>(schema[i]))) ++i;
      i = skip_comment(i);
    }
    if (i >= n) break;
    if (schema.compare(i, 13, "CREATE TABLE ") != 0) return std::nullopt;
    // Its end: the semicolon outside quotes and comments.
    const std::size_t start = i;
    std::size_t end = n;
    while (i < n) {
      const char c = schema[i];
      if (c == ';') {
        end = i++;
        break;
      }
      if (const std::size_t after = c == '-' || c == '/' ? skip_comment(i) : i; after != i) {
        i = after;
      } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
        const std::size_t close = schema.find(c == '[' ? ']' : c, i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        i = close + 1;
      } else {
        ++i;
      }
    }
    std::string_view statement = schema.substr(start, end - start);
    while (!statement.empty() && std::isspace(static_cast<unsigned char>(statement.back()))) {
      statement.remove_suffix(1);
    }
    statements.push_back(statement);
  }
  return statements;
}

// True when `db` holds every table of the schema as the schema writes it.
bool HoldsTablesAsWritten(sqlite3* db, std::string_view schema_sql) {
  const std::optional<std::vector<std::string_view>> wanted = PlainCreateTables(schema_sql);
  if (!wanted) return false;
  Stmt tables;
  if (!tables.Prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table'").ok()) {
    return false;
  }
  std::vector<bool> found(wanted->size(), false);
  std::size_t count = 0;
  int rc;
  while ((rc = tables.Step()) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
    if (text == nullptr) continue;
    const std::string_view stored(text, static_cast<std::size_t>(
                                            sqlite3_column_bytes(tables.get(), 0)));
    for (std::size_t i = 0; i < wanted->size(); ++i) {
      if (!found[i] && (*wanted)[i] == stored) {
        found[i] = true;
        ++count;
        break;
      }
    }
  }
  return rc == SQLITE_DONE && count == wanted->size();
}

}  // namespace

core::Status Database::CheckTables(std::string_view schema_sql) const {
  if (!conn_) return Closed();
  // A copy of the template holds every table as the schema writes it: one query of the tables
  // the file holds says so. Anything else (a table changed, missing, a file that is no
  // database) is looked at table by table and column by column, which names what is missing.
  if (HoldsTablesAsWritten(conn_->db(), schema_sql)) return core::Status::Ok();
  // The tables and columns the schema defines, read from a database made of it in memory.
  sqlite3* wanted = nullptr;
  sqlite3_open_v2(":memory:", &wanted, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close_v2(db); }
  } closer{wanted};
  if (sqlite3_exec(wanted, std::string(schema_sql).c_str(), nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    return SqlError(wanted, "Cannot read the schema");
  }
  auto columns_of = [](sqlite3* db, const std::string& table,
                       std::vector<std::string>* out) -> core::Status {
    Stmt info;
    if (core::Status s = info.Prepare(db, "SELECT name FROM pragma_table_info(?)"); !s.ok()) {
      return s;
    }
    if (core::Status s = info.Bind({Value(table)}); !s.ok()) return s;
    int rc;
    while ((rc = info.Step()) == SQLITE_ROW) out->push_back(info.Column(0).ToDisplay());
    if (rc != SQLITE_DONE) return SqlError(db, "Cannot read the columns of " + table);
    return core::Status::Ok();
  };
  Stmt tables;
  if (core::Status s = tables.Prepare(
          wanted, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
      !s.ok()) {
    return s;
  }
  int rc;
  while ((rc = tables.Step()) == SQLITE_ROW) {
    const std::string table = tables.Column(0).ToDisplay();
    std::vector<std::string> need;
    std::vector<std::string> have;
    if (core::Status s = columns_of(wanted, table, &need); !s.ok()) return s;
    // Names compare without case, as the program's SQL and grids name them.
    if (core::Status s = columns_of(conn_->db(), table, &have); !s.ok()) return s;
    if (have.empty()) return core::Status(kErrNoSuchTable, "No table " + table);
    for (const std::string& c : need) {
      if (std::none_of(have.begin(), have.end(),
                       [&](const std::string& h) { return EqualsNoCase(h, c); })) {
        return core::Status(kErrItemNotFound, "No column " + c + " in table " + table);
      }
    }
  }
  if (rc != SQLITE_DONE) return SqlError(wanted, "Cannot read the schema");
  return core::Status::Ok();
}

core::Status Database::CheckIntegrity() const {
  if (!conn_) return Closed();
  // The structural check without the comparison of each index with its table, which costs a
  // search per row and finds no damaged page the walk of the pages misses. One fault is enough.
  Stmt check;
  if (core::Status s = check.Prepare(conn_->db(), "PRAGMA quick_check(1)"); !s.ok()) return s;
  if (check.Step() != SQLITE_ROW) {
    return SqlError(conn_->db(), "Cannot check '" + conn_->path() + "'");
  }
  const std::string verdict = check.Column(0).ToDisplay();
  if (verdict == "ok") return core::Status::Ok();
  return core::Status(kErrUnrecognizedFormat,
                      "Damaged database '" + conn_->path() + "': " + verdict);
}

// ---------------------------------------------------------------------------------------------
// Recordset

struct Recordset::Impl {
  enum class Mode { kNone, kAdd, kEdit };

  std::shared_ptr<Connection> conn;
  RecordsetType type = RecordsetType::kDynaset;
  std::shared_ptr<const Plan> plan;
  // A keyed set holds its rows' ids and reads their values from the connection's rows (shared
  // with every other set of the same columns, dropped when a row is written); a read-only set
  // holds the values as they were when it opened.
  std::vector<std::int64_t> rowids;  // keyed
  std::vector<Row> rows;             // read-only
  std::vector<bool> deleted;  // deleted through this set: moves pass them over
  int deleted_count = 0;
  int pos = 0;       // -1 BOF, 0..size-1 a row, size EOF
  int accessed = 0;  // rows visited so far, for RecordCount
  Mode mode = Mode::kNone;
  std::vector<Value> buffer;
  std::vector<bool> dirty;

  bool keyed() const { return plan->keyed; }
  int size() const {
    return static_cast<int>(keyed() ? rowids.size() : rows.size());
  }
  int live() const { return size() - deleted_count; }
  bool OnRow() const { return pos >= 0 && pos < size(); }
  void Touch() {
    if (OnRow()) accessed = std::max(accessed, pos + 1);
  }
  void EndPending() {
    mode = Mode::kNone;
    buffer.clear();
    dirty.clear();
  }
  // One step in `dir` (+1, -1) to the next row not deleted through this set, or to BOF/EOF.
  void Step(int dir) {
    do {
      pos += dir;
    } while (OnRow() && deleted[pos]);
    pos = std::clamp(pos, -1, size());
  }

  int FindField(std::string_view name) const {
    for (std::size_t i = 0; i < plan->names.size(); ++i) {
      if (EqualsNoCase(plan->names[i], name)) return static_cast<int>(i);
    }
    return -1;
  }

  Row Cached(int i) const {
    auto it = plan->cache->rows.find(rowids[static_cast<std::size_t>(i)]);
    return it == plan->cache->rows.end() ? nullptr : it->second;
  }

  // Reads the values of row `first` and of the rows after it that are not read either, up to
  // kBatchRows of them, in one statement.
  core::Status ReadFrom(int first) {
    std::vector<Value> ids;
    std::unordered_map<std::int64_t, bool> wanted;
    for (int i = first; i < size() && ids.size() < kBatchRows; ++i) {
      if (deleted[i] || Cached(i)) continue;
      if (wanted.emplace(rowids[i], true).second) ids.emplace_back(rowids[i]);
    }
    std::size_t size = 0;
    while ((std::size_t{1} << size) < ids.size()) ++size;
    ids.resize(std::size_t{1} << size);  // Null matches no row
    core::Result<std::shared_ptr<Stmt>> batch = conn->Statement(plan->batch_sqls[size]);
    if (!batch.ok()) return batch.status();
    Stmt& stmt = *batch.value();
    if (core::Status s = stmt.Bind(ids); !s.ok()) return s;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
      plan->cache->rows[stmt.Column(0).AsInteger().value_or(0)] =
          std::make_shared<const std::vector<Value>>(stmt.Row(1));
    }
    stmt.Reset();
    if (rc != SQLITE_DONE) return SqlError(conn->db(), "Cannot read rows");
    return core::Status::Ok();
  }

  // The current row's values.
  core::Status Current(Row* out) {
    if (!conn) return Closed();
    if (!OnRow()) return NoCurrent();
    if (deleted[pos]) return Deleted();
    if (!keyed()) {
      *out = rows[pos];
      return core::Status::Ok();
    }
    *out = Cached(pos);
    if (*out) return core::Status::Ok();
    if (core::Status s = ReadFrom(pos); !s.ok()) return s;
    *out = Cached(pos);
    // The batch did not find it: deleted behind the set's back.
    return *out ? core::Status::Ok() : Deleted();
  }

  core::Status Writable() const {
    if (!conn) return Closed();
    if (!keyed() || type == RecordsetType::kForwardOnly) {
      return core::Status(kErrReadOnly, "Cannot update. Database or object is read-only");
    }
    return core::Status::Ok();
  }
};

namespace {

// Puts the row id in front of the columns of a single-table SELECT; empty when the statement
// does not start with a plain SELECT.
std::string WithRowId(std::string_view sql) {
  std::size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  if (sql.size() - i < 6 || !EqualsNoCase(sql.substr(i, 6), "SELECT")) return "";
  std::size_t after = i + 6;
  if (after < sql.size() &&
      (std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_')) {
    return "";
  }
  std::size_t j = after;
  while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
  if (sql.size() - j >= 8 && EqualsNoCase(sql.substr(j, 8), "DISTINCT")) return "";
  // Grouped rows are no table's rows, even when every column is a plain column.
  std::string upper(sql);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("GROUP BY") != std::string::npos) return "";
  return std::string(sql.substr(0, after)) + " rowid AS bxmr_rowid_," +
         std::string(sql.substr(after));
}

// Where the FROM of the statement itself begins (not one inside parentheses, quotes or names);
// npos when there is none.
std::size_t TopLevelFrom(std::string_view sql) {
  int depth = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      i = sql.find(close, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && i + 4 <= sql.size() && EqualsNoCase(sql.substr(i, 4), "FROM") &&
               (i == 0 || std::isspace(static_cast<unsigned char>(sql[i - 1]))) &&
               (i + 4 == sql.size() || std::isspace(static_cast<unsigned char>(sql[i + 4])))) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Works out how to read `source` as a set of `type`.
core::Result<std::shared_ptr<const Plan>> MakePlan(Connection& conn, std::string_view source,
                                                   RecordsetType type, bool has_params) {
  sqlite3* db = conn.db();
  auto plan = std::make_shared<Plan>();
  std::string_view src = Trim(source);
  if (IsIdentifier(src)) {
    if (has_params) return core::Status(kErrSql, "A table takes no parameters");
    Stmt find;
    core::Status s =
        find.Prepare(db,
                     "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND "
                     "name = ? COLLATE NOCASE");
    if (s.ok()) s = find.Bind({Value(src)});
    if (!s.ok()) return s;
    if (find.Step() != SQLITE_ROW) {
      return core::Status(kErrSql, "Cannot find table or query '" + std::string(src) + "'");
    }
    std::string name = find.Column(0).ToDisplay();
    bool is_table = find.Column(1).ToDisplay() == "table";
    plan->sql = "SELECT * FROM " + Quote(name);
    if (is_table && type != RecordsetType::kForwardOnly) {
      plan->table = name;
      plan->sql = "SELECT rowid AS bxmr_rowid_, * FROM " + Quote(name) + " ORDER BY rowid";
      plan->keyed = true;
    } else if (type == RecordsetType::kTable) {
      return core::Status(kErrNotSupported, "Not a table: '" + name + "'");
    }
  } else {
    if (type == RecordsetType::kTable) {
      return core::Status(kErrNotSupported, "A table-type set opens a table, not a query");
    }
    plan->sql = std::string(source);
    if (type == RecordsetType::kDynaset) {
      // Updatable when every column comes from one table and the row id can join them.
      Stmt probe;
      core::Status s = probe.Prepare(db, plan->sql);
      if (!s.ok()) return s;
      std::string table;
      bool one_table = probe.ColumnCount() > 0;
      for (int i = 0; i < probe.ColumnCount() && one_table; ++i) {
        std::string t = probe.ColumnTable(i);
        if (t.empty() || (!table.empty() && t != table)) one_table = false;
        table = t;
      }
      std::string rewritten = one_table ? WithRowId(plan->sql) : "";
      if (!rewritten.empty()) {
        Stmt check;
        if (check.Prepare(db, rewritten).ok() && check.ColumnTable(0) == table) {
          plan->table = table;
          plan->sql = rewritten;
          plan->keyed = true;
        }
      }
    }
  }
  Stmt stmt;
  if (core::Status s = stmt.Prepare(db, plan->sql); !s.ok()) return s;
  for (int i = plan->keyed ? 1 : 0; i < stmt.ColumnCount(); ++i) {
    plan->names.push_back(stmt.ColumnName(i));
    if (plan->keyed) {
      plan->origins.push_back(stmt.ColumnOrigin(i));
      plan->numeric.push_back(IsNumberType(stmt.ColumnDeclType(i)));
    }
  }
  if (plan->keyed) {
    // The ids alone: no column is decoded for a set that is opened to count or to append. Where
    // the select list cannot simply go (a parameter in it, a row id that would be ambiguous),
    // the whole statement finds the ids.
    plan->ids_sql = plan->sql;
    if (const std::size_t from = TopLevelFrom(plan->sql); from != std::string::npos) {
      std::string ids = "SELECT rowid AS bxmr_rowid_ " + plan->sql.substr(from);
      Stmt check;
      if (check.Prepare(db, ids).ok() && check.ColumnCount() == 1 &&
          sqlite3_bind_parameter_count(check.get()) == sqlite3_bind_parameter_count(stmt.get())) {
        plan->ids_sql = std::move(ids);
      }
    }
    plan->fetch_sql = "SELECT ";
    for (std::size_t i = 0; i < plan->origins.size(); ++i) {
      plan->fetch_sql += (i ? ", " : "") + Quote(plan->origins[i]);
    }
    plan->fetch_sql += " FROM " + Quote(plan->table) + " WHERE rowid = ?";
    const std::string head = "SELECT rowid," +
                             plan->fetch_sql.substr(6, plan->fetch_sql.find(" FROM ") - 6) +
                             " FROM " + Quote(plan->table) + " WHERE rowid IN (?";
    for (std::size_t n = 1; n <= kBatchRows; n *= 2) {
      std::string sql = head;
      for (std::size_t i = 1; i < n; ++i) sql += ", ?";
      plan->batch_sqls.push_back(sql + ")");
    }
    plan->cache = conn.CacheFor(plan->table, plan->fetch_sql);
  }
  return std::shared_ptr<const Plan>(std::move(plan));
}

}  // namespace

core::Result<std::unique_ptr<Recordset>> Database::OpenRecordset(std::string_view source,
                                                                 RecordsetType type,
                                                                 const std::vector<Value>& params) {
  if (!conn_) return Closed();
  std::unique_ptr<Recordset> rs(new Recordset());
  rs->impl_ = std::make_unique<Recordset::Impl>();
  Recordset::Impl& im = *rs->impl_;
  im.conn = conn_;
  im.type = type;

  const std::string plan_key = std::to_string(static_cast<int>(type)) + std::string(source);
  auto known = conn_->plans().find(plan_key);
  if (known != conn_->plans().end()) {
    im.plan = known->second;
  } else {
    core::Result<std::shared_ptr<const Plan>> made = MakePlan(*conn_, source, type, !params.empty());
    if (!made.ok()) return made.status();
    im.plan = made.value();
    if (conn_->plans().size() >= kPlanLimit) conn_->plans().clear();
    conn_->plans().emplace(plan_key, im.plan);
  }

  // One statement finds the rows; a read-only set reads their values with them.
  core::Result<std::shared_ptr<Stmt>> prepared =
      conn_->Statement(im.keyed() ? im.plan->ids_sql : im.plan->sql);
  if (!prepared.ok()) return prepared.status();
  Stmt& stmt = *prepared.value();
  if (core::Status s = stmt.Bind(params); !s.ok()) return s;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    if (im.keyed()) {
      im.rowids.push_back(sqlite3_column_int64(stmt.get(), 0));
    } else {
      im.rows.push_back(std::make_shared<const std::vector<Value>>(stmt.Row()));
    }
  }
  stmt.Reset();
  if (rc != SQLITE_DONE) {
    return SqlError(conn_->db(), "Cannot read \"" + std::string(source) + "\"");
  }
  im.deleted.assign(static_cast<std::size_t>(im.size()), false);
  im.pos = 0;  // on the first row, or at BOF and EOF together when there is none
  im.Touch();
  return rs;
}

Recordset::~Recordset() = default;

void Recordset::Close() { impl_->conn.reset(); }

// A set whose rows were all deleted through it is empty once the position has left the last of
// them.
bool Recordset::Bof() const {
  return impl_->pos < 0 || (impl_->live() == 0 && !impl_->OnRow());
}
bool Recordset::Eof() const {
  return impl_->pos >= impl_->size() || (impl_->live() == 0 && !impl_->OnRow());
}

core::Status Recordset::MoveFirst() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (im.type == RecordsetType::kForwardOnly && im.pos > 0) {
    return core::Status(kErrNotSupported, "Forward-only record set");
  }
  im.EndPending();
  if (im.live() == 0) return NoCurrent();
  im.pos = -1;
  im.Step(1);
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::MoveLast() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  im.EndPending();
  if (im.live() == 0) return NoCurrent();
  im.pos = im.size();
  im.Step(-1);
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::MoveNext() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  im.EndPending();
  if (Eof()) return NoCurrent();
  im.Step(1);
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::MovePrevious() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (im.type == RecordsetType::kForwardOnly) {
    return core::Status(kErrNotSupported, "Forward-only record set");
  }
  im.EndPending();
  if (Bof()) return NoCurrent();
  im.Step(-1);
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::Move(int n) {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (n < 0 && im.type == RecordsetType::kForwardOnly) {
    return core::Status(kErrNotSupported, "Forward-only record set");
  }
  im.EndPending();
  if (im.deleted_count == 0) {
    const long target = static_cast<long>(im.pos) + n;
    im.pos = static_cast<int>(std::clamp<long>(target, -1, im.size()));
  } else {
    for (int i = 0; i < std::abs(n) && (n > 0 ? im.pos < im.size() : im.pos >= 0); ++i) {
      im.Step(n > 0 ? 1 : -1);
    }
  }
  im.Touch();
  return core::Status::Ok();
}

int Recordset::RecordCount() const {
  const Impl& im = *impl_;
  if (im.type == RecordsetType::kTable) return im.live();
  return im.accessed - im.deleted_count;
}

int Recordset::AbsolutePosition() const {
  const Impl& im = *impl_;
  if (!im.OnRow() || im.deleted[im.pos]) return -1;
  if (im.deleted_count == 0) return im.pos;
  return static_cast<int>(std::count(im.deleted.begin(), im.deleted.begin() + im.pos, false));
}

int Recordset::FieldCount() const { return static_cast<int>(impl_->plan->names.size()); }
std::string Recordset::FieldName(int i) const { return impl_->plan->names[i]; }

core::Result<Value> Recordset::Fields(std::string_view name) const {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  int idx = im.FindField(name);
  if (idx < 0) {
    return core::Status(kErrItemNotFound,
                        "Item not found in this collection: " + std::string(name));
  }
  if (im.mode != Impl::Mode::kNone) return im.buffer[idx];
  Row row;
  if (core::Status s = im.Current(&row); !s.ok()) return s;
  return (*row)[idx];
}

core::Result<std::vector<Value>> Recordset::CurrentRow() const {
  Impl& im = *impl_;
  if (im.mode != Impl::Mode::kNone) return im.buffer;
  Row row;
  if (core::Status s = im.Current(&row); !s.ok()) return s;
  return *row;
}

core::Result<std::shared_ptr<const std::vector<Value>>> Recordset::SharedRow() const {
  Impl& im = *impl_;
  if (im.mode != Impl::Mode::kNone) return std::make_shared<const std::vector<Value>>(im.buffer);
  Row row;
  if (core::Status s = im.Current(&row); !s.ok()) return s;
  return row;
}

core::Status Recordset::ReadRest(std::vector<std::pair<std::int64_t, Row>>* rows) {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  im.EndPending();
  rows->reserve(rows->size() + static_cast<std::size_t>(im.size() - std::max(im.pos, 0)));
  for (int i = std::max(im.pos, 0); i < im.size(); ++i) {
    if (im.deleted[i]) continue;
    im.pos = i;
    im.Touch();
    Row row;
    if (core::Status s = im.Current(&row); !s.ok()) return s;
    rows->emplace_back(im.keyed() ? im.rowids[i] : -1, std::move(row));
  }
  im.pos = im.size();
  return core::Status::Ok();
}

core::Result<std::string> Recordset::Text(std::string_view name) const {
  core::Result<Value> v = Fields(name);
  if (!v.ok()) return v.status();
  return v.value().AsText();
}

core::Result<std::int64_t> Recordset::Integer(std::string_view name) const {
  core::Result<Value> v = Fields(name);
  if (!v.ok()) return v.status();
  return v.value().AsInteger();
}

core::Result<double> Recordset::Number(std::string_view name) const {
  core::Result<Value> v = Fields(name);
  if (!v.ok()) return v.status();
  return v.value().AsDouble();
}

bool Recordset::Updatable() const { return impl_->Writable().ok(); }

std::int64_t Recordset::RowId() const {
  const Impl& im = *impl_;
  return im.keyed() && im.OnRow() ? im.rowids[im.pos] : -1;
}

core::Status Recordset::AddNew() {
  Impl& im = *impl_;
  core::Status s = im.Writable();
  if (!s.ok()) return s;
  im.mode = Impl::Mode::kAdd;
  im.buffer.assign(im.plan->names.size(), Value());
  im.dirty.assign(im.plan->names.size(), false);
  return core::Status::Ok();
}

core::Status Recordset::Edit() {
  Impl& im = *impl_;
  core::Status s = im.Writable();
  if (!s.ok()) return s;
  im.EndPending();
  Row row;
  if (s = im.Current(&row); !s.ok()) return s;
  im.mode = Impl::Mode::kEdit;
  im.buffer = *row;
  im.dirty.assign(im.plan->names.size(), false);
  return core::Status::Ok();
}

core::Status Recordset::SetField(std::string_view name, Value value) {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  int idx = im.FindField(name);
  if (idx < 0) {
    return core::Status(kErrItemNotFound,
                        "Item not found in this collection: " + std::string(name));
  }
  if (im.mode == Impl::Mode::kNone) {
    return core::Status(kErrNotInEdit, "Update or CancelUpdate without AddNew or Edit");
  }
  // A number column refuses a text that is no number, as the original engine did; the empty
  // text (of a quantity left empty) is kept as it is.
  if (im.plan->keyed && im.plan->numeric[static_cast<std::size_t>(idx)] && value.IsText() &&
      !IsNumberText(value.ToDisplay())) {
    return core::Status(kErrDataTypeConversion, "Data type conversion error.");
  }
  im.buffer[idx] = std::move(value);
  im.dirty[idx] = true;
  return core::Status::Ok();
}

core::Status Recordset::Update() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (im.mode == Impl::Mode::kNone) {
    return core::Status(kErrNotInEdit, "Update or CancelUpdate without AddNew or Edit");
  }
  std::vector<Value> params;
  std::string cols;
  std::string marks;
  std::string sets;
  for (std::size_t i = 0; i < im.plan->names.size(); ++i) {
    if (!im.dirty[i]) continue;
    std::string col = Quote(im.plan->origins[i]);
    cols += (cols.empty() ? "" : ", ") + col;
    marks += marks.empty() ? "?" : ", ?";
    sets += (sets.empty() ? "" : ", ") + col + " = ?";
    params.push_back(im.buffer[i]);
  }
  Database db(im.conn);
  if (im.mode == Impl::Mode::kAdd) {
    std::string sql = "INSERT INTO " + Quote(im.plan->table) +
                      (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")");
    core::Status s = db.Execute(sql, params);
    if (!s.ok()) return s;
    bool at_eof = im.pos >= im.size();
    im.rowids.push_back(sqlite3_last_insert_rowid(im.conn->db()));
    im.deleted.push_back(false);
    ++im.accessed;
    if (at_eof) im.pos = im.size();  // still after the last row, not on the new one
  } else if (!sets.empty()) {
    params.push_back(Value(im.rowids[im.pos]));
    core::Status s = db.Execute(
        "UPDATE " + Quote(im.plan->table) + " SET " + sets + " WHERE rowid = ?", params);
    if (!s.ok()) return s;
    if (sqlite3_changes(im.conn->db()) == 0) {
      im.EndPending();
      return Deleted();
    }
  }
  im.EndPending();
  return core::Status::Ok();
}

core::Status Recordset::CancelUpdate() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (im.mode == Impl::Mode::kNone) {
    return core::Status(kErrNotInEdit, "Update or CancelUpdate without AddNew or Edit");
  }
  im.EndPending();
  return core::Status::Ok();
}

core::Status Recordset::Delete() {
  Impl& im = *impl_;
  core::Status s = im.Writable();
  if (!s.ok()) return s;
  im.EndPending();
  Row row;
  if (s = im.Current(&row); !s.ok()) return s;
  Database db(im.conn);
  s = db.Execute("DELETE FROM " + Quote(im.plan->table) + " WHERE rowid = ?",
                 {Value(im.rowids[im.pos])});
  if (!s.ok()) return s;
  im.deleted[im.pos] = true;
  ++im.deleted_count;
  return core::Status::Ok();
}

// ---------------------------------------------------------------------------------------------
// Compaction

core::Status CompactDatabase(const std::string& source, const std::string& target,
                             OpenMode target_mode) {
  std::error_code ec;
  if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found) {
    return core::Status(kErrDatabaseExists, "Database already exists: '" + target + "'");
  }
  if (!std::filesystem::is_regular_file(source, ec)) {
    return core::Status(kErrFileNotFound, "Could not find file '" + source + "'");
  }
  auto open = Connection::Registry().find(KeyFor(source));
  bool open_here = open != Connection::Registry().end() && !open->second.expired();
  // A lock this process holds without a connection is the caller's own hold on its slot.
  if (open_here || (!IsHeldByThisProcess(LockPathFor(source)) && IsHeldByLiveProgram(source))) {
    return core::Status(kErrFileInUse, "File already in use: '" + source + "'");
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    core::Status s = SqlError(db, "Cannot open '" + source + "'");
    sqlite3_close_v2(db);
    return s;
  }
  sqlite3_extended_result_codes(db, 1);
  // VACUUM INTO leaves what it had written when it fails half way (a damaged source), and that
  // file would make every later compaction to this target refuse. So the copy is written under
  // a name of its own beside the target and only a finished copy takes the target's name.
  // link() does that without ever replacing a file that appeared there meanwhile. The name is
  // a fresh one, made empty (VACUUM INTO writes into an empty file): another writer's file
  // beside the target is neither taken nor removed. It is let go before the engine opens it,
  // whose locks its own would refuse.
  std::string temp;
  int made = -1;
  if (core::CreateFreshFile(target + ".tmp", "", O_WRONLY, &made, &temp) !=
      core::PlainFileOpen::kOpened) {
    const int err = errno;
    sqlite3_close_v2(db);
    return core::Status(kErrCannotWrite, "Cannot create '" + temp + "': " + std::strerror(err));
  }
  ::close(made);
  core::Status s;
  // The copy is written with the source connection's sync setting.
  if (target_mode == OpenMode::kPrivateCopy &&
      sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
    s = SqlError(db, "Cannot compact '" + source + "'");
  }
  if (s.ok()) {
    Stmt vacuum;
    s = vacuum.Prepare(db, "VACUUM INTO ?");
    if (s.ok()) s = vacuum.Bind({Value(temp)});
    if (s.ok() && vacuum.Step() != SQLITE_DONE) s = SqlError(db, "Cannot compact '" + source + "'");
  }
  sqlite3_close_v2(db);
  if (s.ok() && ::link(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST) {
      s = core::Status(kErrDatabaseExists, "Database already exists: '" + target + "'");
    } else if (std::filesystem::symlink_status(target, ec).type() ==
               std::filesystem::file_type::not_found) {
      // A file system without hard links: a rename, after one more look for a target.
      std::filesystem::rename(temp, target, ec);
      if (ec) s = core::Status(kErrCannotWrite, "Cannot create '" + target + "': " + ec.message());
    } else {
      s = core::Status(kErrDatabaseExists, "Database already exists: '" + target + "'");
    }
  }
  std::filesystem::remove(temp, ec);
  return s;
}

}  // namespace workdb
