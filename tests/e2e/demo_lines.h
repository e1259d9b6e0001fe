// The demo estimate as the end-to-end scripts of Bxmrwin enter it: the demo catalogue's vehicle
// and part codes typed as lines.
#ifndef TESTS_E2E_DEMO_LINES_H_
#define TESTS_E2E_DEMO_LINES_H_

#include <initializer_list>
#include <string>

namespace e2e {

// The demo catalogue's vehicle entered by its type number, as the clerk starts an estimate.
inline constexpr char kDemoVehicle[] =
    "type fWBxmr01.txtRuibetu1 10234\n"
    "type fWBxmr01.txtRuibetu2 0011\n"
    "click fWBxmr01.cmdKakutei\n";

// The steps that type each part code as a line of the quantity the program offers.
inline std::string TypedLines(std::initializer_list<const char*> codes) {
  std::string script;
  for (const char* code : codes) {
    script += std::string("type fWBxmr01.txtBuCode ") + code + "\n";
    script += "key fWBxmr01.txtBuCode Enter\nkey fWBxmr01.txtcount Enter\n";
  }
  return script;
}

}  // namespace e2e

#endif  // TESTS_E2E_DEMO_LINES_H_
