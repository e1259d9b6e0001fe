// Data control, record set, text array and the grid that shows either of them.
//
// DataControl: DatabaseName and RecordSource name the rows; Refresh opens them through the
// application's RowSourceProvider (row_source.h) — or re-queries them when they are open already —
// and puts the record set on the first row. The data control's Recordset is the database's own
// record set (row_source.h): its moves, fields, AddNew/Edit/Update and Delete are the work
// database's, with the notifications of the data control and its grids around them. Its position
// is BOF (before the first row), a row 0..RecordCount()-1, or EOF (after the last row); an empty
// set is both BOF and EOF.
//
// Grid: shows the rows of a DataControl (bound mode) or of a TextArray (array mode). In bound mode
// the grid's current record IS the record set's position: moving one moves the other. Row is the
// current row counted from the first visible row (FirstRow), as the original grid counted it;
// CurrentRecord is the absolute 0-based record number (-1 at BOF/EOF).
//
// Delivery rule (why the main screen's delete works): notifications caused by code — Refresh of
// the data control, record-set moves, ReBind, setting Row, Col or FirstRow — are not raised at
// once. They are queued on the application and delivered once each, coalesced (one
// RowColChange per grid, one Reposition per data control however often the code moved), when the
// event handler that caused them returns to the layer, or at DoEvents. The handler then reads the
// position that is current at delivery; last_row/last_col are those before the first queued
// change. Notifications caused by the user (UserInput: a click on a cell, arrow keys in the grid)
// are raised at once. Refresh of the grid itself is a repaint, never a re-query. A column that the
// grid's own RowColChange handler sets, the row staying, is that handler's doing and raises no
// further RowColChange.
#ifndef PLATFORM_FORMS_GRID_H_
#define PLATFORM_FORMS_GRID_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/row_source.h"

namespace forms {

inline constexpr int kErrObjectNotSet = 91;  // a data control whose rows are not open yet
inline constexpr int kErrInvalidUseOfNull = 94;
inline constexpr int kErrNoCurrentRecord = 3021;
inline constexpr int kErrItemNotFound = 3265;

class DataControl;
class Grid;

// The record set of a data control: the database's record set over the control's rows (see the
// file comment). Owned by its DataControl. Before the first successful Refresh there is none:
// the moves and field operations fail with kErrObjectNotSet, and the set reads as empty.
class Recordset {
 public:
  // BOF and EOF of the original (EOF is a C macro, hence the names).
  bool IsBOF() const;
  bool IsEOF() const;
  // Every row of the set, the rows added through it included: the bound grid has read them all.
  int RecordCount() const;
  // 0-based row of the current position; -1 at BOF or EOF.
  int AbsolutePosition() const;
  // Moves (code-caused: the notifications are queued). A pending edit of a bound grid is stored
  // first. MoveFirst and MoveLast on an empty set, MoveNext at EOF and MovePrevious at BOF fail
  // with kErrNoCurrentRecord; Move(n) stops at BOF or EOF. A move ends a pending AddNew or Edit
  // without storing it.
  core::Status MoveFirst();
  core::Status MoveLast();
  core::Status MoveNext();
  core::Status MovePrevious();
  core::Status Move(int n);
  // Puts the position on a row (0-based), or on BOF (-1) / EOF (RecordCount()).
  core::Status SetAbsolutePosition(int row);

  // A field of the current row (of the pending AddNew or Edit), read from the database now: what
  // other code wrote since the last Refresh is seen. Null stays Null. kErrNoCurrentRecord at
  // BOF/EOF, kErrItemNotFound for an unknown field.
  core::Result<FieldValue> Fields(std::string_view field) const;
  // The field as text; a Null field fails with kErrInvalidUseOfNull, as a typed read does.
  core::Result<std::string> Value(std::string_view field) const;
  core::Result<bool> IsNull(std::string_view field) const;
  // AddNew starts a new row with every field Null, Edit a change of the current row; SetField
  // writes into it and Update stores it (the bound grids show it; after AddNew the current row
  // stays the one before it); CancelUpdate drops it. SetField and Update without AddNew or Edit
  // fail with 3020; a set that is no one table's rows refuses them with 3027.
  core::Status AddNew();
  core::Status Edit();
  core::Status SetField(std::string_view field, FieldValue value);
  core::Status Update();
  core::Status CancelUpdate();
  // One field of the current row written and stored: Edit, SetField, Update.
  core::Status SetValue(std::string_view field, std::string_view value);
  // Deletes the current row in the database; the bound grids show it until the next Refresh.
  core::Status Delete();
  // The RowId of the current row; 0 at BOF/EOF.
  std::int64_t Bookmark() const;

  // The open rows; nullptr before the first successful Refresh.
  RowSource* Source() const { return source_.get(); }

 private:
  friend class DataControl;
  friend class Grid;
  explicit Recordset(DataControl& owner) : owner_(owner) {}
  // Runs a move of the source: bound grids store their edits first, then the notifications of a
  // changed position follow.
  core::Status Moved(const std::function<core::Status(RowSource&)>& move, bool by_user);
  core::Status Writing(const std::function<core::Status(RowSource&)>& write);
  int Position() const;
  DataControl& owner_;
  std::unique_ptr<RowSource> source_;
};

class DataControl : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kDataControl; }

  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(std::string_view name);
  const std::string& RecordSource() const { return record_source_; }
  void SetRecordSource(std::string_view source);
  // Opens the rows (when DatabaseName or RecordSource changed since the last open, or nothing is
  // open) or re-queries them, and moves to the first row. Fails when no RowSourceProvider is
  // installed, or with the provider's or the source's status; the old rows then stay.
  core::Status Refresh();
  // Uses the given rows directly instead of the provider (tests, screens that build their rows).
  void SetRowSource(std::unique_ptr<forms::RowSource> source);
  forms::Recordset& Recordset() { return recordset_; }
  const forms::Recordset& Recordset() const { return recordset_; }

  // Raised when the current position changes (queued when code caused it).
  std::function<void()> Reposition;

  std::string DumpState() const override;

  // For the layer: grids bound to this control.
  const std::vector<Grid*>& BoundGrids() const { return grids_; }
  // For the layer: the position moved from old_pos (by code or by the user).
  void PositionMoved(int old_pos, bool by_user);

 protected:
  friend class Form;
  DataControl(Form& form, std::string name, int index, Control* container);

 private:
  friend class Grid;
  void RefreshControl() { Control::Refresh(); }
  std::string database_name_;
  std::string record_source_;
  std::string opened_database_, opened_source_;
  bool injected_ = false;  // rows given by SetRowSource: Refresh re-queries them
  forms::Recordset recordset_;
  std::vector<Grid*> grids_;
};

// A 2-D text array with lower and upper bounds per dimension (rows, columns), the array-bound mode
// of the grid. Out-of-range reads give "", writes are ignored and answer false.
class TextArray {
 public:
  TextArray() = default;
  // Both bounds inclusive; an upper bound below the lower one makes the dimension empty.
  void ReDim(int row_lower, int row_upper, int col_lower, int col_upper);
  int LowerBound(int dim) const { return dim == 1 ? row_lo_ : col_lo_; }
  int UpperBound(int dim) const { return dim == 1 ? row_hi_ : col_hi_; }
  int RowCount() const { return row_hi_ >= row_lo_ ? row_hi_ - row_lo_ + 1 : 0; }
  int ColumnCount() const { return col_hi_ >= col_lo_ ? col_hi_ - col_lo_ + 1 : 0; }
  std::string Value(int row, int col) const;
  bool Set(int row, int col, std::string_view value);

 private:
  int row_lo_ = 0, row_hi_ = -1, col_lo_ = 0, col_hi_ = -1;
  std::vector<std::string> cells_;
};

// The width of a text in a grid's cells or header in a font of `font_size` points. The program's
// fonts are drawn fixed-pitch ("ＭＳ ゴシック" as IPAGothic): a character of one Shift-JIS byte
// (ASCII, half-width katakana) takes half an em, every other character a whole em.
Twips TextWidth(std::string_view text, double font_size);
// What a cell and a header section keep beside their text: two pixels a side and the grid's
// line between two cells.
inline constexpr Twips kCellMargin = 75;
// What the columns of a grid leave free of its width: its frame (a pixel a side) and, where its
// rows overflow its height, a vertical scroll bar.
inline constexpr Twips kGridFrameWidth = 30;
inline constexpr Twips kGridScrollBarWidth = 255;

// How a cell is painted: the column's colours, then whatever FetchCellStyle changes.
struct CellStyle {
  Color back_color = kColorWindow;
  Color fore_color = kColorWindowText;
  bool bold = false;
};

// A value item: a cell whose raw value equals `value` shows `text` or `picture` instead.
struct ValueItem {
  std::string value;
  std::string text;
  PictureId picture = 0;
};

class GridColumn {
 public:
  GridColumn(const GridColumn&) = delete;
  GridColumn& operator=(const GridColumn&) = delete;

  int ColIndex() const { return index_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  // Bound mode: the source column (compared without case). Array mode: unused — column i of the
  // grid shows array column LowerBound(2) + i.
  const std::string& DataField() const { return data_field_; }
  void SetDataField(std::string_view field);
  // The width as shown. In a grid that fits its columns to their text (Grid::FitColumnsToText)
  // a column is as wide as its widest text, or as its width where that is wider (the designed
  // one, or one set since: the layout file's, the clerk's drag); the grid's spare column takes
  // the room the others leave (Grid::SpareColumn).
  Twips Width() const;
  void SetWidth(Twips w);
  // Whether a width was set since the grid began to fit its columns (always true in a grid that
  // does not fit them): the width to keep in the layout file.
  bool WidthSet() const { return width_set_; }
  // The caption as the header shows it: one line, or, where the header has two lines and the
  // caption is wider than the column, split between two characters into two lines as even as
  // they come.
  std::vector<std::string> CaptionLines() const;
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Locked() const { return locked_; }
  void SetLocked(bool v);
  Color BackColor() const { return back_color_; }
  void SetBackColor(Color c);
  Color ForeColor() const { return fore_color_; }
  void SetForeColor(Color c);
  bool Bold() const { return bold_; }
  void SetBold(bool v);
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  // The current row's cell of this column: its value (a pending edit included) and its text as
  // shown (a value item's text), and an edit of it by code (kept as a pending edit until Update, a
  // move or a Refresh stores it; the column's Locked stops only the user). kErrInvalidCall without
  // a current row or when the grid takes no updates.
  std::string Value() const;
  std::string Text() const;
  core::Status SetValue(std::string_view value);
  // Whether the grid asks FetchCellStyle for this column's cells.
  bool FetchStyle() const { return fetch_style_; }
  void SetFetchStyle(bool v);
  const std::vector<ValueItem>& ValueItems() const { return value_items_; }
  void AddValueItem(ValueItem item);
  void ClearValueItems();
  // The value item that applies to a raw value, nullptr when none.
  const ValueItem* ItemFor(std::string_view value) const;

 private:
  friend class Grid;
  GridColumn(Grid& grid, int index) : grid_(grid), index_(index) {}
  void Changed() const;
  Grid& grid_;
  int index_;
  std::string caption_, data_field_;
  Twips width_ = 1215;
  Twips text_width_ = 0;  // the widest text, kept by Grid::FitColumns
  bool width_set_ = true;
  bool visible_ = true, locked_ = false, bold_ = false, fetch_style_ = false;
  Color back_color_ = kColorWindow, fore_color_ = kColorWindowText;
  int alignment_ = kAlignLeft;
  std::vector<ValueItem> value_items_;
};

class Grid : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::kGrid; }
  bool CanHaveFocus() const override { return true; }
  ~Grid() override;

  // --- binding ---
  // Binds to a data control of the same form (nullptr unbinds).
  void SetDataSource(DataControl* data);
  DataControl* DataSource() const { return data_; }
  // Array mode: shows `array` (not owned; it must outlive the binding). nullptr unbinds.
  void SetArray(TextArray* array);
  TextArray* Array() const { return array_; }
  // Re-reads the binding (array size, rows) and moves to the first row (queued RowColChange).
  void ReBind();

  // --- columns (0-based) ---
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  GridColumn& AddColumn(std::string_view caption, std::string_view data_field = {},
                        Twips width = 1215);
  // REQUIRES: 0 <= i < ColumnCount()
  GridColumn& Column(int i) { return *columns_[i]; }
  const GridColumn& Column(int i) const { return *columns_[i]; }
  void ClearColumns();

  // Columns sized to their text: with it on, each visible column is at least as wide as the
  // widest of its caption (in the header's lines) and the texts of its cells, measured again
  // whenever the rows or a cell change; its width (the designed one, the layout file's, the
  // clerk's) is kept where it is wider. No text is cut inside its column; a grid wider than its
  // window scrolls.
  bool FitColumnsToText() const { return fit_columns_; }
  void SetFitColumnsToText(bool v);
  // The column that narrows first (-1 none): in a grid that fits its columns, this column takes
  // the room the others leave in the grid's width, at least its caption's width and at most its
  // widest text's, so that every column is in view; its cut texts show whole as tool tips. A
  // width set for it is kept as set.
  int SpareColumn() const { return spare_column_; }
  void SetSpareColumn(int col);
  // The width the columns have in the grid: less its frame, record selectors and, where its
  // rows do not all fit its height, its vertical scroll bar.
  Twips ColumnRoom() const;
  // Whether the rows are more than the grid's height shows (it then has a vertical scroll bar).
  bool RowsOverflow() const;
  // Whether the text of a cell is wider than its column (it is cut there; the renderer shows it
  // whole as the cell's tool tip). Blanks that pad a text on the side away from the column's
  // alignment take no room: a cut there loses nothing.
  bool CellCut(int record, int col) const;

  // --- rows and the current cell ---
  int RecordCount() const;
  // Absolute 0-based record of the current row; -1 when there is none (BOF/EOF, empty).
  int CurrentRecord() const;
  // Moves the current record (code-caused: notifications queued). -1 means no current row (EOF).
  core::Status SetCurrentRecord(int record);
  // Current row counted from FirstRow(); -1 when there is no current row.
  int Row() const;
  // REQUIRES: 0 <= row < VisibleRows(); else kErrInvalidCall.
  core::Status SetRow(int row);
  int Col() const { return col_; }
  // REQUIRES: 0 <= col < ColumnCount(); else kErrInvalidCall.
  core::Status SetCol(int col);
  // First visible record (scroll position).
  int FirstRow() const { return first_row_; }
  core::Status SetFirstRow(int record);
  int LeftCol() const { return left_col_; }
  core::Status SetLeftCol(int col);

  // --- geometry (twips, relative to the grid's top-left corner) ---
  Twips RowHeight() const { return row_height_; }
  void SetRowHeight(Twips h);
  bool ColumnHeaders() const { return column_headers_; }
  void SetColumnHeaders(bool v);
  Twips HeaderHeight() const { return column_headers_ ? row_height_ * head_lines_ : 0; }
  // Lines of the header (1 or 2): a caption wider than its column goes on two lines.
  int HeadLines() const { return head_lines_; }
  void SetHeadLines(int lines);
  bool RecordSelectors() const { return record_selectors_; }
  void SetRecordSelectors(bool v);
  Twips RecordSelectorWidth() const { return record_selectors_ ? 285 : 0; }
  // Rows that fit the grid's height below the header (a partly visible last row counts).
  int RowCapacity() const;
  // Rows whose whole height fits below the header inside the grid's frame, on whole pixels as
  // they are shown, at least one: a row brought into view is shown whole, never as the partly
  // visible row after them.
  int WholeRows() const;
  // Rows actually shown from FirstRow: min(RowCapacity(), RecordCount() - FirstRow()).
  int VisibleRows() const;
  // Top of visible row `row` (0-based from FirstRow).
  Twips RowTop(int row) const;
  // Visible row under y; -1 over the header or below the last shown row.
  int RowContaining(Twips y) const;
  // Left edge of column col, or -1 when it is hidden or scrolled out to the left.
  Twips ColumnLeft(int col) const;
  // Column under x; -1 over the record selectors or right of the last column.
  int ColContaining(Twips x) const;

  // --- cells ---
  // Raw value of a cell ("" for Null or out of range); includes a pending edit of the current row.
  std::string CellValue(int record, int col) const;
  // As shown: the value item's text when one applies with a text, else the raw value.
  std::string CellText(int record, int col) const;
  // Text of the current cell ("" when there is no current row).
  std::string Text() const;
  // Edits the current cell (kept as a pending edit until Update). kErrInvalidCall without a current
  // row, when the column is Locked or AllowUpdate is False.
  core::Status SetText(std::string_view text);
  bool DataChanged() const { return !pending_.empty(); }
  // Commits the pending edits of the current row and closes the cell editor. A move to another
  // row or column (by the user or by code) and the data control's Refresh commit them too.
  core::Status Update();
  // Drops the pending edits and closes the cell editor (Escape while editing).
  void CancelUpdate();

  // The cell editor: open while the user edits the current cell. Typing a character into an
  // editable current cell opens it with the cell's text selected (the character replaces it),
  // a double-click opens it with the caret after the text; then characters go in at the caret,
  // Backspace and Delete edit, Enter commits (Update) and Escape cancels (CancelUpdate). While
  // it is open the grid takes Enter and Escape itself (no Default or Cancel button).
  bool EditActive() const { return edit_active_; }
  // Caret and selection in the edited text, in characters.
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  // Whether the user may edit the current cell: a current row, an unlocked visible column, and
  // AllowUpdate.
  bool CurrentCellEditable() const;
  bool AllowUpdate() const { return allow_update_; }
  void SetAllowUpdate(bool v);

  // Style of a cell for painting: the column's colours, then FetchCellStyle when the column has
  // FetchStyle set. Renderers call this for every painted cell.
  CellStyle StyleOf(int record, int col) const;

  // Queues PostEvent(msg) for delivery after the running handler (coalesced per message number).
  void PostMsg(int msg);

  // Repaint only (never a re-query).
  void Refresh();

  // Events (besides Click, DblClick, keys and mouse of Control). last_row is the absolute record
  // that was current before the change (-1 none).
  std::function<void(int last_row, int last_col)> RowColChange;
  std::function<void(int record, int col, CellStyle& style)> FetchCellStyle;
  std::function<void(int msg)> PostEvent;
  // The user resized column `col` (UserInput::GridColumnResize): its Width is already the new
  // one; a non-zero cancel puts the old width back.
  std::function<void(int col, int& cancel)> ColResize;

  std::string DumpState() const override;
  // Dump lines of the visible rows ("> " marks the current row).
  std::vector<std::string> DumpRows() const;

  // --- for the layer ---
  // The position moved from (old_record, old_col) by code or user: queues or raises RowColChange
  // (none when `notify` is false).
  void CurrentMoved(int old_record, int old_col, bool by_user, bool notify = true);
  // The position is after the last row, where a new row goes.
  bool AfterLastRow() const;
  // Keeps the current record visible (adjusts FirstRow).
  void ScrollIntoView();
  // User moves: set current cell and raise at once; a pending edit is committed first.
  core::Status UserMoveTo(int record, int col);
  // The default action of a character typed into the grid (UserInput::KeyPress) and of the
  // Delete key (UserInput::KeyDown).
  void TypeChar(int key_ascii);
  void DeleteKey();
  // Opens the cell editor on the current cell (a double-click): the caret after the text; with
  // select_all the whole text selected. Nothing when the cell cannot be edited.
  void OpenEditor(bool select_all);
  // Commits a pending edit before the current position moves by code (record-set moves, Row,
  // Col, the data control's Refresh); a failure drops it.
  void CommitBeforeMove();
  // Commits what the user typed (Enter, a move by the user): a value the data control's record
  // set refuses is dropped and its error shown in a message box, as the data control reported
  // it (a number column refuses a text that is no number, for instance).
  core::Status UserCommit();

 protected:
  friend class Form;
  Grid(Form& form, std::string name, int index, Control* container);

 private:
  friend class GridColumn;
  friend class DataControl;
  friend class Recordset;
  std::string RawValue(int record, int col) const;
  // The rows or a cell changed: the columns are measured again, then the renderer is told.
  void RowsChanged();
  // Measures the columns: the rows it has not measured as they are now (new rows, changed ones,
  // the current row while it is edited), and the widest of all rows from what it measured.
  void FitColumns();
  // What the columns show changed (a caption, an alignment, the rows bound): every row is
  // measured again.
  void RefitColumns();
  // The width of each visible column's text in one row.
  void MeasureRow(int record, std::vector<Twips>& widths) const;
  Twips CaptionWidth(const GridColumn& column) const;
  Twips SpareWidth(const GridColumn& spare) const;
  void RaiseRowColChange(int old_record, int old_col);
  DataControl* data_ = nullptr;
  TextArray* array_ = nullptr;
  int array_pos_ = -1;  // current record in array mode
  int array_rows_ = 0;
  std::vector<std::unique_ptr<GridColumn>> columns_;
  int col_ = 0;
  int row_col_changes_ = 0;  // RowColChange handlers of this grid running
  int first_row_ = 0;
  int left_col_ = 0;
  Twips row_height_ = 270;
  bool column_headers_ = true;
  int head_lines_ = 1;
  bool fit_columns_ = false;
  int spare_column_ = -1;
  // The widths FitColumns measured in each row, by record, with the row's values as its source
  // read them (RowSource::RowValues), which the entry holds: a row read again unchanged is not
  // measured again. Measured in this font size; the captions' widths beside them.
  struct MeasuredRow {
    std::shared_ptr<const void> values;
    std::vector<Twips> widths;
  };
  std::vector<MeasuredRow> measured_;
  std::vector<Twips> widest_cells_;   // by column: the widest of the rows' widths
  std::vector<Twips> fresh_widths_;   // the row being measured
  std::vector<Twips> caption_widths_;
  double measured_font_size_ = 0;
  bool record_selectors_ = false;
  bool allow_update_ = true;
  void EditChanged();
  std::map<int, std::string> pending_;  // col -> edited text of the current row
  bool edit_active_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

}  // namespace forms

#endif  // PLATFORM_FORMS_GRID_H_
