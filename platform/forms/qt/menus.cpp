// The menu bar of a form on the Qt renderer: the model's menu tree as QMenus and QActions; a
// chosen item goes to the model (MenuClick), the shortcut shown beside its caption.
#include <functional>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"
#include "platform/forms/qt/widgets.h"

namespace forms_qt {

using forms::Control;

// A form without menus has no menu bar: made with the first menu, it stays with the window.
void QtBackend::RebuildMenus(FormView& fv) {
  if (fv.menu_bar == nullptr) {
    if (fv.model->MenuBar().empty()) return;
    fv.menu_bar = new QMenuBar(fv.window);
    fv.menu_bar->setNativeMenuBar(false);
    // The menu bar keeps the designed height (300 twips): the system's menu font and tight items.
    fv.menu_bar->setFont(MakeFont("ＭＳ ゴシック", 9, false));
    fv.menu_bar->setStyleSheet(
        QStringLiteral("QMenuBar { padding: 0px; } QMenuBar::item { padding: 1px 6px; }"));
  }
  SyncScope sync(*this);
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

}  // namespace forms_qt
