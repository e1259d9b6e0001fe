// The numbered messages that the estimate lines show.
#ifndef MAIN_MAINSCREEN_ESTIMATE_MESSAGES_H_
#define MAIN_MAINSCREEN_ESTIMATE_MESSAGES_H_

#include "main/startup/bxmr.h"

namespace mainscreen {

inline constexpr int kMsgTotalTooLarge = 8;  // "摘要合計が10,000,000円を超えています。"
inline constexpr int kMsgPartCodeNotFound = 13;  // "該当部品ｺｰﾄﾞは登録されてません。"
inline constexpr int kMsgTooManyLines = 14;  // "検索データが150件を超えます。"
inline constexpr int kMsgNoOverwrite = 16;   // "部品コードの上書きは出来ません。"

// Shows the message of `code` (one of the above) titled gstrTitle and waits.
void ShowEstimateMessage(startup::Bxmr& b, int code);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_ESTIMATE_MESSAGES_H_
