/*
 * Translates measures, colours, fonts, keys, mouse buttons and captions between the forms model
 * and Qt. Each conversion works from its arguments, apart from the Gothic family, which is looked
 * up once and then kept for the life of the process. Input flows from Qt to the model: InputFilter
 * passes key events through KeyCodeOf and ShiftOf, and mouse events through TwipsOf, ShiftOf and
 * ButtonOf. Appearance flows the other way, with ResolveColor unpacking model colours through
 * FromBgr and MakeFont choosing its face through FontFamily.
 */
#include "platform/forms/qt/mapping.h"

#include <QFontDatabase>
#include <cmath>

namespace forms_qt {

int Px(forms::Twips t) { return static_cast<int>(std::lround(t / forms::kTwipsPerPixel)); }
// Whole pixels survive the round trip through Px: 20 pixels give 300 twips, and 300 twips give 20
// pixels again. Twips that fall between pixels do not.
forms::Twips TwipsOf(int px) { return px * forms::kTwipsPerPixel; }

// Any alignment other than left or right loses the blanks on both sides. Only the ASCII space
// counts as a blank, and a text of nothing but spaces comes back empty.
QString Padless(QString text, int alignment) {
  if (alignment != forms::kAlignLeft) {
    int lead = 0;
    while (lead < text.size() && text[lead] == QLatin1Char(' ')) ++lead;
    text.remove(0, lead);
  }
  if (alignment != forms::kAlignRight) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  }
  return text;
}

namespace {

// Red sits in the low byte, the reverse of Qt's usual 0xRRGGBB: 0xA56E3A gives red 0x3A, green
// 0x6E, blue 0xA5.
QColor FromBgr(std::uint32_t v) {
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

// The classic system colours by index, as &HBBGGRR, for the roles a Qt palette does not name.
constexpr std::uint32_t kClassic[] = {
    0xC8D0D4,  // 0 scroll bar
    0xA56E3A,  // 1 desktop
    0x6A240A,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC8D0D4,  // 4 menu bar
    0xFFFFFF,  // 5 window background
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 active caption text
    0xC8D0D4,  // 10 active border
    0xC8D0D4,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x6A240A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC8D0D4,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 gray text
    0x000000,  // 18 button text
    0xC8D0D4,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3-D dark shadow
    0xC8D0D4,  // 22 3-D light
    0x000000,  // 23 tool tip text
    0xE1FFFF,  // 24 tool tip background
};

}  // namespace

// The palette answers first, so kClassic supplies only the indexes without a case here. The table
// is read by position, so its entries must stay in index order.
QColor ResolveColor(forms::Color c, const QPalette& palette) {
  if (!forms::IsSystemColor(c)) return FromBgr(c & 0xFFFFFF);
  unsigned index = c & 0xFF;
  switch (index) {
    case 5:
      return palette.color(QPalette::Base);
    case 8:
      return palette.color(QPalette::Text);
    case 7:
      return palette.color(QPalette::WindowText);
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);
    case 18:
      return palette.color(QPalette::ButtonText);
    case 17:
      // Gray text has no role of its own in the palette; it is the text colour of the disabled
      // group.
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 23:
      return palette.color(QPalette::ToolTipText);
    case 24:
      return palette.color(QPalette::ToolTipBase);
    default:
      break;
  }
  if (index < sizeof kClassic / sizeof kClassic[0]) return FromBgr(kClassic[index]);
  // An index past the end of the table, 25 or more, gets the window colour.
  return palette.color(QPalette::Window);
}

QString FontFamily(std::string_view designed) {
  static const char* const kGothic[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS Gothic",
                                        "MS PGothic",    "ＭＳ 明朝",       "ＭＳ Ｐ明朝",
                                        "MS Mincho",     "MS UI Gothic",    ""};
  bool mapped = false;
  for (const char* g : kGothic) {
    // The match is exact, byte for byte and case-sensitive: "ms gothic" is not mapped and goes to
    // Qt unchanged.
    if (designed == g) mapped = true;
  }
  if (!mapped) return QString::fromUtf8(designed.data(), static_cast<int>(designed.size()));
  // Listing the installed families is slow, so it happens on the first mapped name only; a font
  // installed later is not noticed. QFontDatabase needs the application object to exist by then.
  static const QString chosen = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* f : {"IPAGothic", "Noto Sans CJK JP"}) {
      if (families.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) {
        return QString::fromLatin1(f);
      }
    }
    return QStringLiteral("IPAGothic");
  }();
  return chosen;
}

QFont MakeFont(std::string_view name, double points, bool bold, bool italic) {
  QFont f(FontFamily(name));
  // Qt tries these in order, so characters missing from a kept Latin face still come from a
  // Japanese one.
  f.setFamilies(
      {FontFamily(name), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  // Qt refuses a point size of zero or less, so such a size becomes 9 points.
  f.setPointSizeF(points > 0 ? points : 9.0);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

int KeyCodeOf(int k, bool keypad) {
  // With keypad set, Key_5 gives 96 + 5 = 101; without it, 53, its ASCII code.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? 96 + (k - Qt::Key_0) : k;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // the same upper-case ASCII codes
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return forms::kKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace:
      return forms::kKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the model gets the plain Tab code and learns of Shift from
    // ShiftOf.
    case Qt::Key_Backtab:
      return forms::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return forms::kKeyReturn;
    case Qt::Key_Shift:
      return forms::kKeyShift;
    case Qt::Key_Control:
      return forms::kKeyControl;
    case Qt::Key_Alt:
      return forms::kKeyMenu;
    case Qt::Key_Escape:
      return forms::kKeyEscape;
    case Qt::Key_Space:
      return forms::kKeySpace;
    case Qt::Key_PageUp:
      return forms::kKeyPageUp;
    case Qt::Key_PageDown:
      return forms::kKeyPageDown;
    case Qt::Key_End:
      return forms::kKeyEnd;
    case Qt::Key_Home:
      return forms::kKeyHome;
    case Qt::Key_Left:
      return forms::kKeyLeft;
    case Qt::Key_Up:
      return forms::kKeyUp;
    case Qt::Key_Right:
      return forms::kKeyRight;
    case Qt::Key_Down:
      return forms::kKeyDown;
    case Qt::Key_Insert:
      return forms::kKeyInsert;
    case Qt::Key_Delete:
      return forms::kKeyDelete;
    case Qt::Key_Asterisk:
      // Off the keypad the asterisk shares 186 with the colon, and the plus below shares 187 with
      // the semicolon, as they share keys on a Japanese keyboard.
      return keypad ? 106 : 186;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    case Qt::Key_Period:
      return keypad ? 110 : 190;
    case Qt::Key_Slash:
      return keypad ? 111 : 191;
    case Qt::Key_Semicolon:
      return 187;
    case Qt::Key_Colon:
      return 186;
    case Qt::Key_Comma:
      return 188;
    case Qt::Key_At:
      return 192;
    case Qt::Key_BracketLeft:
      return 219;
    case Qt::Key_Backslash:
      return 220;
    case Qt::Key_BracketRight:
      return 221;
    case Qt::Key_AsciiCircum:
      return 222;
    default:
      break;
  }
  // On 0, InputFilter::Key sends the character as typed text, with no KeyDown or KeyUp.
  return 0;
}

// Other modifiers, such as the keypad's, are dropped; InputFilter::OpenListKey compares the result
// for equality and relies on that.
int ShiftOf(Qt::KeyboardModifiers mods) {
  int s = 0;
  if (mods & Qt::ShiftModifier) s |= forms::kShiftMask;
  if (mods & Qt::ControlModifier) s |= forms::kCtrlMask;
  if (mods & Qt::AltModifier) s |= forms::kAltMask;
  return s;
}

// Several held buttons combine into one mask, as a mouse move needs; no button, or one not listed
// here, gives 0.
int ButtonOf(Qt::MouseButtons b) {
  int r = 0;
  if (b & Qt::LeftButton) r |= forms::kLeftButton;
  if (b & Qt::RightButton) r |= forms::kRightButton;
  if (b & Qt::MiddleButton) r |= forms::kMiddleButton;
  return r;
}

QString ButtonText(int answer) {
  switch (answer) {
    case forms::kIdOk:
      return QStringLiteral("OK");
    case forms::kIdCancel:
      return QStringLiteral("キャンセル");
    case forms::kIdAbort:
      // The letter after & is the button's mnemonic, which InputFilter::BoxKey matches against the
      // pressed key. OK and キャンセル carry none.
      return QStringLiteral("中止(&A)");
    case forms::kIdRetry:
      return QStringLiteral("再試行(&R)");
    case forms::kIdIgnore:
      return QStringLiteral("無視(&I)");
    case forms::kIdYes:
      return QStringLiteral("はい(&Y)");
    case forms::kIdNo:
      return QStringLiteral("いいえ(&N)");
    default:
      return QString();
  }
}

}  // namespace forms_qt
