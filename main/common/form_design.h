// What the windows of Bxmrwin share in their design: the font, the placing of a control, and the
// fixed dialog frame around a client area.
#ifndef MAIN_COMMON_FORM_DESIGN_H_
#define MAIN_COMMON_FORM_DESIGN_H_

#include <string_view>

#include "platform/forms/form.h"
#include "platform/forms/types.h"

namespace common {

inline constexpr char kGothic[] = "ＭＳ ゴシック";
inline constexpr double kFontSize = 11.25;

// A control of `f` at its place, in the windows' font; index >= 0 makes it a member of the
// control array `name`, and a container (a frame, a picture box) places it relative to that.
template <class T>
T* Place(forms::Form& f, const char* name, forms::Twips left, forms::Twips top, forms::Twips width,
         forms::Twips height, int index = -1, forms::Control* container = nullptr) {
  T* c = f.Add<T>(name, index, container);
  c->Move(left, top, width, height);
  c->SetFont(kGothic, kFontSize);
  return c;
}

// A fixed dialog whose client area is client_width x client_height twips.
inline void DesignDialog(forms::Form& f, std::string_view caption, forms::Twips client_width,
                         forms::Twips client_height) {
  f.SetCaption(caption);
  f.SetFont(kGothic, kFontSize);
  f.SetBorderStyle(forms::kBorderFixedDialog);
  f.Move(0, 0, client_width + 2 * forms::kFrameBorder,
         client_height + 2 * forms::kFrameBorder + forms::kCaptionHeight);
}

}  // namespace common

#endif  // MAIN_COMMON_FORM_DESIGN_H_
