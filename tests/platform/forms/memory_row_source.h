// An in-memory RowSource for the forms tests: a table of text cells with optional Nulls.
#ifndef TESTS_PLATFORM_FORMS_MEMORY_ROW_SOURCE_H_
#define TESTS_PLATFORM_FORMS_MEMORY_ROW_SOURCE_H_

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/row_source.h"

namespace forms_test {

// Tests fill a MemoryTable through the pointer that MemoryProvider::Add returns, and the code
// under test reads it through the MemoryRowSource that Open makes for the same name. The table is
// shared, but each source keeps its own copy of the rows, so a change made in the table shows only
// after Requery. SetValue writes to both the copy and the table, while DeleteRow changes neither
// and only notes the id. Cells are indexed unchecked, so each row needs one cell per column.
struct MemoryTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
  int requeries = 0;
};

// Reads a shared table; Requery takes a fresh copy of it (so that rows deleted or added in the
// table show after a refresh, as with a database).
class MemoryRowSource : public forms::RowSource {
 public:
  explicit MemoryRowSource(std::shared_ptr<MemoryTable> table) : table_(std::move(table)) {
    Copy();
  }
  core::Status Requery() override {
    // Counted on the shared table so that a test can read it without reaching the source; the
    // constructor's own copy is not counted.
    ++table_->requeries;
    Copy();
    return core::Status::Ok();
  }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  int ColumnCount() const override { return static_cast<int>(table_->columns.size()); }
  std::string ColumnName(int col) const override { return table_->columns[col]; }
  int ColumnIndex(std::string_view name) const override {
    for (size_t i = 0; i < table_->columns.size(); ++i) {
      const std::string& c = table_->columns[i];
      if (c.size() != name.size()) continue;
      bool eq = true;
      for (size_t k = 0; k < c.size(); ++k) {
        // Compares byte by byte regardless of case; the first matching column wins.
        eq = eq && std::tolower(static_cast<unsigned char>(c[k])) ==
                       std::tolower(static_cast<unsigned char>(name[k]));
      }
      if (eq) return static_cast<int>(i);
    }
    return -1;
  }
  // A Null reads as an empty string here, so only IsNull tells the two apart.
  std::string Value(int row, int col) const override { return rows_[row].cells[col].value_or(""); }
  bool IsNull(int row, int col) const override { return !rows_[row].cells[col].has_value(); }
  std::int64_t RowId(int row) const override { return rows_[row].id; }
  core::Status SetValue(int row, int col, std::string_view value) override {
    rows_[row].cells[col] = std::string(value);
    // The id is the row's position in the table plus one, as of the last Copy. It finds the right
    // row only while no earlier row has been added or removed since.
    table_->rows[rows_[row].id - 1][col] = std::string(value);
    return core::Status::Ok();
  }
  core::Status DeleteRow(int row) override {
    // The row stays in the copy and in the table; a test that wants it gone erases it from the
    // table before the next Requery.
    deleted_.push_back(rows_[row].id);
    return core::Status::Ok();
  }
  const std::vector<std::int64_t>& Deleted() const { return deleted_; }

 private:
  struct Row {
    std::int64_t id;
    std::vector<std::optional<std::string>> cells;
  };
  void Copy() {
    rows_.clear();
    for (size_t i = 0; i < table_->rows.size(); ++i) {
      // Ids are given anew at each copy: if the first of three rows is erased, the old ids 2 and 3
      // become 1 and 2.
      rows_.push_back({static_cast<std::int64_t>(i + 1), table_->rows[i]});
    }
  }
  std::shared_ptr<MemoryTable> table_;
  std::vector<Row> rows_;
  std::vector<std::int64_t> deleted_;
};

class MemoryProvider : public forms::RowSourceProvider {
 public:
  std::shared_ptr<MemoryTable> Add(const std::string& source, std::vector<std::string> columns) {
    auto t = std::make_shared<MemoryTable>();
    t->columns = std::move(columns);
    tables_.push_back({source, t});
    return t;
  }
  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view,
                                                       std::string_view source) override {
    // Failed opens count too.
    ++opens;
    for (auto& [name, t] : tables_) {
      // The name must match exactly, case included; of two tables added under one name the first
      // is opened.
      if (name == source) return std::unique_ptr<forms::RowSource>(new MemoryRowSource(t));
    }
    return core::Status(3078, "table not found: " + std::string(source));
  }
  int opens = 0;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<MemoryTable>>> tables_;
};

}  // namespace forms_test

#endif  // TESTS_PLATFORM_FORMS_MEMORY_ROW_SOURCE_H_
