// Display meshes of kernel bodies, converted serially or on worker threads.
#include "Service/P7K/drP7KMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KThreads.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"

namespace P7K {

namespace {

/// What a display mesh is made of: face grids and edge polylines, seams
/// included (they are left out here by their edges).
const PkFormNote MeshForm(false, false, true, true, false, true, true);

/// The kernel meshings made for display meshes.
std::atomic<long> Meshed{0};

/// The text of a body that the kernel could not mesh.
void MeshFailure(const PkSolid& solid)
{
  TString name, marking, note;
  GetAttrName(&solid, name, marking, note);
  DebugP7K.LiftBox(DC("!Error solid.CreateMesh ") + name + " " + marking + " " + note);
}

/// Lengths in a shape's key are kept to this step, mm: a body and a copy of
/// it moved elsewhere tell the same lengths, but for the last bits of the
/// motion there and back.
constexpr double KeyStep = 1e-6;

/// Appends a number to a key.
void KeyAdd(std::string& Key, std::int64_t Value)
{
  Key.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

/// Appends a point to a key, as it stands in the frame Back takes it to.
void KeyAdd(std::string& Key, const PkMatrix3D& Back, const PkCartPoint3D& Point)
{
  const PkCartPoint3D q = Back.TransformPoint(Point);
  for (const double c : {q.x, q.y, q.z})
    KeyAdd(Key, std::llround(c / KeyStep));
}

/// What a body's mesh depends on wherever the body stands, and Place, where
/// it stands: the frame through three points of the first face. The key
/// holds, face by face in order and in that frame, the kind and sense of its
/// surface, points of it across its parameter range, and its edges loop by
/// loop with points along each. Two bodies of equal keys mesh alike but for
/// the motion from one's place to the other's: a copy of a body has its key,
/// and a body moved keeps it with another place. Empty for a body without
/// faces, a first face whose points make no frame, or a failure.
std::string ShapeKey(const PkSolid& solid, PkMatrix3D& Place)
{
  const std::size_t n = solid.GetFacesCount();
  if (n == 0 || !solid.GetFace(0))
    return std::string();
  const PkFace& First = *solid.GetFace(0);
  const PkSurface& S0 = First.GetSurface();
  const double u0 = (S0.GetUMin() + S0.GetUMax()) / 2, du = (S0.GetUMax() - S0.GetUMin()) / 4;
  const double v0 = (S0.GetVMin() + S0.GetVMax()) / 2, dv = (S0.GetVMax() - S0.GetVMin()) / 4;
  PkCartPoint3D p0, p1, p2;
  First.PointOn(u0, v0, p0);
  First.PointOn(u0 + du, v0, p1);
  First.PointOn(u0, v0 + dv, p2);
  const PkVector3D a(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), b(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
  const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
  if (std::sqrt(cx * cx + cy * cy + cz * cz) <= 1e-9 * (a.x * a.x + a.y * a.y + a.z * a.z + b.x * b.x + b.y * b.y + b.z * b.z))
    return std::string();
  const PkMatrix3D Frame(PkPlacement3D(p0, p1, p2, false));
  bool Invertible = true;
  const PkMatrix3D Back = Frame.Inverted(&Invertible);
  if (!Invertible)
    return std::string();
  std::string Key;
  KeyAdd(Key, static_cast<std::int64_t>(n));
  RPArray<PkCurveEdge> Edges;
  for (std::size_t i = 0; i < n; ++i) {
    const PkFace* Face = solid.GetFace(i);
    if (!Face)
      return std::string();
    const PkSurface& S = Face->GetSurface();
    KeyAdd(Key, static_cast<std::int64_t>(S.IsA()));
    KeyAdd(Key, Face->IsSameSense() ? 1 : 0);
    KeyAdd(Key, static_cast<std::int64_t>(Face->GetLoopsCount()));
    for (const double t : {0.0, 0.5, 1.0})
      for (const double w : {0.0, 0.5, 1.0}) {
        PkCartPoint3D p;
        Face->PointOn(S.GetUMin() + t * (S.GetUMax() - S.GetUMin()), S.GetVMin() + w * (S.GetVMax() - S.GetVMin()), p);
        KeyAdd(Key, Back, p);
      }
    Edges.Flush();
    Face->GetEdges(Edges);
    KeyAdd(Key, static_cast<std::int64_t>(Edges.Count()));
    for (const PkCurveEdge* Edge : Edges) {
      KeyAdd(Key, Edge->IsSeam() ? 1 : 0);
      for (const double t : {0.0, 0.5, 1.0}) {
        PkCartPoint3D p;
        Edge->Point(Edge->GetTMin() + t * (Edge->GetTMax() - Edge->GetTMin()), p);
        KeyAdd(Key, Back, p);
      }
    }
  }
  Place = Frame;
  return Key;
}

/// ShapeKey, empty when the kernel fails.
std::string ShapeKeyOrNone(const PkSolid& solid, PkMatrix3D& Place)
{
  try {
    return ShapeKey(solid, Place);
  } catch (...) {
    return std::string();
  }
}

/// The curve edge a polygon of a mesh belongs to, when it is one that gets a
/// polyline (neither a seam nor a pole).
const PkCurveEdge* PolylineEdge(const PkPolygon3D* polygon)
{
  const PkTopologyItem* item = polygon ? polygon->GetTopItem() : nullptr;
  if (!item || item->RefType() != rt_TopItem || item->IsA() != tt_CurveEdge)
    return nullptr;
  const auto* edge = static_cast<const PkCurveEdge*>(item);
  return edge->IsSeam() || edge->IsPole(Math::DefaultMathVersion()) ? nullptr : edge;
}

/// The count values of a grid, read by Get in double precision, appended to
/// the array.
template <typename K, typename T, typename Get>
void CopyGrid(std::size_t count, TArrayOf<T>& into, Get get)
{
  into.ReserveSize(static_cast<Integer>(count));
  for (std::size_t i = 0; i < count; ++i) {
    K v;
    get(i, v);
    into.Add(T(v.x, v.y, v.z));
  }
}

}  // namespace

// TMeshObj ---------------------------------------------------------------------------------------

Boolean TMeshObj::Set(PkGrid& grid, const PkStepData&)
{
  Item = grid.GetTopItem();
  Type = otFace;
  grid.ConvertAllToTriangles();
  Points.Clear();
  Normals.Clear();
  TI.Clear();
  EI.Clear();
  CopyGrid<PkCartPoint3D>(grid.PointsCount(), Points,
                          [&grid](std::size_t i, PkCartPoint3D& p) { grid.GetPoint(i, p); });
  CopyGrid<PkVector3D>(grid.NormalsCount(), Normals,
                       [&grid](std::size_t i, PkVector3D& n) { grid.GetNormal(i, n); });
  const auto triangles = static_cast<Integer>(grid.TrianglesCount());
  TI.ReserveSize(3 * triangles);
  for (Integer i = 0; i < triangles; ++i) {
    std::uint32_t a = 0, b = 0, c = 0;
    grid.GetTriangle(static_cast<std::size_t>(i), a, b, c);
    TI.Add(static_cast<int>(a));
    TI.Add(static_cast<int>(b));
    TI.Add(static_cast<int>(c));
  }
  TI.N = triangles;
  AC.Set(FaceAmbient, FaceDiffuse, FaceSpecularity, FaceShininess, FaceTransparency, FaceEmission);
  Integer colour = 0;
  AC.Color = Item && GetAttrColor(Item, colour) ? static_cast<UInteger>(colour) : DefaultFaceColor;
  return true;
}

Boolean TMeshObj::Set(const PkCurveEdge& edge, const PkPolygon3D* polygon, const PkStepData&)
{
  Item = &edge;
  Type = otEdge;
  Points.Clear();
  EI.Clear();
  if (polygon) {
    const auto count = static_cast<Integer>(polygon->Count());
    EI.Add(count);
    for (Integer i = 0; i < count; ++i) {
      const PkCartPoint3D& p = polygon->GetPoint(static_cast<std::size_t>(i));
      Points.Add(TPoint3D(p.x, p.y, p.z));
      EI.Add(i);
    }
    return true;
  }
  // About one point per millimetre along the curve.
  EI.Add(0);
  const double t0 = edge.GetTMin(), t1 = edge.GetTMax();
  if (t1 >= t0) {
    const double step = (t1 - t0) / edge.GetMetricLength();
    for (double t = t0; t <= t1; t += step) {
      PkCartPoint3D p;
      edge.Point(t, p);
      EI.Add(Points.Count);
      Points.Add(TPoint3D(p.x, p.y, p.z));
      if (!(step > 0))  // a curve without length gives its one point
        break;
    }
  }
  EI[0] = Points.Count;
  return true;
}

// Worker body -------------------------------------------------------------------------------------

void TThreadData::operator()()
{
  for (Integer i = 0; i < AObj.Count; ++i) {
    TThreadObj& job = AObj[i];
    if (!job.grid || !job.MO)
      continue;
    job.MO->Index = job.Index;
    job.MO->Set(*job.grid, *job.StepData);
    job.MO->Owner = const_cast<PkSolid*>(job.solid);
  }
}

}  // namespace P7K

template <>
void F2ThreadParam<P7K::TThreadData>(P7K::TThreadData& Param)
{
  try {
    Param();
  } catch (...) {
    // A job that failed leaves its entry as far as it got.
  }
}

namespace P7K {

// TAMeshObj --------------------------------------------------------------------------------------

void TAMeshObj::Plan(Integer G, Integer& Workers, Integer& Chunk)
{
  const Integer n = HardwareThreads();
  if (G <= 0 || G < ThreadThreshold * n) {
    Workers = 0;
    Chunk = G;
    return;
  }
  Workers = n;
  Chunk = static_cast<Integer>(static_cast<double>(G) / n + 1);
}

PkItem* TAMeshObj::MakeMesh(const PkSolid& solid, const PkStepData& StepData) const
{
  ++Meshed;
  PkFormNote Form = MeshForm;
  Form.shown = Shown;
  return solid.CreateMesh(StepData, Form, nullptr);
}

Boolean TAMeshObj::AddMesh(const PkSolid& solid, const PkStepData& StepData)
{
  TMultithreadedMode mode;
  PkItem* item = nullptr;
  try {
    item = MakeMesh(solid, StepData);
  } catch (...) {
    Messager.DeliverQueued();
    return false;
  }
  return AddMade(solid, StepData, item);
}

Boolean TAMeshObj::AddMade(const PkSolid& solid, const PkStepData& StepData, PkItem* item)
{
  TMultithreadedMode mode;
  Boolean result = false;
  try {
    if (!item) {
      MeshFailure(solid);
      Messager.DeliverQueued();
      return false;
    }
    result = true;
    if (auto* mesh = dynamic_cast<PkMesh*>(item)) {
      const auto G = static_cast<Integer>(mesh->GetGridsCount());
      Integer workers = 0, chunk = 0;
      Plan(G, workers, chunk);
      if (workers == 0) {
        for (Integer g = 0; g < G; ++g) {
          PkGrid* grid = mesh->SetGrid(static_cast<std::size_t>(g));
          if (!grid)
            continue;
          TMeshObj entry;
          entry.Set(*grid, StepData);
          entry.Owner = const_cast<PkSolid*>(&solid);
          Add(entry);
        }
      } else {
        // Entries are claimed here, in grid order, in storage reserved for
        // all of them: workers fill their own entries and never grow the list.
        ReserveSize(Count + G);
        TThreadTask2<TThreadData> task(workers);
        for (Integer T = 0; T < workers; ++T) {
          for (Integer g = T * chunk; g < T * chunk + chunk && g < G; ++g) {
            TMeshObj& entry = Add();
            entry = TMeshObj();
            entry.Index = Count - 1;
            entry.AOwner = this;
            task.AUserParam[T].AObj.Add(
                TThreadObj{&entry, mesh->SetGrid(static_cast<std::size_t>(g)), &solid, &StepData, entry.Index});
          }
        }
        task.Run();
        task.Join();
      }
      for (std::size_t p = 0; p < mesh->GetPolygonsCount(); ++p) {
        const PkPolygon3D* polygon = mesh->GetPolygon(p);
        const PkCurveEdge* edge = PolylineEdge(polygon);
        if (!edge)
          continue;
        TMeshObj entry;
        entry.Set(*edge, polygon, StepData);
        entry.Owner = const_cast<PkSolid*>(&solid);
        Add(entry);
      }
    }
  } catch (...) {
    result = false;
  }
  item->Release();
  Messager.DeliverQueued();
  return result;
}

TMeshCache::Entry* TMeshCache::Find(const std::string& Key, const PkMatrix3D& Place, const PkStepData& Step,
                                    Boolean Shown, PkMatrix3D* Motion)
{
  for (Entry& e : Entries) {
    if (e.Key != Key || e.Shown != Shown || e.Step.type != Step.type || !(e.Step.value <= Step.value && e.Step.value >= Step.value))
      continue;
    // A body where the entry's stood is not moved at all: the product of a
    // place and its inverse would move it by the last bits of its rounding.
    bool Invertible = true;
    const PkMatrix3D M = e.Place == Place ? PkMatrix3D() : e.Place.Inverted(&Invertible) * Place;
    if (!Invertible || !M.IsRigid())
      continue;
    if (Motion)
      *Motion = M;
    return &e;
  }
  return nullptr;
}

Boolean TAMeshObj::AddMesh(const PkSolid& solid, const PkStepData& StepData, TMeshCache& Cache)
{
  PkMatrix3D Place;
  std::string Key = ShapeKeyOrNone(solid, Place);
  return AddKeyed(solid, StepData, Cache, std::move(Key), Place, nullptr);
}

Boolean TAMeshObj::AddKeyed(const PkSolid& solid, const PkStepData& StepData, TMeshCache& Cache, std::string Key,
                            const PkMatrix3D& Place, PkItem* Made)
{
  if (Key.empty())
    return Made ? AddMade(solid, StepData, Made) : AddMesh(solid, StepData);
  RPArray<PkCurveEdge> Edges;
  if (solid.GetShell())
    solid.GetShell()->GetEdges(Edges);
  PkMatrix3D Motion;
  if (TMeshCache::Entry* Found = Cache.Find(Key, Place, StepData, Shown, &Motion)) {
    TMeshCache::Entry& e = *Found;
    if (Made)
      Made->Release();
    const bool Moved = !Motion.IsIdentity(0);
    ReserveSize(Count + static_cast<Integer>(e.Meshes.size()));
    for (std::size_t i = 0; i < e.Meshes.size(); ++i) {
      TMeshObj& entry = Add();
      entry = e.Meshes[i];
      const Integer Item = e.Items[i];
      if (Item >= 0) {
        const PkFace* Face = solid.GetFace(static_cast<std::size_t>(Item));
        entry.Item = Face;
        // The face's colour is the new body's, as meshing it would take.
        Integer Colour = 0;
        entry.AC.Color = GetAttrColor(Face, Colour) ? static_cast<UInteger>(Colour) : TMeshObj::DefaultFaceColor;
      } else {
        entry.Item = Edges[static_cast<std::size_t>(-1 - Item)];
      }
      entry.Owner = const_cast<PkSolid*>(&solid);
      if (Moved) {
        for (Integer k = 0; k < entry.Points.Count; ++k) {
          TPoint3D& p = entry.Points[k];
          const PkCartPoint3D q = Motion.TransformPoint(PkCartPoint3D(p.x, p.y, p.z));
          p = TPoint3D(q.x, q.y, q.z);
        }
        for (Integer k = 0; k < entry.Normals.Count; ++k) {
          TVector3D& v = entry.Normals[k];
          const PkVector3D w = Motion.TransformVector(PkVector3D(v.x, v.y, v.z));
          v = TVector3D(w.x, w.y, w.z);
        }
      }
    }
    e.Asked = true;
    return true;
  }

  const Integer From = Count;
  if (!(Made ? AddMade(solid, StepData, Made) : AddMesh(solid, StepData)))
    return false;
  // Kept with each entry's item told by its place in the body, so that a
  // body of the same shape binds its own faces and edges.
  std::unordered_map<const PkTopologyItem*, Integer> Index;
  for (std::size_t i = 0; i < solid.GetFacesCount(); ++i)
    Index.emplace(solid.GetFace(i), static_cast<Integer>(i));
  for (std::size_t i = 0; i < Edges.Count(); ++i)
    Index.emplace(Edges[i], -1 - static_cast<Integer>(i));
  TMeshCache::Entry e;
  e.Key = std::move(Key);
  e.Step = PkStepData(StepData.type, StepData.value);
  e.Place = Place;
  e.Shown = Shown;
  for (Integer i = From; i < Count; ++i) {
    const auto At = Index.find(static_cast<const PkTopologyItem*>((*this)[i].Item));
    if (At == Index.end())
      return true;  // an item the body does not list: not kept
    e.Meshes.push_back((*this)[i]);
    e.Points += static_cast<std::size_t>((*this)[i].Points.Count);
    e.Meshes.back().Item = nullptr;
    e.Meshes.back().Owner = nullptr;
    e.Meshes.back().AOwner = nullptr;
    e.Items.push_back(At->second);
  }
  Cache.Entries.push_back(std::move(e));
  return true;
}

Boolean TAMeshObj::AddMeshes(const std::vector<const PkSolid*>& Solids, const PkStepData& StepData,
                             TMeshCache* Cache)
{
  TMultithreadedMode mode;
  const std::size_t n = Solids.size();
  // The bodies' keys and places, side by side: each writes its own body
  // (and has its edges listed, as the cache binds them).
  std::vector<std::string> Keys(n);
  std::vector<PkMatrix3D> Places(n);
  if (Cache)
    ParallelFor(static_cast<Integer>(n), [&](Integer i) {
      const auto k = static_cast<std::size_t>(i);
      if (!Solids[k])
        return;
      try {
        Keys[k] = ShapeKey(*Solids[k], Places[k]);
        if (const PkFaceShell* shell = Solids[k]->GetShell()) {
          RPArray<PkCurveEdge> Edges;
          shell->GetEdges(Edges);
        }
      } catch (...) {
        Keys[k].clear();  // added without the cache's key: meshed below
      }
    });
  // The bodies meshed beforehand: those the cache does not hold, nor an
  // earlier body of the list that has the same key (that one's meshes,
  // kept as it is added, are the later one's, as one after another).
  std::vector<std::size_t> ToMesh;
  // Each body's entries as far as known (a body of an earlier one's key
  // has as many as that one).
  std::vector<std::size_t> Entries(n, 0), SameAs(n, n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!Solids[k] || Solids[k]->GetFacesCount() == 0)
      continue;
    if (Cache && !Keys[k].empty()) {
      if (const TMeshCache::Entry* e = Cache->Find(Keys[k], Places[k], StepData, Shown)) {
        Entries[k] = e->Meshes.size();
        continue;
      }
      const auto Earlier = std::find(Keys.begin(), Keys.begin() + static_cast<std::ptrdiff_t>(k), Keys[k]);
      if (Earlier != Keys.begin() + static_cast<std::ptrdiff_t>(k)) {
        SameAs[k] = static_cast<std::size_t>(Earlier - Keys.begin());
        continue;
      }
    }
    ToMesh.push_back(k);
  }
  // The bodies of most faces first: a worker that takes a large body last
  // would mesh it alone while the others wait.
  std::stable_sort(ToMesh.begin(), ToMesh.end(), [&](std::size_t a, std::size_t b) {
    return Solids[a]->GetFacesCount() > Solids[b]->GetFacesCount();
  });
  std::vector<PkItem*> Made(n, nullptr);
  std::vector<char> Tried(n, 0);
  // Bodies are independent: each worker meshes its own.
  ParallelFor(static_cast<Integer>(ToMesh.size()), [&](Integer i) {
    const std::size_t k = ToMesh[static_cast<std::size_t>(i)];
    try {
      Made[k] = MakeMesh(*Solids[k], StepData);
      Tried[k] = 1;
    } catch (...) {
      Made[k] = nullptr;
    }
  });
  // Room for every entry of the bodies meshed here at once: the list grows
  // by a fixed step, and each growth copies every entry before it, points
  // and all (a whole die's preview, some 2600 entries, grew ten times).
  std::size_t All = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (const auto* mesh = dynamic_cast<const PkMesh*>(Made[k]))
      Entries[k] = mesh->GetGridsCount() + mesh->GetPolygonsCount();
    else if (SameAs[k] < n)
      Entries[k] = Entries[SameAs[k]];
    All += Entries[k];
  }
  ReserveSize(Count + static_cast<Integer>(std::min<std::size_t>(All, INT32_MAX / 2)));
  Boolean result = true;
  for (std::size_t k = 0; k < n; ++k) {
    if (!Solids[k])
      continue;
    const PkSolid& solid = *Solids[k];
    Boolean added = false;
    if (Tried[k] && !Made[k]) {
      MeshFailure(solid);
      Messager.DeliverQueued();
    } else if (Cache) {
      added = AddKeyed(solid, StepData, *Cache, std::move(Keys[k]), Places[k], Made[k]);
    } else {
      added = Made[k] ? AddMade(solid, StepData, Made[k]) : AddMesh(solid, StepData);
    }
    Made[k] = nullptr;
    result = result && added;
  }
  return result;
}

long TMeshCache::Meshings() { return Meshed.load(); }

void TMeshCache::Trim()
{
  ++Showings;
  for (Entry& e : Entries)
    if (e.Asked) {
      e.Asked = false;
      e.Showing = Showings;
    }
  // The bodies shown before, latest first (the order of the entries is
  // kept among those of one showing).
  std::vector<std::size_t> Before;
  for (std::size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].Showing != Showings)
      Before.push_back(i);
  std::stable_sort(Before.begin(), Before.end(),
                   [this](std::size_t a, std::size_t b) { return Entries[a].Showing > Entries[b].Showing; });
  std::vector<bool> Keep(Entries.size(), false);
  for (std::size_t i = 0; i < Entries.size(); ++i)
    Keep[i] = Entries[i].Showing == Showings;
  std::size_t Aside = 0, Points = 0;
  for (std::size_t i : Before) {
    if (Aside == KeptAside || Points + Entries[i].Points > KeptAsidePoints)
      break;
    ++Aside;
    Points += Entries[i].Points;
    Keep[i] = true;
  }
  std::vector<Entry> Kept;
  for (std::size_t i = 0; i < Entries.size(); ++i)
    if (Keep[i])
      Kept.push_back(std::move(Entries[i]));
  Entries = std::move(Kept);
}

Boolean TAMeshObj::AddMesh(PArray<PkShellsIntersectionData>& DInterSect)
{
  const PkStepData step(ist_SpaceStep, 0.1);
  for (std::size_t i = 0; i < DInterSect.Count(); ++i) {
    const PkShellsIntersectionData* record = DInterSect[i];
    if (!record)
      continue;
    if (record->IsSolid()) {
      AddMesh(*record->GetSolid(), step);
      continue;
    }
    for (std::size_t e = 0; e < record->GetCurveEdgesCount(); ++e) {
      const PkCurveEdge* edge = record->GetCurveEdge(e);
      if (!edge)
        continue;
      TMeshObj& entry = Add();
      entry = TMeshObj();
      entry.Set(*edge, nullptr, step);
    }
  }
  return true;
}

void TAMeshObj::Get(TMeshApi& Mesh) const
{
  Mesh.Clear();
  for (Integer i = 0; i < Count; ++i)
    Mesh.Load((*this)[i]);
}

Integer TAMeshObj::IndexOf(const PkTopologyItem* Item) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Item == Item)
      return i;
  return -1;
}

Integer TAMeshObj::IndexOf(const PkName& Name) const
{
  for (Integer i = 0; i < Count; ++i) {
    const TMeshObj& entry = (*this)[i];
    if (entry.Type == TMeshID::otFace && entry.Item && entry.Item->GetName() == Name)
      return i;
  }
  return -1;
}

}  // namespace P7K
