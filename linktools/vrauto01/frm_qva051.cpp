/*
 * Shows the hits of one part code in a grid and files the chosen ones. The constructor builds the
 * controls and connects the events, Form_Load fills the vehicle fields, and FillGrid copies the
 * hits into table_, whose hidden columns carry the choice and the group. Clicks change only
 * table_, and cmdOK_Click reads the choice back from it. Table row r stands for hit r - 1, so the
 * rows must keep the order of the hits and the collection must stay unchanged while the form is
 * open.
 */
#include "linktools/vrauto01/frm_qva051.h"

#include <string>

#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/form_dialogs.h"
#include "linktools/vrauto01/frm_qva052.h"
#include "linktools/vrauto01/frm_qva097.h"
#include "platform/text/vb.h"

namespace vrauto01 {
namespace {

using linktools::FormatPartNo;
using linktools::FormatPrice;

constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr int kColumns = 22;
// Positions from 0 in the constructor's column list, where 5 is "意味" and 7 is "参照". FillGrid and
// ClickedRow also use plain numbers for other columns, so a column put in or taken out shifts both
// kinds.
constexpr int kSpecMark = 5, kUsageMark = 7, kChosen = 18, kGroup = 19, kIndex = 20;
constexpr forms::Twips kMinHeight = 8505, kMinWidth = 12000;
constexpr forms::Color kLightCyan = 0xFFFFC0;  // red 192, green 255, blue 255

}  // namespace

frmQVA051::frmQVA051(forms::Application& app, linktools::LinkState& s)
    : forms::Form(app, "frmQVA051"), s_(s) {
  SetCaption("部品番号選択");
  Move(0, 0, kMinWidth, kMinHeight);
  SetStartUpPosition(forms::kStartUpCenterOwner);
  fraCarInfo = Add<forms::Frame>("fraCarInfo");
  fraCarInfo->Move(60, 60, 11760, 1935);
  fraCarInfo->SetCaption("車両情報");
  // A labelled read-only box in the frame.
  int label_no = 0;
  // The box starts where its label ends: x 120 with a label width of 1200 puts it at 1320. The
  // counter is captured by reference and goes on after the seven calls, so the part code label
  // below becomes Label8 and no name is used twice.
  auto boxed = [&](const char* name, const char* label, forms::Twips x, forms::Twips y,
                   forms::Twips label_w, forms::Twips box_w) {
    auto* l = Add<forms::Label>("Label" + std::to_string(++label_no), -1, fraCarInfo);
    l->Move(x, y + 45, label_w, 255);
    l->SetCaption(label);
    auto* t = Add<forms::TextBox>(name, -1, fraCarInfo);
    t->Move(x + label_w, y, box_w, 300);
    t->SetLocked(true);
    return t;
  };
  txtVinNo = boxed("txtVinNo", "シャシーNo：", 120, 240, 1200, 2160);
  txtRuibetsu = boxed("txtRuibetsu", "類別  ：", 3600, 240, 960, 1080);
  txtModel = boxed("txtModel", "モデル：", 5760, 240, 960, 4920);
  txtModelSeries = boxed("txtModelSeries", "車種  ：", 120, 600, 1200, 1440);
  txtYear = boxed("txtYear", "年月  ：", 3600, 600, 960, 1080);
  txtBodyColor = boxed("txtBodyColor", "車体色  ：", 5760, 600, 1200, 960);
  txtTrimColor = boxed("txtTrimColor", "トリム色：", 8160, 600, 1200, 960);
  txtElements = Add<forms::TextBox>("txtElements", -1, fraCarInfo);
  txtElements->Move(120, 960, 11520, 855);
  txtElements->SetMultiLine(true);
  txtElements->SetLocked(true);
  auto* code_label = Add<forms::Label>("Label" + std::to_string(++label_no));
  code_label->Move(120, 2085, 1200, 255);
  code_label->SetCaption("部品コード");
  txtPartCode = Add<forms::TextBox>("txtPartCode");
  txtPartCode->Move(1320, 2040, 1200, 300);
  txtPartCode->SetLocked(true);
  txtPartName = Add<forms::TextBox>("txtPartName");
  txtPartName->Move(2640, 2040, 5400, 300);
  txtPartName->SetLocked(true);
  tdgQVA051 = Add<forms::Grid>("tdgQVA051");
  tdgQVA051->Move(60, 2400, kMinWidth - 120, kMinHeight - 3900);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(kMinWidth - 1680, kMinHeight - 1245, 1440, 450);
  cmdOK->SetCaption("OK");
  // Must follow the last Add, because the loop reaches only the controls that exist by now.
  for (forms::Control* c : Controls()) c->SetFont(kGothic, 9);

  const std::pair<const char*, forms::Twips> columns[kColumns] = {
      {"No", 450},         {"部品番号", 1500}, {"採用", 600},       {"廃止", 600},
      {"SpecCode", 1000},  {"意味", 500},      {"使用車種", 3000},  {"参照", 500},
      {"特記", 2000},      {"車体色", 800},    {"トリム色", 800},   {"個数", 500},
      {"販区", 500},       {"層別", 500},      {"価格", 900},       {"後対応部番", 1500},
      {"条件", 500},       {"後対応価格", 1000}, {"Selected", 600}, {"ID", 500},
      {"Index", 500},      {"", 300}};
  for (const auto& [caption, width] : columns) tdgQVA051->AddColumn(caption, {}, width);
  tdgQVA051->SetAllowUpdate(false);
  tdgQVA051->SetFitColumnsToText(true);
  tdgQVA051->Column(0).SetBackColor(kLightCyan);
  tdgQVA051->Column(1).SetBold(true);
  // Hides the choice, group and row number columns and the last one without a caption; their
  // values stay readable in table_.
  for (int c : {kChosen, kGroup, kIndex, kColumns - 1}) tdgQVA051->Column(c).SetVisible(false);
  // Grid records count from 0 and table rows from 1, so record 0 reads row 1. The column is
  // ignored, which colours a chosen row over its whole width.
  tdgQVA051->FetchCellStyle = [this](int record, int, forms::CellStyle& style) {
    if (table_.Value(record + table_.LowerBound(1), kChosen) == "1") {
      style.back_color = forms::kColorYellow;
    }
  };
  linktools::TakeClicksAfterTheMouse(*tdgQVA051, [this](int record) { ClickedRow(record); });
  cmdOK->Click = [this] { cmdOK_Click(); };
  Load = [this] { Form_Load(); };
  Activate = [this] { Form_Activate(); };
  Resize = [this] { Form_Resize(); };
}

void frmQVA051::Form_Load() {
  linktools::clsCarInfo& car = *s_.gobjCarInfo;
  txtVinNo->SetText(car.VinType + "-" + car.VinNo);
  txtRuibetsu->SetText("");
  txtModel->SetText(car.Model);
  txtModelSeries->SetText(car.ModelSeries);
  txtYear->SetText(car.SearchYear);
  txtBodyColor->SetText("#" + car.BodyColor);
  txtTrimColor->SetText(car.TrimColor);

  linktools::clsPosition& positions = car.PosTable();
  // Sets the current position that the checks and Element below refer to, so it has to come before
  // the loop.
  positions.MoveSelectedFirst();
  std::string elements;
  // Shows at most eight elements, with a line break after the fourth. When there is no current
  // position the titles still appear, with empty values.
  for (int i = 0; i <= positions.ElementMax() && i < 8; ++i) {
    const std::string value = positions.IsBOF() || positions.IsEOF() ? "" : positions.Element(i);
    elements += car.ElementTitle[static_cast<std::size_t>(i)] + " : " + value + "  ";
    if (i == 3) elements += "\r\n";
  }
  txtElements->SetText(elements);
  txtPartCode->SetText(s_.gobjPartsInfo->PartCode());
  txtPartName->SetText(s_.gobjPartsInfo->PartName());
  FillGrid();
  // With the close item gone the user leaves through OK, which files either a choice or an empty
  // answer.
  SetCloseItemRemoved(true);
}

void frmQVA051::FillGrid() {
  const linktools::CatalogCollection& hits = s_.gobjPartsInfo->CatalogSelectObject();
  table_.ReDim(1, static_cast<int>(hits.size()), 0, kColumns - 1);
  std::string previous;
  int group = 0;
  int row = 1;
  for (const auto& hit : hits) {
    const linktools::clsCatalog& h = *hit;
    // Only neighbouring hits with the same part number are joined: A, A, B, A gives the groups 1,
    // 1, 2, 3. The number and the part number are written in the first row of a group alone, and
    // ClickedRow relies on this when it looks for the part number.
    if (h.PartNo != previous) {
      table_.Set(row, 0, std::to_string(group + 1));
      table_.Set(row, 1, FormatPartNo(h.PartNo, true));
      previous = h.PartNo;
      ++group;
    }
    table_.Set(row, 2, h.ProductYear);
    table_.Set(row, 3, h.AbolitionYear);
    table_.Set(row, 4, h.SpecCode);
    table_.Set(row, kSpecMark, text::vb::Trim(h.SpecCode).empty() ? " " : "*");
    table_.Set(row, 6, h.Usage);
    // Marks a usage text of more than 30 characters after trimming: 30 gives a blank, 31 gives
    // "*". ClickedRow opens the usage dialog only for a marked cell.
    table_.Set(row, kUsageMark, text::vb::Len(text::vb::Trim(h.Usage)) > 30 ? "*" : " ");
    table_.Set(row, 8, h.Details);
    table_.Set(row, 9, h.BodyColor);
    table_.Set(row, 10, h.TrimColor);
    table_.Set(row, 11, h.Number);
    table_.Set(row, 12, h.SaleDiv);
    table_.Set(row, 13, h.PartLayer);
    table_.Set(row, 14, FormatPrice(h.Price));
    table_.Set(row, 15, FormatPartNo(h.AlternatePartNo, true));
    table_.Set(row, 16, h.AlternateType);
    table_.Set(row, 17, FormatPrice(h.AlternatePrice));
    table_.Set(row, kChosen, "0");
    table_.Set(row, kGroup, std::to_string(group));
    table_.Set(row, kIndex, std::to_string(row));
    ++row;
  }
  // The grid receives the address of table_, so later changes to the choice need a Refresh and no
  // second filling.
  tdgQVA051->SetArray(&table_);
}

void frmQVA051::Form_Activate() {
  // Switched on for each column, since FetchCellStyle is what turns a chosen row yellow.
  for (int c = 0; c < kColumns; ++c) tdgQVA051->Column(c).SetFetchStyle(true);
}

void frmQVA051::Form_Resize() {
  // A minimized window is left alone; otherwise the minimum size below would be forced on it.
  if (WindowState() == forms::kWindowMinimized) return;
  if (Height() < kMinHeight) SetHeight(kMinHeight);
  if (Width() < kMinWidth) SetWidth(kMinWidth);
  // The grid and the button follow the form's size: at the minimum height of 8505 the grid is 4605
  // high and ends at 7005, above the button at 7260.
  tdgQVA051->Move(tdgQVA051->Left(), tdgQVA051->Top(), Width() - 120, Height() - 3900);
  cmdOK->SetTop(Height() - 1245);
}

void frmQVA051::ClickedRow(int record) {
  const int r = record + table_.LowerBound(1);
  // The grid takes no input while the click is handled (sub-dialogs included).
  tdgQVA051->SetEnabled(false);
  switch (tdgQVA051->Col()) {
    case kSpecMark:
      if (table_.Value(r, kSpecMark) == "*") {
        App().Screen().SetMousePointer(forms::kPointerHourglass);
        core::Result<frmQVA097*> meanings = App().Load<frmQVA097>("frmQVA097", s_);
        // Reads the descriptions before the dialog is shown, so a disc error is noticed while
        // nothing is on the screen yet. That path returns with the grid still disabled, as this
        // form is unloaded too.
        if (meanings.ok()) meanings.value()->Initialize(table_.Value(r, 4));
        App().Screen().SetMousePointer(forms::kPointerDefault);
        if (meanings.ok() && s_.disc_error) {
          // The description file could not be read: the run ends with the disc error.
          App().Unload(*meanings.value()).IgnoreError();
          App().Unload(*this).IgnoreError();
          return;
        }
        if (meanings.ok()) meanings.value()->Show(forms::kModal).IgnoreError();
      }
      break;
    case kUsageMark:
      if (table_.Value(r, kUsageMark) == "*") {
        App().Screen().SetMousePointer(forms::kPointerHourglass);
        core::Result<frmQVA052*> usage = App().Load<frmQVA052>("frmQVA052");
        int first = r;
        // Finds the first row of the clicked row's group, the only one that holds the part number.
        // With a group in rows 3 to 5, a click on row 5 shows the part number of row 3 and the
        // usage text of row 5.
        for (int i = table_.LowerBound(1); i <= table_.UpperBound(1); ++i) {
          if (table_.Value(i, kGroup) == table_.Value(r, kGroup)) {
            first = i;
            break;
          }
        }
        if (usage.ok()) usage.value()->Initialize(table_.Value(first, 1), table_.Value(r, 6));
        App().Screen().SetMousePointer(forms::kPointerDefault);
        if (usage.ok()) usage.value()->Show(forms::kModal).IgnoreError();
      }
      break;
    default: {
      // Any other column switches the choice of the whole group. All rows start at "0" and a
      // group's rows change together, so they stay equal and cmdOK_Click may judge a group by its
      // first row.
      const std::string group = table_.Value(r, kGroup);
      for (int i = table_.LowerBound(1); i <= table_.UpperBound(1); ++i) {
        if (table_.Value(i, kGroup) != group) continue;
        table_.Set(i, kChosen, table_.Value(i, kChosen) == "1" ? "0" : "1");
      }
      tdgQVA051->Refresh();
      break;
    }
  }
  tdgQVA051->SetEnabled(true);
}

void frmQVA051::cmdOK_Click() {
  linktools::clsPartsInfo& parts = *s_.gobjPartsInfo;
  // A copy, so the indexes below stay valid even if filing a hit changes the collection.
  const linktools::CatalogCollection hits = parts.CatalogSelectObject();
  std::string last_group;
  bool taken = false;
  for (int r = 1; r <= table_.RowCount(); ++r) {
    // Skips rows not chosen and further rows of a group already filed. With the groups 1, 1, 2, 2
    // all chosen, rows 1 and 3 are taken, which are hits[0] and hits[2].
    if (table_.Value(r, kChosen) != "1" || table_.Value(r, kGroup) == last_group) continue;
    if (!parts.AddCatalogObject(hits[static_cast<std::size_t>(r - 1)])) {
      // The part-chain file could not be read: the run ends with the disc error.
      s_.disc_error = true;
      App().Unload(*this).IgnoreError();
      return;
    }
    last_group = table_.Value(r, kGroup);
    taken = true;
  }
  // Every answer of a request line carries its code as requested, a choice left empty too.
  if (!taken) parts.AddResultSpace(parts.RequestedCode(), false);
  App().Unload(*this).IgnoreError();
}

}  // namespace vrauto01
