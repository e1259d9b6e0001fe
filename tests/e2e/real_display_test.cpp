// Every form of the four programs on a real X server (Xvfb, the xcb platform), looked at as the
// clerk sees it: the controls inside the window, an open list above what it covers, disabled
// controls drawn otherwise than enabled ones, the focus shown on every kind that takes it, Space
// on a check box, captions that fit their controls, cells and column captions that fit their
// columns, the current row that still shows a chosen row's colour and the titles of the windows.
//
// One process per program opens all its forms in turn. The forms run on the headless back end
// (message boxes and modal forms are answered there, so that nothing waits for a user) with the
// Qt renderer as its mirror on the X display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_enviroment.h"
#include "linktools/catalog/cls_frs.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/frm_qva011.h"
#include "linktools/vrauto01/frm_qva051.h"
#include "linktools/vrauto01/frm_qva052.h"
#include "linktools/vrauto01/frm_qva097.h"
#include "linktools/vrauto01/frm_qvr010.h"
#include "linktools/vrauto02/frm_qva061.h"
#include "main/common/bas_common.h"
#include "main/common/form_layout.h"
#include "main/common/row_sources.h"
#include "main/goods/fwbxmr07.h"
#include "main/illustration/fwbxmr30.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/ordering/vorn2uoe.h"
#include "main/replacement/screens.h"
#include "main/selection/fwbxmr03.h"
#include "main/selection/fwbxmr04.h"
#include "main/startup/dialogs.h"
#include "main/vehicle/fwbxmr11.h"
#include "platform/bxmr32/fake_export_library.h"
#include "platform/forms/backend.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/recmgr/layout.h"
#include "platform/text/vb.h"
#include "reinstall/wizard_dialog.h"
#include "tests/e2e/x_server.h"
#include "tests/linktools/catalog/fixture.h"
#include "tests/main/goods/goods_fixture.h"
#include "tests/main/selection/selection_fixture.h"
#include "tests/platform/forms/qt/box_lines.h"
#include "tests/reinstall/wizard_fixture.h"
#include "tests/support/white_png.h"

namespace e2e {
namespace {

using forms::Control;
using forms::ControlKind;

// The X server and the one QApplication of the process, on the xcb platform.
class Display {
 public:
  static Display& Get() {
    static Display* d = new Display();
    return *d;
  }
  bool Ready() const { return app_ != nullptr; }
  const std::string& Why() const { return server_.Why(); }

 private:
  Display() {
    if (!server_.Running()) return;
    ::setenv("DISPLAY", server_.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char arg0[] = "real_display_test";
    static char* argv[] = {arg0, nullptr};
    app_ = new QApplication(argc, argv);
  }
  XServer server_;
  QApplication* app_ = nullptr;
};

// Lets the window system catch up until `done` holds (or a while has passed: the check that
// follows then fails and says what it found).
void WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QApplication::processEvents();
}

QImage Picture(QWidget* w) { return w->grab().toImage(); }

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// Two colours a clerk tells apart (not a shade that the smoothing of a glyph's edge leaves).
bool LookOtherwise(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) >
         48;
}

std::string Name(const Control& c) {
  return c.Parent().Name() + "." + c.Key() +
         (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
}

// Whether `shown` is `whole` with one part or more left out, each where an ellipsis stands: the
// pieces between the ellipses are its own characters in their order, from its beginning to its
// end.
bool ReadsCut(const QString& shown, const QString& whole) {
  const QStringList pieces = shown.split(QChar(0x2026));
  if (pieces.size() < 2 || pieces.join(QString()).isEmpty()) return false;
  if (!whole.startsWith(pieces.front()) || !whole.endsWith(pieces.back())) return false;
  qsizetype at = pieces.front().size();
  for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
    at = whole.indexOf(pieces[i], at);
    if (at < 0) return false;
    at += pieces[i].size();
  }
  return at + pieces.back().size() < whole.size();
}

// The application of one program: the headless back end with the Qt renderer on the X display.
class Screens {
 public:
  // Live: the Qt renderer is the program's own back end, and what the window system does with
  // the windows (a window manager's maximise) reaches the forms, as in a run of the program;
  // there is no scripted driver then.
  explicit Screens(bool live = false) {
    if (live) {
      auto qt = std::make_unique<forms_qt::QtBackend>();
      qt_ = qt.get();
      app_ = std::make_unique<forms::Application>(std::move(qt));
      return;
    }
    core::Result<std::unique_ptr<forms::Backend>> mirror = forms::MakeScriptRenderer("qt");
    EXPECT_TRUE(mirror.ok()) << mirror.status().message();
    if (!mirror.ok()) return;
    qt_ = dynamic_cast<forms_qt::QtBackend*>(mirror.value().get());
    app_ = std::make_unique<forms::Application>(
        std::make_unique<forms::HeadlessBackend>(std::move(mirror).value()));
    driver_ = std::make_unique<forms::Driver>(*app_);
  }
  // The windows of unloaded forms go with the next turn of the event loop: before their renderer,
  // which they report to.
  ~Screens() {
    if (app_ == nullptr) return;
    std::vector<forms::Form*> open(app_->Forms().begin(), app_->Forms().end());
    for (forms::Form* f : open) app_->Unload(*f).IgnoreError();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  forms::Application& App() { return *app_; }
  forms::Driver& Driver() { return *driver_; }

  // Shows the form (modeless: a modal form would be answered by the headless back end at once),
  // makes it the active window and checks it; it stays shown.
  void Check(forms::Form& f) {
    SCOPED_TRACE(f.Name());
    if (!f.Visible()) {
      ASSERT_TRUE(f.Show(forms::kModeless).ok());
    }
    QWidget* window = qt_->WindowOf(f);
    ASSERT_NE(window, nullptr);
    WaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    f.SetFocus().IgnoreError();
    WaitFor([&] { return QApplication::activeWindow() == window; });
    ASSERT_EQ(QApplication::activeWindow(), window) << "the form's window is not active";
    InsideTheWindow(f);
    OpenListsOnTop(f);
    CaptionsFit(f);
    CellsFit(f);
    ScrollBarsOnlyToScroll(f);
    DisabledLooksDisabled(f);
    FocusIsShown(f);
    SpaceTogglesCheckBoxes(f);
    PicturesFitTheirRows(f);
  }

  // The control that has the focus on the screen (after the window system caught up).
  Control* Focused(forms::Form& f) {
    QWidget* window = qt_->WindowOf(f);
    WaitFor([&] { return QApplication::activeWindow() == window && window->focusWidget(); });
    QWidget* w = window != nullptr ? window->focusWidget() : nullptr;
    return w != nullptr ? qt_->ControlOfWidget(w) : nullptr;
  }
  QWidget* WidgetOf(Control& c) { return qt_->WidgetOf(c); }
  QWidget* WindowOf(forms::Form& f) { return qt_->WindowOf(f); }

  // The title the window manager reads.
  std::string Title(forms::Form& f) {
    QWidget* window = qt_->WindowOf(f);
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return WindowTitle(x11->display(), static_cast<unsigned long>(window->winId()));
  }

 private:
  std::vector<Control*> Shown(forms::Form& f) {
    std::vector<Control*> out;
    for (Control* c : f.Controls()) {
      QWidget* w = qt_->WidgetOf(*c);
      if (w != nullptr && c->EffectivelyVisible() && w->isVisibleTo(qt_->WindowOf(f))) {
        out.push_back(c);
      }
    }
    return out;
  }

  // Every control lies inside its container: the window's client area, a frame, a picture box.
  // (A line's widget reaches a pen's width beyond the line: the line itself is looked at.)
  void InsideTheWindow(forms::Form& f) {
    // The original's own layout: the grid is as wide as the dialog less 120 twips from a left of
    // 60, so that it reaches 60 twips under the right frame.
    const std::set<std::string> kAsTheOriginal = {"frmQVA051.tdgQVA051"};
    for (Control* c : Shown(f)) {
      if (kAsTheOriginal.count(Name(*c)) != 0) continue;
      QWidget* w = qt_->WidgetOf(*c);
      QRect area = w->parentWidget()->rect().adjusted(0, 0, 1, 1);
      QRect at = w->geometry();
      if (c->Kind() == ControlKind::kLine) {
        at = QRect(forms_qt::Px(c->Left()), forms_qt::Px(c->Top()), forms_qt::Px(c->Width()),
                   forms_qt::Px(c->Height()));
      }
      EXPECT_TRUE(area.contains(at))
          << Name(*c) << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
          << at.height() << " outside " << area.width() - 1 << "x" << area.height() - 1;
    }
  }

  // A list (a list box, a simple combo's list, a drop-down combo's open list) is what the
  // clerk sees wherever it lies.
  void OpenListsOnTop(forms::Form& f) {
    QWidget* window = qt_->WindowOf(f);
    for (Control* c : Shown(f)) {
      QWidget* w = qt_->WidgetOf(*c);
      auto* combo = qobject_cast<QComboBox*>(w);
      if (c->Kind() == ControlKind::kComboBox && combo != nullptr && c->EffectivelyEnabled() &&
          combo->count() > 0) {
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        WaitFor([&] { return popup->isVisible(); });
        QPoint centre = popup->mapToGlobal(popup->rect().center());
        QWidget* at = QApplication::widgetAt(centre);
        EXPECT_TRUE(at != nullptr && at->window() == popup) << Name(*c) << ": its open list";
        // Every entry whole in the open list (a maker's name, its blanks and its code).
        QAbstractItemView* list = combo->view();
        const int margins =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int i = 0; i < combo->count(); ++i) {
          EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(combo->itemText(i)) + margins,
                    list->viewport()->width())
              << Name(*c) << ": \"" << combo->itemText(i).toStdString() << "\" cut in its list";
        }
        combo->hidePopup();
        WaitFor([&] { return !popup->isVisible(); });
        continue;
      }
      if (c->Kind() != ControlKind::kListBox && c->Kind() != ControlKind::kComboBox) continue;
      QRect r = w->geometry().adjusted(2, 2, -2, -2);
      for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
        QPoint in_window = w->parentWidget()->mapTo(window, p);
        QWidget* at = window->childAt(in_window);
        Control* shown = at != nullptr ? qt_->ControlOfWidget(at) : nullptr;
        EXPECT_EQ(shown, c) << Name(*c) << " is covered at " << p.x() << "," << p.y() << " by "
                            << (shown != nullptr ? Name(*shown) : "nothing of ours");
      }
    }
  }

  // The text of every caption fits its control in the font it is drawn with.
  void CaptionsFit(forms::Form& f) {
    for (Control* c : Shown(f)) {
      QWidget* w = qt_->WidgetOf(*c);
      QFontMetrics fm(w->font());
      QStyle* style = w->style();
      if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && c->Kind() == ControlKind::kLabel) {
        if (l->text().isEmpty()) continue;
        QRect box = l->contentsRect();
        QRect need = fm.boundingRect(QRect(0, 0, box.width(), 100000),
                                     Qt::TextWordWrap | l->alignment(), l->text());
        EXPECT_TRUE(need.width() <= box.width() && need.height() <= box.height())
            << Name(*c) << " \"" << l->text().toStdString() << "\" needs " << need.width() << "x"
            << need.height() << " in " << box.width() << "x" << box.height();
        continue;
      }
      QString text;
      int room = w->width();
      if (auto* b = qobject_cast<QPushButton*>(w)) {
        text = b->text();
        room -= 4 + (b->icon().isNull() ? 0 : b->iconSize().width());
      } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        text = k->text();
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
      } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
        text = r->text();
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
      } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text = g->title();
        room -= 16;
      }
      text.remove(QLatin1Char('&'));
      if (text.isEmpty()) continue;
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        EXPECT_LE(fm.horizontalAdvance(line), room)
            << Name(*c) << " \"" << line.toStdString() << "\"";
      }
    }
  }

  // Every column's caption fits its header section, on its lines; every cell's text fits its
  // column, but in the grid's spare column, which shows a text it cuts with an ellipsis at the
  // cut and whole as its tool tip.
  void CellsFit(forms::Form& f) {
    for (Control* c : Shown(f)) {
      auto* view = qobject_cast<QTableView*>(qt_->WidgetOf(*c));
      if (view == nullptr) continue;
      QAbstractItemModel* model = view->model();
      QHeaderView* header = view->horizontalHeader();
      const int header_margin =
          view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int col = 0; col < model->columnCount(); ++col) {
        if (view->isColumnHidden(col)) continue;
        const int width = view->columnWidth(col);
        const QString caption = model->headerData(col, Qt::Horizontal).toString();
        QFontMetrics header_font(
            model->headerData(col, Qt::Horizontal, Qt::FontRole).value<QFont>());
        const QStringList lines = caption.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
          EXPECT_LE(header_font.horizontalAdvance(line) + 2 * header_margin, width)
              << Name(*c) << " caption \"" << line.toStdString() << "\"";
        }
        EXPECT_LE(lines.size() * header_font.height(), header->height())
            << Name(*c) << " caption \"" << caption.toStdString() << "\" in its header's lines";
        for (int row = 0; row < std::min(model->rowCount(), 40); ++row) {
          QModelIndex at = model->index(row, col);
          const QString shown = at.data(Qt::DisplayRole).toString();
          const QString whole = at.data(Qt::ToolTipRole).toString();
          if (shown.isEmpty()) continue;
          QFontMetrics cell_font(at.data(Qt::FontRole).value<QFont>());
          const int room = width - forms_qt::Px(forms::kCellMargin);  // margins and grid line
          EXPECT_LE(cell_font.horizontalAdvance(shown), room)
              << Name(*c) << " row " << row << " \"" << shown.toStdString() << "\" runs over its "
              << width << " pixels";
          if (whole.isEmpty()) continue;
          // Only the column that narrows first so that every column is in view (the estimate's
          // part name) may cut a text: an ellipsis stands wherever it is cut (after its
          // beginning, before its qualifier in brackets where that is kept, after as much of the
          // qualifier as fits), and the tool tip is the whole text.
          EXPECT_TRUE(col == static_cast<forms::Grid*>(c)->SpareColumn() && ReadsCut(shown, whole))
              << Name(*c) << " row " << row << " shows \"" << shown.toStdString() << "\" of \""
              << whole.toStdString() << "\" in " << width << " pixels";
        }
      }
    }
  }

  // A grid has a scroll bar only where there is something to scroll to: a column out of view
  // for the horizontal one, more rows than the grid's height for the vertical one; a list the
  // horizontal one only where an entry's text (its blanks show nothing) is wider than the list.
  void ScrollBarsOnlyToScroll(forms::Form& f) {
    for (Control* c : Shown(f)) {
      if (auto* list = qobject_cast<QListWidget*>(qt_->WidgetOf(*c))) {
        QApplication::processEvents();
        const int margins =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        int widest = 0;
        for (const std::string& item : static_cast<forms::ListControl*>(c)->Items()) {
          const QString text = QString::fromStdString(item).remove(QRegularExpression(" +$"));
          widest = std::max(widest, QFontMetrics(list->font()).horizontalAdvance(text) + margins);
        }
        EXPECT_EQ(list->horizontalScrollBar()->isVisible(), widest > list->viewport()->width())
            << Name(*c) << ": entries " << widest << " pixels wide in a view of "
            << list->viewport()->width();
        continue;
      }
      auto* view = qobject_cast<QTableView*>(qt_->WidgetOf(*c));
      if (view == nullptr) continue;
      QApplication::processEvents();
      int right = 0;
      for (int col = 0; col < view->model()->columnCount(); ++col) {
        if (!view->isColumnHidden(col)) right += view->columnWidth(col);
      }
      const int bottom = view->model()->rowCount() * view->verticalHeader()->defaultSectionSize();
      EXPECT_EQ(view->horizontalScrollBar()->isVisible(), right > view->viewport()->width())
          << Name(*c) << ": columns " << right << " pixels wide in a view of "
          << view->viewport()->width();
      EXPECT_EQ(view->verticalScrollBar()->isVisible(), bottom > view->viewport()->height())
          << Name(*c) << ": rows " << bottom << " pixels high in a view of "
          << view->viewport()->height();
    }
  }

  // A control that shows a text looks otherwise when it is disabled.
  void DisabledLooksDisabled(forms::Form& f) {
    for (Control* c : Shown(f)) {
      QWidget* w = qt_->WidgetOf(*c);
      bool text = false;
      if (auto* l = qobject_cast<QLabel*>(w)) text = !l->text().isEmpty();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) text = !b->text().isEmpty();
      if (auto* e = dynamic_cast<forms::TextBox*>(c)) text = !e->Text().empty();
      if (!text || !c->Enabled() || !c->EffectivelyEnabled()) continue;
      QImage enabled = Picture(w);
      c->SetEnabled(false);
      QApplication::processEvents();
      QImage disabled = Picture(w);
      c->SetEnabled(true);
      QApplication::processEvents();
      EXPECT_NE(enabled, disabled) << Name(*c) << " looks the same disabled";
    }
  }

  // The kinds that take the focus show it: the control looks otherwise with the focus than after
  // the focus went on to another control.
  void FocusIsShown(forms::Form& f) {
    std::vector<Control*> takers;
    for (Control* c : Shown(f)) {
      if (!c->CanHaveFocus() || !c->EffectivelyEnabled()) continue;
      ControlKind k = c->Kind();
      bool rows = true;
      if (auto* g = dynamic_cast<forms::Grid*>(c)) rows = g->RecordCount() > 0;
      if (auto* l = dynamic_cast<forms::ListBox*>(c)) rows = l->ListCount() > 0;
      if (rows && (k == ControlKind::kCommandButton || k == ControlKind::kCheckBox ||
                   k == ControlKind::kOptionButton || k == ControlKind::kListBox ||
                   k == ControlKind::kGrid || k == ControlKind::kTextBox)) {
        takers.push_back(c);
      }
    }
    if (takers.size() < 2) return;
    for (std::size_t i = 0; i < takers.size(); ++i) {
      Control* c = takers[i];
      Control* other = takers[(i + 1) % takers.size()];
      if (!driver_->Focus(*c).ok() || f.ActiveControl() != c || !f.IsLoaded()) continue;
      QApplication::processEvents();
      QImage focused = Picture(qt_->WidgetOf(*c));
      if (!driver_->Focus(*other).ok() || f.ActiveControl() != other) continue;
      QApplication::processEvents();
      QImage unfocused = Picture(qt_->WidgetOf(*c));
      EXPECT_NE(focused, unfocused) << Name(*c) << " shows no focus";
    }
  }

  // Space on a focused check box ticks it, and once more clears it.
  void SpaceTogglesCheckBoxes(forms::Form& f) {
    for (Control* c : Shown(f)) {
      auto* box = dynamic_cast<forms::CheckBox*>(c);
      if (box == nullptr || !c->EffectivelyEnabled()) continue;
      auto* w = static_cast<QCheckBox*>(qt_->WidgetOf(*c));
      for (int round = 0; round < 2; ++round) {
        const int before = box->Value();
        ASSERT_TRUE(driver_->Press(*c, forms::kKeySpace).ok()) << Name(*c);
        QApplication::processEvents();
        EXPECT_EQ(box->Value(), before == 1 ? 0 : 1) << Name(*c);
        EXPECT_EQ(w->isChecked(), box->Value() == 1) << Name(*c);
      }
    }
  }

  // A picture in a grid's cell (the セット検索 glass) is drawn whole inside its row.
  void PicturesFitTheirRows(forms::Form& f) {
    for (Control* c : Shown(f)) {
      auto* view = qobject_cast<QTableView*>(qt_->WidgetOf(*c));
      if (view == nullptr || view->model() == nullptr) continue;
      QAbstractItemModel* m = view->model();
      for (int row = 0; row < m->rowCount(); ++row) {
        for (int col = 0; col < m->columnCount(); ++col) {
          const QPixmap picture = m->data(m->index(row, col), Qt::DecorationRole).value<QPixmap>();
          if (picture.isNull()) continue;
          EXPECT_LT(picture.height(), view->rowHeight(row))
              << Name(*c) << " row " << row << " column " << col << ": a picture of "
              << picture.height() << " px in a row of " << view->rowHeight(row);
        }
      }
    }
  }

  forms_qt::QtBackend* qt_ = nullptr;

 public:
  QTableView* View(forms::Grid& g) { return qobject_cast<QTableView*>(qt_->WidgetOf(g)); }

  // Every visible column of the grid lies in its view, unscrolled; where the spare column cuts
  // a text, the columns take the whole view.
  void ColumnsInView(forms::Grid& g) {
    QTableView* view = View(g);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << Name(g) << " scrolls sideways";
    int right = 0;
    for (int col = 0; col < g.ColumnCount(); ++col) {
      if (view->isColumnHidden(col)) continue;
      const int left = view->columnViewportPosition(col);
      right = std::max(right, left + view->columnWidth(col));
      EXPECT_TRUE(left >= 0 && left + view->columnWidth(col) <= view->viewport()->width())
          << Name(g) << " column " << col << " \"" << g.Column(col).Caption() << "\" at " << left
          << ", " << view->columnWidth(col) << " wide, out of the view's "
          << view->viewport()->width();
    }
    bool cut = false;
    for (int row = 0; row < g.RecordCount(); ++row) cut = cut || g.CellCut(row, g.SpareColumn());
    if (cut) {
      EXPECT_EQ(right, view->viewport()->width())
          << Name(g) << ": the spare column cuts its texts and leaves room unused";
    }
  }

  // Rows whose texts differ in a column show them differently there.
  void NamesTellApart(forms::Grid& g, int col) {
    QAbstractItemModel* model = View(g)->model();
    for (int a = 0; a < model->rowCount(); ++a) {
      for (int b = a + 1; b < model->rowCount(); ++b) {
        if (g.CellText(a, col) == g.CellText(b, col)) continue;
        EXPECT_NE(model->index(a, col).data().toString(), model->index(b, col).data().toString())
            << Name(g) << ": \"" << g.CellText(a, col) << "\" and \"" << g.CellText(b, col)
            << "\" read the same";
      }
    }
  }

  // The colour of a cell of the grid as drawn (its middle, on the side away from its text).
  QColor CellColour(forms::Grid& g, int record, int col) {
    QTableView* view = View(g);
    QApplication::processEvents();
    const QModelIndex at = view->model()->index(record, col);
    QRect cell = view->visualRect(at);
    QImage picture = view->viewport()->grab().toImage();
    const bool right = at.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    return picture.pixelColor(right ? cell.left() + 3 : cell.right() - 3, cell.center().y());
  }

 private:
  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::Driver> driver_;
};

#define NEED_A_DISPLAY()                                                           \
  if (!Display::Get().Ready()) {                                                   \
    GTEST_SKIP() << "no X server could be started here: " << Display::Get().Why(); \
  }

// --- Bxmrwin ---

// --- what lies behind a box or a modal form ---

// A box or a modal form up on a desktop, over the windows of the forms `behind`.
struct Front {
  std::string what;
  std::function<void()> open;        // brings it up, in a turn of its own (it may wait in its loop)
  std::function<bool()> up;          // it is on the screen and has the keyboard
  std::function<void()> answer;      // answers it as the clerk does
  std::function<bool()> gone;        // it has gone, and what it was up for is done
  std::vector<std::string> behind;   // the forms whose windows lie behind it
  std::function<void()> after = {};  // ends what it leaves up (the dialog it was shown over)
};

// The X display the program's windows are on (an Xlib Display*).
void* QtsXDisplay() {
  return qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// The X window of a form's window as it is now.
unsigned long XWindowOf(Screens& screens, forms::Form& f) {
  QWidget* w = screens.WindowOf(f);
  return static_cast<unsigned long>(w->windowHandle() != nullptr ? w->windowHandle()->winId()
                                                                 : w->winId());
}

// The program's forms, each with what its window shows of it: hidden, or shown without the
// window that shows it.
std::string FormsShown(Screens& screens) {
  std::string out;
  for (forms::Form* f : screens.App().Forms()) {
    out += f->Name();
    QWidget* w = screens.WindowOf(*f);
    if (!f->Visible()) {
      out += " (hidden)";
    } else if (w == nullptr || w->windowHandle() == nullptr ||
               w->windowHandle()->handle() == nullptr) {
      out += " (without its window)";
    }
    out += "; ";
  }
  return out;
}

// The box on the screen that has not been answered; nullptr when none is.
QMessageBox* UnansweredBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->clickedButton() == nullptr) return box;
  }
  return nullptr;
}

// Answers the box with its Cancel where it has one (what is asked is not done), else as its
// close box does.
void Dismiss(QMessageBox& box) {
  for (QAbstractButton* b : box.buttons()) {
    if (box.buttonRole(b) == QMessageBox::RejectRole) {
      b->click();
      return;
    }
  }
  box.done(0);
}

// Whether the unanswered box that says `text` has the keyboard.
bool BoxHasTheKeyboard(void* x, const QString& text) {
  QMessageBox* box = UnansweredBox();
  return box != nullptr && box->text().contains(text) &&
         ActiveWindow(x) == static_cast<unsigned long>(box->winId());
}

// Counts what reaches a window from the window system: its close requests and mouse presses.
class Arrivals : public QObject {
 public:
  explicit Arrivals(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~Arrivals() override { qApp->removeEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (window_ != nullptr && watched == window_->windowHandle() &&
        (e->type() == QEvent::Close || e->type() == QEvent::MouseButtonPress)) {
      ++count_;
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  int count_ = 0;
};

// What a front leaves: what the program reads (`done`) as the front is up, once the action
// behind it has reached the program, and once the front has gone; what went wrong on the way.
struct FrontRun {
  std::string up, at_the_answer, after;
  std::vector<std::string> troubles;
};

// Brings the front up and, once it has the keyboard, closes the window of the form `target`
// with the window manager's request (`click`: clicks in its middle instead); answers the front
// once that has reached the program. No target: the front alone.
FrontRun RunFront(Screens& screens, void* x, const Front& front, const std::string& target,
                  bool click, const std::function<std::string()>& done) {
  FrontRun run;
  enum { kOpening, kActed, kAnswered, kGone, kDone } state = kOpening;
  std::unique_ptr<Arrivals> arrivals;
  QElapsedTimer since;
  since.start();
  qint64 asked_at = 0;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    switch (state) {
      case kOpening:
        if (front.up()) {
          run.up = done();
          state = kActed;
          since.restart();
          if (target.empty()) break;
          forms::Form* behind = screens.App().Forms().Find(target);
          if (behind == nullptr) {
            run.troubles.push_back(target + " is not there");
            break;
          }
          QWidget* window = screens.WindowOf(*behind);
          arrivals = std::make_unique<Arrivals>(window);
          if (click) {
            ClickAt(XWindowOf(screens, *behind), window->width() / 2, window->height() / 2);
          } else {
            AskToClose(x, XWindowOf(screens, *behind));
          }
        } else if (since.elapsed() > 10000) {
          run.troubles.push_back("it never came up with the keyboard");
          state = kAnswered;
        } else if (since.elapsed() > asked_at + 500) {
          // Up without the keyboard: the window manager may let a new window's request pass
          // unanswered (as after the windows of an earlier test went); asked again, as from a
          // task bar.
          asked_at = since.elapsed();
          if (QMessageBox* box = UnansweredBox()) {
            AskToBringBack(x, static_cast<unsigned long>(box->winId()));
          } else if (forms::Form* modal = screens.App().ModalForm()) {
            AskToBringBack(x, XWindowOf(screens, *modal));
          }
        }
        break;
      case kActed:
        if (arrivals != nullptr && arrivals->Count() == 0) {
          if (since.elapsed() < 3000) break;
          run.troubles.push_back("the action never reached the program");
        }
        // A moment for what the action makes of it in the program.
        if (since.elapsed() < 100) break;
        run.at_the_answer = done();
        state = kAnswered;
        since.restart();
        front.answer();
        break;
      case kAnswered:
        if (front.gone()) {
          state = kGone;
          since.restart();
        } else if (since.elapsed() > 5000) {
          run.troubles.push_back("it was still up after the answer");
          if (QMessageBox* box = UnansweredBox()) Dismiss(*box);
          if (forms::Form* modal = screens.App().ModalForm()) {
            screens.App().Unload(*modal).IgnoreError();
          }
          since.restart();
        }
        break;
      case kGone:
        // What the answer's handler leaves, and a box that comes up after it.
        if (QMessageBox* box = UnansweredBox()) {
          run.troubles.push_back("a box came up after it: " + box->text().toStdString());
          Dismiss(*box);
          break;
        }
        if (since.elapsed() < 500) break;
        run.after = done();
        if (front.after) front.after();
        state = kDone;
        break;
      case kDone:
        break;
    }
  });
  poll.start();
  QTimer::singleShot(0, front.open);
  QElapsedTimer t;
  t.start();
  while (state != kDone && t.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  poll.stop();
  if (state != kDone) run.troubles.push_back("the run did not end");
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return run;
}

// The window manager's close of each window behind the front, and a click in each, while the
// front is up: nothing is done before the front is answered, nor after it; the program reads
// what it reads when the front is answered with nothing done behind it.
void NothingIsDoneBehind(Screens& screens, void* x, const Front& front,
                         const std::function<std::string()>& done) {
  SCOPED_TRACE(front.what);
  const FrontRun alone = RunFront(screens, x, front, "", false, done);
  EXPECT_EQ(alone.troubles, std::vector<std::string>{});
  for (const std::string& target : front.behind) {
    for (bool click : {false, true}) {
      SCOPED_TRACE((click ? "a click on " : "the window manager's close of ") + target);
      const FrontRun run = RunFront(screens, x, front, target, click, done);
      EXPECT_EQ(run.troubles, std::vector<std::string>{});
      EXPECT_EQ(run.at_the_answer, run.up) << "done before the answer";
      EXPECT_EQ(run.after, alone.after) << "done after the answer";
    }
  }
}

class Bxmrwin : public goods::GoodsTest {
 protected:
  void SetUp() override {
    NEED_A_DISPLAY();
    screens_ = std::make_unique<Screens>(Live());
    GoodsTest::SetUp();
    b_->g.gstrVersion = "3.10";
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrWorkDbName = "\\BEX_1.MDB";
    b_->g.bxmr32 = std::make_unique<bxmr32::FakeExportLibrary>();
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    screens_->App().SetRowSourceProvider(rows_.get());
    b_->app = &screens_->App();
    startup::RegisterScreens(b_->screens);
    ordering::RegisterScreens(b_->screens);
    goods::RegisterScreens(b_->screens);
    illustration::RegisterScreens(b_->screens);
    mainscreen::RegisterScreens(b_->screens);
    vehicle::RegisterScreens(b_->screens);
    selection::RegisterScreens(b_->screens);
    replacement::RegisterScreens(b_->screens);
  }
  void TearDown() override {
    if (screens_ != nullptr && b_ != nullptr && b_->app != nullptr) {
      std::vector<forms::Form*> open(screens_->App().Forms().begin(),
                                     screens_->App().Forms().end());
      for (forms::Form* f : open) screens_->App().Unload(*f).IgnoreError();
      b_->g.gdbWork.Close();
    }
  }
  // The estimate lines of the demo's run (scripts/demo): what the demo catalogue gives its
  // vehicle, the names the clerk has to tell apart among them. With more goods: the air
  // cleaner, whose successor number (the widest of its column) narrows the part name further,
  // and more wipers, twelve lines that fill the grid's height exactly.
  void DemoEstimate(bool more_goods = false) {
    Exec("DELETE FROM WBXMR01");
    struct Line {
      const char *code, *goods, *genuine, *name, *kazu, *soubetu, *price, *tokki;
      // The successor number a translated line shows until its alternative is taken: the
      // widest value of its column, which leaves the part name the least room.
      const char* successor = "";
    };
    const Line lines[] = {
        {"HL001", "90981-20010", "90981-WE010", "ヘッドランプバルブ（ロービーム）", "", "A",
         "     1,980", "1"},
        {"EO001", "08880-20010", "MN-0W20-4L", "エンジンオイル 0W-20", "", "F", "     4,380", ""},
        {"BT001", "28800-30010", "28800-WB019", "バッテリー", "", "E", "    12,800", ""},
        {"WB011", "85212-10030", "TW-85212-10010", "ﾜｲﾊﾟｰﾌﾞﾚｰﾄﾞ", "01", "B", "     1,980", "",
         "(85212-10010)"},
        {"HL002", "90981-20020", "", "ヘッドランプバルブ（ハイビーム）", "", "A", "     2,200", ""},
        {"HL002", "90981-20030", "", "ヘッドランプバルブ（ハイビーム）", "", "A", "     2,800",
         "1"},
        {"HL003", "90981-20050", "", "ハイパワーバルブ（フォグランプ）", "", "A", "     3,200", ""},
        {"WB013", "85241-90030", "TW-85241-10010", "ワイパーブレード（リヤ）", "01", "B",
         "       980", ""},
        {"AF001", "17801-20020-01", "", "エアクリーナーエレメント", "", "C", "     2,640", "",
         "(17801-20010-01)"},
        {"WB012", "85212-10040", "", "ワイパーブレード（助手席）", "01", "B", "     1,650", "1"},
        {"WR011", "85214-10010", "", "ワイパーラバー（運転席）", "02", "B", "       720", ""},
        {"TL001", "90981-20080", "", "テール・ストップランプバルブ", "", "A", "       450", ""},
    };
    const int kDemoRun = 8;
    int cid = 0;
    for (const Line& l : lines) {
      if (cid == kDemoRun && !more_goods) break;
      ++cid;
      Exec(
          "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, BXMRBNO, JUNBNO, PTSNAME, KAZU, "
          "SOUBETU, TEKIYOU, ALTBNO, JYOUKEN, SHIFLG, TOKKIFLG, SHIKIBETU, HONFLG) "
          "VALUES (?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, '1', ?, '1', 'Ｐ', '1')",
          {cid, cid, l.code, l.goods, l.genuine, l.name, l.kazu, l.soubetu, l.price, l.successor,
           l.tokki});
    }
  }
  // The part-number selection over a waiting bulb line whose part code has three goods in the
  // catalogue (its Load unloads it again unless there are candidates): the demo car's
  // high-power bulbs, a type name of three characters after its kind, which a column cut after
  // the first would show as another bulb (H1 for H11).
  selection::fWBxmr03* OpenPartNumberSelection(forms::Form& main) {
    std::vector<std::string> bulbs;
    using B = recmgr::Blv01Record;
    for (int i = 1; i <= 3; ++i) {
      bulbs.push_back(goods::Rec<B>({{B::kSHOCODE, "03A"},
                                     {B::kPARTSNO, "TL005"},
                                     {B::kKYUNAME, "ハイパワーH11"},
                                     {B::kYOUTO, "ヘッドランプ（ロービーム）"},
                                     {B::kILSTNO, "07"},
                                     {B::kBXMRBNO, "909813001" + std::to_string(i)},
                                     {B::kVOLT, "12"},
                                     {B::kWATT1, "55"},
                                     {B::kKUCGNAME, "PGJ19-2"},
                                     {B::kCRYBALL, "イエロー"},
                                     {B::kKOUSHOKU, "黄"},
                                     {B::kTOKKI, "車検対応"},
                                     {B::kSOUBETU, "A"},
                                     {B::kPRICE, "0003200"},
                                     {B::kJYOUKEN, "1"}}));
    }
    Catalogue<recmgr::Blv01Record>(bulbs);
    Catalogue<recmgr::ShncdRecord>({selection::GoodsCode("03A", "ハイパワーハロゲン")});
    // The bulbs' group is narrowed by the wattage.
    using T = recmgr::TsiboRecord;
    Catalogue<T>({goods::Rec<T>({{T::kSHOCODE, "03"}, {T::kLABEL, "ワット数"}})});
    const std::vector<goods::Row> last = Rows("SELECT COUNT(*) AS N FROM WBXMR01");
    AddLine(std::stoi(last.at(0).at("N")) + 1, "03A", "TL005", 1, "2");
    // The vehicle was picked by maker and car name, without a displacement or a classification:
    // the displacement list is open for entry, and still the window opens in the No. box.
    Catalogue<recmgr::KycrnRecord>(
        {selection::CarDisplacements("TW", "ミライエ", {"1300", "1500"})});
    b_->g.gstrShaName = "ミライエ";
    b_->g.gstrRuibetu1 = "";
    b_->g.gstrRuibetu2 = "";
    EXPECT_TRUE(main.Show(forms::kModeless).ok());
    EXPECT_TRUE(b_->screens.Show("fWBxmr03", forms::kModeless).ok());
    return dynamic_cast<selection::fWBxmr03*>(screens_->App().Forms().Find("fWBxmr03"));
  }
  virtual bool Live() const { return false; }
  static constexpr int kNameColumn = 6;
  std::unique_ptr<Screens> screens_;  // made once the display is there
  std::unique_ptr<common::MappedRowSourceProvider> rows_;
};

TEST_F(Bxmrwin, EveryFormAsTheClerkSeesIt) {
  // The illustration viewer shows the page's temporary picture.
  tmp_.Write("C/TMP/2BEXA.BMP", testsupport::WhitePng(600, 400));
  b_->g.illust.ImagePath = "C:\\TMP\\2BEXA.BMP";
  forms::Form* main = b_->screens.Load("fWBxmr01").value();
  b_->g.gstrMkrCode = "TW";  // the vehicle as the main window's confirm leaves it
  // The makers as the list's DropDown fills it, and the car names of a maker as its pick leaves
  // them: the list open over the boxes below it.
  auto* makers = main->FindAs<forms::ComboBox>("cmbMaker");
  for (const char* m : {"東和自動車                  TW", "北斗モータース              HK"}) {
    makers->AddItem(m).IgnoreError();
  }
  auto* names = main->FindAs<forms::ComboBox>("lstCarName");
  for (const char* n : {"ミライエ", "ソラノ", "ハヤテ"}) names->AddItem(n).IgnoreError();
  names->SetVisible(true);
  names->SetHeight(2200);
  // Estimate lines with the longest texts their columns hold: at the window's design size every
  // column is in view, the part name narrowed first.
  for (int cid = 1; cid <= 3; ++cid) AddLine(cid, "03A", "HL00" + std::to_string(cid), 1, "1");
  Exec(
      "UPDATE WBXMR01 SET PTSNAME = 'ヘッドランプバルブ（ロービーム）', BXMRBNO = "
      "'90981-13004-01', "
      "JUNBNO = 'TW-85212-10010', TEKIYOU = '    12,800', ALTBNO = '(85212-10010)', "
      "KAZU = '01', JYOUKEN = '1', SHIKIBETU = 'Ｐ', SOUBETU = 'A', "
      "ALTBNOFLG = '1', SHIFLG = '1', TOKKIFLG = '1', HANFLG = '1'");
  auto* estimate = main->FindAs<forms::Grid>("TDBGrid1");
  ASSERT_TRUE(main->FindAs<forms::DataControl>("Data1")->Refresh().ok());
  screens_->Check(*main);
  EXPECT_EQ(main->Width(), 12000);
  screens_->ColumnsInView(*estimate);
  // The demo's estimate at the design size, and with more goods: its names tell their goods
  // apart.
  for (bool more_goods : {false, true}) {
    SCOPED_TRACE(more_goods ? "more goods" : "the demo's run");
    DemoEstimate(more_goods);
    ASSERT_TRUE(main->FindAs<forms::DataControl>("Data1")->Refresh().ok());
    screens_->Check(*main);
    screens_->ColumnsInView(*estimate);
    screens_->NamesTellApart(*estimate, kNameColumn);
  }
  // The genuine screen's makers, and the part codes the part-code dialog offers.
  WriteMakers({{"01", "TW", "東和自動車"}, {"02", "HN", "北斗モータース"}});
  for (int i = 1; i <= 3; ++i) {
    Exec("INSERT INTO WBXMR40 (WBXMR40ID, PCODE, SURYO, PNAME) VALUES (?, ?, 1, ?)",
         {i, "HL00" + std::to_string(i), "ヘッドランプバルブ"});
  }
  const char* const kForms[] = {"frmStartup", "fSetInfo", "frmVersion", "fWBxmr02", "fWBxmr04",
                                "fWBxmr05",   "fWBxmr06", "fWBxmr07",   "fWBxmr08", "fWBxmr11",
                                "fWBxmr12",   "fWBxmr13", "fWBxmr14",   "fWBxmr15", "fWBxmr20",
                                "fWBxmr30",   "fWBxmr40"};
  // A set row of the alternatives, with its セット検索 picture.
  Exec(
      "INSERT INTO VORNP (VORNPID, PTSNO, JYOKEN, PTSNAME, SURYO, KAKAKU, SETFLG) "
      "VALUES (1, '04465-20030', '7', 'ﾊﾟｯﾄﾞｾｯﾄ', 0, 8900, '1')");
  // The battery narrowing offers the demo's two battery types, each with its description.
  Exec("INSERT INTO BAT_TBL (RECID, JISKATA) VALUES (1, '40B19L'), (2, '55B24L')");
  using Bat10 = recmgr::Bat10Record;
  Catalogue<Bat10>({goods::Rec<Bat10>({{Bat10::kJISKATA, "40B19"},
                                       {Bat10::kDESCRIPTION, "容量40Ah級・幅127mm・長さ187mm"}}),
                    goods::Rec<Bat10>({{Bat10::kJISKATA, "55B24"},
                                       {Bat10::kDESCRIPTION, "容量55Ah級・幅127mm・長さ238mm"}})});
  for (const char* name : kForms) {
    const std::string goods_code = b_->g.gstrShoCode;
    if (std::string(name) == "fWBxmr06") b_->g.gstrShoCode = "091";  // a battery line's
    core::Result<forms::Form*> f = b_->screens.Load(name);
    b_->g.gstrShoCode = goods_code;
    if (!f.ok()) {
      ADD_FAILURE() << name << ": " << f.status().message();
      continue;
    }
    if (std::string(name) == "fWBxmr20") {
      // It opens where its green caption says the maker is expected: the focus the screen shows
      // is in the maker combo, not in the part-number box below it.
      ASSERT_TRUE(f.value()->Show(forms::kModeless).ok());
      EXPECT_EQ(f.value()->FindAs<forms::Label>("lblMaker")->BackColor(), forms::kColorGreen);
      EXPECT_EQ(screens_->Focused(*f.value()), f.value()->Find("cmbMaker"));
    }
    screens_->Check(*f.value());
    if (std::string(name) == "fWBxmr13") {
      EXPECT_EQ(screens_->Title(*f.value()), "") << "a window without caption has no title";
    }
    if (std::string(name) == "fWBxmr02") {
      // The goods groups' columns as designed fill the grids' width: none is out of view, and
      // there is nothing to scroll to.
      for (const char* grid : {"TDBGrid1", "TDBGrid2"}) {
        screens_->ColumnsInView(*f.value()->FindAs<forms::Grid>(grid));
      }
    }
    if (std::string(name) == "fWBxmr40") {
      // It opens on the first row's quantity, where typed digits go, and shows that cell.
      auto* codes = f.value()->FindAs<forms::Grid>("TDBGrid1");
      EXPECT_EQ(codes->CurrentRecord(), 0);
      EXPECT_EQ(codes->Col(), 1);
      EXPECT_TRUE(
          LookOtherwise(screens_->CellColour(*codes, 0, 1), screens_->CellColour(*codes, 0, 0)))
          << "the current cell looks as the rest of its row";
    }
    screens_->App().Unload(*f.value()).IgnoreError();
  }
  auto* chooser = OpenPartNumberSelection(*main);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->cmbCarCapa->EffectivelyEnabled());
  EXPECT_EQ(screens_->Focused(*chooser), chooser->txtSelectNo);
  auto* second = qobject_cast<QLabel*>(screens_->WidgetOf(*chooser->lblRuibetu2));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text().toStdString(), "") << "an empty classification reads as none";
  screens_->Check(*chooser);
  // A chosen row looks chosen while it is the current row too.
  forms::Grid& candidates = chooser->CurrentGrid();
  ASSERT_TRUE(candidates.SetCurrentRecord(0).ok());
  const QColor unchosen = screens_->CellColour(candidates, 0, 3);
  ASSERT_TRUE(screens_->Driver().Type(*chooser->txtSelectNo, "1").ok());
  ASSERT_TRUE(screens_->Driver().Press(*chooser->txtSelectNo, forms::kKeyReturn).ok());
  ASSERT_TRUE(candidates.SetCurrentRecord(0).ok());
  EXPECT_NE(screens_->CellColour(candidates, 0, 3), unchosen)
      << "the current row hides that it is chosen";
  screens_->App().Unload(*chooser).IgnoreError();
}

// The boxes the program asks its questions in are as wide as their title needs beside the
// window's icon and the title bar's buttons, so that the window manager shows it whole, and as
// wide as their text needs: no line breaks where the box could have been wider.
TEST_F(Bxmrwin, MessageBoxesShowTheirWholeTitleAndUnbrokenLines) {
  struct Asked {
    const char* prompt;
    int style;
  };
  for (Asked a : {Asked{"BEXMORAを終了しますか？", forms::kMbOkCancel | forms::kMbQuestion},
                  Asked{"該当部品ｺｰﾄﾞは登録されてません。", forms::kMbExclamation},
                  Asked{"発注する明細がありません。部品番号と数量の入った明細だけが発注されます。",
                        forms::kMbExclamation}}) {
    forms::MessageBoxRequest request;
    request.prompt = a.prompt;
    request.lines = {a.prompt};
    request.style = a.style;
    request.title = b_->g.gstrTitle;
    std::unique_ptr<QMessageBox> box = forms_qt::QtBackend::BuildMessageBox(request, nullptr);
    box->show();
    WaitFor([&] { return box->windowHandle() != nullptr && box->windowHandle()->isExposed(); });
    // The title bar's font: the desktop's, bold; its items: the icon, minimise, maximise, close.
    QFont title_font = QApplication::font();
    title_font.setBold(true);
    constexpr int kTitleBarItems = 4 * 16;
    EXPECT_GE(box->width(),
              QFontMetrics(title_font).horizontalAdvance(box->windowTitle()) + kTitleBarItems)
        << a.prompt << ": the box is narrower than its title \"" << request.title << "\"";
    EXPECT_EQ(forms_qt_test::LineBrokenWhereTheBoxCouldBeWider(*box), "") << a.prompt;
    box->hide();
  }
}

// On a real desktop: a window manager's maximise (its title-bar button) maximises the main
// window and the part-number selection as it does any window, the grids take the room, the
// restore brings the window back where it was and as large, and the layout kept at the end is
// the normal one, in whole twips; a layout that does not fit the screen opens on it.
class BxmrwinOnADesktop : public Bxmrwin {
 protected:
  void SetUp() override {
    NEED_A_DISPLAY();
    wm_ = std::make_unique<WindowManager>(std::getenv("DISPLAY"));
    if (!wm_->Running()) GTEST_SKIP() << "no window manager: " << wm_->Why();
    Bxmrwin::SetUp();
  }
  bool Live() const override { return true; }
  void* X() const { return QtsXDisplay(); }
  // The form's X window as it is now: a window hidden and given other flags is made anew when
  // shown again, and only its native handle knows the new one.
  unsigned long XWindow(forms::Form& f) const {
    QWidget* w = screens_->WindowOf(f);
    return static_cast<unsigned long>(w->windowHandle() != nullptr ? w->windowHandle()->winId()
                                                                   : w->winId());
  }
  // Lets the window manager act until `done` holds (or some seconds have passed).
  static void Settle(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // What follows the change (the program's answer to it) has its turn too.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // As Settle, until `done` has held for half a second: a window manager busy with several
  // windows that come and go gives the keyboard to one of them for a moment before the last.
  static void SettleSteadily(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t, held;
    t.start();
    while (t.elapsed() < ms) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!done()) {
        held.invalidate();
      } else if (!held.isValid()) {
        held.start();
      } else if (held.elapsed() >= 500) {
        break;
      }
    }
  }
  // The main window shown in new-line mode, brought to the front as from the task bar (the
  // window manager may hold a later user action of an earlier test against the program's own
  // request) and holding the keyboard.
  void ShowForTyping(mainscreen::fWBxmr01& main) {
    main.SetVehicleEntryState(true);
    for (const char* name : {"CmdInsert", "CmdDelete", "txtcount", "txtBuCode"}) {
      main.Find(name)->SetEnabled(true);
    }
    ASSERT_TRUE(main.Show(forms::kModeless).ok());
    Settle([&] { return screens_->WindowOf(main)->windowHandle()->isExposed(); });
    // Asked again while it has not come: after an earlier test's windows went, the window manager
    // may let a request pass unanswered, as a task bar's click now and then is.
    for (int ask = 0; ask < 10 && ActiveWindow(X()) != XWindow(main); ++ask) {
      AskToBringBack(X(), XWindow(main));
      Settle([&] { return ActiveWindow(X()) == XWindow(main); }, 500);
    }
    ASSERT_EQ(ActiveWindow(X()), XWindow(main))
        << "the keyboard went to \"" << WindowTitle(X(), ActiveWindow(X())) << "\"";
  }
  // The estimate emptied, with the part-code catalogue of the codes the clerk types, shown for
  // typing; nullptr (the failure recorded) when it could not be.
  mainscreen::fWBxmr01* EmptyEstimateForTyping() {
    PartCodes();
    auto* main = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
    EXPECT_NE(main, nullptr);
    if (main == nullptr) return nullptr;
    Exec("DELETE FROM WBXMR01");
    EXPECT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
    ShowForTyping(*main);
    return HasFatalFailure() ? nullptr : main;
  }
  // The part-code catalogue of the codes the clerk types.
  void PartCodes() {
    std::vector<std::string> codes;
    for (auto [shocode, code, name] :
         {std::tuple{"03A", "HL003", "ハイパワーバルブ（フォグランプ）"},
          std::tuple{"091", "BT001", "バッテリー"},
          std::tuple{"032", "TL001", "テールランプバルブ"},
          std::tuple{"001", "WB011", "ワイパーブレード（運転席）"},
          std::tuple{"001", "WB012", "ワイパーブレード（助手席）"}}) {
      recmgr::RecordBuffer<recmgr::PcdnmRecord> r;
      r.Set(recmgr::PcdnmRecord::kSHOCODE, shocode);
      r.Set(recmgr::PcdnmRecord::kPARTSNO, code);
      r.Set(recmgr::PcdnmRecord::kPTSNAME, name);
      codes.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", codes);
  }
  // Keys sent to whichever window has the keyboard as a keyboard sends them, whatever the program
  // does meanwhile (from a thread of their own: the keys go on while a handler runs, while a
  // message box or a modal form comes up and waits): a key every `ms` milliseconds, or all at once
  // (`kAtOnce`); and the program left to work until `idle` holds once the keys are all sent.
  // `while_up` runs once the keys have been handled (a while after the last one) and may end what
  // is up (a modal form its loop holds); a message box or a modal form still up after that is
  // closed and counted in `stuck`, so that a failure fails instead of waiting forever. `then`,
  // when given, is typed at the same pace once `shown` holds (a box on the screen that has the
  // keyboard), or once it has not for ten seconds.
  struct Typed {
    int stuck = 0;
  };
  static constexpr int kAtOnce = -1;
  Typed Type(const std::string& keys, int ms, const std::function<bool()>& idle,
             const std::function<void()>& while_up = {}, const std::string& then = {},
             const std::function<bool()>& shown = {}) {
    Typed typed;
    std::atomic<bool> sent{false};
    std::atomic<bool> up{false};
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (shown && shown()) up = true;
    });
    if (!then.empty()) watch.start();
    std::thread typist([&] {
      auto send = [ms](const std::string& part) {
        if (ms == kAtOnce) {
          TypeOnTheKeyboard(part);
          return;
        }
        for (char k : part) {
          TypeOnTheKeyboard(std::string(1, k));
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
      };
      send(keys);
      if (!then.empty()) {
        for (int waited = 0; !up && waited < 10000; waited += 5) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        send(then);
      }
      sent = true;
    });
    QElapsedTimer since_sent;
    bool handled = false;
    QTimer guard;
    guard.setInterval(100);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (!sent) return;
      if (!since_sent.isValid()) since_sent.start();
      if (since_sent.elapsed() < 1500) return;
      if (!handled) {
        handled = true;
        if (while_up) while_up();
        since_sent.restart();
        return;
      }
      guard.stop();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
          ++typed.stuck;
          box->done(0);
        }
      }
      if (forms::Form* modal = screens_->App().ModalForm()) {
        ++typed.stuck;
        screens_->App().Unload(*modal).IgnoreError();
      }
    });
    guard.start();
    Settle([&] { return sent && !guard.isActive() && idle(); }, 20000);
    typist.join();
    return typed;
  }
  // A click on a cell of a grid, as the pointer makes it there.
  void ClickCell(forms::Form& f, forms::Grid& grid, int record, int col) {
    QTableView* view = View(grid);
    const QRect cell = view->visualRect(view->model()->index(record - grid.FirstRow(), col));
    const QPoint at = view->viewport()->mapTo(screens_->WindowOf(f), cell.center());
    ClickAt(XWindow(f), at.x(), at.y());
  }
  // Every visible control of the form lies on the screen.
  void OnTheScreen(forms::Form& f) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget* window = screens_->WindowOf(f);
    const ScreenRect frame = FrameOnScreen(X(), XWindow(f));
    const QRect framed(frame.x, frame.y, frame.width, frame.height);
    EXPECT_TRUE(screen.contains(framed)) << f.Name() << " at " << Text(framed);
    for (Control* c : f.Controls()) {
      QWidget* w = screens_->WidgetOf(*c);
      if (w == nullptr || !w->isVisibleTo(window)) continue;
      const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
      EXPECT_TRUE(screen.contains(at)) << Name(*c) << " lies off the screen";
    }
  }
  // spare: the grid's column that takes the room (-1 none).
  void MaximiseAndRestore(forms::Form& f, forms::Grid& grid, int spare) {
    SCOPED_TRACE(f.Name());
    QWidget* window = screens_->WindowOf(f);
    Settle([&] { return window->isVisible() && window->frameGeometry() != window->geometry(); });
    const QRect normal = window->frameGeometry();
    const forms::Form::Bounds before{f.Left(), f.Top(), f.Width(), f.Height()};
    const int narrow = spare >= 0 ? View(grid)->columnWidth(spare) : 0;
    const int grid_width = View(grid)->width();
    AskToMaximise(X(), XWindow(f), true);
    Settle([&] { return f.WindowState() == forms::kWindowMaximized && window->width() > 1000; });
    EXPECT_TRUE(Maximised(X(), XWindow(f))) << "the window manager let go of the maximised state";
    EXPECT_EQ(f.WindowState(), forms::kWindowMaximized);
    EXPECT_TRUE(window->isMaximized());
    OnTheScreen(f);
    EXPECT_GT(View(grid)->width(), grid_width) << "the grid did not grow with the window";
    if (spare >= 0) {
      // The part name takes the room: the whole name where the design size cut it.
      EXPECT_GT(View(grid)->columnWidth(spare), narrow) << "the name did not take the room";
      screens_->ColumnsInView(grid);
    }
    // What the next start opens: the window's normal place and size, in whole twips.
    common::SaveFormPos(*b_, f.Name());
    for (auto [key, value] :
         {std::pair{"top", before.top}, std::pair{"left", before.left},
          std::pair{"height", before.height}, std::pair{"width", before.width}}) {
      EXPECT_EQ(common::ReadVornDirIni(*b_, f.Name(), key), text::vb::CStr(std::round(value)))
          << key;
    }
    AskToMaximise(X(), XWindow(f), false);
    Settle([&] {
      return f.WindowState() == forms::kWindowNormal && window->frameGeometry() == normal;
    });
    EXPECT_FALSE(Maximised(X(), XWindow(f)));
    EXPECT_EQ(Text(window->frameGeometry()), Text(normal))
        << "not back where it was, as large as it was; the form " << f.WindowState() << " "
        << f.Left() << "," << f.Top() << " " << f.Width() << "x" << f.Height();
    EXPECT_EQ(f.Width(), before.width);
    EXPECT_EQ(f.Height(), before.height);
    EXPECT_EQ(View(grid)->width(), grid_width);
    if (spare >= 0) {
      EXPECT_EQ(View(grid)->columnWidth(spare), narrow);
    }
  }
  QTableView* View(forms::Grid& g) { return screens_->View(g); }
  std::unique_ptr<WindowManager> wm_;
};

TEST_F(BxmrwinOnADesktop, MaximiseKeepsTheWindowOnTheScreenAndTheNormalLayout) {
  forms::Form* main = b_->screens.Load("fWBxmr01").value();
  DemoEstimate();
  ASSERT_TRUE(main->FindAs<forms::DataControl>("Data1")->Refresh().ok());
  common::RestoreFormPos(*b_, "fWBxmr01");
  ASSERT_TRUE(main->Show(forms::kModeless).ok());
  MaximiseAndRestore(*main, *main->FindAs<forms::Grid>("TDBGrid1"), kNameColumn);
  selection::fWBxmr03* chooser = OpenPartNumberSelection(*main);
  ASSERT_NE(chooser, nullptr);
  MaximiseAndRestore(*chooser, chooser->CurrentGrid(), -1);
  screens_->App().Unload(*chooser).IgnoreError();
  // A layout kept from a maximised window that went off the screen: the window opens on it.
  for (auto [key, value] : {std::pair{"top", "3442.5"}, std::pair{"left", "3585"},
                            std::pair{"height", "15420"}, std::pair{"width", "19320"}}) {
    common::WriteVornDirIni(*b_, "fWBxmr01", key, value);
  }
  ASSERT_TRUE(main->Hide().ok());
  common::RestoreFormPos(*b_, "fWBxmr01");
  ASSERT_TRUE(main->Show(forms::kModeless).ok());
  Settle([] { return false; });
  OnTheScreen(*main);
}

// Maximised, with more lines than the grid holds, the estimate shows whole rows at both ends: at
// its first line, at its last and at the position after it, where the next line goes. Before, at
// the end of the list the first row in view was cut at the top.
TEST_F(BxmrwinOnADesktop, AMaximisedEstimateShowsWholeRowsAtBothEnds) {
  auto* main = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
  ASSERT_NE(main, nullptr);
  for (int cid = 1; cid <= 80; ++cid) {
    Exec(
        "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, HONFLG) "
        "VALUES (?, ?, 'HL001', 1, ?, '0')",
        {cid, cid, "ヘッドランプバルブ（ロービーム）"});
  }
  ASSERT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
  ASSERT_TRUE(main->Show(forms::kModeless).ok());
  QWidget* window = screens_->WindowOf(*main);
  Settle([&] { return window->isVisible() && window->frameGeometry() != window->geometry(); });
  AskToMaximise(X(), XWindow(*main), true);
  Settle([&] { return main->WindowState() == forms::kWindowMaximized && window->width() > 1000; });
  ASSERT_EQ(main->WindowState(), forms::kWindowMaximized);
  auto* grid = main->FindAs<forms::Grid>("TDBGrid1");
  forms::Recordset& lines = main->FindAs<forms::DataControl>("Data1")->Recordset();
  QTableView* view = View(*grid);
  ASSERT_LT(view->viewport()->height(), 80 * view->rowHeight(0)) << "every line fits";
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"the first line", [&] { lines.MoveFirst().IgnoreError(); }},
      {"the last line", [&] { lines.MoveLast().IgnoreError(); }},
      {"after the last line", [&] { main->MovePastLastLine(); }},
  };
  auto whole_rows = [&] {
    for (const auto& [where, move] : moves) {
      SCOPED_TRACE(where);
      screens_->App().Dispatch(move);
      Settle([&] { return view->rowAt(0) == grid->FirstRow(); });
      const int first = view->rowAt(0);
      ASSERT_GE(first, 0);
      EXPECT_EQ(view->rowViewportPosition(first), 0) << "the first row in view is cut";
      const int last = grid->CurrentRecord() >= 0 ? grid->CurrentRecord() : grid->RecordCount() - 1;
      const QRect row = view->visualRect(view->model()->index(last, kNameColumn));
      ASSERT_FALSE(row.isEmpty());
      EXPECT_TRUE(view->viewport()->rect().contains(row)) << "line " << last + 1 << " is not whole";
    }
  };
  whole_rows();
  // The maximised window's height is the screen's: the window restored and made as high, then a
  // few pixels lower each time, gives the grid the heights other screens leave it.
  const forms::Twips maximised = main->Height();
  AskToMaximise(X(), XWindow(*main), false);
  Settle([&] { return main->WindowState() == forms::kWindowNormal; });
  for (int lower = 0; lower < 18; lower += 3) {
    SCOPED_TRACE(lower);
    screens_->App().Dispatch([&] { main->SetHeight(maximised - lower * forms::kTwipsPerPixel); });
    Settle([&] { return view->height() == forms_qt::Px(grid->Height()); });
    whole_rows();
  }
}

// A maximised window minimised by the window manager and brought back from the task bar is as
// it was: maximised, at the size the window manager gave it.
TEST_F(BxmrwinOnADesktop, AMaximisedWindowMinimisedComesBackMaximised) {
  forms::Form* main = b_->screens.Load("fWBxmr01").value();
  ASSERT_TRUE(main->Show(forms::kModeless).ok());
  QWidget* window = screens_->WindowOf(*main);
  auto frame = [&] {
    const ScreenRect at = FrameOnScreen(X(), XWindow(*main));
    return QRect(at.x, at.y, at.width, at.height);
  };
  Settle([&] { return window->isVisible() && window->frameGeometry() != window->geometry(); });
  AskToMaximise(X(), XWindow(*main), true);
  Settle([&] { return main->WindowState() == forms::kWindowMaximized && window->width() > 1000; });
  ASSERT_EQ(main->WindowState(), forms::kWindowMaximized);
  const QRect maximised = frame();
  AskToMinimise(X(), XWindow(*main));
  Settle([&] { return main->WindowState() == forms::kWindowMinimized; });
  EXPECT_EQ(main->WindowState(), forms::kWindowMinimized);
  EXPECT_TRUE(Maximised(X(), XWindow(*main))) << "the minimise let go of the maximised state";
  // The window manager may draw the way back, the frame growing out of the task bar.
  AskToBringBack(X(), XWindow(*main));
  Settle([&] { return main->WindowState() == forms::kWindowMaximized && frame() == maximised; });
  EXPECT_EQ(main->WindowState(), forms::kWindowMaximized);
  EXPECT_TRUE(Maximised(X(), XWindow(*main)));
  EXPECT_EQ(Text(frame()), Text(maximised))
      << "not back as large as it was; the form " << main->Width() << "x" << main->Height();
}

// The alternative parts opened from the estimate are the active window, as a window shown is:
// the window manager makes them the active one, and the keys typed after they open go into
// their list, none of them into the estimate, whose part-code box keeps the focus for the clerk's
// return. A click into the main window makes it the active one again, and the keys go there.
TEST_F(BxmrwinOnADesktop, KeysTypedAfterTheAlternativesOpenGoThere) {
  using Reply = bxmr32::FakeExportLibrary::Reply;
  auto library = std::make_unique<bxmr32::FakeExportLibrary>();
  library->SetDefault("Vornstat", Reply::Returns(0, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}));
  // Condition, part number in 14, name in 15, two unread, price in 9, class.
  const std::string alternative = "  1" + std::string("28800-30020   ") + "ﾊﾞｯﾃﾘｰ" +
                                  std::string(9, ' ') + "  " + "000013500" + "E";
  library->SetDefault("Vornppd_out", Reply::Returns(0, {{5, alternative}}));
  b_->g.bxmr32 = std::move(library);
  PartCodes();
  auto* main = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
  ASSERT_NE(main, nullptr);
  DemoEstimate();
  Exec("UPDATE WBXMR01 SET ALTBNOFLG = '1' WHERE PARTSNO = 'BT001'");
  ASSERT_TRUE(main->FindAs<forms::DataControl>("Data1")->Refresh().ok());
  // The clerk works in the main window.
  ShowForTyping(*main);
  if (HasFatalFailure()) return;
  auto* bu_code = main->FindAs<forms::TextBox>("txtBuCode");
  ASSERT_TRUE(bu_code->SetFocus().ok());
  const std::vector<goods::Row> lines = Rows("SELECT * FROM WBXMR01 ORDER BY CID");
  // The clerk clicks the 代替 cell of the battery's line and types on at once.
  constexpr int kAltCell = 13;
  ClickCell(*main, *main->FindAs<forms::Grid>("TDBGrid1"), 2, kAltCell);
  TypeOnTheKeyboard("TL001\r1\r");
  forms::Form* alternatives = nullptr;
  Settle([&] {
    alternatives = screens_->App().Forms().Find("fWBxmr14");
    QWidget* w = alternatives != nullptr ? screens_->WindowOf(*alternatives) : nullptr;
    return w != nullptr && w->isVisible() && ActiveWindow(X()) == XWindow(*alternatives);
  });
  ASSERT_NE(alternatives, nullptr) << "the alternatives did not open";
  ASSERT_TRUE(alternatives->Visible());
  EXPECT_EQ(ActiveWindow(X()), XWindow(*alternatives))
      << "the keyboard went to \"" << WindowTitle(X(), ActiveWindow(X())) << "\"";
  EXPECT_EQ(screens_->App().ActiveForm(), alternatives);
  EXPECT_EQ(alternatives->ActiveControl(), alternatives->Find("TDBGrid1"));
  EXPECT_TRUE(KeptOnTop(X(), XWindow(*alternatives)));
  // The part-code box keeps the focus and what the row action put there; the estimate is as it
  // was.
  EXPECT_EQ(main->ActiveControl(), bu_code);
  EXPECT_EQ(bu_code->Text(), "BT001");
  EXPECT_EQ(Rows("SELECT * FROM WBXMR01 ORDER BY CID"), lines) << "a key reached the estimate";
  if (const char* dir = std::getenv("BXMR_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') {
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromLocal8Bit(dir) + QStringLiteral("/desktop-alternatives-active.png"));
  }
  // A click into the part-code box: the main window takes the keyboard, and the keys go there.
  bu_code->SetText("");
  QWidget* box = screens_->WidgetOf(*bu_code);
  const QPoint at = box->mapTo(screens_->WindowOf(*main), box->rect().center());
  ClickAt(XWindow(*main), at.x(), at.y());
  Settle(
      [&] { return ActiveWindow(X()) == XWindow(*main) && screens_->App().ActiveForm() == main; });
  EXPECT_EQ(ActiveWindow(X()), XWindow(*main));
  EXPECT_EQ(screens_->App().ActiveForm(), main);
  TypeOnTheKeyboard("HL003");
  Settle([&] { return bu_code->Text() == "HL003"; });
  EXPECT_EQ(bu_code->Text(), "HL003") << "the keys went elsewhere";
}

// Codes and quantities sent as fast as the keyboard's events go (a barcode scanner, a fast
// clerk's burst), to whichever window has the keyboard, make the lines that the same keys typed
// one at a time make: HL003 ×2, BT001 ×3, and a second burst after them.
TEST_F(BxmrwinOnADesktop, KeysTypedAheadMakeTheLinesOfASlowTypist) {
  mainscreen::fWBxmr01* main = EmptyEstimateForTyping();
  if (main == nullptr) return;
  auto* bu_code = main->FindAs<forms::TextBox>("txtBuCode");
  const std::string bursts[] = {"HL003\r2\rBT001\r3\r", "TL001\r4\r"};
  auto lines = [&](bool ahead) {
    Exec("DELETE FROM WBXMR01");
    EXPECT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
    EXPECT_TRUE(bu_code->SetFocus().ok());
    int typed = 0;
    for (const std::string& keys : bursts) {
      typed += static_cast<int>(std::count(keys.begin(), keys.end(), '\r')) / 2;
      if (ahead) {
        TypeOnTheKeyboard(keys);
      } else {
        for (char k : keys) {
          TypeOnTheKeyboard(std::string(1, k));
          Settle([] { return false; }, 150);  // the key handled before the next
        }
      }
      // The window idle again: the burst's last line is in, its boxes emptied.
      Settle([&] {
        return main->FindAs<forms::Grid>("TDBGrid1")->RecordCount() >= typed &&
               bu_code->Text().empty() && main->txtcount->Text().empty() && bu_code->HasFocus();
      });
    }
    std::vector<std::string> out;
    for (const goods::Row& r :
         Rows("SELECT CID, DSPCID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID")) {
      out.push_back(r.at("CID") + "|" + r.at("DSPCID") + "|" + text::vb::Trim(r.at("PARTSNO")) +
                    "|" + r.at("SURYO"));
    }
    return out;
  };
  const std::vector<std::string> slowly = lines(false);
  EXPECT_EQ(slowly, (std::vector<std::string>{"1|1|HL003|2", "2|2|BT001|3", "3|3|TL001|4"}));
  EXPECT_EQ(lines(true), slowly) << "the keys sent at once made other lines";
}

// Keys typed on past an Enter that opens a message box or a modal form reach the box or the form
// and then the window behind as a slow typist's keys do, however fast they come: an unknown code
// opens message 13, which the second Enter answers, and the code and quantity after it make the
// line; a code that begins several codes opens the part-code dialog, whose 数量 takes the digits
// typed after it. Qt would drop every key the window system still addressed to the main window
// once the box or the dialog was up. The keys typed on past the Enter that answers the box on the
// screen reach the window behind it: Qt closes the native window of a box answered by its button
// at once, and would drop the keys still addressed to it.
TEST_F(BxmrwinOnADesktop, KeysTypedAheadOfABoxOrAModalFormMakeTheLinesOfASlowTypist) {
  mainscreen::fWBxmr01* main = EmptyEstimateForTyping();
  if (main == nullptr) return;
  // The boxes the screens ask for are the program's own, shown on the display.
  host_->on_box = [&](const common::Box& box) {
    screens_->App().MsgBox(box.text, box.style, box.title);
  };
  auto* bu_code = main->FindAs<forms::TextBox>("txtBuCode");
  auto* grid = main->FindAs<forms::Grid>("TDBGrid1");
  struct Case {
    const char* what;
    std::string keys;
    int lines;  // the estimate's lines the keys make
    // What the same keys typed one at a time give: the boxes shown, the dialog's quantities
    // and the estimate's lines.
    std::vector<std::string> slowly;
    std::string then = {};  // typed once the box is on the screen and has the keyboard
    std::vector<int> paces = {kAtOnce, 0, 1, 2, 4};
  };
  const Case cases[] = {
      {"an unknown code's box",
       "ZZZ99\r\rHL003\r2\r",
       1,
       {"box 該当部品ｺｰﾄﾞは登録されてません。", "1|1|HL003|2"}},
      {"the part-code dialog", "WB01\r2\r", 1, {"dialog WB011|2", "dialog WB012|0", "1|1|WB011|2"}},
      {"the Enter that answers an unknown code's box on the screen, and the keys after it",
       "ZZZ99\r",
       1,
       {"box 該当部品ｺｰﾄﾞは登録されてません。", "1|1|HL003|2"},
       "\rHL003\r2\r",
       {kAtOnce, 0, kAtOnce, 0}},  // each twice: the window manager's timing varies
  };
  // The box the keys answer: on the screen, with the keyboard.
  auto box_has_the_keyboard = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box != nullptr && box->isVisible() && ActiveWindow(X()) == box->winId()) return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](int ms) {
      Exec("DELETE FROM WBXMR01");
      EXPECT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
      EXPECT_TRUE(bu_code->SetFocus().ok());
      host_->boxes.clear();
      std::vector<std::string> out;
      // The dialog's quantities as the keys left them, then its 初期画面, which makes the lines.
      auto in_the_dialog = [&] {
        forms::Form* dialog = screens_->App().Forms().Find("fWBxmr40");
        if (dialog == nullptr || !dialog->Visible()) return;
        for (const goods::Row& r : Rows("SELECT PCODE, SURYO FROM WBXMR40 ORDER BY WBXMR40ID")) {
          out.push_back("dialog " + text::vb::Trim(r.at("PCODE")) + "|" + r.at("SURYO"));
        }
        screens_->App().Input().Click(*dialog->Find("Command1")).IgnoreError();
      };
      const Typed typed = Type(
          c.keys, ms,
          [&] {
            return screens_->App().ModalForm() == nullptr && bu_code->Text().empty() &&
                   main->txtcount->Text().empty() && grid->RecordCount() >= c.lines;
          },
          in_the_dialog, c.then, box_has_the_keyboard);
      EXPECT_EQ(typed.stuck, 0) << "a box or the dialog waited for keys that had been typed";
      for (const common::Box& box : host_->boxes) out.push_back("box " + box.text);
      for (const goods::Row& r :
           Rows("SELECT CID, DSPCID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID")) {
        out.push_back(r.at("CID") + "|" + r.at("DSPCID") + "|" + text::vb::Trim(r.at("PARTSNO")) +
                      "|" + r.at("SURYO"));
      }
      return out;
    };
    const std::vector<std::string> slowly = run(150);
    EXPECT_EQ(slowly, c.slowly);
    for (int ms : c.paces) {
      EXPECT_EQ(run(ms), slowly) << "the keys sent at " << ms << " ms a key made other lines";
    }
  }
  host_->on_box = nullptr;
}

// A box or a dialog up over the windows of the program: the window manager's close of a window
// behind it, or a click on one, while it is up, does nothing, neither before its answer nor after
// it (the program's windows, the boxes it showed, the estimate's lines are those of the front
// answered alone). The boxes: an unknown code's, the question before the end (a second close
// while it is up), the selection's two (the main window acted on while it is open, a number
// out of range), the genuine screen's unknown number's; the dialog: the part codes of a code
// that begins several. Each is answered with the keyboard, as the clerk does, the dialog with
// its button.
TEST_F(BxmrwinOnADesktop, NothingBehindABoxOrADialogIsDoneBeforeOrAfterItsAnswer) {
  mainscreen::fWBxmr01* main = EmptyEstimateForTyping();
  if (main == nullptr) return;
  forms::Application& app = screens_->App();
  // The boxes the screens ask for are the program's own, shown on the display, answered there.
  host_->on_box = [&](const common::Box& box) {
    host_->answers.push_front(app.MsgBox(box.text, box.style, box.title));
  };
  auto* bu_code = main->FindAs<forms::TextBox>("txtBuCode");
  // What the program shows and holds.
  auto done = [&] {
    std::string out = FormsShown(*screens_);
    for (const common::Box& b : host_->boxes) out += "box " + b.text + "; ";
    for (const goods::Row& r : Rows("SELECT CID, PARTSNO, SURYO FROM WBXMR01 ORDER BY CID")) {
      out += r.at("CID") + "|" + text::vb::Trim(r.at("PARTSNO")) + "|" + r.at("SURYO") + "; ";
    }
    if (app.Ended()) out += "ended";
    return out;
  };
  auto no_front = [&] { return UnansweredBox() == nullptr && app.ModalForm() == nullptr; };
  auto enter = [] { TypeOnTheKeyboard("\r"); };
  // The estimate emptied and the code box with the keyboard, then the keys.
  auto typed = [&](const char* keys) {
    return [&, keys] {
      Exec("DELETE FROM WBXMR01");
      EXPECT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
      EXPECT_TRUE(bu_code->SetFocus().ok());
      host_->boxes.clear();
      ShowForTyping(*main);
      TypeOnTheKeyboard(keys);
    };
  };
  auto box = [&](const char* text) {
    return [this, text] { return BoxHasTheKeyboard(X(), text); };
  };
  auto part_codes = [&] { return app.Forms().Find("fWBxmr40"); };
  const Front on_the_estimate[] = {
      {"an unknown code's box",
       typed("ZZZ99\r"),
       box("該当部品ｺｰﾄﾞは登録されてません。"),
       enter,
       no_front,
       {"fWBxmr01"}},
      {"the question before the end",
       [&] {
         typed("")();
         AskToClose(X(), XWindow(*main));
       },
       box("BEXMORAを終了しますか？"),
       [] { TypeOnTheKeyboard(std::string(1, kEscapeKey)); },
       no_front,
       {"fWBxmr01"}},
      {"the part-code dialog",
       typed("WB01\r"),
       [&] {
         forms::Form* d = part_codes();
         return d != nullptr && d->Visible() && ActiveWindow(X()) == XWindow(*d);
       },
       [&] { app.Input().Click(*part_codes()->Find("Command1")).IgnoreError(); },
       [&] { return part_codes() == nullptr && no_front(); },
       {"fWBxmr01"}},
  };
  for (const Front& front : on_the_estimate) NothingIsDoneBehind(*screens_, X(), front, done);

  // The selection open over the estimate.
  selection::fWBxmr03* chooser = OpenPartNumberSelection(*main);
  ASSERT_NE(chooser, nullptr);
  auto bring = [&](forms::Form& f) {
    for (int ask = 0; ask < 10 && ActiveWindow(X()) != XWindow(f); ++ask) {
      AskToBringBack(X(), XWindow(f));
      Settle([&] { return ActiveWindow(X()) == XWindow(f); }, 500);
    }
  };
  const Front on_the_selection[] = {
      {"the selection's box as the estimate is acted on",
       [&] {
         host_->boxes.clear();
         app.Input().Click(*main->Find("CmdDelete")).IgnoreError();
       },
       box(mainscreen::kSelectionOpenText),
       enter,
       no_front,
       {"fWBxmr01", "fWBxmr03"}},
      {"the selection's box of a number out of range",
       [&] {
         host_->boxes.clear();
         bring(*chooser);
         chooser->txtSelectNo->SetFocus().IgnoreError();
         TypeOnTheKeyboard("9\r");
       },
       box("範囲外が選択されました。"),
       enter,
       no_front,
       {"fWBxmr03", "fWBxmr01"}},
  };
  for (const Front& front : on_the_selection) NothingIsDoneBehind(*screens_, X(), front, done);
  app.Unload(*chooser).IgnoreError();

  // The genuine screen over the estimate, its maker chosen.
  WriteMakers({{"01", "QR", "クオリン自動車"}});
  using R = recmgr::CrossRecord;
  WriteRecords("Q/BXMR/CROSS.BTR", "CROSS.BTR",
               {goods::Rec<R>({{R::kMKRCODE, "QR"},
                               {R::kJUNBNO, "12345-67890"},
                               {R::kBXMRBNO, "9098120010"},
                               {R::kPTSNAME, "ヘッドランプバルブ"},
                               {R::kSOUBETU, "A"},
                               {R::kPRICE, "0000120"},
                               {R::kKAZU, "010"}})});
  ASSERT_TRUE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
  forms::Form* genuine = app.Forms().Find("fWBxmr20");
  ASSERT_NE(genuine, nullptr);
  auto* maker = genuine->FindAs<forms::ComboBox>("cmbMaker");
  auto* part_no = genuine->Find("MskEdBox1");
  ASSERT_TRUE(app.Input().Pick(*maker, 0).ok());
  const Front genuine_box = {"the genuine screen's box of an unknown number",
                             [&] {
                               host_->boxes.clear();
                               bring(*genuine);
                               part_no->SetFocus().IgnoreError();
                               TypeOnTheKeyboard("1234500000\r");
                             },
                             box("当該純正部番は登録されてません。"),
                             enter,
                             no_front,
                             {"fWBxmr20", "fWBxmr01"}};
  NothingIsDoneBehind(*screens_, X(), genuine_box, done);
  host_->on_box = nullptr;
}

// The narrowing dialog over the part-number selection, minimised and brought back from the task
// bar, is the active window again, and the keys go to it: Enter in its list takes the focus to
// its ＯＫ, Down moves its list; the selection behind it hears nothing of them.
TEST_F(BxmrwinOnADesktop, AWindowBroughtBackFromTheTaskBarTakesTheKeys) {
  forms::Form* main = b_->screens.Load("fWBxmr01").value();
  selection::fWBxmr03* chooser = OpenPartNumberSelection(*main);
  ASSERT_NE(chooser, nullptr);
  // The narrowing of the selection's toolbar.
  Exec("UPDATE BLV_TBL SET BLTWAT = '12V' || (50 + RECID) || 'W'");
  ASSERT_TRUE(screens_->App().Input().ToolbarClick(*chooser->Toolbar1, 7).ok());
  forms::Form* narrowing = screens_->App().Forms().Find("fWBxmr06");
  ASSERT_NE(narrowing, nullptr);
  auto* list = narrowing->FindAs<forms::ListBox>("Lst");
  ASSERT_GT(list->ListCount(), 1);
  Settle([&] { return ActiveWindow(X()) == XWindow(*narrowing); });
  ASSERT_EQ(ActiveWindow(X()), XWindow(*narrowing));
  const int chooser_row = chooser->CurrentGrid().CurrentRecord();
  AskToMinimise(X(), XWindow(*narrowing));
  Settle([&] { return narrowing->WindowState() == forms::kWindowMinimized; });
  ASSERT_EQ(narrowing->WindowState(), forms::kWindowMinimized);
  AskToBringBack(X(), XWindow(*narrowing));
  Settle([&] {
    return narrowing->WindowState() == forms::kWindowNormal &&
           ActiveWindow(X()) == XWindow(*narrowing);
  });
  ASSERT_EQ(ActiveWindow(X()), XWindow(*narrowing));
  EXPECT_EQ(screens_->App().ActiveForm(), narrowing);
  const int item = list->ListIndex();
  TypeOnTheKeyboard(std::string(1, kDownKey));
  Settle([&] { return list->ListIndex() != item; });
  EXPECT_EQ(list->ListIndex(), item + 1) << "Down did not reach the narrowing's list";
  TypeOnTheKeyboard("\r");
  Settle([&] { return narrowing->ActiveControl() == narrowing->Find("Cmd", 0); });
  EXPECT_EQ(narrowing->ActiveControl(), narrowing->Find("Cmd", 0));
  ASSERT_EQ(screens_->App().Forms().Find("fWBxmr03"), chooser) << "Enter ended the selection";
  EXPECT_EQ(chooser->CurrentGrid().CurrentRecord(), chooser_row);
}

// A click on a cell of the bulb illustration opens the bulb list in its place, the active window,
// and Enter there, typed at once or once the list stands, runs the list's キャンセル (the only
// control that takes the focus): the illustration is back as the active window, and the
// selection behind hears nothing of the key (its number box would take it as the OK of the whole
// selection and file an unchosen line).
TEST_F(BxmrwinOnADesktop, EnterInTheBulbListRunsItsCancelOnly) {
  forms::Form* main = b_->screens.Load("fWBxmr01").value();
  selection::fWBxmr03* chooser = OpenPartNumberSelection(*main);
  ASSERT_NE(chooser, nullptr);
  Settle([&] { return ActiveWindow(X()) == XWindow(*chooser); });
  const std::vector<goods::Row> lines = Rows("SELECT * FROM WBXMR01 ORDER BY CID");
  ASSERT_TRUE(screens_->App().Input().ToolbarClick(*chooser->Toolbar1, 5).ok());
  auto* illustration = dynamic_cast<selection::fWBxmr04*>(screens_->App().Forms().Find("fWBxmr04"));
  ASSERT_NE(illustration, nullptr);
  for (bool at_once : {true, false}) {
    SCOPED_TRACE(at_once ? "Enter typed with the click" : "Enter typed into the list");
    Settle([&] { return ActiveWindow(X()) == XWindow(*illustration); });
    ASSERT_EQ(ActiveWindow(X()), XWindow(*illustration));
    b_->g.gintChosenIllustNo = 0;
    // Cell 7 of the first picture, the bulbs' number.
    QWidget* picture = screens_->WidgetOf(*illustration->imgBalve);
    ASSERT_NE(picture, nullptr);
    const QPoint at = picture->mapTo(screens_->WindowOf(*illustration), QPoint(200, 300));
    ClickAt(XWindow(*illustration), at.x(), at.y());
    if (!at_once) {
      forms::Form* list = nullptr;
      Settle([&] {
        list = screens_->App().Forms().Find("fWBxmr05");
        return list != nullptr && ActiveWindow(X()) == XWindow(*list);
      });
      ASSERT_NE(list, nullptr) << "the list did not open";
      EXPECT_EQ(ActiveWindow(X()), XWindow(*list))
          << "the keyboard went to \"" << WindowTitle(X(), ActiveWindow(X())) << "\"";
      EXPECT_EQ(screens_->App().ActiveForm(), list);
    }
    TypeOnTheKeyboard("\r");
    SettleSteadily([&] {
      return screens_->App().Forms().Find("fWBxmr05") == nullptr && illustration->Visible() &&
             ActiveWindow(X()) == XWindow(*illustration);
    });
    EXPECT_EQ(b_->g.gintChosenIllustNo, 7) << "the click missed the cell";
    ASSERT_EQ(screens_->App().Forms().Find("fWBxmr03"), chooser) << "Enter ended the selection";
    EXPECT_EQ(screens_->App().Forms().Find("fWBxmr05"), nullptr) << "the list is still open";
    EXPECT_TRUE(illustration->Visible());
    EXPECT_EQ(ActiveWindow(X()), XWindow(*illustration))
        << "the keyboard went to \"" << WindowTitle(X(), ActiveWindow(X())) << "\"";
    EXPECT_EQ(screens_->App().ActiveForm(), illustration);
    EXPECT_TRUE(Rows("SELECT RECID FROM BLV_TBLS WHERE SELFLG = '**'").empty());
    EXPECT_EQ(Rows("SELECT * FROM WBXMR01 ORDER BY CID"), lines);
    EXPECT_TRUE(host_->boxes.empty());
  }
}

// Lines typed on the keyboard into an estimate longer than the grid, as the clerk types them
// (the code and Enter, the quantity and Enter): after each line the grid shows it at its foot,
// where the next one goes, and what the screen shows of the grid is what a drawing of it from
// nothing shows, though only the typed line's row was drawn again. The same for the tenth line,
// whose number widens the NO column and moves every column after it as it was drawn.
TEST_F(BxmrwinOnADesktop, TypedLinesShowAtTheFootOfTheGridAsDrawnAfresh) {
  PartCodes();
  auto* main = dynamic_cast<mainscreen::fWBxmr01*>(b_->screens.Load("fWBxmr01").value());
  ASSERT_NE(main, nullptr);
  DemoEstimate(true);
  Exec("DELETE FROM WBXMR01 WHERE CID > 9");
  ASSERT_TRUE(mainscreen::RefreshMainGrid(*b_).ok());
  ShowForTyping(*main);
  if (HasFatalFailure()) return;
  auto* grid = main->FindAs<forms::Grid>("TDBGrid1");
  QTableView* view = View(*grid);
  ASSERT_TRUE(main->FindAs<forms::TextBox>("txtBuCode")->SetFocus().ok());
  int lines = grid->RecordCount();
  ASSERT_EQ(lines, 9);
  struct Typed {
    int after;  // the lines of the estimate before it
    const char* code;
  };
  for (Typed typed_line :
       {Typed{9, "HL003"}, Typed{30, "HL003"}, Typed{31, "BT001"}, Typed{32, "TL001"}}) {
    const char* code = typed_line.code;
    SCOPED_TRACE(std::to_string(typed_line.after + 1) + ": " + code);
    if (lines < typed_line.after) {
      for (int cid = lines + 1; cid <= typed_line.after; ++cid) {
        Exec(
            "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, HONFLG) "
            "VALUES (?, ?, 'HL001', 1, ?, '0')",
            {cid, cid, "ヘッドランプバルブ（ロービーム）"});
      }
      screens_->App().Dispatch([&] { ASSERT_TRUE(mainscreen::RefreshMainGrid(*b_).ok()); });
      Settle([&] { return grid->RecordCount() == typed_line.after; });
      lines = grid->RecordCount();
      ASSERT_EQ(lines, typed_line.after);
    }
    const int no_width = view->columnWidth(1);
    TypeOnTheKeyboard(std::string(code) + "\r");
    Settle([&] { return main->ActiveControl() == main->Find("txtcount"); });
    TypeOnTheKeyboard("2\r");
    ++lines;
    Settle([&] { return grid->RecordCount() == lines && main->txtBuCode->Text().empty(); });
    ASSERT_EQ(grid->RecordCount(), lines) << "the line was not added";
    if (lines == 10) {
      EXPECT_GT(view->columnWidth(1), no_width) << "the NO column did not widen";
    }
    const QRect typed = view->visualRect(view->model()->index(lines - 1, 1));
    EXPECT_TRUE(view->viewport()->rect().contains(typed)) << "the typed line is not in view";
    const QRect on_screen(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QImage shown =
        QGuiApplication::primaryScreen()
            ->grabWindow(0, on_screen.x(), on_screen.y(), on_screen.width(), on_screen.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, view->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the screen shows the grid otherwise than a drawing of it";
  }
  if (const char* dir = std::getenv("BXMR_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') {
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromLocal8Bit(dir) + QStringLiteral("/desktop-typed-lines.png"));
  }
}

// --- VRAuto01 and VRAuto02 ---

class LinkTools : public linktools_test::LinkFixture {
 protected:
  void SetUp() override {
    NEED_A_DISPLAY();
    screens_ = std::make_unique<Screens>(Live());
    Env();
    run_ = std::make_unique<vrauto01::VRAuto01State>(*root_, fake_);
    for (linktools::LinkState* s : {s_.get(), static_cast<linktools::LinkState*>(run_.get())}) {
      s->gobjEnviroment = std::make_unique<linktools::clsEnviroment>(*root_);
      s->gobjEnviroment->Initialize();
      s->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s);
      s->gobjCarInfo->ElementTitle = {"エンジン", "グレード", "変速機"};
      s->gobjPartsInfo = std::make_unique<linktools::clsPartsInfo>(*s);
      s->gobjFRS = std::make_unique<linktools::clsFRS>(*s);
    }
  }
  template <class T, class... A>
  void Check(const char* name, A&&... args) {
    core::Result<T*> f = screens_->App().template Load<T>(name, std::forward<A>(args)...);
    ASSERT_TRUE(f.ok()) << name << ": " << f.status().message();
    screens_->Check(*f.value());
    screens_->App().Unload(*f.value()).IgnoreError();
  }
  virtual bool Live() const { return false; }
  std::unique_ptr<Screens> screens_;  // made once the display is there
  std::unique_ptr<vrauto01::VRAuto01State> run_;
};

TEST_F(LinkTools, EveryFormAsTheClerkSeesIt) {
  Check<linktools::frmQVA011>("frmQVA011", *s_);
  {
    // The part-number dialog over two groups of hits, with the longest texts of their columns; a
    // click chooses a group, and the chosen group looks chosen while it is the current row.
    for (const char* no : {"0446548010", "0446548020"}) {
      auto hit = std::make_shared<linktools::clsCatalog>();
      hit->PartCode = "0446501";
      hit->PartNo = no;
      hit->Price = "12800";
      hit->Usage = "フロントディスクブレーキパッド（寒冷地仕様）";
      s_->gobjPartsInfo->CatalogSelectObject().push_back(hit);
    }
    core::Result<vrauto01::frmQVA051*> f =
        screens_->App().Load<vrauto01::frmQVA051>("frmQVA051", *s_);
    ASSERT_TRUE(f.ok()) << f.status().message();
    screens_->Check(*f.value());
    forms::Grid& hits = *f.value()->tdgQVA051;
    ASSERT_TRUE(hits.SetCurrentRecord(0).ok());
    const QColor unchosen = screens_->CellColour(hits, 0, 1);
    ASSERT_TRUE(screens_->Driver().ClickCell(hits, 0, 1).ok());
    ASSERT_TRUE(hits.SetCurrentRecord(0).ok());
    EXPECT_NE(screens_->CellColour(hits, 0, 1), unchosen)
        << "the current row hides that its group is chosen";
    screens_->App().Unload(*f.value()).IgnoreError();
  }
  Check<vrauto01::frmQVA052>("frmQVA052");
  Check<vrauto01::frmQVA097>("frmQVA097", *s_);
  Check<vrauto01::frmQVR010>("frmQVR010", *run_);
  Check<vrauto01::frmQVP010>("frmQVP010", *run_);
  Check<vrauto01::frmQVS010>("frmQVS010", *run_);
  Check<vrauto02::frmQVA061>("frmQVA061", *s_);
}

// The link tools' dialogs live on a desktop, as in a run of a tool.
class LinkToolsOnADesktop : public LinkTools {
 protected:
  void SetUp() override {
    NEED_A_DISPLAY();
    wm_ = std::make_unique<WindowManager>(std::getenv("DISPLAY"));
    if (!wm_->Running()) GTEST_SKIP() << "no window manager: " << wm_->Why();
    LinkTools::SetUp();
  }
  bool Live() const override { return true; }
  std::unique_ptr<WindowManager> wm_;
};

// A box over a choice dialog (the operations' dialog's OK with nothing ticked), and a dialog
// shown over one (the whole usage of a hit of the part-number dialog): the window manager's
// close of the dialog behind, or a click on it, while the front is up does nothing, before its
// answer or after it. The choice dialogs tell the window manager that they cannot be closed (a
// window manager may still draw the close button: openbox does for every window with a title).
TEST_F(LinkToolsOnADesktop, NothingBehindABoxOrADialogIsDoneBeforeOrAfterItsAnswer) {
  forms::Application& app = screens_->App();
  void* x = QtsXDisplay();
  auto done = [&] {
    return FormsShown(*screens_) + "operations " +
           std::to_string(s_->gobjFRS->FRSResultObject().size()) + ", hits " +
           std::to_string(s_->gobjPartsInfo->CatalogResultObject().size());
  };
  auto shown_with_the_keyboard = [&, x](const char* name) {
    forms::Form* f = app.Forms().Find(name);
    return f != nullptr && f->Visible() && ActiveWindow(x) == XWindowOf(*screens_, *f);
  };
  // The choice dialog shown modal, as the tool shows it, and `then` in its loop.
  auto modal = [&](const char* name, std::function<forms::Form*()> load,
                   std::function<void(forms::Form&)> then) {
    return [&app, name, load, then, x, this] {
      forms::Form* f = load();
      QTimer::singleShot(0, [&app, name, then, x, this] {
        forms::Form* shown = app.Forms().Find(name);
        if (shown == nullptr) return;
        EXPECT_FALSE(OffersToClose(x, XWindowOf(*screens_, *shown)))
            << name << " lets the window manager close it";
        then(*shown);
      });
      f->Show(forms::kModal).IgnoreError();
    };
  };
  auto end_dialog = [&](const char* name) {
    return [&app, name] {
      if (forms::Form* f = app.Forms().Find(name)) app.Unload(*f).IgnoreError();
    };
  };
  const Front operations = {
      "the operations' dialog's box",
      modal(
          "frmQVA061",
          [&]() -> forms::Form* { return app.Load<vrauto02::frmQVA061>("frmQVA061", *s_).value(); },
          [&](forms::Form& f) {
            app.Input().Click(*static_cast<vrauto02::frmQVA061&>(f).cmdOK).IgnoreError();
          }),
      [x] { return BoxHasTheKeyboard(x, "選択されていません！"); },
      [] { TypeOnTheKeyboard("\r"); },
      [&] { return UnansweredBox() == nullptr; },
      {"frmQVA061"},
      end_dialog("frmQVA061")};
  NothingIsDoneBehind(*screens_, x, operations, done);

  // A hit whose usage is longer than its column shows: its mark opens the whole usage.
  auto hit = std::make_shared<linktools::clsCatalog>();
  hit->PartCode = "0446501";
  hit->PartNo = "0446548010";
  hit->Price = "12800";
  hit->Usage = "フロントディスクブレーキパッド（寒冷地仕様・スポーツグレード・ターボ車用）";
  s_->gobjPartsInfo->CatalogSelectObject().push_back(hit);
  const Front usage = {
      "the whole usage over the part-number dialog",
      modal(
          "frmQVA051",
          [&]() -> forms::Form* { return app.Load<vrauto01::frmQVA051>("frmQVA051", *s_).value(); },
          [&](forms::Form& f) {
            app.Input()
                .GridClick(*static_cast<vrauto01::frmQVA051&>(f).tdgQVA051, 0, 7)
                .IgnoreError();
          }),
      [&] { return shown_with_the_keyboard("frmQVA052"); },
      [&] {
        auto* f = dynamic_cast<vrauto01::frmQVA052*>(app.Forms().Find("frmQVA052"));
        if (f != nullptr) app.Input().Click(*f->cmdClose).IgnoreError();
      },
      [&] { return app.Forms().Find("frmQVA052") == nullptr && UnansweredBox() == nullptr; },
      {"frmQVA051"},
      end_dialog("frmQVA051")};
  NothingIsDoneBehind(*screens_, x, usage, done);
}

// --- ReplaceVorn ---

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override { NEED_A_DISPLAY(); }
};

TEST_F(Wizard, ItsDialogAsTheClerkSeesIt) {
  reinstall_test::Site site;
  reinstall::ReplaceVorn program{site.host};
  Screens screens;
  core::Result<reinstall::WizardDialog*> f =
      screens.App().Load<reinstall::WizardDialog>("WizardDlg", program);
  ASSERT_TRUE(f.ok()) << f.status().message();
  screens.Check(*f.value());
  // Through the run to its last page: the finish button has the focus there, shown on screen.
  reinstall::WizardDialog& dialog = *f.value();
  ASSERT_TRUE(screens.Driver().Click(*dialog.cmdNext).ok());
  ASSERT_TRUE(screens.Driver().Click(*dialog.cmdNext).ok());
  ASSERT_EQ(program.page_state, reinstall::kPageSuccess);
  EXPECT_EQ(screens.Focused(dialog), dialog.cmdCancel);
  screens.Check(dialog);
}

}  // namespace
}  // namespace e2e
