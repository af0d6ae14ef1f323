// Models of the sample sheet parts: sections built from lines and arcs, then
// extruded, revolved or joined, holes cut by booleans; STEP and JSON output.
#include "tools/sheetparts/SheetPartModels.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gp_XY.hxx>
#ifdef ZV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace SheetParts {
namespace {

constexpr double Pi = std::numbers::pi;

/// One piece of a section outline in its own plane coordinates: a line from
/// A to B, or an arc from A to B about Centre, counter-clockwise or not.
struct TPiece {
  gp_XY A, B;
  // Centre, Radius and Ccw count only when Arc is set, because MakeWire reads them in its arc
  // branch alone. For a line they keep their defaults.
  bool Arc = false;
  gp_XY Centre;
  double Radius = 0;
  bool Ccw = true;
  // Ends and sense must flip together. MakeWire draws the arc from A to B in the sense of Ccw, so
  // swapping the ends alone would give the complementary part of the circle.
  TPiece Reversed() const { return {B, A, Arc, Centre, Radius, !Ccw}; }
};

TPiece Line(const gp_XY& a, const gp_XY& b) {
  TPiece piece;
  piece.A = a;
  piece.B = b;
  return piece;
}

/// Arc about c of radius rho from angle a1 to a2 (radians, either sense).
TPiece ArcAbout(const gp_XY& c, double rho, double a1, double a2) {
  auto at = [&](double a) { return c + rho * gp_XY(std::cos(a), std::sin(a)); };
  // The sense comes from comparing the two angles, so they must not be reduced to one turn first.
  // From Pi to 3 * Pi / 2 is a counter-clockwise quarter; from Pi to -Pi / 2 ends at the same
  // point but runs clockwise over three quarters.
  return {at(a1), at(a2), true, c, rho, a2 > a1};
}

/// A closed wire from pieces, each point of the plane placed in space by
/// map (an isometry). An arc's circle takes the plane's first axis as its X
/// direction, which lets a revolution about an axis of the plane come out
/// as a torus.
TopoDS_Wire MakeWire(const std::vector<TPiece>& pieces, const std::function<gp_Pnt(const gp_XY&)>& map) {
  // Pieces are added in walking order, and a new edge has to touch the wire built so far, which is
  // why IsDone is tested after each one. A line whose ends coincide yields no edge, and Edge()
  // then throws a Standard_Failure, so callers leave out pieces of zero length.
  BRepBuilderAPI_MakeWire wire;
  for (const TPiece& piece : pieces) {
    if (piece.Arc) {
      const gp_Pnt centre = map(piece.Centre);
      const gp_Dir xAxis(gp_Vec(centre, map(piece.Centre + gp_XY(1, 0))));
      const gp_Dir yAxis(gp_Vec(centre, map(piece.Centre + gp_XY(0, 1))));
      // An edge made from a circle and two points follows the circle's own direction from the
      // first point to the second. A clockwise arc therefore needs the opposite normal; with the
      // normal left alone it would take the long way round.
      const gp_Dir normal = piece.Ccw ? xAxis.Crossed(yAxis) : yAxis.Crossed(xAxis);
      const gp_Circ circle(gp_Ax2(centre, normal, xAxis), piece.Radius);
      wire.Add(BRepBuilderAPI_MakeEdge(circle, map(piece.A), map(piece.B)).Edge());
    } else {
      wire.Add(BRepBuilderAPI_MakeEdge(map(piece.A), map(piece.B)).Edge());
    }
    if (!wire.IsDone()) throw std::runtime_error("section pieces do not join");
  }
  return wire.Wire();
}

TopoDS_Face MakePlanarFace(const TopoDS_Wire& wire) {
  BRepBuilderAPI_MakeFace face(wire, /*OnlyPlane=*/true);
  if (!face.IsDone()) throw std::runtime_error("section is not a planar face");
  return face.Face();
}

/// A rounded rectangle centred on the origin, half sizes a and b, corner radius rc.
std::vector<TPiece> RoundedRectangle(double a, double b, double rc) {
  // x and y locate the centres of the corner arcs. For a = 50, b = 30 and rc = 10 they are 40 and
  // 20, so the outline starts with the line from (-40, -30) to (40, -30) and goes on
  // counter-clockwise. rc must stay below both half sizes, or the straight lines vanish.
  const double x = a - rc, y = b - rc;
  return {Line({-x, -b}, {x, -b}),   ArcAbout({x, -y}, rc, -Pi / 2, 0),  Line({a, -y}, {a, y}),
          ArcAbout({x, y}, rc, 0, Pi / 2), Line({x, b}, {-x, b}),     ArcAbout({-x, y}, rc, Pi / 2, Pi),
          Line({-a, y}, {-a, -y}),   ArcAbout({-x, -y}, rc, Pi, 3 * Pi / 2)};
}

double FaceArea(const TopoDS_Face& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.Mass();
}

/// Outward normal of a face in the middle of one of its edges.
gp_Dir NormalAtEdge(const TopoDS_Face& face, const TopoDS_Edge& edge) {
  double first = 0, last = 0;
  // The edge must belong to the face. Its curve in the face's parameters gives the surface point
  // at mid edge directly, without a projection, and two faces sharing the edge are compared at the
  // same place.
  const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  const gp_Pnt2d uv = pcurve->Value((first + last) / 2);
  BRepAdaptor_Surface surface(face);
  gp_Pnt p;
  gp_Vec du, dv;
  surface.D1(uv.X(), uv.Y(), p, du, dv);
  // The cross product of the two derivatives is the surface's natural normal, which a reversed
  // face turns round. Where the derivatives vanish or are parallel there is no direction, hence
  // UpperSideFaces skips degenerated edges before calling this.
  const gp_Dir n(du.Crossed(dv));
  return face.Orientation() == TopAbs_REVERSED ? n.Reversed() : n;
}

/// The one solid of a shape, or an error.
TopoDS_Shape OneSolid(const TopoDS_Shape& shape, const char* what) {
  TopoDS_Shape solid;
  int count = 0;
  // Booleans return a compound, so the solid is taken out of it here. Counting to the end lets the
  // message tell an empty result from one that fell into several pieces.
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next(), ++count) solid = e.Current();
  if (count != 1) throw std::runtime_error(std::string(what) + ": " + std::to_string(count) + " solids where 1 was expected");
  return solid;
}

TopoDS_Shape BuildPlate(const TPlate& p) {
  // A step takes precedence: when both values are set, Bevel is not used. With Length 100,
  // Thickness 2 and Bevel 2 the top ends at x = 98, so the end face leans at 45 degrees. A stepped
  // plate is Thickness high up to StepAt and StepHeight higher from there to its end, so StepAt
  // has to lie between 0 and Length.
  if (p.Bevel > 0 || p.StepHeight > 0) {
    // The section in the XZ plane, extruded along +Y.
    const double l = p.Length, t = p.Thickness, h = p.StepHeight, s = p.StepAt;
    std::vector<TPiece> section;
    if (p.StepHeight > 0)
      section = {Line({0, 0}, {l, 0}), Line({l, 0}, {l, t + h}), Line({l, t + h}, {s, t + h}), Line({s, t + h}, {s, t}),
                 Line({s, t}, {0, t}), Line({0, t}, {0, 0})};
    else
      section = {Line({0, 0}, {l, 0}), Line({l, 0}, {l - p.Bevel, t}), Line({l - p.Bevel, t}, {0, t}),
                 Line({0, t}, {0, 0})};
    const TopoDS_Face face = MakePlanarFace(MakeWire(section, [](const gp_XY& q) { return gp_Pnt(q.X(), 0, q.Y()); }));
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, p.Width, 0)).Shape();
  }
  const std::vector<TPiece> outline = {Line({0, 0}, {p.Length, 0}), Line({p.Length, 0}, {p.Length, p.Width}),
                                       Line({p.Length, p.Width}, {0, p.Width}), Line({0, p.Width}, {0, 0})};
  const TopoDS_Face face = MakePlanarFace(MakeWire(outline, [](const gp_XY& q) { return gp_Pnt(q.X(), q.Y(), 0); }));
  return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, p.Thickness)).Shape();
}

TopoDS_Shape BuildBlank(const TBlank& p) {
  const double l = p.Length, w = p.Width, rc = p.CornerRadius;
  // The outline runs counter-clockwise from the lower left. Notch needs at least one point, listed
  // upwards along the right side, and its first and last points must have X equal to Length: the
  // lines before and after the notch are drawn at x = l, and otherwise the pieces would not join.
  std::vector<TPiece> outline = {Line({rc, 0}, {l - rc, 0}), ArcAbout({l - rc, rc}, rc, -Pi / 2, 0),
                                 Line({l, rc}, {l, p.Notch.front().Y})};
  for (size_t i = 0; i + 1 < p.Notch.size(); ++i)
    outline.push_back(Line({p.Notch[i].X, p.Notch[i].Y}, {p.Notch[i + 1].X, p.Notch[i + 1].Y}));
  outline.insert(outline.end(), {Line({l, p.Notch.back().Y}, {l, w - rc}), ArcAbout({l - rc, w - rc}, rc, 0, Pi / 2),
                                 Line({l - rc, w}, {rc, w}), ArcAbout({rc, w - rc}, rc, Pi / 2, Pi),
                                 Line({0, w - rc}, {0, rc}), ArcAbout({rc, rc}, rc, Pi, 3 * Pi / 2)});
  auto onBottom = [](const gp_XY& q) { return gp_Pnt(q.X(), q.Y(), 0); };
  const TopoDS_Shape plate = BRepPrimAPI_MakePrism(MakePlanarFace(MakeWire(outline, onBottom)), gp_Vec(0, 0, p.Thickness)).Shape();

  // Cutting tools stand 1 mm out of both faces.
  const double height = p.Thickness + 2;
  // Standing out of the plate keeps the ends of the tools from coinciding with its faces, a case
  // that booleans handle badly. For a thickness of 3 the tools run from z = -1 to z = 4.
  const TopoDS_Shape hole =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(p.HoleCentre.X, p.HoleCentre.Y, -1), gp::DZ()), p.HoleDiameter / 2, height).Shape();
  // SlotLength is measured over the round ends, and half is the distance from the slot's middle to
  // the centre of an end arc. A slot of 30 by 8 has rs = 4 and half = 11, which reaches 15 to
  // either side. SlotLength must exceed SlotWidth, or the straight lines vanish.
  const double rs = p.SlotWidth / 2, half = p.SlotLength / 2 - rs;
  const gp_XY c(p.SlotCentre.X, p.SlotCentre.Y);
  const std::vector<TPiece> slot = {Line(c + gp_XY(-half, -rs), c + gp_XY(half, -rs)), ArcAbout(c + gp_XY(half, 0), rs, -Pi / 2, Pi / 2),
                                    Line(c + gp_XY(half, rs), c + gp_XY(-half, rs)), ArcAbout(c + gp_XY(-half, 0), rs, Pi / 2, 3 * Pi / 2)};
  const TopoDS_Shape slotTool = BRepPrimAPI_MakePrism(
      MakePlanarFace(MakeWire(slot, [](const gp_XY& q) { return gp_Pnt(q.X(), q.Y(), -1); })), gp_Vec(0, 0, height)).Shape();

  TopTools_ListOfShape arguments, tools;
  arguments.Append(plate);
  tools.Append(hole);
  tools.Append(slotTool);
  // Both tools go into one cut, so there is a single result to check. OneSolid then rejects a hole
  // or slot placed so that it divides the plate.
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(arguments);
  cut.SetTools(tools);
  cut.Build();
  if (!cut.IsDone()) throw std::runtime_error("cutting the hole and the slot failed");
  return OneSolid(cut.Shape(), "blank");
}

/// The pieces joined into one solid, the faces and edges of one surface or
/// curve merged.
TopoDS_Shape JoinedSolid(const TopTools_ListOfShape& arguments, const TopTools_ListOfShape& tools, const char* what) {
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(arguments);
  fuse.SetTools(tools);
  fuse.Build();
  if (!fuse.IsDone()) throw std::runtime_error(std::string(what) + ": joining the pieces failed");
  // A fuse leaves the borders between the pieces as edges even where the surfaces continue.
  // Unifying removes them, so a flat area made of several pieces becomes one face again.
  ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), /*UnifyEdges=*/true, /*UnifyFaces=*/true, /*ConcatBSplines=*/false);
  unify.Build();
  // Pieces that do not touch survive the fuse as separate solids, and they are reported here under
  // the caller's name for the part.
  return OneSolid(unify.Shape(), what);
}

/// Moved along Y by dy.
TopoDS_Shape MovedAlongY(const TopoDS_Shape& shape, double dy) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0, dy, 0));
  return BRepBuilderAPI_Transform(shape, move, /*Copy=*/true).Shape();
}

TopoDS_Shape BuildBentStrip(const TBentStrip& p) {
  // rm is the bend radius at mid thickness, Radius being the inner one. With Radius 3 and
  // Thickness 2, h is 1 and rm is 4. Direction must have unit length, since it is multiplied by
  // lengths below.
  const double t = p.Thickness, h = t / 2, rm = p.Radius + h;
  auto leftNormal = [](const gp_XY& d) { return gp_XY(-d.Y(), d.X()); };
  // Both sides of the strip in walking order: left at +h along the left
  // normal, right at -h.
  std::vector<TPiece> left, right;
  gp_XY pos(p.Start.X, p.Start.Y), dir(p.Direction.X, p.Direction.Y);
  const gp_XY start = pos, startNormal = leftNormal(dir);
  gp_XY firstBendCentre, firstBendBisector;
  for (size_t i = 0; i < p.Flanges.size(); ++i) {
    const int adjacent = (i > 0 ? 1 : 0) + (i < p.Turns.size() ? 1 : 0);
    // Flange lengths are outer dimensions, measured to the sharp corner the outer sides would
    // form. A bend uses up its outer radius, Radius + t, on both flanges next to it. With Radius 3
    // and Thickness 2, a flange of 50 keeps 45 of straight sheet beside one bend and 40 between
    // two.
    const double straight = p.Flanges[i] - adjacent * (p.Radius + t);
    const gp_XY n = leftNormal(dir), end = pos + straight * dir;
    if (straight > 1e-9) {  // an end flange may end at its bend
      left.push_back(Line(pos + h * n, end + h * n));
      right.push_back(Line(pos - h * n, end - h * n));
    }
    pos = end;
    // The last flange has no bend after it, so pos and dir stay at the end of the strip, where the
    // closing line is drawn.
    if (i >= p.Turns.size()) break;
    // A quarter turn to side s about the centre rm away on that side; the
    // side at offset o runs on radius rm - s o, from direction -s n to d.
    const int s = p.Turns[i];
    const gp_XY centre = pos + s * rm * n;
    // The end angle is derived from the start angle and not from a second atan2. ArcAbout thus
    // sees the sense of s even when a1 falls on plus or minus Pi, where the angle jumps.
    const double a1 = std::atan2(-s * n.Y(), -s * n.X()), a2 = a1 + s * Pi / 2;
    // The side towards the bend centre gets the smaller radius. For a left turn, s = 1, with
    // Radius 3 and Thickness 2 the left side runs on 3 and the right side on 5; for s = -1 they
    // change places.
    left.push_back(ArcAbout(centre, rm - s * h, a1, a2));
    right.push_back(ArcAbout(centre, rm + s * h, a1, a2));
    if (i == 0) {
      firstBendCentre = centre;
      // The bend starts in direction -s n from its centre and ends in direction dir. These are
      // perpendicular unit vectors, so their sum has length sqrt(2), and the division gives the
      // unit vector to the middle of the arc.
      firstBendBisector = (dir - s * n) / std::numbers::sqrt2;
    }
    pos = centre + rm * dir;
    dir = s * n;
  }
  const gp_XY endNormal = leftNormal(dir);
  std::vector<TPiece> outline = left;
  outline.push_back(Line(pos + h * endNormal, pos - h * endNormal));
  // The right side was collected in the same walking direction as the left. To close the loop it
  // has to be walked back, so both the order of the pieces and the pieces themselves are reversed.
  for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back(it->Reversed());
  outline.push_back(Line(start - h * startNormal, start + h * startNormal));

  auto onXZ = [](const gp_XY& q) { return gp_Pnt(q.X(), 0, q.Y()); };
  const TopoDS_Face section = MakePlanarFace(MakeWire(outline, onXZ));
  TopoDS_Shape strip = BRepPrimAPI_MakePrism(section, gp_Vec(0, p.Width, 0)).Shape();
  if (p.SplitBends) {
    // Two halves of the width joined: the flat faces merge again, the bend
    // faces keep the arcs at mid width between their halves.
    const double half = p.Width / 2;
    const TopoDS_Shape first = BRepPrimAPI_MakePrism(section, gp_Vec(0, half, 0)).Shape();
    // Both halves come from the same section and meet exactly at y = half, where the fuse leaves a
    // seam that crosses flat faces and bends alike.
    BRepAlgoAPI_Fuse fuse(first, MovedAlongY(first, half));
    if (!fuse.IsDone()) throw std::runtime_error("joining the halves of the strip failed");
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), /*UnifyEdges=*/true, /*UnifyFaces=*/true, /*ConcatBSplines=*/false);
    for (TopExp_Explorer e(fuse.Shape(), TopAbs_EDGE); e.More(); e.Next()) {
      BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
      // The seam's arcs lie in the plane y = half, so testing one point of the circle tells them
      // from the arcs at the two outer borders. KeepShape has to be called before Build; the
      // seam's straight edges are not kept, which lets the flat faces merge.
      if (curve.GetType() == GeomAbs_Circle && std::abs(curve.Value(curve.FirstParameter()).Y() - half) < 1e-9)
        unify.KeepShape(e.Current());
    }
    unify.Build();
    strip = OneSolid(unify.Shape(), "strip of split bends");
  }
  // The drilling below needs at least one turn, because the centre and the bisector are recorded
  // only at bend 0.
  if (p.HoleDiameter <= 0) return strip;

  // The drill runs along the bisector of bend 0 through its axis, at mid
  // width, long enough to leave the sheet on both sides.
  const double radius = p.HoleDiameter / 2, reach = p.Radius + t + radius;
  const gp_Dir axis(firstBendBisector.X(), 0, firstBendBisector.Y());
  // Section coordinates map to X and Z, so the centre's second coordinate is the height here. The
  // drill starts reach before the bend axis and is twice that long: for Radius 3, Thickness 2 and
  // a hole of 6, reach is 8, while the outer side of the bend lies 5 from the axis.
  const gp_Pnt from(firstBendCentre.X() - reach * axis.X(), p.Width / 2, firstBendCentre.Y() - reach * axis.Z());
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(from, axis), radius, 2 * reach).Shape();
  BRepAlgoAPI_Cut cut(strip, drill);
  if (!cut.IsDone()) throw std::runtime_error("drilling through the bend failed");
  return OneSolid(cut.Shape(), "bent strip");
}

TopoDS_Shape BuildTabbedStrip(const TTabbedStrip& p) {
  TopTools_ListOfShape arguments, tools;
  // The first piece becomes the argument and the later ones the tools. The fuse needs shapes in
  // both lists, so TabbedStripPieces has to give at least two pieces, with the Y offset of each.
  for (const auto& [piece, y] : TabbedStripPieces(p)) (arguments.IsEmpty() ? arguments : tools).Append(MovedAlongY(BuildBentStrip(piece), y));
  return JoinedSolid(arguments, tools, "tabbed strip");
}

/// The section of a drawn part in (s, z), s outwards from the core border,
/// as the pieces of its closed outline from (0, z0) along the inner side,
/// over the rim and back along the outer side to (0, z0 - t); for a shell,
/// the inner side alone.
std::vector<TPiece> DrawnSection(const TDrawnPart& p) {
  const double t = p.Thickness, rb = p.BottomRadius, rf = p.FlangeRadius;
  // A shell ends at the straight wall: FlangeWidth is ignored for it.
  const bool flange = p.FlangeWidth > 0 && !p.ShellOnly;
  // Depth is measured from the inner bottom, which lies at z = t in a solid, above an outer bottom
  // at 0, and at z = 0 in a shell.
  const double z0 = p.ShellOnly ? 0 : t, top = z0 + p.Depth;
  // (fs, fz) is the common centre of both flange arcs, and FlangeWidth counts from the inner wall.
  // With Thickness 1, BottomRadius 5, FlangeRadius 4, Depth 20 and FlangeWidth 15, top is 21, the
  // centre is (10, 16) and the rim ends at s = 20. FlangeWidth must exceed rf + t, or no flat part
  // remains.
  const double fs = rb + rf + t, fz = top - rf - t, sOut = rb + p.FlangeWidth;
  const double wallTop = flange ? fz : top;
  std::vector<TPiece> inner = {Line({rb, z0 + rb}, {rb, wallTop})};
  // A bottom radius of 0 gives a sharp inner corner, as an arc of no size cannot become an edge.
  // The outline still starts at (0, z0), so the callers' own lines join it in both cases, and the
  // outer corner keeps its arc of radius t.
  if (rb > 0) inner.insert(inner.begin(), ArcAbout({0, z0 + rb}, rb, -Pi / 2, 0));
  if (flange) {
    // The inner side turns over the rim on the larger radius, rf + t, because it becomes the upper
    // face of the flange. The outer side follows with rf about the same centre, which keeps the
    // thickness constant through the bend.
    inner.push_back(ArcAbout({fs, fz}, rf + t, Pi, Pi / 2));
    inner.push_back(Line({fs, top}, {sOut, top}));
  }
  if (p.ShellOnly) return inner;
  std::vector<TPiece> section = inner;
  if (flange) {
    section.push_back(Line({sOut, top}, {sOut, top - t}));
    section.push_back(Line({sOut, top - t}, {fs, top - t}));
    section.push_back(ArcAbout({fs, fz}, rf, Pi / 2, Pi));
  } else {
    section.push_back(Line({rb, top}, {rb + t, top}));
  }
  section.push_back(Line({rb + t, wallTop}, {rb + t, z0 + rb}));
  section.push_back(ArcAbout({0, z0 + rb}, rb + t, 0, -Pi / 2));
  return section;
}

TopoDS_Shape BuildRoundDrawnPart(const TDrawnPart& p) {
  // DrawnSection measures s from the border of the flat bottom, so shifting it by r0 puts the
  // inner wall at CornerRadius from the axis. For CornerRadius 40 and BottomRadius 5, r0 is 35.
  const double t = p.Thickness, r0 = p.CornerRadius - p.BottomRadius;  // radius of the flat bottom
  const gp_Ax1 axis(gp::Origin(), gp::DZ());
  auto onAxis = [](const gp_XY& q) { return gp_Pnt(q.X(), 0, q.Y()); };
  std::vector<TPiece> section = DrawnSection(p);
  for (TPiece& piece : section) {
    piece.A += gp_XY(r0, 0);
    piece.B += gp_XY(r0, 0);
    piece.Centre += gp_XY(r0, 0);
  }
  if (p.ShellOnly) {
    // The bottom disc from the axis, then the inner side; the faces of the
    // revolved shell are turned to point into the part.
    section.insert(section.begin(), Line({0, 0}, {r0, 0}));
    TopoDS_Shape shell = BRepPrimAPI_MakeRevol(MakeWire(section, onAxis), axis, 2 * Pi).Shape();
    TopoDS_Shell result;
    BRep_Builder builder;
    builder.MakeShell(result);
    bool reverse = false;
    for (TopExp_Explorer e(shell, TopAbs_FACE); e.More(); e.Next()) {
      BRepAdaptor_Surface surface(TopoDS::Face(e.Current()));
      if (surface.GetType() != GeomAbs_Plane) continue;
      // The plane's own normal: its placement may be left-handed.
      const gp_Ax3 placement = surface.Plane().Position();
      const double nz = placement.Direct() ? placement.Direction().Z() : -placement.Direction().Z();
      // The bottom disc is the only plane of this shell, as the flange is left out, so it decides
      // for the whole. It must look up, into the part; if its normal, after allowing for the
      // face's orientation, points down, all faces are turned together and stay consistent with
      // one another.
      reverse = (e.Current().Orientation() == TopAbs_REVERSED) ? nz > 0 : nz < 0;
    }
    for (TopExp_Explorer e(shell, TopAbs_FACE); e.More(); e.Next())
      builder.Add(result, reverse ? e.Current().Reversed() : e.Current());
    result.Closed(false);
    return result;
  }
  const double z0 = t;
  // The section becomes a closed loop: the inner bottom out from the axis, the outer bottom back,
  // and a line on the axis. That last line sweeps no face when revolved, but without it the loop
  // would not bound a face.
  section.insert(section.begin(), Line({0, z0}, {r0, z0}));
  section.push_back(Line({r0, z0 - t}, {0, z0 - t}));
  section.push_back(Line({0, z0 - t}, {0, z0}));
  const TopoDS_Face face = MakePlanarFace(MakeWire(section, onAxis));
  return OneSolid(BRepPrimAPI_MakeRevol(face, axis, 2 * Pi).Shape(), "round drawn part");
}

/// A rectangular drawn part: the flat core, the section extruded along the
/// four straight sides and revolved a quarter turn about each corner, joined
/// and with the faces of one surface merged.
TopoDS_Shape BuildRectangularDrawnPart(const TDrawnPart& p) {
  if (p.ShellOnly) throw std::runtime_error("a rectangular drawn part is built as a solid only");
  const double t = p.Thickness, rb = p.BottomRadius;
  // The core is the flat bottom inside the bottom radius. For 100 by 60 inside, CornerRadius 10
  // and BottomRadius 4, a is 46, b is 26 and rc is 6, and the corner centres below lie at x = 40
  // and y = 20.
  const double a = p.InnerLength / 2 - rb, b = p.InnerWidth / 2 - rb, rc = p.CornerRadius - rb;
  const double z0 = t;
  std::vector<TPiece> section = DrawnSection(p);
  // This line closes the section on the core border. The swept pieces thus have a side that lies
  // exactly on the side of the core, and the fuse can join them without a gap.
  section.push_back(Line({0, z0 - t}, {0, z0}));
  // The section in the vertical plane through q, s along the outward normal m.
  auto sectionFace = [&](const gp_XY& q, const gp_XY& m) {
    return MakePlanarFace(MakeWire(section, [&](const gp_XY& sz) {
      const gp_XY xy = q + sz.X() * m;
      return gp_Pnt(xy.X(), xy.Y(), sz.Y());
    }));
  };
  TopTools_ListOfShape arguments, tools;
  const TopoDS_Face core = MakePlanarFace(
      MakeWire(RoundedRectangle(a, b, rc), [&](const gp_XY& q) { return gp_Pnt(q.X(), q.Y(), z0 - t); }));
  arguments.Append(BRepPrimAPI_MakePrism(core, gp_Vec(0, 0, t)).Shape());
  const double x = a - rc, y = b - rc;
  struct TSide {
    gp_XY Start, Normal, Along;
    double Length;
  };
  // Start is the point of the core border where a straight side begins, Normal points away from
  // the core, and the section is swept by Length along Along. Sides without length are skipped
  // below, since a prism needs a vector that is not null.
  const TSide sides[] = {{{-x, -b}, {0, -1}, {1, 0}, 2 * x},
                         {{a, -y}, {1, 0}, {0, 1}, 2 * y},
                         {{-x, b}, {0, 1}, {1, 0}, 2 * x},
                         {{-a, -y}, {-1, 0}, {0, 1}, 2 * y}};
  for (const TSide& side : sides)
    if (side.Length > 0)
      tools.Append(BRepPrimAPI_MakePrism(sectionFace(side.Start, side.Normal),
                                         gp_Vec(side.Along.X() * side.Length, side.Along.Y() * side.Length, 0)).Shape());
  // The order matches the angles in the loop: corner i sweeps counter-clockwise from -90 + 90 i
  // degrees. Corner 0 starts facing -Y, where the side at y = -b ends, and finishes facing +X,
  // where the side at x = a begins. Another order would put the quarter turns in the wrong
  // corners.
  const gp_XY corners[] = {{x, -y}, {x, y}, {-x, y}, {-x, -y}};
  for (int i = 0; i < 4; ++i) {
    const double angle = -Pi / 2 + i * Pi / 2;
    const gp_XY m(std::cos(angle), std::sin(angle));
    const gp_Ax1 axis(gp_Pnt(corners[i].X(), corners[i].Y(), 0), gp::DZ());
    tools.Append(BRepPrimAPI_MakeRevol(sectionFace(corners[i] + rc * m, m), axis, Pi / 2).Shape());
  }
  return JoinedSolid(arguments, tools, "rectangular drawn part");
}

TopoDS_Shape BuildDrawnPart(const TDrawnPart& p) {
  // An outline is round when the corner arcs leave no straight side, as with 80 by 80 and radius
  // 40. It needs its own builder because the core outline of the rectangular one would then
  // contain lines of zero length.
  const bool round = std::abs(p.InnerLength - p.InnerWidth) < 1e-9 && std::abs(p.InnerLength - 2 * p.CornerRadius) < 1e-9;
  return round ? BuildRoundDrawnPart(p) : BuildRectangularDrawnPart(p);
}

TopoDS_Shape BuildShelledBox(const TShelledBox& p) {
  const double L = p.Length, W = p.Width, H = p.Height;
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(L, W, H).Shape();
  // Every edge but those of the top face rounded, by the modeller's own
  // blends (balls where three meet).
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(TopoDS::Edge(e.Current()), v0, v1);
    // An edge is left sharp only if both its ends lie at the top, so the four upright edges and
    // the four of the bottom are rounded. The explorer meets an edge once per adjoining face and
    // so names it twice, both times with the same radius.
    if (BRep_Tool::Pnt(v0).Z() < H - 1e-9 || BRep_Tool::Pnt(v1).Z() < H - 1e-9) fillet.Add(p.Radius, TopoDS::Edge(e.Current()));
  }
  const TopoDS_Shape rounded = fillet.Shape();
  TopTools_ListOfShape open;
  for (TopExp_Explorer e(rounded, TopAbs_FACE); e.More(); e.Next()) {
    gp_Dir n;
    gp_Pnt q;
    // The face to open is found again on the rounded solid, since the fillet has rebuilt the
    // faces. It must be flat, look up and lie at full height.
    if (PlaneOf(TopoDS::Face(e.Current()), n, q) && n.Z() > 1 - 1e-9 && q.Z() > H - 1e-9) open.Append(e.Current());
  }
  if (open.Extent() != 1) throw std::runtime_error("the rounded box has no one top face");
  BRepOffsetAPI_MakeThickSolid thick;
  // The negative offset puts the wall inside, so the outer dimensions stay as given. With Radius 5
  // and Thickness 2 the blends inside have radius 3.
  thick.MakeThickSolidByJoin(rounded, open, -p.Thickness, 1e-6);
  const TopoDS_Shape hollow = thick.Shape();
  // The tap stands on the rim, centred along X and with its back flush with the box at y = W. The
  // result is not unified afterwards, so the flush faces remain separate.
  const TopoDS_Shape tap =
      BRepPrimAPI_MakeBox(gp_Pnt((L - p.TapLength) / 2, W - p.TapWidth, H), gp_Pnt((L + p.TapLength) / 2, W, H + p.TapHeight))
          .Shape();
  BRepAlgoAPI_Fuse fuse(hollow, tap);
  if (!fuse.IsDone()) throw std::runtime_error("the tap does not fuse on the rim");
  TopoDS_Shape solid;
  for (TopExp_Explorer e(fuse.Shape(), TopAbs_SOLID); e.More(); e.Next()) {
    if (!solid.IsNull()) throw std::runtime_error("the tap and the box make more than one solid");
    solid = e.Current();
  }
  if (solid.IsNull()) throw std::runtime_error("the tap and the box make no solid");
  // The conversion replaces planes and cylinders by spline surfaces. PlaneOf no longer recognises
  // the flat faces of such a model, so StartFace finds nothing to start from.
  return p.Splines ? BRepBuilderAPI_NurbsConvert(solid, Standard_True).Shape() : solid;
}

TopoDS_Shape BuildUpperShell(const TUpperShell& p) {
  const TopoDS_Shape part = std::visit(
      [](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, TBentStrip>) return BuildBentStrip(s);
        else if constexpr (std::is_same_v<T, TTabbedStrip>) return BuildTabbedStrip(s);
        else return BuildDrawnPart(s);
      },
      p.Part);
  TopoDS_Shell shell;
  BRep_Builder builder;
  builder.MakeShell(shell);
  // The faces keep the orientation they have in the solid, so the open shell still points outwards
  // from the sheet it was taken from. The solid itself is dropped.
  for (const TopoDS_Face& face : UpperSideFaces(part)) builder.Add(shell, face);
  shell.Closed(false);
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0, 0, p.Lift));
  return BRepBuilderAPI_Transform(shell, move, /*Copy=*/true).Shape();
}

std::string Number(double v) {
  // JSON has no NaN, so a figure that does not apply is written as null. Other values get ten
  // significant digits: a third becomes 0.3333333333.
  if (std::isnan(v)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

std::string Numbers(const std::vector<double>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Number(values[i]);
  return text + "]";
}

std::string Quoted(const std::string& s) {
  std::string text = "\"";
  for (char c : s) {
    // Only quotes and backslashes are escaped, so the text passed in must not contain control
    // characters such as line breaks.
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

const char* KindName(const TPartShape& shape) {
  static const char* const names[] = {"plate", "blank", "bent", "drawn", "torus", "tabbed", "upper shell", "hollowed box"};
  // The names are looked up by the variant's index and must follow the order of its alternatives.
  // The assertion catches a missing name but not two that are swapped.
  static_assert(std::size(names) == std::variant_size_v<TPartShape>);
  return names[shape.index()];
}

}  // namespace

// The normal points out of the solid the face belongs to. Both outputs are written only when the
// result is true. The point is the origin of the plane and may lie outside the face, so its Z is
// the height of the face only where the plane is horizontal.
bool PlaneOf(const TopoDS_Face& face, gp_Dir& normal, gp_Pnt& point) {
  BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane) return false;
  // The plane's own normal: its placement may be left-handed.
  const gp_Ax3 placement = surface.Plane().Position();
  normal = placement.Direct() ? placement.Direction() : placement.Direction().Reversed();
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  point = placement.Location();
  return true;
}

TopoDS_Face StartFace(const TopoDS_Shape& shape) {
  TopoDS_Face best;
  // No unit normal has a Z as low as -2, so the first planar face is always taken. Without a
  // planar face, as on a torus, the returned face is null.
  double bestZ = -2, bestArea = 0, bestHeight = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face face = TopoDS::Face(e.Current());
    gp_Dir n;
    gp_Pnt p;
    if (!PlaneOf(face, n, p)) continue;
    const double area = FaceArea(face);
    // The steepest upward normal wins, then the larger area, then the greater height; the
    // tolerances keep rounding noise from deciding a tie. On a stepped plate 100 by 50 with the
    // step at 60, the lower top of 3000 beats the raised one of 2000.
    const bool better = n.Z() > bestZ + 1e-9 ||
                        (n.Z() > bestZ - 1e-9 && (area > bestArea + 1e-6 || (area > bestArea - 1e-6 && p.Z() > bestHeight)));
    if (better) best = face, bestZ = n.Z(), bestArea = area, bestHeight = p.Z();
  }
  return best;
}

std::vector<TopoDS_Face> UpperSideFaces(const TopoDS_Shape& shape) {
  const TopoDS_Face start = StartFace(shape);
  if (start.IsNull()) return {};
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdge;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdge);
  // The map serves as both queue and record of visited faces. It numbers its entries from 1 in
  // order of insertion and ignores a repeated one, so the loop below, whose bound grows as faces
  // are added, handles a face once and ends when no new neighbour turns up.
  TopTools_IndexedMapOfShape reached;
  reached.Add(start);
  for (int i = 1; i <= reached.Extent(); ++i) {
    const TopoDS_Face face = TopoDS::Face(reached(i));
    std::vector<std::pair<double, TopoDS_Face>> next;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      for (const TopoDS_Shape& other : facesOfEdge.FindFromKey(edge)) {
        if (other.IsSame(face) || reached.Contains(other)) continue;
        // The walk crosses an edge only where the outward normals agree to within about 0.08
        // degrees. It passes from a flat face into a tangent bend and on to the next flange, but
        // stops at the sharp borders, so it does not reach the cut sides or the lower side.
        if (NormalAtEdge(face, edge).Dot(NormalAtEdge(TopoDS::Face(other), edge)) > 1 - 1e-6)
          next.emplace_back(FaceArea(TopoDS::Face(other)), TopoDS::Face(other));
      }
    }
    // Smaller neighbours come first, so the order of the result depends mainly on the geometry and
    // only for equal areas on how the solid stores its edges.
    std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [area, other] : next) reached.Add(other);
  }
  std::vector<TopoDS_Face> faces;
  for (int i = 1; i <= reached.Extent(); ++i) faces.push_back(TopoDS::Face(reached(i)));
  return faces;
}

TopoDS_Shape BuildSheetPart(const TSheetPart& part) {
  try {
    TopoDS_Shape shape = std::visit(
        [](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, TPlate>) return BuildPlate(s);
          else if constexpr (std::is_same_v<T, TBlank>) return BuildBlank(s);
          else if constexpr (std::is_same_v<T, TBentStrip>) return BuildBentStrip(s);
          else if constexpr (std::is_same_v<T, TDrawnPart>) return BuildDrawnPart(s);
          else if constexpr (std::is_same_v<T, TTabbedStrip>) return BuildTabbedStrip(s);
          else if constexpr (std::is_same_v<T, TUpperShell>) return BuildUpperShell(s);
          else if constexpr (std::is_same_v<T, TShelledBox>) return BuildShelledBox(s);
          else return BRepPrimAPI_MakeTorus(s.MajorRadius, s.MinorRadius).Shape();
        },
        part.Shape);
    // Builders can finish without an error and still leave inconsistent topology, so the finished
    // shape is checked before it is handed on.
    if (!BRepCheck_Analyzer(shape).IsValid()) throw std::runtime_error("the model is not valid");
    return shape;
  } catch (const Standard_Failure& failure) {
    // Failures of the modelling library and the errors thrown above leave here as one kind of
    // exception with the part's name in front, so callers need a single handler.
    throw std::runtime_error(part.Name + ": " + failure.GetMessageString());
  } catch (const std::exception& e) {
    throw std::runtime_error(part.Name + ": " + e.what());
  }
}

void SetUpStepExchange() {
  static std::once_flag once;
  // Init also registers the write.step parameters, so it has to run before WriteStep sets them. If
  // it throws, call_once leaves the flag open and the next call tries again.
  std::call_once(once, [] {
#ifdef ZV_LEAK_CHECKED
    // What the set-up allocates lives until the process ends. Leak reports are switched off for
    // this scope only, so later leaks still show.
    __lsan::ScopedDisabler setUpOnly;
#endif
    STEPControl_Controller::Init();
  });
}

bool WriteStep(const TopoDS_Shape& shape, const std::string& productName, const std::string& path, std::string& error) {
  try {
    SetUpStepExchange();
    STEPControl_Writer writer;
    // These settings are shared by the whole process and read during the transfer, so they are set
    // before it on each call, and calls must not overlap, or one file could get another's product
    // name.
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("write.step.product.name", productName.c_str());
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) {
      error = path + ": the shape could not be translated to STEP";
      return false;
    }
    if (writer.Write(path.c_str()) != IFSelect_RetDone) {
      error = path + ": cannot be written";
      return false;
    }
    return true;
  } catch (const Standard_Failure& failure) {
    error = path + ": " + failure.GetMessageString();
    return false;
  }
}

std::string FiguresJson() {
  std::ostringstream out;
  out << "{\n  \"units\": \"mm\",\n  \"k_neutral_layer\": " << Number(KNeutralLayer) << ",\n  \"parts\": [\n";
  const auto& parts = SampleParts();
  for (size_t i = 0; i < parts.size(); ++i) {
    const TSheetPart& part = parts[i];
    const TPartFigures& f = part.Figures;
    // The figures come from the part's stored data and are not measured on the built model. The
    // file name must be formed as in WriteSampleParts, or the entry would point to a file that
    // does not exist.
    out << "    {\"name\": " << Quoted(part.Name) << ", \"file\": " << Quoted(part.Name + ".step")
        << ", \"kind\": " << Quoted(KindName(part.Shape)) << ", \"description\": " << Quoted(part.Description) << ",\n"
        << "     \"thickness\": " << Number(f.Thickness) << ", \"volume\": " << Number(f.Volume)
        << ", \"area\": " << Number(f.Area) << ", \"top_face_area\": " << Number(f.TopFaceArea)
        << ", \"upper_side_area\": " << Number(f.UpperSideArea) << ",\n"
        << "     \"bend_radii\": " << Numbers(f.BendRadii) << ", \"radii\": " << Numbers(f.Radii)
        << ", \"outline_perimeter\": " << Number(f.OutlinePerimeter) << ", \"cut_length\": " << Number(f.CutLength)
        << ", \"blank_area\": " << Number(f.BlankArea) << ", \"blank_size\": " << Number(f.BlankSize) << ",\n"
        << "     \"faces\": {\"total\": " << f.Faces.Total << ", \"planar\": " << f.Faces.Planar
        << ", \"cylindrical\": " << f.Faces.Cylindrical << ", \"toroidal\": " << f.Faces.Toroidal << "},\n"
        << "     \"box\": " << Numbers({f.Box.XMin, f.Box.YMin, f.Box.ZMin, f.Box.XMax, f.Box.YMax, f.Box.ZMax}) << "}"
        << (i + 1 < parts.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
  return out.str();
}

bool WriteSampleParts(const std::string& dir, std::string& error) {
  std::error_code ec;
  // A directory that already exists is not an error here, so the output can be written again over
  // an earlier one.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir + ": cannot be created: " + ec.message();
    return false;
  }
  for (const TSheetPart& part : SampleParts()) {
    TopoDS_Shape shape;
    try {
      shape = BuildSheetPart(part);
    } catch (const std::exception& e) {
      // The message already names the part, because BuildSheetPart puts it in front. The first
      // failure ends the run; STEP files written before it stay, and the figures are not written.
      error = e.what();
      return false;
    }
    if (!WriteStep(shape, part.Name, dir + "/" + part.Name + ".step", error)) return false;
  }
  const std::string path = dir + "/figures.json";
  // Binary mode keeps the line ends the same on all platforms.
  std::ofstream out(path, std::ios::binary);
  out << FiguresJson();
  // A failed open makes the output and the flush fail as well, so this one test covers opening and
  // writing. Without the flush, an error in the last buffered part would show only on closing,
  // after success had been returned.
  if (!out.flush()) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace SheetParts
