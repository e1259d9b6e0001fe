// The synthetic catalogue the benchmarks read, built once and kept between runs.
//
// It lies in $BXMR_BENCH_DIR (default /tmp/bxmr_bench) as a root folder of drive folders: the
// catalogue disc is drive Q, its files in Q\BXMR, so that look-ups go through the program's own
// path (a Windows path, the drive map, Shift-JIS). A stamp file beside the catalogue names the
// size and generation it was built with; a catalogue of another size, generation or record-file
// format, or one left half-built, is built again (a minute or two for a million records per file).
// It is built at its first use, by the first benchmark that reads it, so that a program asked only
// to list its benchmarks builds nothing.
//
// What a run writes (its copy of the work database, a catalogue of its own) lies in a folder of
// the run's own under $BXMR_BENCH_DIR, removed when the run ends: two runs at once never write
// each other's files.
#ifndef BENCH_SUPPORT_CATALOGUE_H_
#define BENCH_SUPPORT_CATALOGUE_H_

#include <cstddef>
#include <string>

namespace bench {

// One million records per goods file and vehicle models, as the goals are stated for.
inline constexpr std::size_t kCatalogueSize = 1000000;

// The benchmarks' own folder.
std::string BenchDir();

// Held while a run checks and builds what the runs share in BenchDir() (the catalogue, the
// anchors' files): a second run that starts meanwhile waits for it, then finds it built. Not to
// be taken again while held.
class SharedBuild {
 public:
  SharedBuild();
  ~SharedBuild();
  SharedBuild(const SharedBuild&) = delete;
  SharedBuild& operator=(const SharedBuild&) = delete;

 private:
  int fd_ = -1;
};

// The folder of this run alone, made at its first use and removed with all it holds when the
// program ends; the program ends when it cannot be made.
const std::string& RunDir();

// The root folder of this run's installation (in RunDir()): a drive C of its own, drive Q the
// catalogue of CatalogueRoot() (a link to it).
const std::string& RunRoot();

// The root folder (holding drive Q) of a catalogue of kCatalogueSize, built when missing; the
// program ends when it cannot be built.
const std::string& CatalogueRoot();

// The catalogue folder as a host path (root/Q/BXMR) and as the program names it (Q:\BXMR).
std::string CatalogueHostDir();
inline constexpr const char* kCatalogueWinDir = "Q:\\BXMR";

}  // namespace bench

#endif  // BENCH_SUPPORT_CATALOGUE_H_
