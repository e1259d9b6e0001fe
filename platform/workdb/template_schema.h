// The schema of the work-database template BEX1.MDB: the CREATE TABLE statements of every work
// table, as the build turned the schema file into the template. The start-up holds a copy of
// the template against it (Database::CheckTables) before it works on the copy.
#ifndef PLATFORM_WORKDB_TEMPLATE_SCHEMA_H_
#define PLATFORM_WORKDB_TEMPLATE_SCHEMA_H_

#include <string_view>

namespace workdb {

std::string_view TemplateSchemaSql();

}  // namespace workdb

#endif  // PLATFORM_WORKDB_TEMPLATE_SCHEMA_H_
