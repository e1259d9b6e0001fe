/*
 * Puts the parts chosen in VORNS in place of one estimate line: the first part overwrites the
 * line, and the others become sub-rows directly behind it. ApplyAlternativeParts first compares
 * the line with the snapshot taken when it was opened and checks the line limit, then does its
 * writes in one transaction. PartColumns builds the goods columns for both kinds of row, and
 * kCopied names what a sub-row takes over from the snapshot.
 */
#include "main/replacement/alternative_write_back.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/mainscreen/estimate_lines.h"
#include "platform/forms/types.h"
#include "platform/text/vb.h"

namespace replacement {
namespace {

using text::vb::Trim;
using workdb::Value;

// A chosen part of VORNS.
struct ChosenPart {
  std::string number;
  std::string name;
  std::string suryo;
  std::string kakaku;
  std::string soubetsu;
  std::string setsuryo;
};

// The columns a sub-row takes from the line it belongs to.
constexpr std::string_view kCopied[] = {"TOKKIID",  "TOKKIFLG", "HONFLG",   "SHOCODE", "SUBBNO",
                                        "HANEXT",   "SAIYO",    "HAISHI",   "NENRYO",  "HAIKIR",
                                        "SHAKATA",  "ENGINE",   "TOKKI",    "MKRNAME", "NISUGATA",
                                        "NAIYOU",   "KONTANI",  "KYUNAME",  "YOUTO",   "BLTWAT",
                                        "KUCGNAME", "CRYBALL",  "KOUSHOKU", "JISKATA", "RLSEL"};

// The VORNSID order matters: the first row returned becomes the line itself. A column that yields
// no text is read as empty, and a failed MoveNext gives up the whole list rather than returning
// part of it.
core::Result<std::vector<ChosenPart>> ReadChosenParts(common::Bxmr& b) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs =
      b.g.gdbWork.OpenRecordset("SELECT * FROM VORNS WHERE SURYO >= 1 ORDER BY VORNSID;",
                                workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status();
  std::vector<ChosenPart> parts;
  for (workdb::Recordset& row = *rs.value(); !row.Eof();) {
    auto text = [&](std::string_view column) { return row.Text(column).value_or(""); };
    parts.push_back({text("SETPTSNO"), text("SETPTSNAME"), text("SURYO"), text("KAKAKU"),
                     text("SOUBETSU"), text("SETSURYO")});
    CORE_RETURN_IF_ERROR(row.MoveNext());
  }
  return parts;
}

// The price as TEKIYOU holds it: right-aligned in 10 characters.
std::string Tekiyou(const std::string& kakaku) {
  // A price of "1200" becomes six spaces and "1200", an empty price becomes ten spaces, and a text
  // longer than ten characters loses its leading ones.
  return text::vb::Right(std::string(10, ' ') + kakaku, 10);
}

// The goods columns of `part` on the line or a sub-row; `line` gives what a sub-row keeps.
std::vector<ColumnValue> PartColumns(const ChosenPart& part, const LineSnapshot& line,
                                     bool cancelled, bool sub_row) {
  const std::string tekiyou = Tekiyou(part.kakaku);
  std::string stored;
  const std::int64_t amount = mainscreen::LineAmount(part.suryo, tekiyou, stored);
  std::vector<ColumnValue> columns = {{"BXMRBNO", part.number},
                                      {"PTSNAME", part.name},
                                      {"SURYO", part.suryo},
                                      {"TEKIYOU", tekiyou},
                                      {"SOUBETU", part.soubetsu},
                                      {"SUBCALC", amount},
                                      {"JYOUKEN", ""},
                                      {"SHIFLG", " "},
                                      {"HANFLG", " "}};
  // Without a set quantity of its own, a sub-row takes KAZU from the line, while for the line
  // itself the column is left out of the list. ALTBNOFLG follows the same pattern when cancelled
  // is set.
  if (!Trim(part.setsuryo).empty()) {
    columns.push_back({"KAZU", part.setsuryo});
  } else if (sub_row) {
    columns.push_back({"KAZU", line.Get("KAZU")});
  }
  if (!cancelled) {
    columns.push_back({"ALTBNOFLG", " "});
  } else if (sub_row) {
    columns.push_back({"ALTBNOFLG", line.Get("ALTBNOFLG")});
  }
  if (!sub_row) columns.push_back({"ALTBNO", ""});
  return columns;
}

// The line as it stands now equals the line as it was read.
bool Unchanged(const LineSnapshot& opened, const LineSnapshot& now) {
  // Columns are compared by position, name and displayed value. The separate null test keeps a
  // null apart from an empty text even where both display alike.
  const std::vector<ColumnValue>& a = opened.All();
  const std::vector<ColumnValue>& b = now.All();
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].column != b[i].column || a[i].value.ToDisplay() != b[i].value.ToDisplay() ||
        a[i].value.IsNull() != b[i].value.IsNull()) {
      return false;
    }
  }
  return true;
}

}  // namespace

WriteBack ApplyAlternativeParts(common::Bxmr& b, const LineSnapshot& opened, bool cancelled) {
  core::Result<std::vector<ChosenPart>> parts = ReadChosenParts(b);
  if (!parts.ok()) {
    common::ShowFailure(b, parts.status());
    return WriteBack::kFailed;
  }
  if (parts.value().empty()) return WriteBack::kNothingChosen;
  const int cid = static_cast<int>(opened.Get("CID").AsInteger().value_or(0));
  core::Result<std::optional<LineSnapshot>> now = ReadLine(b, cid);
  if (!now.ok()) {
    common::ShowFailure(b, now.status());
    return WriteBack::kFailed;
  }
  // A line that no longer exists counts as changed too. This test must come before any write,
  // because the sub-rows are filled from the opened snapshot and would otherwise carry outdated
  // values.
  if (!now.value().has_value() || !Unchanged(opened, *now.value())) {
    b.host.MsgBox(kLineChangedText, forms::kMbExclamation, b.g.gstrTitle);
    mainscreen::ShowEstimateTotal(b);
    return WriteBack::kLineChanged;
  }
  // The first part reuses the existing line, so three chosen parts add two lines, and one part
  // adds none and skips the limit test.
  const int added = static_cast<int>(parts.value().size()) - 1;
  if (added > 0) {
    core::Result<int> lines = CountLines(b);
    if (lines.ok() && lines.value() + added > mainscreen::kMaxEstimateLines) {
      common::ShowMessage(b, mainscreen::kMsgTooManyLines);
      return WriteBack::kTooManyLines;
    }
  }
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  const core::Status written = common::WriteInOneTransaction(b, [&]() -> core::Status {
    const std::vector<ChosenPart>& chosen = parts.value();
    CORE_RETURN_IF_ERROR(RewriteLine(b, cid, PartColumns(chosen[0], opened, cancelled, false)));
    if (added == 0) return core::Status::Ok();
    // The lines behind must move before the copies are added, to free their numbers: with cid 5
    // and two added parts, the sub-rows take 6 and 7.
    CORE_RETURN_IF_ERROR(ShiftLinesBehind(b, cid, added, false));
    for (int j = 1; j <= added; ++j) {
      std::vector<ColumnValue> copy =
          PartColumns(chosen[static_cast<std::size_t>(j)], opened, cancelled, true);
      for (std::string_view name : kCopied) copy.push_back({std::string(name), opened.Get(name)});
      CORE_RETURN_IF_ERROR(AddLineCopy(b, cid + j, copy));
    }
    return core::Status::Ok();
  });
  // The current row moves to the last sub-row, 7 in that example, and stays where it was when the
  // write failed.
  if (written.ok()) b.g.gintCurRow = static_cast<std::int16_t>(cid + added);
  if (common::MainWindow* main = b.screens.main_window()) main->RefreshLines();
  mainscreen::ShowEstimateTotal(b);
  // The pointer is restored before the failure is shown, so the hourglass does not stay on while
  // the message is up.
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
  if (!written.ok()) {
    common::ShowFailure(b, written);
    return WriteBack::kFailed;
  }
  return WriteBack::kApplied;
}

}  // namespace replacement
