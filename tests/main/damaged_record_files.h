// The ways a record file of the catalogue is damaged in the tests of its readers: cut by a byte,
// grown by one, emptied, zeroed. None agrees with its header, or has one.
#ifndef TESTS_MAIN_DAMAGED_RECORD_FILES_H_
#define TESTS_MAIN_DAMAGED_RECORD_FILES_H_

#include <string>

namespace testsupport {

struct RecordFileDamage {
  const char* what;
  std::string (*damage)(const std::string& bytes);
};

inline const RecordFileDamage kRecordFileDamages[] = {
    {"cut", [](const std::string& b) { return b.substr(0, b.size() - 1); }},
    {"grown", [](const std::string& b) { return b + " "; }},
    {"emptied", [](const std::string&) { return std::string(); }},
    {"zeroed", [](const std::string& b) { return std::string(b.size(), '\0'); }},
};

}  // namespace testsupport

#endif  // TESTS_MAIN_DAMAGED_RECORD_FILES_H_
