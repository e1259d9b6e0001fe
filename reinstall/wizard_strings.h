// The wizard's string table and its fixed texts. A text in both languages has its Japanese form
// under an id and the English one under the next (id + 1), except the warning page's second text
// (11 and 32).
#ifndef REINSTALL_WIZARD_STRINGS_H_
#define REINSTALL_WIZARD_STRINGS_H_

#include <string>

namespace reinstall {

// String ids.
enum WizardString {
  kStrNextJpn = 1,
  kStrNext = 2,
  kStrCancelJpn = 3,
  kStrStartJpn = 5,
  kStrFinishJpn = 7,
  kStrWarningJpn = 9,
  kStrWarningSecondJpn = 11,
  kStrStartPageJpn = 12,
  kStrProgressJpn = 14,  // steps 0 to 5: 14, 16, 18, 20, 22, 24
  kStrFailureJpn = 26,
  kStrSuccessJpn = 28,
  kStrDriveErrorJpn = 30,
  kStrWarningSecond = 32,
};

// The text of a string id; "" for an id the table does not have.
std::string LoadWizardString(int id);

inline constexpr char kWizardCaption[] = "Quorin Vorn for Windows";
inline constexpr char kWizardTitleText[] = "Quorin Vorn for Windows \r\n  Re-Install Tool";
inline constexpr char kMessageTitle[] = "Quorin Vorn ReplaceWizard";
inline constexpr char kYesJpn[] = "はい";
inline constexpr char kNoJpn[] = "いいえ";
inline constexpr char kSecondCopyText[] =
    "Error: Already Exists MutexObject\r\n       /複数起動はできません";
inline constexpr char kMutexName[] = "Quorin Vorn ReplaceVornWizard for Mutex Object";
// Shown when there is no installation to replace; the language is not known then.
inline constexpr char kNoInstallationText[] =
    "Quorin Vorn for Windows のインストール先が見つかりません。\r\n"
    "The installation of Quorin Vorn for Windows was not found.\r\n\r\n";
// Shown when the install folder is a system folder (a drive's root, the Windows or the system
// folder): the run would delete files that are not the catalogue's.
inline constexpr char kSystemFolderRefusedText[] =
    "Quorin Vorn for Windows のインストール先はシステムのフォルダのため、入れ替えできません。\r\n"
    "The install folder of Quorin Vorn for Windows is a system folder and was refused.\r\n\r\n";

// Shown when a start makes a back-up of its own and the back-up folder of an earlier run holds
// files found nowhere else: the folder is kept under the name that follows the text.
inline constexpr char kEarlierBackupKeptJpn[] =
    "以前の入れ替えのバックアップに、ほかにないファイルが残っていました。\r\n"
    "このバックアップは次のフォルダに残しました。必要なファイルはここから戻してください。\r\n\r\n";
inline constexpr char kEarlierBackupKept[] =
    "The back-up of an earlier version-up holds files that are found nowhere else.\r\n"
    "It was kept in the folder below; please take back the files you need from it.\r\n\r\n";

}  // namespace reinstall

#endif  // REINSTALL_WIZARD_STRINGS_H_
