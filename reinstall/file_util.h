// The wizard's small helpers for files, shell file operations and settings files. Each is made
// for one operation and dropped after it. Paths are Windows paths on the drive map: a path that
// does not resolve through it (a host path such as "/tmp/x" in a settings value) names nothing
// here, so that the wizard never reads, writes or deletes outside the installation's drives.
#ifndef REINSTALL_FILE_UTIL_H_
#define REINSTALL_FILE_UTIL_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"

namespace reinstall {

// One shell file operation at a time, without confirmations: a source with "*" or "?" in its
// name stands for the files it matches (never folders, never files in subfolders); a source
// without wildcards names one file or one whole folder. Every source is handled; the result is
// the first failure (53 for a source that matches nothing, 76 for a source or destination off the
// drive map, which is then not touched at all).
class FileOperation {
 public:
  explicit FileOperation(const winapi::Root& root) : root_(root) {}
  FileOperation(const FileOperation&) = delete;
  FileOperation& operator=(const FileOperation&) = delete;
  virtual ~FileOperation() = default;

  // Copies the sources into `dest_folder` (made when missing), replacing files there.
  virtual core::Status Copy(const std::vector<std::string>& sources, std::string_view dest_folder);
  virtual core::Status Delete(const std::vector<std::string>& sources);

 private:
  const winapi::Root& root_;
};

// True for a path that the drive map takes as a host path as it stands ("/tmp/x"): one that
// leads outside the installation's drives.
bool IsHostPath(std::string_view path);
// True when `path` is a Windows path that resolves through the drive map of `root`: not empty,
// not a host path, on a drive the map has.
bool OnDriveMap(const winapi::Root& root, std::string_view path);

// Where GetSystemPath looks.
enum SystemPath { kWindowsFolder = 0, kSystemFolder = 1, kCurrentFolder = 2 };

class FileUtil {
 public:
  explicit FileUtil(const winapi::Root& root) : root_(root) {}
  FileUtil(const FileUtil&) = delete;
  FileUtil& operator=(const FileUtil&) = delete;
  virtual ~FileUtil() = default;

  // The Windows, system or current folder, without a trailing "\" (the current folder is the
  // current drive's root, "C:\").
  virtual std::string GetSystemPath(SystemPath location) const;
  // `path` with "\" appended unless it already ends in one.
  virtual std::string AddBackslash(std::string_view path) const;
  // True when `path` names a file (not a folder).
  virtual bool FileExists(std::string_view path) const;
  // True when a search for the pattern finds anything: a file or a folder.
  virtual bool PathExists(std::string_view pattern) const;
  // The name (without folder) of the first file the pattern matches, "" when none.
  virtual std::string FindFirstName(std::string_view pattern) const;

  const winapi::Root& root() const { return root_; }

 private:
  const winapi::Root& root_;
};

// Where IniFile::Open finds the file: one of the system folders, or an absolute path.
inline constexpr int kIniAbsolutePath = 4;

// A settings file of the installation.
class IniFile : public FileUtil {
 public:
  using FileUtil::FileUtil;

  // `name` in the folder of GetSystemPath(location) for locations 0 to 2, or `name` itself for
  // kIniAbsolutePath. False, with the path left empty, when the file does not exist.
  virtual bool Open(int location, std::string_view name);
  const std::string& path() const { return path_; }

  // The value of the key (at most 259 bytes of its Shift-JIS form). A key that is missing, or
  // whose value is the text "Error", leaves `*target` unchanged and answers false.
  // REQUIRES: target != nullptr
  virtual bool GetString(std::string_view section, std::string_view key,
                         std::string* target) const;
  // False when the file could not be written.
  virtual bool WriteString(std::string_view section, std::string_view key,
                           std::string_view value) const;

 private:
  std::string path_;
};

}  // namespace reinstall

#endif  // REINSTALL_FILE_UTIL_H_
