// The one QApplication of the Qt tests, on the offscreen platform, created before any back end.
#ifndef TESTS_PLATFORM_FORMS_QT_QT_ENV_H_
#define TESTS_PLATFORM_FORMS_QT_QT_ENV_H_

#include <QApplication>
#include <cstdlib>

namespace forms_qt_test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char arg0[] = "forms_qt_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace forms_qt_test

#endif  // TESTS_PLATFORM_FORMS_QT_QT_ENV_H_
