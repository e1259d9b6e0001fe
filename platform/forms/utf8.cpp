/*
 * Cuts UTF-8 text into characters and counts, slices and converts on top of that cut. Length and
 * Sub both go through Chars, so they agree on positions even in text with invalid bytes. Encode
 * and Decode map between a code point and its bytes, and no state is kept between calls.
 */
#include "platform/forms/utf8.h"

#include <cctype>

#include "platform/core/names.h"

namespace forms::utf8 {

namespace {
// A byte that fits no lead pattern, such as a stray continuation byte, gets length 1, so Chars
// still moves forward.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}
}  // namespace

std::vector<std::string> Chars(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text falls back to its lead byte alone.
    if (i + n > text.size()) n = 1;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

int Length(std::string_view text) { return static_cast<int>(Chars(text).size()); }

std::string Sub(std::string_view text, int start, int count) {
  std::vector<std::string> chars = Chars(text);
  int n = static_cast<int>(chars.size());
  if (start < 0) start = 0;
  if (start > n) start = n;
  // A negative count runs to the end: start 1 in a text of three characters takes characters 1 and
  // 2.
  int end = count < 0 ? n : start + count;
  if (end > n) end = n;
  std::string out;
  for (int i = start; i < end; ++i) out += chars[i];
  return out;
}

std::string Encode(int cp) {
  std::string out;
  if (cp < 0) return out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // 0xE9 becomes 0xC3 0xA9: the top bits 3, then the low six bits 0x29.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

int Decode(std::string_view s) {
  if (s.empty()) return -1;
  unsigned char c = static_cast<unsigned char>(s[0]);
  int n = SequenceLength(c);
  // A cut or stray byte, as Chars yields it, comes back as its own value.
  if (static_cast<int>(s.size()) < n || n == 1) return c;
  int cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return cp;
}

bool SameName(std::string_view a, std::string_view b) { return core::EqualsNoCase(a, b); }

std::string LowerName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace forms::utf8
