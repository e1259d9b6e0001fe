// frmQVA011 "モデル記号・車種選択": the position dialog. Lists the positions that fit the
// vehicle, with the element values in which they differ and their application names; the user
// picks one (or none when unsure) and confirms with OK, which narrows the positions and sets the
// part search's window.
#ifndef LINKTOOLS_CATALOG_FRM_QVA011_H_
#define LINKTOOLS_CATALOG_FRM_QVA011_H_

#include <array>

#include "linktools/catalog/link_state.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace linktools {

class frmQVA011 : public forms::Form {
 public:
  frmQVA011(forms::Application& app, LinkState& s);

  forms::Grid* tdgPosName = nullptr;
  forms::Grid* tdgAppName = nullptr;
  forms::CommandButton* cmdOK = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;

 private:
  void Form_Load();
  void cmdOK_Click();
  // The other grid follows the current row of `grid`.
  void FollowRow(forms::Grid& grid, forms::Grid& other);

  LinkState& s_;
  forms::TextArray pos_table_;
  forms::TextArray app_table_;
  bool no_row_chosen_ = true;
  std::array<bool, 8> element_differs_{};
  bool following_ = false;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_FRM_QVA011_H_
