// A small program on the forms layer: a list of parts with a name box, a kind combo, a grid whose
// quantity cells are typed into, a menu with shortcuts, a status bar, a modal version dialog whose
// details button closes it and shows a modeless window. The list lives in a work database of its
// own (a temporary file), shown by a data control. The tests and the script runner drive it end to
// end.
#ifndef TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_
#define TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/workdb/database.h"

namespace forms_example {

class fParts : public forms::Form {
 public:
  explicit fParts(forms::Application& app);
  ~fParts() override;

  forms::TextBox* txtName;
  forms::ComboBox* cmbKind;
  forms::CommandButton* cmdAdd;
  forms::DataControl* Data1;
  forms::Grid* TDBGrid1;
  forms::StatusBar* StatusBar1;
  forms::Menu* mnuFILE;
  forms::Menu* mnuF_Add;
  forms::Menu* mnuF_Delete;
  forms::Menu* mnuF_Print;
  forms::Menu* mnuF_Exit;
  forms::Menu* mnuHelp;
  forms::Menu* mnuH_Ver;

  // The line the next delete removes (1-based; 0 none), kept by the grid's row change.
  int CurrentLine() const { return cur_line_; }

 private:
  void AddPart();
  void DeletePart();
  void PrintList();
  void ShowVersion();
  // The list: the table PARTS (NO, NAME, KIND, QTY) of a database file made for this run.
  workdb::Database db_;
  std::string db_path_;
  int cur_line_ = 0;
};

class fVersion : public forms::Form {
 public:
  explicit fVersion(forms::Application& app);
  forms::Label* lblVersion;
  forms::CommandButton* cmdOK;
  forms::CommandButton* cmdDetails;
};

// Shown modeless by the version dialog's details button, after the dialog has unloaded itself.
class fDetails : public forms::Form {
 public:
  explicit fDetails(forms::Application& app);
  forms::Label* lblText;
  forms::CommandButton* cmdOK;
};

// Loads and shows the main form. Returns 0, or the status code of a failing step.
int StartExample(forms::Application& app);

}  // namespace forms_example

#endif  // TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_
