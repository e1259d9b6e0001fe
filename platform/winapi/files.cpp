#include "platform/winapi/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"

namespace winapi {
namespace {

using core::Result;
using core::Status;

Status ErrnoStatus(int err, int not_found_code, const std::string& what) {
  int code = kErrPathFileAccess;
  switch (err) {
    case ENOENT:
      code = not_found_code;
      break;
    case ENOTDIR:
      code = kErrPathNotFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      code = kErrPermissionDenied;
      break;
    case EEXIST:
      code = kErrFileAlreadyExists;
      break;
    default:
      break;
  }
  return Status(code, what + ": " + std::strerror(err), core::CauseOfErrno(err));
}

// A missing file whose folder is missing too is "path not found", as on Windows.
int NotFoundCode(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return kErrFileNotFound;
  struct stat st;
  std::string dir = host.substr(0, slash);
  return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? kErrFileNotFound
                                                                : kErrPathNotFound;
}

bool StatHost(const std::string& host, struct stat* st) { return ::stat(host.c_str(), st) == 0; }

// The folder of a drive letter itself (what "C:\" maps to): it sits directly in the root folder.
bool IsDriveFolder(const Root& root, const std::string& host) {
  const std::string prefix = root.dir() + "/";
  return host.size() > prefix.size() && host.compare(0, prefix.size(), prefix) == 0 &&
         host.find('/', prefix.size()) == std::string::npos;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Host paths of the entries that the pattern's last component matches, with their names.
struct Match {
  std::string name;
  std::string host;
  bool is_dir;
};

std::vector<Match> Matches(const Root& root, std::string_view pattern, bool with_dirs) {
  std::vector<Match> out;
  std::string_view dir = DirPart(pattern);
  std::string_view name = NamePart(pattern);
  if (name.empty()) name = "*";  // a folder with its trailing "\" lists everything in it
  auto host_dir = root.Map(dir.empty() ? std::string_view(root.CurDir()) : dir);
  if (!host_dir.ok()) return out;
  DIR* d = ::opendir(host_dir.value().c_str());
  if (d == nullptr) return out;
  while (dirent* e = ::readdir(d)) {
    std::string entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (!MatchesPattern(name, entry)) continue;
    std::string host = host_dir.value() + "/" + entry;
    struct stat st;
    if (!StatHost(host, &st)) continue;
    bool is_dir = S_ISDIR(st.st_mode);
    if (is_dir && !with_dirs) continue;
    out.push_back({entry, host, is_dir});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const Match& a, const Match& b) {
    std::string la = LowerAscii(a.name), lb = LowerAscii(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return out;
}

// Lock Write on the whole file; kShared takes a read lock, which only conflicts with a
// Lock Write holder. Open-file-description locks, so that two opens in one process see each
// other as two programs would.
bool TakeLock(int fd, File::Lock lock) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = lock == File::Lock::kWrite ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True while some open file holds Lock Write on `host`: a file that another program writes
// under the lock is neither deleted nor renamed, as Windows refuses both for an open file.
bool HeldUnderLockWrite(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return false;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_RDLCK;  // conflicts with write locks only
  fl.l_whence = SEEK_SET;
  bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// Opens a file for reading. Only a plain file is opened: a folder, a FIFO or a device fails
// with 75 (path/file access error) at once, never waiting for a writer.
Result<int> OpenForRead(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ErrnoStatus(errno, NotFoundCode(host), host);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return Status(kErrPathFileAccess, host + (folder ? ": is a folder" : ": not a plain file"),
                  folder ? core::Cause::kFolder : core::Cause::kNotPlainFile);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Why a file could not be opened for writing. A link in its place is never followed: the send
// folder is written by other programs too, and a link planted there would take the write to any
// file this program may write.
Status WriteOpenFailure(core::PlainFileOpen outcome, const std::string& host) {
  switch (outcome) {
    case core::PlainFileOpen::kLink:
      return Status(kErrPathFileAccess, host + ": a link, not written through", core::Cause::kLink);
    case core::PlainFileOpen::kNotPlain:
      return Status(kErrPathFileAccess, host + ": not a plain file", core::Cause::kNotPlainFile);
    case core::PlainFileOpen::kOpened:
    case core::PlainFileOpen::kFailed:
      break;
  }
  const int err = errno;
  if (err == EISDIR) {
    return Status(kErrPathFileAccess, host + ": is a folder", core::Cause::kFolder);
  }
  return ErrnoStatus(err, NotFoundCode(host), host);
}

// Opens a plain file for writing, created when missing, never through a link and never a
// FIFO or device, and takes the lock.
Result<int> OpenForWrite(const std::string& host, int extra_flags, File::Lock lock) {
  int fd = -1;
  const core::PlainFileOpen opened =
      core::OpenPlainFileForWrite(host, O_RDWR | O_CREAT | extra_flags, &fd);
  if (opened != core::PlainFileOpen::kOpened) return WriteOpenFailure(opened, host);
  if (!TakeLock(fd, lock)) {
    ::close(fd);
    return Status(kErrPermissionDenied, host + ": locked by another program", core::Cause::kInUse);
  }
  return fd;
}

Status WriteAll(int fd, std::string_view bytes) {
  if (!core::WriteAll(fd, bytes)) return ErrnoStatus(errno, kErrFileNotFound, "write");
  return Status::Ok();
}

}  // namespace

std::vector<std::string> Dir(const Root& root, std::string_view pattern, int attributes) {
  std::vector<std::string> names;
  for (Match& m : Matches(root, pattern, (attributes & kDirDirectory) != 0)) {
    names.push_back(std::move(m.name));
  }
  return names;
}

std::string DirFirst(const Root& root, std::string_view pattern, int attributes) {
  std::vector<std::string> names = Dir(root, pattern, attributes);
  return names.empty() ? std::string() : names.front();
}

bool FileExists(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  struct stat st;
  return host.ok() && StatHost(host.value(), &st) && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  struct stat st;
  return host.ok() && StatHost(host.value(), &st) && S_ISDIR(st.st_mode);
}

Result<std::chrono::system_clock::time_point> FileDateTime(const Root& root,
                                                           std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  struct stat st;
  if (!StatHost(host.value(), &st)) {
    return ErrnoStatus(errno, NotFoundCode(host.value()), host.value());
  }
  auto since =
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

Result<std::uint64_t> DiskFree(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  struct statvfs fs;
  if (::statvfs(host.value().c_str(), &fs) != 0) {
    return ErrnoStatus(errno, NotFoundCode(host.value()), host.value());
  }
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

Result<std::int64_t> FileLen(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  struct stat st;
  if (!StatHost(host.value(), &st)) {
    return ErrnoStatus(errno, NotFoundCode(host.value()), host.value());
  }
  if (S_ISDIR(st.st_mode)) {
    return Status(kErrFileNotFound, host.value() + ": is a folder", core::Cause::kFolder);
  }
  return static_cast<std::int64_t>(st.st_size);
}

Status Kill(const Root& root, std::string_view pattern) {
  // Matches reads a bare folder as "everything in it", which is right for Dir but would make
  // an empty file name delete the whole folder.
  if (NamePart(pattern).empty()) {
    return Status(kErrFileNotFound, std::string(pattern) + ": no file name",
                  core::Cause::kNotFound);
  }
  std::vector<Match> found = Matches(root, pattern, false);
  if (found.empty()) {
    std::string_view dir = DirPart(pattern);
    if (!dir.empty() && !IsDirectory(root, dir)) {
      return Status(kErrPathNotFound, std::string(pattern) + ": path not found",
                    core::Cause::kNotFound);
    }
    return Status(kErrFileNotFound, std::string(pattern) + ": file not found",
                  core::Cause::kNotFound);
  }
  for (const Match& m : found) {
    if (HeldUnderLockWrite(m.host)) {
      return Status(kErrPermissionDenied, m.host + ": locked by another program",
                    core::Cause::kInUse);
    }
    if (::unlink(m.host.c_str()) != 0) return ErrnoStatus(errno, kErrFileNotFound, m.host);
  }
  return Status::Ok();
}

Status KillFileOrLink(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  struct stat st;
  if (::lstat(host.value().c_str(), &st) != 0) {
    return ErrnoStatus(errno, NotFoundCode(host.value()), host.value());
  }
  const bool link = S_ISLNK(st.st_mode);
  if (!link && !S_ISREG(st.st_mode)) {
    return Status(kErrFileNotFound, host.value() + ": not a file");
  }
  if (!link && HeldUnderLockWrite(host.value())) {
    return Status(kErrPermissionDenied, host.value() + ": locked by another program");
  }
  if (::unlink(host.value().c_str()) != 0) {
    return ErrnoStatus(errno, kErrFileNotFound, host.value());
  }
  return Status::Ok();
}

Status Name(const Root& root, std::string_view from, std::string_view to) {
  auto src = root.Map(from);
  if (!src.ok()) return src.status();
  auto dst = root.Map(to);
  if (!dst.ok()) return dst.status();
  // A drive's root is no file or folder to rename: moving it would take the whole drive along.
  if (IsDriveFolder(root, src.value())) {
    return Status(kErrPathFileAccess,
                  std::string(from) + ": the root of a drive cannot be renamed");
  }
  struct stat st;
  if (::lstat(src.value().c_str(), &st) != 0) {
    return ErrnoStatus(errno, NotFoundCode(src.value()), src.value());
  }
  if (HeldUnderLockWrite(src.value())) {
    return Status(kErrPermissionDenied, src.value() + ": locked by another program",
                  core::Cause::kInUse);
  }
  // Renaming to the same name in another case maps `to` onto `from` itself.
  if (::lstat(dst.value().c_str(), &st) == 0 && dst.value() != src.value()) {
    return Status(kErrFileAlreadyExists, dst.value() + ": file already exists",
                  core::Cause::kExists);
  }
  if (dst.value() == src.value()) {
    std::string renamed =
        src.value().substr(0, src.value().find_last_of('/') + 1) + std::string(NamePart(to));
    dst = renamed;
  }
  if (::rename(src.value().c_str(), dst.value().c_str()) != 0) {
    return ErrnoStatus(errno, NotFoundCode(dst.value()), dst.value());
  }
  return Status::Ok();
}

Status FileCopy(const Root& root, std::string_view from, std::string_view to) {
  // A failure tells the file it is about, as the caller named it: the copy's source or target.
  auto src = root.Map(from);
  if (!src.ok()) return src.status().About(from);
  auto dst = root.Map(to);
  if (!dst.ok()) return dst.status().About(to);
  struct stat st;
  if (::stat(src.value().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return Status(kErrFileNotFound, src.value() + ": not a file", core::Cause::kFolder).About(from);
  }
  Result<int> opened = OpenForRead(src.value());
  if (!opened.ok()) return opened.status().About(from);
  const int in = opened.value();
  ::fstat(in, &st);
  // The destination is truncated below; when it is the source itself (another spelling, a
  // link), that would empty the very file being copied. A FIFO or device there is no file to
  // copy into.
  struct stat dst_st;
  if (::stat(dst.value().c_str(), &dst_st) == 0) {
    if (dst_st.st_dev == st.st_dev && dst_st.st_ino == st.st_ino) {
      ::close(in);
      return Status(kErrPermissionDenied, dst.value() + ": is the file being copied").About(to);
    }
    if (!S_ISREG(dst_st.st_mode)) {
      ::close(in);
      return Status(kErrPathFileAccess, dst.value() + ": not a plain file",
                    core::Cause::kNotPlainFile)
          .About(to);
    }
  }
  Result<int> out = OpenForWrite(dst.value(), 0, File::Lock::kShared);
  if (!out.ok()) {
    ::close(in);
    return out.status().About(to);
  }
  Status s;
  if (::ftruncate(out.value(), 0) != 0) s = ErrnoStatus(errno, kErrFileNotFound, dst.value());
  char buf[65536];
  while (s.ok()) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) s = ErrnoStatus(errno, kErrFileNotFound, src.value()).About(from);
    if (n <= 0) break;
    s = WriteAll(out.value(), std::string_view(buf, static_cast<std::size_t>(n)));
  }
  ::close(in);
  ::close(out.value());
  return std::move(s).About(to);
}

Result<std::string> ReadFirstLine(const Root& root, std::string_view path, std::size_t limit) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  Result<int> fd = OpenForRead(host.value());
  if (!fd.ok()) return fd.status();
  std::string line;
  char buf[4096];
  Status s;
  for (;;) {
    ssize_t n = ::read(fd.value(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      s = ErrnoStatus(errno, kErrFileNotFound, host.value());
      break;
    }
    if (n == 0) {
      if (line.empty()) s = Status(kErrInputPastEnd, host.value() + ": empty file");
      break;
    }
    std::string_view got(buf, static_cast<std::size_t>(n));
    const std::size_t end = got.find_first_of("\r\n");
    line.append(got.substr(0, end));
    if (line.size() > limit) {
      s = Status(kErrPathFileAccess,
                 host.value() + ": first line longer than " + std::to_string(limit) + " bytes",
                 core::Cause::kTooLarge);
      break;
    }
    if (end != std::string_view::npos) break;
  }
  ::close(fd.value());
  if (!s.ok()) return s;
  return line;
}

Status MkDir(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  if (::mkdir(host.value().c_str(), 0755) != 0) {
    int err = errno;
    if (err == EEXIST) {
      return Status(kErrPathFileAccess, host.value() + ": exists", core::Cause::kExists);
    }
    return ErrnoStatus(err, kErrPathNotFound, host.value());
  }
  return Status::Ok();
}

Status RmDir(const Root& root, std::string_view path) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  if (::rmdir(host.value().c_str()) != 0) {
    int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) {
      return Status(kErrPathFileAccess, host.value() + ": not empty");
    }
    return ErrnoStatus(err, kErrPathNotFound, host.value());
  }
  return Status::Ok();
}

Result<File> File::Open(const Root& root, std::string_view path, Mode mode, Lock lock) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  const std::string& h = host.value();
  if (mode == Mode::kInput) {
    Result<int> fd = OpenForRead(h);
    if (!fd.ok()) return fd.status();
    File f(fd.value(), mode);
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd.value(), buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrnoStatus(errno, kErrFileNotFound, h);
      if (n == 0) break;
      f.input_.append(buf, static_cast<std::size_t>(n));
    }
    return f;
  }
  if (mode == Mode::kBinaryRead) {
    Result<int> fd = OpenForRead(h);
    if (!fd.ok()) return fd.status();
    return File(fd.value(), mode);
  }
  Result<int> fd = OpenForWrite(h, mode == Mode::kAppend ? O_APPEND : 0, lock);
  if (!fd.ok()) return fd.status();
  // Truncate only once the lock is held: a file that another program holds is left intact.
  if (mode == Mode::kOutput && ::ftruncate(fd.value(), 0) != 0) {
    Status s = ErrnoStatus(errno, kErrFileNotFound, h);
    ::close(fd.value());
    return s;
  }
  return File(fd.value(), mode);
}

File::File(File&& other) noexcept
    : fd_(other.fd_),
      mode_(other.mode_),
      input_(std::move(other.input_)),
      input_pos_(other.input_pos_),
      pos_(other.pos_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close().IgnoreError();
    fd_ = other.fd_;
    mode_ = other.mode_;
    input_ = std::move(other.input_);
    input_pos_ = other.input_pos_;
    pos_ = other.pos_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { Close().IgnoreError(); }

Status File::Close() {
  if (fd_ < 0) return Status::Ok();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return ErrnoStatus(errno, kErrFileNotFound, "close");
  return Status::Ok();
}

Status File::PrintLine(std::string_view utf8) { return Write(text::ToSjis(utf8) + "\r\n"); }

Status File::Write(std::string_view bytes) {
  if (fd_ < 0 || mode_ == Mode::kInput || mode_ == Mode::kBinaryRead) {
    return Status(kErrPathFileAccess, "not open for writing");
  }
  return WriteAll(fd_, bytes);
}

Result<std::string> File::LineInput() {
  if (fd_ < 0 || mode_ != Mode::kInput) return Status(kErrPathFileAccess, "not open for input");
  if (input_pos_ >= input_.size()) return Status(kErrInputPastEnd, "input past end of file");
  std::size_t end = input_.find_first_of("\r\n", input_pos_);
  std::string line;
  if (end == std::string::npos) {
    line = input_.substr(input_pos_);
    input_pos_ = input_.size();
  } else {
    line = input_.substr(input_pos_, end - input_pos_);
    input_pos_ = end + 1;
    if (input_[end] == '\r' && input_pos_ < input_.size() && input_[input_pos_] == '\n') {
      ++input_pos_;
    }
  }
  return text::FromSjis(line);
}

bool File::Eof() const {
  if (mode_ == Mode::kInput) return input_pos_ >= input_.size();
  auto len = Lof();
  return !len.ok() || pos_ >= len.value();
}

Result<std::string> File::Get(std::int64_t position, std::size_t length) {
  if (fd_ < 0 || (mode_ != Mode::kBinary && mode_ != Mode::kBinaryRead))
    return Status(kErrPathFileAccess, "not open binary");
  if (position < 1) return Status(kErrPathFileAccess, "bad record position");
  // Never more than the file holds: a length read from a damaged file must not become an
  // allocation that throws.
  struct stat st;
  if (::fstat(fd_, &st) != 0) return ErrnoStatus(errno, kErrFileNotFound, "stat");
  const std::int64_t available = std::max<std::int64_t>(0, st.st_size - (position - 1));
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, available));
  std::string out(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd_, out.data() + got, length - got,
                        static_cast<off_t>(position - 1 + static_cast<std::int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoStatus(errno, kErrFileNotFound, "read");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  pos_ = position - 1 + static_cast<std::int64_t>(got);
  return out;
}

Status File::Put(std::int64_t position, std::string_view bytes) {
  if (fd_ < 0 || mode_ != Mode::kBinary) return Status(kErrPathFileAccess, "not open binary");
  if (position < 1) return Status(kErrPathFileAccess, "bad record position");
  off_t at = static_cast<off_t>(position - 1);
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoStatus(errno, kErrFileNotFound, "write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  pos_ = at;
  return Status::Ok();
}

Status File::SetLength(std::int64_t length) {
  if (fd_ < 0 || mode_ == Mode::kInput || mode_ == Mode::kBinaryRead) {
    return Status(kErrPathFileAccess, "not open for writing");
  }
  if (length < 0) return Status(kErrPathFileAccess, "bad length");
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return ErrnoStatus(errno, kErrPathFileAccess, "truncate");
  if (pos_ > length) pos_ = length;
  return Status::Ok();
}

Result<std::int64_t> File::Lof() const {
  if (fd_ < 0) return Status(kErrPathFileAccess, "not open");
  if (mode_ == Mode::kInput) return static_cast<std::int64_t>(input_.size());
  struct stat st;
  if (::fstat(fd_, &st) != 0) return ErrnoStatus(errno, kErrFileNotFound, "stat");
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace winapi

namespace winapi {
namespace {

// Creates the temporary file beside `target` under a fresh name of `form` (`*temp`).
core::PlainFileOpen CreateTemporaryBeside(const std::string& target, TemporaryForm form, int* fd,
                                          std::string* temp) {
  return form == TemporaryForm::kDotTmpNumber
             ? core::CreateFreshFile(target + ".tmp", "", O_RDWR, fd, temp)
             : core::CreateFreshFile(target + ".", ".TMP", O_RDWR, fd, temp);
}

// The name of the file whose temporary file `entry` is ("<name>.tmp<digits>" or
// "<name>.<digits>.TMP"); nothing for a name of any other form.
std::optional<std::string_view> TemporaryOf(std::string_view entry, TemporaryForm form) {
  std::string_view name;
  std::string_view digits;
  if (form == TemporaryForm::kDotTmpNumber) {
    const std::size_t at = entry.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    name = entry.substr(0, at);
    digits = entry.substr(at + 4);
  } else {
    constexpr std::string_view kEnd = ".TMP";
    if (!entry.ends_with(kEnd)) return std::nullopt;
    const std::string_view rest = entry.substr(0, entry.size() - kEnd.size());
    const std::size_t at = rest.rfind('.');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    name = rest.substr(0, at);
    digits = rest.substr(at + 1);
  }
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos ||
      digits.find_first_not_of('0') == std::string_view::npos) {
    return std::nullopt;
  }
  return name;
}

}  // namespace

Result<ReplacingFile> ReplacingFile::Open(const Root& root, std::string_view path, File::Lock lock,
                                          TemporaryForm form) {
  auto host = root.Map(path);
  if (!host.ok()) return host.status();
  const std::string& target = host.value();
  const bool lock_write = lock == File::Lock::kWrite;
  struct stat st;
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  // A link in the file's place is refused as a file that cannot be written, as everywhere a
  // file is written (OpenForWrite).
  if (exists && S_ISLNK(st.st_mode)) return WriteOpenFailure(core::PlainFileOpen::kLink, target);
  if (lock_write && HeldUnderLockWrite(target)) {
    return Status(kErrPermissionDenied, target + ": locked by another program",
                  core::Cause::kInUse);
  }
  if (exists && S_ISDIR(st.st_mode)) {
    return Status(kErrPathFileAccess, target + ": is a folder", core::Cause::kFolder);
  }
  // Created new under a fresh name: a file that another writer holds, a killed one left or
  // someone planted under a temporary name is passed over, never written through or waited on.
  std::string temp;
  int fd = -1;
  const core::PlainFileOpen created = CreateTemporaryBeside(target, form, &fd, &temp);
  if (created != core::PlainFileOpen::kOpened) {
    // What stood in the way is told by its own name, as the program names the file beside.
    const bool taken = created == core::PlainFileOpen::kFailed && errno == EEXIST;
    const Status failed = WriteOpenFailure(created, temp);
    return taken ? failed.About(std::string(path) + temp.substr(target.size())) : failed;
  }
  if (!TakeLock(fd, lock)) {
    ::unlink(temp.c_str());
    ::close(fd);
    return Status(kErrPermissionDenied, temp + ": locked by another program", core::Cause::kInUse);
  }
  return ReplacingFile(fd, target, std::move(temp), lock_write);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(other.fd_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      lock_write_(other.lock_write_) {
  other.fd_ = -1;
}

ReplacingFile::~ReplacingFile() { Drop(); }

void ReplacingFile::Drop() {
  if (fd_ < 0) return;
  // Removed while still held: once let go, the name may be another writer's.
  ::unlink(temp_.c_str());
  ::close(fd_);
  fd_ = -1;
}

Status ReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Status(kErrPathFileAccess, "not open for writing");
  Status s = WriteAll(fd_, bytes);
  if (!s.ok()) return Status(s.code(), target_ + ": " + s.message(), s.cause());
  return s;
}

Status ReplacingFile::Commit() {
  if (fd_ < 0) return Status(kErrPathFileAccess, "not open for writing");
  Status s;
  // Synced before the rename: after a crash the name holds the whole content or the old one.
  if (::fsync(fd_) != 0) s = ErrnoStatus(errno, kErrFileNotFound, target_);
  // Given the replaced file's permissions only now: a temporary file left by a program killed
  // while writing stays one that its user's next sweep may open to lock.
  if (s.ok()) core::KeepReplacedFileMode(fd_, target_);
  if (s.ok() && lock_write_ && HeldUnderLockWrite(target_)) {
    s = Status(kErrPermissionDenied, target_ + ": locked by another program", core::Cause::kInUse);
  }
  // Renamed while still held, so that the file is never under its name without the lock.
  if (s.ok() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    s = ErrnoStatus(errno, NotFoundCode(target_), target_);
  }
  if (!s.ok()) {
    Drop();
    return s;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return ErrnoStatus(errno, kErrFileNotFound, target_);
  return Status::Ok();
}

int RemoveStaleTemporaries(const Root& root, std::string_view pattern, TemporaryForm form) {
  std::string_view dir = DirPart(pattern);
  const std::string_view name = NamePart(pattern);
  if (name.empty()) return 0;
  auto host_dir = root.Map(dir.empty() ? std::string_view(root.CurDir()) : dir);
  if (!host_dir.ok()) return 0;
  DIR* d = ::opendir(host_dir.value().c_str());
  if (d == nullptr) return 0;
  std::vector<std::string> temporaries;
  while (dirent* e = ::readdir(d)) {
    const std::string_view entry(e->d_name);
    const std::optional<std::string_view> of = TemporaryOf(entry, form);
    if (of && MatchesPattern(name, *of)) {
      temporaries.emplace_back(host_dir.value() + "/" + std::string(entry));
    }
  }
  ::closedir(d);
  // The number in a name says nothing of its writer, which may be of another machine or
  // container that shares the folder: only the writer's lock tells that it still writes the file.
  int removed = 0;
  for (const std::string& host : temporaries) {
    if (core::RemoveUnheldFile(host)) ++removed;
  }
  return removed;
}

}  // namespace winapi
