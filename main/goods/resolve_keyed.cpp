// The bulb, battery and chemical resolvers: the common resolution with each kind's distinct
// fields and columns.
#include "main/common/bas_common.h"
#include "main/goods/resolve_common.h"
#include "main/goods/resolvers.h"

namespace goods {
namespace {
namespace vb = text::vb;
using recmgr::Bat01Record;
using recmgr::Blv01Record;
using recmgr::Chm01Record;
using recmgr::RecordBuffer;

// Supplies what the shared ResolveKeyedGoods needs to know about bulbs, batteries and chemicals,
// and passes it on from three thin entry points. Each kind is a KeyedKind: the state buffer for
// its records, a comparison of two records, a writer that fills the estimate line with prices, and
// a shorter writer without them. The kinds are function-local statics, so each is built at its
// first use and the reference handed out stays valid. The lambdas capture nothing; all they work
// on comes in as arguments, and columns go out through the FieldWriter.
std::string Rating(const RecordBuffer<Blv01Record>& r) {
  const std::string rating = FormatBulbRating(r.Get(Blv01Record::kVOLT), r.Get(Blv01Record::kWATT1),
                                              r.Get(Blv01Record::kWATT2));
  // BLTWAT takes at most 10 characters: "12V-21/5W" passes whole, while "24V-100/90W" has 11 and
  // loses its final W. If the cut gives no value, the uncut rating is used.
  return common::AnsiLeft(rating, 10).value_or(rating);
}

const KeyedKind<Blv01Record>& BulbKind() {
  static const KeyedKind<Blv01Record> kind{
      &common::BxmrState::gudtBlv01,
      [](const RecordBuffer<Blv01Record>& a, const RecordBuffer<Blv01Record>& b) {
        using R = Blv01Record;
        // Two bulb records count as the same goods only when all ten fields agree. Price, SOUBETU
        // and ALTBNO are not compared, so records differing only there still compare equal.
        return SameTrimmed(a, b, R::kBXMRBNO) && SameTrimmed(a, b, R::kBLVCODE1) &&
               SameTrimmed(a, b, R::kYOUTO) && SameTrimmed(a, b, R::kILSTNO) &&
               SameTrimmed(a, b, R::kWATT1) && SameTrimmed(a, b, R::kWATT2) &&
               SameTrimmed(a, b, R::kKUCGNAME) && SameTrimmed(a, b, R::kCRYBALL) &&
               SameTrimmed(a, b, R::kBLVCODE2) && SameTrimmed(a, b, R::kTOKKI);
      },
      [](common::Bxmr& b, FieldWriter& w, const RecordBuffer<Blv01Record>& r, double quantity) {
        using R = Blv01Record;
        // The number is kept as the record stores it, because both SetGoodsNumberColumns and
        // GenuineNumber start from that form.
        const std::string number = r.Get(R::kBXMRBNO);
        // Price is needed as a number for SUBCALC and as text for TEKIYOU, so it is converted once
        // here. At 1200 with a quantity of 2, SUBCALC becomes 2400 while TEKIYOU shows the single
        // price.
        const double price = PriceValue(r.Raw(R::kPRICE));
        w.Set("PARTSNO", r.Get(R::kPARTSNO)).Set("SHOCODE", r.Get(R::kSHOCODE));
        SetGoodsNumberColumns(b, w, number);
        w.Set("JUNBNO", GenuineNumber(b, w, number))
            .Set("SOUBETU", r.Get(R::kSOUBETU))
            .Set("TEKIYOU", FormatPrice(price))
            .Set("SUBCALC", price * quantity)
            .Set("JYOUKEN", r.Get(R::kJYOUKEN))
            .Set("KYUNAME", r.Get(R::kKYUNAME))
            .Set("YOUTO", r.Get(R::kYOUTO))
            .Set("BLTWAT", Rating(r))
            .Set("KUCGNAME", r.Get(R::kKUCGNAME))
            .Set("CRYBALL", r.Get(R::kCRYBALL))
            .Set("KOUSHOKU", r.Get(R::kKOUSHOKU))
            .Set("TOKKI", r.Get(R::kTOKKI))
            .Set("HONFLG", "1");
        SetAltColumns(w, r.Get(R::kALTBNO));
        w.Set("SHIKIBETU", "Ｐ");
      },
      [](common::Bxmr& b, FieldWriter& w, const RecordBuffer<Blv01Record>& r) {
        using R = Blv01Record;
        // This writer gets no quantity and sets no price columns. It puts the display form
        // straight into BXMRBNO, but GenuineNumber still receives the stored form.
        const std::string number = r.Get(R::kBXMRBNO);
        w.Set("BXMRBNO", common::DisplayBxmrNo(number))
            .Set("JUNBNO", GenuineNumber(b, w, number))
            .Set("KYUNAME", r.Get(R::kKYUNAME))
            .Set("YOUTO", r.Get(R::kYOUTO))
            .Set("BLTWAT", Rating(r))
            .Set("KUCGNAME", r.Get(R::kKUCGNAME))
            .Set("CRYBALL", r.Get(R::kCRYBALL))
            .Set("KOUSHOKU", r.Get(R::kKOUSHOKU))
            .Set("TOKKI", r.Get(R::kTOKKI));
      }};
  return kind;
}

// "左" for L, "右" for R; empty for anything else (the column is then not written).
std::string Side(const RecordBuffer<Bat01Record>& r) {
  const std::string side = r.Get(Bat01Record::kRLSEL);
  if (side == "L") return "左";
  if (side == "R") return "右";
  return "";
}

// Follows the bulb pattern with fewer distinguishing fields. RLSEL is the one column written
// conditionally, which is why the chains of Set calls are broken around it in both writers.
const KeyedKind<Bat01Record>& BatteryKind() {
  static const KeyedKind<Bat01Record> kind{
      &common::BxmrState::gudtBat01,
      [](const RecordBuffer<Bat01Record>& a, const RecordBuffer<Bat01Record>& b) {
        using R = Bat01Record;
        // Number, JISKATA and TOKKI together identify a battery; a difference in price or SOUBETU
        // does not make another one.
        return SameTrimmed(a, b, R::kBXMRBNO) && SameTrimmed(a, b, R::kJISKATA) &&
               SameTrimmed(a, b, R::kTOKKI);
      },
      [](common::Bxmr& b, FieldWriter& w, const RecordBuffer<Bat01Record>& r, double quantity) {
        using R = Bat01Record;
        const std::string number = r.Get(R::kBXMRBNO);
        const double price = PriceValue(r.Raw(R::kPRICE));
        w.Set("PARTSNO", r.Get(R::kPARTSNO)).Set("SHOCODE", r.Get(R::kSHOCODE));
        SetGoodsNumberColumns(b, w, number);
        w.Set("JUNBNO", GenuineNumber(b, w, number))
            .Set("SOUBETU", r.Get(R::kSOUBETU))
            .Set("TEKIYOU", FormatPriceRight10(price))
            .Set("SUBCALC", price * quantity)
            .Set("JISKATA", r.Get(R::kJISKATA));
        // The emptiness test keeps an unknown side from overwriting RLSEL with an empty text.
        if (const std::string side = Side(r); !side.empty()) w.Set("RLSEL", side);
        w.Set("TOKKI", r.Get(R::kTOKKI)).Set("HONFLG", "1");
        SetAltColumns(w, r.Get(R::kALTBNO));
        w.Set("SHIKIBETU", "Ｐ");
      },
      [](common::Bxmr&, FieldWriter& w, const RecordBuffer<Bat01Record>& r) {
        using R = Bat01Record;
        w.Set("BXMRBNO", common::DisplayBxmrNo(r.Get(R::kBXMRBNO)))
            .Set("JISKATA", r.Get(R::kJISKATA));
        if (const std::string side = Side(r); !side.empty()) w.Set("RLSEL", side);
        w.Set("TOKKI", r.Get(R::kTOKKI));
      }};
  return kind;
}

// Differs from the other two kinds in that JUNBNO is a field of the record itself, so neither
// writer calls GenuineNumber.
const KeyedKind<Chm01Record>& ChemicalKind() {
  static const KeyedKind<Chm01Record> kind{
      &common::BxmrState::gudtChm01,
      [](const RecordBuffer<Chm01Record>& a, const RecordBuffer<Chm01Record>& b) {
        using R = Chm01Record;
        // JUNBNO takes part in the comparison here, as do NISUGATA and KONTANI: the same goods
        // number in another packing or unit value is a different choice.
        return SameTrimmed(a, b, R::kBXMRBNO) && SameTrimmed(a, b, R::kNISUGATA) &&
               SameTrimmed(a, b, R::kJUNBNO) && SameTrimmed(a, b, R::kKONTANI) &&
               SameTrimmed(a, b, R::kTOKKI);
      },
      [](common::Bxmr& b, FieldWriter& w, const RecordBuffer<Chm01Record>& r, double quantity) {
        using R = Chm01Record;
        const double price = PriceValue(r.Raw(R::kPRICE));
        w.Set("PARTSNO", r.Get(R::kPARTSNO)).Set("SHOCODE", r.Get(R::kSHOCODE));
        SetGoodsNumberColumns(b, w, r.Get(R::kBXMRBNO));
        // Copied from the record, where the bulb and battery writers derive this column from the
        // goods number.
        w.Set("JUNBNO", r.Get(R::kJUNBNO))
            .Set("SOUBETU", r.Get(R::kSOUBETU))
            .Set("TEKIYOU", FormatPriceRight10(price))
            .Set("SUBCALC", price * quantity)
            .Set("JYOUKEN", r.Get(R::kJYOUKEN))
            .Set("MKRNAME", r.Get(R::kMKRNAME))
            .Set("NISUGATA", r.Get(R::kNISUGATA))
            .Set("NAIYOU", r.Get(R::kNAIYOU))
            .Set("KONTANI", r.Get(R::kKONTANI))
            .Set("TOKKI", r.Get(R::kTOKKI))
            .Set("HONFLG", "1");
        SetAltColumns(w, r.Get(R::kALTBNO));
        w.Set("SHIKIBETU", "Ｐ");
      },
      [](common::Bxmr&, FieldWriter& w, const RecordBuffer<Chm01Record>& r) {
        using R = Chm01Record;
        w.Set("BXMRBNO", common::DisplayBxmrNo(r.Get(R::kBXMRBNO)))
            .Set("JUNBNO", r.Get(R::kJUNBNO))
            .Set("MKRNAME", r.Get(R::kMKRNAME))
            .Set("NISUGATA", r.Get(R::kNISUGATA))
            .Set("NAIYOU", r.Get(R::kNAIYOU))
            .Set("KONTANI", r.Get(R::kKONTANI))
            .Set("TOKKI", r.Get(R::kTOKKI));
      }};
  return kind;
}

}  // namespace

// Trims the three parts before testing them, so a field of blanks counts as missing. The result
// may exceed 10 characters; Rating does the cutting for the column.
std::string FormatBulbRating(std::string_view volt, std::string_view watt1,
                             std::string_view watt2) {
  const std::string v = vb::Trim(volt), w1 = vb::Trim(watt1), w2 = vb::Trim(watt2);
  // A second wattage alone is not enough: "12", "", "5" gives ten blanks just as three empty parts
  // do.
  if (v.empty() || w1.empty()) return std::string(10, ' ');
  if (w2.empty()) return v + "V-" + w1 + "W";
  return v + "V-" + w1 + "/" + w2 + "W";
}

// The return value is the shared routine's, passed on unchanged, as in the two resolvers below.
std::int16_t ResolveBulbGoods(common::Bxmr& b, std::int16_t cid) {
  return ResolveKeyedGoods(b, cid, BulbKind());
}

std::int16_t ResolveBatteryGoods(common::Bxmr& b, std::int16_t cid) {
  return ResolveKeyedGoods(b, cid, BatteryKind());
}

std::int16_t ResolveChemicalGoods(common::Bxmr& b, std::int16_t cid) {
  return ResolveKeyedGoods(b, cid, ChemicalKind());
}

}  // namespace goods
