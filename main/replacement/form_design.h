// What the designs of the replacement screens share: their font and the placing of a control.
#ifndef MAIN_REPLACEMENT_FORM_DESIGN_H_
#define MAIN_REPLACEMENT_FORM_DESIGN_H_

#include "platform/forms/form.h"

namespace replacement {

inline constexpr char kGothic[] = "ＭＳ ゴシック";
inline constexpr double kFontSize = 11.25;

// A control of `f` at the given place, in the screens' font.
template <class T>
T* Place(forms::Form& f, const char* name, double left, double top, double width, double height) {
  T* c = f.Add<T>(name);
  c->Move(left, top, width, height);
  c->SetFont(kGothic, kFontSize);
  return c;
}

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FORM_DESIGN_H_
