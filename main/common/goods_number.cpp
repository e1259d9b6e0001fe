#include "main/common/goods_number.h"

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace common {
namespace {

namespace vb = text::vb;

// One get-equal on the second position block; the buffer is blanked unless the record was read
// by this very call, so no caller can take an earlier number's record for this one's. A file at
// fault is told once (ReportCatalogFaultOnce).
template <typename Buffer>
std::int16_t LookUpOnSecondBlock(Bxmr& b, std::string_view file, Buffer& record, std::string key) {
  if (!b.g.btr) {
    record.Clear();
    ShowBtrieveError(b, 0);
    return -1;
  }
  std::int16_t status = OpenCatalog(b, b.g.gbytPosBlock2, file, record.span());
  if (status == 0) {
    Buffer found;
    status = ReadCatalog(b, recmgr::kOpGetEqual, b.g.gbytPosBlock2, found.span(), key, 0);
    CloseCatalog(b, b.g.gbytPosBlock2, found.span());
    if (status == 0) {
      record = found;
      return 0;
    }
  }
  ReportCatalogFaultOnce(b, file, status);
  record.Clear();
  return AnswerOf(status) == CatalogAnswer::kNotFound ? 1 : status;
}

}  // namespace

void FormatBxmrNo(std::string& number, std::string& result) {
  const std::string t = vb::Trim(number);
  if (ClassifyBxmrNo(t) != 0) {
    result = t;
    return;
  }
  const std::size_t n = vb::Len(t);
  if (n < 10) {
    result = t;
    return;
  }
  if (n == 10) {
    result = vb::Left(t, 5) + "-" + vb::Mid(t, 6, 5);
    return;
  }
  if (n == 11) number = t + " ";
  const std::string& tail = n == 11 ? number : t;
  result = vb::Left(t, 5) + "-" + vb::Mid(t, 6, 5) + "-" + vb::Right(tail, 2);
}

std::string DisplayBxmrNo(std::string_view number) {
  std::string n(number);
  std::string result;
  FormatBxmrNo(n, result);
  return result;
}

std::string QuoteSql(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::int16_t FindInSihan(Bxmr& b, std::string_view number) {
  return LookUpOnSecondBlock(b, recmgr::SihanRecord::kFileName, b.g.gudtSihan, std::string(number));
}

std::int16_t FindJunBno(Bxmr& b, std::string_view maker_code, std::string_view number) {
  return LookUpOnSecondBlock(b, recmgr::Blv02Record::kFileName, b.g.gudtBlv02,
                             std::string(maker_code) + std::string(number));
}

}  // namespace common
