// VRAuto01 and VRAuto02 end to end: the built programs on a temporary copy of the demo
// installation and its catalogue disc, started with an interface id as the dealer system
// starts them; their exit codes, answer files and debug logs checked.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/profile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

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
  int Run02(const std::string& id) { return Run(BXMR_E2E_VRAUTO02, {id}); }

  // The message lines of a log (the lines that are not entry headers), decoded.
  std::vector<std::string> LogLines(const std::string& program) const {
    std::vector<std::string> out;
    std::istringstream in(text::FromSjis(ReadFile(Send(program + ".log"))));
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

}  // namespace
