/*
 * Opens, places and closes screens by name, so that callers need no form class. Show goes through
 * Load, which reuses a loaded form or runs the registered loader, and then through Place before
 * the form appears.
 */
#include "main/common/screens.h"

#include "main/common/bxmr.h"
#include "main/common/form_layout.h"
#include "platform/forms/grid.h"

namespace common {

void ScreenRegistry::Register(std::string name, Loader loader) {
  loaders_[std::move(name)] = std::move(loader);
}

bool ScreenRegistry::IsRegistered(std::string_view name) const {
  return loaders_.find(name) != loaders_.end();
}

bool ScreenRegistry::IsLoaded(std::string_view name) const {
  return b_.app != nullptr && b_.app->Forms().Find(name) != nullptr;
}

core::Result<forms::Form*> ScreenRegistry::Load(std::string_view name) {
  if (b_.app == nullptr) return core::Status(forms::kErrInvalidCall, "the program has no windows");
  // Looked up before the loaders, so a second Load returns the same form and does not run its
  // loader again.
  if (forms::Form* loaded = b_.app->Forms().Find(name)) return loaded;
  auto loader = loaders_.find(name);
  if (loader == loaders_.end()) {
    return core::Status(kErrScreenNotBuilt, std::string(name) + " is not built yet");
  }
  return loader->second(b_);
}

void ScreenRegistry::Place(forms::Form& form, std::initializer_list<GridLayout> grids) {
  RestoreFormPos(b_, form.Name());
  for (const GridLayout& layout : grids) {
    // A name that is not a grid on this form is passed over, and the other grids are still
    // restored.
    if (auto* grid = form.FindAs<forms::Grid>(layout.grid)) {
      RestoreGridCols(b_, form.Name(), *grid, layout.suffix);
    }
  }
}

core::Status ScreenRegistry::Show(std::string_view name, int modal,
                                  std::initializer_list<GridLayout> grids) {
  core::Result<forms::Form*> form = Load(name);
  if (!form.ok()) return form.status();
  // Must come before Show, since a modal Show returns only once the form has gone.
  Place(*form.value(), grids);
  return form.value()->Show(modal);
}

void ScreenRegistry::Unload(std::string_view name) {
  if (b_.app != nullptr) b_.app->Unload(name).IgnoreError();
}

}  // namespace common
