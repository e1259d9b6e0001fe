// The demo disc's part-chain and set files as the end-to-end tests change them: emptied to
// their first line, without a part of a chain or its sets, or grown with a line moved far.
#ifndef TESTS_E2E_CHAIN_FILES_H_
#define TESTS_E2E_CHAIN_FILES_H_

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vorn32/disc_file.h"

namespace e2e {

// A sorted file of no records: its first line alone.
inline std::string MarkAlone(const std::string&) {
  return vorn32::LengthLine(vorn32::kSortedMark, 0);
}
// The records of a part number given another (one after it and before the next, so that a
// sorted file keeps its order and length): the file no longer holds that part.
inline std::string Renamed(const std::string& b, const std::string& from, const std::string& to) {
  std::string out = b;
  for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + 1)) {
    out.replace(at, from.size(), to);
  }
  return out;
}
// The wiper blade's chain 85212-10010 -> 85212-10020 -> 85212-10030 without one of its parts.
inline std::string WithoutTheWiperBlade(const std::string& b) {
  return Renamed(b, "C8521210010", "C8521210011");
}
inline std::string WithoutItsSuccessor(const std::string& b) {
  return Renamed(b, "C8521210020", "C8521210021");
}
inline std::string WithoutTheCurrentNumber(const std::string& b) {
  return Renamed(b, "C8521210030", "C8521210031");
}
// The pads' chain 04465-20010 -5-> 04465-20020 -2-> 04465-20030 and its sets, without one.
inline std::string WithoutThePads(const std::string& b) {
  return Renamed(b, "C0446520010", "C0446520011");
}
inline std::string WithoutTheLastSet(const std::string& b) {
  return Renamed(b, "C0446520030", "C0446520031");
}
inline std::string WithoutThePadsSets(const std::string& b) {
  return Renamed(Renamed(b, "H0446520010", "H0446520011"), "S0446520010", "S0446520011");
}
// The sorted file's records and 3,000 more (a file of many blocks), the wiper blade's line then
// moved far to the front, where its search does not lead.
inline std::string MovedFarInALargerFile(const std::string& b) {
  std::vector<std::string> lines;
  for (std::size_t at = b.find('\n') + 1; at < b.size();) {
    const std::size_t end = b.find('\n', at) + 1;
    lines.push_back(b.substr(at, end - at));
    at = end;
  }
  for (int i = 0; i < 3000; ++i) {
    std::string line = "C" + std::to_string(1000000000 + i) + "  ";
    line.resize(1 + 66, ' ');
    lines.push_back(line + "\r\n");
  }
  const auto key = [](const std::string& line) { return vorn32::PartKey(line.substr(1, 12)); };
  std::sort(lines.begin(), lines.end(),
            [&](const std::string& x, const std::string& y) { return key(x) < key(y); });
  const auto wiper = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return key(l) == "8521210010"; });
  std::rotate(lines.begin() + 20, wiper, wiper + 1);
  std::string body;
  for (const std::string& line : lines) body += line;
  return vorn32::LengthLine(vorn32::kSortedMark, body.size()) + body;
}

}  // namespace e2e

#endif  // TESTS_E2E_CHAIN_FILES_H_
