// VRAuto01 and VRAuto02 end to end: the built programs on a temporary copy of the demo
// installation and its catalogue disc, started with an interface id as the dealer system
// starts them; their exit codes, answer files and debug logs checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/disc_file.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/profile.h"
#include "tests/e2e/chain_files.h"
#include "tests/e2e/damages.h"
#include "tests/e2e/files.h"
#include "tests/e2e/link_answers.h"
#include "tools/vorndisc/catalogue_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using e2e::CutAfterALine;
using e2e::CutInTheLastLine;
using e2e::Emptied;
using e2e::GrownByALine;
using e2e::LfLineEnds;
using e2e::LinesReversed;
using e2e::LongerLine;
using e2e::LostLineEnd;
using e2e::MarkAlone;
using e2e::MovedFarInALargerFile;
using e2e::OperationAnswer;
using e2e::OtherChangeCodes;
using e2e::PartAnswer;
using e2e::ReadFile;
using e2e::Records;
using e2e::Renamed;
using e2e::TheEarlierLayout;
using e2e::TwiceItsFirstLineEndLost;
using e2e::WithoutItsSuccessor;
using e2e::WithoutRecordsOf;
using e2e::WithoutTheCurrentNumber;
using e2e::WithoutTheLastSet;
using e2e::WithoutThePads;
using e2e::WithoutThePadsSets;
using e2e::WithoutTheWiperBlade;
using e2e::WriteFile;

class LinkTools : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bxmr_link_XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    root_ = dir_ + "/root";
    fs::copy(BXMR_E2E_DEMO_ROOT, root_, fs::copy_options::recursive);
    fs::create_directories(dir_ + "/run");
    setenv("BXMR_ROOT", root_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    // A run that needs no dialog must not need a display either.
    unsetenv("DISPLAY");
    unsetenv("BXMR_SCRIPT");
    win_root_ = std::make_unique<winapi::Root>(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Send(const std::string& name) const { return root_ + "/C/VORN/SEND/" + name; }
  std::string At(const std::string& rel) const { return root_ + "/" + rel; }

  void SetSetting(const std::string& section, const std::string& key, const std::string& value) {
    std::optional<std::string_view> v;
    if (!value.empty()) v = value;
    ASSERT_TRUE(
        winapi::WritePrivateProfileString(*win_root_, section, key, v, "C:\\VORN\\qrvornky.ini"));
  }

  // The request file of `id`: lines in UTF-8, written in Shift-JIS with CR LF.
  void Request(const std::string& id, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += text::ToSjis(line) + "\r\n";
    WriteFile(Send("AI" + id + ".DAT"), bytes);
  }

  // Runs a program with the given arguments; answers its exit status.
  int Run(const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> argv_s = {program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return -1000;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Run01(const std::string& id) { return Run(BXMR_E2E_VRAUTO01, {id}); }
  // A run whose dialogs a script answers (the forms layer's script run, headless); its
  // transcript in *transcript.
  int RunScripted(const char* program, const std::string& id, const std::string& script,
                  std::string* transcript) {
    const std::string script_path = dir_ + "/run.script";
    const std::string transcript_path = dir_ + "/run.transcript";
    WriteFile(script_path, script);
    const int rc =
        Run(program, {id, "--script", script_path, "--transcript", transcript_path});
    *transcript = ReadFile(transcript_path);
    return rc;
  }
  int Run02(const std::string& id) { return Run(BXMR_E2E_VRAUTO02, {id}); }

  // The message lines of a log (the lines that are not entry headers), decoded: the program's
  // log in the send folder, or the one at `path`.
  std::vector<std::string> LogLines(const std::string& program, std::string path = "") const {
    std::vector<std::string> out;
    std::istringstream in(
        text::FromSjis(ReadFile(path.empty() ? Send(program + ".log") : path)));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("[ " + program + " : ", 0) == 0) continue;
      out.push_back(line);
    }
    return out;
  }
  bool Logged(const std::string& program, const std::string& line) const {
    const std::vector<std::string> lines = LogLines(program);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::string dir_, root_;
  std::unique_ptr<winapi::Root> win_root_;
};

TEST_F(LinkTools, RefusedIdsEndWith255AndTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"X0001"}, {"X000001"}, {}, {"X", "001"},  // 5, 7, none, and "X 001" (5)
      {"..\\AB"}, {"../ABC"}, {"C:ABCD"}, {"AB\tCDE"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    for (const char* program : {BXMR_E2E_VRAUTO01, BXMR_E2E_VRAUTO02}) {
      EXPECT_EQ(Run(program, args), 255);
    }
  }
  EXPECT_TRUE(fs::is_empty(At("C/VORN/SEND")));
}

TEST_F(LinkTools, AWildcardIdIsRefusedAndDeletesNoOtherAnswer) {
  // The answers of other requests, waiting for the dealer system.
  WriteFile(Send("APX00001.DAT"), "answer 1");
  WriteFile(Send("AFX00001.DAT"), "answer 1");
  WriteFile(Send("AP*****1.DAT"), "answer 2");  // a name that holds a wildcard character
  for (const char* id : {"******", "X0000?", "*****1", "??????"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Run01(id), 255);
    EXPECT_EQ(Run02(id), 255);
  }
  EXPECT_EQ(ReadFile(Send("APX00001.DAT")), "answer 1");
  EXPECT_EQ(ReadFile(Send("AFX00001.DAT")), "answer 1");
  EXPECT_EQ(ReadFile(Send("AP*****1.DAT")), "answer 2");
}

TEST_F(LinkTools, AnIdWithBlanksAroundIsTakenAndItsArgumentsJoined) {
  Request("X00001", {"NCP100     000101", "  99999"});
  EXPECT_EQ(Run(BXMR_E2E_VRAUTO01, {" X00001 "}), 0);
  EXPECT_TRUE(fs::exists(Send("APX00001.DAT")));
  // Two arguments joined by one blank make the id "AB CDE".
  Request("AB CDE", {"NCP100     000101", "  99999"});
  EXPECT_EQ(Run(BXMR_E2E_VRAUTO01, {"AB", "CDE"}), 0);
  EXPECT_TRUE(fs::exists(Send("APAB CDE.DAT")));
}

TEST_F(LinkTools, ABlankFirstLineEndsWith3) {
  for (const std::string program : {"VRAuto01", "VRAuto02"}) {
    SCOPED_TRACE(program);
    Request("X00002", {"   ", "0446501  0446520010"});
    EXPECT_EQ(Run(program == "VRAuto01" ? BXMR_E2E_VRAUTO01 : BXMR_E2E_VRAUTO02, {"X00002"}), 3);
    EXPECT_EQ(LogLines(program),
              (std::vector<std::string>{"----------Start " + program + "----------",
                                        "Read Interface File", "Error PartCode 0"}));
    EXPECT_FALSE(fs::exists(Send("APX00002.DAT")));
    EXPECT_FALSE(fs::exists(Send("AFX00002.DAT")));
  }
}

TEST_F(LinkTools, AMissingOrPartlessRequestEndsWith4) {
  EXPECT_EQ(Run01("X00003"), 4);
  Request("X00004", {"NCP100     000101"});
  EXPECT_EQ(Run02("X00004"), 4);
  EXPECT_TRUE(Logged("VRAuto01", "Read Interface File : Error"));
  EXPECT_TRUE(Logged("VRAuto02", "Read Interface File : Error"));
  EXPECT_FALSE(fs::exists(Send("APX00003.DAT")));
  EXPECT_FALSE(fs::exists(Send("AFX00004.DAT")));
}

TEST_F(LinkTools, WithoutADiscTheRunEndsAtOnceWith0) {
  fs::remove(At("Q/CDINDEX.AA1"));
  Request("X00005", {"NCP100     000101", "0446501"});
  EXPECT_EQ(Run01("X00005"), 0);
  EXPECT_EQ(Run02("X00005"), 0);
  EXPECT_FALSE(fs::exists(Send("APX00005.DAT")));
  EXPECT_FALSE(fs::exists(Send("AFX00005.DAT")));
  EXPECT_FALSE(fs::exists(Send("VRAuto01.log")));
}

TEST_F(LinkTools, ASettingsFileThatCannotBeReadEndsWith1AndIsNamed) {
  // QVINST.INI emptied or cut in its last line, the settings file emptied, cut in half or not
  // where QVINST.INI says: the run cannot know its discs, which is no machine without a disc. Both tools end with exit 1,
  // answer nothing, and log the file by its Windows path whatever the debug switch (which was
  // in what could not be read): in the send folder as far as the settings name it, else in
  // the current folder, the root of drive C.
  Request("X00040", {"NCP100     000101", "8521201  8521210030"});
  struct Case {
    const char* what;
    const char* file;
    std::string (*damage)(const std::string& bytes);
    const char* log;  // where the log goes
    const char* named;
  };
  const Case cases[] = {
      {"QVINST.INI emptied", "C/WINDOWS/QVINST.INI", [](const std::string&) { return std::string(); },
       "C/", "C:\\WINDOWS\\QVINST.INI"},
      {"QVINST.INI cut in its last line", "C/WINDOWS/QVINST.INI",
       [](const std::string& b) { return b.substr(0, b.size() - 6); }, "C/",
       "C:\\QRVORNKY.INI named in C:\\WINDOWS\\QVINST.INI"},
      {"QVINST.INI without its last line", "C/WINDOWS/QVINST.INI",
       [](const std::string& b) { return b.substr(0, b.find('\n') + 1); }, "C/",
       "C:\\WINDOWS\\QVINST.INI"},
      {"the settings file emptied", "C/VORN/qrvornky.ini",
       [](const std::string&) { return std::string(); }, "C/", "C:\\VORN\\QRVORNKY.INI"},
      {"the settings file cut in half", "C/VORN/qrvornky.ini",
       [](const std::string& b) { return b.substr(0, b.size() / 2); }, "C/VORN/SEND/",
       "C:\\VORN\\QRVORNKY.INI"},
      {"the settings file gone", "C/VORN/qrvornky.ini", nullptr, "C/",
       "C:\\VORN\\QRVORNKY.INI named in C:\\WINDOWS\\QVINST.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = ReadFile(At(c.file));
    if (c.damage != nullptr) {
      WriteFile(At(c.file), c.damage(kept));
    } else {
      fs::remove(At(c.file));
    }
    for (const char* program : {"VRAuto01", "VRAuto02"}) {
      SCOPED_TRACE(program);
      const std::string log = At(std::string(c.log) + program + ".log");
      fs::remove(log);
      EXPECT_EQ(Run(program == std::string("VRAuto01") ? BXMR_E2E_VRAUTO01 : BXMR_E2E_VRAUTO02,
                    {"X00040"}),
                1);
      EXPECT_EQ(LogLines(program, log),
                std::vector<std::string>{"Read Ini File : Error( " + std::string(c.named) + " )"});
    }
    EXPECT_FALSE(fs::exists(Send("APX00040.DAT")));
    EXPECT_FALSE(fs::exists(Send("AFX00040.DAT")));
    WriteFile(At(c.file), kept);
  }
  // Intact, the same request is answered.
  EXPECT_EQ(Run01("X00040"), 0);
  EXPECT_EQ(Run02("X00040"), 0);
}

TEST_F(LinkTools, VinErrorsEndWithTheirCodes) {
  struct Case {
    const char* vin;
    int exit_code;
    const char* line;
  };
  const Case cases[] = {
      {"NCP100     999999", 3, "SearchVinNo : VinNo Not Found"},
      {"NCP100     000301", 3, "SearchVinNo : VinNo Not Found"},  // no position in the record
      {"NCP100     000401", 2, "SearchVinNo : CD Error"},          // model series not on the disc
      {"NCP100     000501", 1, "SearchVinNo : CatalogError or DummyPosition"},
      {"NCP100     000601", 1, "SearchVinNo : CatalogError or DummyPosition"},  // damaged record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vin);
    fs::remove(Send("VRAuto01.log"));
    Request("X00006", {c.vin, "0446501"});
    EXPECT_EQ(Run01("X00006"), c.exit_code);
    const std::vector<std::string> lines = LogLines("VRAuto01");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
    EXPECT_FALSE(fs::exists(Send("APX00006.DAT")));
  }
  // A disc whose VIN table cannot be read is a disc error.
  fs::remove(At("Q/VINTBL.AA1"));
  EXPECT_EQ(Run02("X00006"), 2);
  EXPECT_EQ(LogLines("VRAuto02").back(), "SearchVinNo : CD Error");
}

TEST_F(LinkTools, AStaleAnswerOfTheSameIdIsRemovedFirst) {
  WriteFile(Send("APX00007.DAT"), std::string(500, 'Z'));
  WriteFile(Send("AFX00007.DAT"), std::string(500, 'Z'));
  Request("X00007", {"NCP100     999999", "0446501"});
  EXPECT_EQ(Run01("X00007"), 3);
  EXPECT_FALSE(fs::exists(Send("APX00007.DAT")));
  EXPECT_EQ(Run02("X00007"), 3);
  EXPECT_FALSE(fs::exists(Send("AFX00007.DAT")));
  // A run that writes its answer writes it whole, never over old bytes.
  WriteFile(Send("APX00008.DAT"), std::string(500, 'Z'));
  Request("X00008", {"NCP100     000101", "  99999"});
  EXPECT_EQ(Run01("X00008"), 0);
  EXPECT_EQ(ReadFile(Send("APX00008.DAT")).size(), 73u);
}

// A run killed while it wrote its answer leaves its temporary file beside it. The next run of
// either tool removes those that no writer holds, of both tools and every id, whatever process
// id their names hold: one of a process that runs here now is a killed run's too. One that a
// run of another machine or container sharing the send folder still writes stays, though its
// process id names no process here (it was removed, and that run ended without its answer).
TEST_F(LinkTools, TemporariesOfKilledRunsGoAtTheNextRunOfEitherTool) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::vector<std::string> stale = {"APX00030.DAT." + dead + ".TMP",
                                          "AFX00031.DAT." + dead + ".TMP", "APX00030.DAT.1.TMP"};
  const std::vector<std::string> written = {"APX00034.DAT." + dead + ".TMP",
                                            "AFX00035.DAT." + dead + ".TMP"};
  Request("X00032", {"NCP100     999999", "0446501"});
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "VRAuto01" : "VRAuto02");
    for (const std::string& name : stale) WriteFile(Send(name), "cut");
    std::vector<int> writers;
    for (const std::string& name : written) {
      WriteFile(Send(name), "being written");
      // The other machine's writer holds its file as every writer does.
      writers.push_back(open(Send(name).c_str(), O_RDWR));
      struct flock lock {};
      lock.l_type = F_WRLCK;
      ASSERT_EQ(fcntl(writers.back(), F_OFD_SETLK, &lock), 0);
    }
    EXPECT_EQ(first ? Run01("X00032") : Run02("X00032"), 3);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(Send(name))) << name;
    for (const std::string& name : written) EXPECT_TRUE(fs::exists(Send(name))) << name;
    for (int fd : writers) close(fd);
  }
}

// The send folder is written by the dealer system and its other programs too: a link planted
// there under the name of a log or an answer is never written through, and the run ends as it
// would without it, whether the link points at a file, a folder or nothing.
TEST_F(LinkTools, ALinkPlantedInTheSendFolderIsNeverWrittenThrough) {
  const std::string outside = dir_ + "/outside";
  Request("X00033", {"NCP100     000101", "  99999"});
  enum class Target { kFile, kFolder, kNothing };
  for (const Target target : {Target::kFile, Target::kFolder, Target::kNothing}) {
    for (const char* name : {"VRAuto01.log", "VRAuto02.log", "APX00033.DAT", "AFX00033.DAT"}) {
      SCOPED_TRACE(std::string(name) + (target == Target::kFile     ? " to a file"
                                        : target == Target::kFolder ? " to a folder"
                                                                    : " to nothing"));
      fs::remove_all(outside);
      if (target == Target::kFile) WriteFile(outside, "precious");
      if (target == Target::kFolder) fs::create_directories(outside);
      fs::remove(Send(name));
      fs::create_symlink(outside, Send(name));
      EXPECT_EQ(Run01("X00033"), 0);
      EXPECT_EQ(Run02("X00033"), 0);
      switch (target) {
        case Target::kFile:
          EXPECT_EQ(ReadFile(outside), "precious");
          break;
        case Target::kFolder:
          EXPECT_TRUE(fs::is_empty(outside));
          break;
        case Target::kNothing:
          EXPECT_FALSE(fs::exists(outside));
          break;
      }
      EXPECT_EQ(ReadFile(Send("APX00033.DAT")).size(), 73u);
      EXPECT_EQ(ReadFile(Send("AFX00033.DAT")).size(), 92u);
      EXPECT_FALSE(fs::is_symlink(Send("APX00033.DAT")));
      EXPECT_FALSE(fs::is_symlink(Send("AFX00033.DAT")));
      fs::remove(Send(name));
    }
  }
}

TEST_F(LinkTools, TheDebugSwitchDecidesWhetherAnythingIsLogged) {
  Request("X00009", {"NCP100     000101", "  99999"});
  for (const char* value : {"False", "true", ""}) {
    SCOPED_TRACE(value);
    SetSetting("Condition", "VRAutoDebug", value);
    EXPECT_EQ(Run01("X00009"), 0);
    EXPECT_FALSE(fs::exists(Send("VRAuto01.log")));
    EXPECT_TRUE(fs::exists(Send("APX00009.DAT")));
  }
  SetSetting("Condition", "VRAutoDebug", "True");
  EXPECT_EQ(Run01("X00009"), 0);
  EXPECT_TRUE(Logged("VRAuto01", "SearchVinNo : Search OK"));
  EXPECT_TRUE(Logged("VRAuto01", "----------End VRAuto01----------"));
}

TEST_F(LinkTools, RunsAtTheSameTimeKeepTheirLogEntriesWhole) {
  constexpr int kRuns = 6;
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    const std::string id = "PAR00" + std::to_string(i);
    Request(id, {"NCP100     000101", "8521201", "9999901"});
    std::vector<std::string> argv_s = {BXMR_E2E_VRAUTO01, id};
    std::vector<char*> argv = {argv_s[0].data(), argv_s[1].data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, BXMR_E2E_VRAUTO01, nullptr, nullptr, argv.data(), environ), 0);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Every vehicle dump stands whole under its header: from "---CdIndex---" to the last line.
  const std::vector<std::string> lines = LogLines("VRAuto01");
  int dumps = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "---CdIndex---") continue;
    ++dumps;
    ASSERT_LT(i + 53, lines.size());
    EXPECT_EQ(lines[i + 53].rfind("DebugDivision :", 0), 0u) << lines[i + 53];
  }
  EXPECT_EQ(dumps, kRuns);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "----------End VRAuto01----------"), kRuns);
  // No entry header is followed by another's: each header has its message under it.
  std::istringstream raw(text::FromSjis(ReadFile(Send("VRAuto01.log"))));
  bool after_header = false;
  for (std::string line; std::getline(raw, line);) {
    const bool header = line.rfind("[ VRAuto01 : ", 0) == 0;
    EXPECT_FALSE(header && after_header) << line;
    after_header = header;
  }
}

TEST_F(LinkTools, TheLogStopsGrowingPast10Megabytes) {
  Request("X00010", {"NCP100     000101", "  99999"});
  const std::string log = Send("VRAuto01.log");
  WriteFile(log, std::string(10485761, 'x'));
  EXPECT_EQ(Run01("X00010"), 0);
  EXPECT_EQ(fs::file_size(log), 10485761u);
  // At exactly the limit entries are still written.
  WriteFile(log, std::string(10485760, 'x'));
  EXPECT_EQ(Run01("X00010"), 0);
  EXPECT_GT(fs::file_size(log), 10485760u);
}

TEST_F(LinkTools, PartAnswersOfHitsAndCodesNotInTheIndex) {
  Request("X00011", {"NCP100     000101", "8521201", "9999901"});
  ASSERT_EQ(Run01("X00011"), 0);
  // The wiper blade's only hit is superseded without condition twice: the answer carries the
  // chain's end and its price, with the index's part name.
  EXPECT_EQ(Records(ReadFile(Send("APX00011.DAT")), 73),
            (std::vector<std::string>{
                PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980"),
                PartAnswer("9999901", "", "該当する部品番号がありませんでした", "", "")}));
  const std::vector<std::string> log = LogLines("VRAuto01");
  const std::vector<std::string> expected = {
      "SearchCatalog/PartCodeMAX : 1",
      "SearchUnclearPartCode Start",
      "SearchUnclearPartCode : PartCode( 8521201 )",
      "SearchUnclearPartCode : Not SearchUnclear PartCode( 8521201 )",
      "SearchCatalog : Search OK( 8521201 ) ",
      "SearchUnclearPartCode Start",
      "SearchUnclearPartCode : PartCode( 9999901 )",
      "SearchUnclearPartCode : Not SearchUnclear PartCode( 9999901 )",
      "SearchCatalog : Not Found( 9999901 ) ",
      "OutPut Result",
      "----------End VRAuto01----------"};
  auto from = std::find(log.begin(), log.end(), expected.front());
  ASSERT_NE(from, log.end());
  EXPECT_EQ(std::vector<std::string>(from, log.end()), expected);
}

TEST_F(LinkTools, AShortCodeThroughTheUnclearCodeList) {
  Request("X00012", {"NCP100     000101", "  17801", "  85212"});
  ASSERT_EQ(Run01("X00012"), 0);
  EXPECT_EQ(Records(ReadFile(Send("APX00012.DAT")), 73),
            (std::vector<std::string>{
                PartAnswer("  17801", "178012002001", "エアクリーナエレメント", "01", "0002640"),
                PartAnswer("  85212", "", "該当する部品番号がありませんでした", "", "")}));
  EXPECT_TRUE(Logged("VRAuto01", "SearchUnclearPartCode : Search OK-1 PartCode(   17801 => "
                                 "1780101 )"));
  EXPECT_TRUE(Logged("VRAuto01", "SearchUnclearPartCode : Search NG PartCode(   85212 )"));
}

TEST_F(LinkTools, AMissingIndexFileIsADiscError) {
  fs::remove(At("Q/T01/PCIDX.T01"));
  Request("X00013", {"NCP100     000101", "8521201"});
  EXPECT_EQ(Run01("X00013"), 2);
  EXPECT_EQ(LogLines("VRAuto01").back(), "SearchCatalog : CD Error");
  EXPECT_FALSE(fs::exists(Send("APX00013.DAT")));
}

TEST_F(LinkTools, OperationsOfTheFlatRateSchedule) {
  Request("X00014", {"NCP100     000101", "8521201  8521210030", "8521201  8521210010",
                     "1780101178012002001", "9999901        12345"});
  ASSERT_EQ(Run02("X00014"), 0);
  EXPECT_EQ(Records(ReadFile(Send("AFX00014.DAT")), 92),
            (std::vector<std::string>{
                // Vehicle NCP100/000101 has the 1NZ-FE engine: the detail for any engine.
                OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2",
                                "12M", "1"),
                // The request's number is not the catalogue's current one.
                OperationAnswer("8521201", "", "部品コードチェックエラー", "", "", "ZZZZZ", ""),
                // An operation without code: no detail.
                OperationAnswer("1780101", "", "エアクリーナ点検", "", "", "", ""),
                OperationAnswer("9999901", "", "部品コードチェックエラー", "", "", "ZZZZZ", "")}));
  EXPECT_TRUE(Logged("VRAuto02", "SearchFRS : Search OK"));
  EXPECT_TRUE(Logged("VRAuto02", "SearchFRS : 部品コードチェックエラー"));
}

TEST_F(LinkTools, WithoutTheScheduleFileEveryCodeHasNoOperation) {
  fs::remove(At("Q/FRS/TWX100/TWX100.OPA"));
  Request("X00015", {"NCP100     000101", "8521201  8521210030"});
  ASSERT_EQ(Run02("X00015"), 0);
  EXPECT_EQ(Records(ReadFile(Send("AFX00015.DAT")), 92),
            (std::vector<std::string>{
                OperationAnswer("8521201", "", "該当データがありません", "", "", "", "")}));
  EXPECT_TRUE(Logged("VRAuto02", "SearchFRS : Not Found"));
}

TEST_F(LinkTools, SeveralOperationsAreChosenInTheDialog) {
  Request("X00016", {"NCP100     000101", "0446501  0446520010", "8521201  8521210030"});
  std::string transcript;
  ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO02, "X00016",
                        "modal frmQVA061\n"
                        "  click frmQVA061.cmdOK\n"
                        "  cell frmQVA061.tdgQVA061 2 3\n"
                        "  cell frmQVA061.tdgQVA061 1 1\n"
                        "  click frmQVA061.cmdOK\n"
                        "end\n",
                        &transcript),
            0)
      << transcript;
  // OK without a tick first: the message, and the dialog stays for the ticks.
  EXPECT_NE(transcript.find("msgbox title=\"VRAuto02\" style=48 text=\"選択されていません！\""),
            std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find("end exit=0"), std::string::npos);
  EXPECT_EQ(Records(ReadFile(Send("AFX00016.DAT")), 92),
            (std::vector<std::string>{
                OperationAnswer("0446501", "4701010", "フロントブレーキパッド交換", "0.8", "0.9",
                                "6M", "1"),
                OperationAnswer("0446501", "4701020", "フロントブレーキパッド・ローター交換",
                                "1.6", "1.8", "6M", "1"),
                OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2",
                                "12M", "1")}));
}

TEST_F(LinkTools, GroupedHitsAreChosenInTheHitDialog) {
  // The brake pads of NCP100/000101: four hits in three part-number groups (row 2 belongs to
  // the group of row 1). Asked for by their short code, the answer carries the line's code
  // whatever the user chose, so that the dealer system finds its line.
  struct Case {
    const char* id;
    const char* code;
    const char* clicks;
    std::string answer;
  };
  const Case cases[] = {
      {"X00017", "0446501", "  cell frmQVA051.tdgQVA051 3 2\n",
       PartAnswer("0446501", "0446520110", "フロントブレーキパッド", "01", "0006200")},
      {"X00018", "0446501", "", PartAnswer("0446501", "", "選択されませんでした", "", "")},
      {"X00034", "  04465", "  cell frmQVA051.tdgQVA051 3 2\n",
       PartAnswer("  04465", "0446520110", "フロントブレーキパッド", "01", "0006200")},
      {"X00035", "  04465", "", PartAnswer("  04465", "", "選択されませんでした", "", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Request(c.id, {"NCP100     000101", c.code});
    std::string transcript;
    ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, c.id,
                          std::string("modal frmQVA051\n") + c.clicks +
                              "  expect frmQVA051 Caption \"部品番号選択\"\n"
                              "  expect frmQVA051.tdgQVA051 RecordCount \"4\"\n"
                              "  click frmQVA051.cmdOK\n"
                              "end\n",
                          &transcript),
              0)
        << transcript;
    EXPECT_EQ(Records(ReadFile(Send(std::string("AP") + c.id + ".DAT")), 73),
              (std::vector<std::string>{c.answer}));
    EXPECT_TRUE(Logged("VRAuto01", "SearchCatalog : Select QVA051( " + std::string(c.code) + " ) "));
  }
}

TEST_F(LinkTools, ADiscWithoutChainFilesAnswersHitsThatAreNotSuperseded) {
  // A hit that the catalogue does not mark superseded needs neither VORNPPPD nor VORNSSSD: a
  // disc without them answers it as the demo disc does, as it does a code not found.
  Request("X00036", {"NCP100     000101", "0446501", "9999901"});
  Request("X00037", {"NCP100     000101", "0446501  0446520110", "9999901"});
  const std::string script =
      "modal frmQVA051\n"
      "  cell frmQVA051.tdgQVA051 3 2\n"
      "  click frmQVA051.cmdOK\n"
      "end\n";
  std::string answers[2][2];
  for (int without : {0, 1}) {
    SCOPED_TRACE(without ? "without the chain files" : "the demo disc");
    if (without) {
      fs::remove(At("Q/VORNPPPD"));
      fs::remove(At("Q/VORNSSSD"));
    }
    std::string transcript;
    ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00036", script, &transcript), 0) << transcript;
    ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO02, "X00037",
                          "modal frmQVA061\n"
                          "  cell frmQVA061.tdgQVA061 1 1\n"
                          "  click frmQVA061.cmdOK\n"
                          "end\n",
                          &transcript),
              0)
        << transcript;
    answers[without][0] = ReadFile(Send("APX00036.DAT"));
    answers[without][1] = ReadFile(Send("AFX00037.DAT"));
  }
  EXPECT_EQ(Records(answers[1][0], 73),
            (std::vector<std::string>{
                PartAnswer("0446501", "0446520110", "フロントブレーキパッド", "01", "0006200"),
                PartAnswer("9999901", "", "該当する部品番号がありませんでした", "", "")}));
  EXPECT_EQ(answers[1][0], answers[0][0]);
  EXPECT_EQ(answers[1][1], answers[0][1]);
  EXPECT_NE(Records(answers[1][1], 92).front().find("フロントブレーキパッド交換"),
            std::string::npos);
}

TEST_F(LinkTools, AConditionalAlternativeIsDecidedInTheAlternativeDialogs) {
  // The wiper arm's hit names its successor with condition 7: the user replaces it. A succession
  // with a condition is by a single part: its chain needs no set file, and a disc without one,
  // or with one of no records, answers alike.
  Request("X00019", {"NCP100     000101", "8521101", "8521201"});
  for (const char* set_file : {"the demo's", "missing", "emptied", "its first line alone"}) {
    SCOPED_TRACE(set_file);
    if (set_file == std::string("missing")) fs::remove(At("Q/VORNSSSD"));
    if (set_file == std::string("emptied")) WriteFile(At("Q/VORNSSSD"), "");
    if (set_file == std::string("its first line alone")) WriteFile(At("Q/VORNSSSD"), MarkAlone(""));
    std::string transcript;
    ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00019",
                          "modal frmQVR010\n"
                          "  expect frmQVR010.tdgQVR010 Cell(0,1) \"[代替]\"\n"
                          "  modal frmQVP010\n"
                          "    expect frmQVP010.tdgQVP010 RecordCount \"1\"\n"
                          "    cell frmQVP010.tdgQVP010 1 3\n"
                          "    click frmQVP010.cmdOK\n"
                          "  end\n"
                          "  cell frmQVR010.tdgQVR010 1 1\n"
                          "  expect frmQVR010.tdgQVR010 Cell(0,1) \" \"\n"
                          "  click frmQVR010.cmdOK\n"
                          "end\n",
                          &transcript),
              0)
        << transcript;
    EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
    // The answers the search filed come first, the decided alternatives after them.
    EXPECT_EQ(Records(ReadFile(Send("APX00019.DAT")), 73),
              (std::vector<std::string>{
                  PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980"),
                  PartAnswer("8521101", "8521110020", "ﾜｲﾊﾟｰｱｰﾑ", "01", "0003500")}));
    EXPECT_TRUE(Logged("VRAuto01", "Show QVR010 >> QVP010"));
  }
}

// The demo disc's sets of the pads with their components stored out of set order: set 1,
// set 2, set 1, set 1.
void WriteSetsOutOfSetOrder(const std::string& path) {
  const auto head = [](const char* set_no, const char* kind, const char* comment) {
    text::Record r(vorn32::kSetHeadLayout);
    r.Set(vorn32::kHeadPartNo, "0446520010");
    r.Set(vorn32::kHeadSetNo, set_no);
    r.Set(vorn32::kHeadKind, kind);
    r.Set(vorn32::kHeadComment, comment);
    return r;
  };
  const auto component = [](const char* set_no, const char* part_no, const char* quantity) {
    text::Record r(vorn32::kSetPartLayout);
    r.Set(vorn32::kPartPartNo, "0446520010");
    r.Set(vorn32::kPartSetNo, set_no);
    r.Set(vorn32::kPartComponent, part_no);
    r.Set(vorn32::kPartQuantity, quantity);
    return r;
  };
  const std::vector<text::Record> records = {
      head("0446520020", "1", "ﾊﾟｯﾄﾞ･ｼﾑ一式（左右）"),
      head("0446520029", "2", "ﾊﾟｯﾄﾞのみ（ｼﾑ再使用）"),
      component("0446520020", "0446620010", " 1"),
      component("0446520029", "0446620010", " 1"),
      component("0446520020", "0494520010", " 2"),
      component("0446520020", "0494520020", " 2"),
  };
  ASSERT_TRUE(vorn32::WriteDiscFile(path, vorn32::kSetFileKinds, records).ok());
}

TEST_F(LinkTools, AChainPartAndSetComponentsReplaceAHit) {
  // The pads' first group names a set succession ("5"): the chain's second part replaces the
  // hit, and one component from each of the two pages of sets is added as a copy of it. A page
  // shows its set's components wherever the file holds them.
  for (bool out_of_order : {false, true}) {
    SCOPED_TRACE(out_of_order ? "components out of set order" : "the demo disc");
    if (out_of_order) WriteSetsOutOfSetOrder(At("Q/VORNSSSD"));
    Request("X00020", {"NCP100     000101", "0446501"});
    std::string transcript;
    ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00020",
                          "modal frmQVA051\n"
                          "  cell frmQVA051.tdgQVA051 1 2\n"
                          "  click frmQVA051.cmdOK\n"
                          "end\n"
                          "modal frmQVR010\n"
                          "  modal frmQVP010\n"
                          "    cell frmQVP010.tdgQVP010 2 3\n"
                          "    modal frmQVS010\n"
                          "      expect frmQVS010.tdgQVS010 RecordCount \"3\"\n"
                          "      cell frmQVS010.tdgQVS010 2 4\n"
                          "      click frmQVS010.cmdNextRec\n"
                          "      expect frmQVS010.cmdNextRec Enabled \"False\"\n"
                          "      expect frmQVS010.tdgQVS010 RecordCount \"1\"\n"
                          "      cell frmQVS010.tdgQVS010 1 4\n"
                          "      click frmQVS010.cmdOK\n"
                          "    end\n"
                          "    cell frmQVP010.tdgQVP010 1 6\n"
                          "    click frmQVP010.cmdOK\n"
                          "  end\n"
                          "  cell frmQVR010.tdgQVR010 1 1\n"
                          "  expect frmQVR010.tdgQVR010 RecordCount \"3\"\n"
                          "  click frmQVR010.cmdOK\n"
                          "end\n",
                          &transcript),
              0)
        << transcript;
    EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
    EXPECT_EQ(Records(ReadFile(Send("APX00020.DAT")), 73),
              (std::vector<std::string>{
                  PartAnswer("0446501", "0446520030", "ﾊﾟｯﾄﾞｾｯﾄ", "01", "0009200"),
                  PartAnswer("0446501", "0494520010", "ﾊﾟｯﾄﾞｼﾑ", "01", "0000700"),
                  PartAnswer("0446501", "0446620010", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "01", "0006100")}));
  }
}

TEST_F(LinkTools, ManyPartLinesOverOneModelAnswerEachLineInOrder) {
  // A hundred lines over the codes of model T01 (superseded without condition, short codes,
  // codes not found), each answered as on its own; then again on a disc whose catalogue files
  // hold every record ten times, which answers the same, and on that disc in the plain layout
  // (no record numbers, no sorted mark), as a publisher's disc holds its files.
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"8521201", PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")},
      {"  17801",
       PartAnswer("  17801", "178012002001", "エアクリーナエレメント", "01", "0002640")},
      {"1780101",
       PartAnswer("1780101", "178012002001", "エアクリーナエレメント", "01", "0002640")},
      {"9999901", PartAnswer("9999901", "", "該当する部品番号がありませんでした", "", "")},
      {"  85212", PartAnswer("  85212", "", "該当する部品番号がありませんでした", "", "")}};
  const std::vector<std::pair<std::string, std::string>> operations = {
      {"8521201  8521210030",
       OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2", "12M", "1")},
      {"1780101178012002001",
       OperationAnswer("1780101", "", "エアクリーナ点検", "", "", "", "")},
      {"8521201  8521210010",
       OperationAnswer("8521201", "", "部品コードチェックエラー", "", "", "ZZZZZ", "")}};
  std::vector<std::string> part_lines = {"NCP100     000101"}, part_answers;
  for (std::size_t i = 0; i < 100; ++i) {
    part_lines.push_back(parts[i % parts.size()].first);
    part_answers.push_back(parts[i % parts.size()].second);
  }
  std::vector<std::string> operation_lines = {"NCP100     000101"}, operation_answers;
  for (std::size_t i = 0; i < 100; ++i) {
    operation_lines.push_back(operations[i % operations.size()].first);
    operation_answers.push_back(operations[i % operations.size()].second);
  }
  for (const char* disc : {"demo", "ten times", "ten times, plain"}) {
    SCOPED_TRACE(disc);
    if (disc == std::string("ten times")) {
      ASSERT_TRUE(vorndisc::BuildCatalogueDisc(BXMR_E2E_LINKDISC_SOURCE, dir_ + "/large", "AA1",
                                               10)
                      .ok());
      fs::remove_all(dir_ + "/large/FRS");  // the schedule stays the demo's record files
      fs::copy(dir_ + "/large", At("Q"),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      // Ten times the records after the first line, the mark with the file's length.
      constexpr std::size_t kMark = 21;
      ASSERT_EQ(ReadFile(At("Q/T01/CATALOG.T01")).size() - kMark,
                10 * (ReadFile(BXMR_E2E_DEMO_ROOT "/Q/T01/CATALOG.T01").size() - kMark));
    } else if (disc == std::string("ten times, plain")) {
      ASSERT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
      ASSERT_EQ(ReadFile(At("Q/VORNPPPD")).rfind(vorn32::kSortedMark, 0), std::string::npos);
      ASSERT_EQ(ReadFile(At("Q/T01/CATALOG.T01")).find("#0000000001"), std::string::npos);
    }
    Request("X00024", part_lines);
    ASSERT_EQ(Run01("X00024"), 0);
    EXPECT_EQ(Records(ReadFile(Send("APX00024.DAT")), 73), part_answers);
    Request("X00024", operation_lines);
    ASSERT_EQ(Run02("X00024"), 0);
    EXPECT_EQ(Records(ReadFile(Send("AFX00024.DAT")), 92), operation_answers);
  }
}

TEST_F(LinkTools, DistinctPartLinesAnswerAlikeOnTheSortedAndThePlainLayout) {
  // A request of many different codes, those of the disc's last copy among them (their records
  // at the end of the part-code index and of the catalogue), asked in no order of the files: the
  // plain layout, where the run notes the lines' places as it goes, answers byte for byte as the
  // sorted one of the same disc, for both tools.
  ASSERT_TRUE(
      vorndisc::BuildCatalogueDisc(BXMR_E2E_LINKDISC_SOURCE, dir_ + "/large", "AA1", 10).ok());
  fs::remove_all(dir_ + "/large/FRS");
  fs::copy(dir_ + "/large", At("Q"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::vector<std::string> part_lines = {"NCP100     000101"};
  std::vector<std::string> operation_lines = {"NCP100     000101"};
  for (int copy : {9, 1, 5, 9, 8, 2, 7, 3, 6, 4, 0}) {
    // Copy k of the codes 8521201 and 1780101, its key's first letter k's (0: the source's).
    const std::string mark = copy == 0 ? "" : vorndisc::CopyMark(copy, 10);
    const std::string wiper = mark.empty() ? "8521201" : mark + "521201";
    const std::string cleaner = mark.empty() ? "1780101" : mark + "780101";
    part_lines.insert(part_lines.end(), {wiper, cleaner, "  17801", "9999901"});
    operation_lines.insert(operation_lines.end(), {wiper + "  8521210030", cleaner + "178012002001",
                                                   wiper + "  8521210010"});
  }
  std::map<std::string, std::string> answers;
  for (const char* layout : {"sorted", "plain"}) {
    SCOPED_TRACE(layout);
    if (layout == std::string("plain")) {
      ASSERT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
    }
    Request("X00027", part_lines);
    ASSERT_EQ(Run01("X00027"), 0);
    Request("X00027", operation_lines);
    ASSERT_EQ(Run02("X00027"), 0);
    const std::string parts = ReadFile(Send("APX00027.DAT"));
    const std::string operations = ReadFile(Send("AFX00027.DAT"));
    ASSERT_EQ(Records(parts, 73).size(), part_lines.size() - 1);
    ASSERT_EQ(Records(operations, 92).size(), operation_lines.size() - 1);
    if (answers.empty()) {
      // The last copy's codes are found and followed through their chains.
      EXPECT_EQ(Records(parts, 73).front(),
                PartAnswer("i521201", "8521210030", "ワイパーブレード", "01", "0001980"));
      answers = {{"parts", parts}, {"operations", operations}};
    } else {
      EXPECT_EQ(parts, answers["parts"]);
      EXPECT_EQ(operations, answers["operations"]);
    }
  }
}

// The names in the send folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(LinkTools, AnAnswerThatCannotBeWrittenEndsWith1AndLeavesNoPartOfIt) {
  // A folder where the answer goes: the write fails after the whole run.
  Request("X00021", {"NCP100     000101", "8521201  8521210030"});
  fs::create_directories(Send("APX00021.DAT"));
  fs::create_directories(Send("AFX00021.DAT"));
  EXPECT_EQ(Run01("X00021"), 1);
  EXPECT_EQ(Run02("X00021"), 1);
  for (const std::string program : {"VRAuto01", "VRAuto02"}) {
    SCOPED_TRACE(program);
    const std::vector<std::string> lines = LogLines(program);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "OutPut Result");
    EXPECT_EQ(lines.back().rfind("OutPut Result : Error( ", 0), 0u) << lines.back();
  }
  EXPECT_EQ(Names(At("C/VORN/SEND")),
            (std::vector<std::string>{"AFX00021.DAT", "AIX00021.DAT", "APX00021.DAT",
                                      "VRAuto01.log", "VRAuto02.log"}));
  EXPECT_TRUE(fs::is_empty(Send("APX00021.DAT")));
}

TEST_F(LinkTools, ADiscFileThatCannotBeReadTakesTheDiscErrorPath) {
  // A folder in a file's place stands for a damaged disc: the file is there but cannot be read.
  auto unreadable = [this](const std::string& rel) {
    fs::rename(At(rel), At(rel + ".away"));
    fs::create_directories(At(rel));
  };
  auto restore = [this](const std::string& rel) {
    fs::remove_all(At(rel));
    fs::rename(At(rel + ".away"), At(rel));
  };
  Request("X00022", {"NCP100     000101", "8521201  8521210030"});
  unreadable("Q/VINTBL.AA1");
  EXPECT_EQ(Run01("X00022"), 2);
  EXPECT_EQ(Run02("X00022"), 2);
  EXPECT_EQ(LogLines("VRAuto01").back(), "SearchVinNo : CD Error");
  EXPECT_EQ(LogLines("VRAuto02").back(), "SearchVinNo : CD Error");
  restore("Q/VINTBL.AA1");

  // The part-code index and the succession file: a disc error of the part search in both tools,
  // never a part number answered without them or a failed check.
  for (const char* file : {"Q/T01/PCIDX.T01", "Q/VORNPPPD"}) {
    SCOPED_TRACE(file);
    unreadable(file);
    EXPECT_EQ(Run01("X00022"), 2);
    EXPECT_EQ(Run02("X00022"), 2);
    EXPECT_EQ(LogLines("VRAuto01").back(), "SearchCatalog : CD Error");
    EXPECT_EQ(LogLines("VRAuto02").back(), "SearchCatalog : CD Error");
    EXPECT_FALSE(fs::exists(Send("APX00022.DAT")));
    EXPECT_FALSE(fs::exists(Send("AFX00022.DAT")));
    restore(file);
  }
  for (const std::string program : {"VRAuto01", "VRAuto02"}) {
    for (const std::string& line : LogLines(program)) {
      EXPECT_EQ(line.find("Run-time error"), std::string::npos) << line;
    }
  }
}

// The file at `path` with its lines after the first in reverse order.
void ReverseLinesAfterTheFirst(const std::string& path) {
  const std::string bytes = ReadFile(path);
  const std::size_t first = bytes.find('\n') + 1;
  std::string out = bytes.substr(0, first);
  for (std::size_t end = bytes.size(); end > first;) {
    const std::size_t start = bytes.rfind('\n', end - 2) + 1;
    out += bytes.substr(start, end - start);
    end = start;
  }
  WriteFile(path, out);
}

TEST_F(LinkTools, ADamagedCatalogueFileIsTheDiscErrorOrReadWhole) {
  Request("X00026", {"NCP100     000101", "8521201  8521210030"});
  const std::vector<std::string> found_part = {
      PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")};
  const std::vector<std::string> found_operation = {
      OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2", "12M", "1")};
  // An emptied file that every disc holds records of is a damaged disc, as a missing one is.
  struct Empty {
    const char* file;
    const char* log;
  };
  for (const Empty& c : {Empty{"Q/VINTBL.AA1", "SearchVinNo : CD Error"},
                         Empty{"Q/T01/POSNAME.T01", "SearchVinNo : CD Error"},
                         Empty{"Q/T01/PCIDX.T01", "SearchCatalog : CD Error"}}) {
    SCOPED_TRACE(c.file);
    const std::string kept = ReadFile(At(c.file));
    WriteFile(At(c.file), "");
    EXPECT_EQ(Run01("X00026"), 2);
    EXPECT_EQ(LogLines("VRAuto01").back(), c.log);
    EXPECT_FALSE(fs::exists(Send("APX00026.DAT")));
    EXPECT_EQ(Run02("X00026"), 2);
    EXPECT_EQ(LogLines("VRAuto02").back(), c.log);
    EXPECT_FALSE(fs::exists(Send("AFX00026.DAT")));
    WriteFile(At(c.file), kept);
  }
  // Lines out of order (the files sorted by hand, lines moved): read whole, the same answers.
  for (const char* file : {"Q/VINTBL.AA1", "Q/T01/PCIDX.T01", "Q/VORNPPPD"}) {
    ReverseLinesAfterTheFirst(At(file));
  }
  EXPECT_EQ(Run01("X00026"), 0);
  EXPECT_EQ(Records(ReadFile(Send("APX00026.DAT")), 73), found_part);
  EXPECT_EQ(Run02("X00026"), 0);
  EXPECT_EQ(Records(ReadFile(Send("AFX00026.DAT")), 92), found_operation);
}

// A damage done to one file of the disc: its bytes as they were, the bytes as they become
// (without a function, the file is removed).
struct Damage {
  const char* name;
  const char* file;
  bool plain;  // done to the disc in the plain layout (vorndisc::WritePlainLayout)
  std::string (*damage)(const std::string& bytes);
};

// A change to a demo source's text.
using SourceChange = std::function<std::string(const std::string&)>;

// The demo disc afresh (from a copy kept at the first call) with the damage `c` done.
class DamagedDisc : public LinkTools {
 protected:
  void Afresh() {
    const std::string disc = At("Q"), kept = dir_ + "/kept";
    if (!fs::exists(kept)) fs::copy(disc, kept, fs::copy_options::recursive);
    fs::remove_all(disc);
    fs::copy(kept, disc, fs::copy_options::recursive);
  }
  void Damaged(const Damage& c) {
    Afresh();
    if (c.plain) {
      ASSERT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
    }
    if (c.damage == nullptr) {
      fs::remove(At(c.file));
    } else {
      WriteFile(At(c.file), c.damage(ReadFile(At(c.file))));
    }
  }

  // The files a demo source goes into: the catalogue's (demo/linkdisc), VORNPPPD (chains.tsv)
  // and VORNSSSD (set_heads.tsv and set_parts.tsv of demo/disc).
  enum class Built { kCatalogue, kPartFile, kSetFile };
  // The demo disc afresh with the files of `built` built again as the demo's build builds them,
  // from the demo's sources with `change` done to `source` (to both set sources for VORNSSSD):
  // the catalogue by the disc builder, VORNPPPD and VORNSSSD by vorndisc; then, with `plain`,
  // the disc in the plain layout.
  void Rebuilt(Built built, const std::string& source, const SourceChange& change, bool plain) {
    Afresh();
    const std::string work = dir_ + "/sources";
    fs::remove_all(work);
    const auto changed = [&](const std::string& from, const std::string& name) {
      WriteFile(work + "/" + name, change(ReadFile(from + "/" + name)));
      return work + "/" + name;
    };
    switch (built) {
      case Built::kCatalogue:
        fs::copy(BXMR_E2E_LINKDISC_SOURCE, work, fs::copy_options::recursive);
        changed(work, source);
        ASSERT_TRUE(vorndisc::BuildCatalogueDisc(work, dir_ + "/built", "AA1").ok());
        fs::remove_all(dir_ + "/built/FRS");  // the schedule stays the demo's record files
        fs::copy(dir_ + "/built", At("Q"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove_all(dir_ + "/built");
        break;
      case Built::kPartFile:
        ASSERT_EQ(Run(BXMR_E2E_VORNDISC,
                      {"VORNPPPD", At("Q/VORNPPPD"), changed(BXMR_E2E_DISC_SOURCE, source)}),
                  0);
        break;
      case Built::kSetFile:
        ASSERT_EQ(Run(BXMR_E2E_VORNDISC,
                      {"VORNSSSD", At("Q/VORNSSSD"), changed(BXMR_E2E_DISC_SOURCE, "set_heads.tsv"),
                       changed(BXMR_E2E_DISC_SOURCE, "set_parts.tsv")}),
                  0);
        break;
    }
    if (plain) {
      ASSERT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
    }
  }
  // VRAuto01's run of `request01` and VRAuto02's of `request02` end with the part search's disc
  // error and answer nothing.
  // `step` names the step of the run that meets it.
  void BothEndWithTheDiscError(const std::string& request01, const std::string& request02,
                               const std::string& step = "SearchCatalog") {
    EXPECT_EQ(Run01(request01), 2);
    EXPECT_EQ(LogLines("VRAuto01").back(), step + " : CD Error");
    EXPECT_FALSE(fs::exists(Send("AP" + request01 + ".DAT")));
    EXPECT_EQ(Run02(request02), 2);
    EXPECT_EQ(LogLines("VRAuto02").back(), step + " : CD Error");
    EXPECT_FALSE(fs::exists(Send("AF" + request02 + ".DAT")));
  }
};

TEST_F(DamagedDisc, ADamagedSuccessionFileIsTheDiscErrorNeverNoSuccessor) {
  // The wiper blade's hit is superseded without condition: its answer and its check need the
  // succession file. Damaged, missing or of no records (emptied, its first line alone), it is the
  // disc error of both tools, and nothing is answered: never the superseded 85212-10010 as
  // current, never the current number as a wrong one. (A whole file without a part of the chain:
  // ASuccessionFileWithoutAPartOfTheWiperChainLeavesItToTheUser.)
  Request("X00027", {"NCP100     000101", "8521201"});
  Request("X00028", {"NCP100     000101", "8521201  8521210030"});
  const Damage damages[] = {
      {"sorted, cut in its last line", "Q/VORNPPPD", false, CutInTheLastLine},
      {"sorted, cut after a line", "Q/VORNPPPD", false, CutAfterALine},
      {"sorted, grown by a line", "Q/VORNPPPD", false, GrownByALine},
      {"sorted, its CR LF turned into LF", "Q/VORNPPPD", false, LfLineEnds},
      {"plain, a line end lost", "Q/VORNPPPD", true, LostLineEnd},
      {"plain, a line too long", "Q/VORNPPPD", true, LongerLine},
      {"missing", "Q/VORNPPPD", false, nullptr},
      {"sorted, emptied", "Q/VORNPPPD", false, Emptied},
      {"sorted, its first line alone", "Q/VORNPPPD", false, MarkAlone},
      {"plain, emptied", "Q/VORNPPPD", true, Emptied},
      {"plain, cut in its last line", "Q/VORNPPPD", true, CutInTheLastLine},
  };
  for (const Damage& c : damages) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    BothEndWithTheDiscError("X00027", "X00028");
  }
}

TEST_F(DamagedDisc, ASuccessionFileWithoutAPartOfTheWiperChainLeavesItToTheUser) {
  // The wiper blade's hit 85212-10010 is superseded without condition: 85212-10010 -> 85212-10020
  // -> 85212-10030. A whole succession file without one of these parts (built from chains.tsv
  // without its line, or the part renamed in place) cannot follow the chain to its end, so the
  // hit is never answered by itself: VRAuto01 leaves it to the alternative dialogs, whose chain
  // lists the successors as far as the file gives them; VRAuto02 confirms no number for it,
  // neither the superseded 85212-10010 nor the 85212-10030 that the file no longer shows current.
  // Every other line is answered byte for byte as on the intact disc.
  Request("X00050", {"NCP100     000101", "8521201", "  17801", "9999901"});
  Request("X00051", {"NCP100     000101", "8521201  8521210010", "8521201  8521210030",
                     "1780101178012002001"});
  ASSERT_EQ(Run01("X00050"), 0);
  ASSERT_EQ(Run02("X00051"), 0);
  const std::vector<std::string> parts = Records(ReadFile(Send("APX00050.DAT")), 73);
  const std::vector<std::string> operations = Records(ReadFile(Send("AFX00051.DAT")), 92);
  ASSERT_EQ(parts.size(), 3u);
  ASSERT_EQ(operations.size(), 3u);
  const std::string check_error =
      OperationAnswer("8521201", "", "部品コードチェックエラー", "", "", "ZZZZZ", "");
  EXPECT_EQ(operations[0], check_error);
  const std::string unchanged =
      PartAnswer("8521201", "8521210010", "ワイパーブレード", "01", "0001200");
  const std::string second = PartAnswer("8521201", "8521210020", "ﾜｲﾊﾟｰﾌﾞﾚｰﾄﾞ", "01", "0001800");
  const auto without = [](const std::string& part_no) {
    return [part_no](const std::string& text) { return WithoutRecordsOf(text, part_no); };
  };
  struct Case {
    const char* name;
    std::function<void()> disc;
    int listed;          // the chain's entries in frmQVP010
    std::string chosen;  // the answer when its first entry is taken
  };
  const Case cases[] = {
      {"built without the current number",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("8521210030"), false); }, 1, second},
      {"built without the current number, plain",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("8521210030"), true); }, 1, second},
      {"built without the successor",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("8521210020"), false); }, 0,
       unchanged},
      {"built without the superseded part, plain",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("8521210010"), true); }, 0, unchanged},
      {"sorted, the superseded part renamed",
       [&] {
         Damaged({"", "Q/VORNPPPD", false, WithoutTheWiperBlade});
       },
       0, unchanged},
      {"plain, the successor renamed",
       [&] {
         Damaged({"", "Q/VORNPPPD", true, WithoutItsSuccessor});
       },
       0, unchanged},
      {"sorted, the current number renamed",
       [&] {
         Damaged({"", "Q/VORNPPPD", false, WithoutTheCurrentNumber});
       },
       1, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.disc();
    const std::string listed = std::to_string(c.listed);
    // The hit as the search left it, then its chain's first entry taken.
    for (const bool take : {false, true}) {
      SCOPED_TRACE(take ? "its first successor taken" : "left as it is");
      std::string transcript;
      EXPECT_EQ(
          RunScripted(
              BXMR_E2E_VRAUTO01, "X00050",
              "modal frmQVR010\n"
              "  expect frmQVR010.tdgQVR010 RecordCount \"1\"\n"
              "  modal frmQVP010\n"
              "    expect frmQVP010.tdgQVP010 RecordCount \"" +
                  listed + "\"\n" +
                  std::string(take && c.listed > 0 ? "    cell frmQVP010.tdgQVP010 1 3\n" : "") +
                  "    click frmQVP010.cmdOK\n"
                  "  end\n"
                  "  cell frmQVR010.tdgQVR010 1 1\n"
                  "  click frmQVR010.cmdOK\n"
                  "end\n",
              &transcript),
          0)
          << transcript;
      EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
      EXPECT_EQ(Records(ReadFile(Send("APX00050.DAT")), 73),
                (std::vector<std::string>{parts[1], parts[2], take ? c.chosen : unchanged}));
    }
    EXPECT_EQ(Run02("X00051"), 0);
    EXPECT_EQ(Records(ReadFile(Send("AFX00051.DAT")), 92),
              (std::vector<std::string>{check_error, check_error, operations[2]}));
  }
}

TEST_F(DamagedDisc, ALineMovedFarInALargerSuccessionFileIsFoundWhereItWent) {
  // A sorted succession file of many blocks, of the right length, whose wiper blade line was
  // moved far from its place: the search does not meet it, the file read through does, and
  // both tools answer as on the intact disc.
  Request("X00027", {"NCP100     000101", "8521201"});
  Request("X00028", {"NCP100     000101", "8521201  8521210030"});
  Damaged({"sorted, a line moved far", "Q/VORNPPPD", false, MovedFarInALargerFile});
  EXPECT_EQ(Run01("X00027"), 0);
  EXPECT_EQ(Records(ReadFile(Send("APX00027.DAT")), 73),
            (std::vector<std::string>{
                PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")}));
  EXPECT_EQ(Run02("X00028"), 0);
  EXPECT_EQ(Records(ReadFile(Send("AFX00028.DAT")), 92),
            (std::vector<std::string>{OperationAnswer("8521201", "8521010", "ワイパーブレード交換",
                                                      "0.2", "0.2", "12M", "1")}));
}

TEST_F(DamagedDisc, ASuccessionOrSetFileThatTheAlternativeDialogsNeedIsTheDiscError) {
  // The pads' first group names a set succession: the chain and its sets are read when the user
  // opens them. A damaged succession or set file, or one missing or of no records, closes the
  // dialogs and ends the run with the disc error, never an empty chain or a set without its
  // components. (Whole files without a part of the chain or its sets:
  // TheAlternativeDialogsListWhatWholeFilesGiveOfThePadsChain.)
  Request("X00029", {"NCP100     000101", "0446501"});
  const std::string script =
      "modal frmQVA051\n"
      "  cell frmQVA051.tdgQVA051 1 2\n"
      "  click frmQVA051.cmdOK\n"
      "end\n"
      "modal frmQVR010\n"
      "  cell frmQVR010.tdgQVR010 1 1\n"
      "end\n";
  const Damage damages[] = {
      {"succession file, sorted, cut after a line", "Q/VORNPPPD", false, CutAfterALine},
      {"succession file, plain, a line end lost", "Q/VORNPPPD", true, LostLineEnd},
      {"set file, sorted, cut in its last line", "Q/VORNSSSD", false, CutInTheLastLine},
      {"set file, sorted, grown by a line", "Q/VORNSSSD", false, GrownByALine},
      {"set file, plain, a line end lost", "Q/VORNSSSD", true, LostLineEnd},
      {"set file, plain, a line too long", "Q/VORNSSSD", true, LongerLine},
      {"succession file, its first line alone", "Q/VORNPPPD", false, MarkAlone},
      {"set file missing", "Q/VORNSSSD", false, nullptr},
      {"set file, sorted, its first line alone", "Q/VORNSSSD", false, MarkAlone},
      {"set file, plain, emptied", "Q/VORNSSSD", true, Emptied},
      {"set file, plain, cut in its last line", "Q/VORNSSSD", true, CutInTheLastLine},
  };
  for (const Damage& c : damages) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    std::string transcript;
    EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00029", script, &transcript), 2) << transcript;
    EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("show frmQVP010"), std::string::npos) << transcript;
    EXPECT_EQ(LogLines("VRAuto01").back(), "SearchAlternateChain : CD Error");
    EXPECT_FALSE(fs::exists(Send("APX00029.DAT")));
  }
}

TEST_F(DamagedDisc, TheAlternativeDialogsListWhatWholeFilesGiveOfThePadsChain) {
  // The pads' first group: 04465-20010 -5-> 04465-20020 (its sets) -2-> 04465-20030. Whole
  // files that lack a part of it: a set file of another part's sets alone (built so from the
  // demo's sources, or the pads' sets renamed) keeps the chain's entry without sets, and the set
  // dialog opens with an empty list; a succession file without the chain's last part lists the
  // chain up to it, one without the pads no chain. What the user then takes is answered.
  Request("X00052", {"NCP100     000101", "0446501"});
  const auto elsewhere = [](const std::string& text) {
    return Renamed(text, "0446520010\t", "0446520011\t");
  };
  const auto without = [](const std::string& part_no) {
    return [part_no](const std::string& text) { return WithoutRecordsOf(text, part_no); };
  };
  struct Case {
    const char* name;
    std::function<void()> disc;
    int listed;  // the chain's entries
    int sets;    // the set dialog's rows of the first entry's sets
    int taken;   // the entry taken (0: none)
    std::string answer;
  };
  const std::string last = PartAnswer("0446501", "0446520030", "ﾊﾟｯﾄﾞｾｯﾄ", "01", "0009200");
  const Case cases[] = {
      {"set file of another part's sets", [&] { Rebuilt(Built::kSetFile, "", elsewhere, false); },
       2, 0, 2, last},
      {"set file of another part's sets, plain",
       [&] { Rebuilt(Built::kSetFile, "", elsewhere, true); }, 2, 0, 2, last},
      {"set file, the pads' sets renamed",
       [&] {
         Damaged({"", "Q/VORNSSSD", false, WithoutThePadsSets});
       },
       2, 0, 2, last},
      {"succession file without the set's successor",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("0446520030"), true); }, 1, 3, 1,
       PartAnswer("0446501", "0446520020", "ﾊﾟｯﾄﾞｾｯﾄ", "01", "0008900")},
      {"succession file, the set's successor renamed",
       [&] {
         Damaged({"", "Q/VORNPPPD", false, WithoutTheLastSet});
       },
       1, 3, 1, PartAnswer("0446501", "0446520020", "ﾊﾟｯﾄﾞｾｯﾄ", "01", "0008900")},
      {"succession file without the pads",
       [&] { Rebuilt(Built::kPartFile, "chains.tsv", without("0446520010"), false); }, 0, -1, 0,
       PartAnswer("0446501", "0446520010", "フロントブレーキパッド", "01", "0005800")},
      {"succession file, the pads renamed",
       [&] {
         Damaged({"", "Q/VORNPPPD", true, WithoutThePads});
       },
       0, -1, 0, PartAnswer("0446501", "0446520010", "フロントブレーキパッド", "01", "0005800")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.disc();
    std::string sets;
    if (c.sets >= 0) {
      sets =
          "    modal frmQVS010\n"
          "      expect frmQVS010.tdgQVS010 RecordCount \"" +
          std::to_string(c.sets) +
          "\"\n"
          "      click frmQVS010.cmdOK\n"
          "    end\n"
          "    cell frmQVP010.tdgQVP010 1 6\n";
    }
    const std::string take =
        c.taken > 0 ? "    cell frmQVP010.tdgQVP010 " + std::to_string(c.taken) + " 3\n" : "";
    std::string transcript;
    EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00052",
                          "modal frmQVA051\n"
                          "  cell frmQVA051.tdgQVA051 1 2\n"
                          "  click frmQVA051.cmdOK\n"
                          "end\n"
                          "modal frmQVR010\n"
                          "  modal frmQVP010\n"
                          "    expect frmQVP010.tdgQVP010 RecordCount \"" +
                              std::to_string(c.listed) + "\"\n" + sets + take +
                              "    click frmQVP010.cmdOK\n"
                              "  end\n"
                              "  cell frmQVR010.tdgQVR010 1 1\n"
                              "  click frmQVR010.cmdOK\n"
                              "end\n",
                          &transcript),
              0)
        << transcript;
    EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
    EXPECT_EQ(Records(ReadFile(Send("APX00052.DAT")), 73), std::vector<std::string>{c.answer});
  }
}

TEST_F(DamagedDisc, ADamagedCatalogueOrIndexIsTheDiscErrorOfTheCheckToo) {
  // VRAuto02's check is the part search of VRAuto01: a catalogue or index file that the search
  // cannot read is the disc error of both, never every line answered "部品コードチェックエラー".
  Request("X00030", {"NCP100     000101", "8521201"});
  Request("X00031", {"NCP100     000101", "8521201  8521210030"});
  const Damage damages[] = {
      {"catalogue, emptied", "Q/T01/CATALOG.T01", false, Emptied},
      {"catalogue, reversed", "Q/T01/CATALOG.T01", false, LinesReversed},
      {"catalogue, cut in its last line", "Q/T01/CATALOG.T01", false, CutInTheLastLine},
      {"index, cut in its last line", "Q/T01/PCIDX.T01", false, CutInTheLastLine},
      {"catalogue, its CR LF turned into LF", "Q/T01/CATALOG.T01", false, LfLineEnds},
      {"index, its CR LF turned into LF", "Q/T01/PCIDX.T01", false, LfLineEnds},
      {"catalogue, plain, a line end lost", "Q/T01/CATALOG.T01", true, LostLineEnd},
      {"index, plain, a line end lost", "Q/T01/PCIDX.T01", true, LostLineEnd},
      // A copy that stopped inside the last line: 8521201's, in its code, which would be a code
      // of its own, or in its blanks; the catalogue's, which the search of 8521201 does not reach.
      {"index, plain, cut inside the last line's code", "Q/T01/PCIDX.T01", true,
       [](const std::string& b) { return b.substr(0, b.rfind("8521201") + 5); }},
      {"index, plain, cut in its last line", "Q/T01/PCIDX.T01", true, CutInTheLastLine},
      {"catalogue, plain, cut in its last line", "Q/T01/CATALOG.T01", true, CutInTheLastLine},
  };
  for (const Damage& c : damages) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    BothEndWithTheDiscError("X00030", "X00031");
  }
}

// The ways a file of the disc that the vehicle's identification or a dialog reads is not whole,
// in both layouts, the file missing among them (`damage` nullptr).
std::vector<Damage> NotWhole(const char* file) {
  return {
      {"sorted, cut in its last line", file, false, CutInTheLastLine},
      {"sorted, cut after a line", file, false, CutAfterALine},
      {"sorted, grown by a line", file, false, GrownByALine},
      {"sorted, a line end lost", file, false, LostLineEnd},
      {"sorted, its CR LF turned into LF", file, false, LfLineEnds},
      {"in the layout before the length", file, false, TheEarlierLayout},
      {"plain, a line end lost", file, true, TwiceItsFirstLineEndLost},
      {"plain, a line too long", file, true, LongerLine},
      {"plain, cut in its last line", file, true, CutInTheLastLine},
      {"missing", file, false, nullptr},
  };
}

TEST_F(DamagedDisc, ADamagedShortCodeListIsTheDiscErrorNeverNoSuchPart) {
  // "  85212" and "  17801" are looked up in the short-code list (PATCODE): a list that is not
  // whole says nothing of a code, and both tools end with the disc error, never "該当する部品番号が
  // ありませんでした" or "部品コードチェックエラー" for the air cleaner that the disc holds, nor
  // the wiper blade for "  85212", which the whole list gives two part codes that are not it: the
  // plain list cut inside the line of 85212's first part code, in its name, leaves 85212 one.
  Request("X00041", {"NCP100     000101", "  85212", "  17801"});
  Request("X00042", {"NCP100     000101", "  85212  8521210030", "  17801178012002001"});
  const auto cut_in_85212 = [](const std::string& b) {
    return b.substr(0, b.find("8521201") + 7 + text::ToSjis("ワイ").size());
  };
  const Damage damages[] = {
      {"sorted, cut in its last line", "Q/T01/PATCODE.T01", false, CutInTheLastLine},
      {"sorted, cut after a line", "Q/T01/PATCODE.T01", false, CutAfterALine},
      {"sorted, grown by a line", "Q/T01/PATCODE.T01", false, GrownByALine},
      {"sorted, its CR LF turned into LF", "Q/T01/PATCODE.T01", false, LfLineEnds},
      {"in the layout before the length", "Q/T01/PATCODE.T01", false, TheEarlierLayout},
      {"plain, a line end lost", "Q/T01/PATCODE.T01", true, LostLineEnd},
      {"plain, a line too long", "Q/T01/PATCODE.T01", true, LongerLine},
      {"plain, cut inside the line of 85212", "Q/T01/PATCODE.T01", true, cut_in_85212},
      {"plain, cut in its last line", "Q/T01/PATCODE.T01", true, CutInTheLastLine},
  };
  for (const Damage& c : damages) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    BothEndWithTheDiscError("X00041", "X00042");
  }
}

TEST_F(DamagedDisc, AModelWithoutShortCodesAnswersThemNotFoundAndTheRestOfTheRequest) {
  // A short-code list of no records, as the builder makes it of a patcode.tsv without rows (its
  // first line alone; no bytes in the plain layout), or emptied: the model has no short codes.
  // "  17801" is "該当する部品番号がありませんでした" (VRAuto02: "部品コードチェックエラー"), and
  // every other line is answered byte for byte as on the intact disc.
  Request("X00048", {"NCP100     000101", "8521201", "  17801", "1780101", "  85212", "9999901"});
  Request("X00049", {"NCP100     000101", "8521201  8521210030", "  17801178012002001",
                     "1780101178012002001"});
  ASSERT_EQ(Run01("X00048"), 0);
  ASSERT_EQ(Run02("X00049"), 0);
  std::vector<std::string> parts = Records(ReadFile(Send("APX00048.DAT")), 73);
  std::vector<std::string> operations = Records(ReadFile(Send("AFX00049.DAT")), 92);
  ASSERT_EQ(parts.size(), 5u);
  ASSERT_EQ(operations.size(), 3u);
  EXPECT_EQ(parts[1],
            PartAnswer("  17801", "178012002001", "エアクリーナエレメント", "01", "0002640"));
  parts[1] = PartAnswer("  17801", "", "該当する部品番号がありませんでした", "", "");
  operations[1] = OperationAnswer("  17801", "", "部品コードチェックエラー", "", "", "ZZZZZ", "");
  const auto without_rows = [](const std::string& text) { return WithoutRecordsOf(text, ""); };
  struct Case {
    const char* name;
    std::function<void()> disc;
  };
  const Case cases[] = {
      {"built without rows",
       [&] { Rebuilt(Built::kCatalogue, "T01/patcode.tsv", without_rows, false); }},
      {"built without rows, plain",
       [&] { Rebuilt(Built::kCatalogue, "T01/patcode.tsv", without_rows, true); }},
      {"sorted, emptied",
       [&] {
         Damaged({"", "Q/T01/PATCODE.T01", false, Emptied});
       }},
      {"plain, emptied",
       [&] {
         Damaged({"", "Q/T01/PATCODE.T01", true, Emptied});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.disc();
    if (c.name == std::string("built without rows")) {
      ASSERT_EQ(ReadFile(At("Q/T01/PATCODE.T01")), vorn32::LengthLine(vorn32::kIndexedMark, 0));
    }
    EXPECT_EQ(Run01("X00048"), 0);
    EXPECT_EQ(Records(ReadFile(Send("APX00048.DAT")), 73), parts);
    EXPECT_TRUE(Logged("VRAuto01", "SearchUnclearPartCode : Not Found PartCode(   17801 )"));
    EXPECT_EQ(Run02("X00049"), 0);
    EXPECT_EQ(Records(ReadFile(Send("AFX00049.DAT")), 92), operations);
  }
}

TEST_F(DamagedDisc, ADamagedOpCodeFileIsTheDiscErrorNeverNoOpCode) {
  // The demo vehicle's model has its full 18 characters, so its OP code, which narrows the part
  // search, is looked up in VORNOP. A file that cannot be read ends both tools at the vehicle
  // with the disc error, never a search without the code; one that holds no OP codes, or none
  // for the model, leaves the code blank and the run goes on.
  Request("X00045", {"NCP100     000101", "8521201"});
  Request("X00046", {"NCP100     000101", "8521201  8521210030"});
  const Damage damages[] = {
      {"sorted, cut in its last line", "Q/VORNOP", false, CutInTheLastLine},
      {"sorted, cut after a line", "Q/VORNOP", false, CutAfterALine},
      {"sorted, grown by a line", "Q/VORNOP", false, GrownByALine},
      {"sorted, a line end lost", "Q/VORNOP", false, LostLineEnd},
      {"sorted, its CR LF turned into LF", "Q/VORNOP", false, LfLineEnds},
      {"in the layout before the length", "Q/VORNOP", false, TheEarlierLayout},
      {"plain, a line too long", "Q/VORNOP", true, LongerLine},
      {"plain, a line end lost", "Q/VORNOP", true, TwiceItsFirstLineEndLost},
      {"missing", "Q/VORNOP", false, nullptr},
  };
  for (const Damage& c : damages) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    BothEndWithTheDiscError("X00045", "X00046", "SearchVinNo");
  }
  const auto without_the_model = [](const std::string& b) {
    return Renamed(b, "NCP100-AHXGKA1T01X", "NCP100-AHXGKA1T01Y");
  };
  const Damage none[] = {
      {"sorted, emptied", "Q/VORNOP", false, Emptied},
      {"sorted, its first line alone", "Q/VORNOP", false,
       [](const std::string&) { return vorn32::LengthLine(vorn32::kIndexedMark, 0); }},
      {"plain, emptied", "Q/VORNOP", true, Emptied},
      {"sorted, without the model", "Q/VORNOP", false, without_the_model},
      {"plain, without the model", "Q/VORNOP", true, without_the_model},
  };
  for (const Damage& c : none) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    EXPECT_EQ(Run01("X00045"), 0);
    EXPECT_EQ(Records(ReadFile(Send("APX00045.DAT")), 73),
              (std::vector<std::string>{
                  PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")}));
    // The vehicle's dump in the debug log: the OP code blank.
    const std::vector<std::string> log = LogLines("VRAuto01");
    const auto op = std::find_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("OPCode :", 0) == 0; });
    ASSERT_NE(op, log.end());
    EXPECT_EQ(op->find_first_not_of(' ', 8), std::string::npos) << *op;
    EXPECT_EQ(Run02("X00046"), 0);
    EXPECT_TRUE(fs::exists(Send("AFX00046.DAT")));
  }
}

TEST_F(DamagedDisc, ALineOneCharacterOverItsRecordIsTheDiscErrorAtEveryLookUp) {
  // The plain part-code index with a pair of bytes that the code page does not map (85 40) in
  // the air cleaner's name for one of its blanks: counted as a double-byte character it would
  // fit its record, decoded it is one character more than the record holds. Every look-up that
  // meets the line is the disc error, the run's first or one after others (which go by the
  // hashes the run noted of the file's lines): the air cleaner's own, and "   1780", whose
  // characters the line holds where a code stands.
  Damaged({"plain, a pair not mapped", "Q/T01/PCIDX.T01", true, [](const std::string& b) {
             std::string out = b;
             const std::size_t line = out.find("1780101");
             out.replace(out.find("  ", line + 30), 1, "\x85\x40");
             return out;
           }});
  const std::vector<std::vector<std::string>> codes = {
      {"1780101"}, {"   1780"}, {"8521201", "1780101"}, {"8521201", "   1780"}};
  for (const std::vector<std::string>& run : codes) {
    SCOPED_TRACE(run.back() + " after " + std::to_string(run.size() - 1));
    std::vector<std::string> lines01 = {"NCP100     000101"}, lines02 = lines01;
    for (const std::string& code : run) {
      lines01.push_back(code);
      lines02.push_back(code + (code == "8521201" ? "  8521210030" : "178012002001"));
    }
    Request("X00043", lines01);
    Request("X00044", lines02);
    BothEndWithTheDiscError("X00043", "X00044");
  }
}

TEST_F(DamagedDisc, AScheduleFileThatCannotBeReadIsTheDiscErrorOfVRAuto02) {
  // The wiper blade's operation and its indexes come from the flat-rate schedule's record files.
  // One that no longer agrees with its header (cut, grown), or has none (emptied, zeroed, cut
  // inside it), is the disc error: never "該当データがありません", never the operation without
  // its indexes.
  Request("X00047", {"NCP100     000101", "1780101178012002001", "8521201  8521210030"});
  const auto cut_in_the_middle = [](const std::string& b) { return b.substr(0, b.size() / 2); };
  const auto cut_by_a_byte = [](const std::string& b) { return b.substr(0, b.size() - 1); };
  const auto grown_by_a_byte = [](const std::string& b) { return b + " "; };
  const auto zeroed = [](const std::string& b) { return std::string(b.size(), '\0'); };
  const auto in_the_header = [](const std::string& b) { return b.substr(0, 40); };
  for (const char* file : {"Q/FRS/TWX100/TWX100.OPA", "Q/FRS/TWX100/TWX100.OPB"}) {
    const Damage damages[] = {
        {"emptied", file, false, Emptied},
        {"cut in the middle", file, false, cut_in_the_middle},
        {"cut by a byte", file, false, cut_by_a_byte},
        {"grown by a byte", file, false, grown_by_a_byte},
        {"zeroed", file, false, zeroed},
        {"cut inside its header", file, false, in_the_header},
    };
    for (const Damage& c : damages) {
      SCOPED_TRACE(std::string(file) + ", " + c.name);
      Damaged(c);
      EXPECT_EQ(Run02("X00047"), 2);
      EXPECT_EQ(LogLines("VRAuto02").back(), "SearchFRS : CD Error");
      EXPECT_FALSE(fs::exists(Send("AFX00047.DAT")));
    }
  }
}

TEST_F(DamagedDisc, ADamagedChangeCodeFileIsTheDiscErrorNeverNoChangeCode) {
  // A model without change codes has no change-code file, as the demo disc's model. One that is
  // there is read for every vehicle of the model, since a change code moves the search
  // year-month: not whole, or a folder in its place, it ends both tools at the vehicle with the
  // disc error; a whole file without the vehicle's entry answers as the disc without the file.
  Request("X00053", {"NCP100     000101", "8521201", "  17801"});
  Request("X00054", {"NCP100     000101", "8521201  8521210030"});
  ASSERT_EQ(Run01("X00053"), 0);
  ASSERT_EQ(Run02("X00054"), 0);
  const std::string parts = ReadFile(Send("APX00053.DAT"));
  const std::string operations = ReadFile(Send("AFX00054.DAT"));
  const std::string file = At("Q/T01/KIRIKAE.T01");
  for (Damage c : NotWhole("Q/T01/KIRIKAE.T01")) {
    if (c.damage == nullptr) c.name = "a folder in its place";
    SCOPED_TRACE(c.name);
    Rebuilt(Built::kCatalogue, "T01/kirikae.tsv", OtherChangeCodes, c.plain);
    ASSERT_TRUE(fs::exists(file));
    if (c.damage == nullptr) {
      fs::remove(file);
      fs::create_directory(file);
    } else {
      WriteFile(file, c.damage(ReadFile(file)));
    }
    BothEndWithTheDiscError("X00053", "X00054", "SearchVinNo");
  }
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain, whole" : "sorted, whole");
    Rebuilt(Built::kCatalogue, "T01/kirikae.tsv", OtherChangeCodes, plain);
    EXPECT_EQ(Run01("X00053"), 0);
    EXPECT_EQ(ReadFile(Send("APX00053.DAT")), parts);
    EXPECT_EQ(Run02("X00054"), 0);
    EXPECT_EQ(ReadFile(Send("AFX00054.DAT")), operations);
  }
}

TEST_F(DamagedDisc,
       AMonthChangeOrApplicationNameFileNotWholeEndsThePositionDialogWithTheDiscError) {
  // NCP105/000201 fits two positions that differ in the grade: the position dialog shows the
  // grades' application names as it loads, and at OK the month changes set the part search's
  // window. Either file not whole (or missing) closes the dialog, and both tools end with the
  // disc error: never names left blank, never the position's own period instead of the month's.
  // A whole file without the vehicle's month change or without a grade's name answers as the
  // intact disc does.
  Request("X00055", {"NCP105     000201", "8521201"});
  Request("X00056", {"NCP105     000201", "8521201  8521210030"});
  const auto dialog = [](const std::string& grade_name) {
    return "modal frmQVA011\n"
           "  expect frmQVA011.tdgAppName RecordCount \"2\"\n"
           "  expect frmQVA011.tdgAppName Cell(1,5) \"" +
           grade_name +
           "\"\n"
           "  click frmQVA011.cmdOK\n"
           "end\n";
  };
  const std::string x_grade = "Xグレード                ";
  std::string transcript;
  ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00055", dialog(x_grade), &transcript), 0)
      << transcript;
  ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO02, "X00056", dialog(x_grade), &transcript), 0)
      << transcript;
  const std::string parts = ReadFile(Send("APX00055.DAT"));
  const std::string operations = ReadFile(Send("AFX00056.DAT"));
  EXPECT_EQ(Records(parts, 73),
            (std::vector<std::string>{
                PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")}));
  for (const char* file : {"Q/T01/MONTHCHA.T01", "Q/T01/APPNAME.T01"}) {
    for (const Damage& c : NotWhole(file)) {
      SCOPED_TRACE(std::string(file) + ", " + c.name);
      Damaged(c);
      for (const auto& [program, id] :
           {std::pair{BXMR_E2E_VRAUTO01, "X00055"}, std::pair{BXMR_E2E_VRAUTO02, "X00056"}}) {
        const std::string tool =
            program == std::string(BXMR_E2E_VRAUTO01) ? "VRAuto01" : "VRAuto02";
        EXPECT_EQ(RunScripted(program, id, dialog(x_grade), &transcript), 2) << transcript;
        EXPECT_EQ(transcript.find("error line"), std::string::npos) << transcript;
        EXPECT_EQ(LogLines(tool).back(), "SearchVinNo : CD Error");
        EXPECT_FALSE(fs::exists(Send(std::string(tool == "VRAuto01" ? "AP" : "AF") + id + ".DAT")));
      }
    }
  }
  struct Whole {
    const char* name;
    const char* source;
    std::string without;  // the records left out
    std::string grade_name;
  };
  const Whole wholes[] = {
      {"without the vehicle's month change", "T01/monthcha.tsv", "NCP105", x_grade},
      {"without the X grade's name", "T01/appname.tsv", "X", ""}};
  for (const Whole& w : wholes) {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (plain ? ", plain" : ", sorted"));
      Rebuilt(
          Built::kCatalogue, w.source,
          [&](const std::string& text) { return WithoutRecordsOf(text, w.without); }, plain);
      EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00055", dialog(w.grade_name), &transcript), 0)
          << transcript;
      EXPECT_EQ(ReadFile(Send("APX00055.DAT")), parts);
      EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO02, "X00056", dialog(w.grade_name), &transcript), 0)
          << transcript;
      EXPECT_EQ(ReadFile(Send("AFX00056.DAT")), operations);
    }
  }
}

TEST_F(DamagedDisc, ADescriptionFileNotWholeEndsTheHitDialogWithTheDiscError) {
  // The brake pads of NCP100/000101 have four hits; the fourth's equipment code SP002 (the
  // middle line of the description file, where the damages are done) is marked under "意味",
  // whose cell opens frmQVA097 with the code's description (VRAuto01 alone has these dialogs).
  // A description file not whole (or missing) closes both dialogs, and the run ends with the
  // disc error, never an empty list; a whole file without the code lists nothing.
  Request("X00057", {"NCP100     000101", "0446501"});
  const auto dialogs = [](const std::string& meanings) {
    return "modal frmQVA051\n"
           "  expect frmQVA051.tdgQVA051 Cell(3,5) \"*\"\n"
           "  modal frmQVA097\n"
           "    expect frmQVA097.tdgQVA097 RecordCount \"" +
           meanings +
           "\"\n"
           "    click frmQVA097.cmdClose\n"
           "  end\n"
           "  cell frmQVA051.tdgQVA051 4 5\n"
           "  click frmQVA051.cmdOK\n"
           "end\n";
  };
  const std::string not_chosen = PartAnswer("0446501", "", "選択されませんでした", "", "");
  std::string transcript;
  ASSERT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00057", dialogs("1"), &transcript), 0) << transcript;
  EXPECT_EQ(Records(ReadFile(Send("APX00057.DAT")), 73), std::vector<std::string>{not_chosen});
  for (const Damage& c : NotWhole("Q/SPECDSC.AA1")) {
    SCOPED_TRACE(c.name);
    Damaged(c);
    EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00057",
                          "modal frmQVA051\n"
                          "  cell frmQVA051.tdgQVA051 4 5\n"
                          "end\n",
                          &transcript),
              2)
        << transcript;
    EXPECT_EQ(transcript.find("show frmQVA097"), std::string::npos) << transcript;
    EXPECT_EQ(LogLines("VRAuto01").back(), "SearchCatalog : CD Error");
    EXPECT_FALSE(fs::exists(Send("APX00057.DAT")));
  }
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain, without SP002" : "sorted, without SP002");
    Rebuilt(
        Built::kCatalogue, "specdsc.tsv",
        [](const std::string& text) { return Renamed(text, "\tSP002\t", "\tSP009\t"); }, plain);
    EXPECT_EQ(RunScripted(BXMR_E2E_VRAUTO01, "X00057", dialogs("0"), &transcript), 0) << transcript;
    EXPECT_EQ(Records(ReadFile(Send("APX00057.DAT")), 73), std::vector<std::string>{not_chosen});
  }
}

TEST_F(DamagedDisc, ASupersededHitAmongSeveralConfirmsOnlyTheEndOfItsChain) {
  // The wiper blade with a second hit 85212-10099 beside 85212-10010, which is superseded
  // without condition (-> 85212-10020 -> 85212-10030): VRAuto02's check of the two hits takes
  // the superseded one for the end of its chain, as it takes a single hit. The current number
  // passes, the superseded one does not, the other hit stands for itself; a whole succession
  // file without the current number confirms no number of that chain; a damaged one is the
  // disc error, never a failed or a passed check.
  Request("X00058", {"NCP100     000101", "8521201  8521210030", "8521201  8521210010",
                     "8521201  8521210099"});
  const auto with_a_second_hit = [](const std::string& text) {
    const std::string hit = "8521201\t8521210010\t";
    const std::size_t line = text.find('\n', text.find(hit)) + 1;
    return text.substr(0, line) +
           "8521201\t8521210099\t0301\t\t01\t0001300\tB\t1\t\t\t\t\t\tNCP100 NCP105\t\t\t\n" +
           text.substr(line);
  };
  const std::string operation =
      OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2", "12M", "1");
  const std::string check_error =
      OperationAnswer("8521201", "", "部品コードチェックエラー", "", "", "ZZZZZ", "");
  struct Case {
    const char* name;
    std::string (*chains)(const std::string&);  // done to VORNPPPD
    std::vector<std::string> answer;            // empty: the disc error
  };
  const Case cases[] = {
      {"the intact chain", nullptr, {operation, check_error, operation}},
      {"the file without the current number",
       WithoutTheCurrentNumber,
       {check_error, check_error, operation}},
      {"the file cut in its last line", CutInTheLastLine, {}},
      {"the file grown by a line", GrownByALine, {}},
  };
  for (const bool plain : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (plain ? ", plain" : ", sorted"));
      Rebuilt(Built::kCatalogue, "T01/catalog.tsv", with_a_second_hit, plain);
      if (c.chains != nullptr) WriteFile(At("Q/VORNPPPD"), c.chains(ReadFile(At("Q/VORNPPPD"))));
      EXPECT_EQ(Run02("X00058"), c.answer.empty() ? 2 : 0);
      if (c.answer.empty()) {
        EXPECT_EQ(LogLines("VRAuto02").back(), "SearchCatalog : CD Error");
        EXPECT_FALSE(fs::exists(Send("AFX00058.DAT")));
      } else {
        EXPECT_EQ(Records(ReadFile(Send("AFX00058.DAT")), 92), c.answer);
      }
    }
  }
}

TEST_F(LinkTools, AnIndexedFileWithoutItsLastLineIsTheDiscError) {
  // Cut right after a line, so that every line left is whole: its first line's length tells it.
  // The part-code index's last line is 8521201's, the catalogue's last hit 1780101's; a run that
  // asks for either, or for any other code, ends with the disc error and writes no answer.
  struct Case {
    const char* file;
    const char* code;
  };
  for (const Case& c :
       {Case{"Q/T01/PCIDX.T01", "8521201"}, Case{"Q/T01/PCIDX.T01", "1780101"},
        Case{"Q/T01/CATALOG.T01", "1780101"}, Case{"Q/T01/CATALOG.T01", "8521201"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.code);
    const std::string kept = ReadFile(At(c.file));
    WriteFile(At(c.file), kept.substr(0, kept.rfind('\n', kept.size() - 2) + 1));
    Request("X00028", {"NCP100     000101", c.code});
    EXPECT_EQ(Run01("X00028"), 2);
    EXPECT_EQ(LogLines("VRAuto01").back(), "SearchCatalog : CD Error");
    EXPECT_FALSE(fs::exists(Send("APX00028.DAT")));
    WriteFile(At(c.file), kept);
  }
}

TEST_F(LinkTools, ARequestLineThatIsNotShiftJisIsNotFound) {
  // "  17801" with the blanks as bytes 0x80, which are no characters: decoded they would be
  // blanks, and the short code would be found.
  WriteFile(Send("AIX00023.DAT"), "NCP100     000101\r\n8521201\r\n\x80\x80" "17801\r\n");
  ASSERT_EQ(Run01("X00023"), 0);
  EXPECT_EQ(Records(ReadFile(Send("APX00023.DAT")), 73),
            (std::vector<std::string>{
                PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980"),
                PartAnswer("  17801", "", "該当する部品番号がありませんでした", "", "")}));
  EXPECT_TRUE(Logged("VRAuto01", "Read Interface File : Not Shift-JIS( Line 3 )"));
  EXPECT_TRUE(Logged("VRAuto01", "SearchCatalog : Not Found(   17801 ) "));

  WriteFile(Send("AIX00023.DAT"), "NCP100     000101\r\n\x80\x80" "17801178012002001\r\n");
  ASSERT_EQ(Run02("X00023"), 0);
  EXPECT_EQ(Records(ReadFile(Send("AFX00023.DAT")), 92),
            (std::vector<std::string>{OperationAnswer("  17801", "", "部品コードチェックエラー",
                                                      "", "", "ZZZZZ", "")}));
  EXPECT_TRUE(Logged("VRAuto02", "Read Interface File : Not Shift-JIS( Line 2 )"));

  // The vehicle line: no vehicle is looked for.
  WriteFile(Send("AIX00023.DAT"), "NCP100\x80    000101\r\n8521201\r\n");
  EXPECT_EQ(Run01("X00023"), 3);
  EXPECT_EQ(LogLines("VRAuto01").back(), "SearchVinNo : VinNo Not Found");
  EXPECT_FALSE(fs::exists(Send("APX00023.DAT")));
}

}  // namespace
