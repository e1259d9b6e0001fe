/*
 * Shows the selected positions in two grids, one with the vehicle data and one with the
 * application names, kept on the same row. Form_Load fills both tables from the vehicle's position
 * table and works out which elements differ. The grid handlers record whether the user clicked and
 * keep the rows in step. OK then either narrows the selection to the chosen row or blanks the
 * differing elements, and calls FC206Ex on the outcome before the form closes.
 */
#include "linktools/catalog/frm_qva011.h"

#include <string>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/form_dialogs.h"
#include "platform/text/vb.h"

namespace linktools {
namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";
// Six fixed columns plus one for each of 8 elements here; two fixed columns plus a value and name
// pair for each element in the other grid, 2 + 2 * 8 = 18.
constexpr int kPosColumns = 14;
constexpr int kAppColumns = 18;

std::string ElementCaption(int j) {
  static const char* kDigits[] = {"１", "２", "３", "４", "５", "６", "７", "８"};
  return std::string("要素タイトル") + kDigits[j];
}

}  // namespace

frmQVA011::frmQVA011(forms::Application& app, LinkState& s) : forms::Form(app, "frmQVA011"), s_(s) {
  DesignDialog(*this, "モデル記号・車種選択", 12000, 6300);
  tdgPosName = Add<forms::Grid>("tdgPosName");
  tdgPosName->Move(120, 120, 11760, 2400);
  tdgAppName = Add<forms::Grid>("tdgAppName");
  tdgAppName->Move(120, 2640, 11760, 2400);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(10440, 5160, 1440, 450);
  cmdOK->SetCaption("OK");
  StatusBar1 = AddSimpleStatusBar(
      *this, "StatusBar1", 12000, 6300,
      "Ｎｏ選択後、ＯＫをクリックして下さい。わからない場合は、そのままＯＫをクリックして下さい。");
  for (forms::Control* c : Controls()) c->SetFont(kGothic, 9);

  const char* pos_captions[] = {"ID", "No", "車種", "シャシー型式", "採用", "廃止"};
  for (const char* caption : pos_captions) tdgPosName->AddColumn(caption);
  for (int j = 0; j < 8; ++j) tdgPosName->AddColumn(ElementCaption(j));
  tdgAppName->AddColumn("ID");
  tdgAppName->AddColumn("No");
  for (int j = 0; j < 8; ++j) {
    tdgAppName->AddColumn(ElementCaption(j));
    tdgAppName->AddColumn("名称");
  }
  for (forms::Grid* grid : {tdgPosName, tdgAppName}) {
    grid->SetAllowUpdate(false);
    grid->SetFitColumnsToText(true);
    // A click in either grid counts as a choice. The current record alone could not tell a row the
    // user picked from one that was merely current.
    grid->Click = [this] { no_row_chosen_ = false; };
  }
  tdgPosName->RowColChange = [this](int, int) { FollowRow(*tdgPosName, *tdgAppName); };
  tdgAppName->RowColChange = [this](int, int) { FollowRow(*tdgAppName, *tdgPosName); };
  cmdOK->Click = [this] { cmdOK_Click(); };
  Load = [this] { Form_Load(); };
}

void frmQVA011::Form_Load() {
  no_row_chosen_ = true;
  element_differs_.fill(false);
  clsCarInfo& car = *s_.gobjCarInfo;
  clsPosition& positions = car.PosTable();
  const int element_max = positions.ElementMax();
  const int rows = positions.GetSelectedCount();
  // Rows count from 1 and columns from 0. The row count is the number of selected positions, which
  // the loop below fills one by one.
  pos_table_.ReDim(1, rows, 0, kPosColumns - 1);
  app_table_.ReDim(1, rows, 0, kAppColumns - 1);
  const PositionRecord* first = nullptr;
  int row = 0;
  for (const PositionRecord& p : positions.records()) {
    if (!p.Selected) continue;
    ++row;
    if (first == nullptr) first = &p;
    const std::string id = std::to_string(p.PosID);
    pos_table_.Set(row, 0, id);
    // The visible number is the row's place in this list. The PosID goes into column 0, which is
    // hidden, and identifies the position when OK is clicked.
    pos_table_.Set(row, 1, std::to_string(row));
    pos_table_.Set(row, 2, car.ModelSeries);
    pos_table_.Set(row, 3, p.VinType);
    pos_table_.Set(row, 4, p.ProductYear);
    pos_table_.Set(row, 5, p.AbolitionYear);
    app_table_.Set(row, 0, id);
    app_table_.Set(row, 1, std::to_string(row));
    for (int e = 0; e <= element_max && e < 8; ++e) {
      // Element e = 3 lands in column 9 of the position table, and in columns 8 (value) and 9
      // (name) of the application table.
      pos_table_.Set(row, 6 + e, p.Element[e]);
      app_table_.Set(row, 2 + 2 * e, p.Element[e]);
      app_table_.Set(row, 3 + 2 * e, car.GetAppName(p.Element[e]));
      // Without the application names the user cannot tell the positions apart: the dialog
      // closes as it loads, and the run ends with the disc error.
      if (s_.disc_error) {
        App().Unload(*this).IgnoreError();
        return;
      }
    }
    // Elements in which this position differs from the first are the user's choice.
    for (int e = 0; e <= element_max && e < 8; ++e) {
      // Case is ignored, so "ab" and "AB" count as equal. The first position is compared with
      // itself too, so a single position leaves no element marked as differing.
      if (text::vb::UCase(p.Element[e]) != text::vb::UCase(first->Element[e])) {
        element_differs_[e] = true;
      }
    }
  }
  // Only elements that tell the positions apart keep their columns, with the vehicle's element
  // title in place of the numbered caption. cmdOK_Click uses the same flags to decide which
  // elements to blank.
  for (int j = 0; j < 8; ++j) {
    const bool shown = j <= element_max && element_differs_[j];
    element_differs_[j] = shown;
    tdgPosName->Column(6 + j).SetVisible(shown);
    tdgAppName->Column(2 + 2 * j).SetVisible(shown);
    tdgAppName->Column(3 + 2 * j).SetVisible(shown);
    if (!shown) continue;
    tdgPosName->Column(6 + j).SetCaption(car.ElementTitle[j]);
    tdgAppName->Column(2 + 2 * j).SetCaption(car.ElementTitle[j]);
    tdgPosName->Column(6 + j).SetWidth(1000);
    tdgAppName->Column(2 + 2 * j).SetWidth(1000);
    tdgAppName->Column(3 + 2 * j).SetWidth(2800);
  }
  tdgPosName->Column(0).SetVisible(false);
  tdgAppName->Column(0).SetVisible(false);
  tdgPosName->SetArray(&pos_table_);
  tdgAppName->SetArray(&app_table_);
  SetCloseItemRemoved(true);
}

void frmQVA011::FollowRow(forms::Grid& grid, forms::Grid& other) {
  // Setting the other grid's record can fire its RowColChange, which calls back in here with the
  // grids swapped. The flag and the equality test stop that from going round.
  if (following_ || grid.CurrentRecord() == other.CurrentRecord()) return;
  following_ = true;
  other.SetCurrentRecord(grid.CurrentRecord()).IgnoreError();
  following_ = false;
}

void frmQVA011::cmdOK_Click() {
  clsPosition& positions = s_.gobjCarInfo->PosTable();
  // SetElement writes to the record under the cursor, so the cursor has to stand on the first
  // selected position.
  positions.MoveSelectedFirst();
  // With no choice made, all positions stay selected. The first one has its differing elements
  // emptied, so it no longer carries a value on which the positions disagree.
  if (no_row_chosen_) {
    for (int j = 0; j < 8; ++j) {
      if (element_differs_[j] && !positions.IsBOF() && !positions.IsEOF()) {
        positions.SetElement(j, "");
      }
    }
  } else {
    const int record = tdgPosName->CurrentRecord();
    // The grid's records count from 0 and the table's rows from 1, so record 0 reads row 1. The
    // chosen PosID is compared as text, as it was stored.
    const std::string chosen = pos_table_.Value(record + pos_table_.LowerBound(1), 0);
    for (PositionRecord& p : positions.mutable_records()) {
      if (p.Selected && std::to_string(p.PosID) != chosen) p.Selected = false;
    }
  }
  // A month-change or change-code file that cannot be read sets no window of the disc: the run
  // ends with the disc error.
  if (s_.gobjCarInfo->FC206Ex() == -1) s_.disc_error = true;
  App().Unload(*this).IgnoreError();
}

}  // namespace linktools
