// The bodies of the further standard parts on the kernel modeler: the
// washer through its own part build, the sleeve and the support washer
// through the standard-part catalogue builder; and the routine table.
#include "BaseDet/StdParts2/StdPartRoutines12.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "BaseDet/BaseDetail.h"
#include "BaseDet/StdParts1/StdPartRoutines11.h"
#include "BaseDet/StdParts2/EjectorChannel.h"
#include "BaseDet/StdParts2/EjectorPlug.h"
#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/InjectPlug.h"
#include "BaseDet/StdParts2/LocatingRing.h"
#include "BaseDet/StdParts2/MTail.h"
#include "BaseDet/StdParts2/WasherEjectorChannel.h"
#include "Service/Detail/TStdPartRoutines.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/KernelBody.h"
#include "tests/zoverorado/BaseDet/StdParts2/RingSizes.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Tan30 = 0.5773502691896257;

class StdPartBodies : public StdPartsDie
{
protected:
  StdPartBodies()
  {
    RegisterStdPartRoutines11();
    RegisterStdPartRoutines12();
  }
  ~StdPartBodies() override { TStdPartRoutines::Clear(); }
};

/// The volume of the one valid closed body on M, or -1.
double Body(P7K::TModelerP7K& M, PkCube* Box = nullptr)
{
  PkSolid* body = M.getLastSolid();
  if (!body) {
    ADD_FAILURE() << "no body";
    return -1;
  }
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  if (Box)
    body->GetGabarit(*Box);
  return CalculateVolume(*body);
}

/// The radii of the body's spherical faces.
std::vector<double> SphereRadii(const PkSolid& Body)
{
  std::vector<double> r;
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i) {
    const PkSurface& s = Body.GetFace(i)->GetSurface();
    PkPlacement3D place;
    if (s.IsA() != st_SphereSurface || !s.GetPlacement(place))
      continue;
    const PkCartPoint3D p = s.PointOn((s.GetUMin() + s.GetUMax()) / 2, (s.GetVMin() + s.GetVMax()) / 2);
    const PkCartPoint3D& o = place.GetOrigin();
    r.push_back(std::sqrt((p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y) + (p.z - o.z) * (p.z - o.z)));
  }
  return r;
}

/// Builds make id MakeId with the sizes on a kernel modeler of its own.
double Catalogue(Integer MakeId, std::initializer_list<Real> Sizes, PkCube* Box = nullptr)
{
  TArrayOf<Real> P(8, 8);
  for (Real v : Sizes)
    P.Add(v);
  p7ktest::TReleasingModeler M;
  if (!drBaseDetail(M, "/tmp", "part", "", MakeId, 0, P, false)) {
    ADD_FAILURE() << "make id " << MakeId << " has no build";
    return -1;
  }
  return Body(M, Box);
}

}  // namespace

TEST_F(StdPartBodies, EntriesOfThisLibrary)
{
  for (TStdProfile id : {TStdProfile::EjectorPin_V1, TStdProfile::EjectorPlug_V1, TStdProfile::InjectPlug_V1,
                         TStdProfile::EjectorRod_V1, TStdProfile::EjectorRod_V3,
                         TStdProfile::SetScrew_V1, TStdProfile::VtulkaCentruucha_V1, TStdProfile::ShajbaOporna_V1,
                         TStdProfile::LocatingRing_V1})
    EXPECT_TRUE(static_cast<bool>(TStdPartRoutines::Get(id))) << static_cast<int>(id);

  // The sizes reach the sleeve in the order r1, ir50, x53, placed at (10, 0).
  TRecordModeler M;
  TStdProfileArgs A;
  A.x = 10;
  A.Sizes = {10, 6, 20};
  TStdPartRoutines::Get(TStdProfile::VtulkaCentruucha_V1)(M, A);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{10, 0, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kLine), 8) << "the axis and the closed contour";
}

// Radius 10, height 5: 500 pi; the washer's detail is present (49).
TEST_F(StdPartBodies, WasherPartFile)
{
  p7ktest::TReleasingModeler M;
  TWasherEjectorChannel W(49, &M, TConstruktor::Empty());
  W.Radius = 10;
  W.Height = 5;
  W.dr3D(0);
  PkCube box;
  EXPECT_NEAR(Body(M, &box), 500 * Pi, 1e-3);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 20, 1e-6);

  // Absent from the control model: no body.
  p7ktest::TReleasingModeler N;
  TWasherEjectorChannel Absent(55, &N, TConstruktor::Empty());
  Absent.Radius = 10;
  Absent.Height = 5;
  Absent.dr3D(0);
  EXPECT_EQ(N.getLastSolid(), nullptr);
}

// Make id 24 (0, 20, 12, 20): a 20 long tube of radii 10 and 6 less a 1 x 1
// chamfer and a 1 x tan 30 chamfer at the outer edges.
TEST_F(StdPartBodies, CatalogueSleeve)
{
  const double nearChamfer = 2 * Pi * 0.5 * (10 - 1.0 / 3);
  const double farChamfer = 2 * Pi * (0.5 * Tan30) * (10 - Tan30 / 3);
  PkCube box;
  EXPECT_NEAR(Catalogue(24, {0, 20, 12, 20}, &box), Pi * (100 - 36) * 20 - nearChamfer - farChamfer, 1e-3);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 20, 1e-6);
}

// Make id 27 (0, 30, 16, 9, 5, 12): radius 15, 12 long, a counterbore of
// radius 8 and 5 deep, a bore of radius 4.5, a 1 mm chamfer at the far edge.
TEST_F(StdPartBodies, CatalogueSupportWasher)
{
  const double chamfer = 2 * Pi * 0.5 * (15 - 1.0 / 3);
  EXPECT_NEAR(Catalogue(27, {0, 30, 16, 9, 5, 12}),
              Pi * (225 * 12 - 64 * 5 - 4.5 * 4.5 * 7) - chamfer, 1e-3);
}

/// The volume a closed polygon of the half-plane y >= 0 sweeps about the x
/// axis (Pappus: 2 pi times its first moment about the axis).
double Turned(std::initializer_list<std::pair<double, double>> Polygon)
{
  const std::vector<std::pair<double, double>> p(Polygon);
  double m = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& [x0, y0] = p[i];
    const auto& [x1, y1] = p[(i + 1) % p.size()];
    m += (x0 * y1 - x1 * y0) * (y0 + y1);
  }
  return 2 * Pi * std::fabs(m) / 6;
}

// The set screws draw both halves of their profile into the sketch; each
// is turned once. Make id 22 (0, 6, 20, 10, 6, 5): thread radius 3, head
// radius 5 and 6 long, 20 long, a socket of key 5 cut 5 deep into the round
// bore of radius 2.5 that reaches 6 - 2.5 tan 30 = 4.557 and ends in the
// 120 degree drill point at 6. Make id 35 (0, 4, 12, 0, 0, 7, 2.8, 0, 0, 0,
// 0, 4.4, 2): thread radius 2, head radius 3.5 and 2.8 long, 12 long, no
// socket, the cross slot 2 wide and 4.4 across cut 2 deep.
TEST_F(StdPartBodies, CatalogueSetScrews)
{
  // the fillet of 0.1 where the head's 45 degree cone meets the thread
  const auto fillet = [](double sR) { return 2 * Pi * sR * 0.01 * (std::tan(Pi / 8) - Pi / 8); };
  const double S = 2.5, wall = 6 - S * Tan30, hex = 2 * std::sqrt(3.0) * S * S;
  const double socket = (hex - Pi * S * S) * wall + hex * (5 - wall) - Pi * (std::pow(6 - wall, 3) - 1);
  PkCube box;
  const double screw =
      Turned({{6, 0}, {wall, S}, {0, S}, {0, 5}, {4, 5}, {6, 3}, {19, 3}, {20, 2}, {20, 0}}) + fillet(3);
  EXPECT_NEAR(Catalogue(22, {0, 6, 20, 10, 6, 5}, &box), screw - socket, 1e-3);  // 692.857
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 20, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 10, 1e-6);

  const double slotted = Turned({{0, 0}, {0, 3.5}, {1.3, 3.5}, {2.8, 2}, {11, 2}, {12, 1}, {12, 0}}) + fillet(2);
  EXPECT_NEAR(Catalogue(35, {0, 4, 12, 0, 0, 7, 2.8, 0, 0, 0, 0, 4.4, 2}, &box), slotted - (2 * 4.4 * 2 - 4) * 2,
              1e-3);  // 169.728
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 12, 1e-6);
}

// The ejector pin d 6 with a head 10 x 4, 40 long, from its catalogue
// sizes: more than its shank alone, less than the head's cylinder over the
// whole length.
TEST_F(StdPartBodies, CatalogueEjectorPin)
{
  PkCube box;
  const double v = Catalogue(12, {0, 6, 10, 4, 1, 40}, &box);
  EXPECT_GT(v, Pi * 9 * 36 + Pi * 25 * 4 - 1e-6);
  EXPECT_LT(v, Pi * 9 * 36 + Pi * 25 * 4 + Pi * 16 * 1);  // at most a fillet ring 1 long
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 40, 1e-6);
}

// For every make id these routines make buildable, the family's first and
// last catalogue rows give one valid closed solid.
TEST_F(StdPartBodies, CatalogueRowsBuildValidSolids)
{
  ZV_NEED_CATALOGUE();
  ABaseDetail.Init();
  ASSERT_TRUE(ABaseDetail.Active);
  for (Integer id : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 27, 35}) {
    const TDTable* family = ABaseDetail.GetTable(id);
    ASSERT_TRUE(family) << id;
    for (Integer row : {1, family->Count - 1}) {
      SCOPED_TRACE(testing::Message() << "make id " << id << " row " << row);
      TArrayOf<Real> P(16, 16);
      ASSERT_TRUE(ABaseDetail.Params(id, row, P));
      p7ktest::TReleasingModeler M;
      ASSERT_TRUE(drBaseDetail(M, "/tmp", "part", "", id, 0, P, false));
      EXPECT_GT(Body(M), 0);
    }
  }
}

// The ejector plug: body 9, collar 12 x 6, bore 4, counterbore 6 x 10, a
// relief cone 8 long, 40 in all. Its half-profile's polygon (the undercut's
// and the cone's small fillets aside) revolves to 2762.4165 pi.
TEST_F(StdPartBodies, EjectorPlugPartFile)
{
  p7ktest::TReleasingModeler M;
  TEjectorPlug P(49, &M, TConstruktor::Empty());
  P.Radius = 9;
  P.Len = 40;
  P.ConeLen = 8;
  P.CollarHeight = 6;
  P.CollarRadius = 12;
  P.ECRadius = 4;
  P.EC2Radius = 6;
  P.EC2Len = 10;
  P.dr3D(0);
  PkCube box;
  EXPECT_NEAR(Body(M, &box), 2762.416459030394 * Pi, 1.5);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 40, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 24, 1e-6) << "the collar's radius the largest";
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 24, 1e-6);
}

// The channel of that plug: radius 4 and 60 long, a collar 8 x 5, no spring
// seat: 320 pi + 880 pi plain. A flat 1.5 deep over the plug's cone length
// 8 cuts, at u from the end face, the segment of height 1.5 u / 8 off the
// rod's section: (8 / 1.5) times the integral of the segment's area over
// its height from 0 to 1.5, 21.25478.
TEST_F(StdPartBodies, EjectorChannelFlat)
{
  TEjectorPlug Plug(50, nullptr, TConstruktor::Empty());
  Plug.ConeLen = 8;
  const auto build = [&Plug](double Depth, p7ktest::TReleasingModeler& M) {
    TEjectorChannel C(49, &M, TConstruktor::Empty(), &Plug);
    C.Radius = 4;
    C.Len = 60;
    C.SpringRadius = 3;
    C.FitRadius = 4;
    C.FitLen = 20;
    C.CollarRadius = 8;
    C.CollarHeight = 5;
    C.GradeHeight = Depth;
    C.dr3D(0);
  };
  for (double depth : {0.0, -1.0}) {
    p7ktest::TReleasingModeler M;
    build(depth, M);
    EXPECT_NEAR(Body(M), 1200 * Pi, 1e-3) << depth;
  }

  p7ktest::TReleasingModeler M;
  build(1.5, M);
  PkCube box;
  EXPECT_NEAR(Body(M, &box), 1200 * Pi - 21.254775922548095, 1e-3);
  ASSERT_NEAR(box.pmax.z - box.pmin.z, 60, 1e-6);
  ASSERT_TRUE(M.getLastSolid());
  const PkSolid& body = *M.getLastSolid();
  // u from the working end face, along the axis
  const bool down = std::fabs(box.pmin.z + 60) < 1e-6;
  const auto at = [down](double u) { return down ? u - 60 : 60 - u; };
  // points 0.2 under the round, on four sides
  const auto outside = [&](double u) {
    int n = 0;
    for (auto [x, y] : {std::pair{3.8, 0.0}, {-3.8, 0.0}, {0.0, 3.8}, {0.0, -3.8}})
      n += ClassifyPoint(body, PkCartPoint3D(x, y, at(u))) == pl_Outside;
    return n;
  };
  EXPECT_EQ(outside(4), 1) << "the flat 0.75 deep there, on one side";
  EXPECT_EQ(outside(2), 1) << "0.375 deep";
  EXPECT_EQ(outside(8.5), 0) << "nothing cut beyond the cone length";
  EXPECT_EQ(outside(30), 0);
}

// The plug with a spherical seat of radius 10, 3 deep, channel 3, collar
// 14 x 6, head 12, shank 25 long, 40 in all.
TEST_F(StdPartBodies, SphericalSeatPlugPartFile)
{
  p7ktest::TReleasingModeler M;
  TInjectPlug P(49, &M, TConstruktor::Empty());
  P.SphereRadius = 10;
  P.SphereLen = 3;
  P.TPARadius = 3;
  P.Len = 40;
  P.FitLen = 25;
  P.CollarHeight = 6;
  P.CollarRadius = 14;
  P.BFitRadius = 12;
  P.dr3D(0);
  PkCube box;
  EXPECT_GT(Body(M, &box), 0);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 40, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 28, 1e-6);
  ASSERT_TRUE(M.getLastSolid());
  const std::vector<double> spheres = SphereRadii(*M.getLastSolid());
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_NEAR(spheres[0], 10, 1e-6);
}

// Through the catalogue builder: the ejector plug (20, 12, 26, 8, 10, 30,
// 50) and the spherical-seat plugs; the two forms of each plug are one body.
TEST_F(StdPartBodies, CataloguePlugs)
{
  PkCube box;
  EXPECT_GT(Catalogue(13, {0, 20, 12, 26, 8, 10, 30, 50}, &box), 0);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 50, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 26, 1e-6);

  const std::initializer_list<Real> plain = {0, 16, 40, 10, 0, 4, 50, 3};
  PkCube b14, b16;
  const double v14 = Catalogue(14, plain, &b14), v16 = Catalogue(16, plain, &b16);
  EXPECT_GT(v14, 0);
  EXPECT_NEAR(v14, v16, 1e-9);
  EXPECT_NEAR(b14.pmax.z - b14.pmin.z, 60, 1e-6);
  EXPECT_NEAR(b14.pmax.z - b14.pmin.z, b16.pmax.z - b16.pmin.z, 1e-9);

  PkCube b15;
  EXPECT_GT(Catalogue(15, {0, 16, 40, 10, 0, 4, 50, 3, 12.5}, &b15), 0);
  EXPECT_NEAR(b15.pmax.z - b15.pmin.z, 60, 1e-6);
}

// The shank of body radius 20, collar 25 x 20, 100 long with the thread
// side 30 (radius 12), flats 15 long, a cross hole of radius 5 at 40 from
// the collar end face; and the ejector rod of the same sizes (Code 5).
class ShankBodies : public StdPartBodies
{
protected:
  /// Builds the part on its modeler; its body, or null.
  static const PkSolid* Build(p7ktest::TReleasingModeler& M, Integer Code, Real R61)
  {
    TMTail T(49, &M, TConstruktor::Empty());
    T.Code = Code;
    T.Radius = 20;
    T.CollarRadius = 25;
    T.Len = 100;
    T.ThreadLen = 30;
    T.ThreadRadius = 12;
    T.X90 = 20;
    T.X89 = 15;
    T.R61 = R61;
    T.X88 = 40;
    T.dr3D(0);
    return M.getLastSolid();
  }
  p7ktest::TReleasingModeler M;
};

TEST_F(ShankBodies, PlainShankFlatsAndCrossHole)
{
  const PkSolid* body = Build(M, 0, 5);
  ASSERT_TRUE(body);
  PkCube box;
  EXPECT_GT(Body(M, &box), 0);
  // the collar end face up at z = 70, the threaded end at -30
  EXPECT_NEAR(box.pmin.z, -30, 1e-6);
  EXPECT_NEAR(box.pmax.z, 70, 1e-6);
  const std::vector<PkCube> flats = FlatFaces(*body, 0);
  ASSERT_EQ(flats.size(), 2u);
  EXPECT_NEAR(std::fabs(flats[0].pmin.x - flats[1].pmin.x), 37, 1e-6) << "key 2 * 20 - 3";
  for (const PkCube& f : flats) {
    EXPECT_NEAR(std::fabs(f.pmin.x), 18.5, 1e-6);
    EXPECT_NEAR(f.pmax.z, 70, 1e-6);
    EXPECT_NEAR(f.pmin.z, 55, 1e-6) << "15 from the collar end face";
  }
  // the cross hole's axis at z = 70 - 40, inside the body's radius
  for (double x : {19.0, -19.0})
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(x, 0, 30)), pl_Outside) << x;

  p7ktest::TReleasingModeler N;
  const PkSolid* plain = Build(N, 0, 0);
  ASSERT_TRUE(plain);
  for (double x : {19.0, -19.0})
    EXPECT_EQ(ClassifyPoint(*plain, PkCartPoint3D(x, 0, 30)), pl_Inside) << "no cross hole: " << x;
}

TEST_F(ShankBodies, EjectorRodTurnedWithFlatsNoCrossHole)
{
  const PkSolid* body = Build(M, 5, 5);
  ASSERT_TRUE(body);
  PkCube box;
  EXPECT_GT(Body(M, &box), 0);
  EXPECT_NEAR(box.pmin.z, 0, 1e-6) << "turned: between 0 and Len";
  EXPECT_NEAR(box.pmax.z, 100, 1e-6);
  const std::vector<PkCube> flats = FlatFaces(*body, 0);
  ASSERT_EQ(flats.size(), 2u);
  EXPECT_NEAR(std::fabs(flats[0].pmin.x - flats[1].pmin.x), 37, 1e-6);
  for (double x : {19.0, -19.0})
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(x, 0, 30)), pl_Inside) << "no cross hole in a rod";
}

// Make id 20 (0, 16, 8, 12, 12, 12, 5, 80): a rod of radius 8, 80 long, two
// flats 2 sqrt(8^2 - 6^2) apart, 12 long, ending 5 before its far end.
TEST_F(StdPartBodies, CatalogueEjectorRod)
{
  TArrayOf<Real> P(8, 8);
  for (Real v : {0, 16, 8, 12, 12, 12, 5, 80})
    P.Add(v);
  p7ktest::TReleasingModeler M;
  ASSERT_TRUE(drBaseDetail(M, "/tmp", "part", "", 20, 0, P, false));
  PkCube box;
  EXPECT_GT(Body(M, &box), 0);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 80, 1e-6);
  ASSERT_TRUE(M.getLastSolid());
  const std::vector<PkCube> flats = FlatFaces(*M.getLastSolid(), 1);
  ASSERT_EQ(flats.size(), 2u);
  EXPECT_NEAR(std::fabs(flats[0].pmin.y - flats[1].pmin.y), 2 * std::sqrt(28.0), 1e-6);
  for (const PkCube& f : flats) {
    EXPECT_NEAR(f.pmax.z - f.pmin.z, 12, 1e-6);
    EXPECT_NEAR(std::min(f.pmin.z - box.pmin.z, box.pmax.z - f.pmax.z), 5, 1e-6);
  }
}


// Make id 21 (0, 100, 20, 40, 0, 90): a ring of radius 50 with a bore of 20,
// 20 long, no cone and no step. 2 pi 20 (50^2 - 20^2) / 2 less the far
// bevel (2 x 1, its centroid at 49 2/3) and the near 0.5 chamfer (centroid
// at 49 5/6), each turned about the axis.
TEST_F(StdPartBodies, CatalogueLocatingRing)
{
  const double ring = 2 * Pi * (21000 - 49.0 - 2.0 / 3 - 0.125 * (49.0 + 5.0 / 6));
  PkCube box;
  EXPECT_NEAR(Catalogue(21, {0, 100, 20, 40, 0, 90}, &box), ring, 0.05);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 20, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 100, 1e-6);
}

// The column shank of radius 20 with a key of 30, 80 long, the thread side
// 25 long of radius 12: between z = -25 and 55, its flats 15 long from the
// flat end face at z = 55.
TEST_F(StdPartBodies, ColumnShankFlats)
{
  for (const double key : {30.0, 40.0}) {
    SCOPED_TRACE(key);
    p7ktest::TReleasingModeler M;
    TColumnTail C(49, &M, nullptr);
    C.Radius = 20;
    C.Key = key;
    C.Len = 80;
    C.ThreadLen = 25;
    C.ThreadRadius = 12;
    C.dr3D(0);
    PkCube box;
    EXPECT_GT(Body(M, &box), 0);
    const PkSolid* body = M.getLastSolid();
    ASSERT_TRUE(body);
    EXPECT_NEAR(box.pmin.z, -25, 1e-6);
    EXPECT_NEAR(box.pmax.z, 55, 1e-6);
    const std::vector<PkCube> flats = FlatFaces(*body, 0);
    if (key == 40) {
      EXPECT_TRUE(flats.empty()) << "key 2 Radius: no flats";
      continue;
    }
    ASSERT_EQ(flats.size(), 2u);
    EXPECT_NEAR(std::fabs(flats[0].pmin.x - flats[1].pmin.x), 30, 1e-6);
    for (const PkCube& f : flats) {
      EXPECT_NEAR(f.pmax.z, 55, 1e-6);
      EXPECT_NEAR(f.pmin.z, 40, 1e-6);
    }
  }
}

// The test ring and its disc (RingSizes.h) built on the kernel modeler.
class RingBodies : public StdPartBodies
{
protected:
  RingBodies() { SizeTestRing(R, Column); }
  /// The bodies the build saved, ring first.
  std::vector<const PkSolid*> Build()
  {
    R.dr3D(0);
    std::vector<const PkSolid*> r;
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
      r.push_back(P7K::ADP.StorageItem(i).Body);
    return r;
  }
  p7ktest::TReleasingModeler M;
  TColumnTail Column{0, nullptr, nullptr};
  TLocatingRing R{49, 50, &M, nullptr, &Column};
};

TEST_F(RingBodies, RingAndDisc)
{
  const std::vector<const PkSolid*> bodies = Build();
  ASSERT_EQ(bodies.size(), 2u);
  for (const PkSolid* b : bodies) {
    ASSERT_TRUE(b);
    EXPECT_TRUE(IsSolidValid(*b));
  }
  // the ring as in the catalogue test, less three holes of 5.5 through and
  // three counterbores of 9 x 6 at the far face
  const double bolts = 3 * Pi * (5.5 * 5.5 * 20 + (81 - 30.25) * 6);
  EXPECT_NEAR(CalculateVolume(*bodies[0]), 123023.85, 0.1);
  EXPECT_NEAR(CalculateVolume(*bodies[0]), 2 * Pi * (21000 - 49.0 - 2.0 / 3 - 0.125 * (49.0 + 5.0 / 6)) - bolts, 0.05);
  // counterbore at the far face z = -20, not at the near face
  EXPECT_EQ(ClassifyPoint(*bodies[0], PkCartPoint3D(35 + 7, 0, -17)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*bodies[0], PkCartPoint3D(35 + 7, 0, -3)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*bodies[0], PkCartPoint3D(0, 35, -10)), pl_Inside) << "no pin hole";
  // the disc: a solid cylinder less the near 2 x 2 chamfer (centroid at
  // 49 1/3) and the far 3 x sqrt 3 bevel (centroid at 50 - sqrt 3 / 3),
  // the bolt holes and counterbores, and four columns of 4.5 through
  const double s3 = std::sqrt(3.0);
  const double disc = Pi * 2500 * 20 - 2 * Pi * (2 * (49 + 1.0 / 3) + 1.5 * s3 * (50 - s3 / 3)) - bolts -
                      4 * Pi * 4.5 * 4.5 * 20;
  EXPECT_NEAR(CalculateVolume(*bodies[1]), disc, 0.05);
  EXPECT_NEAR(CalculateVolume(*bodies[1]), 141991.69, 0.1);
  // its counterbores go in from the face z = 0
  EXPECT_EQ(ClassifyPoint(*bodies[1], PkCartPoint3D(35 + 7, 0, -3)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*bodies[1], PkCartPoint3D(35 + 7, 0, -17)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*bodies[1], PkCartPoint3D(20 / std::sqrt(2.0), 20 / std::sqrt(2.0), -10)), pl_Outside);
}

TEST_F(RingBodies, PinsWithoutBaseStep)
{
  R.BaseThickness = 0;
  const std::vector<const PkSolid*> bodies = Build();
  ASSERT_EQ(bodies.size(), 2u);
  for (const PkSolid* b : bodies) {
    ASSERT_TRUE(b);
    EXPECT_EQ(ClassifyPoint(*b, PkCartPoint3D(0, 35, -10)), pl_Outside) << "pin at 90";
    EXPECT_EQ(ClassifyPoint(*b, PkCartPoint3D(0, -35, -10)), pl_Outside) << "pin at 270";
  }
}

