/*
 * Makes the folders that benchmarks read and write, each at its first use inside a function-local
 * static, so later calls just return the stored path. RunRoot() joins the two kinds: it lies in
 * the run's own folder but links to the shared catalogue, so asking for it can set off a full
 * build. Shared building happens under a file lock, and a stamp file marks a finished catalogue.
 */
#include "bench/support/catalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/recmgr/record_file.h"
#include "tools/democat/synthetic.h"

namespace bench {
namespace {

// A folder removed, with all it holds, when it goes (at the program's end).
struct RunFolder {
  std::string path;
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::string BenchDir() {
  const char* env = std::getenv("BXMR_BENCH_DIR");
  // A variable that is set but empty counts as not set.
  return env != nullptr && *env != '\0' ? env : "/tmp/bxmr_bench";
}

SharedBuild::SharedBuild() {
  std::error_code ec;
  std::filesystem::create_directories(BenchDir(), ec);
  const std::string path = BenchDir() + "/build.lock";
  // Close-on-exec keeps a program started meanwhile from inheriting the descriptor, and with it
  // the lock.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Waits here for as long as another run holds the lock.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
    std::cerr << "cannot hold " << path << ": " << std::strerror(errno) << "\n";
    std::exit(1);
  }
}

// Closing the descriptor releases the lock. The lock file itself stays: were it deleted, two runs
// could each lock a different file of the same name.
SharedBuild::~SharedBuild() { ::close(fd_); }

const std::string& RunDir() {
  static const RunFolder run = [] {
    std::error_code ec;
    std::filesystem::create_directories(BenchDir(), ec);
    std::string dir = BenchDir() + "/run-XXXXXX";
    // mkdtemp replaces the X's in place, so dir holds the real name afterwards.
    if (::mkdtemp(dir.data()) == nullptr) {
      std::cerr << "no folder for the run in " << BenchDir() << ": " << std::strerror(errno)
                << "\n";
      std::exit(1);
    }
    // Returned as a temporary that initialises the static directly; a named local could be copied,
    // and its destructor would then delete the folder.
    return RunFolder{dir};
  }();
  return run.path;
}

const std::string& RunRoot() {
  static const std::string root = [] {
    const std::string dir = RunDir() + "/root";
    std::error_code ec;
    std::filesystem::create_directories(dir + "/C/WINDOWS", ec);
    // Only the link goes when the run's folder is removed, since remove_all does not follow
    // symbolic links.
    std::filesystem::create_directory_symlink(CatalogueRoot() + "/Q", dir + "/Q", ec);
    if (ec) {
      std::cerr << "drive Q of the run could not be linked: " << ec.message() << "\n";
      std::exit(1);
    }
    return dir;
  }();
  return root;
}

std::string CatalogueHostDir() { return CatalogueRoot() + "/Q/BXMR"; }

const std::string& CatalogueRoot() {
  static const std::string root = [] {
    const std::string dir = BenchDir() + "/root";
    const std::string disc = dir + "/Q/BXMR";
    const std::string stamp = dir + "/Q/catalogue-size";
    // The size, and the generation of the generator's contents: a catalogue an older generator
    // wrote (whose other goods did not fit their models) is built again.
    const std::string wanted = std::to_string(kCatalogueSize) + "/2";
    const SharedBuild hold;
    std::string built;
    // Without a stamp built stays empty, which never equals wanted.
    std::ifstream(stamp) >> built;
    // A catalogue of an earlier record-file format is built again too.
    if (built != wanted || !recmgr::ReadStats(disc + "/MKRNM.BTR").ok()) {
      std::cerr << "building the synthetic catalogue in " << disc << " ...\n";
      std::error_code ec;
      // The stamp goes first and is written again last, so an interrupted build leaves none and
      // the next run starts over.
      std::filesystem::remove(stamp, ec);
      std::filesystem::create_directories(disc, ec);
      std::filesystem::create_directories(dir + "/C/WINDOWS", ec);
      core::Status s = democat::WriteSyntheticCatalogue(disc, kCatalogueSize);
      if (!s.ok()) {
        std::cerr << s.message() << "\n";
        std::exit(1);
      }
      std::ofstream(stamp) << wanted << "\n";
    }
    return dir;
  }();
  return root;
}

}  // namespace bench
