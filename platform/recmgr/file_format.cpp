#include "platform/recmgr/file_format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/recmgr/status.h"

namespace recmgr::internal {

void PutU16(unsigned char* at, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU64(unsigned char* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t GetU16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint32_t GetU32(const unsigned char* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
std::uint64_t GetU64(const unsigned char* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

std::string EncodeHeader(const FileSpec& spec, std::uint64_t count, std::uint64_t* file_size) {
  const std::size_t header_size = kHeaderSize + kKeyTableEntrySize * spec.keys.size();
  std::string out(header_size, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  PutU32(p + 8, kFormatVersion);
  PutU32(p + 12, static_cast<std::uint32_t>(spec.record_size));
  PutU64(p + 16, count);
  PutU32(p + 24, static_cast<std::uint32_t>(spec.keys.size()));
  PutU32(p + 28, static_cast<std::uint32_t>(header_size));
  PutU64(p + 32, header_size);
  std::uint64_t offset = header_size + count * spec.record_size;
  for (std::size_t i = 0; i < spec.keys.size(); ++i) {
    const KeyDef& k = spec.keys[i];
    unsigned char* e = p + kHeaderSize + i * kKeyTableEntrySize;
    PutU16(e, static_cast<std::uint16_t>(k.number));
    e[2] = k.duplicates ? 1 : 0;
    e[3] = static_cast<unsigned char>(k.segment_count);
    PutU32(e + 4, static_cast<std::uint32_t>(k.Width()));
    for (std::size_t s = 0; s < k.segment_count; ++s) {
      PutU32(e + 8 + 8 * s, static_cast<std::uint32_t>(k.segments[s].offset));
      PutU32(e + 12 + 8 * s, static_cast<std::uint32_t>(k.segments[s].length));
    }
    PutU64(e + 40, offset);
    offset += count * (k.Width() + kIdSize);
  }
  PutU64(p + 40, offset);
  *file_size = offset;
  return out;
}

namespace {

// a * b + c without wrapping; false when it would not fit.
bool MulAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t* out) {
  if (b != 0 && a > (UINT64_MAX - c) / b) return false;
  *out = a * b + c;
  return true;
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& host_path,
                                                   std::int16_t* status) {
  // Not blocking: a FIFO or a device in the catalogue's place must not stop the program.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *status = (errno == EACCES || errno == EPERM) ? kStatusAccessDenied : kStatusFileNotFound;
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *status = kStatusFileNotFound;
    return nullptr;
  }
  *status = kStatusIoError;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < kHeaderSize) {
    ::close(fd);
    return nullptr;
  }
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;

  std::shared_ptr<MappedFile> file(new MappedFile());
  file->base_ = static_cast<const unsigned char*>(map);
  file->size_ = size;
  file->identity_ = FileIdentity{
      st.st_dev, st.st_ino, st.st_size,
      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  const unsigned char* p = file->base_;
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || GetU32(p + 8) != kFormatVersion) return nullptr;
  const std::uint32_t record_size = GetU32(p + 12);
  const std::uint64_t count = GetU64(p + 16);
  const std::uint32_t key_count = GetU32(p + 24);
  const std::uint32_t header_size = GetU32(p + 28);
  if (record_size == 0 || record_size > 65535 || key_count == 0 || key_count > 119 ||
      count > kMaxRecords || header_size != kHeaderSize + kKeyTableEntrySize * key_count ||
      header_size > size || GetU64(p + 32) != header_size || GetU64(p + 40) != size) {
    return nullptr;
  }
  file->spec_.record_size = record_size;
  file->count_ = static_cast<std::size_t>(count);
  file->records_ = p + header_size;
  std::uint64_t expected = 0;  // where the next part of the file must start
  if (!MulAdd(count, record_size, header_size, &expected)) return nullptr;
  for (std::uint32_t i = 0; i < key_count; ++i) {
    const unsigned char* e = p + kHeaderSize + i * kKeyTableEntrySize;
    KeyDef def{static_cast<std::int16_t>(GetU16(e)), {}, e[3], e[2] != 0};
    if (def.segment_count == 0 || def.segment_count > def.segments.size()) return nullptr;
    for (std::size_t s = 0; s < def.segment_count; ++s) {
      def.segments[s] = KeySegment{GetU32(e + 8 + 8 * s), GetU32(e + 12 + 8 * s)};
    }
    const std::uint32_t width = GetU32(e + 4);
    if (width != def.Width() || GetU64(e + 40) != expected) return nullptr;
    KeyIndex k;
    k.def = def;
    k.width = width;
    k.stride = width + kIdSize;
    k.entries = p + expected;
    if (!MulAdd(count, k.stride, expected, &expected)) return nullptr;
    file->spec_.keys.push_back(def);
    file->keys_.push_back(k);
  }
  if (expected != size || !Validate(file->spec_).ok()) return nullptr;
  *status = kStatusOk;
  return file;
}

MappedFile::~MappedFile() {
  if (base_ != nullptr) ::munmap(const_cast<unsigned char*>(base_), size_);
}

int MappedFile::KeySlot(std::int16_t number) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].def.number == number) return static_cast<int>(i);
  }
  return -1;
}

std::string_view MappedFile::Record(std::size_t id) const {
  return std::string_view(reinterpret_cast<const char*>(records_ + id * spec_.record_size),
                          spec_.record_size);
}

std::string_view MappedFile::RecordOf(const KeyIndex& k, std::size_t i) const {
  const std::uint32_t id = GetU32(k.entries + i * k.stride + k.width);
  if (id >= count_) return {};
  return Record(id);
}

std::size_t MappedFile::LowerBound(const KeyIndex& k, std::string_view value,
                                   std::size_t after) const {
  auto below = [&](std::size_t i) {
    return std::memcmp(k.entries + i * k.stride, value.data(), k.width) < 0;
  };
  std::size_t lo = 0;  // the answer lies in [lo, hi]
  std::size_t hi = count_;
  if (after < count_) {
    // Gallop forward from an entry below the value: 1, 2, 4 ... entries on.
    lo = after + 1;
    std::size_t step = 1;
    while (lo + step - 1 < count_ && below(lo + step - 1)) {
      lo += step;
      step *= 2;
    }
    hi = std::min(count_, lo + step - 1);
  }
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (below(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace recmgr::internal
