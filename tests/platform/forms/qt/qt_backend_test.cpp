// The Qt renderer on the offscreen platform: controls at their places, user input into the model
// in the model's order, modal forms, message boxes, the printer, screenshots.
#include "platform/forms/qt/qt_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/widgets.h"
#include "tests/platform/forms/event_log.h"
#include "tests/platform/forms/qt/box_lines.h"
#include "tests/platform/forms/qt/drawing.h"
#include "tests/platform/forms/qt/qt_env.h"
#include "tests/support/scratch_dir.h"
#include "tools/forms_example/example_form.h"

namespace forms_qt {
namespace {

// The message box on the screen (not modal to Qt: the renderer blocks the windows behind it).
QMessageBox* ShownBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

using forms_qt_test::DrawnAfresh;
using forms_qt_test::OnScreen;
using forms_qt_test::PaintLog;
using forms_test::EventLog;

// One control of every kind, each at its own place.
class fAll : public forms::Form {
 public:
  explicit fAll(forms::Application& app) : Form(app, "fAll") {
    SetCaption("全種類");
    Move(300, 450, 9000, 7200);
    auto* file = AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
    mnuPrint = AddMenu("mnuF_Print", "印刷(&P)", file, {forms::kKeyF6, 0});
    AddMenu("mnuF_Line1", "-", file);
    AddMenu("mnuF_Exit", "終了(&X)", file);

    images = Add<forms::ImageList>("ImageList1");
    images->SetImageSize(20, 20);
    for (int id : {101, 102, 103}) images->Add(id).IgnoreError();
    toolbar = Add<forms::Toolbar>("Toolbar1");
    toolbar->Move(0, 0, 8880, 465);
    toolbar->SetImageList(images);
    toolbar->AddButton(-1, forms::Toolbar::kButtonDefault, 1).IgnoreError();
    toolbar->AddButton(-1, forms::Toolbar::kButtonSeparator, 0).IgnoreError();
    toolbar->AddButton(-1, forms::Toolbar::kButtonDefault, 3).IgnoreError();
    toolbar->SetButtonToolTip(1, "終了").IgnoreError();
    toolbar->SetButtonToolTip(3, "印刷").IgnoreError();

    label = Add<forms::Label>("lblTitle");
    label->SetCaption("部品ｺｰﾄﾞ");
    label->Move(120, 600, 1200, 330);
    label->SetBackColor(forms::kColorGreen);
    text = Add<forms::TextBox>("txtBuCode");
    text->Move(1380, 600, 1200, 330);
    text->SetMaxLength(7);
    notes = Add<forms::TextBox>("txtTokki");
    notes->SetMultiLine(true);
    notes->SetScrollBars(2);
    notes->Move(4320, 1500, 3000, 500);
    notes->SetText("一行目\r\n二行目");
    mask = Add<forms::MaskEdBox>("mskNo");
    mask->Move(2700, 600, 1500, 330);
    mask->SetMask("####-###");
    combo = Add<forms::ComboBox>("cmbMaker");
    combo->Move(4320, 600, 2000, 345);
    combo->SetStyle(forms::ComboBox::kDropDownList);
    for (const char* s : {"東和", "北斗", "丸岡"}) combo->AddItem(s).IgnoreError();
    simple = Add<forms::ComboBox>("LstMaker");
    simple->SetStyle(forms::ComboBox::kSimpleCombo);
    simple->Move(7400, 1500, 1400, 900);
    simple->AddItem("ＡＢ").IgnoreError();
    simple->AddItem("ＣＤ").IgnoreError();
    list = Add<forms::ListBox>("lstName");
    list->Move(6400, 600, 2000, 900);
    list->AddItem("一").IgnoreError();
    list->AddItem("二").IgnoreError();
    button = Add<forms::CommandButton>("cmdKakutei");
    button->SetCaption("確定");
    button->Move(120, 1100, 1100, 375);
    check = Add<forms::CheckBox>("chkAll");
    check->SetCaption("全部");
    check->Move(1380, 1100, 1200, 330);
    frame = Add<forms::Frame>("fraKind");
    frame->SetCaption("種別");
    frame->Move(2700, 1100, 3000, 900);
    option = Add<forms::OptionButton>("optBulb", -1, frame);
    option->SetCaption("電球");
    option->Move(150, 300, 1200, 330);
    picture = Add<forms::PictureBox>("Picture1");
    picture->Move(5900, 1100, 480, 480);
    picture->SetPicture(100);
    image = Add<forms::Image>("imgLogo");
    image->Move(6500, 1100, 480, 480);
    updown = Add<forms::UpDown>("UpDown1");
    updown->Move(7100, 1100, 255, 330);
    progress = Add<forms::ProgressBar>("Progress1");
    progress->Move(120, 2100, 3000, 255);
    progress->SetValue(40).IgnoreError();

    data = Add<forms::DataControl>("Data1");
    data->SetVisible(false);
    grid = Add<forms::Grid>("TDBGrid1");
    grid->Move(135, 2500, 8600, 270 * 6);
    grid->AddColumn("NO", "C0", 600);
    grid->AddColumn("部品名", "C1", 3000);
    grid->AddColumn("隠し", "C2", 900).SetVisible(false);
    grid->AddColumn("特記", "C3", 600).AddValueItem({"1", "", 109});
    array.ReDim(0, 3, 0, 3);
    for (int r = 0; r <= 3; ++r) {
      array.Set(r, 0, std::to_string(r + 1));
      array.Set(r, 1, "部品" + std::to_string(r + 1));
      array.Set(r, 2, "x");
      array.Set(r, 3, r == 1 ? "1" : "0");
    }
    grid->SetArray(&array);

    status = Add<forms::StatusBar>("StatusBar1");
    status->Move(0, 6000, 8880, 315);
    status->AddPanel("Msg", forms::StatusBar::kTextPanel, "部品コードを入力して下さい．", 5000)
        .IgnoreError();
    status->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
  }

  forms::Menu* mnuPrint;
  forms::ImageList* images;
  forms::Toolbar* toolbar;
  forms::Label* label;
  forms::TextBox* text;
  forms::TextBox* notes;
  forms::MaskEdBox* mask;
  forms::ComboBox* combo;
  forms::ComboBox* simple;
  forms::ListBox* list;
  forms::CommandButton* button;
  forms::CheckBox* check;
  forms::Frame* frame;
  forms::OptionButton* option;
  forms::PictureBox* picture;
  forms::Image* image;
  forms::UpDown* updown;
  forms::ProgressBar* progress;
  forms::DataControl* data;
  forms::Grid* grid;
  forms::TextArray array;
  forms::StatusBar* status;
};

class fDialog : public forms::Form {
 public:
  explicit fDialog(forms::Application& app, std::string name = "fDialog")
      : Form(app, std::move(name)) {
    SetCaption("確認");
    SetBorderStyle(forms::kBorderFixedDialog);
    Move(1500, 1500, 4000, 2000);
    ok = Add<forms::CommandButton>("cmdOK");
    ok->SetCaption("OK");
    ok->Move(1400, 900, 1200, 375);
    ok->Click = [this] { App().Unload(*this).IgnoreError(); };
  }
  forms::CommandButton* ok;
};

class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    auto b = std::make_unique<QtBackend>();
    backend = b.get();
    app = std::make_unique<forms::Application>(std::move(b));
    app->SetTitle("BEXMORA for Windows [1]");
  }
  void TearDown() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  fAll* ShowAll() {
    auto f = app->Load<fAll>("fAll");
    EXPECT_TRUE(f.ok());
    EXPECT_TRUE(f.value()->Show().ok());
    QCoreApplication::processEvents();
    return f.value();
  }

  QRect Expected(const forms::Control& c) {
    return QRect(Px(c.Left()), Px(c.Top()), Px(c.Width()), Px(c.Height()));
  }

  // A key pressed and released on the widget that has the focus, as the window system sends it.
  void Key(QWidget* target, int qt_key, const QString& text = {}, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent down(QEvent::KeyPress, qt_key, mods, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qt_key, mods, text);
    QCoreApplication::sendEvent(target, &up);
  }

  void ClickWidget(QWidget* w, QPoint at = QPoint(3, 3)) {
    QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  }

  QtBackend* backend = nullptr;
  std::unique_ptr<forms::Application> app;
};

// A part name wider than the grid: the spare column takes the room the others leave.
constexpr char kWideName[] =
    "フロントワイパーブレード運転席側とリヤワイパーブレードとヘッドランプバルブ（ロービーム）";

// The grid's rows numbered from 1, each with the same part name, as the estimate's lines.
void FillNumberedRows(fAll& f, int rows, const std::string& name) {
  f.array.ReDim(0, rows - 1, 0, 3);
  for (int r = 0; r < rows; ++r) {
    f.array.Set(r, 0, std::to_string(r + 1));
    f.array.Set(r, 1, name);
    f.array.Set(r, 3, "0");
  }
}

// The grid laid out as the estimate is, 13 rows high, and bound to nine numbered rows: "NO" on
// two lines, a digit wide, so that the tenth row's "10" widens the column; the part names the
// spare column, which takes the room the others leave.
void LayOutAsTheEstimate(fAll& f, const std::string& name) {
  f.grid->Move(135, 2500, 8600, 270 * 13 + forms::kGridFrameWidth);
  f.grid->SetHeadLines(2);
  f.grid->SetFitColumnsToText(true);
  f.grid->SetSpareColumn(1);
  f.grid->Column(0).SetWidth(1);
  FillNumberedRows(f, 9, name);
  f.grid->ReBind();
}

TEST_F(QtBackendTest, EveryControlKindIsAtItsDesignedPlace) {
  fAll* f = ShowAll();
  QWidget* win = backend->WindowOf(*f);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->windowTitle(), "全種類");
  // The client area is ScaleWidth x ScaleHeight below a menu bar of the designed height.
  auto* bar = win->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), Px(forms::kMenuBarHeight));
  EXPECT_EQ(win->size(), QSize(Px(f->ScaleWidth()), Px(f->ScaleHeight()) + bar->height()));
  EXPECT_EQ(win->pos(), QPoint(20, 30));

  for (forms::Control* c :
       std::vector<forms::Control*>{f->toolbar, f->label, f->text, f->mask, f->combo, f->simple,
                                    f->list, f->button, f->check, f->frame, f->option, f->picture,
                                    f->image, f->updown, f->progress, f->grid, f->status}) {
    QWidget* w = backend->WidgetOf(*c);
    ASSERT_NE(w, nullptr) << c->Key();
    EXPECT_EQ(w->geometry(), Expected(*c)) << c->Key();
    EXPECT_TRUE(w->isVisible()) << c->Key();
  }
  // Children of a frame are placed in the frame.
  EXPECT_EQ(backend->WidgetOf(*f->option)->parentWidget(), backend->WidgetOf(*f->frame));
  EXPECT_EQ(backend->WidgetOf(*f->data), nullptr);

  EXPECT_EQ(static_cast<QLabel*>(backend->WidgetOf(*f->label))->text(), "部品ｺｰﾄﾞ");
  EXPECT_EQ(backend->WidgetOf(*f->label)->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_EQ(static_cast<QPushButton*>(backend->WidgetOf(*f->button))->text(), "確定");
  EXPECT_EQ(static_cast<QGroupBox*>(backend->WidgetOf(*f->frame))->title(), "種別");
  EXPECT_EQ(static_cast<QComboBox*>(backend->WidgetOf(*f->combo))->count(), 3);
  EXPECT_EQ(static_cast<QLineEdit*>(backend->WidgetOf(*f->mask))->text(), "____-___");
  auto* notes = qobject_cast<QPlainTextEdit*>(backend->WidgetOf(*f->notes));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->toPlainText(), "一行目\n二行目");
  EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(static_cast<QProgressBar*>(backend->WidgetOf(*f->progress))->value(), 400);
  EXPECT_FALSE(static_cast<QLabel*>(backend->WidgetOf(*f->picture))->pixmap().isNull());
  QFont font = backend->WidgetOf(*f->text)->font();
  EXPECT_EQ(font.families().front(), FontFamily("ＭＳ ゴシック"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 11.25);
  EXPECT_FALSE(font.italic());
  f->text->SetFontItalic(true);
  EXPECT_TRUE(backend->WidgetOf(*f->text)->font().italic());

  // Toolbar: pictures of 20 x 20, the separator, tips.
  auto* tb = static_cast<QToolBar*>(backend->WidgetOf(*f->toolbar));
  QList<QAction*> actions = tb->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(tb->iconSize(), QSize(20, 20));
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->toolTip(), "印刷");

  // Menus show their shortcuts.
  QList<QAction*> titles = bar->actions();
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles[0]->text(), "ﾌｧｲﾙ(&F)");
  QList<QAction*> items = titles[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "印刷(&P)\tF6");
  EXPECT_TRUE(items[1]->isSeparator());

  // Grid: captions, widths, the hidden column, the value item's picture.
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  EXPECT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "部品名");
  EXPECT_EQ(view->columnWidth(1), 200);
  EXPECT_TRUE(view->isColumnHidden(2));
  EXPECT_EQ(view->model()->data(view->model()->index(0, 1)).toString(), "部品1");
  const QVariant picture = view->model()->data(view->model()->index(1, 3), Qt::DecorationRole);
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(view->model()->data(view->model()->index(0, 3), Qt::DecorationRole).isNull());
  EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 18);
  // The 20 x 20 picture is drawn inside the 18 px row, not cut at its bottom.
  EXPECT_LE(picture.value<QPixmap>().height(), 16);

  // Status bar panels: the text panel and the date.
  auto labels = backend->WidgetOf(*f->status)->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "部品コードを入力して下さい．");
  EXPECT_EQ(labels[0]->width(), Px(5000));
  EXPECT_EQ(labels[1]->text().size(), 10);  // YYYY/MM/DD

  // Changes by code reach the widgets.
  f->label->SetCaption("変更");
  f->button->Move(200, 1200, 1000, 400);
  f->text->SetVisible(false);
  EXPECT_EQ(static_cast<QLabel*>(backend->WidgetOf(*f->label))->text(), "変更");
  EXPECT_EQ(backend->WidgetOf(*f->button)->geometry(), Expected(*f->button));
  EXPECT_FALSE(backend->WidgetOf(*f->text)->isVisible());
}

// A list with a label and a button laid over it, both created after it.
class fStack : public forms::Form {
 public:
  explicit fStack(forms::Application& app) : Form(app, "fStack") {
    Move(0, 0, 6000, 4000);
    list = Add<forms::ListBox>("lstCarName");
    list->Move(120, 120, 3000, 2200);
    label = Add<forms::Label>("lblNenryo");
    label->SetCaption("燃 料");
    label->Move(600, 600, 3000, 330);
    button = Add<forms::CommandButton>("cmdKakutei");
    button->Move(1500, 1500, 3000, 375);
  }
  forms::ListBox* list;
  forms::Label* label;
  forms::CommandButton* button;
};

// A form without menus has no menu bar (the start-up window): its client area is the whole window.
// A menu added at run time brings the bar, and the client area moves below it.
TEST_F(QtBackendTest, AMenuBarComesWithTheFormsFirstMenu) {
  auto f = app->Load<fStack>("fStack");
  ASSERT_TRUE(f.ok());
  fStack* form = f.value();
  ASSERT_TRUE(form->Show().ok());
  QCoreApplication::processEvents();
  QWidget* win = backend->WindowOf(*form);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->findChild<QMenuBar*>(), nullptr);
  EXPECT_EQ(win->size(), QSize(Px(form->ScaleWidth()), Px(form->ScaleHeight())));

  ASSERT_NE(form->AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)"), nullptr);
  QCoreApplication::processEvents();
  auto* bar = win->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), "ﾌｧｲﾙ(&F)");
  EXPECT_EQ(win->size(), QSize(Px(form->ScaleWidth()), Px(form->ScaleHeight()) + bar->height()));
  EXPECT_EQ(backend->WidgetOf(*form->label)->parentWidget()->y(), bar->height());
}

// A toolbar changed one button property at a time, buttons inserted before, between and after
// the others included: after each change its actions are the model's buttons (kind, picture,
// tip, state, the index a click reports), and no action of an earlier state is left behind.
TEST_F(QtBackendTest, ToolbarChangesShowOnItsButtonsAndLeaveNoActionsBehind) {
  fAll* f = ShowAll();
  auto* tb = static_cast<QToolBar*>(backend->WidgetOf(*f->toolbar));
  const auto owned_actions = [tb] { return tb->findChildren<QAction*>().size(); };
  const qsizetype owned_at_start = owned_actions();
  const int buttons_at_start = f->toolbar->ButtonCount();
  std::vector<int> clicks;
  f->toolbar->ButtonClick = [&](int i) { clicks.push_back(i); };
  forms::Toolbar& m = *f->toolbar;
  const struct {
    const char* what;
    std::function<void()> change;
  } kChanges[] = {
      {"a tip", [&] { m.SetButtonToolTip(3, "印刷する").IgnoreError(); }},
      {"disabled", [&] { m.SetButtonEnabled(1, false).IgnoreError(); }},
      {"hidden", [&] { m.SetButtonVisible(3, false).IgnoreError(); }},
      {"another picture", [&] { m.SetButtonImage(3, 2).IgnoreError(); }},
      {"a button before the separator",
       [&] { m.AddButton(2, forms::Toolbar::kButtonDefault, 3).IgnoreError(); }},
      {"a button in front",
       [&] { m.AddButton(1, forms::Toolbar::kButtonDefault, 2).IgnoreError(); }},
      {"a separator at the end",
       [&] { m.AddButton(-1, forms::Toolbar::kButtonSeparator, 0).IgnoreError(); }},
      {"smaller pictures", [&] { f->images->SetImageSize(16, 16); }},
      {"another list picture", [&] { f->images->Add(103, 1).IgnoreError(); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    c.change();
    QList<QAction*> actions = tb->actions();
    ASSERT_EQ(actions.size(), m.ButtonCount());
    EXPECT_EQ(tb->iconSize(), QSize(f->images->ImageWidth(), f->images->ImageHeight()));
    for (int i = 1; i <= m.ButtonCount(); ++i) {
      SCOPED_TRACE(i);
      const forms::Toolbar::Button& button = m.ButtonAt(i);
      QAction* a = actions[i - 1];
      ASSERT_EQ(a->isSeparator(), button.style == forms::Toolbar::kButtonSeparator);
      EXPECT_EQ(a->isVisible(), button.visible);
      if (a->isSeparator()) continue;
      EXPECT_EQ(a->toolTip(), QString::fromStdString(button.tool_tip));
      // A hidden action is disabled too.
      EXPECT_EQ(a->isEnabled(), button.enabled && button.visible);
      const QImage shown = a->icon().pixmap(QSize(20, 20)).toImage();
      const QImage picture = backend->Picture(f->images->ImageAt(button.image)).toImage();
      EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                picture.convertToFormat(QImage::Format_ARGB32));
      if (a->isEnabled()) {
        clicks.clear();
        a->trigger();
        EXPECT_EQ(clicks, std::vector<int>{i});
      }
    }
    EXPECT_EQ(owned_actions(), owned_at_start + (m.ButtonCount() - buttons_at_start));
  }
}

// Labels have no window of their own: a control that has one lies above every label whatever
// their order; among themselves the later lies above until ZOrder moves one.
TEST_F(QtBackendTest, WindowedControlsLieAboveLabelsAndZOrderMovesWithinTheLayer) {
  auto f = app->Load<fStack>("fStack").value();
  ASSERT_TRUE(f->Show().ok());
  QWidget* client = backend->WindowOf(*f)->findChild<QWidget*>(QStringLiteral("client"));
  auto top_at = [&](forms::Control& c) {
    QWidget* w = backend->WidgetOf(c);
    QPoint p = w->geometry().topLeft() + QPoint(5, 5);
    QWidget* at = client->childAt(p);
    forms::Control* shown = at != nullptr ? backend->ControlOfWidget(at) : nullptr;
    return shown != nullptr ? shown->Key() : std::string("nothing");
  };
  struct Case {
    std::function<void()> step;
    std::string at_label, at_button;
  } cases[] = {
      {[] {}, "lstCarName", "cmdKakutei"},
      {[&] { f->label->ZOrder(0); }, "lstCarName", "cmdKakutei"},
      {[&] { f->list->ZOrder(0); }, "lstCarName", "lstCarName"},
      {[&] { f->list->ZOrder(1); }, "lstCarName", "cmdKakutei"},
      {[&] { f->list->SetVisible(false); }, "lblNenryo", "cmdKakutei"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    cases[i].step();
    EXPECT_EQ(top_at(*f->label), cases[i].at_label);
    EXPECT_EQ(top_at(*f->button), cases[i].at_button);
  }
}

// What the clerk sees of a state: a disabled control is drawn otherwise than an enabled one, and
// the focused control of each kind shows that it has the focus.
TEST_F(QtBackendTest, DisabledAndFocusedControlsLookSo) {
  fAll* f = ShowAll();
  f->text->SetText("12345");
  f->list->SetListIndex(-1).IgnoreError();
  ASSERT_TRUE(f->mask->SetFocus().ok());  // on none of those looked at first
  QCoreApplication::processEvents();
  auto picture = [&](forms::Control& c) {
    QCoreApplication::processEvents();
    return backend->WidgetOf(c)->grab().toImage();
  };
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{f->label, f->button, f->check, f->option, f->text}) {
    SCOPED_TRACE(c->Key());
    QImage enabled = picture(*c);
    c->SetEnabled(false);
    QImage disabled = picture(*c);
    c->SetEnabled(true);
    EXPECT_NE(enabled, disabled) << "looks the same disabled";
    EXPECT_EQ(enabled, picture(*c));
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{f->button, f->check, f->option,
                                                                  f->list, f->grid, f->text}) {
    SCOPED_TRACE(c->Key());
    ASSERT_TRUE(c->SetFocus().ok());
    QImage focused = picture(*c);
    forms::Control* other = c == f->text ? static_cast<forms::Control*>(f->mask) : f->text;
    ASSERT_TRUE(other->SetFocus().ok());
    EXPECT_NE(focused, picture(*c)) << "shows no focus";
  }
}

// Space typed on a focused check box ticks it and clears it again; on a button it clicks it.
TEST_F(QtBackendTest, SpaceOnAFocusedCheckBoxOrButtonClicksIt) {
  fAll* f = ShowAll();
  int clicks = 0;
  f->button->Click = [&] { ++clicks; };
  ASSERT_TRUE(f->check->SetFocus().ok());
  auto* box = static_cast<QCheckBox*>(backend->WidgetOf(*f->check));
  for (int want : {1, 0}) {
    Key(box, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(f->check->Value(), want);
    EXPECT_EQ(box->isChecked(), want == 1);
  }
  ASSERT_TRUE(f->button->SetFocus().ok());
  Key(backend->WidgetOf(*f->button), Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(clicks, 1);
}

TEST_F(QtBackendTest, KeysTypedTextAndClicksReachTheModelInOrder) {
  fAll* f = ShowAll();
  EventLog log;
  log.Watch(*f->text);
  log.Watch(*f->button);
  std::string changes;
  f->text->Change = [&] { changes += "[" + f->text->Text() + "]"; };
  ASSERT_TRUE(f->text->SetFocus().ok());
  log.Take();
  QWidget* edit = backend->WidgetOf(*f->text);
  EXPECT_TRUE(edit->hasFocus());

  Key(edit, Qt::Key_A, "a");
  Key(edit, Qt::Key_B, "B", Qt::ShiftModifier);
  Key(edit, Qt::Key_F3);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "txtBuCode.KeyDown 65,0", "txtBuCode.KeyPress 97", "txtBuCode.KeyUp 65",
                            "txtBuCode.KeyDown 66,1", "txtBuCode.KeyPress 66", "txtBuCode.KeyUp 66",
                            "txtBuCode.KeyDown 114,0", "txtBuCode.KeyUp 114"}));
  // The model inserted the characters; the native box only shows them.
  EXPECT_EQ(f->text->Text(), "aB");
  EXPECT_EQ(static_cast<QLineEdit*>(edit)->text(), "aB");
  EXPECT_EQ(static_cast<QLineEdit*>(edit)->cursorPosition(), 2);
  EXPECT_EQ(changes, "[a][aB]");

  // Keys without a letter keep their own codes; Enter on a form with a Default button clicks it
  // (the focus stays in the box) and the character is dropped.
  Key(edit, Qt::Key_Minus, "-");
  f->button->SetDefault(true);
  Key(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtBuCode.KeyDown 189,0",
                                                  "txtBuCode.KeyPress 45", "txtBuCode.KeyUp 189",
                                                  "cmdKakutei.Click", "txtBuCode.KeyUp 13"}));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(f->text->Text(), "aB-");
  f->button->SetDefault(false);
  f->text->SetText("aB");
  f->text->SetSelStart(2);  // assigning Text put the caret at 0
  ASSERT_TRUE(f->text->SetFocus().ok());
  log.Take();
  changes.clear();

  // Text committed by an input method arrives character by character as KeyPress.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("部品"));
  QCoreApplication::sendEvent(edit, &commit);
  std::vector<std::string> ime = log.Take();
  EXPECT_EQ(std::count(ime.begin(), ime.end(), "txtBuCode.KeyPress 37096"), 1);  // 部
  EXPECT_EQ(std::count(ime.begin(), ime.end(), "txtBuCode.KeyPress 21697"), 1);  // 品
  EXPECT_EQ(f->text->Text(), "aB部品");

  // A click on the button: focus moves first, then the click.
  ClickWidget(backend->WidgetOf(*f->button));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtBuCode.LostFocus", "cmdKakutei.GotFocus",
                                                  "cmdKakutei.Click"}));
  EXPECT_TRUE(backend->WidgetOf(*f->button)->hasFocus());

  // A menu shortcut fires the item, not the control's key events.
  int printed = 0;
  f->mnuPrint->Click = [&] { ++printed; };
  Key(backend->WidgetOf(*f->button), Qt::Key_F6);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"cmdKakutei.KeyUp 117"}));

  // A check box toggles through the model.
  ClickWidget(backend->WidgetOf(*f->check));
  EXPECT_EQ(f->check->Value(), 1);
  EXPECT_EQ(static_cast<QCheckBox*>(backend->WidgetOf(*f->check))->checkState(), Qt::Checked);

  // Toolbar buttons and the up-down report their clicks; the toolbar takes no focus.
  std::vector<int> tool;
  f->toolbar->ButtonClick = [&](int i) { tool.push_back(i); };
  static_cast<QToolBar*>(backend->WidgetOf(*f->toolbar))->actions()[2]->trigger();
  EXPECT_EQ(tool, std::vector<int>{3});
  EXPECT_EQ(f->ActiveControl(), f->check);
  int ups = 0;
  f->updown->UpClick = [&] { ++ups; };
  auto* up = backend->WidgetOf(*f->updown)->findChild<QWidget*>("up");
  ASSERT_NE(up, nullptr);
  ClickWidget(up);
  EXPECT_EQ(ups, 1);
}

// Mouse clicks as the window system reports them reach the model in the original order; a
// LostFocus that shows a message box takes the press, so the button does not click.
TEST_F(QtBackendTest, MouseClicksRaiseTheirEventsInTheOriginalOrder) {
  fAll* f = ShowAll();
  EventLog log;
  for (forms::Control* c :
       {static_cast<forms::Control*>(f->text), static_cast<forms::Control*>(f->button)}) {
    log.Watch(*c);
    log.WatchMouse(*c);
  }
  ASSERT_TRUE(f->text->SetFocus().ok());
  log.Take();
  ClickWidget(backend->WidgetOf(*f->button));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"cmdKakutei.MouseDown 1", "txtBuCode.LostFocus",
                                                  "cmdKakutei.GotFocus", "cmdKakutei.Click",
                                                  "cmdKakutei.MouseUp 1"}));
  ClickWidget(backend->WidgetOf(*f->text));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"txtBuCode.MouseDown 1", "cmdKakutei.LostFocus",
                                                  "txtBuCode.GotFocus", "txtBuCode.MouseUp 1",
                                                  "txtBuCode.Click"}));

  f->text->LostFocus = [&] {
    log.Add("txtBuCode.LostFocus");
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(ShownBox())) box->accept();
    });
    app->MsgBox("年月が正しくありません。", forms::kMbExclamation);
  };
  ClickWidget(backend->WidgetOf(*f->button));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"cmdKakutei.MouseDown 1", "txtBuCode.LostFocus",
                                                  "cmdKakutei.GotFocus"}));
}

// As on a real display: the status bar lies along the bottom of the window and spans it, its
// text panel without a fixed width takes what the Date and Time panels leave (the prompt is not
// cut), and a picture box with AutoSize is as large as its picture and stays inside the window.
TEST_F(QtBackendTest, TheStatusBarSpansTheWindowAndThePictureFits) {
  class fMainLike : public forms::Form {
   public:
    explicit fMainLike(forms::Application& app) : Form(app, "fMainLike") {
      Move(0, 0, 12000, 8475);
      AddMenu("mnuFILE", "ﾌｧｲﾙ(&F)");
      status = Add<forms::StatusBar>("StatusBar1");
      status->Move(0, 7440, 6000, 315);
      status->AddPanel("Msg").IgnoreError();
      status->AddPanel("Date", forms::StatusBar::kDatePanel).IgnoreError();
      status->AddPanel("Time", forms::StatusBar::kTimePanel).IgnoreError();
      picture = Add<forms::PictureBox>("Picture1");
      picture->Move(11280, 70, 480, 390);
      picture->SetAutoSize(true);
      Resize = [this] { picture->Move(Width() - picture->Width() - 160, 70); };
    }
    forms::StatusBar* status;
    forms::PictureBox* picture;
  };
  auto f = app->Load<fMainLike>("fMainLike");
  ASSERT_TRUE(f.ok());
  fMainLike* form = f.value();
  form->picture->SetPicture(100);
  ASSERT_TRUE(form->status->SetPanelText("Msg", "類別型式を入力して下さい．").ok());
  ASSERT_TRUE(form->Show().ok());
  ASSERT_TRUE(app->Input().ResizeForm(*form, 24000, 12000).ok());
  QCoreApplication::processEvents();
  QWidget* client = backend->WidgetOf(*form->status)->parentWidget();
  QWidget* bar = backend->WidgetOf(*form->status);
  EXPECT_EQ(bar->geometry().bottom(), client->rect().bottom());
  EXPECT_EQ(bar->width(), client->width());
  auto panels = bar->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 3);
  EXPECT_GT(panels[0]->width(), client->width() / 2);
  EXPECT_GE(panels[0]->width(), panels[0]->fontMetrics().horizontalAdvance(panels[0]->text()));
  EXPECT_GE(panels[2]->width(), panels[2]->fontMetrics().horizontalAdvance(panels[2]->text()));
  QWidget* pic = backend->WidgetOf(*form->picture);
  EXPECT_EQ(pic->size(), QSize(122, 22));
  EXPECT_LE(pic->geometry().right(), client->rect().right());
}

TEST_F(QtBackendTest, TabMovesTheFocusInTheModelsTabOrder) {
  fAll* f = ShowAll();
  ASSERT_TRUE(f->text->SetFocus().ok());
  Key(backend->WidgetOf(*f->text), Qt::Key_Tab, "\t");
  EXPECT_EQ(f->ActiveControl(), f->notes);
  EXPECT_TRUE(backend->WidgetOf(*f->notes)->hasFocus());
  Key(backend->WidgetOf(*f->notes), Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_EQ(f->ActiveControl(), f->text);
  EXPECT_EQ(f->text->Text(), "");  // Tab inserts nothing
}

TEST_F(QtBackendTest, ComboPicksAndDropDownReachTheModel) {
  fAll* f = ShowAll();
  std::vector<std::string> seen;
  f->combo->DropDown = [&] {
    seen.push_back("DropDown");
    f->combo->AddItem("スズキ").IgnoreError();  // a DropDown handler may refill the list
  };
  f->combo->Click = [&] { seen.push_back("Click " + f->combo->Text()); };
  auto* cb = static_cast<QComboBox*>(backend->WidgetOf(*f->combo));
  cb->showPopup();
  EXPECT_EQ(cb->count(), 4);
  cb->hidePopup();
  emit cb->activated(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"DropDown", "Click スズキ"}));
  EXPECT_EQ(f->combo->ListIndex(), 3);
  EXPECT_EQ(cb->currentIndex(), 3);
  EXPECT_EQ(f->ActiveControl(), f->combo);

  // A list box item picked with the mouse.
  auto* list = static_cast<QListWidget*>(backend->WidgetOf(*f->list));
  QRect second = list->visualItemRect(list->item(1));
  ClickWidget(list->viewport(), second.center());
  EXPECT_EQ(f->list->ListIndex(), 1);
  EXPECT_EQ(list->currentRow(), 1);

  // A simple combo: its list is always open; a pick sets the text part.
  auto* open = backend->WidgetOf(*f->simple)->findChild<QListWidget*>();
  ASSERT_NE(open, nullptr);
  ClickWidget(open->viewport(), open->visualItemRect(open->item(1)).center());
  EXPECT_EQ(f->simple->ListIndex(), 1);
  EXPECT_EQ(f->simple->Text(), "ＣＤ");
  EXPECT_EQ(backend->WidgetOf(*f->simple)->findChild<QLineEdit*>()->text(), "ＣＤ");
}

TEST_F(QtBackendTest, MouseOnAPictureIsInTwipsRelativeToIt) {
  fAll* f = ShowAll();
  std::vector<std::string> seen;
  f->picture->MouseDown = [&](int b, int, forms::Twips x, forms::Twips y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(int(x)) + "," +
                   std::to_string(int(y)));
  };
  f->picture->MouseUp = [&](int, int, forms::Twips, forms::Twips) { seen.push_back("up"); };
  f->picture->Click = [&] { seen.push_back("click"); };
  ClickWidget(backend->WidgetOf(*f->picture), QPoint(10, 4));
  EXPECT_EQ(seen, (std::vector<std::string>{"down 1 150,60", "up", "click"}));
}

TEST_F(QtBackendTest, GridCurrentCellFollowsClicksAndCode) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  std::vector<std::string> changes;
  f->grid->RowColChange = [&](int last, int) {
    changes.push_back(std::to_string(last) + "->" + std::to_string(f->grid->CurrentRecord()));
  };
  QRect cell = view->visualRect(view->model()->index(2, 1));
  ClickWidget(view->viewport(), cell.center());
  EXPECT_EQ(f->grid->CurrentRecord(), 2);
  EXPECT_EQ(f->grid->Col(), 1);
  EXPECT_EQ(view->currentIndex().row(), 2);
  EXPECT_EQ(changes, std::vector<std::string>{"0->2"});
  EXPECT_EQ(f->ActiveControl(), f->grid);

  // Outside the cells (the empty area below the rows, the header) the grid gets MouseDown and
  // MouseUp only; the current cell stays.
  std::vector<std::string> mouse;
  f->grid->MouseDown = [&](int, int, forms::Twips, forms::Twips y) {
    mouse.push_back("down " + std::to_string(static_cast<int>(y)));
  };
  f->grid->MouseUp = [&](int, int, forms::Twips, forms::Twips) { mouse.push_back("up"); };
  QPoint below(5, view->viewport()->height() - 3);
  ClickWidget(view->viewport(), below);
  QWidget* header = view->horizontalHeader()->viewport();
  ClickWidget(header, QPoint(5, 5));
  auto twips_y = [&](QWidget* w, QPoint p) {
    return std::to_string(static_cast<int>(TwipsOf(w->mapTo(view, p).y())));
  };
  EXPECT_EQ(mouse, (std::vector<std::string>{"down " + twips_y(view->viewport(), below), "up",
                                             "down " + twips_y(header, QPoint(5, 5)), "up"}));
  EXPECT_EQ(f->grid->CurrentRecord(), 2);
  EXPECT_EQ(changes.size(), 1u);
  f->grid->MouseDown = nullptr;
  f->grid->MouseUp = nullptr;

  // Arrow keys move the model's cell; the view follows.
  Key(view, Qt::Key_Down);
  EXPECT_EQ(f->grid->CurrentRecord(), 3);
  EXPECT_EQ(view->currentIndex().row(), 3);

  // A move by code is shown once it is delivered.
  app->Dispatch([&] { f->grid->SetCurrentRecord(0).IgnoreError(); });
  EXPECT_EQ(view->currentIndex().row(), 0);
  EXPECT_EQ(view->model()->headerData(0, Qt::Vertical).toString(), "▶");

  // Per-cell styles come from the grid's FetchCellStyle.
  f->grid->Column(1).SetFetchStyle(true);
  f->grid->FetchCellStyle = [](int record, int, forms::CellStyle& style) {
    if (record == 2) style.back_color = 0x0000FF;
  };
  EXPECT_EQ(view->model()->data(view->model()->index(2, 1), Qt::BackgroundRole).value<QColor>(),
            QColor(255, 0, 0));
  EXPECT_EQ(view->model()->data(view->model()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
            ResolveColor(forms::kColorWindow, QPalette()));
}

// A list scrolls sideways only to what it shows: the blanks that pad its entries give it no bar,
// an entry wider than the list does. Its bars' arrows move it, and the list hears nothing of
// them: no mouse event, no entry picked.
TEST_F(QtBackendTest, AListScrollsOnlyToWhatItShowsAndItsBarsMoveIt) {
  fAll* f = ShowAll();
  auto* view = static_cast<QListWidget*>(backend->WidgetOf(*f->list));
  int pressed = 0;
  f->list->MouseDown = [&](int, int, forms::Twips, forms::Twips) { ++pressed; };
  f->list->Clear();
  for (const char* type : {"40B19", "55B24"}) {
    f->list->AddItem(std::string(type) + "     容量" + std::string(40, ' ')).IgnoreError();
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "a bar for the blanks";
  f->list->AddItem("55B24     容量55Ah級・幅127mm・長さ238mm").IgnoreError();
  for (int i = 0; i < 8; ++i) f->list->AddItem(std::to_string(i)).IgnoreError();
  QCoreApplication::processEvents();
  for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
    SCOPED_TRACE(bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical");
    ASSERT_TRUE(bar->isVisible());
    const int before = bar->value();
    const QPoint arrow = bar->orientation() == Qt::Horizontal
                             ? QPoint(bar->width() - 3, bar->height() / 2)
                             : QPoint(bar->width() / 2, bar->height() - 3);
    ClickWidget(bar, arrow);
    EXPECT_GT(bar->value(), before) << "its arrow does not move the list";
  }
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(f->list->ListIndex(), -1);
}

// A name cut to its column that ends in a qualifier in brackets keeps the qualifier: after as
// much of its beginning as fits, after none of it where not even its first character fits, and
// cut itself, at its end, only where the qualifier alone does not fit. Any other text is cut at
// its end.
TEST_F(QtBackendTest, ACutNameKeepsItsQualifierRatherThanItsBeginning) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  const QModelIndex cell = view->model()->index(0, 1);
  const QFontMetrics fm(cell.data(Qt::FontRole).value<QFont>());
  struct Case {
    const char* text;
    const char* room;  // as wide as this text
    int more;          // and these pixels
    const char* shown;
  };
  const char* const kBulb = "ヘッドランプバルブ（ロービーム）";
  for (Case c : {Case{kBulb, "ヘッ…（ロービーム）", 0, "ヘッ…（ロービーム）"},
                 Case{kBulb, "ヘ…（ロービーム）", 0, "ヘ…（ロービーム）"},
                 Case{kBulb, "…（ロービーム）", 3, "…（ロービーム）"},
                 Case{kBulb, "…（ロービーム）", 0, "…（ロービーム）"},
                 Case{kBulb, "…（ロービ…", 3, "…（ロービ…"},
                 Case{"ヘッドランプバルブ", "ヘッドラ…", 3, "ヘッドラ…"}}) {
    f->array.Set(0, 1, c.text);
    const int room = fm.horizontalAdvance(QString::fromUtf8(c.room)) + c.more;
    f->grid->Column(1).SetWidth(TwipsOf(room + Px(forms::kCellMargin)));
    EXPECT_EQ(cell.data().toString().toStdString(), c.shown)
        << c.text << " in the room of " << c.room << " and " << c.more << " pixels";
  }
}

// A change of the grid is drawn once, with the moves of the current cell that follow it before
// the loop turns, and only the rows it changed: a row whose text, colours or highlight changed,
// the row the current cell left and the row it came to. Rows added at the end are drawn without
// the rows before them; a Refresh that changes nothing draws nothing. Whatever was drawn, the
// grid then shows what a drawing of it from nothing shows.
TEST_F(QtBackendTest, AGridDrawsOncePerChangeTheRowsItChanged) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  auto fill = [&](int rows) {
    f->array.ReDim(0, rows - 1, 0, 3);
    for (int r = 0; r < rows; ++r) {
      f->array.Set(r, 0, std::to_string(r + 1));
      f->array.Set(r, 1, "部品" + std::to_string(r + 1));
      f->array.Set(r, 3, r == 1 ? "1" : "0");
    }
  };
  app->Dispatch([&] {
    fill(8);
    f->grid->ReBind();
  });
  // The window shown and activated first: its activation draws the whole grid.
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  PaintLog paints(view->viewport());
  struct Change {
    const char* what;
    std::vector<int> drawn;      // records whose rows the drawing takes in
    std::vector<int> not_drawn;  // records shown before and after that it leaves as they are
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a cell changed and a Refresh",
       {2},
       {0, 4},
       [&] {
         f->array.Set(2, 1, "部品Y");
         f->grid->Refresh();
       }},
      {"a Refresh that changes nothing", {}, {0, 2, 4}, [&] { f->grid->Refresh(); }},
      {"rows bound again, one changed, and the current cell moved",
       {0, 1, 3},
       {4},
       [&] {
         f->array.Set(1, 1, "部品X");
         f->grid->ReBind();
         f->grid->SetCurrentRecord(3).IgnoreError();
         f->grid->SetCol(0).IgnoreError();
       }},
      {"the current row moved", {0, 3}, {4}, [&] { f->grid->SetCurrentRecord(0).IgnoreError(); }},
      {"a flag that shows a picture set",
       {3},
       {0, 4},
       [&] {
         f->array.Set(3, 3, "1");
         f->grid->Refresh();
       }},
      {"the current row moved to the last, the grid scrolled to it",
       {7},
       {},
       [&] { f->grid->SetCurrentRecord(7).IgnoreError(); }},
      {"a row added at the end and made current, the grid scrolled by it",
       {7, 8},
       {4, 5},
       [&] {
         fill(9);
         f->grid->ReBind();
         f->grid->SetCurrentRecord(8).IgnoreError();
       }},
      {"a refresh that puts the current row on the first row, and a move back after the last",
       {8},
       {5, 6},
       [&] {
         f->array.Set(8, 1, "部品Z");
         f->grid->ReBind();
         f->grid->SetCurrentRecord(0).IgnoreError();
         f->grid->SetCurrentRecord(9).IgnoreError();
       }},
  };
  for (const Change& change : changes) {
    paints.drawn.clear();
    app->Dispatch(change.make);
    app->DoEvents();
    app->DoEvents();
    QAbstractItemModel* model = view->model();
    auto row = [&](int record) {  // the part of the row that the grid shows
      return view->visualRect(model->index(record, 0))
          .united(view->visualRect(model->index(record, 1)))
          .intersected(view->viewport()->rect());
    };
    if (change.drawn.empty()) {
      EXPECT_TRUE(paints.drawn.empty()) << change.what;
    } else {
      ASSERT_EQ(paints.drawn.size(), 1u) << change.what;
      for (int record : change.drawn) {
        EXPECT_TRUE(paints.drawn[0].contains(row(record))) << change.what << ": row " << record;
      }
    }
    for (int record : change.not_drawn) {
      for (const QRect& r : paints.drawn) {
        EXPECT_FALSE(r.intersects(row(record))) << change.what << ": row " << record;
      }
    }
    EXPECT_EQ(OnScreen(view), DrawnAfresh(view)) << change.what;
  }
  EXPECT_EQ(f->grid->FirstRow(), 9 - f->grid->WholeRows());
}

// A row added at the end whose number widens its column (the tenth line's "10"), or whose coming
// brings the scroll bar (the first line past the grid's height), moves the columns up to the
// spare one, which gives up the room: the grid draws the columns that moved and the new row, not
// the columns that stayed where they were, and shows what a drawing of it from nothing shows.
// Before, such a row reset the view and the whole grid was drawn again.
TEST_F(QtBackendTest, AWidenedColumnDrawsOnlyTheColumnsThatMoved) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  app->Dispatch([&] { LayOutAsTheEstimate(*f, kWideName); });
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  int resets = 0;
  QObject counting;  // the count goes with the test, before the model does
  QObject::connect(view->model(), &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
  PaintLog paints(view->viewport());
  struct Added {
    const char* what;
    int rows;
    int stays;  // a column that stays where it was
  };
  for (Added added : {Added{"the tenth row's number widens its column", 10, 3},
                      Added{"the twelfth row brings the scroll bar", 12, 0}}) {
    SCOPED_TRACE(added.what);
    const int left = view->columnViewportPosition(added.stays);
    const int name_width = view->columnWidth(1);
    paints.drawn.clear();
    paints.areas.clear();
    app->Dispatch([&] {
      FillNumberedRows(*f, added.rows, kWideName);
      f->grid->ReBind();
      f->grid->SetCurrentRecord(added.rows - 1).IgnoreError();
    });
    app->DoEvents();
    app->DoEvents();
    EXPECT_NE(view->columnWidth(1), name_width) << "the spare column kept its width";
    EXPECT_EQ(view->columnViewportPosition(added.stays), left) << "the column moved";
    EXPECT_EQ(resets, 0);
    // The column that stayed, in rows that neither were nor became current (the rows bound again
    // stand on the first row for a moment).
    const int top = view->rowViewportPosition(view->rowAt(0) + 1);
    const QRect stayed(left, top, view->columnWidth(added.stays), 4 * view->rowHeight(0));
    for (const QRegion& area : paints.areas) {
      EXPECT_FALSE(area.intersects(stayed)) << "the column that stayed was drawn again";
    }
    EXPECT_EQ(OnScreen(view), DrawnAfresh(view));
  }
}

// Rows bound again stand on the first row for a moment before the program moves on (a typed
// line's Enter refreshes the list, then leaves its line): the first row, neither current before
// nor after, is not drawn for it, only the rows the highlight left and reached. Before, the
// highlight's every move drew its rows, the first row twice a typed line.
TEST_F(QtBackendTest, RowsBoundAgainDoNotDrawTheFirstRowTheyStoodOn) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  app->Dispatch([&] {
    f->array.ReDim(0, 4, 0, 3);
    for (int r = 0; r < 5; ++r) {
      f->array.Set(r, 0, std::to_string(r + 1));
      f->array.Set(r, 1, "部品" + std::to_string(r + 1));
      f->array.Set(r, 3, "0");
    }
    f->grid->ReBind();
    f->grid->SetCurrentRecord(2).IgnoreError();
    f->grid->SetCol(0).IgnoreError();
  });
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  PaintLog paints(view->viewport());
  app->Dispatch([&] {
    f->grid->ReBind();
    f->grid->SetCurrentRecord(3).IgnoreError();
  });
  app->DoEvents();
  app->DoEvents();
  QAbstractItemModel* model = view->model();
  // The first row but for its current cell, whose focus frame comes and goes with it.
  const QRect first_row = view->visualRect(model->index(0, 1));
  QRegion drawn;
  for (const QRegion& area : paints.areas) drawn += area;
  EXPECT_FALSE(drawn.intersects(first_row)) << "the first row was drawn";
  for (int record : {2, 3}) {
    EXPECT_TRUE(drawn.contains(view->visualRect(model->index(record, 1)))) << record;
  }
  EXPECT_EQ(OnScreen(view), DrawnAfresh(view));
}

// A column that only moves (the columns after the number column that the tenth row's "10"
// widens, the one after the spare column when the scroll bar comes or the grid narrows) shows
// what it showed: its cells and its caption are moved as they were drawn, not drawn again, and
// the grid shows what a drawing of it from nothing shows. Before, every column from the first
// one that changed to the last one that moved was drawn again, and the header drew every caption
// from the widened one to its end.
TEST_F(QtBackendTest, AColumnThatOnlyMovedIsNotDrawnAgain) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  QHeaderView* captions = view->horizontalHeader();
  app->Dispatch([&] { LayOutAsTheEstimate(*f, "部品"); });
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  PaintLog cells(view->viewport());
  PaintLog caption_cells(captions->viewport());
  struct Change {
    const char* what;
    std::function<void()> before;  // drawn before the change is looked at
    std::function<void()> make;
    int moved;           // the column that moves by it
    bool caption_stays;  // its caption is moved, not drawn again
  };
  const Change changes[] = {
      {"the tenth row's number widens its column: the short names and the flags move right",
       nullptr,
       [&] {
         FillNumberedRows(*f, 10, "部品");
         f->grid->ReBind();
         f->grid->SetCurrentRecord(9).IgnoreError();
       },
       3, true},
      {"the twelfth row brings the scroll bar: the flags move left, the spare column narrows",
       [&] {
         FillNumberedRows(*f, 11, kWideName);
         f->grid->ReBind();
       },
       [&] {
         FillNumberedRows(*f, 12, kWideName);
         f->grid->ReBind();
         f->grid->SetCurrentRecord(11).IgnoreError();
       },
       3, true},
      // The captions follow the grid's new width whole (a caption may wrap otherwise).
      {"the grid narrowed: the flags move left, the spare column narrows", nullptr,
       [&] { f->grid->SetWidth(f->grid->Width() - 300); }, 3, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    if (change.before) {
      app->Dispatch(change.before);
      for (int turn = 0; turn < 3; ++turn) app->DoEvents();
    }
    const int left = view->columnViewportPosition(change.moved);
    const int cells_width = view->viewport()->width();
    cells.areas.clear();
    caption_cells.areas.clear();
    app->Dispatch(change.make);
    app->DoEvents();
    app->DoEvents();
    ASSERT_NE(view->columnViewportPosition(change.moved), left) << "the column did not move";
    // The moved column in rows that neither were nor became current (the rows bound again stand
    // on the first row for a moment), and its caption; of a column moved left, the part that
    // was in view before and after (what the narrowed cells cut off of it is drawn again).
    const int at = view->columnViewportPosition(change.moved);
    const int in_view =
        std::min(cells_width, view->viewport()->width()) + std::min(0, at - left) - at;
    const int width = std::min(view->columnWidth(change.moved), in_view);
    ASSERT_GT(width, 0);
    const QRect moved(at, view->rowViewportPosition(view->rowAt(0) + 1), width,
                      4 * view->rowHeight(0));
    for (const QRegion& area : cells.areas) {
      EXPECT_FALSE(area.intersects(moved)) << "the moved column's cells were drawn again";
    }
    if (change.caption_stays) {
      const QRect caption(at, 0, width, captions->viewport()->height());
      for (const QRegion& area : caption_cells.areas) {
        EXPECT_FALSE(area.intersects(caption)) << "the moved column's caption was drawn again";
      }
    }
    EXPECT_EQ(OnScreen(view), DrawnAfresh(view));
  }
}

// A grid set up while its form is loaded and hidden, column by column as a Form_Load does it, is
// laid out once, as it is shown, and then shows what it was given: the columns' widths and
// visibility, its rows and its first row.
TEST_F(QtBackendTest, AHiddenGridIsLaidOutOnceAsItIsShown) {
  auto loaded = app->Load<fAll>("fAll");
  ASSERT_TRUE(loaded.ok());
  fAll* f = loaded.value();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  int layouts = 0;
  QObject counting;  // the count goes with the test, before the model does
  QObject::connect(view->model(), &QAbstractItemModel::modelReset, &counting, [&] { ++layouts; });
  f->array.ReDim(0, 29, 0, 3);
  for (int r = 0; r < 30; ++r) f->array.Set(r, 1, "部品" + std::to_string(r + 1));
  f->grid->ReBind();
  for (int i = 0; i < f->grid->ColumnCount(); ++i) {
    f->grid->Column(i).SetLocked(true);
    f->grid->Column(i).SetWidth(700 + 100 * i);
  }
  f->grid->Column(0).SetVisible(false);
  ASSERT_TRUE(f->grid->SetFirstRow(12).ok());
  app->DoEvents();
  EXPECT_EQ(layouts, 0) << "laid out while hidden";
  ASSERT_TRUE(f->Show().ok());
  app->DoEvents();
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(view->model()->rowCount(), 30);
  EXPECT_TRUE(view->isColumnHidden(0));
  for (int i = 1; i < f->grid->ColumnCount(); ++i) {
    if (f->grid->Column(i).Visible()) {
      EXPECT_EQ(view->columnWidth(i), Px(f->grid->Column(i).Width())) << "column " << i;
    }
  }
  EXPECT_EQ(view->verticalScrollBar()->value(), 12);
  EXPECT_EQ(view->rowAt(0), 12);
}

// A grid moved and resized (a Form_Resize fitting it to its window) keeps its rows as they are,
// with its first row and current row: only the column that takes the room left follows the new
// width, and the grid is drawn once at its new size.
TEST_F(QtBackendTest, AResizedGridKeepsItsRowsAndFitsItsSpareColumn) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  f->array.ReDim(0, 29, 0, 3);
  for (int r = 0; r < 30; ++r) f->array.Set(r, 1, "部品" + std::to_string(r + 1));
  f->array.Set(0, 1, "フロントワイパーブレード運転席側");
  f->grid->ReBind();
  f->grid->SetFitColumnsToText(true);
  f->grid->SetSpareColumn(1);
  ASSERT_TRUE(f->grid->SetFirstRow(10).ok());
  ASSERT_TRUE(f->grid->SetCurrentRecord(12).ok());
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  const int wide = view->columnWidth(1);
  int resets = 0;
  QObject counting;  // the count goes with the test, before the model does
  QObject::connect(view->model(), &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
  PaintLog paints(view->viewport());
  app->Dispatch([&] { f->grid->Move(300, 2400, 4200, 270 * 8); });
  app->DoEvents();
  app->DoEvents();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(view->geometry(), Expected(*f->grid));
  EXPECT_LT(Px(f->grid->Column(1).Width()), wide) << "the spare column did not narrow";
  EXPECT_EQ(view->columnWidth(1), Px(f->grid->Column(1).Width()));
  EXPECT_EQ(view->model()->rowCount(), 30);
  EXPECT_EQ(view->verticalScrollBar()->value(), 10);
  EXPECT_EQ(view->rowAt(0), 10);
  EXPECT_EQ(view->currentIndex().row(), 12);
  EXPECT_EQ(paints.drawn.size(), 1u);
}

// A grid shows whole rows at both ends, whatever its height (a maximised window's is no multiple
// of a row): the first row in view starts at the top of the cells and the current row is whole,
// moved to by the keys, by code, or standing at the end of a list longer than the grid. Before,
// at the end of the list the view put the last row at the bottom edge and cut the first.
TEST_F(QtBackendTest, AGridShowsWholeRowsAtBothEnds) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  f->array.ReDim(0, 29, 0, 3);
  for (int r = 0; r < 30; ++r) f->array.Set(r, 1, "部品" + std::to_string(r + 1));
  f->grid->ReBind();
  ASSERT_TRUE(f->grid->SetFocus().ok());
  auto whole = [&](const char* how) {
    SCOPED_TRACE(how);
    const int first = view->rowAt(0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(view->rowViewportPosition(first), 0) << "the first row in view is cut";
    EXPECT_EQ(first, f->grid->FirstRow());
    const QRect current = view->visualRect(view->model()->index(f->grid->CurrentRecord(), 1));
    EXPECT_TRUE(view->viewport()->rect().contains(current))
        << "the current row " << f->grid->CurrentRecord() << " is not whole in view";
  };
  // The design's height (whole rows), then a pixel, a third and half a row more, then most of one.
  for (int extra : {0, 15, 90, 135, 255}) {
    SCOPED_TRACE(extra);
    app->Dispatch([&] { f->grid->Move(135, 2500, 8600, 270 * 7 + extra); });
    app->Dispatch([&] { f->grid->SetCurrentRecord(0).IgnoreError(); });
    for (int turn = 0; turn < 2; ++turn) app->DoEvents();
    for (int down = 0; down < 9; ++down) Key(view, Qt::Key_Down);
    app->DoEvents();
    whole("nine rows down by the keys");
    app->Dispatch([&] { f->grid->SetCurrentRecord(29).IgnoreError(); });
    for (int turn = 0; turn < 2; ++turn) app->DoEvents();
    whole("the last row by code");
    Key(view, Qt::Key_Up);
    app->DoEvents();
    whole("one row up from the last");
  }
}

// A panel given a new text (the prompt that follows each Enter on the main screen) draws that
// panel alone: the status bar keeps its panels, and the others are not drawn again.
TEST_F(QtBackendTest, APanelsNewTextDrawsThatPanelAlone) {
  fAll* f = ShowAll();
  for (int turn = 0; turn < 3; ++turn) app->DoEvents();
  QWidget* bar = backend->WidgetOf(*f->status);
  const QList<QLabel*> panels = bar->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 2);
  QPointer<QLabel> message = panels[0], date = panels[1];
  const QString today = date->text();
  PaintLog drawn(bar), date_drawn(date);
  app->Dispatch([&] { f->status->SetPanelText("Msg", "数量を入力して下さい．").IgnoreError(); });
  app->DoEvents();
  app->DoEvents();
  ASSERT_FALSE(message.isNull());
  ASSERT_FALSE(date.isNull());
  EXPECT_EQ(message->text().toStdString(), "数量を入力して下さい．");
  EXPECT_EQ(date->text(), today);
  EXPECT_TRUE(date_drawn.drawn.empty());
  for (const QRect& r : drawn.drawn) EXPECT_TRUE(message->geometry().contains(r)) << r.width();
}

// A cell shows its text as it is now: what it showed before goes with a change of its text, its
// column's width or alignment, or the grid's font.
TEST_F(QtBackendTest, ACellsShownTextFollowsItsTextWidthAlignmentAndFont) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  QAbstractItemModel* model = view->model();
  const std::string name = "フロントワイパーブレード運転席側";
  const QString whole = QString::fromStdString(name);
  const double size = f->grid->FontSize();
  auto shown = [&] {
    app->DoEvents();
    return model->data(model->index(0, 1), Qt::DisplayRole).toString();
  };
  auto cut = [&](const QString& text) { return text.endsWith(QChar(0x2026)) && text != whole; };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<bool(const QString&)> shows;
  };
  const Step steps[] = {
      {"a long name in a narrow column",
       [&] {
         f->grid->Column(1).SetWidth(1200);
         f->array.Set(0, 1, name);
         f->grid->ReBind();
       },
       cut},
      {"the column widened", [&] { f->grid->Column(1).SetWidth(6000); },
       [&](const QString& t) { return t == whole; }},
      {"the grid's font made large", [&] { f->grid->SetFont(f->grid->FontName(), 24); }, cut},
      {"the font as it was", [&] { f->grid->SetFont(f->grid->FontName(), size); },
       [&](const QString& t) { return t == whole; }},
      {"another text",
       [&] {
         f->array.Set(0, 1, "部品Y  ");
         f->grid->ReBind();
       },
       [](const QString& t) { return t == "部品Y"; }},
      {"right-aligned: the blanks that pad it on the left dropped, those on the right kept",
       [&] {
         f->array.Set(0, 1, "  部品Y  ");
         f->grid->ReBind();
         f->grid->Column(1).SetAlignment(forms::kAlignRight);
       },
       [](const QString& t) { return t == "部品Y  "; }},
      {"left-aligned again", [&] { f->grid->Column(1).SetAlignment(forms::kAlignLeft); },
       [](const QString& t) { return t == "  部品Y"; }},
  };
  for (const Step& step : steps) {
    app->Dispatch(step.change);
    shown();  // drawn, as the clerk sees it
    const QString now = shown();
    EXPECT_TRUE(step.shows(now)) << step.what << ": \"" << now.toStdString() << "\"";
  }
}

// Typing into the grid as the window system reports the keys: the model edits its current cell
// (the grid's KeyDown, KeyPress and KeyUp for each key) and the renderer shows the edit in the
// in-place editor over that cell, which holds the native focus meanwhile. Escape cancels; the
// arrow key commits, with no mouse event; a double-click opens the editor with the caret after
// the text, and what is typed there goes the same way.
TEST_F(QtBackendTest, TypingIntoAGridEditsTheCellInTheEditorOverIt) {
  fAll* f = ShowAll();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  EventLog log;
  log.Watch(*f->grid);
  log.WatchMouse(*f->grid);
  ClickWidget(view->viewport(), view->visualRect(view->model()->index(1, 1)).center());
  auto* editor = view->viewport()->findChild<QLineEdit*>("cell editor");
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isVisible());
  log.Take();

  Key(view, Qt::Key_A, "a");
  Key(editor, Qt::Key_B, "b");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"TDBGrid1.KeyDown 65,0", "TDBGrid1.KeyPress 97",
                                                  "TDBGrid1.KeyUp 65", "TDBGrid1.KeyDown 66,0",
                                                  "TDBGrid1.KeyPress 98", "TDBGrid1.KeyUp 66"}));
  EXPECT_TRUE(f->grid->EditActive());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "ab");
  EXPECT_EQ(editor->cursorPosition(), 2);
  EXPECT_EQ(editor->geometry(), view->visualRect(view->model()->index(1, 1)));
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(f->array.Value(1, 1), "部品2");  // not stored yet

  Key(editor, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(f->array.Value(1, 1), "部品2");

  Key(view, Qt::Key_N, "n");
  Key(editor, Qt::Key_Down);
  EXPECT_EQ(f->array.Value(1, 1), "n");
  EXPECT_EQ(f->grid->CurrentRecord(), 2);
  EXPECT_FALSE(editor->isVisible());
  std::vector<std::string> events = log.Take();
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.find("Mouse") != e.npos; }),
            0);

  QRect third = view->visualRect(view->model()->index(2, 1));
  QPointF at = third.center();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &dbl);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "部品3");
  EXPECT_EQ(editor->cursorPosition(), 3);
  Key(editor, Qt::Key_9, "9");
  Key(editor, Qt::Key_Return, "\r");
  EXPECT_EQ(f->array.Value(2, 1), "部品39");
  EXPECT_FALSE(editor->isVisible());
}

TEST_F(QtBackendTest, AModalFormReturnsWhenItIsUnloaded) {
  fAll* f = ShowAll();
  std::vector<std::string> order;
  f->button->Click = [&] {
    order.push_back("show");
    auto d = app->Load<fDialog>("fDialog");
    ASSERT_TRUE(d.ok());
    fDialog* dlg = d.value();
    QTimer::singleShot(0, [&, dlg] {
      QWidget* w = backend->WindowOf(*dlg);
      ASSERT_NE(w, nullptr);
      order.push_back(w->isVisible() ? "dialog visible" : "dialog hidden");
      // The fixed dialog has no resizing; the main form is blocked while it runs.
      order.push_back(w->minimumSize() == w->maximumSize() ? "fixed" : "sizable");
      ClickWidget(backend->WidgetOf(*dlg->ok));
    });
    dlg->Show(forms::kModal).IgnoreError();
    order.push_back("returned");
  };
  ASSERT_TRUE(app->Input().Click(*f->button).ok());
  EXPECT_EQ(order, (std::vector<std::string>{"show", "dialog visible", "fixed", "returned"}));
  EXPECT_EQ(app->Forms().Find("fDialog"), nullptr);
  EXPECT_EQ(app->ActiveForm(), f);
}

// While a modal form or a message box is up, the window behind it takes no click, and a key
// typed into it (before the window manager has given the one in front the keyboard) goes to the
// one in front: Space on the dialog's focused OK, Enter on the box's default button.
TEST_F(QtBackendTest, TheWindowBehindAModalFormOrABoxTakesNoClickAndItsKeysGoToTheFront) {
  fAll* f = ShowAll();
  EventLog log;
  log.Watch(*f->text);
  log.Watch(*f->button);
  ASSERT_TRUE(f->text->SetFocus().ok());
  QWidget* edit = backend->WidgetOf(*f->text);
  QWidget* button = backend->WidgetOf(*f->button);
  struct Case {
    const char* front;
    std::function<void()> open;  // returns once the window in front has gone
    int key;
    QString text;
  };
  int answer = 0;
  const Case cases[] = {
      {"a modal form",
       [&] {
         auto d = app->Load<fDialog>("fDialog");
         ASSERT_TRUE(d.ok());
         d.value()->Show(forms::kModal).IgnoreError();
       },
       Qt::Key_Space, " "},
      {"a message box", [&] { answer = app->MsgBox("削除しますか？", forms::kMbOkCancel); },
       Qt::Key_Return, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front);
    log.Take();
    bool answered_by_key = false;
    QTimer::singleShot(0, [&] {
      ClickWidget(button);
      ClickWidget(edit);
      Key(edit, c.key, c.text);
      answered_by_key = true;
    });
    // A key that did not reach the front leaves it up: the timer ends it and the case fails.
    QTimer stuck;
    stuck.setSingleShot(true);
    bool left_up = false;
    QObject::connect(&stuck, &QTimer::timeout, [&] {
      if (QMessageBox* box = ShownBox()) {
        left_up = true;
        box->done(0);
      }
      if (forms::Form* modal = app->ModalForm()) {
        left_up = true;
        app->Unload(*modal).IgnoreError();
      }
    });
    stuck.start(2000);
    c.open();
    EXPECT_TRUE(answered_by_key);
    EXPECT_FALSE(left_up) << "the key typed behind did not reach the front";
    EXPECT_EQ(log.Take(), std::vector<std::string>{}) << "the window behind took input";
    EXPECT_EQ(app->Forms().Find("fDialog"), nullptr);
  }
  EXPECT_EQ(answer, forms::kIdOk);
  EXPECT_EQ(app->ActiveForm(), f);
}

// A message box and a modal form are levels of their own. The window manager's close, or a
// click, on a window behind the innermost of them is dropped as it comes in: nothing is done
// while the front is up, nor after it has been answered, and the native window stays. A second
// close while the form's own question is up is one of them: the form keeps its window.
TEST_F(QtBackendTest, ACloseOrAClickBehindABoxOrAModalFormIsDroppedAndTheWindowStays) {
  fAll* f = ShowAll();
  QPointer<QWidget> window = backend->WindowOf(*f);
  QWidget* edit = backend->WidgetOf(*f->text);
  QWidget* button = backend->WidgetOf(*f->button);
  ASSERT_TRUE(f->text->SetFocus().ok());
  // The window manager's close of a window: the close request it sends to the window.
  auto close_window = [](QWidget* w) {
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
  };
  std::vector<std::string> done;
  bool ask = false;
  int answer = 0;
  fDialog* dlg = nullptr;
  auto box = [&] {
    answer = app->MsgBox("終了しますか？", forms::kMbOkCancel | forms::kMbQuestion);
  };
  // The program: F3 shows a box, F2 a modal dialog whose button shows one; the form asks before
  // it goes.
  f->text->KeyDown = [&](int& k, int) {
    if (k == forms::kKeyF3) box();
    if (k != forms::kKeyF2) return;
    dlg = app->Load<fDialog>("fDialog").value();
    dlg->ok->Click = [&] {
      done.push_back("fDialog.cmdOK.Click");
      box();
    };
    dlg->Unload = [&](int&) { done.push_back("fDialog.Unload"); };
    dlg->Show(forms::kModal).IgnoreError();
  };
  f->button->Click = [&] { done.push_back("fAll.Command1.Click"); };
  f->Unload = [&](int& cancel) {
    done.push_back("fAll.Unload");
    if (!ask) return;
    box();
    if (answer == forms::kIdCancel) cancel = 1;
  };
  struct Front {
    const char* what;
    std::function<void()> open;  // returns once the front has gone
    std::vector<std::string> events;
  };
  const Front fronts[] = {
      {"a box a key shows", [&] { Key(edit, Qt::Key_F3); }, {}},
      {"the form's own question as its close box is clicked",
       [&] {
         ask = true;
         close_window(window);
       },
       {"fAll.Unload"}},
      {"a modal form", [&] { Key(edit, Qt::Key_F2); }, {"fDialog.Unload"}},
      {"a box a modal form's button shows",
       [&] { Key(edit, Qt::Key_F2); },
       {"fDialog.cmdOK.Click", "fDialog.Unload"}},
  };
  struct Aim {
    const char* what;
    bool at_the_dialog;
    std::function<void()> act;
  };
  const Aim aims[] = {
      {"the window manager's close of the form", false, [&] { close_window(window); }},
      {"a click on the form's button", false, [&] { ClickWidget(button); }},
      {"the window manager's close of the dialog behind the box", true,
       [&] { close_window(backend->WindowOf(*dlg)); }},
      {"a click on the button of the dialog behind the box", true,
       [&] { ClickWidget(backend->WidgetOf(*dlg->ok)); }},
  };
  for (const Front& front : fronts) {
    const bool boxed_dialog = front.events.size() == 2;
    for (const Aim& aim : aims) {
      if (aim.at_the_dialog && !boxed_dialog) continue;
      SCOPED_TRACE(std::string(front.what) + ", " + aim.what);
      done.clear();
      ask = false;
      answer = 0;
      dlg = nullptr;
      std::vector<std::string> before_the_answer;
      enum { kOpening, kActed, kAnswered } state = kOpening;
      bool dialog_stayed = false;
      // Once the front is up: the action behind it, a moment for it to come in, then the answer.
      QTimer poll;
      poll.setInterval(10);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        // (An answered box may stay on the screen a moment: the box up is the one unanswered.)
        QMessageBox* shown = backend->OpenBox();
        const bool dialog_alone = dlg != nullptr && app->ModalForm() == dlg && shown == nullptr;
        if (boxed_dialog && state == kOpening && dialog_alone && done.empty()) {
          // The dialog's button: its box comes up in a loop of its own, outside this timer.
          QTimer::singleShot(0, [&] { ClickWidget(backend->WidgetOf(*dlg->ok)); });
          done.push_back("(clicked)");
          return;
        }
        if (boxed_dialog && state == kAnswered && dialog_alone) {
          dialog_stayed = true;
          app->Unload(*dlg).IgnoreError();
          return;
        }
        const bool up = shown != nullptr || (!boxed_dialog && app->ModalForm() != nullptr);
        if (!up || state == kAnswered) return;
        if (state == kOpening) {
          state = kActed;
          aim.act();
          return;
        }
        before_the_answer = done;
        state = kAnswered;
        if (shown != nullptr) {
          for (QAbstractButton* b : shown->buttons()) {
            if (shown->buttonRole(b) == QMessageBox::RejectRole) b->click();
          }
        } else {
          app->Unload(*app->ModalForm()).IgnoreError();
        }
      });
      poll.start();
      front.open();
      poll.stop();
      QCoreApplication::processEvents();
      EXPECT_EQ(state, kAnswered);
      if (boxed_dialog) {
        EXPECT_TRUE(dialog_stayed) << "the dialog went with its box";
      }
      std::erase(done, "(clicked)");
      std::erase(before_the_answer, "(clicked)");
      std::vector<std::string> first = front.events;
      if (!first.empty() && first.back() == "fDialog.Unload") first.pop_back();
      EXPECT_EQ(before_the_answer, first) << "done before the answer";
      EXPECT_EQ(done, front.events);
      ASSERT_EQ(app->Forms().Find("fAll"), f) << "the form went";
      EXPECT_TRUE(f->Visible());
      ASSERT_FALSE(window.isNull());
      ASSERT_EQ(backend->WindowOf(*f), window.data());
      EXPECT_NE(window->windowHandle()->handle(), nullptr) << "the form's native window went";
      EXPECT_EQ(app->Forms().Find("fDialog"), nullptr);
    }
  }
}

// A dialog's button unloads the dialog and shows the next screen modeless, before the dialog's
// Show has returned: the next screen is shown and active, and takes the clicks.
TEST_F(QtBackendTest, AModelessShowAfterTheModalFormHasGoneIsShown) {
  fAll* f = ShowAll();
  core::Status shown = core::Status(forms::kErrInvalidCall, "not yet");
  forms::Form* next = nullptr;
  f->button->Click = [&] {
    fDialog* dlg = app->Load<fDialog>("fDialog").value();
    dlg->ok->Click = [&, dlg] {
      app->Unload(*dlg).IgnoreError();
      next = app->Load<fDialog>("fNext", "fNext").value();
      shown = next->Show();
    };
    QTimer::singleShot(0, [&, dlg] { ClickWidget(backend->WidgetOf(*dlg->ok)); });
    dlg->Show(forms::kModal).IgnoreError();
  };
  ASSERT_TRUE(app->Input().Click(*f->button).ok());
  EXPECT_TRUE(shown.ok()) << shown.message();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(backend->WindowOf(*next)->isVisible());
  EXPECT_EQ(app->ActiveForm(), next);
  EXPECT_EQ(backend->WindowOf(*next)->windowModality(), Qt::NonModal);
}

TEST_F(QtBackendTest, TheMainLoopRunsUntilTheLastFormGoesOrTheProgramEnds) {
  fAll* f = ShowAll();
  auto d = app->Load<fDialog>("fDialog");
  ASSERT_TRUE(d.ok());
  ASSERT_TRUE(d.value()->Show().ok());
  QTimer::singleShot(0, [&] { app->Unload(*d.value()).IgnoreError(); });
  QTimer::singleShot(10, [&] { app->Unload(*f).IgnoreError(); });
  backend->RunMainLoop();
  EXPECT_EQ(app->Forms().Count(), 0);

  ShowAll();
  QTimer::singleShot(0, [&] { app->End(4); });
  backend->RunMainLoop();
  EXPECT_TRUE(app->Ended());
  EXPECT_EQ(app->Forms().Count(), 1);
}

// Before the main loop runs (the start-up) a form's window goes with the DoEvents after its
// unload, pictures and window memory with it; a form that unloads itself in a click taken by such
// a DoEvents, and calls DoEvents there, keeps its window while the click is being handled.
TEST_F(QtBackendTest, AFormUnloadedBeforeTheMainLoopLetsItsWindowGoAtTheNextDoEvents) {
  fAll* f = ShowAll();
  QPointer<QWidget> window = backend->WindowOf(*f);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(app->Unload(*f).ok());
  app->DoEvents();
  EXPECT_TRUE(window.isNull());

  auto d = app->Load<fDialog>("fDialog");
  ASSERT_TRUE(d.ok());
  fDialog* dialog = d.value();
  ASSERT_TRUE(dialog->Show().ok());
  QCoreApplication::processEvents();
  window = backend->WindowOf(*dialog);
  bool alive_in_click = false;
  dialog->ok->Click = [&] {
    app->Unload(*dialog).IgnoreError();
    app->DoEvents();
    alive_in_click = !window.isNull();
  };
  QWidget* button = backend->WidgetOf(*dialog->ok);
  const QPointF at(3, 3), global = button->mapToGlobal(at);
  QCoreApplication::postEvent(
      button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier));
  QCoreApplication::postEvent(
      button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier));
  app->DoEvents();
  EXPECT_TRUE(alive_in_click);
  EXPECT_EQ(app->Forms().Count(), 0);
  backend->RunMainLoop();  // no form left: it returns at once
  EXPECT_TRUE(window.isNull());
}

TEST_F(QtBackendTest, CloseBoxAsksTheModelAndARemovedCloseItemKeepsTheForm) {
  fAll* f = ShowAll();
  int asked = 0;
  f->QueryUnload = [&](int& cancel, int mode) {
    ++asked;
    EXPECT_EQ(mode, forms::kUnloadFormControlMenu);
    cancel = 1;
  };
  backend->WindowOf(*f)->close();
  EXPECT_EQ(asked, 1);
  EXPECT_NE(app->Forms().Find("fAll"), nullptr);

  f->SetCloseItemRemoved(true);
  EXPECT_FALSE(backend->WindowOf(*f)->windowFlags() & Qt::WindowCloseButtonHint);
  backend->WindowOf(*f)->close();
  Key(backend->WindowOf(*f), Qt::Key_Escape, "\x1b");
  EXPECT_EQ(asked, 1);
  EXPECT_NE(app->Forms().Find("fAll"), nullptr);

  f->QueryUnload = nullptr;
  f->SetCloseItemRemoved(false);
  QWidget* window = backend->WindowOf(*f);
  window->close();
  EXPECT_EQ(app->Forms().Find("fAll"), nullptr);
  EXPECT_EQ(backend->WindowOf(*f), nullptr);
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtBackendTest, TopmostFormsStayOnTopAndWindowStatesReachTheModel) {
  fAll* f = ShowAll();
  backend->WindowOf(*f)->setWindowState(Qt::WindowMaximized);  // as the window manager does
  EXPECT_EQ(f->WindowState(), forms::kWindowMaximized);
  f->SetWindowState(forms::kWindowNormal);
  EXPECT_FALSE(backend->WindowOf(*f)->windowState() & Qt::WindowMaximized);
  // A maximised window minimised (by the window manager, or by the program) keeps its maximised
  // state underneath: brought back, it is maximised again.
  QWidget* window = backend->WindowOf(*f);
  for (bool by_the_program : {false, true}) {
    window->setWindowState(Qt::WindowMaximized);
    if (by_the_program) {
      f->SetWindowState(forms::kWindowMinimized);
    } else {
      window->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    }
    EXPECT_EQ(f->WindowState(), forms::kWindowMinimized) << by_the_program;
    EXPECT_EQ(window->windowState(), Qt::WindowMinimized | Qt::WindowMaximized) << by_the_program;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);  // brought back
    EXPECT_EQ(f->WindowState(), forms::kWindowMaximized) << by_the_program;
  }
  f->SetWindowState(forms::kWindowNormal);
  f->SetTopmost(true);
  EXPECT_TRUE(backend->WindowOf(*f)->windowFlags() & Qt::WindowStaysOnTopHint);
  f->SetTopmost(false);
  EXPECT_FALSE(backend->WindowOf(*f)->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A message box is as wide as its text needs, up to the width a box has on Windows: no line of
// its text breaks where the box could have been wider, and only a line wider than that breaks.
// Before, a text of more than 500 pixels broke ("…発注されま" and "す。" alone on the second line).
TEST_F(QtBackendTest, AMessageBoxBreaksALineOnlyWhereItCouldBeNoWider) {
  const std::string order =
      "発注する明細がありません。部品番号と数量の入った明細だけが発注されます。";
  struct Case {
    std::vector<std::string> lines;
    int style;
    bool breaks;  // wider than a box may be
  };
  const Case cases[] = {
      {{order}, forms::kMbExclamation, false},
      {{"見積明細を保存できませんでした。", "ディスクの空き容量が足りません。", "ErrCode= 3026"},
       forms::kMbCritical,
       false},
      {{"BEXMORAを終了しますか？"}, forms::kMbOkCancel | forms::kMbQuestion, false},
      {{order + order}, forms::kMbExclamation, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    forms::MessageBoxRequest request;
    for (const std::string& line : c.lines) {
      request.prompt += (request.prompt.empty() ? "" : "\r") + line;
    }
    request.lines = c.lines;
    request.style = c.style;
    request.title = "BEXMORA for Windows [1]";
    std::unique_ptr<QMessageBox> box = QtBackend::BuildMessageBox(request, nullptr);
    box->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms_qt_test::LineBrokenWhereTheBoxCouldBeWider(*box), "");
    EXPECT_LE(box->width(), forms_qt_test::WidestMessageBox(*box));
    if (c.breaks) {
      EXPECT_EQ(box->width(), forms_qt_test::WidestMessageBox(*box));
    }
    box->hide();
  }
}

TEST_F(QtBackendTest, MessageBoxesHaveTheStylesIconButtonsAndDefault) {
  struct Case {
    int style;
    std::vector<QString> buttons;
    QString default_button;
    QMessageBox::Icon icon;
  } cases[] = {
      {forms::kMbOkOnly, {"OK"}, "OK", QMessageBox::NoIcon},
      {forms::kMbOkCancel | forms::kMbQuestion, {"OK", "キャンセル"}, "OK", QMessageBox::Question},
      {forms::kMbYesNoCancel | forms::kMbExclamation | forms::kMbDefaultButton2,
       {"はい(&Y)", "いいえ(&N)", "キャンセル"},
       "いいえ(&N)",
       QMessageBox::Warning},
      {forms::kMbYesNo | forms::kMbCritical,
       {"はい(&Y)", "いいえ(&N)"},
       "はい(&Y)",
       QMessageBox::Critical},
      {forms::kMbAbortRetryIgnore | forms::kMbDefaultButton3,
       {"中止(&A)", "再試行(&R)", "無視(&I)"},
       "無視(&I)",
       QMessageBox::NoIcon},
      {forms::kMbRetryCancel | forms::kMbInformation,
       {"再試行(&R)", "キャンセル"},
       "再試行(&R)",
       QMessageBox::Information},
  };
  for (const Case& c : cases) {
    forms::MessageBoxRequest r;
    r.prompt = "一行目\r二行目";
    r.lines = {"一行目", "二行目"};
    r.style = c.style;
    r.title = "BEXMORA for Windows [1]";
    std::unique_ptr<QMessageBox> box = QtBackend::BuildMessageBox(r, nullptr);
    std::set<QString> want(c.buttons.begin(), c.buttons.end()), got;
    for (QAbstractButton* b : box->buttons()) got.insert(b->text());
    EXPECT_EQ(got, want) << c.style;
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), c.default_button) << c.style;
    EXPECT_EQ(box->icon(), c.icon) << c.style;
    EXPECT_EQ(box->text(), "一行目\n二行目");
    EXPECT_EQ(box->windowTitle(), "BEXMORA for Windows [1]");
  }
}

// The program's end while a box waits for its answer (a handler that the box's loop runs ends
// it): the box goes and MsgBox returns, so that no box's loop keeps the program running with
// nothing left to answer the box for.
TEST_F(QtBackendTest, TheProgramsEndWhileABoxWaitsTakesTheBoxAway) {
  ShowAll();
  QTimer::singleShot(0, [&] { app->End(0); });
  // A box still waiting a while after the end is answered here, and the case fails.
  bool left_waiting = false;
  QTimer stuck;
  stuck.setSingleShot(true);
  QObject::connect(&stuck, &QTimer::timeout, [&] {
    if (QMessageBox* box = backend->OpenBox()) {
      left_waiting = true;
      box->done(0);
    }
  });
  stuck.start(3000);
  EXPECT_EQ(app->MsgBox("終了しますか？", forms::kMbOkCancel), forms::kIdOk);
  EXPECT_FALSE(left_waiting) << "the box kept its loop running after the end";
  EXPECT_EQ(backend->OpenBox(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(QtBackendTest, AMessageBoxAnswersWithTheButtonPressed) {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(ShownBox());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == "いいえ(&N)") b->click();
    }
  });
  EXPECT_EQ(app->MsgBox("削除しますか？", forms::kMbYesNo | forms::kMbQuestion), forms::kIdNo);
}

TEST_F(QtBackendTest, BusyPointerIsTheOverrideCursor) {
  app->Screen().SetMousePointer(forms::kPointerHourglass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  app->Screen().SetMousePointer(forms::kPointerDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtBackendTest, PrintingGoesToAPdfInThePrinterFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ::setenv("BXMR_PRINTER_DIR", dir.path().toLocal8Bit().constData(), 1);
  forms::Printer& p = app->Printer();
  EXPECT_EQ(p.DeviceName().value(), "PDF");
  EXPECT_EQ(p.Port().value(), dir.path().toStdString());
  ASSERT_TRUE(p.Print("見積書").ok());
  ASSERT_TRUE(p.NewPage().ok());
  ASSERT_TRUE(p.Print("二頁目").ok());
  ASSERT_TRUE(p.EndDoc().ok());
  ::unsetenv("BXMR_PRINTER_DIR");
  // The print alone, under its name: no temporary file beside it.
  QStringList pdfs = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(pdfs[0].startsWith("print-") && pdfs[0].endsWith("-001.pdf"))
      << pdfs[0].toStdString();
  QFile file(QDir(dir.path()).filePath(pdfs[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

// The Qt printer breaks the pages where the model did: a document of more lines than a page holds
// (items with CR LF inside, each two lines) comes out with the model's number of pages.
TEST_F(QtBackendTest, ThePrintersPagesBreakWhereTheModelBrokeThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ::setenv("BXMR_PRINTER_DIR", dir.path().toLocal8Bit().constData(), 1);
  forms::Printer& p = app->Printer();
  p.SetFontSize(11);
  const int per_page = static_cast<int>(p.ScaleHeight().value() / 220);
  ASSERT_GT(per_page, 10);
  const int items = per_page + 3;  // 2 * items lines: three pages
  for (int i = 0; i < items; ++i) ASSERT_TRUE(p.Print("行 " + std::to_string(i) + "\r\n").ok());
  ASSERT_TRUE(p.EndDoc().ok());
  ::unsetenv("BXMR_PRINTER_DIR");
  QStringList pdfs = QDir(dir.path()).entryList({"*.pdf"});
  ASSERT_EQ(pdfs.size(), 1);
  QFile file(QDir(dir.path()).filePath(pdfs[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString pdf = QString::fromLatin1(file.readAll());
  const int pages = static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page[^s]")));
  EXPECT_EQ(pages, (2 * items + per_page - 1) / per_page);
}

TEST_F(QtBackendTest, TheExampleProgramsScreenshotIsWrittenAndNotBlank) {
  ASSERT_EQ(forms_example::StartExample(*app), 0);
  forms::Form* main = app->Forms().Find("fParts");
  ASSERT_NE(main, nullptr);
  QCoreApplication::processEvents();
  QTemporaryDir dir;
  std::string path = QDir(dir.path()).filePath("fParts.png").toStdString();
  ASSERT_TRUE(backend->Screenshot(*main, path).ok());
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width() / img.devicePixelRatio(), Px(main->ScaleWidth()));
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); y += 2) {
    for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u);  // text, frames, the green focus marker
  // The Japanese caption is the window title other programs find it by.
  EXPECT_EQ(backend->WindowOf(*main)->windowTitle(), "部品一覧");
}

// With BXMR_SCREENSHOT_DIR set every shown form is drawn a moment later. A program (here the
// test's back end) that ends before that moment takes the pending picture with it: the next
// back end's event loop must not draw through the one that has gone.
TEST_F(QtBackendTest, APendingScreenshotGoesWithItsBackEnd) {
  QTemporaryDir dir;
  ASSERT_EQ(setenv("BXMR_SCREENSHOT_DIR", dir.path().toLocal8Bit().constData(), 1), 0);
  ShowAll();
  app.reset();
  auto b = std::make_unique<QtBackend>();
  backend = b.get();
  app = std::make_unique<forms::Application>(std::move(b));
  QEventLoop loop;
  QTimer::singleShot(600, &loop, &QEventLoop::quit);
  loop.exec();
  unsetenv("BXMR_SCREENSHOT_DIR");
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("fAll.png")));
}

// A drag in a text box selects natively; on the release the selection becomes the model's, before
// MouseUp. A column edge dragged in the grid's header reaches the model once, on the release, with
// ColResize; a refused resize puts the header back.
TEST_F(QtBackendTest, MouseSelectionsAndColumnDragsReachTheModel) {
  fAll* f = ShowAll();
  f->text->SetText("ABCDEFG");
  std::vector<std::string> events;
  f->text->MouseUp = [&](int, int, forms::Twips, forms::Twips) {
    events.push_back("MouseUp " + std::to_string(f->text->SelStart()) + "," +
                     std::to_string(f->text->SelLength()));
  };
  auto* edit = static_cast<QLineEdit*>(backend->WidgetOf(*f->text));
  auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  QPoint from(2, edit->height() / 2), to(edit->width() - 2, edit->height() / 2);
  send(edit, QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(edit, QEvent::MouseMove, to, Qt::LeftButton);
  EXPECT_EQ(f->text->SelLength(), 0);  // not yet: the drag goes on
  send(edit, QEvent::MouseButtonRelease, to, Qt::NoButton);
  EXPECT_TRUE(f->text->HasFocus());
  EXPECT_EQ(f->text->SelStart(), 0);
  EXPECT_EQ(f->text->SelLength(), 7);
  EXPECT_EQ(events, std::vector<std::string>{"MouseUp 0,7"});
  EXPECT_EQ(f->text->Text(), "ABCDEFG");

  int cancel_with = 0;
  f->grid->ColResize = [&](int col, int& cancel) {
    events.push_back("ColResize " + std::to_string(col) + " " +
                     forms::NumberText(f->grid->Column(col).Width()));
    cancel = cancel_with;
  };
  events.clear();
  auto* view = static_cast<QTableView*>(backend->WidgetOf(*f->grid));
  QHeaderView* header = view->horizontalHeader();
  header->resizeSection(1, 150);  // as the drag does, step by step
  header->resizeSection(1, 160);
  EXPECT_EQ(f->grid->Column(1).Width(), 3000);  // not before the release
  send(header->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(events, std::vector<std::string>{"ColResize 1 2400"});
  EXPECT_EQ(f->grid->Column(1).Width(), 2400);

  cancel_with = 1;
  header->resizeSection(1, 100);
  send(header->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(f->grid->Column(1).Width(), 2400);
  EXPECT_EQ(header->sectionSize(1), 160);
}

// The form's picture lies under the controls at the top left of the client area; a line is drawn
// between its ends in its colour and width, follows the model when it turns over, and lets the
// mouse through to what lies below.
class fSplash : public forms::Form {
 public:
  explicit fSplash(forms::Application& app) : Form(app, "fSplash") {
    SetBorderStyle(forms::kBorderFixedDialog);
    Move(0, 0, 6000, 3000);
    SetBackColor(forms::kColorWhite);
    label = Add<forms::Label>("lblOver");
    label->SetCaption("上");
    label->Move(0, 0, 600, 300);
    line = Add<forms::Line>("Line1");
    line->SetEnds(300, 2100, 4800, 2100);
    line->SetBorderColor(0x0000FF);  // red
    line->SetBorderWidth(3);
    SetPicture(13);
  }
  forms::Label* label;
  forms::Line* line;
};

TEST_F(QtBackendTest, TheFormsPictureAndALineAreDrawn) {
  auto f = app->Load<fSplash>("fSplash");
  ASSERT_TRUE(f.ok());
  fSplash* form = f.value();
  ASSERT_TRUE(form->Show().ok());
  QCoreApplication::processEvents();
  FormWindow* window = static_cast<FormWindow*>(backend->WindowOf(*form));
  QWidget* client = window->Client();
  auto* pic = client->findChild<QLabel*>("picture", Qt::FindDirectChildrenOnly);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->geometry(), QRect(0, 0, 240, 120));  // 13.png as it is, not stretched
  // Stacked under every control: the first child of the client area.
  EXPECT_EQ(client->children().indexOf(pic), 0);

  auto grab = [&] { return client->grab().toImage().scaled(client->size()); };
  QImage img = grab();
  QImage expected_pic = backend->Picture(13).toImage();
  EXPECT_EQ(img.pixelColor(200, 100), expected_pic.pixelColor(200, 100));  // not under the label
  int y = Px(2100);
  EXPECT_EQ(img.pixelColor(Px(2000), y), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(Px(2000), y - 4), QColor(255, 255, 255));  // 3 pixels wide
  EXPECT_NE(img.pixelColor(Px(5400), y), QColor(255, 0, 0));          // beyond its end

  // Turned into a vertical line: drawn anew where the model has it.
  form->line->SetEnds(4500, 300, 4500, 1800);
  QCoreApplication::processEvents();
  img = grab();
  EXPECT_EQ(img.pixelColor(Px(4500), Px(1000)), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(Px(2000), y), QColor(255, 0, 0));
  EXPECT_TRUE(backend->WidgetOf(*form->line)->testAttribute(Qt::WA_TransparentForMouseEvents));

  form->line->SetVisible(false);
  EXPECT_FALSE(backend->WidgetOf(*form->line)->isVisible());
  form->SetPicture(0);
  EXPECT_EQ(client->findChild<QLabel*>("picture", Qt::FindDirectChildrenOnly), nullptr);
}

TEST_F(QtBackendTest, DateAndTimePanelsFollowTheClock) {
  using namespace std::chrono;
  core::TimePoint t = system_clock::now();
  core::SetClock([&t] { return t; });
  ASSERT_EQ(forms_example::StartExample(*app), 0);
  auto* main = static_cast<forms_example::fParts*>(app->Forms().Find("fParts"));
  ASSERT_NE(main, nullptr);
  auto labels = backend->WidgetOf(*main->StatusBar1)->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 3);
  std::string date = main->StatusBar1->PanelText(2), time = main->StatusBar1->PanelText(3);
  EXPECT_EQ(labels[1]->text().toStdString(), date);
  EXPECT_EQ(labels[2]->text().toStdString(), time);

  t += hours(24 * 31 + 1) + minutes(7);
  ASSERT_NE(main->StatusBar1->PanelText(2), date);
  // The renderer re-reads the panels about once a second.
  QEventLoop wait;
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, &wait, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (labels[1]->text().toStdString() != date) wait.quit();
  });
  give_up.start(5000);
  poll.start(20);
  wait.exec();
  EXPECT_EQ(labels[1]->text().toStdString(), main->StatusBar1->PanelText(2));
  EXPECT_EQ(labels[2]->text().toStdString(), main->StatusBar1->PanelText(3));
  EXPECT_NE(labels[2]->text().toStdString(), time);
  core::SetClock(nullptr);
}

TEST(QtDisplay, ADisplayIsNeededUnlessAPlatformWithoutOneIsAsked) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
  } cases[] = {
      {"offscreen", nullptr, nullptr, true}, {"minimal", nullptr, nullptr, true},
      {nullptr, nullptr, nullptr, false},    {"xcb", nullptr, nullptr, false},
      {"xcb", ":9987", nullptr, false},  // nobody answers there
      {"wayland", nullptr, nullptr, false},  {"wayland", nullptr, "wayland-0", true},
  };
  auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* v) {
    if (v) {
      ::setenv(name, v, 1);
    } else {
      ::unsetenv(name);
    }
  };
  auto platform = keep("QT_QPA_PLATFORM"), display = keep("DISPLAY"),
       wayland = keep("WAYLAND_DISPLAY");
  for (const Case& c : cases) {
    put("QT_QPA_PLATFORM", c.platform);
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    std::string why;
    EXPECT_EQ(DisplayAvailable(&why), c.available)
        << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
    if (!c.available) {
      EXPECT_FALSE(why.empty());
    }
  }
  put("QT_QPA_PLATFORM", platform ? platform->c_str() : nullptr);
  put("DISPLAY", display ? display->c_str() : nullptr);
  put("WAYLAND_DISPLAY", wayland ? wayland->c_str() : nullptr);
}

// The example program, started without any display: it says so and ends with kExitNoDisplay.
TEST(QtDisplay, AProgramWithoutADisplaySaysSoAndFails) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string bin = FORMS_EXAMPLE_QT_BIN;
  std::vector<char*> argv = {bin.data(), nullptr};
  std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "");
  std::vector<char*> env = {path.data(), nullptr};  // no DISPLAY, no QT_QPA_PLATFORM
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string err;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) err.append(buf, n);
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitNoDisplay);
  EXPECT_NE(err.find("No display"), std::string::npos) << err;
  EXPECT_NE(err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << err;
}

// The example program's script on the Qt renderer: the run is the headless one (the same
// transcript, message boxes and modal forms answered from the script), and the screenshot steps
// write the forms as they are shown.
TEST(QtScriptRun, TheExampleScriptRunsOnTheRendererAndTakesItsPictures) {
  testsupport::ScratchDir dir;
  std::string data = std::string(std::getenv("BXMR_TEST_DATA")) + "/../data/";
  std::string transcript = dir.File("transcript.txt");
  const char* path = std::getenv("PATH");
  std::vector<std::string> vars = {"BXMR_SCRIPT=" + data + "example.script",
                                   "BXMR_TRANSCRIPT=" + transcript, "BXMR_SCRIPT_RENDERER=qt",
                                   std::string("PATH=") + (path != nullptr ? path : "")};
  std::vector<char*> env;
  for (std::string& v : vars) env.push_back(v.data());
  env.push_back(nullptr);  // no DISPLAY, no QT_QPA_PLATFORM: the run goes offscreen by itself
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  std::string bin = FORMS_EXAMPLE_QT_BIN;
  std::vector<char*> argv = {bin.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream stored_in(data + "example.transcript", std::ios::binary);
  std::stringstream stored;
  stored << stored_in.rdbuf();
  std::string expected = stored.str();
  for (auto [headless, shown] :
       {std::pair<std::string, std::string>{"screenshot fParts: no picture, a headless run has no "
                                            "pixels",
                                            "screenshot fParts \"fParts.png\""},
        {"screenshot fVersion: no picture, a headless run has no pixels",
         "screenshot fVersion \"version.png\""}}) {
    size_t at = expected.find(headless);
    ASSERT_NE(at, std::string::npos) << headless;
    expected.replace(at, headless.size(), shown);
  }
  EXPECT_EQ(dir.Read("transcript.txt"), expected);

  // The main form with its menu bar (300 twips) above the client area, the dialog likewise
  // without one; both show more than a blank window.
  struct Picture {
    const char* file;
    int min_width;
  } pictures[] = {{"fParts.png", 400}, {"version.png", 150}};
  for (const Picture& p : pictures) {
    QImage img(QString::fromStdString(dir.File(p.file)));
    ASSERT_FALSE(img.isNull()) << p.file;
    EXPECT_GE(img.width(), p.min_width) << p.file;
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3) {
      for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 3u) << p.file;
  }
}

}  // namespace
}  // namespace forms_qt
