// Internal to the Qt renderer: what it keeps per control, and the pieces of it that show one
// group of control kinds. QtBackend (qt_backend.cpp) mirrors forms and dispatches by kind:
//   text_views.cpp    text boxes, masked boxes, combos, list boxes
//   button_views.cpp  labels, buttons, check and option buttons, frames, pictures, images,
//                     up-downs, progress bars, lines
//   bar_views.cpp     status bars and toolbars
//   grid_view.cpp     grids
//   menus.cpp         the menu bar; message_box.cpp the message boxes; printer.cpp the printer
//   input_filter.cpp  keys, typed text and the mouse into the model
#ifndef PLATFORM_FORMS_QT_VIEWS_H_
#define PLATFORM_FORMS_QT_VIEWS_H_

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QString>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/qt/qt_backend.h"

namespace forms_qt {

class GridModel;

// What the renderer keeps per control besides its widget.
struct ControlView {
  forms::Control* model = nullptr;
  QWidget* widget = nullptr;      // nullptr for menus, image lists, data controls
  QAction* action = nullptr;      // menus
  QMenu* submenu = nullptr;       // menus with items
  std::vector<QAction*> buttons;  // toolbar buttons by index - 1
  std::vector<QLabel*> panels;    // status bar panels
  std::vector<int> panel_shape;   // what they were made for: each one's fit, width and alignment
  GridModel* grid_model = nullptr;
  QWidget* grid_editor = nullptr;  // the in-place editor over the current cell
  // Grids: the column the user is dragging the edge of, and its width in pixels, handed to the
  // model when the button is released.
  int resizing_col = -1;
  int resizing_px = 0;
};

struct QtBackend::FormView {
  forms::Form* model = nullptr;
  FormWindow* window = nullptr;
  QMenuBar* menu_bar = nullptr;
  std::vector<std::unique_ptr<ControlView>> controls;
  // The form became the active one before the window system had mapped its window.
  bool activate_when_mapped = false;
};

// Counts a model notification being applied, so that native signals it causes are not taken as
// the user's input.
class SyncScope {
 public:
  explicit SyncScope(QtBackend& b) : n_(b.syncing_) { ++n_; }
  ~SyncScope() { --n_; }
  SyncScope(const SyncScope&) = delete;
  SyncScope& operator=(const SyncScope&) = delete;

 private:
  int& n_;
};

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// Line breaks of the model (CR LF, CR) as Qt shows them.
QString Lines(const std::string& s);
Qt::Alignment AlignOf(int alignment);

// Brings a top-level window to the front, and gives it the keyboard with `activate`.
void RaiseWindow(QWidget* w, bool activate);

// --- display.cpp ---
// Empties the title of an X window (display: the X display, window: its id).
void ClearTitle(void* display, unsigned long window);
// Makes the X window `window` the transient of `owner` (WM_TRANSIENT_FOR): the window manager
// keeps it above its owner.
void SetTransientFor(void* display, unsigned long window, unsigned long owner);
// Gives the keyboard to the X window `window` at once, not through the window manager.
void GiveInputFocus(void* display, unsigned long window);

// --- text_views.cpp ---
QWidget* CreateTextView(QtBackend& b, forms::Control& c, QWidget* parent);
void ShowTextView(QtBackend& b, forms::Control& c, ControlView& cv);
// A press on a list box or a simple combo's list (a pick, or MouseDown off the items); true when
// the control is one of those.
bool ListMouse(forms::UserInput& in, forms::Control& c, QWidget* cw, QWidget* w, QMouseEvent* m,
               forms::Twips x, forms::Twips y);

// --- button_views.cpp ---
QWidget* CreateButtonView(QtBackend& b, forms::Control& c, QWidget* parent);
void ShowButtonView(QtBackend& b, forms::Control& c, ControlView& cv);
// The kinds whose click the window system draws on the control itself: a release on them is a
// click (button, check and option buttons, labels, pictures, images, frames).
bool DrawsOwnClick(forms::ControlKind kind);

// --- bar_views.cpp ---
QWidget* CreateBarView(QtBackend& b, forms::Control& c, QWidget* parent);
void ShowBarView(QtBackend& b, forms::Control& c, ControlView& cv);
// Date and Time panels show the time now.
void RefreshClockPanels(const forms::StatusBar& bar, ControlView& cv);

// --- grid_view.cpp ---
QWidget* CreateGridView(QtBackend& b, forms::Grid& g, ControlView& cv, QWidget* parent);
// The grid shown whole again: its rows, columns and position.
void ShowGridView(QtBackend& b, forms::Grid& g, ControlView& cv);
// The grid's rows changed: rows added at the end are laid out without the others drawn again,
// and the rows drawn again are those that look otherwise now (RepaintGrid); any other change is
// shown whole (ShowGridView).
void ShowGridRows(QtBackend& b, forms::Grid& g, ControlView& cv);
// The grid moved or resized: its rows kept, its columns and scroll bars fitted to its new size.
void ShowGridGeometry(QtBackend& b, forms::Grid& g, ControlView& cv);
// The first visible row and the current cell (the row highlighted, the record selector's arrow).
void ShowGridPosition(QtBackend& b, forms::Grid& g, ControlView& cv);
// The in-place editor: shown over the current cell while the model edits it, with the model's
// text and caret; it takes the native focus while the grid has the model's, so that the caret
// shows. Keys typed there reach the model as the grid's keys.
void ShowGridEditor(QtBackend& b, forms::Grid& g, ControlView& cv);
// The rows and record selectors that would look otherwise than they were drawn are drawn
// again, once, at the next drawing; the rest stays as drawn.
void RepaintGrid(ControlView& cv);
// The widget that takes the native focus when the grid has the model's.
QWidget* GridFocusWidget(forms::Grid& g, ControlView& cv);
// The mouse on a grid: cells as GridClick/GridDblClick, the rest as MouseDown/MouseUp; answers
// whether the event was taken.
bool GridMouse(QtBackend& b, forms::UserInput& in, forms::Grid& g, QWidget* cw, QWidget* w,
               QMouseEvent* m);

}  // namespace forms_qt

#endif  // PLATFORM_FORMS_QT_VIEWS_H_
