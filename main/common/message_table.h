// The numbered messages of the screens (ShowMessage codes 1 to 29) and the box of a trapped
// failure, both titled gstrTitle.
#ifndef MAIN_COMMON_MESSAGE_TABLE_H_
#define MAIN_COMMON_MESSAGE_TABLE_H_

#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace common {

// The text and style of message `code` (1..29); false for any other code.
bool MessageText(int code, std::string& text, int& style);
// Shows message `code` titled gstrTitle and waits; any other code shows nothing.
void ShowMessage(Bxmr& b, int code);

// The box of a trapped failure: the failure's own text, critical icon, titled gstrTitle.
void ShowFailure(Bxmr& b, const core::Status& failure);

}  // namespace common

#endif  // MAIN_COMMON_MESSAGE_TABLE_H_
