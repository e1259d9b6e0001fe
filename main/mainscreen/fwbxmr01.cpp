// fWBxmr01: design, life cycle, clears and entry states.
#include "main/mainscreen/fwbxmr01.h"

#include <string>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/translation_run.h"
#include "main/ordering/bas_wbxmruoe.h"
#include "main/startup/dialogs.h"
#include "main/startup/toolbar.h"
#include "main/startup/work_db.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using common::kGothic;
using common::Place;
// Both the design size and the lower limit: the constructor opens the window at this size and
// Form_Resize raises anything smaller to it, which keeps the sizes it computes by subtraction
// positive.
constexpr double kMinHeight = 8475;
constexpr double kMinWidth = 12000;
// The picture of the button that opens the genuine part-number search: a magnifier and "純正".
constexpr forms::PictureId kGenuineSearchPicture = 111;
// What a grid's refused typing did not keep.
constexpr char kTypingNotKept[] = "入力した値を保存できませんでした。";

// The estimate grid's columns. CID is the line's own number, which the row actions read; the clerk
// sees the display number DSPCID. Each column is as wide as the widest text it holds (the grid
// fits them, its captions on two lines); the part name takes the room the others leave, so that
// at the window's design size every column is in view, and shows a name cut there whole as the
// cell's tool tip.
struct ColumnDesign {
  const char* caption;
  const char* field;
  bool visible = true;
};
// The order is part of the contract, because columns are addressed by position: 1 is DSPCID (the
// one unlocked column), 6 PTSNAME, 9 TEKIYOU and 13 to 16 the flag columns. Inserting an entry
// shifts these numbers in the constructor and in Form_Load.
constexpr ColumnDesign kColumns[] = {
    {"NO", "CID", false},    {"NO", "DSPCID"},       {"部品ｺｰﾄﾞ", "PARTSNO"},  {"数量", "SURYO"},
    {"BQ/V部番", "BXMRBNO"}, {"純正部番", "JUNBNO"}, {"部品名称", "PTSNAME"},  {"個数", "KAZU"},
    {"層別", "SOUBETU"},     {"摘要", "TEKIYOU"},    {"後対応部番", "ALTBNO"}, {"条件", "JYOUKEN"},
    {"代替部番", "SUBBNO"},  {"代替", "ALTBNOFLG"},  {"市販", "SHIFLG"},       {"特記", "TOKKIFLG"},
    {"汎用", "HANFLG"},      {"識別", "SHIKIBETU"},
};
constexpr int kNameColumn = 6;
constexpr int kPriceColumn = 9;

// The index makes the label a member of a control array: the Label5 titles share one name and
// differ by index, and Form_Resize finds two of them as Label5(8) and Label5(9). With -1 the label
// stands alone.
forms::Label* Title(forms::Form& f, const char* name, const char* caption, double left, double top,
                    int index = -1) {
  auto* l = Place<forms::Label>(f, name, left, top, 1200, 330, index);
  l->SetCaption(caption);
  l->SetBackColor(forms::kColorButtonFace);
  return l;
}

// A bordered label for a value that is not typed. Where it is given the coordinates of an input,
// only SetEntryState decides which of the two is seen, so moving one means moving the other.
forms::Label* Display(forms::Form& f, const char* name, double left, double top, double width,
                      forms::Color back = forms::kColorWhite) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 330);
  l->SetBorderStyle(1);
  l->SetBackColor(back);
  return l;
}

}  // namespace

// Controls come first, since the menus, handlers and commands installed at the end work on them.
// The handlers capture this, and the window registers itself as the main window in the last step,
// when it is complete.
fWBxmr01::fWBxmr01(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr01"), b_(b) {
  Move(0, 0, kMinWidth, kMinHeight);
  SetFont(kGothic, 11.25);
  Toolbar1 = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465);
  ImageList1 = Add<forms::ImageList>("ImageList1");
  Picture1 = Place<forms::PictureBox>(*this, "Picture1", 11280, 70, 480, 390);
  Picture1->SetTabStop(false);
  Picture1->SetAutoSize(true);  // as large as its picture, so that the resize keeps it in view
  Label1 = Place<forms::Label>(*this, "Label1", 45, 600, 11745, 1815);

  // Vehicle area: the inputs in tab order, each display label at its input's place.
  lblRuibetuTitle = Title(*this, "lblRuibetuTitle", "類別型式", 120, 700);
  txtRuibetu1 = Place<forms::TextBox>(*this, "txtRuibetu1", 1380, 700, 855, 330);
  // Five characters here and four in txtRuibetu2. VehicleSearchText joins them without the dash
  // that Label2 shows between them: "12345" and "0001" become "123450001".
  txtRuibetu1->SetMaxLength(5);
  lblRuibetu1 = Display(*this, "lblRuibetu1", 1380, 700, 855);
  Label2 = Place<forms::Label>(*this, "Label2", 2280, 700, 255, 330);
  Label2->SetCaption("－");
  txtRuibetu2 = Place<forms::TextBox>(*this, "txtRuibetu2", 2580, 700, 690, 330);
  txtRuibetu2->SetMaxLength(4);
  lblRuibetu2 = Display(*this, "lblRuibetu2", 2580, 700, 690);
  lblCarTypeCodeTitle = Title(*this, "lblCarTypeCodeTitle", "車種型式", 3345, 700);
  txtCarTypeCode = Place<forms::TextBox>(*this, "txtCarTypeCode", 4620, 700, 2775, 330);
  txtCarTypeCode->SetMaxLength(18);
  lblCarTypeCode = Display(*this, "lblCarTypeCode", 4620, 700, 2775);
  lblSaiyo = Display(*this, "lblSaiyo", 7470, 700, 1335);
  lblMakerTitle = Title(*this, "lblMakerTitle", "メーカー", 120, 1080);
  cmbMaker = Place<forms::ComboBox>(*this, "cmbMaker", 1380, 1080, 2775, 345);
  cmbMaker->SetStyle(forms::ComboBox::kDropDownList);
  lblMaker = Display(*this, "lblMaker", 1380, 1080, 2625, forms::kColorWindow);
  lblCarNameTitle = Title(*this, "lblCarNameTitle", "車    名", 4320, 1080);
  lstCarName = Place<forms::ComboBox>(*this, "lstCarName", 5595, 1080, 3210, 345);
  lstCarName->SetStyle(forms::ComboBox::kSimpleCombo);
  lblCarName = Display(*this, "lblCarName", 5595, 1080, 3210, forms::kColorWindow);
  lblCarBangoTitle = Title(*this, "lblCarBangoTitle", "車体番号", 8880, 700);
  txtCarBango = Place<forms::TextBox>(*this, "txtCarBango", 10155, 700, 1200, 330);
  txtCarBango->SetMaxLength(7);
  lblCarBango = Display(*this, "lblCarBango", 10155, 700, 1200);
  lblYearTitle = Title(*this, "lblYearTitle", "年 月", 8880, 1080);
  txtYear = Place<forms::TextBox>(*this, "txtYear", 10155, 1080, 1200, 330);
  txtYear->SetMaxLength(4);
  lblYear = Display(*this, "lblYear", 10155, 1080, 1200);
  lblEngneType = Title(*this, "lblEngneType", "ｴﾝｼﾞﾝ型式", 120, 1560);
  lblEngne = Display(*this, "lblEngne", 1380, 1560, 1200);
  lblCarCapaTitle = Title(*this, "lblCarCapaTitle", "排 気 量", 2745, 1560);
  lblCarCapa = Display(*this, "lblCarCapa", 4005, 1560, 1200);
  lblNenryoTitle = Title(*this, "lblNenryoTitle", "燃 料", 5400, 1560);
  lblNenryoText = Display(*this, "lblNenryoText", 6660, 1560, 1200);
  Title(*this, "Label5", "ボディ", 8040, 1560, 0);
  lblBody = Display(*this, "lblBody", 9300, 1560, 1200);
  Title(*this, "Label5", "グレード", 120, 1920, 1);
  lblGrade = Display(*this, "lblGrade", 1380, 1920, 1200);
  Title(*this, "Label5", "ミッション", 2745, 1920, 2);
  lblMissyon = Display(*this, "lblMissyon", 4005, 1920, 1200);
  Title(*this, "Label5", "シフト", 5400, 1920, 3);
  lblShift = Display(*this, "lblShift", 6660, 1920, 1200);
  Title(*this, "Label5", "ドア", 8040, 1920, 4);
  lblDoor = Display(*this, "lblDoor", 9300, 1920, 1200);
  cmdKakutei = Place<forms::CommandButton>(*this, "cmdKakutei", 10600, 1450, 1100, 375);
  cmdKakutei->SetCaption("確定");
  CmdJyunsei = Place<forms::CommandButton>(*this, "CmdJyunsei", 10600, 1950, 1100, 375);
  CmdJyunsei->SetPicture(kGenuineSearchPicture);

  // Parts row.
  lblBuCodeTitle = Title(*this, "lblBuCodeTitle", "部品ｺｰﾄﾞ", 120, 2535);
  txtBuCode = Place<forms::TextBox>(*this, "txtBuCode", 1380, 2535, 1200, 330);
  txtBuCode->SetMaxLength(7);
  lblCountTitle = Title(*this, "lblCountTitle", "数量", 2805, 2535);
  txtcount = Place<forms::TextBox>(*this, "txtcount", 3720, 2535, 735, 330);
  txtcount->SetMaxLength(4);
  txtcount->SetAlignment(1);
  UpDown1 = Place<forms::UpDown>(*this, "UpDown1", 4560, 2535, 255, 330);
  lblBBangoTitle = Title(*this, "lblBBangoTitle", "部品番号", 5160, 2535);
  lblBBango = Display(*this, "lblBBango", 6435, 2535, 2580);
  CmdInsert = Place<forms::CommandButton>(*this, "CmdInsert", 9240, 2520, 1200, 375);
  CmdInsert->SetCaption("追加");
  CmdDelete = Place<forms::CommandButton>(*this, "CmdDelete", 10560, 2520, 1200, 375);
  CmdDelete->SetCaption("削除");
  // Lies on the place of lblCarCapa. Mode 1 of SetEntryState shows the label instead of this box,
  // and Displacement reads this box first and the label only when it is empty.
  cmbCarCapa = Place<forms::ComboBox>(*this, "cmbCarCapa", 4005, 1560, 1200, 345);

  // Estimate grid.
  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  // Lines in line-number order: other screens rewrite CIDs, and the grid position is the CID.
  Data1->SetRecordSource("SELECT * FROM WBXMR01 ORDER BY CID");
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 135, 3000, 11650, 3495);
  for (const ColumnDesign& c : kColumns) {
    TDBGrid1->AddColumn(c.caption, c.field, 0).SetVisible(c.visible);
  }
  // ALTBNOFLG, SHIFLG, TOKKIFLG and HANFLG, by their positions in kColumns.
  for (int i = 13; i <= 16; ++i) TDBGrid1->Column(i).AddValueItem({"1", "1", 0});
  // The price texts stand right-aligned, the blanks that pad them to ten characters outside.
  TDBGrid1->Column(kPriceColumn).SetAlignment(forms::kAlignRight);
  TDBGrid1->SetHeadLines(2);
  TDBGrid1->SetSpareColumn(kNameColumn);
  TDBGrid1->SetFitColumnsToText(true);
  TDBGrid1->SetDataSource(Data1);

  // Bottom row, placed by Resize.
  Title(*this, "Label5", "件数", 120, 6995, 8)->SetWidth(735);
  lblColCount = Display(*this, "lblColCount", 900, 6995, 735);
  lblCommentTitle = Title(*this, "lblCommentTitle", "コメント", 1800, 6995);
  lblCommentTitle->SetWidth(1500);
  txtComment = Place<forms::TextBox>(*this, "txtComment", 3350, 6995, 1500, 330);
  txtComment->SetMaxLength(10);
  Title(*this, "Label5", "摘要合計", 8595, 6995, 9)->SetWidth(1500);
  lblTekiTotal = Display(*this, "lblTekiTotal", 10155, 6995, 1500);
  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7440, 11880, 315);
  StatusBar1->AddPanel("Msg").IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  BuildMenus();
  Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  Load = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  Activate = [this] { Form_Activate(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
  InstallVehicleHandlers();
  WireEstimateLines();
  InstallCommands();
  b_.screens.set_main_window(this);
}

// Withdraws the registration only while it still points at this window, so that destroying an
// older instance does not remove a newer one.
fWBxmr01::~fWBxmr01() {
  if (b_.screens.main_window() == this) b_.screens.set_main_window(nullptr);
}

// Gives nullptr when no main window is registered, when it is of another class, or when it exists
// but is not loaded. Callers therefore test the result before they touch a control.
fWBxmr01* MainForm(common::Bxmr& b) {
  auto* window = dynamic_cast<fWBxmr01*>(b.screens.main_window());
  return window != nullptr && window->IsLoaded() ? window : nullptr;
}

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr01>("fWBxmr01");
}

void fWBxmr01::FocusPartCode() { txtBuCode->SetFocus().IgnoreError(); }

std::string fWBxmr01::LineCount() const { return lblColCount->Caption(); }

void fWBxmr01::SetLineCount(std::string_view count) { lblColCount->SetCaption(count); }

void fWBxmr01::RefreshLines() { Data1->Refresh().IgnoreError(); }

// Takes the CID from the row itself, not from the position. 0 means no current line, as after the
// last one, and cannot be mistaken for a line because CIDs start at 1; an unreadable CID gives 0
// too.
int fWBxmr01::CurrentLineCid() const {
  const forms::Recordset& lines = Data1->Recordset();
  if (lines.AbsolutePosition() < 0) return 0;
  return static_cast<int>(text::vb::Val(lines.Value("CID").value_or("")));
}

// Leaves the cursor alone for a number outside 1 to the row count. It relies on CIDs without gaps:
// with 1, 2 and 4 stored, 4 would be refused and 3 would land on the line numbered 4, so a
// deletion has to be followed by renumbering.
void fWBxmr01::ShowLine(int cid) {
  forms::Recordset& lines = Data1->Recordset();
  // The lines are read in CID order, so line n stands at position n - 1.
  if (cid > 0 && cid <= lines.RecordCount()) lines.SetAbsolutePosition(cid - 1).IgnoreError();
}

// Returns to new-line mode: with the cursor past the last line, the next code typed does not refer
// to an existing line.
void fWBxmr01::ClearPartCodeEntry() {
  txtBuCode->SetText("");
  txtcount->SetText("");
  MovePastLastLine();
  txtBuCode->SetFocus().IgnoreError();
}

// The namespace has to be written out, since inside the class the bare name finds this member and
// hides the free function.
void fWBxmr01::mnuT_Honyaku_Click() { mainscreen::mnuT_Honyaku_Click(b_); }

// Kind 2 searches by the type code; any other kind uses the two number boxes joined.
std::string fWBxmr01::VehicleSearchText(std::int16_t kind) const {
  return kind == 2 ? txtCarTypeCode->Text() : txtRuibetu1->Text() + txtRuibetu2->Text();
}

// Asks the title and not the box, because the input and its display label take turns being visible
// and neither alone tells whether the field is on the screen.
bool fWBxmr01::ShowsChassisNumber() const { return lblCarBangoTitle->Visible(); }

bool fWBxmr01::ShowsYearMonth() const { return lblYearTitle->Visible(); }

std::string fWBxmr01::ProductionPeriod() const { return lblSaiyo->Caption(); }

std::string fWBxmr01::Displacement() const {
  return !cmbCarCapa->Text().empty() ? cmbCarCapa->Text() : lblCarCapa->Caption();
}

// Fills the boxes whether or not they are visible at the moment. A displacement that the combo box
// refuses is passed over, and the other two values are still set.
void fWBxmr01::SetVehicleBoxes(std::string_view year_month, std::string_view displacement,
                               std::string_view chassis_number) {
  txtYear->SetText(year_month);
  cmbCarCapa->SetText(displacement).IgnoreError();
  txtCarBango->SetText(chassis_number);
}

std::string fWBxmr01::Comment() const { return txtComment->Text(); }

void fWBxmr01::SetComment(std::string_view comment) { txtComment->SetText(comment); }

// Goes to the year when its box is shown, otherwise to the chassis number; a box that cannot take
// the focus leaves it where it was.
void fWBxmr01::FocusYearOrChassis() {
  (txtYear->Visible() ? txtYear : txtCarBango)->SetFocus().IgnoreError();
}

// True means the caller must stop, and the clerk has already been told why. A selection screen
// that exists but is hidden refuses as well; it is just not given the focus.
bool fWBxmr01::RefusedWhileSelecting() {
  forms::Form* selection = App().Forms().Find(kSelectionScreen);
  if (selection == nullptr) return false;
  b_.host.MsgBox(kSelectionOpenText, forms::kMbExclamation, b_.g.gstrTitle);
  if (selection->Visible()) selection->SetFocus().IgnoreError();
  return true;
}

void fWBxmr01::BuildMenus() {
  // Builds a click handler that runs a toolbar command by its button number, so that a menu item
  // and its button take the same path: 4 is 印刷, 6 絵目次, 7 商品一覧 and 9 翻訳. The number is captured by
  // value because the handler outlives this call.
  auto command = [this](int toolbar_index) {
    return [this, toolbar_index] { ToolbarCommand(toolbar_index); };
  };
  mnuFILE = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  mnuF_Clear = AddMenu("mnuF_Clear", "ｸﾘｱ(&N)", mnuFILE, {forms::kKeyF12, 0});
  // Unlike the toolbar's clear button, which passes false through ClearAll, the menu leaves the
  // chassis number box visible after the clear.
  mnuF_Clear->Click = [this] { ClearByClerk(true); };
  mnuF_Line1 = AddMenu("mnuF_Line1", "-", mnuFILE);
  mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFILE, {forms::kKeyF6, 0});
  mnuF_Print->Click = command(4);
  mnuF_Line2 = AddMenu("mnuF_Line2", "-", mnuFILE);
  mnuF_Exit = AddMenu("mnuF_Exit", "終了(&X)", mnuFILE);
  // Takes the way of every unload, so Form_Unload still asks and can keep the window open.
  mnuF_Exit->Click = [this] { App().Unload(*this).IgnoreError(); };
  mnuSENTAKU = AddMenu("mnuSENTAKU", "選択(&S)");
  mnuS_Emokuji = AddMenu("mnuS_Emokuji", "絵目次(&E)", mnuSENTAKU, {forms::kKeyF2, 0});
  mnuS_Emokuji->Click = command(6);
  mnuS_Shohin = AddMenu("mnuS_Shohin", "商品一覧(&L)", mnuSENTAKU, {forms::kKeyF4, 0});
  mnuS_Shohin->Click = command(7);
  mnuTool = AddMenu("mnuTool", "ﾂｰﾙ(&R)");
  mnuT_Honyaku = AddMenu("mnuT_Honyaku", "翻訳(&T)", mnuTool, {forms::kKeyF5, 0});
  mnuT_Honyaku->Click = command(9);
  mnuT_Line1 = AddMenu("mnuT_Line1", "-", mnuTool);
  mnuT_Jun = AddMenu("mnuT_Jun", "純正検索(&J)", mnuTool);
  mnuUoe = AddMenu("mnuUoe", "UOE(&U)");
  mnuU_Hachu = AddMenu("mnuU_Hachu", "発注", mnuUoe);
  mnuU_Zaiko = AddMenu("mnuU_Zaiko", "在庫確認", mnuUoe);
  mnuU_Mitsumori = AddMenu("mnuU_Mitsumori", "見積もり", mnuUoe);
  mnuU_Line1 = AddMenu("mnuU_Line1", "-", mnuUoe);
  mnuU_Rendou = AddMenu("mnuU_Rendou", "ﾊﾟｯｹｰｼﾞ連動", mnuUoe);
  mnuHelp = AddMenu("mnuHelp", "ﾍﾙﾌﾟ(&H)");
  mnuH_Set = AddMenu("mnuH_Set", "設定表示(&S)", mnuHelp);
  mnuH_Set->Click = [this] {
    // The header is stored with the comment as typed so far before the modal screen opens. A
    // failed save is passed over and the screen opens all the same.
    SaveVehicleHeader(b_, txtComment->Text()).IgnoreError();
    b_.screens.Show("fSetInfo", forms::kModal).IgnoreError();
  };
  mnuH_Line1 = AddMenu("mnuH_Line1", "-", mnuHelp);
  mnuH_Ver = AddMenu("mnuH_Ver", "ﾊﾞｰｼﾞｮﾝ情報(&V)", mnuHelp);
  mnuH_Ver->Click = [this] {
    SaveVehicleHeader(b_, txtComment->Text()).IgnoreError();
    b_.screens.Show("frmVersion", forms::kModal).IgnoreError();
  };
}

// Prepares the window for an empty estimate: data source, tables, entry state, toolbar, then
// columns and title. A refused clear is told but does not stop the loading.
void fWBxmr01::Form_Load() {
  shinki_ = true;
  // The grid shows what the work database holds, also when it refuses to empty it here.
  Data1->SetDatabaseName(b_.g.gstrVornDir + b_.g.gstrWorkDbName);
  const core::Status emptied = ClearTables();
  if (!emptied.ok()) ordering::ShowClearFailure(b_, emptied);
  // ClearTables does not reset gintCarKeyMode, so the window opens in the mode the program state
  // holds at this point.
  SetEntryState(b_.g.gintCarKeyMode);
  txtCarBango->SetEnabled(false);
  txtYear->SetEnabled(false);
  ordering::ShowSendMenu(
      b_, {mnuUoe, mnuU_Hachu, mnuU_Zaiko, mnuU_Mitsumori, mnuU_Line1, mnuU_Rendou});
  Picture1->SetPicture(100);
  // Has to come before SetVehicleEntryState, which switches toolbar buttons by number and needs
  // them to exist.
  BuildToolbar();
  SetVehicleEntryState(false);
  SetWindowState(forms::kWindowNormal);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  auto* grid = TDBGrid1;
  grid->Column(1).SetBackColor(0xFFFFC0);
  grid->Column(1).SetForeColor(0xFF0000);
  // Only the display number takes typing: the grid's row action puts the current cell there.
  for (int i = 0; i < grid->ColumnCount(); ++i) grid->Column(i).SetLocked(i != 1);
  // The slot number as a whole number, so that leading zeros drop.
  const std::string number = std::to_string(static_cast<int>(text::vb::Val(b_.g.gstrInstanceNo)));
  // A slot text "03" ends the title in [3], and one without leading digits in [0]. The boxes shown
  // from here on use the same text through gstrTitle.
  b_.g.gstrTitle = "BEXMORA for Windows [" + number + "]";
  SetCaption(b_.g.gstrTitle);
  // The boxes the forms layer shows itself (a grid's refused typing) carry the program's title
  // and tell their failure in the clerk's words. The default title of a box stays the
  // application's: the few boxes shown without a title of their own carry that one.
  App().SetErrorTitle(b_.g.gstrTitle);
  // The function belongs to the application and captures nothing, so it does not depend on this
  // window staying alive.
  App().SetErrorText([](const core::Status& failure) {
    return common::RefusalText(kTypingNotKept, failure);
  });
  // Arms the single automatic confirmation that Form_Activate carries out in hand-over mode. It is
  // set last, when the window is fully prepared.
  mblnAutoConfirm = true;
}

// Fills the toolbar with eleven entries whose positions are the command numbers used by the menus,
// the click handler and SetVehicleEntryState. Adding one in the middle renumbers those behind it.
void fWBxmr01::BuildToolbar() {
  const bool hand_over = b_.g.gblnHandOver;
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
  // Hand-over mode only swaps the last two places: entry 10 carries SIへの引継ぎ and 11 is blank, or 10
  // is blank and 11 carries VORN切替. The count stays the same, so no other number moves.
  const Design buttons[] = {
      {101, "終了"},
      {102, "ｸﾘｱ"},
      {999, ""},
      {103, "印刷"},
      {999, ""},
      {104, "絵目次"},
      {105, "商品一覧"},
      {999, ""},
      {106, "翻訳"},
      {static_cast<std::int16_t>(hand_over ? 107 : 999), hand_over ? "SIへの引継ぎ" : ""},
      {static_cast<std::int16_t>(hand_over ? 999 : 108), hand_over ? "" : "VORN切替"},
  };
  auto* images = ImageList1;
  auto* toolbar = Toolbar1;
  // The array counts from 0 and the toolbar from 1. The limit has to match the length of buttons,
  // and an entry that cannot be added does not keep the later ones from being tried.
  for (int i = 0; i < 11; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, buttons[i].picture, 0, true, true, buttons[i].tip);
    startup::AddToolbarButton(*images, *toolbar, i + 1, info).IgnoreError();
  }
}

// Lays out the parts that follow the window size; the vehicle area and the parts row keep their
// design places. A minimized window is left as it is.
void fWBxmr01::Form_Resize() {
  if (WindowState() == forms::kWindowMinimized) return;
  // A window that is too low is raised to the minimum and this call ends without laying anything
  // out. The width is looked at only in a call that finds the height sufficient.
  if (Height() < kMinHeight) {
    SetHeight(kMinHeight);
    return;
  }
  if (Width() < kMinWidth) {
    SetWidth(kMinWidth);
    return;
  }
  // The cast drops fractions, so 12000.75 counts as 12000 and the controls are placed from whole
  // numbers.
  const double w = static_cast<double>(static_cast<long>(Width()));
  const double h = static_cast<double>(static_cast<long>(Height()));
  auto* grid = TDBGrid1;
  // The grid starts at 3000 and so ends at h - 1670, which leaves 190 above the bottom row at any
  // height. At the minimum of 8475 it is 3805 high.
  grid->SetHeight(h - 4670);
  grid->SetWidth(w - 375);
  // The row is 330 high and ends at h - 1150, just above the status bar at h - 1035. At the
  // minimum height this gives 6995, the place used in the constructor.
  const double top = h - 1480;
  Label5(8)->Move(120, top, 735, 330);
  lblColCount->Move(900, top, 735, 330);
  lblCommentTitle->Move(1800, top, 1500, 330);
  txtComment->Move(3350, top, 1500, 330);
  // The total and its title keep to the right edge: the title ends at w - 1905 and the amount
  // begins 60 further on. At the minimum width they stand at 8595 and 10155, as designed.
  Label5(9)->Move(w - 3405, top, 1500, 330);
  lblTekiTotal->Move(w - 1845, top, 1500, 330);
  auto* status = StatusBar1;
  status->SetTop(h - 1035);
  status->SetHeight(315);
  auto* picture = Picture1;
  // Uses the picture's actual width, since Picture1 sizes itself to its image, and keeps 160 free
  // at the right.
  picture->Move(w - picture->Width() - 160, 70);
  Toolbar1->Refresh();
}

// Opens or closes what works on a chosen vehicle: 絵目次, 商品一覧, 翻訳, the line buttons and the
// quantity. The two menus are hidden, not greyed. Button 10 is touched only in hand-over mode,
// because otherwise its place is blank.
void fWBxmr01::SetVehicleEntryState(bool flag) {
  for (int i : {6, 7, 9}) Toolbar1->SetButtonEnabled(i, flag).IgnoreError();
  if (b_.g.gblnHandOver) Toolbar1->SetButtonEnabled(10, flag).IgnoreError();
  mnuSENTAKU->SetVisible(flag);
  mnuTool->SetVisible(flag);
  // The element type is spelled out because buttons and a text box share only the base class, and
  // a bare list would have no common type to deduce.
  for (forms::Control* c : std::initializer_list<forms::Control*>{CmdInsert, CmdDelete, txtcount}) {
    c->SetEnabled(flag);
  }
}

// Swaps inputs and the display labels lying on them. Mode 1 shows the vehicle as labels only; mode
// 2 fixes the numbers but leaves car name and year to be entered; any other value is the entry
// state. Mode 2 does not touch the maker or displacement controls, which keep the visibility they
// had.
void fWBxmr01::SetEntryState(int mode) {
  auto show = [](std::initializer_list<forms::Control*> controls, bool v) {
    for (forms::Control* c : controls) c->SetVisible(v);
  };
  if (mode == 1) {
    // The typed numbers are carried over to the labels that replace the boxes. An empty box is
    // skipped, so that a caption already set is not wiped out.
    if (!txtRuibetu1->Text().empty()) {
      lblRuibetu1->SetCaption(txtRuibetu1->Text());
      lblRuibetu2->SetCaption(txtRuibetu2->Text());
    }
    if (!txtCarTypeCode->Text().empty()) lblCarTypeCode->SetCaption(txtCarTypeCode->Text());
    show({lblRuibetu1, lblRuibetu2, lblCarTypeCode, lblCarBango, lblMaker, lblCarName, lblYear,
          lblCarCapa, lblEngne, lblNenryoText},
         true);
    show({txtRuibetu1, txtRuibetu2, txtCarTypeCode, txtCarBango, cmbMaker, lstCarName, txtYear,
          cmbCarCapa},
         false);
  } else if (mode == 2) {
    show({lblRuibetu1, lblRuibetu2, lblCarTypeCode, lblCarBango, lstCarName, txtYear}, true);
    show({txtRuibetu1, txtRuibetu2, txtCarTypeCode, txtCarBango, lblCarName, lblYear}, false);
  } else {
    show({txtComment, txtRuibetu1, txtRuibetu2, txtCarTypeCode, txtCarBango, cmbMaker, lblCarName,
          lblYear, lblEngne, lblCarCapa, lblNenryoText, lblBBango},
         true);
    show({lblRuibetu1, lblRuibetu2, lblCarTypeCode, lblCarBango, lblMaker, lstCarName, txtYear,
          cmbCarCapa},
         false);
    // No branch of this method enables these three again, so code that leaves the entry state has
    // to do it where they are needed.
    lblEngne->SetEnabled(false);
    cmbCarCapa->SetEnabled(false);
    txtBuCode->SetEnabled(false);
  }
}

// Empties the five estimate tables, then the screen, then the program state. On a refused delete
// it returns before the screen or the state has changed. It leaves gintCarKeyMode and lblSaiyo as
// they are; ClearScreen resets those.
core::Status fWBxmr01::ClearTables() {
  // The tables go first, all of them or none: a clear that the work database refuses leaves the
  // estimate's lines on the screen with the vehicle and the comment they belong to.
  common::BxmrState& g = b_.g;
  // The first delete that fails ends the function with its status, and the transaction takes back
  // the tables already emptied.
  const core::Status emptied = common::WriteInOneTransaction(b_, [&g] {
    for (const char* table : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
      CORE_RETURN_IF_ERROR(g.gdbWork.Execute(std::string("DELETE FROM ") + table));
    }
    return core::Status::Ok();
  });
  if (!emptied.ok()) return emptied;
  // The windows of the estimate close with it, and only then: the illustration index keeps the
  // customer's picks, and the 代替, set and genuine screens their lines, while the estimate stays.
  UnloadSubForms(b_);
  // The window takes no input while its boxes, rows and state disagree. There must be no return
  // between here and SetEnabled(true), or the window would stay disabled.
  SetEnabled(false);
  for (forms::TextBox* t : {txtComment, txtRuibetu1, txtRuibetu2, txtCarTypeCode, txtCarBango,
                            txtYear, txtBuCode, txtcount}) {
    t->SetText("");
  }
  for (forms::Label* l :
       {lblRuibetu1, lblRuibetu2, lblCarTypeCode, lblCarBango, lblMaker, lblCarName, lblYear,
        lblEngne, lblBBango, lblCarCapa, lblBody, lblGrade, lblMissyon, lblShift, lblDoor,
        lblColCount, lblTekiTotal, lblNenryoText}) {
    l->SetCaption("");
  }
  for (forms::ComboBox* c : {cmbMaker, lstCarName, cmbCarCapa}) c->Clear();
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           txtRuibetu1, txtRuibetu2, txtCarTypeCode, txtCarBango, cmbMaker, lstCarName, txtYear,
           lblYear, lblEngne, cmbCarCapa}) {
    c->SetBackColor(forms::kColorWindow);
  }
  // Both row counters go to 0, which elsewhere stands for no current line.
  g.gintRowCount = g.gintCurRow = g.gintVehicleHits = g.gintFromGoodsList = g.gintAllModels = 0;
  // Each text of the program state that describes the old vehicle or part has to be listed here;
  // one left out would carry over into the next estimate.
  for (std::string* s :
       {&g.gstrComment,  &g.gstrRuibetu1, &g.gstrRuibetu2,   &g.gstrShakata,    &g.gstrVinCode,
        &g.gstrMkrName,  &g.gstrShaName,  &g.gstrSaiyou,     &g.gstrHaishi,     &g.gstrEngine,
        &g.gstrHaikir,   &g.gstrNenryo,   &g.gstrBody,       &g.gstrGrade,      &g.gstrMission,
        &g.gstrShift,    &g.gstrDoor,     &g.gstrCatalog,    &g.gstrKataren,    &g.gstrMkrCode,
        &g.gstrShoCode,  &g.gstrShoName,  &g.gstrCurPartsNo, &g.gstrCurPtsName, &g.gstrPkgOrderCode,
        &g.gstrYearMonth}) {
    s->clear();
  }
  TDBGrid1->Refresh();
  // The rows were deleted by SQL, past the data control, so it has to read again before the grid
  // can show an empty list.
  Data1->Refresh().IgnoreError();
  SetEnabled(true);
  // Handles the waiting events now that the window is enabled again; handlers can therefore run
  // before the caller receives the status.
  App().DoEvents();
  return emptied;
}

// The clear of the toolbar button: the chassis number box is hidden afterwards and only its label
// stays.
void fWBxmr01::ClearAll() { ClearByClerk(false); }

// The clear with its failure shown to the clerk, whereas ClearScreen hands the status to its
// caller. The check comes first because ClearScreen would return a refusal as an error, and a
// second box would follow the one already shown.
void fWBxmr01::ClearByClerk(bool show_vin_box) {
  if (RefusedWhileSelecting()) return;
  const core::Status cleared = ClearScreen(show_vin_box);
  if (!cleared.ok()) ordering::ShowClearFailure(b_, cleared);
}

// Clears the tables and puts the window back to the start of vehicle entry. The entry state
// changes only when the tables were really emptied, so a refused clear leaves the old vehicle
// usable. The pointer is restored in both cases.
core::Status fWBxmr01::ClearScreen(bool show_vin_box) {
  if (RefusedWhileSelecting()) return core::Status(forms::kErrInvalidCall, kSelectionOpenText);
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  const core::Status emptied = ClearTables();
  if (emptied.ok()) {
    b_.g.gintCarKeyMode = 0;
    SetVehicleEntryState(false);
    SetEntryState(0);
    // Has to follow SetEntryState(0), which hides lblCarBango and shows txtCarBango: here the
    // label comes back, and show_vin_box decides about the box.
    for (forms::Label* l : {lblCarBangoTitle, lblCarBango, lblYearTitle, lblYear})
      l->SetVisible(true);
    txtCarBango->SetVisible(show_vin_box);
    txtYear->SetVisible(false);
    lblSaiyo->SetCaption("");
    txtRuibetu1->SetFocus().IgnoreError();
    cmdKakutei->SetEnabled(true);
    mnuSENTAKU->SetVisible(false);
    // Told only after a successful clear, since after a refused one the lines are still there.
    send_->ListCleared();
  }
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  return emptied;
}

void fWBxmr01::Form_Activate() {
  // A repaint: the grid shows the rows its data control holds.
  TDBGrid1->Refresh();
  // A one-time request for the focus: it is reset as soon as it is served, so later activations
  // leave the focus where the clerk put it.
  if (b_.g.gblnRefreshMain) {
    txtBuCode->SetFocus().IgnoreError();
    b_.g.gblnRefreshMain = false;
  }
  if (mblnAutoConfirm && b_.g.gblnHandOver) {
    // Reset before Kakutei runs, so that another activation during the confirmation, for example
    // after a box closes, does not start it again.
    mblnAutoConfirm = false;
    auto text = [](const forms::TextBox* box) { return text::vb::Trim(box->Text()); };
    // Confirms only with something to search by: a type code, or both halves of the number. Blanks
    // count as empty, so "12345" with a blank second half does nothing.
    if (!text(txtCarTypeCode).empty() ||
        (!text(txtRuibetu2).empty() && !text(txtRuibetu1).empty())) {
      Kakutei();
    }
  }
}

// Saves the layout, asks, and only on OK hands the estimate over and ends the program. The layout
// is saved before the question, so it is kept even when the clerk decides to stay.
void fWBxmr01::Form_Unload(int& cancel) {
  common::SaveFormPos(b_, Name());
  common::SaveGridCols(b_, Name(), *TDBGrid1, "");
  const int answer = b_.host.MsgBox("BEXMORAを終了しますか？",
                                    forms::kMbOkCancel | forms::kMbQuestion, b_.g.gstrTitle);
  if (answer != forms::kIdOk) {
    // A value other than 0 keeps the window open. Nothing has been stopped or closed yet, so work
    // simply goes on.
    cancel = 1;
    return;
  }
  HandOverAndClose();
  App().End(0);
}

// Closes down without asking, for both the confirmed unload and toolbar button 10; both callers
// end the application right after it. The estimate cannot be read any more once it returns.
void fWBxmr01::HandOverAndClose() {
  common::StopRecordManager(b_);
  // The estimate goes to the hand-over output file before the work database goes; a failure is
  // told while the clerk can still write the estimate down.
  const core::Status handed_over = ordering::WriteBexOutFromWbxmr01(b_);
  if (!handed_over.ok()) ordering::ShowBexOutFailure(b_, handed_over);
  // Data1 lets go of its rows, and with them of its connection to the copy.
  Data1->SetRowSource(nullptr);
  // Comes after the output file is written, which needs the estimate's rows, and after Data1 has
  // released its own.
  startup::CloseWorkDB(b_);
  // The windows' layouts are saved as they close; one that could not be is told once, here.
  common::TellRefusedLayout(b_);
}

// Button 1 goes through the unload and its question, while 10 in hand-over mode closes at once.
// Without hand-over, 10 falls through to ToolbarCommand like the remaining numbers.
void fWBxmr01::Toolbar1_ButtonClick(int index) {
  if (index == 1) {
    App().Unload(*this).IgnoreError();
  } else if (index == 2) {
    ClearAll();
  } else if (index == 10 && b_.g.gblnHandOver) {
    HandOverAndClose();
    App().End(0);
  } else {
    ToolbarCommand(index);
  }
}

}  // namespace mainscreen
