// The numbered messages of the screens (ShowMessage codes 1 to 29) and the box of a trapped
// failure, both titled gstrTitle.
#ifndef MAIN_COMMON_MESSAGE_TABLE_H_
#define MAIN_COMMON_MESSAGE_TABLE_H_

#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace common {

// The text and style of message `code` (1..29); false for any other code.
bool MessageText(int code, std::string& text, int& style);
// Shows message `code` titled gstrTitle and waits; any other code shows nothing.
void ShowMessage(Bxmr& b, int code);

// The box of a trapped failure: its description in the program's words (core::FailureWords:
// what happened, to which file, and the number; never the layer's own message), critical icon,
// titled gstrTitle. A failure of the work database's engine is told as a change not kept
// (WorkDbFailureText).
void ShowFailure(Bxmr& b, const core::Status& failure);

// While it lives, ShowFailure tells a disk that refuses the work database's writes (a full, a
// failing or a read-only one) once: a walk over the lines, or a listing and the close that
// follows it, meets the same refusal at every write. One inside another shares its box.
class DiskFailureToldOnce {
 public:
  explicit DiskFailureToldOnce(Bxmr& b);
  ~DiskFailureToldOnce();
  DiskFailureToldOnce(const DiskFailureToldOnce&) = delete;
  DiskFailureToldOnce& operator=(const DiskFailureToldOnce&) = delete;

 private:
  BxmrState& g_;
  const bool outer_;
};

// What the clerk is told of a refused change: what was not kept (`not_kept`, a sentence), why
// as far as it is known (a full disk, a disk or file that cannot be written, a text that a
// number column cannot hold), and the number.
std::string RefusalText(std::string_view not_kept, const core::Status& failure);

// What the clerk is told when the work database refused a write: that the estimate line was
// not kept, why, and the number (RefusalText). "" for a failure that is not the engine's (a
// missing field, no current row).
inline constexpr char kLinesNotKept[] = "見積明細を保存できませんでした。";
std::string WorkDbFailureText(const core::Status& failure);

// The failure of a catalogue disc file that is there but damaged, so that nothing could be
// read from it, or that does not hold what the catalogue says it holds (the part-chain file
// VORNPPPD without the chain of a superseded number, the set file VORNSSSD without a set): told
// in the program's words with the file's Windows path, "該当ファイル(Q:\VORNPPPD)が不正です",
// and about that file. `code` is the library's result.
core::Status DamagedDiscFile(int code, std::string_view win_path);
// The failure of a catalogue disc file that is not there where the catalogue needs it (no
// part-chain file for a superseded number, no set file for a succession by a set of parts):
// "該当ファイル(Q:\VORNPPPD)がありません", about that file. `code` is the library's result.
core::Status MissingDiscFile(int code, std::string_view win_path);

}  // namespace common

#endif  // MAIN_COMMON_MESSAGE_TABLE_H_
