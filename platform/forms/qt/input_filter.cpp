#include "platform/forms/qt/input_filter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

using forms::Control;
using forms::ControlKind;
using forms::Form;

bool InputFilter::eventFilter(QObject* obj, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      break;
    default:
      return false;
  }
  auto* w = qobject_cast<QWidget*>(obj);
  if (w == nullptr || b_.App() == nullptr || passing_) return false;
  Form* form = b_.FormOfWindow(w->window());
  if (form == nullptr) return false;
  if (b_.Syncing()) return true;  // input raised by our own updates is not the user's
  forms::UserInput& in = b_.App()->Input();
  // What this event makes of the model's input is one action of the user's.
  forms::UserInput::Action action(in);
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    return Key(in, static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
  }
  if (e->type() == QEvent::InputMethod) {
    auto* im = static_cast<QInputMethodEvent*>(e);
    if (!im->commitString().isEmpty()) {
      in.TypeText(im->commitString().toStdString()).IgnoreError();
    }
    if (!im->preeditString().isEmpty()) {
      // The composition in progress is shown natively; only committed text enters the model.
      QInputMethodEvent preedit(im->preeditString(), im->attributes());
      passing_ = true;
      QCoreApplication::sendEvent(obj, &preedit);
      passing_ = false;
    }
    return true;
  }
  Control* c = b_.ControlOfWidget(w);
  if (c == nullptr) return false;
  return Mouse(in, *c, w, static_cast<QMouseEvent*>(e));
}

// A key goes in as the window system reports it: KeyDown on the press (again on each repeat),
// KeyPress with the character it makes, KeyUp on the release. The model drops the character
// when the KeyDown was used up (a shortcut, Tab, the Default or Cancel button). Characters of
// keys the model has no code for go in as typed text.
bool InputFilter::Key(forms::UserInput& in, QKeyEvent* k, bool press) {
  int code = KeyCodeOf(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
  int shift = ShiftOf(k->modifiers());
  if (!press) {
    if (code != 0 && !k->isAutoRepeat()) in.KeyUp(code, shift).IgnoreError();
    return true;
  }
  QString text = k->text();
  bool plain = !(shift & (forms::kCtrlMask | forms::kAltMask));
  if (code == 0) {
    if (plain && !text.isEmpty() && text.at(0).unicode() >= 0x20) {
      in.TypeText(text.toStdString()).IgnoreError();
    }
    return true;
  }
  in.KeyDown(code, shift).IgnoreError();
  OpenListKey(code, shift);
  if (!plain || text.isEmpty() || code == forms::kKeyTab) return true;
  for (char32_t ch : text.toUcs4()) {
    bool control_key = ch == 13 || ch == 27 || ch == 8;
    if (ch >= 0x20 ? ch == 0x7F : !control_key) continue;
    if (b_.App()->Ended()) break;
    in.KeyPress(static_cast<int>(ch)).IgnoreError();
  }
  return true;
}

// F4 and Alt+Down open the list of the focused drop-down combo, as the system's combos do.
void InputFilter::OpenListKey(int code, int shift) {
  if (!(code == forms::kKeyF4 && shift == 0) &&
      !(code == forms::kKeyDown && shift == forms::kAltMask)) {
    return;
  }
  Form* f = b_.App()->ActiveForm();
  if (f != nullptr && f->FindShortcut({code, shift}) != nullptr) return;  // the menu had it
  Control* c = f != nullptr ? f->ActiveControl() : nullptr;
  if (c == nullptr || c->Kind() != ControlKind::kComboBox) return;
  if (auto* cb = qobject_cast<QComboBox*>(b_.WidgetOf(*c))) cb->showPopup();
}

bool InputFilter::Mouse(forms::UserInput& in, Control& c, QWidget* w, QMouseEvent* m) {
  QWidget* cw = b_.WidgetOf(c);
  if (cw == nullptr) return false;
  // A press that a child ignored travels on to its parents; it is the user's action only where
  // it was first delivered, on the innermost widget under the pointer.
  if (w->childAt(w->mapFromGlobal(m->globalPosition().toPoint())) != nullptr) return false;
  // A scroll bar (a list's, a grid's, a text box's) scrolls its control itself; the control
  // hears nothing of it.
  if (qobject_cast<QScrollBar*>(w) != nullptr) return false;
  QPointF p = w->mapTo(cw, m->position().toPoint());
  forms::Twips x = TwipsOf(static_cast<int>(p.x())), y = TwipsOf(static_cast<int>(p.y()));
  int shift = ShiftOf(m->modifiers());
  ControlKind kind = c.Kind();
  if (kind == ControlKind::kGrid) {
    return GridMouse(b_, in, static_cast<forms::Grid&>(c), cw, w, m);
  }
  if (ListMouse(in, c, cw, w, m, x, y)) return true;
  bool native = kind == ControlKind::kTextBox || kind == ControlKind::kMaskEdBox ||
                kind == ControlKind::kComboBox || kind == ControlKind::kToolbar ||
                kind == ControlKind::kUpDown || kind == ControlKind::kStatusBar ||
                kind == ControlKind::kProgressBar;
  switch (m->type()) {
    case QEvent::MouseButtonPress:
      // MouseDown with the left button also moves the focus to a control that can hold it.
      if (auto* pb = qobject_cast<QPushButton*>(cw)) pb->setDown(true);
      in.MouseDown(c, ButtonOf(m->button()), shift, x, y).IgnoreError();
      break;
    case QEvent::MouseButtonRelease: {
      if (auto* pb = qobject_cast<QPushButton*>(cw)) pb->setDown(false);
      auto* edit = qobject_cast<QLineEdit*>(w);
      if (edit != nullptr && m->button() == Qt::LeftButton &&
          (kind == ControlKind::kTextBox || kind == ControlKind::kMaskEdBox)) {
        // The native caret and selection that the press and the drag made become the model's,
        // before MouseUp as the original box had them.
        passing_ = true;
        QCoreApplication::sendEvent(w, m);
        passing_ = false;
        int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        in.TextSelect(c, start, length).IgnoreError();
        if (b_.App()->Ended() || b_.WidgetOf(c) != cw) return true;
        in.MouseUp(c, ButtonOf(m->button()), shift, x, y, cw->rect().contains(p.toPoint()))
            .IgnoreError();
        return true;
      }
      // Released over the control it was pressed on, the left button clicks it; the model raises
      // Click and MouseUp in the kind's order.
      in.MouseUp(c, ButtonOf(m->button()), shift, x, y, cw->rect().contains(p.toPoint()))
          .IgnoreError();
      break;
    }
    case QEvent::MouseButtonDblClick:
      // The second press of a double-click (the first press and release went in as a click).
      if (DrawsOwnClick(kind) || native) {
        in.MouseDblClick(c, ButtonOf(m->button()), shift, x, y).IgnoreError();
      }
      break;
    case QEvent::MouseMove:
      if (c.MouseMove) in.MouseMove(c, ButtonOf(m->buttons()), shift, x, y).IgnoreError();
      break;
    default:
      break;
  }
  return !native;
}

}  // namespace forms_qt
