/*
 * Fills a read-only two-column grid with equipment codes and their meanings. The constructor
 * builds the controls; Initialize then cuts the codes from one string, has the library read a
 * description for each and hands the finished table to the grid. A read failure is left in the
 * shared state's disc_error instead of being returned, and the rows gathered before it are still
 * shown.
 */
#include "linktools/vrauto01/frm_qva097.h"

#include <string>
#include <utility>
#include <vector>

#include "linktools/catalog/ansi_buffer.h"
#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/form_dialogs.h"
#include "platform/text/vb.h"

namespace vrauto01 {
namespace {

constexpr int kMaxCodes = 4;
constexpr std::size_t kDescriptionBuffer = 256;

}  // namespace

frmQVA097::frmQVA097(forms::Application& app, linktools::LinkState& s)
    : forms::Form(app, "frmQVA097"), s_(s) {
  linktools::DesignDialog(*this, "Spec意味表示", 6600, 2520);
  tdgQVA097 = Add<forms::Grid>("tdgQVA097");
  tdgQVA097->Move(120, 120, 6360, 1680);
  tdgQVA097->AddColumn("Spec Code", {}, 1200);
  tdgQVA097->AddColumn("意味", {}, 4800);
  tdgQVA097->SetFitColumnsToText(true);
  tdgQVA097->SetAllowUpdate(false);
  cmdClose = Add<forms::CommandButton>("cmdClose");
  cmdClose->Move(5040, 1950, 1440, 450);
  cmdClose->SetCaption("閉じる");
  for (forms::Control* c : Controls()) c->SetFont("ＭＳ ゴシック", 9);
  cmdClose->Click = [this] { App().Unload(*this).IgnoreError(); };
}

void frmQVA097::Initialize(std::string_view spec_codes) {
  const linktools::clsCarInfo& car = *s_.gobjCarInfo;
  const std::string path = car.DriveBuffer + "SPECDSC." + car.ExtraBuffer;
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 1; i <= kMaxCodes; ++i) {
    // Codes start six characters apart and five are taken: for i = 2 the start is 7, and character
    // 12 is skipped.
    const std::string code =
        text::vb::Mid(spec_codes, static_cast<std::size_t>((i - 1) * 6 + 1), 5);
    if (text::vb::Trim(code).empty()) break;
    linktools::AnsiBuffer buffer = linktools::AnsiBuffer::Blank(kDescriptionBuffer);
    linktools::AnsiBuffer file = linktools::AnsiBuffer::Path(path);
    linktools::AnsiBuffer arg = linktools::AnsiBuffer::Of(code);
    linktools::AnsiBuffer series = linktools::AnsiBuffer::Of(car.ModelSeries);
    const std::int32_t read =
        s_.library.SPEC_READ(buffer.span(), file.span(), arg.span(), series.span());
    // A description file that cannot be read describes nothing: the run's disc error.
    if (read == vorn32::kDiscError) s_.disc_error = true;
    // Any answer other than 0 ends the list, not just the disc error; earlier rows stay.
    if (read != 0) break;
    rows.emplace_back(code, text::vb::Mid(buffer.Text(), 12, 40));
  }
  table_.ReDim(1, static_cast<int>(rows.size()), 0, 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table_.Set(static_cast<int>(r) + 1, 0, rows[r].first);
    table_.Set(static_cast<int>(r) + 1, 1, rows[r].second);
  }
  // The grid receives the table's address, so the rows are kept in a member and not in a local.
  tdgQVA097->SetArray(&table_);
}

}  // namespace vrauto01
