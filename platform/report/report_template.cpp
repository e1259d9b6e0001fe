/*
 * Reads a report template, a text of one instruction per line, into a Template that the layout can
 * use without checking it again. LoadTemplate fetches the file and brings it to UTF-8, then Parser
 * takes it line by line: Tokenize splits a line, ParseLine picks the handler by the first word,
 * and text and line entries go into the section opened last. Finish makes the checks that need the
 * whole file. The first error is kept in error_ and ends the work, so the caller gets either a
 * complete template or one message.
 */
#include "platform/report/report_template.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/plain_file.h"
#include "platform/report/errors.h"
#include "platform/text/sjis.h"

namespace report {
namespace {

// The quoted flag tells a string from a bare word after the quotes are gone: keywords and numbers
// must be bare, while titles, font names and contents must be quoted.
struct Token {
  std::string text;
  bool quoted = false;
};

// Aliases and field columns are stored through this, so that later lookups can compare them
// exactly. The cast matters because toupper is undefined for the negative char values that bytes
// of Japanese text may have.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Table and column names go into SQL as quoted identifiers; letting only these characters through
// keeps a template from smuggling anything else into a statement.
bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  // A leading digit is refused: A1 passes, 1A does not. The test for an empty name above makes
  // s[0] valid here.
  return !std::isdigit(static_cast<unsigned char>(s[0]));
}

// Tells UTF-8 files from Shift_JIS ones by checking that each lead byte is followed by its
// continuation bytes. The Shift_JIS form of 表 begins with 0x95, which cannot start a UTF-8
// character, so such a file is turned down at that byte.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // Guards the reads below at the end of the text: for E3 81 alone, i is 0 and extra is 2, and 0
    // + 2 reaches the size of 2, so the cut character is refused.
    if (i + extra >= s.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  core::Result<Template> Run(std::string_view text) {
    // A byte order mark left in place would become part of the first word and make it an unknown
    // keyword.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t start = 0;
    // The bound is inclusive so that the last line is read with or without a newline after it; at
    // the end of the text, start becomes size + 1 and the loop stops.
    while (start <= text.size() && error_.ok()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      // Only blanks and tabs separate words, so the carriage return of a CRLF file would otherwise
      // stick to the last one.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no_;
      ParseLine(line);
      start = end + 1;
    }
    if (error_.ok()) Finish();
    if (!error_.ok()) return error_;
    return std::move(tmpl_);
  }

 private:
  // Keeps the first error only, as later ones may just follow from it. It returns nothing, so that
  // void handlers can leave with "return Fail(...)". The line number is left out during Finish,
  // whose errors belong to no single line.
  void Fail(const std::string& what) {
    if (!error_.ok()) return;
    std::string where = line_no_ > 0 && !finishing_ ? " " + std::to_string(line_no_) + "行目" : "";
    error_ = core::Status::InWords(kErrTemplateInvalid, std::string(name_) + where + ": " + what);
  }

  std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      // A # starts a comment only as the first thing on a line; further on it is an ordinary
      // character of a word.
      if (c == '#' && tokens.empty()) break;
      Token token;
      if (c == '"') {
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          char d = line[i++];
          // A backslash escapes only a quote or another backslash. Before anything else it stays
          // in the text as written.
          if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
            token.text += line[i++];
          } else if (d == '"') {
            closed = true;
            break;
          } else {
            token.text += d;
          }
        }
        if (!closed) Fail("引用符が閉じていません");
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
      }
      tokens.push_back(std::move(token));
    }
    return tokens;
  }

  // Reads a non-negative, finite number that must fill the whole word: 12.5 passes, while 12mm, -1
  // and inf do not. Zero passes, so callers that need more than zero test for it themselves. On
  // failure the error is already set and the caller just returns.
  std::optional<double> Number(const Token& t) {
    double v = 0;
    const char* first = t.text.data();
    const char* last = first + t.text.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (t.quoted || ec != std::errc() || ptr != last || !std::isfinite(v) || v < 0) {
      Fail("数値ではありません: " + t.text);
      return std::nullopt;
    }
    return v;
  }

  void ParseLine(std::string_view line) {
    std::vector<Token> tokens = Tokenize(line);
    // Blank lines and comments give no tokens; leaving here also keeps tokens[0] and begin() + 1
    // below valid.
    if (!error_.ok() || tokens.empty()) return;
    const std::string keyword = tokens[0].quoted ? "" : tokens[0].text;
    std::vector<Token> args(tokens.begin() + 1, tokens.end());
    // A repeated report, page, margins or font line replaces the earlier one, whereas a second
    // detail line, section of the same kind or table alias is an error.
    if (keyword == "report") {
      if (args.size() != 1 || !args[0].quoted) return Fail("report \"題名\" と書きます");
      tmpl_.title = args[0].text;
    } else if (keyword == "page") {
      ParsePage(args);
    } else if (keyword == "margins") {
      if (args.size() != 4) return Fail("margins は上 右 下 左の4つの数値です");
      std::array<double, 4> m{};
      for (int i = 0; i < 4; ++i) {
        auto v = Number(args[i]);
        if (!v) return;
        m[i] = *v;
      }
      tmpl_.margin_top = m[0];
      tmpl_.margin_right = m[1];
      tmpl_.margin_bottom = m[2];
      tmpl_.margin_left = m[3];
    } else if (keyword == "font") {
      if (args.size() != 2 || !args[0].quoted) return Fail("font \"書体名\" 大きさ と書きます");
      auto size = Number(args[1]);
      if (!size) return;
      if (*size <= 0) return Fail("文字の大きさが0です");
      tmpl_.font_family = args[0].text;
      tmpl_.font_size = *size;
    } else if (keyword == "table") {
      ParseTable(args);
    } else if (keyword == "detail") {
      if (args.size() != 1 || args[0].quoted) return Fail("detail 別名 と書きます");
      if (!tmpl_.detail_alias.empty()) return Fail("detail が2度あります");
      // The table may be declared further down, so whether the alias exists is checked only in
      // Finish.
      tmpl_.detail_alias = Upper(args[0].text);
    } else if (keyword == "section") {
      ParseSection(args);
    } else if (keyword == "text") {
      ParseText(args);
    } else if (keyword == "line") {
      if (current_ == nullptr) return Fail("line が section の外にあります");
      if (args.size() != 4) return Fail("line は x1 y1 x2 y2 の4つの数値です");
      LineItem item;
      double* fields[] = {&item.x1, &item.y1, &item.x2, &item.y2};
      for (int i = 0; i < 4; ++i) {
        auto v = Number(args[i]);
        if (!v) return;
        *fields[i] = *v;
      }
      current_->lines.push_back(item);
    } else {
      Fail("知らない語です: " + tokens[0].text);
    }
  }

  void ParsePage(const std::vector<Token>& args) {
    if (args.empty() || args.size() > 2) return Fail("page 用紙 [portrait|landscape] と書きます");
    struct Paper {
      const char* name;
      double width, height;
    };
    // Portrait sizes in millimetres; landscape swaps the two, so A4 becomes 297 wide and 210 high.
    static constexpr Paper kPapers[] = {
        {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B4", 257, 364}, {"B5", 182, 257}};
    const Paper* paper = nullptr;
    for (const Paper& p : kPapers) {
      if (Upper(args[0].text) == p.name) paper = &p;
    }
    if (paper == nullptr) return Fail("知らない用紙です: " + args[0].text);
    bool landscape = false;
    if (args.size() == 2) {
      if (args[1].text == "landscape") {
        landscape = true;
      } else if (args[1].text != "portrait") {
        return Fail("向きは portrait か landscape です: " + args[1].text);
      }
    }
    tmpl_.page_width = landscape ? paper->height : paper->width;
    tmpl_.page_height = landscape ? paper->width : paper->height;
  }

  void ParseTable(const std::vector<Token>& args) {
    if ((args.size() != 2 && args.size() != 4) || args[0].quoted || args[1].quoted) {
      return Fail("table 別名 表名 [order 列,列] と書きます");
    }
    TableRef ref;
    ref.alias = Upper(args[0].text);
    ref.name = args[1].text;
    if (!IsIdentifier(ref.alias) || !IsIdentifier(ref.name)) {
      return Fail("別名と表名は英数字と _ だけです");
    }
    // The alias is already in upper case, so hd and HD count as the same one.
    if (tmpl_.TableIndex(ref.alias) >= 0) return Fail("別名が2度使われています: " + ref.alias);
    if (args.size() == 4) {
      if (args[2].text != "order") return Fail("表名の後は order です");
      std::string_view list = args[3].text;
      // For "A,B" the first round takes A and leaves "B"; the second finds no comma, takes B and
      // stops. An empty item, as in "A,,B" or "A,", fails the identifier check. A blank after a
      // comma splits the list into two words and is refused by the argument count above.
      while (true) {
        std::size_t comma = list.find(',');
        std::string_view col = list.substr(0, comma);
        if (!IsIdentifier(col)) return Fail("order の列名が正しくありません: " + args[3].text);
        ref.order.emplace_back(col);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    }
    tmpl_.tables.push_back(std::move(ref));
  }

  void ParseSection(const std::vector<Token>& args) {
    // The order must match SectionKind, because the position found here is used as the index into
    // sections.
    static constexpr const char* kNames[kSectionCount] = {"page-header", "column-heading", "detail",
                                                          "totals", "page-footer"};
    if (args.size() != 2 || args[0].quoted) return Fail("section 種類 高さ と書きます");
    int kind = -1;
    for (int i = 0; i < kSectionCount; ++i) {
      if (args[0].text == kNames[i]) kind = i;
    }
    if (kind < 0) return Fail("知らない section です: " + args[0].text);
    auto height = Number(args[1]);
    if (!height) return;
    Section& section = tmpl_.sections[kind];
    if (section.present) return Fail("section " + args[0].text + " が2度あります");
    section.present = true;
    section.height = *height;
    // The text and line entries that follow go into this section until the next section line.
    current_ = &section;
  }

  void ParseText(const std::vector<Token>& args) {
    if (current_ == nullptr) return Fail("text が section の外にあります");
    if (args.size() < 5 || !args.back().quoted) {
      return Fail("text x y 幅 高さ [left|center|right] [size 大きさ] [bold] \"内容\" と書きます");
    }
    TextItem item;
    double* box[] = {&item.x, &item.y, &item.width, &item.height};
    for (int i = 0; i < 4; ++i) {
      auto v = Number(args[i]);
      if (!v) return;
      *box[i] = *v;
    }
    for (std::size_t i = 4; i + 1 < args.size(); ++i) {
      const std::string& word = args[i].text;
      if (args[i].quoted) return Fail("内容は最後に1つだけ書きます");
      if (word == "left") {
        item.align = Align::kLeft;
      } else if (word == "center") {
        item.align = Align::kCenter;
      } else if (word == "right") {
        item.align = Align::kRight;
      } else if (word == "bold") {
        // The number after size must not be the last argument, which is the content. With size 9
        // "x" there is one to take; with size "x" the test fails and the word is reported as
        // unknown.
        item.bold = true;
      } else if (word == "size" && i + 2 < args.size()) {
        auto v = Number(args[++i]);
        if (!v) return;
        if (*v <= 0) return Fail("文字の大きさが0です");
        item.size = *v;
      } else {
        return Fail("知らない指定です: " + word);
      }
    }
    if (!ParseContent(args.back().text, &item.content)) return;
    current_->texts.push_back(std::move(item));
  }

  // Splits a content into literals and placeholders: "No {page}/{pages}" gives the literal "No ",
  // the page number, the literal "/" and the page count. Returns false after Fail has recorded the
  // reason.
  bool ParseContent(std::string_view s, std::vector<Piece>* pieces) {
    std::string literal;
    auto flush = [&] {
      if (literal.empty()) return;
      Piece piece;
      piece.text = std::move(literal);
      pieces->push_back(std::move(piece));
      // A string that was moved from has no guaranteed content, and the next literal is appended
      // to it.
      literal.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
      // Doubled braces stand for one brace and must be tested before single ones: {{page}} prints
      // {page} instead of a number.
      if (s.compare(i, 2, "{{") == 0 || s.compare(i, 2, "}}") == 0) {
        literal += s[i];
        i += 2;
        continue;
      }
      if (s[i] == '}') {
        Fail("対になる { がありません");
        return false;
      }
      if (s[i] != '{') {
        literal += s[i++];
        continue;
      }
      // The first closing brace ends the placeholder, so a pattern cannot contain one.
      std::size_t close = s.find('}', i);
      if (close == std::string_view::npos) {
        Fail("} が閉じていません");
        return false;
      }
      std::string_view inner = s.substr(i + 1, close - i - 1);
      i = close + 1;
      flush();
      Piece piece;
      if (inner == "page") {
        piece.kind = Piece::Kind::kPage;
      } else if (inner == "pages") {
        piece.kind = Piece::Kind::kPages;
      } else {
        piece.kind = Piece::Kind::kField;
        // The pattern is cut off before the dot is looked for, as it may have a dot itself:
        // {D.QTY|#,##0.0} gives alias D, column QTY and pattern #,##0.0.
        std::size_t bar = inner.find('|');
        if (bar != std::string_view::npos) {
          piece.pattern = std::string(inner.substr(bar + 1));
          inner = inner.substr(0, bar);
        }
        std::size_t dot = inner.find('.');
        // Without a dot the alias stays empty and Finish puts the detail table there; a dot with
        // nothing before it is an error.
        std::string_view alias = dot == std::string_view::npos ? "" : inner.substr(0, dot);
        std::string_view column = dot == std::string_view::npos ? inner : inner.substr(dot + 1);
        if ((dot != std::string_view::npos && !IsIdentifier(alias)) || !IsIdentifier(column)) {
          Fail("項目の書き方が正しくありません: {" + std::string(inner) + "}");
          return false;
        }
        piece.alias = Upper(alias);
        piece.column = Upper(column);
      }
      pieces->push_back(std::move(piece));
    }
    flush();
    return true;
  }

  // Checks that need the whole file: aliases of fields, the detail table, the page fit.
  void Finish() {
    finishing_ = true;
    const Section& detail = tmpl_.section(SectionKind::kDetail);
    if (!tmpl_.detail_alias.empty() && tmpl_.TableIndex(tmpl_.detail_alias) < 0) {
      return Fail("detail の別名がありません: " + tmpl_.detail_alias);
    }
    if (detail.present && tmpl_.detail_alias.empty()) return Fail("detail の表がありません");
    if (!detail.present && !tmpl_.detail_alias.empty()) return Fail("section detail がありません");
    // Rows without height would never move down the page and would all print on top of each other.
    if (detail.present && detail.height <= 0) return Fail("section detail の高さが0です");
    for (int k = 0; k < kSectionCount; ++k) {
      for (TextItem& item : tmpl_.sections[k].texts) {
        for (Piece& piece : item.content) {
          if (piece.kind != Piece::Kind::kField) continue;
          if (piece.alias.empty()) piece.alias = tmpl_.detail_alias;
          if (piece.alias.empty() || tmpl_.TableIndex(piece.alias) < 0) {
            return Fail("表の別名がありません: {" + piece.alias + "." + piece.column + "}");
          }
          // Outside the detail section the layout has no current row to take the value from.
          if (piece.alias == tmpl_.detail_alias && k != static_cast<int>(SectionKind::kDetail)) {
            return Fail("明細の表 " + piece.alias + " の項目は section detail の中でだけ使えます");
          }
        }
      }
    }
    double fixed = tmpl_.section(SectionKind::kPageHeader).height +
                   tmpl_.section(SectionKind::kColumnHeading).height +
                   tmpl_.section(SectionKind::kPageFooter).height;
    // Detail and totals need not fit together, only each alone, since either can move to a fresh
    // page. With header, headings and footer of 38 in all, a detail of 6 and totals of 12, the
    // page needs room for 50.
    double body = std::max(detail.height, tmpl_.section(SectionKind::kTotals).height);
    double room = tmpl_.page_height - tmpl_.margin_top - tmpl_.margin_bottom;
    if (room <= 0 || fixed + body > room) return Fail("section が1ページに収まりません");
  }

  std::string name_;
  Template tmpl_;
  core::Status error_;
  int line_no_ = 0;
  bool finishing_ = false;
  // Points into tmpl_ and is null until the first section line, which is how text and line entries
  // outside a section are noticed.
  Section* current_ = nullptr;
};

}  // namespace

// Compares exactly, so the alias must be passed in upper case.
int Template::TableIndex(std::string_view alias) const {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].alias == alias) return static_cast<int>(i);
  }
  return -1;
}

core::Result<Template> ParseTemplate(std::string_view text, std::string_view name) {
  return Parser(name).Run(text);
}

namespace {

core::Status Unreadable(const std::string& host_path, core::Cause cause) {
  return core::Status(kErrTemplateNotFound, "印刷テンプレートを読めません: " + host_path, cause);
}

}  // namespace

core::Result<Template> LoadTemplate(const std::string& host_path) {
  // For a path without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = host_path.substr(host_path.find_last_of('/') + 1);
  std::string text;
  switch (core::ReadPlainFile(host_path, &text, kTemplateLimit)) {
    case core::PlainFileRead::kRead:
      break;
    case core::PlainFileRead::kMissing:
      return core::Status(kErrTemplateNotFound, "印刷テンプレートがありません: " + host_path,
                          core::Cause::kNotFound);
    case core::PlainFileRead::kNotPlain:
      return Unreadable(host_path, core::Cause::kNotPlainFile);
    case core::PlainFileRead::kTooLarge:
      return Unreadable(host_path, core::Cause::kTooLarge);
    case core::PlainFileRead::kFailed:
      // errno is read straight after the failed read, before another call can change it.
      return Unreadable(host_path, core::CauseOfErrno(errno));
  }
  // Must come before parsing, which compares single bytes: the second byte of a Shift_JIS
  // character can equal a backslash or a brace, as in 表, which ends in 0x5C. Plain ASCII passes as
  // UTF-8 and is left as it is.
  if (!IsValidUtf8(text)) text = text::FromSjis(text);
  return ParseTemplate(text, name);
}

}  // namespace report
