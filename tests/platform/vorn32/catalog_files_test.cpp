// The catalogue files in the indexed layout: written in the order of their keys and numbered,
// found by a search that reads a few blocks of a file, and a damaged one answered as a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/line_file.h"
#include "tests/platform/vorn32/counting_source.h"
#include "tests/support/scratch_dir.h"

namespace vorn32 {
namespace {

using text::vb::Trim;

// A part-code index record.
std::string IndexRecord(const std::string& code, const std::string& name) {
  std::string r = BlankRecord(kPartCodeIndexLayout);
  SetField(r, kPartCodeIndexFields[0], code);
  SetField(r, kPartCodeIndexFields[2], name);
  return r;
}

// A catalogue record of a part code.
std::string CatalogRecord(const std::string& code, const std::string& part_no) {
  std::string r = BlankRecord(kCatalogLayout);
  SetField(r, kCatalogFields[0], code);
  SetField(r, kCatalogFields[1], part_no);
  SetField(r, *kCatalogLayout.Find("usage"), "全車");
  return r;
}

// The bytes of an indexed file of `records`, as the builder writes it.
std::string Indexed(testsupport::ScratchDir& dir, const CharLayout& layout,
                    const std::vector<std::string>& records) {
  EXPECT_TRUE(WriteIndexedCatalogFile(dir.File("file"), layout, records).ok());
  return dir.Read("file");
}

// The indexed file's first line, saying the length of `records`, and the records after it: a
// file damaged so that its length is still the one its first line says.
std::string WithMark(const std::string& records) {
  const std::string length = std::to_string(21 + records.size());
  return "#INDEXED " + std::string(10 - length.size(), '0') + length + "\r\n" + records;
}

// The lines of an indexed file after its first line.
std::string Records(const std::string& indexed) { return indexed.substr(indexed.find('\n') + 1); }

std::unique_ptr<CatalogFile> Open(std::string bytes, const CharLayout& layout,
                                  std::size_t* read = nullptr) {
  static std::size_t ignored;
  core::Result<std::unique_ptr<CatalogFile>> file = OpenCatalogSource(
      std::make_unique<CountingSource>(std::move(bytes), read ? read : &ignored), "file", layout);
  EXPECT_TRUE(file.ok()) << file.status().message();
  return file.ok() ? std::move(file).value() : nullptr;
}

std::vector<std::string> Codes(const std::vector<std::string>& records, const CharField& field) {
  std::vector<std::string> out;
  for (const std::string& r : records) out.push_back(Trim(GetField(r, field)));
  return out;
}

TEST(IndexedCatalogFile, RecordsInTheOrderOfTheirKeysEachNumbered) {
  testsupport::ScratchDir dir;
  // Two records of one key keep their order; the month changes compare a VIN type without its
  // ninth character, so "NCP10000X" and "NCP10000Y" are one key.
  std::vector<std::string> months;
  for (const char* type : {"NCP105", "NCP10000X", "AZR60", "NCP10000Y"}) {
    std::string r = BlankRecord(kMonthChangeLayout);
    SetField(r, kMonthChangeFields[0], type);
    months.push_back(r);
  }
  const std::string bytes = Indexed(dir, kMonthChangeLayout, months);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "#INDEXED 0000001093");  // its length: 21 + 4 x (255 + 11 + 2) bytes
  EXPECT_EQ(bytes.size(), 1093u);
  std::vector<std::string> order;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 255u + 11u);
    EXPECT_EQ(lines[i].substr(255), "#000000000" + std::to_string(i));
    order.push_back(Trim(lines[i].substr(0, 11)));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"AZR60", "NCP10000X", "NCP10000Y", "NCP105"}));
  std::unique_ptr<CatalogFile> file = Open(bytes, kMonthChangeLayout);
  ASSERT_NE(file, nullptr);
  core::Result<const std::vector<std::string>*> found =
      file->With(SearchKey(kMonthChangeLayout, {"NCP10000Z"}));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(Codes(*found.value(), kMonthChangeFields[0]),
            (std::vector<std::string>{"NCP10000X", "NCP10000Y"}));
}

TEST(IndexedCatalogFile, ALookUpReadsAFewBlocksOfAFileOfAnySize) {
  testsupport::ScratchDir dir;
  std::vector<std::string> index, catalog;
  for (int i = 0; i < 6000; ++i) {
    const std::string code = std::to_string(1000000 + i * 7 % 6000);  // not in key order
    index.push_back(IndexRecord(code, "ブレーキパッド"));
    for (int hit = 0; hit < 2; ++hit) catalog.push_back(CatalogRecord(code, code + "H" + std::to_string(hit)));
  }
  const std::string index_bytes = Indexed(dir, kPartCodeIndexLayout, index);
  const std::string catalog_bytes = Indexed(dir, kCatalogLayout, catalog);
  std::size_t index_read = 0, catalog_read = 0;
  std::unique_ptr<CatalogFile> pcidx = Open(index_bytes, kPartCodeIndexLayout, &index_read);
  std::unique_ptr<CatalogFile> hits = Open(catalog_bytes, kCatalogLayout, &catalog_read);
  ASSERT_TRUE(pcidx && hits);
  // One look-up reads a few blocks of 4 KiB, not the files of 1.6 and 3.5 MB.
  ASSERT_TRUE(pcidx->With(SearchKey(kPartCodeIndexLayout, {"1003141"})).ok());
  ASSERT_TRUE(hits->Run(7777, kCatalogFields[0], "1003888").ok());
  EXPECT_LT(index_read, 64u * 1024) << index_bytes.size();
  EXPECT_LT(catalog_read, 64u * 1024) << catalog_bytes.size();
  // A look-up asked again reads nothing.
  const std::size_t before = index_read;
  ASSERT_TRUE(pcidx->With(SearchKey(kPartCodeIndexLayout, {"1003141"})).ok());
  EXPECT_EQ(index_read, before);
  struct Case {
    const char* code;
    std::size_t found;
  };
  for (const Case& c : {Case{"1000000", 1}, Case{"1005999", 1}, Case{"1003141", 1},
                        Case{"0999999", 0}, Case{"1006000", 0}, Case{"", 0}}) {
    core::Result<const std::vector<std::string>*> found =
        pcidx->With(SearchKey(kPartCodeIndexLayout, {c.code}));
    ASSERT_TRUE(found.ok()) << c.code;
    ASSERT_EQ(found.value()->size(), c.found) << c.code;
    if (c.found != 0) {
      EXPECT_EQ(Trim(GetField(found.value()->front(), kPartCodeIndexFields[0])), c.code);
    }
  }
  // The catalogue's records by number: from record 5001 on while they hold its part code.
  const std::string code = Trim(GetField(catalog[5000], kCatalogFields[0]));
  core::Result<const std::vector<std::string>*> run = hits->Run(5001, kCatalogFields[0], code);
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(Codes(*run.value(), kCatalogFields[1]),
            (std::vector<std::string>{code + "H0", code + "H1"}));
  for (std::size_t first : {std::size_t{5002}, std::size_t{12001}, std::size_t{99999}}) {
    core::Result<const std::vector<std::string>*> other = hits->Run(first, kCatalogFields[0], code);
    ASSERT_TRUE(other.ok()) << first;
    EXPECT_EQ(other.value()->size(), first == 5002 ? 1u : 0u) << first;
  }
}

TEST(IndexedCatalogFile, ADamagedFileAnswersAStatusWhereALookUpMeetsTheDamage) {
  testsupport::ScratchDir dir;
  std::vector<std::string> index;
  for (int i = 0; i < 200; ++i) index.push_back(IndexRecord(std::to_string(2000000 + i), "名"));
  // Damage of the same length as the file (its first line says the damaged file's length).
  const std::string good = Records(Indexed(dir, kPartCodeIndexLayout, index));
  const std::size_t line = good.find("\r\n") + 2;  // every line is as long
  const std::size_t at = 100 * line;               // the line of 2000100
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a line without its number", good.substr(0, at + line - 13) + "\r\n" + good.substr(at + line)},
      {"a record a character short", good.substr(0, at + 20) + good.substr(at + 21)},
      {"a line without a line end for longer than a record",
       good.substr(0, at) + std::string(3 * line, 'x') + good.substr(at)},
      {"an empty line", good.substr(0, at) + "\r\n" + good.substr(at)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CatalogFile> file = Open(WithMark(c.bytes), kPartCodeIndexLayout);
    ASSERT_NE(file, nullptr);
    core::Result<const std::vector<std::string>*> damaged =
        file->With(SearchKey(kPartCodeIndexLayout, {"2000100"}));
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.status().code(), kErrCatalogFileBad);
    // Every other look-up answers, found or a status, and never more than its record.
    for (int i = 0; i < 200; i += 7) {
      core::Result<const std::vector<std::string>*> other =
          file->With(SearchKey(kPartCodeIndexLayout, {std::to_string(2000000 + i)}));
      if (other.ok()) {
        for (const std::string& r : *other.value()) {
          EXPECT_EQ(text::vb::Len(r), kPartCodeIndexLayout.width);
        }
      }
    }
  }
}

TEST(IndexedCatalogFile, AFileOfAnotherLengthThanItsFirstLineSaysIsDamagedWhereverItIsRead) {
  // Cut short inside a line or right after one (its last line lost: a part code the index no
  // longer holds, the catalogue's last hits), grown by a line, its line ends turned into LF, the
  // mark without its length, or a file of the layout before the files had their length: the
  // disc error at its opening, never "no record". A look-up of any record, first or last,
  // cannot be made.
  testsupport::ScratchDir dir;
  std::vector<std::string> index, catalog;
  for (int i = 0; i < 200; ++i) {
    const std::string code = std::to_string(2000000 + i);
    index.push_back(IndexRecord(code, "名"));
    catalog.push_back(CatalogRecord(code, code + "A"));
  }
  for (const auto& [layout, records] :
       {std::pair<const CharLayout*, const std::vector<std::string>*>{&kPartCodeIndexLayout,
                                                                      &index},
        {&kCatalogLayout, &catalog}}) {
    SCOPED_TRACE(std::string(layout->name));
    const std::string good = Indexed(dir, *layout, *records);
    const std::size_t last = good.rfind('\n', good.size() - 2) + 1;  // the last line's start
    ASSERT_NE(Open(good, *layout), nullptr);
    struct Case {
      const char* what;
      std::string bytes;
    };
    const Case cases[] = {
        {"its last line lost", good.substr(0, last)},
        {"its last line end lost", good.substr(0, good.size() - 2)},
        {"cut inside its last line", good.substr(0, good.size() - 40)},
        {"a line added", good + good.substr(last)},
        {"its CR LF turned into LF", [&] {
           std::string lf;
           for (char c : good) {
             if (c != '\r') lf += c;
           }
           return lf;
         }()},
        {"its lines after the first turned into LF", [&] {
           std::string lf = good.substr(0, good.find('\n') + 1);
           for (char c : Records(good)) {
             if (c != '\r') lf += c;
           }
           return lf;
         }()},
        {"the mark without its length", "#INDEXED\r\n" + Records(good)},
        {"the layout before the length", Records(good)},
        {"the mark alone", WithMark("")},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      core::Result<std::unique_ptr<CatalogFile>> file =
          OpenCatalogSource(MemorySource(c.bytes), "file", *layout);
      ASSERT_FALSE(file.ok());
      EXPECT_EQ(file.status().code(), kErrCatalogFileBad) << file.status().message();
    }
  }
  // Read whole as a plain file, an indexed one is refused too.
  EXPECT_EQ(
      ParseCatalogFile(Indexed(dir, kPartCodeIndexLayout, index), "file", kPartCodeIndexLayout)
          .status()
          .code(),
      kErrCatalogFileBad);
}

TEST(IndexedCatalogFile, AFileThatIsNotIndexedIsReadWhole) {
  // A first line without the indexed mark makes a plain file, with its rules.
  const std::string plain = text::ToSjis("1NZ     名前\r\n\r\nG\n");
  std::unique_ptr<CatalogFile> file = Open(plain, kAppNameLayout);
  ASSERT_NE(file, nullptr);
  core::Result<const std::vector<std::string>*> found = file->With(SearchKey(kAppNameLayout, {"G"}));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value()->size(), 1u);
  core::Result<std::unique_ptr<CatalogFile>> refused = OpenCatalogSource(
      MemorySource(std::string(33, 'x') + "#0000000002\r\n"), "file", kAppNameLayout);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().code(), kErrCatalogFileBad);
}

TEST(IndexedCatalogFile, LinesOutOfOrderAreReadWholeNeverAnsweredAsNoRecord) {
  // The lines of a part-code index and a catalogue moved (their numbers with them), or a file
  // numbered in an order that is not its keys' (written unsorted): every record is found where
  // it was written.
  testsupport::ScratchDir dir;
  std::vector<std::string> index, hits;
  for (int i = 0; i < 300; ++i) {
    const std::string code = std::to_string(2000000 + i);
    index.push_back(IndexRecord(code, "名"));
    hits.push_back(CatalogRecord(code, code + "A"));
    hits.push_back(CatalogRecord(code, code + "B"));
  }
  const auto lines = [](const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < file.size(); at = file.find('\n', at) + 1) {
      out.push_back(file.substr(at, file.find('\n', at) + 1 - at));
    }
    return out;
  };
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
  };
  // The records written without their keys' order: the codes' digits reversed, numbered so.
  std::vector<std::string> unsorted(index.size());
  for (std::size_t i = 0; i < unsorted.size(); ++i) {
    std::string code = Trim(GetField(index[i], kPartCodeIndexFields[0]));
    std::reverse(code.begin(), code.end());
    const std::string number = std::to_string(i + 1);
    unsorted[i] = text::ToSjis(IndexRecord(code, "名")) + "#" +
                  std::string(10 - number.size(), '0') + number + "\r\n";
  }
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> move;
  };
  const Case cases[] = {
      {"two lines swapped", [](auto& l) { std::swap(l[100], l[250]); }},
      {"a line moved to the first place",
       [](auto& l) { std::rotate(l.begin() + 1, l.begin() + 200, l.begin() + 201); }},
      {"the lines after the mark in reverse",
       [](auto& l) { std::reverse(l.begin() + 1, l.end()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> index_lines = lines(Indexed(dir, kPartCodeIndexLayout, index));
    std::vector<std::string> hit_lines = lines(Indexed(dir, kCatalogLayout, hits));
    c.move(index_lines);
    c.move(hit_lines);
    std::unique_ptr<CatalogFile> codes = Open(joined(index_lines), kPartCodeIndexLayout);
    std::unique_ptr<CatalogFile> catalog = Open(joined(hit_lines), kCatalogLayout);
    ASSERT_TRUE(codes != nullptr && catalog != nullptr);
    for (int i = 0; i < 300; ++i) {
      const std::string code = std::to_string(2000000 + i);
      core::Result<const std::vector<std::string>*> found =
          codes->With(SearchKey(kPartCodeIndexLayout, {code}));
      ASSERT_TRUE(found.ok()) << code << ": " << found.status().message();
      EXPECT_EQ(Codes(*found.value(), kPartCodeIndexFields[0]), std::vector<std::string>{code});
      core::Result<const std::vector<std::string>*> run =
          catalog->Run(static_cast<std::size_t>(2 * i + 1), kCatalogFields[0], code);
      ASSERT_TRUE(run.ok()) << code << ": " << run.status().message();
      EXPECT_EQ(Codes(*run.value(), kCatalogFields[1]),
                (std::vector<std::string>{code + "A", code + "B"}));
    }
  }
  SCOPED_TRACE("written unsorted");
  std::unique_ptr<CatalogFile> codes = Open(WithMark(joined(unsorted)), kPartCodeIndexLayout);
  ASSERT_NE(codes, nullptr);
  for (int i = 0; i < 300; ++i) {
    std::string code = std::to_string(2000000 + i);
    std::reverse(code.begin(), code.end());
    core::Result<const std::vector<std::string>*> found =
        codes->With(SearchKey(kPartCodeIndexLayout, {code}));
    ASSERT_TRUE(found.ok()) << code << ": " << found.status().message();
    EXPECT_EQ(Codes(*found.value(), kPartCodeIndexFields[0]), std::vector<std::string>{code});
  }
}

TEST(IndexedCatalogFile, AFileWithoutRecordsIsDamagedWhereEveryDiscHoldsSome) {
  // A file emptied, or of empty lines only: a damaged disc where a disc always has records of
  // the file, no records where a model or disc may well have none (a model without short codes).
  for (const std::string& bytes : {std::string(), std::string("\r\n\r\n")}) {
    for (const CharLayout* layout : CatalogLayouts()) {
      SCOPED_TRACE(std::string(layout->name) + (bytes.empty() ? " empty" : " of empty lines"));
      const bool holds = layout == &kVinTableLayout || layout == &kModelSeriesLayout ||
                         layout == &kPositionLayout || layout == &kCatalogLayout ||
                         layout == &kPartCodeIndexLayout;
      core::Result<std::unique_ptr<CatalogFile>> file =
          OpenCatalogSource(MemorySource(bytes), "file", *layout);
      if (holds) {
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.status().code(), kErrCatalogFileBad);
      } else {
        ASSERT_TRUE(file.ok()) << file.status().message();
        core::Result<const std::vector<std::string>*> none = file.value()->With("");
        ASSERT_TRUE(none.ok());
        EXPECT_TRUE(none.value()->empty());
      }
    }
  }
}

TEST(PlainCatalogFile, ALookUpReadsTheFileThroughInPiecesAndAnswersAsItsRecordsReadWhole) {
  // A plain file of 1.3 MB: part-code index records with double-byte names (lines longer in
  // bytes than the record in characters), with a double-byte part code, cut short of their
  // trailing blanks, empty lines, CR LF and LF. A look-up reads it through in pieces and answers
  // as the records read whole do.
  std::string bytes;
  std::vector<std::string> codes;
  for (int i = 0; i < 5000; ++i) {
    const std::string code =
        i % 97 == 0 ? "部品" + std::to_string(i % 5) : std::to_string(i % 1234);
    codes.push_back(code);
    std::string record = IndexRecord(code, i % 3 == 0 ? "ブレーキパッドセット（フロント）" : "PAD");
    SetField(record, kPartCodeIndexFields[3], std::to_string(i));
    std::string line = text::ToSjis(record);
    if (i % 5 == 0) line.erase(line.find_last_not_of(' ') + 1);
    bytes += line + (i % 2 == 0 ? "\r\n" : "\n") + (i % 7 == 0 ? "\n" : "");
  }
  core::Result<std::vector<std::string>> whole =
      ParseCatalogFile(bytes, "file", kPartCodeIndexLayout);
  ASSERT_TRUE(whole.ok()) << whole.status().message();
  std::size_t read = 0;
  std::size_t most = 0;
  core::Result<std::unique_ptr<CatalogFile>> opened = OpenCatalogSource(
      std::make_unique<CountingSource>(bytes, &read, &most), "file", kPartCodeIndexLayout);
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  CatalogFile& file = *opened.value();
  EXPECT_LE(most, 256u * 1024) << "of " << bytes.size();  // never held whole
  for (const std::string& code : {codes[0], codes[1], codes[97], codes[4999], std::string("X")}) {
    const std::string key = SearchKey(kPartCodeIndexLayout, {code});
    std::vector<std::string> expected;
    for (const std::string& record : whole.value()) {
      if (RecordKey(kPartCodeIndexLayout, record) == key) expected.push_back(record);
    }
    core::Result<const std::vector<std::string>*> found = file.With(key);
    ASSERT_TRUE(found.ok()) << code;
    EXPECT_EQ(*found.value(), expected) << code;
  }
  for (std::size_t first : {1u, 2u, 98u, 5000u, 5001u}) {
    const std::string code = Trim(
        GetField(whole.value()[std::min<std::size_t>(first, 5000) - 1], kPartCodeIndexFields[0]));
    core::Result<const std::vector<std::string>*> run =
        file.Run(first, kPartCodeIndexFields[0], code);
    ASSERT_TRUE(run.ok()) << first;
    EXPECT_EQ(run.value()->size(), first <= 5000 ? 1u : 0u) << first;
    if (first <= 5000) {
      EXPECT_EQ(run.value()->front(), whole.value()[first - 1]);
    }
  }
  // A line of more characters than its record is a damaged file where a look-up meets it,
  // however few bytes each character takes; a look-up that does not meet it answers.
  for (const auto& [longer, code] :
       {std::pair<std::string, std::string>{std::string(257, 'x'), "xxxxxxx"},
        {"Q" + text::ToSjis(std::string(255, ' ') + "部品"), "Q"}}) {
    core::Result<std::unique_ptr<CatalogFile>> damaged = OpenCatalogSource(
        MemorySource(bytes + longer + "\r\n" + bytes), "file", kPartCodeIndexLayout);
    ASSERT_TRUE(damaged.ok()) << damaged.status().message();
    core::Result<const std::vector<std::string>*> met =
        damaged.value()->With(SearchKey(kPartCodeIndexLayout, {code}));
    ASSERT_FALSE(met.ok()) << code;
    EXPECT_EQ(met.status().code(), kErrCatalogFileBad);
    core::Result<const std::vector<std::string>*> missed =
        damaged.value()->With(SearchKey(kPartCodeIndexLayout, {codes[1]}));
    ASSERT_TRUE(missed.ok()) << code;
    EXPECT_EQ(missed.value()->size(),  // in both copies of the records
              2 * static_cast<std::size_t>(std::count(codes.begin(), codes.end(), codes[1])));
  }
}

TEST(SjisLongerThan, CountsAsTheDecoderWhereverTheDoubleByteCharactersStand) {
  // Texts about as long as the steps the measure passes over single bytes in, with double-byte
  // characters (some with a second byte from 0x80, the lead byte of another) or lead bytes alone
  // (before a blank, at the end, before a byte the code page does not map with them) at every
  // place, against widths around their lengths.
  const std::string pieces[] = {text::ToSjis("アイ"), text::ToSjis("亜院"), text::ToSjis("ア"),
                                std::string("\x83 "), std::string("\x83"),
                                std::string("\x85\x40"), std::string("\x81\x7f"),
                                std::string("\xfc\x50\x83\x41")};
  for (std::size_t size : {31u, 32u, 63u, 64u, 65u, 96u, 128u, 130u}) {
    for (const std::string& piece : pieces) {
      for (std::size_t at = 0; at + piece.size() <= size; ++at) {
        std::string sjis(size, 'x');
        sjis.replace(at, piece.size(), piece);
        const std::size_t chars = text::vb::Len(text::FromSjis(sjis));
        for (std::size_t width = size - 3; width <= size; ++width) {
          EXPECT_EQ(SjisLongerThan(sjis, width), chars > width)
              << size << " " << at << " " << width;
        }
      }
    }
  }
}

TEST(PlainCatalogFile, ALastLineWithoutItsLineEndIsReadOnceByEveryLookUp) {
  // Files of one piece and of several, their last record without a line end: the count to a
  // record number, a run to the file's end, a look-up by key and one by the noted hashes meet
  // it once, and the reading ends there.
  for (int lines : {3, 200}) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) {
      bytes += text::ToSjis(IndexRecord(i + 1 == lines ? "LAST" : "C" + std::to_string(i), "名前"));
      if (i + 1 < lines) bytes += "\r\n";
    }
    std::unique_ptr<CatalogFile> file = Open(bytes, kPartCodeIndexLayout);
    ASSERT_NE(file, nullptr);
    for (const std::string& code : {std::string("LAST"), std::string("C0"), std::string("LAST")}) {
      core::Result<const std::vector<std::string>*> found =
          file->With(SearchKey(kPartCodeIndexLayout, {code}));
      ASSERT_TRUE(found.ok()) << lines << " " << code;
      EXPECT_EQ(Codes(*found.value(), kPartCodeIndexFields[0]), std::vector<std::string>{code});
    }
    for (const auto& [first, expected] :
         {std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(lines), 1},
          {static_cast<std::size_t>(lines) + 1, 0}}) {
      core::Result<const std::vector<std::string>*> run =
          file->Run(first, kPartCodeIndexFields[0], "LAST");
      ASSERT_TRUE(run.ok()) << lines << " " << first;
      EXPECT_EQ(run.value()->size(), expected) << lines << " " << first;
    }
  }
}

TEST(PlainCatalogFile, AFileCutInsideItsLastLineIsDamagedWhereverItIsRead) {
  // The publisher's plain part-code index, every line its record in full and a line end. A copy
  // that stopped inside the last line leaves a record of a shorter code, name or index value, or
  // one without its trailing blanks: refused at the opening, as the file read whole. A last line
  // that lost only its line end, or part of it, holds its record whole; a copy that stopped right
  // after a line end leaves whole lines, which answer as the file they make.
  std::string bytes;
  std::string last;  // the last line's bytes, without its line end
  for (const auto& [code, name, index] : {std::tuple{"0446501", "フロントブレーキパッド", "12"},
                                          std::tuple{"1780101", "エアクリーナ", "3"},
                                          std::tuple{"8521201", "ワイパーブレード", "45"}}) {
    std::string record = IndexRecord(code, name);
    SetField(record, kPartCodeIndexFields[3], index);
    last = text::ToSjis(record);
    bytes += last + "\r\n";
  }
  const std::size_t at = bytes.size() - last.size() - 2;  // where the last line starts
  // The bytes of the last line's first `chars` characters.
  const auto cut_after = [&](std::size_t chars) {
    return bytes.substr(0, at) + text::ToSjis(text::vb::Left(text::FromSjis(last), chars));
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
    std::size_t found;  // of 8521201, where the file is not refused
  };
  const Case cases[] = {
      {"cut inside the part code", cut_after(5), true, 0},
      {"cut inside the name", cut_after(20), true, 0},
      {"cut inside the index value", cut_after(56), true, 0},
      {"cut inside the trailing blanks", cut_after(100), true, 0},
      {"without its line end", bytes.substr(0, bytes.size() - 2), false, 1},
      {"cut between CR and LF", bytes.substr(0, bytes.size() - 1), false, 1},
      {"cut right after a line end", bytes.substr(0, at), false, 0},
      {"whole", bytes, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::Result<std::unique_ptr<CatalogFile>> file =
        OpenCatalogSource(MemorySource(c.bytes), "PCIDX.T01", kPartCodeIndexLayout);
    core::Result<std::vector<std::string>> whole =
        ParseCatalogFile(c.bytes, "PCIDX.T01", kPartCodeIndexLayout);
    if (c.refused) {
      EXPECT_EQ(file.ok() ? 0 : file.status().code(), kErrCatalogFileBad);
      EXPECT_EQ(whole.ok() ? 0 : whole.status().code(), kErrCatalogFileBad);
      continue;
    }
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_TRUE(whole.ok()) << whole.status().message();
    core::Result<const std::vector<std::string>*> found =
        file.value()->With(SearchKey(kPartCodeIndexLayout, {"8521201"}));
    ASSERT_TRUE(found.ok()) << found.status().message();
    ASSERT_EQ(found.value()->size(), c.found);
    if (c.found != 0) {
      EXPECT_EQ(Trim(GetField(found.value()->front(), kPartCodeIndexFields[3])), "45");
      EXPECT_EQ(whole.value().back(), found.value()->front());
    }
  }
}

TEST(PlainCatalogFile, ALineEndLostIsADamagedFileNeverNoRecord) {
  // Two or three records of a plain part-code index in one line, in a 32 KiB piece or across
  // two: a look-up for a key in the line, however far into it, or one that reads through a line
  // longer than any record's, is a damaged file. The catalogue's numbers after such a line are
  // not those of its records: a run from one of them is a damaged file too, as it is after a
  // line of one character more than its record (its double-byte characters counted as one).
  std::vector<std::string> lines, hits;
  for (int i = 0; i < 2000; ++i) {
    std::string record = IndexRecord(std::to_string(3000000 + i), "PAD");
    SetField(record, kPartCodeIndexFields[3], std::to_string(i + 1));
    lines.push_back(text::ToSjis(record) + "\r\n");
    hits.push_back(
        text::ToSjis(CatalogRecord(std::to_string(3000000 + i / 2), "P" + std::to_string(i))) +
        "\r\n");
  }
  const auto code = [](std::size_t i) { return std::to_string(3000000 + i); };
  struct Case {
    const char* what;
    std::size_t line;  // the first of the lines put together
    std::size_t more;  // the line ends lost after it
    std::string kept;  // of each line end lost
    std::vector<std::string> looked_up;
    std::string added = "";  // to the line's record
  };
  const Case cases[] = {
      {"CR LF lost", 1000, 1, "", {code(1000), code(1001)}},
      {"LF lost", 1000, 1, "\r", {code(1001)}},
      {"across two pieces", 126, 1, "", {code(127)}},
      {"three records in one line", 500, 2, "", {code(502), "3999999"}},
      {"a character more than the record", 800, 0, "", {code(800)}, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::vector<std::string>* records : {&lines, &hits}) {
      std::vector<std::string> damaged = *records;
      damaged[c.line].insert(damaged[c.line].size() - 2, c.added);
      for (std::size_t i = c.line; i < c.line + c.more; ++i) {
        damaged[i].replace(damaged[i].size() - 2, 2, c.kept);
      }
      std::string bytes;
      for (const std::string& line : damaged) bytes += line;
      if (records == &lines) {
        for (const std::string& key : c.looked_up) {
          std::unique_ptr<CatalogFile> file = Open(bytes, kPartCodeIndexLayout);
          ASSERT_NE(file, nullptr);
          core::Result<const std::vector<std::string>*> found =
              file->With(SearchKey(kPartCodeIndexLayout, {key}));
          EXPECT_EQ(found.ok() ? 0 : found.status().code(), kErrCatalogFileBad) << key;
        }
      } else {
        std::unique_ptr<CatalogFile> file = Open(bytes, kCatalogLayout);
        ASSERT_NE(file, nullptr);
        const std::size_t after = c.line + c.more + 3;  // a record with its part code's first hit
        core::Result<const std::vector<std::string>*> run =
            file->Run(after + 1, kCatalogFields[0], code(after / 2));
        EXPECT_EQ(run.ok() ? 0 : run.status().code(), kErrCatalogFileBad);
      }
    }
  }
}

TEST(PlainCatalogFile, LookUpsAfterTheFirstAnswerAsAFileReadThroughForEach) {
  // From the second key on, a plain file's look-ups go by the hashes the run noted of its lines,
  // and a record number counted before from the place noted before it. Each answers as the first
  // look-up of a file opened for it alone, which reads the file through: the same records, or the
  // same damaged file. On an intact file of codes repeated, double-byte names, trailing blanks
  // cut and empty lines, and on files damaged where the look-ups go and where they do not.
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    std::string record =
        IndexRecord(std::to_string(4000000 + i % 700), i % 4 == 0 ? "ワイパー" : "PAD");
    SetField(record, kPartCodeIndexFields[3], std::to_string(i));
    std::string line = text::ToSjis(record);
    if (i % 3 == 0) line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line + (i % 5 == 0 ? "\n" : "\r\n") + (i % 11 == 0 ? "\r\n" : ""));
  }
  const auto joined = [](const std::vector<std::string>& l) {
    std::string out;
    for (const std::string& line : l) out += line;
    return out;
  };
  const auto without_end = [](std::string line) {
    return line.substr(0, line.find_first_of("\r\n"));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
  };
  const Case cases[] = {
      {"intact", [](auto&) {}},
      {"a line end lost", [&](auto& l) { l[1500] = without_end(l[1500]); }},
      {"a line end lost after a cut line", [&](auto& l) { l[2997] = without_end(l[2997]); }},
      {"a character more", [](auto& l) { l[2100].insert(0, std::string(257, ' ')); }},
      {"a line longer than any record's", [](auto& l) { l[10].insert(0, std::string(600, 'x')); }},
      // A name with a pair of bytes that code page 932 does not map (85 40): counted as one
      // double-byte character the line would fit its record, decoded it is one character more.
      {"a pair the code page does not map",
       [](auto& l) {
         for (std::size_t i : {2101u, 2801u}) {
           l[i].insert(20, "\x85\x40");
           l[i].erase(l[i].find_first_of("\r\n") - 1, 1);
         }
       }},
  };
  const std::vector<std::string> codes = {"4000123", "4000699", "4000000", "4000123", "4000250",
                                          "4000699", "4009999", "",        "4000001", "4000599"};
  const std::vector<std::size_t> firsts = {2500, 3,    2999, 33,   32,   64,   65,   1, 1501,
                                           2100, 2101, 3200, 1500, 2997, 2998, 3000, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> damaged = lines;
    c.damage(damaged);
    const std::string bytes = joined(damaged);
    std::unique_ptr<CatalogFile> kept = Open(bytes, kPartCodeIndexLayout);
    ASSERT_NE(kept, nullptr);
    const auto same = [&](const core::Result<const std::vector<std::string>*>& got,
                          const core::Result<const std::vector<std::string>*>& alone) {
      ASSERT_EQ(got.ok() ? 0 : got.status().code(), alone.ok() ? 0 : alone.status().code());
      if (got.ok()) {
        EXPECT_EQ(*got.value(), *alone.value());
      }
    };
    for (const std::string& code : codes) {
      SCOPED_TRACE(code);
      const std::string key = SearchKey(kPartCodeIndexLayout, {code});
      same(kept->With(key), Open(bytes, kPartCodeIndexLayout)->With(key));
    }
    for (std::size_t first : firsts) {
      SCOPED_TRACE(first);
      const std::string code = std::to_string(4000000 + (first - 1) % 700);
      same(kept->Run(first, kPartCodeIndexFields[0], code),
           Open(bytes, kPartCodeIndexLayout)->Run(first, kPartCodeIndexFields[0], code));
    }
  }
}

}  // namespace
}  // namespace vorn32
