// Bodies, history, wire and point frames, geometry instances and models.
#include "platform/p7k/PkTopoImpl.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>
#include <mutex>

// ---- Creators and history ----------------------------------------------------------------

PkSimpleCreator::PkSimpleCreator(PkFaceShell& shell, const PkSNameMaker& names, bool)
    : shell_(&shell), names_(names) {
  shell_->AddRef();
}

PkSimpleCreator::PkSimpleCreator(const PkSimpleCreator& other)
    : PkCreator(other), shell_(other.shell_), names_(other.names_) {
  shell_->AddRef();
}

PkSimpleCreator::~PkSimpleCreator() { PkRefItem::DropRef(shell_); }

PkTransactions::PkTransactions(const PkTransactions& other) { AssignCreators(other); }

PkTransactions::~PkTransactions() { DeleteCreators(); }

void PkTransactions::AddCreator(PkCreator* creator) {
  if (!creator) return;
  creator->AddRef();
  creators_.push_back(creator);
}

void PkTransactions::AssignCreators(const PkTransactions& other) {
  if (&other == this) return;
  DeleteCreators();
  for (PkCreator* c : other.creators_) AddCreator(c->Duplicate());
}

void PkTransactions::DeleteCreators() {
  std::vector<PkCreator*> cs;
  cs.swap(creators_);
  for (PkCreator* c : cs) PkRefItem::DropRef(c);
}

// ---- PkSolid -------------------------------------------------------------------------------

PkSolid::PkSolid() = default;

PkSolid::PkSolid(PkFaceShell* shell, PkCreator* creator) {
  SetShell(shell);
  AddCreator(creator);
}

PkSolid::PkSolid(PkFaceShell* shell, const PkSolid& historyOf) {
  SetShell(shell);
  AssignCreators(historyOf);
}

PkSolid::~PkSolid() { SetShell(nullptr); }

void PkSolid::SetShell(PkFaceShell* shell) {
  if (shell == shell_) return;
  if (shell) {
    shell->AddRef();
    shell->owner_ = this;
  }
  if (shell_) {
    shell_->owner_ = nullptr;
    PkRefItem::DropRef(shell_);
  }
  shell_ = shell;
}

std::size_t PkSolid::GetFacesCount() const { return shell_ ? shell_->GetFacesCount() : 0; }
PkFace* PkSolid::GetFace(std::size_t i) const { return shell_ ? shell_->GetFace(i) : nullptr; }
void PkSolid::GetFaces(RPArray<PkFace>& faces) const {
  if (shell_) shell_->GetFaces(faces);
}
void PkSolid::GetFaces(RPArray<const PkFace>& faces) const {
  if (shell_) shell_->GetFaces(faces);
}

PkSolid* PkSolid::Duplicate(PkRegDuplicate*) const {
  auto* s = new PkSolid;
  if (shell_) s->SetShell(shell_->Duplicate());
  s->AttributesAssign(*this);
  s->AssignCreators(*this);
  s->SetItemName(GetItemName());
  return s;
}

void PkSolid::Transform(const PkMatrix3D& m, PkRegTransform*) {
  if (shell_) shell_->Transform(m);
}

void PkSolid::Move(const PkVector3D& v, PkRegTransform* reg) {
  PkMatrix3D m;
  m.Move(v);
  Transform(m, reg);
}

void PkSolid::Rotate(const PkAxis3D& axis, double angle, PkRegTransform* reg) {
  PkMatrix3D m;
  m.Rotate(axis, angle);
  Transform(m, reg);
}

void PkSolid::GetGabarit(PkCube& box) const {
  box.SetEmpty();
  AddYourGabaritTo(box);
}

void PkSolid::AddYourGabaritTo(PkCube& box) const {
  if (!shell_) return;
  for (std::size_t i = 0; i < shell_->GetFacesCount(); ++i) shell_->GetFace(i)->AddYourGabaritTo(box);
}

namespace {

// What the points of a body's edges tell of its box along each axis: the
// box reaches below `below` and above `above`, as each point lies within
// its edge's tolerance of the faces that meet there. The ends and three
// points between them stand for an edge, so that a closed edge (a circle
// with its one vertex) spans its width. Without edges it tells nothing.
struct EdgeReach {
  bool any = false;
  double below[3] = {0, 0, 0};
  double above[3] = {0, 0, 0};
};

// The reach of one face's edges, as EdgeReach: below in reach[0..2],
// above in reach[3..5]; false without a point.
bool ReachOfFaceEdges(const TopoDS_Face& face, double reach[6]) {
  bool any = false;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    // A 3D curve off its faces' parameters says nothing of them.
    if (BRep_Tool::Degenerated(e) || !BRep_Tool::SameParameter(e)) continue;
    double t0 = 0, t1 = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(e, t0, t1);  // placed where the edge is
    if (c.IsNull()) continue;
    const double tol = BRep_Tool::Tolerance(e);
    for (int n = 0; n <= 4; ++n) {
      const gp_Pnt p = c->Value(t0 + (t1 - t0) * n / 4);
      const double x[3] = {p.X(), p.Y(), p.Z()};
      for (int k = 0; k < 3; ++k) {
        const double lo = x[k] + tol, hi = x[k] - tol;
        reach[k] = any ? std::min(reach[k], lo) : lo;
        reach[k + 3] = any ? std::max(reach[k + 3], hi) : hi;
      }
      any = true;
    }
  }
  return any;
}

// Each face's reach is kept with its boxes: a body cut in a few places
// (a strip punched once more) works out only its new faces'.
EdgeReach ReachOfEdges(const PkFaceShell& shell) {
  EdgeReach r;
  const bool read = PkGuard([&] {
    for (std::size_t i = 0; i < shell.GetFacesCount(); ++i) {
      const PkFace* f = shell.GetFace(i);
      TopoDS_Face face;
      std::shared_ptr<PkFaceBoxes> boxes;
      {
        std::lock_guard<std::mutex> lock(f->Impl().mutex);
        face = f->Impl().face;
        boxes = f->Impl().boxes;
      }
      double reach[6];
      if (!boxes->EdgeReach(face, reach, [&face](double b[6]) { return ReachOfFaceEdges(face, b); })) continue;
      for (int k = 0; k < 3; ++k) {
        r.below[k] = r.any ? std::min(r.below[k], reach[k]) : reach[k];
        r.above[k] = r.any ? std::max(r.above[k], reach[k + 3]) : reach[k + 3];
      }
      r.any = true;
    }
  });
  return read ? r : EdgeReach();
}

}  // namespace

bool PkSolid::GabaritMeets(const PkSolid& other, double eps) const {
  if (!shell_ || !other.shell_) return false;
  // A box starts at or below `below` and ends at or above `above`: where
  // each body's `below` lies under the other's `above`, the boxes overlap
  // and so come within any eps >= 0 of each other.
  if (eps >= 0) {
    const EdgeReach a = ReachOfEdges(*shell_);
    const EdgeReach b = a.any ? ReachOfEdges(*other.shell_) : EdgeReach();
    if (a.any && b.any) {
      bool overlap = true;
      for (int k = 0; k < 3 && overlap; ++k) overlap = a.below[k] <= b.above[k] && b.below[k] <= a.above[k];
      if (overlap) return true;
    }
  }
  PkCube mine, theirs;
  GetGabarit(mine);
  other.GetGabarit(theirs);
  return mine.Intersect(theirs, eps);
}

bool PkSolid::IsClosed() const { return shell_ && shell_->IsClosed(); }

// ---- Mass properties -----------------------------------------------------------------------

double CalculateVolume(const PkSolid& solid) {
  double v = 0.0;
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    if (shape.IsNull()) return;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(ex.Current(), props, Standard_True);
      v += props.Mass();
    }
  });
  return v;
}

bool IsSolidValid(const PkSolid& solid) {
  bool valid = false;
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    if (shape.IsNull()) return;
    valid = BRepCheck_Analyzer(shape).IsValid() == Standard_True;
  });
  return valid;
}

PkePointLocation ClassifyPoint(const PkSolid& solid, const PkCartPoint3D& point, double tolerance) {
  PkePointLocation where = pl_Unknown;
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    if (shape.IsNull()) return;
    // A point inside any solid of the body is inside; on the boundary of one
    // and inside none, on it.
    bool any = false;
    where = pl_Outside;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
      any = true;
      BRepClass3d_SolidClassifier classifier(ex.Current(), gp_Pnt(point.x, point.y, point.z), tolerance);
      const TopAbs_State state = classifier.State();
      if (state == TopAbs_IN) {
        where = pl_Inside;
        return;
      }
      if (state == TopAbs_ON) where = pl_OnBoundary;
    }
    if (!any) where = pl_Unknown;
  });
  return where;
}

// A face's area is kept with the face it was worked out for: the analyses
// ask for the area of the same faces again and again, and a face with many
// holes integrates along every one of them.
double CalculateArea(const PkFace& face, double sag) {
  const PkFaceImpl& impl = face.Impl();
  TopoDS_Face shape;
  {
    const std::lock_guard<std::mutex> hold(impl.mutex);
    shape = impl.face;
    if (!impl.areaFace.IsNull() && impl.areaFace.IsEqual(shape) && impl.areaSag == sag) return impl.area;
  }
  double a = 0.0;
  bool done = false;
  PkGuard([&] {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, sag, Standard_True);
    a = props.Mass();
    done = true;
  });
  if (done && !shape.IsNull()) {
    const std::lock_guard<std::mutex> hold(impl.mutex);
    impl.areaFace = shape;
    impl.areaSag = sag;
    impl.area = a;
  }
  return a;
}

double CalculateArea(const PkSolid& solid) {
  double a = 0.0;
  for (std::size_t i = 0; i < solid.GetFacesCount(); ++i) a += CalculateArea(*solid.GetFace(i));
  return a;
}

PkCartPoint3D CalculateCentre(const PkSolid& solid) {
  PkCartPoint3D c;
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    if (shape.IsNull()) return;
    GProp_GProps props;
    if (solid.IsClosed())
      BRepGProp::VolumeProperties(shape, props, Standard_True);
    else
      BRepGProp::SurfaceProperties(shape, props, Standard_True);
    c = ToPk(props.CentreOfMass());
  });
  return c;
}

// ---- Wire frames, point frames, instances ----------------------------------------------------

PkWireFrame::PkWireFrame(const PkWireFrame& other) : PkItem(other) {
  for (PkEdge* e : other.edges_)
    if (const PkCurve3D* c = e->GetCurve()) AddEdge(*c, false);
}

PkWireFrame::~PkWireFrame() {
  for (PkEdge* e : edges_) PkRefItem::DropRef(e);
}

void PkWireFrame::AddEdge(const PkCurve3D& curve, bool) {
  auto* e = new PkEdge(curve);
  AddEdge(*e);
}

void PkWireFrame::AddEdge(PkEdge& edge) {
  edge.AddRef();
  edges_.push_back(&edge);
}

void PkWireFrame::Transform(const PkMatrix3D& m, PkRegTransform*) {
  std::vector<PkEdge*> old;
  old.swap(edges_);
  for (PkEdge* e : old) {
    if (const PkCurve3D* c = e->GetCurve()) {
      PkCurve3D* t = c->Duplicate();
      t->Transform(m);
      AddEdge(*t, false);
      delete t;
    }
    PkRefItem::DropRef(e);
  }
}

void PkPointFrame::Transform(const PkMatrix3D& m, PkRegTransform*) {
  for (PkCartPoint3D& p : points_) p = m.TransformPoint(p);
}

PkSpaceInstance::PkSpaceInstance(PkSpaceItem& item) : item_(&item) { item_->AddRef(); }
PkSpaceInstance::PkSpaceInstance(const PkSpaceInstance& other) : PkItem(other), item_(other.item_->DuplicateItem()) {
  item_->AddRef();
}
PkSpaceInstance::~PkSpaceInstance() { PkRefItem::DropRef(item_); }
void PkSpaceInstance::Transform(const PkMatrix3D& m, PkRegTransform*) { item_->Transform(m); }

PkPlaneInstance::PkPlaneInstance(PkCurve& curve, const PkPlacement3D& place) : curve_(&curve), place_(place) {
  curve_->AddRef();
}
PkPlaneInstance::PkPlaneInstance(const PkPlaneInstance& other)
    : PkItem(other), curve_(other.curve_->Duplicate()), place_(other.place_) {
  curve_->AddRef();
}
PkPlaneInstance::~PkPlaneInstance() { PkRefItem::DropRef(curve_); }
void PkPlaneInstance::Transform(const PkMatrix3D& m, PkRegTransform*) { place_.Transform(m); }

// ---- PkModel ---------------------------------------------------------------------------------

PkModel::~PkModel() { DeleteItems(); }

void PkModel::AddItem(PkItem& item, SimpleName name) {
  item.AddRef();
  items_.push_back(&item);
  names_.push_back(name);
}

void PkModel::DeleteItems() {
  std::vector<PkItem*> items;
  items.swap(items_);
  names_.clear();
  for (PkItem* i : items) PkRefItem::DropRef(i);
}
