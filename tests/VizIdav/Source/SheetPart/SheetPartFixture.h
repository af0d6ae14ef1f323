// Bodies of the sample parts and of the shared real parts, read through the
// kernel layer, and a clean analyser for each test.
#pragma once

#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/P7K/drModelerP7K.h"

#include "platform/p7k/PkGeometry.h"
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

/// The closed polygon of the points as a plane contour, in a list of its
/// own (the list's owner hands the contour on).
inline RPArray<PkContour> Polygon(std::initializer_list<PkCartPoint> Points)
{
  const std::vector<PkCartPoint> p(Points);
  auto* c = new PkContour;
  for (std::size_t i = 0; i < p.size(); ++i)
    c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % p.size()]));
  RPArray<PkContour> cs;
  cs.Add(c);
  return cs;
}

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

/// The analyser bound, for each test, to a modeler of the test's own at the
/// version the unbending runs at.
template <class Modeler = P7K::TModelerP7K>
class BoundAnalyzerTest : public AnalyzerTest
{
protected:
  void SetUp() override
  {
    AnalyzerTest::SetUp();
    modeler.SetVersion(97);
    A.M.Assign(modeler);
  }
  void TearDown() override
  {
    A.M.Free();
    AnalyzerTest::TearDown();
  }
  Modeler modeler;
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

/// The faces of one side of the analysed sample as one open body carrying
/// the step (the caller owns it), copied at version 97; null, after a
/// failure, when there is none.
inline PkSolid* SideShell(TPkSheetDetailAnalyzer& A, const std::string& Name, TSColor Side, Integer Step)
{
  TBody part(Sample(Name));
  EXPECT_TRUE(A.Analysis(part.Solid));
  A.Version = 97;
  TArrayOf<bool> side(A.aDSurface.Count, 64);
  side.Count = A.aDSurface.Count;
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    side[i] = A.aDSurface[i].UTyp == Side;
  PkSolid* shell = A.drCopy(side, false);
  EXPECT_NE(shell, nullptr);
  if (shell)
    A.SetAttrStep(shell, Step);
  return shell;
}

inline TCube3D Box(const PkCube& b)
{
  return TCube3D(TPoint3D(b.pmin.x, b.pmin.y, b.pmin.z), TPoint3D(b.pmax.x, b.pmax.y, b.pmax.z));
}

/// The kernel's box of the solid.
inline TCube3D Box(const PkSolid* S)
{
  PkCube b;
  S->GetGabarit(b);
  return Box(b);
}

inline void ExpectBox(const TCube3D& B, Real x0, Real y0, Real z0, Real x1, Real y1, Real z1, Real eps = 1e-6)
{
  EXPECT_NEAR(B.Min.x, x0, eps);
  EXPECT_NEAR(B.Min.y, y0, eps);
  EXPECT_NEAR(B.Min.z, z0, eps);
  EXPECT_NEAR(B.Max.x, x1, eps);
  EXPECT_NEAR(B.Max.y, y1, eps);
  EXPECT_NEAR(B.Max.z, z1, eps);
}

/// The areas of the last layout's triangles, laid flat and in space.
inline void LayoutAreas(const TMakeFlat& F, Real& flat, Real& space)
{
  flat = space = 0;
  for (const TMeshTriangle& T : F.Triangles) {
    const TPoint3D &a = F.MPoints[T.I[0]], &b = F.MPoints[T.I[1]], &c = F.MPoints[T.I[2]];
    flat += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    const TPoint3D &p = F.Points[T.I[0]], &q = F.Points[T.I[1]], &r = F.Points[T.I[2]];
    const Real ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z, vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    space += 0.5 * std::sqrt(std::pow(uy * vz - uz * vy, 2) + std::pow(uz * vx - ux * vz, 2) +
                             std::pow(ux * vy - uy * vx, 2));
  }
}

}  // namespace SheetPartTest
