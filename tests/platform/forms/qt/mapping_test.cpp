/*
 * Checks the functions that turn the forms model's lengths, colours, fonts and message box answers
 * into Qt's terms, and Qt's keys, modifiers and mouse buttons into the model's codes. The tests
 * call them directly, without a form or a window. The colour tests pass in a palette of their own,
 * and only the font test needs the Qt application object.
 */
#include "platform/forms/qt/mapping.h"

#include <gtest/gtest.h>

#include "tests/platform/forms/qt/qt_env.h"

namespace forms_qt {
namespace {

TEST(Mapping, TwipsToPixelsRoundsToNearest) {
  struct Case {
    forms::Twips twips;
    // A pixel is 15 twips: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1, 22 gives 1 and
    // 23 gives 2.
    int px;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {11745, 783}, {8475, 565}};
  for (const Case& c : cases) EXPECT_EQ(Px(c.twips), c.px) << c.twips;
  EXPECT_EQ(TwipsOf(20), 300);
}

TEST(Mapping, PlainColoursAreBlueGreenRed) {
  QPalette pal;
  EXPECT_EQ(ResolveColor(0x0000FF, pal), QColor(255, 0, 0));
  EXPECT_EQ(ResolveColor(0xFF0000, pal), QColor(0, 0, 255));
  EXPECT_EQ(ResolveColor(forms::kColorGreen, pal), QColor(0, 255, 0));
  // Red is the lowest byte: 0x123456 has red 0x56, green 0x34 and blue 0x12. Three different bytes
  // show a swap that a pure colour could hide.
  EXPECT_EQ(ResolveColor(0x123456, pal), QColor(0x56, 0x34, 0x12));
}

TEST(Mapping, SystemColoursComeFromThePalette) {
  QPalette pal;
  // Each role gets its own colour, so a system colour read from the wrong role fails.
  pal.setColor(QPalette::Button, QColor(1, 2, 3));
  pal.setColor(QPalette::Base, QColor(4, 5, 6));
  pal.setColor(QPalette::Text, QColor(7, 8, 9));
  pal.setColor(QPalette::Highlight, QColor(10, 11, 12));
  EXPECT_EQ(ResolveColor(forms::kColorButtonFace, pal), QColor(1, 2, 3));
  EXPECT_EQ(ResolveColor(forms::kColorWindow, pal), QColor(4, 5, 6));
  EXPECT_EQ(ResolveColor(forms::kColorWindowText, pal), QColor(7, 8, 9));
  EXPECT_EQ(ResolveColor(forms::kColorHighlight, pal), QColor(10, 11, 12));
  // A system colour Qt has no role for takes the classic value (button shadow: grey).
  EXPECT_EQ(ResolveColor(0x80000010, pal), QColor(128, 128, 128));
}

TEST(Mapping, DesignedJapaneseFacesBecomeAnInstalledGothic) {
  // Qt's font lookup needs the application object, so it has to exist before the first FontFamily
  // call.
  forms_qt_test::TestApp();
  QString gothic = FontFamily("ＭＳ ゴシック");
  // Which of the two is installed depends on the machine; the checks below compare with the one
  // found here, so the other spellings must lead to the same family.
  EXPECT_TRUE(gothic == "IPAGothic" || gothic == "Noto Sans CJK JP") << gothic.toStdString();
  EXPECT_EQ(FontFamily("MS Gothic"), gothic);
  EXPECT_EQ(FontFamily("ＭＳ Ｐゴシック"), gothic);
  // A face that is not one of the designed Japanese ones keeps its name.
  EXPECT_EQ(FontFamily("DejaVu Sans"), "DejaVu Sans");
  QFont f = MakeFont("ＭＳ ゴシック", 11.25, true);
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 11.25);
  EXPECT_TRUE(f.bold());
  EXPECT_EQ(f.families().front(), gothic);
}

TEST(Mapping, QtKeysBecomeTheModelsKeyCodes) {
  struct Case {
    int qt;
    // The same Qt key can have two codes: minus is 189 on the main keys and 109 on the keypad.
    // Backtab gives 9 like Tab, so only the shift state tells them apart, and a key with no
    // counterpart, such as Henkan, gives 0.
    bool keypad;
    int code;
  } cases[] = {
      {Qt::Key_A, false, 'A'},
      {Qt::Key_Z, false, 'Z'},
      {Qt::Key_0, false, '0'},
      {Qt::Key_5, true, 101},
      {Qt::Key_F1, false, forms::kKeyF1},
      {Qt::Key_F12, false, forms::kKeyF12},
      {Qt::Key_Return, false, 13},
      {Qt::Key_Enter, true, 13},
      {Qt::Key_Escape, false, 27},
      {Qt::Key_Tab, false, 9},
      {Qt::Key_Backtab, false, 9},
      {Qt::Key_Backspace, false, 8},
      {Qt::Key_Delete, false, 46},
      {Qt::Key_Insert, false, 45},
      {Qt::Key_Left, false, 37},
      {Qt::Key_Up, false, 38},
      {Qt::Key_Right, false, 39},
      {Qt::Key_Down, false, 40},
      {Qt::Key_PageUp, false, 33},
      {Qt::Key_PageDown, false, 34},
      {Qt::Key_Home, false, 36},
      {Qt::Key_End, false, 35},
      {Qt::Key_Shift, false, 16},
      {Qt::Key_Control, false, 17},
      {Qt::Key_Minus, false, 189},
      {Qt::Key_Minus, true, 109},
      {Qt::Key_Period, false, 190},
      {Qt::Key_Comma, false, 188},
      {Qt::Key_Henkan, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeOf(c.qt, c.keypad), c.code) << std::hex << c.qt;
  // Modifiers held together come out as combined bits.
  EXPECT_EQ(ShiftOf(Qt::ShiftModifier | Qt::AltModifier), forms::kShiftMask | forms::kAltMask);
  EXPECT_EQ(ShiftOf(Qt::ControlModifier), forms::kCtrlMask);
  EXPECT_EQ(ButtonOf(Qt::RightButton), forms::kRightButton);
}

TEST(Mapping, MessageBoxButtonsHaveJapaneseTexts) {
  EXPECT_EQ(ButtonText(forms::kIdOk), "OK");
  EXPECT_EQ(ButtonText(forms::kIdCancel), "キャンセル");
  EXPECT_EQ(ButtonText(forms::kIdYes), "はい(&Y)");
  EXPECT_EQ(ButtonText(forms::kIdNo), "いいえ(&N)");
  EXPECT_EQ(ButtonText(forms::kIdAbort), "中止(&A)");
  EXPECT_EQ(ButtonText(forms::kIdRetry), "再試行(&R)");
  EXPECT_EQ(ButtonText(forms::kIdIgnore), "無視(&I)");
  // An id that belongs to no button gives an empty text.
  EXPECT_EQ(ButtonText(99), "");
}

}  // namespace
}  // namespace forms_qt
