// The X11 side of the window interface. Windows of other programs may vanish between two
// calls; the error handler below keeps such a BadWindow from ending the program, and every
// property read copes with a missing property.
#include <cstdlib>
#include <cstring>

#include "platform/winapi/windows.h"

// Xlib defines Status as a macro; our headers come first, and the macro goes afterwards.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

namespace winapi {
namespace {

// Restore and Activate report this when the window's attributes cannot be read.
constexpr int kErrInvalidWindowHandle = 1400;

// Xlib's default handler exits the process. With this one a failed request that expects a reply
// just returns a failure, which the callers test; the return value here is ignored by Xlib. The
// handler is process-wide, not per display.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class X11Windows : public WindowSystem {
 public:
  // Takes ownership of an open display. Each atom costs a round trip to the server, so they are
  // looked up once here.
  explicit X11Windows(Display* display) : display_(display) {
    previous_handler_ = XSetErrorHandler(IgnoreErrors);
    root_ = DefaultRootWindow(display_);
    client_list_ = Intern("_NET_CLIENT_LIST");
    wm_name_ = Intern("_NET_WM_NAME");
    utf8_ = Intern("UTF8_STRING");
    wm_pid_ = Intern("_NET_WM_PID");
    active_ = Intern("_NET_ACTIVE_WINDOW");
    wm_state_ = Intern("WM_STATE");
    net_state_ = Intern("_NET_WM_STATE");
    hidden_ = Intern("_NET_WM_STATE_HIDDEN");
  }
  ~X11Windows() override {
    // Closing does a final sync that can still deliver pending errors, so the old handler returns
    // only afterwards.
    XCloseDisplay(display_);
    XSetErrorHandler(previous_handler_);
  }

  // Never returns an error: an unreadable window list gives an empty result. A window that
  // vanishes after its attributes were read is still listed, with whatever the remaining reads
  // yielded.
  core::Result<std::vector<WindowInfo>> EnumTopWindows() override {
    std::vector<Window> ids = ClientList();
    std::vector<WindowInfo> list;
    for (Window w : ids) {
      XWindowAttributes attr;
      if (!XGetWindowAttributes(display_, w, &attr)) continue;  // gone meanwhile
      WindowInfo info;
      info.id = w;
      info.title = Title(w);
      XClassHint hint;
      if (XGetClassHint(display_, w, &hint)) {
        if (hint.res_class != nullptr) info.class_name = hint.res_class;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
      }
      info.minimized = IsIconic(w);
      // A minimised window is normally unmapped, so the map state alone would count it as hidden.
      info.visible = attr.map_state == IsViewable || info.minimized;
      Window owner = 0;
      // A hint naming the root means no particular owner, so the owner stays 0.
      if (XGetTransientForHint(display_, w, &owner) && owner != root_) info.owner = owner;
      std::vector<unsigned long> pid = Longs(w, wm_pid_, XA_CARDINAL);
      if (!pid.empty()) info.pid = static_cast<pid_t>(pid.front());
      list.push_back(std::move(info));
    }
    return list;
  }

  // Ok means the requests were sent, not that the window manager has acted on them.
  core::Status Restore(WindowId id) override {
    Window w = static_cast<Window>(id);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(display_, w, &attr)) {
      return core::Status(kErrInvalidWindowHandle, "no such window");
    }
    XMapWindow(display_, w);
    SendToRoot(w, net_state_, 0 /* remove */, hidden_);
    // Nothing here waits for a reply, so without the flush the requests could stay in Xlib's
    // buffer.
    XFlush(display_);
    return core::Status::Ok();
  }

  core::Status Activate(WindowId id) override {
    Window w = static_cast<Window>(id);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(display_, w, &attr)) {
      return core::Status(kErrInvalidWindowHandle, "no such window");
    }
    XRaiseWindow(display_, w);
    // Source 2: a request on the user's behalf, which window managers honour.
    SendToRoot(w, active_, 2, CurrentTime);
    // Focusing a window that is not viewable is a BadMatch error. For a minimised one, only the
    // message above asks for activation.
    if (attr.map_state == IsViewable) XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XFlush(display_);
    return core::Status::Ok();
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  // Returns the property's values, or nothing when it is missing, has another type or is not
  // 32-bit. The length counts 32-bit units, so at most 1,048,576 values are read.
  std::vector<unsigned long> Longs(Window w, Atom property, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, property, 0, 1L << 20, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        // Format 32 comes as an array of long, whatever the size of long.
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
          out.push_back(static_cast<unsigned long>(values[i]));
        }
      }
      XFree(data);
    }
    return out;
  }

  // The managed top-level windows; without a window manager that keeps _NET_CLIENT_LIST, the
  // root's children.
  std::vector<Window> ClientList() {
    std::vector<Window> ids;
    for (unsigned long w : Longs(root_, client_list_, XA_WINDOW)) ids.push_back(w);
    // An empty list is treated like a missing one and falls through to the root's children.
    if (!ids.empty()) return ids;
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display_, root_, &root_return, &parent, &children, &n)) {
      ids.assign(children, children + n);
      if (children != nullptr) XFree(children);
    }
    return ids;
  }

  // Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is missing or empty; ""
  // when neither gives text.
  std::string Title(Window w) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, w, wm_name_, 0, 1 << 16, False, utf8_, &actual, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      if (format == 8) title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
      if (!title.empty()) return title;
    }
    // WM_NAME may be Latin-1 or compound text (older programs with Japanese titles); Xlib
    // converts either to UTF-8.
    XTextProperty prop;
    if (XGetWMName(display_, w, &prop) && prop.value != nullptr) {
      char** list = nullptr;
      int count = 0;
      // A positive result counts characters that could not be converted; the text is still usable,
      // so only negative results are rejected.
      if (Xutf8TextPropertyToTextList(display_, &prop, &list, &count) >= Success && count > 0 &&
          list != nullptr) {
        title = list[0];
      }
      if (list != nullptr) XFreeStringList(list);
      XFree(prop.value);
    }
    return title;
  }

  bool IsIconic(Window w) {
    constexpr unsigned long kIconicState = 3;
    // The property WM_STATE has a type of the same name, hence the atom twice.
    std::vector<unsigned long> state = Longs(w, wm_state_, wm_state_);
    if (!state.empty() && state.front() == kIconicState) return true;
    for (unsigned long a : Longs(w, net_state_, XA_ATOM)) {
      if (a == hidden_) return true;
    }
    return false;
  }

  // Window managers listen on the root with these masks, so the event goes there while its window
  // field names the target. The zeroed event leaves the remaining data longs at 0.
  void SendToRoot(Window w, Atom message, long l0, long l1) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = message;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  Display* display_;
  Window root_;
  int (*previous_handler_)(Display*, XErrorEvent*) = nullptr;
  Atom client_list_, wm_name_, utf8_, wm_pid_, active_, wm_state_, net_state_, hidden_;
};

}  // namespace

// Null when DISPLAY is unset or empty, or the display does not open; otherwise the returned object
// closes the display.
std::unique_ptr<WindowSystem> OpenX11WindowSystem() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return nullptr;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return nullptr;
  return std::make_unique<X11Windows>(d);
}

}  // namespace winapi
