// The kernel facilities the analyser stands on, walked on the plate M1, so
// that a change of the kernel layer that breaks one of them shows here.
#include <gtest/gtest.h>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

PkCartPoint3D MiddleOf(const PkFace& F)
{
  const PkSurface& s = F.GetSurface();
  return s.PointOn((s.GetUMin() + s.GetUMax()) / 2, (s.GetVMin() + s.GetVMax()) / 2);
}

}  // namespace

TEST(SheetPartKernel, FacilitiesTheAnalyserUsesOnThePlate)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(m1.Solid);
  const PkFaceShell* shell = m1->GetShell();
  ASSERT_NE(shell, nullptr);
  ASSERT_EQ(shell->GetFacesCount(), 6u);

  // Every face: planar as face and as surface, its trimmed range spans the
  // face (the middle lies on it, the projection finds it again), the area,
  // the name and its hash.
  Real total = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const PkFace& f = *shell->GetFace(i);
    EXPECT_TRUE(f.IsPlanar(1e-8));
    EXPECT_TRUE(f.GetSurface().IsPlanar(1e-8));
    const PkSurface& s = f.GetSurface();
    const PkCartPoint3D mid = MiddleOf(f);
    PkCube box;
    f.GetGabarit(box);
    EXPECT_TRUE(box.Contains(mid, 1e-9));
    EXPECT_NEAR(mid.x, (box.pmin.x + box.pmax.x) / 2, 1e-9);
    EXPECT_NEAR(mid.z, (box.pmin.z + box.pmax.z) / 2, 1e-9);
    Real u = 0, v = 0;
    ASSERT_TRUE(s.NearPointProjection(mid, u, v));
    EXPECT_TRUE(s.PointOn(u, v).IsSame(mid, 1e-9));
    PkVector3D n;
    s.Normal(u, v, n);
    EXPECT_NEAR(n.Length(), 1, 1e-12);
    total += CalculateArea(f, Math::deviateSag);
    EXPECT_EQ(f.GetMainName(), 0u);  // STEP carries no kernel names
    EXPECT_EQ(f.GetNameHash(), f.GetName().Hash());
  }
  EXPECT_NEAR(total, 2 * 80 * 60 + 2 * 2 * (80 + 60), 1e-6);

  // Vector equality within the kernel's region.
  EXPECT_TRUE(PkVector3D(0, 0, 1) == PkVector3D(0, 0.9e-6, 1 - 0.9e-6));
  EXPECT_FALSE(PkVector3D(0, 0, 1) == PkVector3D(0, 1.1e-6, 1));

  // A duplicate keeps the faces' order; deleting a face keeps the others'.
  PkSolid* copy = m1->Duplicate();
  ASSERT_NE(copy, nullptr);
  TBody keep(copy);
  std::vector<PkCartPoint3D> middles;
  for (std::size_t i = 0; i < 6; ++i) {
    middles.push_back(MiddleOf(*shell->GetFace(i)));
    EXPECT_TRUE(MiddleOf(*copy->GetFace(i)).IsSame(middles[i], 1e-9)) << i;
  }
  ASSERT_TRUE(copy->GetShell()->DeleteFace(2));
  ASSERT_EQ(copy->GetFacesCount(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_TRUE(MiddleOf(*copy->GetFace(i)).IsSame(middles[i < 2 ? i : i + 1], 1e-9)) << i;

  // Faces copied out of the body make a shell, completed and closed, and a
  // body on it with the source's history; the history can be dropped.
  RPArray<PkFace> faces;
  for (std::size_t i = 0; i < 6; ++i) {
    PkFace* f = shell->GetFace(i)->DataDuplicate();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetOwnerShell(), nullptr);
    faces.Add(f);
  }
  PkFaceShell* rebuilt = new PkFaceShell(faces);
  rebuilt->MakeRight();
  EXPECT_TRUE(rebuilt->CheckClosed());
  rebuilt->ResetFlags();
  TBody body(new PkSolid(rebuilt, *m1.Solid));
  EXPECT_EQ(body->GetCreatorsCount(), m1->GetCreatorsCount());
  EXPECT_TRUE(body->IsClosed());
  EXPECT_NEAR(CalculateVolume(*body.Solid), 80 * 60 * 2, 1e-6);
  body->DeleteCreators();
  EXPECT_EQ(body->GetCreatorsCount(), 0u);
}
