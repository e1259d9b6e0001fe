/*
 * Wraps one record manager file behind open, search and close calls that share the 128-byte
 * position block. The destructor closes a file that is still open.
 */
#include "linktools/catalog/cls_btrieve.h"

#include "platform/text/sjis.h"

namespace linktools {

clsBtrieve::~clsBtrieve() {
  if (open_) BtrieveClose();
}

std::int16_t clsBtrieve::BtrieveOpen(std::string_view path) {
  std::string key = text::ToSjis(path);
  std::string data(kScheduleRecord, ' ');
  std::int32_t length = kScheduleRecord;
  const std::int16_t status =
      rm_.Call(recmgr::kOpOpen, pos_block_, data, length, key,
               static_cast<std::int16_t>(key.size()), recmgr::kModeNormal);
  // Reset even when the open fails, so the next search starts with a get equal instead of going on
  // from an earlier position.
  first_ = true;
  open_ = status == recmgr::kStatusOk;
  return status;
}

std::int16_t clsBtrieve::BtrieveSearch(std::string& record, std::string_view key_text) {
  std::string key = text::ToSjis(key_text);
  std::string data(kScheduleRecord, ' ');
  std::int32_t length = kScheduleRecord;
  const std::int16_t operation = first_ ? recmgr::kOpGetEqual : recmgr::kOpGetNext;
  first_ = false;
  const std::int16_t status = rm_.Call(operation, pos_block_, data, length, key,
                                       static_cast<std::int16_t>(key.size()), 0);
  record = text::FromSjis(data);
  return status;
}

std::int16_t clsBtrieve::BtrieveClose() {
  std::string key(255, ' ');
  std::string data(kScheduleRecord, ' ');
  std::int32_t length = kScheduleRecord;
  // Cleared before the call and whatever its status, so the destructor does not issue a second
  // close.
  open_ = false;
  return rm_.Call(recmgr::kOpClose, pos_block_, data, length, key, 255, 0);
}

}  // namespace linktools
