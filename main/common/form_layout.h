// Window layout in the layout file: position and size of every window, column widths of its
// grids, in the section named after the window. Also centring and the not-minimised test.
#ifndef MAIN_COMMON_FORM_LAYOUT_H_
#define MAIN_COMMON_FORM_LAYOUT_H_

#include <string_view>

#include "main/common/bxmr.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace common {

// Writes top, left, height and width of the loaded window `name` (nothing when none is loaded).
// A write the layout file refuses, here and in SaveGridCols, is told once by TellRefusedLayout.
void SaveFormPos(Bxmr& b, std::string_view name);
// Restores size, then position, of the loaded window `name`: missing keys keep the designed size
// and centre the window; a position within 200 twips of the screen's far edge centres it on that
// axis; a negative position becomes 0.
void RestoreFormPos(Bxmr& b, std::string_view name);
// Writes the grid's column widths under "GridColm" + suffix; a column that a grid sizes to its
// texts and whose width nobody set is written as 0.
void SaveGridCols(Bxmr& b, std::string_view name, forms::Grid& grid, std::string_view suffix);
// Restores them; a width of 0 keeps the designed one; extra widths are ignored.
void RestoreGridCols(Bxmr& b, std::string_view name, forms::Grid& grid, std::string_view suffix);
// When a layout could not be saved since the last call: one box saying so, with the layout
// file's path (exclamation icon, titled gstrTitle). The program calls it as it ends.
inline constexpr char kLayoutNotKept[] = "画面の位置と大きさを保存できませんでした。";
void TellRefusedLayout(Bxmr& b);
void CenterForm(Bxmr& b, forms::Form& form);
bool IsNotMinimized(const forms::Form& form);

}  // namespace common

#endif  // MAIN_COMMON_FORM_LAYOUT_H_
