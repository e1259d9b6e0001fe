/*
 * Builds the record files of an invented vehicle and goods catalogue. Field values are constants
 * or computed from a record's index, so files agree with one another without being read back.
 * WriteSyntheticCatalogue runs the writers in turn; they hand WriteFile a layout, a count and a
 * fill function, and Scrambled supplies the indexes. Shared helpers are what ties the files
 * together: RUBET and SYOTB describe a model through the same Engine, Haikir and Catalog, so a
 * change to a helper moves both sides at once. The functions outside the unnamed namespace let a
 * caller compute the same keys again.
 */
#include "tools/democat/synthetic.h"

#include <cstdio>
#include <vector>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"

namespace democat {
namespace {

using recmgr::RecordBuffer;

constexpr std::size_t kMakers = 20;
constexpr std::size_t kModelsPerCar = 40;
constexpr std::size_t kRecordsPerCode = 4;        // bulbs, batteries, chemicals
constexpr std::size_t kRecordsPerTypeCode = 250;  // other goods
constexpr std::size_t kTypeCodeStride = 8;
// 250 records times a stride of 8 gives 2000 codes. WriteOtherGoods and SyntheticTypeCodeHas both
// rely on this product, so the three constants must change together.
constexpr std::size_t kOtherPartCodes = kRecordsPerTypeCode * kTypeCodeStride;
constexpr std::size_t kNotes = 1000;

// Pads with zeros to at least width but never cuts: Digits(7, 3) is "007" and Digits(1234, 3) is
// "1234". Callers that need an exact width take a remainder first.
std::string Digits(std::size_t value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*zu", width, value);
  return buf;
}

// The first letter changes fastest: 0 is "AA", 1 is "BA", 26 would be "AB". Both characters stay
// letters only below 676.
std::string MakerCode(std::size_t maker) {
  return std::string{static_cast<char>('A' + maker % 26), static_cast<char>('A' + maker / 26)};
}

std::string CarName(std::size_t car) { return std::string("カー").append(Digits(car, 6)); }

// Model 85 belongs to car 2 (85 / 40), hence maker "CA" and "DBA-CA00000085". The whole index is
// in the text, so no two models share a type code.
std::string RubetShakata(std::size_t n) {
  return std::string("DBA-").append(MakerCode(n / kModelsPerCar % kMakers)).append(Digits(n, 8));
}

// Rounds up, so a last, partly filled group still counts: CeilDiv(9, 4) is 3. b must not be zero.
std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// What a vehicle model n is, as RUBET.BTR holds it and as the other goods of its type code
// (SYOTB.BTR) name it, so that the goods of a model fit the model when it is chosen.
std::string Engine(std::size_t n) { return std::string("E").append(Digits(n % 97, 3)); }
std::string Haikir(std::size_t n) { return std::to_string(660 + 100 * (n % 30)); }
const char* Nenryo(std::size_t n) { return n % 5 == 0 ? "軽油" : "ガソリン"; }
// Depends on the car alone, so the 40 models of a car share it: models 80 to 119 all get "CA0002".
// Kataren yields the same four digits without the maker.
std::string Catalog(std::size_t n) {
  const std::size_t car = n / kModelsPerCar;
  return MakerCode(car % kMakers) + Digits(car % 10000, 4);
}
std::string Kataren(std::size_t n) { return Digits(n / kModelsPerCar % 10000, 4); }
// The model whose goods the records of type code t are: its own, or for the longer type code
// the model of the type code it begins with.
std::size_t ModelOfTypeCode(std::size_t t) { return t % 10 == 9 ? t - 1 : t; }

char Letter(GoodsKind kind) {
  switch (kind) {
    case GoodsKind::kBulb:
      return 'B';
    case GoodsKind::kBattery:
      return 'T';
    case GoodsKind::kChemical:
      return 'C';
    case GoodsKind::kOther:
      break;
  }
  return 'S';
}

// The goods code of a part code: the kind's two digits ("03" bulbs, "09" batteries, "07"
// chemicals, anything else other goods) and a third.
std::string GoodsCode(GoodsKind kind, std::size_t c) {
  static constexpr const char* kOtherKinds[] = {"01", "05", "11", "V1"};
  std::string two = kind == GoodsKind::kBulb       ? "03"
                    : kind == GoodsKind::kBattery  ? "09"
                    : kind == GoodsKind::kChemical ? "07"
                                                   : kOtherKinds[c % 4];
  // The two remainders run independently, so the codes repeat after 28 part codes for other goods
  // and after 7 for the keyed kinds. Other goods code 5 gets "05" and then 5 % 7 + 1, which is
  // "056".
  return two + std::to_string(c % 7 + 1);
}

// A goods number in its stored form: ten characters and two blanks.
std::string GoodsNumber(char prefix, std::size_t n) {
  return std::string(1, prefix).append(Digits(n, 9)).append("  ");
}

// Goods number of record r of part code c of a keyed kind: one per code, and for every seventh
// code another on its last record.
std::string KeyedGoodsNumber(char prefix, std::size_t c, std::size_t r) {
  // Doubling c keeps the odd numbers free for the second goods number. Code 6 has number 12 on
  // records 0 to 2 and 13 on record 3, while code 7 starts at 14. A catalogue that ends before the
  // fourth record of such a code leaves it with one number.
  const bool other = c % 7 == 6 && r == kRecordsPerCode - 1;
  return GoodsNumber(prefix, c * 2 + (other ? 1 : 0));
}

// The product is reduced before 100 is added, so prices run from 100 to 9999: n = 300 gives 11100
// % 9900 + 100, or "0001300".
std::string Price(std::size_t n) { return Digits(100 + n * 37 % 9900, 7); }

// The remainder keeps every code within the notes that WriteLookups puts into TKEXT, so a goods
// record always names an existing note.
std::string NoteCode(std::size_t n) { return "N" + Digits(n % kNotes, 3); }

// Visits 0..n-1 in a scrambled but fixed order, so that files are not built in key order.
template <typename F>
core::Status Scrambled(std::size_t n, F&& visit) {
  // With n = 0 the gcd below would equal step itself and the search for 1 would not end sensibly.
  if (n == 0) return core::Status::Ok();
  // A step coprime to n walks every index exactly once.
  std::size_t step = 7919;
  // Euclid's algorithm; the last divisor that is not zero is the result.
  auto gcd = [](std::size_t a, std::size_t b) {
    while (b != 0) {
      std::size_t t = a % b;
      a = b;
      b = t;
    }
    return a;
  };
  while (gcd(step, n) != 1) ++step;
  // For n = 1000 the step 7919 is already coprime, and the visits go 0, 919, 838 and so on. The
  // first failing visit ends the walk and its status is returned.
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (core::Status s = visit(at); !s.ok()) return s;
    at = (at + step) % n;
  }
  return core::Status::Ok();
}

// Creates the file that Layout names, inserts count records and commits. Commit is reached only
// when all inserts succeeded; any earlier failure is returned instead. fill receives the index and
// a cleared buffer, and runs only during this call, so it may capture locals by reference.
template <typename Layout, typename Fill>
core::Status WriteFile(const std::string& dir, std::size_t count, Fill&& fill) {
  auto writer = recmgr::RecordFileWriter::Create(dir + "/" + std::string(Layout::kFileName),
                                                 recmgr::SpecOf(recmgr::InfoOf<Layout>()));
  if (!writer.ok()) return writer.status();
  RecordBuffer<Layout> rec;
  core::Status s = Scrambled(count, [&](std::size_t n) {
    // One buffer serves all records, so it must be emptied each time. Otherwise a car with one
    // displacement would keep the others of the car written before it.
    rec.Clear();
    fill(n, rec);
    return writer.value()->Insert(rec.view());
  });
  if (!s.ok()) return s;
  return writer.value()->Commit();
}

core::Status WriteVehicles(const std::string& dir, std::size_t size) {
  using recmgr::KycrnRecord;
  using recmgr::MkrnmRecord;
  using recmgr::RubetRecord;
  // The last model, size - 1, always finds its car. When size is a multiple of 40 there is one car
  // more than the models use: size 80 gives cars 0, 1 and 2, and car 2 has no model.
  const std::size_t cars = size / kModelsPerCar + 1;
  core::Status s = WriteFile<MkrnmRecord>(dir, kMakers, [](std::size_t m, auto& r) {
    r.Set(MkrnmRecord::kORDER, Digits(m + 1, 2));
    r.Set(MkrnmRecord::kMKRCODE, MakerCode(m));
    r.Set(MkrnmRecord::kMKRNAME, std::string("メーカー").append(Digits(m + 1, 2)));
  });
  if (!s.ok()) return s;
  s = WriteFile<KycrnRecord>(dir, cars, [](std::size_t c, auto& r) {
    r.Set(KycrnRecord::kMKRCODE, MakerCode(c % kMakers));
    r.Set(KycrnRecord::kSHANAME, CarName(c));
    // Between one and four displacements, with COUNT matching the entries set below. Car 5 has
    // two: 5 % 3 is 2, so they are 860 and 1260.
    std::size_t n = c % 4 + 1;
    r.Set(KycrnRecord::kCOUNT, Digits(n, 2));
    for (std::size_t i = 0; i < n; ++i) {
      r.Set(KycrnRecord::kHAIKIR, std::to_string(660 + 400 * i + 100 * (c % 3)), i);
    }
  });
  if (!s.ok()) return s;
  return WriteFile<RubetRecord>(dir, size, [](std::size_t n, auto& r) {
    std::size_t car = n / kModelsPerCar;
    r.Set(RubetRecord::kRUIBETU, SyntheticRuibetu(n));
    r.Set(RubetRecord::kMKRCODE, MakerCode(car % kMakers));
    r.Set(RubetRecord::kSHANAME, CarName(car));
    r.Set(RubetRecord::kSHAKATA, RubetShakata(n));
    r.Set(RubetRecord::kENGINE, Engine(n));
    r.Set(RubetRecord::kHAIKIR, Haikir(n));
    r.Set(RubetRecord::kNENRYO, Nenryo(n));
    // The last two digits stay within 01 to 12 and the first four run from 1990 to 2019: n = 35
    // gives 199001 + 500 + 11 = 199512. Adding 500 then moves the end five years on, to 200012.
    std::size_t from = 199001 + (n % 30) * 100 + n % 12;
    r.Set(RubetRecord::kSAIYOU, std::to_string(from));
    r.Set(RubetRecord::kHAISHI, std::to_string(from + 500));
    // Each model gets a block of ten numbers, 0000850 to 0000859 for model 85. Both ends wrap at
    // the same model, after a million, so a block is never split.
    r.Set(RubetRecord::kVINFROM, Digits(n * 10 % 10000000, 7));
    r.Set(RubetRecord::kVINTO, Digits((n * 10 + 9) % 10000000, 7));
    r.Set(RubetRecord::kBODY, n % 2 ? "セダン" : "ワゴン");
    r.Set(RubetRecord::kGRADE, std::string("G").append(std::to_string(n % 9)));
    r.Set(RubetRecord::kMISSION, n % 3 ? "CVT" : "6MT");
    r.Set(RubetRecord::kSHIFT, "フロア");
    r.Set(RubetRecord::kDOOR, std::to_string(n % 2 + 4));
    // Catalogue and series must come from the same helpers that WriteOtherGoods calls, or the
    // goods of a model would no longer match it.
    r.Set(RubetRecord::kCATALOG, Catalog(n));
    r.Set(RubetRecord::kKATAREN, Kataren(n));
  });
}

core::Status WritePartCodes(const std::string& dir, std::size_t size) {
  using recmgr::PcdnmRecord;
  const GoodsKind kinds[] = {GoodsKind::kBulb, GoodsKind::kBattery, GoodsKind::kChemical,
                             GoodsKind::kOther};
  // Lists the codes of all kinds one after another, so that a single index can run over the whole
  // file. Size 10 gives 3 + 3 + 3 + 10 = 19 entries.
  std::vector<std::pair<GoodsKind, std::size_t>> codes;
  for (GoodsKind kind : kinds) {
    for (std::size_t c = 0; c < SyntheticPartCodes(kind, size); ++c) codes.emplace_back(kind, c);
  }
  return WriteFile<PcdnmRecord>(dir, codes.size(), [&](std::size_t i, auto& r) {
    const auto [kind, c] = codes[i];
    r.Set(PcdnmRecord::kSHOCODE, GoodsCode(kind, c));
    r.Set(PcdnmRecord::kPARTSNO, SyntheticPartCode(kind, c));
    r.Set(PcdnmRecord::kPTSNAME, std::string("部品名称").append(SyntheticPartCode(kind, c)));
  });
}

// The three files share one scheme: record n belongs to part code n / 4 and is number n % 4 within
// it, so record 9 is the second record of code 2. The last code has fewer than four records when
// size is not a multiple of 4.
core::Status WriteKeyedGoods(const std::string& dir, std::size_t size) {
  using recmgr::Bat01Record;
  using recmgr::Blv01Record;
  using recmgr::Chm01Record;
  core::Status s = WriteFile<Blv01Record>(dir, size, [](std::size_t n, auto& r) {
    const std::size_t c = n / kRecordsPerCode;
    const std::size_t k = n % kRecordsPerCode;
    r.Set(Blv01Record::kSHOCODE, GoodsCode(GoodsKind::kBulb, c));
    r.Set(Blv01Record::kPARTSNO, SyntheticPartCode(GoodsKind::kBulb, c));
    r.Set(Blv01Record::kBLVCODE1, "1");
    r.Set(Blv01Record::kKYUNAME, "球" + Digits(c % 50, 2));
    r.Set(Blv01Record::kYOUTO, "用途" + Digits(k, 2));
    r.Set(Blv01Record::kILSTNO, Digits(k + 1, 2));
    // The prefix letter separates the kinds, since their numbers overlap. 'L' must stay the same
    // as in WriteLookups, which builds the bulb numbers again.
    r.Set(Blv01Record::kBXMRBNO, KeyedGoodsNumber('L', c, k));
    r.Set(Blv01Record::kVOLT, "12");
    r.Set(Blv01Record::kWATT1, std::to_string(5 + c % 50));
    r.Set(Blv01Record::kWATT2, c % 3 == 0 ? "5" : "");
    r.Set(Blv01Record::kKUCGNAME, "口金" + Digits(c % 20, 2));
    r.Set(Blv01Record::kCRYBALL, "クリア");
    r.Set(Blv01Record::kKOUSHOKU, "白");
    r.Set(Blv01Record::kTOKKI, "特記" + Digits(c, 6));
    r.Set(Blv01Record::kSOUBETU, "1");
    r.Set(Blv01Record::kPRICE, Price(c));
    r.Set(Blv01Record::kJYOUKEN, "1");
  });
  if (!s.ok()) return s;
  s = WriteFile<Bat01Record>(dir, size, [](std::size_t n, auto& r) {
    const std::size_t c = n / kRecordsPerCode;
    const std::size_t k = n % kRecordsPerCode;
    r.Set(Bat01Record::kSHOCODE, GoodsCode(GoodsKind::kBattery, c));
    r.Set(Bat01Record::kPARTSNO, SyntheticPartCode(GoodsKind::kBattery, c));
    r.Set(Bat01Record::kRLSEL, k % 2 ? "R" : "L");
    r.Set(Bat01Record::kBXMRBNO, KeyedGoodsNumber('B', c, k));
    r.Set(Bat01Record::kJISKATA, std::to_string(40 + c % 60) + "B19L");
    r.Set(Bat01Record::kTANKBN, "1");
    // The record's position is part of the remark, so the four records of a battery code differ in
    // it; the bulb remark is the same for all four.
    r.Set(Bat01Record::kTOKKI, "特記" + Digits(c, 6) + "-" + Digits(k, 1));
    r.Set(Bat01Record::kSOUBETU, "1");
    r.Set(Bat01Record::kPRICE, Price(c));
    r.Set(Bat01Record::kJYOUKEN, "1");
  });
  if (!s.ok()) return s;
  return WriteFile<Chm01Record>(dir, size, [](std::size_t n, auto& r) {
    const std::size_t c = n / kRecordsPerCode;
    const std::size_t k = n % kRecordsPerCode;
    r.Set(Chm01Record::kSHOCODE, GoodsCode(GoodsKind::kChemical, c));
    r.Set(Chm01Record::kPARTSNO, SyntheticPartCode(GoodsKind::kChemical, c));
    r.Set(Chm01Record::kNISUGATA, "荷姿" + Digits(k, 2));
    r.Set(Chm01Record::kNAIYOU, "内容" + Digits(c % 100, 2));
    r.Set(Chm01Record::kMKRNAME, "メーカー" + Digits(c % kMakers, 2));
    r.Set(Chm01Record::kBXMRBNO, KeyedGoodsNumber('K', c, k));
    r.Set(Chm01Record::kJUNBNO, "J" + Digits(c, 9));
    r.Set(Chm01Record::kKONTANI, "12");
    r.Set(Chm01Record::kTOKKI, "特記" + Digits(c, 6));
    r.Set(Chm01Record::kSOUBETU, "1");
    r.Set(Chm01Record::kPRICE, Price(c));
    r.Set(Chm01Record::kJYOUKEN, "1");
  });
}

core::Status WriteOtherGoods(const std::string& dir, std::size_t size) {
  using recmgr::SyotbRecord;
  return WriteFile<SyotbRecord>(dir, size, [](std::size_t n, auto& r) {
    const std::size_t t = n / kRecordsPerTypeCode;
    // Steps through the part codes by eight, starting at the remainder of t. Record 2755 is record
    // 5 of type code 11, so c is 5 * 8 + 3 = 43. The highest result is 249 * 8 + 7 = 1999.
    // SyntheticTypeCodeHas reverses this formula and must change with it.
    const std::size_t c = n % kRecordsPerTypeCode * kTypeCodeStride + t % kTypeCodeStride;
    // Type code number t stands for vehicle model t, so only the first models of RUBET, one per
    // 250 records, have other goods. For t = 19 the model is 18.
    const std::size_t model = ModelOfTypeCode(t);
    r.Set(SyotbRecord::kSHANAME, CarName(model / kModelsPerCar));
    r.Set(SyotbRecord::kSHAKATA, SyntheticTypeCode(t));
    r.Set(SyotbRecord::kSHOCODE, GoodsCode(GoodsKind::kOther, c));
    r.Set(SyotbRecord::kPARTSNO, SyntheticPartCode(GoodsKind::kOther, c));
    r.Set(SyotbRecord::kBXMRBNO, GoodsNumber('O', c));
    r.Set(SyotbRecord::kENGINE, Engine(model));
    r.Set(SyotbRecord::kHAIKIR, Haikir(model));
    r.Set(SyotbRecord::kNENRYO, Nenryo(model));
    // This period and the number range below span everything WriteVehicles produces, so neither
    // sets a goods record apart from its model.
    r.Set(SyotbRecord::kSAIYO, "199001");
    r.Set(SyotbRecord::kHAISHI, "203012");
    r.Set(SyotbRecord::kJUNBNO, "J" + Digits(n, 9));
    r.Set(SyotbRecord::kHANEXT, "000");
    r.Set(SyotbRecord::kTOKEXT, NoteCode(n));
    r.Set(SyotbRecord::kUSESRY, "001");
    r.Set(SyotbRecord::kCATALOG, Catalog(model));
    r.Set(SyotbRecord::kKATAREN, Kataren(model));
    r.Set(SyotbRecord::kVINFROM, "0000000");
    r.Set(SyotbRecord::kVINTO, "9999999");
    r.Set(SyotbRecord::kSOUBETU, "1");
    r.Set(SyotbRecord::kPRICE, Price(c));
    r.Set(SyotbRecord::kJYOUKEN, "1");
  });
}

// The look-ups beside the goods: notes, commercial numbers (every third bulb goods number) and
// the maker's genuine part numbers of the bulbs.
core::Status WriteLookups(const std::string& dir, std::size_t size) {
  using recmgr::Blv02Record;
  using recmgr::SihanRecord;
  using recmgr::TkextRecord;
  const std::size_t bulbs = SyntheticPartCodes(GoodsKind::kBulb, size);
  core::Status s = WriteFile<TkextRecord>(dir, kNotes, [](std::size_t n, auto& r) {
    r.Set(TkextRecord::kTOKEXT, NoteCode(n));
    r.Set(TkextRecord::kTEXT1, "注記" + Digits(n, 3));
    r.Set(TkextRecord::kTEXT2, "注記の続き" + Digits(n, 3));
  });
  if (!s.ok()) return s;
  s = WriteFile<SihanRecord>(dir, CeilDiv(bulbs, 3), [](std::size_t n, auto& r) {
    // Entry n belongs to bulb code 3n, and the further factor 2 is the doubling in
    // KeyedGoodsNumber. Seven bulb codes give three entries, for codes 0, 3 and 6, numbered 0, 6
    // and 12.
    r.Set(SihanRecord::kBXMRBNO, GoodsNumber('L', n * 3 * 2));
    r.Set(SihanRecord::kSHNBUBAN, "S" + Digits(n, 9), 0);
    r.Set(SihanRecord::kSHNMNAME, "市販メーカー", 0);
  });
  if (!s.ok()) return s;
  return WriteFile<Blv02Record>(dir, bulbs, [](std::size_t c, auto& r) {
    r.Set(Blv02Record::kMKRCODE, kSyntheticMaker);
    // Only the even, first goods number of a code is entered; the second number of every seventh
    // code has no genuine part number here.
    r.Set(Blv02Record::kBXMRBNO, GoodsNumber('L', c * 2));
    r.Set(Blv02Record::kJUNBNO, "G" + Digits(c, 12));
  });
}

}  // namespace

std::string SyntheticRuibetu(std::size_t n) {
  // Models 10k and 10k+1 share a number; the rest have their own.
  std::size_t number = n % 10 == 1 ? n - 1 : n;
  // The last two decimal digits are padded to four on their own: model 12345 becomes "00123" and
  // "0045". The length stays at nine characters below ten million models.
  return Digits(number / 100, 5) + Digits(number % 100, 4);
}

std::size_t SyntheticPartCodes(GoodsKind kind, std::size_t size) {
  if (kind == GoodsKind::kOther) return std::min(kOtherPartCodes, size);
  return CeilDiv(size, kRecordsPerCode);
}

std::string SyntheticPartCode(GoodsKind kind, std::size_t c) {
  return std::string(1, Letter(kind)).append(Digits(c, 6));
}

std::size_t SyntheticTypeCodes(std::size_t size) { return CeilDiv(size, kRecordsPerTypeCode); }

// Number 19 becomes "DBA-AA00000018A", which sorts after number 18 and starts with all of its
// text.
std::string SyntheticTypeCode(std::size_t t) {
  // Every tenth is filed as a longer code that begins with the one before it.
  return t % 10 == 9 ? RubetShakata(t - 1) + "A" : RubetShakata(t);
}

// Works out the record that would hold c under t and asks whether the file reaches it. For t = 11
// and c = 43 the remainders agree at 3 and the record is 2750 + 5, so size must be above 2755.
bool SyntheticTypeCodeHas(std::size_t size, std::size_t t, std::size_t c) {
  return c % kTypeCodeStride == t % kTypeCodeStride && c < kOtherPartCodes &&
         t * kRecordsPerTypeCode + c / kTypeCodeStride < size;
}

core::Status WriteSyntheticCatalogue(const std::string& dir, std::size_t size) {
  // The writers share one signature, which lets the list hold them as function pointers. The first
  // failure stops the run, and files committed before it stay in the directory.
  for (auto write : {WriteVehicles, WritePartCodes, WriteKeyedGoods, WriteOtherGoods,
                     WriteLookups}) {
    if (core::Status s = write(dir, size); !s.ok()) return s;
  }
  return core::Status::Ok();
}

}  // namespace democat
