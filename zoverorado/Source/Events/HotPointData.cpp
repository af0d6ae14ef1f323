/*
 * Binds model handles to program values by address and keeps them in a list that can be rebuilt
 * without losing entries. A rebuild calls MarkRemoved, then Add2D or Add2DV for each handle still
 * shown. These fill a temporary point, and AddData either revives the entry bound to the same
 * addresses or appends a new one. Whatever is not added again stays marked removed.
 */
#include "Events/HotPointData.h"

#include "Service/Core/TRegistrator.h"

// One hot point ----------------------------------------------------------------------------

THotPointData::THotPointData() : TArrayOf<TIdVariable>(8, 8) {}

THotPointData::THotPointData(const THotPointData& H) : TArrayOf<TIdVariable>(8, 8), TAdvColor()
{
  *this = H;
}

THotPointData::~THotPointData() { Obj = nullptr; }

THotPointData& THotPointData::operator=(const THotPointData& H)
{
  if (this == &H)
    return *this;
  State = H.State;
  Id3 = H.Id3;
  Origin = H.Origin;
  Caption = H.Caption;
  try {
    TArrayOf<TIdVariable>::operator=(H);
  } catch (...) {
    Count = 0;
  }
  return *this;
}

void THotPointData::Bind(Integer I, Real* P, const Str* Comment)
{
  // The slot is reset first because it may still hold an earlier binding after Count went back to
  // 0. P must not be null.
  TIdVariable& v = Item(I);
  v = TIdVariable();
  v.Set(*P, Comment ? *Comment : Str());
  if (Count <= I)
    Count = I + 1;
}

void THotPointData::Set(Real VX, Real VY, Real VZ, Real& V1, const Str* T1, Real* pV2, const Str* T2, Real* pV3,
                        const Str* T3)
{
  State = stActive;
  Count = 0;
  Bind(0, &V1, T1);
  // Binding at Count keeps the values contiguous: without pV2, pV3 lands at index 1.
  if (pV2)
    Bind(Count, pV2, T2);
  if (pV3)
    Bind(Count, pV3, T3);
  Origin.Set(VX, VY, VZ);
}

void THotPointData::Set(const TPoint3D& O, Real& V1, const Str& T1) { Set(O.x, O.y, O.z, V1, &T1); }

void THotPointData::Set(const TPoint3D& O, Real& V1, const Str& T1, Real& V2, const Str& T2)
{
  Set(O.x, O.y, O.z, V1, &T1, &V2, &T2);
}

void THotPointData::Set(const TPoint3D& O, Real& V1, const Str& T1, Real& V2, const Str& T2, Real& V3,
                        const Str& T3)
{
  Set(O.x, O.y, O.z, V1, &T1, &V2, &T2, &V3, &T3);
}

void THotPointData::SetData(Real* P1, Real* P2, Real* P3)
{
  // P1 and P2 are read here, ahead of the null test in the loop, so only P3 may be null.
  Origin.Set(*P1, *P2, P3 ? *P3 : 0.0);
  const TRegistrator& r = GetRegistrator();
  Count = 0;
  Real* p[3] = {P1, P2, P3};
  for (Real* v : p)
    if (v) {
      const Str comment = r.GetComment(v);
      Bind(Count, v, &comment);
    }
}

Boolean THotPointData::ItSameData(const THotPointData& HP) const
{
  if (Count != HP.Count)
    return false;
  // Position counts: values bound as (x, y) do not match (y, x).
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Type != HP[i].Type || (*this)[i].Ptr() != HP[i].Ptr())
      return false;
  return true;
}

// The hot points of a model ----------------------------------------------------------------

void THotPointsData::MarkRemoved()
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i].State = THotPointData::stRemoved;
}

Integer THotPointsData::IndexData(const THotPointData& HP) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].ItSameData(HP))
      return i;
  return -1;
}

THotPointData* THotPointsData::GetId(Integer Id)
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id3 == Id)
      return &(*this)[i];
  return nullptr;
}

void THotPointsData::AddData(THotPointData& T, Real& X, Real& Y, Real VZ, Real& TitleOf)
{
  const Integer i = IndexData(T);
  // A revived entry has only its State rewritten; origin, caption and marker stay.
  if (i >= 0) {
    (*this)[i].State = THotPointData::stActive;
    return;
  }
  THotPointData& e = TArrayOf<THotPointData>::Add();
  static_cast<TAdvColor&>(e) = TAdvColor();  // a reused slot starts as a new entry
  // Cleared by hand because operator= leaves Obj alone.
  e.Obj = nullptr;
  e = T;
  // These lines must follow the copy, which brings T's own state, caption and origin: with V = 5
  // and VZ = 0, SetData left z at 5 and it becomes 0 here.
  e.State = THotPointData::stActive;
  e.Caption = GetRegistrator().GetTitul(&TitleOf);
  e.Origin.Set(X, Y, VZ);
}

void THotPointsData::Add2D(Real& X, Real& Y, Real VZ)
{
  THotPointData t;
  t.SetData(&X, &Y);
  AddData(t, X, Y, VZ, Y);
}

void THotPointsData::Add2DV(Real& X, Real& Y, Real VZ, Real& V)
{
  THotPointData t;
  t.SetData(&X, &Y, &V);
  AddData(t, X, Y, VZ, V);
}
