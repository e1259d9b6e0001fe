/*
 * Identifies a vehicle from its VIN and works out the year-month window for its parts. SearchVinNo
 * runs the chain: the VIN record gives the disc and the model series, the series record gives the
 * model code, and these two locate the model's position and change-code files, so the order cannot
 * change. SelectPositions then marks the positions that fit and sets the window if just one is
 * left. FC206Ex is a separate later step that takes the window from the month table for the first
 * selected position, and it relies on the fields the search filled.
 */
#include "linktools/catalog/cls_car_info.h"

#include "linktools/catalog/ansi_buffer.h"
#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_enviroment.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {
namespace {

using text::vb::Left;
using text::vb::Mid;
using text::vb::Trim;

constexpr std::size_t kVinRecord = 700;
constexpr std::size_t kVinSpec = 600;
constexpr std::size_t kModelSeriesRecord = 256;
constexpr std::size_t kChangeRecord = 100;
constexpr std::size_t kMonthRecord = 255;
constexpr std::size_t kAppName = 25;

bool Blank(std::string_view s) { return Trim(s).empty(); }

// The slot of a disc buffer: from byte slot x width + 1 up to its NUL, trimmed.
std::string SlotText(std::string_view buffer, std::int32_t slot, std::size_t width) {
  // Slots count from 0: slot 2 of width 100 starts at byte 201. Without a NUL, find gives npos and
  // the whole slot is kept.
  std::string text = MidA(buffer, static_cast<std::size_t>(slot) * width + 1, width);
  return Trim(text.substr(0, text.find('\0')));
}

}  // namespace

clsPosition& clsCarInfo::PosTable() {
  if (!pos_table_) pos_table_ = std::make_unique<clsPosition>(s_);
  return *pos_table_;
}

// 17 characters: the VIN type from character 1 (at most 11), the VIN number from 12.
std::string clsCarInfo::SearchKey() const {
  // Left caps the type at 11 characters before the padding, so the unsigned 11 - Len cannot wrap;
  // the same holds for 17 after the number. A type of 8 characters gets 3 blanks, which keeps the
  // number at character 12.
  std::string key = Left(VinType, 11);
  key.append(11 - text::vb::Len(key), ' ');
  key += Left(VinNo, 6);
  key.append(17 - text::vb::Len(key), ' ');
  return key;
}

// The model code is both folder and extension: drive "D:\", code "123" and name "KIRIKAE" give
// "D:\123\KIRIKAE.123". Valid only once DriveBuffer and ModelCode are set.
std::string clsCarInfo::ModelFile(std::string_view name) const {
  return DriveBuffer + ModelCode + "\\" + std::string(name) + "." + ModelCode;
}

std::int32_t clsCarInfo::SearchVinNo(clsEnviroment* objEnviroment, std::string_view strVinType,
                                     std::string_view strVinNo) {
  env_ = objEnviroment;
  VinType = std::string(strVinType);
  VinNo = std::string(strVinNo);
  const std::int32_t status = SearchVinTable();
  // A damaged record or incomplete key becomes -2 and a disc error -1; any other nonzero status,
  // kNotFound among them, counts as a VIN that was not found.
  if (status == vorn32::kVinRecordDamaged || status == vorn32::kVinKeyIncomplete) return -2;
  if (status == vorn32::kDiscError) return -1;
  if (status != 0) return 0;
  if (!ReadModelSeriesInfo()) return -1;
  if (PosTable().Initialize(Position, DriveBuffer, ModelCode) != 0) return -1;
  switch (SelectPositions()) {
    case -1: return -1;
    case 0: return -2;
    case 2: return 2;
    default: break;
  }
  // Reached only with a single position, because SearchYear is not set when several fit. A "2"
  // becomes "1" when the shift month is not later than the search month.
  if (Vorn2000_Div == "2" && CompareYearMonth(ShiftYear, SearchYear) <= 0) Vorn2000_Div = "1";
  return 1;
}

std::int32_t clsCarInfo::SearchVinTable() {
  AnsiBuffer key = AnsiBuffer::Of(SearchKey());
  AnsiBuffer record = AnsiBuffer::Blank(kVinRecord);
  AnsiBuffer spec = AnsiBuffer::Blank(kVinSpec);
  AnsiBuffer drives = AnsiBuffer::Of(env_->DriveBuffer());
  AnsiBuffer extras = AnsiBuffer::Of(env_->ExtraBuffer());
  std::int32_t disc = 0;
  // On success `disc` is the slot, counted from 0, that picks the matching entries of both disc
  // buffers below.
  const std::int32_t status = s_.library.DravikFC270C(key.span(), record.span(), drives.span(),
                                                      extras.span(), spec.span(), disc);
  if (status != 0) return status;
  const std::string r = record.Text();
  // A record without a position names no catalogue variant: the vehicle is not in the
  // catalogue, which is "not found", not a disc error.
  if (Blank(Mid(r, 51, 3))) return vorn32::kNotFound;
  VinYear = Mid(r, 18, 4);
  TrimColor = Mid(r, 22, 1);
  BodyColor = Mid(r, 23, 3);
  Model = Mid(r, 27, 18);
  ModelSeries = Mid(r, 45, 6);
  Position = Mid(r, 51, 3);
  AJ_Div = Mid(r, 55, 1);
  NotSearch = Mid(r, 61, 1);
  VinSpec = spec.Text();
  DriveBuffer = SlotText(env_->DriveBuffer(), disc, kDriveSlot);
  ExtraBuffer = SlotText(env_->ExtraBuffer(), disc, kExtraSlot);
  // Only a model that fills its 18 characters is looked up in VORNOP; for a shorter one the step
  // is skipped and OPCode stays as it was.
  if (text::vb::Len(Trim(Model)) == 18) {
    AnsiBuffer path = AnsiBuffer::Path(DriveBuffer + "VORNOP");
    AnsiBuffer series = AnsiBuffer::Of(ModelSeries);
    AnsiBuffer model = AnsiBuffer::Of(Model);
    AnsiBuffer op = AnsiBuffer::Blank(4);
    // The OP code narrows the part search: a VORNOP that cannot be read is the disc error, as
    // any other file of the vehicle's; one without the model's line leaves the code blank.
    if (s_.library.SHIBORI_GET(path.span(), series.span(), model.span(), op.span()) ==
        vorn32::kDiscError) {
      return vorn32::kDiscError;
    }
    // The series and model went in as buffers and are read back, so what the library leaves in
    // them is what the later steps use.
    ModelSeries = series.Text();
    Model = model.Text();
    OPCode = op.Text();
  }
  return status;
}

bool clsCarInfo::ReadModelSeriesInfo() {
  AnsiBuffer drive = AnsiBuffer::Of(DriveBuffer);
  AnsiBuffer extension = AnsiBuffer::Of(ExtraBuffer);
  AnsiBuffer series = AnsiBuffer::Of(ModelSeries);
  AnsiBuffer buffer = AnsiBuffer::Blank(kModelSeriesRecord);
  // Success is 1 here, unlike the VIN search, where it is 0.
  if (s_.library.GetModelSeriesInfoC(drive.span(), extension.span(), series.span(),
                                     buffer.span()) != 1) {
    return false;
  }
  const std::string r = buffer.Text();
  ModelProductYear = Mid(r, 7, 4);
  ModelAbolitionYear = Mid(r, 11, 4);
  int count = 0;
  for (int i = 0; i < 8; ++i) {
    // Eight codes of 8 characters start at 23, 31 and so on up to 79, so the last ends at 86, just
    // before CDYM. The first blank code ends the list.
    const std::string code = Mid(r, 23 + 8 * static_cast<std::size_t>(i), 8);
    if (Blank(code)) break;
    ElementTitle[i] = code;
    ++count;
  }
  // The index of the last code, not a count: three codes give 2, none gives -1, and the title loop
  // then does nothing.
  ElementMax = count - 1;
  ReadElementTitles();
  CDYM = Mid(r, 87, 4);
  Vorn2000_Div = Mid(r, 91, 1);
  ShiftYear = Mid(r, 92, 4);
  ModelCode = Mid(r, 96, 3);
  return true;
}

// Element.txt in the catalogue directory: bytes 1-8 an element code, 9-16 its title. Every
// line is read; without the file the codes stay as titles.
void clsCarInfo::ReadElementTitles() {
  core::Result<winapi::File> file =
      winapi::File::Open(s_.root, env_->VornDir() + "Element.txt", winapi::File::Mode::kInput);
  if (!file.ok()) return;
  std::vector<std::string> lines;
  while (!file.value().Eof()) {
    core::Result<std::string> line = file.value().LineInput();
    if (!line.ok()) break;
    lines.push_back(line.value());
  }
  for (int i = 0; i <= ElementMax; ++i) {
    const std::string code = text::vb::UCase(Trim(ElementTitle[i]));
    for (const std::string& line : lines) {
      // Codes are compared trimmed and in upper case, and the first matching line wins. The code
      // was copied beforehand because the title overwrites it in the same array element.
      if (text::vb::UCase(Trim(MidA(line, 1, 8))) == code) {
        ElementTitle[i] = MidA(line, 9, 8);
        break;
      }
    }
  }
}

// Also used by FC206Ex, whose change buffer has the same layout.
void clsCarInfo::TakeChangeCode(std::string_view r) {
  ChangeVinType = Mid(r, 7, 11);
  ChangeStartNo = Mid(r, 18, 6);
  ChangeEndNo = Mid(r, 24, 6);
  ChangeDiv = Mid(r, 30, 1);
  ChangeCode = Mid(r, 31, 2);
  ChangeYear = Mid(r, 33, 4);
}

// A model without change codes has no change-code file, which the library answers as no entry;
// a file there that cannot be read (a folder in its place among them) is the disc error.
std::int32_t clsCarInfo::ReadChangeCode(bool* has_entry) {
  *has_entry = false;
  AnsiBuffer path = AnsiBuffer::Path(ModelFile("KIRIKAE"));
  AnsiBuffer destination = AnsiBuffer::Of(env_->Destination());
  AnsiBuffer buffer = AnsiBuffer::Blank(kChangeRecord);
  AnsiBuffer key = AnsiBuffer::Of(SearchKey());
  if (s_.library.GetChangeCodeC(path.span(), destination.span(), buffer.span(), key.span()) ==
      vorn32::kDiscError) {
    return -1;
  }
  const std::string record = buffer.Text();
  // The buffer starts out blank, so a blank here means that the library supplied no entry. The
  // change fields are then left untouched.
  if (!Blank(Mid(record, 7, 6))) {
    TakeChangeCode(record);
    *has_entry = true;
  }
  return 0;
}

// Chooses a reference month `s`, then selects the positions whose period contains it. The
// vehicle's month is held within the model's period: with VinYear "9203" and ModelProductYear
// "9305", `s` is "9305". Returns -1 on a disc error, 0 when nothing fits, 1 for one position and 2
// for several. DebugDivision records which case was taken.
std::int32_t clsCarInfo::SelectPositions() {
  bool has_change = false;
  if (ReadChangeCode(&has_change) != 0) return -1;
  std::string s;
  bool change_applies = false;
  if (CompareYearMonth(VinYear, ModelProductYear) < 0) {
    s = ModelProductYear;
    DebugDivision = "1";
  } else if (!Blank(ModelAbolitionYear) && CompareYearMonth(VinYear, ModelAbolitionYear) > 0) {
    s = ModelAbolitionYear;
    DebugDivision = "2";
  } else if (has_change) {
    // "S" applies to vehicles up to and including the change month, "H" to those from that month
    // on. Only then does the change month replace the vehicle's own.
    if ((ChangeDiv == "S" && CompareYearMonth(VinYear, ChangeYear) <= 0) ||
        (ChangeDiv == "H" && CompareYearMonth(VinYear, ChangeYear) >= 0)) {
      s = ChangeYear;
      change_applies = true;
      DebugDivision = "3";
    } else {
      s = VinYear;
      DebugDivision = "4";
    }
  } else {
    s = VinYear;
    DebugDivision = "5";
  }

  std::vector<PositionRecord>& positions = PosTable().mutable_records();
  PositionRecord* earliest = nullptr;
  std::string earliest_start = "5999";
  for (PositionRecord& p : positions) {
    const std::string& start = p.ProductYear;
    const std::string& end = p.AbolitionYear;
    if (CompareYearMonth(start, s) <= 0) {
      // Both ends are inclusive and a blank end is open: a period from "9001" to "9212" still
      // holds "9212".
      p.Selected = !(!Blank(end) && CompareYearMonth(end, s) < 0);
    } else {
      p.Selected = false;
      // Only positions that start after `s` are remembered, so the fallback below is the next one
      // to begin, never one that has already ended.
      if (CompareYearMonth(start, earliest_start) < 0) {
        earliest = &p;
        earliest_start = start;
      }
    }
    // Where two periods share the change month, this leaves one of them. With "9001" to "9305" and
    // "9305" to blank, and a change in "9305", "S" drops the first because it ends there, and "H"
    // drops the second because it starts there.
    if (change_applies && p.Selected) {
      if (ChangeDiv == "S") {
        if (!Blank(end) && CompareYearMonth(end, s) <= 0) p.Selected = false;
      } else if (CompareYearMonth(start, s) >= 0) {
        p.Selected = false;
      }
    }
  }
  const std::int32_t selected = PosTable().GetSelectedCount();
  if (selected == 0) {
    // No position starts after `s` either, so nothing can be offered; SearchVinNo turns this into
    // -2.
    if (earliest == nullptr) return 0;
    earliest->Selected = true;
    DebugDivision = "6";
    SearchYear = StartYear = earliest->ProductYear;
    EndYear = AddThreeMonths(earliest->ProductYear);
    return 1;
  }
  if (selected == 1) {
    // The window is the single month `s`. With several positions the three year fields are not set
    // here, since the choice is still open.
    SearchYear = StartYear = EndYear = s;
    return 1;
  }
  return 2;
}

// Asks the library for the month entry of the vehicle and checks it against the model's and the
// position's periods. An entry outside them is discarded in favour of the position's period.
std::int32_t clsCarInfo::FC206Ex() {
  clsPosition& table = PosTable();
  table.MoveSelectedFirst();
  std::string p, e;
  if (!table.IsBOF() && !table.IsEOF()) {
    p = table.ProductYear();
    e = table.AbolitionYear();
  }
  std::string key = SearchKey();
  // Character 9 of the key is replaced by a blank; the length stays 17, so the VIN number does not
  // move.
  key = Left(key, 8) + " " + Mid(key, 10);
  AnsiBuffer month_path = AnsiBuffer::Path(ModelFile("MONTHCHA"));
  AnsiBuffer change_path = AnsiBuffer::Path(ModelFile("KIRIKAE"));
  AnsiBuffer k = AnsiBuffer::Of(key);
  AnsiBuffer month = AnsiBuffer::Blank(kMonthRecord);
  AnsiBuffer change = AnsiBuffer::Blank(kMonthRecord);
  // env_ is null until SearchVinNo has run.
  AnsiBuffer destination = AnsiBuffer::Of(env_ != nullptr ? env_->Destination() : "");
  const std::int32_t r = s_.library.FC206C(month_path.span(), change_path.span(), k.span(),
                                           month.span(), change.span(), destination.span());
  // Every way out without a window of the month table keeps the position's own period, so the
  // part search is never asked for an empty window.
  const auto position_window = [&] {
    StartYear = p;
    EndYear = e;
  };
  if (r != 0) {
    position_window();
    SearchYear = "";
    if (r == vorn32::kNoMonthEntry) return 1;
    if (r == vorn32::kDiscError) return -1;
    return r;
  }
  const std::string m_record = month.Text();
  const std::string m = Mid(m_record, 28, 4);
  SearchYear = m;
  if (!Blank(ModelProductYear)) {
    // The month is refused in two cases: it is not after the model's start and even its
    // AddThreeMonths value falls before that start, or it is after the start and also after the
    // model's end. SearchYear keeps the refused month.
    if ((CompareYearMonth(m, ModelProductYear) <= 0 &&
         CompareYearMonth(AddThreeMonths(m), ModelProductYear) < 0) ||
        (CompareYearMonth(m, ModelProductYear) > 0 && !Blank(ModelAbolitionYear) &&
         CompareYearMonth(m, ModelAbolitionYear) > 0)) {
      position_window();
      return 1;
    }
  }
  // Moves the search month up to the position's start, so the window does not begin before the
  // position does. The end is checked with `m` itself.
  if (CompareYearMonth(SearchYear, p) <= 0) SearchYear = p;
  if (!Blank(e) && CompareYearMonth(m, e) > 0) {
    position_window();
    return 1;
  }
  MonthVinType = Mid(m_record, 1, 11);
  MonthStarNo = Mid(m_record, 12, 6);
  MonthEndNo = Mid(m_record, 18, 6);
  MonthChange = Mid(m_record, 24, 4);
  MonthProductYear = Mid(m_record, 28, 4);
  MonthAbolitionYear = Mid(m_record, 32, 4);
  // Must be copied before SearchYear is shortened below, since the window's start needs the month
  // as well.
  StartYear = SearchYear;
  if (Blank(MonthAbolitionYear) || MonthAbolitionYear == MonthProductYear) {
    EndYear = AddThreeMonths(SearchYear);
  } else {
    // The entry covers a range, so the search keeps only the year. With "9204" to "9307", and a
    // position that starts earlier, StartYear is "9204", SearchYear is "92" and two blanks, and
    // EndYear is AddThreeMonths of "9312".
    SearchYear = Left(SearchYear, 2) + "  ";
    EndYear = AddThreeMonths(Left(MonthAbolitionYear, 2) + "12");
  }
  const std::string c = change.Text();
  if (!Blank(Mid(c, 7, 6))) {
    TakeChangeCode(c);
  } else {
    // Clears what SelectPositions may have read, so the change fields belong to this lookup alone.
    ChangeVinType = ChangeStartNo = ChangeEndNo = ChangeDiv = ChangeCode = ChangeYear = "";
  }
  // Tells a window from the month table apart from the cases "1" to "6" of SelectPositions.
  DebugDivision = "-1";
  return 0;
}

std::string clsCarInfo::GetAppName(std::string_view strElement) {
  AnsiBuffer path = AnsiBuffer::Path(ModelFile("APPNAME"));
  AnsiBuffer element = AnsiBuffer::Of(strElement);
  AnsiBuffer buffer = AnsiBuffer::Blank(kAppName);
  const std::int32_t read = s_.library.GetAppNameC(path.span(), element.span(), buffer.span());
  // An application-name file that cannot be read names no element: the run's disc error.
  if (read == vorn32::kDiscError) s_.disc_error = true;
  // An unreadable file and a missing name both give ""; only disc_error tells them apart.
  if (read != 1) return "";
  return buffer.Text();
}

}  // namespace linktools
