// The narrowing of bulb and battery candidates (baswBxmr06): the values to choose from, and the
// shown candidate table rebuilt from the full one with the rows of the chosen value.
#include <string>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/message_table.h"
#include "main/goods/resolve_common.h"
#include "main/selection/fwbxmr03.h"
#include "main/selection/fwbxmr06.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;

// What the narrowing of a goods kind reads and writes.
struct NarrowedKind {
  const char* source;
  const char* target;
  const char* column;  // the narrowed value
  std::vector<const char*> copied;
};

const NarrowedKind* KindOf(int kind_number) {
  static const NarrowedKind kBulbs{"BLV_TBL", "BLV_TBLS", "BLTWAT",
                                   {"PARTSNO", "PTSNO", "BXMRBNO", "KYUNAME", "YOUTO", "ILSTNO",
                                    "BLTWAT", "KUCGNE", "CRYBALL", "KOUSHOKU", "BTOKKI", "SOUBETU",
                                    "TEKIYOU", "SUBBNO", "JYOUKEN", "SHIFLG", "SELFLG", "JUNBNO",
                                    "ALTBNO"}};
  static const NarrowedKind kBatteries{"BAT_TBL", "BAT_TBLS", "JISKATA",
                                       {"PARTSNO", "PTSNAME", "BXMRBNO", "JISKATA", "TOKKI",
                                        "BNOTE", "SOUBETU", "TEKIYOU", "JUNBNO", "SUBBNO",
                                        "JYOUKEN", "SHIFLG", "SELFLG", "RLSEL", "ALTBNO"}};
  if (kind_number == 3) return &kBulbs;
  if (kind_number == 9) return &kBatteries;
  return nullptr;
}

void ShowCount(Bxmr& b, int count) {
  if (fWBxmr03* form = SelectionForm(b)) form->lblColCount->SetCaption(std::to_string(count));
}

}  // namespace

int GoodsKindNumber(const std::string& goods_code) {
  return static_cast<int>(vb::Val(vb::Left(goods_code, 2)));
}

std::int16_t LoadWattList(Bxmr& b, forms::ListBox& list) {
  auto rs = b.g.gdbWork.OpenRecordset("SELECT DISTINCT BLTWAT FROM BLV_TBL;",
                                      workdb::RecordsetType::kForwardOnly);
  list.Clear();
  if (!rs.ok()) return -1;
  for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
    list.AddItem(goods::TextOf(*rs.value(), "BLTWAT").value_or("")).IgnoreError();
  }
  return 0;
}

std::int16_t LoadJisTypeList(Bxmr& b, forms::ListBox& list) {
  auto rs = b.g.gdbWork.OpenRecordset("SELECT DISTINCT JISKATA FROM BAT_TBL;",
                                      workdb::RecordsetType::kForwardOnly);
  list.Clear();
  if (!rs.ok()) return -1;
  for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
    // The type without its terminal letter (L or R), in eight characters.
    const std::string jis = goods::TextOf(*rs.value(), "JISKATA").value_or("");
    const std::size_t length = vb::Len(vb::RTrim(jis));
    const std::string type = vb::Left(vb::Left(jis, length > 0 ? length - 1 : 0) + "        ", 8);
    const std::int16_t found = GetBat10Record(b, type);
    if (found == 0) {
      list.AddItem(type + "  " + b.g.gudtBat10.Get(recmgr::Bat10Record::kDESCRIPTION))
          .IgnoreError();
    } else if (found == 1) {
      list.AddItem(type).IgnoreError();
    } else {
      // The file has been named: a list without the types after it would read as whole.
      list.Clear();
      return -1;
    }
  }
  return 0;
}

std::int16_t GetBat10Record(Bxmr& b, const std::string& jis_type) {
  common::BxmrState& g = b.g;
  if (!g.btr) {
    common::ShowBtrieveError(b, recmgr::kStatusInactive);
    return -1;
  }
  auto& record = g.gudtBat10;
  const std::int16_t open =
      common::OpenCatalog(b, g.gbytPosBlock, recmgr::Bat10Record::kFileName, record.span());
  if (open != 0) {
    common::ShowCatalogError(b, recmgr::Bat10Record::kFileName, open);
    return open;
  }
  std::string key = jis_type;
  const std::int16_t status =
      common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, record.span(), key, 0);
  common::CloseCatalog(b, g.gbytPosBlock, record.span());
  if (status == 0) return 0;
  if (common::AnswerOf(status) == common::CatalogAnswer::kNotFound) return 1;
  common::ShowCatalogError(b, recmgr::Bat10Record::kFileName, status);
  return status;
}

int MakeBulbBatteryTables(Bxmr& b) {
  common::BxmrState& g = b.g;
  const int number = GoodsKindNumber(g.gstrShoCode);
  const NarrowedKind* kind = KindOf(number);
  if (kind == nullptr) return 0;
  // A shown table that the work database does not rebuild whole is told, and the selection
  // closes without a choice taken from it, its waiting lines put back for the next translation:
  // a list that lacks a candidate must not be chosen from.
  const auto refused = [&] {
    common::ShowMessage(b, kMsgNoWorkTable);
    g.listed_line_committed = true;
    if (fWBxmr03* form = SelectionForm(b)) form->App().Unload(*form).IgnoreError();
    return 0;
  };
  workdb::Database& db = g.gdbWork;
  core::Status s = db.Execute("DELETE FROM BAT_TBLS");
  if (s.ok()) s = db.Execute("DELETE FROM BLV_TBLS");
  auto source = db.OpenRecordset(std::string("SELECT * FROM ") + kind->source + " ORDER BY RECID;",
                                 workdb::RecordsetType::kForwardOnly);
  auto target = db.OpenRecordset(kind->target, workdb::RecordsetType::kTable);
  if (!s.ok() || !source.ok() || !target.ok()) return refused();
  const auto filter = g.gstrGoodsFilter.find(number);
  const std::string value =
      filter != g.gstrGoodsFilter.end() ? vb::Trim(filter->second) : std::string();
  int recid = 1;
  for (workdb::Recordset& row = *source.value(); !row.Eof(); row.MoveNext().IgnoreError()) {
    if (!value.empty() && vb::Trim(goods::TextOf(row, kind->column).value_or("")) != value) {
      continue;
    }
    std::vector<std::pair<const char*, workdb::Value>> columns = {{"RECID", recid}};
    for (const char* column : kind->copied) {
      columns.emplace_back(column, row.Fields(column).value_or(workdb::Value()));
    }
    if (!goods::AddRow(*target.value(), columns).ok()) return refused();
    ++recid;
  }
  ShowCount(b, recid - 1);
  return recid - 1;
}

}  // namespace selection
