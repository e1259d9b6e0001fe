// The commit of the clerk's marks and the write-back into the estimate lines: further lines
// inserted after the committed one, the following lines parked and renumbered, the 150-line
// limit, the columns of each goods kind, the replacement of a superseded number and the notes
// rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/main/selection/selection_fixture.h"

namespace selection {
namespace {

using Reply = bxmr32::FakeExportLibrary::Reply;

class Commit : public SelectionTest {
 protected:
  // Candidate rows 1..n of the bulb table for line `cid`, the RECIDs in `marked` marked, listed
  // as the driver lists them.
  void ListBulbs(int cid, int n, const std::vector<int>& marked) {
    for (int recid = 1; recid <= n; ++recid) {
      const bool mark = std::find(marked.begin(), marked.end(), recid) != marked.end();
      Exec("INSERT INTO BLV_TBLS (RECID, SELFLG, BXMRBNO, KUCGNE, BTOKKI, TEKIYOU, JUNBNO) "
           "VALUES (?, ?, ?, 'BA15s', '注', '     1,234', 'J')",
           {recid, mark ? "**" : "  ", "90981-3000" + std::to_string(recid)});
    }
    Listed(cid, 4);
  }
  void Listed(int cid, std::int16_t kind) {
    auto& g = b_->g;
    g.gintGoodsKind = kind;
    g.gintCandidateCid = static_cast<std::int16_t>(cid);
    g.listed_parts_no = Column(cid, "PARTSNO");
    g.listed_line_committed = false;
  }
  std::int16_t Ok(const std::string& table = "BLV_TBLS") {
    return ToggleCandidate(*b_, table, 0, 0);
  }
};

TEST_F(Commit, FurtherMarksBecomeLinesAfterTheCommittedOne) {
  struct Case {
    const char* name;
    int lines;
    int pending;
    int marks;
    int lines_after;
    bool full;  // message 14, no line left waiting
  };
  const Case cases[] = {
      {"inside the estimate", 5, 2, 3, 7, false},
      {"the last line", 5, 5, 3, 7, false},
      {"one mark", 5, 3, 1, 5, false},
      {"149 lines, the last one", 149, 149, 3, 150, true},
      {"148 lines, exactly 150", 148, 10, 3, 150, false},
      {"148 lines, one mark too many", 148, 10, 4, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* t : {"WBXMR01", "TOKKI_TBL", "BLV_TBLS"}) Exec(std::string("DELETE FROM ") + t);
    host_->boxes.clear();
    AddLines(c.lines);
    Exec("UPDATE WBXMR01 SET SHOCODE = '03A', PARTSNO = 'TL004', SURYO = 2, HONFLG = '2' "
         "WHERE CID = ?",
         {c.pending});
    Exec("UPDATE WBXMR01 SET HONFLG = '2' WHERE CID = 1 AND CID <> ?", {c.pending});
    Exec("UPDATE WBXMR01 SET TOKKIID = 12 WHERE CID = 1");
    std::vector<int> marked;
    for (int i = 1; i <= c.marks; ++i) marked.push_back(i);
    ListBulbs(c.pending, 4, marked);

    EXPECT_EQ(Ok(), c.full ? 1 : 0);
    const std::vector<Row> lines = Rows("SELECT * FROM WBXMR01 ORDER BY CID");
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines_after);
    const int added = c.lines_after - c.lines;
    for (int i = 0; i < c.lines_after; ++i) {
      const Row& r = lines[static_cast<std::size_t>(i)];
      const int cid = i + 1;
      EXPECT_EQ(r.at("CID"), std::to_string(cid));
      EXPECT_EQ(r.at("DSPCID"), std::to_string(cid)) << cid;
      // Before the committed line, the line itself and its further lines, then the old ones.
      if (cid < c.pending) {
        EXPECT_EQ(r.at("PARTSNO").rfind("P", 0), 0u) << cid;
      } else if (cid <= c.pending + added) {
        EXPECT_EQ(r.at("PARTSNO"), "TL004") << cid;
        EXPECT_EQ(r.at("HONFLG"), "1") << cid;
        EXPECT_EQ(r.at("BXMRBNO"), "90981-3000" + std::to_string(cid - c.pending + 1)) << cid;
        EXPECT_EQ(r.at("TOKKIID"), std::to_string(13 + cid - c.pending)) << cid;
        EXPECT_EQ(r.at("SUBCALC"), "2468") << cid;
      } else {
        const int old_cid = cid - added;
        char expected[16];
        std::snprintf(expected, sizeof expected, "P%03d", old_cid);
        EXPECT_EQ(r.at("PARTSNO"), expected) << cid;
      }
    }
    if (added >= 1) {
      EXPECT_EQ(lines[static_cast<std::size_t>(c.pending)].at("SURYO"), "2");
    }
    EXPECT_EQ(BoxTexts(), c.full ? std::vector<std::string>{"検索データが150件を超えます。"}
                                 : std::vector<std::string>{});
    EXPECT_EQ(Rows("SELECT * FROM WBXMR01 WHERE HONFLG = '2'").size(),
              c.full || c.pending == 1 ? 0u : 1u);
    // One notes row per written line, under its own notes number.
    EXPECT_EQ(static_cast<int>(Notes().size()), 1 + added);
  }
}

// Lines above the estimate (a line left at 151) are never met by the parked ones: they are parked
// above the highest line, and all follow in their order afterwards.
TEST_F(Commit, ParkingGoesAboveTheHighestLine) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM BLV_TBLS");
    AddLines(5);
    AddLine(151, "011", "P151", 1, "1");
    Exec("UPDATE WBXMR01 SET SHOCODE = '03A', PARTSNO = 'TL004', HONFLG = '2' WHERE CID = 2");
    if (!commit) {
      std::int16_t full = 0;
      ASSERT_TRUE(CheckLineCapacity(*b_, 3, 6, 2, full).ok());
      EXPECT_EQ(full, 0);
      EXPECT_EQ(Lines("PARTSNO"), (std::vector<std::string>{"1:P001", "2:TL004", "152:P003",
                                                             "153:P004", "154:P005", "155:P151"}));
      continue;
    }
    ListBulbs(2, 3, {1, 2, 3});
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(Lines("PARTSNO"),
              (std::vector<std::string>{"1:P001", "2:TL004", "3:TL004", "4:TL004", "5:P003",
                                        "6:P004", "7:P005", "8:P151"}));
  }
}

// Nothing marked: OK records the line as none chosen; the close puts it back to '0'.
TEST_F(Commit, NothingMarked) {
  for (bool on_close : {false, true}) {
    SCOPED_TRACE(on_close);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM BLV_TBLS");
    AddLine(1, "03A", "TL004", 1, "2");
    AddLine(2, "03A", "TL005", 1, "2");
    ListBulbs(1, 2, {});
    if (on_close) {
      EXPECT_EQ(CommitCandidateTable(*b_, "BLV_TBLS"), 0);
    } else {
      EXPECT_EQ(Ok(), 0);
    }
    EXPECT_EQ(Column(1, "BXMRBNO"), on_close ? "<null>" : kNoneChosen);
    EXPECT_EQ(Column(1, "HONFLG"), on_close ? "0" : "1");
    EXPECT_EQ(Column(2, "HONFLG"), on_close ? "0" : "2");
  }
}

// A candidate's mark the work database does not keep is told, not left for the commit to miss
// (it would record the line as none chosen); once the mark is kept the commit takes it.
TEST_F(Commit, ARefusedMarkIsTold) {
  AddLine(1, "03A", "TL004", 1, "2");
  ListBulbs(1, 2, {});
  Exec("CREATE TRIGGER refused_mark BEFORE UPDATE ON BLV_TBLS "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  host_->boxes.clear();
  EXPECT_EQ(ToggleCandidate(*b_, "BLV_TBLS", 2, 0), 1);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("商品の選択を保存できませんでした。\r", 0), 0u) << boxes[0];
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_TRUE(Rows("SELECT * FROM BLV_TBLS WHERE SELFLG = '**'").empty());
  Exec("DROP TRIGGER refused_mark");
  EXPECT_EQ(ToggleCandidate(*b_, "BLV_TBLS", 2, 0), 1);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Column(1, "BXMRBNO"), "90981-30002");
}

// A commit is made once, for a listed line that still waits as it was listed: a second OK does
// nothing, and a line the clerk's other windows changed meanwhile is listed again instead.
TEST_F(Commit, OnlyAWaitingListedLineIsCommitted) {
  AddLine(1, "03A", "TL004", 1, "2");
  ListBulbs(1, 2, {2});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Column(1, "BXMRBNO"), "90981-30002");
  Exec("UPDATE WBXMR01 SET BXMRBNO = 'KEPT' WHERE CID = 1");
  EXPECT_EQ(Ok(), 1);  // the candidate state is cleared: nothing left to commit
  EXPECT_EQ(CommitCandidateTable(*b_, "BLV_TBLS"), 0);
  EXPECT_EQ(Column(1, "BXMRBNO"), "KEPT");
  EXPECT_EQ(Notes().size(), 1u);

  struct Case {
    const char* name;
    const char* change;
    const char* bxmrbno;  // the line's goods number after the OK
  };
  // Listed again, the other part code has no bulbs in the catalogue.
  const Case cases[] = {
      {"translated meanwhile", "UPDATE WBXMR01 SET HONFLG = '1'", "<null>"},
      {"another part code", "UPDATE WBXMR01 SET PARTSNO = 'TL009'", "該当部番ナシ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM BLV_TBLS");
    AddLine(1, "03A", "TL004", 1, "2");
    ListBulbs(1, 2, {2});
    Exec(c.change);
    EXPECT_EQ(Ok(), 1);
    EXPECT_EQ(Column(1, "BXMRBNO"), c.bxmrbno);
  }
}

// The columns of the written line and of its notes rows, by goods kind.
TEST_F(Commit, ColumnsOfEachGoodsKind) {
  struct Case {
    const char* shocode;
    const char* table;
    std::int16_t kind;
    std::vector<std::pair<const char*, const char*>> candidate;  // column, value
    std::vector<std::pair<const char*, const char*>> line;       // expected; "<null>": unwritten
    std::vector<std::pair<const char*, const char*>> notes;
  };
  const Case cases[] = {
      {"03A",
       "BLV_TBLS",
       4,
       {{"KYUNAME", "S25"}, {"KUCGNE", "BA15s"}, {"BTOKKI", "球"}, {"SUBBNO", "S1"}},
       {{"KYUNAME", "S25"}, {"KUCGNAME", "BA15s"}, {"TOKKI", "球"}, {"SUBBNO", "S1"},
        {"KAZU", "<null>"}, {"HANFLG", "<null>"}, {"SHIKIBETU", "Ｐ"}},
       {{"KUCGNAME", "BA15s"}, {"TOKKI", "球"}, {"NENRYO", "<null>"}}},
      {"071",
       "CHM_TBL",
       2,
       {{"MKRNAME", "ミナモ"}, {"NISUGATA", "缶"}, {"TOKKI", "油"}},
       {{"MKRNAME", "ミナモ"}, {"NISUGATA", "缶"}, {"TOKKI", "油"}, {"KYUNAME", "<null>"}},
       {{"MKRNAME", "ミナモ"}, {"TOKKI", "油"}}},
      {"09A",
       "BAT_TBLS",
       3,
       {{"JISKATA", "40B19L"}, {"RLSEL", "左"}, {"TOKKI", "補水"}},
       {{"JISKATA", "40B19L"}, {"RLSEL", "左"}, {"TOKKI", "補水"}},
       {{"JISKATA", "40B19L"}, {"RLSEL", "左"}}},
      {"V11",
       "SHO_TBLS",
       1,
       {{"TOKEXT", "寒冷地"}, {"SAIYOU", "1204"}, {"HANEXT", "001"}, {"USESRY", "02"},
        {"BXMRTOKKI", "別売"}, {"ENGINE", "1NR"}},
       {{"TOKKI", "寒冷地"}, {"SAIYO", "1204"}, {"HANFLG", "1"}, {"KAZU", "02"},
        {"ENGINE", "1NR"}, {"SHIKIBETU", "Ｖ"}, {"SUBBNO", "<null>"}},
       {{"TOKKI", "寒冷地"}, {"SAIYO", "1204"}, {"BXMRTOKKI", "別売"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shocode);
    for (const char* t : {"WBXMR01", "TOKKI_TBL", "BLV_TBLS", "CHM_TBL", "BAT_TBLS", "SHO_TBLS"}) {
      Exec(std::string("DELETE FROM ") + t);
    }
    AddLine(1, c.shocode, "X001", 3, "2");
    Exec(std::string("INSERT INTO ") + c.table +
         " (RECID, SELFLG, BXMRBNO, JUNBNO, SOUBETU, JYOUKEN, TEKIYOU, SHIFLG, ALTBNO) "
         "VALUES (1, '**', '12345-67890', 'J-1', 'A', '1', '1,500', '1', '  ')");
    for (const auto& [column, value] : c.candidate) {
      Exec(std::string("UPDATE ") + c.table + " SET " + column + " = ?", {value});
    }
    Listed(1, c.kind);
    EXPECT_EQ(Ok(c.table), 0);
    const Row line = Line(1);
    EXPECT_EQ(line.at("BXMRBNO"), "12345-67890");
    EXPECT_EQ(line.at("TEKIYOU"), "     1,500");
    EXPECT_EQ(line.at("SUBCALC"), "4500");
    EXPECT_EQ(line.at("TOKKIFLG"), "1");
    EXPECT_EQ(line.at("ALTBNOFLG"), "");
    EXPECT_EQ(line.at("HONFLG"), "1");
    for (const auto& [column, value] : c.line) EXPECT_EQ(line.at(column), value) << column;
    ASSERT_EQ(Notes().size(), 1u);
    const Row notes = Notes()[0];
    EXPECT_EQ(notes.at("TOKKIID"), line.at("TOKKIID"));
    EXPECT_EQ(notes.at("JUNBNO"), "J-1");
    for (const auto& [column, value] : c.notes) EXPECT_EQ(notes.at(column), value) << column;
  }
}

// Other goods whose row names a condition are asked for the current goods number: the answer
// replaces the number, class, price and amount, and the chosen number moves to ALTBNO; the
// notes stay filed under the chosen number. Any other condition keeps the row's own values.
TEST_F(Commit, OtherGoodsAreReplacedByTheirCurrentNumber) {
  auto* fake = static_cast<bxmr32::FakeExportLibrary*>(b_->g.bxmr32.get());
  fake->SetDefault("Vornppd_chk", Reply::Returns(0, {{3, "1234567890AB S0012000"}}));
  for (const char* jyouken : {"2", "1"}) {
    SCOPED_TRACE(jyouken);
    for (const char* t : {"WBXMR01", "TOKKI_TBL", "SHO_TBLS"}) Exec(std::string("DELETE FROM ") + t);
    AddLine(1, "011", "WB011", 2, "2");
    Exec("INSERT INTO SHO_TBLS (RECID, SELFLG, BXMRBNO, JYOUKEN, ALTBNO, SOUBETU, TEKIYOU) "
         "VALUES (1, '**', '85212-10010', ?, '85212-10020', 'A', '1,650')",
         {jyouken});
    Listed(1, 1);
    EXPECT_EQ(Ok("SHO_TBLS"), 0);
    const Row line = Line(1);
    const bool replaced = std::string(jyouken) == "2";
    EXPECT_EQ(line.at("BXMRBNO"), replaced ? "12345-67890-AB" : "85212-10010");
    EXPECT_EQ(line.at("ALTBNO"), replaced ? "(85212-10010)" : "85212-10020");
    EXPECT_EQ(line.at("SOUBETU"), replaced ? "S" : "A");
    EXPECT_EQ(line.at("SUBCALC"), replaced ? "24000" : "3300");
    EXPECT_EQ(line.at("TEKIYOU"), replaced ? "    12,000" : "     1,650");
    EXPECT_EQ(line.at("ALTBNOFLG"), "1");
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].at("BXMRBNO"), "85212-10010");
  }
}

// A replacement check that could not be made (the part-chain file is damaged, does not hold the
// chain, or is not on the drive) writes nothing: the commit is refused and told, and the line
// still waits with its marks.
TEST_F(Commit, AChainFileThatCannotGiveTheChainRefusesTheCommitOfASupersededNumber) {
  auto* fake = static_cast<bxmr32::FakeExportLibrary*>(b_->g.bxmr32.get());
  struct Case {
    const char* what;
    const char* key1;  // as the opening left it
    std::int32_t check;
    const char* box;
  };
  const Case cases[] = {
      {"damaged", "Q:\\VORNPPPD", bxmr32::kPartFileDamaged, "該当ファイル(Q:\\VORNPPPD)が不正です"},
      {"without the chain", "Q:\\VORNPPPD", bxmr32::kNotInFile,
       "該当ファイル(Q:\\VORNPPPD)が不正です"},
      {"gone from the drive", "Q:\\VORNPPPD", bxmr32::kNoPartFile,
       "該当ファイル(Q:\\VORNPPPD)がありません"},
  };
  AddLine(1, "011", "WB011", 2, "2");
  Exec(
      "INSERT INTO SHO_TBLS (RECID, SELFLG, BXMRBNO, JYOUKEN, ALTBNO, SOUBETU, TEKIYOU) "
      "VALUES (1, '**', '85212-10010', '2', '85212-10020', 'A', '1,650')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b_->g.gstrVornKey1 = c.key1;
    b_->g.gstrVornKey2 = "Q:\\VORNSSSD";
    fake->SetDefault("Vornppd_chk", Reply::Returns(c.check));
    host_->boxes.clear();
    Listed(1, 1);
    EXPECT_EQ(Ok("SHO_TBLS"), 1);
    EXPECT_EQ(Column(1, "HONFLG"), "2");
    EXPECT_EQ(Column(1, "BXMRBNO"), "<null>");
    EXPECT_TRUE(Notes().empty());
    std::vector<std::string> told;
    for (const common::Box& box : host_->boxes) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{c.box});
  }
}

// A commit is one step: when a part of it fails, nothing of it stays and the line still waits.
TEST_F(Commit, AFailingCommitLeavesTheEstimateAsItWas) {
  AddLines(3);
  Exec("UPDATE WBXMR01 SET SHOCODE = '03A', PARTSNO = 'TL004', HONFLG = '2' WHERE CID = 2");
  ListBulbs(2, 3, {1, 2, 3});
  Exec("ALTER TABLE TOKKI_TBL RENAME COLUMN KUCGNAME TO KUCGNAME_GONE");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Lines("PARTSNO"), (std::vector<std::string>{"1:P001", "2:TL004", "3:P003"}));
  EXPECT_EQ(Column(2, "HONFLG"), "2");
  EXPECT_EQ(Column(2, "BXMRBNO"), "<null>");
  EXPECT_EQ(Rows("SELECT * FROM TOKKI_TBL").size(), 0u);
  EXPECT_EQ(host_->boxes.size(), 1u);
}

}  // namespace
}  // namespace selection
