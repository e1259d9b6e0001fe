// fWBxmr02 "商品選択": the goods-group selection. Modal; it lists the goods groups of the
// identified vehicle in two grids, the clerk marks groups, and 翻訳 turns every part code of the
// marked goods into estimate lines and translates them at once (the part-number selection then
// takes the lines that wait for a choice); leaving the screen any other way appends the lines
// untranslated. Its module (basWBxmr02) turns the marked groups into lines.
#ifndef MAIN_SELECTION_FWBXMR02_H_
#define MAIN_SELECTION_FWBXMR02_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace selection {

// The messages of the goods-group selection (ShowMessage).
inline constexpr int kMsgPartCodeNotFound = 13;  // "該当部品ｺｰﾄﾞは登録されてません。"
inline constexpr int kMsgNoGoodsChosen = 15;     // "商品を指定して下さい。"
// Tells a choice the work database did not keep (a group's or a candidate's mark, the chosen
// groups): "商品の選択を保存できませんでした。" with the failure, titled with the program's title.
void TellChoiceNotKept(common::Bxmr& b, const core::Status& failure);

// The part codes of goods code `goods_code` in PCDNM.BTR (key 0), appended to the estimate as
// untranslated lines with quantity 1, in key order. 0 done (also when the 150-line limit stopped
// it, message 14); 1 the catalogue has no record of the goods code; -1 PCDNM.BTR cannot be opened
// or read (its status box naming it has been shown, and no code is added).
std::int16_t AddPartsToWbxmr01(common::Bxmr& b, const std::string& goods_code);

// Writes the marked rows of ENTSHO_TBL, then of ENTSHO_TBL2, into SELSHO_TBL (emptied first),
// RECID 1, 2, … in that order. False when the work database refused to empty it or to take a
// row, which has been told: SELSHO_TBL then holds no choice to turn into lines.
bool BuildSelectedGroups(common::Bxmr& b);
// Turns the rows of SELSHO_TBL into estimate lines: a whole group stands for its members in both
// group tables; each goods code once per call. Message 13 after a row one of whose codes failed.
// True when a row succeeded: the last code added for it (or, for a group without members, for a
// row before it) gave its lines.
bool AddChosenGroups(common::Bxmr& b);
// The lines of the marked groups appended without translation (the screen left without 翻訳);
// the main window's list refreshed.
void ApplyGroupSelection(common::Bxmr& b);

class fWBxmr02 : public forms::Form {
 public:
  fWBxmr02(forms::Application& app, common::Bxmr& b);

  // The window's controls, made by the constructor.
  forms::Frame* Frame1 = nullptr;
  forms::DataControl* Data1 = nullptr;
  forms::DataControl* Data2 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  forms::Grid* TDBGrid2 = nullptr;
  forms::CommandButton* cmdHonyaku = nullptr;
  forms::CommandButton* cmdCancel = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void Grid_MouseDown(forms::Grid& grid, forms::DataControl& data, forms::Twips x, forms::Twips y);
  void cmdHonyaku_Click();
  void cmdCancel_Click();

  common::Bxmr& b_;
  // The screen's own "selection done" flag: 1 once 翻訳 was pressed (its unload then appends
  // nothing).
  std::int16_t selection_done_ = 0;
  // True while the screen keeps the size it was opened with; once a resize had to enlarge it,
  // every resize centres it.
  bool centred_ = true;
};

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR02_H_
