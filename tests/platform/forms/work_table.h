// A table of a work database for the forms tests: the data controls show it through the work
// database's row sources, so that the tests see the record set the program has.
#ifndef TESTS_PLATFORM_FORMS_WORK_TABLE_H_
#define TESTS_PLATFORM_FORMS_WORK_TABLE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/row_source.h"
#include "platform/workdb/database.h"
#include "platform/workdb/row_source.h"
#include "tests/support/scratch_dir.h"

namespace forms_test {

// A database file in a scratch folder with one table of text columns (an empty file is an empty
// database). Cell reads what the database holds now.
class WorkTable {
 public:
  WorkTable(std::string table, std::vector<std::string> columns)
      : table_(std::move(table)), columns_(std::move(columns)) {
    path_ = dir_.Write("work.mdb", "");
    db_ = workdb::Database::Open(path_).value();
    std::string sql = "CREATE TABLE " + table_ + " (";
    for (size_t i = 0; i < columns_.size(); ++i) sql += (i ? ", " : "") + columns_[i] + " TEXT";
    EXPECT_TRUE(db_.Execute(sql + ")").ok());
  }
  const std::string& Path() const { return path_; }
  workdb::Database& Db() { return db_; }

  // Appends a row; nullopt is Null.
  void Add(const std::vector<std::optional<std::string>>& row) {
    std::string marks;
    std::vector<workdb::Value> values;
    for (const auto& v : row) {
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(v ? workdb::Value(*v) : workdb::Value::Null());
    }
    EXPECT_TRUE(db_.Execute("INSERT INTO " + table_ + " VALUES (" + marks + ")", values).ok());
  }
  // The column of the row whose first column is `key`; nullopt for Null or no such row.
  std::optional<std::string> Cell(const std::string& key, const std::string& column) {
    auto rs =
        db_.OpenRecordset("SELECT " + column + " FROM " + table_ + " WHERE " + columns_[0] + " = ?",
                          workdb::RecordsetType::kForwardOnly, {key});
    if (!rs.ok() || rs.value()->Eof()) return std::nullopt;
    workdb::Value v = rs.value()->Fields(column).value();
    if (v.IsNull()) return std::nullopt;
    return v.ToDisplay();
  }

 private:
  testsupport::ScratchDir dir_;
  std::string table_;
  std::vector<std::string> columns_;
  std::string path_;
  workdb::Database db_;
};

// The program's provider, counting how often it opened a source.
class CountingProvider : public forms::RowSourceProvider {
 public:
  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view database_name,
                                                       std::string_view record_source) override {
    ++opens;
    return rows_.Open(database_name, record_source);
  }
  int opens = 0;

 private:
  workdb::DatabaseRowSourceProvider rows_;
};

}  // namespace forms_test

#endif  // TESTS_PLATFORM_FORMS_WORK_TABLE_H_
