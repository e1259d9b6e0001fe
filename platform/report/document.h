// A laid-out report: every text and rule with its page and position, ready for an output.
//
// The layout (layout.h) makes it from a template and the rows of its tables; an output (output.h)
// draws it on a printer or a PDF file, or records it. Positions are millimetres from the paper's
// top-left corner, margins included.
#ifndef PLATFORM_REPORT_DOCUMENT_H_
#define PLATFORM_REPORT_DOCUMENT_H_

#include <string>
#include <vector>

#include "platform/report/report_template.h"

namespace report {

struct PlacedText {
  double x = 0, y = 0, width = 0, height = 0;
  Align align = Align::kLeft;
  double size = 0;  // points
  bool bold = false;
  std::string text;  // UTF-8
};

struct PlacedLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Page {
  std::vector<PlacedText> texts;  // in the order the template lays them out
  std::vector<PlacedLine> lines;
};

struct Document {
  std::string name;  // the template's file name without extension ("WBEX01"); may be empty
  std::string title;
  double page_width = 210;
  double page_height = 297;
  std::string font_family;
  std::vector<Page> pages;  // never empty: a report without rows still has one page
};

}  // namespace report

#endif  // PLATFORM_REPORT_DOCUMENT_H_
