// Names of the faces and edges of a body's solid, given by the host when
// the body takes a solid, so that an operation finds a face or edge again by
// its kernel name (IfComponent::FindObject) after the part is rebuilt. The
// edges of a solid read from a file, which only its body holds, are named
// when the body's solid is first asked for (a view of a part file projects
// the solid's shape and never wants them); the journal counts them at once.
//
// Faces keep the names the operations gave them. A face without a name gets
// the host's own: a main name of its own, then its place in the body; a face
// whose name an earlier face of the body already has gets its place
// appended. Both depend only on the faces' names and order, which a rebuild
// of the same operations gives again.
//
// Edges keep a name an operation gave them. The others (the kernel names
// no edges) are named after the faces they join (the hashes of their names,
// the smaller first, 0 for the side of an open border), then their ordinal
// among the body's edges between the same faces, so an edge keeps its name
// as long as its faces keep theirs.
//
// Naming leaves every face and edge with a name no other of its body has,
// so naming a shell again changes nothing: a body taking back a solid it
// named, whose shell has the version it had then (no face, face name or
// edge table changed since), keeps the names without walking them, and
// the journal counts them as before.
#include "platform/zrapi/model3d/ModelImpl.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace zrapi::detail {

namespace {

/// The main names the host gives unnamed faces start here, above the local
/// numbers of features (which name what the operations make).
constexpr SimpleName kHostFaceName = 0x80000000u;

SimpleName FaceHash(const PkFace* f) { return f ? f->GetNameHash() : 0; }

struct NameHash {
  std::size_t operator()(const PkName& n) const { return n.Hash(); }
};

struct FacePairHash {
  std::size_t operator()(const std::pair<SimpleName, SimpleName>& p) const {
    return (static_cast<std::size_t>(p.first) << 32) ^ p.second;
  }
};

/// Names the edges of the shell that have no name of their own; returns
/// how many edges it has.
std::size_t NameEdgesOf(const PkFaceShell& shell) {
  RPArray<PkCurveEdge> edges;
  shell.GetEdges(edges);
  // Only looked up, never walked: their order does not matter.
  std::unordered_map<std::pair<SimpleName, SimpleName>, SimpleName, FacePairHash> between;
  std::unordered_set<PkName, NameHash> edgeNames;
  edgeNames.reserve(static_cast<std::size_t>(edges.Count()));
  for (PkCurveEdge* e : edges)
    if (e && !e->GetName().IsEmpty()) edgeNames.insert(e->GetName());
  std::unordered_set<PkName, NameHash> kept;
  for (PkCurveEdge* e : edges) {
    if (!e) continue;
    // A name an operation gave the edge stays, the first time it appears.
    if (!e->GetName().IsEmpty() && kept.insert(e->GetName()).second) continue;
    SimpleName a = FaceHash(e->GetFacePlus()), b = FaceHash(e->GetFaceMinus());
    if (b < a) std::swap(a, b);
    SimpleName& ordinal = between[{a, b}];
    PkName name({a, b, ordinal++});
    while (edgeNames.count(name)) name = PkName({a, b, ordinal++});
    edgeNames.insert(name);
    e->SetName(name);
  }
  return edges.Count();
}

}  // namespace

void BodyObject::NameItems(bool edgesLater) {
  PkFaceShell* shell = solid_ ? solid_->GetShell() : nullptr;
  edgesUnnamed_ = false;
  if (!shell) return;
  std::size_t renamed = 0, edges = 0;
  {
    const std::lock_guard<std::mutex> hold(namingLock_);
    // A shell the body named before, unchanged since (the base a rebuild
    // gives back, a kept solid put back), has every face named as naming
    // it again would leave it: only the counts are wanted.
    auto known = std::find_if(named_.begin(), named_.end(),
                              [v = shell->GetVersion()](const NamedShell& n) { return n.Version == v; });
    NamedShell mark;
    if (known != named_.end()) {
      mark = *known;
      named_.erase(known);
    } else {
      std::unordered_set<PkName, NameHash> taken;
      for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) {
        PkFace* f = shell->GetFace(i);
        PkName name = f->GetName();
        const auto place = static_cast<SimpleName>(i);
        if (name.IsEmpty()) name = PkName({kHostFaceName + place, place});
        while (taken.count(name)) name.Add(place);
        if (name != f->GetName()) {
          f->SetName(name);
          ++renamed;
        }
        taken.insert(name);
      }
      mark.Version = shell->GetVersion();  // renaming the faces renewed it
    }
    if (mark.Edges || edgesLater) {
      edges = shell->GetEdgesCount();
      edgesUnnamed_ = !mark.Edges;
    } else {
      edges = NameEdgesOf(*shell);
      mark.Edges = true;
    }
    if (named_.size() >= kNamedShells) named_.erase(named_.begin());
    named_.push_back(mark);
  }
  Host().Log.Record(Reference(), "Host", "NameItems",
                    {JournalNumber(static_cast<long long>(shell->GetFacesCount())),
                     JournalNumber(static_cast<long long>(renamed)), JournalNumber(static_cast<long long>(edges))});
}

void BodyObject::NameEdges() const {
  if (!edgesUnnamed_.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> hold(namingLock_);
  if (!edgesUnnamed_.load(std::memory_order_relaxed)) return;
  if (PkFaceShell* shell = solid_ ? solid_->GetShell() : nullptr) {
    NameEdgesOf(*shell);
    for (NamedShell& n : named_)
      if (n.Version == shell->GetVersion()) n.Edges = true;
  }
  edgesUnnamed_.store(false, std::memory_order_release);
}

}  // namespace zrapi::detail
