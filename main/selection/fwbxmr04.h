// fWBxmr04 "イラスト": the bulb illustration. Modeless, in front of the other windows; it shows
// the charts of bulb shapes of the kinds the selection screen offers (gintBulbKinds) one after
// the other, and a click in a chart's cell opens the bulb list of that illustration number.
#ifndef MAIN_SELECTION_FWBXMR04_H_
#define MAIN_SELECTION_FWBXMR04_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace selection {

class fWBxmr04 : public forms::Form {
 public:
  fWBxmr04(forms::Application& app, common::Bxmr& b);

  // Shows the next picture of the offered kinds, in kind order and round again; the caption names
  // its kind. With no kind offered nothing changes.
  void NextBulbKind();
  // The picture shown (its resource), 0 before the first.
  int CurrentPicture() const { return gintCurrentPicture; }

  forms::Image* imgBalve = nullptr;
  forms::CommandButton* cmdTaihi = nullptr;
  forms::CommandButton* cmdChange = nullptr;
  forms::CommandButton* cmdClose = nullptr;

 private:
  void Form_Load();
  void imgBalve_MouseUp(forms::Twips x, forms::Twips y);
  void cmdTaihi_Click();
  void cmdClose_Click();

  common::Bxmr& b_;
  // The stepping state: the kind being stepped, the position in its picture list (-1 before the
  // first) and the picture shown.
  int gintKindCursor = 0;
  int gintPictureCursor = -1;
  int gintCurrentPicture = 0;
};

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR04_H_
