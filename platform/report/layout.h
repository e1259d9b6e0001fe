// Lays a template out over the rows of its tables.
#ifndef PLATFORM_REPORT_LAYOUT_H_
#define PLATFORM_REPORT_LAYOUT_H_

#include <map>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/report/document.h"
#include "platform/report/report_template.h"
#include "platform/workdb/value.h"

namespace report {

// The rows a template reads from one of its tables, in the template's order.
struct TableData {
  std::vector<std::string> columns;  // upper case
  std::vector<std::vector<workdb::Value>> rows;

  // The index of a column (upper case), or -1.
  int ColumnIndex(const std::string& column) const;
};

// Table alias (upper case) to its rows. REQUIRES for Layout: an entry for every table of the
// template.
using DataSet = std::map<std::string, TableData>;

// The text a field shows: Null as nothing, a number as the runtime's CStr would, a text as it is;
// with a pattern, through the runtime's Format.
std::string FieldText(const workdb::Value& value, const std::string& pattern);

// Page header and column headings open each page, the detail section follows once per detail
// row while it fits above the page footer, the totals follow the last row (on a new page when they
// do not fit), and the page footer closes each page; {pages} is the final count. Fails with
// kErrTableUnreadable when a field names a column its table does not have.
core::Result<Document> Layout(const Template& tmpl, const DataSet& data);

}  // namespace report

#endif  // PLATFORM_REPORT_LAYOUT_H_
