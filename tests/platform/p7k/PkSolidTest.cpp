// Kernel bodies: topology, identity, attributes, names, transforms.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

using pktest::Held;

namespace {

PkWideString W(const char* s) { return PkWideString(s, s + std::char_traits<char>::length(s)); }

int IntAttr(const PkAttributeContainer& c, const char* key) {
  auto* a = dynamic_cast<PkIntAttribute*>(c.FindCommonAttribute(W(key), at_IntAttribute));
  return a ? a->GetValue() : -1;
}

class BoxFixture : public ::testing::Test {
 protected:
  BoxFixture() : box(pktest::Box(0, 0, 0, 10, 20, 5)) {}
  Held<PkSolid> box;
};

TEST_F(BoxFixture, SixFacesFourEdgesEachTwoFacesPerEdge) {
  ASSERT_TRUE(box);
  ASSERT_EQ(box->GetFacesCount(), 6u);
  EXPECT_TRUE(box->IsClosed());
  EXPECT_NEAR(CalculateVolume(*box), 1000.0, 1e-6);
  for (std::size_t i = 0; i < 6; ++i) {
    const PkFace* f = box->GetFace(i);
    EXPECT_EQ(f, box->GetFace(i)) << "repeated calls give the same face";
    RPArray<PkCurveEdge> edges;
    f->GetEdges(edges);
    ASSERT_EQ(edges.Count(), 4u) << "face " << i;
    for (PkCurveEdge* e : edges) {
      ASSERT_NE(e->GetFacePlus(), nullptr);
      ASSERT_NE(e->GetFaceMinus(), nullptr);
      EXPECT_NE(e->GetFacePlus(), e->GetFaceMinus());
      EXPECT_TRUE(e->GetFacePlus() == f || e->GetFaceMinus() == f);
      EXPECT_FALSE(e->IsSeam());
      EXPECT_FALSE(e->IsPole());
    }
  }
  RPArray<PkCurveEdge> all;
  box->GetShell()->GetEdges(all);
  EXPECT_EQ(all.Count(), 12u);
  RPArray<PkVertex> vs;
  box->GetShell()->GetVertices(vs);
  EXPECT_EQ(vs.Count(), 8u);
  // An edge shared by two faces is one object.
  RPArray<PkCurveEdge> e0, e1;
  box->GetFace(0)->GetEdges(e0);
  std::set<PkCurveEdge*> shared;
  for (std::size_t i = 1; i < 6; ++i) {
    RPArray<PkCurveEdge> es;
    box->GetFace(i)->GetEdges(es);
    for (PkCurveEdge* e : es)
      if (e0.IsExist(e)) shared.insert(e);
  }
  EXPECT_EQ(shared.size(), 4u);
}

TEST_F(BoxFixture, AttributesSurviveDuplicateAndTransform) {
  box->AddAttribute(new PkIntAttribute(W("A"), true, 1));
  box->GetFace(3)->AddAttribute(new PkIntAttribute(W("B"), true, 2));
  Held<PkSolid> dup(box->Duplicate());
  ASSERT_EQ(dup->GetFacesCount(), 6u);
  EXPECT_EQ(IntAttr(*dup, "A"), 1);
  EXPECT_EQ(IntAttr(*dup->GetFace(3), "B"), 2);
  EXPECT_EQ(IntAttr(*dup->GetFace(2), "B"), -1);
  // The duplicate is independent.
  box->GetFace(3)->RemoveAttributes();
  EXPECT_EQ(IntAttr(*dup->GetFace(3), "B"), 2);

  PkMatrix3D m;
  m.RotateAbout(PkVector3D(0, 0, 1), Math::PI / 2);
  m.Move(PkVector3D(100, 0, 0));
  const PkFace* face3 = dup->GetFace(3);
  dup->Transform(m);
  EXPECT_EQ(dup->GetFace(3), face3) << "a transform keeps the face objects";
  EXPECT_EQ(IntAttr(*dup, "A"), 1);
  EXPECT_EQ(IntAttr(*dup->GetFace(3), "B"), 2);
  PkCube b;
  dup->GetGabarit(b);
  EXPECT_NEAR(b.pmin.x, 80, 1e-6);
  EXPECT_NEAR(b.pmax.x, 100, 1e-6);
  EXPECT_NEAR(b.pmin.y, 0, 1e-6);
  EXPECT_NEAR(b.pmax.y, 10, 1e-6);
  EXPECT_NEAR(CalculateVolume(*dup), 1000.0, 1e-6);
}

// A copy is a body of its own with the first one's geometry: cut across its
// holes, it loses what the cut takes and the first keeps all it had.
TEST(SolidCopies, CopyOfAPerforatedPlateCutAcrossItsHolesLeavesThePlateWhole) {
  Held<PkSolid> plate(pktest::PerforatedPlate(3));  // 40 x 40 x 5, holes d 4 at x, y = 10, 20, 30
  const double whole = 40 * 40 * 5 - 9 * Math::PI * 2 * 2 * 5;
  Held<PkSolid> copy(plate->Duplicate());
  ASSERT_EQ(copy->GetFacesCount(), plate->GetFacesCount());
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i) {
    EXPECT_NE(copy->GetFace(i), plate->GetFace(i));
    EXPECT_NEAR(CalculateArea(*copy->GetFace(i)), CalculateArea(*plate->GetFace(i)), 1e-9) << i;
  }
  EXPECT_NEAR(CalculateVolume(*copy), whole, 1e-9 * whole);
  // A window x 0..35, y 15..25 through the plate: it takes in the middle
  // row's three holes.
  Held<PkSolid> window(pktest::Box(-5, 15, -1, 40, 10, 7));
  PkSolid* made = nullptr;
  ASSERT_EQ(BooleanResult(*copy, cm_Same, *window, cm_Copy,
                          PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)), made),
            rt_Success);
  EXPECT_NEAR(CalculateVolume(*copy), whole - (35 * 10 * 5 - 3 * Math::PI * 2 * 2 * 5), 1e-6 * whole);
  EXPECT_EQ(copy->GetFacesCount(), plate->GetFacesCount() - 3 + 4);
  EXPECT_NEAR(CalculateVolume(*plate), whole, 1e-9 * whole);
  PkCube box;
  plate->GetGabarit(box);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 40, 1e-6);
}

// A 40 x 40 x 5 plate with nine holes: 6 + 9 faces; 12 edges of the box,
// and for each hole its two circles and the seam of its wall, which the
// wall's loop runs along twice and which lists it once, with the wall on
// either side. The copy's edges are listed anew, as the plate's are.
TEST(SolidCopies, ACopyListsEachEdgeOfAFaceOnceAsThePlateDoes) {
  Held<PkSolid> plate(pktest::PerforatedPlate(3));
  ASSERT_TRUE(plate);
  Held<PkSolid> copy(plate->Duplicate());
  for (const PkSolid* body : {plate.get(), copy.get()}) {
    ASSERT_EQ(body->GetFacesCount(), 15u);
    EXPECT_EQ(body->GetShell()->GetEdgesCount(), 12u + 9 * 3);
    RPArray<PkCurveEdge> all;
    body->GetShell()->GetEdges(all);
    EXPECT_EQ(all.Count(), 12u + 9 * 3);
    std::size_t walls = 0, caps = 0, seams = 0;
    for (std::size_t i = 0; i < body->GetFacesCount(); ++i) {
      const PkFace* face = body->GetFace(i);
      RPArray<PkCurveEdge> edges;
      face->GetEdges(edges);
      std::size_t uses = 0;
      for (std::size_t l = 0; l < face->GetLoopsCount(); ++l) uses += face->GetLoop(l)->GetEdgesCount();
      PkAxis3D axis;
      if (face->GetCylinderAxis(axis)) {
        ++walls;
        EXPECT_EQ(face->GetLoopsCount(), 1u) << i;
        EXPECT_EQ(uses, 4u) << i;
        ASSERT_EQ(edges.Count(), 3u) << i;
        for (PkCurveEdge* e : edges)
          if (e->IsSeam()) {
            ++seams;
            EXPECT_EQ(e->GetFacePlus(), face);
            EXPECT_EQ(e->GetFaceMinus(), face);
          }
      } else if (face->GetLoopsCount() == 10) {
        ++caps;  // the top or the bottom: its outline and nine circles
        EXPECT_EQ(edges.Count(), 4u + 9);
        EXPECT_EQ(uses, 4u + 9);
      } else {
        EXPECT_EQ(face->GetLoopsCount(), 1u) << i;
        EXPECT_EQ(edges.Count(), 4u) << i;
      }
    }
    EXPECT_EQ(walls, 9u);
    EXPECT_EQ(caps, 2u);
    EXPECT_EQ(seams, 9u);
  }
}

TEST_F(BoxFixture, FaceListsOfDuplicateAndTransformedCopyMatchIndexByIndex) {
  Held<PkSolid> dup(box->Duplicate());
  Held<PkSolid> moved(box->Duplicate());
  moved->Move(PkVector3D(3, -4, 5));
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(dup->GetFace(i)->GetName(), box->GetFace(i)->GetName());
    EXPECT_EQ(moved->GetFace(i)->GetName(), box->GetFace(i)->GetName());
    EXPECT_NEAR(CalculateArea(*moved->GetFace(i)), CalculateArea(*box->GetFace(i)), 1e-9);
    PkCube a, c;
    box->GetFace(i)->GetGabarit(a);
    moved->GetFace(i)->GetGabarit(c);
    EXPECT_NEAR(c.pmin.x - a.pmin.x, 3, 1e-9);
    EXPECT_NEAR(c.pmin.z - a.pmin.z, 5, 1e-9);
  }
}

// A face keeps the boxes it was measured at, shared with its copies: each
// place a copy is moved, turned or scaled to has its own box.
TEST_F(BoxFixture, CopiesTurnedScaledAndMovedBackHaveTheBoxOfWhereTheyAre) {
  const auto expect = [](const PkSolid& s, double x0, double y0, double z0, double x1, double y1, double z1) {
    PkCube b;
    s.GetGabarit(b);
    EXPECT_NEAR(b.pmin.x, x0, 1e-7);
    EXPECT_NEAR(b.pmin.y, y0, 1e-7);
    EXPECT_NEAR(b.pmin.z, z0, 1e-7);
    EXPECT_NEAR(b.pmax.x, x1, 1e-7);
    EXPECT_NEAR(b.pmax.y, y1, 1e-7);
    EXPECT_NEAR(b.pmax.z, z1, 1e-7);
  };
  expect(*box, 0, 0, 0, 10, 20, 5);
  Held<PkSolid> turned(box->Duplicate()), scaled(box->Duplicate());
  PkMatrix3D quarter;
  quarter.Rotate(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), Math::PI / 2);
  turned->Transform(quarter);
  expect(*turned, -20, 0, 0, 0, 10, 5);
  PkMatrix3D twice;
  twice.Scale(2);
  scaled->Transform(twice);
  expect(*scaled, 0, 0, 0, 20, 40, 10);
  // A copy of the turned one, moved on; the turned one turned back.
  Held<PkSolid> moved(turned->Duplicate());
  moved->Move(PkVector3D(1, 2, 3));
  expect(*moved, -19, 2, 3, 1, 12, 8);
  PkMatrix3D back;
  back.Rotate(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), -Math::PI / 2);
  turned->Transform(back);
  expect(*turned, 0, 0, 0, 10, 20, 5);
  expect(*box, 0, 0, 0, 10, 20, 5);
  for (std::size_t i = 0; i < 6; ++i) {
    PkCube a, b;
    box->GetFace(i)->GetGabarit(a);
    turned->GetFace(i)->GetGabarit(b);
    EXPECT_NEAR(a.pmin.x, b.pmin.x, 1e-7) << i;
    EXPECT_NEAR(a.pmax.y, b.pmax.y, 1e-7) << i;
  }
}

TEST_F(BoxFixture, MoveShiftsTheBoxAndUseCountsCount) {
  PkCube before, after;
  box->GetGabarit(before);
  box->Move(PkVector3D(1, 2, 3));
  box->GetGabarit(after);
  EXPECT_NEAR(after.pmin.x - before.pmin.x, 1, 1e-9);
  EXPECT_NEAR(after.pmin.y - before.pmin.y, 2, 1e-9);
  EXPECT_NEAR(after.pmin.z - before.pmin.z, 3, 1e-9);
  EXPECT_NEAR(after.pmax.z - before.pmax.z, 3, 1e-9);

  auto* fresh = box->Duplicate();
  EXPECT_EQ(fresh->GetUseCount(), 0);
  fresh->AddRef();
  EXPECT_EQ(fresh->GetUseCount(), 1);
  PkRefItem::DropRef(fresh);
}

TEST_F(BoxFixture, NamesAreDeterministicAndEveryFaceIsNamed) {
  Held<PkSolid> again(pktest::Box(0, 0, 0, 10, 20, 5));
  std::set<PkName> names;
  for (std::size_t i = 0; i < 6; ++i) {
    const PkName& n = box->GetFace(i)->GetName();
    EXPECT_FALSE(n.IsEmpty());
    EXPECT_EQ(n, again->GetFace(i)->GetName());
    EXPECT_EQ(n.ToString(), again->GetFace(i)->GetName().ToString());
    EXPECT_EQ(box->GetFace(i)->GetMainName(), 1u);
    names.insert(n);
  }
  EXPECT_EQ(names.size(), 6u) << "names are distinct";

  // Renaming and copy indices.
  box->GetShell()->SetItemsMainName(PkNameMaker(42), true);
  box->GetShell()->SetNamesCopyIndex(3);
  EXPECT_EQ(box->GetFace(0)->GetMainName(), 42u);
  EXPECT_EQ(box->GetFace(5)->GetName().GetCopyIndex(), 3u);
  EXPECT_NE(box->GetFace(0)->GetNameHash(), again->GetFace(0)->GetNameHash());
}

// Whether two bodies' boxes meet is the verdict of their exact boxes, also
// where the points of their edges do not show it: the cylinder of radius
// 10 on XOY, 5 high, has its edges on the box's sides only at single
// points, and its box comes within eps of a box beside it.
TEST(PkSolid, BoxesMeetAsTheirExactBoxesTellWhereverTheEdgesLie) {
  auto* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(0, 0), 10));
  Held<PkSolid> cylinder(pktest::Extrude(PkPlacement3D(), {circle}, 5));
  ASSERT_TRUE(cylinder);
  constexpr double eps = 0.0002;
  struct Case {
    const char* what;
    double x0, y0, z0, dx, dy, dz;
    bool meet;
  } const cases[] = {
      {"through the seam", 5, -1, 1, 10, 2, 1, true},
      {"against the far side within eps", -12, -1, 1, 1.9999, 2, 1, true},
      {"off the far side by 0.001", -12, -1, 1, 1.999, 2, 1, false},
      {"in the box's corner, clear of the cylinder", -12, -12, 0, 3, 3, 5, true},
      {"above the top within eps", -1, -1, 5.0001, 2, 2, 1, true},
      {"above the top by 0.001", -1, -1, 5.001, 2, 2, 1, false},
  };
  for (const Case& c : cases) {
    Held<PkSolid> other(pktest::Box(c.x0, c.y0, c.z0, c.dx, c.dy, c.dz));
    ASSERT_TRUE(other) << c.what;
    PkCube a, b;
    cylinder->GetGabarit(a);
    other->GetGabarit(b);
    ASSERT_EQ(a.Intersect(b, eps), c.meet) << c.what;
    EXPECT_EQ(cylinder->GabaritMeets(*other, eps), c.meet) << c.what;
    EXPECT_EQ(other->GabaritMeets(*cylinder, eps), c.meet) << c.what;
  }
  // A moved copy is where its placed faces are, not where its geometry was
  // made.
  Held<PkSolid> moved(cylinder->Duplicate());
  moved->Move(PkVector3D(100, 0, 0));
  Held<PkSolid> where(pktest::Box(-11, -11, -1, 22, 22, 7));
  EXPECT_TRUE(cylinder->GabaritMeets(*where, eps));
  EXPECT_FALSE(moved->GabaritMeets(*where, eps));
  EXPECT_FALSE(where->GabaritMeets(*moved, eps));
}

TEST(PkSolid, BodiesBuiltOnSeveralThreadsKeepTheirOwnAttributes) {
  // Each thread builds, marks, duplicates and moves a body of its own.
  constexpr int kThreads = 4;
  std::vector<int> faceMarks(kThreads, -1), bodyMarks(kThreads, -1);
  std::vector<double> volumes(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &faceMarks, &bodyMarks, &volumes] {
      for (int round = 0; round < 5; ++round) {
        Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, t + 1, static_cast<SimpleName>(t + 1)));
        if (!box) return;
        box->AddAttribute(new PkIntAttribute(W("A"), true, t));
        box->GetFace(3)->AddAttribute(new PkIntAttribute(W("B"), true, 10 * t + round));
        Held<PkSolid> dup(box->Duplicate());
        dup->Move(PkVector3D(t, 0, 0));
        faceMarks[t] = IntAttr(*dup->GetFace(3), "B");
        bodyMarks[t] = IntAttr(*dup, "A");
        volumes[t] = CalculateVolume(*dup);
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(bodyMarks[t], t);
    EXPECT_EQ(faceMarks[t], 10 * t + 4);
    EXPECT_NEAR(volumes[t], 100.0 * (t + 1), 1e-6);
  }
}

TEST(PkName, EqualityHashAndText) {
  const PkName a(12, 65539, 3, 1), b(12, 65539, 3, 1), c(12, 65539, 3, 2);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_NE(a, c);
  EXPECT_NE(a.Hash(), c.Hash());
  EXPECT_EQ(a.ToAsciiString(), "12.65539.3#1");
  EXPECT_EQ(a.ToString(), W("12.65539.3#1"));
  EXPECT_EQ(PkName().Hash(), 0u);
  EXPECT_EQ(PkName().GetMainName(), 0u);

  PkSNameMaker m(5, i_SideNone, 9);
  m.Add(77);
  EXPECT_EQ(m.MakeName({1, 2}), PkName({5, 9, 1, 2, 77}));
  PkSNameMaker side(5, i_SidePlus, 9);
  EXPECT_EQ(side.MakeName({1}), PkName({5, 1, 9, 1}));
}

TEST_F(BoxFixture, TheClosedVerdictFollowsEveryChangeOfTheFaces) {
  Held<PkSolid> dup(box->Duplicate());
  ASSERT_TRUE(dup->IsClosed());
  EXPECT_TRUE(dup->IsClosed());  // asked again
  PkFace* top = dup->GetFace(5);
  top->AddRef();
  ASSERT_TRUE(dup->GetShell()->DeleteFace(5));
  EXPECT_FALSE(dup->IsClosed());
  EXPECT_FALSE(dup->IsClosed());
  // The face put back closes it again on the edges it shares.
  dup->GetShell()->AddFace(*top);
  PkRefItem::DropRef(top);
  EXPECT_TRUE(dup->IsClosed());
}

TEST_F(BoxFixture, TheShellsVersionFollowsItsFacesAndTheirNamesOnly) {
  // A version says the shell, its faces and their names are as they were:
  // reading, listing the edges, naming an edge and a rigid move keep it;
  // a copy, a face renamed, the faces' names set whole, a face taken away
  // or added, a reorientation each give one no shell had before.
  PkFaceShell& shell = *box->GetShell();
  std::set<std::uint64_t> seen{shell.GetVersion()};
  const auto renewed = [&](const char* what) {
    EXPECT_TRUE(seen.insert(shell.GetVersion()).second) << what;
  };
  RPArray<PkCurveEdge> edges;
  shell.GetEdges(edges);
  edges[0]->SetName(PkName({7, 7}));
  box->Move(PkVector3D(1, 2, 3));
  EXPECT_EQ(shell.GetEdgesCount(), 12u);
  EXPECT_EQ(shell.GetVersion(), *seen.begin()) << "unchanged";
  Held<PkSolid> dup(box->Duplicate());
  EXPECT_TRUE(seen.insert(dup->GetShell()->GetVersion()).second) << "a copy";
  box->GetFace(3)->SetName(PkName({42}));
  renewed("a face renamed");
  shell.SetNamesCopyIndex(2);
  renewed("copy indexes");
  shell.SetItemsMainName(PkNameMaker(5), true);
  renewed("main names");
  PkFace* top = box->GetFace(5);
  top->AddRef();
  ASSERT_TRUE(shell.DeleteFace(5));
  renewed("a face taken away");
  shell.AddFace(*top);
  PkRefItem::DropRef(top);
  renewed("a face added");
  shell.MakeRight();
  renewed("reoriented");
  // A face of no shell renamed touches none.
  const std::uint64_t now = shell.GetVersion();
  Held<PkFace> loose(box->GetFace(0)->DataDuplicate());
  loose->SetName(PkName({1}));
  EXPECT_EQ(shell.GetVersion(), now);
}

TEST_F(BoxFixture, DeleteFaceKeepsTheOrderOfTheRest) {
  Held<PkSolid> dup(box->Duplicate());
  std::vector<const PkFace*> faces;
  for (std::size_t i = 0; i < 6; ++i) faces.push_back(dup->GetFace(i));
  const PkName name4 = dup->GetFace(4)->GetName();
  ASSERT_TRUE(dup->GetShell()->DeleteFace(2));
  ASSERT_EQ(dup->GetFacesCount(), 5u);
  EXPECT_EQ(dup->GetFace(0), faces[0]);
  EXPECT_EQ(dup->GetFace(1), faces[1]);
  EXPECT_EQ(dup->GetFace(2), faces[3]);
  EXPECT_EQ(dup->GetFace(3)->GetName(), name4);
  EXPECT_FALSE(dup->IsClosed());
  EXPECT_EQ(CalculateVolume(*dup), 0.0) << "an open sheet encloses nothing";
  // Edges of the open border now have one face.
  RPArray<PkCurveEdge> edges;
  dup->GetShell()->GetEdges(edges);
  int border = 0;
  for (PkCurveEdge* e : edges)
    if (!e->GetFacePlus() || !e->GetFaceMinus()) ++border;
  EXPECT_EQ(border, 4);
  EXPECT_FALSE(dup->GetShell()->DeleteFace(99));
}

TEST_F(BoxFixture, HeldFaceOutlivesItsBody) {
  PkFace* f = box->GetFace(0);
  f->AddRef();
  PkSolid* s = box.p;
  box.p = nullptr;
  PkRefItem::DropRef(s);
  EXPECT_EQ(f->GetOwnerShell(), nullptr);
  RPArray<PkCurveEdge> edges;
  f->GetEdges(edges);  // its own edges now
  EXPECT_EQ(edges.Count(), 4u);
  EXPECT_GT(CalculateArea(*f), 49.0);
  PkRefItem::DropRef(f);
}

TEST_F(BoxFixture, ShellFromFaceCopiesMakesASolidAgain) {
  RPArray<PkFace> copies;
  for (std::size_t i = 0; i < 6; ++i) {
    PkFace* c = box->GetFace(i)->DataDuplicate();
    c->AddAttribute(new PkIntAttribute(W("P7K_Attr.FaceNormal"), true, c->IsSameSense()));
    copies.Add(c);
  }
  auto* shell = new PkFaceShell(copies);
  shell->MakeRight();
  EXPECT_TRUE(shell->CheckClosed());
  Held<PkSolid> s(new PkSolid(shell, *box));
  EXPECT_NEAR(CalculateVolume(*s), 1000.0, 1e-6);
  EXPECT_EQ(s->GetFace(5)->GetName(), box->GetFace(5)->GetName());
  EXPECT_EQ(IntAttr(*s->GetFace(5), "P7K_Attr.FaceNormal"), box->GetFace(5)->IsSameSense() ? 1 : 0);
  s->DeleteCreators();
  EXPECT_EQ(s->GetCreatorsCount(), 0u);
}

TEST(PkFace, DistanceOfAPointIsToTheBoundedFaceNotItsPlane) {
  // The top of a 10 x 20 x 5 box lies on z = 7: a point on its plane beside
  // it is as far away as it is from the face's border; one on its edge is on
  // the face.
  Held<PkSolid> s(pktest::Box(0, 0, 2, 10, 20, 5));
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    PkCube b;
    s->GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.z - 7) < 1e-9 && std::fabs(b.pmax.z - 7) < 1e-9) top = s->GetFace(i);
  }
  ASSERT_NE(top, nullptr);
  const struct {
    PkCartPoint3D Point;
    double Distance;
  } cases[] = {
      {{5, 10, 7}, 0},      // inside
      {{10, 5, 7}, 0},      // on its edge
      {{13, 24, 7}, 5},     // on its plane, 3 and 4 beyond a corner
      {{5, 10, 9.5}, 2.5},  // above it
      {{-3, 10, 11}, 5},    // above and beside: 3 across, 4 up
  };
  for (const auto& c : cases) {
    double d = -1;
    ASSERT_TRUE(PkMinDistance(*top, c.Point, d));
    EXPECT_NEAR(d, c.Distance, 1e-9) << c.Point.x << " " << c.Point.y << " " << c.Point.z;
  }
  // A shell is no face, edge or vertex.
  double d = -1;
  EXPECT_FALSE(PkMinDistance(*s->GetShell(), PkCartPoint3D(0, 0, 0), d));
}

TEST(PkFace, DistanceOfAPointOverAPerforatedFaceIsToTheFaceRoundItsHoles) {
  // The top of a 40 x 40 x 5 plate with holes d 4 at x, y = 10, 20, 30 lies
  // on z = 5; a point over material is as far as from the plane, one over a
  // hole as far as from the hole's rim. The plate moved up by 10 keeps it.
  for (const double lift : {0.0, 10.0}) {
    SCOPED_TRACE(lift);
    Held<PkSolid> s(pktest::PerforatedPlate(3));
    if (lift != 0) s->Move(PkVector3D(0, 0, lift));
    const PkFace* top = nullptr;
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
      PkCube b;
      s->GetFace(i)->GetGabarit(b);
      if (s->GetFace(i)->IsPlanar() && std::fabs(b.pmin.z - 5 - lift) < 1e-9 && std::fabs(b.pmax.z - 5 - lift) < 1e-9)
        top = s->GetFace(i);
    }
    ASSERT_NE(top, nullptr);
    const struct {
      PkCartPoint3D Point;
      double Distance;
    } cases[] = {
        {{15, 15, 8}, 3},                // over material between four holes
        {{15, 15, 2}, 3},                // under it, inside the plate
        {{12, 10, 7}, 2},                // over a hole's rim
        {{20, 20, 8}, std::sqrt(13.0)},  // over a hole's centre: 2 across, 3 up
        {{20, 20, 5}, 2},                // in the hole's centre, on the plane
        {{21, 20, 6}, std::sqrt(2.0)},   // over the hole: 1 across, 1 up
        {{43, 44, 5}, 5},                // on the plane beside a corner
    };
    for (const auto& c : cases) {
      double d = -1;
      ASSERT_TRUE(PkMinDistance(*top, PkCartPoint3D(c.Point.x, c.Point.y, c.Point.z + lift), d));
      EXPECT_NEAR(d, c.Distance, 1e-7) << c.Point.x << " " << c.Point.y << " " << c.Point.z;
    }
  }
}

TEST(PkFace, PlaneRangeMiddleIsTheFaceCentre) {
  // A planar face z = 7 whose parameter bounds are [0,10] x [0,20].
  Held<PkSolid> s(pktest::Box(0, 0, 2, 10, 20, 5));
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    PkCube b;
    s->GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.z - 7) < 1e-9 && std::fabs(b.pmax.z - 7) < 1e-9) top = s->GetFace(i);
  }
  ASSERT_NE(top, nullptr);
  const PkSurface& surf = top->GetSurface();
  EXPECT_EQ(surf.IsA(), st_Plane);
  EXPECT_TRUE(top->IsPlanar());
  EXPECT_NEAR(surf.GetUMax() - surf.GetUMin(), 10, 1e-9);
  EXPECT_NEAR(surf.GetVMax() - surf.GetVMin(), 20, 1e-9);
  PkCartPoint3D mid;
  surf.PointOn((surf.GetUMin() + surf.GetUMax()) / 2, (surf.GetVMin() + surf.GetVMax()) / 2, mid);
  EXPECT_NEAR(mid.x, 5, 1e-9);
  EXPECT_NEAR(mid.y, 10, 1e-9);
  EXPECT_NEAR(mid.z, 7, 1e-9);
  PkVector3D n;
  top->Normal(surf.GetUMin(), surf.GetVMin(), n);
  EXPECT_NEAR(n.z, 1.0, 1e-12) << "the top face's normal points out";
  PkPlacement3D place;
  ASSERT_TRUE(top->GetPlanePlacement(place));
  EXPECT_NEAR(place.GetAxisZ().z, 1.0, 1e-12);
  EXPECT_NEAR(CalculateArea(*top), 200.0, 1e-9);
  const PkCube& box = surf.GetGabarit();
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 20, 1e-6);
  double u, v;
  ASSERT_TRUE(surf.NearPointProjection(PkCartPoint3D(3, 4, 100), u, v));
  EXPECT_TRUE(surf.IsPointOn(surf.PointOn(u, v)));
  EXPECT_NEAR(surf.PointOn(u, v).x, 3, 1e-9);
  EXPECT_FALSE(surf.IsPointOn(PkCartPoint3D(3, 4, 7.01)));
  double d = -1;
  ASSERT_TRUE(top->DistanceToFace(*s->GetFace(0), d));
  EXPECT_GE(d, 0.0);
}

/// A cylinder of radius 3 round (1, 1) between z 2 and z 9.
Held<PkSolid> RoundBar() {
  PkPlacement3D place(PkCartPoint3D(1, 1, 2), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  auto* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(0, 0), 3));
  return Held<PkSolid>(pktest::Extrude(place, {circle}, 7));
}

/// The body's (last) cylindrical face, or null.
const PkFace* CylinderSide(const PkSolid& s) {
  const PkFace* side = nullptr;
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i)
    if (s.GetFace(i)->GetSurface().IsA() == st_CylinderSurface) side = s.GetFace(i);
  return side;
}

TEST(PkFace, FiniteCylinderHasItsOriginAtTheLowestHeight) {
  Held<PkSolid> s = RoundBar();
  ASSERT_TRUE(s);
  EXPECT_NEAR(CalculateVolume(*s), Math::PI * 9 * 7, 1e-6);
  const PkFace* side = CylinderSide(*s);
  ASSERT_NE(side, nullptr);
  auto* cyl = dynamic_cast<const PkCylinderSurface*>(&side->GetSurface());
  ASSERT_NE(cyl, nullptr);
  EXPECT_NEAR(cyl->GetRadius(), 3, 1e-12);
  EXPECT_NEAR(cyl->GetHeight(), 7, 1e-9);
  const PkPlacement3D p = cyl->GetPlacement();
  EXPECT_NEAR(p.GetOrigin().x, 1, 1e-9);
  EXPECT_NEAR(p.GetOrigin().y, 1, 1e-9);
  EXPECT_NEAR(p.GetOrigin().z, 2, 1e-9);
  EXPECT_NEAR(std::fabs(p.GetAxisZ().z), 1, 1e-12);
  PkAxis3D axis;
  ASSERT_TRUE(side->GetCylinderAxis(axis));
  EXPECT_NEAR(axis.origin.z, 2, 1e-9);
  EXPECT_FALSE(side->IsPlanar());
  // The side has a seam edge; the caps see it as their only edge.
  RPArray<PkCurveEdge> edges;
  side->GetEdges(edges);
  int seams = 0;
  for (PkCurveEdge* e : edges) seams += e->IsSeam() ? 1 : 0;
  EXPECT_EQ(seams, 1);
  // The face normal points away from the axis.
  PkVector3D n;
  const PkSurface& su = side->GetSurface();
  side->Normal(su.GetUMin(), (su.GetVMin() + su.GetVMax()) / 2, n);
  PkCartPoint3D q;
  su.PointOn(su.GetUMin(), (su.GetVMin() + su.GetVMax()) / 2, q);
  EXPECT_GT(n * (q - PkCartPoint3D(1, 1, q.z)), 0.0);
}

TEST(PkEdge, CurveQueriesOfABoxEdge) {
  Held<PkSolid> s(pktest::Box(0, 0, 0, 10, 20, 5));
  RPArray<PkCurveEdge> edges;
  s->GetShell()->GetEdges(edges);
  double total = 0;
  for (PkCurveEdge* e : edges) {
    ASSERT_NE(e->GetSpaceCurve(), nullptr);
    EXPECT_TRUE(e->IsStraight());
    total += e->GetMetricLength();
    PkCartPoint3D a, b;
    e->Point(e->GetTMin(), a);
    e->Point(e->GetTMax(), b);
    EXPECT_NEAR(a.DistanceToPoint(e->GetBegVertex()->GetCartPoint()), 0, 1e-9);
    EXPECT_NEAR(b.DistanceToPoint(e->GetEndVertex()->GetCartPoint()), 0, 1e-9);
    PkVector3D t;
    e->Tangent(e->GetTMin(), t);
    EXPECT_NEAR(t.Length(), 1.0, 1e-12);
  }
  EXPECT_NEAR(total, 4 * (10 + 20 + 5), 1e-9);
  // Loops: one outer loop per box face, its edges chained.
  const PkFace* f = s->GetFace(0);
  ASSERT_EQ(f->GetLoopsCount(), 1u);
  const PkLoop* loop = f->GetLoop(0);
  EXPECT_TRUE(loop->IsOuter());
  ASSERT_EQ(loop->GetEdgesCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const PkOrientedEdge* a = loop->GetOrientedEdge(i);
    const PkOrientedEdge* b = loop->GetOrientedEdge((i + 1) % 4);
    EXPECT_EQ(a->GetEndVertex(), b->GetBegVertex());
  }
}

// The loops of a plate on a tilted plane, its holes given before its
// outline: the outer loop comes first and is the outline (4 edges, 2 x (30 +
// 20) long), each hole a loop of its one circle (2 pi 2 long).
TEST(PkLoop, TheOuterLoopOfATiltedPlateWithHolesIsItsOutline) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  const PkPlacement3D place(PkCartPoint3D(5, -3, 2), PkVector3D(0, -s, c), PkVector3D(1, 0, 0));
  RPArray<PkContour> cs;
  for (double x : {8.0, 15.0, 22.0}) {
    auto* hole = new PkContour;
    hole->AddSegment(new PkArc(PkCartPoint(x, 10), 2));
    cs.Add(hole);
  }
  cs.Add(pktest::Rectangle(0, 0, 30, 20));
  Held<PkSolid> plate(pktest::Extrude(place, cs, 4));
  ASSERT_TRUE(plate);
  std::size_t withHoles = 0;
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i) {
    const PkFace* f = plate->GetFace(i);
    if (f->GetLoopsCount() < 2) continue;
    ++withHoles;
    ASSERT_EQ(f->GetLoopsCount(), 4u);
    for (std::size_t l = 0; l < 4; ++l) {
      const PkLoop* loop = f->GetLoop(l);
      EXPECT_EQ(loop->IsOuter(), l == 0);
      double length = 0;
      for (std::size_t e = 0; e < loop->GetEdgesCount(); ++e)
        length += loop->GetOrientedEdge(e)->edge->GetMetricLength();
      EXPECT_EQ(loop->GetEdgesCount(), l == 0 ? 4u : 1u);
      EXPECT_NEAR(length, l == 0 ? 100.0 : 4 * M_PI, 1e-6);
    }
  }
  EXPECT_EQ(withHoles, 2u) << "the plate's two sides";
}

// A face's area, asked again, is the same; once the face moved or was
// scaled, it is the area of the face as it now stands.
TEST(PkFace, AreaFollowsTheFaceAsItNowStands) {
  Held<PkSolid> plate(pktest::PerforatedPlate(2));  // 30 x 30 x 5, 4 holes d 4
  const double top = 900 - 4 * M_PI * 4;
  const PkFace* face = nullptr;
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i)
    if (plate->GetFace(i)->GetLoopsCount() == 5) face = plate->GetFace(i);
  ASSERT_NE(face, nullptr);
  EXPECT_NEAR(CalculateArea(*face), top, 1e-6);
  EXPECT_NEAR(CalculateArea(*face), top, 1e-6);
  PkMatrix3D m;
  m.Scale(2);
  plate->Transform(m);
  EXPECT_NEAR(CalculateArea(*face), 4 * top, 1e-6);
  PkMatrix3D back;
  back.Scale(0.5);
  plate->Transform(back);
  EXPECT_NEAR(CalculateArea(*face), top, 1e-6);
}

TEST(PkAttributeContainer, LookupReplaceAndAssign) {
  PkAttributeContainer c;
  c.AddAttribute(new PkIntAttribute(W("ControlModel.cDetail"), true, 1), false);
  c.AddAttribute(new PkDoubleAttribute(W("P7K_Attr.Ambient"), true, 0.5), false);
  c.AddAttribute(new PkStringAttribute(W("ControlModel.cDetailNameDet"), true, W("Плита")), false);
  c.AddAttribute(new PkBoolAttribute(W("Flag"), true, true), false);
  RPArray<PkAttribute> ints, any;
  c.GetAttributes(ints, at_CommonAttribute, at_IntAttribute);
  c.GetAttributes(any, at_CommonAttribute);
  EXPECT_EQ(ints.Count(), 1u);
  EXPECT_EQ(any.Count(), 4u);
  // checkSame replaces an attribute of the same kind and prompt.
  c.AddAttribute(new PkIntAttribute(W("ControlModel.cDetail"), true, 2), true);
  RPArray<PkAttribute> again;
  c.GetAttributes(again, at_CommonAttribute, at_IntAttribute);
  ASSERT_EQ(again.Count(), 1u);
  EXPECT_EQ(static_cast<PkIntAttribute*>(again[0])->GetValue(), 2);
  auto* bool_ = dynamic_cast<PkIntAttribute*>(c.FindCommonAttribute(W("Flag"), at_BoolAttribute));
  ASSERT_NE(bool_, nullptr);
  EXPECT_EQ(bool_->GetValue(), 1);

  PkAttributeContainer d;
  d.AttributesAssign(c);
  EXPECT_EQ(d.AttributesCount(), 4u);
  EXPECT_NE(d.GetAttribute(0), c.GetAttribute(0)) << "copies, not shared";
  d.RemoveAttributes();
  EXPECT_EQ(d.AttributesCount(), 0u);

  PkLineSegment3D seg(PkCartPoint3D(0, 0, 0), PkCartPoint3D(1, 0, 0));
  auto* g = new PkGeomAttribute(seg, ct_Creator, true, W("Axis"));
  PkAttribute* held = c.AddAttribute(g);
  EXPECT_EQ(held, g);
  ASSERT_NE(g->GetSpaceItem(), nullptr);
  EXPECT_NE(g->GetSpaceItem(), &seg);
}

TEST(PkUuid, ParsesTheTextForm) {
  PkUuid u;
  ASSERT_TRUE(u.FromString("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
  EXPECT_EQ(u.ToString(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  PkUuid w;
  EXPECT_TRUE(w.FromString(W("6ba7b810-9dad-11d1-80b4-00c04fd430c8").c_str()));
  EXPECT_EQ(u, w);
  PkUuid bad;
  EXPECT_FALSE(bad.FromString("6ba7b810-9dad-11d1-80b4-00c04fd430c"));
  EXPECT_FALSE(bad.FromString("6ba7b810x9dad-11d1-80b4-00c04fd430c8"));
  EXPECT_TRUE(bad.IsNull());
}

}  // namespace

// ---- Validity and point classification ---------------------------------------------------------

TEST_F(BoxFixture, ValidityOfABodyAndOfOneWithoutShell) {
  EXPECT_TRUE(IsSolidValid(*box));
  Held<PkSolid> empty(new PkSolid);
  EXPECT_FALSE(IsSolidValid(*empty));
  EXPECT_EQ(ClassifyPoint(*empty, PkCartPoint3D(1, 1, 1)), pl_Unknown);
}

TEST_F(BoxFixture, PointsInsideOutsideAndOnTheBox) {
  struct Case {
    PkCartPoint3D p;
    PkePointLocation where;
  };
  const Case cases[] = {
      {{5, 10, 2.5}, pl_Inside},       {{0.001, 0.001, 0.001}, pl_Inside}, {{11, 10, 2.5}, pl_Outside},
      {{5, 10, -0.001}, pl_Outside},  {{10, 10, 2.5}, pl_OnBoundary},     {{0, 0, 0}, pl_OnBoundary},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyPoint(*box, c.p), c.where) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(PkSurface, CopiesShareTheirBoxUntilOneOfThemMoves) {
  Held<PkSolid> s = RoundBar();
  ASSERT_TRUE(s);
  const PkFace* side = CylinderSide(*s);
  ASSERT_NE(side, nullptr);
  const auto expect = [](const PkCube& b, double x0, double z0) {
    EXPECT_NEAR(b.pmin.x, x0 - 2, 1e-6);
    EXPECT_NEAR(b.pmax.x, x0 + 4, 1e-6);
    EXPECT_NEAR(b.pmin.y, -2, 1e-6);
    EXPECT_NEAR(b.pmax.y, 4, 1e-6);
    EXPECT_NEAR(b.pmin.z, z0 + 2, 1e-6);
    EXPECT_NEAR(b.pmax.z, z0 + 9, 1e-6);
  };
  // The copies' box worked out on one of them is the face's own.
  Held<PkSurface> a(side->GetSurface().Duplicate()), b(side->GetSurface().Duplicate());
  expect(a->GetGabarit(), 0, 0);
  expect(side->GetSurface().GetGabarit(), 0, 0);
  // A copy moved works its box out anew; the others keep theirs, and a copy
  // of the moved one takes the moved box.
  PkMatrix3D m;
  m.Move(PkVector3D(10, 0, 5));
  b->Transform(m);
  Held<PkSurface> c(b->Duplicate());
  expect(b->GetGabarit(), 10, 5);
  expect(a->GetGabarit(), 0, 0);
  expect(side->GetSurface().GetGabarit(), 0, 0);
  expect(c->GetGabarit(), 10, 5);
  a->Transform(m);
  expect(c->GetGabarit(), 10, 5);
  expect(a->GetGabarit(), 10, 5);
  expect(side->GetSurface().GetGabarit(), 0, 0);
}
