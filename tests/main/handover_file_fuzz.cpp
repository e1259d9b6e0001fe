// The hand-over input file is written by the program that starts Bxmrwin in hand-over mode: any
// bytes as BEX_IN.DAT must fill the vehicle boxes from its first line only, each box once, the
// first classification box and the type code within their widths, and never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "main/startup/bas_common.h"
#include "main/startup/fwbxmr00.h"
#include "platform/text/vb.h"
#include "tests/main/test_host.h"
#include "tests/support/fuzz_support.h"

namespace {

class Screens : public startup::StartupScreens {
 public:
  void ShowStartupWindow() override {}
  void UnloadStartupWindow() override {}
  void LoadMainWindow() override {}
  void SetVehicleBox(std::string_view box, std::string_view value) override {
    FUZZ_CHECK(boxes.emplace(box, value).second);
  }
  void ShowMainWindow() override {}
  std::map<std::string, std::string, std::less<>> boxes;
};

struct Installation {
  Installation() : root(tmp.dir()), host(root) {}
  startup::TempRoot tmp;
  winapi::Root root;
  startup::TestHost host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Installation* in = new Installation;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  in->tmp.Write("C/SEND/BEX_IN.DAT", std::string(content));

  startup::Bxmr b(in->host);
  // Both forms of the setting name the same file.
  b.g.gstrSendDir = size % 2 == 0 ? "C:\\SEND\\" : "c:\\send";
  Screens screens;
  startup::ReadHandOverInput(b, screens);

  // Only the first line counts: up to the first line feed, without a carriage return before it.
  std::string_view first = content.substr(0, content.find('\n'));
  if (first.ends_with('\r')) first.remove_suffix(1);
  const startup::HandOverFields expected = startup::ParseHandOverLine(first);
  FUZZ_CHECK(screens.boxes.size() == (expected.ruibetu1 ? 1u : 0u) + (expected.ruibetu2 ? 1u : 0u) +
                                         (expected.car_type_code ? 1u : 0u));
  const auto box = [&](const char* name) -> const std::string* {
    auto it = screens.boxes.find(name);
    return it == screens.boxes.end() ? nullptr : &it->second;
  };
  const std::string* ruibetu1 = box("txtRuibetu1");
  const std::string* ruibetu2 = box("txtRuibetu2");
  const std::string* code = box("txtCarTypeCode");
  FUZZ_CHECK((ruibetu1 != nullptr) == (ruibetu2 != nullptr));
  FUZZ_CHECK(ruibetu1 == nullptr || code == nullptr);
  if (ruibetu1) {
    FUZZ_CHECK(*ruibetu1 == *expected.ruibetu1 && text::vb::Len(*ruibetu1) <= 5);
    FUZZ_CHECK(*ruibetu2 == *expected.ruibetu2);
  }
  if (code) FUZZ_CHECK(*code == *expected.car_type_code && startup::AnsiLen(*code) <= 18);
  return 0;
}
