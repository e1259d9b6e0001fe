// A recording double of the export library for tests: every call is kept with its arguments,
// and each answer is scripted.
//
//   bxmr32::FakeExportLibrary fake;
//   fake.Script("Vornstat", Reply::Returns(0, {{3, "KEY1"}, {4, "KEY2"}}));
//   fake.Script("Vornppd_chk", Reply::Returns(0, {{3, "1234567890AB S0001980"}}));
//   fake.Script("Vornppd_chk", Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "...")));
//
// Arguments are numbered from 1 as the functions take them. A reply writes its texts from the
// start of the buffer of that argument (Shift-JIS, cut to the buffer's length) and returns its
// result, or its failure instead when that is set. Replies are used in the order scripted, per
// function; when a function's queue is empty, its default reply answers (SetDefault), and
// without one the call writes nothing and returns 1.
#ifndef PLATFORM_BXMR32_FAKE_EXPORT_LIBRARY_H_
#define PLATFORM_BXMR32_FAKE_EXPORT_LIBRARY_H_

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/bxmr32/export_library.h"

namespace bxmr32 {

class FakeExportLibrary : public ExportLibrary {
 public:
  struct Reply {
    std::int32_t result = 1;
    core::Status failure;               // not ok: the call fails with it
    std::map<int, std::string> writes;  // argument number -> UTF-8 text to write

    static Reply Returns(std::int32_t result, std::map<int, std::string> writes = {}) {
      Reply reply;
      reply.result = result;
      reply.writes = std::move(writes);
      return reply;
    }
    static Reply Fails(core::Status failure) {
      Reply reply;
      reply.failure = std::move(failure);
      return reply;
    }
  };

  // One call as the library saw it.
  struct Call {
    std::string function;
    std::vector<std::string> texts;     // the text arguments on entry, decoded, in order
    std::vector<std::int32_t> numbers;  // the number arguments, in order
    std::vector<std::size_t> sizes;     // the byte length of each text argument
  };

  void Script(const std::string& function, Reply reply);
  void SetDefault(const std::string& function, Reply reply);

  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one function, in order.
  std::vector<Call> CallsOf(const std::string& function) const;
  void ClearCalls() { calls_.clear(); }

  core::Result<std::int32_t> Vornstat(std::span<char> drive_list, std::int32_t drive_count,
                                      std::span<char> key1, std::span<char> key2) override;
  core::Result<std::int32_t> Vornppd_chk(std::span<char> key1, std::span<char> part_key,
                                         std::span<char> answer, std::int32_t mode) override;
  core::Result<std::int32_t> Vornppd_out(std::span<char> key1, std::span<char> key2,
                                         std::span<char> part_key, std::int32_t arg4,
                                         std::span<char> answer, std::int32_t arg6) override;
  core::Result<std::int32_t> Vornssd_out(std::span<char> key1, std::span<char> key2,
                                         std::span<char> part_key, std::span<char> answer,
                                         std::int32_t arg5) override;

 private:
  // An argument of a call: a text buffer or a number.
  struct Arg {
    std::span<char> buffer;
    std::int32_t number = 0;
    bool is_text = false;
  };
  core::Result<std::int32_t> Answer(const std::string& function, std::vector<Arg> args);

  std::map<std::string, std::deque<Reply>> scripts_;
  std::map<std::string, Reply> defaults_;
  std::vector<Call> calls_;
};

}  // namespace bxmr32

#endif  // PLATFORM_BXMR32_FAKE_EXPORT_LIBRARY_H_
