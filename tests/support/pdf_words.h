// The words of a PDF file with their boxes, read back by poppler's pdftotext (-bbox), for the
// tests that look at where a print put its text: inside its page, names whole, each at its
// font's own width.
#ifndef TESTS_SUPPORT_PDF_WORDS_H_
#define TESTS_SUPPORT_PDF_WORDS_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/sjis.h"

namespace testsupport {

struct PdfWord {
  int page = 0;                                       // from 1
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // points from the page's top left
  std::string text;
};

struct PdfPageSize {
  double width = 0, height = 0;  // points
};

struct PdfWords {
  std::vector<PdfPageSize> pages;
  std::vector<PdfWord> words;
  // The height of a word's box in ems of its font: the ascent and descent of the font's
  // descriptor (poppler makes every box that high, whatever the ink); 0 when the PDF names none,
  // or fonts of different heights.
  double box_em = 0;

  // True when some word holds `text`. A character that reads back as another sharing its glyph
  // counts as that one: the horizontal bar "―" (U+2015, 0x815C of Shift-JIS) as the dash "—"
  // (U+2014), the half-width middle dot "･" (U+FF65, 0xA5) as the middle dot "·" (U+00B7).
  bool Holds(const std::string& text) const {
    const std::string wanted = SameGlyph(text);
    for (const PdfWord& w : words) {
      if (SameGlyph(w.text).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  static std::string SameGlyph(std::string text) {
    static const std::pair<std::string, std::string> kRead[] = {{"\u2015", "\u2014"},
                                                                {"\uFF65", "\u00B7"}};
    for (const auto& [printed, read] : kRead) {
      for (std::size_t at = text.find(printed); at != std::string::npos;
           at = text.find(printed, at)) {
        text.replace(at, printed.size(), read);
      }
    }
    return text;
  }
  // Every word, one after the other between blanks (for the messages of a failed test).
  std::string Text() const {
    std::string out;
    for (const PdfWord& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
  }
  // Every two words of a page whose boxes overlap (by more than half a point each way): a text
  // that runs into its neighbour.
  std::vector<std::string> Overlapping() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
      for (std::size_t j = i + 1; j < words.size(); ++j) {
        const PdfWord& a = words[i];
        const PdfWord& b = words[j];
        if (a.page == b.page && std::min(a.x_max, b.x_max) - std::max(a.x_min, b.x_min) > 0.5 &&
            std::min(a.y_max, b.y_max) - std::max(a.y_min, b.y_min) > 0.5) {
          out.push_back("p" + std::to_string(a.page) + " " + a.text + " / " + b.text);
        }
      }
    }
    return out;
  }
  // Every word printed narrower or wider than its font sets it, as "p<page> <text> <n>%" (its
  // width in hundredths of its own). The installation's Gothic is of fixed pitch: a character of
  // one Shift-JIS byte takes half an em, one of two bytes an em; a word's em is its box height
  // over `box_em`. Within 3 % passes, for the rounding of the boxes; a text squeezed by a tenth
  // does not.
  std::vector<std::string> NotAtOwnWidth() const {
    if (box_em <= 0) return {"no font of one height in the PDF"};
    constexpr double kTolerance = 0.03;
    std::vector<std::string> out;
    for (const PdfWord& w : words) {
      const double em = (w.y_max - w.y_min) / box_em;
      const double own = em * static_cast<double>(text::SjisLen(w.text)) / 2;
      const double ratio = (w.x_max - w.x_min) / own;
      if (std::abs(ratio - 1) <= kTolerance) continue;
      out.push_back("p" + std::to_string(w.page) + " " + w.text + " " +
                    std::to_string(static_cast<int>(std::lround(ratio * 100))) + "%");
    }
    return out;
  }
  // Every word that does not lie wholly inside its page less the margins (points), as
  // "p<page> <text> [x0,y0 x1,y1]". Across, a tenth of a point is given for the rounding of
  // the boxes; up and down a point, since a word's box is as high as its font's ascent and
  // descent, which the font file gives, not the ink.
  std::vector<std::string> Outside(double top, double right, double bottom, double left) const {
    constexpr double kAcross = 0.1;
    constexpr double kUpDown = 1;
    std::vector<std::string> out;
    for (const PdfWord& w : words) {
      const PdfPageSize& page = pages[static_cast<std::size_t>(w.page - 1)];
      if (w.x_min >= left - kAcross && w.x_max <= page.width - right + kAcross &&
          w.y_min >= top - kUpDown && w.y_max <= page.height - bottom + kUpDown) {
        continue;
      }
      char box[96];
      std::snprintf(box, sizeof box, " [%.1f,%.1f %.1f,%.1f]", w.x_min, w.y_min, w.x_max, w.y_max);
      out.push_back("p" + std::to_string(w.page) + " " + w.text + box);
    }
    return out;
  }
};

namespace pdf_words_detail {

inline double Attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 2);
}

inline std::string Unescaped(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      const std::string e = entity;
      if (text.compare(i, e.size(), e) == 0) {
        out += c;
        i += e.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The ascent and descent, in ems, of the font descriptors of the PDF at `path` (their
// dictionaries are not compressed); 0 when there is none or they differ.
inline double FontBoxHeight(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double height = 0;
  for (std::size_t at = pdf.find("/FontDescriptor"); at != std::string::npos;
       at = pdf.find("/FontDescriptor", at + 1)) {
    const std::size_t end = pdf.find(">>", at);
    const std::string dict = pdf.substr(at, end == std::string::npos ? end : end - at);
    const std::size_t ascent = dict.find("/Ascent ");
    const std::size_t descent = dict.find("/Descent ");
    if (ascent == std::string::npos || descent == std::string::npos) continue;
    const double h =
        (std::atof(dict.c_str() + ascent + 8) - std::atof(dict.c_str() + descent + 9)) / 1000;
    if (height != 0 && std::abs(h - height) > 1e-3) return 0;
    height = h;
  }
  return height;
}

}  // namespace pdf_words_detail

// Reads the words of the PDF at `path`. A PDF that cannot be read (or a machine without
// pdftotext, which scripts/packages.sh installs) fails the test.
inline PdfWords ReadPdfWords(const std::string& path) {
  using namespace pdf_words_detail;
  PdfWords pdf;
  const std::string command = "pdftotext -bbox '" + path + "' - 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run pdftotext";
    return pdf;
  }
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << "pdftotext (poppler-utils, installed by scripts/packages.sh) could not read "
                  << path << ": " << output;
    return pdf;
  }
  pdf.box_em = FontBoxHeight(path);
  std::size_t from = 0;
  while (from < output.size()) {
    std::size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(from, end - from);
    from = end + 1;
    if (line.find("<page ") != std::string::npos) {
      pdf.pages.push_back({Attribute(line, "width"), Attribute(line, "height")});
    } else if (line.find("<word ") != std::string::npos && !pdf.pages.empty()) {
      const std::size_t open = line.find('>');
      const std::size_t close = line.rfind("</word>");
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      pdf.words.push_back({static_cast<int>(pdf.pages.size()), Attribute(line, "xMin"),
                           Attribute(line, "yMin"), Attribute(line, "xMax"),
                           Attribute(line, "yMax"),
                           Unescaped(line.substr(open + 1, close - open - 1))});
    }
  }
  return pdf;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_PDF_WORDS_H_
