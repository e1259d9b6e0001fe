// One field value of the work database: Null, a whole number, a real number or a text.
//
// Null is distinct from the empty text. The typed reads fail with kErrInvalidUseOfNull on Null,
// so that a caller which expects a text can trap a Null as the original code trapped it.
#ifndef PLATFORM_WORKDB_VALUE_H_
#define PLATFORM_WORKDB_VALUE_H_

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/status.h"

namespace workdb {

class Value {
 public:
  Value() = default;  // Null
  // Any whole number (int, long, size_t …) is stored as a 64-bit integer, any floating-point
  // number as a double. A bool is refused: the original stored True as -1, and nothing here
  // needs it.
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T v)
      : data_(static_cast<std::int64_t>(v)) {}  // NOLINT: implicit by design
  template <std::floating_point T>
  Value(T v) : data_(static_cast<double>(v)) {}  // NOLINT
  Value(bool) = delete;
  Value(std::string v) : data_(std::move(v)) {}         // NOLINT
  Value(std::string_view v) : data_(std::string(v)) {}  // NOLINT
  Value(const char* v) : data_(std::string(v)) {}       // NOLINT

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
