// The table of host tessellation and text objects a command draws.
#include "Events/TMeshDraw.h"

#include "Service/P7K/drP7K.h"
#include "Service/Z3D/drZ3D.h"

#include "platform/p7k/PkSolid.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace zrapi;

namespace {

// The host takes a polyline as two point indices per segment: each run of
// the polyline form (its count, then its indices) becomes its segments.
std::vector<int> Segments(const std::vector<int>& polylines)
{
  // Each run starts with its count. For {3, 5, 6, 7, 2, 1, 4} the first run gives the pairs 5-6
  // and 6-7, the second 1-4, so the result is {5, 6, 6, 7, 1, 4}. A run of fewer than two indices
  // gives no segment.
  std::vector<int> out;
  for (std::size_t i = 0; i < polylines.size();) {
    // A negative count is taken as an empty run, and the next line cuts a count that runs past the
    // data, so the loop always advances and stays within the array.
    const std::size_t count = static_cast<std::size_t>(std::max(polylines[i++], 0));
    const std::size_t end = std::min(polylines.size(), i + count);
    for (std::size_t k = i; k + 1 < end; ++k)
      out.insert(out.end(), {polylines[k], polylines[k + 1]});
    i = end;
  }
  return out;
}

std::wstring Wide(const TString& text)
{
  std::wstring out;
  for (const TWideChar* c = text.toWideChar(); c && *c; ++c)
    out.push_back(static_cast<wchar_t>(*c));
  return out;
}

// Asks the object for each interface in turn, since the id is reached through the concrete kind.
// An object that is neither, or null, gives 0, the same id a blank reserved entry carries.
long HostId(const IZelmarAPIObjectPtr& o)
{
  if (IExternalTessellationObjectPtr t{o})
    return t->GetId();
  if (IExternalTextObjectPtr x{o})
    return x->GetId();
  return 0;
}

}  // namespace

TMeshDrawObjectParam& TMeshDrawObjectParam::operator=(const TMeshDrawObjectParam& V)
{
  SetID(V);
  Id = V.Id;
  if (!IsSameObject(AO, V.AO))
    AO = V.AO;
  return *this;
}

TMeshDraw::TMeshDraw(IExternalTessellationManagerPtr& tm, Integer count) : TM(tm)
{
  TMeshData cube;
  cube.InitCube();
  cube.Scale(2, 2, 2);
  V = cube;
  V.AC = TAdvColor(TColor(255), 1, 1, 1, 1, 1, 1);
  V.CE = V.AC;
  V.NonScaleble = true;
  V.DisableDepthTest = true;
  V.NonPickable = false;
  if (TM && count > 0)
    ReserveCount(count);
}

// Only grows the table. The new slots become real entries without a host object: going from 2 to 5
// blanks entries 2, 3 and 4, and a later Set creates their objects.
void TMeshDraw::ReserveCount(Integer count)
{
  if (!TM || count <= AObjectID.Count)
    return;
  AObjectID.ReserveSize(count);
  for (Integer i = AObjectID.Count; i < count; ++i) {
    AObjectID[i].AO = nullptr;
    AObjectID[i].Id = 0;
  }
  AObjectID.Count = count;
}

TMeshDrawObjectParam& TMeshDraw::Item(Integer index)
{
  ReserveCount(index + 1);
  return AObjectID.Item(index);
}

// Needs a manager, which both callers check first. Every type but otText gets a tessellation
// object. The id is stored at once, so the entry can be found by id before it has any geometry.
void TMeshDraw::Create(TMeshDrawObjectParam& e, TMeshID::TType type)
{
  if (type == TMeshID::otText)
    e.AO = IZelmarAPIObjectPtr(TM->NewTextObject());
  else
    e.AO = IZelmarAPIObjectPtr(TM->NewTessellationObject());
  e.Id = HostId(e.AO);
  e.Type = type;
}

IZelmarAPIObjectPtr& TMeshDraw::Add(TMeshID::TType type)
{
  // Without a manager nothing is appended; the caller still needs a reference to return, so it
  // gets that of the last entry or of slot 0.
  if (!TM)
    return AObjectID.Count > 0 ? AObjectID.Last().AO : AObjectID.Item(0).AO;
  TMeshDrawObjectParam& e = AObjectID.Add();
  e = TMeshID();  // a reused slot starts as a new entry
  Create(e, type);
  return e.AO;
}

IZelmarAPIObjectPtr& TMeshDraw::Add(Integer index, TMeshID::TType type)
{
  if (!TM || !ValidIndex(index)) {
    // Reset on every use, because the caller receives a writable reference and may have stored
    // something in it.
    NoObject = nullptr;
    return NoObject;
  }
  TMeshDrawObjectParam& e = AObjectID[index];
  e.AO = nullptr;
  Create(e, type);
  return e.AO;
}

IExternalTessellationObjectPtr TMeshDraw::Add(const TMeshApi& mesh, TMeshID::TType type)
{
  IExternalTessellationObjectPtr t{Add(type)};
  // TM is tested again because without it Add returns an existing entry's object, and Set would
  // overwrite that entry.
  if (t && TM)
    Set(Count() - 1, mesh, type);
  return t;
}

IExternalTextObjectPtr TMeshDraw::Add(const TPoint3D& point, const TString& text, TMeshID::TType type)
{
  IExternalTextObjectPtr x{Add(type)};
  if (x && TM)
    SetGDI(Count() - 1, point, text);
  return x;
}

// Fills an existing entry, first creating a tessellation object when the entry is blank or holds
// another kind. A type without matching geometry in the mesh ends the call before the entry's
// identity and display settings change.
void TMeshDraw::Set(Integer index, const TMeshApi& mesh, TMeshID::TType type)
{
  if (!ValidIndex(index))
    return;
  IExternalTessellationObjectPtr t{AObjectID[index].AO};
  if (!t)
    t = IExternalTessellationObjectPtr(Add(index, type));
  if (!t)
    return;
  TMeshDrawObjectParam& e = AObjectID[index];
  if ((type == TMeshID::otFace || type == TMeshID::othotPoint) && !mesh.IP.empty()) {
    e = static_cast<const TMeshID&>(mesh);
    e.AC = mesh.CF;
    t->SetTriangles(mesh.P, mesh.IP, mesh.N, mesh.C);
    t->SetTrianglesSetting(1, 0);
    const TAdvColor& c = mesh.CF;
    t->SetColor(static_cast<int>(c.Color.Color), c.Ambient, c.Diffuse, c.Specularity, c.Shininess, c.Transparency,
                c.Emission);
  } else if (type == TMeshID::otEdge && !mesh.IE.empty()) {
    e = static_cast<const TMeshID&>(mesh);
    e.AC = mesh.CE;
    // Colours and widths go per point of the mesh, not per segment, so both arrays have the size
    // of mesh.P.
    const std::vector<unsigned> colours(mesh.P.size(), mesh.CE.Color.Color);
    const std::vector<int> widths(mesh.P.size(), 2);
    t->SetPolyline(mesh.P, Segments(mesh.IE), colours);
    t->SetLineWidths(widths);
  } else
    return;
  // Written after the identity was copied from the mesh, so that the entry ends with the host's
  // id, by which IndexOf, Get and Remove find it.
  e.Id = t->GetId();
  e.Type = type;
  if (!mesh.Mtr.empty())
    t->SetMatrix(mesh.Mtr);
  t->SetNonScalable(mesh.NonScaleble);
  t->SetNonScalableWidth(mesh.NonScaleble);
  t->SetNonScalablePoints(mesh.NonScaleble);
  t->SetDisableDepthTest(mesh.DisableDepthTest);
  t->SetNonPickable(mesh.NonPickable);
  t->SetVisible(true);
}

// Unlike Set, this creates no object: an entry without a text object is left as it is.
void TMeshDraw::SetGDI(Integer index, const TPoint3D& point, const TString& text)
{
  if (!ValidIndex(index))
    return;
  IExternalTextObjectPtr x{AObjectID[index].AO};
  if (!x)
    return;
  x->SetTexts({Wide(text)}, {point.x, point.y, point.z}, {}, 1);
  x->SetHorizontalAlign(1);
  x->SetVerticalAlign(2);
  x->SetTextStyle(0);
  x->SetVisible(true);
  AObjectID[index].Id = x->GetId();
}

void TMeshDraw::Visible(Integer index, bool state)
{
  if (!ValidIndex(index))
    return;
  const TMeshDrawObjectParam& e = AObjectID[index];
  if (e.Type == TMeshID::otText) {
    if (IExternalTextObjectPtr x{e.AO})
      x->SetVisible(state);
  } else if (IExternalTessellationObjectPtr t{e.AO})
    t->SetVisible(state);
}

void TMeshDraw::HideAll()
{
  for (Integer i = 0; i < Count(); ++i)
    Visible(i, false);
}

// Goes through the whole table instead of stopping at the first match. Blank entries match id 0,
// but Visible does nothing for them as they have no object.
void TMeshDraw::SetVisible(std::int32_t id, bool state)
{
  for (Integer i = 0; i < Count(); ++i)
    if (AObjectID[i].Id == static_cast<long>(id))
      Visible(i, state);
}

void TMeshDraw::SetVisible(void* owner, bool state)
{
  for (Integer i = 0; i < Count(); ++i)
    if (AObjectID[i].Owner == owner)
      Visible(i, state);
}

Integer TMeshDraw::IndexOf(std::int32_t id) const
{
  for (Integer i = 0; i < Count(); ++i)
    if (AObjectID[i].Id == static_cast<long>(id))
      return i;
  return -1;
}

Integer TMeshDraw::IndexOf(void* object) const
{
  for (Integer i = 0; i < Count(); ++i)
    if (AObjectID[i].Object == object)
      return i;
  return -1;
}

TMeshDrawObjectParam* TMeshDraw::Get(std::int32_t id)
{
  const Integer i = IndexOf(id);
  return i < 0 ? nullptr : &AObjectID[i];
}

// Object is an untyped pointer, so the entry's type decides whether the cast is valid; an entry of
// any other type gives null.
PkFace* TMeshDraw::GetFace(std::int32_t id)
{
  const TMeshDrawObjectParam* e = Get(id);
  return e && e->Type == TMeshID::otFace ? static_cast<PkFace*>(e->Object) : nullptr;
}

PkEdge* TMeshDraw::GetEdge(std::int32_t id)
{
  const TMeshDrawObjectParam* e = Get(id);
  return e && e->Type == TMeshID::otEdge ? static_cast<PkEdge*>(e->Object) : nullptr;
}

void TMeshDraw::Remove(std::int32_t id)
{
  const Integer i = IndexOf(id);
  if (i < 0)
    return;
  // The host is addressed while the entry still holds its object and id; Delete then closes the
  // gap. Removing entry 1 of 4 moves entries 2 and 3 to 1 and 2, so indices kept from before no
  // longer fit.
  Visible(i, false);
  if (TM)
    TM->Delete({static_cast<int>(AObjectID[i].Id)});
  AObjectID[i].AO = nullptr;
  AObjectID.Delete(i);
  AObjectID.Array()[AObjectID.Count].AO = nullptr;  // the slot the tail left holds no reference
}

void TMeshDraw::Clear(Integer first)
{
  first = std::max(first, 0);
  if (!TM || first >= Count())
    return;
  // The ids are collected first so that the host deletes all the objects in one call. Entries
  // below first keep their indices; a negative first clears the whole table.
  std::vector<int> ids;
  for (Integer i = first; i < Count(); ++i) {
    ids.push_back(static_cast<int>(AObjectID[i].Id));
    AObjectID[i].AO = nullptr;
  }
  TM->Delete(ids);
  AObjectID.Count = first;
}

// The bodies a mesh drawing shows ---------------------------------------------------------------
// A member of the component body list of the model bridge, defined here
// because the bridge sits below the meshes in the view.

void Z3D::TASolidZ3D::Init(TMeshDraw& MeshDraw)
{
  // Rebuilds the list from the owners of the mesh entries, which must all be PkSolid or null.
  // Several meshes of one body give one item: owners A, A, null, B yield A and B, in that order.
  Clear();
  for (Integer i = 0; i < MeshDraw.Count(); ++i) {
    auto* owner = static_cast<PkSolid*>(MeshDraw.Owner(i));
    if (!owner || Exist(owner))
      continue;
    TSolidZ3D& e = Add();
    e = TSolidZ3D();
    e.Solid = owner;
    e.Visible = true;
    P7K::GetAttrName(owner, e.Name);
  }
}
