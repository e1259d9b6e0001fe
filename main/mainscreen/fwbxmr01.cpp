#include "main/mainscreen/fwbxmr01.h"

#include <string>

#include "main/startup/bas_btrieve.h"
#include "main/startup/bas_common.h"
#include "main/startup/dialogs.h"
#include "main/startup/form_layout.h"
#include "main/startup/toolbar.h"
#include "main/startup/work_db.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";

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
T* Place(forms::Form& f, const char* name, double left, double top, double width, double height) {
  T* c = f.Add<T>(name);
  c->Move(left, top, width, height);
  return c;
}

}  // namespace

fWBxmr01::fWBxmr01(forms::Application& app, startup::Bxmr& b)
    : forms::Form(app, "fWBxmr01"), b_(b) {
  Move(0, 0, 12000, 8475);
  auto* toolbar = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465);
  Add<forms::ImageList>("ImageList1");
  Place<forms::PictureBox>(*this, "Picture1", 11280, 70, 480, 390)->SetTabStop(false);

  Place<forms::Label>(*this, "lblRuibetuTitle", 120, 700, 1200, 330)->SetCaption("類別型式");
  Place<forms::TextBox>(*this, "txtRuibetu1", 1380, 700, 855, 330)->SetMaxLength(5);
  Place<forms::Label>(*this, "Label2", 2280, 700, 255, 330)->SetCaption("－");
  Place<forms::TextBox>(*this, "txtRuibetu2", 2580, 700, 690, 330)->SetMaxLength(4);
  Place<forms::Label>(*this, "lblCarTypeCodeTitle", 3345, 700, 1200, 330)->SetCaption("車種型式");
  Place<forms::TextBox>(*this, "txtCarTypeCode", 4620, 700, 2775, 330)->SetMaxLength(18);
  Place<forms::Label>(*this, "lblCarBangoTitle", 8880, 700, 1200, 330)->SetCaption("車体番号");
  Place<forms::TextBox>(*this, "txtCarBango", 10155, 700, 1200, 330)->SetMaxLength(7);
  Place<forms::Label>(*this, "lblYearTitle", 8880, 1080, 1200, 330)->SetCaption("年 月");
  Place<forms::TextBox>(*this, "txtYear", 10155, 1080, 1200, 330)->SetMaxLength(4);
  Place<forms::CommandButton>(*this, "cmdKakutei", 10600, 1450, 1100, 375)->SetCaption("確定");

  Place<forms::Label>(*this, "lblBuCodeTitle", 120, 2535, 1200, 330)->SetCaption("部品ｺｰﾄﾞ");
  Place<forms::TextBox>(*this, "txtBuCode", 1380, 2535, 1200, 330)->SetMaxLength(7);
  Place<forms::Label>(*this, "lblCountTitle", 2805, 2535, 855, 330)->SetCaption("数量");
  Place<forms::TextBox>(*this, "txtcount", 3720, 2535, 735, 330)->SetMaxLength(4);
  Place<forms::CommandButton>(*this, "CmdInsert", 9240, 2520, 1200, 375)->SetCaption("追加");
  Place<forms::CommandButton>(*this, "CmdDelete", 10560, 2520, 1200, 375)->SetCaption("削除");

  auto* data = Add<forms::DataControl>("Data1");
  data->SetVisible(false);
  data->SetRecordSource("WBXMR01");
  auto* grid = Place<forms::Grid>(*this, "TDBGrid1", 135, 3000, 11650, 3495);
  for (const ColumnDesign& c : kColumns) grid->AddColumn(c.caption, c.field);
  grid->SetDataSource(data);

  Place<forms::Label>(*this, "lblColCount", 900, 6995, 735, 330);
  Place<forms::Label>(*this, "lblCommentTitle", 1800, 6995, 1500, 330)->SetCaption("コメント");
  Place<forms::TextBox>(*this, "txtComment", 3350, 6995, 1500, 330)->SetMaxLength(10);
  Place<forms::Label>(*this, "lblTekiTotal", 10155, 6995, 1500, 330);
  auto* status = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7440, 11880, 315);
  status->AddPanel("Msg").IgnoreError();
  status->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  status->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  forms::Menu* file = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  AddMenu("mnuF_Exit", "終了(&X)", file)->Click = [this] { App().Unload(*this).IgnoreError(); };
  forms::Menu* help = AddMenu("mnuHelp", "ﾍﾙﾌﾟ(&H)");
  AddMenu("mnuH_Set", "設定表示(&S)", help)->Click = [this] {
    startup::ShowInfoDialog<startup::fSetInfo>(b_, "fSetInfo");
  };
  AddMenu("mnuH_Line1", "-", help);
  AddMenu("mnuH_Ver", "ﾊﾞｰｼﾞｮﾝ情報(&V)", help)->Click = [this] {
    startup::ShowInfoDialog<startup::frmVersion>(b_, "frmVersion");
  };

  toolbar->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  Load = [this] { Form_Load(); };
  Activate = [this] { Form_Activate(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
  WireEstimateLines();
}

void fWBxmr01::Form_Load() {
  shinki_ = true;
  ClearWork();
  FindAs<forms::TextBox>("txtCarBango")->SetEnabled(false);
  FindAs<forms::TextBox>("txtYear")->SetEnabled(false);
  FindAs<forms::PictureBox>("Picture1")->SetPicture(100);
  BuildToolbar();
  SetVehicleEntryState(false);
  SetWindowState(forms::kWindowNormal);
  startup::SetHourglass(b_, startup::kPointerDefault).IgnoreError();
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

void fWBxmr01::SetVehicleEntryState(bool flag) {
  auto* toolbar = FindAs<forms::Toolbar>("Toolbar1");
  for (int i : {6, 7, 9}) toolbar->SetButtonEnabled(i, flag).IgnoreError();
  if (b_.g.gblnHandOver) toolbar->SetButtonEnabled(10, flag).IgnoreError();
  for (const char* name : {"CmdInsert", "CmdDelete", "txtcount"}) Find(name)->SetEnabled(flag);
}

void fWBxmr01::ClearTables() {
  SetEnabled(false);
  for (const char* name : {"txtComment", "txtRuibetu1", "txtRuibetu2", "txtCarTypeCode",
                           "txtCarBango", "txtYear", "txtBuCode", "txtcount"}) {
    FindAs<forms::TextBox>(name)->SetText("");
  }
  FindAs<forms::Label>("lblColCount")->SetCaption("");
  FindAs<forms::Label>("lblTekiTotal")->SetCaption("");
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
  for (const char* table : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    if (!g.gdbWork.Execute(std::string("DELETE FROM ") + table).ok()) break;
  }
  data->Refresh().IgnoreError();
  SetEnabled(true);
  App().DoEvents();
}

void fWBxmr01::ClearWork() {
  ClearTables();
  SetVehicleEntryState(false);
}

void fWBxmr01::Form_Activate() {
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
      auto* confirm = FindAs<forms::CommandButton>("cmdKakutei");
      if (confirm->Click) confirm->Click();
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
  } else if (index == 10 && b_.g.gblnHandOver) {
    HandOverAndClose();
    App().End(0);
  }
}

}  // namespace mainscreen
