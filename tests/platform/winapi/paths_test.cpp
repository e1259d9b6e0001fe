#include "platform/winapi/paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/platform/winapi/temp_root.h"
#include "tests/support/sanitizer.h"

namespace {

using testsupport::kAddressSanitizer;
using winapi_test::TempRoot;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.MakeDir("C/WINDOWS");
    tmp_.WriteFile("C/Vorn/QrVornKy.INI", "");
    tmp_.MakeDir("C/vorn2");
    tmp_.MakeDir("C/VORN2");  // an exact match wins over the case-blind one
    tmp_.MakeDir("q/BXMR");
  }
  TempRoot tmp_;
};

TEST_F(PathsTest, MapsWindowsPathsOntoDriveFolders) {
  winapi::Root root = tmp_.MakeRoot();
  const std::string d = tmp_.dir();
  struct Case {
    const char* win;
    std::string host;
  } cases[] = {
      {"C:\\VORN\\qrvornky.ini", d + "/C/Vorn/QrVornKy.INI"},       // each component without case
      {"c:\\\\vorn\\\\QRVORNKY.INI", d + "/C/Vorn/QrVornKy.INI"},   // doubled separators
      {"C:/Vorn/qrvornky.ini", d + "/C/Vorn/QrVornKy.INI"},         // "/" separates as well
      {"\\VORN\\qrvornky.ini", d + "/C/Vorn/QrVornKy.INI"},         // drive-less: current drive
      {"VORN\\qrvornky.ini", d + "/C/Vorn/QrVornKy.INI"},           // relative: the drive's root
      {"C:\\VORN. \\qrvornky.ini. .", d + "/C/Vorn/QrVornKy.INI"},  // trailing dots and blanks
      {"C:\\WINDOWS\\..\\Vorn\\.\\qrvornky.ini", d + "/C/Vorn/QrVornKy.INI"},
      {"C:\\VORN2", d + "/C/VORN2"},
      {"C:\\Vorn2", d + "/C/VORN2"},  // no exact match: the first case-blind one, sorted
      {"Q:\\BXMR", d + "/q/BXMR"},    // drive folder names compared without case
      {"Q:\\bxmr\\New File.TXT", d + "/q/BXMR/New File.TXT"},  // a new name keeps its case
      {"C:\\NoSuch\\Dir\\x", d + "/C/NoSuch/Dir/x"},
      {"C:", d + "/C"},
      {"C:\\", d + "/C"},
      {"/tmp\\x/y", "/tmp/x/y"},  // a host path
  };
  for (const Case& c : cases) {
    auto host = root.Map(c.win);
    ASSERT_TRUE(host.ok()) << c.win;
    EXPECT_EQ(host.value(), c.host) << c.win;
  }
}

// Sets a folder's time an hour back, as a catalogue folder that has not changed for long.
void AgeFolder(const std::string& host) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

TEST_F(PathsTest, RememberedMappingsFollowChangesOnDisk) {
  // Each change is made after the path was mapped (and remembered); the next mapping must be
  // what a fresh root gives.
  const std::string d = tmp_.dir();
  tmp_.WriteFile("C/Disc/Data.btr", "");
  auto age = [&] {
    AgeFolder(d);
    for (const auto& e : std::filesystem::recursive_directory_iterator(d)) {
      if (e.is_directory()) AgeFolder(e.path().string());
    }
  };
  struct Case {
    const char* what;
    const char* win;
    std::function<void()> change;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"a file created beside", "C:\\DISC\\DATA.BTR",
       [&] { tmp_.WriteFile("C/Disc/DATA.BTR", ""); }},  // now the exact name
      {"a file deleted", "C:\\DISC\\DATA.BTR", [&] { fs::remove(d + "/C/Disc/DATA.BTR"); }},
      {"a folder renamed in case", "C:\\VORN\\QRVORNKY.INI",
       [&] { fs::rename(d + "/C/Vorn", d + "/C/VORN"); }},
      {"an exact name removed", "C:\\VORN\\QRVORNKY.INI",
       [&] { fs::rename(d + "/C/VORN/QrVornKy.INI", d + "/C/VORN/qrvornky.ini"); }},
      {"a drive folder replaced", "Q:\\BXMR", [&] {
         fs::rename(d + "/q", d + "/Q");
       }},
  };
  winapi::Root root = tmp_.MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    age();
    ASSERT_TRUE(root.Map(c.win).ok());
    ASSERT_TRUE(root.Map(c.win).ok());
    c.change();
    EXPECT_EQ(root.Map(c.win).value(), tmp_.MakeRoot().Map(c.win).value());
  }
}

TEST_F(PathsTest, PathsThatNameNoDriveFolderAreNotFound) {
  // The root folder itself holds a file that no Windows path may reach.
  tmp_.WriteFile("bexmora.ini", "[Windows]\r\n");
  tmp_.WriteFile("C/VORN/qrvornky.ini", "");
  winapi::Root root = tmp_.MakeRoot();
  using namespace std::string_literals;
  for (const std::string& win : {
           "R:\\BXMR"s,                      // a drive without a folder
           ".:\\bexmora.ini"s,               // not a letter: would be the root folder
           "1:\\x"s,                         // not a letter
           "C:\\VORN\\qrvornky.ini\0.txt"s,  // a NUL would cut the name short
           "/tmp/a\0b"s,                     // in a host path too
       }) {
    auto host = root.Map(win);
    ASSERT_FALSE(host.ok()) << win << " maps to " << host.value();
    EXPECT_EQ(host.status().code(), winapi::kErrPathNotFound) << win;
  }
}

TEST_F(PathsTest, DriveFolderMayBeASymlink) {
  std::filesystem::create_directory_symlink(tmp_.dir() + "/q", tmp_.dir() + "/R");
  winapi::Root root = tmp_.MakeRoot();
  auto host = root.Map("r:\\bxmr");
  ASSERT_TRUE(host.ok());
  EXPECT_TRUE(std::filesystem::is_directory(host.value()));
}

TEST_F(PathsTest, SettingsFileGivesDirectoriesAndCurrentDrive) {
  winapi::Root defaults = tmp_.MakeRoot();
  EXPECT_EQ(defaults.WindowsDir(), "C:\\WINDOWS");
  EXPECT_EQ(defaults.SystemDir(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(defaults.CurDir(), "C:\\");

  tmp_.WriteFile("bexmora.ini",
                 "[windows]\r\nwindowsdir = D:\\WINNT\\\r\nSystemDir=D:\\WINNT\\SYSTEM32\r\n"
                 "CurrentDrive=q\r\n");
  winapi::Root root = tmp_.MakeRoot();
  EXPECT_EQ(root.WindowsDir(), "D:\\WINNT");
  EXPECT_EQ(root.SystemDir(), "D:\\WINNT\\SYSTEM32");
  EXPECT_EQ(root.CurrentDrive(), 'Q');
  auto host = root.Map("\\BXMR");
  ASSERT_TRUE(host.ok());
  EXPECT_EQ(host.value(), tmp_.dir() + "/q/BXMR");
}

// A drive-map file that is no settings file is not read: a FIFO would hold every program for
// ever, /dev/zero would be read until memory runs out. The defaults hold and the root says
// why, naming the file.
TEST_F(PathsTest, ADriveMapFileThatIsNoSettingsFileIsToldNotReadForEver) {
  const std::string file = tmp_.dir() + "/bexmora.ini";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a plain file"},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); },
       "not a plain file"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "not a plain file"},
      {"a settings file of 70,000 bytes",
       [&] {
         tmp_.WriteFile("bexmora.ini", "[Windows]\r\nWindowsDir=D:\\WINNT\r\n" +
                                           std::string(70000, ';'));
       },
       "larger than 65536 bytes, not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_TRUE(winapi_test::ReturnsTrueInAChild([&] {
      // Bounded, so that an unbounded read fails here instead of taking the machine's memory
      // (not under the address sanitizer, whose shadow memory alone exceeds any such bound).
      if (!kAddressSanitizer) {
        const rlimit memory{1u << 30, 1u << 30};
        ::setrlimit(RLIMIT_AS, &memory);
      }
      winapi::Root root(tmp_.dir());
      return root.WindowsDir() == "C:\\WINDOWS" &&
             root.settings_status().code() == winapi::kErrPathFileAccess &&
             root.settings_status().message() == file + ": " + c.reason;
    }));
  }
  std::filesystem::remove_all(file);
  EXPECT_TRUE(tmp_.MakeRoot().settings_status().ok()) << "no file: the defaults, nothing to tell";
}

TEST(PatternTest, WindowsWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.INI", "qrvornky.ini", true},
      {"*.ini", "qrvornky.ini.bak", false},
      {"CDINDEX.A*", "cdindex.aa1", true},
      {"CDINDEX.A*", "CDINDEX.B01", false},
      {"BEX_?.MDB", "BEX_1.MDB", true},
      {"BEX_?.MDB", "BEX_10.MDB", false},
      {"X.*", "X", true},
      {"X.*", "X.TXT", true},
      {"X.*", "XY", false},
      {"*.*", "README", true},
      {"*", ".hidden", true},
      {"?", "あ", true},
      {"BEX_OUT.DAT", "bex_out.dat", true},
      {"*.wft", "a.wft", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winapi::MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(PathPartsTest, SplitsAtTheLastSeparator) {
  EXPECT_EQ(winapi::DirPart("C:\\A\\b.txt"), "C:\\A\\");
  EXPECT_EQ(winapi::NamePart("C:\\A\\b.txt"), "b.txt");
  EXPECT_EQ(winapi::DirPart("C:b.txt"), "C:");
  EXPECT_EQ(winapi::NamePart("C:b.txt"), "b.txt");
  EXPECT_EQ(winapi::DirPart("b.txt"), "");
}

}  // namespace
