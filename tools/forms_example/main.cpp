// forms_example: the forms layer's example program. With --script <file> (or BXMR_SCRIPT) it runs
// headless and writes a transcript.
#include "platform/forms/application.h"
#include "tools/forms_example/example_form.h"

int main(int argc, char** argv) {
  return forms::RunProgram(argc, argv, "Forms Example",
                           [](forms::Application& app, const std::vector<std::string>&) {
                             return forms_example::StartExample(app);
                           });
}
