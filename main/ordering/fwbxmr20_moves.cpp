// fWBxmr20: moving through the list, the quantity box, the up-down control, the grid's mouse and
// row handling and the delete command.
#include <algorithm>
#include <cmath>
#include <string>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/ordering/fwbxmr20.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace ordering {
namespace {

namespace vb = text::vb;

// TDBGrid1_Click reads this colour back from the part-number caption to learn which box the clerk
// was in, so it must stay the colour that caption is highlighted with.
constexpr forms::Color kHighlight = forms::kColorGreen;

}  // namespace

void fWBxmr20::InstallListHandlers() {
  TDBGrid1->MouseDown = [this](int button, int, forms::Twips, forms::Twips y) {
    TDBGrid1_MouseDown(button, y);
  };
  TDBGrid1->Click = [this] { TDBGrid1_Click(); };
  TDBGrid1->RowColChange = [this](int, int) { TDBGrid1_RowColChange(); };
  txtcount->GotFocus = [this] { txtcount_GotFocus(); };
  txtcount->KeyPress = [this](int& key_ascii) { txtcount_KeyPress(key_ascii); };
  txtcount->KeyDown = [this](int& key_code, int) { txtcount_KeyDown(key_code); };
  txtcount->Change = [this] { txtcount_Change(); };
  txtcount->MouseDown = [this](int button, int, forms::Twips, forms::Twips) {
    txtcount_MouseDown(button);
  };
  UpDown1->UpClick = [this] { UpDown1_Click(true); };
  UpDown1->DownClick = [this] { UpDown1_Click(false); };
}

// The goods-number caption doubles as the flag. Clearing it turns the next Enter in the
// part-number box from a step through the list into the look-up of a new number.
bool fWBxmr20::LineLoaded() const { return !bxmrno->Caption().empty(); }

void fWBxmr20::ClearBoxes() {
  ResetPartNoBox("");
  txtcount->SetText("");
  bxmrno->SetCaption("");
}

void fWBxmr20::NormaliseQuantity() { txtcount->SetText(PlainQuantity(txtcount->Text())); }

// `cid` is also the list position plus one: new lines are numbered count + 1, and a delete closes
// the gap. Callers rely on this when they pass a position as the line number.
void fWBxmr20::LoadLine(std::int64_t cid, bool trim_suryo) {
  auto rs = b_.g.gdbWork.OpenRecordset("SELECT JUNBNO, SURYO, BXMRBNO FROM WBXMR20 WHERE CID = ?",
                                       workdb::RecordsetType::kForwardOnly, {cid});
  // A failed read or an absent line leaves the boxes as they were.
  if (!rs.ok() || rs.value()->Eof()) return;
  auto field = [&](const char* name) -> std::optional<std::string> {
    auto v = rs.value()->Fields(name);
    if (!v.ok() || v.value().IsNull()) return std::nullopt;
    return v.value().ToDisplay();
  };
  const std::optional<std::string> junbno = field("JUNBNO");
  const std::optional<std::string> suryo = field("SURYO");
  const std::optional<std::string> goods = field("BXMRBNO");
  rs.value()->Close();
  // The stored number fills the mask's positions as typed text would.
  MskEdBox1->SetPromptInclude(false);
  // A null number, or one the mask refuses, empties the box, so the number of the line shown
  // before cannot remain beside this line's quantity.
  if (!junbno || !MskEdBox1->SetText(vb::Trim(*junbno)).ok()) ResetPartNoBox("");
  // LookUpNewLine builds its key from the box's text with hyphens and blanks in place, so this
  // must be switched on again whichever way the number was put in.
  MskEdBox1->SetPromptInclude(true);
  txtcount->SetText(!suryo ? std::string() : trim_suryo ? vb::Trim(*suryo) : *suryo);
  bxmrno->SetCaption(goods.value_or(""));
}

void fWBxmr20::fwBxmr20_UPDOWN(std::int16_t key_code) {
  forms::Recordset& list = Data1->Recordset();
  const int count = list.RecordCount();
  const int position = list.AbsolutePosition() + 1;
  if (key_code == forms::kKeyUp && !list.IsBOF()) {
    if (position > 1) {
      list.MovePrevious().IgnoreError();
    } else if (position == 1) {
      list.MoveFirst().IgnoreError();
    } else {
      list.MoveLast().IgnoreError();
    }
  } else if (key_code == forms::kKeyDown && count >= 1 && !list.IsEOF()) {
    list.MoveNext().IgnoreError();
  }
  const int now = list.AbsolutePosition() + 1;
  if (now < 1) {
    ClearBoxes();
  } else {
    LoadLine(now, true);
  }
}

// Follows the list's current line into the boxes. After RecalcTotal has stored an amount it also
// reads the list again, once.
void fWBxmr20::TDBGrid1_RowColChange() {
  forms::Recordset& list = Data1->Recordset();
  if (list.AbsolutePosition() >= 0) {
    const int cid = list.AbsolutePosition() + 1;
    LoadLine(cid, true);
    current_line_no_ = static_cast<std::int16_t>(cid);
    if (restore_row_pending_ == 1) {
      // The list read again shows the amounts just computed, with the same line current; the
      // row change this causes finds nothing pending.
      restore_row_pending_ = 0;
      Data1->Refresh().IgnoreError();
      TDBGrid1->Refresh();
      list.Move(current_line_no_ - 1).IgnoreError();
    }
  }
  // Dropped even when no line is current, so an old request cannot cause a re-read at some later
  // row change.
  restore_row_pending_ = 0;
}

// With no line loaded, a press on a row picks that line. The flag tells the Click that follows not
// to store the quantity box into it.
void fWBxmr20::TDBGrid1_MouseDown(int, forms::Twips y) {
  if (LineLoaded()) return;
  const int row = TDBGrid1->RowContaining(y);
  if (row < 0) return;
  TDBGrid1->SetRow(row).IgnoreError();
  row_picked_ = 1;
}

// Apart from a click that has just picked a row, this stores the quantity box into the current
// line and returns the focus to the box in use. The arrow keys of the quantity box call it too, to
// store before they move.
void fWBxmr20::TDBGrid1_Click() {
  NormaliseQuantity();
  if (row_picked_ == 1) {
    row_picked_ = 0;
    return;
  }
  RecalcTotal();
  if (LBLjbuban->BackColor() == kHighlight) {
    MskEdBox1->SetFocus().IgnoreError();
  } else {
    txtcount->SetFocus().IgnoreError();
  }
}

void fWBxmr20::txtcount_GotFocus() {
  if (!MakerReady(true)) return;
  if (LineLoaded()) {
    Prompt(kPromptQuantity, std::nullopt, false, true);
  } else {
    MskEdBox1->SetFocus().IgnoreError();
    StatusBar1->SetPanelText("Msg", "").IgnoreError();
  }
}

// Setting the key to 0 swallows it. The length test counts the decimal point as well, so "12.5"
// takes no further digit.
void fWBxmr20::txtcount_KeyPress(int& key_ascii) {
  const std::string text = txtcount->Text();
  if (key_ascii >= '0' && key_ascii <= '9') {
    if (vb::Len(text) > 3) key_ascii = 0;
  } else if (key_ascii == '.') {
    // One decimal point.
    if (text.find('.') != std::string::npos) key_ascii = 0;
  } else if (key_ascii == forms::kKeyReturn) {
    SetQuantity();
  } else if (key_ascii != forms::kKeyBack) {
    key_ascii = 0;
  }
}

void fWBxmr20::txtcount_KeyDown(int& key_code) {
  if (key_code == forms::kKeyUp || key_code == forms::kKeyDown) {
    // The quantity is stored before the move, because the move loads another line over the box and
    // the typed text would be lost.
    TDBGrid1_Click();
    fwBxmr20_UPDOWN(static_cast<std::int16_t>(key_code));
  }
  // Reached after any key: once a step past the last line has emptied the boxes, typing continues
  // in the part-number box.
  if (!LineLoaded()) {
    MskEdBox1->SetFocus().IgnoreError();
    new_line_pending_ = 0;
  }
}

// Text that did not come through the keys (pasted) is cut to what the box may hold.
void fWBxmr20::txtcount_Change() {
  const std::string text = txtcount->Text();
  const std::string allowed = AllowedQuantity(text);
  // If setting the text raises Change again, the second pass ends there, because an already cut
  // text comes back unchanged: "12a5" becomes "12", and "12" stays.
  if (allowed != text) txtcount->SetText(allowed);
}

// A right click shows no context menu: Escape, sent and waited for, takes it away at once.
void fWBxmr20::txtcount_MouseDown(int button) {
  if (button != forms::kRightButton) return;
  App().SendKeys("{ESC}", true).IgnoreError();
  App().DoEvents();
}

// The arrows work on a loaded line once the maker is settled; until then the focus goes to the
// control where the next entry is due. A changed quantity is stored at once, without Enter.
void fWBxmr20::UpDown1_Click(bool up) {
  if (!Label3->Visible()) {
    cmbMaker->SetFocus().IgnoreError();
    return;
  }
  if (LstMaker->Visible()) {
    cmdmaker->SetFocus().IgnoreError();
    Prompt(kPromptMaker, true, std::nullopt, std::nullopt);
    return;
  }
  if (!LineLoaded()) {
    MskEdBox1->SetFocus().IgnoreError();
    return;
  }
  Prompt(kPromptQuantity, std::nullopt, false, true);
  const std::string text = txtcount->Text();
  if (up) {
    // The comparison goes by characters, not by value. It holds because the box takes at most four
    // digits: "9" and "1000" both sort below "9999", and just a text beginning with 9999 is not
    // raised.
    if (text < "9999") txtcount->SetText(text.empty() ? "1" : vb::CStr(vb::Val(text) + 1));
  } else {
    if (text.empty()) return;
    const double value = vb::Val(text);
    // "2" becomes "1", while "1" and "1.5" become empty, so the arrow never leaves a zero or
    // negative quantity.
    txtcount->SetText(value >= 2 ? vb::CStr(value - 1) : "");
  }
  RecalcTotal();
}

void fWBxmr20::DeleteCommand() {
  if (!MakerReady(true)) return;
  if (!vb::Trim(bxmrno->Caption()).empty()) {
    const std::int16_t n = static_cast<std::int16_t>(Data1->Recordset().AbsolutePosition() + 1);
    current_line_no_ = n;
    auto found = b_.g.gdbWork.OpenRecordset("SELECT CID FROM WBXMR20 WHERE CID = ?",
                                            workdb::RecordsetType::kForwardOnly,
                                            {static_cast<std::int64_t>(n)});
    const bool there = found.ok() && !found.value()->Eof();
    if (found.ok()) found.value()->Close();
    // The list shows a line the work table does not hold, or none is current (n is 0): it is read
    // again and nothing is deleted.
    if (!there) {
      Data1->Refresh().IgnoreError();
      TDBGrid1->Refresh();
      current_line_no_ = 1;
      MskEdBox1->SetFocus().IgnoreError();
      return;
    }
    // The line goes and the lines behind it move up one number each, or nothing changes: a
    // refusal of the work database is told, and the list stays as the clerk sees it.
    const int count = static_cast<int>(vb::Val(rec_kensuu(1)->Caption()));
    const core::Status deleted = common::WriteInOneTransaction(b_, [&] {
      CORE_RETURN_IF_ERROR(b_.g.gdbWork.Execute("DELETE FROM WBXMR20 WHERE CID = ?",
                                                {static_cast<std::int64_t>(n)}));
      for (std::int64_t cid = n + 1; cid <= count; ++cid) {
        CORE_RETURN_IF_ERROR(
            b_.g.gdbWork.Execute("UPDATE WBXMR20 SET CID = ? WHERE CID = ?", {cid - 1, cid}));
      }
      return core::Status::Ok();
    });
    if (!deleted.ok()) {
      common::ShowFailure(b_, deleted);
      Data1->Refresh().IgnoreError();
      Data1->Recordset().SetAbsolutePosition(n - 1).IgnoreError();
      MskEdBox1->SetFocus().IgnoreError();
      return;
    }
    // The count label is not yet lowered, so m is the number of lines before the delete.
    current_line_no_ = static_cast<std::int16_t>(std::max<int>(count, n));
    const std::int16_t m = current_line_no_;
    // The total of the lines that are left (a line without an amount counted nothing).
    ShowTotal(false);
    Data1->Refresh().IgnoreError();
    TDBGrid1->Refresh();
    if (m <= 1) {
      ClearBoxes();
      rec_kensuu(1)->SetCaption("");
    } else {
      // The line that moved up into the gap is shown, or the new last line if the end was deleted:
      // of five lines, deleting 2 shows 2 (formerly 3), and deleting 5 shows 4.
      const std::int16_t shown = n + 1 >= m ? static_cast<std::int16_t>(m - 1) : n;
      current_line_no_ = static_cast<std::int16_t>(m - 1);
      LoadLine(shown, false);
      Data1->Recordset().SetAbsolutePosition(shown - 1).IgnoreError();
      rec_kensuu(1)->SetCaption(std::to_string(m - 1));
    }
  }
  MskEdBox1->SetFocus().IgnoreError();
  Prompt(nullptr, std::nullopt, std::nullopt, false);
  new_line_pending_ = 0;
}

}  // namespace ordering
