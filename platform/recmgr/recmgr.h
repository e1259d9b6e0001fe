// The record manager: the one call through which every catalogue file is read.
//
//   int16_t status = rm.Call(recmgr::kOpGetEqual, gbytPosBlock, gudtCrshn.span(), data_length,
//                            key, key_length, 0);
//
// The call keeps the shape of the original client entry: operation, position block, data buffer
// and data length (by reference), key buffer and key length, key number; the result is the
// 16-bit status, with the original record manager's numbers. Files are record files (see
// record_file.h).
#ifndef PLATFORM_RECMGR_RECMGR_H_
#define PLATFORM_RECMGR_RECMGR_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/recmgr/status.h"

namespace recmgr {

// Operations.
inline constexpr int16_t kOpOpen = 0;
inline constexpr int16_t kOpClose = 1;
inline constexpr int16_t kOpGetEqual = 5;
inline constexpr int16_t kOpGetNext = 6;
inline constexpr int16_t kOpGetGreaterOrEqual = 9;
inline constexpr int16_t kOpGetFirst = 12;
inline constexpr int16_t kOpStop = 25;

// Open modes, passed as the key number of an open.
inline constexpr int16_t kModeNormal = 0;
inline constexpr int16_t kModeReadOnly = -2;

// The record manager uses the first kPosBlockSize bytes of a position block.
inline constexpr std::size_t kPosBlockSize = 128;

class RecordManager {
 public:
  // Turns the path of an open (the key buffer's text, converted to UTF-8) into the host path of
  // the file. The default takes the path as it is.
  using PathResolver = std::function<std::string(std::string_view path)>;

  explicit RecordManager(PathResolver resolver = {});
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // The call.
  //  - operation: one of kOp*; any other gives kStatusInvalidOperation.
  //  - pos_block: the caller's block; an open ties the file to it, the other operations find the
  //    file through it. Several files may be open at once, each on its own block. An open on a
  //    block that still holds an open file closes that file first.
  //  - data / data_length: the record buffer and, on the way in, the length the caller allows;
  //    after a successful read data_length is the record size and data holds the record. A failed
  //    read leaves data unchanged. Reads with data_length below the record size fail with
  //    kStatusBufferTooShort.
  //  - key: Shift-JIS bytes. Open: the file's path. Get equal / greater or equal: the key value,
  //    padded with blanks or cut to the width of key number key_number. After a successful read it
  //    holds the found record's key value (the key's full width).
  //  - key_length: accepted for the shape of the call; the key's own width decides.
  //  - key_number: open: the mode (kModeReadOnly, kModeNormal); reads: the key; get next follows
  //    the key of the read before it.
  // Every open reads only, whatever the mode; a file must not change on disk while it is open
  // (catalogue files never do; a file replaced by another is read afresh at its next open, or
  // under Revalidation::kOncePerTurn at its first open of the next turn). A
  // damaged, cut or foreign file gives kStatusIoError, and so does a file of the wrong shape: one
  // named like a catalogue file of layout.h ("PCDNM.BTR") whose record size or keys are not that
  // layout's. A get equal or greater or equal along the key of the current record that asks for
  // a value ahead of it searches forward from there, so a walk that skips ahead to the next
  // value it wants stays cheap.
  // After kOpStop every call returns kStatusInactive.
  // REQUIRES: pos_block.size() >= kPosBlockSize for every operation but kOpStop.
  // Not thread-safe: one thread calls.
  int16_t Call(int16_t operation, std::span<char> pos_block, std::span<char> data,
               int32_t& data_length, std::string& key, int16_t key_length, int16_t key_number);

  // When an open of a file the record manager holds asks whether it is still the file on disk
  // and unchanged (one stat of it, a system call):
  //  - kEveryOpen, the default: at every open.
  //  - kOncePerTurn: at its first open after each BeginTurn(); the opens after it trust that
  //    answer until the next BeginTurn(). For a program whose files can change only between
  //    its actions and which begins a turn as each of them begins: every action after a
  //    replacement reads the new file, and a file replaced in the middle of an action is read
  //    afresh from the next one on.
  enum class Revalidation { kEveryOpen, kOncePerTurn };
  void SetRevalidation(Revalidation revalidation);
  // A new turn: under kOncePerTurn the next open of each file asks again. Nothing else changes
  // (open files stay open).
  void BeginTurn();
  // How many times an open has asked whether a file the record manager holds is still the
  // file on disk (for tests of how often that is asked). A path it holds no file for (never
  // opened, not there, found changed) is looked up at every open, whatever the setting.
  std::uint64_t FileChecks() const;

  // Makes a position block anew: a file still open on it is closed, then the block is filled
  // with the byte pair 0x20 0x00 repeated.
  void RecreatePosBlock(std::span<char> pos_block);

  // How many files are open now (for tests of the open-close discipline).
  std::size_t OpenFileCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_RECMGR_H_
