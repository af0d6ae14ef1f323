// The check of a face that is a checked face with holes added: the smaller
// face it checks in its place passes exactly when the full checks pass the
// whole face, on sound faces and on faulty ones.
#include "platform/p7k/PkFaceCheckImpl.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A circle of radius r round (x, y) in the plane z = 0, run clockwise
// seen from +Z (a hole) or counter-clockwise (an outline).
TopoDS_Wire Circle(double x, double y, double r, bool hole = true) {
  const TopoDS_Wire w = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), r)));
  return hole ? TopoDS::Wire(w.Reversed()) : w;
}

TopoDS_Wire Polygon(const std::vector<gp_Pnt>& points) {
  BRepBuilderAPI_MakePolygon p;
  for (const gp_Pnt& q : points) p.Add(q);
  p.Close();
  return p.Wire();
}

// A 100 x 60 plate's face with six holes r 4 at a pitch of 20 (x 20 ... 60,
// y 20 and 40).
TopoDS_Face Plate() {
  BRepBuilderAPI_MakeFace make(gp_Pln(gp::XOY()),
                               Polygon({gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 60, 0), gp_Pnt(0, 60, 0)}));
  for (double x : {20.0, 40.0, 60.0})
    for (double y : {20.0, 40.0}) make.Add(Circle(x, y, 4));
  return make.Face();
}

// `before` with the wires `added`, and without its wire number `dropped`
// (-1: none), on the same surface.
TopoDS_Face Changed(const TopoDS_Face& before, const std::vector<TopoDS_Wire>& added, int dropped = -1) {
  TopoDS_Face face = TopoDS::Face(before.EmptyCopied());
  BRep_Builder builder;
  int i = 0;
  for (TopoDS_Iterator it(before); it.More(); it.Next(), ++i)
    if (i != dropped) builder.Add(face, it.Value());
  for (const TopoDS_Wire& w : added) builder.Add(face, w);
  return face;
}

// The wires of `f`; -1 for a null face.
int Wires(const TopoDS_Face& f) {
  if (f.IsNull()) return -1;
  int n = 0;
  for (TopoDS_Iterator it(f); it.More(); it.Next()) ++n;
  return n;
}

TEST(FacePartCheck, GivesTheFullChecksVerdictOnSoundAndFaultyHoles) {
  const TopoDS_Face plate = Plate();
  ASSERT_TRUE(BRepCheck_Analyzer(plate).IsValid());
  ASSERT_EQ(Wires(plate), 7);
  struct Case {
    std::string What;
    std::vector<TopoDS_Wire> Added;
    int Dropped;
    bool Sound;
  };
  const std::vector<Case> cases = {
      {"a hole clear of the others", {Circle(85, 30, 5)}, -1, true},
      {"two holes clear of each other and of the rest", {Circle(85, 15, 5), Circle(85, 45, 5)}, -1, true},
      {"a hole among four old ones, close by them", {Circle(30, 30, 8)}, -1, true},
      {"a larger hole in place of an old one", {Circle(60, 40, 6)}, 6, true},
      {"a hole crossing an old one", {Circle(26, 20, 4)}, -1, false},
      {"a hole crossing the outline", {Circle(98, 30, 5)}, -1, false},
      {"a hole outside the outline", {Circle(130, 30, 5)}, -1, false},
      {"a hole round an old one", {Circle(40, 20, 7)}, -1, false},
      {"a hole inside an old one", {Circle(40, 40, 2)}, -1, false},
      {"a hole run the wrong way", {Circle(85, 30, 5, false)}, -1, false},
      {"two new holes crossing each other", {Circle(85, 25, 5), Circle(85, 32, 5)}, -1, false},
      {"a new hole crossing itself",
       {Polygon({gp_Pnt(80, 20, 0), gp_Pnt(90, 40, 0), gp_Pnt(90, 20, 0), gp_Pnt(80, 40, 0)})}, -1, false},
      {"a larger hole in place of an old one, crossing another", {Circle(40, 30, 9)}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TopoDS_Face face = Changed(plate, c.Added, c.Dropped);
    const bool full = BRepCheck_Analyzer(face).IsValid();
    EXPECT_EQ(full, c.Sound);
    const TopoDS_Face part = PkFacePartToCheck(face, plate);
    ASSERT_FALSE(part.IsNull());
    EXPECT_LT(Wires(part), Wires(face)) << "checked whole";
    EXPECT_EQ(BRepCheck_Analyzer(part).IsValid(), full);
  }
}

// The smaller face holds the outline, the new hole, the old holes near it
// and one at least: a hole far from all is checked with the outline and
// one old hole, so that the outline must hold it as it holds the others.
TEST(FacePartCheck, HoldsTheOutlineTheNewHolesAndTheOldHolesNearThem) {
  const TopoDS_Face plate = Plate();
  EXPECT_EQ(Wires(PkFacePartToCheck(Changed(plate, {Circle(85, 30, 5)}), plate)), 3);
  EXPECT_EQ(Wires(PkFacePartToCheck(Changed(plate, {Circle(30, 30, 8)}), plate)), 1 + 1 + 4);
  EXPECT_EQ(Wires(PkFacePartToCheck(Changed(plate, {Circle(60, 40, 6)}, 6), plate)), 1 + 1 + 1);
}

// Faces that are no checked face with holes added are left to the full
// checks: the outline replaced, another surface, the same face, no wire
// added, a wire of the face twice.
TEST(FacePartCheck, LeavesOtherFacesToTheFullChecks) {
  const TopoDS_Face plate = Plate();
  EXPECT_TRUE(PkFacePartToCheck(Changed(plate, {Polygon({gp_Pnt(0, 0, 0), gp_Pnt(90, 0, 0), gp_Pnt(90, 60, 0),
                                                          gp_Pnt(0, 60, 0)})},
                                        0),
                                plate)
                  .IsNull());
  BRepBuilderAPI_MakeFace elsewhere(gp_Pln(gp::XOY()),
                                    Polygon({gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 60, 0), gp_Pnt(0, 60, 0)}));
  elsewhere.Add(Circle(85, 30, 5));
  EXPECT_TRUE(PkFacePartToCheck(elsewhere.Face(), plate).IsNull());
  EXPECT_TRUE(PkFacePartToCheck(plate, plate).IsNull());
  EXPECT_TRUE(PkFacePartToCheck(Changed(plate, {}, 3), plate).IsNull());
  TopoDS_Iterator first(plate);
  first.Next();
  EXPECT_TRUE(PkFacePartToCheck(Changed(plate, {TopoDS::Wire(first.Value())}), plate).IsNull());
}

}  // namespace
