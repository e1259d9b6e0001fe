// basCommon: settings files, byte-counted Shift-JIS text, the busy pointer, goods-number kinds.
#ifndef MAIN_COMMON_BAS_COMMON_H_
#define MAIN_COMMON_BAS_COMMON_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace common {

// --- text (lengths and cuts count bytes of the Shift-JIS form; the cut bytes are converted
// back on their own: a lone lead byte becomes a blank, a lone trail byte its one-byte character)
// The conversion the byte routines share: kFromUnicode gives the Shift-JIS bytes of a text,
// kUnicode the text of Shift-JIS bytes; any other mode returns the value unchanged.
inline constexpr int kVbUnicode = 64;
inline constexpr int kVbFromUnicode = 128;
std::string StrConvV(std::string_view value, int mode);

std::int32_t AnsiLen(std::string_view text);
// REQUIRES-like: a negative count or a start below 1 fails (code 5, invalid argument).
core::Result<std::string> AnsiLeft(std::string_view text, std::int32_t n);
core::Result<std::string> AnsiRight(std::string_view text, std::int32_t n);
core::Result<std::string> AnsiMid(std::string_view text, std::int32_t start);
core::Result<std::string> AnsiMid(std::string_view text, std::int32_t start, std::int32_t n);

// Position (1-based, 0 when absent) of s2 in s1 from `start`; compare 0 is exact, anything else
// compares upper-cased.
std::int32_t InStrV(std::int32_t start, std::string_view s1, std::string_view s2, int compare);
// Without a compare argument both texts are upper-cased.
std::int32_t InStrV(std::int32_t start, std::string_view s1, std::string_view s2);
std::int32_t InStrV(std::string_view s1, std::string_view s2);

// The busy pointer shared by all windows: 11 counts a busy request and shows the hourglass, 0
// clears every request and shows the normal pointer, any other shape is set as it is. Fails
// (code 6, overflow) beyond 32767 outstanding busy requests.
core::Status SetHourglass(Bxmr& b, int shape);

// 0: a goods number; 1: the text "ｼﾞｭﾝｾｲｦｼﾖｳ"; 2: any other text holding a byte 0xB1..0xDD.
std::int16_t ClassifyBxmrNo(std::string_view text);

// --- settings files
std::string GetWindowsDir(Bxmr& b);
// Appends "\" to the path without trailing blanks unless that already ends in "\".
void EnsureTrailingBackslash(std::string& path);
// The text before its first NUL.
std::string StripNull(std::string_view text);
// A value of the settings file `file` in the install directory ("" when missing); refreshes
// gstrInstallDir.
std::string ReadIni(Bxmr& b, std::string_view file, std::string_view section, std::string_view key);
// The layout file in VORNDir.
std::string LayoutFilePath(const Bxmr& b);
// A value of the layout file, untrimmed; "Error" when missing.
std::string ReadVornDirIni(Bxmr& b, std::string_view section, std::string_view key);
// Writes to the layout file: empty section -1; empty key deletes the section; empty value
// deletes the key; one blank writes an empty value. Returns 1 on success, 0 when refused.
int WriteVornDirIni(Bxmr& b, std::string_view section, std::string_view key,
                    std::string_view value);

// The illustration viewer's temporary files of the copy with the instance number `instance`,
// in [Directory] TEMPDIR (the current folder ".\" when it is empty): "<n>BEXA" with `extension`
// (".BMP" the image, ".LOC" its hot spots). A new pair is written first under these names with
// kNewIllustSuffix appended, and renamed into place when whole.
inline constexpr char kNewIllustSuffix[] = ".NEW";
std::string IllustTempFile(Bxmr& b, std::string_view instance, std::string_view extension);

// --- the work database
// Runs `writes` as one transaction of the work database: kept whole when it answers ok, rolled
// back when it fails (its status is returned). Every change of the estimate that writes more
// than one row goes through it, so that a failure leaves the estimate as it was.
core::Status WriteInOneTransaction(Bxmr& b, const std::function<core::Status()>& writes);

}  // namespace common

#endif  // MAIN_COMMON_BAS_COMMON_H_
