// Top-level windows of other programs: list them, restore one, bring one to the front.
//
// One interface with three implementations: X11 (EWMH: _NET_CLIENT_LIST, _NET_WM_NAME or
// WM_NAME, WM_CLASS, WM_TRANSIENT_FOR, _NET_WM_PID, _NET_ACTIVE_WINDOW) when a display can be
// opened; "none" otherwise, which lists no window; and an in-memory double for tests.
#ifndef PLATFORM_WINAPI_WINDOWS_H_
#define PLATFORM_WINAPI_WINDOWS_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace winapi {

using WindowId = std::uint64_t;

struct WindowInfo {
  WindowId id = 0;
  std::string title;       // UTF-8; "" for an untitled window
  std::string class_name;  // the window class (X11: the class part of WM_CLASS)
  bool visible = false;    // shown, minimised included (as IsWindowVisible counts it)
  bool minimized = false;  // iconic
  WindowId owner = 0;      // the window it belongs to (X11: WM_TRANSIENT_FOR), 0 when none
  pid_t pid = 0;           // the owning process, 0 when unknown
};

class WindowSystem {
 public:
  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  virtual ~WindowSystem() = default;

  // The top-level windows, titled or not, in the window manager's order (oldest first).
  // Fails only when the list cannot be had at all.
  virtual core::Result<std::vector<WindowInfo>> EnumTopWindows() = 0;
  // Shows a minimised window normally again (ShowWindow with SW_SHOWNORMAL).
  virtual core::Status Restore(WindowId id) = 0;
  // Brings the window to the top, makes it the active window and gives it the focus.
  virtual core::Status Activate(WindowId id) = 0;
};

// The X11 implementation when $DISPLAY is set and the display opens (at the first call); else the
// empty one.
std::unique_ptr<WindowSystem> OpenWindowSystem();
// The implementation without a display: no windows; Restore and Activate fail.
std::unique_ptr<WindowSystem> NoWindowSystem();

// The in-memory double: windows as a test sets them; Restore clears `minimized`, Activate moves
// the window to the end of the list (the front); both record the call.
class FakeWindowSystem : public WindowSystem {
 public:
  std::vector<WindowInfo>& windows() { return windows_; }
  // "restore <id>" and "activate <id>", in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  void set_enum_fails(bool fails) { enum_fails_ = fails; }

  core::Result<std::vector<WindowInfo>> EnumTopWindows() override;
  core::Status Restore(WindowId id) override;
  core::Status Activate(WindowId id) override;

 private:
  std::vector<WindowInfo> windows_;
  std::vector<std::string> calls_;
  bool enum_fails_ = false;
};

}  // namespace winapi

#endif  // PLATFORM_WINAPI_WINDOWS_H_
