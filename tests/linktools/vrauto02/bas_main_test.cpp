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

}  // namespace
}  // namespace linktools_test
