// Process and window utilities through the test host's process and window lists.
#include "main/startup/bas_hto_i.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main/startup/fwbxmr00.h"
#include "tests/main/installation.h"

namespace startup {
namespace {

class Utilities : public common::Installation {
 protected:
  void SetUp() override {
    common::Installation::SetUp();
    b_->g.gstrWinDir = "C:\\WINDOWS\\";
    b_->g.gstrKeyIni = "qrvornky.ini";
    b_->g.gstrVornDir = "C:\\VORN";
  }
};

TEST_F(Utilities, OrderEntryProgramIsFoundByTheEndOfItsName) {
  struct Case {
    const char* exe;
    bool running;
  };
  const Case cases[] = {
      {"UOE.EXE", true},   {"uoe.exe", true}, {"Uoe", true},   {"MYUOE.EXE", true},
      {"UOE2.EXE", false}, {"UOEX", false},   {"bash", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    host_->started.clear();
    host_->processes = {{1, "init"}, {4242, c.exe}};
    EXPECT_EQ(ProcessUoeCheck(*b_), !c.running);
    if (c.running) {
      EXPECT_TRUE(host_->started.empty());
    } else {
      ASSERT_EQ(host_->started.size(), 1u);
      EXPECT_EQ(host_->started[0], std::vector<std::string>{"C:\\VORN\\UOE\\UOE.EXE"});
    }
  }
  // The path is the same with a trailing separator.
  b_->g.gstrVornDir = "C:\\VORN\\";
  host_->started.clear();
  ProcessUoeCheck(*b_);
  ASSERT_EQ(host_->started.size(), 1u);
  EXPECT_EQ(host_->started[0], std::vector<std::string>{"C:\\VORN\\UOE\\UOE.EXE"});
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Utilities, OrderEntryCheckFailures) {
  host_->processes_ok = false;
  EXPECT_FALSE(ProcessUoeCheck(*b_));
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "失敗");
  EXPECT_EQ(host_->boxes[0].style, 64);
  EXPECT_EQ(host_->boxes[0].title, "確認");
  EXPECT_TRUE(host_->started.empty());

  // The start's failure box carries the program's title, as its other boxes do.
  b_->g.gstrTitle = "BEXMORA for Windows [1]";
  host_->boxes.clear();
  host_->processes_ok = true;
  host_->processes = {{1, "init"}};
  host_->start_status = core::Status(53, "C:\\VORN\\UOE\\UOE.EXE: program not found");
  EXPECT_FALSE(ProcessUoeCheck(*b_));
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "「C:\\VORN\\UOE\\UOE.EXE」でエラーが発生しました。\rErrCode= 53");
  EXPECT_EQ(host_->boxes[0].style, 16);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [1]");
}

// An order-entry program that cannot start is told in the program's words, naming the program
// by its Windows path: one that is not there, one without execute permission, and a program of
// another system.
TEST_F(Utilities, AnOrderEntryProgramThatCannotStartIsToldInTheClerksWords) {
  host_->real_starts = true;
  host_->processes = {{1, "init"}};
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    std::filesystem::perms perms;
    const char* box;
  };
  const std::filesystem::perms all = std::filesystem::perms::owner_all |
                                     std::filesystem::perms::group_all |
                                     std::filesystem::perms::others_all;
  const Case cases[] = {
      {"missing", nullptr, all,
       "「C:\\VORN\\UOE\\UOE.EXE」またはそのフォルダが見つかりません。\rErrCode= 53"},
      {"not executable", "#!/bin/sh\nexit 0\n",
       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
       "「C:\\VORN\\UOE\\UOE.EXE」へのアクセスが拒否されました。\rErrCode= 70"},
      {"a Windows program", "MZ\x90\x00\x03\x00\x00\x00", all,
       "「C:\\VORN\\UOE\\UOE.EXE」は実行できるプログラムではありません。\rErrCode= 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->boxes.clear();
    std::filesystem::remove(tmp_.At("C/VORN/UOE/UOE.EXE"));
    if (c.content != nullptr) {
      tmp_.Write("C/VORN/UOE/UOE.EXE", c.content);
      std::filesystem::permissions(tmp_.At("C/VORN/UOE/UOE.EXE"), c.perms);
    }
    EXPECT_FALSE(ProcessUoeCheck(*b_));
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, c.box);
    EXPECT_EQ(host_->boxes[0].style, 16);
  }
}

// On a machine that several clerks share, another user's programs are out of reach of this
// user's exchange: they count as not running, this user's own as running.
TEST_F(Utilities, OnlyProgramsOfThisUserRun) {
  struct Case {
    bool this_user;
    bool running;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.this_user ? "this user's" : "another user's");
    host_->started.clear();
    host_->processes = {{1, "init"}, {4242, "UOE.EXE", c.this_user},
                        {4243, "C:\\HARROW\\HRW.EXE", c.this_user}};
    EXPECT_EQ(ProcessUoeCheck(*b_), !c.running);
    EXPECT_EQ(host_->started.empty(), c.running);
    EXPECT_EQ(IsProcessRunning(*b_, "HRW.EXE"), c.running);
  }
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Utilities, IsProcessRunningComparesBaseNames) {
  host_->processes = {{7, "VORN2ONL.EXE"}, {8, "Bxmrwin"}, {9, "C:\\HARROW\\HRW.EXE"}};
  const std::pair<const char*, bool> cases[] = {
      {"VORN2ONL", true},  {"vorn2onl.exe", true}, {"BXMRWIN.EXE", true},
      {"D:\\ONLINE\\HRW.exe", true},
      // A name that is only part of a running program's name is another program.
      {"2ONL", false},     {"VORN", false},        {"UOE", false},       {"", false}};
  for (const auto& [name, want] : cases) EXPECT_EQ(IsProcessRunning(*b_, name), want) << name;
}

TEST_F(Utilities, HarrowModeAndHandheldFolder) {
  const std::tuple<const char*, const char*, bool> cases[] = {{"2", "HARROW", true},
                                                              {"2", "harrow", true},
                                                              {"1", "HARROW", false},
                                                              {"2", "DORVALIX", false},
                                                              {"", "HARROW", false}};
  for (const auto& [send, online, want] : cases) {
    b_->g.gstrSendClass = send;
    b_->g.gstrOnline = online;
    EXPECT_EQ(IsHarrowMode(*b_), want) << send << " " << online;
  }
  EXPECT_FALSE(HandheldFolderExists(*b_));
  std::filesystem::create_directories(tmp_.At("C/Quorin/RX-Pocket"));
  EXPECT_TRUE(HandheldFolderExists(*b_));
}

TEST_F(Utilities, CatalogueWindowIsActivatedOrTheProgramStarted) {
  host_->windows = {
      {10, "qva010 quorin vorn for windows [1]", "cls", "VORNWIN", 99, true},  // has a parent
      {11, "", "untitled", "", 0, true},
      {12, "QVA010 Quorin Vorn for Windows [1]", "cls", "VORNWIN", 0, false},  // hidden
      {13, "QVA010 QUORIN VORN FOR WINDOWS [1]", "cls", "VORNWIN", 0, true},
  };
  host_->iconic = {13};
  EXPECT_TRUE(ActivateOrStartCatalog(*b_, "C:\\VORN\\VORNWIN.EXE"));
  EXPECT_EQ(host_->restored, std::vector<std::uint64_t>{13});
  EXPECT_EQ(host_->activated, std::vector<std::uint64_t>{13});
  EXPECT_TRUE(host_->started.empty());
  // The untitled window's entry was taken by the next window.
  ASSERT_EQ(b_->g.gudtWindows.size(), 3u);
  EXPECT_EQ(b_->g.gudtWindows[1].hwnd, 12u);

  host_->windows.pop_back();
  EXPECT_TRUE(ActivateOrStartCatalog(*b_, "C:\\VORN\\VORNWIN.EXE"));
  ASSERT_EQ(host_->started.size(), 1u);
  EXPECT_EQ(host_->started[0], (std::vector<std::string>{"C:\\VORN\\VORNWIN.EXE", "QVSTRT"}));

  host_->windows_ok = false;
  EXPECT_FALSE(ActivateOrStartCatalog(*b_, "C:\\VORN\\VORNWIN.EXE"));
}

TEST_F(Utilities, FileNameOnly) {
  EXPECT_EQ(FileNameOnly(std::string("C:\\A\\B\\UOE.EXE\0junk", 20)), "UOE.EXE");
  EXPECT_EQ(FileNameOnly("UOE.EXE"), "UOE.EXE");
  EXPECT_EQ(FileNameOnly("C:\\A\\"), "");
}

TEST_F(Utilities, CdDriveList) {
  common::Settings s = common::DefaultSettings();
  s["CDROM"] = {{"Drive_Max", "2"}, {"Drive1", "D:"}, {"Drive2", "E:\\"}};
  WriteSettings(s);
  std::int16_t count = -1;
  std::string list = "x";
  GetCDDriveList(*b_, count, list);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list, "D:\\*E:\\*");
  EXPECT_TRUE(host_->boxes.empty());

  s["CDROM"] = {{"Drive_Max", "3"}, {"Drive1", "D:"}, {"Drive3", "F:"}};
  WriteSettings(s);
  GetCDDriveList(*b_, count, list);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list, "D:\\*F:\\*");
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "初期化ファイルが読み込めません\rファイル:qrvornky.ini\rセクション:CDROM");

  // Without Drive_Max the list is empty; the section's box was shown in this run already.
  s["CDROM"].clear();
  WriteSettings(s);
  host_->boxes.clear();
  GetCDDriveList(*b_, count, list);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, "");
  EXPECT_TRUE(host_->boxes.empty());
}

// A Drive_Max far beyond the drive letters asks for no more keys than there are letters, as
// the start-up does. The keys missing among them are told once in the run: the start-up, every
// F5 and every opening of the alternative screen read them again.
TEST_F(Utilities, CdDriveListReadsNoMoreDrivesThanLettersAndTellsTheMissingOnesOnce) {
  common::Settings s = common::DefaultSettings();
  s["CDROM"] = {{"Drive_Max", "26"}, {"Drive1", "Q:"}, {"Drive26", "Z:\\"}, {"Drive27", "Y:"}};
  WriteSettings(s);
  ASSERT_EQ(GetCDDrive(*b_), "Q:");
  for (const char* max : {"26", "100", "32767"}) {
    SCOPED_TRACE(max);
    s["CDROM"]["Drive_Max"] = max;
    WriteSettings(s);
    std::int16_t count = 0;
    std::string list;
    GetCDDriveList(*b_, count, list);
    EXPECT_EQ(count, std::stoi(max));
    EXPECT_EQ(list, "Q:\\*Z:\\*");
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "初期化ファイルが読み込めません\rファイル:qrvornky.ini\rセクション:CDROM");
}

// A [CDROM] section without its Drive_Max key is told once in the run too, not again at every
// F5 and every opening of the alternative screen.
TEST_F(Utilities, ACdDriveListWithoutItsCountIsToldOnce) {
  common::Settings s = common::DefaultSettings();
  s["CDROM"] = {{"Drive1", "Q:"}};
  WriteSettings(s);
  EXPECT_EQ(GetCDDrive(*b_), "");
  for (int read = 0; read < 3; ++read) {
    std::int16_t count = -1;
    std::string list = "x";
    GetCDDriveList(*b_, count, list);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, "");
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "初期化ファイルが読み込めません\rファイル:qrvornky.ini\rセクション:CDROM");
}

}  // namespace
}  // namespace startup
