// Message boxes on the Qt renderer: QMessageBox with the style's icon, its Japanese buttons, the
// default button and Escape as the original boxes had them, as wide as their text and title need.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

namespace {

int MessageBoxTitleRoom(const QString& title) {
  // The window manager draws the title in its own font, commonly the bold face of the desktop's
  // font, beside the window's icon and its buttons (minimise, maximise, close) in the title bar.
  QFont font = QApplication::font();
  font.setBold(true);
  constexpr int kTitleBarItems = 4;
  constexpr int kTitleBarItem = 24;  // pixels, with the space between
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarItems * kTitleBarItem;
}

// QMessageBox sizes itself to its text and buttons, but breaks a text wider than 500 pixels (or
// half the screen) onto more lines: "発注する明細がありません。部品番号と数量の入った明細だけが発注
// されます。" left "す。" alone on its second line. A short question, on the other hand, would be
// narrower than its title, which the window manager then cuts ("BEXMO…ows [1]"). The box is made
// as wide as its text needs on unbroken lines, and at least as wide as its title needs, up to the
// width a message box has on Windows: 5/8 of the width of the screen's working area. Only a
// line wider than that breaks. A strut across the box's grid holds the width; the box's own
// sizing keeps it, since it never makes the box narrower than its layout's least width.
void FitWidthToText(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (grid == nullptr || label == nullptr) return;
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  const int allowed = screen != nullptr ? screen->availableGeometry().width() * 5 / 8 : 0;
  const bool wrapped = label->wordWrap();
  label->setWordWrap(false);
  grid->activate();
  const int unbroken = grid->totalMinimumSize().width();
  label->setWordWrap(wrapped);
  const QMargins margins = grid->contentsMargins();
  const int title = MessageBoxTitleRoom(box.windowTitle()) + margins.left() + margins.right();
  int width = std::max(unbroken, title);
  if (allowed > 0) width = std::min(width, allowed);
  grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The property that marks the message boxes of this renderer.
constexpr char kBoxProperty[] = "bxmr_box";
// How long an answered box is kept: the window system addresses the keys typed until the window
// manager has given the keyboard to another window to the box, and drops those of a window gone.
constexpr int kAnsweredBoxLife = 3000;  // milliseconds
// How long an answered box waits at most for the window behind it to have the keyboard.
constexpr qint64 kHandBackTime = 500;  // milliseconds

// A box that, answered, stays on the screen until the window behind it has the keyboard (or
// kHandBackTime has passed), and goes only then. A dialog answered by a button closes its native
// window at once: the keyboard would stay with a window that is no more while the window manager
// looks for the next one, and the keys typed on meanwhile, addressed to it, would be lost.
class HandingBackBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  // Called as a button answers the box, before it closes: it keeps its window on the screen
  // until `behind` has the keyboard.
  void StayUntilHandedTo(QPointer<QWidget> behind) {
    if (staying_ || windowHandle() == nullptr) return;
    staying_ = true;
    windowHandle()->installEventFilter(this);
    QElapsedTimer since;
    since.start();
    auto* poll = new QTimer(this);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, this, [this, behind, since, poll] {
      const bool handed = behind == nullptr || QApplication::activeWindow() == behind;
      if (!handed && since.elapsed() < kHandBackTime) return;
      poll->stop();
      staying_ = false;
      setVisible(false);
    });
    poll->start();
  }

 protected:
  // The close that follows the answer leaves the window where it is.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (staying_ && watched == windowHandle() && e->type() == QEvent::Close) return true;
    return QMessageBox::eventFilter(watched, e);
  }

 private:
  bool staying_ = false;
};

}  // namespace

// The box runs a loop of its own rather than QDialog::exec: Qt's modality would drop every key
// the window system still addresses to a window behind the box (typed ahead, or before the window
// manager gives the box the keyboard). The windows behind are blocked by the renderer instead:
// the input filter sends their keys to the box and keeps their mouse; the window manager keeps
// the box above its owner, whose transient it is.
int QtBackend::MessageBox(const forms::MessageBoxRequest& request) {
  // The keys typed before the box came up have answered it already.
  if (request.typed_answer != 0) return request.typed_answer;
  QWidget* parent = request.owner != nullptr ? WindowOf(*request.owner) : nullptr;
  QPointer<QMessageBox> box = BuildMessageBox(request, parent).release();
  box->setProperty(kBoxProperty, true);
  boxes_.push_back(box);
  // A busy pointer must not hide the arrow the user needs to answer.
  bool busy = override_cursor_;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  QEventLoop loop;
  bool answered = false;
  // Answered, the box no longer takes the keys: those that follow go on to the window behind it,
  // which gets the keyboard back before the box goes.
  QPointer<QWidget> behind;
  auto hand_back = [this, parent, &answered, &loop, &behind, b = box.data()] {
    if (answered) return;
    answered = true;
    loop.quit();
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), b), boxes_.end());
    behind = parent;
    if (behind == nullptr && app_ != nullptr && app_->ActiveForm() != nullptr) {
      behind = WindowOf(*app_->ActiveForm());
    }
    GiveKeyboard(behind);
  };
  auto* handing_back = static_cast<HandingBackBox*>(box.data());
  QObject::connect(box, &QMessageBox::buttonClicked, &loop, [&, handing_back] {
    hand_back();
    handing_back->StayUntilHandedTo(behind);
  });
  // Closed otherwise (its close box): at once.
  QObject::connect(box, &QDialog::finished, &loop, hand_back);
  loops_.push_back(&loop);
  box->setWindowModality(Qt::NonModal);  // QMessageBox makes itself modal
  box->show();
  RaiseWindow(box, true);
  // Woken by every hide and unload and by the program's end; a box whose owner went goes with
  // it, and so does one still waiting as the program ends (nothing is left to answer it for).
  auto ended = [this] { return app_ != nullptr && app_->Ended(); };
  while (!answered && box != nullptr && !ended()) loop.exec();
  loops_.pop_back();
  if (!answered && box != nullptr) {
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), box.data()), boxes_.end());
    box->hide();
    box->deleteLater();
    box = nullptr;
  }
  auto gone = [](const QPointer<QMessageBox>& b) { return b.isNull(); };
  boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), gone), boxes_.end());
  if (busy) QApplication::restoreOverrideCursor();
  int answer = 0;
  if (box != nullptr) {
    answer = AnswerOf(*box);
    answered_boxes_.erase(std::remove_if(answered_boxes_.begin(), answered_boxes_.end(), gone),
                          answered_boxes_.end());
    answered_boxes_.push_back(box);
    QTimer::singleShot(kAnsweredBoxLife, box, &QObject::deleteLater);
  }
  return answer != 0 ? answer : forms::DefaultAnswer(request.style);
}

QMessageBox* QtBackend::OpenBox() const {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (*it != nullptr) return *it;
  }
  return nullptr;
}

bool QtBackend::IsBox(const QWidget* window) {
  return window != nullptr && window->property(kBoxProperty).toBool();
}

std::unique_ptr<QMessageBox> QtBackend::BuildMessageBox(const forms::MessageBoxRequest& request,
                                                        QWidget* parent) {
  auto box = std::make_unique<HandingBackBox>(parent);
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
  const std::vector<int>& answers = forms::BoxButtons(request.style);
  const int escape = forms::EscapeAnswer(request.style);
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
    if (a == escape) box->setEscapeButton(b);
  }
  FitWidthToText(*box);
  return box;
}

int QtBackend::AnswerOf(const QMessageBox& box) {
  QAbstractButton* b = box.clickedButton();
  if (b == nullptr) return 0;
  return b->property("bxmr_answer").toInt();
}

}  // namespace forms_qt
