// Profile strings (INI files) with the semantics of the Windows profile functions, on Shift-JIS
// files named by Windows paths.
//
// Reading: sections and keys compared without case, the first match wins, the value without
// surrounding blanks and without one pair of surrounding quotes (" or '), the default (without
// its trailing blanks) when the file, the section or the key is missing; the text is cut to the
// caller's buffer size as the platform cuts it (size - 1 bytes of the Shift-JIS form).
// Writing keeps every other line of the file, creates the file or the section when missing,
// deletes the section for a null key and the key for a null value, and ends lines in CR LF.
// Every write holds a lock (a file in the root's runtime directory, one per profile file) while
// it reads, edits and replaces the file, and replaces it atomically (temporary file and rename):
// a crash never leaves half a file, and two programs writing at once lose nothing.
// A file name without a folder names a file in the Windows directory, as on Windows.
// Texts are UTF-8 on this side.
#ifndef PLATFORM_WINAPI_PROFILE_H_
#define PLATFORM_WINAPI_PROFILE_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/winapi/paths.h"

namespace winapi {

// GetPrivateProfileStringA. `size` counts bytes of the caller's buffer, its closing NUL
// included. Returns the number of bytes stored (without the NUL); `*value` gets the text.
// REQUIRES: value != nullptr
int GetPrivateProfileString(const Root& root, std::string_view section, std::string_view key,
                            std::string_view default_value, std::string* value, int size,
                            std::string_view file);

// WritePrivateProfileStringA. Returns true when the file was written (a delete of something
// missing counts as written, as on Windows); false when the file cannot be read or replaced.
bool WritePrivateProfileString(const Root& root, std::string_view section,
                               std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file);

// The Windows path the profile functions use for `file`.
std::string ProfilePath(const Root& root, std::string_view file);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_PROFILE_H_
