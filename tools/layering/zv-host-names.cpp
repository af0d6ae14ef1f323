// zv-host-names <repository> <list>: checks that the library uses only the
// platform headers and names the list allows (the host-names test).
#include "tools/layering/HostNames.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zv-host-names <repository> <host-names.txt>\n");
    return 2;
  }
  return HostNames::Run(argv[1], argv[2], std::cout);
}
