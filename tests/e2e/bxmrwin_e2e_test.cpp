// Bxmrwin end to end: the built program on a temporary copy of the demo installation, run
// headless with a script; its transcript, settings files, work database and send folder checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/process.h"
#include "platform/winapi/profile.h"
#include "platform/workdb/database.h"
#include "tests/e2e/chain_files.h"
#include "tests/e2e/demo_lines.h"
#include "tests/e2e/files.h"
#include "tests/support/clerk_words.h"
#include "tests/support/damaged_pages.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using e2e::kDemoVehicle;
using e2e::ReadFile;
using e2e::TypedLines;
using e2e::WriteFile;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A program started with a pipe on its standard input; it ends when the pipe closes.
class Holder {
 public:
  explicit Holder(const std::vector<std::string>& args) {
    // This program's ends of the pipes stay out of the programs it starts later, so that the
    // holder sees its input close when this one closes it.
    int in[2], out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv_s = {BXMR_E2E_HOLDER};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, BXMR_E2E_HOLDER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    char buf[6] = {};
    EXPECT_EQ(read(out[0], buf, 6), 6) << "the holder did not take its locks";
    close(out[0]);
  }
  ~Holder() {
    close(stdin_);
    int status;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = 0;
  int stdin_ = -1;
};

class Bxmrwin : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<testsupport::ScratchDir>();
    dir_ = scratch_->path().string();
    root_ = dir_ + "/root";
    fs::copy(BXMR_E2E_DEMO_ROOT, root_, fs::copy_options::recursive);
    runtime_ = dir_ + "/run";
    fs::create_directories(runtime_);
    // A runtime directory as the system makes one: the exchange uses no other.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    setenv("BXMR_ROOT", root_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    win_root_ = std::make_unique<winapi::Root>(root_);
  }
  void TearDown() override { scratch_.reset(); }

  std::string At(const std::string& rel) const { return root_ + "/" + rel; }

  // Sets a key of a settings file given by its Windows path; an empty value deletes the key.
  void SetIni(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value) {
    std::optional<std::string_view> v;
    if (!value.empty()) v = value;
    ASSERT_TRUE(winapi::WritePrivateProfileString(*win_root_, section, key, v, file));
  }
  std::string GetIni(const std::string& file, const std::string& section, const std::string& key) {
    std::string value;
    winapi::GetPrivateProfileString(*win_root_, section, key, "(none)", &value, 256, file);
    return value;
  }
  void SetSetting(const std::string& section, const std::string& key, const std::string& value) {
    SetIni("C:\\VORN\\qrvornky.ini", section, key, value);
  }

  // Runs the program with the script; returns the exit code, the transcript in transcript_.
  int Run(const std::string& script, const std::vector<std::string>& args = {"QVSTRT"}) {
    const std::string script_path = dir_ + "/script.bxs";
    const std::string transcript_path = dir_ + "/transcript.txt";
    WriteFile(script_path, script);
    std::vector<std::string> argv_s = {BXMR_E2E_PROGRAM, "--script", script_path, "--transcript",
                                       transcript_path};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, BXMR_E2E_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) {
      return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    transcript_ = ReadFile(transcript_path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The start-up boxes of the transcript, in order: "style|text".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    std::size_t p = 0;
    while ((p = transcript_.find("msgbox ", p)) != std::string::npos) {
      const std::size_t end = transcript_.find('\n', p);
      const std::string line = transcript_.substr(p, end - p);
      const std::size_t s = line.find("style=");
      const std::size_t t = line.find(" text=\"");
      const std::size_t a = line.rfind("\" answer=");
      out.push_back(line.substr(s + 6, line.find(' ', s) - s - 6) + "|" +
                    line.substr(t + 7, a - t - 7));
      p = end;
    }
    return out;
  }

  bool MainWindowShown() const { return transcript_.find("show fWBxmr01") != std::string::npos; }

  // The estimate's lines in the work database after the run, in their order: the columns given,
  // each line's values joined by "|" ("(no database)" when it cannot be read).
  std::vector<std::string> EstimateRows(const std::vector<std::string>& columns) const {
    auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
    if (!db.ok()) return {"(no database)"};
    std::string select;
    for (const std::string& c : columns) select += (select.empty() ? "" : ", ") + c;
    auto rs = db.value().OpenRecordset("SELECT " + select + " FROM WBXMR01 ORDER BY CID",
                                       workdb::RecordsetType::kForwardOnly);
    if (!rs.ok()) return {"(no database)"};
    std::vector<std::string> rows;
    for (; !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      std::string row;
      for (const std::string& c : columns) {
        row += (row.empty() ? "" : "|") + rs.value()->Text(c).value_or("");
      }
      rows.push_back(row);
    }
    return rows;
  }

  // A source line of the demo disc changed: the line that begins with `start` becomes `line`
  // (none: it is left out).
  struct SourceChange {
    const char* start;
    const char* line = nullptr;
  };
  // The demo disc's VORNPPPD or VORNSSSD as the disc builder makes it from the demo sources
  // with the changes made; empty when the builder refuses them.
  std::string BuiltDiscFile(const std::string& file, const std::vector<SourceChange>& changes) {
    const std::vector<std::string> names =
        file == "VORNPPPD" ? std::vector<std::string>{"chains.tsv"}
                           : std::vector<std::string>{"set_heads.tsv", "set_parts.tsv"};
    std::vector<std::string> argv_s = {BXMR_E2E_VORNDISC, file, dir_ + "/built/" + file};
    for (const std::string& name : names) {
      const std::string source = ReadFile(std::string(BXMR_E2E_DISC_SOURCE) + "/" + name);
      std::string changed;
      for (std::size_t at = 0; at < source.size();) {
        const std::size_t end = std::min(source.find('\n', at), source.size() - 1) + 1;
        std::string line = source.substr(at, end - at);
        at = end;
        for (const SourceChange& change : changes) {
          if (line.starts_with(change.start))
            line = change.line ? change.line + std::string("\n") : "";
        }
        changed += line;
      }
      argv_s.push_back(dir_ + "/built/" + name);
      WriteFile(argv_s.back(), changed);
    }
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, BXMR_E2E_VORNDISC, nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return std::string();
    }
    return ReadFile(argv_s[2]);
  }

  std::unique_ptr<testsupport::ScratchDir> scratch_;
  std::string dir_, root_, runtime_, transcript_;
  std::unique_ptr<winapi::Root> win_root_;
};

constexpr char kLeaveRunning[] = "note running\n";
constexpr char kClose[] = "close fWBxmr01\n";
// The demo vehicle, each part code typed as a line of the quantity the program offers, F5 until
// the estimate holds those lines, and the program left running.
std::string LinesTranslated(std::initializer_list<const char*> codes) {
  return kDemoVehicle + TypedLines(codes) + "key F5\nexpect fWBxmr01.TDBGrid1 RecordCount " +
         std::to_string(codes.size()) + "\n" + kLeaveRunning;
}

TEST_F(Bxmrwin, StartsOnTheDemoInstallationAndStopsInOrder) {
  WriteFile(At("C/VORN/SEND/BEX_OUT.DAT"), "old hand-over lines\r\n");
  ASSERT_EQ(Run("expect fWBxmr01 Caption \"BEXMORA for Windows [1]\"\n"
                "expect fWBxmr01.txtRuibetu1 Text \"\"\n" +
                std::string(kClose)),
            0)
      << transcript_;
  EXPECT_TRUE(MainWindowShown());
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_EQ(Boxes(), std::vector<std::string>{"33|BEXMORAを終了しますか？"});
  EXPECT_NE(transcript_.find("unload frmStartup"), std::string::npos);
  EXPECT_EQ(ReadFile(At("C/VORN/SEND/BEX_OUT.DAT")), "");
  // The orderly stop deleted this run's copy and its lock file.
  EXPECT_FALSE(fs::exists(At("C/VORN/BEX_1.MDB")));
  EXPECT_FALSE(fs::exists(At("C/VORN/BEX_1.LDB")));
  EXPECT_TRUE(fs::exists(At("C/VORN/BEX1.MDB")));
}

TEST_F(Bxmrwin, CancelAtTheQuestionKeepsTheWindowButTheLayoutIsWritten) {
  ASSERT_EQ(Run("answer Cancel\nclose fWBxmr01\nexpect fWBxmr01 Visible True\n"), 0) << transcript_;
  EXPECT_NE(GetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "width"), "(none)");
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
}

TEST_F(Bxmrwin, SilentEnds) {
  struct Case {
    const char* name;
    const char* send_class;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"no token", "4", {}},
      {"token with a trailing blank", "4", {"QVSTRT "}},
      {"wrong word", "1", {"HELLO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSetting("ExtApp", "Send_Class", c.send_class);
    EXPECT_EQ(Run(kClose, c.args), 0);
    EXPECT_TRUE(Boxes().empty()) << transcript_;
    EXPECT_FALSE(MainWindowShown());
    EXPECT_NE(transcript_.find("end exit=0"), std::string::npos);
  }
  // The token in lower case is accepted; with send class 2 any command line is.
  SetSetting("ExtApp", "Send_Class", "4");
  Run(kClose, {"qvstrt"});
  EXPECT_TRUE(MainWindowShown());
  SetSetting("ExtApp", "Send_Class", "2");
  Run(kClose, {"anything", "at", "all"});
  EXPECT_TRUE(MainWindowShown());
}

// A Windows folder that is not there is told as a Windows folder without QVINST.INI is: the
// settings cannot be read. The program never ends without a word.
TEST_F(Bxmrwin, AMissingWindowsFolderIsToldAsOneWithoutItsSettings) {
  fs::remove(At("C/WINDOWS/QVINST.INI"));
  Run(kClose);
  const std::vector<std::string> without_settings = Boxes();
  ASSERT_FALSE(without_settings.empty()) << transcript_;
  EXPECT_EQ(without_settings[0].rfind("16|初期化ファイルが読み込めません", 0), 0u)
      << without_settings[0];
  EXPECT_FALSE(MainWindowShown());

  fs::remove_all(At("C/WINDOWS"));
  Run(kClose);
  EXPECT_EQ(Boxes(), without_settings) << transcript_;
  EXPECT_FALSE(MainWindowShown());
}

namespace {

// A box's text as the program showed it: the transcript writes a line break as "\n" and a
// backslash doubled.
std::string Unescaped(const std::string& shown) {
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\\' && i + 1 < shown.size()) {
      text += shown[i + 1] == 'n' ? '\r' : shown[i + 1];
      ++i;
    } else {
      text += shown[i];
    }
  }
  return text;
}

}  // namespace

// Every box that tells the clerk of a failure of the platform speaks the program's Japanese and
// names files by their Windows paths: the catalogue program that cannot run, the package-linkage
// file and the request file that cannot be written, the hand-over output at the end, and the
// illustration index's temporary pair.
TEST_F(Bxmrwin, EveryFailureBoxSpeaksTheClerksWords) {
  WriteFile(At("C/VORN/VORNWIN.EXE"), "#!/bin/sh\nexit 0\n");
  fs::permissions(At("C/VORN/VORNWIN.EXE"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(At("C/VORN/RENDOU"));
  ASSERT_EQ(::symlink(At("outside.txt").c_str(), At("C/VORN/RENDOU/BUPKG.FIL").c_str()), 0);
  fs::create_directories(At("C/VORN/SEND/tobisaki.dat"));
  SetSetting("Directory", "TEMPDIR", "C:\\NOWHERE");
  std::string script = std::string(kDemoVehicle) +
                       "type fWBxmr01.txtBuCode HL001\n"
                       "key fWBxmr01.txtBuCode Enter\n"
                       "type fWBxmr01.txtcount 2\n"
                       "key fWBxmr01.txtcount Enter\n"
                       "key F5\n"
                       "toolbar fWBxmr01.Toolbar1 11\n"
                       "menu fWBxmr01.mnuU_Rendou\n"
                       "menu fWBxmr01.mnuU_Hachu\n"
                       "key F2\n";
  // The hand-over output, written as the program ends: a link planted in its place.
  WriteFile(At("outside.txt"), "precious");
  fs::remove(At("C/VORN/SEND/BEX_OUT.DAT"));
  ASSERT_EQ(::symlink(At("outside.txt").c_str(), At("C/VORN/SEND/BEX_OUT.DAT").c_str()), 0);
  ASSERT_EQ(Run(script + kClose), 0) << transcript_;
  EXPECT_FALSE(transcript_.empty());
  const std::vector<std::string> boxes = Boxes();
  const std::vector<std::string> headlines = {
      "48|C:\\\\VORN\\\\VORNWIN.EXEの起動が出来ませんでした。",
      "16|[BUPKG.FIL]ファイルの出力に失敗しました。",
      "16|[TOBISAKI.DAT]ファイルの出力に失敗しました。",
      "16|絵目次の一時ファイルを作成できませんでした。",
      "33|BEXMORAを終了しますか？",
      "16|[BEX_OUT.DAT]ファイルの出力に失敗しました。",
  };
  ASSERT_EQ(boxes.size(), headlines.size()) << transcript_;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(boxes[i]);
    EXPECT_EQ(boxes[i].rfind(headlines[i], 0), 0u);
    if (boxes[i].starts_with("33|")) continue;  // the question at the end, no failure
    EXPECT_EQ(testsupport::NotInTheClerksWords(Unescaped(boxes[i].substr(3)), root_), "");
  }
  EXPECT_NE(boxes[1].find("「C:\\\\VORN\\\\RENDOU\\\\BUPKG.FIL」はリンクのため"),
            std::string::npos);
  EXPECT_NE(boxes[2].find("「C:\\\\VORN\\\\SEND\\\\tobisaki.dat」はフォルダです。"),
            std::string::npos);
  EXPECT_NE(boxes[3].find("「C:\\\\NOWHERE\\\\1BEXA.BMP」またはそのフォルダ"), std::string::npos);
  EXPECT_EQ(ReadFile(At("outside.txt")), "precious");
}

TEST_F(Bxmrwin, SecondCopyIsRefusedUnlessMultiScreenAllowsIt) {
  Holder running({"--root", root_, "--instance"});
  SetSetting("Condition", "MultiScreen", "0");
  Run(kClose);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"48|ＢＸＭＲＷＩＮが既に起動しています。"});
  EXPECT_NE(transcript_.find("title=\"BEXMORA for Windows\""), std::string::npos);
  EXPECT_FALSE(MainWindowShown());
  SetSetting("Condition", "MultiScreen", "1");
  Run(kClose);
  EXPECT_TRUE(MainWindowShown());
}

TEST_F(Bxmrwin, CatalogueDriveAndProbeBoxes) {
  // No configured drive holds the catalogue.
  SetSetting("CDROM", "Drive1", "R:\\");
  Run(kClose);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"16|ＣＤＲＯＭドライブを確定できません\\n終了します"});
  EXPECT_FALSE(MainWindowShown());
  // The makers file cannot be opened.
  SetSetting("CDROM", "Drive1", "Q:\\");
  fs::remove(At("Q/BXMR/MKRNM.BTR"));
  Run(kClose);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{
                "16|[ファイル・オープン]\\nＣＤ－ＲＯＭドライブを確認してください\\nCode= 12"
                "\\n該当ファイル(Q:\\\\BXMR\\\\MKRNM.BTR)がありません"});
  EXPECT_FALSE(MainWindowShown());
}

TEST_F(Bxmrwin, OneErrorBoxPerMissingSettingInReadingOrder) {
  SetSetting("ExtApp", "Send_Class", "");
  SetSetting("Directory", "SendDir", "");
  SetSetting("Condition", "Version", "");
  SetSetting("CDROM", "Drive_Max", "3");
  SetSetting("CDROM", "Drive2", "");  // Drive2 and Drive3 missing: one box for both
  Run(kClose);
  const std::string head =
      "16|初期化ファイルが読み込めません\\nファイル:qrvornky.ini\\nセクション:";
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{head + "ExtApp", head + "Directory", head + "Condition",
                                      head + "CDROM", "33|BEXMORAを終了しますか？"}));
  EXPECT_TRUE(MainWindowShown());
}

TEST_F(Bxmrwin, WorkDatabaseSlots) {
  // Copies 1 and 2 belong to running programs, copy 3 is left over from a crash.
  for (int n : {1, 2, 3}) WriteFile(At("C/VORN/BEX_" + std::to_string(n) + ".MDB"), "copy");
  Holder running({At("C/VORN/BEX_1.LDB"), At("C/VORN/BEX_2.LDB")});
  ASSERT_EQ(
      Run("expect fWBxmr01 Caption \"BEXMORA for Windows [3]\"\n" + std::string(kLeaveRunning)), 0)
      << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_EQ(ReadFile(At("C/VORN/BEX_1.MDB")), "copy");
  EXPECT_EQ(ReadFile(At("C/VORN/BEX_2.MDB")), "copy");
  // The run ended without its orderly stop: its copy stays, a compacted copy of the template
  // with the five start-up tables empty.
  auto db = workdb::Database::Open(At("C/VORN/BEX_3.MDB"));
  ASSERT_TRUE(db.ok()) << db.status().message();
  for (const char* t : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    auto rs = db.value().OpenRecordset(std::string("SELECT COUNT(*) AS N FROM ") + t,
                                       workdb::RecordsetType::kForwardOnly);
    ASSERT_TRUE(rs.ok()) << t;
    EXPECT_EQ(rs.value()->Integer("N").value_or(-1), 0) << t;
  }
  EXPECT_FALSE(fs::exists(At("C/VORN/bextbl2.mdb")));
}

TEST_F(Bxmrwin, StartUpEmptiesTheTablesOfATemplateThatHoldsRows) {
  {
    auto db = workdb::Database::Open(At("C/VORN/BEX1.MDB"));
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.value().Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (1, '10001')").ok());
    ASSERT_TRUE(db.value().Execute("INSERT INTO WBXMR40 (WBXMR40ID) VALUES (7)").ok());
  }
  ASSERT_EQ(Run("expect fWBxmr01.TDBGrid1 RecordCount 0\n" + std::string(kLeaveRunning)), 0)
      << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs = db.value().OpenRecordset("SELECT WBXMR40ID FROM WBXMR40",
                                     workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs.value()->Integer("WBXMR40ID").value_or(-1), 7);  // the other tables are kept
}

TEST_F(Bxmrwin, MissingTemplateOrUnusableCopySaysSoAndEnds) {
  const std::string templ = ReadFile(At("C/VORN/BEX1.MDB"));
  fs::remove(At("C/VORN/BEX1.MDB"));
  Run(kClose);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "16|作業データベースのひな形がありません。\\nC:\\\\VORN\\\\BEX1.MDB"});
  EXPECT_FALSE(MainWindowShown());
  WriteFile(At("C/VORN/BEX1.MDB"), "not a database");
  Run(kClose);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "16|作業データベースを開けません。\\nC:\\\\VORN\\\\BEX_1.MDB"});
  EXPECT_FALSE(MainWindowShown());
  // A template that opens and holds every table, one of them on a zeroed page, ends the same way
  // and leaves nothing behind.
  WriteFile(At("C/VORN/BEX1.MDB"), templ);
  testsupport::ZeroTablePage(At("C/VORN/BEX1.MDB"), "WBXMR01");
  Run(kClose);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "16|作業データベースを開けません。\\nC:\\\\VORN\\\\BEX_1.MDB"});
  EXPECT_FALSE(MainWindowShown());
  EXPECT_FALSE(fs::exists(At("C/VORN/BEX_1.MDB")));
  EXPECT_FALSE(fs::exists(At("C/VORN/BEX_1.LDB")));
  // With the template back the next start works, on slot 1 again.
  WriteFile(At("C/VORN/BEX1.MDB"), templ);
  Run("expect fWBxmr01 Caption \"BEXMORA for Windows [1]\"\n" + std::string(kClose));
  EXPECT_TRUE(MainWindowShown());
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
}

// Hand-over mode: VORNDir under USR\VORN and user class 2.
class HandOver : public Bxmrwin {
 protected:
  void SetUp() override {
    Bxmrwin::SetUp();
    fs::create_directories(At("C/USR"));
    fs::rename(At("C/VORN"), At("C/USR/VORN"));
    SetIni("C:\\WINDOWS\\QVINST.INI", "InstInfo", "Install", "C:\\USR\\VORN");
    SetIni("C:\\USR\\VORN\\qrvornky.ini", "Directory", "VORNDir", "C:\\USR\\VORN");
    SetIni("C:\\USR\\VORN\\qrvornky.ini", "Directory", "SendDir", "C:\\USR\\VORN\\SEND");
    SetIni("C:\\USR\\VORN\\qrvornky.ini", "ExtApp", "User_Class", "2");
  }
};

TEST_F(HandOver, FirstLineOfBexInFillsTheVehicleBoxes) {
  struct Case {
    std::string line;
    const char *r1, *r2, *code;
  };
  const Case cases[] = {
      {"123456789", "12345", "6789", ""},
      {"12345678", "12345", "0678", ""},
      {"  12345678 ", "  123", "0456", ""},
      {std::string(9, ' ') + "ABC-123" + std::string(11, ' '), "", "", "ABC-123"},
      {std::string(8, ' ') + "XYZ-9" + std::string(13, ' '), "", "", "XYZ-9"},
      {"12345", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.line + "'");
    WriteFile(At("C/USR/VORN/SEND/BEX_IN.DAT"), c.line + "\r\n987654321\r\n");
    ASSERT_EQ(Run(std::string("expect fWBxmr01.txtRuibetu1 Text \"") + c.r1 + "\"\n" +
                  "expect fWBxmr01.txtRuibetu2 Text \"" + c.r2 + "\"\n" +
                  "expect fWBxmr01.txtCarTypeCode Text \"" + c.code + "\"\n" + kClose),
              0)
        << transcript_;
    EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
    // The file is read, never changed; the toolbar hands over in this mode.
    EXPECT_EQ(ReadFile(At("C/USR/VORN/SEND/BEX_IN.DAT")), c.line + "\r\n987654321\r\n");
  }
}

TEST_F(HandOver, ToolbarOffersTheHandOverInsteadOfTheCatalogueSwitch) {
  ASSERT_EQ(Run("expect fWBxmr01.Toolbar1 Button(10) \"disabled tip=SIへの引継ぎ\"\n"
                "expect fWBxmr01.Toolbar1 Button(11) \"enabled tip=\"\n" +
                std::string(kClose)),
            0)
      << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
}

TEST_F(Bxmrwin, LayoutIsRestoredAtStartAndSavedAtTheEnd) {
  SetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "top", "1230");
  SetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "left", "480");
  SetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "height", "9000");
  SetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "width", "13000");
  SetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "GridColm", "1200, 0, 980");
  ASSERT_EQ(Run("expect fWBxmr01 Top 1230\nexpect fWBxmr01 Left 480\n"
                "expect fWBxmr01 Height 9000\nexpect fWBxmr01 Width 13000\n"
                "resize fWBxmr01 14000 9500\n" +
                std::string(kClose)),
            0)
      << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_EQ(GetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "top"), "1230");
  EXPECT_EQ(GetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "width"), "14000");
  EXPECT_EQ(GetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "height"), "9500");
  const std::string cols = GetIni("C:\\VORN\\qrvornky.ini", "fWBxmr01", "GridColm");
  // Stored widths where they are not 0; 0 elsewhere, where the grid measures its texts.
  EXPECT_EQ(cols.rfind("1200, 0, 980, 0", 0), 0u) << cols;
  EXPECT_EQ(Count(cols, ","), 17);
  // The settings of the same file are untouched.
  EXPECT_EQ(GetIni("C:\\VORN\\qrvornky.ini", "ExtApp", "Send_Class"), "4");
}

}  // namespace

// The road of one estimate: a vehicle of the demo catalogue confirmed by classification, one
// part code of each goods kind, F5, and every line translated with its goods.
TEST_F(Bxmrwin, TranslatesOnePartCodeOfEachGoodsKind) {
  std::string script = kDemoVehicle;
  for (const char* code : {"HL001", "EO001", "BT001", "WB011"}) {
    script += std::string("type fWBxmr01.txtBuCode ") + code + "\n";
    script += "key fWBxmr01.txtBuCode Enter\n";
    script += "type fWBxmr01.txtcount 2\n";
    script += "key fWBxmr01.txtcount Enter\n";
  }
  script += "key F5\n";
  script += "expect fWBxmr01.TDBGrid1 RecordCount 4\n";
  // The notes flag of the bulb line opens its notes.
  script +=
      "modal fWBxmr07\n  expect fWBxmr07.lblBBangoWt Caption \"90981-20010\"\n"
      "  close fWBxmr07\nend\ncell fWBxmr01.TDBGrid1 1 15\n";
  ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
  EXPECT_NE(transcript_.find("show fWBxmr07 modal"), std::string::npos) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;

  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs = db.value().OpenRecordset(
      "SELECT CID, DSPCID, SHOCODE, PARTSNO, SURYO, HONFLG, BXMRBNO, TEKIYOU, SUBCALC "
      "FROM WBXMR01 ORDER BY CID",
      workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  struct Want {
    const char* shocode;
    const char* partsno;
  };
  const Want wants[] = {{"031", "HL001"}, {"071", "EO001"}, {"091", "BT001"}, {"011", "WB011"}};
  int cid = 0;
  for (const Want& want : wants) {
    ++cid;
    SCOPED_TRACE(want.partsno);
    ASSERT_FALSE(rs.value()->Eof());
    auto text = [&](const char* column) { return rs.value()->Text(column).value_or("(null)"); };
    EXPECT_EQ(rs.value()->Integer("CID").value_or(-1), cid);
    EXPECT_EQ(rs.value()->Integer("DSPCID").value_or(-1), cid);
    EXPECT_EQ(text("SHOCODE").substr(0, 3), want.shocode);
    EXPECT_EQ(text("PARTSNO").substr(0, 5), want.partsno);  // the catalogue's 7-byte field
    EXPECT_EQ(text("SURYO"), "2");
    // Each demo part code has one goods number for this vehicle: translated at once.
    EXPECT_EQ(text("HONFLG"), "1");
    const std::string goods = text("BXMRBNO");
    EXPECT_FALSE(goods.empty());
    EXPECT_NE(goods, "該当部番ナシ");
    EXPECT_NE(goods.find('-'), std::string::npos) << goods;  // shown in its display form
    EXPECT_GT(rs.value()->Number("SUBCALC").value_or(0), 0);
    rs.value()->MoveNext().IgnoreError();
  }
  EXPECT_TRUE(rs.value()->Eof());
}

// A part-chain file whose lines were moved (sorted by hand; one line moved far in a file of many
// blocks, where its search does not lead): read through, the superseded wiper blade of WB011
// still takes its current number and price.
TEST_F(Bxmrwin, ASupersededNumberIsReplacedFromAChainFileOutOfOrder) {
  const std::string chains = ReadFile(At("Q/VORNPPPD"));
  const std::size_t first = chains.find('\n') + 1;
  std::string reversed = chains.substr(0, first);
  for (std::size_t end = chains.size(); end > first;) {
    const std::size_t start = chains.rfind('\n', end - 2) + 1;
    reversed += chains.substr(start, end - start);
    end = start;
  }
  for (const std::string& moved : {reversed, e2e::MovedFarInALargerFile(chains)}) {
    SCOPED_TRACE(moved.size());
    WriteFile(At("Q/VORNPPPD"), moved);
    ASSERT_EQ(Run(LinesTranslated({"WB011"})), 0)
        << transcript_;
    EXPECT_TRUE(Boxes().empty()) << transcript_;
    EXPECT_EQ(EstimateRows({"BXMRBNO", "TEKIYOU"}),
              std::vector<std::string>{"85212-10030|     1,980"});
  }
}

// A part-chain file that cannot give the chain of the superseded wiper blade (the builder's file
// cut short; the plain layout with a line end lost; emptied; without the blade, a successor or
// the current number; not on the drive): F5 tells it once, and WB011's two lines stay
// untranslated, never answered as current; the bulb line between them is translated.
TEST_F(Bxmrwin, AChainFileThatCannotGiveTheChainIsToldOnceAndItsLinesStayUntranslated) {
  const std::string sorted = ReadFile(At("Q/VORNPPPD"));
  std::string plain = sorted.substr(sorted.find('\n') + 1);
  std::string line_end_lost = plain;
  line_end_lost.erase(line_end_lost.find("\r\n", line_end_lost.size() / 2), 2);
  // (The transcript writes a backslash doubled.)
  const std::string wrong = "16|該当ファイル(Q:\\\\VORNPPPD)が不正です";
  const std::string missing = "16|該当ファイル(Q:\\\\VORNPPPD)がありません";
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: removed
    std::string box;
  };
  const Case cases[] = {
      {"sorted, cut short", sorted.substr(0, sorted.size() - 30), wrong},
      {"plain, a line end lost", line_end_lost, wrong},
      {"emptied", std::string(), wrong},
      {"sorted, its first line alone", e2e::MarkAlone(sorted), wrong},
      {"sorted, without the blade", e2e::WithoutTheWiperBlade(sorted), wrong},
      {"plain, without a successor", e2e::WithoutItsSuccessor(plain), wrong},
      {"sorted, without the current number", e2e::WithoutTheCurrentNumber(sorted), wrong},
      {"built without the current number's line", BuiltDiscFile("VORNPPPD", {{"8521210030\t"}}),
       wrong},
      {"not there", std::nullopt, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file) {
      WriteFile(At("Q/VORNPPPD"), *c.file);
    } else {
      fs::remove(At("Q/VORNPPPD"));
    }
    ASSERT_EQ(Run(LinesTranslated({"WB011", "HL001", "WB011"})), 0) << transcript_;
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << transcript_;
    EXPECT_EQ(EstimateRows({"HONFLG", "BXMRBNO"}),
              (std::vector<std::string>{"0|", "1|90981-20010", "0|"}));
  }
}

// Two catalogue drives: the goods come from the one whose BXMR is newest, and so do the
// successions. Another drive's part-chain file is not looked at, whatever it holds (emptied, of
// an older disc whose wiper blade was current at 85212-10020); an emptied one on the goods' disc
// is told, never answered from another disc.
TEST_F(Bxmrwin, F5TakesTheSuccessionsOfTheDiscTheGoodsComeFrom) {
  SetSetting("CDROM", "Drive_Max", "2");
  SetSetting("CDROM", "Drive1", "P:\\");
  SetSetting("CDROM", "Drive2", "Q:\\");
  const std::string good = ReadFile(At("Q/VORNPPPD"));
  const std::string older = BuiltDiscFile(
      "VORNPPPD", {{"8521210020\t", "8521210020\tﾜｲﾊﾟｰﾌﾞﾚｰﾄﾞ\t1\tA\t1800"}, {"8521210030\t"}});
  ASSERT_FALSE(older.empty());
  const fs::file_time_type now = fs::last_write_time(At("Q/BXMR"));
  const std::string current = "1|85212-10030|     1,980";
  struct Case {
    const char* what;
    std::optional<std::chrono::hours> p_age;  // P's catalogue directory this much older than
                                              // Q's, younger when negative; none: no catalogue
    std::string p_chains, q_chains;
    std::vector<std::string> boxes;
    std::string row;
  };
  const Case cases[] = {
      {"an emptied file on the drive before, no catalogue there",
       std::nullopt,
       "",
       good,
       {},
       current},
      {"an older disc on the drive before", std::chrono::hours(24), older, good, {}, current},
      {"the goods' disc's file emptied, an older disc on the drive before",
       std::chrono::hours(24),
       older,
       "",
       {"16|該当ファイル(Q:\\\\VORNPPPD)が不正です"},
       "0||"},
      {"the goods from the drive before", -std::chrono::hours(24), good, older, {}, current},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(At("P"));
    fs::create_directories(At("P"));
    if (c.p_age) {
      fs::copy(At("Q/BXMR"), At("P/BXMR"), fs::copy_options::recursive);
      fs::last_write_time(At("P/BXMR"), now - *c.p_age);
    }
    WriteFile(At("P/VORNPPPD"), c.p_chains);
    WriteFile(At("Q/VORNPPPD"), c.q_chains);
    ASSERT_EQ(Run(LinesTranslated({"WB011"})), 0) << transcript_;
    EXPECT_EQ(Boxes(), c.boxes) << transcript_;
    EXPECT_EQ(EstimateRows({"HONFLG", "BXMRBNO", "TEKIYOU"}), std::vector<std::string>{c.row});
  }
}

// The alternative and set screens list what a whole disc holds: a chain that ends where the
// part-chain file does lists the successors before (the pads' set 04465-20020 without its
// successor's line); a set file that holds the sets of another part only gives the pads'
// succession by a set none; a chain without a succession by a set needs no set file.
TEST_F(Bxmrwin, TheAlternativeAndSetScreensShowWhatAWholeDiscHolds) {
  const std::string chains = ReadFile(At("Q/VORNPPPD"));
  const std::string sets = ReadFile(At("Q/VORNSSSD"));
  struct Case {
    const char* what;
    std::string chains;
    std::optional<std::string> sets;  // none: removed
    int row;                          // of the estimate: 1 the wiper blade, 2 the pads
    std::vector<std::string> listed;  // the alternatives' part numbers
    std::vector<std::string> boxes;   // of the set screen when its set is asked for
  };
  const Case cases[] = {
      {"the set's successor without a line",
       BuiltDiscFile("VORNPPPD", {{"0446520030\t"}}),
       sets,
       2,
       {"04465-20020"},
       {}},
      {"the pads' sets filed under another part",
       chains,
       BuiltDiscFile(
           "VORNSSSD",
           {{"0446520010\t0446520020\t1\t", "0446520011\t0446520020\t1\tﾊﾟｯﾄﾞ･ｼﾑ一式（左右）"},
            {"0446520010\t0446520029\t2\t", "0446520011\t0446520029\t2\tﾊﾟｯﾄﾞのみ（ｼﾑ再使用）"},
            {"0446520010\t0446520020\t0446620010", nullptr},
            {"0446520010\t0446520020\t0494520010", nullptr},
            {"0446520010\t0446520020\t0494520020", nullptr},
            {"0446520010\t0446520029\t0446620010", nullptr}}),
       2,
       {"04465-20020", "04465-20030"},
       {"48|ｾｯﾄ部品が存在しません"}},
      {"no set file", chains, std::nullopt, 1, {"85212-10020", "85212-10030"}, {}},
      {"an emptied set file", chains, "", 1, {"85212-10020", "85212-10030"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.chains.empty());
    WriteFile(At("Q/VORNPPPD"), c.chains);
    if (c.sets) {
      WriteFile(At("Q/VORNSSSD"), *c.sets);
    } else {
      fs::remove(At("Q/VORNSSSD"));
    }
    std::string script = kDemoVehicle + TypedLines({"WB011", "BP001"});
    script += "key F5\nexpect fWBxmr01.TDBGrid1 RecordCount 2\n";
    script += "cell fWBxmr01.TDBGrid1 " + std::to_string(c.row) + " 13\n";
    script += "expect fWBxmr14.TDBGrid1 RecordCount " + std::to_string(c.listed.size()) + "\n";
    script += "dump fWBxmr14\n";
    if (!c.boxes.empty()) {
      script += "cell fWBxmr14.TDBGrid1 1 6\nexpect fWBxmr15.TDBGrid1 RecordCount 0\n";
    }
    ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
    EXPECT_EQ(Boxes(), c.boxes) << transcript_;
    for (const std::string& part_no : c.listed) {
      EXPECT_NE(transcript_.find("| " + part_no + " |"), std::string::npos) << part_no;
    }
  }
}

// Goods that the catalogue does not mark superseded need no part-chain or set file: without
// them F5 translates the line as on the demo disc, and nothing is told.
TEST_F(Bxmrwin, GoodsThatAreNotSupersededNeedNoChainFile) {
  fs::remove(At("Q/VORNPPPD"));
  fs::remove(At("Q/VORNSSSD"));
  ASSERT_EQ(Run(LinesTranslated({"HL001"})), 0)
      << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;
  EXPECT_EQ(EstimateRows({"HONFLG", "BXMRBNO"}), std::vector<std::string>{"1|90981-20010"});
}

// A deletion, then a part code in the part-code box: the code is a new line, and no line loses
// its quantity; the total stays the estimate's (the new line is not translated yet).
TEST_F(Bxmrwin, DeletionThenAPartCodeKeepsTheOtherLines) {
  std::string script = kDemoVehicle;
  const std::pair<const char*, const char*> typed[] = {
      {"HL001", "2"}, {"EO001", "4"}, {"BT001", "3"}};
  for (const auto& [code, quantity] : typed) {
    script += std::string("type fWBxmr01.txtBuCode ") + code + "\n";
    script += "key fWBxmr01.txtBuCode Enter\n";
    script += std::string("type fWBxmr01.txtcount ") + quantity + "\n";
    script += "key fWBxmr01.txtcount Enter\n";
  }
  script +=
      "key F5\n"
      "expect fWBxmr01.lblTekiTotal Caption \"59,880\"\n"
      "cell fWBxmr01.TDBGrid1 1 2\n"
      "click fWBxmr01.CmdDelete\n"
      "expect fWBxmr01.lblTekiTotal Caption \"55,920\"\n"
      "expect fWBxmr01.txtBuCode Text \"\"\n"
      "expect fWBxmr01.txtcount Text \"\"\n"
      "type fWBxmr01.txtBuCode WB012\n"
      "key fWBxmr01.txtBuCode Enter\n"
      "expect fWBxmr01.lblTekiTotal Caption \"55,920\"\n"
      "expect fWBxmr01.TDBGrid1 RecordCount 3\n";
  ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << transcript_;

  EXPECT_EQ(EstimateRows({"PARTSNO", "SURYO", "SUBCALC"}),
            (std::vector<std::string>{"EO001  |4|17520", "BT001  |3|38400", "WB012  ||"}));
}

// The picture index on the demo disc: a reference picked with the mouse becomes a translated
// line; the index's temporary pair is gone when the program ends, also with its window open.
TEST_F(Bxmrwin, IllustrationIndexPicksIntoTheEstimate) {
  const std::string vehicle = std::string(kDemoVehicle) +
                              "key F2\n"
                              "expect fWBxmr30.Label2(2) Caption \"1\"\n"
                              "expect fWBxmr30.Label2(4) Caption \"2\"\n";
  // The third reference of the first page, HL001, at (180, 185) pixels of the picture.
  ASSERT_EQ(Run(vehicle +
                "mouse fWBxmr30.Picture1 1 2700 2775\n"
                "expect fWBxmr30.Label2(5) Caption \"HL001  \"\n"
                "click fWBxmr30.Command1(0)\n"
                "expect fWBxmr01.TDBGrid1 RecordCount 1\n" +
                kLeaveRunning),
            0)
      << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;
  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs = db.value().OpenRecordset("SELECT PARTSNO, PTSNAME, SURYO, HONFLG, BXMRBNO FROM WBXMR01",
                                     workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  ASSERT_FALSE(rs.value()->Eof());
  EXPECT_EQ(rs.value()->Text("PARTSNO").value_or(""), "HL001  ");
  // The name in 40 bytes, as a typed part code's line has it (the order file's field).
  EXPECT_EQ(text::ToSjis(rs.value()->Text("PTSNAME").value_or("")),
            text::FitSjis("ヘッドランプバルブ（ロービーム）", 40));
  EXPECT_EQ(rs.value()->Text("SURYO").value_or(""), "1");
  EXPECT_EQ(rs.value()->Text("HONFLG").value_or(""), "1");
  EXPECT_EQ(rs.value()->Text("BXMRBNO").value_or(""), "90981-20010");

  ASSERT_EQ(Run(vehicle + "expect fWBxmr30 Visible True\n" + kLeaveRunning), 0) << transcript_;
  EXPECT_NE(transcript_.find("show fWBxmr30"), std::string::npos) << transcript_;
  EXPECT_FALSE(fs::exists(At("C/VORN/TEMP/1BEXA.BMP")));
  EXPECT_FALSE(fs::exists(At("C/VORN/TEMP/1BEXA.LOC")));
}

// A reference picked for one customer never becomes a line of the next one's estimate: the clear
// closes the index with its picks, and the index opened for the next vehicle starts with none.
TEST_F(Bxmrwin, PicksOfTheLastEstimateGoWithItsClear) {
  const std::string vehicle = kDemoVehicle;
  // The index's 翻訳 after the clear and the next vehicle: the one step that fails, as the index
  // is no longer there to be clicked.
  Run(vehicle + "key F2\n" +
      "mouse fWBxmr30.Picture1 1 2700 2775\n"
      "expect fWBxmr30.Label2(5) Caption \"HL001  \"\n"
      "activate fWBxmr01\n"
      "key F12\n" +
      vehicle + "click fWBxmr30.Command1(0)\n" + "expect fWBxmr01.TDBGrid1 RecordCount 0\n" +
      kLeaveRunning);
  EXPECT_NE(transcript_.find("error line 12: no control fWBxmr30.Command1(0)"), std::string::npos)
      << transcript_;
  EXPECT_EQ(transcript_.find("error line", transcript_.find("error line") + 1), std::string::npos)
      << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;
  // Opened for the next vehicle, the index starts with no pick.
  ASSERT_EQ(
      Run(vehicle + "key F2\n" + "mouse fWBxmr30.Picture1 1 2700 2775\n" + "activate fWBxmr01\n" +
          "key F12\n" + vehicle + "key F2\n" + "click fWBxmr30.Command1(0)\n" +
          "expect fWBxmr01.TDBGrid1 RecordCount 0\n" + kLeaveRunning),
      0)
      << transcript_;
}

// A script run records the illustration's print with the others, header and footer, and sends
// nothing to a printer of the machine.
TEST_F(Bxmrwin, IllustrationPrintIsRecordedInAScriptRun) {
  unsetenv("BXMR_PRINTER_DIR");
  ASSERT_EQ(Run(std::string(kDemoVehicle) +
                "key F2\n"
                "clock 2026-12-16 09:30\n"
                "toolbar fWBxmr30.Toolbar1 3\n" +
                std::string(kLeaveRunning)),
            0)
      << transcript_;
  const std::size_t begin = transcript_.find("print begin");
  ASSERT_NE(begin, std::string::npos) << transcript_;
  const std::string print = transcript_.substr(begin, transcript_.find("print end", begin) - begin);
  EXPECT_NE(print.find("\"グループ："), std::string::npos) << print;
  EXPECT_NE(print.find("26-12-16 09:30\""), std::string::npos) << print;
}

// A part code whose bulbs come in two goods numbers: F5 offers them in the part-number
// selection, the clerk marks both by number and confirms, and the line is written back with a
// further line for the second; the selection then closes and the next F5 has nothing to offer.
TEST_F(Bxmrwin, ChoosesAmongTheGoodsNumbersOfALine) {
  const std::string script = std::string(kDemoVehicle) +
                             "type fWBxmr01.txtBuCode HL002\n"
                             "key fWBxmr01.txtBuCode Enter\n"
                             "type fWBxmr01.txtcount 2\n"
                             "key fWBxmr01.txtcount Enter\n"
                             "key F5\n"
                             "expect fWBxmr03.lblColCount Caption \"2\"\n"
                             "type fWBxmr03.txtSelectNo 1\n"
                             "key fWBxmr03.txtSelectNo Enter\n"
                             "type fWBxmr03.txtSelectNo 2\n"
                             "key fWBxmr03.txtSelectNo Enter\n"
                             "key fWBxmr03.txtSelectNo Enter\n"
                             "expect fWBxmr01.TDBGrid1 RecordCount 2\n"
                             "expect fWBxmr01.lblTekiTotal Caption \"10,000\"\n"
                             "key F5\n";
  ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;
  // Shown once, and gone after the choice.
  const std::size_t shown = transcript_.find("show fWBxmr03 modeless");
  ASSERT_NE(shown, std::string::npos) << transcript_;
  EXPECT_EQ(transcript_.find("show fWBxmr03", shown + 1), std::string::npos) << transcript_;
  EXPECT_NE(transcript_.find("unload fWBxmr03", shown), std::string::npos) << transcript_;

  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs = db.value().OpenRecordset(
      "SELECT CID, DSPCID, PARTSNO, HONFLG, BXMRBNO, TOKKIID FROM WBXMR01 ORDER BY CID",
      workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  const char* goods[] = {"90981-20020", "90981-20030"};
  for (int cid = 1; cid <= 2; ++cid) {
    SCOPED_TRACE(cid);
    ASSERT_FALSE(rs.value()->Eof());
    EXPECT_EQ(rs.value()->Integer("CID").value_or(-1), cid);
    EXPECT_EQ(rs.value()->Integer("DSPCID").value_or(-1), cid);
    EXPECT_EQ(rs.value()->Text("PARTSNO").value_or("").substr(0, 5), "HL002");
    EXPECT_EQ(rs.value()->Text("HONFLG").value_or(""), "1");
    EXPECT_EQ(rs.value()->Text("BXMRBNO").value_or(""), goods[cid - 1]);
    EXPECT_EQ(rs.value()->Integer("TOKKIID").value_or(-1), cid);
    rs.value()->MoveNext().IgnoreError();
  }
  EXPECT_TRUE(rs.value()->Eof());
}

// The goods list of the demo vehicle: the high-power bulb group marked and translated, its part
// code's two bulbs wait for the clerk's choice in the part-number selection, and the one picked
// by number is written into the line.
TEST_F(Bxmrwin, AGoodsGroupBecomesALineChosenInTheSelection) {
  const std::string script = std::string(kDemoVehicle) +
                             "modal fWBxmr02\n"
                             "  cell fWBxmr02.TDBGrid1 6 0\n"
                             "  click fWBxmr02.cmdHonyaku\n"
                             "end\n"
                             "key F4\n"
                             "expect fWBxmr03.lblColCount Caption \"2\"\n"
                             "type fWBxmr03.txtSelectNo 2\n"
                             "key fWBxmr03.txtSelectNo Enter\n"
                             "key fWBxmr03.txtSelectNo Enter\n"
                             "expect fWBxmr01.TDBGrid1 RecordCount 1\n";
  ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;

  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs = db.value().OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID",
                                     workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  ASSERT_FALSE(rs.value()->Eof());
  EXPECT_EQ(rs.value()->Text("SHOCODE").value_or(""), "03A");
  EXPECT_EQ(rs.value()->Text("PARTSNO").value_or("").substr(0, 5), "HL003");
  EXPECT_EQ(rs.value()->Text("SURYO").value_or(""), "1");
  EXPECT_EQ(rs.value()->Text("HONFLG").value_or(""), "1");
  EXPECT_EQ(rs.value()->Text("BXMRBNO").value_or(""), "90981-20050");
}

// The rear wiper blade of the demo catalogue is general-purpose goods: its 汎用 cell opens the
// replacement dialog over the disc's POEXT.BTR, and both substitutes chosen give two lines.
TEST_F(Bxmrwin, AGeneralPurposeLineIsReplacedInTheReplacementDialog) {
  const std::string script = std::string(kDemoVehicle) +
                             "type fWBxmr01.txtBuCode WB013\n"
                             "key fWBxmr01.txtBuCode Enter\n"
                             "type fWBxmr01.txtcount 1\n"
                             "key fWBxmr01.txtcount Enter\n"
                             "key F5\n"
                             "expect fWBxmr01.TDBGrid1 RecordCount 1\n"
                             "modal fWBxmr12\n"
                             "  expect fWBxmr12.lblBXMBNO Caption \"85241-10010\"\n"
                             "  expect fWBxmr12.lblBXMBNO1 Caption \"85241-90030\"\n"
                             "  expect fWBxmr12.lblBXMBNO2 Caption \"85241-90040\"\n"
                             "  click fWBxmr12.Check1\n"
                             "  click fWBxmr12.Check2\n"
                             "  click fWBxmr12.cmdOk\n"
                             "end\n"
                             "cell fWBxmr01.TDBGrid1 1 16\n"
                             "expect fWBxmr01.TDBGrid1 RecordCount 2\n"
                             "expect fWBxmr01.lblTekiTotal Caption \"2,260\"\n";
  ASSERT_EQ(Run(script + kLeaveRunning), 0) << transcript_;
  EXPECT_NE(transcript_.find("show fWBxmr12 modal"), std::string::npos) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_TRUE(Boxes().empty()) << transcript_;

  auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB"));
  ASSERT_TRUE(db.ok());
  auto rs =
      db.value().OpenRecordset("SELECT CID, PARTSNO, BXMRBNO, HANFLG FROM WBXMR01 ORDER BY CID",
                               workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(rs.ok());
  for (const char* goods : {"85241-90030", "85241-90040"}) {
    SCOPED_TRACE(goods);
    ASSERT_FALSE(rs.value()->Eof());
    EXPECT_EQ(rs.value()->Text("PARTSNO").value_or("").substr(0, 5), "WB013");
    EXPECT_EQ(rs.value()->Text("BXMRBNO").value_or(""), goods);
    EXPECT_EQ(rs.value()->Text("HANFLG").value_or(""), " ");
    rs.value()->MoveNext().IgnoreError();
  }
  EXPECT_TRUE(rs.value()->Eof());
}

namespace {

// The pid a server-tool log names in its last "listening" line, 0 when none.
pid_t ListeningPid(const std::string& log) {
  const std::size_t at = log.rfind("listening UOE pid ");
  if (at == std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(log.substr(at + 18)));
}

// The demo's order-entry program, started by the test before Bxmrwin orders and ended by it.
// Bxmrwin starts one only when no program of that name runs for this user, and other tests of
// the suite run such programs at any moment, so a test that left the start to Bxmrwin would
// depend on them; that Bxmrwin starts the program when none runs is tested on the fake host.
class OrderEntry : public Bxmrwin {
 protected:
  void TearDown() override {
    const pid_t pid = ListeningPid(ReadFile(At("C/VORN/UOE/UOE.LOG")));
    if (pid > 0) winapi::Terminate(pid).IgnoreError();
    Bxmrwin::TearDown();
  }
  // Starts the program and waits until it listens.
  void StartOrderEntry() {
    auto started = winapi::StartDetached(*win_root_, {"C:\\VORN\\UOE\\UOE.EXE"});
    ASSERT_TRUE(started.ok()) << started.status().message();
    for (int i = 0; i < 500 && ListeningPid(ReadFile(At("C/VORN/UOE/UOE.LOG"))) == 0; ++i) {
      usleep(10000);
    }
    ASSERT_EQ(ListeningPid(ReadFile(At("C/VORN/UOE/UOE.LOG"))), started.value());
  }
  // The demo car, the comment (none when empty), two lines of two and the translation.
  static std::string DemoEstimateScript(const std::string& comment) {
    std::string script = kDemoVehicle;
    if (!comment.empty()) script += "type fWBxmr01.txtComment " + comment + "\n";
    for (const char* code : {"HL001", "EO001"}) {
      script += std::string("type fWBxmr01.txtBuCode ") + code + "\n";
      script += "key fWBxmr01.txtBuCode Enter\n";
      script += "type fWBxmr01.txtcount 2\n";
      script += "key fWBxmr01.txtcount Enter\n";
    }
    return script + "key F5\n";
  }
};

}  // namespace

// The demo estimate ordered from the main window's send menu reaches the order-entry program,
// which logs the command and the request files and takes the order file.
TEST_F(OrderEntry, AnOrderFromTheDemoEstimateReachesTheOrderEntryProgram) {
  StartOrderEntry();
  const std::string script = DemoEstimateScript("山田様") +
                             "menu fWBxmr01.mnuU_Hachu\nexpect fWBxmr01.TDBGrid1 RecordCount 0\n";
  ASSERT_EQ(Run(script + kClose), 0) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  EXPECT_EQ(Boxes(), std::vector<std::string>{"33|BEXMORAを終了しますか？"});

  const std::string log = ReadFile(At("C/VORN/UOE/UOE.LOG"));
  ASSERT_GT(ListeningPid(log), 0) << log;
  const std::string received = log.substr(log.find('\n', log.rfind("listening UOE pid ")) + 1);
  EXPECT_EQ(received.substr(0, received.find("  download.vrn |")),
            "initiate 1 frmquorinuoe\nadvise 1 dderecv\nexecute 1 QUORIN;HACCHU\n"
            "  tobisaki.dat |1|\n")
      << log;
  // Two lines of the order, 99 bytes each in the file, then the order file taken.
  EXPECT_EQ(Count(received, "  download.vrn |0"), 2) << log;
  EXPECT_NE(received.find("山田様"), std::string::npos) << log;
  EXPECT_NE(received.find("  download.vrn taken\nterminate 1\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(At("C/VORN/SEND/download.vrn")));
  EXPECT_EQ(ReadFile(At("C/VORN/SEND/tobisaki.dat")), "1\r\n");
}

// A UOE.EXE of this user that is not the exchange's order-entry program (here a program that
// only waits) takes no order. The clerk is told, the estimate stays, and no order file is left
// to refuse the order once the order-entry program runs. Before, the estimate was cleared
// without a word and every later request refused as pending.
TEST_F(OrderEntry, AnOrderThatNoOrderEntryProgramTakesKeepsTheEstimateAndIsTold) {
  const std::string uoe = At("C/VORN/UOE/UOE");
  fs::remove(uoe);
  fs::copy_file("/bin/sleep", uoe);
  auto waiting = winapi::StartDetached(*win_root_, {"C:\\VORN\\UOE\\UOE.EXE", "60"});
  ASSERT_TRUE(waiting.ok()) << waiting.status().message();
  const std::string script =
      DemoEstimateScript("") + "menu fWBxmr01.mnuU_Hachu\nexpect fWBxmr01.TDBGrid1 RecordCount 2\n";
  const int status = Run(script + kClose);
  winapi::Terminate(waiting.value()).IgnoreError();
  ASSERT_EQ(status, 0) << transcript_;
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u) << transcript_;
  EXPECT_TRUE(boxes[0].starts_with("16|UOEが発注を受け付けませんでした。UOEが応答しません。"))
      << boxes[0];
  EXPECT_EQ(boxes[1], "33|BEXMORAを終了しますか？");
  EXPECT_FALSE(fs::exists(At("C/VORN/SEND/download.vrn")));
  EXPECT_FALSE(fs::exists(At("C/VORN/SEND/tobisaki.dat")));
}

// Two clerks order at about the same moment, each from a copy of the program of their own
// (MultiScreen), round after round. No order is lost: each copy's order either reaches the
// order-entry program, once, its screen cleared; or, while the other copy's request is under
// way or pending, it is refused with the pending request's box and the copy keeps its estimate.
TEST_F(OrderEntry, TwoCopiesOrderingAtOnceLoseNoOrder) {
  SetSetting("Condition", "MultiScreen", "1");
  // The order-entry program runs before the copies order: neither copy starts one.
  StartOrderEntry();
  constexpr int kRounds = 12;
  int refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t logged = ReadFile(At("C/VORN/UOE/UOE.LOG")).size();
    struct Copy {
      std::string comment, transcript;
      pid_t pid = 0;
    };
    Copy copies[2];
    // The copies wait at the gate of the running copies until both have come to it, and then
    // go on together.
    auto gate = std::make_unique<Holder>(std::vector<std::string>{"--root", root_, "--gate"});
    for (int c = 0; c < 2; ++c) {
      Copy& copy = copies[c];
      copy.comment = "R" + std::to_string(round) + "C" + std::to_string(c);
      const std::string script_path = dir_ + "/" + copy.comment + ".bxs";
      copy.transcript = dir_ + "/" + copy.comment + ".txt";
      WriteFile(script_path, std::string(kDemoVehicle) + "type fWBxmr01.txtComment " +
                                 copy.comment +
                                 "\n"
                                 "type fWBxmr01.txtBuCode HL001\n"
                                 "key fWBxmr01.txtBuCode Enter\n"
                                 "type fWBxmr01.txtcount 2\n"
                                 "key fWBxmr01.txtcount Enter\n"
                                 "key F5\n"
                                 "menu fWBxmr01.mnuU_Hachu\n"
                                 "dump fWBxmr01\n" +
                                 kClose);
      std::vector<std::string> argv_s = {BXMR_E2E_PROGRAM, "--script",      script_path,
                                         "--transcript",   copy.transcript, "QVSTRT"};
      std::vector<char*> argv;
      for (std::string& a : argv_s) argv.push_back(a.data());
      argv.push_back(nullptr);
      ASSERT_EQ(posix_spawn(&copy.pid, BXMR_E2E_PROGRAM, nullptr, nullptr, argv.data(), environ),
                0);
    }
    usleep(300000);
    gate.reset();
    for (Copy& copy : copies) {
      int status = 0;
      waitpid(copy.pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy.comment;
    }
    const std::string received = ReadFile(At("C/VORN/UOE/UOE.LOG")).substr(logged);
    for (const Copy& copy : copies) {
      SCOPED_TRACE(copy.comment);
      const std::string transcript = ReadFile(copy.transcript);
      EXPECT_EQ(transcript.find("error"), std::string::npos) << transcript;
      const bool pending =
          transcript.find("text=\"送信実行中。処理を中断します。\"") != std::string::npos;
      const bool kept = transcript.find("records=1") != std::string::npos;
      const int orders = Count(received, copy.comment + "  ");
      if (pending) {
        ++refused;
        EXPECT_TRUE(kept) << transcript;
        EXPECT_EQ(orders, 0) << received;
      } else {
        EXPECT_FALSE(kept) << transcript;
        EXPECT_EQ(orders, 1) << "the order is lost\n" << received;
      }
    }
    EXPECT_FALSE(fs::exists(At("C/VORN/SEND/download.vrn")));
  }
  std::cout << "refused as pending: " << refused << " of " << 2 * kRounds << " orders\n";
}

// The demo run of scripts/demo, as it is kept: it reaches every window it means to show and ends
// in order, without a failure or an unasked box.
TEST_F(OrderEntry, TheDemoRunReachesItsWindowsAndEndsInOrder) {
  StartOrderEntry();
  const std::string printed = dir_ + "/printed";
  fs::create_directories(printed);
  setenv("BXMR_PRINTER_DIR", printed.c_str(), 1);
  const int status = Run(ReadFile(BXMR_E2E_DEMO_SCRIPT));
  unsetenv("BXMR_PRINTER_DIR");
  ASSERT_EQ(status, 0) << transcript_;
  EXPECT_EQ(transcript_.find("error"), std::string::npos) << transcript_;
  for (const char* window :
       {"fWBxmr01", "fWBxmr02 modal", "fWBxmr03", "fWBxmr04", "fWBxmr05", "fWBxmr11 modal",
        "fWBxmr12 modal", "fWBxmr13 modal", "fWBxmr14", "fWBxmr30", "fSetInfo modal"}) {
    EXPECT_NE(transcript_.find(std::string("show ") + window), std::string::npos) << window;
  }
  // The order names the lines typed without a quantity (the battery and the wiper blades)
  // before it sends the others.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "49|次の明細は発注されません。部品番号と数量の入った明細だけが発注されま"
                         "す。\\nNO.3、NO.7、NO.8：数量がありません。\\nOKで残りの明細を発注しま"
                         "す。キャンセルで発注を中止します。",
                         "33|BEXMORAを終了しますか？"}));
}
