// What the window system drew of a widget: the areas of its paint events, and its pixels as they
// stand in its window, to hold against a drawing of it from nothing.
#ifndef TESTS_PLATFORM_FORMS_QT_DRAWING_H_
#define TESTS_PLATFORM_FORMS_QT_DRAWING_H_

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace forms_qt_test {

// The areas of a widget that the window system has drawn.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  std::vector<QRect> drawn;    // each drawing's bounding rectangle
  std::vector<QRegion> areas;  // and the area it drew

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      drawn.push_back(static_cast<QPaintEvent*>(e)->rect());
      areas.push_back(static_cast<QPaintEvent*>(e)->region());
    }
    return false;
  }
};

// The widget as the window system shows it (what was drawn into its window).
inline QImage OnScreen(QWidget* w) {
  QWidget* window = w->window();
  const QPoint at = w->mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The widget drawn from nothing.
inline QImage DrawnAfresh(QWidget* w) {
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace forms_qt_test

#endif  // TESTS_PLATFORM_FORMS_QT_DRAWING_H_
