// fWBxmr15 "セット部品検索": the set-part screen. Shows the parts sets that the catalogue export
// library gives along the chain of the current line's goods number, for one alternative of the
// alternative-part screen (the VORNP row gintSetVornPid), one set ("record") at a time, and lets
// the clerk give quantities to a whole set (its own row) or to single members of it. The members
// are fetched into VORNS once per alternative and keep the clerk's quantities there; Ｏ　Ｋ carries
// the quantity of the set's own row back into the VORNP row. The screen writes nothing into the
// estimate: the alternative-part screen does that when it finally closes.
//
// It stands in for the alternative-part screen fWBxmr14: that screen opens it and closes itself,
// and this screen's closing opens fWBxmr14 again (which then keeps VORNP and VORNS). Modeless,
// kept above the other windows while it is open.
#ifndef MAIN_REPLACEMENT_FWBXMR15_H_
#define MAIN_REPLACEMENT_FWBXMR15_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace replacement {

inline constexpr char kSetPartsFailedText[] = "ｾｯﾄ部品の取得に失敗しました";
inline constexpr char kNoSetPartsText[] = "ｾｯﾄ部品が存在しません";

class fWBxmr15 : public forms::Form {
 public:
  fWBxmr15(forms::Application& app, common::Bxmr& b);

  // The record shown (its RECID; 1 after a successful opening) and the highest RECID of the set.
  std::int16_t CurrentRecord() const { return current_record_; }
  std::int16_t HighestRecord() const { return highest_record_; }

  // The screen's controls, made by the constructor.
  forms::Label* Label1 = nullptr;
  // 0 the searched goods number, 1 the line's part name, 2 the comment of the current record.
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
  forms::Label* Label2 = nullptr;
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  // 0 Ｏ　Ｋ, 1 キャンセル, 2 印　　刷.
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
  // 0 前レコード, 1 次レコード.
  forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};
  forms::StatusBar* StatusBar1 = nullptr;

 private:
  void Form_Load();
  void Form_Unload(int& cancel);
  void Command1_Click(int index);
  void Command2_Click(int index);
  void TDBGrid1_KeyDown(int& key_code, int shift);
  void TDBGrid1_KeyPress(int& key_ascii);
  void TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y);
  void TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y);

  // Makes the set members of the alternative ready in VORNS: fetched from the library on the
  // first opening for it, and the set's own row given the alternative's quantity. 0 when the list
  // is ready; 1 when it is not, `msg` then holding the text to show.
  std::int16_t LoadSetParts(std::string& msg);
  // The members of the library's answer stored in VORNS and the alternative marked as fetched,
  // in one transaction; the number of members stored.
  core::Result<int> FetchSetParts();
  // The comment of the current record into Text1(2); unchanged when the record has none.
  void ShowSetComment();
  // The current record's rows into the grid, and the record buttons enabled as they lead on.
  void ShowRecord();
  // Stores a quantity being typed, then prints the current record; a refused store is told and
  // prints nothing.
  void PrintSetParts();
  // Ｏ　Ｋ: the quantity of the set's own row into the VORNP row; a read or write the work
  // database refused is the status.
  core::Status TakeSetQuantity();
  // The rows of record `recid` of this alternative, in the order they were fetched.
  std::string RecordSource(int recid) const;

  common::Bxmr& b_;
  std::int16_t current_record_ = 0;
  std::int16_t highest_record_ = 0;
};

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FWBXMR15_H_
