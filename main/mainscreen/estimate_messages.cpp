/*
 * Maps a message code to its Japanese text and shows it in an exclamation box titled gstrTitle; a
 * code outside the four cases returns before the box, so nothing appears.
 */
#include "main/mainscreen/estimate_messages.h"

#include "main/startup/host.h"

namespace mainscreen {

void ShowEstimateMessage(startup::Bxmr& b, int code) {
  const char* text = nullptr;
  switch (code) {
    case kMsgTotalTooLarge:
      text = "摘要合計が10,000,000円を超えています。";
      break;
    case kMsgPartCodeNotFound:
      text = "該当部品ｺｰﾄﾞは登録されてません。";
      break;
    case kMsgTooManyLines:
      text = "検索データが150件を超えます。";
      break;
    case kMsgNoOverwrite:
      text = "部品コードの上書きは出来ません。";
      break;
    default:
      return;
  }
  b.host.MsgBox(text, startup::kMbExclamation, b.g.gstrTitle);
}

}  // namespace mainscreen
