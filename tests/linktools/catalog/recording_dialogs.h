// Dialogs that record which were asked for, and can be told to fail or to act when shown.
#ifndef TESTS_LINKTOOLS_CATALOG_RECORDING_DIALOGS_H_
#define TESTS_LINKTOOLS_CATALOG_RECORDING_DIALOGS_H_

#include <functional>
#include <string>
#include <vector>

#include "linktools/catalog/link_state.h"

namespace linktools_test {

class RecordingDialogs : public linktools::Dialogs {
 public:
  std::vector<std::string> shown;
  bool fail = false;
  std::function<void(const std::string&)> on_show;  // called with the form's name

  void ShowPositionDialog() override { Show("frmQVA011"); }
  void ShowHitDialog() override { Show("frmQVA051"); }
  void ShowAlternativeDialog() override { Show("frmQVR010"); }
  void ShowOperationDialog(const std::string& part_code) override {
    Show("frmQVA061 " + part_code);
  }

 private:
  void Show(const std::string& name) {
    shown.push_back(name);
    if (fail) throw linktools::RunTimeError("no display for " + name);
    if (on_show) on_show(name);
  }
};

}  // namespace linktools_test

#endif  // TESTS_LINKTOOLS_CATALOG_RECORDING_DIALOGS_H_
