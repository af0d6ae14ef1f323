// A die whose pins (51, 52) and cap screws (49, 50) are present, the built
// standard-part catalogue, and the kernel's list of assembly bodies emptied
// around each test; a stream record written and read back at a version.
#pragma once

#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/Core/KmfData.h"

#include "Service/Core/TextBase.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drP7KAssembly.h"

class StdPartsDie : public ::testing::Test
{
protected:
  StdPartsDie()
  {
    Model.SetDetails(Table, 60);
    for (Integer d : {49, 50, 51, 52})
      Model.SetExistDet(d, d);
    Model.prFileName = "die/die-";
    SetControlModel(&Model);
    P7K::ADP.Clear(true);
  }
  ~StdPartsDie() override
  {
    P7K::ADP.Clear(true);
    SetControlModel(nullptr);
    ABaseDetail.Reset();
    TextBase.Reset();
  }

  /// Points the process catalogue at the one the build writes; false (and
  /// the test skipped) when this build writes none.
  bool UseBuiltCatalogue()
  {
    if (!zvtest::HasPath("ZV_CATALOGUE_FILE")) return false;
    const std::string file = ZV_CATALOGUE_FILE;
    ABaseDetail.Reset();
    TextBase.Reset();
    ABaseDetail.Set(TString(file.substr(0, file.find_last_of('/') + 1).c_str()), TString("Details.tb"));
    return true;
  }

  TControlModel::dcDetail Table[60];
  TControlModel Model{"state", "help"};
};

/// A stream of the version, written by Write and read back into Read.
template <typename W, typename R>
void RoundTrip(Integer Version, W Write, R Read)
{
  TKmfData out;
  Write(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  TKmfData in;
  in.from(bytes);
  in.SetVersion(Version);
  Read(in);
}

#define ZV_NEED_CATALOGUE()                                        \
  do {                                                             \
    if (!UseBuiltCatalogue())                                      \
      GTEST_SKIP() << "this build writes no standard-part catalogue"; \
  } while (0)
