// fWBxmr11 "車種型式選択": the model choice. Lists the candidate models of HED_TBL in two grids
// over one data control and takes the clerk's choice — one model by its number, or all of them
// ("0", or the button 全選択, which is offered up to five candidates) — into the vehicle header
// values when it closes. A refused choice keeps it open with the focus in the number box.
#ifndef MAIN_VEHICLE_FWBXMR11_H_
#define MAIN_VEHICLE_FWBXMR11_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace vehicle {

// The box of "0" while 全選択 is hidden (shown with the program's own caption, no icon).
inline constexpr char kNumberOutOfRangeText[] = "№が範囲外です。";
// From this many candidates on, 全選択 is hidden.
inline constexpr int kTakeAllHiddenFrom = 6;

class fWBxmr11 : public forms::Form {
 public:
  fWBxmr11(forms::Application& app, common::Bxmr& b);

  // The window's controls, made by the constructor.
  forms::Frame* Frame1 = nullptr;
  forms::Frame* Frame2 = nullptr;
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  forms::Grid* TDBGrid2 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::TextBox* txtSelectNo = nullptr;
  // 0 初期画面, 1 全選択.
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
  forms::Label* lblKensu = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;

 private:
  void Form_Load();
  void Form_Unload(int& cancel);
  void Command1_Click(int index);
  void txtSelectNo_GotFocus();
  void txtSelectNo_KeyPress(int& key_ascii);
  // The number box shows the current row's number again after a pick in either grid.
  void Grid_Click(forms::Grid& grid);

  common::Bxmr& b_;
};

// Registers the model choice fWBxmr11 and the year-month and chassis-number dialog fWBxmr13.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace vehicle

#endif  // MAIN_VEHICLE_FWBXMR11_H_
