// Basic values of the forms layer: measures, colours, key and mouse codes, message-box styles and
// the failure codes that the layer's calls return.
//
// Every position and size is in twips (1/1440 inch; 15 twips make one pixel at 96 dpi) and is a
// double, so that fractions survive a round trip. Colours are kept exactly as the program assigns
// them: 0x00BBGGRR for a plain colour, 0x800000nn for a system colour (button face, window…);
// a renderer resolves system colours when it paints, the model never does.
#ifndef PLATFORM_FORMS_TYPES_H_
#define PLATFORM_FORMS_TYPES_H_

#include <cstdint>

namespace forms {

using Twips = double;
inline constexpr double kTwipsPerPixel = 15.0;

using Color = std::uint32_t;
inline constexpr Color kColorBlack = 0x000000;
inline constexpr Color kColorWhite = 0xFFFFFF;
inline constexpr Color kColorGreen = 0x00FF00;   // &HFF00
inline constexpr Color kColorYellow = 0x00FFFF;  // &HFFFF
inline constexpr Color kColorWindow = 0x80000005;
inline constexpr Color kColorWindowText = 0x80000008;
inline constexpr Color kColorButtonFace = 0x8000000F;
inline constexpr Color kColorButtonText = 0x80000012;
inline constexpr Color kColorHighlight = 0x8000000D;
inline constexpr Color kColorHighlightText = 0x8000000E;
inline constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }

// Key codes as the original runtime numbered them (KeyDown/KeyUp). Letters are their upper-case
// ASCII code, digits their ASCII code.
inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyMenu = 18;  // Alt
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF1 = 112;  // F1..F12 are 112..123
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF4 = 115;
inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF6 = 117;
inline constexpr int kKeyF7 = 118;
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyF9 = 120;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF11 = 122;
inline constexpr int kKeyF12 = 123;
// The key code reported for a character that has no key of its own (text from an input method).
inline constexpr int kKeyProcess = 229;

// The key code the window system reports for a typed character: letters their capital, digits
// themselves, Enter, Escape, Backspace, Tab, Space and the punctuation keys theirs, kKeyProcess
// for a character without a key of its own.
int KeyOfChar(int ch);

// Shift argument of key and mouse events: a bit set.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// Button argument of mouse events.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Message-box style bits (MsgBox).
inline constexpr int kMbOkOnly = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbAbortRetryIgnore = 2;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbRetryCancel = 5;
inline constexpr int kMbCritical = 16;
inline constexpr int kMbQuestion = 32;
inline constexpr int kMbExclamation = 48;
inline constexpr int kMbInformation = 64;
inline constexpr int kMbDefaultButton2 = 256;
inline constexpr int kMbDefaultButton3 = 512;
inline constexpr int kMbButtonsMask = 7;
inline constexpr int kMbIconMask = 112;
// Message-box results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Screen.MousePointer values used by the system.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerArrow = 1;
inline constexpr int kPointerHourglass = 11;

// Form.WindowState
inline constexpr int kWindowNormal = 0;
inline constexpr int kWindowMinimized = 1;
inline constexpr int kWindowMaximized = 2;

// Form.BorderStyle
inline constexpr int kBorderNone = 0;
inline constexpr int kBorderFixedSingle = 1;
inline constexpr int kBorderSizable = 2;
inline constexpr int kBorderFixedDialog = 3;

// Form.StartUpPosition: where a form is placed when it is loaded.
inline constexpr int kStartUpManual = 0;        // at its designed Left and Top
inline constexpr int kStartUpCenterOwner = 1;   // centred on the form active at its load
inline constexpr int kStartUpCenterScreen = 2;  // centred on the screen

// UnloadMode argument of QueryUnload.
inline constexpr int kUnloadFormControlMenu = 0;  // the close box or the system menu
inline constexpr int kUnloadFormCode = 1;         // Unload called by the program
inline constexpr int kUnloadAppWindows = 2;       // the session ends

// Show argument.
inline constexpr int kModeless = 0;
inline constexpr int kModal = 1;

// Alignment of labels and text boxes.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 1;
inline constexpr int kAlignCenter = 2;

// Where a status bar or toolbar sits on its form (its Align): anywhere, or along the top or the
// bottom edge of the form's client area, as wide as it.
inline constexpr int kAlignNone = 0;
inline constexpr int kAlignTop = 1;
inline constexpr int kAlignBottom = 2;

// Failure codes returned in core::Status by the layer (the runtime's error numbers).
inline constexpr int kErrInvalidCall = 5;       // e.g. SetFocus on a hidden or disabled control
inline constexpr int kErrSubscript = 9;         // index out of range
inline constexpr int kErrObjectUnloaded = 364;  // Unload inside the form's own Load
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrPropertyReadOnly = 383;
inline constexpr int kErrModalShown = 401;  // a modeless Show while a modal form is shown
inline constexpr int kErrPrinter = 482;     // no printer, or the printer refused the job
inline constexpr int kErrNotReachable =
    10000;  // driver/user input to a control a user cannot reach

}  // namespace forms

#endif  // PLATFORM_FORMS_TYPES_H_
