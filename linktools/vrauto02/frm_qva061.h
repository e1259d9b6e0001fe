// frmQVA061 "作業コード選択": the operation choice dialog. Lists the operations the flat-rate
// schedule gives for one part code; the user ticks one or more rows and confirms with OK, which
// appends the ticked operations to the run's results in row order. There is no way out without
// a choice.
#ifndef LINKTOOLS_VRAUTO02_FRM_QVA061_H_
#define LINKTOOLS_VRAUTO02_FRM_QVA061_H_

#include <string_view>

#include "linktools/catalog/link_state.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace vrauto02 {

class frmQVA061 : public forms::Form {
 public:
  frmQVA061(forms::Application& app, linktools::LinkState& s);

  // Shows the part code and its name from the vehicle's part-code index; a failed look-up
  // leaves the designed texts.
  void SetPartInfo(std::string_view strPartCode);

  forms::Label* lblTitle = nullptr;
  forms::Label* lblPartCode = nullptr;
  forms::Label* lblPartName = nullptr;
  forms::Grid* tdgQVA061 = nullptr;
  forms::CommandButton* cmdOK = nullptr;

 private:
  void Form_Load();
  void ShowOperationList();
  // A click on the row of `record`: its tick turns on or off.
  void ToggleRow(int record);
  void cmdOK_Click();

  linktools::LinkState& s_;
  forms::TextArray table_;
};

}  // namespace vrauto02

#endif  // LINKTOOLS_VRAUTO02_FRM_QVA061_H_
