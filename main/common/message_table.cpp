/*
 * Turns message numbers and failed statuses into the Japanese text the clerk reads, and shows it
 * in boxes titled gstrTitle. Numbered messages come from a fixed table, while a work-database
 * failure is worded from its error code by WorkDbReason, whose empty answer sends ShowFailure back
 * to core::FailureWords. Two flags in the shared state b.g, set up by DiskFailureToldOnce, hold a
 * run of disk refusals to a single box.
 */
#include "main/common/message_table.h"

#include <array>

#include "platform/core/failure_words.h"
#include "platform/workdb/errors.h"

namespace common {
namespace {

struct Message {
  const char* text;
  int style;
};
// The position is the message number: code 1 is entry 0 and code 21, the displacement message, is
// entry 20. An entry put in or taken out in the middle renumbers every message after it.
constexpr std::array<Message, 29> kMessages{{
    {"年月の範囲外です。", 48},
    {"検索データが未入力です。", 48},
    {"Ｎｏ選択が未入力です。", 48},
    {"データが存在しません。", 48},
    {"部品コードが未入力です。", 48},
    {"部品ｺｰﾄﾞは５桁以上です。", 48},
    {"入力型式の入力が不正です。", 48},
    {"摘要合計が10,000,000円を超えています。", 48},
    {"対象データがありません。", 48},
    {"範囲外が選択されました。", 48},
    {"該当類別型式は登録されてません。", 48},
    {"該当車種型式は登録されてません。", 48},
    {"該当部品ｺｰﾄﾞは登録されてません。", 48},
    {"検索データが150件を超えます。", 48},
    {"商品を指定して下さい。", 48},
    {"部品コードの上書きは出来ません。", 48},
    {"純正部番を設定してください。", 48},
    {"当該純正部番は登録されてません。", 48},
    {"商品の選択をして下さい。", 48},
    {"恐れ入りますが類別・車種型式入力又は、ＫＥＹ車名の選択を願います。", 48},
    {"排気量の該当データが見つかりません。 Code=1", 16},
    {"表示されていないデータがあります。\rご注意ください", 48},
    {"絞り込み条件を選択して下さい。", 48},
    {"[選択部番一覧]作業ファイルが作成できませんでした。", 16},
    {"車体番号は６桁か７桁を入力して下さい", 48},
    {"絞り込み条件を指定してください", 48},
    {"入力した車体番号は範囲外です。", 48},
    {"１００件以上存在します。年月または車体番号を入力して検索し直して下さい。", 48},
    {"絵目次関連のファイルが不正です。", 48},
}};

// Why the work database refused, in the program's words; "" for a failure that is not the
// engine's (a missing field, no current row).
std::string WorkDbReason(const core::Status& failure) {
  // A case added here also moves that code in ShowFailure from the general failure words to the
  // "not kept" wording, because callers test this text for being empty.
  switch (failure.code()) {
    case workdb::kErrDiskFull:
      return "ディスクの空き容量が足りません。";
    case workdb::kErrDiskIo:
    case workdb::kErrCannotWrite:
      return "作業データベースに書き込めません。";
    case workdb::kErrUnrecognizedFormat:
    case workdb::kErrNoSuchTable:
      return "作業データベースが壊れています。";
    case workdb::kErrSql:
      return "作業データベースのエラーです。";
    case workdb::kErrDataTypeConversion:
      return "データ型変換エラーです。";
    default:
      return "";
  }
}

}  // namespace

bool MessageText(int code, std::string& text, int& style) {
  // Checked before the subtraction below is used as an index; on false, text and style keep what
  // the caller had in them.
  if (code < 1 || code > static_cast<int>(kMessages.size())) return false;
  text = kMessages[code - 1].text;
  style = kMessages[code - 1].style;
  return true;
}

void ShowMessage(Bxmr& b, int code) {
  std::string text;
  int style = 0;
  if (!MessageText(code, text, style)) return;
  b.host.MsgBox(text, style, b.g.gstrTitle);
}

std::string RefusalText(std::string_view not_kept, const core::Status& failure) {
  const std::string why = WorkDbReason(failure);
  // A full disk gives three lines: the sentence, the reason and the number. Without a known reason
  // the middle line goes together with its "\r", so no blank line appears.
  return std::string(not_kept) + (why.empty() ? "" : "\r" + why) +
         "\rErrCode= " + std::to_string(failure.code());
}

std::string WorkDbFailureText(const core::Status& failure) {
  if (WorkDbReason(failure).empty()) return "";
  return RefusalText(kLinesNotKept, failure);
}

void ShowFailure(Bxmr& b, const core::Status& failure) {
  const std::string ours = WorkDbFailureText(failure);
  // Only these three codes can be silenced; a damaged file or an SQL error gets its box every
  // time, even under a guard.
  const bool disk = failure.code() == workdb::kErrDiskFull || failure.code() == workdb::kErrDiskIo ||
                    failure.code() == workdb::kErrCannotWrite;
  if (disk && b.g.disk_failure_once) {
    if (b.g.disk_failure_reported) return;
    b.g.disk_failure_reported = true;
  }
  b.host.MsgBox(ours.empty() ? core::FailureWords(failure) : ours, forms::kMbCritical,
                b.g.gstrTitle);
}

core::Status DamagedDiscFile(int code, std::string_view win_path) {
  return core::Status::InWords(code, "該当ファイル(" + std::string(win_path) + ")が不正です")
      .About(win_path);
}

core::Status MissingDiscFile(int code, std::string_view win_path) {
  return core::Status::InWords(code, "該当ファイル(" + std::string(win_path) + ")がありません")
      .About(win_path);
}

// outer_ takes the flag's value before the body sets it. Only the outermost guard clears the
// reported flag, so a guard made inside another after the box was shown stays silent too.
DiskFailureToldOnce::DiskFailureToldOnce(Bxmr& b) : g_(b.g), outer_(b.g.disk_failure_once) {
  if (!outer_) g_.disk_failure_reported = false;
  g_.disk_failure_once = true;
}

// Puts back the value found at construction, so the end of an inner guard leaves the outer one in
// force; guards must therefore end in reverse order of their making.
DiskFailureToldOnce::~DiskFailureToldOnce() { g_.disk_failure_once = outer_; }

}  // namespace common
