/*
 * Turns a button's plain values into a ButtonInfo and then into one toolbar button, picture first,
 * stopping at the first step that reports a failure.
 */
#include "main/startup/toolbar.h"

namespace startup {

void MakeButtonInfo(ButtonInfo& info, std::int16_t picture, std::int16_t kind, bool enabled,
                    bool visible, std::string_view tip) {
  info.pictureId = picture;
  info.pictureKind = kind;
  info.enabled = enabled;
  info.visible = visible;
  // The text is copied, so the caller's buffer need not outlive the call.
  info.toolTip = std::string(tip);
}

core::Status AddToolbarButton(forms::ImageList& images, forms::Toolbar& toolbar, std::int32_t index,
                              const ButtonInfo& info) {
  images.SetImageSize(20, 20);
  // A separator takes a picture and an image position too, so image numbers and button
  // indexes stay equal.
  CORE_RETURN_IF_ERROR(images.Add(info.pictureId, index));
  toolbar.SetImageList(&images);
  // The picture number alone decides the style: 999 gives a separator whatever pictureKind holds.
  const int style = info.pictureId == kSeparatorPicture ? forms::Toolbar::kButtonSeparator
                                                        : forms::Toolbar::kButtonDefault;
  // A failure from here on returns with the picture already in the image list.
  CORE_RETURN_IF_ERROR(toolbar.AddButton(index, style, index));
  CORE_RETURN_IF_ERROR(toolbar.SetButtonEnabled(index, info.enabled));
  CORE_RETURN_IF_ERROR(toolbar.SetButtonVisible(index, info.visible));
  CORE_RETURN_IF_ERROR(toolbar.SetButtonToolTip(index, info.toolTip));
  toolbar.SetButtonSize(360, 330);
  return core::Status::Ok();
}

}  // namespace startup
