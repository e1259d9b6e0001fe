// The running program: its state, its host and its screens, handed to every procedure of the
// program.
#ifndef MAIN_COMMON_BXMR_H_
#define MAIN_COMMON_BXMR_H_

#include "main/common/bxmr_state.h"
#include "main/common/host.h"
#include "main/common/screens.h"
#include "platform/forms/application.h"

namespace common {

// The start token: the whole command line when the send class demands it, and the argument
// with which the catalogue program is started.
inline constexpr char kStartToken[] = "QVSTRT";

// The fixed title of the start-up boxes.
inline constexpr char kFixedTitle[] = "BEXMORA for Windows";

struct Bxmr {
  explicit Bxmr(Host& h) : host(h) {}
  Bxmr(const Bxmr&) = delete;
  Bxmr& operator=(const Bxmr&) = delete;

  Host& host;
  BxmrState g;
  // The program's windows; none in tests of procedures that show no window.
  forms::Application* app = nullptr;
  // The forms of every subsystem by name, and the main window.
  ScreenRegistry screens{*this};
};

template <class T>
core::Result<forms::Form*> ScreenRegistry::LoadAs(Bxmr& b, const std::string& name) {
  if (b.app == nullptr) return core::Status(forms::kErrInvalidCall, "the program has no windows");
  core::Result<T*> form = b.app->Load<T>(name, b);
  if (!form.ok()) return form.status();
  return static_cast<forms::Form*>(form.value());
}

}  // namespace common

#endif  // MAIN_COMMON_BXMR_H_
