// fWBxmr01: the main window of Bxmrwin — so far its empty state: the controls that start-up
// fills, the toolbar, the layout it keeps, its Load, Activate and the orderly stop.
#ifndef MAIN_MAINSCREEN_FWBXMR01_H_
#define MAIN_MAINSCREEN_FWBXMR01_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "main/startup/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace mainscreen {

class fWBxmr01 : public forms::Form {
 public:
  fWBxmr01(forms::Application& app, startup::Bxmr& b);

  // True: the next part-code entry adds lines; False: it rewrites the line picked in the grid.
  bool Shinki() const { return shinki_; }

  // The common stop: the record manager stopped, the hand-over output written, the work
  // database closed and deleted. The caller ends the program.
  void HandOverAndClose();

  // Writes the estimate lines to the hand-over output file; set by the order hand-off.
  std::function<void()> write_bex_out;

  // Estimate lines ------------------------------------------------------------------------------
  void SetShinki(bool v) { shinki_ = v; }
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
  void TDBGrid1_RowColChange();
  void Data1_Reposition();
  void RunFlagCell(int col);
  void OpenLineWindow(std::string_view name, int modal);
  void ClearEntryFields();
  std::int16_t insert_key_code_ = 0;
  int grid_col_ = 0;
  // End of estimate lines ------------------------------------------------------------------------

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void BuildToolbar();
  void ClearWork();
  void ClearTables();
  void SetVehicleEntryState(bool flag);
  void Toolbar1_ButtonClick(int index);

  startup::Bxmr& b_;
  bool shinki_ = false;
  bool mbln_auto_confirm_ = false;
};

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_FWBXMR01_H_
