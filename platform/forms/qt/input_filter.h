// Internal to the Qt renderer: the one event filter that turns the keys, input-method text and
// mouse events aimed at the widgets of our forms into model input (Application::Input()).
#ifndef PLATFORM_FORMS_QT_INPUT_FILTER_H_
#define PLATFORM_FORMS_QT_INPUT_FILTER_H_

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include "platform/forms/application.h"

namespace forms_qt {

class QtBackend;

// Everything else (menus, message boxes, scroll bars) stays native.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend& b) : b_(b) {}
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  bool Key(forms::UserInput& in, QKeyEvent* k, bool press);
  void OpenListKey(int code, int shift);
  bool Mouse(forms::UserInput& in, forms::Control& c, QWidget* w, QMouseEvent* m);

  QtBackend& b_;
  bool passing_ = false;  // an event the filter hands on to the widget itself
};

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_INPUT_FILTER_H_
