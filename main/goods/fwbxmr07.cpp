#include "main/goods/fwbxmr07.h"

#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/goods_number.h"
#include "main/goods/candidate_lookups.h"
#include "main/goods/goods_records.h"
#include "main/goods/notes.h"
#include "main/goods/resolvers.h"
#include "platform/core/clock.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace goods {
namespace {

using common::kGothic;
constexpr double kBodySize = 11;

// The lines of a text cut at each CR LF; a last line without a line end is a line of its own.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = text.find("\r\n", from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

// The part number as the window shows it: the display form, empty for a number (without
// half-width katakana) of fewer than 10 characters.
std::string ShownPartNumber(const std::string& number) {
  const std::string t = text::vb::Trim(number);
  if (common::ClassifyBxmrNo(t) == 0 && text::vb::Len(t) < 10) return "";
  return common::DisplayBxmrNo(number);
}

}  // namespace

fWBxmr07::fWBxmr07(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr07"), b_(b) {
  SetCaption("特記表示");
  SetFont(kGothic, 12);
  SetBorderStyle(forms::kBorderFixedDialog);
  // The client area is 9765 x 4875.
  Move(0, 0, 9765 + 2 * forms::kFrameBorder,
       4875 + 2 * forms::kFrameBorder + forms::kCaptionHeight);

  Fra = Add<forms::Frame>("Fra");
  Fra->Move(225, 0, 9390, 4050);
  lblBBango = Add<forms::Label>("lblBBango", -1, Fra);
  lblBBango->Move(150, 300, 1485, 345);
  lblBBango->SetCaption("部品番号");
  lblBBangoWt = Add<forms::Label>("lblBBangoWt", -1, Fra);
  lblBBangoWt->Move(1680, 300, 2400, 345);
  auto* close = Add<forms::CommandButton>("cmdOk", 0);
  close->Move(1350, 4200, 3000, 525);
  close->SetCaption("閉じる");
  Frame1 = Add<forms::Frame>("Frame1", -1, Fra);
  Frame1->Move(165, 780, 9100, 3140);
  Text1 = Add<forms::TextBox>("Text1", -1, Frame1);
  Text1->Move(0, 0, 9100, 3135);
  Text1->SetMultiLine(true);
  Text1->SetScrollBars(2);
  auto* print = Add<forms::CommandButton>("cmdOk", 1);
  print->Move(5355, 4200, 3000, 525);
  print->SetCaption("印  刷");
  // Tab order: the frame, its labels, the close button, the inner frame, the text, print.
  Fra->SetTabIndex(0);
  lblBBango->SetTabIndex(1);
  lblBBangoWt->SetTabIndex(2);
  close->SetTabIndex(3);
  Frame1->SetTabIndex(4);
  Text1->SetTabIndex(5);
  print->SetTabIndex(6);
  for (forms::Control* c : Controls()) {
    c->SetFont(kGothic, 12);
  }

  cmdOk.ForEach([this](forms::CommandButton& button, int i) {
    button.Click = [this, i] { cmdOk_Click(i); };
  });
  Load = [this] { Form_Load(); };
}

void fWBxmr07::Form_Load() {
  common::CenterForm(b_, *this);
  lblBBangoWt->SetCaption(ShownPartNumber(b_.g.gstrCurBxmrBno));
  Text1->SetText(b_.g.gstrTokkiText);
  if (common::MainWindow* main = b_.screens.main_window()) main->FocusPartCode();
}

void fWBxmr07::cmdOk_Click(int index) {
  if (index == 0) {
    App().Unload(*this).IgnoreError();
    return;
  }
  PrintTokki();
}

void fWBxmr07::PrintTokki() {
  forms::Printer& printer = App().Printer();
  core::Status failed;
  // Every print statement ends its line: a statement that prints a line break leaves an empty
  // line after it.
  auto print = [&](const std::string& line) {
    if (failed.ok()) failed = printer.Print(line);
  };
  auto line_break = [&] {
    print("");
    print("");
  };
  auto gap = [&](double points) {
    printer.SetFontSize(points);
    line_break();
    printer.SetFontSize(kBodySize);
  };

  printer.SetFontName(kGothic);
  printer.SetFontSize(kBodySize);
  line_break();
  const core::TimePoint now = core::Now();
  print(std::string(87, ' ') + text::vb::Format(now, "yy/mm/dd") + "  " +
        text::vb::Format(now, "hh:mm"));
  gap(8);
  print(std::string(40, ' ') + "＊＊＊　特記　＊＊＊");
  print("");
  gap(8);
  print(std::string(20, ' ') + "部品番号：" + lblBBangoWt->Caption());
  gap(8);
  const std::vector<std::string> lines = TextLines(Text1->Text());
  for (std::size_t i = 0; i < lines.size() && failed.ok(); ++i) {
    if (i > 0 && text::vb::Left(lines[i], 1) != " ") gap(3);
    print(std::string(20, ' ') + lines[i]);
  }
  // The end of the document ends its last page: no empty page after the text.
  if (failed.ok()) failed = printer.EndDoc();
  if (failed.ok()) return;
  // A failed print still ends the job, so that the next print starts a document of its own.
  printer.EndDoc().IgnoreError();
  b_.host.MsgBox(kNotesPrintFailedText, forms::kMbExclamation, b_.g.gstrTitle);
}

void ShowNotes(common::Bxmr& b, std::int16_t cid) {
  b.g.gintCurCid = cid;
  core::Status built = MakeTokki(b, cid);
  if (!built.ok()) {
    b.host.MsgBox(kNotesNotBuiltText, forms::kMbExclamation, b.g.gstrTitle);
    return;
  }
  b.screens.Show("fWBxmr07", forms::kModal).IgnoreError();
}

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr07>("fWBxmr07");
}

}  // namespace goods
