// fWBxmr30 "絵目次": the illustration index viewer. Shows one group's illustration at a time in an
// image window inside Picture1, with the references of the page marked: the current one, the
// picked ones. Arrow keys, the mouse and the two name labels move the current reference; Enter
// and the mouse pick; F11/F12 and the page buttons change the group; the keypad's "*" changes
// the colour scheme; Ctrl with an arrow scrolls. "翻訳" hands the picks to the estimate and
// starts the main window's translation.
#ifndef MAIN_ILLUSTRATION_FWBXMR30_H_
#define MAIN_ILLUSTRATION_FWBXMR30_H_

#include <cstdint>
#include <string>
#include <utility>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

namespace illustration {

// The box when the illustration could not be printed.
inline constexpr char kIllustrationNotPrintedText[] = "絵目次を印刷できませんでした。";

// The highlight states of a reference.
inline constexpr std::uint8_t kStatePlain = 0;
inline constexpr std::uint8_t kStatePicked = 1;
inline constexpr std::uint8_t kStateCurrent = 2;
inline constexpr std::uint8_t kStatePickedCurrent = 3;

// The colour schemes 0 … 4 cycle; a scheme out of range counts as 0 (and is set to 0).
std::uint8_t NextColourScheme(std::uint8_t scheme);
// The first and second colour code of a scheme.
std::pair<std::uint8_t, std::uint8_t> SchemeColours(std::uint8_t& scheme);
// The attribute of a reference drawn with a first and a second state: first code × 256 +
// second code.
std::int32_t HighlightAttribute(std::uint8_t first_state, std::uint8_t second_state,
                                std::uint8_t scheme);

class fWBxmr30 : public forms::Form {
 public:
  fWBxmr30(forms::Application& app, common::Bxmr& b);

  // --- image window (the library's handle is b.g.illust.ImageWindow)
  // Destroys the image window and makes it anew on `image_path` in the scheme's colours,
  // fitted to the width of Picture1.
  void CreateIllustWindow(const std::string& image_path);
  void HighlightIllustItem(std::uint8_t index, std::uint8_t first_state, std::uint8_t second_state);
  // Ctrl with an arrow key: one scroll step.
  void ScrollIllust(int key_code);
  // The keypad's "*": the next colour scheme, the image window anew, the marks again.
  void ReopenImageWindow();
  void SaveViewerLayout();
  void LayoutViewer();

  // --- references and pages
  void HilightCurrentRef();
  void ShowCurrentRef(int key_code);
  void TogglePick();
  // 122 the previous group, 123 the next; a group that cannot be shown leaves all as it was.
  void ChangeIllustPage(int key_code);
  void PrintIllustration();

  // The window's controls, made by the constructor.
  forms::Toolbar* Toolbar1 = nullptr;
  forms::ImageList* ImageList1 = nullptr;
  forms::PictureBox* Picture2 = nullptr;
  forms::Label* Label5 = nullptr;
  // 1 group name, 2 group number, 4 group count, 5 reference code, 6 reference name or hint.
  forms::ControlArray<forms::Label> Label2{*this, "Label2"};
  forms::ControlArray<forms::Label> Label1{*this, "Label1"};  // 3 "/"
  forms::PictureBox* Picture1 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Label* Label4 = nullptr;
  // 0 翻訳, 1 キャンセル, 2 前ページ, 3 次ページ.
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
  // mainmenu(0) ﾌｧｲﾙ with menu0(0) 印刷, menu0(1) a separator, menu0(2) 閉じる; mainmenu(1) ﾂｰﾙ
  // with menu1(0) 翻訳.
  forms::ControlArray<forms::Menu> mainmenu{*this, "mainmenu"};
  forms::ControlArray<forms::Menu> menu0{*this, "menu0"};
  forms::ControlArray<forms::Menu> menu1{*this, "menu1"};

 private:
  // The design values that LayoutViewer moves from, in twips.
  struct SavedLayout {
    double picture_height = 0, picture_width = 0;
    double label2_2_left = 0, label1_3_left = 0, label2_4_left = 0;
    double label2_5_top = 0;
    double command_top = 0;
    double command_left[4] = {0, 0, 0, 0};
  };

  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void Picture1_KeyDown(int key_code, int shift);
  void Picture1_MouseDown(int button, double x, double y);
  void Label2_MouseUp(int index, int button);
  void Command1_Click(int index);
  void menu0_Click(int index);
  void menu1_Click();
  void Toolbar1_ButtonClick(int index);
  void ShowGroupCaptions();
  void SetPageButtons();
  // Picks become estimate lines, which the main window takes only while it takes part codes (a
  // vehicle identified): otherwise the viewer takes no pick and offers no 翻訳.
  bool TakesPicks() const;
  void ShowTranslateCommand();
  // Draws reference i as it stands now (picked and/or current).
  std::uint8_t StateOf(std::uint8_t index) const;

  common::Bxmr& b_;
  SavedLayout saved_;
};

// Registers the viewer fWBxmr30.
void RegisterScreens(common::ScreenRegistry& screens);

// From now on the illustration's print (the image library's) goes to `app`'s printer as its
// header and footer lines: a script run records it there with every other print instead of
// sending it to a printer of the machine.
void PrintIllustrationsOnProgramPrinter(forms::Application& app);

}  // namespace illustration

#endif  // MAIN_ILLUSTRATION_FWBXMR30_H_
