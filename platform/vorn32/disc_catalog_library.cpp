// The catalogue library over the disc files: every function takes the file it is pointed at,
// finds the records for its key and writes them into the caller's buffers as the callers cut
// them (by character position). A file is opened at the first call that needs it and kept for
// the library's life, which is one run of a link tool, with every record a look-up found: an
// indexed file (the disc builder's) is searched where a key leads, so a run reads a few blocks
// of it whatever its size; a plain one is read through by each look-up, never held
// (catalog_files.h).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/catalog_library.h"
#include "platform/vorn32/disc_file.h"

namespace vorn32 {
namespace {

using text::vb::Trim;

constexpr std::size_t kDriveSlotBytes = 100;
constexpr std::size_t kExtraSlotBytes = 10;
constexpr std::size_t kDiscSlots = 8;
constexpr std::size_t kMaxPositions = 54;  // whole 94-character records in the buffer
constexpr std::size_t kMaxUnclear = 701;
constexpr std::size_t kMaxSetHeads = 16;
constexpr std::size_t kMaxSetParts = 66;

// A text argument up to its first NUL, decoded.
std::string Arg(std::span<const char> buffer) {
  std::string_view bytes(buffer.data(), buffer.size());
  return text::FromSjis(bytes.substr(0, bytes.find('\0')));
}

// Writes `utf8` from the buffer's start, cut on a character boundary to the buffer's length; the
// bytes after it keep what the caller put there.
void Answer(std::span<char> buffer, std::string_view utf8) {
  WriteFront(buffer, text::ToSjis(utf8));
}

// `utf8` left-aligned in exactly the buffer's length (blank-padded, cut when longer).
void AnswerFitted(std::span<char> buffer, std::string_view utf8) {
  const std::string sjis = text::FitSjis(utf8, buffer.size());
  std::copy(sjis.begin(), sjis.end(), buffer.begin());
}

// A year-month YYMM widened to YYYYMM (two-digit years from 60 in the 1900s).
std::string Widen(std::string_view year_month) {
  const std::string ym = Trim(year_month);
  if (ym.size() != 4) return ym;
  return (ym.substr(0, 2) >= "60" ? "19" : "20") + ym;
}

// The blank-separated codes of a text.
std::vector<std::string> Codes(std::string_view list) {
  std::vector<std::string> out;
  std::istringstream in{std::string(list)};
  for (std::string code; in >> code;) out.push_back(code);
  return out;
}

// A colour list fits when it is blank, the vehicle has no colour, or it names the vehicle's.
bool ColourFits(std::string_view list, std::string_view vehicle) {
  const std::vector<std::string> codes = Codes(list);
  const std::string own = Trim(vehicle);
  return codes.empty() || own.empty() || std::find(codes.begin(), codes.end(), own) != codes.end();
}

class DiscCatalogLibrary : public CatalogLibrary {
 public:
  explicit DiscCatalogLibrary(CatalogPathResolver resolve) : resolve_(std::move(resolve)) {}

  std::int32_t DravikFC270C(std::span<char> key, std::span<char> record,
                            std::span<char> drive_buffer, std::span<char> extra_buffer,
                            std::span<char> spec, std::int32_t& disc_index) override {
    const std::string k = Arg(key);
    const std::string vin_type = Trim(text::vb::Left(k, 11));
    const std::string vin_no = Trim(text::vb::Mid(k, 12, 6));
    if (vin_type.empty() || vin_no.empty()) return kVinKeyIncomplete;
    for (std::size_t slot = 0; slot < kDiscSlots; ++slot) {
      const std::string drive = Trim(Slot(drive_buffer, slot, kDriveSlotBytes));
      if (drive.empty()) break;
      const std::string extension = Trim(Slot(extra_buffer, slot, kExtraSlotBytes));
      const std::vector<std::string>* lines =
          With(drive + std::string(kVinTableFile) + "." + extension, kVinTableLayout,
               {vin_type, vin_no});
      if (lines == nullptr) return kDiscError;
      for (const std::string& line : *lines) {
        if (Trim(GetField(line, kVinTableFields[0])) != vin_type ||
            Trim(GetField(line, kVinTableFields[1])) != vin_no) {
          continue;
        }
        const std::string year = GetField(line, kVinTableFields[2]);
        if (year.find_first_not_of("0123456789") != std::string::npos) return kVinRecordDamaged;
        Answer(record, text::vb::Left(line, kVinRecordWidth));
        Answer(spec, text::vb::Mid(line, kVinRecordWidth + 1));
        disc_index = static_cast<std::int32_t>(slot);
        return 0;
      }
    }
    return kNotFound;
  }

  std::int32_t SHIBORI_GET(std::span<char> path, std::span<char> model_series,
                           std::span<char> model, std::span<char> op_code) override {
    const std::vector<std::string>* records =
        With(Arg(path), kOpCodeLayout, {Arg(model_series), Arg(model)});
    if (records == nullptr) return kDiscError;
    const std::string* found = FindFirst(*records, [&](const std::string& r) {
      return Trim(GetField(r, kOpCodeFields[0])) == Trim(Arg(model_series)) &&
             Trim(GetField(r, kOpCodeFields[1])) == Trim(Arg(model));
    });
    if (found == nullptr) return kNotFound;
    AnswerFitted(op_code, GetField(*found, kOpCodeFields[2]));
    return 0;
  }

  std::int32_t GetModelSeriesInfoC(std::span<char> drive, std::span<char> extension,
                                   std::span<char> model_series, std::span<char> buffer) override {
    const std::string series = Trim(Arg(model_series));
    const std::vector<std::string>* records =
        With(Trim(Arg(drive)) + std::string(kModelSeriesFile) + "." + Trim(Arg(extension)),
             kModelSeriesLayout, {series});
    if (records == nullptr) return kDiscError;
    const std::string* found = FindFirst(*records, [&](const std::string& r) {
      return Trim(GetField(r, kModelSeriesFields[0])) == series;
    });
    if (found == nullptr) return kNotFound;
    Answer(buffer, *found);
    return 1;
  }

  std::int32_t GetChangeCodeC(std::span<char> path, std::span<char> destination,
                              std::span<char> buffer, std::span<char> key) override {
    const std::string* found = nullptr;
    if (!LookUpChange(Arg(path), Arg(key), Arg(destination), &found)) return kDiscError;
    if (found == nullptr) return kNotFound;
    Answer(buffer, *found);
    return 0;
  }

  std::int32_t FC206C(std::span<char> month_path, std::span<char> change_path,
                      std::span<char> key, std::span<char> month, std::span<char> change,
                      std::span<char> destination) override {
    const std::string k = Arg(key);
    const std::string vin_type = MonthVinType(text::vb::Left(k, 11));
    const std::string vin_no = Trim(text::vb::Mid(k, 12, 6));
    const std::vector<std::string>* records =
        With(Arg(month_path), kMonthChangeLayout, {text::vb::Left(k, 11)});
    if (records == nullptr) return kDiscError;
    const std::string* found = FindFirst(*records, [&](const std::string& r) {
      return MonthVinType(GetField(r, kMonthChangeFields[0])) == vin_type &&
             InRange(vin_no, GetField(r, kMonthChangeFields[1]), GetField(r, kMonthChangeFields[2]));
    });
    if (found == nullptr) return kNoMonthEntry;
    const std::string* entry = nullptr;
    if (!LookUpChange(Arg(change_path), k, Arg(destination), &entry)) return kDiscError;
    Answer(month, *found);
    if (entry != nullptr) Answer(change, *entry);
    return 0;
  }

  std::int32_t GetAppNameC(std::span<char> path, std::span<char> element,
                           std::span<char> buffer) override {
    const std::string code = Trim(Arg(element));
    const std::vector<std::string>* records = With(Arg(path), kAppNameLayout, {code});
    if (records == nullptr) return kDiscError;
    const std::string* found = FindFirst(*records, [&](const std::string& r) {
      return Trim(GetField(r, kAppNameFields[0])) == code;
    });
    if (found == nullptr) return kNotFound;
    Answer(buffer, GetField(*found, kAppNameFields[1]));
    return 1;
  }

  std::int32_t POSCHKC(std::span<char> position, std::span<char> buffer,
                       std::span<char> path) override {
    const std::string code = Trim(Arg(position));
    const std::vector<std::string>* records = With(Arg(path), kPositionLayout, {code});
    if (records == nullptr) return kDiscError;
    std::string answer;
    std::size_t count = 0;
    for (const std::string& r : *records) {
      if (Trim(GetField(r, kPositionFields[0])) != code) continue;
      if (count == kMaxPositions) break;
      answer += r;
      ++count;
    }
    answer += "*";
    Answer(buffer, answer);
    AnswerFitted(position, code);
    return 0;
  }

  std::int32_t DravikFC215C(std::span<char> path, std::int32_t index, std::span<char> part_code,
                            std::span<char> position, std::span<char> start_year,
                            std::span<char> end_year, std::span<char> colour,
                            std::span<char> /*change_div*/, std::span<char> /*change_code*/,
                            std::span<char> /*change_year*/, std::span<char> /*op_code*/,
                            std::span<char> vin_spec, std::int32_t spec_count,
                            std::span<char> buffer) override {
    CatalogFile* file = Open(Arg(path), kCatalogLayout);
    if (file == nullptr) return -1;
    const std::string code = Trim(Arg(part_code));
    if (index < 1) return -1;
    // The lines from the index value on as long as they hold the part code; none when the
    // index value names no line of it.
    core::Result<const std::vector<std::string>*> run =
        file->Run(static_cast<std::size_t>(index), kCatalogFields[0], code);
    if (!run.ok() || run.value()->empty()) return -1;
    const std::string own_position = Trim(Arg(position));
    const std::string from = Widen(Arg(start_year));
    const std::string to = Widen(Arg(end_year));
    const std::string vehicle_colour = Arg(colour);
    std::vector<std::string> specs;
    const std::string spec_text = Arg(vin_spec);
    for (std::int32_t i = 0; i < spec_count; ++i) {
      specs.push_back(Trim(text::vb::Mid(spec_text, static_cast<std::size_t>(i) * 5 + 1, 5)));
    }
    std::string answer;
    std::int32_t hits = 0;
    for (const std::string& r : *run.value()) {
      const std::string hit_position = Trim(GetField(r, *kCatalogLayout.Find("position")));
      if (!hit_position.empty() && hit_position != own_position) continue;
      const std::string product = Widen(GetField(r, *kCatalogLayout.Find("product_year")));
      const std::string abolition = Widen(GetField(r, *kCatalogLayout.Find("abolition_year")));
      if (!to.empty() && !product.empty() && product > to) continue;
      if (!from.empty() && !abolition.empty() && abolition < from) continue;
      if (!ColourFits(GetField(r, *kCatalogLayout.Find("trim_color")),
                      text::vb::Left(vehicle_colour, 1)) ||
          !ColourFits(GetField(r, *kCatalogLayout.Find("body_color")),
                      text::vb::Mid(vehicle_colour, 2, 3))) {
        continue;
      }
      if (!SpecsFit(GetField(r, *kCatalogLayout.Find("spec_code")), specs, spec_count)) continue;
      if (static_cast<std::size_t>(hits) < kMaxHits) answer += text::vb::Left(r, kHitWidth);
      ++hits;
    }
    Answer(buffer, answer);
    return hits;
  }

  std::int32_t FC214C(std::span<char> pcidx_path, std::span<char> /*patcode_path*/,
                      std::span<char> /*collision_path*/, std::span<char> buffer,
                      std::span<char> part_code, std::span<char> /*blank*/, std::span<char> name,
                      std::span<char> /*language*/, std::span<char> /*kind*/) override {
    const std::vector<std::string>* records =
        With(Arg(pcidx_path), kPartCodeIndexLayout, {Arg(part_code)});
    if (records == nullptr) return 1;
    if (records->empty()) return kNotFound;
    const std::string& found = records->front();
    Answer(buffer, found);
    AnswerFitted(name, GetField(found, kPartCodeIndexFields[2]));
    return 0;
  }

  std::int16_t FC060C(std::span<char> code, std::span<char> buffer,
                      std::span<char> /*pcidx_path*/, std::span<char> patcode_path,
                      std::span<char> /*language*/, std::span<char> /*kind*/) override {
    const std::vector<std::string>* records =
        With(Arg(patcode_path), kUnclearCodeLayout, {Arg(code)});
    if (records == nullptr) return -1;
    std::string answer;
    std::int16_t count = 0;
    for (const std::string& record : *records) {
      answer += record;
      if (++count == static_cast<std::int16_t>(kMaxUnclear)) break;
    }
    Answer(buffer, answer);
    return count;
  }

  std::int32_t FC2600C(std::span<char> part_no, std::span<char> buffer, std::span<char> /*key*/,
                       std::span<char> path) override {
    const PartFile* file = Kept(part_files_, Arg(path),
                                [](const std::string& host) { return PartFile::Open(host); });
    // The file is read only for a part that the catalogue or a chain names superseded: one of
    // no records (emptied, its first line alone) is no file of that disc.
    if (file == nullptr || file->empty()) return kDiscError;
    core::Result<const text::Record*> record = file->Lookup(Trim(Arg(part_no)));
    if (!record.ok()) return kDiscError;
    if (record.value() == nullptr) return kNotFound;
    Answer(buffer, ByCharacters(*record.value()));
    return 0;
  }

  std::int32_t FC2601C(std::span<char> part_no, std::span<char> heads, std::span<char> parts,
                       std::span<char> /*key*/, std::span<char> path) override {
    const SetFile* file = Kept(set_files_, Arg(path),
                               [](const std::string& host) { return SetFile::Open(host); });
    // Read only for a succession by a set of parts: a file of no records gives no set of a disc
    // that names sets.
    if (file == nullptr || file->empty()) return kDiscError;
    core::Result<PartSets> sets = file->Lookup(Trim(Arg(part_no)));
    if (!sets.ok()) return kDiscError;
    if (sets.value().heads.empty() && sets.value().parts.empty()) return kNotFound;
    Answer(heads, Joined(sets.value().heads, kMaxSetHeads));
    Answer(parts, Joined(InSetOrder(sets.value()), kMaxSetParts));
    return 0;
  }

  std::int32_t SPEC_READ(std::span<char> buffer, std::span<char> path, std::span<char> spec_code,
                         std::span<char> model_series) override {
    const std::string code = Trim(Arg(spec_code));
    const std::string series = Trim(Arg(model_series));
    const std::vector<std::string>* records = With(Arg(path), kSpecDescriptionLayout, {code});
    if (records == nullptr) return kDiscError;
    const std::string* found = FindFirst(*records, [&](const std::string& r) {
      const std::string own = Trim(GetField(r, kSpecDescriptionFields[0]));
      return Trim(GetField(r, kSpecDescriptionFields[1])) == code &&
             (own.empty() || own == series);
    });
    if (found == nullptr) return kNotFound;
    Answer(buffer, *found);
    return 0;
  }

 private:
  // Slot `slot` of a disc buffer: its bytes up to the slot's NUL, decoded.
  static std::string Slot(std::span<const char> buffer, std::size_t slot, std::size_t width) {
    if (slot * width >= buffer.size()) return "";
    return Arg(buffer.subspan(slot * width, std::min(width, buffer.size() - slot * width)));
  }

  template <typename Pred>
  static const std::string* FindFirst(const std::vector<std::string>& records, Pred pred) {
    auto it = std::find_if(records.begin(), records.end(), pred);
    return it == records.end() ? nullptr : &*it;
  }

  // VIN numbers compare as texts of six characters.
  static bool InRange(const std::string& vin_no, std::string_view start, std::string_view end) {
    return Trim(start) <= vin_no && vin_no <= Trim(end);
  }

  // The change code of the key's VIN in the change-code file at `win_path`: the first record of
  // its VIN type whose range holds its VIN number and whose destination is blank or
  // `destination`, in *found (nullptr when the file holds none). A model without change codes
  // has no such file: nothing at the path is a file without them. False when something is there
  // that cannot be read or is not whole.
  bool LookUpChange(const std::string& win_path, std::string_view key, std::string_view destination,
                    const std::string** found) {
    *found = nullptr;
    if (Absent(win_path)) return true;
    const std::vector<std::string>* records =
        With(win_path, kChangeCodeLayout, {text::vb::Left(key, 11)});
    if (records == nullptr) return false;
    const std::string vin_type = Trim(text::vb::Left(key, 11));
    const std::string vin_no = Trim(text::vb::Mid(key, 12, 6));
    const std::string dest = Trim(destination);
    *found = FindFirst(*records, [&](const std::string& r) {
      const std::string own = Trim(GetField(r, kChangeCodeFields[0]));
      return (own.empty() || own == dest) && Trim(GetField(r, kChangeCodeFields[1])) == vin_type &&
             InRange(vin_no, GetField(r, kChangeCodeFields[2]), GetField(r, kChangeCodeFields[3]));
    });
    return true;
  }

  // Nothing at all at `win_path` on a drive that is there: no file, and no folder or anything
  // else in the file's place (which is a file that cannot be read).
  bool Absent(const std::string& win_path) const {
    core::Result<std::string> host = resolve_(win_path);
    struct stat st {};
    return host.ok() && ::lstat(host.value().c_str(), &st) != 0 && errno == ENOENT;
  }

  // Every non-blank equipment code of a hit (codes of 5 at 1, 7, 13, 19) must be among the
  // vehicle's; without the vehicle's codes every hit fits.
  static bool SpecsFit(std::string_view hit_codes, const std::vector<std::string>& specs,
                       std::int32_t spec_count) {
    if (spec_count <= 0) return true;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string code = Trim(text::vb::Mid(hit_codes, i * 6 + 1, 5));
      if (!code.empty() && std::find(specs.begin(), specs.end(), code) == specs.end()) {
        return false;
      }
    }
    return true;
  }

  // A disc-file record with its fields at the character positions of its byte layout.
  // A byte layout's fields follow each other, so the record is built front to back, each field
  // cut and padded once; a layout whose fields overlap or go back is placed field by field.
  static std::string ByCharacters(const text::Record& record) {
    const text::RecordLayout& layout = record.layout();
    std::string out;
    std::size_t chars = 0;  // the characters in `out`
    for (const text::Field& field : layout.fields) {
      if (field.offset < chars) return ByCharactersOneByOne(record);
      out.append(field.offset - chars, ' ');
      const std::string value = text::vb::Left(record.Get(field), field.width);
      out += value;
      out.append(field.width - text::vb::Len(value), ' ');
      chars = field.offset + field.width;
    }
    if (chars < layout.size) out.append(layout.size - chars, ' ');
    return out;
  }

  static std::string ByCharactersOneByOne(const text::Record& record) {
    const text::RecordLayout& layout = record.layout();
    std::string out(layout.size, ' ');
    for (const text::Field& field : layout.fields) {
      SetField(out, CharField{field.name, field.offset, field.width}, record.Get(field));
    }
    return out;
  }

  // The components of the sets grouped by set, in the order of the headers (each set's in file
  // order): the set dialog pages through them set by set and stops a page at the first
  // component of a later set. A component whose set number no header has comes last.
  static std::vector<text::Record> InSetOrder(const PartSets& sets) {
    std::vector<text::Record> ordered;
    std::vector<bool> taken(sets.parts.size(), false);
    for (const text::Record& head : sets.heads) {
      const std::string set_no = PartKey(head.Get(kHeadSetNo));
      for (std::size_t i = 0; i < sets.parts.size(); ++i) {
        if (!taken[i] && PartKey(sets.parts[i].Get(kPartSetNo)) == set_no) {
          ordered.push_back(sets.parts[i]);
          taken[i] = true;
        }
      }
    }
    for (std::size_t i = 0; i < sets.parts.size(); ++i) {
      if (!taken[i]) ordered.push_back(sets.parts[i]);
    }
    return ordered;
  }

  static std::string Joined(const std::vector<text::Record>& records, std::size_t most) {
    std::string out;
    for (std::size_t i = 0; i < records.size() && i < most; ++i) out += ByCharacters(records[i]);
    return out;
  }

  // The file at `win_path` as `open` reads it from its host path: read at the first call and
  // kept from then on under its Windows path (the drive map is asked only then); nullptr when
  // it cannot be read, which the next call tries again.
  template <typename File, typename Open>
  const File* Kept(std::map<std::string, File>& kept, const std::string& win_path, Open open) {
    auto it = kept.find(win_path);
    if (it == kept.end()) {
      core::Result<std::string> host = resolve_(win_path);
      if (!host.ok()) return nullptr;
      core::Result<File> file = open(host.value());
      if (!file.ok()) return nullptr;
      it = kept.emplace(win_path, std::move(file).value()).first;
    }
    return &it->second;
  }

  // The catalogue file at `win_path`, records of `layout`; nullptr when it cannot be read.
  CatalogFile* Open(const std::string& win_path, const CharLayout& layout) {
    const std::unique_ptr<CatalogFile>* file =
        Kept(files_[&layout], win_path,
             [&](const std::string& host) { return OpenCatalogFile(host, layout); });
    return file == nullptr ? nullptr : file->get();
  }

  // The records of the file at `win_path` whose key is made of `values`, in file order; nullptr
  // when the file cannot be read there.
  const std::vector<std::string>* With(const std::string& win_path, const CharLayout& layout,
                                       std::initializer_list<std::string_view> values) {
    CatalogFile* file = Open(win_path, layout);
    if (file == nullptr) return nullptr;
    core::Result<const std::vector<std::string>*> records =
        file->With(SearchKey(layout, values));
    return records.ok() ? records.value() : nullptr;
  }

  CatalogPathResolver resolve_;
  std::map<const CharLayout*, std::map<std::string, std::unique_ptr<CatalogFile>>> files_;
  std::map<std::string, PartFile> part_files_;
  std::map<std::string, SetFile> set_files_;
};

}  // namespace

std::unique_ptr<CatalogLibrary> NewDiscCatalogLibrary(CatalogPathResolver resolve) {
  return std::make_unique<DiscCatalogLibrary>(std::move(resolve));
}

}  // namespace vorn32
