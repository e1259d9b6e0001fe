/*
 * Keeps a grid of cells in step with the rows of a data control or a text array, and raises events
 * as the current cell moves. A Recordset wraps the row source its DataControl holds; a move
 * through it first makes the bound grids store their edits, then reaches them by way of
 * PositionMoved and CurrentMoved. An edit waits in the grid's pending_ map, keyed by column, until
 * Update stores it. CurrentMoved empties that map, so an edit has to be committed before it runs.
 * Moves by the user raise their events directly, while moves by code post them to the
 * application's queue. New row contents go through RowsChanged, which refits the column widths
 * before it announces the change.
 */
#include "platform/forms/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/utf8.h"

namespace forms {

namespace {
// Kinds of queued notifications (Application::Post coalesces by sender and kind).
constexpr int kQueuedReposition = 1;
constexpr int kQueuedRowColChange = 2;
// PostMsg adds its message number to this base, so different messages are queued apart and numbers
// from 0 up cannot meet the two kinds above.
constexpr int kQueuedPostEventBase = 1000;

// A caption split between two characters into two lines as even as they come: the split whose
// wider line is the narrowest, the first of equals; the whole caption and "" when none is
// narrower than the caption on one line.
std::pair<std::string, std::string> EvenSplit(const std::string& caption, double font_size) {
  std::pair<std::string, std::string> best{caption, ""};
  Twips narrowest = TextWidth(caption, font_size);
  std::string first;
  std::vector<std::string> chars = utf8::Chars(caption);
  // The last character is left out as a split point, so the second line is never empty. For "abcd"
  // at size 10 the whole is 400 wide and the splits give 300, 200 and 300 for the wider line: "ab"
  // and "cd" win.
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    first += chars[i];
    std::string second = caption.substr(first.size());
    Twips wider = std::max(TextWidth(first, font_size), TextWidth(second, font_size));
    if (wider < narrowest) {
      narrowest = wider;
      best = {first, second};
    }
  }
  return best;
}

// The width a cell's text needs in its column: blanks on the side away from its alignment pad
// it (a price stored right-aligned in ten characters), and are no text to show.
Twips CellTextWidth(std::string_view text, int alignment, double font_size) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  if (alignment != kAlignLeft) text.remove_prefix(first);
  // The last non-blank is looked up in the text as already shortened at the front, so the count
  // stays right. A right-aligned "      9.50" loses six blanks and is measured as four characters;
  // an alignment that is neither left nor right loses the blanks on both sides.
  if (alignment != kAlignRight) text.remove_suffix(text.size() - 1 - text.find_last_not_of(' '));
  return TextWidth(text, font_size);
}

core::Status NotSet() {
  return core::Status(kErrObjectNotSet, "Object variable not set: the data control is not open");
}
}  // namespace

// --- Recordset ---

int Recordset::RecordCount() const { return source_ ? source_->RowCount() : 0; }
bool Recordset::IsBOF() const { return !source_ || source_->Bof(); }
bool Recordset::IsEOF() const { return !source_ || source_->Eof(); }
int Recordset::Position() const { return source_ ? source_->Position() : -1; }
// Position can also stand before the first or after the last row; here those, and a closed set,
// all become -1, so a result of 0 or more is a row that can be read.
int Recordset::AbsolutePosition() const {
  int pos = Position();
  return (pos >= 0 && pos < RecordCount()) ? pos : -1;
}

// All moves of the record set pass through here. Grids store their edits while the old row is
// still current, since the edit belongs to it. What counts afterwards is the position and not the
// status: a move that fails but still shifts the position is announced, and one that ends where it
// began is not.
core::Status Recordset::Moved(const std::function<core::Status(RowSource&)>& move, bool by_user) {
  if (!source_) return NotSet();
  for (Grid* g : owner_.BoundGrids()) g->CommitBeforeMove();
  int old = Position();
  core::Status s = move(*source_);
  if (Position() != old) owner_.PositionMoved(old, by_user);
  return s;
}

core::Status Recordset::MoveFirst() {
  return Moved([](RowSource& r) { return r.MoveFirst(); }, false);
}
core::Status Recordset::MoveLast() {
  return Moved([](RowSource& r) { return r.MoveLast(); }, false);
}
core::Status Recordset::MoveNext() {
  return Moved([](RowSource& r) { return r.MoveNext(); }, false);
}
core::Status Recordset::MovePrevious() {
  return Moved([](RowSource& r) { return r.MovePrevious(); }, false);
}
core::Status Recordset::Move(int n) {
  return Moved([n](RowSource& r) { return r.Move(n); }, false);
}
core::Status Recordset::SetAbsolutePosition(int row) {
  return Moved([row](RowSource& r) { return r.MoveTo(row); }, false);
}

core::Result<FieldValue> Recordset::Fields(std::string_view field) const {
  if (!source_) return NotSet();
  return source_->Field(field);
}

// A Null field comes back from Fields as an empty optional without an error; here it becomes an
// error, so a caller that expects Nulls asks IsNull or Fields first.
core::Result<std::string> Recordset::Value(std::string_view field) const {
  core::Result<FieldValue> v = Fields(field);
  if (!v.ok()) return v.status();
  if (!v.value().has_value()) {
    return core::Status(kErrInvalidUseOfNull, "Invalid use of Null: " + std::string(field));
  }
  return *v.value();
}

core::Result<bool> Recordset::IsNull(std::string_view field) const {
  core::Result<FieldValue> v = Fields(field);
  if (!v.ok()) return v.status();
  return !v.value().has_value();
}

// The grids are told even when the write fails, so they show whatever the source holds afterwards.
// Update and Delete come through here; AddNew, Edit and SetField only prepare a change and leave
// the grids alone.
core::Status Recordset::Writing(const std::function<core::Status(RowSource&)>& write) {
  if (!source_) return NotSet();
  core::Status s = write(*source_);
  // What was stored shows in the bound grids (a row added joins their end).
  for (Grid* g : owner_.BoundGrids()) g->RowsChanged();
  return s;
}

core::Status Recordset::AddNew() {
  if (!source_) return NotSet();
  return source_->AddNew();
}
core::Status Recordset::Edit() {
  if (!source_) return NotSet();
  return source_->Edit();
}
core::Status Recordset::SetField(std::string_view field, FieldValue value) {
  if (!source_) return NotSet();
  return source_->SetField(field, std::move(value));
}
core::Status Recordset::Update() {
  return Writing([](RowSource& r) { return r.Update(); });
}
core::Status Recordset::CancelUpdate() {
  if (!source_) return NotSet();
  return source_->CancelUpdate();
}
core::Status Recordset::Delete() {
  return Writing([](RowSource& r) { return r.Delete(); });
}

// One field changed in a full Edit, SetField, Update cycle. If either of the first two fails, the
// open edit is cancelled and the first error is returned, not the result of the cancelling.
core::Status Recordset::SetValue(std::string_view field, std::string_view value) {
  core::Status s = Edit();
  if (s.ok()) s = SetField(field, std::string(value));
  if (s.ok()) return Update();
  if (source_) source_->CancelUpdate().IgnoreError();
  return s;
}

std::int64_t Recordset::Bookmark() const {
  int row = AbsolutePosition();
  // A row of 0 or more implies an open source, so source_ needs no check of its own; 0 stands for
  // no current record.
  return row < 0 ? 0 : source_->RowId(row);
}

// --- DataControl ---

DataControl::DataControl(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container), recordset_(*this) {}

void DataControl::SetDatabaseName(std::string_view name) { database_name_ = name; }
void DataControl::SetRecordSource(std::string_view source) { record_source_ = source; }

// Takes ownership of a ready-made source. Edits are dropped rather than stored, and before the
// swap, so that none typed for the old rows can land in the new ones.
void DataControl::SetRowSource(std::unique_ptr<forms::RowSource> source) {
  for (Grid* g : grids_) g->CancelUpdate();
  int old = recordset_.Position();
  recordset_.source_ = std::move(source);
  // An injected source makes Refresh requery it instead of asking the provider to open one.
  // Passing null clears the flag, and the next Refresh opens by name again.
  injected_ = recordset_.source_ != nullptr;
  if (recordset_.source_) recordset_.source_->MoveTo(0).IgnoreError();
  for (Grid* g : grids_) g->RowsChanged();
  // Announced without comparing positions: row 0 of the new source is another record than row 0 of
  // the old one.
  PositionMoved(old, false);
}

// Opens the source by name or rereads the one in place, then puts every bound grid back at the
// top. When opening or rereading fails it returns early: the grids keep their scroll position and
// no event is raised.
core::Status DataControl::Refresh() {
  // What the grids hold in their cells is stored before the rows are read again.
  for (Grid* g : grids_) g->CommitBeforeMove();
  int old = recordset_.Position();
  // A source opened by name is opened anew only when the database name or record source differs
  // from what was last opened; otherwise a requery is enough.
  bool reopen = !injected_ && (!recordset_.source_ || opened_database_ != database_name_ ||
                               opened_source_ != record_source_);
  if (reopen) {
    RowSourceProvider* provider = App().GetRowSourceProvider();
    if (provider == nullptr) {
      return core::Status(kErrInvalidCall, "no row source provider for data control " + Key());
    }
    core::Result<std::unique_ptr<forms::RowSource>> opened =
        provider->Open(database_name_, record_source_);
    if (!opened.ok()) return opened.status();
    recordset_.source_ = std::move(opened).value();
    // Recorded only after a successful open, so after a failed one the names still differ and the
    // next Refresh tries again.
    opened_database_ = database_name_;
    opened_source_ = record_source_;
  } else if (recordset_.source_) {
    core::Status s = recordset_.source_->Requery();
    if (!s.ok()) return s;
  }
  // A requery stands on the first row; a newly opened set does too.
  if (recordset_.source_) recordset_.source_->MoveTo(0).IgnoreError();
  for (Grid* g : grids_) {
    g->pending_.clear();
    g->first_row_ = 0;
    g->RowsChanged();
  }
  // A refresh always notifies, even when the position number stays the same: the rows changed.
  PositionMoved(old, false);
  return core::Status::Ok();
}

// Tells the form and then the bound grids that the current record changed. On a form that is not
// loaded it stops before both.
void DataControl::PositionMoved(int old_pos, bool by_user) {
  if (!Parent().IsLoaded()) return;  // design time: nothing is raised
  // The old position is checked against the present count, since the rows may have been replaced:
  // old position 12 in a set that now has 5 rows is passed on as -1, no record.
  int old_record = (old_pos >= 0 && old_pos < recordset_.RecordCount()) ? old_pos : -1;
  if (by_user) {
    Raise(Reposition);
  } else if (Reposition) {
    // Several moves by code before the queue runs give one Reposition. The handler is tested again
    // inside because it may have been removed while the call waited.
    App().Post(this, kQueuedReposition, [this] {
      if (Reposition) Reposition();
    });
  }
  // Only the record moved, so each grid gets its present column as the old one too.
  for (Grid* g : grids_) g->CurrentMoved(old_record, g->col_, by_user);
}

std::string DataControl::DumpState() const {
  return "source=" + QuoteText(record_source_) +
         " position=" + std::to_string(recordset_.AbsolutePosition()) +
         " count=" + std::to_string(recordset_.RecordCount());
}

// --- TextArray ---

void TextArray::ReDim(int row_lower, int row_upper, int col_lower, int col_upper) {
  row_lo_ = row_lower;
  row_hi_ = row_upper;
  col_lo_ = col_lower;
  col_hi_ = col_upper;
  cells_.assign(static_cast<size_t>(RowCount()) * static_cast<size_t>(ColumnCount()), "");
}

std::string TextArray::Value(int row, int col) const {
  if (row < row_lo_ || row > row_hi_ || col < col_lo_ || col > col_hi_) return {};
  // Cells lie row by row, counted from the lower bounds. With rows from 1, columns from 0 and two
  // columns, cell (2, 1) is at 1 * 2 + 1 = 3. Set uses the same formula, so the two must change
  // together.
  return cells_[static_cast<size_t>(row - row_lo_) * ColumnCount() + (col - col_lo_)];
}

bool TextArray::Set(int row, int col, std::string_view value) {
  if (row < row_lo_ || row > row_hi_ || col < col_lo_ || col > col_hi_) return false;
  cells_[static_cast<size_t>(row - row_lo_) * ColumnCount() + (col - col_lo_)] = value;
  return true;
}

// --- GridColumn ---

void GridColumn::Changed() const {
  grid_.RefitColumns();
  grid_.Changed(Property::kGridColumns);
}
// Without fitting, the set width holds. With it, a column is as wide as its widest text but never
// under its set width: 1000 set and 1400 needed give 1400. The spare column instead takes what the
// others leave, unless a width was set for it after fitting was turned on.
Twips GridColumn::Width() const {
  if (!grid_.fit_columns_) return width_;
  if (index_ == grid_.spare_column_) return width_set_ ? width_ : grid_.SpareWidth(*this);
  return std::max(width_, text_width_);
}
// The caption is split only when two header lines are allowed and it does not fit the column on
// one, margin included. A caption that no split makes narrower stays on one line.
std::vector<std::string> GridColumn::CaptionLines() const {
  if (grid_.head_lines_ < 2 || TextWidth(caption_, grid_.FontSize()) + kCellMargin <= Width()) {
    return {caption_};
  }
  auto [first, second] = EvenSplit(caption_, grid_.FontSize());
  if (second.empty()) return {caption_};
  return {first, second};
}
void GridColumn::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed();
}
void GridColumn::SetDataField(std::string_view field) {
  data_field_ = field;
  Changed();
}
void GridColumn::SetWidth(Twips w) {
  width_ = w < 0 ? 0 : w;
  // Marks the width as chosen, which makes the spare column keep it instead of sharing out the
  // room.
  width_set_ = true;
  Changed();
}
void GridColumn::SetVisible(bool v) {
  visible_ = v;
  Changed();
}
void GridColumn::SetLocked(bool v) {
  locked_ = v;
  Changed();
}
void GridColumn::SetBackColor(Color c) {
  back_color_ = c;
  Changed();
}
void GridColumn::SetForeColor(Color c) {
  fore_color_ = c;
  Changed();
}
void GridColumn::SetBold(bool v) {
  bold_ = v;
  Changed();
}
void GridColumn::SetAlignment(int alignment) {
  alignment_ = alignment;
  Changed();
}
void GridColumn::SetFetchStyle(bool v) {
  fetch_style_ = v;
  Changed();
}
void GridColumn::AddValueItem(ValueItem item) {
  value_items_.push_back(std::move(item));
  Changed();
}
void GridColumn::ClearValueItems() {
  value_items_.clear();
  Changed();
}
std::string GridColumn::Value() const { return grid_.CellValue(grid_.CurrentRecord(), index_); }
std::string GridColumn::Text() const { return grid_.CellText(grid_.CurrentRecord(), index_); }
// The value waits in pending_ like typed text and reaches the source or array only at Update. The
// column's lock is not consulted here, while Grid::SetText and typing refuse a locked column.
core::Status GridColumn::SetValue(std::string_view value) {
  if (grid_.CurrentRecord() < 0) return core::Status(kErrInvalidCall, "No current row");
  if (!grid_.allow_update_) return core::Status(kErrInvalidCall, "The grid takes no updates");
  grid_.pending_[index_] = std::string(value);
  grid_.RowsChanged();
  return core::Status::Ok();
}

// The first item with an equal value wins. The pointer leads into value_items_, so it must not be
// kept across AddValueItem or ClearValueItems.
const ValueItem* GridColumn::ItemFor(std::string_view value) const {
  for (const ValueItem& v : value_items_) {
    if (v.value == value) return &v;
  }
  return nullptr;
}

// --- Grid ---

Grid::Grid(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container) {
  SetBackColorSilently(kColorWindow);
}

// Takes the grid off its data control's list, which holds plain pointers and would otherwise still
// lead to the destroyed grid.
Grid::~Grid() { SetDataSource(nullptr); }

// Binding to another control drops the waiting edit without storing it and also ends a binding to
// an array. Setting the same control again changes nothing, so an edit survives that.
void Grid::SetDataSource(DataControl* data) {
  if (data_ == data) return;
  if (data_ != nullptr) {
    auto& v = data_->grids_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  data_ = data;
  array_ = nullptr;
  if (data_ != nullptr) data_->grids_.push_back(this);
  pending_.clear();
  first_row_ = 0;
  RowsChanged();
}

// The data control goes first because a grid shows one or the other. The array is not copied: the
// grid reads and writes it through this pointer, so it must live as long as the binding.
void Grid::SetArray(TextArray* array) {
  SetDataSource(nullptr);
  array_ = array;
  ReBind();
}

// Goes back to the first row and announces it, even if the position was already there. For a data
// control the news goes through PositionMoved, so the other grids bound to it follow as well.
void Grid::ReBind() {
  int old_record = CurrentRecord();
  pending_.clear();
  first_row_ = 0;
  if (array_ != nullptr) {
    // The row count is taken once. After a ReDim the grid keeps the old count until ReBind is
    // called again.
    array_rows_ = array_->RowCount();
    array_pos_ = array_rows_ > 0 ? 0 : 0;
    RowsChanged();
    CurrentMoved(old_record, col_, false);
  } else if (data_ != nullptr) {
    RowsChanged();
    if (RowSource* src = data_->recordset_.Source()) src->MoveTo(0).IgnoreError();
    data_->PositionMoved(old_record, false);
  } else {
    RowsChanged();
  }
}

// The returned reference stays good while more columns are added, since the list holds pointers to
// the columns; ClearColumns ends it. The width is written directly, without SetWidth, so it does
// not count as chosen by someone.
GridColumn& Grid::AddColumn(std::string_view caption, std::string_view data_field, Twips width) {
  auto col = std::unique_ptr<GridColumn>(new GridColumn(*this, ColumnCount()));
  col->caption_ = caption;
  col->data_field_ = data_field;
  col->width_ = width;
  columns_.push_back(std::move(col));
  measured_.clear();
  caption_widths_.clear();
  Changed(Property::kGridColumns);
  return *columns_.back();
}

void Grid::ClearColumns() {
  columns_.clear();
  measured_.clear();
  caption_widths_.clear();
  col_ = 0;
  left_col_ = 0;
  Changed(Property::kGridColumns);
}

// Widths are fitted before the change is announced, so whoever reacts to it reads column widths
// that match the new rows.
void Grid::RowsChanged() {
  FitColumns();
  Changed(Property::kGridData);
}

void Grid::SetFitColumnsToText(bool v) {
  fit_columns_ = v;
  // The widths designed so far are the least the columns take; a width set from now on is
  // someone's choice (WidthSet).
  for (auto& c : columns_) c->width_set_ = !v;
  RefitColumns();
  Changed(Property::kGridColumns);
}

void Grid::SetSpareColumn(int col) {
  spare_column_ = col;
  Changed(Property::kGridColumns);
}

void Grid::SetHeadLines(int lines) {
  // EvenSplit yields two lines at most, so more than two header lines would have nothing to show.
  head_lines_ = std::clamp(lines, 1, 2);
  RefitColumns();
  Changed(Property::kGridColumns);
}

Twips Grid::CaptionWidth(const GridColumn& column) const {
  const double size = FontSize();
  if (head_lines_ < 2) return TextWidth(column.caption_, size);
  auto [first, second] = EvenSplit(column.caption_, size);
  return std::max(TextWidth(first, size), TextWidth(second, size));
}

// Measures what the cells show, so value item texts and the current row's waiting edit count.
// Hidden columns keep 0. The caller's vector is filled again each time, which spares an allocation
// per row.
void Grid::MeasureRow(int record, std::vector<Twips>& widths) const {
  const double size = FontSize();
  widths.assign(columns_.size(), 0);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const GridColumn& column = *columns_[i];
    if (!column.Visible()) continue;
    widths[i] = CellTextWidth(CellText(record, static_cast<int>(i)), column.Alignment(), size);
  }
}

// FitColumns notices by itself a new font size, another number of columns and changed row values.
// For anything else that alters a width, the caches must be emptied here first.
void Grid::RefitColumns() {
  measured_.clear();
  caption_widths_.clear();
  FitColumns();
}

// A line typed into a long list changes one row: only that row is measured, the others are
// known by their values (the same object while they stay as they were), and the widest texts
// are worked out again from every row only where a row that was the widest became narrower or
// went.
void Grid::FitColumns() {
  if (!fit_columns_) return;
  const std::size_t cols = columns_.size();
  // An emptied caption list has the wrong size, which is how RefitColumns and AddColumn get the
  // captions measured again.
  if (FontSize() != measured_font_size_ || caption_widths_.size() != cols) {
    measured_.clear();
    measured_font_size_ = FontSize();
    caption_widths_.assign(cols, 0);
    for (std::size_t i = 0; i < cols; ++i) caption_widths_[i] = CaptionWidth(*columns_[i]);
  }
  if (measured_.empty()) widest_cells_.assign(cols, 0);
  const RowSource* source = data_ != nullptr ? data_->recordset_.Source() : nullptr;
  // The current row's edit is in no source's values.
  const int edited = pending_.empty() ? -1 : CurrentRecord();
  const std::size_t n = static_cast<std::size_t>(RecordCount());
  bool narrower = false;  // a widest text may have become narrower
  // Notes whether widths about to disappear include one that reached the widest of its column.
  // Only then can the column's maximum fall.
  auto leaves = [&](const std::vector<Twips>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) narrower |= widths[i] >= widest_cells_[i];
  };
  // Rows past the new end are looked at before the resize below discards their widths.
  for (std::size_t r = n; r < measured_.size(); ++r) leaves(measured_[r].widths);
  measured_.resize(n);
  for (std::size_t r = 0; r < n; ++r) {
    MeasuredRow& row = measured_[r];
    const int record = static_cast<int>(r);
    // Null means the row cannot be recognised by its values: the row being edited, or the rows of
    // an array. Such a row is measured every time, and as null is stored for it, an edited row is
    // measured again once the edit is over.
    const void* id = source != nullptr && record != edited ? source->RowValuesId(record) : nullptr;
    if (id != nullptr && row.values.get() == id) continue;
    row.values = id != nullptr ? source->RowValues(record) : nullptr;
    MeasureRow(record, fresh_widths_);
    // A row not measured before has no old widths, so nothing is compared for it. With a widest of
    // 900, a row going from 900 to 600 sets the flag, and one going from 700 to 600 does not.
    for (std::size_t i = 0; i < row.widths.size(); ++i) {
      narrower |= fresh_widths_[i] < row.widths[i] && row.widths[i] >= widest_cells_[i];
    }
    for (std::size_t i = 0; i < cols; ++i) {
      widest_cells_[i] = std::max(widest_cells_[i], fresh_widths_[i]);
    }
    // The row takes the new widths, and its old buffer serves the next MeasureRow.
    row.widths.swap(fresh_widths_);
  }
  if (narrower) {
    // Worked out from the stored widths, without measuring any text again. If another row is also
    // 900 wide, the maximum stays 900.
    widest_cells_.assign(cols, 0);
    for (const MeasuredRow& row : measured_) {
      for (std::size_t i = 0; i < cols; ++i) {
        widest_cells_[i] = std::max(widest_cells_[i], row.widths[i]);
      }
    }
  }
  for (std::size_t i = 0; i < cols; ++i) {
    // The margin is already part of text_width_, so Width and SpareWidth compare it with set
    // widths as it is.
    columns_[i]->text_width_ =
        columns_[i]->Visible() ? std::max(caption_widths_[i], widest_cells_[i]) + kCellMargin : 0;
  }
}

Twips Grid::ColumnRoom() const {
  return Width() - kGridFrameWidth - (RowsOverflow() ? kGridScrollBarWidth : 0) -
         RecordSelectorWidth();
}

// On whole pixels, as the rows are shown: each row, the header and the grid rounded to the
// nearest, so that rows that fill the grid exactly leave no room for a bar, and rows that the
// rounding makes a pixel taller than the grid do.
bool Grid::RowsOverflow() const {
  auto shown = [](Twips t) { return std::lround(t / kTwipsPerPixel); };
  // A row of 17.4 pixels counts as 17, so ten rows need 170 pixels here and not 174.
  return RecordCount() * shown(row_height_) >
         shown(Height()) - shown(kGridFrameWidth) - shown(HeaderHeight());
}

// The columns are shown on whole pixels, each width rounded to the nearest: the others are
// counted as shown and the spare column takes the whole pixels left, so that the last column
// does not reach a pixel or two past the grid's edge.
Twips Grid::SpareWidth(const GridColumn& spare) const {
  auto shown = [](Twips w) { return std::round(w / kTwipsPerPixel) * kTwipsPerPixel; };
  Twips others = 0;
  for (int i = 0; i < ColumnCount(); ++i) {
    // The spare column is skipped not only because its room is being sought: its Width calls this
    // method and would never end.
    if (i != spare.index_ && columns_[i]->Visible()) others += shown(columns_[i]->Width());
  }
  const Twips left = std::floor((ColumnRoom() - others) / kTwipsPerPixel) * kTwipsPerPixel;
  const Twips least = CaptionWidth(spare) + kCellMargin;
  // The text's need is capped by the room left, but the caption always fits. With a text of 3000
  // and a caption of 900, margins included, 2400 left gives 2400 and 500 left gives 900; a text of
  // 1500 with 2400 left takes 1500.
  return std::max(least, std::min(spare.text_width_, left));
}

// Tells whether the shown text, margin included, is wider than its column. The blanks that
// CellTextWidth leaves out do not make a cell count as cut.
bool Grid::CellCut(int record, int col) const {
  if (col < 0 || col >= ColumnCount()) return false;
  return CellTextWidth(CellText(record, col), columns_[col]->Alignment(), FontSize()) +
             kCellMargin >
         columns_[col]->Width();
}

int Grid::RecordCount() const {
  if (array_ != nullptr) return array_rows_;
  if (data_ != nullptr) return data_->recordset_.RecordCount();
  return 0;
}

// The position after the last row is the one equal to the count or beyond. An empty grid answers
// false, as it has no last row to be after.
bool Grid::AfterLastRow() const {
  const int n = RecordCount();
  if (n == 0) return false;
  if (array_ != nullptr) return array_pos_ >= n;
  return data_ != nullptr && data_->recordset_.Position() >= n;
}

int Grid::CurrentRecord() const {
  if (array_ != nullptr) return (array_pos_ >= 0 && array_pos_ < array_rows_) ? array_pos_ : -1;
  if (data_ != nullptr) return data_->recordset_.AbsolutePosition();
  return -1;
}

// Any record outside the rows means the place after the last one: with 5 rows, both -1 and 9
// become 5. A data control is moved through its record set, so every grid bound to it follows.
core::Status Grid::SetCurrentRecord(int record) {
  int n = RecordCount();
  if (record < -1 || record >= n) record = n;  // -1 and beyond the end: after the last row
  if (record == -1) record = n;
  if (array_ != nullptr) {
    int old = CurrentRecord();
    if (array_pos_ == record) return core::Status::Ok();
    // CurrentMoved below clears pending_, so what was typed has to be stored while the old row is
    // still the current one.
    CommitBeforeMove();
    array_pos_ = record;
    CurrentMoved(old, col_, false);
    return core::Status::Ok();
  }
  if (data_ != nullptr) return data_->recordset_.SetAbsolutePosition(record);
  return core::Status(kErrInvalidCall, "grid " + Key() + " is not bound");
}

int Grid::Row() const {
  int r = CurrentRecord();
  // Counted from the first row shown, so a current record that was scrolled out above gives a
  // negative number: record 3 with first row 10 is -7.
  return r < 0 ? -1 : r - first_row_;
}

core::Status Grid::SetRow(int row) {
  if (row < 0 || row >= VisibleRows()) return core::Status(kErrInvalidCall, "Invalid row number");
  return SetCurrentRecord(first_row_ + row);
}

core::Status Grid::SetCol(int col) {
  if (col < 0 || col >= ColumnCount())
    return core::Status(kErrInvalidCall, "Invalid column number");
  if (col == col_) return core::Status::Ok();
  // Stores the edit before CurrentMoved clears it. An edit that cannot be stored is dropped, and
  // the column still changes.
  CommitBeforeMove();
  int old = col_;
  col_ = col;
  // A column set by this grid's own RowColChange handler (a row action that sets the column back,
  // so that a second click on the same cell is a move again) is that handler's doing, not news
  // for it: it raises no further RowColChange.
  CurrentMoved(CurrentRecord(), old, false, row_col_changes_ == 0);
  return core::Status::Ok();
}

core::Status Grid::SetFirstRow(int record) {
  // Row 0 is allowed even without records, so an empty grid can be set to its top.
  if (record < 0 || (record >= RecordCount() && record != 0)) {
    return core::Status(kErrInvalidCall, "Invalid row number");
  }
  if (first_row_ != record) {
    first_row_ = record;
    Changed(Property::kGridScroll);
  }
  return core::Status::Ok();
}

core::Status Grid::SetLeftCol(int col) {
  if (col < 0 || col >= std::max(1, ColumnCount())) {
    return core::Status(kErrInvalidCall, "Invalid column number");
  }
  left_col_ = col;
  Changed(Property::kGridScroll);
  return core::Status::Ok();
}

// Widths are estimated from character classes, not from a font. ASCII and half-width katakana
// count as one half, everything else as two, and a half is ten twips per point of size. Two
// letters and one kanji at size 9 make 4 halves, or 360 twips.
Twips TextWidth(std::string_view text, double font_size) {
  int halves = 0;
  for (const std::string& c : utf8::Chars(text)) {
    const int code = utf8::Decode(c);
    halves += code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 1 : 2;
  }
  return halves * font_size * 10;
}

void Grid::SetRowHeight(Twips h) {
  // Zero or a negative height leaves the old one, because RowCapacity and RowContaining divide by
  // it.
  row_height_ = h > 0 ? h : row_height_;
  Changed(Property::kGridColumns);
}
void Grid::SetColumnHeaders(bool v) {
  column_headers_ = v;
  Changed(Property::kGridColumns);
}
void Grid::SetRecordSelectors(bool v) {
  record_selectors_ = v;
  Changed(Property::kGridColumns);
}
void Grid::SetAllowUpdate(bool v) { allow_update_ = v; }

// Counts a row that shows only in part: 1100 of height over rows of 250 gives 5. The small amount
// taken off keeps a quotient that rounding puts just above 4 from becoming 5.
int Grid::RowCapacity() const {
  Twips h = Height() - HeaderHeight();
  if (h <= 0) return 0;
  return static_cast<int>(std::ceil(h / row_height_ - 1e-9));
}

// On whole pixels, as the renderer shows them: the cells' height is the grid's less its frame and
// its header, and a row that the frame cuts by a pixel is not whole.
int Grid::WholeRows() const {
  auto shown = [](Twips t) { return std::lround(t / kTwipsPerPixel); };
  const long cells = shown(Height()) - shown(kGridFrameWidth) - shown(HeaderHeight());
  return static_cast<int>(std::max(1L, cells / std::max(1L, shown(row_height_))));
}

int Grid::VisibleRows() const {
  int left = RecordCount() - first_row_;
  return std::max(0, std::min(RowCapacity(), left));
}

Twips Grid::RowTop(int row) const { return HeaderHeight() + row * row_height_; }

// Returns -1 for the header and for the space below the last row. The last row may be cut by the
// grid's edge and still be hit.
int Grid::RowContaining(Twips y) const {
  if (y < HeaderHeight()) return -1;
  int r = static_cast<int>(std::floor((y - HeaderHeight()) / row_height_));
  return r < VisibleRows() ? r : -1;
}

// Positions start at left_col_ after the record selectors. A hidden column, or one scrolled out on
// the left, has no position and gives -1.
Twips Grid::ColumnLeft(int col) const {
  Twips x = RecordSelectorWidth();
  for (int i = left_col_; i < ColumnCount(); ++i) {
    if (!columns_[i]->Visible()) continue;
    if (i == col) return x;
    x += columns_[i]->Width();
  }
  return -1;
}

int Grid::ColContaining(Twips x) const {
  Twips left = RecordSelectorWidth();
  if (x < left) return -1;
  for (int i = left_col_; i < ColumnCount(); ++i) {
    if (!columns_[i]->Visible()) continue;
    // A column owns its left edge but not its right: one starting at 300 and 600 wide takes 300 up
    // to just under 900. A column of width 0 is therefore never hit.
    if (x < left + columns_[i]->Width()) return i;
    left += columns_[i]->Width();
  }
  return -1;
}

std::string Grid::RawValue(int record, int col) const {
  if (record < 0 || record >= RecordCount() || col < 0 || col >= ColumnCount()) return {};
  if (array_ != nullptr) {
    // The grid counts from 0 and the array from its own bounds: with lower bounds of 1, record 0
    // and column 0 read element (1, 1).
    return array_->Value(array_->LowerBound(1) + record, array_->LowerBound(2) + col);
  }
  const RowSource* src = data_ != nullptr ? data_->recordset_.Source() : nullptr;
  if (src == nullptr) return {};
  // A bound column finds its value by field name, so the order of grid columns is free. A name the
  // source does not know gives an empty cell.
  int field = src->ColumnIndex(columns_[col]->DataField());
  if (field < 0) return {};
  return src->Value(record, field);
}

// The waiting edit covers the stored value, and only in the current record, as pending_ knows
// columns but no rows.
std::string Grid::CellValue(int record, int col) const {
  if (record == CurrentRecord()) {
    auto it = pending_.find(col);
    if (it != pending_.end()) return it->second;
  }
  return RawValue(record, col);
}

std::string Grid::CellText(int record, int col) const {
  std::string raw = CellValue(record, col);
  if (col >= 0 && col < ColumnCount()) {
    const ValueItem* item = columns_[col]->ItemFor(raw);
    // An item without a text does not blank the cell: the value itself is shown.
    if (item != nullptr && !item->text.empty()) return item->text;
  }
  return raw;
}

// Gives the value and not the text of a value item, so the editor works on what will be stored.
std::string Grid::Text() const { return CellValue(CurrentRecord(), col_); }

core::Status Grid::SetText(std::string_view text) {
  if (CurrentRecord() < 0) return core::Status(kErrInvalidCall, "No current row");
  if (col_ < 0 || col_ >= ColumnCount()) return core::Status(kErrInvalidCall, "No current column");
  if (columns_[col_]->Locked() || !allow_update_) {
    return core::Status(kErrInvalidCall, "The cell cannot be edited");
  }
  pending_[col_] = std::string(text);
  RowsChanged();
  return core::Status::Ok();
}

// Closes the editor and stores the waiting edit in the array or through the record set. With
// nothing waiting it succeeds, even without a current record. After a failure the typed values are
// not put back, so the cells show the stored ones.
core::Status Grid::Update() {
  int record = CurrentRecord();
  if (edit_active_) {
    edit_active_ = false;
    EditChanged();
  }
  if (pending_.empty()) return core::Status::Ok();
  if (record < 0) {
    pending_.clear();
    return core::Status(kErrNoCurrentRecord, "No current record");
  }
  std::map<int, std::string> edits;
  // Emptied before storing, because the record set's Update calls back into RowsChanged of this
  // grid, which must then find the stored values and no edit.
  edits.swap(pending_);
  core::Status result;
  if (array_ != nullptr) {
    for (const auto& [col, text] : edits) {
      array_->Set(array_->LowerBound(1) + record, array_->LowerBound(2) + col, text);
    }
  } else if (data_ != nullptr) {
    // The edit is stored through the data control's record set, as the database stores any.
    Recordset& rs = data_->recordset_;
    result = rs.Edit();
    // Columns are written in ascending order and the first failure ends the loop. The record is
    // then cancelled as a whole, so the fields set before the failing one are not left in an open
    // edit.
    for (auto it = edits.begin(); result.ok() && it != edits.end(); ++it) {
      result = rs.SetField(columns_[it->first]->DataField(), it->second);
    }
    result = result.ok() ? rs.Update() : result;
    if (!result.ok()) rs.CancelUpdate().IgnoreError();
  }
  RowsChanged();
  return result;
}

void Grid::CancelUpdate() {
  bool editing = edit_active_;
  // Both are cleared before anything is announced, so that a listener reading the cell gets the
  // stored value.
  edit_active_ = false;
  pending_.clear();
  if (editing) EditChanged();
  RowsChanged();
}

void Grid::EditChanged() { Changed(Property::kGridEdit); }

bool Grid::CurrentCellEditable() const {
  return CurrentRecord() >= 0 && col_ >= 0 && col_ < ColumnCount() && allow_update_ &&
         !columns_[col_]->Locked() && columns_[col_]->Visible();
}

void Grid::OpenEditor(bool select_all) {
  if (edit_active_ || !CurrentCellEditable()) return;
  edit_active_ = true;
  // Selection start and length count characters and not bytes, in line with the character lists
  // that TypeChar and DeleteKey edit.
  int n = utf8::Length(Text());
  sel_start_ = select_all ? 0 : n;
  sel_length_ = select_all ? n : 0;
  EditChanged();
}

void Grid::TypeChar(int key_ascii) {
  if (key_ascii == kKeyEscape) {
    if (edit_active_ || !pending_.empty()) CancelUpdate();
    return;
  }
  if (key_ascii == kKeyReturn) {
    if (edit_active_ || !pending_.empty()) UserCommit().IgnoreError();
    return;
  }
  // Control characters are ignored, except Backspace, which is handled below.
  if (key_ascii != kKeyBack && (key_ascii < 32 || key_ascii == 127)) return;
  if (!CurrentCellEditable()) return;
  // A character typed into a cell that is not being edited replaces the cell's text.
  OpenEditor(true);
  std::vector<std::string> chars = utf8::Chars(Text());
  int n = static_cast<int>(chars.size());
  // The text can have been set by code since the selection was made, so both values are limited to
  // its present length.
  int start = std::min(sel_start_, n);
  int len = std::min(sel_length_, n - start);
  if (key_ascii == kKeyBack && len == 0) {
    if (start == 0) return;
    // Backspace without a selection takes the character before the caret. With "abc" and the caret
    // at 2, start becomes 1 and "b" goes; with "b" selected instead, typing X gives "aXc" and puts
    // the caret at 2.
    --start;
    len = 1;
  }
  chars.erase(chars.begin() + start, chars.begin() + start + len);
  if (key_ascii != kKeyBack) {
    chars.insert(chars.begin() + start, utf8::Encode(key_ascii));
    ++start;
  }
  std::string text;
  for (const std::string& c : chars) text += c;
  pending_[col_] = text;
  sel_start_ = start;
  sel_length_ = 0;
  // Only the edit is announced while typing; the columns are fitted again when the edit is stored
  // or cancelled.
  EditChanged();
}

void Grid::DeleteKey() {
  if (!edit_active_) return;
  std::vector<std::string> chars = utf8::Chars(Text());
  int n = static_cast<int>(chars.size());
  int start = std::min(sel_start_, n);
  // Without a selection one character after the caret goes, and the caret stays: "abc" with the
  // caret at 1 becomes "ac". At the end of the text the length is 0 and nothing happens.
  int len = std::min(sel_length_ > 0 ? sel_length_ : 1, n - start);
  if (len <= 0) return;
  chars.erase(chars.begin() + start, chars.begin() + start + len);
  std::string text;
  for (const std::string& c : chars) text += c;
  pending_[col_] = text;
  sel_start_ = start;
  sel_length_ = 0;
  EditChanged();
}

core::Status Grid::UserCommit() {
  // Taken before Update, which empties pending_. The message box is thus limited to a failed edit
  // of a data control; CommitBeforeMove, used for moves by code, shows none.
  const bool bound_edit = data_ != nullptr && !pending_.empty();
  core::Status s = Update();
  if (!s.ok() && bound_edit) App().MsgBox(App().ErrorText(s), kMbExclamation, App().ErrorTitle());
  return s;
}

void Grid::CommitBeforeMove() {
  if (pending_.empty() && !edit_active_) return;
  core::Status s = Update();
  if (!s.ok()) CancelUpdate();
}

CellStyle Grid::StyleOf(int record, int col) const {
  CellStyle style;
  if (col < 0 || col >= ColumnCount()) return style;
  const GridColumn& c = *columns_[col];
  style.back_color = c.BackColor();
  style.fore_color = c.ForeColor();
  style.bold = c.Bold();
  // The handler receives the column's own colours and boldness and changes what it wants, so a
  // cell it leaves alone looks like its column. It is asked only for columns with FetchStyle set.
  if (c.FetchStyle() && FetchCellStyle) FetchCellStyle(record, col, style);
  return style;
}

void Grid::PostMsg(int msg) {
  App().Post(this, kQueuedPostEventBase + msg, [this, msg] {
    if (PostEvent) PostEvent(msg);
  });
}

void Grid::Refresh() { Changed(Property::kRepaint); }

// Scrolls no further than needed. With 5 whole rows and the first row at 0, record 7 makes the
// first row 3, so that 3 to 7 show; a record above the first row becomes the first.
void Grid::ScrollIntoView() {
  int rec = CurrentRecord();
  int old = first_row_;
  int n = RecordCount();
  // After rows were removed the first row may lie past the end; it is brought back to the last
  // record, or to 0 when there are none.
  if (first_row_ > std::max(0, n - 1)) first_row_ = std::max(0, n - 1);
  // With the position after the last row (where a new row goes) the last row comes into view.
  const int shown = rec >= 0 ? rec : AfterLastRow() ? n - 1 : -1;
  if (shown >= 0) {
    const int cap = WholeRows();
    if (shown < first_row_) {
      first_row_ = shown;
    } else if (shown >= first_row_ + cap) {
      first_row_ = shown - cap + 1;
    }
  }
  if (old != first_row_) Changed(Property::kGridScroll);
}

// The common end of every move of the current cell: drops the edit, closes the editor, scrolls,
// then notifies. Callers have set the new position and column beforehand, so handlers read the new
// place from the grid and get the old one as arguments.
void Grid::CurrentMoved(int old_record, int old_col, bool by_user, bool notify) {
  pending_.clear();
  if (edit_active_) {
    edit_active_ = false;
    EditChanged();
  }
  ScrollIntoView();
  Changed(Property::kGridCurrent);
  if (!Parent().IsLoaded()) return;  // design time: nothing is raised
  if (by_user) {
    if (RowColChange) {
      App().Dispatch([this, old_record, old_col] { RaiseRowColChange(old_record, old_col); });
    }
    return;
  }
  // Queued, so a run of moves by code gives one RowColChange. The notify argument silences only
  // this path and not a move by the user.
  if (RowColChange && notify) {
    App().Post(this, kQueuedRowColChange,
               [this, old_record, old_col] { RaiseRowColChange(old_record, old_col); });
  }
}

void Grid::RaiseRowColChange(int old_record, int old_col) {
  if (!RowColChange) return;
  // A counter and not a flag, so that when one handler call runs inside another, SetCol still sees
  // a value above 0 after the inner one returns.
  ++row_col_changes_;
  RowColChange(old_record, old_col);
  --row_col_changes_;
}

// The way a click or key moves the cell. A failed commit is reported and returned, but the move
// still takes place with the edit dropped.
core::Status Grid::UserMoveTo(int record, int col) {
  if (record < 0 || record >= RecordCount() || col < 0 || col >= ColumnCount()) {
    return core::Status(kErrInvalidCall, "no such cell");
  }
  int old_record = CurrentRecord();
  int old_col = col_;
  // A click in the cell being edited leaves the edit open; a move elsewhere commits it.
  if (record == old_record && col == old_col) return core::Status::Ok();
  core::Status committed = UserCommit();
  col_ = col;
  if (record == old_record) {
    CurrentMoved(old_record, old_col, true);
  } else if (array_ != nullptr) {
    array_pos_ = record;
    CurrentMoved(old_record, old_col, true);
  } else if (data_ != nullptr) {
    RowSource* src = data_->recordset_.Source();
    if (src == nullptr) return NotSet();
    // The source is moved directly, without the record set, because col_ has already changed here
    // and PositionMoved would hand it to this grid as the old column.
    core::Status moved = src->MoveTo(record);
    if (!moved.ok()) return moved;
    Raise(data_->Reposition);
    // This grid reports the column it came from; for the others only the record changed.
    for (Grid* g : data_->grids_) g->CurrentMoved(old_record, g == this ? old_col : g->col_, true);
  }
  return committed;
}

std::string Grid::DumpState() const {
  return "row=" + std::to_string(Row()) + " col=" + std::to_string(col_) +
         " record=" + std::to_string(CurrentRecord()) + " records=" + std::to_string(RecordCount());
}

// The header comes first, then the rows now in view with the texts the cells show, the current one
// marked by ">". Columns scrolled out on the left are listed too; hidden ones are not.
std::vector<std::string> Grid::DumpRows() const {
  std::vector<std::string> out;
  std::string head = "  |";
  for (int c = 0; c < ColumnCount(); ++c) {
    if (columns_[c]->Visible()) head += " " + columns_[c]->Caption() + " |";
  }
  out.push_back(head);
  int cur = CurrentRecord();
  for (int r = first_row_; r < first_row_ + VisibleRows(); ++r) {
    std::string line = r == cur ? "> |" : "  |";
    for (int c = 0; c < ColumnCount(); ++c) {
      if (columns_[c]->Visible()) line += " " + CellText(r, c) + " |";
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace forms
