/*
 * Turns the part codes waiting in the work table WBXMR40 into estimate lines. The grid is bound to
 * that table, so mouse steps, typed digits and the select-all and clear-all menus all end up in
 * its SURYO column. Confirm is the one route from there to the estimate: it stores the typed cell,
 * reads back the rows above 0, finds each goods code in the catalogue, appends the lines in one
 * transaction, updates the main screen and unloads the form. Closing from the menu or toolbar and
 * translating both run Confirm first and go on only when it succeeded.
 */
#include "main/replacement/fwbxmr40.h"

#include <memory>
#include <string>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/replacement/line_copy.h"
#include "main/replacement/list_print.h"
#include "main/replacement/quantity_cells.h"
#include "main/startup/toolbar.h"
#include "platform/recmgr/layout.h"
#include "platform/text/vb.h"

namespace replacement {
using common::kFontSize;
using common::kGothic;
using common::Place;

namespace {

using recmgr::PcdnmRecord;
using text::vb::Trim;
using workdb::Value;

// Opening size of the form and the smallest one Form_Resize accepts. The control positions in the
// constructor are laid out for exactly this size.
constexpr double kMinHeight = 8475;
constexpr double kMinWidth = 12000;
// Position of SURYO among the grid columns, counted from 0 in the order the constructor adds them:
// PCODE 0, SURYO 1, PNAME 2.
constexpr int kQuantityColumn = 1;

// One offered code that the clerk gave a quantity.
struct Chosen {
  std::string pcode;
  std::string pname;
  std::int64_t suryo = 0;
  // Empty after ReadChosen; LookUpGoodsCodes fills it before the line is written.
  std::string shocode;
};

// The offered rows with a quantity above 0, in the order they were offered.
core::Result<std::vector<Chosen>> ReadChosen(common::Bxmr& b) {
  // The order by WBXMR40ID carries through to the estimate, since Confirm numbers the new lines in
  // the order of this vector.
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT PCODE, PNAME, SURYO FROM WBXMR40 WHERE SURYO > 0 ORDER BY WBXMR40ID;",
      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status();
  std::vector<Chosen> chosen;
  for (workdb::Recordset& row = *rs.value(); !row.Eof();) {
    Chosen c;
    c.pcode = row.Text("PCODE").value_or("");
    c.pname = row.Text("PNAME").value_or("");
    c.suryo = QuantityOf(row.Text("SURYO").value_or(""));
    chosen.push_back(std::move(c));
    // A failed step is returned and not ignored: a list cut short here would look complete and add
    // only part of the chosen codes.
    CORE_RETURN_IF_ERROR(row.MoveNext());
  }
  return chosen;
}

// The goods code of every chosen code, from PCDNM.BTR on a position block of its own (the main
// screen's block stays untouched). False when the catalogue cannot be read or a code is not in
// it: a box has said so.
bool LookUpGoodsCodes(common::Bxmr& b, std::vector<Chosen>& chosen) {
  // Without a record manager there is nothing to open, so the inactive status is reported in the
  // same way as a catalogue error.
  if (!b.g.btr) {
    common::ShowBtrieveError(b, recmgr::kStatusInactive);
    return false;
  }
  common::PosBlock block;
  recmgr::RecordBuffer<PcdnmRecord> record;
  const std::int16_t open = common::OpenCatalog(b, block, PcdnmRecord::kFileName, record.span());
  if (open != 0) {
    common::ShowCatalogError(b, PcdnmRecord::kFileName, open);
    return false;
  }
  std::int16_t status = 0;
  for (Chosen& c : chosen) {
    // The read gets a copy as its key, so c.pcode stays as offered and can be written to PARTSNO
    // later.
    std::string key = c.pcode;
    status = common::ReadCatalog(b, recmgr::kOpGetEqual, block, record.span(), key, 1);
    // The first failing code ends the search and its status survives the loop. The block is still
    // closed below before any message appears, and one failure rejects the whole selection.
    if (status != 0) break;
    // Copied out at once, because the next read reuses the same record buffer.
    c.shocode = record.Get(PcdnmRecord::kSHOCODE);
  }
  common::CloseCatalog(b, block, record.span());
  // A file that cannot be read is named; only a code a whole file lacks is not registered.
  if (status != 0 && !common::ReportCatalogFault(b, PcdnmRecord::kFileName, status)) {
    common::ShowMessage(b, mainscreen::kMsgPartCodeNotFound);
  }
  return status == 0;
}

}  // namespace

// Builds the controls at their places for the minimum size and then attaches the handlers. The
// toolbar buttons and the database name of Data1 are left to Form_Load, so the grid has no rows to
// show before loading.
fWBxmr40::fWBxmr40(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr40"), b_(b) {
  SetCaption("部品ｺｰﾄﾞ選択");
  SetFont(kGothic, kFontSize);
  Move(0, 0, kMinWidth, kMinHeight);
  Toolbar1 = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465);
  ImageList1 = Add<forms::ImageList>("ImageList1");
  Picture1 = Place<forms::PictureBox>(*this, "Picture1", 10040, 70, 1800, 300);
  Picture1->SetTabStop(false);
  Label1 = Place<forms::Label>(*this, "Label1", 10245, 600, 540, 330);
  Label1->SetCaption("999");
  Label1->SetAlignment(forms::kAlignRight);
  Label3 = Place<forms::Label>(*this, "Label3", 10845, 600, 200, 330);
  Label3->SetCaption("/");
  Label2 = Place<forms::Label>(*this, "Label2", 11085, 600, 540, 330);
  Label2->SetCaption("999");

  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  Data1->SetRecordSource("SELECT * FROM WBXMR40 ORDER BY WBXMR40ID");
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 120, 1000, 11625, 5475);
  TDBGrid1->AddColumn("部品ｺｰﾄﾞ", "PCODE").SetWidth(1500);
  TDBGrid1->AddColumn("数量", "SURYO").SetWidth(900);
  TDBGrid1->AddColumn("部  品  名  称", "PNAME").SetWidth(5500);
  TDBGrid1->Column(kQuantityColumn).SetAlignment(forms::kAlignRight);
  // Only the quantity is typed into; the code and the name are the catalogue's.
  TDBGrid1->Column(0).SetLocked(true);
  TDBGrid1->Column(2).SetLocked(true);
  TDBGrid1->SetFitColumnsToText(true);
  TDBGrid1->SetDataSource(Data1);

  Command1 = Place<forms::CommandButton>(*this, "Command1", 8760, 6720, 3000, 525);
  Command1->SetCaption("初期画面");
  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7440, 11880, 315);
  StatusBar1->AddPanel("Msg").IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  mnuFILE = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFILE, {forms::kKeyF6, 0});
  mnuF_Line1 = AddMenu("mnuF_Line1", "-", mnuFILE);
  mnuF_Exit = AddMenu("mnuF_Exit", "閉じる(&X)", mnuFILE);
  mnuEDIT = AddMenu("mnuEDIT", "編集(&E)");
  mnuE_Select = AddMenu("mnuE_Select", "全点選択(&S)", mnuEDIT);
  mnuE_Remove = AddMenu("mnuE_Remove", "全点解除(&A)", mnuEDIT);
  mnuTOOL = AddMenu("mnuTOOL", "ﾂｰﾙ(&T)");
  mnuI_Trans = AddMenu("mnuI_Trans", "翻訳(&T)", mnuTOOL, {forms::kKeyF5, 0});

  // This button adds the chosen lines and closes, without the follow-up on the main screen that
  // CloseDialog and Translate add.
  Command1->Click = [this] { Confirm(); };
  mnuF_Print->Click = [this] { PrintPartCodeList(); };
  mnuF_Exit->Click = [this] { CloseDialog(); };
  mnuE_Select->Click = [this] {
    // Raises just the rows below 1, so quantities already given survive: a row at 0 becomes 1, a
    // row at 3 stays 3.
    SetAllQuantities("UPDATE WBXMR40   SET SURYO = 1 WHERE SURYO < 1");
  };
  mnuE_Remove->Click = [this] { SetAllQuantities("UPDATE WBXMR40   SET SURYO = 0"); };
  mnuI_Trans->Click = [this] { Translate(); };
  Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  TDBGrid1->MouseDown = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseDown(button, shift, x, y);
  };
  TDBGrid1->MouseUp = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseUp(button, shift, x, y);
  };
  TDBGrid1->KeyPress = [this](int& key_ascii) { TDBGrid1_KeyPress(key_ascii); };
  Data1->Reposition = [this] { Data1_Reposition(); };
  Load = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

void fWBxmr40::Form_Load() {
  Picture1->SetPicture(100);
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
  constexpr Design kButtons[] = {
      {101, "閉じる"}, {999, ""}, {103, "印刷"}, {999, ""}, {106, "翻訳"}};
  // Buttons are numbered from 1, so the entries at 0, 2 and 4 become 1, 3 and 5, the numbers
  // Toolbar1_ButtonClick tests. Reordering kButtons means changing that handler too.
  for (int i = 0; i < 5; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, kButtons[i].picture, 0, true, true, kButtons[i].tip);
    startup::AddToolbarButton(*ImageList1, *Toolbar1, i + 1, info).IgnoreError();
  }
  Data1->SetDatabaseName(b_.g.gstrVornDir + b_.g.gstrWorkDbName);
  Data1->Refresh().IgnoreError();
  // The quantity is all the clerk types here: digits typed at once go into its cell.
  TDBGrid1->SetCol(kQuantityColumn).IgnoreError();
  StatusBar1->SetPanelText("Msg", "数量を選択して下さい．").IgnoreError();
}

// Keeps the margins of the constructor's layout at every larger size. A form that is too small is
// set back to the minimum, one dimension per pass, and that pass places no control.
void fWBxmr40::Form_Resize() {
  if (WindowState() == forms::kWindowMinimized) return;
  if (Height() < kMinHeight) {
    SetHeight(kMinHeight);
    return;
  }
  if (Width() < kMinWidth) {
    SetWidth(kMinWidth);
    return;
  }
  const double w = static_cast<double>(static_cast<long>(Width()));
  const double h = static_cast<double>(static_cast<long>(Height()));
  // The offsets reproduce the constructor's layout at the minimum size: 12000 - 375 = 11625 wide
  // and 8475 - 3000 = 5475 high. A control moved in the constructor needs its offset here changed
  // to match.
  TDBGrid1->Move(120, TDBGrid1->Top(), w - 375, h - 3000);
  Label1->SetLeft(w - 1755);
  Label3->SetLeft(w - 1155);
  Label2->SetLeft(w - 915);
  Command1->Move(w - 3240, h - 1755, Command1->Width(), Command1->Height());
  Picture1->Move(w - Picture1->Width() - 160, 70, Picture1->Width(), Picture1->Height());
  StatusBar1->SetTop(h - 1035);
  StatusBar1->SetHeight(315);
}

// Saves the window position and never refuses to close. No estimate line is written here; that has
// happened in Confirm before it unloads the form.
void fWBxmr40::Form_Unload(int& cancel) {
  (void)cancel;
  common::SaveFormPos(b_, Name());
}

void fWBxmr40::Data1_Reposition() {
  const forms::Recordset& rows = Data1->Recordset();
  // With no current row, as in an empty table, the label keeps its last text.
  if (rows.AbsolutePosition() < 0) return;
  Label1->SetCaption(Trim(rows.Value("WBXMR40ID").value_or("")));
}

void fWBxmr40::TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  (void)x;
  (void)y;
  // The right button closes a cell edit, as Escape does, before it steps the quantity.
  if (button == forms::kRightButton) TDBGrid1->CancelUpdate();
}

// Steps the quantity of the clicked row by the button released, whichever column was hit. Other
// buttons than left and right do nothing.
void fWBxmr40::TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  if (button == forms::kRightButton) TDBGrid1->CancelUpdate();
  if (button != forms::kLeftButton && button != forms::kRightButton) return;
  // A click right of the last column, on the header or below the last row changes nothing.
  if (TDBGrid1->ColContaining(x) < 0) return;
  forms::Recordset& rows = Data1->Recordset();
  if (!MoveToRowAt(*TDBGrid1, rows, y)) return;
  const std::int64_t quantity = QuantityOf(rows.Value("SURYO").value_or(""));
  const std::int64_t stepped = SteppedQuantity(quantity, button);
  // Writes only when the step changed something, so a quantity that cannot be stepped further
  // causes no update.
  if (stepped != quantity) StoreQuantity(b_, rows, stepped);
  // Back to the quantity column after a click on a code or name; TDBGrid1_KeyPress would otherwise
  // swallow the digits typed next.
  TDBGrid1->SetCol(kQuantityColumn).IgnoreError();
}

void fWBxmr40::TDBGrid1_KeyPress(int& key_ascii) {
  if (TDBGrid1->Col() != kQuantityColumn) {
    // Setting the key to 0 discards it.
    key_ascii = 0;
    return;
  }
  FilterQuantityKey(*TDBGrid1, key_ascii);
}

void fWBxmr40::Toolbar1_ButtonClick(int index) {
  if (index == 1) {
    CloseDialog();
  } else if (index == 3) {
    PrintPartCodeList();
  } else if (index == 5) {
    Translate();
  }
}

void fWBxmr40::SetAllQuantities(const char* sql) {
  core::Status s = b_.g.gdbWork.Execute(sql);
  if (!s.ok()) common::ShowFailure(b_, s);
  // Read again even after a refused update, so the grid shows what the table really holds.
  Data1->Refresh().IgnoreError();
}

// Returns true only once the lines are written and the form has been told to unload; every false
// leaves the screen open with a message shown. An empty selection is no failure: no line is added
// and the screen closes.
bool fWBxmr40::Confirm() {
  // ReadChosen reads the table and not the grid, so a quantity still in the cell editor would be
  // missed without this.
  if (core::Status s = TDBGrid1->Update(); !s.ok()) {
    common::ShowFailure(b_, s);
    return false;
  }
  common::MainWindow* main = b_.screens.main_window();
  // The line count is shown from the table whatever the outcome.
  auto show_count = [&] {
    const int lines = CountLines(b_).value_or(0);
    if (main != nullptr) main->SetLineCount(std::to_string(lines));
    return lines;
  };
  core::Result<std::vector<Chosen>> chosen = ReadChosen(b_);
  if (!chosen.ok()) {
    common::ShowFailure(b_, chosen.status());
    show_count();
    return false;
  }
  // All catalogue reads, and the boxes they may show, come before the transaction, so it never
  // waits for the clerk and an unknown code leaves the estimate untouched.
  if (!chosen.value().empty() && !LookUpGoodsCodes(b_, chosen.value())) {
    show_count();
    return false;
  }
  core::Result<int> lines = CountLines(b_);
  // The whole selection must fit: with 3 lines present and 2 chosen, 5 is compared with the limit.
  // Reaching the limit exactly is allowed; going past it adds none of them.
  if (lines.ok() &&
      lines.value() + static_cast<int>(chosen.value().size()) > mainscreen::kMaxEstimateLines) {
    common::ShowMessage(b_, mainscreen::kMsgTooManyLines);
    show_count();
    return false;
  }
  int last_cid = 0;
  // The highest CID and the next display number are read inside the transaction that uses them. An
  // error from any line leaves the lambda at once, so a half-added selection is not kept.
  const core::Status written = common::WriteInOneTransaction(b_, [&]() -> core::Status {
    core::Result<int> highest = HighestCid(b_);
    if (!highest.ok()) return highest.status();
    core::Result<std::int64_t> display = NextDisplayNumber(b_);
    if (!display.ok()) return display.status();
    int cid = highest.value();
    std::int64_t number = display.value();
    for (const Chosen& c : chosen.value()) {
      // CID and DSPCID run on separately. With a highest CID of 7 and a next display number of 5,
      // two codes get CIDs 8 and 9 and display numbers 5 and 6, and last_cid becomes 9.
      ++cid;
      CORE_RETURN_IF_ERROR(AddLineCopy(b_, cid,
                                       {{"DSPCID", number++},
                                        {"SURYO", c.suryo},
                                        {"PARTSNO", c.pcode},
                                        {"PTSNAME", c.pname},
                                        {"HONFLG", "0"},
                                        {"SHOCODE", c.shocode}}));
    }
    last_cid = cid;
    return core::Status::Ok();
  });
  if (!written.ok()) {
    common::ShowFailure(b_, written);
    show_count();
    return false;
  }
  // The current row becomes the last one, as the new lines are appended at the end.
  b_.g.gintCurRow = static_cast<std::int16_t>(show_count());
  if (main != nullptr) {
    main->RefreshLines();
    // ShowLine gets the CID of the last line added, or the highest existing CID when nothing was
    // chosen. The row number stands in only when that CID is 0.
    if (b_.g.gintCurRow > 0) main->ShowLine(last_cid > 0 ? last_cid : b_.g.gintCurRow);
  }
  App().Unload(*this).IgnoreError();
  App().DoEvents();
  return true;
}

void fWBxmr40::CloseDialog() {
  if (!Confirm()) return;
  // Runs after a successful Confirm only, so a refused selection leaves the main screen's code
  // entry as it was.
  if (common::MainWindow* main = b_.screens.main_window()) main->ClearPartCodeEntry();
}

// Confirm comes first so that the chosen codes are already estimate lines when the main screen's
// translation starts.
void fWBxmr40::Translate() {
  if (!Confirm()) return;
  if (common::MainWindow* main = b_.screens.main_window()) main->mnuT_Honyaku_Click();
}

// Prints every offered row, including those without a quantity, unlike Confirm, which takes only
// the rows above 0.
void fWBxmr40::PrintPartCodeList() {
  // A quantity being typed is stored first, so that the list prints what the screen shows; one
  // the work database refuses is told and nothing is printed.
  if (core::Status s = TDBGrid1->Update(); !s.ok()) {
    common::ShowFailure(b_, s);
    return;
  }
  ListPrint print(b_, App().Printer());
  print.Gap(11);
  print.DateAndTime();
  print.Gap(8);
  print.Line(std::string(38, ' ') + "＊＊＊　部品ｺｰﾄﾞ選択　＊＊＊\r\n");
  print.Gap(8);
  print.Line(std::string(11, ' ') + "NO." + std::string(5, ' ') + "部品ｺｰﾄﾞ" + std::string(5, ' ') +
             "数量" + std::string(5, ' ') + "部品名称" + std::string(40, ' '));
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b_.g.gdbWork.OpenRecordset(
      "SELECT WBXMR40ID, PCODE, SURYO, PNAME FROM WBXMR40 ORDER BY WBXMR40ID;",
      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) {
    print.Fail(rs.status());
  } else {
    for (workdb::Recordset& row = *rs.value(); !row.Eof(); row.MoveNext().IgnoreError()) {
      const std::string suryo = Trim(row.Text("SURYO").value_or(""));
      // An empty or zero quantity prints as 9 blanks, the same width as a 4-character number plus
      // its 5-blank gap, so the names stay aligned.
      const bool none = suryo.empty() || QuantityOf(suryo) == 0;
      print.Line(std::string(10, ' ') + Repeat("―", 40));
      print.Line(std::string(12, ' ') + LeftIn(row.Text("WBXMR40ID").value_or(""), 3) +
                 std::string(5, ' ') + LeftIn(row.Text("PCODE").value_or(""), 7) +
                 std::string(5, ' ') +
                 (none ? std::string(9, ' ') : RightIn(suryo, 4) + std::string(5, ' ')) +
                 LeftIn(row.Text("PNAME").value_or(""), 40));
    }
  }
  // Ending the document ends its page: no empty page follows the list.
  print.Finish();
}

}  // namespace replacement
