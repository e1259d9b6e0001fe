#include "main/mainscreen/estimate_lines.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_layout.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/fwbxmr01.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace mainscreen {
namespace {

using recmgr::PcdnmRecord;
using text::vb::Trim;

// A control of the main window (nullptr when the window is not loaded).
template <class T>
T* Ctl(common::Bxmr& b, T* fWBxmr01::*control) {
  fWBxmr01* f = MainForm(b);
  return f != nullptr ? f->*control : nullptr;
}

forms::Recordset* Lines(common::Bxmr& b) {
  auto* data = Ctl(b, &fWBxmr01::Data1);
  return data != nullptr ? &data->Recordset() : nullptr;
}

void Focus(common::Bxmr& b, forms::TextBox* fWBxmr01::*box) {
  if (forms::TextBox* c = Ctl(b, box)) c->SetFocus().IgnoreError();
}

void SetText(common::Bxmr& b, forms::TextBox* fWBxmr01::*box, std::string_view value) {
  if (forms::TextBox* t = Ctl(b, box)) t->SetText(value);
}

std::string TextOf(common::Bxmr& b, forms::TextBox* fWBxmr01::*box) {
  forms::TextBox* t = Ctl(b, box);
  return t != nullptr ? t->Text() : std::string();
}

void SetCaption(common::Bxmr& b, forms::Label* fWBxmr01::*label, std::string_view value) {
  if (forms::Label* l = Ctl(b, label)) l->SetCaption(value);
}

void RefreshData1(common::Bxmr& b) {
  if (auto* data = Ctl(b, &fWBxmr01::Data1)) data->Refresh().IgnoreError();
}

void RepaintGrid(common::Bxmr& b) {
  if (auto* grid = Ctl(b, &fWBxmr01::TDBGrid1)) grid->Refresh();
}

std::unique_ptr<workdb::Recordset> Open(
    common::Bxmr& b, std::string_view sql, const std::vector<workdb::Value>& params = {},
    workdb::RecordsetType type = workdb::RecordsetType::kDynaset) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs =
      b.g.gdbWork.OpenRecordset(sql, type, params);
  return rs.ok() ? std::move(rs).value() : nullptr;
}

// A field as text, "" for Null or a failed read.
std::string FieldText(const workdb::Recordset& rs, std::string_view name) {
  core::Result<workdb::Value> v = rs.Fields(name);
  return v.ok() ? v.value().ToDisplay() : std::string();
}

// The whole number that a price or quantity text reads as: blanks and thousands separators
// dropped, rounded half away from zero; a text that is no number gives its leading digits.
std::int64_t WholeNumber(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != ' ' && c != ',') digits += c;
  }
  if (digits.empty()) return 0;
  return static_cast<std::int64_t>(std::llround(text::vb::Val(digits)));
}

// A new line the work database refused: the box says so, nothing is added, and the cursor is not
// led to a line that is not there (gintCurRow beyond the estimate, as when it is full).
void NotAdded(common::Bxmr& b, const core::Status& failure) {
  common::ShowFailure(b, failure);
  b.g.gintCurRow = kMaxEstimateLines + 1;
  // The grid shows what is stored, and the window stays ready for the next new line.
  RefreshData1(b);
  if (fWBxmr01* main = MainForm(b)) main->MovePastLastLine();
  Focus(b, &fWBxmr01::txtBuCode);
}

}  // namespace

int CountEstimateLines(common::Bxmr& b) {
  auto rs = Open(b, "SELECT COUNT(*) AS N FROM WBXMR01;", {}, workdb::RecordsetType::kForwardOnly);
  if (!rs || rs->Eof()) return 0;
  core::Result<std::int64_t> n = rs->Integer("N");
  return n.ok() ? static_cast<int>(n.value()) : 0;
}

bool AddEstimateLine(common::Bxmr& b, std::string& part_code, std::string& quantity) {
  const std::string name = b.g.gudtPcdnm.Get(PcdnmRecord::kPTSNAME);
  workdb::Database& db = b.g.gdbWork;
  // The new line's number follows the lines there are, and its display number the last line in
  // line order that has one: candidate rows without a display number belong to the numbered line
  // above them, and an estimate of candidate rows only starts its numbers at 1. Both are asked of
  // the lines' index on CID, so that adding a line does not read every line.
  core::Result<std::unique_ptr<workdb::Recordset>> counted =
      db.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01", workdb::RecordsetType::kForwardOnly);
  if (!counted.ok()) {
    NotAdded(b, counted.status());
    return false;
  }
  const std::int64_t lines = counted.value()->Integer("N").value_or(0);
  counted.value()->Close();
  int display = 1;
  if (lines == 0) {
    b.g.gintCurRow = 1;
  } else {
    b.g.gintCurRow = static_cast<std::int16_t>(lines + 1);
    if (b.g.gintCurRow > kMaxEstimateLines) {
      common::ShowMessage(b, kMsgTooManyLines);
      Focus(b, &fWBxmr01::txtBuCode);
      return false;
    }
    core::Result<std::unique_ptr<workdb::Recordset>> numbered = db.OpenRecordset(
        "SELECT DSPCID FROM WBXMR01 WHERE TRIM(DSPCID) <> '' ORDER BY CID DESC, rowid DESC LIMIT 1",
        workdb::RecordsetType::kForwardOnly);
    if (!numbered.ok()) {
      NotAdded(b, numbered.status());
      return false;
    }
    if (!numbered.value()->Eof()) {
      display = static_cast<int>(text::vb::Val(Trim(FieldText(*numbered.value(), "DSPCID")))) + 1;
    }
    numbered.value()->Close();
  }
  // One row written in one statement: it is there whole, or not at all.
  core::Status s = db.Execute(
      "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      {workdb::Value(b.g.gintCurRow), workdb::Value(display),
       workdb::Value(b.g.gudtPcdnm.Get(PcdnmRecord::kSHOCODE)), workdb::Value(part_code),
       workdb::Value(quantity), workdb::Value(name), workdb::Value("0")});
  if (!s.ok()) {
    NotAdded(b, s);
    return false;
  }
  RefreshData1(b);
  return true;
}

std::int16_t FillWbxmr40FromPcdnm(common::Bxmr& b, std::string& code, std::string& quantity) {
  if (!b.g.btr) {
    common::ShowBtrieveError(b, recmgr::kStatusInactive);
    return -1;
  }
  common::PosBlock& block = b.g.gbytPosBlock;
  const std::int16_t open = common::OpenCatalog(b, block, "PCDNM.BTR", b.g.gudtPcdnm.span());
  if (open != 0) {
    common::ReportCatalogFaultOnce(b, "PCDNM.BTR", open);
    return -1;
  }
  std::int16_t result = 0;
  if (common::AnsiRight(code, 1).value_or("") == "*") {
    code = common::AnsiLeft(code, common::AnsiLen(code) - 1).value_or(code);
  }
  const std::int32_t n = common::AnsiLen(code);
  const std::string beginning = code;
  if (n < 7) code = common::AnsiLeft(code + std::string(7, ' '), 7).value_or(code);
  if (Trim(quantity).empty()) quantity = "0";

  std::string key = code;
  std::int16_t status =
      common::ReadCatalog(b, recmgr::kOpGetGreaterOrEqual, block, b.g.gudtPcdnm.span(), key, 1);
  bool closed = false;
  if (common::ReportCatalogFaultOnce(b, "PCDNM.BTR", status)) {
    result = -1;
  } else if (status != 0) {
    // Nothing at or after the typed code: no code starts with it either.
    result = 1;
  } else {
    int k = 1;
    recmgr::RecordBuffer<PcdnmRecord> kept;
    // The codes offered replace the last search's in one step. A write the work database refuses
    // is told, as a refused line is, and the search adds nothing; so does a read that fails part
    // way, told with the file's name.
    std::int16_t unread = 0;
    const core::Status offered = common::WriteInOneTransaction(b, [&]() -> core::Status {
      CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute("DELETE FROM WBXMR40"));
      // A whole number as the column takes it: rounded, halves to the even neighbour.
      const std::int64_t suryo = static_cast<std::int64_t>(std::nearbyint(text::vb::Val(quantity)));
      while (status == 0) {
        const std::string parts_no = b.g.gudtPcdnm.Get(PcdnmRecord::kPARTSNO);
        if (common::AnsiLeft(parts_no, n).value_or("") != beginning) break;
        CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute(
            "INSERT INTO WBXMR40 (WBXMR40ID, PCODE, SURYO, PNAME) VALUES (?, ?, ?, ?)",
            {workdb::Value(k), workdb::Value(parts_no), workdb::Value(suryo),
             workdb::Value(b.g.gudtPcdnm.Get(PcdnmRecord::kPTSNAME))}));
        code = parts_no;
        kept = b.g.gudtPcdnm;
        ++k;
        key = code;
        status = common::ReadCatalog(b, recmgr::kOpGetNext, block, b.g.gudtPcdnm.span(), key, 1);
      }
      if (common::IsFileFault(status)) {
        unread = status;
        return common::CatalogFault(b, "PCDNM.BTR", status);
      }
      return core::Status::Ok();
    });
    if (unread != 0) {
      common::ReportCatalogFaultOnce(b, "PCDNM.BTR", unread);
      result = -1;
      k = 1;
    } else if (!offered.ok()) {
      NotAdded(b, offered);
      result = -1;
      k = 1;
    }
    const int m = k - 1;
    if (m == 0 && result == 0) {
      result = 1;
    } else if (m == 1) {
      b.g.gudtPcdnm = kept;
      std::string line_quantity = quantity == "0" ? std::string() : quantity;
      if (AddEstimateLine(b, code, line_quantity)) {
        if (forms::Recordset* lines = Lines(b)) lines->Move(b.g.gintCurRow - 1).IgnoreError();
        if (fWBxmr01* main = MainForm(b)) main->SetAddedLineCid(b.g.gintCurRow);
      }
      if (auto* count = Ctl(b, &fWBxmr01::txtcount)) {
        count->SetEnabled(true);
        count->SetFocus().IgnoreError();
      }
    } else if (m >= 2) {
      common::CloseCatalog(b, block, b.g.gudtPcdnm.span());
      closed = true;
      Focus(b, &fWBxmr01::txtBuCode);
      SetText(b, &fWBxmr01::txtBuCode, "");
      SetText(b, &fWBxmr01::txtcount, "");
      // The part-code selection dialog, with the number of offered codes in its Label2.
      core::Result<forms::Form*> dialog = b.screens.Load("fWBxmr40");
      if (dialog.ok()) {
        b.screens.Place(*dialog.value());
        if (auto* label = dialog.value()->FindAs<forms::Label>("Label2")) {
          label->SetCaption(std::to_string(m));
        }
        dialog.value()->Show(forms::kModal).IgnoreError();
      }
    }
  }
  if (!closed) common::CloseCatalog(b, block, b.g.gudtPcdnm.span());
  return result;
}

void InsertPartCode(common::Bxmr& b) {
  fWBxmr01* main = MainForm(b);
  if (forms::Recordset* lines = Lines(b);
      main != nullptr && lines != nullptr && lines->AbsolutePosition() >= 0) {
    // A second Enter on the code just added leads to its quantity instead of adding it twice.
    // Only the line the code added counts: the cursor may stand on another line in new-line
    // mode (after a deletion), and the same code typed there is a line of its own.
    const int cid = static_cast<int>(text::vb::Val(lines->Value("CID").value_or("")));
    if (main->AddedLineCid() != 0 && cid == main->AddedLineCid() &&
        Trim(lines->Value("PARTSNO").value_or("")) == Trim(TextOf(b, &fWBxmr01::txtBuCode))) {
      if (auto* count = Ctl(b, &fWBxmr01::txtcount)) {
        count->SetEnabled(true);
        count->SetFocus().IgnoreError();
      }
      return;
    }
  }
  std::string code = Trim(TextOf(b, &fWBxmr01::txtBuCode));
  std::string quantity = Trim(TextOf(b, &fWBxmr01::txtcount));
  if (code.empty()) {
    Focus(b, &fWBxmr01::txtBuCode);
    return;
  }
  const std::int16_t result = FillWbxmr40FromPcdnm(b, code, quantity);
  if (result == 1) {
    common::ShowMessage(b, kMsgPartCodeNotFound);
    Focus(b, &fWBxmr01::txtBuCode);
    SetText(b, &fWBxmr01::txtBuCode, "");
    SetText(b, &fWBxmr01::txtcount, "");
    return;
  }
  // The count comes from the table: gintCurRow only holds it after an append. An estimate still
  // without lines shows 0 (the part-code dialog confirmed with nothing chosen).
  SetCaption(b, &fWBxmr01::lblColCount, std::to_string(CountEstimateLines(b)));
}

std::int64_t LineAmount(std::string_view quantity_text, std::string_view price_text,
                        std::string& suryo) {
  suryo = Trim(quantity_text).empty() ? std::string()
                                      : text::vb::Format(text::vb::Val(quantity_text), "####");
  const std::int64_t quantity = Trim(suryo).empty() ? 0 : WholeNumber(suryo);
  const std::int64_t price = Trim(price_text).empty() ? 0 : WholeNumber(price_text);
  return quantity * price;
}

void CommitQuantity(common::Bxmr& b) {
  forms::Recordset* lines = Lines(b);
  if (lines == nullptr || lines->AbsolutePosition() < 0) return;
  std::string suryo;
  const std::int64_t amount =
      LineAmount(TextOf(b, &fWBxmr01::txtcount), lines->Value("TEKIYOU").value_or(""), suryo);
  ChangeEstimate(b, [&]() -> core::Status {
    CORE_RETURN_IF_ERROR(lines->SetValue("SURYO", suryo));
    return lines->SetValue("SUBCALC", std::to_string(amount));
  });
}

void ShowEstimateTotal(common::Bxmr& b) {
  std::int64_t total = 0;
  if (auto rs = Open(b, "SELECT SUM(SUBCALC) AS TOTAL  FROM WBXMR01  WHERE HONFLG <> '0' ;", {},
                     workdb::RecordsetType::kForwardOnly);
      rs && !rs->Eof()) {
    core::Result<workdb::Value> v = rs->Fields("TOTAL");
    if (v.ok() && !v.value().IsNull()) total = v.value().AsInteger().value_or(0);
  }
  std::string shown;
  if (total >= 10'000'000) {
    common::ShowMessage(b, kMsgTotalTooLarge);
    shown = "9,999,999";
  } else if (total >= 1) {
    shown = text::vb::Format(static_cast<double>(total), "#,###,###,###");
  }
  SetCaption(b, &fWBxmr01::lblTekiTotal, shown);
}

core::Status RefreshMainGrid(common::Bxmr& b) {
  auto* data = Ctl(b, &fWBxmr01::Data1);
  if (data == nullptr) return core::Status(forms::kErrNoCurrentRecord, "Data1");
  CORE_RETURN_IF_ERROR(data->Refresh());
  const int rows = data->Recordset().RecordCount();
  SetCaption(b, &fWBxmr01::lblColCount, rows > 0 ? std::to_string(rows) : "");
  if (fWBxmr01* main = MainForm(b)) main->MovePastLastLine();
  SetText(b, &fWBxmr01::txtBuCode, "");
  SetText(b, &fWBxmr01::txtcount, "");
  SetCaption(b, &fWBxmr01::lblBBango, "");
  SaveYearAndVin(b);
  return core::Status();
}

void ResetPendingLines(common::Bxmr& b, std::int16_t& state) {
  ChangeEstimate(b, [&]() -> core::Status {
    core::Result<std::unique_ptr<workdb::Recordset>> rs =
        b.g.gdbWork.OpenRecordset(state == 0 ? "SELECT * FROM WBXMR01  WHERE HONFLG = '2';"
                                             : "SELECT * FROM WBXMR01  WHERE HONFLG = '3';");
    if (!rs.ok()) return rs.status();
    for (workdb::Recordset& r = *rs.value(); !r.Eof(); r.MoveNext().IgnoreError()) {
      CORE_RETURN_IF_ERROR(r.Edit());
      CORE_RETURN_IF_ERROR(r.SetField("HONFLG", "0"));
      CORE_RETURN_IF_ERROR(r.Update());
    }
    return core::Status::Ok();
  });
}

void MoveRowByKey(common::Bxmr& b, forms::Recordset& rows, int key_code) {
  b.g.gintRowCount = rows.RecordCount();
  b.g.gintCurRow = rows.AbsolutePosition() + 1;
  if (key_code == forms::kKeyUp && !(rows.IsBOF() && !rows.IsEOF())) {
    if (b.g.gintCurRow > 1) {
      rows.MovePrevious().IgnoreError();
    } else if (b.g.gintCurRow == 1) {
      rows.MoveFirst().IgnoreError();
    } else if (b.g.gintRowCount > 0) {
      rows.MoveLast().IgnoreError();
    }
  } else if (key_code == forms::kKeyDown && b.g.gintRowCount >= 1 && !rows.IsEOF()) {
    rows.MoveNext().IgnoreError();
  }
  b.g.gintCurRow = rows.AbsolutePosition() + 1;
}

void MoveToLine(common::Bxmr& b, int key_code) {
  forms::Recordset* lines = Lines(b);
  if (lines == nullptr) return;
  MoveRowByKey(b, *lines, key_code);
  if (b.g.gintCurRow > 0) {
    SetText(b, &fWBxmr01::txtBuCode, lines->Value("PARTSNO").value_or(""));
    SetText(b, &fWBxmr01::txtcount, Trim(lines->Value("SURYO").value_or("")));
    SetCaption(b, &fWBxmr01::lblBBango, lines->Value("BXMRBNO").value_or(""));
  } else {
    SetText(b, &fWBxmr01::txtBuCode, "");
    SetText(b, &fWBxmr01::txtcount, "");
    SetCaption(b, &fWBxmr01::lblBBango, "");
  }
}

core::Status DeleteLine(common::Bxmr& b) {
  const int n = b.g.gintCurRow;
  std::string display;
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT * FROM WBXMR01  WHERE CID = ?;", workdb::RecordsetType::kDynaset, {n});
  if (!rs.ok()) return rs.status();
  if (!rs.value()->Eof()) {
    display = FieldText(*rs.value(), "DSPCID");
    core::Result<workdb::Value> t = rs.value()->Fields("TOKKIID");
    const std::int64_t tokki =
        t.ok() && !t.value().IsNull() ? t.value().AsInteger().value_or(0) : 0;
    rs.value()->Close();
    CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute("DELETE FROM  WBXMR01  WHERE CID = ?;", {n}));
    // Notes rows shared with another line stay with it.
    core::Result<std::unique_ptr<workdb::Recordset>> others = b.g.gdbWork.OpenRecordset(
        "SELECT * FROM WBXMR01 WHERE TOKKIID = ?;", workdb::RecordsetType::kDynaset, {tokki});
    if (!others.ok()) return others.status();
    if (others.value()->Eof()) {
      others.value()->Close();
      CORE_RETURN_IF_ERROR(
          b.g.gdbWork.Execute("DELETE FROM  TOKKI_TBL  WHERE TOKKIID = ?;", {tokki}));
    }
  }
  if (!Trim(display).empty()) {
    // The first candidate row of a numbered line becomes the numbered line.
    core::Result<std::unique_ptr<workdb::Recordset>> next =
        b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01  WHERE CID = ? AND DSPCID IS NULL;",
                                  workdb::RecordsetType::kDynaset, {n + 1});
    if (!next.ok()) return next.status();
    if (!next.value()->Eof()) {
      CORE_RETURN_IF_ERROR(next.value()->Edit());
      CORE_RETURN_IF_ERROR(
          next.value()->SetField("DSPCID", static_cast<std::int64_t>(text::vb::Val(display))));
      CORE_RETURN_IF_ERROR(next.value()->Update());
    }
  }
  RefreshData1(b);
  RepaintGrid(b);
  return core::Status::Ok();
}

core::Status RenumberCids(common::Bxmr& b) {
  core::Result<std::unique_ptr<workdb::Recordset>> opened =
      b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID;");
  if (!opened.ok()) return opened.status();
  workdb::Recordset& rs = *opened.value();
  if (rs.Eof()) {
    b.g.gintRowCount = 0;
    SetCaption(b, &fWBxmr01::lblColCount, "");
  } else {
    int c = 1;
    int d = 1;
    for (; !rs.Eof(); rs.MoveNext().IgnoreError()) {
      CORE_RETURN_IF_ERROR(rs.Edit());
      CORE_RETURN_IF_ERROR(rs.SetField("CID", c));
      if (!Trim(FieldText(rs, "DSPCID")).empty()) {
        CORE_RETURN_IF_ERROR(rs.SetField("DSPCID", d));
        ++d;
      }
      CORE_RETURN_IF_ERROR(rs.Update());
      ++c;
    }
    b.g.gintRowCount = static_cast<std::int16_t>(c - 1);
    SetCaption(b, &fWBxmr01::lblColCount, std::to_string(c - 1));
  }
  rs.Close();
  RefreshData1(b);
  return core::Status::Ok();
}

core::Status RenumberTokkiCids(common::Bxmr& b) {
  core::Result<std::unique_ptr<workdb::Recordset>> opened =
      b.g.gdbWork.OpenRecordset("TOKKI_TBL", workdb::RecordsetType::kTable);
  if (!opened.ok()) return opened.status();
  int c = 1;
  for (workdb::Recordset& rs = *opened.value(); !rs.Eof(); rs.MoveNext().IgnoreError()) {
    CORE_RETURN_IF_ERROR(rs.Edit());
    CORE_RETURN_IF_ERROR(rs.SetField("CID", c++));
    CORE_RETURN_IF_ERROR(rs.Update());
  }
  return core::Status::Ok();
}

bool ChangeEstimate(common::Bxmr& b, const std::function<core::Status()>& writes) {
  const core::Status s = common::WriteInOneTransaction(b, writes);
  if (s.ok()) return true;
  common::ShowFailure(b, s);
  RefreshData1(b);
  return false;
}

}  // namespace mainscreen
