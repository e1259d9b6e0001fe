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
#include <string_view>
#include <utility>

namespace core {

// What a failure came of, as far as the layer that met it could tell. The message of a status is
// for logs and standard error (English, host paths); what a user is told is made from the cause,
// the file and the code in one place (failure_words.h).
enum class Cause : unsigned char {
  kUnknown,       // nothing but the code is known
  kInWords,       // the message is already the program's own words for its user (Japanese)
  kNoSpace,       // the disk is full (ENOSPC, EDQUOT)
  kAccessDenied,  // the system refused the access (EACCES, EPERM)
  kNotFound,      // the file, its folder or its drive is not there (ENOENT, ENOTDIR)
  kLink,          // a symbolic link stands in the file's place and is not written through
  kNotPlainFile,  // a FIFO, a device or a socket stands in the file's place
  kFolder,        // a folder stands where a file was meant (EISDIR)
  kIoError,       // the disk failed (EIO)
  kReadOnly,      // the file system is mounted read-only (EROFS)
  kTooLarge,      // the file is larger than its reader or the system takes (EFBIG)
  kInUse,         // another program holds the file (a lock, EBUSY, ETXTBSY)
  kExists,        // something stands under the name already (EEXIST)
  kNotProgram,    // the file is no program this machine can run (ENOEXEC)
  kNoLock,        // the file cannot be locked: its file system takes no lock (ENOLCK)
  kOther,         // another error of the system
};

// The cause an error number of the system (errno) stands for.
Cause CauseOfErrno(int err);

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(int code, std::string message, Cause cause = Cause::kUnknown)
      : code_(code), message_(std::move(message)), cause_(cause) {}

  static Status Ok() { return Status(); }
  // A failure whose message the user may read as it is: the program's own Japanese words.
  static Status InWords(int code, std::string words) {
    return Status(code, std::move(words), Cause::kInWords);
  }

  bool ok() const { return code_ == 0; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  Cause cause() const { return cause_; }
  // The file the failure is about as the program names it (a Windows path, "C:\SEND\X.DAT"),
  // "" when not known.
  const std::string& file() const { return file_; }

  // The same failure, about `file` (a Windows path) unless it names a file already: the layer
  // nearest to the failure knows best which file failed.
  Status About(std::string_view file) const& { return Status(*this).About(file); }
  Status About(std::string_view file) && {
    if (!ok() && file_.empty()) file_ = std::string(file);
    return std::move(*this);
  }

  // Marks a status as deliberately not looked at.
  void IgnoreError() const {}

 private:
  int code_ = 0;
  std::string message_;
  Cause cause_ = Cause::kUnknown;
  std::string file_;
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
