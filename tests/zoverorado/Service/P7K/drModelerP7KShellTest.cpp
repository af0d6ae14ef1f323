// The kernel modeler: evolution, patches and ruled sheets, splitting,
// thickening, stitching, the spiral and solids of shells.
#include "Service/P7K/drModelerP7K.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkTopology.h"

using namespace P7K;
using p7ktest::TMessageLog;
using p7ktest::TProbeKernel;

namespace {

constexpr double Pi = 3.14159265358979323846;

double Volume(const PkSolid* s) { return s ? CalculateVolume(*s) : -1; }
double Area(const PkSolid* s) { return s ? CalculateArea(*s) : -1; }

// Space segments around the square [x0, x0 + a] x [y0, y0 + a] at height z,
// counter-clockwise seen from +Z (clockwise with cw).
RPArray<PkCurve3D> Square3D(double x0, double y0, double a, double z = 0, bool cw = false)
{
  PkCartPoint3D p[4] = {{x0, y0, z}, {x0 + a, y0, z}, {x0 + a, y0 + a, z}, {x0, y0 + a, z}};
  if (cw)
    std::swap(p[1], p[3]);
  RPArray<PkCurve3D> out;
  for (int i = 0; i < 4; ++i)
    out.Add(new PkLineSegment3D(p[i], p[(i + 1) % 4]));
  return out;
}

void Drop(RPArray<PkCurve3D>& curves)
{
  for (PkCurve3D* c : curves)
    PkRefItem::DropRef(c);
}

class ShellsP7K : public ::testing::Test
{
protected:
  ShellsP7K() { M.SetKernel(&K); }
  ~ShellsP7K() override
  {
    p7ktest::ReleaseProducts(M);
    for (PkSolid* s : Kept)
      PkRefItem::DropRef(s);
  }

  // The test holds a body handed to it until its end.
  PkSolid* Keep(PkSolid* s)
  {
    if (s) {
      s->AddRef();
      Kept.push_back(s);
    }
    return s;
  }

  // A box [x0, x0 + dx] x [0, dy] x [0, dz] made as the first feature of
  // a new part.
  PkSolid* Box(Real x0, Real dx, Real dy, Real dz)
  {
    M.setSolid(nullptr);
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(x0, 0, x0 + dx, dy, 1);
    M.drBaseExtrusion(dtNormal, etBlind, dz, 0);
    return Keep(M.getSolid());
  }

  // A flat sheet of two squares of side a sharing an edge, at x0, the
  // faces carrying the attribute "Sheet" and facing +Z (−Z with down).
  PkSolid* TwoSquareSheet(double x0, double a, bool down = false)
  {
    RPArray<PkSolid> pieces;
    for (int i = 0; i < 2; ++i) {
      RPArray<PkCurve3D> square = Square3D(x0 + i * a, 0, a, 0, down);
      PkSolid* patch = M.drPatchShell(square);
      Drop(square);
      EXPECT_NE(patch, nullptr);
      SetAttrInteger(patch->GetFace(0), "Sheet", i + 1);
      pieces.Add(patch);
    }
    return Keep(M.drStitch(pieces, false, 0.001));
  }

  // The face of the body lying in the plane z = h.
  static PkFace* FaceAtZ(const PkSolid& s, double h)
  {
    for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
      PkCube b;
      s.GetFace(i)->GetGabarit(b);
      if (std::fabs(b.pmin.z - h) < 1e-7 && std::fabs(b.pmax.z - h) < 1e-7)
        return s.GetFace(i);
    }
    return nullptr;
  }

  std::vector<PkSolid*> Kept;
  TProbeKernel K;
  TModelerP7K M;
  TMessageLog Log;
};

// Stitching ----------------------------------------------------------------------------------------

TEST_F(ShellsP7K, StitchOfNoneOneOrSeveral)
{
  RPArray<PkSolid> none;
  EXPECT_EQ(M.drStitch(none, true, 0.001), nullptr);
  PkSolid* box = Box(0, 10, 10, 10);
  RPArray<PkSolid> one;
  one.Add(box);
  M.setSolid(nullptr);
  EXPECT_EQ(M.drStitch(one, true, 0.001), box);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_EQ(K.Stitches, 0) << "one body needs no kernel call";

  PkSolid* sheet = TwoSquareSheet(0, 10);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(K.Stitches, 1);
  EXPECT_EQ(M.R3->IResultStitch, stch_Success);
  EXPECT_EQ(sheet->GetFacesCount(), 2u);
  EXPECT_NEAR(Area(sheet), 200, 1e-6);

  // A kernel that throws: none and the preparation error.
  K.StitchThrows = true;
  RPArray<PkSolid> two;
  two.Add(box);
  two.Add(sheet);
  EXPECT_EQ(M.drStitch(two, true, 0.001), nullptr);
  EXPECT_EQ(M.R3->IResultStitch, stch_PrepareError);
  EXPECT_NEAR(Volume(box), 1000, 1e-6);
}

TEST_F(ShellsP7K, StitchReleasesItsInputs)
{
  bool gone = false;
  RPArray<PkSolid> pieces;
  for (int i = 0; i < 2; ++i) {
    RPArray<PkCurve3D> square = Square3D(i * 10.0, 0, 10);
    PkSolid* patch = M.drPatchShell(square);
    Drop(square);
    pieces.Add(i == 0 ? new p7ktest::TTracedSolid(*patch, gone) : patch);
    if (i == 0)
      patch->Release();
  }
  pieces[1]->AddRef();  // a caller holds the second one
  ASSERT_NE(M.drStitch(pieces, false, 0.001), nullptr);
  EXPECT_TRUE(gone);
  EXPECT_EQ(pieces[1]->GetUseCount(), 0) << "one reference released";
  pieces[1]->Release();
}

// Thickening ----------------------------------------------------------------------------------------

TEST_F(ShellsP7K, ThickeningTwoSquaresGivesOneSolid)
{
  PkSolid* sheet = TwoSquareSheet(0, 10);
  ASSERT_NE(sheet, nullptr);
  PkSolid* slab = M.drMadeThickness2(sheet, cm_Same, true, 2);
  ASSERT_NE(slab, nullptr);
  EXPECT_EQ(M.R3->IResultStitch, stch_Success);
  EXPECT_TRUE(slab->IsClosed());
  EXPECT_NEAR(Volume(slab), 400, 1e-6);
  // The sheet faces up, so the plates go down from it.
  const PkCube b = p7ktest::Box(slab);
  EXPECT_NEAR(b.pmin.z, -2, 1e-6);
  EXPECT_NEAR(b.pmax.z, 0, 1e-6);
  EXPECT_EQ(slab->GetFacesCount(), 10u) << "no wall between the plates";
  // The sheet's own faces, with their attributes, are in the solid.
  int marked = 0;
  for (std::size_t i = 0; i < slab->GetFacesCount(); ++i) {
    Integer v = 0;
    if (GetAttrInteger(slab->GetFace(i), "Sheet", v)) {
      ++marked;
      EXPECT_NEAR(CalculateArea(*slab->GetFace(i)), 100, 1e-6);
    }
  }
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(M.drMadeThickness2(nullptr, cm_Same, true, 2), nullptr);
}

// Without the sheet's own faces in the slabs' places, the sheet's copy and
// the slabs' top faces lie on one another and the stitched shell stays open:
// that body is still handed on, the slabs under the sheet.
TEST_F(ShellsP7K, ThickeningWithoutTheSheetsFacesHandsOnTheOpenShell)
{
  PkSolid* sheet = TwoSquareSheet(0, 10);
  ASSERT_NE(sheet, nullptr);
  PkSolid* slab = Keep(M.drMadeThickness2(sheet, cm_Same, false, 2));
  ASSERT_NE(slab, nullptr);
  EXPECT_EQ(M.R3->IResultStitch, stch_OpenShell);
  EXPECT_EQ(M.R3->ISolid, slab);
  const PkCube b = p7ktest::Box(slab);
  EXPECT_NEAR(b.pmin.x, 0, 1e-6);
  EXPECT_NEAR(b.pmax.x, 20, 1e-6);
  EXPECT_NEAR(b.pmax.y - b.pmin.y, 10, 1e-6);
  EXPECT_NEAR(b.pmin.z, -2, 1e-6);
  EXPECT_NEAR(b.pmax.z, 0, 1e-6);
  // Each slab: top and bottom 100, three walls 10 x 2 (the one between the
  // slabs gone); and the sheet's two faces of 100.
  EXPECT_EQ(slab->GetFacesCount(), 2u * 5 + 2);
  EXPECT_NEAR(Area(slab), 2 * (100 + 100 + 3 * 20) + 200, 1e-6);
}

// The side follows the leftmost face's normal, wherever the sheet lies.
TEST_F(ShellsP7K, ThickeningSideAndASheetFarAlongX)
{
  PkSolid* sheet = TwoSquareSheet(20000, 10);
  ASSERT_NE(sheet, nullptr);
  PkSolid* slab = Keep(M.drMadeThickness2(sheet, cm_Same, true, 3));
  ASSERT_NE(slab, nullptr);
  EXPECT_NEAR(Volume(slab), 600, 1e-5);
  EXPECT_NEAR(p7ktest::Box(slab).pmin.z, -3, 1e-6);

  PkSolid* facingDown = TwoSquareSheet(0, 10, true);
  ASSERT_NE(facingDown, nullptr);
  PkVector3D n;
  facingDown->GetFace(0)->Normal(0.5, 0.5, n);
  ASSERT_NEAR(n.z, -1, 1e-9);
  slab = Keep(M.drMadeThickness2(facingDown, cm_Same, true, 3));
  ASSERT_NE(slab, nullptr);
  EXPECT_NEAR(Volume(slab), 600, 1e-5);
  EXPECT_NEAR(p7ktest::Box(slab).pmax.z, 0, 1e-6) << "a sheet facing down is thickened down too";

  // Facing down and wholly beyond x = 10000: its leftmost face still decides.
  PkSolid* farDown = TwoSquareSheet(20000, 10, true);
  ASSERT_NE(farDown, nullptr);
  slab = Keep(M.drMadeThickness2(farDown, cm_Same, true, 3));
  ASSERT_NE(slab, nullptr);
  EXPECT_NEAR(Volume(slab), 600, 1e-5);
  EXPECT_NEAR(p7ktest::Box(slab).pmax.z, 0, 1e-6);
  EXPECT_NEAR(p7ktest::Box(slab).pmin.z, -3, 1e-6);
  EXPECT_NEAR(p7ktest::Box(slab).pmin.x, 20000, 1e-6);
}

// Splitting -------------------------------------------------------------------------------------------

TEST_F(ShellsP7K, SplitAlongProjectedContours)
{
  PkSolid* box = Box(0, 20, 20, 20);
  M.setSolid(nullptr);
  RPArray<PkContour> contours;
  M.drPlaneEskis(zrapi::o3d_planeXOY, 30, 0, "");
  M.drRectAngle(5, 5, 15, 15, 1);
  contours.AddArray(M.drGetSketch(false));
  ASSERT_EQ(contours.Count(), 1u);
  PArray<PkFace> faces;
  faces.Add(FaceAtZ(*box, 20));
  faces[0]->AddRef();
  PkSolid* split = Keep(M.drSplit(box, M.GetPlacement3D(), sv_Backward, contours, faces, cm_Copy));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->GetFacesCount(), 7u);
  EXPECT_EQ(faces.Count(), 1u) << "a given list is left as it is";
  faces[0]->DecRef();
  faces.OwnsElem(false);
  faces.Flush();
  EXPECT_NEAR(Volume(split), 8000, 1e-6);
  EXPECT_EQ(box->GetFacesCount(), 6u) << "cm_Copy leaves the solid";
  // An empty list stands for every face and is empty again afterwards.
  PArray<PkFace> all;
  PkSolid* every = M.drSplit(box, M.GetPlacement3D(), sv_Both, contours, all, cm_Same);
  ASSERT_EQ(every, box);
  EXPECT_EQ(every->GetFacesCount(), 8u) << "top and bottom both split";
  EXPECT_EQ(all.Count(), 0u);
  RPArray<PkContour> nothing;
  EXPECT_EQ(M.drSplit(box, M.GetPlacement3D(), sv_Both, nothing, all, cm_Same), nullptr);
  EXPECT_EQ(M.getSolid(), nullptr);
}

TEST_F(ShellsP7K, SplitAlongCurvesLeavesTheListFilled)
{
  PkSolid* box = Box(0, 20, 20, 20);
  RPArray<PkCurve3D> square = Square3D(5, 5, 10, 20);
  PArray<PkFace> faces;
  PkSolid* split = M.drSplit(box, cm_Copy, faces, square);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->GetFacesCount(), 7u);
  EXPECT_EQ(faces.Count(), 6u) << "filled with every face and left filled";
  for (PkFace* f : faces)
    f->DecRef();
  faces.OwnsElem(false);
  RPArray<PkCurve3D> none;
  M.R3->IResult = rt_ShellError;
  EXPECT_EQ(M.drSplit(box, cm_Copy, faces, none), nullptr);
  EXPECT_EQ(M.getResult(), rt_ShellError);
  Drop(square);
}

TEST_F(ShellsP7K, SplitBySilhouettesAndByAPlane)
{
  // A cylinder of radius 5 and height 10 about Z.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drCircle(0, 0, 5, 1);
  M.drBaseExtrusion(dtNormal, etBlind, 10, 0);
  PkSolid* cylinder = Keep(M.getSolid());
  ASSERT_EQ(cylinder->GetFacesCount(), 3u);
  PArray<PkFace> faces(4, 4, false);
  for (std::size_t i = 0; i < cylinder->GetFacesCount(); ++i)
    faces.Add(cylinder->GetFace(i));
  TVector3D along(1, 0, 0);
  PkSolid* split = Keep(M.drSplitFaceOutLine(cylinder, faces, along));
  ASSERT_NE(split, nullptr);
  EXPECT_NE(split, cylinder);
  // The side face, closed by its seam on +X, split along its two
  // silhouettes (y = ±5) into three pieces.
  EXPECT_EQ(split->GetFacesCount(), 5u);
  EXPECT_NEAR(Volume(split), Pi * 250, 1e-3);
  EXPECT_TRUE(Log.Texts.empty());
  // Flat faces have no silhouette: the solid itself.
  PArray<PkFace> caps(4, 4, false);
  caps.Add(FaceAtZ(*cylinder, 0));
  EXPECT_EQ(M.drSplitFaceOutLine(cylinder, caps, along), cylinder);

  M.setSolid(nullptr);
  PkSolid* box = Box(20, 10, 10, 10);
  PArray<PkFace> none;
  PkPlane plane(PkPlacement3D(PkCartPoint3D(0, 0, 4), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)));
  PkSolid* halves = Keep(M.drSplitFacePlane(box, none, plane));
  ASSERT_NE(halves, nullptr);
  EXPECT_EQ(halves->GetFacesCount(), 10u) << "each side face in two";
  EXPECT_EQ(box->GetFacesCount(), 6u) << "a copy was split";
  EXPECT_EQ(halves->GetFace(0)->GetName().GetMainName(), box->GetFace(0)->GetName().GetMainName());
}

// Patches, ruled sheets, sheets and solids of shells ----------------------------------------------------

TEST_F(ShellsP7K, PatchForms)
{
  RPArray<PkCurve3D> square = Square3D(0, 0, 10);
  EXPECT_NEAR(Area(Keep(M.drPatchShell(square))), 100, 1e-6);
  EXPECT_EQ(M.getResult(), rt_Success);
  for (PkCurve3D* c : square)
    EXPECT_EQ(c->GetUseCount(), 0) << "the curves are held only for the call";
  Drop(square);

  PkArc3D circle(PkPlacement3D(), 3, 3, 0);
  EXPECT_NEAR(Area(Keep(M.drPatchShell(static_cast<const PkCurve3D*>(&circle)))), Pi * 9, 1e-3);
  EXPECT_EQ(M.drPatchShell(static_cast<const PkCurve3D*>(nullptr)), nullptr);

  // A contour lifted onto the XOZ plane.
  PkContour* rect = new PkContour;
  rect->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  rect->AddSegment(new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(10, 20)));
  rect->AddSegment(new PkLineSegment(PkCartPoint(10, 20), PkCartPoint(0, 20)));
  rect->AddSegment(new PkLineSegment(PkCartPoint(0, 20), PkCartPoint(0, 0)));
  const PkPlacement3D xoz(PkCartPoint3D(0, 0, 0), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0));
  PkSolid* sheet = Keep(M.drPatchShell(*rect, xoz));
  PkRefItem::DropRef(rect);
  EXPECT_NEAR(Area(sheet), 200, 1e-6);
  const PkCube b = p7ktest::Box(sheet);
  EXPECT_NEAR(b.GetLengthY(), 0, 1e-9);
  EXPECT_NEAR(b.pmin.z, -20, 1e-6);

  // The edges of a box's top face, one of them lost.
  PkSolid* box = Box(0, 10, 10, 10);
  RPArray<PkCurveEdge> edges;
  FaceAtZ(*box, 10)->GetEdges(edges);
  edges.Add(nullptr);
  EXPECT_NEAR(Area(Keep(M.drPatchShell(edges))), 100, 1e-6);
  RPArray<PkPatchCurve> empty;
  EXPECT_EQ(M.drPatchShell(empty), nullptr);
  EXPECT_EQ(M.getSolid(), nullptr);
}

TEST_F(ShellsP7K, RuledSheetBetweenParallelSegments)
{
  PkLineSegment3D a(PkCartPoint3D(0, 0, 0), PkCartPoint3D(10, 0, 0));
  PkLineSegment3D b(PkCartPoint3D(0, 5, 0), PkCartPoint3D(10, 5, 0));
  PkSolid* sheet = Keep(M.drRuledShell(static_cast<PkCurve3D*>(&a), static_cast<PkCurve3D*>(&b)));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(M.getSolid(), sheet);
  EXPECT_NEAR(Area(sheet), 50, 1e-6);
  EXPECT_EQ(a.GetUseCount(), 0);
  EXPECT_EQ(M.drRuledShell(static_cast<PkCurve3D*>(&a), nullptr), nullptr);

  RPArray<PkCurve3D> s1 = Square3D(0, 0, 10, 0), s2 = Square3D(0, 0, 10, 4);
  PkContour3D c1(s1, false), c2(s2, false);
  Drop(s1);
  Drop(s2);
  EXPECT_NEAR(Area(Keep(M.drRuledShell(&c1, &c2))), 160, 1e-6);
}

TEST_F(ShellsP7K, SheetOfAFaceAndSolidOfAShell)
{
  PkSolid* box = Box(0, 10, 20, 5);
  PkSolid* sheet = Keep(M.drMakeSolid(FaceAtZ(*box, 5)));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetFacesCount(), 1u);
  EXPECT_NEAR(Area(sheet), 200, 1e-6);
  EXPECT_EQ(M.drMakeSolid(nullptr), nullptr);

  M.SetMainName(6, 0);
  PkSolid* solid = Keep(M.drCreateSolid(box->GetShell()->Duplicate()));
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(M.getSolid(), solid);
  EXPECT_NEAR(Volume(solid), 1000, 1e-6);
  EXPECT_EQ(M.drCreateSolid(nullptr), nullptr);
}

// Evolution and the spiral ---------------------------------------------------------------------------

TEST_F(ShellsP7K, EvolutionAlongAPath)
{
  PkLineSegment3D path(PkCartPoint3D(0, 0, 0), PkCartPoint3D(0, 0, 10));
  // A null path: none, the registry untouched.
  PkContour* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(0, 0), 2));
  M.R3->IResult = rt_ShellError;
  EXPECT_EQ(M.drBodyEvolution(PkPlacement3D(), *circle, nullptr), nullptr);
  EXPECT_EQ(M.getResult(), rt_ShellError);
  EXPECT_EQ(M.getSolid(), nullptr);

  PkSolid* tube = Keep(M.drBodyEvolution(PkPlacement3D(), *circle, &path));
  ASSERT_NE(tube, nullptr);
  EXPECT_NEAR(Volume(tube), Pi * 4 * 10, 1e-3);
  ASSERT_EQ(K.Evolutions.size(), 1u);
  const EvolutionValues& v = K.Evolutions[0];
  EXPECT_TRUE(v.shellClosed && v.mergeFaces && v.mergeEdges && v.checkSelfInt && v.keepAngle);
  EXPECT_FALSE(v.parallel || v.mitre);
  EXPECT_EQ(v.thickness1, 0);
  PkRefItem::DropRef(circle);

  // The sketch swept along the path and added to, then cut from, a box.
  M.setSolid(nullptr);
  PkSolid* box = Box(0, 10, 10, 5);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drCircle(0, 0, 2, 1);
  EXPECT_EQ(M.drBaseEvolution(&path), nullptr);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_NEAR(Volume(box), 500 + Pi * 4 * 10 - Pi * 4 * 5 / 4, 1e-3);
  PkLineSegment3D drill(PkCartPoint3D(5, 5, 0), PkCartPoint3D(5, 5, 5));
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drCircle(5, 5, 1, 1);
  M.drCutEvolution(&drill);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_NEAR(Volume(M.getSolid()), 500 + Pi * 35 - Pi * 5, 1e-3);
  // An empty sketch combines nothing.
  PkSolid* before = M.getSolid();
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drBaseEvolution(&path);
  EXPECT_EQ(M.getSolid(), before);
  EXPECT_EQ(M.getResult(), rt_ContourError);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drCutEvolution(&path);
  EXPECT_EQ(M.getSolid(), before);
  EXPECT_EQ(M.getResult(), rt_ContourError);
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
}

TEST_F(ShellsP7K, BaseEvolutionAwayFromThePartIsReported)
{
  PkSolid* box = Box(0, 10, 10, 5);
  PkLineSegment3D path(PkCartPoint3D(50, 0, 0), PkCartPoint3D(50, 0, 10));
  PkContour* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(50, 0), 2));
  EXPECT_EQ(M.drBaseEvolution(PkPlacement3D(), *circle, &path), box);
  PkRefItem::DropRef(circle);
  EXPECT_EQ(M.getResult(), rt_NoIntersect);
  ASSERT_EQ(Log.Texts.size(), 1u);
  EXPECT_EQ(Log.Texts[0], "Тело не пересекается с деталью P7K::drBaseEvolution");
}

TEST_F(ShellsP7K, SpiralOfNegativeHeight)
{
  const PkPlacement3D place;
  PkCurve3D* spiral = M.drSpiral3D(place, -20, 4, 10);
  ASSERT_NE(spiral, nullptr);
  PkCartPoint3D start, end;
  spiral->GetLimitPoint(1, start);
  spiral->GetLimitPoint(2, end);
  EXPECT_TRUE(start.IsSame(PkCartPoint3D(5, 0, 0), 1e-6));
  EXPECT_NEAR(end.z, -20, 1e-6);
  // A step of −5 with the Y axis reversed: a quarter turn down (z −1.25)
  // reaches (0, −5).
  double bestT = spiral->GetTMin(), bestDz = 1e9;
  for (int i = 0; i <= 4000; ++i) {
    const double t = spiral->GetTMin() + (spiral->GetTMax() - spiral->GetTMin()) * i / 4000;
    const PkCartPoint3D p = spiral->PointOn(t);
    EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-3);
    if (std::fabs(p.z + 1.25) < bestDz) {
      bestDz = std::fabs(p.z + 1.25);
      bestT = t;
    }
  }
  const PkCartPoint3D q = spiral->PointOn(bestT);
  EXPECT_NEAR(q.x, 0, 0.05);
  EXPECT_NEAR(q.y, -5, 0.05);
  PkRefItem::DropRef(spiral);
  EXPECT_EQ(M.drSpiral3D(place, 20, 0, 10), nullptr);
  EXPECT_EQ(M.getSolid(), nullptr);
}

TEST_F(ShellsP7K, DumpsWhileDebugging)
{
  p7ktest::TDumpDirectoryScope dumps;
  p7ktest::TDebugLevelScope level(1);
  PkSolid* sheet = TwoSquareSheet(0, 10);
  ASSERT_NE(M.drMadeThickness2(sheet, cm_Same, true, 2), nullptr);
  for (const char* name : {"PatchCurves", "PatchResult", "drStitch 0", "drStitch 1", "drStitch", "drMadeThickness2"})
    EXPECT_TRUE(std::filesystem::exists(dumps.Directory / (std::string(name) + ".p7k"))) << name;
}

}  // namespace
