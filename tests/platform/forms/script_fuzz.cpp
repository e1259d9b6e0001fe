// Fuzz target: the script parser, and a masked box given the first line as its mask and the rest
// as text to assign and to type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/application.h"
#include "platform/forms/script.h"

namespace {
class MaskForm : public forms::Form {
 public:
  explicit MaskForm(forms::Application& app) : Form(app, "fMask") {
    box = Add<forms::MaskEdBox>("msk");
  }
  forms::MaskEdBox* box;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  forms::ParseScript(text).status().IgnoreError();
  size_t nl = text.find('\n');
  std::string_view mask = text.substr(0, nl);
  std::string_view rest = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  forms::Application app;
  MaskForm* f = app.Load<MaskForm>("fMask").value();
  f->Show().IgnoreError();
  f->box->SetMask(mask);
  f->box->SetText(rest).IgnoreError();
  f->box->SetPromptInclude(false);
  f->box->SetText(rest).IgnoreError();
  app.Input().TypeText(rest).IgnoreError();
  f->box->ClipText();
  return 0;
}
