/*
 * Holds the wizard's Japanese and English texts in one table and looks them up by number. The
 * table knows nothing of the current language: a caller picks it by adding 0 or 1 to a Japanese
 * id, so the numbering is part of the contract and entries can't be renumbered or inserted between
 * a pair.
 */
#include "reinstall/wizard_strings.h"

#include <map>

namespace reinstall {

// Returns a copy, so the caller may append to the text without touching the table. An unknown id
// gives an empty string and no error, so a wrong id shows up only as missing text.
std::string LoadWizardString(int id) {
  // Built once, on the first call, and constant afterwards. Progress texts sit two apart: step 3
  // in English is 14 + 2 * 3 + 1 = 21, "Preparing re-install...". Id 11 has no English neighbour:
  // 11 + 1 is the Japanese start page text, so its English form must be asked for as 32.
  static const std::map<int, std::string> table = {
      {1, "次へ >"},
      {2, "Next >"},
      {3, "キャンセル"},
      {4, "Cancel"},
      {5, "スタート >"},
      {6, "Start >"},
      {7, "終了"},
      {8, "Finish"},
      {9, "Quorin Vorn for Windows の 入れ替えを行います。"},
      {10, "The version-up of Quorin Vorn starts."},
      {11,
       "セットアップ中または終了後、自動的に端末が再起動されます。\r\n"
       "起動中のすべてのアプリケーションを終了させてください。\r\n\r\n"
       "すべてのアプリケーションが終了されていますか？"},
      {12,
       "\r\n\r\nスタートボタンをクリックすると、入れ替えを開始します。\r\n"
       "セットアップを中止する場合はキャンセルをクリックして下さい。"},
      {13,
       "\r\n\r\nWhen you will click the start button , the  version-up of Quorin Vorn starts\r\n"
       "Please click \"Cancel\" when you want to discontinue the setting-up."},
      {14, "\r\n\r\n入れ替えの準備をしています..."},
      {15, "Preparing the version-up..."},
      {16, "\r\n\r\n現在の設定をバックアップしています..."},
      {17, "Doing the backed-up of current setting..."},
      {18, "\r\n\r\nQuorin Vorn for Windows を アンインストールしています..."},
      {19, "Uninstalling Quorin Vorn for Windows..."},
      {20, "\r\n\r\n再インストールの準備をしています..."},
      {21, "Preparing re-install..."},
      {22, "\r\n\r\nQuorin Vorn for Windows を 再インストールしています..."},
      {23, "Re-installing Quorin Vorn for Windows..."},
      {24, "\r\n\r\n最終処理を行っています..."},
      {25, "Finishing all process..."},
      {26,
       "入れ替えプログラムは、セットアップでキャンセルされたか、\r\n"
       "その他の原因により、正常に終了しませんでした。\r\n\r\n"
       "入れ替えプログラムを完了するために、もう一度やり直してください。\r\n"
       "終了ボタンをクリックするとこの画面を閉じます。"},
      {27,
       "The version-up was not completed normally,\r\n"
       "because it was cancelled at the setup or other causes\r\n\r\n"
       "Please retry to complete the version-up.\r\n"
       "When click \"Finish\" button, the screen is closed. "},
      {28,
       "Quorin Vorn for Windows の 入れ替えが完了しました。\r\n\r\n"
       "最後にWindowsを再起動する必要があります。\r\n"
       "終了をクリックしてください。（クリック後、再起動します。）"},
      {29,
       "The version-up of Quorin Vorn was completed. \r\n\r\n"
       "It is necessary to restart the Windows of the PC for the version-up.\r\n"
       "Please click \"Finish\". "},
      {30, "ドライブエラーです。.\r\n\r\nVORNのCD/DVDが正しくセットされているか確認してください。"},
      {31, "CD Drive error.\r\n\r\nPlease confirm whether CD/DVD of VORN is correctly set. "},
      {32,
       "Please exit all programs on the PC screen before doing this setup program. \r\n\r\n"
       "Please click \"Cancel\" when you want to discontinue the setting-up,\r\n"
       "or click \"Next\" when you want to continue the setting up"},
  };
  // The table is const, so operator[], which inserts absent keys, is not available here.
  auto it = table.find(id);
  return it == table.end() ? std::string() : it->second;
}

}  // namespace reinstall
