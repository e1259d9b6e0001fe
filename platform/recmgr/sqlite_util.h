// Small owners of SQLite handles, shared by the record-file writer and the record manager.
#ifndef PLATFORM_RECMGR_SQLITE_UTIL_H_
#define PLATFORM_RECMGR_SQLITE_UTIL_H_

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/status.h"
#include "platform/recmgr/record_file.h"

namespace recmgr::internal {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

inline constexpr std::string_view kFormatName = "BXMR record file";
inline constexpr int kFormatVersion = 1;

// Prepares `sql`; null on failure.
Stmt Prepare(sqlite3* db, std::string_view sql);

// Runs statements without results.
bool Exec(sqlite3* db, const char* sql);

// The column of the records table that holds key `number`.
std::string KeyColumn(int16_t number);

// Reads and checks meta and keys of an open database. A database that is not a record file of
// this format fails with code 2.
core::Result<FileSpec> LoadSpec(sqlite3* db);

// "file:" URI of a host path, with the query `query` ("immutable=1").
std::string FileUri(const std::string& path, std::string_view query);

}  // namespace recmgr::internal

#endif  // PLATFORM_RECMGR_SQLITE_UTIL_H_
