#include "main/goods/candidate_lookups.h"

#include "main/startup/bas_btrieve.h"
#include "main/startup/bas_common.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace goods {

using text::vb::Len;
using text::vb::Mid;
using text::vb::Trim;

std::string FormatBxmrNo(std::string_view number) {
  if (startup::ClassifyBxmrNo(number) != 0) return Trim(number);
  std::string n(number);
  const std::string trimmed = Trim(n);
  if (Len(trimmed) == 11) n = trimmed + " ";
  const std::size_t len = Len(Trim(n));
  if (len == 10) return Mid(Trim(n), 1, 5) + "-" + Mid(Trim(n), 6, 5);
  if (len >= 12) return Mid(n, 1, 5) + "-" + Mid(n, 6, 5) + "-" + text::vb::Right(n, 2);
  return "";
}

std::int16_t FindInSihan(startup::Bxmr& b, std::string_view number) {
  auto& rec = b.g.gudtSihan;
  if (startup::OpenCatalog(b, b.g.gbytPosBlock2, "SIHAN.BTR", rec.span()) != 0) return 0;
  std::string key(number);
  const std::int16_t status =
      startup::ReadCatalog(b, recmgr::kOpGetEqual, b.g.gbytPosBlock2, rec.span(), key, 0);
  startup::CloseCatalog(b, b.g.gbytPosBlock2, rec.span());
  if (status == 4) {
    rec.Set(recmgr::SihanRecord::kBXMRBNO, "");
    return 1;
  }
  return 0;
}

std::int16_t FindJunBno(startup::Bxmr& b, std::string_view maker_code, std::string_view number) {
  recmgr::RecordBuffer<recmgr::Blv02Record> found;
  if (startup::OpenCatalog(b, b.g.gbytPosBlock2, "BLV_02.BTR", found.span()) != 0) return 0;
  std::string key = std::string(maker_code) + std::string(number);
  const std::int16_t status =
      startup::ReadCatalog(b, recmgr::kOpGetEqual, b.g.gbytPosBlock2, found.span(), key, 0);
  startup::CloseCatalog(b, b.g.gbytPosBlock2, found.span());
  if (status == 0) {
    b.g.gudtBlv02 = found;
    return 0;
  }
  return status == 4 ? 1 : 0;
}

std::string FormatBulbRating(std::string_view volt, std::string_view watt1,
                             std::string_view watt2) {
  const std::string v = Trim(volt), w1 = Trim(watt1), w2 = Trim(watt2);
  if (v.empty() || w1.empty()) return std::string(10, ' ');
  return v + "V-" + w1 + (w2.empty() ? "" : "/" + w2) + "W";
}

std::string CandidatePriceText(std::string_view price) {
  return text::vb::Right(std::string(10, ' ') + text::vb::Format(text::vb::Val(price), "#,###,###,###"),
                         10);
}

void ReportTrapped(startup::Bxmr& b, std::int16_t last_status, const core::Status& failure) {
  if (last_status != 0) {
    startup::ShowBtrieveError(b, last_status);
  } else {
    b.host.MsgBox(failure.message(), startup::kMbCritical, b.g.gstrTitle);
  }
}

}  // namespace goods
