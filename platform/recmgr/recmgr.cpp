#include "platform/recmgr/recmgr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/recmgr/record_file.h"
#include "platform/recmgr/sqlite_util.h"
#include "platform/text/sjis.h"

namespace recmgr {

using internal::Db;
using internal::KeyColumn;
using internal::Prepare;
using internal::Stmt;

namespace {

// What a position block holds while a file is open on it: a tag and the number of the open file.
constexpr char kTag[4] = {'R', 'M', 'P', 'B'};

// Every look-up of the program opens, reads and closes its file, so connections to files that
// were closed are kept for the next open of the same, unchanged file.
constexpr std::size_t kPoolLimit = 32;

struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct KeyCursor {
  const KeyDef* def = nullptr;
  Stmt seek;  // rec, key of the records with key >= ?1, in key order then insertion order
};

// One connection to one record file, with its description and statements.
struct Connection {
  std::string host_path;
  FileIdentity identity;
  Db db;
  FileSpec spec;
  std::map<int16_t, KeyCursor> keys;

  void ResetStatements() {
    for (auto& [number, cursor] : keys) sqlite3_reset(cursor.seek.get());
  }
};

struct OpenFile {
  std::unique_ptr<Connection> conn;
  const char* block = nullptr;
  KeyCursor* cursor = nullptr;  // key of the last successful read; null: no current record
  bool at_end = false;          // the last get next ran off the end of the key
};

}  // namespace

struct RecordManager::Impl {
  PathResolver resolver;
  bool stopped = false;
  uint32_t next_handle = 1;
  std::map<uint32_t, OpenFile> open;
  std::deque<std::unique_ptr<Connection>> pool;

  OpenFile* FileOf(std::span<const char> block) {
    if (std::memcmp(block.data(), kTag, sizeof kTag) != 0) return nullptr;
    uint32_t handle;
    std::memcpy(&handle, block.data() + sizeof kTag, sizeof handle);
    auto it = open.find(handle);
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
    auto it = open.find(handle);
    if (it == open.end()) return;
    std::unique_ptr<Connection> conn = std::move(it->second.conn);
    open.erase(it);
    if (std::memcmp(block.data(), kTag, sizeof kTag) == 0) {
      std::memset(block.data(), ' ', sizeof kTag);
    }
    conn->ResetStatements();
    pool.push_front(std::move(conn));
    if (pool.size() > kPoolLimit) pool.pop_back();
  }

  int16_t Open(std::span<char> block, const std::string& key, int16_t mode);
  int16_t Read(int16_t op, OpenFile& file, std::span<char> data, int32_t& data_length,
               std::string& key, int16_t key_number);
};

namespace {

int16_t StatusOfStat(const std::string& path, FileIdentity* identity) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return errno == EACCES ? kStatusAccessDenied : kStatusFileNotFound;
  }
  if (!S_ISREG(st.st_mode)) return kStatusFileNotFound;
  if (::access(path.c_str(), R_OK) != 0) return kStatusAccessDenied;
  identity->dev = st.st_dev;
  identity->ino = st.st_ino;
  identity->size = st.st_size;
  identity->mtime_ns =
      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return kStatusOk;
}

// The path of an open: the key buffer's text without the blanks and NULs that fixed-length
// strings leave behind it.
std::string PathOfKey(const std::string& key) {
  std::size_t end = key.find('\0');
  std::string_view path(key.data(), end == std::string::npos ? key.size() : end);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  return text::FromSjis(path);
}

std::unique_ptr<Connection> Connect(const std::string& host_path, const FileIdentity& identity,
                                    int16_t* status) {
  sqlite3* raw = nullptr;
  // The catalogue lies on read-only media and never changes while the program runs: an
  // immutable open needs no locks and no journal, which is what keeps an open cheap. A file
  // replaced on disk has a new identity and gets a new connection.
  int rc = sqlite3_open_v2(internal::FileUri(host_path, "immutable=1").c_str(), &raw,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  auto conn = std::make_unique<Connection>();
  conn->db.reset(raw);
  if (rc != SQLITE_OK) {
    *status = kStatusIoError;
    return nullptr;
  }
  // Scans along a key visit records all over the file; mapping it spares a read call per page.
  internal::Exec(raw, "PRAGMA mmap_size=1073741824");
  core::Result<FileSpec> spec = internal::LoadSpec(raw);
  if (!spec.ok()) {
    *status = kStatusIoError;
    return nullptr;
  }
  conn->host_path = host_path;
  conn->identity = identity;
  conn->spec = std::move(spec).value();
  for (const KeyDef& k : conn->spec.keys) {
    std::string col = KeyColumn(k.number);
    KeyCursor cursor;
    cursor.seek = Prepare(raw, "SELECT rec, " + col + " FROM records WHERE " + col +
                                   " >= ?1 ORDER BY " + col + ", id");
    if (!cursor.seek) {
      *status = kStatusIoError;
      return nullptr;
    }
    conn->keys.emplace(k.number, std::move(cursor));
  }
  for (auto& [number, cursor] : conn->keys) cursor.def = conn->spec.FindKey(number);
  *status = kStatusOk;
  return conn;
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
std::string FitKey(const std::string& key, std::size_t width) {
  std::string value = key.substr(0, std::min(key.size(), width));
  value.resize(width, ' ');
  return value;
}

}  // namespace

int16_t RecordManager::Impl::Open(std::span<char> block, const std::string& key, int16_t mode) {
  if (mode != kModeReadOnly && mode != kModeNormal) return kStatusModeError;
  // An open re-creates the block; a file still open on it is closed first.
  if (uint32_t old = HandleAt(block.data())) Close(old, block);

  std::string path = PathOfKey(key);
  if (path.empty()) return kStatusFileNotFound;
  std::string host = resolver ? resolver(path) : path;
  FileIdentity identity;
  if (int16_t s = StatusOfStat(host, &identity); s != kStatusOk) return s;

  std::unique_ptr<Connection> conn;
  auto it = std::find_if(pool.begin(), pool.end(), [&](const std::unique_ptr<Connection>& c) {
    return c->host_path == host && c->identity == identity;
  });
  if (it != pool.end()) {
    conn = std::move(*it);
    pool.erase(it);
  } else {
    int16_t status = kStatusOk;
    conn = Connect(host, identity, &status);
    if (!conn) return status;
  }

  uint32_t handle = next_handle++;
  if (next_handle == 0) next_handle = 1;
  OpenFile file;
  file.conn = std::move(conn);
  file.block = block.data();
  open.emplace(handle, std::move(file));
  std::memcpy(block.data(), kTag, sizeof kTag);
  std::memcpy(block.data() + sizeof kTag, &handle, sizeof handle);
  return kStatusOk;
}

int16_t RecordManager::Impl::Read(int16_t op, OpenFile& file, std::span<char> data,
                                  int32_t& data_length, std::string& key, int16_t key_number) {
  Connection& conn = *file.conn;
  std::size_t capacity = data_length < 0 ? 0 : std::min<std::size_t>(data_length, data.size());
  KeyCursor* cursor = nullptr;
  if (op == kOpGetNext) {
    cursor = file.cursor;
    if (cursor == nullptr) return kStatusInvalidPosition;
  } else {
    auto it = conn.keys.find(key_number);
    if (it == conn.keys.end()) return kStatusBadKeyNumber;
    cursor = &it->second;
  }
  if (capacity < conn.spec.record_size) return kStatusBufferTooShort;

  sqlite3_stmt* s = cursor->seek.get();
  std::string wanted;
  if (op == kOpGetNext) {
    if (file.at_end) return kStatusEndOfFile;
  } else {
    // A new read drops the position of the one before it.
    if (file.cursor != nullptr) sqlite3_reset(file.cursor->seek.get());
    file.cursor = nullptr;
    file.at_end = false;
    sqlite3_reset(s);
    wanted = op == kOpGetFirst ? std::string() : FitKey(key, cursor->def->Width());
    sqlite3_bind_blob(s, 1, wanted.data(), static_cast<int>(wanted.size()), SQLITE_TRANSIENT);
  }

  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) {
    if (op == kOpGetNext) {
      file.at_end = true;
      return kStatusEndOfFile;
    }
    sqlite3_reset(s);
    return op == kOpGetEqual ? kStatusKeyNotFound : kStatusEndOfFile;
  }
  if (rc != SQLITE_ROW) {
    sqlite3_reset(s);
    file.cursor = nullptr;
    return kStatusIoError;
  }
  const void* rec = sqlite3_column_blob(s, 0);
  auto rec_size = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
  std::string_view found(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  if (rec == nullptr || rec_size != conn.spec.record_size ||
      !IsKeyOf(*cursor->def, std::string_view(static_cast<const char*>(rec), rec_size), found)) {
    sqlite3_reset(s);
    file.cursor = nullptr;
    return kStatusIoError;
  }
  if (op == kOpGetEqual && found != wanted) {
    sqlite3_reset(s);
    return kStatusKeyNotFound;
  }
  std::memcpy(data.data(), rec, rec_size);
  data_length = static_cast<int32_t>(rec_size);
  key.assign(found);
  file.cursor = cursor;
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
  for (std::size_t i = 0; i < pos_block.size(); ++i) pos_block[i] = (i % 2 == 0) ? ' ' : '\0';
}

std::size_t RecordManager::OpenFileCount() const { return impl_->open.size(); }

}  // namespace recmgr
