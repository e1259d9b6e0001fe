// Damages of a closed database file, page by page, as a disk or a careless copy leaves them: the
// page of a table zeroed, or its header overwritten. Shared by the work database's tests and the
// start-up's.
#ifndef TESTS_SUPPORT_DAMAGED_PAGES_H_
#define TESTS_SUPPORT_DAMAGED_PAGES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/workdb/database.h"

namespace testsupport {

// Where the first page of `table` lies in the file: its first byte and its length.
struct FilePage {
  std::uintmax_t at = 0;
  std::uintmax_t size = 0;
};

inline FilePage TablePage(const std::string& path, const char* table) {
  auto db = workdb::Database::Open(path);
  EXPECT_TRUE(db.ok()) << db.status().message();
  if (!db.ok()) return {};
  auto size = db.value().OpenRecordset("PRAGMA page_size", workdb::RecordsetType::kForwardOnly);
  auto root = db.value().OpenRecordset("SELECT rootpage FROM sqlite_master WHERE name = ?",
                                       workdb::RecordsetType::kForwardOnly, {table});
  EXPECT_TRUE(size.ok() && root.ok()) << table;
  if (!size.ok() || !root.ok()) return {};
  const auto page_size = static_cast<std::uintmax_t>(size.value()->Integer("page_size").value());
  const auto page = static_cast<std::uintmax_t>(root.value()->Integer("rootpage").value_or(0));
  // Page 1 holds the file's header and the list of tables: a damage there is not a table's.
  EXPECT_GT(page, 1u) << table;
  return {(page - 1) * page_size, page_size};
}

// Writes `bytes` over the file from `at`.
inline void Overwrite(const std::string& path, std::uintmax_t at, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(at));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(file.good()) << path;
}

// The first page of `table` all zeros.
inline void ZeroTablePage(const std::string& path, const char* table) {
  const FilePage page = TablePage(path, table);
  Overwrite(path, page.at, std::string(page.size, '\0'));
}

// The first page of `table`, a page without rows, claiming 200 of them in its header.
inline void OvercountTablePage(const std::string& path, const char* table) {
  Overwrite(path, TablePage(path, table).at + 3, std::string("\x00\xc8", 2));
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_DAMAGED_PAGES_H_
