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

// The title the window `window` shows on the X display `display` (an Xlib Display*): its
// _NET_WM_NAME, else its WM_NAME; "(none)" when it has neither.
std::string WindowTitle(void* display, unsigned long window);

}  // namespace e2e

#endif  // TESTS_E2E_X_SERVER_H_
