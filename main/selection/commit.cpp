// The commit of the clerk's marks: a candidate marked or unmarked, the marks of the line on
// screen written into the estimate (the first into the line, further ones into new lines right
// after it, the following lines parked and renumbered), within the estimate's 150 lines.
#include <algorithm>
#include <memory>
#include <string>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/resolve_common.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr02.h"
#include "main/selection/fwbxmr03.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;
using workdb::RecordsetType;

constexpr char kMarked[] = "**";
constexpr char kUnmarked[] = "  ";

// The screen's No. box emptied with the focus, and its grid re-read.
void AfterToggle(Bxmr& b, bool reread) {
  fWBxmr03* form = SelectionForm(b);
  if (form == nullptr) return;
  form->ClearSelectNo();
  if (reread) form->RereadCandidates();
}

// The line listed on screen still waits for this commit: in state '2', with the part code it
// was listed with. The screen is modeless, so the line may have changed meanwhile.
bool ListedLineWaits(Bxmr& b) {
  const common::BxmrState& g = b.g;
  if (g.gintGoodsKind == 0 || g.listed_line_committed) return false;
  auto rs = goods::OpenLine(b, g.gintCandidateCid);
  if (!rs.ok() || rs.value()->Eof()) return false;
  return goods::TextOf(*rs.value(), "HONFLG").value_or("") == "2" &&
         goods::TextOf(*rs.value(), "PARTSNO").value_or("") == g.listed_parts_no;
}

// After a commit the line on screen is done: nothing is left to commit a second time.
void ClearListing(Bxmr& b) {
  b.g.gintGoodsKind = 0;
  b.g.gintCandidateCid = 0;
  b.g.listed_line_committed = true;
}

// The screen closed from inside a commit (the estimate is full), unless it is closing already.
void CloseScreen(Bxmr& b) {
  fWBxmr03* form = SelectionForm(b);
  if (form != nullptr && !form->Unloading()) form->App().Unload(*form).IgnoreError();
}

// What one commit did.
enum class Written { kNothing, kMarks, kFull, kFailed };

// Writes the marked rows of `table` into line gintCandidateCid, as one transaction: kNothing
// when the line is gone or no row is marked (then `sets` holds the open line, or none).
Written WriteMarks(Bxmr& b, const std::string& table, CommitSets& sets) {
  common::BxmrState& g = b.g;
  auto line = goods::OpenLine(b, g.gintCandidateCid);
  if (!line.ok() || line.value()->Eof()) return Written::kNothing;
  sets.grsSelLine = std::move(line.value());
  const int lines = mainscreen::CountEstimateLines(b);
  auto marked = g.gdbWork.OpenRecordset(
      "SELECT * FROM " + table + "  WHERE SELFLG = '**' ORDER BY RECID;", RecordsetType::kDynaset);
  if (!marked.ok() || marked.value()->Eof()) return Written::kNothing;
  sets.grsSelCandidates = std::move(marked.value());
  workdb::Recordset& candidates = *sets.grsSelCandidates;
  candidates.MoveLast().IgnoreError();
  const int marks = candidates.RecordCount();
  candidates.MoveFirst().IgnoreError();

  const std::int16_t cid =
      static_cast<std::int16_t>(sets.grsSelLine->Integer("CID").value_or(g.gintCandidateCid));
  std::int16_t full = 0;
  const core::Status s = common::WriteInOneTransaction(b, [&]() -> core::Status {
    CORE_RETURN_IF_ERROR(WriteSelectedGoods(b, sets, 0, 0));
    if (marks >= 2 && lines >= 2 && cid != lines) {
      CORE_RETURN_IF_ERROR(CheckLineCapacity(b, marks, lines, cid, full));
    }
    if (marks >= 2) {
      std::int16_t new_cid = static_cast<std::int16_t>(cid + 1);
      for (int added = 0; added < marks - 1; ++added, ++new_cid) {
        if (lines + added >= mainscreen::kMaxEstimateLines) {
          full = 1;
          break;
        }
        CORE_RETURN_IF_ERROR(WriteSelectedGoods(b, sets, 1, new_cid));
      }
      if (cid != lines) CORE_RETURN_IF_ERROR(RenumberLines(b, cid));
    }
    return core::Status::Ok();
  });
  if (!s.ok()) {
    common::ShowFailure(b, s);
    return Written::kFailed;
  }
  return full != 0 ? Written::kFull : Written::kMarks;
}

// The estimate is full: message 14, the main list refreshed, the focus into the part-code box,
// the screen closed.
void StopAtTheLimit(Bxmr& b) {
  common::ShowMessage(b, kMsgTooManyLines);
  mainscreen::RefreshMainGrid(b).IgnoreError();
  if (common::MainWindow* main = b.screens.main_window()) main->FocusPartCode();
  CloseScreen(b);
}

}  // namespace

std::int16_t ToggleCandidate(Bxmr& b, const std::string& table, std::int16_t number,
                             std::int16_t mode) {
  common::BxmrState& g = b.g;
  if (number != 0) {
    auto rs = g.gdbWork.OpenRecordset("SELECT * FROM " + table + "  WHERE RECID = ?;",
                                      RecordsetType::kDynaset, {number});
    if (table.empty() || !rs.ok() || rs.value()->Eof()) {
      common::ShowMessage(b, kMsgOutOfRange);
      AfterToggle(b, false);
      return 1;
    }
    workdb::Recordset& row = *rs.value();
    if (mode >= 0 && mode <= 2) {
      const bool marked = goods::TextOf(row, "SELFLG").value_or("") == kMarked;
      const char* value = mode == 1 ? kMarked : mode == 2 ? kUnmarked : marked ? kUnmarked : kMarked;
      core::Status kept = row.Edit();
      if (kept.ok()) kept = row.SetField("SELFLG", value);
      if (kept.ok()) kept = row.Update();
      if (!kept.ok()) {
        // A mark not kept would be missing at the commit: the clerk is told, and the list
        // shows the candidates as they are stored.
        row.CancelUpdate().IgnoreError();
        TellChoiceNotKept(b, kept);
      }
    }
    AfterToggle(b, true);
    return 1;
  }
  // The commit of the line on screen: nothing without one; a line that no longer waits as it
  // was listed is listed again.
  if (g.gintGoodsKind == 0 || g.listed_line_committed || table.empty()) return 1;
  if (!ListedLineWaits(b)) {
    ProcessPendingLines(b);
    return 1;
  }
  auto marked = g.gdbWork.OpenRecordset(
      "SELECT * FROM " + table + "  WHERE SELFLG = '**';", RecordsetType::kForwardOnly);
  const bool any = marked.ok() && !marked.value()->Eof();
  return CommitCandidateRow(b, any ? 1 : 0, table) != 0 ? 1 : 0;
}

std::int16_t CommitCandidateRow(Bxmr& b, std::int16_t marked, const std::string& table) {
  CommitSets sets;
  Written written = Written::kNothing;
  if (marked != 0) written = WriteMarks(b, table, sets);
  if (written == Written::kFailed) return 1;
  if (written == Written::kNothing) {
    // Nothing marked: the line is recorded as none chosen.
    auto line = goods::OpenLine(b, b.g.gintCandidateCid);
    if (line.ok() && !line.value()->Eof()) {
      workdb::Recordset& rs = *line.value();
      goods::FieldWriter w(rs);
      if (rs.Edit().ok()) {
        w.Set("BXMRBNO", kNoneChosen).Set("HONFLG", "1");
        if (w.status().ok()) {
          if (core::Status u = rs.Update(); !u.ok()) common::ShowFailure(b, u);
        } else {
          rs.CancelUpdate().IgnoreError();
        }
      }
    }
  }
  ClearListing(b);
  if (written == Written::kFull) {
    std::int16_t pending = 0;
    mainscreen::ResetPendingLines(b, pending);
    StopAtTheLimit(b);
    return 1;
  }
  return 0;
}

std::int16_t CommitCandidateTable(Bxmr& b, const std::string& table) {
  if (table.empty()) return 0;
  CommitSets sets;
  const Written written =
      ListedLineWaits(b) ? WriteMarks(b, table, sets) : Written::kNothing;
  ClearListing(b);
  // Nothing marked, or the line gone: it goes back to '0' with every other line still waiting.
  std::int16_t pending = 0;
  mainscreen::ResetPendingLines(b, pending);
  if (written == Written::kFull) {
    StopAtTheLimit(b);
    return 1;
  }
  return 0;
}

core::Status CheckLineCapacity(Bxmr& b, int marks, int lines, std::int16_t cid,
                               std::int16_t& full) {
  full = lines + marks - 1 > mainscreen::kMaxEstimateLines ? 1 : 0;
  auto rs = b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01 order by CID;");
  if (!rs.ok()) return rs.status();
  workdb::Recordset& all = *rs.value();
  if (all.Eof()) return core::Status::Ok();
  // Above the estimate and above any line there already: the lines parked here never meet the
  // further lines of the commit or a line of the estimate.
  all.MoveLast().IgnoreError();
  std::int64_t highest = all.Integer("CID").value_or(0);
  all.MoveFirst().IgnoreError();
  std::int64_t next = std::max<std::int64_t>(mainscreen::kMaxEstimateLines, highest) + 1;
  for (; !all.Eof(); all.MoveNext().IgnoreError()) {
    if (all.Integer("CID").value_or(0) <= cid) continue;
    CORE_RETURN_IF_ERROR(all.Edit());
    CORE_RETURN_IF_ERROR(all.SetField("CID", next++));
    CORE_RETURN_IF_ERROR(all.Update());
  }
  return core::Status::Ok();
}

core::Status RenumberLines(Bxmr& b, std::int16_t cid) {
  auto rs = b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID;");
  if (!rs.ok()) return rs.status();
  std::int64_t next = cid + 1;
  std::int64_t shown = 0;
  for (workdb::Recordset& all = *rs.value(); !all.Eof(); all.MoveNext().IgnoreError()) {
    core::Result<workdb::Value> display = all.Fields("DSPCID");
    if (!display.ok()) return display.status();
    if (all.Integer("CID").value_or(0) <= cid) {
      if (!display.value().IsNull()) shown = static_cast<std::int64_t>(vb::Val(display.value().ToDisplay()));
      continue;
    }
    CORE_RETURN_IF_ERROR(all.Edit());
    CORE_RETURN_IF_ERROR(all.SetField("CID", next++));
    if (!vb::Trim(goods::TextOf(all, "PARTSNO").value_or("")).empty()) {
      CORE_RETURN_IF_ERROR(all.SetField("DSPCID", ++shown));
    }
    CORE_RETURN_IF_ERROR(all.Update());
  }
  return core::Status::Ok();
}

}  // namespace selection
