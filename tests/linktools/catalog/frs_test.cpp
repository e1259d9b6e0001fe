// The operation search over schedule record files of a scratch disc.
#include "linktools/catalog/cls_frs.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/program.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using recmgr::OpaRecord;
using recmgr::OpbRecord;

// Searches the operations of a part code in two record files written to a scratch disc: OPA lists
// the operations of each part code, OPB their details with the vehicle elements they require.
// SearchFRS returns the number of operations and picks a detail for each by the elements of the
// selected position. Several operations go to the select collection; a single one, or a
// placeholder when there is none, is added to the result collection, which grows from search to
// search.
class Frs : public LinkFixture {
 protected:
  Frs() {
    Env();
    // The run's state gets only the pointer; the fixture owns the manager, which has to live as
    // long as searches are made.
    rm_ = linktools::ScheduleRecordManager(*root_);
    s_->record_manager = rm_.get();
    s_->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s_);
    car().DriveBuffer = "Q:\\";
    car().ModelSeries = "TWX100";
    // The vehicle's first selected position (the second) has the elements 1NZ-FE and G.
    std::string positions;
    // Only the grade differs, so a search that took the first position instead of the first
    // selected one would compare with S and miss the details for G.
    for (const char* grade : {"S", "G"}) {
      std::string r(94, ' ');
      Put(r, 30, "1NZ-FE");
      Put(r, 38, grade);
      positions += r;
    }
    fake_.Script("POSCHKC", vorn32::FakeCatalogLibrary::Reply::Returns(0, {{2, positions + "*"}}));
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_EQ(car().PosTable().Initialize("P01", "Q:\\", "T01"), 0);
    car().PosTable().mutable_records()[1].Selected = true;
    std::filesystem::create_directories(dir_.path() / "Q/FRS/TWX100");
    Opa({{"0446501", "4701010", "パッド交換", "6M"},
         {"0446501", "4701020", "パッド・ローター交換", "6M"},
         {"0446502", "4701030", "別コード", ""},
         {"1780101", "", "点検", ""},
         {"8521201", "8521010", "ブレード交換", "12M"}});
    // For 4701010 the first row fails on 2NZ-FE, the second fits 1NZ-FE and G and gives 0.8, and
    // the unconditional 0.9 is not reached. The only row of 4701020 wants grade X, so it has no
    // detail; the 9.9 right after it would show up if the search ran on into the next code.
    Opb({{"4701010", "2NZ-FE", "", "", "0.7"},
         {"4701010", "1NZ-FE", "G", "", "0.8"},
         {"4701010", "", "", "", "0.9"},
         {"4701020", "1NZ-FE", "X", "", "1.6"},
         {"4701030", "", "", "", "9.9"},
         {"8521010", "", "", "", "0.2"}});
    frs_ = std::make_unique<linktools::clsFRS>(*s_);
    frs_->Initialize(s_->gobjEnviroment.get(), s_->gobjCarInfo.get());
  }
  linktools::clsCarInfo& car() { return *s_->gobjCarInfo; }

  // Writes the whole file anew, so a test can call it again to replace the rows. A failed ASSERT
  // leaves only this helper, not the calling test.
  void Opa(const std::vector<std::vector<std::string>>& rows) {
    auto writer = recmgr::RecordFileWriter::Create(
        (dir_.path() / "Q/FRS/TWX100/TWX100.OPA").string(), recmgr::SpecOf(recmgr::InfoOf<OpaRecord>()));
    ASSERT_TRUE(writer.ok());
    for (const auto& row : rows) {
      recmgr::RecordBuffer<OpaRecord> r;
      r.Set(OpaRecord::kPartCode, row[0]);
      r.Set(OpaRecord::kOperationCode, row[1]);
      r.Set(OpaRecord::kOperationName, row[2]);
      r.Set(OpaRecord::kGuarantee, row[3]);
      ASSERT_TRUE(writer.value()->Insert(r.view()).ok());
    }
    ASSERT_TRUE(writer.value()->Commit().ok());
  }
  void Opb(const std::vector<std::vector<std::string>>& rows) {
    auto writer = recmgr::RecordFileWriter::Create(
        (dir_.path() / "Q/FRS/TWX100/TWX100.OPB").string(), recmgr::SpecOf(recmgr::InfoOf<OpbRecord>()));
    ASSERT_TRUE(writer.ok());
    for (const auto& row : rows) {
      recmgr::RecordBuffer<OpbRecord> r;
      r.Set(OpbRecord::kOperationCode, row[0]);
      r.Set(OpbRecord::kElement1, row[1]);
      r.Set(OpbRecord::kElement2, row[2]);
      r.Set(OpbRecord::kElement3, row[3]);
      r.Set(OpbRecord::kIndex1, row[4]);
      ASSERT_TRUE(writer.value()->Insert(r.view()).ok());
    }
    ASSERT_TRUE(writer.value()->Commit().ok());
  }
  // Trimming turns a blank field into nothing between the bars, so an operation without code or
  // detail reads as "1780101||点検|".
  static std::vector<std::string> Ops(const linktools::OperationCollection& ops) {
    std::vector<std::string> out;
    for (const auto& op : ops) {
      out.push_back(text::vb::Trim(op->PartCode) + "|" + text::vb::Trim(op->OperationCode) + "|" +
                    text::vb::Trim(op->OperationName) + "|" + text::vb::Trim(op->Index1));
    }
    return out;
  }

  std::unique_ptr<recmgr::RecordManager> rm_;
  std::unique_ptr<linktools::clsFRS> frs_;
};

// The two single hits land in the result collection in the order of the calls, while the pair for
// 0446501 is found only in the select collection. The unknown code then adds its placeholder at
// the end of the results.
TEST_F(Frs, OperationsOfAPartCode) {
  EXPECT_EQ(frs_->SearchFRS("8521201"), 1);
  EXPECT_EQ(frs_->SearchFRS("1780101"), 1);  // an operation without code: no detail
  EXPECT_EQ(frs_->SearchFRS("0446501"), 2);
  // The detail is the first record of the operation that fits the vehicle; never one of the
  // next operation code.
  EXPECT_EQ(Ops(frs_->FRSSelectObject()),
            (std::vector<std::string>{"0446501|4701010|パッド交換|0.8",
                                      "0446501|4701020|パッド・ローター交換|"}));
  EXPECT_EQ(Ops(frs_->FRSResultObject()),
            (std::vector<std::string>{"8521201|8521010|ブレード交換|0.2", "1780101||点検|"}));
  EXPECT_EQ(frs_->SearchFRS("9999901"), 0);
  EXPECT_EQ(Ops(frs_->FRSResultObject()).back(), "9999901||該当データがありません|");
  EXPECT_EQ(frs_->FRSResultObject()[0]->Index1, "0.2     ");  // eight untrimmed characters
  EXPECT_EQ(frs_->FRSResultObject()[0]->Guarantee, "12M  ");
  // No record file stays open once a search has returned, whether it found something or not.
  EXPECT_EQ(rm_->OpenFileCount(), 0u);
}

TEST_F(Frs, ADetailWithOneConditionFitsOnlyItsElement) {
  // Changing the grade from G to X reverses both outcomes: 4701010 falls through to its
  // unconditional 0.9, and 4701020 now finds 1.6.
  car().PosTable().mutable_records()[1].Element[1] = "X       ";
  EXPECT_EQ(frs_->SearchFRS("0446501"), 2);
  // 4701010: "1NZ-FE G" no longer fits, the record without conditions does.
  EXPECT_EQ(Ops(frs_->FRSSelectObject()),
            (std::vector<std::string>{"0446501|4701010|パッド交換|0.9",
                                      "0446501|4701020|パッド・ローター交換|1.6"}));
}

// The files are removed after the search object was initialized, so this also shows that they are
// looked up at each search. A missing OPA file gives the same placeholder as an unknown code.
TEST_F(Frs, WithoutTheScheduleEveryCodeHasNoOperation) {
  std::filesystem::remove(dir_.path() / "Q/FRS/TWX100/TWX100.OPA");
  EXPECT_EQ(frs_->SearchFRS("8521201"), 0);
  EXPECT_EQ(Ops(frs_->FRSResultObject()),
            (std::vector<std::string>{"8521201||該当データがありません|"}));
  // Without the detail file the operations stay without detail.
  Opa({{"8521201", "8521010", "ブレード交換", "12M"}});
  std::filesystem::remove(dir_.path() / "Q/FRS/TWX100/TWX100.OPB");
  EXPECT_EQ(frs_->SearchFRS("8521201"), 1);
  // The placeholder of the first search is still in the collection, so the new operation is its
  // last entry.
  EXPECT_EQ(Ops(frs_->FRSResultObject()).back(), "8521201|8521010|ブレード交換|");
}

}  // namespace
}  // namespace linktools_test
