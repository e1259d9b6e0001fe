#include "platform/workdb/database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/core/names.h"

namespace workdb {
namespace {

// Two spellings of one file (relative, through a linked drive folder) share one connection.
std::string KeyFor(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) return path;
  return canonical.string();
}

core::Status SqlError(sqlite3* db, std::string_view what) {
  return core::Status(kErrSql,
                      std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

core::Status Closed() { return core::Status(kErrClosed, "Object invalid or no longer set"); }
core::Status NoCurrent() { return core::Status(kErrNoCurrentRecord, "No current record"); }

using core::EqualsNoCase;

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

// A prepared statement, finalized when it goes out of scope.
class Stmt {
 public:
  Stmt() = default;
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(Stmt&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  Stmt& operator=(Stmt&& o) noexcept {
    std::swap(stmt_, o.stmt_);
    return *this;
  }

  core::Status Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) !=
        SQLITE_OK) {
      return SqlError(db, "Cannot prepare \"" + std::string(sql) + "\"");
    }
    if (stmt_ == nullptr) return core::Status(kErrSql, "Empty statement");
    // SQLite would silently run only the first of several statements.
    if (!Trim(std::string_view(tail, sql.data() + sql.size() - tail)).empty()) {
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
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// The one connection of this process to one database file.
class Connection {
 public:
  Connection(std::string path, std::string key, LockFile lock, sqlite3* db)
      : path_(std::move(path)), key_(std::move(key)), lock_(std::move(lock)), db_(db) {}
  ~Connection();

  static std::map<std::string, std::weak_ptr<Connection>>& Registry() {
    static std::map<std::string, std::weak_ptr<Connection>> r;
    return r;
  }

  const std::string& path() const { return path_; }
  sqlite3* db() const { return db_; }

 private:
  std::string path_;
  std::string key_;
  LockFile lock_;  // released after the database is closed
  sqlite3* db_;
};

Connection::~Connection() {
  sqlite3_close_v2(db_);
  auto it = Registry().find(key_);
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

// ---------------------------------------------------------------------------------------------
// Database

core::Result<Database> Database::Open(const std::string& path) {
  std::string key = KeyFor(path);
  if (auto shared = Connection::Registry()[key].lock()) return Database(std::move(shared));

  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return core::Status(kErrFileNotFound, "Could not find file '" + path + "'");
  }
  core::Result<LockFile> lock = LockFile::Acquire(LockPathFor(path));
  if (!lock.ok()) return lock.status();

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    core::Status s = SqlError(db, "Cannot open '" + path + "'");
    sqlite3_close_v2(db);
    return s;
  }
  // A report job reading the file on a connection of its own may hold it for a moment.
  sqlite3_busy_timeout(db, 2000);
  // Opening is lazy in SQLite; read the schema now so that a file that is no database fails
  // here and not at the first statement.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    core::Status s = SqlError(db, "Unrecognized database format '" + path + "'");
    sqlite3_close_v2(db);
    return s;
  }
  auto conn = std::make_shared<Connection>(path, key, std::move(lock).value(), db);
  Connection::Registry()[key] = conn;
  return Database(std::move(conn));
}

std::string Database::Name() const { return conn_ ? conn_->path() : std::string(); }

core::Status Database::Execute(std::string_view sql, const std::vector<Value>& params) {
  if (!conn_) return Closed();
  Stmt stmt;
  core::Status s = stmt.Prepare(conn_->db(), sql);
  if (s.ok()) s = stmt.Bind(params);
  if (!s.ok()) return s;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    return SqlError(conn_->db(), "Cannot execute \"" + std::string(sql) + "\"");
  return core::Status::Ok();
}

core::Status Database::BeginTrans() { return Execute("BEGIN"); }
core::Status Database::CommitTrans() { return Execute("COMMIT"); }
core::Status Database::Rollback() { return Execute("ROLLBACK"); }

// ---------------------------------------------------------------------------------------------
// Recordset

struct Recordset::Impl {
  enum class Mode { kNone, kAdd, kEdit };

  std::shared_ptr<Connection> conn;
  RecordsetType type = RecordsetType::kDynaset;
  bool keyed = false;  // rows are identified by row id in `table` and read live
  std::string table;
  std::vector<std::string> names;        // the set's fields
  std::vector<std::string> origins;      // for a keyed set: each field's column in `table`
  std::vector<std::int64_t> rowids;      // keyed
  std::vector<std::vector<Value>> rows;  // read-only sets: the values as they were read
  std::vector<bool> deleted;
  int deleted_count = 0;
  int pos = 0;       // -1 BOF, 0..size-1 a row, size EOF
  int accessed = 0;  // rows visited so far, for RecordCount
  Mode mode = Mode::kNone;
  std::vector<Value> buffer;
  std::vector<bool> dirty;
  Stmt fetch;

  int size() const {
    return keyed ? static_cast<int>(rowids.size()) : static_cast<int>(rows.size());
  }
  bool OnRow() const { return pos >= 0 && pos < size(); }
  void Touch() {
    if (OnRow()) accessed = std::max(accessed, pos + 1);
  }
  void EndPending() {
    mode = Mode::kNone;
    buffer.clear();
    dirty.clear();
  }

  int FindField(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (EqualsNoCase(names[i], name)) return static_cast<int>(i);
    }
    return -1;
  }

  core::Status Current(std::vector<Value>* out) {
    if (!conn) return Closed();
    if (!OnRow()) return NoCurrent();
    if (deleted[pos]) return core::Status(kErrRecordDeleted, "Record is deleted");
    if (!keyed) {
      *out = rows[pos];
      return core::Status::Ok();
    }
    if (fetch.get() == nullptr) {
      std::string sql = "SELECT ";
      for (std::size_t i = 0; i < origins.size(); ++i) {
        sql += (i ? ", " : "") + Quote(origins[i]);
      }
      sql += " FROM " + Quote(table) + " WHERE rowid = ?";
      core::Status s = fetch.Prepare(conn->db(), sql);
      if (!s.ok()) return s;
    }
    core::Status s = fetch.Bind({Value(rowids[pos])});
    if (!s.ok()) return s;
    int rc = fetch.Step();
    if (rc == SQLITE_ROW) {
      out->clear();
      for (int i = 0; i < fetch.ColumnCount(); ++i) out->push_back(fetch.Column(i));
      fetch.Reset();
      return core::Status::Ok();
    }
    fetch.Reset();
    if (rc == SQLITE_DONE) return core::Status(kErrRecordDeleted, "Record is deleted");
    return SqlError(conn->db(), "Cannot read row");
  }

  core::Status Writable() const {
    if (!conn) return Closed();
    if (!keyed || type == RecordsetType::kForwardOnly) {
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

}  // namespace

core::Result<std::unique_ptr<Recordset>> Database::OpenRecordset(std::string_view source,
                                                                 RecordsetType type,
                                                                 const std::vector<Value>& params) {
  if (!conn_) return Closed();
  sqlite3* db = conn_->db();
  std::unique_ptr<Recordset> rs(new Recordset());
  rs->impl_ = std::make_unique<Recordset::Impl>();
  Recordset::Impl& im = *rs->impl_;
  im.conn = conn_;
  im.type = type;

  std::string_view src = Trim(source);
  std::string plain_sql;  // the statement of a read-only set
  std::string keyed_sql;  // the statement with the row id in front, for a keyed set
  if (IsIdentifier(src)) {
    if (!params.empty()) return core::Status(kErrSql, "A table takes no parameters");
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
    plain_sql = "SELECT * FROM " + Quote(name);
    if (is_table && type != RecordsetType::kForwardOnly) {
      im.table = name;
      keyed_sql = "SELECT rowid AS bxmr_rowid_, * FROM " + Quote(name) + " ORDER BY rowid";
    } else if (type == RecordsetType::kTable) {
      return core::Status(kErrNotSupported, "Not a table: '" + name + "'");
    }
  } else {
    if (type == RecordsetType::kTable) {
      return core::Status(kErrNotSupported, "A table-type set opens a table, not a query");
    }
    plain_sql = std::string(source);
    if (type == RecordsetType::kDynaset) {
      // Updatable when every column comes from one table and the row id can join them.
      Stmt probe;
      core::Status s = probe.Prepare(db, plain_sql);
      if (!s.ok()) return s;
      std::string table;
      bool one_table = probe.ColumnCount() > 0;
      for (int i = 0; i < probe.ColumnCount() && one_table; ++i) {
        std::string t = probe.ColumnTable(i);
        if (t.empty() || (!table.empty() && t != table)) one_table = false;
        table = t;
      }
      std::string rewritten = one_table ? WithRowId(plain_sql) : "";
      if (!rewritten.empty()) {
        Stmt check;
        if (check.Prepare(db, rewritten).ok() && check.ColumnTable(0) == table) {
          im.table = table;
          keyed_sql = rewritten;
        }
      }
    }
  }

  Stmt stmt;
  im.keyed = !keyed_sql.empty();
  core::Status s = stmt.Prepare(db, im.keyed ? keyed_sql : plain_sql);
  if (s.ok()) s = stmt.Bind(params);
  if (!s.ok()) return s;
  int first = im.keyed ? 1 : 0;
  for (int i = first; i < stmt.ColumnCount(); ++i) {
    im.names.push_back(stmt.ColumnName(i));
    if (im.keyed) im.origins.push_back(stmt.ColumnOrigin(i));
  }
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    if (im.keyed) {
      im.rowids.push_back(stmt.Column(0).AsInteger().value_or(0));
    } else {
      std::vector<Value> row;
      for (int i = 0; i < stmt.ColumnCount(); ++i) row.push_back(stmt.Column(i));
      im.rows.push_back(std::move(row));
    }
  }
  if (rc != SQLITE_DONE) return SqlError(db, "Cannot read \"" + std::string(source) + "\"");
  im.deleted.assign(im.size(), false);
  im.pos = 0;  // on the first row, or at BOF and EOF together when there is none
  im.Touch();
  return rs;
}

Recordset::~Recordset() = default;

void Recordset::Close() { impl_->conn.reset(); }

bool Recordset::Bof() const { return impl_->pos < 0 || impl_->size() == 0; }
bool Recordset::Eof() const { return impl_->pos >= impl_->size(); }

core::Status Recordset::MoveFirst() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  if (im.type == RecordsetType::kForwardOnly && im.pos > 0) {
    return core::Status(kErrNotSupported, "Forward-only record set");
  }
  im.EndPending();
  if (im.size() == 0) return NoCurrent();
  im.pos = 0;
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::MoveLast() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  im.EndPending();
  if (im.size() == 0) return NoCurrent();
  im.pos = im.size() - 1;
  im.Touch();
  return core::Status::Ok();
}

core::Status Recordset::MoveNext() {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  im.EndPending();
  if (Eof()) return NoCurrent();
  ++im.pos;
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
  --im.pos;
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
  long target = static_cast<long>(im.pos) + n;
  im.pos = static_cast<int>(std::clamp<long>(target, -1, im.size()));
  im.Touch();
  return core::Status::Ok();
}

int Recordset::RecordCount() const {
  const Impl& im = *impl_;
  if (im.type == RecordsetType::kTable) return im.size() - im.deleted_count;
  return im.accessed - im.deleted_count;
}

int Recordset::AbsolutePosition() const { return impl_->OnRow() ? impl_->pos : -1; }

int Recordset::FieldCount() const { return static_cast<int>(impl_->names.size()); }
std::string Recordset::FieldName(int i) const { return impl_->names[i]; }

core::Result<Value> Recordset::Fields(std::string_view name) const {
  Impl& im = *impl_;
  if (!im.conn) return Closed();
  int idx = im.FindField(name);
  if (idx < 0) {
    return core::Status(kErrItemNotFound,
                        "Item not found in this collection: " + std::string(name));
  }
  if (im.mode != Impl::Mode::kNone) return im.buffer[idx];
  std::vector<Value> row;
  core::Status s = im.Current(&row);
  if (!s.ok()) return s;
  return row[idx];
}

core::Result<std::vector<Value>> Recordset::CurrentRow() const {
  Impl& im = *impl_;
  if (im.mode != Impl::Mode::kNone) return im.buffer;
  std::vector<Value> row;
  core::Status s = im.Current(&row);
  if (!s.ok()) return s;
  return row;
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
  return im.keyed && im.OnRow() ? im.rowids[im.pos] : -1;
}

core::Status Recordset::AddNew() {
  Impl& im = *impl_;
  core::Status s = im.Writable();
  if (!s.ok()) return s;
  im.mode = Impl::Mode::kAdd;
  im.buffer.assign(im.names.size(), Value());
  im.dirty.assign(im.names.size(), false);
  return core::Status::Ok();
}

core::Status Recordset::Edit() {
  Impl& im = *impl_;
  core::Status s = im.Writable();
  if (!s.ok()) return s;
  im.EndPending();
  std::vector<Value> row;
  s = im.Current(&row);
  if (!s.ok()) return s;
  im.mode = Impl::Mode::kEdit;
  im.buffer = std::move(row);
  im.dirty.assign(im.names.size(), false);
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
  for (std::size_t i = 0; i < im.names.size(); ++i) {
    if (!im.dirty[i]) continue;
    std::string col = Quote(im.origins[i]);
    cols += (cols.empty() ? "" : ", ") + col;
    marks += marks.empty() ? "?" : ", ?";
    sets += (sets.empty() ? "" : ", ") + col + " = ?";
    params.push_back(im.buffer[i]);
  }
  Database db(im.conn);
  if (im.mode == Impl::Mode::kAdd) {
    std::string sql = "INSERT INTO " + Quote(im.table) +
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
    core::Status s =
        db.Execute("UPDATE " + Quote(im.table) + " SET " + sets + " WHERE rowid = ?", params);
    if (!s.ok()) return s;
    if (sqlite3_changes(im.conn->db()) == 0) {
      im.EndPending();
      return core::Status(kErrRecordDeleted, "Record is deleted");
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
  std::vector<Value> row;
  s = im.Current(&row);
  if (!s.ok()) return s;
  Database db(im.conn);
  s = db.Execute("DELETE FROM " + Quote(im.table) + " WHERE rowid = ?", {Value(im.rowids[im.pos])});
  if (!s.ok()) return s;
  im.deleted[im.pos] = true;
  ++im.deleted_count;
  return core::Status::Ok();
}

// ---------------------------------------------------------------------------------------------
// Compaction

core::Status CompactDatabase(const std::string& source, const std::string& target) {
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
  // VACUUM INTO leaves what it had written when it fails half way (a damaged source), and that
  // file would make every later compaction to this target refuse. So the copy is written under
  // a name of its own beside the target and only a finished copy takes the target's name.
  // link() does that without ever replacing a file that appeared there meanwhile.
  static int serial = 0;
  const std::string temp =
      target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  std::filesystem::remove(temp, ec);
  core::Status s;
  {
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
      if (ec) s = core::Status(kErrSql, "Cannot create '" + target + "': " + ec.message());
    } else {
      s = core::Status(kErrDatabaseExists, "Database already exists: '" + target + "'");
    }
  }
  std::filesystem::remove(temp, ec);
  return s;
}

}  // namespace workdb
