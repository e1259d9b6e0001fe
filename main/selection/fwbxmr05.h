// fWBxmr05 "部番を選択してください": the bulb candidates of one illustration number (at most
// 12), picked in the bulb illustration. A click on a row marks that candidate and closes the
// list and the illustration; the selection screen's grid then shows the mark.
#ifndef MAIN_SELECTION_FWBXMR05_H_
#define MAIN_SELECTION_FWBXMR05_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace selection {

// The message when more candidates carry the number than the list shows.
inline constexpr int kMsgNotAllShown = 22;  // "表示されていないデータがあります。" "ご注意ください"

class fWBxmr05 : public forms::Form {
 public:
  fWBxmr05(forms::Application& app, common::Bxmr& b);

  forms::Frame* Frame1 = nullptr;
  // Index 0 the header, 1 to 12 the rows: goods number, rating, base, notes, and the row's
  // position in BLV_TBLS (its candidate number).
  forms::ControlArray<forms::Label> lblSBango{*this, "lblSBango"};
  forms::ControlArray<forms::Label> lblTeikaku{*this, "lblTeikaku"};
  forms::ControlArray<forms::Label> lblKuchigane{*this, "lblKuchigane"};
  forms::ControlArray<forms::Label> lblTekiyo{*this, "lblTekiyo"};
  forms::ControlArray<forms::Label> lblRow{*this, "lblRow"};
  forms::CommandButton* cmdCancel = nullptr;

 private:
  void Form_Load();
  void lblTeikaku_Click(int index);
  void cmdCancel_Click();

  common::Bxmr& b_;
};

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR05_H_
