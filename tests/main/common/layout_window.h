// The window whose layout the layout tests save and restore: fWBxmr02 at 100, 100, 6000 twips
// wide and 4000 high, with a grid of three columns 1000 twips wide.
#ifndef TESTS_MAIN_COMMON_LAYOUT_WINDOW_H_
#define TESTS_MAIN_COMMON_LAYOUT_WINDOW_H_

#include <string>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace common {

class LayoutWindow : public forms::Form {
 public:
  explicit LayoutWindow(forms::Application& app) : forms::Form(app, "fWBxmr02") {
    Move(100, 100, 6000, 4000);
    grid = Add<forms::Grid>("TDBGrid1");
    for (int i = 0; i < 3; ++i) grid->AddColumn("c" + std::to_string(i)).SetWidth(1000);
  }
  forms::Grid* grid;
};

}  // namespace common

#endif  // TESTS_MAIN_COMMON_LAYOUT_WINDOW_H_
