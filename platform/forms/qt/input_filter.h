// Internal to the Qt renderer: the one event filter that turns the keys, input-method text and
// mouse events aimed at the widgets of our forms into model input (Application::Input()).
#ifndef PLATFORM_FORMS_QT_INPUT_FILTER_H_
#define PLATFORM_FORMS_QT_INPUT_FILTER_H_

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <set>

#include "platform/forms/application.h"

class QMessageBox;

namespace forms_qt {

class QtBackend;

// Everything else (menus, message boxes, scroll bars) stays native. While a message box or a
// modal form is up, the windows behind it take no mouse, and the keys typed into any window of
// ours go to the box, or to the model, which takes them to the modal form.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend& b) : b_(b) {}
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  bool Key(forms::UserInput& in, QKeyEvent* k, bool press);
  void OpenListKey(int code, int shift);
  bool Mouse(forms::UserInput& in, forms::Control& c, QWidget* w, QMouseEvent* m);
  bool BoxKey(QMessageBox& box, QWidget* w, QEvent* e);
  static quint32 KeyId(const QKeyEvent& k);

  QtBackend& b_;
  bool passing_ = false;        // an event the filter hands on to the widget itself
  std::set<quint32> box_keys_;  // the keys down in a message box
};

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_INPUT_FILTER_H_
