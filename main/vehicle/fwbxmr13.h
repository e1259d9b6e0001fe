// fWBxmr13: the year-month and chassis-number dialog. When a classification number or type code
// matches several models, it asks for the one fact that tells them apart — the chassis number
// for the makers whose catalogue records carry chassis-number ranges (SU, MA, HN), the year and
// month for every other maker —, stores it in gstrYearMonth or gstrVinCode and runs the second
// search (LoadVehicleTypes). It closes after the search; a chassis number that no model's range
// holds keeps it open. Its close box is a cancel: vehicle_search_done stays false and the confirm
// that opened it stops.
#ifndef MAIN_VEHICLE_FWBXMR13_H_
#define MAIN_VEHICLE_FWBXMR13_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace vehicle {

class fWBxmr13 : public forms::Form {
 public:
  fWBxmr13(forms::Application& app, common::Bxmr& b);

  // The instruction line.
  forms::Label* Label2 = nullptr;
  // 0 the chassis-number row, 1 the year-month row: caption and box.
  forms::ControlArray<forms::Label> Label1{*this, "Label1"};
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
  // ＯＫ.
  forms::CommandButton* Command1 = nullptr;

 private:
  static constexpr int kVin = 0;
  static constexpr int kYearMonth = 1;

  void Form_Load();
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& key_code);
  void Text1_LostFocus(int index);
  void Command1_Click();
  // A year or year-month entry (trimmed) into gstrYearMonth and the header row; false, with
  // message 1 and the focus back in the box, when it is not one.
  bool StoreYearMonth(const std::string& entry);
  // The chassis-number box's text padded with "0" to 7 characters; message 25 for a number of
  // fewer than 6 characters (false). A blank box is left alone (true).
  bool PadVin();

  common::Bxmr& b_;
};

}  // namespace vehicle

#endif  // MAIN_VEHICLE_FWBXMR13_H_
