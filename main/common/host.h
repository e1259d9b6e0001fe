// What the start-up and the shared services need of the machine: settings files, files and
// folders, message boxes, the mouse pointer, processes and the windows of other programs.
//
// Paths are Windows paths as the settings write them (C:\USR\VORN\BEX1.MDB); the host resolves
// them. Texts are UTF-8. The program has one real host (real_host.h) on the platform layers;
// tests use an in-memory double.
#ifndef MAIN_COMMON_HOST_H_
#define MAIN_COMMON_HOST_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/common/bxmr_state.h"
#include "platform/core/status.h"
#include "platform/forms/types.h"

namespace common {

// One running process: its id, the file name of its program and whether it runs as this user
// (only such a program can be reached by the exchange, docs/dde.md).
struct ProcessEntry {
  std::int32_t pid = 0;
  std::string exe;
  bool this_user = true;
};

// A file being written by one of the exchange writers: opened, written, closed within one call.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // The bytes as they go into the file (the writers encode Shift-JIS themselves).
  virtual core::Status Write(std::string_view bytes) = 0;
  // Closes the file; a replaced file is put in its place only now.
  virtual core::Status Close() = 0;
  // Closes the file and takes back what this opening wrote: a replaced file stays as it was
  // before the opening, an appended one is cut back to the length it had when it was opened.
  virtual void Discard() = 0;
};

// kReplace: written whole beside its name and put in its place when closed, so that no reader
// (nor a later start, after this program was killed) finds it cut or empty under its name;
// kAppend: created when missing, written at the end.
enum class OutputMode { kReplace, kAppend };

// A folder held for this program alone (Host::HoldFolder); let go when destroyed.
class FolderHold {
 public:
  virtual ~FolderHold() = default;
};
// What HoldFolder fails with while another program holds the folder, and when the folder is
// not there.
inline constexpr int kErrFolderHeld = 183;
inline constexpr int kErrFolderMissing = 76;

class Host {
 public:
  virtual ~Host() = default;

  // The Windows directory as the machine names it (also when that folder is missing), "" when
  // the machine names none.
  virtual std::string WindowsDirectory() = 0;
  // True when another copy of this program already runs.
  virtual bool PreviousInstance() = 0;

  // Profile strings of `file`: the value of section/key, or `default_value` when missing.
  virtual std::string GetProfileString(std::string_view file, std::string_view section,
                                       std::string_view key, std::string_view default_value) = 0;
  // Writes section/key = value; no value deletes the key, no key deletes the section.
  // Returns false when the file cannot be written.
  virtual bool WriteProfileString(std::string_view file, std::string_view section,
                                  const std::optional<std::string>& key,
                                  const std::optional<std::string>& value) = 0;

  // The name of the file or folder `path` names as the directory stores it ("" when none).
  virtual std::string Dir(std::string_view path) = 0;
  // Last-modified time of the folder `path` (seconds); none when it is not a folder.
  virtual std::optional<std::int64_t> FolderTime(std::string_view path) = 0;
  // The bytes still free on the drive that holds `path`; none when that cannot be told.
  virtual std::optional<std::uint64_t> FreeSpace(std::string_view path) = 0;
  virtual core::Status Kill(std::string_view path) = 0;
  // Copies src to dst, replacing dst.
  virtual core::Status FileCopy(std::string_view src, std::string_view dst) = 0;
  // Renames from to to, replacing to in one step.
  virtual core::Status Rename(std::string_view from, std::string_view to) = 0;
  // Opens the file for output and closes it again: the file exists and is empty.
  virtual core::Status Truncate(std::string_view path) = 0;
  // The bytes of the file's first line, without its line end (CR, LF or CR LF); fails for a
  // first line longer than kFirstLineLimit bytes, which is then not read further, and for what
  // is no plain file.
  virtual core::Result<std::string> ReadFirstLine(std::string_view path) = 0;
  static constexpr std::size_t kFirstLineLimit = 4096;
  // The host path of a Windows path, for the layers that open files themselves.
  virtual std::string HostPath(std::string_view path) = 0;
  // Opens a file for writing. With `lock_write` other programs may read it but not write it
  // while it is open (70 when another program holds it so).
  virtual core::Result<std::unique_ptr<OutputFile>> OpenOutput(std::string_view path,
                                                               OutputMode mode,
                                                               bool lock_write) = 0;
  // Removes the temporary files that writers of a program killed while writing left beside the
  // files `path` names (its last component may hold wildcards); one that a writer holds stays.
  virtual void RemoveLeftovers(std::string_view path) = 0;
  virtual core::Status MkDir(std::string_view path) = 0;
  // Takes the folder `path` for this program alone, without waiting, until the hold is
  // destroyed: every program that holds the folder so, of any user who may write in it, meets
  // the same hold, and one that may only read the folder cannot take it. Fails with
  // kErrFolderHeld while another program (or another hold in this one) has it; with another
  // number when the folder is missing or cannot be held.
  virtual core::Result<std::unique_ptr<FolderHold>> HoldFolder(std::string_view path) = 0;
  // The file name of the program that `path` names, as the directory stores it ("" when none):
  // "X.EXE" names the program file X when there is no X.EXE.
  virtual std::string FindProgram(std::string_view path) = 0;
  // The host folder of the exchange's sockets: private to this user, never the installation's
  // root.
  virtual std::string RuntimeDirectory() = 0;

  // A message box (style and answer: the forms layer's kMb… and kId… values).
  virtual int MsgBox(std::string_view prompt, int style, std::string_view title) = 0;
  // Lets pending window messages run once; what the clerk does meanwhile is taken once the
  // running handler has ended (forms::Application::DoEvents).
  virtual void DoEvents() = 0;
  // The same for a wait that is meant to take the clerk's input, inside the running handler.
  virtual void DoEventsTakingInput() { DoEvents(); }
  virtual void SetMousePointer(int shape) = 0;

  // Starts a program from its argument vector (argv[0] the program's Windows path), in a
  // normal, focused window; never through a shell.
  virtual core::Status StartProgram(const std::vector<std::string>& argv) = 0;
  // The running processes; fails when the list cannot be taken.
  virtual core::Result<std::vector<ProcessEntry>> Processes() = 0;
  // The top-level windows in the platform's order; fails when they cannot be enumerated.
  virtual core::Result<std::vector<WindowInfo>> TopWindows() = 0;
  virtual bool IsIconic(std::uint64_t hwnd) = 0;
  // Shows a window normally (restores a minimised one).
  virtual void ShowWindowNormal(std::uint64_t hwnd) = 0;
  // Brings it to the top, activates it and gives it the keyboard focus.
  virtual void ActivateWindow(std::uint64_t hwnd) = 0;

  // Ends the program at once: no window receives closing events.
  virtual void EndProgram() = 0;
};

}  // namespace common

#endif  // MAIN_COMMON_HOST_H_
