// Compiled into every program that links bxmr_forms_qt (an interface source of the library), so
// that the program's RunProgram finds the Qt renderer without a call of its own.
#include "platform/forms/qt/qt_backend.h"

namespace {
[[maybe_unused]] const bool kQtRendererRegistered = (forms_qt::RegisterQtRenderer(), true);
}  // namespace
