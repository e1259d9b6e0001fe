/*
 * Turns a requested part code into catalogue hits for the identified vehicle by way of the vehicle
 * library. SearchCatalog has SearchPartCodeIndex settle a short code and fetch its index number,
 * then passes that number and the vehicle's attributes to the catalogue search. A single hit goes
 * through AddCatalogObject to the results or the alternatives, while several wait in select_ for a
 * choice. The library fills buffers held in LinkState, which are read out straight after the call.
 * Initialize must come before a search.
 */
#include "linktools/catalog/cls_parts_info.h"

#include <algorithm>

#include "linktools/catalog/ansi_buffer.h"
#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_enviroment.h"
#include "platform/text/vb.h"

namespace linktools {
namespace {

using text::vb::Mid;
using text::vb::Trim;

constexpr std::size_t kHitRecord = 512;
constexpr std::size_t kIndexRecord = 256;
constexpr std::size_t kUnclearRecord = 73;
// Upper bound on the candidates read out, whatever count the library reports: 701 records of 73
// make 51173.
constexpr std::size_t kMaxUnclearRecords = 701;

bool Blank(std::string_view s) { return Trim(s).empty(); }

}  // namespace

void clsPartsInfo::Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo) {
  // Both pointers are borrowed and must outlive their use here. AddCatalogObject copes with a null
  // environment, but the searches need the vehicle.
  env_ = objEnviroment;
  car_ = objCarInfo;
}

std::string clsPartsInfo::IndexFile(std::string_view name) const {
  // The model code is both folder and extension: drive "D:\" and model "123" give
  // "D:\123\PCIDX.123".
  return car_->DriveBuffer + car_->ModelCode + "\\" + std::string(name) + "." + car_->ModelCode;
}

// Asks the library for the index record of a code. The code goes in and out: it is read back from
// the buffer after the call, so the caller's string may change.
std::int32_t LookUpPartCode(LinkState& s, const clsCarInfo& car, std::string& code,
                            std::string* record, std::string* name) {
  auto index_file = [&](std::string_view file) {
    return AnsiBuffer::Path(car.DriveBuffer + car.ModelCode + "\\" + std::string(file) + "." +
                            car.ModelCode);
  };
  // The buffers are named locals because the library receives spans into them, which must stay
  // valid until the texts are copied out.
  AnsiBuffer pcidx_path = index_file("PCIDX");
  AnsiBuffer patcode_path = index_file("PATCODE");
  AnsiBuffer colision_path = index_file("COLISION");
  AnsiBuffer buffer = AnsiBuffer::Blank(kIndexRecord);
  AnsiBuffer part_code = AnsiBuffer::Of(code);
  AnsiBuffer blank = AnsiBuffer::Of(" ");
  AnsiBuffer part_name = AnsiBuffer::Blank(45);
  AnsiBuffer language = AnsiBuffer::Of("JPN");
  AnsiBuffer kind = AnsiBuffer::Of("1");
  const std::int32_t rc = s.library.FC214C(pcidx_path.span(), patcode_path.span(),
                                           colision_path.span(), buffer.span(), part_code.span(),
                                           blank.span(), part_name.span(), language.span(),
                                           kind.span());
  // The texts are copied back whatever the return code, so a caller must check that code before
  // relying on them.
  code = part_code.Text();
  *name = part_name.Text();
  *record = buffer.Text();
  return rc;
}

// Gives 1 for one hit filed, 2 for several left in select_, 0 for no such code or no hit, and -1
// when a lookup or the filing failed.
std::int16_t clsPartsInfo::SearchCatalog(std::string_view strPartCode) {
  const std::string requested(strPartCode);
  std::string code = requested;
  std::string name, section;
  std::int32_t value = 0;
  SearchPartCodeIndex(code, name, section, value);
  if (value == -2) return 0;
  if (value == -1) return -1;
  // Set only once the index lookup has succeeded. The library is searched with the resolved code,
  // whereas the hits are initialised with the code as requested.
  part_code_ = code;
  part_name_ = name;
  requested_code_ = requested;

  clsCarInfo& car = *car_;
  clsPosition& positions = car.PosTable();
  // Position() below is read from the row this selects, so the move has to come first.
  positions.MoveSelectedFirst();
  // A blank ChangeDiv blanks the change code and year too, even if the vehicle holds values for
  // them.
  const bool no_change = Blank(car.ChangeDiv);
  // Passed with a count of 0 unless all the conditions below hold.
  std::string spec = "NO CHECK";
  std::int32_t spec_count = 0;
  if ((car.AJ_Div == "5" || car.AJ_Div == " ") && car.NotSearch != "*" &&
      car.Vorn2000_Div == "1" && text::vb::Len(car.VinSpec) >= 5) {
    spec = car.VinSpec;
    // Five characters make one specification and a remainder is dropped: 17 characters count as 3.
    spec_count = static_cast<std::int32_t>(text::vb::Len(Trim(car.VinSpec)) / 5);
  }
  AnsiBuffer path = AnsiBuffer::Path(IndexFile("CATALOG"));
  AnsiBuffer part_code = AnsiBuffer::Of(code);
  AnsiBuffer position = AnsiBuffer::Of(positions.Position());
  AnsiBuffer start = AnsiBuffer::Of(car.StartYear);
  AnsiBuffer end = AnsiBuffer::Of(car.EndYear);
  // Blank colours are padded so that the body colour keeps its place: no trim colour and body
  // "040" give " 040".
  AnsiBuffer colour = AnsiBuffer::Of((Blank(car.TrimColor) ? " " : car.TrimColor) +
                                     (Blank(car.BodyColor) ? "   " : car.BodyColor));
  AnsiBuffer change_div = AnsiBuffer::Of(no_change ? " " : car.ChangeDiv);
  AnsiBuffer change_code = AnsiBuffer::Of(no_change ? "  " : car.ChangeCode);
  AnsiBuffer change_year = AnsiBuffer::Of(no_change ? "    " : car.ChangeYear);
  AnsiBuffer op_code =
      AnsiBuffer::Of(Blank(car.OPCode) || car.AJ_Div == "1" ? "    " : car.OPCode);
  AnsiBuffer vin_spec = AnsiBuffer::Of(spec);
  std::int32_t n = s_.library.DravikFC215C(
      path.span(), value, part_code.span(), position.span(), start.span(), end.span(),
      colour.span(), change_div.span(), change_code.span(), change_year.span(), op_code.span(),
      vin_spec.span(), spec_count, s_.part_hits.span());
  // The buffer holds 150 hits; a library that counts more gives only those.
  n = std::min<std::int32_t>(n, static_cast<std::int32_t>(vorn32::kMaxHits));
  // A negative count is raised to 0 here, since the cast to size_t would make it huge; n itself
  // stays negative and ends in the -1 below.
  const std::string buffer = s_.part_hits.Take(static_cast<std::size_t>(std::max(n, 0)) * kHitRecord);
  if (n == 1) {
    auto hit = std::make_shared<clsCatalog>();
    hit->Initialize(Mid(buffer, 1, kHitRecord), requested, name, section);
    return AddCatalogObject(std::move(hit)) ? 1 : -1;
  }
  if (n >= 2) {
    // Candidates of an earlier search are dropped only here; the other outcomes leave select_
    // alone.
    select_.clear();
    for (std::int32_t k = 0; k < n; ++k) {
      auto hit = std::make_shared<clsCatalog>();
      // Mid counts from 1, so the third hit (k = 2) starts at 1025.
      hit->Initialize(Mid(buffer, static_cast<std::size_t>(k) * kHitRecord + 1, kHitRecord),
                      requested, name, section);
      select_.push_back(std::move(hit));
      if (s_.dialogs != nullptr) s_.dialogs->DoEvents();
    }
    return 2;
  }
  return n == 0 ? 0 : -1;
}

// Reports through value: -1 when the index could not be read, -2 when the code is not found,
// otherwise the index number. Callers must test it first, as code and name may have been
// overwritten even on failure.
void clsPartsInfo::SearchPartCodeIndex(std::string& code, std::string& name, std::string& section,
                                       std::int32_t& value) {
  const std::string pcidx = IndexFile("PCIDX");
  const std::string patcode = IndexFile("PATCODE");
  const std::string colision = IndexFile("COLISION");
  const std::optional<std::string> resolved = SearchUnclearPartCode(code, pcidx, patcode);
  if (!resolved) {
    value = -1;
    return;
  }
  if (resolved->empty()) {
    value = -2;
    return;
  }
  code = *resolved;
  std::string record;
  const std::int32_t rc = LookUpPartCode(s_, *car_, code, &record, &name);
  if (rc == 0) {
    // The columns adjoin: section 8 to 15, name 16 to 55, number 56 to 65. The name from the
    // record replaces the one LookUpPartCode returned.
    section = Mid(record, 8, 8);
    name = Mid(record, 16, 40);
    core::Result<std::int32_t> index = text::vb::CLng(Mid(record, 56, 10));
    if (!index.ok()) {
      // Without a number there is nothing to search the catalogue with, so a malformed record
      // raises an error and is not passed off as a missing code.
      throw RunTimeError("the part-code index holds no number for " + code + ": " +
                         Mid(record, 56, 10));
    }
    value = index.value();
  } else {
    // Return code 1 is treated as a failed read, any other non-zero code as not found.
    value = rc == 1 ? -1 : -2;
  }
}

// Has three outcomes that callers must keep apart: no value when the list could not be read, an
// empty string when no candidate settles the code, otherwise the code to go on with.
std::optional<std::string> clsPartsInfo::SearchUnclearPartCode(std::string_view code,
                                                               std::string_view pcidx,
                                                               std::string_view patcode) {
  const std::string c(code);
  DebugLog(s_, "SearchUnclearPartCode Start");
  DebugLog(s_, "SearchUnclearPartCode : PartCode( " + c + " )");
  const std::string trimmed = Trim(code);
  const std::size_t len = text::vb::Len(trimmed);
  // Five digits, or five digits and a letter, count as short: "12345" and "12345A" are looked up,
  // while "1234567" goes back exactly as passed, blanks included.
  const bool unclear =
      (len == 5 && text::vb::IsNumeric(trimmed)) ||
      (len == 6 && text::vb::IsNumeric(text::vb::Left(trimmed, 5)) && HasLetter(Mid(trimmed, 6, 1)));
  if (!unclear) {
    DebugLog(s_, "SearchUnclearPartCode : Not SearchUnclear PartCode( " + c + " )");
    return c;
  }
  AnsiBuffer short_code = AnsiBuffer::Of(trimmed);
  AnsiBuffer pcidx_path = AnsiBuffer::Path(pcidx);
  AnsiBuffer patcode_path = AnsiBuffer::Path(patcode);
  AnsiBuffer language = AnsiBuffer::Of("JPN");
  AnsiBuffer kind = AnsiBuffer::Of("1");
  const std::int16_t count = s_.library.FC060C(short_code.span(), s_.short_code_candidates.span(),
                                               pcidx_path.span(), patcode_path.span(),
                                               language.span(), kind.span());
  // A count below 0: the short-code list could not be read, which says nothing of the code.
  if (count < 0) {
    DebugLog(s_, "SearchUnclearPartCode : CD Error PartCode( " + c + " )");
    return std::nullopt;
  }
  // The candidates the buffer holds.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), kMaxUnclearRecords);
  const std::string candidates = s_.short_code_candidates.Take(n * kUnclearRecord);
  std::string result;
  if (count == 0) {
    DebugLog(s_, "SearchUnclearPartCode : Not Found PartCode( " + c + " )");
  } else if (count == 1) {
    // A sole candidate is accepted without comparison, and its full code replaces the short one.
    result = Mid(candidates, 7, 7);
    DebugLog(s_, "SearchUnclearPartCode : Search OK-1 PartCode( " + c + " => " + result + " )");
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      // Among several, only an exact match decides: "12345" stands if the candidates are "12345"
      // and "12345A", but gives an empty result for "12345A" and "12345B". The second candidate's
      // code starts at 80.
      if (Trim(Mid(candidates, k * kUnclearRecord + 7, 7)) == trimmed) {
        result = c;
        break;
      }
    }
    DebugLog(s_, result.empty() ? "SearchUnclearPartCode : Search NG PartCode( " + c + " )"
                                : "SearchUnclearPartCode : Search OK-2 PartCode( " + c + " )");
  }
  DebugLog(s_, "SearchUnclearPartCode End");
  return result;
}

// Files a hit by its AlternateType: blank goes to the results, "2" goes there only if its part
// number is replaced, and the rest become alternatives. False means the condition search failed
// and nothing was filed.
bool clsPartsInfo::AddCatalogObject(std::shared_ptr<clsCatalog> objCatalog) {
  if (Blank(objCatalog->AlternateType)) {
    result_.push_back(std::move(objCatalog));
    return true;
  }
  if (objCatalog->AlternateType == "2") {
    if (!objCatalog->SearchCondition2(s_, env_ != nullptr ? env_->A1Drive() : "")) return false;
    // Tested only after SearchCondition2 has succeeded; a hit without the flag falls through to
    // the alternatives.
    if (objCatalog->PartNoReplace) {
      result_.push_back(std::move(objCatalog));
      return true;
    }
  }
  alternatives_.push_back(std::move(objCatalog));
  return true;
}

// Gives a part code without a chosen hit an entry of its own, whose name tells not found from not
// chosen. AlternateType stays as constructed; a blank one sends the entry to result_.
void clsPartsInfo::AddResultSpace(std::string_view strPartCode, bool bNotFound) {
  auto hit = std::make_shared<clsCatalog>();
  hit->PartCode = std::string(strPartCode);
  hit->PartName = std::string(bNotFound ? kNotFoundName : kNotChosenName);
  AddCatalogObject(std::move(hit));
}

}  // namespace linktools
