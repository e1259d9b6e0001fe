// The numbered messages of the screens: ShowMessage codes 1 to 29, titled gstrTitle.
#ifndef MAIN_COMMON_MESSAGE_TABLE_H_
#define MAIN_COMMON_MESSAGE_TABLE_H_

#include <string>

#include "main/common/bxmr.h"

namespace common {

// The text and style of message `code` (1..29); false for any other code.
bool MessageText(int code, std::string& text, int& style);
// Shows message `code` titled gstrTitle and waits; any other code shows nothing.
void ShowMessage(Bxmr& b, int code);

}  // namespace common

#endif  // MAIN_COMMON_MESSAGE_TABLE_H_
