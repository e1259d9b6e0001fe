// Status bars and toolbars on the Qt renderer.
#include <QHBoxLayout>
#include <QToolBar>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

using forms::Control;
using forms::ControlKind;

namespace {

void ShowStatusBar(forms::StatusBar& m, ControlView& cv) {
  QWidget* w = cv.widget;
  auto* lay = static_cast<QHBoxLayout*>(w->layout());
  lay->setContentsMargins(0, 1, 0, 0);
  lay->setSpacing(2);
  // Rebuilt as a whole: panels, their widths and the trailing space.
  while (QLayoutItem* item = lay->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  cv.panels.clear();
  // A panel with a width keeps it; a text panel without one shares what the others leave, a Date
  // or Time panel without one is as wide as its text.
  enum Fit { kFixed, kSpring, kContents };
  auto add = [&](const QString& text, int width, int align, Fit fit) {
    auto* l = new QLabel(text, w);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(AlignOf(align) | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    if (fit == kFixed) l->setFixedWidth(width);
    if (fit == kContents) l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (fit == kSpring) l->setMinimumWidth(0);
    lay->addWidget(l, fit == kSpring ? 1 : 0);
    cv.panels.push_back(l);
  };
  if (m.Style() == forms::StatusBar::kSimple) {
    add(Q(m.SimpleText()), 0, forms::kAlignLeft, kSpring);
  } else {
    bool springs = false;
    for (int i = 1; i <= m.PanelCount(); ++i) {
      const auto& p = m.PanelAt(i);
      Fit fit = p.width > 0                               ? kFixed
                : p.style == forms::StatusBar::kTextPanel ? kSpring
                                                          : kContents;
      springs = springs || fit == kSpring;
      add(Q(m.PanelText(i)), Px(p.width), p.alignment, fit);
    }
    if (!springs) lay->addStretch(1);
  }
}

void ShowToolbar(QtBackend& b, forms::Toolbar& m, ControlView& cv) {
  auto* t = static_cast<QToolBar*>(cv.widget);
  t->clear();
  cv.buttons.clear();
  forms::ImageList* list = m.Images();
  if (list != nullptr) t->setIconSize(QSize(list->ImageWidth(), list->ImageHeight()));
  forms::UserInput* in = &m.App().Input();
  QtBackend* backend = &b;
  for (int i = 1; i <= m.ButtonCount(); ++i) {
    const auto& button = m.ButtonAt(i);
    QAction* a = nullptr;
    if (button.style == forms::Toolbar::kButtonSeparator) {
      a = t->addSeparator();
    } else {
      QPixmap pic = list != nullptr ? b.Picture(list->ImageAt(button.image)) : QPixmap();
      a = t->addAction(pic.isNull() ? QIcon() : QIcon(pic), Q(button.caption));
      a->setToolTip(Q(button.tool_tip));
      a->setEnabled(button.enabled);
      QObject::connect(a, &QAction::triggered, [backend, in, &m, i] {
        if (!backend->Syncing()) in->ToolbarClick(m, i).IgnoreError();
      });
    }
    a->setVisible(button.visible);
    cv.buttons.push_back(a);
  }
  for (QAction* a : cv.buttons) {
    if (a->isSeparator()) continue;
    if (QWidget* w = t->widgetForAction(a)) {
      w->setFixedSize(std::max(1, Px(m.ButtonWidth())), std::max(1, Px(m.ButtonHeight())));
    }
  }
  for (QWidget* child : t->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

QWidget* CreateBarView(QtBackend&, Control& c, QWidget* parent) {
  switch (c.Kind()) {
    case ControlKind::kStatusBar: {
      auto* f = new QFrame(parent);
      new QHBoxLayout(f);
      return f;
    }
    case ControlKind::kToolbar: {
      auto* t = new QToolBar(parent);
      t->setMovable(false);
      t->setFloatable(false);
      return t;
    }
    default:
      return nullptr;
  }
}

void ShowBarView(QtBackend& b, Control& c, ControlView& cv) {
  if (c.Kind() == ControlKind::kStatusBar) ShowStatusBar(static_cast<forms::StatusBar&>(c), cv);
  if (c.Kind() == ControlKind::kToolbar) ShowToolbar(b, static_cast<forms::Toolbar&>(c), cv);
}

void RefreshClockPanels(const forms::StatusBar& m, ControlView& cv) {
  if (m.Style() == forms::StatusBar::kSimple) return;
  for (int i = 1; i <= m.PanelCount() && i <= static_cast<int>(cv.panels.size()); ++i) {
    int st = m.PanelAt(i).style;
    if (st == forms::StatusBar::kDatePanel || st == forms::StatusBar::kTimePanel) {
      cv.panels[i - 1]->setText(Q(m.PanelText(i)));
    }
  }
}

}  // namespace forms_qt
