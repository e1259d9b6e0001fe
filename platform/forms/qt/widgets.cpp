#include "platform/forms/qt/widgets.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/qt_backend.h"

namespace forms_qt {

FormWindow::FormWindow(QtBackend& backend, forms::Form& form)
    : QWidget(nullptr), backend_(backend), form_(form), client_(new QWidget(this)) {
  setObjectName(QString::fromStdString(form.Name()));
  client_->setObjectName(QStringLiteral("client"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

LineWidget::LineWidget(const forms::Line& model, QWidget* parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
}

void LineWidget::Place() {
  int pen = model_.BorderWidth();
  int x1 = Px(model_.X1()), y1 = Px(model_.Y1()), x2 = Px(model_.X2()), y2 = Px(model_.Y2());
  setGeometry(std::min(x1, x2) - pen, std::min(y1, y2) - pen, std::abs(x2 - x1) + 2 * pen + 1,
              std::abs(y2 - y1) + 2 * pen + 1);
  update();
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(ResolveColor(model_.BorderColor(), palette()));
  pen.setWidth(model_.BorderWidth());
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  // Widget coordinates: the widget starts a pen width before the line's box.
  QPoint origin = pos();
  p.drawLine(QPoint(Px(model_.X1()), Px(model_.Y1())) - origin,
             QPoint(Px(model_.X2()), Px(model_.Y2())) - origin);
}

// The close box and Alt+F4 ask the model; it unloads the form (and the renderer destroys the
// window) or keeps it. A form whose close item is removed ignores both.
void FormWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (internal_ || backend_.Syncing()) return;
  backend_.UserClosed(form_);
}

bool FormWindow::WindowClosed(QEvent* e) {
  // The window manager's close request reaches the native window first (and QWidget::close goes
  // by it too): it is answered here, so that Qt never closes the window itself. Passed on, a
  // second request that came while the model still asked about the first (the form's question
  // on the screen) would be taken as granted, and the native window destroyed under the form.
  e->ignore();
  if (!internal_ && !backend_.Syncing()) backend_.UserClosed(form_);
  return true;
}

bool FormWindow::event(QEvent* e) {
  // (A window whose form has gone lives on until Qt deletes it, and tells nobody of itself.)
  if (e->type() == QEvent::WindowActivate && !backend_.Syncing()) {
    if (forms::Form* form = backend_.FormOfWindow(this)) backend_.UserActivated(*form);
  }
  // The native window (new, or made anew) tells when the window system has mapped it.
  if (e->type() == QEvent::WinIdChange && windowHandle() != nullptr) {
    windowHandle()->installEventFilter(this);
  }
  return QWidget::event(e);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == windowHandle() && e->type() == QEvent::Close) return WindowClosed(e);
  if (watched == windowHandle() && e->type() == QEvent::Expose && windowHandle()->isExposed()) {
    if (forms::Form* form = backend_.FormOfWindow(this)) backend_.WindowMapped(*form);
  }
  return QWidget::eventFilter(watched, e);
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!internal_ && !backend_.Syncing() && e->spontaneous()) ReportGeometryLater();
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!internal_ && !backend_.Syncing() && e->spontaneous()) ReportGeometryLater();
}

// The window system's move and resize of one change arrive as two events, the move first: the
// form hears of both once they are in, so that it never takes the new place with the old size
// (and hands that size back to the window).
void FormWindow::ReportGeometryLater() {
  if (geometry_report_pending_) return;
  geometry_report_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    geometry_report_pending_ = false;
    if (backend_.Syncing()) {
      ReportGeometryLater();  // the renderer is busy with the model: after it
      return;
    }
    if (forms::Form* form = backend_.FormOfWindow(this)) backend_.UserResized(*form);
  });
}

// Minimise, maximise and restore by the user become the form's WindowState.
void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || internal_ || backend_.Syncing()) return;
  backend_.UserChangedState(form_);
}

Combo::Combo(QtBackend& backend, forms::ComboBox& model, QWidget* parent)
    : QComboBox(parent), backend_(backend), model_(model) {}

// DropDown runs before the list opens, so that its handler can refill the list first.
void Combo::showPopup() {
  if (!backend_.Syncing() && backend_.App() != nullptr) {
    backend_.App()->Input().OpenDropDown(model_).IgnoreError();
  }
  QComboBox::showPopup();
}

namespace {
// A text cut to the room of its column, an ellipsis where it is cut. A name that ends in a
// qualifier in brackets keeps the qualifier whole after as much of its beginning as fits, or
// after none of it: names of one kind of goods share their beginning and differ there
// ("ヘッドランプバルブ（ロービーム）", "…（ハイビーム）"), so that a cut at the end would make them
// read alike. Only where even the qualifier alone does not fit is it cut too, at its end. Any other
// text is cut at its end.
QString CutToRoom(const QString& text, const QFontMetrics& fm, int room) {
  const QString dots(QChar(0x2026));
  if (text.endsWith(QChar(0xFF09)) || text.endsWith(QLatin1Char(')'))) {
    const qsizetype open =
        std::max(text.lastIndexOf(QChar(0xFF08)), text.lastIndexOf(QLatin1Char('(')));
    if (open > 0) {
      const QString tail = text.mid(open);
      const int left = room - fm.horizontalAdvance(dots + tail);
      if (left >= 0) return text.left(CharsThatFit(text, open, fm, left)) + dots + tail;
      const qsizetype part =
          CharsThatFit(tail, tail.size(), fm, room - 2 * fm.horizontalAdvance(dots));
      if (part > 0) return dots + tail.left(part) + dots;
    }
  }
  return fm.elidedText(text, Qt::ElideRight, room);
}

}  // namespace

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || detached_ ? 0 : grid_.RecordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || detached_ ? 0 : grid_.ColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (detached_) return {};
  int rec = index.row(), col = index.column();
  if (col < 0 || col >= grid_.ColumnCount() || rec < 0 || rec >= grid_.RecordCount()) {
    return {};
  }
  const forms::GridColumn& column = grid_.Column(col);
  switch (role) {
    case Qt::DisplayRole:
      return ShownText(index);
    case Qt::EditRole:
      return QString::fromStdString(grid_.CellValue(rec, col));
    case Qt::DecorationRole: {
      const forms::ValueItem* item = column.ItemFor(grid_.CellValue(rec, col));
      if (item == nullptr || item->picture == 0) return {};
      // A picture taller than the row is drawn at the row's height (less its grid line), so
      // that it is never cut at the bottom of the cell.
      QPixmap picture = backend_.Picture(item->picture);
      const int room = std::max(1, Px(grid_.RowHeight()) - 2);
      if (picture.height() > room) picture = picture.scaledToHeight(room, Qt::SmoothTransformation);
      return picture;
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      forms::CellStyle style = grid_.StyleOf(rec, col);
      return ResolveColor(role == Qt::BackgroundRole ? style.back_color : style.fore_color,
                          QPalette());
    }
    case Qt::FontRole:
      return CellFont(grid_.StyleOf(rec, col).bold);
    case Qt::ToolTipRole: {
      // A text cut at its column's edge is shown whole under the pointer.
      const QString text = CellText(index);
      if (grid_.CellCut(rec, col) || ShownText(index) != Padless(text, column.Alignment())) {
        return text;
      }
      return {};
    }
    case Qt::TextAlignmentRole: {
      int a = column.Alignment();
      Qt::Alignment h = a == forms::kAlignRight    ? Qt::AlignRight
                        : a == forms::kAlignCenter ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
      return static_cast<int>(h | Qt::AlignVCenter);
    }
    default:
      break;
  }
  return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (detached_) return {};
  if (o == Qt::Horizontal) {
    if (role == Qt::DisplayRole && section >= 0 && section < grid_.ColumnCount()) {
      std::string lines;
      for (const std::string& line : grid_.Column(section).CaptionLines()) {
        lines += (lines.empty() ? "" : "\n") + line;
      }
      return QString::fromStdString(lines);
    }
    if (role == Qt::FontRole) return MakeFont(grid_.FontName(), grid_.FontSize(), false);
    return {};
  }
  // Record selectors: an arrow on the current record.
  if (role == Qt::DisplayRole) {
    return section == grid_.CurrentRecord() ? QStringLiteral("▶") : QString();
  }
  return {};
}

// The cells are not edited natively: the model edits its current cell (typing, a double-click)
// and the renderer shows its editor over the cell.
Qt::ItemFlags GridModel::flags(const QModelIndex&) const {
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int CellTextMargin() { return (Px(forms::kCellMargin) - 1) / 2; }

std::string GridModel::ModelText(int rec, int col) const {
  const forms::ValueItem* item = grid_.Column(col).ItemFor(grid_.CellValue(rec, col));
  if (item != nullptr && item->picture != 0) return item->text;
  return grid_.CellText(rec, col);
}

QString GridModel::CellText(const QModelIndex& index) const {
  return QString::fromStdString(ModelText(index.row(), index.column()));
}

const QFont& GridModel::CellFont(bool bold) const {
  if (!fonts_made_ || font_name_ != grid_.FontName() || font_size_ != grid_.FontSize() ||
      font_bold_ != grid_.FontBold()) {
    font_name_ = grid_.FontName();
    font_size_ = grid_.FontSize();
    font_bold_ = grid_.FontBold();
    fonts_[0] = MakeFont(font_name_, font_size_, font_bold_);
    fonts_[1] = MakeFont(font_name_, font_size_, true);
    fonts_made_ = true;
    shown_.clear();
  }
  return fonts_[bold || font_bold_ ? 1 : 0];
}

QString GridModel::ShownText(const QModelIndex& index) const {
  const int rec = index.row(), col = index.column();
  if (detached_ || col < 0 || col >= grid_.ColumnCount() || rec < 0 || rec >= grid_.RecordCount()) {
    return {};
  }
  const forms::GridColumn& column = grid_.Column(col);
  std::string text = ModelText(rec, col);
  const int alignment = column.Alignment();
  const int room = Px(column.Width()) - Px(forms::kCellMargin);
  const bool bold = grid_.StyleOf(rec, col).bold;
  const QFont& font = CellFont(bold);
  const std::size_t at = static_cast<std::size_t>(rec) * grid_.ColumnCount() + col;
  if (at >= shown_.size()) {
    shown_.resize(static_cast<std::size_t>(grid_.RecordCount()) * grid_.ColumnCount());
  }
  ShownCell& cell = shown_[at];
  if (cell.text != text || cell.alignment != alignment || cell.room != room || cell.bold != bold) {
    const QString padless = Padless(QString::fromStdString(text), alignment);
    const QFontMetrics fm(font);
    cell.shown = fm.horizontalAdvance(padless) <= room ? padless : CutToRoom(padless, fm, room);
    cell.text = std::move(text);
    cell.alignment = alignment;
    cell.room = room;
    cell.bold = bold;
  }
  return cell.shown;
}

bool GridModel::TypingCell(const QModelIndex& index) const {
  return !detached_ && index.row() == grid_.CurrentRecord() && index.column() == grid_.Col() &&
         grid_.CurrentCellEditable();
}

GridModel::Look GridModel::LookOf(int rec, int col) const {
  Look look;
  if (detached_ || col < 0 || col >= grid_.ColumnCount() || rec < 0 || rec >= grid_.RecordCount()) {
    return look;
  }
  const std::string value = grid_.CellValue(rec, col);
  const forms::ValueItem* item = grid_.Column(col).ItemFor(value);
  look.picture = item != nullptr ? item->picture : 0;
  look.text = item != nullptr && (item->picture != 0 || !item->text.empty()) ? item->text : value;
  const forms::CellStyle style = grid_.StyleOf(rec, col);
  look.back = style.back_color;
  look.fore = style.fore_color;
  look.bold = style.bold;
  look.typing = TypingCell(index(rec, col));
  return look;
}

bool GridModel::TellAddedRows() {
  if (detached_) return true;
  const int rows = rowCount();
  if (columnCount() != told_columns_ || rows < told_rows_) return false;
  if (rows > told_rows_) {
    beginInsertRows(QModelIndex(), told_rows_, rows - 1);
    told_rows_ = rows;
    endInsertRows();
  }
  return true;
}
}  // namespace forms_qt
