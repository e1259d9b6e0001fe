// The dialogs of a VRAuto02 run: the position dialog and the operation choice dialog.
#ifndef LINKTOOLS_VRAUTO02_OPERATION_DIALOGS_H_
#define LINKTOOLS_VRAUTO02_OPERATION_DIALOGS_H_

#include <string>

#include "linktools/catalog/form_dialogs.h"

namespace vrauto02 {

class OperationDialogs : public linktools::FormDialogs {
 public:
  using FormDialogs::FormDialogs;
  // frmQVA061 for `part_code`: loaded (its list filled), given the part code, shown.
  void ShowOperationDialog(const std::string& part_code) override;
};

}  // namespace vrauto02

#endif  // LINKTOOLS_VRAUTO02_OPERATION_DIALOGS_H_
