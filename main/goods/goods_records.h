// The goods catalogue files: the records of one estimate line's part code.
//
// BLV_01.BTR, BAT_01.BTR and CHM_01.BTR are read by key 1, the 7-byte part code. The records of
// a line are those that the get-equal on the line's part code key finds, followed by the get-nexts
// while a record's part code stays the key's. The resolvers, the candidate listers and the notes
// builders all read a line's records through `LineRecords`, so that they agree on which records
// these are. SYOTB.BTR is read by vehicle (the other-goods resolver and lister walk it
// themselves).
#ifndef MAIN_GOODS_GOODS_RECORDS_H_
#define MAIN_GOODS_GOODS_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bas_btrieve.h"
#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"

namespace goods {

// The goods-number text of a part code without goods.
inline constexpr char kNoGoods[] = "該当部番ナシ";

// Width of the part code in the goods files' keys.
inline constexpr std::size_t kPartKeyWidth = 7;

// The key of a part code: the code followed by blanks, cut to 7 characters.
std::string PartKey(std::string_view part_code);

// True when a record whose 7-character PARTSNO field is `record_partsno` belongs to the line of
// `part_code`: the field equals the line's key. A short part code is compared padded, as the key
// finds it, so its series does not end after the first record.
bool IsLineRecord(std::string_view record_partsno, std::string_view part_code);

// In a walk of SYOTB.BTR along key 2 (type code, part code) for the records of `part_code`:
// from `rec`, a record of another part code, the read of the next record that can be one of the
// line's: the line's part code under the record's type code when the record's part code lies
// below it, else the first record of the next type code. Every record it passes over is one of
// another part code under the same type code, which the walk would pass over record by record,
// so the walk meets the same records in the same order. The read's status (0, 9 at the end of
// the file, else a failure); `rec` holds the record read.
std::int16_t SkipToPartCode(common::Bxmr& b, recmgr::RecordBuffer<recmgr::SyotbRecord>& rec,
                            std::string_view part_code);

// What a step of the reader gave.
enum class Step {
  kRecord,  // a record of the line is in the buffer
  kEnd,     // the line's records are complete (end of file, or the next part code)
  kFailed,  // the record manager failed: last_status() says how
};

// Reader of one line's records in a goods file read by key 1, on the first position block.
// Owns nothing but the open file, which it closes at the latest when it is destroyed.
template <typename Record>
class LineRecords {
 public:
  explicit LineRecords(common::Bxmr& b) : b_(b) {}
  LineRecords(const LineRecords&) = delete;
  LineRecords& operator=(const LineRecords&) = delete;
  ~LineRecords() { Close(); }

  // Re-creates the position block and opens the file read-only; the open's status.
  std::int16_t Open() {
    status_ = common::OpenCatalog(b_, b_.g.gbytPosBlock, Record::kFileName, scratch_.span());
    open_ = status_ == 0;
    return status_;
  }

  // The get-equal on the key of the line's part code into `into`: 0 found, 4 no record of the
  // part code, 9 end of file, anything else a failure. A failed read leaves `into` as it was.
  std::int16_t First(std::string_view part_code, recmgr::RecordBuffer<Record>& into) {
    part_code_ = std::string(part_code);
    key_ = PartKey(part_code);
    std::string key = key_;
    status_ = common::ReadCatalog(b_, recmgr::kOpGetEqual, b_.g.gbytPosBlock, into.span(), key, 1);
    return status_;
  }

  // The next record along key 1. kRecord: a record of the line, in `into`. kEnd: the line's
  // records are complete (`into` may hold the record of the next part code). kFailed: a status
  // other than 0 and 9.
  Step Next(recmgr::RecordBuffer<Record>& into) {
    std::string key = key_;
    status_ = common::ReadCatalog(b_, recmgr::kOpGetNext, b_.g.gbytPosBlock, into.span(), key, 1);
    if (status_ == 9) return Step::kEnd;
    if (status_ != 0) return Step::kFailed;
    if (!IsLineRecord(into.Raw(Record::kPARTSNO), part_code_)) return Step::kEnd;
    return Step::kRecord;
  }

  void Close() {
    if (!open_) return;
    open_ = false;
    common::CloseCatalog(b_, b_.g.gbytPosBlock, scratch_.span());
  }

  // The status of the last open or read.
  std::int16_t last_status() const { return status_; }
  const std::string& part_code() const { return part_code_; }

 private:
  common::Bxmr& b_;
  std::string part_code_;
  std::string key_;
  recmgr::RecordBuffer<Record> scratch_;
  std::int16_t status_ = 0;
  bool open_ = false;
};

// The price field of a goods record as a number (blanks read as 0).
double PriceValue(std::string_view price_field);
// A price through the pattern "#,###,###,###" (0 gives the empty text).
std::string FormatPrice(double price);
// The same, right-aligned in 10 characters.
std::string FormatPriceRight10(double price);

}  // namespace goods

#endif  // MAIN_GOODS_GOODS_RECORDS_H_
