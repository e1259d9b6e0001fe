// Pure conversions between the forms model and Qt: measures, colours, fonts, keys, message-box
// buttons. No widget state lives here, so tests check the tables directly.
#ifndef PLATFORM_FORMS_QT_MAPPING_H_
#define PLATFORM_FORMS_QT_MAPPING_H_

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string>
#include <string_view>

#include "platform/forms/types.h"

namespace forms_qt {

// Twips to logical pixels (15 twips a pixel, rounded to nearest). Qt scales logical pixels by the
// screen's device pixel ratio, so a form keeps its designed size on a high-density screen.
int Px(forms::Twips t);
// Logical pixels to twips.
forms::Twips TwipsOf(int px);

// A model colour as painted: &HBBGGRR as it is, a system colour (&H800000nn) from the palette for
// the roles Qt knows (window, window text, button face and text, highlight) and from the
// classic defaults for the others.
QColor ResolveColor(forms::Color c, const QPalette& palette);

// The installed family for a designed face: "ＭＳ ゴシック", "MS Gothic" and their proportional and
// Mincho relatives become IPAGothic, with Noto Sans CJK JP as the fallback; other names are
// kept (Qt substitutes what is missing).
QString FontFamily(std::string_view designed);
// The font of a control: the mapped family at the designed point size.
QFont MakeFont(std::string_view name, double points, bool bold, bool italic = false);

// The model's key code for a Qt key (Qt::Key), 0 when the model has none. `keypad` selects the
// numeric-pad codes (96..105) for digits.
int KeyCodeOf(int qt_key, bool keypad);
// The model's shift bits for Qt keyboard modifiers.
int ShiftOf(Qt::KeyboardModifiers mods);
// The model's button bits for Qt mouse buttons.
int ButtonOf(Qt::MouseButtons buttons);

// The Japanese caption of a message-box result's button ("OK", "キャンセル", "はい(&Y)" …).
QString ButtonText(int answer);

// A text less the blanks on the side away from its alignment (forms::kAlignLeft …): they pad a
// value to its field's width (a price right-aligned in ten characters, a description in 45
// bytes) and show nothing.
QString Padless(QString text, int alignment);

// How many of the first `upto` characters of `text` fit in `room` at the font of `metrics` (a
// QFontMetrics or a QFontMetricsF, `room` in its unit): the longest beginning whose width is at
// most `room`, never half of a surrogate pair.
template <class Metrics, class Room>
qsizetype CharsThatFit(const QString& text, qsizetype upto, const Metrics& metrics, Room room) {
  qsizetype fits = 0;
  for (qsizetype end = 0; end < upto;) {
    end += text[end].isHighSurrogate() && end + 1 < upto ? 2 : 1;
    if (metrics.horizontalAdvance(text.left(end)) > room) break;
    fits = end;
  }
  return fits;
}

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_MAPPING_H_
