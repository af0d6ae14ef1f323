// The API views of a body's topology: faces and edges with their surfaces
// and curves, vertices, the body and the face as features of their
// topology, the feature that made a body, and construction planes and
// sketches.
#include "platform/zrapi/model3d/TopologyImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/operations/OperationsImpl.h"

namespace zrapi::detail {

namespace {

// A list that holds o3d_unknown asks for everything, so {o3d_unknown} makes this true for faces
// and edges alike, while {o3d_edge} makes it false for o3d_face. An empty list asks for nothing,
// and the callers then return no objects.
bool Wants(const std::vector<zrObj3dTypeEnum>& types, zrObj3dTypeEnum t) {
  return std::find(types.begin(), types.end(), t) != types.end() ||
         std::find(types.begin(), types.end(), o3d_unknown) != types.end();
}

// Gives the journal form of a type list: the enum values as numbers with single spaces between
// them, in the caller's order. Values 1 and 2 become "[1 2]", and an empty list becomes "[]".
std::string TypeList(const std::vector<zrObj3dTypeEnum>& types) {
  std::string list;
  for (zrObj3dTypeEnum t : types) {
    if (!list.empty()) list += ' ';
    list += std::to_string(t);
  }
  return "[" + list + "]";
}

// The minimum corner goes to the first three outputs and the maximum corner to the last three.
// BoxText writes the same order, so a journal line can be compared directly with what the caller
// received.
void SetBox(const PkCube& b, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) {
  x1 = b.pmin.x, y1 = b.pmin.y, z1 = b.pmin.z;
  x2 = b.pmax.x, y2 = b.pmax.y, z2 = b.pmax.z;
}

std::string BoxText(const PkCube& b) {
  return JournalNumber(b.pmin.x) + " " + JournalNumber(b.pmin.y) + " " + JournalNumber(b.pmin.z) + " " +
         JournalNumber(b.pmax.x) + " " + JournalNumber(b.pmax.y) + " " + JournalNumber(b.pmax.z);
}

}  // namespace

// The factor for a length unit, raised to the power of the dimension: measure 2 gives 0.1 at power
// 1 and 0.01 at power 2. A measure other than 1, 2 or 3 has unit 0, so at a positive power the
// scaled result becomes 0 instead of the call failing.
double MeasureScale(int measure, int power) {
  const double unit = measure == 1 ? 1.0 : measure == 2 ? 0.1 : measure == 3 ? 0.001 : 0.0;
  return std::pow(unit, power);
}

// Goes from a body to its feature in two steps: the tree's record for the body gives the owner's
// number, then the features are searched for the one whose Local() equals it. Null comes back for
// a null body, a body without a part or document, a part that has no tree yet, and an owner that
// no feature matches. The body, face, edge and vertex all answer GetParentFeature through this.
IFeaturePtr FeatureOfBody(BodyObject* body) {
  if (!body || !body->Part() || !body->OwnerDocument()) return nullptr;
  FeatureTree* tree = body->Part()->TreeIfAny();
  ThreadRecord* t = tree ? tree->FindBody(body) : nullptr;
  // Owner 0 means that no feature is recorded for the body, so it must not be looked up as if it
  // were a feature's number.
  if (!t || t->Owner == 0) return nullptr;
  for (const auto& f : tree->Features())
    if (f && f->Local() == t->Owner) return IFeaturePtr(static_cast<IFeature*>(f.Get()));
  return nullptr;
}

// The members of IFeature that the topology of a body answers alike: it is
// never excluded, always valid, has no variables and is never rolled back.
#define ZR_TOPOLOGY_FEATURE(Class)                                                \
  bool Class::GetExcluded() {                                                     \
    Rec(IFeature::Name, "GetExcluded");                                           \
    return false;                                                                 \
  }                                                                               \
  void Class::SetExcluded(bool excluded) {                                        \
    Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)});                  \
  }                                                                               \
  int Class::GetValid() {                                                         \
    Rec(IFeature::Name, "GetValid");                                              \
    return 1;                                                                     \
  }                                                                               \
  std::vector<IVariablePtr> Class::GetVariables(bool, bool) {                     \
    Rec(IFeature::Name, "GetVariables");                                          \
    return {};                                                                    \
  }                                                                               \
  IVariablePtr Class::GetVariable(bool, bool, const std::wstring& name) {         \
    Rec(IFeature::Name, "GetVariable", {JournalText(name)});                      \
    return nullptr;                                                               \
  }                                                                               \
  bool Class::GetRolledBack() {                                                   \
    Rec(IFeature::Name, "GetRolledBack");                                         \
    return false;                                                                 \
  }
// Both expansions only journal and answer with constants. SetExcluded keeps nothing, so
// GetExcluded still returns false after SetExcluded(true), and GetVariable returns null for every
// name.
ZR_TOPOLOGY_FEATURE(BodyObject)
ZR_TOPOLOGY_FEATURE(FaceObject)
#undef ZR_TOPOLOGY_FEATURE

// ------------------------------------------------------------------ the part

std::vector<IFeaturePtr> PartObject::GetSubFeatures(int level, bool withExcluded, bool rolledBack) {
  // The level is written to the journal but does not affect the selection: each level gets the
  // same flat list, in tree order.
  std::size_t e = Rec(IFeature::Name, "GetSubFeatures",
                      {std::to_string(level), JournalBool(withExcluded), JournalBool(rolledBack)});
  std::vector<IFeaturePtr> r;
  // TreeIfAny is asked so that a mere query copes with a part that has no tree: the answer is then
  // an empty list.
  if (!OwnerDocument() || !TreeIfAny()) return r;
  for (const auto& f : TreeIfAny()->Features()) {
    // The two filters are independent. A feature that is both excluded and rolled back is listed
    // only when both flags are true.
    if (!f || (!withExcluded && f->Excluded()) || (!rolledBack && f->RolledBack())) continue;
    r.push_back(IFeaturePtr(static_cast<IFeature*>(f.Get())));
  }
  Result(e, std::to_string(r.size()) + " features");
  return r;
}

// ------------------------------------------------------------------ the body

bool BodyObject::GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) {
  std::size_t e = Rec(Kind, "GetGabarit");
  // The order of the tests matters, since each one guards the pointer used by the next. On false
  // the six outputs keep the caller's values, so a caller must look at the result before reading
  // them.
  if (!OwnerDocument() || !solid_ || !solid_->GetShell() || solid_->GetFacesCount() == 0) {
    Result(e, "false");
    return false;
  }
  PkCube b;
  solid_->GetShell()->GetGabarit(b);
  SetBox(b, x1, y1, z1, x2, y2, z2);
  Result(e, BoxText(b));
  return true;
}

// Faces come first, then edges, each in the body's index order. Other types add nothing, so a list
// with only o3d_vertex gives an empty result.
TVOfMO BodyObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::size_t e = Rec(IFeature::Name, "GetSubObjects", {TypeList(types)});
  TVOfMO r;
  // Injected lets the host make this call fail on purpose. Anything but FailMode::Pass ends it
  // with an empty list, which the caller cannot tell from a body without matching objects.
  if (!OwnerDocument() || Injected(e, IFeature::Name, "GetSubObjects") != FailMode::Pass) return r;
  if (Wants(types, o3d_face))
    for (std::size_t i = 0; i < FaceCount(); ++i) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(Face(i))));
  if (Wants(types, o3d_edge))
    for (std::size_t i = 0; i < EdgeCount(); ++i) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(Edge(i))));
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

std::vector<IBodyPtr> BodyObject::GetBodies() {
  Rec(IFeature::Name, "GetBodies");
  if (!OwnerDocument()) return {};
  // A body seen as a feature has exactly one body, itself.
  return {IBodyPtr(static_cast<IBody*>(this))};
}

bool BodyObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  Result(e, "refused: a body goes with the feature that made it");
  return false;
}

IFeaturePtr BodyObject::GetParentFeature() {
  std::size_t e = Rec(IModelObject::Name, "GetParentFeature");
  IFeaturePtr f = FeatureOfBody(this);
  Result(e, JournalObject(f.Get()));
  return f;
}

// ------------------------------------------------------------------ a face

IMathSurface3DPtr FaceObject::GetSurface() {
  std::size_t e = Rec(Kind, "GetSurface");
  PkFace* f = Kernel();
  if (!f || !OwnerDocument()) {
    Result(e, "none");
    return nullptr;
  }
  // The caller gets a duplicate of the surface, so the returned object does not hold the face's
  // own one. SurfaceObject adds a reference in its constructor and drops it in its destructor.
  Ref<SurfaceObject> s = Make<SurfaceObject>(HostPtr(), f->GetSurface().Duplicate());
  return IMathSurface3DPtr(static_cast<IMathSurface3D*>(s.Get()));
}

bool FaceObject::GetOrientation() {
  std::size_t e = Rec(Kind, "GetOrientation");
  PkFace* f = Kernel();
  // A face whose kernel face is gone answers true, the same as a face with the same sense as its
  // surface. The result alone therefore does not show that the face still exists.
  bool r = f ? f->IsSameSense() : true;
  Result(e, JournalBool(r));
  return r;
}

bool FaceObject::IsPlanar() {
  std::size_t e = Rec(Kind, "IsPlanar");
  PkFace* f = Kernel();
  bool r = f && f->IsPlanar();
  Result(e, JournalBool(r));
  return r;
}

namespace {

// Accepts a null face and answers false, so the callers can pass Kernel() unchecked.
bool SurfaceIs(PkFace* f, PkeSurfaceType t) { return f && f->GetSurface().IsA() == t; }

}  // namespace

bool FaceObject::IsCylinder() {
  std::size_t e = Rec(Kind, "IsCylinder");
  bool r = SurfaceIs(Kernel(), st_CylinderSurface);
  Result(e, JournalBool(r));
  return r;
}

bool FaceObject::IsCone() {
  std::size_t e = Rec(Kind, "IsCone");
  bool r = SurfaceIs(Kernel(), st_ConeSurface);
  Result(e, JournalBool(r));
  return r;
}

// The kernel face lists kernel edges, and each one is translated into the EdgeObject that the body
// already holds. Two neighbouring faces therefore return the same object for their common edge,
// and a caller can compare edges by identity.
TVOfMO FaceObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::size_t e = Rec(IFeature::Name, "GetSubObjects", {TypeList(types)});
  TVOfMO r;
  PkFace* f = Kernel();
  if (!f || !OwnerDocument() || Injected(e, IFeature::Name, "GetSubObjects") != FailMode::Pass) return r;
  if (Wants(types, o3d_edge)) {
    RPArray<PkCurveEdge> edges;
    f->GetEdges(edges);
    for (PkCurveEdge* k : edges) {
      for (std::size_t i = 0; i < body_->EdgeCount(); ++i) {
        EdgeObject* g = body_->Edge(i);
        // Edges are matched by kernel pointer, not by geometry. A kernel edge for which the body
        // has no EdgeObject is left out of the result. Each kernel edge costs a walk over the
        // body's edges, which ends at the first match.
        if (g && g->Kernel() == k) {
          r.push_back(IModelObjectPtr(static_cast<IModelObject*>(g)));
          break;
        }
      }
    }
  }
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

std::vector<IBodyPtr> FaceObject::GetBodies() {
  Rec(IFeature::Name, "GetBodies");
  if (!body_ || !OwnerDocument()) return {};
  return {IBodyPtr(static_cast<IBody*>(body_))};
}

bool FaceObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  Result(e, "refused: a face goes with its body");
  return false;
}

IFeaturePtr FaceObject::GetParentFeature() {
  std::size_t e = Rec(IModelObject::Name, "GetParentFeature");
  IFeaturePtr f = FeatureOfBody(body_);
  Result(e, JournalObject(f.Get()));
  return f;
}

// ----------------------------------------------------------------- an edge

IMathCurve3DPtr EdgeObject::GetCurve() {
  std::size_t e = Rec(Kind, "GetCurve");
  PkCurveEdge* k = Kernel();
  // Without a kernel edge or a document no curve is made, and MakeCurve itself may give none. All
  // these cases end in the same null answer below, which also keeps null out of CurveObject, whose
  // constructor uses the pointer at once.
  PkCurve3D* c = k && OwnerDocument() ? k->MakeCurve() : nullptr;
  if (!c) {
    Result(e, "none");
    return nullptr;
  }
  Ref<CurveObject> o = Make<CurveObject>(HostPtr(), c);
  return IMathCurve3DPtr(static_cast<IMathCurve3D*>(o.Get()));
}

IVertexPtr EdgeObject::GetVertex(bool start) {
  std::size_t e = Rec(Kind, "GetVertex", {JournalBool(start)});
  PkCurveEdge* k = Kernel();
  // A closed edge, such as a whole circle, answers none for both ends.
  const PkVertex* v = k && OwnerDocument() && !k->IsClosed() ? (start ? k->GetBegVertex() : k->GetEndVertex()) : nullptr;
  if (!v) {
    Result(e, "none");
    return nullptr;
  }
  // The coordinates are copied into the new vertex object, and its GetPoint answers from that copy
  // instead of asking the kernel vertex again. Each call makes a new object, so two requests for
  // the same end give different ones.
  const PkCartPoint3D p = v->GetCartPoint();
  Ref<VertexObject> o = Make<VertexObject>(HostPtr(), body_, std::array<double, 3>{p.x, p.y, p.z}, v);
  return IVertexPtr(static_cast<IVertex*>(o.Get()));
}

namespace {

/// 1: the edge is a whole circle, 2: an arc of one, 0: neither.
int CircleForm(PkCurveEdge* k) {
  const PkCurve3D* c = k ? k->GetCurve() : nullptr;
  // The radius is tested as well as the type, because a ct_Arc curve without a positive radius
  // counts as an ellipse here, as it does in CurveObject::Form. Such an edge is neither a circle
  // nor an arc.
  if (!c || c->IsA() != ct_Arc || c->GetRadius() <= 0) return 0;
  return c->IsClosed() ? 1 : 2;
}

}  // namespace

bool EdgeObject::IsCircle() {
  std::size_t e = Rec(Kind, "IsCircle");
  // IsCircle and IsArc exclude each other: a whole circle has form 1 and only a part of one has
  // form 2. Code that wants any circular edge must ask both.
  bool r = CircleForm(Kernel()) == 1;
  Result(e, JournalBool(r));
  return r;
}

bool EdgeObject::IsArc() {
  std::size_t e = Rec(Kind, "IsArc");
  bool r = CircleForm(Kernel()) == 2;
  Result(e, JournalBool(r));
  return r;
}

bool EdgeObject::IsStraight() {
  std::size_t e = Rec(Kind, "IsStraight");
  PkCurveEdge* k = Kernel();
  bool r = k && k->IsStraight();
  Result(e, JournalBool(r));
  return r;
}

IFeaturePtr EdgeObject::GetParentFeature() {
  std::size_t e = Rec(IModelObject::Name, "GetParentFeature");
  IFeaturePtr f = FeatureOfBody(body_);
  Result(e, JournalObject(f.Get()));
  return f;
}

// --------------------------------------------------------------- a vertex

void VertexObject::GetPoint(double& x, double& y, double& z) {
  Rec(Kind, "GetPoint");
  // There is no document check: the point is the one stored when the vertex was made, and it can
  // still be read after the document is gone.
  x = point_[0], y = point_[1], z = point_[2];
}

zrObj3dTypeEnum VertexObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_vertex;
}

std::wstring VertexObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  // A vertex keeps no name. SetName only journals the text, so the name reads as empty afterwards
  // too.
  return {};
}

void VertexObject::SetName(const std::wstring& name) { Rec(IModelObject::Name, "SetName", {JournalText(name)}); }

bool VertexObject::Update() {
  Rec(IModelObject::Name, "Update");
  // Nothing is rebuilt: the result only tells whether the vertex still has a document.
  return OwnerDocument() != nullptr;
}

IPartPtr VertexObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(body_ && OwnerDocument() ? static_cast<IPart*>(body_->Part()) : nullptr);
}

IFeaturePtr VertexObject::GetParentFeature() {
  Rec(IModelObject::Name, "GetParentFeature");
  return FeatureOfBody(body_.Get());
}

DocumentObject* VertexObject::OwnerDocument() { return body_ ? body_->OwnerDocument() : nullptr; }

// ----------------------------------------------------------------- a curve

CurveObject::CurveObject(std::shared_ptr<HostState> host, PkCurve3D* curve) : Object(std::move(host)), curve_(curve) {
  // This reference keeps the curve alive for as long as the API object lives, and the destructor
  // drops it. The pointer must not be null, since neither the constructor nor the methods check
  // it.
  curve_->AddRef();
}

CurveObject::~CurveObject() { PkRefItem::DropRef(curve_); }

double CurveObject::GetParamMin() {
  Rec(Kind, "GetParamMin");
  return curve_->GetTMin();
}

double CurveObject::GetParamMax() {
  Rec(Kind, "GetParamMax");
  return curve_->GetTMax();
}

void CurveObject::GetPoint(double t, double& x, double& y, double& z) {
  Rec(Kind, "GetPoint", {JournalNumber(t)});
  const PkCartPoint3D p = curve_->PointOn(t);
  x = p.x, y = p.y, z = p.z;
}

void CurveObject::GetTangent(double t, double& x, double& y, double& z) {
  Rec(Kind, "GetTangent", {JournalNumber(t)});
  PkVector3D v;
  curve_->Tangent(t, v);
  x = v.x, y = v.y, z = v.z;
}

void CurveObject::GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) {
  std::size_t e = Rec(Kind, "GetGabarit");
  const PkCube b = curve_->GetGabarit();
  SetBox(b, x1, y1, z1, x2, y2, z2);
  Result(e, BoxText(b));
}

double CurveObject::GetLength(int measure) {
  std::size_t e = Rec(Kind, "GetLength", {std::to_string(measure)});
  // The kernel length is multiplied by the factor of the requested unit: a length of 50 gives 50
  // for measure 1, 5 for measure 2 and 0.05 for measure 3. An unknown measure gives 0.
  double l = curve_->GetMetricLength() * MeasureScale(measure, 1);
  Result(e, JournalNumber(l));
  return l;
}

// Projects the point on the curve, then evaluates the curve at the found parameter to see whether
// the point really lies there. With ext the projection may also use the curve's extension.
bool CurveObject::GetParamByPoint(double x, double y, double z, double& t, bool ext) {
  std::size_t e = Rec(Kind, "GetParamByPoint", {JournalNumber(x), JournalNumber(y), JournalNumber(z), JournalBool(ext)});
  const PkCartPoint3D p(x, y, z);
  double found = 0;
  // A projection alone is not enough, since a point far from the curve can have one too. A point
  // 1e-7 away is accepted and one 1e-5 away is refused. The parameter is kept in a local until
  // both tests pass, so t is unchanged on false.
  if (!curve_->NearPointProjection(p, found, ext) || curve_->PointOn(found).DistanceToPoint(p) > 1e-6) {
    Result(e, "false");
    return false;
  }
  t = found;
  Result(e, JournalNumber(t));
  return true;
}

// The five forms: 0 line, 1 circle or arc, 2 ellipse, 3 B-spline, 4 other.
bool CurveObject::Form(const char* member, int form) {
  // The journal entry carries the name of the public member that was called, not Form, so each of
  // the five questions can be told apart there.
  std::size_t e = Rec(Kind, member);
  int f = 4;
  switch (curve_->IsA()) {
    case ct_Line:
    case ct_LineSegment: f = 0; break;
    // An arc curve can also describe an ellipse, and only a positive radius marks it as circular.
    // With radius 0 the form is 2, so IsEllipse is true and IsCircleOrArc is false.
    case ct_Arc: f = curve_->GetRadius() > 0 ? 1 : 2; break;
    case ct_Ellipse: f = 2; break;
    case ct_Nurbs: f = 3; break;
    default: f = 4; break;
  }
  Result(e, JournalBool(f == form));
  return f == form;
}

bool CurveObject::IsLineSeg() { return Form("IsLineSeg", 0); }
bool CurveObject::IsCircleOrArc() { return Form("IsCircleOrArc", 1); }
bool CurveObject::IsEllipse() { return Form("IsEllipse", 2); }
bool CurveObject::IsNurbs() { return Form("IsNurbs", 3); }
bool CurveObject::IsOther() { return Form("IsOther", 4); }

int CurveObject::GetCurveType() {
  std::size_t e = Rec(Kind, "GetCurveType");
  // Sorts the curve types by the same rules as Form, including the radius test for ct_Arc. A
  // change to one must be made in the other, or GetCurveType would contradict the Is... members.
  int t = zrCurve3DOther;
  switch (curve_->IsA()) {
    case ct_Line:
    case ct_LineSegment: t = zrCurve3DLineSeg; break;
    case ct_Arc: t = curve_->GetRadius() > 0 ? zrCurve3DArc : zrCurve3DEllipse; break;
    case ct_Ellipse: t = zrCurve3DEllipse; break;
    case ct_Nurbs: t = zrCurve3DNurbs; break;
    default: break;
  }
  Result(e, std::to_string(t));
  return t;
}

double CurveObject::GetRadius() {
  std::size_t e = Rec(Kind, "GetRadius");
  // Curves other than ct_Arc answer 0, so 0 means that there is no radius and is not an error.
  double r = curve_->IsA() == ct_Arc ? curve_->GetRadius() : 0.0;
  Result(e, JournalNumber(r));
  return r;
}

// --------------------------------------------------------------- a surface

SurfaceObject::SurfaceObject(std::shared_ptr<HostState> host, PkSurface* surface)
    : Object(std::move(host)), surface_(surface) {
  // Paired with the DropRef in the destructor, as for a curve. It also takes hold of the surfaces
  // that GetSurface of a face or a plane creates just for this object.
  surface_->AddRef();
}

SurfaceObject::~SurfaceObject() { PkRefItem::DropRef(surface_); }

void SurfaceObject::GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) {
  std::size_t e = Rec(Kind, "GetGabarit");
  const PkCube& b = surface_->GetGabarit();
  SetBox(b, x1, y1, z1, x2, y2, z2);
  Result(e, BoxText(b));
}

bool SurfaceObject::GetParamUV(double x, double y, double z, double& u, double& v, int mode) {
  std::size_t e = Rec(Kind, "GetParamUV",
                      {JournalNumber(x), JournalNumber(y), JournalNumber(z), std::to_string(mode)});
  // Mode 0 lets the projection use the surface's extension, and every other mode keeps it off.
  // Unlike CurveObject::GetParamByPoint, there is no distance test, so true means that a
  // projection was found, not that the point lies on the surface. The kernel writes u and v
  // directly.
  bool r = surface_->NearPointProjection(PkCartPoint3D(x, y, z), u, v, mode == 0);
  Result(e, JournalBool(r));
  return r;
}

void SurfaceObject::GetNormal(double u, double v, double& x, double& y, double& z) {
  Rec(Kind, "GetNormal", {JournalNumber(u), JournalNumber(v)});
  PkVector3D n;
  surface_->Normal(u, v, n);
  x = n.x, y = n.y, z = n.z;
}

bool SurfaceObject::IsPlanar() {
  std::size_t e = Rec(Kind, "IsPlanar");
  bool r = surface_->IsPlanar();
  Result(e, JournalBool(r));
  return r;
}

IPlacement3DPtr SurfaceObject::GetPlacement() {
  std::size_t e = Rec(Kind, "GetPlacement");
  PkPlacement3D p;
  // Not every surface has a placement. Such a surface gives null, and callers must be ready for
  // that.
  if (!surface_->GetPlacement(p)) {
    Result(e, "none");
    return nullptr;
  }
  // The kernel placement is copied into the host's own form, its origin and its X and Y axes. The
  // returned object is thus a snapshot without a link to the surface.
  Placement place;
  place.Origin = {p.GetOrigin().x, p.GetOrigin().y, p.GetOrigin().z};
  place.X = {p.GetAxisX().x, p.GetAxisX().y, p.GetAxisX().z};
  place.Y = {p.GetAxisY().x, p.GetAxisY().y, p.GetAxisY().z};
  Ref<PlacementObject> o = Make<PlacementObject>(HostPtr(), place);
  return IPlacement3DPtr(static_cast<IPlacement3D*>(o.Get()));
}

double SurfaceObject::GetRadius() {
  std::size_t e = Rec(Kind, "GetRadius");
  // The kind of surface is not checked here: PkSurfaceRadius decides what a surface without a
  // radius answers.
  double r = PkSurfaceRadius(*surface_);
  Result(e, JournalNumber(r));
  return r;
}

// ------------------------------------------------ planes and sketches

IMathSurface3DPtr PlaneObject::GetSurface() {
  Rec(Kind, "GetSurface");
  if (!OwnerDocument()) return nullptr;
  // The kernel plane is built anew on each call from the stored origin and axes, so each caller
  // gets a surface of its own. The new PkPlane goes straight to SurfaceObject, which holds the
  // reference to it.
  const PkCartPoint3D o(place_.Origin[0], place_.Origin[1], place_.Origin[2]);
  const PkVector3D x(place_.X[0], place_.X[1], place_.X[2]), y(place_.Y[0], place_.Y[1], place_.Y[2]);
  PkPlacement3D p;
  p.InitXY(o, x, y);
  Ref<SurfaceObject> s = Make<SurfaceObject>(HostPtr(), new PkPlane(p));
  return IMathSurface3DPtr(static_cast<IMathSurface3D*>(s.Get()));
}

zrObj3dTypeEnum PlaneObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_planeOffset;
}

std::wstring PlaneObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}

void PlaneObject::SetName(const std::wstring& name) {
  Rec(IModelObject::Name, "SetName", {JournalText(name)});
  // The name is kept in this object alone and is set even when the document is gone. No check for
  // an empty or duplicate name is made here.
  name_ = name;
}

bool PlaneObject::Update() {
  Rec(IModelObject::Name, "Update");
  return OwnerDocument() != nullptr;
}

IPartPtr PlaneObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_.Get()) : nullptr);
}

IModelObjectPtr SketchObject::GetPlaneObject() {
  std::size_t e = Rec(Kind, "GetPlaneObject");
  Result(e, JournalObject(on_.Get()));
  // The sketch hands out the very object it was placed on, not a copy, and only while its document
  // exists.
  return OwnerDocument() ? on_ : nullptr;
}

zrObj3dTypeEnum SketchObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_sketch;
}

std::wstring SketchObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}

void SketchObject::SetName(const std::wstring& name) {
  Rec(IModelObject::Name, "SetName", {JournalText(name)});
  name_ = name;
}

bool SketchObject::Update() {
  Rec(IModelObject::Name, "Update");
  return OwnerDocument() != nullptr;
}

IPartPtr SketchObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  // The document is checked as well as the pointer, so a sketch that outlives its document answers
  // null instead of its former part.
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_) : nullptr);
}

}  // namespace zrapi::detail
