/*
 * Runs Xvfb and openbox as child processes and drives and inspects the windows on that display
 * with plain Xlib calls. The server has to be up first, since the window manager connects to its
 * display name; both constructors wait for readiness and leave a reason behind when it does not
 * come. Requests to the window manager are client messages to the root window and return before it
 * has acted, so a test reads the outcome back from window properties or the window tree. Typing,
 * clicking and watching the focus use connections of their own, opened on the display that DISPLAY
 * names, so DISPLAY must point at the private server by then.
 */
#include "tests/e2e/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace e2e {

namespace {

// The program of that name on the PATH; "" when there is none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  const std::string dirs = path;
  // Runs while `at` is within the text or at its end. With "/usr/bin:/bin" the first pass takes
  // characters 0 to 7 and the second starts at 9; after that `at` is 14, past the size of 13, and
  // the loop ends.
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// Starts a program whose output goes nowhere, that ends when the test process does (the kernel
// tells it, however the test ends); the environment's `variable` set to `value`.
pid_t StartQuietly(const std::string& program, std::vector<std::string> args,
                   const char* variable = nullptr, const std::string& value = "") {
  // The pointers lead into the strings of `args`, a copy that lives until this function returns,
  // and execv needs the null pointer at the end.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The close-on-exec flag is not copied by dup2, so the started program keeps its output on
  // /dev/null but does not inherit this extra descriptor.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t test = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The setting survives execv and so holds for the program itself. The parent it watches is the
    // thread that forked: started from a short-lived thread, the program would end with that
    // thread.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test) _exit(127);  // the test ended before the line above
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    if (variable != nullptr) setenv(variable, value.c_str(), 1);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed. _exit leaves out the exit handlers and buffered output the
    // child copied from the test process. The caller has a valid pid all the same and learns of
    // the failure when the program does not report itself ready.
    _exit(127);
  }
  if (null >= 0) close(null);
  return pid;
}

// Asks the process to end and waits until it has, so that no zombie stays. The check comes first
// because kill takes 0 and negative numbers as process groups, and -1 as every process it may
// signal.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

// Hands Xvfb the write end of a pipe and reads from the other end the display number the server
// picked. On each failure display_ stays empty, which is what Running() looks at, and why_ says
// what went wrong.
XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for the X server's display number";
    return;
  }
  // Only the read end closes on exec: Xvfb gets the write end by its number and must inherit it
  // open.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(fds[1]);
  const std::string program = OnPath("Xvfb");
  if (program.empty()) {
    close(fds[0]);
    close(fds[1]);
    why_ = "Xvfb cannot be started (not found)";
    return;
  }
  pid_ = StartQuietly(program, {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset"});
  // With this copy of the write end open, a server that died at once would not show as end of
  // file, and the loop below would sit out its timeout.
  close(fds[1]);
  if (pid_ < 0) {
    const int error = errno;
    pid_ = -1;
    close(fds[0]);
    why_ = "Xvfb cannot be started (" + std::string(std::strerror(error)) + ")";
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on until the newline. The 20 seconds hold for
  // each wait, not for the whole loop; a timeout, a poll error or the end of the pipe ends it.
  while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // pid_ keeps its value here, so the destructor still stops a server that gave no number.
  if (number.empty()) {
    why_ = "Xvfb started but gave no display";
    return;
  }
  display_ = ":" + number;
}

XServer::~XServer() { Stop(pid_); }

// Connects to the server before starting openbox: that shows whether the server answers, and the
// same connection then watches the root window for the sign that openbox has taken over.
WindowManager::WindowManager(const std::string& display) {
  const std::string program = OnPath("openbox");
  if (program.empty()) {
    why_ = "openbox cannot be started (not found; scripts/packages.sh installs it)";
    return;
  }
  ::Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) {
    why_ = "the X server " + display + " does not answer";
    return;
  }
  // DISPLAY is set in the child alone; the test's own environment stays as it is.
  pid_ = StartQuietly(program, {"openbox", "--sm-disable"}, "DISPLAY", display);
  // A window manager that has the screen names itself on the root window.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // Up to 200 looks with 50 ms between them, about ten seconds in all. A failed fork leaves pid_
  // negative and skips the wait.
  for (int i = 0; i < 200 && !running_ && pid_ > 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // An absent property, or one of another type, also gives Success, but with no items; hence the
    // test of the count.
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        count == 1) {
      running_ = true;
    }
    if (data != nullptr) XFree(data);
    if (!running_) usleep(50 * 1000);
  }
  XCloseDisplay(d);
  if (!running_) why_ = "openbox started but does not manage the screen";
}

WindowManager::~WindowManager() { Stop(pid_); }

// Tries the two properties in order and returns the bytes of the first that exists, without
// converting their encoding. A property that exists but is empty gives "", not "(none)".
std::string WindowTitle(void* display, unsigned long window) {
  auto* d = static_cast<::Display*>(display);
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom property = XInternAtom(d, name, False);
    // The length counts units of four bytes, so at most 4096 bytes of a title are read. A type of
    // None means that the window lacks the property.
    if (XGetWindowProperty(d, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        type != None) {
      std::string title(reinterpret_cast<const char*>(data), count);
      XFree(data);
      return title;
    }
    if (data != nullptr) XFree(data);
  }
  return "(none)";
}

}  // namespace e2e

namespace e2e {

namespace {
// A request to the window manager about the window: a client message to the root window, with
// its data.
void AskTheWindowManager(::Display* d, unsigned long window, const char* what,
                         std::initializer_list<long> data) {
  // The zeroed event leaves the data values that the caller does not give at 0. At format 32 there
  // is room for five of them.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, what, False);
  e.xclient.format = 32;
  int i = 0;
  for (long l : data) e.xclient.data.l[i++] = l;
  // The window manager is the client that selected substructure redirection on the root window, so
  // this mask is what brings the message to it.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  // Sends the request off without waiting for an answer; the window's state may still be the old
  // one when the caller goes on.
  XFlush(d);
}
}  // namespace

void AskToMaximise(void* display, unsigned long window, bool maximised) {
  auto* d = static_cast<::Display*>(display);
  // One message carries both directions, so they change together; Maximised() in turn asks for
  // both.
  AskTheWindowManager(d, window, "_NET_WM_STATE",
                      {maximised ? 1 : 0,  // add, remove
                       static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                       static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                       1});  // from an application
}

void AskToMinimise(void* display, unsigned long window) {
  AskTheWindowManager(static_cast<::Display*>(display), window, "WM_CHANGE_STATE", {IconicState});
}

void AskToBringBack(void* display, unsigned long window) {
  AskTheWindowManager(static_cast<::Display*>(display), window, "_NET_ACTIVE_WINDOW",
                      {2, CurrentTime});  // from a pager or a task bar
}

void AskToClose(void* display, unsigned long window) {
  // The time comes first and the source second here, the reverse of _NET_ACTIVE_WINDOW above.
  AskTheWindowManager(static_cast<::Display*>(display), window, "_NET_CLOSE_WINDOW",
                      {CurrentTime, 2});  // from a pager or a task bar
}

bool OffersToClose(void* display, unsigned long window) {
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; the functions count when
  // the flags name them, and "all" turns the named ones off.
  constexpr unsigned long kFunctionsGiven = 1, kAll = 1, kClose = 32;
  auto* d = static_cast<::Display*>(display);
  const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool offers = true;
  // Both the flags and the functions are needed, hence at least two items. A window without the
  // hints, or with shorter ones, counts as offering to close.
  if (XGetWindowProperty(d, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count >= 2) {
    // Xlib hands out format 32 items as longs, which are eight bytes wide on 64-bit Linux, so they
    // must not be read as 32-bit integers.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    if (values[0] & kFunctionsGiven) {
      const bool all = values[1] & kAll;
      const bool named = values[1] & kClose;
      // Functions 32 name closing: offered. 33 is "all" with closing turned off: not offered. 1 is
      // "all" without exceptions: offered. 4 names another function alone: not offered.
      offers = all != named;
    }
  }
  if (data != nullptr) XFree(data);
  return offers;
}

namespace {
// Whether the window manager has the window in the state of that name (_NET_WM_STATE).
bool InState(::Display* d, unsigned long window, const char* state) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // Reads up to 64 states. A window without the property gives a count of 0 and so is in no state.
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const Atom wanted = XInternAtom(d, state, False);
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  }
  if (data != nullptr) XFree(data);
  return found;
}
}  // namespace

bool Maximised(void* display, unsigned long window) {
  auto* d = static_cast<::Display*>(display);
  return InState(d, window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
         InState(d, window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool KeptOnTop(void* display, unsigned long window) {
  return InState(static_cast<::Display*>(display), window, "_NET_WM_STATE_ABOVE");
}

ScreenRect FrameOnScreen(void* display, unsigned long window) {
  auto* d = static_cast<::Display*>(display);
  ::Window frame = window;
  // Climbs from the window until the parent is the root window. An unframed window is a child of
  // the root already and is its own frame; when a query fails, the last window reached is taken.
  for (;;) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, frame, &root, &parent, &children, &count) == 0) break;
    // The list of children is not used, but Xlib allocates it on each pass.
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // The position is relative to the parent, which is the root for a top-level window, so it is the
  // place on the screen. It names the border's outer corner while the size leaves the border out:
  // a width of 100 with a border of 2 becomes 104.
  XGetGeometry(d, frame, &root, &x, &y, &width, &height, &border, &depth);
  const int b = static_cast<int>(border);
  return {x, y, static_cast<int>(width) + 2 * b, static_cast<int>(height) + 2 * b};
}

unsigned long ActiveWindow(void* display) {
  auto* d = static_cast<::Display*>(display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long active = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1) {
    // A property that holds None gives 0 as well, the same answer as no property.
    active = *reinterpret_cast<const ::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return active;
}

namespace {

// A connection of the keyboard's and the pointer's own, apart from the toolkit's: what it waits
// for never meets the toolkit's events.
class Connection {
 public:
  // A null name makes Xlib take the display from DISPLAY. The opening can fail, so get() has to be
  // checked before Now() is called.
  Connection() : d_(XOpenDisplay(nullptr)) {}
  ~Connection() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ::Display* get() const { return d_; }

  // The server's time now: the time stamp of a property change on a window of our own.
  Time Now() {
    ::Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    // Must come before the property change: without the selection no event would be sent, and
    // XWindowEvent below would block for good.
    XSelectInput(d_, w, PropertyChangeMask);
    // Appending nothing leaves the property's value alone but still makes the server send a
    // stamped event.
    XChangeProperty(d_, w, XInternAtom(d_, "BXMR_NOW", False), XA_STRING, 8, PropModeAppend,
                    nullptr, 0);
    XEvent e{};
    XWindowEvent(d_, w, PropertyChangeMask, &e);
    XDestroyWindow(d_, w);
    return e.xproperty.time;
  }

 private:
  ::Display* d_;
};

}  // namespace

void TypeOnTheKeyboard(const std::string& keys) {
  Connection c;
  ::Display* d = c.get();
  if (d == nullptr) return;
  for (char ch : keys) {
    // A key code stands for the key and not for the character: 'Q' becomes the key of 'q' with
    // Shift in the state. Digits and Latin letters are their own key symbols.
    const bool capital = ch >= 'A' && ch <= 'Z';
    const KeySym sym = ch == '\r'         ? XK_Return
                       : ch == kDownKey   ? XK_Down
                       : ch == kEscapeKey ? XK_Escape
                                          : static_cast<KeySym>(capital ? ch - 'A' + 'a' : ch);
    ::Window focus = 0;
    int revert = 0;
    // Asked anew for each character, so when one key moves the focus, the following keys go to the
    // new window.
    XGetInputFocus(d, &focus, &revert);
    if (focus == None || focus == PointerRoot) continue;  // no window takes the key
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = focus;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.subwindow = None;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    e.xkey.state = capital ? ShiftMask : 0;
    for (int type : {KeyPress, KeyRelease}) {
      e.xkey.type = type;
      e.xkey.time = c.Now();
      // Propagation is on: when no client selected this event on the focus window, it goes up to
      // an ancestor where one did.
      XSendEvent(d, focus, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    // Waits until the server has dealt with the key, not until the receiving program has.
    XSync(d, False);
  }
}

FocusWatch::FocusWatch(unsigned long window) : display_(XOpenDisplay(nullptr)) {
  auto* d = static_cast<::Display*>(display_);
  if (d == nullptr) return;
  // Event masks are kept per client, so this selection leaves the toolkit's own on the same window
  // untouched.
  XSelectInput(d, window, FocusChangeMask);
  // The selection is in force once this returns, so a loss right after the construction is
  // counted.
  XSync(d, False);
}

FocusWatch::~FocusWatch() {
  if (display_ != nullptr) XCloseDisplay(static_cast<::Display*>(display_));
}

// Gives the total since the construction, not since the last call; without a connection it is 0.
int FocusWatch::Losses() {
  auto* d = static_cast<::Display*>(display_);
  if (d == nullptr) return 0;
  // Brings in the events the server has produced so far and, with False, keeps them in the queue
  // for the loop.
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent e{};
    XNextEvent(d, &e);
    // The focus going to a window inside it, or only following the pointer, is not lost.
    if (e.type == FocusOut && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab &&
        e.xfocus.detail != NotifyInferior && e.xfocus.detail != NotifyPointer) {
      // Grabbing the keyboard and letting it go also send focus events, though the input focus
      // stays where it was; the two mode checks leave those out.
      ++losses_;
    }
  }
  return losses_;
}

void ClickAt(unsigned long window, int x, int y) {
  Connection c;
  ::Display* d = c.get();
  if (d == nullptr) return;
  ::Window child = 0;
  int root_x = 0, root_y = 0;
  // The event carries the point twice, within the window and on the root; the server works out the
  // second from where the window lies now.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &root_x, &root_y, &child);
  XEvent e{};
  e.xbutton.display = d;
  e.xbutton.window = window;
  e.xbutton.root = DefaultRootWindow(d);
  e.xbutton.subwindow = None;
  e.xbutton.same_screen = True;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.x_root = root_x;
  e.xbutton.y_root = root_y;
  e.xbutton.button = Button1;
  for (int type : {ButtonPress, ButtonRelease}) {
    e.xbutton.type = type;
    // The state tells which buttons were down just before the event: none at the press, the left
    // one at the release.
    e.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
    e.xbutton.time = c.Now();
    XSendEvent(d, window, False, NoEventMask, &e);  // to the window's own client
  }
  XSync(d, False);
}

}  // namespace e2e
