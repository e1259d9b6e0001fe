#include "main/goods/candidate_lookups.h"

#include "main/goods/goods_lookups.h"
#include "main/startup/bas_btrieve.h"

namespace goods {

void ReportTrapped(startup::Bxmr& b, std::int16_t last_status, const core::Status& failure) {
  if (last_status != 0) {
    startup::ShowBtrieveError(b, last_status);
  } else {
    ShowFailure(b, failure);
  }
}

}  // namespace goods
