// A disc whose reads of one file fail from a chosen read on, as a scratched disc fails them
// (EIO), for the tests of what the record manager and its readers do when a file that opened
// whole cannot be read. The record manager reads its files with pread only: the shim takes the
// place of pread (and pread64) in the test program that links it, and passes every read on
// until it is armed.
#ifndef TESTS_SUPPORT_FAILING_READS_H_
#define TESTS_SUPPORT_FAILING_READS_H_

#include <string>
#include <string_view>

namespace testsupport {

class FailingReads {
 public:
  // From the `after`-th read (0: the very next one) of a file named `file_name` (the last part
  // of its path, in any case) every read of it fails with EIO, whichever descriptor reads it.
  // Lasting: until Heal.
  static void FailFrom(std::string_view file_name, int after = 0);
  static void Heal();
  // The reads refused since the shim was last armed.
  static int Refused();
  // The reads of the file passed on since the shim was last armed.
  static int Passed();
};

// The reads of `file_name` fail as above while the object lives.
class ScratchedFile {
 public:
  explicit ScratchedFile(std::string_view file_name, int after = 0) {
    FailingReads::FailFrom(file_name, after);
  }
  ~ScratchedFile() { FailingReads::Heal(); }
  ScratchedFile(const ScratchedFile&) = delete;
  ScratchedFile& operator=(const ScratchedFile&) = delete;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_FAILING_READS_H_
