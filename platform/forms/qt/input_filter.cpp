#include "platform/forms/qt/input_filter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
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
  const QEvent::Type type = e->type();
  bool model_input = false;  // the kinds that go to the model
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      model_input = true;
      break;
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      break;
    default:
      return false;
  }
  auto* w = qobject_cast<QWidget*>(obj);
  if (w == nullptr || b_.App() == nullptr || passing_) return false;
  QWidget* window = w->window();
  Form* form = b_.FormOfWindow(window);
  const bool box = form == nullptr && QtBackend::IsBox(window);
  if (form == nullptr && !box) return false;
  // Input raised by our own updates is not the user's.
  if (form != nullptr && b_.Syncing()) return model_input;
  const bool keys = type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                    type == QEvent::InputMethod || type == QEvent::ShortcutOverride;
  if (keys) {
    // While a box is up every key typed into a window of ours is the box's, in the order typed.
    if (QMessageBox* open = b_.OpenBox()) return BoxKey(*open, w, e);
    if (type == QEvent::ShortcutOverride) {
      // A window behind a modal form runs no shortcut of its own (its menu's access keys): the
      // key goes to the model, which takes it to the modal form.
      QWidget* front = b_.FrontWindow();
      if (box || front == nullptr || front == window) return false;
      e->accept();
      return true;
    }
    if (type != QEvent::InputMethod) {
      auto* k = static_cast<QKeyEvent*>(e);
      // The release of a key that went down in a box went to the box too.
      if (type == QEvent::KeyRelease && box_keys_.erase(KeyId(*k)) > 0) return true;
      if (type == QEvent::KeyPress) box_keys_.erase(KeyId(*k));
    }
    // Keys still addressed to a box already answered go on as if typed into the window behind it.
  } else {
    if (box) return false;  // the box's own mouse
    // Behind a box or a modal form the mouse does nothing (a scroll bar does not scroll, a text
    // box keeps its caret); a press brings the window in front forward, as the window system does
    // for its own modal windows.
    QWidget* front = b_.FrontWindow();
    if (front != nullptr && front != window) {
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        b_.BringFrontForward();
      }
      return true;
    }
    if (!model_input) return false;
  }
  forms::UserInput& in = b_.App()->Input();
  // What this event makes of the model's input is one action of the user's.
  forms::UserInput::Action action(in);
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    return Key(in, static_cast<QKeyEvent*>(e), type == QEvent::KeyPress);
  }
  if (type == QEvent::InputMethod) {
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

// A key while a box is up. Typed into the box, it is the box's own (Enter and Space its focused
// button, Escape its Cancel, the arrows and Tab move among its buttons); typed into a window
// behind it (before the window manager gave the box the keyboard), it goes to the box's focused
// button as if typed there. A button's letter answers at once: the box's own handling would
// click it only after an animation, while the keys after it still come to the box.
bool InputFilter::BoxKey(QMessageBox& box, QWidget* w, QEvent* e) {
  const bool inside = w->window() == &box;
  if (e->type() == QEvent::ShortcutOverride) {
    if (inside) return false;
    e->accept();  // no shortcut of a window behind the box
    return true;
  }
  if (e->type() == QEvent::InputMethod) return !inside;
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->type() == QEvent::KeyPress) {
    if (!k->isAutoRepeat()) box_keys_.insert(KeyId(*k));
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      for (QAbstractButton* b : box.buttons()) {
        const QKeySequence letter = QKeySequence::mnemonic(b->text());
        if (!letter.isEmpty() && letter[0].key() == k->key()) {
          b->click();
          return true;
        }
      }
    }
  } else if (!k->isAutoRepeat()) {
    box_keys_.erase(KeyId(*k));
  }
  if (inside) return false;
  QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
  QKeyEvent typed(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                  k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
  passing_ = true;
  QCoreApplication::sendEvent(target, &typed);
  passing_ = false;
  return true;
}

// A key by what the window system reports of it: its press and its release are the same key.
quint32 InputFilter::KeyId(const QKeyEvent& k) {
  return k.nativeScanCode() != 0 ? k.nativeScanCode() : static_cast<quint32>(k.key());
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
