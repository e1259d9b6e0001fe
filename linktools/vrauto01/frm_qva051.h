// frmQVA051 "部品番号選択": the choice among the catalogue hits of one part code. Shows the
// vehicle, the part code and name, and one grid row per hit; hits with the same part number
// in a row form a group that a click chooses or clears as a whole. OK files the first hit of
// each chosen group, or an answer "選択されませんでした" when nothing was chosen. The "意味"
// and "参照" cells open the dialogs of the hit's equipment-code meanings and of its usage text.
#ifndef LINKTOOLS_VRAUTO01_FRM_QVA051_H_
#define LINKTOOLS_VRAUTO01_FRM_QVA051_H_

#include "linktools/catalog/link_state.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace vrauto01 {

class frmQVA051 : public forms::Form {
 public:
  frmQVA051(forms::Application& app, linktools::LinkState& s);

  forms::Frame* fraCarInfo = nullptr;
  forms::TextBox* txtVinNo = nullptr;
  forms::TextBox* txtRuibetsu = nullptr;
  forms::TextBox* txtModel = nullptr;
  forms::TextBox* txtModelSeries = nullptr;
  forms::TextBox* txtYear = nullptr;
  forms::TextBox* txtBodyColor = nullptr;
  forms::TextBox* txtTrimColor = nullptr;
  forms::TextBox* txtElements = nullptr;
  forms::TextBox* txtPartCode = nullptr;
  forms::TextBox* txtPartName = nullptr;
  forms::Grid* tdgQVA051 = nullptr;
  forms::CommandButton* cmdOK = nullptr;

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void FillGrid();
  // A click on the row of `record`, in the grid's current column.
  void ClickedRow(int record);
  void cmdOK_Click();

  linktools::LinkState& s_;
  forms::TextArray table_;
};

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_FRM_QVA051_H_
