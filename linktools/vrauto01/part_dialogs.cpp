/*
 * Loads the hit and alternative-part forms and shows them modally, the latter on the full
 * VRAuto01State.
 */
#include "linktools/vrauto01/part_dialogs.h"

#include "linktools/vrauto01/frm_qva051.h"
#include "linktools/vrauto01/frm_qvr010.h"

namespace vrauto01 {

void PartDialogs::ShowHitDialog() { ShowModal(Load<frmQVA051>("frmQVA051", s_)); }

void PartDialogs::ShowAlternativeDialog() {
  ShowModal(Load<frmQVR010>("frmQVR010", state_));
}

}  // namespace vrauto01
