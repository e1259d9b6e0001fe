// A small program for the process tests:
//   helper sleep SECONDS          sleeps
//   helper stubborn READY SECONDS ignores SIGTERM, creates the file READY, sleeps
//   helper args OUT ...           writes its whole argv to OUT, one per line
//   helper exit N                 ends with exit code N
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  if (mode == "sleep") {
    ::sleep(static_cast<unsigned>(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "stubborn" && argc >= 4) {
    ::signal(SIGTERM, SIG_IGN);
    std::ofstream(argv[2]) << "ready\n";
    ::sleep(static_cast<unsigned>(std::atoi(argv[3])));
    return 0;
  }
  if (mode == "args") {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
    return 0;
  }
  if (mode == "exit") return std::atoi(argv[2]);
  return 2;
}
