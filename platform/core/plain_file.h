#ifndef PLATFORM_CORE_PLAIN_FILE_H_
#define PLATFORM_CORE_PLAIN_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace core {

// How reading a plain file whole ended.
enum class PlainFileRead {
  kRead,      // `*content` holds the whole file
  kMissing,   // nothing is at the path
  kNotPlain,  // a folder, FIFO, device or socket: never waited on, never read
  kTooLarge,  // more than the limit was there (counted as read, so a growing file stops too)
  kFailed,    // it could not be opened or a read failed; errno tells why
};

// Reads the file at `path` (a path of this machine) whole into `*content` with the system's
// calls. Unlike a stream it raises no exception when a read fails. `*content` is cleared first
// and holds the whole file only on kRead.
PlainFileRead ReadPlainFile(const std::string& path, std::string* content,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());

// Opens the plain file at `path` for reading (close-on-exec), never waiting on a FIFO: kRead
// with `*fd` the open file and `*size` its size, or what ReadPlainFile answers for a file it
// cannot read (kMissing, kNotPlain, kFailed), nothing then left open. For a file that is read
// where it is needed rather than whole (ReadPlainFileAt); the caller closes `*fd`.
PlainFileRead OpenPlainFileForRead(const std::string& path, int* fd, std::size_t* size);

// Reads up to `n` bytes at `offset` of the open file `fd` into `*out` (fewer only at the file's
// end), going on after a read that was cut short or interrupted; false with errno when a read
// fails. `*out` is replaced.
bool ReadPlainFileAt(int fd, std::size_t offset, std::size_t n, std::string* out);

// How opening a plain file for writing ended.
enum class PlainFileOpen {
  kOpened,    // `*fd` is the open file
  kLink,      // a symbolic link is in the file's place: never followed, nothing opened
  kNotPlain,  // a FIFO, device or socket is there: nothing opened, never waited on
  kFailed,    // nothing opened; errno tells why (EISDIR for a folder, EEXIST below)
};

// For the files written in a folder that other users or programs can write (the send folder):
// a link planted under a file's name there would otherwise take the write to any file this
// program may write. Both open with close-on-exec, a new file with the permissions 0644.

// Opens the plain file at `path` for writing, created when missing if `flags` (O_WRONLY or
// O_RDWR, with O_CREAT, O_APPEND as wanted) say so, without following a link in its place.
PlainFileOpen OpenPlainFileForWrite(const std::string& path, int flags, int* fd);

// Creates a temporary file at `path` new and exclusive for writing (`flags` O_WRONLY or
// O_RDWR), never through a link, and holds it for as long as it is open (HoldTemporaryFile).
// Its name is this program's own (it holds an instance number no other running copy has), so
// whatever is found under it already is a leftover of an ended program, or planted: that is
// removed (a link itself, never what it points to; a file only when no writer holds it,
// RemoveUnheldFile) and the file created afresh. A file under the name that a writer holds
// stays: kFailed with EEXIST then, and when something is put there again and again.
PlainFileOpen CreateTemporaryFile(const std::string& path, int flags, int* fd);

// Creates a file for writing under a fresh name: `stem`, nine digits drawn at random, then
// `end` ("download.vrn.tmp417093362", "AP0001.DAT.417093362.TMP"), new and exclusive (`flags`
// O_WRONLY or O_RDWR, the permissions `mode` less the umask), never through a link, and holds it
// (HoldTemporaryFile) for as long as it is open. A name under which anything stands already
// (another writer's file, a leftover of a killed one, something planted) is passed over
// untouched and another drawn: no writer waits for another's file, takes it or fails on it,
// whatever the process ids of the writers sharing a folder. `*path` is the name made, and on
// kFailed the last one tried, with errno (EEXIST when every name drawn was taken). Leftovers
// under such names are a sweep's (RemoveUnheldFile).
PlainFileOpen CreateFreshFile(const std::string& stem, std::string_view end, int flags, int* fd,
                              std::string* path, unsigned mode = 0644);

// Replaces the draw of the fresh names' numbers (tests that must meet a name already taken);
// an empty function restores the draw. Not thread-safe: set it before the writers run.
void SetFreshNumbers(std::function<std::uint32_t()> numbers);

// A folder such as the send folder may be shared by the programs of several machines or
// containers, whose process ids mean nothing here: a temporary file is told from a leftover by
// its lock alone. A writer keeps a write lock (an open-file-description lock of fcntl, the whole
// file) on its temporary file from its creation until it is renamed or removed, and a sweep
// removes only a file it can lock itself.

// Takes that lock, without waiting, on the file open as `fd` (for writing): 0, or the errno of
// the refusal (EAGAIN or EACCES while another holds a lock on the file).
int LockWholeFile(int fd);
// True when `path` names the file open as `fd` (no other file put under the name).
bool NamesFile(const std::string& path, int fd);

// Takes that lock on `fd`, the file just created at `path`, and checks that `path` still names
// it. False when another holds it or it is no longer under its name: a sweep took it for a
// leftover before it was locked, and removes it; the writer makes another. On a file system that
// takes no lock the file stays unlocked (true): no sweep can lock it there either.
bool HoldTemporaryFile(int fd, const std::string& path);

// Removes the plain file at `path` when no writer holds it: the lock is taken first, and the
// file removed while it is held and only when `path` still names it, so that neither a writer
// that has just created it nor one that made a new file under the name meanwhile loses it.
// False when a writer holds it, when it is no plain file, when it cannot be opened for writing
// (another user's, which stays for that user's programs) or removed, or where the file system
// takes no lock.
bool RemoveUnheldFile(const std::string& path);

// Sets the permissions of `fd`, a file just made by CreateTemporaryFile that is to take the place
// of `replaced` (a path of this machine): those the new file was given (0644 less the umask),
// with no write access that the file it replaces did not have. What stands under a name in a
// folder others write may be planted, so its set-id, sticky and execute bits, and write access
// beyond a new file's, are never taken over; nor can it take away the read access a new file
// has (the order-entry program of another user reads the files of the send folder). A link, a
// folder or nothing under the name leaves the new file as it was made.
void KeepReplacedFileMode(int fd, const std::string& replaced);

// Writes `bytes` whole to `fd`, going on after a write that was cut short or interrupted; false
// with errno when a write fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace core

#endif  // PLATFORM_CORE_PLAIN_FILE_H_
