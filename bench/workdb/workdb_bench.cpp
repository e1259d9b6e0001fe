// The work database's share of a translation, on an estimate of 150 lines.
//
//   - LineWrite: what a resolver writes for one line, in one transaction: the line read by its
//     CID, edited (25 columns) and updated, the notes number (the highest TOKKIID), and four notes
//     rows appended through TOKKI_TBL after its row count; once on the run's private copy, once
//     on a file opened shared (the engine's journal on disk, every commit synced);
//   - Requery150: the list of the main window read again (every column of every line).
// The anchor of each is the same work on SQLite used directly, every statement prepared once, on
// a connection set up as the private copy is.
//   - CheckCopy: the start-up's check of the run's copy: its pages (Database::CheckIntegrity),
//     then its tables against the template's schema (Database::CheckTables), on a fresh
//     connection as the start-up opens the copy: on a copy of the template, and on a copy whose
//     last table has a further column, which the one query of the tables as the schema writes
//     them does not take, so that it is checked table by table and column by column (as every
//     copy was before). Its anchor is the open and close of the copy alone;
//   - CheckCopy/Pages: the check of the template copy's pages alone, against the same anchor.
// The program ends with the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/catalogue.h"
#include "bench/support/ratio_reporter.h"
#include "platform/workdb/database.h"
#include "platform/workdb/template_schema.h"

namespace {

using workdb::Database;
using workdb::OpenMode;
using workdb::RecordsetType;
using workdb::Value;

constexpr int kLines = 150;
constexpr int kNotesPerLine = 4;

const char* const kLineColumns[] = {
    "PARTSNO", "SHOCODE", "BXMRBNO", "SHIFLG",   "TOKKIFLG", "JUNBNO",  "SOUBETU",
    "TEKIYOU", "SUBCALC", "JYOUKEN", "KYUNAME",  "YOUTO",    "BLTWAT",  "KUCGNAME",
    "CRYBALL", "KOUSHOKU", "TOKKI",  "HONFLG",   "ALTBNO",   "ALTBNOFLG", "SHIKIBETU",
    "SAIYO",   "HAISHI",  "NENRYO",  "ENGINE"};
const char* const kNoteColumns[] = {"BXMRBNO", "JUNBNO", "KYUNAME", "YOUTO",   "BLTWAT",
                                    "KUCGNAME", "CRYBALL", "KOUSHOKU", "TOKKI", "SAIYO"};

Value ValueFor(const char* column, int n) {
  if (std::string(column) == "SUBCALC") return Value(1980.0 * (n % 5 + 1));
  return Value(std::string(column).substr(0, 3) + "-" + std::to_string(n));
}

// A fresh copy of the template with 150 lines waiting for their translation.
std::string FreshCopy(const std::string& name) {
  const std::string dir = bench::BenchDir() + "/workdb";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  std::filesystem::remove(path);
  std::filesystem::copy_file(BXMR_WORKDB_TEMPLATE, path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int cid = 1; cid <= kLines; ++cid) {
    char sql[300];
    std::snprintf(sql, sizeof sql,
                  "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG) "
                  "VALUES (%d, %d, '031', 'B%06d', 2, 'name %d', '0')",
                  cid, cid, cid, cid);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// The resolver's writes for line `cid`, through the layer, as the resolvers make them.
bool WriteLine(Database& db, int cid) {
  if (!db.BeginTrans().ok()) return false;
  auto line = db.OpenRecordset("SELECT * FROM WBXMR01  WHERE CID = " + std::to_string(cid) + ";");
  if (!line.ok() || line.value()->Eof() || !line.value()->Edit().ok()) return false;
  for (const char* column : kLineColumns) {
    if (!line.value()->SetField(column, ValueFor(column, cid)).ok()) return false;
  }
  auto max = db.OpenRecordset("SELECT MAX(TOKKIID) AS MAXID FROM WBXMR01;",
                              RecordsetType::kForwardOnly);
  if (!max.ok()) return false;
  const std::int64_t id = max.value()->Integer("MAXID").value_or(0) + 1;
  if (!line.value()->SetField("TOKKIID", id).ok() || !line.value()->Update().ok()) return false;
  auto notes = db.OpenRecordset("TOKKI_TBL");
  if (!notes.ok()) return false;
  workdb::Recordset& rs = *notes.value();
  std::int64_t row = 1;
  if (!rs.Eof()) {
    rs.MoveLast().IgnoreError();
    row = rs.RecordCount() + 1;
  }
  for (int i = 0; i < kNotesPerLine; ++i, ++row) {
    if (!rs.AddNew().ok() || !rs.SetField("CID", row).ok()) return false;
    for (const char* column : kNoteColumns) {
      if (!rs.SetField(column, ValueFor(column, cid * 10 + i)).ok()) return false;
    }
    if (!rs.SetField("TOKKIID", id).ok() || !rs.Update().ok()) return false;
  }
  return db.CommitTrans().ok();
}

// The same writes on SQLite used directly.
struct Direct {
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*> stmts;

  explicit Direct(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY;"
                     " PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  }
  ~Direct() {
    for (auto& [sql, s] : stmts) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  sqlite3_stmt* Stmt(const std::string& sql) {
    sqlite3_stmt*& s = stmts[sql];
    if (s == nullptr) sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    sqlite3_reset(s);
    return s;
  }
  static void Bind(sqlite3_stmt* s, int at, const Value& v) {
    if (v.IsReal()) {
      sqlite3_bind_double(s, at, v.AsDouble().value());
    } else if (v.IsInteger()) {
      sqlite3_bind_int64(s, at, v.AsInteger().value());
    } else {
      const std::string t = v.AsText().value();
      sqlite3_bind_text(s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
  }
  bool WriteLine(int cid) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = Stmt("SELECT rowid, * FROM WBXMR01 WHERE CID = ?");
    sqlite3_bind_int(read, 1, cid);
    if (sqlite3_step(read) != SQLITE_ROW) return false;
    const sqlite3_int64 rowid = sqlite3_column_int64(read, 0);
    for (int i = 1; i < sqlite3_column_count(read); ++i) benchmark::DoNotOptimize(sqlite3_column_text(read, i));
    std::string update = "UPDATE WBXMR01 SET TOKKIID = ?";
    for (const char* column : kLineColumns) update += std::string(", ") + column + " = ?";
    update += " WHERE rowid = ?";
    sqlite3_stmt* max = Stmt("SELECT MAX(TOKKIID) FROM WBXMR01");
    sqlite3_step(max);
    const sqlite3_int64 id = sqlite3_column_int64(max, 0) + 1;
    sqlite3_stmt* up = Stmt(update);
    sqlite3_bind_int64(up, 1, id);
    int at = 2;
    for (const char* column : kLineColumns) Bind(up, at++, ValueFor(column, cid));
    sqlite3_bind_int64(up, at, rowid);
    if (sqlite3_step(up) != SQLITE_DONE) return false;
    sqlite3_stmt* count = Stmt("SELECT count(*) FROM TOKKI_TBL");
    sqlite3_step(count);
    sqlite3_int64 row = sqlite3_column_int64(count, 0) + 1;
    std::string insert = "INSERT INTO TOKKI_TBL (CID, TOKKIID";
    std::string marks = "?, ?";
    for (const char* column : kNoteColumns) {
      insert += std::string(", ") + column;
      marks += ", ?";
    }
    insert += ") VALUES (" + marks + ")";
    for (int i = 0; i < kNotesPerLine; ++i, ++row) {
      sqlite3_stmt* ins = Stmt(insert);
      sqlite3_bind_int64(ins, 1, row);
      sqlite3_bind_int64(ins, 2, id);
      int k = 3;
      for (const char* column : kNoteColumns) Bind(ins, k++, ValueFor(column, cid * 10 + i));
      if (sqlite3_step(ins) != SQLITE_DONE) return false;
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

// Every 150 lines the notes rows are emptied outside the timing, so that every round writes on
// an estimate of the same size.
template <typename Write, typename Reset>
void WriteLines(benchmark::State& state, Write&& write, Reset&& reset) {
  int cid = 0;
  for (auto _ : state) {
    if (cid == kLines) {
      state.PauseTiming();
      reset();
      cid = 0;
      state.ResumeTiming();
    }
    if (!write(++cid)) state.SkipWithError("write failed");
  }
}

void BM_LineWrite(benchmark::State& state, OpenMode mode) {
  Database db =
      Database::Open(FreshCopy(mode == OpenMode::kPrivateCopy ? "BEX_1.MDB" : "BEX_2.MDB"), mode)
          .value();
  WriteLines(state, [&](int cid) { return WriteLine(db, cid); },
             [&] { db.Execute("DELETE FROM TOKKI_TBL").IgnoreError(); });
}

void BM_Direct_LineWrite(benchmark::State& state) {
  Direct direct(FreshCopy("BEX_3.MDB"));
  WriteLines(state, [&](int cid) { return direct.WriteLine(cid); },
             [&] { sqlite3_exec(direct.db, "DELETE FROM TOKKI_TBL", nullptr, nullptr, nullptr); });
}

void BM_Requery150(benchmark::State& state) {
  Database db = Database::Open(FreshCopy("BEX_4.MDB"), OpenMode::kPrivateCopy).value();
  for (auto _ : state) {
    auto rs = db.OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID");
    int rows = 0;
    for (workdb::Recordset& r = *rs.value(); !r.Eof(); r.MoveNext().IgnoreError(), ++rows) {
      benchmark::DoNotOptimize(r.CurrentRow());
    }
    if (rows != kLines) state.SkipWithError("rows missing");
  }
}

void BM_Direct_Requery150(benchmark::State& state) {
  Direct direct(FreshCopy("BEX_5.MDB"));
  for (auto _ : state) {
    sqlite3_stmt* s = direct.Stmt("SELECT rowid, * FROM WBXMR01 ORDER BY CID");
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int i = 1; i < sqlite3_column_count(s); ++i) {
        switch (sqlite3_column_type(s, i)) {
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, i)));
            break;
          case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(s, i));
            break;
          case SQLITE_NULL:
            row.emplace_back();
            break;
          default:
            row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                         sqlite3_column_bytes(s, i)));
        }
      }
      benchmark::DoNotOptimize(row);
      ++rows;
    }
    if (rows != kLines) state.SkipWithError("rows missing");
  }
}

// A copy of the template for the check, with `sql` run on it.
std::string CheckedCopy(const std::string& name, const char* sql) {
  const std::string path = FreshCopy(name);
  if (sql != nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  return path;
}

// `tables`: the check of the tables too, as the start-up makes it; otherwise the pages alone.
void BM_CheckCopy(benchmark::State& state, const char* sql, bool tables) {
  const std::string path = CheckedCopy(sql == nullptr ? "BEX_6.MDB" : "BEX_7.MDB", sql);
  for (auto _ : state) {
    core::Result<Database> db = Database::Open(path, OpenMode::kPrivateCopy);
    if (!db.ok() || !db.value().CheckIntegrity().ok() ||
        (tables && !db.value().CheckTables(workdb::TemplateSchemaSql()).ok())) {
      state.SkipWithError("the copy was refused");
      break;
    }
  }
}

void BM_OpenCopy(benchmark::State& state) {
  const std::string path = CheckedCopy("BEX_8.MDB", nullptr);
  for (auto _ : state) {
    core::Result<Database> db = Database::Open(path, OpenMode::kPrivateCopy);
    if (!db.ok()) state.SkipWithError("the copy could not be opened");
    benchmark::DoNotOptimize(db);
  }
}

BENCHMARK_CAPTURE(BM_LineWrite, PrivateCopy, OpenMode::kPrivateCopy);
BENCHMARK_CAPTURE(BM_LineWrite, Shared, OpenMode::kShared);
BENCHMARK(BM_Direct_LineWrite);
BENCHMARK(BM_Requery150);
BENCHMARK(BM_Direct_Requery150);
BENCHMARK_CAPTURE(BM_CheckCopy, Template, nullptr, true);
BENCHMARK_CAPTURE(BM_CheckCopy, TableByTable, "ALTER TABLE VORNS ADD COLUMN FURTHER TEXT", true);
BENCHMARK_CAPTURE(BM_CheckCopy, Pages, nullptr, false);
BENCHMARK(BM_OpenCopy);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_LineWrite/PrivateCopy", "BM_Direct_LineWrite", ""},
       {"BM_LineWrite/Shared", "BM_Direct_LineWrite", "a file opened shared"},
       {"BM_LineWrite/Shared", "BM_LineWrite/PrivateCopy", "what the private copy saves"},
       {"BM_Requery150", "BM_Direct_Requery150", ""},
       {"BM_CheckCopy/Template", "BM_OpenCopy", "the start-up's check of its copy"},
       {"BM_CheckCopy/TableByTable", "BM_OpenCopy", "the check table by table"},
       {"BM_CheckCopy/Template", "BM_CheckCopy/TableByTable", ""},
       {"BM_CheckCopy/Pages", "BM_OpenCopy", "the check of the copy's pages"}});
}
