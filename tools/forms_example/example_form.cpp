#include "tools/forms_example/example_form.h"

namespace forms_example {

class PartRows : public forms::RowSource {
 public:
  explicit PartRows(std::shared_ptr<std::vector<std::vector<std::string>>> table)
      : table_(std::move(table)) {
    Requery().IgnoreError();
  }
  core::Status Requery() override {
    rows_ = *table_;
    return core::Status::Ok();
  }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  int ColumnCount() const override { return 3; }
  std::string ColumnName(int col) const override { return kColumns[col]; }
  int ColumnIndex(std::string_view name) const override {
    for (int i = 0; i < 3; ++i) {
      if (name == kColumns[i]) return i;
    }
    return -1;
  }
  std::string Value(int row, int col) const override { return rows_[row][col]; }
  bool IsNull(int, int) const override { return false; }
  std::int64_t RowId(int row) const override { return row + 1; }
  core::Status SetValue(int row, int col, std::string_view value) override {
    rows_[row][col] = value;
    (*table_)[row][col] = value;
    return core::Status::Ok();
  }
  core::Status DeleteRow(int row) override {
    table_->erase(table_->begin() + row);
    for (size_t i = 0; i < table_->size(); ++i) (*table_)[i][0] = std::to_string(i + 1);
    return core::Status::Ok();
  }

 private:
  static constexpr const char* kColumns[3] = {"NO", "NAME", "KIND"};
  std::shared_ptr<std::vector<std::vector<std::string>>> table_;
  std::vector<std::vector<std::string>> rows_;
};

fParts::fParts(forms::Application& app)
    : Form(app, "fParts"), table_(std::make_shared<std::vector<std::vector<std::string>>>()) {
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
  auto rows = std::make_unique<PartRows>(table_);
  rows_ = rows.get();
  Data1->SetRowSource(std::move(rows));
  TDBGrid1 = Add<forms::Grid>("TDBGrid1");
  TDBGrid1->Move(120, 600, 8600, 270 * 9);
  TDBGrid1->AddColumn("NO", "NO", 600);
  TDBGrid1->AddColumn("部品名", "NAME", 3000);
  TDBGrid1->AddColumn("種別", "KIND", 2000);
  TDBGrid1->SetDataSource(Data1);

  StatusBar1 = Add<forms::StatusBar>("StatusBar1");
  StatusBar1->Move(0, 5400, 9000, 315);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "", 5000).IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  Load = [this] { StatusBar1->SetPanelText("Msg", "部品名を入力して下さい．").IgnoreError(); };
  txtName->GotFocus = [lblName] { lblName->SetBackColor(forms::kColorGreen); };
  txtName->LostFocus = [lblName] { lblName->SetBackColor(forms::kColorButtonFace); };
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
  TDBGrid1->RowColChange = [this](int, int) {
    int rec = TDBGrid1->CurrentRecord();
    cur_line_ = rec + 1;
    StatusBar1
        ->SetPanelText(
            "Msg", rec < 0 ? std::string()
                           : "行 " + std::to_string(rec + 1) + ": " + TDBGrid1->CellText(rec, 1))
        .IgnoreError();
  };
  QueryUnload = [this](int& cancel, int) {
    if (App().MsgBox("終了しますか？", forms::kMbOkCancel | forms::kMbQuestion) != forms::kIdOk) {
      cancel = 1;
    }
  };
  Unload = [this](int&) { App().End(0); };
}

fParts::~fParts() = default;

void fParts::AddPart() {
  std::string name = txtName->Text();
  if (name.empty()) {
    App().MsgBox("部品名を入力して下さい。", forms::kMbExclamation);
    txtName->SetFocus().IgnoreError();
    return;
  }
  if (cmbKind->ListIndex() < 0) {
    App().MsgBox("種別を選択して下さい。", forms::kMbExclamation);
    cmbKind->SetFocus().IgnoreError();
    return;
  }
  table_->push_back({std::to_string(table_->size() + 1), name, cmbKind->Text()});
  Data1->Refresh().IgnoreError();
  Data1->Recordset().MoveLast().IgnoreError();
  txtName->SetText("");
  txtName->SetFocus().IgnoreError();
}

// Notes the current line, re-reads the list and deletes the noted line: the row change that the
// refresh causes is delivered only after this handler, so the noted line is the one deleted.
void fParts::DeletePart() {
  int line = TDBGrid1->CurrentRecord() + 1;
  Data1->Refresh().IgnoreError();
  if (line < 1 || line > static_cast<int>(table_->size())) return;
  if (App().MsgBox("行 " + std::to_string(line) + " を削除しますか？",
                   forms::kMbYesNo | forms::kMbQuestion) != forms::kIdYes) {
    return;
  }
  rows_->DeleteRow(line - 1).IgnoreError();
  Data1->Refresh().IgnoreError();
}

void fParts::PrintList() {
  forms::Printer& p = App().Printer();
  p.SetFontName("ＭＳ ゴシック");
  p.SetFontSize(12);
  core::Status s = p.Print("部品一覧");
  if (!s.ok()) {
    App().MsgBox("印刷できません。\r" + s.message(), forms::kMbCritical);
    return;
  }
  p.SetFontSize(10);
  for (const auto& row : *table_) {
    p.Print(row[0] + " " + row[1] + " " + row[2]).IgnoreError();
  }
  p.EndDoc().IgnoreError();
}

void fParts::ShowVersion() {
  auto dlg = App().Load<fVersion>("fVersion");
  if (!dlg.ok()) return;
  dlg.value()->Show(forms::kModal).IgnoreError();
  txtName->SetFocus().IgnoreError();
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
  cmdOK->SetDefault(true);
  cmdOK->SetCancel(true);
  cmdOK->Move(1400, 900, 1200, 375);
  cmdOK->Click = [this] { App().Unload(*this).IgnoreError(); };
}

int StartExample(forms::Application& app) {
  auto main = app.Load<fParts>("fParts");
  if (!main.ok()) return main.status().code();
  core::Status s = main.value()->Show();
  return s.ok() ? 0 : s.code();
}

}  // namespace forms_example
