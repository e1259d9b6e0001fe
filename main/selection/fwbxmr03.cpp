// fWBxmr03: design, Load, Activate, Unload, Resize, the marking by mouse and by number, the OK
// button, the menus and the toolbar.
#include "main/selection/fwbxmr03.h"

#include <array>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/printing.h"
#include "main/selection/bas_wbxmr03.h"
#include "main/selection/fwbxmr02.h"
#include "main/selection/fwbxmr04.h"
#include "main/selection/fwbxmr05.h"
#include "main/selection/fwbxmr06.h"
#include "main/selection/fwbxmr08.h"
#include "main/startup/toolbar.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;

using common::kGothic;
using common::Place;
// Minimum window size in twips. The constructor lays the controls out for exactly this size, and
// Form_Resize recomputes the same positions for larger windows.
constexpr forms::Twips kMinWidth = 12000;
constexpr forms::Twips kMinHeight = 8475;
constexpr forms::Twips kGridLeft = 120;
// The header frame ends at 480 + 2380 = 2860, so the grids start 90 twips below it.
constexpr forms::Twips kGridTop = 2950;
// Colours of the grids: the NO column, a marked row and an unmarked one.
constexpr forms::Color kNoColumnBack = 0xFFFFC0;  // RGB(192, 255, 255)
// Red is the low byte and blue the high byte of a colour, so 0xFF0000 is pure blue and 0x00FFFF
// below is yellow.
constexpr forms::Color kNoColumnFore = 0xFF0000;  // RGB(0, 0, 255)
constexpr forms::Color kMarkedBack = 0x00FFFF;    // RGB(255, 255, 0)
constexpr forms::Color kUnmarkedBack = 0xFFFFFF;

// The toolbar buttons.
constexpr int kButtonClose = 1;
// These are toolbar positions counted from 1 and must agree with the array in BuildToolbar.
// Positions 2, 4 and 6 hold entries without a tip, and Toolbar1_ButtonClick does nothing for them.
constexpr int kButtonPrint = 3;
constexpr int kButtonBulbs = 5;
constexpr int kButtonNarrow = 7;

// One grid column: its heading, the table field it is bound to, and its width in twips.
struct Column {
  const char* caption;
  const char* field;
  forms::Twips width;
};

// Gives the column list of one grid. Other methods address cells by position, so each list must
// keep NO, 選択 and BQ/V部番 as columns 0, 1 and 2 and 市販 as the last one. The index is not checked
// and must lie between 0 and kGridCount - 1.
const std::vector<Column>& GridColumns(int index) {
  static const std::vector<Column> kChemicals = {
      {"NO", "RECID", 450},           {"選択", "SELFLG", 480},       {"BQ/V部番", "BXMRBNO", 1560},
      {"荷姿", "NISUGATA", 1200},     {"梱包単位", "KONTANI", 900},  {"純正部番", "JUNBNO", 1800},
      {"層別", "SOUBETU", 480},       {"摘要", "TEKIYOU", 1000},     {"純正部番特記", "TOKKI", 3000},
      {"代替部番", "SUBBNO", 1560},   {"後対応部番", "ALTBNO", 1560}, {"条件", "JYOUKEN", 480},
      {"市販", "SHIFLG", 480}};
  static const std::vector<Column> kBulbs = {
      {"NO", "RECID", 450},           {"選択", "SELFLG", 480},       {"BQ/V部番", "BXMRBNO", 1560},
      {"球種名", "KYUNAME", 1400},    {"用途", "YOUTO", 2400},       {"ｲﾗｽﾄ番号", "ILSTNO", 900},
      {"ﾎﾞﾙﾄﾜｯﾄ", "BLTWAT", 1200},    {"口金", "KUCGNE", 900},       {"ｶﾞﾗｽ球", "CRYBALL", 900},
      {"光色名", "KOUSHOKU", 800},    {"純正部番特記", "BTOKKI", 2400}, {"層別", "SOUBETU", 480},
      {"摘要", "TEKIYOU", 1000},      {"純正部番", "JUNBNO", 1800},  {"代替部番", "SUBBNO", 1560},
      {"後対応部番", "ALTBNO", 1560}, {"条件", "JYOUKEN", 480},      {"市販", "SHIFLG", 480}};
  static const std::vector<Column> kBatteries = {
      {"NO", "RECID", 450},           {"選択", "SELFLG", 480},       {"BQ/V部番", "BXMRBNO", 1560},
      {"JIS型式", "JISKATA", 1200},   {"純正部番", "JUNBNO", 1800},  {"層別", "SOUBETU", 480},
      {"摘要", "TEKIYOU", 1000},      {"純正部番特記", "TOKKI", 3000}, {"代替部番", "SUBBNO", 1560},
      {"備考", "BNOTE", 3000},        {"後対応部番", "ALTBNO", 1560}, {"条件", "JYOUKEN", 480},
      {"市販", "SHIFLG", 480}};
  // The last two grids show the same fields of the same table; only the captions over SAIYOU and
  // HAISHI differ, so one builder makes both lists.
  auto other = [](const char* start, const char* end) {
    return std::vector<Column>{
        {"NO", "RECID", 450},         {"選択", "SELFLG", 480},         {"BQ/V部番", "BXMRBNO", 1560},
        {"ｴﾝｼﾞﾝ型式", "ENGINE", 1000}, {"排気量", "HAIKIR", 700},       {start, "SAIYOU", 900},
        {end, "HAISHI", 900},          {"純正部番", "JUNBNO", 1800},    {"純正部番特記", "TOKEXT", 2400},
        {"BQ/V部番特記", "BXMRTOKKI", 2400}, {"層別", "SOUBETU", 480},  {"摘要", "TEKIYOU", 1000},
        {"数量", "USESRY", 480},       {"後対応部番", "ALTBNO", 1560},  {"条件", "JYOUKEN", 480},
        {"市販", "SHIFLG", 480}};
  };
  static const std::vector<Column> kOtherByYear = other("採用", "廃止");
  static const std::vector<Column> kOtherByChassis = other("開始", "終了");
  // The order is tied to kRecordSources: entry i here describes the table named by entry i there.
  static const std::vector<Column>* kGrids[kGridCount] = {&kChemicals, &kBulbs, &kBatteries,
                                                          &kOtherByYear, &kOtherByChassis};
  return *kGrids[index];
}

// SHO_TBLS stands twice because the by-year and by-chassis grids read the same table under
// different headings.
constexpr const char* kRecordSources[kGridCount] = {"CHM_TBL", "BLV_TBLS", "BAT_TBLS", "SHO_TBLS",
                                                    "SHO_TBLS"};

// A caption of the header, and a value label with a border.
forms::Label* Title(forms::Form& f, forms::Control* in, const char* name, int index,
                    const char* caption, forms::Twips left, forms::Twips top,
                    forms::Twips width = 1200) {
  // An index of 0 or more makes the label a member of a control array, reached later as in
  // Label5(8); -1 makes a single control.
  auto* l = Place<forms::Label>(f, name, left, top, width, 330, index, in);
  l->SetCaption(caption);
  return l;
}
forms::Label* Display(forms::Form& f, forms::Control* in, const char* name, forms::Twips left,
                    forms::Twips top, forms::Twips width) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 330, -1, in);
  l->SetBorderStyle(1);
  l->SetBackColor(forms::kColorWhite);
  return l;
}

// The goods number without hyphens: characters 1-5, 7-11 and 13-14 of AAAAA-BBBBB-CC.
std::string KeyFromShown(const std::string& shown) {
  // The hyphens at positions 6 and 12 are skipped by position and not searched for:
  // "12345-67890-12" gives "123456789012". Text in another layout would lose other characters.
  return vb::Mid(shown, 1, 5) + vb::Mid(shown, 7, 5) + vb::Mid(shown, 13, 2);
}

// The number in the No. box: 0 for an empty box (the commit), a whole number 1 to 32767 as it
// stands, -1 for anything else (no candidate has it).
std::int16_t SelectNumber(const std::string& text) {
  // Outer blanks are dropped, so " 12 " gives 12 and a box holding only blanks counts as empty.
  const std::string t = vb::Trim(text);
  if (t.empty()) return 0;
  // Five digits are enough for 32767, and the limit also keeps std::stoi below from overflowing.
  if (t.size() > 5) return -1;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
  }
  const int n = std::stoi(t);
  // "00007" gives 7 and "40000" gives -1. A typed "0" gives -1 too, so it can't be mistaken for
  // the empty box that commits.
  return n >= 1 && n <= 32767 ? static_cast<std::int16_t>(n) : -1;
}

}  // namespace

// Builds the header, grids, bottom row and menus, and then connects the events. Nothing is read
// from the vehicle or the work database here; Form_Load does that once the controls exist.
fWBxmr03::fWBxmr03(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr03"), b_(b) {
  SetCaption("部番選択");
  SetFont(kGothic, 14.25);
  Move(0, 0, kMinWidth, kMinHeight);
  Toolbar1 = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, kMinWidth - 120, 465);
  ImageList1 = Add<forms::ImageList>("ImageList1");
  Picture1 = Place<forms::PictureBox>(*this, "Picture1", kMinWidth - 1960, 70, 1800, 300);
  Picture1->SetTabStop(false);
  BuildHeader();
  BuildGrids();

  // The bottom row, placed by Resize.
  Title(*this, nullptr, "Label5", 8, "件数", 120, 6995, 735);
  // Shows the number of candidates. The caption is also read back as a number by the arrow keys,
  // by MarkAll and by the row tracking, so it must hold a plain count.
  lblColCount = Display(*this, nullptr, "lblColCount", 900, 6995, 735);
  Title(*this, nullptr, "lblReference1", 4, "コメント", 1800, 6995, 1500);
  txtComment = Place<forms::TextBox>(*this, "txtComment", 3350, 6995, 1500, 330);
  txtComment->SetMaxLength(10);
  Label7 = Title(*this, nullptr, "Label7", -1, "No選択", 8600, 7045, 800);
  txtSelectNo = Place<forms::TextBox>(*this, "txtSelectNo", 9500, 6995, 800, 340);
  // Matches the five characters that SelectNumber accepts.
  txtSelectNo->SetMaxLength(5);
  txtSelectNo->SetAlignment(forms::kAlignRight);
  cmbOk = Place<forms::CommandButton>(*this, "cmbOk", 10450, 6995, 1200, 330);
  cmbOk->SetCaption("OK");
  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7440, kMinWidth - 120, 315);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "", 8000).IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();
  BuildMenus();
  // The window opens with the focus in the No. box: the clerk types a candidate's number first,
  // whichever header fields are open for entry.
  txtSelectNo->SetTabIndex(0);

  Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  txtSelectNo->KeyPress = [this](int& key_ascii) { txtSelectNo_KeyPress(key_ascii); };
  txtSelectNo->KeyDown = [this](int& key_code, int) { txtSelectNo_KeyDown(key_code); };
  txtSelectNo->GotFocus = [this] { txtSelectNo_GotFocus(); };
  cmbOk->Click = [this] { cmbOk_Click(); };
  InstallVehicleHandlers();
  Load = [this] { Form_Load(); };
  Activate = [this] { Form_Activate(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
  Resize = [this] { Form_Resize(); };
}

// Lays out the vehicle header in five rows. txtYear and lblYear share one place, as do cmbCarCapa
// and lblCarCapa: the first of each pair is for entry, the second for display, and Form_Load hides
// whichever isn't needed.
void fWBxmr03::BuildHeader() {
  FrameRuibetu = Place<forms::Frame>(*this, "FrameRuibetu", 120, 480, 11745, 2380);
  FrameRuibetu->SetFont(kGothic, 12, true);
  forms::Frame* f = FrameRuibetu;
  // Row 1: classification, type code, production period, chassis number.
  Title(*this, f, "lblReference1", 10, "類別型式", 120, 300);
  lblRuibetu1 = Display(*this, f, "lblRuibetu1", 1380, 300, 855);
  Label1 = Title(*this, f, "Label1", -1, "－", 2280, 300, 255);
  lblRuibetu2 = Display(*this, f, "lblRuibetu2", 2580, 300, 690);
  lblCarTypeCodeTitle = Title(*this, f, "lblCarTypeCodeTitle", -1, "車種型式", 3420, 300);
  lblCarTypeCode = Display(*this, f, "lblCarTypeCode", 4680, 300, 2640);
  lblSaiyo = Display(*this, f, "lblSaiyo", 7440, 300, 1560);
  Label3 = Title(*this, f, "Label3", -1, "車体番号", 9120, 300, 1080);
  txtCarBango = Place<forms::TextBox>(*this, "txtCarBango", 10260, 300, 1320, 330, -1, f);
  // Row 2: maker, car name, year-month.
  Title(*this, f, "lblReference1", 0, "メーカー", 120, 700);
  lblMaker = Display(*this, f, "lblMaker", 1380, 700, 2640);
  Title(*this, f, "lblReference1", 1, "車    名", 4140, 700);
  lblCarName = Display(*this, f, "lblCarName", 5400, 700, 3600);
  Title(*this, f, "lblReference1", 3, "年 月", 9120, 700, 1080);
  txtYear = Place<forms::TextBox>(*this, "txtYear", 10260, 700, 1320, 330, -1, f);
  txtYear->SetMaxLength(4);
  lblYear = Display(*this, f, "lblYear", 10260, 700, 1320);
  // Row 3: engine, displacement, fuel, body.
  lblEngneType = Title(*this, f, "lblEngneType", -1, "ｴﾝｼﾞﾝ型式", 120, 1100);
  lblEngne = Display(*this, f, "lblEngne", 1380, 1100, 1560);
  Title(*this, f, "lblReference1", 2, "排 気 量", 3060, 1100);
  cmbCarCapa = Place<forms::ComboBox>(*this, "cmbCarCapa", 4320, 1080, 1320, 345, -1, f);
  cmbCarCapa->SetStyle(forms::ComboBox::kDropDownList);
  // The Enabled state is more than looks: txtSelectNo_GotFocus filters by vehicle only while this
  // box is disabled.
  cmbCarCapa->SetEnabled(false);
  lblCarCapa = Display(*this, f, "lblCarCapa", 4320, 1100, 1320);
  lblNenryo = Title(*this, f, "lblNenryo", -1, "燃 料", 5760, 1100);
  lblNenryoText = Display(*this, f, "lblNenryoText", 7020, 1100, 1560);
  Title(*this, f, "Label5", 0, "ボディ", 8700, 1100, 1080);
  lblBody = Display(*this, f, "lblBody", 9840, 1100, 1740);
  // Row 4: grade, transmission, shift, doors.
  Title(*this, f, "Label5", 1, "グレード", 120, 1500);
  lblGrade = Display(*this, f, "lblGrade", 1380, 1500, 1560);
  Title(*this, f, "Label5", 2, "ミッション", 3060, 1500);
  lblMissyon = Display(*this, f, "lblMissyon", 4320, 1500, 1320);
  Title(*this, f, "Label5", 3, "シフト", 5760, 1500);
  lblShift = Display(*this, f, "lblShift", 7020, 1500, 1560);
  Title(*this, f, "Label5", 4, "ドア", 8700, 1500, 1080);
  lblDoor = Display(*this, f, "lblDoor", 9840, 1500, 1740);
  // Row 5: the part code and name of the line on screen.
  Title(*this, f, "Label5", 5, "部品ｺｰﾄﾞ", 120, 1920);
  lblBuCode = Display(*this, f, "lblBuCode", 1380, 1920, 1200);
  lblBuName = Display(*this, f, "lblBuName", 2700, 1920, 6300);
}

// Creates one data control and one grid per kind of goods, all hidden and all in the same place.
// ShowCandidateGrid later makes exactly one of them visible.
void fWBxmr03::BuildGrids() {
  for (int i = 0; i < kGridCount; ++i) {
    auto* data = Add<forms::DataControl>("Data1", i);
    data->SetVisible(false);
    data->SetRecordSource(kRecordSources[i]);
    auto* grid = Place<forms::Grid>(*this, "TDBGrid1", kGridLeft, kGridTop, kMinWidth - 375,
                                    kMinHeight - 4600, i);
    for (const Column& c : GridColumns(i)) {
      // Without the fetch style on a column, its cells would not ask FetchCellStyle for a colour;
      // setting it on each column lets a marked row be coloured over its full width.
      grid->AddColumn(c.caption, c.field, c.width).SetFetchStyle(true);
    }
    grid->SetFitColumnsToText(true);
    grid->SetDataSource(data);
    grid->SetVisible(false);
    // The index is captured by value, because the handler runs long after the loop variable is
    // gone.
    grid->MouseDown = [this, i](int button, int, forms::Twips x, forms::Twips y) {
      TDBGrid1_MouseDown(i, button, x, y);
    };
    grid->RowColChange = [this, i](int, int) { TDBGrid1_RowColChange(i); };
    grid->FetchCellStyle = [this, i](int record, int, forms::CellStyle& style) {
      TDBGrid1_FetchCellStyle(i, record, style);
    };
    // The No. box keeps the focus: the keys of the selection go there.
    grid->GotFocus = [this] { txtSelectNo->SetFocus().IgnoreError(); };
  }
}

// Connects the menu items to the same methods the toolbar uses for printing and for the bulb
// illustration, so a change there affects both. F6 is the shortcut for printing.
void fWBxmr03::BuildMenus() {
  mnuFILE = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
  mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFILE, {forms::kKeyF6, 0});
  mnuF_Print->Click = [this] { PrintGoodsScreen(); };
  mnuF_Line2 = AddMenu("mnuF_Line2", "-", mnuFILE);
  mnuF_Quit = AddMenu("mnuF_Quit", "閉じる(&X)", mnuFILE);
  mnuF_Quit->Click = [this] { mnuF_Quit_Click(); };
  mnuEdit = AddMenu("mnuEdit", "編集(&E)");
  mnuE_EditAll = AddMenu("mnuE_EditAll", "全点選択(&S)", mnuEdit);
  // Mode 1 marks the candidates and mode 2 below clears them; a click or a typed number uses mode
  // 0, which switches the mark.
  mnuE_EditAll->Click = [this] { MarkAll(1); };
  mnuE_EditCancel = AddMenu("mnuE_EditCancel", "全点解除(&C)", mnuEdit);
  mnuE_EditCancel->Click = [this] { MarkAll(2); };
  mnuIlst = AddMenu("mnuIlst", "ｲﾗｽﾄ(&I)");
  mnuI_Valbu = AddMenu("mnuI_Valbu", "ﾊﾞﾙﾌﾞ(&V)", mnuIlst);
  mnuI_Valbu->Click = [this] { ShowBulbIllust(); };
  mnuHelp = AddMenu("mnuHelp", "ﾍﾙﾌﾟ(&H)");
  mnuH_Config = AddMenu("mnuH_Config", "設定表示(&S)", mnuHelp);
  mnuH_Config->Click = [this] { b_.screens.Show("fSetInfo", forms::kModal).IgnoreError(); };
  mnuH_Line1 = AddMenu("mnuH_Line1", "-", mnuHelp);
  mnuH_Version = AddMenu("mnuH_Version", "バージョン情報(&V)", mnuHelp);
  mnuH_Version->Click = [this] { b_.screens.Show("frmVersion", forms::kModal).IgnoreError(); };
}

// Runs from Form_Load and not from the constructor.
void fWBxmr03::BuildToolbar() {
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
  const Design buttons[] = {{101, "閉じる"},     {999, ""}, {103, "印刷"}, {999, ""},
                            {109, "ﾊﾞﾙﾌﾞｲﾗｽﾄ"}, {999, ""}, {110, "絞込み"}};
  // Array entries count from 0 and buttons from 1: the bulb entry is buttons[4] and becomes button
  // 5, which is kButtonBulbs. An entry inserted in the middle would shift the kButton constants.
  for (int i = 0; i < 7; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, buttons[i].picture, 0, true, true, buttons[i].tip);
    startup::AddToolbarButton(*ImageList1, *Toolbar1, i + 1, info).IgnoreError();
  }
}

void fWBxmr03::SetPartCaptions(const std::string& parts_no, const std::string& pts_name) {
  lblBuCode->SetCaption(parts_no);
  lblBuName->SetCaption(pts_name);
}

void fWBxmr03::SetCountCaption(const std::string& count) { lblColCount->SetCaption(count); }

// Fills the header from the shared state and the main window, reads the candidate tables, and then
// starts on the waiting lines. The main window may be absent; each use of it is guarded, and the
// fields depending on it are then hidden, left empty or offered for entry.
void fWBxmr03::Form_Load() {
  common::BxmrState& g = b_.g;
  common::MainWindow* main = b_.screens.main_window();
  Picture1->SetPicture(100);
  BuildToolbar();
  // Must come before the data controls are refreshed further down, since the name tells them which
  // work database to read.
  Data1.ForEach([&](forms::DataControl& data, int) {
    data.SetDatabaseName(g.gstrVornDir + g.gstrWorkDbName);
  });
  // The vehicle header. The comment is the one the main window shows now: the clerk may have
  // typed it there since the vehicle header was last saved.
  txtComment->SetText(main != nullptr ? main->Comment() : g.gstrComment);
  lblRuibetu1->SetCaption(g.gstrRuibetu1);
  // A vehicle found without a classification shows none, as the main window does.
  const bool classified = !vb::Trim(g.gstrRuibetu2).empty();
  // The second part is padded to four digits: "12" is shown as "0012".
  lblRuibetu2->SetCaption(classified ? vb::Format(vb::Val(g.gstrRuibetu2), "0000") : "");
  lblCarTypeCode->SetCaption(g.gstrShakata);
  // A vehicle without a body number shows its VIN code instead.
  txtCarBango->SetText(vb::Trim(g.gstrBodyNo).empty() ? g.gstrVinCode : g.gstrBodyNo);
  lblMaker->SetCaption(g.gstrMkrName);
  lblCarName->SetCaption(g.gstrShaName);
  if (main == nullptr || !main->ShowsChassisNumber()) {
    Label3->SetVisible(false);
    txtCarBango->SetVisible(false);
  }
  lblSaiyo->SetCaption(main != nullptr ? main->ProductionPeriod() : "");
  // Three cases: a known year-month is shown in the label, a blank one leaves the box open for
  // entry, and a main window that doesn't show the field hides the heading and both controls.
  if (main != nullptr && main->ShowsYearMonth()) {
    const std::string& ym = g.gstrYearMonth;
    if (!vb::Trim(ym).empty()) {
      txtYear->SetVisible(false);
      // A four-character value shows its last two characters and other lengths show up to the last
      // four: "1998" gives "98", "199804" gives "9804".
      lblYear->SetCaption(vb::Len(ym) == 4 ? vb::Right(ym, 2) : vb::Right(ym, 4));
    } else {
      txtYear->SetText(ym);
      lblYear->SetVisible(false);
    }
  } else {
    lblReference1(3)->SetVisible(false);
    txtYear->SetVisible(false);
    lblYear->SetVisible(false);
  }
  lblEngne->SetCaption(g.gstrEngine);
  // A displacement already present in the main window is only displayed; otherwise the clerk gets
  // a list to choose from.
  if (main != nullptr && !main->Displacement().empty()) {
    cmbCarCapa->SetVisible(false);
    lblCarCapa->SetCaption(g.gstrHaikir);
  } else {
    lblCarCapa->SetVisible(false);
    // Copies are passed, so the call can't alter the maker code and car name of the vehicle in the
    // shared state.
    std::string maker = g.gstrMkrCode;
    std::string car = g.gstrShaName;
    LoadCarCapaList(b_, 1, maker, car);
    // Showing the vehicle's displacement raises the box's Click like a choice would; it is no
    // choice of the clerk's, so the box stays open.
    showing_displacement_ = true;
    cmbCarCapa->SetText(g.gstrHaikir).IgnoreError();
    showing_displacement_ = false;
  }
  lblNenryoText->SetCaption(g.gstrNenryo);
  lblBody->SetCaption(g.gstrBody);
  lblGrade->SetCaption(g.gstrGrade);
  lblMissyon->SetCaption(g.gstrMission);
  lblShift->SetCaption(g.gstrShift);
  lblDoor->SetCaption(g.gstrDoor);
  // The grids' look: the NO column coloured, nothing edited in place.
  TDBGrid1.ForEach([](forms::Grid& grid, int) {
    grid.SetAllowUpdate(false);
    grid.Column(0).SetBackColor(kNoColumnBack);
    grid.Column(0).SetForeColor(kNoColumnFore);
  });
  // Reading the tables can raise row changes in grids that are still hidden; TDBGrid1_RowColChange
  // ignores those by comparing the grid index.
  Data1.ForEach([](forms::DataControl& data, int) { data.Refresh().IgnoreError(); });

  // Comes after the header, the grids and the tables are ready, because the first waiting line is
  // brought up from here.
  ProcessPendingLines(b_);
  // Set after the lines are processed, since row changes raised on the way also write this number.
  mintCurRecNo = 1;
  App().DoEvents();
  App().Screen().SetMousePointer(forms::kPointerDefault);
}

// Another part of the program can ask for this screen to close by setting the flag. It is cleared
// before Unload, or the next opening would close at once.
void fWBxmr03::Form_Activate() {
  if (b_.g.gblnCloseGoodsSel) {
    b_.g.gblnCloseGoodsSel = false;
    App().Unload(*this).IgnoreError();
  }
}

// Closes the dependent windows, saves the layout, ends the selection, and only then looks for
// lines with too many records. The comment is handed back last, whatever the outcome of those
// steps.
void fWBxmr03::Form_Unload(int&) {
  // Set before anything else, so that events raised while the other windows close already find the
  // form marked as unloading.
  unloading_ = true;
  common::BxmrState& g = b_.g;
  // The windows of the selection go with it.
  for (const char* window : {"fWBxmr05", "fWBxmr04", "fWBxmr06", "fWBxmr08"}) {
    b_.screens.Unload(window);
  }
  common::SaveFormPos(b_, Name());
  // The grid index is the key of the saved columns; ShowCandidateGrid restores with the same key,
  // so the two must stay alike.
  common::SaveGridCols(b_, Name(), CurrentGrid(), std::to_string(g.gintGoodsGridIndex));
  CloseGoodsSelection(b_);
  common::MainWindow* main = b_.screens.main_window();
  auto too_many = g.gdbWork.OpenRecordset(
      std::string("SELECT * ") + "  FROM WBXMR01" + "  WHERE HONFLG = '3';",
      workdb::RecordsetType::kForwardOnly);
  if (too_many.ok() && !too_many.value()->Eof()) {
    // The query is closed before the message is shown and the lines it read are reset.
    too_many.value()->Close();
    common::ShowMessage(b_, kMsgTooManyRecords);
    std::int16_t state = 1;
    mainscreen::ResetPendingLines(b_, state);
    if (main != nullptr) main->FocusYearOrChassis();
  }
  // The comment is kept in three places: the shared state, the main window and the saved vehicle
  // header. All three are updated here so that they agree after the window is gone.
  g.gstrComment = txtComment->Text();
  if (main != nullptr) main->SetComment(g.gstrComment);
  // The header goes with the estimate's requests: a comment it did not take is told.
  if (core::Status saved = mainscreen::SaveVehicleHeader(b_, g.gstrComment); !saved.ok()) {
    common::ShowFailure(b_, saved);
  }
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

// Places the grid and the bottom row relative to the window's size. At the minimum height of 8475,
// bottom is 8475 - 1480 = 6995 and the status bar stands at 7440, the same values as in the
// constructor, so a change to one needs the other.
void fWBxmr03::Form_Resize() {
  if (WindowState() == forms::kWindowMinimized) return;
  if (Width() < kMinWidth) SetWidth(kMinWidth);
  if (Height() < kMinHeight) SetHeight(kMinHeight);
  // Read after the minimum size is enforced, so the offsets below start from the corrected size.
  const forms::Twips w = Width();
  const forms::Twips h = Height();
  // Only the current grid is resized; a hidden one gets its size from ShowCandidateGrid when its
  // turn comes.
  CurrentGrid().Move(kGridLeft, kGridTop, w - 375, h - 4600);
  const forms::Twips bottom = h - 1480;
  Label5(8)->Move(120, bottom, 735, 330);
  lblColCount->Move(900, bottom, 735);
  lblReference1(4)->Move(1800, bottom, 1500, 330);
  txtComment->Move(3350, bottom, 1500, 330);
  Label7->Move(w - 3400, h - 1430, 800, 330);
  txtSelectNo->Move(w - 2500, bottom, 800, 340);
  cmbOk->Move(w - 1550, bottom, 1200, 330);
  StatusBar1->Move(0, h - 1035, w - 120, 315);
  Picture1->Move(w - Picture1->Width() - 160, 70);
  Toolbar1->Refresh();
}

// Makes the grid of one kind the only visible one and switches the bulb commands to suit it. It
// sets no index in the shared state, so gintGoodsGridIndex has to name the same grid for the mouse
// and key handlers to work on it.
void fWBxmr03::ShowCandidateGrid(int index) {
  TDBGrid1.ForEach([&](forms::Grid& grid, int i) { grid.SetVisible(i == index); });
  forms::Grid& grid = *TDBGrid1(index);
  // Hidden grids take no part in Form_Resize, so the size is brought up to date at this point.
  grid.Move(kGridLeft, kGridTop, Width() - 375, Height() - 4600);
  common::RestoreGridCols(b_, Name(), grid, std::to_string(index));
  const bool bulbs = index == kGridBulbs;
  Toolbar1->SetButtonEnabled(kButtonBulbs, bulbs).IgnoreError();
  mnuIlst->SetEnabled(bulbs);
}

// Rereads the current table, for instance to show changed marks, and tries to keep the clerk's
// row.
void fWBxmr03::RereadCandidates() {
  forms::DataControl& data = CurrentData();
  const int at = data.Recordset().AbsolutePosition();
  data.Refresh().IgnoreError();
  // Positions count from 0. With 5 records left, a former position of 5 is out of range and is not
  // restored; position 0 needs no restoring.
  if (at > 0 && at < data.Recordset().RecordCount()) {
    data.Recordset().SetAbsolutePosition(at).IgnoreError();
  }
}

// Remembers whether narrowing is offered for the line. The button is on only if the commands are
// enabled too, which mnuFILE stands for here; EnableCommands checks the same two conditions from
// the other side, so the order of the two calls doesn't matter.
void fWBxmr03::OfferNarrowing(bool offered) {
  narrowing_offered_ = offered;
  Toolbar1->SetButtonEnabled(kButtonNarrow, offered && mnuFILE->Enabled()).IgnoreError();
}

// Locks or frees the menus, the OK button and the narrowing button together. The narrowing button
// comes back only if it was offered before.
void fWBxmr03::EnableCommands(bool enabled) {
  for (forms::Menu* menu : {mnuFILE, mnuEdit, mnuHelp}) menu->SetEnabled(enabled);
  Toolbar1->SetButtonEnabled(kButtonNarrow, enabled && narrowing_offered_).IgnoreError();
  cmbOk->SetEnabled(enabled);
}

// Prepares the box for the next number and returns the keyboard to it.
void fWBxmr03::ClearSelectNo() {
  txtSelectNo->SetText("");
  txtSelectNo->SetFocus().IgnoreError();
}

// Together with TDBGrid1_RowColChange this makes one press act once. A press on another row is
// left to the row change that follows it; a press on the row already current is handled here,
// because no such event may come.
void fWBxmr03::TDBGrid1_MouseDown(int index, int button, forms::Twips x, forms::Twips y) {
  if (button == forms::kRightButton) App().SendKeys("{ESC}").IgnoreError();
  // False means this press has not been acted on yet. ActOnCell sets it to true, and
  // TDBGrid1_RowColChange then only follows the row number.
  b_.g.gblnGoodsMarked = false;
  forms::Grid& grid = *TDBGrid1(index);
  const int col = grid.ColContaining(x);
  const int row = grid.RowContaining(y);
  if (col < 0 || row < 0 || row >= grid.VisibleRows()) {
    // Outside the rows: no cell moves, nothing is to be marked.
    b_.g.gblnGoodsMarked = true;
    return;
  }
  // The row is counted from the top of the visible part: with record 20 at the top, the fourth
  // visible row (row 3) is record 23.
  const int record = grid.FirstRow() + row;
  if (record != grid.CurrentRecord()) return;  // the move to the pressed row marks it
  // The pressed row is current already: no row change follows for a press on the current
  // cell, nor for a press with another button, which moves no cell.
  if (col == grid.Col() || button != forms::kLeftButton) ActOnCell(grid, record, col);
}

// Keeps mintCurRecNo in step with the current record, and carries out the mark when the change
// came from a mouse press not yet acted on.
void fWBxmr03::TDBGrid1_RowColChange(int index) {
  // Only the grid of the line's kind is the clerk's: the hidden ones raise their row changes
  // too (when their empty tables are read), and their counts are no candidate number.
  if (index != b_.g.gintGoodsGridIndex) return;
  forms::Recordset& rs = Data1(index)->Recordset();
  if (rs.IsEOF()) {
    // Past the last record the number stays at the candidate count, and before the first one it is
    // 1, so the limits tested by the arrow keys hold at both ends.
    mintCurRecNo = static_cast<std::int16_t>(vb::Val(lblColCount->Caption()));
  } else if (rs.IsBOF()) {
    mintCurRecNo = 1;
  } else {
    mintCurRecNo = static_cast<std::int16_t>(vb::Val(rs.Value("RECID").value_or("")));
  }
  // Arrow keys in the No. box also raise row changes. The flag is true after a finished press, so
  // those moves change the row without marking it.
  if (b_.g.gblnGoodsMarked) return;
  forms::Grid& grid = *TDBGrid1(index);
  if (grid.CurrentRecord() < 0) return;
  ActOnCell(grid, grid.CurrentRecord(), grid.Col());
}

// Carries out a press on a cell: a "1" in the last column opens fWBxmr08 for that part, and any
// other cell switches the mark of the row's candidate.
void fWBxmr03::ActOnCell(forms::Grid& grid, int record, int col) {
  common::BxmrState& g = b_.g;
  const bool commercial = col == grid.ColumnCount() - 1 && grid.CellText(record, col) == "1";
  if (commercial) {
    // Column 2 holds the number with hyphens; the shared field takes the form without them. It
    // must be set before the window is shown.
    g.gstrCurBxmrBno = KeyFromShown(grid.CellText(record, 2));
    g.gblnGoodsMarked = true;
    txtSelectNo->SetText("");
    b_.screens.Show("fWBxmr08", forms::kModal).IgnoreError();
  } else {
    const std::string number = vb::Trim(grid.CellText(record, 0));
    txtSelectNo->SetText(number);
    // An empty number would become 0 in SelectNumber, which means commit, so a row without a
    // number is not passed on.
    if (!number.empty()) {
      ToggleCandidate(b_, CandidateTable(g.gintGoodsKind), SelectNumber(number), 0);
      g.gblnGoodsMarked = true;
    }
  }
  // The window may have been closed during the mark or the modal dialog; its controls must not be
  // touched after that.
  if (!IsLoaded()) return;
  txtSelectNo->SetFocus().IgnoreError();
  grid.Refresh();
  // This can raise another column change. It runs only when the flag is set, so
  // TDBGrid1_RowColChange does not switch the mark back.
  if (g.gblnGoodsMarked) grid.SetCol(0).IgnoreError();
  App().DoEvents();
  // Repeated because the events just processed may have given the focus to the grid.
  txtSelectNo->SetFocus().IgnoreError();
}

// Called for single cells, but decides by the row's mark in column 1, so all cells of a row get
// the same colour. The stored mark is "**".
void fWBxmr03::TDBGrid1_FetchCellStyle(int index, int record, forms::CellStyle& style) {
  const bool marked = TDBGrid1(index)->CellValue(record, 1) == "**";
  style.back_color = marked ? kMarkedBack : kUnmarkedBack;
}

// Lets through digits, the period, Backspace and Enter; any other key is swallowed by setting the
// code to 0. Passing here doesn't make the text a valid number: SelectNumber turns "1.5" into -1.
void fWBxmr03::txtSelectNo_KeyPress(int& key_ascii) {
  const bool pass = (key_ascii >= '0' && key_ascii <= '9') || key_ascii == '.' ||
                    key_ascii == forms::kKeyBack || key_ascii == forms::kKeyReturn;
  if (!pass) key_ascii = 0;
}

// Up and Down move through the candidates while the focus stays in the box, and Enter does the
// same as the OK button.
void fWBxmr03::txtSelectNo_KeyDown(int& key_code) {
  forms::Recordset& rs = CurrentData().Recordset();
  if (key_code == forms::kKeyUp) {
    // The number and the recordset are both checked, so the row stays within 1 and the count: with
    // 8 candidates, Down on number 8 does nothing.
    if (mintCurRecNo >= 2 && !rs.IsBOF()) rs.MovePrevious().IgnoreError();
  } else if (key_code == forms::kKeyDown) {
    if (mintCurRecNo < vb::Val(lblColCount->Caption()) && !rs.IsEOF()) {
      rs.MoveNext().IgnoreError();
    }
  } else if (key_code == forms::kKeyReturn) {
    cmbOk_Click();
  }
}

// Filters other goods by the vehicle when the box gets the focus. It is skipped during MarkAll,
// while the displacement box is open for a choice, and for any goods kind but 1.
void fWBxmr03::txtSelectNo_GotFocus() {
  if (marking_all_ || cmbCarCapa->Enabled() || b_.g.gintGoodsKind != 1) return;
  if (IsOtherGoods(b_.g.gstrShoCode)) FilterOtherGoodsByVehicle(b_);
}

// An empty box gives 0 and asks for the commit, while a number switches that candidate. Only a
// result of 0 from ToggleCandidate goes on to the waiting lines; any other result leaves the
// current line on screen.
void fWBxmr03::cmbOk_Click() {
  common::BxmrState& g = b_.g;
  const std::int16_t number = SelectNumber(txtSelectNo->Text());
  if (ToggleCandidate(b_, CandidateTable(g.gintGoodsKind), number, 0) != 0) return;
  // Saved before the next line is processed, because that line may belong to another grid and
  // change the index used as the key.
  common::SaveGridCols(b_, Name(), CurrentGrid(), std::to_string(g.gintGoodsGridIndex));
  ProcessPendingLines(b_);
}

// Applies one mode to candidates 1 up to the count, one call each, with the hourglass shown.
void fWBxmr03::MarkAll(std::int16_t mode) {
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  cmbCarCapa->SetEnabled(false);
  // Keeps txtSelectNo_GotFocus from filtering the table while its rows are being marked one after
  // another.
  marking_all_ = true;
  const int count = static_cast<int>(vb::Val(lblColCount->Caption()));
  // The count and the table name are taken once before the loop, so the whole run works on the
  // same line's candidates.
  const std::string table = CandidateTable(b_.g.gintGoodsKind);
  // IsLoaded is tested before each step, so the run stops if a mark leads to the window being
  // closed.
  for (int recid = 1; recid <= count && IsLoaded(); ++recid) {
    ToggleCandidate(b_, table, static_cast<std::int16_t>(recid), mode);
  }
  marking_all_ = false;
  cmbCarCapa->SetEnabled(true);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

// A listed line not yet committed is committed first; if that does not succeed the window stays
// open and the marks can still be changed.
void fWBxmr03::mnuF_Quit_Click() {
  if (!b_.g.listed_line_committed &&
      CommitCandidateTable(b_, CandidateTable(b_.g.gintGoodsKind)) != 0) {
    return;
  }
  App().Unload(*this).IgnoreError();
}

void fWBxmr03::Toolbar1_ButtonClick(int index) {
  if (index == kButtonClose) {
    CloseGoodsScreen();
  } else if (index == kButtonPrint) {
    PrintGoodsScreen();
  } else if (index == kButtonBulbs) {
    ShowBulbIllust();
  } else if (index == kButtonNarrow) {
    ShowGoodsFilter();
  }
}

void fWBxmr03::CloseGoodsScreen() { App().Unload(*this).IgnoreError(); }

// The keys of the selection go to the No. box, so it gets the focus back after printing.
void fWBxmr03::PrintGoodsScreen() {
  mainscreen::PrintGoodsReport(b_);
  txtSelectNo->SetFocus().IgnoreError();
}

// Opens the illustration only for goods codes 03A, 03B and 03C, and tells it which one through the
// first three entries of gintBulbKinds: 03B gives 0, 1, 0.
void fWBxmr03::ShowBulbIllust() {
  std::array<std::int16_t, 4>& kinds = b_.g.gintBulbKinds;
  // Cleared on each call, or the entry of a previously shown bulb code would remain set.
  for (int i = 0; i < 3; ++i) kinds[static_cast<std::size_t>(i)] = 0;
  const std::string& code = b_.g.gstrShoCode;
  if (code == "03A") kinds[0] = 1;
  if (code == "03B") kinds[1] = 1;
  if (code == "03C") kinds[2] = 1;
  if (kinds[0] != 1 && kinds[1] != 1 && kinds[2] != 1) return;
  core::Result<forms::Form*> window = b_.screens.Load("fWBxmr04");
  if (!window.ok()) return;
  forms::Form& illustration = *window.value();
  // A window that is not minimized is shown in the ordinary way; a minimized one is brought back
  // to normal size instead.
  if (common::IsNotMinimized(illustration)) {
    illustration.Show(forms::kModeless).IgnoreError();
  } else {
    illustration.SetWindowState(forms::kWindowNormal);
  }
  // Both windows are open together, so the illustration is kept above this one while the clerk
  // goes on choosing.
  illustration.SetTopmost(true);
}

// Loads the window first and positions it before it is shown, so it doesn't appear in one place
// and then jump. If it cannot be loaded, nothing happens.
void fWBxmr03::ShowGoodsFilter() {
  core::Result<forms::Form*> window = b_.screens.Load("fWBxmr06");
  if (!window.ok()) return;
  b_.screens.Place(*window.value());
  window.value()->Show(forms::kModeless).IgnoreError();
  window.value()->SetTopmost(true);
}

// Finds the open selection window for code outside the class. The result is null without an
// application, when no such form exists, or when it exists but is not loaded, so callers must test
// it before use.
fWBxmr03* SelectionForm(common::Bxmr& b) {
  if (b.app == nullptr) return nullptr;
  auto* form = dynamic_cast<fWBxmr03*>(b.app->Forms().Find("fWBxmr03"));
  return form != nullptr && form->IsLoaded() ? form : nullptr;
}

// Makes the windows of the selection known by name. The strings must match those passed to Show,
// Load and Unload elsewhere, such as "fWBxmr04" in ShowBulbIllust, and a new window of the
// selection has to be added here before it can be opened that way.
void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr02>("fWBxmr02");
  screens.RegisterForm<fWBxmr03>("fWBxmr03");
  screens.RegisterForm<fWBxmr04>("fWBxmr04");
  screens.RegisterForm<fWBxmr05>("fWBxmr05");
  screens.RegisterForm<fWBxmr06>("fWBxmr06");
  screens.RegisterForm<fWBxmr08>("fWBxmr08");
}

}  // namespace selection
