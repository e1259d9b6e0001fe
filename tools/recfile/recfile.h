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

#include <ostream>
#include <string>
#include <vector>

namespace recfile {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;  // a line or value of the input does not fit
inline constexpr int kExitUsage = 2;     // the command line is wrong
inline constexpr int kExitFile = 3;      // a file cannot be read or written

// Runs one command; args exclude the program name. Messages go to err, dumps and statistics to
// out.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace recfile

#endif  // TOOLS_RECFILE_RECFILE_H_
