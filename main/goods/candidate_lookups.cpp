/*
 * Chooses one of three reports for a trapped failure, a nonzero catalogue status coming first.
 */
#include "main/goods/candidate_lookups.h"

#include "main/common/bas_btrieve.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/goods/goods_records.h"

namespace goods {

void ReportTrapped(common::Bxmr& b, std::string_view file, std::int16_t last_status,
                   const core::Status& failure) {
  if (last_status != 0) {
    common::ShowCatalogError(b, file, last_status);
  } else if (!common::ReportFileFailureOnce(b, failure)) {
    // Reached only when ReportFileFailureOnce answers false, so one failure is not reported twice.
    common::ShowFailure(b, failure);
  }
}

}  // namespace goods
