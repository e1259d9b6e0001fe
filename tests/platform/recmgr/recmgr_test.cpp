#include "platform/recmgr/recmgr.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/recmgr/layout.h"
#include "test_files.h"
#include "tests/support/failing_reads.h"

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
// `v` in `n` digits, zeros in front.
std::string Digits(int v, std::size_t n) {
  std::string d = std::to_string(v);
  return std::string(n - d.size(), '0') + d;
}
// Records "AA" + i in four digits, i in five as the chassis number and as the serial: a file of
// several blocks for i below `count`.
std::vector<std::string> NumberedRecords(int count) {
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i)
    records.push_back(Rec("AA", Digits(i, 4), Digits(i, 5), Digits(i, 5)));
  return records;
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

// Bytes of a file, and the file written back with some of them changed.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Patch(const std::string& path, std::size_t at, std::string_view bytes) {
  std::string content = ReadBytes(path);
  content.replace(at, bytes.size(), bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

TEST_F(RecordManagerTest, DamagedFilesGiveAStatus) {
  // Header fields (offsets in the file's first 64 bytes) that no sound file holds.
  struct Case {
    const char* what;
    std::size_t at;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"magic", 0, "XXXX"},
      {"format version 1", 8, std::string("\x01\0\0\0", 4)},
      {"record size 0", 12, std::string(4, '\0')},
      {"a record count beyond the file", 16, std::string("\0\0\0\0\x01\0\0\0", 8)},
      {"no key", 24, std::string(4, '\0')},
      {"a file size that is not the file's", 40, std::string("\x07", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = dir_.File("BAD.BTR");
    std::filesystem::copy_file(path_, bad, std::filesystem::copy_options::overwrite_existing);
    Patch(bad, c.at, c.bytes);
    EXPECT_EQ(Open(block_, bad), kStatusIoError);
  }

  // An entry that names a record the file does not hold: the read meets it and says so.
  std::string bad = dir_.File("ENTRY.BTR");
  WriteRecordFile(bad, TestSpec(), {Rec("AA", "CARX", "1", "1"), Rec("BB", "CARX", "2", "2")});
  Patch(bad, std::filesystem::file_size(bad) - 4, "\xff\xff\xff\x7f");  // the last entry's id
  ASSERT_EQ(Open(block_, bad), kStatusOk);
  ASSERT_EQ(Op(kOpGetFirst, block_, "", 11), kStatusOk);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusIoError);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusInvalidPosition);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);

  // A record that disagrees with the value its key's index holds for it: the read meets it and
  // says so instead of handing over a record the key did not find.
  std::string mismatch = dir_.File("MISMATCH.BTR");
  const std::string second = Rec("BB", "CARX", "2", "2");
  WriteRecordFile(mismatch, TestSpec(), {Rec("AA", "CARX", "1", "1"), second});
  const std::size_t at = ReadBytes(mismatch).find(second);
  ASSERT_NE(at, std::string::npos);
  Patch(mismatch, at + 6, "3");  // its value of key 2 (the index still says "2")
  ASSERT_EQ(Open(block_, mismatch), kStatusOk);
  ASSERT_EQ(Op(kOpGetFirst, block_, "", 2), kStatusOk);
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusIoError);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);

  // A file cut short is refused at the open.
  std::string cut = dir_.File("CUT.BTR");
  std::filesystem::copy_file(path_, cut);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);
  EXPECT_EQ(Open(block_, cut), kStatusIoError);
}

TEST_F(RecordManagerTest, ACatalogueFileOfAnotherShapeIsAnIoError) {
  // The part-code catalogue read with its layout: a file of another layout, or of the right
  // keys but shorter records, in its place would show wrong fields as right ones.
  auto spec_of = [](std::string_view name) { return SpecOf(*FindLayout(name)); };
  FileSpec shorter = spec_of("PCDNM.BTR");
  shorter.record_size = 40;
  FileSpec other_keys = spec_of("PCDNM.BTR");
  other_keys.keys[0].segments[0].length = 6;
  struct Case {
    const char* what;
    std::string name;
    FileSpec spec;
    int16_t status;
  };
  const std::vector<Case> cases = {
      {"its own layout", "PCDNM.BTR", spec_of("PCDNM.BTR"), kStatusOk},
      {"its own layout, name in lower case", "pcdnm.btr", spec_of("PCDNM.BTR"), kStatusOk},
      {"the classifications in its place", "PCDNM.BTR", spec_of("RUBET.BTR"), kStatusIoError},
      {"shorter records", "PCDNM.BTR", shorter, kStatusIoError},
      {"a key of another width", "PCDNM.BTR", other_keys, kStatusIoError},
      {"a schedule file by its extension", "TW01.OPA", spec_of("SyotbRecord"), kStatusIoError},
      {"a file no layout names", "OTHER.BTR", spec_of("RUBET.BTR"), kStatusOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(dir_.File("disc"));
    std::string file = dir_.File("disc/" + c.name);
    WriteRecordFile(file, c.spec, {std::string(c.spec.record_size, ' ')});
    EXPECT_EQ(Open(block_, file), c.status);
    if (c.status == kStatusOk) {
      EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
    }
    std::filesystem::remove(file);
  }
}

TEST_F(RecordManagerTest, AFifoInAFilesPlaceIsNotWaitedOn) {
  std::string fifo = dir_.File("PCDNM.BTR");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(Open(block_, fifo), kStatusFileNotFound);
  EXPECT_EQ(rm_.OpenFileCount(), 0u);
}

TEST_F(RecordManagerTest, SeeksFindTheFirstRecordAtOrAfterTheKeyAtEveryDepth) {
  // Two files: small records under a narrow key (a shallow index), and wide keys that give
  // every index block two values (an index many levels deep). Each is searched from nowhere and
  // from a record before the key, as a walk that skips ahead does, against the sorted records.
  struct File {
    const char* what;
    std::size_t record_size;
    std::size_t key_width;
  };
  for (const File& f : {File{"shallow", 16, 5}, File{"deep", 3000, 2100}}) {
    SCOPED_TRACE(f.what);
    const FileSpec spec{f.record_size, {KeyDef{4, {KeySegment{0, f.key_width}}, 1, true}}};
    // Keys 0, 2, 4 ... with every fifth value three times; the serial number behind the key
    // tells the records apart.
    std::vector<std::pair<std::string, std::string>> sorted;  // key, serial
    std::vector<std::string> records;
    auto key_of = [&](int v) {
      std::string k = std::to_string(10000 + v);
      k.resize(f.key_width, '.');
      return k;
    };
    for (int i = 0; i < 400; ++i) {
      const int v = (i * 37 % 200) * 2;  // loaded out of order
      for (int copy = 0; copy < (v % 5 == 0 ? 3 : 1); ++copy) {
        std::string serial = std::to_string(i) + "-" + std::to_string(copy);
        std::string rec = key_of(v) + serial;
        rec.resize(f.record_size, ' ');
        records.push_back(rec);
        sorted.emplace_back(key_of(v), serial);
      }
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string path = dir_.File(std::string(f.what) + ".BTR");
    WriteRecordFile(path, spec, records);
    std::vector<char> buf(f.record_size);
    auto call = [&](int16_t op, std::span<char> block, std::string key) {
      int32_t len = static_cast<int32_t>(f.record_size);
      int16_t status = rm_.Call(op, block, buf, len, key, 0, 4);
      std::string serial;
      if (status == kStatusOk) {
        serial.assign(buf.data() + f.key_width, buf.size() - f.key_width);
        serial.erase(serial.find(' '));
      }
      return std::make_pair(status, serial);
    };
    std::string none;
    int32_t len = 48;
    std::string p1 = path, p2 = path;
    ASSERT_EQ(rm_.Call(kOpOpen, block_, buf, len, p1, 0, kModeReadOnly), kStatusOk);
    ASSERT_EQ(rm_.Call(kOpOpen, block2_, buf, len, p2, 0, kModeReadOnly), kStatusOk);
    for (int want = -3; want < 405; want += 1) {
      const std::string wanted = key_of(want);
      auto first = std::lower_bound(sorted.begin(), sorted.end(), wanted,
                                    [](const auto& e, const std::string& w) { return e.first < w; });
      const bool found = first != sorted.end();
      SCOPED_TRACE(want);
      // From nowhere.
      auto fresh = call(kOpGetGreaterOrEqual, block2_, wanted);
      EXPECT_EQ(fresh.first, found ? kStatusOk : kStatusEndOfFile);
      if (found) {
        EXPECT_EQ(fresh.second, first->second);
      }
      auto equal = call(kOpGetEqual, block2_, wanted);
      EXPECT_EQ(equal.first, found && first->first == wanted ? kStatusOk : kStatusKeyNotFound);
      // Ahead from a record some way before.
      for (int back : {1, 2, 7, 60, 300}) {
        if (call(kOpGetGreaterOrEqual, block_, key_of(want - back)).first != kStatusOk) continue;
        auto ahead = call(kOpGetGreaterOrEqual, block_, wanted);
        EXPECT_EQ(ahead.first, fresh.first) << back;
        EXPECT_EQ(ahead.second, fresh.second) << back;
        if (found && first + 1 != sorted.end()) {
          EXPECT_EQ(call(kOpGetNext, block_, none).second, (first + 1)->second) << back;
        }
      }
    }
    EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
    EXPECT_EQ(Op(kOpClose, block2_), kStatusOk);
  }
}

TEST_F(RecordManagerTest, AScanAlongASecondKeyReadsEveryRecordWhileTheCacheTurnsOver) {
  // Along a second key every record is read from a block of its own order between two reads of
  // its entry's block, so that blocks are read once, read again and kept, and the block cache
  // keeps letting blocks go: small records over many more blocks than it keeps, and records
  // longer than a block.
  struct File {
    const char* what;
    std::size_t record_size;
    int records;
  };
  for (const File& f : {File{"many blocks", 128, 120000}, File{"long records", 5000, 700}}) {
    SCOPED_TRACE(f.what);
    // Key 0: the load number; key 1: the same number scrambled, so that its order jumps over
    // the file.
    const FileSpec spec{f.record_size,
                        {KeyDef{0, {KeySegment{0, 7}}, 1, false},
                         KeyDef{1, {KeySegment{7, 7}}, 1, false}}};
    auto digits = [](int v) {
      std::string d = std::to_string(v);
      return std::string(7 - d.size(), '0') + d;
    };
    auto scrambled = [&](int i) { return static_cast<int>((i * 7919LL) % f.records); };
    std::vector<std::string> records;
    for (int i = 0; i < f.records; ++i) {
      std::string rec = digits(i) + digits(scrambled(i));
      rec.resize(f.record_size, static_cast<char>('a' + i % 26));
      records.push_back(rec);
    }
    const std::string path = dir_.File(std::string("SCAN") + std::to_string(f.record_size) + ".BTR");
    WriteRecordFile(path, spec, records);
    std::vector<char> buf(f.record_size);
    std::string key = path;
    int32_t len = 48;
    ASSERT_EQ(rm_.Call(kOpOpen, block_, buf, len, key, 0, kModeReadOnly), kStatusOk);
    int read = 0;
    int wrong = 0;
    key.clear();
    for (int16_t op = kOpGetFirst;; op = kOpGetNext) {
      len = static_cast<int32_t>(f.record_size);
      if (rm_.Call(op, block_, buf, len, key, 0, 1) != kStatusOk) break;
      // The read-th value of key 1 is `read`, held by the record loaded as its inverse.
      const std::string got(buf.data(), buf.size());
      if (got.substr(7, 7) != digits(read) || got != records[std::stoi(got.substr(0, 7))]) {
        ++wrong;
      }
      ++read;
    }
    EXPECT_EQ(read, f.records);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  }
}

TEST_F(RecordManagerTest, AFileChangedOnDiskIsReadAfresh) {
  // A closed file is kept for the next open of the same path; each way of changing it on disk
  // must show at that open.
  const std::string other = dir_.File("OTHER.BTR");
  WriteRecordFile(other, TestSpec(), {Rec("RR", "COPY", "1", "c1"), Rec("RR", "COPY", "2", "c2")});
  struct Case {
    const char* what;
    std::function<void()> change;
    int16_t open;
    const char* serials;
  };
  const Case cases[] = {
      {"replaced by another file",
       [&] { WriteRecordFile(path_, TestSpec(), {Rec("QQ", "NEW", "1", "n1")}); }, kStatusOk,
       "n1   "},
      {"rewritten in place",
       [&] {
         const std::string bytes = ReadBytes(other);
         std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
       },
       kStatusOk, "c1   c2   "},
      {"deleted", [&] { std::filesystem::remove(path_); }, kStatusFileNotFound, ""},
      {"there again", [&] { std::filesystem::copy_file(other, path_); }, kStatusOk, "c1   c2   "},
  };
  // Asked at every open, or once per turn with a turn begun between the change and the open (a
  // look-up in the turn before it has found the file unchanged).
  for (const RecordManager::Revalidation revalidation :
       {RecordManager::Revalidation::kEveryOpen, RecordManager::Revalidation::kOncePerTurn}) {
    SCOPED_TRACE(revalidation == RecordManager::Revalidation::kEveryOpen ? "every open"
                                                                         : "once per turn");
    WriteRecordFile(path_, TestSpec(), {Rec("AA", "OLD", "1", "o1")});
    rm_.SetRevalidation(revalidation);
    bool there = true;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (there) {
        ASSERT_EQ(Open(block_, path_), kStatusOk);
        ASSERT_EQ(Op(kOpClose, block_), kStatusOk);
      }
      c.change();
      rm_.BeginTurn();
      ASSERT_EQ(Open(block_, path_), c.open);
      there = c.open == kStatusOk;
      if (there) {
        EXPECT_EQ(Scan(block_, kOpGetFirst, "", 0), c.serials);
        EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
      }
    }
    std::filesystem::remove(path_);
  }
}

TEST_F(RecordManagerTest, AFileCutShortWhileOpenIsAnIoError) {
  // A file cut short in place (as a copy over it does) while it is open and read: a block it no
  // longer holds is an I/O error that leaves the record buffer as it was, whether the block was
  // never read or read once before (blocks read again are kept, and read as they were); the cut
  // file, looked at again, is damaged, and once it is whole again it is read afresh.
  auto key_of = [&](int i) { return "AA" + Digits(i, 4); };
  const std::string path = dir_.File("CUT.BTR");
  WriteRecordFile(path, TestSpec(), NumberedRecords(6000));
  ASSERT_EQ(Open(block_, path), kStatusOk);
  ASSERT_EQ(Op(kOpGetEqual, block_, key_of(3000)), kStatusOk);
  // The last record of the first block (4 KiB of 16-byte records after the header): the next
  // one lies in a block not read yet.
  ASSERT_EQ(Op(kOpGetEqual, block_, key_of(255)), kStatusOk);

  std::filesystem::resize_file(path, 4096);
  buf_.fill('x');
  EXPECT_EQ(Op(kOpGetNext, block_), kStatusIoError);
  EXPECT_EQ(Op(kOpGetEqual, block_, key_of(3000)), kStatusIoError);
  EXPECT_EQ(Op(kOpGetGreaterOrEqual, block_, key_of(4000)), kStatusIoError);
  EXPECT_EQ(std::string(buf_.data(), buf_.size()), std::string(kSize, 'x'));
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  EXPECT_EQ(Open(block_, path), kStatusIoError);

  WriteRecordFile(path, TestSpec(), {Rec("BB", "NEW", "1", "n1")});
  ASSERT_EQ(Open(block_, path), kStatusOk);
  EXPECT_EQ(Scan(block_, kOpGetFirst, "", 0), "n1   ");
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
}

TEST_F(RecordManagerTest, AFileReadAllOverAndThenCutShortIsAnIoError) {
  // Read through once, every block of it (many more than the block cache keeps), then cut short
  // in place: the reads after the cut fail as for any cut file, and the program goes on.
  constexpr std::size_t kLong = 2000;  // two records to a block
  constexpr int kRecords = 9000;
  const FileSpec spec{kLong, {KeyDef{0, {KeySegment{0, 6}}, 1, false}}};
  std::vector<std::string> records;
  for (int i = 0; i < kRecords; ++i) {
    std::string rec = std::to_string(100000 + i);
    rec.resize(kLong, static_cast<char>('a' + i % 26));
    records.push_back(rec);
  }
  const std::string path = dir_.File("ALLOVER.BTR");
  WriteRecordFile(path, spec, records);
  std::vector<char> buf(kLong);
  auto call = [&](int16_t op, std::string key) {
    int32_t len = static_cast<int32_t>(kLong);
    return rm_.Call(op, block_, buf, len, key, 0, 0);
  };
  ASSERT_EQ(Open(block_, path), kStatusOk);
  int read = 0;
  for (int16_t s = call(kOpGetFirst, ""); s == kStatusOk; s = call(kOpGetNext, "")) ++read;
  ASSERT_EQ(read, kRecords);

  std::filesystem::resize_file(path, 4096);
  EXPECT_EQ(call(kOpGetEqual, std::to_string(100000 + kRecords - 1)), kStatusIoError);
  EXPECT_EQ(call(kOpGetFirst, ""), kStatusIoError);
  EXPECT_EQ(Op(kOpClose, block_), kStatusOk);
  EXPECT_EQ(Open(block_, path), kStatusIoError);
}

// A file that opened whole but whose reads then fail (EIO, a scratched disc) is an I/O error at
// every read that needs the disc, whatever the operation, never "no such record" nor the end of
// the file, and the buffer keeps what it held; once the reads succeed again it reads whole.
TEST_F(RecordManagerTest, AReadThatFailsAfterTheOpenIsAnIoError) {
  const std::string path = dir_.File("SCRATCHED.BTR");
  WriteRecordFile(path, TestSpec(), NumberedRecords(6000));
  struct Case {
    const char* what;
    int passed;          // reads of the file that succeed first (its open reads two)
    const char* before;  // a get equal along key 0 made before the reads fail, or ""
    int16_t op;
    std::string key;
    int16_t key_number;
  };
  const Case cases[] = {
      {"the open itself", 0, "", kOpOpen, "", 0},
      {"the third read: a get equal", 2, "", kOpGetEqual, "AA3000", 0},
      {"a get equal along a further key", 2, "", kOpGetEqual, "03000", 2},
      {"a get greater or equal", 2, "", kOpGetGreaterOrEqual, "AA2999", 0},
      {"a get greater or equal past every record", 2, "", kOpGetGreaterOrEqual, "ZZ", 0},
      {"a get first", 2, "", kOpGetFirst, "", 0},
      // The last record of the first block: the next one lies in a block not read yet.
      {"a get next into a block not read", 2, "AA0255", kOpGetNext, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordManager rm;  // nothing of the file read before
    auto call = [&](int16_t op, std::string key, int16_t key_number) {
      int32_t len = op == kOpOpen ? 48 : static_cast<int32_t>(kSize);
      if (op == kOpOpen) key = path;
      return rm.Call(op, block_, buf_, len, key, static_cast<int16_t>(key.size()),
                     op == kOpOpen ? kModeReadOnly : key_number);
    };
    rm.RecreatePosBlock(block_);
    {
      testsupport::ScratchedFile scratched("scratched.btr", c.passed);
      if (c.op != kOpOpen) {
        ASSERT_EQ(call(kOpOpen, "", 0), kStatusOk);
        if (*c.before != 0) {
          testsupport::FailingReads::Heal();
          ASSERT_EQ(call(kOpGetEqual, c.before, 0), kStatusOk);
          testsupport::FailingReads::FailFrom("SCRATCHED.BTR");
        }
      }
      buf_.fill('x');
      EXPECT_EQ(call(c.op, c.key, c.key_number), kStatusIoError);
      EXPECT_EQ(std::string(buf_.data(), buf_.size()), std::string(kSize, 'x'));
      EXPECT_GT(testsupport::FailingReads::Refused(), 0);
    }
    if (c.op == kOpOpen) {
      ASSERT_EQ(call(kOpOpen, "", 0), kStatusOk);
    }
    EXPECT_EQ(call(kOpGetEqual, "AA3000", 0), kStatusOk);
    EXPECT_EQ(Serial(), "03000");
    EXPECT_EQ(call(kOpClose, "", 0), kStatusOk);
  }
}

TEST_F(RecordManagerTest, OncePerTurnAsksTheFileSystemAtTheFirstOpenOfEachFileInATurn) {
  const std::string other = dir_.File("OTHER.BTR");
  WriteRecordFile(other, TestSpec(), {Rec("RR", "COPY", "1", "c1")});
  // Two look-ups of each of two files, the second file opened while the first is open.
  auto look_ups = [&] {
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(Open(block_, path_), kStatusOk);
      ASSERT_EQ(Open(block2_, other), kStatusOk);
      ASSERT_EQ(Op(kOpGetFirst, block2_), kStatusOk);
      ASSERT_EQ(Op(kOpClose, block2_), kStatusOk);
      ASSERT_EQ(Op(kOpClose, block_), kStatusOk);
    }
  };
  struct Case {
    const char* what;
    RecordManager::Revalidation revalidation;
    std::uint64_t checks;  // in a turn of those look-ups
  };
  const Case cases[] = {
      {"every open", RecordManager::Revalidation::kEveryOpen, 4},
      {"once per turn", RecordManager::Revalidation::kOncePerTurn, 2},
  };
  look_ups();  // both files held
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rm_.SetRevalidation(c.revalidation);
    for (int turn = 0; turn < 2; ++turn) {
      rm_.BeginTurn();
      const std::uint64_t before = rm_.FileChecks();
      look_ups();
      EXPECT_EQ(rm_.FileChecks() - before, c.checks);
    }
  }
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
