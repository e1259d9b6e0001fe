/*
 * Builds the path of the catalogue program from the install directory and activates or starts it,
 * telling the user when it is missing or will not start.
 */
#include "main/mainscreen/commands.h"

#include "main/common/bas_common.h"
#include "main/common/host.h"
#include "main/startup/bas_hto_i.h"
#include "platform/text/vb.h"

namespace mainscreen {

std::string CatalogProgramPath(const common::Bxmr& b) {
  std::string dir = b.g.gstrInstallDir;
  // A directory whose last character cannot be read counts as lacking the backslash and gets one.
  if (common::AnsiRight(text::vb::Trim(dir), 1).value_or("") != "\\") dir += "\\";
  return dir + "VORNWIN.EXE";
}

void StartCatalog(common::Bxmr& b) {
  const std::string path = CatalogProgramPath(b);
  if (b.host.Dir(path).empty()) {
    b.host.MsgBox(path + "ファイルが見つかりません。", forms::kMbExclamation, b.g.gstrTitle);
    return;
  }
  if (!startup::ActivateOrStartCatalog(b, path)) {
    b.host.MsgBox(path + "の起動が出来ませんでした。", forms::kMbExclamation, b.g.gstrTitle);
  }
}

}  // namespace mainscreen
