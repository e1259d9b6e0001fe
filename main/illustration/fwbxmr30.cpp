/*
 * Runs the illustration index window: the constructor builds the controls and wires their events,
 * and the handlers turn keys, clicks and menu commands into changes of the page, the current
 * reference, the picks and the image window. The state shared by these steps, such as CurrentRef,
 * current_group, Page and the image window handle, sits in b_.g.illust and not in the form. A mark
 * is drawn on the image window itself, so each time that window is made anew HilightCurrentRef has
 * to follow. Picks go through the pick table, which menu1_Click turns into estimate lines before
 * it unloads the viewer and starts the translation.
 */
#include "main/illustration/fwbxmr30.h"

#include <cmath>
#include <string>

#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/illustration/bas_wbxmr30.h"
#include "main/startup/toolbar.h"
#include "platform/core/clock.h"
#include "platform/forms/types.h"
#include "platform/imagewin/imagewin.h"

namespace illustration {
namespace {

using common::kGothic;
using common::Place;
// Both the size the constructor gives the window and the least size LayoutViewer allows. The
// growth LayoutViewer spreads over the controls is measured from these values, so they must match
// the coordinates in the constructor.
constexpr double kMinHeight = 8475;
constexpr double kMinWidth = 12000;
constexpr int kKeyMultiply = 106;  // "*" of the numeric keypad

// An index of 0 or more makes the label an element of a control array, reached as Label2(5); the
// default -1 is passed for the labels that stand alone.
forms::Label* MakeLabel(forms::Form& f, const char* name, const char* caption, double left,
                        double top, double width, double height, int index = -1) {
  auto* l = Place<forms::Label>(f, name, left, top, width, height, index);
  l->SetCaption(caption);
  return l;
}

}  // namespace

std::uint8_t NextColourScheme(std::uint8_t scheme) {
  // Scheme 4 goes back to 0, and so does a value beyond the range: 9 gives 0, not 1.
  return scheme >= 4 ? 0 : static_cast<std::uint8_t>(scheme + 1);
}

// The scheme is taken by reference so that a value out of range is put right where the caller
// keeps it, not just read as 0.
std::pair<std::uint8_t, std::uint8_t> SchemeColours(std::uint8_t& scheme) {
  switch (scheme) {
    case 0:
      return {1, 0};
    case 1:
      return {0, 3};
    case 2:
      return {0, 6};
    case 3:
      return {1, 5};
    case 4:
      return {7, 1};
    default:
      scheme = 0;
      return {1, 0};
  }
}

std::int32_t HighlightAttribute(std::uint8_t first_state, std::uint8_t second_state,
                                std::uint8_t scheme) {
  // Has to come before the lambda: the call may set this function's own copy of the scheme to 0,
  // and the lambda captures that corrected value.
  const auto [first, second] = SchemeColours(scheme);
  auto code = [scheme](std::uint8_t state, std::uint8_t own) -> std::int32_t {
    switch (state) {
      case kStatePicked:
        return scheme == 3 ? 6 : 5;
      case kStateCurrent:
        return scheme == 2 ? 7 : (scheme == 3 ? 0 : 6);
      case kStatePickedCurrent:
        return 4;
      default:
        // A plain state takes the scheme's own colour for that half, which is why the caller
        // passes a different `own` for each.
        return own;
    }
  };
  // Under scheme 0, picked with plain gives 5 * 256 + 0 = 1280; under scheme 3, current with plain
  // gives 0 * 256 + 5 = 5.
  return code(first_state, first) * 256 + code(second_state, second);
}

// The positions are the design in twips for the minimum window size. Controls are placed first and
// the events attached last, since the handlers and the ForEach loops need the controls and menus
// to exist.
fWBxmr30::fWBxmr30(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr30"), b_(b) {
  SetCaption("絵目次");
  SetFont(kGothic, 11.25);
  Move(0, 0, kMinWidth, kMinHeight);
  Toolbar1 = Place<forms::Toolbar>(*this, "Toolbar1", 0, 0, 11880, 465);
  ImageList1 = Add<forms::ImageList>("ImageList1");
  Picture2 = Place<forms::PictureBox>(*this, "Picture2", 8940, 40, 1830, 334);
  Picture2->SetTabStop(false);
  Picture2->SetBorderStyle(0);
  Label5 = MakeLabel(*this, "Label5", "グループ：", 120, 540, 1215, 255);
  MakeLabel(*this, "Label2", "", 1300, 540, 4815, 315, 1);
  MakeLabel(*this, "Label2", "", 10740, 540, 375, 315, 2);
  MakeLabel(*this, "Label1", "/", 11100, 540, 315, 315, 3);
  MakeLabel(*this, "Label2", "", 11400, 540, 375, 315, 4);
  Picture1 = Place<forms::PictureBox>(*this, "Picture1", 60, 900, 11715, 5895);
  Picture1->SetBackColor(forms::kColorWhite);
  Label3 = MakeLabel(*this, "Label3", "部品ｺｰﾄﾞ：", 120, 6940, 1215, 255);
  MakeLabel(*this, "Label2", "", 1380, 6900, 1035, 315, 5);
  Label4 = MakeLabel(*this, "Label4", "部品名称：", 2640, 6940, 1215, 255);
  MakeLabel(*this, "Label2", "", 3960, 6900, 4995, 315, 6);
  const char* buttons[] = {"翻  訳", "キャンセル", "前ページ", "次ページ"};
  // The left edges come to 4620, 6420, 8220 and 10020. The index is also what Command1_Click
  // switches on, so the order of the captions is fixed by it.
  for (int i = 0; i < 4; ++i) {
    Place<forms::CommandButton>(*this, "Command1", 4620 + 1800 * i, 7320, 1515, 435, i)
        ->SetCaption(buttons[i]);
  }
  // The picture box first, so that it has the focus when the window opens.
  Picture1->SetTabIndex(0);

  AddMenu("mainmenu", "ﾌｧｲﾙ(&F)", nullptr, {}, 0);
  AddMenu("menu0", "印刷(&P)", mainmenu(0), {forms::kKeyF6, 0}, 0);
  AddMenu("menu0", "-", mainmenu(0), {}, 1);
  AddMenu("menu0", "閉じる(&X)", mainmenu(0), {}, 2);
  AddMenu("mainmenu", "ﾂｰﾙ(&T)", nullptr, {}, 1);
  AddMenu("menu1", "翻訳(&T)", mainmenu(1), {forms::kKeyF5, 0}, 0);

  Load = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  // The translate command is judged anew at each activation, because whether the main window takes
  // part codes can change while this modeless window stays open.
  Activate = [this] {
    ShowTranslateCommand();
    Refresh();
  };
  Unload = [this](int&) { Form_Unload(); };
  Picture1->KeyDown = [this](int& key_code, int shift) { Picture1_KeyDown(key_code, shift); };
  Picture1->MouseDown = [this](int button, int, forms::Twips x, forms::Twips y) {
    Picture1_MouseDown(button, x, y);
  };
  Label2.ForEach([this](forms::Label& l, int i) {
    l.MouseUp = [this, i](int button, int, forms::Twips, forms::Twips) {
      Label2_MouseUp(i, button);
    };
  });
  Command1.ForEach(
      [this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command1_Click(i); }; });
  menu0.ForEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu0_Click(i); }; });
  menu1(0)->Click = [this] { menu1_Click(); };
  Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
}

void fWBxmr30::Form_Load() {
  common::IllustState& v = b_.g.illust;
  // Must run while the controls still stand at their design places: LayoutViewer adds the window's
  // growth to these saved values, and a later save would count that growth twice.
  SaveViewerLayout();
  imagewin::RegisterImageClass(Picture1->NativeHandle());
  // These fields outlive the form, so whatever an earlier viewer left in them is reset before any
  // key or resize is handled.
  v.CurrentRef = 0;
  v.ResizeGuard = false;
  v.KeyBusy = false;
  ShowGroupCaptions();
  Command1(2)->SetEnabled(false);
  Command1(3)->SetEnabled(v.group_count >= 2);
  struct Design {
    std::int16_t picture;
    const char* tip;
  };
  // The five entries become buttons 1 to 5. Toolbar1_ButtonClick answers 1, 3 and 5, and
  // ShowTranslateCommand switches 5, so a change of order here has to be made there too.
  const Design design[] = {{101, "閉じる"}, {999, ""}, {103, "印刷"}, {999, ""}, {106, "翻訳"}};
  for (int i = 0; i < 5; ++i) {
    startup::ButtonInfo info;
    startup::MakeButtonInfo(info, design[i].picture, 0, true, true, design[i].tip);
    startup::AddToolbarButton(*ImageList1, *Toolbar1, i + 1, info).IgnoreError();
  }
  Picture2->SetPicture(100);
  common::RestoreFormPos(b_, Name());
}

void fWBxmr30::ShowGroupCaptions() {
  const common::IllustState& v = b_.g.illust;
  const std::uint8_t g = v.current_group;
  // Groups count from 1 and GroupList from 0; a group number outside the list gives an empty name
  // instead of a read past the array.
  Label2(1)->SetCaption(g >= 1 && g <= common::kMaxIllustGroups ? v.GroupList[g - 1].name : "");
  Label2(2)->SetCaption(std::to_string(g));
  Label2(4)->SetCaption(std::to_string(v.group_count));
  // Shows reference 0, which agrees with the marks because both callers set CurrentRef to 0 first.
  // The name label carries the hint until the current reference is moved.
  Label2(5)->SetCaption(v.Page.refs[0].code);
  Label2(6)->SetCaption(kPickHint);
}

// These states also govern the keyboard: Picture1_KeyDown lets F11 and F12 through only while the
// matching button is enabled.
void fWBxmr30::SetPageButtons() {
  const common::IllustState& v = b_.g.illust;
  Command1(2)->SetEnabled(v.current_group > 1);
  Command1(3)->SetEnabled(v.current_group < v.group_count);
}

bool fWBxmr30::TakesPicks() const {
  const common::MainWindow* main = b_.screens.main_window();
  // With no main window open, picks are allowed.
  return main == nullptr || main->TakesPartCodes();
}

void fWBxmr30::ShowTranslateCommand() {
  const bool takes = TakesPicks();
  Command1(0)->SetEnabled(takes);
  menu1(0)->SetEnabled(takes);
  Toolbar1->SetButtonEnabled(5, takes).IgnoreError();
}

void fWBxmr30::Form_Resize() {
  // LayoutViewer sets the guard around its own size corrections, so that a Resize raised by them
  // does not start a second layout inside the first.
  if (!b_.g.illust.ResizeGuard) LayoutViewer();
}

void fWBxmr30::Form_Unload() {
  DeleteIllustFiles(b_);
  common::SaveFormPos(b_, Name());
}

// --- image window

void fWBxmr30::CreateIllustWindow(const std::string& image_path) {
  common::IllustState& v = b_.g.illust;
  // The old window goes first, as its handle is overwritten just below and could not be destroyed
  // afterwards.
  imagewin::DestroyImageWindow(v.ImageWindow);
  // Works on the stored scheme itself, so a number out of range is corrected in the shared state
  // here.
  const auto [first, second] = SchemeColours(v.ColourScheme);
  v.ImageWindow = imagewin::CreateImageWindow(
      Picture1->NativeHandle(), b_.host.HostPath(image_path), 0, 0, 0, 0, second, first);
  imagewin::ImpFitinWidth(v.ImageWindow);
}

void fWBxmr30::HighlightIllustItem(std::uint8_t index, std::uint8_t first_state,
                                   std::uint8_t second_state) {
  common::IllustState& v = b_.g.illust;
  imagewin::ImpDoHilight(v.ImageWindow, index,
                         HighlightAttribute(first_state, second_state, v.ColourScheme));
}

void fWBxmr30::ScrollIllust(int key_code) {
  const imagewin::Handle w = b_.g.illust.ImageWindow;
  switch (key_code) {
    case forms::kKeyLeft:
      imagewin::ImpHScroll(w, 1);
      break;
    case forms::kKeyUp:
      imagewin::ImpVScroll(w, 1);
      break;
    case forms::kKeyRight:
      imagewin::ImpHScroll(w, 0);
      break;
    case forms::kKeyDown:
      imagewin::ImpVScroll(w, 0);
      break;
    default:
      break;
  }
}

void fWBxmr30::ReopenImageWindow() {
  common::IllustState& v = b_.g.illust;
  v.ColourScheme = NextColourScheme(v.ColourScheme);
  CreateIllustWindow(v.ImagePath);
  b_.host.DoEvents();
  HilightCurrentRef();
}

void fWBxmr30::SaveViewerLayout() {
  saved_.picture_height = std::round(Picture1->Height());
  saved_.picture_width = std::round(Picture1->Width());
  saved_.label2_2_left = std::round(Label2(2)->Left());
  saved_.label1_3_left = std::round(Label1(3)->Left());
  saved_.label2_4_left = std::round(Label2(4)->Left());
  saved_.label2_5_top = std::round(Label2(5)->Top());
  saved_.command_top = std::round(Command1(0)->Top());
  for (int i = 0; i < 4; ++i) saved_.command_left[i] = std::round(Command1(i)->Left());
}

// Raises the window to its minimum size if needed, then moves or stretches the controls by the
// growth beyond that minimum. Calculating from the saved design values each time, not from the
// present positions, keeps repeated resizes from adding up.
void fWBxmr30::LayoutViewer() {
  common::IllustState& v = b_.g.illust;
  // The size of a minimised window is no basis for a layout, and the minimum checks below would
  // try to enlarge it.
  if (WindowState() == forms::kWindowMinimized) return;
  if (Height() < kMinHeight) {
    v.ResizeGuard = true;
    SetHeight(kMinHeight);
    v.ResizeGuard = false;
  }
  if (Width() < kMinWidth) {
    v.ResizeGuard = true;
    SetWidth(kMinWidth);
    v.ResizeGuard = false;
  }
  // At a height of 9000, dh is 9000 - 8475 = 525, and the picture box becomes 5895 + 525 = 6420
  // high.
  const double dh = std::round(Height() - kMinHeight);
  const double dw = std::round(Width() - kMinWidth);
  Picture1->SetHeight(saved_.picture_height + dh);
  Picture1->SetWidth(saved_.picture_width + dw);
  Label2(2)->SetLeft(saved_.label2_2_left + dw);
  Label1(3)->SetLeft(saved_.label1_3_left + dw);
  Label2(4)->SetLeft(saved_.label2_4_left + dw);
  Label2(5)->SetTop(saved_.label2_5_top + dh);
  Label2(6)->SetTop(saved_.label2_5_top + dh);
  // Equals the design top plus dh without a saved value: 8475 - 1535 = 6940 at the minimum height,
  // and 7465 at 9000.
  Label3->SetTop(Height() - 1535);
  Label4->SetTop(Height() - 1535);
  for (int i = 0; i < 4; ++i) {
    Command1(i)->SetTop(saved_.command_top + dh);
    Command1(i)->SetLeft(saved_.command_left[i] + dw);
  }
  Picture2->SetLeft(kMinWidth + dw - Picture2->Width() - 180);
  Picture2->SetTop(60);
  Toolbar1->Refresh();
  // The image is fitted to the picture box's width when its window is made, so a new width needs a
  // new window, and the marks drawn again on it.
  CreateIllustWindow(v.ImagePath);
  b_.host.DoEvents();
  HilightCurrentRef();
}

// --- references and pages

std::uint8_t fWBxmr30::StateOf(std::uint8_t index) const {
  const common::IllustState& v = b_.g.illust;
  // The states add up like bits: picked 1 plus current 2 gives 3, kStatePickedCurrent. The sum
  // holds only while the constants keep these values.
  return static_cast<std::uint8_t>((IsPicked(b_, v.current_group, index) ? kStatePicked : 0) +
                                   (index == v.CurrentRef ? kStateCurrent : 0));
}

void fWBxmr30::HilightCurrentRef() {
  const common::IllustState& v = b_.g.illust;
  for (int i = 0; i < v.Page.count; ++i) {
    const std::uint8_t state = StateOf(static_cast<std::uint8_t>(i));
    // Plain references are skipped, not cleared, so this suits a freshly made image window; on an
    // old one, outdated marks would stay.
    if (state != kStatePlain) HighlightIllustItem(static_cast<std::uint8_t>(i), state, 0);
  }
}

// Left and Right step by one and wrap around; Up and Down step by five and do nothing at the ends.
// With 12 references, Right from 11 goes to 0 and Left from 0 to 11, Down from 6 goes to 11, while
// Down from 8 would be 13 and is ignored.
void fWBxmr30::ShowCurrentRef(int key_code) {
  common::IllustState& v = b_.g.illust;
  const int n = v.Page.count;
  const int c = v.CurrentRef;
  int next = c;
  switch (key_code) {
    case forms::kKeyRight:
      next = c + 1 > n - 1 ? 0 : c + 1;
      break;
    case forms::kKeyLeft:
      next = c - 1 < 0 ? n - 1 : c - 1;
      break;
    case forms::kKeyUp:
      next = c - 5;
      if (next < 0) return;
      break;
    case forms::kKeyDown:
      next = c + 5;
      if (next > n - 1) return;
      break;
    default:
      return;
  }
  const auto old = static_cast<std::uint8_t>(c);
  // The old reference is redrawn without the current mark. StateOf would not serve here, since
  // CurrentRef still points at it.
  HighlightIllustItem(old, IsPicked(b_, v.current_group, old) ? kStatePicked : kStatePlain, 0);
  v.CurrentRef = static_cast<std::uint8_t>(next);
  Label2(5)->SetCaption(v.Page.refs[v.CurrentRef].code);
  Label2(6)->SetCaption(v.Page.refs[v.CurrentRef].name);
  HighlightIllustItem(
      v.CurrentRef,
      IsPicked(b_, v.current_group, v.CurrentRef) ? kStatePickedCurrent : kStateCurrent, 0);
}

// Enter both adds and removes a pick, unlike the mouse, where the left button adds and the right
// removes. The reference stays current either way, so both marks drawn here include that state.
void fWBxmr30::TogglePick() {
  if (!TakesPicks()) return;
  common::IllustState& v = b_.g.illust;
  const std::uint8_t g = v.current_group;
  const std::uint8_t c = v.CurrentRef;
  if (!IsPicked(b_, g, c)) {
    AddPick(b_, v.Page.refs[c].code.substr(0, 7), g, c);
    HighlightIllustItem(c, kStatePickedCurrent, 0);
  } else {
    RemovePick(b_, g, c);
    HighlightIllustItem(c, kStateCurrent, 0);
  }
}

void fWBxmr30::ChangeIllustPage(int key_code) {
  common::IllustState& v = b_.g.illust;
  // Any key other than F11 means the next group. The first and last group do not wrap: group 0 or
  // one past the count ends the call.
  const int group = key_code == forms::kKeyF11 ? v.current_group - 1 : v.current_group + 1;
  if (group < 1 || group > v.group_count) return;
  // ReadBexLoc may succeed and replace the page before MakeIllustFiles fails; the copy then brings
  // back the references that belong to the image still shown.
  const common::IllustPage kept = v.Page;
  // The two calls report success differently: ReadBexLoc returns 0 for it, MakeIllustFiles returns
  // 0 for failure.
  if (ReadBexLoc(b_, static_cast<std::uint8_t>(group)) != 0 || MakeIllustFiles(b_) == 0) {
    v.Page = kept;
    return;
  }
  CreateIllustWindow(v.ImagePath);
  b_.host.DoEvents();
  // The group and the current reference must be set before the marks are drawn, because StateOf
  // looks up the picks by current_group and compares with CurrentRef.
  v.current_group = static_cast<std::uint8_t>(group);
  v.CurrentRef = 0;
  HilightCurrentRef();
  ShowGroupCaptions();
  SetPageButtons();
}

void fWBxmr30::PrintIllustration() {
  // 0: nothing printed (no printer, a refused write); the clerk is told, as for every print.
  if (imagewin::ImpPrint(b_.g.illust.ImageWindow,
                         IllustrationHeader(Label2(1)->Caption(), core::Now()), " ") == 0) {
    b_.host.MsgBox(kIllustrationNotPrintedText, forms::kMbExclamation, b_.g.gstrTitle);
  }
}

// --- handlers

void fWBxmr30::Picture1_KeyDown(int key_code, int shift) {
  common::IllustState& v = b_.g.illust;
  // Changing the page or the colour scheme calls DoEvents, which can deliver another key press
  // before this one is finished; such a key is dropped. Each path below must therefore reach the
  // reset at the end.
  if (v.KeyBusy) return;
  v.KeyBusy = true;
  b_.host.SetMousePointer(forms::kPointerHourglass);
  switch (key_code) {
    case kKeyMultiply:
      ReopenImageWindow();
      break;
    case forms::kKeyLeft:
    case forms::kKeyUp:
    case forms::kKeyRight:
    case forms::kKeyDown:
      if ((shift & forms::kCtrlMask) != 0) {
        ScrollIllust(key_code);
      } else {
        ShowCurrentRef(key_code);
      }
      break;
    case forms::kKeyF11:
      if (Command1(2)->Enabled()) ChangeIllustPage(forms::kKeyF11);
      break;
    case forms::kKeyF12:
      if (Command1(3)->Enabled()) ChangeIllustPage(forms::kKeyF12);
      break;
    case forms::kKeyReturn:
      TogglePick();
      break;
    default:
      break;
  }
  b_.host.SetMousePointer(forms::kPointerDefault);
  v.KeyBusy = false;
}

void fWBxmr30::Picture1_MouseDown(int button, double x, double y) {
  common::IllustState& v = b_.g.illust;
  // Twips to pixels of the picture box, halves to even.
  const int px = static_cast<int>(std::nearbyint(x / forms::Screen::TwipsPerPixelX()));
  const int py = static_cast<int>(std::nearbyint(y / forms::Screen::TwipsPerPixelY()));
  const int hit = imagewin::ImpCheckArea(v.ImageWindow, px, py);
  // A click that hits no reference of the page leaves the current reference, the labels and the
  // picks as they were.
  if (hit < 0 || hit >= v.Page.count) return;
  const auto old = v.CurrentRef;
  HighlightIllustItem(old, IsPicked(b_, v.current_group, old) ? kStatePicked : kStatePlain, 0);
  v.CurrentRef = static_cast<std::uint8_t>(hit);
  Label2(5)->SetCaption(v.Page.refs[v.CurrentRef].code);
  Label2(6)->SetCaption(v.Page.refs[v.CurrentRef].name);
  if (button == forms::kLeftButton) {
    if (!TakesPicks()) {
      // Without picking, the clicked reference still becomes the current one. StateOf is asked
      // after CurrentRef has moved, so it gives current, or picked and current for an earlier
      // pick.
      HighlightIllustItem(v.CurrentRef, StateOf(v.CurrentRef), 0);
      return;
    }
    // A second left click on a picked reference adds no second entry.
    if (!IsPicked(b_, v.current_group, v.CurrentRef)) {
      AddPick(b_, v.Page.refs[v.CurrentRef].code, v.current_group, v.CurrentRef);
    }
    HighlightIllustItem(v.CurrentRef, kStatePickedCurrent, 0);
  } else if (button == forms::kRightButton) {
    if (IsPicked(b_, v.current_group, v.CurrentRef)) {
      RemovePick(b_, v.current_group, v.CurrentRef);
    }
    HighlightIllustItem(v.CurrentRef, kStateCurrent, 0);
  }
}

void fWBxmr30::Label2_MouseUp(int index, int button) {
  // Just the code and name labels respond: the left button steps back and the right one forward,
  // wrapping around as the arrow keys do.
  if (index != 5 && index != 6) return;
  if (button == forms::kLeftButton) {
    ShowCurrentRef(forms::kKeyLeft);
  } else if (button == forms::kRightButton) {
    ShowCurrentRef(forms::kKeyRight);
  }
}

void fWBxmr30::Command1_Click(int index) {
  switch (index) {
    case 0:
      menu1_Click();
      break;
    case 1:
      App().Unload(*this).IgnoreError();
      break;
    case 2:
      ChangeIllustPage(forms::kKeyF11);
      break;
    case 3:
      ChangeIllustPage(forms::kKeyF12);
      break;
    default:
      break;
  }
}

void fWBxmr30::menu0_Click(int index) {
  if (index == 0) {
    PrintIllustration();
  } else if (index == 2) {
    App().Unload(*this).IgnoreError();
  }
}

// The estimate lines are added first, since the translation started at the end works in the main
// window. That window is looked up only after the viewer's unload and the pending events, and
// nothing is started if there is none.
void fWBxmr30::menu1_Click() {
  if (!TakesPicks()) return;
  AddPickedPart(b_);
  App().Unload(*this).IgnoreError();
  b_.host.DoEvents();
  if (common::MainWindow* main = b_.screens.main_window()) main->mnuT_Honyaku_Click();
}

void fWBxmr30::Toolbar1_ButtonClick(int index) {
  switch (index) {
    case 1:
      menu0_Click(2);
      break;
    case 3:
      menu0_Click(0);
      break;
    case 5:
      menu1_Click();
      break;
    default:
      break;
  }
}

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr30>("fWBxmr30");
}

// The sink keeps a reference to `app`, so `app` must live as long as prints can still be made.
void PrintIllustrationsOnProgramPrinter(forms::Application& app) {
  imagewin::SetPrintSink([&app](const imagewin::PrintRequest& request) {
    forms::Printer& printer = app.Printer();
    core::Status s = printer.Print(request.header);
    // The first failing step skips the rest. The result 1 or 0 is what PrintIllustration tests, so
    // a failure here leads to its message box.
    if (s.ok()) s = printer.Print(request.footer);
    if (s.ok()) s = printer.EndDoc();
    return s.ok() ? 1 : 0;
  });
}

}  // namespace illustration
