// VRAuto02: started by the dealer system with an interface id; answers through the send
// directory and its exit code.
#include <string>
#include <vector>

#include "linktools/catalog/forms_host.h"
#include "linktools/catalog/program.h"
#include "linktools/vrauto02/bas_main.h"
#include "linktools/vrauto02/operation_dialogs.h"
#include "platform/winapi/paths.h"

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  std::unique_ptr<vorn32::CatalogLibrary> library = linktools::DiscLibrary(root);
  std::unique_ptr<recmgr::RecordManager> record_manager = linktools::ScheduleRecordManager(root);
  linktools::LinkState s(root, *library);
  s.record_manager = record_manager.get();
  std::vector<std::string> args(argv + 1, argv + argc);
  linktools::FormsHost host("VRAuto02", args);
  vrauto02::OperationDialogs dialogs(s, host);
  s.dialogs = &dialogs;
  return host.Finish(vrauto02::Main(s, linktools::JoinArguments(args)));
}
