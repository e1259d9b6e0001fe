// fWBxmr06 "絞り込み条件": the narrowing of the bulb or battery candidates on the selection
// screen to one wattage or one JIS battery type. Modeless, kept in front; its module
// (baswBxmr06) lists the values to choose from and rebuilds the shown candidate table.
#ifndef MAIN_SELECTION_FWBXMR06_H_
#define MAIN_SELECTION_FWBXMR06_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace selection {

// The messages of the narrowing (ShowMessage).
inline constexpr int kMsgChooseNarrowing = 23;   // "絞り込み条件を選択して下さい。"
inline constexpr int kMsgNoWorkTable = 24;       // "[選択部番一覧]作業ファイルが作成できませんでした。"

// The goods kind number of a goods code: the value of its first two characters (3 bulbs, 9
// batteries); the narrowing is kept per number.
int GoodsKindNumber(const std::string& goods_code);

// The distinct wattages of BLV_TBL into `list`. 0 done, -1 after a failure (the rows added so far
// stay).
std::int16_t LoadWattList(common::Bxmr& b, forms::ListBox& list);
// The distinct JIS types of BAT_TBL (without their terminal letter, in 8 characters) into
// `list`, each with its BAT_10.BTR description when there is one. 0 done, -1 after a failure
// (a BAT_10.BTR that cannot be read has been named, and the list is left empty).
std::int16_t LoadJisTypeList(common::Bxmr& b, forms::ListBox& list);
// BAT_10.BTR for the 8-character JIS type: 0 found (gudtBat10), 1 no record, else the status of
// a file that cannot be opened or read (common::IsFileFault), which has been shown naming it.
std::int16_t GetBat10Record(common::Bxmr& b, const std::string& jis_type);
// Rebuilds BLV_TBLS from BLV_TBL (bulbs) or BAT_TBLS from BAT_TBL (batteries) with the rows of
// the narrowing kept for the goods kind, RECID 1, 2, … again; the selection screen's count
// shows the number. Returns that number. A rebuild the work database refuses shows message 24,
// stops, and closes the selection with no choice taken from the list; it returns 0. Other kinds
// have no narrowing: nothing is rebuilt.
int MakeBulbBatteryTables(common::Bxmr& b);

class fWBxmr06 : public forms::Form {
 public:
  fWBxmr06(forms::Application& app, common::Bxmr& b);

  forms::Label* Label1 = nullptr;
  forms::ListBox* Lst = nullptr;
  // 0 ＯＫ, 1 ｷｬﾝｾﾙ, 2 全部.
  forms::ControlArray<forms::CommandButton> Cmd{*this, "Cmd"};

 private:
  void Form_Load();
  void Form_Unload(int& cancel);
  void Cmd_Click(int index);

  common::Bxmr& b_;
};

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR06_H_
