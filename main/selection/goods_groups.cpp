// The goods groups to estimate lines: the marked groups of the goods-group selection, whole
// groups expanded into their members, every part code of a goods code appended as a line.
#include <set>
#include <string>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/resolve_common.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/selection/fwbxmr02.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;
using recmgr::PcdnmRecord;

constexpr const char* kGroupTables[] = {"ENTSHO_TBL", "ENTSHO_TBL2"};

// A row that stands for a whole group: a three-character code ending in "0".
bool IsWholeGroup(const std::string& code) {
  const std::string t = vb::Trim(code);
  return vb::Len(t) == 3 && vb::Right(t, 1) == "0";
}

// The goods codes a chosen row stands for: a whole group's members in both group tables (the
// codes of its group not ending in "0"), any other row its own code.
std::vector<std::string> CodesOf(Bxmr& b, const std::string& code) {
  if (!IsWholeGroup(code)) return {code};
  std::vector<std::string> members;
  for (const char* table : kGroupTables) {
    auto rs = b.g.gdbWork.OpenRecordset(
        std::string("SELECT SHOCODE FROM ") + table + " WHERE SHOCODE2 = ?",
        workdb::RecordsetType::kForwardOnly, {vb::Left(vb::Trim(code), 2)});
    if (!rs.ok()) continue;
    for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      const std::string member = goods::TextOf(*rs.value(), "SHOCODE").value_or("");
      if (vb::Right(vb::Trim(member), 1) != "0") members.push_back(member);
    }
  }
  return members;
}

}  // namespace

std::int16_t AddPartsToWbxmr01(Bxmr& b, const std::string& goods_code) {
  common::BxmrState& g = b.g;
  if (!g.btr) {
    common::ShowBtrieveError(b, recmgr::kStatusInactive);
    return -1;
  }
  auto& record = g.gudtPcdnm;
  const std::int16_t open =
      common::OpenCatalog(b, g.gbytPosBlock, PcdnmRecord::kFileName, record.span());
  if (open != 0) {
    common::ShowCatalogError(b, PcdnmRecord::kFileName, open);
    return -1;
  }
  const std::string code = vb::Left(goods_code + "   ", 3);
  std::string key = goods_code;
  std::int16_t status =
      common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, record.span(), key, 0);
  // The group's part-code records are read whole before any becomes a line: a read that fails
  // part way (told with the file's name) adds none.
  std::vector<recmgr::RecordBuffer<PcdnmRecord>> parts;
  while (status == 0 && record.Get(PcdnmRecord::kSHOCODE) == code) {
    parts.push_back(record);
    status = common::ReadCatalog(b, recmgr::kOpGetNext, g.gbytPosBlock, record.span(), key, 0);
  }
  common::CloseCatalog(b, g.gbytPosBlock, record.span());
  if (common::ReportCatalogFault(b, PcdnmRecord::kFileName, status)) return -1;
  if (parts.empty()) return 1;
  for (const recmgr::RecordBuffer<PcdnmRecord>& part : parts) {
    // The line takes its name from the part code's record in gudtPcdnm.
    record = part;
    std::string parts_no = part.Get(PcdnmRecord::kPARTSNO);
    std::string quantity = "1";
    // Not added: message 14 has been shown (or the refused write told), once for the code.
    if (!mainscreen::AddEstimateLine(b, parts_no, quantity)) break;
  }
  return 0;
}

void TellChoiceNotKept(Bxmr& b, const core::Status& failure) {
  b.host.MsgBox(common::RefusalText("商品の選択を保存できませんでした。", failure),
                forms::kMbCritical, b.g.gstrTitle);
}

bool BuildSelectedGroups(Bxmr& b) {
  workdb::Database& db = b.g.gdbWork;
  // The last choice goes, and every marked group is kept, or no group is: a choice left over or
  // a group missing would give lines the clerk did not choose, or miss some.
  const core::Status built = [&]() -> core::Status {
    CORE_RETURN_IF_ERROR(db.Execute("DELETE FROM SELSHO_TBL"));
    auto selected = db.OpenRecordset("SELSHO_TBL", workdb::RecordsetType::kTable);
    if (!selected.ok()) return selected.status();
    std::int64_t recid = 1;
    for (const char* table : kGroupTables) {
      auto groups = db.OpenRecordset(std::string("SELECT * FROM ") + table + " WHERE SELFLG = '1'",
                                     workdb::RecordsetType::kForwardOnly);
      if (!groups.ok()) continue;
      for (workdb::Recordset& rs = *groups.value(); !rs.Eof(); rs.MoveNext().IgnoreError()) {
        workdb::Recordset& out = *selected.value();
        CORE_RETURN_IF_ERROR(out.AddNew());
        goods::FieldWriter w(out);
        w.Set("RECID", recid++);
        for (const char* column : {"SHOCODE", "SHONAME", "SHODETAIL"}) {
          w.Set(column, rs.Fields(column).value_or(workdb::Value()));
        }
        const core::Status stored = w.status().ok() ? out.Update() : w.status();
        if (!stored.ok()) {
          out.CancelUpdate().IgnoreError();
          return stored;
        }
      }
    }
    return core::Status::Ok();
  }();
  if (built.ok()) return true;
  TellChoiceNotKept(b, built);
  return false;
}

bool AddChosenGroups(Bxmr& b) {
  std::vector<std::string> chosen;
  auto rs = b.g.gdbWork.OpenRecordset("SELECT SHOCODE FROM SELSHO_TBL ORDER BY RECID",
                                      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return false;
  for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
    chosen.push_back(goods::TextOf(*rs.value(), "SHOCODE").value_or(""));
  }
  rs.value()->Close();
  // A goods code that two chosen rows stand for (a group and one of its members) gives its
  // lines once.
  std::set<std::string> added;
  bool any_row = false;
  // A row counts by the last code added for it so far: a group whose last member gave lines
  // succeeded even when an earlier member had none, and a group without members takes over the
  // row before it.
  std::int16_t last = 0;
  for (const std::string& row : chosen) {
    bool failed = false;
    for (const std::string& code : CodesOf(b, row)) {
      if (!added.insert(vb::Trim(code)).second) continue;
      last = AddPartsToWbxmr01(b, code);
      // A part-code file that cannot be read was told: it gives no code after this one either.
      if (last == -1) return any_row;
      // Only a code without records has no part codes.
      if (last == 1) failed = true;
    }
    if (failed) common::ShowMessage(b, kMsgPartCodeNotFound);
    if (last == 0) any_row = true;
  }
  return any_row;
}

void ApplyGroupSelection(Bxmr& b) {
  common::BxmrState& g = b.g;
  g.gblnRefreshMain = false;
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  if (!BuildSelectedGroups(b)) {
    common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
    g.gblnRefreshMain = true;
    return;
  }
  auto any = g.gdbWork.OpenRecordset("SELECT * FROM SELSHO_TBL", workdb::RecordsetType::kForwardOnly);
  if (any.ok() && !any.value()->Eof()) {
    any.value()->Close();
    AddChosenGroups(b);
    // The main window shows the new lines, its cursor after the last one.
    mainscreen::RefreshMainGrid(b).IgnoreError();
  }
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
  g.gblnRefreshMain = true;
}

}  // namespace selection
