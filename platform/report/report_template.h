// Report templates: the parsed form of a .RPT file.
//
// A template is a small line-oriented text file (UTF-8, or Shift-JIS as every other text file of
// the installation). It names the work tables it reads and lays out five sections, all measured in
// millimetres from the section's top-left corner:
//
//   # comment
//   report  "御見積書"                  document title (job name, PDF title)
//   page    A4 portrait                 paper A3, A4, A5, B4 or B5; portrait or landscape
//   margins 12 10 12 10                 top right bottom left
//   font    "IPAGothic" 9               family and size in points of every text
//   table   HED  HED_TBL                alias and table name; the first row is used
//   table   LINE WBXMR01 order CID      the rows in this order (columns, comma-separated)
//   detail  LINE                        the table whose rows the detail section repeats
//
//   section page-header 30              page-header, column-heading, detail, totals, page-footer
//   text 0 0 186 9 center size 16 bold "御 見 積 書"
//   text 0 12 90 5 left "{HED.MKRNAME} {HED.SHANAME}"
//   line 0 28 186 28
//   section detail 6
//   text 150 0 36 5 right "{SUBCALC|#,##0}"   a column of the detail table: no alias needed
//
// A text item is x y width height, then optional alignment (left, center, right; default left),
// "size <pt>" and "bold", then its content in double quotes (\" and \\ escape). Inside the content,
// {ALIAS.COLUMN} is a column of the table's current row (the detail row in the detail section, the
// first row elsewhere; Null shows as nothing), {ALIAS.COLUMN|pattern} formats it with the language
// runtime's Format, {page} and {pages} are the page number and count, {{ and }} are braces.
// Columns of the detail table may only be used in the detail section.
//
// Page header and column headings open every page, the page footer closes every page, the detail
// section repeats for each row of the detail table, and the totals follow the last row.
#ifndef PLATFORM_REPORT_REPORT_TEMPLATE_H_
#define PLATFORM_REPORT_REPORT_TEMPLATE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"

namespace report {

enum class Align { kLeft, kCenter, kRight };

// One piece of a text item's content.
struct Piece {
  enum class Kind { kLiteral, kField, kPage, kPages };
  Kind kind = Kind::kLiteral;
  std::string text;     // kLiteral
  std::string alias;    // kField: the table alias (upper case)
  std::string column;   // kField: the column name (upper case)
  std::string pattern;  // kField: Format pattern, empty for none
};

struct TextItem {
  double x = 0, y = 0, width = 0, height = 0;
  Align align = Align::kLeft;
  double size = 0;  // points; 0 = the template's font size
  bool bold = false;
  std::vector<Piece> content;
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class SectionKind { kPageHeader, kColumnHeading, kDetail, kTotals, kPageFooter };
inline constexpr int kSectionCount = 5;

struct Section {
  bool present = false;
  double height = 0;
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
};

struct TableRef {
  std::string alias;               // upper case
  std::string name;                // the work table, as written
  std::vector<std::string> order;  // columns of ORDER BY, as written
};

struct Template {
  std::string title;
  double page_width = 210;  // millimetres, after orientation
  double page_height = 297;
  double margin_top = 10, margin_right = 10, margin_bottom = 10, margin_left = 10;
  std::string font_family = "IPAGothic";
  double font_size = 10;
  std::vector<TableRef> tables;  // in file order: table number n is tables[n]
  std::string detail_alias;      // empty when the template has no detail table
  std::array<Section, kSectionCount> sections;

  const Section& section(SectionKind kind) const { return sections[static_cast<int>(kind)]; }
  // The index of the table with this alias (upper case), or -1.
  int TableIndex(std::string_view alias) const;
};

// Parses a template's text (UTF-8). `name` prefixes the messages ("WBEX01.RPT 12行目: …").
// Fails with kErrTemplateInvalid on the first line that does not follow the format, on a field of
// an undeclared alias, on a detail section without a detail table (or the reverse), and when the
// sections cannot fit on one page.
core::Result<Template> ParseTemplate(std::string_view text, std::string_view name);

// The largest template read: the seven templates are a few kilobytes each.
inline constexpr std::size_t kTemplateLimit = 1048576;

// Reads and parses a template file (host path). A file that is not valid UTF-8 is read as
// Shift-JIS. Fails with kErrTemplateNotFound when the file is missing or cannot be read: also
// when it is a folder, a FIFO (never waited on) or a device, or larger than kTemplateLimit.
core::Result<Template> LoadTemplate(const std::string& host_path);

}  // namespace report

#endif  // PLATFORM_REPORT_REPORT_TEMPLATE_H_
