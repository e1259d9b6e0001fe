// fWBxmr04: the bulb illustration's design, the stepping through the charts and the hit test of
// a click (baswBxmr04).
#include "main/selection/fwbxmr04.h"

#include <cmath>
#include <string>

#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "main/selection/bulb_charts.h"
#include "main/selection/fwbxmr03.h"
#include "platform/forms/controls.h"

namespace selection {
namespace {

using common::kGothic;
// The picture's size in pixels turned into twips. imgBalve_MouseUp divides by the same factor, so
// a click comes back in chart pixels.
constexpr forms::Twips kPictureWidth = 609 * forms::kTwipsPerPixel;
constexpr forms::Twips kPictureHeight = 502 * forms::kTwipsPerPixel;

}  // namespace

fWBxmr04::fWBxmr04(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr04"), b_(b) {
  SetCaption("イラスト");
  SetBorderStyle(forms::kBorderFixedDialog);
  const forms::Twips buttons_top = kPictureHeight + 120;
  Move(0, 0, kPictureWidth + 2 * forms::kFrameBorder + 120,
       buttons_top + 495 + 120 + 2 * forms::kFrameBorder + forms::kCaptionHeight);
  SetStartUpPosition(forms::kStartUpCenterOwner);  // over the part-number selection
  imgBalve = Add<forms::Image>("imgBalve");
  imgBalve->Move(60, 60, kPictureWidth, kPictureHeight);
  // Each row pairs a member pointer with its design, so one loop can create the button and store
  // it in its member. The Click handlers below go through those members and must be set after the
  // loop.
  const struct {
    forms::CommandButton* fWBxmr04::*button;
    const char* name;
    const char* caption;
  } buttons[] = {{&fWBxmr04::cmdTaihi, "cmdTaihi", "部品選択"},
                 {&fWBxmr04::cmdChange, "cmdChange", "ｲﾗｽﾄ切替"},
                 {&fWBxmr04::cmdClose, "cmdClose", "閉じる"}};
  forms::Twips left = 60;
  for (const auto& design : buttons) {
    forms::CommandButton* button = Add<forms::CommandButton>(design.name);
    button->Move(left, buttons_top, 1800, 495);
    button->SetCaption(design.caption);
    button->SetFont(kGothic, 11.25);
    this->*design.button = button;
    left += 1980;
  }
  imgBalve->MouseUp = [this](int, int, forms::Twips x, forms::Twips y) { imgBalve_MouseUp(x, y); };
  cmdTaihi->Click = [this] { cmdTaihi_Click(); };
  cmdChange->Click = [this] { NextBulbKind(); };
  cmdClose->Click = [this] { cmdClose_Click(); };
  Load = [this] { Form_Load(); };
  Unload = [this](int&) { common::SaveFormPos(b_, Name()); };
}

void fWBxmr04::Form_Load() {
  // The position starts at -1 because NextBulbKind moves on before it reads, so the first picture
  // of the first offered kind is the one shown.
  gintKindCursor = 0;
  gintPictureCursor = -1;
  NextBulbKind();
  if (fWBxmr03* selection = SelectionForm(b_)) selection->EnableCommands(false);
}

// Steps the two cursors until they rest on a picture. With kind 0 offering two pictures and kind 1
// one, the calls show 0/0, 0/1, 1/0 and then 0/0 again.
void fWBxmr04::NextBulbKind() {
  const auto& offered = b_.g.gintBulbKinds;
  const int kinds = static_cast<int>(kBulbKinds.size());
  // Kinds passed over without a picture in a row: a whole round of them means none is offered.
  int passed = 0;
  for (;;) {
    const int k = gintKindCursor;
    const auto next_kind = [&] {
      gintKindCursor = (k + 1) % kinds;
      gintPictureCursor = -1;
    };
    if (offered[static_cast<std::size_t>(k)] != 1) {
      next_kind();
      // After a whole round the kind cursor is back where it began, and caption and picture are
      // untouched.
      if (++passed >= kinds) return;
      continue;
    }
    passed = 0;
    SetCaption(kBulbKinds[static_cast<std::size_t>(k)].name);
    ++gintPictureCursor;
    const int entry =
        kBulbKinds[static_cast<std::size_t>(k)].pictures[static_cast<std::size_t>(gintPictureCursor)];
    // The end mark moves on to the next kind, whose caption replaces the one just set. A sole
    // offered kind comes round to its own first picture. The loop relies on an offered kind having
    // a picture before this mark.
    if (entry == kEndOfPictures) {
      next_kind();
      continue;
    }
    gintCurrentPicture = entry;
    break;
  }
  imgBalve->SetPicture(gintCurrentPicture);
}

// The first cell of the current chart that holds the point wins. A picture without a chart, or a
// point outside the cells, leaves hit null and opens no list.
void fWBxmr04::imgBalve_MouseUp(forms::Twips x, forms::Twips y) {
  const auto pixels = [](forms::Twips twips) {
    return static_cast<std::int16_t>(static_cast<long>(std::lround(twips)) /
                                     static_cast<long>(forms::kTwipsPerPixel));
  };
  const std::int16_t px = pixels(x);
  const std::int16_t py = pixels(y);
  const BulbCell* hit = nullptr;
  if (const BulbChart* chart = FindBulbChart(gintCurrentPicture)) {
    for (const BulbCell& cell : chart->cells) {
      if (IsPointInRect(px, py, cell.x1, cell.y1, cell.x2, cell.y2)) {
        hit = &cell;
        break;
      }
    }
  }
  if (hit != nullptr) {
    // Hidden, not unloaded, so that cancelling the list can show the illustration again with the
    // same picture. The number must be stored before fWBxmr05 is loaded, because its Form_Load
    // picks the candidates by it.
    Hide().IgnoreError();
    b_.g.gintChosenIllustNo = hit->number;
    core::Result<forms::Form*> list = b_.screens.Load("fWBxmr05");
    if (list.ok()) {
      b_.screens.Place(*list.value());
      list.value()->Show(forms::kModeless).IgnoreError();
    }
  }
  if (fWBxmr03* selection = SelectionForm(b_)) selection->EnableCommands(true);
}

// Brings the selection screen to the front and leaves the illustration loaded. A minimized window
// is restored instead of shown.
void fWBxmr04::cmdTaihi_Click() {
  fWBxmr03* selection = SelectionForm(b_);
  if (selection == nullptr) return;
  if (common::IsNotMinimized(*selection)) {
    selection->Show(forms::kModeless).IgnoreError();
  } else {
    selection->SetWindowState(forms::kWindowNormal);
  }
  selection->SetTopmost(true);
}

void fWBxmr04::cmdClose_Click() {
  // The selection screen is looked up before the unload, so nothing of this form is needed
  // afterwards. The focus moves to the No. box last, once this window is gone.
  fWBxmr03* selection = SelectionForm(b_);
  if (selection != nullptr) selection->EnableCommands(true);
  App().Unload(*this).IgnoreError();
  if (selection != nullptr) selection->txtSelectNo->SetFocus().IgnoreError();
}

}  // namespace selection
