#include "platform/core/failure_words.h"

#include <cerrno>

namespace core {

namespace {

// The errors of the system that a cause of its own stands for; ENXIO is what opening a FIFO
// without a reader, a socket or a device without its driver gives.
constexpr struct {
  int err;
  Cause cause;
} kErrnoCauses[] = {
    {ENOSPC, Cause::kNoSpace},     {EDQUOT, Cause::kNoSpace},     {EACCES, Cause::kAccessDenied},
    {EPERM, Cause::kAccessDenied}, {ENOENT, Cause::kNotFound},    {ENOTDIR, Cause::kNotFound},
    {ELOOP, Cause::kLink},         {ENXIO, Cause::kNotPlainFile}, {EISDIR, Cause::kFolder},
    {EIO, Cause::kIoError},        {EROFS, Cause::kReadOnly},     {EFBIG, Cause::kTooLarge},
    {EBUSY, Cause::kInUse},        {ETXTBSY, Cause::kInUse},      {EEXIST, Cause::kExists},
    {ENOEXEC, Cause::kNotProgram}, {ENOLCK, Cause::kNoLock},
};

// The sentence of each cause in both languages; "{}" stands for the file: its Windows path in
// brackets, or the word for a file when the failure names none.
struct CauseWords {
  Cause cause;
  const char* japanese;
  const char* english;
};
constexpr CauseWords kSentences[] = {
    {Cause::kNoSpace, "{}を書き込めません。ディスクの空き容量が足りません。",
     "{} cannot be written: the disk is full."},
    {Cause::kAccessDenied, "{}へのアクセスが拒否されました。", "Access to {} was denied."},
    // The system does not tell which of the two is missing.
    {Cause::kNotFound, "{}またはそのフォルダが見つかりません。", "{} or its folder was not found."},
    {Cause::kLink, "{}はリンクのため、書き込みませんでした。",
     "{} is a link and was not written through."},
    {Cause::kNotPlainFile, "{}は通常のファイルではありません。", "{} is not a regular file."},
    {Cause::kFolder, "{}はフォルダです。", "{} is a folder."},
    {Cause::kIoError, "{}の読み書き中にディスクのエラーが発生しました。",
     "A disk error occurred while {} was read or written."},
    {Cause::kReadOnly, "{}は読み取り専用のディスクにあるため、書き込めません。",
     "{} is on a read-only disk and cannot be written."},
    {Cause::kTooLarge, "{}が大きすぎます。", "{} is too large."},
    {Cause::kInUse, "{}は他のプログラムが使用中です。", "{} is in use by another program."},
    {Cause::kExists, "{}は既に存在します。", "{} already exists."},
    {Cause::kNotProgram, "{}は実行できるプログラムではありません。",
     "{} is not a program that can be run."},
    {Cause::kNoLock, "{}をロックできません。", "{} cannot be locked."},
};

std::string SentenceOf(Cause cause, const std::string& file, Language language) {
  const bool japanese = language == Language::kJapanese;
  const char* pattern = nullptr;
  for (const CauseWords& s : kSentences) {
    if (s.cause == cause) pattern = japanese ? s.japanese : s.english;
  }
  if (pattern == nullptr) {
    // An unknown cause, or one of the system's that the program has no words for.
    if (file.empty()) return japanese ? "エラーが発生しました。" : "An error occurred.";
    pattern = japanese ? "{}でエラーが発生しました。" : "An error occurred with {}.";
  }
  std::string sentence = pattern;
  const std::string subject = !file.empty() ? (japanese ? "「" + file + "」" : file)
                              : japanese    ? "ファイル"
                              : sentence.starts_with("{}") ? "The file"
                                                           : "the file";
  sentence.replace(sentence.find("{}"), 2, subject);
  return sentence;
}

}  // namespace

Cause CauseOfErrno(int err) {
  if (err == 0) return Cause::kUnknown;
  for (const auto& e : kErrnoCauses) {
    if (e.err == err) return e.cause;
  }
  return Cause::kOther;
}

std::string FailureWords(const Status& failure, Language language) {
  if (failure.cause() == Cause::kInWords) return failure.message();
  return SentenceOf(failure.cause(), failure.file(), language) +
         "\rErrCode= " + std::to_string(failure.code());
}

}  // namespace core
