/*
 * Checks how a recordset behaves over a work database: moving, counting, editing, deleting and
 * reading after writes. The fixture gives every test its own database copy and one open handle, so
 * what a test writes or breaks stays with it. Tests put rows in with plain SQL, work on them
 * through a set, and then usually read them back through a second set or query, which shows what
 * was stored and not just what the first set holds. Changes through a set follow a fixed order:
 * AddNew or Edit, then SetField, then Update.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/workdb/database.h"
#include "tests/platform/workdb/test_util.h"

namespace workdb {
namespace {

using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

// A work-database copy with estimate lines whose CIDs are given in insertion order.
class RecordsetTest : public ::testing::Test {
 protected:
  // The handle is copied into the fixture, and that copy keeps the connection open after the local
  // result goes out of scope. A failed assertion here keeps the test body from running, so the
  // tests can use db_ without checking it.
  void SetUp() override {
    path_ = CopyTemplate(dir_, "BEX_1.MDB");
    core::Result<Database> db = Database::Open(path_);
    ASSERT_OK(db);
    db_ = db.value();
  }

  // AddLines({3}) writes CID 3, DSPCID 3, PARTSNO "P3" and HONFLG "0"; the other columns are not
  // named, and several tests count on finding them Null. The function returns void because the
  // fatal assertions need that, and a failed one leaves only this helper, not the calling test.
  void AddLines(std::initializer_list<int> cids) {
    for (int cid : cids) {
      ASSERT_OK(
          db_.Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, HONFLG) VALUES (?, ?, ?, ?)",
                      {cid, cid, "P" + std::to_string(cid), "0"}));
    }
  }

  // A failed open is recorded with a non-fatal check, since a function that returns a value cannot
  // use the fatal ones, and null comes back. Callers that go on to use the set therefore assert
  // that it is not null first.
  std::unique_ptr<Recordset> Open(std::string_view source,
                                  RecordsetType type = RecordsetType::kDynaset) {
    core::Result<std::unique_ptr<Recordset>> rs = db_.OpenRecordset(source, type);
    EXPECT_TRUE(rs.ok()) << rs.status().message();
    return rs.ok() ? std::move(rs).value() : nullptr;
  }

  // The CIDs of the table in the order a query gives them.
  std::vector<std::int64_t> Cids(std::string_view sql) {
    std::vector<std::int64_t> out;
    auto rs = Open(sql);
    // A set that could not be opened gives an empty list, next to the failure Open has already
    // recorded. The status of MoveNext can be dropped because the loop ends on Eof alone.
    for (; rs && !rs->Eof(); rs->MoveNext().IgnoreError())
      out.push_back(rs->Integer("CID").value());
    return out;
  }

  // Members are destroyed in reverse order, so db_ lets go of the file before dir_ goes. Keep dir_
  // declared first.
  ScratchDir dir_;
  std::string path_;
  Database db_;
};

TEST_F(RecordsetTest, KeysetStaysFixedWhileOrderColumnIsRewritten) {
  AddLines({1, 2, 3, 4});
  // Park every line behind the estimate, as the candidate commit does: CID := CID + 150 while
  // walking in CID order. A set that re-sorted would meet the moved lines again.
  auto rs = Open("SELECT * FROM WBXMR01 ORDER BY CID;");
  ASSERT_NE(rs, nullptr);
  // After the first step the line with CID 1 holds 151 and would sort behind 4. Each line must
  // still be met once, by the place it had when the set was opened.
  std::vector<std::int64_t> visited;
  for (; !rs->Eof(); rs->MoveNext().IgnoreError()) {
    std::int64_t cid = rs->Integer("CID").value();
    visited.push_back(cid);
    ASSERT_OK(rs->Edit());
    ASSERT_OK(rs->SetField("CID", cid + 150));
    ASSERT_OK(rs->Update());
    EXPECT_EQ(rs->Integer("CID").value(), cid + 150);  // the row's current value
  }
  EXPECT_EQ(visited, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(Cids("SELECT * FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::int64_t>{151, 152, 153, 154}));
}

// The condition is applied when the set is opened. Each Update turns HONFLG to "1", so the row no
// longer matches, yet the walk must still meet all three and MoveFirst must find the first one
// again.
TEST_F(RecordsetTest, RowsThatLeaveTheConditionStayInTheSet) {
  AddLines({1, 2, 3});
  auto rs = Open("SELECT * FROM WBXMR01  WHERE HONFLG = '0';");
  ASSERT_NE(rs, nullptr);
  int n = 0;
  for (; !rs->Eof(); rs->MoveNext().IgnoreError()) {
    ASSERT_OK(rs->Edit());
    ASSERT_OK(rs->SetField("HONFLG", "1"));
    ASSERT_OK(rs->Update());
    ++n;
  }
  EXPECT_EQ(n, 3);
  ASSERT_OK(rs->MoveFirst());
  EXPECT_EQ(rs->Text("HONFLG").value(), "1");
}

TEST_F(RecordsetTest, StoredOrderIsInsertionOrder) {
  AddLines({3, 1, 2});
  // A bare table name gives the rows as they were stored, with no sorting; only an ORDER BY puts 1
  // before 3.
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(Cids("SELECT * FROM WBXMR01 ORDER BY CID"), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(RecordsetTest, AddNewAndUpdateLeaveTheCurrentRow) {
  AddLines({1, 2, 3});
  auto rs = Open("SELECT * FROM WBXMR01 WHERE CID = 2");
  ASSERT_NE(rs, nullptr);
  // Positions count from 0, so the single row found stands at 0.
  ASSERT_EQ(rs->AbsolutePosition(), 0);
  // A copy added through the source line's set, which need not match the set's query.
  ASSERT_OK(rs->AddNew());
  EXPECT_TRUE(rs->Fields("CID").value().IsNull());  // a new row starts all Null
  ASSERT_OK(rs->SetField("CID", 3));
  ASSERT_OK(rs->SetField("PARTSNO", "COPY"));
  ASSERT_OK(rs->Update());
  // Update after AddNew stores the new row without moving to it: the set still stands on CID 2,
  // and the Edit that follows changes that line and not the copy.
  EXPECT_EQ(rs->AbsolutePosition(), 0);
  EXPECT_EQ(rs->Integer("CID").value(), 2);
  ASSERT_OK(rs->Edit());
  ASSERT_OK(rs->SetField("PARTSNO", "EDITED"));
  ASSERT_OK(rs->Update());
  EXPECT_EQ(rs->Integer("CID").value(), 2);
  EXPECT_EQ(rs->Text("PARTSNO").value(), "EDITED");
  // The added row joins the end of the set.
  ASSERT_OK(rs->MoveLast());
  EXPECT_EQ(rs->Text("PARTSNO").value(), "COPY");
  // The set holds the row it found and the one added through it, although CID 3 does not meet the
  // condition CID = 2.
  EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(RecordsetTest, AddNewAtEofStaysAtEof) {
  auto rs = Open("WBXMR01", RecordsetType::kTable);
  ASSERT_NE(rs, nullptr);
  ASSERT_TRUE(rs->Eof());
  // The second pass shows that adding works again from Eof: the first Update did not make its new
  // row current.
  for (int k = 1; k <= 2; ++k) {
    ASSERT_OK(rs->AddNew());
    ASSERT_OK(rs->SetField("CID", k));
    ASSERT_OK(rs->Update());
    EXPECT_TRUE(rs->Eof());
  }
  EXPECT_EQ(rs->RecordCount(), 2);
  ASSERT_OK(rs->MoveFirst());
  EXPECT_EQ(rs->Integer("CID").value(), 1);
}

TEST_F(RecordsetTest, PendingChangesNeedAddNewOrEditAndCanBeDropped) {
  AddLines({1, 2});
  auto rs = Open("WBXMR01");
  ASSERT_NE(rs, nullptr);
  // Without AddNew or Edit there is no pending row to write into, so both calls are refused before
  // anything reaches the table.
  EXPECT_EQ(rs->SetField("PARTSNO", "X").code(), kErrNotInEdit);
  EXPECT_EQ(rs->Update().code(), kErrNotInEdit);
  ASSERT_OK(rs->Edit());
  ASSERT_OK(rs->SetField("PARTSNO", "X"));
  EXPECT_EQ(rs->Text("PARTSNO").value(), "X");  // the pending value
  ASSERT_OK(rs->CancelUpdate());
  EXPECT_EQ(rs->Text("PARTSNO").value(), "P1");
  // A move drops a pending edit as well.
  ASSERT_OK(rs->Edit());
  ASSERT_OK(rs->SetField("PARTSNO", "Y"));
  // The pending "Y" is discarded by the move itself, without an error and without being stored;
  // going back shows the old text.
  ASSERT_OK(rs->MoveNext());
  ASSERT_OK(rs->MovePrevious());
  EXPECT_EQ(rs->Text("PARTSNO").value(), "P1");
  EXPECT_EQ(rs->Fields("NOSUCH").status().code(), kErrItemNotFound);
  EXPECT_EQ(rs->Text("partsno").value(), "P1");  // names compare without case
}

TEST_F(RecordsetTest, NullIsDistinctFromEmptyText) {
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO) VALUES (1, NULL, '')"));
  auto rs = Open("SELECT * FROM WBXMR01  WHERE CID = 1 AND DSPCID IS NULL;");
  ASSERT_NE(rs, nullptr);
  ASSERT_FALSE(rs->Eof());
  EXPECT_TRUE(rs->Fields("DSPCID").value().IsNull());
  // Text and Integer report Null as an error instead of turning it into "" or 0. A caller that may
  // meet Null has to ask Fields and IsNull first.
  EXPECT_EQ(rs->Text("DSPCID").status().code(), kErrInvalidUseOfNull);
  EXPECT_EQ(rs->Integer("TOKKIID").status().code(), kErrInvalidUseOfNull);
  EXPECT_EQ(rs->Text("PARTSNO").value(), "");
  // Writing Null and "" keeps them apart in SQL as well.
  ASSERT_OK(rs->Edit());
  ASSERT_OK(rs->SetField("PTSNAME", Value::Null()));
  ASSERT_OK(rs->SetField("JUNBNO", ""));
  ASSERT_OK(rs->Update());
  // The row is found only if PTSNAME was stored as Null and JUNBNO as an empty text; if either
  // were turned into the other, the set would be empty.
  auto nulls = Open("SELECT * FROM WBXMR01 WHERE PTSNAME IS NULL AND JUNBNO IS NOT NULL");
  ASSERT_NE(nulls, nullptr);
  EXPECT_FALSE(nulls->Eof());
}

// A number column takes numbers and texts of numbers (blanks around them, or only blanks, as the
// quantities are written); any other text is refused as the original engine refused it, and the
// row keeps what it held. A text column takes any text.
TEST_F(RecordsetTest, NumberColumnsRefuseOtherTexts) {
  AddLines({1});
  struct Case {
    const char* column;
    Value value;
    bool taken;
  };
  const Case cases[] = {
      {"DSPCID", Value("AB"), false},    {"DSPCID", Value("1A"), false},
      {"DSPCID", Value("-"), false},     {"DSPCID", Value("7"), true},
      {"DSPCID", Value(" 8 "), true},    {"DSPCID", Value(9), true},
      {"SURYO", Value("   2"), true},    {"SURYO", Value(""), true},
      {"SURYO", Value("1.5e1"), true},   {"SURYO", Value("x"), false},
      {"SUBCALC", Value("-1.25"), true}, {"SUBCALC", Value("1,000"), false},
      {"PARTSNO", Value("AB"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + "=" + c.value.ToDisplay());
    auto rs = Open("SELECT * FROM WBXMR01 WHERE CID = 1");
    ASSERT_NE(rs, nullptr);
    // Read afresh for each case, because the cases share one line and the accepted ones change it:
    // DSPCID starts at 1 and is 7 once the text "7" has been taken.
    const Value before = rs->Fields(c.column).value();
    ASSERT_OK(rs->Edit());
    const core::Status set = rs->SetField(c.column, c.value);
    EXPECT_EQ(set.ok(), c.taken) << set.message();
    if (!c.taken) {
      EXPECT_EQ(set.code(), kErrDataTypeConversion);
    }
    // A refused SetField does not end the edit. Update still succeeds and writes the row with the
    // value it had before.
    ASSERT_OK(rs->Update());
    auto again = Open("SELECT * FROM WBXMR01 WHERE CID = 1");
    if (!c.taken) {
      EXPECT_EQ(again->Fields(c.column).value().ToDisplay(), before.ToDisplay());
    }
  }
}

TEST_F(RecordsetTest, PositionAndCountAtEveryEdge) {
  AddLines({1, 2, 3});
  auto rs = Open("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(rs, nullptr);
  // The steps share one set, and each starts where the one before left it, so their order matters.
  struct Step {
    const char* what;
    std::function<core::Status(Recordset&)> move;
    int code;  // expected status code of the move
    bool bof, eof;
    int position, count;
  };
  // A dynaset counts only the rows it has reached: 1 when opened, 2 after a step, 3 once the last
  // has been visited, and the count does not shrink on the way back. Position is -1 at both edges.
  // Bof lies just before position 0, so Move(2) from there lands on 1. At Eof, MoveNext is an
  // error, while Move(1) succeeds and stays.
  const Step steps[] = {
      {"opened", [](Recordset&) { return core::Status(); }, 0, false, false, 0, 1},
      {"next", [](Recordset& r) { return r.MoveNext(); }, 0, false, false, 1, 2},
      {"last", [](Recordset& r) { return r.MoveLast(); }, 0, false, false, 2, 3},
      {"next past last", [](Recordset& r) { return r.MoveNext(); }, 0, false, true, -1, 3},
      {"next at eof", [](Recordset& r) { return r.MoveNext(); }, kErrNoCurrentRecord, false, true,
       -1, 3},
      {"move back 10", [](Recordset& r) { return r.Move(-10); }, 0, true, false, -1, 3},
      {"previous at bof", [](Recordset& r) { return r.MovePrevious(); }, kErrNoCurrentRecord, true,
       false, -1, 3},
      {"move 2 from bof", [](Recordset& r) { return r.Move(2); }, 0, false, false, 1, 3},
      {"move 9 forward", [](Recordset& r) { return r.Move(9); }, 0, false, true, -1, 3},
      {"move 1 at eof", [](Recordset& r) { return r.Move(1); }, 0, false, true, -1, 3},
      {"first", [](Recordset& r) { return r.MoveFirst(); }, 0, false, false, 0, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.move(*rs).code(), s.code);
    EXPECT_EQ(rs->Bof(), s.bof);
    EXPECT_EQ(rs->Eof(), s.eof);
    EXPECT_EQ(rs->AbsolutePosition(), s.position);
    EXPECT_EQ(rs->RecordCount(), s.count);
  }
  // The last step left the set at position 0, and three rows on is past position 2, so the set
  // stands at Eof with no row to read.
  ASSERT_OK(rs->Move(3));
  EXPECT_EQ(rs->Fields("CID").status().code(), kErrNoCurrentRecord);
}

TEST_F(RecordsetTest, EmptySetIsAtBofAndEof) {
  // The types must agree here even where they differ otherwise. A forward-only set answers
  // MoveFirst with kErrNoCurrentRecord when it is empty, but with kErrNotSupported in
  // ForwardOnlySum, where it has rows and has moved on.
  for (RecordsetType type :
       {RecordsetType::kTable, RecordsetType::kDynaset, RecordsetType::kForwardOnly}) {
    auto rs = Open("WBXMR01", type);
    ASSERT_NE(rs, nullptr);
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(rs->MoveFirst().code(), kErrNoCurrentRecord);
    EXPECT_EQ(rs->MoveLast().code(), kErrNoCurrentRecord);
    // Only MoveFirst and MoveLast need a row to land on; a move by a number of rows is accepted in
    // an empty set.
    EXPECT_OK(rs->Move(5));
  }
}

TEST_F(RecordsetTest, TableTypeCountsAllRowsAtOnce) {
  AddLines({1, 2, 3});
  // The table type knows the full count on opening, while the dynaset has reached only its first
  // row. The table type takes a table name and refuses a query, even one that selects the whole
  // table.
  EXPECT_EQ(Open("WBXMR01", RecordsetType::kTable)->RecordCount(), 3);
  EXPECT_EQ(Open("WBXMR01", RecordsetType::kDynaset)->RecordCount(), 1);
  EXPECT_EQ(db_.OpenRecordset("SELECT * FROM WBXMR01", RecordsetType::kTable).status().code(),
            kErrNotSupported);
}

TEST_F(RecordsetTest, DeletedRowReadsAsDeletedUntilAMove) {
  AddLines({1, 2, 3});
  auto rs = Open("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(rs, nullptr);
  // Going to the end first makes the count complete at 3, so that the delete brings it down to 2.
  ASSERT_OK(rs->MoveLast());
  ASSERT_OK(rs->MoveFirst());
  ASSERT_OK(rs->Delete());
  EXPECT_EQ(rs->Fields("CID").status().code(), kErrRecordDeleted);
  EXPECT_EQ(rs->Edit().code(), kErrRecordDeleted);
  EXPECT_EQ(rs->RecordCount(), 2);
  ASSERT_OK(rs->MoveNext());
  EXPECT_EQ(rs->Integer("CID").value(), 2);
  // A row deleted behind the set's back reads as deleted too.
  ASSERT_OK(db_.Execute("DELETE FROM  WBXMR01  WHERE CID = ?;", {3}));
  // This row was deleted by a statement and not through the set, so it keeps its place: the move
  // succeeds and lands on it, and only the reading fails. Rows deleted through the set itself are
  // passed over.
  ASSERT_OK(rs->MoveNext());
  EXPECT_EQ(rs->Fields("CID").status().code(), kErrRecordDeleted);
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{2}));
}

TEST_F(RecordsetTest, RowsDeletedThroughTheSetAreLeftOutOfLaterMoves) {
  // The selection screens delete candidate rows through their sets and walk on: no move may
  // land on a row that is gone.
  struct Step {
    const char* what;
    std::function<core::Status(Recordset&)> act;
    int code;     // of the act
    int cid;      // the row then current, 0 for none
    int position;
    int count;
  };
  AddLines({1, 2, 3, 4});
  auto rs = Open("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(rs, nullptr);
  // Visits every row, so the counts in the steps start from the full 4.
  ASSERT_OK(rs->MoveLast());
  // Deleted rows close up at once: with 2 gone, CID 3 stands at position 1 instead of 2, and
  // Move(2) from CID 1 counts over 1, 3, 4 and lands on 4 at position 2. Right after a delete
  // there is no position (-1) until the next move.
  const Step steps[] = {
      {"first", [](Recordset& r) { return r.MoveFirst(); }, 0, 1, 0, 4},
      {"next", [](Recordset& r) { return r.MoveNext(); }, 0, 2, 1, 4},
      {"delete 2", [](Recordset& r) { return r.Delete(); }, 0, 0, -1, 3},
      {"next passes 2 to 3", [](Recordset& r) { return r.MoveNext(); }, 0, 3, 1, 3},
      {"previous passes 2 to 1", [](Recordset& r) { return r.MovePrevious(); }, 0, 1, 0, 3},
      {"move 2 passes 2", [](Recordset& r) { return r.Move(2); }, 0, 4, 2, 3},
      {"delete 4", [](Recordset& r) { return r.Delete(); }, 0, 0, -1, 2},
      {"last is 3", [](Recordset& r) { return r.MoveLast(); }, 0, 3, 1, 2},
      {"move -1 passes 2", [](Recordset& r) { return r.Move(-1); }, 0, 1, 0, 2},
      {"delete 1", [](Recordset& r) { return r.Delete(); }, 0, 0, -1, 1},
      {"first is 3", [](Recordset& r) { return r.MoveFirst(); }, 0, 3, 0, 1},
      {"delete 3", [](Recordset& r) { return r.Delete(); }, 0, 0, -1, 0},
      {"next leaves an empty set", [](Recordset& r) { return r.MoveNext(); }, 0, 0, -1, 0},
      {"first of an empty set", [](Recordset& r) { return r.MoveFirst(); }, kErrNoCurrentRecord,
       0, -1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.act(*rs).code(), s.code);
    core::Result<std::int64_t> cid = rs->Integer("CID");
    // A deleted row and no row at all both fail to read and are taken as 0, which cannot be
    // mistaken for a line because the CIDs start at 1.
    EXPECT_EQ(cid.ok() ? cid.value() : 0, s.cid);
    EXPECT_EQ(rs->AbsolutePosition(), s.position);
    EXPECT_EQ(rs->RecordCount(), s.count);
  }
  // With its last row deleted, the set looks just like one that was opened empty.
  EXPECT_TRUE(rs->Bof());
  EXPECT_TRUE(rs->Eof());
  EXPECT_TRUE(Cids("WBXMR01").empty());
}

TEST_F(RecordsetTest, ValuesReadAreCurrentAfterEveryKindOfWrite) {
  // A set reads its rows once and keeps them until something is written: every way of writing
  // must show at the next read.
  AddLines({1, 2});
  auto rs = Open("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_NE(rs, nullptr);
  // A second handle on the same file shares the connection of db_, so its writes must reach this
  // set too.
  core::Result<Database> other = Database::Open(path_);
  ASSERT_OK(other);
  auto through_other_set = [&](const char* value) {
    auto set = other.value().OpenRecordset("SELECT * FROM WBXMR01 WHERE CID = 1");
    EXPECT_OK(set.value()->Edit());
    EXPECT_OK(set.value()->SetField("PARTSNO", value));
    return set.value()->Update();
  };
  struct Case {
    const char* what;
    std::function<core::Status()> write;
    const char* partsno;  // line 1 afterwards
  };
  // The order counts: the rolled back change must bring back the "C" that the case before it
  // stored.
  const Case cases[] = {
      {"an UPDATE", [&] { return db_.Execute("UPDATE WBXMR01 SET PARTSNO = 'A' WHERE CID = 1"); },
       "A"},
      {"another handle's set", [&] { return through_other_set("B"); }, "B"},
      {"this set's own edit",
       [&] {
         core::Status s = rs->Edit();
         if (s.ok()) s = rs->SetField("PARTSNO", "C");
         return s.ok() ? rs->Update() : s;
       },
       "C"},
      {"a rolled back change",
       [&] {
         EXPECT_OK(db_.BeginTrans());
         EXPECT_OK(db_.Execute("UPDATE WBXMR01 SET PARTSNO = 'D' WHERE CID = 1"));
         // Reading inside the transaction makes the set take up "D", so the rollback must make it
         // drop that value again. Without this read the case would not show that Rollback counts
         // as a write.
         EXPECT_EQ(rs->Text("PARTSNO").value(), "D");
         return db_.Rollback();
       },
       "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this read the set might have nothing kept, and the check after the write would pass
    // even if stale values were never dropped.
    ASSERT_OK(rs->Text("PARTSNO"));  // read, and so kept by the set
    ASSERT_OK(c.write());
    EXPECT_EQ(rs->Text("PARTSNO").value(), c.partsno);
  }
  // A row deleted behind the set's back, and a table dropped behind a known query.
  ASSERT_OK(db_.Execute("DELETE FROM WBXMR01 WHERE CID = 1"));
  EXPECT_EQ(rs->Fields("PARTSNO").status().code(), kErrRecordDeleted);
  // A table emptied at once (the engine does not visit its rows): a row read before reads as
  // deleted, and the first row of the table filled anew, which takes the first row id again,
  // does not read as the row that had it.
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (5, 'BEFORE')"));
  auto before = Open("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_OK(before->Text("PARTSNO"));
  ASSERT_OK(db_.Execute("DELETE FROM WBXMR01"));
  EXPECT_EQ(before->Text("PARTSNO").status().code(), kErrRecordDeleted);
  // Both rounds fill an emptied table with one row, which gets the same row id each time. In the
  // second round, values kept under that id from the first would read "FIRST" instead of "AFRESH".
  for (const char* partsno : {"FIRST", "AFRESH"}) {
    ASSERT_OK(db_.Execute("DELETE FROM WBXMR01"));
    ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (1, ?)", {partsno}));
    EXPECT_EQ(Open("SELECT * FROM WBXMR01 ORDER BY CID")->Text("PARTSNO").value(), partsno);
  }
  ASSERT_OK(db_.Execute("DROP TABLE WBXMR40"));
  EXPECT_EQ(db_.OpenRecordset("WBXMR40").status().code(), kErrSql);
}

TEST_F(RecordsetTest, ALongSetReadsEveryRowCurrent) {
  // A set reads the values of its first rows with it and those of the others when they are
  // read; every row must read alike, before and after a write.
  ASSERT_OK(db_.BeginTrans());
  // One transaction around the inserts makes them a single commit instead of 300.
  for (int cid = 1; cid <= 300; ++cid) {
    ASSERT_OK(db_.Execute("INSERT INTO TOKKI_TBL (CID, TOKKI) VALUES (?, ?)",
                          {cid, "n" + std::to_string(cid)}));
  }
  ASSERT_OK(db_.CommitTrans());
  auto rs = Open("TOKKI_TBL");
  ASSERT_NE(rs, nullptr);
  // The first pass reads the rows as inserted; the update at its end changes 100, 200 and 300, and
  // the second pass must show those through the same set, including rows whose values it already
  // read.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_OK(rs->MoveFirst());
    for (int cid = 1; cid <= 300; ++cid, rs->MoveNext().IgnoreError()) {
      ASSERT_EQ(rs->Integer("CID").value(), cid);
      const std::string want = pass == 1 && cid % 100 == 0 ? "changed" : "n" + std::to_string(cid);
      ASSERT_EQ(rs->Text("TOKKI").value(), want) << cid;
    }
    EXPECT_TRUE(rs->Eof());
    ASSERT_OK(db_.Execute("UPDATE TOKKI_TBL SET TOKKI = 'changed' WHERE CID % 100 = 0"));
  }
  EXPECT_EQ(rs->RecordCount(), 300);

  // The rest of the set read in one call: the same rows and values as the walk, with their ids.
  ASSERT_OK(db_.Execute("UPDATE TOKKI_TBL SET TOKKI = 'again' WHERE CID % 70 = 0"));
  ASSERT_OK(rs->MoveFirst());
  // From position 0 this goes to the row with CID 100. ReadRest includes the current row, so it
  // gives 300 - 99 = 201 rows and leaves the set at its end.
  ASSERT_OK(rs->Move(99));
  std::vector<std::pair<std::int64_t, std::shared_ptr<const std::vector<Value>>>> rest;
  ASSERT_OK(rs->ReadRest(&rest));
  ASSERT_EQ(rest.size(), 201u);
  EXPECT_TRUE(rs->Eof());
  // The values from ReadRest come in column order without names, so the index of the column is
  // looked up first. The check after the loop keeps a missing name from indexing past the row.
  int tokki = 0;
  while (tokki < rs->FieldCount() && rs->FieldName(tokki) != "TOKKI") ++tokki;
  ASSERT_LT(tokki, rs->FieldCount());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const int cid = static_cast<int>(i) + 100;
    // From 100 on, "again" stands at 140, 210 and 280 and "changed" at 100, 200 and 300. No CID up
    // to 300 divides by both 70 and 100, so neither update hides the other.
    const std::string want = cid % 70 == 0    ? "again"
                             : cid % 100 == 0 ? "changed"
                                              : "n" + std::to_string(cid);
    ASSERT_EQ((*rest[i].second)[tokki].ToDisplay(), want) << cid;
    EXPECT_EQ(rest[i].first, cid);  // inserted in CID order: the row id is the CID
  }
}

TEST_F(RecordsetTest, AFullDiskFailsTheWriteAndChangesNothing) {
  AddLines({1});
  // The file may not grow by a page: the engine answers as on a full disk.
  auto pages = Open("PRAGMA page_count", RecordsetType::kForwardOnly);
  ASSERT_NE(pages, nullptr);
  const std::int64_t count = pages->Integer("page_count").value();
  pages.reset();
  // The limit is set to the present size, so a write that needs another page fails. The text of
  // 20000 characters does not fit into one page.
  ASSERT_OK(db_.Execute("PRAGMA max_page_count = " + std::to_string(count)));
  const std::string big(20000, 'x');
  core::Status full = db_.Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (2, ?)", {big});
  EXPECT_EQ(full.code(), kErrDiskFull) << full.message();
  auto rs = Open("SELECT * FROM WBXMR01");
  ASSERT_NE(rs, nullptr);
  ASSERT_OK(rs->Edit());
  ASSERT_OK(rs->SetField("PTSNAME", big));
  EXPECT_EQ(rs->Update().code(), kErrDiskFull);
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(Open("WBXMR01")->Text("PTSNAME").status().code(), kErrInvalidUseOfNull);
}

TEST_F(RecordsetTest, DynasetReadsCurrentValues) {
  AddLines({1});
  auto rs = Open("SELECT * FROM WBXMR01");
  ASSERT_NE(rs, nullptr);
  // The set was opened before this change but not yet read, so it must not answer with the value
  // from its opening.
  ASSERT_OK(db_.Execute("UPDATE WBXMR01 SET PARTSNO = ? WHERE CID = ?", {"NEW", 1}));
  EXPECT_EQ(rs->Text("PARTSNO").value(), "NEW");
}

TEST_F(RecordsetTest, QueriesThatAreNotOneTablesRowsAreReadOnly) {
  AddLines({1, 2});
  // Gives TOKKIID 10 and 20, so the maximum read below is 20.
  ASSERT_OK(db_.Execute("UPDATE WBXMR01 SET TOKKIID = CID * 10"));
  // An aggregate, a DISTINCT, a join, a computed column, a grouping and a union: in each, a result
  // row or one of its columns does not stand for one stored row of one table, so there is nowhere
  // to write a change back to. Reading them still works.
  const char* queries[] = {
      "SELECT MAX(TOKKIID) FROM WBXMR01;",
      "SELECT DISTINCT HONFLG FROM WBXMR01",
      "SELECT W.CID, T.TOKKI FROM WBXMR01 W, TOKKI_TBL T",
      "SELECT CID, CID + 1 AS NEXT FROM WBXMR01",
      "SELECT HONFLG FROM WBXMR01 GROUP BY HONFLG",
      "SELECT * FROM WBXMR01 UNION ALL SELECT * FROM WBXMR01",
  };
  for (const char* q : queries) {
    SCOPED_TRACE(q);
    auto rs = Open(q);
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(rs->Updatable());
    EXPECT_EQ(rs->Edit().code(), kErrReadOnly);
    EXPECT_EQ(rs->AddNew().code(), kErrReadOnly);
  }
  auto max = Open("SELECT MAX(TOKKIID) AS M FROM WBXMR01;");
  EXPECT_EQ(max->Integer("M").value(), 20);
  // Columns of one table, selected by name, stay updatable.
  auto some = Open("SELECT DSPCID FROM WBXMR01 WHERE CID = 1 AND  DSPCID IS NOT NULL");
  ASSERT_NE(some, nullptr);
  EXPECT_TRUE(some->Updatable());
  // Lower-case keywords, a table alias and a bound parameter must not make a plain one-table query
  // read-only.
  auto aliased = db_.OpenRecordset("select W.* from WBXMR01 W where W.CID = ? order by W.CID",
                                   RecordsetType::kDynaset, {2});
  ASSERT_OK(aliased);
  ASSERT_TRUE(aliased.value()->Updatable());
  ASSERT_OK(aliased.value()->Edit());
  ASSERT_OK(aliased.value()->SetField("PARTSNO", "ALIASED"));
  ASSERT_OK(aliased.value()->Update());
  EXPECT_EQ(Open("SELECT * FROM WBXMR01 WHERE CID = 2")->Text("PARTSNO").value(), "ALIASED");
}

TEST_F(RecordsetTest, ForwardOnlySum) {
  // Each call opens a new set, so the sum is worked out again from the table as it then stands.
  auto total = [&] {
    auto rs = Open("SELECT SUM(SUBCALC) AS TOTAL  FROM WBXMR01  WHERE HONFLG <> '0' ;",
                   RecordsetType::kForwardOnly);
    return rs->Fields("TOTAL").value();
  };
  EXPECT_TRUE(total().IsNull());  // no line: the sum is Null, not 0
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, HONFLG, SUBCALC) VALUES (1, '1', 3840)"));
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, HONFLG, SUBCALC) VALUES (2, '0', 999)"));
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, HONFLG, SUBCALC) VALUES (3, '2', NULL)"));
  EXPECT_EQ(total().AsInteger().value(), 3840);
  auto rs = Open("WBXMR01", RecordsetType::kForwardOnly);
  ASSERT_OK(rs->MoveNext());
  // A forward-only set cannot go back, not even to its start, and cannot be edited.
  EXPECT_EQ(rs->MovePrevious().code(), kErrNotSupported);
  EXPECT_EQ(rs->MoveFirst().code(), kErrNotSupported);
  EXPECT_EQ(rs->Edit().code(), kErrReadOnly);
}

TEST_F(RecordsetTest, ParametersAreBoundNeverSpliced) {
  const std::string name = "O'Neil; DROP TABLE WBXMR01; --";
  // The quote and the semicolon would end the statement early if the text were put into the SQL.
  // Bound as a value, it is stored and found again unchanged.
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (?, ?)", {1, name}));
  auto rs =
      db_.OpenRecordset("SELECT * FROM WBXMR01 WHERE PTSNAME = ?", RecordsetType::kDynaset, {name});
  ASSERT_OK(rs);
  EXPECT_EQ(rs.value()->Text("PTSNAME").value(), name);
  // A placeholder without a value is an error; it is not taken as Null, which would run the
  // statement and delete nothing.
  EXPECT_EQ(db_.Execute("DELETE FROM WBXMR01 WHERE CID = ?", {}).code(), kErrSql);
  EXPECT_EQ(db_.Execute("DELETE FROM NOSUCH").code(), kErrSql);
  // Never only the first of several statements.
  EXPECT_EQ(db_.Execute("DELETE FROM HED_TBL; DELETE FROM WBXMR01").code(), kErrSql);
  // The line is still there, so the refused pair of statements did not run its second half.
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{1}));
}

TEST_F(RecordsetTest, RollbackUndoesAndCommitKeeps) {
  AddLines({1, 2});
  ASSERT_OK(db_.BeginTrans());
  ASSERT_OK(db_.Execute("DELETE FROM WBXMR01"));
  ASSERT_OK(db_.Rollback());
  EXPECT_EQ(Cids("WBXMR01").size(), 2u);
  ASSERT_OK(db_.BeginTrans());
  ASSERT_OK(db_.Execute("DELETE FROM WBXMR01 WHERE CID = 1"));
  ASSERT_OK(db_.CommitTrans());
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{2}));
  // The transaction ended with the commit above, so there is nothing left to commit.
  EXPECT_FALSE(db_.CommitTrans().ok());
}

TEST_F(RecordsetTest, OneConnectionPerFile) {
  // Another spelling of the same file.
  std::filesystem::path p(path_);
  // The added "." makes a different path text for the same file, so handles cannot be matched by
  // comparing the texts as given.
  core::Result<Database> second = Database::Open((p.parent_path() / "." / p.filename()).string());
  ASSERT_OK(second);
  ASSERT_OK(second.value().Execute("INSERT INTO WBXMR01 (CID) VALUES (7)"));
  EXPECT_EQ(Cids("WBXMR01"), (std::vector<std::int64_t>{7}));
  // Uncommitted work of one handle is the other's too: they are one connection.
  ASSERT_OK(db_.BeginTrans());
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID) VALUES (8)"));
  EXPECT_EQ(second.value().OpenRecordset("WBXMR01", RecordsetType::kTable).value()->RecordCount(),
            2);
  ASSERT_OK(db_.CommitTrans());
  // The lock goes with the last handle.
  std::string lock = LockPathFor(path_);
  // Closing one handle leaves the lock file in place, because the other still uses the connection.
  // After its own Close, a handle refuses work with kErrClosed.
  db_.Close();
  EXPECT_TRUE(std::filesystem::exists(lock));
  second.value().Close();
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_EQ(db_.Execute("DELETE FROM WBXMR01").code(), kErrClosed);
}

TEST_F(RecordsetTest, OpenFailures) {
  // A missing file is an error; opening does not create an empty database in its place.
  EXPECT_EQ(Database::Open(dir_.File("BEX_9.MDB")).status().code(), kErrFileNotFound);
  std::string junk = dir_.File("junk.mdb");
  std::ofstream(junk) << "this is not a database file, not even close to one............";
  EXPECT_EQ(Database::Open(junk).status().code(), kErrUnrecognizedFormat);
  // A failed open must leave no lock file behind. For "junk.mdb" that would be "junk.ldb", in
  // lower case like the extension of the database.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("junk.ldb")));
  EXPECT_EQ(db_.OpenRecordset("NOSUCH").status().code(), kErrSql);
}

}  // namespace
}  // namespace workdb
