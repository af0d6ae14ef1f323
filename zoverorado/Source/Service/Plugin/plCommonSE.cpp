// The standard-element operation.
#include "Service/Plugin/plCommonSE.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BaseDet/BaseDetail.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Plugin/AssemblyScope.h"
#include "Service/Z3D/drZelmar.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Core.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Selection.h"

namespace {

/// A face counts as facing d (or -d) when every component of n - d (n + d)
/// is within this.
constexpr Real DirEps = 1e-5;
/// Lengths and cross products taken as zero.
constexpr Real LenEps = 2e-6;
/// Planarity accuracy of the faces searched.
constexpr Real PlaneEps = 1e-8;
/// Extra depth of an entry hole beyond the element's reach, mm.
constexpr Real DepthReserve = 10;
/// An exit face farther than this from the entry point stops limiting the depth, mm.
constexpr Real ExitReach = 100;
/// Depths of holes through to an exit face go up in steps of this, mm.
constexpr Real DepthStep = 5;

TVector3D Vec(const PkVector3D& v) { return TVector3D(v.x, v.y, v.z); }
TPoint3D Pnt(const PkCartPoint3D& p) { return TPoint3D(p.x, p.y, p.z); }

Boolean Near(const TVector3D& a, const TVector3D& b)
{
  return std::fabs(a.x - b.x) <= DirEps && std::fabs(a.y - b.y) <= DirEps && std::fabs(a.z - b.z) <= DirEps;
}

/// Both vectors non-zero and their cross product at most 2e-6 long.
Boolean Colinear(const TVector3D& a, const TVector3D& b)
{
  if (a.Len() <= LenEps || b.Len() <= LenEps)
    return false;
  return Multiply(a, b).Len() <= LenEps;
}

/// The kernel face of a host face and whether the caller owns it (a copy
/// moved into the edited component's space).
struct TFaceOf {
  explicit TFaceOf(const zrapi::WrapSomething& W)
  {
    Face = Z3D::GetPkFace(W);
    zrapi::IfPtr<zrapi::IfPartFace, zrapi::IfPartFaceId> pf(W.object);
    Owned = Face && pf && pf->GetPkFace() != Face;
  }
  ~TFaceOf()
  {
    if (Owned)
      delete Face;
  }
  TFaceOf(const TFaceOf&) = delete;
  TFaceOf& operator=(const TFaceOf&) = delete;

  PkFace* Face = nullptr;
  Boolean Owned = false;
};

/// The block's fields in their stored order; one list for writing and reading.
void WriteBlock(TKmfData& S, Integer IdDetail, Integer IndexDetail, Integer IdMake, const TString& NameDet,
                const TString& MarkingDet, const TAReal& Param, const TPlacement3D& SketchPlace, Boolean Reverse,
                Real Delta, const TArrayOf<Z3D::TMatePoint3D>& IA, const TAHoleData& SH, Integer SHSolidsCount,
                const std::vector<Byte>& SketchData)
{
  S.Write(IdDetail);
  S.Write(IndexDetail);
  S.Write(IdMake);
  S.Write(NameDet);
  S.Write(MarkingDet);
  Param.toStream2(S);
  SketchPlace.toStream(S);
  S << Reverse;
  S.Write(Delta);
  IA.toStream(S);
  SH.toStream(S);
  S.Write(SHSolidsCount);
  S.Write(SketchData);
}

}  // namespace

// TMatePoint3D -------------------------------------------------------------------------------------

namespace Z3D {

void TMatePoint3D::toStream(TKmfData& S) const
{
  S.Write(x);
  S.Write(y);
  S.Write(z);
  S.Write(Shift.x);
  S.Write(Shift.y);
  S.Write(Angle);
  S.Write(Radius);
}

void TMatePoint3D::fromStream(TKmfData& S)
{
  x = S.ReadReal();
  y = S.ReadReal();
  z = S.ReadReal();
  Shift.x = S.ReadReal();
  Shift.y = S.ReadReal();
  if (S.Version() >= 96) {
    Angle = S.ReadReal();
    Radius = S.ReadReal();
  } else {
    Angle = 0;
    Radius = 0;
  }
}

}  // namespace Z3D

// TCommonSE ----------------------------------------------------------------------------------------

const char* const TCommonSE::LostPlacement = "Потеряна поверхность размещения";
const char* const TCommonSE::LostBodies = "Потеряны тело(а) для вырезания отверстий";
const char* const TCommonSE::IndexLost = "Ошибка востановления индекса";

TCommonSE::TCommonSE(const TString& iType) : Z3D::TPlugin3D(iType, "Элемент", 57359, "#Stamp", zrapi::Strong)
{
  SH.SetSize(64, false);
  SH.FCapacity = 64;
}

TCommonSE::~TCommonSE() = default;

void TCommonSE::ResetFields()
{
  IdDetail = 0;
  IndexDetail = 0;
  Param.Clear();
  IdMake = 0;
  NameDet = TString();
  MarkingDet = TString();
  wsSketchPlace = WrapSomething();
  SketchPlace = TPlacement3D();
  Reverse = false;
  Delta = 0;
  for (Integer i = 0; i < IA.Count; ++i)
    IA[i].wsMateObject = WrapSomething();
  IA.Clear();
  for (Integer i = 0; i < SHSolids.Count; ++i)
    SHSolids[i] = WrapSomething();
  SHSolids.Clear();
  SH.Clear();
  SketchData.clear();
  IsHoleMaker = false;
}

Boolean TCommonSE::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  SketchData.clear();
  IdDetail = 33;
  IndexDetail = 1;
  IA.Clear();
  SH.Clear();
  IA[0].x = 0;
  IA[0].y = 0;
  IA[0].wsMateObject = WrapSomething();
  wsSketchPlace = WrapSomething();

  drApi::TSelectorAPI& Sel = drApi::Selector;
  if (Sel.GetCount() == 1 && Sel.GetObjectType(0) == zrapi::o3d_face) {
    zrapi::IFacePtr Face(Sel.Get7(0));
    TPlacement3D Place;
    if (Face && Face->IsPlanar() && drApi::GetPlacement3D(Face->GetSurface(), Place)) {
      wsSketchPlace = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(Face));
      SketchPlace = Place;
      SketchPlace.OriginTo(TPoint3D(0, 0, 0));
      Sel.Choose(zrapi::IZelmarAPIObjectPtr(Face));
    }
  }
  Sel.UnSelectAll();
  return true;
}

void TCommonSE::toStream(TKmfData& S) const
{
  WriteBlock(S, IdDetail, IndexDetail, IdMake, NameDet, MarkingDet, Param, SketchPlace, Reverse, Delta, IA, SH,
             SHSolids.Count, SketchData);
}

Boolean TCommonSE::fromStream(TKmfData& S)
{
  TCommonSEBlock B;
  if (!ReadBlock(S, B))
    return false;
  Commit(B);
  return true;
}

Boolean TCommonSE::ReadBlock(TKmfData& S, TCommonSEBlock& B)
{
  B.IdDetail = S.ReadInteger();
  B.IndexDetail = S.ReadInteger();
  B.IdMake = S.ReadInteger();
  S.Read(B.NameDet);
  S.Read(B.MarkingDet);
  B.Param.fromStream2(S);
  B.SketchPlace.fromStream(S);
  B.Reverse = S.ReadBoolean();
  B.Delta = S.ReadReal();
  B.IA.fromStream(S);
  B.SH.fromStream(S);
  B.SHSolidsCount = S.ReadInteger();
  S.Read(B.SketchData);
  // Every length and count was checked against the bytes left as it was
  // read; a block that does not hold what it announces changes nothing.
  return !S.Error() && B.SHSolidsCount >= 0;
}

void TCommonSE::Commit(TCommonSEBlock& B)
{
  IdDetail = B.IdDetail;
  IndexDetail = B.IndexDetail;
  IdMake = B.IdMake;
  NameDet = B.NameDet;
  MarkingDet = B.MarkingDet;
  Param = B.Param;
  SketchPlace = B.SketchPlace;
  Reverse = B.Reverse;
  Delta = B.Delta;
  // The binding objects come from the references, entry by entry.
  IA = B.IA;
  SH = B.SH;
  // A record's displacement belongs to the build that set it.
  for (Integer i = 0; i < SH.Count; ++i)
    SH[i].dV = TVector3D();
  for (Integer i = 0; i < SHSolids.Count; ++i)
    SHSolids[i] = WrapSomething();
  SHSolids.Clear();
  SHSolids.SetSize(B.SHSolidsCount, false);
  SHSolids.Count = B.SHSolidsCount;
  SketchData = std::move(B.SketchData);
}

Boolean TCommonSE::Store(WrapSomething obj)
{
  TKmfData S;
  toStream(S);
  const Boolean Result = TPlugin3D::Store(obj, S);
  if (Result) {
    Z3D::TUserObjectIf uo(obj.object);
    if (uo) {
      Z3D::TReferences R;
      R.Init(obj);
      R.Clear();
      // The host keeps no empty reference: an empty entry is held by the
      // feature itself, so that every later entry keeps its place.
      auto Put = [&](const WrapSomething& W) {
        if (!R.Add(W))
          R.Add(obj);
      };
      Put(wsSketchPlace);
      for (Integer i = 0; i < SHSolids.Count; ++i)
        Put(SHSolids[i]);
      for (Integer i = 0; i < IA.Count; ++i)
        Put(IA[i].wsMateObject);
    }
  }
  return Result;
}

Boolean TCommonSE::Load(WrapSomething obj)
{
  const Integer Was = Version;
  TKmfData S;
  const Boolean Result = TPlugin3D::Load(obj, S);
  if (!Result) {
    Version = Was;
    return false;
  }
  Z3D::TUserObjectIf uo(obj.object);
  if (!uo)
    return Result;
  Z3D::TReferences R;
  R.Init(obj);
  TCommonSEBlock B;
  // A sound block never announces more bodies than its references hold:
  // such a count is damage, not a size to allocate.
  if (!ReadBlock(S, B) || B.SHSolidsCount > std::max<Integer>(R.Count() - 1, 0)) {
    Version = Was;
    return false;
  }
  Commit(B);
  IsHoleMaker = drBaseGetHole(IdMake, nullptr, nullptr) != 0;
  // An entry held by the feature itself stands for an empty one.
  auto Get = [&](Integer i) {
    WrapSomething W = R.GetWS(i);
    return W.object && W.object == obj.object ? WrapSomething() : W;
  };
  wsSketchPlace = Get(0);
  for (Integer i = 0; i < SHSolids.Count; ++i)
    SHSolids[i] = Get(i + 1);
  for (Integer i = 0; i < IA.Count; ++i)
    IA[i].wsMateObject = Get(SHSolids.Count + 1 + i);
  return Result;
}

PkSolid* TCommonSE::BuildElement()
{
  setLastSolid(nullptr);
  if (!drBaseDetail(*this, Str(), NameDet, MarkingDet, IdMake, IndexDetail, Param, false))
    return nullptr;
  return getLastSolid();
}

namespace {

/// A planar face of a body with its normal (the face's sense applied).
struct TPlanarFace {
  const PkFace* Face;
  TVector3D N;
};

std::vector<TPlanarFace> PlanarFaces(const PkSolid& Body)
{
  std::vector<TPlanarFace> R;
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i) {
    const PkFace* f = Body.GetFace(i);
    if (!f || !f->GetSurface().IsPlanar(PlaneEps))
      continue;
    PkVector3D n;
    f->GetSurface().Normal(0.5, 0.5, n);
    TVector3D N = Vec(n);
    if (!f->IsSameSense())
      N = TVector3D(-N.x, -N.y, -N.z);
    R.push_back({f, N});
  }
  return R;
}

/// Q: the nearest point of the face's surface, within the face's range.
Boolean Project(const PkFace& F, const TPoint3D& P, TPoint3D& Q)
{
  double u = 0, v = 0;
  if (!F.GetSurface().NearPointProjection(PkCartPoint3D(P.x, P.y, P.z), u, v, false))
    return false;
  Q = Pnt(F.GetSurface().PointOn(u, v));
  return true;
}

}  // namespace

Boolean TCommonSE::Evaluate(WrapSomething obj)
{
  if (!Begin(obj) || IA.Count == 0)
    return false;
  TAssemblyScope Scope;
  PkSolid* Element = BuildElement();
  IsHoleMaker = drBaseGetHole(IdMake, nullptr, nullptr) != 0;
  if (!Element || !IsHoleMaker)
    return false;

  for (Integer i = 0; i < SHSolids.Count; ++i)
    SHSolids[i] = WrapSomething();
  SHSolids.Clear();
  const TVector3D& AZ = SketchPlace.AZ;
  const TVector3D d = Reverse ? TVector3D(-AZ.x, -AZ.y, -AZ.z) : AZ;
  TVector3D Axle = d;
  Axle.Normalize();
  PkCube Box;
  Element->GetGabarit(Box);
  const Real h = Box.pmax.z - Box.pmin.z;

  Solids.Init(Object.component, false);
  SH.Clear();
  std::vector<std::vector<TPlanarFace>> Faces(static_cast<std::size_t>(Solids.Count));
  for (Integer I = 0; I < Solids.Count; ++I)
    if (Solids[I].Solid)
      Faces[static_cast<std::size_t>(I)] = PlanarFaces(*Solids[I].Solid);

  for (Integer K = 0; K < IA.Count; ++K) {
    TPoint3D P;
    P.Set(SketchPlace.O, SketchPlace.AX, IA[K].x, SketchPlace.AY, IA[K].y);
    for (Integer I = 0; I < Solids.Count; ++I) {
      const std::vector<TPlanarFace>& F = Faces[static_cast<std::size_t>(I)];
      // Pass 1: entry faces, facing along d, on the point or within the
      // element's reach along the axis.
      for (const TPlanarFace& f : F) {
        if (!Near(f.N, d))
          continue;
        TPoint3D Q;
        if (!Project(*f.Face, P, Q))
          continue;
        const TVector3D PQ(Q.x - P.x, Q.y - P.y, Q.z - P.z);
        const Real Dist = PQ.Len();
        if (!(Dist <= LenEps || (Colinear(PQ, d) && Dist <= h)))
          continue;
        Integer Slot = SHSolids.Count;
        const Integer First = SH.IndexOf(I);
        if (First >= 0)
          Slot = SH[First].IndexInRC;
        else
          SHSolids.Add(Solids[I].Obj);
        THoleData R;
        R.Cfg = Dist <= LenEps ? THole3DParam::cfSimple : THole3DParam::cfTwoStep;
        R.Origin = Q;
        R.Axle = Axle;
        R.IndexInsertionPoint = K;
        R.IndexSolid = I;
        R.IndexInRC = Slot;
        R.DH = Delta;
        R.DepthSE = h - Dist;
        R.Source = P;
        TString Name;
        if (Solids[I].Solid && P7K::GetAttrName(Solids[I].Solid, Name))
          R.Name = Name;
        R.Depth = R.DepthSE + DepthReserve;
        drBaseGetHole(IdMake, &Param, &R);
        SH.Add(R);
        SH.Last().dV = TVector3D();  // the slot may hold an older record's
      }
      // Pass 2: exit faces, facing against d, anywhere along the axis: the
      // first hole of this body and point goes through to them.
      for (const TPlanarFace& f : F) {
        if (!Near(f.N, TVector3D(-d.x, -d.y, -d.z)))
          continue;
        TPoint3D Q;
        if (!Project(*f.Face, P, Q))
          continue;
        const TVector3D PQ(Q.x - P.x, Q.y - P.y, Q.z - P.z);
        if (!Colinear(PQ, d))
          continue;
        const Integer J = SH.IndexOf(I, K);
        if (J < 0)
          continue;
        THoleData& R = SH[J];
        const Real U = TVector3D(Q.x - R.Origin.x, Q.y - R.Origin.y, Q.z - R.Origin.z).Len();
        const Real D5 = MaxDivisible(R.DepthSE + R.R, DepthStep);
        R.Depth = U <= ExitReach ? std::min(U, D5) : D5;
        drBaseGetHole(IdMake, &Param, &R);
      }
    }
  }
  SH.SortByDH();
  return false;
}

Boolean TCommonSE::CalculateSolidIndexes(WrapSomething obj)
{
  if (!Begin(obj))
    return true;
  const Integer n = std::min(RC.Count(), SHSolids.Count + 1);
  Boolean Result = true;
  for (Integer i = 0; i < SH.Count; ++i) {
    THoleData& R = SH[i];
    if (R.IndexInRC < 0 || R.IndexInRC + 1 >= n) {
      Result = false;
      continue;
    }
    const WrapSomething W = RC.GetWS(R.IndexInRC + 1);
    R.IndexSolid = -1;
    for (Integer j = 0; j < Solids.Count && R.IndexSolid < 0; ++j)
      if (W.object && Solids[j] == W)
        R.IndexSolid = j;
    if (R.IndexSolid < 0) {
      UInteger Thread = Z3D::TSolidZ3D::NoThread;
      if (Z3D::GetSolidFrom(W, &Thread))
        for (Integer j = 0; j < Solids.Count && R.IndexSolid < 0; ++j)
          if (Solids[j].Tread == Thread)
            R.IndexSolid = j;
    }
    if (R.IndexSolid < 0) {
      Messager.LiftBox(DC(TString(IndexLost)) + TString(" ") + TString(i), TMessager::toAlways);
      Result = false;
    }
  }
  return Result;
}

Boolean TCommonSE::MatePosition(const Z3D::TMatePoint3D& K, TPoint3D& B) const
{
  const WrapSomething& W = K.wsMateObject;
  if (!W.object)
    return false;
  const zrapi::IfPtr<zrapi::IfPointObject, zrapi::IfPointObjectId> Point(W.object);
  if (Point)
    return PointPosition(W, Point.Get(), B);
  const TFaceOf F(W);
  PkAxis3D Axis;
  if (!F.Face || !F.Face->GetCylinderAxis(Axis))
    return false;
  B = Pnt(Axis.origin);
  return true;
}

Boolean TCommonSE::PointPosition(const WrapSomething& W, zrapi::IfPointObject* Point, TPoint3D& B)
{
  double p[3];
  if (!Point->GetPoint3D(p))
    return false;
  B = TPoint3D(p[0], p[1], p[2]);
  // A point of another component is carried into the edited one.
  double m[16];
  if (W.component && W.editComponent && W.component != W.editComponent &&
      W.component->GetMatrixTo(W.editComponent, m))
    B = TPoint3D(m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3], m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
                 m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
  return true;
}

void TCommonSE::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!Begin(obj))
    return;
  // A binding kept from the command holds the bodies as they were then.
  Solids.Init(Object.component, false);
  {
    const TFaceOf Place(RC.GetWS(0));
    if (!Place.Face)
      AddError(TString(LostPlacement));
  }
  if (!Phantom)
    Load(obj);
  if (IA.Count == 0)
    return;
  TAssemblyScope Scope;
  BuildElement();
  if (FeatureObject) {
    const std::wstring Named = drApi::ToWide(MarkingDet + TString("::") + NameDet);
    FeatureObject->SetName(Named.c_str(), static_cast<int>(Named.size()));
  }
  PkSolid* Prototype = getLastSolid();
  if (!Prototype)
    return;
  Results.Clear();

  const TPlacement3D& Pl = SketchPlace;
  for (Integer K = 0; K < IA.Count; ++K) {
    PkSolid* Copy = Duplicate(Prototype, 0, static_cast<SimpleName>(K + 1));
    if (!Copy)
      continue;
    TMtr3D Place(Pl);
    TMtr3D R;
    if (Reverse)
      R.RotAxleY(-1, 0);
    TPoint3D P;
    P.Set(Pl.O, Pl.AX, IA[K].x, Pl.AY, IA[K].y);
    TPoint3D B;
    if (MatePosition(IA[K], B)) {
      Real u = 0, v = 0;
      Pl.PointProjection(B, u, v);
      const Real a = IA[K].Angle * M_PI / 180.0;
      u += IA[K].Shift.x + IA[K].Radius * std::cos(a);
      v += IA[K].Shift.y + IA[K].Radius * std::sin(a);
      P.Set(Pl.O, Pl.AX, u, Pl.AY, v);
      for (Integer i = 0; i < SH.Count; ++i)
        if (SH[i].IndexInsertionPoint == K)
          SH[i].dV = TVector3D(P.x - SH[i].Source.x, P.y - SH[i].Source.y, P.z - SH[i].Source.z);
    }
    P.Move(Pl.AZ, Delta);
    Place.GetOrigin() = P;
    R.Multiply(Place);
    PkMatrix3D M;
    R.toPkMatrix3D(M);
    Copy->Transform(M);
    Results.Add(Copy);
  }

  if (!IsHoleMaker)
    return;
  const Boolean Ok = CalculateSolidIndexes(obj);
  if (!Ok)
    AddError(TString(LostBodies));
  for (Integer i = 0; i < SH.Count; ++i) {
    THoleData& H = SH[i];
    if (H.IndexSolid < 0 || H.IndexSolid >= Solids.Count || !Solids[H.IndexSolid].Solid)
      continue;
    Z3D::TSolidZ3D& Body = Solids[H.IndexSolid];
    // The attributes come from the host's own solid, which outlives every cut.
    const PkSolid* AttrFrom = Body.Modify ? Body.Oryginal : Body.Solid;
    PkSolid* Target = nullptr;
    if (!Phantom)
      Target = Body.Modify ? Body.Solid : Body.Solid->Duplicate();
    setSolid(Target);
    R3->ICutSolid = nullptr;
    // The record's hole, built on this operation's own modeler.
    THole3D Hole(*this);
    Hole = H;
    Hole.dr3DfromType(H.dV);
    GetNextAdditionalName();
    PkSolid* Tool = getCutSolid();
    PkSolid* Cut = getSolid();
    setSolid(nullptr);
    R3->ICutSolid = nullptr;
    if (Phantom) {
      if (Tool)
        Results.Add(Tool);
      continue;
    }
    DeleteItem(Tool);
    if (Ok && Cut) {
      if (AttrFrom && Cut != AttrFrom)
        Cut->AttributesAssign(*AttrFrom);
      Body.Modify = true;
      Body.Solid = Cut;
    } else if (Cut && Cut != Body.Solid) {
      DeleteItem(Cut);
    }
  }
  if (!Phantom)
    Results.Add(Solids);
}
