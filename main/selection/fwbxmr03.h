// fWBxmr03 "部番選択": the part-number selection screen. Modeless; it takes the lines waiting for
// the clerk's choice (translation state '2') one at a time, shows the candidates of the line's
// goods kind in one of five grids, lets the clerk mark them by mouse or by number and commits
// the marks into the estimate (baswBxmr03). The vehicle header shows the vehicle; its year-month,
// chassis number and displacement stay open where the vehicle was identified without them.
//
// The handlers are split: fwbxmr03.cpp holds the design, Load, Activate, Unload, Resize, the
// marking, the OK button, the menus and the toolbar; fwbxmr03_vehicle.cpp the vehicle re-entry.
#ifndef MAIN_SELECTION_FWBXMR03_H_
#define MAIN_SELECTION_FWBXMR03_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "main/goods/candidates.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"

namespace selection {

// The five candidate grids, by gintGoodsGridIndex.
inline constexpr int kGridChemicals = 0;
inline constexpr int kGridBulbs = 1;
inline constexpr int kGridBatteries = 2;
inline constexpr int kGridOtherByYear = 3;
inline constexpr int kGridOtherByChassis = 4;
inline constexpr int kGridCount = 5;

class fWBxmr03 : public forms::Form, public goods::CandidateView {
 public:
  fWBxmr03(forms::Application& app, common::Bxmr& b);

  // The captions of a candidate listing (goods::CandidateView).
  void SetPartCaptions(const std::string& parts_no, const std::string& pts_name) override;
  void SetCountCaption(const std::string& count) override;

  // Shows grid `index` alone, placed and with its saved column widths; the bulb commands
  // follow the kind (enabled for bulbs only).
  void ShowCandidateGrid(int index);
  // The visible grid and its data control.
  forms::Grid& CurrentGrid() { return *TDBGrid1(b_.g.gintGoodsGridIndex); }
  forms::DataControl& CurrentData() { return *Data1(b_.g.gintGoodsGridIndex); }
  // Re-reads the visible grid's rows, keeping its current row where the row is still there.
  void RereadCandidates();
  // The No. box emptied, with the focus.
  void ClearSelectNo();
  // The narrowing (toolbar button 7) offered for the line listed: TSIBO.BTR holds its group.
  void OfferNarrowing(bool offered);
  // The file, edit and help menus, the narrowing (where the line has one) and OK, closed while
  // the bulb illustration is open.
  void EnableCommands(bool enabled);
  // True from the start of the window's unload.
  bool Unloading() const { return unloading_; }

  // The window's controls and menus, made by the constructor.
  forms::PictureBox* Picture1 = nullptr;
  forms::Toolbar* Toolbar1 = nullptr;
  forms::ImageList* ImageList1 = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
  forms::Frame* FrameRuibetu = nullptr;
  // Captions of the header: 0 メーカー, 1 車名, 2 排気量, 3 年月, 4 コメント, 10 類別型式.
  forms::ControlArray<forms::Label> lblReference1{*this, "lblReference1"};
  forms::Label* lblRuibetu1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* lblRuibetu2 = nullptr;
  forms::Label* lblCarTypeCodeTitle = nullptr;
  forms::Label* lblCarTypeCode = nullptr;
  forms::Label* lblMaker = nullptr;
  forms::Label* lblCarName = nullptr;
  forms::ComboBox* cmbCarCapa = nullptr;
  forms::Label* lblCarCapa = nullptr;
  forms::TextBox* txtYear = nullptr;
  forms::Label* lblYear = nullptr;
  forms::Label* Label3 = nullptr;
  forms::TextBox* txtCarBango = nullptr;
  forms::Label* lblSaiyo = nullptr;
  forms::Label* lblEngneType = nullptr;
  forms::Label* lblEngne = nullptr;
  forms::Label* lblNenryo = nullptr;
  forms::Label* lblNenryoText = nullptr;
  // 0 ボディ, 1 グレード, 2 ミッション, 3 シフト, 4 ドア, 5 部品ｺｰﾄﾞ, 8 件数.
  forms::ControlArray<forms::Label> Label5{*this, "Label5"};
  forms::Label* lblBody = nullptr;
  forms::Label* lblGrade = nullptr;
  forms::Label* lblMissyon = nullptr;
  forms::Label* lblShift = nullptr;
  forms::Label* lblDoor = nullptr;
  forms::Label* lblBuCode = nullptr;
  forms::Label* lblBuName = nullptr;
  forms::Label* lblColCount = nullptr;
  forms::TextBox* txtComment = nullptr;
  forms::Label* Label7 = nullptr;
  forms::TextBox* txtSelectNo = nullptr;
  forms::CommandButton* cmbOk = nullptr;
  // The five candidate grids and their data controls (index = gintGoodsGridIndex).
  forms::ControlArray<forms::DataControl> Data1{*this, "Data1"};
  forms::ControlArray<forms::Grid> TDBGrid1{*this, "TDBGrid1"};
  forms::Menu* mnuFILE = nullptr;
  forms::Menu* mnuF_Print = nullptr;
  forms::Menu* mnuF_Line2 = nullptr;
  forms::Menu* mnuF_Quit = nullptr;
  forms::Menu* mnuEdit = nullptr;
  forms::Menu* mnuE_EditAll = nullptr;
  forms::Menu* mnuE_EditCancel = nullptr;
  forms::Menu* mnuIlst = nullptr;
  forms::Menu* mnuI_Valbu = nullptr;
  forms::Menu* mnuHelp = nullptr;
  forms::Menu* mnuH_Config = nullptr;
  forms::Menu* mnuH_Line1 = nullptr;
  forms::Menu* mnuH_Version = nullptr;

 private:
  // fwbxmr03.cpp
  void BuildHeader();
  void BuildGrids();
  void BuildMenus();
  void BuildToolbar();
  void Form_Load();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void Form_Resize();
  void Toolbar1_ButtonClick(int index);
  void TDBGrid1_MouseDown(int index, int button, forms::Twips x, forms::Twips y);
  void TDBGrid1_RowColChange(int index);
  void TDBGrid1_FetchCellStyle(int index, int record, forms::CellStyle& style);
  // The row's candidate toggled, or the commercial dialog of its goods number opened when the
  // cell is its "市販" cell reading "1".
  void ActOnCell(forms::Grid& grid, int record, int col);
  void txtSelectNo_KeyPress(int& key_ascii);
  void txtSelectNo_KeyDown(int& key_code);
  void txtSelectNo_GotFocus();
  void cmbOk_Click();
  void MarkAll(std::int16_t mode);
  void mnuF_Quit_Click();
  void ShowBulbIllust();
  void CloseGoodsScreen();
  void PrintGoodsScreen();
  void ShowGoodsFilter();

  // fwbxmr03_vehicle.cpp
  void InstallVehicleHandlers();
  void txtYear_Change();
  void txtYear_KeyPress(int& key_ascii);
  void TakeYearMonth();
  void TakeChassisNumber();
  void cmbCarCapa_Click();

  common::Bxmr& b_;
  // The RECID of the grid's current row (1 before the first, the count after the last).
  std::int16_t mintCurRecNo = 1;
  bool unloading_ = false;
  bool narrowing_offered_ = true;
  // While mark all or unmark all runs, the No. box's focus does not run the vehicle filter
  // (which would rebuild the candidates and drop the marks).
  bool marking_all_ = false;
  // While Load shows the vehicle's displacement in the displacement box.
  bool showing_displacement_ = false;
};

// The selection screen when it is loaded (nullptr otherwise).
fWBxmr03* SelectionForm(common::Bxmr& b);

// Registers the selection screens: the goods groups fWBxmr02, the part-number selection
// fWBxmr03, the bulb illustration fWBxmr04 and its list fWBxmr05, the narrowing fWBxmr06 and the
// commercial part numbers fWBxmr08.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace selection

#endif  // MAIN_SELECTION_FWBXMR03_H_
