// VRAuto02's check of the request's part numbers against the catalogue search.
#include "linktools/vrauto02/bas_main.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;

std::string Hits(const std::vector<std::string>& part_nos) {
  std::string out;
  for (const std::string& no : part_nos) {
    std::string r(512, ' ');
    Put(r, 8, no);
    out += r;
  }
  return out;
}

class CheckPartCode : public LinkFixture {
 protected:
  CheckPartCode() {
    Env();
    s_->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s_);
    s_->gobjCarInfo->DriveBuffer = "Q:\\";
    s_->gobjCarInfo->ModelCode = "T01";
  }
  vrauto02::PartCheck Check(std::int32_t hits, const std::vector<std::string>& part_nos,
                            const std::string& requested) {
    std::string index(256, ' ');
    Put(index, 56, "1");
    fake_.Script("FC214C", Reply::Returns(0, {{4, index}}));
    fake_.Script("DravikFC215C", Reply::Returns(hits, {{14, Hits(part_nos)}}));
    return vrauto02::CheckPartCode(*s_, "0446501", requested);
  }
};

TEST_F(CheckPartCode, ComparesTrimmedAndWithoutCase) {
  struct Case {
    std::int32_t hits;
    std::vector<std::string> part_nos;
    std::string requested;
    vrauto02::PartCheck expected;
  };
  using enum vrauto02::PartCheck;
  const Case cases[] = {
      {1, {"04465ab010"}, "  04465AB010", kRight},
      {1, {"04465AB010"}, "04465AB011", kWrong},
      {3, {"04465AB010", "04465cd020", "04465EF030"}, "  04465CD020", kRight},
      {3, {"04465AB010", "04465CD020"}, "04465XX999", kWrong},
      {0, {}, "04465AB010", kWrong},
      {-1, {}, "04465AB010", kDiscError},  // the catalogue file could not be read: no check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    EXPECT_EQ(Check(c.hits, c.part_nos, c.requested), c.expected);
  }
}

TEST_F(CheckPartCode, AHitSupersededWithoutConditionConfirmsOnlyTheEndOfItsChain) {
  // The hit P1 names its successor P2, alone or after a hit Q1 of another part number without
  // successor. Superseded without condition ("2"), P1 stands for the end of its chain: a chain
  // followed there confirms that number alone; one that cannot be followed (a part the whole
  // part-chain file lacks, a conditional step) confirms none, never the superseded P1; a chain
  // file that cannot be read is the disc error. A succession with a condition is the user's: the
  // hit's own number stands. Q1 confirms itself.
  const auto chain = [](const std::string& part_no, const std::string& successor,
                        const std::string& condition) {
    std::string r(66, ' ');
    Put(r, 1, part_no);
    Put(r, 30, "0001000");
    if (!successor.empty()) Put(r, 54, successor);
    Put(r, 66, condition);
    return Reply::Returns(0, {{2, r}});
  };
  struct Case {
    const char* name;
    std::string type;
    std::vector<Reply> reads;
    std::string requested;
    vrauto02::PartCheck expected;
  };
  using enum vrauto02::PartCheck;
  const Reply p1 = chain("P1", "P2", "2");
  const Reply lacked = Reply::Returns(vorn32::kNotFound);
  const Case cases[] = {
      {"followed to its end", "2", {p1, chain("P2", "", " ")}, "P2", kRight},
      {"followed, the superseded number", "2", {p1, chain("P2", "", " ")}, "P1", kWrong},
      {"its successor not in the file", "2", {p1, lacked}, "P1", kWrong},
      {"its successor not in the file, the successor", "2", {p1, lacked}, "P2", kWrong},
      {"its own part not in the file", "2", {lacked}, "P1", kWrong},
      {"a conditional step", "2", {chain("P1", "P2", "7")}, "P1", kWrong},
      {"the chain file cannot be read",
       "2",
       {Reply::Returns(vorn32::kDiscError)},
       "P2",
       kDiscError},
      {"with a condition", "7", {}, "P1", kRight},
  };
  for (const bool among_several : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (among_several ? ", after Q1" : ", alone"));
      fake_.Reset();
      for (const Reply& r : c.reads) fake_.Script("FC2600C", r);
      std::string hit(512, ' ');
      Put(hit, 8, "P1");
      Put(hit, 150, "P2");
      Put(hit, 162, c.type);
      std::string index(256, ' ');
      Put(index, 56, "1");
      fake_.Script("FC214C", Reply::Returns(0, {{4, index}}));
      fake_.Script("DravikFC215C", among_several ? Reply::Returns(2, {{14, Hits({"Q1"}) + hit}})
                                                 : Reply::Returns(1, {{14, hit}}));
      EXPECT_EQ(vrauto02::CheckPartCode(*s_, "8521201", c.requested), c.expected);
    }
  }
  fake_.Reset();
  EXPECT_EQ(Check(2, {"Q1", "P1"}, "Q1"), vrauto02::PartCheck::kRight);
  EXPECT_TRUE(fake_.CallsOf("FC2600C").empty()) << "no chain read for a hit without successor";
}

}  // namespace
}  // namespace linktools_test
