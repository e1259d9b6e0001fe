// The record-file tool: create, load, dump and describe record files.
//
//   recfile create FILE (--layout NAME | --size N --key SPEC...) [--fixed TEXT | --tsv TSV]
//   recfile load   FILE (--fixed TEXT | --tsv TSV) [--layout NAME]
//   recfile dump   FILE [--key N] [--tsv [--layout NAME]]
//   recfile stat   FILE
//
// SPEC is N=OFFSET:LENGTH[+OFFSET:LENGTH...][,unique]; keys allow duplicates unless ",unique".
// A fixed-width text holds one record per line, exactly the record size in Shift-JIS bytes.
// A TSV is UTF-8 with a header line of field names of the layout (a repeated field's entries as
// NAME[0], NAME[1], ...); missing columns are blank. The layout defaults to the one whose file
// name is FILE's name. A file is written to a temporary file and renamed at the end, so a failed
// run leaves it as it was.
#ifndef TOOLS_RECFILE_RECFILE_H_
#define TOOLS_RECFILE_RECFILE_H_

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_file.h"

namespace recfile {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;  // a line or value of the input does not fit
inline constexpr int kExitUsage = 2;     // the command line is wrong
inline constexpr int kExitFile = 3;      // a file cannot be read or written

// Runs one command; args exclude the program name. Messages go to err, dumps and statistics to
// out.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Records read from a text, each with the number of the line it came from.
struct Input {
  std::string source;  // names the text in messages
  std::vector<std::string> records;
  std::vector<int> lines;
  void Add(std::string record, int line) {
    records.push_back(std::move(record));
    lines.push_back(line);
  }
};

// The loaders of create and load. Each reads the whole text and checks every record before the
// caller writes any: a fixed-width line must be the record size, a TSV header names each field
// of `layout` at most once and a TSV value must fit its field, and no key of `spec` may hold a NUL
// byte. The result is the message of the first fault ("SOURCE:LINE: ..."), none when all are
// good. A message quotes only the start of a long value.
// REQUIRES: layout.size == spec.record_size
std::optional<std::string> ReadFixed(std::istream& in, const recmgr::FileSpec& spec,
                                     Input* records);
std::optional<std::string> ReadTsv(std::istream& in, const recmgr::LayoutInfo& layout,
                                   const recmgr::FileSpec& spec, Input* records);

}  // namespace recfile

#endif  // TOOLS_RECFILE_RECFILE_H_
