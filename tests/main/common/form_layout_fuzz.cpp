// The window layout is read back from the layout file, which any program or person may have
// edited: any bytes as that file must restore a window to a finite position and size and its
// grid to finite, non-negative column widths, and what is then saved must restore the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/common/form_layout.h"
#include "platform/forms/application.h"
#include "platform/forms/grid.h"
#include "tests/main/common/layout_window.h"
#include "tests/main/test_host.h"
#include "tests/support/fuzz_support.h"

namespace {

struct Geometry {
  double left, top, width, height;
  explicit Geometry(const forms::Form& f)
      : left(f.Left()), top(f.Top()), width(f.Width()), height(f.Height()) {}
  bool Finite() const {
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(width) &&
           std::isfinite(height);
  }
};

// Equal up to the digits that the decimal text of a number keeps.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1, std::fabs(a)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static common::RootWithHost installation;
  installation.tmp.Write("C/VORN/qrvornky.ini",
                         std::string(reinterpret_cast<const char*>(data), size));
  common::Bxmr b(installation.host);
  b.g.gstrVornDir = "C:\\VORN";
  b.g.gstrKeyIni = "qrvornky.ini";
  forms::Application app;
  b.app = &app;
  common::LayoutWindow* window = app.Load<common::LayoutWindow>("fWBxmr02").value();

  common::RestoreFormPos(b, "fWBxmr02");
  common::RestoreGridCols(b, "fWBxmr02", *window->grid, "");
  common::RestoreGridCols(b, "fWBxmr02", *window->grid, "1");
  const Geometry restored(*window);
  FUZZ_CHECK(restored.Finite() && restored.width >= 0 && restored.height >= 0);
  std::vector<double> widths;
  for (int i = 0; i < window->grid->ColumnCount(); ++i) {
    widths.push_back(window->grid->Column(i).Width());
    FUZZ_CHECK(std::isfinite(widths.back()) && widths.back() >= 0);
  }

  // The window lies clear of the screen's far edges.
  FUZZ_CHECK(restored.left < app.Screen().Width() - 200 &&
             restored.top < app.Screen().Height() - 200);

  // Saved and restored again, the window keeps its size and its place; only a window centred
  // beyond the screen's near edge (one larger than the screen) comes back at that edge.
  common::SaveFormPos(b, "fWBxmr02");
  common::SaveGridCols(b, "fWBxmr02", *window->grid, "");
  common::RestoreFormPos(b, "fWBxmr02");
  const Geometry again(*window);
  FUZZ_CHECK(Near(again.width, restored.width) && Near(again.height, restored.height));
  FUZZ_CHECK(Near(again.left, std::fmax(0, restored.left)) &&
             Near(again.top, std::fmax(0, restored.top)));
  common::RestoreGridCols(b, "fWBxmr02", *window->grid, "");
  for (int i = 0; i < window->grid->ColumnCount(); ++i) {
    FUZZ_CHECK(Near(window->grid->Column(i).Width(), widths[static_cast<std::size_t>(i)]));
  }
  return 0;
}
