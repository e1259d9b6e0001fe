// What a box tells of a failure comes from the one place that turns it into the program's words
// (platform/core/failure_words.h). A layer's message is English with this machine's paths, for
// logs: no box or label of the programs may show it, nor the system's own error text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The argument list of the call that opens at `open` (the index of its "("), up to its ")".
std::string Arguments(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return text.substr(open, i - open + 1);
  }
  return text.substr(open);
}

TEST(ClerksWords, NoBoxOrLabelShowsALayersMessage) {
  const fs::path source = BXMR_SOURCE_DIR;
  const std::vector<std::string> shows = {"MsgBox(", "SetCaption(", "SetText("};
  const std::vector<std::string> raw = {".message()", "strerror", ".what()"};
  std::vector<std::string> found;
  int files = 0;
  for (const char* program : {"main", "linktools", "reinstall"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source / program)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      for (const std::string& show : shows) {
        for (std::size_t at = code.find(show); at != std::string::npos;
             at = code.find(show, at + 1)) {
          const std::string args = Arguments(code, at + show.size() - 1);
          for (const std::string& r : raw) {
            if (args.find(r) != std::string::npos) {
              found.push_back(fs::relative(e.path(), source).string() + ": " + show + "…" + r);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(files, 100) << "the sources were not found under " << source;
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
