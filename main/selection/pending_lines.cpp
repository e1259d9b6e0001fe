// The pending-line driver of the part-number selection: the lines waiting in state '2' taken one
// at a time, listed into the candidate table of their goods kind, and the hand-back to the main
// window when none is left or the screen closes.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/goods/candidates.h"
#include "main/goods/other_goods.h"
#include "main/goods/resolve_common.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr03.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/status.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;

// The candidate tables, emptied before each listing (CHM_TBL has no filtered twin).
constexpr const char* kCandidateTables[] = {"CHM_TBL",  "BLV_TBL",  "BAT_TBL", "SHO_TBL",
                                            "BAT_TBLS", "BLV_TBLS", "SHO_TBLS"};

struct PendingLine {
  std::int16_t cid = 0;
  std::string shocode;
};

// The first line in state '2' by CID that this run of the driver has not tried yet.
std::optional<PendingLine> FirstPendingLine(Bxmr& b, const std::set<std::int16_t>& tried) {
  auto rs = b.g.gdbWork.OpenRecordset(
      "SELECT CID, SHOCODE FROM WBXMR01  WHERE HONFLG = '2' ORDER BY CID;",
      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) {
    common::ShowFailure(b, rs.status());
    return std::nullopt;
  }
  for (workdb::Recordset& lines = *rs.value(); !lines.Eof(); lines.MoveNext().IgnoreError()) {
    const std::int64_t cid = lines.Integer("CID").value_or(0);
    if (cid < 1 || cid > 32767 || tried.count(static_cast<std::int16_t>(cid)) != 0) continue;
    return PendingLine{static_cast<std::int16_t>(cid),
                       goods::TextOf(lines, "SHOCODE").value_or("")};
  }
  return std::nullopt;
}

// A line that could not be listed: without goods when its part code has no record, else back to
// '0' for the next translation. Only a line that still waits is changed.
void SetAsideLine(Bxmr& b, std::int16_t cid, bool no_record) {
  auto rs = goods::OpenLine(b, cid);
  if (!rs.ok() || rs.value()->Eof()) return;
  workdb::Recordset& line = *rs.value();
  if (goods::TextOf(line, "HONFLG").value_or("") != "2") return;
  const core::Status s = no_record ? goods::MarkNoGoods(line) : goods::MarkState(line, "0");
  if (!s.ok()) common::ShowFailure(b, s);
}

// What the listing of one line came to: its candidates on screen, the line set aside, or the
// listing was refused (the candidate tables refused its writes, as they would for every other
// line, and it was told).
enum class Listing { kShown, kSetAside, kRefused };

// Lists line `line` into its candidate table.
Listing ListLine(Bxmr& b, const PendingLine& line) {
  common::BxmrState& g = b.g;
  g.gintGoodsKind = 0;
  g.gintCandidateCid = 0;
  g.listed_parts_no.clear();
  g.listed_line_committed = true;  // nothing on screen to commit
  for (const char* table : kCandidateTables) {
    const core::Status s = g.gdbWork.Execute(std::string("DELETE FROM ") + table);
    if (!s.ok()) {
      common::ShowFailure(b, s);
      SetAsideLine(b, line.cid, false);
      return Listing::kRefused;
    }
  }
  // The goods code and name of the line; a code that the goods-code file does not hold keeps the
  // line's own code, so that its candidates are still offered. A goods-code file that cannot be
  // read (told with its name) lists no line: every line would meet it.
  std::string code = line.shocode;
  const std::int16_t group = common::GetShncd(b, code);
  if (common::IsFileFault(group)) {
    SetAsideLine(b, line.cid, false);
    return Listing::kRefused;
  }
  if (group == 0) {
    g.gstrShoCode = vb::Left(g.gudtShncd.Get(recmgr::ShncdRecord::kSHOCODE), 3);
    g.gstrShoName = g.gudtShncd.Get(recmgr::ShncdRecord::kSHONAME);
  } else {
    g.gstrShoCode = vb::Left(vb::Trim(code), 3);
    g.gstrShoName.clear();
  }

  fWBxmr03* form = SelectionForm(b);
  goods::CandidateSets sets;
  const std::string kind = vb::Left(line.shocode, 2);
  std::int16_t result = 0;
  int grid = kGridOtherByYear;
  std::string_view listed_file = recmgr::SyotbRecord::kFileName;  // the goods file listed from
  if (kind == "07") {
    result = goods::ListChemicalCandidates(b, sets, form, line.cid);
    grid = kGridChemicals;
    listed_file = recmgr::Chm01Record::kFileName;
  } else if (kind == "03") {
    result = goods::ListBulbCandidates(b, sets, form, line.cid);
    grid = kGridBulbs;
    listed_file = recmgr::Blv01Record::kFileName;
  } else if (kind == "09") {
    result = goods::ListBatteryCandidates(b, sets, form, line.cid);
    grid = kGridBatteries;
    listed_file = recmgr::Bat01Record::kFileName;
  } else {
    result = goods::ListOtherCandidates(
        b, g.gintCarKeyMode == 2 ? 1 : 0, line.cid,
        [form](std::string_view label, std::string_view caption) {
          if (form == nullptr) return;
          if (forms::Label* l = form->FindAs<forms::Label>(label)) l->SetCaption(caption);
        });
    grid = mainscreen::IsVinMaker(g.gstrMkrCode) ? kGridOtherByChassis : kGridOtherByYear;
  }
  if (g.gintGoodsKind == 0 && result == -1) {
    // The listing told a failure and stopped short of a whole list: the next line's would meet
    // it too.
    SetAsideLine(b, line.cid, false);
    return Listing::kRefused;
  }
  if (g.gintGoodsKind == 0) {
    if (result != 1 && g.listing_status != 0) {
      common::ShowCatalogError(b, listed_file, g.listing_status);
    }
    SetAsideLine(b, line.cid, result == 1);
    return Listing::kSetAside;
  }
  g.gintGoodsGridIndex = static_cast<std::int16_t>(grid);
  g.listed_parts_no = g.gstrCurPartsNo;
  g.listed_line_committed = false;
  if (form != nullptr) form->ShowCandidateGrid(grid);
  g.gblnGoodsMarked = true;
  if (form != nullptr) form->CurrentData().Refresh().IgnoreError();
  return Listing::kShown;
}

}  // namespace

bool IsOtherGoods(const std::string& code) {
  const std::string kind = vb::Left(code, 2);
  return kind != "03" && kind != "07" && kind != "09";
}

std::string CandidateTable(std::int16_t goods_kind) {
  switch (goods_kind) {
    case 1:
      return "SHO_TBLS";
    case 2:
      return "CHM_TBL";
    case 3:
      return "BAT_TBLS";
    case 4:
      return "BLV_TBLS";
    default:
      return "";
  }
}

void ProcessPendingLines(Bxmr& b) {
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  // The windows of the line on screen go with it: the bulb list and the illustration show its
  // bulbs, and the narrowing its wattages or types, which would narrow the next line's
  // candidates by values of another goods kind.
  for (const char* window : {"fWBxmr05", "fWBxmr04", "fWBxmr06"}) b.screens.Unload(window);
  // A line that cannot be listed is set aside; one whose setting aside fails too is not taken
  // again by this run. A disk that refuses the listing's writes stops it, told once, also by the
  // close that follows.
  common::DiskFailureToldOnce once(b);
  std::set<std::int16_t> tried;
  for (;;) {
    const std::optional<PendingLine> line = FirstPendingLine(b, tried);
    if (!line) break;
    tried.insert(line->cid);
    const Listing listed = ListLine(b, *line);
    if (listed == Listing::kRefused) break;
    if (listed == Listing::kShown) {
      // The narrowing is offered for the line listed when its group has a narrowing record.
      const bool narrowing = FindInTsibo(b, b.g.gstrShoCode) == 0;
      if (fWBxmr03* form = SelectionForm(b)) form->OfferNarrowing(narrowing);
      common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
      return;
    }
  }
  // No line waits any more, or none can be listed: the screen closes, and its unload hands back
  // to the main window.
  if (fWBxmr03* form = SelectionForm(b)) {
    form->App().Unload(*form).IgnoreError();
  } else {
    HandBackToMainWindow(b);
  }
}

std::int16_t FindInTsibo(Bxmr& b, const std::string& goods_code) {
  common::BxmrState& g = b.g;
  if (!g.btr) {
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  using recmgr::TsiboRecord;
  auto& record = g.gudtTsibo;
  // A file that cannot be read cannot say whether the group is narrowed, nor give the
  // narrowing's label: told with its name, and the narrowing is not offered.
  const auto unreadable = [&](std::int16_t status) {
    common::ReportCatalogFaultOnce(b, TsiboRecord::kFileName, status);
    record.Set(TsiboRecord::kSHOCODE, "");
    return std::int16_t{-1};
  };
  const std::int16_t open =
      common::OpenCatalog(b, g.gbytPosBlock, TsiboRecord::kFileName, record.span());
  if (open != 0) return unreadable(open);
  std::string key = vb::Left(goods_code, 2) + " ";
  std::int16_t result = 0;
  const std::int16_t status =
      common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, record.span(), key, 0);
  if (status == 4) {
    record.Set(TsiboRecord::kSHOCODE, "");
    result = 1;
  }
  common::CloseCatalog(b, g.gbytPosBlock, record.span());
  if (common::IsFileFault(status)) return unreadable(status);
  return result;
}

void CloseGoodsSelection(Bxmr& b) {
  if (!b.g.listed_line_committed) {
    CommitCandidateTable(b, CandidateTable(b.g.gintGoodsKind));
  }
  // No line stays waiting for a screen that is gone.
  std::int16_t pending = 0;
  mainscreen::ResetPendingLines(b, pending);
  HandBackToMainWindow(b);
}

void HandBackToMainWindow(Bxmr& b) {
  const common::BxmrState& g = b.g;
  common::MainWindow* main = b.screens.main_window();
  mainscreen::RefreshMainGrid(b).IgnoreError();
  if (main != nullptr) main->FocusPartCode();
  mainscreen::ShowEstimateTotal(b);
  if (main == nullptr) return;
  const std::string& ym = g.gstrYearMonth;
  main->SetVehicleBoxes(vb::Len(ym) != 4 ? vb::Right(ym, 4) : vb::Right(ym, 2), g.gstrHaikir,
                        g.gstrVinCode);
  main->FocusPartCode();
}

}  // namespace selection
