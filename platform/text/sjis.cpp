#include "platform/text/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace text {
namespace {

// glibc's "SHIFT_JIS" maps 0x5C to the yen sign and would break every path; "CP932" is the
// Windows code page the files were written in.
constexpr const char* kSjis = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// One converter per direction and thread; iconv_open is too slow to call per field.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    assert(cd_ != reinterpret_cast<iconv_t>(-1) && "glibc iconv lacks CP932");
  }
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in` and appends it to `out`; at a byte that cannot be converted, appends
  // `replacement`, skips `skip(in)` bytes and goes on.
  template <typename Skip>
  void Append(std::string_view in, std::string_view replacement, Skip skip, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buffer[256];
    while (src_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: an unconvertible or truncated sequence at src.
      out.append(replacement);
      size_t n = std::min(src_left, skip(std::string_view(src, src_left)));
      src += n;
      src_left -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t cd_;
};

Converter& ToSjisConverter() {
  thread_local Converter c(kSjis, kUtf8);
  return c;
}

Converter& FromSjisConverter() {
  thread_local Converter c(kUtf8, kSjis);
  return c;
}

// Length of the UTF-8 sequence that starts `s` (1 for a stray byte).
size_t Utf8SequenceLength(std::string_view s) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // An ASCII byte is the same character in both encodings and never part of a longer UTF-8
  // sequence, so only the stretches of other bytes go through the converter: a record of
  // digits and blanks with a name in it converts the name alone.
  Converter& converter = ToSjisConverter();
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t end = at;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
    out.append(utf8.substr(at, end - at));
    at = end;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80) ++end;
    if (end > at) converter.Append(utf8.substr(at, end - at), "?", Utf8SequenceLength, out);
    at = end;
  }
  return out;
}

std::string FromSjis(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  // A byte below 0x40 (a blank, a digit, most signs) is a character of its own wherever it
  // stands: no character of the code page begins or goes on with one, and a lead byte before it
  // decodes to one blank just as a lead byte at the end does. So the text decodes stretch by
  // stretch between such bytes, and only the stretches that hold a byte from 0x80 go through
  // the converter: a record buffer of blanks with a name in it converts the name alone.
  Converter& converter = FromSjisConverter();
  const auto one_byte = [](std::string_view) -> size_t { return 1; };
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  size_t copied = 0;   // the bytes before it are in `out`
  size_t stretch = 0;  // where the stretch of the byte at `at` begins
  for (size_t at = 0; at < sjis.size();) {
    const unsigned char b = static_cast<unsigned char>(sjis[at]);
    if (b < 0x40) {
      stretch = ++at;
    } else if (b < 0x80) {
      ++at;
    } else {
      size_t end = at;
      while (end < sjis.size() && static_cast<unsigned char>(sjis[end]) >= 0x40) ++end;
      out.append(sjis.substr(copied, stretch - copied));
      converter.Append(sjis.substr(stretch, end - stretch), " ", one_byte, out);
      copied = stretch = at = end;
    }
  }
  out.append(sjis.substr(copied));
  return out;
}

std::size_t SjisLen(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  return ToSjis(utf8).size();
}

std::string CutSjis(std::string_view sjis, std::size_t width) {
  // A text that fits is itself: every answer of the catalogue library passes through here.
  if (sjis.size() <= width) return std::string(sjis);
  std::string out;
  out.reserve(std::min(width, sjis.size()));
  size_t i = 0;
  while (i < sjis.size() && i < width) {
    unsigned char b = static_cast<unsigned char>(sjis[i]);
    if (IsLeadByte(b) && i + 1 < sjis.size()) {
      if (i + 2 > width) {
        out.push_back(' ');
        break;
      }
      out.append(sjis.substr(i, 2));
      i += 2;
    } else {
      out.push_back(sjis[i]);
      ++i;
    }
  }
  return out;
}

std::string FitSjis(std::string_view utf8, std::size_t width) {
  std::string out = CutSjis(ToSjis(utf8), width);
  out.resize(width, ' ');
  return out;
}

std::string ReadField(std::span<const char> block, std::size_t offset, std::size_t width) {
  assert(offset + width <= block.size());
  return FromSjis(std::string_view(block.data() + offset, width));
}

void StoreField(std::span<char> block, std::size_t offset, std::size_t width,
                std::string_view utf8) {
  assert(offset + width <= block.size());
  std::string bytes = FitSjis(utf8, width);
  std::memcpy(block.data() + offset, bytes.data(), width);
}

}  // namespace text
