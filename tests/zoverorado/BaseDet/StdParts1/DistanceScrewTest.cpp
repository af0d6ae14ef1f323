// The die's distance bolt: the catalogue choice with the built catalogue, its
// outline and drawing on the recording modeler, its stream records with
// their version gates and its part files on the kernel modeler, also built
// on several worker threads at once.
#include "BaseDet/StdParts1/DistanceScrew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KThreads.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose distance bolts (30, 31) and a third one (32) are present.
class DistanceBolts : public StdPartsDie
{
protected:
  DistanceBolts()
  {
    for (Integer d : {30, 31, 32})
      Model.SetExistDet(d, d);
  }

  /// The sizes of the d 12 bolt with shank 57 (catalogue row 74).
  static void Size(TDistanceScrew& B)
  {
    B.Radius = 6;
    B.ThreadRadius = 4;
    B.ThreadLen = 12;
    B.CollarRadius = 8;
    B.CollarHeight = 10;
    B.Len = 79;
  }
};

/// Writes Design, Code and the values as a record head and its reals.
void WriteRaw(TKmfData& S, std::initializer_list<Real> Values)
{
  S.Write(static_cast<Byte>(1));
  S.Write(static_cast<Integer>(39074));
  for (Real v : Values)
    S.Write(v);
}

/// The extents of a body: x, y, z sizes and the z range.
struct TBox {
  double dx, dy, dz, z0, z1;
};
TBox Box(const PkSolid* Body)
{
  PkCube c;
  Body->GetGabarit(c);
  return {c.pmax.x - c.pmin.x, c.pmax.y - c.pmin.y, c.pmax.z - c.pmin.z, c.pmin.z, c.pmax.z};
}

/// A kernel modeler after each of whose saves another part's record lands
/// in the list, as a worker thread of the parallel build may save one.
class TCrowdedModeler : public p7ktest::TReleasingModeler
{
public:
  static constexpr Integer Other = 59;
  Boolean drSave3D(Boolean Close, Boolean NeedNameMarking) override
  {
    Boolean Saved = p7ktest::TReleasingModeler::drSave3D(Close, NeedNameMarking);
    P7K::ADP.Add(nullptr, Other, 0);
    return Saved;
  }
};

/// The stored record's body of the detail and suffix (copy 0).
const PkSolid* Stored(Integer Detail, Integer Suffics) { return P7K::ADP.PfA(Detail, Suffics, 0); }

}  // namespace

TEST_F(DistanceBolts, CatalogueRowAndSizeForms)
{
  ZV_NEED_CATALOGUE();
  TDistanceScrew bolt(30, nullptr, nullptr);
  // d 12 and a shank of 57.5: the d 12 row with the longest shank up to it
  EXPECT_EQ(bolt.Set(39, 6, 57.5), 74);
  EXPECT_EQ(bolt.Radius, 6);
  EXPECT_EQ(bolt.ThreadRadius, 4);
  EXPECT_EQ(bolt.ThreadLen, 12);
  EXPECT_EQ(bolt.CollarRadius, 8);
  EXPECT_EQ(bolt.CollarHeight, 10);
  EXPECT_EQ(bolt.Len, 79);
  EXPECT_EQ(bolt.Code, 39074);
  EXPECT_TRUE(bolt.Design);
  EXPECT_EQ(ControlModel.GetCodeDet(30).ID, 39);
  EXPECT_EQ(ControlModel.GetCodeDet(30).Index, 74);

  // Row 0 and a row the family does not have: not designed, sizes kept.
  EXPECT_EQ(bolt.Set(39, 0), 0);
  EXPECT_FALSE(bolt.Design);
  EXPECT_EQ(bolt.Len, 79);
  EXPECT_EQ(bolt.Code, 39074);
  EXPECT_EQ(bolt.Set(39, 100000), 100000);
  EXPECT_FALSE(bolt.Design);
  EXPECT_EQ(bolt.Radius, 6);

  // Another family: the row answered, nothing changed.
  bolt.Design = true;
  EXPECT_EQ(bolt.Set(38, 5), 5);
  EXPECT_TRUE(bolt.Design);
  EXPECT_EQ(bolt.Code, 39074);
  EXPECT_EQ(bolt.Set(38, 6.0, 57.0), 0);
  EXPECT_TRUE(bolt.Design);

  // A diameter below the smallest: no row.
  EXPECT_EQ(bolt.Set(39, 3.0, 57.0), 0);
  EXPECT_FALSE(bolt.Design);
  EXPECT_EQ(bolt.Radius, 6);
}

TEST_F(DistanceBolts, CopyTakesTheRectangleAndSizesOnly)
{
  TDistanceScrew a(30, nullptr, nullptr), b(31, nullptr, nullptr);
  Size(a);
  a.LD.Set(-50, -40);
  a.RU.Set(50, 40);
  a.Code = 39074;
  a.Design = true;
  a.DepthHole = 22;
  a.Execution = TDistanceScrew::exAssembled;
  b = a;
  EXPECT_EQ(b.RU.x, 50);
  EXPECT_EQ(b.LD.y, -40);
  EXPECT_EQ(b.Len, 79);
  EXPECT_EQ(b.ThreadRadius, 4);
  EXPECT_EQ(b.Code, 0);
  EXPECT_FALSE(b.Design);
  EXPECT_EQ(b.DepthHole, 0);
  EXPECT_EQ(b.Execution.Value(), TDistanceScrew::exSolid);
  EXPECT_EQ(b.Execution.Count(), 2);
  EXPECT_EQ(b.Execution[1], Str("Сборный"));
}

// The sketch outline: one closed contour from the collar face to the thread
// end and back along the axis; no centre hole, no edge line, nothing of zero
// length.
TEST_F(DistanceBolts, SketchOutlineIsOneClosedContour)
{
  TRecordModeler M;
  TDistanceScrew bolt(30, &M, nullptr);
  Size(bolt);
  // mx 67 puts the thread's start at 67: the local frame is the drawn one
  bolt.dr2D_Gvynt_V1(67, 0, 0, 1, 8, 6, 4, 12, 10, 79, 67, 0, false);
  ExpectBalancedPlacement(M);
  // The zero-length segments of the centre hole and of the edge nodes are
  // the ones the modelers skip; what remains is the outline.
  std::vector<TDrawCall> outline;
  std::map<std::pair<long, long>, int> ends;
  auto end = [&](double x, double y) { ++ends[{std::lround(x * 1e6), std::lround(y * 1e6)}]; };
  int axes = 0;
  for (const TDrawCall& c : M.Calls) {
    if (c.Kind == TDrawCall::kArcPoints) {
      EXPECT_EQ(c.Attr, 1);
      end(c.Args[3], c.Args[4]);
      end(c.Args[5], c.Args[6]);
      continue;
    }
    if (c.Kind != TDrawCall::kLine)
      continue;
    if (c.Attr == 3) {
      ++axes;
      EXPECT_EQ(c.Args, (std::vector<Real>{-3, 0, 82, 0}));
      continue;
    }
    EXPECT_EQ(c.Attr, 1) << "no edge lines in a sketch\n" << Dump(M);
    if (std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) < 1e-9)
      continue;
    outline.push_back(c);
    end(c.Args[0], c.Args[1]);
    end(c.Args[2], c.Args[3]);
  }
  EXPECT_EQ(axes, 1);
  ASSERT_GE(outline.size(), 7u) << Dump(M);
  const std::vector<std::vector<Real>> head = {{0, 0, 0, 6}, {0, 6, 2, 8}, {2, 8, 10, 8}};
  const std::vector<std::vector<Real>> tail = {{77, 4, 79, 2}, {79, 2, 79, 0}, {79, 0, 0, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(outline[i].Args, head[i]) << Dump(M);
    EXPECT_EQ(outline[outline.size() - 3 + i].Args, tail[i]) << Dump(M);
  }
  // closed: every end point is shared by two pieces
  for (const auto& [p, n] : ends)
    EXPECT_EQ(n, 2) << p.first * 1e-6 << ", " << p.second * 1e-6 << "\n" << Dump(M);
  // no centre hole: nothing drawn short of the collar face
  for (const TDrawCall& c : outline)
    EXPECT_FALSE(c.Args[1] == 1.25 || c.Args[3] == 1.25) << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kText), 0);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 0);
}

// The halves of a view by the tens digit of tl, with their minor thread
// lines; the edge lines of a view.
TEST_F(DistanceBolts, ViewHalvesAndMinorThreadLines)
{
  struct Case {
    Integer tl;
    bool upper, lower;
  } cases[] = {{11, true, false}, {21, false, true}, {1, true, true}, {31, true, true}};
  for (const Case& c : cases) {
    TRecordModeler M;
    const TDistanceScrew bolt(30, &M, nullptr);
    bolt.dr2D_Gvynt_V1(67, 0, 0, 1, 8, 6, 4, 12, 10, 79, 67, c.tl, false);
    SCOPED_TRACE(c.tl);
    EXPECT_EQ(CountLine(M, 78, 3, 70, 3, 2), c.upper ? 1 : 0) << Dump(M);
    EXPECT_EQ(CountLine(M, 78, -3, 70, -3, 2), c.lower ? 1 : 0);
    // the collar's cylinder in each drawn half, its edge line to the axis
    EXPECT_EQ(CountLine(M, 2, 8, 10, 8, 1), c.upper ? 1 : 0);
    EXPECT_EQ(CountLine(M, 2, -8, 10, -8, 1), c.lower ? 1 : 0);
    EXPECT_EQ(CountLine(M, 10, 8, 10, 0, -1), c.upper ? 1 : 0);
    // the centre hole 2.5 across and 3 deep, the collar chamfer's edge
    EXPECT_EQ(CountLine(M, 3, 0, 3, 1.25, 1), c.upper ? 1 : 0);
    EXPECT_EQ(CountLine(M, 2, 1.25, 2, 8, -1), c.upper ? 1 : 0);
    // a view does not close the contour along the axis
    EXPECT_EQ(CountLine(M, 79, 0, 3, 0, 1), 0);
  }
}

TEST_F(DistanceBolts, ViewAnnotations)
{
  TRecordModeler M;
  const TDistanceScrew bolt(30, &M, nullptr);
  bolt.dr2D_Gvynt_V1(67, 0, 0, 1, 8, 6, 4, 12, 10, 79, 67, 1, true);
  ExpectBalancedPlacement(M);
  // the groove marker: a circle of radius 3 about (11.2, 5.7), its shelf "А"
  const std::vector<TDrawCall> circles = M.Of(TDrawCall::kCircle);
  ASSERT_FALSE(circles.empty());
  EXPECT_EQ(circles[0].Args, (std::vector<Real>{11.2, 5.7, 3}));
  ASSERT_EQ(M.Count(TDrawCall::kShelf), 1);
  EXPECT_EQ(M.Of(TDrawCall::kShelf)[0].Texts[0], Str("А"));
  // the groove view at (20, -110), four times enlarged
  const std::vector<TDrawCall> texts = M.Of(TDrawCall::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, Str("А(   4.00:1)"));
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].Args, (std::vector<Real>{20, -110, 0, 4}));
  // nine linear dimensions of the bolt, two of the groove and its angle
  const std::vector<TDrawCall> dims = M.Of(TDrawCall::kDimL);
  EXPECT_EQ(dims.size(), 11u);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 1);
  std::vector<Real> values;
  for (const TDrawCall& d : dims)
    values.push_back(d.Args[0]);
  for (Real v : {79.0, 10.0, 57.0, 3.0, 2.0, 2.5, 16.0, 12.0, 8.0, 0.3})
    EXPECT_NE(std::find(values.begin(), values.end(), v), values.end()) << v;
  // four roughness signs: the shank's is 0,8, turned by -90
  const std::vector<TDrawCall> signs = M.Of(TDrawCall::kRough);
  ASSERT_EQ(signs.size(), 4u);
  EXPECT_EQ(signs[1].Args, (std::vector<Real>{30, -6, -90}));
  EXPECT_EQ(signs[1].Texts[0], Str("0,8"));
  EXPECT_EQ(signs[3].Args, (std::vector<Real>{0, -64, 180}));
}

TEST_F(DistanceBolts, DrawingOnlyOfAPresentDetail)
{
  TRecordModeler M;
  TDistanceScrew bolt(30, &M, nullptr);
  Size(bolt);
  bolt.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{10, 0}));
  // the bolt placed with its thread's start at (52, -10)
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{52 - 67, -10, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kText), 1);
  EXPECT_EQ(M.Count(TDrawCall::kCloseViewTDemCloseLeaf), 1);

  // An absent detail: the sheet without the bolt; bolt.dr2D_V1 draws nothing.
  Model.SetExistDet(30, 0);
  M.Clear();
  bolt.dr2D();
  EXPECT_EQ(M.Count(TDrawCall::kLine), 0);
  EXPECT_EQ(M.Count(TDrawCall::kCloseViewTDemCloseLeaf), 1);
  M.Clear();
  bolt.dr2D_V1(0, 0, 0, 1, 1, true);
  EXPECT_TRUE(M.Calls.empty());
  // A sheet that does not open: nothing.
  Model.SetExistDet(30, 30);
  M.Clear();
  M.Answer = false;
  bolt.dr2D();
  EXPECT_EQ(M.Calls.size(), 1u);
}

TEST(DistanceBoltStreams, RecordAndItsGates)
{
  TDistanceScrew bolt(30, nullptr, nullptr);
  bolt.Design = true;
  bolt.Code = 39074;
  bolt.LD.Set(-50, -40);
  bolt.RU.Set(50, 40);
  bolt.Radius = 6;
  bolt.Len = 79;
  bolt.CollarHeight = 10;
  bolt.CollarRadius = 8;
  bolt.ThreadLen = 12;
  bolt.ThreadRadius = 4;
  bolt.DepthHole = 22;
  bolt.Execution = TDistanceScrew::exAssembled;

  TKmfData out;
  bolt.toStream(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  ASSERT_EQ(bytes.size(), 256u + 1 + 4 + 11 * 8 + 4);
  double first;
  std::memcpy(&first, bytes.data() + 256 + 5, 8);
  EXPECT_EQ(first, -50) << "the rectangle's LD.x first";

  TDistanceScrew copy(31, nullptr, nullptr);
  RoundTrip(97, [&](TKmfData& s) { bolt.toStream(s); }, [&](TKmfData& s) { copy.fromStream(s); });
  EXPECT_TRUE(copy.Design);
  EXPECT_EQ(copy.Code, 39074);
  EXPECT_EQ(copy.RU.y, 40);
  EXPECT_EQ(copy.Len, 79);
  EXPECT_EQ(copy.ThreadRadius, 4);
  EXPECT_EQ(copy.DepthHole, 22);
  EXPECT_EQ(copy.Execution.Value(), TDistanceScrew::exAssembled);

  // Version 44: no rectangle (the old one stays), six sizes, no DepthHole
  // (0), solid; the next value is read from where the record ends.
  struct Case {
    Integer version;
    bool rect, depth, execution;
  } cases[] = {{44, false, false, false}, {49, false, true, false}, {50, true, true, false},
               {81, true, true, false},   {82, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TDistanceScrew old(31, nullptr, nullptr);
    old.LD.Set(-1, -2);
    old.RU.Set(1, 2);
    old.DepthHole = 99;
    old.Execution = TDistanceScrew::exAssembled;
    Real next = 0;
    RoundTrip(
        c.version,
        [&](TKmfData& s) {
          WriteRaw(s, {});
          if (c.rect)
            for (Real v : {-50.0, -40.0, 50.0, 40.0})
              s.Write(v);
          for (Real v : {6.0, 79.0, 10.0, 8.0, 12.0, 4.0})
            s.Write(v);
          if (c.depth)
            s.Write(22.0);
          if (c.execution)
            s.Write(static_cast<Integer>(1));
          s.Write(1234.5);
        },
        [&](TKmfData& s) {
          old.fromStream(s);
          next = s.ReadReal();
        });
    EXPECT_EQ(old.LD.x, c.rect ? -50 : -1);
    EXPECT_EQ(old.RU.y, c.rect ? 40 : 2);
    EXPECT_EQ(old.Radius, 6);
    EXPECT_EQ(old.ThreadRadius, 4);
    EXPECT_EQ(old.DepthHole, c.depth ? 22 : 0);
    EXPECT_EQ(old.Execution.Value(), c.execution ? 1 : 0);
    EXPECT_EQ(next, 1234.5);
  }

  // A record cut short changes nothing.
  TDistanceScrew kept(31, nullptr, nullptr);
  kept.Len = 5;
  RoundTrip(97, [&](TKmfData& s) { WriteRaw(s, {1, 2, 3}); }, [&](TKmfData& s) {
    kept.fromStream(s);
    EXPECT_TRUE(s.Error());
  });
  EXPECT_EQ(kept.Len, 5);
  EXPECT_FALSE(kept.Design);
}

// The old records of the two variants, each in its own order; DepthHole and
// Execution stay. Above version 44 both read as the distance bolt.
TEST(DistanceBoltStreams, OldVariants)
{
  const std::initializer_list<Real> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto prepare = [](TDistanceScrew& B) {
    B.DepthHole = 33;
    B.Execution = TDistanceScrew::exAssembled;
  };
  TTraction traction(30, nullptr, nullptr);
  prepare(traction);
  RoundTrip(44, [&](TKmfData& s) { WriteRaw(s, values); }, [&](TKmfData& s) { traction.fromStream(s); });
  EXPECT_EQ((std::vector<Real>{traction.RU.x, traction.RU.y, traction.LD.x, traction.LD.y, traction.Radius,
                               traction.Len, traction.CollarHeight, traction.CollarRadius, traction.ThreadLen,
                               traction.ThreadRadius}),
            std::vector<Real>(values));
  EXPECT_EQ(traction.DepthHole, 33);
  EXPECT_EQ(traction.Execution.Value(), 1);
  EXPECT_EQ(traction.Code, 39074);

  TScrewSpecial special(31, nullptr, nullptr);
  prepare(special);
  RoundTrip(44, [&](TKmfData& s) { WriteRaw(s, values); }, [&](TKmfData& s) { special.fromStream(s); });
  EXPECT_EQ((std::vector<Real>{special.RU.x, special.RU.y, special.LD.x, special.LD.y, special.Radius,
                               special.CollarHeight, special.ThreadLen, special.Len, special.ThreadRadius,
                               special.CollarRadius}),
            std::vector<Real>(values));
  EXPECT_EQ(special.DepthHole, 33);
  EXPECT_EQ(special.Execution.Value(), 1);

  // version 45: the distance bolt's record (no rectangle before 50)
  RoundTrip(45, [&](TKmfData& s) { WriteRaw(s, {6, 79, 10, 8, 12, 4, 22}); },
            [&](TKmfData& s) { special.fromStream(s); });
  EXPECT_EQ(special.Len, 79);
  EXPECT_EQ(special.ThreadRadius, 4);
  EXPECT_EQ(special.DepthHole, 22);
  EXPECT_EQ(special.Execution.Value(), 0);
  EXPECT_EQ(special.RU.x, 1) << "the rectangle stays";
}

// The solid bolt on the kernel: 79 long, 16 across the collar, and the slot
// 3 x 2 cut across the collar's end.
TEST_F(DistanceBolts, SolidPartOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TDistanceScrew bolt(30, &K, nullptr);
  Size(bolt);
  bolt.dr3D(0);
  const PkSolid* body = Stored(30, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  const TBox b = Box(body);
  EXPECT_NEAR(b.dz, 79, 1e-6);
  EXPECT_NEAR(b.dx, 16, 1e-6);
  EXPECT_NEAR(b.dy, 16, 1e-6);
  // The thread's start is on the origin and the profile's axis runs along
  // -z: the collar face at z 67, the thread end at -12.
  EXPECT_NEAR(b.z0, -12, 1e-6);
  EXPECT_NEAR(b.z1, 67, 1e-6);
  // The slot between z 64 and 67, 2 wide across y, through the collar.
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, 65.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(7, 0.5, 65.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 1.5, 65.5)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, 63.5)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, -11)), pl_Inside) << "the thread end is whole";
  // the relief groove under the collar, 0.3 deep, from z 57 down to 54
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(5.85, 0, 55.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(5.85, 0, 50)), pl_Inside);
  // the thread run-out groove, 1 deep, behind the thread's start
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3.5, 0, -1.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3.5, 0, -5)), pl_Inside);
}

// The assembled bolt on the kernel: its bolt, washer and bush are the
// records of suffixes 1, 2 and 3, placed on the axis at 60, 60 and 57, even
// when another part's record lands after each of their saves.
TEST_F(DistanceBolts, AssembledPartOnTheKernel)
{
  TCrowdedModeler K;
  TDistanceScrew bolt(30, &K, nullptr);
  Size(bolt);
  bolt.Execution = TDistanceScrew::exAssembled;
  bolt.dr3D(0);
  const PkSolid* screw = Stored(30, 1);
  const PkSolid* washer = Stored(30, 2);
  const PkSolid* bush = Stored(30, 3);
  ASSERT_TRUE(screw && washer && bush);
  // the bolt: L 79 with a head K 10 of D 12 above its underside
  TBox b = Box(screw);
  EXPECT_NEAR(b.dz, 79, 1e-6);
  EXPECT_NEAR(b.z1, 10, 1e-6);
  EXPECT_NEAR(b.dx, 12, 1e-6);
  // the washer: radii 8 and 3.5, 3 thick
  b = Box(washer);
  EXPECT_NEAR(b.dz, 3, 1e-6);
  EXPECT_NEAR(b.dx, 16, 1e-6);
  const double chamfer = M_PI * (64 * 0.2 - 0.2 / 3 * (64 + 8 * 7.8 + 7.8 * 7.8));
  EXPECT_NEAR(CalculateVolume(*washer), M_PI * (64 - 3.5 * 3.5) * 3 - 2 * chamfer, 1e-3);
  // the bush: radii 6 and 3, 57 long
  b = Box(bush);
  EXPECT_NEAR(b.dz, 57, 1e-6);
  EXPECT_NEAR(b.dx, 12, 1e-6);

  // the other part's records keep their suffix
  Integer others = 0;
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
    others += P7K::ADP.StorageItem(i).IsDC(TCrowdedModeler::Other, 0) ? 1 : 0;
  EXPECT_EQ(others, 4) << "one after each sub-part and after the bolt's own close";

  ASSERT_EQ(P7K::ADP.AssemblyCount(), 3);
  // each sub-part lies along -z in its own frame: the bolt's head above
  // its underside, the washer and the bush below their faces
  const double z0[] = {60 - 69, 60 - 3, 57 - 57};
  const double dz[] = {79, 3, 57};
  for (Integer i = 0; i < 3; ++i) {
    const TBox p = Box(P7K::ADP.AssemblyItem(i));
    EXPECT_NEAR(p.z0, z0[i], 1e-6) << i;
    EXPECT_NEAR(p.dz, dz[i], 1e-6) << i;
  }
}

// Three assembled bolts built at once on worker threads, each with its own
// kernel modeler, a few rounds: each detail's suffixes 1, 2, 3 are its own
// bolt, washer and bush.
TEST_F(DistanceBolts, AssembledPartsBuiltAtOnceKeepTheirOwnSuffixes)
{
  const Integer ids[] = {30, 31, 32};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    P7K::ADP.Clear(true);
    {
      P7K::TMultithreadedMode mode;
      std::vector<std::thread> workers;
      for (Integer id : ids)
        workers.emplace_back([id] {
          p7ktest::TReleasingModeler K;
          TDistanceScrew bolt(id, &K, nullptr);
          Size(bolt);
          bolt.Execution = TDistanceScrew::exAssembled;
          bolt.dr3D(0);
        });
      for (std::thread& w : workers)
        w.join();
    }
    for (Integer id : ids) {
      SCOPED_TRACE(id);
      const PkSolid* screw = Stored(id, 1);
      const PkSolid* washer = Stored(id, 2);
      const PkSolid* bush = Stored(id, 3);
      ASSERT_TRUE(screw && washer && bush);
      EXPECT_NEAR(Box(screw).dz, 79, 1e-6);
      EXPECT_NEAR(Box(washer).dz, 3, 1e-6);
      EXPECT_NEAR(Box(bush).dz, 57, 1e-6);
      EXPECT_EQ(Stored(id, 0), nullptr) << "no sub-part left under the detail itself";
    }
  }
}
