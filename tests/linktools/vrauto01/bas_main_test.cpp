// The run of VRAuto01 over the recording double of the catalogue library: which dialogs it
// opens, and how a failure inside the run ends it.
#include "linktools/vrauto01/bas_main.h"

#include <gtest/gtest.h>

#include "tests/linktools/catalog/fixture.h"
#include "tests/linktools/catalog/recording_dialogs.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;

class VRAuto01Run : public LinkFixture {
 protected:
  VRAuto01Run() {
    s_->dialogs = &dialogs_;
    dir_.Write(Send("AIRUN001.DAT"), "NCP100     000101\r\n0446501\r\n");
  }
  // A vehicle with `positions` (production starts) that all fit a vehicle of 0610.
  void Vehicle(const std::vector<std::string>& positions) {
    std::string vin(700, ' ');
    Put(vin, 18, "0610");
    Put(vin, 45, "TWX100");
    Put(vin, 51, "P01");
    std::string model(256, ' ');
    Put(model, 7, "0301");
    Put(model, 96, "T01");
    std::string table;
    for (const std::string& start : positions) {
      std::string r(94, ' ');
      Put(r, 10, start);
      table += r;
    }
    fake_.Script("DravikFC270C", Reply::Returns(0, {{2, vin}}));
    fake_.Script("GetModelSeriesInfoC", Reply::Returns(1, {{4, model}}));
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, table + "*"}}));
  }
  std::string Log() const { return text::FromSjis(dir_.Read(Send("VRAuto01.log"))); }

  RecordingDialogs dialogs_;
};

TEST_F(VRAuto01Run, ThePositionDialogOnlyWhenSeveralPositionsFit) {
  Vehicle({"0601"});
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 0);
  EXPECT_TRUE(dialogs_.shown.empty());
  Vehicle({"0601", "0602"});
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 0);
  EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"frmQVA011"});
  EXPECT_NE(Log().find("SearchVinNo : Show QVA011"), std::string::npos);
}

TEST_F(VRAuto01Run, AFailureInsideTheRunIsLoggedAndEndsWith1) {
  Vehicle({"0601", "0602"});
  dialogs_.fail = true;
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 1);
  EXPECT_NE(Log().find("Run-time error : no display for frmQVA011"), std::string::npos);
  EXPECT_TRUE(dir_.Read(Send("APRUN001.DAT")).empty());
}

}  // namespace
}  // namespace linktools_test
