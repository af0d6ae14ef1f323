// The routines of this library in the standard-part routine table: what the
// catalogue builder makes of the catalogue's rows with them on the kernel
// modeler, and the pin part of the technological insert.
#include "BaseDet/StdParts1/StdPartRoutines11.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "BaseDet/BaseDetail.h"
#include "BaseDet/StdParts1/CommonGeometry.h"
#include "Service/Detail/TStdPartRoutines.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

class StdPartRoutines : public StdPartsDie
{
protected:
  StdPartRoutines() { RegisterStdPartRoutines11(); }
  ~StdPartRoutines() override { TStdPartRoutines::Clear(); }

  /// The sizes of a catalogue row as the catalogue builder takes them.
  static TArrayOf<Real> Row(Integer Family, Integer Row)
  {
    TArrayOf<Real> P(16, 16);
    EXPECT_TRUE(ABaseDetail.Params(Family, Row, P)) << Family << " row " << Row;
    return P;
  }

  /// The first row of Family whose columns hold the values, 0 when none.
  static Integer Find(Integer Family, const std::vector<std::pair<Integer, Real>>& Wanted)
  {
    for (Integer r = 1; r < ABaseDetail.GetTable(Family)->Count; ++r) {
      bool all = true;
      for (const auto& [c, v] : Wanted)
        all = all && ABaseDetail.ParStDet(Family, r, c) == v;
      if (all)
        return r;
    }
    return 0;
  }
};

/// Builds make id MakeId with the sizes P on a kernel modeler of its own and
/// checks the body: one valid closed solid. The body's volume, or -1.
double BuildKernel(Integer MakeId, const TArrayOf<Real>& P, PkCube* Box = nullptr,
                   std::vector<PkePointLocation>* Probe = nullptr, const std::vector<PkCartPoint3D>& At = {})
{
  p7ktest::TReleasingModeler M;
  if (!drBaseDetail(M, "/tmp", "part", "", MakeId, 0, P, false)) {
    ADD_FAILURE() << "make id " << MakeId << " has no build";
    return -1;
  }
  PkSolid* body = M.getLastSolid();
  if (!body) {
    ADD_FAILURE() << "make id " << MakeId << " made no body";
    return -1;
  }
  EXPECT_TRUE(IsSolidValid(*body)) << "make id " << MakeId;
  EXPECT_TRUE(body->IsClosed()) << "make id " << MakeId;
  if (Box)
    body->GetGabarit(*Box);
  if (Probe)
    for (const PkCartPoint3D& p : At)
      Probe->push_back(ClassifyPoint(*body, p));
  return CalculateVolume(*body);
}

}  // namespace

TEST_F(StdPartRoutines, EntriesOfThisLibrary)
{
  for (TStdProfile id : {TStdProfile::Shtift_V1, TStdProfile::SocketHeadCapScrew_V1,
                         TStdProfile::HexagonSocketSetScrew_V1, TStdProfile::Bolt7805_V1, TStdProfile::Nut_V3,
                         TStdProfile::HexAngle, TStdProfile::GrybkovaOpora_V1, TStdProfile::Shtucer_V1,
                         TStdProfile::ShtucerVo, TStdProfile::LeaderPin_V1, TStdProfile::LeaderPinBushing_V1,
                         TStdProfile::LocatingSleeves_V1})
    EXPECT_TRUE(static_cast<bool>(TStdPartRoutines::Get(id))) << static_cast<int>(id);
  EXPECT_FALSE(static_cast<bool>(TStdPartRoutines::Get(TStdProfile::EjectorPin_V1))) << "not this library's";
  EXPECT_TRUE(static_cast<bool>(TStdPartRoutines::PinGost()));

  // The sizes reach the routine in the order of its arguments: the pin r 4,
  // l 45, chamfer 1, placed at (10, 0) in a view.
  TRecordModeler M;
  TStdProfileArgs A;
  A.x = 10;
  A.Sizes = {4, 45, 1};
  A.Style = 1;
  TStdPartRoutines::Get(TStdProfile::Shtift_V1)(M, A);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{10, 0, 0, 1}));
  EXPECT_EQ(CountLine(M, 1, 4, 44, 4, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 1, 4, 1, 0, -1), 1);

  // The hexagon: key 8 about the origin; a placed call is drawn placed.
  M.Clear();
  A = TStdProfileArgs();
  A.Sizes = {8};
  A.Style = 1;
  TStdPartRoutines::Get(TStdProfile::HexAngle)(M, A);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 0);
  EXPECT_EQ(CountLine(M, 4, 2.3094, 4, -2.3094, 1), 1) << Dump(M);
  M.Clear();
  A.Angle = 90;
  TStdPartRoutines::Get(TStdProfile::HexAngle)(M, A);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 1);
  ExpectBalancedPlacement(M);

  // A short size list reads the missing sizes as 0: a pin without length
  // draws nothing.
  M.Clear();
  A = TStdProfileArgs();
  A.Sizes = {4};
  TStdPartRoutines::Get(TStdProfile::Shtift_V1)(M, A);
  EXPECT_TRUE(M.Calls.empty());
}

// For every make id these routines make buildable, the family's first and
// last catalogue rows give one valid closed solid on the kernel modeler. Id
// 37 has no family: its sizes are the shaft radius, the key and the length.
TEST_F(StdPartRoutines, CatalogueRowsBuildValidSolids)
{
  ZV_NEED_CATALOGUE();
  ABaseDetail.Init();
  ASSERT_TRUE(ABaseDetail.Active);
  for (Integer id : {2, 3, 4, 5, 23, 25, 26, 31, 32, 33, 34, 36, 50, 52}) {
    const TDTable* family = ABaseDetail.GetTable(id);
    ASSERT_TRUE(family) << id;
    for (Integer row : {1, family->Count - 1}) {
      std::ostringstream trace;
      trace << "make id " << id << " row " << row;
      SCOPED_TRACE(trace.str());
      EXPECT_GT(BuildKernel(id, Row(id, row)), 0);
    }
  }
  // radius 6 with 1 mm chamfers, key 8 (its corners at 4.62 stay clear of
  // the chamfer), length 20, the socket half the length deep
  TArrayOf<Real> shaft(4, 4);
  for (Real v : {6.0, 8.0, 20.0})
    shaft.Add(v);
  const double cylinder = M_PI * 36 * 20 - 2 * M_PI * (36 - 91.0 / 3);
  const double hexagon = 2 * std::sqrt(3.0) * 4 * 4;
  EXPECT_NEAR(BuildKernel(37, shaft), cylinder - hexagon * 10, 1e-3);
}

// The rows the die uses: the pin d 8 x 45 (its volume worked out by hand),
// the cap screw M8 x 20 with its hexagon socket, and a bolt whose round head
// is cut to a hexagon.
TEST_F(StdPartRoutines, DieRowsOnTheKernel)
{
  ZV_NEED_CATALOGUE();
  ABaseDetail.Init();

  const Integer pin = Find(31, {{1, 8}, {2, 45}});
  ASSERT_NE(pin, 0);
  const TArrayOf<Real> P = Row(31, pin);
  const double c = P[3];  // the family's chamfer of d 8
  const double chamfer = M_PI * (16 * c - c / 3 * (16 + 4 * (4 - c) + (4 - c) * (4 - c)));
  PkCube box;
  EXPECT_NEAR(BuildKernel(31, P, &box), M_PI * 16 * 45 - 2 * chamfer, 0.01);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 45, 1e-6);

  // M8 x 20: key 6, head 13 x 8. Probes 2.9 off the axis towards a socket
  // corner (the corners lie on the y axis at 3 / cos 30 = 3.46) but outside
  // the round socket of radius 3 are cut near the head's top face; across the
  // flats at 3.2 the head is whole.
  const Integer screw = Find(33, {{1, 8}, {2, 20}});
  ASSERT_NE(screw, 0);
  const TArrayOf<Real> S = Row(33, screw);
  ASSERT_EQ(S[7], 6);
  std::vector<PkePointLocation> where;
  EXPECT_GT(BuildKernel(33, S, &box), 0);
  const double top = box.pmax.z, low = box.pmin.z;
  EXPECT_NEAR(top - low, 20, 1e-6) << "the family's length counts from the head's top face";
  BuildKernel(33, S, nullptr, &where,
              {PkCartPoint3D(0, 3.3, top - 0.5), PkCartPoint3D(0, 3.3, low + 0.5), PkCartPoint3D(3.2, 0, top - 0.5)});
  ASSERT_EQ(where.size(), 3u);
  EXPECT_EQ(where[0], pl_Outside) << "the socket is cut";
  EXPECT_EQ(where[1], pl_Inside);
  EXPECT_EQ(where[2], pl_Inside);

  // The bolt: its round head of the corner radius is cut to a hexagon of key
  // P8 with its corners on the x axis: beyond a flat (on the y axis) the
  // head is gone, near a corner it stays.
  const TArrayOf<Real> B = Row(32, 1);
  const double flat = B[8] / 2, corner = flat / 0.8660254037844387;
  PkCube boltBox;
  BuildKernel(32, B, &boltBox);
  EXPECT_NEAR(boltBox.pmax.z, B[5], 1e-6) << "the head above its underside";
  where.clear();
  BuildKernel(32, B, nullptr, &where,
              {PkCartPoint3D(0, flat + 0.2, B[5] / 2), PkCartPoint3D(corner - 0.2, 0, B[5] / 2)});
  ASSERT_EQ(where.size(), 2u);
  EXPECT_EQ(where[0], pl_Outside);
  EXPECT_EQ(where[1], pl_Inside);
}

// The insert's locating pin for the default collar (3) and collar height
// (5): a pin 4 across and 10 long, 0.5 chamfers.
TEST_F(StdPartRoutines, InsertPin)
{
  p7ktest::TReleasingModeler M;
  M.drSetDC(0, 0);
  const TStdPinRoutine pin = TStdPartRoutines::PinGost();
  ASSERT_TRUE(pin(M, Str(), Str("Штифт встаки"), Str(), 2 * (3 - 1), 2 * 5, 0.5));
  PkSolid* body = M.getLastSolid();
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 4, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 4, 1e-6);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 10, 1e-6);
  const double chamfer = M_PI * (4 * 0.5 - 0.5 / 3 * (4 + 2 * 1.5 + 1.5 * 1.5));
  EXPECT_NEAR(CalculateVolume(*body), M_PI * 4 * 10 - 2 * chamfer, 1e-3);
  TString name;
  EXPECT_TRUE(P7K::GetAttrName(body, name));
  EXPECT_EQ(name, Str("Штифт 11738 М      4*   10.0"));

  // Impossible sizes make nothing.
  p7ktest::TReleasingModeler N;
  EXPECT_FALSE(pin(N, Str(), Str("x"), Str(), 0, 10, 0.5));
  EXPECT_FALSE(pin(N, Str(), Str("x"), Str(), 4, -1, 0.5));
  EXPECT_EQ(N.getLastSolid(), nullptr);
}

namespace {

/// The body a fastener builder left on a kernel modeler of its own: valid
/// and closed; its volume and extents.
double FastenerBody(const std::function<void(const TCommonGeometry&)>& Build, PkCube& Box)
{
  p7ktest::TReleasingModeler M;
  const TCommonGeometry CG(&M);
  Build(CG);
  PkSolid* body = M.getLastSolid();
  if (!body) {
    ADD_FAILURE() << "no body";
    return -1;
  }
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  body->GetGabarit(Box);
  return CalculateVolume(*body);
}

}  // namespace

// The fastener part files on the kernel modeler: each one closed solid.
TEST_F(StdPartRoutines, FastenerPartFilesOnTheKernel)
{
  PkCube box;
  // The ring of outer radius 8, bore 4, 3 thick, both outer edges chamfered
  // 0.5: pi (64 - 16) 3 less two chamfer rings pi (8 0.5 8 - frustum).
  const double chamfer = M_PI * (64 * 0.5 - 0.5 / 3 * (64 + 8 * 7.5 + 7.5 * 7.5));
  EXPECT_NEAR(FastenerBody([](const TCommonGeometry& CG) { CG.dr3D_Shajba("f", "n", "m", 8, 4, 3, 0.5); }, box),
              M_PI * 48 * 3 - 2 * chamfer, 1e-3);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 3, 1e-6);
  EXPECT_NEAR(box.pmax.x, 8, 1e-6);

  // The socket head bolt M10 x 45, head 16 x 10, key 8 socket 5 deep: its
  // head's underside on the origin, the head above it.
  const double bolt = FastenerBody(
      [](const TCommonGeometry& CG) { CG.dr3D_ScrewGost11738("f", "n", "m", 10, 16, 8, 10, 5, 45, 20, 0.4); }, box);
  EXPECT_GT(bolt, 0);
  EXPECT_NEAR(box.pmax.z, 10, 1e-6);
  EXPECT_NEAR(box.pmin.z, -35, 1e-6);

  // The hexagon nut M12, key 18, 10 high, and the hexagon head screw M10:
  // their round outlines cut to the hexagon (corners on the sketch's x axis).
  EXPECT_GT(FastenerBody([](const TCommonGeometry& CG) { CG.dr3D_Nut(12, 18, 10, "f"); }, box), 0);
  const double corner = 9 / TCommonGeometry::Cos30;
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 10, 1e-6) << "the nut's height along its axis";
  EXPECT_LE(box.pmax.y - box.pmin.y, 2 * corner + 1e-6);
  EXPECT_GT(FastenerBody([](const TCommonGeometry& CG) { CG.dr3D_Screw(10, 30, 20, 17, 7, "f"); }, box), 0);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 37, 1e-6) << "head and length under it";
}
