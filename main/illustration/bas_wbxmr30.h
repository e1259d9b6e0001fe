// The module of the illustration index viewer fWBxmr30: the group and reference files of the
// catalogue disc, the temporary image and hot-spot pair the image window shows, the pick table,
// the picked references into the estimate and the print header.
//
// All files are read and written as bytes; the fields of the records are Shift-JIS and their
// widths count bytes. The state lives in b.g.illust. The record layouts and the files the
// viewer writes are described in docs/illustration.md.
#ifndef MAIN_ILLUSTRATION_BAS_WBXMR30_H_
#define MAIN_ILLUSTRATION_BAS_WBXMR30_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/core/clock.h"

namespace illustration {

// The message of the main window when the index cannot be opened
// ("絵目次関連のファイルが不正です。").
inline constexpr int kMsgIllustrationFiles = 29;
// The message of a full estimate ("検索データが150件を超えます。").
inline constexpr int kMsgTooManyLines = 14;
inline constexpr int kMaxEstimateLines = 150;
// The box of a picked code that the part-code catalogue does not hold.
inline constexpr char kUnknownPartCodeText[] = "部品ｺｰﾄﾞに該当する商品ｺｰﾄﾞが存在しません。";
// The hint of the name label after opening and after a page change.
inline constexpr char kPickHint[] = "ｺﾉ 部分ｦ ﾏｳｽ ﾃﾞ ﾋﾟｯｸ ｽﾙﾄ ｶｰｿﾙ ｶﾞ 移動ｼﾏｽ";

// Reads ILLUST\BEXGROUP.TXT of the catalogue disc into GroupList (at most 4 groups; more are
// left out with a line on the program's log). 0 read (also when the file cannot be opened: the
// list stays as it was), -1 the file does not exist.
std::int16_t ReadBexGroup(common::Bxmr& b);

// Reads the references of group `group` (1 … group count) from ILLUST\BEXLOC.TXT into the page:
// the records whose image name is the group key's first 8 bytes, while the group's image file
// exists under that name in upper case; at most 20 (more are left out with a log line); a record
// whose positions are not whole numbers is left out. 0 when at least one reference was stored,
// -1 otherwise (the page is then unchanged).
std::int16_t ReadBexLoc(common::Bxmr& b, std::uint8_t group);

// Writes the temporary pair of the page: <TEMPDIR>\<instance>BEXA.BMP from the page's .IMG
// file, and <instance>BEXA.LOC beside it. Both are written under names of their own first and
// take their places only when both were written, so that a failure leaves the pair shown before.
// Sets ImagePath and HotSpotPath. -1 written, 0 failed. A file of the pair that could not be
// written (a full disk, a failing one, a missing temporary folder) is told here in its box
// (kPairNotWrittenText, the file and why) and sets `*told`; a page whose image gives no pair
// (missing or empty) is not told here.
std::int16_t MakeIllustFiles(common::Bxmr& b, bool* told = nullptr);
// The first line of the box of a pair that could not be written.
inline constexpr char kPairNotWrittenText[] = "絵目次の一時ファイルを作成できませんでした。";

// Converts an image file (2100-byte records, 2048 bytes of image each) into a temporary image
// file (5 header bytes, then the records' image bytes). -1 converted, 0 the source is empty or
// missing (the target is then deleted).
std::int16_t ConvertIllustFile(common::Bxmr& b, const std::string& source,
                               const std::string& target);

// The hot-spot file of a page for an image file of `image_length` bytes.
std::string HotSpotText(const common::IllustPage& page, std::int64_t image_length);

// Opens the viewer on group 1: an open viewer is unloaded first (its temporary files go), the
// page read, the temporary pair written, the viewer loaded and shown modeless. -1 shown, 0 failed
// (`*told` set when the failure was a pair not written, told by MakeIllustFiles).
std::int16_t ShowIllustration(common::Bxmr& b, bool* told = nullptr);

// The picture-index command of the main window: empties the pick table, reads the group file
// and opens the viewer; message 29 when the disc's files cannot be used (a pair that could not
// be written is told by its own box instead).
void OpenIllustrationIndex(common::Bxmr& b);

// --- the pick table ---
void ClearPickTable(common::Bxmr& b);
// Entry (group, index) takes the code (7 characters) and the name of that reference of the
// current page (trimmed, then filled or cut to 40 bytes of its Shift-JIS form).
void AddPick(common::Bxmr& b, const std::string& code, std::uint8_t group, std::uint8_t index);
void RemovePick(common::Bxmr& b, std::uint8_t group, std::uint8_t index);
bool IsPicked(const common::Bxmr& b, std::uint8_t group, std::uint8_t index);

// Appends one estimate line per picked reference, group by group and index by index (quantity
// 1, state '0', the goods kind from the part-code catalogue), up to 150 lines; a code that the
// catalogue does not hold is told and adds no line. Then the main window's line count and list.
void AddPickedPart(common::Bxmr& b);

// The header of the illustration print-out: "グループ：", the group name in 40 bytes, 23
// spaces, the date "yy-mm-dd", a space and the time "hh:mm".
std::string IllustrationHeader(const std::string& group_name, core::TimePoint when);

// Deletes the temporary pair of this run, when there is one (the viewer's Unload and the end of
// the program).
void DeleteIllustFiles(common::Bxmr& b);

}  // namespace illustration

#endif  // MAIN_ILLUSTRATION_BAS_WBXMR30_H_
