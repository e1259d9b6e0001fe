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
#include "platform/core/status.h"

namespace common {

// The text of a record-manager status in the status box.
std::string BtrieveStatusText(std::int16_t status);
// The box "BtrieveError" CR status text, style 16, title gstrTitle.
void ShowBtrieveError(Bxmr& b, std::int16_t status);
// What a status of an open or a read of a catalogue file answers. The line is drawn here, once,
// for every reader: 0, the record is there; 4 (key not found) and 9 (end of file), a whole file
// does not hold it; any other status is the file's fault: missing (12), damaged or unreadable
// (2: cut, grown, emptied, foreign, a read the disc fails), not readable (46), and the rest.
enum class CatalogAnswer { kFound, kNotFound, kFileFault };
CatalogAnswer AnswerOf(std::int16_t status);
inline bool IsFileFault(std::int16_t status) {
  return AnswerOf(status) == CatalogAnswer::kFileFault;
}

// The line of a status box that names the catalogue file `file_name` at fault by its Windows
// path: "\r該当ファイル(Q:\BXMR\SYOTB.BTR)がありません" for a missing file (12),
// "\r該当ファイル(Q:\BXMR\SYOTB.BTR)が不正です" for any other fault; empty for 0, 4 and 9.
std::string CatalogFaultLine(const Bxmr& b, std::string_view file_name, std::int16_t status);
// The failure that a fault status of `file_name` is, in the words of its status box
// ("BtrieveError" CR the status text and the line naming the file), about that file.
core::Status CatalogFault(const Bxmr& b, std::string_view file_name, std::int16_t status);
// The status box of a status of the catalogue file `file_name`: "BtrieveError" CR the status
// text and, for a fault, the line naming the file. Style 16, title gstrTitle.
void ShowCatalogError(Bxmr& b, std::string_view file_name, std::int16_t status);
// A status that is the file's fault: its status box (ShowCatalogError), and true; 0, 4 and 9
// give false and show nothing.
bool ReportCatalogFault(Bxmr& b, std::string_view file_name, std::int16_t status);
// The same for the look-ups made for every row of a list or every code typed: a file is told
// once until the list of files told is cleared (each translation run, each build of the goods
// groups and each notes text clears it), and is not read as found or absent meanwhile either.
bool ReportCatalogFaultOnce(Bxmr& b, std::string_view file_name, std::int16_t status);
// A failure about a catalogue disc file (its file() is set), told once in the same way (by its
// own words): true for such a failure, told now or before; false, nothing shown, for any other.
bool ReportFileFailureOnce(Bxmr& b, const core::Status& failure);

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

// The look-ups. Each returns -1 after a trapped failure (the status box has been shown), the
// status when the file is at fault (told: GetPoext at every look-up, the others once,
// ReportCatalogFaultOnce), else as follows.
// GetCrshn: gstrMkrCode + gstrShaName in CRSHN.BTR: 0 found, 4 absent.
std::int16_t GetCrshn(Bxmr& b);
// GetShncd: a code of two significant characters becomes those two and "0" (in the caller's
// variable) first; 0 found, 4 absent.
std::int16_t GetShncd(Bxmr& b, std::string& code);
// GetTkext: 0 with the note's texts, or with blank texts for a code that TKEXT.BTR does not
// hold; a blank code names no note and reads as blank texts without the file.
std::int16_t GetTkext(Bxmr& b, std::string& code);
// GetPoext: 0 found; an absent code blanks gudtPoext and gives 0 as well.
std::int16_t GetPoext(Bxmr& b, std::string& code);
// GetPcdnm: key 1 (part code), the code unchanged; 0 found, 4 absent.
std::int16_t GetPcdnm(Bxmr& b, std::string& code);

}  // namespace common

#endif  // MAIN_COMMON_BAS_BTRIEVE_H_
