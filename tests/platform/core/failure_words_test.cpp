// The words a user is told of a failure: by its cause, naming its file, with its number; never
// the layer's own message.
#include "platform/core/failure_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "tests/support/clerk_words.h"

namespace core {
namespace {

constexpr char kFile[] = "C:\\VORN\\RENDOU\\BUPKG.FIL";
constexpr char kHostMessage[] = "/home/clerk/root/C/VORN/RENDOU/BUPKG.FIL: No space left on device";

// Every errno the platform meets, with the cause it stands for.
struct ErrnoCase {
  int err;
  Cause cause;
  const char* words;  // what the Japanese sentence says of the file
};
const ErrnoCase kErrnos[] = {
    {ENOSPC, Cause::kNoSpace, "を書き込めません。ディスクの空き容量が足りません。"},
    {EDQUOT, Cause::kNoSpace, "を書き込めません。ディスクの空き容量が足りません。"},
    {EACCES, Cause::kAccessDenied, "へのアクセスが拒否されました。"},
    {EPERM, Cause::kAccessDenied, "へのアクセスが拒否されました。"},
    {ENOENT, Cause::kNotFound, "またはそのフォルダが見つかりません。"},
    {ENOTDIR, Cause::kNotFound, "またはそのフォルダが見つかりません。"},
    {ELOOP, Cause::kLink, "はリンクのため、書き込みませんでした。"},
    {ENXIO, Cause::kNotPlainFile, "は通常のファイルではありません。"},
    {EISDIR, Cause::kFolder, "はフォルダです。"},
    {EIO, Cause::kIoError, "の読み書き中にディスクのエラーが発生しました。"},
    {EROFS, Cause::kReadOnly, "は読み取り専用のディスクにあるため、書き込めません。"},
    {EFBIG, Cause::kTooLarge, "が大きすぎます。"},
    {ETXTBSY, Cause::kInUse, "は他のプログラムが使用中です。"},
    {EEXIST, Cause::kExists, "は既に存在します。"},
    {ENOEXEC, Cause::kNotProgram, "は実行できるプログラムではありません。"},
    {ENOLCK, Cause::kNoLock, "をロックできません。"},
    {EMFILE, Cause::kOther, "でエラーが発生しました。"},
};

TEST(FailureWords, EachCauseIsToldOfItsFileWithTheNumber) {
  for (const ErrnoCase& c : kErrnos) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(CauseOfErrno(c.err), c.cause);
    const Status failure = Status(75, kHostMessage, CauseOfErrno(c.err)).About(kFile);
    EXPECT_EQ(FailureWords(failure), "「" + std::string(kFile) + "」" + c.words + "\rErrCode= 75");
  }
}

// What the layer wrote for its log never reaches the box: a failure of no known cause still
// names its file and number; without a file it says so in general words. Each cause has words
// of its own, in English too (the wizard's English mode).
TEST(FailureWords, NeverTheLayersMessage) {
  std::set<std::string> japanese, english;
  for (const ErrnoCase& c : kErrnos) {
    for (const Status& failure :
         {Status(70, kHostMessage, c.cause).About(kFile), Status(70, kHostMessage, c.cause)}) {
      SCOPED_TRACE(failure.file() + " " + std::to_string(c.err));
      const std::string ja = FailureWords(failure);
      const std::string en = FailureWords(failure, Language::kEnglish);
      EXPECT_EQ(testsupport::NotInTheClerksWords(ja, "/home"), "") << ja;
      EXPECT_EQ(en.find("/home"), std::string::npos) << en;
      EXPECT_NE(ja.find("\rErrCode= 70"), std::string::npos) << ja;
      EXPECT_NE(en.find("\rErrCode= 70"), std::string::npos) << en;
      EXPECT_EQ(ja.find(kFile) != std::string::npos, !failure.file().empty()) << ja;
      EXPECT_EQ(en.find(kFile) != std::string::npos, !failure.file().empty()) << en;
      if (!failure.file().empty()) {
        japanese.insert(ja);
        english.insert(en);
      }
    }
  }
  // One sentence per cause (the two of no space, of refused access and of not found share).
  EXPECT_EQ(japanese.size(), 14u);
  EXPECT_EQ(english.size(), 14u);
  EXPECT_EQ(FailureWords(Status(3021, "No current record")),
            "エラーが発生しました。\rErrCode= 3021");
  EXPECT_EQ(FailureWords(Status(53, "gone: program not found").About("C:\\X.EXE")),
            "「C:\\X.EXE」でエラーが発生しました。\rErrCode= 53");
}

// The program's own words are told as they are; the file a failure names first stays its file.
TEST(FailureWords, OwnWordsAndTheFirstFileNamed) {
  EXPECT_EQ(FailureWords(Status::InWords(13, "価格「12O」が数値ではありません。")),
            "価格「12O」が数値ではありません。");
  const Status failure =
      Status(75, "x", Cause::kLink).About("C:\\SEND\\tobisaki.dat").About("C:\\SEND");
  EXPECT_EQ(failure.file(), "C:\\SEND\\tobisaki.dat");
  EXPECT_TRUE(Status().About("C:\\SEND").file().empty()) << "success names no file";
}

}  // namespace
}  // namespace core
