// The catalogue library over a disc built by the disc builder: what each function answers for
// found, missing and damaged data, and records cut by character.
#include "platform/vorn32/catalog_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/disc_file.h"
#include "tests/support/scratch_dir.h"
#include "tools/vorndisc/catalogue_builder.h"

namespace vorn32 {
namespace {

using text::vb::Mid;
using text::vb::Trim;

// A buffer for a call: a value, `n` blanks, or a path with its NUL.
struct Buf {
  std::string bytes;
  static Buf Of(std::string_view utf8) { return Buf{text::ToSjis(utf8)}; }
  static Buf Blank(std::size_t n) { return Buf{std::string(n, ' ')}; }
  static Buf Path(std::string_view utf8) { return Buf{text::ToSjis(utf8) + std::string(1, '\0')}; }
  std::span<char> s() { return bytes; }
  std::string Text() const { return text::FromSjis(bytes); }
};

// Disc buffers listing the discs "drive|extension".
std::pair<Buf, Buf> Discs(const std::vector<std::pair<std::string, std::string>>& discs) {
  Buf drives = Buf::Blank(800), extras = Buf::Blank(80);
  for (std::size_t k = 0; k < discs.size(); ++k) {
    const std::string d = discs[k].first + std::string(1, '\0');
    const std::string e = discs[k].second + std::string(1, '\0');
    drives.bytes.replace(k * 100, d.size(), d);
    extras.bytes.replace(k * 10, e.size(), e);
  }
  return {drives, extras};
}

class CatalogLibraryTest : public ::testing::Test {
 protected:
  CatalogLibraryTest() {
    src_.Write("vin.tsv",
               "vin_type\tvin_no\tvin_year\tmodel\tmodel_series\tposition\tspec\n"
               "NCP100\t000101\t0504\t部品モデル\tTWX100\tP01\tSP001\n"
               "NCP100\t000601\t05X6\tX\tTWX100\tP01\t\n");
    src_.Write("models.tsv", "model_series\tproduct_year\tmodel_code\nTWX100\t0301\tT01\n");
    src_.Write("vornop.tsv", "model_series\tmodel\top_code\nTWX100\tNCP100-AHXGKA1T01X\tOP01\n");
    src_.Write("specdsc.tsv",
               "model_series\tspec_code\tdescription\nTWX100\tSP001\t寒冷地仕様\n\tSP003\t全車\n");
    src_.Write("T01/posname.tsv",
               "position\tproduct_year\tvin_type\telement1\nP01\t0301\tNCP100\t1NZ\n"
               "P02\t0601\tNCP105\t2NZ\nP01\t0401\tNCP100\t2NZ\n");
    src_.Write("T01/appname.tsv", "element\tname\n1NZ\t1500cc ガソリン\n");
    src_.Write("T01/monthcha.tsv",
               "vin_type\tstart_no\tend_no\tmonth_change\tproduct_year\n"
               "NCP100\t000100\t000199\t0504\t0504\n");
    src_.Write("T01/kirikae.tsv",
               "destination\tvin_type\tstart_no\tend_no\tdiv\tcode\tyear\n"
               "EUR\tNCP100\t000100\t000199\tH\t02\t0601\n"
               "\tNCP100\t000100\t000199\tS\t01\t0506\n");
    src_.Write("T01/pcidx.tsv", "part_code\tsec_no\tpart_name\n0446501\t4701\tブレーキパッド\n"
               "8521201\t8521\tワイパー\n");
    src_.Write("T01/patcode.tsv",
               "short_code\tpart_code\tpart_name\n04465\t0446501\tパッド\n85212\t8521201\tA\n"
               "85212\t8521202\tB\n");
    std::string catalog =
        "part_code\tpart_no\tproduct_year\tabolition_year\ttrim_color\tbody_color\tspec_code\t"
        "usage\tposition\n"
        "8521201\tW1\t0301\t\t\t\t\tワイパー全車\t\n"
        "0446501\tA1\t0301\t\t\t\t\t全車\t\n"                  // fits
        "0446501\tA2\t0601\t\t\t\t\t\t\n"                      // starts after the window
        "0446501\tA3\t0301\t0412\t\t\t\t\t\n"                  // ended before it
        "0446501\tA4\t0301\t\t\t040 1C0\t\t\t\n"               // the vehicle's body colour
        "0446501\tA5\t0301\t\t\t3R3\t\t\t\n"                   // another body colour
        "0446501\tA6\t0301\t\tB C\t\t\t\t\n"                   // other trim colours
        "0446501\tA7\t0301\t\t\t\tSP001 SP002\t\t\n"           // a code the vehicle lacks
        "0446501\tA8\t0301\t\t\t\tSP001\t\t\n"                 // the vehicle's code
        "0446501\tA9\t0301\t\t\t\t\t\tP02\n"                   // another position
        "0446501\tB1\t9912\t0001\t\t\t\t\t\n";                 // 1999/12 to 2000/01: before
    for (int i = 0; i < 160; ++i) catalog += "9999901\tM" + std::to_string(i) + "\t0301\n";
    src_.Write("T01/catalog.tsv", catalog);
    EXPECT_TRUE(vorndisc::BuildCatalogueDisc(src_.path().string(), disc_.path().string(), "aa1")
                    .ok());
    lib_ = LibraryOn(disc_.path());
  }

  // The library over the disc in `disc`.
  static std::unique_ptr<CatalogLibrary> LibraryOn(const std::filesystem::path& disc) {
    return NewDiscCatalogLibrary([disc](std::string_view win) -> core::Result<std::string> {
      // Drive Q is the disc's folder, any other drive a folder of that letter inside it.
      std::string path(win);
      if (path.size() < 3 || path[1] != ':') return core::Status(76, "no drive");
      path = disc.string() + (path[0] == 'Q' ? "" : "/" + path.substr(0, 1)) + "/" +
             path.substr(3);
      for (char& c : path) c = c == '\\' ? '/' : c;
      return path;
    });
  }

  std::int32_t Vin(const std::string& key, Buf& record, Buf& spec, std::int32_t& index,
                   const std::vector<std::pair<std::string, std::string>>& discs = {
                       {"R:\\", "AB1"}, {"Q:\\", "AA1"}}) {
    Buf k = Buf::Of(key);
    auto [drives, extras] = Discs(discs);
    return lib_->DravikFC270C(k.s(), record.s(), drives.s(), extras.s(), spec.s(), index);
  }

  testsupport::ScratchDir src_, disc_;
  std::unique_ptr<CatalogLibrary> lib_;
};

TEST_F(CatalogLibraryTest, VinSearchOverTheListedDiscs) {
  Buf record = Buf::Blank(700), spec = Buf::Blank(600);
  std::int32_t index = -1;
  // R has no VIN table: a listed disc that cannot be read is a disc error; so is a VIN table
  // without any record (an emptied file).
  EXPECT_EQ(Vin("NCP100     000101", record, spec, index), kDiscError);
  std::filesystem::create_directories(disc_.path() / "R");
  std::filesystem::copy_file(disc_.path() / "CDINDEX.AA1", disc_.path() / "R/VINTBL.AB1");
  EXPECT_EQ(Vin("NCP100     000101", record, spec, index), kDiscError);
  disc_.Write("R/VINTBL.AB1", "NCP999     000001\r\n");
  // Found on the second disc; the record's fields by character after a double-byte model.
  ASSERT_EQ(Vin("NCP100     000101", record, spec, index), 0);
  EXPECT_EQ(index, 1);
  const std::string r = record.Text();
  EXPECT_EQ(Mid(r, 27, 18), "部品モデル             ");
  EXPECT_EQ(Mid(r, 45, 6), "TWX100");
  EXPECT_EQ(Mid(r, 51, 3), "P01");
  EXPECT_EQ(Trim(spec.Text()), "SP001");
  struct Case {
    const char* key;
    std::int32_t status;
  };
  const Case cases[] = {{"NCP100     999999", kNotFound},
                        {"NCP100     000601", kVinRecordDamaged},
                        {"           000101", kVinKeyIncomplete},
                        {"NCP100           ", kVinKeyIncomplete}};
  for (const Case& c : cases) EXPECT_EQ(Vin(c.key, record, spec, index), c.status) << c.key;
  EXPECT_EQ(Vin("NCP100     000101", record, spec, index, {}), kNotFound);  // no disc listed
}

TEST_F(CatalogLibraryTest, ModelFiles) {
  Buf drive = Buf::Of("Q:\\"), ext = Buf::Of("AA1"), buf = Buf::Blank(256);
  Buf series = Buf::Of("TWX100");
  EXPECT_EQ(lib_->GetModelSeriesInfoC(drive.s(), ext.s(), series.s(), buf.s()), 1);
  EXPECT_EQ(Mid(buf.Text(), 96, 3), "T01");
  Buf other = Buf::Of("ZZZ999");
  EXPECT_EQ(lib_->GetModelSeriesInfoC(drive.s(), ext.s(), other.s(), buf.s()), kNotFound);

  Buf op_path = Buf::Path("Q:\\VORNOP"), model = Buf::Of("NCP100-AHXGKA1T01X"), op = Buf::Blank(4);
  EXPECT_EQ(lib_->SHIBORI_GET(op_path.s(), series.s(), model.s(), op.s()), 0);
  EXPECT_EQ(op.Text(), "OP01");

  Buf pos = Buf::Of("P01"), positions = Buf::Blank(5120), pos_path = Buf::Path("Q:\\T01\\POSNAME.T01");
  EXPECT_EQ(lib_->POSCHKC(pos.s(), positions.s(), pos_path.s()), 0);
  const std::string p = positions.Text();
  EXPECT_EQ(Mid(p, 10, 4) + Mid(p, 94 + 10, 4) + Mid(p, 2 * 94 + 1, 1), "03010401*");
  Buf none = Buf::Of("P09"), empty = Buf::Blank(5120);
  EXPECT_EQ(lib_->POSCHKC(none.s(), empty.s(), pos_path.s()), 0);
  EXPECT_EQ(Mid(empty.Text(), 1, 1), "*");
  Buf missing = Buf::Path("Q:\\T02\\POSNAME.T02");
  EXPECT_EQ(lib_->POSCHKC(pos.s(), empty.s(), missing.s()), kDiscError);

  Buf app_path = Buf::Path("Q:\\T01\\APPNAME.T01"), element = Buf::Of("1NZ     "), name = Buf::Blank(25);
  EXPECT_EQ(lib_->GetAppNameC(app_path.s(), element.s(), name.s()), 1);
  EXPECT_EQ(Trim(name.Text()), "1500cc ガソリン");
}

TEST_F(CatalogLibraryTest, ChangeCodesAndMonthChanges) {
  Buf path = Buf::Path("Q:\\T01\\KIRIKAE.T01"), dest = Buf::Of("JPN"), buf = Buf::Blank(100);
  Buf key = Buf::Of("NCP100     000150");
  EXPECT_EQ(lib_->GetChangeCodeC(path.s(), dest.s(), buf.s(), key.s()), 0);
  EXPECT_EQ(Mid(buf.Text(), 30, 7), "S010506");  // the other destination's entry skipped
  Buf outside = Buf::Of("NCP100     000200"), untouched = Buf::Blank(100);
  EXPECT_EQ(lib_->GetChangeCodeC(path.s(), dest.s(), untouched.s(), outside.s()), kNotFound);
  EXPECT_EQ(Trim(untouched.Text()), "");

  Buf month_path = Buf::Path("Q:\\T01\\MONTHCHA.T01"), month = Buf::Blank(255),
      change = Buf::Blank(255);
  EXPECT_EQ(lib_->FC206C(month_path.s(), path.s(), key.s(), month.s(), change.s(), dest.s()), 0);
  EXPECT_EQ(Mid(month.Text(), 24, 8), "05040504");
  EXPECT_EQ(Mid(change.Text(), 30, 1), "S");
  EXPECT_EQ(lib_->FC206C(month_path.s(), path.s(), outside.s(), month.s(), change.s(), dest.s()),
            kNoMonthEntry);
  Buf no_file = Buf::Path("Q:\\T01\\MONTHCHA.T09");
  EXPECT_EQ(lib_->FC206C(no_file.s(), path.s(), key.s(), month.s(), change.s(), dest.s()),
            kDiscError);
}

TEST_F(CatalogLibraryTest, AModelWithoutChangeCodesHasNoneAndADamagedFileIsTheDiscError) {
  // A model without change codes has no change-code file: both look-ups answer no change code,
  // the month change is answered. A change-code, month-change, application-name or description
  // file that is there but not whole (cut inside its last line, grown by a line, of the layout
  // before the length, its CR LF turned into LF), or a folder in its place, is the disc error of
  // every look-up that reads it, the buffers left as they were; never "no entry".
  Buf dest = Buf::Of("JPN"), key = Buf::Of("NCP100     000150"), series = Buf::Of("TWX100");
  Buf change_path = Buf::Path("Q:\\T01\\KIRIKAE.T01"),
      month_path = Buf::Path("Q:\\T01\\MONTHCHA.T01");
  // Status|what the look-up wrote.
  const auto change_code = [&](CatalogLibrary& lib) {
    Buf buf = Buf::Blank(100);
    const std::int32_t status = lib.GetChangeCodeC(change_path.s(), dest.s(), buf.s(), key.s());
    return std::to_string(status) + "|" + Trim(buf.Text());
  };
  const auto month_change = [&](CatalogLibrary& lib) {
    Buf month = Buf::Blank(255), change = Buf::Blank(255);
    const std::int32_t status =
        lib.FC206C(month_path.s(), change_path.s(), key.s(), month.s(), change.s(), dest.s());
    return std::to_string(status) + "|" + Trim(month.Text()) + "|" + Trim(change.Text());
  };
  const auto app_name = [&](CatalogLibrary& lib) {
    Buf path = Buf::Path("Q:\\T01\\APPNAME.T01"), element = Buf::Of("1NZ"), name = Buf::Blank(25);
    const std::int32_t status = lib.GetAppNameC(path.s(), element.s(), name.s());
    return std::to_string(status) + "|" + Trim(name.Text());
  };
  const auto description = [&](CatalogLibrary& lib) {
    Buf path = Buf::Path("Q:\\SPECDSC.AA1"), code = Buf::Of("SP001"), buf = Buf::Blank(256);
    const std::int32_t status = lib.SPEC_READ(buf.s(), path.s(), code.s(), series.s());
    return std::to_string(status) + "|" + Trim(buf.Text());
  };
  const std::filesystem::path kirikae = disc_.path() / "T01" / "KIRIKAE.T01";
  const std::string kept = ReadWholeFile(kirikae.string()).value();
  std::filesystem::remove(kirikae);
  {
    std::unique_ptr<CatalogLibrary> lib = LibraryOn(disc_.path());
    EXPECT_EQ(change_code(*lib), "99|");
    const std::string answer = month_change(*lib);
    EXPECT_EQ(answer.substr(0, 17), "0|NCP100     0001") << answer;
    EXPECT_EQ(answer.substr(answer.size() - 1), "|") << "no change code";
  }
  ASSERT_TRUE(WriteWholeFile(kirikae.string(), kept).ok());

  // Each look-up that reads the file, and what it answers of the damaged file.
  struct Read {
    std::function<std::string(CatalogLibrary&)> read;
    const char* damaged;
  };
  struct File {
    const char* file;
    std::vector<Read> reads;
  };
  const Read changes = {change_code, "999|"}, months = {month_change, "999||"};
  const File files[] = {{"T01/KIRIKAE.T01", {changes, months}},
                        {"T01/MONTHCHA.T01", {months}},
                        {"T01/APPNAME.T01", {{app_name, "999|"}}},
                        {"SPECDSC.AA1", {{description, "999|"}}}};
  struct Damage {
    const char* name;
    std::string (*damage)(const std::string&);
  };
  const Damage damages[] = {
      {"cut in its last line", [](const std::string& b) { return b.substr(0, b.size() - 30); }},
      {"grown by a line",
       [](const std::string& b) { return b + b.substr(b.rfind('\n', b.size() - 2) + 1); }},
      {"of the layout before the length",
       [](const std::string& b) { return b.substr(b.find('\n') + 1); }},
      {"its CR LF turned into LF",
       [](const std::string& b) {
         std::string out;
         for (char c : b) {
           if (c != '\r') out += c;
         }
         return out;
       }},
      {"a folder in its place", nullptr},
  };
  for (const File& f : files) {
    const std::filesystem::path file = disc_.path() / f.file;
    const std::string whole = ReadWholeFile(file.string()).value();
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(f.file) + ", " + d.name);
      if (d.damage == nullptr) {
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
      } else {
        ASSERT_TRUE(WriteWholeFile(file.string(), d.damage(whole)).ok());
      }
      std::unique_ptr<CatalogLibrary> lib = LibraryOn(disc_.path());
      for (const Read& r : f.reads) EXPECT_EQ(r.read(*lib), r.damaged);
      std::filesystem::remove_all(file);
      ASSERT_TRUE(WriteWholeFile(file.string(), whole).ok());
    }
  }
}

TEST_F(CatalogLibraryTest, PartCodeIndexAndShortCodes) {
  Buf pcidx = Buf::Path("Q:\\T01\\PCIDX.T01"), patcode = Buf::Path("Q:\\T01\\PATCODE.T01"),
      colision = Buf::Path("Q:\\T01\\COLISION.T01"), buf = Buf::Blank(256), blank = Buf::Of(" "),
      name = Buf::Blank(45), lang = Buf::Of("JPN"), kind = Buf::Of("1");
  Buf code = Buf::Of("0446501");
  ASSERT_EQ(lib_->FC214C(pcidx.s(), patcode.s(), colision.s(), buf.s(), code.s(), blank.s(),
                         name.s(), lang.s(), kind.s()),
            0);
  EXPECT_EQ(Mid(buf.Text(), 8, 8), "4701    ");
  EXPECT_EQ(Trim(Mid(buf.Text(), 16, 40)), "ブレーキパッド");
  EXPECT_EQ(Trim(Mid(buf.Text(), 56, 10)), "2");  // the line of its first hit
  Buf unknown = Buf::Of("1111111");
  EXPECT_EQ(lib_->FC214C(pcidx.s(), patcode.s(), colision.s(), buf.s(), unknown.s(), blank.s(),
                         name.s(), lang.s(), kind.s()),
            kNotFound);
  Buf gone = Buf::Path("Q:\\T09\\PCIDX.T09");
  EXPECT_EQ(lib_->FC214C(gone.s(), patcode.s(), colision.s(), buf.s(), code.s(), blank.s(),
                         name.s(), lang.s(), kind.s()),
            1);

  Buf candidates = Buf::Blank(51200), short_code = Buf::Of("85212");
  EXPECT_EQ(lib_->FC060C(short_code.s(), candidates.s(), pcidx.s(), patcode.s(), lang.s(),
                         kind.s()),
            2);
  EXPECT_EQ(Mid(candidates.Text(), 7, 7) + Mid(candidates.Text(), 73 + 7, 7), "85212018521202");
  Buf other = Buf::Of("12345");
  EXPECT_EQ(lib_->FC060C(other.s(), candidates.s(), pcidx.s(), patcode.s(), lang.s(), kind.s()),
            0);

  // A model without short codes: its list of no records (the builder's first line alone, or no
  // bytes at all) answers a count of 0; a list that is not whole, -1.
  const std::string file = (disc_.path() / "T01" / "PATCODE.T01").string();
  const std::string kept = ReadWholeFile(file).value();
  const std::pair<std::string, std::int16_t> lists[] = {
      {LengthLine(kIndexedMark, 0), 0}, {"", 0}, {kept.substr(0, kept.size() - 10), -1}};
  for (const auto& [bytes, count] : lists) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(WriteWholeFile(file, bytes).ok());
    std::unique_ptr<CatalogLibrary> lib = LibraryOn(disc_.path());
    EXPECT_EQ(
        lib->FC060C(short_code.s(), candidates.s(), pcidx.s(), patcode.s(), lang.s(), kind.s()),
        count);
  }
}

TEST_F(CatalogLibraryTest, PartSearchFitsTheVehicle) {
  Buf path = Buf::Path("Q:\\T01\\CATALOG.T01"), code = Buf::Of("0446501"), pos = Buf::Of("P01"),
      from = Buf::Of("0504"), to = Buf::Of("0504"), colour = Buf::Of("A040"), div = Buf::Of(" "),
      chg = Buf::Of("  "), year = Buf::Of("    "), op = Buf::Of("    "), spec = Buf::Of("SP001"),
      hits = Buf::Blank(76800);
  auto search = [&](std::int32_t index, Buf& part_code, std::int32_t specs) {
    hits = Buf::Blank(76800);
    return lib_->DravikFC215C(path.s(), index, part_code.s(), pos.s(), from.s(), to.s(),
                              colour.s(), div.s(), chg.s(), year.s(), op.s(), spec.s(), specs,
                              hits.s());
  };
  ASSERT_EQ(search(2, code, 1), 3);
  const std::string h = hits.Text();
  EXPECT_EQ(Trim(Mid(h, 8, 12)) + Trim(Mid(h, 512 + 8, 12)) + Trim(Mid(h, 1024 + 8, 12)),
            "A1A4A8");
  EXPECT_EQ(Trim(Mid(h, 1536, 20)), "");
  EXPECT_EQ(search(2, code, 0), 4);  // without the vehicle's codes A7 fits as well
  EXPECT_EQ(search(5, code, 1), 2);  // reading starts at the index: A4 and A8 remain
  EXPECT_EQ(search(1, code, 1), -1);  // the index names another part code's line
  EXPECT_EQ(search(99, code, 1), -1);
  Buf many = Buf::Of("9999901");
  EXPECT_EQ(search(12, many, 0), 160);  // the count of all hits; the buffer holds 150
  EXPECT_EQ(Trim(Mid(hits.Text(), 149 * 512 + 8, 12)), "M149");
}

TEST_F(CatalogLibraryTest, SpecDescriptions) {
  Buf path = Buf::Path("Q:\\SPECDSC.AA1"), buf = Buf::Blank(256), series = Buf::Of("TWX100");
  Buf code = Buf::Of("SP001"), all = Buf::Of("SP003"), none = Buf::Of("SP009");
  EXPECT_EQ(lib_->SPEC_READ(buf.s(), path.s(), code.s(), series.s()), 0);
  EXPECT_EQ(Trim(Mid(buf.Text(), 12, 40)), "寒冷地仕様");
  EXPECT_EQ(lib_->SPEC_READ(buf.s(), path.s(), all.s(), series.s()), 0);
  EXPECT_EQ(lib_->SPEC_READ(buf.s(), path.s(), none.s(), series.s()), kNotFound);
}

TEST_F(CatalogLibraryTest, ChainAndSetRecordsByCharacter) {
  text::Record part(kPartChainLayout);
  part.Set(kChainPartNo, "8521210010");
  part.Set(kChainPartName, "ﾜｲﾊﾟｰ部品");
  part.Set(kChainPrice, "0001650");
  part.Set(kChainSuccessor, "8521210020");
  part.Set(kChainCondition, "2");
  ASSERT_TRUE(WriteDiscFile((disc_.path() / "VORNPPPD").string(), kPartFileKinds, {&part, 1}).ok());
  Buf path = Buf::Path("Q:\\VORNPPPD"), key = Buf::Of("0004000001");
  Buf no = Buf::Of("8521210010"), buf = Buf::Blank(2048);
  ASSERT_EQ(lib_->FC2600C(no.s(), buf.s(), key.s(), path.s()), 0);
  const std::string r = buf.Text();
  EXPECT_EQ(Mid(r, 13, 15), "ﾜｲﾊﾟｰ部品        ");
  EXPECT_EQ(Mid(r, 30, 7), "0001650");
  EXPECT_EQ(Mid(r, 54, 13), "8521210020  2");
  // A part the file does not hold is told from a part without successor.
  Buf unknown = Buf::Of("1111111111"), blank = Buf::Blank(2048);
  EXPECT_EQ(lib_->FC2600C(unknown.s(), blank.s(), key.s(), path.s()), kNotFound);
  EXPECT_EQ(Trim(blank.Text()), "");
  Buf sets = Buf::Path("Q:\\VORNSSSD"), heads = Buf::Blank(4096), parts = Buf::Blank(4096);
  EXPECT_EQ(lib_->FC2601C(no.s(), heads.s(), parts.s(), key.s(), sets.s()), kDiscError);
  // A set file of another part's sets: not found, both buffers blank.
  text::Record other(kSetHeadLayout);
  other.Set(kHeadPartNo, "0446520010");
  other.Set(kHeadSetNo, "0446520020");
  ASSERT_TRUE(WriteDiscFile((disc_.path() / "VORNSSSD").string(), kSetFileKinds, {&other, 1}).ok());
  EXPECT_EQ(lib_->FC2601C(no.s(), heads.s(), parts.s(), key.s(), sets.s()), kNotFound);
  EXPECT_EQ(Trim(heads.Text() + parts.Text()), "");
  // Files of no records, emptied or their first line alone: they are read only for a part that
  // a succession names, and give no chain or set of that disc (the disc error).
  for (const std::string& bytes : {std::string(), LengthLine(kSortedMark, 0)}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(WriteWholeFile((disc_.path() / "VORNPPPD").string(), bytes).ok());
    ASSERT_TRUE(WriteWholeFile((disc_.path() / "VORNSSSD").string(), bytes).ok());
    std::unique_ptr<CatalogLibrary> lib = LibraryOn(disc_.path());
    EXPECT_EQ(lib->FC2600C(no.s(), blank.s(), key.s(), path.s()), kDiscError);
    EXPECT_EQ(lib->FC2601C(no.s(), heads.s(), parts.s(), key.s(), sets.s()), kDiscError);
  }
}

TEST_F(CatalogLibraryTest, SetComponentsComeGroupedBySetInTheOrderOfTheHeaders) {
  // The file holds the components as set 1, set 2, set 1, and one whose set has no header: the
  // set dialog shows a page per set and stops a page at the first component of a later set.
  const auto head = [](const char* set_no) {
    text::Record r(kSetHeadLayout);
    r.Set(kHeadPartNo, "0446520010");
    r.Set(kHeadSetNo, set_no);
    return r;
  };
  const auto component = [](const char* set_no, const char* part_no) {
    text::Record r(kSetPartLayout);
    r.Set(kPartPartNo, "0446520010");
    r.Set(kPartSetNo, set_no);
    r.Set(kPartComponent, part_no);
    r.Set(kPartQuantity, " 1");
    return r;
  };
  const std::vector<text::Record> records = {
      head("0446520020"),
      component("0446520020", "0446620010"),
      component("0446520099", "0000000001"),
      head("0446520029"),
      component("0446520029", "0446620011"),
      component("0446520020", "0494520010"),
  };
  ASSERT_TRUE(WriteDiscFile((disc_.path() / "VORNSSSD").string(), kSetFileKinds, records).ok());
  Buf path = Buf::Path("Q:\\VORNSSSD"), key = Buf::Of("0004000001"), no = Buf::Of("0446520010"),
      heads = Buf::Blank(4096), parts = Buf::Blank(4096);
  ASSERT_EQ(lib_->FC2601C(no.s(), heads.s(), parts.s(), key.s(), path.s()), 0);
  std::vector<std::string> sets;
  for (std::size_t i = 0; i < 4; ++i) {
    sets.push_back(Trim(Mid(parts.Text(), i * 62 + 13, 12)) + " " +
                   Trim(Mid(parts.Text(), i * 62 + 25, 12)));
  }
  EXPECT_EQ(sets, (std::vector<std::string>{"0446520020 0446620010", "0446520020 0494520010",
                                            "0446520029 0446620011", "0446520099 0000000001"}));
  EXPECT_EQ(Trim(Mid(heads.Text(), 13, 12)) + " " + Trim(Mid(heads.Text(), 128 + 13, 12)),
            "0446520020 0446520029");
}

TEST_F(CatalogLibraryTest, AFileThatCannotBeReadAnswersItsReadFailure) {
  // A folder in a file's place stands for a damaged disc: the file is there, and every read of
  // it fails. Each function answers the status its callers take for a file they cannot read.
  Buf series = Buf::Of("TWX100"), key = Buf::Of("NCP100     000150"), dest = Buf::Of("JPN");
  Buf code = Buf::Of("0446501"), lang = Buf::Of("JPN"), kind = Buf::Of("1"), blank = Buf::Of(" ");
  Buf chain_key = Buf::Of("0004000001"), part_no = Buf::Of("8521210010");
  auto path = [](const char* win) { return Buf::Path(win); };
  struct Case {
    const char* file;  // in the disc's folder
    std::function<std::int32_t()> call;
    std::int32_t status;
  };
  const Case cases[] = {
      {"VINTBL.AA1",
       [&] {
         Buf record = Buf::Blank(700), spec = Buf::Blank(600);
         std::int32_t index = -1;
         return Vin("NCP100     000101", record, spec, index, {{"Q:\\", "AA1"}});
       },
       kDiscError},
      {"MODELSER.AA1",
       [&] {
         Buf drive = Buf::Of("Q:\\"), ext = Buf::Of("AA1"), buf = Buf::Blank(256);
         return lib_->GetModelSeriesInfoC(drive.s(), ext.s(), series.s(), buf.s());
       },
       kDiscError},
      {"VORNOP",
       [&] {
         Buf p = path("Q:\\VORNOP"), model = Buf::Of("NCP100-AHXGKA1T01X"), op = Buf::Blank(4);
         return lib_->SHIBORI_GET(p.s(), series.s(), model.s(), op.s());
       },
       kDiscError},
      {"T01/KIRIKAE.T01",
       [&] {
         Buf p = path("Q:\\T01\\KIRIKAE.T01"), buf = Buf::Blank(100);
         return lib_->GetChangeCodeC(p.s(), dest.s(), buf.s(), key.s());
       },
       kDiscError},
      {"T01/MONTHCHA.T01",
       [&] {
         Buf p = path("Q:\\T01\\MONTHCHA.T01"), c = path("Q:\\T01\\KIRIKAE.T01");
         Buf month = Buf::Blank(255), change = Buf::Blank(255);
         return lib_->FC206C(p.s(), c.s(), key.s(), month.s(), change.s(), dest.s());
       },
       kDiscError},
      {"T01/APPNAME.T01",
       [&] {
         Buf p = path("Q:\\T01\\APPNAME.T01"), element = Buf::Of("1NZ"), name = Buf::Blank(25);
         return lib_->GetAppNameC(p.s(), element.s(), name.s());
       },
       kDiscError},
      {"T01/POSNAME.T01",
       [&] {
         Buf p = path("Q:\\T01\\POSNAME.T01"), pos = Buf::Of("P01"), buf = Buf::Blank(5120);
         return lib_->POSCHKC(pos.s(), buf.s(), p.s());
       },
       kDiscError},
      {"T01/CATALOG.T01",
       [&] {
         Buf p = path("Q:\\T01\\CATALOG.T01"), pos = Buf::Of("P01"), ym = Buf::Of("0504"),
             colour = Buf::Of("A040"), div = Buf::Of(" "), chg = Buf::Of("  "),
             year = Buf::Of("    "), op = Buf::Of("    "), spec = Buf::Of("NO CHECK"),
             hits = Buf::Blank(76800);
         return lib_->DravikFC215C(p.s(), 2, code.s(), pos.s(), ym.s(), ym.s(), colour.s(),
                                   div.s(), chg.s(), year.s(), op.s(), spec.s(), 0, hits.s());
       },
       -1},
      {"T01/PCIDX.T01",
       [&] {
         Buf p = path("Q:\\T01\\PCIDX.T01"), pat = path("Q:\\T01\\PATCODE.T01"),
             col = path("Q:\\T01\\COLISION.T01"), buf = Buf::Blank(256), name = Buf::Blank(45);
         return lib_->FC214C(p.s(), pat.s(), col.s(), buf.s(), code.s(), blank.s(), name.s(),
                             lang.s(), kind.s());
       },
       1},
      {"T01/PATCODE.T01",
       [&] {
         Buf p = path("Q:\\T01\\PCIDX.T01"), pat = path("Q:\\T01\\PATCODE.T01"),
             short_code = Buf::Of("85212"), buf = Buf::Blank(51200);
         return static_cast<std::int32_t>(
             lib_->FC060C(short_code.s(), buf.s(), p.s(), pat.s(), lang.s(), kind.s()));
       },
       -1},
      {"VORNPPPD",
       [&] {
         Buf p = path("Q:\\VORNPPPD"), buf = Buf::Blank(2048);
         return lib_->FC2600C(part_no.s(), buf.s(), chain_key.s(), p.s());
       },
       kDiscError},
      {"VORNSSSD",
       [&] {
         Buf p = path("Q:\\VORNSSSD"), heads = Buf::Blank(4096), parts = Buf::Blank(4096);
         return lib_->FC2601C(part_no.s(), heads.s(), parts.s(), chain_key.s(), p.s());
       },
       kDiscError},
      {"SPECDSC.AA1",
       [&] {
         Buf p = path("Q:\\SPECDSC.AA1"), buf = Buf::Blank(256), spec = Buf::Of("SP001");
         return lib_->SPEC_READ(buf.s(), p.s(), spec.s(), series.s());
       },
       kDiscError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = disc_.path() / c.file;
    const std::filesystem::path aside = disc_.path() / "aside";
    const bool there = std::filesystem::exists(file);
    if (there) std::filesystem::rename(file, aside);
    std::filesystem::create_directory(file);
    EXPECT_EQ(c.call(), c.status);
    std::filesystem::remove(file);
    if (there) std::filesystem::rename(aside, file);
  }
}

// A part chain and a set of it in the root of `disc`.
void WriteChainFiles(const std::filesystem::path& disc) {
  text::Record part(kPartChainLayout);
  part.Set(kChainPartNo, "8521210010");
  part.Set(kChainPartName, "ﾜｲﾊﾟｰ部品");
  part.Set(kChainPrice, "0001650");
  text::Record head(kSetHeadLayout);
  head.Set(kHeadPartNo, "8521210010");
  head.Set(kHeadSetNo, "8521210090");
  ASSERT_TRUE(WriteDiscFile((disc / "VORNPPPD").string(), kPartFileKinds, {&part, 1}).ok());
  ASSERT_TRUE(WriteDiscFile((disc / "VORNSSSD").string(), kSetFileKinds, {&head, 1}).ok());
}

// Each call of the part loop on `lib`, "status|what it wrote": the part-code index, the part
// search from the index value found, the short codes, a part chain and its sets.
std::vector<std::string> PartLoopAnswers(CatalogLibrary& lib) {
  Buf pcidx = Buf::Path("Q:\\T01\\PCIDX.T01"), patcode = Buf::Path("Q:\\T01\\PATCODE.T01"),
      colision = Buf::Path("Q:\\T01\\COLISION.T01"), record = Buf::Blank(256),
      blank = Buf::Of(" "), name = Buf::Blank(45), lang = Buf::Of("JPN"), kind = Buf::Of("1"),
      code = Buf::Of("0446501");
  std::vector<std::string> out;
  out.push_back(std::to_string(lib.FC214C(pcidx.s(), patcode.s(), colision.s(), record.s(),
                                          code.s(), blank.s(), name.s(), lang.s(), kind.s())) +
                "|" + record.Text() + name.Text());
  const std::int32_t index = static_cast<std::int32_t>(text::vb::Val(Mid(record.Text(), 56, 10)));
  Buf path = Buf::Path("Q:\\T01\\CATALOG.T01"), pos = Buf::Of("P01"), ym = Buf::Of("0504"),
      colour = Buf::Of("A040"), div = Buf::Of(" "), chg = Buf::Of("  "), year = Buf::Of("    "),
      op = Buf::Of("    "), spec = Buf::Of("SP001"), hits = Buf::Blank(76800);
  out.push_back(std::to_string(lib.DravikFC215C(path.s(), index, code.s(), pos.s(), ym.s(),
                                                ym.s(), colour.s(), div.s(), chg.s(), year.s(),
                                                op.s(), spec.s(), 1, hits.s())) +
                "|" + hits.Text());
  Buf candidates = Buf::Blank(51200), short_code = Buf::Of("85212");
  out.push_back(std::to_string(lib.FC060C(short_code.s(), candidates.s(), pcidx.s(),
                                          patcode.s(), lang.s(), kind.s())) +
                "|" + candidates.Text());
  Buf chain_path = Buf::Path("Q:\\VORNPPPD"), set_path = Buf::Path("Q:\\VORNSSSD"),
      key = Buf::Of("0004000001"), part_no = Buf::Of("8521210010"), chain = Buf::Blank(2048),
      heads = Buf::Blank(4096), parts = Buf::Blank(4096);
  out.push_back(std::to_string(lib.FC2600C(part_no.s(), chain.s(), key.s(), chain_path.s())) +
                "|" + chain.Text());
  out.push_back(std::to_string(lib.FC2601C(part_no.s(), heads.s(), parts.s(), key.s(),
                                           set_path.s())) +
                "|" + heads.Text() + parts.Text());
  return out;
}

// What `lib` answers for the vehicle NCP100/000101 on drive Q, "status|what it wrote": the VIN
// search, the positions of P01 and the month change of the VIN.
std::vector<std::string> VehicleAnswers(CatalogLibrary& lib) {
  std::vector<std::string> out;
  Buf key = Buf::Of("NCP100     000101"), record = Buf::Blank(700), spec = Buf::Blank(600);
  std::int32_t index = -1;
  auto [drives, extras] = Discs({{"Q:\\", "AA1"}});
  out.push_back(
      std::to_string(lib.DravikFC270C(key.s(), record.s(), drives.s(), extras.s(), spec.s(), index)) +
      "|" + record.Text() + spec.Text());
  Buf pos = Buf::Of("P01"), positions = Buf::Blank(5120), pos_path = Buf::Path("Q:\\T01\\POSNAME.T01");
  out.push_back(std::to_string(lib.POSCHKC(pos.s(), positions.s(), pos_path.s())) + "|" +
                positions.Text());
  Buf month_path = Buf::Path("Q:\\T01\\MONTHCHA.T01"), change_path = Buf::Path("Q:\\T01\\KIRIKAE.T01"),
      vin = Buf::Of("NCP100     000150"), dest = Buf::Of("JPN"), month = Buf::Blank(255),
      change = Buf::Blank(255);
  out.push_back(std::to_string(lib.FC206C(month_path.s(), change_path.s(), vin.s(), month.s(),
                                          change.s(), dest.s())) +
                "|" + month.Text() + change.Text());
  return out;
}

TEST_F(CatalogLibraryTest, AFileIsReadOnceAndKeptForTheRun) {
  // One library serves one run of a link tool, during which the disc does not change: it reads
  // a file once and answers every later call from what it read, so that the part loop never
  // reads a file again. (A file it could not read it tries again: see the VIN search above.)
  WriteChainFiles(disc_.path());
  const std::vector<std::string> first = PartLoopAnswers(*lib_);
  std::vector<std::string> statuses;
  for (const std::string& answer : first) statuses.push_back(answer.substr(0, answer.find('|')));
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "3", "2", "0", "0"}));
  std::filesystem::remove_all(disc_.path() / "T01");
  std::filesystem::remove(disc_.path() / "VORNPPPD");
  std::filesystem::remove(disc_.path() / "VORNSSSD");
  EXPECT_EQ(PartLoopAnswers(*lib_), first);
  // A library of another run finds the files gone.
  EXPECT_NE(PartLoopAnswers(*LibraryOn(disc_.path())), first);
}

TEST_F(CatalogLibraryTest, ADiscOfTimesTheRecordsAnswersAsItsSource) {
  testsupport::ScratchDir large;
  ASSERT_TRUE(
      vorndisc::BuildCatalogueDisc(src_.path().string(), large.path().string(), "aa1", 3).ok());
  const auto lines = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    return std::count(bytes.begin(), bytes.end(), '\n');
  };
  for (const char* file : {"VINTBL.AA1", "MODELSER.AA1", "VORNOP", "SPECDSC.AA1",
                           "T01/KIRIKAE.T01", "T01/MONTHCHA.T01", "T01/APPNAME.T01",
                           "T01/POSNAME.T01", "T01/CATALOG.T01", "T01/PCIDX.T01",
                           "T01/PATCODE.T01"}) {
    SCOPED_TRACE(file);
    EXPECT_GT(lines(disc_.path() / file), 1);  // the mark with the length, then the records
    EXPECT_EQ(lines(large.path() / file) - 1, 3 * (lines(disc_.path() / file) - 1));
  }
  WriteChainFiles(disc_.path());
  WriteChainFiles(large.path());
  std::unique_ptr<CatalogLibrary> big = LibraryOn(large.path());
  // The source's keys find the source's records and nothing of the copies.
  EXPECT_EQ(PartLoopAnswers(*big), PartLoopAnswers(*lib_));
  EXPECT_EQ(VehicleAnswers(*big), VehicleAnswers(*lib_));
  // A copy's part code has an index value of its own, after the source's lines: the catalogue's
  // 171 lines, then the first copy's second line.
  Buf pcidx = Buf::Path("Q:\\T01\\PCIDX.T01"), patcode = Buf::Path("Q:\\T01\\PATCODE.T01"),
      colision = Buf::Path("Q:\\T01\\COLISION.T01"), buf = Buf::Blank(256),
      blank = Buf::Of(" "), name = Buf::Blank(45), lang = Buf::Of("JPN"), kind = Buf::Of("1"),
      copy = Buf::Of("a446501");
  ASSERT_EQ(big->FC214C(pcidx.s(), patcode.s(), colision.s(), buf.s(), copy.s(), blank.s(),
                        name.s(), lang.s(), kind.s()),
            0);
  EXPECT_EQ(Trim(Mid(buf.Text(), 56, 10)), "173");
  // Beyond 27 times the copies' keys begin with two letters, beyond 677 with three.
  testsupport::ScratchDir larger;
  ASSERT_TRUE(
      vorndisc::BuildCatalogueDisc(src_.path().string(), larger.path().string(), "aa1", 30).ok());
  WriteChainFiles(larger.path());
  EXPECT_EQ(PartLoopAnswers(*LibraryOn(larger.path())), PartLoopAnswers(*lib_));
  struct Mark {
    int copy, times;
    const char* letters;
  };
  for (const Mark& m : {Mark{1, 27, "a"}, Mark{26, 27, "z"}, Mark{1, 28, "aa"}, Mark{27, 28, "ba"},
                        Mark{676, 677, "zz"}, Mark{1, 678, "aaa"}, Mark{999, 1000, "bmk"}}) {
    EXPECT_EQ(vorndisc::CopyMark(m.copy, m.times), m.letters) << m.copy << " of " << m.times;
  }
  for (int times : {0, vorndisc::kMaxTimes + 1}) {
    EXPECT_FALSE(vorndisc::BuildCatalogueDisc(src_.path().string(), large.path().string(), "aa1",
                                              times)
                     .ok())
        << times;
  }
}

TEST_F(CatalogLibraryTest, ADiscInThePlainLayoutAnswersAsTheIndexedOne) {
  // The builder's files stripped of their first line, their numbers and trailing blanks, as a
  // disc of the layout before the index or a hand-made one holds them: they answer the same.
  testsupport::ScratchDir plain;
  for (const char* file : {"VINTBL.AA1", "MODELSER.AA1", "VORNOP", "SPECDSC.AA1",
                           "T01/KIRIKAE.T01", "T01/MONTHCHA.T01", "T01/APPNAME.T01",
                           "T01/POSNAME.T01", "T01/CATALOG.T01", "T01/PCIDX.T01",
                           "T01/PATCODE.T01"}) {
    std::ifstream in(disc_.path() / file, std::ios::binary);
    std::string out;
    std::string mark;
    ASSERT_TRUE(std::getline(in, mark)) << file;
    EXPECT_EQ(mark.rfind(std::string(kIndexedMark) + " ", 0), 0u) << file;
    for (std::string line; std::getline(in, line);) {
      ASSERT_GE(line.size(), 12u) << file;
      EXPECT_EQ(line.substr(line.size() - 12, 2), "#0") << file;  // "#" and ten digits, CR LF
      line.resize(line.size() - 12);
      line.erase(line.find_last_not_of(' ') + 1);
      out += line + "\n";
    }
    std::filesystem::create_directories((plain.path() / file).parent_path());
    std::ofstream(plain.path() / file, std::ios::binary) << out;
  }
  WriteChainFiles(disc_.path());
  WriteChainFiles(plain.path());
  std::unique_ptr<CatalogLibrary> old = LibraryOn(plain.path());
  EXPECT_EQ(PartLoopAnswers(*old), PartLoopAnswers(*lib_));
  EXPECT_EQ(VehicleAnswers(*old), VehicleAnswers(*lib_));
}

TEST(CatalogFiles, LinesLongerThanTheirRecordAreRefused) {
  core::Result<std::vector<std::string>> ok =
      ParseCatalogFile(text::ToSjis("1NZ     名前\r\n\r\nG\n"), "APPNAME", kAppNameLayout);
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok.value().size(), 2u);
  EXPECT_EQ(text::vb::Len(ok.value()[0]), 33u);
  EXPECT_EQ(ParseCatalogFile(std::string(34, 'x'), "APPNAME", kAppNameLayout).status().code(),
            kErrCatalogFileBad);
}

}  // namespace
}  // namespace vorn32
