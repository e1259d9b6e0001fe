// The catalogue part search over the recording double: the index and unclear-code look-ups, the
// arguments of the search, how hits are filed, and the automatic replacement along the chain.
#include "linktools/catalog/cls_parts_info.h"

#include <gtest/gtest.h>

#include "linktools/catalog/cls_car_info.h"
#include "tests/linktools/catalog/fixture.h"

namespace linktools_test {
namespace {

using linktools::clsCatalog;
using Reply = vorn32::FakeCatalogLibrary::Reply;

// Positions given to Put count from 1. The section number has the eight characters from 8 to 15,
// right up to the name at 16, and the value at 56 is what the search turns into a number.
std::string IndexRecord(const std::string& name, const std::string& value) {
  std::string r(256, ' ');
  Put(r, 8, "4701");
  Put(r, 16, name);
  Put(r, 56, value);
  return r;
}

// A 512-character hit record. With the default type, a blank at 162, the hit is filed as it
// stands; type "2" has its successor chain followed and "7" leaves the choice to the user. The
// price is the same for every hit, so a changed price in a test can only come from a chain record.
std::string Hit(const std::string& part_no, const std::string& type = " ",
                const std::string& alternate = "") {
  std::string r(512, ' ');
  Put(r, 8, part_no);
  Put(r, 30, "0005800");
  Put(r, 162, type);
  if (!alternate.empty()) Put(r, 150, alternate);
  Put(r, 489, "SP001");
  return r;
}

// One 66-character link of the replacement chain, the condition being its last character. A record
// without a successor at 54 ends the chain, and its part number and price are the ones a replaced
// hit takes over.
std::string Chain(const std::string& part_no, const std::string& price,
                  const std::string& successor = "", const std::string& condition = " ") {
  std::string r(66, ' ');
  Put(r, 1, part_no);
  Put(r, 30, price);
  if (!successor.empty()) Put(r, 54, successor);
  Put(r, 66, condition);
  return r;
}

class PartsInfo : public LinkFixture {
 protected:
  PartsInfo() { Fresh(); }
  // A new search object for a vehicle with the values below; the double forgets its calls.
  void Fresh() {
    fake_.Reset();
    Env();
    // This destroys the previous vehicle, to which the old parts_ was handed a raw pointer. The
    // new search object must therefore be made and initialized below before anything searches
    // again.
    s_->gobjCarInfo = std::make_unique<linktools::clsCarInfo>(*s_);
    car().DriveBuffer = "Q:\\";
    car().ModelCode = "T01";
    car().StartYear = "0504";
    car().EndYear = "0507";
    car().Vorn2000_Div = "1";
    car().AJ_Div = "5";
    car().NotSearch = " ";
    // Two codes of five characters, padded to 600. They are the reason why a search that passes
    // the equipment codes on is expected to give a count of 2.
    car().VinSpec = "SP001SP002" + std::string(590, ' ');
    parts_ = std::make_unique<linktools::clsPartsInfo>(*s_);
    parts_->Initialize(s_->gobjEnviroment.get(), s_->gobjCarInfo.get());
  }
  linktools::clsCarInfo& car() { return *s_->gobjCarInfo; }
  void Index(const std::string& name = "パッド", const std::string& value = "12") {
    fake_.Script("FC214C", Reply::Returns(0, {{4, IndexRecord(name, value)}}));
  }
  // n is what the library function returns, apart from what the buffer holds: it may be larger
  // than the number of records in the buffer, or negative for a failed search.
  void Hits(std::int32_t n, const std::string& buffer) {
    fake_.Script("DravikFC215C", Reply::Returns(n, {{14, buffer}}));
  }
  std::vector<std::string> Numbers(const linktools::CatalogCollection& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(text::vb::Trim(h->PartNo));
    return out;
  }

  std::unique_ptr<linktools::clsPartsInfo> parts_;
};

// Each case changes the standard vehicle in one respect and reads the arguments back from the
// recorded call. The hit count is scripted as 0, since only what goes into the library matters
// here.
TEST_F(PartsInfo, TheSearchArgumentsComeFromTheVehicle) {
  struct Case {
    const char* name;
    std::function<void(linktools::clsCarInfo&)> set;
    // The expected texts keep their full width even when blank: four characters for the colours
    // (trim "A" and body "040" give "A040") and seven for the change (division "S", code "01" and
    // year "0506" give "S010506").
    std::string colour, change, op, spec;
    std::int32_t count;
  };
  const Case cases[] = {
      {"blank colours, no change code", [](auto&) {}, "    ", "       ", "    ",
       "SP001SP002", 2},
      {"colours, change code, OP code",
       [](auto& c) {
         c.TrimColor = "A";
         c.BodyColor = "040";
         c.ChangeDiv = "S";
         c.ChangeCode = "01";
         c.ChangeYear = "0506";
         c.OPCode = "OP01";
       },
       "A040", "S010506", "OP01", "SP001SP002", 2},
      {"AJ division 1 drops the OP code and the equipment codes",
       [](auto& c) {
         c.OPCode = "OP01";
         c.AJ_Div = "1";
       },
       "    ", "       ", "    ", "NO CHECK", 0},
      {"not searched", [](auto& c) { c.NotSearch = "*"; }, "    ", "       ", "    ",
       "NO CHECK", 0},
      {"division 2", [](auto& c) { c.Vorn2000_Div = "2"; }, "    ", "       ", "    ",
       "NO CHECK", 0},
      {"AJ division blank", [](auto& c) { c.AJ_Div = " "; }, "    ", "       ", "    ",
       "SP001SP002", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The change has to follow Fresh, which puts a new vehicle with the standard values in place.
    c.set(car());
    Index();
    Hits(0, "");
    EXPECT_EQ(parts_->SearchCatalog("0446501"), 0);
    const auto call = fake_.CallsOf("DravikFC215C").back();
    // The model code goes in twice, as the directory and as the extension: drive "Q:\", then T01,
    // then CATALOG.T01.
    EXPECT_EQ(call.texts[0], "Q:\\T01\\CATALOG.T01");
    EXPECT_EQ(call.numbers[0], 12);  // the index value
    EXPECT_EQ(call.texts[1], "0446501");
    // The separator shows where the start year ends and the end year begins, so a character that
    // slipped from one to the other would be noticed.
    EXPECT_EQ(call.texts[3] + "|" + call.texts[4], "0504|0507");
    EXPECT_EQ(call.texts[5], c.colour);
    EXPECT_EQ(call.texts[6] + call.texts[7] + call.texts[8], c.change);
    EXPECT_EQ(call.texts[9], c.op);
    EXPECT_EQ(text::vb::Trim(call.texts[10]), c.spec);
    EXPECT_EQ(call.numbers[1], c.count);
    // 76800 is 150 records of 512 characters, the most hits that one search can take in.
    EXPECT_EQ(call.sizes.back(), 76800u);
  }
}

// An unclear code is five digits, with or without a letter behind them, right-aligned in seven
// characters. Such a code is first looked up with FC060C; one candidate replaces it, none or
// several end the search, unless one of several is the code itself. Any other code goes to the
// index as it was given.
TEST_F(PartsInfo, UnclearCodes) {
  // Two candidate records of 73 characters, back to back, with the full code at 7. Every unclear
  // case gets both, so it is the returned count that decides: with a count of 1 the second record
  // must be ignored.
  std::string candidates;
  for (const char* code : {"1780101", "1780102"}) {
    std::string r(73, ' ');
    Put(r, 1, "17801");
    Put(r, 7, code);
    candidates += r;
  }
  struct Case {
    std::string code;
    bool unclear;
    std::int16_t count;
    std::string searched;  // the code the index is asked for; "" when it is not asked
  };
  const Case cases[] = {
      {"  17801", true, 1, "1780101"},
      {" 17801A", true, 1, "1780101"},
      {"  1780A", false, 0, "  1780A"},   // four digits and a letter
      {" A17801", false, 0, " A17801"},   // a letter first
      {"1780101", false, 0, "1780101"},   // seven characters: never unclear
      {"  17801", true, 0, ""},           // no candidate
      {"  17801", true, 2, ""},           // several, none the code itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Fresh();
    if (c.unclear) fake_.Script("FC060C", Reply::Returns(c.count, {{2, candidates}}));
    // Scripted even for the cases that must not get this far, so a look-up made by mistake would
    // be answered and show up in the number of calls.
    Index();
    Hits(0, "");
    // Zero is the result both without a usable candidate and with an index entry that has no hits.
    // The recorded calls below tell the two apart.
    EXPECT_EQ(parts_->SearchCatalog(c.code), 0);
    const auto index_calls = fake_.CallsOf("FC214C");
    // An ASSERT, because back() below must not be called on an empty list.
    ASSERT_EQ(index_calls.size(), c.searched.empty() ? 0u : 1u);
    if (!c.searched.empty()) {
      EXPECT_EQ(index_calls.back().texts[4], c.searched);
    }
    EXPECT_EQ(fake_.CallsOf("FC060C").size(), c.unclear ? 1u : 0u);
  }
  // Several candidates, one of them the code itself: searched unchanged.
  Fresh();
  // The candidate has "17801" left-aligned at 7 while the code asked for has two blanks in front,
  // so the comparison must not depend on the padding. It is put second, behind 1780101, to show
  // that the first candidate is not simply taken.
  std::string own(73, ' ');
  Put(own, 7, "17801");
  fake_.Script("FC060C", Reply::Returns(2, {{2, candidates.substr(0, 73) + own}}));
  Index();
  Hits(0, "");
  parts_->SearchCatalog("  17801");
  EXPECT_EQ(fake_.CallsOf("FC214C").back().texts[4], "  17801");
}

// The status of the index look-up decides whether the part search runs at all: 1 makes the result
// -1 and 99 makes it 0, both without a part search. An index value that is not a number throws
// instead of giving a result, and a negative hit count comes back as -1.
TEST_F(PartsInfo, IndexResults) {
  fake_.Script("FC214C", Reply::Returns(1));
  EXPECT_EQ(parts_->SearchCatalog("0446501"), -1);
  fake_.Script("FC214C", Reply::Returns(99));
  EXPECT_EQ(parts_->SearchCatalog("0446501"), 0);
  EXPECT_TRUE(fake_.CallsOf("DravikFC215C").empty());
  Index("パッド", "x");
  EXPECT_THROW(parts_->SearchCatalog("0446501"), linktools::RunTimeError);
  Hits(-1, "");
  Index();
  EXPECT_EQ(parts_->SearchCatalog("0446501"), -1);
}

// The result of a search is a kind, not a count: 1 means that a single hit was filed in the result
// list, 2 that several hits wait in the select list for the user's choice.
TEST_F(PartsInfo, HitsAreFiledOrOfferedForChoice) {
  Index("パッド");
  Hits(1, Hit("0446520010"));
  EXPECT_EQ(parts_->SearchCatalog("0446501"), 1);
  ASSERT_EQ(parts_->CatalogResultObject().size(), 1u);
  const clsCatalog& hit = *parts_->CatalogResultObject()[0];
  EXPECT_EQ(hit.PartCode, "0446501");
  EXPECT_EQ(text::vb::Trim(hit.PartName), "パッド");
  EXPECT_EQ(hit.SecNo, "4701    ");
  EXPECT_EQ(hit.Price, "0005800");
  EXPECT_EQ(hit.SpecCode.substr(0, 5), "SP001");

  Index();
  Hits(3, Hit("A") + Hit("B") + Hit("C"));
  // Three hits, yet the result is 2, the sign that a choice is needed.
  EXPECT_EQ(parts_->SearchCatalog("0446501"), 2);
  EXPECT_EQ(Numbers(parts_->CatalogSelectObject()), (std::vector<std::string>{"A", "B", "C"}));
  Index();
  std::string many;
  for (int i = 0; i < 150; ++i) many += Hit("M" + std::to_string(i));
  Hits(200, many);  // more than the buffer holds: the first 150
  EXPECT_EQ(parts_->SearchCatalog("0446501"), 2);
  // The select list is built anew by each search: 150 entries, not the 3 of the search before plus
  // 150.
  EXPECT_EQ(parts_->CatalogSelectObject().size(), 150u);
  EXPECT_EQ(parts_->CatalogResultObject().size(), 1u);  // nothing filed by the choice lists
}

TEST_F(PartsInfo, RecordsWithDoubleByteTextsAreReadToTheirEnd) {
  // Each record below fills more bytes of its buffer than it has characters: the reads decode
  // as many characters as the records hold, whatever their bytes.
  std::string usage;
  for (int i = 0; i < 240; ++i) usage += "全";
  // The usage takes characters 170 to 409, in front of the SP001 at 489. In Shift-JIS such a
  // record is 512 + 240 = 752 bytes long, so a read that took bytes for characters would cut the
  // second record short and lose its equipment code.
  const auto wide = [&](const std::string& part_no) {
    std::string r = Hit(part_no);
    Put(r, 170, usage);
    return r;
  };
  Index();
  Hits(2, wide("A") + wide("B"));
  EXPECT_EQ(parts_->SearchCatalog("0446501"), 2);
  ASSERT_EQ(Numbers(parts_->CatalogSelectObject()), (std::vector<std::string>{"A", "B"}));
  const clsCatalog& last = *parts_->CatalogSelectObject()[1];
  EXPECT_EQ(last.Usage, usage);
  EXPECT_EQ(last.SpecCode.substr(0, 5), "SP001");

  // Short codes: the third candidate, behind two with double-byte names, is the code itself.
  Fresh();
  std::string candidates;
  for (const char* code : {"1780101", "1780102", "17801"}) {
    std::string r(73, ' ');
    Put(r, 1, "17801");
    Put(r, 7, code);
    // Eighteen double-byte characters make each 73-character record 91 bytes long. The third
    // candidate thus starts at character 146 but at byte 182.
    Put(r, 14, "エアクリーナエレメント交換用部品一式");
    candidates += r;
  }
  fake_.Script("FC060C", Reply::Returns(3, {{2, candidates}}));
  Index();
  Hits(0, "");
  parts_->SearchCatalog("  17801");
  EXPECT_EQ(fake_.CallsOf("FC214C").back().texts[4], "  17801");

  // A chain whose parts have double-byte names, followed to its end.
  Fresh();
  // The name covers characters 13 to 21 and leaves the price at 30 and the successor at 54 in
  // their places.
  const auto named = [](std::string chain) {
    Put(chain, 13, "ワイパーブレード前");
    return chain;
  };
  fake_.Script("FC2600C", Reply::Returns(0, {{2, named(Chain("P1", "0005800", "P2", "2"))}}));
  fake_.Script("FC2600C", Reply::Returns(0, {{2, named(Chain("P2", "0006100"))}}));
  auto hit = std::make_shared<clsCatalog>();
  hit->Initialize(Hit("P1", "2", "P2"), "0446501", "パッド", "4701");
  parts_->AddCatalogObject(hit);
  EXPECT_TRUE(hit->PartNoReplace);
  EXPECT_EQ(text::vb::Trim(hit->PartNo), "P2");
  EXPECT_EQ(hit->Price, "0006100");
}

TEST_F(PartsInfo, EverySearchIsHandedAWholeBlankBuffer) {
  // The run keeps its result buffers from one part line to the next: what an answer wrote, in
  // one byte or two a character, is blank again for the next search, which reads blanks where
  // its shorter answer ends.
  std::string usage;
  for (int i = 0; i < 240; ++i) usage += "全";
  std::string wide = Hit("A");
  Put(wide, 170, usage);
  std::string candidates(73, ' ');
  Put(candidates, 1, "17801");
  Put(candidates, 7, "1780101");
  Put(candidates, 14, "エアクリーナエレメント交換用部品一式");
  fake_.Script("FC060C", Reply::Returns(1, {{2, candidates}}));
  // Only 13 characters: "17801", a blank, and the code at 7. Whatever else the search reads of
  // this record has to come from the blanked buffer.
  fake_.Script("FC060C", Reply::Returns(1, {{2, "17801 1780102"}}));
  // Two full double-byte records first, then an answer of eight characters whose last one is the
  // part number at 8. Remains of the first answer would appear in the fields of the second.
  for (const std::string& answer : {wide + wide, std::string("       B")}) {
    Index();
    Hits(answer.size() > 512 ? 2 : 1, answer);
    parts_->SearchCatalog("  17801");
  }
  for (const char* function : {"DravikFC215C", "FC060C"}) {
    SCOPED_TRACE(function);
    const std::vector<vorn32::FakeCatalogLibrary::Call> calls = fake_.CallsOf(function);
    ASSERT_EQ(calls.size(), 2u);
    // This position counts the text arguments alone, so it differs from the 14 and the 2 under
    // which the scripted replies name the same buffers.
    const std::size_t buffer = std::string(function) == "FC060C" ? 1 : 11;  // of the texts
    for (const auto& call : calls) {
      EXPECT_EQ(call.texts[buffer], std::string(call.sizes[buffer], ' '));
    }
  }
  // The first search found two hits and so only offered a choice; the one filed hit belongs to the
  // second search.
  ASSERT_EQ(parts_->CatalogResultObject().size(), 1u);
  const clsCatalog& last = *parts_->CatalogResultObject()[0];
  EXPECT_EQ(text::vb::Trim(last.PartNo), "B");
  EXPECT_EQ(last.Usage, std::string(240, ' '));
  EXPECT_EQ(fake_.CallsOf("FC214C").back().texts[4], "1780102");
}

// A hit of type 2 is replaced only when its chain can be followed to a part without a successor
// and every step on the way is unconditional. In all other cases here it is counted as an
// alternative for the user and keeps its own number and price.
TEST_F(PartsInfo, AlternativesAndTheAutomaticReplacement) {
  struct Case {
    const char* name;
    std::string type;
    std::vector<Reply> chain;  // the chain reads, in order
    bool replaced;
    std::string part_no, price;
  };
  const Case cases[] = {
      {"type 7: the user decides", "7", {}, false, "P1", "0005800"},
      {"type 2 to its end",
       "2",
       {Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}}),
        Reply::Returns(0, {{2, Chain("P2", "0006100", "P3", "2")}}),
        Reply::Returns(0, {{2, Chain("P3", "0006400")}})},
       true,
       "P3",
       "0006400"},
      {"type 2, a conditional step",
       "2",
       {Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "7")}})},
       false,
       "P1",
       "0005800"},
      {"type 2, its own part not in the file",
       "2",
       {Reply::Returns(vorn32::kNotFound)},
       false,
       "P1",
       "0005800"},
      {"type 2, a successor not in the file",
       "2",
       {Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}}),
        Reply::Returns(vorn32::kNotFound)},
       false,
       "P1",
       "0005800"},
      {"type 2, a successor given without its part number",
       "2",
       {Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}}), Reply::Returns(0)},
       false,
       "P1",
       "0005800"},
      {"type 2, a loop",
       "2",
       {Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}}),
        Reply::Returns(0, {{2, Chain("P2", "0006100", "P1", "2")}}),
        Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}})},
       false,
       "P1",
       "0005800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const Reply& r : c.chain) fake_.Script("FC2600C", r);
    auto hit = std::make_shared<clsCatalog>();
    // The successor P2 is in every hit, so the type and the chain records alone make the
    // difference between the cases.
    hit->Initialize(Hit("P1", c.type, "P2"), "0446501", "パッド", "4701");
    parts_->AddCatalogObject(hit);
    EXPECT_EQ(hit->PartNoReplace, c.replaced);
    // The hit ends up in exactly one place: in the result list when replaced, otherwise among the
    // alternatives.
    EXPECT_EQ(parts_->CatalogResultObject().size(), c.replaced ? 1u : 0u);
    EXPECT_EQ(parts_->AltPartNoCount(), c.replaced ? 0 : 1);
    // Following the chain must leave no half-done change: when P2 was read but the next step
    // fails, the hit still shows P1 and 0005800.
    EXPECT_EQ(text::vb::Trim(hit->PartNo), c.part_no);
    EXPECT_EQ(hit->Price, c.price);
    if (c.replaced) {
      // After a replacement the hit's former number and price move to the alternate fields. With
      // P1, P2, P3 the hit shows P3 at 0006400 and P1 at 0005800 as its alternate; P2 is not kept.
      EXPECT_EQ(text::vb::Trim(hit->AlternatePartNo), "P1");
      EXPECT_EQ(hit->AlternatePrice, "0005800");
    }
    // Type 7 reads no chain, so there is no call for front() to return.
    if (!c.chain.empty()) {
      // The chain is read from the A1 disc's part file.
      EXPECT_EQ(fake_.CallsOf("FC2600C").front().texts[3], "Q:\\VORNPPPD");
      EXPECT_EQ(fake_.CallsOf("FC2600C").front().sizes[3], 2048u);
    }
  }
}

TEST_F(PartsInfo, APartChainFileThatCannotBeReadFilesNothing) {
  // The library's disc error anywhere along the chain of a hit replaced without condition: the
  // hit is neither an answer nor an alternative, and the search that found it is the disc error.
  // (A part of the chain that a whole file does not hold leaves the hit to the user:
  // AlternativesAndTheAutomaticReplacement.)
  const Reply first_step = Reply::Returns(0, {{2, Chain("P1", "0005800", "P2", "2")}});
  // The disc error comes once on reading the hit's own part and once on reading its successor,
  // after a good first step.
  const std::vector<std::vector<Reply>> reads = {
      {Reply::Returns(vorn32::kDiscError)},
      {first_step, Reply::Returns(vorn32::kDiscError)},
  };
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    Fresh();
    for (const Reply& r : reads[i]) fake_.Script("FC2600C", r);
    auto hit = std::make_shared<clsCatalog>();
    hit->Initialize(Hit("P1", "2", "P2"), "0446501", "パッド", "4701");
    EXPECT_FALSE(parts_->AddCatalogObject(hit));
    EXPECT_TRUE(parts_->CatalogResultObject().empty());
    // This is what sets the disc error apart from a part that is not found, which would count the
    // hit as an alternative.
    EXPECT_EQ(parts_->AltPartNoCount(), 0);
    EXPECT_EQ(text::vb::Trim(hit->PartNo), "P1");
  }
}

// A step goes from one part to its successor. With length 255 the records N0 to N254 each name the
// next part and N255 ends the chain, so 256 records are read for 255 steps. One more step and the
// hit stays as it was, which also bounds the walk through a chain that never ends.
TEST_F(PartsInfo, AChainOf255StepsIsFollowedAndA256thIsNot) {
  for (int length : {255, 256}) {
    SCOPED_TRACE(length);
    Fresh();
    for (int i = 0; i < length; ++i) {
      fake_.Script("FC2600C", Reply::Returns(0, {{2, Chain("N" + std::to_string(i), "0000100",
                                                           "N" + std::to_string(i + 1), "2")}}));
    }
    fake_.Script("FC2600C", Reply::Returns(0, {{2, Chain("N" + std::to_string(length), "0000200")}}));
    auto hit = std::make_shared<clsCatalog>();
    hit->Initialize(Hit("N0", "2", "N1"), "0446501", "", "");
    parts_->AddCatalogObject(hit);
    EXPECT_EQ(hit->PartNoReplace, length == 255);
  }
}

// The flag selects the message put in the part name: true for a code without any hit, false for
// hits of which the user chose none. Either way an entry is filed, in the order of the calls and
// with an empty part number, so the code keeps its place in the results.
TEST_F(PartsInfo, EmptyResults) {
  parts_->AddResultSpace("0446501", true);
  parts_->AddResultSpace("9999901", false);
  ASSERT_EQ(parts_->CatalogResultObject().size(), 2u);
  EXPECT_EQ(parts_->CatalogResultObject()[0]->PartName, "該当する部品番号がありませんでした");
  EXPECT_EQ(parts_->CatalogResultObject()[1]->PartName, "選択されませんでした");
  EXPECT_EQ(parts_->CatalogResultObject()[1]->PartNo, "");
}

}  // namespace
}  // namespace linktools_test
