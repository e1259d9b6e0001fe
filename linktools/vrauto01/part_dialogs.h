// The dialogs of a VRAuto01 run: the position dialog, the hit selection dialog and the
// alternative-part dialogs.
#ifndef LINKTOOLS_VRAUTO01_PART_DIALOGS_H_
#define LINKTOOLS_VRAUTO01_PART_DIALOGS_H_

#include "linktools/catalog/form_dialogs.h"
#include "linktools/vrauto01/bas_qvps.h"

namespace vrauto01 {

class PartDialogs : public linktools::FormDialogs {
 public:
  PartDialogs(VRAuto01State& s, linktools::FormsHost& host) : FormDialogs(s, host), state_(s) {}
  // frmQVA051 for the hits of the current part code.
  void ShowHitDialog() override;
  // frmQVR010 for the hits with an alternative part.
  void ShowAlternativeDialog() override;

 private:
  VRAuto01State& state_;
};

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_PART_DIALOGS_H_
