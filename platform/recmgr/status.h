// The record manager's statuses, numbered as the original record manager numbers them. The
// record manager's call and the record-file writer both return them.
#ifndef PLATFORM_RECMGR_STATUS_H_
#define PLATFORM_RECMGR_STATUS_H_

#include <cstdint>

namespace recmgr {

inline constexpr int16_t kStatusOk = 0;
inline constexpr int16_t kStatusInvalidOperation = 1;
inline constexpr int16_t kStatusIoError = 2;          // unreadable, damaged, foreign or wrong-shape file
inline constexpr int16_t kStatusFileNotOpen = 3;      // no open file on the position block
inline constexpr int16_t kStatusKeyNotFound = 4;      // get equal found no record
inline constexpr int16_t kStatusDuplicateKey = 5;     // a key without duplicates holds the value
inline constexpr int16_t kStatusBadKeyNumber = 6;     // the file has no key of that number
inline constexpr int16_t kStatusInvalidPosition = 8;  // get next without a current record
inline constexpr int16_t kStatusEndOfFile = 9;        // no further record along the key
inline constexpr int16_t kStatusFileNotFound = 12;
inline constexpr int16_t kStatusInactive = 20;        // the record manager was stopped
inline constexpr int16_t kStatusBufferTooShort = 22;  // data length below the record size
inline constexpr int16_t kStatusAccessDenied = 46;    // the file may not be read
inline constexpr int16_t kStatusModeError = 88;       // open mode other than normal or read-only

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_STATUS_H_
