// Bodies of the sample parts and of the shared real parts, read through the
// kernel layer, and a clean analyser for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"

namespace SheetPartTest {

/// The one body of a STEP file, released with the holder; null when the
/// file does not hold exactly one.
class TBody
{
public:
  explicit TBody(const std::string& Path)
  {
    RPArray<PkSolid> bodies;
    if (PkReadStepFile(Path.c_str(), bodies) == rt_Success && bodies.Count() == 1)
      Solid = bodies[0];
    else
      for (PkSolid* b : bodies)
        b->Release();
  }
  explicit TBody(PkSolid* S) : Solid(S) {}
  TBody(const TBody&) = delete;
  TBody& operator=(const TBody&) = delete;
  ~TBody()
  {
    if (Solid)
      Solid->Release();
  }
  PkSolid* operator->() const { return Solid; }
  PkSolid* Solid = nullptr;
};

inline std::string Sample(const std::string& Name) { return std::string(ZV_SAMPLE_PARTS) + "/" + Name + ".step"; }
inline std::string Shared(const std::string& File) { return std::string(ZV_SHARED_PARTS) + "/" + File; }

/// The global analyser in its state after construction, before and after
/// each test.
class AnalyzerTest : public testing::Test
{
protected:
  void SetUp() override { SheetDetailAnalyzer.Reset(); }
  void TearDown() override { SheetDetailAnalyzer.Reset(); }
  TPkSheetDetailAnalyzer& A = SheetDetailAnalyzer;
};

/// The index of the face whose box is the given one (1e-6), or -1.
inline Integer FaceByBox(const TPkSheetDetailAnalyzer& A, Real x0, Real y0, Real z0, Real x1, Real y1, Real z1)
{
  const TCube3D want(TPoint3D(x0, y0, z0), TPoint3D(x1, y1, z1));
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    if (A.aDSurface[i].Gabaryt.EquEps(want, 1e-6))
      return i;
  return -1;
}

}  // namespace SheetPartTest
