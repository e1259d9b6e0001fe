/*
 * Turns a stored field value into text, a real number or a whole number. AsInteger builds on
 * AsDouble and AsDouble on ParseNumber, so a Null or an unreadable text is refused in one place
 * and its status passed up unchanged. Failures come back as a status, except in ToDisplay, which
 * answers a plain string.
 */
#include "platform/workdb/value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/workdb/errors.h"

namespace workdb {
namespace {

core::Status NullStatus() { return core::Status(kErrInvalidUseOfNull, "Invalid use of Null"); }

// A text that is a number with optional blanks around it, as the engine converted a text it
// had to compare or add.
bool ParseNumber(const std::string& s, double* out) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  std::size_t e = s.find_last_not_of(' ');
  std::string core = s.substr(b, e - b + 1);
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(core.c_str(), &end);
  // strtod must use up the whole trimmed text, so "12a" fails; it also takes "inf" and "nan",
  // which isfinite turns away.
  if (end != core.c_str() + core.size() || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::string FormatReal(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

core::Result<std::string> Value::AsText() const {
  if (IsNull()) return NullStatus();
  if (IsInteger()) return std::to_string(std::get<std::int64_t>(data_));
  if (IsReal()) return FormatReal(std::get<double>(data_));
  return std::get<std::string>(data_);
}

core::Result<double> Value::AsDouble() const {
  if (IsNull()) return NullStatus();
  if (IsInteger()) return static_cast<double>(std::get<std::int64_t>(data_));
  if (IsReal()) return std::get<double>(data_);
  double v = 0;
  if (!ParseNumber(std::get<std::string>(data_), &v)) {
    return core::Status(kErrTypeMismatch, "Type mismatch");
  }
  return v;
}

core::Result<std::int64_t> Value::AsInteger() const {
  // Returned directly, since a detour through double would lose digits above 2^53.
  if (IsInteger()) return std::get<std::int64_t>(data_);
  core::Result<double> d = AsDouble();
  if (!d.ok()) return d.status();
  // Half to even, as the conversions of the original's language rounded.
  double r = std::nearbyint(d.value());
  // The bound lies just under 2^63 (about 9.223e18), because casting a double outside the 64-bit
  // range is undefined.
  if (r < -9.2e18 || r > 9.2e18) return core::Status(kErrTypeMismatch, "Overflow");
  return static_cast<std::int64_t>(r);
}

std::string Value::ToDisplay() const {
  if (IsNull()) return "";
  return AsText().value();
}

}  // namespace workdb
