// A small program on the forms layer: a list of parts with a name box, a kind combo, a grid, a
// menu with shortcuts, a status bar and a modal version dialog. The tests and the script runner
// drive it end to end.
#ifndef TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_
#define TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/application.h"

namespace forms_example {

// The example's rows: an in-memory table with the columns NO, NAME, KIND.
class PartRows;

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
  PartRows* rows_ = nullptr;  // owned by Data1
  std::shared_ptr<std::vector<std::vector<std::string>>> table_;
  int cur_line_ = 0;
};

class fVersion : public forms::Form {
 public:
  explicit fVersion(forms::Application& app);
  forms::Label* lblVersion;
  forms::CommandButton* cmdOK;
};

// Loads and shows the main form. Returns 0, or the status code of a failing step.
int StartExample(forms::Application& app);

}  // namespace forms_example

#endif  // TOOLS_FORMS_EXAMPLE_EXAMPLE_FORM_H_
