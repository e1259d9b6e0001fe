// What the candidate and notes builders share besides the goods-number look-ups: the report of a
// trapped failure and of a damaged file.
#ifndef MAIN_GOODS_CANDIDATE_LOOKUPS_H_
#define MAIN_GOODS_CANDIDATE_LOOKUPS_H_

#include <cstdint>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace goods {

// The report of a trapped failure in the candidate and notes builders: the record manager's
// status box of the builder's catalogue file `file` when its last record-manager status is not
// 0 (common::ShowCatalogError); else a failure about another catalogue file (a look-up of a
// row's column that found its file at fault) once per list of files told
// (common::ReportFileFailureOnce), any other failure in its own box (critical icon, the program
// title).
void ReportTrapped(common::Bxmr& b, std::string_view file, std::int16_t last_status,
                   const core::Status& failure);

}  // namespace goods

#endif  // MAIN_GOODS_CANDIDATE_LOOKUPS_H_
