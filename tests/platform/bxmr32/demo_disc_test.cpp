// The export library on the demo catalogue disc: the successions and sets that the demo
// installation's part codes lead to answer as the demo sources say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace bxmr32 {
namespace {

using text::vb::Mid;
using text::vb::Trim;

// The constructor opens the demo disc through Vornstat, which leaves the names of the part file
// and the set file in key1_ and key2_. The tests hand these values back with each query, so no
// query works before that opening. One test asks for the current number of a part, the other lists
// its successors and sets.
class DemoDiscTest : public ::testing::Test {
 protected:
  DemoDiscTest()
      : library_(NewDiscExportLibrary(
            [](std::string_view win_path) -> core::Result<std::string> {
              // The demo disc is drive Q.
              if (win_path.substr(0, 3) != "Q:\\") return core::Status(76, "path not found");
              // Drops the three characters of "Q:\" and appends the rest to the disc's root:
              // "Q:\VORNPPPD" becomes <root>/VORNPPPD.
              return std::string(BXMR_DEMO_DISC_ROOT) + "/" + std::string(win_path.substr(3));
            },
            [] { return std::string("Q:"); })) {
    std::string list = "Q:\\*";
    EXPECT_EQ(library_->Vornstat(list, 1, key1_, key2_).value_or(-1), kFound);
  }

  // Returns the answer's records up to the first blank one. Sets come from Vornssd_out, successors
  // from Vornppd_out, both with trimmed file values.
  std::vector<std::string> List(bool sets, std::string part_key) {
    std::string k1 = Trim(key1_);
    std::string k2 = Trim(key2_);
    std::string answer(kListAnswerSize, ' ');
    core::Result<std::int32_t> r = sets ? library_->Vornssd_out(k1, k2, part_key, answer, 0)
                                        : library_->Vornppd_out(k1, k2, part_key, 0, answer, 0);
    EXPECT_TRUE(r.ok());
    std::vector<std::string> records;
    // Decoded before cutting, because records are counted in characters and a kanji takes two
    // bytes in Shift-JIS.
    const std::string chars = text::FromSjis(answer);
    for (std::size_t i = 0;; ++i) {
      // Mid counts from 1: with records of 139 characters the second starts at 1 * 139 + 1 = 140.
      std::string record = Mid(chars, i * kListRecordChars + 1, kListRecordChars);
      if (Trim(record).empty()) return records;
      records.push_back(record);
    }
  }

  std::unique_ptr<ExportLibrary> library_;
  // Blank buffers of full size, since Vornstat writes into them and leaves out a value that does
  // not fit.
  std::string key1_ = std::string(kKeySize, ' ');
  std::string key2_ = std::string(kKeySize, ' ');
};

TEST_F(DemoDiscTest, CurrentNumbersOfTheDemoChains) {
  struct Case {
    const char* key;
    std::int32_t result;
    const char* answer;
  };
  // An answer is the number in twelve characters, a blank, the layer letter and a price of seven
  // digits. Both older numbers give 8521210030, the chain's end and not just the next part.
  const Case cases[] = {
      {"8521210010  ", kFound, "8521210030   B0001980"},
      {"8521210020  ", kFound, "8521210030   B0001980"},
      {"178012001001", kFound, "178012002001 C0002640"},
      {"0446520010  ", kChainBroken, ""},  // replaced by a set
      {"8521110010  ", kChainBroken, ""},  // by colour
      {"9098110010  ", kChainBroken, ""},  // for particular models
      {"8521210030  ", kNoneToGive, ""},
  };
  for (const Case& c : cases) {
    std::string key = c.key;
    std::string answer(kCheckAnswerSize, ' ');
    EXPECT_EQ(library_->Vornppd_chk(key1_, key, answer, 0).value_or(-1), c.result) << c.key;
    EXPECT_EQ(Trim(answer), c.answer) << c.key;
  }
}

TEST_F(DemoDiscTest, AlternativesAndSetsOfTheBrakePads) {
  const std::vector<std::string> alternatives = List(false, "0446520010  ");
  ASSERT_EQ(alternatives.size(), 2u);
  // Character 3 is the condition, here 5, and the 14 after it the part number.
  EXPECT_EQ(Mid(alternatives[0], 3, 15), "504465-20020   ");
  EXPECT_EQ(Mid(alternatives[1], 3, 15), "204465-20030   ");

  const std::vector<std::string> sets = List(true, "0446520010  ");
  std::vector<std::string> shown;
  for (const std::string& r : sets) {
    // Characters 33 to 44 are quantity (2), price (9) and layer (1): " 1000006100A" reads as
    // quantity 1, price 6100, layer A.
    shown.push_back(Mid(r, 1, 17) + "|" + Mid(r, 33, 12) + "|" + Trim(Mid(r, 45, 95)));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       " 0504465-20020   |  000008900A|ﾊﾟｯﾄﾞ･ｼﾑ一式（左右）",
                       " 1 04466-20010   | 1000006100A|",
                       " 1 04945-20010   | 2000000700A|",
                       " 1 04945-20020   | 2000000450A|",
                       " 0504465-20029   |  000006300A|ﾊﾟｯﾄﾞのみ（ｼﾑ再使用）",
                       " 1 04466-20010   | 1000006100A|",
                   }));
}

}  // namespace
}  // namespace bxmr32
