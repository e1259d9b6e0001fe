#include "main/common/form_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "main/common/bas_common.h"
#include "platform/text/vb.h"

namespace common {
namespace {

forms::Form* Loaded(Bxmr& b, std::string_view name) {
  if (b.app == nullptr) return nullptr;
  return b.app->Forms().Find(name);
}

// The decimal text of a position without a leading blank ("1230", "-48000"), in whole twips: a
// window stands on whole pixels, whatever half twip a centring computed.
std::string Number(double v) { return text::vb::CStr(std::round(v)); }

// The number of a stored layout value; none for a missing key ("Error") and for a number too
// large to hold (its text overflows), which counts as missing too. It is taken in the whole
// twips the file keeps: a value edited in with a fraction restores as the whole twip it is saved
// as, so that a window saved and restored again stays where it is (a fraction rounded up across
// the screen's 200-twip margin would move it to the centre at the next start).
std::optional<double> Stored(const std::string& value) {
  if (value == "Error") return std::nullopt;
  const double v = text::vb::Val(value);
  if (!std::isfinite(v)) return std::nullopt;
  return std::round(v);
}

// The place that centres a window's extent on the screen's, in whole twips as well.
double Centred(double screen, double extent) { return std::round((screen - extent) / 2); }

// The width a stored column width gives: 0 (keep the designed width) for one too large to hold.
double StoredWidth(std::string_view value) {
  const double w = text::vb::Val(value);
  return std::isfinite(w) ? w : 0;
}

// One value of a window's layout; a write the layout file refuses is remembered, to be told at
// the end (TellRefusedLayout) rather than at every window closed.
void SaveLayoutValue(Bxmr& b, std::string_view section, std::string_view key,
                     std::string_view value) {
  if (WriteVornDirIni(b, section, key, value) == 0) b.g.layout_save_refused = true;
}

}  // namespace

void SaveFormPos(Bxmr& b, std::string_view name) {
  forms::Form* form = Loaded(b, name);
  if (form == nullptr) return;
  // A maximised window keeps the size it is restored to: the next start opens it there, not at
  // the size of this screen.
  forms::Form::Bounds at{form->Left(), form->Top(), form->Width(), form->Height()};
  if (form->WindowState() == forms::kWindowMaximized) at = form->NormalBounds();
  SaveLayoutValue(b, form->Name(), "top", Number(at.top));
  SaveLayoutValue(b, form->Name(), "left", Number(at.left));
  SaveLayoutValue(b, form->Name(), "height", Number(at.height));
  SaveLayoutValue(b, form->Name(), "width", Number(at.width));
}

void RestoreFormPos(Bxmr& b, std::string_view name) {
  forms::Form* form = Loaded(b, name);
  if (form == nullptr) return;
  const std::string section = form->Name();
  const std::optional<double> top = Stored(ReadVornDirIni(b, section, "top"));
  const std::optional<double> left = Stored(ReadVornDirIni(b, section, "left"));
  const std::optional<double> height = Stored(ReadVornDirIni(b, section, "height"));
  const std::optional<double> width = Stored(ReadVornDirIni(b, section, "width"));
  const double screen_h = b.app->Screen().Height();
  const double screen_w = b.app->Screen().Width();
  // Size first, so that the centring uses the restored size; a size larger than the screen (a
  // layout saved on a larger one) is the screen's.
  if (height) form->SetHeight(std::min(*height, screen_h));
  if (width) form->SetWidth(std::min(*width, screen_w));

  if (!top) {
    form->SetTop(Centred(screen_h, form->Height()));
  } else {
    double t = *top;
    if (!(screen_h - 200 > t)) t = Centred(screen_h, form->Height());
    // A window that would reach below the screen is moved up onto it.
    t = std::min(t, screen_h - form->Height());
    if (t < 0) t = 0;
    form->SetTop(t);
  }
  if (!left) {
    form->SetLeft(Centred(screen_w, form->Width()));
    return;
  }
  double l = *left;
  if (!(screen_w - 200 > l)) l = Centred(screen_w, form->Width());
  l = std::min(l, screen_w - form->Width());
  if (l < 0) l = 0;
  form->SetLeft(l);
}

void SaveGridCols(Bxmr& b, std::string_view name, forms::Grid& grid, std::string_view suffix) {
  std::string joined;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    if (i > 0) joined += ",";
    // A width the grid took from its texts is no one's choice: 0, which keeps it at the restore.
    const forms::GridColumn& column = grid.Column(i);
    joined += text::vb::Str(column.WidthSet() ? column.Width() : 0);
  }
  SaveLayoutValue(b, name, "GridColm" + text::vb::Trim(suffix), text::vb::Trim(joined));
}

void TellRefusedLayout(Bxmr& b) {
  if (!b.g.layout_save_refused) return;
  b.g.layout_save_refused = false;
  b.host.MsgBox(std::string(kLayoutNotKept) + "\r" + LayoutFilePath(b), forms::kMbExclamation,
                b.g.gstrTitle);
}

void RestoreGridCols(Bxmr& b, std::string_view name, forms::Grid& grid, std::string_view suffix) {
  std::string value = ReadVornDirIni(b, name, "GridColm" + text::vb::Trim(suffix));
  if (text::vb::Trim(value) == "Error") return;
  int i = 0;
  std::size_t comma;
  while ((comma = value.find(',')) != std::string::npos) {
    const double w = StoredWidth(value.substr(0, comma));
    if (w != 0) {
      if (i >= grid.ColumnCount()) return;  // more widths than columns
      grid.Column(i).SetWidth(w);
    }
    value = text::vb::Trim(value.substr(comma + 1));
    ++i;
  }
  if (!value.empty() && StoredWidth(value) != 0 && i < grid.ColumnCount()) {
    grid.Column(i).SetWidth(StoredWidth(value));
  }
}

void CenterForm(Bxmr& b, forms::Form& form) {
  SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  form.SetTop(b.app->Screen().Height() / 2 - form.Height() / 2);
  form.SetLeft(b.app->Screen().Width() / 2 - form.Width() / 2);
  SetHourglass(b, forms::kPointerDefault).IgnoreError();
}

bool IsNotMinimized(const forms::Form& form) {
  return form.WindowState() != forms::kWindowMinimized;
}

}  // namespace common
