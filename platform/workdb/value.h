// One field value of the work database: Null, a whole number, a real number or a text.
//
// Null is distinct from the empty text. The typed reads fail with kErrInvalidUseOfNull on Null,
// so that a caller which expects a text can trap a Null as the original code trapped it.
#ifndef PLATFORM_WORKDB_VALUE_H_
#define PLATFORM_WORKDB_VALUE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/status.h"

namespace workdb {

class Value {
 public:
  Value() = default;                                     // Null
  Value(int v) : data_(static_cast<std::int64_t>(v)) {}  // NOLINT: implicit by design
  Value(std::int64_t v) : data_(v) {}                    // NOLINT
  Value(double v) : data_(v) {}                          // NOLINT
  Value(std::string v) : data_(std::move(v)) {}          // NOLINT
  Value(std::string_view v) : data_(std::string(v)) {}   // NOLINT
  Value(const char* v) : data_(std::string(v)) {}        // NOLINT

  static Value Null() { return Value(); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(data_); }
  bool IsReal() const { return std::holds_alternative<double>(data_); }
  bool IsText() const { return std::holds_alternative<std::string>(data_); }

  // The value as text: a text as stored, a whole number in decimal, a real number with up to 15
  // significant digits ("3840", "2.5"). Fails on Null.
  core::Result<std::string> AsText() const;
  // The value as a whole number: a real number rounded half to even; a text that reads as a
  // number (blanks around it allowed) likewise; any other text fails with kErrTypeMismatch.
  core::Result<std::int64_t> AsInteger() const;
  // The value as a real number; texts as for AsInteger.
  core::Result<double> AsDouble() const;

  // Text for display: Null reads as "".
  std::string ToDisplay() const;

  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

}  // namespace workdb

#endif  // PLATFORM_WORKDB_VALUE_H_
