// clsBtrieve: the record manager as the flat-rate search uses it: open a file in the normal mode,
// search along key 0 (the first search after the open a get equal, every later one a get next),
// close. Records are 255 bytes, handed on as decoded text.
#ifndef LINKTOOLS_CATALOG_CLS_BTRIEVE_H_
#define LINKTOOLS_CATALOG_CLS_BTRIEVE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recmgr/recmgr.h"

namespace linktools {

inline constexpr std::int32_t kScheduleRecord = 255;

class clsBtrieve {
 public:
  explicit clsBtrieve(recmgr::RecordManager& rm) : rm_(rm) { pos_block_.fill(' '); }
  ~clsBtrieve();
  clsBtrieve(const clsBtrieve&) = delete;
  clsBtrieve& operator=(const clsBtrieve&) = delete;

  std::int16_t BtrieveOpen(std::string_view path);
  std::int16_t BtrieveSearch(std::string& record, std::string_view key);
  std::int16_t BtrieveClose();

 private:
  recmgr::RecordManager& rm_;
  std::array<char, 128> pos_block_;
  bool first_ = true;
  bool open_ = false;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_BTRIEVE_H_
