// The machine as the procedures see it, without a screen, for benchmarks that run the program's
// screens headless: every box is kept (a box is a failure of the run) and answered OK.
#ifndef BENCH_SUPPORT_QUIET_HOST_H_
#define BENCH_SUPPORT_QUIET_HOST_H_

#include <string>
#include <string_view>
#include <vector>

#include "main/startup/real_host.h"
#include "platform/forms/types.h"

namespace bench {

class QuietHost : public startup::WinapiHost {
 public:
  using startup::WinapiHost::WinapiHost;
  int MsgBox(std::string_view prompt, int, std::string_view) override {
    boxes.emplace_back(prompt);
    return forms::kIdOk;
  }
  void DoEvents() override {}
  void SetMousePointer(int) override {}
  void EndProgram() override {}
  std::vector<std::string> boxes;
};

}  // namespace bench

#endif  // BENCH_SUPPORT_QUIET_HOST_H_
