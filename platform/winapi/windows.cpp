/*
 * Supplies window enumeration, restore and activation through interchangeable WindowSystem
 * implementations. The one from OpenWindowSystem forwards each call to a backend it holds: X11
 * when the display opens, otherwise the one without windows. The fake works on an in-memory window
 * list instead, and its restore and activate calls change what a later enumeration returns.
 */
#include "platform/winapi/windows.h"

#include <algorithm>

namespace winapi {
namespace {

constexpr int kErrInvalidWindowHandle = 1400;  // the platform's error number

class NoWindows : public WindowSystem {
 public:
  core::Result<std::vector<WindowInfo>> EnumTopWindows() override {
    // An empty list is a success, so without a display a caller sees no windows rather than an
    // error; only acting on an id fails.
    return std::vector<WindowInfo>();
  }
  core::Status Restore(WindowId) override {
    return core::Status(kErrInvalidWindowHandle, "no display");
  }
  core::Status Activate(WindowId) override {
    return core::Status(kErrInvalidWindowHandle, "no display");
  }
};

}  // namespace

// Defined in windows_x11.cpp: nullptr when the display cannot be opened.
std::unique_ptr<WindowSystem> OpenX11WindowSystem();

namespace {

// The display is opened at the first call, not at the program's start: most runs never ask the
// window system anything, and a connection costs its round trips.
class WindowsOnFirstUse : public WindowSystem {
 public:
  core::Result<std::vector<WindowInfo>> EnumTopWindows() override {
    return Opened().EnumTopWindows();
  }
  core::Status Restore(WindowId id) override { return Opened().Restore(id); }
  core::Status Activate(WindowId id) override { return Opened().Activate(id); }

 private:
  WindowSystem& Opened() {
    if (!opened_) opened_ = OpenX11WindowSystem();
    // The fallback is kept in the same pointer, so a display that failed to open is not tried
    // again by this object.
    if (!opened_) opened_ = NoWindowSystem();
    return *opened_;
  }

  std::unique_ptr<WindowSystem> opened_;
};

}  // namespace

std::unique_ptr<WindowSystem> OpenWindowSystem() { return std::make_unique<WindowsOnFirstUse>(); }

std::unique_ptr<WindowSystem> NoWindowSystem() { return std::make_unique<NoWindows>(); }

core::Result<std::vector<WindowInfo>> FakeWindowSystem::EnumTopWindows() {
  if (enum_fails_) return core::Status(kErrInvalidWindowHandle, "enumeration failed");
  return windows_;
}

core::Status FakeWindowSystem::Restore(WindowId id) {
  // Recorded before the look-up, so a call for an unknown id is logged too.
  calls_.push_back("restore " + std::to_string(id));
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [id](const WindowInfo& w) { return w.id == id; });
  if (it == windows_.end()) return core::Status(kErrInvalidWindowHandle, "no such window");
  it->minimized = false;
  it->visible = true;
  return core::Status::Ok();
}

core::Status FakeWindowSystem::Activate(WindowId id) {
  calls_.push_back("activate " + std::to_string(id));
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [id](const WindowInfo& w) { return w.id == id; });
  if (it == windows_.end()) return core::Status(kErrInvalidWindowHandle, "no such window");
  // Moves the window to the end and keeps the others in order: activating 1 in 1, 2, 3 gives 2, 3,
  // 1.
  std::rotate(it, it + 1, windows_.end());
  return core::Status::Ok();
}

}  // namespace winapi
