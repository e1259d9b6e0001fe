// A disk that fails every write from a chosen moment on, as a full disk (ENOSPC) or a failing
// one (EIO) does, or a drive of little room that fills, for the tests of what the work database
// and its writers do under a lasting write error. It is a thin shim over the engine's own file
// layer, made the engine's default when installed: every database file opened afterwards goes
// through it, and it passes every call on until it is armed.
#ifndef TESTS_SUPPORT_FAILING_DISK_H_
#define TESTS_SUPPORT_FAILING_DISK_H_

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace testsupport {

class FailingDisk {
 public:
  // Makes the shim the engine's default file layer (once per process). Files opened before
  // stay on the layer they were opened with.
  static bool Install() {
    static const bool installed = [] {
      State& s = state();
      s.real = sqlite3_vfs_find(nullptr);
      s.vfs = *s.real;
      s.vfs.zName = "bxmr_failing_disk";
      s.vfs.szOsFile = static_cast<int>(kInner + static_cast<std::size_t>(s.real->szOsFile));
      s.vfs.xOpen = &Open;
      s.vfs.xDelete = &Delete;
      return sqlite3_vfs_register(&s.vfs, 1) == SQLITE_OK;
    }();
    return installed;
  }

  // From the `after`-th write on (0: the very next one) every write fails with `code`:
  // SQLITE_FULL is what the engine makes of ENOSPC, SQLITE_IOERR_WRITE of EIO. Lasting: until
  // Heal.
  static void FailWritesFrom(int after, int code = SQLITE_FULL) {
    state().left = after;
    state().code = code;
    state().armed = true;
  }
  static void Heal() {
    state().armed = false;
    state().room.reset();
  }
  // The writes refused since the shim was last armed.
  static int Refused() { return state().refused; }

  // A small drive: from now on the drive holds `bytes` free (until Heal). A write that makes a
  // file longer takes what it adds; where that is more than is left, it writes what still fits
  // and fails with SQLITE_FULL, as a write to a drive that fills does (the drive is then full).
  // A file cut shorter or deleted gives its bytes back. Take does the same for the program's
  // other files: it takes `bytes`, or all that is left, and says how many it took.
  static void LimitRoom(sqlite3_int64 bytes) { state().room = bytes; }
  // The bytes the drive still holds free; none while it is not limited.
  static std::optional<sqlite3_int64> Room() { return state().room; }
  static sqlite3_int64 Take(sqlite3_int64 bytes) {
    std::optional<sqlite3_int64>& room = state().room;
    if (!room) return bytes;
    const sqlite3_int64 taken = std::min(bytes, *room);
    *room -= taken;
    return taken;
  }

 private:
  struct State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    bool armed = false;
    int left = 0;
    int code = SQLITE_FULL;
    int refused = 0;
    std::optional<sqlite3_int64> room;
  };
  struct File {
    sqlite3_file base;
    sqlite3_file* inner;
  };
  static constexpr std::size_t kInner = (sizeof(File) + 15) / 16 * 16;

  static State& state() {
    static State s;
    return s;
  }
  static sqlite3_file* In(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    State& s = state();
    if (s.armed) {
      if (s.left == 0) {
        ++s.refused;
        return s.code;
      }
      --s.left;
    }
    if (s.room) {
      sqlite3_int64 size = 0;
      if (In(f)->pMethods->xFileSize(In(f), &size) != SQLITE_OK) return SQLITE_IOERR_FSTAT;
      const sqlite3_int64 growth = std::max<sqlite3_int64>(0, offset + n - size);
      const sqlite3_int64 taken = Take(growth);
      if (taken < growth) {
        ++s.refused;
        const sqlite3_int64 fits = std::max<sqlite3_int64>(0, size + taken - offset);
        if (fits > 0) In(f)->pMethods->xWrite(In(f), data, static_cast<int>(fits), offset);
        return SQLITE_FULL;
      }
    }
    return In(f)->pMethods->xWrite(In(f), data, n, offset);
  }

  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_int64 was = 0;
    const bool known = In(f)->pMethods->xFileSize(In(f), &was) == SQLITE_OK;
    const int rc = In(f)->pMethods->xTruncate(In(f), size);
    if (rc == SQLITE_OK && known && was > size && state().room) *state().room += was - size;
    return rc;
  }

  static int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
    State& s = state();
    struct stat st {};
    const bool known = ::stat(name, &st) == 0;
    const int rc = s.real->xDelete(s.real, name, sync_dir);
    if (rc == SQLITE_OK && known && s.room) *s.room += st.st_size;
    return rc;
  }

  static const sqlite3_io_methods* Methods(int version) {
    // Everything but the write is the real layer's, the shared-memory calls of the log included.
    static const sqlite3_io_methods methods[2] = {
        MethodsOf(1), MethodsOf(3),
    };
    return &methods[version >= 3 ? 1 : 0];
  }
  static sqlite3_io_methods MethodsOf(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return In(f)->pMethods->xClose(In(f)); };
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
      return In(f)->pMethods->xRead(In(f), p, n, o);
    };
    m.xWrite = &Write;
    m.xTruncate = &Truncate;
    m.xSync = [](sqlite3_file* f, int flags) { return In(f)->pMethods->xSync(In(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return In(f)->pMethods->xFileSize(In(f), size);
    };
    m.xLock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xLock(In(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xUnlock(In(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return In(f)->pMethods->xCheckReservedLock(In(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return In(f)->pMethods->xFileControl(In(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return In(f)->pMethods->xSectorSize(In(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return In(f)->pMethods->xDeviceCharacteristics(In(f));
    };
    if (version >= 3) {
      m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
        return In(f)->pMethods->xShmMap(In(f), page, size, extend, p);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return In(f)->pMethods->xShmLock(In(f), offset, n, flags);
      };
      m.xShmBarrier = [](sqlite3_file* f) { In(f)->pMethods->xShmBarrier(In(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int del) { return In(f)->pMethods->xShmUnmap(In(f), del); };
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return In(f)->pMethods->xFetch(In(f), o, n, p);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return In(f)->pMethods->xUnfetch(In(f), o, p);
      };
    }
    return m;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kInner);
    file->base.pMethods = nullptr;
    State& s = state();
    const int rc = s.real->xOpen(s.real, name, file->inner, flags, out_flags);
    if (file->inner->pMethods == nullptr) return rc;
    file->base.pMethods = Methods(file->inner->pMethods->iVersion);
    return rc;
  }
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_FAILING_DISK_H_
