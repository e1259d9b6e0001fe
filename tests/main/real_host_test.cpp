// The program's host on the platform layers: the other copies of the program, and the first line
// of a hand-over file.
#include "main/startup/real_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/main/test_host.h"

namespace startup {
namespace {

// One running copy of the program: the real host with no screen.
class Copy : public WinapiHost {
 public:
  using WinapiHost::WinapiHost;
  int MsgBox(std::string_view, int, std::string_view) override { return forms::kIdOk; }
  void DoEvents() override {}
  void SetMousePointer(int) override {}
  void EndProgram() override {}
};

// Any copy that still runs counts, whichever of them started first: the copies run side by
// side (MultiScreen 1), the first stops, a copy started now sees the second.
TEST(RealHost, AnyRunningCopyIsAPreviousInstance) {
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  root.set_runtime_dir(tmp.dir());
  auto first = std::make_unique<Copy>(root);
  EXPECT_FALSE(first->PreviousInstance());
  auto second = std::make_unique<Copy>(root);
  EXPECT_TRUE(second->PreviousInstance());
  EXPECT_FALSE(first->PreviousInstance());  // the answer of the start, kept for the run
  first.reset();
  {
    Copy third(root);
    EXPECT_TRUE(third.PreviousInstance());
  }
  // Once every copy has stopped, the next one is alone.
  second.reset();
  Copy alone(root);
  EXPECT_FALSE(alone.PreviousInstance());
}

}  // namespace
}  // namespace startup
