#include "platform/workdb/row_source.h"

#include <gtest/gtest.h>

#include "tests/platform/workdb/test_util.h"

namespace workdb {
namespace {

using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

// gdbWork and the data controls of two screens on one work-database copy.
class RowSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = CopyTemplate(dir_, "BEX_1.MDB");
    core::Result<Database> db = Database::Open(path_);
    ASSERT_OK(db);
    gdb_work_ = db.value();
    for (int cid : {1, 2, 3}) {
      ASSERT_OK(gdb_work_.Execute(
          "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO) VALUES (?, ?, ?, ?)",
          {cid, cid == 2 ? Value::Null() : Value(cid), "P" + std::to_string(cid), ""}));
    }
  }

  std::unique_ptr<forms::RowSource> OpenSource(std::string_view record_source) {
    forms::RowSourceProvider& p = provider_;
    core::Result<std::unique_ptr<forms::RowSource>> s = p.Open(path_, record_source);
    EXPECT_TRUE(s.ok()) << s.status().message();
    return s.ok() ? std::move(s).value() : nullptr;
  }

  ScratchDir dir_;
  std::string path_;
  Database gdb_work_;
  DatabaseRowSourceProvider provider_;
};

TEST_F(RowSourceTest, ShowsTheRowsWithNullsApart) {
  auto grid = OpenSource("WBXMR01");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->RowCount(), 3);
  int dspcid = grid->ColumnIndex("dspcid");
  int suryo = grid->ColumnIndex("SURYO");
  ASSERT_GE(dspcid, 0);
  EXPECT_EQ(grid->ColumnName(dspcid), "DSPCID");
  EXPECT_EQ(grid->ColumnIndex("NOSUCH"), -1);
  EXPECT_EQ(grid->Value(0, dspcid), "1");
  EXPECT_TRUE(grid->IsNull(1, dspcid));
  EXPECT_EQ(grid->Value(1, dspcid), "");
  EXPECT_FALSE(grid->IsNull(1, suryo));  // the empty text is no Null
  EXPECT_EQ(grid->Value(1, grid->ColumnIndex("PARTSNO")), "P2");
}

TEST_F(RowSourceTest, ControlsAndTheProgramSeeEachOthersChanges) {
  auto main_grid = OpenSource("WBXMR01");
  auto other_grid = OpenSource("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(main_grid, nullptr);
  ASSERT_NE(other_grid, nullptr);
  int partsno = main_grid->ColumnIndex("PARTSNO");
  int suryo = main_grid->ColumnIndex("SURYO");

  // A change stored through one control's record set is in the database at once: the program
  // and the other control's record set read it; the other's rows show it at its Refresh.
  ASSERT_OK(main_grid->MoveTo(0));
  ASSERT_OK(main_grid->Edit());
  ASSERT_OK(main_grid->SetField("PARTSNO", "EDITED"));
  ASSERT_OK(main_grid->SetField("SURYO", "   3"));
  ASSERT_OK(main_grid->Update());
  EXPECT_EQ(main_grid->Value(0, suryo), "3");  // what the column made of it
  auto rs = gdb_work_.OpenRecordset("SELECT * FROM WBXMR01 WHERE CID = 1");
  ASSERT_OK(rs);
  EXPECT_EQ(rs.value()->Text("PARTSNO").value(), "EDITED");
  EXPECT_EQ(other_grid->Value(0, partsno), "P1");  // until its Refresh
  EXPECT_EQ(other_grid->Field("PARTSNO").value(), "EDITED");  // read live
  ASSERT_OK(other_grid->Requery());
  EXPECT_EQ(other_grid->Value(0, partsno), "EDITED");

  // The program's writes show at the controls' next Refresh.
  ASSERT_OK(gdb_work_.Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (?, ?)", {4, "P4"}));
  ASSERT_OK(main_grid->Requery());
  ASSERT_OK(other_grid->Requery());
  EXPECT_EQ(main_grid->RowCount(), 4);
  EXPECT_EQ(other_grid->Value(3, partsno), "P4");
}

TEST_F(RowSourceTest, RowIdsSurviveARequeryAndDeletedRowsGoAtIt) {
  auto grid = OpenSource("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(grid, nullptr);
  std::int64_t third = grid->RowId(2);
  ASSERT_OK(grid->MoveTo(0));
  ASSERT_OK(grid->Delete());
  EXPECT_EQ(grid->RowCount(), 3);  // still shown until the next Requery
  ASSERT_OK(grid->Requery());
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->RowId(1), third);
  EXPECT_EQ(grid->Value(1, grid->ColumnIndex("PARTSNO")), "P3");
}

TEST_F(RowSourceTest, QueriesOfNoSingleTableAreReadOnly) {
  auto grid = OpenSource("SELECT COUNT(*) AS N FROM WBXMR01");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->Value(0, 0), "3");
  EXPECT_EQ(grid->Edit().code(), kErrReadOnly);
  EXPECT_EQ(grid->AddNew().code(), kErrReadOnly);
  EXPECT_EQ(grid->Delete().code(), kErrReadOnly);
}

TEST_F(RowSourceTest, OpenFailsOnAMissingFileOrTable) {
  forms::RowSourceProvider& p = provider_;
  EXPECT_EQ(p.Open(dir_.File("BEX_2.MDB"), "WBXMR01").status().code(), kErrFileNotFound);
  EXPECT_EQ(p.Open(path_, "NOSUCH").status().code(), kErrSql);
}

}  // namespace
}  // namespace workdb
