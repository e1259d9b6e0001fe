// fWBxmr01: the main window of Bxmrwin — the vehicle area, the parts row, the estimate grid, the
// menus, the toolbar and the status bar; its life cycle, its three entry states (empty, maker
// chosen, confirmed), the clears, the vehicle entry with its confirm, and the orderly stop.
//
// The handlers are split by concern: fwbxmr01.cpp holds the design, Load, Resize, Activate,
// Unload, the clears and the entry states; fwbxmr01_vehicle.cpp the vehicle entry;
// fwbxmr01_lines.cpp the part-code and quantity entry and the grid's row and flag-cell actions;
// fwbxmr01_commands.cpp the commands of the menus, the toolbar and CmdJyunsei.
//
// The controls are members bound once when the window is made; the module procedures of the
// main screen reach them through MainForm(b). The window opens every other screen by name
// through the program's screen registry and offers the other screens common::MainWindow.
#ifndef MAIN_MAINSCREEN_FWBXMR01_H_
#define MAIN_MAINSCREEN_FWBXMR01_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "main/common/screens.h"
#include "main/ordering/send_commands.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"

namespace mainscreen {

// The part-number selection screen, and the box of a command refused while it is open.
inline constexpr char kSelectionScreen[] = "fWBxmr03";
inline constexpr char kSelectionOpenText[] = "部番選択を終了してから操作して下さい。";

class fWBxmr01 : public forms::Form, public common::MainWindow {
 public:
  // Registers itself as the program's main window; lets go of that place when it is destroyed.
  fWBxmr01(forms::Application& app, common::Bxmr& b);
  ~fWBxmr01() override;

  // True: the next part-code entry adds lines; False: it rewrites the line picked in the grid.
  bool Shinki() const { return shinki_; }
  // The key that started the insert command: 13 for an Enter key, 0 otherwise.
  std::int16_t InsertKeyCode() const { return insert_key_code_; }

  // --- fwbxmr01.cpp: life cycle, clears, entry states, the orderly stop
  // The common stop: the record manager stopped, the hand-over output written, the work
  // database closed and deleted. The caller ends the program.
  void HandOverAndClose();
  // Opens or closes the commands that need an identified vehicle.
  void SetVehicleEntryState(bool flag);
  // Shows the inputs and display labels of entry state `mode` (0 empty, 1 confirmed, 2 maker).
  void SetEntryState(int mode);
  // The toolbar's clear. A clear that the work database refuses is told, and the screen keeps
  // the estimate as it was: its lines with their vehicle and comment.
  void ClearAll();

  // --- fwbxmr01_vehicle.cpp: the vehicle entry
  // The confirm of the vehicle (cmdKakutei's Click).
  void Kakutei();

  // --- fwbxmr01_lines.cpp: the estimate lines
  // The line cursor after the last line: no line current, new-line mode.
  void MovePastLastLine();
  // The line a typed code just added, while the cursor still stands on it for its quantity (0
  // when the cursor has been put anywhere else since): only there is the same code typed again
  // the code just added. After a deletion the cursor stands on a line no code added.
  int AddedLineCid() const { return added_line_cid_; }
  void SetAddedLineCid(int cid) { added_line_cid_ = cid; }
  // The insert command (button CmdInsert) and the delete command (CmdDelete).
  void CmdInsert_Click();
  void CmdDelete_Click();

  // --- fwbxmr01_commands.cpp: print, illustration index, goods list, translation, genuine
  // part-number search and the catalogue switch, from the menus, the toolbar and CmdJyunsei. The
  // menu items save the vehicle header first, the toolbar buttons do not.
  // Takes the commands' menu items, CmdJyunsei and the toolbar's command buttons. Called by the
  // constructor.
  void InstallCommands();

  // --- what the other screens use of the window (common::MainWindow)
  void FocusPartCode() override;
  std::string LineCount() const override;
  void SetLineCount(std::string_view count) override;
  void RefreshLines() override;
  void mnuT_Honyaku_Click() override;
  std::string VehicleSearchText(std::int16_t kind) const override;
  int CurrentLineCid() const override;
  void ShowLine(int cid) override;
  void ClearPartCodeEntry() override;
  bool TakesPartCodes() const override;
  bool ShowsChassisNumber() const override;
  bool ShowsYearMonth() const override;
  std::string ProductionPeriod() const override;
  std::string Displacement() const override;
  void SetVehicleBoxes(std::string_view year_month, std::string_view displacement,
                       std::string_view chassis_number) override;
  std::string Comment() const override;
  void SetComment(std::string_view comment) override;
  void FocusYearOrChassis() override;

  // While the part-number selection is open it works on the estimate lines: the clear, the line
  // edits and the goods list are refused with a box, and the selection comes to the front.
  // True when refused.
  bool RefusedWhileSelecting();

  // --- the window's controls and menus, made by the constructor
  forms::Toolbar* Toolbar1 = nullptr;
  forms::ImageList* ImageList1 = nullptr;
  forms::PictureBox* Picture1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* Label2 = nullptr;
  // Captions of the bottom row and of the vehicle details (indices 0-4, 8, 9).
  forms::ControlArray<forms::Label> Label5{*this, "Label5"};
  // Vehicle entry: the inputs, their title labels and the labels that show a confirmed vehicle.
  forms::Label* lblRuibetuTitle = nullptr;
  forms::TextBox* txtRuibetu1 = nullptr;
  forms::Label* lblRuibetu1 = nullptr;
  forms::TextBox* txtRuibetu2 = nullptr;
  forms::Label* lblRuibetu2 = nullptr;
  forms::Label* lblCarTypeCodeTitle = nullptr;
  forms::TextBox* txtCarTypeCode = nullptr;
  forms::Label* lblCarTypeCode = nullptr;
  forms::Label* lblSaiyo = nullptr;
  forms::Label* lblMakerTitle = nullptr;
  forms::ComboBox* cmbMaker = nullptr;
  forms::Label* lblMaker = nullptr;
  forms::Label* lblCarNameTitle = nullptr;
  forms::ComboBox* lstCarName = nullptr;
  forms::Label* lblCarName = nullptr;
  forms::Label* lblCarBangoTitle = nullptr;
  forms::TextBox* txtCarBango = nullptr;
  forms::Label* lblCarBango = nullptr;
  forms::Label* lblYearTitle = nullptr;
  forms::TextBox* txtYear = nullptr;
  forms::Label* lblYear = nullptr;
  forms::Label* lblEngneType = nullptr;
  forms::Label* lblEngne = nullptr;
  forms::Label* lblCarCapaTitle = nullptr;
  forms::Label* lblCarCapa = nullptr;
  forms::ComboBox* cmbCarCapa = nullptr;
  forms::Label* lblNenryoTitle = nullptr;
  forms::Label* lblNenryoText = nullptr;
  forms::Label* lblBody = nullptr;
  forms::Label* lblGrade = nullptr;
  forms::Label* lblMissyon = nullptr;
  forms::Label* lblShift = nullptr;
  forms::Label* lblDoor = nullptr;
  forms::CommandButton* cmdKakutei = nullptr;
  forms::CommandButton* CmdJyunsei = nullptr;
  // The parts row.
  forms::Label* lblBuCodeTitle = nullptr;
  forms::TextBox* txtBuCode = nullptr;
  forms::Label* lblCountTitle = nullptr;
  forms::TextBox* txtcount = nullptr;
  forms::UpDown* UpDown1 = nullptr;
  forms::Label* lblBBangoTitle = nullptr;
  forms::Label* lblBBango = nullptr;
  forms::CommandButton* CmdInsert = nullptr;
  forms::CommandButton* CmdDelete = nullptr;
  // The estimate lines and the bottom row.
  forms::DataControl* Data1 = nullptr;
  forms::Grid* TDBGrid1 = nullptr;
  forms::Label* lblColCount = nullptr;
  forms::Label* lblCommentTitle = nullptr;
  forms::TextBox* txtComment = nullptr;
  forms::Label* lblTekiTotal = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
  // Menus.
  forms::Menu* mnuFILE = nullptr;
  forms::Menu* mnuF_Clear = nullptr;
  forms::Menu* mnuF_Line1 = nullptr;
  forms::Menu* mnuF_Print = nullptr;
  forms::Menu* mnuF_Line2 = nullptr;
  forms::Menu* mnuF_Exit = nullptr;
  forms::Menu* mnuSENTAKU = nullptr;
  forms::Menu* mnuS_Emokuji = nullptr;
  forms::Menu* mnuS_Shohin = nullptr;
  forms::Menu* mnuTool = nullptr;
  forms::Menu* mnuT_Honyaku = nullptr;
  forms::Menu* mnuT_Line1 = nullptr;
  forms::Menu* mnuT_Jun = nullptr;
  forms::Menu* mnuUoe = nullptr;
  forms::Menu* mnuU_Hachu = nullptr;
  forms::Menu* mnuU_Zaiko = nullptr;
  forms::Menu* mnuU_Mitsumori = nullptr;
  forms::Menu* mnuU_Line1 = nullptr;
  forms::Menu* mnuU_Rendou = nullptr;
  forms::Menu* mnuHelp = nullptr;
  forms::Menu* mnuH_Set = nullptr;
  forms::Menu* mnuH_Line1 = nullptr;
  forms::Menu* mnuH_Ver = nullptr;

 private:
  // fwbxmr01.cpp
  void BuildMenus();
  void BuildToolbar();
  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Form_Unload(int& cancel);
  // The clears. ClearTables empties the estimate's tables in one step and then closes the
  // windows of the estimate (UnloadSubForms) and empties the vehicle area, the lines and the
  // program-wide vehicle values; a refused delete is its status, and then nothing on the screen
  // has changed, those windows still open. ClearScreen (the clerk's clears and the one after a
  // request) puts the window into its empty state as well; its status is the refused delete or
  // its refusal while the selection is open. ClearByClerk (F12, the toolbar) tells a refused
  // delete.
  core::Status ClearTables();
  core::Status ClearScreen(bool show_vin_box);
  void ClearByClerk(bool show_vin_box);
  void Toolbar1_ButtonClick(int index);

  // fwbxmr01_vehicle.cpp
  void InstallVehicleHandlers();
  void MarkFocus(forms::Label* title, const char* hint);
  void UnmarkFocus(forms::Label* title);
  void txtRuibetu1_KeyPress(int& key_ascii);
  void txtRuibetu1_KeyDown(int& key_code);
  void txtRuibetu1_LostFocus();
  void txtRuibetu2_KeyDown(int& key_code);
  void txtRuibetu2_LostFocus();
  void txtCarTypeCode_KeyPress(int& key_ascii);
  void cmbMaker_DropDown();
  void cmbMaker_Click();
  void lstCarName_Click();
  void txtYear_KeyPress(int& key_ascii);
  void txtYear_Change();
  void txtYear_KeyDown(int& key_code);
  void txtYear_LostFocus();
  bool StoreYear(const std::string& text);
  void txtCarBango_KeyDown(int& key_code);
  void txtCarBango_LostFocus();
  int SearchByType();
  // The chassis-number box (makers identified by chassis number) or the year-month box, with
  // its title; the display labels hidden.
  void ShowChassisOrYearBox(bool vin);
  void SetEntryByMaker();

  // fwbxmr01_lines.cpp
  void WireEstimateLines();
  void txtBuCode_GotFocus();
  void txtBuCode_KeyDown(int& key_code);
  void txtBuCode_KeyPress(int& key_ascii);
  void txtcount_GotFocus();
  void txtcount_KeyDown(int& key_code);
  void txtcount_KeyPress(int& key_ascii);
  void UpDown1_Click(bool up);
  void TDBGrid1_RowColChange();
  void Data1_Reposition();
  void RunFlagCell(int col);
  void ClearEntryFields();

  // fwbxmr01_commands.cpp
  void PrintEstimate();
  void ShowGoodsList();
  void ShowIllustrationIndex();
  void ShowGenuineSearch(bool restore_grid_cols);
  void SaveHeaderFromScreen();
  void ToolbarCommand(int index);

  common::Bxmr& b_;
  // The send menu's commands on the estimate lines.
  std::unique_ptr<ordering::SendController> send_;
  bool shinki_ = false;
  int added_line_cid_ = 0;
  std::int16_t insert_key_code_ = 0;
  int grid_col_ = 0;
  bool mblnAutoConfirm = false;
};

// The main window when it exists (nullptr otherwise, as in tests of procedures alone).
fWBxmr01* MainForm(common::Bxmr& b);

// Registers the main window fWBxmr01.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_FWBXMR01_H_
