#include "main/ordering/bas_wbxmruoe.h"

#include <functional>
#include <memory>
#include <vector>

#include "main/common/bas_common.h"
#include "main/startup/bas_hto_i.h"
#include "platform/core/failure_words.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace ordering {
namespace {

namespace vb = text::vb;

// The run time's numbers for a text that does not fit its field (a fill of negative length) and
// for a price that reads as no number.
constexpr int kErrInvalidCall = 5;
constexpr int kErrTypeMismatch = 13;

// Lines of the exchange files end so.
constexpr char kCrLf[] = "\r\n";

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The Shift-JIS bytes of a field: left- or right-aligned in `width` bytes. A longer text does
// not fit: the writer fails, as the original's fill of negative length did.
core::Result<std::string> Aligned(std::string_view utf8, std::size_t width, bool right,
                                  const char* field) {
  const std::string bytes = text::ToSjis(utf8);
  if (bytes.size() > width) {
    return core::Status::InWords(kErrInvalidCall, std::string(field) + " 「" + std::string(utf8) +
                                                      "」が" + std::to_string(width) +
                                                      "バイトに収まりません。");
  }
  return right ? Blanks(width - bytes.size()) + bytes : bytes + Blanks(width - bytes.size());
}

core::Result<std::string> LeftIn(std::string_view utf8, std::size_t width, const char* field) {
  return Aligned(utf8, width, false, field);
}

core::Result<std::string> RightIn(std::string_view utf8, std::size_t width, const char* field) {
  return Aligned(utf8, width, true, field);
}

// A price text as the lists hold it (blanks around it, thousands separators) read as its
// number; an empty text is no price (0).
core::Result<double> PriceNumber(std::string_view price) {
  const std::string trimmed = vb::Trim(price);
  if (trimmed.empty()) return 0.0;
  if (!vb::IsNumeric(trimmed)) {
    return core::Status::InWords(kErrTypeMismatch, "価格「" + trimmed + "」が数値ではありません。");
  }
  std::string digits;
  for (char c : trimmed) {
    if (c != ',') digits += c;
  }
  return vb::Val(digits);
}

// The whole digits of a number without separators; zero gives the empty text.
std::string Digits(double value) { return vb::Format(value, "#"); }

// The rows of a list in line order.
core::Result<std::unique_ptr<workdb::Recordset>> OpenRows(workdb::Database& db,
                                                          std::string_view table) {
  return db.OpenRecordset("SELECT * FROM " + std::string(table) + " ORDER BY CID",
                          workdb::RecordsetType::kForwardOnly);
}

struct Field {
  bool present = false;  // not Null
  std::string text;      // "" for Null
};

Field Read(const workdb::Recordset& rs, std::string_view name) {
  core::Result<workdb::Value> v = rs.Fields(name);
  if (!v.ok() || v.value().IsNull()) return {};
  return {true, v.value().ToDisplay()};
}

bool HasHalfWidthKana(std::string_view stored) {
  return common::ClassifyBxmrNo(vb::Trim(stored)) != 0;
}

// What one row of a list adds to a file ("" for a row not taken).
using RowWriter = std::function<core::Result<std::string>(const workdb::Recordset& row)>;

// The whole content a list gives, row by row.
core::Result<std::string> Content(workdb::Database& db, std::string_view table,
                                  const RowWriter& write_row) {
  core::Result<std::unique_ptr<workdb::Recordset>> rows = OpenRows(db, table);
  if (!rows.ok()) return rows.status();
  std::string content;
  workdb::Recordset& rs = *rows.value();
  while (!rs.Eof()) {
    core::Result<std::string> line = write_row(rs);
    if (!line.ok()) return line.status();
    content += line.value();
    CORE_RETURN_IF_ERROR(rs.MoveNext());
  }
  return content;
}

// Opens the file, lets the screen repaint, builds what goes into it, writes it and closes the
// file. On any failure what this call wrote is taken back.
core::Status WriteFile(common::Bxmr& b, const std::string& path, common::OutputMode mode,
                       bool lock_write, const std::function<core::Result<std::string>()>& build) {
  core::Result<std::unique_ptr<common::OutputFile>> file =
      b.host.OpenOutput(path, mode, lock_write);
  if (!file.ok()) return file.status();
  b.host.DoEvents();
  core::Result<std::string> content = build();
  core::Status written = content.ok() ? file.value()->Write(content.value()) : content.status();
  if (written.ok()) written = file.value()->Close();
  if (!written.ok()) file.value()->Discard();
  return written;
}

// The box of a file that could not be written: its first line names the file as the exchange
// files are named in the boxes (`headline`), the failure's description in the program's words
// follows on its own line (which file at `path`, why, and the number).
void ShowFileFailure(common::Bxmr& b, std::string_view headline, const std::string& path,
                     const core::Status& failure) {
  b.host.MsgBox(std::string(headline) + "\r" + core::FailureWords(failure.About(path)),
                forms::kMbCritical, b.g.gstrTitle);
}

constexpr char kPackageFailed[] = "[BUPKG.FIL]ファイルの出力に失敗しました。";
constexpr char kBexOutFailed[] = "[BEX_OUT.DAT]ファイルの出力に失敗しました。";

// --- the order file

// The comment of the vehicle header in the order file: 10 characters, not bytes ("山田様" and
// 7 blanks); a longer one is cut after its 10th character.
std::string OrderCommentField(const common::Bxmr& b) {
  const std::string comment = vb::Left(b.g.gstrComment, 10);
  return text::ToSjis(comment) + Blanks(10 - vb::Len(comment));
}

struct DownloadSource {
  const char* table;
  std::optional<std::string> (*part_no)(std::string_view stored);
  bool trim_quantity;
  bool has_condition;
  const char* number;  // the column the screen shows as the row's "NO"
};

constexpr DownloadSource kDownloadFromWbxmr01 = {"WBXMR01", &ExportPartNoA, true, true, "DSPCID"};
constexpr DownloadSource kDownloadFromWbxmr20 = {"WBXMR20", &ExportPartNoB, false, false, "CID"};

core::Result<std::string> DownloadLine(const common::Bxmr& b, const DownloadSource& source,
                                       const workdb::Recordset& rs) {
  const Field suryo = Read(rs, "SURYO");
  const std::optional<std::string> part_no = source.part_no(Read(rs, "BXMRBNO").text);
  if (vb::Trim(suryo.text).empty() || !part_no) return std::string();
  const std::string quantity = source.trim_quantity ? vb::Trim(suryo.text) : suryo.text;
  core::Result<double> price = PriceNumber(Read(rs, "TEKIYOU").text);
  if (!price.ok()) return price.status();
  const std::string condition = source.has_condition ? Read(rs, "JYOUKEN").text : "";

  std::string line = "0";
  for (core::Result<std::string> field :
       {LeftIn(*part_no, 12, "部品番号"), RightIn(quantity, 4, "数量"),
        LeftIn(Read(rs, "PTSNAME").text, 40, "部品名称"), core::Result<std::string>(Blanks(5)),
        RightIn(vb::Left(Digits(price.value()), 7), 7, "価格"),
        core::Result<std::string>(OrderCommentField(b)), core::Result<std::string>(Blanks(12)),
        LeftIn(condition.empty() ? " " : condition, 1, "条件"),
        core::Result<std::string>(Blanks(7))}) {
    if (!field.ok()) return field.status();
    line += field.value();
  }
  return line + kCrLf;
}

// What the order file of `source` holds, as WriteDownload writes it.
core::Result<std::string> DownloadContent(common::Bxmr& b, const DownloadSource& source) {
  return Content(b.g.gdbWork, source.table,
                 [&](const workdb::Recordset& rs) { return DownloadLine(b, source, rs); });
}

constexpr char kDownloadFailed[] = "[DOWNLOAD.VRN]ファイルの出力に失敗しました。";

// How the screen names a row of the list: the genuine list by its line number, the estimate by
// its display number, and a row without one (a further row of the line above it) by the
// numbered row it follows.
std::string RowName(const DownloadSource& source, const workdb::Recordset& rs,
                    std::string& last_numbered) {
  const std::string number = vb::Trim(Read(rs, source.number).text);
  if (!number.empty()) {
    last_numbered = "NO." + number;
    return last_numbered;
  }
  return last_numbered.empty() ? std::string("先頭の行") : last_numbered + "の下の行";
}

core::Result<DownloadSurvey> SurveyDownload(common::Bxmr& b, const DownloadSource& source) {
  DownloadSurvey survey;
  std::string last_numbered;
  core::Result<std::string> content =
      Content(b.g.gdbWork, source.table, [&](const workdb::Recordset& rs) {
        ++survey.rows;
        const std::string name = RowName(source, rs, last_numbered);
        const bool no_quantity = vb::Trim(Read(rs, "SURYO").text).empty();
        const bool no_part_no = !source.part_no(Read(rs, "BXMRBNO").text);
        if (no_quantity || no_part_no) survey.left_out.push_back({name, no_part_no, no_quantity});
        // The line as the order file will hold it: a field that does not fit fails here,
        // before anything is written.
        return DownloadLine(b, source, rs);
      });
  if (!content.ok()) {
    ShowFileFailure(b, kDownloadFailed, SendDirFile(b, kDownloadFile), content.status());
    return content.status();
  }
  return survey;
}

core::Status WriteDownload(common::Bxmr& b, const DownloadSource& source) {
  const std::string path = SendDirFile(b, kDownloadFile);
  core::Status written = WriteFile(b, path, common::OutputMode::kReplace, true,
                                   [&] { return DownloadContent(b, source); });
  if (!written.ok()) ShowFileFailure(b, kDownloadFailed, path, written);
  return written;
}

// --- the estimate list

// The price of the genuine list as it shows it; a price of a million yen or more is written
// without its separators when the shown text is longer than the field.
core::Result<std::string> Send2Price(std::string_view tekiyou) {
  std::string shown = vb::Trim(tekiyou);
  if (vb::Len(shown) > 7) {
    core::Result<double> price = PriceNumber(shown);
    if (!price.ok()) return price.status();
    shown = Digits(price.value());
  }
  return LeftIn(shown, 7, "価格");
}

core::Result<std::string> Send2Line(int row_number, const workdb::Recordset& rs) {
  const Field bxmrbno = Read(rs, "BXMRBNO");
  if (bxmrbno.text.empty()) return std::string();
  const Field suryo = Read(rs, "SURYO");
  if (vb::Trim(suryo.text).empty()) return std::string();
  const std::optional<std::string> part_no = ExportPartNoB(bxmrbno.text);
  if (!part_no) return std::string();
  std::string line = "0000" + Blanks(4) + vb::Format(static_cast<double>(row_number), "000") + "  1";
  for (core::Result<std::string> field :
       {LeftIn(*part_no, 12, "部品番号"), RightIn(suryo.text, 5, "数量"),
        LeftIn(Read(rs, "PTSNAME").text, 40, "部品名称"), Send2Price(Read(rs, "TEKIYOU").text),
        core::Result<std::string>(Blanks(5))}) {
    if (!field.ok()) return field.status();
    line += field.value();
  }
  return line + kCrLf;
}

// --- the package-linkage file

constexpr std::size_t kPackageRecord = 501;
constexpr int kSlots = 25;

// The package-linkage header's comment in its 10 bytes: a longer one is cut there (a
// double-byte character that would straddle the end becomes a blank).
std::string PackageHeader(const common::Bxmr& b) {
  std::string header = "0" + std::string("0") + "07" + text::FitSjis(b.g.gstrComment, 10) +
                       vb::Format(vb::Date(), "YYYYMMDD");
  return header + Blanks(kPackageRecord - header.size());
}

struct PackageSource {
  const char* table;
  bool needs_goods_number;  // the genuine list fills a slot only for a row with a goods number
  std::optional<std::string> (*part_no)(std::string_view stored);
};

// One row's 20-byte slot: the part number in 15 bytes and the quantity in 5, each cut to its
// field; a row that does not fill its slot leaves 20 blanks.
std::string PackageSlot(const PackageSource& source, const workdb::Recordset& rs) {
  const Field suryo = Read(rs, "SURYO");
  const Field bxmrbno = Read(rs, "BXMRBNO");
  const bool filled = !vb::Trim(suryo.text).empty() &&
                      !(source.needs_goods_number && bxmrbno.text.empty()) &&
                      !HasHalfWidthKana(bxmrbno.text);
  if (!filled) return Blanks(20);
  const std::optional<std::string> part_no = source.part_no(bxmrbno.text);
  return text::FitSjis(part_no.value_or(""), 15) + text::FitSjis(suryo.text, 5);
}

core::Result<std::string> PackageRecords(common::Bxmr& b, const PackageSource& source) {
  core::Result<std::unique_ptr<workdb::Recordset>> rows = OpenRows(b.g.gdbWork, source.table);
  if (!rows.ok()) return rows.status();
  workdb::Recordset& rs = *rows.value();
  std::string records = PackageHeader(b);
  while (!rs.Eof()) {
    std::string detail = "1";
    for (int slot = 0; slot < kSlots; ++slot) {
      if (rs.Eof()) {
        detail += Blanks(20);
        continue;
      }
      detail += PackageSlot(source, rs);
      CORE_RETURN_IF_ERROR(rs.MoveNext());
    }
    records += detail;
  }
  return records;
}

core::Status WriteRendou(common::Bxmr& b, const PackageSource& source) {
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  std::string folder = b.g.gstrVornDir;
  common::EnsureTrailingBackslash(folder);
  folder += "RENDOU";
  if (b.host.Dir(folder).empty()) b.host.MkDir(folder).IgnoreError();
  const std::string path = folder + "\\BUPKG.FIL";
  core::Status written = WriteFile(b, path, common::OutputMode::kAppend, true,
                                   [&] { return PackageRecords(b, source); });
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
  if (!written.ok()) ShowFileFailure(b, kPackageFailed, path, written);
  return written;
}

// --- the hand-over output file

struct BexOutSource {
  const char* table;
  bool (*taken)(const Field& bxmrbno);
  std::string (*part_no)(std::string_view stored);
  bool price_right;  // estimate lines right-align the price, the genuine list left-aligns it
};

bool TakenFromGenuineList(const Field& bxmrbno) {
  return bxmrbno.present && !HasHalfWidthKana(bxmrbno.text);
}

bool TakenFromEstimate(const Field& bxmrbno) {
  return bxmrbno.present && !bxmrbno.text.starts_with("ｼﾞｭﾝｾ") &&
         vb::Mid(bxmrbno.text, 6, 1) == "-";
}

std::string GenuinePartNo(std::string_view stored) {
  if (vb::Len(vb::Trim(stored)) < 11) return "";
  return ExportPartNoB(stored).value_or("");
}

// `digits` in `width` bytes: right-aligned keeping its last digits, or left-aligned keeping its
// first.
std::string DigitsIn(const std::string& digits, std::size_t width, bool right) {
  if (right) {
    const std::string kept = vb::Right(digits, width);
    return Blanks(width - kept.size()) + kept;
  }
  const std::string kept = vb::Left(digits, width);
  return kept + Blanks(width - kept.size());
}

// The name's first bytes, as many as the trimmed name has, then blanks up to 40 bytes (a name
// longer than its field is cut there).
std::string HandOverName(std::string_view stored) {
  const std::string bytes = text::ToSjis(stored);
  const std::size_t n = text::ToSjis(vb::Trim(stored)).size();
  return text::FitSjis(text::FromSjis(text::CutSjis(bytes, n)), 40);
}

core::Result<std::string> BexOutLine(const BexOutSource& source, const workdb::Recordset& rs) {
  const Field bxmrbno = Read(rs, "BXMRBNO");
  const Field suryo = Read(rs, "SURYO");
  if (!source.taken(bxmrbno) || vb::Trim(suryo.text).empty()) return std::string();
  const Field name = Read(rs, "PTSNAME");
  const Field tekiyou = Read(rs, "TEKIYOU");
  core::Result<double> price = PriceNumber(tekiyou.text);
  if (!price.ok()) return price.status();
  return text::FitSjis(source.part_no(bxmrbno.text), 12) +
         DigitsIn(vb::Format(suryo.text, "#####"), 5, true) +
         (name.present ? HandOverName(name.text) : Blanks(40)) +
         DigitsIn(Digits(price.value()), 7, source.price_right) + kCrLf;
}

core::Status WriteBexOut(common::Bxmr& b, workdb::Database& db, const BexOutSource& source) {
  return WriteFile(b, SendDirFile(b, kBexOutFile), common::OutputMode::kAppend, true, [&] {
    return Content(db, source.table,
                   [&](const workdb::Recordset& rs) { return BexOutLine(source, rs); });
  });
}

}  // namespace

std::string SendDirFile(const common::Bxmr& b, std::string_view name) {
  std::string path = b.g.gstrSendDir;
  common::EnsureTrailingBackslash(path);
  return path + std::string(name);
}

std::optional<std::string> ExportPartNoA(std::string_view stored) {
  const std::string trimmed = vb::Trim(stored);
  if (trimmed.empty() || stored.find('-') == std::string_view::npos ||
      common::ClassifyBxmrNo(trimmed) != 0) {
    return std::nullopt;
  }
  if (vb::Len(trimmed) <= 11) return vb::Left(stored, 5) + vb::Right(stored, 5);
  return vb::Left(stored, 5) + vb::Mid(stored, 7, 5) + vb::Right(stored, 2);
}

std::optional<std::string> ExportPartNoB(std::string_view stored) {
  const std::string trimmed = vb::Trim(stored);
  const std::size_t length = vb::Len(trimmed);
  if (common::ClassifyBxmrNo(trimmed) != 0 || length < 11) return std::nullopt;
  std::string out = vb::Left(stored, 5) + vb::Mid(stored, 7, 5);
  if (length == 13) return out + vb::Right(trimmed, 1);
  if (length != 11) return out + vb::Right(trimmed, 2);
  return out;
}

std::string ExportPartNoC(std::string_view stored) {
  return vb::Mid(stored, 1, 5) + vb::Mid(stored, 7, 5) + vb::Mid(stored, 13, 2);
}

core::Status WriteTobisaki(common::Bxmr& b, std::int16_t kind) {
  const std::string path = SendDirFile(b, kTobisakiFile);
  core::Status written =
      WriteFile(b, path, common::OutputMode::kReplace, false,
                [kind]() -> core::Result<std::string> { return std::to_string(kind) + kCrLf; });
  if (!written.ok()) {
    ShowFileFailure(b, "[TOBISAKI.DAT]ファイルの出力に失敗しました。", path, written);
    return written;
  }
  const std::optional<double> send_class = startup::SendClassNumber(b);
  if (send_class == 1 || send_class == 4) b.g.order_entry_started = startup::ProcessUoeCheck(b);
  return core::Status::Ok();
}

core::Status WriteDownloadFromWbxmr01(common::Bxmr& b) {
  return WriteDownload(b, kDownloadFromWbxmr01);
}

core::Status WriteDownloadFromWbxmr20(common::Bxmr& b) {
  return WriteDownload(b, kDownloadFromWbxmr20);
}

core::Result<DownloadSurvey> SurveyDownloadFromWbxmr01(common::Bxmr& b) {
  return SurveyDownload(b, kDownloadFromWbxmr01);
}

core::Result<DownloadSurvey> SurveyDownloadFromWbxmr20(common::Bxmr& b) {
  return SurveyDownload(b, kDownloadFromWbxmr20);
}

core::Status WriteSend2FromWbxmr20(common::Bxmr& b) {
  const std::string path = SendDirFile(b, kSend2File);
  core::Status written = WriteFile(b, path, common::OutputMode::kReplace, true, [&] {
    int row_number = 0;
    return Content(b.g.gdbWork, "WBXMR20",
                   [&](const workdb::Recordset& rs) { return Send2Line(++row_number, rs); });
  });
  if (!written.ok()) ShowFileFailure(b, "[SEND2.DAT]ファイルの出力に失敗しました.", path, written);
  return written;
}

core::Status WriteRendouFromWbxmr01(common::Bxmr& b) {
  return WriteRendou(b, {"WBXMR01", false, &ExportPartNoA});
}

core::Status WriteRendouFromWbxmr20(common::Bxmr& b) {
  return WriteRendou(b, {"WBXMR20", true, [](std::string_view stored) {
                           return std::optional<std::string>(GenuinePartNo(stored));
                         }});
}

core::Status WriteBexOutFromWbxmr01(common::Bxmr& b) {
  // A connection of its own to this run's copy (within the process it shares gdbWork's).
  core::Result<workdb::Database> db =
      workdb::Database::Open(b.host.HostPath(b.g.gstrVornDir + b.g.gstrWorkDbName));
  if (!db.ok()) return db.status();
  core::Status written =
      WriteBexOut(b, db.value(), {"WBXMR01", &TakenFromEstimate, &ExportPartNoC, true});
  db.value().Close();
  return written;
}

core::Status WriteBexOutFromWbxmr20(common::Bxmr& b) {
  return WriteBexOut(b, b.g.gdbWork,
                     {"WBXMR20", &TakenFromGenuineList, &GenuinePartNo, false});
}

void ShowBexOutFailure(common::Bxmr& b, const core::Status& failure) {
  ShowFileFailure(b, kBexOutFailed, SendDirFile(b, kBexOutFile), failure);
}

}  // namespace ordering
