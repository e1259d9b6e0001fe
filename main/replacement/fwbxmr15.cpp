#include "main/replacement/fwbxmr15.h"

#include <memory>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/replacement/library_lists.h"
#include "main/replacement/line_copy.h"
#include "main/replacement/list_print.h"
#include "main/replacement/quantity_cells.h"
#include "platform/text/vb.h"

namespace replacement {
using common::kFontSize;
using common::kGothic;
using common::Place;

namespace {

namespace vb = text::vb;
using workdb::Value;

constexpr int kQuantityColumn = 5;
constexpr int kColumnCount = 7;
constexpr char kOwnRowCondition[] = "SETPTSNO = ? AND COMMENT <> ''";

// The first row's first field of `sql` as a whole number; `none` when there is no row or the
// field is Null.
core::Result<std::int64_t> FirstNumber(common::Bxmr& b, const std::string& sql, std::int64_t none) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs =
      b.g.gdbWork.OpenRecordset(sql, workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status();
  workdb::Recordset& row = *rs.value();
  if (row.Eof()) return none;
  core::Result<std::vector<Value>> fields = row.CurrentRow();
  if (!fields.ok()) return fields.status();
  if (fields.value().empty() || fields.value()[0].IsNull()) return none;
  return fields.value()[0].AsInteger();
}

}  // namespace

fWBxmr15::fWBxmr15(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr15"), b_(b) {
  SetCaption("セット部品検索");
  SetFont(kGothic, kFontSize);
  Move(0, 0, 10500, 7230);
  Label1 = Place<forms::Label>(*this, "Label1", 120, 180, 1620, 300);
  Label1->SetCaption("検索結果部番：");
  Place<forms::TextBox>(*this, "Text1", 1740, 120, 1900, 375, 0);
  Place<forms::TextBox>(*this, "Text1", 3720, 120, 4200, 375, 1);
  Label2 = Place<forms::Label>(*this, "Label2", 120, 600, 1620, 300);
  Label2->SetCaption("コメント：");
  Place<forms::TextBox>(*this, "Text1", 1740, 540, 8520, 375, 2);
  Text1.ForEach([](forms::TextBox& t, int) {
    t.SetLocked(true);
    t.SetTabStop(false);
  });

  Data1 = Add<forms::DataControl>("Data1");
  Data1->SetVisible(false);
  TDBGrid1 = Place<forms::Grid>(*this, "TDBGrid1", 120, 1020, 10140, 4440);
  struct Design {
    const char* caption;
    const char* field;
    forms::Twips width;
    int alignment;
  };
  constexpr Design kColumns[kColumnCount] = {
      {"NO", "NO", 540, forms::kAlignRight},
      {"条件", "JYOKEN", 600, forms::kAlignLeft},
      {"セット番号", "SETPTSNO", 2000, forms::kAlignLeft},
      {"名称", "SETPTSNAME", 3360, forms::kAlignLeft},
      {"ｾｯﾄ数量", "SETSURYO", 1000, forms::kAlignRight},
      {"数量", "SURYO", 800, forms::kAlignRight},
      {"価格", "KAKAKU", 1300, forms::kAlignRight},
  };
  for (int i = 0; i < kColumnCount; ++i) {
    forms::GridColumn& column = TDBGrid1->AddColumn(kColumns[i].caption, kColumns[i].field);
    column.SetWidth(kColumns[i].width);
    column.SetAlignment(kColumns[i].alignment);
    // Only the quantity is typed into; the rest is the catalogue's.
    column.SetLocked(i != kQuantityColumn);
  }
  TDBGrid1->SetFitColumnsToText(true);
  TDBGrid1->SetDataSource(Data1);

  Place<forms::CommandButton>(*this, "Command2", 120, 5640, 1500, 450, 0)->SetCaption("前レコード");
  Place<forms::CommandButton>(*this, "Command2", 1740, 5640, 1500, 450, 1)
      ->SetCaption("次レコード");
  Place<forms::CommandButton>(*this, "Command1", 5640, 5640, 1500, 450, 0)->SetCaption("Ｏ　Ｋ");
  Place<forms::CommandButton>(*this, "Command1", 7200, 5640, 1500, 450, 1)
      ->SetCaption("キャンセル");
  Place<forms::CommandButton>(*this, "Command1", 8760, 5640, 1500, 450, 2)->SetCaption("印　　刷");
  StatusBar1 = Place<forms::StatusBar>(*this, "StatusBar1", 0, 6480, 10380, 315);
  StatusBar1->AddPanel("Msg", forms::StatusBar::kTextPanel, "部番を置き換えます").IgnoreError();

  Command1.ForEach(
      [this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command1_Click(i); }; });
  Command2.ForEach(
      [this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command2_Click(i); }; });
  TDBGrid1->KeyDown = [this](int& key_code, int shift) { TDBGrid1_KeyDown(key_code, shift); };
  TDBGrid1->KeyPress = [this](int& key_ascii) { TDBGrid1_KeyPress(key_ascii); };
  TDBGrid1->MouseDown = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseDown(button, shift, x, y);
  };
  TDBGrid1->MouseUp = [this](int button, int shift, forms::Twips x, forms::Twips y) {
    TDBGrid1_MouseUp(button, shift, x, y);
  };
  Load = [this] { Form_Load(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

std::string fWBxmr15::RecordSource(int recid) const {
  return "SELECT * FROM VORNS WHERE VORNPID = " + std::to_string(b_.g.gintSetVornPid) +
         " and RECID = " + std::to_string(recid) + " ORDER BY VORNSID";
}

void fWBxmr15::Form_Load() {
  common::SetHourglass(b_, 11).IgnoreError();
  // No rows until the set is ready: a failed opening leaves an empty list.
  Data1->SetDatabaseName(b_.g.gstrVornDir + b_.g.gstrWorkDbName);
  Data1->SetRecordSource(RecordSource(0) + " LIMIT 0");
  Data1->Refresh().IgnoreError();
  Text1(0)->SetText(SearchedNumberText(b_.g.gstrCurBxmrBno));
  Text1(1)->SetText(b_.g.gstrCurPtsName);
  Text1(2)->SetText("");
  Command1(0)->SetEnabled(false);
  Command2(0)->SetEnabled(false);
  Command2(1)->SetEnabled(false);
  std::string msg;
  const std::int16_t result = LoadSetParts(msg);
  common::SetHourglass(b_, 0).IgnoreError();
  if (result != 0) {
    b_.host.MsgBox(msg, forms::kMbExclamation, b_.g.gstrTitle);
  } else {
    Command1(0)->SetEnabled(true);
    current_record_ = 1;
    core::Result<std::int64_t> highest = FirstNumber(
        b_, "SELECT MAX(RECID) FROM VORNS WHERE VORNPID = " + std::to_string(b_.g.gintSetVornPid),
        0);
    highest_record_ = highest.ok() ? vb::CInt(static_cast<double>(highest.value())).value_or(0) : 0;
    ShowRecord();
  }
  App().DoEvents();
}

std::int16_t fWBxmr15::LoadSetParts(std::string& msg) {
  common::BxmrState& g = b_.g;
  const std::string pid = std::to_string(g.gintSetVornPid);
  core::Result<std::unique_ptr<workdb::Recordset>> alternative =
      g.gdbWork.OpenRecordset("SELECT PTSNO, SURYO, SETZUMIFLG FROM VORNP WHERE VORNPID = " + pid,
                              workdb::RecordsetType::kForwardOnly);
  // The alternative must be there: its part number finds the set's own row.
  if (!alternative.ok() || alternative.value()->Eof()) {
    msg = kSetPartsFailedText;
    return 1;
  }
  workdb::Recordset& row = *alternative.value();
  const std::string ptsno = row.Text("PTSNO").value_or("");
  const std::int64_t suryo = QuantityOf(row.Text("SURYO").value_or(""));
  if (row.Text("SETZUMIFLG").value_or("") != "1") {
    core::Result<int> stored = FetchSetParts();
    if (!stored.ok()) {
      msg = FetchFailureText(stored.status(), kSetPartsFailedText);
      return 1;
    }
    if (stored.value() == 0) {
      msg = kNoSetPartsText;
      return 1;
    }
  }
  // The set's own row mirrors the alternative's quantity.
  const core::Status copied = g.gdbWork.Execute(
      "UPDATE VORNS SET SURYO = ? WHERE VORNPID = " + pid + " AND " + kOwnRowCondition,
      {suryo, ptsno});
  if (!copied.ok()) {
    msg = kSetPartsFailedText;
    return 1;
  }
  return 0;
}

core::Result<int> fWBxmr15::FetchSetParts() {
  core::Result<std::vector<std::string>> records = FetchLibraryList(b_, LibraryList::kSets);
  if (!records.ok()) return records.status();
  common::BxmrState& g = b_.g;
  int stored = 0;
  // One transaction: a fetch that fails half-way leaves no members behind, so that the next
  // opening fetches the whole set again instead of adding it a second time.
  CORE_RETURN_IF_ERROR(common::WriteInOneTransaction(b_, [&]() -> core::Status {
    core::Result<std::int64_t> base = FirstNumber(b_, "SELECT COUNT(*) FROM VORNS", 0);
    if (!base.ok()) return base.status();
    std::int64_t running = 0;
    std::int64_t set_number = 0;
    std::string set_class;
    for (const std::string& record : records.value()) {
      const std::string mark = vb::Trim(vb::Mid(record, 1, 2));
      if (!mark.empty() && mark.back() == '0') {
        ++set_number;
        set_class = vb::Mid(record, 44, 1);
      }
      ++running;
      // VORNSID is a 16-bit number: a table that would pass it fails the fetch.
      core::Result<std::int16_t> vornsid = vb::CInt(static_cast<double>(base.value() + running));
      if (!vornsid.ok()) return vornsid.status();
      CORE_RETURN_IF_ERROR(g.gdbWork.Execute(
          "INSERT INTO VORNS (VORNSID, NO, SETPTSNO, JYOKEN, SETPTSNAME, SURYO, SETSURYO, "
          "SOUBETSU, KAKAKU, COMMENT, VORNPID, RECID) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)",
          {vornsid.value(), std::to_string(running), RecordPartNo(record), vb::Mid(record, 3, 1),
           vb::Mid(record, 18, 15), vb::Mid(record, 33, 2), set_class,
           ListPrice(vb::Mid(record, 35, 9)), vb::Trim(vb::Mid(record, 45, 95)), g.gintSetVornPid,
           set_number}));
    }
    stored = static_cast<int>(running);
    // Marked as fetched also when the answer had no member.
    return g.gdbWork.Execute("UPDATE VORNP SET SETZUMIFLG = '1' WHERE VORNPID = " +
                             std::to_string(g.gintSetVornPid));
  }));
  return stored;
}

void fWBxmr15::ShowSetComment() {
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b_.g.gdbWork.OpenRecordset(
      "SELECT COMMENT FROM VORNS WHERE VORNPID = " + std::to_string(b_.g.gintSetVornPid) +
          " AND RECID = " + std::to_string(current_record_) + " ORDER BY VORNSID",
      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return;
  for (workdb::Recordset& row = *rs.value(); !row.Eof(); row.MoveNext().IgnoreError()) {
    const std::string comment = row.Text("COMMENT").value_or("");
    if (!vb::Trim(comment).empty()) {
      Text1(2)->SetText(comment);
      return;
    }
  }
}

void fWBxmr15::ShowRecord() {
  Data1->SetRecordSource(RecordSource(current_record_));
  Data1->Refresh().IgnoreError();
  Command2(0)->SetEnabled(current_record_ > 1);
  Command2(1)->SetEnabled(current_record_ < highest_record_);
  ShowSetComment();
}

void fWBxmr15::Command2_Click(int index) {
  const int next = current_record_ + (index == 0 ? -1 : 1);
  if (next < 1 || next > highest_record_) return;
  current_record_ = static_cast<std::int16_t>(next);
  ShowRecord();
}

void fWBxmr15::Command1_Click(int index) {
  common::BxmrState& g = b_.g;
  if (index == 0 || index == 1) {
    // What the alternative-part screen writes into the line is what this leaves in VORNP and
    // VORNS: a refused write is told and the screen stays open.
    core::Status kept;
    if (index == 0) {
      kept = TakeSetQuantity();
    } else {
      // Every quantity of every record of this set; VORNP keeps its quantity.
      TDBGrid1->CancelUpdate();
      kept = g.gdbWork.Execute("UPDATE VORNS SET SURYO = 0 WHERE VORNPID = " +
                               std::to_string(g.gintSetVornPid));
    }
    if (!kept.ok()) {
      common::ShowFailure(b_, kept);
      return;
    }
    App().Unload(*this).IgnoreError();
  } else if (index == 2) {
    PrintSetParts();
  }
}

core::Status fWBxmr15::TakeSetQuantity() {
  Data1->Refresh().IgnoreError();
  common::BxmrState& g = b_.g;
  const std::string pid = std::to_string(g.gintSetVornPid);
  core::Result<std::unique_ptr<workdb::Recordset>> own = g.gdbWork.OpenRecordset(
      "SELECT S.SETPTSNO, S.SURYO FROM VORNS S, VORNP P WHERE P.VORNPID = " + pid +
          " AND S.VORNPID = " + pid +
          " AND P.PTSNO = S.SETPTSNO AND S.COMMENT <> '' ORDER BY S.VORNSID",
      workdb::RecordsetType::kForwardOnly);
  if (!own.ok()) return own.status();
  // Without an own row of the set the alternative keeps its quantity.
  if (own.value()->Eof()) return core::Status::Ok();
  const std::string setptsno = own.value()->Text("SETPTSNO").value_or("");
  // The set's quantity is a 16-bit number: one beyond it is not carried over, rather than
  // wrapped round.
  core::Result<std::int16_t> suryo =
      vb::CInt(static_cast<double>(QuantityOf(own.value()->Text("SURYO").value_or(""))));
  if (!suryo.ok()) return core::Status::Ok();
  return g.gdbWork.Execute("UPDATE VORNP SET SURYO = ? WHERE VORNPID = " + pid + " AND PTSNO = ?",
                           {suryo.value(), setptsno});
}

void fWBxmr15::TDBGrid1_KeyDown(int& key_code, int shift) {
  (void)shift;
  if (key_code != forms::kKeyBack && key_code != forms::kKeyDelete) return;
  // The quantity of the current row becomes 0, whatever was being typed into it.
  TDBGrid1->CancelUpdate();
  forms::Recordset& rows = Data1->Recordset();
  if (rows.AbsolutePosition() >= 0) StoreQuantity(b_, rows, 0);
  Data1->Refresh().IgnoreError();
  key_code = 0;
}

void fWBxmr15::TDBGrid1_KeyPress(int& key_ascii) {
  // Backspace has done its work on key down; passed on, it would start an edit of the row that
  // the re-read list made current.
  if (key_ascii == forms::kKeyBack) {
    key_ascii = 0;
    return;
  }
  FilterQuantityKey(*TDBGrid1, key_ascii);
}

void fWBxmr15::TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  if (TDBGrid1->RowContaining(y) < 0) return;
  // What was typed into the quantity is stored before it is stepped. One the work database
  // refuses is told and nothing is stepped: the step would start from a quantity the clerk did
  // not see kept.
  if (core::Status typed = TDBGrid1->Update(); !typed.ok()) {
    common::ShowFailure(b_, typed);
    return;
  }
  forms::Recordset& rows = Data1->Recordset();
  if (!MoveToRowAt(*TDBGrid1, rows, y)) return;
  const int col = TDBGrid1->ColContaining(x);
  if (col < 0 || col >= kColumnCount) return;
  // The left button adds, every other button takes away.
  const int step = button == forms::kLeftButton ? forms::kLeftButton : forms::kRightButton;
  const std::int64_t quantity = QuantityOf(rows.Value("SURYO").value_or(""));
  const std::int64_t stepped = SteppedQuantity(quantity, step);
  if (stepped != quantity) StoreQuantity(b_, rows, stepped);
}

void fWBxmr15::TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y) {
  (void)shift;
  (void)x;
  (void)y;
  // The right button closes whatever it opened, as Escape does.
  if (button == forms::kRightButton) App().SendKeys("{ESC}").IgnoreError();
}

void fWBxmr15::PrintSetParts() {
  // The record prints as the screen shows it: a quantity being typed that the work database
  // refuses is told and nothing is printed.
  if (core::Status typed = TDBGrid1->Update(); !typed.ok()) {
    common::ShowFailure(b_, typed);
    return;
  }
  ListPrint print(b_, App().Printer());
  const std::string rule = Repeat("―", 51);
  print.Gap(11);
  print.DateAndTime();
  print.Gap(8);
  print.Line(std::string(35, ' ') + "＊＊＊　セット部品検索一覧　＊＊＊\r\n");
  print.Gap(8);
  print.Line("  検索部番結果：" + Text1(0)->Text() + "    部品名称：" + Text1(1)->Text());
  print.Gap(2);
  print.Line("  コメント　　：" + Text1(2)->Text());
  print.Gap(8);
  print.Line(rule);
  print.Line(
      "  NO     部品番号                  部品名称        セット数量    数量        価格   "
      "条件");
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b_.g.gdbWork.OpenRecordset(
      RecordSource(current_record_), workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) {
    print.Fail(rs.status());
  } else {
    for (workdb::Recordset& row = *rs.value(); !row.Eof(); row.MoveNext().IgnoreError()) {
      auto field = [&](const char* name) { return row.Text(name).value_or(""); };
      print.Line(rule);
      print.Line("  " + LeftIn(field("NO"), 7) + LeftIn(field("SETPTSNO"), 20) +
                 LeftIn(field("SETPTSNAME"), 20) + RightIn(field("SETSURYO"), 12) +
                 RightIn(field("SURYO"), 8) + RightIn(field("KAKAKU"), 12) +
                 RightIn(field("JYOKEN"), 5));
    }
  }
  print.Finish();
}

void fWBxmr15::Form_Unload(int& cancel) {
  // A quantity still being typed is kept, as the close box leaves the quantities as typed. One the
  // work database refuses is told and the screen stays open, as after a refused Ｏ　Ｋ: the
  // alternative-part screen would write the line from the quantity the clerk did not see kept.
  // The main screen's clear closes it all the same, with the estimate it was for.
  const core::Status kept = TDBGrid1->Update();
  common::SaveFormPos(b_, Name());
  common::SaveGridCols(b_, Name(), *TDBGrid1, "");
  if (!kept.ok() && !b_.g.alt_screens_dropped) {
    common::ShowFailure(b_, kept);
    cancel = 1;
    return;
  }
  SetTopmost(false);
  // The main screen's clear closes both screens: the alternative-part screen stays closed.
  if (b_.g.alt_screens_dropped) return;
  // The alternative-part screen comes back with the tables as this screen left them.
  core::Result<forms::Form*> alternatives = b_.screens.Load("fWBxmr14");
  if (!alternatives.ok()) return;
  b_.screens.Place(*alternatives.value(), {{"TDBGrid1", ""}});
  alternatives.value()->Show(forms::kModeless).IgnoreError();
  alternatives.value()->SetTopmost(true);
}

}  // namespace replacement
