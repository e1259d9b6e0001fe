// The notes window: its controls and focus, the notes action, and the printed page.
#include "main/goods/fwbxmr07.h"

#include <gtest/gtest.h>

#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

}  // namespace
}  // namespace goods
