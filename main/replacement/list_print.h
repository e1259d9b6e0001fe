// The printed lists of the part-code, alternative-part and set-part screens: lines on the
// program's printer in "ＭＳ ゴシック", placed by leading blanks, with the date and time at the
// top. The screens make no page breaks of their own.
#ifndef MAIN_REPLACEMENT_LIST_PRINT_H_
#define MAIN_REPLACEMENT_LIST_PRINT_H_

#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/forms/application.h"

namespace replacement {

// The box when a list could not be printed.
inline constexpr char kListNotPrintedText[] = "一覧を印刷できませんでした。";

// One print of a list. The first failing step ends it: the later lines are not printed, and
// Finish tells the clerk.
class ListPrint {
 public:
  ListPrint(common::Bxmr& b, forms::Printer& printer);

  // An item at `points` (it ends its own line).
  void Line(std::string_view text, double points = 11);
  // An item of CR LF alone at `points`: with its own line end it advances by two lines.
  void Gap(double points);
  // The line of the date ("yy/mm/dd") and the time ("hh:mm") behind 87 blanks, at 11 points.
  void DateAndTime();
  // Ends the print with `failure` when nothing failed before: the later lines are not printed.
  void Fail(const core::Status& failure);
  // Ends the document (also after a failure, so that the next print starts a document of its
  // own). When a step failed, a box says so.
  void Finish();

 private:
  common::Bxmr& b_;
  forms::Printer& printer_;
  core::Status failed_;
};

// `text` followed by n blanks, cut to its first n characters.
std::string LeftIn(std::string_view text, int n);
// n blanks followed by `text`, cut to its last n characters.
std::string RightIn(std::string_view text, int n);
// `text` repeated n times.
std::string Repeat(std::string_view text, int n);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_LIST_PRINT_H_
