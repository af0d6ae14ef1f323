// Fuzz target: random bytes as the standard-part catalogue file. Loading and
// every lookup must stay inside the file and the tables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Service/Core/TextBase.h"

namespace {

// Traps instead of using assert, so a broken rule stops the fuzzer in builds with NDEBUG too.
void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

// One directory per process, named by its id so that parallel fuzzers don't overwrite each other's
// file. The exit handler builds the path anew because the static string, finished after the
// handler was registered, is destroyed before it runs.
const std::string& Dir()
{
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("zvcatfuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("zvcatfuzz_" + std::to_string(::getpid())),
                                  ec);
    });
    return d.string() + "/";
  }();
  return dir;
}

void Exercise(const TADTable& cat)
{
  TAStr texts;
  TArrayOf<Integer> ids;
  cat.GetManufactures(texts, false);
  cat.GetTypes(TString("*"), texts, false);
  cat.GetDetails(TString("*"), TString("*"), texts, ids);
  Check(texts.Count == ids.Count);
  for (Integer i = 0; i < cat.Count; ++i) {
    // Two names for the family and two for each parameter: 3 parameters need 8.
    Check(cat[i]->NameParam.Count == 2 + 2 * cat[i]->Params);
    const Integer id = cat[i]->ID;
    // With a repeated id this may be another family than cat[i], so the limits below come from f.
    const TDTable& f = *cat.GetTable(id);  // lookups take the first family of an id
    // Rows on both sides of each edge; the names are ignored, as only reads out of range matter.
    for (Integer row : {-1, 0, 1, 2, f.Count - 1, f.Count})
      for (Integer row2 : {-1, 0, 1, f.Count2 - 1, f.Count2})
        cat.Name(TBaseDetail{id, row, row2});
    for (Integer index = -1; index <= 11; ++index)
      cat.Name(TBaseDetail{id, index, 0});
    TString name, comment;
    for (Integer p = 0; p <= 4; ++p)
      cat.GetParam(id, p, name, comment, texts);
    TArrayOf<Integer> rows;
    cat.GetSpcDetail(id, TString("*"), TString("1"), TString(""), texts, rows);
    const Real keys[] = {-1, 0, 1, 10, 1e9};
    for (Real k : keys) {
      for (Integer c : {-3, -1, 0, 1, 2, 3}) {
        // The bound is at least 2 because row 1 is a valid answer even for a family without size
        // rows.
        Check(cat.IndexStDet(id, c, k, -c, k, c, k) < std::max(f.Count, 2));
        Check(cat.Select(id, c, k, c, k, -c, k) < std::max(f.Count, 2));
        cat.ParStDet(id, c, c + 1);
      }
      Real a = k, b = k, d = k;
      Check(cat.IndexStDet(id, a, b, d) < std::max(f.Count, 2));
      Real t = 0;
      for (Integer base = 0; base <= 2; ++base)
        cat.GetPlate(id, base, 21, k, t);
    }
    TAReal values;
    cat.Params(id, 1, values);
    Real v3, v4, v5;
    cat.GetStDet(id, 1, v3, v4, v5);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string file = Dir() + "Details.tb";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    // An empty input still leaves an empty file to load.
    if (size)
      std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TTextBase base;
  if (!base.Init(TString(Dir().c_str()), TString("Details.tb")))
    return 0;
  TADTable cat;
  cat.Init(base);
  Check(cat.Count >= 0 && cat.Count <= TADTable::MaxDetails);
  Exercise(cat);
  TAStr names;
  base.CouplingLS(names);
  // Random text seldom holds a table T, so its absence is no failure.
  if (auto t = base.GetTable(TString("T"))) {
    Real a = 0, b = 0;
    t->Get(1.0, a, b);
    t->GetRow(2, a, b);
  }
  return 0;
}
