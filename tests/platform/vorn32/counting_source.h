// A source of bytes for the disc readers' tests that counts the bytes it hands out.
#ifndef TESTS_PLATFORM_VORN32_COUNTING_SOURCE_H_
#define TESTS_PLATFORM_VORN32_COUNTING_SOURCE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/vorn32/line_file.h"

namespace vorn32 {

// A source that counts the bytes it hands out, and notes the most it handed out at once.
class CountingSource : public ByteSource {
 public:
  CountingSource(std::string content, std::size_t* read, std::size_t* most = nullptr)
      : inner_(MemorySource(std::move(content))), read_(read), most_(most) {}
  std::size_t size() const override { return inner_->size(); }
  bool ReadAt(std::size_t offset, std::size_t n, std::string* out) const override {
    const bool ok = inner_->ReadAt(offset, n, out);
    *read_ += out->size();
    if (most_ != nullptr) *most_ = std::max(*most_, out->size());
    return ok;
  }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::size_t* read_;
  std::size_t* most_;
};

}  // namespace vorn32

#endif  // TESTS_PLATFORM_VORN32_COUNTING_SOURCE_H_
