// fWBxmr07 "特記表示": the notes window. Shows the note text of one estimate line
// (gstrTokkiText) under the line's goods number and prints it on the default printer.
#ifndef MAIN_GOODS_FWBXMR07_H_
#define MAIN_GOODS_FWBXMR07_H_

#include <cstdint>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace goods {

// The box when the notes of a line cannot be built, and when their print fails.
inline constexpr char kNotesNotBuiltText[] = "特記を作成できませんでした。";
inline constexpr char kNotesPrintFailedText[] = "特記を印刷できませんでした。";

class fWBxmr07 : public forms::Form {
 public:
  fWBxmr07(forms::Application& app, common::Bxmr& b);

  // Prints the heading and the text box as it stands. A failing print statement ends the print
  // job and tells the clerk; the lines not yet printed are dropped.
  void PrintTokki();

  // The window's controls, made by the constructor.
  forms::Frame* Fra = nullptr;
  forms::Label* lblBBango = nullptr;
  forms::Label* lblBBangoWt = nullptr;
  forms::Frame* Frame1 = nullptr;
  forms::TextBox* Text1 = nullptr;
  // 0 閉じる, 1 印刷.
  forms::ControlArray<forms::CommandButton> cmdOk{*this, "cmdOk"};

 private:
  void Form_Load();
  void cmdOk_Click(int index);

  common::Bxmr& b_;
};

// The notes action of the estimate grid: builds the notes of line `cid` (gintCurCid becomes
// `cid`), then opens the window modal at its stored position. When the notes cannot be built a
// box says so and the window stays closed.
// REQUIRES: gstrCurBxmrBno holds the line's goods number without hyphens (the grid sets it).
void ShowNotes(common::Bxmr& b, std::int16_t cid);

// Registers the notes window fWBxmr07.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace goods

#endif  // MAIN_GOODS_FWBXMR07_H_
