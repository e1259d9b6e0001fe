// The other goods' vehicle filter of the selection screen, and its displacement list.
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/resolve_common.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr02.h"
#include "main/selection/fwbxmr03.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;

// The columns a fitting candidate takes from SHO_TBL into SHO_TBLS, in order.
constexpr const char* kCopiedColumns[] = {
    "PARTSNO", "PTSNAME", "BXMRBNO", "ENGINE",  "HAIKIR",  "NENRYO", "SAIYOU",
    "HAISHI",  "JUNBNO",  "SUBBNO",  "TOKEXT",  "USESRY",  "SOUBETU", "TEKIYOU",
    "JYOUKEN", "SHIFLG",  "SHAKATA", "HANEXT",  "SELFLG",  "ALTBNO", "BXMRTOKKI"};

// A displacement as a whole number without leading zeros ("0660" and "660" alike, 0 the empty
// text); a text that is no number, trimmed.
std::string Displacement(const std::string& text) {
  const std::string t = vb::Trim(text);
  if (!vb::IsNumeric(t)) return t;
  return vb::Trim(vb::Format(vb::Val(t), "###"));
}

// A stored bound with its century: YYMM or YY after "20" for 00 to 49, else after "19".
std::string Widened(const std::string& stored) {
  const std::string t = vb::Trim(stored);
  if (t.empty()) return t;
  const std::string first = vb::Left(t, 2);
  return (first >= "00" && first < "50" ? "20" : "19") + t;
}

// The line of the candidates as without goods, then the next line.
void NoGoodsForTheLine(Bxmr& b, fWBxmr03* form) {
  if (form != nullptr) form->lblColCount->SetCaption("");
  auto line = goods::OpenLine(b, b.g.gintCandidateCid);
  if (line.ok() && !line.value()->Eof()) {
    const core::Status s = goods::MarkNoGoods(*line.value());
    if (!s.ok()) common::ShowFailure(b, s);
    b.g.gintGoodsKind = 0;
    b.g.listed_line_committed = true;
    ProcessPendingLines(b);
  }
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
  b.host.DoEvents();
}

}  // namespace

bool FitsYearMonth(const std::string& year_month, const std::string& saiyou,
                   const std::string& haishi) {
  if (vb::Trim(year_month).empty()) return true;
  const std::string start = Widened(saiyou);
  const std::string end = Widened(haishi);
  if (start.empty() && end.empty()) return true;
  const std::size_t length = vb::Len(year_month);
  if (length != 4 && length != 6) return false;
  // A year alone, on either side, is compared by year.
  const auto within = [&](const std::string& bound, bool is_start) {
    if (bound.empty()) return true;
    std::string ym = year_month;
    std::string b = bound;
    if (length == 4 || vb::Len(bound) == 4) {
      ym = vb::Left(ym, 4);
      b = vb::Left(b, 4);
    }
    return is_start ? ym >= b : ym <= b;
  };
  return within(start, true) && within(end, false);
}

void FilterOtherGoodsByVehicle(Bxmr& b) {
  common::BxmrState& g = b.g;
  fWBxmr03* form = SelectionForm(b);
  // The list offered is this line's fitting candidates, all of them, or (the work database
  // refused, which is told) none is chosen from it: a list left from before, or one missing a
  // candidate, would give the line goods the clerk did not choose.
  auto refused = [&](const core::Status& failure) {
    common::ShowFailure(b, failure);
    if (form != nullptr) form->cmbCarCapa->SetEnabled(true);
  };
  if (core::Status emptied = g.gdbWork.Execute("DELETE FROM SHO_TBLS"); !emptied.ok()) {
    refused(emptied);
    return;
  }
  // The candidates of the vehicle's displacement, compared as numbers on both sides. A record
  // without a displacement fits every displacement, as the translation counted it when it left
  // the line waiting: dropping it here would close the line without goods, or write the other
  // record without the clerk's choice.
  const std::string displacement = Displacement(g.gstrHaikir);
  const bool any_displacement = vb::Trim(g.gstrHaikir).empty();
  auto all = g.gdbWork.OpenRecordset("SELECT * FROM SHO_TBL ORDER BY RECID;",
                                     workdb::RecordsetType::kForwardOnly);
  std::vector<std::vector<workdb::Value>> fitting;
  bool any_of_displacement = false;
  // The chassis-number makers keep their chassis range in the bounds: no year to compare.
  const bool by_year = !mainscreen::IsVinMaker(g.gstrMkrCode);
  for (workdb::Recordset* rs = all.ok() ? all.value().get() : nullptr; rs != nullptr && !rs->Eof();
       rs->MoveNext().IgnoreError()) {
    auto text = [&](const char* column) { return goods::TextOf(*rs, column).value_or(""); };
    const std::string haikir = text("HAIKIR");
    if (!any_displacement && !vb::Trim(haikir).empty() && Displacement(haikir) != displacement) {
      continue;
    }
    any_of_displacement = true;
    if (by_year && !FitsYearMonth(g.gstrYearMonth, text("SAIYOU"), text("HAISHI"))) continue;
    std::vector<workdb::Value> row;
    for (const char* column : kCopiedColumns) {
      row.push_back(rs->Fields(column).value_or(workdb::Value()));
    }
    fitting.push_back(std::move(row));
  }
  if (!any_of_displacement) {
    NoGoodsForTheLine(b, form);
    return;
  }
  const core::Status listed = common::WriteInOneTransaction(b, [&]() -> core::Status {
    auto shown = g.gdbWork.OpenRecordset("SHO_TBLS", workdb::RecordsetType::kTable);
    if (!shown.ok()) return shown.status();
    workdb::Recordset& rs = *shown.value();
    std::int64_t recid = 1;
    for (const std::vector<workdb::Value>& row : fitting) {
      CORE_RETURN_IF_ERROR(rs.AddNew());
      goods::FieldWriter w(rs);
      w.Set("RECID", recid++);
      for (std::size_t i = 0; i < row.size(); ++i) w.Set(kCopiedColumns[i], row[i]);
      const core::Status stored = w.status().ok() ? rs.Update() : w.status();
      if (!stored.ok()) {
        rs.CancelUpdate().IgnoreError();
        return stored;
      }
    }
    return core::Status::Ok();
  });
  if (!listed.ok()) {
    refused(listed);
    return;
  }
  if (form != nullptr) {
    form->lblColCount->SetCaption(std::to_string(fitting.size()));
    form->RereadCandidates();
  }
  if (fitting.size() == 1) {
    // One candidate fits: it is the clerk's choice, committed as the OK button commits it.
    if (core::Status marked = g.gdbWork.Execute("UPDATE SHO_TBLS SET SELFLG = '**'");
        !marked.ok()) {
      TellChoiceNotKept(b, marked);
      if (form != nullptr) form->cmbCarCapa->SetEnabled(true);
      return;
    }
    if (ToggleCandidate(b, CandidateTable(g.gintGoodsKind), 0, 0) == 0) ProcessPendingLines(b);
  } else if (form != nullptr) {
    // None or several: they stay for the clerk, who may choose another displacement.
    form->cmbCarCapa->SetEnabled(true);
  }
  b.host.DoEvents();
}

std::int16_t LoadCarCapaList(Bxmr& b, std::int16_t mode, std::string& maker_code,
                             std::string& car_name) {
  fWBxmr03* form = SelectionForm(b);
  if (mode != 1 || form == nullptr) return 0;
  const std::int16_t result =
      mainscreen::LoadDisplacements(b, *form->cmbCarCapa, maker_code, car_name);
  if (result == 0) form->cmbCarCapa->SetEnabled(true);
  return result;
}

}  // namespace selection
