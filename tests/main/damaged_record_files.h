// The ways a record file of the catalogue is damaged or cannot be read in the tests of its
// readers: cut by a byte, grown by one, emptied, zeroed (none agrees with its header, or has
// one), taken away, and a whole file whose reads fail after its open, as on a scratched disc.
#ifndef TESTS_MAIN_DAMAGED_RECORD_FILES_H_
#define TESTS_MAIN_DAMAGED_RECORD_FILES_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/failing_reads.h"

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

// A catalogue file that cannot be read, and what the record manager answers for it.
struct UnreadableFile {
  const char* what;
  const RecordFileDamage* damage;  // its bytes damaged so; null for the states below
  bool missing;                    // taken away
  std::int16_t status;             // 2 damaged or unreadable, 12 missing
};

// Every damage, the file taken away, and its reads failing from the third one on (its open reads
// the first two: the file opens whole, and then cannot be read).
inline std::vector<UnreadableFile> UnreadableFiles() {
  std::vector<UnreadableFile> states;
  for (const RecordFileDamage& d : kRecordFileDamages) states.push_back({d.what, &d, false, 2});
  states.push_back({"missing", nullptr, true, 12});
  states.push_back({"a read that fails after the open", nullptr, false, 2});
  return states;
}

// The first read of the whole file that fails: its open reads two.
inline constexpr int kReadsOfAnOpen = 2;

// Puts the file at `path`, whose whole bytes are `whole`, into `state`; for a read that fails the
// returned object keeps the reads of it failing while it lives. A read that fails can only be
// met by a record manager that has not read the file yet (its blocks are kept): the caller gives
// the reader a fresh one.
inline std::unique_ptr<ScratchedFile> MakeUnreadable(const UnreadableFile& state,
                                                     const std::string& path,
                                                     const std::string& whole) {
  std::filesystem::remove(path);
  if (state.missing) return nullptr;
  std::ofstream(path, std::ios::binary) << (state.damage ? state.damage->damage(whole) : whole);
  if (state.damage) return nullptr;
  return std::make_unique<ScratchedFile>(std::filesystem::path(path).filename().string(),
                                         kReadsOfAnOpen);
}

// The record manager's status box of a catalogue file in `state`, named by its Windows path.
inline std::string ToldBox(const UnreadableFile& state, std::string_view win_path) {
  return state.missing ? "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(" +
                             std::string(win_path) + ")がありません"
                       : "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(" +
                             std::string(win_path) + ")が不正です";
}

}  // namespace testsupport

#endif  // TESTS_MAIN_DAMAGED_RECORD_FILES_H_
