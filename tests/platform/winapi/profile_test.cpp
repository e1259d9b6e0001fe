/*
 * Checks reading and writing of INI files through the profile functions, on Shift-JIS files in a
 * throwaway drive tree. The fixture stores a file from UTF-8 text, reads values through the
 * function under test and gives the whole file back as UTF-8, so a write can be compared line for
 * line. Later tests cover where a bare file name leads, writers in several processes at once, and
 * whether a changed file is noticed at the next read.
 */
#include "platform/winapi/profile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/text/sjis.h"
#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi_test::TempRoot;

// Spelled in lower case while the file on disc is QRVORNKY.INI, so the tests that use it also rely
// on the look-up without case.
constexpr char kIni[] = "C:\\VORN\\qrvornky.ini";

class ProfileTest : public ::testing::Test {
 protected:
  // A bare file name leads into C:\WINDOWS, and a write into a folder that does not exist fails,
  // so the folder is made first.
  void SetUp() override { tmp_.MakeDir("C/WINDOWS"); }
  void Store(const std::string& utf8) { tmp_.WriteFile("C/VORN/QRVORNKY.INI", text::ToSjis(utf8)); }
  std::string Stored() const { return text::FromSjis(tmp_.ReadFile("C/VORN/QRVORNKY.INI")); }
  // The default "Error" tells a missing key from one with an empty value, which reads as "". The
  // returned length goes to `count` only when the caller asks for it.
  std::string Get(std::string_view section, std::string_view key, std::string_view def = "Error",
                  int size = 256, int* count = nullptr) {
    std::string value;
    int n = winapi::GetPrivateProfileString(root_, section, key, def, &value, size, kIni);
    if (count != nullptr) *count = n;
    return value;
  }
  TempRoot tmp_;
  winapi::Root root_ = tmp_.MakeRoot();
};

TEST_F(ProfileTest, ReadsWithTheProfileRules) {
  Store(
      "; comment\r\n"
      "[Directory]\r\n"
      "VORNDir=C:\\VORN\\\r\n"
      "  SendDir  =   C:\\SEND   \r\n"
      "Quoted=\"  padded  \"\r\n"
      "Single='x'\r\n"
      "Half=\"x\r\n"
      "Empty=\r\n"
      "Bare\r\n"
      "VORNDir=second\r\n"
      ";TEMPDIR=commented\r\n"
      "[ directory ]\n"
      "TEMPDIR=in a later section\n"
      "[Condition]\r"
      "Online=カタログ\r"
      "[日本語]\r\n"
      "キー=値\r\n");
  // The stored text mixes CR LF, LF and CR line ends on purpose. "Half" keeps its quote because
  // there is no closing one, and "Bare", a line without "=", is found with an empty value instead
  // of giving the default.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Directory", "VORNDir", "C:\\VORN\\"},  // first match wins
      {"DIRECTORY", "senddir", "C:\\SEND"},    // without case; trimmed
      {"Directory", "Quoted", "  padded  "},   // one pair of quotes removed, inside kept
      {"Directory", "Single", "x"},
      {"Directory", "Half", "\"x"},
      {"Directory", "Empty", ""},
      {"Directory", "Bare", ""},
      {"Directory", "TEMPDIR", "Error"},    // only the first matching section counts
      {"Condition", "Online", "カタログ"},  // CR line ends, Shift-JIS decoded
      {"日本語", "キー", "値"},
      {"Condition", "Missing", "Error"},
      {"NoSection", "VORNDir", "Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST_F(ProfileTest, DefaultsAndTruncation) {
  Store("[A]\r\nK=ABCDEF\r\nJ=部品\r\n");
  int n = 0;
  EXPECT_EQ(Get("A", "K", "", 256, &n), "ABCDEF");
  EXPECT_EQ(n, 6);
  EXPECT_EQ(Get("A", "K", "", 4, &n), "ABC");  // size counts the closing NUL
  EXPECT_EQ(n, 3);
  // 部品 takes four bytes in Shift-JIS. Size 4 leaves three beside the NUL: the two of 部 and the
  // first half of 品, which becomes the blank. The count is in bytes of that encoding, so it is 3
  // although the text has two characters.
  EXPECT_EQ(Get("A", "J", "", 4, &n), "部 ");  // a cut double-byte character reads as a blank
  EXPECT_EQ(n, 3);
  // With size 0 there is no room even for the NUL, so the result is empty and the count 0.
  EXPECT_EQ(Get("A", "K", "", 0, &n), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Get("A", "none", "dflt  ", 256, &n), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Get("A", "none", "", 256, &n), "");
  EXPECT_EQ(n, 0);
  std::string value;
  // A missing file is no error of its own: the default is delivered and its length, 5 for "Error",
  // is returned.
  EXPECT_EQ(
      winapi::GetPrivateProfileString(root_, "A", "K", "Error", &value, 256, "C:\\NONE\\none.ini"),
      5);
  EXPECT_EQ(value, "Error");
}

TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
  const std::string original =
      "; settings\r\n"
      "[Directory]\r\n"
      "vorndir=C:\\OLD\r\n"
      "SendDir=C:\\SEND\r\n"
      "\r\n"
      "[Condition]\r\n"
      "Online=DORVALIX\r\n";
  struct Case {
    const char* name;
    const char* section;
    // No key means the whole section; a key without a value means that one key is deleted. An
    // empty value is different from none: it is written, as "OnlineExe=".
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
    std::string expected;
  } cases[] = {
      {"replace keeps the key's spelling", "DIRECTORY", "VORNDir", "C:\\VORN",
       "; settings\r\n[Directory]\r\nvorndir=C:\\VORN\r\nSendDir=C:\\SEND\r\n\r\n"
       "[Condition]\r\nOnline=DORVALIX\r\n"},
      {"new key after the section's last key", "Directory", "TEMPDIR", "C:\\TEMP",
       "; settings\r\n[Directory]\r\nvorndir=C:\\OLD\r\nSendDir=C:\\SEND\r\nTEMPDIR=C:\\TEMP\r\n"
       "\r\n[Condition]\r\nOnline=DORVALIX\r\n"},
      {"new section at the end", "fWBxmr01", "top", "1230",
       original + "\r\n[fWBxmr01]\r\ntop=1230\r\n"},
      {"empty value", "Condition", "OnlineExe", "",
       "; settings\r\n[Directory]\r\nvorndir=C:\\OLD\r\nSendDir=C:\\SEND\r\n\r\n"
       "[Condition]\r\nOnline=DORVALIX\r\nOnlineExe=\r\n"},
      {"null value deletes the key", "directory", "SENDDIR", std::nullopt,
       "; settings\r\n[Directory]\r\nvorndir=C:\\OLD\r\n\r\n[Condition]\r\nOnline=DORVALIX\r\n"},
      {"null key deletes the section", "Directory", std::nullopt, std::nullopt,
       "; settings\r\n[Condition]\r\nOnline=DORVALIX\r\n"},
      {"deleting what is missing changes nothing", "Nothing", "x", std::nullopt, original},
  };
  // The file is stored afresh for each case, so no case sees the edit of another. The whole file
  // is compared because blank lines matter too: a new key goes before the blank line that ends its
  // section, a new section gets one in front, and a deleted section takes its own along.
  for (const Case& c : cases) {
    Store(original);
    EXPECT_TRUE(winapi::WritePrivateProfileString(root_, c.section, c.key, c.value, kIni))
        << c.name;
    EXPECT_EQ(Stored(), c.expected) << c.name;
  }
}

TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
  tmp_.MakeDir("C/NEW");
  ASSERT_TRUE(winapi::WritePrivateProfileString(root_, "Condition", "Online", "ハロー",
                                                "C:\\NEW\\Layout.ini"));
  // In a new file the section starts at the first byte, without the blank line that precedes one
  // added to existing text.
  EXPECT_EQ(tmp_.ReadFile("C/NEW/Layout.ini"), text::ToSjis("[Condition]\r\nOnline=ハロー\r\n"));
  std::string value;
  winapi::GetPrivateProfileString(root_, "condition", "ONLINE", "", &value, 256,
                                  "c:\\new\\LAYOUT.INI");
  EXPECT_EQ(value, "ハロー");
  // The file is created when missing, but its folder is not.
  EXPECT_FALSE(winapi::WritePrivateProfileString(root_, "A", "B", "C", "C:\\NOFOLDER\\x.ini"));
}

TEST_F(ProfileTest, BareFileNameIsInTheWindowsDirectory) {
  ASSERT_TRUE(
      winapi::WritePrivateProfileString(root_, "InstInfo", "Install", "C:\\VORN", "QVINST.INI"));
  EXPECT_TRUE(tmp_.HostExists("C/WINDOWS/QVINST.INI"));
  EXPECT_EQ(winapi::ProfilePath(root_, "QVINST.INI"), "C:\\WINDOWS\\QVINST.INI");
}

// A write changes one key but has to keep the rest of the file, so two writers that both start
// from the same old text would drop one of the keys. Real processes are used, since a lock that
// holds only between threads would not help here. Four writers with 25 keys each must leave 100
// keys.
TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  Store("[Layout]\r\n");
  constexpr int kWriters = 4;
  constexpr int kKeys = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        // A failed check in the child would not reach the parent's test result, so the failure
        // travels as the exit status. _exit skips the exit handlers and buffers inherited from the
        // parent.
        if (!winapi::WritePrivateProfileString(root_, "Layout", key, "1", kIni)) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  // All the writers are collected before the keys are read, so the check below sees the finished
  // file.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      EXPECT_EQ(Get("Layout", key), "1") << key;
    }
  }
}

TEST_F(ProfileTest, EveryChangeToTheFileIsReadWhateverItsTimes) {
  // The file is parsed once per change: each way of changing it must show at the next read,
  // also a rewrite in place at once, of the same size, with the same time.
  auto rewrite_in_place = [&](const std::string& content) {
    const std::string host = tmp_.dir() + "/C/VORN/QRVORNKY.INI";
    struct stat before;
    ::stat(host.c_str(), &before);
    tmp_.WriteFile("C/VORN/QRVORNKY.INI", content);
    // Access and modification time are put back to the nanosecond. The status change time cannot
    // be set this way, so size and modification time alone do not show this change.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, host.c_str(), times, 0);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* value;
  };
  // The order matters, as each case starts from the file the one before left: "created again"
  // needs the deletion, and the write after the loop needs the FIFO still in place.
  const Case cases[] = {
      {"rewritten in place", [&] { Store("[A]\r\nK=2\r\n"); }, "2"},
      {"same size and time", [&] { rewrite_in_place("[A]\r\nK=3\r\n"); }, "3"},
      {"written through the profile functions",
       [&] { winapi::WritePrivateProfileString(root_, "A", "K", "4", kIni); }, "4"},
      {"deleted", [&] { std::filesystem::remove(tmp_.dir() + "/C/VORN/QRVORNKY.INI"); }, "Error"},
      {"created again", [&] { Store("[A]\r\nK=5\r\n"); }, "5"},
      {"a FIFO in its place",
       [&] {
         // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would
         // hang here. The read must return with the default instead.
         const std::string host = tmp_.dir() + "/C/VORN/QRVORNKY.INI";
         std::filesystem::remove(host);
         ::mkfifo(host.c_str(), 0644);
       },
       "Error"},
  };
  Store("[A]\r\nK=1\r\n");
  // Read once before the first change; otherwise the first case would be a first look at the file
  // and could not show that an older parse was dropped.
  ASSERT_EQ(Get("A", "K"), "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(winapi_test::ReturnsTrueInAChild([&] { return Get("A", "K") == c.value; }));
    EXPECT_EQ(Get("A", "K"), c.value);
  }
  // With the FIFO still there, a write has to report failure instead of hanging.
  EXPECT_FALSE(winapi::WritePrivateProfileString(root_, "A", "K", "6", kIni));
}

}  // namespace
