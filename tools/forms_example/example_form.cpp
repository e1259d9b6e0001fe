/*
 * Shows a small parts list window over a temporary database, with a version dialog and a details
 * window reached from it. The fParts constructor creates the database and controls and wires the
 * events to AddPart, DeletePart, PrintList and ShowVersion. Data1 carries the rows of PARTS to the
 * grid, while deleting and printing go to the database directly, so changes made there need a
 * Refresh to appear. The code keeps NO running from 1 without gaps, because it serves both as a
 * line's position and as its key.
 */
#include "tools/forms_example/example_form.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/workdb/row_source.h"

namespace forms_example {

namespace {

// A database file of its own for this run, in the temporary folder: an empty file is an empty
// database, which gets the table of the list.
std::string MakeDatabase(workdb::Database* db) {
  std::string path = (std::filesystem::temp_directory_path() / "forms_example-XXXXXX.mdb").string();
  // mkstemps replaces the six X characters inside path itself, so path then names the real file.
  // The 4 is the length of ".mdb", the suffix it must leave alone.
  int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return {};
  ::close(fd);
  core::Result<workdb::Database> opened = workdb::Database::Open(path);
  // The path is returned even though the database did not open, so that the destructor still
  // removes the file. An empty path means that no file was made.
  if (!opened.ok()) return path;
  *db = opened.value();
  db->Execute("CREATE TABLE PARTS (NO INTEGER, NAME TEXT, KIND TEXT, QTY INTEGER)").IgnoreError();
  return path;
}

}  // namespace

// MakeDatabase assigns to db_ while db_path_ is being initialised, so db_ must be declared before
// db_path_ in the class.
fParts::fParts(forms::Application& app) : Form(app, "fParts"), db_path_(MakeDatabase(&db_)) {
  SetCaption("部品一覧");
  Move(0, 0, 9000, 6600);

  mnuFILE = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  mnuF_Add = AddMenu("mnuF_Add", "追加(&A)", mnuFILE, {forms::kKeyF5, 0});
  mnuF_Delete = AddMenu("mnuF_Delete", "削除(&D)", mnuFILE, {forms::kKeyF8, 0});
  mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFILE, {forms::kKeyF6, 0});
  AddMenu("mnuF_Line1", "-", mnuFILE);
  mnuF_Exit = AddMenu("mnuF_Exit", "終了(&X)", mnuFILE);
  mnuHelp = AddMenu("mnuHelp", "ﾍﾙﾌﾟ(&H)");
  mnuH_Ver = AddMenu("mnuH_Ver", "ﾊﾞｰｼﾞｮﾝ情報(&V)", mnuHelp);

  auto* lblName = Add<forms::Label>("lblName");
  lblName->SetCaption("部品名");
  lblName->Move(120, 120, 1200, 330);
  txtName = Add<forms::TextBox>("txtName");
  txtName->Move(1380, 120, 3000, 330);
  txtName->SetMaxLength(10);
  cmbKind = Add<forms::ComboBox>("cmbKind");
  cmbKind->Move(4500, 120, 2000, 345);
  cmbKind->SetStyle(forms::ComboBox::kDropDownList);
  for (const char* k : {"電球", "バッテリー", "ケミカル"}) cmbKind->AddItem(k).IgnoreError();
  cmdAdd = Add<forms::CommandButton>("cmdAdd");
  cmdAdd->SetCaption("追加");
  cmdAdd->Move(6600, 120, 1200, 375);

  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  // Without an open database the window still comes up, but Data1 gets no row source.
  if (db_.IsOpen()) {
    auto rows = std::make_unique<workdb::TableRowSource>(db_, "PARTS");
    rows->Requery().IgnoreError();
    Data1->SetRowSource(std::move(rows));
  }
  TDBGrid1 = Add<forms::Grid>("TDBGrid1");
  TDBGrid1->Move(120, 600, 8600, 270 * 9);
  // Only the quantity column can be edited. NO in particular must stay locked, since DeletePart
  // finds its row by that number.
  TDBGrid1->AddColumn("NO", "NO", 600).SetLocked(true);
  TDBGrid1->AddColumn("部品名", "NAME", 3000).SetLocked(true);
  TDBGrid1->AddColumn("種別", "KIND", 2000).SetLocked(true);
  TDBGrid1->AddColumn("数量", "QTY", 900).SetAlignment(forms::kAlignRight);
  TDBGrid1->SetDataSource(Data1);

  StatusBar1 = Add<forms::StatusBar>("StatusBar1");
  StatusBar1->Move(0, 5400, 9000, 315);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "", 5000).IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  Load = [this] { StatusBar1->SetPanelText("Msg", "部品名を入力して下さい．").IgnoreError(); };
  // lblName is a local pointer, so the handlers copy it; a reference would dangle once the
  // constructor returns.
  txtName->GotFocus = [lblName] { lblName->SetBackColor(forms::kColorGreen); };
  txtName->LostFocus = [lblName] { lblName->SetBackColor(forms::kColorButtonFace); };
  // Return leads from the name to the kind, and choosing a kind leads on to the add button, so a
  // part can be entered without the mouse.
  txtName->KeyDown = [this](int& key, int) {
    if (key == forms::kKeyReturn) cmbKind->SetFocus().IgnoreError();
  };
  cmbKind->Click = [this] { cmdAdd->SetFocus().IgnoreError(); };
  cmdAdd->Click = [this] { AddPart(); };
  mnuF_Add->Click = [this] { AddPart(); };
  mnuF_Delete->Click = [this] { DeletePart(); };
  mnuF_Print->Click = [this] { PrintList(); };
  mnuF_Exit->Click = [this] { App().Unload(*this).IgnoreError(); };
  mnuH_Ver->Click = [this] { ShowVersion(); };
  // The quantity cells take digits only; Backspace, Enter and Escape edit, commit and cancel.
  TDBGrid1->KeyPress = [](int& key_ascii) {
    bool digit = key_ascii >= '0' && key_ascii <= '9';
    if (!digit && key_ascii != forms::kKeyBack && key_ascii != forms::kKeyReturn &&
        key_ascii != forms::kKeyEscape) {
      // The key is passed by reference, and setting it to 0 discards it.
      key_ascii = 0;
    }
  };
  TDBGrid1->RowColChange = [this](int, int) {
    int rec = TDBGrid1->CurrentRecord();
    // Records count from 0 and lines from 1. With no current record rec is negative and the
    // message panel is emptied.
    cur_line_ = rec + 1;
    StatusBar1
        ->SetPanelText(
            "Msg", rec < 0 ? std::string()
                           : "行 " + std::to_string(rec + 1) + ": " + TDBGrid1->CellText(rec, 1))
        .IgnoreError();
  };
  QueryUnload = [this](int& cancel, int) {
    // Any answer other than OK keeps the window open.
    if (App().MsgBox("終了しますか？", forms::kMbOkCancel | forms::kMbQuestion) != forms::kIdOk) {
      cancel = 1;
    }
  };
  Unload = [this](int&) { App().End(0); };
}

fParts::~fParts() {
  // The data control lets go of its rows before the database file goes.
  Data1->SetRowSource(nullptr);
  db_.Close();
  if (!db_path_.empty()) {
    std::error_code ec;
    // The error_code overload does not throw when the file cannot be removed, which matters inside
    // a destructor.
    std::filesystem::remove(db_path_, ec);
  }
}

void fParts::AddPart() {
  std::string name = txtName->Text();
  if (name.empty()) {
    App().MsgBox("部品名を入力して下さい。", forms::kMbExclamation);
    txtName->SetFocus().IgnoreError();
    return;
  }
  // A negative index means that no kind has been chosen yet.
  if (cmbKind->ListIndex() < 0) {
    App().MsgBox("種別を選択して下さい。", forms::kMbExclamation);
    cmbKind->SetFocus().IgnoreError();
    return;
  }
  // The new line through the data control's record set, as a screen adds a line.
  forms::Recordset& rs = Data1->Recordset();
  if (rs.AddNew().ok()) {
    // Taking the number from the record count works only while NO has no gaps, which DeletePart
    // restores after each deletion. QTY is not set here; it is entered in the grid.
    rs.SetField("NO", std::to_string(rs.RecordCount() + 1)).IgnoreError();
    rs.SetField("NAME", name).IgnoreError();
    rs.SetField("KIND", cmbKind->Text()).IgnoreError();
    rs.Update().IgnoreError();
  }
  Data1->Refresh().IgnoreError();
  // Runs after the refresh, so that the list ends up on its last line.
  rs.MoveLast().IgnoreError();
  txtName->SetText("");
  txtName->SetFocus().IgnoreError();
}

// Notes the current line, re-reads the list and deletes the noted line: the row change that the
// refresh causes is delivered only after this handler, so the noted line is the one deleted.
void fParts::DeletePart() {
  int line = TDBGrid1->CurrentRecord() + 1;
  Data1->Refresh().IgnoreError();
  if (line < 1 || line > Data1->Recordset().RecordCount()) return;
  if (App().MsgBox("行 " + std::to_string(line) + " を削除しますか？",
                   forms::kMbYesNo | forms::kMbQuestion) != forms::kIdYes) {
    return;
  }
  db_.Execute("DELETE FROM PARTS WHERE NO = ?", {line}).IgnoreError();
  db_.Execute("UPDATE PARTS SET NO = NO - 1 WHERE NO > ?", {line}).IgnoreError();
  Data1->Refresh().IgnoreError();
}

void fParts::PrintList() {
  forms::Printer& p = App().Printer();
  p.SetFontName("ＭＳ ゴシック");
  p.SetFontSize(12);
  // The heading doubles as the test of the printer: a failure is reported here once, and errors of
  // later lines are ignored.
  core::Status s = p.Print("部品一覧");
  if (!s.ok()) {
    App().MsgBox("印刷できません。\r" + s.message(), forms::kMbCritical);
    return;
  }
  p.SetFontSize(10);
  auto rows = db_.OpenRecordset("SELECT NO, NAME, KIND FROM PARTS ORDER BY NO",
                                workdb::RecordsetType::kForwardOnly);
  // If the query failed, the loop is skipped and the document is closed with the heading alone.
  for (; rows.ok() && !rows.value()->Eof(); rows.value()->MoveNext().IgnoreError()) {
    workdb::Recordset& r = *rows.value();
    p.Print(r.Fields("NO").value().ToDisplay() + " " + r.Fields("NAME").value().ToDisplay() + " " +
            r.Fields("KIND").value().ToDisplay())
        .IgnoreError();
  }
  p.EndDoc().IgnoreError();
}

void fParts::ShowVersion() {
  auto dlg = App().Load<fVersion>("fVersion");
  if (!dlg.ok()) return;
  // Show is modal, so the focus decision below waits until the dialog has been closed.
  dlg.value()->Show(forms::kModal).IgnoreError();
  // Unless the dialog went on to the details, the entry takes the focus again.
  if (App().Forms().Find("fDetails") == nullptr) txtName->SetFocus().IgnoreError();
}

fVersion::fVersion(forms::Application& app) : Form(app, "fVersion") {
  SetCaption("バージョン情報");
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(1000, 1000, 4000, 2000);
  SetPicture(100);  // the banner, drawn at the top left under the controls
  lblVersion = Add<forms::Label>("lblVersion");
  lblVersion->SetCaption("Forms Example 1.0");
  lblVersion->Move(120, 360, 3600, 330);
  auto* line = Add<forms::Line>("Line1");
  line->SetEnds(120, 750, 3660, 750);
  line->SetBorderColor(forms::kColorHighlight);
  line->SetBorderWidth(2);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->SetCaption("OK");
  // One button is both default and cancel, so Enter and Escape both close the dialog.
  cmdOK->SetDefault(true);
  cmdOK->SetCancel(true);
  cmdOK->Move(600, 900, 1200, 375);
  cmdOK->Click = [this] { App().Unload(*this).IgnoreError(); };
  cmdDetails = Add<forms::CommandButton>("cmdDetails");
  cmdDetails->SetCaption("詳細");
  cmdDetails->Move(2100, 900, 1200, 375);
  // The dialog unloads itself and then shows the details modeless, before its Show has returned.
  cmdDetails->Click = [this] {
    // Fetched before the unload, so that the steps after it do not go through a form that has been
    // unloaded.
    forms::Application& app = App();
    app.Unload(*this).IgnoreError();
    auto details = app.Load<fDetails>("fDetails");
    if (details.ok()) details.value()->Show().IgnoreError();
  };
}

fDetails::fDetails(forms::Application& app) : Form(app, "fDetails") {
  SetCaption("詳細");
  SetBorderStyle(forms::kBorderFixedSingle);
  Move(1500, 1500, 4500, 2000);
  lblText = Add<forms::Label>("lblText");
  lblText->SetCaption("部品一覧の見本 (forms 層)");
  lblText->Move(120, 240, 4000, 330);
  cmdOK = Add<forms::CommandButton>("cmdOK");
  cmdOK->SetCaption("閉じる");
  cmdOK->SetDefault(true);
  cmdOK->Move(1600, 900, 1200, 375);
  cmdOK->Click = [this] { App().Unload(*this).IgnoreError(); };
}

// Returns 0 when the main window was loaded and shown, otherwise the status code of the step that
// failed.
int StartExample(forms::Application& app) {
  auto main = app.Load<fParts>("fParts");
  if (!main.ok()) return main.status().code();
  core::Status s = main.value()->Show();
  return s.ok() ? 0 : s.code();
}

}  // namespace forms_example
