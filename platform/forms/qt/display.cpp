// Whether the program has a display to show its windows on. Kept apart from the Qt sources: the X
// headers define macros (Status, None, KeyPress…) that clash with Qt's names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace forms_qt {

bool DisplayAvailable(std::string* why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::string p = platform != nullptr ? platform : "";
  if (!p.empty() && p.rfind("xcb", 0) != 0 && p.rfind("wayland", 0) != 0) return true;
  if (p.rfind("wayland", 0) == 0) {
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (wl != nullptr && *wl != '\0') return true;
    if (why) *why = "WAYLAND_DISPLAY is not set";
    return false;
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (p.empty() && wl != nullptr && *wl != '\0') return true;
    if (why) *why = "DISPLAY is not set";
    return false;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    if (why) *why = std::string("the X display ") + display + " does not answer";
    return false;
  }
  XCloseDisplay(d);
  return true;
}

}  // namespace forms_qt
