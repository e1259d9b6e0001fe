/*
 * Hands the arguments to recfile::Run and exits with its code.
 */
#include <iostream>

#include "tools/recfile/recfile.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return recfile::Run(args, std::cout, std::cerr);
}
