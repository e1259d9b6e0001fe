// File functions with the semantics of the VB run time, on Windows paths.
//
// Every path is a Windows path, mapped through a Root (paths.h). Failures come back as a status
// carrying the VB error number (53 file not found, 58 file already exists, 62 input past end of
// file, 70 permission denied, 75 path/file access error, 76 path not found); nothing throws.
#ifndef PLATFORM_WINAPI_FILES_H_
#define PLATFORM_WINAPI_FILES_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"

namespace winapi {

enum DirAttributes : int {
  kDirNormal = 0,      // files only
  kDirDirectory = 16,  // files and folders (never "." and "..")
};

// VB `Dir`: the names (as stored) in the folder of `pattern` that its last component matches
// (MatchesPattern), sorted without case; a pattern ending in "\" stands for every name in the
// folder. Empty when nothing matches or the folder is missing.
std::vector<std::string> Dir(const Root& root, std::string_view pattern,
                             int attributes = kDirNormal);
// The first name Dir would return, "" when none: the form `Dir(path)` takes in the callers.
std::string DirFirst(const Root& root, std::string_view pattern, int attributes = kDirNormal);

bool FileExists(const Root& root, std::string_view path);  // a file, not a folder
bool IsDirectory(const Root& root, std::string_view path);

// Last modification time (VB `FileDateTime`), of a file or a folder.
core::Result<std::chrono::system_clock::time_point> FileDateTime(const Root& root,
                                                                 std::string_view path);
core::Result<std::int64_t> FileLen(const Root& root, std::string_view path);
// The bytes a program may still write on the drive that holds `path` (a file or a folder).
core::Result<std::uint64_t> DiskFree(const Root& root, std::string_view path);

// VB `Kill`: deletes the files that the pattern's last component matches (53 when none, and for
// a pattern without a file name such as "C:\SEND\" or ""; 70 for a file held under Lock Write,
// see File).
core::Status Kill(const Root& root, std::string_view pattern);
// Deletes the one file `path` names (no wildcards): a plain file as Kill does, or a symbolic link
// in its place, whether its target exists or not; the link goes, never what it points to. 53 when
// nothing or a folder is there.
core::Status KillFileOrLink(const Root& root, std::string_view path);
// VB `Name old As new`: renames a file or folder (53 when `from` is missing, 58 when `to`
// exists, 70 when `from` is held under Lock Write, 75 when `from` is the root of a drive).
core::Status Name(const Root& root, std::string_view from, std::string_view to);
// VB `FileCopy`: copies a file, replacing the target; 70 when the target is held under
// Lock Write by another open file, 75 when the source or the target is no plain file.
core::Status FileCopy(const Root& root, std::string_view from, std::string_view to);
// The bytes of the file's first line, without its line end (CR LF, LF or CR), read without
// reading the rest of the file: 62 when the file is empty, 75 when the line is longer than
// `limit` bytes (it is then not read further) or the path names no plain file (a FIFO is never
// waited on).
core::Result<std::string> ReadFirstLine(const Root& root, std::string_view path,
                                        std::size_t limit);
core::Status MkDir(const Root& root, std::string_view path);  // 75 when it exists
core::Status RmDir(const Root& root, std::string_view path);  // 75 when not empty

// An open file in one of the modes of VB `Open`.
//
// Lock Write is an advisory lock (an open-file-description lock of fcntl) that every file of
// this layer honours, in this process and in others: while one file holds it, opening the same
// file for writing (any mode but Input), with or without Lock Write, fails with 70; reading stays
// possible. A file opened for writing without Lock Write holds a shared lock, so that Lock Write
// waits for no one and fails with 70 while others write.
class File {
 public:
  enum class Mode {
    kInput,       // read line by line
    kOutput,      // create or truncate, write
    kAppend,      // create when missing, write at the end
    kBinary,      // create when missing, read and write at a position
    kBinaryRead,  // Binary Access Read: an existing file, read at a position (read-only discs)
  };
  enum class Lock { kShared, kWrite };

  static core::Result<File> Open(const Root& root, std::string_view path, Mode mode,
                                 Lock lock = Lock::kShared);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes

  // `Print #f, text`: the Shift-JIS form of `utf8` followed by CR LF.
  core::Status PrintLine(std::string_view utf8);
  // Raw bytes at the current position (Output, Append; Binary: at the position).
  core::Status Write(std::string_view bytes);

  // `Line Input #f`: the next line, decoded from Shift-JIS; CR LF, LF or CR end a line.
  // 62 at the end of the file.
  core::Result<std::string> LineInput();
  // True when no byte is left to read (Input; Binary after the last Get or Put).
  bool Eof() const;

  // Binary: `Get`/`Put` at a 1-based byte position (BinaryRead: `Get` only). Get returns fewer
  // bytes at the end.
  core::Result<std::string> Get(std::int64_t position, std::size_t length);
  core::Status Put(std::int64_t position, std::string_view bytes);
  core::Result<std::int64_t> Lof() const;
  // Cuts the file to `length` bytes (Output, Append, Binary): a writer takes back what it added.
  core::Status SetLength(std::int64_t length);

  core::Status Close();

 private:
  File(int fd, Mode mode) : fd_(fd), mode_(mode) {}

  int fd_ = -1;
  Mode mode_ = Mode::kInput;
  std::string input_;  // Input: the whole file, read at open
  std::size_t input_pos_ = 0;
  std::int64_t pos_ = 0;  // Binary: the next position for Eof
};

// The forms of the names of temporary files beside a file, the number a fresh one of nine
// digits (core::CreateFreshFile; the writers of earlier versions put their process id there):
// "<name>.tmp<number>" (the order hand-off's files, the profile writer's) and
// "<name>.<number>.TMP" (the link tools' answers).
enum class TemporaryForm { kDotTmpNumber, kDotNumberTmp };

// A file written whole or not at all, for a file that another program may read at any moment
// (the exchange files of the order-entry program): the bytes go to a temporary file beside it,
// "<name>.tmp<number>" (or the other form), and Commit syncs that and renames it over the file
// in one step. Dropped without Commit (a failed write), it removes its temporary file and the
// file stays as it was; a program killed while writing leaves only the temporary file
// (RemoveStaleTemporaries), which is held under a lock for as long as it is written, so that no
// sweep takes it meanwhile. With Lock::kWrite the temporary file is held under Lock Write while
// it is written, and a file that another program holds under Lock Write is not replaced (70, at
// Open and at Commit). The temporary file is created new under a fresh name, never through a
// link planted under it and never over another writer's file, held or left over (the folder may
// be shared by programs of several machines or containers, whose process ids coincide); should
// every name drawn be taken, the failure (58) names the temporary file that was in the way. A
// link in the file's place is refused (75), as every writer here refuses one.
class ReplacingFile {
 public:
  static core::Result<ReplacingFile> Open(const Root& root, std::string_view path,
                                          File::Lock lock = File::Lock::kShared,
                                          TemporaryForm form = TemporaryForm::kDotTmpNumber);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // without Commit: the temporary file goes

  // Raw bytes at the end of what was written so far.
  core::Status Write(std::string_view bytes);
  // Puts the bytes written in the file's place. On failure the temporary file goes.
  core::Status Commit();

 private:
  ReplacingFile(int fd, std::string target, std::string temp, bool lock_write)
      : fd_(fd), target_(std::move(target)), temp_(std::move(temp)), lock_write_(lock_write) {}
  void Drop();

  int fd_ = -1;
  std::string target_;  // host paths
  std::string temp_;
  bool lock_write_ = false;
};

// Removes what writers killed while writing left beside the files that `pattern` names (its
// last component may hold wildcards, as for Dir): a file "<name>.tmp<digits>" (or of the other
// form; a fresh number or an earlier version's process id) that no writer holds
// (core::RemoveUnheldFile), whatever number it bears: the folder may be shared with programs of
// other machines or containers, whose ids mean nothing here. A file that a writer holds stays;
// it may be writing it now. Returns the number of files removed.
int RemoveStaleTemporaries(const Root& root, std::string_view pattern,
                           TemporaryForm form = TemporaryForm::kDotTmpNumber);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_FILES_H_
