// basBtrieve: the record-manager access pattern, its status box and the single-record look-ups.
//
// Every access: re-create the position block, open the file read-only (a failed open returns
// its status at once, without a close or a message), read into the file's record buffer, close
// without looking at the close status. The second position block serves the look-ups that run
// while another file is being scanned on the first (GetTkext here).
#ifndef MAIN_COMMON_BAS_BTRIEVE_H_
#define MAIN_COMMON_BAS_BTRIEVE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"

namespace common {

// The text of a record-manager status in the status box.
std::string BtrieveStatusText(std::int16_t status);
// The box "BtrieveError" CR status text, style 16, title gstrTitle.
void ShowBtrieveError(Bxmr& b, std::int16_t status);
// The status box of a failure of the catalogue file `file_name`: for a damaged file (status 2:
// cut, emptied, zeroed, grown, of another length than its header says) a further line names it
// by its Windows path, "該当ファイル(Q:\BXMR\SYOTB.BTR)が不正です".
void ShowCatalogError(Bxmr& b, std::string_view file_name, std::int16_t status);
// The line of a status box that names a damaged catalogue file (status 2),
// "\r該当ファイル(Q:\BXMR\SYOTB.BTR)が不正です"; empty for any other status.
std::string DamagedCatalogLine(const Bxmr& b, std::string_view file_name, std::int16_t status);

// A catalogue file that the record manager finds damaged at its open (status 2: a size that
// does not agree with its header, a cut or foreign file): its status box naming it
// (ShowCatalogError), once per file until
// the list of reported files is cleared (each translation run and each build of the goods
// groups clears it), so that a look-up made for every row of a list tells it once. Any other
// open status is not reported here.
void ReportDamagedCatalog(Bxmr& b, std::string_view file_name, std::int16_t open_status);
// A status of the catalogue file `file_name` that finds it damaged (2, at its open or at a read):
// its status box naming the file (ShowCatalogError), and true; any other status is left to the
// caller.
bool ReportDamagedFile(Bxmr& b, std::string_view file_name, std::int16_t status);
// A catalogue file that could not be opened for a look-up the clerk makes at every code typed:
// damaged, it is told once as above; any other status shows its status box.
void ReportUnopenedCatalog(Bxmr& b, std::string_view file_name, std::int16_t open_status);

// The full path of a catalogue file: gstrDataDir "\" name.
std::string CatalogPath(const Bxmr& b, std::string_view file_name);

// One open of a catalogue file on `block` for reading into `record`. Re-creates the block first.
// Returns the open status.
std::int16_t OpenCatalog(Bxmr& b, PosBlock& block, std::string_view file_name,
                         std::span<char> record);
// A read on `block`; key is the key text (UTF-8), replaced by the found record's key.
std::int16_t ReadCatalog(Bxmr& b, std::int16_t operation, PosBlock& block, std::span<char> record,
                         std::string& key, std::int16_t key_number);
// Closes the file on `block`; the status is not looked at by the readers.
void CloseCatalog(Bxmr& b, PosBlock& block, std::span<char> record);
// The record manager's stop operation.
std::int16_t StopRecordManager(Bxmr& b);

// From now on the record manager asks whether a catalogue file is still the file on disk once
// per turn of the windows' loop (every user action begins one) instead of at every open of it:
// every action after a file was replaced reads the new file, and the look-ups of one action
// cost no system call each. Needs b.g.btr and b.app; without either nothing changes.
void CheckCatalogOncePerTurn(Bxmr& b);
// A turn of its own for the record manager: the look-ups after it find the catalogue as it is
// on disk now (the translation run begins with one).
void BeginCatalogTurn(Bxmr& b);

// The look-ups. Each returns the open status when the file cannot be opened, -1 after a
// trapped failure (the status box has been shown), else as follows. Each tells a damaged file
// (ReportDamagedCatalog).
// GetCrshn: gstrMkrCode + gstrShaName in CRSHN.BTR: 0 found, 4 absent.
std::int16_t GetCrshn(Bxmr& b);
// GetShncd: a code of two significant characters becomes those two and "0" (in the caller's
// variable) first; 0 found, 4 absent.
std::int16_t GetShncd(Bxmr& b, std::string& code);
// GetTkext: 0 always (a missing note, or a file that cannot be opened, reads as blank texts).
std::int16_t GetTkext(Bxmr& b, std::string& code);
// GetPoext: 0 found; an absent code blanks gudtPoext and gives 0 as well.
std::int16_t GetPoext(Bxmr& b, std::string& code);
// GetPcdnm: key 1 (part code), the code unchanged; 0 found, 4 absent.
std::int16_t GetPcdnm(Bxmr& b, std::string& code);

}  // namespace common

#endif  // MAIN_COMMON_BAS_BTRIEVE_H_
