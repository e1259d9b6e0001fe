// frmQVA052 "使用車種": the whole usage text of one hit with the part number of its group.
#ifndef LINKTOOLS_VRAUTO01_FRM_QVA052_H_
#define LINKTOOLS_VRAUTO01_FRM_QVA052_H_

#include <string_view>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace vrauto01 {

class frmQVA052 : public forms::Form {
 public:
  explicit frmQVA052(forms::Application& app);

  // Shows both texts as given.
  void Initialize(std::string_view strPartNo, std::string_view strUsage);

  forms::Label* lblPartNo_Title = nullptr;
  forms::Label* lblPartNo = nullptr;
  forms::Label* lblUsage_Title = nullptr;
  forms::TextBox* txtUsage = nullptr;
  forms::CommandButton* cmdClose = nullptr;
};

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_FRM_QVA052_H_
