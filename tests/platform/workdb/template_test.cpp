/*
 * Holds the built work-database template against a list of tables and columns kept by hand, then
 * tests the two checks that a copy must pass. ExpectedTables gives the names and ExpectedType
 * derives a declared type from them, so a change to the template's schema has to be matched here.
 * The TemplateTest tests work on a fresh copy opened by SetUp. The TemplateCheckTest tests build
 * one file per case, alter or damage it, and only then open it. There CheckTables answers for
 * missing tables and columns, and CheckIntegrity for the state of the pages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/workdb/database.h"
#include "platform/workdb/template_schema.h"
#include "tests/platform/workdb/test_util.h"
#include "tests/support/damaged_pages.h"

namespace workdb {
namespace {

using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

// Every work table and its columns, as the program's SQL and grids name them.
const std::map<std::string, std::string>& ExpectedTables() {
  // In these lists a piece that runs on into the next literal ends in a space; without it two
  // column names would fuse into one, as the compiler joins the pieces directly.
  static const std::string kHed =
      "RECID COMMENT RUIBETU SHAKATA VINCODE MKRNAME SHANAME SAIYOU HAISHI ENGINE HAIKIR NENRYO "
      "BODY GRADE MISSION SHIFT DOOR MKRCODE CATALOG KATAREN PYYMM PDATE PTIME TLCALC";
  static const std::string kSho =
      "RECID SELFLG PARTSNO PTSNAME BXMRBNO ENGINE HAIKIR NENRYO SAIYOU HAISHI SHAKATA JUNBNO "
      "SUBBNO USESRY SOUBETU TEKIYOU ALTBNO JYOUKEN SHIFLG HANEXT TOKEXT BXMRTOKKI";
  static const std::string kChm =
      "RECID SELFLG PARTSNO PTSNAME BXMRBNO NISUGATA NAIYOU MKRNAME KONTANI JUNBNO TOKKI SUBBNO "
      "SOUBETU TEKIYOU ALTBNO JYOUKEN SHIFLG";
  // Split in two because BAT_TBL and BAT_TBL_WK_TOKKI have TANKBN between the halves and BAT_TBLS
  // does not.
  static const std::string kBatHead = "RECID SELFLG PARTSNO PTSNAME BXMRBNO JISKATA RLSEL";
  static const std::string kBatTail =
      "BNOTE JUNBNO TOKKI SUBBNO SOUBETU TEKIYOU ALTBNO JYOUKEN SHIFLG";
  static const std::string kBlv =
      "RECID SELFLG PARTSNO PTSNO BXMRBNO KYUNAME YOUTO ILSTNO BLTWAT KUCGNE CRYBALL KOUSHOKU "
      "BTOKKI JUNBNO SUBBNO SOUBETU TEKIYOU ALTBNO JYOUKEN SHIFLG";
  static const std::string kEntsho =
      "SHOCODE SHONAME SHODETAIL SHOCODE2 SELFLG SHONAMEDSP KUBUN SEC DSPID";
  // The order of names within a string is free: the test compares sorted maps, so it finds a
  // missing, extra or retyped column but not a moved one.
  static const std::map<std::string, std::string> tables = {
      {"WBXMR01",
       "CID DSPCID SHIKIBETU SHOCODE PARTSNO SURYO PTSNAME BXMRBNO JUNBNO SUBBNO KAZU SOUBETU "
       "TEKIYOU SUBCALC ALTBNO ALTBNOFLG JYOUKEN HONFLG SHIFLG TOKKIFLG HANFLG HANEXT TOKKIID "
       "SAIYO "
       "HAISHI NENRYO HAIKIR SHAKATA ENGINE TOKKI MKRNAME NISUGATA NAIYOU KONTANI KYUNAME YOUTO "
       "BLTWAT KUCGNAME CRYBALL KOUSHOKU JISKATA RLSEL"},
      {"HED_TBL", kHed},
      {"HED_TBLS", kHed},
      {"TOKKI_TBL",
       "CID BXMRBNO JUNBNO TOKKIID TOKKI BXMRTOKKI KYUNAME YOUTO BLTWAT KUCGNAME CRYBALL KOUSHOKU "
       "MKRNAME NISUGATA NAIYOU KONTANI JISKATA RLSEL NENRYO HAIKIR SHAKATA ENGINE SAIYO HAISHI"},
      {"SHO_TBL", kSho},
      {"SHO_TBLS", kSho + " BXMRTOKKI1 BXMRTOKKI2 BXMRTOKKI3"},
      {"CHM_TBL", kChm},
      {"BAT_TBL", kBatHead + " TANKBN " + kBatTail},
      {"BAT_TBLS", kBatHead + " " + kBatTail},
      {"BLV_TBL", kBlv},
      {"BLV_TBLS", kBlv},
      {"CHM_TBL_WK_TOKKI", kChm},
      {"BAT_TBL_WK_TOKKI", kBatHead + " TANKBN " + kBatTail},
      {"BLV_TBL_WK_TOKKI", kBlv},
      {"ENTSHO_TBL", kEntsho},
      {"ENTSHO_TBL2", kEntsho},
      {"SELSHO_TBL", "RECID SHOCODE SHONAME SHODETAIL"},
      {"WBXMR20", "CID JUNBNO BXMRBNO PTSNAME KAZU SOUBETU TEKIYOU MKRNAME SURYO SUBCALC"},
      {"WBXMR40", "WBXMR40ID PCODE SURYO PNAME"},
      {"VORNP", "VORNPID PTSNO JYOKEN PTSNAME SURYO SOUBETSU KAKAKU SETFLG SETZUMIFLG"},
      {"VORNS",
       "VORNSID NO SETPTSNO JYOKEN SETPTSNAME SURYO SETSURYO SOUBETSU KAKAKU COMMENT VORNPID "
       "RECID"},
  };
  return tables;
}

// The genuine list keeps its quantities as text, decimals included.
std::string ExpectedType(const std::string& table, const std::string& column) {
  // These names are whole numbers in whichever table they occur, so a new table that reuses one of
  // them is expected to declare it INTEGER as well.
  static const std::set<std::string> kWhole = {"CID",       "DSPCID",  "TOKKIID", "RECID",
                                               "WBXMR40ID", "VORNPID", "VORNSID"};
  if (kWhole.count(column)) return "INTEGER";
  // The one type that depends on the table: SURYO is NUMERIC in WBXMR01, WBXMR40, VORNP and VORNS,
  // but TEXT in WBXMR20.
  if (column == "SURYO") return table == "WBXMR20" ? "TEXT" : "NUMERIC";
  if (column == "SUBCALC") return "REAL";
  return "TEXT";
}

// Gives each test its own opened copy of the template, so rows written by one test are not seen by
// another.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::Result<Database> db = Database::Open(CopyTemplate(dir_, "BEX_1.MDB"));
    // A failed open ends SetUp here, and googletest then skips the test body, which would
    // otherwise use an unopened db_.
    ASSERT_OK(db);
    db_ = db.value();
  }
  // Declared before db_ so that it is destroyed after it: the database goes first, then the
  // directory that holds its file.
  ScratchDir dir_;
  Database db_;
};

TEST_F(TemplateTest, HasEveryTableWithExactlyItsColumnsAndTypes) {
  // Only tables are listed, not indexes or views. A table SQLite adds for itself, such as
  // sqlite_sequence for AUTOINCREMENT, would appear here too and break the equality below.
  auto names = db_.OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table'");
  ASSERT_OK(names);
  std::set<std::string> found;
  for (auto& rs = names.value(); !rs->Eof(); rs->MoveNext().IgnoreError()) {
    found.insert(rs->Text("name").value());
  }
  std::set<std::string> expected;
  for (const auto& [table, columns] : ExpectedTables()) expected.insert(table);
  EXPECT_EQ(found, expected);
  // Guards the list itself: a table dropped from both the template and ExpectedTables would still
  // compare equal above, but not give 21.
  EXPECT_EQ(found.size(), 21u);

  for (const auto& [table, columns] : ExpectedTables()) {
    SCOPED_TRACE(table);
    std::map<std::string, std::string> want;
    std::istringstream in(columns);
    for (std::string c; in >> c;) want[c] = ExpectedType(table, c);
    auto info = db_.OpenRecordset("SELECT name, type, \"notnull\" FROM pragma_table_info(?)",
                                  RecordsetType::kForwardOnly, {table});
    ASSERT_OK(info);
    std::map<std::string, std::string> got;
    for (auto& rs = info.value(); !rs->Eof(); rs->MoveNext().IgnoreError()) {
      got[rs->Text("name").value()] = rs->Text("type").value();
      // No column may be declared NOT NULL, since the program's inserts name only some columns and
      // leave the rest Null.
      EXPECT_EQ(rs->Integer("notnull").value(), 0) << rs->Text("name").value();
    }
    EXPECT_EQ(got, want);
    auto rows = db_.OpenRecordset(table, RecordsetType::kTable);
    ASSERT_OK(rows);
    // The template carries tables only; a row left in it would turn up in every copy made from it.
    EXPECT_EQ(rows.value()->RecordCount(), 0);
  }
}

// Rests on the NUMERIC affinity of SURYO: SQLite stores text that reads as a number as that
// number, so "   2" loses its padding and comes back as "2", while "" is no number and stays text.
TEST_F(TemplateTest, QuantityReadsBackAsThePartsWroteIt) {
  // Plain, right-aligned in four, a whole number, and the empty text of a zero quantity.
  const struct {
    Value written;
    const char* text;
    // Whether Integer can read the stored value; the empty text must fail there instead of passing
    // for 0.
    bool whole;
  } cases[] = {
      {Value("2"), "2", true},     {Value("   2"), "2", true}, {Value(2), "2", true},
      {Value("  12"), "12", true}, {Value(""), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written.ToDisplay());
    // The cases share one database, so the previous row must go for the record set below to stand
    // on the row just written.
    ASSERT_OK(db_.Execute("DELETE FROM WBXMR01"));
    ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, SURYO) VALUES (1, ?)", {c.written}));
    auto rs = db_.OpenRecordset("SELECT * FROM WBXMR01");
    ASSERT_OK(rs);
    EXPECT_EQ(rs.value()->Text("SURYO").value(), c.text);
    EXPECT_EQ(rs.value()->Integer("SURYO").ok(), c.whole);
  }
}

// The rows go in as 10, then 9, with the ids given as text, so both the conversion by the INTEGER
// columns and the sorting are put to the test. Compared as text, "10" would come before "9".
TEST_F(TemplateTest, IdsAreNumbersAndDisplayNumberMayBeNull) {
  ASSERT_OK(db_.Execute("INSERT INTO WBXMR01 (CID, DSPCID, SUBCALC) VALUES (?, ?, ?)",
                        {"10", Value::Null(), 3840.0}));
  ASSERT_OK(
      db_.Execute("INSERT INTO WBXMR01 (CID, DSPCID, SUBCALC) VALUES (?, ?, ?)", {"9", "3", 120}));
  // A CID written as text is a number: it sorts 9 before 10.
  auto rs = db_.OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_OK(rs);
  // Looks at the kind of value stored; Integer alone would also succeed on the text "9".
  EXPECT_TRUE(rs.value()->Fields("CID").value().IsInteger());
  EXPECT_EQ(rs.value()->Integer("CID").value(), 9);
  EXPECT_EQ(rs.value()->Text("DSPCID").value(), "3");
  ASSERT_OK(rs.value()->MoveNext());
  // The second row is CID 10, whose DSPCID was written as Null.
  EXPECT_TRUE(rs.value()->Fields("DSPCID").value().IsNull());
  auto sum =
      db_.OpenRecordset("SELECT SUM(SUBCALC) AS TOTAL FROM WBXMR01", RecordsetType::kForwardOnly);
  ASSERT_OK(sum);
  // 3840.0 + 120 is summed as a real number, yet its text must carry no decimals: "3960", not
  // "3960.0".
  EXPECT_EQ(sum.value()->Text("TOTAL").value(), "3960");
}

TEST(TemplateCheckTest, ACopyIsHeldAgainstTheSchemaItWasBuiltFrom) {
  // An empty file is an empty database to the engine, and a foreign one has tables of its own:
  // both would take every line written without a word and show none.
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // The code expected of CheckTables; 0 stands for success.
    int code;
  };
  // Returns a maker that copies the template and then runs one statement on the copy, or none for
  // nullptr. It captures only the pointer, so pass a string literal or other text that outlives
  // the case.
  auto copy_then = [](const char* sql) {
    return [sql](const std::string& path) {
      std::filesystem::copy_file(BXMR_WORKDB_TEMPLATE, path);
      if (sql == nullptr) return;
      core::Result<Database> db = Database::Open(path);
      // Within a lambda a failed ASSERT_OK returns from the lambda only; the test itself goes on
      // with the next line after make.
      ASSERT_OK(db);
      ASSERT_OK(db.value().Execute(sql));
    };
  };
  const Case cases[] = {
      {"the template", copy_then(nullptr), 0},
      {"a further table", copy_then("CREATE TABLE MORE (A)"), 0},
      {"a table missing", copy_then("DROP TABLE TOKKI_TBL"), kErrNoSuchTable},
      {"a column missing", copy_then("ALTER TABLE WBXMR01 DROP COLUMN HONFLG"), kErrItemNotFound},
      {"an empty file", [](const std::string& path) { std::ofstream{path}; }, kErrNoSuchTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory per case, because every maker writes the same file name and copy_file
    // refuses an existing target.
    ScratchDir dir;
    const std::string path = dir.File("BEX_1.MDB");
    c.make(path);
    core::Result<Database> db = Database::Open(path);
    // The open must succeed for the empty file too, which shows that only the check of the tables
    // tells it from a good copy.
    ASSERT_OK(db);
    core::Status s = db.value().CheckTables(TemplateSchemaSql());
    EXPECT_EQ(s.code(), c.code) << s.message();
  }
}

// A damaged page of a table is found by the check of the file's pages, where neither the open
// nor the check of the tables reads it; a whole file passes it, one with rows and an index too.
TEST(TemplateCheckTest, TheIntegrityCheckFindsADamagedPage) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> damage;  // nullptr: none
  };
  const Case cases[] = {
      {"the template", nullptr},
      {"the estimate lines' page zeroed",
       [](const std::string& path) { testsupport::ZeroTablePage(path, "WBXMR01"); }},
      {"the vehicle header's page claiming rows it has not",
       [](const std::string& path) { testsupport::OvercountTablePage(path, "HED_TBL"); }},
  };
  // Each damage is tried on the bare template and on one with rows and an index. The rows go to
  // TOKKI_TBL, while the damage hits WBXMR01 or HED_TBL, so the bad page lies apart from the
  // filled table.
  for (bool rows : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (rows ? ", with rows" : ""));
      ScratchDir dir;
      const std::string path = CopyTemplate(dir, "BEX_1.MDB");
      if (rows) {
        core::Result<Database> db = Database::Open(path);
        ASSERT_OK(db);
        // One transaction around the index and all the inserts spares a commit for each of the 500
        // rows.
        ASSERT_OK(db.value().BeginTrans());
        ASSERT_OK(db.value().Execute("CREATE INDEX NOTES_CID ON TOKKI_TBL (CID)"));
        // 500 rows of 200 characters make about 100,000 bytes, more than any single SQLite page
        // holds, so the table and its index spread over several pages.
        for (int cid = 1; cid <= 500; ++cid) {
          ASSERT_OK(db.value().Execute("INSERT INTO TOKKI_TBL (CID, TOKKI) VALUES (?, ?)",
                                       {cid, std::string(200, 'n')}));
        }
        ASSERT_OK(db.value().CommitTrans());
      }
      // Done between the two opens: the Database that wrote the rows is out of scope by now, and
      // the one below first meets the file already damaged.
      if (c.damage) c.damage(path);
      core::Result<Database> db = Database::Open(path, OpenMode::kPrivateCopy);
      ASSERT_OK(db);
      // Expected to pass even for a damaged file, which is why CheckIntegrity is needed besides
      // it.
      EXPECT_OK(db.value().CheckTables(TemplateSchemaSql()));
      const core::Status whole = db.value().CheckIntegrity();
      EXPECT_EQ(whole.code(), c.damage ? kErrUnrecognizedFormat : 0) << whole.message();
    }
  }
}

// The check answers for the tables as SQLite makes them of the schema, however the schema is
// written: statements after a table's that change it, comments and semicolons within names,
// names in another case, further columns.
TEST(TemplateCheckTest, TheSchemaIsReadAsTheEngineReadsIt) {
  struct Case {
    const char* what;
    const char* schema;
    // Run one by one, so each entry holds a single statement.
    std::vector<const char*> copy;  // the statements that made the file
    int code;
    const char* message;
  };
  // Semicolons stand in a line comment, a quoted name and a block comment, and the last statement
  // ends without one. Cutting this text at each semicolon would break table A apart.
  const char* const kQuoted =
      "-- the table; its columns\n"
      "CREATE TABLE A (\"x;y\" TEXT, /* ; */ z TEXT) ;\n"
      "/* B */ CREATE TABLE B (w)";
  const Case cases[] = {
      {"the schema's own tables", kQuoted,
       {"CREATE TABLE A (\"x;y\" TEXT, /* ; */ z TEXT)", "CREATE TABLE B (w)"}, 0, ""},
      {"a column missing behind a semicolon in a name", kQuoted,
       {"CREATE TABLE A (\"x;y\" TEXT)", "CREATE TABLE B (w)"}, kErrItemNotFound,
       "No column z in table A"},
      {"the last table missing", kQuoted, {"CREATE TABLE A (\"x;y\" TEXT, z TEXT)"},
       kErrNoSuchTable, "No table B"},
      {"a column the schema adds after the table",
       "CREATE TABLE A (x TEXT);\nALTER TABLE A ADD COLUMN y TEXT;", {"CREATE TABLE A (x TEXT)"},
       kErrItemNotFound, "No column y in table A"},
      {"names in another case, further columns, written another way",
       "create table A (x, Y);\nCREATE  TABLE B (w);",
       {"CREATE TABLE a (X, y, more)", "CREATE TABLE B (w)"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir.File("BEX_1.MDB");
    std::ofstream{path};  // an empty file: an empty database
    core::Result<Database> db = Database::Open(path);
    ASSERT_OK(db);
    for (const char* sql : c.copy) ASSERT_OK(db.value().Execute(sql));
    core::Status s = db.value().CheckTables(c.schema);
    EXPECT_EQ(s.code(), c.code) << s.message();
    // On success only the code is compared; on failure the message must name the exact table or
    // column, as the program would report it.
    if (c.code != 0) {
      EXPECT_EQ(s.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace workdb
