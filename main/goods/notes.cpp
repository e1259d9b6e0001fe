/*
 * Collects the distinct catalogue records behind one estimate line and turns them into the text
 * shown as its notes. MakeTokki prepares the work tables and picks a builder; bulbs, chemicals and
 * batteries share the template BuildNotes, which a NotesKind steers with its table, labels,
 * compared columns and row adder. Records travel through the kind's buffer inside Bxmr: the walk
 * fills it, and the comparison and the adder read it, so both must run before the next record is
 * fetched. The work table then serves both as the list of records already kept and as the source
 * of the text.
 */
#include "main/goods/notes.h"

#include <functional>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/goods/candidate_lookups.h"
#include "main/goods/candidates.h"
#include "main/goods/goods_records.h"
#include "main/goods/notes_text.h"
#include "main/goods/resolvers.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {

using common::Bxmr;
using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using workdb::Recordset;
using workdb::RecordsetType;
using workdb::Value;

// Pairs the printed label with the work table column whose value follows it; the order in a list
// is the order of the lines in a block.
struct Label {
  const char* text;
  const char* column;
};

// The labels of a block, the last one the note through WrapTokkiText.
const std::vector<Label> kBulbLabels = {
    {"球　種　名　：", "KYUNAME"}, {"用　　　途　：", "YOUTO"},   {"ボルトワット：", "BLTWAT"},
    {"口　　　金　：", "KUCGNE"},  {"ガ ラ ス 球 ：", "CRYBALL"}, {"光　　　色　：", "KOUSHOKU"},
    {"純 正 部 番 ：", "JUNBNO"},  {"純正部番特記：", "BTOKKI"}};
const std::vector<Label> kChemicalLabels = {
    {"メーカー名　：", "MKRNAME"}, {"荷　　　姿　：", "NISUGATA"}, {"内　　　容　：", "NAIYOU"},
    {"純正部番　　：", "JUNBNO"},  {"梱包単位　　：", "KONTANI"},  {"純正部番特記：", "TOKKI"}};
const std::vector<Label> kBatteryLabels = {
    {"ＪＩＳ型式　：", "JISKATA"}, {"ＲＬ区分　　：", "RLSEL"}, {"純正部番特記：", "TOKKI"}};

using Compared = std::vector<std::pair<const char*, std::string>>;

// A cut that fails gives an empty text, so a comparison value is always present for its
// placeholder.
std::string Cut(const std::string& s, int n) { return common::AnsiLeft(s, n).value_or(""); }

// The columns that decide whether two bulb records count as the same. The query tests plain
// equality with stored rows, so each cut and format here must agree with what AddBulbCandidate
// stores; a width changed on one side only would make repeats look new. JUNBNO is printed in the
// block but takes no part in the test.
Compared BulbCompared(const Bxmr& b) {
  const auto& r = b.g.gudtBlv01;
  const std::string rating = FormatBulbRating(r.Get(Blv01Record::kVOLT), r.Get(Blv01Record::kWATT1),
                                              r.Get(Blv01Record::kWATT2));
  return {{"BXMRBNO", common::DisplayBxmrNo(r.Get(Blv01Record::kBXMRBNO))},
          {"KYUNAME", Cut(r.Get(Blv01Record::kKYUNAME), 20)},
          {"YOUTO", Cut(r.Get(Blv01Record::kYOUTO), 30)},
          {"ILSTNO", Cut(r.Get(Blv01Record::kILSTNO), 2)},
          {"BLTWAT", Cut(rating, 10)},
          {"KUCGNE", Cut(r.Get(Blv01Record::kKUCGNAME), 30)},
          {"CRYBALL", Cut(r.Get(Blv01Record::kCRYBALL), 10)},
          {"KOUSHOKU", Cut(r.Get(Blv01Record::kKOUSHOKU), 10)},
          {"BTOKKI", Cut(r.Get(Blv01Record::kTOKKI), 60)}};
}

// Same contract as BulbCompared, against the rows of AddChemicalCandidate. MKRNAME and NAIYOU are
// printed but not compared.
Compared ChemicalCompared(const Bxmr& b) {
  const auto& r = b.g.gudtChm01;
  return {{"BXMRBNO", common::DisplayBxmrNo(r.Get(Chm01Record::kBXMRBNO))},
          {"NISUGATA", Cut(r.Get(Chm01Record::kNISUGATA), 20)},
          {"JUNBNO", r.Get(Chm01Record::kJUNBNO)},
          {"KONTANI", r.Get(Chm01Record::kKONTANI)},
          {"TOKKI", Cut(r.Get(Chm01Record::kTOKKI), 60)}};
}

Compared BatteryCompared(const Bxmr& b) {
  const auto& r = b.g.gudtBat01;
  return {{"BXMRBNO", common::DisplayBxmrNo(r.Get(Bat01Record::kBXMRBNO))},
          {"JISKATA", r.Get(Bat01Record::kJISKATA)},
          {"TOKKI", Cut(r.Get(Bat01Record::kTOKKI), 60)}};
}

// What sets one goods kind apart for BuildNotes. Both `compared` and `add` read the record from
// the kind's own buffer in Bxmr and do not receive it as an argument.
struct NotesKind {
  const char* work_table;
  const std::vector<Label>* labels;
  Compared (*compared)(const Bxmr&);
  // Adds the record in the kind's buffer as the row `rec_id` of the work table.
  std::function<core::Status(Bxmr&, const std::string& parts_no, std::int16_t rec_id)> add;
};

// The text of one block from the current row of a work table.
std::string Block(const Recordset& rs, const std::vector<Label>& labels) {
  std::string out;
  // The position in the list chooses the layout: the last label gets the wrapping note line, the
  // earlier ones a plain line. A label appended to a list therefore takes over the note layout
  // from the one before it.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string value = rs.Fields(labels[i].column).value_or(Value()).ToDisplay();
    out += i + 1 < labels.size() ? TokkiLine(labels[i].text, value)
                                 : TokkiNoteLine(labels[i].text, value);
  }
  return out + TokkiBlockEnd();
}

// Works in two passes: first the records of the part code go into the work table, each kept once,
// then the whole table is read back as text. `record` must be the same buffer that the functions
// of `kind` read, since the walk fills the one and they look at the other. Returns 1 only when the
// search for the part code ends with status 4.
template <typename Layout>
std::int16_t BuildNotes(Bxmr& b, recmgr::RecordBuffer<Layout>& record, const NotesKind& kind,
                        const std::string& parts_no, const std::string& catalogue_no, bool* built) {
  auto& g = b.g;
  // Stays false through each early return below; only the last step can set it to true.
  if (built != nullptr) *built = false;
  g.gstrCurPartsNo.clear();
  g.gstrCurPtsName.clear();
  // A trapped failure lets the walk go on and the text is still written, but `built` ends false. A
  // refused row, tracked by `refused` below, stops the walk and leaves the text empty.
  bool trapped = false;
  LineRecords<Layout> records(b);
  // A file that cannot be read, missing or damaged, builds nothing and is told by its name.
  if (const std::int16_t open = records.Open(); open != 0) {
    common::ReportCatalogFault(b, Layout::kFileName, open);
    return 0;
  }
  const std::int16_t found = records.First(parts_no, record);
  if (found != 0) {
    common::ReportCatalogFault(b, Layout::kFileName, found);
    // Status 4 is Btrieve's answer for a key value that is not found, here a part code without
    // records.
    return found == 4 ? 1 : 0;
  }

  // A record the work table refuses is told and ends the collection: notes without it would
  // read as whole.
  std::int16_t counter = 1;
  bool refused = false;
  const auto add = [&] {
    if (core::Status added = kind.add(b, parts_no, counter); !added.ok()) {
      ReportTrapped(b, Layout::kFileName, records.last_status(), added);
      refused = true;
      return;
    }
    // Moves on only after a stored row, so RECID has no gaps: two distinct records with a repeat
    // between them get 1 and 2.
    ++counter;
  };
  // The first record is stored without a search for an equal row, which relies on the work table
  // being empty at the start.
  if (record.Get(Layout::kBXMRBNO) == catalogue_no) add();
  // Only the column names of this call are used, to write the query once; the values are worked
  // out again for each record. Names and values come from the same function, so the placeholders
  // and their values keep the same order.
  const Compared columns = kind.compared(b);
  // For batteries this gives SELECT RECID FROM BAT_TBL_WK_TOKKI WHERE BXMRBNO = ? AND JISKATA = ?
  // AND TOKKI = ?.
  std::string query = std::string("SELECT RECID FROM ") + kind.work_table + " WHERE ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    query += (i == 0 ? "" : " AND ") + std::string(columns[i].first) + " = ?";
  }
  // The line's records as the resolvers select them; a get-next failure ends the collection
  // like the end of the file.
  while (!refused && records.Next(record) == Step::kRecord) {
    // Plain equality, so `catalogue_no` must already have the padded 12-byte form that
    // TokkiCatalogueForm produces.
    if (record.Get(Layout::kBXMRBNO) != catalogue_no) continue;
    std::vector<Value> values;
    for (auto& [column, value] : kind.compared(b)) values.emplace_back(std::move(value));
    auto same = g.gdbWork.OpenRecordset(query, RecordsetType::kForwardOnly, values);
    if (!same.ok()) {
      ReportTrapped(b, Layout::kFileName, records.last_status(), same.status());
      trapped = true;
      continue;
    }
    // No row means that no kept record has the same values. The row is added before the next
    // record is read, because the adder takes it from the buffer.
    if (same.value()->Eof()) add();
    same.value()->Close();
  }
  // Kept before the close, so that the test below judges how the walk ended.
  const std::int16_t status = records.last_status();
  records.Close();

  // Emptied before the failure test, so a builder called without MakeTokki also leaves no older
  // text behind when it fails.
  g.gstrTokkiText.clear();
  // A file that cannot be read after the first record: notes without the records after it would
  // read as whole.
  if (refused || common::ReportCatalogFault(b, Layout::kFileName, status)) return 0;
  // Reads the table whole, without a condition on the line, so rows left from another line would
  // be printed too.
  auto rows = g.gdbWork.OpenRecordset(kind.work_table, RecordsetType::kTable);
  if (!rows.ok()) {
    // The walk over the rows cannot start: nothing more to build.
    ReportTrapped(b, Layout::kFileName, status, rows.status());
    return 0;
  }
  Recordset& rs = *rows.value();
  while (!rs.Eof()) {
    g.gstrTokkiText += Block(rs, *kind.labels);
    // A walk whose advance fails ends rather than repeating the failure.
    if (!rs.MoveNext().ok()) break;
  }
  rs.Close();
  if (built != nullptr) *built = !trapped;
  return 0;
}

// Built on the first call and shared afterwards. It holds a pointer to the label list, which lives
// as long as the program.
const NotesKind& BulbNotes() {
  static const NotesKind kind{"BLV_TBL_WK_TOKKI", &kBulbLabels, &BulbCompared,
                              [](Bxmr& b, const std::string& parts_no, std::int16_t rec_id) {
                                CandidateSets unused;
                                return AddBulbCandidate(b, unused, parts_no, "", rec_id, true);
                              }};
  return kind;
}

const NotesKind& ChemicalNotes() {
  static const NotesKind kind{"CHM_TBL_WK_TOKKI", &kChemicalLabels, &ChemicalCompared,
                              [](Bxmr& b, const std::string& parts_no, std::int16_t rec_id) {
                                CandidateSets unused;
                                return AddChemicalCandidate(b, unused, parts_no, "", rec_id, true);
                              }};
  return kind;
}

// AddBatteryCandidate takes no part code, so the lambda drops that argument to fit the signature
// shared by the three kinds.
const NotesKind& BatteryNotes() {
  static const NotesKind kind{"BAT_TBL_WK_TOKKI", &kBatteryLabels, &BatteryCompared,
                              [](Bxmr& b, const std::string&, std::int16_t rec_id) {
                                CandidateSets unused;
                                return AddBatteryCandidate(b, unused, "", rec_id, true);
                              }};
  return kind;
}

}  // namespace

// Buffer and kind have to be paired correctly here: BulbCompared reads gudtBlv01 itself, so
// another buffer would leave it looking at a stale record.
std::int16_t MakeBlvTokki(Bxmr& b, const std::string& parts_no, const std::string& catalogue_no,
                          bool* built) {
  return BuildNotes(b, b.g.gudtBlv01, BulbNotes(), parts_no, catalogue_no, built);
}

std::int16_t MakeChmTokki(Bxmr& b, const std::string& parts_no, const std::string& catalogue_no,
                          bool* built) {
  return BuildNotes(b, b.g.gudtChm01, ChemicalNotes(), parts_no, catalogue_no, built);
}

std::int16_t MakeBatTokki(Bxmr& b, const std::string& parts_no, const std::string& catalogue_no,
                          bool* built) {
  return BuildNotes(b, b.g.gudtBat01, BatteryNotes(), parts_no, catalogue_no, built);
}

core::Status MakeTokki(Bxmr& b, std::int16_t cid) {
  auto& g = b.g;
  g.gstrTokkiText.clear();
  // The files asked for every record (notes, commercial and genuine numbers) are told once for
  // these notes, and again for the next.
  g.goods_files_reported.clear();
  // Empties the tables of all four kinds whatever the line holds, since the builders print what
  // their table contains and skip the search for an equal row on the first record.
  for (const char* sql : {"DELETE FROM CHM_TBL_WK_TOKKI", "DELETE FROM BLV_TBL_WK_TOKKI",
                          "DELETE FROM BAT_TBL_WK_TOKKI", "DELETE FROM SHO_TBL"}) {
    CORE_RETURN_IF_ERROR(g.gdbWork.Execute(sql));
  }
  auto line = g.gdbWork.OpenRecordset(
      "SELECT SHOCODE,PARTSNO,BXMRBNO,SUBBNO,JYOUKEN,ALTBNO,JUNBNO FROM WBXMR01 WHERE CID = ?;",
      RecordsetType::kDynaset, {Value(cid)});
  if (!line.ok()) return line.status();
  Recordset& rs = *line.value();
  // Tested before the fields are read, as an empty result has no current row.
  if (rs.Eof()) {
    rs.Close();
    return core::Status(kNotesNoLine, "no estimate line " + std::to_string(cid));
  }
  auto field = [&rs](const char* name) -> core::Result<std::string> {
    core::Result<Value> v = rs.Fields(name);
    if (!v.ok()) return v.status();
    return v.value().ToDisplay();
  };
  std::string values[7];
  // Runs parallel to `values`, and the code below picks values by index (3 is SUBBNO, 5 is ALTBNO,
  // 6 is JUNBNO), so a change of order must be made in both places.
  const char* names[7] = {"SHOCODE", "PARTSNO", "BXMRBNO", "SUBBNO", "JYOUKEN", "ALTBNO", "JUNBNO"};
  for (int i = 0; i < 7; ++i) {
    core::Result<std::string> v = field(names[i]);
    if (!v.ok()) return v.status();
    values[i] = std::move(v.value());
  }
  const std::string& shocode = values[0];
  const std::string& parts_no = values[1];
  const std::string earlier = values[3].empty() ? values[5] : values[3];
  const std::string catalogue_no = TokkiCatalogueForm(values[2], earlier, values[4]);

  bool built = false;
  // A SHOCODE of "0312" gives "03" and goes to the bulb builder; a code shorter than two
  // characters matches none of the three and goes to the other goods.
  const std::string kind = text::vb::Left(shocode, 2);
  if (kind == "07") {
    MakeChmTokki(b, parts_no, catalogue_no, &built);
  } else if (kind == "03") {
    MakeBlvTokki(b, parts_no, catalogue_no, &built);
  } else if (kind == "09") {
    MakeBatTokki(b, parts_no, catalogue_no, &built);
  } else {
    // Key mode 2 searches the other goods by car name, any other mode by type code.
    const std::int16_t flag = g.gintCarKeyMode == 2 ? 1 : 0;
    MakeShoTokki(b, flag, parts_no, catalogue_no, values[6], &built);
  }
  rs.Close();
  // The builders' own results are ignored and only `built` counts. A part code without any
  // catalogue record therefore ends here too, while records that merely lack the goods number give
  // OK with an empty text.
  if (!built) return core::Status(kNotesNotBuilt, "the notes of line " + std::to_string(cid));
  return core::Status::Ok();
}

}  // namespace goods
