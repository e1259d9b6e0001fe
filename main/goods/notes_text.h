// The layout of a line's notes text (特記): the wrapping of long note values, the labelled lines,
// the block separator, and the catalogue form of a line's goods number that the notes builders
// compare catalogue records with.
//
// Lengths and widths count Shift-JIS bytes; a full-width character takes two columns in the
// fixed-pitch font of the notes window, so values placed after the 14-byte labels line up.
#ifndef MAIN_GOODS_NOTES_TEXT_H_
#define MAIN_GOODS_NOTES_TEXT_H_

#include <string>
#include <string_view>

namespace goods {

// The line end of the notes text.
inline constexpr char kCrLf[] = "\r\n";
// The width of every label, in bytes.
inline constexpr int kTokkiLabelWidth = 14;
// The width of the long note values on one line, as the callers pass it.
inline constexpr char kTokkiWrapWidth[] = "60";

// label & value when the value takes at most `width` bytes (the value untouched). Otherwise the
// value is cut into pieces, each the longest run of whole characters of at most `width` bytes;
// the result is label & the first piece, then CR LF, `indent` blanks and the next piece for each
// further piece, every piece trimmed of half-width blanks. No line end after the last piece.
// `width` holds a whole number (callers pass "60"); values are at most 255 bytes.
std::string WrapTokkiText(std::string_view label, int indent, std::string_view width,
                          std::string_view value);

// A labelled line: the label and, when `value` trimmed of half-width blanks is not empty, that
// trimmed value; then CR LF.
std::string TokkiLine(std::string_view label, std::string_view value);
// The last line of a block: the label alone (CR LF) when the trimmed value is empty, else
// WrapTokkiText(label, 14, "60", value untrimmed) and CR LF.
std::string TokkiNoteLine(std::string_view label, std::string_view value);
// What closes every block: an empty line, then 73 hyphens and CR LF.
std::string TokkiBlockEnd();

// The catalogue form (12 bytes without hyphens, padded with blanks) of a line's goods number
// `bxmr_no` (display form), given its earlier number `earlier` (SUBBNO, or ALTBNO when SUBBNO is
// empty) and its condition `jyouken`. With condition "2" and a bracketed earlier number the form
// is cut from the earlier number; with "2" otherwise, or when the number holds no half-width
// katakana, from the number; a katakana text is taken as it is.
std::string TokkiCatalogueForm(std::string_view bxmr_no, std::string_view earlier,
                               std::string_view jyouken);

}  // namespace goods

#endif  // MAIN_GOODS_NOTES_TEXT_H_
