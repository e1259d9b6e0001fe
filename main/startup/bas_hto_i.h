// basHtoI: process lists and the environment tests; funlib: the order-entry program check;
// basShell: the window list and the catalogue program's activation; baswBxmr14: the CD-drive
// list of the catalogue export library.
//
// Program names compare by base name, without case and with or without ".exe": the order-entry
// program may run as UOE.EXE or as UOE. A program runs only when its process runs as this user:
// on a machine that several clerks share, another user's programs are out of reach of this
// user's exchange and count as none.
#ifndef MAIN_STARTUP_BAS_HTO_I_H_
#define MAIN_STARTUP_BAS_HTO_I_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/common/bxmr.h"

namespace startup {

// --- basHtoI
// True when some program of this user is `name`: base names compared without case, with or
// without ".exe" (a program whose name merely contains `name` does not count).
bool IsProcessRunning(common::Bxmr& b, std::string_view name);
// The running processes, at most 1025; their number.
std::int32_t ListProcessesNT(common::Bxmr& b, std::vector<common::ProcessEntry>& list);
std::int16_t ListProcesses9x(common::Bxmr& b, std::vector<common::ProcessEntry>& list);
// The platform is of the NT family here.
bool IsWinNT();
// "C:\RX-Pocket" or "C:\Quorin\RX-Pocket" exists.
bool HandheldFolderExists(common::Bxmr& b);
// The send class ([ExtApp] Send_Class) as every part of the program reads it: the whole part
// of the number the text reads as ("4", "04", "4.0" and "+4" are all class 4); none for a text
// that is no number.
std::optional<double> SendClassNumber(const common::Bxmr& b);
// Send class the number 2 and the online mode "HARROW" (any case); a send class that is no
// number is not the online-program mode.
bool IsHarrowMode(common::Bxmr& b);

// --- funlib
// Starts VORNDir\UOE\UOE.EXE when no running program of this user has a name ending in
// UOE.EXE. True when it has started the program now (the exchange then gives it time to come
// up).
bool ProcessUoeCheck(common::Bxmr& b);

// --- basShell
// The catalogue program's main window title.
inline constexpr char kCatalogWindowTitle[] = "QVA010 Quorin Vorn for Windows [1]";
// Activates the catalogue program's window, or starts `path` with the start token. False when
// the windows cannot be enumerated or the program could not be started.
bool ActivateOrStartCatalog(common::Bxmr& b, std::string_view path);
// Rebuilds gudtWindows; non-zero when the list was made.
int EnumTopWindows(common::Bxmr& b);
// The text cut at its first NUL, then without everything up to its last backslash.
std::string FileNameOnly(std::string_view value);

// --- baswBxmr14
// The configured CD drives as "D:\*E:\*"; count is Drive_Max.
void GetCDDriveList(common::Bxmr& b, std::int16_t& count, std::string& list);

}  // namespace startup

#endif  // MAIN_STARTUP_BAS_HTO_I_H_
