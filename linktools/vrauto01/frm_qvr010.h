// The alternative-part dialogs. frmQVR010 "代替部品確認画面" lists the hits that name an
// alternative part; its "代替" button opens frmQVP010 "代替部品検索", the succession chain of
// the hit's part number, whose set markers open frmQVS010 "セット部品検索", the sets that can
// replace a part of the chain, page by page. Chosen chain entries and set components replace
// the hit (the first) or are added as copies of it; OK in frmQVR010 files every hit.
#ifndef LINKTOOLS_VRAUTO01_FRM_QVR010_H_
#define LINKTOOLS_VRAUTO01_FRM_QVR010_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "linktools/vrauto01/bas_qvps.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"

namespace vrauto01 {

class frmQVR010 : public forms::Form {
 public:
  frmQVR010(forms::Application& app, VRAuto01State& s);

  forms::Label* lblMsg = nullptr;
  forms::Grid* tdgQVR010 = nullptr;
  forms::CommandButton* cmdOK = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;

 private:
  void ShowAlternativeHits();
  void ClickedRow(int record);
  void cmdOK_Click();

  VRAuto01State& s_;
  forms::TextArray table_;
};

class frmQVP010 : public forms::Form {
 public:
  frmQVP010(forms::Application& app, VRAuto01State& s);

  // Prepares the dialog for the hit at position `iQVR010_ID` (from 1) of the alternatives,
  // whose part number (without hyphens) and name are given: the chain of that part number.
  void Initialize(std::int32_t iQVR010_ID, std::string_view strPartNo,
                  std::string_view strPartName);

  forms::Label* lblTitle = nullptr;
  forms::Label* lblPartNo = nullptr;
  forms::Label* lblPartName = nullptr;
  forms::Label* lblMessage = nullptr;
  forms::Grid* tdgQVP010 = nullptr;
  forms::CommandButton* cmdOK = nullptr;
  forms::CommandButton* cmdCancel = nullptr;
  forms::StatusBar* staQVP010 = nullptr;

 private:
  void ClickedRow(int record);
  // Set components take the choice of the chain entry with their part number, and back.
  void CopySelectionToSetParts();
  void CopySelectionFromSetParts();
  void cmdOK_Click();
  // Applies the chain entry (kind 0) or set component (kind 1) `index` to the hit.
  void ReplaceHitPart(std::size_t index, int kind, bool& first);

  VRAuto01State& s_;
  forms::TextArray table_;
  std::int32_t iQVR010_ID_ = 0;
  std::string part_no_, part_name_;
};

class frmQVS010 : public forms::Form {
 public:
  frmQVS010(forms::Application& app, VRAuto01State& s);

  // Prepares the dialog for the chain entry `iQVP010_ID`: its first page of sets.
  void Initialize(std::int32_t iQVP010_ID);

  forms::Label* lblTitle = nullptr;
  forms::Label* lblPartNo = nullptr;
  forms::Label* lblPartName = nullptr;
  forms::Label* lblCommentTitle = nullptr;
  forms::Label* lblComment = nullptr;
  forms::Grid* tdgQVS010 = nullptr;
  forms::CommandButton* cmdPreRec = nullptr;
  forms::CommandButton* cmdNextRec = nullptr;
  forms::CommandButton* cmdOK = nullptr;
  forms::CommandButton* cmdCancel = nullptr;
  forms::StatusBar* staQVS010 = nullptr;

 private:
  void ShowSetPage();
  void ClickedRow(int record);
  void cmdCancel_Click();

  VRAuto01State& s_;
  forms::TextArray table_;
  std::int32_t iQVP010_ID_ = 0;
  std::int32_t page_ = 1, pages_ = 0;
};

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_FRM_QVR010_H_
