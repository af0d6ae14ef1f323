// The replay of a part's own features through the kernel: the profile of a
// sketch, the sweeps (extrusion, rotation, evolution), and what each kind
// does to the part's bodies (boss, cut, surface, boolean, split line).
#include <cmath>
#include <numbers>

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Drawing2DImpl.h"
#include "platform/zrapi/Features3DImpl.h"
#include "platform/zrapi/Model3DAuxImpl.h"
#include "platform/zrapi/OperationsImpl.h"
#include "platform/zrapi/TopologyImpl.h"

namespace zrapi::detail {

namespace {

// Rebuilds what one host feature does to the part's kernel bodies. ReplayHostIf journals the run
// and calls ReplayHost, which reads a sketch into a Profile, sweeps its contours into a tool
// solid, and either gives the tool a thread of its own or combines it with the active threads.
// Booleans and split lines work on the existing bodies without a sweep. The helpers fail by
// returning null or false with the reason in `why`, which ends up in the feature and the journal.
// Changed bodies keep their earlier solid in HostBase until RestoreHostBases puts it back.
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kThroughAll = 10000.0;  ///< mm, the depth of a side through everything

/// A kernel object held for the length of a scope.
template <class T>
class Hold {
 public:
  // Takes a reference of its own instead of adopting the caller's, so the drop in the destructor
  // balances exactly this AddRef.
  explicit Hold(T* p = nullptr) : p_(p) {
    if (p_) p_->AddRef();
  }
  // A copied holder would drop the same single reference twice.
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { PkRefItem::DropRef(p_); }
  // The new object is counted before the old one is dropped, so resetting to the object already
  // held cannot destroy it in between.
  void Reset(T* p) {
    if (p) p->AddRef();
    PkRefItem::DropRef(p_);
    p_ = p;
  }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_;
};

PkPlacement3D PlacementOf(const Frame3& f) {
  PkPlacement3D p;
  p.Init(PkCartPoint3D(f.O[0], f.O[1], f.O[2]), PkVector3D(f.Z[0], f.Z[1], f.Z[2]),
         PkVector3D(f.X[0], f.X[1], f.X[2]), false);
  return p;
}

/// The profile of a sketch: its frame, its closed contours (outer ones
/// counter-clockwise with their holes), its open chains and its axes
/// (lines of style 3), in the sketch's coordinates.
struct Profile {
  Frame3 Frame;
  // The profile owns these contours and deletes them, so it must outlive the arrays that
  // ClosedArray and the sweeps fill with the same pointers.
  std::vector<PkContour*> Closed, Open;
  std::vector<std::pair<PkCartPoint, PkCartPoint>> Axes;
  Profile() = default;
  Profile(const Profile&) = delete;
  ~Profile() {
    for (PkContour* c : Closed) delete c;
    for (PkContour* c : Open) delete c;
  }
  RPArray<PkContour> ClosedArray() const {
    RPArray<PkContour> r;
    for (PkContour* c : Closed) r.Add(c);
    return r;
  }
};

// Collects the sketch's curves in sheet coordinates, joins them into contours and sorts these into
// closed and open. The returns use the comma operator: `why` is assigned first, then false is the
// value returned. True does not promise any contour, so the callers test the lists they need.
bool ReadProfile(IZrUnknown* o, Profile& p, std::string& why) {
  auto* s = NativeAs<SketchObject>(o);
  if (!s) return why = "the profile is not a sketch", false;
  auto f = PlaneFrame(static_cast<ISketch*>(s));
  if (!f) return why = "the sketch lies on no plane", false;
  p.Frame = *f;
  DocumentObject* doc = s->Contents();
  if (!doc) return why = "the sketch is closed", false;
  RPArray<PkCurve> curves;
  for (Object2D* d : doc->Contents2D().AllObjects()) {
    if (d->Deleted()) continue;
    double x1 = d->Num("X1"), y1 = d->Num("Y1"), x2 = d->Num("X2"), y2 = d->Num("Y2");
    // A radius is a length, not a point, so it is scaled here, while the coordinates go through
    // Sheet in the cases below.
    double xc = d->Num("Xc"), yc = d->Num("Yc"), r = d->Num("Radius") * d->SheetScale();
    switch (d->Type()) {
      case zrDrLineSeg:
        d->Sheet(x1, y1);
        d->Sheet(x2, y2);
        // An axis line never joins the curves, so it cannot become part of a contour. Its length
        // is not tested here; Rotate does that.
        if (d->Num("Style") == 3) p.Axes.push_back({PkCartPoint(x1, y1), PkCartPoint(x2, y2)});
        else if (std::hypot(x2 - x1, y2 - y1) > 1e-9) curves.Add(new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x2, y2)));
        break;
      case zrDrCircle:
        d->Sheet(xc, yc);
        if (r > 1e-9) curves.Add(new PkArc(PkCartPoint(xc, yc), r));
        break;
      case zrDrArc:
        d->Sheet(xc, yc);
        d->Sheet(x1, y1);
        d->Sheet(x2, y2);
        if (r > 1e-9)  // the host's flag: true for clockwise
          curves.Add(new PkArc(PkCartPoint(xc, yc), r, PkCartPoint(x1, y1), PkCartPoint(x2, y2),
                               d->Num("Direction") != 0 ? -1 : 1));
        break;
      // Other kinds of drawn objects add nothing to the profile and are no error.
      default:
        break;
    }
  }
  // The curves are held for the length of the builder call and let go right after it, so a curve
  // that no contour took does not stay behind.
  for (PkCurve* c : curves) c->AddRef();
  RPArray<PkContour> contours;
  // Without curves the builder is not called and the result counts as rt_Empty, which is accepted
  // below: a sketch holding only an axis still reads successfully.
  PkResultType rt = curves.size() ? OuterContoursBuilder(curves, contours, 1e-6, false) : rt_Empty;
  for (PkCurve* c : curves) PkRefItem::DropRef(c);
  // The contours are handed to the profile before the result is tested, so they are deleted with
  // it on failure too.
  for (PkContour* c : contours) (c->IsClosed() ? p.Closed : p.Open).push_back(c);
  if (rt != rt_Success && rt != rt_Empty) return why = "the sketch's curves make no contour", false;
  return true;
}

// A solid needs a closed contour, while a surface can also be swept from open chains alone. The
// solid returned is not held yet; ReplayHost puts it in a Hold.
PkSolid* Extrude(HostFeatureObject& f, const Profile& p, std::string& why) {
  if (p.Closed.empty() && (!f.IsSurface() || p.Open.empty())) return why = "the sketch has no closed contour", nullptr;
  // Each side: its depth (through all: far beyond any body), its taper.
  auto depth = [&](bool forward) {
    return f.SideOf(forward).EndType == 1 ? kThroughAll : f.EffectiveDepth(forward);
  };
  auto rake = [&](bool forward) {
    const HostFeatureObject::Side& s = f.SideOf(forward);
    // An outward taper is negative for the kernel: 5 degrees outward gives about -0.0873 radians,
    // inward +0.0873.
    return (s.TaperOut ? -s.Taper : s.Taper) * kDeg;
  };
  ExtrusionValues v;
  v.SetFlags(!f.IsSurface(), true, true, true);
  switch (f.GetDirectionType()) {
    case 0:  // forward
      v.side1.scalarValue = depth(true), v.side1.rake = rake(true);
      break;
    case 1:  // reverse
      v.side2.scalarValue = depth(false), v.side2.rake = rake(false);
      break;
    case 2:  // both
      v.side1.scalarValue = depth(true), v.side1.rake = rake(true);
      v.side2.scalarValue = depth(false), v.side2.rake = rake(false);
      break;
    default:  // the middle plane: half the depth to each side
      // The forward depth is the whole thickness: 20 mm gives 10 mm to each side, and through all
      // gives 5000 mm to each side.
      v.side1.scalarValue = v.side2.scalarValue = depth(true) / 2;
      v.side1.rake = v.side2.rake = rake(false);
      break;
  }
  RPArray<PkContour> contours = p.ClosedArray();
  if (f.IsSurface())
    for (PkContour* c : p.Open) contours.Add(c);
  PkPlacement3D place = PlacementOf(p.Frame);
  const PkSweptData data(place, contours, false);
  PkSolid* r = nullptr;
  PkResultType rt = ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, PkSNameMaker(),
                                   PArray<PkSNameMaker>(0, 1, false), r);
  if (rt != rt_Success || !r) return why = "the kernel refused the extrusion (" + std::to_string(rt) + ")", nullptr;
  return r;
}

PkSolid* Rotate(HostFeatureObject& f, const Profile& p, std::string& why) {
  if (p.Closed.empty() && (!f.IsSurface() || p.Open.empty())) return why = "the sketch has no closed contour", nullptr;
  if (p.Axes.empty()) return why = "the sketch has no axis (a line of style 3)", nullptr;
  // Only the first axis line of the sketch counts; further ones are ignored.
  const auto& [a, b] = p.Axes.front();
  // The ends are taken from sketch coordinates into space. The direction runs from the line's
  // first point to its second, so swapping the ends turns the rotation the other way.
  Vec3 pa = p.Frame.At(a.x, a.y), pb = p.Frame.At(b.x, b.y);
  PkVector3D dir(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
  if (dir.Length() < 1e-9) return why = "the sketch's axis has no length", nullptr;
  const PkAxis3D axis(PkCartPoint3D(pa[0], pa[1], pa[2]), dir);
  RevolutionValues v;
  v.SetFlags(!f.IsSurface(), true, true, true);
  // The sign of an angle is dropped, since the side already says which way it goes: -90 and 90
  // degrees both give about 1.5708 radians.
  v.side1.scalarValue = std::fabs(f.GetSideAngle(true)) * kDeg;
  v.side2.scalarValue = std::fabs(f.GetSideAngle(false)) * kDeg;
  // Direction 0 keeps only the first side and 1 only the second; any other value keeps both
  // angles.
  if (f.GetDirection() == 0) v.side2.scalarValue = 0;
  if (f.GetDirection() == 1) v.side1.scalarValue = 0;
  RPArray<PkContour> contours = p.ClosedArray();
  if (f.IsSurface())
    for (PkContour* c : p.Open) contours.Add(c);
  const PkSweptData data(PlacementOf(p.Frame), contours, false);
  PkSolid* r = nullptr;
  PkResultType rt = RevolutionSolid(data, axis, v, PkSNameMaker(), PArray<PkSNameMaker>(0, 1, false), r);
  if (rt != rt_Success || !r) return why = "the kernel refused the rotation (" + std::to_string(rt) + ")", nullptr;
  return r;
}

/// The path of an evolution as one space curve (a new object).
PkCurve3D* PathCurve(const TVOfMO& path, std::string& why) {
  if (path.size() != 1 || !path[0]) return why = "the path is not one object", nullptr;
  LivingObject* l = Native(path[0].Get());
  // Auxiliary 3D objects are told apart by their kind. One that is neither a segment nor a spiral
  // falls through to the sketch test and then to the final error.
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (a->kind_ == std::string_view(ILineSegment3D::Name)) {
      std::vector<double> p1 = a->GetPoint(true), p2 = a->GetPoint(false);
      if (p1.size() < 3 || p2.size() < 3) return why = "the segment has no ends", nullptr;
      return new PkLineSegment3D(PkCartPoint3D(p1[0], p1[1], p1[2]), PkCartPoint3D(p2[0], p2[1], p2[2]));
    }
    if (a->kind_ == std::string_view(ISpiral3D::Name)) {
      auto f = PlaneFrame(a->GetBasePlane().Get());
      double d = a->Num("Diameter"), h = a->Num("Height"), turns = a->Num("Turns");
      if (!f || d <= 0 || turns <= 0) return why = "the spiral has no geometry", nullptr;
      // With BuildDir at zero the spiral grows against the plane's Z axis: a height of 30 becomes
      // -30.
      if (!a->Num("BuildDir")) h = -h;
      // Both radii are half the diameter, so a diameter of 20 gives 10 at either end and the
      // spiral does not narrow.
      return PkConeSpiral::Create(PlacementOf(*f), d / 2, d / 2, h, turns);
    }
  }
  if (NativeAs<SketchObject>(path[0].Get())) {
    Profile p;
    if (!ReadProfile(path[0].Get(), p, why)) return nullptr;
    // An open chain is preferred to a closed contour, and only the first of its list is used;
    // further contours in the path sketch are ignored.
    PkContour* c = !p.Open.empty() ? p.Open.front() : !p.Closed.empty() ? p.Closed.front() : nullptr;
    if (!c) return why = "the path sketch is empty", nullptr;
    return PlaneCurve(PlacementOf(p.Frame), *c);
  }
  return why = "the path is neither a sketch, a 3D segment nor a spiral", nullptr;
}

PkSolid* Evolve(HostFeatureObject& f, const Profile& p, std::string& why) {
  if (p.Closed.empty() && (!f.IsSurface() || p.Open.empty())) return why = "the sketch has no closed contour", nullptr;
  // The holder keeps the new path curve alive through the sweep and releases it on every return.
  // When it is empty, PathCurve has already filled `why`.
  Hold<PkCurve3D> path(PathCurve(f.GetPath(), why));
  if (!path) return nullptr;
  EvolutionValues v;
  v.SetFlags(!f.IsSurface(), true, true, true);
  RPArray<PkContour> contours = p.ClosedArray();
  if (f.IsSurface())
    for (PkContour* c : p.Open) contours.Add(c);
  const PkSweptData data(PlacementOf(p.Frame), contours, false);
  const PkEvolutionShellParams params(data, *path.Get(), v, PkSNameMaker(), PArray<PkSNameMaker>(0, 1, false),
                                      PkSNameMaker());
  PkSolid* r = nullptr;
  PkResultType rt = EvolutionShell(params, r);
  if (rt != rt_Success || !r) return why = "the kernel refused the evolution (" + std::to_string(rt) + ")", nullptr;
  return r;
}

// Both operands are passed as copies, so they stay usable: a cut applies one tool to several
// bodies, and a body's old solid may have to be restored. The raw result code is returned because
// rt_Empty and rt_NoIntersect mean different things to each caller.
PkResultType Combine(PkSolid& a, PkSolid& b, OperationType op, PkSolid*& result, bool apart = false) {
  PkBooleanFlags flags;
  flags.InitBoolean(true, apart);
  const PkBooleanOperationParams params(op, flags, PkSNameMaker());
  result = nullptr;
  return BooleanResult(a, cm_Copy, b, cm_Copy, params, result);
}

}  // namespace

FeatureTree::FeatureTree(PartObject* part) : part_(part), instances_(part) {}

FeatureTree::~FeatureTree() {
  if (model_) model_->Detach();
}

HostModel& FeatureTree::Model() {
  // The model is made on the first request, and later calls return the same object.
  if (!model_) model_ = Make<HostModel>(part_->HostPtr(), part_);
  return *model_;
}

void FeatureTree::ReplayHostIf(HostFeatureObject& f, bool& clean) {
  // A feature skipped here gets no journal entry, keeps its Valid and Failure values and does not
  // affect `clean`.
  if (!f.Updated() || f.Excluded() || f.Model() == nullptr) return;
  HostState& h = part_->Host();
  // The entry is made before the replay, so entries written during it, such as NewBody, come after
  // it; the index `e` lets the result be filled in later.
  std::size_t e = h.Log.Record(f.Reference(), "Host", "ReplayFeature", {JournalNumber(static_cast<int>(f.Type()))});
  std::string why;
  bool ok = false;
  try {
    ok = ReplayHost(f, why);
  } catch (const std::exception& ex) {
    why = ex.what();
  }
  f.Valid() = ok ? 1 : 0;
  f.Failure() = ok ? std::string() : why;
  h.Log.SetResult(e, ok ? "built" : "failed: " + why);
  // This can only turn `clean` from true to false, so one flag can be carried across many
  // features.
  clean = clean && ok;
}

// Only the first change records HostBase. If two cuts change a body from S0 to S1 to S2, HostBase
// stays S0, and the extra reference keeps S0 alive once the body lets go of it.
void FeatureTree::ChangeSolid(ThreadRecord& t, PkSolid* solid) {
  if (!t.HostBase && t.Body && t.Body->Solid()) {
    t.HostBase = t.Body->Solid();
    t.HostBase->AddRef();
  }
  t.Body->SetSolid(solid);
}

void FeatureTree::RestoreHostBases() {
  for (const auto& t : threads_)
    if (t->HostBase) {
      // The body gets the old solid back before the record's reference is dropped, so the solid is
      // never without an owner. Clearing HostBase lets the next ChangeSolid record a fresh base.
      if (t->Body) t->Body->SetSolid(t->HostBase);
      PkRefItem::DropRef(t->HostBase);
      t->HostBase = nullptr;
    }
}

// A feature replayed again finds its thread by its Local value and only swaps the solid, so the
// body object and its id stay the same from one replay to the next.
ThreadRecord& FeatureTree::OwnThread(HostFeatureObject& f, PkSolid* solid) {
  for (const auto& t : threads_)
    if (t->Owner == f.Local()) {
      t->Body->SetSolid(solid);
      Activate(*t, true);
      return *t;
    }
  auto t = std::make_unique<ThreadRecord>();
  t->Id = NewId();
  t->Owner = f.Local();
  t->Active = false;
  t->Body = Make<BodyObject>(part_->HostPtr(), part_, solid);
  if (DocumentObject* doc = part_->OwnerDocument()) t->Body->SetLocal(doc->NewLocal());
  Activate(*t, true);
  part_->Host().Log.Record(f.Reference(), "Host", "NewBody",
                           {JournalNumber(t->Id), JournalObject(static_cast<IBody*>(t->Body.Get()))});
  // The record itself does not move when the vector grows, because the vector holds pointers to
  // records; ThreadRecord pointers and references taken earlier stay valid.
  threads_.push_back(std::move(t));
  return *threads_.back();
}

void FeatureTree::DropHost(HostFeatureObject& f) {
  // Goes from the back so that dropping entry k leaves the indices still to be visited unchanged.
  for (std::size_t k = threads_.size(); k-- > 0;)
    if (threads_[k]->Owner == f.Local()) Drop(k);
}

bool FeatureTree::ReplayHost(HostFeatureObject& f, std::string& why) {
  // The active bodies of the part, in order, as they stand now.
  auto active = [&] {
    // This is a snapshot: threads activated or deactivated while a caller loops over it do not
    // disturb the loop. Bodies without a solid or without faces are left out.
    std::vector<ThreadRecord*> r;
    for (const auto& t : threads_)
      if (t->Active && t->Body && t->Body->Solid() && t->Body->Solid()->GetFacesCount()) r.push_back(t.get());
    return r;
  };
  switch (f.Type()) {
    case o3d_booleanOperation: {
      TVOfMO bodies = f.GetBodyList();
      if (bodies.size() != 2) return why = "a boolean needs two bodies", false;
      ThreadRecord* a = FindBody(NativeAs<BodyObject>(bodies[0].Get()));
      ThreadRecord* b = FindBody(NativeAs<BodyObject>(bodies[1].Get()));
      if (!a || !b || a == b || !a->Active || !b->Active) return why = "a body of the boolean is not in the part", false;
      int type = f.GetBooleanType();
      // The check comes before the cast below, which passes the feature's number to the kernel as
      // the operation type unchanged.
      if (type < 1 || type > 3) return why = "unknown boolean type " + std::to_string(type), false;
      PkSolid* r = nullptr;
      PkResultType rt = Combine(*a->Body->Solid(), *b->Body->Solid(), static_cast<OperationType>(type), r, true);
      Hold<PkSolid> held(r);
      // An empty result is a valid outcome: nothing is left, so the first body is deactivated
      // instead of changed.
      if (rt == rt_Empty) {
        Activate(*a, false);
      } else if (rt != rt_Success || !r) {
        return why = "the kernel refused the boolean (" + std::to_string(rt) + ")", false;
      } else {
        ChangeSolid(*a, r);
      }
      // The second body is used up by the operation, whether or not anything is left of the first.
      Activate(*b, false);
      return true;
    }
    case o3d_splitLine: {
      Profile p;
      if (!ReadProfile(f.GetSketch().Get(), p, why)) return false;
      if (p.Closed.empty() && p.Open.empty()) return why = "the sketch has no curves", false;
      RPArray<PkContour> contours;
      for (PkContour* c : p.Closed) contours.Add(c);
      for (PkContour* c : p.Open) contours.Add(c);
      int dir = f.GetDirection();
      PkeSenseValue sense = dir == 0 ? sv_Forward : dir == 1 ? sv_Backward : sv_Both;
      bool any = false;
      for (ThreadRecord* t : active()) {
        RPArray<PkFace> faces;
        // The feature's faces may belong to several bodies. Each pass picks those of the current
        // body, and a body with none of them is skipped.
        for (const IModelObjectPtr& m : f.GetFaces()) {
          auto* face = NativeAs<FaceObject>(m.Get());
          if (face && face->Body() == t->Body.Get() && face->Kernel()) faces.Add(face->Kernel());
        }
        if (faces.size() == 0) continue;
        PkSolid* r = nullptr;
        PkResultType rt = SplitSolid(*t->Body->Solid(), cm_Copy, PlacementOf(p.Frame), sense, contours, false, faces,
                                     PkMergingFlags(false, false), PkSNameMaker(), r);
        Hold<PkSolid> held(r);
        // A body the kernel will not split is passed over; the feature fails only when no body at
        // all was split.
        if (rt == rt_Success && r) {
          ChangeSolid(*t, r);
          any = true;
        }
      }
      return any ? true : (why = "the split line reaches none of its faces", false);
    }
    default:
      break;
  }
  Profile p;
  TVOfMO profiles = f.GetProfiles();
  if (profiles.empty() || !profiles[0]) return why = "no profile", false;
  if (!ReadProfile(profiles[0].Get(), p, why)) return false;
  PkSolid* tool = nullptr;
  switch (f.Type()) {
    case o3d_bossExtrusion:
    case o3d_cutExtrusion:
    case o3d_ExtrusionSurface:
      tool = Extrude(f, p, why);
      break;
    case o3d_bossRotated:
    case o3d_cutRotated:
    case o3d_RotatedSurface:
      tool = Rotate(f, p, why);
      break;
    case o3d_bossEvolution:
    case o3d_cutEvolution:
    case o3d_EvolutionSurface:
      tool = Evolve(f, p, why);
      break;
    default:
      return why = "not a feature the host replays", false;
  }
  // Holds the tool until the return, since the cut and boss loops below use it again for every
  // body.
  Hold<PkSolid> held(tool);
  if (!tool) return false;
  if (f.IsSurface()) {
    OwnThread(f, tool);
    return true;
  }
  // Each active body is cut separately. One that disappears entirely is deactivated, and one the
  // tool misses stays as it is, so a cut that meets no body still succeeds.
  if (f.IsCut()) {
    for (ThreadRecord* t : active()) {
      PkSolid* r = nullptr;
      PkResultType rt = Combine(*t->Body->Solid(), *tool, bo_Difference, r);
      Hold<PkSolid> keep(r);
      if (rt == rt_Success && r) ChangeSolid(*t, r);
      else if (rt == rt_Empty) Activate(*t, false);
      else if (rt != rt_NoIntersect) return why = "the kernel refused the cut (" + std::to_string(rt) + ")", false;
    }
    return true;
  }
  // A boss: united with every body it touches, else a new body.
  ThreadRecord* target = nullptr;
  // Carries the growing union. If a boss touches bodies A and C but not B, A becomes the target
  // with A+tool, B is skipped, then C is united with A+tool, C is deactivated and A receives the
  // whole result.
  Hold<PkSolid> current(tool);
  for (ThreadRecord* t : active()) {
    // The feature's own body from an earlier replay is no partner for the union; OwnThread below
    // gives it the new solid when nothing else is touched.
    if (t->Owner == f.Local()) continue;
    PkSolid* r = nullptr;
    PkResultType rt = Combine(*t->Body->Solid(), *current.Get(), bo_Union, r);
    Hold<PkSolid> keep(r);
    if (rt == rt_NoIntersect) continue;
    if (rt != rt_Success || !r) return why = "the kernel refused the union (" + std::to_string(rt) + ")", false;
    current.Reset(r);
    if (!target) {
      target = t;
    } else {
      Activate(*t, false);
    }
    ChangeSolid(*target, r);
  }
  if (!target) OwnThread(f, tool);
  return true;
}

}  // namespace zrapi::detail
