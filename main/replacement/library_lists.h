// The lists the catalogue export library gives for the goods number of the current line
// (gstrCurBxmrBno): its alternatives (Vornppd_out) and the sets along its chain (Vornssd_out),
// read as the alternative-part and set-part screens read them.
//
// An answer is a text of 10,000 characters (after decoding from Shift-JIS) in which records of
// 139 characters follow each other from its start; a record that is empty or all blanks ends the
// list. The answer holds 71 whole records; a 72nd is cut short and read with what it has.
#ifndef MAIN_REPLACEMENT_LIBRARY_LISTS_H_
#define MAIN_REPLACEMENT_LIBRARY_LISTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace replacement {

inline constexpr std::size_t kRecordChars = 139;

enum class LibraryList { kAlternatives, kSets };

// Asks the library for the list of gstrCurBxmrBno with the opening values gstrVornKey1 and
// gstrVornKey2 (trimmed); the records of the answer. A failure status means that the library
// could not be used, or that the part-chain or set file it names is damaged or does not give the
// sets of a succession by a set (common::DamagedDiscFile, about that file), or that there is no
// set file for such a succession (common::MissingDiscFile): never an empty list.
core::Result<std::vector<std::string>> FetchLibraryList(common::Bxmr& b, LibraryList list);

// What a screen tells of a list it could not fetch: a failure already in the program's words
// (a damaged disc file) by those words, any other as `otherwise`.
std::string FetchFailureText(const core::Status& failure, std::string_view otherwise);

// The records of a decoded answer, up to the first empty or blank one.
std::vector<std::string> AnswerRecords(std::string_view answer);

// The part number of a record: characters 4-17 when character 15 is "-", else 4-14.
std::string RecordPartNo(std::string_view record);

// A price field of a record (digits) as the lists show it: digit groups, no leading zeros, a
// zero price empty ("#,###,###"); a field that is no number stays as it is.
std::string ListPrice(std::string_view digits);

// The library's key of a goods number without hyphens: the number followed by two blanks, cut
// to 12 characters.
std::string LibraryPartKey(std::string_view goods_number);

// The searched goods number as both screens show it: with a hyphen after its 5th character, and
// for a number of more than 10 characters another before its last two.
std::string SearchedNumberText(std::string_view goods_number);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_LIBRARY_LISTS_H_
