/*
 * Joins the program arguments into one line and creates the catalogue library and the record
 * manager over the drive map. The path callbacks hold `root` by reference, so it must outlive
 * them.
 */
#include "linktools/catalog/program.h"

namespace linktools {

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += " ";
    line += args[i];
  }
  return line;
}

std::unique_ptr<vorn32::CatalogLibrary> DiscLibrary(const winapi::Root& root) {
  return vorn32::NewDiscCatalogLibrary(
      [&root](std::string_view win_path) { return root.Map(win_path); });
}

std::unique_ptr<recmgr::RecordManager> ScheduleRecordManager(const winapi::Root& root) {
  return std::make_unique<recmgr::RecordManager>([&root](std::string_view win_path) {
    core::Result<std::string> host = root.Map(win_path);
    // A path that the drive map cannot map goes on unchanged.
    return host.ok() ? host.value() : std::string(win_path);
  });
}

}  // namespace linktools
