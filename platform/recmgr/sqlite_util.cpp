/*
 * Wraps the SQLite calls behind record files: preparing and running SQL, reading a file's
 * description from its meta and keys tables, and building the URI of a path. LoadSpec prepares its
 * two queries through Prepare and returns a description only once Validate accepts it. Nothing
 * here keeps state between calls.
 */
#include "platform/recmgr/sqlite_util.h"

#include <cstdio>

namespace recmgr::internal {

// The length is passed along, so `sql` need not end in a NUL. Text without a statement also gives
// null, since SQLite then succeeds without making one.
Stmt Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return Stmt(s);
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string KeyColumn(int16_t number) { return std::string("k").append(std::to_string(number)); }

core::Result<FileSpec> LoadSpec(sqlite3* db) {
  const core::Status foreign(2, "not a record file");
  Stmt meta = Prepare(db, "SELECT name, value FROM meta");
  if (!meta) return foreign;
  bool format_ok = false;
  bool version_ok = false;
  long long size = -1;
  int rc;
  while ((rc = sqlite3_step(meta.get())) == SQLITE_ROW) {
    std::string_view name(reinterpret_cast<const char*>(sqlite3_column_text(meta.get(), 0)),
                          sqlite3_column_bytes(meta.get(), 0));
    if (name == "format") {
      const unsigned char* v = sqlite3_column_text(meta.get(), 1);
      format_ok = v != nullptr && std::string_view(reinterpret_cast<const char*>(v)) == kFormatName;
    } else if (name == "version") {
      version_ok = sqlite3_column_int64(meta.get(), 1) == kFormatVersion;
    } else if (name == "record_size") {
      size = sqlite3_column_int64(meta.get(), 1);
    }
  }
  if (rc != SQLITE_DONE || !format_ok || !version_ok || size <= 0) return foreign;

  FileSpec spec;
  spec.record_size = static_cast<std::size_t>(size);
  Stmt keys = Prepare(db,
                      "SELECT keynum, segment, offset, length, duplicates FROM keys "
                      "ORDER BY keynum, segment");
  if (!keys) return foreign;
  while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
    auto number = static_cast<int16_t>(sqlite3_column_int(keys.get(), 0));
    long long offset = sqlite3_column_int64(keys.get(), 2);
    long long length = sqlite3_column_int64(keys.get(), 3);
    if (offset < 0 || length <= 0) return foreign;
    // Rows arrive sorted by key number, so a new number starts a new key: (0,0), (0,1), (1,0) make
    // key 0 with two segments and key 1 with one. The first row decides the duplicates flag.
    if (spec.keys.empty() || spec.keys.back().number != number) {
      spec.keys.push_back(KeyDef{number, {}, 0, sqlite3_column_int(keys.get(), 4) != 0});
    }
    KeyDef& k = spec.keys.back();
    // Must come before the store: Validate runs only after the loop, too late to stop a write past
    // the segments.
    if (k.segment_count == k.segments.size()) return foreign;
    k.segments[k.segment_count++] =
        KeySegment{static_cast<std::size_t>(offset), static_cast<std::size_t>(length)};
  }
  if (rc != SQLITE_DONE || !Validate(spec).ok()) return foreign;
  return spec;
}

std::string FileUri(const std::string& path, std::string_view query) {
  std::string uri = "file:";
  // A raw ? would start the query early and a raw % would read as an escape, so "/a b" with
  // "immutable=1" becomes file:/a%20b?immutable=1.
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

}  // namespace recmgr::internal
