#include "main/mainscreen/translation_run.h"

#include <memory>
#include <vector>

#include "main/common/bas_common.h"
#include "main/goods/resolvers.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace mainscreen {
namespace {

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

// Whether any line is in the translation state `honflg`; a failing query counts as none.
bool AnyLineIn(common::Bxmr& b, const char* honflg) {
  auto rs = b.g.gdbWork.OpenRecordset(
      std::string("SELECT * ") + "  FROM WBXMR01" + "  WHERE HONFLG = '" + honflg + "';",
      workdb::RecordsetType::kForwardOnly);
  return rs.ok() && !rs.value()->Eof();
}

// Steps after the walk. A failed line does not hold the others back: the lines the run did
// resolve are offered, reported and shown as after a clean run.
void AfterTheWalk(common::Bxmr& b, const TranslationHooks& hooks, std::int16_t walked) {
  if (walked == 2) return;
  if (AnyLineIn(b, "2")) {
    Call(hooks.open_selection);
    return;
  }
  bool too_many = false;
  if (AnyLineIn(b, "3")) {
    if (hooks.show_message) hooks.show_message(kMsgTooManyRecords);
    too_many = true;
    if (hooks.reset_pending_lines) hooks.reset_pending_lines(1);
  }
  Call(hooks.refresh_main_grid);
  if (hooks.set_focus) {
    if (!too_many) {
      hooks.set_focus("txtBuCode");
    } else {
      hooks.set_focus(hooks.year_box_visible && hooks.year_box_visible() ? "txtYear"
                                                                         : "txtCarBango");
    }
  }
  Call(hooks.show_estimate_total);
}

}  // namespace

std::int16_t ResolveNewGoodsLines(common::Bxmr& b, const TranslationHooks& hooks) {
  common::BxmrState& g = b.g;
  std::int16_t result = 0;
  g.gintSyotbCached = 0;
  g.bxmr32_failure_reported = false;
  auto rs = g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01  WHERE HONFLG = '0';");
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
  Call(hooks.refresh_data);
  lines.Close();
  return result;
}

void Translate(common::Bxmr& b, const TranslationHooks& hooks) {
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  b.g.gintFromGoodsList = 0;
  AfterTheWalk(b, hooks, ResolveNewGoodsLines(b, hooks));
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
}

void mnuT_Honyaku_Click(common::Bxmr& b, const TranslationHooks& hooks) {
  b.host.SetMousePointer(forms::kPointerHourglass);
  Call(hooks.save_vehicle_header);
  b.g.gintFromGoodsList = 0;
  AfterTheWalk(b, hooks, ResolveNewGoodsLines(b, hooks));
  b.host.SetMousePointer(forms::kPointerDefault);
}

}  // namespace mainscreen
