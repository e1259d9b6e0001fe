// VRAuto01: started by the dealer system with an interface id; answers through the send
// directory and its exit code.
#include <string>
#include <vector>

#include "linktools/catalog/forms_host.h"
#include "linktools/catalog/program.h"
#include "linktools/vrauto01/bas_main.h"
#include "linktools/vrauto01/bas_qvps.h"
#include "linktools/vrauto01/part_dialogs.h"
#include "platform/winapi/paths.h"

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  std::unique_ptr<vorn32::CatalogLibrary> library = linktools::DiscLibrary(root);
  vrauto01::VRAuto01State s(root, *library);
  std::vector<std::string> args(argv + 1, argv + argc);
  linktools::FormsHost host("VRAuto01", args);
  vrauto01::PartDialogs dialogs(s, host);
  s.dialogs = &dialogs;
  return host.Finish(vrauto01::Main(s, linktools::JoinArguments(args)));
}
