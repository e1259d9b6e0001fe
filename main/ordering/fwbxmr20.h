// fWBxmr20 "純正部番検索": the genuine part-number screen. The clerk chooses a maker, types the
// maker's genuine part numbers into a masked box whose mask follows the maker, and collects the
// BEXMORA goods that the cross-reference file gives for them in a list of its own (WBXMR20), with
// quantities, amounts and a total; prints the list, sends it through the order menu, and hands it
// over through BEX_OUT.DAT when leaving by the exit command.
//
// The handlers are split by concern: fwbxmr20.cpp holds the design, Load, Resize, Unload, the
// menus and toolbar, the maker choice, the part-number box and the add command;
// fwbxmr20_list.cpp the look-up and the list (subsetmaker2, SetQuantity, RecalcTotal,
// ClearScreen) and the print; fwbxmr20_moves.cpp the moves through the list, the quantity box,
// the up-down control, the grid's mouse and row handling and the delete command.
#ifndef MAIN_ORDERING_FWBXMR20_H_
#define MAIN_ORDERING_FWBXMR20_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "main/ordering/send_commands.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"

namespace ordering {

// The prompts of the status bar's "Msg" panel.
inline constexpr char kPromptMaker[] = "メーカー名を設定してください";
inline constexpr char kPromptPartNo[] = "純正部番を設定してください";
inline constexpr char kPromptQuantity[] = "数量を設定してください";

// The list holds at most this many lines.
inline constexpr int kMaxGenuineLines = 150;

class fWBxmr20 : public forms::Form {
 public:
  fWBxmr20(forms::Application& app, common::Bxmr& b);

  // --- the screen's procedures
  // Moves one line up (38) or down (40) and loads it into the boxes.
  void fwBxmr20_UPDOWN(std::int16_t key_code);
  // Fills both maker lists from MKRNM.BTR.
  void SUBSetMaker1();
  // Enter in the part-number box: the look-up of a new number and its line, or a step through
  // the list while a line is loaded.
  void subsetmaker2();
  // Stores the current line's quantity and moves on to the next line.
  void SetQuantity();
  // Stores the quantity box into the list's current line, its amount and the list's total.
  void RecalcTotal();
  // Empties the list and puts the screen into its start state; the status of a list that the
  // work database would not empty, which leaves the screen as it was.
  core::Status ClearScreen();
  // Prints the list with its total (WBEX20.RPT).
  void PrintList();

  // --- the screen's state
  const std::string& MakerCode() const { return maker_code_; }
  std::int16_t CurrentLineNo() const { return current_line_no_; }
  std::int16_t NewLinePending() const { return new_line_pending_; }
  std::int16_t RestoreRowPending() const { return restore_row_pending_; }
  std::int16_t RowPicked() const { return row_picked_; }
  std::int64_t TekiyouTotal() const { return tekiyou_total_; }

  // --- the window's controls and menus, made by the constructor
  forms::Toolbar* Toolbar1 = nullptr;
  forms::ImageList* ImageList1 = nullptr;
  forms::PictureBox* Picture1 = nullptr;
  forms::Label* lblMaker = nullptr;
  forms::ComboBox* cmbMaker = nullptr;
  forms::ComboBox* LstMaker = nullptr;
  forms::Label* Label3 = nullptr;
  forms::CommandButton* cmdmaker = nullptr;
  forms::Label* LBLjbuban = nullptr;
  forms::MaskEdBox* MskEdBox1 = nullptr;
  forms::Label* LBLcount = nullptr;
  forms::TextBox* txtcount = nullptr;
  forms::UpDown* UpDown1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* bxmrno = nullptr;
  // 0 追加, 1 削除.
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  // 0 件数, 2 摘要合計; rec_kensuu(1) the line count, tekiyoukei(3) the total.
  forms::ControlArray<forms::Label> Label7{*this, "Label7"};
  forms::ControlArray<forms::Label> rec_kensuu{*this, "rec_kensuu"};
  forms::ControlArray<forms::Label> tekiyoukei{*this, "tekiyoukei"};
  forms::ControlArray<forms::Line> Line5{*this, "Line5"};
  forms::StatusBar* StatusBar1 = nullptr;
  forms::Menu* mnuFile = nullptr;
  forms::Menu* mnuF_Clear = nullptr;
  forms::Menu* mnuF_Line1 = nullptr;
  forms::Menu* mnuF_Print = nullptr;
  forms::Menu* mnuF_Line2 = nullptr;
  forms::Menu* mnuF_Exit = nullptr;
  forms::Menu* mnuUoe = nullptr;
  forms::Menu* mnuU_Proc1 = nullptr;
  forms::Menu* mnuU_Proc2 = nullptr;
  forms::Menu* mnuU_Proc3 = nullptr;
  forms::Menu* mnuU_Line1 = nullptr;
  forms::Menu* mnuU_Proc4 = nullptr;

 private:
  // fwbxmr20.cpp
  void BuildControls();
  void BuildMenus();
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void Toolbar1_ButtonClick(int index);
  void cmbMaker_Click();
  void cmdmaker_Click();
  void LstMaker_Click();
  void Maker_KeyDown(int& key_code);
  void MskEdBox1_KeyPress(int& key_ascii);
  void MskEdBox1_Change();
  void MskEdBox1_KeyDown(int& key_code);
  void Command1_Click(int index);
  void AddCommand();
  void SetPartNoMask();
  void ExitScreen();
  // The clear of F12, toolbar button 2 and Escape in the maker choice: a refused one is told.
  void ClearForNewMaker();
  // The maker chosen from an entry of the lists.
  void TakeMaker(const std::string& entry);
  // The part-number box emptied: mask removed, `text` put in, the maker's mask set again.
  void ResetPartNoBox(std::string_view text);
  // The prompt (nullptr: unchanged) and the caption highlights (none: unchanged).
  void Prompt(const char* message, std::optional<bool> maker, std::optional<bool> part_no,
              std::optional<bool> quantity);
  // True when the maker is chosen and its list closed; otherwise the focus goes where the maker
  // is chosen (with the maker prompt when `with_prompt`).
  bool MakerReady(bool with_prompt);

  // fwbxmr20_list.cpp
  // The part-number box's text without the typed-or-not distinction: nothing typed gives "".
  std::string TypedPartNo() const;
  void LookUpNewLine();
  void StepThroughList();
  // The total summed from the list into its label; `warn`: message 8 at 10,000,000 and more.
  void ShowTotal(bool warn);

  // fwbxmr20_moves.cpp
  void InstallListHandlers();
  void TDBGrid1_MouseDown(int button, forms::Twips y);
  void TDBGrid1_Click();
  void TDBGrid1_RowColChange();
  void txtcount_GotFocus();
  void txtcount_KeyPress(int& key_ascii);
  void txtcount_KeyDown(int& key_code);
  void txtcount_Change();
  void txtcount_MouseDown(int button);
  void UpDown1_Click(bool up);
  void DeleteCommand();
  // The quantity box's text as the plain form of the number it reads as ("" for 0).
  void NormaliseQuantity();
  // The line `cid` into the boxes; `trim_suryo` false keeps SURYO as stored.
  void LoadLine(std::int64_t cid, bool trim_suryo);
  void ClearBoxes();
  bool LineLoaded() const;

  common::Bxmr& b_;
  std::unique_ptr<SendController> send_;
  std::string maker_code_;
  std::int16_t current_line_no_ = 1;
  std::int16_t new_line_pending_ = 0;
  std::int16_t restore_row_pending_ = 0;
  std::int16_t row_picked_ = 0;
  std::int64_t tekiyou_total_ = 0;
  // The Load could not empty the list: the screen closes again at once.
  bool refused_at_load_ = false;
  // Loaded and not yet activated: its first activation puts the focus where the start state
  // expects the clerk.
  bool opening_ = false;
};

// The quantity text a line takes: the number the text begins with in its plain form ("007" is
// "7", "1.50" is "1.5"); "" when it reads as 0.
std::string PlainQuantity(std::string_view text);
// The text of the quantity box reduced to what it may hold: digits and one decimal point, at
// most four digits (pasted text is cut at the first character that does not fit).
std::string AllowedQuantity(std::string_view text);
// A line's amount: quantity × price (the price text without blanks and thousands separators),
// rounded half to even; 0 for a blank price.
std::int64_t LineAmount(std::string_view quantity, std::string_view tekiyou);

}  // namespace ordering

#endif  // MAIN_ORDERING_FWBXMR20_H_
