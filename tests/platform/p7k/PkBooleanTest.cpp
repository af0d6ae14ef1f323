// Booleans, splitting, stitching and the intersection of bodies.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using pktest::Held;

namespace {

PkWideString W(const char* s) { return PkWideString(s, s + std::char_traits<char>::length(s)); }

PkBooleanOperationParams Params(OperationType op, bool merge = true) {
  PkBooleanFlags flags;
  flags.SetMerging(merge, merge);
  return PkBooleanOperationParams(op, flags, PkSNameMaker(9));
}

int IntAttr(const PkAttributeContainer& c, const char* key) {
  auto* a = dynamic_cast<PkIntAttribute*>(c.FindCommonAttribute(W(key), at_IntAttribute));
  return a ? a->GetValue() : -1;
}

// The face of a body lying in the plane x = h.
const PkFace* FaceAtX(const PkSolid& s, double h) {
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
    PkCube b;
    s.GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.x - h) < 1e-7 && std::fabs(b.pmax.x - h) < 1e-7) return s.GetFace(i);
  }
  return nullptr;
}

// A shaft turned from one profile about x: radius 5 over 10, then two
// collinear 45 degree segments down to radius 3 at 12, which lay two faces
// on one cone, each surface placed at its own segment.
PkSolid* ShaftWithSplitCone() {
  RPArray<PkContour> cs{pktest::Polygon({{0, 0}, {12, 0}, {12, 3}, {11, 4}, {10, 5}, {0, 5}})};
  PkSweptData data(PkPlacement3D(), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * Math::PI;
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  EXPECT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(1, 0, 0)), v, PkSNameMaker(3), names, raw),
            rt_Success);
  return raw;
}

// Uniting the faces after the cut must not stop at the two faces on one
// cone (they stay apart), nor leave the body invalid.
TEST(BooleanMerge, CutOfABodyWithTwoFacesOnOneCone) {
  Held<PkSolid> shaft(ShaftWithSplitCone());
  ASSERT_TRUE(shaft);
  const double pi = Math::PI;
  EXPECT_NEAR(CalculateVolume(*shaft), 250 * pi + pi / 3 * (61 + 37), 1e-6);
  // a flat 1 deep along the cylinder between x 2 and 8
  Held<PkSolid> tool(pktest::Box(2, 4, -6, 6, 2, 12, 2));
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*shaft, cm_Copy, *tool, cm_Copy, Params(bo_Difference), raw), rt_Success);
  Held<PkSolid> cut(raw);
  EXPECT_TRUE(IsSolidValid(*cut));
  EXPECT_TRUE(cut->IsClosed());
  const double segment = 25 * std::acos(0.8) - 4 * 3;  // of the circle of 5 beyond 4
  EXPECT_NEAR(CalculateVolume(*cut), 250 * pi + pi / 3 * (61 + 37) - 6 * segment, 1e-6);
  std::size_t cones = 0;
  for (std::size_t i = 0; i < cut->GetFacesCount(); ++i)
    cones += cut->GetFace(i)->GetSurface().IsA() == st_ConeSurface ? 1 : 0;
  EXPECT_EQ(cones, 2u);
  EXPECT_TRUE(IsSolidValid(*shaft)) << "the operand is left as it was";
}

class TwoCubes : public ::testing::Test {
 protected:
  TwoCubes() : a(pktest::Box(0, 0, 0, 10, 10, 10, 1)), b(pktest::Box(5, 0, 0, 10, 10, 10, 2)) {}
  Held<PkSolid> a, b;
};

TEST_F(TwoCubes, UnionOfCubesOverlappingByHalf) {
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Union, false), raw), rt_Success);
  Held<PkSolid> plain(raw);
  EXPECT_NEAR(CalculateVolume(*plain), 1500, 1e-6);
  EXPECT_GT(plain->GetFacesCount(), 6u) << "without merging the split faces stay apart";
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Union), raw), rt_Success);
  Held<PkSolid> merged(raw);
  EXPECT_NEAR(CalculateVolume(*merged), 1500, 1e-6);
  EXPECT_EQ(merged->GetFacesCount(), 6u);
  EXPECT_NEAR(CalculateVolume(*a), 1000, 1e-6) << "cm_Copy leaves the operand";
}

TEST_F(TwoCubes, DifferenceAndCommonPart) {
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Difference), raw), rt_Success);
  Held<PkSolid> diff(raw);
  EXPECT_NEAR(CalculateVolume(*diff), 500, 1e-6);
  EXPECT_EQ(diff->GetFacesCount(), 6u);
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Intersect), raw), rt_Success);
  Held<PkSolid> common(raw);
  EXPECT_NEAR(CalculateVolume(*common), 500, 1e-6);
}

TEST_F(TwoCubes, UntouchedFacesKeepNamesAndAttributes) {
  // The face x = 0 of the first cube is not touched by the union.
  const PkFace* left = FaceAtX(*a, 0);
  ASSERT_NE(left, nullptr);
  const_cast<PkFace*>(left)->AddAttribute(new PkIntAttribute(W("B"), true, 2));
  const PkName leftName = left->GetName();
  const PkName rightName = FaceAtX(*b, 15)->GetName();
  const PkName firstName = a->GetFace(0)->GetName();
  a->AddAttribute(new PkIntAttribute(W("A"), true, 1));
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*a, cm_Same, *b, cm_Same, Params(bo_Union), raw), rt_Success);
  EXPECT_EQ(raw, a.get()) << "cm_Same changes the first operand in place";
  EXPECT_NEAR(CalculateVolume(*a), 1500, 1e-6);
  EXPECT_EQ(IntAttr(*a, "A"), 1);
  const PkFace* after = FaceAtX(*a, 0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after, left) << "an untouched face stays the same object";
  EXPECT_EQ(after->GetName(), leftName);
  EXPECT_EQ(IntAttr(*after, "B"), 2);
  EXPECT_EQ(FaceAtX(*a, 15)->GetName(), rightName) << "faces of the second operand keep theirs";
  EXPECT_EQ(a->GetFace(0)->GetName(), firstName) << "faces of the first operand come first";
}

TEST_F(TwoCubes, SameBooleanGivesSameFaceNamesWithOneOrManyThreads) {
  std::vector<PkName> names[2];
  for (int run = 0; run < 2; ++run) {
    Math::SetMultithreadedMode(run ? mtm_Max : mtm_Off);
    PkSolid* raw = nullptr;
    ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Union, false), raw), rt_Success);
    Held<PkSolid> s(raw);
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i) names[run].push_back(s->GetFace(i)->GetName());
  }
  Math::SetMultithreadedMode(mtm_Off);
  EXPECT_EQ(names[0], names[1]);
  std::set<PkName> distinct(names[0].begin(), names[0].end());
  EXPECT_EQ(distinct.size(), names[0].size());
}

TEST(BooleanResult, OperandsNamedAlikeGiveDistinctFaceNames) {
  // Two boxes swept under one main and additional name: every face of one
  // has a namesake in the other.
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10, 4)), b(pktest::Box(5, 5, 5, 10, 10, 10, 4));
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Union), raw), rt_Success);
  Held<PkSolid> u(raw);
  EXPECT_NEAR(CalculateVolume(*u), 2000 - 125, 1e-6);
  std::set<PkName> names;
  std::size_t renamed = 0;
  for (std::size_t i = 0; i < u->GetFacesCount(); ++i) {
    const PkName& n = u->GetFace(i)->GetName();
    EXPECT_TRUE(names.insert(n).second) << "face " << i << " repeats " << n.ToAsciiString();
    // A renamed face is its namesake's name with a last simple name 1.
    PkName stem;
    for (std::size_t k = 0; k + 1 < n.Count(); ++k) stem.Add(n[k]);
    if (n.Count() > 4 && n[n.Count() - 1] == 1 && names.count(stem)) ++renamed;
  }
  EXPECT_GT(renamed, 0u);
  // The same boolean again gives the same names in the same order.
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, Params(bo_Union), raw), rt_Success);
  Held<PkSolid> again(raw);
  ASSERT_EQ(again->GetFacesCount(), u->GetFacesCount());
  for (std::size_t i = 0; i < u->GetFacesCount(); ++i)
    EXPECT_EQ(again->GetFace(i)->GetName(), u->GetFace(i)->GetName());
}

// A slab through the middle of a bar cuts it in two: the top face of the
// bar becomes two faces that tie on their origin, told apart by their
// centres (the piece nearer x = 0 first) the same way on every run and with
// one or many threads.
TEST(BooleanResult, PiecesOfOneFaceOrderedByCentreOnEveryRun) {
  Held<PkSolid> bar(pktest::Box(0, 0, 0, 30, 10, 10, 1));
  Held<PkSolid> slab(pktest::Box(10, -1, -1, 10, 12, 12, 2));
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < bar->GetFacesCount(); ++i) {
    PkCube b;
    bar->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 9.99) top = bar->GetFace(i);
  }
  ASSERT_NE(top, nullptr);
  struct Face {
    PkName name;
    double x0, x1;
    bool operator==(const Face& o) const { return name == o.name && x0 == o.x0 && x1 == o.x1; }
  };
  std::vector<Face> runs[3];
  for (int run = 0; run < 3; ++run) {
    Math::SetMultithreadedMode(run == 1 ? mtm_Max : mtm_Off);
    PkSolid* raw = nullptr;
    ASSERT_EQ(BooleanResult(*bar, cm_Copy, *slab, cm_Copy, Params(bo_Difference), raw), rt_Success);
    Held<PkSolid> cut(raw);
    EXPECT_NEAR(CalculateVolume(*cut), 2000, 1e-6);
    ASSERT_EQ(cut->GetFacesCount(), 12u);
    for (std::size_t i = 0; i < cut->GetFacesCount(); ++i) {
      PkCube b;
      cut->GetFace(i)->GetGabarit(b);
      runs[run].push_back({cut->GetFace(i)->GetName(), b.pmin.x, b.pmax.x});
    }
  }
  Math::SetMultithreadedMode(mtm_Off);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], runs[2]);
  for (SimpleName piece = 0; piece < 2; ++piece) {
    PkName name = top->GetName();
    name.Add(piece);
    auto it = std::find_if(runs[0].begin(), runs[0].end(), [&](const Face& f) { return f.name == name; });
    ASSERT_NE(it, runs[0].end()) << "piece " << piece;
    EXPECT_NEAR(it->x0, piece == 0 ? 0 : 20, 1e-6);
    EXPECT_NEAR(it->x1, piece == 0 ? 10 : 30, 1e-6);
  }
}

TEST(BooleanResult, DisjointAndEnclosedOperands) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> far(pktest::Box(20, 0, 0, 5, 5, 5));
  Held<PkSolid> inner(pktest::Box(2, 2, 2, 2, 2, 2));
  PkSolid* raw = nullptr;
  EXPECT_EQ(BooleanResult(*a, cm_Same, *far, cm_Same, Params(bo_Union), raw), rt_NoIntersect);
  EXPECT_EQ(raw, nullptr);
  EXPECT_NEAR(CalculateVolume(*a), 1000, 1e-6);
  // A body inside the other counts: a cut leaves a void.
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *inner, cm_Copy, Params(bo_Difference), raw), rt_Success);
  Held<PkSolid> hollow(raw);
  EXPECT_NEAR(CalculateVolume(*hollow), 992, 1e-6);
  EXPECT_EQ(hollow->GetFacesCount(), 12u);
  // Allowed apart: both bodies in one.
  PkBooleanOperationParams apart = Params(bo_Union);
  apart.flags.allowNonIntersecting = true;
  ASSERT_EQ(BooleanResult(*a, cm_Copy, *far, cm_Copy, apart, raw), rt_Success);
  Held<PkSolid> both(raw);
  EXPECT_NEAR(CalculateVolume(*both), 1125, 1e-6);
  // Touching along a face only: no common volume.
  Held<PkSolid> touching(pktest::Box(10, 0, 0, 5, 5, 5));
  EXPECT_EQ(BooleanResult(*a, cm_Copy, *touching, cm_Copy, Params(bo_Intersect), raw), rt_Empty);
  PkSolid empty;
  EXPECT_EQ(BooleanResult(*a, cm_Copy, empty, cm_Copy, Params(bo_Union), raw), rt_SolidError);
}

// Pieces laid end to end are joined across the faces they share, the same
// body the general union gives; pieces that overlap are refused as glued
// and left as they were.
TEST(BooleanResult, GluedPiecesJoinAcrossTheirSharedFacesAndOverlapsAreRefused) {
  PkBooleanOperationParams glued = Params(bo_Union);
  glued.flags.glued = true;
  struct Case {
    const char* name;
    double box[6];  // the piece beside the cube (0,0,0)-(10,10,10): corner, sizes
    PkResultType result;
    double volume;
    std::size_t faces;
  };
  const Case cases[] = {
      {"end to end", {10, 0, 0, 5, 10, 10}, rt_Success, 1500, 6},
      {"on part of a face", {10, 2, 3, 5, 5, 4}, rt_Success, 1100, 11},
      {"overlapping by 2", {8, 0, 0, 5, 10, 10}, rt_NotSupported, 1000, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
    Held<PkSolid> b(pktest::Box(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]));
    PkSolid* raw = nullptr;
    ASSERT_EQ(BooleanResult(*a, cm_Same, *b, cm_Copy, glued, raw), c.result);
    EXPECT_NEAR(CalculateVolume(*a), c.volume, 1e-6);
    EXPECT_TRUE(IsSolidValid(*a));
    EXPECT_EQ(a->GetFacesCount(), c.faces);
  }
}

// The face of the box (0,0,0)-(20,20,10) at z = 10.
const PkFace* TopFace(const PkSolid& box) {
  for (std::size_t i = 0; i < box.GetFacesCount(); ++i) {
    PkCube b;
    box.GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 9.99) return box.GetFace(i);
  }
  return nullptr;
}

// A copy of the box with its top face split by the rectangle, projected from above.
PkSolid* SplitTop(PkSolid& box, const PkFace* top, double x0, double y0, double x1, double y1) {
  Held<PkContour> rect(pktest::Rectangle(x0, y0, x1, y1));
  RPArray<PkContour> contours{rect.get()};
  RPArray<PkFace> faces{const_cast<PkFace*>(top)};
  PkSolid* raw = nullptr;
  EXPECT_EQ(SplitSolid(box, cm_Copy, PkPlacement3D(PkCartPoint3D(0, 0, 30), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                       sv_Both, contours, false, faces, PkMergingFlags(), PkSNameMaker(4), raw),
            rt_Success);
  return raw;
}

TEST(SplitSolid, CentredSquareSplitsTheTopFace) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 20, 10));
  const PkFace* top = TopFace(*box);
  ASSERT_NE(top, nullptr);
  const PkName topName = top->GetName();
  RPArray<PkFace> faces{const_cast<PkFace*>(top)};
  PkSolid* raw = nullptr;
  Held<PkSolid> split(SplitTop(*box, top, 5, 5, 15, 15));
  ASSERT_NE(split.get(), nullptr);
  EXPECT_EQ(split->GetFacesCount(), 7u);
  EXPECT_TRUE(split->IsClosed());
  EXPECT_NEAR(CalculateVolume(*split), 4000, 1e-6);
  // The two pieces of the top face carry its name and a piece number.
  int pieces = 0;
  double area = 0;
  for (std::size_t i = 0; i < split->GetFacesCount(); ++i) {
    const PkName& n = split->GetFace(i)->GetName();
    if (n.Count() == topName.Count() + 1 &&
        std::equal(topName.Names().begin(), topName.Names().end(), n.Names().begin())) {
      ++pieces;
      area += CalculateArea(*split->GetFace(i));
    }
  }
  EXPECT_EQ(pieces, 2);
  EXPECT_NEAR(area, 400, 1e-6);
  EXPECT_EQ(box->GetFacesCount(), 6u) << "cm_Copy leaves the body";
  // A contour that misses the listed faces.
  Held<PkContour> away(pktest::Rectangle(50, 50, 60, 60));
  RPArray<PkContour> miss{away.get()};
  EXPECT_EQ(SplitSolid(*box, cm_Copy, PkPlacement3D(), sv_Both, miss, false, faces, PkMergingFlags(), PkSNameMaker(4), raw),
            rt_NoIntersect);
}

TEST(SplitSolid, PiecesOfAFaceAreNumberedByPosition) {
  // The strip x 0..5 of the top face: the piece at x = 2.5 comes before the
  // piece at x = 12.5, whatever the addresses of the pieces.
  for (int run = 0; run < 5; ++run) {
    Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 20, 10));
    const PkFace* top = TopFace(*box);
    ASSERT_NE(top, nullptr);
    const PkName topName = top->GetName();
    Held<PkSolid> split(SplitTop(*box, top, 0, 0, 5, 20));
    ASSERT_NE(split.get(), nullptr);
    std::vector<double> centres;  // x of the pieces' centres, in face order
    std::vector<SimpleName> numbers;
    for (std::size_t i = 0; i < split->GetFacesCount(); ++i) {
      const PkName& n = split->GetFace(i)->GetName();
      if (n.Count() != topName.Count() + 1 ||
          !std::equal(topName.Names().begin(), topName.Names().end(), n.Names().begin()))
        continue;
      PkCube b;
      split->GetFace(i)->GetGabarit(b);
      centres.push_back((b.pmin.x + b.pmax.x) / 2);
      numbers.push_back(n.Names().back());
    }
    ASSERT_EQ(centres.size(), 2u) << "run " << run;
    EXPECT_NEAR(centres[0], 2.5, 1e-6) << "run " << run;
    EXPECT_NEAR(centres[1], 12.5, 1e-6) << "run " << run;
    EXPECT_LT(numbers[0], numbers[1]) << "run " << run;
  }
}

TEST(SplitSolid, PlaneAndCurvesSplitListedFaces) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 20, 10));
  // The plane x = 5 splits the four faces it crosses.
  Held<PkPlane> plane(new PkPlane(PkPlacement3D(PkCartPoint3D(5, 0, 0), PkVector3D(1, 0, 0), PkVector3D(0, 1, 0))));
  RPArray<PkSpaceItem> items{plane.get()};
  PkSolid* raw = nullptr;
  ASSERT_EQ(SplitSolid(*box, cm_Copy, items, true, RPArray<PkFace>(), PkMergingFlags(), PkSNameMaker(4), raw), rt_Success);
  Held<PkSolid> split(raw);
  EXPECT_EQ(split->GetFacesCount(), 10u);
  EXPECT_NEAR(CalculateVolume(*split), 4000, 1e-6);
  // A segment across the top face, boundary to boundary.
  Held<PkLineSegment3D> seg(new PkLineSegment3D(PkCartPoint3D(0, 8, 10), PkCartPoint3D(20, 8, 10)));
  RPArray<PkSpaceItem> cut{seg.get()};
  ASSERT_EQ(SplitSolid(*box, cm_Same, cut, true, RPArray<PkFace>(), PkMergingFlags(), PkSNameMaker(4), raw), rt_Success);
  EXPECT_EQ(raw, box.get());
  EXPECT_EQ(box->GetFacesCount(), 7u);
}

TEST(SplitSolid, CurvesMissingAFaceByLittleAreProjectedOntoIt) {
  // A segment 0.001 above the top face of a box, across it: projected onto
  // the face, it splits it. One 1 mm above splits nothing.
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 20, 10));
  Held<PkLineSegment3D> near(new PkLineSegment3D(PkCartPoint3D(-1, 8, 10.001), PkCartPoint3D(21, 8, 10.001)));
  RPArray<PkSpaceItem> cut{near.get()};
  PkSolid* raw = nullptr;
  ASSERT_EQ(SplitSolid(*box, cm_Copy, cut, true, RPArray<PkFace>(), PkMergingFlags(), PkSNameMaker(4), raw), rt_Success);
  Held<PkSolid> split(raw);
  EXPECT_EQ(split->GetFacesCount(), 7u);
  EXPECT_NEAR(CalculateVolume(*split), 4000, 1e-6);
  Held<PkLineSegment3D> far(new PkLineSegment3D(PkCartPoint3D(-1, 8, 11), PkCartPoint3D(21, 8, 11)));
  RPArray<PkSpaceItem> above{far.get()};
  EXPECT_EQ(SplitSolid(*box, cm_Copy, above, true, RPArray<PkFace>(), PkMergingFlags(), PkSNameMaker(4), raw),
            rt_NoIntersect);
}

// A split projects the curves of the body's edges on its planes once for
// its own work and takes them off again: the body split and the result hold
// the curves the kernel's split leaves them (the extruded box none, the
// pieces of the first split 16), and the body stores as it did.
TEST(SplitSolid, CurvesOnPlanesHeldForTheSplitAreLeftBehind) {
  const auto bytes = [](const PkSolid& s) {
    membuf buf;
    auto w = writer::CreateMemWriter(buf, 2);
    w->writeObjectPointer(&s);
    EXPECT_TRUE(w->good());
    return buf.Data();
  };
  const auto across = [](PkSolid& body, PkeCopyMode mode) {
    // A segment across the top face from edge to edge, which it cuts in two.
    Held<PkLineSegment3D> seg(new PkLineSegment3D(PkCartPoint3D(0, 10, 10), PkCartPoint3D(20, 10, 10)));
    RPArray<PkSpaceItem> cut{seg.get()};
    PkSolid* raw = nullptr;
    EXPECT_EQ(SplitSolid(body, mode, cut, true, RPArray<PkFace>(), PkMergingFlags(), PkSNameMaker(4), raw), rt_Success);
    return raw;
  };
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 20, 10));
  ASSERT_EQ(PkPlaneCurvesStored(*box), 0u);
  const auto boxBytes = bytes(*box);
  Held<PkSolid> halves(across(*box, cm_Copy));
  ASSERT_NE(halves.get(), nullptr);
  EXPECT_EQ(halves->GetFacesCount(), 7u);
  EXPECT_EQ(PkPlaneCurvesStored(*halves), 0u);
  EXPECT_EQ(PkPlaneCurvesStored(*box), 0u);
  EXPECT_TRUE(bytes(*box) == boxBytes) << "the split body stores as it did";

  // A square on the top face, then the segment across it and its frame.
  Held<PkSolid> once(SplitTop(*box, TopFace(*box), 5, 5, 15, 15));
  ASSERT_NE(once.get(), nullptr);
  ASSERT_EQ(once->GetFacesCount(), 7u);
  EXPECT_EQ(PkPlaneCurvesStored(*once), 16u);
  const auto onceBytes = bytes(*once);
  Held<PkSolid> twice(across(*once, cm_Copy));
  ASSERT_NE(twice.get(), nullptr);
  EXPECT_EQ(twice->GetFacesCount(), 9u);
  EXPECT_NEAR(CalculateVolume(*twice), 4000, 1e-6);
  double top = 0;
  for (std::size_t i = 0; i < twice->GetFacesCount(); ++i) {
    PkCube b;
    twice->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 9.99) top += CalculateArea(*twice->GetFace(i));
  }
  EXPECT_NEAR(top, 400, 1e-6);
  EXPECT_EQ(PkPlaneCurvesStored(*twice), 22u);
  EXPECT_EQ(PkPlaneCurvesStored(*once), 16u);
  EXPECT_TRUE(bytes(*once) == onceBytes) << "the split body stores as it did";
}

TEST(StitchShells, SixSheetsMakeAClosedCube) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  std::vector<Held<PkSolid>> sheets;
  RPArray<PkSolid> list;
  for (std::size_t i = 0; i < 6; ++i) {
    RPArray<PkFace> one{cube->GetFace(i)->DataDuplicate()};
    sheets.emplace_back(new PkSolid(new PkFaceShell(one), nullptr));
    // Apart by a little.
    sheets.back()->Move(PkVector3D(i * 1e-5, 0, 0));
    list.Add(sheets.back().get());
  }
  PkSolid* raw = nullptr;
  ASSERT_EQ(StitchShells(list, PkShellStitchParams(PkSNameMaker(5), 1e-3, true), raw), stch_Success);
  Held<PkSolid> s(raw);
  EXPECT_TRUE(s->IsClosed());
  EXPECT_EQ(s->GetFacesCount(), 6u);
  EXPECT_NEAR(CalculateVolume(*s), 1000, 1e-2);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(s->GetFace(i)->GetName(), cube->GetFace(i)->GetName());
  // Five sheets stay open.
  RPArray<PkSolid> five;
  for (std::size_t i = 0; i < 5; ++i) five.Add(list[i]);
  ASSERT_EQ(StitchShells(five, PkShellStitchParams(PkSNameMaker(5), 1e-3, true), raw), stch_OpenShell);
  Held<PkSolid> open(raw);
  EXPECT_FALSE(open->IsClosed());
  EXPECT_EQ(StitchShells(RPArray<PkSolid>(), PkShellStitchParams(), raw), stch_NoShells);
}

TEST(ShellsIntersection, CommonBodyOrSectionEdges) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> b(pktest::Box(5, 5, 5, 10, 10, 10));
  PArray<PkShellsIntersectionData> data;
  ASSERT_TRUE(ShellsIntersection(*a, *b, data));
  ASSERT_EQ(data.Count(), 1u);
  ASSERT_TRUE(data[0]->IsSolid());
  EXPECT_NEAR(CalculateVolume(*data[0]->GetSolid()), 125, 1e-6);
  Held<PkSolid> touching(pktest::Box(10, 0, 0, 5, 5, 5));
  PArray<PkShellsIntersectionData> edges;
  ASSERT_TRUE(ShellsIntersection(*a, *touching, edges));
  EXPECT_FALSE(edges[0]->IsSolid());
  EXPECT_GT(edges[0]->GetCurveEdgesCount(), 0u);
  Held<PkSolid> far(pktest::Box(50, 0, 0, 5, 5, 5));
  PArray<PkShellsIntersectionData> none;
  EXPECT_FALSE(ShellsIntersection(*a, *far, none));
  EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
