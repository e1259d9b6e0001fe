// fWBxmr05: the bulb list's design, its rows and the marking of a picked row.
#include "main/selection/fwbxmr05.h"

#include <string>

#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/goods/resolve_common.h"
#include "main/selection/fwbxmr02.h"
#include "main/selection/fwbxmr03.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;

using common::kGothic;
// The label arrays run from 0 to kRows, with the header at 0, which is why the frame is sized for
// kRows + 1 lines.
constexpr int kRows = 12;
constexpr forms::Twips kRowHeight = 330;

// The illustration number of a candidate: a whole number, else none (-1).
int IllustrationNumber(const std::string& ilstno) {
  const std::string t = vb::RTrim(ilstno);
  // The length limit keeps std::stoi within range. "12  " gives 12 and "0012" also 12, while
  // "12A", " 12" and an empty text give -1.
  if (t.empty() || t.size() > 4) return -1;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
  }
  return std::stoi(t);
}

}  // namespace

fWBxmr05::fWBxmr05(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr05"), b_(b) {
  SetCaption("部番を選択してください");
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 10200, 5760);
  Frame1 = Add<forms::Frame>("Frame1");
  Frame1->Move(120, 60, 9900, (kRows + 1) * kRowHeight + 300);
  const struct {
    const char* name;
    const char* header;
    forms::Twips left, width;
  } columns[] = {{"lblRow", "", 120, 450},
                 {"lblSBango", "部 品 番 号", 600, 1800},
                 {"lblTeikaku", "ボルトワット", 2430, 1560},
                 {"lblKuchigane", "口       金", 4020, 1500},
                 {"lblTekiyo", "特             記", 5550, 4200}};
  for (const auto& column : columns) {
    // Line i sits at 240 + i * 330, so row 1 is at 570 and row 12 at 4200, ending at 4500 inside
    // the frame's height of 4590.
    for (int i = 0; i <= kRows; ++i) {
      auto* label = Add<forms::Label>(column.name, i, Frame1);
      label->Move(column.left, 240 + i * kRowHeight, column.width, kRowHeight - 30);
      label->SetFont(kGothic, 11.25);
      label->SetBorderStyle(1);
      label->SetBackColor(i == 0 ? forms::kColorButtonFace : forms::kColorWhite);
      if (i == 0) label->SetCaption(column.header);
    }
  }
  cmdCancel = Add<forms::CommandButton>("cmdCancel");
  cmdCancel->Move(4080, Frame1->Top() + Frame1->Height() + 120, 1800, 495);
  cmdCancel->SetCaption("キャンセル");
  cmdCancel->SetFont(kGothic, 11.25);
  // The four text columns share one handler, told only the row index, so a click anywhere in them
  // picks the row. The number column lblRow is not clickable.
  for (forms::ControlArray<forms::Label>* column :
       {&lblSBango, &lblTeikaku, &lblKuchigane, &lblTekiyo}) {
    column->ForEach([this](forms::Label& label, int i) {
      label.Click = [this, i] { lblTeikaku_Click(i); };
    });
  }
  cmdCancel->Click = [this] { cmdCancel_Click(); };
  Load = [this] { Form_Load(); };
  Unload = [this](int&) { common::SaveFormPos(b_, Name()); };
}

void fWBxmr05::Form_Load() {
  if (forms::Form* illustration = App().Forms().Find("fWBxmr04")) illustration->SetTopmost(false);
  common::CenterForm(b_, *this);
  // The rows are blanked before the query, so a failed query leaves an empty list. An empty lblRow
  // caption is what marks a row as unused for lblTeikaku_Click.
  for (forms::ControlArray<forms::Label>* column :
       {&lblSBango, &lblTeikaku, &lblKuchigane, &lblTekiyo, &lblRow}) {
    column->ForEach([](forms::Label& label, int i) {
      if (i != 0) label.SetCaption("");
    });
  }
  lblRow(0)->SetCaption("");
  // The order matters: the position counted below is later used as the RECID to mark. This holds
  // as long as RECID runs from 1 without gaps.
  auto rs = b_.g.gdbWork.OpenRecordset("SELECT * FROM BLV_TBLS ORDER BY RECID;",
                                       workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return;
  // The rows can be marked while the selection screen shows its candidates.
  fWBxmr03* selection = SelectionForm(b_);
  const bool markable = selection != nullptr && selection->CurrentGrid().Enabled();
  int row = 1;
  int position = 0;
  for (workdb::Recordset& candidate = *rs.value(); !candidate.Eof();
       candidate.MoveNext().IgnoreError()) {
    // Counted before the filter, so skipped candidates count too. If the third and seventh records
    // match, rows 1 and 2 carry 3 and 7.
    ++position;
    auto text = [&](const char* column) { return goods::TextOf(candidate, column).value_or(""); };
    if (IllustrationNumber(text("ILSTNO")) != b_.g.gintChosenIllustNo) continue;
    // Tested only once another match is found, so exactly 12 matches fill the list without a
    // message and a thirteenth brings it up.
    if (row > kRows) {
      common::ShowMessage(b_, kMsgNotAllShown);
      break;
    }
    lblSBango(row)->SetCaption(" " + text("BXMRBNO"));
    lblTeikaku(row)->SetCaption(" " + text("BLTWAT"));
    lblKuchigane(row)->SetCaption(" " + text("KUCGNE"));
    lblTekiyo(row)->SetCaption(" " + text("BTOKKI"));
    lblRow(row)->SetCaption(std::to_string(position));
    for (forms::Label* label : {lblSBango(row), lblTeikaku(row), lblKuchigane(row), lblTekiyo(row)}) {
      label->SetEnabled(markable);
    }
    ++row;
  }
}

// The candidate of the row is marked (never unmarked), and the list and the illustration close.
void fWBxmr05::lblTeikaku_Click(int index) {
  // The header and unused rows do nothing. The check also keeps an empty caption away from
  // std::stoi below.
  if (index == 0 || lblRow(index)->Caption().empty()) return;
  const std::string number = lblRow(index)->Caption();
  auto rs = b_.g.gdbWork.OpenRecordset("SELECT * FROM BLV_TBLS  WHERE RECID = ?;",
                                       workdb::RecordsetType::kDynaset, {std::stoi(number)});
  // A mark not kept would be missing at the commit: the clerk is told.
  core::Status kept = rs.ok() ? core::Status::Ok() : rs.status();
  if (kept.ok() && !rs.value()->Eof()) {
    // Each step runs only if the one before succeeded, and a failure drops the open edit. Picking
    // a candidate already marked writes the same mark again.
    kept = rs.value()->Edit();
    if (kept.ok()) kept = rs.value()->SetField("SELFLG", "**");
    if (kept.ok()) kept = rs.value()->Update();
    if (!kept.ok()) rs.value()->CancelUpdate().IgnoreError();
  }
  if (!kept.ok()) TellChoiceNotKept(b_, kept);
  // Taken as a local reference because this form's members must not be relied on once it is
  // unloaded.
  common::Bxmr& b = b_;
  App().Unload(*this).IgnoreError();
  b.screens.Unload("fWBxmr04");
  // Read again only after the mark is written, so the visible grid picks it up.
  if (fWBxmr03* selection = SelectionForm(b)) selection->RereadCandidates();
}

void fWBxmr05::cmdCancel_Click() {
  // Shows the illustration that the click in the chart had hidden, so the clerk can pick another
  // cell. No mark is written.
  if (forms::Form* illustration = App().Forms().Find("fWBxmr04")) {
    illustration->Show(forms::kModeless).IgnoreError();
  }
  App().Unload(*this).IgnoreError();
}

}  // namespace selection
