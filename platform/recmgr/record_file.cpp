#include "platform/recmgr/record_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/recmgr/sqlite_util.h"

namespace recmgr {

using internal::Db;
using internal::Exec;
using internal::KeyColumn;
using internal::Prepare;
using internal::Stmt;

const KeyDef* FileSpec::FindKey(int16_t number) const {
  for (const KeyDef& k : keys) {
    if (k.number == number) return &k;
  }
  return nullptr;
}

FileSpec SpecOf(const LayoutInfo& layout) {
  return FileSpec{layout.size, std::vector<KeyDef>(layout.keys.begin(), layout.keys.end())};
}

core::Status Validate(const FileSpec& spec) {
  if (spec.record_size == 0 || spec.record_size > 65535) {
    return core::Status(22, "record size must be 1 to 65535 bytes");
  }
  if (spec.keys.empty()) return core::Status(6, "a record file needs at least one key");
  std::set<int16_t> numbers;
  for (const KeyDef& k : spec.keys) {
    if (k.number < 0 || k.number > 118) {
      return core::Status(6, "key number " + std::to_string(k.number) + " is not 0 to 118");
    }
    if (!numbers.insert(k.number).second) {
      return core::Status(6, "key " + std::to_string(k.number) + " is defined twice");
    }
    if (k.segment_count == 0 || k.segment_count > k.segments.size()) {
      return core::Status(6, "key " + std::to_string(k.number) + " needs 1 to 4 segments");
    }
    for (std::size_t i = 0; i < k.segment_count; ++i) {
      const KeySegment& s = k.segments[i];
      if (s.length == 0 || s.offset + s.length > spec.record_size) {
        return core::Status(
            6, "a segment of key " + std::to_string(k.number) + " lies outside the record");
      }
    }
  }
  return core::Status::Ok();
}

std::string KeyOf(const KeyDef& key, std::string_view record) {
  std::string value;
  value.reserve(key.Width());
  for (std::size_t i = 0; i < key.segment_count; ++i) {
    value.append(record.substr(key.segments[i].offset, key.segments[i].length));
  }
  return value;
}

struct RecordFileWriter::Impl {
  std::string target;
  std::string temp;
  Db db;
  Stmt insert;
  bool committed = false;

  ~Impl() {
    insert.reset();
    db.reset();
    if (!committed && !temp.empty()) std::remove(temp.c_str());
  }
};

namespace {

std::string TempPathFor(const std::string& target) {
  static int serial = 0;
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

core::Status SqlError(sqlite3* db, std::string_view what) {
  return core::Status(2, std::string(what) + ": " + sqlite3_errmsg(db));
}

// Opens the temporary file for writing; fast settings, since a failed build is thrown away. The
// large page cache keeps the key indexes of a big file in memory while records come in unsorted.
core::Status OpenForBuild(RecordFileWriter::Impl& impl) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(impl.temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  impl.db.reset(db);
  if (rc != SQLITE_OK) return core::Status(2, "cannot create " + impl.temp);
  if (!Exec(db,
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
            " PRAGMA cache_size=-131072")) {
    return SqlError(db, "cannot set up " + impl.temp);
  }
  return core::Status::Ok();
}

core::Status PrepareInsert(RecordFileWriter::Impl& impl, const FileSpec& spec) {
  std::string sql = "INSERT INTO records(rec";
  std::string values = ") VALUES(?";
  for (const KeyDef& k : spec.keys) {
    sql += ", " + KeyColumn(k.number);
    values += ", ?";
  }
  impl.insert = Prepare(impl.db.get(), sql + values + ")");
  if (!impl.insert) return SqlError(impl.db.get(), "cannot prepare the insert");
  if (!Exec(impl.db.get(), "BEGIN")) return SqlError(impl.db.get(), "cannot begin");
  return core::Status::Ok();
}

}  // namespace

RecordFileWriter::RecordFileWriter(std::unique_ptr<Impl> impl, FileSpec spec)
    : impl_(std::move(impl)), spec_(std::move(spec)) {}

RecordFileWriter::~RecordFileWriter() = default;

core::Result<std::unique_ptr<RecordFileWriter>> RecordFileWriter::Create(const std::string& path,
                                                                         const FileSpec& spec) {
  if (core::Status s = Validate(spec); !s.ok()) return s;
  auto impl = std::make_unique<Impl>();
  impl->target = path;
  impl->temp = TempPathFor(path);
  std::remove(impl->temp.c_str());
  if (core::Status s = OpenForBuild(*impl); !s.ok()) return s;
  sqlite3* db = impl->db.get();

  std::string schema =
      "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
      "CREATE TABLE keys(keynum INTEGER, segment INTEGER, offset INTEGER, length INTEGER,"
      " duplicates INTEGER, PRIMARY KEY(keynum, segment)) WITHOUT ROWID;"
      "CREATE TABLE records(id INTEGER PRIMARY KEY, rec BLOB NOT NULL";
  for (const KeyDef& k : spec.keys) schema += ", " + KeyColumn(k.number) + " BLOB NOT NULL";
  schema += ");";
  for (const KeyDef& k : spec.keys) {
    std::string col = KeyColumn(k.number);
    schema += std::string("CREATE ") + (k.duplicates ? "" : "UNIQUE ") + "INDEX records_" + col +
              " ON records(" + col + ");";
  }
  schema += "INSERT INTO meta VALUES('format', '" + std::string(internal::kFormatName) +
            "'), ('version', " + std::to_string(internal::kFormatVersion) + "), ('record_size', " +
            std::to_string(spec.record_size) + ");";
  if (!Exec(db, schema.c_str())) return SqlError(db, "cannot create the tables");

  Stmt key_row = Prepare(db, "INSERT INTO keys VALUES(?, ?, ?, ?, ?)");
  if (!key_row) return SqlError(db, "cannot prepare the key rows");
  for (const KeyDef& k : spec.keys) {
    for (std::size_t i = 0; i < k.segment_count; ++i) {
      sqlite3_reset(key_row.get());
      sqlite3_bind_int(key_row.get(), 1, k.number);
      sqlite3_bind_int64(key_row.get(), 2, static_cast<sqlite3_int64>(i));
      sqlite3_bind_int64(key_row.get(), 3, static_cast<sqlite3_int64>(k.segments[i].offset));
      sqlite3_bind_int64(key_row.get(), 4, static_cast<sqlite3_int64>(k.segments[i].length));
      sqlite3_bind_int(key_row.get(), 5, k.duplicates ? 1 : 0);
      if (sqlite3_step(key_row.get()) != SQLITE_DONE) return SqlError(db, "cannot store the keys");
    }
  }
  if (core::Status s = PrepareInsert(*impl, spec); !s.ok()) return s;
  return std::unique_ptr<RecordFileWriter>(new RecordFileWriter(std::move(impl), spec));
}

core::Result<std::unique_ptr<RecordFileWriter>> RecordFileWriter::Append(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->target = path;
  impl->temp = TempPathFor(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return core::Status(12, "no file " + path);
  std::filesystem::copy_file(path, impl->temp, std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) return core::Status(2, "cannot copy " + path + ": " + ec.message());
  if (core::Status s = OpenForBuild(*impl); !s.ok()) return s;
  core::Result<FileSpec> spec = internal::LoadSpec(impl->db.get());
  if (!spec.ok()) return core::Status(2, path + " is not a record file");
  if (core::Status s = PrepareInsert(*impl, spec.value()); !s.ok()) return s;
  return std::unique_ptr<RecordFileWriter>(new RecordFileWriter(std::move(impl), spec.value()));
}

core::Status RecordFileWriter::Insert(std::string_view record) {
  if (record.size() != spec_.record_size) {
    return core::Status(22, "record of " + std::to_string(record.size()) +
                                " bytes, the file's are " + std::to_string(spec_.record_size));
  }
  sqlite3_stmt* s = impl_->insert.get();
  sqlite3_reset(s);
  sqlite3_bind_blob(s, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
  int column = 2;
  for (const KeyDef& k : spec_.keys) {
    std::string key = KeyOf(k, record);
    sqlite3_bind_blob(s, column++, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return core::Status::Ok();
  if ((rc & 0xff) == SQLITE_CONSTRAINT) {
    for (const KeyDef& k : spec_.keys) {
      if (!k.duplicates) {
        std::string sql = "SELECT 1 FROM records WHERE " + KeyColumn(k.number) + " = ?";
        Stmt probe = Prepare(impl_->db.get(), sql);
        std::string key = KeyOf(k, record);
        if (probe) {
          sqlite3_bind_blob(probe.get(), 1, key.data(), static_cast<int>(key.size()),
                            SQLITE_TRANSIENT);
          if (sqlite3_step(probe.get()) == SQLITE_ROW) {
            return core::Status(5, "key " + std::to_string(k.number) +
                                       " allows no duplicates and already holds this value");
          }
        }
      }
    }
    return core::Status(5, "duplicate key value");
  }
  return SqlError(impl_->db.get(), "cannot insert");
}

core::Status RecordFileWriter::Commit() {
  sqlite3* db = impl_->db.get();
  if (!Exec(db, "COMMIT")) return SqlError(db, "cannot commit");
  if (!Exec(db, "ANALYZE")) return SqlError(db, "cannot analyze");
  impl_->insert.reset();
  if (sqlite3_close(impl_->db.release()) != SQLITE_OK) {
    return core::Status(2, "cannot close " + impl_->temp);
  }
  if (std::rename(impl_->temp.c_str(), impl_->target.c_str()) != 0) {
    return core::Status(2, "cannot rename to " + impl_->target + ": " + std::strerror(errno));
  }
  impl_->committed = true;
  return core::Status::Ok();
}

core::Result<FileStats> ReadStats(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return core::Status(12, "no file " + path);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(internal::FileUri(path, "immutable=1").c_str(), &raw,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return core::Status(2, "cannot open " + path);
  core::Result<FileSpec> spec = internal::LoadSpec(db.get());
  if (!spec.ok()) return core::Status(2, path + " is not a record file");
  FileStats stats;
  stats.spec = spec.value();
  std::string sql = "SELECT count(*)";
  for (const KeyDef& k : stats.spec.keys) sql += ", count(DISTINCT " + KeyColumn(k.number) + ")";
  sql += " FROM records";
  Stmt q = Prepare(db.get(), sql);
  if (!q || sqlite3_step(q.get()) != SQLITE_ROW) return core::Status(2, path + " is damaged");
  stats.records = static_cast<std::size_t>(sqlite3_column_int64(q.get(), 0));
  for (std::size_t i = 0; i < stats.spec.keys.size(); ++i) {
    stats.distinct_values.push_back(
        static_cast<std::size_t>(sqlite3_column_int64(q.get(), static_cast<int>(i) + 1)));
  }
  return stats;
}

}  // namespace recmgr
