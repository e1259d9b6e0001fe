// The program-wide state of the illustration index viewer: the groups of the group file, the
// page shown, the two temporary files, the image window and the pick table.
#ifndef MAIN_COMMON_ILLUSTRATION_STATE_H_
#define MAIN_COMMON_ILLUSTRATION_STATE_H_

#include <array>
#include <cstdint>
#include <string>

namespace common {

// The most groups, references of a page and estimate lines the viewer works with.
inline constexpr int kMaxIllustGroups = 4;
inline constexpr int kMaxIllustRefs = 20;

// One 55-byte record of BEXGROUP.TXT: the name as text, the key as its bytes.
struct BexGroupRecord {
  std::string name;  // 40 bytes as stored, as text
  std::string key;   // 12 bytes; the first 8 name the group's image
};

// One reference of a page (a 68-byte record of BEXLOC.TXT, as text).
struct IllustRef {
  std::string code;    // 7 bytes as stored
  std::string name;    // 40 bytes as stored
  std::string first;   // the first position value, 4 bytes
  std::string second;  // the second position value, 4 bytes
};

struct IllustPage {
  std::string image;  // the image name, 8 bytes
  std::int16_t count = 0;
  std::array<IllustRef, kMaxIllustRefs> refs;
};

// One entry of the pick table: a reference is picked while its code, trimmed, is not empty.
struct PickEntry {
  std::string code = std::string(7, ' ');
  std::string name = std::string(40, ' ');  // 40 bytes of Shift-JIS
};

struct IllustState {
  std::array<BexGroupRecord, kMaxIllustGroups> GroupList;
  std::uint8_t group_count = 0;
  std::uint8_t current_group = 0;
  IllustPage Page;                     // IllustPage: the current illustration page
  std::string ImagePath, HotSpotPath;  // Windows paths of the temporary pair
  std::int32_t ImageWindow = 0;
  std::uint8_t ColourScheme = 0;
  std::uint8_t CurrentRef = 0;
  bool ResizeGuard = false;
  bool KeyBusy = false;
  // PickTable: entry (g, i) of group g (1 … 4) and reference index i (0 … 19) is [g - 1][i].
  std::array<std::array<PickEntry, kMaxIllustRefs>, kMaxIllustGroups> PickTable;
};

}  // namespace common

#endif  // MAIN_COMMON_ILLUSTRATION_STATE_H_
