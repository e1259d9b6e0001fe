// Message boxes on the Qt renderer: QMessageBox with the style's icon, its Japanese buttons, the
// default button and Escape as the original boxes had them.
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

// QMessageBox sizes itself to its text and buttons: a short question would be narrower than its
// title, which the window manager then cuts ("BEXMO…ows [1]"). A strut as wide as the title
// needs keeps the box at least that wide.
void KeepTitleWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(MessageBoxTitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum,
                                QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int QtBackend::MessageBox(const forms::MessageBoxRequest& request) {
  // The keys typed before the box came up have answered it already.
  if (request.typed_answer != 0) return request.typed_answer;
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
  KeepTitleWhole(*box);
  return box;
}

int QtBackend::AnswerOf(const QMessageBox& box) {
  QAbstractButton* b = box.clickedButton();
  if (b == nullptr) return 0;
  return b->property("bxmr_answer").toInt();
}

}  // namespace forms_qt
