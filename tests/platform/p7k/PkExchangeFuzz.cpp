// Feeds arbitrary bytes to the kernel layer's STEP and IGES reading. The
// first byte chooses the format (bit 0: IGES) and whether a partial model is
// taken (bit 1); the rest is the file. A damaged file must be refused with a
// report, never crash.
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// OpenCASCADE's STEP and IGES readers leak the arrays and handles of an entity whose
// parameters it fails to read, and its file buffers when it gives up on a
// file (its stacks end at its first frame, being built without frame
// pointers); the leaks of this target's own code are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:ReadOwnParams\n"
         "leak:ReadStep\n"
         "leak:iges_initfile\n"
         "leak:Interface_UndefinedContent\n"
         "leak:IGESBasic_HArray1OfHArray1Of\n"
         "leak:Standard_MMgrRaw::Allocate\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool iges = data[0] & 1, partial = data[0] & 2;
  // The readers take files: each input is written to one of this process.
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("p7kExchangeFuzz_" + std::to_string(getpid())))
          .string();
  const std::string file = path + (iges ? ".igs" : ".step");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  RPArray<PkSolid> bodies;
  PkReadReport report;
  const PkResultType rc = iges ? PkReadIgesFile(file.c_str(), bodies, &report, partial)
                               : PkReadStepFile(file.c_str(), bodies, &report, partial);
  if (rc != rt_Success && rc != rt_PartialRead && (bodies.Count() != 0 || report.Text.empty())) __builtin_trap();
  for (PkSolid* s : bodies) delete s;
  std::remove(file.c_str());
  return 0;
}
