// A recording double of the catalogue library for the link tools' tests: every call is kept
// with its arguments, and each answer is scripted.
//
//   vorn32::FakeCatalogLibrary fake;
//   fake.Script("DravikFC270C", Reply::Returns(0, {{2, vin_record}, {5, spec}}, {{6, 1}}));
//   fake.Script("POSCHKC", Reply::Returns(0, {{2, positions}}));
//
// Arguments are numbered from 1 as the functions take them. A reply writes each of its texts
// from the start of that argument's buffer (Shift-JIS, cut to the buffer's length), sets the
// by-reference numbers it names, and answers its result. Replies are used in the order
// scripted, per function; when a function's queue is empty its default reply answers
// (SetDefault), and without one the call writes nothing and answers kNotFound.
#ifndef PLATFORM_VORN32_FAKE_CATALOG_LIBRARY_H_
#define PLATFORM_VORN32_FAKE_CATALOG_LIBRARY_H_

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/vorn32/catalog_library.h"

namespace vorn32 {

class FakeCatalogLibrary : public CatalogLibrary {
 public:
  struct Reply {
    std::int32_t result = kNotFound;
    std::map<int, std::string> writes;    // argument number -> UTF-8 text to write
    std::map<int, std::int32_t> numbers;  // argument number -> value of a by-reference number

    static Reply Returns(std::int32_t result, std::map<int, std::string> writes = {},
                         std::map<int, std::int32_t> numbers = {}) {
      return Reply{result, std::move(writes), std::move(numbers)};
    }
  };

  // One call as the library saw it: its text arguments decoded up to their first NUL, the byte
  // length of each, and its number arguments, in order.
  struct Call {
    std::string function;
    std::vector<std::string> texts;
    std::vector<std::size_t> sizes;
    std::vector<std::int32_t> numbers;
  };

  void Script(const std::string& function, Reply reply);
  void SetDefault(const std::string& function, Reply reply);

  // Forgets every call and every reply scripted.
  void Reset() {
    scripts_.clear();
    defaults_.clear();
    calls_.clear();
  }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsOf(const std::string& function) const;

  std::int32_t DravikFC270C(std::span<char> key, std::span<char> record,
                            std::span<char> drive_buffer, std::span<char> extra_buffer,
                            std::span<char> spec, std::int32_t& disc_index) override;
  std::int32_t SHIBORI_GET(std::span<char> path, std::span<char> model_series,
                           std::span<char> model, std::span<char> op_code) override;
  std::int32_t GetModelSeriesInfoC(std::span<char> drive, std::span<char> extension,
                                   std::span<char> model_series, std::span<char> buffer) override;
  std::int32_t GetChangeCodeC(std::span<char> path, std::span<char> destination,
                              std::span<char> buffer, std::span<char> key) override;
  std::int32_t FC206C(std::span<char> month_path, std::span<char> change_path,
                      std::span<char> key, std::span<char> month, std::span<char> change,
                      std::span<char> destination) override;
  std::int32_t GetAppNameC(std::span<char> path, std::span<char> element,
                           std::span<char> buffer) override;
  std::int32_t POSCHKC(std::span<char> position, std::span<char> buffer,
                       std::span<char> path) override;
  std::int32_t DravikFC215C(std::span<char> path, std::int32_t index, std::span<char> part_code,
                            std::span<char> position, std::span<char> start_year,
                            std::span<char> end_year, std::span<char> colour,
                            std::span<char> change_div, std::span<char> change_code,
                            std::span<char> change_year, std::span<char> op_code,
                            std::span<char> vin_spec, std::int32_t spec_count,
                            std::span<char> buffer) override;
  std::int32_t FC214C(std::span<char> pcidx_path, std::span<char> patcode_path,
                      std::span<char> collision_path, std::span<char> buffer,
                      std::span<char> part_code, std::span<char> blank, std::span<char> name,
                      std::span<char> language, std::span<char> kind) override;
  std::int16_t FC060C(std::span<char> code, std::span<char> buffer, std::span<char> pcidx_path,
                      std::span<char> patcode_path, std::span<char> language,
                      std::span<char> kind) override;
  std::int32_t FC2600C(std::span<char> part_no, std::span<char> buffer, std::span<char> key,
                       std::span<char> path) override;
  std::int32_t FC2601C(std::span<char> part_no, std::span<char> heads, std::span<char> parts,
                       std::span<char> key, std::span<char> path) override;
  std::int32_t SPEC_READ(std::span<char> buffer, std::span<char> path, std::span<char> spec_code,
                         std::span<char> model_series) override;

 private:
  // An argument of a call: a text buffer, a number, or a number by reference.
  struct Arg {
    std::span<char> buffer;
    std::int32_t number = 0;
    std::int32_t* by_ref = nullptr;
    bool is_text = false;
  };
  static Arg T(std::span<char> buffer) { return Arg{buffer, 0, nullptr, true}; }
  static Arg N(std::int32_t number) { return Arg{{}, number, nullptr, false}; }
  std::int32_t Answer(const std::string& function, const std::vector<Arg>& args);

  std::map<std::string, std::deque<Reply>> scripts_;
  std::map<std::string, Reply> defaults_;
  std::vector<Call> calls_;
};

}  // namespace vorn32

#endif  // PLATFORM_VORN32_FAKE_CATALOG_LIBRARY_H_
