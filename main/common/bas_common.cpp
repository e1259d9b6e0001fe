/*
 * Cuts and searches text by Shift-JIS rules, reads and writes settings files through the host,
 * counts busy-pointer requests and wraps work database changes in a transaction. The byte routines
 * hold no state: they convert to Shift-JIS, cut, and convert back. The settings routines build
 * their paths from b.g, so gstrWinDir must be filled before ReadIni, and gstrVornDir and
 * gstrKeyIni before the layout file is used. ReadIni also stores the install directory it finds, a
 * side effect that IllustTempFile shares.
 */
#include "main/common/bas_common.h"

#include <algorithm>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace common {
namespace {

constexpr int kErrInvalidArgument = 5;
constexpr int kErrOverflow = 6;

core::Status InvalidArgument() {
  return core::Status::InWords(kErrInvalidArgument, "無効な引数です。");
}

// Strips the space character only; tabs and double-byte blanks stay. A text of nothing but spaces
// becomes empty.
std::string RTrimBlanks(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

}  // namespace

std::string StrConvV(std::string_view value, int mode) {
  if (mode == kVbFromUnicode) return text::ToSjis(value);
  if (mode == kVbUnicode) return text::FromSjis(value);
  return std::string(value);
}

std::int32_t AnsiLen(std::string_view text) {
  return static_cast<std::int32_t>(text::ToSjis(text).size());
}

core::Result<std::string> AnsiLeft(std::string_view text, std::int32_t n) {
  if (n < 0) return InvalidArgument();
  const std::string bytes = text::ToSjis(text);
  // A count past the end gives the whole text. "aあ" is three bytes, so n = 2 keeps "a" and a lone
  // lead byte, which comes back as "a" and a blank.
  return text::FromSjis(std::string_view(bytes).substr(0, static_cast<std::size_t>(n)));
}

core::Result<std::string> AnsiRight(std::string_view text, std::int32_t n) {
  if (n < 0) return InvalidArgument();
  const std::string bytes = text::ToSjis(text);
  // Capped because the subtraction below is unsigned and would wrap: three bytes with n = 5 give
  // count 3 and a cut from offset 0.
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(n));
  return text::FromSjis(std::string_view(bytes).substr(bytes.size() - count));
}

core::Result<std::string> AnsiMid(std::string_view text, std::int32_t start) {
  if (start < 1) return InvalidArgument();
  const std::string bytes = text::ToSjis(text);
  const std::size_t from = static_cast<std::size_t>(start - 1);
  // A start past the end is an empty result, not an error; without this test substr would throw
  // for it. For three bytes, start 4 already gives "".
  if (from >= bytes.size()) return std::string();
  return text::FromSjis(std::string_view(bytes).substr(from));
}

core::Result<std::string> AnsiMid(std::string_view text, std::int32_t start, std::int32_t n) {
  if (start < 1 || n < 0) return InvalidArgument();
  const std::string bytes = text::ToSjis(text);
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= bytes.size()) return std::string();
  // For "aあ", start 2 and n = 2 give offset 1 and the two bytes of "あ". A count running past the
  // end is cut short by substr.
  return text::FromSjis(std::string_view(bytes).substr(from, static_cast<std::size_t>(n)));
}

std::int32_t InStrV(std::int32_t start, std::string_view s1, std::string_view s2, int compare) {
  // A start below 1 is raised to 1 here, where AnsiMid fails for it.
  if (start < 1) start = 1;
  if (compare == 0) return static_cast<std::int32_t>(text::vb::InStr(start, s1, s2));
  return static_cast<std::int32_t>(
      text::vb::InStr(start, text::vb::UCase(s1), text::vb::UCase(s2)));
}

std::int32_t InStrV(std::int32_t start, std::string_view s1, std::string_view s2) {
  return InStrV(start, s1, s2, 1);
}

std::int32_t InStrV(std::string_view s1, std::string_view s2) { return InStrV(1, s1, s2, 1); }

core::Status SetHourglass(Bxmr& b, int shape) {
  if (shape == forms::kPointerHourglass) {
    // Tested before the increment, so a refused request changes neither the count nor the pointer.
    if (b.g.hourglass_count == INT16_MAX) {
      return core::Status::InWords(kErrOverflow, "オーバーフロー");
    }
    ++b.g.hourglass_count;
    b.host.SetMousePointer(forms::kPointerHourglass);
  } else if (shape == forms::kPointerDefault) {
    // A reset, not a decrement: after three requests for the hourglass, a single 0 brings the
    // count from 3 to 0.
    b.g.hourglass_count = 0;
    b.host.SetMousePointer(forms::kPointerDefault);
  } else {
    b.host.SetMousePointer(shape);
  }
  return core::Status::Ok();
}

std::int16_t ClassifyBxmrNo(std::string_view value) {
  // The walk is over single bytes on purpose: a trail byte of a double-byte character in the
  // katakana range counts, which makes the program's own marker texts classify as texts.
  const std::string bytes = text::ToSjis(text::vb::Trim(value));
  bool found = false;
  for (unsigned char c : bytes) {
    // In Shift-JIS these single bytes are the half-width katakana ｱ to ﾝ. "A-12" has none and
    // gives 0; "ｱ12" starts with 0xB1 and gives 2.
    if (c >= 0xB1 && c <= 0xDD) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  return text::vb::Trim(value) == "ｼﾞｭﾝｾｲｦｼﾖｳ" ? 1 : 2;
}

std::string GetWindowsDir(Bxmr& b) {
  std::string dir = StripNull(b.host.WindowsDirectory());
  // Returned before the backslash is added, as an empty path would otherwise become "\".
  if (dir.empty()) return "";
  if (dir.size() > 254) dir.resize(254);
  EnsureTrailingBackslash(dir);
  return dir;
}

void EnsureTrailingBackslash(std::string& path) {
  std::string trimmed = RTrimBlanks(path);
  // "C:\WIN  " becomes "C:\WIN\". A path that ends in a backslash before its blanks is left
  // untouched, blanks included.
  if (trimmed.empty() || trimmed.back() != '\\') path = trimmed + "\\";
}

std::string StripNull(std::string_view value) {
  const std::size_t nul = value.find('\0');
  return std::string(nul == std::string_view::npos ? value : value.substr(0, nul));
}

std::string ReadIni(Bxmr& b, std::string_view file, std::string_view section,
                    std::string_view key) {
  // QVINST.INI names the install directory that holds the requested file. gstrWinDir is joined
  // without a separator, so it must end in a backslash, as GetWindowsDir returns it.
  std::string install = StripNull(
      b.host.GetProfileString(b.g.gstrWinDir + "QVINST.INI", "InstInfo", "Install", "Error"));
  // "Error" is the default passed above and means no entry was found; gstrInstallDir then keeps
  // its earlier value.
  if (install == "Error") return "";
  b.g.gstrInstallDir = install;
  const std::string path = install + "\\" + std::string(file);
  std::string value = StripNull(b.host.GetProfileString(path, section, key, ""));
  if (value.empty()) return "";
  // The reader's buffer holds 254 characters and a NUL.
  if (text::vb::Len(value) > 254) value = text::vb::Left(value, 254);
  return RTrimBlanks(value);
}

std::string LayoutFilePath(const Bxmr& b) {
  const std::string& dir = b.g.gstrVornDir;
  // Avoids a doubled separator: "C:\VORN" and "C:\VORN\" give the same file path.
  if (!dir.empty() && dir.back() == '\\') return dir + b.g.gstrKeyIni;
  return dir + "\\" + b.g.gstrKeyIni;
}

std::string IllustTempFile(Bxmr& b, std::string_view instance, std::string_view extension) {
  std::string temp = ReadIni(b, b.g.gstrKeyIni, "Directory", "TEMPDIR");
  if (text::vb::Trim(temp).empty()) {
    temp = ".\\";
  } else if (text::vb::Right(temp, 1) != "\\") {
    temp += "\\";
  }
  // With an empty TEMPDIR, instance "1" and extension ".BMP" give ".\1BEXA.BMP".
  return temp + std::string(instance) + "BEXA" + std::string(extension);
}

std::string ReadVornDirIni(Bxmr& b, std::string_view section, std::string_view key) {
  return StripNull(b.host.GetProfileString(LayoutFilePath(b), section, key, "Error"));
}

int WriteVornDirIni(Bxmr& b, std::string_view section, std::string_view key,
                    std::string_view value) {
  if (section.empty()) return -1;
  bool ok;
  // The key is tested before the value, so an empty key removes the whole section even when a
  // value is passed.
  if (key.empty()) {
    ok = b.host.WriteProfileString(LayoutFilePath(b), section, std::nullopt, std::nullopt);
  } else if (value.empty()) {
    ok = b.host.WriteProfileString(LayoutFilePath(b), section, std::string(key), std::nullopt);
  } else if (value == " ") {
    // An empty string keeps the key with no value, whereas nullopt above removes it. Only exactly
    // one blank means this; two blanks are written as they are.
    ok = b.host.WriteProfileString(LayoutFilePath(b), section, std::string(key), std::string());
  } else {
    ok =
        b.host.WriteProfileString(LayoutFilePath(b), section, std::string(key), std::string(value));
  }
  return ok ? 1 : 0;
}

core::Status WriteInOneTransaction(Bxmr& b, const std::function<core::Status()>& writes) {
  // When the transaction cannot be started, `writes` is not run at all.
  CORE_RETURN_IF_ERROR(b.g.gdbWork.BeginTrans());
  const core::Status written = writes();
  if (!written.ok()) {
    // The rollback's own status is dropped so that the caller gets the failure that caused it.
    b.g.gdbWork.Rollback().IgnoreError();
    return written;
  }
  const core::Status committed = b.g.gdbWork.CommitTrans();
  // A commit the disk refused has mostly been undone by the engine already; what is left of the
  // transaction goes too, so that the next change starts on what is stored.
  if (!committed.ok()) b.g.gdbWork.Rollback().IgnoreError();
  return committed;
}

}  // namespace common
