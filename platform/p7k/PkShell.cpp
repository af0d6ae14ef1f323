// Sheets and shells: one-face sheets, solids of face shells, patches, ruled
// shells and silhouettes.
#include "platform/p7k/PkShell.h"

#include "platform/p7k/PkBuildImpl.h"
#include "platform/p7k/PkSweepImpl.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepFill_Filling.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>

// ---- Sheets of one face, solids of shells ---------------------------------------------------

PkResultType SurfaceShell(const PkSurface& surface, const PkSNameMaker& names, PkSolid*& result) {
  PkOperation operation("SurfaceShell");
  result = nullptr;
  // The failure code is set first, so leaving the lambda early reports rt_FaceError with a null
  // result; only the last step sets rt_Success.
  PkResultType res = rt_FaceError;
  PkGuard([&] {
    TopoDS_Face face = surface.Impl().face;
    if (face.IsNull()) {
      // Without a face of its own the surface is cut to its full parameter rectangle. The last
      // argument is the tolerance for spotting degenerate edges, such as one shrunk to a pole.
      BRepBuilderAPI_MakeFace mf(surface.Impl().surface, surface.GetUMin(), surface.GetUMax(), surface.GetVMin(),
                                 surface.GetVMax(), Precision::Confusion());
      if (!mf.IsDone()) return;
      face = mf.Face();
    }
    std::vector<TopoDS_Face> faces{face};
    const TopoDS_Shape body = PkBuildBody(faces);
    result = PkTopoAccess::NewSolid(body, faces);
    result->GetFace(0)->SetName(names.MakeName({1}));
    res = rt_Success;
  });
  return operation.Done(res);
}

void SetShellNames(PkFaceShell& shell, const PkNameMaker& names) {
  for (std::size_t i = 0; i < shell.GetFacesCount(); ++i) {
    PkFace* f = shell.GetFace(i);
    // The number is the face's position, not a count of the faces named here: with history copied,
    // if only the second of three faces lacks a name, it gets [.., 800, 1].
    if (f->GetName().IsEmpty() || !names.IsCopyHistory()) f->SetName(names.MakeName({800, static_cast<SimpleName>(i)}));
  }
}

PkSolid* CreateSolid(PkFaceShell& shell, const PkSNameMaker& names) {
  if (shell.GetFacesCount() == 0) return nullptr;
  // PkSolid::SetShell overwrites the shell's owner, so adopting a shell that already has a body
  // would take it from that body. Hence the copy. A free shell is used as it stands, so the caller
  // sees its faces reoriented and renamed.
  PkFaceShell* s = shell.GetOwnerSolid() ? shell.Duplicate() : &shell;
  s->MakeRight();
  auto* solid = new PkSolid(s, nullptr);
  SetShellNames(*s, names);
  return solid;
}

// ---- Patches ----------------------------------------------------------------------------------

PkPatchCurve::PkPatchCurve(const PkCurve3D& curve, const PkMatrix3D& m) : curve_(curve.Duplicate()) {
  // This reference is the one the destructor drops. The matrix is applied to the duplicate, so the
  // caller's curve stays where it was.
  curve_->AddRef();
  if (!m.IsIdentity(0)) curve_->Transform(m);
}

PkPatchCurve::~PkPatchCurve() { PkRefItem::DropRef(curve_); }

PkPatchShellParams::PkPatchShellParams(const RPArray<PkPatchCurve>& cs, const PatchValues& v, const PkSNameMaker& n)
    : values(v), names(n) {
  // Null entries are left out here, which lets PatchShell dereference each entry of `curves`
  // without a test.
  for (PkPatchCurve* c : cs)
    if (c) {
      c->AddRef();
      curves.push_back(c);
    }
}

PkPatchShellParams::~PkPatchShellParams() {
  for (PkPatchCurve* c : curves) PkRefItem::DropRef(c);
}

namespace {

// Signed area of a wire about a plane's normal (in the wire's order).
double SignedArea(const TopoDS_Wire& w, const gp_Pln& pln) {
  // Sums the cross products of successive points and halves the total. The square (0,0), (1,0),
  // (1,1), (0,1) adds up to 2 and gives 1; run the other way round it gives -1. PatchShell uses
  // only the sign, so chords are close enough for curved edges.
  double a = 0.0;
  bool first = true;
  double px = 0, py = 0, sx = 0, sy = 0;
  for (BRepTools_WireExplorer ex(w); ex.More(); ex.Next()) {
    double f, l;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(ex.Current(), f, l);
    // An edge may have no 3D curve, as degenerate ones do; it adds no points.
    if (c.IsNull()) continue;
    const bool rev = ex.Orientation() == TopAbs_REVERSED;
    for (int i = 0; i <= 32; ++i) {
      // A reversed edge is sampled from its last parameter to its first, so the points follow the
      // wire's direction. Without this the terms of such an edge would count with the wrong sign.
      const double t = rev ? l - (l - f) * i / 32.0 : f + (l - f) * i / 32.0;
      double x, y;
      ElSLib::Parameters(pln, c->Value(t), x, y);
      if (first) {
        sx = x, sy = y, first = false;
      } else {
        // Where an edge starts at the end of the one before, the repeated point adds nothing, as
        // the cross product of equal points is zero.
        a += px * y - x * py;
      }
      px = x, py = y;
    }
  }
  // Joins the last point back to the first, which the loop does not do; it adds zero when the two
  // coincide.
  a += px * sy - sx * py;
  return 0.5 * a;
}

// Area enclosed by a planar wire.
double WireArea(const TopoDS_Wire& w) {
  // The flag accepts flat wires only, so a loop that is not flat counts as area 0 and ranks behind
  // any flat loop that encloses something.
  BRepBuilderAPI_MakeFace mf(w, Standard_True);
  if (!mf.IsDone()) return 0.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(mf.Face(), props);
  return std::fabs(props.Mass());
}

}  // namespace

PkResultType PatchShell(const PkPatchShellParams& params, PkSolid*& result) {
  PkOperation operation("PatchShell");
  result = nullptr;
  PkResultType res = rt_Error;
  PkGuard([&] {
    // Chain the curves into closed loops.
    RPArray<PkCurve3D> curves;
    std::vector<PkCurve3D*> owned;
    for (PkPatchCurve* c : params.curves) curves.Add(const_cast<PkCurve3D*>(&c->GetCurve()));
    RPArray<PkContour3D> chains;
    // The same 1e-3 is used for chaining and for building the wires below, so both steps judge
    // gaps by one measure.
    if (!CreateContours(curves, 1e-3, chains)) {
      res = rt_ContourError;
      return;
    }
    std::vector<TopoDS_Wire> wires;
    bool closed = true;
    for (PkContour3D* c : chains) {
      const TopoDS_Wire w = PkMakeSpaceWire(*c, 1e-3);
      // One chain that is open or gives no wire fails the whole patch, even if the others close.
      closed = closed && !w.IsNull() && w.Closed();
      if (!w.IsNull()) wires.push_back(w);
    }
    for (PkContour3D* c : chains) delete c;
    if (!closed || wires.empty()) {
      res = rt_ContourError;
      return;
    }
    // The outer loop encloses the most.
    std::vector<double> areas;
    for (const TopoDS_Wire& w : wires) areas.push_back(WireArea(w));
    // On equal areas the first loop wins, also when all are 0 because none is flat. Every other
    // loop is then taken as a hole of this one.
    const std::size_t outer = static_cast<std::size_t>(std::max_element(areas.begin(), areas.end()) - areas.begin());
    TopoDS_Face face;
    BRepBuilderAPI_MakeFace planar(wires[outer], Standard_True);
    // ts_none and ts_plane take the same path: a plane if the outer loop is flat, else the
    // filling. Only ts_filling skips the plane for a flat loop.
    if (params.values.type != ts_filling && planar.IsDone()) {
      const gp_Pln pln = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(planar.Face()))->Pln();
      const double outerSign = SignedArea(wires[outer], pln);
      for (std::size_t i = 0; i < wires.size(); ++i) {
        if (i == outer) continue;
        // A hole runs against the outer loop.
        TopoDS_Wire h = wires[i];
        // Equal signs mean both loops turn the same way: with an outer area of 100, a hole of 4 is
        // reversed, while one of -4 is left alone. Comparing signs also works when the outer loop
        // itself is negative.
        if ((SignedArea(h, pln) > 0) == (outerSign > 0)) h.Reverse();
        planar.Add(h);
      }
      face = planar.Face();
    } else {
      BRepFill_Filling fill;
      // The outer loop's edges alone bound the filling. C0 asks it to pass through them, with no
      // condition on tangency.
      for (TopExp_Explorer ex(wires[outer], TopAbs_EDGE); ex.More(); ex.Next())
        fill.Add(TopoDS::Edge(ex.Current()), GeomAbs_C0, Standard_True);
      fill.Build();
      if (!fill.IsDone()) return;
      face = fill.Face();
    }
    if (face.IsNull()) return;
    std::vector<TopoDS_Face> faces{face};
    const TopoDS_Shape body = PkBuildBody(faces);
    result = PkTopoAccess::NewSolid(body, faces);
    result->GetFace(0)->SetName(params.names.MakeName({1}));
    res = rt_Success;
  });
  return operation.Done(res);
}

// ---- Ruled shells -------------------------------------------------------------------------------

RuledSurfaceValues::RuledSurfaceValues(const RuledSurfaceValues& o)
    : curve1(o.curve1 ? o.curve1->Duplicate() : nullptr),
      curve2(o.curve2 ? o.curve2->Duplicate() : nullptr),
      checkSelfInt(o.checkSelfInt),
      joinByVertices(o.joinByVertices) {
  // Each copy owns its own duplicates, so the destructors of the original and the copy drop
  // separate references. PkRuledShellParams relies on this when it stores the values it is given.
  if (curve1) curve1->AddRef();
  if (curve2) curve2->AddRef();
}

RuledSurfaceValues::~RuledSurfaceValues() {
  PkRefItem::DropRef(curve1);
  PkRefItem::DropRef(curve2);
}

bool RuledSurfaceValues::Init(const PkCurve3D& c1, const PkCurve3D& c2, const SArray<double>&, const SArray<double>&,
                              bool joinVertices, bool selfInt) {
  // Init may be called again: the references to the earlier curves are dropped before the pointers
  // are replaced.
  PkRefItem::DropRef(curve1);
  PkRefItem::DropRef(curve2);
  curve1 = c1.Duplicate();
  curve2 = c2.Duplicate();
  curve1->AddRef();
  curve2->AddRef();
  joinByVertices = joinVertices;
  checkSelfInt = selfInt;
  return true;
}

PkResultType RuledShell(const PkRuledShellParams& params, PkSolid*& result) {
  PkOperation operation("RuledShell");
  result = nullptr;
  if (!params.values.curve1 || !params.values.curve2) return operation.Done(rt_ParameterError);
  PkResultType res = rt_Error;
  PkGuard([&] {
    const TopoDS_Wire w1 = PkMakeSpaceWire(*params.values.curve1, 1e-3);
    const TopoDS_Wire w2 = PkMakeSpaceWire(*params.values.curve2, 1e-3);
    if (w1.IsNull() || w2.IsNull()) return;
    // The flags ask for a shell rather than a solid, and for ruled faces rather than a smooth
    // approximation.
    BRepOffsetAPI_ThruSections thru(Standard_False, Standard_True);
    // With the check off, the wires are not recut or given new start points to match each other.
    // The edges of `w1` thus stay the keys by which GeneratedFace is asked below.
    thru.CheckCompatibility(Standard_False);
    thru.AddWire(w1);
    thru.AddWire(w2);
    thru.Build();
    if (!thru.IsDone()) return;
    PkResultBuilder rb;
    std::int64_t k = 0;
    // `k` advances in the loop header, so a skipped edge still uses up its number: if the second
    // of three edges gives no face, the faces are named 0 and 2. A face already recorded keeps the
    // origin from its first edge.
    for (TopExp_Explorer ex(w1, TopAbs_EDGE); ex.More(); ex.Next(), ++k) {
      const TopoDS_Shape f = thru.GeneratedFace(ex.Current());
      if (f.IsNull() || f.ShapeType() != TopAbs_FACE || rb.Find(f)) continue;
      PkFaceOrigin o;
      o.key = {k};
      o.name = params.names.MakeName({1, static_cast<SimpleName>(k)});
      rb.Set(f, o);
    }
    std::vector<TopoDS_Face> faces = PkTopoAccess::FacesOf(thru.Shape());
    const TopoDS_Shape body = PkBuildBody(faces);
    result = rb.Make(body, params.names);
    res = rt_Success;
  });
  return operation.Done(res);
}

// ---- Silhouettes ----------------------------------------------------------------------------------

PkResultType SilhouetteCurve(const PkSurface& surface, const PkVector3D& direction, bool, RPArray<PkCurve3D>& curves,
                             VERSION) {
  if (surface.IsPlanar()) return rt_Success;
  auto cyl = Handle(Geom_CylindricalSurface)::DownCast(surface.Impl().surface);
  if (cyl.IsNull()) return rt_NotSupported;
  const gp_Ax3 ax = cyl->Position();
  const PkVector3D x = ToPkV(ax.XDirection()), y = ToPkV(ax.YDirection()), z = ToPkV(ax.Direction());
  PkVector3D d = direction;
  // Along the axis the normal is across the view everywhere, so no single line stands out. The
  // zero test must come before Normalize.
  if (d.IsZero() || d.Colinear(z)) return rt_Success;
  d.Normalize();
  // The normal cos u X + sin u Y is across d where dX cos u + dY sin u = 0.
  const double base = std::atan2(-(d * x), d * y);
  const double u0 = surface.GetUMin(), u1 = surface.GetUMax();
  // Solutions repeat every PI. As `base` lies within -PI to PI, four steps either way cover at
  // least -3 PI to 3 PI. For `d` along X and a range of 0 to 2 PI, k = 1 and k = 2 give PI/2 and 3
  // PI/2.
  for (int k = -4; k <= 4; ++k) {
    const double u = base + k * Math::PI;
    // The slack keeps a line that lies on the border of the range when rounding puts it just
    // outside.
    if (u < u0 - 1e-9 || u > u1 + 1e-9) continue;
    const PkCartPoint3D a = surface.PointOn(u, surface.GetVMin());
    const PkCartPoint3D b = surface.PointOn(u, surface.GetVMax());
    if (a.DistanceToPoint(b) > Math::metricRegion) curves.Add(new PkLineSegment3D(a, b));
  }
  return rt_Success;
}
