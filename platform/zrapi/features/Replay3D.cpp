// The replay of a part's own features through the kernel: the profile of a
// sketch, the sweeps (extrusion, rotation, evolution), and what each kind
// does to the part's bodies (boss, cut, surface, boolean, split line).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <numbers>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/features/Features3DImpl.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/features/HostFileImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kThroughAll = 10000.0;  ///< mm, the depth of a side through everything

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

/// The curves of a sketch as the profile reads them: a kind (0 line, 1
/// axis, 2 circle, 3 arc, 4 clockwise arc) and its numbers in the sketch's
/// coordinates.
struct SketchCurve {
  int Kind = 0;
  std::array<double, 7> V{};
};

/// The frame and curves of a sketch; false (with the reason) when it lies
/// on no plane or is closed.
bool ReadSketch(IZrUnknown* o, Frame3& frame, std::vector<SketchCurve>& curves, std::string& why) {
  auto* s = NativeAs<SketchObject>(o);
  if (!s) return why = "the profile is not a sketch", false;
  auto f = PlaneFrame(static_cast<ISketch*>(s));
  if (!f) return why = "the sketch lies on no plane", false;
  frame = *f;
  DocumentObject* doc = s->Contents();
  if (!doc) return why = "the sketch is closed", false;
  for (Object2D* d : doc->Contents2D().AllObjects()) {
    if (d->Deleted()) continue;
    double x1 = d->Num("X1"), y1 = d->Num("Y1"), x2 = d->Num("X2"), y2 = d->Num("Y2");
    double xc = d->Num("Xc"), yc = d->Num("Yc"), r = d->Num("Radius") * d->SheetScale();
    switch (d->Type()) {
      case zrDrLineSeg:
        d->Sheet(x1, y1);
        d->Sheet(x2, y2);
        if (d->Num("Style") == 3) curves.push_back({1, {x1, y1, x2, y2}});
        else if (std::hypot(x2 - x1, y2 - y1) > 1e-9) curves.push_back({0, {x1, y1, x2, y2}});
        break;
      case zrDrCircle:
        d->Sheet(xc, yc);
        if (r > 1e-9) curves.push_back({2, {xc, yc, r}});
        break;
      case zrDrArc:
        d->Sheet(xc, yc);
        d->Sheet(x1, y1);
        d->Sheet(x2, y2);
        if (r > 1e-9)  // the host's flag: true for clockwise (kind 4)
          curves.push_back({d->Num("Direction") != 0 ? 4 : 3, {xc, yc, r, x1, y1, x2, y2}});
        break;
      default:
        break;
    }
  }
  return true;
}

bool ReadProfile(IZrUnknown* o, Profile& p, std::string& why) {
  std::vector<SketchCurve> raw;
  if (!ReadSketch(o, p.Frame, raw, why)) return false;
  RPArray<PkCurve> curves;
  for (const SketchCurve& c : raw) {
    const auto& v = c.V;
    switch (c.Kind) {
      case 0:
        curves.Add(new PkLineSegment(PkCartPoint(v[0], v[1]), PkCartPoint(v[2], v[3])));
        break;
      case 1:
        p.Axes.push_back({PkCartPoint(v[0], v[1]), PkCartPoint(v[2], v[3])});
        break;
      case 2:
        curves.Add(new PkArc(PkCartPoint(v[0], v[1]), v[2]));
        break;
      default:
        curves.Add(new PkArc(PkCartPoint(v[0], v[1]), v[2], PkCartPoint(v[3], v[4]), PkCartPoint(v[5], v[6]),
                             c.Kind == 4 ? -1 : 1));
        break;
    }
  }
  for (PkCurve* c : curves) c->AddRef();
  RPArray<PkContour> contours;
  PkResultType rt = curves.size() ? OuterContoursBuilder(curves, contours, 1e-6, false) : rt_Empty;
  for (PkCurve* c : curves) PkRefItem::DropRef(c);
  for (PkContour* c : contours) (c->IsClosed() ? p.Closed : p.Open).push_back(c);
  if (rt != rt_Success && rt != rt_Empty) return why = "the sketch's curves make no contour", false;
  return true;
}

PkSolid* Extrude(HostFeatureObject& f, const Profile& p, std::string& why) {
  if (p.Closed.empty() && (!f.IsSurface() || p.Open.empty())) return why = "the sketch has no closed contour", nullptr;
  // Each side: its depth (through all: far beyond any body), its taper.
  auto depth = [&](bool forward) {
    return f.SideOf(forward).EndType == 1 ? kThroughAll : f.EffectiveDepth(forward);
  };
  auto rake = [&](bool forward) {
    const HostFeatureObject::Side& s = f.SideOf(forward);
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
  const auto& [a, b] = p.Axes.front();
  Vec3 pa = p.Frame.At(a.x, a.y), pb = p.Frame.At(b.x, b.y);
  PkVector3D dir(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
  if (dir.Length() < 1e-9) return why = "the sketch's axis has no length", nullptr;
  const PkAxis3D axis(PkCartPoint3D(pa[0], pa[1], pa[2]), dir);
  RevolutionValues v;
  v.SetFlags(!f.IsSurface(), true, true, true);
  v.side1.scalarValue = std::fabs(f.GetSideAngle(true)) * kDeg;
  v.side2.scalarValue = std::fabs(f.GetSideAngle(false)) * kDeg;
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

/// An end of a 3D segment: its coordinates, or where the point object it
/// ends at stands.
std::optional<Vec3> SegmentEnd(Aux3DObject& a, bool first) {
  std::vector<double> p = a.GetPoint(first);
  if (p.size() >= 3) return Vec3{p[0], p[1], p[2]};
  IModelObjectPtr o = a.GetPointObject(first);
  return o ? PointOf(o.Get()) : std::nullopt;
}

/// A polyline as a chain of space segments (closed back to the first
/// vertex when it is closed).
PkCurve3D* PolylineCurve(const Aux3DObject& a, std::string& why) {
  if (!a.CheckPolyline(why)) return why = "the polyline: " + why, nullptr;
  auto point = [](const std::array<double, 3>& v) { return PkCartPoint3D(v[0], v[1], v[2]); };
  auto* chain = new PkContour3D;
  const std::size_t n = a.vertices_.size();
  for (std::size_t i = 0; i + 1 < n; ++i) chain->AddSegment(new PkLineSegment3D(point(a.vertices_[i]), point(a.vertices_[i + 1])));
  if (a.Num("Closed") != 0) chain->AddSegment(new PkLineSegment3D(point(a.vertices_[n - 1]), point(a.vertices_[0])));
  return chain;
}

/// The path of an evolution as one space curve (a new object).
PkCurve3D* PathCurve(const TVOfMO& path, std::string& why) {
  if (path.size() != 1 || !path[0]) return why = "the path is not one object", nullptr;
  LivingObject* l = Native(path[0].Get());
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (a->kind_ == std::string_view(ILineSegment3D::Name)) {
      auto p1 = SegmentEnd(*a, true), p2 = SegmentEnd(*a, false);
      if (!p1 || !p2) return why = "the segment has no ends", nullptr;
      const PkCartPoint3D s(p1->at(0), p1->at(1), p1->at(2)), e(p2->at(0), p2->at(1), p2->at(2));
      if (s.DistanceToPoint(e) <= 1e-6) return why = "the segment has no length", nullptr;
      return new PkLineSegment3D(s, e);
    }
    if (a->kind_ == std::string_view(ISpiral3D::Name)) {
      // The helix the spiral's update builds.
      PkCurve3D* helix = a->MakeHelix(why);
      if (!helix) why = "the spiral: " + why;
      return helix;
    }
    if (a->kind_ == std::string_view(IPolyLine::Name)) return PolylineCurve(*a, why);
  }
  if (NativeAs<SketchObject>(path[0].Get())) {
    Profile p;
    if (!ReadProfile(path[0].Get(), p, why)) return nullptr;
    PkContour* c = !p.Open.empty() ? p.Open.front() : !p.Closed.empty() ? p.Closed.front() : nullptr;
    if (!c) return why = "the path sketch is empty", nullptr;
    return PlaneCurve(PlacementOf(p.Frame), *c);
  }
  return why = "the path is neither a sketch, a 3D segment, a spiral nor a polyline", nullptr;
}

PkSolid* Evolve(HostFeatureObject& f, const Profile& p, std::string& why) {
  if (p.Closed.empty() && (!f.IsSurface() || p.Open.empty())) return why = "the sketch has no closed contour", nullptr;
  Hold<PkCurve3D> path(PathCurve(f.GetPath(), why));
  if (!path) return nullptr;
  EvolutionValues v;
  v.SetFlags(!f.IsSurface(), true, true, true);
  v.mitre = true;  // sharp corners of the path (a polyline's, a sketch's) are mitred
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

PkResultType Combine(PkSolid& a, PkSolid& b, OperationType op, PkSolid*& result, bool apart = false) {
  PkBooleanFlags flags;
  flags.InitBoolean(true, apart);
  const PkBooleanOperationParams params(op, flags, PkSNameMaker());
  result = nullptr;
  return BooleanResult(a, cm_Copy, b, cm_Copy, params, result);
}

}  // namespace

/// The bodies of a part at one point of the replay of its own features.
struct KeptBodies {
  struct Thread {
    unsigned Id = 0;
    const BodyObject* Body = nullptr;
    Hold<PkSolid> Solid;
    bool Active = false;
    unsigned Take = NewThreadId;  ///< the body that took it (a plug-in feature's result)
  };
  std::vector<Thread> Threads;
  /// The part's bodies in their order.
  std::vector<const BodyObject*> Order;
};

/// What the last rebuild of a part left for the next one: the bodies
/// before its own features, and for each of the leading features it
/// replayed, the inputs it was replayed from and the bodies after it. A
/// rebuild takes the bodies after a feature as they were kept while the
/// features up to it are replayed from the same inputs, and replays from
/// the first one that is not.
struct KeptReplay {
  struct Step {
    std::uint32_t Local = 0;
    std::string Inputs;
    bool Ok = true;
    std::string Why;
    KeptBodies After;
    /// A plug-in feature's step: its inputs also hold what it read of the
    /// features after it (their kinds; the records of those it read more of).
    bool Plugin = false;
    bool Scanned = false;
    std::set<std::wstring> Passed;
    std::vector<std::uint32_t> LaterRecords;
  };
  bool HasStart = false;
  KeptBodies Start;
  std::vector<Step> Steps;
  /// The solids kept steps give the bodies, put into them when the next
  /// step replays or the kept steps end: a run of kept steps names the
  /// faces of the last one's solids only, not of every solid between.
  struct Pending {
    unsigned Id = 0;
    Hold<PkSolid> Solid;
  };
  std::vector<Pending> Solids;
  // The rebuild under way.
  std::size_t Next = 0;                   ///< the step replayed next
  bool Reusing = false;                   ///< every step so far was taken as kept
  bool Recording = false;                 ///< every step so far is kept
  const HostFeatureObject* From = nullptr;  ///< replayed whatever its inputs
  /// The part as the last rebuild left it: what the rebuild read, the
  /// bodies and their faces (none when the inputs cannot be told).
  bool HasRebuilt = false, HasRebuiltBodies = false;
  std::string RebuiltInputs;
  KeptBodies Rebuilt;
  std::vector<std::optional<PkMeshStamp>> RebuiltFaces;

  void Clear() {
    HasRebuilt = HasRebuiltBodies = false;
    RebuiltInputs.clear();
    Rebuilt = KeptBodies();
    RebuiltFaces.clear();
    HasStart = false;
    Start.Threads.clear();
    Steps.clear();
    Solids.clear();
    Next = 0;
    Reusing = Recording = false;
    From = nullptr;
  }
};

namespace {

/// Appends the bytes of plain values to a key.
template <class T>
void Put(std::string& key, const T& v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  key.append(b, sizeof(T));
}

/// What the replay of a feature of the part's own reads, besides the
/// bodies before it: its kind and values, and the frame and curves of its
/// profile. None for the features whose inputs reach further (booleans of
/// chosen bodies, split lines, evolutions along paths): they are always
/// replayed, and so are the features after them.
std::optional<std::string> InputsOf(HostFeatureObject& f) {
  std::string key;
  Put(key, f.Local());
  Put(key, static_cast<int>(f.Type()));
  if (!f.Updated() || f.Excluded() || f.Model() == nullptr) return key + "skipped";
  switch (f.Type()) {
    case o3d_bossExtrusion:
    case o3d_cutExtrusion:
    case o3d_ExtrusionSurface:
      Put(key, f.GetDirectionType());
      for (bool forward : {true, false}) {
        const HostFeatureObject::Side& side = f.SideOf(forward);
        Put(key, side.EndType);
        Put(key, f.EffectiveDepth(forward));
        Put(key, side.Taper);
        Put(key, side.TaperOut);
      }
      break;
    case o3d_bossRotated:
    case o3d_cutRotated:
    case o3d_RotatedSurface:
      Put(key, f.GetDirection());
      Put(key, f.GetSideAngle(true));
      Put(key, f.GetSideAngle(false));
      break;
    default:
      return std::nullopt;
  }
  TVOfMO profiles = f.GetProfiles();
  if (profiles.empty() || !profiles[0]) return key + "no profile";
  Frame3 frame;
  std::vector<SketchCurve> curves;
  std::string why;
  if (!ReadSketch(profiles[0].Get(), frame, curves, why)) return key + why;
  for (const Vec3* v : {&frame.O, &frame.X, &frame.Y, &frame.Z}) Put(key, *v);
  for (const SketchCurve& c : curves) {
    Put(key, c.Kind);
    Put(key, c.V);
  }
  return key;
}

}  // namespace

FeatureTree::FeatureTree(PartObject* part) : part_(part), instances_(part) {}

FeatureTree::~FeatureTree() {
  if (model_) model_->Detach();
}

KeptReplay& FeatureTree::Kept() {
  if (!kept_) kept_ = std::make_unique<KeptReplay>();
  return *kept_;
}

void FeatureTree::ForgetKept() {
  if (kept_) kept_->Clear();
}

KeptBodies FeatureTree::CaptureBodies() const {
  KeptBodies k;
  for (const auto& t : threads_) {
    KeptBodies::Thread c;
    c.Id = t->Id;
    c.Body = t->Body.Get();
    c.Solid.Reset(t->Body ? t->Body->Solid() : nullptr);
    c.Active = t->Active;
    c.Take = t->Take;
    k.Threads.push_back(std::move(c));
  }
  for (const auto& b : part_->BodyList()) k.Order.push_back(b.Get());
  return k;
}

namespace {

void PutText(std::string& key, const std::wstring& t) {
  Put(key, t.size());
  key.append(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(wchar_t));
}

/// The record of a plug-in feature as its operation reads it: its kind,
/// switches, block, byte block, values and references.
void PutRecord(std::string& key, UserObjectObject& f) {
  Put(key, f.Local());
  Put(key, static_cast<int>(f.Type()));
  PutText(key, f.Params().Identifier);
  Put(key, f.Excluded());
  Put(key, f.Updated());
  for (const std::vector<std::uint8_t>* block : {&f.Block(), &f.Params().UserArray}) {
    Put(key, block->size());
    key.append(block->begin(), block->end());
  }
  Put(key, f.Vars().size());
  for (auto& [id, v] : f.Vars()) {
    Put(key, id);
    if (auto* d = dynamic_cast<VarDouble*>(v.get())) {
      Put(key, d->GetValue());
      Put(key, d->GetFlags());
    }
  }
  // The entries hold their objects, so an address stands for one object.
  const std::vector<RefEntry>& refs = f.Refs().Entries();
  Put(key, refs.size());
  for (const RefEntry& r : refs) {
    Put(key, static_cast<const void*>(r.Object.Get()));
    Put(key, static_cast<const void*>(r.Component.Get()));
    Put(key, static_cast<const void*>(r.EditComponent.Get()));
  }
}

}  // namespace

std::optional<std::string> FeatureTree::TreeInputs() {
  std::string key;
  Put(key, rollback_);
  Put(key, features_.size());
  for (const auto& fr : features_) PutRecord(key, *fr);
  if (model_) {
    Put(key, model_->Features().size());
    for (const auto& h : model_->Features()) {
      Put(key, static_cast<const void*>(h.Get()));
      Put(key, h->Position());
      const std::optional<std::string> in = InputsOf(*h);
      if (!in) return std::nullopt;
      Put(key, in->size());
      key += *in;
    }
  }
  return key;
}

void FeatureTree::NoteRebuilt() {
  KeptReplay& k = Kept();
  std::optional<std::string> in = TreeInputs();
  k.HasRebuilt = static_cast<bool>(in);
  k.HasRebuiltBodies = true;
  k.RebuiltInputs = in ? std::move(*in) : std::string();
  k.Rebuilt = CaptureBodies();
  k.RebuiltFaces.clear();
  for (const auto& t : threads_) {
    PkSolid* s = t->Body ? t->Body->Solid() : nullptr;
    k.RebuiltFaces.push_back(s ? std::optional<PkMeshStamp>(PkMeshStamp(*s)) : std::nullopt);
  }
}

void FeatureTree::ForgetRebuilt() { Kept().HasRebuilt = false; }

bool FeatureTree::SameAsRebuilt() {
  KeptReplay& k = Kept();
  if (!k.HasRebuilt) return false;
  const std::optional<std::string> in = TreeInputs();
  return in && *in == k.RebuiltInputs && SameBodies(k.Rebuilt) && BodiesAsRebuilt();
}

bool FeatureTree::BodiesAsRebuilt() {
  KeptReplay& k = Kept();
  if (!k.HasRebuiltBodies) return false;
  std::vector<const BodyObject*> order;
  for (const auto& b : part_->BodyList()) order.push_back(b.Get());
  if (order != k.Rebuilt.Order || threads_.size() != k.RebuiltFaces.size()) return false;
  for (std::size_t i = 0; i < threads_.size(); ++i) {
    const ThreadRecord& t = *threads_[i];
    const KeptBodies::Thread& c = k.Rebuilt.Threads[i];
    PkSolid* s = t.Body ? t.Body->Solid() : nullptr;
    if (c.Id != t.Id || c.Body != t.Body.Get() || c.Active != t.Active || c.Solid.Get() != s) return false;
    // A body moved in place keeps its solid with other faces.
    const std::optional<PkMeshStamp>& faces = k.RebuiltFaces[i];
    if (static_cast<bool>(faces) != static_cast<bool>(s) || (s && !faces->Of(*s))) return false;
  }
  return true;
}

bool FeatureTree::SameBodies(const KeptBodies& k) const {
  // The bodies in play, in order: the same bodies with the same solids. A
  // body out of play gets its solid anew when it comes back into play.
  std::size_t i = 0;
  for (const auto& t : threads_) {
    if (!t->Active) continue;
    while (i < k.Threads.size() && !k.Threads[i].Active) ++i;
    if (i == k.Threads.size()) return false;
    const KeptBodies::Thread& c = k.Threads[i++];
    if (c.Id != t->Id || c.Body != t->Body.Get() || c.Solid.Get() != (t->Body ? t->Body->Solid() : nullptr))
      return false;
  }
  for (; i < k.Threads.size(); ++i)
    if (k.Threads[i].Active) return false;
  return true;
}

bool FeatureTree::RestoreBodies(const KeptBodies& k) {
  // A rebuild that keeps the features before the one changed restores the
  // bodies as each of them left them: the threads, the kept states and the
  // bodies' places are looked up by key, not searched for, at each. The
  // threads were captured in the tree's order, and the threads made since
  // come after them: then the kept state of a thread is the one at its
  // index.
  const bool aligned = k.Threads.size() <= threads_.size() &&
                       std::equal(k.Threads.begin(), k.Threads.end(), threads_.begin(),
                                  [](const KeptBodies::Thread& c, const std::unique_ptr<ThreadRecord>& t) {
                                    return c.Id == t->Id;
                                  });
  std::unordered_map<unsigned, ThreadRecord*> threads;
  std::unordered_map<unsigned, const KeptBodies::Thread*> kept;
  if (!aligned) {
    for (const auto& t : threads_) threads.try_emplace(t->Id, t.get());
    for (const KeptBodies::Thread& e : k.Threads) kept[e.Id] = &e;
  }
  // Every body that was in play must still be there, as the same body.
  for (std::size_t i = 0; i < k.Threads.size(); ++i) {
    const KeptBodies::Thread& c = k.Threads[i];
    ThreadRecord* t = nullptr;
    if (aligned) {
      t = threads_[i].get();
    } else if (const auto at = threads.find(c.Id); at != threads.end()) {
      t = at->second;
    }
    if (t ? t->Body.Get() != c.Body : c.Active) return false;
  }
  // The bodies in the part, to put a body in play or out of it without
  // searching the list for it at each thread.
  auto& bodies = part_->BodyList();
  std::unordered_set<const BodyObject*> listed;
  for (const auto& b : bodies) listed.insert(b.Get());
  auto activate = [&](ThreadRecord& t, bool on) {
    const bool in = listed.count(t.Body.Get()) != 0;
    if (on != in && (t.Body || !on)) {
      Activate(t, on);
      if (on)
        listed.insert(t.Body.Get());
      else
        listed.erase(t.Body.Get());
    }
    t.Active = on;
  };
  // The solids go into the bodies when they are next needed (PutKeptSolids);
  // until then each body only counts the faces and edges of the solids it
  // passes through, as taking them would.
  auto& pending = Kept().Solids;
  std::unordered_map<unsigned, std::size_t> pendingAt;
  for (std::size_t i = 0; i < pending.size(); ++i) pendingAt.try_emplace(pending[i].Id, i);
  for (std::size_t at = 0; at < threads_.size(); ++at) {
    ThreadRecord* t = threads_[at].get();
    const KeptBodies::Thread* c = nullptr;
    if (aligned) {
      c = at < k.Threads.size() ? &k.Threads[at] : nullptr;
    } else if (const auto found = kept.find(t->Id); found != kept.end()) {
      c = found->second;
    }
    if (!c) {
      // A body made after that point (by a later feature).
      activate(*t, false);
      continue;
    }
    if (t->Body) {
      const auto p = pendingAt.find(t->Id);
      PkSolid* now = p != pendingAt.end() ? pending[p->second].Solid.Get() : t->Body->Solid();
      if (now != c->Solid.Get()) {
        t->Body->ReachOf(c->Solid.Get());
        std::size_t i = p != pendingAt.end() ? p->second : pending.size();
        if (i == pending.size()) {
          pending.push_back(KeptReplay::Pending{t->Id, Hold<PkSolid>()});
          pendingAt.emplace(t->Id, i);
        }
        pending[i].Solid.Reset(c->Solid.Get());
      }
    }
    activate(*t, c->Active);
    t->Take = c->Take;
  }
  // The bodies in the order the replay left them: as a rule those it left
  // lead the list in that order already, and the others keep their order
  // after them.
  if (bodies.size() >= k.Order.size() &&
      std::equal(k.Order.begin(), k.Order.end(), bodies.begin(),
                 [](const BodyObject* o, const Ref<BodyObject>& b) { return o == b.Get(); }))
    return true;
  ++bodyListWalks_;
  std::unordered_map<const BodyObject*, std::size_t> place;
  for (std::size_t i = 0; i < k.Order.size(); ++i) place.try_emplace(k.Order[i], i);
  auto rank = [&](const Ref<BodyObject>& b) {
    const auto at = place.find(b.Get());
    return at == place.end() ? k.Order.size() : at->second;
  };
  std::stable_sort(bodies.begin(), bodies.end(),
                   [&](const Ref<BodyObject>& a, const Ref<BodyObject>& b) { return rank(a) < rank(b); });
  return true;
}

void FeatureTree::BeginKept(bool reuse, const HostFeatureObject* from) {
  KeptReplay& k = Kept();
  k.Solids.clear();  // none left over from a rebuild that ended early
  k.Next = 0;
  k.From = from;
  k.Reusing = reuse && k.HasStart && SameBodies(k.Start);
  if (!k.Reusing) {
    k.Steps.clear();
    k.Start = CaptureBodies();
    k.HasStart = true;
  }
  k.Recording = true;
}

void FeatureTree::PutKeptSolids() {
  KeptReplay& k = Kept();
  for (KeptReplay::Pending& p : k.Solids) {
    ThreadRecord* t = Find(p.Id);
    if (t && t->Body && t->Body->Solid() != p.Solid.Get()) ChangeSolid(*t, p.Solid.Get());
  }
  k.Solids.clear();
}

void FeatureTree::EndKept() {
  PutKeptSolids();
  KeptReplay& k = Kept();
  if (k.Recording) k.Steps.resize(k.Next);
  k.Reusing = k.Recording = false;
  k.From = nullptr;
}

void FeatureTree::ReplayStep(HostFeatureObject& f, bool& clean) {
  KeptReplay& k = Kept();
  if (!k.Recording) {
    ReplayHostIf(f, clean);
    return;
  }
  std::optional<std::string> inputs = InputsOf(f);
  if (k.Reusing) {
    if (&f != k.From && inputs && k.Next < k.Steps.size()) {
      KeptReplay::Step& step = k.Steps[k.Next];
      if (step.Local == f.Local() && step.Inputs == *inputs && RestoreBodies(step.After)) {
        // Replayed from the same inputs onto the same bodies: the bodies
        // after it are the ones kept.
        if (f.Updated() && !f.Excluded() && f.Model()) {
          f.Valid() = step.Ok ? 1 : 0;
          f.Failure() = step.Why;
          std::size_t e = part_->Host().Log.Record(f.Reference(), "Host", "ReplayFeature",
                                                   {JournalNumber(static_cast<int>(f.Type()))});
          part_->Host().Log.SetResult(e, step.Ok ? "kept" : "kept failed: " + step.Why);
        }
        clean = clean && step.Ok;
        ++k.Next;
        return;
      }
    }
    k.Reusing = false;
    k.Steps.resize(k.Next);
  }
  PutKeptSolids();
  bool ok = ReplayHostIf(f, clean);
  if (!inputs) {
    // Its inputs reach further than the key holds: nothing from here on is kept.
    k.Recording = false;
    k.Steps.resize(k.Next);
    return;
  }
  KeptReplay::Step step;
  step.Local = f.Local();
  step.Inputs = std::move(*inputs);
  step.Ok = ok;
  step.Why = ok ? std::string() : f.Failure();
  step.After = CaptureBodies();
  k.Steps.push_back(std::move(step));
  ++k.Next;
}

std::string FeatureTree::PluginInputs(UserObjectObject& f, int index, bool scanned, const std::set<std::wstring>& passed,
                                      const std::vector<std::uint32_t>& laterRecords) {
  std::string key;
  PutRecord(key, f);
  if (scanned) {
    // A search that passed over a kind without reading any feature of it
    // finds the same whatever number of that kind comes after it; any
    // other feature after it may be what it looks for.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < features_.size(); ++i) {
      UserObjectObject& g = *features_[i];
      if (passed.count(g.Params().Identifier)) continue;
      Put(key, g.Local());
      PutText(key, g.Params().Identifier);
      Put(key, g.Excluded());
      Put(key, g.RolledBack());
    }
  }
  for (std::uint32_t local : laterRecords) {
    const int i = IndexOfLocal(local);
    Put(key, local);
    Put(key, i > index);
    if (i > index) PutRecord(key, *features_[static_cast<std::size_t>(i)]);
  }
  return key;
}

bool FeatureTree::KeepPlugin(UserObjectObject& f, int index, bool replay) {
  KeptReplay& k = Kept();
  if (!k.Recording) return false;
  // A feature made to throw (a test aid) is rebuilt to throw.
  replay = replay || Ops(part_->Host()).Throws.count(f.Local());
  if (k.Reusing && !replay && k.Next < k.Steps.size()) {
    KeptReplay::Step& step = k.Steps[k.Next];
    if (step.Plugin && step.Local == f.Local() &&
        step.Inputs == PluginInputs(f, index, step.Scanned, step.Passed, step.LaterRecords) &&
        RestoreBodies(step.After)) {
      // Its record, what it read of the features after it and the bodies
      // before it are as at its last rebuild: its results stand.
      if (f.Type() == o3d_UserObjectOperation && f.Updated() && !f.Excluded()) {
        HostState& h = part_->Host();
        std::size_t e = h.Log.Record(f.Reference(), "Host", "RebuildFeature", {});
        h.Log.SetResult(e, "kept");
      }
      ++k.Next;
      return true;
    }
  }
  if (k.Reusing) {
    k.Reusing = false;
    k.Steps.resize(k.Next);
  }
  PutKeptSolids();
  return false;
}

void FeatureTree::RecordPlugin(UserObjectObject& f, int index, const FeatureReads& reads) {
  KeptReplay& k = Kept();
  if (!k.Recording) return;
  KeptReplay::Step step;
  step.Plugin = true;
  step.Local = f.Local();
  auto later = [&](std::uint32_t local) { return IndexOfLocal(local) > index; };
  auto kind = [&](std::uint32_t local) {
    const int i = IndexOfLocal(local);
    return i < 0 ? std::wstring() : features_[static_cast<std::size_t>(i)]->Params().Identifier;
  };
  step.Scanned = reads.Scanned;
  for (std::uint32_t local : reads.Kinds) step.Scanned = step.Scanned || later(local);
  if (step.Scanned) {
    for (std::uint32_t local : reads.Kinds) step.Passed.insert(kind(local));
    for (std::uint32_t local : reads.Records)
      if (local != f.Local()) step.Passed.erase(kind(local));
  }
  for (std::uint32_t local : reads.Records)
    if (later(local)) step.LaterRecords.push_back(local);
  step.Inputs = PluginInputs(f, index, step.Scanned, step.Passed, step.LaterRecords);
  step.After = CaptureBodies();
  k.Steps.push_back(std::move(step));
  ++k.Next;
}

void FeatureTree::StopKept() {
  PutKeptSolids();
  KeptReplay& k = Kept();
  if (!k.Recording) return;
  k.Recording = k.Reusing = false;
  k.Steps.resize(k.Next);
}

HostModel& FeatureTree::Model() {
  if (!model_) model_ = Make<HostModel>(part_->HostPtr(), part_);
  return *model_;
}

bool FeatureTree::ReplayHostIf(HostFeatureObject& f, bool& clean) {
  if (!f.Updated() || f.Excluded() || f.Model() == nullptr) return true;
  HostState& h = part_->Host();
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
  clean = clean && ok;
  return ok;
}

void FeatureTree::ChangeSolid(ThreadRecord& t, PkSolid* solid) {
  if (!t.HostBase && t.Body && t.Body->Solid()) {
    t.HostBase = t.Body->Solid();
    t.HostBase->AddRef();
  }
  t.Body->SetSolidKeepFaces(solid);
}

void FeatureTree::RestoreHostBases() {
  for (const auto& t : threads_)
    if (t->HostBase) {
      if (t->Body) t->Body->SetSolidKeepFaces(t->HostBase);
      PkRefItem::DropRef(t->HostBase);
      t->HostBase = nullptr;
    }
}

ThreadRecord& FeatureTree::OwnThread(HostFeatureObject& f, PkSolid* solid) {
  for (const auto& t : threads_)
    if (t->Owner == f.Local()) {
      t->Body->SetSolidKeepFaces(solid);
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
  threads_.push_back(std::move(t));
  return *threads_.back();
}

void FeatureTree::DropHost(HostFeatureObject& f) {
  // The bodies kept after the steps from this feature on go with it.
  if (kept_)
    for (std::size_t i = 0; i < kept_->Steps.size(); ++i)
      if (kept_->Steps[i].Local == f.Local()) {
        kept_->Steps.resize(i);
        break;
      }
  for (std::size_t k = threads_.size(); k-- > 0;)
    if (threads_[k]->Owner == f.Local()) Drop(k);
}

bool FeatureTree::ReplayHost(HostFeatureObject& f, std::string& why) {
  // The active bodies of the part, in order, as they stand now.
  auto active = [&] {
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
      if (type < 1 || type > 3) return why = "unknown boolean type " + std::to_string(type), false;
      PkSolid* r = nullptr;
      PkResultType rt = Combine(*a->Body->Solid(), *b->Body->Solid(), static_cast<OperationType>(type), r, true);
      Hold<PkSolid> held(r);
      if (rt == rt_Empty) {
        Activate(*a, false);
      } else if (rt != rt_Success || !r) {
        return why = "the kernel refused the boolean (" + std::to_string(rt) + ")", false;
      } else {
        ChangeSolid(*a, r);
      }
      Activate(*b, false);
      return true;
    }
    case o3d_splitLine: {
      // Each body with faces of the split line has them split by `split`.
      bool any = false;
      auto splitBodies = [&](const std::function<PkResultType(PkSolid&, const RPArray<PkFace>&, PkSolid*&)>& split) {
        for (ThreadRecord* t : active()) {
          RPArray<PkFace> faces;
          for (const IModelObjectPtr& m : f.GetFaces()) {
            auto* face = NativeAs<FaceObject>(m.Get());
            if (face && face->Body() == t->Body.Get() && face->Kernel()) faces.Add(face->Kernel());
          }
          if (faces.size() == 0) continue;
          PkSolid* r = nullptr;
          PkResultType rt = split(*t->Body->Solid(), faces, r);
          Hold<PkSolid> held(r);
          if (rt == rt_Success && r) {
            ChangeSolid(*t, r);
            any = true;
          } else if (rt != rt_NoIntersect) {
            why = "the kernel refused the split (" + std::to_string(rt) + "): " + PkLastFailure();
          }
        }
      };
      if (!f.GetSketch()) {
        // Split by objects: planes cut the faces along their sections,
        // curves (face outlines worked out now, segments, spirals, edges,
        // axes) where they lie on the faces.
        RPArray<PkSpaceItem> items;
        if (!CuttingItems(f.GetCutObjects(), items, why)) return false;
        if (items.size())
          splitBodies([&](PkSolid& solid, const RPArray<PkFace>& faces, PkSolid*& r) {
            return SplitSolid(solid, cm_Copy, items, false, faces, PkMergingFlags(false, false), PkSNameMaker(), r);
          });
        for (PkSpaceItem* i : items) PkRefItem::DropRef(i);
        if (!items.size()) return why = "its cutting objects give nothing to split by (a face outline with no curve)", false;
      } else {
        Profile p;
        if (!ReadProfile(f.GetSketch().Get(), p, why)) return false;
        if (p.Closed.empty() && p.Open.empty()) return why = "the sketch has no curves", false;
        RPArray<PkContour> contours;
        for (PkContour* c : p.Closed) contours.Add(c);
        for (PkContour* c : p.Open) contours.Add(c);
        int dir = f.GetDirection();
        PkeSenseValue sense = dir == 0 ? sv_Forward : dir == 1 ? sv_Backward : sv_Both;
        splitBodies([&](PkSolid& solid, const RPArray<PkFace>& faces, PkSolid*& r) {
          return SplitSolid(solid, cm_Copy, PlacementOf(p.Frame), sense, contours, false, faces,
                            PkMergingFlags(false, false), PkSNameMaker(), r);
        });
      }
      if (!any && why.empty()) why = "the split line reaches none of its faces";
      return any;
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
  Hold<PkSolid> held(tool);
  if (!tool) return false;
  if (f.IsSurface()) {
    OwnThread(f, tool);
    return true;
  }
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
  Hold<PkSolid> current(tool);
  for (ThreadRecord* t : active()) {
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

// ------------------------------------------------------ the document file

namespace zrapi::detail {

void WriteRef(Writer& w, const DocumentObject& doc, IZrUnknown* o) {
  LivingObject* l = Native(o);
  std::uint8_t kind = 3;
  std::uint32_t local = 0, index = 0;
  PkName name;
  if (auto* f = dynamic_cast<FaceObject*>(l)) {
    kind = FaceRefKind(*f), local = f->Body() ? f->Body()->Local() : 0, index = static_cast<std::uint32_t>(f->Index());
    name = f->Name();
  } else if (auto* e = dynamic_cast<EdgeObject*>(l)) {
    kind = 2, local = e->Body() ? e->Body()->Local() : 0, index = static_cast<std::uint32_t>(e->Index());
  } else if (auto* m = dynamic_cast<ModelItem*>(l); m && l->OwnerDocument() == &doc) {
    kind = 0, local = m->Local();
  }
  if (!local) kind = 3;  // none, an object of another document, or one the file does not keep
  w.U8(kind);
  w.U32(local);
  w.U32(index);
  if (kind == kFaceByName) WriteName(w, name);
}

void ReadRef(Reader& r, std::vector<HostPending>& pending, std::function<void(IModelObject*)> set) {
  HostPending p;
  p.Kind = r.U8();
  if (p.Kind > 3 && p.Kind != kFaceByName) r.Fail("a reference of kind " + std::to_string(p.Kind));
  p.Local = r.U32();
  p.Index = r.U32();
  p.Name = ReadFaceName(r, p.Kind);
  p.Set = std::move(set);
  pending.push_back(std::move(p));
}

void WriteList(Writer& w, const DocumentObject& doc, const TVOfMO& list) {
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (const auto& o : list) WriteRef(w, doc, o.Get());
}

void ReadList(Reader& r, std::vector<HostPending>& pending, TVOfMO& list) {
  std::uint32_t n = r.Count(9, "references");
  list.assign(n, nullptr);
  for (std::uint32_t i = 0; i < n; ++i)
    ReadRef(r, pending, [&list, i](IModelObject* o) { list[i] = IModelObjectPtr(o); });
}

void WriteNamedNumbers(Writer& w, const std::map<std::string, double>& values) {
  w.U32(static_cast<std::uint32_t>(values.size()));
  for (const auto& [name, v] : values) {
    w.Text(std::wstring(name.begin(), name.end()));
    w.F64(v);
  }
}

std::string ReadValueName(Reader& r) {
  std::wstring w = r.Text();
  std::string k;
  for (wchar_t c : w) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!plain) r.Fail("a value name that is not a plain word");
    k += static_cast<char>(c);
  }
  return k;
}

namespace {

void ForParts(PartObject* p, const std::function<void(PartObject&)>& fn) {
  if (!p) return;
  fn(*p);
  for (const auto& c : p->Components()) ForParts(c.Get(), fn);
}

double Finite(Reader& r) {
  double v = r.F64();
  if (!std::isfinite(v)) r.Fail("a number is not finite");
  return v;
}

bool IsConstructionType(int t) {
  return t == o3d_planeOffset || t == o3d_planeAngle || t == o3d_plane3Points || t == o3d_planeParallel ||
         t == o3d_planePerpendicular || t == o3d_axis2Planes;
}

bool IsFeatureType(int t) {
  for (int k : {o3d_bossExtrusion, o3d_cutExtrusion, o3d_ExtrusionSurface, o3d_bossRotated, o3d_cutRotated,
                o3d_RotatedSurface, o3d_bossEvolution, o3d_cutEvolution, o3d_EvolutionSurface, o3d_booleanOperation,
                o3d_splitLine})
    if (t == k) return true;
  return false;
}

const char* KindOfType(int t) {
  switch (t) {
    case o3d_bossExtrusion: case o3d_cutExtrusion: case o3d_ExtrusionSurface: return IExtrusion::Name;
    case o3d_bossRotated: case o3d_cutRotated: case o3d_RotatedSurface: return IRotated::Name;
    case o3d_bossEvolution: case o3d_cutEvolution: case o3d_EvolutionSurface: return IEvolution::Name;
    case o3d_booleanOperation: return IBoolean::Name;
    case o3d_splitLine: return ISplitLine::Name;
    case o3d_planeOffset: return IPlane3DByOffset::Name;
    case o3d_planeAngle: return IPlane3DByAngle::Name;
    case o3d_plane3Points: return IPlane3DBy3Points::Name;
    case o3d_planeParallel: return IPlane3DParallelByPoint::Name;
    case o3d_planePerpendicular: return IPlane3DPerpendicularByEdge::Name;
    default: return IAxis3DBy2Planes::Name;
  }
}

}  // namespace

bool FeatureTree::HasHostFeatures() const { return model_ && !model_->Features().empty(); }

void FeatureTree::SuspendHost() {
  RestoreHostBases();
  for (const auto& t : threads_)
    if (t->Owner && IndexOfLocal(t->Owner) < 0) Activate(*t, false);
}

void FeatureTree::WriteHost(Writer& w) const {
  const DocumentObject& doc = *part_->Doc();
  HostModel& m = *model_;
  w.U32(part_->Local());
  for (const auto& d : m.Defaults()) w.U32(d ? d->Local() : 0);
  w.U32(static_cast<std::uint32_t>(m.Constructions().size()));
  for (const auto& c : m.Constructions()) {
    w.U32(c->Local());
    w.I32(c->type_);
    w.Text(c->name_);
    w.F64(c->offset_);
    w.F64(c->angle_);
    w.Bool(c->direction_);
    w.Bool(c->hidden_);
    for (const IModelObjectPtr* p : {&c->base_, &c->axis_, &c->point_, &c->edge_, &c->points_[0], &c->points_[1],
                                     &c->points_[2], &c->planes_[0], &c->planes_[1]})
      WriteRef(w, doc, p->Get());
  }
  w.U32(static_cast<std::uint32_t>(m.Sketches().size()));
  for (const auto& s : m.Sketches()) {
    w.U32(s->Local());
    w.Text(s->NameValue());
    w.F64(s->Angle());
    WriteRef(w, doc, s->On());
    w.Bytes(s->HasContents() ? s->Contents()->WriteBytes() : std::vector<std::uint8_t>{});
  }
  w.U32(static_cast<std::uint32_t>(m.Features().size()));
  for (const auto& f : m.Features()) {
    w.U32(f->Local());
    w.I32(f->type_);
    w.Text(f->name_);
    w.U32(static_cast<std::uint32_t>(f->position_));
    w.Bool(f->excluded_);
    w.Bool(f->updated_);
    w.I32(f->valid_);
    for (double v : {f->depth_[0], f->depth_[1], f->angle_[0], f->angle_[1]}) w.F64(v);
    for (int v : {f->directionType_, f->direction_, f->sketchKind_, f->operationResult_, f->booleanType_}) w.I32(v);
    w.Bool(f->keepAngle_);
    for (const auto& side : f->side_) {
      w.I32(side.EndType);
      w.F64(side.Depth);
      w.F64(side.Taper);
      w.Bool(side.TaperOut);
      WriteRef(w, doc, side.Bound.Get());
    }
    for (const auto& v : f->vars_) w.Text(v ? v->expression_ : std::wstring());
    for (const TVOfMO* l : {&f->profiles_, &f->path_, &f->bodies_, &f->cutObjects_, &f->faces_}) WriteList(w, doc, *l);
    WriteRef(w, doc, f->sketch_.Get());
    // Its bodies, so that references to their faces and edges hold.
    std::vector<ThreadRecord*> own;
    for (const auto& t : threads_)
      if (t->Owner == f->Local() && t->Body) own.push_back(t.get());
    w.U32(static_cast<std::uint32_t>(own.size()));
    for (ThreadRecord* t : own) {
      w.U32(t->Id);
      t->Body->Write(w);
    }
  }
  // The recorded features: their values as given (the source document of
  // a copy follows all parts' features).
  w.U32(static_cast<std::uint32_t>(m.Recorded().size()));
  for (const auto& f : m.Recorded()) {
    w.U32(f->Local());
    w.U32(f->iid_);
    w.Text(f->name_);
    w.Bool(f->excluded_);
    WriteNamedNumbers(w, f->num_);
    w.U32(static_cast<std::uint32_t>(f->lists_.size()));
    for (const auto& [name, list] : f->lists_) {
      w.Text(std::wstring(name.begin(), name.end()));
      WriteList(w, doc, list);
    }
  }
}

void FeatureTree::ReadHost(Reader& r, std::vector<HostPending>& pending) {
  DocumentObject& doc = *part_->Doc();
  HostModel& m = Model();
  if (!m.Empty()) r.Fail("sketches and features of part " + std::to_string(part_->Local()) + " appear twice");
  std::set<std::uint32_t> locals;
  auto fresh = [&](std::uint32_t local, const char* what) {
    if (!local || !locals.insert(local).second || doc.ByLocal(local))
      r.Fail(std::string(what) + " number " + std::to_string(local) + " is 0 or used twice");
  };
  for (int i = 0; i < 3; ++i) {
    std::uint32_t local = r.U32();
    if (!local) continue;
    fresh(local, "default plane");
    m.DefaultPlane(static_cast<zrObj3dTypeEnum>(i + 1));
    m.Defaults()[static_cast<std::size_t>(i)]->SetLocal(local);
  }
  std::uint32_t nc = r.Count(4 + 4 + 8 + 16 + 2 + 9 * 9, "construction objects");
  for (std::uint32_t i = 0; i < nc; ++i) {
    std::uint32_t local = r.U32();
    fresh(local, "construction object");
    int type = r.I32();
    if (!IsConstructionType(type)) r.Fail("a construction object of type " + std::to_string(type));
    Ref<ConstructionObject> c =
        Make<ConstructionObject>(part_->HostPtr(), &m, static_cast<zrObj3dTypeEnum>(type), KindOfType(type));
    c->SetLocal(local);
    c->name_ = r.Text();
    c->offset_ = Finite(r);
    c->angle_ = Finite(r);
    c->direction_ = r.Bool();
    c->hidden_ = r.Bool();
    ConstructionObject* raw = c.Get();
    for (IModelObjectPtr* p : {&raw->base_, &raw->axis_, &raw->point_, &raw->edge_, &raw->points_[0],
                               &raw->points_[1], &raw->points_[2], &raw->planes_[0], &raw->planes_[1]})
      ReadRef(r, pending, [p](IModelObject* o) { *p = IModelObjectPtr(o); });
    m.Constructions().push_back(c);
  }
  std::uint32_t ns = r.Count(4 + 4 + 8 + 9 + 8, "sketches");
  for (std::uint32_t i = 0; i < ns; ++i) {
    std::uint32_t local = r.U32();
    fresh(local, "sketch");
    Ref<SketchObject> s = Make<SketchObject>(part_->HostPtr(), part_, nullptr, false);
    s->SetLocal(local);
    s->SetNameValue(r.Text());
    s->SetAngleValue(Finite(r));
    SketchObject* raw = s.Get();
    ReadRef(r, pending, [raw](IModelObject* o) { raw->SetOn(IModelObjectPtr(o)); });
    std::vector<std::uint8_t> bytes = r.Bytes();
    m.Sketches().push_back(s);
    if (bytes.empty()) continue;
    Ref<DocumentObject> d = Make<DocumentObject>(part_->HostPtr(), zrDocumentFragment, false);
    try {
      if (DocumentTypeOf(bytes, "sketch") != zrDocumentFragment) r.Fail("a sketch's document is not a fragment");
      d->ReadBytes(bytes);
    } catch (const FormatError& e) {
      d->Detach();
      r.Fail(std::string("the document of a sketch: ") + e.what());
    }
    s->SetContents(d);
  }
  std::uint32_t nf = r.Count(4 + 4 + 4 + 4 + 3 + 4 + 32 + 20 + 1 + 2 * 30 + 8 + 5 * 4 + 9 + 4, "features");
  for (std::uint32_t i = 0; i < nf; ++i) {
    std::uint32_t local = r.U32();
    fresh(local, "feature");
    int type = r.I32();
    if (!IsFeatureType(type)) r.Fail("a feature of type " + std::to_string(type));
    Ref<HostFeatureObject> f =
        Make<HostFeatureObject>(part_->HostPtr(), &m, static_cast<zrObj3dTypeEnum>(type), KindOfType(type));
    f->SetLocal(local);
    f->name_ = r.Text();
    f->position_ = r.U32();
    if (f->position_ > features_.size() + 0x10000) r.Fail("a feature's place in the tree is out of range");
    f->excluded_ = r.Bool();
    f->updated_ = r.Bool();
    f->valid_ = r.I32() ? 1 : 0;
    for (double* v : {&f->depth_[0], &f->depth_[1], &f->angle_[0], &f->angle_[1]}) *v = Finite(r);
    for (int* v : {&f->directionType_, &f->direction_, &f->sketchKind_, &f->operationResult_, &f->booleanType_})
      *v = r.I32();
    f->keepAngle_ = r.Bool();
    for (auto& side : f->side_) {
      side.EndType = r.I32();
      side.Depth = Finite(r);
      side.Taper = Finite(r);
      side.TaperOut = r.Bool();
      HostFeatureObject::Side* sp = &side;
      ReadRef(r, pending, [sp](IModelObject* o) { sp->Bound = IModelObjectPtr(o); });
    }
    for (auto& v : f->vars_) {
      std::wstring e = r.Text();
      if (v) v->expression_ = e;
    }
    HostFeatureObject* raw = f.Get();
    for (TVOfMO* l : {&raw->profiles_, &raw->path_, &raw->bodies_, &raw->cutObjects_, &raw->faces_})
      ReadList(r, pending, *l);
    ReadRef(r, pending, [raw](IModelObject* o) { raw->sketch_ = IModelObjectPtr(o); });
    std::uint32_t nb = r.Count(4 + 4, "bodies of a feature");
    for (std::uint32_t k = 0; k < nb; ++k) {
      auto t = std::make_unique<ThreadRecord>();
      t->Id = r.U32();
      if (t->Id == 0 || t->Id == NewThreadId || Find(t->Id)) r.Fail("thread id " + std::to_string(t->Id) + " is reserved or used twice");
      t->Owner = local;
      t->Active = false;
      t->Body = BodyObject::Read(r, part_);
      fresh(t->Body->Local(), "body");
      threads_.push_back(std::move(t));
    }
    m.Features().push_back(f);
  }
  std::uint32_t nr = r.Count(4 + 4 + 4 + 1 + 4 + 4, "recorded features");
  for (std::uint32_t i = 0; i < nr; ++i) {
    std::uint32_t local = r.U32();
    fresh(local, "recorded feature");
    IID item = r.U32();
    const RecordedKind* kind = nullptr;
    for (IID c = iid::ISurfacePatches; c <= iid::IScaling3D && !kind; ++c)
      if (const RecordedKind* k = RecordedKindOf(c); k && k->Item == item) kind = k;
    if (!kind) r.Fail("a recorded feature of interface " + std::to_string(item));
    Ref<RecordedFeatureObject> f =
        Make<RecordedFeatureObject>(part_->HostPtr(), &m, kind->Type, kind->ItemName, kind->Item);
    f->SetLocal(local);
    f->name_ = r.Text();
    f->excluded_ = r.Bool();
    std::uint32_t nn = r.Count(4 + 8, "values");
    for (std::uint32_t k = 0; k < nn; ++k) {
      std::string name = ReadValueName(r);
      f->num_[name] = Finite(r);
    }
    std::uint32_t nl = r.Count(4 + 4, "lists");
    for (std::uint32_t k = 0; k < nl; ++k) {
      std::string name = ReadValueName(r);
      ReadList(r, pending, f->lists_[name]);
    }
    m.Recorded().push_back(f);
  }
  for (const auto& t : threads_) next_ = std::max(next_, t->Id + 1);
}

void SuspendHostFeatures(DocumentObject& doc) {
  ForParts(doc.Top(), [](PartObject& p) {
    if (p.TreeIfAny() && p.TreeIfAny()->HasHostFeatures()) p.TreeIfAny()->SuspendHost();
  });
}

void FeatureTree::SwapChangedBodies() {
  for (const auto& t : threads_) {
    if (!t->HostBase || !t->Body || !t->Body->Solid() || t->Body->Solid() == t->HostBase) continue;
    PkSolid* changed = t->Body->Solid();
    changed->AddRef();
    t->Body->SetSolidKeepFaces(t->HostBase);
    PkRefItem::DropRef(t->HostBase);
    t->HostBase = changed;
  }
}

void SwapChangedBodies(DocumentObject& doc) {
  ForParts(doc.Top(), [](PartObject& p) {
    if (p.TreeIfAny() && !p.TreeIfAny()->HasHostFeatures()) p.TreeIfAny()->SwapChangedBodies();
  });
}

void ResumeHostFeatures(DocumentObject& doc) {
  ForParts(doc.Top(), [](PartObject& p) {
    if (p.TreeIfAny() && p.TreeIfAny()->HasHostFeatures())
      p.TreeIfAny()->Rebuild(nullptr, FeatureTree::Post::Rebuild, true);
  });
}

void WriteHostFeatures(DocumentObject& doc, Writer& w) {
  std::vector<FeatureTree*> trees;
  // A part whose only host objects are default planes still writes them:
  // its auxiliary objects may stand on them.
  ForParts(doc.Top(), [&](PartObject& p) {
    HostModel* m = p.TreeIfAny() ? p.TreeIfAny()->ModelIfAny() : nullptr;
    if (!m) return;
    bool planes = false;
    for (const auto& d : m->Defaults()) planes = planes || d;
    if (!m->Empty() || planes) trees.push_back(p.TreeIfAny());
  });
  w.U32(static_cast<std::uint32_t>(trees.size()));
  for (FeatureTree* t : trees) t->WriteHost(w);
  // Then (absent from older files) the auxiliary objects of each part that
  // has some, and the source documents of copies of geometry.
  std::vector<PartObject*> withAux;
  ForParts(doc.Top(), [&](PartObject& p) {
    if (p.AuxIfAny() && !p.AuxIfAny()->Empty()) withAux.push_back(&p);
  });
  w.U32(static_cast<std::uint32_t>(withAux.size()));
  for (PartObject* p : withAux) {
    w.U32(p->Local());
    p->AuxIfAny()->Write(w);
  }
  std::vector<RecordedFeatureObject*> copies;
  for (FeatureTree* t : trees)
    for (const auto& f : t->ModelIfAny()->Recorded())
      if (f->HasSource()) copies.push_back(f.Get());
  w.U32(static_cast<std::uint32_t>(copies.size()));
  for (RecordedFeatureObject* f : copies) {
    w.U32(f->Local());
    f->WriteSource(w);
  }
}

void ReadHostFeatures(DocumentObject& doc, Reader& r) {
  std::uint32_t n = r.Count(16, "parts with sketches or features");
  if (n && !doc.Top()) r.Fail("sketches or features where the document holds no part");
  std::vector<HostPending> pending;
  auto partOf = [&](std::uint32_t local, const char* what) {
    PartObject* part = nullptr;
    ForParts(doc.Top(), [&](PartObject& p) {
      if (p.Local() == local) part = &p;
    });
    if (!part) r.Fail(std::string(what) + " of part " + std::to_string(local) + ", which is not in the document");
    return part;
  };
  for (std::uint32_t i = 0; i < n; ++i) partOf(r.U32(), "sketches and features")->Tree().ReadHost(r, pending);
  if (r.Left()) {
    std::uint32_t na = r.Count(8, "parts with auxiliary objects");
    for (std::uint32_t i = 0; i < na; ++i) partOf(r.U32(), "auxiliary objects")->Aux().Read(r, pending);
    std::uint32_t nc = r.Count(5, "sources of copies");
    for (std::uint32_t i = 0; i < nc; ++i) {
      std::uint32_t local = r.U32();
      auto* f = dynamic_cast<RecordedFeatureObject*>(doc.ByLocal(local));
      if (!f || f->Iid() != iid::ICopyGeometry || f->HasSource())
        r.Fail("a source document for object " + std::to_string(local) + ", which is no copy of geometry or has one");
      f->ReadSource(r);
    }
  }
  ResolveReferences(doc, pending, r);
}

void ResolveReferences(DocumentObject& doc, std::vector<HostPending>& pending, Reader& r) {
  // References: objects of the document, the bodies of the features, and
  // the faces and edges of bodies.
  for (HostPending& p : pending) {
    if (p.Kind == 3) continue;
    LivingObject* target = doc.ByLocal(p.Local);
    if (!target)
      ForParts(doc.Top(), [&](PartObject& part) {
        if (target || !part.TreeIfAny()) return;
        for (const auto& t : part.TreeIfAny()->Threads())
          if (t->Body && t->Body->Local() == p.Local) target = t->Body.Get();
      });
    auto* body = dynamic_cast<BodyObject*>(target);
    // A face or edge may be missing from the body's last solid: a feature
    // found it on the body as it was given to it.
    if (p.Kind == kFaceByIndex || p.Kind == kFaceByName) target = ReferredFace(body, p.Name, p.Index);
    if (p.Kind == 2) target = body ? static_cast<LivingObject*>(body->KeptEdge(p.Index)) : nullptr;
    IModelObjectPtr o = target ? IModelObjectPtr::Query(target->ApiObject()) : nullptr;
    if (!o) r.Fail("a reference names an object that is not in the document");
    p.Set(o.Get());
  }
}

}  // namespace zrapi::detail
