// The main screen's module procedures behind the window's commands (the commands themselves are
// members of fWBxmr01, fwbxmr01_commands.cpp).
#ifndef MAIN_MAINSCREEN_COMMANDS_H_
#define MAIN_MAINSCREEN_COMMANDS_H_

#include <string>

#include "main/common/bxmr.h"

namespace mainscreen {

// The catalogue program's path: gstrInstallDir, "\" and "VORNWIN.EXE" ("C:\Inst" and "C:\Inst\"
// both give "C:\Inst\VORNWIN.EXE").
std::string CatalogProgramPath(const common::Bxmr& b);

// Switches to the catalogue program: brings a running one to the front or starts it. A missing
// program file shows path + "ファイルが見つかりません。", a failed switch path +
// "の起動が出来ませんでした。" (style 48, title gstrTitle).
void StartCatalog(common::Bxmr& b);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_COMMANDS_H_
