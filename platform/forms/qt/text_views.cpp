// Text boxes, masked boxes, combos and list boxes on the Qt renderer. The widgets only show the
// model's text, caret and items; what the user types reaches the model through the input filter.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"
#include "platform/forms/qt/widgets.h"

namespace forms_qt {

using forms::Control;
using forms::ControlKind;
using forms::Property;

namespace {

QStringList ItemsOf(const forms::ListControl& m) {
  QStringList items;
  for (const std::string& s : m.Items()) items << Q(s);
  return items;
}

QWidget* CreateCombo(QtBackend& b, forms::ComboBox& model, QWidget* parent) {
  if (model.Style() == forms::ComboBox::kSimpleCombo) {
    // A simple combo: the text part above a list that is always open.
    auto* box = new QWidget(parent);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* edit = new QLineEdit(box);
    edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    auto* items = new QListWidget(box);
    lay->addWidget(edit);
    lay->addWidget(items, 1);
    return box;
  }
  auto* cb = new Combo(b, model, parent);
  forms::UserInput* in = &model.App().Input();
  QtBackend* backend = &b;
  QObject::connect(cb, &QComboBox::activated, [backend, in, &model](int i) {
    if (!backend->Syncing()) in->Pick(model, i).IgnoreError();
    backend->Apply(model, Property::kListIndex);
  });
  return cb;
}

// The open list is as wide as its widest entry (a maker's name, its blanks and its code), at
// least as wide as the combo: an entry is never cut in the list the clerk picks from.
void FitOpenList(QComboBox& cb) {
  QAbstractItemView* view = cb.view();
  const QFontMetrics fm(view->font());
  int widest = 0;
  for (int i = 0; i < cb.count(); ++i) {
    widest = std::max(widest, fm.horizontalAdvance(cb.itemText(i)));
  }
  QStyle* style = view->style();
  const int item_margins =
      2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  const int frame = 2 * view->frameWidth();
  const int bar = cb.count() > cb.maxVisibleItems()
                      ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
                      : 0;
  view->setMinimumWidth(widest + item_margins + frame + bar);
  view->setTextElideMode(Qt::ElideNone);
}

void ShowTextBox(forms::TextBox& m, QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(Q(m.Text()));
    e->setAlignment(AlignOf(m.Alignment()) | Qt::AlignVCenter);
    e->setFrame(m.BorderStyle() != 0);
    if (m.SelLength() > 0) {
      e->setSelection(m.SelStart(), m.SelLength());
    } else {
      e->setCursorPosition(m.SelStart());
    }
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    // A multi-line box wraps its lines unless it has a horizontal scroll bar.
    int bars = m.ScrollBars();
    pe->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    pe->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    pe->setLineWrapMode((bars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    pe->setPlainText(Lines(m.Text()));
    QTextCursor cur = pe->textCursor();
    cur.setPosition(std::min(m.SelStart(), static_cast<int>(pe->toPlainText().size())));
    pe->setTextCursor(cur);
  }
}

void ShowMaskEdBox(forms::MaskEdBox& m, QWidget* w) {
  auto* e = static_cast<QLineEdit*>(w);
  e->setText(Q(m.Text()));
  if (m.SelLength() > 0) {
    e->setSelection(m.SelStart(), m.SelLength());
  } else {
    e->setCursorPosition(m.SelStart());
  }
}

void ShowCombo(forms::ComboBox& m, QWidget* w) {
  auto* cb = qobject_cast<QComboBox*>(w);
  if (cb == nullptr) {  // simple combo
    auto* edit = w->findChild<QLineEdit*>();
    auto* l = w->findChild<QListWidget*>();
    QSignalBlocker block(l);
    l->clear();
    l->addItems(ItemsOf(m));
    l->setCurrentRow(m.ListIndex());
    edit->setText(Q(m.Text()));
    edit->setCursorPosition(m.SelStart());
    return;
  }
  QSignalBlocker block(cb);
  bool editable = m.Style() != forms::ComboBox::kDropDownList;
  if (cb->isEditable() != editable) {
    cb->setEditable(editable);
    if (cb->lineEdit() != nullptr) {
      cb->lineEdit()->setFocusPolicy(Qt::NoFocus);
      cb->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
  }
  QStringList items = ItemsOf(m);
  QStringList now;
  for (int i = 0; i < cb->count(); ++i) now << cb->itemText(i);
  if (now != items) {
    cb->clear();
    cb->addItems(items);
    FitOpenList(*cb);
  }
  cb->setCurrentIndex(m.ListIndex());
  if (editable) {
    cb->lineEdit()->setText(Q(m.Text()));
    cb->lineEdit()->setCursorPosition(m.SelStart());
  }
}

void ShowListBox(forms::ListBox& m, QWidget* w) {
  auto* l = static_cast<QListWidget*>(w);
  QSignalBlocker block(l);
  // The blanks that pad an entry to its fields' widths (a battery type's description in 45
  // bytes) show nothing: the list scrolls sideways only to what it shows.
  QStringList items;
  for (const std::string& s : m.Items()) items << Padless(Q(s), forms::kAlignLeft);
  bool same = l->count() == items.size();
  for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == items[i];
  if (!same) {
    l->clear();
    l->addItems(items);
  }
  l->setCurrentRow(m.ListIndex());
  // Without a selection the focus rectangle stands on the first item, as on the original list.
  if (m.ListIndex() < 0 && l->count() > 0) {
    l->selectionModel()->setCurrentIndex(l->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
}

constexpr int kMultiLineMargin = 2;  // pixels

}  // namespace

QWidget* CreateTextView(QtBackend& b, Control& c, QWidget* parent) {
  switch (c.Kind()) {
    case ControlKind::kTextBox:
      if (static_cast<forms::TextBox&>(c).MultiLine()) {
        auto* box = new QPlainTextEdit(parent);
        // The margins of a native edit box, a pixel or two, not Qt's four: a line designed to
        // fill the box's width (the notes' 73 hyphens) stays one line.
        box->document()->setDocumentMargin(kMultiLineMargin);
        return box;
      }
      return new QLineEdit(parent);
    case ControlKind::kMaskEdBox:
      return new QLineEdit(parent);
    case ControlKind::kComboBox:
      return CreateCombo(b, static_cast<forms::ComboBox&>(c), parent);
    case ControlKind::kListBox:
      return new QListWidget(parent);
    default:
      return nullptr;
  }
}

void ShowTextView(QtBackend&, Control& c, ControlView& cv) {
  switch (c.Kind()) {
    case ControlKind::kTextBox:
      ShowTextBox(static_cast<forms::TextBox&>(c), cv.widget);
      break;
    case ControlKind::kMaskEdBox:
      ShowMaskEdBox(static_cast<forms::MaskEdBox&>(c), cv.widget);
      break;
    case ControlKind::kComboBox:
      ShowCombo(static_cast<forms::ComboBox&>(c), cv.widget);
      break;
    case ControlKind::kListBox:
      ShowListBox(static_cast<forms::ListBox&>(c), cv.widget);
      break;
    default:
      break;
  }
}

bool ListMouse(forms::UserInput& in, Control& c, QWidget* cw, QWidget* w, QMouseEvent* m,
               forms::Twips x, forms::Twips y) {
  ControlKind kind = c.Kind();
  auto* simple_list =
      kind == ControlKind::kComboBox ? qobject_cast<QListWidget*>(w->parentWidget()) : nullptr;
  if (kind != ControlKind::kListBox && simple_list == nullptr) return false;
  auto* list = simple_list != nullptr ? simple_list : static_cast<QListWidget*>(cw);
  if (m->type() == QEvent::MouseButtonPress) {
    QPoint vp = list->viewport()->mapFromGlobal(m->globalPosition().toPoint());
    int row = list->row(list->itemAt(vp));
    if (row >= 0) {
      in.Pick(static_cast<forms::ListControl&>(c), row).IgnoreError();
    } else {
      in.MouseDown(c, ButtonOf(m->button()), ShiftOf(m->modifiers()), x, y).IgnoreError();
    }
  } else if (m->type() == QEvent::MouseButtonDblClick) {
    in.MouseDblClick(c, ButtonOf(m->button()), ShiftOf(m->modifiers()), x, y).IgnoreError();
  }
  return true;
}

}  // namespace forms_qt
