// fWBxmr08 "市販部番表示": the commercial part numbers of a goods number, ten pairs of maker name
// and commercial part number from SIHAN.BTR. Modal; opened from the "市販" cell of the main
// window's estimate grid and of the selection screen's candidate grids (gstrCurBxmrBno: the
// goods number without hyphens).
#ifndef MAIN_SELECTION_FWBXMR08_H_
#define MAIN_SELECTION_FWBXMR08_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace selection {

class fWBxmr08 : public forms::Form {
 public:
  fWBxmr08(forms::Application& app, common::Bxmr& b);

  forms::Frame* Frame1 = nullptr;
  forms::Label* lblBBango = nullptr;
  forms::Label* lblBBangoWt = nullptr;
  // Indexes 1 to 10: the maker name and the commercial part number of entry index - 1.
  forms::ControlArray<forms::Label> lblShnMName{*this, "lblShnMName"};
  forms::ControlArray<forms::Label> lblShnBuban{*this, "lblShnBuban"};
  forms::CommandButton* cmdOk = nullptr;

 private:
  common::Bxmr& b_;
};

// Fills the dialog's labels from the SIHAN.BTR record of goods number `goods_no` (12 characters,
// without hyphens): the number in display form and entries 0 to 9. 0 when the record was read;
// otherwise (no record, a number longer than 12, a file that cannot be read) the labels stay
// blank and the status is returned. A file at fault (missing, damaged, a read that fails) shows
// its status box naming it.
std::int16_t LoadSihanRecord(common::Bxmr& b, fWBxmr08& dialog, const std::string& goods_no);

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR08_H_
