// fWBxmr20: design, life cycle, menus and toolbar, the maker choice, the part-number box and the
// add command.
#include "main/ordering/fwbxmr20.h"

#include <optional>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/ordering/bas_wbxmruoe.h"
#include "main/startup/toolbar.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace ordering {
namespace {

namespace vb = text::vb;

using common::kGothic;
constexpr char kPGothic[] = "ＭＳ Ｐゴシック";
constexpr double kMinHeight = 8475;
constexpr double kMinWidth = 12000;
constexpr forms::Color kCaptionBlue = 0xFF0000;  // &H00FF0000
constexpr forms::Color kHighlight = forms::kColorGreen;
constexpr forms::Color kPlain = forms::kColorButtonFace;

// A control at its place with its place in the tab order.
template <class T>
T* Place(forms::Form& f, const char* name, double left, double top, double width, double height,
         int tab, int index = -1) {
  T* c = common::Place<T>(f, name, left, top, width, height, index);
  c->SetTabIndex(tab);
  return c;
}

forms::Label* CaptionLabel(forms::Form& f, const char* name, const char* caption, double left,
                      double top, double width, int tab, int index = -1) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 345, tab, index);
  l->SetCaption(caption);
  l->SetForeColor(kCaptionBlue);
  l->SetAlignment(forms::kAlignCenter);
  l->SetBorderStyle(1);
  l->SetBackColor(kPlain);
  return l;
}

forms::Label* ValueLabel(forms::Form& f, const char* name, double left, double top, double width,
                    int tab, int index = -1, bool right = false) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 345, tab, index);
  l->SetBorderStyle(1);
  l->SetBackColor(forms::kColorWhite);
  if (right) l->SetAlignment(forms::kAlignRight);
  return l;
}

struct ColumnDesign {
  const char* caption;
  const char* field;
  double width;
};
constexpr ColumnDesign kColumns[] = {
    {"NO", "CID", 555},         {"純正部番", "JUNBNO", 1900}, {"数量", "SURYO", 735},
    {"BQ/V部番", "BXMRBNO", 1700}, {"部品名称", "PTSNAME", 4500}, {"個数", "KAZU", 600},
    {"摘要", "TEKIYOU", 1350},
};

// The part-number masks by maker, compared exactly, in this order.
struct MaskDesign {
  std::initializer_list<const char*> makers;
  const char* mask;
  int length;
};
const MaskDesign kMasks[] = {
    {{"DA"}, ">aaaaa-aaaaa-aaa", 15},
    {{"HI"}, ">aaaa-aaaaaa", 11},
    {{"HN"}, ">aaaaa-aaa-aaaa", 14},
    {{"MA"}, ">aaaa-aa-aaaa", 12},
    {{"MT"}, ">aaaaaaaa", 8},
    {{"QR", "SU", "TY", "UD"}, ">aaaaa-aaaaa", 11},
    {{"SZ"}, ">a-aaaaaaaa", 10},
};

}  // namespace

fWBxmr20::fWBxmr20(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "fWBxmr20"), b_(b) {
  SetCaption("純正部番検索");
  Move(0, 0, kMinWidth, kMinHeight);
  SetFont(kGothic, 11.25);
  BuildControls();
  BuildMenus();
  InstallListHandlers();
  Load = [this] { Form_Load(); };
  Activate = [this] { Form_Activate(); };
  Resize = [this] { Form_Resize(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };

  SendScreen list;
  list.list = SendScreen::List::kGenuineList;
  list.clear = [this] {
    CORE_RETURN_IF_ERROR(ClearScreen());
    cmbMaker->SetFocus().IgnoreError();
    return core::Status::Ok();
  };
  list.after_package = [this] { App().Unload(*this).IgnoreError(); };
  send_ = std::make_unique<SendController>(b_, std::move(list));
}

void fWBxmr20::BuildControls() {
  Toolbar1 = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465, 21);
  ImageList1 = Add<forms::ImageList>("ImageList1");
  Picture1 = Place<forms::PictureBox>(*this, "Picture1", 8970, 60, 1584, 334, 20);
  Picture1->SetTabStop(false);

  lblMaker = CaptionLabel(*this, "lblMaker", "メーカー", 120, 600, 1215, 15);
  cmbMaker = Place<forms::ComboBox>(*this, "cmbMaker", 1425, 600, 2775, 345, 13);
  // A list without a text part of its own: only a choice among its makers chooses one, and what
  // is typed there chooses among them as well (a part number typed too early goes nowhere).
  cmbMaker->SetStyle(forms::ComboBox::kDropDownList);
  LstMaker = Place<forms::ComboBox>(*this, "LstMaker", 1425, 600, 2775, 345, 16);
  LstMaker->SetStyle(forms::ComboBox::kSimpleCombo);
  Label3 = ValueLabel(*this, "Label3", 1425, 600, 2775, 14);
  Label3->SetFont(kPGothic, 11.25);
  cmdmaker = Place<forms::CommandButton>(*this, "cmdmaker", 9600, 570, 2055, 375, 12);
  cmdmaker->SetCaption("ﾒｰｶｰ確定");

  LBLjbuban = CaptionLabel(*this, "LBLjbuban", "純正部番", 120, 1290, 1215, 2);
  MskEdBox1 = Place<forms::MaskEdBox>(*this, "MskEdBox1", 1440, 1290, 2295, 345, 0);
  MskEdBox1->SetPromptChar(" ");
  LBLcount = CaptionLabel(*this, "LBLcount", "数量", 3850, 1290, 975, 3);
  txtcount = Place<forms::TextBox>(*this, "txtcount", 4900, 1290, 735, 345, 1);
  txtcount->SetAlignment(forms::kAlignRight);
  UpDown1 = Place<forms::UpDown>(*this, "UpDown1", 5700, 1260, 240, 375, 18);
  Label1 = CaptionLabel(*this, "Label1", "BQ部番", 6050, 1290, 1215, 10);
  bxmrno = ValueLabel(*this, "bxmrno", 7350, 1290, 2100, 11);
  bxmrno->SetBackColor(kPlain);
  Place<forms::CommandButton>(*this, "Command1", 9600, 1290, 1000, 345, 4, 0)->SetCaption("追加");
  Place<forms::CommandButton>(*this, "Command1", 10680, 1290, 1000, 345, 5, 1)->SetCaption("削除");

  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  // The grid's position is the line number: the lines in line-number order.
  Data1->SetRecordSource("SELECT * FROM WBXMR20 ORDER BY CID");
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 120, 1770, 11535, 4780, 17);
  for (const ColumnDesign& c : kColumns) TDBGrid1->AddColumn(c.caption, c.field, c.width);
  TDBGrid1->Column(2).SetAlignment(forms::kAlignRight);
  TDBGrid1->Column(6).SetAlignment(forms::kAlignRight);
  // The list changes through its boxes only, so that amounts and the total follow.
  TDBGrid1->SetAllowUpdate(false);
  TDBGrid1->SetDataSource(Data1);

  CaptionLabel(*this, "Label7", "件数", 60, 6900, 855, 6, 0);
  ValueLabel(*this, "rec_kensuu", 1020, 6900, 855, 7, 1, true);
  CaptionLabel(*this, "Label7", "摘要合計", 8640, 6900, 1215, 8, 2);
  ValueLabel(*this, "tekiyoukei", 9960, 6900, 1695, 9, 3, true);

  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 7410, 11880, 375, 19);
  StatusBar1->AddPanel("Msg").IgnoreError();
  StatusBar1->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  StatusBar1->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();

  // Separators: under the toolbar, between the maker and the part number, and around the list.
  const double ys[] = {520, 1050, 1700, 6700};
  for (int i = 0; i < 4; ++i) {
    auto* line = Add<forms::Line>("Line5", i);
    line->SetEnds(0, ys[i], 11880, ys[i]);
  }

  Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
  cmbMaker->Click = [this] { cmbMaker_Click(); };
  cmbMaker->GotFocus = [this] { Prompt(kPromptMaker, true, std::nullopt, std::nullopt); };
  cmdmaker->Click = [this] { cmdmaker_Click(); };
  LstMaker->Click = [this] { LstMaker_Click(); };
  cmdmaker->KeyDown = [this](int& key_code, int) { Maker_KeyDown(key_code); };
  LstMaker->KeyDown = [this](int& key_code, int) { Maker_KeyDown(key_code); };
  MskEdBox1->KeyPress = [this](int& key_ascii) { MskEdBox1_KeyPress(key_ascii); };
  MskEdBox1->Change = [this] { MskEdBox1_Change(); };
  MskEdBox1->KeyDown = [this](int& key_code, int) { MskEdBox1_KeyDown(key_code); };
  Command1.ForEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command1_Click(i); }; });
}

void fWBxmr20::BuildMenus() {
  mnuFile = AddMenu("mnuFile", "ﾌｧｲﾙ(&F)");
  mnuF_Clear = AddMenu("mnuF_Clear", "ｸﾘｱ(&C)", mnuFile, {forms::kKeyF12, 0});
  mnuF_Clear->Click = [this] { ClearForNewMaker(); };
  mnuF_Line1 = AddMenu("mnuF_Line1", "-", mnuFile);
  mnuF_Print = AddMenu("mnuF_Print", "印刷(&P)", mnuFile, {forms::kKeyF6, 0});
  mnuF_Print->Click = [this] { PrintList(); };
  mnuF_Line2 = AddMenu("mnuF_Line2", "-", mnuFile);
  mnuF_Exit = AddMenu("mnuF_Exit", "終了(&X)", mnuFile);
  mnuF_Exit->Click = [this] { ExitScreen(); };
  mnuUoe = AddMenu("mnuUoe", "UOE(&U)");
  mnuU_Proc1 = AddMenu("mnuU_Proc1", "UOE_Proc1(&H)", mnuUoe);
  mnuU_Proc1->Click = [this] { send_->Order(); };
  mnuU_Proc2 = AddMenu("mnuU_Proc2", "UOE_Proc2(&S)", mnuUoe);
  mnuU_Proc2->Click = [this] { send_->StockEnquiry(); };
  mnuU_Proc3 = AddMenu("mnuU_Proc3", "UOE_Proc3(&E)", mnuUoe);
  mnuU_Proc3->Click = [this] { send_->EstimateEnquiry(); };
  mnuU_Line1 = AddMenu("mnuU_Line1", "-", mnuUoe);
  mnuU_Proc4 = AddMenu("mnuU_Proc4", "UOE_Proc4(&P)", mnuUoe);
  mnuU_Proc4->Click = [this] { send_->PackageLinkage(); };
}

void fWBxmr20::Form_Load() {
  Data1->SetDatabaseName(b_.g.gstrVornDir + b_.g.gstrWorkDbName);
  // Every opening starts with an empty list: a list left from the last one (handed over, or
  // sent) that the work database will not empty is told, and the screen does not open on it.
  const core::Status emptied = ClearScreen();
  if (!emptied.ok()) {
    ShowClearFailure(b_, emptied);
    refused_at_load_ = true;
    App().Unload(*this).IgnoreError();
    return;
  }
  SUBSetMaker1();
  Picture1->SetPicture(100);
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
  const Design buttons[] = {{101, "終了"}, {102, "ｸﾘｱ"}, {999, ""}, {103, "印刷"}};
  for (int i = 0; i < 4; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, buttons[i].picture, 0, true, true, buttons[i].tip);
    startup::AddToolbarButton(*ImageList1, *Toolbar1, i + 1, info).IgnoreError();
  }
  ShowSendMenu(b_, {mnuUoe, mnuU_Proc1, mnuU_Proc2, mnuU_Proc3, mnuU_Line1, mnuU_Proc4});
  opening_ = true;
}

// The screen opens in the start state its Load left, the maker's caption green: the keys go to
// the maker combo, as after a clear, not to the part-number box that comes first in tab order.
void fWBxmr20::Form_Activate() {
  if (!opening_) return;
  opening_ = false;
  if (cmbMaker->Visible()) cmbMaker->SetFocus().IgnoreError();
}

void fWBxmr20::Form_Resize() {
  if (WindowState() == forms::kWindowMinimized) return;
  if (Height() < kMinHeight) SetHeight(kMinHeight);
  if (Width() < kMinWidth) SetWidth(kMinWidth);
  Picture1->Move(Width() - Picture1->Width() - 160, 70);
  StatusBar1->SetTop(Height() - 1035);
  StatusBar1->SetHeight(315);
  Toolbar1->Refresh();
}

void fWBxmr20::Form_Unload(int&) {
  // A screen that never opened keeps the layout the clerk left it in.
  if (refused_at_load_) return;
  common::SaveFormPos(b_, Name());
  common::SaveGridCols(b_, Name(), *TDBGrid1, "");
}

void fWBxmr20::Toolbar1_ButtonClick(int index) {
  if (index == 1) {
    ExitScreen();
  } else if (index == 2) {
    ClearForNewMaker();
  } else if (index == 4) {
    PrintList();
  }
}

// The exit hands the list over first; a list that cannot be handed over is told.
void fWBxmr20::ExitScreen() {
  const core::Status handed_over = WriteBexOutFromWbxmr20(b_);
  if (!handed_over.ok()) ShowBexOutFailure(b_, handed_over);
  App().Unload(*this).IgnoreError();
}

void fWBxmr20::ClearForNewMaker() {
  const core::Status emptied = ClearScreen();
  if (!emptied.ok()) {
    ShowClearFailure(b_, emptied);
    return;
  }
  cmbMaker->SetFocus().IgnoreError();
}

void fWBxmr20::SUBSetMaker1() {
  // A filling that cannot run shows one box and adds nothing.
  if (!b_.g.btr) {
    common::ShowBtrieveError(b_, 0);
    return;
  }
  auto& rec = b_.g.gudtMkrnm;
  // A makers file that cannot be read, missing or damaged, is told by its name, never lists
  // left empty without a word, nor lists of the makers before a read that failed.
  if (const std::int16_t open =
          common::OpenCatalog(b_, b_.g.gbytPosBlock, recmgr::MkrnmRecord::kFileName, rec.span());
      open != 0) {
    common::ReportCatalogFault(b_, recmgr::MkrnmRecord::kFileName, open);
    return;
  }
  // The clerk's input is handled before the lists are filled.
  b_.host.DoEventsTakingInput();
  std::vector<std::string> entries;
  std::string key = "  ";
  std::int16_t status =
      common::ReadCatalog(b_, recmgr::kOpGetFirst, b_.g.gbytPosBlock, rec.span(), key, 0);
  while (status == 0) {
    const std::string name =
        text::FromSjis(text::CutSjis(text::ToSjis(rec.Get(recmgr::MkrnmRecord::kMKRNAME)), 20));
    entries.push_back(name + std::string(15, ' ') + rec.Get(recmgr::MkrnmRecord::kMKRCODE));
    key = "  ";
    status = common::ReadCatalog(b_, recmgr::kOpGetNext, b_.g.gbytPosBlock, rec.span(), key, 0);
  }
  common::CloseCatalog(b_, b_.g.gbytPosBlock, rec.span());
  if (common::ReportCatalogFault(b_, recmgr::MkrnmRecord::kFileName, status)) return;
  for (const std::string& entry : entries) {
    cmbMaker->AddItem(entry).IgnoreError();
    LstMaker->AddItem(entry).IgnoreError();
  }
}

void fWBxmr20::Prompt(const char* message, std::optional<bool> maker,
                      std::optional<bool> part_no, std::optional<bool> quantity) {
  if (message != nullptr) StatusBar1->SetPanelText("Msg", message).IgnoreError();
  auto mark = [](forms::Label* l, std::optional<bool> on) {
    if (on) l->SetBackColor(*on ? kHighlight : kPlain);
  };
  mark(lblMaker, maker);
  mark(LBLjbuban, part_no);
  mark(LBLcount, quantity);
}

bool fWBxmr20::MakerReady(bool with_prompt) {
  if (cmbMaker->Visible()) {
    cmbMaker->SetFocus().IgnoreError();
    return false;
  }
  if (LstMaker->Visible()) {
    cmdmaker->SetFocus().IgnoreError();
    if (with_prompt) Prompt(kPromptMaker, true, std::nullopt, std::nullopt);
    return false;
  }
  return true;
}

void fWBxmr20::TakeMaker(const std::string& entry) {
  maker_code_ = vb::Right(entry, 2);
  Label3->SetCaption(vb::Left(entry, 17));
}

void fWBxmr20::cmbMaker_Click() {
  if (cmbMaker->ListIndex() < 0) return;
  cmdmaker->SetEnabled(false);
  TakeMaker(cmbMaker->List(cmbMaker->ListIndex()));
  cmbMaker->SetVisible(false);
  Label3->SetVisible(true);
  MskEdBox1->SetFocus().IgnoreError();
  SetPartNoMask();
}

void fWBxmr20::cmdmaker_Click() {
  LstMaker->SetVisible(true);
  cmbMaker->SetVisible(false);
  Label3->SetVisible(true);
  LstMaker->SetHeight(2250);
  LstMaker->ZOrder(0);
  Prompt(kPromptMaker, true, std::nullopt, std::nullopt);
}

void fWBxmr20::LstMaker_Click() {
  if (LstMaker->ListIndex() < 0) return;
  TakeMaker(LstMaker->List(LstMaker->ListIndex()));
  LstMaker->SetVisible(false);
  Label3->SetVisible(true);
  if (Label3->Caption().empty()) return;
  MskEdBox1->SetFocus().IgnoreError();
  SetPartNoMask();
  cmdmaker->SetEnabled(false);
}

void fWBxmr20::Maker_KeyDown(int& key_code) {
  if (key_code == forms::kKeyEscape) ClearForNewMaker();
}

void fWBxmr20::SetPartNoMask() {
  for (const MaskDesign& m : kMasks) {
    for (const char* maker : m.makers) {
      if (maker_code_ == maker) {
        MskEdBox1->SetMask(m.mask);
        MskEdBox1->SetMaxLength(m.length);
        return;
      }
    }
  }
  MskEdBox1->SetMask(">aaaaaaaaaaaaaaaaa");
  MskEdBox1->SetMaxLength(17);
}

void fWBxmr20::ResetPartNoBox(std::string_view text) {
  MskEdBox1->SetMask("");
  MskEdBox1->SetText(text).IgnoreError();
  SetPartNoMask();
}

void fWBxmr20::MskEdBox1_KeyPress(int& key_ascii) {
  if (key_ascii >= 'a' && key_ascii <= 'z') key_ascii -= 32;
}

void fWBxmr20::MskEdBox1_Change() {
  if (cmbMaker->Visible()) {
    cmbMaker->SetFocus().IgnoreError();
  } else if (LstMaker->Visible()) {
    cmdmaker->SetFocus().IgnoreError();
  } else {
    Prompt(kPromptPartNo, false, true, false);
  }
}

void fWBxmr20::MskEdBox1_KeyDown(int& key_code) {
  if (key_code == forms::kKeyReturn) {
    if (new_line_pending_ == 0) {
      subsetmaker2();
      return;
    }
    // The new line confirmed from the part-number box: its quantity as the box holds it.
    NormaliseQuantity();
    RecalcTotal();
    Data1->Recordset().Move(1).IgnoreError();
    MskEdBox1->SetFocus().IgnoreError();
    bxmrno->SetCaption("");
    ResetPartNoBox(" ");
    txtcount->SetText("");
    return;
  }
  if (key_code == forms::kKeyUp || key_code == forms::kKeyDown) {
    TDBGrid1_Click();
    fwBxmr20_UPDOWN(static_cast<std::int16_t>(key_code));
  }
  if (bxmrno->Caption().empty()) new_line_pending_ = 0;
}

void fWBxmr20::Command1_Click(int index) {
  if (index == 0) {
    AddCommand();
  } else {
    DeleteCommand();
  }
}

void fWBxmr20::AddCommand() {
  if (!MakerReady(true)) return;
  if (!LineLoaded()) {
    subsetmaker2();
    return;
  }
  SetQuantity();
  ResetPartNoBox(" ");
  txtcount->SetText("");
  bxmrno->SetCaption("");
  // Past the last line: no line is current and the boxes stay empty for the next entry.
  forms::Recordset& rs = Data1->Recordset();
  rs.MoveLast().IgnoreError();
  rs.Move(1).IgnoreError();
}

}  // namespace ordering
