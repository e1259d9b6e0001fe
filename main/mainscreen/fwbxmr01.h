// fWBxmr01: the main window of Bxmrwin — so far its empty state: the controls that start-up
// fills, the toolbar, the layout it keeps, its Load, Activate and the orderly stop.
#ifndef MAIN_MAINSCREEN_FWBXMR01_H_
#define MAIN_MAINSCREEN_FWBXMR01_H_

#include <functional>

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
