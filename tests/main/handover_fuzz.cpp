// Fuzzes the reader of the hand-over input line and the byte cuts it stands on: any bytes of a
// first line must give boxes of at most their widths, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "main/common/bas_common.h"
#include "main/startup/fwbxmr00.h"
#include "platform/text/vb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const startup::HandOverFields f = startup::ParseHandOverLine(line);
  if (f.ruibetu1 && text::vb::Len(*f.ruibetu1) > 5) __builtin_trap();
  if (f.car_type_code && common::AnsiLen(*f.car_type_code) > 18 * 2) __builtin_trap();
  for (std::int32_t start = 1; start <= 4; ++start) {
    (void)common::AnsiMid(line, start, 3);
  }
  (void)common::ClassifyBxmrNo(line);
  return 0;
}
