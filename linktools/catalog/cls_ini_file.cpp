/*
 * Locates one profile file and reads and writes its entries, with paths and profile calls resolved
 * against the given root. SetIniPath has to succeed first, because ReadIniItem and WriteIniItem
 * work on the path it keeps.
 */
#include "linktools/catalog/cls_ini_file.h"

#include "platform/text/vb.h"
#include "platform/winapi/files.h"
#include "platform/winapi/profile.h"

namespace linktools {

std::string clsIniFile::WindowsDirectory() const { return root_.WindowsDir(); }

std::string clsIniFile::SystemDirectory() const { return root_.SystemDir(); }

std::string clsIniFile::AddBackSlash(std::string_view strFilePath) {
  const std::string trimmed = text::vb::Trim(strFilePath);
  if (trimmed.empty()) return "";
  if (trimmed.back() == '\\') return std::string(strFilePath);
  return std::string(strFilePath) + "\\";
}

bool clsIniFile::SetIniPath(std::int32_t iDirectory, std::string_view strFilePath) {
  std::string path;
  switch (iDirectory) {
    case 0: path = WindowsDirectory() + "\\" + std::string(strFilePath); break;
    case 1: path = SystemDirectory() + "\\" + std::string(strFilePath); break;
    case 2: path = root_.CurDir() + "\\" + std::string(strFilePath); break;
    case 3: path = std::string(strFilePath); break;
    default: return false;
  }
  // A refused path leaves the previous one in force, so a failed call does not stop later reads
  // from using the earlier file.
  if (text::vb::Trim(path).empty() || !winapi::FileExists(root_, path)) return false;
  path_ = path;
  return true;
}

std::string clsIniFile::ReadIniItem(std::string_view strSectionName,
                                    std::string_view strEntryName) const {
  std::string value;
  // "Error" is handed over as the default, which is how a missing entry is recognised below.
  winapi::GetPrivateProfileString(root_, strSectionName, strEntryName, "Error", &value, 256,
                                  path_);
  // Without a NUL, find gives npos and the whole value is kept.
  value = value.substr(0, value.find('\0'));
  if (text::vb::Trim(value) == "Error") return "";
  return value;
}

std::int32_t clsIniFile::WriteIniItem(std::string_view strSectionName,
                                      std::string_view strEntryName,
                                      std::string_view strItemBuffer) const {
  return winapi::WritePrivateProfileString(root_, strSectionName, strEntryName, strItemBuffer,
                                           path_)
             ? 1
             : 0;
}

}  // namespace linktools
