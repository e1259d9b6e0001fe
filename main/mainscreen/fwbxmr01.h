// fWBxmr01: the main window of Bxmrwin — the vehicle area, the parts row, the estimate grid, the
// menus, the toolbar and the status bar; its life cycle, its three entry states (empty, maker
// chosen, confirmed), the clears, the vehicle entry with its confirm, and the orderly stop.
//
// The handlers are split by concern: fwbxmr01.cpp holds the design, Load, Resize, Activate,
// Unload, the clears and the entry states; fwbxmr01_vehicle.cpp the vehicle entry. Later parts of
// the window (part-code entry, quantities, grid actions, commands) add files of their own.
#ifndef MAIN_MAINSCREEN_FWBXMR01_H_
#define MAIN_MAINSCREEN_FWBXMR01_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "main/mainscreen/translation_run.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace mainscreen {

class fWBxmr01 : public forms::Form {
 public:
  fWBxmr01(forms::Application& app, common::Bxmr& b);

  // True: the next part-code entry adds lines; False: it rewrites the line picked in the grid.
  bool Shinki() const { return shinki_; }
  void SetShinki(bool v) { shinki_ = v; }

  // The common stop: the record manager stopped, the hand-over output written, the work
  // database closed and deleted. The caller ends the program.
  void HandOverAndClose();

  // Opens or closes the commands that need an identified vehicle.
  void SetVehicleEntryState(bool flag);
  // Shows the inputs and display labels of entry state `mode` (0 empty, 1 confirmed, 2 maker).
  void SetEntryState(int mode);
  // The toolbar's clear (also the order and stock sends).
  void ClearAll();
  // The confirm of the vehicle (cmdKakutei's Click).
  void Kakutei();

  // --- hand-over points to the other screens; an empty one is a screen not there yet.
  // Writes the estimate lines to the hand-over output file (order hand-off).
  std::function<void()> write_bex_out;
  // Shows the year-month and chassis-number dialog fWBxmr13 modal (it sets gintVehicleHits).
  // Without it, several matching models end as "no model left" (message 12).
  std::function<void()> show_year_month_dialog;
  // Shows the model choice fWBxmr11 modal; `restore_grid_cols` after a classification search.
  std::function<void(bool restore_grid_cols)> show_model_choice;
  // The toolbar buttons and menu items whose commands belong to the window's command set
  // (print, illustration index, goods list, translation, catalogue switch …): index 1..11.
  std::function<void(int index)> toolbar_command;

  // Estimate lines ------------------------------------------------------------------------------
  // The key that started the insert command: 13 for an Enter key, 0 otherwise.
  std::int16_t InsertKeyCode() const { return insert_key_code_; }
  // The line cursor after the last line: no line current, new-line mode.
  void MovePastLastLine();
  // The insert command (button CmdInsert) and the delete command (CmdDelete).
  void CmdInsert_Click();
  void CmdDelete_Click();
  // Windows opened from the estimate lines (the part-code selection, the notes, commercial
  // number, replacement and alternative-part windows), by form name: each loader loads its
  // window without showing it and returns it (nullptr when it did not load). The part of the
  // program that provides a window registers it; an action on a window not registered does
  // nothing.
  std::map<std::string, std::function<forms::Form*()>, std::less<>> line_windows;
  // Builds the notes text of the line with the given CID before the notes window opens.
  std::function<void(std::int16_t cid)> make_tokki;

 private:
  void WireEstimateLines();
  void txtBuCode_GotFocus();
  void txtBuCode_KeyDown(int& key_code);
  void txtBuCode_KeyPress(int& key_ascii);
  void txtcount_GotFocus();
  void txtcount_KeyDown(int& key_code);
  void txtcount_KeyPress(int& key_ascii);
  void UpDown1_Click(bool up);
  void TDBGrid1_RowColChange(int last_row);
  void Data1_Reposition();
  void RunFlagCell(int col);
  void OpenLineWindow(std::string_view name, int modal);
  void ClearEntryFields();
  std::int16_t insert_key_code_ = 0;
  int grid_col_ = 0;
  // End of estimate lines ------------------------------------------------------------------------

 private:
  // fwbxmr01.cpp
  void BuildMenus();
  void BuildSendMenu();
  void BuildToolbar();
  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void ClearWork();
  bool ClearTables();
  void ClearScreen(bool show_vin_box);
  void Toolbar1_ButtonClick(int index);

  // fwbxmr01_vehicle.cpp
  void InstallVehicleHandlers();
  void MarkFocus(const char* title, const char* hint);
  void UnmarkFocus(const char* title);
  void txtRuibetu1_KeyPress(int& key_ascii);
  void txtRuibetu1_KeyDown(int& key_code);
  void txtRuibetu1_LostFocus();
  void txtRuibetu2_KeyDown(int& key_code);
  void txtRuibetu2_LostFocus();
  void txtCarTypeCode_KeyPress(int& key_ascii);
  void cmbMaker_DropDown();
  void cmbMaker_Click();
  void lstCarName_Click();
  void txtYear_KeyPress(int& key_ascii);
  void txtYear_Change();
  void txtYear_KeyDown(int& key_code);
  void txtYear_LostFocus();
  bool StoreYear(const std::string& text);
  void txtCarBango_KeyDown(int& key_code);
  void txtCarBango_LostFocus();
  int SearchByType();
  void SetEntryByMaker();

  common::Bxmr& b_;
  bool shinki_ = false;
  bool mbln_auto_confirm_ = false;

  // ==== Commands (fwbxmr01_commands.cpp): print, illustration index, goods list, translation,
  // genuine part-number search and the catalogue switch, from the menus, the toolbar and the
  // button CmdJyunsei. The menu items save the vehicle header first, the toolbar buttons do not.
 public:
  // Takes the commands' menu items, CmdJyunsei and the toolbar's command buttons (through
  // toolbar_command). Called by the constructor.
  void InstallCommands();
  // Loads another screen of the program by name: "fWBxmr02" (goods-group selection) and
  // "fWBxmr20" (genuine part-number search); null when it is not there (yet). The command then
  // places and shows it.
  std::function<forms::Form*(std::string_view name)> load_screen;
  // What the translation run (F5, the toolbar's "翻訳") takes of the window. InstallCommands
  // fills the data refresh, the header save, the messages and the focus; the estimate-line
  // procedures (refresh_main_grid, show_estimate_total, reset_pending_lines) and the part-number
  // selection (open_selection) are added by their screens.
  TranslationHooks translation;
  // The illustration index: empties the pick table; reads the group file (non-zero: missing);
  // shows the index window on group 1, page 1 (false: its files cannot be used).
  std::function<void()> clear_pick_table;
  std::function<int()> read_bex_group;
  std::function<bool()> show_illustration;

 private:
  void PrintEstimate();
  void ShowGoodsList();
  void ShowIllustrationIndex();
  void ShowGenuineSearch(bool restore_grid_cols);
  void SaveHeaderFromScreen();
  void ToolbarCommand(int index);
  // ==== end of Commands
};

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_FWBXMR01_H_
