// The alternative chain of a part number and its sets, over the recording double.
#include "linktools/vrauto01/bas_qvps.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;
using vrauto01::VRAuto01State;

std::string Chain(const std::string& part_no, const std::string& name,
                  const std::string& successor = "", const std::string& condition = " ") {
  std::string r(66, ' ');
  Put(r, 1, part_no);
  Put(r, 13, name);
  Put(r, 28, "1");
  Put(r, 29, "A");
  Put(r, 30, "0001000");
  if (!successor.empty()) Put(r, 54, successor);
  Put(r, 66, condition);
  return r;
}

class Qvps : public LinkFixture {
 protected:
  Qvps() : state_(*root_, fake_) {
    state_.gobjCarInfo = std::make_unique<linktools::clsCarInfo>(state_);
    state_.gobjCarInfo->DriveBuffer = "Q:\\";
  }
  void Part(const std::string& record) { fake_.Script("FC2600C", Reply::Returns(0, {{2, record}})); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : state_.qvps.gudtAltChain) {
      out.push_back(std::to_string(e.chain_index) + " " + text::vb::Trim(e.part_no) + " " +
                    e.condition + e.set_mark);
    }
    return out;
  }
  VRAuto01State state_;
};

TEST_F(Qvps, AChainWithASetOnTheWay) {
  Part(Chain("A", "A", "B", "2"));
  Part(Chain("B", "B", "C", "5"));
  Part(Chain("C", "C"));
  // The sets that replace B: three headers, seven components spread over them.
  std::string heads, parts;
  for (const char* set : {"S1", "S2", "S3"}) {
    std::string h(128, ' ');
    Put(h, 1, "B");
    Put(h, 13, set);
    Put(h, 27, std::string(1, set[1]));
    Put(h, 34, std::string("comment ") + set);
    heads += h;
  }
  for (const char* spec : {"S1X1", "S1X2", "S2X3", "S3X4", "S3X5", "S3X6", "S2X7"}) {
    std::string p(62, ' ');
    Put(p, 1, "B");
    Put(p, 13, std::string(spec, 2));
    Put(p, 25, std::string(spec + 2, 2));
    Put(p, 37, " 2");
    parts += p;
  }
  fake_.Script("FC2601C", Reply::Returns(0, {{2, heads}, {3, parts}}));
  Part(Chain("X1", "部品X1"));
  fake_.Script("FC2600C", Reply::Returns(vorn32::kNotFound));  // X2 is not in the file
  ASSERT_TRUE(vrauto01::SearchAlternateChain(state_, "A"));
  EXPECT_EQ(state_.qvps.glngAltChainCount, 2);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"0 B 2 ", "1 C 5*"}));
  EXPECT_EQ(text::vb::Trim(fake_.CallsOf("FC2601C").at(0).texts[0]), "B");  // what C replaces
  EXPECT_EQ(fake_.CallsOf("FC2601C").at(0).texts[4], "Q:\\VORNSSSD");
  ASSERT_EQ(state_.qvps.gudtSetHead.size(), 3u);
  EXPECT_EQ(state_.qvps.gudtSetHead[2].page, 3);
  EXPECT_EQ(text::vb::Trim(state_.qvps.gudtSetHead[2].comment), "comment S3");
  ASSERT_EQ(state_.qvps.gudtSetPart.size(), 7u);
  std::string pages;
  for (const auto& p : state_.qvps.gudtSetPart) pages += std::to_string(p.page);
  EXPECT_EQ(pages, "1123332");
  EXPECT_EQ(state_.qvps.gudtSetPart[6].item_no, 7);
  EXPECT_EQ(state_.qvps.gudtSetPart[0].chain_index, 1);
  EXPECT_EQ(text::vb::Trim(state_.qvps.gudtSetPart[0].part_name), "部品X1");
  EXPECT_EQ(state_.qvps.gudtSetPart[1].part_name, std::string(15, ' '));
  EXPECT_EQ(state_.qvps.gudtSetPart[1].price, std::string(7, ' '));
  EXPECT_EQ(state_.qvps.gudtSetPart[1].sales_div, "");
}

TEST_F(Qvps, WaysAChainEnds) {
  // Where a whole part-chain file ends the chain (no successor, a successor without a record of
  // its own, a start it does not hold), and where the walk fails. The set file cannot be read:
  // a succession that is not by a set of parts does not read it.
  struct Case {
    const char* name;
    std::vector<Reply> reads;
    bool result;
    std::vector<std::string> entries;
    bool disc_error = false;
  };
  const Reply a_to_b = Reply::Returns(0, {{2, Chain("A", "A", "B", "2")}});
  const Case cases[] = {
      {"no successor", {Reply::Returns(0, {{2, Chain("A", "A")}})}, true, {}},
      {"a successor without a record",
       {a_to_b, Reply::Returns(0, {{2, Chain("B", "B", "Z", "7")}}), Reply::Returns(0)},
       true,
       {"0 B 2 "}},
      {"a successor the file lacks",
       {a_to_b, Reply::Returns(0, {{2, Chain("B", "B", "Z", "2")}}),
        Reply::Returns(vorn32::kNotFound)},
       true,
       {"0 B 2 "}},
      {"the first successor the file lacks", {a_to_b, Reply::Returns(vorn32::kNotFound)}, true, {}},
      {"the start the file lacks", {Reply::Returns(vorn32::kNotFound)}, false, {}},
      {"conditional successions",
       {Reply::Returns(0, {{2, Chain("A", "A", "B", "7")}}),
        Reply::Returns(0, {{2, Chain("B", "B", "C", "9")}}),
        Reply::Returns(0, {{2, Chain("C", "C")}})},
       true,
       {"0 B 7*", "1 C 9*"}},
      {"the start cannot be read", {Reply::Returns(999)}, false, {}, true},
      {"a loop",
       {a_to_b, Reply::Returns(0, {{2, Chain("B", "B", "A", "2")}}), a_to_b,
        Reply::Returns(0, {{2, Chain("B", "B", "A", "2")}})},
       false,
       {"0 B 2 ", "1 A 2 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    state_.qvps.Clear();
    state_.disc_error = false;
    for (const Reply& r : c.reads) fake_.Script("FC2600C", r);
    fake_.SetDefault("FC2601C", Reply::Returns(999));
    EXPECT_EQ(vrauto01::SearchAlternateChain(state_, "A"), c.result);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(state_.qvps.glngAltChainCount,
              c.result ? static_cast<std::int32_t>(c.entries.size()) : 0);
    EXPECT_EQ(state_.disc_error, c.disc_error);
    EXPECT_TRUE(fake_.CallsOf("FC2601C").empty());
  }
}

TEST_F(Qvps, AChainOrSetFileThatCannotBeReadIsTheRunsDiscError) {
  // Wherever the walk meets the library's disc error, in the part-chain file or the set file,
  // the chain is not given as followed and the run is marked to end with the disc error; the sets
  // of a succession by a set that a whole file does not hold (the entry stays without sets), a
  // component it lacks, or a set file that cannot be read for a conditional succession, which
  // does not read it, are not that.
  std::string heads(128, ' '), parts(62, ' ');
  Put(heads, 1, "A");
  Put(heads, 13, "S1");
  Put(parts, 1, "A");
  Put(parts, 13, "S1");
  Put(parts, 25, "X1");
  const Reply set_step = Reply::Returns(0, {{2, Chain("A", "A", "B", "5")}});
  const Reply conditional_step = Reply::Returns(0, {{2, Chain("A", "A", "B", "7")}});
  const Reply lacked = Reply::Returns(vorn32::kNotFound);
  const Reply b_end = Reply::Returns(0, {{2, Chain("B", "B")}});
  const Reply sets = Reply::Returns(0, {{2, heads}, {3, parts}});
  struct Case {
    const char* name;
    std::vector<Reply> chain_reads;
    Reply set_read;
    bool disc_error;
  };
  const Case cases[] = {
      {"the start", {Reply::Returns(vorn32::kDiscError)}, sets, true},
      {"a successor", {set_step, Reply::Returns(vorn32::kDiscError)}, sets, true},
      {"the set file", {set_step, b_end}, Reply::Returns(vorn32::kDiscError), true},
      {"a component", {set_step, b_end, Reply::Returns(vorn32::kDiscError)}, sets, true},
      {"the sets of a succession by a set the file lacks", {set_step, b_end}, lacked, false},
      {"a component the file lacks", {set_step, b_end, lacked}, sets, false},
      {"the set file of a conditional succession",
       {conditional_step, b_end},
       Reply::Returns(vorn32::kDiscError),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    state_.qvps.Clear();
    state_.disc_error = false;
    for (const Reply& r : c.chain_reads) fake_.Script("FC2600C", r);
    fake_.Script("FC2601C", c.set_read);
    EXPECT_EQ(vrauto01::SearchAlternateChain(state_, "A"), !c.disc_error);
    EXPECT_EQ(state_.disc_error, c.disc_error);
    EXPECT_EQ(state_.qvps.glngAltChainCount, c.disc_error ? 0 : 1);
  }
}

TEST_F(Qvps, TwoHundredFiftyFivePartsAreFollowedAndA256thIsNot) {
  for (int length : {255, 256}) {
    SCOPED_TRACE(length);
    fake_.Reset();
    state_.qvps.Clear();
    Part(Chain("N0", "", "N1", "2"));
    for (int i = 1; i <= length; ++i) {
      Part(Chain("N" + std::to_string(i), "", i < length ? "N" + std::to_string(i + 1) : "", "2"));
    }
    EXPECT_EQ(vrauto01::SearchAlternateChain(state_, "N0"), length == 255);
    EXPECT_EQ(state_.qvps.glngAltChainCount, length == 255 ? 255 : 0);
  }
}

}  // namespace
}  // namespace linktools_test
