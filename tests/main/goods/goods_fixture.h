// A catalogue disc and an open work database for the tests of the goods resolvers: record files
// built from field lists, estimate lines added by column, the lines and notes rows read back.
#ifndef TESTS_MAIN_GOODS_GOODS_FIXTURE_H_
#define TESTS_MAIN_GOODS_GOODS_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"

namespace goods {

using Row = std::map<std::string, std::string>;
using Fields = std::vector<std::pair<recmgr::Field, std::string>>;

// One record of layout R as Shift-JIS bytes.
template <typename R>
std::string Rec(const Fields& fields) {
  recmgr::RecordBuffer<R> r;
  for (const auto& [field, value] : fields) r.Set(field, value);
  return std::string(r.view());
}

class GoodsTest : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b_->g.gstrDataDir = "Q:\\BXMR";
    b_->g.gstrTitle = "BEXMORA for Windows [1]";
    b_->g.gstrMkrCode = "KR";
    b_->g.gstrWinDir = "C:\\WINDOWS\\";
    b_->g.gstrKeyIni = "qrvornky.ini";
    OpenCatalogueAndWorkCopy(CopyMode());
  }
  void TearDown() override { b_->g.gdbWork.Close(); }
  // How the work database is opened: as any file is, unless a test needs the run's own copy.
  virtual workdb::OpenMode CopyMode() { return workdb::OpenMode::kShared; }

  template <typename R>
  void Catalogue(const std::vector<std::string>& records) {
    WriteRecords("Q/BXMR/" + std::string(R::kFileName), R::kFileName, records);
  }

  // An estimate line in state HONFLG with the columns given (text values).
  void AddLine(int cid, const std::string& shocode, const std::string& partsno, int suryo,
               const std::string& honflg = "0") {
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             {cid, cid, shocode, partsno, suryo, honflg})
                    .ok());
  }
  void Exec(const std::string& sql, const std::vector<workdb::Value>& params = {}) {
    core::Status s = b_->g.gdbWork.Execute(sql, params);
    ASSERT_TRUE(s.ok()) << s.message();
  }

  // Rows of a SELECT, every column as display text ("" for Null), "<null>" marking Null.
  std::vector<Row> Rows(const std::string& sql) {
    std::vector<Row> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql, workdb::RecordsetType::kForwardOnly);
    EXPECT_TRUE(rs.ok()) << rs.status().message();
    if (!rs.ok()) return out;
    while (!rs.value()->Eof()) {
      Row row;
      for (int i = 0; i < rs.value()->FieldCount(); ++i) {
        const std::string name = rs.value()->FieldName(i);
        const workdb::Value v = rs.value()->Fields(name).value();
        row[name] = v.IsNull() ? "<null>" : v.ToDisplay();
      }
      out.push_back(row);
      rs.value()->MoveNext().IgnoreError();
    }
    return out;
  }
  Row Line(int cid) {
    std::vector<Row> rows = Rows("SELECT * FROM WBXMR01 WHERE CID = " + std::to_string(cid));
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? Row{} : rows[0];
  }
  std::vector<Row> Notes() { return Rows("SELECT * FROM TOKKI_TBL ORDER BY CID"); }

  std::vector<common::Box>& Boxes() { return host_->boxes; }
};

}  // namespace goods

#endif  // TESTS_MAIN_GOODS_GOODS_FIXTURE_H_
