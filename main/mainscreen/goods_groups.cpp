#include "main/mainscreen/goods_groups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/host.h"
#include "main/common/message_table.h"
#include "platform/recmgr/layout.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using recmgr::CrshnRecord;
using recmgr::ShncdRecord;
using workdb::Value;

constexpr char kGroupsNotBuilt[] = "商品の一覧を作成できませんでした。";

constexpr const char* kColumns[] = {"SHOCODE",    "SHONAME", "SHODETAIL", "SHOCODE2", "SELFLG",
                                    "SHONAMEDSP", "KUBUN",   "SEC",       "DSPID"};
enum Column {
  kShoCode,
  kShoName,
  kShoDetail,
  kShoCode2,
  kSelFlg,
  kShoNameDsp,
  kKubun,
  kSec,
  kDspId,
  kColumnCount
};

using Row = std::vector<std::string>;

// --- the comparison of group names: without case and without regard to character width

std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && i + k < s.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Full-width forms of the half-width katakana U+FF61 .. U+FF9F.
constexpr char32_t kWideKana[] =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    U"マミムメモヤユヨラリルレロワン゛゜";

// The text as the name comparison sees it: half-width katakana widened (a following sound mark
// joined to its kana), full-width ASCII narrowed, the ideographic space a blank, letters upper.
std::u32string FoldName(std::string_view utf8) {
  const std::u32string in = Decode(utf8);
  std::u32string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (c >= 0xFF61 && c <= 0xFF9F) {
      c = kWideKana[c - 0xFF61];
      const char32_t next = i + 1 < in.size() ? in[i + 1] : 0;
      const bool voiceable = (c >= U'カ' && c <= U'ト') || (c >= U'ハ' && c <= U'ホ');
      const bool semi = c >= U'ハ' && c <= U'ホ';
      if (next == 0xFF9E && c == U'ウ') {
        c = U'ヴ';
        ++i;
      } else if (next == 0xFF9E && voiceable) {
        c += 1;
        ++i;
      } else if (next == 0xFF9F && semi) {
        c += 2;
        ++i;
      }
    } else if (c >= 0xFF01 && c <= 0xFF5E) {
      c = c - 0xFF01 + 0x21;
    } else if (c == 0x3000) {
      c = U' ';
    }
    if (c >= U'a' && c <= U'z') c -= 0x20;
    out.push_back(c);
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return FoldName(text::vb::Trim(a)) == FoldName(text::vb::Trim(b));
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Cut(std::string_view s, int bytes) {
  return common::AnsiLeft(s, bytes).value_or(std::string(s));
}

core::Status InsertRow(workdb::Database& db, std::string_view table, const Row& row) {
  std::string sql = std::string("INSERT INTO ") + std::string(table) + " (";
  std::string marks;
  for (int c = 0; c < kColumnCount; ++c) {
    sql += std::string(c ? ", " : "") + kColumns[c];
    marks += c ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ");";
  std::vector<Value> params(row.begin(), row.end());
  return db.Execute(sql, params);
}

core::Status EmptyTables(workdb::Database& db) {
  CORE_RETURN_IF_ERROR(db.Execute("DELETE FROM ENTSHO_TBL;"));
  return db.Execute("DELETE FROM ENTSHO_TBL2;");
}

// The rows of the car's goods codes in record order, each code with its group record; a code
// whose group the goods-group file does not hold has none. False when that file could not be read
// (told with its name): the groups read would not be the car's.
bool ReadGroups(common::Bxmr& b, std::vector<Row>& rows) {
  const auto count = static_cast<int>(text::vb::Val(b.g.gudtCrshn.Get(CrshnRecord::kCOUNT)));
  const int n = std::clamp(count, 0, static_cast<int>(CrshnRecord::kMaxCodes));
  b.g.gstrShoCode = "   ";
  for (int i = 0; i < n; ++i) {
    const std::string code = b.g.gudtCrshn.Get(CrshnRecord::kSHOCODE, static_cast<std::size_t>(i));
    const bool own_record = !code.empty() && IsAsciiLetter(code.back());
    b.g.gstrShoCode = own_record ? code : text::vb::Left(code, 2) + "0";
    const std::int16_t found = common::GetShncd(b, b.g.gstrShoCode);
    if (common::IsFileFault(found)) return false;
    if (found != 0) continue;
    const std::string& key = b.g.gstrShoCode;
    const auto& shncd = b.g.gudtShncd;
    Row row(kColumnCount);
    row[kShoCode] = own_record ? key : code;
    row[kShoName] = Cut(shncd.Get(ShncdRecord::kSHONAME), 20);
    row[kShoDetail] = Cut(shncd.Get(ShncdRecord::kSHODETAIL), 20);
    row[kShoCode2] = text::vb::Left(key, 2);
    row[kSelFlg] = "0";
    row[kShoNameDsp] = "";
    row[kKubun] = text::vb::Left(code, 1) == "V" ? "1" : "0";
    row[kSec] = Cut(shncd.Get(ShncdRecord::kSEC), 3);
    row[kDspId] = text::vb::Right("0000" + text::vb::Trim(shncd.Get(ShncdRecord::kDSPID)), 4);
    rows.push_back(std::move(row));
  }
  return true;
}

// Sorts the rows by display order through the table itself, so that the order is the
// database's text order of DSPID, as the screen's other readers see it.
core::Result<std::vector<Row>> SortedByDisplayOrder(workdb::Database& db,
                                                    const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    CORE_RETURN_IF_ERROR(InsertRow(db, "ENTSHO_TBL", row));
  }
  auto rs = db.OpenRecordset("SELECT *   FROM ENTSHO_TBL  ORDER BY DSPID;");
  if (!rs.ok()) return rs.status();
  std::vector<Row> sorted;
  for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
    Row row(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
      auto v = rs.value()->Fields(kColumns[c]);
      if (!v.ok()) return v.status();
      row[c] = v.value().IsNull() ? "   " : v.value().ToDisplay();
    }
    sorted.push_back(std::move(row));
  }
  return sorted;
}

core::Status WriteColumns(workdb::Database& db, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row row = rows[i];
    const bool first_of_table = i == 0 || i == kGoodsGroupFirstColumn;
    if (!first_of_table && SameName(row[kShoName], rows[i - 1][kShoName])) {
      row[kShoNameDsp] = " ";
    } else {
      row[kShoNameDsp] = row[kShoName];
    }
    if (!first_of_table && row[kSec] == rows[i - 1][kSec]) row[kSec] = "";
    const char* table = i < kGoodsGroupFirstColumn ? "ENTSHO_TBL" : "ENTSHO_TBL2";
    CORE_RETURN_IF_ERROR(InsertRow(db, table, row));
  }
  return core::Status::Ok();
}

}  // namespace

std::int16_t BuildGoodsList(common::Bxmr& b) {
  workdb::Database& db = b.g.gdbWork;
  // A damaged catalogue file is told once for this build, not once for each goods code.
  b.g.goods_files_reported.clear();
  const std::int16_t found = common::GetCrshn(b);
  // A car that is not in the catalogue offers no groups: the tables must not keep the groups
  // of the car entered before.
  core::Status s = EmptyTables(db);
  if (found != 0) return found;
  std::vector<Row> rows;
  if (!ReadGroups(b, rows)) return -1;
  if (s.ok()) {
    auto sorted = SortedByDisplayOrder(db, rows);
    if (!sorted.ok()) {
      s = sorted.status();
    } else if (!sorted.value().empty()) {
      s = EmptyTables(db);
      if (s.ok()) s = WriteColumns(db, sorted.value());
    }
  }
  if (!s.ok()) {
    // In the clerk's words, not the engine's.
    b.host.MsgBox(common::RefusalText(kGroupsNotBuilt, s), forms::kMbCritical, b.g.gstrTitle);
    return -1;
  }
  return 0;
}

}  // namespace mainscreen
