/*
 * Shows a command's editable points as markers in the view, finds the one a ray hits, and measures
 * and snaps drags. Model entries come in through fromModelData and Make, Show draws each marker
 * through the editor's mesh table, and toModelData writes the data back. V is one mesh shared by
 * the markers, so Show rewrites its matrix and colour per point. Editor must be set before points
 * are made, or they get no marker.
 */
#include "Events/HotPoint.h"

#include <cmath>

#include "Events/BaseManager.h"

// One hot point ----------------------------------------------------------------------------

THotPoint::THotPoint()
{
  Color = TColor(0);
  TAdvColor::Set(0.5, 0.6, 0.8, 0.8, 1.0, 0.5);
}

THotPoint::~THotPoint()
{
  if (Obj)
    Obj->SetVisible(false);
  Obj = nullptr;
}

THotPoint& THotPoint::operator=(const THotPoint& P)
{
  if (this == &P)
    return *this;
  THotPointData::operator=(P);
  static_cast<TAdvColor&>(*this) = static_cast<const TAdvColor&>(P);
  Direction = P.Direction;
  // Taking the marker empties P even though P is const, since P's destructor would otherwise hide
  // the marker now held here.
  if (!zrapi::IsSameObject(Obj, P.Obj)) {
    Obj = P.Obj;
    P.Obj = nullptr;
  }
  return *this;
}

Boolean THotPoint::Update2()
{
  if (!Obj)
    return false;
  TMtr3D m;
  m.IdentityMove(Origin.x, Origin.y, Origin.z);
  std::vector<Real> numbers;
  m.to(numbers);
  Obj->SetMatrix(numbers);
  Obj->SetColor(static_cast<int>(Color.Color), Ambient, Diffuse, Specularity, Shininess, Transparency, Emission);
  return true;
}

void THotPoint::SetVisible(Boolean Visible)
{
  if (Obj)
    Obj->SetVisible(Visible);
}

Boolean THotPoint::Pick2(const TPoint3D& P, const TVector3D& Dir, Real Scale) const
{
  // The cross product's length is the distance from the line only for a unit Dir. With Scale 4 the
  // reach is 0.5, and points behind P count too.
  const TVector3D d = Dir | TVector3D(P, Origin);
  return d.Len() <= 2 / Scale;
}

Boolean THotPoint::DirectPointProjection2(const TPoint3D& P, const TVector3D& V, const TMtr3D& Into, TPoint2D& R)
{
  TVector3D v(V);
  v.Mtr(Into);
  // The limit is relative to the vector's size; the negated test also turns away a zero or NaN
  // direction.
  if (!(std::fabs(v.z) > 1e-6 * v.MaxFactor()))
    return false;
  TPoint3D p(P);
  p.Mtr(Into);
  // For p (1, 2, 4) and v (1, 0, -2) this gives x = 1 + 2 = 3 and y = 2.
  R.x = p.x - p.z * v.x / v.z;
  R.y = p.y - p.z * v.y / v.z;
  return true;
}

Boolean THotPoint::Move2(const TPoint3D& O, const TVector3D& Dir, const TVector3D& Norm, Real Scale) const
{
  TVector3D z(Dir);
  z.Normalize();
  // Norm must not run along Dir, or nothing is left to make the x axis from.
  TVector3D x = Norm.NormalComponent(z);
  x.Normalize();
  const TVector3D y = z | x;
  TMtr3D frame(x, y, z);
  frame.GetOrigin() = O;
  TMtr3D into(frame);
  into.Inversion();
  TPoint2D R;
  if (!DirectPointProjection2(Origin, Dir, into, R))
    return false;
  TPoint3D Q(O);
  Q += TPoint3D(x.x * R.x + y.x * R.y, x.y * R.x + y.y * R.y, x.z * R.x + y.z * R.y);
  const Real len2 = Direction * Direction;
  const Real d = len2 > 1e-30 ? len2 : 1.0;
  // The offset as a fraction of Direction: 6 along a Direction of length 10 gives 0.6, a move; 4
  // gives 0.4, none. A zero Direction gives 0.
  const Real t = -(TVector3D(Q, O) * Direction) / d;
  return std::fabs(t) > 0.5;
}

Boolean THotPoint::AllowDiskrete2(Real OldDis, Real& Par, Real Step)
{
  if (!(Step > 0))
    return true;
  // With Step 5 and OldDis 10, Par 12 returns to 10, while 13 becomes 15. Grid lines are multiples
  // of Step, not offsets from OldDis.
  if (std::fabs(Par - OldDis) > Step / 2) {
    Par = std::round(Par / Step) * Step;
    return true;
  }
  Par = OldDis;
  return false;
}

// The hot points of a command --------------------------------------------------------------

void THotPoints::Show(THotPoint& P)
{
  TMtr3D m;
  m.IdentityMove(P.Origin.x, P.Origin.y, P.Origin.z);
  V.Mtr.clear();
  m.to(V.Mtr);
  V.CF.Color = P.Color;
  if (!Editor)
    return;
  zrapi::IExternalTessellationObjectPtr t = Editor->MeshDraw.Add(V, TMeshID::otFace);
  if (!zrapi::IsSameObject(P.Obj, t))
    P.Obj = t;
}

void THotPoints::Make(Integer Type, const TPoint3D& O)
{
  THotPoint& p = Add();
  p = THotPoint();
  p.Origin = O;
  p.Color = ColorPassive;
  static_cast<TColorPropertyOf<double>&>(V.CF) = static_cast<const TColorPropertyOf<double>&>(p);
  V.DisableDepthTest = true;
  V.NonScaleble = true;
  Show(p);
}

Boolean THotPoints::Make(const THotPointData& HPD)
{
  THotPoint& p = Add();
  p = THotPoint();
  static_cast<THotPointData&>(p) = HPD;
  // This Count is the entry's number of values; the one lowered below is the list's.
  if (p.Count == 0) {
    p = THotPoint();
    --Count;
    return false;
  }
  p.Color = ColorPassive;
  V.DisableDepthTest = true;
  V.NonScaleble = true;
  V.NonPickable = true;
  Show(p);
  return true;
}

void THotPoints::fromModelData(const THotPointsData& HPData)
{
  if (HPData.Count == 0)
    return;
  for (Integer i = 0; i < HPData.Count; ++i)
    Make(HPData[i]);
  if (Count > 0)
    SetActive(0);
}

void THotPoints::toModelData(THotPointsData& HPData) const
{
  for (Integer i = 0; i < Count && i < HPData.Count; ++i)
    HPData[i] = static_cast<const THotPointData&>((*this)[i]);
}

void THotPoints::SetActive(Integer I)
{
  if (!ValidIndex(I))
    return;
  // The old point is recoloured first, so activating the same index again still ends in
  // ColorActive.
  if (ValidIndex(Active)) {
    (*this)[Active].Color = ColorPassive;
    (*this)[Active].Update2();
  }
  Active = I;
  (*this)[I].Color = ColorActive;
  (*this)[I].Update2();
}

Boolean THotPoints::FindActive(const TPoint3D& O, const TVector3D& Dir, Real Scale)
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Pick2(O, Dir, Scale)) {
      SetActive(i);
      return true;
    }
  return false;
}

void THotPoints::RemoveAll()
{
  for (Integer i = Count - 1; i >= 0; --i) {
    THotPoint& p = (*this)[i];
    if (!p.Obj)
      continue;
    p.Obj->SetVisible(false);
    // The table entry is found by the marker's id, so this comes before the pointer is released.
    if (Editor)
      Editor->MeshDraw.Remove(p.Obj->GetId());
    p.Obj = nullptr;
  }
  Count = 0;
  Active = -1;
}
