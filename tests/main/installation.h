// A small installation in a temporary root for the start-up tests: QVINST.INI, the settings
// file, the work-database template and a catalogue disc with record files.
#ifndef TESTS_MAIN_INSTALLATION_H_
#define TESTS_MAIN_INSTALLATION_H_

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/workdb/database.h"
#include "tests/main/test_host.h"

namespace common {

// Settings file lines: section -> (key -> value). A key absent from the map is missing.
using Settings = std::map<std::string, std::map<std::string, std::string>>;

inline Settings DefaultSettings() {
  return {{"Directory", {{"VORNDir", "C:\\VORN"}, {"SendDir", "C:\\SEND\\"}}},
          {"ExtApp", {{"Send_Class", "2"}, {"User_Class", "1"}}},
          {"Condition", {{"Version", "3.10"}, {"Online", "DORVALIX"}, {"MultiScreen", "1"}}},
          {"CDROM", {{"Drive_Max", "1"}, {"Drive1", "Q:\\"}}}};
}

class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<winapi::Root>(tmp_.dir());
    root_->set_runtime_dir(tmp_.dir());
    host_ = std::make_unique<TestHost>(*root_);
    b_ = std::make_unique<Bxmr>(*host_);
    tmp_.Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\nInstall=C:\\VORN\r\n");
    std::filesystem::create_directories(tmp_.At("C/SEND"));
    std::filesystem::create_directories(tmp_.At("Q/BXMR"));
    WriteSettings(DefaultSettings());
    std::filesystem::copy_file(TemplatePath(), tmp_.At("C/VORN/BEX1.MDB"));
    // The disc holds every catalogue file, as a catalogue disc does: a file the program needs
    // is never missing by chance. A test writes the records it needs over them.
    for (const recmgr::LayoutInfo& layout : recmgr::AllLayouts()) {
      if (!layout.file_name.ends_with(".BTR")) continue;
      const std::string name(layout.file_name);
      WriteRecords("Q/BXMR/" + name, name, {});
    }
  }

  static std::string TemplatePath() {
    const char* p = std::getenv("BXMR_TEST_TEMPLATE");
    return p != nullptr ? p : BXMR_TEST_TEMPLATE_DEFAULT;
  }

  void WriteSettings(const Settings& s) {
    std::string text;
    for (const auto& [section, keys] : s) {
      text += "[" + section + "]\r\n";
      for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
    }
    tmp_.Write("C/VORN/qrvornky.ini", text::ToSjis(text));
  }

  // What start-up leaves for slot 1: the record manager over the root and the run's copy of the
  // work database (BEX_1.MDB, from the template) open in the state.
  void OpenCatalogueAndWorkCopy(workdb::OpenMode mode = workdb::OpenMode::kShared) {
    NewRecordManager();
    std::filesystem::copy_file(tmp_.At("C/VORN/BEX1.MDB"), tmp_.At("C/VORN/BEX_1.MDB"));
    auto db = workdb::Database::Open(tmp_.At("C/VORN/BEX_1.MDB"), mode);
    ASSERT_TRUE(db.ok()) << db.status().message();
    b_->g.gdbWork = std::move(db.value());
  }

  // A record manager over the root that has read no file yet (the blocks of a file read are
  // kept, so a disc that fails the reads of a file is met only by one that has not read it).
  void NewRecordManager() {
    const winapi::Root* root = root_.get();
    b_->g.btr = std::make_unique<recmgr::RecordManager>(
        [root](std::string_view p) { return root->Map(p).value_or(""); });
  }

  // A record file of the layout `type` at `rel`, holding the Shift-JIS records given.
  void WriteRecords(const std::string& rel, std::string_view type,
                    const std::vector<std::string>& records) {
    const recmgr::LayoutInfo* layout = recmgr::FindLayout(type);
    ASSERT_NE(layout, nullptr);
    std::filesystem::create_directories(std::filesystem::path(tmp_.At(rel)).parent_path());
    auto writer = recmgr::RecordFileWriter::Create(tmp_.At(rel), recmgr::SpecOf(*layout));
    ASSERT_TRUE(writer.ok()) << writer.status().message();
    for (const std::string& r : records) {
      ASSERT_TRUE(writer.value()->Insert(r).ok());
    }
    ASSERT_TRUE(writer.value()->Commit().ok());
  }

  // Takes the catalogue file `name` ("SYOTB.BTR") off the disc.
  void RemoveCatalogueFile(std::string_view name) {
    std::filesystem::remove(tmp_.At("Q/BXMR/" + std::string(name)));
  }

  // The makers' file of the disc: one record per {order key, maker code, maker name}.
  void WriteMakers(std::initializer_list<std::array<const char*, 3>> rows) {
    std::vector<std::string> makers;
    for (const auto& [order, code, name] : rows) {
      recmgr::RecordBuffer<recmgr::MkrnmRecord> r;
      r.Set(recmgr::MkrnmRecord::kORDER, order);
      r.Set(recmgr::MkrnmRecord::kMKRCODE, code);
      r.Set(recmgr::MkrnmRecord::kMKRNAME, name);
      makers.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/MKRNM.BTR", "MKRNM.BTR", makers);
  }

  TempRoot tmp_;
  std::unique_ptr<winapi::Root> root_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<Bxmr> b_;
};

}  // namespace common

#endif  // TESTS_MAIN_INSTALLATION_H_
