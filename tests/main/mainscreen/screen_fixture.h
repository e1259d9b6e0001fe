// A small installation for the main screen's procedures: the drive folders C and Q in one
// process-wide root (the report engine maps Windows paths through the default root, which is
// built once), VORNDir C:\VORN with the work-database template, this run's copy BEX_3.MDB and
// the report templates, the catalogue directory Q:\BXMR, the record manager and a headless
// forms application with a printer.
#ifndef TESTS_MAIN_MAINSCREEN_SCREEN_FIXTURE_H_
#define TESTS_MAIN_MAINSCREEN_SCREEN_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/headless_backend.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_file.h"
#include "platform/report/engine.h"
#include "tests/main/test_host.h"
#include "tests/support/scratch_dir.h"

namespace mainscreen {

class ScreenFixture : public ::testing::Test {
 protected:
  // The root of every test of the process; BXMR_ROOT names it before the engine's first path.
  static const std::string& RootDir() {
    // Removed when the test program ends.
    struct Root {
      Root() { ::setenv("BXMR_ROOT", dir.c_str(), 1); }
      testsupport::ScratchDir scratch;
      std::string dir = scratch.path().string();
    };
    static const Root root;
    return root.dir;
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* drive : {"C", "Q"}) fs::remove_all(At(drive));
    fs::create_directories(At("C/WINDOWS"));
    fs::create_directories(At("C/VORN"));
    fs::create_directories(At("Q/BXMR"));
    fs::copy_file(BXMR_MAINSCREEN_TEMPLATE, At("C/VORN/BEX1.MDB"));
    fs::copy_file(BXMR_MAINSCREEN_TEMPLATE, At("C/VORN/BEX_3.MDB"));
    for (const auto& e : fs::directory_iterator(BXMR_DEMO_VORNDIR)) {
      if (e.path().extension() == ".RPT")
        fs::copy_file(e.path(), At("C/VORN") / e.path().filename());
    }
    root_ = std::make_unique<winapi::Root>(RootDir());
    root_->set_runtime_dir(RootDir());
    host_ = std::make_unique<common::TestHost>(*root_);
    b_ = std::make_unique<common::Bxmr>(*host_);
    b_->app = &app_;
    backend().SetPrinter(forms::PrinterInfo{"Counter Laser", "laser", "LPT1"});
    auto& g = b_->g;
    g.gstrVornDir = "C:\\VORN";
    g.gstrWorkDbName = "\\BEX_3.MDB";
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrTitle = "BEXMORA for Windows [3]";
    auto db = workdb::Database::Open(At("C/VORN/BEX_3.MDB"));
    ASSERT_TRUE(db.ok()) << db.status().message();
    g.gdbWork = std::move(db.value());
    const winapi::Root* root = root_.get();
    g.btr = std::make_unique<recmgr::RecordManager>(
        [root](std::string_view p) { return root->Map(p).value_or(""); });
    recording_ = std::make_shared<report::RecordingOutput>();
    recording_->set_printers({"Counter Laser"});
    report::SetOutput(recording_);
  }

  void TearDown() override {
    report::SetOutput(nullptr);
    b_->g.gdbWork.Close();
  }

  static std::filesystem::path At(const std::string& rel) {
    return std::filesystem::path(RootDir()) / rel;
  }

  forms::HeadlessBackend& backend() {
    return dynamic_cast<forms::HeadlessBackend&>(app_.GetBackend());
  }

  // A record file of the layout `type` at `rel` holding the Shift-JIS records given.
  static void WriteRecords(const std::string& rel, std::string_view type,
                           const std::vector<std::string>& records) {
    const recmgr::LayoutInfo* layout = recmgr::FindLayout(type);
    ASSERT_NE(layout, nullptr);
    auto writer = recmgr::RecordFileWriter::Create(At(rel).string(), recmgr::SpecOf(*layout));
    ASSERT_TRUE(writer.ok()) << writer.status().message();
    for (const std::string& r : records) ASSERT_TRUE(writer.value()->Insert(r).ok());
    ASSERT_TRUE(writer.value()->Commit().ok());
  }

  void Exec(const std::string& sql, const std::vector<workdb::Value>& params = {}) {
    core::Status s = b_->g.gdbWork.Execute(sql, params);
    ASSERT_TRUE(s.ok()) << sql << ": " << s.message();
  }

  // The rows of a query, each row its fields' display texts joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql;
    if (!rs.ok()) return out;
    for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      std::string line;
      auto row = rs.value()->CurrentRow();
      for (std::size_t i = 0; i < row.value().size(); ++i) {
        line += (i ? "|" : "") + row.value()[i].ToDisplay();
      }
      out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<winapi::Root> root_;
  std::unique_ptr<common::TestHost> host_;
  std::unique_ptr<common::Bxmr> b_;
  std::shared_ptr<report::RecordingOutput> recording_;
  // Last, so that it goes first: a window still loaded at the end reaches the program object as
  // it is destroyed, as in the program, where the program object outlives the windows.
  forms::Application app_;
};

}  // namespace mainscreen

#endif  // TESTS_MAIN_MAINSCREEN_SCREEN_FIXTURE_H_
