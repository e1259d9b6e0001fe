#include "platform/forms/qt/qt_backend.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/forms/qt/input_filter.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"
#include "platform/forms/qt/widgets.h"

#ifndef BXMR_QT_RESOURCE_DIR
#define BXMR_QT_RESOURCE_DIR ""
#endif

namespace forms_qt {

using forms::Control;
using forms::ControlKind;
using forms::Form;
using forms::Property;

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

// Platforms without a window system (offscreen, minimal) have no stacking to change and would
// only complain; activation still applies.
void RaiseWindow(QWidget* w, bool activate) {
  const QString platform = QGuiApplication::platformName();
  bool stacking = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  if (stacking) w->raise();
  if (activate) w->activateWindow();
}

namespace {

// Labels, images and lines have no window of their own in the original toolkit: they are drawn on
// their container, under every control that has one, whatever their order. ZOrder moves a control
// only within its own layer.
// A simple combo's list is always dropped: like an open list it lies above the other controls
// it reaches over.
int Layer(const Control& c) {
  ControlKind k = c.Kind();
  if (k == ControlKind::kLabel || k == ControlKind::kImage || k == ControlKind::kLine) return 0;
  auto* combo = dynamic_cast<const forms::ComboBox*>(&c);
  return combo != nullptr && combo->Style() == forms::ComboBox::kSimpleCombo ? 2 : 1;
}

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
  // The answered boxes that had no owner (those of a form went with its window).
  for (QPointer<QMessageBox>& box : answered_boxes_) delete box.data();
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
  SyncScope sync(*this);
  if (app_ == nullptr) app_ = &form.App();
  auto fv = std::make_unique<FormView>();
  fv->model = &form;
  fv->window = new FormWindow(*this, form);
  FormView& ref = *fv;
  forms_[&form] = std::move(fv);
  // Stacked once per container when all are there: each restack orders the whole container.
  std::vector<const Control*> containers;
  for (Control* c : form.Controls()) {
    CreateControl(ref, *c, false);
    if (std::find(containers.begin(), containers.end(), c->Container()) == containers.end()) {
      containers.push_back(c->Container());
    }
  }
  for (const Control* container : containers) Restack(ref, container);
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
  SyncScope sync(*this);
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
  SyncScope sync(*this);
  if (c.Kind() == ControlKind::kMenu) {
    RebuildMenus(*fv);
    ApplyGeometry(c.Parent());
    return;
  }
  CreateControl(*fv, c, true);
}

void QtBackend::CreateControl(FormView& fv, Control& c, bool restack) {
  if (c.Kind() == ControlKind::kMenu) return;  // built with the menu bar
  auto cv = std::make_unique<ControlView>();
  cv->model = &c;
  QWidget* parent = fv.window->Client();
  if (c.Container() != nullptr) {
    if (QWidget* pw = WidgetOf(*c.Container())) parent = pw;
  }
  QWidget* w = nullptr;
  switch (c.Kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kMaskEdBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
      w = CreateTextView(*this, c, parent);
      break;
    case ControlKind::kStatusBar:
    case ControlKind::kToolbar:
      w = CreateBarView(*this, c, parent);
      break;
    case ControlKind::kGrid:
      w = CreateGridView(*this, static_cast<forms::Grid&>(c), *cv, parent);
      break;
    case ControlKind::kImageList:
    case ControlKind::kDataControl:
    case ControlKind::kMenu:
      break;
    default:
      w = CreateButtonView(*this, c, parent);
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
  if (w != nullptr && restack) Restack(fv, c.Container());
  for (Property p : {Property::kGeometry, Property::kFont, Property::kBackColor, Property::kEnabled,
                     Property::kToolTip, Property::kVisible}) {
    Apply(c, p);
  }
  ApplyContent(c);
}

// Stacks the controls of one container as the original toolkit does: the form's picture at the
// bottom, then the windowless controls, then the others, the dropped lists on top; within a layer
// by ZOrder, and in the order they were created where ZOrder has not moved them (the later above
// the earlier).
void QtBackend::Restack(FormView& fv, const Control* container) {
  std::vector<ControlView*> order;
  for (auto& cv : fv.controls) {
    if (cv->widget != nullptr && cv->model->Container() == container) order.push_back(cv.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const ControlView* a, const ControlView* b) {
    if (Layer(*a->model) != Layer(*b->model)) return Layer(*a->model) < Layer(*b->model);
    return a->model->ZPosition() < b->model->ZPosition();
  });
  for (ControlView* cv : order) cv->widget->raise();
}

void QtBackend::FormChanged(Form& form, Property what) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(*this);
  FormWindow* w = fv->window;
  switch (what) {
    case Property::kCaption:
      w->setWindowTitle(Q(form.Caption()));
      ShowTitle(*fv);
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
      if (what == Property::kTopmost && visible && w->windowHandle() != nullptr) {
        // Kept on top or no longer: the window manager is told of the shown window as it stands.
        // A new window for it (as other flags need) would be mapped anew, and a window manager
        // activates a window it maps: the keyboard would leave the active form.
        const Qt::WindowFlags kept =
            w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, form.Topmost());
        w->overrideWindowFlags(kept);
        w->windowHandle()->setFlags(kept);
        break;
      }
      w->internal_ = true;
      w->setWindowFlags(f);
      w->internal_ = false;
      if (visible) w->show();
      ApplyGeometry(form);
      ShowTitle(*fv);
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
      // The form has one state, the window system two: a maximised window that is minimised
      // stays maximised underneath, so that it comes back maximised, as it went.
      int s = form.WindowState();
      const Qt::WindowStates maximised = w->windowState() & Qt::WindowMaximized;
      w->setWindowState(s == forms::kWindowMinimized   ? Qt::WindowMinimized | maximised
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

// Qt gives a window without a title the program's name; an empty caption stays empty on X.
void QtBackend::ShowTitle(FormView& fv) {
  if (!fv.model->Caption().empty() || fv.window->windowHandle() == nullptr) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  ClearTitle(x11->display(), static_cast<unsigned long>(fv.window->winId()));
}

// The window's client area is ScaleWidth x ScaleHeight below the menu bar; its outer position is
// Left/Top. The frame the window manager adds makes up the rest of the designed outer size.
void QtBackend::ApplyGeometry(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(*this);
  FormWindow* w = fv->window;
  bool menus = false;
  for (forms::Menu* m : form.MenuBar()) menus = menus || m->Visible();
  int menu_h = menus ? Px(forms::kMenuBarHeight) : 0;
  int cw = std::max(1, Px(form.ScaleWidth())), ch = std::max(1, Px(form.ScaleHeight()));
  if (fv->menu_bar != nullptr) {
    fv->menu_bar->setVisible(menus);
    fv->menu_bar->setGeometry(0, 0, cw, menu_h);
  }
  w->Client()->setGeometry(0, menu_h, cw, ch);
  // A maximised (or minimised) window has the geometry the window manager gave it: a resize or
  // move of it now would end that state on the window manager's side and leave the window at the
  // maximised size where it stood before. Nor is a geometry the window system just gave the
  // window taken back before the form has heard of it (a restore, and the activation that comes
  // with it). The controls follow the model's client area only.
  if ((w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) ||
      w->GeometryReportPending()) {
    return;
  }
  w->internal_ = true;
  if (form.BorderStyle() == forms::kBorderSizable) {
    w->setMinimumSize(1, 1);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (w->size() != QSize(cw, ch + menu_h)) w->resize(cw, ch + menu_h);
  } else {
    w->setFixedSize(cw, ch + menu_h);
  }
  if (w->pos() != QPoint(Px(form.Left()), Px(form.Top()))) w->move(Px(form.Left()), Px(form.Top()));
  w->internal_ = false;
}

void QtBackend::ControlChanged(Control& c, Property what) {
  if (ViewOf(c) == nullptr) return;
  SyncScope sync(*this);
  Apply(c, what);
}

void QtBackend::Apply(Control& c, Property what) {
  ControlView* cv = ViewOf(c);
  if (cv == nullptr) return;
  SyncScope sync(*this);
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
    // Moves only: the rows stay as they are (the scroll position survives).
    ShowGridPosition(*this, static_cast<forms::Grid&>(c), *cv);
    return;
  }
  if (cv->grid_model != nullptr && what == Property::kGridData) {
    ShowGridRows(*this, static_cast<forms::Grid&>(c), *cv);
    return;
  }
  if (cv->grid_model != nullptr && what == Property::kGridEdit) {
    ShowGridEditor(*this, static_cast<forms::Grid&>(c), *cv);
    return;
  }
  if (auto* line = dynamic_cast<LineWidget*>(w)) {
    // Only its ends, colour, width and visibility matter; it has no palette or font of its own.
    if (what == Property::kVisible) {
      w->setVisible(c.Visible());
    } else if (what == Property::kZOrder) {
      Restack(*ViewOf(c.Parent()), c.Container());
    } else {
      line->Place();
    }
    return;
  }
  switch (what) {
    case Property::kGeometry:
      w->setGeometry(Px(c.Left()), Px(c.Top()), std::max(0, Px(c.Width())),
                     std::max(0, Px(c.Height())));
      if (cv->grid_model != nullptr) {
        ShowGridGeometry(*this, static_cast<forms::Grid&>(c), *cv);
      } else if (c.Kind() == ControlKind::kStatusBar) {
        ApplyContent(c);
      }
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
      w->setFont(MakeFont(c.FontName(), c.FontSize(), c.FontBold(), c.FontItalic()));
      break;
    case Property::kToolTip:
      w->setToolTip(Q(c.ToolTipText()));
      break;
    case Property::kZOrder:
      Restack(*ViewOf(c.Parent()), c.Container());
      break;
    case Property::kRepaint:
      // A grid draws again what changed; its frame and scroll bars stay as they are.
      if (cv->grid_model != nullptr) {
        RepaintGrid(*cv);
      } else {
        w->update();
      }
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
  // The back colour is the control's in every state; the text colour only while it is enabled:
  // a disabled control shows its text in the system's grey, as the original did.
  auto set = [&p, &back, &fore](QPalette::ColorRole back_role, QPalette::ColorRole fore_role) {
    p.setColor(back_role, back);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(g, fore_role, fore);
    }
  };
  switch (c.Kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kMaskEdBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
    case ControlKind::kGrid:
      set(QPalette::Base, QPalette::Text);
      break;
    case ControlKind::kCommandButton:
      set(QPalette::Button, QPalette::ButtonText);
      break;
    default:
      set(QPalette::Window, QPalette::WindowText);
      w->setAutoFillBackground(c.Kind() != ControlKind::kImage);
      break;
  }
  w->setPalette(p);
}

// Everything that is particular to a kind, re-read from the model as a whole.
void QtBackend::ApplyContent(Control& c) {
  ControlView* cv = ViewOf(c);
  if (cv == nullptr || cv->widget == nullptr) return;
  SyncScope sync(*this);
  switch (c.Kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kMaskEdBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
      ShowTextView(*this, c, *cv);
      break;
    case ControlKind::kStatusBar:
    case ControlKind::kToolbar:
      ShowBarView(*this, c, *cv);
      break;
    case ControlKind::kGrid:
      ShowGridView(*this, static_cast<forms::Grid&>(c), *cv);
      break;
    default:
      ShowButtonView(*this, c, *cv);
      break;
  }
}

// A modal form is not modal to Qt: Qt would drop every key the window system still addresses to
// a window behind it (typed ahead, or before the window manager gives the form the keyboard). The
// model refuses the forms behind it, and the input filter sends their keys to the model (which
// takes them to the modal form) and keeps their mouse. The window manager keeps it above its
// owner, the form active until now, whose transient it is.
void QtBackend::FormShown(Form& form, bool modal) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(*this);
  QWidget* owner = nullptr;
  if (modal && app_ != nullptr && app_->ActiveForm() != nullptr && app_->ActiveForm() != &form) {
    owner = WindowOf(*app_->ActiveForm());
    if (owner != nullptr && (!owner->isVisible() || owner->windowHandle() == nullptr)) {
      owner = nullptr;
    }
  }
  // A window shown modeless is left as it always was; one shown modal before is no longer the
  // transient of its owner then.
  QWindow* handle = fv->window->windowHandle();
  if (owner != nullptr || (handle != nullptr && handle->transientParent() != nullptr)) {
    fv->window->winId();  // the native window, to be the owner's transient
    handle = fv->window->windowHandle();
    handle->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
  }
  ApplyGeometry(form);
  fv->window->show();
  if (owner != nullptr) {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
      SetTransientFor(x11->display(), static_cast<unsigned long>(fv->window->winId()),
                      static_cast<unsigned long>(owner->winId()));
    }
  }
  ShowTitle(*fv);
  ApplyGeometry(form);  // the window manager may have moved it while mapping
  RaiseWindow(fv->window, false);
  TakeScreenshotLater(form);
}

void QtBackend::FormHidden(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(*this);
  fv->window->internal_ = true;
  fv->window->hide();
  fv->window->internal_ = false;
  for (QEventLoop* loop : loops_) loop->quit();
}

void QtBackend::FormActivated(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr || !fv->window->isVisible()) return;
  const bool outstanding = ActivationOutstanding();
  // The request counts from now, carried out or not yet: reports of other windows that the
  // window system makes meanwhile (a window it maps before this one, an older request) are not
  // the user's switch.
  requested_activation_ = &form;
  requested_at_.start();
  // A window not mapped yet is activated once it is, and only if its form is still the active one
  // then: the window system would carry out a request made now at the map, after every request
  // made since (a form shown and another one activated in the same event would lose the keyboard
  // to the one shown).
  QWindow* handle = fv->window->windowHandle();
  if (handle == nullptr || !handle->isExposed()) {
    fv->activate_when_mapped = true;
    return;
  }
  fv->activate_when_mapped = false;
  // The window the window system made active itself (the user's switch, another window closed)
  // needs no request, unless one of ours to another window is still to come.
  if (handle->isActive() && !outstanding) {
    requested_activation_ = nullptr;
    return;
  }
  SyncScope sync(*this);
  RaiseWindow(fv->window, true);
}

void QtBackend::WindowMapped(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr || !fv->activate_when_mapped) return;
  fv->activate_when_mapped = false;
  if (app_ != nullptr && app_->ActiveForm() == &form) FormActivated(form);
}

void QtBackend::FocusChanged(Form& form, Control* control) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr) return;
  SyncScope sync(*this);
  // The focused control always shows that it has the focus (a button its focus rectangle, a list
  // its current item), as on the original, not only after a Tab as the style would have it.
  fv->window->setAttribute(Qt::WA_KeyboardFocusChange, true);
  QWidget* w = control != nullptr ? WidgetOf(*control) : nullptr;
  if (w == nullptr) {
    fv->window->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (auto* cb = qobject_cast<QComboBox*>(w); cb != nullptr && cb->lineEdit() != nullptr) {
    w = cb->lineEdit();
  } else if (control->Kind() == ControlKind::kComboBox && w->findChild<QLineEdit*>() != nullptr) {
    w = w->findChild<QLineEdit*>();
  } else if (control->Kind() == ControlKind::kGrid) {
    w = GridFocusWidget(static_cast<forms::Grid&>(*control), *ViewOf(*control));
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

void QtBackend::GiveKeyboard(QWidget* window) {
  // A minimised window cannot take the keyboard (the window system would refuse the request).
  if (window == nullptr || !window->isVisible() || window->isMinimized() ||
      window->windowHandle() == nullptr) {
    return;
  }
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) {
    window->activateWindow();
    return;
  }
  GiveInputFocus(x11->display(), static_cast<unsigned long>(window->winId()));
}

bool QtBackend::ActivationOutstanding() const {
  return requested_activation_ != nullptr && requested_at_.isValid() &&
         requested_at_.elapsed() < kActivationAnswerTime;
}

QWidget* QtBackend::FrontWindow() const {
  if (QMessageBox* box = OpenBox()) return box;
  const Form* modal = app_ != nullptr ? app_->ModalForm() : nullptr;
  return modal != nullptr ? WindowOf(*modal) : nullptr;
}

void QtBackend::BringFrontForward() {
  QWidget* front = FrontWindow();
  if (front == nullptr) return;
  SyncScope sync(*this);
  RaiseWindow(front, true);
}

void QtBackend::UserActivated(Form& form) {
  // A window behind a message box or a modal form does not take the keyboard: the window in front
  // gets it back.
  if (QWidget* front = FrontWindow(); front != nullptr && front != WindowOf(form)) {
    BringFrontForward();
    return;
  }
  // The window system reports activations late. One that follows our own request (or an older
  // one overtaken by it) is not the user's switch; a request the window manager never answered
  // stops counting after a second.
  if (ActivationOutstanding()) {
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
  // A window manager that tells the new geometry before the new state: the state goes first, so
  // that the form knows which geometry is its normal one.
  UserChangedState(form);
  // The window's area is the menu bar and the client area; the form's outer size adds the
  // frame on each side and the caption, as ScaleWidth and ScaleHeight take them off.
  QRect g = fv->window->geometry();
  const int menu =
      fv->menu_bar != nullptr && fv->menu_bar->isVisible() ? Px(forms::kMenuBarHeight) : 0;
  const forms::Twips w = TwipsOf(g.width()) + 2 * forms::kFrameBorder;
  const forms::Twips h = TwipsOf(g.height()) + forms::kCaptionHeight + 2 * forms::kFrameBorder;
  const bool sized =
      g.width() != Px(form.ScaleWidth()) || g.height() - menu != Px(form.ScaleHeight());
  QPoint p = fv->window->pos();
  const bool moved = p.x() != Px(form.Left()) || p.y() != Px(form.Top());
  // Place and size in one: the form's geometry goes back to the window as a whole, and a size
  // reported alone would move the window back to the form's old place (a restore from maximised
  // both moves and resizes it).
  if (sized || moved) {
    app_->Input()
        .MoveForm(form, TwipsOf(p.x()), TwipsOf(p.y()), sized ? w : -1, sized ? h : -1)
        .IgnoreError();
  }
}

void QtBackend::UserChangedState(Form& form) {
  FormView* fv = ViewOf(form);
  if (fv == nullptr || app_ == nullptr) return;
  Qt::WindowStates s = fv->window->windowState();
  int state = (s & Qt::WindowMinimized)   ? forms::kWindowMinimized
              : (s & Qt::WindowMaximized) ? forms::kWindowMaximized
                                          : forms::kWindowNormal;
  if (state != form.WindowState()) app_->Input().SetWindowState(form, state).IgnoreError();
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

void QtBackend::ProcessEvents() {
  // Before any loop runs (the start-up before the main loop, a script run) the window of a form
  // unloaded there is not deleted by taking the events: Qt deletes it in a loop only, and it would
  // keep its pictures and its window memory while the next window is drawn. One turn of a loop of
  // our own lets it go first, as the main loop would. (A window whose event is being handled
  // further up stays: Qt's loop levels tell.)
  if (QThread::currentThread()->loopLevel() == 0) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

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

void* QtBackend::NativeHandle(const Control& c) const { return WidgetOf(c); }

std::optional<forms::PixelSize> QtBackend::PictureSize(forms::PictureId id) const {
  QPixmap p = Picture(id);
  if (p.isNull()) return std::nullopt;
  return forms::PixelSize{p.width(), p.height()};
}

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
  // The timer belongs to the back end's clock: a back end that goes first takes it along.
  QTimer::singleShot(300, clock_.get(), [this, f, path] {
    if (ViewOf(*f) == nullptr) return;
    core::Status s = Screenshot(*f, path.toStdString());
    if (!s.ok()) std::cerr << "screenshot: " << s.message() << "\n";
  });
}

void QtBackend::RefreshClockPanels() {
  SyncScope sync(*this);
  for (auto& [c, cv] : controls_) {
    if (c->Kind() == ControlKind::kStatusBar) {
      forms_qt::RefreshClockPanels(static_cast<const forms::StatusBar&>(*c), *cv);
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
