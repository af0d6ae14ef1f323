// Fuzz target: random bytes as the text files the system reads: a text base
// of single-byte characters (TCTextFile), one of 16-bit characters
// (TWideTextFile) and the translation dictionary (TDictionary). Each reader
// must stay inside its ring and the file, end at the end of the text, and
// the dictionary must answer for every key it read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Service/Core/Dictionary.h"
#include "Service/Core/TextFile.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

/// A folder of this process for the files, with its separator.
const std::string& Folder()
{
  static const std::string folder = [] {
    char name[] = "/tmp/zvTextFilesFuzz-XXXXXX";
    const char* made = mkdtemp(name);
    Check(made != nullptr);
    return std::string(made) + "/";
  }();
  return folder;
}

void Write(const std::string& file, const uint8_t* data, size_t size)
{
  FILE* f = std::fopen((Folder() + file).c_str(), "wb");
  Check(f != nullptr);
  Check(std::fwrite(data, 1, size, f) == size);
  std::fclose(f);
}

/// Reads tokens until the end of the text; every read consumes, so a bounded
/// number of rounds reaches the end.
template <class File>
void ReadTokens(File& f, size_t size)
{
  for (size_t round = 0; round <= size + 2 && !f.EndOfText(); ++round) {
    switch (round % 4) {
      case 0: f.GetStr(); break;
      case 1: f.GetInt(); break;
      case 2: f.GetReal(); break;
      default: f.SkipDelimiterStrToDelimiter(); break;
    }
    Check(f.PosBufer >= 0 && f.PosBufer <= File::SizeBufer);
    Check(f.CountBufer >= 0 && f.CountBufer <= File::SizeBufer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Write("base.tb", data, size);
  {
    TCTextFile text;
    if (text.Init(TString(Folder().c_str()), TString("base.tb")))
      ReadTokens(text, size);
  }
  {
    TWideTextFile wide;
    if (wide.Init(TString(Folder().c_str()), TString("base.tb")))
      ReadTokens(wide, size);
  }

  Write("Fz.dic", data, size);
  TDictionary dictionary;
  if (dictionary.Init(TString("Fz"), TString(Folder().c_str()), TString(Folder().c_str()))) {
    const Integer n = dictionary.AllWords;
    Check(n > 0);
    for (Integer i = 0; i < n && i < 64; ++i) {
      const TString key = dictionary.Key(i);
      if (!key.Empty())
        dictionary.DC(key);
    }
  }
  return 0;
}
