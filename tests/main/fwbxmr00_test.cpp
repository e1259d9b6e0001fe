// The start-up sequence: settings, start token, hand-over mode, single copy, catalogue drive,
// record-manager probe, hand-over files.
#include "main/startup/fwbxmr00.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "main/common/bas_common.h"
#include "platform/workdb/lock_file.h"
#include "tests/main/fake_screens.h"
#include "tests/main/installation.h"

namespace startup {
namespace {

// Runs the start-up sequence on a temporary installation and checks what it leaves: message boxes,
// the order of the windows, globals and files. A test first writes settings and files, then
// starts, because Main reads them as it goes. Run uses the fixture's own host, program state and
// screens; tests that start more than once mostly build a fresh TestHost, Bxmr and FakeScreens
// over the same root, so that nothing is carried over. The drive search, the hand-over line parser
// and the error table are also called directly, without a start.
class Startup : public common::Installation {
 protected:
  // The empty default command line gets through because the default settings' Send_Class asks for
  // no token. A test that changes Send_Class has to choose the command line with it.
  StartOutcome Run(std::string_view command_line = "") { return Main(*b_, screens_, command_line); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const common::Box& box : host_->boxes) out.push_back(box.text);
    return out;
  }
  // Negative seconds put the folder's time in the past. Call this after the files inside are
  // written: creating a file sets the folder's time to now and would undo it.
  void SetFolderTime(const std::string& rel, int seconds) {
    std::filesystem::last_write_time(tmp_.At(rel), std::filesystem::file_time_type::clock::now() +
                                                       std::chrono::seconds(seconds));
  }
  FakeScreens screens_;
};

TEST_F(Startup, ShowsTheMainWindowOnAGoodInstallation) {
  ASSERT_EQ(Run(), StartOutcome::kRunning);
  EXPECT_TRUE(host_->boxes.empty());
  // The whole list is compared, so the order counts: the start-up window goes away after the main
  // window shows, not before.
  EXPECT_EQ(screens_.steps, (std::vector<std::string>{"startup shown", "main loaded", "main shown",
                                                      "startup unloaded"}));
  EXPECT_EQ(b_->g.gstrWinDir, "C:\\WINDOWS\\");
  EXPECT_EQ(b_->g.gstrDataDir, "Q:\\BXMR");
  EXPECT_EQ(b_->g.gstrInstanceNo, "1");
  EXPECT_EQ(b_->g.gstrWorkDbName, "\\BEX_1.MDB");
  EXPECT_TRUE(b_->g.gdbWork.IsOpen());
  EXPECT_EQ(b_->g.gstrTableNames[5], "SELSHO_TBL");
  // The record buffer starts out filled with blanks, not with zero bytes or an empty text.
  EXPECT_EQ(b_->g.gudtRubet.Get(recmgr::RubetRecord::kSAIYOU), "      ");
  EXPECT_EQ(host_->pointer, forms::kPointerHourglass);  // the main window's Load restores it
  EXPECT_EQ(host_->do_events, 1);
  EXPECT_FALSE(b_->g.gblnHandOver);
}

// Send_Class 2 and 3 start without the token. The other values here, a missing key included, need
// a command line equal to QVSTRT in any letter case: "qvstrt" passes, but QVSTRT with a blank
// before or after it does not.
TEST_F(Startup, StartTokenRule) {
  struct Case {
    const char* send_class;  // nullptr: missing
    const char* command_line;
    bool runs;
  };
  const Case cases[] = {
      {"2", "anything at all", true},
      {"2", "", true},
      {"1", "", false},
      {"1", "QVSTRT", true},
      {"4", "qvstrt", true},
      {"4", "QVSTRT ", false},
      {"4", " QVSTRT", false},
      {"ABC", "QVSTRT", true},
      {"ABC", "X", false},
      {"3", "", true},
      {nullptr, "", false},
      {nullptr, "QVSTRT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.send_class ? c.send_class : "(missing)") + " / '" + c.command_line +
                 "'");
    common::Settings s = common::DefaultSettings();
    if (c.send_class) {
      s["ExtApp"]["Send_Class"] = c.send_class;
    } else {
      s["ExtApp"].erase("Send_Class");
    }
    WriteSettings(s);
    // Each case gets its own host and program state, because boxes and globals would otherwise
    // pile up from one case to the next.
    common::TestHost host(*root_);
    common::Bxmr b(host);
    FakeScreens screens;
    EXPECT_EQ(Main(b, screens, c.command_line) == StartOutcome::kRunning, c.runs);
    // A refused start keeps its slot's copy (the next start deletes it); no window showed.
    EXPECT_FALSE(b.g.gstrWorkDbPath.empty());
    // The token is checked before the start-up window opens, so a refused start records no step at
    // all.
    if (!c.runs) {
      EXPECT_TRUE(screens.steps.empty());
    }
    // The missing key is told once, whether or not the token then lets the start go on.
    if (!c.send_class) {
      ASSERT_EQ(host.boxes.size(), 1u);
      EXPECT_EQ(host.boxes[0].text,
                "初期化ファイルが読み込めません\rファイル:qrvornky.ini\r"
                "セクション:ExtApp");
    } else {
      EXPECT_TRUE(host.boxes.empty());
    }
  }
}

// Keys are taken out of several sections, and the start still runs. The boxes come in the order
// Directory, Condition, CDROM, one for each section told; ExtApp, cut down to Send_Class, brings
// none.
TEST_F(Startup, MissingSettingsAreReportedOneBoxEachInReadingOrder) {
  common::Settings s = common::DefaultSettings();
  s["ExtApp"] = {{"Send_Class", "2"}};
  s["Directory"].erase("SendDir");
  s["Condition"] = {{"MultiScreen", "1"}, {"Online", "X"}};
  s["CDROM"] = {{"Drive_Max", "2"}, {"Drive2", "Q:"}};
  WriteSettings(s);
  ASSERT_EQ(Run(), StartOutcome::kRunning);
  const std::string head = "初期化ファイルが読み込めません\rファイル:qrvornky.ini\rセクション:";
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{head + "Directory", head + "Condition", head + "CDROM"}));
  for (const common::Box& box : host_->boxes) {
    EXPECT_EQ(box.style, 16);
    EXPECT_EQ(box.title, "BEXMORA for Windows");
  }
  // Drive1 is missing, but Drive2 still names Q:, so the catalogue is found in spite of the box.
  EXPECT_EQ(b_->g.gstrDataDir, "Q:\\BXMR");
}

// Without VORNDir, missing or in a settings file that cannot be read, the settings box names the
// file as written and stands alone: no second box about a template in the root of a drive.
TEST_F(Startup, MissingOrUnreadableVornDirShowsTheSettingsBoxAlone) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"VORNDir missing",
       [&] {
         common::Settings s = common::DefaultSettings();
         s["Directory"].erase("VORNDir");
         WriteSettings(s);
       }},
      {"a FIFO in the settings file's place",
       [&] {
         // mkfifo refuses a name that exists, so the settings file goes first. Opening a FIFO for
         // reading waits for a writer, so a reader that took it for a plain file would hang here
         // instead of failing.
         std::filesystem::remove(tmp_.At("C/VORN/qrvornky.ini"));
         ASSERT_EQ(::mkfifo(tmp_.At("C/VORN/qrvornky.ini").c_str(), 0644), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    common::TestHost host(*root_);
    common::Bxmr b(host);
    FakeScreens screens;
    EXPECT_EQ(Main(b, screens, ""), StartOutcome::kEnded);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "初期化ファイルが読み込めません\rファイル:Qrvorky.ini\rセクション:Directory");
    EXPECT_EQ(host.boxes[0].style, 16);
    EXPECT_TRUE(host.ended);
  }
}

TEST_F(Startup, MissingDriveMaxLeavesNoDriveAndTheProbeEnds) {
  common::Settings s = common::DefaultSettings();
  // With the section empty no drive is chosen. The data directory is then an empty drive plus
  // \BXMR, and the probe finds no makers' file under it.
  s["CDROM"].clear();
  WriteSettings(s);
  EXPECT_EQ(Run(), StartOutcome::kEnded);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "初期化ファイルが読み込めません\rファイル:qrvornky.ini\rセクション:CDROM");
  // Compared as a prefix, since the status after "Code= " is left open here.
  EXPECT_EQ(
      texts[1].rfind("[ファイル・オープン]\rＣＤ－ＲＯＭドライブを確認してください\rCode= ", 0),
      0u);
  EXPECT_EQ(b_->g.gstrDataDir, "\\BXMR");
  // The record manager was stopped.
  std::string none;
  std::int32_t len = 0;
  // The arguments just complete the call. What counts is that the stopped manager answers inactive
  // instead of looking for a record.
  EXPECT_EQ(b_->g.btr->Call(recmgr::kOpGetFirst, b_->g.gbytPosBlock, b_->g.gudtMkrnm.span(), len,
                            none, 0, 0),
            recmgr::kStatusInactive);
}

TEST_F(Startup, UnusableDriveMaxEndsWithoutAMessageOfItsOwn) {
  common::Settings s = common::DefaultSettings();
  // The key is there but holds no number, so no settings box comes; the one box is the probe's.
  s["CDROM"]["Drive_Max"] = "none";
  WriteSettings(s);
  EXPECT_EQ(Run(), StartOutcome::kEnded);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text.rfind("[ファイル・オープン]", 0), 0u);
}

// Missing, the open box with its status; there but damaged (cut, emptied), the box names the
// file by its Windows path as well.
TEST_F(Startup, MakersFileThatCannotBeOpenedEndsWithTheOpenBox) {
  // Read before the loop, because each case removes the file or puts a damaged one in its place.
  const std::string whole = tmp_.Read("Q/BXMR/MKRNM.BTR");
  const std::string open_box =
      "[ファイル・オープン]\rＣＤ－ＲＯＭドライブを確認してください\rCode= ";
  const std::string damaged = open_box + "2\r該当ファイル(Q:\\BXMR\\MKRNM.BTR)が不正です";
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: removed
    std::string box;
  };
  const Case cases[] = {
      {"missing", std::nullopt, open_box + "12\r該当ファイル(Q:\\BXMR\\MKRNM.BTR)がありません"},
      {"cut by a byte", whole.substr(0, whole.size() - 1), damaged},
      {"emptied", std::string(), damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tmp_.At("Q/BXMR/MKRNM.BTR"));
    if (c.file) tmp_.Write("Q/BXMR/MKRNM.BTR", *c.file);
    host_->boxes.clear();
    screens_.steps.clear();
    // Drops the record manager of the case before, so that neither its stopped state nor anything
    // it read from the old file can answer for this one.
    b_->g.btr.reset();
    EXPECT_EQ(Run(), StartOutcome::kEnded);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, c.box);
    EXPECT_EQ(host_->boxes[0].style, 16);
    // The probe runs after the start-up window shows and before the main window loads, so on this
    // path the list ends after its first step.
    EXPECT_EQ(screens_.steps, std::vector<std::string>{"startup shown"});
  }
}

TEST_F(Startup, CatalogueDriveIsTheNewestBxmrFolder) {
  struct Case {
    const char* name;
    common::Settings::mapped_type cdrom;
    int q_age, r_age;  // seconds relative to now; 0: no such folder
    const char* want;  // nullptr: the drive box ends the program
    // Boxes about missing settings, not counting the drive box that ends the program.
    int setting_boxes;
  };
  // The time nearest to now wins: with Q: at -100 and R: at -10 the answer is R:, without the
  // backslash its setting has. In the 1.4 case R: is newer at -1, yet Q: is taken, because 1.4
  // becomes 1 and Drive2 is not looked at. With 32767 the count is held at 26, and the 25 missing
  // keys still make a single box.
  const Case cases[] = {
      {"newer second",
       {{"Drive_Max", "2"}, {"Drive1", "Q:"}, {"Drive2", "R:\\"}},
       -100,
       -10,
       "R:\\BXMR",
       0},
      {"newer first",
       {{"Drive_Max", "2"}, {"Drive1", "Q:"}, {"Drive2", "R:\\"}},
       -10,
       -100,
       "Q:\\BXMR",
       0},
      {"equal times keep the first",
       {{"Drive_Max", "2"}, {"Drive1", "R:"}, {"Drive2", "Q:"}},
       -50,
       -50,
       "R:\\BXMR",
       0},
      {"a missing folder is skipped",
       {{"Drive_Max", "2"}, {"Drive1", "R:"}, {"Drive2", "Q:"}},
       -50,
       0,
       "Q:\\BXMR",
       0},
      {"a missing key is reported", {{"Drive_Max", "2"}, {"Drive2", "Q:"}}, -50, 0, "Q:\\BXMR", 1},
      {"no drive holds the catalogue", {{"Drive_Max", "1"}, {"Drive1", "R:"}}, 0, 0, nullptr, 0},
      {"a missing Drive1 is the current drive's root, newest here",
       {{"Drive_Max", "2"}, {"Drive2", "Q:"}},
       -50,
       0,
       nullptr,
       1},
      {"1.4 rounds to one drive",
       {{"Drive_Max", "1.4"}, {"Drive1", "Q:"}, {"Drive2", "R:"}},
       -10,
       -1,
       "Q:\\BXMR",
       0},
      {"more drives than letters count as 26: the missing Drive2 to Drive26 in one box",
       {{"Drive_Max", "32767"}, {"Drive1", "Q:"}},
       -10,
       0,
       "Q:\\BXMR",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both drives are built anew, since a folder left by an earlier case would compete by its
    // time. The roots stay without a BXMR folder where the age is 0.
    std::filesystem::remove_all(tmp_.At("Q"));
    std::filesystem::remove_all(tmp_.At("R"));
    std::filesystem::create_directories(tmp_.At("Q"));
    std::filesystem::create_directories(tmp_.At("R"));
    if (c.q_age) {
      // The file is written before the time is set; the other way round, the folder would count as
      // changed just now.
      WriteRecords("Q/BXMR/MKRNM.BTR", "MKRNM.BTR", {});
      SetFolderTime("Q/BXMR", c.q_age);
    }
    std::filesystem::remove_all(tmp_.At("C/BXMR"));
    // The case is picked by the start of its name, so renaming it would leave out the folder on
    // C:. At one second old that folder beats Q: at fifty, but it belongs to no named drive, and
    // the drive box follows.
    if (std::string(c.name).rfind("a missing Drive1", 0) == 0) {
      std::filesystem::create_directories(tmp_.At("C/BXMR"));
      SetFolderTime("C/BXMR", -1);
    }
    if (c.r_age) {
      WriteRecords("R/BXMR/MKRNM.BTR", "MKRNM.BTR", {});
      SetFolderTime("R/BXMR", c.r_age);
    }
    common::Settings s = common::DefaultSettings();
    s["CDROM"] = c.cdrom;
    WriteSettings(s);
    common::TestHost host(*root_);
    common::Bxmr b(host);
    // Set by hand because GetCDDrive is called without Main, which otherwise fills in the Windows
    // directory and the settings file's name first.
    b.g.gstrWinDir = "C:\\WINDOWS\\";
    b.g.gstrKeyIni = "qrvornky.ini";
    std::optional<std::string> drive = GetCDDrive(b);
    if (c.want == nullptr) {
      EXPECT_FALSE(drive.has_value());
      ASSERT_EQ(static_cast<int>(host.boxes.size()), 1 + c.setting_boxes);
      // The drive box comes after any settings box, so it is the last one.
      EXPECT_EQ(host.boxes.back().text, "ＣＤＲＯＭドライブを確定できません\r終了します");
    } else {
      ASSERT_TRUE(drive.has_value());
      // The drive comes back as letter and colon alone, so adding \BXMR gives the data directory
      // without a double backslash.
      EXPECT_EQ(*drive + "\\BXMR", c.want);
      EXPECT_EQ(static_cast<int>(host.boxes.size()), c.setting_boxes);
    }
  }
}

// Hand-over needs VORNDir to be C:\USR\VORN, in any letter case and with or without a last
// backslash. There, of the cases below, just MultiScreen 1 together with User_Class 1 turns it
// off. In another folder User_Class 2 does not turn it on.
TEST_F(Startup, HandOverMode) {
  struct Case {
    const char* multi;  // nullptr: missing
    const char* user_class;
    const char* vorn_dir;
    bool hand_over;
  };
  const Case cases[] = {
      {nullptr, "1", "C:\\USR\\VORN\\", true},  // User_Class is not read
      {"0", "2", "c:\\usr\\vorn", true},       {"1", "3", "C:\\USR\\VORN", true},
      {"1", "", "C:\\USR\\VORN", true},        {"1", "1", "C:\\USR\\VORN", false},
      {"1", "2", "C:\\VORN", false},
  };
  std::filesystem::create_directories(tmp_.At("C/USR/VORN"));
  // The start makes its work database from the template in VORNDir, so the second folder needs one
  // as well.
  std::filesystem::copy_file(TemplatePath(), tmp_.At("C/USR/VORN/BEX1.MDB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vorn_dir) + " " + c.user_class);
    common::Settings s = common::DefaultSettings();
    s["Directory"]["VORNDir"] = c.vorn_dir;
    s["ExtApp"]["User_Class"] = c.user_class;
    if (c.multi) {
      s["Condition"]["MultiScreen"] = c.multi;
    } else {
      s["Condition"].erase("MultiScreen");
    }
    WriteSettings(s);
    common::TestHost host(*root_);
    common::Bxmr b(host);
    FakeScreens screens;
    ASSERT_EQ(Main(b, screens, ""), StartOutcome::kRunning);
    EXPECT_EQ(b.g.gblnHandOver, c.hand_over);
    // The settings hold User_Class 1 in this case, so an empty value shows that the key was passed
    // over and not that it was missing.
    if (!c.multi) {
      EXPECT_EQ(b.g.gstrUserClass, "");
    }
    // Closes the work database before the next case starts on the same installation.
    b.g.gdbWork.Close();
  }
}

TEST_F(Startup, SingleCopyRule) {
  common::Settings s = common::DefaultSettings();
  s["Condition"]["MultiScreen"] = "0";
  WriteSettings(s);
  // The host is told to report another running copy; no second process is started.
  host_->previous_instance = true;
  EXPECT_EQ(Run(), StartOutcome::kEnded);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "ＢＸＭＲＷＩＮが既に起動しています。");
  EXPECT_EQ(host_->boxes[0].style, 48);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows");
  // The refusal comes before the start-up window, so no step is recorded.
  EXPECT_TRUE(screens_.steps.empty());
  // The refused start leaves no copy behind, and its slot is free again.
  EXPECT_FALSE(tmp_.Exists("C/VORN/BEX_1.MDB"));
  EXPECT_FALSE(workdb::IsHeldByLiveProgram(tmp_.At("C/VORN/BEX_1.MDB")));
  // MultiScreen 1 lets the second copy run.
  s["Condition"]["MultiScreen"] = "1";
  WriteSettings(s);
  // A new host, since the first one still holds the refusal box.
  common::TestHost host(*root_);
  host.previous_instance = true;
  common::Bxmr b(host);
  FakeScreens screens;
  EXPECT_EQ(Main(b, screens, ""), StartOutcome::kRunning);
}

// A Windows folder that is not there is told as one without the settings file that names the
// installation: the same boxes, and the same end; never an end without a word.
TEST_F(Startup, AMissingWindowsFolderIsToldAsOneWithoutItsSettingsFile) {
  // The first start loses just the settings file and supplies the boxes to expect; the second
  // loses the folder around it.
  std::filesystem::remove(tmp_.At("C/WINDOWS/QVINST.INI"));
  EXPECT_EQ(Run(), StartOutcome::kEnded);
  const std::vector<std::string> without_settings = BoxTexts();
  ASSERT_FALSE(without_settings.empty());
  // Makes sure the expected list really begins with the settings box, so that two starts failing
  // alike for some other reason do not pass.
  EXPECT_NE(without_settings[0].find("初期化ファイルが読み込めません"), std::string::npos);

  std::filesystem::remove_all(tmp_.At("C/WINDOWS"));
  common::TestHost host(*root_);
  common::Bxmr b(host);
  FakeScreens screens;
  EXPECT_EQ(Main(b, screens, ""), StartOutcome::kEnded);
  std::vector<std::string> boxes;
  for (const common::Box& box : host.boxes) boxes.push_back(box.text);
  // Texts, number and order must all agree with the first start.
  EXPECT_EQ(boxes, without_settings);
  EXPECT_EQ(host.ended, host_->ended);
  EXPECT_TRUE(screens.steps.empty());
}

TEST_F(Startup, EmptyOnlineWritesItsDefaultsToTheLayoutFileOnly) {
  // Points the installation at C:\INST while VORNDir stays at C:\VORN. The settings read and the
  // layout file written are then two files of the same name in different folders, and a write to
  // the wrong one shows.
  tmp_.Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\nInstall=C:\\INST\r\n");
  common::Settings s = common::DefaultSettings();
  // Two blanks count as an empty value, so the default is used.
  s["Condition"]["Online"] = "  ";
  std::string text;
  // The settings text is built here instead of by WriteSettings, to place it under C:\INST and to
  // keep its exact bytes for the comparison at the end.
  for (const auto& [section, keys] : s) {
    text += "[" + section + "]\r\n";
    for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
  }
  tmp_.Write("C/INST/qrvornky.ini", text);
  ASSERT_EQ(Run(), StartOutcome::kRunning);
  EXPECT_EQ(b_->g.gstrOnline, "DORVALIX");
  EXPECT_EQ(common::ReadVornDirIni(*b_, "Condition", "Online"), "DORVALIX");
  // The program path is made from VORNDir, not from the install folder.
  EXPECT_EQ(common::ReadVornDirIni(*b_, "Condition", "OnlineExe"), "C:\\VORN\\VORN2ONL.Exe");
  EXPECT_EQ(tmp_.Read("C/INST/qrvornky.ini"), text);
}

TEST_F(Startup, HandOverOutputIsEmptiedAtEveryStart) {
  tmp_.Write("C/SEND/BEX_OUT.DAT", "line\r\n");
  ASSERT_EQ(Run(), StartOutcome::kRunning);
  EXPECT_EQ(tmp_.Read("C/SEND/BEX_OUT.DAT"), "");
  // Lets go of the work database before a second program state starts on the same installation.
  b_->g.gdbWork.Close();

  // A link planted in its place in the send folder, which other programs write too, is not
  // emptied through: the file it points to stays as it was.
  std::filesystem::remove(tmp_.At("C/SEND/BEX_OUT.DAT"));
  tmp_.Write("outside.txt", "precious\r\n");
  ASSERT_EQ(::symlink(tmp_.At("outside.txt").c_str(), tmp_.At("C/SEND/BEX_OUT.DAT").c_str()), 0);
  common::TestHost host(*root_);
  common::Bxmr b(host);
  FakeScreens screens;
  ASSERT_EQ(Main(b, screens, ""), StartOutcome::kRunning);
  EXPECT_EQ(tmp_.Read("outside.txt"), "precious\r\n");
  b.g.gdbWork.Close();
}

// What a run killed while writing left (the temporary file of a settings save, of an order
// file, of a print into the printer folder) goes at the next start, whatever process id its
// name holds: a killed run's id may be one that a program has now, this start's own included
// (it stayed for ever). A temporary file that a writer holds stays, though its id names no
// process here: a program of another machine or container that shares the folder writes it.
// So do the files themselves and other programs' files of a like name. (A print's temporary
// file went only at the next print into that folder.)
TEST_F(Startup, LeftoversOfAKilledRunGoAtTheNextStart) {
  // Process ids that name no running process: each child ends at once and is waited for.
  std::vector<std::string> dead;
  for (int i = 0; i < 2; ++i) {
    pid_t gone = ::fork();
    // _exit leaves without the exit handlers and buffered output that the child inherited from the
    // test program.
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its id and would look alive.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    dead.push_back(".tmp" + std::to_string(gone));
  }
  // This process is alive, so a clean-up that went by the id alone would keep the file with this
  // name.
  const std::string mine = ".tmp" + std::to_string(::getpid());
  const std::vector<std::string> removed = {"C/VORN/qrvornky.ini" + dead[0],
                                            "C/SEND/download.vrn" + dead[0],
                                            "C/SEND/tobisaki.dat" + dead[0],
                                            "C/SEND/send2.dat" + dead[0],
                                            "C/SEND/download.vrn.tmp1",
                                            "PRINTS/WBEX01-001.pdf" + dead[0],
                                            "PRINTS/WBEX01-003.pdf" + mine,
                                            "PRINTS/illustration-002.pdf" + dead[0],
                                            "PRINTS/print-20260105-100000-001.pdf" + dead[0]};
  // Told apart from the files to be removed by their locks, not by their ids, which are just as
  // dead. The second id keeps the names different from those above.
  const std::vector<std::string> held = {"C/VORN/qrvornky.ini" + dead[1],
                                         "C/SEND/download.vrn" + dead[1],
                                         "PRINTS/WBEX01-002.pdf" + dead[1]};
  // A temporary ending is not enough: uoe.dat and notes.txt carry one too, but are not names that
  // the start clears.
  const std::vector<std::string> kept = {"C/SEND/uoe.dat" + dead[0], "C/SEND/BEX_IN.DAT",
                                         "C/VORN/qrvornky.ini", "PRINTS/WBEX01-001.pdf",
                                         "PRINTS/notes.txt" + dead[0]};
  for (const std::string& f : removed) tmp_.Write(f, "cut");
  std::vector<int> writers;
  for (const std::string& f : held) {
    tmp_.Write(f, "being written");
    // Its writer's lock, as another program holds it.
    writers.push_back(::open(tmp_.At(f).c_str(), O_RDWR));
    // Zeroed, the lock covers the whole file from its start, and the process id is 0, as this kind
    // of lock demands.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // The lock belongs to the open file, not to the process. An ordinary record lock would not
    // stand in the way of a start that runs in this same process, and the files would look free.
    ASSERT_EQ(::fcntl(writers.back(), F_OFD_SETLK, &lock), 0) << f;
  }
  for (const std::string& f : kept) {
    // Files that the installation already has, such as the settings file, must keep their
    // contents, or the start would fail for another reason.
    if (!tmp_.Exists(f)) tmp_.Write(f, "kept");
  }
  ::setenv("BXMR_PRINTER_DIR", tmp_.At("PRINTS").c_str(), 1);
  // The outcome is kept and checked later, because a failing ASSERT returns at once and would
  // leave the environment variable set and the files open.
  const StartOutcome started = Run();
  ::unsetenv("BXMR_PRINTER_DIR");
  // Closing the files drops their locks, so this has to wait until the start is over.
  for (int fd : writers) ::close(fd);
  ASSERT_EQ(started, StartOutcome::kRunning);
  for (const std::string& f : removed) EXPECT_FALSE(tmp_.Exists(f)) << f;
  for (const std::string& f : held) EXPECT_TRUE(tmp_.Exists(f)) << f;
  for (const std::string& f : kept) EXPECT_TRUE(tmp_.Exists(f)) << f;
}

// The first two cases hold the same input and differ in the folder alone, so the empty boxes of
// the first come from the mode and not from the contents.
TEST_F(Startup, HandOverInputFillsTheVehicleBoxesOnlyInHandOverMode) {
  struct Case {
    bool hand_over;
    const char* contents;
  };
  const Case cases[] = {
      {false, "123456789\r\n99999\r\n"},
      {true, "123456789\r\n99999\r\n"},
      {true, "123456789\r99999\r"},  // lines that end in CR alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    common::Settings s = common::DefaultSettings();
    s["Directory"]["VORNDir"] = c.hand_over ? "C:\\USR\\VORN" : "C:\\VORN";
    s["Directory"]["SendDir"] = "C:\\SEND";  // no trailing separator: one is inserted
    // A class other than 1 leaves the folder to decide the mode.
    s["ExtApp"]["User_Class"] = "2";
    WriteSettings(s);
    std::filesystem::create_directories(tmp_.At("C/USR/VORN"));
    // The folder and its template stay from case to case, and copying over an existing file would
    // otherwise throw.
    std::filesystem::copy_file(TemplatePath(), tmp_.At("C/USR/VORN/BEX1.MDB"),
                               std::filesystem::copy_options::skip_existing);
    tmp_.Write("C/SEND/BEX_IN.DAT", c.contents);
    common::TestHost host(*root_);
    common::Bxmr b(host);
    FakeScreens screens;
    ASSERT_EQ(Main(b, screens, ""), StartOutcome::kRunning);
    if (c.hand_over) {
      // Nine digits split into five and four: 12345 and 6789.
      EXPECT_EQ(screens.boxes["txtRuibetu1"], "12345");
      EXPECT_EQ(screens.boxes["txtRuibetu2"], "6789");
    } else {
      EXPECT_TRUE(screens.boxes.empty());
    }
    // Unlike the output file, the input file is left as it was after being read.
    EXPECT_EQ(tmp_.Read("C/SEND/BEX_IN.DAT"), c.contents);
  }
}

TEST_F(Startup, HandOverInputThatIsNoHandOverLineFillsNothingAndHoldsNothingUp) {
  // A FIFO in the file's place would wait for a writer for ever; a first line of megabytes was
  // read whole. Neither fills a box; a long line within the bound still counts by its length.
  struct Case {
    const char* what;
    std::string contents;  // empty: a FIFO
    bool fills;
  };
  const Case cases[] = {
      {"a FIFO", "", false},
      {"nine digits and blanks, 5,000 bytes in all", "123456789" + std::string(4991, ' '), false},
      {"nine digits and blanks, 200 bytes in all", "123456789" + std::string(191, ' '), true},
  };
  common::Settings s = common::DefaultSettings();
  s["Directory"]["VORNDir"] = "C:\\USR\\VORN";
  s["ExtApp"]["User_Class"] = "2";
  WriteSettings(s);
  std::filesystem::create_directories(tmp_.At("C/USR/VORN"));
  std::filesystem::copy_file(TemplatePath(), tmp_.At("C/USR/VORN/BEX1.MDB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first, because mkfifo needs a free name and because opening a FIFO left by the case
    // before for writing would wait for a reader.
    std::filesystem::remove(tmp_.At("C/SEND/BEX_IN.DAT"));
    if (c.contents.empty()) {
      ASSERT_EQ(::mkfifo(tmp_.At("C/SEND/BEX_IN.DAT").c_str(), 0644), 0);
    } else {
      // The line end comes on top of the bytes counted in the case names.
      tmp_.Write("C/SEND/BEX_IN.DAT", c.contents + "\r\n");
    }
    common::TestHost host(*root_);
    common::Bxmr b(host);
    FakeScreens screens;
    ASSERT_EQ(Main(b, screens, ""), StartOutcome::kRunning);
    // Looks for the key instead of reading it with [], which would add the box.
    EXPECT_EQ(screens.boxes.count("txtRuibetu1"), c.fills ? 1u : 0u);
    b.g.gdbWork.Close();
  }
}

// The line's form decides where its fields lie; the line itself carries no mark for it. In the
// shorter form the second number has three places and is filled up to four with a zero, so
// 12345678 gives 12345 and 0678. In the longer one it has four.
TEST(ParseHandOverLine, Forms) {
  struct Case {
    std::string line;
    const char* r1;  // nullptr: not set
    const char* r2;
    const char* code;
  };
  // 9 + 7 + 11 = 27 characters here and 8 + 7 + 11 = 26 in the next line. The type code follows
  // nine or eight places for the number, which are blank in both.
  const std::string type_a = std::string(9, ' ') + "ABC-123" + std::string(11, ' ');  // 27
  const std::string type_b = std::string(8, ' ') + " XYZ-9 " + std::string(11, ' ');  // 26
  // Places count from the start of the line, leading blanks included: "  12345678 " gives "  123"
  // and then 456, filled up to 0456. Lines of seven characters or of blanks alone set no field.
  const Case cases[] = {
      {"123456789", "12345", "6789", nullptr},
      {"12345678", "12345", "0678", nullptr},
      {"  12345678 ", "  123", "0456", nullptr},
      {"12345678" + std::string(56, ' '), "12345", "0678", nullptr},   // form B, 64
      {"123456789" + std::string(56, ' '), "12345", "6789", nullptr},  // form A, 65
      {type_a, nullptr, nullptr, "ABC-123"},
      {type_b, nullptr, nullptr, "XYZ-9"},
      {"12345AB", nullptr, nullptr, nullptr},
      {std::string(27, ' '), nullptr, nullptr, nullptr},
      {"1234567AB", "12345", "67AB", nullptr},
      {"12345ABC", "12345", "ABC", nullptr},  // not a number: unchanged
      // Control bytes count as blanks in their places: none reaches a box.
      {"12345\x01\x02" "89", "12345", "  89", nullptr},
      {"123456789\x1A", "12345", "6789", nullptr},  // a DOS end-of-file mark after the line
      {std::string(9, ' ') + "ABC\t123" + std::string(10, ' '), nullptr, nullptr, "ABC 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.line + "'");
    HandOverFields f = ParseHandOverLine(c.line);
    // A field that is not set differs from an empty one, since the screens fill a box just for a
    // field that is set.
    EXPECT_EQ(f.ruibetu1.has_value(), c.r1 != nullptr);
    if (c.r1) {
      EXPECT_EQ(*f.ruibetu1, c.r1);
    }
    EXPECT_EQ(f.ruibetu2.has_value(), c.r2 != nullptr);
    if (c.r2) {
      EXPECT_EQ(*f.ruibetu2, c.r2);
    }
    EXPECT_EQ(f.car_type_code.has_value(), c.code != nullptr);
    if (c.code) {
      EXPECT_EQ(*f.car_type_code, c.code);
    }
  }
}

// Calls ShowError on an empty root, with no installation, for the box and the ending that belong
// to each code. Code 42 stands for the unknown ones: no box, and the program goes on.
TEST(ShowError, Table) {
  common::TempRoot tmp;
  winapi::Root root(tmp.dir());
  struct Case {
    int code;
    const char* want;  // nullptr: no box
    bool ends;
  };
  // T is the detail text passed in. Most of the texts carry it at their end, but the one for 1100
  // leaves it out.
  const Case cases[] = {
      {1000, "初期化ファイルが読み込めません\rT", false},
      {1100, "初期化ファイルに書き込めません", true},
      {2000, "車名の該当データが見つかりません．\rCode=T", false},
      {5000, "Btrieveオープン・エラーです\r終了します．ErrCode= T", true},
      {5001, "Btrieveクローズ・エラーです\r終了します．ErrCode= T", true},
      {5100, "BtrieveError\rCode= T", false},
      {6000, "テーブルの削除ができませんでした\rErrCode= T", false},
      {42, nullptr, false},
  };
  for (const Case& c : cases) {
    common::TestHost host(root);
    common::Bxmr b(host);
    // The return value and the host must agree: true means that the program was ended.
    EXPECT_EQ(ShowError(b, c.code, "T"), c.ends) << c.code;
    EXPECT_EQ(host.ended, c.ends) << c.code;
    if (c.want == nullptr) {
      EXPECT_TRUE(host.boxes.empty());
      // With no box there is nothing further to compare.
      continue;
    }
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, c.want);
    EXPECT_EQ(host.boxes[0].style, 16);
    EXPECT_EQ(host.boxes[0].title, "BEXMORA for Windows");
  }
}

}  // namespace
}  // namespace startup
