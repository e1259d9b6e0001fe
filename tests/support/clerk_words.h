// What a message box may show the clerk of a failure: Japanese words, the files by their Windows
// paths ("C:\VORN\RENDOU\BUPKG.FIL", "[BUPKG.FIL]"), numbers and "ErrCode=". Neither the
// platform's English nor a path of this machine.
#ifndef TESTS_SUPPORT_CLERK_WORDS_H_
#define TESTS_SUPPORT_CLERK_WORDS_H_

#include <regex>
#include <string>

namespace testsupport {

// The part of a box's `text` that is not in the clerk's words: a path of this machine (one
// under `host_root`, or any "/"), or an English word; "" when there is none.
inline std::string NotInTheClerksWords(const std::string& text, const std::string& host_root) {
  if (!host_root.empty() && text.find(host_root) != std::string::npos) return host_root;
  static const std::regex allowed(
      R"([A-Za-z]:\\[A-Za-z0-9_.\\-]*|\[[A-Za-z0-9_.]+\]|ErrCode= -?[0-9]+)");
  const std::string rest = std::regex_replace(text, allowed, " ");
  if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
    return rest.substr(slash, 40);
  }
  std::smatch word;
  static const std::regex english("[A-Za-z]{2,}");
  if (std::regex_search(rest, word, english)) return word.str();
  return "";
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_CLERK_WORDS_H_
