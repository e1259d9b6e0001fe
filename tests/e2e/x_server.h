// A private X server (Xvfb) for the tests that look at the windows on a real display, and what
// the tests read from it with Xlib (kept apart from the Qt sources: the X headers define macros
// that clash with Qt's names).
#ifndef TESTS_E2E_X_SERVER_H_
#define TESTS_E2E_X_SERVER_H_

#include <sys/types.h>

#include <string>

namespace e2e {

class XServer {
 public:
  // Starts Xvfb on a free display; Running() tells whether it answers, Why() why not.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool Running() const { return !display_.empty(); }
  const std::string& Why() const { return why_; }
  // ":<n>", for DISPLAY.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

// A window manager (openbox) on an X server, for the tests that look at what a window manager
// does with the windows: maximise and restore. It ends with the object, or with the test
// process; the windows it framed stay, unframed.
class WindowManager {
 public:
  // Starts openbox on the display and waits until it manages the screen; Running() tells
  // whether it does, Why() why not.
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return running_; }
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
  std::string why_;
};

// The title the window `window` shows on the X display `display` (an Xlib Display*): its
// _NET_WM_NAME, else its WM_NAME; "(none)" when it has neither.
std::string WindowTitle(void* display, unsigned long window);

// Asks the window manager to maximise the window (or to restore it), as a pager or a task bar
// does: the request the window manager's own maximise button carries out.
void AskToMaximise(void* display, unsigned long window, bool maximised);

// Whether the window manager has the window maximised, both ways (_NET_WM_STATE).
bool Maximised(void* display, unsigned long window);

// Whether the window manager keeps the window above the others (_NET_WM_STATE_ABOVE).
bool KeptOnTop(void* display, unsigned long window);

// Asks the window manager to minimise the window, as its title bar's button does
// (WM_CHANGE_STATE to iconic); and to bring it back, as a click on its entry in a task bar does
// (_NET_ACTIVE_WINDOW from a pager).
void AskToMinimise(void* display, unsigned long window);
void AskToBringBack(void* display, unsigned long window);

// Asks the window manager to close the window, as a task bar's close does (_NET_CLOSE_WINDOW):
// the window manager sends the window the request its own close button sends.
void AskToClose(void* display, unsigned long window);

// Whether the window tells the window manager that it may be closed: false when its Motif hints
// name the functions the window manager offers, and closing is not among them.
bool OffersToClose(void* display, unsigned long window);

// Where the window manager's frame around the window lies on the screen, as the X server has
// it: the window's top-level ancestor, the frame itself. (A toolkit's own idea of the frame
// follows the window manager's extents by messages of its own, and may lag behind.)
struct ScreenRect {
  int x, y, width, height;
};
ScreenRect FrameOnScreen(void* display, unsigned long window);

// The window the window manager has made the active one (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long ActiveWindow(void* display);

// Keys typed as the keyboard types them: each press and release goes to the window that has the
// X server's input focus, whichever that is, stamped with the server's time, one after the other
// as fast as the server takes them. `keys`: digits, letters (a capital with Shift), '\r' for
// Enter, kDownKey for the arrow down and kEscapeKey for Escape.
void TypeOnTheKeyboard(const std::string& keys);
inline constexpr char kDownKey = '\x1f';
inline constexpr char kEscapeKey = '\x1b';

// A click of the left button at (x, y) of the window, as the pointer makes it there.
void ClickAt(unsigned long window, int x, int y);

// Counts the times the window loses the X server's input focus to another window, from the
// watch's making on.
class FocusWatch {
 public:
  explicit FocusWatch(unsigned long window);
  ~FocusWatch();
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;
  int Losses();

 private:
  void* display_;
  int losses_ = 0;
};

}  // namespace e2e

#endif  // TESTS_E2E_X_SERVER_H_
