// Shared helpers of the report tests: a scratch folder, work-database copies with rows, and a
// recording output put in place of the printer for the length of a test.
#ifndef TESTS_PLATFORM_REPORT_TEST_UTIL_H_
#define TESTS_PLATFORM_REPORT_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/engine.h"
#include "platform/report/output.h"
#include "platform/workdb/database.h"

#include "tests/support/scratch_dir.h"

namespace report_test {

using testsupport::ScratchDir;

// A fresh copy of the work-database template, open, with rows added through Insert.
class WorkDb {
 public:
  WorkDb(const ScratchDir& dir, const std::string& name) : path_(dir.File(name)) {
    std::filesystem::copy_file(BXMR_WORKDB_TEMPLATE, path_);
    auto db = workdb::Database::Open(path_);
    EXPECT_TRUE(db.ok()) << db.status().message();
    if (db.ok()) db_ = std::move(db).value();
  }
  ~WorkDb() { db_.Close(); }

  const std::string& path() const { return path_; }
  void Insert(const std::string& table, const std::vector<std::string>& columns,
              const std::vector<workdb::Value>& values) {
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + columns[i];
      marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    core::Status s = db_.Execute(sql, values);
    ASSERT_TRUE(s.ok()) << s.message();
  }

 private:
  std::string path_;
  workdb::Database db_;
};

// Puts a recording output in place of the printer; the engine is closed and the Qt output is
// back when the test ends.
class RecordingPrinter {
 public:
  RecordingPrinter() : output_(std::make_shared<report::RecordingOutput>()) {
    previous_ = report::SetOutput(output_);
  }
  ~RecordingPrinter() {
    report::PECloseEngine().IgnoreError();
    report::SetOutput(previous_);
  }
  report::RecordingOutput& output() { return *output_; }

 private:
  std::shared_ptr<report::RecordingOutput> output_;
  std::shared_ptr<report::Output> previous_;
};

inline std::string DemoTemplate(const std::string& name) {
  return std::string(BXMR_DEMO_VORNDIR) + "/" + name;
}

// The whole call sequence of the print procedures, stopping at the first failure but always
// closing the job and the engine, with every table pointed at `db_path`.
inline core::Status PrintWithEngine(const std::string& template_path, const std::string& db_path,
                                    const std::string& device = "Recording Printer") {
  using namespace report;
  core::Status status = PEOpenEngine();
  int job = 0;
  if (status.ok()) {
    auto opened = PEOpenPrintJob(template_path);
    status = opened.status();
    if (opened.ok()) job = opened.value();
  }
  if (status.ok()) status = PESelectPrinter(job, "winspool", device, "LPT1:");
  int tables = 0;
  if (status.ok()) {
    auto n = PEGetNTables(job);
    status = n.status();
    if (n.ok()) tables = n.value();
  }
  for (int t = 0; t < tables && status.ok(); ++t) {
    status = PESetNthTableLocation(job, t, MakeTableLocation(db_path));
  }
  if (status.ok()) status = PEOutputToPrinter(job, 1);
  if (status.ok()) status = PEStartPrintJob(job, true);
  if (job != 0) PEClosePrintJob(job).IgnoreError();
  PECloseEngine().IgnoreError();
  return status;
}

}  // namespace report_test

#endif  // TESTS_PLATFORM_REPORT_TEST_UTIL_H_
