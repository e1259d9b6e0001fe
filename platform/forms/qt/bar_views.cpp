// Status bars and toolbars on the Qt renderer.
#include <QHBoxLayout>
#include <QToolBar>
#include <utility>
#include <vector>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

using forms::Control;
using forms::ControlKind;

namespace {

void ShowStatusBar(forms::StatusBar& m, ControlView& cv) {
  // A panel with a width keeps it; a text panel without one shares what the others leave, a Date
  // or Time panel without one is as wide as its text.
  enum Fit { kFixed, kSpring, kContents };
  struct Panel {
    QString text;
    int width;
    int align;
    Fit fit;
  };
  std::vector<Panel> panels;
  if (m.Style() == forms::StatusBar::kSimple) {
    panels.push_back({Q(m.SimpleText()), 0, forms::kAlignLeft, kSpring});
  } else {
    for (int i = 1; i <= m.PanelCount(); ++i) {
      const auto& p = m.PanelAt(i);
      Fit fit = p.width > 0                               ? kFixed
                : p.style == forms::StatusBar::kTextPanel ? kSpring
                                                          : kContents;
      panels.push_back({Q(m.PanelText(i)), Px(p.width), p.alignment, fit});
    }
  }
  std::vector<int> shape;
  for (const Panel& p : panels) shape.insert(shape.end(), {p.fit, p.width, p.align});
  if (shape == cv.panel_shape && cv.panels.size() == panels.size()) {
    // The same panels: their texts only, so that a changed text draws its own panel alone.
    for (std::size_t i = 0; i < panels.size(); ++i) cv.panels[i]->setText(panels[i].text);
    return;
  }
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
  bool springs = false;
  for (const Panel& p : panels) {
    auto* l = new QLabel(p.text, w);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(AlignOf(p.align) | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    if (p.fit == kFixed) l->setFixedWidth(p.width);
    if (p.fit == kContents) l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (p.fit == kSpring) l->setMinimumWidth(0);
    lay->addWidget(l, p.fit == kSpring ? 1 : 0);
    cv.panels.push_back(l);
    springs = springs || p.fit == kSpring;
  }
  if (!springs) lay->addStretch(1);
  cv.panel_shape = std::move(shape);
}

// The actions are kept across changes: a program sets its toolbar up one button property at a
// time, and making every action again for each would cost more than the rest of its window. A
// change of a tip, a state, a picture or the image list sets what differs on the actions there
// are; actions are made for new buttons only, and again from the first button whose kind
// (separator or not) changed.
void ShowToolbar(QtBackend& b, forms::Toolbar& m, ControlView& cv) {
  auto* t = static_cast<QToolBar*>(cv.widget);
  const int count = m.ButtonCount();
  auto is_separator = [&m](int i) {
    return m.ButtonAt(i).style == forms::Toolbar::kButtonSeparator;
  };
  std::size_t keep = 0;
  while (keep < cv.buttons.size() && static_cast<int>(keep) < count &&
         cv.buttons[keep]->isSeparator() == is_separator(static_cast<int>(keep) + 1)) {
    ++keep;
  }
  for (std::size_t j = keep; j < cv.buttons.size(); ++j) {
    t->removeAction(cv.buttons[j]);
    delete cv.buttons[j];
  }
  cv.buttons.resize(keep);
  forms::ImageList* list = m.Images();
  if (list != nullptr) t->setIconSize(QSize(list->ImageWidth(), list->ImageHeight()));
  forms::UserInput* in = &m.App().Input();
  QtBackend* backend = &b;
  const bool adding = static_cast<int>(keep) < count;
  for (int i = static_cast<int>(keep) + 1; i <= count; ++i) {
    if (is_separator(i)) {
      cv.buttons.push_back(t->addSeparator());
      continue;
    }
    QAction* a = t->addAction(QString());
    QObject::connect(a, &QAction::triggered, [backend, in, &m, i] {
      if (!backend->Syncing()) in->ToolbarClick(m, i).IgnoreError();
    });
    cv.buttons.push_back(a);
  }
  for (int i = 1; i <= count; ++i) {
    const auto& button = m.ButtonAt(i);
    QAction* a = cv.buttons[static_cast<std::size_t>(i - 1)];
    if (!a->isSeparator()) {
      // The picture by its id: an id always stands for the same picture.
      const forms::PictureId picture = list != nullptr ? list->ImageAt(button.image) : 0;
      if (!a->data().isValid() || a->data().toInt() != picture) {
        QPixmap pic = b.Picture(picture);
        a->setIcon(pic.isNull() ? QIcon() : QIcon(pic));
        a->setData(picture);
      }
      a->setText(Q(button.caption));
      a->setToolTip(Q(button.tool_tip));
      a->setEnabled(button.enabled);
    }
    a->setVisible(button.visible);
  }
  for (QAction* a : cv.buttons) {
    if (a->isSeparator()) continue;
    if (QWidget* w = t->widgetForAction(a)) {
      w->setFixedSize(std::max(1, Px(m.ButtonWidth())), std::max(1, Px(m.ButtonHeight())));
    }
  }
  if (adding) {
    for (QWidget* child : t->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
  }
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
