/*
 * Ties four form classes to the name strings the screen registry holds them under; a further
 * screen of this subsystem needs its own line here.
 */
#include "main/replacement/screens.h"

#include "main/replacement/fwbxmr12.h"
#include "main/replacement/fwbxmr14.h"
#include "main/replacement/fwbxmr15.h"
#include "main/replacement/fwbxmr40.h"

namespace replacement {

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<fWBxmr12>("fWBxmr12");
  screens.RegisterForm<fWBxmr14>("fWBxmr14");
  screens.RegisterForm<fWBxmr15>("fWBxmr15");
  screens.RegisterForm<fWBxmr40>("fWBxmr40");
}

}  // namespace replacement
