/*
 * Prints a list item by item on a borrowed printer while keeping the first failure in one status.
 * Once that status is bad, Line and what is built on it do nothing, so callers print without
 * checking and call Finish last, which reports the failure.
 */
#include "main/replacement/list_print.h"

#include "main/common/form_design.h"
#include "platform/core/clock.h"
#include "platform/text/vb.h"

namespace replacement {
using common::kGothic;

ListPrint::ListPrint(common::Bxmr& b, forms::Printer& printer) : b_(b), printer_(printer) {
  printer_.SetFontName(kGothic);
  printer_.SetFontSize(11);
}

void ListPrint::Line(std::string_view text, double points) {
  if (!failed_.ok()) return;
  printer_.SetFontSize(points);
  failed_ = printer_.Print(text);
}

void ListPrint::Gap(double points) { Line("\r\n", points); }

void ListPrint::DateAndTime() {
  const core::TimePoint now = core::Now();
  Line(std::string(87, ' ') + text::vb::Format(now, "yy/mm/dd") + "  " +
       text::vb::Format(now, "hh:mm"));
}

void ListPrint::Fail(const core::Status& failure) {
  if (failed_.ok()) failed_ = failure;
}

void ListPrint::Finish() {
  if (failed_.ok()) failed_ = printer_.EndDoc();
  if (failed_.ok()) return;
  // The result is dropped because failed_ already holds the failure to report.
  printer_.EndDoc().IgnoreError();
  b_.host.MsgBox(kListNotPrintedText, forms::kMbExclamation, b_.g.gstrTitle);
}

std::string LeftIn(std::string_view text, int n) {
  // n must not be negative, since it is cast to an unsigned count. With n = 4, "AB" becomes "AB  "
  // and "ABCDE" becomes "ABCD".
  return text::vb::Left(std::string(text) + std::string(static_cast<std::size_t>(n), ' '),
                        static_cast<std::size_t>(n));
}

std::string RightIn(std::string_view text, int n) {
  // Overlong text loses its start: "12345" with n = 3 gives "345".
  return text::vb::Right(std::string(static_cast<std::size_t>(n), ' ') + std::string(text),
                         static_cast<std::size_t>(n));
}

std::string Repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace replacement
