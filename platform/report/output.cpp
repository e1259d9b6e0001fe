/*
 * Finds the folder that takes PDF files instead of paper, and provides the output that keeps
 * documents in memory and lists their texts for comparison.
 */
#include "platform/report/output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/report/errors.h"

namespace report {

// An unset and an empty variable count alike; if the absolute path cannot be formed, the name is
// returned as it was given.
std::string PrinterFolder() {
  const char* dir = std::getenv(kPrinterDirVariable);
  if (dir == nullptr || *dir == '\0') return "";
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return ec ? std::string(dir) : absolute.string();
}

// Only the device name is compared, and a refused document is not recorded. Copies stay a number
// in the target: one call adds one entry.
core::Status RecordingOutput::Print(const Document& doc, const PrintTarget& target) {
  if (std::find(printers_.begin(), printers_.end(), target.device) == printers_.end()) {
    return core::Status::InWords(kErrNoPrinter, "プリンタ " + target.device + " がありません");
  }
  printed_.push_back({doc, target});
  return core::Status::Ok();
}

std::vector<std::string> RecordingOutput::Transcript(const Document& doc) {
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    for (const PlacedText& t : doc.pages[p].texts) {
      char head[64];
      const char align = t.align == Align::kLeft ? 'L' : t.align == Align::kCenter ? 'C' : 'R';
      std::snprintf(head, sizeof head, "p%zu %.1f,%.1f %c ", p + 1, t.x, t.y, align);
      lines.push_back(head + t.text);
    }
  }
  return lines;
}

}  // namespace report
