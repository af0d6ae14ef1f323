// zv-layering <graph file>: checks that every file of the tree includes only
// headers of the targets its own target links (the layering test).
#include "tools/layering/Layering.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv-layering <build>/zv-layers.txt\n");
    return 2;
  }
  return Layering::Run(argv[1], std::cout);
}
