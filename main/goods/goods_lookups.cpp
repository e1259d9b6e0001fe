#include "main/goods/goods_lookups.h"

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace goods {
namespace vb = text::vb;

std::string DisplayBxmrNo(std::string_view number) {
  std::string n(number);
  std::string result;
  FormatBxmrNo(n, result);
  return result;
}

namespace {

// One get-equal on the second position block; the buffer is blanked unless the record was read
// by this very call, so no caller can take an earlier number's record for this one's.
template <typename Buffer>
std::int16_t LookUpOnSecondBlock(common::Bxmr& b, std::string_view file, Buffer& record,
                                 std::string key) {
  if (!b.g.btr) {
    record.Clear();
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  std::int16_t status = common::OpenCatalog(b, b.g.gbytPosBlock2, file, record.span());
  if (status == 0) {
    Buffer found;
    status = common::ReadCatalog(b, recmgr::kOpGetEqual, b.g.gbytPosBlock2, found.span(), key, 0);
    common::CloseCatalog(b, b.g.gbytPosBlock2, found.span());
    if (status == 0) {
      record = found;
      return 0;
    }
  }
  record.Clear();
  return status;
}

}  // namespace

std::int16_t FindInSihan(common::Bxmr& b, std::string_view number) {
  return LookUpOnSecondBlock(b, "SIHAN.BTR", b.g.gudtSihan, std::string(number));
}

std::int16_t FindJunBno(common::Bxmr& b, std::string_view maker_code, std::string_view number) {
  return LookUpOnSecondBlock(b, "BLV_02.BTR", b.g.gudtBlv02,
                             std::string(maker_code) + std::string(number));
}

void ShowFailure(common::Bxmr& b, const core::Status& failure) {
  b.host.MsgBox(failure.message(), forms::kMbCritical, b.g.gstrTitle);
}

}  // namespace goods
