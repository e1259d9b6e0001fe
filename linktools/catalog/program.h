// What the two programs' main functions share: the command line as the run sees it, and the
// catalogue library over the drive map.
#ifndef LINKTOOLS_CATALOG_PROGRAM_H_
#define LINKTOOLS_CATALOG_PROGRAM_H_

#include <memory>
#include <string>
#include <vector>

#include "linktools/catalog/link_state.h"

namespace linktools {

// The arguments joined by one blank, as the command line reaches the start procedure.
std::string JoinArguments(const std::vector<std::string>& args);

// The catalogue library on the disc files of the drive map `root`.
std::unique_ptr<vorn32::CatalogLibrary> DiscLibrary(const winapi::Root& root);

// The record manager for the flat-rate schedule files, which are named by Windows paths of the
// drive map `root`.
std::unique_ptr<recmgr::RecordManager> ScheduleRecordManager(const winapi::Root& root);

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_PROGRAM_H_
