// fWBxmr20: the cross-reference look-up and the genuine list — subsetmaker2, SetQuantity,
// RecalcTotal, ClearScreen — and the list's print.
#include <algorithm>
#include <cmath>
#include <string>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/common/print_job.h"
#include "main/goods/goods_records.h"
#include "main/ordering/fwbxmr20.h"
#include "platform/core/clock.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace ordering {
namespace {

namespace vb = text::vb;
using recmgr::CrossRecord;

constexpr int kMsgTotalOver = 8;
constexpr int kMsgListFull = 14;
constexpr int kMsgNoPartNo = 17;
constexpr int kMsgNotRegistered = 18;
constexpr std::int64_t kTotalWarning = 10'000'000;
constexpr forms::Color kRed = 0x0000FF;  // red 255, green 0, blue 0
constexpr forms::Color kBlack = 0x000000;

// The whole number of a price text: blanks and thousands separators left out.
double PriceNumber(std::string_view tekiyou) {
  std::string digits;
  for (char c : tekiyou) {
    if (c != ' ' && c != ',') digits += c;
  }
  return vb::Val(digits);
}

}  // namespace

std::string PlainQuantity(std::string_view text) {
  const double value = vb::Val(text);
  return value == 0 ? std::string() : vb::CStr(value);
}

std::string AllowedQuantity(std::string_view text) {
  std::string out;
  int digits = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9' && digits < 4) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    out += c;
  }
  return out;
}

std::int64_t LineAmount(std::string_view quantity, std::string_view tekiyou) {
  if (vb::Trim(tekiyou).empty()) return 0;
  const double price = std::round(PriceNumber(tekiyou));
  return static_cast<std::int64_t>(std::nearbyint(vb::Val(quantity) * price));
}

std::string fWBxmr20::TypedPartNo() const { return vb::Trim(MskEdBox1->ClipText()); }

void fWBxmr20::subsetmaker2() {
  // A look-up that cannot run shows one box and adds nothing.
  if (!b_.g.btr) {
    common::ShowBtrieveError(b_, 0);
    return;
  }
  if (TypedPartNo().empty()) {
    if (!LineLoaded()) {
      common::ShowMessage(b_, kMsgNoPartNo);
      MskEdBox1->SetFocus().IgnoreError();
      return;
    }
    if (vb::Val(rec_kensuu(1)->Caption()) <= current_line_no_) {
      ResetPartNoBox("");
      txtcount->SetText("");
      bxmrno->SetCaption("");
    }
    Data1->Recordset().Move(1).IgnoreError();
    return;
  }
  if (LineLoaded()) {
    StepThroughList();
  } else {
    LookUpNewLine();
  }
}

void fWBxmr20::LookUpNewLine() {
  auto& rec = b_.g.gudtCross;
  // A file that cannot be read, missing or damaged, ends the look-up and is told by its path
  // at every look-up the clerk makes, which would otherwise do nothing at all, or say that the
  // number is not registered.
  if (const std::int16_t open =
          common::OpenCatalog(b_, b_.g.gbytPosBlock, CrossRecord::kFileName, rec.span());
      open != 0) {
    common::ReportCatalogFault(b_, CrossRecord::kFileName, open);
    return;
  }
  // The maker code, the number as the box shows it (the maker's hyphens, blanks where nothing
  // was typed), blanks: the 19 bytes of key 0.
  std::string key = vb::Left(maker_code_ + MskEdBox1->Text() + std::string(19, ' '), 19);
  const std::int16_t status =
      common::ReadCatalog(b_, recmgr::kOpGetEqual, b_.g.gbytPosBlock, rec.span(), key, 0);
  if (status != 0) {
    common::CloseCatalog(b_, b_.g.gbytPosBlock, rec.span());
    if (!common::ReportCatalogFault(b_, CrossRecord::kFileName, status)) {
      common::ShowMessage(b_, kMsgNotRegistered);
    }
    MskEdBox1->SetFocus().IgnoreError();
    return;
  }
  const std::string goods_number = rec.Get(CrossRecord::kBXMRBNO);
  bxmrno->SetCaption(goods_number);
  const int cid = static_cast<int>(vb::Val(rec_kensuu(1)->Caption())) + 1;
  current_line_no_ = static_cast<std::int16_t>(std::min(cid, kMaxGenuineLines + 1));
  forms::Recordset& list = Data1->Recordset();
  if (cid > kMaxGenuineLines) {
    common::ShowMessage(b_, kMsgListFull);
    // The number found is not taken: no line is loaded, so the next quantity cannot go into
    // line 150. The list shows its end.
    bxmrno->SetCaption("");
    list.MoveLast().IgnoreError();
    list.Move(1).IgnoreError();
  } else {
    // The line is added through the list's own record set: the list takes it at its end, which
    // is its place in line-number order, and is not read again for it.
    const std::string maker_name = vb::Trim(vb::Left(Label3->Caption(), 20));
    const std::pair<const char*, std::string> fields[] = {
        {"CID", std::to_string(cid)},
        {"JUNBNO", rec.Get(CrossRecord::kJUNBNO)},
        {"BXMRBNO", common::DisplayBxmrNo(goods_number)},
        {"PTSNAME", rec.Get(CrossRecord::kPTSNAME)},
        {"KAZU", vb::Right(rec.Get(CrossRecord::kKAZU), 2)},
        {"SOUBETU", rec.Get(CrossRecord::kSOUBETU)},
        {"TEKIYOU", goods::FormatPriceRight10(goods::PriceValue(rec.Get(CrossRecord::kPRICE)))},
        {"MKRNAME", maker_name},
    };
    // Lines written behind the list's back (it holds other than the lines counted) are read
    // first, as the list shows them all.
    if (list.Source() == nullptr || list.RecordCount() != cid - 1) Data1->Refresh().IgnoreError();
    core::Status added = list.AddNew();
    for (const auto& [name, value] : fields) {
      if (added.ok()) added = list.SetField(name, value);
    }
    if (added.ok()) added = list.Update();
    if (!added.ok()) {
      list.CancelUpdate().IgnoreError();
      common::CloseCatalog(b_, b_.g.gbytPosBlock, rec.span());
      bxmrno->SetCaption("");
      common::ShowFailure(b_, added);
      return;
    }
    rec_kensuu(1)->SetCaption(std::to_string(cid));
    bxmrno->SetCaption(common::DisplayBxmrNo(goods_number));
    new_line_pending_ = 1;
    txtcount->SetFocus().IgnoreError();
    ResetPartNoBox("");
    TDBGrid1->Refresh();
    list.MoveLast().IgnoreError();
  }
  common::CloseCatalog(b_, b_.g.gbytPosBlock, rec.span());
}

void fWBxmr20::StepThroughList() {
  forms::Recordset& list = Data1->Recordset();
  current_line_no_ = static_cast<std::int16_t>(list.AbsolutePosition() + 1);
  NormaliseQuantity();
  auto rs = b_.g.gdbWork.OpenRecordset("SELECT SURYO FROM WBXMR20 WHERE CID = ?",
                                       workdb::RecordsetType::kForwardOnly,
                                       {static_cast<std::int64_t>(current_line_no_)});
  bool changed = true;
  if (rs.ok() && !rs.value()->Eof()) {
    auto suryo = rs.value()->Fields("SURYO");
    changed = !suryo.ok() || suryo.value().IsNull() ||
              vb::Val(suryo.value().ToDisplay()) != vb::Val(txtcount->Text());
  }
  if (rs.ok()) rs.value()->Close();
  if (changed) RecalcTotal();
  if (vb::Val(rec_kensuu(1)->Caption()) <= current_line_no_) {
    txtcount->SetText("");
    ResetPartNoBox("");
    bxmrno->SetCaption("");
  }
  list.Move(1).IgnoreError();
}

void fWBxmr20::SetQuantity() {
  NormaliseQuantity();
  RecalcTotal();
  forms::Recordset& list = Data1->Recordset();
  list.Move(1).IgnoreError();
  MskEdBox1->SetFocus().IgnoreError();
  if (current_line_no_ >= vb::Val(rec_kensuu(1)->Caption())) {
    bxmrno->SetCaption("");
    ResetPartNoBox(" ");
    txtcount->SetText("");
  } else if (list.AbsolutePosition() >= 0) {
    LoadLine(list.AbsolutePosition() + 1, true);
  }
  Prompt(nullptr, std::nullopt, std::nullopt, false);
  MskEdBox1->SetFocus().IgnoreError();
  new_line_pending_ = 0;
}

void fWBxmr20::RecalcTotal() {
  forms::Recordset& list = Data1->Recordset();
  if (list.AbsolutePosition() < 0) return;
  // The quantity as the box holds it, normalised: the stored quantity and the amount are both
  // made from this one text.
  const std::string quantity = PlainQuantity(AllowedQuantity(vb::Trim(txtcount->Text())));
  const std::int64_t amount = LineAmount(quantity, list.Value("TEKIYOU").value_or(""));
  const int position = list.AbsolutePosition();
  const bool unchanged = list.Value("SURYO").value_or("") == quantity &&
                         list.Value("SUBCALC").value_or("") == std::to_string(amount);
  // The quantity and its amount are stored together or not at all; a refusal is told, and the
  // line keeps the quantity the order would send. A line that holds them already is not written.
  const core::Status stored =
      unchanged ? core::Status::Ok() : common::WriteInOneTransaction(b_, [&] {
        CORE_RETURN_IF_ERROR(list.SetValue("SURYO", quantity));
        return list.SetValue("SUBCALC", std::to_string(amount));
      });
  if (!stored.ok()) {
    common::ShowFailure(b_, stored);
    Data1->Refresh().IgnoreError();
    Data1->Recordset().SetAbsolutePosition(position).IgnoreError();
    return;
  }
  current_line_no_ = static_cast<std::int16_t>(vb::Val(list.Value("CID").value_or("0")));
  restore_row_pending_ = 1;
  ShowTotal(true);
  new_line_pending_ = 0;
}

// The total summed from the list (lines without an amount do not count), in the total label; a
// total of 10,000,000 or more is shown in red, and told at every recomputation.
void fWBxmr20::ShowTotal(bool warn) {
  auto sum = b_.g.gdbWork.OpenRecordset("SELECT SUM(SUBCALC) AS stotal FROM WBXMR20;",
                                        workdb::RecordsetType::kForwardOnly);
  tekiyou_total_ = 0;
  if (sum.ok() && !sum.value()->Eof()) {
    auto v = sum.value()->Fields("stotal");
    if (v.ok() && !v.value().IsNull()) {
      tekiyou_total_ = static_cast<std::int64_t>(std::llround(v.value().AsDouble().value_or(0)));
    }
  }
  if (sum.ok()) sum.value()->Close();
  tekiyoukei(3)->SetCaption(
      vb::Format(static_cast<double>(tekiyou_total_), "###,###,###,###"));
  if (tekiyou_total_ >= kTotalWarning) {
    if (warn) common::ShowMessage(b_, kMsgTotalOver);
    tekiyoukei(3)->SetForeColor(kRed);
  } else {
    tekiyoukei(3)->SetForeColor(kBlack);
  }
}

core::Status fWBxmr20::ClearScreen() {
  // The list goes first: a list that the work database will not empty stays on the screen with
  // its maker, line count and total.
  CORE_RETURN_IF_ERROR(b_.g.gdbWork.Execute("DELETE FROM WBXMR20"));
  bxmrno->SetCaption("");
  txtcount->SetText("");
  MskEdBox1->SetMask("");
  MskEdBox1->SetMaxLength(17);
  MskEdBox1->SetText("").IgnoreError();
  // No maker chosen in the combo: the next choice, also of the maker chosen before, is a Click.
  cmbMaker->SetListIndex(-1).IgnoreError();
  cmdmaker->SetEnabled(true);
  cmbMaker->SetVisible(true);
  Label3->SetVisible(false);
  tekiyoukei(3)->SetCaption("");
  rec_kensuu(1)->SetCaption("");
  Prompt(kPromptMaker, true, false, false);
  current_line_no_ = 1;
  tekiyou_total_ = 0;
  new_line_pending_ = 0;
  Data1->Refresh().IgnoreError();
  TDBGrid1->Refresh();
  LstMaker->SetListIndex(-1).IgnoreError();
  LstMaker->SetVisible(false);
  send_->ListCleared();
  return core::Status::Ok();
}

void fWBxmr20::PrintList() {
  if (vb::Val(rec_kensuu(1)->Caption()) == 0) return;
  const core::TimePoint now = core::Now();
  auto rs = b_.g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
  core::Status s = rs.status();
  bool added = false;
  if (s.ok()) {
    added = rs.value()->Eof();
    s = added ? rs.value()->AddNew() : rs.value()->Edit();
    if (s.ok() && added) s = rs.value()->SetField("RECID", 1);
  }
  const std::pair<const char*, std::string> fields[] = {
      {"PDATE", vb::Format(now, "YYYY/MM/DD")},
      {"PTIME", vb::Left(vb::Format(now, "HH:MM"), 5)},
      {"TLCALC", vb::Right(std::string(10, ' ') + tekiyoukei(3)->Caption(), 10)},
  };
  for (const auto& [name, value] : fields) {
    if (s.ok()) s = rs.value()->SetField(name, value);
  }
  if (s.ok()) s = rs.value()->Update();
  if (rs.ok()) rs.value()->Close();
  if (s.ok()) s = common::RunPrintJob(b_, b_.g.gstrVornDir + "\\WBEX20.RPT");
  // The header row added for the print goes again, printed or not.
  if (added) b_.g.gdbWork.Execute("DELETE FROM HED_TBL").IgnoreError();
  if (!s.ok()) common::ShowFailure(b_, s);
}

}  // namespace ordering
