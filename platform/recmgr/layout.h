// Record layouts of the catalogue files: the one table of field names, offsets, widths and keys.
//
// Every record is a fixed-width block of Shift-JIS text. Each record type below is a struct of
// constexpr fields (kRUIBETU, kVINTO, ...), its record size, its file name and its keys. The
// program's record buffers (RecordBuffer<RubetRecord> gudtRubet), the record-file tool and the
// demo catalogue all lay records out from these tables; nothing else states an offset.
//
// Repeated fields (the goods codes of a CRSHN record, the displacements of a KYCRN record, the
// entries of a SIHAN record, the two replacement blocks of a POEXT record) are one Field with a
// count and a stride; entry n starts at offset + n * stride.
#ifndef PLATFORM_RECMGR_LAYOUT_H_
#define PLATFORM_RECMGR_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace recmgr {

// Offsets and widths count bytes, not characters: in Shift-JIS one character may take two bytes,
// so a 20-byte field holds at most ten of those. The name is a view, and the tables below give it
// string literals, which outlive every use.
struct Field {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  std::size_t count = 1;   // entries of a repeated field
  // Measured from start to start, so it may be larger than the width when several repeated fields
  // interleave. With the default of 0, entry 0 lies at the offset itself; a count above 1 needs a
  // stride of at least the width, or the entries overlap and the check in layout.cpp stops the
  // build.
  std::size_t stride = 0;  // distance in bytes between entries of a repeated field

  // REQUIRES: index < count
  constexpr std::size_t OffsetOf(std::size_t index) const { return offset + index * stride; }
};

// A run of bytes of the record, counted from the record's start and not from the start of the key
// value.
struct KeySegment {
  std::size_t offset;
  std::size_t length;
};

// One key of a record file: its number, up to four segments compared in order as one byte string,
// and whether several records may share a value.
struct KeyDef {
  // The name callers know the key by, not its position in kKeys: RubetRecord has the numbers 0, 2
  // and 11 at positions 0, 1 and 2. FileReader::KeySlot goes from the number to the position.
  int16_t number;
  std::array<KeySegment, 4> segments;
  // Only this many segments count; the ones after them are zero and must not be read as a segment
  // at offset 0.
  std::size_t segment_count;
  // True when several records may share a value, so a reader has to expect a run of equal entries
  // and not just one.
  bool duplicates;

  // The length of the key value once its segments are joined, which is also the length a value
  // handed to FileReader::LowerBound must have. For key 2 of SyotbRecord it is 18 + 7 = 25.
  constexpr std::size_t Width() const {
    std::size_t w = 0;
    for (std::size_t i = 0; i < segment_count; ++i) w += segments[i].length;
    return w;
  }
};

// Takes the offset and width from the field, so a key follows when its field moves. Count and
// stride are not looked at: given a repeated field, the key would cover entry 0 alone.
constexpr KeyDef Key1(int16_t number, const Field& f, bool duplicates) {
  return KeyDef{number, {KeySegment{f.offset, f.width}}, 1, duplicates};
}
// The order of a and b is the order of comparison: b decides only between records whose a is
// equal. The two fields need not touch in the record, as the segments are joined only in the key
// value.
constexpr KeyDef Key2(int16_t number, const Field& a, const Field& b, bool duplicates) {
  return KeyDef{
      number, {KeySegment{a.offset, a.width}, KeySegment{b.offset, b.width}}, 2, duplicates};
}

// Names for the last argument of Key1 and Key2, so that a key table reads without looking up what
// a bare true means.
inline constexpr bool kDup = true;
inline constexpr bool kUnique = false;

// --- Vehicle catalogue -------------------------------------------------------------------------

struct RubetRecord {
  static constexpr std::string_view kTypeName = "RubetRecord";
  static constexpr std::string_view kFileName = "RUBET.BTR";
  // Stated on its own and not summed from the fields, so that the check in layout.cpp has
  // something to compare with: the last field, KATAREN, ends at 145 + 4 = 149. A field made wider
  // means moving all the offsets after it and this size.
  static constexpr std::size_t kSize = 149;
  static constexpr Field kRUIBETU{"RUIBETU", 0, 9};
  static constexpr Field kMKRCODE{"MKRCODE", 9, 2};
  static constexpr Field kSHANAME{"SHANAME", 11, 20};
  static constexpr Field kSHAKATA{"SHAKATA", 31, 18};
  static constexpr Field kENGINE{"ENGINE", 49, 8};
  static constexpr Field kHAIKIR{"HAIKIR", 57, 8};
  static constexpr Field kNENRYO{"NENRYO", 65, 8};
  static constexpr Field kSAIYOU{"SAIYOU", 73, 6};
  static constexpr Field kHAISHI{"HAISHI", 79, 6};
  static constexpr Field kVINFROM{"VINFROM", 85, 7};
  static constexpr Field kVINTO{"VINTO", 92, 7};
  static constexpr Field kBODY{"BODY", 99, 8};
  static constexpr Field kGRADE{"GRADE", 107, 8};
  static constexpr Field kMISSION{"MISSION", 115, 8};
  static constexpr Field kSHIFT{"SHIFT", 123, 8};
  static constexpr Field kDOOR{"DOOR", 131, 8};
  static constexpr Field kCATALOG{"CATALOG", 139, 6};
  static constexpr Field kKATAREN{"KATAREN", 145, 4};
  static constexpr std::array kFields{kRUIBETU, kMKRCODE, kSHANAME, kSHAKATA, kENGINE,  kHAIKIR,
                                      kNENRYO,  kSAIYOU,  kHAISHI,  kVINFROM, kVINTO,   kBODY,
                                      kGRADE,   kMISSION, kSHIFT,   kDOOR,    kCATALOG, kKATAREN};
  // The first entry decides how the file is stored: records lie sorted by RUIBETU, while SHAKATA
  // and VINTO get entry levels of their own that lead back to the records. Reordering this list
  // changes the file's layout even though the key numbers stay the same.
  static constexpr std::array kKeys{Key1(0, kRUIBETU, kDup), Key1(2, kSHAKATA, kDup),
                                    Key1(11, kVINTO, kDup)};
};

// Stored by ORDER, so reading along key 0 gives the rows in that sequence, and ORDER may repeat.
// MKRCODE is the unique key, so a search by code along key 1 ends at one record at most.
struct MkrnmRecord {
  static constexpr std::string_view kTypeName = "MkrnmRecord";
  static constexpr std::string_view kFileName = "MKRNM.BTR";
  static constexpr std::size_t kSize = 24;
  static constexpr Field kORDER{"ORDER", 0, 2};
  static constexpr Field kMKRCODE{"MKRCODE", 2, 2};
  static constexpr Field kMKRNAME{"MKRNAME", 4, 20};
  static constexpr std::array kFields{kORDER, kMKRCODE, kMKRNAME};
  static constexpr std::array kKeys{Key1(0, kORDER, kDup), Key1(1, kMKRCODE, kUnique)};
};

struct KycrnRecord {
  static constexpr std::string_view kTypeName = "KycrnRecord";
  static constexpr std::string_view kFileName = "KYCRN.BTR";
  static constexpr std::size_t kSize = 152;
  // Fixes the record size along with the stride: 24 bytes come before the first HAIKIR entry, and
  // 24 + 16 * 8 = 152. Changing it means changing kSize too, or the build stops.
  static constexpr std::size_t kMaxDisplacements = 16;
  static constexpr Field kMKRCODE{"MKRCODE", 0, 2};
  static constexpr Field kSHANAME{"SHANAME", 2, 20};
  static constexpr Field kCOUNT{"COUNT", 22, 2};
  // Entries lie back to back, as stride and width are both 8: entry 3 starts at 24 + 3 * 8 = 48,
  // and the last, entry 15, at 144.
  static constexpr Field kHAIKIR{"HAIKIR", 24, 8, kMaxDisplacements, 8};
  static constexpr std::array kFields{kMKRCODE, kSHANAME, kCOUNT, kHAIKIR};
  // MKRCODE and SHANAME are neighbours, so the 22-byte key value equals the first 22 bytes of the
  // record. Several records may share it, unlike in CrshnRecord, where the same pair is unique.
  static constexpr std::array kKeys{Key2(0, kMKRCODE, kSHANAME, kDup)};
};

struct SihanRecord {
  static constexpr std::string_view kTypeName = "SihanRecord";
  static constexpr std::string_view kFileName = "SIHAN.BTR";
  static constexpr std::size_t kSize = 454;
  // The entries take up the rest of the record after its 14 leading bytes: 14 + 11 * 40 = 454, the
  // record size.
  static constexpr std::size_t kEntries = 11;
  static constexpr Field kBXMRBNO{"BXMRBNO", 0, 12};
  // Named although it carries nothing for a look-up: the check in layout.cpp wants each byte
  // covered, and without this field bytes 12 and 13 would count as a gap.
  static constexpr Field kFILLER{"FILLER", 12, 2};
  // Entry n: commercial part number, then the maker name.
  static constexpr Field kSHNBUBAN{"SHNBUBAN", 14, 20, kEntries, 40};
  // Interleaved with SHNBUBAN: both step by 40 and each is 20 wide, so the two fill each other's
  // gaps. Entry 1 has its number at 54 and its name at 74. The same index must be used for both.
  static constexpr Field kSHNMNAME{"SHNMNAME", 34, 20, kEntries, 40};
  static constexpr std::array kFields{kBXMRBNO, kFILLER, kSHNBUBAN, kSHNMNAME};
  static constexpr std::array kKeys{Key1(0, kBXMRBNO, kDup)};
};

// The key joins the first two fields, 2 + 12 = 14 bytes, and may repeat, so one pair can lead to
// several JUNBNO values. Those come in load order, as JUNBNO is no part of the key.
struct Blv02Record {
  static constexpr std::string_view kTypeName = "Blv02Record";
  static constexpr std::string_view kFileName = "BLV_02.BTR";
  static constexpr std::size_t kSize = 31;
  static constexpr Field kMKRCODE{"MKRCODE", 0, 2};
  static constexpr Field kBXMRBNO{"BXMRBNO", 2, 12};
  static constexpr Field kJUNBNO{"JUNBNO", 14, 17};
  static constexpr std::array kFields{kMKRCODE, kBXMRBNO, kJUNBNO};
  static constexpr std::array kKeys{Key2(0, kMKRCODE, kBXMRBNO, kDup)};
};

// --- Goods codes, part codes, notes, replacement numbers ---------------------------------------

struct CrshnRecord {
  static constexpr std::string_view kTypeName = "CrshnRecord";
  static constexpr std::string_view kFileName = "CRSHN.BTR";
  static constexpr std::size_t kSize = 478;
  // The codes run to the end of the record: 25 + 151 * 3 = 478. COUNT is three bytes wide here,
  // against two in KycrnRecord, as 151 takes three digits.
  static constexpr std::size_t kMaxCodes = 151;
  static constexpr Field kMKRCODE{"MKRCODE", 0, 2};
  static constexpr Field kSHANAME{"SHANAME", 2, 20};
  static constexpr Field kCOUNT{"COUNT", 22, 3};
  static constexpr Field kSHOCODE{"SHOCODE", 25, 3, kMaxCodes, 3};
  static constexpr std::array kFields{kMKRCODE, kSHANAME, kCOUNT, kSHOCODE};
  // Unique, so a value of MKRCODE and SHANAME names one record, and all its codes have to fit in
  // the entries of that record.
  static constexpr std::array kKeys{Key2(0, kMKRCODE, kSHANAME, kUnique)};
};

// SHOCODE is unique here, so a three-byte code leads to one record at most. In TsiboRecord and
// PcdnmRecord a key of the same width may repeat.
struct ShncdRecord {
  static constexpr std::string_view kTypeName = "ShncdRecord";
  static constexpr std::string_view kFileName = "SHNCD.BTR";
  static constexpr std::size_t kSize = 50;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};
  static constexpr Field kSHONAME{"SHONAME", 3, 20};
  static constexpr Field kSHODETAIL{"SHODETAIL", 23, 20};
  static constexpr Field kSEC{"SEC", 43, 3};
  static constexpr Field kDSPID{"DSPID", 46, 4};
  static constexpr std::array kFields{kSHOCODE, kSHONAME, kSHODETAIL, kSEC, kDSPID};
  static constexpr std::array kKeys{Key1(0, kSHOCODE, kUnique)};
};

// Key number 1 comes first in kKeys and key number 0 second, so code that takes a number for a
// position would search the wrong key. A search by SHOCODE goes through that key's own entries and
// may find many records; one by PARTSNO reaches the records directly.
struct PcdnmRecord {
  static constexpr std::string_view kTypeName = "PcdnmRecord";
  static constexpr std::string_view kFileName = "PCDNM.BTR";
  static constexpr std::size_t kSize = 50;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};
  static constexpr Field kPARTSNO{"PARTSNO", 3, 7};
  static constexpr Field kPTSNAME{"PTSNAME", 10, 40};
  static constexpr std::array kFields{kSHOCODE, kPARTSNO, kPTSNAME};
  // The part code first: the records are stored in its order (record_file.h).
  static constexpr std::array kKeys{Key1(1, kPARTSNO, kUnique), Key1(0, kSHOCODE, kDup)};
};

struct TkextRecord {
  static constexpr std::string_view kTypeName = "TkextRecord";
  static constexpr std::string_view kFileName = "TKEXT.BTR";
  static constexpr std::size_t kSize = 339;
  static constexpr Field kTOKEXT{"TOKEXT", 0, 4};
  static constexpr Field kTEXT1{"TEXT1", 4, 80};
  // At 255 bytes the widest text field of these tables; the record ends with it, 84 + 255 = 339.
  static constexpr Field kTEXT2{"TEXT2", 84, 255};
  static constexpr std::array kFields{kTOKEXT, kTEXT1, kTEXT2};
  static constexpr std::array kKeys{Key1(0, kTOKEXT, kUnique)};
};

struct PoextRecord {
  static constexpr std::string_view kTypeName = "PoextRecord";
  static constexpr std::string_view kFileName = "POEXT.BTR";
  static constexpr std::size_t kSize = 133;
  // A block is 17 + 40 + 1 + 7 = 65 bytes, the stride shared by the four fields below, and 3 + 2 *
  // 65 = 133 gives the record size.
  static constexpr std::size_t kBlocks = 2;
  static constexpr Field kHANEXT{"HANEXT", 0, 3};
  // Block n (0 first, 1 second): replacement number, comment, kind code, price.
  static constexpr Field kREPBNO{"REPBNO", 3, 17, kBlocks, 65};
  // The second block has its comment at 20 + 65 = 85, its kind code at 125 and its price at 126,
  // ending with the record at 133. If the width of one field changes, the stride of all four has
  // to change with it.
  static constexpr Field kCOMMENT{"COMMENT", 20, 40, kBlocks, 65};
  static constexpr Field kSOUBETU{"SOUBETU", 60, 1, kBlocks, 65};
  static constexpr Field kPRICE{"PRICE", 61, 7, kBlocks, 65};
  static constexpr std::array kFields{kHANEXT, kREPBNO, kCOMMENT, kSOUBETU, kPRICE};
  static constexpr std::array kKeys{Key1(0, kHANEXT, kUnique)};
};

// --- Goods catalogues per kind -----------------------------------------------------------------

struct Blv01Record {
  static constexpr std::string_view kTypeName = "Blv01Record";
  static constexpr std::string_view kFileName = "BLV_01.BTR";
  static constexpr std::size_t kSize = 215;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};
  static constexpr Field kPARTSNO{"PARTSNO", 3, 7};
  static constexpr Field kBLVCODE1{"BLVCODE1", 10, 1};
  static constexpr Field kKYUNAME{"KYUNAME", 11, 20};
  static constexpr Field kYOUTO{"YOUTO", 31, 30};
  static constexpr Field kILSTNO{"ILSTNO", 61, 2};
  static constexpr Field kBXMRBNO{"BXMRBNO", 63, 12};
  static constexpr Field kVOLT{"VOLT", 75, 2};
  static constexpr Field kWATT1{"WATT1", 77, 3};
  static constexpr Field kWATT2{"WATT2", 80, 3};
  static constexpr Field kKUCGNAME{"KUCGNAME", 83, 30};
  static constexpr Field kCRYBALL{"CRYBALL", 113, 10};
  static constexpr Field kBLVCODE2{"BLVCODE2", 123, 1};
  static constexpr Field kKOUSHOKU{"KOUSHOKU", 124, 10};
  static constexpr Field kTOKKI{"TOKKI", 134, 60};
  // From here to the end, SOUBETU, PRICE, ALTBNO and JYOUKEN have the same widths and order as in
  // Bat01Record, Chm01Record and SyotbRecord, 21 bytes in all, but start elsewhere: 194 here, 93,
  // 166 and 147 there. An offset taken from the wrong type still lies inside many records, so use
  // the constants of the record's own type.
  static constexpr Field kSOUBETU{"SOUBETU", 194, 1};
  static constexpr Field kPRICE{"PRICE", 195, 7};
  static constexpr Field kALTBNO{"ALTBNO", 202, 12};
  static constexpr Field kJYOUKEN{"JYOUKEN", 214, 1};
  static constexpr std::array kFields{kSHOCODE,  kPARTSNO, kBLVCODE1, kKYUNAME,  kYOUTO,
                                      kILSTNO,   kBXMRBNO, kVOLT,     kWATT1,    kWATT2,
                                      kKUCGNAME, kCRYBALL, kBLVCODE2, kKOUSHOKU, kTOKKI,
                                      kSOUBETU,  kPRICE,   kALTBNO,   kJYOUKEN};
  // The one key has the number 1, and there is no key 0. It stands at position 0 all the same, so
  // the records are stored in PARTSNO order.
  static constexpr std::array kKeys{Key1(1, kPARTSNO, kDup)};
};

struct Bat01Record {
  static constexpr std::string_view kTypeName = "Bat01Record";
  static constexpr std::string_view kFileName = "BAT_01.BTR";
  static constexpr std::size_t kSize = 114;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};
  static constexpr Field kPARTSNO{"PARTSNO", 3, 7};
  static constexpr Field kRLSEL{"RLSEL", 10, 1};
  static constexpr Field kBXMRBNO{"BXMRBNO", 11, 12};
  static constexpr Field kJISKATA{"JISKATA", 23, 8};
  static constexpr Field kTANKBN{"TANKBN", 31, 1};
  // A single byte between TANKBN and TOKKI, listed so that the fields leave no gap.
  static constexpr Field kFILLER{"FILLER", 32, 1};
  static constexpr Field kTOKKI{"TOKKI", 33, 60};
  static constexpr Field kSOUBETU{"SOUBETU", 93, 1};
  static constexpr Field kPRICE{"PRICE", 94, 7};
  static constexpr Field kALTBNO{"ALTBNO", 101, 12};
  static constexpr Field kJYOUKEN{"JYOUKEN", 113, 1};
  static constexpr std::array kFields{kSHOCODE, kPARTSNO, kRLSEL,   kBXMRBNO, kJISKATA, kTANKBN,
                                      kFILLER,  kTOKKI,   kSOUBETU, kPRICE,   kALTBNO,  kJYOUKEN};
  // PARTSNO may repeat, so a search has to go on from the first match until the value changes.
  static constexpr std::array kKeys{Key1(1, kPARTSNO, kDup)};
};

// JISKATA is 8 bytes wide here and in Bat01Record, so a value copied from there has the width this
// key asks for, with no padding or cutting.
struct Bat10Record {
  static constexpr std::string_view kTypeName = "Bat10Record";
  static constexpr std::string_view kFileName = "BAT_10.BTR";
  static constexpr std::size_t kSize = 53;
  static constexpr Field kJISKATA{"JISKATA", 0, 8};
  static constexpr Field kDESCRIPTION{"DESCRIPTION", 8, 45};
  static constexpr std::array kFields{kJISKATA, kDESCRIPTION};
  static constexpr std::array kKeys{Key1(0, kJISKATA, kDup)};
};

struct Chm01Record {
  static constexpr std::string_view kTypeName = "Chm01Record";
  static constexpr std::string_view kFileName = "CHM_01.BTR";
  static constexpr std::size_t kSize = 187;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};
  static constexpr Field kPARTSNO{"PARTSNO", 3, 7};
  static constexpr Field kNISUGATA{"NISUGATA", 10, 20};
  static constexpr Field kNAIYOU{"NAIYOU", 30, 20};
  static constexpr Field kMKRNAME{"MKRNAME", 50, 20};
  static constexpr Field kBXMRBNO{"BXMRBNO", 70, 12};
  // 20 bytes wide here, but 17 in Blv02Record, SyotbRecord and CrossRecord: a value cannot be
  // carried over at full width without minding the three bytes between.
  static constexpr Field kJUNBNO{"JUNBNO", 82, 20};
  static constexpr Field kKONTANI{"KONTANI", 102, 4};
  static constexpr Field kTOKKI{"TOKKI", 106, 60};
  static constexpr Field kSOUBETU{"SOUBETU", 166, 1};
  static constexpr Field kPRICE{"PRICE", 167, 7};
  static constexpr Field kALTBNO{"ALTBNO", 174, 12};
  static constexpr Field kJYOUKEN{"JYOUKEN", 186, 1};
  static constexpr std::array kFields{kSHOCODE, kPARTSNO, kNISUGATA, kNAIYOU, kMKRNAME,
                                      kBXMRBNO, kJUNBNO,  kKONTANI,  kTOKKI,  kSOUBETU,
                                      kPRICE,   kALTBNO,  kJYOUKEN};
  static constexpr std::array kKeys{Key1(1, kPARTSNO, kDup)};
};

struct SyotbRecord {
  static constexpr std::string_view kTypeName = "SyotbRecord";
  static constexpr std::string_view kFileName = "SYOTB.BTR";
  static constexpr std::size_t kSize = 168;
  static constexpr Field kSHANAME{"SHANAME", 0, 20};
  static constexpr Field kSHAKATA{"SHAKATA", 20, 18};
  static constexpr Field kSHOCODE{"SHOCODE", 38, 3};
  static constexpr Field kPARTSNO{"PARTSNO", 41, 7};
  static constexpr Field kBXMRBNO{"BXMRBNO", 48, 12};
  static constexpr Field kENGINE{"ENGINE", 60, 8};
  static constexpr Field kHAIKIR{"HAIKIR", 68, 8};
  static constexpr Field kNENRYO{"NENRYO", 76, 8};
  // Spelled without the final U that RubetRecord's SAIYOU has. FindField compares whole names, so
  // "SAIYOU" finds nothing in this layout.
  static constexpr Field kSAIYO{"SAIYO", 84, 6};
  static constexpr Field kHAISHI{"HAISHI", 90, 6};
  static constexpr Field kJUNBNO{"JUNBNO", 96, 17};
  // As wide as the key of PoextRecord, 3 bytes, just as TOKEXT below is as wide as the key of
  // TkextRecord, 4 bytes. Changing one side alone would leave values that no longer have the key's
  // width.
  static constexpr Field kHANEXT{"HANEXT", 113, 3};
  static constexpr Field kTOKEXT{"TOKEXT", 116, 4};
  static constexpr Field kUSESRY{"USESRY", 120, 3};
  static constexpr Field kCATALOG{"CATALOG", 123, 6};
  static constexpr Field kKATAREN{"KATAREN", 129, 4};
  static constexpr Field kVINFROM{"VINFROM", 133, 7};
  static constexpr Field kVINTO{"VINTO", 140, 7};
  static constexpr Field kSOUBETU{"SOUBETU", 147, 1};
  static constexpr Field kPRICE{"PRICE", 148, 7};
  static constexpr Field kALTBNO{"ALTBNO", 155, 12};
  static constexpr Field kJYOUKEN{"JYOUKEN", 167, 1};
  static constexpr std::array kFields{kSHANAME, kSHAKATA, kSHOCODE, kPARTSNO, kBXMRBNO, kENGINE,
                                      kHAIKIR,  kNENRYO,  kSAIYO,   kHAISHI,  kJUNBNO,  kHANEXT,
                                      kTOKEXT,  kUSESRY,  kCATALOG, kKATAREN, kVINFROM, kVINTO,
                                      kSOUBETU, kPRICE,   kALTBNO,  kJYOUKEN};
  // The numbers start at 2. Both keys end in PARTSNO at 41 and skip the bytes between: key 2 joins
  // bytes 20 to 37 with 41 to 47, giving 25 bytes, and key 3 joins 0 to 19 with the same seven,
  // giving 27. Records with equal SHAKATA are therefore ordered by PARTSNO.
  static constexpr std::array kKeys{Key2(2, kSHAKATA, kPARTSNO, kDup),
                                    Key2(3, kSHANAME, kPARTSNO, kDup)};
};

// --- Narrowing labels, cross references --------------------------------------------------------

struct TsiboRecord {
  static constexpr std::string_view kTypeName = "TsiboRecord";
  static constexpr std::string_view kFileName = "TSIBO.BTR";
  // The code and three texts of equal width: 3 + 3 * 20 = 63.
  static constexpr std::size_t kSize = 63;
  static constexpr Field kSHOCODE{"SHOCODE", 0, 3};  // goods kind code and one blank
  static constexpr Field kLABEL{"LABEL", 3, 20};
  static constexpr Field kTEXT1{"TEXT1", 23, 20};
  static constexpr Field kTEXT2{"TEXT2", 43, 20};
  static constexpr std::array kFields{kSHOCODE, kLABEL, kTEXT1, kTEXT2};
  // One code may have several records; those come back in the order they were loaded, as nothing
  // else in the key tells them apart.
  static constexpr std::array kKeys{Key1(0, kSHOCODE, kDup)};
};

// The key is the first 2 + 17 = 19 bytes of the record, and BXMRBNO follows it directly at 19. The
// pair may repeat, so one JUNBNO of a maker code can lead to several BXMRBNO values.
struct CrossRecord {
  static constexpr std::string_view kTypeName = "CrossRecord";
  static constexpr std::string_view kFileName = "CROSS.BTR";
  static constexpr std::size_t kSize = 82;
  static constexpr Field kMKRCODE{"MKRCODE", 0, 2};
  static constexpr Field kJUNBNO{"JUNBNO", 2, 17};
  static constexpr Field kBXMRBNO{"BXMRBNO", 19, 12};
  static constexpr Field kPTSNAME{"PTSNAME", 31, 40};
  static constexpr Field kSOUBETU{"SOUBETU", 71, 1};
  static constexpr Field kPRICE{"PRICE", 72, 7};
  static constexpr Field kKAZU{"KAZU", 79, 3};
  static constexpr std::array kFields{kMKRCODE, kJUNBNO, kBXMRBNO, kPTSNAME,
                                      kSOUBETU, kPRICE,  kKAZU};
  static constexpr std::array kKeys{Key2(0, kMKRCODE, kJUNBNO, kDup)};
};

// --- Flat-rate schedule (per model series: <series>.OPA and <series>.OPB) ----------------------

struct OpaRecord {
  static constexpr std::string_view kTypeName = "OpaRecord";
  // The leading dot is what marks this as an extension and not a whole name: NamedByExtension in
  // layout.cpp tests for it and then compares only the end of the name, so "TW01.OPA" and
  // "tw01.opa" both match.
  static constexpr std::string_view kFileName = ".OPA";
  static constexpr std::size_t kSize = 255;
  static constexpr Field kPartCode{"PartCode", 0, 7};
  static constexpr Field kOperationCode{"OperationCode", 7, 7};
  static constexpr Field kOperationName{"OperationName", 14, 60};
  static constexpr Field kGuarantee{"Guarantee", 74, 5};
  static constexpr Field kCompanyCode{"CompanyCode", 79, 1};
  static constexpr Field kUnit{"Unit", 80, 10};
  // Fills the record up to its 255 bytes: 90 + 165. A field added after Unit has to take its bytes
  // from here, with offset and width changed together, to keep the record size.
  static constexpr Field kFILLER{"FILLER", 90, 165};
  static constexpr std::array kFields{kPartCode,    kOperationCode, kOperationName, kGuarantee,
                                      kCompanyCode, kUnit,          kFILLER};
  static constexpr std::array kKeys{Key1(0, kPartCode, kDup)};
};

// Its key, OperationCode, is 7 bytes wide like the field of that name in OpaRecord, but lies at 0
// here and at 7 there. It may repeat, so one code can have several records.
struct OpbRecord {
  static constexpr std::string_view kTypeName = "OpbRecord";
  static constexpr std::string_view kFileName = ".OPB";
  static constexpr std::size_t kSize = 255;
  static constexpr Field kOperationCode{"OperationCode", 0, 7};
  static constexpr Field kElement1{"Element1", 7, 8};
  static constexpr Field kElement2{"Element2", 15, 8};
  static constexpr Field kElement3{"Element3", 23, 8};
  static constexpr Field kIndex1{"Index1", 31, 8};
  static constexpr Field kIndex2{"Index2", 39, 8};
  static constexpr Field kOperationDiv{"OperationDiv", 47, 1};
  // The named fields end at 48, and 48 + 207 = 255 gives the same record size as OpaRecord.
  static constexpr Field kFILLER{"FILLER", 48, 207};
  static constexpr std::array kFields{kOperationCode, kElement1, kElement2,     kElement3,
                                      kIndex1,        kIndex2,   kOperationDiv, kFILLER};
  static constexpr std::array kKeys{Key1(0, kOperationCode, kDup)};
};

// A layout seen without its type, for the tool and the catalogue builder.
struct LayoutInfo {
  std::string_view type_name;
  std::string_view file_name;
  std::size_t size;
  // This span and the one below view the static arrays of the record type, so a LayoutInfo can be
  // copied freely and owns nothing.
  std::span<const Field> fields;
  std::span<const KeyDef> keys;
};

// Takes any type with these five static members. The arrays differ in length from type to type;
// turning them into spans drops the length from the type, which is what lets all layouts stand in
// one array. Offsets are not checked here, only by the static_asserts in layout.cpp.
template <typename L>
constexpr LayoutInfo InfoOf() {
  return LayoutInfo{L::kTypeName, L::kFileName, L::kSize, L::kFields, L::kKeys};
}

// Every record type above, in a fixed order.
std::span<const LayoutInfo> AllLayouts();

// The layout whose type name ("RubetRecord") or file name ("RUBET.BTR", case-insensitive, with
// or without the extension) is `name`, or, for the flat-rate schedule, whose extension `name`
// has ("TW01.OPA"); nullptr when there is none.
const LayoutInfo* FindLayout(std::string_view name);

// The layout of the catalogue file named `file_name` (the name alone, no folder; compared
// without case), or, for the flat-rate schedule, of its extension ("TW01.OPA"); nullptr for any
// other name.
const LayoutInfo* LayoutOfFile(std::string_view file_name);

// The field of `layout` named `name`, or nullptr.
const Field* FindField(const LayoutInfo& layout, std::string_view name);

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_LAYOUT_H_
