/*
 * Lays out the notes text and derives the goods number that catalogue records are compared with.
 * Widths are measured in Shift-JIS bytes while cuts are made between whole characters, so
 * WrapTokkiText first splits a value into characters with their byte widths. TokkiLine,
 * TokkiNoteLine and TokkiBlockEnd give the parts that the builders join into blocks. The functions
 * share no state and depend only on their arguments.
 */
#include "main/goods/notes_text.h"

#include <cstdint>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {

// The characters of a text with their Shift-JIS widths.
struct Char {
  std::string utf8;
  std::size_t bytes;
};

// Positions are 1-based, as in VB's Mid. The width is taken before the character is moved into the
// list, since the move may leave `c` empty.
std::vector<Char> SplitChars(std::string_view s) {
  std::vector<Char> out;
  const std::size_t n = text::vb::Len(s);
  out.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) {
    std::string c = text::vb::Mid(s, i, 1);
    const std::size_t w = text::SjisLen(c);
    out.push_back({std::move(c), w});
  }
  return out;
}

// Stops at the end of the list, so `count` may reach past it.
std::size_t RunBytes(const std::vector<Char>& chars, std::size_t from, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = from; i < from + count && i < chars.size(); ++i) total += chars[i].bytes;
  return total;
}

std::string Join(const std::vector<Char>& chars, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < from + count && i < chars.size(); ++i) out += chars[i].utf8;
  return out;
}

// Byte cuts of the Shift-JIS form; the arguments are always valid here.
std::string Mid(std::string_view s, int start, int n) {
  return common::AnsiMid(s, start, n).value_or("");
}
std::string Left(std::string_view s, int n) { return common::AnsiLeft(s, n).value_or(""); }

}  // namespace

std::string WrapTokkiText(std::string_view label, int indent, std::string_view width,
                          std::string_view value) {
  const auto w = static_cast<std::size_t>(text::vb::Val(width));
  if (text::SjisLen(value) <= w) return std::string(label) + std::string(value);

  const std::vector<Char> chars = SplitChars(value);
  std::string out(label);
  std::size_t pos = 0;
  bool first = true;
  // The rest is wider than `w` on entry and a piece takes at most `w` bytes, so something is
  // always left for the last line.
  while (RunBytes(chars, pos, chars.size() - pos) > w) {
    // Half the width in characters always fits; count up to the first run that does not.
    std::size_t run = w / 2 + 1;
    while (pos + run <= chars.size() && RunBytes(chars, pos, run) <= w) ++run;
    // With a width of 60, 35 full-width characters (70 bytes) start at a run of 31, which takes 62
    // bytes and does not fit, so the piece is 30 and 5 remain. With 70 half-width characters the
    // run grows to 61 and the piece is 60.
    const std::size_t piece = run - 1;
    if (!first) out += kCrLf + std::string(static_cast<std::size_t>(indent), ' ');
    out += text::vb::Trim(Join(chars, pos, piece));
    first = false;
    pos += piece;  // by the untrimmed piece, so trimming never moves text between lines
  }
  if (!first) out += kCrLf + std::string(static_cast<std::size_t>(indent), ' ');
  out += text::vb::Trim(Join(chars, pos, chars.size() - pos));
  return out;
}

std::string TokkiLine(std::string_view label, std::string_view value) {
  return std::string(label) + text::vb::Trim(value) + kCrLf;
}

std::string TokkiNoteLine(std::string_view label, std::string_view value) {
  // Blanks are trimmed only for this test; a value that fits on one line keeps its leading blanks,
  // unlike in TokkiLine.
  if (text::vb::Trim(value).empty()) return std::string(label) + kCrLf;
  return WrapTokkiText(label, kTokkiLabelWidth, kTokkiWrapWidth, value) + kCrLf;
}

std::string TokkiBlockEnd() { return std::string(kCrLf) + std::string(73, '-') + kCrLf; }

std::string TokkiCatalogueForm(std::string_view bxmr_no, std::string_view earlier,
                               std::string_view jyouken) {
  // Five characters, five characters and the suffix after the hyphen at `suffix_at`.
  auto cut = [](std::string_view s, int first, int second, int suffix_at) {
    // Without a hyphen at that place the suffix is two blanks, which keeps the form at 12 bytes
    // for a full number.
    std::string ending = Mid(s, suffix_at, 1) == "-" ? Mid(s, suffix_at + 1, 2) : "  ";
    return Mid(s, first, 5) + Mid(s, second, 5) + ending;
  };
  std::string n;
  if (jyouken == "2" && text::vb::Left(earlier, 1) == "(") {
    // The bracket moves each position by one: "(ABCDE-FGHIJ-KL)" gives "ABCDEFGHIJKL".
    n = cut(earlier, 2, 8, 13);
  } else if (jyouken == "2" || common::ClassifyBxmrNo(bxmr_no) == 0) {
    // "ABCDE-FGHIJ-KL" gives "ABCDEFGHIJKL", and "ABCDE-FGHIJ" gives "ABCDEFGHIJ" and two blanks.
    n = cut(bxmr_no, 1, 7, 12);
  } else {
    n = std::string(bxmr_no);
  }
  // Padding first and cutting afterwards gives 12 bytes for shorter and longer texts alike.
  return Left(n + std::string(12, ' '), 12);
}

}  // namespace goods
