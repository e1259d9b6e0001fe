// The texts of the demo catalogue's sources (demo/catalogue/*.tsv, a header line of column names
// and then one record a line, fields between tabs), for the tests that print what the demo
// installation holds: its longest names must print whole.
#ifndef TESTS_SUPPORT_DEMO_CATALOGUE_H_
#define TESTS_SUPPORT_DEMO_CATALOGUE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/text/sjis.h"

namespace testsupport {

// The fields of a line between tabs.
inline std::vector<std::string> TsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// The longest text of a column of demo/catalogue/<file>.tsv, by its Shift-JIS width (the width
// it takes on paper); the first of equal ones.
inline std::string LongestDemoText(const std::string& file, const std::string& column) {
  std::ifstream in(std::string(BXMR_DEMO_CATALOGUE_DIR) + "/" + file + ".tsv");
  std::string line;
  std::size_t at = std::string::npos;
  std::string longest;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = TsvFields(line);
    if (at == std::string::npos) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == column) at = i;
      }
      if (at == std::string::npos) break;
      continue;
    }
    if (at < fields.size() && text::SjisLen(fields[at]) > text::SjisLen(longest)) {
      longest = fields[at];
    }
  }
  EXPECT_FALSE(longest.empty()) << "no " << column << " in demo/catalogue/" << file << ".tsv";
  return longest;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_DEMO_CATALOGUE_H_
