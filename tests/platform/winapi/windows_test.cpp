#include "platform/winapi/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs `body` with DISPLAY unset, restoring it afterwards.
template <typename F>
void WithoutDisplay(F body) {
  const char* old = std::getenv("DISPLAY");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("DISPLAY");
  body();
  if (saved) ::setenv("DISPLAY", saved->c_str(), 1);
}

TEST(WindowSystemTest, WithoutADisplayThereAreNoWindows) {
  WithoutDisplay([] {
    std::unique_ptr<winapi::WindowSystem> ws = winapi::OpenWindowSystem();
    auto list = ws->EnumTopWindows();
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(list.value().empty());
    EXPECT_FALSE(ws->Activate(1).ok());
    EXPECT_FALSE(ws->Restore(1).ok());
  });
}

// The double behaves as the callers expect of a real window system: a restored window is no
// longer minimised, an activated one comes to the front, unknown windows fail.
TEST(FakeWindowSystemTest, RestoreAndActivate) {
  winapi::FakeWindowSystem fake;
  fake.windows() = {
      {.id = 10,
       .title = "QVA010 Quorin Vorn for Windows [1]",
       .class_name = "ThunderRT6Main",
       .visible = true,
       .minimized = true,
       .owner = 0,
       .pid = 100},
      {.id = 11,
       .title = "Other",
       .class_name = "X",
       .visible = true,
       .minimized = false,
       .owner = 0,
       .pid = 101},
  };
  winapi::WindowSystem& ws = fake;
  ASSERT_TRUE(ws.Restore(10).ok());
  ASSERT_TRUE(ws.Activate(10).ok());
  auto list = ws.EnumTopWindows();
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value().size(), 2u);
  EXPECT_EQ(list.value().back().id, 10u);
  EXPECT_FALSE(list.value().back().minimized);
  EXPECT_FALSE(ws.Activate(99).ok());
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"restore 10", "activate 10", "activate 99"}));
  fake.set_enum_fails(true);
  EXPECT_FALSE(ws.EnumTopWindows().ok());
}

}  // namespace
