// fWBxmr14 "代替部品検索": the alternative-part screen. Lists the alternatives (superseding
// parts) of the current estimate line's goods number as the catalogue export library gives
// them (work table VORNP), lets the clerk give each a quantity, hands over to the set-part
// screen fWBxmr15 for an alternative that comes as sets, and stages the chosen parts in VORNS on
// Ｏ　Ｋ. When it closes, the staged parts replace the estimate line it was opened for
// (ApplyAlternativeParts). Modeless and kept on top while open.
//
// Hand-over with the set-part screen: a click on a set row sets gintSetVornPid and
// gintSetFormOpen = 1, loads and shows "fWBxmr15" and closes this screen without a write-back.
// The set-part screen loads "fWBxmr14" again when it closes (gintSetFormOpen still 1): that
// opening keeps VORNP and VORNS, fetches nothing, shows the list as the set-part screen left it
// and sets gintSetFormOpen back to 0. The line and the number searched stay recorded in
// alt_search meanwhile, so the write-back of the final closing still goes to that line.
#ifndef MAIN_REPLACEMENT_FWBXMR14_H_
#define MAIN_REPLACEMENT_FWBXMR14_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace replacement {

// The messages of a failed opening.
inline constexpr char kNoPartFileText[] = "該当ファイル(VORNPPPD)ﾌｧｲﾙがありません";
inline constexpr char kNoAlternativesText[] = "代替部品が存在しません";
inline constexpr char kFetchFailedText[] = "代替部品の取得に失敗しました";

class fWBxmr14 : public forms::Form {
 public:
  fWBxmr14(forms::Application& app, common::Bxmr& b);

  // Fetches the alternatives of gstrCurBxmrBno into VORNP. `failed` becomes 0 on success; 1 on
  // failure, `msg` then holding the text to show. Rows stored before a failure stay.
  void LoadAlternativeParts(std::string& msg, std::int16_t& failed);
  // Prints the listed alternatives with their quantities on the program's printer.
  void PrintAlternativeParts();

  // The screen's cancelled flag: 1 after キャンセル, 0 at every opening and after Ｏ　Ｋ.
  std::int16_t Cancelled() const { return cancelled_; }

  // The screen's controls, made by the constructor.
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  forms::Frame* Frame1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
  forms::Frame* Frame2 = nullptr;
  forms::ControlArray<forms::Label> Label2{*this, "Label2"};
  forms::Frame* Frame3 = nullptr;
  forms::TextBox* Text2 = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

 private:
  void Form_Load();
  void Form_Unload(int& cancel);
  void Command1_Click(int index);
  void TDBGrid1_KeyDown(int& key_code, int shift);
  void TDBGrid1_KeyPress(int& key_ascii);
  void TDBGrid1_MouseDown(int button, int shift, forms::Twips x, forms::Twips y);
  void TDBGrid1_MouseUp(int button, int shift, forms::Twips x, forms::Twips y);
  // Opening from the estimate: records the line and the number searched, empties the work
  // tables and fetches. False when the opening failed, the message then in `msg`.
  bool OpenFromEstimate(std::string& msg);
  // The set-part screen takes over for the alternative VORNPID `vornpid`.
  void OpenSetParts(int vornpid);
  // Ｏ　Ｋ stages the chosen alternatives in VORNS; キャンセル takes the quantities of the
  // fetched sets' own rows back to 0. A write the work database refused is the status (nothing
  // staged).
  core::Status StageChosenParts();
  core::Status DropSetQuantities();

  common::Bxmr& b_;
  std::int16_t cancelled_ = 0;
};

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FWBXMR14_H_
