// The running program: its state and its host, handed to every procedure of the program.
#ifndef MAIN_STARTUP_BXMR_H_
#define MAIN_STARTUP_BXMR_H_

#include "main/startup/bxmr_state.h"
#include "main/startup/host.h"
#include "platform/forms/application.h"

namespace startup {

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
};

}  // namespace startup

#endif  // MAIN_STARTUP_BXMR_H_
