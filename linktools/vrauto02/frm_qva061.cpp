/*
 * Lets the user tick one or more operations found for a part code and files the ticked ones as
 * results. Loading fills the table from the selection list of gobjFRS, clicks change the table
 * alone, and OK passes the chosen operations to AddResultObject of the same object. Row r stands
 * for operation r - 1 throughout, so the list must keep its order while the form is open.
 * SetPartInfo fills just the heading.
 */
#include "linktools/vrauto02/frm_qva061.h"

#include <string>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_frs.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/form_dialogs.h"
#include "platform/text/vb.h"

namespace vrauto02 {
namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr int kColumns = 7;
constexpr int kChoice = 1;

}  // namespace

frmQVA061::frmQVA061(forms::Application& app, linktools::LinkState& s)
    : forms::Form(app, "frmQVA061"), s_(s) {
  linktools::DesignDialog(*this, "作業コード選択", 10200, 4920);
  lblTitle = Add<forms::Label>("lblTitle");
  lblTitle->Move(120, 180, 1800, 255);
  lblTitle->SetCaption("検索部品コード ：");
  lblPartCode = Add<forms::Label>("lblPartCode");
  lblPartCode->Move(1920, 180, 1200, 255);
  lblPartCode->SetCaption("XXXXXXX");
  lblPartName = Add<forms::Label>("lblPartName");
  lblPartName->Move(3240, 180, 6840, 255);
  // Stays visible until SetPartInfo finds the part.
  lblPartName->SetCaption("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  tdgQVA061 = Add<forms::Grid>("tdgQVA061");
  tdgQVA061->Move(120, 600, 9960, 3480);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(8640, 4260, 1440, 450);
  cmdOK->SetCaption("OK");
  for (forms::Control* c : Controls()) c->SetFont(kGothic, 9);

  const std::pair<const char*, forms::Twips> columns[] = {
      {"ID", 600},       {"選択", 600},     {"作業コード", 1200}, {"作業内容", 4800},
      {"単位", 900},     {"交換時間", 900}, {"保証期間", 900}};
  for (const auto& [caption, width] : columns) tdgQVA061->AddColumn(caption, {}, width);
  tdgQVA061->SetAllowUpdate(false);
  tdgQVA061->SetFitColumnsToText(true);
  linktools::TakeClicksAfterTheMouse(*tdgQVA061, [this](int record) { ToggleRow(record); });
  cmdOK->Click = [this] { cmdOK_Click(); };
  Load = [this] { Form_Load(); };
}

void frmQVA061::Form_Load() {
  ShowOperationList();
  SetCloseItemRemoved(true);
  // The hidden number is still needed: ToggleRow reads it to find the row.
  tdgQVA061->Column(0).SetVisible(false);
}

void frmQVA061::ShowOperationList() {
  const linktools::OperationCollection& ops = s_.gobjFRS->FRSSelectObject();
  const int rows = static_cast<int>(ops.size());
  table_.ReDim(1, rows, 0, kColumns - 1);
  for (int i = 1; i <= rows; ++i) {
    const linktools::clsOperationAB& op = *ops[static_cast<std::size_t>(i - 1)];
    table_.Set(i, 0, std::to_string(i));
    // Filling the list drops earlier ticks, so it belongs at load and not after a click.
    table_.Set(i, kChoice, "False");
    table_.Set(i, 2, op.OperationCode);
    table_.Set(i, 3, op.OperationName);
    table_.Set(i, 4, op.Unit);
    table_.Set(i, 5, op.Index1);
    table_.Set(i, 6, op.Guarantee);
  }
  tdgQVA061->SetArray(&table_);
}

void frmQVA061::SetPartInfo(std::string_view strPartCode) {
  std::string code(strPartCode), record, name;
  // A failed lookup is silent and leaves both labels as they were.
  if (linktools::LookUpPartCode(s_, *s_.gobjCarInfo, code, &record, &name) != 0) return;
  lblPartCode->SetCaption(strPartCode);
  // The name is cut from the record itself, characters 16 to 55.
  lblPartName->SetCaption(text::vb::Mid(record, 16, 40));
}

void frmQVA061::ToggleRow(int record) {
  core::Result<std::int32_t> id = text::vb::CLng(table_.Value(record + 1, 0));
  // A record without a number in column 0 is no operation row, so the click is ignored.
  if (!id.ok()) return;
  const int r = id.value();
  table_.Set(r, kChoice, table_.Value(r, kChoice) == "True" ? "False" : "True");
  tdgQVA061->Refresh();
}

void frmQVA061::cmdOK_Click() {
  linktools::clsFRS& frs = *s_.gobjFRS;
  const linktools::OperationCollection& ops = frs.FRSSelectObject();
  bool ticked = false;
  for (int r = 1; r <= table_.RowCount(); ++r) {
    if (table_.Value(r, kChoice) != "True") continue;
    // Table rows count from 1 and the collection from 0: row 3 files ops[2].
    frs.AddResultObject(ops[static_cast<std::size_t>(r - 1)]);
    ticked = true;
  }
  if (ticked) {
    App().Unload(*this).IgnoreError();
  } else {
    // With nothing ticked the form stays open, so closing by OK means at least one operation was
    // filed.
    App().MsgBox("選択されていません！", forms::kMbExclamation, "VRAuto02");
  }
}

}  // namespace vrauto02
