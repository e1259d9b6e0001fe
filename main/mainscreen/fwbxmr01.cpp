// fWBxmr01: design, life cycle, clears and entry states.
#include "main/mainscreen/fwbxmr01.h"

#include <string>

#include "main/mainscreen/bas_wbxmr01.h"
#include "main/startup/bas_btrieve.h"
#include "main/startup/bas_common.h"
#include "main/startup/bas_hto_i.h"
#include "main/startup/dialogs.h"
#include "main/startup/form_layout.h"
#include "main/startup/toolbar.h"
#include "main/startup/work_db.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr double kMinHeight = 8475;
constexpr double kMinWidth = 12000;

struct ColumnDesign {
  const char* caption;
  const char* field;
};
constexpr ColumnDesign kColumns[] = {
    {"NO", "CID"},           {"NO", "DSPCID"},       {"部品ｺｰﾄﾞ", "PARTSNO"},  {"数量", "SURYO"},
    {"BQ/V部番", "BXMRBNO"}, {"純正部番", "JUNBNO"}, {"部品名称", "PTSNAME"},  {"個数", "KAZU"},
    {"層別", "SOUBETU"},     {"摘要", "TEKIYOU"},    {"後対応部番", "ALTBNO"}, {"条件", "JYOUKEN"},
    {"代替部番", "SUBBNO"},  {"代替", "ALTBNOFLG"},  {"市販", "SHIFLG"},       {"特記", "TOKKIFLG"},
    {"汎用", "HANFLG"},      {"識別", "SHIKIBETU"},
};

template <class T>
T* Place(forms::Form& f, const char* name, double left, double top, double width, double height,
         int index = -1) {
  T* c = f.Add<T>(name, index);
  c->Move(left, top, width, height);
  c->SetFont(kGothic, 11.25);
  return c;
}

forms::Label* Title(forms::Form& f, const char* name, const char* caption, double left, double top,
                    int index = -1) {
  auto* l = Place<forms::Label>(f, name, left, top, 1200, 330, index);
  l->SetCaption(caption);
  l->SetBackColor(forms::kColorButtonFace);
  return l;
}

forms::Label* Display(forms::Form& f, const char* name, double left, double top, double width,
                      forms::Color back = forms::kColorWhite) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 330);
  l->SetBorderStyle(1);
  l->SetBackColor(back);
  return l;
}

// The texts and captions ClearTables empties.
constexpr const char* kClearedTexts[] = {
    "txtComment",     "txtRuibetu1",    "lblRuibetu1", "txtRuibetu2", "lblRuibetu2",
    "lblCarTypeCode", "txtCarTypeCode", "lblCarBango", "txtCarBango", "lblMaker",
    "lblCarName",     "txtYear",        "lblYear",     "lblEngne",    "txtBuCode",
    "lblBBango",      "txtcount",       "lblCarCapa",  "lblBody",     "lblGrade",
    "lblMissyon",     "lblShift",       "lblDoor",     "lblColCount", "lblTekiTotal"};
constexpr const char* kWindowColoured[] = {
    "txtRuibetu1", "txtRuibetu2", "txtCarTypeCode", "txtCarBango", "cmbMaker",
    "lstCarName",  "txtYear",     "lblYear",        "lblEngne",    "cmbCarCapa"};

void SetTextOf(forms::Control* c, std::string_view text) {
  if (auto* t = dynamic_cast<forms::TextBox*>(c)) t->SetText(text);
  if (auto* l = dynamic_cast<forms::Label*>(c)) l->SetCaption(text);
}

}  // namespace

fWBxmr01::fWBxmr01(forms::Application& app, startup::Bxmr& b)
    : forms::Form(app, "fWBxmr01"), b_(b) {
  Move(0, 0, kMinWidth, kMinHeight);
  SetFont(kGothic, 11.25);
  auto* toolbar = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465);
  Add<forms::ImageList>("ImageList1");
  auto* picture = Place<forms::PictureBox>(*this, "Picture1", 11280, 70, 480, 390);
  picture->SetTabStop(false);
  picture->SetAutoSize(true);  // as large as its picture, so that the resize keeps it in view
  Place<forms::Label>(*this, "Label1", 45, 600, 11745, 1815);

  // Vehicle area: the inputs in tab order, each display label at its input's place.
  Title(*this, "lblRuibetuTitle", "類別型式", 120, 700);
  Place<forms::TextBox>(*this, "txtRuibetu1", 1380, 700, 855, 330)->SetMaxLength(5);
  Display(*this, "lblRuibetu1", 1380, 700, 855);
  Place<forms::Label>(*this, "Label2", 2280, 700, 255, 330)->SetCaption("－");
  Place<forms::TextBox>(*this, "txtRuibetu2", 2580, 700, 690, 330)->SetMaxLength(4);
  Display(*this, "lblRuibetu2", 2580, 700, 690);
  Title(*this, "lblCarTypeCodeTitle", "車種型式", 3345, 700);
  Place<forms::TextBox>(*this, "txtCarTypeCode", 4620, 700, 2775, 330)->SetMaxLength(18);
  Display(*this, "lblCarTypeCode", 4620, 700, 2775);
  Display(*this, "lblSaiyo", 7470, 700, 1335);
  Title(*this, "lblMakerTitle", "メーカー", 120, 1080);
  auto* maker = Place<forms::ComboBox>(*this, "cmbMaker", 1380, 1080, 2775, 345);
  maker->SetStyle(forms::ComboBox::kDropDownList);
  Display(*this, "lblMaker", 1380, 1080, 2625, forms::kColorWindow);
  Title(*this, "lblCarNameTitle", "車    名", 4320, 1080);
  auto* car_name = Place<forms::ComboBox>(*this, "lstCarName", 5595, 1080, 3210, 345);
  car_name->SetStyle(forms::ComboBox::kSimpleCombo);
  Display(*this, "lblCarName", 5595, 1080, 3210, forms::kColorWindow);
  Title(*this, "lblCarBangoTitle", "車体番号", 8880, 700);
  Place<forms::TextBox>(*this, "txtCarBango", 10155, 700, 1200, 330)->SetMaxLength(7);
  Display(*this, "lblCarBango", 10155, 700, 1200);
  Title(*this, "lblYearTitle", "年 月", 8880, 1080);
  Place<forms::TextBox>(*this, "txtYear", 10155, 1080, 1200, 330)->SetMaxLength(4);
  Display(*this, "lblYear", 10155, 1080, 1200);
  Title(*this, "lblEngneType", "ｴﾝｼﾞﾝ型式", 120, 1560);
  Display(*this, "lblEngne", 1380, 1560, 1200);
  Title(*this, "lblCarCapaTitle", "排 気 量", 2745, 1560);
  Display(*this, "lblCarCapa", 4005, 1560, 1200);
  Title(*this, "lblNenryoTitle", "燃 料", 5400, 1560);
  Display(*this, "lblNenryoText", 6660, 1560, 1200);
  Title(*this, "Label5", "ボディ", 8040, 1560, 0);
  Display(*this, "lblBody", 9300, 1560, 1200);
  Title(*this, "Label5", "グレード", 120, 1920, 1);
  Display(*this, "lblGrade", 1380, 1920, 1200);
  Title(*this, "Label5", "ミッション", 2745, 1920, 2);
  Display(*this, "lblMissyon", 4005, 1920, 1200);
  Title(*this, "Label5", "シフト", 5400, 1920, 3);
  Display(*this, "lblShift", 6660, 1920, 1200);
  Title(*this, "Label5", "ドア", 8040, 1920, 4);
  Display(*this, "lblDoor", 9300, 1920, 1200);
  Place<forms::CommandButton>(*this, "cmdKakutei", 10600, 1450, 1100, 375)->SetCaption("確定");
  Place<forms::CommandButton>(*this, "CmdJyunsei", 10600, 1950, 1100, 375);

  // Parts row.
  Title(*this, "lblBuCodeTitle", "部品ｺｰﾄﾞ", 120, 2535);
  Place<forms::TextBox>(*this, "txtBuCode", 1380, 2535, 1200, 330)->SetMaxLength(7);
  Title(*this, "lblCountTitle", "数量", 2805, 2535);
  auto* count = Place<forms::TextBox>(*this, "txtcount", 3720, 2535, 735, 330);
  count->SetMaxLength(4);
  count->SetAlignment(1);
  Place<forms::UpDown>(*this, "UpDown1", 4560, 2535, 255, 330);
  Title(*this, "lblBBangoTitle", "部品番号", 5160, 2535);
  Display(*this, "lblBBango", 6435, 2535, 2580);
  Place<forms::CommandButton>(*this, "CmdInsert", 9240, 2520, 1200, 375)->SetCaption("追加");
  Place<forms::CommandButton>(*this, "CmdDelete", 10560, 2520, 1200, 375)->SetCaption("削除");
  Place<forms::ComboBox>(*this, "cmbCarCapa", 4005, 1560, 1200, 345);

  // Estimate grid.
  auto* data = Add<forms::DataControl>("Data1");
  data->SetVisible(false);
  // Lines in line-number order: other screens rewrite CIDs, and the grid position is the CID.
  data->SetRecordSource("SELECT * FROM WBXMR01 ORDER BY CID");
  auto* grid = Place<forms::Grid>(*this, "TDBGrid1", 135, 3000, 11650, 3495);
  for (const ColumnDesign& c : kColumns) grid->AddColumn(c.caption, c.field);
  for (int i = 13; i <= 16; ++i) grid->Column(i).AddValueItem({"1", "1", 0});
  grid->SetDataSource(data);

  // Bottom row, placed by Resize.
  Title(*this, "Label5", "件数", 120, 6995, 8)->SetWidth(735);
  Display(*this, "lblColCount", 900, 6995, 735);
  Title(*this, "lblCommentTitle", "コメント", 1800, 6995)->SetWidth(1500);
  Place<forms::TextBox>(*this, "txtComment", 3350, 6995, 1500, 330)->SetMaxLength(10);
  Title(*this, "Label5", "摘要合計", 8595, 6995, 9)->SetWidth(1500);
  Display(*this, "lblTekiTotal", 10155, 6995, 1500);
  auto* status = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7440, 11880, 315);
  status->AddPanel("Msg").IgnoreError();
  status->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  status->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  BuildMenus();
  toolbar->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  Load = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  Activate = [this] { Form_Activate(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
  InstallVehicleHandlers();
  WireEstimateLines();
  InstallCommands();
}

void fWBxmr01::BuildMenus() {
  auto command = [this](int toolbar_index) {
    return [this, toolbar_index] {
      if (toolbar_command) toolbar_command(toolbar_index);
    };
  };
  forms::Menu* file = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  AddMenu("mnuF_Clear", "ｸﾘｱ(&N)", file, {forms::kKeyF12, 0})->Click = [this] {
    ClearScreen(true);
  };
  AddMenu("mnuF_Line1", "-", file);
  AddMenu("mnuF_Print", "印刷(&P)", file, {forms::kKeyF6, 0})->Click = command(4);
  AddMenu("mnuF_Line2", "-", file);
  AddMenu("mnuF_Exit", "終了(&X)", file)->Click = [this] { App().Unload(*this).IgnoreError(); };
  forms::Menu* select = AddMenu("mnuSENTAKU", "選択(&S)");
  AddMenu("mnuS_Emokuji", "絵目次(&E)", select, {forms::kKeyF2, 0})->Click = command(6);
  AddMenu("mnuS_Shohin", "商品一覧(&L)", select, {forms::kKeyF4, 0})->Click = command(7);
  forms::Menu* tool = AddMenu("mnuTool", "ﾂｰﾙ(&R)");
  AddMenu("mnuT_Honyaku", "翻訳(&T)", tool, {forms::kKeyF5, 0})->Click = command(9);
  AddMenu("mnuT_Line1", "-", tool);
  AddMenu("mnuT_Jun", "純正検索(&J)", tool);
  forms::Menu* uoe = AddMenu("mnuUoe", "UOE(&U)");
  AddMenu("mnuU_Hachu", "発注", uoe);
  AddMenu("mnuU_Zaiko", "在庫確認", uoe);
  AddMenu("mnuU_Mitsumori", "見積もり", uoe);
  AddMenu("mnuU_Line1", "-", uoe);
  AddMenu("mnuU_Rendou", "ﾊﾟｯｹｰｼﾞ連動", uoe);
  forms::Menu* help = AddMenu("mnuHelp", "ﾍﾙﾌﾟ(&H)");
  AddMenu("mnuH_Set", "設定表示(&S)", help)->Click = [this] {
    SaveVehicleHeader(b_, FindAs<forms::TextBox>("txtComment")->Text()).IgnoreError();
    startup::ShowInfoDialog<startup::fSetInfo>(b_, "fSetInfo");
  };
  AddMenu("mnuH_Line1", "-", help);
  AddMenu("mnuH_Ver", "ﾊﾞｰｼﾞｮﾝ情報(&V)", help)->Click = [this] {
    SaveVehicleHeader(b_, FindAs<forms::TextBox>("txtComment")->Text()).IgnoreError();
    startup::ShowInfoDialog<startup::frmVersion>(b_, "frmVersion");
  };
}

void fWBxmr01::BuildSendMenu() {
  auto menu = [this](const char* name) { return FindAs<forms::Menu>(name); };
  struct Item {
    const char* name;
    const char* caption;  // nullptr: hidden
  };
  auto show = [&](const char* title, std::initializer_list<Item> items) {
    menu("mnuUoe")->SetCaption(title);
    for (const Item& i : items) {
      menu(i.name)->SetVisible(i.caption != nullptr);
      if (i.caption != nullptr) menu(i.name)->SetCaption(i.caption);
    }
  };
  // A send class that is no number hides the menu, as any class without a send program does.
  const std::string& send_class = b_.g.gstrSendClass;
  const int klass =
      text::vb::IsNumeric(send_class) ? static_cast<int>(text::vb::Val(send_class)) : -1;
  if (klass == 1) {
    show("UOE(&U)", {{"mnuU_Hachu", "発注(&H)"},
                     {"mnuU_Zaiko", "在庫確認(&S)"},
                     {"mnuU_Mitsumori", "見積照会(&E)"},
                     {"mnuU_Line1", nullptr},
                     {"mnuU_Rendou", nullptr}});
  } else if (klass == 2 && (startup::HandheldFolderExists(b_) || !startup::IsWinNT() ||
                            startup::IsHarrowMode(b_))) {
    show("ｵﾝﾗｲﾝ(&U)", {{"mnuU_Hachu", "売上処理(&H)"},
                       {"mnuU_Zaiko", "在庫問合わせ(&S)"},
                       {"mnuU_Mitsumori", nullptr},
                       {"mnuU_Line1", nullptr},
                       {"mnuU_Rendou", nullptr}});
  } else if (klass == 4) {
    show("UOE/連動(&P)", {{"mnuU_Hachu", "発注(&H)"},
                          {"mnuU_Zaiko", "在庫確認(&S)"},
                          {"mnuU_Mitsumori", "見積照会(&E)"},
                          {"mnuU_Line1", "-"},
                          {"mnuU_Rendou", "ﾊﾟｯｹｰｼﾞ連動(&P)"}});
  } else {
    menu("mnuUoe")->SetVisible(false);
  }
}

void fWBxmr01::Form_Load() {
  shinki_ = true;
  ClearWork();
  FindAs<forms::TextBox>("txtCarBango")->SetEnabled(false);
  FindAs<forms::TextBox>("txtYear")->SetEnabled(false);
  BuildSendMenu();
  FindAs<forms::PictureBox>("Picture1")->SetPicture(100);
  BuildToolbar();
  SetVehicleEntryState(false);
  SetWindowState(forms::kWindowNormal);
  startup::SetHourglass(b_, startup::kPointerDefault).IgnoreError();
  auto* grid = FindAs<forms::Grid>("TDBGrid1");
  grid->Column(1).SetBackColor(0xFFFFC0);
  grid->Column(1).SetForeColor(0xFF0000);
  for (int i = 2; i < grid->ColumnCount(); ++i) grid->Column(i).SetLocked(true);
  // The slot number as a whole number, so that leading zeros drop.
  const std::string number = std::to_string(static_cast<int>(text::vb::Val(b_.g.gstrInstanceNo)));
  b_.g.gstrTitle = "BEXMORA for Windows [" + number + "]";
  SetCaption(b_.g.gstrTitle);
  mbln_auto_confirm_ = true;
}

void fWBxmr01::BuildToolbar() {
  const bool hand_over = b_.g.gblnHandOver;
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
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
  auto* images = FindAs<forms::ImageList>("ImageList1");
  auto* toolbar = FindAs<forms::Toolbar>("Toolbar1");
  for (int i = 0; i < 11; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, buttons[i].picture, 0, true, true, buttons[i].tip);
    startup::AddToolbarButton(*images, *toolbar, i + 1, info).IgnoreError();
  }
}

void fWBxmr01::Form_Resize() {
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
  auto* grid = FindAs<forms::Grid>("TDBGrid1");
  grid->SetHeight(h - 4670);
  grid->SetWidth(w - 375);
  const double top = h - 1480;
  Find("Label5", 8)->Move(120, top, 735, 330);
  Find("lblColCount")->Move(900, top, 735, 330);
  Find("lblCommentTitle")->Move(1800, top, 1500, 330);
  Find("txtComment")->Move(3350, top, 1500, 330);
  Find("Label5", 9)->Move(w - 3405, top, 1500, 330);
  Find("lblTekiTotal")->Move(w - 1845, top, 1500, 330);
  auto* status = Find("StatusBar1");
  status->SetTop(h - 1035);
  status->SetHeight(315);
  auto* picture = Find("Picture1");
  picture->Move(w - picture->Width() - 160, 70);
  Find("Toolbar1")->Refresh();
}

void fWBxmr01::SetVehicleEntryState(bool flag) {
  auto* toolbar = FindAs<forms::Toolbar>("Toolbar1");
  for (int i : {6, 7, 9}) toolbar->SetButtonEnabled(i, flag).IgnoreError();
  if (b_.g.gblnHandOver) toolbar->SetButtonEnabled(10, flag).IgnoreError();
  Find("mnuSENTAKU")->SetVisible(flag);
  Find("mnuTool")->SetVisible(flag);
  for (const char* name : {"CmdInsert", "CmdDelete", "txtcount"}) Find(name)->SetEnabled(flag);
}

void fWBxmr01::SetEntryState(int mode) {
  auto show = [this](std::initializer_list<const char*> names, bool v) {
    for (const char* n : names) Find(n)->SetVisible(v);
  };
  if (mode == 1) {
    auto text = [this](const char* n) { return FindAs<forms::TextBox>(n)->Text(); };
    if (!text("txtRuibetu1").empty()) {
      FindAs<forms::Label>("lblRuibetu1")->SetCaption(text("txtRuibetu1"));
      FindAs<forms::Label>("lblRuibetu2")->SetCaption(text("txtRuibetu2"));
    }
    if (!text("txtCarTypeCode").empty()) {
      FindAs<forms::Label>("lblCarTypeCode")->SetCaption(text("txtCarTypeCode"));
    }
    show({"lblRuibetu1", "lblRuibetu2", "lblCarTypeCode", "lblCarBango", "lblMaker", "lblCarName",
          "lblYear", "lblCarCapa", "lblEngne", "lblNenryoText"},
         true);
    show({"txtRuibetu1", "txtRuibetu2", "txtCarTypeCode", "txtCarBango", "cmbMaker", "lstCarName",
          "txtYear", "cmbCarCapa"},
         false);
  } else if (mode == 2) {
    show({"lblRuibetu1", "lblRuibetu2", "lblCarTypeCode", "lblCarBango", "lstCarName", "txtYear"},
         true);
    show({"txtRuibetu1", "txtRuibetu2", "txtCarTypeCode", "txtCarBango", "lblCarName", "lblYear"},
         false);
  } else {
    show({"txtComment", "txtRuibetu1", "txtRuibetu2", "txtCarTypeCode", "txtCarBango", "cmbMaker",
          "lblCarName", "lblYear", "lblEngne", "lblCarCapa", "lblNenryoText", "lblBBango"},
         true);
    show({"lblRuibetu1", "lblRuibetu2", "lblCarTypeCode", "lblCarBango", "lblMaker", "lstCarName",
          "txtYear", "cmbCarCapa"},
         false);
    Find("lblEngne")->SetEnabled(false);
    Find("cmbCarCapa")->SetEnabled(false);
    Find("txtBuCode")->SetEnabled(false);
  }
}

bool fWBxmr01::ClearTables() {
  SetEnabled(false);
  for (const char* name : kClearedTexts) SetTextOf(Find(name), "");
  for (const char* name : {"cmbMaker", "lstCarName", "cmbCarCapa"}) {
    FindAs<forms::ComboBox>(name)->Clear();
  }
  for (const char* name : kWindowColoured) Find(name)->SetBackColor(forms::kColorWindow);
  startup::BxmrState& g = b_.g;
  g.gintRowCount = g.gintCurRow = g.gintVehicleHits = g.gintFromGoodsList = g.gintAllModels = 0;
  for (std::string* s :
       {&g.gstrComment,  &g.gstrRuibetu1, &g.gstrRuibetu2,   &g.gstrShakata,    &g.gstrVinCode,
        &g.gstrMkrName,  &g.gstrShaName,  &g.gstrSaiyou,     &g.gstrHaishi,     &g.gstrEngine,
        &g.gstrHaikir,   &g.gstrNenryo,   &g.gstrBody,       &g.gstrGrade,      &g.gstrMission,
        &g.gstrShift,    &g.gstrDoor,     &g.gstrCatalog,    &g.gstrKataren,    &g.gstrMkrCode,
        &g.gstrShoCode,  &g.gstrShoName,  &g.gstrCurPartsNo, &g.gstrCurPtsName, &g.gstrPkgOrderCode,
        &g.gstrYearMonth}) {
    s->clear();
  }
  auto* data = FindAs<forms::DataControl>("Data1");
  data->SetDatabaseName(g.gstrVornDir + g.gstrWorkDbName);
  bool ok = true;
  for (const char* table : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    if (!g.gdbWork.Execute(std::string("DELETE FROM ") + table).ok()) {
      ok = false;
      break;
    }
  }
  if (ok) {
    FindAs<forms::Grid>("TDBGrid1")->Refresh();
    data->Refresh().IgnoreError();
    FindAs<forms::Label>("lblNenryoText")->SetCaption("");
  }
  // Whatever failed, the window must stay usable.
  SetEnabled(true);
  App().DoEvents();
  return ok;
}

void fWBxmr01::ClearWork() {
  ClearTables();
  SetVehicleEntryState(false);
  SetEntryState(b_.g.gintCarKeyMode);
}

void fWBxmr01::ClearAll() { ClearScreen(false); }

void fWBxmr01::ClearScreen(bool show_vin_box) {
  startup::SetHourglass(b_, startup::kPointerHourglass).IgnoreError();
  b_.g.gintCarKeyMode = 0;
  UnloadSubForms(b_);
  ClearWork();
  for (const char* name : {"lblCarBangoTitle", "lblCarBango", "lblYearTitle", "lblYear"}) {
    Find(name)->SetVisible(true);
  }
  Find("txtCarBango")->SetVisible(show_vin_box);
  Find("txtYear")->SetVisible(false);
  FindAs<forms::Label>("lblSaiyo")->SetCaption("");
  Find("txtRuibetu1")->SetFocus().IgnoreError();
  Find("cmdKakutei")->SetEnabled(true);
  Find("mnuSENTAKU")->SetVisible(false);
  startup::SetHourglass(b_, startup::kPointerDefault).IgnoreError();
}

void fWBxmr01::Form_Activate() {
  // A repaint: the grid shows the rows its data control holds.
  FindAs<forms::Grid>("TDBGrid1")->Refresh();
  if (b_.g.gblnRefreshMain) {
    Find("txtBuCode")->SetFocus().IgnoreError();
    b_.g.gblnRefreshMain = false;
  }
  if (mbln_auto_confirm_ && b_.g.gblnHandOver) {
    mbln_auto_confirm_ = false;
    auto text = [this](const char* name) {
      return text::vb::Trim(FindAs<forms::TextBox>(name)->Text());
    };
    if (!text("txtCarTypeCode").empty() ||
        (!text("txtRuibetu2").empty() && !text("txtRuibetu1").empty())) {
      Kakutei();
    }
  }
}

void fWBxmr01::Form_Unload(int& cancel) {
  startup::SaveFormPos(b_, Name());
  startup::SaveGridCols(b_, Name(), *FindAs<forms::Grid>("TDBGrid1"), "");
  const int answer = App().MsgBox("BEXMORAを終了しますか？",
                                  forms::kMbOkCancel | forms::kMbQuestion, b_.g.gstrTitle);
  if (answer != forms::kIdOk) {
    cancel = 1;
    return;
  }
  HandOverAndClose();
  App().End(0);
}

void fWBxmr01::HandOverAndClose() {
  startup::StopRecordManager(b_);
  if (write_bex_out) write_bex_out();
  // Data1 lets go of its rows, and with them of its connection to the copy.
  FindAs<forms::DataControl>("Data1")->SetRowSource(nullptr);
  startup::CloseWorkDB(b_);
}

void fWBxmr01::Toolbar1_ButtonClick(int index) {
  if (index == 1) {
    App().Unload(*this).IgnoreError();
  } else if (index == 2) {
    ClearAll();
  } else if (index == 10 && b_.g.gblnHandOver) {
    HandOverAndClose();
    App().End(0);
  } else if (toolbar_command) {
    toolbar_command(index);
  }
}

}  // namespace mainscreen
