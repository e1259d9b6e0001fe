// What the designs of the replacement screens share: their font and the placing of a control.
#ifndef MAIN_REPLACEMENT_FORM_DESIGN_H_
#define MAIN_REPLACEMENT_FORM_DESIGN_H_

#include "platform/forms/form.h"

namespace replacement {

inline constexpr char kGothic[] = "ＭＳ ゴシック";
inline constexpr double kFontSize = 11.25;

// A control of `f` at the given place, in the screens' font; index >= 0 makes it a member of the
// control array `name`.
template <class T>
T* Place(forms::Form& f, const char* name, double left, double top, double width, double height,
         int index = -1) {
  T* c = f.Add<T>(name, index);
  c->Move(left, top, width, height);
  c->SetFont(kGothic, kFontSize);
  return c;
}

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FORM_DESIGN_H_
