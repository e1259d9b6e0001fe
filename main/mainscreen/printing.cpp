/*
 * Both print commands take one path: WritePrintFields stamps the header row in HED_TBL,
 * RunPrintJob prints a template, and RemoveAddedHeader undoes an inserted row. The flag returned
 * by the first step tells the last whether there is anything to undo. The goods print also
 * rewrites its notes in SHO_TBLS before the job. Once the header is written, a later failure is
 * shown only after that cleanup.
 */
#include "main/mainscreen/printing.h"

#include <optional>

#include "main/common/bas_common.h"
#include "main/common/host.h"
#include "main/common/message_table.h"
#include "main/common/print_job.h"
#include "main/goods/other_goods.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "platform/core/clock.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using workdb::Value;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Writes the print fields of the first HED_TBL row, adding the row from the vehicle values when
// the table is empty. `total`: the total label's caption, or none for the goods lists. Returns
// whether a row was added.
core::Result<bool> WritePrintFields(common::Bxmr& b, std::optional<std::string_view> total) {
  const common::BxmrState& g = b.g;
  // One reading serves both fields, so a print at midnight cannot pair the old date with the new
  // time.
  const core::TimePoint now = core::Now();
  const std::string date = text::vb::Format(now, "YYYY/MM/DD");
  const std::string time = text::vb::Left(text::vb::Format(now, "HH:MM"), 5);

  auto rs = b.g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  workdb::Recordset& r = *rs.value();
  // A recordset with no rows is at Eof as soon as it opens; this picks AddNew over Edit below and
  // tells the caller to clean up.
  const bool added = r.Eof();
  std::vector<std::pair<const char*, Value>> fields;
  if (added) {
    fields = {{"RECID", 1},
              {"COMMENT", g.gstrComment},
              {"MKRNAME", common::AnsiLeft(g.gstrMkrName, 20).value_or("")},
              {"SHANAME", common::AnsiLeft(g.gstrShaName, 20).value_or("")},
              {"HAIKIR", g.gstrHaikir}};
  }
  fields.emplace_back("PDATE", date);
  fields.emplace_back("PTIME", time);
  // Right-aligned in 10 characters: "12,300" gets four blanks in front, and a longer caption loses
  // its leading characters.
  if (total) fields.emplace_back("TLCALC", text::vb::Right(Blanks(10) + std::string(*total), 10));
  const bool vin_maker = IsVinMaker(g.gstrMkrCode);
  // PYYMM and VINCODE exclude each other; the unused one is overwritten with blanks so that an
  // existing row keeps no value from an earlier print.
  fields.emplace_back("PYYMM", vin_maker ? Blanks(5) : text::vb::Left(g.gstrYearMonth, 4));
  fields.emplace_back("VINCODE",
                      vin_maker ? text::vb::Right(Blanks(7) + g.gstrVinCode, 7) : Blanks(7));

  core::Status s = added ? r.AddNew() : r.Edit();
  for (auto& [name, value] : fields) {
    // After the first failure the remaining fields and the Update are skipped, while Close still
    // runs.
    if (s.ok()) s = r.SetField(name, std::move(value));
  }
  if (s.ok()) s = r.Update();
  r.Close();
  if (!s.ok()) return s;
  return added;
}

// Removes the header row that the print added to the empty table.
void RemoveAddedHeader(common::Bxmr& b, bool added) {
  // Deleting without a condition is right only because `added` means the table was empty before.
  if (added) b.g.gdbWork.Execute("DELETE FROM HED_TBL;").IgnoreError();
}

core::Status SplitNotes(common::Bxmr& b) {
  auto rs = b.g.gdbWork.OpenRecordset("SHO_TBLS", workdb::RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  workdb::Recordset& r = *rs.value();
  for (; !r.Eof(); r.MoveNext().IgnoreError()) {
    auto note = r.Fields("BXMRTOKKI");
    if (!note.ok()) return note.status();
    const std::string text = text::vb::Trim(note.value().ToDisplay());
    if (text.empty()) continue;
    core::Status s = r.Edit();
    if (!s.ok()) return s;
    // The split receives the recordset itself, so it must stand between Edit and Update.
    s = goods::SplitTokkiText("85", text, r);
    if (s.ok()) s = r.Update();
    if (!s.ok()) return s;
  }
  return core::Status::Ok();
}

}  // namespace

std::string GoodsReportTemplate(std::int16_t goods_kind, std::string_view maker_code) {
  switch (goods_kind) {
    case 2:
      return "\\CHM.RPT";
    case 3:
      return "\\BAT.RPT";
    case 4:
      return "\\BLV.RPT";
    default:
      return IsVinMaker(maker_code) ? "\\SHOSN.RPT" : "\\SHOTB.RPT";
  }
}

void PrintEstimateReport(common::Bxmr& b, std::string_view line_count, std::string_view total) {
  if (text::vb::Val(line_count) == 0) return;
  auto added = WritePrintFields(b, total);
  if (!added.ok()) {
    common::ShowFailure(b, added.status());
    return;
  }
  const core::Status s = common::RunPrintJob(b, b.g.gstrVornDir + "\\WBEX01.RPT");
  // The row has to stay until the job has returned, and goes whether or not it printed.
  RemoveAddedHeader(b, added.value());
  if (!s.ok()) common::ShowFailure(b, s);
}

void PrintGoodsReport(common::Bxmr& b) {
  auto added = WritePrintFields(b, std::nullopt);
  if (!added.ok()) {
    common::ShowFailure(b, added.status());
    return;
  }
  // A failed split skips the job but not the header removal.
  core::Status s = SplitNotes(b);
  if (s.ok()) {
    s = common::RunPrintJob(
        b, b.g.gstrVornDir + GoodsReportTemplate(b.g.gintGoodsKind, b.g.gstrMkrCode));
  }
  RemoveAddedHeader(b, added.value());
  if (!s.ok()) common::ShowFailure(b, s);
}

}  // namespace mainscreen
