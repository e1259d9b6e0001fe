/*
 * Drives the record-file tool through its command entry point, as a shell would, and judges it by
 * exit code, captured output and the files left on disk. The first test sends three records
 * through create, dump, load and stat and expects the same bytes after each way round. The second
 * runs a table of refused commands against a file of one record, which must still hold just that
 * record after each of them.
 */
#include "tools/recfile/recfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/recmgr/record_file.h"
#include "test_files.h"

namespace recfile {
namespace {

using namespace std::string_literals;

using recmgr::testing::TempDir;

class RecfileTest : public ::testing::Test {
 protected:
  // Both streams are emptied first, so a check sees the output of the latest run only; output
  // needed later must be copied before the next call.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    // The qualification is needed: inside the class a plain Run would find this member and hide
    // the tool's function.
    return recfile::Run(args, out_, err_);
  }
  // Binary mode keeps CR LF pairs and NUL bytes as given. The stream is a temporary, so the file
  // is closed before the path is returned to the tool.
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  TempDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(RecfileTest, TsvAndFixedRoundTrip) {
  // Columns in any order, some left out, a repeated field by entry, double-byte names.
  std::string tsv = Write("kycrn.tsv",
                          "SHANAME\tMKRCODE\tCOUNT\tHAIKIR[0]\tHAIKIR[1]\r\n"
                          "ミライエ\tTW\t2\t1500\t1800\r\n"
                          "\n"
                          "アルト\tTW\t1\t660\t\n"
                          "Bolt\tAK\t0\t\t\n");
  // No layout is passed for this file: the tool takes it from the name KYCRN.BTR. COPY.BTR below
  // matches no layout and has to name one.
  std::string btr = dir_.File("KYCRN.BTR");
  ASSERT_EQ(Run({"create", btr, "--tsv", tsv}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"dump", btr, "--tsv"}), kExitOk) << err_.str();
  std::string header = "MKRCODE\tSHANAME\tCOUNT";
  for (int i = 0; i < 16; ++i) header += "\tHAIKIR[" + std::to_string(i) + "]";
  // A dump writes all 16 entries even when blank. The rows below spell out entries 0 and 1, and
  // these 14 tabs stand for entries 2 to 15: 19 columns, 18 tabs.
  std::string tail14(14, '\t');
  EXPECT_EQ(out_.str(), header + "\n" +  // key order: AK, TW ア, TW ミ
                            "AK\tBolt\t0\t\t" + tail14 + "\n" + "TW\tアルト\t1\t660\t" + tail14 +
                            "\n" + "TW\tミライエ\t2\t1500\t1800" + tail14 + "\n");

  // The TSV dump loads back to the same file; the fixed-width dump too.
  std::string again = Write("again.tsv", out_.str());
  std::string btr2 = dir_.File("COPY.BTR");
  ASSERT_EQ(Run({"create", btr2, "--layout", "KycrnRecord", "--tsv", again}), kExitOk)
      << err_.str();
  ASSERT_EQ(Run({"dump", btr}), kExitOk);
  const std::string fixed = out_.str();
  // Each line is the 152-byte record plus a line feed.
  EXPECT_EQ(fixed.size(), 3 * 153u);
  ASSERT_EQ(Run({"dump", btr2}), kExitOk);
  EXPECT_EQ(out_.str(), fixed);
  std::string lines = Write("kycrn.txt", fixed);
  // This file is described by hand instead of by a layout. The key 0=0:2+2:20 is number 0, made of
  // 2 bytes at offset 0 and 20 bytes at offset 2.
  std::string btr3 = dir_.File("THIRD.BTR");
  ASSERT_EQ(Run({"create", btr3, "--size", "152", "--key", "0=0:2+2:20", "--fixed", lines}),
            kExitOk)
      << err_.str();
  ASSERT_EQ(Run({"dump", btr3}), kExitOk);
  EXPECT_EQ(out_.str(), fixed);

  // Load appends; stat counts.
  ASSERT_EQ(Run({"load", btr3, "--fixed", lines}), kExitOk) << err_.str();
  // The same three records went in twice: 3 + 3 = 6 records, but still 3 distinct values of the
  // 22-byte key, which is possible only because the key takes duplicates.
  ASSERT_EQ(Run({"stat", btr3}), kExitOk);
  EXPECT_NE(out_.str().find("records: 6\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("key 0: 0:2 + 2:20 (22 bytes, duplicates, 3 values)"),
            std::string::npos)
      << out_.str();
}

TEST_F(RecfileTest, BadInputLeavesTheFileAsItWas) {
  std::string btr = dir_.File("MKRNM.BTR");
  ASSERT_EQ(
      Run({"create", btr, "--tsv", Write("ok.tsv", "ORDER\tMKRCODE\tMKRNAME\n01\tTW\t東和\n")}),
      kExitOk);
  // The message is a part of the expected error text, not the whole of it.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // The input files are written while this table is built, before any command runs. Texts with a
  // NUL byte carry the s suffix, since a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"unknown column",
       {"load", btr, "--tsv", Write("a.tsv", "ORDER\tNAME\n01\tx\n")},
       kExitBadInput,
       "a.tsv:1: MkrnmRecord has no field NAME"},
      {"too wide",
       {"load", btr, "--tsv", Write("b.tsv", "MKRCODE\tMKRNAME\nZZ\t東西南北東西南北東西南\n")},
       kExitBadInput,
       "b.tsv:2: MKRNAME: 22 bytes, the field has 20"},
      {"too wide, long",  // only the start of the value is quoted
       {"load", btr, "--tsv",
        Write("b2.tsv", "MKRCODE\tMKRNAME\nZZ\t" + std::string(5000, 'x') + "\n")},
       kExitBadInput,
       "b2.tsv:2: MKRNAME: 5000 bytes, the field has 20: " + std::string(24, 'x') + "...\n"},
      {"column twice",
       {"load", btr, "--tsv", Write("g.tsv", "MKRCODE\tMKRNAME\tMKRCODE\nZZ\tx\tZY\n")},
       kExitBadInput,
       "g.tsv:1: the column MKRCODE is given twice"},
      {"NUL in a TSV key",
       {"load", btr, "--tsv", Write("h.tsv", "MKRNAME\tMKRCODE\nx\tZ\0\n"s)},
       kExitBadInput,
       "h.tsv:2: key 1 holds a NUL byte"},
      {"NUL in a fixed-width key",
       {"load", btr, "--fixed",
        Write("i.txt", "02ZZ" + std::string(20, ' ') + "\n0\0ZY"s + std::string(20, ' ') + "\n")},
       kExitBadInput,
       "i.txt:2: key 0 holds a NUL byte"},
      {"column count",
       {"load", btr, "--tsv", Write("c.tsv", "ORDER\tMKRCODE\n01\n")},
       kExitBadInput,
       "c.tsv:2: 1 values for 2 columns"},
      {"unique key",
       {"load", btr, "--tsv", Write("d.tsv", "MKRCODE\nZZ\nTW\n")},
       kExitBadInput,
       "d.tsv:3: key 1 allows no duplicates"},
      {"no Shift-JIS",
       {"load", btr, "--tsv", Write("e.tsv", "MKRNAME\n😀\n")},
       kExitBadInput,
       "e.tsv:2: MKRNAME: not expressible in Shift-JIS"},
      {"fixed line length",
       {"load", btr, "--fixed", Write("f.txt", std::string(24, 'x') + "\nshort\n")},
       kExitBadInput,
       "f.txt:2: line of 5 bytes, records have 24"},
      {"no such layout",
       {"load", btr, "--layout", "Nope", "--tsv", dir_.File("ok.tsv")},
       kExitUsage,
       "no record layout Nope"},
      {"wrong layout",
       {"load", btr, "--layout", "RubetRecord", "--tsv", dir_.File("ok.tsv")},
       kExitUsage,
       "RubetRecord records have 149 bytes"},
      {"bad key spec",
       {"create", dir_.File("N.BTR"), "--size", "10", "--key", "0=0:0"},
       kExitUsage,
       "bad key description"},
      {"key outside",
       {"create", dir_.File("N.BTR"), "--size", "10", "--key", "0=8:3"},
       kExitUsage,
       "outside the record"},
      {"unknown command", {"merge", btr}, kExitUsage, "unknown command merge"},
      {"missing input", {"load", btr, "--tsv", dir_.File("none.tsv")}, kExitFile, "cannot read"},
      {"missing file", {"dump", dir_.File("NONE.BTR")}, kExitFile, "no file"},
      {"not a record file", {"stat", Write("JUNK.BTR", "junk")}, kExitFile, "not a record file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.args), c.code);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // The one-record file is counted after every case, even those aimed at another file, so a
    // partial load shows up under the case that caused it.
    auto stats = recmgr::ReadStats(btr);
    ASSERT_TRUE(stats.ok());
    EXPECT_EQ(stats.value().records, 1u);
  }
  // A NUL byte outside the keys is taken as it is.
  EXPECT_EQ(Run({"load", btr, "--tsv", Write("j.tsv", "MKRCODE\tMKRNAME\nZY\tx\0y\n"s)}), kExitOk)
      << err_.str();
  // Both refused creates named this file; neither may leave it behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("N.BTR")));
  // No temporary file may remain after the refusals or the last good load. The search covers the
  // whole path, so the scratch folder's own name must not contain .tmp.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace recfile
