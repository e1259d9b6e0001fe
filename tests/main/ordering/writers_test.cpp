// The files of the order hand-off from a fixture estimate and genuine list, byte for byte
// against golden files, and what a writer leaves when it fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "main/ordering/bas_wbxmruoe.h"
#include "main/startup/fwbxmr00.h"
#include "platform/core/plain_file.h"
#include "platform/winapi/files.h"
#include "tests/main/ordering/fixture.h"
#include "tests/support/clerk_words.h"
#include "tests/support/file_size_limit.h"

namespace ordering {
namespace {

TEST(ExportPartNo, TheThreeRules) {
  struct Case {
    const char* stored;
    std::optional<std::string> a, b;
    std::string c;
  };
  const Case cases[] = {
      {"12345-67890", "1234567890", "1234567890", "1234567890"},
      {"12345-67890-AB", "1234567890AB", "1234567890AB", "1234567890AB"},
      {"12345-67890-X", "1234567890-X", "1234567890X", "1234567890X"},
      // The display form of an 11-character goods number.
      {"12345-67890-X ", "1234567890X ", "1234567890X", "1234567890X "},
      {"1234567890", std::nullopt, std::nullopt, "123457890"},
      {"12345678901", std::nullopt, "1234578901", "1234578901"},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ", std::nullopt, std::nullopt, "ｼﾞｭﾝｾｦｼﾖｳ"},
      {"ﾀﾞﾐｰ-12345-678", std::nullopt, std::nullopt, "ﾀﾞﾐｰ-2345-78"},
      {"   ", std::nullopt, std::nullopt, "   "},
      {"", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ExportPartNoA(c.stored), c.a);
    EXPECT_EQ(ExportPartNoB(c.stored), c.b);
    EXPECT_EQ(ExportPartNoC(c.stored), c.c);
  }
}

class Writers : public Ordering {};

TEST_F(Writers, GoldenFilesOfTheFixtureLists) {
  InsertFixtures();
  host->processes = {{1, "init"}};
  ASSERT_TRUE(WriteTobisaki(*b_, kRequestOrder).ok());
  EXPECT_EQ(File("C/SEND/tobisaki.dat"), Golden("tobisaki.dat"));

  ASSERT_TRUE(WriteDownloadFromWbxmr01(*b_).ok());
  EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr01.vrn"));
  ASSERT_TRUE(WriteDownloadFromWbxmr20(*b_).ok());
  EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr20.vrn"));
  ASSERT_TRUE(WriteSend2FromWbxmr20(*b_).ok());
  EXPECT_EQ(File("C/SEND/send2.dat"), Golden("send2.dat"));

  // The package-linkage file keeps what earlier runs appended; RENDOU is made when missing.
  ASSERT_TRUE(WriteRendouFromWbxmr01(*b_).ok());
  std::string earlier(501, '0');
  tmp_.Write("C/VORN/RENDOU/BUPKG.FIL", earlier + File("C/VORN/RENDOU/BUPKG.FIL"));
  ASSERT_TRUE(WriteRendouFromWbxmr20(*b_).ok());
  EXPECT_EQ(File("C/VORN/RENDOU/BUPKG.FIL"), Golden("BUPKG.FIL"));

  // The genuine screen's exit, then the program's end.
  ASSERT_TRUE(WriteBexOutFromWbxmr20(*b_).ok());
  ASSERT_TRUE(WriteBexOutFromWbxmr01(*b_).ok());
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"), Golden("BEX_OUT.DAT"));
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_EQ(host->pointer, forms::kPointerDefault);
}

TEST_F(Writers, EmptyListsStillWriteTheirFiles) {
  tmp_.Write("C/SEND/download.vrn", "an earlier order");
  ASSERT_TRUE(WriteDownloadFromWbxmr01(*b_).ok());
  EXPECT_EQ(File("C/SEND/download.vrn"), "");
  ASSERT_TRUE(WriteSend2FromWbxmr20(*b_).ok());
  EXPECT_EQ(File("C/SEND/send2.dat"), "");
  ASSERT_TRUE(WriteBexOutFromWbxmr01(*b_).ok());
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"), "");
  // An empty list appends the header alone; the comment and the day are in it.
  ASSERT_TRUE(WriteRendouFromWbxmr01(*b_).ok());
  const std::string header = File("C/VORN/RENDOU/BUPKG.FIL");
  ASSERT_EQ(header.size(), 501u);
  EXPECT_EQ(header.substr(0, 22), "0007A" + text::ToSjis("山田様お") + " 20260105");
}

// The order file's comment takes 10 characters, not bytes, from both lists; the fields after it
// stand where they stand after a single-byte comment. The package-linkage header keeps 10 bytes.
TEST_F(Writers, TheOrderFilesCommentTakesTenCharacters) {
  Exec("INSERT INTO WBXMR01 (CID, BXMRBNO, SURYO, PTSNAME, TEKIYOU, JYOUKEN) "
       "VALUES (1, '12345-67890', '2', 'BULB', '1,500', 'A')");
  Exec("INSERT INTO WBXMR20 (CID, BXMRBNO, SURYO, PTSNAME, TEKIYOU) "
       "VALUES (1, '12345-67890', '2', 'BULB', '1,500')");
  struct Case {
    const char* comment;
    const char* field;  // the 10 characters after the price
    const char* package;  // the package header's 10 bytes
  };
  const Case cases[] = {
      {"山田様", "山田様       ", "山田様    "},
      {"YAMADA", "YAMADA    ", "YAMADA    "},
      {"", "          ", "          "},
      {"A山田様お見積", "A山田様お見積   ", "A山田様お "},
      {"一二三四五六七八九十", "一二三四五六七八九十", "一二三四五"},
      // Longer than its field: cut after the 10th character.
      {"ABCDEFGHIJK", "ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"一二三四五六七八九十百", "一二三四五六七八九十", "一二三四五"},
  };
  const std::string before = "01234567890     2BULB" + std::string(36, ' ') + "     " + "   1500";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    b_->g.gstrComment = c.comment;
    for (auto* writer : {&WriteDownloadFromWbxmr01, &WriteDownloadFromWbxmr20}) {
      ASSERT_TRUE(writer(*b_).ok());
      const std::string condition = writer == &WriteDownloadFromWbxmr01 ? "A" : " ";
      EXPECT_EQ(File("C/SEND/download.vrn"), before + text::ToSjis(c.field) +
                                                 std::string(12, ' ') + condition +
                                                 std::string(7, ' ') + "\r\n");
    }
    std::filesystem::remove_all(tmp_.At("C/VORN/RENDOU"));
    ASSERT_TRUE(WriteRendouFromWbxmr01(*b_).ok());
    EXPECT_EQ(File("C/VORN/RENDOU/BUPKG.FIL").substr(4, 10), text::ToSjis(c.package));
  }
  EXPECT_TRUE(host->boxes.empty());
}

TEST_F(Writers, PackageRecordsGoTwentyFiveRowsEach) {
  const std::tuple<int, std::size_t> cases[] = {{1, 2}, {25, 2}, {26, 3}, {50, 3}, {51, 4}};
  for (const auto& [rows, records] : cases) {
    SCOPED_TRACE(rows);
    Exec("DELETE FROM WBXMR01");
    std::filesystem::remove_all(tmp_.At("C/VORN/RENDOU"));
    for (int cid = 1; cid <= rows; ++cid) {
      Exec("INSERT INTO WBXMR01 (CID, BXMRBNO, SURYO) VALUES (?, '12345-67890', ?)", {cid, cid});
    }
    ASSERT_TRUE(WriteRendouFromWbxmr01(*b_).ok());
    const std::string file = File("C/VORN/RENDOU/BUPKG.FIL");
    ASSERT_EQ(file.size(), records * 501);
    // The last row's slot, and nothing after it.
    const std::size_t last = 501 * (records - 1) + 1 + 20 * ((rows - 1) % 25);
    EXPECT_EQ(file.substr(last, 20), "1234567890     " + text::FitSjis(std::to_string(rows), 5));
    EXPECT_EQ(file.substr(last + 20), std::string(file.size() - last - 20, ' '));
  }
}

// A writer that fails shows its box and takes back what it wrote: no partial order file or
// estimate list, and the appended files as they were.
TEST_F(Writers, AFailedWriterLeavesNoPartialFile) {
  InsertFixtures();
  // The third estimate line's name is one byte too long; the fourth genuine line's quantity
  // six characters; the last genuine line's price no number.
  Exec("UPDATE WBXMR01 SET PTSNAME = ? WHERE CID = 3", {"ワイパーブレード運転席側ロングタイプ替え1"});
  Exec("UPDATE WBXMR20 SET SURYO = '123456' WHERE CID = 7");
  tmp_.Write("C/SEND/BEX_OUT.DAT", "an earlier visit\r\n");
  tmp_.Write("C/VORN/RENDOU/BUPKG.FIL", std::string(501, '0'));
  struct Case {
    const char* what;
    std::function<core::Status()> write;
    const char* file;
    const char* left;  // what the file holds afterwards
    const char* box;   // nullptr: none
  };
  // Each box says which field did not fit, in the writer's own words.
  const Case cases[] = {
      {"order file", [&] { return WriteDownloadFromWbxmr01(*b_); }, "C/SEND/download.vrn", "<none>",
       "[DOWNLOAD.VRN]ファイルの出力に失敗しました。\r部品名称 "
       "「ワイパーブレード運転席側ロングタイプ替え1」が"
       "40バイトに収まりません。"},
      {"estimate list", [&] { return WriteSend2FromWbxmr20(*b_); }, "C/SEND/send2.dat", "<none>",
       "[SEND2.DAT]ファイルの出力に失敗しました.\r数量 「123456」が5バイトに収まりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host->boxes.clear();
    EXPECT_FALSE(c.write().ok());
    EXPECT_EQ(File(c.file), c.left);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
  }

  // A price that is no number stops the hand-over and the package linkage where they stand:
  // the files keep their old length.
  Exec("UPDATE WBXMR20 SET SURYO = '1', TEKIYOU = '12O' WHERE CID = 7");
  host->boxes.clear();
  EXPECT_FALSE(WriteBexOutFromWbxmr20(*b_).ok());
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"), "an earlier visit\r\n");
  EXPECT_TRUE(host->boxes.empty());
}

// A disk that refuses the writes: each writer names its file in its own box, and the reason
// follows on a line of its own in the program's words, with the file's Windows path and the
// number; no file is cut or left empty under its name.
TEST_F(Writers, AFullDiskIsToldNamingTheFile) {
  InsertFixtures();
  tmp_.Write("C/VORN/RENDOU/BUPKG.FIL", std::string(501, '0'));
  tmp_.Write("C/SEND/tobisaki.dat", "1\r\n");
  tmp_.Write("C/SEND/BEX_OUT.DAT", std::string(501, '0'));
  // As the platform refuses a write to a full disk: its message is for the log.
  host->refuse_writes = core::Status(winapi::kErrPathFileAccess, "write: No space left on device",
                                     core::CauseOfErrno(ENOSPC));
  constexpr char kFull[] = "を書き込めません。ディスクの空き容量が足りません。\rErrCode= 75";
  struct Case {
    std::function<core::Status()> write;
    const char* file;
    const char* left;
    std::string box;
  };
  const Case cases[] = {
      {[&] { return WriteRendouFromWbxmr01(*b_); }, "C/VORN/RENDOU/BUPKG.FIL", nullptr,
       "[BUPKG.FIL]ファイルの出力に失敗しました。\r「C:\\VORN\\RENDOU\\BUPKG.FIL」" +
           std::string(kFull)},
      {[&] { return WriteDownloadFromWbxmr01(*b_); }, "C/SEND/download.vrn", "<none>",
       "[DOWNLOAD.VRN]ファイルの出力に失敗しました。\r「C:\\SEND\\download.vrn」" +
           std::string(kFull)},
      {[&] { return WriteTobisaki(*b_, kRequestOrder); }, "C/SEND/tobisaki.dat", "1\r\n",
       "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r「C:\\SEND\\tobisaki.dat」" +
           std::string(kFull)},
      // The hand-over output's failure is told by the caller, through the same box.
      {[&] {
         const core::Status s = WriteBexOutFromWbxmr01(*b_);
         if (!s.ok()) ShowBexOutFailure(*b_, s);
         return s;
       },
       "C/SEND/BEX_OUT.DAT", nullptr,
       "[BEX_OUT.DAT]ファイルの出力に失敗しました。\r「C:\\SEND\\BEX_OUT.DAT」" +
           std::string(kFull)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    host->boxes.clear();
    EXPECT_FALSE(c.write().ok());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(File(c.file), c.left ? std::string(c.left) : std::string(501, '0'));
  }
}

// The same boxes on a real refused write and on a file of the wrong kind in a file's place: the
// reason in the program's words, never the platform's English or this machine's path.
TEST_F(Writers, ARefusedWriteIsToldInTheClerksWords) {
  InsertFixtures();
  std::filesystem::create_directories(tmp_.At("C/VORN/RENDOU"));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<core::Status()> write;
    std::string box;
  };
  const Case cases[] = {
      {"a file larger than the system takes",
       [&] { tmp_.Write("C/VORN/RENDOU/BUPKG.FIL", std::string(900, '0')); },
       [&] {
         testsupport::FileSizeLimit full(1000);
         return WriteRendouFromWbxmr01(*b_);
       },
       "[BUPKG.FIL]ファイルの出力に失敗しました。\r「C:\\VORN\\RENDOU\\BUPKG.FIL」が大きすぎます。"
       "\rErrCode= 75"},
      {"a FIFO in the package-linkage file's place",
       [&] {
         std::filesystem::remove(tmp_.At("C/VORN/RENDOU/BUPKG.FIL"));
         ASSERT_EQ(::mkfifo(tmp_.At("C/VORN/RENDOU/BUPKG.FIL").c_str(), 0644), 0);
       },
       [&] { return WriteRendouFromWbxmr01(*b_); },
       "[BUPKG.FIL]ファイルの出力に失敗しました。\r「C:\\VORN\\RENDOU\\BUPKG.FIL」は通常のファ"
       "イルではありません。\rErrCode= 75"},
      {"a folder in the hand-over output's place",
       [&] { std::filesystem::create_directories(tmp_.At("C/SEND/BEX_OUT.DAT")); },
       [&] {
         const core::Status s = WriteBexOutFromWbxmr01(*b_);
         if (!s.ok()) ShowBexOutFailure(*b_, s);
         return s;
       },
       "[BEX_OUT.DAT]ファイルの出力に失敗しました。\r「C:\\SEND\\BEX_OUT.DAT」はフォルダです。"
       "\rErrCode= 75"},
      {"no send folder", [&] { b_->g.gstrSendDir = "C:\\NOSEND\\"; },
       [&] { return WriteTobisaki(*b_, kRequestOrder); },
       "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r「C:\\NOSEND\\tobisaki.dat」またはその"
       "フォルダが見つかりません。\rErrCode= 76"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host->boxes.clear();
    c.arrange();
    EXPECT_FALSE(c.write().ok());
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(testsupport::NotInTheClerksWords(c.box, tmp_.dir()), "");
  }
}

// A program killed while it writes the order file leaves no order file under its name, so no
// later request is refused as pending; what it left goes at the next start.
TEST_F(Writers, AWriterKilledHalfWayLeavesNoOrderFile) {
  InsertFixtures();
  pid_t child = ::fork();
  if (child == 0) {
    host->on_do_events = [] { ::_exit(0); };  // killed once the file is open
    WriteDownloadFromWbxmr01(*b_).IgnoreError();
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(host->Dir("C:\\SEND\\DOWNLOAD.VRN").empty());
  EXPECT_FALSE(host->Dir("C:\\SEND\\download.vrn.tmp*").empty());
  startup::RemoveLeftovers(*b_);
  EXPECT_TRUE(host->Dir("C:\\SEND\\download.vrn.tmp*").empty());

  // Written whole, the file is as before: the same bytes under the same name.
  ASSERT_TRUE(WriteDownloadFromWbxmr01(*b_).ok());
  EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr01.vrn"));
}

// The lock a writer of another machine or container keeps on its temporary file while it writes
// it (a lock of another open of the file, as another program's is); -1 for none.
int HoldAsAWriter(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 || core::LockWholeFile(fd) != 0) ADD_FAILURE() << host << " not held";
  return fd;
}

// The send folder is shared by the clerks' programs of several containers or machines, each
// Bxmrwin process 1 (or whatever id this one has): temporary files of another writer stand
// beside the exchange files under every name a writer might have taken, held while that writer
// writes, or left by one killed. None stops a write, and none is taken: the files are written
// whole under their names, and what the others hold or left stays for them (a leftover for the
// sweep of its user's next start). Before, a file under this process's id that another held
// failed every 発注 with "「C:\SEND\tobisaki.dat」は既に存在します。ErrCode= 58".
TEST_F(Writers, TemporaryFilesOfOtherWritersStopNoWrite) {
  InsertFixtures();
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* file;
    std::function<core::Status()> write;
    const char* golden;
  };
  const Case cases[] = {
      {"tobisaki.dat", [&] { return WriteTobisaki(*b_, kRequestOrder); }, nullptr},
      {"download.vrn", [&] { return WriteDownloadFromWbxmr01(*b_); }, "download_wbxmr01.vrn"},
      {"send2.dat", [&] { return WriteSend2FromWbxmr20(*b_); }, "send2.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string at = std::string("C/SEND/") + c.file;
    std::vector<int> writers;
    std::vector<std::string> others;
    // An earlier version's names by process id, and the fresh name this write draws first.
    for (const std::string& number : {pid, std::string("1"), std::string("123456789")}) {
      for (const bool held : {true, false}) {
        const std::string name = at + ".tmp" + number + (held ? "" : "0");
        tmp_.Write(name, "another's");
        if (held) writers.push_back(HoldAsAWriter(tmp_.At(name)));
        others.push_back(name);
      }
    }
    const std::uint32_t drawn[] = {123456789, 1234567890, 987654321};
    core::SetFreshNumbers([&drawn, next = 0]() mutable { return drawn[next++ % 3]; });
    host->boxes.clear();
    const core::Status written = c.write();
    core::SetFreshNumbers({});
    EXPECT_TRUE(written.ok()) << written.message();
    EXPECT_TRUE(host->boxes.empty()) << host->boxes.front().text;
    EXPECT_EQ(File(at), c.golden != nullptr ? Golden(c.golden) : "1\r\n");
    for (const std::string& other : others) EXPECT_EQ(File(other), "another's") << other;
    EXPECT_FALSE(tmp_.Exists(at + ".tmp987654321"));
    for (int fd : writers) ::close(fd);
  }
}

// Should the temporary name stay taken for every draw, the box names the file that was in the
// way, by its Windows path, and not the exchange file, which is not there.
TEST_F(Writers, ATemporaryNameInTheWayIsToldByItsName) {
  tmp_.Write("C/SEND/tobisaki.dat.tmp123456789", "another's");
  const int writer = HoldAsAWriter(tmp_.At("C/SEND/tobisaki.dat.tmp123456789"));
  core::SetFreshNumbers([] { return 123456789u; });
  const core::Status written = WriteTobisaki(*b_, kRequestOrder);
  core::SetFreshNumbers({});
  ::close(writer);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r"
                "「C:\\SEND\\tobisaki.dat.tmp123456789」は既に存在します。\rErrCode= 58"});
  EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
  EXPECT_EQ(File("C/SEND/tobisaki.dat.tmp123456789"), "another's");
}

TEST_F(Writers, AFileHeldByAnotherProgramIsNotTouched) {
  InsertFixtures();
  auto hold = [&](const char* path) {
    auto other =
        winapi::File::Open(*root_, path, winapi::File::Mode::kAppend, winapi::File::Lock::kWrite);
    EXPECT_TRUE(other.ok());
    return other;
  };
  tmp_.Write("C/SEND/BEX_OUT.DAT", "held\r\n");
  {
    auto other = hold("C:\\SEND\\BEX_OUT.DAT");
    EXPECT_EQ(WriteBexOutFromWbxmr01(*b_).code(), winapi::kErrPermissionDenied);
  }
  EXPECT_EQ(File("C/SEND/BEX_OUT.DAT"), "held\r\n");
  EXPECT_TRUE(host->boxes.empty()) << "the caller reports the hand-over output";

  tmp_.Write("C/VORN/RENDOU/BUPKG.FIL", "held");
  {
    auto other = hold("C:\\VORN\\RENDOU\\BUPKG.FIL");
    EXPECT_EQ(WriteRendouFromWbxmr20(*b_).code(), winapi::kErrPermissionDenied);
  }
  EXPECT_EQ(File("C/VORN/RENDOU/BUPKG.FIL"), "held");
  // The package linkage shows the failure's description itself.
  ASSERT_EQ(host->boxes.size(), 1u);
  EXPECT_EQ(host->boxes[0].style, forms::kMbCritical);
  EXPECT_EQ(host->boxes[0].title, "BEXMORA for Windows [2]");
  EXPECT_EQ(host->pointer, forms::kPointerDefault);
}

TEST_F(Writers, TheRequestFileStartsTheOrderEntryProgramByClass) {
  const std::tuple<const char*, bool> cases[] = {
      {"1", true}, {"4", true}, {"2", false}, {"3", false}, {"", false}};
  for (const auto& [send_class, starts] : cases) {
    SCOPED_TRACE(send_class);
    b_->g.gstrSendClass = send_class;
    b_->g.order_entry_started = false;
    host->started.clear();
    host->processes = {{1, "init"}};
    ASSERT_TRUE(WriteTobisaki(*b_, kRequestStock).ok());
    EXPECT_EQ(File("C/SEND/tobisaki.dat"), "2\r\n");
    EXPECT_EQ(host->started.size(), starts ? 1u : 0u);
    EXPECT_EQ(b_->g.order_entry_started, starts);
  }
  // A running order-entry program is not started again, and nothing waits for it.
  b_->g.gstrSendClass = "1";
  host->started.clear();
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  ASSERT_TRUE(WriteTobisaki(*b_, kRequestOrder).ok());
  EXPECT_TRUE(host->started.empty());
  EXPECT_FALSE(b_->g.order_entry_started);
}

TEST_F(Writers, ARequestFileThatCannotBeWrittenIsReported) {
  b_->g.gstrSendDir = "C:\\NOSEND";
  b_->g.gstrSendClass = "1";
  const core::Status written = WriteTobisaki(*b_, kRequestOrder);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r「C:\\NOSEND\\tobisaki.dat」"
                "またはそのフォルダが見つかりません。\rErrCode= 76"});
  EXPECT_TRUE(host->started.empty()) << "no order-entry program for a request not written";
}

// The send folder is written by the order-entry program and the dealer's other programs too. A
// link planted there under the name of a file the hand-off writes, or of a temporary file (an
// earlier version's, by its process id), is never written through: the file it points to stays
// as it was. A link in a file's place is that file's failed write, told as it is told; one
// under a temporary name is passed over, and the file is written.
TEST_F(Writers, ALinkPlantedInTheSendFolderIsNeverWrittenThrough) {
  InsertFixtures();
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  const std::string outside = tmp_.At("outside.txt");
  tmp_.Write("outside.txt", "precious");
  const std::string pid = std::to_string(::getpid());
  struct Case {
    std::string link;  // below the root
    std::function<core::Status()> write;
    const char* box;      // the start of its box when refused; nullptr: none
    std::string written;  // the file written instead, "" when refused
  };
  const Case cases[] = {
      {"C/SEND/tobisaki.dat", [&] { return WriteTobisaki(*b_, kRequestOrder); },
       "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r", ""},
      {"C/SEND/tobisaki.dat.tmp" + pid, [&] { return WriteTobisaki(*b_, kRequestOrder); }, nullptr,
       "C/SEND/tobisaki.dat"},
      {"C/SEND/download.vrn", [&] { return WriteDownloadFromWbxmr01(*b_); },
       "[DOWNLOAD.VRN]ファイルの出力に失敗しました。\r", ""},
      {"C/SEND/download.vrn.tmp" + pid, [&] { return WriteDownloadFromWbxmr01(*b_); }, nullptr,
       "C/SEND/download.vrn"},
      {"C/SEND/send2.dat", [&] { return WriteSend2FromWbxmr20(*b_); },
       "[SEND2.DAT]ファイルの出力に失敗しました.\r", ""},
      {"C/SEND/send2.dat.tmp" + pid, [&] { return WriteSend2FromWbxmr20(*b_); }, nullptr,
       "C/SEND/send2.dat"},
      {"C/VORN/RENDOU/BUPKG.FIL", [&] { return WriteRendouFromWbxmr01(*b_); },
       "[BUPKG.FIL]ファイルの出力に失敗しました。\r", ""},
      // The caller tells the hand-over output's failure.
      {"C/SEND/BEX_OUT.DAT", [&] { return WriteBexOutFromWbxmr01(*b_); }, nullptr, ""},
  };
  std::filesystem::create_directories(tmp_.At("C/VORN/RENDOU"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    host->boxes.clear();
    ASSERT_EQ(::symlink(outside.c_str(), tmp_.At(c.link).c_str()), 0);
    const core::Status status = c.write();
    EXPECT_EQ(tmp_.Read("outside.txt"), "precious");
    if (c.written.empty()) {
      EXPECT_EQ(status.code(), winapi::kErrPathFileAccess);
      EXPECT_TRUE(std::filesystem::is_symlink(tmp_.At(c.link)));
    } else {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_FALSE(std::filesystem::is_symlink(tmp_.At(c.written)));
      EXPECT_NE(File(c.written), "precious");
    }
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) {
      EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
      // The link is told as a link, by the file's Windows path, not by this machine's.
      EXPECT_NE(boxes[0].find("はリンクのため、書き込みませんでした。\rErrCode= 75"),
                std::string::npos)
          << boxes[0];
      EXPECT_EQ(testsupport::NotInTheClerksWords(boxes[0], tmp_.dir()), "") << boxes[0];
    }
    std::filesystem::remove(tmp_.At(c.link));
    if (!c.written.empty()) std::filesystem::remove(tmp_.At(c.written));
  }
}

}  // namespace
}  // namespace ordering
