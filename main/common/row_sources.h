// Where the data controls of the program's windows find their rows: a data control names the
// work database by its Windows path (gstrVornDir + gstrWorkDbName); the rows come from the file
// the host maps that path to.
#ifndef MAIN_COMMON_ROW_SOURCES_H_
#define MAIN_COMMON_ROW_SOURCES_H_

#include <memory>
#include <string_view>

#include "main/common/host.h"
#include "platform/core/status.h"
#include "platform/forms/row_source.h"
#include "platform/workdb/row_source.h"

namespace common {

class MappedRowSourceProvider : public forms::RowSourceProvider {
 public:
  // REQUIRES: host outlives the provider.
  explicit MappedRowSourceProvider(Host& host) : host_(host) {}

  core::Result<std::unique_ptr<forms::RowSource>> Open(std::string_view database_name,
                                                       std::string_view record_source) override {
    return rows_.Open(host_.HostPath(database_name), record_source);
  }

 private:
  Host& host_;
  workdb::DatabaseRowSourceProvider rows_;
};

}  // namespace common

#endif  // MAIN_COMMON_ROW_SOURCES_H_
