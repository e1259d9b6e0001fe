// Toolbar set-up: a window's toolbar is built button by button from bitmap resources.
#ifndef MAIN_STARTUP_TOOLBAR_H_
#define MAIN_STARTUP_TOOLBAR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/controls.h"

namespace startup {

// The picture number that makes a button a separator.
inline constexpr std::int32_t kSeparatorPicture = 999;

struct ButtonInfo {
  std::int32_t pictureId = 0;
  std::int32_t pictureKind = 0;  // 0: bitmap
  bool enabled = true;
  bool visible = true;
  std::string toolTip;
};

void MakeButtonInfo(ButtonInfo& info, std::int16_t picture, std::int16_t kind, bool enabled,
                    bool visible, std::string_view tip);

// Adds button `index` (1-based, counting separators): its picture goes to image-list position
// `index`, so button n shows image n. Fails when the index is out of order.
core::Status AddToolbarButton(forms::ImageList& images, forms::Toolbar& toolbar, std::int32_t index,
                              const ButtonInfo& info);

}  // namespace startup

#endif  // MAIN_STARTUP_TOOLBAR_H_
