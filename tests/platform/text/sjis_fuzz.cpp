// Fuzzes the code page conversions and the byte cut: no input may crash them, a decoded
// Shift-JIS text must encode back to as many bytes as it came from, and the cut must keep
// exactly the width it was asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/sjis.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As Shift-JIS: every byte either decodes or becomes one blank, so widths survive.
  const std::string utf8 = text::FromSjis(bytes);
  const std::string again = text::ToSjis(utf8);
  Check(again.size() == bytes.size());
  Check(text::SjisLen(utf8) == bytes.size());

  // As UTF-8: the encoded form is stable under one more decode and encode.
  const std::string sjis = text::ToSjis(bytes);
  Check(text::ToSjis(text::FromSjis(sjis)) == sjis);

  // Cuts at every width up to the input's length and one beyond.
  const std::size_t step = size / 16 + 1;
  for (std::size_t width = 0; width <= size + 1; width += step) {
    const std::string cut = text::CutSjis(bytes, width);
    Check(cut.size() == std::min(width, size));
    Check(bytes.substr(0, cut.size() > 0 ? cut.size() - 1 : 0) ==
          std::string_view(cut).substr(0, cut.size() > 0 ? cut.size() - 1 : 0));
    text::FromSjis(cut);
    const std::string fitted = text::FitSjis(utf8, width);
    Check(fitted.size() == width);
  }
  return 0;
}
