#include "main/replacement/fwbxmr14.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/goods/resolvers.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/replacement/alternative_write_back.h"
#include "main/replacement/library_lists.h"
#include "main/replacement/line_copy.h"
#include "main/replacement/list_print.h"
#include "main/replacement/quantity_cells.h"
#include "platform/text/vb.h"

namespace replacement {
using common::kFontSize;
using common::kGothic;
using common::Place;

namespace {

using text::vb::Mid;
using text::vb::Trim;
using workdb::Value;

// The name under which the set-part screen is looked up and loaded.
constexpr char kSetScreen[] = "fWBxmr15";
constexpr double kFrameFontSize = 9.75;
// These positions follow the order of the AddColumn calls in the constructor, counted from 0; a
// column added or moved there has to be followed here.
constexpr int kQuantityColumn = 4;
constexpr int kPriceColumn = 5;
constexpr int kSetColumn = 6;
// The picture of a set row's セット検索 cell (the search glass).
constexpr forms::PictureId kSetSearchPicture = 104;

// The condition of a record taken as a number; none when character 3 is no digit.
std::optional<int> ConditionOf(const std::string& record) {
  // Mid counts from 1. A record shorter than three characters gives an empty text, which the size
  // test turns into no condition.
  const std::string c = Mid(record, 3, 1);
  if (c.size() != 1 || c[0] < '0' || c[0] > '9') return std::nullopt;
  return c[0] - '0';
}

// The line recorded at the opening, as the write-back compares it.
LineSnapshot RecordedLine(const common::BxmrState::AltSearch& search) {
  // OpenFromEstimate stored the line as pairs of column name and value; they become a snapshot
  // again, in the same order.
  std::vector<ColumnValue> columns;
  for (const auto& [name, value] : search.line) columns.push_back({name, value});
  return LineSnapshot::FromColumns(std::move(columns));
}

}  // namespace

// Builds the controls and connects the events. The database is not named here but in Form_Load, on
// each opening.
fWBxmr14::fWBxmr14(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr14"), b_(b) {
  SetCaption("代替部品検索");
  SetFont(kGothic, kFontSize);
  SetBorderStyle(forms::kBorderFixedSingle);
  Move(0, 0, 12480, 7620);

  Frame1 = Place<forms::Frame>(*this, "Frame1", 120, 60, 12120, 855);
  Frame1->SetFont(kGothic, kFrameFontSize);
  Label1 = Place<forms::Label>(*this, "Label1", 180, 330, 2400, 330, -1, Frame1);
  Label1->SetCaption("検索結果部品番号：");
  // Box 0 holds the number searched and box 1 its name. Both are locked and passed over by Tab.
  for (int i = 0; i < 2; ++i) {
    auto* box = Place<forms::TextBox>(*this, "Text1", i == 0 ? 2640 : 5040, 270,
                                      i == 0 ? 2280 : 6840, 390, i, Frame1);
    box->SetLocked(true);
    box->SetTabStop(false);
  }

  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  // VORNPID is given out in the order of the library's records, so sorting by it keeps the chain
  // from old to new that the legend describes.
  Data1->SetRecordSource("SELECT * FROM VORNP ORDER BY VORNPID");
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 120, 1020, 12120, 3690);
  TDBGrid1->AddColumn("No", "VORNPID").SetWidth(600);
  TDBGrid1->AddColumn("条件", "JYOKEN").SetWidth(600);
  TDBGrid1->AddColumn("後対応部品番号", "PTSNO").SetWidth(2400);
  TDBGrid1->AddColumn("名称", "PTSNAME").SetWidth(3000);
  TDBGrid1->AddColumn("数量", "SURYO").SetWidth(900);
  TDBGrid1->AddColumn("価格", "KAKAKU").SetWidth(1400);
  TDBGrid1->AddColumn("セット検索", "SETFLG").SetWidth(1350);
  TDBGrid1->Column(0).SetAlignment(forms::kAlignRight);
  TDBGrid1->Column(kQuantityColumn).SetAlignment(forms::kAlignRight);
  TDBGrid1->Column(kPriceColumn).SetAlignment(forms::kAlignRight);
  TDBGrid1->Column(kSetColumn).SetAlignment(forms::kAlignCenter);
  // A stored "1" is drawn as the picture. LoadAlternativeParts stores a blank for the other rows,
  // which has no value item.
  TDBGrid1->Column(kSetColumn).AddValueItem({"1", "", kSetSearchPicture});
  TDBGrid1->SetFitColumnsToText(true);
  // Only the quantity is typed into; the rest is the catalogue's.
  for (int i = 0; i < TDBGrid1->ColumnCount(); ++i) {
    if (i != kQuantityColumn) TDBGrid1->Column(i).SetLocked(true);
  }
  TDBGrid1->SetDataSource(Data1);

  Frame2 = Place<forms::Frame>(*this, "Frame2", 120, 4830, 9360, 1890);
  constexpr const char* kLegend[] = {
      "古い順にＮＯ１から表示しています。(互換性ﾁｪｰﾝ ＮＯ１→ＮＯ２→ＮＯ３・・・)",
      "条件２：無条件で代替あり", "条件７：条件つき(色、ｻｲｽﾞ等)で代替あり",
      "条件５：何らかの部品ｾｯﾄで代替あり", "条件９：特定の車種に限り代替あり"};
  for (int i = 0; i < 5; ++i) {
    auto* l = Place<forms::Label>(*this, "Label2", 150, 240 + 315.0 * i, 9120, 300, i, Frame2);
    l->SetCaption(kLegend[i]);
  }
  Frame3 = Place<forms::Frame>(*this, "Frame3", 9600, 4830, 2640, 810);
  Text2 = Place<forms::TextBox>(*this, "Text2", 120, 270, 2400, 390, -1, Frame3);
  Text2->SetText("部番を置き換えます");
  Text2->SetLocked(true);
  Text2->SetTabStop(false);

  // Ｏ　Ｋ and キャンセル side by side under the frame, 印　　刷 below them.
  struct Button {
    const char* caption;
    double left, top, width;
  };
  // The position in this table is the button's index in Command1, and Command1_Click decides by
  // it: 0 stages, 1 takes back, 2 prints.
  constexpr Button kButtons[] = {{"Ｏ　Ｋ", 9600, 5760, 1290},
                                 {"キャンセル", 10950, 5760, 1290},
                                 {"印　　刷", 9600, 6270, 2640}};
  for (int i = 0; i < 3; ++i) {
    auto* button = Add<forms::CommandButton>("Command1", i);
    button->Move(kButtons[i].left, kButtons[i].top, kButtons[i].width, 450);
    button->SetFont(kGothic, kFontSize);
    button->SetCaption(kButtons[i].caption);
  }

  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 6840, 12360, 315);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "選択されている部品番号で置き換えます")
      .IgnoreError();

  // Each handler keeps its own copy of i, so the one Command1_Click knows which button was
  // pressed.
  Command1.ForEach([this](forms::CommandButton& button, int i) {
    button.Click = [this, i] { Command1_Click(i); };
  });
  TDBGrid1->KeyDown = [this](int& key_code, int shift) { TDBGrid1_KeyDown(key_code, shift); };
  TDBGrid1->KeyPress = [this](int& key_ascii) { TDBGrid1_KeyPress(key_ascii); };
  TDBGrid1->MouseDown = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseDown(button, shift, x, y);
  };
  TDBGrid1->MouseUp = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseUp(button, shift, x, y);
  };
  Load = [this] { Form_Load(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

// Three ways in: an earlier search still has its set-part screen open, a new search starts, or the
// set-part screen returns here. gintSetFormOpen is 0 for the first two and nonzero for the return.
void fWBxmr14::Form_Load() {
  common::BxmrState& g = b_.g;
  // Both marks are reset because they decide what the closing does; closing by neither button thus
  // counts as not cancelled.
  g.gblnAltNoApply = false;
  cancelled_ = 0;
  Data1->SetDatabaseName(g.gstrVornDir + g.gstrWorkDbName);
  if (g.gintSetFormOpen == 0 && b_.screens.IsLoaded(kSetScreen)) {
    // The set-part screen of an earlier search still stands in for this screen: that search
    // goes on (its set-part screen in front, this screen re-opened by it as before), and this
    // opening gives way without a message.
    if (core::Result<forms::Form*> sets = b_.screens.Load(kSetScreen); sets.ok()) {
      sets.value()->SetTopmost(true);
    }
    Command1(0)->SetEnabled(false);
    // With this set, Form_Unload returns before it touches alt_search, which the earlier search
    // still needs for its own write-back.
    g.gblnAltNoApply = true;
    g.gintSetFormOpen = 1;
    return;
  }
  if (g.gintSetFormOpen == 0) {
    std::string msg;
    if (!OpenFromEstimate(msg)) {
      common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
      b_.host.MsgBox(msg, forms::kMbExclamation, g.gstrTitle);
      Command1(0)->SetEnabled(false);
      g.gblnAltNoApply = true;
    } else {
      Data1->Refresh().IgnoreError();
      common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
      App().DoEvents();
    }
  } else {
    // Back from the set-part screen: the list as it left it, the search as recorded.
    Data1->Refresh().IgnoreError();
  }
  // The heading is taken from the recorded search and not from the current line, so it is the same
  // after a return from the set-part screen.
  Text1(0)->SetText(SearchedNumberText(g.alt_search.bxmr_bno));
  Text1(1)->SetText(g.alt_search.pts_name);
  // From here on a closing is the end of the search, unless OpenSetParts sets the flag again.
  g.gintSetFormOpen = 0;
}

// Starts a new search; false means it failed and `msg` holds the text to show. The hourglass set
// here is taken back by Form_Load on both outcomes.
bool fWBxmr14::OpenFromEstimate(std::string& msg) {
  common::BxmrState& g = b_.g;
  g.alt_search = {};
  g.alt_search.bxmr_bno = g.gstrCurBxmrBno;
  g.alt_search.pts_name = g.gstrCurPtsName;
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  // The line the search is for, as it stands now; the work tables emptied for the new list.
  core::Result<std::optional<LineSnapshot>> line = ReadLine(b_, g.gintCurRow);
  // The tests run from left to right: when the line is missing or unreadable, the work tables are
  // not emptied.
  if (!line.ok() || !line.value().has_value() || !g.gdbWork.Execute("DELETE FROM VORNP").ok() ||
      !g.gdbWork.Execute("DELETE FROM VORNS").ok()) {
    msg = kFetchFailedText;
    return false;
  }
  // All columns are kept, since the write-back compares the line with this record to see whether
  // it changed meanwhile.
  for (const ColumnValue& c : line.value()->All())
    g.alt_search.line.emplace_back(c.column, c.value);
  std::int16_t failed = 0;
  LoadAlternativeParts(msg, failed);
  return failed == 0;
}

void fWBxmr14::LoadAlternativeParts(std::string& msg, std::int16_t& failed) {
  // Failure is assumed until the last line, so each early return only has to set its message.
  failed = 1;
  core::Result<std::int32_t> opened = goods::OpenExportLibrary(b_);
  if (!opened.ok()) {
    msg = kFetchFailedText;
    return;
  }
  if (Trim(b_.g.gstrVornKey1).empty() || Trim(b_.g.gstrVornKey2).empty()) {
    msg = kNoPartFileText;
    return;
  }
  core::Result<std::vector<std::string>> records = FetchLibraryList(b_, LibraryList::kAlternatives);
  if (!records.ok()) {
    msg = FetchFailureText(records.status(), kFetchFailedText);
    return;
  }
  // Numbers the rows from 1; the number is both VORNPID and what the No column shows.
  int count = 0;
  for (const std::string& record : records.value()) {
    const std::optional<int> condition = ConditionOf(record);
    if (!condition.has_value()) {
      msg = kFetchFailedText;
      return;
    }
    ++count;
    // Conditions 5, 7 and 9 open the set search for their row; condition 2, an alternative without
    // conditions, does not.
    const bool set = *condition == 5 || *condition == 7 || *condition == 9;
    // The record is cut by position, counted from 1: condition at 3, name at 18 to 32, price at 35
    // to 43, class at 44. A row starts with quantity 0 and its sets not yet fetched.
    const core::Status stored = b_.g.gdbWork.Execute(
        "INSERT INTO VORNP (VORNPID, PTSNO, JYOKEN, PTSNAME, SURYO, SOUBETSU, KAKAKU, SETFLG, "
        "SETZUMIFLG) VALUES (?, ?, ?, ?, 0, ?, ?, ?, '0')",
        {count, RecordPartNo(record), Mid(record, 3, 1), Mid(record, 18, 15), Mid(record, 44, 1),
         ListPrice(Mid(record, 35, 9)), set ? "1" : " "});
    if (!stored.ok()) {
      msg = kFetchFailedText;
      return;
    }
  }
  // An empty answer also counts as a failure, with a text of its own.
  if (count == 0) {
    msg = kNoAlternativesText;
    return;
  }
  failed = 0;
}

// The order of the tests matters: an opening that came to nothing, a search dropped by the main
// screen and a change to the set-part screen each leave before the write-back.
void fWBxmr14::Form_Unload(int& cancel) {
  (void)cancel;
  common::BxmrState& g = b_.g;
  common::MainWindow* main = b_.screens.main_window();
  if (g.gblnAltNoApply) {
    if (main != nullptr) main->RefreshLines();
    return;
  }
  common::SaveFormPos(b_, Name());
  common::SaveGridCols(b_, Name(), *TDBGrid1, "");
  SetTopmost(false);
  if (g.alt_screens_dropped) {
    // The main screen's clear closes the search: nothing is written.
    g.alt_search = {};
    return;
  }
  // The search goes on in the set-part screen, so alt_search is kept for the return and nothing is
  // written yet.
  if (g.gintSetFormOpen != 0) {
    if (core::Result<forms::Form*> sets = b_.screens.Load(kSetScreen); sets.ok()) {
      sets.value()->SetTopmost(true);
    }
    return;
  }
  // Reached after キャンセル too: rows of VORNS that still have a quantity are applied then as well,
  // with the cancelled mark. The result is not looked at, as the write-back shows its own
  // messages.
  ApplyAlternativeParts(b_, RecordedLine(g.alt_search), cancelled_ != 0);
  // Emptied only after the write-back, which compares the line with it.
  g.alt_search = {};
  if (main != nullptr) main->RefreshLines();
  mainscreen::RefreshMainGrid(b_).IgnoreError();
}

void fWBxmr14::Command1_Click(int index) {
  // Quantities typed into the list are stored before they are read. What Ｏ　Ｋ stages, or
  // キャンセル takes back, is what the closing writes into the line, and the print shows what
  // the screen shows: a refused write is told, the screen stays open and nothing is printed.
  core::Status stored = TDBGrid1->Update();
  // The list is read again even when the update was refused, so it shows what is stored.
  Data1->Refresh().IgnoreError();
  const bool closing = index == 0 || index == 1;
  // Staging runs only once the typed quantity is stored, since it reads VORNP and not the grid.
  // Printing skips this step.
  if (stored.ok() && closing) stored = index == 0 ? StageChosenParts() : DropSetQuantities();
  if (!stored.ok()) {
    common::ShowFailure(b_, stored);
    return;
  }
  if (closing) {
    App().Unload(*this).IgnoreError();
  } else if (index == 2) {
    PrintAlternativeParts();
  }
}

// Ｏ　Ｋ: every alternative with a quantity becomes a VORNS row; for one whose sets were fetched
// only the set's own row takes the quantity. All of it in one step, or (refused) none.
core::Status fWBxmr14::StageChosenParts() {
  // Set back because a キャンセル that was refused leaves the mark at 1 while the screen stays open.
  cancelled_ = 0;
  workdb::Database& db = b_.g.gdbWork;
  return common::WriteInOneTransaction(b_, [&]() -> core::Status {
    // Rows left at 0 are passed over, and the order by VORNPID gives the staged rows the order of
    // the list.
    core::Result<std::unique_ptr<workdb::Recordset>> rs = db.OpenRecordset(
        "SELECT * FROM VORNP WHERE SURYO > 0 ORDER BY VORNPID;", workdb::RecordsetType::kDynaset);
    if (!rs.ok()) return rs.status();
    for (workdb::Recordset& row = *rs.value(); !row.Eof();) {
      auto field = [&](std::string_view name) { return row.Fields(name).value_or(Value()); };
      const Value vornpid = field("VORNPID");
      const Value ptsno = field("PTSNO");
      // SETZUMIFLG "1" means the sets of this alternative are in VORNS already; another row for it
      // would bring the part in twice.
      if (Trim(row.Text("SETZUMIFLG").value_or("")) != "1") {
        core::Result<std::unique_ptr<workdb::Recordset>> n = db.OpenRecordset(
            "SELECT COUNT(*) AS N FROM VORNS;", workdb::RecordsetType::kForwardOnly);
        if (!n.ok()) return n.status();
        // The count is taken anew for each row, so it includes the rows this loop has just added:
        // with 3 rows present the next ids are 4 and 5. This needs the rows to be numbered from 1
        // without gaps.
        const std::int64_t id = n.value()->Integer("N").value_or(0) + 1;
        CORE_RETURN_IF_ERROR(
            db.Execute("INSERT INTO VORNS (VORNSID, NO, SETPTSNO, JYOKEN, SETPTSNAME, SURYO, "
                       "SETSURYO, SOUBETSU, KAKAKU, COMMENT, VORNPID, RECID) "
                       "VALUES (?, 1, ?, ?, ?, ?, ' ', ?, ?, '', ?, 1)",
                       {id, ptsno, field("JYOKEN"), field("PTSNAME"), field("SURYO"),
                        field("SOUBETSU"), field("KAKAKU"), vornpid}));
      } else {
        // Of the rows with this alternative's own number and a comment, the one with the lowest
        // VORNSID takes the quantity. Rows inserted above have an empty comment and do not match.
        // When none matches, MIN gives NULL and no row is changed.
        CORE_RETURN_IF_ERROR(
            db.Execute("UPDATE VORNS SET SURYO = ? WHERE VORNSID = (SELECT MIN(VORNSID) FROM "
                       "VORNS WHERE VORNPID = ? AND SETPTSNO = ? AND "
                       "TRIM(IFNULL(COMMENT, '')) <> '')",
                       {field("SURYO"), vornpid, ptsno}));
      }
      // A failed step is returned as well, so a list read only in part is not staged.
      CORE_RETURN_IF_ERROR(row.MoveNext());
    }
    return core::Status::Ok();
  });
}

// キャンセル: the set rows of every fetched set lose their quantity.
core::Status fWBxmr14::DropSetQuantities() {
  cancelled_ = 1;
  // The rows meant are those with a comment whose SETPTSNO is the alternative's own PTSNO. Set
  // members under other numbers keep their quantity and still reach the write-back.
  return b_.g.gdbWork.Execute(
      "UPDATE VORNS SET SURYO = 0 WHERE TRIM(IFNULL(COMMENT, '')) <> '' AND EXISTS (SELECT 1 "
      "FROM VORNP WHERE VORNP.SETZUMIFLG = '1' AND VORNP.VORNPID = VORNS.VORNPID AND "
      "VORNP.PTSNO = VORNS.SETPTSNO)");
}

// Backspace and Delete set the row's quantity to 0, whichever column the cursor is in.
void fWBxmr14::TDBGrid1_KeyDown(int& key_code, int shift) {
  (void)shift;
  if (key_code != forms::kKeyBack && key_code != forms::kKeyDelete) return;
  // An open edit is dropped first, so that it cannot be stored over the 0. The position test
  // covers a list without a current row, and clearing key_code keeps the grid from acting on the
  // key too.
  TDBGrid1->CancelUpdate();
  if (Data1->Recordset().AbsolutePosition() >= 0) StoreQuantity(b_, Data1->Recordset(), 0);
  key_code = 0;
  Data1->Refresh().IgnoreError();
}

// Typing outside the quantity column is swallowed; inside it, FilterQuantityKey decides which keys
// pass.
void fWBxmr14::TDBGrid1_KeyPress(int& key_ascii) {
  if (TDBGrid1->Col() != kQuantityColumn) {
    key_ascii = 0;
    return;
  }
  FilterQuantityKey(*TDBGrid1, key_ascii);
}

void fWBxmr14::TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  // The right button closes a cell edit, as Escape does, before it steps the quantity.
  if (button == forms::kRightButton) TDBGrid1->CancelUpdate();
  forms::Recordset& rows = Data1->Recordset();
  // The recordset is moved to the row under the pointer, because StoreQuantity and the reads below
  // work on its current row. A click that hits no row does nothing.
  if (!MoveToRowAt(*TDBGrid1, rows, y)) return;
  const int col = TDBGrid1->ColContaining(x);
  // A click on any column from No to the price steps the quantity, not just one on the quantity
  // itself. The button decides the step, and an unchanged result is not written.
  if (col >= 0 && col <= kPriceColumn) {
    const std::int64_t quantity = QuantityOf(rows.Value("SURYO").value_or(""));
    const std::int64_t stepped = SteppedQuantity(quantity, button);
    if (stepped != quantity) StoreQuantity(b_, rows, stepped);
  } else if (col == kSetColumn && rows.Value("SETFLG").value_or("") == "1") {
    // Only rows marked for a set search get here; VORNPID tells the set-part screen which
    // alternative is meant.
    OpenSetParts(static_cast<int>(text::vb::Val(rows.Value("VORNPID").value_or(""))));
  }
}

void fWBxmr14::TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  (void)x;
  (void)y;
  if (button == forms::kRightButton) App().SendKeys("{ESC}").IgnoreError();
}

// Changes over to the set-part screen for one alternative: that screen is loaded, placed and shown
// before this one closes.
void fWBxmr14::OpenSetParts(int vornpid) {
  common::BxmrState& g = b_.g;
  Data1->Refresh().IgnoreError();
  g.gintSetVornPid = static_cast<std::int16_t>(vornpid);
  // Has to be set before this screen is unloaded: Form_Unload reads it to tell the change of
  // screens from the end of the search.
  g.gintSetFormOpen = 1;
  // The set-part screen asks the library for the number this screen searched, whatever line
  // the estimate has made current since.
  g.gstrCurBxmrBno = g.alt_search.bxmr_bno;
  g.gstrCurPtsName = g.alt_search.pts_name;
  core::Result<forms::Form*> sets = b_.screens.Load(kSetScreen);
  // Without this the next closing would pass for a change of screens and skip the write-back.
  if (!sets.ok()) {
    // No set-part screen (not built, or it could not open): this screen stays as it is.
    g.gintSetFormOpen = 0;
    return;
  }
  b_.screens.Place(*sets.value(), {{"TDBGrid1", ""}});
  sets.value()->Show(forms::kModeless).IgnoreError();
  // Comes last; Form_Unload then brings the set-part screen to the front.
  App().Unload(*this).IgnoreError();
}

// Prints from VORNP and not from the grid; Command1_Click has stored a typed quantity before, so
// both agree.
void fWBxmr14::PrintAlternativeParts() {
  ListPrint print(b_, App().Printer());
  print.Gap(11);
  print.DateAndTime();
  print.Gap(8);
  print.Line(std::string(35, ' ') + "＊＊＊　代替部番検索一覧　＊＊＊\r\n");
  print.Gap(8);
  print.Line("  検索部番結果：" + Text1(0)->Text() + "    部品名称：" + Text1(1)->Text());
  print.Gap(8);
  const std::string rule = Repeat("―", 51);
  print.Line(rule);
  print.Line("  NO     部品番号                  部品名称          数量        価格   条件");
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b_.g.gdbWork.OpenRecordset(
      "SELECT VORNPID, PTSNO, PTSNAME, SURYO, KAKAKU, JYOKEN FROM VORNP ORDER BY VORNPID;",
      workdb::RecordsetType::kForwardOnly);
  // A list that cannot be read is reported to the print job, and Finish below runs in either case.
  if (!rs.ok()) {
    print.Fail(rs.status());
  } else {
    for (workdb::Recordset& row = *rs.value(); !row.Eof(); row.MoveNext().IgnoreError()) {
      auto text = [&](std::string_view name) { return row.Text(name).value_or(""); };
      // The rule is printed before each row, so it also parts the column titles from the first
      // one.
      print.Line(rule);
      // The widths are fixed to stand under the titles: 2 blanks, then 7, 20, 20, 8, 12 and 5,
      // which makes 74 columns. Quantity, price and condition are set to the right.
      print.Line("  " + LeftIn(text("VORNPID"), 7) + LeftIn(text("PTSNO"), 20) +
                 LeftIn(text("PTSNAME"), 20) + RightIn(text("SURYO"), 8) +
                 RightIn(text("KAKAKU"), 12) + RightIn(text("JYOKEN"), 5));
    }
  }
  print.Finish();
}

}  // namespace replacement
