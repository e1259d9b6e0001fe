// The order hand-off's installation: the settings, this run's work-database copy BEX_2.MDB in
// C:\VORN, the send directory C:\SEND, a headless forms application with the hand-off's forms,
// and a fixed day.
#ifndef TESTS_MAIN_ORDERING_FIXTURE_H_
#define TESTS_MAIN_ORDERING_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/ordering/vorn2uoe.h"
#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/text/sjis.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"
#include "tests/support/recording_server.h"

namespace ordering {

// The order-entry program of the tests: a recording server of the exchange for "UOE".
using UoeServer = testsupport::RecordingServer;

// A file whose writes the disk refuses: nothing reaches it, each write fails with `refusal`.
class RefusingOutputFile : public common::OutputFile {
 public:
  RefusingOutputFile(std::unique_ptr<common::OutputFile> file, core::Status refusal)
      : file_(std::move(file)), refusal_(std::move(refusal)) {}
  core::Status Write(std::string_view) override { return refusal_; }
  core::Status Close() override { return file_->Close(); }
  void Discard() override { file_->Discard(); }

 private:
  std::unique_ptr<common::OutputFile> file_;
  core::Status refusal_;
};

// A host whose pending-message pump and process list can be watched, and whose files can be
// made to refuse their writes and their removal.
class OrderingHost : public common::TestHost {
 public:
  using TestHost::TestHost;
  void DoEvents() override {
    TestHost::DoEvents();
    if (on_do_events) on_do_events();
  }
  core::Result<std::unique_ptr<common::OutputFile>> OpenOutput(std::string_view path,
                                                               common::OutputMode mode,
                                                               bool lock_write) override {
    core::Result<std::unique_ptr<common::OutputFile>> file =
        TestHost::OpenOutput(path, mode, lock_write);
    if (!file.ok() || !refuse_writes) return file;
    return std::unique_ptr<common::OutputFile>(
        std::make_unique<RefusingOutputFile>(std::move(file.value()), *refuse_writes));
  }
  // Called as the process list is taken (the order-entry program's test of the request file).
  core::Result<std::vector<common::ProcessEntry>> Processes() override {
    if (on_processes) on_processes();
    return TestHost::Processes();
  }
  core::Result<std::unique_ptr<common::FolderHold>> HoldFolder(std::string_view path) override {
    if (refuse_hold) return *refuse_hold;
    return TestHost::HoldFolder(path);
  }
  core::Status Kill(std::string_view path) override {
    if (refuse_kill) return *refuse_kill;
    return TestHost::Kill(path);
  }
  std::function<void()> on_do_events;
  std::function<void()> on_processes;
  // When set, every hold of a folder fails so (a file system that takes no lock).
  std::optional<core::Status> refuse_hold;
  // When set, every file opened for writing refuses its writes so (a full disk).
  std::optional<core::Status> refuse_writes;
  // When set, every removal of a file fails so (a file another user owns).
  std::optional<core::Status> refuse_kill;
};

struct EstimateLine {
  int cid;
  const char* bxmrbno;  // nullptr: Null
  const char* suryo;
  const char* ptsname;
  const char* tekiyou;
  const char* jyouken;
  // An estimate line without a display number of its own (a further row of the line above).
  bool sub_row = false;
};

// Every rule of the export part numbers and of the rows taken, in one estimate: 1, 2, 3 and 7 go
// into the order file; 4 has no hyphen, 5 is the genuine-number marker, 6 has no quantity.
inline const std::vector<EstimateLine>& FixtureEstimate() {
  static const std::vector<EstimateLine> lines = {
      {1, "12345-67890", "2", "ヘッドランプバルブ", "     1,500", "A"},
      {2, "12345-67890-AB", "1", "ワイパーブレード運転席側ロングタイプ替え", "12,345,678", nullptr},
      {3, "12345-67890-X ", "4", "エンジンオイル", "", ""},
      {4, "1234567890", "1", "バッテリー", "     9,800", nullptr},
      {5, "ｼﾞｭﾝｾｲｦｼﾖｳ", "1", "純正品", "     3,000", nullptr},
      {6, "54321-09876", nullptr, "クーラント", "     2,000", nullptr},
      {7, "12345-67890-X", "3", "  ABC  ", "       120", "B"},
  };
  return lines;
}

// The genuine list: 1, 2 and 7 go into the order file; 3 is too short for a part number, 4 has
// an empty goods number, 5 the marker, 6 no quantity.
inline const std::vector<EstimateLine>& FixtureGenuineList() {
  static const std::vector<EstimateLine> lines = {
      {1, "12345-67890", "2", "ブレーキパッド", "     1,500", nullptr},
      {2, "12345-67890-AB", "1.5", "ラジエーター", " 1,234,567", nullptr},
      {3, "12345-6789", "2", "ベルト", "       800", nullptr},
      {4, "", "1", "名称なし", "       100", nullptr},
      {5, "ｼﾞｭﾝｾｲｦｼﾖｳ", "1", "純正品", "     3,000", nullptr},
      {6, "12345-67890-X ", nullptr, "クリップ", "        50", nullptr},
      {7, "12345-67890-X", "10", "ランプ", "     2,000", nullptr},
  };
  return lines;
}

class Ordering : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    host_ = std::make_unique<OrderingHost>(*root_);
    host = static_cast<OrderingHost*>(host_.get());
    b_ = std::make_unique<common::Bxmr>(*host_);
    b_->app = &app_;
    RegisterScreens(b_->screens);
    common::BxmrState& g = b_->g;
    g.gstrWinDir = "C:\\WINDOWS\\";
    g.gstrKeyIni = "qrvornky.ini";
    g.gstrVornDir = "C:\\VORN";
    g.gstrWorkDbName = "\\BEX_2.MDB";
    g.gstrSendDir = "C:\\SEND\\";
    g.gstrSendClass = "4";
    g.gstrTitle = "BEXMORA for Windows [2]";
    g.gstrComment = "A山田様お見積";
    g.order_entry_wait = std::chrono::milliseconds(300);
    std::filesystem::copy_file(TemplatePath(), tmp_.At("C/VORN/BEX_2.MDB"));
    auto db = workdb::Database::Open(tmp_.At("C/VORN/BEX_2.MDB"));
    ASSERT_TRUE(db.ok()) << db.status().message();
    g.gdbWork = db.value();
    // 2026-01-05, the day the package-linkage header carries.
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    core::SetClock([when] { return when; });
  }
  void TearDown() override {
    core::SetClock({});
    for (const char* name : {"vorn2uoe", "fWBxmr20"}) b_->screens.Unload(name);
    b_->g.gdbWork.Close();
  }

  void Exec(const std::string& sql, const std::vector<workdb::Value>& params = {}) {
    core::Status s = b_->g.gdbWork.Execute(sql, params);
    ASSERT_TRUE(s.ok()) << sql << ": " << s.message();
  }
  static workdb::Value Text(const char* v) { return v ? workdb::Value(v) : workdb::Value(); }
  // The estimate's lines take the display numbers 1, 2, … in line order, but for its sub-rows.
  void Insert(const char* table, const std::vector<EstimateLine>& lines) {
    const bool estimate = std::string(table) == "WBXMR01";
    int display = 0;
    for (const EstimateLine& l : lines) {
      if (estimate) {
        Exec("INSERT INTO WBXMR01 (CID, DSPCID, BXMRBNO, SURYO, PTSNAME, TEKIYOU, JYOUKEN, "
             "HONFLG) VALUES (?, ?, ?, ?, ?, ?, ?, '1')",
             {l.cid, l.sub_row ? workdb::Value() : workdb::Value(++display), Text(l.bxmrbno),
              Text(l.suryo), Text(l.ptsname), Text(l.tekiyou), Text(l.jyouken)});
      } else {
        Exec("INSERT INTO WBXMR20 (CID, BXMRBNO, SURYO, PTSNAME, TEKIYOU) VALUES (?, ?, ?, ?, ?)",
             {l.cid, Text(l.bxmrbno), Text(l.suryo), Text(l.ptsname), Text(l.tekiyou)});
      }
    }
  }
  void InsertFixtures() {
    Insert("WBXMR01", FixtureEstimate());
    Insert("WBXMR20", FixtureGenuineList());
  }

  // The file's bytes, "<none>" when it does not exist.
  std::string File(const std::string& rel) const {
    return tmp_.Exists(rel) ? tmp_.Read(rel) : "<none>";
  }
  // A golden file of the tests' folder.
  static std::string Golden(const std::string& name) {
    std::ifstream in(std::string(std::getenv("BXMR_TEST_DATA")) + "/golden/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const common::Box& box : host->boxes) out.push_back(box.text);
    return out;
  }
  std::string runtime_dir() const { return root_->RuntimeDir(); }

  forms::Application app_;
  OrderingHost* host = nullptr;
};

}  // namespace ordering

#endif  // TESTS_MAIN_ORDERING_FIXTURE_H_
