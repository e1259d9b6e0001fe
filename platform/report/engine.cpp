/*
 * Runs print jobs from one process-wide state that holds the open flag, the numbered jobs and the
 * output. Opening a job parses its template; later calls look the job up by number and only record
 * the printer, table locations and copies in it. PEStartPrintJob does the real work: it reads each
 * table through the work database, lays the rows out and passes the document to the current
 * output. The state has no lock, so calls must not overlap.
 */
#include "platform/report/engine.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/errors.h"
#include "platform/report/layout.h"
#include "platform/report/qt_output.h"
#include "platform/report/report_template.h"
#include "platform/text/sjis.h"
#include "platform/winapi/paths.h"
#include "platform/workdb/database.h"

namespace report {
namespace {

// `locations` has one entry per template table, at the same index, and an entry is empty until
// PESetNthTableLocation fills it.
struct Job {
  std::string template_path;  // as the caller gave it, for messages
  Template tmpl;
  std::vector<std::optional<std::string>> locations;  // per table, as given (Windows or host path)
  std::optional<PrintTarget> printer;
  bool to_printer = false;
};

// next_job keeps counting when the engine is closed and reopened, so a number from an earlier
// session never matches a newer job.
struct EngineState {
  bool open = false;
  int next_job = 1;
  std::map<int, Job> jobs;
  std::shared_ptr<Output> output;  // nullptr: the Qt output
};

EngineState& State() {
  static EngineState state;
  return state;
}

// The Qt output is built on the first print that needs it; while a replacement is set, it is not
// constructed here.
Output& CurrentOutput() {
  EngineState& s = State();
  if (s.output) return *s.output;
  static QtOutput qt;
  return qt;
}

core::Result<std::string> HostPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return winapi::Root::Default().Map(path);
}

// The pointer leads into the map, whose entries do not move when others are added; it holds until
// the job is closed or the engine is.
core::Result<Job*> FindJob(int job) {
  EngineState& s = State();
  if (!s.open) return core::Status::InWords(kErrEngineNotOpen, "印刷エンジンが開かれていません");
  auto it = s.jobs.find(job);
  if (it == s.jobs.end()) {
    return core::Status::InWords(kErrBadJob, "印刷ジョブ " + std::to_string(job) + " はありません");
  }
  return &it->second;
}

// Reads one table of the template from its database file, in the template's order.
core::Result<TableData> ReadTable(const TableRef& ref, const std::string& location) {
  auto host = HostPath(location);
  auto fail = [&](const std::string& why) {
    // The engine's reason is no text for the clerk: the box names the database file.
    return core::Status(kErrTableUnreadable,
                        "表 " + ref.name + " を読めません (" + location + "): " + why)
        .About(location);
  };
  if (!host.ok()) return fail(host.status().message());
  auto db = workdb::Database::Open(host.value());
  if (!db.ok()) return fail(db.status().message());
  // The names were checked to be plain identifiers when the template was parsed; they are quoted
  // so that SQLite reads them as names whatever they spell.
  std::string sql = "SELECT * FROM \"" + ref.name + "\"";
  // An order of A, B appends ORDER BY "A", "B"; an empty order adds nothing and leaves the row
  // order to SQLite.
  for (std::size_t i = 0; i < ref.order.size(); ++i) {
    sql += (i == 0 ? " ORDER BY \"" : ", \"") + ref.order[i] + "\"";
  }
  auto rs = db.value().OpenRecordset(sql, workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return fail(rs.status().message());
  workdb::Recordset& set = *rs.value();
  TableData data;
  for (int i = 0; i < set.FieldCount(); ++i) {
    std::string name = set.FieldName(i);
    // Column names are stored in upper case whatever the database spells. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    data.columns.push_back(std::move(name));
  }
  // A failure at any row fails the whole table, so a report is never laid out from part of its
  // rows.
  while (!set.Eof()) {
    auto row = set.CurrentRow();
    if (!row.ok()) return fail(row.status().message());
    data.rows.push_back(std::move(row).value());
    core::Status moved = set.MoveNext();
    if (!moved.ok()) return fail(moved.message());
  }
  return data;
}

}  // namespace

TableLocation MakeTableLocation(std::string_view path) {
  TableLocation loc;
  loc.location.fill(' ');
  // Cutting to 255 bytes leaves room for the NUL: a 20-byte path puts it at index 20, with blanks
  // from 21 to 255.
  std::string sjis = text::CutSjis(text::ToSjis(path), loc.location.size() - 1);
  std::copy(sjis.begin(), sjis.end(), loc.location.begin());
  loc.location[sjis.size()] = '\0';
  return loc;
}

core::Status PEOpenEngine() {
  State().open = true;
  return core::Status::Ok();
}

core::Result<int> PEOpenPrintJob(std::string_view template_path) {
  EngineState& s = State();
  if (!s.open) return core::Status::InWords(kErrEngineNotOpen, "印刷エンジンが開かれていません");
  auto host = HostPath(std::string(template_path));
  if (!host.ok()) {
    return core::Status(kErrTemplateNotFound,
                        "印刷テンプレートがありません: " + std::string(template_path),
                        core::Cause::kNotFound)
        .About(template_path);
  }
  auto tmpl = LoadTemplate(host.value());
  if (!tmpl.ok()) return tmpl.status().About(template_path);
  Job job;
  job.template_path = template_path;
  job.tmpl = std::move(tmpl).value();
  // Creates one unset location per table; the number is taken only after parsing succeeds, so a
  // failed open uses none up.
  job.locations.resize(job.tmpl.tables.size());
  int number = s.next_job++;
  s.jobs.emplace(number, std::move(job));
  return number;
}

core::Status PESelectPrinter(int job, std::string_view driver, std::string_view device,
                             std::string_view port) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  if (device.empty()) return core::Status::InWords(kErrNoPrinter, "プリンタが選ばれていません");
  // Replaces the whole target, copies included, so selecting a printer after PEOutputToPrinter
  // sets the count back to 1.
  j.value()->printer = PrintTarget{std::string(driver), std::string(device), std::string(port), 1};
  return core::Status::Ok();
}

core::Result<int> PEGetNTables(int job) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  return static_cast<int>(j.value()->tmpl.tables.size());
}

core::Status PESetNthTableLocation(int job, int n, const TableLocation& location) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  Job& jb = *j.value();
  if (n < 0 || n >= static_cast<int>(jb.locations.size())) {
    return core::Status::InWords(kErrBadTableIndex, "表番号 " + std::to_string(n) + " は " +
                                                        jb.template_path + " にありません");
  }
  if (location.struct_size != kTableLocationSize) {
    return core::Status::InWords(kErrBadTableLocation, "表の場所の大きさが正しくありません");
  }
  // The path ends at the NUL; a record without one holds a path of the full 256 bytes.
  std::string_view bytes(location.location.data(), location.location.size());
  // Without a NUL, find gives npos and substr keeps all 256 bytes; blanks used as filling are then
  // trimmed from the end.
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string path = text::FromSjis(bytes);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (path.empty()) return core::Status::InWords(kErrBadTableLocation, "表の場所が空です");
  // Reached only after every check, so a refused call leaves an earlier location in place.
  jb.locations[n] = std::move(path);
  return core::Status::Ok();
}

core::Status PEOutputToPrinter(int job, int copies) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  if (copies < 1) return core::Status::InWords(kErrNoDestination, "部数が正しくありません");
  j.value()->to_printer = true;
  // Makes a target to hold the copies when no printer was selected; PEStartPrintJob still checks
  // its device name.
  if (!j.value()->printer) j.value()->printer = PrintTarget{};
  j.value()->printer->copies = copies;
  return core::Status::Ok();
}

core::Status PEStartPrintJob(int job, bool /*wait_until_done*/) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  Job& jb = *j.value();
  // PEOutputToPrinter sets the flag and the target together, so past this check `printer` holds a
  // value.
  if (!jb.to_printer) return core::Status::InWords(kErrNoDestination, "出力先が指定されていません");
  if (jb.printer->device.empty()) {
    return core::Status::InWords(kErrNoPrinter, "プリンタが選ばれていません");
  }
  DataSet data;
  // Every table is read before layout begins, so an unset or unreadable one returns before the
  // output is touched.
  for (std::size_t t = 0; t < jb.tmpl.tables.size(); ++t) {
    const TableRef& ref = jb.tmpl.tables[t];
    if (!jb.locations[t]) {
      return core::Status::InWords(kErrTableNotSet,
                                   "表 " + ref.name + " の場所が指定されていません");
    }
    auto table = ReadTable(ref, *jb.locations[t]);
    if (!table.ok()) return table.status();
    data.emplace(ref.alias, std::move(table).value());
  }
  auto doc = Layout(jb.tmpl, data);
  if (!doc.ok()) return doc.status();
  std::string_view name = std::string_view(jb.template_path);
  // With no separator, find_last_of gives npos and adding 1 wraps to 0, keeping the whole name.
  // "C:\X\WBEX01.RPT" becomes "WBEX01.RPT", then "WBEX01" below.
  name = name.substr(name.find_last_of("\\/") + 1);
  doc.value().name = std::string(name.substr(0, name.rfind('.')));
  // The job stays open whether or not printing succeeds; starting it again reads the tables
  // afresh.
  return CurrentOutput().Print(doc.value(), *jb.printer);
}

core::Status PEClosePrintJob(int job) {
  auto j = FindJob(job);
  if (!j.ok()) return j.status();
  State().jobs.erase(job);
  return core::Status::Ok();
}

core::Status PECloseEngine() {
  EngineState& s = State();
  if (!s.open) return core::Status::InWords(kErrEngineNotOpen, "印刷エンジンが開かれていません");
  // Drops the jobs but not the output, so one set with SetOutput survives closing and reopening.
  s.jobs.clear();
  s.open = false;
  return core::Status::Ok();
}

std::shared_ptr<Output> SetOutput(std::shared_ptr<Output> output) {
  std::shared_ptr<Output> before = std::move(State().output);
  State().output = std::move(output);
  return before;
}

}  // namespace report
