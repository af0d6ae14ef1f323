// The standard-element operation: a new feature's defaults, the stored block
// with its version gates and its checks, the hole search on the planar faces
// of the part's bodies, the placed elements and the holes cut at a rebuild.
// The elements are socket-head cap screws of family 33: the head's top face
// on the placement plane, the screw below it, its overall length l its
// height along its axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/zoverorado/Service/Core/MessageDoubles.h"
#include "tests/zoverorado/Service/Plugin/CommonSEFixture.h"

#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Topology.h"

namespace {

Real Volume(const PkSolid* S) { return CalculateVolume(*S); }

TEST_F(CommonSETest, InitTakesTheOneSelectedPlanarFaceAndClearsTheSelection)
{
  // The top face of [0, 10]^2 x [0, 10]: its surface's origin (5, 5, 10).
  zrapi::IBodyPtr B = Add(BoxAt(0, 0, 10, 10, 10));
  zrapi::IFacePtr Top = FaceAt(B, 2, 10);
  ASSERT_TRUE(Top);
  drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(Top));
  ASSERT_EQ(drApi::Selector.GetCount(), 1);
  E.SketchData = {1, 2, 3};
  E.IA.Add(Z3D::TMatePoint3D(4, 5, 0));

  Z3D::TUserObject u = Created();
  ASSERT_TRUE(u.Valid());
  EXPECT_EQ(E.IdDetail, 33);
  EXPECT_EQ(E.IndexDetail, 1);
  EXPECT_TRUE(E.SketchData.empty());
  EXPECT_EQ(E.IA.Count, 0);
  EXPECT_EQ(E.SH.Count, 0);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(E.wsSketchPlace), Top));
  EXPECT_NEAR(E.SketchPlace.O.x, 0, 1e-9);
  EXPECT_NEAR(E.SketchPlace.O.y, 0, 1e-9);
  EXPECT_NEAR(E.SketchPlace.O.z, 10, 1e-9);
  EXPECT_NEAR(std::fabs(E.SketchPlace.AZ.z), 1, 1e-9);
  EXPECT_EQ(drApi::Selector.GetCount(), 0);

  // Nothing selected: no placement object, the defaults all the same.
  E.wsSketchPlace = zrapi::WrapSomething();
  Z3D::TUserObject v = Created();
  EXPECT_FALSE(E.wsSketchPlace.Valid());
  EXPECT_EQ(E.IdDetail, 33);
}

// The block ---------------------------------------------------------------------------------------

/// A block written by hand: the header fields, one real parameter, the
/// placement z = 7, two points of five reals (version 95: no angle and
/// radius), no holes and a SketchData of three bytes.
std::vector<Byte> OldBlock()
{
  TKmfData S;
  S.Write(Integer(33));
  S.Write(Integer(2));
  S.Write(Integer(33));
  S.Write(TString("Винт М4х12"));
  S.Write(TString("ГОСТ 11738-84"));
  for (Integer v : {64, 32, 1, 0})
    S.Write(v);
  S.Write(Real(4));
  for (Real v : {0.0, 0.0, 7.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
    S.Write(v);
  S << Boolean(true);
  S.Write(Real(1.5));
  for (Integer v : {16, 16, 2, 1})
    S.Write(v);
  for (Real v : {10.0, 20.0, 0.0, 1.0, 2.0, 30.0, 40.0, 0.0, 3.0, 4.0})
    S.Write(v);
  for (Integer v : {64, 64, 0, 0})
    S.Write(v);
  S.Write(Integer(0));
  S.Write(std::vector<Byte>{7, 8, 9});
  S.SetVersion(95);
  std::vector<Byte> B;
  S.to(B);
  return B;
}

TEST_F(CommonSETest, BlockOfVersion95ReadsThePointsWithoutAngleAndRadius)
{
  TKmfData S;
  S.from(OldBlock());
  ASSERT_EQ(S.Version(), 95);
  E.IA.Add(Z3D::TMatePoint3D());
  E.IA[0].Angle = 33;
  E.IA[0].Radius = 44;
  ASSERT_TRUE(E.fromStream(S));
  EXPECT_EQ(E.IndexDetail, 2);
  EXPECT_EQ(E.NameDet.toUtf8(), "Винт М4х12");
  EXPECT_EQ(E.MarkingDet.toUtf8(), "ГОСТ 11738-84");
  ASSERT_EQ(E.Param.Count, 1);
  EXPECT_EQ(E.Param[0], 4);
  EXPECT_EQ(E.SketchPlace.O.z, 7);
  EXPECT_TRUE(E.Reverse);
  EXPECT_EQ(E.Delta, 1.5);
  ASSERT_EQ(E.IA.Count, 2);
  EXPECT_EQ(E.IA.Current, 1);
  EXPECT_EQ(E.IA[1].x, 30);
  EXPECT_EQ(E.IA[1].y, 40);
  EXPECT_EQ(E.IA[1].Shift.x, 3);
  EXPECT_EQ(E.IA[1].Shift.y, 4);
  for (Integer i = 0; i < 2; ++i) {
    EXPECT_EQ(E.IA[i].Angle, 0);
    EXPECT_EQ(E.IA[i].Radius, 0);
  }
  EXPECT_EQ(E.SketchData, (std::vector<Byte>{7, 8, 9}));
}

TEST_F(CommonSETest, BlockRoundTripsItsPointsHolesAndCarriedBytes)
{
  Screw(12, 20, {{1, 2}, {3, 4}});
  E.IA[1].Angle = 90;
  E.IA[1].Radius = 5;
  E.IA[1].Shift = TPoint2D(0.5, -0.5);
  E.Reverse = true;
  E.Delta = -2;
  THoleData H;
  H.Set1C(2.5, 20);
  H.Origin = TPoint3D(1, 2, 3);
  H.Axle = TVector3D(0, 0, 1);
  H.IndexInsertionPoint = 1;
  H.IndexSolid = 4;
  H.IndexInRC = 0;
  H.DH = -2;
  H.Depth = 20;
  H.DepthSE = 10;
  H.Source = TPoint3D(1, 2, 13);
  H.Name = TString("Плита");
  E.SH.Add(H);
  E.SHSolids.Add(zrapi::WrapSomething());
  E.SketchData = {0, 255, 1};

  TKmfData S;
  E.toStream(S);
  std::vector<Byte> Bytes;
  S.to(Bytes);
  E.ResetFields();
  TKmfData R;
  R.from(Bytes);
  ASSERT_TRUE(E.fromStream(R));
  EXPECT_EQ(E.IdMake, 33);
  EXPECT_EQ(E.NameDet.toUtf8(), "Винт М4");
  ASSERT_EQ(E.Param.Count, 13);
  EXPECT_EQ(E.Param[2], 12);
  EXPECT_EQ(E.SketchPlace.O.z, 20);
  ASSERT_EQ(E.IA.Count, 2);
  EXPECT_EQ(E.IA[1].Angle, 90);
  EXPECT_EQ(E.IA[1].Radius, 5);
  EXPECT_EQ(E.IA[1].Shift.y, -0.5);
  ASSERT_EQ(E.SH.Count, 1);
  EXPECT_EQ(E.SH[0].Cfg.Value(), 1);
  EXPECT_EQ(E.SH[0].R, 2.5);
  EXPECT_EQ(E.SH[0].IndexInsertionPoint, 1);
  EXPECT_EQ(E.SH[0].IndexSolid, 4);
  EXPECT_EQ(E.SH[0].DH, -2);
  EXPECT_EQ(E.SH[0].Source.z, 13);
  EXPECT_EQ(E.SH[0].Name.toUtf8(), "Плита");
  EXPECT_EQ(E.SHSolids.Count, 1);
  EXPECT_EQ(E.SketchData, (std::vector<Byte>{0, 255, 1}));
}

TEST_F(CommonSETest, DamagedBlockChangesNothing)
{
  const std::vector<Byte> Good = OldBlock();
  const Integer H = TKmfData::SizeHeader;
  struct Case {
    const char* What;
    std::vector<Byte> Bytes;
  };
  auto Patched = [&](Integer At, Integer V) {
    std::vector<Byte> B = Good;
    std::memcpy(B.data() + At, &V, 4);
    return B;
  };
  const Integer NameAt = H + 12;
  const std::vector<Case> Cases = {
      {"the designation's length runs past the block", Patched(NameAt, 100000)},
      {"a negative designation length", Patched(NameAt, -5)},
      {"the carried bytes announce more than there are",
       Patched(static_cast<Integer>(Good.size()) - 7, 1000)},
      {"a negative count of bodies", Patched(static_cast<Integer>(Good.size()) - 11, -1)},
      {"cut short inside the points", std::vector<Byte>(Good.begin(), Good.end() - 60)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TRecordedMessages Shown;
    E.ResetFields();
    Screw(8, 3, {{1, 1}});
    E.SketchData = {5};
    TKmfData S;
    S.from(C.Bytes);
    EXPECT_FALSE(E.fromStream(S));
    EXPECT_EQ(E.IndexDetail, 1);
    EXPECT_EQ(E.NameDet.toUtf8(), "Винт М4");
    EXPECT_EQ(E.Param.Count, 13);
    EXPECT_EQ(E.SketchPlace.O.z, 3);
    EXPECT_EQ(E.IA.Count, 1);
    EXPECT_EQ(E.SketchData, std::vector<Byte>{5});
  }
}

/// The feature's block replaced by a header of version 97 and Data.
void WriteBlock(const zrapi::IUserObject3DPtr& u, const std::vector<Byte>& Data)
{
  TKmfData S;
  S.Write(Data.data(), static_cast<UInteger>(Data.size()));
  std::vector<Byte> Bytes;
  S.to(Bytes);
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(
      zrapi::GetTransferService()->GetCoreObject(u.Get()).object);
  auto* copy = new std::uint8_t[Bytes.size()];
  std::copy(Bytes.begin(), Bytes.end(), copy);
  library->SetData(copy, static_cast<std::int64_t>(Bytes.size()), 1);
}

TEST_F(CommonSETest, LoadOfADamagedBlockIsFalseAndChangesNothing)
{
  Z3D::TUserObject u = Created();
  Screw(16, 4, {{1, 2}});
  ASSERT_TRUE(E.Store(u.Obj));
  TKmfData S;
  E.toStream(S);
  const std::vector<Byte> Good(S.Data(), S.Data() + S.CountDataBufer);
  ASSERT_TRUE(E.Load(u.Obj));

  auto Patched = [&](std::size_t At, Integer V) {
    std::vector<Byte> B = Good;
    std::memcpy(B.data() + At, &V, 4);
    return B;
  };
  struct Case {
    const char* What;
    std::vector<Byte> Bytes;
  };
  const Case Cases[] = {
      {"the designation's length runs past the block", Patched(12, 1 << 20)},
      // Two references (the placement's place and the point's), yet 5 bodies.
      {"more bodies than references", Patched(Good.size() - 8, 5)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteBlock(u.Api7, C.Bytes);
    E.Delta = 3;
    E.IA[0].x = 9;
    EXPECT_FALSE(E.Load(u.Obj));
    EXPECT_EQ(E.Delta, 3);
    EXPECT_EQ(E.IA[0].x, 9);
    EXPECT_EQ(E.SHSolids.Count, 0);
    EXPECT_EQ(E.NameDet.toUtf8(), "Винт М4");
  }
}

// The hole search -----------------------------------------------------------------------------

TEST_F(CommonSETest, EntryFacesWithinTheElementsReachGetHoles)
{
  // M4 x 16: h = 16. Points on the plane z = 26.
  // A: a sheet facing up at z = 20, 6 below two points (no exit face);
  // B: a plate whose top lies 20 below its point;
  // C: a plate whose top face holds its point, bottom 26 below it.
  const zrapi::IBodyPtr A = Add(Strip(PkCartPoint3D(0, 0, 20), PkCartPoint3D(40, 0, 20), 20));
  const zrapi::IBodyPtr B = Add(Plate(50, 0, 0, 40, 20, 6));
  const zrapi::IBodyPtr C = Add(Plate(100, 0, 0, 40, 20, 26));
  Z3D::TUserObject u = Created();
  Screw(16, 26, {{10, 10}, {30, 10}, {70, 10}, {120, 10}});
  E.Delta = 1.5;
  E.Evaluate(u.Obj);

  ASSERT_TRUE(E.IsHoleMaker);
  ASSERT_EQ(E.SH.Count, 3);
  EXPECT_EQ(E.SHSolids.Count, 2);
  for (Integer i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const THoleData& R = E.SH[i];
    EXPECT_EQ(R.IndexInsertionPoint, i);
    EXPECT_EQ(R.IndexInRC, 0);
    EXPECT_NEAR(R.Origin.x, 10 + 20 * i, 1e-9);
    EXPECT_NEAR(R.Origin.y, 10, 1e-9);
    EXPECT_NEAR(R.Origin.z, 20, 1e-9);
    EXPECT_NEAR(R.Axle.z, 1, 1e-12);
    EXPECT_NEAR(R.DepthSE, 10, 1e-6);
    EXPECT_NEAR(R.Depth, 20, 1e-6);
    EXPECT_EQ(R.DH, 1.5);
    EXPECT_NEAR(R.Source.z, 26, 1e-9);
    // The family's hole rule gives a clearance bore d/2 + 0.5 over the depth.
    EXPECT_NEAR(R.R, 2.5, 1e-12);
    EXPECT_NEAR(R.L, 20, 1e-12);
  }
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(E.SHSolids[0]), A));
  // On the face: a simple hole reaching the element's whole height, through
  // to the bottom face 26 away: need 16 + 2.5 raised to 20.
  const THoleData& R = E.SH[2];
  EXPECT_EQ(R.IndexInsertionPoint, 3);
  EXPECT_EQ(R.IndexInRC, 1);
  EXPECT_EQ(R.Cfg.Value(), 1);
  EXPECT_NEAR(R.DepthSE, 16, 1e-6);
  EXPECT_NEAR(R.Depth, 20, 1e-6);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(E.SHSolids[1]), C));
  (void)B;
}

TEST_F(CommonSETest, AFamilyWhoseRuleKeepsTheRecordGetsATwoStepHole)
{
  // The set screw M10 x 16 (make id 25: d, s, c, L), h = 16: its hole rule
  // leaves the record as the search made it.
  Add(Strip(PkCartPoint3D(0, 0, 20), PkCartPoint3D(40, 0, 20), 20));
  Z3D::TUserObject u = Created();
  Screw(16, 26, {{10, 10}});
  E.IdMake = 25;
  E.Param.Clear();
  for (Real v : {0.0, 10.0, 5.0, 1.5, 16.0})
    E.Param.Add(v);
  E.Delta = -1;
  E.Evaluate(u.Obj);
  ASSERT_EQ(E.SH.Count, 1);
  const THoleData& R = E.SH[0];
  EXPECT_EQ(R.Cfg.Value(), 2);
  EXPECT_NEAR(R.Origin.x, 10, 1e-9);
  EXPECT_NEAR(R.Origin.z, 20, 1e-9);
  EXPECT_NEAR(R.Axle.z, 1, 1e-12);
  EXPECT_NEAR(R.DepthSE, 10, 1e-6);
  EXPECT_NEAR(R.Depth, 20, 1e-6);
  EXPECT_EQ(R.DH, -1);
}

TEST_F(CommonSETest, ExitFaceLimitsTheDepthWithin100mm)
{
  // Need = DepthSE + R with R = 2.5 (M4) and DepthSE = h - (distance of
  // the top face below the point); the plate's thickness is U.
  struct Case {
    Real l;     // screw length, h = l
    Real Gap;   // top face below the point
    Real U;     // plate thickness
    Real Depth;
  };
  const Case Cases[] = {
      {16, 6.5, 30, 15},   // need 12 -> 15
      {16, 1.5, 12, 12},   // need 17 -> 20, the plate is 12 thick
      {16, 1.5, 150, 20},  // need 17, exit beyond 100 mm: 20
      {20, 2.5, 30, 20},   // need 20 -> 20
  };
  Real x = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.U);
    // Each plate apart from the others, under its own point.
    Add(Plate(x, 0, -C.U, 20, 20, C.U));
    Z3D::TUserObject u = Created();
    Screw(C.l, C.Gap, {{x + 10, 10}});
    E.Evaluate(u.Obj);
    ASSERT_EQ(E.SH.Count, 1);
    EXPECT_NEAR(E.SH[0].DepthSE + E.SH[0].R, C.l - C.Gap + 2.5, 1e-6);
    EXPECT_NEAR(E.SH[0].Depth, C.Depth, 1e-6);
    u.Delete();
    x += 50;
  }
}

// The build -----------------------------------------------------------------------------------

TEST_F(CommonSETest, OneNamedBodyPerPointAndTheFeatureNamed)
{
  Z3D::TUserObject u = Created();
  Screw(12, 5, {{0, 0}, {30, 0}});
  Rebuild(u);
  const zrapi::TAResult& Res = ResultOf(u.Api7);
  ASSERT_EQ(Res.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PkCube b = Box(Res[i].m_solid);
    // Head 7 across on the plane; the screw 12 long below it.
    EXPECT_NEAR((b.pmin.x + b.pmax.x) / 2, 30.0 * i, 1e-6);
    EXPECT_NEAR(b.pmax.x - b.pmin.x, 7, 1e-6);
    EXPECT_NEAR(b.pmax.z, 5, 1e-6);
    EXPECT_NEAR(b.pmin.z, 5 - 12, 1e-6);
  }
  zrapi::IfPtr<zrapi::IfFeature, zrapi::IfFeatureId> F(Core(u.Api7.Get()).object);
  ASSERT_TRUE(F);
  const std::string Name = drApi::ToStr(F->GetName()).toUtf8();
  EXPECT_EQ(Name, "ГОСТ 11738-84::Винт М4");
  EXPECT_TRUE(Errors(u.Api7).empty() || Errors(u.Api7) == std::vector<std::string>{TCommonSE::LostPlacement});
}

TEST_F(CommonSETest, ReversedElementTurnsAboutItsOwnYAndSearchesDownward)
{
  // The sheet facing down at z = 30 is 6 above the point of the plane z = 24.
  const zrapi::IBodyPtr Above = Add(Strip(PkCartPoint3D(40, 0, 30), PkCartPoint3D(0, 0, 30), 20));
  Z3D::TUserObject u = Created();
  Screw(16, 24, {{10, 10}});
  E.Reverse = true;
  E.Evaluate(u.Obj);
  ASSERT_EQ(E.SH.Count, 1);
  EXPECT_NEAR(E.SH[0].Axle.z, -1, 1e-12);
  EXPECT_NEAR(E.SH[0].Origin.z, 30, 1e-9);
  EXPECT_NEAR(E.SH[0].DepthSE, 10, 1e-6);

  E.SH.Clear();
  E.IsHoleMaker = false;
  Rebuild(u, false);
  const zrapi::TAResult& Res = ResultOf(u.Api7);
  ASSERT_GE(Res.size(), 1u);
  const PkCube b = Box(Res[0].m_solid);
  EXPECT_NEAR(b.pmin.z, 24, 1e-6);
  EXPECT_NEAR(b.pmax.z, 40, 1e-6);
  EXPECT_NEAR((b.pmin.x + b.pmax.x) / 2, 10, 1e-6);
  (void)Above;
}

/// A round bar of radius r about the vertical through (x, y), z in [0, h].
PkSolid* Bar(double x, double y, double r, double h)
{
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(x, y), r));
  RPArray<PkContour> cs;
  cs.Add(c);
  return Extruded(cs, h);
}

zrapi::IFacePtr CurvedFace(const zrapi::IBodyPtr& B)
{
  for (const zrapi::IFacePtr& f : B->GetFaces())
    if (!f->IsPlanar())
      return f;
  return nullptr;
}

TEST_F(CommonSETest, BindingCylinderOrSketchPointPlacesThePointAndMovesItsHoles)
{
  // The plate [0, 40]^2 x [20, 30] under the plane z = 30; the bar's axis
  // through the plane point (20, 10).
  const zrapi::IBodyPtr P = Add(Plate(0, 0, 20, 40, 40, 10));
  const zrapi::IBodyPtr Rod = Add(Bar(20, 10, 3, 10));
  const zrapi::IFacePtr Side = CurvedFace(Rod);
  const zrapi::IFacePtr Top = FaceAt(Rod, 2, 10);
  ASSERT_TRUE(Side && Top);
  // A point drawn at (20, 10) in a sketch on the part's XOY plane.
  zrapi::ISketchPtr Sketch(zrapi::IModelContainerPtr(part)->GetSketchs()->Add());
  Sketch->SetPlane(zrapi::IModelContainerPtr(part)->GetDefaultObject(zrapi::o3d_planeXOY).Get());
  zrapi::IDrawingDocumentPtr Drawing(Sketch->BeginEdit(false));
  zrapi::IPointPtr Point =
      zrapi::IDrawingContainerPtr(Drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView())->GetPoints()->Add();
  Point->SetX(20);
  Point->SetY(10);
  ASSERT_TRUE(Point->Update());
  Sketch->EndEdit();
  struct Case {
    const char* What;
    zrapi::IZelmarAPIObjectPtr Object;
    Real x, y;  // where the element stands
  };
  const Case Cases[] = {
      {"cylinder: its axis, then 5 at 90 degrees", zrapi::IZelmarAPIObjectPtr(Side), 20, 15},
      {"sketch point: its projection, then 5 at 90 degrees", zrapi::IZelmarAPIObjectPtr(Point), 20, 15},
      {"planar face: the stored point", zrapi::IZelmarAPIObjectPtr(Top), 18, 12},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Z3D::TUserObject u = Created();
    Screw(12, 30, {{18, 12}});
    E.Evaluate(u.Obj);
    ASSERT_EQ(E.SH.Count, 1);
    E.IA[0].wsMateObject = Z3D::Transfer(C.Object);
    ASSERT_TRUE(E.IA[0].wsMateObject.Valid());
    E.IA[0].Radius = 5;
    E.IA[0].Angle = 90;
    Rebuild(u, false);
    const zrapi::TAResult& Res = ResultOf(u.Api7);
    ASSERT_GE(Res.size(), 1u);
    const PkCube b = Box(Res[0].m_solid);
    EXPECT_NEAR((b.pmin.x + b.pmax.x) / 2, C.x, 1e-6);
    EXPECT_NEAR((b.pmin.y + b.pmax.y) / 2, C.y, 1e-6);
    EXPECT_NEAR(E.SH[0].dV.x, C.x - 18, 1e-9);
    EXPECT_NEAR(E.SH[0].dV.y, C.y - 12, 1e-9);
    EXPECT_NEAR(E.SH[0].dV.z, 0, 1e-9);
    u.Delete();
    E.SH.Clear();
  }
  (void)P;
}

/// Two plates under the plane z = 20 and two points: A [0, 40]^2 x [10, 20]
/// holds the points on its top face, B [0, 40]^2 x [-20, 10] lies 10 below.
class CommonSEHolesTest : public CommonSETest
{
protected:
  zrapi::IBodyPtr A, B;
  void SetUp() override
  {
    CommonSETest::SetUp();
    B = Add(Plate(0, 0, -20, 40, 40, 30));
    PkSolid* a = Plate(0, 0, 10, 40, 40, 10);
    P7K::SetAttrName(a, TString("Плита А"));
    A = Add(a);
  }
  void TearDown() override
  {
    A = B = nullptr;
    CommonSETest::TearDown();
  }
  Z3D::TUserObject Element()
  {
    Z3D::TUserObject u = Created();
    Screw(16, 20, {{10, 10}, {30, 30}});
    E.wsSketchPlace = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(FaceAt(A, 2, 20)));
    E.Evaluate(u.Obj);
    return u;
  }
  /// The result body that continues the host body W; null for none.
  PkSolid* Continuing(const zrapi::IUserObject3DPtr& u, const zrapi::IBodyPtr& W)
  {
    const zrapi::WrapSomething w = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(W));
    for (Integer j = 0; j < E.Solids.Count; ++j)
      if (E.Solids[j] == w)
        for (const zrapi::SolidResult& r : ResultOf(u))
          if (r.m_idThread == E.Solids[j].Tread)
            return r.m_solid;
    return nullptr;
  }
};

// A through hole of radius 2.5 and depth 10 with 0.5 x 45 degree chamfers at
// both faces: pi 2.5^2 10 + 2 pi 0.5 / 3 (3^2 + 3 2.5 + 2.5^2) - 2 pi 2.5^2 0.5.
const Real ThroughHole = M_PI * 6.25 * 10 + 2 * (M_PI * 0.5 / 3 * (9 + 7.5 + 6.25) - M_PI * 6.25 * 0.5);

TEST_F(CommonSEHolesTest, RebuildCutsEveryHoleIntoItsBodyOnce)
{
  Z3D::TUserObject u = Element();
  ASSERT_EQ(E.SH.Count, 4);
  ASSERT_EQ(E.SHSolids.Count, 2);
  for (Integer i = 0; i < 4; ++i)
    EXPECT_NEAR(E.SH[i].Depth, 10, 1e-6) << i;
  Rebuild(u, false);
  const zrapi::TAResult& Res = ResultOf(u.Api7);
  EXPECT_EQ(Res.size(), 4u);  // two screws, the two plates
  PkSolid* a = Continuing(u.Api7, A);
  PkSolid* b = Continuing(u.Api7, B);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(Volume(a), 16000 - 2 * ThroughHole, 0.05);
  // The blind holes: between the plain bore and the bore with both chamfers.
  EXPECT_LT(Volume(b), 48000 - 2 * M_PI * 6.25 * 10 + 0.5);
  EXPECT_GT(Volume(b), 48000 - 2 * ThroughHole - 0.5);
  TString Name;
  EXPECT_TRUE(P7K::GetAttrName(a, Name));
  EXPECT_EQ(Name.toUtf8(), "Плита А");
  EXPECT_TRUE(Errors(u.Api7).empty());

  // A phantom cuts nothing and shows the four tools (6 across with their
  // chamfers), beside the two screws (7 across): no plate among them.
  E.MakeSolid(u.Obj, true);
  EXPECT_EQ(ResultOf(u.Api7).size(), 6u);
  Integer Tools = 0;
  for (const zrapi::SolidResult& r : ResultOf(u.Api7)) {
    const PkCube t = Box(r.m_solid);
    EXPECT_LT(t.pmax.x - t.pmin.x, 7 + 1e-6);
    if (t.pmax.x - t.pmin.x < 6.5)
      ++Tools;
  }
  EXPECT_EQ(Tools, 4);
}

TEST_F(CommonSETest, LostBodyChangesNoBody)
{
  // The plate [-20, 20]^2 x [0, 10] and, as a body that can go, the screw of
  // another element standing on the plane z = 20 at (0, 0): the second
  // element's point lies on that screw's head, 10 above the plate.
  const zrapi::IBodyPtr A = Add(Plate(-20, -20, 0, 40, 40, 10));
  Z3D::TUserObject First = Created();
  Screw(16, 20, {{0, 0}});
  E.IsHoleMaker = false;
  ASSERT_TRUE(E.Store(First.Obj));
  ASSERT_TRUE(First.Api7->Update());
  ASSERT_EQ(ResultOf(First.Api7).size(), 1u);

  Z3D::TUserObject u = Created();
  Screw(16, 20, {{0, 0}});
  E.wsSketchPlace = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(FaceAt(A, 2, 10)));
  E.Evaluate(u.Obj);
  ASSERT_EQ(E.SHSolids.Count, 2);
  std::vector<std::string> Lost;
  const zrapi::WrapSomething Plate = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(A));
  for (Integer i = 0; i < E.SH.Count; ++i)
    if (!(E.Solids[E.SH[i].IndexSolid] == Plate))
      Lost.push_back("Ошибка востановления индекса " + std::to_string(i));
  ASSERT_FALSE(Lost.empty());
  ASSERT_LT(Lost.size(), static_cast<std::size_t>(E.SH.Count));
  ASSERT_TRUE(E.Store(u.Obj));

  First.Delete();
  TRecordedMessages Shown;
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_EQ(Shown.Out.Boxes, Lost);
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{TCommonSE::LostBodies});
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);  // the screw only: the plate is not changed
}

}  // namespace
