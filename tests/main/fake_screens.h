// A recording double of the windows that start-up opens.
#ifndef TESTS_MAIN_FAKE_SCREENS_H_
#define TESTS_MAIN_FAKE_SCREENS_H_

#include <map>
#include <string>
#include <vector>

#include "main/startup/fwbxmr00.h"

namespace startup {

// Stands in for the start-up windows: showing, loading or unloading one adds a phrase to a single
// list, so a test can compare the exact order. FillVehicleBoxes adds no step and stores just the
// fields that are set, so a missing key means the box was left alone.
class FakeScreens : public StartupScreens {
 public:
  void ShowStartupWindow() override { steps.push_back("startup shown"); }
  void UnloadStartupWindow() override { steps.push_back("startup unloaded"); }
  void LoadMainWindow() override { steps.push_back("main loaded"); }
  void FillVehicleBoxes(const HandOverFields& fields) override {
    if (fields.ruibetu1) boxes["txtRuibetu1"] = *fields.ruibetu1;
    if (fields.ruibetu2) boxes["txtRuibetu2"] = *fields.ruibetu2;
    if (fields.car_type_code) boxes["txtCarTypeCode"] = *fields.car_type_code;
  }
  void ShowMainWindow() override { steps.push_back("main shown"); }

  std::vector<std::string> steps;
  std::map<std::string, std::string> boxes;
};

}  // namespace startup

#endif  // TESTS_MAIN_FAKE_SCREENS_H_
