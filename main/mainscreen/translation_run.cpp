#include "main/mainscreen/translation_run.h"

#include <memory>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/resolvers.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace mainscreen {
namespace {

// Whether any line is in the translation state `honflg`; a failing query counts as none.
bool AnyLineIn(common::Bxmr& b, const char* honflg) {
  auto rs = b.g.gdbWork.OpenRecordset(
      std::string("SELECT * ") + "  FROM WBXMR01" + "  WHERE HONFLG = '" + honflg + "';",
      workdb::RecordsetType::kForwardOnly);
  return rs.ok() && !rs.value()->Eof();
}

// Steps after the walk. A failed line does not hold the others back: the lines the run did
// resolve are offered, reported and shown as after a clean run.
void AfterTheWalk(common::Bxmr& b, std::int16_t walked) {
  if (walked == 2) return;
  if (AnyLineIn(b, "2")) {
    b.screens.Show("fWBxmr03", forms::kModeless).IgnoreError();
    return;
  }
  bool too_many = false;
  if (AnyLineIn(b, "3")) {
    common::ShowMessage(b, kMsgTooManyRecords);
    too_many = true;
    std::int16_t state = 1;
    ResetPendingLines(b, state);
  }
  RefreshMainGrid(b).IgnoreError();
  if (fWBxmr01* w = MainForm(b)) {
    forms::TextBox* focus = w->txtBuCode;
    if (too_many) focus = w->txtYear->Visible() ? w->txtYear : w->txtCarBango;
    focus->SetFocus().IgnoreError();
  }
  ShowEstimateTotal(b);
}

// The walk and the listing of the lines that wait for a choice: one run tells a disk that
// refuses the work database's writes once, whichever of them meets it first.
void WalkAndOffer(common::Bxmr& b) {
  common::DiskFailureToldOnce once(b);
  AfterTheWalk(b, ResolveNewGoodsLines(b));
}

}  // namespace

std::int16_t ResolveNewGoodsLines(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  std::int16_t result = 0;
  common::BeginCatalogTurn(b);
  g.gintSyotbCached = 0;
  g.bxmr32_failure_reported = false;
  g.goods_files_reported.clear();
  auto rs = g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01  WHERE HONFLG = '0' ORDER BY CID;");
  if (!rs.ok()) return -1;
  workdb::Recordset& lines = *rs.value();
  if (lines.Eof()) {
    lines.Close();
    return 2;
  }
  // The CIDs first: a resolver rewrites its line, and the walk takes each line once.
  std::vector<std::pair<std::string, std::int16_t>> todo;
  for (; !lines.Eof(); lines.MoveNext().IgnoreError()) {
    auto shocode = lines.Fields("SHOCODE");
    auto cid = lines.Integer("CID");
    if (!cid.ok()) {
      result = -1;
      continue;
    }
    std::string code = shocode.ok() ? shocode.value().ToDisplay() : "";
    todo.emplace_back(text::vb::Left(code, 2), static_cast<std::int16_t>(cid.value()));
  }
  // The resolvers go on with every line, but a disk that refuses their writes is told once.
  common::DiskFailureToldOnce once(b);
  for (const auto& [kind, cid] : todo) {
    std::int16_t r = 0;
    if (kind == "07") {
      r = goods::ResolveChemicalGoods(b, cid);
    } else if (kind == "03") {
      r = goods::ResolveBulbGoods(b, cid);
    } else if (kind == "09") {
      r = goods::ResolveBatteryGoods(b, cid);
    } else {
      r = goods::ResolveOtherGoods(b, g.gintCarKeyMode == 2 ? 1 : 0, cid);
    }
    if (r != 0) result = 1;
  }
  if (fWBxmr01* w = MainForm(b)) {
    w->Data1->Refresh().IgnoreError();
    w->SetEnabled(true);
    w->StatusBar1->SetSimpleText("");
  }
  lines.Close();
  return result;
}

void Translate(common::Bxmr& b) {
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  b.g.gintFromGoodsList = 0;
  WalkAndOffer(b);
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
}

void mnuT_Honyaku_Click(common::Bxmr& b) {
  b.host.SetMousePointer(forms::kPointerHourglass);
  // The command is the header's save and then the walk: a header the work database refuses is
  // told and nothing is translated, the lines waiting as they were for the next F5.
  fWBxmr01* w = MainForm(b);
  if (w == nullptr || SaveVehicleHeaderOrTell(b, w->txtComment->Text())) {
    b.g.gintFromGoodsList = 0;
    WalkAndOffer(b);
  }
  b.host.SetMousePointer(forms::kPointerDefault);
}

}  // namespace mainscreen
