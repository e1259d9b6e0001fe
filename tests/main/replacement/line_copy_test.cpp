// The duplication of estimate lines and the quantity cells, as case tables on a work database.
#include "main/replacement/line_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/replacement/quantity_cells.h"
#include "platform/forms/types.h"
#include "tests/main/replacement/fixture.h"

namespace replacement {
namespace {

using workdb::Value;

class LineCopy : public ReplacementFixture {
 protected:
  // Lines with the given display numbers (Null: a sub-row), CID 1…n unless ids are given.
  void Lines(const std::vector<Value>& dspcids, std::vector<int> cids = {}) {
    Exec("DELETE FROM WBXMR01");
    for (std::size_t i = 0; i < dspcids.size(); ++i) {
      const int cid = cids.empty() ? static_cast<int>(i) + 1 : cids[i];
      Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO) VALUES (?, ?, ?)",
           {cid, dspcids[i], "L" + std::to_string(i + 1)});
    }
  }
  // "PARTSNO:CID:DSPCID" in table order of insertion.
  std::vector<std::string> State() {
    // Ordering by rowid keeps L1, L2 and so on in place whatever CID a test gives them, so a wrong
    // id shows up beside its line. IFNULL is needed because joining a Null display number would
    // make the whole text Null.
    return Rows(
        "SELECT PARTSNO || ':' || CID || ':' || IFNULL(DSPCID, '-') FROM WBXMR01 "
        "ORDER BY rowid");
  }
};

// Lines whose CID is above the given one move up by k; the line itself stays. In the first case
// cid 2 and k 2 turn CID 3, 4, 5 into 5, 6, 7 and leave the display numbers alone. With
// move_numbers the display numbers behind the line rise too, but Null and 0 are kept: in the last
// case 2 and 3 become 3 and 4.
TEST_F(LineCopy, ShiftLinesBehind) {
  struct Case {
    const char* what;
    std::vector<Value> dspcids;
    int cid, k;
    bool move_numbers;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"k = 2 behind line 2",
       {1, 2, 3, 4, 5},
       2,
       2,
       false,
       {"L1:1:1", "L2:2:2", "L3:5:3", "L4:6:4", "L5:7:5"}},
      {"the last line moves nothing", {1, 2, 3}, 3, 1, true, {"L1:1:1", "L2:2:2", "L3:3:3"}},
      {"numbers move, sub-rows keep none",
       {1, 2, Value(), 3, 0},
       1,
       1,
       true,
       {"L1:1:1", "L2:3:3", "L3:4:-", "L4:5:4", "L5:6:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines(c.dspcids);
    ASSERT_TRUE(ShiftLinesBehind(*b_, c.cid, c.k, c.move_numbers).ok());
    EXPECT_EQ(State(), c.want);
  }
}

// The ids must run from 1 without gaps afterwards, even when a gap lies before the start. Ids 2,
// 4, 7 with start 4 end as 1, 2, 3, so the line below the start is renumbered as well.
TEST_F(LineCopy, RenumberCidFromClosesGapsAndDoubles) {
  struct Case {
    const char* what;
    std::vector<int> cids;
    int start;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"no line", {}, 1, {}},
      {"one line", {1}, 1, {"L1:1:1"}},
      {"in order", {1, 2, 3}, 1, {"L1:1:1", "L2:2:2", "L3:3:3"}},
      {"a gap", {1, 2, 4, 5}, 2, {"L1:1:1", "L2:2:2", "L3:3:3", "L4:4:4"}},
      // A copy added with the id of the line behind it stands before that line.
      {"a doubled id", {1, 2, 3, 3}, 2, {"L1:1:1", "L2:2:2", "L3:3:3", "L4:4:4"}},
      {"a gap before the start", {1, 3, 4, 5}, 4, {"L1:1:1", "L2:2:2", "L3:3:3", "L4:4:4"}},
      {"a gap before and behind", {2, 4, 7}, 4, {"L1:1:1", "L2:2:2", "L3:3:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Value> dspcids;
    // Display numbers follow the insertion order, so the expected texts also show that renumbering
    // the CID leaves DSPCID untouched.
    for (std::size_t i = 0; i < c.cids.size(); ++i) dspcids.emplace_back(static_cast<int>(i) + 1);
    Lines(dspcids, c.cids);
    ASSERT_TRUE(RenumberCidFrom(*b_, c.start).ok());
    EXPECT_EQ(State(), c.want);
  }
}

// A group is a line and the rows with a Null display number directly behind it. For 1, Null, Null,
// 2 the group of CID 1 ends at CID 3, and the next display number is the highest plus one, 3.
// Without a line the given CID comes back as it is, and without any display number counting starts
// at 1.
TEST_F(LineCopy, GroupsAndDisplayNumbers) {
  struct Case {
    const char* what;
    std::vector<Value> dspcids;
    int cid;
    int last_of_group;
    std::int64_t next_display;
  };
  const Case cases[] = {
      {"no line", {}, 1, 1, 1},
      {"a line alone", {1, 2}, 1, 1, 3},
      {"sub-rows follow", {1, Value(), Value(), 2}, 1, 3, 3},
      {"sub-rows at the end", {1, 2, Value()}, 2, 3, 3},
      {"candidate rows only", {Value(), Value()}, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines(c.dspcids);
    EXPECT_EQ(LastLineOfGroup(*b_, c.cid).value(), c.last_of_group);
    EXPECT_EQ(NextDisplayNumber(*b_).value(), c.next_display);
  }
}

TEST_F(LineCopy, CopyAndRewriteWriteOnlyTheColumnsGiven) {
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, PTSNAME, SURYO, TOKKIID) "
      "VALUES (1, 1, 'A1', 'バルブ', 2, 7)");
  // The outer value() unwraps the result of the read, the inner one the optional line. A CID that
  // has no line is a successful read with an empty optional, as the next check shows.
  const LineSnapshot line = ReadLine(*b_, 1).value().value();
  EXPECT_FALSE(ReadLine(*b_, 2).value().has_value());
  EXPECT_EQ(line.DisplayNumber(), 1);
  // A column named twice takes its last value; what is not named stays Null.
  std::vector<ColumnValue> copy = line.Columns({"PARTSNO", "SURYO", "TOKKIID"});
  // PARTSNO is now in the list twice, first as A1 and then as B2, and the copy has to hold B2.
  // DSPCID and PTSNAME were not asked for, so they read back as '-'.
  copy.push_back({"PARTSNO", "B2"});
  ASSERT_TRUE(AddLineCopy(*b_, 2, copy).ok());
  // An empty Value writes Null into SURYO, whereas TOKKIID, which is not named, keeps its 7.
  ASSERT_TRUE(RewriteLine(*b_, 1, {{"PTSNAME", "ランプ"}, {"SURYO", Value()}}).ok());
  EXPECT_EQ(Rows("SELECT CID, IFNULL(DSPCID, '-'), PARTSNO, IFNULL(PTSNAME, '-'), "
                 "IFNULL(SURYO, '-'), TOKKIID FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|1|A1|ランプ|-|7", "2|-|B2|-|2|7"}));
  EXPECT_EQ(CountLines(*b_).value(), 2);
  EXPECT_EQ(HighestCid(*b_).value(), 2);
}

// The last write names a column that does not exist, so it fails after the shift and the first
// copy have gone through. The unchanged state shows that the transaction takes both of them back.
TEST_F(LineCopy, FailedWritesLeaveTheEstimateAsItWas) {
  Lines({1, 2, 3});
  const core::Status s = common::WriteInOneTransaction(*b_, [&]() -> core::Status {
    CORE_RETURN_IF_ERROR(ShiftLinesBehind(*b_, 1, 1, true));
    CORE_RETURN_IF_ERROR(AddLineCopy(*b_, 2, {{"PARTSNO", "NEW"}}));
    return AddLineCopy(*b_, 3, {{"NO_SUCH_COLUMN", "x"}});
  });
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(State(), (std::vector<std::string>{"L1:1:1", "L2:2:2", "L3:3:3"}));
}

// Blank text and text that is no number count as 0. A click steps by one within 0 to 9999, and a
// button that is neither left nor right, here 4, leaves the quantity alone.
TEST(QuantityCells, QuantitiesAndSteps) {
  struct Case {
    const char* text;
    std::int64_t quantity;
  };
  for (const Case& c :
       {Case{"", 0}, {"  ", 0}, {"12", 12}, {" 7 ", 7}, {"abc", 0}, {"9999", 9999}}) {
    EXPECT_EQ(QuantityOf(c.text), c.quantity) << c.text;
  }
  struct Step {
    std::int64_t from;
    int button;
    std::int64_t to;
  };
  for (const Step& s : {Step{0, forms::kLeftButton, 1},
                        {9998, forms::kLeftButton, 9999},
                        {9999, forms::kLeftButton, 9999},
                        {1, forms::kRightButton, 0},
                        {0, forms::kRightButton, 0},
                        {5, 4, 5}}) {
    EXPECT_EQ(SteppedQuantity(s.from, s.button), s.to) << s.from << " " << s.button;
  }
}

}  // namespace
}  // namespace replacement
