// The run of VRAuto01 over the recording double of the catalogue library: which dialogs it
// opens, and how a failure inside the run ends it.
#include "linktools/vrauto01/bas_main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/linktools/catalog/fixture.h"
#include "tests/linktools/catalog/recording_dialogs.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;

// Each test scripts a vehicle, runs Main on an input file in the test directory, and judges the
// run by its exit code, the dialogs shown, the log and the answer file. The standard input is one
// vehicle line followed by one part code line.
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
    // These replies serve one run, so a test that calls Main again calls Vehicle again first.
    fake_.Script("DravikFC270C", Reply::Returns(0, {{2, vin}}));
    fake_.Script("GetModelSeriesInfoC", Reply::Returns(1, {{4, model}}));
    // The asterisk closes the table of 94-character position records, whatever their number.
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, table + "*"}}));
  }
  std::string Log() const { return text::FromSjis(dir_.Read(Send("VRAuto01.log"))); }

  RecordingDialogs dialogs_;
};

TEST_F(VRAuto01Run, ThePositionDialogOnlyWhenSeveralPositionsFit) {
  Vehicle({"0601"});
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 0);
  EXPECT_TRUE(dialogs_.shown.empty());
  // Both starts, 0601 and 0602, lie before the vehicle's 0610, so neither can be ruled out without
  // the user.
  Vehicle({"0601", "0602"});
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 0);
  EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"frmQVA011"});
  EXPECT_NE(Log().find("SearchVinNo : Show QVA011"), std::string::npos);
}

TEST_F(VRAuto01Run, AFailureInsideTheRunIsLoggedAndEndsWith1) {
  Vehicle({"0601", "0602"});
  dialogs_.fail = true;
  // The exception thrown by the dialog must not leave Main: it becomes a log entry and exit code
  // 1.
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 1);
  EXPECT_NE(Log().find("Run-time error : no display for frmQVA011"), std::string::npos);
  EXPECT_TRUE(dir_.Read(Send("APRUN001.DAT")).empty());
}

TEST_F(VRAuto01Run, ALineThatIsNotShiftJisIsNotFoundAndNotSearched) {
  Vehicle({"0601"});
  // Every code the index is asked for is there, with one hit.
  std::string index(256, ' ');
  Put(index, 56, "1");
  // A default reply answers every call. Had the unreadable line been searched as well, it would
  // have got a hit, so its empty answer shows that it was not.
  fake_.SetDefault("FC214C", Reply::Returns(0, {{4, index}}));
  std::string hit(512, ' ');
  Put(hit, 8, "0446520010");
  fake_.SetDefault("DravikFC215C", Reply::Returns(1, {{14, hit}}));
  // The literal is split after \x80 because a hex escape takes in all hex digits that follow, and
  // 446501 would become part of it.
  dir_.Write(Send("AIRUN001.DAT"), "NCP100     000101\r\n0446501\r\n\x80" "446501\r\n");
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 0);
  ASSERT_EQ(fake_.CallsOf("FC214C").size(), 1u);
  EXPECT_EQ(fake_.CallsOf("FC214C")[0].texts[4], "0446501");
  const std::string answer = dir_.Read(Send("APRUN001.DAT"));
  // One answer line of 73 bytes for each part code line, the unreadable one included, so answers
  // and questions stay in step.
  ASSERT_EQ(answer.size(), 2u * 73);
  // The code in seven characters, then the part number padded to twelve.
  EXPECT_EQ(answer.substr(0, 19), "04465010446520010  ");
  // The byte that could not be read has become a blank in the code. Behind it come twelve blanks
  // for the part number and the message, 34 bytes padded to 40: 7 + 12 + 40 = 59.
  EXPECT_EQ(text::FromSjis(answer.substr(73, 59)),
            " 446501            該当する部品番号がありませんでした      ");
  EXPECT_NE(Log().find("Read Interface File : Not Shift-JIS( Line 3 )"), std::string::npos);
  EXPECT_NE(Log().find("SearchCatalog : Not Found(  446501 ) "), std::string::npos);

  // A vehicle line that is not Shift-JIS: the VIN is not looked for.
  fake_.Reset();
  Vehicle({"0601"});
  dir_.Write(Send("AIRUN001.DAT"), "NCP100\x80    000101\r\n0446501\r\n");
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 3);
  EXPECT_TRUE(fake_.CallsOf("DravikFC270C").empty());
  EXPECT_NE(Log().find("Read Interface File : Not Shift-JIS( Line 1 )"), std::string::npos);
}

TEST_F(VRAuto01Run, ADiscFileThatADialogCouldNotReadEndsTheRunWith2) {
  // The position dialog (two positions), the hit dialog (two hits) or the alternative-part
  // dialog (a hit with a conditional successor) found a disc file it needed unreadable: no
  // answer, exit 2, the disc error logged.
  struct Case {
    const char* dialog;
    std::vector<std::pair<const char*, const char*>> hits;  // part number, condition
    const char* log;
    // One position by default, so that the position dialog stays closed and the run gets as far as
    // the part search. Only the first case needs two.
    std::vector<std::string> positions = {"0601"};
  };
  const Case cases[] = {
      {"frmQVA011", {{"0446520010", " "}}, "SearchVinNo : CD Error", {"0601", "0602"}},
      {"frmQVA051", {{"0446520010", " "}, {"0446520110", " "}}, "SearchCatalog : CD Error"},
      {"frmQVR010", {{"0446520010", "7"}}, "SearchAlternateChain : CD Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    fake_.Reset();
    // The state outlives a run, and a flag left set by the case before would end this one too
    // early.
    s_->disc_error = false;
    Vehicle(c.positions);
    std::string index(256, ' ');
    Put(index, 56, "1");
    fake_.SetDefault("FC214C", Reply::Returns(0, {{4, index}}));
    std::string hits;
    for (const auto& [part_no, condition] : c.hits) {
      std::string hit(512, ' ');
      Put(hit, 8, part_no);
      Put(hit, 150, "0446520030");
      Put(hit, 162, condition);
      hits += hit;
    }
    fake_.SetDefault("DravikFC215C",
                     Reply::Returns(static_cast<std::int32_t>(c.hits.size()), {{14, hits}}));
    // The flag is raised only while the dialog of this case is shown, so the exit code and the log
    // entry belong to that dialog.
    dialogs_.on_show = [&](const std::string& name) {
      if (name == c.dialog) s_->disc_error = true;
    };
    EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 2);
    EXPECT_EQ(dialogs_.shown.back(), c.dialog);
    const std::string log = Log();
    // Taken from its last occurrence to the end of the log, the disc error must be the final
    // entry: nothing is logged after it.
    EXPECT_EQ(log.substr(log.rfind(c.log)), std::string(c.log) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.File(Send("APRUN001.DAT"))));
  }
}

TEST_F(VRAuto01Run, AnAnswerThatCannotBeWrittenEndsWith1) {
  Vehicle({"0601"});
  // Writing a file below this path makes APRUN001.DAT a directory, so the run cannot open an
  // answer file of that name.
  dir_.Write(Send("APRUN001.DAT/inside"), "");
  EXPECT_EQ(vrauto01::Main(*s_, "RUN001"), 1);
  EXPECT_NE(Log().find("OutPut Result : Error( "), std::string::npos) << Log();
  // The closing entry is missing after a failed output, so a log that has it stands for a run that
  // got past writing its answer.
  EXPECT_EQ(Log().find("----------End VRAuto01----------"), std::string::npos);
  EXPECT_EQ(dir_.Read(Send("APRUN001.DAT/inside")), "");
}

}  // namespace
}  // namespace linktools_test
