// clsEnviroment: the settings of a run (the catalogue's settings file, found through the Windows
// directory's QVINST.INI) and the catalogue discs found in the configured drives, in the two
// disc buffers that the VIN search of the catalogue library takes.
#ifndef LINKTOOLS_CATALOG_CLS_ENVIROMENT_H_
#define LINKTOOLS_CATALOG_CLS_ENVIROMENT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winapi/paths.h"

namespace linktools {

// The disc buffers: 8 slots of 100 bytes (drive paths) and 8 of 10 (disc extensions); at most
// six discs are listed.
inline constexpr std::size_t kDriveBufferSize = 800;
inline constexpr std::size_t kExtraBufferSize = 80;
inline constexpr std::size_t kDriveSlot = 100;
inline constexpr std::size_t kExtraSlot = 10;
inline constexpr int kMaxDiscs = 6;

class clsEnviroment {
 public:
  explicit clsEnviroment(const winapi::Root& root) : root_(root) {}

  const std::string& Destination() const { return destination_; }
  const std::string& Channel() const { return channel_; }
  const std::string& Language() const { return language_; }
  const std::string& Version() const { return version_; }
  const std::string& FontName() const { return font_name_; }
  std::int32_t FontSize() const;
  bool FontBold() const;
  bool FontItalic() const;
  std::string WHQMemoYM() const;
  const std::string& VornDir() const { return vorn_dir_; }
  const std::string& SaveDir() const { return save_dir_; }
  const std::string& SendDir() const { return send_dir_; }
  const std::string& TempDir() const { return temp_dir_; }
  const std::string& MemoDir() const { return memo_dir_; }
  const std::string& QrVornky() const { return qrvornky_; }
  std::int16_t DriveMax() const { return 7; }
  // REQUIRES: 0 <= iIndex < 7
  const std::string& Drive(std::int16_t iIndex) const { return drives_[iIndex]; }
  const std::string& DriveBuffer() const { return drive_buffer_; }
  const std::string& ExtraBuffer() const { return extra_buffer_; }
  std::string A1Drive() const;
  bool DebugMode() const { return debug_mode_; }
  const std::string& VRAutoMode() const { return vrauto_mode_; }
  void SetVRAutoMode(std::string mode) { vrauto_mode_ = std::move(mode); }

  // 0 settings read; -1 no QVINST.INI (no catalogue installed: every setting stays empty); -2
  // the settings cannot be read (UnreadableFile): QVINST.INI names no install folder, or no
  // settings file is where it says (every setting stays empty), or the settings file names no
  // drive (what it holds is kept).
  std::int32_t Initialize();
  // The settings file that Initialize could not read, by its Windows path (one that is not
  // where QVINST.INI says: "C:\VORN\QRVORNKY.INI named in C:\WINDOWS\QVINST.INI"), or "".
  const std::string& UnreadableFile() const { return unreadable_; }
  // Lists the discs (index files "CDINDEX.A*" in the root of each configured drive, up to the
  // first blank drive and at most six); True when at least one was found.
  bool CheckCDDrive();
  // Writes [Condition] Version into the settings file.
  void UpdateVersion(std::string_view strVersion);

 private:
  const winapi::Root& root_;
  std::string destination_, channel_, language_, version_, font_name_, font_size_, font_bold_,
      font_italic_, whq_memo_ym_;
  std::string vorn_dir_, temp_dir_, send_dir_, save_dir_, memo_dir_;
  std::string qrvornky_;
  std::string unreadable_;
  std::string drive_max_;
  std::array<std::string, 7> drives_;
  std::string drive_buffer_, extra_buffer_;
  int a1_index_ = 0;
  bool debug_mode_ = false;
  std::string vrauto_mode_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_ENVIROMENT_H_
