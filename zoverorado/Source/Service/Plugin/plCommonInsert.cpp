// The technological-insert operation.
#include "Service/Plugin/plCommonInsert.h"

#include <cmath>

#include "Service/Core/KmfData.h"
#include "Service/Core/TDebug.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Plugin/AssemblyScope.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// Bodies a block may announce: two, and the further ones a command can
/// find; more than this is damage, not a size to allocate.
constexpr Integer MaxBodies = 4096;

}  // namespace

const char* const TCommonInsert::NoBodies = "Нет тела разбиения на технологические вставки";
const char* const TCommonInsert::LostFace = "Потеряна поверхность";

TCommonInsert::TCommonInsert() : Z3D::TPlugin3D(TypeGuid, "Вставка", 57348, "#Stamp", zrapi::Strong) {}

// The face pointers go first, so Insert holds none to a deleted copy when its own destructor runs
// after this body.
TCommonInsert::~TCommonInsert()
{
  Insert.AEntity.Clear();
  Insert.FacePlacement = nullptr;
  ReleaseOwnedFaces();
}

// Deletes the copies FaceOf recorded. Pointers to them in Insert must be dropped or replaced by
// the caller, since they dangle afterwards.
void TCommonInsert::ReleaseOwnedFaces()
{
  for (PkFace* F : OwnedFaces)
    delete F;
  OwnedFaces.clear();
}

// Tells a copy from the host's own face by address: when the part face reports a different kernel
// face, the one obtained is a copy and is recorded for deletion. The host's own face is never
// recorded. Null comes back when the reference yields no face.
const PkFace* TCommonInsert::FaceOf(const WrapSomething& W)
{
  PkFace* Face = Z3D::GetPkFace(W);
  zrapi::IfPtr<zrapi::IfPartFace, zrapi::IfPartFaceId> pf(W.object);
  if (Face && pf && pf->GetPkFace() != Face)
    OwnedFaces.push_back(Face);
  return Face;
}

Boolean TCommonInsert::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  // The bodies of an earlier feature mean nothing to this one.
  ABody.SetSize(2, false);
  ABody.Count = 2;
  for (Integer i = 0; i < 2; ++i)
    ABody[i] = Z3D::TSolidZ3D();
  FacePlacement = WrapSomething();
  Insert.tTB = TTechnologicalBase::tiByContour;
  Insert.HeightTechnology = 0;
  Insert.AEntity.Clear();
  Insert.AEntity.Kept.Clear();
  Insert.AEdge = P7K::TAOfBoundedEdge();
  Insert.Evaluate();
  Store(obj);
  return true;
}

Boolean TCommonInsert::Store(WrapSomething obj)
{
  TKmfData S;
  Insert.toStream(S);
  S.Write(Integer(ABody.Count));
  return TPlugin3D::Store(obj, S);
}

Boolean TCommonInsert::Load(WrapSomething obj)
{
  // Kept so that a failed read can put the version back along with the other fields.
  const Integer Was = Version;
  TKmfData S;
  if (!TPlugin3D::Load(obj, S)) {
    Version = Was;
    return false;
  }
  // Read aside: a damaged block changes nothing.
  TInsert Read;
  Read.fromStream(S);
  Integer Count = 2;
  if (S.Version() >= BodyCountVersion)
    S.Read(Count);
  // Checked before anything is assigned, so a bad count never reaches SetSize and a bad type never
  // reaches Insert.
  if (S.Error() || Count < 0 || Count > MaxBodies || Read.tTB < 0 || Read.tTB >= TTechnologicalBase::tiCount) {
    Version = Was;
    return false;
  }
  Insert = Read;
  // Only entries past the old count are reset: going from 2 bodies to 4 resets entries 2 and 3 and
  // leaves 0 and 1.
  const Integer Old = ABody.Count;
  ABody.SetSize(Count, false);
  for (Integer i = Old; i < Count; ++i)
    ABody[i] = Z3D::TSolidZ3D();
  ABody.Count = Count;
  return true;
}

// Relies on ABody.Count being set already, by Init or Load, because that count decides where the
// body references end and the face references begin.
Boolean TCommonInsert::toModelData(WrapSomething obj)
{
  Z3D::TUserObjectIf uo(obj.object);
  if (!uo)
    return false;
  Z3D::TReferences R;
  R.Init(obj);
  Insert.AEntity.Clear();
  Insert.AEntity.Kept.Clear();
  LostFaces = 0;
  const Integer n = R.Count();
  Boolean Result = false;
  if (n > 0) {
    // The copies of the previous read go; nothing points at them now.
    ReleaseOwnedFaces();
    FacePlacement = R.GetWS(0);
    Insert.FacePlacement = FaceOf(FacePlacement);
    Result = Insert.FacePlacement != nullptr;
  }
  const Integer N = ABody.Count;
  ABody.SetSize(N, false);
  for (Integer d = 1; d <= N; ++d) {
    Z3D::TSolidZ3D& B = ABody[d - 1];
    B.Obj = R.GetWS(d);
    B.Api7 = nullptr;
    UInteger Thread = 0;
    PkSolid* S = B.Obj.object && B.Obj.component ? Z3D::GetSolidFrom(B.Obj, &Thread) : nullptr;
    B.Solid = S;
    // A body that yields no solid gets thread 0, so no thread of an earlier read lingers.
    B.Tread = S ? Thread : 0;
  }
  // With N = 2, references 0 to 2 are the placement and the bodies; n = 5 then leaves faces at 3
  // and 4.
  if (n > N + 1) {
    for (Integer i = N + 1; i < n; ++i) {
      const PkFace* F = FaceOf(R.GetWS(i));
      if (F)
        Insert.AEntity.Add(F);
      else
        ++LostFaces;
    }
    Insert.EvaluatePrimitivs();
  }
  return Result;
}

Real TCommonInsert::EvaluateDistance(WrapSomething obj)
{
  if (!Begin(obj))
    return 0;
  toModelData(obj);
  if (ABody.Count < 2)
    return 0;
  const Z3D::TSolidZ3D& Plane = ABody[1];
  if (!Plane.Obj.object || !Plane.Obj.component || Plane.Tread == ABody[0].Tread || Insert.AEntity.Count == 0 ||
      !Insert.FacePlacement || !Insert.FacePlacement->IsPlanar(1e-8))
    return 0;
  Real d = 0;
  double First = 0;
  if (!Insert.FacePlacement->DistanceToFace(*Insert.AEntity[0], First))
    return 0;
  // Only the first distance is truncated: 12.7 then 12.3 gives 12, while 12.7 then 11.4 gives
  // 11.4. A later face that cannot be measured is passed over.
  d = std::trunc(First);
  for (Integer i = 1; i < Insert.AEntity.Count; ++i) {
    double Next = 0;
    if (Insert.FacePlacement->DistanceToFace(*Insert.AEntity[i], Next))
      d = std::min(Next, d);
  }
  return d;
}

void TCommonInsert::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  TDebug().Output(TString("TCommonInsert::MakeSolid"));
  if (!Begin(obj))
    return;
  Results.Clear();
  if (Solids.Count == 0) {
    AddError(TString(NoBodies));
  } else {
    // Load replaces Insert whole, so it must come before toModelData fills in the faces. A phantom
    // keeps the values now in memory.
    if (!Phantom)
      Load(obj);
    toModelData(obj);
    for (Integer i = 0; i < LostFaces; ++i)
      AddError(TString(LostFace));
    if (ABody.Count > 0 && ABody[0].Solid) {
      if (!Phantom) {
        for (Integer I = 0; I < ABody.Count; ++I) {
          Z3D::TSolidZ3D& B = ABody[I];
          for (Integer j = 0; j < Solids.Count; ++j)
            if (Solids[j].Tread == B.Tread && Solids[j] == B.Obj) {
              // The matching entry of Solids takes the place of the body read from the references,
              // so the cut starts from that entry's solid.
              B = Solids[j];
              break;
            }
          // Body 0 is cut first; a further entry on the same thread is skipped, so that body is
          // not cut again.
          if (B.Solid && (I == 0 || B.Tread != ABody[0].Tread)) {
            // Modify works on its own copy; the body stays as it is.
            if (PkSolid* Cut = Insert.Modify(B.Solid))
              Results.Modify(Cut, B.Tread);
          }
        }
      }
      // Lives until the block ends, so a list that was empty here is cleared only after Results
      // has taken what dr3D saved in it.
      TAssemblyScope Scope;
      if (PkSolid* Body = Insert.dr3D(ABody[0].Solid)) {
        P7K::SetAttrName(Body, Insert.Name());
        Results.Add(Body);
        Results.Add(P7K::ADP);
      }
    }
  }
  if (userOperation)
    userOperation->SetResultOption(false);
}
