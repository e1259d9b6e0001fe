// fWBxmr06: the narrowing dialog's design and handlers.
#include "main/selection/fwbxmr06.h"

#include <string>

#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/message_table.h"
#include "main/selection/fwbxmr03.h"
#include "platform/forms/controls.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;

using common::kGothic;
// The three values are the indexes of the Cmd buttons, so they must keep the order of the captions
// array in the constructor.
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr int kAll = 2;

}  // namespace

fWBxmr06::fWBxmr06(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr06"), b_(b) {
  SetCaption("絞り込み条件");
  SetFont(kGothic, 12);
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 6600, 5400);
  Label1 = Add<forms::Label>("Label1");
  Label1->Move(240, 180, 6000, 420);
  Label1->SetFont(kGothic, 14.25);
  Lst = Add<forms::ListBox>("Lst");
  Lst->Move(240, 720, 6000, 3300);
  Lst->SetFont(kGothic, 12);
  const char* captions[] = {"ＯＫ", "ｷｬﾝｾﾙ", "全部"};
  for (int i = 0; i < 3; ++i) {
    // The lefts come to 240, 2280 and 4320. At 1920 wide, the last button ends at 6240, level with
    // the right edge of the list.
    auto* button = Add<forms::CommandButton>("Cmd", i);
    button->Move(240 + i * 2040, 4200, 1920, 495);
    button->SetCaption(captions[i]);
    button->SetFont(kGothic, 12);
  }
  Cmd.ForEach([this](forms::CommandButton& button, int i) {
    button.Click = [this, i] { Cmd_Click(i); };
  });
  Lst->KeyDown = [this](int& key_code, int) {
    // Return only moves the focus to ＯＫ; the row is not applied until that button is clicked.
    if (key_code == forms::kKeyReturn) Cmd(kOk)->SetFocus().IgnoreError();
  };
  Load = [this] { Form_Load(); };
  Unload = [this](int& cancel) { Form_Unload(cancel); };
}

void fWBxmr06::Form_Load() {
  common::BxmrState& g = b_.g;
  Lst->Clear();
  // A kind other than these two leaves the list empty.
  const std::string kind = vb::Left(g.gstrShoCode, 2);
  if (kind == "03") LoadWattList(b_, *Lst);
  if (kind == "09") LoadJisTypeList(b_, *Lst);
  // The label comes from the record that FindInTsibo left in gudtTsibo, so that lookup must have
  // run for the current goods code.
  const std::string label = g.gudtTsibo.Get(recmgr::TsiboRecord::kLABEL);
  Label1->SetCaption(vb::Trim(common::AnsiLeft(g.gstrShoName, 20).value_or("")) + "  (" +
                     vb::Trim(common::AnsiLeft(label, 20).value_or("")) + ")");
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
}

void fWBxmr06::Cmd_Click(int index) {
  common::BxmrState& g = b_.g;
  common::SetHourglass(b_, forms::kPointerHourglass).IgnoreError();
  const int kind = GoodsKindNumber(g.gstrShoCode);
  const bool narrowed = kind == 3 || kind == 9;
  if (index == kOk) {
    // Without a chosen row the dialog stays open, and the kept filter and the tables are
    // untouched.
    if (Lst->ListIndex() < 0) {
      common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
      common::ShowMessage(b_, kMsgChooseNarrowing);
      return;
    }
    const std::string row = Lst->Text();
    if (kind == 3) g.gstrGoodsFilter[3] = row;
    if (kind == 9) {
      // The list shows the type without its terminal letter, padded to 8 characters and perhaps
      // followed by a description. The letter is put back here: "55B24" under goods code "09A"
      // becomes "55B24L", which is compared with JISKATA.
      g.gstrGoodsFilter[9] =
          vb::RTrim(vb::Left(row, 8)) + (vb::Right(g.gstrShoCode, 1) == "A" ? "L" : "R");
    }
  } else if (index == kAll && narrowed) {
    // MakeBulbBatteryTables takes an empty filter as no condition and copies every row.
    g.gstrGoodsFilter[kind].clear();
  }
  // Only the bulbs and batteries have a narrowing to apply.
  if (index != kCancel && narrowed) MakeBulbBatteryTables(b_);
  common::SetHourglass(b_, forms::kPointerDefault).IgnoreError();
  App().DoEvents();
  App().Unload(*this).IgnoreError();
}

void fWBxmr06::Form_Unload(int&) {
  // A refused rebuild has already unloaded the selection form, so there may be none to refresh.
  if (fWBxmr03* selection = SelectionForm(b_)) selection->CurrentData().Refresh().IgnoreError();
  App().DoEvents();
}

}  // namespace selection
