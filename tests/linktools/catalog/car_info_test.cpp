// Vehicle identification by VIN over the recording double of the catalogue library: the
// library statuses, the choice of the search year-month and of the positions, the window the
// month-change table sets, and the positions themselves.
#include "linktools/catalog/cls_car_info.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using Reply = vorn32::FakeCatalogLibrary::Reply;

// One catalogue position: its first and last year-month, and its elements. An empty end leaves the
// field blank in the record, for a position that is still open.
struct Pos {
  std::string start, end;
  std::vector<std::string> elements = {"1NZ-FE", "G"};
};

// Scripts the library's replies, runs one search and reads the result. Replies have to be scripted
// before Search(), and Selected() and Window() need a Search() before them, since car_ is null
// until then.
class CarInfo : public LinkFixture {
 protected:
  CarInfo() { Env(); }

  static std::string VinRecord(const std::string& year, const std::string& position) {
    // The blank record has the 700 bytes of the buffer the search hands over. An empty position
    // leaves its field blank, which the search takes as a vehicle the catalogue does not have.
    std::string r(700, ' ');
    Put(r, 1, "NCP100");
    Put(r, 12, "000101");
    Put(r, 18, year);
    Put(r, 22, "A");
    Put(r, 23, "040");
    Put(r, 27, "NCP100-AHXGK");
    Put(r, 45, "TWX100");
    if (!position.empty()) Put(r, 51, position);
    Put(r, 55, "5");
    return r;
  }
  static std::string ModelRecord(const std::string& from, const std::string& to,
                                 const std::string& division = "1",
                                 const std::string& shift = "0001") {
    std::string r(256, ' ');
    Put(r, 1, "TWX100");
    Put(r, 7, from);
    // Without a last month the field stays blank: the model series has no end.
    if (!to.empty()) Put(r, 11, to);
    Put(r, 23, "ENGINE");
    Put(r, 31, "GRADE");
    Put(r, 87, "0611");
    Put(r, 91, division);
    Put(r, 92, shift);
    Put(r, 96, "T01");
    return r;
  }
  static std::string Positions(const std::vector<Pos>& positions) {
    std::string out;
    for (const Pos& p : positions) {
      // Each position is a record of 94 characters, with its elements in fields of eight from 30
      // on: 30, 38, 46. The "*" after the last record closes the list.
      std::string r(94, ' ');
      Put(r, 1, "P01");
      Put(r, 10, p.start);
      if (!p.end.empty()) Put(r, 14, p.end);
      Put(r, 18, "NCP100");
      for (std::size_t e = 0; e < p.elements.size(); ++e) Put(r, 30 + 8 * e, p.elements[e]);
      out += r;
    }
    return out + "*";
  }
  // Scripts a vehicle of production year-month `year` whose model runs `from`-`to`.
  void Vehicle(const std::string& year, const std::string& from, const std::string& to,
               const std::vector<Pos>& positions, const std::string& division = "1",
               const std::string& shift = "0001") {
    // The replies are for the three calls a search of a short model name depends on: the vehicle,
    // its model series and its positions. The number before each text tells where the double
    // writes it.
    fake_.Script("DravikFC270C", Reply::Returns(0, {{2, VinRecord(year, "P01")}, {5, "SP001"}},
                                                {{6, 0}}));
    // This call reports success with 1, not 0 as the other two do; a 0 from it is the disc error.
    fake_.Script("GetModelSeriesInfoC",
                 Reply::Returns(1, {{4, ModelRecord(from, to, division, shift)}}));
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, Positions(positions)}}));
  }
  void ChangeCode(const std::string& div, const std::string& year) {
    dir_.Write("Q/T01/KIRIKAE.T01", "");
    // The serial numbers 000001 to 999999 take in the 000101 that Search() asks for, so the entry
    // applies to the vehicle.
    std::string r(100, ' ');
    Put(r, 7, "NCP100");
    Put(r, 18, "000001");
    Put(r, 24, "999999");
    Put(r, 30, div);
    Put(r, 31, "01");
    Put(r, 33, year);
    fake_.Script("GetChangeCodeC", Reply::Returns(0, {{3, r}}));
  }
  std::int32_t Search() {
    // A new object for each search keeps the years and marks of the one before out of the next
    // result.
    car_ = std::make_unique<linktools::clsCarInfo>(*s_);
    return car_->SearchVinNo(s_->gobjEnviroment.get(), "NCP100", "000101");
  }
  std::vector<bool> Selected() const { return SelectedMarks(car_->PosTable()); }
  // Joins the search, start and end year-month; "||" means that none of the three is set.
  std::string Window() const {
    return car_->SearchYear + "|" + car_->StartYear + "|" + car_->EndYear;
  }

  std::unique_ptr<linktools::clsCarInfo> car_;
};

TEST_F(CarInfo, LibraryStatusesOfTheVinSearch) {
  struct Case {
    std::int32_t status;
    std::int32_t expected;
  };
  // 99 and 12 give 0, the same answer as the vehicle without a position below; 5 and 6 give -2,
  // and 999 the disc error, -1.
  const Case cases[] = {{99, 0}, {12, 0}, {5, -2}, {6, -2}, {999, -1}};
  for (const Case& c : cases) {
    fake_.Script("DravikFC270C", Reply::Returns(c.status));
    EXPECT_EQ(Search(), c.expected) << c.status;
  }
  // A record without a position is a vehicle the catalogue does not have.
  fake_.Script("DravikFC270C", Reply::Returns(0, {{2, VinRecord("0504", "")}}));
  EXPECT_EQ(Search(), 0);
  // Holds for all searches so far: none of the failing ones went on to the model series. It has to
  // stay above the searches that do.
  EXPECT_TRUE(fake_.CallsOf("GetModelSeriesInfoC").empty());
  // The model series or the positions not readable: a disc error.
  fake_.Script("DravikFC270C", Reply::Returns(0, {{2, VinRecord("0504", "P01")}}));
  fake_.Script("GetModelSeriesInfoC", Reply::Returns(0));
  EXPECT_EQ(Search(), -1);
  fake_.Script("DravikFC270C", Reply::Returns(0, {{2, VinRecord("0504", "P01")}}));
  fake_.Script("GetModelSeriesInfoC", Reply::Returns(1, {{4, ModelRecord("0301", "")}}));
  // The vehicle and its model series are readable here, so the -1 can only come from the
  // positions.
  fake_.Script("POSCHKC", Reply::Returns(999));
  EXPECT_EQ(Search(), -1);
}

TEST_F(CarInfo, TheOpCodeFileThatCannotBeReadIsTheDiscError) {
  // A model of 18 characters has its OP code looked up in VORNOP; the code narrows the part
  // search, so a file that cannot be read ends the identification as the disc error, while a
  // file without the model's line leaves the code blank.
  struct Case {
    std::int32_t status;
    std::string op_code;
    std::int32_t expected;
    std::string kept;
  };
  // Found, no line for the model, and not readable: the first two both identify the vehicle and
  // differ in the code that is kept.
  const Case cases[] = {{0, "OP01", 1, "OP01"}, {99, "", 1, ""}, {999, "", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::string record = VinRecord("0504", "P01");
    // Exactly 18 characters, which fill 27 to 44, right up to the model series at 45. The record's
    // usual model name has 12 and would skip the look-up.
    Put(record, 27, "NCP100-AHXGKA1T01X");
    fake_.Script("DravikFC270C", Reply::Returns(0, {{2, record}}, {{6, 0}}));
    // The model series and the positions are there: only VORNOP decides (the disc error last,
    // as it leaves them unread).
    fake_.Script("GetModelSeriesInfoC", Reply::Returns(1, {{4, ModelRecord("0301", "0912")}}));
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, Positions({{"0301", "0512"}})}}));
    std::map<int, std::string> writes;
    if (!c.op_code.empty()) writes[4] = c.op_code;
    fake_.Script("SHIBORI_GET", Reply::Returns(c.status, writes));
    EXPECT_EQ(Search(), c.expected);
    EXPECT_EQ(fake_.CallsOf("SHIBORI_GET").back().texts[0], "Q:\\VORNOP");
    if (c.expected == 1) {
      EXPECT_EQ(text::vb::Trim(car_->OPCode), c.kept);
    }
  }
}

TEST_F(CarInfo, TheChangeCodesAndApplicationNamesThatCannotBeReadAreTheDiscError) {
  // The change codes are asked of the library whatever is at the file's path (a model without
  // the file, or a folder in its place): it tells a file that is not there, which has no entry,
  // from one that cannot be read, which is the disc error.
  struct Case {
    std::int32_t status;
    std::int32_t expected;
  };
  // Both replies come from the library call itself: not found lets the search succeed, a disc
  // error turns the same vehicle into -1.
  for (const Case& c : {Case{vorn32::kNotFound, 1}, Case{vorn32::kDiscError, -1}}) {
    SCOPED_TRACE(c.status);
    Vehicle("0504", "0301", "0912", {{"0301", "0512"}});
    fake_.Script("GetChangeCodeC", Reply::Returns(c.status));
    EXPECT_EQ(Search(), c.expected);
    ASSERT_FALSE(fake_.CallsOf("GetChangeCodeC").empty());
    EXPECT_EQ(fake_.CallsOf("GetChangeCodeC").back().texts[0], "Q:\\T01\\KIRIKAE.T01");
  }
  // An application name the file lacks is blank; one of a file that cannot be read is blank as
  // well, and the run is marked to end with the disc error.
  fake_.Script("GetAppNameC", Reply::Returns(vorn32::kNotFound));
  // Uses the object the last search left behind, even though that search ended with -1.
  EXPECT_EQ(car_->GetAppName("1NZ-FE"), "");
  // The failed search above gave its disc error through its result alone and did not set this
  // mark, so the mark seen below comes from the application name.
  EXPECT_FALSE(s_->disc_error);
  // The double writes a name along with the error status, to show that the text is dropped when
  // the status is bad.
  fake_.Script("GetAppNameC", Reply::Returns(vorn32::kDiscError, {{3, "名称"}}));
  EXPECT_EQ(car_->GetAppName("1NZ-FE"), "");
  EXPECT_TRUE(s_->disc_error);
  EXPECT_EQ(fake_.CallsOf("GetAppNameC").back().texts[0], "Q:\\T01\\APPNAME.T01");
}

TEST_F(CarInfo, TakesTheRecordsAndHandsTheLibraryItsBuffers) {
  Vehicle("0504", "0301", "0912", {{"0301", "0512"}});
  ASSERT_EQ(Search(), 1);
  const auto vin = fake_.CallsOf("DravikFC270C").at(0);
  // The model is padded to 11 characters and the six of the serial number follow, which makes the
  // 17 bytes of the first buffer.
  EXPECT_EQ(vin.texts[0], "NCP100     000101");
  EXPECT_EQ(vin.sizes, (std::vector<std::size_t>{17, 700, 800, 80, 600}));
  EXPECT_EQ(vin.texts[2], "Q:\\");  // the first disc slot up to its NUL
  EXPECT_EQ(car_->ModelSeries, "TWX100");
  EXPECT_EQ(car_->Position, "P01");
  EXPECT_EQ(car_->DriveBuffer, "Q:\\");
  EXPECT_EQ(car_->ExtraBuffer, "AA1");
  EXPECT_EQ(car_->ModelCode, "T01");
  // The index of the last element, counted from 0: the position has two, "1NZ-FE" and "G".
  EXPECT_EQ(car_->ElementMax, 1);
  // Only the beginning is compared, as the text lies in a longer buffer.
  EXPECT_EQ(car_->VinSpec.substr(0, 5), "SP001");
  EXPECT_EQ(fake_.CallsOf("POSCHKC").at(0).texts[2], "Q:\\T01\\POSNAME.T01");
  // A model of fewer than 18 characters has no OP code look-up.
  EXPECT_TRUE(fake_.CallsOf("SHIBORI_GET").empty());
}

TEST_F(CarInfo, SearchYearAndPositions) {
  struct Case {
    const char* name;
    std::string year, from, to;
    std::vector<Pos> positions;
    std::string change_div, change_year;
    std::int32_t result;
    std::vector<bool> selected;
    std::string window, rule;
  };
  // The month searched is the vehicle's own, moved into the model series' run: 0201 becomes 0301,
  // and 1005 becomes 0912. A position fits when its period contains that month. If all start
  // later, the earliest start counts, and of the two at 0601 the first one is marked. Change S at
  // 0703 picks the position that starts in that month, while change H at 0701 picks the one from
  // before it.
  const Case cases[] = {
      {"before the model series: its first month", "0201", "0301", "0912",
       {{"0301", "0512"}, {"0601", ""}}, "", "", 1, {true, false}, "0301|0301|0301", "1"},
      {"after the model series: its last month", "1005", "0301", "0912",
       {{"0301", "0512"}, {"0601", ""}}, "", "", 1, {false, true}, "0912|0912|0912", "2"},
      {"the vehicle's own month, two positions", "0610", "0301", "0912",
       {{"0301", "0512"}, {"0601", ""}, {"0601", "0912"}}, "", "", 2, {false, true, true},
       "||", "5"},
      {"every position later: the earliest alone", "0504", "0301", "0912",
       {{"0603", ""}, {"0601", ""}, {"0601", "0912"}}, "", "", 1, {false, true, false},
       "0601|0601|0604", "6"},
      {"a position ended before the month", "0610", "0301", "0912", {{"0301", "0512"}}, "", "",
       -2, {false}, "||", "5"},
      {"change S in its own month", "0703", "0301", "0912",
       {{"0601", "0703"}, {"0703", ""}}, "S", "0703", 1, {false, true}, "0703|0703|0703", "3"},
      {"change S not reached", "0705", "0301", "0912", {{"0601", ""}}, "S", "0703", 1, {true},
       "0705|0705|0705", "4"},
      {"change H from its month on", "0703", "0301", "0912",
       {{"0601", ""}, {"0701", ""}}, "H", "0701", 1, {true, false}, "0701|0701|0701", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vehicle(c.year, c.from, c.to, c.positions);
    // Rows without a change division leave this call unscripted and are decided by the periods
    // alone.
    if (!c.change_div.empty()) ChangeCode(c.change_div, c.change_year);
    EXPECT_EQ(Search(), c.result);
    EXPECT_EQ(Selected(), c.selected);
    // The row that ends with -2 is checked for its result and marks only; its window and rule are
    // not compared.
    if (c.result > 0) {
      EXPECT_EQ(Window(), c.window);
      EXPECT_EQ(car_->DebugDivision, c.rule);
    }
    // The next row starts without the file. Removing one that is not there is no error.
    std::filesystem::remove(dir_.path() / "Q/T01/KIRIKAE.T01");
  }
}

TEST_F(CarInfo, DivisionTwoCountsAsOneFromTheShiftMonth) {
  // The shift month itself counts: a vehicle of 0504 with the shift at 0504 becomes division 1,
  // while with the shift at 0505 it stays at 2.
  Vehicle("0504", "0301", "0912", {{"0301", ""}}, "2", "0504");
  ASSERT_EQ(Search(), 1);
  EXPECT_EQ(car_->Vorn2000_Div, "1");
  Vehicle("0504", "0301", "0912", {{"0301", ""}}, "2", "0505");
  ASSERT_EQ(Search(), 1);
  EXPECT_EQ(car_->Vorn2000_Div, "2");
}

TEST_F(CarInfo, TheMonthTableSetsTheWindowOfTheChosenPosition) {
  // Builds an entry for serial numbers 000001 to 999999, so it applies to the vehicle; the entry's
  // own month, first month and last month follow each other, and an empty last month stays blank.
  auto month = [](const std::string& m, const std::string& from, const std::string& to) {
    std::string r(255, ' ');
    Put(r, 1, "NCP100");
    Put(r, 12, "000001");
    Put(r, 18, "999999");
    Put(r, 24, m);
    Put(r, 28, from);
    if (!to.empty()) Put(r, 32, to);
    return r;
  };
  struct Case {
    const char* name;
    Reply reply;
    std::int32_t result;
    std::string window;
  };
  // With a usable entry the end is three months after the start: 0610 gives 0701, and a start
  // moved up to 0601 gives 0604. The run 0610 to 0705 keeps just the year of its search month and
  // ends in 0801, the January after its last year. An entry outside the model or the position
  // still sets the search month, but the window stays the position's 0601 to 0912.
  const Case cases[] = {
      {"no entry: the position's period", Reply::Returns(992), 1, "|0601|0912"},
      {"disc error: the position's period", Reply::Returns(999), -1, "|0601|0912"},
      {"a month long before the model: the position's period",
       Reply::Returns(0, {{4, month("0201", "0201", "")}}), 1, "0201|0601|0912"},
      {"a month after the position: the position's period",
       Reply::Returns(0, {{4, month("1001", "1001", "")}}), 1, "1001|0601|0912"},
      {"one month", Reply::Returns(0, {{4, month("0610", "0610", "")}}), 0, "0610|0610|0701"},
      {"before the position: from its start", Reply::Returns(0, {{4, month("0510", "0510", "")}}),
       0, "0601|0601|0604"},
      {"a run of months: the whole last year", Reply::Returns(0, {{4, month("0610", "0610", "0705")}}),
       0, "06  |0610|0801"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two positions fit 0610, so the search ends with 2 and an open window, which FC206Ex() then
    // has to fill. It works with the first of them, as the 0912 in the results shows.
    Vehicle("0610", "0301", "0912", {{"0601", "0912"}, {"0601", ""}});
    ASSERT_EQ(Search(), 2);
    fake_.Script("FC206C", c.reply);
    EXPECT_EQ(car_->FC206Ex(), c.result);
    EXPECT_EQ(Window(), c.window);
  }
  // The call of the last row; the arguments looked at are the same for all rows.
  const auto call = fake_.CallsOf("FC206C").back();
  EXPECT_EQ(call.texts[0], "Q:\\T01\\MONTHCHA.T01");
  EXPECT_EQ(call.texts[2], "NCP100     000101");
  EXPECT_EQ(call.texts[5], "JPN");
}

TEST_F(CarInfo, ElementTitlesComeFromElementTxt) {
  // The lower-case "engine" still has to match the model's "ENGINE", and the line for TRANS
  // belongs to no element of this model. The file is in Shift-JIS with CR LF line ends.
  dir_.Write("C/VORN/Element.txt", text::ToSjis("engine  エンジン\r\nTRANS   変速機\r\n"));
  Vehicle("0504", "0301", "0912", {{"0301", ""}});
  ASSERT_EQ(Search(), 1);
  EXPECT_EQ(car_->ElementTitle[0], "エンジン");
  EXPECT_EQ(car_->ElementTitle[1], "GRADE   ");  // no line for it: the code stays
  // The model record leaves its third element blank, so there is no title either.
  EXPECT_EQ(car_->ElementTitle[2], "");
}

TEST_F(CarInfo, PositionRecordsAndTheCursor) {
  std::string many;
  // More records than the table takes, and no "*" to close them: reading stops at 51 of the 53.
  for (int k = 0; k < 53; ++k) {
    std::string r(94, ' ');
    Put(r, 10, "0301");
    Put(r, 30, "E" + std::to_string(k));
    many += r;
  }
  struct Case {
    std::string buffer;
    std::size_t count;
  };
  const Case cases[] = {{"*", 0}, {many, 51}, {Positions({{"0301", "", {"A", "B", "C"}}}), 1}};
  for (const Case& c : cases) {
    fake_.Script("POSCHKC", Reply::Returns(0, {{2, c.buffer}}));
    linktools::clsPosition table(*s_);
    ASSERT_EQ(table.Initialize("P01", "Q:\\", "T01"), 0);
    EXPECT_EQ(table.records().size(), c.count);
    // An empty table is at its end from the start.
    EXPECT_EQ(table.IsEOF(), c.count == 0);
  }
  // Three records with three, two and two elements, so that the element count shows which record
  // it was taken from.
  fake_.Script("POSCHKC", Reply::Returns(0, {{2, Positions({{"0301", "", {"A", "B", "C"}},
                                                             {"0401", "", {"A", "X"}},
                                                             {"0501", ""}})}}));
  linktools::clsPosition table(*s_);
  ASSERT_EQ(table.Initialize("P01", "Q:\\", "T01"), 0);
  EXPECT_EQ(table.ElementMax(), 1);  // the last record's
  EXPECT_EQ(table.records()[0].Element[2], "C       ");
  // The second record has two elements; its third is empty and not padded to eight blanks like the
  // filled ones.
  EXPECT_EQ(table.records()[1].Element[2], "");
  table.MoveNext();
  table.MoveSelectedFirst();  // nothing selected: stays
  // PosID() counts from 1 while records() is indexed from 0, so this is records()[1].
  EXPECT_EQ(table.PosID(), 2);
  table.mutable_records()[0].Selected = true;
  table.mutable_records()[2].Selected = true;
  table.MoveSelectedFirst();
  EXPECT_EQ(table.PosID(), 1);
  // Passes over the second record, which is not selected.
  table.MoveSelectedNext();
  EXPECT_EQ(table.PosID(), 3);
  table.MoveSelectedNext();
  EXPECT_TRUE(table.IsEOF());
  // Counts the selected records, wherever the cursor stands.
  EXPECT_EQ(table.SelectedMax(), 2);
  // Moves by the number that PosID() gives and works from the end of the table too: 2 is the
  // record that starts in 0401.
  table.MoveID(2);
  EXPECT_EQ(table.ProductYear(), "0401");
}

}  // namespace
}  // namespace linktools_test
