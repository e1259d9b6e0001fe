// Data control and grid: positions, the delivery rule for code-caused notifications, geometry,
// value items, editing and the array-bound mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/workdb/row_source.h"
#include "tests/platform/forms/event_log.h"
#include "tests/platform/forms/work_table.h"

namespace forms_test {
namespace {

using forms::Application;
using forms::Driver;

class ListForm : public forms::Form {
 public:
  explicit ListForm(Application& app, std::string name = "fList") : Form(app, std::move(name)) {
    Data1 = Add<forms::DataControl>("Data1");
    Data1->SetRecordSource("WBXMR01");
    grid = Add<forms::Grid>("TDBGrid1");
    grid->Move(0, 0, 6000, 270 * 5);  // header + 4 rows
    grid->SetDataSource(Data1);
    grid->AddColumn("NO", "CID", 600);
    grid->AddColumn("部品ｺｰﾄﾞ", "PARTSNO", 1200);
    grid->AddColumn("特記", "TOKKIFLG", 500).AddValueItem({"1", "有", 0});
    cmdDelete = Add<forms::CommandButton>("CmdDelete");
  }
  forms::DataControl* Data1;
  forms::Grid* grid;
  forms::CommandButton* cmdDelete;
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 6; ++i) {
      work.Add({std::to_string(i), "P" + std::to_string(i),
                i == 2 ? std::optional<std::string>("1") : std::nullopt});
    }
    app.SetRowSourceProvider(&provider);
    form = app.Load<ListForm>("fList").value();
    form->Data1->SetDatabaseName(work.Path());
    form->grid->RowColChange = [this](int last_row, int last_col) {
      changes.push_back(std::to_string(last_row) + "," + std::to_string(last_col) + "->" +
                        std::to_string(form->grid->CurrentRecord()) + "," +
                        std::to_string(form->grid->Col()));
    };
    ASSERT_TRUE(form->Data1->Refresh().ok());
    ASSERT_TRUE(form->Show().ok());
    changes.clear();
  }
  // Set the part code of line `cid` in the database.
  void SetPartCode(int cid, const std::string& code) {
    ASSERT_TRUE(
        work.Db()
            .Execute("UPDATE WBXMR01 SET PARTSNO = ? WHERE CID = ?", {code, std::to_string(cid)})
            .ok());
  }
  WorkTable work{"WBXMR01", {"CID", "PARTSNO", "TOKKIFLG"}};
  CountingProvider provider;
  Application app;
  Driver driver{app};
  ListForm* form = nullptr;
  std::vector<std::string> changes;
};

TEST_F(GridTest, RefreshOpensThroughTheProviderAndStandsOnTheFirstRow) {
  EXPECT_EQ(provider.opens, 1);
  forms::Recordset& rs = form->Data1->Recordset();
  EXPECT_EQ(rs.RecordCount(), 6);
  EXPECT_EQ(rs.AbsolutePosition(), 0);
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_EQ(rs.Value("PARTSNO").value(), "P1");
  ASSERT_TRUE(rs.Move(100).ok());  // stops after the last row
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.Value("PARTSNO").status().code(), forms::kErrNoCurrentRecord);
  EXPECT_EQ(rs.MoveNext().code(), forms::kErrNoCurrentRecord);
  ASSERT_TRUE(rs.Move(-100).ok());
  EXPECT_TRUE(rs.IsBOF());
  // A second Refresh re-queries (the row the program added shows), it does not reopen.
  work.Add({"7", "P7", std::nullopt});
  ASSERT_TRUE(form->Data1->Refresh().ok());
  EXPECT_EQ(provider.opens, 1);
  EXPECT_EQ(rs.RecordCount(), 7);
  EXPECT_EQ(rs.AbsolutePosition(), 0);  // back on the first row
}

TEST_F(GridTest, EmptyRowsAreBothBofAndEof) {
  ASSERT_TRUE(work.Db().Execute("DELETE FROM WBXMR01").ok());
  ASSERT_TRUE(form->Data1->Refresh().ok());
  EXPECT_TRUE(form->Data1->Recordset().IsBOF());
  EXPECT_TRUE(form->Data1->Recordset().IsEOF());
  EXPECT_EQ(form->grid->CurrentRecord(), -1);
  EXPECT_EQ(form->grid->Row(), -1);
}

TEST_F(GridTest, UnknownRecordSourceFailsAndKeepsTheOldRows) {
  form->Data1->SetRecordSource("NO_SUCH_TABLE");
  EXPECT_EQ(form->Data1->Refresh().code(), workdb::kErrSql);
  EXPECT_EQ(form->grid->RecordCount(), 6);
}

// The main screen's delete: note the line, refresh, delete. The row change caused by the refresh
// must not run before the delete.
TEST_F(GridTest, CodeCausedRowChangeWaitsUntilTheHandlerReturns) {
  int cur_row = 0;  // the screen's "current line", set by the row change
  form->grid->RowColChange = [&](int, int) { cur_row = form->grid->CurrentRecord() + 1; };
  std::vector<std::string> order;
  form->cmdDelete->Click = [&] {
    cur_row = form->grid->CurrentRecord() + 1;
    ASSERT_TRUE(form->Data1->Refresh().ok());
    order.push_back("delete line " + std::to_string(cur_row));
  };
  ASSERT_TRUE(driver.ClickCell(*form->grid, 2, 1).ok());
  EXPECT_EQ(cur_row, 3);
  ASSERT_TRUE(driver.Click(*form->cmdDelete).ok());
  EXPECT_EQ(order, std::vector<std::string>{"delete line 3"});
  EXPECT_EQ(cur_row, 1);  // delivered after the handler: reads the row current then
}

TEST_F(GridTest, QueuedNotificationsAreCoalescedAndReadTheRowAtDelivery) {
  int repositions = 0;
  form->Data1->Reposition = [&] { ++repositions; };
  form->cmdDelete->Click = [&] {
    ASSERT_TRUE(form->Data1->Refresh().ok());
    ASSERT_TRUE(form->Data1->Recordset().MoveNext().ok());
    ASSERT_TRUE(form->Data1->Recordset().MoveNext().ok());
    ASSERT_TRUE(form->grid->SetCol(1).ok());
    EXPECT_TRUE(changes.empty());
  };
  ASSERT_TRUE(driver.Click(*form->cmdDelete).ok());
  EXPECT_EQ(changes, std::vector<std::string>{"0,0->2,1"});
  EXPECT_EQ(repositions, 1);
}

// A row action that sets its grid's column back (so that a second click on the same cell is a
// move again) makes no further RowColChange of it: the column is the handler's own doing. A row
// it moves to, or a column set outside the handler, is news as ever.
TEST_F(GridTest, AColumnTheRowActionSetsRaisesNoFurtherRowChange) {
  struct Case {
    const char* what;
    std::function<void()> in_the_action;
    std::vector<std::string> changes;
  };
  const Case cases[] = {
      {"the column set back", [&] { ASSERT_TRUE(form->grid->SetCol(0).ok()); }, {"0,0->2,1"}},
      {"another row",
       [&] { ASSERT_TRUE(form->grid->SetCurrentRecord(4).ok()); },
       {"0,0->2,1", "2,1->4,1"}},
  };
  // Outlives each case's handler, which the next case's Refresh still raises before it is replaced.
  bool acted = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(form->Data1->Refresh().ok());
    app.DoEvents();
    changes.clear();
    acted = false;
    form->grid->RowColChange = [&](int last_row, int last_col) {
      changes.push_back(std::to_string(last_row) + "," + std::to_string(last_col) + "->" +
                        std::to_string(form->grid->CurrentRecord()) + "," +
                        std::to_string(form->grid->Col()));
      if (acted) return;
      acted = true;
      c.in_the_action();
      app.DoEvents();
    };
    ASSERT_TRUE(driver.ClickCell(*form->grid, 2, 1).ok());
    EXPECT_EQ(changes, c.changes);
  }
  form->grid->RowColChange = [this](int, int) { changes.push_back("moved"); };
  changes.clear();
  ASSERT_TRUE(form->grid->SetCol(0).ok());
  app.DoEvents();
  EXPECT_EQ(changes, std::vector<std::string>{"moved"});
}

TEST_F(GridTest, DoEventsDeliversInsideTheHandler) {
  std::vector<std::string> seen;
  form->cmdDelete->Click = [&] {
    ASSERT_TRUE(form->grid->SetCurrentRecord(3).ok());
    app.DoEvents();
    seen = changes;
  };
  ASSERT_TRUE(driver.Click(*form->cmdDelete).ok());
  EXPECT_EQ(seen, std::vector<std::string>{"0,0->3,0"});
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(GridTest, WhatTopLevelCodeQueuedIsDeliveredBeforeTheNextEvent) {
  ASSERT_TRUE(form->grid->SetCurrentRecord(3).ok());  // no handler running: queued
  EXPECT_TRUE(changes.empty());
  std::vector<std::string> seen_in_click;
  form->cmdDelete->Click = [&] { seen_in_click = changes; };
  ASSERT_TRUE(driver.Click(*form->cmdDelete).ok());
  EXPECT_EQ(seen_in_click, std::vector<std::string>{"0,0->3,0"});
}

// A press on a cell while the button has the focus: the current cell moves first (RowColChange
// before GotFocus), so that MouseDown finds the row under the pointer current; then the focus
// comes to the grid, MouseUp and Click. A second click on the grid moves no focus.
TEST_F(GridTest, UserClickMovesTheCellThenRaisesMouseDownFocusMouseUpAndClick) {
  std::vector<std::string> order;
  form->grid->MouseDown = [&](int b, int, forms::Twips, forms::Twips y) {
    order.push_back("MouseDown " + std::to_string(b) + " row " +
                    std::to_string(form->grid->RowContaining(y)) + " current " +
                    std::to_string(form->grid->Row()));
  };
  form->grid->MouseUp = [&](int, int, forms::Twips, forms::Twips) {
    order.push_back("MouseUp current " + std::to_string(form->grid->Row()));
  };
  form->grid->RowColChange = [&](int last, int) {
    order.push_back("RowColChange from " + std::to_string(last) + " to " +
                    std::to_string(form->grid->Row()));
  };
  form->grid->GotFocus = [&] { order.push_back("GotFocus"); };
  form->cmdDelete->LostFocus = [&] { order.push_back("CmdDelete.LostFocus"); };
  form->grid->Click = [&] { order.push_back("Click"); };
  ASSERT_TRUE(form->cmdDelete->SetFocus().ok());
  ASSERT_TRUE(driver.ClickCell(*form->grid, 2, 2).ok());
  EXPECT_EQ(order, (std::vector<std::string>{"RowColChange from 0 to 2",
                                             "MouseDown 1 row 2 current 2", "CmdDelete.LostFocus",
                                             "GotFocus", "MouseUp current 2", "Click"}));
  order.clear();
  ASSERT_TRUE(driver.ClickCell(*form->grid, 1, 2).ok());
  EXPECT_EQ(order,
            (std::vector<std::string>{"RowColChange from 2 to 1", "MouseDown 1 row 1 current 1",
                                      "MouseUp current 1", "Click"}));
}

// A row action that puts the focus on another control of its form keeps it there; one that
// leaves the focus alone, or puts it on another form's control, lets the grid take it.
TEST_F(GridTest, ARowActionThatPlacesTheFocusKeepsItThere) {
  auto* other = app.Load<ListForm>("fOther", "fOther").value();
  ASSERT_TRUE(other->Show().ok());
  struct Case {
    const char* what;
    forms::Control* target;  // nullptr: the action sets no focus
    const char* focused;     // on the grid's form afterwards
  };
  const Case cases[] = {{"its own form's button", form->cmdDelete, "CmdDelete"},
                        {"no focus", nullptr, "TDBGrid1"},
                        {"another form's button", other->cmdDelete, "TDBGrid1"}};
  int record = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver.Focus(*form->cmdDelete).ok());
    int lost = 0;
    form->cmdDelete->LostFocus = [&] { ++lost; };
    form->grid->RowColChange = [&](int, int) {
      if (c.target != nullptr) c.target->SetFocus().IgnoreError();
    };
    ASSERT_TRUE(driver.ClickCell(*form->grid, record++, 1).ok());
    EXPECT_EQ(form->ActiveControl()->Name(), c.focused);
    EXPECT_EQ(app.ActiveForm(), form);
    EXPECT_EQ(lost, c.target == form->cmdDelete ? 0 : 1);
  }
}

TEST_F(GridTest, RightButtonDoesNotMoveTheCurrentCell) {
  ASSERT_TRUE(driver.ClickCell(*form->grid, 3, 1, forms::kRightButton).ok());
  EXPECT_EQ(form->grid->CurrentRecord(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(GridTest, ArrowKeysMoveTheCurrentRowAtOnce) {
  ASSERT_TRUE(driver.Press(*form->grid, forms::kKeyDown).ok());
  EXPECT_EQ(changes, std::vector<std::string>{"0,0->1,0"});
  ASSERT_TRUE(driver.Press(*form->grid, forms::kKeyUp).ok());
  ASSERT_TRUE(driver.Press(*form->grid, forms::kKeyUp).ok());  // stays on the first row
  EXPECT_EQ(form->grid->CurrentRecord(), 0);
}

TEST_F(GridTest, GeometryOfRowsAndColumns) {
  forms::Grid& g = *form->grid;
  EXPECT_EQ(g.RowCapacity(), 4);
  EXPECT_EQ(g.VisibleRows(), 4);
  EXPECT_EQ(g.RowTop(0), 270);
  EXPECT_EQ(g.RowTop(3), 270 * 4);
  struct Case {
    forms::Twips y;
    int row;
  };
  for (Case c : {Case{0, -1}, Case{269.5, -1}, Case{270, 0}, Case{539, 0}, Case{540, 1},
                 Case{1349, 3}, Case{1350, -1}}) {
    EXPECT_EQ(g.RowContaining(c.y), c.row) << "y " << c.y;
  }
  EXPECT_EQ(g.ColContaining(0), 0);
  EXPECT_EQ(g.ColContaining(600), 1);
  g.Column(1).SetVisible(false);
  EXPECT_EQ(g.ColContaining(600), 2);
  EXPECT_EQ(g.ColumnLeft(1), -1);
  EXPECT_EQ(g.ColContaining(1100), -1);
  // Moving below the visible rows scrolls; Row counts from the first visible row. (Four rows are
  // whole inside the grid's frame.)
  g.Move(0, 0, 6000, 270 * 5 + forms::kGridFrameWidth);
  ASSERT_TRUE(g.SetCurrentRecord(5).ok());
  EXPECT_EQ(g.FirstRow(), 2);
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.SetRow(4).code(), forms::kErrInvalidCall);
  ASSERT_TRUE(g.SetRow(0).ok());
  EXPECT_EQ(g.CurrentRecord(), 2);
}

// The position after the last row is where a new row goes: the grid shows the last rows, as it
// shows the current row, whether the position is reached by a move from the first row (a refresh
// and a move past the end) or from the last. A row brought into view is shown whole: where the
// grid's height leaves room for part of one more row, that row does not count as shown.
TEST_F(GridTest, ThePositionAfterTheLastRowShowsTheLastRowsWhole) {
  forms::Grid& g = *form->grid;
  forms::Recordset& rs = form->Data1->Recordset();
  struct Case {
    const char* what;
    forms::Twips height;
    std::function<void()> move;
    int first_row;
  };
  // Four whole rows inside the grid's frame; without room for the frame the fourth is cut by it.
  const forms::Twips kFourRows = 270 * 5 + forms::kGridFrameWidth;
  const Case cases[] = {
      {"the fourth row cut by the frame", 270 * 5, [&] { rs.Move(6).IgnoreError(); }, 3},
      {"moved past the end from the first row", kFourRows, [&] { rs.Move(6).IgnoreError(); }, 2},
      {"moved on from the last row", kFourRows,
       [&] {
         rs.MoveLast().IgnoreError();
         rs.MoveNext().IgnoreError();
       },
       2},
      {"the last row current, part of a fifth row shown", 270 * 5 + 135,
       [&] { rs.MoveLast().IgnoreError(); }, 2},
      {"after the last row, part of a fifth row shown", 270 * 5 + 135,
       [&] { rs.Move(6).IgnoreError(); }, 2},
      {"a refresh stands on the first row", 270 * 5, [&] { form->Data1->Refresh().IgnoreError(); },
       0},
  };
  for (const Case& c : cases) {
    g.Move(0, 0, 6000, c.height);
    ASSERT_TRUE(form->Data1->Refresh().ok());
    ASSERT_EQ(g.FirstRow(), 0) << c.what;
    c.move();
    EXPECT_EQ(g.FirstRow(), c.first_row) << c.what;
  }
  g.Move(0, 0, 6000, 270 * 5 + 135);
  EXPECT_EQ(g.WholeRows(), 4);
  EXPECT_EQ(g.RowCapacity(), 5);
}

TEST(TextWidth, OneByteCharactersTakeHalfAnEmEveryOtherAWholeOne) {
  struct Case {
    const char* text;
    forms::Twips width;  // at 10 points: an em of 200 twips
  };
  for (Case c : {Case{"", 0}, Case{"H11", 300}, Case{"ｺｰﾄﾞ", 400}, Case{"ハイパワーH11", 1300},
                 Case{"（ロービーム）", 1400}, Case{"Ｐ", 200}}) {
    EXPECT_EQ(forms::TextWidth(c.text, 10), c.width) << c.text;
  }
}

// A grid that fits its columns: each at least as wide as its caption and its widest cell, with
// the margins; a width of its own (designed, or set later) kept where it is wider.
TEST_F(GridTest, AFittedColumnHoldsItsWidestTextWhereverItsWidthCameFrom) {
  forms::Grid& g = *form->grid;
  g.SetFont("ＭＳ ゴシック", 10);
  g.SetFitColumnsToText(true);
  EXPECT_EQ(g.Column(1).Width(), 1200) << "the designed width holds P1..P6";
  SetPartCode(3, "ハイパワーH11");
  ASSERT_TRUE(form->Data1->Refresh().ok());
  EXPECT_EQ(g.Column(1).Width(), 1300 + forms::kCellMargin) << "H11 is not cut to an H1";
  EXPECT_FALSE(g.CellCut(2, 1));
  EXPECT_EQ(g.Column(0).Width(), 600);
  EXPECT_FALSE(g.Column(1).WidthSet()) << "a measured width is no one's choice";
  struct Case {
    forms::Twips set;
    forms::Twips shown;
  };
  for (Case c : {Case{2000, 2000}, Case{500, 1300 + forms::kCellMargin}}) {
    g.Column(1).SetWidth(c.set);
    EXPECT_EQ(g.Column(1).Width(), c.shown) << "set " << c.set;
    EXPECT_TRUE(g.Column(1).WidthSet());
  }
  // An edit of a cell is measured too.
  ASSERT_TRUE(g.SetCurrentRecord(0).ok());
  ASSERT_TRUE(g.Column(0).SetValue("12345678").ok());
  EXPECT_EQ(g.Column(0).Width(), 800 + forms::kCellMargin);
  // Blanks that pad a text on the side away from its column's alignment take no room.
  g.Column(0).SetAlignment(forms::kAlignRight);
  ASSERT_TRUE(g.Column(0).SetValue("      12").ok());
  EXPECT_EQ(g.Column(0).Width(), 600);
  EXPECT_FALSE(g.CellCut(0, 0));
}

// The spare column takes the room the others leave: its widest text when there is room, less
// (cut, and so told) when the grid narrows, never less than its caption on the header's lines.
TEST_F(GridTest, TheSpareColumnNarrowsFirstSoThatEveryColumnIsInView) {
  forms::Grid& g = *form->grid;
  g.SetFont("ＭＳ ゴシック", 10);
  g.SetHeadLines(2);
  g.SetSpareColumn(1);
  g.SetFitColumnsToText(true);
  EXPECT_EQ(g.HeaderHeight(), 540);
  SetPartCode(3, "ヘッドランプバルブ");  // 9 full-width characters
  ASSERT_TRUE(form->Data1->Refresh().ok());
  const forms::Twips others = g.Column(0).Width() + g.Column(2).Width();
  EXPECT_EQ(others, 600 + 500);
  struct Case {
    forms::Twips grid_width;
    forms::Twips spare;
    bool cut;
  };
  const forms::Twips free = forms::kGridFrameWidth + forms::kGridScrollBarWidth;
  for (Case c : {Case{6000, 1800 + forms::kCellMargin, false},
                 Case{others + free + 1500, 1500, true},
                 Case{others + free, 400 + forms::kCellMargin, true}}) {
    g.SetWidth(c.grid_width);
    EXPECT_EQ(g.Column(1).Width(), c.spare) << "grid " << c.grid_width;
    EXPECT_EQ(g.CellCut(2, 1), c.cut) << "grid " << c.grid_width;
  }
  // Narrower than its caption, the caption goes on two lines as even as they come.
  EXPECT_EQ(g.Column(1).CaptionLines(), (std::vector<std::string>{"部品", "ｺｰﾄﾞ"}));
  EXPECT_EQ(g.Column(0).CaptionLines(), (std::vector<std::string>{"NO"}));
  g.SetWidth(6000);
  EXPECT_EQ(g.Column(1).CaptionLines(), (std::vector<std::string>{"部品ｺｰﾄﾞ"}));
  // A width set for it is kept as set.
  g.Column(1).SetWidth(900);
  EXPECT_EQ(g.Column(1).Width(), 900);
}

// Where all its rows fit its height the grid has no vertical scroll bar: the spare column takes
// that room too.
TEST_F(GridTest, RowsThatFitLeaveTheScrollBarsRoomToTheSpareColumn) {
  forms::Grid& g = *form->grid;
  g.SetFont("ＭＳ ゴシック", 10);
  g.SetSpareColumn(1);
  g.SetFitColumnsToText(true);
  SetPartCode(3, "ヘッドランプバルブ（ロービーム）");  // 16 full-width characters
  g.Column(2).SetWidth(510);                         // the others on whole pixels
  ASSERT_TRUE(form->Data1->Refresh().ok());
  const forms::Twips others = g.Column(0).Width() + g.Column(2).Width();
  constexpr forms::Twips kRoom = 2010;  // 134 pixels
  g.SetWidth(others + forms::kGridFrameWidth + kRoom);
  struct Case {
    forms::Twips height;  // for the six rows below a header of one
    forms::Twips spare;
  };
  for (Case c : {Case{270 * 7 + forms::kGridFrameWidth + 15, kRoom},  // a pixel to spare
                 Case{270 * 7 + forms::kGridFrameWidth, kRoom},       // exactly their height
                 Case{270 * 7 + forms::kGridFrameWidth - 15, kRoom - forms::kGridScrollBarWidth},
                 Case{270 * 6 + forms::kGridFrameWidth, kRoom - forms::kGridScrollBarWidth}}) {
    g.SetHeight(c.height);
    EXPECT_EQ(g.RowsOverflow(), c.spare != kRoom) << "height " << c.height;
    EXPECT_EQ(g.Column(1).Width(), c.spare) << "height " << c.height;
  }
  // Others on fractions of a pixel are shown rounded: the spare column takes the whole pixels
  // left after them, and the columns end inside the grid.
  g.Column(2).SetWidth(500);  // 33.3 pixels, shown as 33: a pixel more for the spare column
  EXPECT_EQ(g.Column(1).Width(), kRoom - forms::kGridScrollBarWidth + 15);
  g.Column(2).SetWidth(520);  // 34.7 pixels, shown as 35: a pixel less
  EXPECT_EQ(g.Column(1).Width(), kRoom - forms::kGridScrollBarWidth - 15);
}

// The rows of a table that count the cells the grids read.
class CountedRows : public workdb::TableRowSource {
 public:
  using TableRowSource::TableRowSource;
  std::string Value(int row, int col) const override {
    ++reads;
    return TableRowSource::Value(row, col);
  }
  mutable int reads = 0;
};

// A line typed into a long list: the grid measures the new line, not every line again; a line
// changed elsewhere is measured again, wider or narrower.
TEST_F(GridTest, ARefreshMeasuresTheRowsThatChanged) {
  for (int i = 7; i <= 150; ++i) work.Add({std::to_string(i), "P" + std::to_string(i), "0"});
  auto source = std::make_unique<CountedRows>(work.Db(), "WBXMR01");
  ASSERT_TRUE(source->Requery().ok());
  CountedRows& rows = *source;
  form->Data1->SetRowSource(std::move(source));
  forms::Grid& g = *form->grid;
  g.SetFont("ＭＳ ゴシック", 10);
  g.SetFitColumnsToText(true);
  const int columns = g.ColumnCount();
  struct Case {
    const char* what;
    std::function<void()> change;
    int rows_read;
    forms::Twips code_width;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, 0, 1200},
      {"a line added",
       [&] { work.Add({"151", "ハイパワーH11", "0"}); }, 1, 1300 + forms::kCellMargin},
      {"a line changed", [&] { SetPartCode(151, "H11"); }, 1, 1200},
      {"a line changed wider", [&] { SetPartCode(2, "ヘッドランプ"); }, 1,
       1200 + forms::kCellMargin},
      // The lines after it move up: what is read then is not counted.
      {"the widest line deleted",
       [&] { ASSERT_TRUE(work.Db().Execute("DELETE FROM WBXMR01 WHERE CID = '2'").ok()); }, -1,
       1200},
  };
  for (const Case& c : cases) {
    c.change();
    rows.reads = 0;
    ASSERT_TRUE(form->Data1->Refresh().ok()) << c.what;
    if (c.rows_read >= 0) {
      EXPECT_EQ(rows.reads, c.rows_read * columns) << c.what;
    }
    EXPECT_EQ(g.Column(1).Width(), c.code_width) << c.what;
  }
}

TEST_F(GridTest, ValueItemsEditingAndStyles) {
  forms::Grid& g = *form->grid;
  EXPECT_EQ(g.CellText(1, 2), "有");
  EXPECT_EQ(g.CellValue(1, 2), "1");
  EXPECT_EQ(g.CellText(0, 2), "");
  ASSERT_TRUE(driver.EditCell(g, 3, 1, "NEW").ok());
  EXPECT_EQ(work.Cell("4", "PARTSNO"), "NEW");
  g.Column(0).SetLocked(true);
  ASSERT_TRUE(g.SetCol(0).ok());
  EXPECT_EQ(g.SetText("x").code(), forms::kErrInvalidCall);
  int asked = 0;
  g.FetchCellStyle = [&](int record, int, forms::CellStyle& s) {
    ++asked;
    if (record == 1) s.back_color = forms::kColorYellow;
  };
  EXPECT_EQ(g.StyleOf(1, 1).back_color, forms::kColorWindow);  // FetchStyle off: not asked
  EXPECT_EQ(asked, 0);
  g.Column(1).SetFetchStyle(true);
  EXPECT_EQ(g.StyleOf(1, 1).back_color, forms::kColorYellow);
  EXPECT_EQ(g.StyleOf(2, 1).back_color, forms::kColorWindow);
}

// Typing into the current cell: every keystroke raises the grid's KeyDown, KeyPress and KeyUp;
// a KeyPress set to 0 drops the character; the first character replaces the cell's text, the
// next ones follow it, Backspace takes one back; the row source is not written before a commit.
TEST_F(GridTest, TypingEditsTheCurrentCellThroughTheGridsKeys) {
  forms::Grid& g = *form->grid;
  EventLog log;
  log.Watch(g);
  g.KeyPress = [&](int& a) {
    log.Add("TDBGrid1.KeyPress " + std::to_string(a));
    if (a == 'x') a = 0;  // as the quantity grids refuse what is no digit
  };
  ASSERT_TRUE(driver.ClickCell(g, 1, 1).ok());
  log.Take();
  ASSERT_TRUE(driver.Type(g, "7x5").ok());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "TDBGrid1.KeyDown 55,0", "TDBGrid1.KeyPress 55", "TDBGrid1.KeyUp 55",
                            "TDBGrid1.KeyDown 88,0", "TDBGrid1.KeyPress 120", "TDBGrid1.KeyUp 88",
                            "TDBGrid1.KeyDown 53,0", "TDBGrid1.KeyPress 53", "TDBGrid1.KeyUp 53"}));
  EXPECT_TRUE(g.EditActive());
  EXPECT_EQ(g.Text(), "75");
  EXPECT_EQ(g.SelStart(), 2);
  EXPECT_EQ(g.CellText(1, 1), "75");
  EXPECT_EQ(work.Cell("2", "PARTSNO"), "P2");  // not stored yet
  ASSERT_TRUE(driver.Press(g, forms::kKeyBack).ok());
  EXPECT_EQ(g.Text(), "7");
  // A locked column takes no typing; its keys are still raised.
  ASSERT_TRUE(g.Update().ok());
  g.Column(1).SetLocked(true);
  log.Take();
  ASSERT_TRUE(driver.Type(g, "9").ok());
  EXPECT_EQ(log.Take().size(), 3u);
  EXPECT_FALSE(g.EditActive());
  EXPECT_EQ(g.Text(), "7");
}

// What ends an edit: the grid's Update, a move to another row or column (by the user or by code)
// and the data control's Refresh commit it, without a mouse event that nobody made; Escape (also
// one that SendKeys delivers) cancels it, and while the edit is open Escape and Enter are the
// grid's, not the Cancel button's.
TEST_F(GridTest, AnEditIsCommittedByUpdateMovesAndRefreshAndCancelledByEscape) {
  forms::Grid& g = *form->grid;
  int clicks = 0;
  form->cmdDelete->SetCancel(true);
  form->cmdDelete->Click = [&] { ++clicks; };
  std::vector<std::string> mouse;
  g.MouseDown = [&](int, int, forms::Twips, forms::Twips) { mouse.push_back("MouseDown"); };
  g.MouseUp = [&](int, int, forms::Twips, forms::Twips) { mouse.push_back("MouseUp"); };
  g.Click = [&] { mouse.push_back("Click"); };
  struct Case {
    const char* what;
    std::function<void()> end;
    const char* stored;  // PARTSNO of the edited row afterwards
  };
  Case cases[] = {
      {"Update", [&] { ASSERT_TRUE(g.Update().ok()); }, "42"},
      {"Enter", [&] { ASSERT_TRUE(driver.Press(g, forms::kKeyReturn).ok()); }, "42"},
      {"Down arrow", [&] { ASSERT_TRUE(driver.Press(g, forms::kKeyDown).ok()); }, "42"},
      {"Right arrow", [&] { ASSERT_TRUE(driver.Press(g, forms::kKeyRight).ok()); }, "42"},
      {"Col by code", [&] { ASSERT_TRUE(g.SetCol(0).ok()); }, "42"},
      {"MoveNext", [&] { ASSERT_TRUE(form->Data1->Recordset().MoveNext().ok()); }, "42"},
      {"Refresh", [&] { ASSERT_TRUE(form->Data1->Refresh().ok()); }, "42"},
      {"Escape", [&] { ASSERT_TRUE(driver.Press(g, forms::kKeyEscape).ok()); }, "P2"},
      {"SendKeys",
       [&] {
         ASSERT_TRUE(app.SendKeys("{ESC}").ok());
         app.DoEvents();
       },
       "P2"},
  };
  for (const Case& c : cases) {
    SetPartCode(2, "P2");
    ASSERT_TRUE(form->Data1->Refresh().ok());
    ASSERT_TRUE(driver.ClickCell(g, 1, 1).ok());
    mouse.clear();
    ASSERT_TRUE(driver.Type(g, "42").ok());
    c.end();
    EXPECT_EQ(work.Cell("2", "PARTSNO"), c.stored) << c.what;
    EXPECT_FALSE(g.EditActive()) << c.what;
    EXPECT_FALSE(g.DataChanged()) << c.what;
    EXPECT_TRUE(mouse.empty()) << c.what;
  }
  EXPECT_EQ(clicks, 0);
  // With no edit open, Escape is the Cancel button's again.
  ASSERT_TRUE(driver.Press(g, forms::kKeyEscape).ok());
  EXPECT_EQ(clicks, 1);
}

// An edit that the database refuses is told in a box: in the program's words when it has set
// them, else by the failure's description, never the engine's own message.
TEST_F(GridTest, ARefusedEditIsToldInWordsNeverTheEnginesMessage) {
  ASSERT_TRUE(work.Db()
                  .Execute("CREATE TRIGGER refuse BEFORE UPDATE ON WBXMR01 "
                           "BEGIN SELECT RAISE(ABORT, 'constraint failed'); END")
                  .ok());
  auto& backend = dynamic_cast<forms::HeadlessBackend&>(app.GetBackend());
  for (const bool own_words : {false, true}) {
    SCOPED_TRACE(own_words ? "the program's words" : "the description");
    if (own_words) {
      app.SetErrorText([](const core::Status& s) {
        return "入力内容を保存できませんでした。\rErrCode= " + std::to_string(s.code());
      });
    }
    const std::size_t before = backend.MessageBoxes().size();
    ASSERT_TRUE(driver.ClickCell(*form->grid, 1, 1).ok());
    ASSERT_TRUE(driver.Type(*form->grid, "42").ok());
    ASSERT_TRUE(driver.Press(*form->grid, forms::kKeyReturn).ok());
    ASSERT_EQ(backend.MessageBoxes().size(), before + 1);
    const std::string prompt = backend.MessageBoxes().back().prompt;
    EXPECT_EQ(prompt.find("constraint"), std::string::npos) << prompt;
    EXPECT_EQ(
        prompt.rfind(own_words ? "入力内容を保存できませんでした。" : "エラーが発生しました。", 0),
        0u)
        << prompt;
    ASSERT_TRUE(driver.Press(*form->grid, forms::kKeyEscape).ok());
  }
  EXPECT_EQ(work.Cell("2", "PARTSNO"), "P2");
}

// A double-click opens the editor with the caret after the text; the script's edit step moves
// there with the keys and types (no mouse events), and refuses a locked cell.
TEST_F(GridTest, DoubleClickOpensTheEditorAndEditTypesWithoutTheMouse) {
  forms::Grid& g = *form->grid;
  ASSERT_TRUE(driver.DblClickCell(g, 2, 1).ok());
  EXPECT_TRUE(g.EditActive());
  EXPECT_EQ(g.SelStart(), 2);
  ASSERT_TRUE(driver.Type(g, "A").ok());
  ASSERT_TRUE(driver.Press(g, forms::kKeyReturn).ok());
  EXPECT_EQ(work.Cell("3", "PARTSNO"), "P3A");

  int mouse = 0;
  g.MouseDown = [&](int, int, forms::Twips, forms::Twips) { ++mouse; };
  g.Click = [&] { ++mouse; };
  ASSERT_TRUE(driver.EditCell(g, 4, 1, "NEW").ok());
  EXPECT_EQ(work.Cell("5", "PARTSNO"), "NEW");
  EXPECT_EQ(g.CurrentRecord(), 4);
  EXPECT_EQ(mouse, 0);
  g.Column(0).SetLocked(true);
  EXPECT_EQ(driver.EditCell(g, 4, 0, "9").code(), forms::kErrInvalidCall);
}

TEST_F(GridTest, PostMsgIsDeliveredAfterTheHandlerOncePerMessage) {
  std::vector<int> msgs;
  form->grid->PostEvent = [&](int m) { msgs.push_back(m); };
  form->grid->MouseUp = [&](int, int, forms::Twips, forms::Twips) {
    form->grid->PostMsg(1);
    form->grid->PostMsg(1);
    form->grid->PostMsg(2);
    EXPECT_TRUE(msgs.empty());
  };
  ASSERT_TRUE(driver.ClickCell(*form->grid, 1, 1).ok());
  EXPECT_EQ(msgs, (std::vector<int>{1, 2}));
}

// A dialog shown from a delivered message: what its own grid posts while it is up is delivered
// inside its modal loop, not only after it has closed.
class PostingDialog : public forms::Form {
 public:
  explicit PostingDialog(Application& app) : Form(app, "fDialog") {
    grid = Add<forms::Grid>("grid");
    grid->Move(0, 0, 3000, 270 * 3);
    grid->AddColumn("A");
    rows.ReDim(1, 2, 0, 0);
    grid->SetArray(&rows);
    grid->MouseUp = [this](int, int, forms::Twips, forms::Twips) { grid->PostMsg(1); };
  }
  forms::Grid* grid;
  forms::TextArray rows;
};

TEST_F(GridTest, AModalFormShownFromAPostedMessageDeliversItsOwnMessages) {
  std::vector<std::string> seen;
  form->grid->MouseUp = [&](int, int, forms::Twips, forms::Twips) { form->grid->PostMsg(1); };
  form->grid->PostEvent = [&](int) {
    seen.push_back("open");
    driver.OnModal("fDialog", [&](forms::Form& f) {
      auto& d = static_cast<PostingDialog&>(f);
      d.grid->PostEvent = [&](int) { seen.push_back("delivered inside"); };
      EXPECT_TRUE(driver.ClickCell(*d.grid, 1, 0).ok());
      seen.push_back("clicked");
      app.Unload(d).IgnoreError();
    });
    auto d = app.Load<PostingDialog>("fDialog");
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.value()->Show(forms::kModal).ok());
    seen.push_back("closed");
  };
  ASSERT_TRUE(driver.ClickCell(*form->grid, 1, 1).ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"open", "delivered inside", "clicked", "closed"}));
}

TEST_F(GridTest, RefreshOfTheGridIsARepaintNotARequery) {
  work.Add({"7", "P7", std::nullopt});
  form->grid->Refresh();
  app.DoEvents();
  EXPECT_EQ(form->grid->RecordCount(), 6);
  EXPECT_TRUE(changes.empty());
}

// The data control's record set is the work database's: Null stays Null (a text read of it fails
// as the database's typed reads do), a change of one field leaves the other fields as they are,
// and a field can be set back to Null.
TEST_F(GridTest, TheRecordSetKeepsNullApart) {
  forms::Recordset& rs = form->Data1->Recordset();
  ASSERT_EQ(rs.AbsolutePosition(), 0);
  EXPECT_EQ(rs.Fields("TOKKIFLG").value(), std::nullopt);
  EXPECT_EQ(rs.Value("TOKKIFLG").status().code(), forms::kErrInvalidUseOfNull);
  EXPECT_TRUE(rs.IsNull("TOKKIFLG").value());
  EXPECT_EQ(rs.Value("PARTSNO").value(), "P1");
  ASSERT_TRUE(rs.SetValue("PARTSNO", "Q1").ok());
  EXPECT_EQ(work.Cell("1", "TOKKIFLG"), std::nullopt);
  EXPECT_EQ(form->grid->CellText(0, 1), "Q1");
  // A grid edit of another column leaves the Null too.
  ASSERT_TRUE(driver.EditCell(*form->grid, 2, 1, "Q3").ok());
  EXPECT_EQ(work.Cell("3", "PARTSNO"), "Q3");
  EXPECT_EQ(work.Cell("3", "TOKKIFLG"), std::nullopt);
  // Back to Null.
  ASSERT_TRUE(rs.SetAbsolutePosition(1).ok());
  ASSERT_TRUE(rs.Edit().ok());
  ASSERT_TRUE(rs.SetField("TOKKIFLG", std::nullopt).ok());
  ASSERT_TRUE(rs.Update().ok());
  EXPECT_EQ(work.Cell("2", "TOKKIFLG"), std::nullopt);
  EXPECT_TRUE(form->grid->CellText(1, 2).empty());
}

// AddNew, Edit, SetField, Update, CancelUpdate and Delete as the work database has them: a field
// is set only in a pending AddNew or Edit; a new row joins the end of the rows the grid shows
// while the current row stays; a move drops a pending AddNew; a deleted row stays shown until the
// next Refresh.
TEST_F(GridTest, TheRecordSetChangesRowsAsTheWorkDatabaseDoes) {
  forms::Recordset& rs = form->Data1->Recordset();
  EXPECT_EQ(rs.SetField("PARTSNO", "X").code(), workdb::kErrNotInEdit);
  EXPECT_EQ(rs.Update().code(), workdb::kErrNotInEdit);
  ASSERT_TRUE(rs.AddNew().ok());
  ASSERT_TRUE(rs.SetField("CID", "7").ok());
  ASSERT_TRUE(rs.SetField("PARTSNO", "P7").ok());
  EXPECT_EQ(rs.Value("PARTSNO").value(), "P7");  // the pending row is read
  ASSERT_TRUE(rs.Update().ok());
  EXPECT_EQ(rs.RecordCount(), 7);
  EXPECT_EQ(rs.AbsolutePosition(), 0);
  EXPECT_EQ(rs.Value("PARTSNO").value(), "P1");
  EXPECT_EQ(form->grid->CellText(6, 1), "P7");
  EXPECT_EQ(work.Cell("7", "PARTSNO"), "P7");

  ASSERT_TRUE(rs.AddNew().ok());
  ASSERT_TRUE(rs.SetField("CID", "8").ok());
  ASSERT_TRUE(rs.MoveNext().ok());  // ends the AddNew without storing it
  EXPECT_EQ(rs.Update().code(), workdb::kErrNotInEdit);
  EXPECT_EQ(work.Cell("8", "CID"), std::nullopt);
  ASSERT_TRUE(rs.Edit().ok());
  ASSERT_TRUE(rs.SetField("PARTSNO", "dropped").ok());
  ASSERT_TRUE(rs.CancelUpdate().ok());
  EXPECT_EQ(work.Cell("2", "PARTSNO"), "P2");

  ASSERT_TRUE(rs.Delete().ok());
  EXPECT_EQ(work.Cell("2", "CID"), std::nullopt);
  EXPECT_EQ(form->grid->RecordCount(), 7);  // shown until the next Refresh
  ASSERT_TRUE(form->Data1->Refresh().ok());
  EXPECT_EQ(form->grid->RecordCount(), 6);
  EXPECT_EQ(form->grid->CellText(1, 1), "P3");
}

// A field of the current row reads what the database holds now: a change the program made with
// SQL is read at once, while the grid shows the rows as last read until the next Refresh.
TEST_F(GridTest, TheRecordSetReadsValuesLive) {
  SetPartCode(1, "LIVE");
  EXPECT_EQ(form->Data1->Recordset().Value("PARTSNO").value(), "LIVE");
  EXPECT_EQ(form->grid->CellText(0, 1), "P1");
  ASSERT_TRUE(form->Data1->Refresh().ok());
  EXPECT_EQ(form->grid->CellText(0, 1), "LIVE");
}

// The moves fail where the work database's moves fail, also on an empty set; a data control that
// was never opened has no record set to move.
TEST_F(GridTest, TheRecordSetsMovesFailWhereTheWorkDatabasesFail) {
  forms::Recordset& rs = form->Data1->Recordset();
  using Move = core::Status (forms::Recordset::*)();
  struct Case {
    const char* what;
    Move move;
    int code;
    int position;  // afterwards; -1 off the rows
  } full[] = {
      {"MoveLast", &forms::Recordset::MoveLast, 0, 5},
      {"MoveNext to EOF", &forms::Recordset::MoveNext, 0, -1},
      {"MoveNext at EOF", &forms::Recordset::MoveNext, forms::kErrNoCurrentRecord, -1},
      {"MoveFirst", &forms::Recordset::MoveFirst, 0, 0},
      {"MovePrevious to BOF", &forms::Recordset::MovePrevious, 0, -1},
      {"MovePrevious at BOF", &forms::Recordset::MovePrevious, forms::kErrNoCurrentRecord, -1},
  };
  for (const Case& c : full) {
    EXPECT_EQ((rs.*c.move)().code(), c.code) << c.what;
    EXPECT_EQ(rs.AbsolutePosition(), c.position) << c.what;
  }
  ASSERT_TRUE(work.Db().Execute("DELETE FROM WBXMR01").ok());
  ASSERT_TRUE(form->Data1->Refresh().ok());
  for (Move m : {&forms::Recordset::MoveFirst, &forms::Recordset::MoveLast,
                 &forms::Recordset::MoveNext, &forms::Recordset::MovePrevious}) {
    EXPECT_EQ((rs.*m)().code(), forms::kErrNoCurrentRecord);
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
  }
  auto* other = form->Add<forms::DataControl>("Data2");
  EXPECT_EQ(other->Recordset().MoveFirst().code(), forms::kErrObjectNotSet);
  EXPECT_EQ(other->Recordset().Value("CID").status().code(), forms::kErrObjectNotSet);
  EXPECT_TRUE(other->Recordset().IsEOF());
}

class ArrayForm : public forms::Form {
 public:
  explicit ArrayForm(Application& app) : Form(app, "frmArray") {
    grid = Add<forms::Grid>("tdgQVA051");
    grid->Move(0, 0, 4000, 2000);
    grid->AddColumn("No");
    grid->AddColumn("部品番号");
    grid->AddColumn("Selected").SetVisible(false);
  }
  forms::Grid* grid;
};

TEST(GridArrayTest, ShowsAndEditsATextArrayWithItsBounds) {
  Application app;
  Driver driver(app);
  ArrayForm* f = app.Load<ArrayForm>("frmArray").value();
  forms::TextArray table;
  table.ReDim(1, 3, 0, 2);
  for (int r = 1; r <= 3; ++r) {
    table.Set(r, 0, std::to_string(r));
    table.Set(r, 1, "PN" + std::to_string(r));
    table.Set(r, 2, "0");
  }
  f->grid->SetArray(&table);
  ASSERT_TRUE(f->Show().ok());
  EXPECT_EQ(f->grid->RecordCount(), 3);
  EXPECT_EQ(f->grid->CellText(2, 1), "PN3");
  ASSERT_TRUE(driver.ClickCell(*f->grid, 1, 1).ok());
  EXPECT_EQ(f->grid->CurrentRecord(), 1);
  // The program toggles a hidden column and redraws.
  table.Set(2, 2, "1");
  f->grid->Refresh();
  EXPECT_EQ(f->grid->CellValue(1, 2), "1");
  // A hidden column cannot be clicked.
  EXPECT_EQ(driver.ClickCell(*f->grid, 1, 2).code(), forms::kErrNotReachable);
  ASSERT_TRUE(driver.EditCell(*f->grid, 0, 1, "X").ok());
  EXPECT_EQ(table.Value(1, 1), "X");
  EXPECT_EQ(table.Value(9, 9), "");
  EXPECT_FALSE(table.Set(0, 0, "out"));
}

// A column the user resizes has its new width when ColResize runs; Cancel puts the old one back.
TEST_F(GridTest, AUserColumnResizeRaisesColResizeWhichMayCancelIt) {
  std::vector<std::string> seen;
  int cancel_with = 0;
  form->grid->ColResize = [&](int col, int& cancel) {
    seen.push_back(std::to_string(col) + ":" + forms::NumberText(form->grid->Column(col).Width()));
    cancel = cancel_with;
  };
  struct Case {
    int col;
    double width;
    int cancel;
    int code;
    double after;
  } cases[] = {
      {1, 2000, 0, 0, 2000},                 // taken
      {1, 900, 1, 0, 2000},                  // refused: the old width again
      {3, 800, 0, forms::kErrSubscript, 0},  // no such column
      {0, -15, 0, forms::kErrInvalidPropertyValue, 600},
  };
  for (const Case& c : cases) {
    seen.clear();
    cancel_with = c.cancel;
    core::Status s = driver.ResizeColumn(*form->grid, c.col, c.width);
    EXPECT_EQ(s.code(), c.code) << c.col << " " << c.width;
    if (c.code != 0) {
      EXPECT_TRUE(seen.empty());
      if (c.col < form->grid->ColumnCount()) {
        EXPECT_EQ(form->grid->Column(c.col).Width(), c.after);
      }
      continue;
    }
    EXPECT_EQ(seen,
              std::vector<std::string>{std::to_string(c.col) + ":" + forms::NumberText(c.width)});
    EXPECT_EQ(form->grid->Column(c.col).Width(), c.after);
    EXPECT_EQ(driver.Property(*form->grid, "ColWidth(" + std::to_string(c.col) + ")").value(),
              forms::NumberText(c.after));
  }
  form->grid->SetEnabled(false);
  EXPECT_EQ(driver.ResizeColumn(*form->grid, 1, 700).code(), forms::kErrNotReachable);
  EXPECT_TRUE(changes.empty());  // the current cell never moved
}

}  // namespace
}  // namespace forms_test
