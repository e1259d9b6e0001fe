// The translation run: every estimate line in state '0' goes to the resolver of its goods kind;
// then the lines waiting for the clerk's choice ('2') open the part-number selection window, or
// the lines with too many fitting records ('3') are reported and put back to '0', and the main
// list and its total are refreshed.
//
// The walk `ResolveNewGoodsLines` is called by the main window's two commands and by the goods-
// group screen. The commands take what they need of the main window through `TranslationHooks`,
// which the window fills with its own procedures.
#ifndef MAIN_MAINSCREEN_TRANSLATION_RUN_H_
#define MAIN_MAINSCREEN_TRANSLATION_RUN_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "main/common/bxmr.h"

namespace mainscreen {

// What the translation run needs of the main window. Unset hooks are skipped.
struct TranslationHooks {
  // Data1.Refresh, the window enabled again, the status bar's simple text emptied.
  std::function<void()> refresh_data;
  // SaveVehicleHeader (the menu command only).
  std::function<void()> save_vehicle_header;
  // Loads fWBxmr03, restores its layout and shows it modeless.
  std::function<void()> open_selection;
  // ShowMessage with a message code.
  std::function<void(int code)> show_message;
  // ResetPendingLines with a selector (1: the lines in '3' back to '0').
  std::function<void(int selector)> reset_pending_lines;
  // RefreshMainGrid and ShowEstimateTotal.
  std::function<void()> refresh_main_grid;
  std::function<void()> show_estimate_total;
  // Whether txtYear is visible, and the focus to a control by name.
  std::function<bool()> year_box_visible;
  std::function<void(std::string_view control)> set_focus;
};

// Hands every line in state '0' to its resolver, in stored order: "07" chemicals, "03" bulbs,
// "09" batteries, anything else other goods (by car name when gintCarKeyMode is 2). Returns 0
// when every resolver returned 0, 1 when one failed, 2 when no line was in state '0', -1 after
// a failure of the walk itself. Refreshes the data through the hook unless nothing was waiting.
std::int16_t ResolveNewGoodsLines(common::Bxmr& b, const TranslationHooks& hooks);

// The toolbar command "翻訳" (the busy pointer through SetHourglass) and the menu command
// "翻訳(&T)" / F5 (the pointer set directly; the vehicle header saved first).
void Translate(common::Bxmr& b, const TranslationHooks& hooks);
void mnuT_Honyaku_Click(common::Bxmr& b, const TranslationHooks& hooks);

// The message of lines with too many fitting records.
inline constexpr int kMsgTooManyRecords = 28;

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_TRANSLATION_RUN_H_
