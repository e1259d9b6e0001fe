// fWBxmr00: the start of Bxmrwin (Main), its settings reader, the catalogue drive and the
// numbered error boxes.
#ifndef MAIN_STARTUP_FWBXMR00_H_
#define MAIN_STARTUP_FWBXMR00_H_

#include <optional>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"

namespace startup {

// The vehicle fields of the hand-over input file BEX_IN.DAT; empty optionals leave the boxes
// alone.
struct HandOverFields {
  std::optional<std::string> ruibetu1, ruibetu2, car_type_code;
};

// The windows that start-up opens. The program's implementation stands on the forms layer;
// tests use a recording double.
class StartupScreens {
 public:
  virtual ~StartupScreens() = default;
  // frmStartup, modeless.
  virtual void ShowStartupWindow() = 0;
  virtual void UnloadStartupWindow() = 0;
  // Creates fWBxmr01 (its Load runs), then restores its position, size and column widths.
  virtual void LoadMainWindow() = 0;
  // The vehicle boxes of the main window (txtRuibetu1, txtRuibetu2, txtCarTypeCode).
  virtual void FillVehicleBoxes(const HandOverFields& fields) = 0;
  // fWBxmr01, modeless.
  virtual void ShowMainWindow() = 0;
};

// How Main left: the main window is shown and the program runs on its events, or the program
// ended during start-up (the exit happens in the caller, after Main returned).
enum class StartOutcome { kRunning, kEnded };

// The start-up sequence. command_line is the program's arguments joined with single blanks.
StartOutcome Main(common::Bxmr& b, StartupScreens& screens, std::string_view command_line);

// Reads the settings (and takes this run's work-database slot on its way). False when the
// program ended inside (no free slot, no template).
bool ReadSettings(common::Bxmr& b);

// The chosen catalogue drive ("Q:"), "" when there is none to choose from; nullopt when the
// program ended with the drive box.
std::optional<std::string> GetCDDrive(common::Bxmr& b);

// The numbered error box. Codes 1100, 5000 and 5001 end the program after the box (the host's
// EndProgram); the result then is true.
bool ShowError(common::Bxmr& b, int code, std::string_view message);

// How many [CDROM] DriveN keys a Drive_Max of `count` asks for. No machine has more drives than
// letters: a larger number counts as that many, so that a Drive_Max of 32767 does not ask for
// thousands of keys that cannot be there, one box each.
int DriveKeysToRead(int count);

// ShowError 1000 for a [CDROM] Drive_Max or DriveN key that the settings lack, once per run: the
// start-up, every F5 and the alternative screen read the keys again, and a Drive_Max beyond the
// keys set would otherwise ask the clerk through one box for each key at every read.
void ShowMissingDriveKey(common::Bxmr& b, std::string_view message);

// The settings text of ShowError 1000: "ファイル:" F CR "セクション:" S.
std::string SettingsText(std::string_view file, std::string_view section);

// The vehicle fields of the first line of BEX_IN.DAT (Shift-JIS bytes).
HandOverFields ParseHandOverLine(std::string_view sjis_line);

// What a run killed while writing left behind: the temporary files of the settings writes (the
// layout file, the settings file), of the order hand-off's files in the send directory and of
// the PDF files in the printer folder, that no writer holds. Called by Main once the
// settings are read. (The illustration pairs of ended copies go with their work-database
// copies, PrepareWorkDB.)
void RemoveLeftovers(common::Bxmr& b);

// Hand-over mode: fills the main window's vehicle boxes from the first line of BEX_IN.DAT in the
// send directory; a missing or empty file fills nothing.
void ReadHandOverInput(common::Bxmr& b, StartupScreens& screens);

}  // namespace startup

#endif  // MAIN_STARTUP_FWBXMR00_H_
