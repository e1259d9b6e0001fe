// fWBxmr08: the commercial part-number dialog and its module (baswBxmr08).
#include "main/selection/fwbxmr08.h"

#include <string>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/form_design.h"
#include "main/common/form_layout.h"
#include "platform/forms/controls.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using recmgr::SihanRecord;

using common::kGothic;
// Matches the entries 0 to 9 read from one SIHAN.BTR record.
constexpr int kPairs = 10;

// Adds one label inside container `in`, with the height and font that all labels here share. Index
// -1 is passed for the labels that stand alone, 1 and up for the array members.
forms::Label* PlaceLabel(forms::Form& f, forms::Control* in, const char* name, int index,
                         forms::Twips left, forms::Twips top, forms::Twips width) {
  auto* l = f.Add<forms::Label>(name, index, in);
  l->Move(left, top, width, 360);
  l->SetFont(kGothic, 14.25);
  return l;
}

}  // namespace

fWBxmr08::fWBxmr08(forms::Application& app, common::Bxmr& b) : forms::Form(app, "fWBxmr08"), b_(b) {
  SetCaption("市販部番表示");
  SetFont(kGothic, 12);
  SetBorderStyle(forms::kBorderFixedDialog);
  Move(0, 0, 8400, 6600);
  Frame1 = Add<forms::Frame>("Frame1");
  Frame1->Move(180, 60, 7920, 5280);
  lblBBango = PlaceLabel(*this, Frame1, "lblBBango", -1, 240, 300, 1500);
  lblBBango->SetCaption("部品番号");
  lblBBangoWt = PlaceLabel(*this, Frame1, "lblBBangoWt", -1, 1860, 300, 3000);
  lblBBangoWt->SetBorderStyle(1);
  for (int i = 1; i <= kPairs; ++i) {
    // Rows are 420 apart and 360 high: the first starts at 840, and the tenth at 4620 ends at
    // 4980, inside the frame's 5280.
    const forms::Twips top = 420 + i * 420;
    PlaceLabel(*this, Frame1, "lblShnMName", i, 240, top, 3600)->SetBorderStyle(1);
    PlaceLabel(*this, Frame1, "lblShnBuban", i, 3960, top, 3600)->SetBorderStyle(1);
  }
  cmdOk = Add<forms::CommandButton>("cmdOk");
  cmdOk->Move(3000, 5520, 2160, 495);
  cmdOk->SetCaption("ＯＫ");
  cmdOk->SetFont(kGothic, 12);
  cmdOk->Click = [this] {
    App().Unload(*this).IgnoreError();
    App().DoEvents();
  };
  // The status is dropped, so the dialog still opens, with blank labels, when no record was read.
  Load = [this] { LoadSihanRecord(b_, *this, b_.g.gstrCurBxmrBno); };
  Unload = [this](int&) { common::SaveFormPos(b_, Name()); };
}

// Opens the file, reads one record by key and closes it again within the call, because
// gbytPosBlock is shared with the other catalog lookups.
std::int16_t LoadSihanRecord(common::Bxmr& b, fWBxmr08& dialog, const std::string& goods_no) {
  common::BxmrState& g = b.g;
  const std::string number = vb::RTrim(goods_no);
  // Leaves before anything is opened, and shows no message.
  if (!g.btr || vb::Len(number) > 12) return -1;
  auto& record = g.gudtSihan;
  const std::int16_t open =
      common::OpenCatalog(b, g.gbytPosBlock, SihanRecord::kFileName, record.span());
  // A file that cannot be read, missing or damaged, is told with its name before the window
  // shows nothing of it.
  if (open != 0) {
    common::ReportCatalogFault(b, SihanRecord::kFileName, open);
    return open;
  }
  // The key is padded to its full 12 characters for the equal match: a 10-character number gets
  // two spaces.
  std::string key = vb::Left(number + std::string(12, ' '), 12);
  const std::int16_t status =
      common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, record.span(), key, 0);
  b.host.DoEvents();
  common::ReportCatalogFault(b, SihanRecord::kFileName, status);
  if (status == 0) {
    // "1234567890" is shown as "12345-67890", and "123456789012" as "12345-67890-12". The length
    // is tested without trailing spaces, so padding does not add a third part.
    dialog.lblBBangoWt->SetCaption(
        vb::Len(number) > 10 ? vb::Left(goods_no, 5) + "-" + vb::Mid(goods_no, 6, 5) + "-" +
                                   vb::Mid(goods_no, 11)
                             : vb::Left(goods_no, 5) + "-" + vb::Mid(goods_no, 6));
    for (int i = 1; i <= kPairs; ++i) {
      // Labels count from 1, record entries from 0.
      const auto entry = static_cast<std::size_t>(i - 1);
      dialog.lblShnMName(i)->SetCaption(record.Get(SihanRecord::kSHNMNAME, entry));
      dialog.lblShnBuban(i)->SetCaption(record.Get(SihanRecord::kSHNBUBAN, entry));
    }
  }
  // Reached after a failed read too, since the open succeeded; the status returned is still that
  // of the read.
  common::CloseCatalog(b, g.gbytPosBlock, record.span());
  b.host.DoEvents();
  return status;
}

}  // namespace selection
