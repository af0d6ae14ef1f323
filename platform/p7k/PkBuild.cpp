// Order, names and attributes of the faces of operation results.
#include "platform/p7k/PkBuildImpl.h"

#include "platform/p7k/PkBoolean.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace {

std::array<std::int64_t, 3> Quantised(const gp_Pnt& p) {
  return {std::llround(p.X() * 1e6), std::llround(p.Y() * 1e6), std::llround(p.Z() * 1e6)};
}

std::atomic<std::size_t> heldPeak{0};

void NoteHeld(std::size_t n) {
  std::size_t peak = heldPeak.load(std::memory_order_relaxed);
  while (n > peak && !heldPeak.compare_exchange_weak(peak, n, std::memory_order_relaxed)) {
  }
}

}  // namespace

std::size_t TakeResultHistoryPeak() { return heldPeak.exchange(0); }

gp_Pnt PkCentroid(const TopoDS_Shape& face) {
  gp_Pnt c;
  PkGuard([&] {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, Standard_True);
    c = props.CentreOfMass();
  });
  return c;
}

std::vector<TopoDS_Shape> PkSortByCentroid(const TopTools_ListOfShape& shapes) {
  std::vector<std::pair<std::array<std::int64_t, 3>, TopoDS_Shape>> v;
  for (TopTools_ListOfShape::Iterator it(shapes); it.More(); it.Next()) v.emplace_back(Quantised(PkCentroid(it.Value())), it.Value());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TopoDS_Shape> r;
  for (auto& p : v) r.push_back(p.second);
  return r;
}

void PkApplyOrigin(PkFace& face, const PkFaceOrigin& origin) {
  face.SetName(origin.name);
  if (origin.source) face.AttributesAssign(*origin.source);
}

void PkResultBuilder::Set(const TopoDS_Shape& face, const PkFaceOrigin& origin) {
  // A shape keeps the origin it was first given.
  if (!first_.emplace(face, faces_.size()).second) return;
  faces_.emplace_back(face, origin);
  NoteHeld(faces_.size());
}

void PkResultBuilder::SetBody(const PkSolid& body, std::int64_t operand) {
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
    const PkFace* f = body.GetFace(i);
    PkFaceOrigin o;
    o.key = {operand, static_cast<std::int64_t>(i)};
    o.name = f->GetName();
    o.source = f;
    Set(PkTopoAccess::Face(*f), o);
  }
}

void PkResultBuilder::Update(BRepBuilderAPI_MakeShape& op) {
  Update([&op](const TopoDS_Shape& s) { return op.IsDeleted(s) == Standard_True; },
         [&op](const TopoDS_Shape& s) { return op.Modified(s); });
}

// One entry a shape, in the order of the entries they came from: a shape
// that several faces became (faces united, or a piece two faces share)
// keeps the origin of the first of them, as it did before when it was
// found, so the entries never outgrow the faces the operation has. Entries
// the algorithm left alone stay where they are; the list and its index are
// made again only when some entry changed.
void PkResultBuilder::Update(const std::function<bool(const TopoDS_Shape&)>& isDeleted,
                             const std::function<TopTools_ListOfShape(const TopoDS_Shape&)>& modified) {
  struct Change {
    bool deleted = false;
    TopTools_ListOfShape faces;
  };
  std::vector<std::pair<std::size_t, Change>> changes;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const TopoDS_Shape& shape = faces_[i].first;
    Change c;
    TopTools_ListOfShape mods;
    PkGuard([&] {
      c.deleted = isDeleted(shape);
      if (!c.deleted) mods = modified(shape);
    });
    for (TopTools_ListOfShape::Iterator it(mods); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_FACE) c.faces.Append(it.Value());
    if (c.deleted || !c.faces.IsEmpty()) changes.emplace_back(i, std::move(c));
  }
  if (changes.empty()) return;
  std::vector<std::pair<TopoDS_Shape, PkFaceOrigin>> next;
  next.reserve(faces_.size() + changes.size());
  PkShapeMap<std::size_t> index;
  index.reserve(faces_.size() + changes.size());
  auto add = [&](const TopoDS_Shape& shape, PkFaceOrigin&& origin) {
    if (index.emplace(shape, next.size()).second) next.emplace_back(shape, std::move(origin));
  };
  std::size_t at = 0;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (at == changes.size() || changes[at].first != i) {
      add(faces_[i].first, std::move(faces_[i].second));
      continue;
    }
    const Change& c = changes[at++].second;
    if (c.deleted) continue;
    // Every piece takes the origin; the pieces of the final result are
    // numbered when the result is ordered.
    for (TopTools_ListOfShape::Iterator it(c.faces); it.More(); it.Next()) add(it.Value(), PkFaceOrigin(faces_[i].second));
  }
  faces_.swap(next);
  first_.swap(index);
  NoteHeld(faces_.size());
}

const PkFaceOrigin* PkResultBuilder::Find(const TopoDS_Shape& face) const {
  auto it = first_.find(face);
  return it == first_.end() ? nullptr : &faces_[it->second].second;
}

std::vector<PkResultBuilder::Ordered> PkResultBuilder::Order(const TopoDS_Shape& result,
                                                             const PkNameMaker& fallback) const {
  struct Entry {
    TopoDS_Face face;
    PkFaceOrigin origin;
    std::array<std::int64_t, 3> centre{};
  };
  std::vector<Entry> entries;
  TopTools_ListOfShape unknown;
  for (const TopoDS_Face& f : PkTopoAccess::FacesOf(result)) {
    auto it = first_.find(f);
    if (it == first_.end()) {
      unknown.Append(f);
      continue;
    }
    entries.push_back({f, faces_[it->second].second});
  }
  const std::vector<TopoDS_Shape> rest = PkSortByCentroid(unknown);
  for (std::size_t k = 0; k < rest.size(); ++k) {
    PkFaceOrigin o;
    o.key = {std::numeric_limits<std::int64_t>::max() / 2, static_cast<std::int64_t>(k)};
    o.name = fallback.MakeName({900, static_cast<SimpleName>(k)});
    entries.push_back({TopoDS::Face(rest[k]), o});
  }
  // By key. Faces that tie on their key are pieces of one face: only they
  // need their centres, which order them (equal centres keep the shape's
  // order) and number them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.origin.key < b.origin.key; });
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i + 1;
    while (j < entries.size() && entries[j].origin.key == entries[i].origin.key) ++j;
    if (j - i > 1) {
      for (std::size_t k = i; k < j; ++k) entries[k].centre = Quantised(PkCentroid(entries[k].face));
      std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(j),
                       [](const Entry& a, const Entry& b) { return a.centre < b.centre; });
      for (std::size_t k = i; k < j; ++k) {
        PkFaceOrigin& o = entries[k].origin;
        o.key.push_back(static_cast<std::int64_t>(k - i));
        if (!o.name.IsEmpty()) o.name.Add(static_cast<SimpleName>(k - i));
        o.piece = true;
      }
    }
    i = j;
  }
  std::vector<Ordered> out;
  out.reserve(entries.size());
  for (Entry& e : entries) out.push_back({e.face, std::move(e.origin)});
  return out;
}

PkSolid* PkResultBuilder::Make(const TopoDS_Shape& result, const PkNameMaker& fallback) const {
  const std::vector<Ordered> ordered = Order(result, fallback);
  std::vector<TopoDS_Face> faces;
  for (const Ordered& o : ordered) faces.push_back(o.face);
  PkSolid* s = PkTopoAccess::NewSolid(result, faces);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    PkApplyOrigin(*s->GetFace(i), ordered[i].origin);
    // A face taken over as it was (most of a body of many faces cut in a
    // few places) keeps what was worked out of it: its boxes and surface
    // are not worked out again for each new body.
    if (ordered[i].origin.source && !ordered[i].origin.piece)
      PkTopoAccess::TakeWorkedOut(*s->GetFace(i), *ordered[i].origin.source);
  }
  return s;
}

void PkResultBuilder::Replace(PkSolid& body, const TopoDS_Shape& result, const PkNameMaker& fallback) const {
  const std::vector<Ordered> ordered = Order(result, fallback);
  // Copy names and attributes first: the faces they come from may go.
  std::vector<TopoDS_Face> faces;
  std::vector<std::unique_ptr<PkAttributeContainer>> attrs;
  std::vector<const PkFace*> reuse;
  for (const Ordered& o : ordered) {
    faces.push_back(o.face);
    attrs.push_back(o.origin.source ? std::make_unique<PkAttributeContainer>(*o.origin.source) : nullptr);
    // A face that became one face keeps its object.
    reuse.push_back(o.origin.piece ? nullptr : o.origin.source);
  }
  if (!body.GetShell()) body.SetShell(new PkFaceShell);
  PkTopoAccess::ResetShell(*body.GetShell(), faces, result, &reuse);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    PkFace* f = body.GetFace(i);
    f->SetName(ordered[i].origin.name);
    if (attrs[i]) f->AttributesAssign(*attrs[i]);
  }
}
