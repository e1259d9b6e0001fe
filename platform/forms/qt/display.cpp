// Whether the program has a display to show its windows on. Kept apart from the Qt sources: the X
// headers define macros (Status, None, KeyPress…) that clash with Qt's names.
#include <X11/Xatom.h>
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

namespace forms_qt {

// Qt names a window without a title after the program; the window of a form whose caption is
// empty has an empty title, as other programs and the window manager expect it.
void ClearTitle(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  if (d == nullptr || window == 0) return;
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_VISIBLE_NAME"}) {
    XChangeProperty(d, window, XInternAtom(d, name, False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(""), 0);
  }
  XChangeProperty(d, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(""), 0);
  XFlush(d);
}

// The window manager keeps a window above its owner while it is the owner's transient: a modal
// form over the form it was opened from. Qt writes the hint for dialogs only, and anew at each
// show, so it is written once the window is shown.
void SetTransientFor(void* display, unsigned long window, unsigned long owner) {
  auto* d = static_cast<Display*>(display);
  if (d == nullptr || window == 0 || owner == 0) return;
  XSetTransientForHint(d, window, owner);
  XFlush(d);
}

// Gives the keyboard to `window` at once. Asked of the window manager, the focus would stay a
// while with a window being hidden, and the keys typed meanwhile would go nowhere; the request goes
// out before the hiding, so every key is addressed to the one window or the other.
void GiveInputFocus(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  if (d == nullptr || window == 0) return;
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XFlush(d);
}

}  // namespace forms_qt
