// A catalogue disc and an open work database for the tests of the candidate rows and the notes.
#ifndef TESTS_MAIN_GOODS_NOTES_FIXTURE_H_
#define TESTS_MAIN_GOODS_NOTES_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/recmgr/record_buffer.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"

namespace goods {

// A record of layout L from (field, value) pairs; every other field blank.
template <typename L>
std::string Rec(std::initializer_list<std::pair<recmgr::Field, std::string>> fields) {
  recmgr::RecordBuffer<L> r;
  // Pairs are applied in order, so a field given twice keeps its last value.
  for (const auto& [f, v] : fields) r.Set(f, v);
  return std::string(r.view());
}

class NotesFixture : public common::Installation {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because b_ is used straight after it.
    Installation::SetUp();
    auto& g = b_->g;
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrTitle = "BEXMORA for Windows [1]";
    g.gstrMkrCode = "KX";
    // The catalogue and work copy are opened last, once the data folder, title and maker code are
    // in place.
    OpenCatalogueAndWorkCopy();
  }

  void Catalogue(const std::string& file, std::string_view type,
                 const std::vector<std::string>& records) {
    // Q/BXMR is the folder on the test's disk that the program reaches as Q:\BXMR, the data folder
    // set above.
    WriteRecords("Q/BXMR/" + file, type, records);
  }

  // An estimate line.
  void Line(int cid, const std::string& shocode, const std::string& partsno,
            const std::string& ptsname, const std::string& bxmrbno = "",
            const std::string& jyouken = "", const std::string& altbno = "",
            const std::string& subbno = "") {
    // The line goes in with HONFLG '2'. A failed assertion here leaves just this helper, and the
    // test itself runs on.
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, SHOCODE, PARTSNO, PTSNAME, BXMRBNO, "
                             "JYOUKEN, ALTBNO, SUBBNO, HONFLG) VALUES (?,?,?,?,?,?,?,?,'2')",
                             {cid, shocode, partsno, ptsname, bxmrbno, jyouken, altbno, subbno})
                    .ok());
  }

  // The rows of a query, every value as display text.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql, workdb::RecordsetType::kDynaset);
    EXPECT_TRUE(rs.ok()) << sql << ": " << rs.status().message();
    // A query that fails is recorded above as a test failure and yields no rows; going on would
    // use a result that does not exist.
    if (!rs.ok()) return out;
    while (!rs.value()->Eof()) {
      std::vector<std::string> row;
      auto values = rs.value()->CurrentRow();
      for (const auto& v : values.value()) row.push_back(v.ToDisplay());
      out.push_back(std::move(row));
      // Without this exit a failing move would leave the loop on the same row for ever.
      if (!rs.value()->MoveNext().ok()) break;
    }
    return out;
  }
  int Count(const std::string& table) {
    return static_cast<int>(Rows("SELECT * FROM " + table).size());
  }
};

}  // namespace goods

#endif  // TESTS_MAIN_GOODS_NOTES_FIXTURE_H_
