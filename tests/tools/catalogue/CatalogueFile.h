// The catalogue the build writes beside the application library, for the
// catalogue's tests.
#pragma once

#include "tests/TestPaths.h"
#include <fstream>
#include <iterator>
#include <string>

/// The bytes of a file, empty when it cannot be read.
inline std::string ReadBytes(const std::string& Path)
{
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The built "Details.tb".
inline const std::string& BuiltCatalogue()
{
  static const std::string bytes = ReadBytes(ZV_CATALOGUE_FILE);
  return bytes;
}

/// The folder of the built catalogue, with its separator.
inline std::string BuiltCatalogueDir()
{
  const std::string file = ZV_CATALOGUE_FILE;
  return file.substr(0, file.find_last_of('/') + 1);
}
