// The exchange's frames come from whatever program listens on, or connects to, an application's
// socket: any bytes must either wait for more, be refused, or give frames that encode back to
// exactly the bytes they were taken from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/status.h"
#include "platform/dde/wire.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string buffer(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::string before = buffer;
    core::Result<std::optional<dde::Frame>> taken = dde::Decode(buffer);
    if (!taken.ok() || !taken.value().has_value()) {
      // Refused or incomplete: nothing is taken off the buffer.
      FUZZ_CHECK(buffer == before);
      return 0;
    }
    const std::string encoded = dde::Encode(*taken.value());
    FUZZ_CHECK(encoded.size() <= 4 + dde::kMaxFrame);
    FUZZ_CHECK(before.compare(0, encoded.size(), encoded) == 0);
    FUZZ_CHECK(buffer == before.substr(encoded.size()));
  }
}
