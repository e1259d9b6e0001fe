// frmQVA097 "Spec意味表示": the meanings of the vehicle equipment codes of one hit, from the
// disc's file SPECDSC.
#ifndef LINKTOOLS_VRAUTO01_FRM_QVA097_H_
#define LINKTOOLS_VRAUTO01_FRM_QVA097_H_

#include <string_view>

#include "linktools/catalog/link_state.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace vrauto01 {

class frmQVA097 : public forms::Form {
 public:
  frmQVA097(forms::Application& app, linktools::LinkState& s);

  // Lists the codes of `spec_codes` (up to four of 5 characters, at 1, 7, 13 and 19) up to the
  // first blank one or the first the library cannot describe; the run's disc_error set when the
  // description file cannot be read.
  void Initialize(std::string_view spec_codes);

  forms::Grid* tdgQVA097 = nullptr;
  forms::CommandButton* cmdClose = nullptr;

 private:
  linktools::LinkState& s_;
  forms::TextArray table_;
};

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_FRM_QVA097_H_
