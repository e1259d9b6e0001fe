// Character-counted text helpers of the forms layer (internal). Texts are UTF-8; positions,
// lengths and MaxLength count code points.
#ifndef PLATFORM_FORMS_UTF8_H_
#define PLATFORM_FORMS_UTF8_H_

#include <string>
#include <string_view>
#include <vector>

namespace forms::utf8 {

// Splits into code points, each as its UTF-8 bytes. Invalid bytes count as one character each.
std::vector<std::string> Chars(std::string_view text);
int Length(std::string_view text);
// Characters [start, start+count) (clamped).
std::string Sub(std::string_view text, int start, int count = -1);
std::string Encode(int code_point);
// The code point of a single-character text; -1 when empty.
int Decode(std::string_view one_char);

// Names of forms, controls, menus and keys compare without case (ASCII letters).
bool SameName(std::string_view a, std::string_view b);
std::string LowerName(std::string_view s);

}  // namespace forms::utf8

#endif  // PLATFORM_FORMS_UTF8_H_
