// The translation run: every estimate line in state '0' goes to the resolver of its goods kind;
// then the lines waiting for the clerk's choice ('2') open the part-number selection window, or
// the lines with too many fitting records ('3') are reported and put back to '0', and the main
// list and its total are refreshed.
//
// The walk `ResolveNewGoodsLines` is called by the main window's two commands and by the goods-
// group screen. What the run does on the main window (the data refresh, the focus) is passed
// over when the window is not loaded.
#ifndef MAIN_MAINSCREEN_TRANSLATION_RUN_H_
#define MAIN_MAINSCREEN_TRANSLATION_RUN_H_

#include <cstdint>

#include "main/common/bxmr.h"

namespace mainscreen {

// Hands every line in state '0' to its resolver, in line order (CID): "07" chemicals, "03"
// bulbs, "09" batteries, anything else other goods (by car name when gintCarKeyMode is 2).
// Returns 0 when every resolver returned 0, 1 when one failed, 2 when no line was in state '0',
// -1 after a failure of the walk itself. Unless nothing was waiting, the main window's data is
// refreshed, the window enabled and the status bar's simple text emptied.
std::int16_t ResolveNewGoodsLines(common::Bxmr& b);

// The toolbar command "翻訳" (the busy pointer through SetHourglass) and the menu command
// "翻訳(&T)" / F5 (the pointer set directly; the vehicle header saved first from the comment
// box). After the walk: the part-number selection fWBxmr03 modeless when lines wait in '2';
// otherwise message 28 and those lines back to '0' when lines are in '3', the list refreshed,
// the focus to txtBuCode (after message 28 to txtYear, or txtCarBango when the year box is
// hidden) and the total shown.
void Translate(common::Bxmr& b);
void mnuT_Honyaku_Click(common::Bxmr& b);

// The message of lines with too many fitting records.
inline constexpr int kMsgTooManyRecords = 28;

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_TRANSLATION_RUN_H_
