// A catalogue disc with an illustration index, an open work database and the part-code
// catalogue, for the tests of the illustration index and its viewer.
#ifndef TESTS_MAIN_ILLUSTRATION_ILLUST_FIXTURE_H_
#define TESTS_MAIN_ILLUSTRATION_ILLUST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/text/sjis.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"
#include "tests/support/local_time.h"
#include "tests/support/white_png.h"

namespace illustration {

struct RefSpec {
  std::string code;
  std::string name;
  int x = 0;  // the point in pixels of the picture
  int y = 0;
};

struct GroupSpec {
  std::string name;
  std::string image;  // 8 characters
  std::vector<RefSpec> refs;
};

// A local time of the program clock.
using testsupport::LocalTime;

// Bytes in the 2100-byte records of an .IMG file (30 bytes before, 22 after each 2048).
inline std::string Img(const std::string& payload) {
  std::string out;
  for (std::size_t at = 0; at < payload.size(); at += 2048) {
    std::string data = payload.substr(at, 2048);
    data.resize(2048, '\0');
    out += std::string(30, 'h') + data + std::string(22, 't');
  }
  return out;
}

inline std::string Field4(int value) {
  char text[12];
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

// A record of BEXLOC.TXT with the position fields as given.
inline std::string LocRecord(const std::string& code, const std::string& name,
                             const std::string& first, const std::string& second,
                             const std::string& image) {
  return "1" + text::FitSjis(code, 7) + text::FitSjis(name, 40) + first + second +
         text::FitSjis(image, 8) + "  \r\n";
}

inline std::string GroupRecord(const std::string& name, const std::string& image) {
  return "1" + text::FitSjis(name, 40) + text::FitSjis(image, 12) + "\r\n";
}

class IllustFixture : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    auto settings = common::DefaultSettings();
    settings["Directory"]["TEMPDIR"] = "C:\\TMP";
    WriteSettings(settings);
    std::filesystem::create_directories(tmp_.At("C/TMP"));
    auto& g = b_->g;
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrKeyIni = "qrvornky.ini";
    g.gstrVornDir = "C:\\VORN";
    g.gstrInstanceNo = "2";
    g.gstrTitle = "BEXMORA for Windows [2]";
    const winapi::Root* root = root_.get();
    g.btr = std::make_unique<recmgr::RecordManager>(
        [root](std::string_view p) { return root->Map(p).value_or(""); });
    std::filesystem::copy_file(tmp_.At("C/VORN/BEX1.MDB"), tmp_.At("C/VORN/BEX_2.MDB"));
    auto db = workdb::Database::Open(tmp_.At("C/VORN/BEX_2.MDB"));
    ASSERT_TRUE(db.ok()) << db.status().message();
    g.gdbWork = std::move(db.value());
  }

  // The group file, the reference file and a picture of 200 x 100 pixels per group.
  void Disc(const std::vector<GroupSpec>& groups) {
    std::string group_file, loc_file;
    for (const GroupSpec& g : groups) {
      group_file += GroupRecord(g.name, g.image);
      for (const RefSpec& r : g.refs) {
        loc_file += LocRecord(r.code, r.name, Field4(r.y + 25), Field4(r.x + 255), g.image);
      }
      tmp_.Write("Q/BXMR/ILLUST/" + g.image + ".IMG", Img(testsupport::WhitePng(200, 100)));
    }
    tmp_.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", group_file);
    tmp_.Write("Q/BXMR/ILLUST/BEXLOC.TXT", loc_file);
  }

  // The part-code catalogue PCDNM.BTR with these codes (goods kind 0 + the code's first two
  // digits, name "名称" + code).
  void PartCodes(const std::vector<std::string>& codes) {
    std::vector<std::string> records;
    for (const std::string& c : codes) {
      recmgr::RecordBuffer<recmgr::PcdnmRecord> r;
      r.Set(recmgr::PcdnmRecord::kSHOCODE, "0" + c.substr(0, 2));
      r.Set(recmgr::PcdnmRecord::kPARTSNO, c);
      r.Set(recmgr::PcdnmRecord::kPTSNAME, "名称" + c);
      records.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/PCDNM.BTR", "PcdnmRecord", records);
  }

  void Exec(const std::string& sql) { ASSERT_TRUE(b_->g.gdbWork.Execute(sql).ok()) << sql; }

  // The rows of a query, each as its values joined with "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql, workdb::RecordsetType::kDynaset);
    EXPECT_TRUE(rs.ok()) << sql;
    if (!rs.ok()) return out;
    while (!rs.value()->Eof()) {
      std::string row;
      auto values = rs.value()->CurrentRow();
      for (const auto& v : values.value()) row += (row.empty() ? "" : "|") + v.ToDisplay();
      out.push_back(row);
      if (!rs.value()->MoveNext().ok()) break;
    }
    return out;
  }
};

// n references R01, R02 … in a row of five per line, 30 pixels apart.
inline std::vector<RefSpec> Refs(int n, const std::string& prefix = "R") {
  std::vector<RefSpec> refs;
  for (int i = 0; i < n; ++i) {
    const std::string code = prefix + (i < 9 ? "0" : "") + std::to_string(i + 1);
    refs.push_back({code, std::string("部品") + code, 20 + 30 * (i % 5), 20 + 30 * (i / 5)});
  }
  return refs;
}

}  // namespace illustration

#endif  // TESTS_MAIN_ILLUSTRATION_ILLUST_FIXTURE_H_
