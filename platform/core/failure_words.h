// What a user is told of a failure: the one place where a failed status becomes the words of a
// message box.
//
// A layer's message is for logs and standard error: English, with this machine's paths. A box
// shows the failure's description in the program's own words instead, made from what the layer
// found out (the cause), the file as the program names it (a Windows path) and the number. Every
// box that tells a failure of the platform takes its text from here; a caller adds only what
// was not done ("[BUPKG.FIL]ファイルの出力に失敗しました。").
#ifndef PLATFORM_CORE_FAILURE_WORDS_H_
#define PLATFORM_CORE_FAILURE_WORDS_H_

#include <string>

#include "platform/core/status.h"

namespace core {

// The programs speak Japanese; the re-install wizard English too, by its settings.
enum class Language { kJapanese, kEnglish };

// The description of `failure`: one sentence by its cause that names its file when known, then
// a line "ErrCode= " and its number. A failure whose message is already the program's words
// (Cause::kInWords) is told by that message alone; one of an unknown cause still names its file
// and its number, never the layer's message.
std::string FailureWords(const Status& failure, Language language = Language::kJapanese);

}  // namespace core

#endif  // PLATFORM_CORE_FAILURE_WORDS_H_
