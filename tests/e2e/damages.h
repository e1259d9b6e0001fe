// The ways the end-to-end tests damage a disc file of the demo installation, and the demo
// sources without some of their records (for a whole file that lacks them, built as the demo's
// build builds it).
#ifndef TESTS_E2E_DAMAGES_H_
#define TESTS_E2E_DAMAGES_H_

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// A sorted or a plain file cut inside its last line or right after a line, grown by a line, a
// line end lost (two lines joined), a line longer than its record.
inline std::string CutInTheLastLine(const std::string& b) { return b.substr(0, b.size() - 30); }
inline std::string CutAfterALine(const std::string& b) {
  return b.substr(0, b.rfind('\n', b.size() - 2) + 1);
}
// A plain file whose last line lost its line end and its last character, however short the line.
inline std::string CutShortOfItsLastLine(const std::string& b) {
  return b.substr(0, b.size() - (b.size() >= 2 && b[b.size() - 2] == '\r' ? 3 : 2));
}
inline std::string GrownByALine(const std::string& b) {
  return b + b.substr(b.rfind('\n', b.size() - 2) + 1);
}
inline std::string LostLineEnd(const std::string& b) {
  std::string out = b;
  const std::size_t end = out.find('\n', out.size() / 2);
  out.erase(out[end - 1] == '\r' ? end - 1 : end, out[end - 1] == '\r' ? 2 : 1);
  return out;
}
inline std::string LongerLine(const std::string& b) {
  std::string out = b;
  const std::size_t end = out.find('\n', out.size() / 2);
  out.insert(out[end - 1] == '\r' ? end - 1 : end, "X");
  return out;
}
// Every line a character longer than its record: what a look-up meets of a plain file is then
// such a line, whichever key it looks up.
inline std::string EveryLineLonger(const std::string& b) {
  std::string out;
  for (std::size_t start = 0; start < b.size();) {
    const std::size_t end = std::min(b.find('\n', start), b.size());
    const std::size_t text_end = end > start && b[end - 1] == '\r' ? end - 1 : end;
    out += b.substr(start, text_end - start) + "X" + b.substr(text_end, end + 1 - text_end);
    start = end + 1;
  }
  return out;
}
inline std::string Emptied(const std::string&) { return ""; }
// Every CR LF turned into LF, as a copy in text mode or an editor leaves a file.
inline std::string LfLineEnds(const std::string& b) {
  std::string out;
  for (char c : b) {
    if (c != '\r') out += c;
  }
  return out;
}
inline std::string LinesReversed(const std::string& b) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < b.size();) {
    const std::size_t end = std::min(b.find('\n', start), b.size() - 1) + 1;
    lines.push_back(b.substr(start, end - start));
    start = end;
  }
  std::string out;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) out += *it;
  return out;
}
// An indexed file in the layout before the files had their length: its lines without the first.
inline std::string TheEarlierLayout(const std::string& b) { return b.substr(b.find('\n') + 1); }
// A plain file's lines twice over, the line end after the first lost: its first two lines joined
// into one longer than its record, also in a file of one line.
inline std::string TwiceItsFirstLineEndLost(const std::string& b) {
  std::string two = b + b;
  const bool cr_lf = b.find("\r\n") != std::string::npos;
  two.erase(two.find('\n') - (cr_lf ? 1 : 0), cr_lf ? 2 : 1);
  return two;
}
// An indexed or sorted file whose first line holds its mark without the length ("#INDEXED",
// "#SORTED").
inline std::string WithoutItsLength(const std::string& b) {
  const std::size_t blank = b.find(' ');
  const std::size_t end = b.find_first_of("\r\n");
  return blank < end ? b.substr(0, blank) + b.substr(end) : b;
}

// A demo source's text without its records that begin with `key` and a tab (an empty key:
// without any record); its comments and its column line stay.
inline std::string WithoutRecordsOf(const std::string& text, const std::string& key) {
  std::string out;
  bool columns = false;  // the column line passed
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const bool record = !line.empty() && line[0] != '#' && columns;
    columns = columns || (!line.empty() && line[0] != '#');
    if (record && line.rfind(key + "\t", 0) == 0) continue;
    if (record && key.empty()) continue;
    out += line + "\n";
  }
  return out;
}

// The same for the column named `column`: a source's text without the records whose value there
// is `value`.
inline std::string WithoutRecordsWhere(const std::string& text, const std::string& column,
                                       const std::string& value) {
  const auto fields = [](const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) {
      out.push_back(line.substr(at, tab - at));
    }
    out.push_back(line.substr(at));
    return out;
  };
  std::string out;
  std::size_t index = std::string::npos;  // the column's place, once the column line is read
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      out += line + "\n";
      continue;
    }
    const std::vector<std::string> values = fields(line);
    if (index == std::string::npos) {
      index = std::find(values.begin(), values.end(), column) - values.begin();
    } else if (index < values.size() && values[index] == value) {
      continue;
    }
    out += line + "\n";
  }
  return out;
}

// The change-code source of a demo model that has change codes, none for the demo vehicles:
// NCP100's are for other numbers than 000101. Its line stands in the middle of the file, where
// the damages are done.
inline std::string OtherChangeCodes(const std::string&) {
  return "destination\tvin_type\tstart_no\tend_no\tdiv\tcode\tyear\n"
         "\tNCP090\t000001\t999999\tH\t01\t0601\n"
         "\tNCP100\t000200\t000299\tS\t02\t0701\n"
         "EUR\tNCP110\t000001\t999999\tS\t03\t0801\n";
}

}  // namespace e2e

#endif  // TESTS_E2E_DAMAGES_H_
