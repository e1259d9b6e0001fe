// clsIniFile: a small reader and writer of one profile (INI) file.
#ifndef LINKTOOLS_CATALOG_CLS_INI_FILE_H_
#define LINKTOOLS_CATALOG_CLS_INI_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winapi/paths.h"

namespace linktools {

class clsIniFile {
 public:
  explicit clsIniFile(const winapi::Root& root) : root_(root) {}

  std::string WindowsDirectory() const;
  std::string SystemDirectory() const;
  // "" for a blank path; otherwise the path with "\" appended unless it already ends with one.
  static std::string AddBackSlash(std::string_view strFilePath);
  // Kind 0: the Windows directory, 1 the system directory, 2 the current directory, each with
  // "\" and the name; 3 the name as a full path. The path is kept only when the file exists.
  bool SetIniPath(std::int32_t iDirectory, std::string_view strFilePath);
  // The value, or "" when the key is missing or its value is "Error".
  std::string ReadIniItem(std::string_view strSectionName, std::string_view strEntryName) const;
  // Non-zero when written.
  std::int32_t WriteIniItem(std::string_view strSectionName, std::string_view strEntryName,
                            std::string_view strItemBuffer) const;

  const std::string& path() const { return path_; }

 private:
  const winapi::Root& root_;
  std::string path_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_INI_FILE_H_
