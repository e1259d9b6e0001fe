// The native widgets of the Qt renderer that need behaviour of their own: the form window (close
// box, activation, user resize), the combo box (DropDown before the list opens) and the grid's
// table model over forms::Grid. Internal to the renderer.
#ifndef PLATFORM_FORMS_QT_WIDGETS_H_
#define PLATFORM_FORMS_QT_WIDGETS_H_

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace forms_qt {

class QtBackend;

class FormWindow : public QWidget {
 public:
  FormWindow(QtBackend& backend, forms::Form& form);
  forms::Form& Model() const { return form_; }
  // The client area: the parent of the form's controls, below the menu bar.
  QWidget* Client() const { return client_; }
  // Set while the renderer itself closes or resizes the window.
  bool internal_ = false;
  // The window system moved or resized the window and the form has not heard of it yet: the
  // window's geometry is newer than the form's.
  bool GeometryReportPending() const { return geometry_report_pending_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void ReportGeometryLater();
  // A close request to the native window; true: taken.
  bool WindowClosed(QEvent* e);
  QtBackend& backend_;
  forms::Form& form_;
  QWidget* client_;
  bool geometry_report_pending_ = false;
};

// A Line control: a transparent widget over the line's bounding box (widened by the pen) that
// draws the line from the model; mouse events pass through to what lies below.
class LineWidget : public QWidget {
 public:
  LineWidget(const forms::Line& model, QWidget* parent);
  // Places the widget over the line as the model has it now.
  void Place();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const forms::Line& model_;
};

class Combo : public QComboBox {
 public:
  Combo(QtBackend& backend, forms::ComboBox& model, QWidget* parent);
  void showPopup() override;

 private:
  QtBackend& backend_;
  forms::ComboBox& model_;
};

// The pixels a grid cell keeps on each side of its text (forms::kCellMargin is both sides and
// the grid line).
int CellTextMargin();

class GridModel : public QAbstractTableModel {
 public:
  GridModel(QtBackend& backend, forms::Grid& grid) : backend_(backend), grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The text a cell shows: its blanks on the side away from its alignment dropped (they only
  // pad it), and where it is wider than its column, cut with an ellipsis at the cut. Kept for the
  // cell's text, alignment, width and font: a drawing asks it of every cell shown, and a text
  // shown before is not measured again.
  QString ShownText(const QModelIndex& index) const;
  // The text of a cell as the model has it (a value item's text).
  QString CellText(const QModelIndex& index) const;
  // Whether what is typed goes into this cell: the current cell of the current row, editable.
  bool TypingCell(const QModelIndex& index) const;
  // What a cell's drawing is made of, besides its row being the current one: compared with
  // what the cell was drawn from, it tells whether the cell shows what it should.
  struct Look {
    std::string text;
    forms::Color back = 0;
    forms::Color fore = 0;
    bool bold = false;
    forms::PictureId picture = 0;
    bool typing = false;
    bool operator==(const Look&) const = default;
  };
  Look LookOf(int rec, int col) const;
  // The view told that every row and column may have changed.
  void Reset() {
    beginResetModel();
    told_rows_ = rowCount();
    told_columns_ = columnCount();
    endResetModel();
  }
  // The view told of the rows the grid has now where that needs no reset: the same columns and
  // rows added at the end (told as inserted, so that the rows before them keep their layout).
  // False where only a reset tells the change.
  bool TellAddedRows();
  bool Detached() const { return detached_; }
  // The model's grid is going away (the program's forms are destroyed before the renderer): from
  // now on the table is empty and never reads the grid again.
  void Detach() {
    beginResetModel();
    detached_ = true;
    told_rows_ = told_columns_ = 0;
    endResetModel();
  }

 private:
  // A cell's text as the model has it (a value item's text where the item has a picture).
  std::string ModelText(int rec, int col) const;
  // The cells' font, plain or bold; made again when the grid's font changes, the shown texts
  // worked out in the old one dropped with it.
  const QFont& CellFont(bool bold) const;

  QtBackend& backend_;
  forms::Grid& grid_;
  bool detached_ = false;
  // The rows and columns the view was last told of; -1 until the first reset.
  int told_rows_ = -1;
  int told_columns_ = -1;
  // The shown text of each cell (by record and column) with what it was worked out from.
  struct ShownCell {
    std::string text;
    int alignment = 0;
    int room = -1;
    bool bold = false;
    QString shown;
  };
  mutable std::vector<ShownCell> shown_;
  // The grid's font the cells' fonts were made of.
  mutable std::string font_name_;
  mutable double font_size_ = 0;
  mutable bool font_bold_ = false;
  mutable bool fonts_made_ = false;
  mutable QFont fonts_[2];
};

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_WIDGETS_H_
