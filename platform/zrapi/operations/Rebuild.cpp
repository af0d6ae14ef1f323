// The rebuild engine of a part: body threads with their take links, the
// replay of plug-in features in tree order up to the rollback point, the
// result lists turned into bodies, the model-tree block of the document
// file, and the test aids of the host session.
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/features/Features3DImpl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/features/HostFileImpl.h"
#include "platform/zrapi/features/SketchPointsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

// ------------------------------------------------------------------ bodies

void BodyObject::SetSolid(PkSolid* solid) {
  // SetSolid is SetSolidKeepFaces followed at once by the trim, for callers that have no further
  // solids to push. Giving the solid the body already has returns before the trim, so faces still
  // waiting for one stay as they are.
  if (solid == solid_) return;
  SetSolidKeepFaces(solid);
  TrimFaces();
}

// Swaps the solid but lets handed-out faces live on until TrimFaces runs. Rebuild relies on this:
// a feature may push a solid without a face that a later feature adds back, and the face object
// must outlive the step between. Null is accepted and leaves the body without a solid.
void BodyObject::SetSolidKeepFaces(PkSolid* solid) {
  if (solid == solid_) return;
  // The body holds a counted reference to its solid, so the new one is referenced before the old
  // one is let go.
  if (solid) solid->AddRef();
  PkRefItem::DropRef(solid_);
  solid_ = solid;
  // Faces are found by their names, edges by their index in the solid:
  // both listed anew.
  facesListed_ = false;
  // The index-to-edge list describes the old solid and would give wrong edges if kept.
  kernelEdges_.clear();
  edgesListed_ = false;
  NameItems();
  // Counts the new solid into the current round, so the next TrimFaces spares the faces and edges
  // it has, even if another solid has replaced it by then.
  Reach(solid_);
  if (!edges_.empty()) reachEdges_ = std::max(reachEdges_, EdgeCount());
}

// Notes what a solid offers, for TrimFaces to judge by. A round lasts from one trim to the next
// and may see several solids; the names are gathered and the largest counts kept.
void BodyObject::Reach(const PkSolid* solid) {
  if (!solid) return;
  // The highest count of the round wins: solids of 12, 20 and 16 faces leave 20, so faces kept by
  // index 0 to 19 survive the trim.
  reachFaces_ = std::max(reachFaces_, solid->GetFacesCount());
  // Only the names of faces already handed out matter; a face handed out
  // later counts its solid then.
  if (faces_.empty()) return;
  const PkFaceShell* shell = solid->GetShell();
  // Without a shell there is no version to tell whether the names changed, so they go straight
  // into the set that TrimFaces empties after the round.
  if (!shell) {
    reachListed_ += solid->GetFacesCount();
    for (std::size_t i = 0; i < solid->GetFacesCount(); ++i)
      if (const PkFace* f = solid->GetFace(i); f && !f->GetName().IsEmpty()) reachNames_.insert(f->GetName());
    return;
  }
  // The entry is keyed by the solid's address. The reference taken below keeps the solid alive as
  // long as the entry, so the address cannot come to mean another solid.
  ReachedSolid& r = reachSolids_[solid];
  const std::uint64_t version = shell->GetVersion();
  if (!r.Solid) {
    solid->AddRef();
    r.Solid = const_cast<PkSolid*>(solid);
  } else if (r.Version == version) {
    // Same version as when the names were listed: the list is still right, and marking it for this
    // round saves walking the faces again.
    r.Now = true;
    return;
  }
  // A solid renamed since it was taken in this round keeps the names it
  // had then as well.
  if (!r.Now) r.Names.clear();
  reachListed_ += solid->GetFacesCount();
  for (std::size_t i = 0; i < solid->GetFacesCount(); ++i)
    if (const PkFace* f = solid->GetFace(i); f && !f->GetName().IsEmpty()) r.Names.push_back(f->GetName());
  // Reached searches this list with binary_search, which needs it sorted. Names gathered under an
  // earlier version in the same round may repeat, hence the removal of duplicates.
  std::sort(r.Names.begin(), r.Names.end());
  r.Names.erase(std::unique(r.Names.begin(), r.Names.end()), r.Names.end());
  r.Version = version;
  r.Now = true;
}

// Looks at the loose names and at the solids marked for this round. A list kept over from an
// earlier round does not count until Reach marks its solid again.
bool BodyObject::Reached(const PkName& name) const {
  if (reachNames_.count(name)) return true;
  for (const auto& [solid, r] : reachSolids_)
    if (r.Now && std::binary_search(r.Names.begin(), r.Names.end(), name)) return true;
  return false;
}

// Counts in a solid that need not be the body's own, with its edges as well. The edge count comes
// straight from the shell, because EdgeCount speaks of the solid the body holds.
void BodyObject::ReachOf(PkSolid* solid) {
  if (!solid) return;
  Reach(solid);
  if (edges_.empty() || !solid->GetShell()) return;
  reachEdges_ = std::max(reachEdges_, solid->GetShell()->GetEdgesCount());
}

// Ends a round: detaches what none of its solids had, then clears the counts for the next one.
// Whoever pushes solids with SetSolidKeepFaces must see that this runs afterwards, as Rebuild
// does.
void BodyObject::TrimFaces() {
  // The faces no solid the body took since the last trim has die, and so do
  // the faces kept by index and the edges past the end of every such solid.
  for (auto it = faces_.begin(); it != faces_.end();) {
    // A face lives if the present solid has its name or a solid of this round had it.
    if (IndexOfFace(it->first) != npos || Reached(it->first)) {
      ++it;
      continue;
    }
    // Others may still hold the face object, so it is cut loose from the body before the body lets
    // go of it.
    it->second->Detach();
    it = faces_.erase(it);
  }
  reachNames_.clear();
  for (auto it = reachSolids_.begin(); it != reachSolids_.end();) {
    // A solid's name list outlives the round it was reached in by one more. Reached in round 1, it
    // is unmarked by that trim; if round 2 does not reach it, the second trim drops its reference
    // and the list. A solid that returns in round 2 unchanged needs no new listing.
    if (it->second.Now) {
      it->second.Now = false;
      ++it;
      continue;
    }
    PkRefItem::DropRef(it->second.Solid);
    it = reachSolids_.erase(it);
  }
  // Faces without a name are kept by index, so the count decides. With a reach of 20 and 16 faces
  // now, n is 20 and the entries from index 20 on are detached.
  std::size_t n = std::max(reachFaces_, FaceCount());
  for (auto it = indexFaces_.lower_bound(n); it != indexFaces_.end();) {
    it->second->Detach();
    it = indexFaces_.erase(it);
  }
  reachFaces_ = 0;
  // The edge reach is copied and reset before the early return, so a body with no edges handed out
  // also starts the next round from zero.
  const std::size_t edgeReach = reachEdges_;
  reachEdges_ = 0;
  if (edges_.empty()) return;
  n = std::max(edgeReach, EdgeCount());
  // Slots of edges that were not handed out may be null.
  for (std::size_t i = n; i < edges_.size(); ++i)
    if (edges_[i]) edges_[i]->Detach();
  if (edges_.size() > n) edges_.resize(n);
}

// ---------------------------------------------------------------- threads

/// A face of a part item: its colour record and source, kept by the
/// face's kernel name.
class ItemFace final : public PartItemFace {
 public:
  // The raw pointer to the record is sound because the record owns its items through its extra
  // data; an item does not outlive its thread.
  ItemFace(ThreadRecord* t, int i) : t_(t), i_(i) {}
  PkFace* GetPkFace() override {
    // The face is looked up anew at each call and not stored. An item held across a change of
    // solid gives the face now at its index, or null once the index is past the end or the thread
    // is inactive.
    PkSolid* s = t_->GetPartSolid();
    return s && static_cast<std::size_t>(i_) < s->GetFacesCount() ? s->GetFace(static_cast<std::size_t>(i_)) : nullptr;
  }
  AdvancedColor GetColor() override;
  void SetColor(const AdvancedColor& color) override;
  void SetColorSource(ColorSourceHand parent, ColorSourceHand self) override;

 private:
  ThreadRecord* t_;
  int i_;
};

/// Colours of faces and the marking and colour source of the body, kept
/// with a thread.
struct ThreadExtra {
  struct FaceColor {
    AdvancedColor Color;
    ColorSourceHand Parent = parentHand, Self = hand;
  };
  // Keyed by kernel name and not by index, so a colour stays with its face when a rebuild reorders
  // the faces. ReleaseFaces leaves this map alone.
  std::map<PkName, FaceColor> Faces;
  // Slot i holds the item of face index i; GetFace fills the slots in that order.
  std::vector<std::unique_ptr<ItemFace>> Items;
  VariantMarking Marking;
  ColorSourceHand Parent = parentSourceHand, Self = owner;
};

// Made on first use, so a thread whose colours and marking are not asked for carries no extra
// data.
ThreadExtra& ThreadRecord::Extra() {
  if (!extra_) extra_ = std::make_unique<ThreadExtra>();
  return *extra_;
}

AdvancedColor ItemFace::GetColor() {
  PkFace* f = GetPkFace();
  if (!f) return {};
  auto& faces = t_->Extra().Faces;
  // Looked up with find, so asking for a colour adds no entry that Write would then save.
  auto it = faces.find(f->GetName());
  return it == faces.end() ? AdvancedColor{} : it->second.Color;
}

void ItemFace::SetColor(const AdvancedColor& color) {
  if (PkFace* f = GetPkFace()) t_->Extra().Faces[f->GetName()].Color = color;
}

void ItemFace::SetColorSource(ColorSourceHand parent, ColorSourceHand self) {
  if (PkFace* f = GetPkFace()) {
    // A face that had no entry gets one here with a default colour; setting the source alone is
    // enough to have the face saved.
    auto& c = t_->Extra().Faces[f->GetName()];
    c.Parent = parent;
    c.Self = self;
  }
}

bool ThreadRecord::IsVisible() { return Body && !Body->Committed().Hidden; }

// The gate for face access through a thread: an inactive one has no solid here, so FaceCount gives
// 0 and GetFace gives null, although its body may still hold a solid.
PkSolid* ThreadRecord::GetPartSolid() { return Active && Body ? Body->Solid() : nullptr; }

int ThreadRecord::FaceCount() {
  PkSolid* s = GetPartSolid();
  return s ? static_cast<int>(s->GetFacesCount()) : 0;
}

void ThreadRecord::ReleaseFaces() {
  // Swapping with an empty vector destroys the items and frees their storage. Pointers that
  // GetFace handed out end here; the colours by name stay.
  if (extra_) decltype(extra_->Items)().swap(extra_->Items);
}

// Items are made up to the index asked for: index 3 on an empty list makes items 0 to 3. They are
// held by pointer, so growth of the list moves none of them, and a returned face stays valid until
// ReleaseFaces or the end of the record.
PartItemFace* ThreadRecord::GetFace(int index) {
  if (index < 0 || index >= FaceCount()) return nullptr;
  auto& items = Extra().Items;
  while (items.size() <= static_cast<std::size_t>(index))
    items.push_back(std::make_unique<ItemFace>(this, static_cast<int>(items.size())));
  return items[static_cast<std::size_t>(index)].get();
}

// Constructor and destructor are defined here because ThreadExtra is complete only in this file,
// and destroying the owning pointer needs the complete type.
ThreadRecord::ThreadRecord() = default;
ThreadRecord::~ThreadRecord() { PkRefItem::DropRef(HostBase); }

// ------------------------------------------------------- body properties

namespace {
// Turns a share from 0 to 1 into a whole percent, rounded to the nearest: 0.256 gives 25.6 + 0.5 =
// 26.1, stored as 26. Values outside the range are clamped first, so the result fits 0 to 100.
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 100.0 + 0.5); }
}  // namespace

std::wstring ThreadRecord::GetName() { return Body ? Body->Committed().Name : std::wstring(); }

void ThreadRecord::SetName(const std::wstring& name) {
  if (!Body) return;
  // The properties are copied whole, changed in one place and set whole again, so the rest of the
  // committed values survive. SetColor and SetColorSource do the same.
  BodyObject::Props p = Body->Committed();
  p.Name = name;
  Body->SetProps(p);
}

VariantMarking ThreadRecord::GetMarking() { return Extra().Marking; }
void ThreadRecord::SetMarking(const VariantMarking& m) { Extra().Marking = m; }

// The body keeps optical values as shares of 1, the interface speaks in percent: Byte converts on
// the way out, SetColor divides by 100 on the way in, so 37 is stored as 0.37 and read back as 37.
// Without a body a default colour is returned.
AdvancedColor ThreadRecord::GetColor() {
  AdvancedColor a;
  if (!Body) return a;
  const ColorData& c = Body->Committed().Color;
  a.color = c.Color;
  a.ambient = Byte(c.Ambient);
  a.diffuse = Byte(c.Diffuse);
  a.specularity = Byte(c.Specularity);
  a.shininess = Byte(c.Shininess);
  a.transparency = Byte(c.Transparency);
  a.emission = Byte(c.Emission);
  return a;
}

void ThreadRecord::SetColor(const AdvancedColor& a) {
  if (!Body) return;
  BodyObject::Props p = Body->Committed();
  p.Color.Color = a.color;
  p.Color.Ambient = a.ambient / 100.0;
  p.Color.Diffuse = a.diffuse / 100.0;
  p.Color.Specularity = a.specularity / 100.0;
  p.Color.Shininess = a.shininess / 100.0;
  p.Color.Transparency = a.transparency / 100.0;
  p.Color.Emission = a.emission / 100.0;
  Body->SetProps(p);
}

void ThreadRecord::SetColorSource(ColorSourceHand parent, ColorSourceHand self) {
  // Both hands are kept with the thread, where Write finds them, even if there is no body. Of the
  // two, self alone decides the body's own property below; parent does not reach it.
  ThreadExtra& e = Extra();
  e.Parent = parent;
  e.Self = self;
  if (!Body) return;
  BodyObject::Props p = Body->Committed();
  p.Color.UseColor = self == owner ? zrColorSource : zrColorOwner;
  Body->SetProps(p);
}

BodyProperties* CoreFace::GetBodyProperties(unsigned threadId, bool flag) {
  auto* p = dynamic_cast<PartObject*>(owner_);
  if (!p || !p->OwnerDocument()) return nullptr;
  p->Host().Log.Record(p->Reference(), "IfComponent", "GetBodyProperties",
                       {JournalNumber(threadId), JournalBool(flag)});
  // Bodies made or deleted since the last look get their threads or lose them first; without this
  // a new body's id would not be found.
  p->Tree().Sync();
  ThreadRecord* t = p->Tree().Find(threadId);
  // The record itself is handed out as the properties object. It belongs to the tree and ends when
  // Sync or Drop removes the thread.
  return t && t->Active && t->Body ? t : nullptr;
}

// ------------------------------------------------------------ the tree

bool FeatureTree::SyncedAsLeft() const {
  // Compares the body list and the threads, one by one and in order, with the snapshot Sync took
  // at its end. Two bodies that changed places count as a difference, which costs a walk but does
  // no harm.
  const auto& bodies = part_->BodyList();
  if (bodies.size() != syncedBodies_.size() || threads_.size() != syncedThreads_.size()) return false;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].Get() != syncedBodies_[i]) return false;
  for (std::size_t i = 0; i < threads_.size(); ++i) {
    const ThreadRecord& t = *threads_[i];
    if (!(SyncedThread{&t, t.Body.Get(), t.Owner, t.Active} == syncedThreads_[i])) return false;
    if (t.Body && !t.Body->Part()) return false;  // deleted since
  }
  return true;
}

// Brings threads and body list into step in two passes: threads whose body has gone are removed,
// then bodies without a thread get one with a new id. Code that looks up a thread by id calls this
// first, since the programming interface changes the body list directly.
void FeatureTree::Sync() {
  if (SyncedAsLeft()) return;
  ++syncsWalked_;
  auto& bodies = part_->BodyList();
  // Walked from the back, so an erase does not shift the threads still to be looked at.
  for (std::size_t i = threads_.size(); i-- > 0;) {
    ThreadRecord& t = *threads_[i];
    bool deleted = t.Body && !t.Body->Part();  // deleted through the programming interface
    // A deleted body costs its thread whoever made it. Otherwise just the active threads with
    // owner 0 go when their body has left the list: an inactive one is a body out of the model on
    // purpose, whose take link and solid are still needed.
    if (deleted || (t.Owner == 0 && t.Active && std::find(bodies.begin(), bodies.end(), t.Body) == bodies.end())) {
      if (deleted) Activate(t, false);
      threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const auto& b : bodies)
    if (!FindBody(b.Get())) {
      auto t = std::make_unique<ThreadRecord>();
      t->Id = NewId();
      t->Body = b;
      threads_.push_back(std::move(t));
    }
  // The snapshot holds bare addresses for comparison alone and keeps nothing alive.
  syncedBodies_.clear();
  for (const auto& b : bodies) syncedBodies_.push_back(b.Get());
  syncedThreads_.clear();
  for (const auto& t : threads_) syncedThreads_.push_back({t.get(), t->Body.Get(), t->Owner, t->Active});
}

// Hands out the next free id. 0 and NewThreadId have meanings of their own in result lists and are
// skipped, as are ids in use. The counter is saved with the tree, so the numbering goes on after
// loading and does not start again.
unsigned FeatureTree::NewId() {
  for (;;) {
    unsigned id = next_++;
    if (id == 0 || id == NewThreadId) continue;
    if (!Find(id)) return id;
  }
}

ThreadRecord* FeatureTree::Find(unsigned id) {
  for (const auto& t : threads_)
    if (t->Id == id) return t.get();
  return nullptr;
}

ThreadRecord* FeatureTree::FindBody(const BodyObject* body) {
  for (const auto& t : threads_)
    if (t->Body.Get() == body) return t.get();
  return nullptr;
}

// Gives the place in tree order, or -1. Write uses the -1 to leave out threads whose owner is not
// a plug-in feature.
int FeatureTree::IndexOfLocal(std::uint32_t local) const {
  for (std::size_t i = 0; i < features_.size(); ++i)
    if (features_[i]->Local() == local) return static_cast<int>(i);
  return -1;
}

int FeatureTree::IndexOf(const UserObjectObject* f) const {
  for (std::size_t i = 0; i < features_.size(); ++i)
    if (features_[i].Get() == f) return static_cast<int>(i);
  return -1;
}

// The one place where the Active flag and the part's body list change together. Repeating a call
// does no harm: a body is not listed twice, and one already gone is not erased again. A body that
// comes back goes to the end of the list.
void FeatureTree::Activate(ThreadRecord& t, bool on) {
  ++bodyListWalks_;
  auto& bodies = part_->BodyList();
  auto it = std::find(bodies.begin(), bodies.end(), t.Body);
  if (on && t.Body && it == bodies.end()) bodies.push_back(t.Body);
  if (!on && it != bodies.end()) bodies.erase(it);
  t.Active = on;
}

// Removes a thread for good, with its body and its specification record. The record is destroyed
// and later indexes move down by one, which is why callers run from the back.
void FeatureTree::Drop(std::size_t index) {
  ThreadRecord& t = *threads_[index];
  Activate(t, false);
  if (t.Body) t.Body->Detach();
  specs_.erase(t.Id);
  threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Counts the bodies in the model and those taken over by another. GetShellThread filters in the
// same way, so its indexes run from 0 to this count less one.
int FeatureTree::ShellThreadCount() {
  int n = 0;
  for (const auto& t : threads_) n += t->Active || t->Taken();
  return n;
}

ShellThread* FeatureTree::GetShellThread(int index) {
  // The index is counted down only on threads that pass the filter, because the decrement stands
  // after the condition. With threads active, dropped out, taken, index 1 gives the third.
  for (const auto& t : threads_)
    if ((t->Active || t->Taken()) && index-- == 0) return t.get();
  return nullptr;
}

unsigned FeatureTree::GetThreadIdTake(unsigned id) {
  ThreadRecord* t = Find(id);
  // An unknown id answers NewThreadId, the value Rebuild also gives to threads that nothing has
  // taken.
  return t ? t->Take : NewThreadId;
}

// Follows the take links to the body that holds the material in the end: with 3 taken by 5 and 5
// by 8, id 3 gives 8. A link of 0, left by a feature that removed a body without pushing one, ends
// the walk at the thread itself. The step limit stops a ring of links.
unsigned FeatureTree::GetFinalId(unsigned id) {
  for (std::size_t steps = 0; steps <= threads_.size(); ++steps) {
    ThreadRecord* t = Find(id);
    if (!t || !t->Taken() || t->Take == 0 || t->Take == id) return id;
    id = t->Take;
  }
  return id;
}

PartItemHolder* FeatureTree::GetResultHolderById(unsigned id) {
  ThreadRecord* t = Find(id);
  return t && t->Active && t->Body ? t : nullptr;
}

IfSomething* FeatureTree::FindFinalById(unsigned id) {
  // Goes through the take links first, so the id of a body that was merged finds the body it went
  // into. If that one is out of the model too, the answer is null.
  ThreadRecord* t = Find(GetFinalId(id));
  return t && t->Active && t->Body ? t->Body->Core().Self() : nullptr;
}

int FeatureTree::ObjectCount() { return static_cast<int>(features_.size()); }

IfSomething* FeatureTree::GetObject(int index) {
  // While a feature rebuilds, a request for its own place or a later one is noted in its reads.
  // For the feature at index 2, asking for 2 or 5 sets the mark and asking for 1 does not; an
  // index past the end counts as well.
  if (watching_ && index >= watching_->Index) watching_->Scanned = true;
  return index >= 0 && index < ObjectCount() ? features_[static_cast<std::size_t>(index)]->Core().Self() : nullptr;
}

// During a rebuild this is the place of the feature being rebuilt, otherwise the last one before
// the rollback point. With 5 features, rollback 2 gives 1 and no rollback gives 4; an empty tree
// gives -1.
int FeatureTree::GetCurrentIndex() {
  if (current_ >= 0) return current_;
  int n = ObjectCount();
  return (rollback_ >= 0 ? std::min(rollback_, n) : n) - 1;
}

int FeatureTree::GetHighestIndex() { return ObjectCount() - 1; }

// --------------------------------------------------------------- the engine

namespace {

/// Calls into the library: an exception that escapes is journalled and
/// becomes an error text of the feature.
template <class F>
void CallLibrary(UserObjectObject& f, const char* member, F&& call) {
  // Rebuild goes on with its next step after a failure: the exception ends here and leaves an
  // error text, which makes the rebuild report that it was not clean. The callable receives the
  // number of the journal entry, so it can set the call's result there.
  HostState& h = f.Host();
  std::size_t e = h.Log.Record(f.Reference(), "BaseOperation3DPlugin", member, {JournalObject(static_cast<IModelObject*>(&f))});
  try {
    auto& throws = Ops(h).Throws;
    auto it = throws.find(f.Local());
    // Thrown inside the try block, so a failure ordered by SetRebuildThrows takes the same path as
    // one from the library, and the real call is left out.
    if (it != throws.end() && it->second == member) throw HostFailure(std::string(member) + " failed (test aid)");
    call(e);
  } catch (const std::exception& ex) {
    h.Log.SetResult(e, std::string("threw: ") + ex.what());
    f.AddErrorText(ex.what(), 1);
  } catch (...) {
    h.Log.SetResult(e, "threw");
    f.AddErrorText("unknown exception", 1);
  }
}

// A null solid and one without faces mean the same in a result list: there is no body here.
bool EmptySolid(PkSolid* s) { return !s || s->GetFacesCount() == 0; }

/// The faces of a feature's bodies from which their edges are listed on
/// threads side by side.
constexpr std::size_t kListEdgesApartFaces = 200;

/// Runs `each` for every index below `count` on up to `threads` threads side
/// by side, this one among them; with fewer threads to be had, those started
/// and this one share the work.
void SideBySide(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& each) {
  // The shared counter gives each index to exactly one worker, whichever is free. `each` runs on
  // several threads at once and must not throw there, since an exception leaving a std::thread
  // ends the program.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) each(i);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: 5 items with 8 threads allowed start 4
  // threads. With 0 or 1 thread allowed, or one item, none is started.
  for (std::size_t t = 1; t < std::min(threads, count); ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      // Indexes are not tied to threads, so stopping here leaves no work undone.
      break;
    }
  }
  work();
  // The threads use the counter and the callable on this stack, so they must have ended before the
  // function returns.
  for (std::thread& t : pool) t.join();
}

/// Lists the edges of every shell given, on threads side by side when there
/// are several: naming a body's edges lists them first, one body after
/// another, and a whole die's bodies took some 40 ms so. Each shell keeps
/// its own list; listing it again reads it.
void ListEdges(const std::vector<const PkFaceShell*>& shells) {
  std::size_t faces = 0;
  for (const PkFaceShell* s : shells) faces += s->GetFacesCount();
  // No more threads than shells are worth having. hardware_concurrency may answer 0, which the max
  // turns into 1, and that leads to the early return below.
  const std::size_t threads =
      std::min<std::size_t>(shells.size(), std::max(1u, std::thread::hardware_concurrency()));
  // Small features (most of them) are listed where they are named.
  if (threads < 2 || faces < kListEdgesApartFaces) return;
  SideBySide(shells.size(), threads, [&](std::size_t i) {
    RPArray<PkCurveEdge> edges;
    shells[i]->GetEdges(edges);
  });
}

/// Checks each body given (PkCheckBody) on the host's workers side by side
/// when there are several and more than one worker: a die's feature makes
/// some twenty bodies, whose checks one after another took a fifth of a
/// second. Each body keeps its verdict as the checks one by one leave it.
void CheckBodies(const std::vector<const PkSolid*>& bodies) {
  SideBySide(bodies.size(), static_cast<std::size_t>(HostWorkers()),
             [&](std::size_t i) { PkCheckBody(*bodies[i]); });
}

}  // namespace

// Turns the feature's result list into bodies of the part. NewThreadId with a solid makes a body,
// a known id with a solid changes that body, and a known id without one takes the body out of the
// model. With next id 9, the results {new, solid} and {4, empty} make body 9 and leave thread 4
// inactive with a take link to 9.
void FeatureTree::Apply(UserObjectObject& f) {
  HostState& h = part_->Host();
  DocumentObject* doc = part_->OwnerDocument();
  unsigned firstPushed = 0;
  std::vector<ThreadRecord*> taken;
  std::set<unsigned> kept;
  {
    std::vector<const PkFaceShell*> shells;
    for (const SolidResult& r : f.Results())
      if (!EmptySolid(r.m_solid) && r.m_solid->GetShell()) shells.push_back(r.m_solid->GetShell());
    ListEdges(shells);
  }
  // A body is checked where its feature makes it, once: the body keeps the
  // verdict, and the save writes it without checking it again. One that
  // fails is left to the save, which refuses it and says why.
  {
    // Two results may share a solid; it is listed once, so no two workers check the same one at
    // the same time.
    std::vector<const PkSolid*> bodies;
    for (const SolidResult& r : f.Results())
      if (!EmptySolid(r.m_solid) && std::find(bodies.begin(), bodies.end(), r.m_solid) == bodies.end())
        bodies.push_back(r.m_solid);
    CheckBodies(bodies);
  }
  for (SolidResult& r : f.Results()) {
    if (!r.m_solid && r.m_idThread == 0) continue;  // a placeholder the host prepared
    bool empty = EmptySolid(r.m_solid);
    if (r.m_idThread == NewThreadId) {
      // A new body without faces, or in a part that belongs to no document, is passed over and its
      // result keeps NewThreadId.
      if (empty || !doc) continue;
      auto t = std::make_unique<ThreadRecord>();
      t->Id = NewId();
      t->Owner = f.Local();
      // The thread starts inactive and without a place in the body list; Activate then sets both
      // together.
      t->Active = false;
      t->Body = Make<BodyObject>(part_->HostPtr(), part_, r.m_solid);
      t->Body->SetLocal(doc->NewLocal());
      Activate(*t, true);
      // The result now names its body. Applying the same list again, as Rebuild does when the
      // operation is not found, changes this body and does not make a second one, and the saved
      // file links the two by this id.
      r.m_idThread = t->Id;
      kept.insert(t->Id);
      if (!firstPushed) firstPushed = t->Id;
      h.Log.Record(f.Reference(), "Host", "NewBody", {JournalNumber(t->Id), JournalObject(static_cast<IBody*>(t->Body.Get()))});
      threads_.push_back(std::move(t));
      continue;
    }
    ThreadRecord* t = Find(r.m_idThread);
    // Inactive threads are open to their owner alone. At the start of a rebuild the bodies
    // features made are switched off, so the owner may bring its own back, while a body already
    // taken, or one whose feature has not run, cannot be used by another.
    if (!t || (!t->Active && t->Owner != f.Local())) {
      std::size_t e = h.Log.Record(f.Reference(), "Host", "RefuseBody", {JournalNumber(r.m_idThread)});
      h.Log.SetResult(e, "refused: the part holds no body with this id");
      f.AddErrorText("body id " + std::to_string(r.m_idThread) + " is not in the part", 1);
      continue;
    }
    if (empty) {
      h.Log.Record(f.Reference(), "Host", "RemoveBody", {JournalNumber(t->Id)});
      // A body the feature did not make is merely switched off, so that it can return at the next
      // rebuild. One of its own is not marked as kept here, and the last loop drops it.
      if (t->Owner != f.Local() && t->Active) {
        Activate(*t, false);
        taken.push_back(t);
      }
      continue;
    }
    if (t->Body->Solid() != r.m_solid) {
      // A body the feature did not make is its input at every rebuild: its
      // solid is given back before the next one, as after the part's own
      // features. A feature's own body is pushed anew by its feature; the
      // faces a later feature added stay until the rebuild ends.
      if (t->Owner != f.Local())
        ChangeSolid(*t, r.m_solid);
      else
        t->Body->SetSolidKeepFaces(r.m_solid);
    }
    Activate(*t, true);
    kept.insert(t->Id);
    if (!firstPushed) firstPushed = t->Id;
  }
  // The links are set after the whole list has run, because the first pushed body may stand behind
  // the ones it takes. If nothing was pushed the link becomes 0.
  for (ThreadRecord* t : taken) t->Take = firstPushed;
  // Bodies this feature made earlier and did not push this time are deleted, not just switched
  // off. The walk runs from the back because Drop erases.
  for (std::size_t i = threads_.size(); i-- > 0;) {
    ThreadRecord& t = *threads_[i];
    if (t.Owner == f.Local() && !kept.count(t.Id)) {
      h.Log.Record(f.Reference(), "Host", "DropBody", {JournalNumber(t.Id)});
      Drop(i);
    }
  }
}

// Replays the part: bodies go back to their state before the features, then the part's own and the
// plug-in features run in tree order up to the rollback point. `cause` is the feature added or
// edited, `post` picks its closing call, and `reuse` allows unchanged features to keep their
// results. The return value says whether the replayed steps left no errors; without a document it
// is false.
bool FeatureTree::Rebuild(UserObjectObject* cause, Post post, bool reuse, const HostFeatureObject* from) {
  HostState& h = part_->Host();
  if (!part_->OwnerDocument()) return false;
  if (rebuilding_) {
    // A change made by an operation while the part rebuilds (excluding a
    // feature, say) takes effect at the next rebuild.
    h.Log.Record(part_->Reference(), "Host", "RebuildPart", {"skipped: the part is rebuilding"});
    ForgetRebuilt();
    return true;
  }
  rebuilding_ = true;
  // Clears the flag on leaving by whatever way, an exception included; a flag left set would make
  // later rebuilds skip themselves.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{rebuilding_};
  bool clean = true;
  // Library calls may release the last outside reference to the part, so one is held until the
  // end.
  Ref<PartObject> keep(part_);
  Sync();
  h.Log.Record(part_->Reference(), "Host", "RebuildPart", {std::to_string(features_.size()) + " features"});
  // Results are kept only from bodies as the last rebuild left them.
  reuse = reuse && BodiesAsRebuilt();
  // A component's operations build in the component's own coordinates; its
  // bodies go back under its placement when they are done.
  const PkMatrix3D placed = part_->PlacedIn();
  part_->MoveBodies(placed.Inverted(), false);
  // The bodies as they were before the part's own features changed them
  // (in the component's coordinates, where they were taken).
  RestoreHostBases();
  // The starting state of a replay: no take links, bodies without an owner in the model, bodies
  // made by features out of it. A feature that is excluded or past the rollback point is not
  // applied, and so its bodies stay out.
  for (const auto& t : threads_) {
    t->ReleaseFaces();
    t->Take = NewThreadId;
    Activate(*t, t->Owner == 0);
  }
  BeginKept(reuse, from);
  // Operations may add or remove features while they run. The loop walks this copy, which also
  // keeps the features alive, and asks IndexOf for a feature's place in the real tree.
  std::vector<Ref<UserObjectObject>> list = features_;
  int n = static_cast<int>(list.size());
  // The number of features to replay: of 5, a rollback point of 3 replays 0 to 2, a point of 9
  // replays all 5, and -1 sets no limit.
  int limit = rollback_ >= 0 ? std::min(rollback_, n) : n;
  // The part's own features come between the plug-in features they were
  // made between.
  std::vector<Ref<HostFeatureObject>> own;
  if (model_) own = model_->Features();
  std::size_t next = 0;
  auto ownUpTo = [&](std::size_t position) {
    // A position counts the plug-in features that come before: position 0 runs ahead of the first
    // one, position 2 after features 0 and 1. `next` goes on from call to call, so each is
    // replayed once; this needs the list to be ordered by position.
    for (; next < own.size() && own[next]->Position() <= position; ++next) ReplayStep(*own[next], clean);
  };
  // What each rebuilt plug-in feature reads of the others: their
  // references, and the calls on them while it rebuilds.
  FeatureReads reads;
  reads.PartRef = part_->Reference();
  for (const auto& f : features_) {
    // A feature can be read through itself or through its parameter object, so both references
    // lead to the same local number.
    reads.Refs[f->Reference()] = f->Local();
    if (std::int64_t p = f->ParamsReference()) reads.Refs[p] = f->Local();
  }
  for (int i = 0; i < limit; ++i) {
    ownUpTo(static_cast<std::size_t>(i));
    UserObjectObject& f = *list[static_cast<std::size_t>(i)];
    // An operation that ran earlier in this loop has removed the feature or moved it to another
    // part.
    if (f.Part() != part_ || IndexOf(&f) < 0) {
      StopKept();
      continue;
    }
    current_ = i;
    // The features whose operation is called; the rest keep their place in the record but build
    // nothing.
    const bool live = !f.Excluded() && f.Type() == o3d_UserObjectOperation && f.Updated();
    // A feature whose inputs are as at the last rebuild keeps its results;
    // the one that caused the rebuild is rebuilt whatever they are.
    if (KeepPlugin(f, IndexOf(&f), &f == cause)) {
      // A kept feature is not called, but errors left from its last run still count against this
      // rebuild.
      if (live) clean = clean && f.Errors().empty();
      continue;
    }
    if (!live) {
      RecordPlugin(f, IndexOf(&f), FeatureReads());
      continue;
    }
    BaseOperation3DPlugin* op = nullptr;
    // The lookup is guarded too. If it throws, `op` stays null and the feature is treated as one
    // without an operation.
    CallLibrary(f, "Instance", [&](std::size_t) { op = FindOperation(h, f.Params().Identifier); });
    if (!op) {
      h.Log.Record(f.Reference(), "Host", "NoOperation", {JournalText(f.Params().Identifier)});
      if (f.Built()) Apply(f);  // keeps the bodies it built before
      StopKept();
      continue;
    }
    // What was read is gathered afresh for each feature, while the table of references above
    // serves the whole loop.
    reads.Kinds.clear();
    reads.Records.clear();
    reads.Index = IndexOf(&f);
    reads.Scanned = false;
    // From here until the watch is restored, journalled calls are noted as reads of this feature,
    // and GetObject reports through watching_. Both must be put back before the next feature, or
    // its reads would go to the wrong one.
    JournalWatch* outer = h.Log.SetWatch(&reads);
    watching_ = &reads;
    f.Errors().clear();
    f.ResultOption() = -1;
    f.InRebuild = true;
    WrapSomething w = f.Wrap();
    // The returned value is journalled and decides nothing: Apply follows in either case.
    CallLibrary(f, "RebuildOperation", [&](std::size_t e) { h.Log.SetResult(e, JournalBool(op->RebuildOperation(w))); });
    // Bodies are made before the operation hears of its result, so in SetOperationResult and the
    // closing call the result list already carries the thread ids.
    Apply(f);
    f.SetBuilt(true);
    CallLibrary(f, "SetOperationResult", [&](std::size_t) { op->SetOperationResult(w); });
    // Exactly one closing call is made: for the feature that caused the rebuild the one matching
    // `post`, for the others PostRebuildOperation.
    if (&f == cause && post == Post::Add)
      CallLibrary(f, "PostAddFeature", [&](std::size_t) { op->PostAddFeature(w); });
    else if (&f == cause && post == Post::Update)
      CallLibrary(f, "PostUpdateFeature", [&](std::size_t) { op->PostUpdateFeature(w); });
    else
      CallLibrary(f, "PostRebuildOperation", [&](std::size_t) { op->PostRebuildOperation(w); });
    h.Log.SetWatch(outer);
    watching_ = nullptr;
    // The marks tell the operation which variables the host set. They must last through the
    // closing call and be gone before the next rebuild.
    for (auto& [id, v] : f.Vars())
      if (auto* p = dynamic_cast<VarParameter*>(v.get())) p->MarkSetByHost(false);
    f.InRebuild = false;
    clean = clean && f.Errors().empty();
    // The place is asked for again, since the feature's own calls may have moved it or taken it
    // out of the tree.
    if (IndexOf(&f) >= 0) RecordPlugin(f, IndexOf(&f), reads);
  }
  // The part's own features that stand after the last replayed plug-in feature. Those with a
  // position beyond the limit are not replayed.
  ownUpTo(static_cast<std::size_t>(limit));
  EndKept();
  // The part's own features and the plug-in features change solids without
  // killing the faces of the steps between; the faces past the end of the
  // final solids die now.
  for (const auto& t : threads_)
    if (t->Body) t->Body->TrimFaces();
  current_ = -1;
  // Undoes the inverse move made at the start, with the placement remembered then and not asked
  // for anew. NoteRebuilt comes after it, just as the check of the bodies at the start comes
  // before the first move: both see the bodies in place.
  part_->MoveBodies(placed, false);
  NoteRebuilt();
  if (DocumentObject* d = part_->OwnerDocument()) d->Touch();
  return clean;
}

UserObjectsObject* FeatureTree::Collection() {
  if (!collection_) collection_ = Make<UserObjectsObject>(part_->HostPtr(), part_);
  return collection_.Get();
}

void FeatureTree::Detach() {
  ForgetKept();
  if (collection_) collection_->Detach();
  if (model_) model_->Detach();
  // Just the bodies out of the model are detached here; active ones are in the part's body list as
  // well.
  for (const auto& t : threads_)
    if (t->Body && !t->Active) t->Body->Detach();
  for (const auto& f : features_) f->Detach();
}

// Takes a feature out with the bodies it made, closes the gap in the numbers that point into the
// tree and rebuilds, unless the feature left no trace.
void FeatureTree::Remove(UserObjectObject* f) {
  int i = IndexOf(f);
  if (i < 0 || !part_->OwnerDocument()) return;
  // The tree may hold the last reference, and the feature is still used after its entry is erased.
  Ref<UserObjectObject> keep(f);
  // A feature that no rebuild replayed and that made no body (a new one
  // given up) may leave the part as the last rebuild left it.
  bool owns = false;
  for (const auto& t : threads_) owns = owns || t->Owner == f->Local();
  const bool untouched = !owns && !f->Built();
  f->DropTemporary(false);
  for (std::size_t k = threads_.size(); k-- > 0;)
    if (threads_[k]->Owner == f->Local()) Drop(k);
  features_.erase(features_.begin() + i);
  // The rollback point counts features. A point of 3 becomes 2 when index 1 goes and stays 3 when
  // index 3 goes, which lay behind it.
  if (rollback_ > i) --rollback_;
  if (model_)
    for (auto& o : model_->Features())
      if (o->Position() > static_cast<std::size_t>(i)) --o->Position();
  f->Detach();
  if (untouched && !rebuilding_ && SameAsRebuilt()) {
    part_->Host().Log.Record(part_->Reference(), "Host", "RebuildPart",
                             {"kept: the part is as its last rebuild left it"});
    if (DocumentObject* d = part_->OwnerDocument()) d->Touch();
    return;
  }
  // The removed feature may have changed bodies it did not make, so the remaining ones are
  // replayed; those whose inputs did not change may keep their results.
  Rebuild(nullptr, Post::Rebuild, true);
}

void FeatureTree::ReadingEnd() {
  // Walks a copy, because an operation may change the feature list in its call.
  for (const auto& f : std::vector<Ref<UserObjectObject>>(features_)) {
    if (f->Type() != o3d_UserObjectOperation) continue;
    BaseOperation3DPlugin* op = FindOperation(part_->Host(), f->Params().Identifier);
    if (!op) continue;
    WrapSomething w = f->Wrap();
    CallLibrary(*f, "AdditionalReadingEnd", [&](std::size_t) { op->AdditionalReadingEnd(w); });
  }
}

// ------------------------------------------------------ the document file

void WriteName(Writer& w, const PkName& n) {
  // Count, elements, copy index: ReadName takes them in this order. The copy index is part of the
  // name, not an extra, so it is written even when there are no elements.
  w.U32(static_cast<std::uint32_t>(n.Count()));
  for (std::size_t i = 0; i < n.Count(); ++i) w.U32(n[i]);
  w.U32(n.GetCopyIndex());
}

PkName ReadName(Reader& r) {
  std::uint32_t n = r.Count(4, "name elements");
  PkName name;
  for (std::uint32_t i = 0; i < n; ++i) name.Add(r.U32());
  name.SetCopyIndex(r.U32());
  return name;
}

std::uint8_t FaceRefKind(const FaceObject& f) { return f.Name().IsEmpty() ? kFaceByIndex : kFaceByName; }

PkName ReadFaceName(Reader& r, std::uint8_t kind) {
  // Other kinds have no name in the file, so nothing may be read for them; Write puts a name out
  // for kFaceByName alone.
  if (kind != kFaceByName) return {};
  PkName name = ReadName(r);
  if (name.IsEmpty()) r.Fail("a face reference without a name");
  return name;
}

FaceObject* ReferredFace(BodyObject* body, const PkName& name, std::uint32_t index) {
  return body ? body->KeptFace(name, index) : nullptr;
}

namespace {

void ForEachPart(PartObject* p, const std::function<void(PartObject&)>& fn) {
  // A part comes before its components. WriteOperations numbers nothing by this order: each tree
  // carries its part's local number.
  fn(*p);
  for (const auto& c : p->Components()) ForEachPart(c.Get(), fn);
}

PartObject* FindPart(PartObject* p, std::uint32_t local) {
  if (p->Local() == local) return p;
  for (const auto& c : p->Components())
    if (PartObject* r = FindPart(c.Get(), local)) return r;
  return nullptr;
}

void WriteColor(Writer& w, const AdvancedColor& c) {
  w.I32(c.color);
  for (std::uint8_t b : {c.ambient, c.diffuse, c.specularity, c.shininess, c.transparency, c.emission}) w.U8(b);
  w.Bool(c.faceVisualProperties);
}

AdvancedColor ReadColor(Reader& r) {
  AdvancedColor c;
  c.color = r.I32();
  for (std::uint8_t* b : {&c.ambient, &c.diffuse, &c.specularity, &c.shininess, &c.transparency, &c.emission}) {
    *b = r.U8();
    // Optical values are percents, as Byte makes them; anything higher cannot come from a saved
    // body and is refused.
    if (*b > 100) r.Fail("an optical value above 100");
  }
  c.faceVisualProperties = r.Bool();
  return c;
}

ColorSourceHand ReadHand(Reader& r) {
  std::uint8_t v = r.U8();
  // Checked before the cast, so no value outside the enumeration gets in. Like the other checks of
  // the reading code this relies on Fail not returning.
  if (v > owner) r.Fail("a colour source of " + std::to_string(v));
  return static_cast<ColorSourceHand>(v);
}

void WriteDoubles(Writer& w, std::initializer_list<double> v) {
  for (double d : v) w.F64(d);
}

double Finite(Reader& r) {
  double v = r.F64();
  // Refuses NaN and infinities at the door, so geometry and variables read from a file hold
  // ordinary numbers.
  if (!std::isfinite(v)) r.Fail("a number is not finite");
  return v;
}

/// Where a reference points: an object of the document by its local
/// number, or a face or edge of a body.
struct RefTarget {
  std::uint8_t Kind = 0;  // 0 object, 1 face by index, 2 edge, 3 gone, 4 empty entry, 5 sketch point, 6 face by name
  std::uint32_t Local = 0, Index = 0;
  PkName Name;  ///< of a face by name
};

// Describes an object in numbers that survive saving. Local stays 0 for an object of another
// document or of a type not handled here, and Write takes that 0 as a reference without a target.
RefTarget TargetOf(const DocumentObject& doc, IZrUnknown* o) {
  LivingObject* l = Native(o);
  RefTarget t;
  if (auto* f = dynamic_cast<FaceObject*>(l)) {
    t.Kind = FaceRefKind(*f);
    t.Local = f->Body() ? f->Body()->Local() : 0;
    t.Index = static_cast<std::uint32_t>(f->Index());
    t.Name = f->Name();
  } else if (auto* e = dynamic_cast<EdgeObject*>(l)) {
    t.Kind = 2;
    t.Local = e->Body() ? e->Body()->Local() : 0;
    t.Index = static_cast<std::uint32_t>(e->Index());
  } else if (auto* m = dynamic_cast<ModelItem*>(l)) {
    t.Local = l->OwnerDocument() == &doc ? m->Local() : 0;
  } else if (auto* p = dynamic_cast<Object2D*>(l)) {
    // A point of a sketch: the sketch and the point's place among its points.
    SketchObject* s = SketchOfPoint(p);
    if (s && s->OwnerDocument() == &doc && SketchPointPlace(p, t.Local, t.Index)) t.Kind = 5;
  }
  return t;
}

}  // namespace

// Writes the tree in the order Read takes it, field by field; a change here needs the same change
// there. The part number at the head is the exception: ReadOperations reads it, to find the tree
// that is to read the rest.
void FeatureTree::Write(Writer& w) const {
  const DocumentObject& doc = *part_->Doc();
  w.U32(part_->Local());
  w.U32(next_);
  w.I32(rollback_);
  w.U32(static_cast<std::uint32_t>(features_.size()));
  for (const auto& fr : features_) {
    UserObjectObject& f = *fr;
    w.U32(f.Local());
    w.I32(f.Type());
    const UserParams& p = f.Params();
    for (const std::wstring* t : {&p.Identifier, &p.LibraryFileName, &p.ModuleName, &p.Text}) w.Text(*t);
    w.I32(p.CommandId);
    w.Text(f.FeatureName());
    w.I32(f.Relation());
    w.Bool(f.Excluded());
    w.Bool(f.Updated());
    w.Bool(f.Built());
    w.I32(f.IconGlyph());
    w.Text(f.IconFont());
    w.U32(static_cast<std::uint32_t>(f.Errors().size()));
    for (const std::string& e : f.Errors()) w.Bytes(std::vector<std::uint8_t>(e.begin(), e.end()));
    w.Bytes(f.Block());
    // Variables of type double are saved, others left out. They are collected first because their
    // number stands before them.
    std::vector<std::pair<int, VarDouble*>> vars;
    for (auto& [id, v] : f.Vars())
      if (auto* d = dynamic_cast<VarDouble*>(v.get())) vars.emplace_back(id, d);
    w.U32(static_cast<std::uint32_t>(vars.size()));
    for (auto& [id, d] : vars) {
      w.I32(id);
      WriteDoubles(w, {d->GetValue(), d->GetMin(), d->GetMax()});
      w.I32(d->GetFlags());
      w.Text(d->GetName());
      w.Text(d->GetParameterName());
      w.Bool(d->operator()());
    }
    auto& refs = f.Refs().Entries();
    w.U32(static_cast<std::uint32_t>(refs.size()));
    for (const RefEntry& r : refs) {
      RefTarget t = TargetOf(doc, r.Object.Get());
      // The order of these two tests matters: an empty entry also has local number 0, and the
      // second line turns it from kind 3 into kind 4. On loading, kind 3 disappears from the list
      // while kind 4 keeps its place.
      if (!t.Local) t.Kind = 3;  // an object of another document, or deleted
      if (!r.Object) t = RefTarget{4, 0, 0, {}};  // an empty entry keeps its place
      w.U8(t.Kind);
      w.U32(t.Local);
      w.U32(t.Index);
      w.U32(TargetOf(doc, r.Component.Get()).Local);
      w.U32(TargetOf(doc, r.EditComponent.Get()).Local);
      if (t.Kind == kFaceByName) WriteName(w, t.Name);
    }
    w.U32(static_cast<std::uint32_t>(f.Results().size()));
    for (const SolidResult& r : f.Results()) {
      w.U32(r.m_idThread);
      w.U32(static_cast<std::uint32_t>(r.m_idDefs.size()));
      for (unsigned d : r.m_idDefs) w.U32(d);
      // The byte that follows tells where the solid is: 0 none, 1 the one the body holds, 2
      // written out here. Kind 1 saves writing the solid twice and lets Read make result and body
      // share one object again.
      ThreadRecord* t = const_cast<FeatureTree*>(this)->Find(r.m_idThread);
      if (!r.m_solid) {
        w.U8(0);
      } else if (t && t->Body && t->Body->Solid() == r.m_solid) {
        w.U8(1);
      } else {
        w.U8(2);
        w.Bytes(SolidBytes(*r.m_solid));
      }
    }
    auto& dims = f.Dims();
    w.U32(static_cast<std::uint32_t>(dims.Count()));
    for (std::size_t i = 0; i < dims.Count(); ++i) {
      const GnrDimensionRecord& d = static_cast<DimensionDescriptor*>(dims[i])->Record();
      w.I32(d.VarId);
      w.I32(d.Kind);
      w.Bool(d.Placed);
      for (const double* a : {d.Plane.origin, d.Plane.x, d.Plane.y, d.P1.p, d.P2.p, d.Center.p}) WriteDoubles(w, {a[0], a[1], a[2]});
      WriteDoubles(w, {d.Radius1, d.Radius2, d.Angle, d.DiametricValue});
      w.I32(d.AngularType);
      w.Bool(d.Diametric);
      w.Bool(d.Visible);
    }
  }
  // The bodies of the part's own features are in a block of their own.
  std::vector<ThreadRecord*> written;
  // Kept are threads without an owner and those owned by a plug-in feature of this tree; Read
  // refuses a thread whose owner is not among the features.
  for (const auto& tp : threads_)
    if (!tp->Owner || IndexOfLocal(tp->Owner) >= 0) written.push_back(tp.get());
  w.U32(static_cast<std::uint32_t>(written.size()));
  for (ThreadRecord* tp : written) {
    ThreadRecord& t = *tp;
    w.U32(t.Id);
    w.U32(t.Owner);
    w.Bool(t.Active);
    w.U32(t.Take);
    // A body out of the model is kept here; a body in it is in the part's
    // own block.
    w.Bool(!t.Active && t.Body);
    if (t.Active)
      w.U32(t.Body ? t.Body->Local() : 0);
    else if (t.Body)
      t.Body->Write(w);
    ThreadExtra& x = t.Extra();
    w.Text(x.Marking.base);
    w.U8(x.Parent);
    w.U8(x.Self);
    w.U32(static_cast<std::uint32_t>(x.Faces.size()));
    for (const auto& [name, c] : x.Faces) {
      WriteName(w, name);
      WriteColor(w, c.Color);
      w.U8(c.Parent);
      w.U8(c.Self);
    }
  }
  w.U32(static_cast<std::uint32_t>(specs_.size()));
  for (const auto& [id, s] : specs_) {
    w.U32(id);
    w.Bool(s.Used);
    w.Text(s.SectionName);
    w.U32(s.SectionNumber);
    w.Text(s.Note);
    w.Text(s.Position);
  }
}

/// A reference read from the file, resolved once every part is read.
struct PendingRef {
  // A bare pointer: the feature is held by its tree, which must stay unchanged until Resolve has
  // run.
  UserObjectObject* F;
  RefTarget Object;
  std::uint32_t Component, Edit;
};

// Reads what Write wrote, part number excepted. Features come before threads, so links from
// features to bodies are settled at the end of this function, and references to objects, which may
// lie in parts not read yet, are left in `pending` for Resolve.
void FeatureTree::Read(Reader& r, std::vector<PendingRef>& pending) {
  DocumentObject& doc = *part_->Doc();
  read_ = true;
  next_ = r.U32();
  rollback_ = r.I32();
  // -1 stands for no rollback. A point beyond the number of features is allowed, since its users
  // clip it to that number.
  if (rollback_ < -1) r.Fail("a rollback point of " + std::to_string(rollback_));
  std::uint32_t nf = r.Count(40, "features");
  std::set<std::uint32_t> featureLocals;
  for (std::uint32_t i = 0; i < nf; ++i) {
    std::uint32_t local = r.U32();
    int type = r.I32();
    if (type != o3d_UserObjectOperation && type != o3d_UserWireFrame3D) r.Fail("a user object of type " + std::to_string(type));
    // Threads, references and byte blocks find a feature by this number, so it must differ from 0,
    // from the features read before and from the numbers the document has given out.
    if (!local || !featureLocals.insert(local).second || doc.ByLocal(local))
      r.Fail("user object number " + std::to_string(local) + " is 0 or used twice");
    Ref<UserObjectObject> f = Make<UserObjectObject>(part_->HostPtr(), part_, static_cast<zrObj3dTypeEnum>(type));
    f->SetLocal(local);
    UserParams& p = f->Params();
    for (std::wstring* t : {&p.Identifier, &p.LibraryFileName, &p.ModuleName, &p.Text}) *t = r.Text();
    p.CommandId = r.I32();
    f->FeatureName() = r.Text();
    int rel = r.I32();
    if (rel < 0 || rel >= Count) r.Fail("a relation type of " + std::to_string(rel));
    f->Relation() = static_cast<ERelationType>(rel);
    f->SetExcludedFlag(r.Bool());
    f->SetUpdated(r.Bool());
    f->SetBuilt(r.Bool());
    f->IconGlyph() = r.I32();
    f->IconFont() = r.Text();
    std::uint32_t ne = r.Count(8, "error texts");
    for (std::uint32_t k = 0; k < ne; ++k) {
      std::vector<std::uint8_t> b = r.Bytes();
      f->Errors().emplace_back(b.begin(), b.end());
    }
    f->Block() = r.Bytes();
    // The least size of one variable: 4 for the id, 24 for three doubles, 4 for the flags, 8 for
    // the two texts and 1 for the mark, 41 bytes together.
    std::uint32_t nv = r.Count(4 + 24 + 4 + 8 + 1, "variables");
    for (std::uint32_t k = 0; k < nv; ++k) {
      int id = r.I32();
      double value = Finite(r), mn = Finite(r), mx = Finite(r);
      int flags = r.I32();
      std::wstring name = r.Text(), pname = r.Text();
      bool mark = r.Bool();
      if (f->Vars().count(id)) r.Fail("variable " + std::to_string(id) + " appears twice");
      auto v = std::make_unique<VarDouble>(value, flags, nullptr, name, nullptr, mn, mx);
      v->SetParameterName(pname);
      v->MarkSetByHost(mark);
      f->Vars()[id] = std::move(v);
    }
    // A reference without a name takes 17 bytes: one for the kind and four numbers of 4 bytes.
    std::uint32_t nr = r.Count(17, "references");
    for (std::uint32_t k = 0; k < nr; ++k) {
      RefTarget t;
      t.Kind = r.U8();
      if (t.Kind > kFaceByName) r.Fail("a reference of kind " + std::to_string(t.Kind));
      t.Local = r.U32();
      t.Index = r.U32();
      std::uint32_t c = r.U32(), e = r.U32();
      t.Name = ReadFaceName(r, t.Kind);
      pending.push_back({f.Get(), t, c, e});
    }
    std::uint32_t nres = r.Count(9, "results");
    for (std::uint32_t k = 0; k < nres; ++k) {
      SolidResult res;
      res.m_idThread = r.U32();
      std::uint32_t nd = r.Count(4, "result ids");
      for (std::uint32_t m = 0; m < nd; ++m) res.m_idDefs.push_back(r.U32());
      std::uint8_t kind = r.U8();
      if (kind > 2) r.Fail("a result solid of kind " + std::to_string(kind));
      // The bodies are not read yet, so a mark is put behind the result's ids: {7} becomes {7,
      // 0xFFFFFFFE}. The loop after the threads takes it off again and sets the body's solid.
      if (kind == 1) res.m_idDefs.push_back(0xFFFFFFFEu);  // resolved below: the body's solid
      if (kind == 2) {
        std::vector<std::uint8_t> b = r.Bytes();
        try {
          res.SetSolid(SolidFromBytes(b));  // the result holds the one reference
        } catch (const FormatError& e) {
          r.Fail(std::string("the solid of a result: ") + e.what());
        }
      }
      f->Results().push_back(std::move(res));
    }
    // One dimension takes 191 bytes: 9 for id, kind and placed flag, 144 for six vectors of three
    // doubles, 32 for four doubles, 4 for the angular type and 2 for the last two flags.
    std::uint32_t nd = r.Count(4 + 4 + 1 + 18 * 8 + 4 * 8 + 4 + 2, "dimensions");
    for (std::uint32_t k = 0; k < nd; ++k) {
      GnrDimensionRecord d;
      d.VarId = r.I32();
      int kind = r.I32();
      if (kind < gdLinear || kind > gdDiametric) r.Fail("a dimension of kind " + std::to_string(kind));
      d.Kind = static_cast<GnrDimensionKind>(kind);
      d.Placed = r.Bool();
      for (double* a : {d.Plane.origin, d.Plane.x, d.Plane.y, d.P1.p, d.P2.p, d.Center.p})
        for (int m = 0; m < 3; ++m) a[m] = Finite(r);
      d.Radius1 = Finite(r);
      d.Radius2 = Finite(r);
      d.Angle = Finite(r);
      d.DiametricValue = Finite(r);
      d.AngularType = r.I32();
      d.Diametric = r.Bool();
      d.Visible = r.Bool();
      // Dimensions are looked up by variable number, so a second one under the same number could
      // not be told from the first.
      if (d.VarId <= 0 || FindGnrDimension(f->Dims(), d.VarId)) r.Fail("dimension variable " + std::to_string(d.VarId) + " is not positive or appears twice");
      auto* desc = new DimensionDescriptor(d);
      // The local reference spans the insertion; after Release the descriptor lives by what the
      // array holds.
      desc->AddRef();
      AddGenerativeDimensionDescriptorToSortedArray(f->Dims(), desc);
      desc->Release();
    }
    features_.push_back(f);
  }
  std::uint32_t nt = r.Count(14, "threads");
  for (std::uint32_t i = 0; i < nt; ++i) {
    auto t = std::make_unique<ThreadRecord>();
    t->Id = r.U32();
    t->Owner = r.U32();
    t->Active = r.Bool();
    t->Take = r.U32();
    // Checked before the thread joins the list, so Find sees just the earlier ones.
    if (t->Id == 0 || t->Id == NewThreadId || Find(t->Id)) r.Fail("thread id " + std::to_string(t->Id) + " is reserved or used twice");
    if (t->Owner && !featureLocals.count(t->Owner)) r.Fail("thread " + std::to_string(t->Id) + " belongs to no feature");
    bool inline_ = r.Bool();
    if (t->Active) {
      std::uint32_t local = r.U32();
      auto& bodies = part_->BodyList();
      auto it = std::find_if(bodies.begin(), bodies.end(), [&](const Ref<BodyObject>& b) { return b->Local() == local; });
      // An active thread must name a body of this part that no earlier thread has claimed; one
      // body under two ids would break the lookup by body.
      if (it == bodies.end() || FindBody(it->Get())) r.Fail("thread " + std::to_string(t->Id) + " names no body of its part");
      t->Body = *it;
    } else if (inline_) {
      t->Body = BodyObject::Read(r, part_);
      // An inline body is not in the part's list. Its number must still be free in the document,
      // because references find it by that number.
      if (doc.ByLocal(t->Body->Local())) r.Fail("a body number is used twice");
    }
    ThreadExtra& x = t->Extra();
    x.Marking.base = r.Text();
    x.Parent = ReadHand(r);
    x.Self = ReadHand(r);
    std::uint32_t nfc = r.Count(8 + 11, "face colours");
    for (std::uint32_t k = 0; k < nfc; ++k) {
      PkName name = ReadName(r);
      ThreadExtra::FaceColor& c = x.Faces[name];
      c.Color = ReadColor(r);
      c.Parent = ReadHand(r);
      c.Self = ReadHand(r);
    }
    threads_.push_back(std::move(t));
  }
  std::uint32_t ns = r.Count(18, "specification records");
  for (std::uint32_t i = 0; i < ns; ++i) {
    unsigned id = r.U32();
    SpecificationRecord& s = specs_[id];
    s.Used = r.Bool();
    s.SectionName = r.Text();
    std::uint32_t number = r.U32();
    // The field holds 16 bits. A larger number is refused, as the cast below would cut it without
    // notice.
    if (number > 0xFFFF) r.Fail("a section number of " + std::to_string(number));
    s.SectionNumber = static_cast<unsigned short>(number);
    s.Note = r.Text();
    s.Position = r.Text();
  }
  // Results that share their body's solid.
  for (const auto& f : features_)
    for (SolidResult& res : f->Results())
      if (!res.m_idDefs.empty() && res.m_idDefs.back() == 0xFFFFFFFEu) {
        // Takes off the mark set while reading the features, so the ids are again those that were
        // saved.
        res.m_idDefs.pop_back();
        ThreadRecord* t = Find(res.m_idThread);
        if (!t || !t->Body) r.Fail("a result names thread " + std::to_string(res.m_idThread) + ", which has no body");
        res.SetSolid(t->Body->Solid());
      }
  // A body is saved as it was before the features changed it: the solids
  // they gave it are put back in tree order, as the last rebuild left them,
  // and the next rebuild starts from the saved one again.
  const int built = rollback_ >= 0 ? std::min<int>(rollback_, static_cast<int>(features_.size()))
                                   : static_cast<int>(features_.size());
  for (int i = 0; i < built; ++i) {
    UserObjectObject& f = *features_[static_cast<std::size_t>(i)];
    if (f.Excluded()) continue;
    for (SolidResult& res : f.Results()) {
      ThreadRecord* t = Find(res.m_idThread);
      // Bodies a feature made itself are left out; bodies made by others get the solid this
      // feature gave them. With two features changing one body, the later one wins, as in a
      // rebuild.
      if (t && t->Owner != f.Local() && t->Body && res.m_solid && t->Body->Solid() != res.m_solid)
        ChangeSolid(*t, res.m_solid);
    }
  }
}

namespace {

/// The object a reference names: an object of the document by its local
/// number, a body out of the model, or a feature.
LivingObject* ObjectOf(DocumentObject& doc, std::uint32_t local) {
  // Number 0 means no object. The document is asked first; after it the trees are searched, where
  // bodies out of the model and the features are held.
  if (!local) return nullptr;
  if (LivingObject* l = doc.ByLocal(local)) return l;
  LivingObject* found = nullptr;
  ForEachPart(doc.Top(), [&](PartObject& p) {
    // TreeIfAny is used so that the search creates no tree in a part that has none. Once found,
    // the remaining parts are passed over.
    if (found || !p.TreeIfAny()) return;
    for (const auto& t : p.TreeIfAny()->Threads())
      if (t->Body && t->Body->Local() == local) found = t->Body.Get();
    for (const auto& f : p.TreeIfAny()->Features())
      if (f->Local() == local) found = f.Get();
  });
  return found;
}

void Resolve(DocumentObject& doc, const std::vector<PendingRef>& pending, Reader& r) {
  // Entries are added in file order, so a feature's references keep their sequence. From A, gone,
  // empty, B the list becomes A, empty, B.
  for (const PendingRef& p : pending) {
    if (p.Object.Kind == 3) continue;  // its object had left the document when it was saved
    if (p.Object.Kind == 4) {
      p.F->Refs().Entries().push_back({});
      continue;
    }
    LivingObject* target = ObjectOf(doc, p.Object.Local);
    // The number found so far names the sketch; the index then picks the point. A target that is
    // not a sketch becomes null through the cast and is refused below.
    if (p.Object.Kind == 5) target = SketchPointAt(dynamic_cast<SketchObject*>(target), p.Object.Index);
    auto* body = dynamic_cast<BodyObject*>(target);
    // A face or edge may be missing from the body's last solid: the
    // feature found it on the body as it was given to it.
    if (p.Object.Kind == kFaceByIndex || p.Object.Kind == kFaceByName)
      target = ReferredFace(body, p.Object.Name, p.Object.Index);
    // Edges have no names to go by, so the index on the body decides.
    if (p.Object.Kind == 2) target = body ? static_cast<LivingObject*>(body->KeptEdge(p.Object.Index)) : nullptr;
    auto* comp = dynamic_cast<PartObject*>(ObjectOf(doc, p.Component));
    auto* edit = dynamic_cast<PartObject*>(ObjectOf(doc, p.Edit));
    // A component number of 0 means none was given and passes. A number that finds no part is
    // refused, as is a missing target.
    if (!target || (p.Component && !comp) || (p.Edit && !edit))
      r.Fail("a reference names an object that is not in the document");
    p.F->Refs().Entries().push_back({IZelmarAPIObjectPtr(target->ApiObject()),
                                     IPartPtr(comp ? static_cast<IPart*>(comp) : nullptr),
                                     IPartPtr(edit ? static_cast<IPart*>(edit) : nullptr)});
  }
}

}  // namespace

// Gives the bodies of a copied part the thread ids of the original. The bodies are paired by their
// place in the two lists, so the lists must run in the same order; bodies beyond the shorter list
// get no id here, and a later Sync numbers them.
void CopyThreadIds(PartObject& from, PartObject& to) {
  FeatureTree& src = from.Tree();
  // Makes sure each body of the source has a thread to copy from.
  src.Sync();
  FeatureTree& dst = to.Tree();
  const auto& a = from.Bodies();
  const auto& b = to.Bodies();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    ThreadRecord* t = src.FindBody(a[i].Get());
    // An id already used in the copy is not given a second time.
    if (!t || dst.Find(t->Id)) continue;
    auto c = std::make_unique<ThreadRecord>();
    c->Id = t->Id;
    c->Body = b[i];
    dst.Threads().push_back(std::move(c));
  }
  // The copy goes on counting from the higher of the two counters: with 9 in the source and 3 in
  // the copy, its next new body starts from 9 and meets none of the copied ids.
  dst.NextThread() = std::max(dst.NextThread(), src.NextThread());
}

bool RebuildTrees(DocumentObject& doc, bool full) {
  bool clean = true;
  if (doc.Top())
    ForEachPart(doc.Top(), [&](PartObject& p) {
      // Rebuild stands before `&& clean` on purpose: the other way round, one tree with errors
      // would keep the trees after it from being rebuilt. A full rebuild is one without reuse.
      if (p.TreeIfAny()) clean = p.Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild, !full) && clean;
    });
  return clean;
}

void ReadingEnd(DocumentObject& doc) {
  if (!doc.Top()) return;
  ForEachPart(doc.Top(), [](PartObject& p) {
    if (p.TreeIfAny()) p.Tree().ReadingEnd();
  });
}

// The trees come first, each headed by its part's number, then the byte blocks. Parts without a
// tree are not mentioned, and asking for it does not create one.
void WriteOperations(const DocumentObject& doc, Writer& w) {
  std::vector<FeatureTree*> trees;
  if (PartObject* top = doc.Top())
    ForEachPart(top, [&](PartObject& p) {
      if (FeatureTree* t = p.TreeIfAny()) trees.push_back(t);
    });
  w.U32(static_cast<std::uint32_t>(trees.size()));
  for (FeatureTree* t : trees) t->Write(w);
  // The byte blocks of user parameters follow the trees (files without
  // them end here): part number, feature number and block of each feature
  // that has one.
  std::vector<std::pair<std::uint32_t, UserObjectObject*>> withArray;
  for (FeatureTree* t : trees)
    for (const auto& f : t->Features())
      if (!f->Params().UserArray.empty()) withArray.emplace_back(f->Part()->Local(), f.Get());
  w.U32(static_cast<std::uint32_t>(withArray.size()));
  for (auto& [part, f] : withArray) {
    w.U32(part);
    w.U32(f->Local());
    w.Bytes(f->Params().UserArray);
  }
}

// Reads the trees, then the byte blocks, then resolves the references. That step must be last, as
// a reference may lead to a feature or body of a part further on in the file.
void ReadOperations(DocumentObject& doc, Reader& r) {
  std::uint32_t n = r.Count(16, "parts with features");
  if (n && !doc.Top()) r.Fail("model-tree data where the document holds no part");
  std::vector<PendingRef> pending;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t local = r.U32();
    PartObject* p = FindPart(doc.Top(), local);
    // A tree is read once per part; a second block would add its features and threads to those
    // already there.
    if (!p || (p->TreeIfAny() && p->TreeIfAny()->WasRead())) r.Fail("model-tree data of part " + std::to_string(local) + ", which is not in the document or appears twice");
    p->Tree().Read(r, pending);
  }
  if (r.Left()) {
    std::uint32_t na = r.Count(16, "byte blocks of user parameters");
    for (std::uint32_t i = 0; i < na; ++i) {
      std::uint32_t part = r.U32(), local = r.U32();
      PartObject* p = FindPart(doc.Top(), part);
      UserObjectObject* f = nullptr;
      if (p && p->TreeIfAny())
        for (const auto& g : p->TreeIfAny()->Features())
          if (g->Local() == local) f = g.Get();
      // A block that is not empty marks a feature as served, so a second one for it is found here.
      // This works because empty blocks are refused below; Write leaves them out.
      if (!f || !f->Params().UserArray.empty())
        r.Fail("a byte block of user object " + std::to_string(local) + ", which is not in the document or has one already");
      f->Params().UserArray = r.Bytes();
      if (f->Params().UserArray.empty()) r.Fail("an empty byte block of user object " + std::to_string(local));
    }
  }
  Resolve(doc, pending, r);
}

}  // namespace zrapi::detail

// ----------------------------------------------------------- test aids

namespace zrapi {

using namespace detail;

namespace {
UserObjectObject* Feature(IZrUnknown* o) {
  // Test aids work on features that belong to a document and are not temporary. For anything else
  // this gives null, and the caller reports that it did nothing.
  auto* u = NativeAs<UserObjectObject>(o);
  return u && u->OwnerDocument() && !u->IsTemporary() ? u : nullptr;
}
}  // namespace

bool Host::SetFeatureVariable(IZrUnknown* feature, int varId, double value) {
  UserObjectObject* f = Feature(feature);
  state_->Log.Record(0, "Host", "SetFeatureVariable", {JournalObject(feature), JournalNumber(varId), JournalNumber(value)});
  if (!f) return false;
  auto it = f->Vars().find(varId);
  auto* p = it == f->Vars().end() ? nullptr : dynamic_cast<VarParameter*>(it->second.get());
  if (!p) return false;
  // Value and mark are set before the rebuild so the operation finds both in its calls; the
  // rebuild clears the mark again. Passing the feature as the cause has it rebuilt even if its
  // inputs look unchanged, and ends it with PostUpdateFeature.
  p->SetValue(value);
  p->MarkSetByHost(true);
  f->Part()->Tree().Rebuild(f, FeatureTree::Post::Update, true);
  return true;
}

// Sets a take link by hand, without a feature and without a rebuild. The state lasts until the
// next rebuild, which resets the links and puts bodies without an owner back into the model.
bool Host::MarkThreadTaken(IZrUnknown* part, unsigned threadId, unsigned takeId) {
  auto* p = NativeAs<PartObject>(part);
  if (!p || !p->OwnerDocument()) return false;
  p->Tree().Sync();
  ThreadRecord* t = p->Tree().Find(threadId);
  if (!t) return false;
  auto& bodies = p->BodyList();
  bodies.erase(std::remove(bodies.begin(), bodies.end(), t->Body), bodies.end());
  t->Active = false;
  t->Take = takeId;
  return true;
}

bool Host::SetFeatureLacks(IZrUnknown* feature, bool libraryObject, bool userObject) {
  UserObjectObject* f = Feature(feature);
  if (!f) return false;
  f->LacksLibrary = libraryObject;
  f->LacksUser = userObject;
  return true;
}

bool Host::SetFeatureRolledBack(IZrUnknown* feature, bool rolledBack) {
  UserObjectObject* f = Feature(feature);
  if (!f) return false;
  f->ForcedRolledBack = rolledBack;
  return true;
}

bool Host::SetRebuildThrows(IZrUnknown* feature, const std::string& member) {
  UserObjectObject* f = Feature(feature);
  if (!f) return false;
  auto& throws = Ops(*state_).Throws;
  // One member per feature can be made to fail. CallLibrary compares the text with the name of the
  // call, for example "RebuildOperation"; an empty text ends the failures.
  if (member.empty())
    throws.erase(f->Local());
  else
    throws[f->Local()] = member;
  return true;
}

bool Host::SetRollbackPoint(IZrUnknown* part, int featureCount) {
  auto* p = NativeAs<PartObject>(part);
  state_->Log.Record(0, "Host", "SetRollbackPoint", {JournalObject(part), JournalNumber(featureCount)});
  // -1 lifts the rollback, 0 rolls back the whole tree, and a count above the number of features
  // has the effect of no rollback. The rebuild below makes the new point take effect.
  if (!p || !p->OwnerDocument() || featureCount < -1) return false;
  p->Tree().SetRollbackPoint(featureCount);
  p->Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild);
  return true;
}

int Host::ResultOption(IZrUnknown* feature) {
  UserObjectObject* f = Feature(feature);
  // -1 stands both for an unknown feature and for an option that the operation did not set, since
  // Rebuild resets it to -1 before each run.
  return f ? f->ResultOption() : -1;
}

bool Host::AddPlaceholderResult(IZrUnknown* feature) {
  UserObjectObject* f = Feature(feature);
  if (!f) return false;
  // A null solid with thread id 0 is the entry Apply passes over. It goes to the front, so the
  // real results move back by one place.
  f->Results().insert(f->Results().begin(), SolidResult(nullptr, {}, 0));
  return true;
}

void Host::SetGuidWithoutBraces(bool on) { Ops(*state_).GuidWithoutBraces = on; }

bool Host::SetStandardPart(IZrUnknown* part, bool standard) {
  auto* p = NativeAs<PartObject>(part);
  if (!p) return false;
  // Parts are remembered by their reference in the host's own set; the part object itself is not
  // changed.
  if (standard)
    Ops(*state_).Standard.insert(p->Reference());
  else
    Ops(*state_).Standard.erase(p->Reference());
  return true;
}

std::vector<GnrDimensionRecord> Host::GnrDimensions(IZrUnknown* feature) {
  std::vector<GnrDimensionRecord> r;
  UserObjectObject* f = Feature(feature);
  if (!f) return r;
  // The records are copied, so the caller's list does not change with later rebuilds.
  for (std::size_t i = 0; i < f->Dims().Count(); ++i) r.push_back(static_cast<DimensionDescriptor*>(f->Dims()[i])->Record());
  return r;
}

SpecificationRecord Host::Specification(IZrUnknown* body) {
  auto* b = NativeAs<BodyObject>(body);
  // A body without a part, or in a part without a tree, gives an empty record; the question
  // creates no tree.
  if (!b || !b->Part() || !b->Part()->TreeIfAny()) return {};
  auto& specs = b->Part()->TreeIfAny()->Specs();
  auto it = specs.find(b->Core().GetThreadId());
  return it == specs.end() ? SpecificationRecord{} : it->second;
}

bool Host::RebuildDocument(IZrUnknown* document) {
  auto* d = NativeAs<DocumentObject>(document);
  if (!d || !d->OwnerDocument() || !d->Top()) return false;
  // Nothing is reused here. Errors of single features do not show in the return value, which says
  // that the document was there to be rebuilt.
  RebuildTrees(*d, true);
  return true;
}

}  // namespace zrapi
