// democat DIR SIZE: writes a synthetic catalogue of SIZE vehicle models into DIR.
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/democat/synthetic.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: democat DIR SIZE\n";
    return 2;
  }
  std::string size_text = argv[2];
  std::size_t size = 0;
  auto [end, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  // from_chars stops at the first character it cannot use, so the end check refuses 12x, which
  // would otherwise pass as 12. The error code covers text without leading digits and values too
  // large for size_t.
  if (ec != std::errc() || end != size_text.data() + size_text.size() || size == 0) {
    std::cerr << "democat: SIZE must be a positive whole number, not " << size_text << "\n";
    return 2;
  }
  std::error_code fs_error;
  // A directory that already exists is no error here; the writer needs it in place.
  std::filesystem::create_directories(argv[1], fs_error);
  if (fs_error) {
    std::cerr << "democat: cannot create " << argv[1] << ": " << fs_error.message() << "\n";
    return 3;
  }
  core::Status s = democat::WriteSyntheticCatalogue(argv[1], size);
  if (!s.ok()) {
    std::cerr << "democat: " << s.message() << "\n";
    return 3;
  }
  return 0;
}
