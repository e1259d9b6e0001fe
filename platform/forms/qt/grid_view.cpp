// Grids on the Qt renderer: a QTableView over the model's grid (widgets.h: GridModel), its
// current cell, its scrolling, its column edges and its mouse.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>
#include <utility>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"
#include "platform/forms/qt/widgets.h"

namespace forms_qt {

namespace {

// Every cell's text on one line, inside the cell's margins: a text wider than its column shows an
// ellipsis where it is cut (the model's GridModel::ShownText: at its end, or before a qualifier
// in brackets that it keeps), never on a second line the row has no room for.
//
// The current row's cells: a cell of the window's colour shows the highlight (paler while the
// grid has not the focus); a cell the program coloured (a chosen row, the NO column) keeps its
// colours, and the row a frame of the highlight colour around it, so that a chosen row looks
// chosen while it is the current row too. The cell that typing goes into (the current cell, where
// it can be edited) keeps its own colours inside a frame of its own: the clerk sees where the
// digits go.
class CurrentRowDelegate : public QStyledItemDelegate {
 public:
  explicit CurrentRowDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    PaintLook(painter, option, index);
    Drawn(index, option);
  }

 private:
  void PaintLook(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const {
    QVariant back = index.data(Qt::BackgroundRole);
    const bool coloured =
        back.canConvert<QColor>() && back.value<QColor>() != option.palette.color(QPalette::Base);
    const auto* model = dynamic_cast<const GridModel*>(index.model());
    const bool typing = model != nullptr && model->TypingCell(index);
    if (!(option.state & QStyle::State_Selected)) {
      PaintCell(painter, option, index);
      return;
    }
    if (!coloured && !typing) {
      // Without the focus the highlight is paler, so that the grid shows when it has it.
      QStyleOptionViewItem pale(option);
      QWidget* focus = QApplication::focusWidget();
      if (focus != view_ && !view_->isAncestorOf(focus)) {
        const QColor high = option.palette.color(QPalette::Highlight);
        const QColor base = option.palette.color(QPalette::Base);
        pale.palette.setColor(QPalette::Highlight, QColor((high.red() + 2 * base.red()) / 3,
                                                          (high.green() + 2 * base.green()) / 3,
                                                          (high.blue() + 2 * base.blue()) / 3));
        pale.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Text));
      }
      PaintCell(painter, pale, index);
      return;
    }
    QStyleOptionViewItem own(option);
    own.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    PaintCell(painter, own, index);
    const QColor frame = option.palette.color(QPalette::Highlight);
    const QRect r = option.rect;
    constexpr int kFrame = 2;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), kFrame), frame);
    painter->fillRect(QRect(r.left(), r.bottom() - kFrame + 1, r.width(), kFrame), frame);
    const QHeaderView* header = view_->horizontalHeader();
    const int at = header->visualIndex(index.column());
    auto shown = [&](int visual) {
      return visual >= 0 && visual < header->count() &&
             !header->isSectionHidden(header->logicalIndex(visual));
    };
    int before = at - 1, after = at + 1;
    while (before >= 0 && !shown(before)) --before;
    while (after < header->count() && !shown(after)) ++after;
    if (before < 0 || typing) {
      painter->fillRect(QRect(r.left(), r.top(), kFrame, r.height()), frame);
    }
    if (after >= header->count() || typing) {
      painter->fillRect(QRect(r.right() - kFrame + 1, r.top(), kFrame, r.height()), frame);
    }
  }

  // What the cell was drawn from, for the grid's comparison after a change (GridTable).
  void Drawn(const QModelIndex& index, const QStyleOptionViewItem& option) const;

  // The cell as the style draws it, its text drawn here: one line, cut with an ellipsis. A cell
  // with a picture is the style's alone.
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const auto* model = dynamic_cast<const GridModel*>(index.model());
    if (model == nullptr || (cell.features & QStyleOptionViewItem::HasDecoration)) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    cell.text.clear();
    QStyle* style = view_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);
    const QString text = model->ShownText(index);
    if (text.isEmpty()) return;
    const bool selected = cell.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(
        cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int margin = CellTextMargin();
    painter->drawText(cell.rect.adjusted(margin, 0, -margin, 0),
                      static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine, text);
    painter->restore();
  }

  QTableView* view_;
};

// A grid's header: its depth across (the column headers' height, the record selectors' width) is
// the model's, fixed. Its size hint, which the view asks for at every fitting of its scroll bars
// and which Qt works out by measuring the text of up to two hundred sections, is then that depth.
class GridHeader : public QHeaderView {
 public:
  GridHeader(Qt::Orientation o, QWidget* parent) : QHeaderView(o, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
  }
  QSize sizeHint() const override {
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight()) {
      return {length(), minimumHeight()};
    }
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth()) {
      return {minimumWidth(), length()};
    }
    return QHeaderView::sizeHint();
  }

 protected:
  // Sections that are not highlighted (the column captions) show nothing of the current cell or
  // the selected row: they are not drawn again when these move (Qt would draw every caption from
  // the first selected column to the last).
  void currentChanged(const QModelIndex& current, const QModelIndex& old) override {
    if (highlightSections()) QHeaderView::currentChanged(current, old);
  }
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    if (highlightSections()) QHeaderView::selectionChanged(selected, deselected);
  }
};

// A widget that takes no updates while it lives (one that already takes none is left so). The
// attribute is set and cleared directly: setUpdatesEnabled(true) draws the whole widget again.
class UpdatesHeld {
 public:
  explicit UpdatesHeld(QWidget* w) : w_(w->testAttribute(Qt::WA_UpdatesDisabled) ? nullptr : w) {
    if (w_ != nullptr) w_->setAttribute(Qt::WA_UpdatesDisabled, true);
  }
  ~UpdatesHeld() {
    if (w_ != nullptr) w_->setAttribute(Qt::WA_UpdatesDisabled, false);
  }
  UpdatesHeld(const UpdatesHeld&) = delete;
  UpdatesHeld& operator=(const UpdatesHeld&) = delete;

 private:
  QWidget* w_;
};

// The grid's table view. A shown grid lays its rows out as soon as the renderer has shown a
// change: left to the next drawing, the layout would have the whole grid drawn a second time. A
// hidden grid (a form being loaded, its columns set up one by one) is shown whole once, as it is
// shown: its rows, columns and position then, laid out once.
//
// After a change the grid draws again only the rows that would look otherwise than they were
// drawn: each cell's look (text, colours, picture, whether it is highlighted) is kept as it is
// drawn, and compared once, after the changes of a turn of the loop, with the look the model
// gives it now. A cell drawn only in part is taken as not drawn. Rows added at the end are laid
// out without the rows before them drawn again; a reset draws everything.
class GridTable : public QTableView {
 public:
  // shown: the grid shown whole (as the table is shown); place: its position shown (the first
  // row, the current cell, the editor).
  GridTable(QWidget* parent, std::function<void()> shown, std::function<void()> place)
      : QTableView(parent), shown_(std::move(shown)), place_(std::move(place)) {
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
  }
  // The scroll range and the headers follow the rows and the size; the first row in view stays
  // whole at the top.
  void updateGeometries() override {
    QTableView::updateGeometries();
    KeepFirstRowWhole();
  }

  void setModel(QAbstractItemModel* model) override {
    QTableView::setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
      drawn_.clear();
      arrow_row_ = kUnknown;
      keep_cells_ = false;
    });
  }

  // The rows were added at the end and no column changed: the layout they bring leaves the rows
  // already drawn as they are drawn (those whose look changed are drawn again by the comparison).
  // A reset lays out and draws everything.
  void KeepCellsAtLayout() { keep_cells_ = true; }
  // The layout a change left pending, at once.
  void LayOut() {
    executeDelayedItemsLayout();
    keep_cells_ = false;
  }
  void doItemsLayout() override {
    if (keep_cells_) {
      keep_cells_ = false;
      updateGeometries();
      return;
    }
    QTableView::doItemsLayout();
  }

  // The grid's position shown and its rows compared with the model, once after the changes of
  // this turn of the loop and before the drawing (which the window system asks for at a lower
  // priority): a refresh that puts the current row on the first row and a move back to where it
  // was scroll nothing, and a row changed twice is drawn once.
  void PlaceSoon() {
    if (place_posted_) return;
    place_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          const auto* model = static_cast<const GridModel*>(this->model());
          if (model != nullptr && !model->Detached()) {
            if (place_) place_();
            DrawChangedRows();
          }
          place_posted_ = false;
        },
        Qt::QueuedConnection);
  }

  void NoteDrawn(const QModelIndex& index, const QRect& cell, bool selected) {
    const auto* model = static_cast<const GridModel*>(index.model());
    const std::size_t at = CellAt(index.row(), index.column());
    if (at >= drawn_.size()) drawn_.resize(at + 1);
    DrawnCell& d = drawn_[at];
    d.known = WholeInPainting(cell);
    if (!d.known) return;
    d.look = model->LookOf(index.row(), index.column());
    d.selected = selected;
    d.pale = selected && !HasFocusWithin();
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QTableView::showEvent(e);
    if (shown_) shown_();
  }
  void paintEvent(QPaintEvent* e) override {
    painting_ = e->region();
    QTableView::paintEvent(e);
    painting_ = QRegion();
  }
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    KeepFirstRowWhole();
  }
  // The rows whose highlight changed are drawn by the comparison of the rows once a turn of the
  // loop, not at each move of the selection: rows bound again stand on the first row for a
  // moment before the program moves on, and the first row is not drawn for it.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    const UpdatesHeld held(viewport());
    QTableView::selectionChanged(selected, deselected);
    PlaceSoon();
  }

 private:
  static constexpr int kUnknown = -2;
  struct DrawnCell {
    bool known = false;
    GridModel::Look look;
    bool selected = false;
    bool pale = false;
  };

  // The row the scroll bar stands on starts at the top of the cells. At the end of its range the
  // view would put the last row at the bottom edge instead, which cuts the first row in view of a
  // grid that is no whole number of rows high (a maximised window's): the rows stay whole at the
  // top, and what is left below the last row stays empty.
  void KeepFirstRowWhole() {
    QHeaderView* rows = verticalHeader();
    const int first = verticalScrollBar()->value();
    if (first < 0 || first >= rows->count()) return;
    const int top = rows->sectionPosition(rows->logicalIndex(first));
    const int offset = rows->offset();
    if (top == offset) return;
    rows->setOffset(top);
    viewport()->scroll(0, offset - top);
  }

  std::size_t CellAt(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(model()->columnCount()) +
           static_cast<std::size_t>(column);
  }
  // Whether the part of the cell that the viewport shows is all in the area being drawn.
  bool WholeInPainting(const QRect& cell) const {
    const QRect shown = cell.intersected(viewport()->rect());
    if (painting_.rectCount() == 1) return painting_.boundingRect().contains(shown);
    return QRegion(shown).subtracted(painting_).isEmpty();
  }
  bool HasFocusWithin() const {
    QWidget* focus = QApplication::focusWidget();
    return focus == this || isAncestorOf(focus);
  }
  bool LooksAsDrawn(int row) const {
    const auto* model = static_cast<const GridModel*>(this->model());
    const QItemSelectionModel* selection = selectionModel();
    const bool pale = !HasFocusWithin();
    for (int col = 0; col < model->columnCount(); ++col) {
      if (isColumnHidden(col)) continue;
      const std::size_t at = CellAt(row, col);
      if (at >= drawn_.size() || !drawn_[at].known) return false;
      const DrawnCell& d = drawn_[at];
      const bool selected = selection->isSelected(model->index(row, col));
      if (d.selected != selected || (selected && d.pale != pale) ||
          !(d.look == model->LookOf(row, col))) {
        return false;
      }
    }
    return true;
  }
  void DrawChangedRows() {
    if (!isVisible() || model() == nullptr) return;
    const int rows = model()->rowCount();
    const int first = rowAt(0);
    if (first >= 0) {
      int last = rowAt(viewport()->height() - 1);
      if (last < 0) last = rows - 1;
      for (int row = first; row <= last; ++row) {
        if (!LooksAsDrawn(row)) {
          viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        }
      }
    }
    // The record selectors: the arrow where it was and where it is now.
    const int arrow = currentIndex().isValid() ? currentIndex().row() : -1;
    if (arrow != arrow_row_) {
      QHeaderView* selectors = verticalHeader();
      if (arrow_row_ == kUnknown) {
        selectors->viewport()->update();
      } else {
        for (int row : {arrow_row_, arrow}) {
          if (row < 0 || row >= rows) continue;
          selectors->viewport()->update(0, selectors->sectionViewportPosition(row),
                                        selectors->viewport()->width(),
                                        selectors->sectionSize(row));
        }
      }
      arrow_row_ = arrow;
    }
  }

  std::function<void()> shown_;
  std::function<void()> place_;
  bool keep_cells_ = false;
  bool place_posted_ = false;
  QRegion painting_;
  std::vector<DrawnCell> drawn_;
  int arrow_row_ = kUnknown;
};

void CurrentRowDelegate::Drawn(const QModelIndex& index, const QStyleOptionViewItem& option) const {
  static_cast<GridTable*>(view_)->NoteDrawn(index, option.rect,
                                            option.state & QStyle::State_Selected);
}

void PlaceGrid(QtBackend& b, forms::Grid& g, ControlView& cv);

}  // namespace

QWidget* CreateGridView(QtBackend& b, forms::Grid& g, ControlView& cv, QWidget* parent) {
  forms::UserInput* in = &g.App().Input();
  QtBackend* backend = &b;
  ControlView* grid_view = &cv;
  auto* view = new GridTable(
      parent, [backend, &g, grid_view] { ShowGridView(*backend, g, *grid_view); },
      [backend, &g, grid_view] { PlaceGrid(*backend, g, *grid_view); });
  cv.grid_model = new GridModel(b, g);
  view->setModel(cv.grid_model);
  view->setParent(parent);
  cv.grid_model->setParent(view);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The first row shown is the model's (FirstRow, which keeps the current row in view): the view
  // does not scroll to its current cell of its own.
  view->setAutoScroll(false);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setMinimumSectionSize(1);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setMinimumSectionSize(1);
  view->setItemDelegate(new CurrentRowDelegate(view));
  view->setWordWrap(false);
  // What the cells and the captions show stays where it is when their size changes (the scroll
  // bar that comes with the first row past the grid's height, a resize): only what the change
  // uncovers and the columns that changed are drawn again.
  view->viewport()->setAttribute(Qt::WA_StaticContents, true);
  view->horizontalHeader()->viewport()->setAttribute(Qt::WA_StaticContents, true);
  // The in-place editor: a line edit over the current cell that only shows the model's edit; the
  // mouse goes through it to the cell below.
  auto* editor = new QLineEdit(view->viewport());
  editor->setObjectName(QStringLiteral("cell editor"));
  editor->setFrame(false);
  editor->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  editor->setAttribute(Qt::WA_InputMethodEnabled, true);
  editor->hide();
  cv.grid_editor = editor;
  QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, [backend, in, &g](int v) {
    if (!backend->Syncing()) in->GridScroll(g, v).IgnoreError();
  });
  // A column edge dragged by the user: the width goes to the model (GridColumnResize, with
  // ColResize) when the button is released, so that the layout the program saves is the one
  // on screen.
  QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized,
                   [backend, &g, grid_view](int i, int, int px) {
                     if (backend->Syncing() || i >= g.ColumnCount()) return;
                     grid_view->resizing_col = i;
                     grid_view->resizing_px = px;
                   });
  return view;
}

namespace {

// What the showing of the columns changed: the grid's layout (a header's depth, the row height,
// a column shown or hidden), or only the widths of columns. A column widened or narrowed is drawn
// again where it was and where it is; the columns after it only move (the spare column takes up
// the difference, so that the columns after it stay where they are): what they show is moved as
// it was drawn, not drawn again.
struct ColumnsChange {
  struct Span {
    int left;
    int right;
  };
  bool layout = false;
  // Across the viewport, what is drawn again: the columns widened or narrowed where they are
  // now, and where they were, but for what the moved columns cover now.
  QRegion redraw;
  // The columns that only moved, side by side and all by one distance: their old span.
  std::optional<Span> moved;
  int moved_by = 0;
  bool Any() const { return layout || !redraw.isEmpty() || moved.has_value(); }
  // The moved columns' old places and new.
  Span MovedReach() const {
    return {moved->left + std::min(0, moved_by), moved->right + std::max(0, moved_by)};
  }
};

// The headers and the columns as the model has them: sizes, visibility, widths. They are set with
// the headers' signals held: told of each, the view would draw the resized columns once more on a
// timer of its own, after the drawing that follows the change. The captions take no updates
// while the widths are set: the header would draw every caption from the first one resized to
// its right end again, where most only moved (ShowMovedColumns draws what changed).
ColumnsChange ShowGridColumns(forms::Grid& g, GridTable* view) {
  const QSignalBlocker rows(view->verticalHeader());
  const QSignalBlocker columns(view->horizontalHeader());
  QHeaderView* selectors = view->verticalHeader();
  QHeaderView* captions = view->horizontalHeader();
  ColumnsChange change;
  auto set = [&change](auto now, auto wanted, auto apply) {
    if (now != wanted) {
      apply(wanted);
      change.layout = true;
    }
  };
  set(selectors->defaultSectionSize(), std::max(1, Px(g.RowHeight())),
      [selectors](int px) { selectors->setDefaultSectionSize(px); });
  set(selectors->isVisibleTo(view), g.RecordSelectors(),
      [selectors](bool v) { selectors->setVisible(v); });
  const int selector_width = Px(g.RecordSelectorWidth());
  set(selectors->minimumWidth() == selector_width && selectors->maximumWidth() == selector_width,
      true, [selectors, selector_width](bool) { selectors->setFixedWidth(selector_width); });
  set(captions->isVisibleTo(view), g.ColumnHeaders(),
      [captions](bool v) { captions->setVisible(v); });
  const int caption_height = std::max(1, Px(g.HeaderHeight()));
  set(captions->minimumHeight() == caption_height && captions->maximumHeight() == caption_height,
      true, [captions, caption_height](bool) { captions->setFixedHeight(caption_height); });
  for (int i = 0; i < g.ColumnCount(); ++i) {
    set(view->isColumnHidden(i), !g.Column(i).Visible(),
        [view, i](bool hidden) { view->setColumnHidden(i, hidden); });
  }
  // The widths, each column's place before and after noted where it moved.
  std::vector<ColumnsChange::Span> before(static_cast<std::size_t>(g.ColumnCount()));
  for (int i = 0; i < g.ColumnCount(); ++i) {
    const int at = captions->sectionViewportPosition(i);
    before[static_cast<std::size_t>(i)] = {at, at + captions->sectionSize(i)};
  }
  {
    const UpdatesHeld held(captions->viewport());
    for (int i = 0; i < g.ColumnCount(); ++i) {
      if (view->isColumnHidden(i)) continue;  // a hidden section's size is none
      if (captions->sectionSize(i) != Px(g.Column(i).Width())) {
        captions->resizeSection(i, Px(g.Column(i).Width()));
      }
    }
  }
  // Spans across the viewport as rectangles one pixel high.
  auto across = [](ColumnsChange::Span span) {
    return QRect(span.left, 0, span.right - span.left, 1);
  };
  QRegion left_behind;  // where the widened or narrowed columns were
  bool one_move = true;  // the moved columns are side by side and moved by one distance
  for (int i = 0; i < g.ColumnCount(); ++i) {
    if (view->isColumnHidden(i)) continue;  // shows nothing
    const ColumnsChange::Span was = before[static_cast<std::size_t>(i)];
    const int at = captions->sectionViewportPosition(i);
    const ColumnsChange::Span now{at, at + captions->sectionSize(i)};
    if (now.left == was.left && now.right == was.right) continue;
    if (now.right - now.left != was.right - was.left) {
      change.redraw += across(now);
      left_behind += across(was);
    } else if (!change.moved) {
      change.moved = was;
      change.moved_by = now.left - was.left;
    } else if (change.moved->right == was.left && change.moved_by == now.left - was.left) {
      change.moved->right = was.right;
    } else {
      one_move = false;
      change.redraw += across(now);
      left_behind += across(was);
    }
  }
  if (!one_move) {
    // Moved by more than one distance: drawn again, all of them.
    change.redraw += across(change.MovedReach());
    change.moved.reset();
  }
  if (change.moved) {
    left_behind -= across({change.moved->left + change.moved_by,
                           change.moved->right + change.moved_by});
  }
  change.redraw += left_behind;
  return change;
}

// The cells and the captions of the columns that changed drawn again (all of them after a change
// of the layout). What the columns that only moved show is moved with them, and the strip they
// uncover drawn; under the in-place editor, which stays where it is, they are drawn again.
void ShowMovedColumns(GridTable& view, const ColumnsChange& columns, const QWidget* editor) {
  QWidget* cells = view.viewport();
  QWidget* captions = view.horizontalHeader()->viewport();
  if (columns.layout) {
    cells->update();
    captions->update();
    return;
  }
  const bool editing = editor != nullptr && editor->isVisible();
  for (QWidget* w : {cells, captions}) {
    if (columns.moved) {
      const ColumnsChange::Span reach = columns.MovedReach();
      const QRect area(reach.left, 0, reach.right - reach.left, w->height());
      if (editing && w == cells) {
        w->update(area);
      } else {
        w->scroll(columns.moved_by, 0, area);
      }
    }
    for (const QRect& span : columns.redraw) w->update(span.left(), 0, span.width(), w->height());
  }
}

// The current cell: its row highlighted (the view's current index), at once, so that the view
// answers for it as the model does.
void ShowGridCurrent(forms::Grid& g, ControlView& cv) {
  auto* view = static_cast<GridTable*>(cv.widget);
  const int rec = g.CurrentRecord();
  if (rec >= 0 && rec < cv.grid_model->rowCount() && g.Col() >= 0 && g.Col() < g.ColumnCount()) {
    const QModelIndex idx = cv.grid_model->index(rec, g.Col());
    if (view->currentIndex() != idx || !view->selectionModel()->isRowSelected(rec, {})) {
      view->selectionModel()->setCurrentIndex(
          idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  } else if (view->selectionModel()->hasSelection() || view->currentIndex().isValid()) {
    view->selectionModel()->clear();
  }
}

// The first visible row after the layout the change left pending (the scroll range is the new
// rows'), the current cell and the editor over it.
void PlaceGrid(QtBackend& b, forms::Grid& g, ControlView& cv) {
  SyncScope sync(b);
  auto* view = static_cast<GridTable*>(cv.widget);
  if (!view->isVisible()) return;  // shown as it is shown
  view->LayOut();
  view->verticalScrollBar()->setValue(g.FirstRow());
  ShowGridCurrent(g, cv);
  ShowGridEditor(b, g, cv);
}

}  // namespace

void ShowGridView(QtBackend&, forms::Grid& g, ControlView& cv) {
  auto* view = static_cast<GridTable*>(cv.widget);
  if (!view->isVisible()) return;  // shown whole as it is shown
  // The reset leaves every row and column at the headers' default size: they take the model's
  // after it. The rows are laid out once, in PlaceGrid.
  cv.grid_model->Reset();
  ShowGridColumns(g, view);
  view->horizontalHeader()->viewport()->update();
  ShowGridCurrent(g, cv);
  RepaintGrid(cv);
}

void ShowGridRows(QtBackend& b, forms::Grid& g, ControlView& cv) {
  auto* view = static_cast<GridTable*>(cv.widget);
  if (!view->isVisible()) return;  // shown whole as it is shown
  // Rows added at the end: the rows already drawn are drawn again only where they changed, and
  // where columns moved (a column widened for a wider number, the spare column narrowed for the
  // scroll bar that the first row past the grid's height brings), only the moved columns. Any
  // other change is shown whole.
  if (!cv.grid_model->TellAddedRows()) {
    ShowGridView(b, g, cv);
    return;
  }
  const ColumnsChange columns = ShowGridColumns(g, view);
  if (columns.layout) {
    ShowGridView(b, g, cv);
    return;
  }
  view->KeepCellsAtLayout();
  // The columns moved before the scroll bar that may come narrows the cells: a column moved
  // from the right end keeps what it showed there.
  ShowMovedColumns(*view, columns, cv.grid_editor);
  if (columns.Any()) view->updateGeometries();
  ShowGridCurrent(g, cv);
  RepaintGrid(cv);
}

void ShowGridGeometry(QtBackend&, forms::Grid& g, ControlView& cv) {
  auto* view = static_cast<GridTable*>(cv.widget);
  if (!view->isVisible()) return;  // shown whole as it is shown
  // The rows stay as they are: only the columns that take the room left (and the captions that
  // wrap in it) follow the grid's new size, and the scroll bars its viewport's.
  const ColumnsChange columns = ShowGridColumns(g, view);
  view->updateGeometries();
  view->horizontalHeader()->viewport()->update();
  ShowMovedColumns(*view, columns, cv.grid_editor);
  RepaintGrid(cv);
}

void ShowGridPosition(QtBackend& b, forms::Grid& g, ControlView& cv) {
  SyncScope sync(b);
  if (!cv.widget->isVisible()) return;  // shown as it is shown
  ShowGridCurrent(g, cv);
  ShowGridEditor(b, g, cv);
}

void ShowGridEditor(QtBackend& b, forms::Grid& g, ControlView& cv) {
  SyncScope sync(b);
  auto* view = static_cast<QTableView*>(cv.widget);
  auto* editor = static_cast<QLineEdit*>(cv.grid_editor);
  if (editor == nullptr) return;
  int rec = g.CurrentRecord();
  bool open = g.EditActive() && rec >= 0 && rec < cv.grid_model->rowCount() && g.Col() >= 0 &&
              g.Col() < g.ColumnCount();
  QRect cell = open ? view->visualRect(cv.grid_model->index(rec, g.Col())) : QRect();
  if (!open || !cell.isValid()) {
    bool had_focus = editor->hasFocus();
    editor->hide();
    if (had_focus) view->setFocus(Qt::OtherFocusReason);
    RepaintGrid(cv);
    return;
  }
  editor->setGeometry(cell);
  editor->setFont(MakeFont(g.FontName(), g.FontSize(), g.FontBold()));
  editor->setAlignment(AlignOf(g.Column(g.Col()).Alignment()) | Qt::AlignVCenter);
  editor->setText(Q(g.Text()));
  if (g.SelLength() > 0) {
    editor->setSelection(g.SelStart(), g.SelLength());
  } else {
    editor->setCursorPosition(g.SelStart());
  }
  editor->show();
  editor->raise();
  if (g.HasFocus()) editor->setFocus(Qt::OtherFocusReason);
  RepaintGrid(cv);
}

void RepaintGrid(ControlView& cv) { static_cast<GridTable*>(cv.widget)->PlaceSoon(); }

QWidget* GridFocusWidget(forms::Grid& g, ControlView& cv) {
  if (g.EditActive() && cv.grid_editor != nullptr && cv.grid_editor->isVisible()) {
    return cv.grid_editor;
  }
  return cv.widget;
}

bool GridMouse(QtBackend& b, forms::UserInput& in, forms::Grid& g, QWidget* cw, QWidget* w,
               QMouseEvent* m) {
  auto* view = static_cast<QTableView*>(cw);
  QPoint vp = view->viewport()->mapFromGlobal(m->globalPosition().toPoint());
  QPoint at = cw->mapFromGlobal(m->globalPosition().toPoint());
  forms::Twips x = TwipsOf(at.x()), y = TwipsOf(at.y());
  int shift = ShiftOf(m->modifiers());
  bool in_cells = view->viewport()->rect().contains(vp);
  QModelIndex idx = in_cells ? view->indexAt(vp) : QModelIndex();
  if (!idx.isValid()) {
    // Header, record selectors, the empty area: MouseDown and MouseUp only. The header keeps
    // its native column dragging.
    // An ignored press travels on to the parents (header viewport, header, grid): take it once,
    // where it was first delivered.
    auto* area = w->parentWidget() != nullptr
                     ? qobject_cast<QAbstractScrollArea*>(w->parentWidget())
                     : nullptr;
    if (area == nullptr || area->viewport() != w) return in_cells;
    if (m->type() == QEvent::MouseButtonPress) {
      in.MouseDown(g, ButtonOf(m->button()), shift, x, y).IgnoreError();
    } else if (m->type() == QEvent::MouseButtonRelease) {
      in.MouseUp(g, ButtonOf(m->button()), shift, x, y).IgnoreError();
      ControlView* cv = b.ViewOf(g);
      if (cv != nullptr && cv->resizing_col >= 0) {
        // The drag of a column edge ends: one resize for the model, which may refuse it.
        int col = cv->resizing_col;
        cv->resizing_col = -1;
        in.GridColumnResize(g, col, TwipsOf(cv->resizing_px)).IgnoreError();
        if (b.ViewOf(g) == cv) b.Apply(g, forms::Property::kGridColumns);
      }
    }
    return in_cells;
  }
  if (m->type() == QEvent::MouseButtonPress) {
    in.GridClick(g, idx.row(), idx.column(), ButtonOf(m->button())).IgnoreError();
  } else if (m->type() == QEvent::MouseButtonDblClick && idx.isValid()) {
    // The second press of a double-click on the cell the first one made current: DblClick, and
    // the model opens the cell's editor (the renderer shows it, ShowGridEditor). As with the
    // first press, MouseUp is raised with the press.
    int button = ButtonOf(m->button());
    in.MouseDblClick(g, button, shift, x, y).IgnoreError();
    if (b.WidgetOf(g) == cw) in.MouseUp(g, button, shift, x, y).IgnoreError();
  }
  return true;
}

}  // namespace forms_qt
