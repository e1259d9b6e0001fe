#include "platform/winapi/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/text/sjis.h"
#include "platform/winapi/profile.h"
#include "tests/platform/winapi/temp_root.h"

namespace {

using winapi::File;
using winapi_test::TempRoot;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.WriteFile("C/SEND/BEX_OUT.DAT", "old");
    tmp_.WriteFile("C/SEND/b.wft", "b");
    tmp_.WriteFile("C/SEND/A.WFT", "a");
    tmp_.WriteFile("C/SEND/X", "x");
    tmp_.WriteFile("C/SEND/X.TXT", "xt");
    tmp_.MakeDir("C/SEND/Sub.wft");
  }
  TempRoot tmp_;
  winapi::Root root_ = tmp_.MakeRoot();
};

TEST_F(FilesTest, DirReturnsStoredNamesSortedWithoutCase) {
  struct Case {
    const char* pattern;
    int attributes;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\send\\*.WFT", winapi::kDirNormal, {"A.WFT", "b.wft"}},
      {"C:\\send\\*.WFT", winapi::kDirDirectory, {"A.WFT", "b.wft", "Sub.wft"}},
      {"C:\\SEND\\bex_out.dat", winapi::kDirNormal, {"BEX_OUT.DAT"}},
      {"C:\\SEND\\X.*", winapi::kDirNormal, {"X", "X.TXT"}},
      {"C:\\SEND\\nothing*", winapi::kDirNormal, {}},
      {"C:\\NOSUCH\\*.*", winapi::kDirNormal, {}},
      {"Z:\\*.*", winapi::kDirNormal, {}},
      {"C:\\SEND\\", winapi::kDirNormal, {"A.WFT", "b.wft", "BEX_OUT.DAT", "X", "X.TXT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winapi::Dir(root_, c.pattern, c.attributes), c.names) << c.pattern;
  }
  EXPECT_EQ(winapi::DirFirst(root_, "c:\\send\\bex_out.dat"), "BEX_OUT.DAT");
  EXPECT_EQ(winapi::DirFirst(root_, "c:\\send\\none.dat"), "");
}

TEST_F(FilesTest, TestsAndSizes) {
  EXPECT_TRUE(winapi::IsDirectory(root_, "C:\\Send"));
  EXPECT_FALSE(winapi::IsDirectory(root_, "C:\\Send\\X"));
  EXPECT_TRUE(winapi::FileExists(root_, "C:\\Send\\x.txt"));
  EXPECT_FALSE(winapi::FileExists(root_, "C:\\Send\\sub.wft"));
  auto len = winapi::FileLen(root_, "c:\\send\\x.txt");
  ASSERT_TRUE(len.ok());
  EXPECT_EQ(len.value(), 2);
  EXPECT_EQ(winapi::FileLen(root_, "C:\\SEND\\none").status().code(), winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::FileLen(root_, "C:\\NONE\\none").status().code(), winapi::kErrPathNotFound);
  EXPECT_TRUE(winapi::FileDateTime(root_, "C:\\SEND").ok());
  EXPECT_EQ(winapi::FileDateTime(root_, "C:\\SEND\\none").status().code(),
            winapi::kErrFileNotFound);
}

TEST_F(FilesTest, KillNameCopyAndFolders) {
  EXPECT_EQ(winapi::Kill(root_, "C:\\SEND\\none.*").code(), winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::Kill(root_, "C:\\NONE\\x").code(), winapi::kErrPathNotFound);
  // A pattern without a file name names no file; it does not empty the folder.
  tmp_.WriteFile("C/TOP.DAT", "top");
  EXPECT_EQ(winapi::Kill(root_, "C:\\SEND\\").code(), winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::Kill(root_, "").code(), winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::Kill(root_, "C:").code(), winapi::kErrFileNotFound);
  EXPECT_TRUE(tmp_.HostExists("C/SEND/X"));
  EXPECT_TRUE(tmp_.HostExists("C/TOP.DAT"));
  ASSERT_TRUE(winapi::Kill(root_, "C:\\SEND\\*.wft").ok());
  EXPECT_FALSE(tmp_.HostExists("C/SEND/A.WFT"));
  EXPECT_FALSE(tmp_.HostExists("C/SEND/b.wft"));
  EXPECT_TRUE(tmp_.HostExists("C/SEND/Sub.wft"));  // folders are not files to Kill

  EXPECT_EQ(winapi::Name(root_, "C:\\SEND\\none", "C:\\SEND\\y").code(), winapi::kErrFileNotFound);
  EXPECT_EQ(winapi::Name(root_, "C:\\SEND\\x", "C:\\SEND\\x.txt").code(),
            winapi::kErrFileAlreadyExists);
  ASSERT_TRUE(winapi::Name(root_, "C:\\SEND\\x.txt", "C:\\SEND\\Renamed.Txt").ok());
  EXPECT_EQ(tmp_.ReadFile("C/SEND/Renamed.Txt"), "xt");
  ASSERT_TRUE(winapi::Name(root_, "C:\\SEND\\renamed.txt", "C:\\SEND\\RENAMED.TXT").ok());
  EXPECT_TRUE(tmp_.HostExists("C/SEND/RENAMED.TXT"));
  // The root of a drive, however written, is refused: renaming it would move the drive's folder.
  tmp_.MakeDir("D");
  for (const char* drive_root : {"C:\\", "C:", "c:\\", "\\", "C:\\SEND\\..", "C:\\."}) {
    EXPECT_EQ(winapi::Name(root_, drive_root, "D:\\MOVED").code(), winapi::kErrPathFileAccess)
        << drive_root;
  }
  EXPECT_TRUE(tmp_.HostExists("C/SEND/RENAMED.TXT"));
  EXPECT_FALSE(tmp_.HostExists("D/MOVED"));

  ASSERT_TRUE(winapi::FileCopy(root_, "C:\\send\\bex_out.dat", "C:\\SEND\\X").ok());
  EXPECT_EQ(tmp_.ReadFile("C/SEND/X"), "old");
  EXPECT_EQ(winapi::FileCopy(root_, "C:\\send\\none", "C:\\SEND\\X").code(),
            winapi::kErrFileNotFound);
  // A copy onto the file itself (in any spelling) is refused and leaves the file whole.
  EXPECT_EQ(winapi::FileCopy(root_, "C:\\SEND\\X", "c:\\send\\x").code(),
            winapi::kErrPermissionDenied);
  EXPECT_EQ(tmp_.ReadFile("C/SEND/X"), "old");

  EXPECT_EQ(winapi::MkDir(root_, "C:\\SEND").code(), winapi::kErrPathFileAccess);
  EXPECT_EQ(winapi::MkDir(root_, "C:\\NONE\\NEW").code(), winapi::kErrPathNotFound);
  ASSERT_TRUE(winapi::MkDir(root_, "C:\\SEND\\NewDir").ok());
  EXPECT_TRUE(tmp_.HostExists("C/SEND/NewDir"));
  EXPECT_EQ(winapi::RmDir(root_, "C:\\SEND").code(), winapi::kErrPathFileAccess);
  EXPECT_EQ(winapi::RmDir(root_, "C:\\NONE").code(), winapi::kErrPathNotFound);
  EXPECT_TRUE(winapi::RmDir(root_, "C:\\send\\newdir").ok());
}

// The one file a name names goes, or a link in its place, wherever it points: the link, never
// its target. A folder is no file.
TEST_F(FilesTest, KillFileOrLinkTakesAFileOrALinkButNeverItsTarget) {
  tmp_.WriteFile("outside/file.txt", "precious");
  tmp_.MakeDir("outside/folder");
  struct Case {
    const char* name;     // in C:\SEND
    std::string link_to;  // "" for no link
    int code;             // 0: gone
  };
  const Case cases[] = {
      {"X", "", 0},
      {"to-file", tmp_.dir() + "/outside/file.txt", 0},
      {"to-folder", tmp_.dir() + "/outside/folder", 0},
      {"dangling", tmp_.dir() + "/outside/none", 0},
      {"Sub.wft", "", winapi::kErrFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string host = tmp_.dir() + "/C/SEND/" + c.name;
    if (!c.link_to.empty()) {
      ASSERT_EQ(::symlink(c.link_to.c_str(), host.c_str()), 0);
    }
    EXPECT_EQ(winapi::KillFileOrLink(root_, std::string("C:\\send\\") + c.name).code(), c.code);
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(host)), c.code != 0);
  }
  EXPECT_EQ(winapi::KillFileOrLink(root_, "C:\\SEND\\none").code(), winapi::kErrFileNotFound);
  EXPECT_EQ(tmp_.ReadFile("outside/file.txt"), "precious");
  EXPECT_TRUE(tmp_.HostExists("outside/folder"));
}

TEST_F(FilesTest, OutputAppendAndLineInput) {
  {
    auto f = File::Open(root_, "C:\\SEND\\bex_out.dat", File::Mode::kOutput);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value().PrintLine("部品 1").ok());
  }
  {
    auto f = File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kAppend);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value().Write("a\nb\rc").ok());
  }
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), text::ToSjis("部品 1") + "\r\na\nb\rc");
  auto f = File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kInput);
  ASSERT_TRUE(f.ok());
  std::vector<std::string> lines;
  while (!f.value().Eof()) {
    auto line = f.value().LineInput();
    ASSERT_TRUE(line.ok());
    lines.push_back(line.value());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"部品 1", "a", "b", "c"}));
  EXPECT_EQ(f.value().LineInput().status().code(), winapi::kErrInputPastEnd);

  // A writer takes back what it appended.
  {
    auto a = File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kAppend);
    ASSERT_TRUE(a.ok());
    const std::int64_t before = a.value().Lof().value();
    ASSERT_TRUE(a.value().Write("partial").ok());
    ASSERT_TRUE(a.value().SetLength(before).ok());
    EXPECT_FALSE(a.value().SetLength(-1).ok());
  }
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), text::ToSjis("部品 1") + "\r\na\nb\rc");

  EXPECT_EQ(File::Open(root_, "C:\\SEND\\none", File::Mode::kInput).status().code(),
            winapi::kErrFileNotFound);
  EXPECT_EQ(File::Open(root_, "C:\\NONE\\x", File::Mode::kOutput).status().code(),
            winapi::kErrPathNotFound);
}

TEST_F(FilesTest, BinaryReadsAndWritesAtAPosition) {
  auto f = File::Open(root_, "C:\\SEND\\BUPKG.FIL", File::Mode::kBinary);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(f.value().Put(1, "HEADER").ok());
  ASSERT_TRUE(f.value().Put(4, "xy").ok());
  auto lof = f.value().Lof();
  ASSERT_TRUE(lof.ok());
  EXPECT_EQ(lof.value(), 6);
  auto got = f.value().Get(3, 10);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), "AxyR");
  EXPECT_TRUE(f.value().Eof());
  ASSERT_TRUE(f.value().Close().ok());

  // Read-only access: the file must exist, and nothing can be written.
  auto ro = File::Open(root_, "c:\\send\\bupkg.fil", File::Mode::kBinaryRead);
  ASSERT_TRUE(ro.ok());
  got = ro.value().Get(1, 3);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), "HEA");
  // A length far beyond the file (a count read from a damaged file) gives what there is.
  got = ro.value().Get(2, std::size_t{1} << 62);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), "EAxyR");
  got = ro.value().Get(100, std::size_t{1} << 62);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), "");
  EXPECT_FALSE(ro.value().Put(1, "x").ok());
  EXPECT_FALSE(ro.value().Write("x").ok());
  EXPECT_EQ(File::Open(root_, "C:\\SEND\\none.fil", File::Mode::kBinaryRead).status().code(),
            winapi::kErrFileNotFound);
}

TEST_F(FilesTest, LockWriteKeepsOtherWritersOutButNotReaders) {
  auto held = File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kAppend, File::Lock::kWrite);
  ASSERT_TRUE(held.ok());
  for (File::Mode mode : {File::Mode::kOutput, File::Mode::kAppend, File::Mode::kBinary}) {
    for (File::Lock lock : {File::Lock::kShared, File::Lock::kWrite}) {
      EXPECT_EQ(File::Open(root_, "C:\\SEND\\bex_out.dat", mode, lock).status().code(),
                winapi::kErrPermissionDenied);
    }
  }
  // A refused Output open must not have truncated the file.
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), "old");
  EXPECT_EQ(winapi::FileCopy(root_, "C:\\SEND\\X", "C:\\SEND\\BEX_OUT.DAT").code(),
            winapi::kErrPermissionDenied);
  EXPECT_TRUE(File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kInput).ok());
  EXPECT_EQ(winapi::Kill(root_, "C:\\SEND\\BEX_OUT.*").code(), winapi::kErrPermissionDenied);
  EXPECT_EQ(winapi::Name(root_, "C:\\SEND\\BEX_OUT.DAT", "C:\\SEND\\NEW.DAT").code(),
            winapi::kErrPermissionDenied);
  EXPECT_TRUE(tmp_.HostExists("C/SEND/BEX_OUT.DAT"));

  // Another program sees the lock as well.
  pid_t child = ::fork();
  if (child == 0) {
    auto other = File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kOutput);
    ::_exit(!other.ok() && other.status().code() == winapi::kErrPermissionDenied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(held.value().Close().ok());
  EXPECT_TRUE(File::Open(root_, "C:\\SEND\\BEX_OUT.DAT", File::Mode::kOutput).ok());

  // A plain writer keeps Lock Write out while it writes.
  auto writer = File::Open(root_, "C:\\SEND\\X", File::Mode::kAppend);
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(
      File::Open(root_, "C:\\SEND\\X", File::Mode::kAppend, File::Lock::kWrite).status().code(),
      winapi::kErrPermissionDenied);
  EXPECT_TRUE(File::Open(root_, "C:\\SEND\\X", File::Mode::kAppend).ok());
}

TEST_F(FilesTest, FirstLineEndsAtAnyLineEndAndWithinItsBound) {
  struct Case {
    const char* what;
    std::string content;
    int code;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"CR LF", "123456789\r\nnext", 0, "123456789"},
      {"LF", "123456789\nnext", 0, "123456789"},
      {"CR alone", "12345678\rnext", 0, "12345678"},
      {"no line end", "12345678", 0, "12345678"},
      {"an empty first line", "\r\n123", 0, ""},
      {"Shift-JIS bytes kept", "\x83\x65\x83\x58\r\n", 0, "\x83\x65\x83\x58"},
      {"exactly the bound", std::string(64, 'x') + "\n", 0, std::string(64, 'x')},
      {"beyond the bound", std::string(65, 'x') + "\n", winapi::kErrPathFileAccess, ""},
      {"a line of megabytes", std::string(8 << 20, ' ') + "1\n", winapi::kErrPathFileAccess, ""},
      {"an empty file", "", winapi::kErrInputPastEnd, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmp_.WriteFile("C/SEND/BEX_IN.DAT", c.content);
    core::Result<std::string> line = winapi::ReadFirstLine(root_, "C:\\SEND\\BEX_IN.DAT", 64);
    EXPECT_EQ(line.status().code(), c.code);
    if (line.ok()) {
      EXPECT_EQ(line.value(), c.line);
    }
  }
  EXPECT_EQ(winapi::ReadFirstLine(root_, "C:\\SEND\\NONE.DAT", 64).status().code(),
            winapi::kErrFileNotFound);
}

// A replaced file is the old one or the whole new one, never a part: what is written goes to a
// temporary file beside it until the commit. Dropped (a failed writer), or left by a program
// killed half way, the temporary file never stands in the file's place; a program that holds
// the file under Lock Write keeps it.
TEST_F(FilesTest, AReplacedFileIsTheOldOneOrTheWholeNewOne) {
  const std::string path = "C:\\SEND\\BEX_OUT.DAT";
  const std::string temp = "C:\\SEND\\BEX_OUT.DAT.tmp*";
  auto temporaries = [&](const std::string& pattern) { return winapi::Dir(root_, pattern).size(); };
  {
    auto file = winapi::ReplacingFile::Open(root_, path, File::Lock::kWrite);
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_TRUE(file.value().Write("new ").ok());
    ASSERT_TRUE(file.value().Write("lines").ok());
    EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), "old") << "not before the commit";
    EXPECT_EQ(temporaries(temp), 1u);
    ASSERT_TRUE(file.value().Commit().ok());
  }
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), "new lines");
  EXPECT_EQ(temporaries(temp), 0u);

  {
    auto file = winapi::ReplacingFile::Open(root_, path);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file.value().Write("half").ok());
  }  // dropped without its commit
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), "new lines");
  EXPECT_EQ(temporaries(temp), 0u);

  {
    auto other = File::Open(root_, path, File::Mode::kAppend, File::Lock::kWrite);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(winapi::ReplacingFile::Open(root_, path, File::Lock::kWrite).status().code(),
              winapi::kErrPermissionDenied);
  }
  EXPECT_EQ(tmp_.ReadFile("C/SEND/BEX_OUT.DAT"), "new lines");

  pid_t child = ::fork();
  if (child == 0) {
    auto file = winapi::ReplacingFile::Open(root_, "C:\\SEND\\new.dat", File::Lock::kWrite);
    if (file.ok()) file.value().Write("cut").IgnoreError();
    ::_exit(0);  // killed: no destructor, no commit
  }
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(tmp_.HostExists("C/SEND/new.dat"));
  EXPECT_EQ(temporaries("C:\\SEND\\new.dat.tmp*"), 1u);
}

// What stands under a name in a folder others write may be planted there with any mode. The file
// that replaces it gets the permissions of a new file (0644 with the umask 022), no write access
// the old one lacked, and never the set-id, sticky or execute bits of what stood there, nor its
// want of read access: the order-entry program of another user must read the clerk's files.
// Before, the new file took the mode whole: -rwsrwsrwx from a plant of 6777, unreadable for
// others from one of 0600. The same for both writers that replace a file, and the settings
// writer.
TEST_F(FilesTest, AReplacedFileTakesNoPlantedMode) {
  struct Case {
    mode_t planted;  // 0: nothing there
    mode_t made;
  };
  const Case cases[] = {{0, 0644},     {06777, 0644}, {01777, 0644}, {0600, 0644},
                        {0666, 0644},  {0640, 0644},  {0444, 0444},  {0755, 0644}};
  struct Umask022 {
    const mode_t before = ::umask(022);
    ~Umask022() { ::umask(before); }
  } umask_022;
  auto mode_of = [&](const std::string& rel) {
    struct stat st {};
    EXPECT_EQ(::stat((tmp_.dir() + "/" + rel).c_str(), &st), 0) << rel;
    return st.st_mode & 07777;
  };
  auto plant = [&](const std::string& rel, mode_t mode) {
    const std::string host = tmp_.dir() + "/" + rel;
    std::filesystem::remove(host);
    if (mode == 0) return;
    tmp_.WriteFile(rel, "planted\r\n");
    ASSERT_EQ(::chmod(host.c_str(), mode), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.planted));
    plant("C/SEND/tobisaki.dat", c.planted);
    {
      auto file = winapi::ReplacingFile::Open(root_, "C:\\SEND\\tobisaki.dat");
      ASSERT_TRUE(file.ok()) << file.status().message();
      ASSERT_TRUE(file.value().Write("1\r\n").ok());
      ASSERT_TRUE(file.value().Commit().ok());
    }
    EXPECT_EQ(mode_of("C/SEND/tobisaki.dat"), c.made);
    plant("C/SEND/qrvornky.ini", c.planted);
    ASSERT_TRUE(winapi::WritePrivateProfileString(root_, "Condition", "Online", "HARROW",
                                                  "C:\\SEND\\qrvornky.ini"));
    EXPECT_EQ(mode_of("C/SEND/qrvornky.ini"), c.made);
  }
}

// The lock a writer of another machine or container keeps on its temporary file while it
// writes it (a lock of another open of the file, as another program's is).
int HoldAsAWriter(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ADD_FAILURE() << host << " not held";
  return fd;
}

// A temporary file goes only when no writer holds it, whatever process id its name holds. The
// send folder may be shared with the programs of another machine or container, whose ids say
// nothing here: a writer there whose id names no process here lost its file while writing it.
// And a killed run's file may bear the id of a program that runs now, this one's included: it
// stayed for ever. The writers' fresh names (nine digits drawn) go the same way, and stay while
// held. Only names asked for go: files that only look alike, and the other form's names, stay.
// The link tools' temporary answers have their own form, "<answer>.<number>.TMP".
TEST_F(FilesTest, TemporariesGoOnlyWhenNoWriterHoldsThem) {
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string mine = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool held;
    bool removed;
  };
  const Case cases[] = {
      {"download.vrn.tmp" + dead, false, true},
      {"DOWNLOAD.VRN.tmp" + dead, false, true},
      {"send2.dat.tmp" + dead, false, true},
      {"download.vrn.tmp1", false, true},
      {"download.vrn.tmp" + mine, false, true},
      {"download.vrn.tmp417093362", false, true},
      {"send1.dat.tmp" + dead, true, false},
      {"send2.dat.tmp999999999", true, false},
      {"download.vrn.tmp" + dead + "-1", false, false},
      {"download.vrn.tmpx", false, false},
      {"other.dat.tmp" + dead, false, false},
      {"download.vrn", false, false},
      {"APX00001.DAT." + dead + ".TMP", false, true},
      {"AFX00002.DAT." + dead + ".TMP", false, true},
      {"APX00001.DAT.1.TMP", false, true},
      {"APX00001.DAT." + mine + ".TMP", false, true},
      {"APX00001.DAT.417093362.TMP", false, true},
      {"AFX00001.DAT.999999999.TMP", true, false},
      {"AFX00003.DAT." + dead + ".TMP", true, false},
      {"APX00001.DAT.tmp" + dead, false, false},
      {"APX00001.DAT." + dead + "x.TMP", false, false},
      {"AIX00001.DAT." + dead + ".TMP", false, false},
      {"download.vrn." + dead + ".TMP", false, false},
  };
  std::vector<int> writers;
  for (const Case& c : cases) {
    tmp_.WriteFile("C/SEND/" + c.name, "left");
    if (c.held) writers.push_back(HoldAsAWriter(tmp_.dir() + "/C/SEND/" + c.name));
  }
  using winapi::TemporaryForm;
  EXPECT_EQ(winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\download.vrn") +
                winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\SEND?.DAT"),
            6);
  EXPECT_EQ(
      winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\AP*.DAT", TemporaryForm::kDotNumberTmp) +
          winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\AF*.DAT", TemporaryForm::kDotNumberTmp),
      5);
  for (const Case& c : cases) {
    EXPECT_EQ(tmp_.HostExists("C/SEND/" + c.name), !c.removed) << c.name;
  }
  EXPECT_EQ(winapi::RemoveStaleTemporaries(root_, "C:\\NONE\\download.vrn"), 0);
  for (int fd : writers) ::close(fd);

  // This program's own file, while it is written, stays, whichever lock the file is written
  // under.
  for (const File::Lock lock : {File::Lock::kShared, File::Lock::kWrite}) {
    for (const TemporaryForm form : {TemporaryForm::kDotTmpNumber, TemporaryForm::kDotNumberTmp}) {
      auto file = winapi::ReplacingFile::Open(root_, "C:\\SEND\\OUT.DAT", lock, form);
      ASSERT_TRUE(file.ok()) << file.status().message();
      ASSERT_TRUE(file.value().Write("whole").ok());
      EXPECT_EQ(winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\OUT.DAT", form), 0);
      EXPECT_TRUE(file.value().Commit().ok());
      EXPECT_EQ(tmp_.ReadFile("C/SEND/OUT.DAT"), "whole");
    }
  }
}

// Sweeps that run while writers make their temporary files never take one being written, not
// even one just created and not yet locked: its writer finds it gone once it holds it, and
// makes another. Every write of every writer ends with its file in place.
TEST_F(FilesTest, SweepsAtTheSameTimeNeverTakeAFileBeingWritten) {
  std::vector<pid_t> sweepers;
  for (int i = 0; i < 2; ++i) {
    const pid_t sweeper = ::fork();
    if (sweeper == 0) {
      for (;;) winapi::RemoveStaleTemporaries(root_, "C:\\SEND\\W*.DAT");
    }
    sweepers.push_back(sweeper);
  }
  std::vector<pid_t> writers;
  for (int i = 0; i < 2; ++i) {
    const pid_t writer = ::fork();
    if (writer == 0) {
      const std::string path = "C:\\SEND\\W" + std::to_string(i) + ".DAT";
      int failed = 0;
      for (int n = 0; n < 300; ++n) {
        auto file = winapi::ReplacingFile::Open(root_, path);
        if (!file.ok() || !file.value().Write("whole").ok() || !file.value().Commit().ok()) {
          ++failed;
        }
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    writers.push_back(writer);
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (pid_t sweeper : sweepers) {
    ::kill(sweeper, SIGKILL);
    ::waitpid(sweeper, nullptr, 0);
  }
}

// The send folder is written by other programs too. A link planted there under the name of a
// file this program writes, or of a temporary file (an earlier version's, by its process id),
// is never written through: the file it points to stays as it was. A link in a written file's
// place is refused (75); one under a temporary name is passed over, and the file is written.
TEST_F(FilesTest, ALinkPlantedInTheSendFolderIsNeverWrittenThrough) {
  const std::string outside = tmp_.dir() + "/outside.txt";
  const std::string pid = std::to_string(::getpid());
  using winapi::kErrPathFileAccess;
  using winapi::ReplacingFile;
  using winapi::TemporaryForm;
  auto replace = [&](TemporaryForm form) {
    auto file = ReplacingFile::Open(root_, "C:\\SEND\\OUT.DAT", File::Lock::kWrite, form);
    if (!file.ok()) return file.status();
    CORE_RETURN_IF_ERROR(file.value().Write("new"));
    return file.value().Commit();
  };
  auto open = [&](File::Mode mode) {
    return File::Open(root_, "C:\\SEND\\OUT.DAT", mode).status();
  };
  struct Case {
    const char* what;
    std::string link;  // the name planted, in C:\SEND
    std::function<core::Status()> write;
    int code;  // 0: written, into OUT.DAT
  };
  const Case cases[] = {
      {"output", "OUT.DAT", [&] { return open(File::Mode::kOutput); }, kErrPathFileAccess},
      {"append", "OUT.DAT", [&] { return open(File::Mode::kAppend); }, kErrPathFileAccess},
      {"binary", "OUT.DAT", [&] { return open(File::Mode::kBinary); }, kErrPathFileAccess},
      {"copy", "OUT.DAT",
       [&] { return winapi::FileCopy(root_, "C:\\SEND\\X", "C:\\SEND\\OUT.DAT"); },
       kErrPathFileAccess},
      {"replaced", "OUT.DAT", [&] { return replace(TemporaryForm::kDotTmpNumber); },
       kErrPathFileAccess},
      {"temporary", "OUT.DAT.tmp" + pid, [&] { return replace(TemporaryForm::kDotTmpNumber); }, 0},
      {"temporary of the link tools", "OUT.DAT." + pid + ".TMP",
       [&] { return replace(TemporaryForm::kDotNumberTmp); }, 0},
  };
  for (const bool dangling : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling" : ""));
      std::filesystem::remove(outside);
      if (!dangling) tmp_.WriteFile("outside.txt", "precious");
      const std::string link = tmp_.dir() + "/C/SEND/" + c.link;
      ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
      EXPECT_EQ(c.write().code(), c.code);
      EXPECT_EQ(tmp_.HostExists("outside.txt"), !dangling);
      if (!dangling) {
        EXPECT_EQ(tmp_.ReadFile("outside.txt"), "precious");
      }
      if (c.code == 0) {
        EXPECT_EQ(tmp_.ReadFile("C/SEND/OUT.DAT"), "new");
      }
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << "a link is left as it was";
      std::filesystem::remove(link);
      std::filesystem::remove(tmp_.dir() + "/C/SEND/OUT.DAT");
    }
  }
}

TEST_F(FilesTest, AFifoOrAFolderInAFilesPlaceIsUnreadableNotAWait) {
  // Every read of a named file refuses at once what is no plain file; a FIFO that nobody writes
  // would otherwise hold the program for ever.
  ASSERT_EQ(::mkfifo((tmp_.dir() + "/C/SEND/FIFO.DAT").c_str(), 0644), 0);
  using winapi::kErrPathFileAccess;
  const std::string fifo = "C:\\SEND\\FIFO.DAT";
  const std::string folder = "C:\\SEND\\Sub.wft";
  for (const std::string& path : {fifo, folder}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(winapi_test::ReturnsTrueInAChild([&] {
      return File::Open(root_, path, File::Mode::kInput).status().code() == kErrPathFileAccess &&
             File::Open(root_, path, File::Mode::kBinaryRead).status().code() ==
                 kErrPathFileAccess &&
             winapi::ReadFirstLine(root_, path, 64).status().code() == kErrPathFileAccess &&
             !winapi::FileCopy(root_, path, "C:\\SEND\\COPY.DAT").ok();
    }));
  }
  // Nor is a FIFO a file to copy into, or to write into: what nobody reads would fill and wait.
  EXPECT_TRUE(winapi_test::ReturnsTrueInAChild([&] {
    return winapi::FileCopy(root_, "C:\\SEND\\X", fifo).code() == kErrPathFileAccess &&
           File::Open(root_, fifo, File::Mode::kAppend).status().code() == kErrPathFileAccess &&
           File::Open(root_, fifo, File::Mode::kOutput).status().code() == kErrPathFileAccess;
  }));
}

}  // namespace
