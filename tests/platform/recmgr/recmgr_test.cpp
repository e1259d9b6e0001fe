#include "platform/recmgr/recmgr.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace recmgr {
namespace {

using testing::TempDir;
using testing::WriteRecordFile;

// A 16-byte record: maker 2, car 4 (key 0 = both, duplicates), chassis 5 (key 2, duplicates),
// serial 5 (key 11, unique). Key numbers with gaps, as catalogue files have them.
constexpr std::size_t kSize = 16;
FileSpec TestSpec() {
  return FileSpec{
      kSize,
      {KeyDef{0, {KeySegment{0, 2}, KeySegment{2, 4}}, 2, true},
       KeyDef{2, {KeySegment{6, 5}}, 1, true}, KeyDef{11, {KeySegment{11, 5}}, 1, false}}};
}
std::string Rec(std::string maker, std::string car, std::string vin, std::string serial) {
  maker.resize(2, ' ');
  car.resize(4, ' ');
  vin.resize(5, ' ');
  serial.resize(5, ' ');
  return maker + car + vin + serial;
}

class RecordManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("TEST.BTR");
    // Insertion order matters for duplicates: s3 and s1 share key 0 and come back as inserted.
    WriteRecordFile(path_, TestSpec(),
                    {Rec("BB", "ZETA", "00300", "s3"), Rec("AA", "CARX", "00100", "s2"),
                     Rec("BB", "ZETA", "00200", "s1"), Rec("AA", "BEAM", "00100", "s4"),
                     Rec("CC", "\xB1", "00900", "s5")});  // half-width katakana: a byte >= 0x80
    block_.fill(0);
    block2_.fill(0);
    rm_.RecreatePosBlock(block_);
    rm_.RecreatePosBlock(block2_);
  }

  int16_t Open(std::span<char> block, const std::string& path, int16_t mode = kModeReadOnly) {
    std::string key = path;
    int32_t len = 48;
    return rm_.Call(kOpOpen, block, buf_, len, key, static_cast<int16_t>(key.size()), mode);
  }
  int16_t Op(int16_t op, std::span<char> block, std::string key = "", int16_t key_number = 0) {
    int32_t len = static_cast<int32_t>(kSize);
    int16_t status =
        rm_.Call(op, block, buf_, len, key, static_cast<int16_t>(key.size()), key_number);
    last_key_ = key;
    return status;
  }
  std::string Serial() const { return std::string(buf_.data() + 11, 5); }
  std::string Scan(std::span<char> block, int16_t first_op, std::string key, int16_t key_number) {
    std::string serials;
    for (int16_t s = Op(first_op, block, key, key_number); s == kStatusOk;
         s = Op(kOpGetNext, block, last_key_, key_number)) {
      serials += Serial();
    }
    return serials;
  }

  TempDir dir_;
  std::string path_;
  RecordManager rm_;
  std::array<char, 256> block_;
  std::array<char, 256> block2_;
  std::array<char, kSize> buf_{};
  std::string last_key_;
};

TEST_F(RecordManagerTest, OpenStatuses) {
  std::string dir = dir_.path().string();
  std::ofstream(dir_.File("GARBAGE.BTR")) << std::string(5000, 'x');
  {
    sqlite3* db = nullptr;
    sqlite3_open(dir_.File("FOREIGN.BTR").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::ofstream(dir_.File("EMPTY.BTR"));
  struct Case {
    std::string path;
    int16_t mode;
    int16_t status;
  };
  const std::vector<Case> cases = {
      {path_, kModeReadOnly, kStatusOk},
      {path_, kModeNormal, kStatusOk},
      {path_ + "   ", kModeReadOnly, kStatusOk},  // fixed-length text, blanks behind the path
      {path_, -1, kStatusModeError},
      {path_, -4, kStatusModeError},
      {dir_.File("MISSING.BTR"), kModeReadOnly, kStatusFileNotFound},
      {"", kModeReadOnly, kStatusFileNotFound},
      {dir, kModeReadOnly, kStatusFileNotFound},
      {dir_.File("GARBAGE.BTR"), kModeReadOnly, kStatusIoError},
      {dir_.File("FOREIGN.BTR"), kModeReadOnly, kStatusIoError},
      {dir_.File("EMPTY.BTR"), kModeReadOnly, kStatusIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
    EXPECT_EQ(Open(block_, c.path, c.mode), c.status);
    if (c.status == kStatusOk) {
      EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
    }
    EXPECT_EQ(rm_.OpenFileCount(), 0u);
  }
}

TEST_F(RecordManagerTest, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
  EXPECT_EQ(Open(block_, path_), kStatusAccessDenied);
}

TEST_F(RecordManagerTest, CallsWithoutAnOpenFile) {
  EXPECT_EQ(Op(kOpClose, block_), kStatusFileNotOpen);
  EXPECT_EQ(Op(kOpGetFirst, block_), kStatusFileNotOpen);
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  EXPECT_EQ(Op(kOpClose, block_), kStatusFileNotOpen);
  EXPECT_EQ(Op(kOpGetEqual, block_, "BBZETA"), kStatusFileNotOpen);
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(Op(7, block_), kStatusInvalidOperation);
  // A copy of the block is not the block: files are tied to the caller's own block.
  std::array<char, 256> copy = block_;
  EXPECT_EQ(Op(kOpGetFirst, copy), kStatusFileNotOpen);
}

TEST_F(RecordManagerTest, ReadsAlongKeysWithDuplicatesSegmentsAndGaps) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  // Key 0 (two segments), duplicates in insertion order, keys compared as unsigned bytes.
  EXPECT_EQ(Scan(block_, kOpGetFirst, "", 0), "s4   s2   s3   s1   s5   ");
  EXPECT_EQ(Scan(block_, kOpGetEqual, "BBZETA", 0), "s3   s1   s5   ");
  EXPECT_EQ(Scan(block_, kOpGetGreaterOrEqual, "AB", 0), "s3   s1   s5   ");
  EXPECT_EQ(Scan(block_, kOpGetFirst, "", 2), "s2   s4   s1   s3   s5   ");
  EXPECT_EQ(Scan(block_, kOpGetGreaterOrEqual, "00150", 2), "s1   s3   s5   ");
  EXPECT_EQ(Scan(block_, kOpGetEqual, "s4", 11), "s4   s5   ");

  // After a read the key buffer holds the record's key at the key's full width.
  ASSERT_EQ(Op(kOpGetGreaterOrEqual, block_, "A", 0), kStatusOk);
  EXPECT_EQ(last_key_, "AABEAM");
  // Get next runs off the end and stays there.
  ASSERT_EQ(Op(kOpGetEqual, block_, "CC\xB1", 0), kStatusOk);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusEndOfFile);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusEndOfFile);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
}

TEST_F(RecordManagerTest, FailedReads) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusInvalidPosition);  // nothing read yet
  ASSERT_EQ(Op(kOpGetEqual, block_, "AACARX", 0), kStatusOk);
  const std::array<char, kSize> before = buf_;

  struct Case {
    int16_t op;
    std::string key;
    int16_t key_number;
    int16_t status;
  };
  const std::vector<Case> cases = {
      {kOpGetEqual, "AACAR", 0, kStatusKeyNotFound},
      {kOpGetEqual, "ZZ", 0, kStatusKeyNotFound},
      {kOpGetGreaterOrEqual, "ZZ", 0, kStatusEndOfFile},
      {kOpGetEqual, "AACARX", 1, kStatusBadKeyNumber},
      {kOpGetFirst, "", 3, kStatusBadKeyNumber},
      {kOpGetFirst, "", -1, kStatusBadKeyNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " on key " + std::to_string(c.key_number));
    EXPECT_EQ(Op(c.op, block_, c.key, c.key_number), c.status);
    EXPECT_EQ(buf_, before);
  }
  // A failed read leaves no current record.
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusInvalidPosition);

  // A data length below the record size: status 22, buffer unchanged.
  std::string key = "BBZETA";
  int32_t len = kSize - 1;
  EXPECT_EQ(rm_.Call(kOpGetEqual, block_, buf_, len, key, 6, 0), kStatusBufferTooShort);
  EXPECT_EQ(buf_, before);
  std::array<char, kSize - 1> small{};
  len = kSize;
  EXPECT_EQ(rm_.Call(kOpGetEqual, block_, small, len, key, 6, 0), kStatusBufferTooShort);
}

TEST_F(RecordManagerTest, KeysArePaddedOrCutToTheKeyWidth) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  struct Case {
    std::string key;
    int16_t key_length;  // callers pass characters or bytes; neither decides
    const char* serial;
  };
  const std::vector<Case> cases = {
      {"AABEAM", 6, "s4   "},
      {"AACARX     extra", 16, "s2   "},  // cut at 6 bytes
      {"CC\xB1", 2, "s5   "},             // padded with blanks to 6 bytes
      {"CC\xB1   ", 3, "s5   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string key = c.key;
    int32_t len = kSize;
    ASSERT_EQ(rm_.Call(kOpGetEqual, block_, buf_, len, key, c.key_length, 0), kStatusOk);
    EXPECT_EQ(Serial(), c.serial);
    EXPECT_EQ(len, static_cast<int32_t>(kSize));
  }
}

TEST_F(RecordManagerTest, TwoFilesOnTwoBlocksDuringAScan) {
  std::string other = dir_.File("OTHER.BTR");
  WriteRecordFile(other, TestSpec(), {Rec("AA", "CARX", "77777", "o1")});
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  ASSERT_EQ(Op(kOpGetFirst, block_, "", 0), kStatusOk);
  ASSERT_EQ(Op(kOpGetNext, block_), kStatusOk);
  EXPECT_EQ(Serial(), "s2   ");

  // A look-up in the middle of the scan, on the second block: the same file and another one.
  for (const std::string& p : {path_, other}) {
    ASSERT_EQ(Open(block2_, p), kStatusOk);
    ASSERT_EQ(Op(kOpGetEqual, block2_, "AACARX", 0), kStatusOk);
    ASSERT_EQ(Op(kOpGetGreaterOrEqual, block2_, "C", 0), p == other ? kStatusEndOfFile : kStatusOk);
    EXPECT_EQ(Op(kOpClose, block2_), kStatusOk);
  }
  ASSERT_EQ(Op(kOpGetNext, block_), kStatusOk);
  EXPECT_EQ(Serial(), "s3   ");
  EXPECT_EQ(rm_.OpenFileCount(), 1u);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
}

TEST_F(RecordManagerTest, RecreatingABlockClosesItsFile) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  rm_.RecreatePosBlock(block_);
  EXPECT_EQ(rm_.OpenFileCount(), 0u);
  EXPECT_EQ(Op(kOpGetFirst, block_), kStatusFileNotOpen);
  EXPECT_EQ(block_[0], ' ');
  EXPECT_EQ(block_[1], '\0');

  // An open on a block that still holds a file replaces it; the caller may also have filled the
  // block by hand.
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(rm_.OpenFileCount(), 1u);
  for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = i % 2 ? '\0' : ' ';
  EXPECT_EQ(Op(kOpClose, block_), kStatusFileNotOpen);
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(rm_.OpenFileCount(), 1u);
}

TEST_F(RecordManagerTest, EveryCallAfterStopIsInactive) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  ASSERT_EQ(Op(kOpGetFirst, block_), kStatusOk);
  EXPECT_EQ(Op(kOpStop, block_), kStatusOk);
  EXPECT_EQ(rm_.OpenFileCount(), 0u);
  for (int16_t op : {kOpGetNext, kOpGetFirst, kOpClose, kOpStop}) {
    EXPECT_EQ(Op(op, block_), kStatusInactive) << op;
  }
  EXPECT_EQ(Open(block2_, path_), kStatusInactive);
}

TEST_F(RecordManagerTest, DamagedRecordsGiveAStatus) {
  // The second record along the key is damaged inside an otherwise sound file.
  struct Damage {
    const char* what;
    const char* sql;
    int16_t key_number;
  };
  const Damage damages[] = {
      {"record of the wrong size",
       "UPDATE records SET rec = x'00' WHERE k11 = CAST('2    ' AS BLOB)", 0},
      {"key value cut short",  // a caller's key buffer would not have the key's width
       "UPDATE records SET k0 = CAST('BB' AS BLOB) WHERE k11 = CAST('2    ' AS BLOB)", 0},
      {"key value not the record's",
       "UPDATE records SET k11 = CAST('3    ' AS BLOB) WHERE k11 = CAST('2    ' AS BLOB)", 11},
  };
  int n = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string bad = dir_.File("BAD" + std::to_string(++n) + ".BTR");
    WriteRecordFile(bad, TestSpec(), {Rec("AA", "CARX", "1", "1"), Rec("BB", "CARX", "2", "2")});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(bad.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, d.sql, nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    ASSERT_EQ(Open(block_, bad), kStatusOk);
    ASSERT_EQ(Op(kOpGetFirst, block_, "", d.key_number), kStatusOk);
    EXPECT_EQ(Op(kOpGetNext, block_), kStatusIoError);
    EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  }

  // A file cut short: whatever the call meets, it is a status.
  std::string cut = dir_.File("CUT.BTR");
  std::vector<std::string> many;
  for (int i = 0; i < 2000; ++i)
    many.push_back(Rec("AA", "CARX", std::to_string(i), std::to_string(i)));
  WriteRecordFile(cut, TestSpec(), many);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  int16_t status = Open(block_, cut);
  if (status == kStatusOk) {
    std::string serials = Scan(block_, kOpGetFirst, "", 11);
    EXPECT_EQ(Op(kOpGetNext, block_), kStatusIoError);
    EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  } else {
    EXPECT_EQ(status, kStatusIoError);
  }
}

TEST_F(RecordManagerTest, AReplacedFileIsReadAfresh) {
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  ASSERT_EQ(Op(kOpClose, block_), kStatusOk);  // its connection is kept for the next open
  WriteRecordFile(path_, TestSpec(), {Rec("QQ", "NEW", "1", "n1")});
  ASSERT_EQ(Open(block_, path_), kStatusOk);
  EXPECT_EQ(Scan(block_, kOpGetFirst, "", 0), "n1   ");
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
}

TEST_F(RecordManagerTest, PathResolverMapsTheCallersPath) {
  std::string seen;
  RecordManager rm([&](std::string_view p) {
    seen = p;
    return path_;
  });
  std::string key = "Q:\\BXMR\\\x83\x65\x83\x58\x83\x67.BTR";  // "テスト" in Shift-JIS
  int32_t len = 48;
  EXPECT_EQ(rm.Call(kOpOpen, block_, buf_, len, key, 10, kModeReadOnly), kStatusOk);
  EXPECT_EQ(seen, "Q:\\BXMR\\テスト.BTR");
}

}  // namespace
}  // namespace recmgr
