#include "platform/recmgr/recmgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>
#include <unordered_map>

#include "platform/recmgr/file_format.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_file.h"
#include "platform/text/sjis.h"

namespace recmgr {

using internal::FileIdentity;
using internal::FileReader;

namespace {

// What a position block holds while a file is open on it: a tag and the number of the open file.
constexpr char kTag[4] = {'R', 'M', 'P', 'B'};

// Every look-up of the program opens, reads and closes its file, so files that were closed are
// kept open, with the blocks read from them, for the next open of the same, unchanged file.
constexpr std::size_t kPoolLimit = 32;

struct PooledFile {
  std::string host_path;
  std::shared_ptr<FileReader> file;
  std::uint64_t checked_turn = 0;  // the turn in which the file was last found unchanged
};

struct OpenFile {
  std::shared_ptr<FileReader> file;
  const char* block = nullptr;
  int slot = -1;           // key of the last successful read; -1: no current record
  std::size_t entry = 0;   // the current record's entry along that key
  bool at_end = false;     // the last get next ran off the end of the key
};

}  // namespace

struct RecordManager::Impl {
  PathResolver resolver;
  Revalidation revalidation = Revalidation::kEveryOpen;
  std::uint64_t turn = 1;
  std::uint64_t checks = 0;
  bool stopped = false;
  uint32_t next_handle = 1;
  std::vector<std::pair<uint32_t, OpenFile>> open;  // by handle; a few at a time
  std::deque<PooledFile> pool;  // most recently opened first
  // Where the program's paths led: an open of a path seen before goes to its pooled file
  // without asking the resolver again, while that file is unchanged; and the file whose shape
  // was last found right for the path's layout.
  // They are known by the open's path as the caller gave it, in Shift-JIS, so that an open of a
  // known path converts nothing.
  struct Resolved {
    std::string path;  // the program's path, as text
    std::string host;
    std::weak_ptr<FileReader> shape_checked;
  };
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Resolved, PathHash, std::equal_to<>> resolved;
  // What a read works in, kept between reads so that a look-up allocates nothing.
  std::string wanted;
  std::string value;
  std::string record;

  OpenFile* FileOf(std::span<const char> block) {
    if (std::memcmp(block.data(), kTag, sizeof kTag) != 0) return nullptr;
    uint32_t handle;
    std::memcpy(&handle, block.data() + sizeof kTag, sizeof handle);
    auto it = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == handle; });
    if (it == open.end() || it->second.block != block.data()) return nullptr;
    return &it->second;
  }

  // The handle of the file open on this very block, if any (whatever the block now holds).
  uint32_t HandleAt(const char* block) const {
    for (const auto& [handle, file] : open) {
      if (file.block == block) return handle;
    }
    return 0;
  }

  void Close(uint32_t handle, std::span<char> block) {
    auto it = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == handle; });
    if (it == open.end()) return;
    open.erase(it);
    if (std::memcmp(block.data(), kTag, sizeof kTag) == 0) {
      std::memset(block.data(), ' ', sizeof kTag);
    }
  }

  PooledFile* Pooled(const std::string& host);
  bool StillOnDisk(PooledFile& pooled);
  std::shared_ptr<FileReader> Reader(const std::string& host, int16_t* status);
  int16_t Open(std::span<char> block, const std::string& key, int16_t mode);
  int16_t Read(int16_t op, OpenFile& file, std::span<char> data, int32_t& data_length,
               std::string& key, int16_t key_number);
};

namespace {

// The path of an open, as the caller gave it: the key buffer's text without the blanks and
// NULs that fixed-length strings leave behind it.
std::string_view PathOfKey(const std::string& key) {
  std::size_t end = key.find('\0');
  std::string_view path(key.data(), end == std::string::npos ? key.size() : end);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  return path;
}

// The file name of a program path, Windows or host.
std::string_view NameOf(std::string_view path) {
  std::size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// True when `found`, a key value as the file's index holds it, is the value of `key` in `record`;
// a file where the two disagree is damaged.
bool IsKeyOf(const KeyDef& key, std::string_view record, std::string_view found) {
  if (found.size() != key.Width()) return false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < key.segment_count; ++i) {
    const KeySegment& s = key.segments[i];
    if (record.substr(s.offset, s.length) != found.substr(at, s.length)) return false;
    at += s.length;
  }
  return true;
}

// The key value a caller gave, at the key's width: padded with blanks or cut.
void FitKey(const std::string& key, std::size_t width, std::string* value) {
  value->assign(key, 0, std::min(key.size(), width));
  value->resize(width, ' ');
}

}  // namespace

// The pooled reader of `host`, made the most recently used; null when there is none.
PooledFile* RecordManager::Impl::Pooled(const std::string& host) {
  auto it = std::find_if(pool.begin(), pool.end(),
                         [&](const PooledFile& p) { return p.host_path == host; });
  if (it == pool.end()) return nullptr;
  if (it != pool.begin()) std::rotate(pool.begin(), it, it + 1);
  return &pool.front();
}

// True while the pooled file is still the file on disk and unchanged: asked of the file system
// at every open, or once per turn.
bool RecordManager::Impl::StillOnDisk(PooledFile& pooled) {
  if (revalidation == Revalidation::kOncePerTurn && pooled.checked_turn == turn) return true;
  ++checks;
  if (!pooled.file->Unchanged()) return false;
  pooled.checked_turn = turn;
  return true;
}

// The reader of `host`: the pooled one while the file on disk is the one it reads, else a new
// one. One stat decides.
std::shared_ptr<FileReader> RecordManager::Impl::Reader(const std::string& host,
                                                           int16_t* status) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    *status = errno == EACCES ? kStatusAccessDenied : kStatusFileNotFound;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    *status = kStatusFileNotFound;
    return nullptr;
  }
  const FileIdentity now{st.st_dev, st.st_ino, st.st_size,
                         static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL +
                             st.st_mtim.tv_nsec};
  if (PooledFile* pooled = Pooled(host)) {
    if (pooled->file->identity() == now) {
      pooled->checked_turn = turn;
      *status = kStatusOk;
      return pooled->file;
    }
    pool.pop_front();  // replaced on disk
  }
  std::shared_ptr<FileReader> file = FileReader::Open(host, status);
  if (!file) return nullptr;
  pool.push_front(PooledFile{host, file, turn});
  if (pool.size() > kPoolLimit) pool.pop_back();
  return file;
}

int16_t RecordManager::Impl::Open(std::span<char> block, const std::string& key, int16_t mode) {
  if (mode != kModeReadOnly && mode != kModeNormal) return kStatusModeError;
  // An open re-creates the block; a file still open on it is closed first.
  if (uint32_t old = HandleAt(block.data())) Close(old, block);

  const std::string_view given = PathOfKey(key);
  if (given.empty()) return kStatusFileNotFound;
  std::shared_ptr<FileReader> file;
  auto known = resolved.find(given);
  if (known != resolved.end()) {
    if (PooledFile* pooled = Pooled(known->second.host); pooled && StillOnDisk(*pooled)) {
      file = pooled->file;
    }
  }
  if (!file) {
    std::string path = text::FromSjis(given);
    std::string host = resolver ? resolver(path) : path;
    int16_t status = kStatusOk;
    file = Reader(host, &status);
    if (!file) return status;
    if (resolved.size() > 4 * kPoolLimit) resolved.clear();
    known = resolved.insert_or_assign(std::string(given),
                                      Resolved{std::move(path), std::move(host), {}}).first;
  }
  // A catalogue file is read with its layout: any other record size or keys would give wrong
  // fields read as right ones.
  if (known->second.shape_checked.lock() != file) {
    if (const LayoutInfo* layout = LayoutOfFile(NameOf(known->second.path));
        layout != nullptr && !SameShape(SpecOf(*layout), file->spec())) {
      return kStatusIoError;
    }
    known->second.shape_checked = file;
  }

  uint32_t handle = next_handle++;
  if (next_handle == 0) next_handle = 1;
  OpenFile of;
  of.file = std::move(file);
  of.block = block.data();
  open.emplace_back(handle, std::move(of));
  std::memcpy(block.data(), kTag, sizeof kTag);
  std::memcpy(block.data() + sizeof kTag, &handle, sizeof handle);
  return kStatusOk;
}

int16_t RecordManager::Impl::Read(int16_t op, OpenFile& of, std::span<char> data,
                                  int32_t& data_length, std::string& key, int16_t key_number) {
  FileReader& file = *of.file;
  std::size_t capacity = data_length < 0 ? 0 : std::min<std::size_t>(data_length, data.size());
  const int slot = op == kOpGetNext ? of.slot : file.KeySlot(key_number);
  if (slot < 0) return op == kOpGetNext ? kStatusInvalidPosition : kStatusBadKeyNumber;
  const std::size_t width = file.spec().keys[static_cast<std::size_t>(slot)].Width();
  if (capacity < file.spec().record_size) return kStatusBufferTooShort;

  std::size_t at = 0;
  if (op == kOpGetNext) {
    if (of.at_end) return kStatusEndOfFile;
    at = of.entry + 1;
    if (at >= file.record_count()) {
      of.at_end = true;
      return kStatusEndOfFile;
    }
  } else {
    // A new read drops the position of the one before it; a read ahead along the same key
    // searches from the current record.
    if (op == kOpGetFirst) {
      wanted.clear();
    } else {
      FitKey(key, width, &wanted);
    }
    std::size_t from = std::string::npos;
    if (op != kOpGetFirst && of.slot == slot && !of.at_end &&
        file.Value(slot, of.entry, &value) && value < wanted) {
      from = of.entry;
    }
    of.slot = -1;
    of.at_end = false;
    if (op != kOpGetFirst && !file.LowerBound(slot, wanted, from, &at)) return kStatusIoError;
    if (at >= file.record_count()) {
      return op == kOpGetEqual ? kStatusKeyNotFound : kStatusEndOfFile;
    }
    if (op == kOpGetEqual) {
      if (!file.Value(slot, at, &value)) return kStatusIoError;
      if (value != wanted) return kStatusKeyNotFound;
    }
  }
  if (!file.Entry(slot, at, &value, &record) || record.size() != file.spec().record_size ||
      !IsKeyOf(file.spec().keys[static_cast<std::size_t>(slot)], record, value)) {
    of.slot = -1;
    return kStatusIoError;
  }
  std::memcpy(data.data(), record.data(), record.size());
  data_length = static_cast<int32_t>(record.size());
  key.assign(value);
  of.slot = slot;
  of.entry = at;
  return kStatusOk;
}

RecordManager::RecordManager(PathResolver resolver) : impl_(std::make_unique<Impl>()) {
  impl_->resolver = std::move(resolver);
}

RecordManager::~RecordManager() = default;

int16_t RecordManager::Call(int16_t operation, std::span<char> pos_block, std::span<char> data,
                            int32_t& data_length, std::string& key, int16_t /*key_length*/,
                            int16_t key_number) {
  if (impl_->stopped) return kStatusInactive;
  if (operation == kOpStop) {
    impl_->open.clear();
    impl_->pool.clear();
    impl_->resolved.clear();
    impl_->stopped = true;
    return kStatusOk;
  }
  if (pos_block.size() < kPosBlockSize) return kStatusFileNotOpen;
  switch (operation) {
    case kOpOpen:
      return impl_->Open(pos_block, key, key_number);
    case kOpClose: {
      OpenFile* file = impl_->FileOf(pos_block);
      if (file == nullptr) return kStatusFileNotOpen;
      impl_->Close(impl_->HandleAt(pos_block.data()), pos_block);
      return kStatusOk;
    }
    case kOpGetEqual:
    case kOpGetNext:
    case kOpGetGreaterOrEqual:
    case kOpGetFirst: {
      OpenFile* file = impl_->FileOf(pos_block);
      if (file == nullptr) return kStatusFileNotOpen;
      return impl_->Read(operation, *file, data, data_length, key, key_number);
    }
    default:
      return kStatusInvalidOperation;
  }
}

void RecordManager::RecreatePosBlock(std::span<char> pos_block) {
  if (uint32_t handle = impl_->HandleAt(pos_block.data())) impl_->Close(handle, pos_block);
  // Blank wide characters: a blank and a NUL in turn. Filled pair by pair so that the compiler
  // writes whole words: the program re-creates a block for every look-up.
  char* at = pos_block.data();
  const std::size_t pairs = pos_block.size() / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    at[2 * i] = ' ';
    at[2 * i + 1] = '\0';
  }
  if (pos_block.size() % 2 != 0) at[pos_block.size() - 1] = ' ';
}

std::size_t RecordManager::OpenFileCount() const { return impl_->open.size(); }

void RecordManager::SetRevalidation(Revalidation revalidation) {
  impl_->revalidation = revalidation;
}

void RecordManager::BeginTurn() { ++impl_->turn; }

std::uint64_t RecordManager::FileChecks() const { return impl_->checks; }

}  // namespace recmgr
