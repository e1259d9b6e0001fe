#include "platform/forms/qt/qt_backend.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <iostream>
#include <set>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/widgets.h"

#ifndef BXMR_QT_RESOURCE_DIR
#define BXMR_QT_RESOURCE_DIR ""
#endif

namespace forms_qt {

using forms::Control;
using forms::ControlKind;
using forms::Form;
using forms::Property;

// What the renderer keeps per control besides its widget.
struct ControlView {
  Control* model = nullptr;
  QWidget* widget = nullptr;      // nullptr for menus, image lists, data controls
  QAction* action = nullptr;      // menus
  QMenu* submenu = nullptr;       // menus with items
  std::vector<QAction*> buttons;  // toolbar buttons by index - 1
  std::vector<QLabel*> panels;    // status bar panels
  GridModel* grid_model = nullptr;
  // Grids: the column the user is dragging the edge of, and its width in pixels, handed to the
  // model when the button is released.
  int resizing_col = -1;
  int resizing_px = 0;
};

struct QtBackend::FormView {
  Form* model = nullptr;
  FormWindow* window = nullptr;
  QMenuBar* menu_bar = nullptr;
  std::vector<std::unique_ptr<ControlView>> controls;
};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Line breaks of the model (CR LF, CR) as Qt shows them.
QString Lines(const std::string& s) {
  QString t = Q(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

Qt::Alignment AlignOf(int a) {
  return a == forms::kAlignRight    ? Qt::AlignRight
         : a == forms::kAlignCenter ? Qt::AlignHCenter
                                    : Qt::AlignLeft;
}

bool DrawsOwnClick(ControlKind k) {
  switch (k) {
    case ControlKind::kCommandButton:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kLabel:
    case ControlKind::kPictureBox:
    case ControlKind::kImage:
    case ControlKind::kFrame:
      return true;
    default:
      return false;
  }
}

// Brings a top-level window to the front. Platforms without a window system (offscreen, minimal)
// have no stacking to change and would only complain; activation still applies.
void RaiseWindow(QWidget* w, bool activate) {
  const QString platform = QGuiApplication::platformName();
  bool stacking = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  if (stacking) w->raise();
  if (activate) w->activateWindow();
}

}  // namespace

// The one event filter of the renderer: keys, input-method text and mouse clicks on the widgets of
// our forms become model input; everything else (menus, message boxes, scroll bars) stays native.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend& b) : b_(b) {}

  bool eventFilter(QObject* obj, QEvent* e) override {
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
    // The in-place editor of a grid edits natively; its text reaches the model on commit.
    if (qobject_cast<QLineEdit*>(w) != nullptr &&
        qobject_cast<QTableView*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                    : nullptr)) {
      return false;
    }
    if (b_.Syncing()) return true;  // input raised by our own updates is not the user's
    forms::UserInput& in = b_.App()->Input();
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

 private:
  // A key goes in as the window system reports it: KeyDown on the press (again on each repeat),
  // KeyPress with the character it makes, KeyUp on the release. The model drops the character
  // when the KeyDown was used up (a shortcut, Tab, the Default or Cancel button). Characters of
  // keys the model has no code for go in as typed text.
  bool Key(forms::UserInput& in, QKeyEvent* k, bool press) {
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
  void OpenListKey(int code, int shift) {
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

  bool Mouse(forms::UserInput& in, Control& c, QWidget* w, QMouseEvent* m) {
    QWidget* cw = b_.WidgetOf(c);
    if (cw == nullptr) return false;
    // A press that a child ignored travels on to its parents; it is the user's action only where
    // it was first delivered, on the innermost widget under the pointer.
    if (w->childAt(w->mapFromGlobal(m->globalPosition().toPoint())) != nullptr) return false;
    QPointF p = w->mapTo(cw, m->position().toPoint());
    forms::Twips x = TwipsOf(static_cast<int>(p.x())), y = TwipsOf(static_cast<int>(p.y()));
    int shift = ShiftOf(m->modifiers());
    ControlKind kind = c.Kind();
    if (kind == ControlKind::kGrid) return GridMouse(in, static_cast<forms::Grid&>(c), cw, w, m);
    auto* simple_list =
        kind == ControlKind::kComboBox ? qobject_cast<QListWidget*>(w->parentWidget()) : nullptr;
    if (kind == ControlKind::kListBox || simple_list != nullptr) {
      auto* list = simple_list != nullptr ? simple_list : static_cast<QListWidget*>(cw);
      if (m->type() == QEvent::MouseButtonPress) {
        QPoint vp = list->viewport()->mapFromGlobal(m->globalPosition().toPoint());
        int row = list->row(list->itemAt(vp));
        if (row >= 0) {
          in.Pick(static_cast<forms::ListControl&>(c), row).IgnoreError();
        } else {
          in.MouseDown(c, ButtonOf(m->button()), shift, x, y).IgnoreError();
        }
      } else if (m->type() == QEvent::MouseButtonDblClick) {
        in.DblClick(c).IgnoreError();
      }
      return true;
    }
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
          in.MouseUp(c, ButtonOf(m->button()), shift, x, y).IgnoreError();
          return true;
        }
        in.MouseUp(c, ButtonOf(m->button()), shift, x, y).IgnoreError();
        bool inside = cw->rect().contains(p.toPoint());
        if (inside && m->button() == Qt::LeftButton && DrawsOwnClick(kind) &&
            b_.WidgetOf(c) == cw) {
          in.Click(c).IgnoreError();
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        if (DrawsOwnClick(kind) || native) in.DblClick(c).IgnoreError();
        break;
      case QEvent::MouseMove:
        if (c.MouseMove) in.MouseMove(c, ButtonOf(m->buttons()), shift, x, y).IgnoreError();
        break;
      default:
        break;
    }
    return !native;
  }

  bool GridMouse(forms::UserInput& in, forms::Grid& g, QWidget* cw, QWidget* w, QMouseEvent* m) {
    auto* view = static_cast<QTableView*>(cw);
    QPoint vp = view->viewport()->mapFromGlobal(m->globalPosition().toPoint());
    QPoint at = cw->mapFromGlobal(m->globalPosition().toPoint());
    forms::Twips x = TwipsOf(at.x()), y = TwipsOf(at.y());
    int shift = ShiftOf(m->modifiers());
    bool in_cells = view->viewport()->rect().contains(vp);
    QModelIndex idx = in_cells ? view->indexAt(vp) : QModelIndex();
    bool scroll_bar = qobject_cast<QScrollBar*>(w) != nullptr;
    if (!idx.isValid()) {
      // Header, record selectors, the empty area: MouseDown and MouseUp only. The header keeps
      // its native column dragging; scroll bars are the grid's scrolling.
      if (scroll_bar) return false;
      // An ignored press travels on to the parents (header viewport, header, grid): take it once,
      // where it was first delivered.
      auto* area = w->parentWidget() != nullptr
                       ? qobject_cast<QAbstractScrollArea*>(w->parentWidget())
                       : nullptr;
      if (area == nullptr || area->viewport() != w) return in_cells;
      if (m->type() == QEvent::MouseButtonPress) {
        in.MouseDown(g, ButtonOf(m->button()), shift, x, y).IgnoreError();
      } else if (m->type() == QEvent::MouseButtonRelease) {
        in.MouseUp(g, ButtonOf(m->button()), shift, x, y).IgnoreError();
        ControlView* cv = b_.ViewOf(g);
        if (cv != nullptr && cv->resizing_col >= 0) {
          // The drag of a column edge ends: one resize for the model, which may refuse it.
          int col = cv->resizing_col;
          cv->resizing_col = -1;
          in.GridColumnResize(g, col, TwipsOf(cv->resizing_px)).IgnoreError();
          if (b_.ViewOf(g) == cv) b_.Apply(g, forms::Property::kGridColumns);
        }
      }
      return in_cells;
    }
    if (m->type() == QEvent::MouseButtonPress) {
      in.GridClick(g, idx.row(), idx.column(), ButtonOf(m->button())).IgnoreError();
    } else if (m->type() == QEvent::MouseButtonDblClick && idx.isValid()) {
      in.GridDblClick(g, idx.row(), idx.column()).IgnoreError();
      if (b_.WidgetOf(g) == cw && (view->model()->flags(idx) & Qt::ItemIsEditable)) {
        view->edit(view->model()->index(idx.row(), idx.column()));
      }
    }
    return true;
  }

  QtBackend& b_;
  bool passing_ = false;
};

namespace {

// Counts a model notification being applied, so that native signals it causes are not taken as
// the user's input.
class SyncScope {
 public:
  explicit SyncScope(int& n) : n_(n) { ++n_; }
  ~SyncScope() { --n_; }
  SyncScope(const SyncScope&) = delete;
  SyncScope& operator=(const SyncScope&) = delete;

 private:
  int& n_;
};

// The program's own name, so that the window class other programs see is the program's.
int g_argc = 1;
char* g_argv[] = {program_invocation_short_name, nullptr};

}  // namespace

QtBackend::QtBackend() : QtBackend(true) {}

QtBackend::QtBackend(bool take_input) : take_input_(take_input) {
  if (QApplication::instance() == nullptr) {
    owned_app_ = std::make_unique<QApplication>(g_argc, g_argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  filter_ = std::make_unique<InputFilter>(*this);
  qApp->installEventFilter(filter_.get());
  clock_ = std::make_unique<QTimer>();
  clock_->setInterval(1000);
  QObject::connect(clock_.get(), &QTimer::timeout, [this] { RefreshClockPanels(); });
  clock_->start();
}

QtBackend::~QtBackend() {
  clock_->stop();
  if (qApp != nullptr) qApp->removeEventFilter(filter_.get());
  // The program's forms may already be destroyed: no widget may read the model from here on.
  ++syncing_;
  for (auto& [c, cv] : controls_) {
    if (cv->grid_model != nullptr) cv->grid_model->Detach();
  }
  controls_.clear();
  widgets_.clear();
  while (override_cursor_ && QApplication::overrideCursor() != nullptr) {
    QApplication::restoreOverrideCursor();
  }
  for (auto& [form, view] : forms_) {
    view->window->internal_ = true;
    delete view->window;
  }
  forms_.clear();
}

QtBackend::FormView* QtBackend::ViewOf(const Form& form) const {
  auto it = forms_.find(&form);
  return it == forms_.end() ? nullptr : it->second.get();
}

ControlView* QtBackend::ViewOf(const Control& c) const {
  auto it = controls_.find(&c);
  return it == controls_.end() ? nullptr : it->second;
}

QWidget* QtBackend::WindowOf(const Form& form) const {
  FormView* v = ViewOf(form);
  return v == nullptr ? nullptr : v->window;
}

QWidget* QtBackend::WidgetOf(const Control& c) const {
  ControlView* v = ViewOf(c);
  return v == nullptr ? nullptr : v->widget;
}

Control* QtBackend::ControlOfWidget(const QWidget* w) const {
  for (; w != nullptr; w = w->parentWidget()) {
    auto it = widgets_.find(w);
    if (it != widgets_.end()) return it->second;
    if (w->isWindow()) break;
  }
  return nullptr;
}

Form* QtBackend::FormOfWindow(const QWidget* w) const {
  for (const auto& [form, view] : forms_) {
    if (view->window == w) return view->model;
  }
  return nullptr;
}

QPixmap QtBackend::Picture(forms::PictureId id) const {
  if (id == 0) return {};
  auto it = pictures_.find(id);
  if (it != pictures_.end()) return it->second;
  QPixmap p;
  std::string file = app_ != nullptr ? app_->PictureFile(id) : std::string();
  if (!file.empty()) p.load(Q(file));
  if (p.isNull()) {
    const char* env = std::getenv("BXMR_RESOURCE_DIR");
    QString dir = env != nullptr && *env != '\0' ? QString::fromLocal8Bit(env)
                                                 : QStringLiteral(BXMR_QT_RESOURCE_DIR);
    p.load(QDir(dir).filePath(QString::number(id) + QStringLiteral(".png")));
  }
  pictures_[id] = p;
  return p;
}

void QtBackend::AttachApplication(forms::Application& app) { app_ = &app; }

void QtBackend::ProgramEnded(int) {
  for (QEventLoop* loop : loops_) loop->quit();
}

// --- mirroring ---

void QtBackend::FormLoaded(Form& form) {
  SyncScope sync(syncing_);
  if (app_ == nullptr) app_ = &form.App();
  auto fv = std::make_unique<FormView>();
  fv->model = &form;
  fv->window = new FormWindow(*this, form);
  fv->menu_bar = new QMenuBar(fv->window);
  fv->menu_bar->setNativeMenuBar(false);
  // The menu bar keeps the designed height (300 twips): the system's menu font and tight items.
  fv->menu_bar->setFont(MakeFont("ＭＳ ゴシック", 9, false));
  fv->menu_bar->setStyleSheet(
      QStringLiteral("QMenuBar { padding: 0px; } QMenuBar::item { padding: 1px 6px; }"));
  FormView& ref = *fv;
  forms_[&form] = std::move(fv);
  for (Control* c : form.Controls()) CreateControl(ref, *c);
  RebuildMenus(ref);
  for (Property p : {Property::kCaption, Property::kBorder, Property::kTopmost,
                     Property::kBackColor, Property::kFont, Property::kPicture}) {
    FormChanged(form, p);
  }
  ApplyGeometry(form);
}

void QtBackend::FormUnloaded(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  if (requested_activation_ == &form) requested_activation_ = nullptr;
  SyncScope sync(syncing_);
  for (QEventLoop* loop : loops_) loop->quit();
  for (auto& cv : fv->controls) {
    // The window goes later (deleteLater); the model's objects may go first.
    if (cv->grid_model != nullptr) cv->grid_model->Detach();
    controls_.erase(cv->model);
    if (cv->widget != nullptr) widgets_.erase(cv->widget);
  }
  fv->window->internal_ = true;
  fv->window->hide();
  fv->window->deleteLater();
  forms_.erase(&form);
}

void QtBackend::ControlAdded(Control& c) {
  FormView* fv = ViewOf(c.Parent());
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  if (c.Kind() == ControlKind::kMenu) {
    RebuildMenus(*fv);
    ApplyGeometry(c.Parent());
    return;
  }
  CreateControl(*fv, c);
}

void QtBackend::CreateControl(FormView& fv, Control& c) {
  if (c.Kind() == ControlKind::kMenu) return;  // built with the menu bar
  auto cv = std::make_unique<ControlView>();
  cv->model = &c;
  QWidget* parent = fv.window->Client();
  if (c.Container() != nullptr) {
    if (QWidget* pw = WidgetOf(*c.Container())) parent = pw;
  }
  QWidget* w = nullptr;
  forms::UserInput* in = &c.App().Input();
  switch (c.Kind()) {
    case ControlKind::kLabel: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case ControlKind::kTextBox:
      if (static_cast<forms::TextBox&>(c).MultiLine()) {
        w = new QPlainTextEdit(parent);
      } else {
        w = new QLineEdit(parent);
      }
      break;
    case ControlKind::kMaskEdBox:
      w = new QLineEdit(parent);
      break;
    case ControlKind::kComboBox: {
      auto& model = static_cast<forms::ComboBox&>(c);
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
        w = box;
        break;
      }
      auto* cb = new Combo(*this, model, parent);
      QObject::connect(cb, &QComboBox::activated, [this, in, &model](int i) {
        if (!Syncing()) in->Pick(model, i).IgnoreError();
        Apply(model, Property::kListIndex);
      });
      w = cb;
      break;
    }
    case ControlKind::kListBox:
      w = new QListWidget(parent);
      break;
    case ControlKind::kCommandButton: {
      auto* b = new QPushButton(parent);
      // Mouse clicks are taken by the filter; this is the access key (Alt+letter).
      QObject::connect(b, &QPushButton::clicked, [this, in, &c] {
        if (!Syncing()) in->Click(c).IgnoreError();
      });
      w = b;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* b = new QCheckBox(parent);
      QObject::connect(b, &QCheckBox::clicked, [this, in, &c] {
        if (!Syncing()) in->Click(c).IgnoreError();
        Apply(c, Property::kValue);
      });
      w = b;
      break;
    }
    case ControlKind::kOptionButton: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model clears the others of the container
      QObject::connect(b, &QRadioButton::clicked, [this, in, &c] {
        if (!Syncing()) in->Click(c).IgnoreError();
        Apply(c, Property::kValue);
      });
      w = b;
      break;
    }
    case ControlKind::kFrame:
      w = new QGroupBox(parent);
      break;
    case ControlKind::kPictureBox: {
      auto* l = new QLabel(parent);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setMouseTracking(true);
      w = l;
      break;
    }
    case ControlKind::kImage: {
      auto* l = new QLabel(parent);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case ControlKind::kUpDown: {
      auto& model = static_cast<forms::UpDown&>(c);
      auto* box = new QWidget(parent);
      auto* lay = new QVBoxLayout(box);
      lay->setContentsMargins(0, 0, 0, 0);
      lay->setSpacing(0);
      for (bool up : {true, false}) {
        auto* t = new QToolButton(box);
        t->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        t->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        t->setFocusPolicy(Qt::NoFocus);
        QObject::connect(t, &QToolButton::clicked, [this, in, &model, up] {
          if (!Syncing()) in->UpDownClick(model, up).IgnoreError();
        });
        lay->addWidget(t);
      }
      w = box;
      break;
    }
    case ControlKind::kProgressBar: {
      auto* p = new QProgressBar(parent);
      p->setRange(0, 1000);
      p->setTextVisible(false);
      w = p;
      break;
    }
    case ControlKind::kStatusBar: {
      auto* f = new QFrame(parent);
      new QHBoxLayout(f);
      w = f;
      break;
    }
    case ControlKind::kToolbar: {
      auto* t = new QToolBar(parent);
      t->setMovable(false);
      t->setFloatable(false);
      w = t;
      break;
    }
    case ControlKind::kGrid: {
      auto& g = static_cast<forms::Grid&>(c);
      auto* view = new QTableView(parent);
      cv->grid_model = new GridModel(*this, g);
      view->setModel(cv->grid_model);
      view->setParent(parent);
      cv->grid_model->setParent(view);
      view->setSelectionBehavior(QAbstractItemView::SelectRows);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      view->setEditTriggers(QAbstractItemView::NoEditTriggers);
      view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      view->verticalHeader()->setMinimumSectionSize(1);
      view->horizontalHeader()->setHighlightSections(false);
      view->setWordWrap(false);
      QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, [this, in, &g](int v) {
        if (!Syncing()) in->GridScroll(g, v).IgnoreError();
      });
      // A column edge dragged by the user: the width goes to the model (GridColumnResize, with
      // ColResize) when the button is released, so that the layout the program saves is the one
      // on screen.
      ControlView* grid_view = cv.get();
      QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized,
                       [this, &g, grid_view](int i, int, int px) {
                         if (Syncing() || i >= g.ColumnCount()) return;
                         grid_view->resizing_col = i;
                         grid_view->resizing_px = px;
                       });
      w = view;
      break;
    }
    case ControlKind::kLine:
      w = new LineWidget(static_cast<forms::Line&>(c), parent);
      break;
    case ControlKind::kImageList:
    case ControlKind::kDataControl:
    case ControlKind::kMenu:
      break;
  }
  if (w != nullptr) {
    w->setObjectName(Q(c.Key()));
    // The model decides where the focus is; widgets take it only when told to.
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
    if (c.Kind() == ControlKind::kTextBox || c.Kind() == ControlKind::kMaskEdBox ||
        c.Kind() == ControlKind::kComboBox) {
      w->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
    widgets_[w] = &c;
  }
  cv->widget = w;
  controls_[&c] = cv.get();
  fv.controls.push_back(std::move(cv));
  for (Property p : {Property::kGeometry, Property::kFont, Property::kBackColor, Property::kEnabled,
                     Property::kToolTip, Property::kVisible}) {
    Apply(c, p);
  }
  ApplyContent(c);
}

void QtBackend::FormChanged(Form& form, Property what) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  FormWindow* w = fv->window;
  switch (what) {
    case Property::kCaption:
      w->setWindowTitle(Q(form.Caption()));
      break;
    case Property::kBorder:
    case Property::kTopmost: {
      Qt::WindowFlags f = Qt::Window;
      int border = form.BorderStyle();
      if (border == forms::kBorderNone) {
        f |= Qt::FramelessWindowHint;
      } else if (border == forms::kBorderFixedDialog || border == forms::kBorderFixedSingle ||
                 form.CloseItemRemoved()) {
        f = (border == forms::kBorderFixedDialog ? Qt::Dialog : Qt::Window) |
            Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (!form.CloseItemRemoved()) f |= Qt::WindowCloseButtonHint;
        if (border == forms::kBorderSizable || border == forms::kBorderFixedSingle) {
          f |= Qt::WindowMinimizeButtonHint;
        }
        if (border == forms::kBorderSizable) f |= Qt::WindowMaximizeButtonHint;
      }
      if (form.Topmost()) f |= Qt::WindowStaysOnTopHint;
      bool visible = w->isVisible();
      w->internal_ = true;
      w->setWindowFlags(f);
      w->internal_ = false;
      if (visible) w->show();
      ApplyGeometry(form);
      break;
    }
    case Property::kBackColor: {
      QPalette p = w->palette();
      p.setColor(QPalette::Window, ResolveColor(form.BackColor(), QApplication::palette()));
      w->setPalette(p);
      w->setAutoFillBackground(true);
      break;
    }
    case Property::kFont:
      w->setFont(MakeFont(form.FontName(), form.FontSize(), false));
      break;
    case Property::kPicture: {
      // The picture lies at the top left of the client area, under every control.
      auto* pic =
          w->Client()->findChild<QLabel*>(QStringLiteral("picture"), Qt::FindDirectChildrenOnly);
      QPixmap pm = Picture(form.Picture());
      if (pm.isNull()) {
        delete pic;
        break;
      }
      if (pic == nullptr) {
        pic = new QLabel(w->Client());
        pic->setObjectName(QStringLiteral("picture"));
        pic->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      }
      pic->setPixmap(pm);
      pic->setGeometry(0, 0, pm.width(), pm.height());
      pic->lower();
      pic->show();
      break;
    }
    case Property::kWindowState: {
      int s = form.WindowState();
      w->setWindowState(s == forms::kWindowMinimized   ? Qt::WindowMinimized
                        : s == forms::kWindowMaximized ? Qt::WindowMaximized
                                                       : Qt::WindowNoState);
      break;
    }
    case Property::kMenus:
      RebuildMenus(*fv);
      ApplyGeometry(form);
      break;
    case Property::kEnabled:
      w->setEnabled(form.Enabled());
      break;
    case Property::kRepaint:
      w->update();
      break;
    case Property::kZOrder:
      RaiseWindow(w, false);
      break;
    default:
      ApplyGeometry(form);
      break;
  }
}

// The window's client area is ScaleWidth x ScaleHeight below the menu bar; its outer position is
// Left/Top. The frame the window manager adds makes up the rest of the designed outer size.
void QtBackend::ApplyGeometry(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  FormWindow* w = fv->window;
  bool menus = false;
  for (forms::Menu* m : form.MenuBar()) menus = menus || m->Visible();
  int menu_h = menus ? Px(forms::kMenuBarHeight) : 0;
  int cw = std::max(1, Px(form.ScaleWidth())), ch = std::max(1, Px(form.ScaleHeight()));
  fv->menu_bar->setVisible(menus);
  fv->menu_bar->setGeometry(0, 0, cw, menu_h);
  w->Client()->setGeometry(0, menu_h, cw, ch);
  w->internal_ = true;
  if (form.BorderStyle() == forms::kBorderSizable) {
    w->setMinimumSize(1, 1);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(cw, ch + menu_h);
  } else {
    w->setFixedSize(cw, ch + menu_h);
  }
  w->move(Px(form.Left()), Px(form.Top()));
  w->internal_ = false;
}

void QtBackend::ControlChanged(Control& c, Property what) {
  if (ViewOf(c) == nullptr) return;
  SyncScope sync(syncing_);
  Apply(c, what);
}

void QtBackend::Apply(Control& c, Property what) {
  ControlView* cv = ViewOf(c);
  if (cv == nullptr) return;
  SyncScope sync(syncing_);
  if (c.Kind() == ControlKind::kMenu) {
    UpdateMenu(c);
    return;
  }
  if (c.Kind() == ControlKind::kImageList) {
    // Toolbars show their list's pictures.
    for (Control* other : c.Parent().Controls()) {
      if (auto* t = dynamic_cast<forms::Toolbar*>(other); t != nullptr && t->Images() == &c) {
        ApplyContent(*t);
      }
    }
    return;
  }
  QWidget* w = cv->widget;
  if (w == nullptr) return;
  if (cv->grid_model != nullptr &&
      (what == Property::kGridCurrent || what == Property::kGridScroll)) {
    // Moves only: the rows stay as they are (an open editor and the scroll position survive).
    ShowGridPosition(static_cast<forms::Grid&>(c), *cv);
    return;
  }
  if (auto* line = dynamic_cast<LineWidget*>(w)) {
    // Only its ends, colour, width and visibility matter; it has no palette or font of its own.
    if (what == Property::kVisible) {
      w->setVisible(c.Visible());
    } else if (what == Property::kZOrder) {
      if (c.ZPosition() >= 0) {
        w->raise();
      } else {
        w->lower();
      }
    } else {
      line->Place();
    }
    return;
  }
  switch (what) {
    case Property::kGeometry:
      w->setGeometry(Px(c.Left()), Px(c.Top()), std::max(0, Px(c.Width())),
                     std::max(0, Px(c.Height())));
      if (c.Kind() == ControlKind::kGrid || c.Kind() == ControlKind::kStatusBar) ApplyContent(c);
      break;
    case Property::kVisible:
      w->setVisible(c.Visible());
      break;
    case Property::kEnabled:
      w->setEnabled(c.Enabled());
      break;
    case Property::kBackColor:
    case Property::kForeColor:
      ApplyColors(c);
      break;
    case Property::kFont:
      w->setFont(MakeFont(c.FontName(), c.FontSize(), c.FontBold()));
      break;
    case Property::kToolTip:
      w->setToolTip(Q(c.ToolTipText()));
      break;
    case Property::kZOrder:
      if (c.ZPosition() >= 0) {
        w->raise();
      } else {
        w->lower();
      }
      break;
    case Property::kRepaint:
      if (cv->grid_model != nullptr) cv->grid_model->Repaint();
      w->update();
      break;
    case Property::kTabOrder:
      break;
    default:
      ApplyContent(c);
      break;
  }
}

void QtBackend::ApplyColors(Control& c) {
  QWidget* w = WidgetOf(c);
  if (w == nullptr) return;
  const QPalette base = QApplication::palette();
  QColor back = ResolveColor(c.BackColor(), base), fore = ResolveColor(c.ForeColor(), base);
  QPalette p = w->palette();
  switch (c.Kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kMaskEdBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
    case ControlKind::kGrid:
      p.setColor(QPalette::Base, back);
      p.setColor(QPalette::Text, fore);
      break;
    case ControlKind::kCommandButton:
      p.setColor(QPalette::Button, back);
      p.setColor(QPalette::ButtonText, fore);
      break;
    default:
      p.setColor(QPalette::Window, back);
      p.setColor(QPalette::WindowText, fore);
      w->setAutoFillBackground(c.Kind() != ControlKind::kImage);
      break;
  }
  w->setPalette(p);
}

// Everything that is particular to a kind, re-read from the model as a whole.
void QtBackend::ApplyContent(Control& c) {
  ControlView* cv = ViewOf(c);
  if (cv == nullptr || cv->widget == nullptr) return;
  SyncScope sync(syncing_);
  QWidget* w = cv->widget;
  switch (c.Kind()) {
    case ControlKind::kLabel: {
      auto& m = static_cast<forms::Label&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setText(Lines(m.Caption()));
      l->setAlignment(AlignOf(m.Alignment()) | Qt::AlignTop);
      l->setFrameStyle(m.BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
      break;
    }
    case ControlKind::kTextBox: {
      auto& m = static_cast<forms::TextBox&>(c);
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
        pe->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
        pe->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        pe->setLineWrapMode((bars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        pe->setPlainText(Lines(m.Text()));
        QTextCursor cur = pe->textCursor();
        cur.setPosition(std::min(m.SelStart(), static_cast<int>(pe->toPlainText().size())));
        pe->setTextCursor(cur);
      }
      break;
    }
    case ControlKind::kMaskEdBox: {
      auto& m = static_cast<forms::MaskEdBox&>(c);
      auto* e = static_cast<QLineEdit*>(w);
      e->setText(Q(m.Text()));
      if (m.SelLength() > 0) {
        e->setSelection(m.SelStart(), m.SelLength());
      } else {
        e->setCursorPosition(m.SelStart());
      }
      break;
    }
    case ControlKind::kComboBox: {
      auto& m = static_cast<forms::ComboBox&>(c);
      auto* cb = qobject_cast<QComboBox*>(w);
      if (cb == nullptr) {  // simple combo
        auto* edit = w->findChild<QLineEdit*>();
        auto* l = w->findChild<QListWidget*>();
        QSignalBlocker block(l);
        QStringList items;
        for (const std::string& s : m.Items()) items << Q(s);
        l->clear();
        l->addItems(items);
        l->setCurrentRow(m.ListIndex());
        edit->setText(Q(m.Text()));
        edit->setCursorPosition(m.SelStart());
        break;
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
      QStringList items;
      for (const std::string& s : m.Items()) items << Q(s);
      QStringList now;
      for (int i = 0; i < cb->count(); ++i) now << cb->itemText(i);
      if (now != items) {
        cb->clear();
        cb->addItems(items);
      }
      cb->setCurrentIndex(m.ListIndex());
      if (editable) {
        cb->lineEdit()->setText(Q(m.Text()));
        cb->lineEdit()->setCursorPosition(m.SelStart());
      }
      break;
    }
    case ControlKind::kListBox: {
      auto& m = static_cast<forms::ListBox&>(c);
      auto* l = static_cast<QListWidget*>(w);
      QSignalBlocker block(l);
      QStringList items;
      for (const std::string& s : m.Items()) items << Q(s);
      bool same = l->count() == items.size();
      for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == items[i];
      if (!same) {
        l->clear();
        l->addItems(items);
      }
      l->setCurrentRow(m.ListIndex());
      break;
    }
    case ControlKind::kCommandButton: {
      auto& m = static_cast<forms::CommandButton&>(c);
      auto* b = static_cast<QPushButton*>(w);
      b->setText(Q(m.Caption()));
      QPixmap pic = Picture(m.Picture());
      b->setIcon(pic.isNull() ? QIcon() : QIcon(pic));
      if (!pic.isNull()) b->setIconSize(pic.size());
      b->setDefault(m.Default());
      break;
    }
    case ControlKind::kCheckBox: {
      auto& m = static_cast<forms::CheckBox&>(c);
      auto* b = static_cast<QCheckBox*>(w);
      QSignalBlocker block(b);
      b->setText(Q(m.Caption()));
      b->setTristate(m.Value() == 2);
      b->setCheckState(m.Value() == 1   ? Qt::Checked
                       : m.Value() == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
      break;
    }
    case ControlKind::kOptionButton: {
      auto& m = static_cast<forms::OptionButton&>(c);
      auto* b = static_cast<QRadioButton*>(w);
      QSignalBlocker block(b);
      b->setText(Q(m.Caption()));
      b->setChecked(m.Value());
      break;
    }
    case ControlKind::kFrame:
      static_cast<QGroupBox*>(w)->setTitle(Q(static_cast<forms::Frame&>(c).Caption()));
      break;
    case ControlKind::kPictureBox: {
      auto& m = static_cast<forms::PictureBox&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setPixmap(Picture(m.Picture()));
      l->setFrameStyle(m.BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
      break;
    }
    case ControlKind::kImage: {
      auto& m = static_cast<forms::Image&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setPixmap(Picture(m.Picture()));
      l->setScaledContents(m.Stretch());
      break;
    }
    case ControlKind::kProgressBar: {
      auto& m = static_cast<forms::ProgressBar&>(c);
      double span = m.Max() - m.Min();
      static_cast<QProgressBar*>(w)->setValue(
          span <= 0 ? 0 : static_cast<int>((m.Value() - m.Min()) * 1000 / span));
      break;
    }
    case ControlKind::kStatusBar: {
      auto& m = static_cast<forms::StatusBar&>(c);
      auto* lay = static_cast<QHBoxLayout*>(w->layout());
      lay->setContentsMargins(0, 1, 0, 0);
      lay->setSpacing(2);
      // Rebuilt as a whole: panels, their widths and the trailing space.
      while (QLayoutItem* item = lay->takeAt(0)) {
        delete item->widget();
        delete item;
      }
      cv->panels.clear();
      auto add = [&](const QString& text, int width, int align, bool stretch) {
        auto* l = new QLabel(text, w);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(AlignOf(align) | Qt::AlignVCenter);
        l->setTextFormat(Qt::PlainText);
        if (!stretch) l->setFixedWidth(width);
        lay->addWidget(l, stretch ? 1 : 0);
        cv->panels.push_back(l);
      };
      if (m.Style() == forms::StatusBar::kSimple) {
        add(Q(m.SimpleText()), 0, forms::kAlignLeft, true);
      } else {
        for (int i = 1; i <= m.PanelCount(); ++i) {
          const auto& p = m.PanelAt(i);
          add(Q(m.PanelText(i)), Px(p.width), p.alignment, false);
        }
        lay->addStretch(1);
      }
      break;
    }
    case ControlKind::kToolbar: {
      auto& m = static_cast<forms::Toolbar&>(c);
      auto* t = static_cast<QToolBar*>(w);
      t->clear();
      cv->buttons.clear();
      forms::ImageList* list = m.Images();
      if (list != nullptr) t->setIconSize(QSize(list->ImageWidth(), list->ImageHeight()));
      forms::UserInput* in = &c.App().Input();
      for (int i = 1; i <= m.ButtonCount(); ++i) {
        const auto& b = m.ButtonAt(i);
        QAction* a = nullptr;
        if (b.style == forms::Toolbar::kButtonSeparator) {
          a = t->addSeparator();
        } else {
          QPixmap pic = list != nullptr ? Picture(list->ImageAt(b.image)) : QPixmap();
          a = t->addAction(pic.isNull() ? QIcon() : QIcon(pic), Q(b.caption));
          a->setToolTip(Q(b.tool_tip));
          a->setEnabled(b.enabled);
          QObject::connect(a, &QAction::triggered, [this, in, &m, i] {
            if (!Syncing()) in->ToolbarClick(m, i).IgnoreError();
          });
        }
        a->setVisible(b.visible);
        cv->buttons.push_back(a);
      }
      for (QAction* a : cv->buttons) {
        if (a->isSeparator()) continue;
        if (QWidget* b = t->widgetForAction(a)) {
          b->setFixedSize(std::max(1, Px(m.ButtonWidth())), std::max(1, Px(m.ButtonHeight())));
        }
      }
      for (QWidget* child : t->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
      break;
    }
    case ControlKind::kGrid: {
      auto& g = static_cast<forms::Grid&>(c);
      auto* view = static_cast<QTableView*>(w);
      cv->grid_model->Reset();
      view->verticalHeader()->setDefaultSectionSize(std::max(1, Px(g.RowHeight())));
      view->verticalHeader()->setVisible(g.RecordSelectors());
      view->verticalHeader()->setFixedWidth(Px(g.RecordSelectorWidth()));
      view->horizontalHeader()->setVisible(g.ColumnHeaders());
      view->horizontalHeader()->setFixedHeight(std::max(1, Px(g.HeaderHeight())));
      for (int i = 0; i < g.ColumnCount(); ++i) {
        view->setColumnHidden(i, !g.Column(i).Visible());
        view->horizontalHeader()->resizeSection(i, Px(g.Column(i).Width()));
      }
      ShowGridPosition(g, *cv);
      break;
    }
    default:
      break;
  }
}

// The first visible row and the current cell (the row highlighted, the record selector's arrow).
void QtBackend::ShowGridPosition(forms::Grid& g, ControlView& cv) {
  SyncScope sync(syncing_);
  auto* view = static_cast<QTableView*>(cv.widget);
  view->verticalScrollBar()->setValue(g.FirstRow());
  int rec = g.CurrentRecord();
  if (rec >= 0 && rec < cv.grid_model->rowCount() && g.Col() >= 0 && g.Col() < g.ColumnCount()) {
    QModelIndex idx = cv.grid_model->index(rec, g.Col());
    view->selectionModel()->setCurrentIndex(
        idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    view->selectionModel()->clearSelection();
  }
  cv.grid_model->Repaint();
}

void QtBackend::RebuildMenus(FormView& fv) {
  SyncScope sync(syncing_);
  fv.menu_bar->clear();
  forms::UserInput* in = &fv.model->App().Input();
  std::function<void(forms::Menu*, QWidget*)> add = [&](forms::Menu* m, QWidget* into) {
    ControlView* cv = ViewOf(*m);
    if (cv == nullptr) {
      auto v = std::make_unique<ControlView>();
      v->model = m;
      cv = v.get();
      controls_[m] = cv;
      fv.controls.push_back(std::move(v));
    }
    cv->submenu = nullptr;
    if (m->IsSeparator()) {
      cv->action = new QAction(into);
      cv->action->setSeparator(true);
    } else if (!m->Items().empty()) {
      cv->submenu = new QMenu(into);
      cv->action = cv->submenu->menuAction();
      for (forms::Menu* child : m->Items()) add(child, cv->submenu);
    } else {
      cv->action = new QAction(into);
      QObject::connect(cv->action, &QAction::triggered, [this, in, m] {
        if (!Syncing()) in->MenuClick(*m).IgnoreError();
      });
    }
    into->addAction(cv->action);
    UpdateMenu(*m);
  };
  for (forms::Menu* m : fv.model->MenuBar()) add(m, fv.menu_bar);
}

void QtBackend::UpdateMenu(Control& c) {
  ControlView* cv = ViewOf(c);
  if (cv == nullptr || cv->action == nullptr) return;
  auto& m = static_cast<forms::Menu&>(c);
  QString text = Q(m.Caption());
  // The shortcut is shown beside the caption; the key itself reaches the item through the model.
  if (m.ShortcutKey().key_code != 0)
    text += QLatin1Char('\t') + Q(forms::ShortcutName(m.ShortcutKey()));
  if (!m.IsSeparator()) cv->action->setText(text);
  cv->action->setCheckable(m.Checked());
  cv->action->setChecked(m.Checked());
  cv->action->setVisible(m.Visible());
  cv->action->setEnabled(m.Enabled());
  if (m.ParentMenu() == nullptr) ApplyGeometry(m.Parent());
}

void QtBackend::FormShown(Form& form, bool modal) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  fv->window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  ApplyGeometry(form);
  fv->window->show();
  ApplyGeometry(form);  // the window manager may have moved it while mapping
  RaiseWindow(fv->window, false);
  TakeScreenshotLater(form);
}

void QtBackend::FormHidden(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  fv->window->internal_ = true;
  fv->window->hide();
  fv->window->internal_ = false;
  for (QEventLoop* loop : loops_) loop->quit();
}

void QtBackend::FormActivated(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr || !fv->window->isVisible()) return;
  SyncScope sync(syncing_);
  requested_activation_ = &form;
  requested_at_.start();
  RaiseWindow(fv->window, true);
}

void QtBackend::FocusChanged(Form& form, Control* control) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(syncing_);
  QWidget* w = control != nullptr ? WidgetOf(*control) : nullptr;
  if (w == nullptr) {
    fv->window->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (auto* cb = qobject_cast<QComboBox*>(w); cb != nullptr && cb->lineEdit() != nullptr) {
    w = cb->lineEdit();
  } else if (control->Kind() == ControlKind::kComboBox && w->findChild<QLineEdit*>() != nullptr) {
    w = w->findChild<QLineEdit*>();
  }
  w->setFocus(Qt::OtherFocusReason);
}

void QtBackend::MousePointerChanged(int pointer) {
  while (override_cursor_ && QApplication::overrideCursor() != nullptr) {
    QApplication::restoreOverrideCursor();
  }
  override_cursor_ = false;
  Qt::CursorShape shape;
  switch (pointer) {
    case forms::kPointerDefault:
      return;
    case forms::kPointerHourglass:
      shape = Qt::WaitCursor;
      break;
    case 2:
      shape = Qt::CrossCursor;
      break;
    case 3:
      shape = Qt::IBeamCursor;
      break;
    case 13:
      shape = Qt::BusyCursor;
      break;
    case 99:
      shape = Qt::PointingHandCursor;
      break;
    default:
      shape = Qt::ArrowCursor;
      break;
  }
  QApplication::setOverrideCursor(QCursor(shape));
  override_cursor_ = true;
}

// --- user window actions ---

void QtBackend::UserClosed(Form& form) {
  if (app_ == nullptr || !take_input_) return;
  app_->Input().Close(form).IgnoreError();
}

void QtBackend::UserActivated(Form& form) {
  // The window system reports activations late. One that follows our own request (or an older
  // one overtaken by it) is not the user's switch; a request the window manager never answered
  // stops counting after a second.
  if (requested_activation_ != nullptr && requested_at_.isValid() &&
      requested_at_.elapsed() < 1000) {
    if (requested_activation_ == &form) requested_activation_ = nullptr;
    return;
  }
  requested_activation_ = nullptr;
  if (app_ == nullptr || app_->ActiveForm() == &form || !form.Visible()) return;
  app_->Input().Activate(form).IgnoreError();
}

void QtBackend::UserResized(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr || app_ == nullptr) return;
  QRect g = fv->window->geometry();
  forms::Twips menu = fv->menu_bar->isVisible() ? forms::kMenuBarHeight : 0;
  forms::Twips w = TwipsOf(g.width()) + 2 * forms::kFrameBorder;
  forms::Twips h = TwipsOf(g.height()) - menu + forms::kCaptionHeight + menu + forms::kFrameBorder;
  if (Px(w - 2 * forms::kFrameBorder) != Px(form.ScaleWidth()) ||
      Px(h - forms::kCaptionHeight - forms::kFrameBorder - menu) != Px(form.ScaleHeight())) {
    app_->Input().ResizeForm(form, w, h).IgnoreError();
  }
  QPoint p = fv->window->pos();
  if (p.x() != Px(form.Left()) || p.y() != Px(form.Top())) {
    app_->Input().MoveForm(form, TwipsOf(p.x()), TwipsOf(p.y())).IgnoreError();
  }
}

// --- loops ---

void QtBackend::RunModal(Form& form) {
  if (!form.IsLoaded() || !form.Visible() || form.App().Ended()) return;
  QEventLoop loop;
  loops_.push_back(&loop);
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!form.App().Forms().Find(form.Name()) || !form.Visible() || form.App().Ended()) loop.quit();
  });
  watch.start();
  // Each loop is woken by any hide or unload and checks whether its own form went.
  while (form.App().Forms().Find(form.Name()) == &form && form.Visible() && !form.App().Ended()) {
    loop.exec();
  }
  loops_.pop_back();
}

int QtBackend::MessageBox(const forms::MessageBoxRequest& request) {
  QWidget* parent = request.owner != nullptr ? WindowOf(*request.owner) : nullptr;
  std::unique_ptr<QMessageBox> box = BuildMessageBox(request, parent);
  // A busy pointer must not hide the arrow the user needs to answer.
  bool busy = override_cursor_;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box->exec();
  if (busy) QApplication::restoreOverrideCursor();
  int answer = AnswerOf(*box);
  return answer != 0 ? answer : forms::DefaultAnswer(request.style);
}

std::unique_ptr<QMessageBox> QtBackend::BuildMessageBox(const forms::MessageBoxRequest& request,
                                                        QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(Q(request.title));
  QStringList lines;
  for (const std::string& l : request.lines) lines << Q(l);
  box->setText(lines.join(QLatin1Char('\n')));
  box->setTextFormat(Qt::PlainText);
  box->setFont(MakeFont("ＭＳ ゴシック", 9, false));
  switch (request.style & forms::kMbIconMask) {
    case forms::kMbCritical:
      box->setIcon(QMessageBox::Critical);
      break;
    case forms::kMbQuestion:
      box->setIcon(QMessageBox::Question);
      break;
    case forms::kMbExclamation:
      box->setIcon(QMessageBox::Warning);
      break;
    case forms::kMbInformation:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      box->setIcon(QMessageBox::NoIcon);
      break;
  }
  static const std::vector<int> kSets[6] = {{forms::kIdOk},
                                            {forms::kIdOk, forms::kIdCancel},
                                            {forms::kIdAbort, forms::kIdRetry, forms::kIdIgnore},
                                            {forms::kIdYes, forms::kIdNo, forms::kIdCancel},
                                            {forms::kIdYes, forms::kIdNo},
                                            {forms::kIdRetry, forms::kIdCancel}};
  int set = request.style & forms::kMbButtonsMask;
  if (set > 5) set = 0;
  const std::vector<int>& answers = kSets[set];
  int which = (request.style & forms::kMbDefaultButton3)   ? 2
              : (request.style & forms::kMbDefaultButton2) ? 1
                                                           : 0;
  if (which >= static_cast<int>(answers.size())) which = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    int a = answers[i];
    QMessageBox::ButtonRole role = a == forms::kIdCancel ? QMessageBox::RejectRole
                                   : a == forms::kIdNo   ? QMessageBox::NoRole
                                   : a == forms::kIdYes  ? QMessageBox::YesRole
                                                         : QMessageBox::AcceptRole;
    QPushButton* b = box->addButton(ButtonText(a), role);
    b->setProperty("bxmr_answer", a);
    if (static_cast<int>(i) == which) box->setDefaultButton(b);
    // Escape answers Cancel where the box has one, and OK in an OK-only box, as the original did.
    if (a == forms::kIdCancel || set == 0) box->setEscapeButton(b);
  }
  return box;
}

int QtBackend::AnswerOf(const QMessageBox& box) {
  QAbstractButton* b = box.clickedButton();
  if (b == nullptr) return 0;
  return b->property("bxmr_answer").toInt();
}

void QtBackend::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

void QtBackend::RunMainLoop() {
  if (app_ == nullptr) return;
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (app_->Ended() || app_->Forms().Count() == 0) loop.quit();
  });
  watch.start();
  loops_.push_back(&loop);
  // Woken by every hide, unload and End; it ends when no form is left or the program ended.
  while (!app_->Ended() && app_->Forms().Count() > 0) loop.exec();
  loops_.pop_back();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- screen, printer, handles ---

forms::Twips QtBackend::ScreenWidth() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return TwipsOf(s != nullptr ? s->geometry().width() : 1024);
}

forms::Twips QtBackend::ScreenHeight() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return TwipsOf(s != nullptr ? s->geometry().height() : 768);
}

std::optional<forms::PrinterInfo> QtBackend::DefaultPrinter() const {
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    return forms::PrinterInfo{"PDF", "PDF", std::string(dir)};
  }
  // Asked for on every Printer call; the system is asked once.
  if (!system_printer_asked_) {
    system_printer_asked_ = true;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      system_printer_ =
          forms::PrinterInfo{info.printerName().toStdString(), info.makeAndModel().toStdString(),
                             info.location().toStdString()};
    }
  }
  return system_printer_;
}

core::Status QtBackend::Print(const forms::PrintJob& job) {
  std::optional<forms::PrinterInfo> target = DefaultPrinter();
  if (!target) return core::Status(forms::kErrPrinter, "no printer");
  QPrinter printer(QPrinter::HighResolution);
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    QDir folder(QString::fromLocal8Bit(dir));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
      return core::Status(forms::kErrPrinter, std::string("cannot create the folder ") + dir);
    }
    QString path;
    do {
      ++print_serial_;
      path = folder.filePath(QStringLiteral("print-%1-%2.pdf")
                                 .arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss"))
                                 .arg(print_serial_, 3, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  } else {
    printer.setPrinterName(Q(job.device_name.empty() ? target->device_name : job.device_name));
  }
  QPainter painter;
  if (!painter.begin(&printer)) return core::Status(forms::kErrPrinter, "the printer refused");
  const qreal scale = printer.resolution() / 72.0;
  const qreal left = 36 * scale;
  for (size_t p = 0; p < job.pages.size(); ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      return core::Status(forms::kErrPrinter, "the printer refused a page");
    }
    qreal y = 36 * scale;
    for (const forms::PrintedLine& line : job.pages[p].lines) {
      QFont f = MakeFont(line.font_name, line.font_size, false);
      painter.setFont(f);
      QFontMetricsF fm(f, &printer);
      y += fm.ascent();
      painter.drawText(QPointF(left, y), Q(line.text));
      y += fm.descent() + fm.leading();
    }
  }
  if (!painter.end()) return core::Status(forms::kErrPrinter, "the document could not be ended");
  return core::Status::Ok();
}

void* QtBackend::NativeHandle(const Control& c) const { return WidgetOf(c); }

core::Status QtBackend::Screenshot(const Form& form, const std::string& png_path) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return core::Status(forms::kErrInvalidCall, "form not loaded");
  QPixmap pic = fv->window->grab();
  if (pic.isNull() || !pic.save(Q(png_path), "PNG")) {
    return core::Status(forms::kErrInvalidCall, "cannot write " + png_path);
  }
  return core::Status::Ok();
}

void QtBackend::TakeScreenshotLater(Form& form) {
  const char* dir = std::getenv("BXMR_SCREENSHOT_DIR");
  if (dir == nullptr || *dir == '\0') return;
  QString path = QDir(QString::fromLocal8Bit(dir)).filePath(Q(form.Name()) + ".png");
  const Form* f = &form;
  // Later, so that the handlers that run after Show (Activate, the first focus) are painted too.
  QTimer::singleShot(300, [this, f, path] {
    if (ViewOf(*f) == nullptr) return;
    core::Status s = Screenshot(*f, path.toStdString());
    if (!s.ok()) std::cerr << "screenshot: " << s.message() << "\n";
  });
}

void QtBackend::RefreshClockPanels() {
  SyncScope sync(syncing_);
  for (auto& [c, cv] : controls_) {
    if (c->Kind() != ControlKind::kStatusBar) continue;
    auto* m = static_cast<const forms::StatusBar*>(c);
    if (m->Style() == forms::StatusBar::kSimple) continue;
    for (int i = 1; i <= m->PanelCount() && i <= static_cast<int>(cv->panels.size()); ++i) {
      int st = m->PanelAt(i).style;
      if (st == forms::StatusBar::kDatePanel || st == forms::StatusBar::kTimePanel) {
        cv->panels[i - 1]->setText(Q(m->PanelText(i)));
      }
    }
  }
}

// --- choosing the back end ---

core::Result<std::unique_ptr<forms::Backend>> MakeQtRenderer() {
  std::string why;
  if (!DisplayAvailable(&why)) {
    return core::Status(kExitNoDisplay,
                        "No display to show the program's windows on: " + why +
                            ".\nRun it on a desktop, or set QT_QPA_PLATFORM=offscreen, or run a "
                            "script with --script <file>.");
  }
  return std::unique_ptr<forms::Backend>(std::make_unique<QtBackend>());
}

std::unique_ptr<forms::Backend> MakeQtBackend() {
  core::Result<std::unique_ptr<forms::Backend>> made = MakeQtRenderer();
  if (!made.ok()) {
    std::cerr << made.status().message() << "\n";
    std::exit(made.status().code());
  }
  return std::move(made).value();
}

core::Result<std::unique_ptr<forms::Backend>> MakeQtScriptRenderer() {
  // Why offscreen: a script run is not watched; the pictures are taken with the screenshot step.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string why;
  if (!DisplayAvailable(&why)) {
    return core::Status(kExitNoDisplay, "No display for the Qt renderer: " + why);
  }
  return std::unique_ptr<forms::Backend>(std::make_unique<QtBackend>(false));
}

void RegisterQtRenderer() {
  forms::RegisterRendererFactory(MakeQtRenderer);
  forms::RegisterScriptRenderer("qt", MakeQtScriptRenderer);
}

}  // namespace forms_qt
