// Status values shared by every layer.
//
// The system's code works with result codes, as the original did: 0 for success, a layer's own
// numbers otherwise (a record-manager status, a VB run-time error number, -1 after a trapped
// failure). Status carries such a code together with a message for logs and message boxes.
// Nothing in the platform layers throws into the system's code.
#ifndef PLATFORM_CORE_STATUS_H_
#define PLATFORM_CORE_STATUS_H_

#include <optional>
#include <string>
#include <utility>

namespace core {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(int code, std::string message) : code_(code), message_(std::move(message)) {}

  static Status Ok() { return Status(); }

  bool ok() const { return code_ == 0; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }

  // Marks a status as deliberately not looked at.
  void IgnoreError() const {}

 private:
  int code_ = 0;
  std::string message_;
};

// A value or the status that explains why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}          // NOLINT: implicit by design
  Result(Status status) : status_(std::move(status)) {}  // NOLINT: implicit by design

  bool ok() const { return status_.ok() && value_.has_value(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok()
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  T value_or(T fallback) const { return ok() ? *value_ : std::move(fallback); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace core

// Returns the status of `expr` from the enclosing function when it is not ok.
#define CORE_RETURN_IF_ERROR(expr)                                               \
  do {                                                                           \
    ::core::Status core_return_if_error_status_ = (expr);                        \
    if (!core_return_if_error_status_.ok()) return core_return_if_error_status_; \
  } while (0)

#endif  // PLATFORM_CORE_STATUS_H_
