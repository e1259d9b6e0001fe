/*
 * Runs the operation choice in a fixed order: load the form, set its part labels, then show it
 * modally.
 */
#include "linktools/vrauto02/operation_dialogs.h"

#include "linktools/vrauto02/frm_qva061.h"

namespace vrauto02 {

void OperationDialogs::ShowOperationDialog(const std::string& part_code) {
  frmQVA061& form = Load<frmQVA061>("frmQVA061", s_);
  form.SetPartInfo(part_code);
  ShowModal(form);
}

}  // namespace vrauto02
