// zv-catalogue <file>: writes the standard-part catalogue "Details.tb" from
// the generator's tables.
#include "tools/catalogue/CatalogueTables.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv-catalogue <file>\n");
    return 2;
  }
  std::string bytes, error;
  if (!Catalogue::WriteCatalogue(Catalogue::Families(), bytes, error)) {
    std::fprintf(stderr, "zv-catalogue: %s\n", error.c_str());
    return 1;
  }
  // Written beside the target and renamed, so a broken run leaves no half file.
  const std::filesystem::path target(argv[1]);
  const std::filesystem::path part = target.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "zv-catalogue: cannot write %s\n", part.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::fprintf(stderr, "zv-catalogue: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
