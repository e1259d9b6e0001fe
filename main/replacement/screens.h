// The screens of the replacement subsystem, by name.
#ifndef MAIN_REPLACEMENT_SCREENS_H_
#define MAIN_REPLACEMENT_SCREENS_H_

#include "main/common/screens.h"

namespace replacement {

// Registers the replacement-number dialog fWBxmr12, the alternative-part screen fWBxmr14 and the
// part-code selection dialog fWBxmr40.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_SCREENS_H_
