#include "main/startup/toolbar.h"

namespace startup {

void MakeButtonInfo(ButtonInfo& info, std::int16_t picture, std::int16_t kind, bool enabled,
                    bool visible, std::string_view tip) {
  info.pictureId = picture;
  info.pictureKind = kind;
  info.enabled = enabled;
  info.visible = visible;
  info.toolTip = std::string(tip);
}

core::Status AddToolbarButton(forms::ImageList& images, forms::Toolbar& toolbar, std::int32_t index,
                              const ButtonInfo& info) {
  images.SetImageSize(20, 20);
  // A separator takes a picture and an image position too, so image numbers and button
  // indexes stay equal.
  core::Status s = images.Add(info.pictureId, index);
  if (!s.ok()) return s;
  toolbar.SetImageList(&images);
  const int style = info.pictureId == kSeparatorPicture ? forms::Toolbar::kButtonSeparator
                                                        : forms::Toolbar::kButtonDefault;
  s = toolbar.AddButton(index, style, index);
  if (!s.ok()) return s;
  if (!(s = toolbar.SetButtonEnabled(index, info.enabled)).ok()) return s;
  if (!(s = toolbar.SetButtonVisible(index, info.visible)).ok()) return s;
  if (!(s = toolbar.SetButtonToolTip(index, info.toolTip)).ok()) return s;
  toolbar.SetButtonSize(360, 330);
  return core::Status::Ok();
}

}  // namespace startup
