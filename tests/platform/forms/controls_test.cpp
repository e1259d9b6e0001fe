// The control kinds: masked box, lists, buttons, status bar, toolbar, printer, screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/forms/driver.h"

namespace forms_test {
namespace {

using forms::Application;
using forms::Driver;

class KindsForm : public forms::Form {
 public:
  explicit KindsForm(Application& app) : Form(app, "fKinds") {
    txt = Add<forms::TextBox>("txt");
    msk = Add<forms::MaskEdBox>("MskEdBox1");
    cmb = Add<forms::ComboBox>("cmbMaker");
    lst = Add<forms::ListBox>("lstCarName");
    chk = Add<forms::CheckBox>("chk");
    fra = Add<forms::Frame>("fra");
    opt0 = Add<forms::OptionButton>("opt", 0, fra);
    opt1 = Add<forms::OptionButton>("opt", 1, fra);
    lbl = Add<forms::Label>("lblCountTitle");
    sb = Add<forms::StatusBar>("StatusBar1");
    il = Add<forms::ImageList>("ImageList1");
    tb = Add<forms::Toolbar>("Toolbar1");
  }
  forms::TextBox* txt;
  forms::MaskEdBox* msk;
  forms::ComboBox* cmb;
  forms::ListBox* lst;
  forms::CheckBox* chk;
  forms::Frame* fra;
  forms::OptionButton* opt0;
  forms::OptionButton* opt1;
  forms::Label* lbl;
  forms::StatusBar* sb;
  forms::ImageList* il;
  forms::Toolbar* tb;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = app.Load<KindsForm>("fKinds").value();
    ASSERT_TRUE(form->Show().ok());
  }
  Application app;
  Driver driver{app};
  KindsForm* form = nullptr;
};

TEST_F(ControlsTest, LabelBackColorReadsBackExactlyAsAssigned) {
  form->lbl->SetBackColor(forms::kColorGreen);
  EXPECT_EQ(form->lbl->BackColor(), 0xFF00u);
  form->lbl->SetBackColor(0x8000000F);
  EXPECT_EQ(form->lbl->BackColor(), forms::kColorButtonFace);
  EXPECT_EQ(driver.Property(*form->lbl, "BackColor").value(), "&H8000000F&");
}

TEST_F(ControlsTest, MaskedBoxTextPromptsAndClipText) {
  forms::MaskEdBox& m = *form->msk;
  m.SetMask(">aaaaa-aaaaa");
  EXPECT_EQ(m.PositionCount(), 10);
  EXPECT_EQ(m.Text(), "_____-_____");
  ASSERT_TRUE(driver.Type(m, "ab1-?cd").ok());  // "-" and "?" fit no letter-or-digit position
  EXPECT_EQ(m.Text(), "AB1CD-_____");
  EXPECT_EQ(m.ClipText(), "AB1CD");
  m.SetPromptInclude(false);
  EXPECT_EQ(m.Text(), "AB1CD-     ");
  m.SetPromptInclude(true);
  // Assigning with the prompt left out fills the positions from the start.
  m.SetPromptInclude(false);
  ASSERT_TRUE(m.SetText("12345-678").ok());
  m.SetPromptInclude(true);
  EXPECT_EQ(m.Text(), "12345-678__");
  EXPECT_EQ(m.SetText("12345-6789012").code(), forms::kErrInvalidPropertyValue);
  EXPECT_EQ(m.SetText("1234!").code(), forms::kErrInvalidPropertyValue);
  EXPECT_EQ(m.ClipText(), "12345678");  // unchanged by the failed assignments
  // A blank prompt; removing the mask leaves a plain box.
  m.SetPromptChar(" ");
  EXPECT_EQ(m.Text(), "12345-678  ");
  m.SetMask("");
  EXPECT_EQ(m.Text(), "");
  ASSERT_TRUE(m.SetText(" ").ok());
  EXPECT_EQ(m.Text(), " ");
}

TEST_F(ControlsTest, MaskedBoxDigitPositionsAndBackspace) {
  forms::MaskEdBox& m = *form->msk;
  m.SetMask("##/##");
  ASSERT_TRUE(driver.Type(m, "1x2").ok());
  EXPECT_EQ(m.Text(), "12/__");
  ASSERT_TRUE(driver.Type(m, "3").ok());
  EXPECT_EQ(m.Text(), "12/3_");
  ASSERT_TRUE(driver.Press(m, forms::kKeyBack).ok());
  ASSERT_TRUE(driver.Press(m, forms::kKeyBack).ok());
  EXPECT_EQ(m.Text(), "1_/__");
}

TEST_F(ControlsTest, ComboClickOnPickAndOnListIndexByCodeButNotOnClear) {
  std::vector<std::string> clicks;
  forms::ComboBox& c = *form->cmb;
  c.Click = [&] { clicks.push_back(c.Text()); };
  for (const char* m : {"TOYOTA  TY", "NISSAN  NS", "SUBARU  SU"}) ASSERT_TRUE(c.AddItem(m).ok());
  EXPECT_EQ(c.ListCount(), 3);
  ASSERT_TRUE(c.SetListIndex(1).ok());
  ASSERT_TRUE(driver.Pick(c, 2).ok());
  ASSERT_TRUE(driver.Pick(c, 2).ok());  // the same item again is still a pick
  ASSERT_TRUE(c.SetListIndex(-1).ok());
  c.Clear();
  EXPECT_EQ(clicks, (std::vector<std::string>{"NISSAN  NS", "SUBARU  SU", "SUBARU  SU"}));
  EXPECT_EQ(c.ListIndex(), -1);
  EXPECT_EQ(c.SetListIndex(5).code(), forms::kErrInvalidPropertyValue);
}

// Clear empties a combo's text part with its list, in every style, as a combo box's reset does,
// and raises no Change. Before, an editable combo kept the text it showed (a displacement the
// next vehicle's empty list did not hold).
TEST_F(ControlsTest, ComboClearEmptiesTheTextWithTheList) {
  forms::ComboBox& c = *form->cmb;
  int changes = 0;
  c.Change = [&] { ++changes; };
  for (int style : {forms::ComboBox::kDropDownCombo, forms::ComboBox::kSimpleCombo,
                    forms::ComboBox::kDropDownList}) {
    SCOPED_TRACE(style);
    c.SetStyle(style);
    for (const char* item : {"1300", "1500"}) ASSERT_TRUE(c.AddItem(item).ok());
    ASSERT_TRUE(c.SetText(style == forms::ComboBox::kDropDownList ? "1500" : "1800").ok());
    changes = 0;
    c.Clear();
    EXPECT_EQ(c.Text(), "");
    EXPECT_EQ(c.ListCount(), 0);
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(changes, 0);
  }
}

TEST_F(ControlsTest, ComboDropDownRefillsBeforeThePick) {
  forms::ComboBox& c = *form->cmb;
  c.SetStyle(forms::ComboBox::kDropDownList);
  c.DropDown = [&] {
    c.Clear();
    c.AddItem("A").IgnoreError();
    c.AddItem("B").IgnoreError();
  };
  ASSERT_TRUE(driver.DropDown(c).ok());
  ASSERT_TRUE(driver.Pick(c, std::string_view("B")).ok());
  EXPECT_EQ(c.Text(), "B");
  EXPECT_EQ(c.SetText("C").code(), forms::kErrPropertyReadOnly);
  ASSERT_TRUE(c.SetText("A").ok());
  EXPECT_EQ(c.ListIndex(), 0);
  ASSERT_TRUE(driver.Type(c, "x").ok());  // a drop-down list takes no typing
  EXPECT_EQ(c.Text(), "A");
}

// Picking from a combo's list while another control has the focus: DropDown comes before the
// combo's GotFocus, then the pick's Click.
TEST_F(ControlsTest, ComboDropDownComesBeforeItsGotFocus) {
  forms::ComboBox& c = *form->cmb;
  std::vector<std::string> order;
  for (const char* item : {"A", "B"}) c.AddItem(item).IgnoreError();
  c.DropDown = [&] { order.push_back("DropDown"); };
  c.GotFocus = [&] { order.push_back("GotFocus"); };
  c.Click = [&] { order.push_back("Click " + c.Text()); };
  form->txt->LostFocus = [&] { order.push_back("txt.LostFocus"); };
  ASSERT_TRUE(form->txt->SetFocus().ok());
  ASSERT_TRUE(driver.DropDown(c).ok());
  ASSERT_TRUE(driver.Pick(c, 1).ok());
  EXPECT_EQ(order, (std::vector<std::string>{"DropDown", "txt.LostFocus", "GotFocus", "Click B"}));
}

// A drop-down list has no text of its own: its keys choose among its items, each choice with its
// Click. Down and Up step the choice; a typed character chooses the next item that begins with
// it (letters without case), from the one after the choice round to the first; a character no
// item begins with, Backspace and Ctrl+A change nothing.
TEST_F(ControlsTest, ADropDownListsKeysChooseAmongItsItems) {
  forms::ComboBox& c = *form->cmb;
  c.SetStyle(forms::ComboBox::kDropDownList);
  for (const char* item : {"東和自動車  TW", "Alpha", "beta", "Bravo", "alpha2"}) {
    ASSERT_TRUE(c.AddItem(item).ok());
  }
  std::vector<std::string> clicks;
  int changes = 0;
  c.Click = [&] { clicks.push_back(c.Text()); };
  c.Change = [&] { ++changes; };
  struct Step {
    int key;         // pressed, when `typed` is empty
    int shift;
    const char* typed;
    const char* text;  // the combo's text after it
    const char* click;  // the Click it raised, "" none
  };
  const Step steps[] = {
      {forms::kKeyDown, 0, "", "東和自動車  TW", "東和自動車  TW"},
      {forms::kKeyDown, 0, "", "Alpha", "Alpha"},
      {0, 0, "b", "beta", "beta"},
      {0, 0, "B", "Bravo", "Bravo"},
      {0, 0, "b", "beta", "beta"},  // round to the first that begins with it
      {0, 0, "a", "alpha2", "alpha2"},
      {0, 0, "9", "alpha2", ""},
      {0, 0, "東", "東和自動車  TW", "東和自動車  TW"},
      {forms::kKeyUp, 0, "", "東和自動車  TW", ""},  // the first item: nothing above it
      {forms::kKeyBack, 0, "", "東和自動車  TW", ""},
      {'A', forms::kCtrlMask, "", "東和自動車  TW", ""},
      {forms::kKeyDelete, 0, "", "東和自動車  TW", ""},
  };
  ASSERT_TRUE(c.SetFocus().ok());
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(*s.typed ? s.typed : "key ") + std::to_string(s.key));
    clicks.clear();
    if (*s.typed) {
      ASSERT_TRUE(driver.Type(c, s.typed).ok());
    } else {
      ASSERT_TRUE(driver.Press(c, s.key, s.shift).ok());
    }
    EXPECT_EQ(c.Text(), s.text);
    EXPECT_EQ(c.List(c.ListIndex()), s.text);
    EXPECT_EQ(clicks, *s.click ? std::vector<std::string>{s.click} : std::vector<std::string>{});
  }
  EXPECT_EQ(changes, 0) << "a drop-down list has no text that changes";
}

TEST_F(ControlsTest, EditableComboTypingClearsTheSelection) {
  forms::ComboBox& c = *form->cmb;
  int changes = 0;
  c.Change = [&] { ++changes; };
  c.AddItem("1500").IgnoreError();
  ASSERT_TRUE(driver.Pick(c, 0).ok());
  c.SetSelStart(4);
  ASSERT_TRUE(driver.Type(c, "0").ok());
  EXPECT_EQ(c.Text(), "15000");
  EXPECT_EQ(c.ListIndex(), -1);
  EXPECT_EQ(changes, 1);
}

// The text box, the plain masked box and the text part of a combo edit alike: the selection is
// clamped to the text, MaxLength stops typing, Backspace and Delete take a character, a
// selection is replaced.
TEST_F(ControlsTest, TheThreeTextBoxesEditAlike) {
  forms::TextBox& t = *form->txt;
  forms::MaskEdBox& m = *form->msk;
  forms::ComboBox& c = *form->cmb;
  for (forms::Control* box : {static_cast<forms::Control*>(&t), static_cast<forms::Control*>(&m),
                              static_cast<forms::Control*>(&c)}) {
    auto& e = dynamic_cast<forms::TextEditing&>(*box);
    auto set = [&](std::string_view text) {
      if (box == &t) t.SetText(text);
      if (box == &m) m.SetText(text).IgnoreError();
      if (box == &c) c.SetText(text).IgnoreError();
    };
    e.SetMaxLength(5);
    set("ABCDEFG");
    EXPECT_EQ(e.Text(), "ABCDE") << box->Key();  // cut to MaxLength
    e.SetSelStart(3);
    e.SetSelLength(10);
    EXPECT_EQ(e.SelLength(), 2) << box->Key();  // clamped to the text
    EXPECT_EQ(e.SelText(), "DE") << box->Key();
    e.SetSelStart(99);
    EXPECT_EQ(e.SelStart(), 5) << box->Key();
    ASSERT_TRUE(driver.Type(*box, "X").ok());
    EXPECT_EQ(e.Text(), "ABCDE") << box->Key();  // full
    e.SetSelStart(1);
    e.SetSelLength(2);
    ASSERT_TRUE(driver.Type(*box, "日").ok());
    EXPECT_EQ(e.Text(), "A日DE") << box->Key();
    ASSERT_TRUE(driver.Press(*box, forms::kKeyBack).ok());
    ASSERT_TRUE(driver.Press(*box, forms::kKeyDelete).ok());
    EXPECT_EQ(e.Text(), "AE") << box->Key();
    EXPECT_EQ(e.SelStart(), 1) << box->Key();
  }
}

TEST_F(ControlsTest, ListBoxArrowsAndPicks) {
  forms::ListBox& l = *form->lst;
  l.AddItem("a").IgnoreError();
  l.AddItem("b").IgnoreError();
  l.AddItem("z", 0).IgnoreError();
  EXPECT_EQ(l.List(0), "z");
  EXPECT_EQ(l.NewIndex(), 0);
  ASSERT_TRUE(driver.Pick(l, 1).ok());
  ASSERT_TRUE(driver.Press(l, forms::kKeyDown).ok());
  EXPECT_EQ(l.Text(), "b");
  ASSERT_TRUE(l.RemoveItem(2).ok());
  EXPECT_EQ(l.ListIndex(), -1);
}

TEST_F(ControlsTest, CheckAndOptionButtonsRaiseClickOnValueByCode) {
  int chk_clicks = 0, opt_clicks = 0;
  form->chk->Click = [&] { ++chk_clicks; };
  form->opt1->Click = [&] { ++opt_clicks; };
  form->chk->SetValue(1);
  ASSERT_TRUE(driver.Click(*form->chk).ok());
  EXPECT_EQ(form->chk->Value(), 0);
  EXPECT_EQ(chk_clicks, 2);
  form->opt0->SetValue(true);
  ASSERT_TRUE(driver.Click(*form->opt1).ok());
  EXPECT_FALSE(form->opt0->Value());
  EXPECT_TRUE(form->opt1->Value());
  EXPECT_EQ(opt_clicks, 1);
  // A hidden frame hides its options.
  form->fra->SetVisible(false);
  EXPECT_EQ(driver.Click(*form->opt0).code(), forms::kErrNotReachable);
}

TEST_F(ControlsTest, StatusBarPanelsByKeyAndDateTimeFromTheClock) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 15;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_isdst = -1;
  auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  core::SetClock([fixed] { return fixed; });
  forms::StatusBar& sb = *form->sb;
  ASSERT_TRUE(sb.AddPanel("Msg").ok());
  ASSERT_TRUE(sb.AddPanel("Date", forms::StatusBar::kDatePanel).ok());
  ASSERT_TRUE(sb.AddPanel("Time", forms::StatusBar::kTimePanel).ok());
  EXPECT_EQ(sb.AddPanel("Msg").code(), forms::kErrInvalidCall);
  ASSERT_TRUE(sb.SetPanelText("Msg", "部品コードを入力して下さい．").ok());
  EXPECT_EQ(sb.PanelText(1), "部品コードを入力して下さい．");
  EXPECT_EQ(sb.PanelText("Date"), "2026/12/15");
  EXPECT_EQ(sb.PanelText("Time"), "09:05");
  core::SetClock([fixed] { return fixed + std::chrono::minutes(61); });
  EXPECT_EQ(sb.PanelText("Time"), "10:06");
  core::SetClock(nullptr);
  EXPECT_EQ(sb.SetPanelText("Nope", "x").code(), forms::kErrSubscript);
  sb.SetStyle(forms::StatusBar::kSimple);
  sb.SetSimpleText("simple");
  EXPECT_EQ(sb.DumpState(), "simple=\"simple\"");
}

// A status bar sits at the bottom and a toolbar at the top of the form's client area, as wide as
// it, whatever the program gives as their place, and follow the form's size and its menu bar; with
// Align none they stay where they are put. Panels have no fixed width unless given one.
TEST_F(ControlsTest, StatusBarAndToolbarAreAlignedToTheirEdge) {
  forms::StatusBar& sb = *form->sb;
  forms::Toolbar& tb = *form->tb;
  form->Move(0, 0, 12000, 8475);
  sb.Move(0, 7440, 6000, 315);
  tb.Move(300, 100, 5000, 465);
  auto geometry = [](const forms::Control& c) {
    return std::vector<forms::Twips>{c.Left(), c.Top(), c.Width(), c.Height()};
  };
  // Client area without a menu bar: 11880 x (8475 - 120 - 285).
  EXPECT_EQ(geometry(sb), (std::vector<forms::Twips>{0, 8070 - 315, 11880, 315}));
  EXPECT_EQ(geometry(tb), (std::vector<forms::Twips>{0, 0, 11880, 465}));
  form->AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");  // the menu bar takes 300 twips
  EXPECT_EQ(sb.Top(), 8070 - 300 - 315);
  ASSERT_TRUE(driver.Resize(*form, 15000, 10000).ok());
  EXPECT_EQ(geometry(sb), (std::vector<forms::Twips>{0, 10000 - 705 - 315, 14880, 315}));
  EXPECT_EQ(tb.Width(), 14880);
  sb.SetHeight(400);
  EXPECT_EQ(sb.Top(), 10000 - 705 - 400);
  sb.SetAlign(forms::kAlignNone);
  sb.Move(600, 700, 5000, 315);
  EXPECT_EQ(geometry(sb), (std::vector<forms::Twips>{600, 700, 5000, 315}));
  ASSERT_TRUE(sb.AddPanel("Msg").ok());
  ASSERT_TRUE(sb.AddPanel("Fixed", forms::StatusBar::kTextPanel, "", 2000).ok());
  EXPECT_EQ(sb.PanelAt(1).width, 0);
  EXPECT_EQ(sb.PanelAt(2).width, 2000);
}

// A picture box with AutoSize takes its picture's size and its border, from the back end's
// pixels; a back end without pixels leaves it as designed.
TEST(PictureBoxTest, AutoSizeTakesThePicturesSize) {
  struct Pixels : forms::HeadlessBackend {
    std::optional<forms::PixelSize> PictureSize(forms::PictureId id) const override {
      if (id == 100) return forms::PixelSize{120, 20};
      return std::nullopt;
    }
  };
  for (bool pixels : {true, false}) {
    Application app(pixels ? std::make_unique<Pixels>() : nullptr);
    auto* form = app.Load<forms::Form>("fPic", std::string("fPic")).value();
    auto* pic = form->Add<forms::PictureBox>("Picture1");
    pic->Move(11280, 70, 480, 390);
    pic->SetAutoSize(true);
    pic->SetPicture(100);
    EXPECT_EQ(pic->Width(), pixels ? 122 * 15 : 480) << pixels;
    EXPECT_EQ(pic->Height(), pixels ? 22 * 15 : 390) << pixels;
    pic->SetBorderStyle(0);
    EXPECT_EQ(pic->Width(), pixels ? 120 * 15 : 480) << pixels;
    EXPECT_EQ(pic->Left(), 11280);
  }
}

TEST_F(ControlsTest, ToolbarButtonsSeparatorsAndNoFocus) {
  forms::Toolbar& tb = *form->tb;
  tb.SetImageList(form->il);
  form->il->SetImageSize(20, 20);
  const int pictures[] = {101, 102, 999, 103};
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(form->il->Add(pictures[i - 1], i).ok());
    int style =
        pictures[i - 1] == 999 ? forms::Toolbar::kButtonSeparator : forms::Toolbar::kButtonDefault;
    ASSERT_TRUE(tb.AddButton(i, style, i).ok());
  }
  tb.SetButtonToolTip(1, "終了").IgnoreError();
  tb.SetButtonEnabled(4, false).IgnoreError();
  std::vector<int> clicks;
  tb.ButtonClick = [&](int i) { clicks.push_back(i); };
  ASSERT_TRUE(form->txt->SetFocus().ok());
  ASSERT_TRUE(driver.ClickToolbar(tb, 1).ok());
  EXPECT_EQ(driver.ClickToolbar(tb, 3).code(), forms::kErrNotReachable);  // separator
  EXPECT_EQ(driver.ClickToolbar(tb, 4).code(), forms::kErrNotReachable);  // disabled
  EXPECT_EQ(driver.ClickToolbar(tb, 9).code(), forms::kErrNotReachable);
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_TRUE(form->txt->HasFocus());
  EXPECT_EQ(form->il->ImageAt(3), 999);
  EXPECT_EQ(tb.ButtonAt(4).image, 4);
  EXPECT_EQ(tb.SetButtonVisible(12, false).code(), forms::kErrSubscript);
}

TEST_F(ControlsTest, ScreenPointerAndSize) {
  app.Screen().SetMousePointer(forms::kPointerHourglass);
  EXPECT_EQ(app.Screen().MousePointer(), 11);
  EXPECT_EQ(app.Screen().Width(), 1024 * 15);
  EXPECT_EQ(forms::Screen::TwipsPerPixelX(), 15);
  EXPECT_EQ(app.Screen().ActiveForm(), form);
}

TEST_F(ControlsTest, ControlArrayMembersAndTheIndexInTheirEvents) {
  forms::ControlArray<forms::OptionButton> opt(*form, "opt");
  EXPECT_EQ(opt.Count(), 2);
  EXPECT_EQ(opt.LBound(), 0);
  EXPECT_EQ(opt.UBound(), 1);
  EXPECT_EQ(opt(1), form->opt1);
  EXPECT_EQ(opt(7), nullptr);
  std::vector<int> clicked;
  opt.ForEach(
      [&](forms::OptionButton& o, int i) { o.Click = [&clicked, i] { clicked.push_back(i); }; });
  ASSERT_TRUE(driver.Click(*opt(1)).ok());
  ASSERT_TRUE(driver.Click(*driver.Find("fKinds.opt(0)")).ok());
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
  EXPECT_EQ(form->Add<forms::OptionButton>("opt", 1), nullptr);  // the index is taken
}

TEST_F(ControlsTest, DumpShowsOnlyVisibleControls) {
  form->txt->SetText("abc");
  form->lst->SetVisible(false);
  std::string dump = form->Dump();
  EXPECT_NE(dump.find("  TextBox txt text=\"abc\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("lstCarName"), std::string::npos) << dump;
  EXPECT_NE(dump.find("OptionButton opt(1)"), std::string::npos) << dump;
}

TEST(PrinterTest, RecordsLinesWithFontsPagesAndTheEnd) {
  Application app;
  Driver driver(app);
  forms::Printer& p = app.Printer();
  EXPECT_EQ(p.DeviceName().value(), "Headless Printer");
  p.SetFontName("ＭＳ 明朝");
  p.SetFontSize(12);
  ASSERT_TRUE(p.Print("見積書").ok());
  p.SetFontSize(9.75);
  ASSERT_TRUE(p.Print("line 2").ok());
  ASSERT_TRUE(p.NewPage().ok());
  ASSERT_TRUE(p.Print("page 2").ok());
  ASSERT_TRUE(p.EndDoc().ok());
  const auto& jobs = driver.Headless().PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].pages.size(), 2u);
  EXPECT_EQ(jobs[0].pages[0].lines[1].font_size, 9.75);
  EXPECT_EQ(jobs[0].pages[1].lines[0].text, "page 2");
  EXPECT_EQ(forms::PrintJobLines(jobs[0])[1], "  line font=\"ＭＳ 明朝\" size=12 \"見積書\"");
}

// A line break inside a printed item breaks the line: an item of CR LF alone advances by two
// lines, as the list prints rely on.
TEST(PrinterTest, LineBreaksInsideAnItemBreakTheLine) {
  struct Case {
    const char* item;
    std::vector<std::string> lines;
  } cases[] = {
      {"見積書", {"見積書"}}, {"a\r\nb", {"a", "b"}}, {"\r\n", {"", ""}},
      {"x\n", {"x", ""}},     {"1\r2", {"1", "2"}},   {"", {""}},
  };
  for (const Case& c : cases) {
    Application app;
    Driver driver(app);
    ASSERT_TRUE(app.Printer().Print(c.item).ok());
    ASSERT_TRUE(app.Printer().EndDoc().ok());
    std::vector<std::string> got;
    for (const forms::PrintedLine& l : driver.Headless().PrintJobs()[0].pages[0].lines) {
      got.push_back(l.text);
    }
    EXPECT_EQ(got, c.lines) << forms::QuoteText(c.item);
  }
}

// A line that does not fit below the lines before it starts a new page; each line is as high as
// its font (a point is 20 twips) and NewPage starts at the top again.
TEST(PrinterTest, ALineThatDoesNotFitStartsANewPage) {
  Application app;
  Driver driver(app);
  driver.Headless().SetPrinter(forms::PrinterInfo{"Headless Printer", "headless", "NUL:", 1000});
  forms::Printer& p = app.Printer();
  EXPECT_EQ(p.ScaleHeight().value(), 1000);
  p.SetFontSize(11);  // 220 twips: four lines to a page
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(p.Print("line " + std::to_string(i)).ok());
  EXPECT_EQ(p.CurrentY(), 220);
  p.SetFontSize(8);  // 160 twips: fits below the fifth line
  ASSERT_TRUE(p.Print("small").ok());
  ASSERT_TRUE(p.Print("a\r\nb\r\nc\r\nd").ok());  // the last of them goes to page 3
  ASSERT_TRUE(p.NewPage().ok());
  ASSERT_TRUE(p.Print("after NewPage").ok());
  ASSERT_TRUE(p.EndDoc().ok());
  const forms::PrintJob& job = driver.Headless().PrintJobs()[0];
  ASSERT_EQ(job.pages.size(), 4u);
  EXPECT_EQ(job.pages[0].lines.size(), 4u);
  EXPECT_EQ(job.pages[0].lines[3].top, 660);
  EXPECT_EQ(job.pages[1].lines.front().text, "line 5");
  EXPECT_EQ(job.pages[1].lines.front().top, 0);
  EXPECT_EQ(job.pages[1].lines.size(), 5u);  // line 5, small, a, b, c (160 each after 220)
  EXPECT_EQ(job.pages[2].lines.front().text, "d");
  EXPECT_EQ(job.pages[3].lines.front().text, "after NewPage");
  std::vector<std::string> transcript = forms::PrintJobLines(job);
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "  page"), 3);
}

TEST(PrinterTest, NoPrinterIsAFailureTheCallerCanTrap) {
  Application app;
  Driver driver(app);
  driver.Headless().SetPrinter(std::nullopt);
  EXPECT_EQ(app.Printer().Print("x").code(), forms::kErrPrinter);
  EXPECT_EQ(app.Printer().EndDoc().code(), forms::kErrPrinter);
  EXPECT_EQ(app.Printer().DeviceName().status().code(), forms::kErrPrinter);
  EXPECT_TRUE(driver.Headless().PrintJobs().empty());
}

// A line's ends place its box (what containers and renderers read); a change of the ends is
// reported even when the box stays, as when the line turns over its diagonal.
TEST(LineTest, EndsPlaceTheBoxAndEveryChangeIsReported) {
  struct Recorder : forms::HeadlessBackend {
    void ControlChanged(forms::Control& c, forms::Property p) override {
      if (c.Kind() == forms::ControlKind::kLine) changes.push_back(p);
    }
    void FormChanged(forms::Form&, forms::Property p) override { form_changes.push_back(p); }
    std::vector<forms::Property> changes, form_changes;
  };
  auto backend = std::make_unique<Recorder>();
  Recorder* rec = backend.get();
  Application app(std::move(backend));
  Driver driver(app);
  auto* form = app.Load<forms::Form>("fLine", std::string("fLine")).value();
  auto* line = form->Add<forms::Line>("Line1");
  EXPECT_EQ(line->BorderColor(), forms::kColorWindowText);
  EXPECT_EQ(line->BorderWidth(), 1);

  line->SetEnds(3000, 200, 1000, 800);
  EXPECT_EQ(line->Left(), 1000);
  EXPECT_EQ(line->Top(), 200);
  EXPECT_EQ(line->Width(), 2000);
  EXPECT_EQ(line->Height(), 600);
  rec->changes.clear();
  line->SetEnds(1000, 200, 3000, 800);  // the same box
  EXPECT_EQ(rec->changes, std::vector<forms::Property>{forms::Property::kGeometry});
  rec->changes.clear();
  line->SetX2(3000);  // no change at all
  EXPECT_TRUE(rec->changes.empty());
  line->SetY2(200);
  EXPECT_EQ(line->Height(), 0);

  line->SetBorderWidth(0);
  EXPECT_EQ(line->BorderWidth(), 1);
  line->SetBorderWidth(2);
  line->SetBorderColor(forms::kColorGreen);
  struct Case {
    const char* property;
    const char* value;
  } cases[] = {{"X1", "1000"},
               {"Y1", "200"},
               {"X2", "3000"},
               {"Y2", "200"},
               {"BorderColor", "&HFF00&"},
               {"BorderWidth", "2"},
               {"Visible", "True"}};
  for (const Case& c : cases) {
    auto got = driver.Property(*line, c.property);
    ASSERT_TRUE(got.ok()) << c.property;
    EXPECT_EQ(got.value(), c.value) << c.property;
  }

  form->SetPicture(13);
  EXPECT_EQ(rec->form_changes.back(), forms::Property::kPicture);
  EXPECT_EQ(driver.Property(*form, "Picture").value(), "13");
  ASSERT_TRUE(form->Show().ok());
  EXPECT_EQ(form->Dump(),
            "form fLine caption=\"\" [active] picture=13\n"
            "  Line Line1 from 1000,200 to 3000,200 color=&HFF00& width=2\n");
  line->SetVisible(false);
  EXPECT_EQ(form->Dump(), "form fLine caption=\"\" [active] picture=13\n");
  EXPECT_FALSE(line->CanHaveFocus());
}

}  // namespace
}  // namespace forms_test
