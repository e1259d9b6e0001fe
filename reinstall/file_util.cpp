/*
 * Wraps the file, shell and profile calls of winapi so that paths are held against the drive map
 * before the disk is touched. FileOperation and FileUtil do this through OnDriveMap; an unmapped
 * path gives an error status in the first and counts as not found in the second. IniFile checks
 * its path once, in Open, and its reads and writes then rely on the path kept there.
 */
#include "reinstall/file_util.h"

#include "platform/winapi/files.h"
#include "platform/winapi/profile.h"
#include "platform/winapi/shell.h"

namespace reinstall {
namespace {

// The profile functions' default, which the wizard reads as "no value".
constexpr char kNoValue[] = "Error";
constexpr int kValueBuffer = 260;

core::Status OffTheDriveMap(std::string_view path) {
  return core::Status(winapi::kErrPathNotFound,
                      "not a path of the drive map: \"" + std::string(path) + "\"");
}

}  // namespace

bool IsHostPath(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool OnDriveMap(const winapi::Root& root, std::string_view path) {
  // IsHostPath has to be asked separately, since the map accepts a host path as it stands and Map
  // alone would not refuse it.
  return !path.empty() && !IsHostPath(path) && root.Map(path).ok();
}

core::Status FileOperation::Copy(const std::vector<std::string>& sources,
                                 std::string_view dest_folder) {
  if (!OnDriveMap(root_, dest_folder)) return OffTheDriveMap(dest_folder);
  // All sources are checked before the shell call, so one path off the map stops the operation
  // with nothing copied.
  for (const std::string& source : sources) {
    if (!OnDriveMap(root_, source)) return OffTheDriveMap(source);
  }
  return winapi::ShellCopy(root_, sources, dest_folder);
}

core::Status FileOperation::Delete(const std::vector<std::string>& sources) {
  // As in Copy, the check of the whole list comes first: a bad last source leaves the earlier ones
  // undeleted.
  for (const std::string& source : sources) {
    if (!OnDriveMap(root_, source)) return OffTheDriveMap(source);
  }
  return winapi::ShellDelete(root_, sources);
}

std::string FileUtil::GetSystemPath(SystemPath location) const {
  switch (location) {
    case kWindowsFolder:
      return root_.WindowsDir();
    case kSystemFolder:
      return root_.SystemDir();
    case kCurrentFolder:
      return root_.CurDir();
  }
  // Reached by a number outside the enum, which IniFile::Open can pass in through its cast.
  return {};
}

std::string FileUtil::AddBackslash(std::string_view path) const {
  std::string out(path);
  // An empty path becomes "\", while a root such as "C:\" keeps its single backslash.
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

bool FileUtil::FileExists(std::string_view path) const {
  return OnDriveMap(root_, path) && winapi::FileExists(root_, path);
}

bool FileUtil::PathExists(std::string_view pattern) const {
  if (!OnDriveMap(root_, pattern)) return false;
  // Wildcards count only in the last part of the path; without them a direct look for a file or
  // folder is enough.
  if (winapi::NamePart(pattern).find_first_of("*?") == std::string_view::npos) {
    return winapi::FileExists(root_, pattern) || winapi::IsDirectory(root_, pattern);
  }
  // kDirDirectory lets folders match too, so a pattern that finds only a folder still answers
  // true.
  return !winapi::Dir(root_, pattern, winapi::kDirDirectory).empty();
}

std::string FileUtil::FindFirstName(std::string_view pattern) const {
  if (!OnDriveMap(root_, pattern)) return {};
  return winapi::DirFirst(root_, pattern);
}

bool IniFile::Open(int location, std::string_view name) {
  std::string path = location == kIniAbsolutePath
                         ? std::string(name)
                         : AddBackslash(GetSystemPath(static_cast<SystemPath>(location))) +
                               std::string(name);
  // Cleared before the check, so that after a failed Open the object does not go on using the file
  // of an earlier one.
  path_.clear();
  if (!FileExists(path)) return false;
  path_ = std::move(path);
  return true;
}

bool IniFile::GetString(std::string_view section, std::string_view key,
                        std::string* target) const {
  if (path_.empty()) return false;
  std::string value;
  // The default marks a missing key, which an empty result could not tell from a key with an empty
  // value.
  winapi::GetPrivateProfileString(root(), section, key, kNoValue, &value, kValueBuffer, path_);
  if (value == kNoValue) return false;
  *target = std::move(value);
  return true;
}

bool IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) const {
  // Without a successful Open nothing is written, and the answer is false.
  return !path_.empty() && winapi::WritePrivateProfileString(root(), section, key, value, path_);
}

}  // namespace reinstall
