// VRAuto01: started by the dealer system with an interface id; answers through the send
// directory and its exit code.
#include <string>
#include <vector>

#include "linktools/catalog/program.h"
#include "linktools/vrauto01/bas_main.h"
#include "linktools/vrauto01/bas_qvps.h"
#include "platform/winapi/paths.h"

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  std::unique_ptr<vorn32::CatalogLibrary> library = linktools::DiscLibrary(root);
  vrauto01::VRAuto01State s(root, *library);
  linktools::NoDialogs dialogs;
  s.dialogs = &dialogs;
  return vrauto01::Main(s, linktools::JoinArguments(std::vector<std::string>(argv + 1, argv + argc)));
}
