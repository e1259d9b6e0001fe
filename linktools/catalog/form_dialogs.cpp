#include "linktools/catalog/form_dialogs.h"

#include "linktools/catalog/frm_qva011.h"

namespace linktools {

void FormDialogs::ShowPositionDialog() { ShowModal(Load<frmQVA011>("frmQVA011", s_)); }

void FormDialogs::ShowModal(forms::Form& form) {
  const std::string name = form.Name();
  core::Status shown = form.Show(forms::kModal);
  if (!shown.ok()) Fail(name, shown);
}

void FormDialogs::Fail(std::string_view name, const core::Status& status) {
  throw RunTimeError("the dialog " + std::string(name) + " cannot be shown: " + status.message());
}

void FormDialogs::Refuse(std::string_view name) {
  throw RunTimeError("the dialog " + std::string(name) + " is not one of this tool's");
}

}  // namespace linktools
