#include "platform/winapi/windows.h"

#include <algorithm>

namespace winapi {
namespace {

constexpr int kErrInvalidWindowHandle = 1400;  // the platform's error number

class NoWindows : public WindowSystem {
 public:
  core::Result<std::vector<WindowInfo>> EnumTopWindows() override {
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

std::unique_ptr<WindowSystem> OpenWindowSystem() {
  if (auto x11 = OpenX11WindowSystem()) return x11;
  return NoWindowSystem();
}

std::unique_ptr<WindowSystem> NoWindowSystem() { return std::make_unique<NoWindows>(); }

core::Result<std::vector<WindowInfo>> FakeWindowSystem::EnumTopWindows() {
  if (enum_fails_) return core::Status(kErrInvalidWindowHandle, "enumeration failed");
  return windows_;
}

core::Status FakeWindowSystem::Restore(WindowId id) {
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
  std::rotate(it, it + 1, windows_.end());
  return core::Status::Ok();
}

}  // namespace winapi
