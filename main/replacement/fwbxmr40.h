// fWBxmr40 "部品ｺｰﾄﾞ選択": the part-code selection dialog. Offers the part codes of WBXMR40 (the
// codes of PCDNM.BTR that begin with what the clerk typed, filled by the main screen's part-code
// entry) with their names and quantities; every code that the clerk gives a quantity above 0
// becomes a new estimate line in translation state '0'. It also prints the offered list and can
// confirm and start the translation in one step. Modal.
#ifndef MAIN_REPLACEMENT_FWBXMR40_H_
#define MAIN_REPLACEMENT_FWBXMR40_H_

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"

namespace replacement {

class fWBxmr40 : public forms::Form {
 public:
  fWBxmr40(forms::Application& app, common::Bxmr& b);

  // Stores a quantity being typed, then prints every offered row with its quantity (0 prints as
  // blanks); a refused store is told and prints nothing.
  void PrintPartCodeList();

  // The dialog's controls and menus, made by the constructor.
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Label* Label2 = nullptr;
  forms::PictureBox* Picture1 = nullptr;
  forms::CommandButton* Command1 = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
  forms::Toolbar* Toolbar1 = nullptr;
  forms::ImageList* ImageList1 = nullptr;
  forms::Menu* mnuFILE = nullptr;
  forms::Menu* mnuF_Print = nullptr;
  forms::Menu* mnuF_Line1 = nullptr;
  forms::Menu* mnuF_Exit = nullptr;
  forms::Menu* mnuEDIT = nullptr;
  forms::Menu* mnuE_Select = nullptr;
  forms::Menu* mnuE_Remove = nullptr;
  forms::Menu* mnuTOOL = nullptr;
  forms::Menu* mnuI_Trans = nullptr;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y);
  void TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y);
  void TDBGrid1_KeyPress(int& key_ascii);
  void Data1_Reposition();
  void Toolbar1_ButtonClick(int index);
  // Writes the chosen codes as estimate lines and closes the dialog. False when they could not
  // be written (a box has said why): the dialog then stays open and the estimate is unchanged.
  bool Confirm();
  void CloseDialog();
  void Translate();
  // Sets every quantity by `sql` and shows the list again from its first row.
  void SetAllQuantities(const char* sql);

  common::Bxmr& b_;
};

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FWBXMR40_H_
