// The hand-over input file is written by the program that starts Bxmrwin in hand-over mode: any
// bytes as BEX_IN.DAT must fill the vehicle boxes from its first line only, the first
// classification box and the type code within their widths, and never both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bas_common.h"
#include "main/startup/fwbxmr00.h"
#include "platform/text/vb.h"
#include "tests/main/fake_screens.h"
#include "tests/main/test_host.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static common::RootWithHost installation;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  installation.tmp.Write("C/SEND/BEX_IN.DAT", std::string(content));

  common::Bxmr b(installation.host);
  // Both forms of the setting name the same file.
  b.g.gstrSendDir = size % 2 == 0 ? "C:\\SEND\\" : "c:\\send";
  startup::FakeScreens screens;
  startup::ReadHandOverInput(b, screens);

  // Only the first line counts: it ends at CR, LF or CR LF.
  const std::string_view first = content.substr(0, content.find_first_of("\r\n"));
  const startup::HandOverFields expected = startup::ParseHandOverLine(first);
  const auto box = [&](const char* name) -> const std::string* {
    auto it = screens.boxes.find(name);
    return it == screens.boxes.end() ? nullptr : &it->second;
  };
  const std::string* ruibetu1 = box("txtRuibetu1");
  const std::string* ruibetu2 = box("txtRuibetu2");
  const std::string* code = box("txtCarTypeCode");
  FUZZ_CHECK((ruibetu1 != nullptr) == (ruibetu2 != nullptr));
  FUZZ_CHECK(ruibetu1 == nullptr || code == nullptr);
  FUZZ_CHECK((ruibetu1 != nullptr) == expected.ruibetu1.has_value());
  FUZZ_CHECK((code != nullptr) == expected.car_type_code.has_value());
  if (ruibetu1) {
    FUZZ_CHECK(*ruibetu1 == *expected.ruibetu1 && text::vb::Len(*ruibetu1) <= 5);
    FUZZ_CHECK(*ruibetu2 == *expected.ruibetu2);
  }
  if (code) {
    FUZZ_CHECK(*code == *expected.car_type_code && common::AnsiLen(*code) <= 18);
  }
  return 0;
}
