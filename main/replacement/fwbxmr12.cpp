/*
 * Runs the dialog that swaps an estimate line's goods for one or both substitutes of a catalogue
 * record. Form_Load pins the line's CID in cid_ and has GetPoext fill the shared buffer gudtPoext;
 * the labels, cmdOk_Click and ApplySubstitutes all read the substitutes back out of that buffer
 * through SubstituteOf, so it has to stay untouched while the dialog is open. Confirming reads the
 * line afresh, makes its checks and look-ups first and then writes in one transaction. The free
 * functions shape numbers and prices, and labels and stored columns share them, so what is shown
 * and what is written agree.
 */
#include "main/replacement/fwbxmr12.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/replacement/line_copy.h"
#include "platform/recmgr/layout.h"
#include "platform/text/vb.h"

namespace replacement {
using common::kFontSize;
using common::kGothic;
using common::Place;

namespace {

using recmgr::PoextRecord;
using text::vb::Trim;
using workdb::Value;

// The longest goods number: SIHAN.BTR keys are 12 characters.
constexpr int kGoodsNumberWidth = 12;

// The columns a copy takes from the line it is made from, in the order they are written; the
// columns of the new goods are set by the copy itself.
constexpr std::string_view kCopiedBefore[] = {"SHIFLG", "SHOCODE", "PARTSNO", "SURYO"};
// The list is split in three because the new goods' number goes in before this part and their
// other columns after it.
constexpr std::string_view kCopiedMiddle[] = {"TOKKIFLG", "PTSNAME", "JUNBNO", "SUBBNO", "KAZU"};
constexpr std::string_view kCopiedAfter[] = {
    "SAIYO",    "HAISHI",  "HANEXT",   "HONFLG",  "NENRYO",  "HAIKIR",  "SHAKATA",  "ENGINE",
    "TOKKI",    "MKRNAME", "NISUGATA", "NAIYOU",  "KONTANI", "KYUNAME", "YOUTO",    "BLTWAT",
    "KUCGNAME", "CRYBALL", "KOUSHOKU", "JISKATA", "RLSEL",   "TOKKIID", "SHIKIBETU"};

// A caption without a border; all rows of the dialog share the height of 330.
forms::Label* Title(forms::Form& f, const char* name, const char* caption, double left, double top,
                    double width) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 330);
  l->SetCaption(caption);
  return l;
}

// A white bordered label that looks like an input box but cannot be typed into.
forms::Label* ValueBox(forms::Form& f, const char* name, double left, double top, double width) {
  auto* l = Place<forms::Label>(f, name, left, top, width, 330);
  l->SetBorderStyle(1);
  l->SetBackColor(forms::kColorWhite);
  return l;
}

// The line amount of a price text and the line's quantity; none when the line has no quantity.
std::optional<std::int64_t> AmountOf(const std::string& price_text, const Value& suryo) {
  // A blank quantity is kept apart from a quantity of 0: blank yields no amount at all, while any
  // other text goes to LineAmount. The text LineAmount hands back in `stored` is not used here.
  const std::string quantity = suryo.ToDisplay();
  if (Trim(quantity).empty()) return std::nullopt;
  std::string stored;
  return mainscreen::LineAmount(quantity, price_text, stored);
}

void Append(std::vector<ColumnValue>& columns, const LineSnapshot& line,
            std::span<const std::string_view> names) {
  for (std::string_view name : names) columns.push_back({std::string(name), line.Get(name)});
}

}  // namespace

// A field of blanks counts as no number, so an unused slot of the record is not taken for a
// substitute.
bool Substitute::HasNumber() const { return !Trim(number).empty(); }

// k counts from 1 and the record's arrays from 0, so k = 2 reads element 1; k must not be 0. The
// values are listed in the field order of Substitute.
Substitute SubstituteOf(const common::Bxmr& b, int k) {
  const auto& r = b.g.gudtPoext;
  const std::size_t i = static_cast<std::size_t>(k - 1);
  return {r.Get(PoextRecord::kREPBNO, i), r.Get(PoextRecord::kSOUBETU, i),
          r.Get(PoextRecord::kPRICE, i), r.Get(PoextRecord::kCOMMENT, i)};
}

// The blanks around the number are trimmed before its length is tested, so a ten-character number
// in the 17-character field goes to DisplayBxmrNo and not to the cut below.
std::string NumberForm(const std::string& number) {
  const std::string t = Trim(number);
  if (text::vb::Len(t) <= static_cast<std::size_t>(kGoodsNumberWidth)) {
    return common::DisplayBxmrNo(t);
  }
  return text::vb::Left(t, 5) + "-" + text::vb::Mid(t, 6, 5);
}

// A format made of # alone shows nothing for 0, so a price of 0 and a blank one both give "". A
// price of 1234 gives "1,234".
std::string PriceLabel(const std::string& price) {
  if (Trim(price).empty()) return "";
  return text::vb::Format(text::vb::Val(price), "##,###,###");
}

std::string PriceText(const std::string& price) {
  const std::string shown = PriceLabel(price);
  // "1,234" is 5 wide and gets 5 blanks in front; a blank price becomes 10 blanks. A label of 10
  // or more is returned as it is, which also keeps the blank count from going negative.
  const std::int32_t width = common::AnsiLen(shown);
  return width >= 10 ? shown : std::string(static_cast<std::size_t>(10 - width), ' ') + shown;
}

// Builds the controls first and connects the events last, so the handlers find every control
// pointer set.
fWBxmr12::fWBxmr12(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr12"), b_(b) {
  SetCaption("置換え部番");
  SetFont(kGothic, kFontSize);
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 9000, 4800);

  Label9 = Title(*this, "Label9", "部品番号を置換えます", 240, 150, 4000);
  Label1 = Title(*this, "Label1", "BQ部品番号", 600, 600, 1500);
  lblBXMBNO = ValueBox(*this, "lblBXMBNO", 2160, 600, 2000);
  lblTekiyou = ValueBox(*this, "lblTekiyou", 4260, 600, 1500);
  Label2 = Title(*this, "Label2", "層別", 5900, 600, 600);
  lblSoubetu = ValueBox(*this, "lblSoubetu", 6540, 600, 500);

  // The two substitutes, one block each.
  struct Block {
    // These are references to the form's own pointer members: what the loop below assigns lands in
    // Check1, Label3 and the rest.
    forms::CheckBox*& check;
    forms::Label*& title;
    forms::Label*& number;
    forms::Label*& price;
    forms::Label*& class_title;
    forms::Label*& soubetu;
    forms::Label*& comment_title;
    forms::Label*& comment;
    const char* names[8];
  };
  // The members and the names stand in the order of Block's fields; an entry out of order would
  // give a control the wrong name, place or role.
  Block blocks[] = {
      {Check1,
       Label3,
       lblBXMBNO1,
       lblTekiyou1,
       Label4,
       lblSoubetu1,
       Label5,
       lblTokki1,
       {"Check1", "Label3", "lblBXMBNO1", "lblTekiyou1", "Label4", "lblSoubetu1", "Label5",
        "lblTokki1"}},
      {Check2,
       Label6,
       lblBXMBNO2,
       lblTekiyou2,
       Label7,
       lblSoubetu2,
       Label8,
       lblTokki2,
       {"Check2", "Label6", "lblBXMBNO2", "lblTekiyou2", "Label7", "lblSoubetu2", "Label8",
        "lblTokki2"}},
  };
  // The blocks start at 1200 and 2250, each with its comment row 450 lower. The second one ends at
  // 3030, above the buttons at 3600.
  double top = 1200;
  for (Block& k : blocks) {
    k.check = Place<forms::CheckBox>(*this, k.names[0], 240, top, 300, 330);
    k.title = Title(*this, k.names[1], "置換部品番号", 600, top, 1500);
    k.number = ValueBox(*this, k.names[2], 2160, top, 2000);
    k.price = ValueBox(*this, k.names[3], 4260, top, 1500);
    k.price->SetAlignment(forms::kAlignRight);
    k.class_title = Title(*this, k.names[4], "層別", 5900, top, 600);
    k.soubetu = ValueBox(*this, k.names[5], 6540, top, 500);
    k.comment_title = Title(*this, k.names[6], "コメント", 600, top + 450, 1500);
    k.comment = ValueBox(*this, k.names[7], 2160, top + 450, 6400);
    top += 1050;
  }
  cmdOk = Place<forms::CommandButton>(*this, "cmdOk", 2400, 3600, 1800, 450);
  cmdOk->SetCaption("Ｏ Ｋ");
  cmdCancel = Place<forms::CommandButton>(*this, "cmdCancel", 4800, 3600, 1800, 450);
  cmdCancel->SetCaption("キャンセル");

  cmdOk->Click = [this] { cmdOk_Click(); };
  cmdCancel->Click = [this] { cmdCancel_Click(); };
  Load = [this] { Form_Load(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

// The line is fixed here by its CID, and the confirm works on that CID whatever line is current by
// then. Without a main window the CID is 0.
void fWBxmr12::Form_Load() {
  common::MainWindow* main = b_.screens.main_window();
  cid_ = main != nullptr ? main->CurrentLineCid() : 0;
  core::Result<std::optional<LineSnapshot>> line = ReadLine(b_, cid_);
  if (!line.ok() || !line.value().has_value()) {
    // The line went meanwhile: the labels stay empty and nothing can be applied.
    b_.g.gudtPoext.Clear();
    return;
  }
  std::string key = Trim(line.value()->Text("HANEXT"));
  if (common::GetPoext(b_, key) != 0) {
    // The catalogue could not be read: the confirm must not apply what an earlier look-up
    // left in the buffer.
    b_.g.gudtPoext.Clear();
    return;
  }
  // The upper row comes from the globals of the current line, not from the snapshot just read,
  // which serves for HANEXT.
  lblBXMBNO->SetCaption(b_.g.gstrCurBxmrBno);
  lblTekiyou->SetCaption(b_.g.gstrCurTekiyou);
  lblSoubetu->SetCaption(b_.g.gstrCurSoubetu);
  // Number, price, class and comment, in the order in which l[0] to l[3] are filled below.
  forms::Label* labels[2][4] = {{lblBXMBNO1, lblTekiyou1, lblSoubetu1, lblTokki1},
                                {lblBXMBNO2, lblTekiyou2, lblSoubetu2, lblTokki2}};
  for (int k = 1; k <= 2; ++k) {
    const Substitute s = SubstituteOf(b_, k);
    forms::Label** l = labels[k - 1];
    l[0]->SetCaption(s.HasNumber() ? NumberForm(s.number) : "");
    l[1]->SetCaption(PriceLabel(s.price));
    l[2]->SetCaption(Trim(s.soubetu).empty() ? "" : s.soubetu);
    // The comment is cut to 40 as AnsiLeft counts; when it gives no text, the label stays empty.
    l[3]->SetCaption(Trim(s.comment).empty() ? "" : common::AnsiLeft(s.comment, 40).value_or(""));
  }
}

// Runs for OK and キャンセル alike. `cancel` is left alone, so the closing is not held up, and a failed
// refresh does not stop it either.
void fWBxmr12::Form_Unload(int& cancel) {
  (void)cancel;
  common::SaveFormPos(b_, Name());
  mainscreen::RefreshMainGrid(b_).IgnoreError();
}

// Nothing is written before cmdOk_Click, so closing is enough to drop the ticks.
void fWBxmr12::cmdCancel_Click() { App().Unload(*this).IgnoreError(); }

// Only trailing blanks are removed. A key over 12 characters is answered with 1 without a look-up.
void fWBxmr12::ReadSihanRecord(const std::string& number, std::int16_t& result) {
  const std::string key = text::vb::RTrim(number);
  if (common::AnsiLen(key) > kGoodsNumberWidth) {
    result = 1;
    return;
  }
  result = common::FindInSihan(b_, key);
}

// A second tick without a number is taken back here, and ApplySubstitutes relies on that. With no
// tick left the dialog closes without writing; a lone first tick without a number goes on and ends
// in 0, which leaves the dialog open.
void fWBxmr12::cmdOk_Click() {
  if (!SubstituteOf(b_, 2).HasNumber()) Check2->SetValue(0);
  if (Check1->Value() == 0 && Check2->Value() == 0) {
    App().Unload(*this).IgnoreError();
    return;
  }
  const int applied = ApplySubstitutes();
  // The total is shown anew even when nothing was applied; the dialog then stays open for another
  // try.
  mainscreen::ShowEstimateTotal(b_);
  if (applied == 0) return;
  App().Unload(*this).IgnoreError();
  if (common::MainWindow* main = b_.screens.main_window()) main->FocusPartCode();
}

// Everything that can refuse the change without writing (missing line, line limit, look-up) comes
// before the transaction.
int fWBxmr12::ApplySubstitutes() {
  core::Result<std::optional<LineSnapshot>> read = ReadLine(b_, cid_);
  if (!read.ok()) {
    common::ShowFailure(b_, read.status());
    return 0;
  }
  if (!read.value().has_value()) return 0;
  const LineSnapshot& line = *read.value();
  const Substitute first = SubstituteOf(b_, 1);
  const Substitute second = SubstituteOf(b_, 2);
  const bool take_first = Check1->Value() != 0 && first.HasNumber();
  // No test for a number is needed: cmdOk_Click has already cleared the tick of a blank second
  // substitute.
  const bool take_second = Check2->Value() != 0;
  if (!take_first && !take_second) return 0;
  const bool both = take_first && take_second;
  if (both) {
    // The further line is a line like any other: the estimate holds 150 at most.
    core::Result<int> lines = CountLines(b_);
    // With 149 lines the copy becomes the 150th and is allowed; with 150 it is refused. A single
    // substitute adds no line and skips this test.
    if (lines.ok() && lines.value() >= mainscreen::kMaxEstimateLines) {
      common::ShowMessage(b_, mainscreen::kMsgTooManyLines);
      return 0;
    }
  }
  // The commercial-number mark of a goods number taken. A SIHAN.BTR that cannot be read (told
  // once) applies nothing, rather than goods marked as without the commercial numbers they have.
  auto commercial_mark = [this](const Substitute& s) -> std::optional<std::string> {
    std::int16_t result = 1;
    ReadSihanRecord(s.number, result);
    if (common::IsLookUpFault(result)) return std::nullopt;
    return result == 0 ? "1" : " ";
  };
  // The first mark belongs to whichever substitute rewrites the line. With one substitute the
  // second mark is a filler that only has to hold a value, so that the test below does not stop
  // the write.
  const std::optional<std::string> taken_mark = commercial_mark(take_first ? first : second);
  const std::optional<std::string> second_mark =
      both ? commercial_mark(second) : std::optional<std::string>(" ");
  if (!taken_mark || !second_mark) return 0;
  // The columns of the new goods, on the line and on a copy alike.
  auto goods_columns = [&](const Substitute& s, const std::string& mark) {
    const std::string price = PriceText(s.price);
    // BXMRBNO has to stay the first entry: the copy takes goods[0] as the number and places it
    // apart from the others.
    std::vector<ColumnValue> columns = {{"BXMRBNO", NumberForm(s.number)}, {"TEKIYOU", price}};
    // The amount is the new price with the line's old quantity. Without a quantity SUBCALC is left
    // out of the list.
    if (std::optional<std::int64_t> amount = AmountOf(price, line.Get("SURYO"))) {
      columns.push_back({"SUBCALC", *amount});
    }
    columns.push_back({"SOUBETU", s.soubetu});
    columns.push_back({"HANFLG", " "});
    columns.push_back({"SHIFLG", mark});
    return columns;
  };

  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  // Rewriting, shifting, adding and renumbering belong together: a step that fails ends the lambda
  // with its status, and the line keeps its old goods.
  const core::Status written = common::WriteInOneTransaction(b_, [&]() -> core::Status {
    std::vector<ColumnValue> rewrite = goods_columns(take_first ? first : second, *taken_mark);
    for (const char* cleared : {"ALTBNO", "JYOUKEN", "ALTBNOFLG"}) rewrite.push_back({cleared, ""});
    CORE_RETURN_IF_ERROR(RewriteLine(b_, cid_, rewrite));
    if (!both) return core::Status::Ok();
    // A copy of a numbered line is numbered and moves the numbers behind it; a copy of a
    // sub-row is a sub-row as well.
    const bool numbered = line.HasDisplayNumber();
    CORE_RETURN_IF_ERROR(ShiftLinesBehind(b_, cid_, 1, numbered));
    std::vector<ColumnValue> copy;
    // `line` was read before the rewrite, so the copy takes the attributes as they were. ALTBNO,
    // JYOUKEN and ALTBNOFLG are in none of the copied lists.
    Append(copy, line, kCopiedBefore);
    std::vector<ColumnValue> goods = goods_columns(second, *second_mark);
    copy.push_back(goods[0]);
    Append(copy, line, kCopiedMiddle);
    for (std::size_t i = 1; i < goods.size(); ++i) copy.push_back(goods[i]);
    Append(copy, line, kCopiedAfter);
    // A line with display number 7 gets a copy with 8; the copy of a sub-row gets an empty value.
    copy.push_back({"DSPCID", numbered ? Value(line.DisplayNumber() + 1) : Value()});
    CORE_RETURN_IF_ERROR(AddLineCopy(b_, cid_ + 1, copy));
    return RenumberCidFrom(b_, cid_);
  });
  // The pointer is set back before the result is looked at, so a failure box does not appear under
  // the hourglass.
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  if (!written.ok()) {
    common::ShowFailure(b_, written);
    return 0;
  }
  if (common::MainWindow* main = b_.screens.main_window()) main->RefreshLines();
  return take_first ? 2 : 1;
}

}  // namespace replacement
