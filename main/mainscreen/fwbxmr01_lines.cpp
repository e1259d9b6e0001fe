// The estimate-line handlers of the main window: the part-code and quantity boxes, the up-down
// buttons, the insert and delete commands and the grid's row and flag-cell actions.
#include <cmath>
#include <string>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/goods/fwbxmr07.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using text::vb::Trim;

constexpr char kMsgPanel[] = "Msg";

// Grid columns of the flag cells.
constexpr int kColAltFlag = 13;
constexpr int kColShiFlag = 14;
constexpr int kColTokkiFlag = 15;
constexpr int kColHanFlag = 16;
constexpr int kColDspCid = 1;

// The goods number without hyphens: characters 1-5, 7-11 and 13-14 of AAAAA-BBBBB-CC.
std::string KeyFromBxmrNo(const std::string& no) {
  using text::vb::Mid;
  return Mid(no, 1, 5) + Mid(no, 7, 5) + Mid(no, 13, 2);
}
// The successor number without its parenthesis and hyphens: (AAAAA-BBBBB-CC).
std::string KeyFromAltNo(const std::string& no) {
  using text::vb::Mid;
  return Mid(no, 2, 5) + Mid(no, 8, 5) + Mid(no, 14, 2);
}
// The same positions counted in Shift-JIS bytes.
std::string KeyFromAltNoBytes(const std::string& no) {
  auto mid = [&](int start, int n) { return common::AnsiMid(no, start, n).value_or(""); };
  return mid(2, 5) + mid(8, 5) + mid(14, 2);
}
std::string FirstByte(const std::string& s) { return common::AnsiLeft(s, 1).value_or(""); }

}  // namespace

void fWBxmr01::WireEstimateLines() {
  auto* bu_code = txtBuCode;
  bu_code->GotFocus = [this] { txtBuCode_GotFocus(); };
  bu_code->KeyDown = [this](int& key_code, int) { txtBuCode_KeyDown(key_code); };
  bu_code->KeyPress = [this](int& key_ascii) { txtBuCode_KeyPress(key_ascii); };
  bu_code->LostFocus = [this] { lblBuCodeTitle->SetBackColor(forms::kColorButtonFace); };
  auto* count = txtcount;
  count->GotFocus = [this] { txtcount_GotFocus(); };
  count->KeyDown = [this](int& key_code, int) { txtcount_KeyDown(key_code); };
  count->KeyPress = [this](int& key_ascii) { txtcount_KeyPress(key_ascii); };
  count->LostFocus = [this] { lblCountTitle->SetBackColor(forms::kColorButtonFace); };
  auto* updown = UpDown1;
  updown->UpClick = [this] { UpDown1_Click(true); };
  updown->DownClick = [this] { UpDown1_Click(false); };
  CmdInsert->Click = [this] { CmdInsert_Click(); };
  CmdDelete->Click = [this] { CmdDelete_Click(); };
  auto* grid = TDBGrid1;
  grid->RowColChange = [this](int, int) { TDBGrid1_RowColChange(); };
  grid->MouseDown = [](int, int, forms::Twips, forms::Twips) {};
  Data1->Reposition = [this] { Data1_Reposition(); };
}

void fWBxmr01::MovePastLastLine() {
  forms::Recordset& lines = Data1->Recordset();
  lines.SetAbsolutePosition(lines.RecordCount()).IgnoreError();
  shinki_ = true;
  added_line_cid_ = 0;
}

bool fWBxmr01::TakesPartCodes() const { return CmdInsert->Enabled(); }

void fWBxmr01::ClearEntryFields() {
  txtBuCode->SetText("");
  txtcount->SetText("");
  lblBBango->SetCaption("");
}

void fWBxmr01::txtBuCode_GotFocus() {
  lblBuCodeTitle->SetBackColor(forms::kColorGreen);
  StatusBar1->SetPanelText(kMsgPanel, "部品コードを入力して下さい．").IgnoreError();
  App().DoEvents();
}

void fWBxmr01::txtBuCode_KeyDown(int& key_code) {
  if (key_code == forms::kKeyUp || key_code == forms::kKeyDown) {
    MoveToLine(b_, key_code);
  } else if (key_code == forms::kKeyReturn) {
    b_.g.gblnBuCodeEnter = true;
    insert_key_code_ = 13;
    CmdInsert_Click();
    App().DoEvents();
    b_.g.gblnBuCodeEnter = false;
  }
}

void fWBxmr01::txtBuCode_KeyPress(int& key_ascii) {
  auto* box = txtBuCode;
  const std::string upper = text::vb::UCase(box->Text());
  if (upper != box->Text()) {
    const int caret = box->SelStart();
    box->SetText(upper);
    box->SetSelStart(caret);
  }
  if (key_ascii >= 'a' && key_ascii <= 'z') key_ascii -= 32;
}

void fWBxmr01::CmdInsert_Click() {
  if (RefusedWhileSelecting()) {
    insert_key_code_ = 0;
    return;
  }
  auto* bu_code = txtBuCode;
  auto* count = txtcount;
  forms::Recordset& lines = Data1->Recordset();
  if (shinki_) {
    InsertPartCode(b_);
    if (!Trim(count->Text()).empty()) {
      ClearEntryFields();
      MovePastLastLine();
      if (App().Forms().Count() == 1) bu_code->SetFocus().IgnoreError();
    }
  } else if (lines.AbsolutePosition() >= 0) {
    const std::string box = bu_code->Text();
    const std::string parts_no = lines.Value("PARTSNO").value_or("");
    if (Trim(box).empty()) {
      bu_code->SetFocus().IgnoreError();
    } else if (common::AnsiLen(Trim(box)) < 5) {
      bu_code->SetText(parts_no);
      count->SetText(lines.Value("SURYO").value_or(""));
    } else if (parts_no != box && lines.Value("HONFLG").value_or("") == "0") {
      std::string key = box;
      const std::int16_t found = FindPartCode(b_, key);
      if (found == 0) {
        using recmgr::PcdnmRecord;
        // The code, its name and its goods code together, or (told) not at all.
        ChangeEstimate(b_, [&]() -> core::Status {
          CORE_RETURN_IF_ERROR(
              lines.SetValue("PARTSNO", b_.g.gudtPcdnm.Get(PcdnmRecord::kPARTSNO)));
          CORE_RETURN_IF_ERROR(
              lines.SetValue("PTSNAME", b_.g.gudtPcdnm.Get(PcdnmRecord::kPTSNAME)));
          return lines.SetValue("SHOCODE", b_.g.gudtPcdnm.Get(PcdnmRecord::kSHOCODE));
        });
      } else if (found == 1) {
        // -1: the catalogue could not be read, which has been told.
        common::ShowMessage(b_, kMsgPartCodeNotFound);
      }
      MovePastLastLine();
      ClearEntryFields();
      bu_code->SetFocus().IgnoreError();
    } else {
      // A translated line keeps its code; the clerk is told so rather than losing the typed one.
      if (Trim(parts_no) != Trim(box)) common::ShowMessage(b_, kMsgNoOverwrite);
      CommitQuantity(b_);
      ShowEstimateTotal(b_);
      if (insert_key_code_ == 13) {
        count->SetFocus().IgnoreError();
      } else {
        MovePastLastLine();
        ClearEntryFields();
        bu_code->SetFocus().IgnoreError();
      }
    }
  }
  insert_key_code_ = 0;
}

void fWBxmr01::txtcount_GotFocus() {
  auto* bu_code = txtBuCode;
  if (Trim(bu_code->Text()).empty()) {
    // A quantity is never entered without a part code.
    if (bu_code->Enabled()) bu_code->SetFocus().IgnoreError();
    return;
  }
  lblCountTitle->SetBackColor(forms::kColorGreen);
  StatusBar1->SetPanelText(kMsgPanel, "数量を入力して下さい．").IgnoreError();
}

void fWBxmr01::txtcount_KeyPress(int& key_ascii) {
  const bool pass = (key_ascii >= '0' && key_ascii <= '9') || key_ascii == '.' ||
                    key_ascii == forms::kKeyBack || key_ascii == forms::kKeyReturn;
  if (!pass) key_ascii = 0;
}

void fWBxmr01::txtcount_KeyDown(int& key_code) {
  if ((key_code == forms::kKeyUp || key_code == forms::kKeyDown ||
       key_code == forms::kKeyReturn) &&
      RefusedWhileSelecting()) {
    return;
  }
  auto* bu_code = txtBuCode;
  auto* count = txtcount;
  auto* data = Data1;
  forms::Recordset& lines = data->Recordset();
  if (key_code == forms::kKeyUp || key_code == forms::kKeyDown) {
    count->SetSelStart(0);
    const int cid = lines.AbsolutePosition() >= 0
                        ? static_cast<int>(text::vb::Val(lines.Value("CID").value_or("")))
                        : 0;
    CommitQuantity(b_);
    data->Refresh().IgnoreError();
    lines.Move(cid - 1).IgnoreError();
    MoveToLine(b_, key_code);
    if (lines.IsEOF()) bu_code->SetFocus().IgnoreError();
  } else if (key_code == forms::kKeyReturn) {
    if (shinki_ && !b_.g.gblnBuCodeEnter) {
      insert_key_code_ = 13;
      CmdInsert_Click();
      // A code for a new line edited no line, so there is no line after it to go to: whatever
      // the insert did (a line added, message 13, the part-code dialog), the cursor ends after
      // the last line for the next code. gintCurRow may still hold a deleted line's number or
      // the line picked before, and a move by it would put another line into edit mode.
      ClearEntryFields();
      MovePastLastLine();
      bu_code->SetFocus().IgnoreError();
      App().DoEvents();
      ShowEstimateTotal(b_);
      return;
    } else {
      if (lines.AbsolutePosition() >= 0 && !Trim(bu_code->Text()).empty() &&
          Trim(bu_code->Text()) != Trim(lines.Value("PARTSNO").value_or(""))) {
        // Enter here writes the quantity only; the changed code is not taken silently.
        common::ShowMessage(b_, kMsgNoOverwrite);
      }
      CommitQuantity(b_);
      bu_code->SetText("");
      count->SetText("");
      data->Refresh().IgnoreError();
      TDBGrid1->Refresh();
    }
    const double shown = text::vb::Val(lblColCount->Caption());
    if (shown > b_.g.gintCurRow && b_.g.gintCurRow > 0) {
      lines.Move(b_.g.gintCurRow).IgnoreError();
    } else {
      ClearEntryFields();
      MovePastLastLine();
    }
    bu_code->SetFocus().IgnoreError();
    App().DoEvents();
  }
  ShowEstimateTotal(b_);
}

void fWBxmr01::UpDown1_Click(bool up) {
  if (RefusedWhileSelecting()) return;
  auto* bu_code = txtBuCode;
  auto* count = txtcount;
  if (Trim(count->Text()).empty() && Trim(bu_code->Text()).empty()) {
    bu_code->SetFocus().IgnoreError();
    return;
  }
  // Halves to the even neighbour, as the runtime's rounding of a quantity does.
  const double n = std::nearbyint(text::vb::Val(count->Text()));
  if (up) {
    if (n >= 0 && n <= 9998) count->SetText(std::to_string(static_cast<int>(n) + 1));
  } else if (n >= 1 && n <= 9999) {
    count->SetText(n - 1 < 1 ? std::string() : std::to_string(static_cast<int>(n) - 1));
  } else if (n == 0) {
    count->SetText("");
  }
  if (Data1->Recordset().AbsolutePosition() >= 0) {
    CommitQuantity(b_);
  }
  App().DoEvents();
  ShowEstimateTotal(b_);
  count->SetFocus().IgnoreError();
}

void fWBxmr01::CmdDelete_Click() {
  if (RefusedWhileSelecting()) return;
  auto* data = Data1;
  forms::Recordset& lines = data->Recordset();
  if (CountEstimateLines(b_) >= 1) {
    b_.g.gintCurRow = static_cast<std::int16_t>(lines.AbsolutePosition() + 1);
    data->Refresh().IgnoreError();
  }
  // The line goes with its notes and the numbers close up, or nothing changes.
  ChangeEstimate(b_, [&]() -> core::Status {
    CORE_RETURN_IF_ERROR(DeleteLine(b_));
    CORE_RETURN_IF_ERROR(RenumberCids(b_));
    return RenumberTokkiCids(b_);
  });
  const int row = b_.g.gintCurRow;
  const int rows = b_.g.gintRowCount;
  if (rows > 0) {
    if (row > 1 && row < rows) {
      lines.MoveFirst().IgnoreError();
      lines.Move(row - 1).IgnoreError();
    } else if (row > 1 && (row == rows || row == rows + 1)) {
      lines.MoveLast().IgnoreError();
    } else {
      lines.MoveFirst().IgnoreError();
    }
  }
  // The grid's row action runs for the line now current; the entry fields are emptied after it.
  // Moving the cursor there is no pick of that line by the clerk: the window is in new-line mode,
  // so a part code typed into the empty fields becomes a new line, and the emptied quantity box
  // is never written into the line the cursor stands on.
  App().DoEvents();
  ShowEstimateTotal(b_);
  ClearEntryFields();
  shinki_ = true;
  added_line_cid_ = 0;
  txtBuCode->SetFocus().IgnoreError();
}

void fWBxmr01::TDBGrid1_RowColChange() {
  auto* bu_code = txtBuCode;
  auto* count = txtcount;
  auto* grid = TDBGrid1;
  forms::Recordset& lines = Data1->Recordset();
  if (lblBuCodeTitle->BackColor() == forms::kColorGreen) {
    if (!Enabled()) SetEnabled(true);
    bu_code->SetFocus().IgnoreError();
  }
  if (lines.IsEOF() || lines.AbsolutePosition() < 0) {
    // No line is current (also an emptied list): the next part code is a new line.
    shinki_ = true;
  } else {
    bu_code->SetText(lines.Value("PARTSNO").value_or(""));
    count->SetText(Trim(lines.Value("SURYO").value_or("")));
    lblBBango->SetCaption(lines.Value("BXMRBNO").value_or(""));
    if (!lines.IsNull("PARTSNO").value_or(true)) {
      b_.g.gintCurRow = static_cast<std::int16_t>(text::vb::Val(lines.Value("CID").value_or("")));
    }
    shinki_ = false;
    grid_col_ = grid->Col();
    RunFlagCell(grid_col_);
    grid->SetCol(kColDspCid).IgnoreError();
    if (App().Forms().Count() == 1 && lblCountTitle->BackColor() != forms::kColorGreen) {
      bu_code->SetFocus().IgnoreError();
    }
  }
  App().DoEvents();
  bu_code->SetSelStart(0);
  count->SetSelStart(0);
}

void fWBxmr01::Data1_Reposition() {
  forms::Recordset& lines = Data1->Recordset();
  if (lines.AbsolutePosition() < 0) return;
  b_.g.gintCurRow = static_cast<std::int16_t>(text::vb::Val(lines.Value("CID").value_or("")));
}

void fWBxmr01::RunFlagCell(int col) {
  forms::Recordset& lines = Data1->Recordset();
  auto cell = [&](std::string_view field) { return lines.Value(field).value_or(""); };
  const char* flag_field = col == kColAltFlag     ? "ALTBNOFLG"
                           : col == kColShiFlag   ? "SHIFLG"
                           : col == kColTokkiFlag ? "TOKKIFLG"
                           : col == kColHanFlag   ? "HANFLG"
                                                  : nullptr;
  if (flag_field == nullptr || cell(flag_field) != "1") return;
  // The notes are built in the candidate tables, which hold the waiting line's candidates while
  // the selection offers them; alternatives and replacements may split a line, which moves the
  // waiting line's id.
  if (col != kColShiFlag && RefusedWhileSelecting()) return;
  common::BxmrState& g = b_.g;
  const std::string alt = cell("ALTBNO");
  const std::string bno = cell("BXMRBNO");
  const bool alt_qualified = FirstByte(alt) == "(" && FirstByte(cell("JYOUKEN")) == "2";
  if (col == kColAltFlag) {
    g.gstrCurBxmrBno = text::vb::Left(alt, 1) != "(" ? KeyFromBxmrNo(bno) : KeyFromAltNo(alt);
    g.gstrCurPtsName = cell("PTSNAME");
    g.gintSetFormOpen = 0;
    txtBuCode->SetFocus().IgnoreError();
    // The alternative-part window may find nothing to offer in its Load: it then goes unseen.
    core::Result<forms::Form*> window = b_.screens.Load("fWBxmr14");
    if (!window.ok()) return;
    if (g.gblnAltNoApply) {
      App().Unload(*window.value()).IgnoreError();
      return;
    }
    b_.screens.Place(*window.value(), {{"TDBGrid1", ""}});
    window.value()->Show(forms::kModeless).IgnoreError();
    window.value()->SetTopmost(true);
  } else if (col == kColShiFlag) {
    g.gstrCurBxmrBno = alt_qualified ? KeyFromAltNoBytes(alt) : KeyFromBxmrNo(bno);
    b_.screens.Show("fWBxmr08", forms::kModal).IgnoreError();
  } else if (col == kColTokkiFlag) {
    g.gintCurCid = static_cast<std::int16_t>(text::vb::Val(cell("CID")));
    if (text::vb::Left(alt, 1) != "(") {
      const std::string trimmed = Trim(bno);
      g.gstrCurBxmrBno = common::ClassifyBxmrNo(trimmed) == 0 ? KeyFromBxmrNo(bno) : trimmed;
    } else {
      g.gstrCurBxmrBno = KeyFromAltNo(alt);
    }
    // The notes are built for the line before their window opens.
    goods::ShowNotes(b_, g.gintCurCid);
  } else {
    if (alt_qualified) {
      const bool long_form = common::AnsiMid(alt, 13, 1).value_or("") == "-";
      g.gstrCurBxmrBno = common::AnsiMid(alt, 2, long_form ? 14 : 11).value_or("");
    } else {
      g.gstrCurBxmrBno = bno;
    }
    g.gstrCurTekiyou = cell("TEKIYOU");
    g.gstrCurSoubetu = cell("SOUBETU");
    b_.screens.Show("fWBxmr12", forms::kModal).IgnoreError();
  }
}

}  // namespace mainscreen
