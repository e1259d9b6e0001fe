#include "tools/democat/synthetic.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "tests/support/scratch_dir.h"

namespace democat {
namespace {

using recmgr::RecordManager;

// The benchmarks pick their lines from what these functions say the catalogue holds; the files
// must hold exactly that, or a benchmark would time work that the program never does.
class SyntheticCatalogueTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kSize = 1203;  // not a multiple of anything the catalogue uses

  static void SetUpTestSuite() {
    dir_ = new testsupport::ScratchDir();
    ASSERT_TRUE(WriteSyntheticCatalogue(dir_->path().string(), kSize).ok());
  }
  static void TearDownTestSuite() { delete dir_; }

  // The records a walk along `key_number` from `key` returns while `same` holds for them.
  template <typename Layout, typename Same>
  std::vector<recmgr::RecordBuffer<Layout>> Walk(std::string key, int16_t key_number, Same same) {
    std::array<char, 256> block{};
    rm_.RecreatePosBlock(block);
    recmgr::RecordBuffer<Layout> rec;
    std::string path = dir_->File(std::string(Layout::kFileName));
    int32_t len = 48;
    EXPECT_EQ(rm_.Call(recmgr::kOpOpen, block, rec.span(), len, path, 0, recmgr::kModeReadOnly),
              0);
    std::vector<recmgr::RecordBuffer<Layout>> out;
    len = static_cast<int32_t>(Layout::kSize);
    for (int16_t s = rm_.Call(recmgr::kOpGetGreaterOrEqual, block, rec.span(), len, key, 0,
                              key_number);
         s == 0 && same(rec);
         s = rm_.Call(recmgr::kOpGetNext, block, rec.span(), len, key, 0, key_number)) {
      out.push_back(rec);
    }
    rm_.Call(recmgr::kOpClose, block, rec.span(), len, key, 0, 0);
    return out;
  }

  static testsupport::ScratchDir* dir_;
  RecordManager rm_;
};

testsupport::ScratchDir* SyntheticCatalogueTest::dir_ = nullptr;

TEST_F(SyntheticCatalogueTest, EveryGoodsFileHoldsTheSizeAndThePartCodesAreListed) {
  for (const char* file : {"RUBET.BTR", "BLV_01.BTR", "BAT_01.BTR", "CHM_01.BTR", "SYOTB.BTR"}) {
    SCOPED_TRACE(file);
    auto stats = recmgr::ReadStats(dir_->File(file));
    ASSERT_TRUE(stats.ok()) << stats.status().message();
    EXPECT_EQ(stats.value().records, kSize);
  }
  std::size_t codes = 0;
  for (GoodsKind kind :
       {GoodsKind::kBulb, GoodsKind::kBattery, GoodsKind::kChemical, GoodsKind::kOther}) {
    codes += SyntheticPartCodes(kind, kSize);
  }
  EXPECT_EQ(recmgr::ReadStats(dir_->File("PCDNM.BTR")).value().records, codes);
}

TEST_F(SyntheticCatalogueTest, KeyedGoodsHaveFourRecordsAndEverySeventhCodeTwoNumbers) {
  using recmgr::Blv01Record;
  const std::size_t last = SyntheticPartCodes(GoodsKind::kBulb, kSize) - 1;
  for (std::size_t c : {std::size_t{0}, std::size_t{6}, std::size_t{13}, last - 1, last}) {
    SCOPED_TRACE(c);
    const std::string code = SyntheticPartCode(GoodsKind::kBulb, c);
    auto found = Walk<Blv01Record>(code, 1, [&](const auto& r) {
      return r.Get(Blv01Record::kPARTSNO) == code;
    });
    EXPECT_EQ(found.size(), c == last ? kSize - 4 * last : 4);
    std::set<std::string> numbers;
    for (const auto& r : found) numbers.insert(r.Get(Blv01Record::kBXMRBNO));
    EXPECT_EQ(numbers.size(), c % 7 == 6 && found.size() == 4 ? 2u : 1u);
  }
}

TEST_F(SyntheticCatalogueTest, OtherGoodsAreFiledUnderTheTypeCodesSaid) {
  using recmgr::SyotbRecord;
  for (std::size_t t = 0; t < SyntheticTypeCodes(kSize); ++t) {
    SCOPED_TRACE(t);
    const std::string type = SyntheticTypeCode(t);
    std::string key = type;
    key.resize(18, ' ');
    auto filed = Walk<SyotbRecord>(key, 2, [&](const auto& r) {
      return r.Get(SyotbRecord::kSHAKATA).rfind(key, 0) == 0;
    });
    std::set<std::string> codes;
    for (const auto& r : filed) codes.insert(r.Get(SyotbRecord::kPARTSNO));
    for (std::size_t c = 0; c < SyntheticPartCodes(GoodsKind::kOther, kSize); ++c) {
      EXPECT_EQ(codes.count(SyntheticPartCode(GoodsKind::kOther, c)) == 1,
                SyntheticTypeCodeHas(kSize, t, c))
          << c;
    }
  }
  // The tenth type code is a longer one beginning with the ninth.
  EXPECT_EQ(SyntheticTypeCode(9), SyntheticTypeCode(8) + "A");
}

TEST_F(SyntheticCatalogueTest, OtherGoodsFitTheModelOfTheirTypeCode) {
  // A model chosen on the vehicle screen narrows the other goods to those whose engine,
  // displacement, fuel, catalogue and model series are its own and whose period holds its
  // start: the records filed under its type code, and under the longer one beginning with it,
  // must all pass, or every other-goods line of a confirmed vehicle would find nothing.
  using recmgr::RubetRecord;
  using recmgr::SyotbRecord;
  auto trimmed = [](std::string v) {
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  };
  const std::pair<recmgr::Field, recmgr::Field> same[] = {
      {RubetRecord::kENGINE, SyotbRecord::kENGINE},   {RubetRecord::kHAIKIR, SyotbRecord::kHAIKIR},
      {RubetRecord::kNENRYO, SyotbRecord::kNENRYO},   {RubetRecord::kCATALOG, SyotbRecord::kCATALOG},
      {RubetRecord::kKATAREN, SyotbRecord::kKATAREN},
  };
  std::size_t checked = 0;
  for (std::size_t t = 0; t < SyntheticTypeCodes(kSize); ++t) {
    if (t % 10 == 9) continue;  // the longer type code: no model of its own
    SCOPED_TRACE(t);
    std::string key = SyntheticTypeCode(t);
    key.resize(18, ' ');
    auto models = Walk<RubetRecord>(key, 2, [&](const auto& r) {
      return r.Get(RubetRecord::kSHAKATA) == key;
    });
    ASSERT_EQ(models.size(), 1u);
    const auto& model = models[0];
    const std::string prefix = trimmed(key);
    auto filed = Walk<SyotbRecord>(key, 2, [&](const auto& r) {
      return r.Get(SyotbRecord::kSHAKATA).rfind(prefix, 0) == 0;
    });
    for (const auto& r : filed) {
      SCOPED_TRACE(r.Get(SyotbRecord::kPARTSNO));
      for (const auto& [of_model, of_goods] : same) {
        EXPECT_EQ(trimmed(r.Get(of_goods)), trimmed(model.Get(of_model)));
      }
      EXPECT_LE(trimmed(r.Get(SyotbRecord::kSAIYO)), trimmed(model.Get(RubetRecord::kSAIYOU)));
      EXPECT_GE(trimmed(r.Get(SyotbRecord::kHAISHI)), trimmed(model.Get(RubetRecord::kSAIYOU)));
      ++checked;
    }
  }
  EXPECT_EQ(checked, kSize);
}

}  // namespace
}  // namespace democat
