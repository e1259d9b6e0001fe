/*
 * Asks the export library for a list by goods number, cuts its fixed-width answer into records and
 * formats numbers and prices for display. FetchLibraryList encodes the keys to Shift-JIS, makes
 * the call, turns the library's file codes into failures and passes the decoded text to
 * AnswerRecords. The other functions work only on their arguments.
 */
#include "main/replacement/library_lists.h"

#include "main/common/message_table.h"
#include "main/goods/resolvers.h"
#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace replacement {
namespace vb = text::vb;

core::Result<std::vector<std::string>> FetchLibraryList(common::Bxmr& b, LibraryList list) {
  common::BxmrState& g = b.g;
  bxmr32::ExportLibrary& library = goods::ExportLibraryOf(b);
  std::string key1 = text::ToSjis(vb::Trim(g.gstrVornKey1));
  std::string key2 = text::ToSjis(vb::Trim(g.gstrVornKey2));
  std::string part_key = text::ToSjis(LibraryPartKey(g.gstrCurBxmrBno));
  // Filled with blanks beforehand, so any part the library leaves unwritten reads as a blank
  // record and ends the list.
  std::string answer(bxmr32::kListAnswerSize, ' ');
  core::Result<std::int32_t> asked = list == LibraryList::kAlternatives
                                         ? library.Vornppd_out(key1, key2, part_key, 0, answer, 0)
                                         : library.Vornssd_out(key1, key2, part_key, answer, 0);
  if (!asked.ok()) return asked.status();
  // A call that went through can still return a file code, so the value is checked after the
  // status.
  if (asked.value() == bxmr32::kPartFileDamaged) {
    return common::DamagedDiscFile(asked.value(), vb::Trim(g.gstrVornKey1));
  }
  if (asked.value() == bxmr32::kSetFileDamaged) {
    return common::DamagedDiscFile(asked.value(), vb::Trim(g.gstrVornKey2));
  }
  if (asked.value() == bxmr32::kNoSetFile) {
    return common::MissingDiscFile(asked.value(), vb::Trim(g.gstrVornKey2));
  }
  return AnswerRecords(text::FromSjis(answer));
}

std::string FetchFailureText(const core::Status& failure, std::string_view otherwise) {
  return failure.cause() == core::Cause::kInWords ? failure.message() : std::string(otherwise);
}

std::vector<std::string> AnswerRecords(std::string_view answer) {
  std::vector<std::string> records;
  // Positions count from 1, so records start at 1, 140, 279; past the end Mid gives an empty text,
  // which also stops the loop.
  for (std::size_t start = 1;; start += kRecordChars) {
    std::string record = vb::Mid(answer, start, kRecordChars);
    if (vb::Trim(record).empty()) break;
    records.push_back(std::move(record));
  }
  return records;
}

std::string RecordPartNo(std::string_view record) {
  return vb::Mid(record, 15, 1) == "-" ? vb::Mid(record, 4, 14) : vb::Mid(record, 4, 11);
}

std::string ListPrice(std::string_view digits) { return vb::Format(digits, "#,###,###"); }

std::string LibraryPartKey(std::string_view goods_number) {
  // A 10-character number gains two blanks; a 12-character one stays unchanged.
  return vb::Left(std::string(goods_number) + "  ", 12);
}

std::string SearchedNumberText(std::string_view goods_number) {
  const std::string number(goods_number);
  std::string shown = vb::Mid(number, 1, 5) + "-" + vb::Mid(number, 6, 5);
  // 123456789012 gives 12345-67890-12, while 1234567890 stays at 12345-67890.
  if (vb::Len(vb::Trim(number)) > 10) shown += "-" + vb::Right(number, 2);
  return shown;
}

}  // namespace replacement
