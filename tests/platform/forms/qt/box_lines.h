// Whether a message box breaks a line of its text where it could have been wider. A message box
// is as wide as its text needs on unbroken lines, up to the width a message box has on Windows:
// 5/8 of the width of the screen's working area.
#ifndef TESTS_PLATFORM_FORMS_QT_BOX_LINES_H_
#define TESTS_PLATFORM_FORMS_QT_BOX_LINES_H_

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <string>

namespace forms_qt_test {

// The widest a message box may be on the screen it is shown on.
inline int WidestMessageBox(const QMessageBox& box) {
  return box.screen()->availableGeometry().width() * 5 / 8;
}

// The first line of the shown box's text that its label is too narrow for while the box is
// narrower than it may be; empty when every line is whole or only the widest box breaks them.
inline std::string LineBrokenWhereTheBoxCouldBeWider(const QMessageBox& box) {
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return "(the box has no text label)";
  const QFontMetrics fm(label->font());
  for (const QString& line : label->text().split(QLatin1Char('\n'))) {
    if (fm.horizontalAdvance(line) > label->contentsRect().width() &&
        box.width() < WidestMessageBox(box)) {
      return line.toStdString();
    }
  }
  return {};
}

}  // namespace forms_qt_test

#endif  // TESTS_PLATFORM_FORMS_QT_BOX_LINES_H_
