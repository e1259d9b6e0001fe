/*
 * Loads the catalogue settings and lists the discs they lead to. Initialize follows QVINST.INI to
 * the settings file and keeps its values as text, which some getters convert on request.
 * CheckCDDrive needs the drives read there and fills two buffers in parallel, one slot per disc,
 * so that one disc number selects both path and extension.
 */
#include "linktools/catalog/cls_enviroment.h"

#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_ini_file.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {
namespace {

// The settings store true as -1. IsNumeric comes first because Val reads only the leading number
// and would accept text such as "-1abc".
bool ReadsAsMinusOne(const std::string& value) {
  return text::vb::IsNumeric(value) && text::vb::Val(value) == -1;
}

}  // namespace

std::int32_t clsEnviroment::FontSize() const {
  core::Result<std::int32_t> size = text::vb::CLng(font_size_);
  // Text that does not convert to a number gives 0 instead of an error.
  return size.ok() ? size.value() : 0;
}

bool clsEnviroment::FontBold() const { return ReadsAsMinusOne(font_bold_); }

bool clsEnviroment::FontItalic() const { return ReadsAsMinusOne(font_italic_); }

std::string clsEnviroment::WHQMemoYM() const {
  return text::vb::Trim(whq_memo_ym_).empty() ? "0001" : whq_memo_ym_;
}

std::string clsEnviroment::A1Drive() const {
  // a1_index_ starts at 0, so the first slot is used when no "AA1" disc was found. Index 2 reads
  // bytes 201 to 300.
  std::string slot = MidA(drive_buffer_, static_cast<std::size_t>(a1_index_) * kDriveSlot + 1,
                          kDriveSlot);
  return text::vb::Trim(slot.substr(0, slot.find('\0')));
}

std::int32_t clsEnviroment::Initialize() {
  clsIniFile inst(root_);
  if (!inst.SetIniPath(0, "QVINST.INI")) return -1;
  const std::string install = inst.ReadIniItem("InstInfo", "Install");
  // A machine without QVINST.INI has no catalogue installed. One with it whose settings cannot
  // be read (QVINST.INI emptied or cut in its last line, naming no install folder or another
  // one than the catalogue's) has one that is broken.
  if (text::vb::Trim(install).empty()) {
    unreadable_ = inst.path();
    return -2;
  }
  qrvornky_ = clsIniFile::AddBackSlash(install) + "QRVORNKY.INI";
  clsIniFile ini(root_);
  if (!ini.SetIniPath(3, qrvornky_)) {
    // Names both files, because either the path in QVINST.INI or the file it points to may be the
    // cause.
    unreadable_ = qrvornky_ + " named in " + inst.path();
    return -2;
  }
  destination_ = ini.ReadIniItem("Condition", "Destination");
  channel_ = ini.ReadIniItem("Condition", "Channel");
  language_ = ini.ReadIniItem("Condition", "Language");
  version_ = ini.ReadIniItem("Condition", "Version");
  font_name_ = ini.ReadIniItem("Condition", "FontName");
  font_size_ = ini.ReadIniItem("Condition", "FontSize");
  font_bold_ = ini.ReadIniItem("Condition", "FontBold");
  font_italic_ = ini.ReadIniItem("Condition", "FontItalic");
  whq_memo_ym_ = ini.ReadIniItem("Condition", "WHQMemoYM");
  // The comparison is exact: "true" or "1" leaves the debug log off.
  debug_mode_ = ini.ReadIniItem("Condition", "VRAutoDebug") == "True";
  vorn_dir_ = clsIniFile::AddBackSlash(ini.ReadIniItem("Directory", "VORNDir"));
  temp_dir_ = clsIniFile::AddBackSlash(ini.ReadIniItem("Directory", "TEMPDir"));
  send_dir_ = clsIniFile::AddBackSlash(ini.ReadIniItem("Directory", "SendDir"));
  save_dir_ = clsIniFile::AddBackSlash(ini.ReadIniItem("Directory", "SaveDir"));
  memo_dir_ = clsIniFile::AddBackSlash(ini.ReadIniItem("Directory", "MemoDir"));
  drive_max_ = ini.ReadIniItem("CDROM", "Drive_Max");
  for (int d = 0; d < 7; ++d) {
    // Keys count from 1 and the array from 0: Drive1 goes to drives_[0], Drive7 to drives_[6].
    drives_[d] = clsIniFile::AddBackSlash(ini.ReadIniItem("CDROM", "Drive" + std::to_string(d + 1)));
  }
  // Every installation names the drive of its disc: a settings file without one (emptied, cut
  // before its [CDROM] section) cannot be read, and no disc could be looked for.
  if (text::vb::Trim(drives_[0]).empty()) {
    unreadable_ = qrvornky_;
    return -2;
  }
  return 0;
}

bool clsEnviroment::CheckCDDrive() {
  // Blanking both buffers first makes unused slots read as empty. With at most six discs, the last
  // two of the eight slots stay blank.
  drive_buffer_.assign(kDriveBufferSize, ' ');
  extra_buffer_.assign(kExtraBufferSize, ' ');
  int n = 0;
  for (int d = 0; d < 7 && n < kMaxDiscs; ++d) {
    const std::string drive = text::vb::Trim(drives_[d]);
    if (drive.empty()) break;
    // One drive can supply several discs, one for each index file, so `n` counts discs and not
    // drives.
    for (const std::string& file : winapi::Dir(root_, drive + "CDINDEX.A*")) {
      if (n >= kMaxDiscs) break;
      // The NUL ends the path within its slot. The second disc, `n` = 1, takes bytes 101 to 200
      // here and 11 to 20 of the extension buffer.
      MidAStatement(drive_buffer_, static_cast<std::size_t>(n) * kDriveSlot + 1, kDriveSlot,
                    drive + std::string(1, '\0'));
      const std::string extension = text::vb::Trim(text::vb::Right(file, 3));
      MidAStatement(extra_buffer_, static_cast<std::size_t>(n) * kExtraSlot + 1, kExtraSlot,
                    extension + std::string(1, '\0'));
      if (text::vb::UCase(extension) == "AA1") a1_index_ = n;
      ++n;
    }
  }
  return n > 0;
}

void clsEnviroment::UpdateVersion(std::string_view strVersion) {
  clsIniFile ini(root_);
  // Only the file changes: Version() still returns the value Initialize read.
  if (ini.SetIniPath(3, qrvornky_)) ini.WriteIniItem("Condition", "Version", strVersion);
}

}  // namespace linktools
