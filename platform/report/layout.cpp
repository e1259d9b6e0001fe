/*
 * Turns a parsed template and the rows of its tables into pages of positioned texts and lines, in
 * two passes. Layout first walks down the pages and only notes which section goes where, turning
 * to a new page when the next section would reach into the footer. Renderer then works through
 * those notes, adds the offsets and fetches table values through Field and FieldText. The passes
 * stay apart because a text may show the number of pages, which is known only once the last
 * section has its place.
 */
#include "platform/report/layout.h"

#include "platform/report/errors.h"
#include "platform/text/vb.h"

namespace report {
namespace {

// One section put on a page: where, and for the detail section which row.
struct Placement {
  int page = 0;
  SectionKind kind = SectionKind::kPageHeader;
  double top = 0;
  int row = -1;
};

class Renderer {
 public:
  Renderer(const Template& tmpl, const DataSet& data) : tmpl_(tmpl), data_(data) {}

  core::Status Render(const std::vector<Placement>& placements, Document* doc) {
    for (const Placement& p : placements) {
      const Section& section = tmpl_.section(p.kind);
      Page& page = doc->pages[p.page];
      for (const TextItem& item : section.texts) {
        PlacedText placed;
        placed.x = tmpl_.margin_left + item.x;
        placed.y = p.top + item.y;
        placed.width = item.width;
        placed.height = item.height;
        placed.align = item.align;
        // The parser refuses a written size of 0, so a size that is not positive means the text
        // gave none and takes the report's font size.
        placed.size = item.size > 0 ? item.size : tmpl_.font_size;
        placed.bold = item.bold;
        for (const Piece& piece : item.content) {
          switch (piece.kind) {
            case Piece::Kind::kLiteral:
              placed.text += piece.text;
              break;
            case Piece::Kind::kPage:
              placed.text += std::to_string(p.page + 1);
              break;
            case Piece::Kind::kPages:
              placed.text += std::to_string(doc->pages.size());
              break;
            case Piece::Kind::kField: {
              auto value = Field(piece, p.row);
              // One failing field gives up the whole document: Layout returns this status and
              // drops the pages filled so far.
              if (!value.ok()) return value.status();
              placed.text += value.value();
              break;
            }
          }
        }
        page.texts.push_back(std::move(placed));
      }
      for (const LineItem& line : section.lines) {
        page.lines.push_back({tmpl_.margin_left + line.x1, p.top + line.y1,
                              tmpl_.margin_left + line.x2, p.top + line.y2});
      }
    }
    return core::Status::Ok();
  }

 private:
  core::Result<std::string> Field(const Piece& piece, int detail_row) {
    auto table = data_.find(piece.alias);
    if (table == data_.end()) {
      return core::Status::InWords(kErrTableUnreadable,
                                   "表 " + piece.alias + " が読まれていません");
    }
    const TableData& t = table->second;
    int column = t.ColumnIndex(piece.column);
    if (column < 0) {
      // TableIndex is used unchecked here, so the alias must be one of the template's; the
      // parser's Finish makes sure of that for every field.
      return core::Status::InWords(
          kErrTableUnreadable, "表 " + tmpl_.tables[tmpl_.TableIndex(piece.alias)].name + " に列 " +
                                   piece.column + " がありません");
    }
    // Outside the detail section a table shows its first row; a table without rows shows
    // nothing, as an empty header table prints a blank header rather than failing.
    std::size_t row = piece.alias == tmpl_.detail_alias ? static_cast<std::size_t>(detail_row) : 0;
    // A detail_row of -1 turns into the largest size_t and so ends here as empty text too.
    if (row >= t.rows.size()) return std::string();
    return FieldText(t.rows[row][column], piece.pattern);
  }

  const Template& tmpl_;
  const DataSet& data_;
};

}  // namespace

int TableData::ColumnIndex(const std::string& column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == column) return static_cast<int>(i);
  }
  return -1;
}

std::string FieldText(const workdb::Value& value, const std::string& pattern) {
  if (value.IsNull()) return std::string();
  if (pattern.empty()) return value.ToDisplay();
  if (value.IsText()) return text::vb::Format(value.ToDisplay(), pattern);
  // A value that yields no number is formatted as 0.
  return text::vb::Format(value.AsDouble().value_or(0), pattern);
}

core::Result<Document> Layout(const Template& tmpl, const DataSet& data) {
  const double header = tmpl.section(SectionKind::kPageHeader).height;
  const double headings = tmpl.section(SectionKind::kColumnHeading).height;
  const double footer = tmpl.section(SectionKind::kPageFooter).height;
  const double body_top = tmpl.margin_top + header + headings;
  const double body_limit = tmpl.page_height - tmpl.margin_bottom - footer;

  std::vector<Placement> placements;
  int page = 0;
  double y = body_top;
  auto open_page = [&] {
    placements.push_back({page, SectionKind::kPageHeader, tmpl.margin_top, -1});
    placements.push_back({page, SectionKind::kColumnHeading, tmpl.margin_top + header, -1});
    y = body_top;
  };
  // With a body from 38 to 277 and rows 6 high, 39 rows fit: the 39th ends at 272, the next would
  // end at 278, so it opens a page and starts at 38 again. The 1e-9 keeps rounding in the summed
  // heights from pushing out a section that fits exactly.
  auto place = [&](SectionKind kind, int row) {
    double height = tmpl.section(kind).height;
    // The template parser made sure that one section of each kind fits on an empty page, so a
    // page break always makes room and this never loops.
    if (y + height > body_limit + 1e-9) {
      ++page;
      open_page();
    }
    placements.push_back({page, kind, y, row});
    y += height;
  };

  open_page();
  if (tmpl.section(SectionKind::kDetail).present) {
    auto rows = data.find(tmpl.detail_alias);
    std::size_t count = rows == data.end() ? 0 : rows->second.rows.size();
    for (std::size_t r = 0; r < count; ++r) place(SectionKind::kDetail, static_cast<int>(r));
  }
  if (tmpl.section(SectionKind::kTotals).present) place(SectionKind::kTotals, -1);
  // page is the index of the last page, hence the inclusive bound; a report without rows still
  // gets page 0 with its footer.
  for (int p = 0; p <= page; ++p) {
    placements.push_back({p, SectionKind::kPageFooter, body_limit, -1});
  }

  Document doc;
  doc.title = tmpl.title;
  doc.page_width = tmpl.page_width;
  doc.page_height = tmpl.page_height;
  doc.font_family = tmpl.font_family;
  // Render indexes the pages and prints their count, so they must all exist before it runs.
  doc.pages.resize(page + 1);
  core::Status status = Renderer(tmpl, data).Render(placements, &doc);
  if (!status.ok()) return status;
  return doc;
}

}  // namespace report
