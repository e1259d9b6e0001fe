/*
 * Replaces catalogue hits by alternative parts through three nested modal dialogs. frmQVR010 lists
 * the hits of AltPartNoObject; a click on a marked row loads frmQVP010, whose Initialize searches
 * the chain into s_.qvps, and a set marker there opens frmQVS010 on the same tables. The dialogs
 * hand choices to each other through the selected flags in those tables, not through return
 * values. Both inner dialogs need Initialize before Show. The hits change when frmQVP010 closes
 * with OK; frmQVR010 then redraws its list, and its own OK files the hits in CatalogResultObject.
 */
#include "linktools/vrauto01/frm_qvr010.h"

#include <memory>
#include <utility>

#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/form_dialogs.h"
#include "platform/text/vb.h"

namespace vrauto01 {
namespace {

using linktools::FormatPartNo;
using linktools::FormatPrice;

constexpr char kGothic[] = "ＭＳ ゴシック";

// The grids keep a choice as this text, and the click handlers compare with the exact word "True",
// so the spelling must stay the same in both places.
std::string Flag(bool v) { return v ? "True" : "False"; }

// A grid of the dialogs: read-only, its columns with their captions and widths.
void DesignGrid(forms::Grid& grid,
                std::initializer_list<std::pair<const char*, forms::Twips>> columns) {
  // Columns are numbered from 0 in list order; the column numbers used with table_ and Col()
  // depend on that order.
  for (const auto& [caption, width] : columns) grid.AddColumn(caption, {}, width);
  grid.SetAllowUpdate(false);
  grid.SetFitColumnsToText(true);
}

constexpr char kReplaceNotice[] = "部品番号を置き換えます";

// The heading of the chain and set dialogs: "検索結果部品番号 ：", the part number and its name.
void AddPartHeading(forms::Form& form, forms::Label** title, forms::Label** part_no,
                    forms::Label** part_name) {
  *title = form.Add<forms::Label>("lblTitle");
  (*title)->Move(120, 120, 2000, 255);
  (*title)->SetCaption("検索結果部品番号 ：");
  *part_no = form.Add<forms::Label>("lblPartNo");
  (*part_no)->Move(2160, 120, 1800, 255);
  *part_name = form.Add<forms::Label>("lblPartName");
  (*part_name)->Move(4080, 120, 4800, 255);
}

// Reaches just the controls that exist at the time of the call, so the constructors call it after
// adding theirs.
void Gothic(forms::Form& form) {
  for (forms::Control* c : form.Controls()) c->SetFont(kGothic, 9);
}

}  // namespace

// --- frmQVR010 ---

frmQVR010::frmQVR010(forms::Application& app, VRAuto01State& s)
    : forms::Form(app, "frmQVR010"), s_(s) {
  linktools::DesignDialog(*this, "代替部品確認画面", 12000, 5400);
  lblMsg = Add<forms::Label>("lblMsg");
  lblMsg->Move(120, 120, 11760, 540);
  tdgQVR010 = Add<forms::Grid>("tdgQVR010");
  tdgQVR010->Move(120, 780, 11760, 3600);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(10440, 4500, 1440, 450);
  cmdOK->SetCaption("OK");
  StatusBar1 = linktools::AddSimpleStatusBar(*this, "StatusBar1", 12000, 5400);
  Gothic(*this);
  DesignGrid(*tdgQVR010, {{"No", 450},
                          {"代替", 800},
                          {"部品番号", 1600},
                          {"部品名称", 2400},
                          {"摘要", 900},
                          {"後対応部番", 1600},
                          {"条件", 500},
                          {"後対応価格", 1000},
                          {"部品コード", 1000}});
  // The cell is displayed as the button text, while the table keeps the "*" that ClickedRow tests
  // for.
  tdgQVR010->Column(1).AddValueItem({"*", "[代替]", 0});
  linktools::TakeClicksAfterTheMouse(*tdgQVR010, [this](int record) { ClickedRow(record); });
  cmdOK->Click = [this] { cmdOK_Click(); };
  // The list is filled at load, so this form needs no Initialize, but the hits must already be in
  // AltPartNoObject.
  Load = [this] {
    lblMsg->SetCaption(
        "検索結果に代替部品があるものがあります。\r\n"
        "置き換えを行う場合は代替ボタンをクリックしてください。");
    ShowAlternativeHits();
    SetCloseItemRemoved(true);
  };
}

// Rebuilds the whole table, at load and again after each chain dialog. Row r shows hit r - 1, the
// relation by which ReplaceHitPart later finds the hit.
void frmQVR010::ShowAlternativeHits() {
  const linktools::CatalogCollection& hits = s_.gobjPartsInfo->AltPartNoObject();
  table_.ReDim(1, static_cast<int>(hits.size()), 0, 8);
  int row = 1;
  for (const auto& hit : hits) {
    const linktools::clsCatalog& h = *hit;
    table_.Set(row, 0, std::to_string(row));
    // ReplaceHitPart empties AlternatePartNo, so a replaced hit loses its mark here and its row
    // can no longer be opened.
    table_.Set(row, 1, text::vb::Trim(h.AlternatePartNo).empty() ? " " : "*");
    table_.Set(row, 2, FormatPartNo(h.PartNo, true));
    table_.Set(row, 3, h.PartName);
    table_.Set(row, 4, FormatPrice(h.Price));
    table_.Set(row, 5, FormatPartNo(h.AlternatePartNo, true));
    table_.Set(row, 6, h.AlternateType);
    table_.Set(row, 7, FormatPrice(h.AlternatePrice));
    table_.Set(row, 8, h.PartCode);
    ++row;
  }
  tdgQVR010->SetArray(&table_);
}

void frmQVR010::ClickedRow(int record) {
  // Records count from 0 and table rows from 1: record 0 is row 1.
  const int r = record + 1;
  if (tdgQVR010->Col() != 1 || table_.Value(r, 1) != "*") return;
  // The chain is searched in Initialize, before the dialog appears, so the hourglass covers that
  // wait. It is reset ahead of the early returns below, so that none of them leaves it standing.
  App().Screen().SetMousePointer(forms::kPointerHourglass);
  core::Result<frmQVP010*> chain = App().Load<frmQVP010>("frmQVP010", s_);
  if (chain.ok()) {
    core::Result<std::int32_t> no = text::vb::CLng(table_.Value(r, 0));
    // The row's No is the hit's position counted from 1, with the row number itself as the
    // fallback. The part number was formatted for display and is turned back into the form the
    // chain search takes.
    chain.value()->Initialize(no.ok() ? no.value() : r, FormatPartNo(table_.Value(r, 2), false),
                              table_.Value(r, 3));
  }
  App().Screen().SetMousePointer(forms::kPointerDefault);
  if (!chain.ok()) return;
  // Initialize returns nothing, so a failed read is known here only through the shared flag.
  if (s_.disc_error) {
    // Nothing of the chain can be shown or chosen: the run ends with the disc error.
    App().Unload(*chain.value()).IgnoreError();
    App().Unload(*this).IgnoreError();
    return;
  }
  chain.value()->Show(forms::kModal).IgnoreError();
  // The modal Show returns once the dialog is closed, and by then hits may have been changed or
  // appended. With one hit and two chosen parts, the list now has two rows.
  ShowAlternativeHits();
}

void frmQVR010::cmdOK_Click() {
  linktools::clsPartsInfo& parts = *s_.gobjPartsInfo;
  // Hits go over whether replaced or not. The pointers are shared, so both collections then refer
  // to the same records.
  for (const auto& hit : parts.AltPartNoObject()) parts.CatalogResultObject().push_back(hit);
  App().Unload(*this).IgnoreError();
}

// --- frmQVP010 ---

frmQVP010::frmQVP010(forms::Application& app, VRAuto01State& s)
    : forms::Form(app, "frmQVP010"), s_(s) {
  linktools::DesignDialog(*this, "代替部品検索", 10800, 6300);
  AddPartHeading(*this, &lblTitle, &lblPartNo, &lblPartName);
  lblMessage = Add<forms::Label>("lblMessage");
  lblMessage->Move(120, 480, 10560, 1350);
  tdgQVP010 = Add<forms::Grid>("tdgQVP010");
  tdgQVP010->Move(120, 1920, 10560, 3150);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(7680, 5220, 1440, 450);
  cmdOK->SetCaption("OK");
  cmdCancel = Add<forms::CommandButton>("cmdCancel");
  cmdCancel->Move(9240, 5220, 1440, 450);
  cmdCancel->SetCaption("キャンセル");
  staQVP010 = linktools::AddSimpleStatusBar(*this, "staQVP010", 10800, 6300, kReplaceNotice);
  Gothic(*this);
  DesignGrid(*tdgQVP010, {{"No", 450},
                          {"選択", 700},
                          {"条件", 500},
                          {"後対応部品番号", 1800},
                          {"名称", 2400},
                          {"価格", 1000},
                          {"セット", 700},
                          {"販区", 500},
                          {"層別", 500}});
  linktools::TakeClicksAfterTheMouse(*tdgQVP010, [this](int record) { ClickedRow(record); });
  cmdOK->Click = [this] { cmdOK_Click(); };
  // Cancel has nothing to undo in the hits, since they are changed from cmdOK_Click alone.
  cmdCancel->Click = [this] { App().Unload(*this).IgnoreError(); };
  Load = [this] {
    lblMessage->SetCaption(
        "古い順にNo1から表示しています。(互換性チェーンNo1→No2→No3･･･)\r\n"
        "条件２：無条件で代替あり\r\n"
        "条件５：何らかの部品セットで代替あり\r\n"
        "条件７：条件付(色、サイズ等)で代替あり\r\n"
        "条件９：特定の車種に限り代替あり");
    SetCloseItemRemoved(true);
  };
}

void frmQVP010::Initialize(std::int32_t iQVR010_ID, std::string_view strPartNo,
                           std::string_view strPartName) {
  QvpsTables& t = s_.qvps;
  // Clearing comes before the search, so that a chain that cannot be followed does not show the
  // entries of the hit opened before.
  t.Clear();
  // Kept for ReplaceHitPart, which finds the hit to change by this position.
  iQVR010_ID_ = iQVR010_ID;
  part_no_ = std::string(strPartNo);
  part_name_ = std::string(strPartName);
  // A chain that cannot be followed leaves the count at 0: an empty list. One whose files could
  // not be read is the run's disc error, which closes the dialogs (ClickedRow of frmQVR010).
  SearchAlternateChain(s_, strPartNo);
  // The smaller of the count and the entries held keeps the loop inside the vector: a count of 3
  // with 2 entries gives 2 rows.
  const int rows = std::min<int>(t.glngAltChainCount, static_cast<int>(t.gudtAltChain.size()));
  table_.ReDim(1, rows, 0, 8);
  for (int r = 1; r <= rows; ++r) {
    const AltChainEntry& e = t.gudtAltChain[static_cast<std::size_t>(r - 1)];
    // Chain indexes start at 0 and the displayed numbers at 1, so index 0 reads as No 1.
    table_.Set(r, 0, std::to_string(e.chain_index + 1));
    table_.Set(r, 1, Flag(e.selected));
    table_.Set(r, 2, e.condition);
    table_.Set(r, 3, FormatPartNo(e.part_no, true));
    table_.Set(r, 4, e.part_name);
    table_.Set(r, 5, FormatPrice(e.price));
    table_.Set(r, 6, e.set_mark);
    table_.Set(r, 7, e.sales_div);
    table_.Set(r, 8, e.part_layer);
  }
  tdgQVP010->SetArray(&table_);
  lblPartNo->SetCaption(FormatPartNo(strPartNo, true));
  std::string name = text::vb::Trim(strPartName);
  const std::size_t len = text::vb::Len(name);
  // Pads short names to 40: a name of length 25 gets 15 blanks, while one of 40 or more stays as
  // it is.
  if (len < 40) name += std::string(40 - len, ' ');
  lblPartName->SetCaption(name);
}

void frmQVP010::ClickedRow(int record) {
  QvpsTables& t = s_.qvps;
  const int r = record + 1;
  const std::size_t entry = static_cast<std::size_t>(record);
  // Stops a click beyond the chain. A negative record is caught too, because it becomes a very
  // large unsigned number.
  if (entry >= t.gudtAltChain.size()) return;
  // Column 6 opens the sets when it is marked; a click in another column toggles the choice of the
  // row.
  if (tdgQVP010->Col() == 6) {
    if (table_.Value(r, 6) != "*") return;
    // Done before the set dialog draws its first page, so that a component already chosen in the
    // chain appears chosen there.
    CopySelectionToSetParts();
    core::Result<frmQVS010*> sets = App().Load<frmQVS010>("frmQVS010", s_);
    if (!sets.ok()) return;
    frmQVS010& f = *sets.value();
    // The heading names the part one step before the clicked entry. For entry 0 that is the
    // searched part, already in this dialog's labels; for entry 2 it is the part of entry 1.
    if (entry == 0) {
      f.lblPartNo->SetCaption(lblPartNo->Caption());
      f.lblPartName->SetCaption(lblPartName->Caption());
    } else {
      f.lblPartNo->SetCaption(FormatPartNo(t.gudtAltChain[entry - 1].part_no, true));
      f.lblPartName->SetCaption(t.gudtAltChain[entry - 1].part_name);
    }
    // The sets are found by chain index and not by grid row. This call must precede Show, since it
    // fills the page.
    f.Initialize(t.gudtAltChain[entry].chain_index);
    f.Show(forms::kModal).IgnoreError();
    // Runs after the modal dialog has closed, with OK or with cancel, and takes over the flags as
    // it left them.
    CopySelectionFromSetParts();
  } else {
    const bool chosen = table_.Value(r, 1) != "True";
    // The choice is held twice, as text for the grid and as the flag that cmdOK_Click reads; both
    // must change together.
    table_.Set(r, 1, Flag(chosen));
    t.gudtAltChain[entry].selected = chosen;
  }
  tdgQVP010->Refresh();
}

// Matches by part number, whichever chain entry a set belongs to. Both states are carried over, so
// an entry not chosen clears its components; components without a matching entry keep their flag.
void frmQVP010::CopySelectionToSetParts() {
  QvpsTables& t = s_.qvps;
  for (const AltChainEntry& e : t.gudtAltChain) {
    for (SetPartEntry& p : t.gudtSetPart) {
      if (p.component == e.part_no) p.selected = e.selected;
    }
  }
}

// Updates the flag and the grid text of each matching entry; the caller refreshes the grid
// afterwards.
void frmQVP010::CopySelectionFromSetParts() {
  QvpsTables& t = s_.qvps;
  for (const SetPartEntry& p : t.gudtSetPart) {
    for (std::size_t i = 0; i < t.gudtAltChain.size(); ++i) {
      if (t.gudtAltChain[i].part_no != p.component) continue;
      t.gudtAltChain[i].selected = p.selected;
      table_.Set(static_cast<int>(i) + 1, 1, Flag(p.selected));
    }
  }
}

// Settles duplicates first and applies the choices after that, because each flag still set adds or
// overwrites a hit.
void frmQVP010::cmdOK_Click() {
  QvpsTables& t = s_.qvps;
  // A part chosen both in the chain and in a set, or in two sets, is applied once.
  for (const AltChainEntry& e : t.gudtAltChain) {
    if (!e.selected) continue;
    for (SetPartEntry& p : t.gudtSetPart) {
      // The chain entry wins over a set component with the same number.
      if (p.component == e.part_no) p.selected = false;
    }
  }
  for (std::size_t i = 0; i < t.gudtSetPart.size(); ++i) {
    if (!t.gudtSetPart[i].selected) continue;
    // The earliest chosen component wins. With A, B, A all chosen, the first A clears the third
    // item, and A and B remain.
    for (std::size_t j = i + 1; j < t.gudtSetPart.size(); ++j) {
      if (t.gudtSetPart[j].component == t.gudtSetPart[i].component) {
        t.gudtSetPart[j].selected = false;
      }
    }
  }
  // Shared by both loops, so that a single choice takes the hit's own place. With chain entries 0
  // and 2 and one set component chosen, entry 0 overwrites the hit and the other two become
  // copies. With nothing chosen the hit stays untouched.
  bool first = true;
  for (std::size_t i = 0; i < t.gudtAltChain.size(); ++i) {
    if (t.gudtAltChain[i].selected) ReplaceHitPart(i, 0, first);
  }
  for (std::size_t i = 0; i < t.gudtSetPart.size(); ++i) {
    if (t.gudtSetPart[i].selected) ReplaceHitPart(i, 1, first);
  }
  App().Unload(*this).IgnoreError();
}

// Collects the new values from either table, then writes them to the hit itself or to an appended
// copy. Clears `first` once the hit has been overwritten.
void frmQVP010::ReplaceHitPart(std::size_t index, int kind, bool& first) {
  const QvpsTables& t = s_.qvps;
  std::string part_no, name, price, sales_div, layer;
  if (kind == 0) {
    const AltChainEntry& e = t.gudtAltChain[index];
    part_no = e.part_no, name = e.part_name, price = e.price;
    sales_div = e.sales_div, layer = e.part_layer;
  } else {
    const SetPartEntry& p = t.gudtSetPart[index];
    part_no = p.component, name = p.part_name, price = p.price;
    sales_div = p.sales_div, layer = p.part_layer;
  }
  linktools::CatalogCollection& hits = s_.gobjPartsInfo->AltPartNoObject();
  // Position 1 is index 0. A position of 0 wraps to a huge index and is turned away by the check
  // below.
  const std::size_t at = static_cast<std::size_t>(iQVR010_ID_ - 1);
  if (at >= hits.size()) return;
  auto apply = [&](linktools::clsCatalog& h) {
    h.PartNo = part_no;
    h.PartName = name;
    h.Price = price;
    h.SaleDiv = sales_div;
    h.PartLayer = layer;
    // The hit now stands for the chosen part, so the data of its former alternative must not
    // remain beside it.
    h.AlternatePartNo.clear();
    h.AlternateType.clear();
    h.AlternatePrice.clear();
  };
  if (first) {
    apply(*hits[at]);
    first = false;
  } else {
    // The copy is taken from a hit already overwritten by an earlier choice, so apply has to run
    // on it as well.
    auto copy = std::make_shared<linktools::clsCatalog>();
    copy->CopyCatalog(*hits[at]);
    apply(*copy);
    // Appending at the end leaves the positions of the existing hits valid, including the one in
    // iQVR010_ID_.
    hits.push_back(std::move(copy));
  }
}

// --- frmQVS010 ---

frmQVS010::frmQVS010(forms::Application& app, VRAuto01State& s)
    : forms::Form(app, "frmQVS010"), s_(s) {
  linktools::DesignDialog(*this, "セット部品検索", 10800, 5700);
  AddPartHeading(*this, &lblTitle, &lblPartNo, &lblPartName);
  lblCommentTitle = Add<forms::Label>("lblCommentTitle");
  lblCommentTitle->Move(120, 480, 1200, 255);
  lblCommentTitle->SetCaption("コメント ：");
  lblComment = Add<forms::Label>("lblComment");
  lblComment->Move(1320, 480, 9360, 510);
  tdgQVS010 = Add<forms::Grid>("tdgQVS010");
  tdgQVS010->Move(120, 1080, 10560, 3390);
  cmdPreRec = Add<forms::CommandButton>("cmdPreRec");
  cmdPreRec->Move(120, 4620, 1440, 450);
  cmdPreRec->SetCaption("前レコード");
  cmdNextRec = Add<forms::CommandButton>("cmdNextRec");
  cmdNextRec->Move(1680, 4620, 1440, 450);
  cmdNextRec->SetCaption("次レコード");
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->Move(7680, 4620, 1440, 450);
  cmdOK->SetCaption("OK");
  cmdCancel = Add<forms::CommandButton>("cmdCancel");
  cmdCancel->Move(9240, 4620, 1440, 450);
  cmdCancel->SetCaption("キャンセル");
  staQVS010 = linktools::AddSimpleStatusBar(*this, "staQVS010", 10800, 5700, kReplaceNotice);
  Gothic(*this);
  DesignGrid(*tdgQVS010, {{"QVP010ID", 500},
                          {"PageID", 500},
                          {"No", 450},
                          {"選択", 700},
                          {"セット番号", 1800},
                          {"名称", 2400},
                          {"セット数", 800},
                          {"価格", 1000},
                          {"部品番号", 1500},
                          {"販区", 500},
                          {"層別", 500}});
  linktools::TakeClicksAfterTheMouse(*tdgQVS010, [this](int record) { ClickedRow(record); });
  // The button goes off on reaching the last page: from page 2 of 3 the step leads to 3 and
  // disables it. A step forward also means there is a page to go back to.
  cmdNextRec->Click = [this] {
    ++page_;
    if (page_ >= pages_) cmdNextRec->SetEnabled(false);
    cmdPreRec->SetEnabled(true);
    ShowSetPage();
  };
  cmdPreRec->Click = [this] {
    --page_;
    if (page_ <= 1) cmdPreRec->SetEnabled(false);
    cmdNextRec->SetEnabled(true);
    ShowSetPage();
  };
  // Needs no saving, because ClickedRow has already written each choice to the shared set entries.
  cmdOK->Click = [this] { App().Unload(*this).IgnoreError(); };
  cmdCancel->Click = [this] { cmdCancel_Click(); };
  Load = [this] {
    SetCloseItemRemoved(true);
    // These columns are filled by ShowSetPage but kept from view.
    for (int c : {0, 1, 8, 9, 10}) tdgQVS010->Column(c).SetVisible(false);
  };
}

void frmQVS010::Initialize(std::int32_t iQVP010_ID) {
  iQVP010_ID_ = iQVP010_ID;
  page_ = 1;
  pages_ = 0;
  for (const SetHeadEntry& h : s_.qvps.gudtSetHead) {
    // Ending here relies on the heads being in ascending order of chain index.
    if (h.chain_index > iQVP010_ID) break;
    // Counts a page when its number differs from the count so far, so several heads of one page
    // count once: pages 1, 1, 2 give 2. This needs the numbers to run from 1 in order.
    if (h.chain_index == iQVP010_ID && h.page != pages_) ++pages_;
  }
  cmdPreRec->SetEnabled(false);
  cmdNextRec->SetEnabled(pages_ != 1);
  ShowSetPage();
}

void frmQVS010::ShowSetPage() {
  const QvpsTables& t = s_.qvps;
  const SetHeadEntry* head = nullptr;
  for (const SetHeadEntry& h : t.gudtSetHead) {
    // The first head of the page supplies the comment, even when the page has several.
    if (h.chain_index == iQVP010_ID_ && h.page == page_) {
      head = &h;
      break;
    }
  }
  // Without a head for this page, the table and the comment stay as they were.
  if (head == nullptr) {
    tdgQVS010->SetArray(&table_);
    return;
  }
  lblComment->SetCaption(head->comment);
  std::vector<const SetPartEntry*> rows;
  for (const SetPartEntry& p : t.gudtSetPart) {
    if (p.chain_index != iQVP010_ID_) continue;
    // Relies on the components of one chain entry being in ascending page order; those of other
    // entries were skipped above.
    if (p.page > page_) break;
    if (p.page == page_) rows.push_back(&p);
  }
  table_.ReDim(1, static_cast<int>(rows.size()), 0, 10);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SetPartEntry& p = *rows[i];
    const int r = static_cast<int>(i) + 1;
    table_.Set(r, 0, std::to_string(p.chain_index));
    table_.Set(r, 1, std::to_string(p.page));
    table_.Set(r, 2, std::to_string(p.item_no));
    // Read from the shared entries at each redraw, so choices survive turning the pages.
    table_.Set(r, 3, Flag(p.selected));
    table_.Set(r, 4, FormatPartNo(p.component, true));
    table_.Set(r, 5, p.part_name);
    table_.Set(r, 6, p.quantity);
    table_.Set(r, 7, FormatPrice(p.price));
    table_.Set(r, 8, p.part_no);
    table_.Set(r, 9, p.sales_div);
    table_.Set(r, 10, p.part_layer);
  }
  tdgQVS010->SetArray(&table_);
}

void frmQVS010::ClickedRow(int record) {
  core::Result<std::int32_t> no = text::vb::CLng(table_.Value(record + 1, 2));
  core::Result<std::int32_t> first_no = text::vb::CLng(table_.Value(1, 2));
  if (!no.ok() || !first_no.ok()) return;
  // Finds the row from the displayed number: on a page starting at No 5, a click on No 7 gives row
  // 3. This holds as long as the numbers on a page are consecutive.
  const int r = no.value() - first_no.value() + 1;
  const bool chosen = table_.Value(r, 3) != "True";
  table_.Set(r, 3, Flag(chosen));
  for (SetPartEntry& p : s_.qvps.gudtSetPart) {
    // Item number alone is not enough; chain entry and page must match too, as the table holds the
    // components of the whole chain.
    if (p.chain_index == iQVP010_ID_ && p.page == page_ && p.item_no == no.value()) {
      p.selected = chosen;
    }
  }
  tdgQVS010->Refresh();
}

void frmQVS010::cmdCancel_Click() {
  // Covers all pages of this chain entry, not just the one shown, and must finish before the
  // dialog closes, since frmQVP010 then copies the flags back.
  for (SetPartEntry& p : s_.qvps.gudtSetPart) {
    if (p.chain_index > iQVP010_ID_) break;
    if (p.chain_index == iQVP010_ID_) p.selected = false;
  }
  App().Unload(*this).IgnoreError();
}

}  // namespace vrauto01
