// Variables and generative dimensions of a model-tree operation's feature.
#include "Service/Z3D/drZ3DDim.h"

#include "Service/Core/TDebug.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkDefs.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Transfer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Z3D {

namespace {

PkCartPoint3D ToPk(const TPoint3D& P) { return PkCartPoint3D(P.x, P.y, P.z); }
PkVector3D ToPkVector(const TPoint3D& V) { return PkVector3D(V.x, V.y, V.z); }

zrapi::DimPoint ToDim(const PkCartPoint3D& P) { return zrapi::DimPoint{{P.x, P.y, P.z}}; }

/// True when the plane has no X or Y direction, or both lie on one line.
Boolean Degenerate(const PkPlacement3D& Plane)
{
  // Zero-length axes are tested before the angle, since a direction without length has no
  // meaningful angle to compare.
  const PkVector3D& x = Plane.GetAxisX();
  const PkVector3D& y = Plane.GetAxisY();
  return x.IsZero(Math::metricRegion) || y.IsZero(Math::metricRegion) || x.Colinear(y, Math::angleRegion);
}

/// The plane with its X axis and the part of its Y axis across X, both unit.
PkPlacement3D Normalised(const PkPlacement3D& Plane)
{
  // The input axes may have other lengths or lean towards each other after a part matrix was
  // applied. For X (2,0,0) and Y (1,3,0) the result has X (1,0,0) and Y (0,1,0), with the origin
  // unchanged.
  PkPlacement3D p;
  p.InitXY(Plane.GetOrigin(), Plane.GetAxisX(), Plane.GetAxisY());
  return p;
}

zrapi::DimPlacement ToDim(const PkPlacement3D& Plane)
{
  // Only the origin, X and Y are handed over, so both axes are normalised first; a plane's own Z
  // never reaches the dimension.
  const PkPlacement3D p = Normalised(Plane);
  zrapi::DimPlacement d;
  const PkCartPoint3D& o = p.GetOrigin();
  const PkVector3D &x = p.GetAxisX(), &y = p.GetAxisY();
  d.origin[0] = o.x, d.origin[1] = o.y, d.origin[2] = o.z;
  d.x[0] = x.x, d.x[1] = x.y, d.x[2] = x.z;
  d.y[0] = y.x, d.y[1] = y.y, d.y[2] = y.z;
  return d;
}

}  // namespace

// The members are references to the operation's holders, so a later bind or unbind is seen here at
// once. The holders must outlive this object, and each method tests them anew instead of relying
// on an earlier check.
TPluginDimensions::TPluginDimensions(const TUserObjectIf& iUserObject, const TDimOwnerIf& iDimOwner,
                                     const zrapi::WrapSomething& iObject)
  : userObject(iUserObject), dimOwner(iDimOwner), Object(iObject)
{
}

void TPluginDimensions::Trace(const Str& Text) { TDebug::Instance().AOutput(Text); }

// Variables ----------------------------------------------------------------------------------

void TPluginDimensions::drVariables(TRegistrator& Parameters)
{
  if (userObject) {
    zrapi::VarContainer& vars = userObject->GetVariables();
    for (Integer i = 0; i < Parameters.GetCount(); ++i) {
      // An id that already has a variable is skipped, so an edited value survives this loop and
      // can travel back in the next one. With a parameter of 40 and an existing valid variable of
      // 55, the variable stays 55 and the parameter becomes 55.
      const TIdVariable& p = Parameters[i];
      if (p.Type != TVariablePtr::pvReal || vars.count(p.Id))
        continue;
      // A real parameter without data still gets its variable, starting at 0.
      const Real value = p.PDataReal() ? *p.PDataReal() : 0;
      const std::wstring name = drApi::ToWide(p.Comment);
      auto v = std::make_unique<zrapi::VarDouble>(value, 0, nullptr, name, nullptr, VarMinimum, VarMaximum);
      v->SetParameterName(name);
      vars[p.Id] = std::move(v);
    }
    for (const auto& [id, object] : vars) {
      // The cast gives null for an empty entry and for variables of another class, and both are
      // passed over.
      const auto* v = dynamic_cast<const zrapi::VarParameter*>(object.get());
      if (!v || !(*v)())
        continue;
      // The feature may hold variables that were not announced here, so the id, the type and the
      // data pointer are all checked before writing.
      TIdVariable* p = Parameters.Get(id);
      if (p && p->Type == TVariablePtr::pvReal && p->PDataReal())
        *p->PDataReal() = v->GetValue();
    }
  }
  ADimension3D.Clear();
}

// Dimensions ---------------------------------------------------------------------------------

void TPluginDimensions::drDimensions(TADimension3D& VarDimensions)
{
  // The records are copied while the mutex is held and processed after it is released, so the lock
  // does not span the calls into the model. Records with variable id 0 are left out, as they have
  // no variable to bind to.
  std::vector<TDimension3D> records;
  {
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    for (Integer i = 0; i < VarDimensions.Count; ++i)
      if (VarDimensions[i].VId != 0)
        records.push_back(VarDimensions[i]);
  }
  for (const TDimension3D& D : records) {
    TPoint3D O = D.O, P1 = D.P11, P2 = D.P12;
    TVector3D AX = D.AX, AY = D.AY;
    TMtr3D M;
    // Calling an empty std::function would throw, hence the test before the call. The matrix must
    // reach origin, axes and both points alike, or the plane and its points would end up in
    // different coordinate systems.
    if (FindAssemblyPart && FindAssemblyPart(D.Detail2, M)) {
      O.Mtr(M);
      AX.Mtr(M);
      AY.Mtr(M);
      P1.Mtr(M);
      P2.Mtr(M);
    } else {
      Trace(Str("Не нашли деталь сборки ") + Str(D.Detail2.DC()));
    }
    PkPlacement3D plane;
    const PkVector3D x = ToPkVector(AX), y = ToPkVector(AY);
    plane.SetAll(ToPk(O), x, y, x | y);
    MakeLDim(D.VId, plane, ToPk(P1), ToPk(P2));
  }
}

zrapi::GenerativeDimensionDescriptor* TPluginDimensions::Descriptor(Integer varId, zrapi::GnrDimensionKind Kind,
                                                                    Real& Value)
{
  // Set before any return, because the builders pass in an uninitialised variable.
  Value = 0;
  if (!dimOwner || !userObject)
    return nullptr;
  zrapi::VarContainer& vars = userObject->GetVariables();
  TDimDescriptors& descriptors = dimOwner->GetGnrDimensions();
  const auto entry = vars.find(varId);
  if (entry == vars.end()) {
    // The variable is gone, so a dimension left from an earlier build is removed along with its
    // descriptor.
    DetachDim(dimOwner.Get(), descriptors, varId);
    return nullptr;
  }
  if (const auto* v = dynamic_cast<const zrapi::VarParameter*>(entry->second.get()))
    Value = v->GetValue();

  // An existing descriptor is returned whatever its kind; Kind matters only when a new one is
  // created.
  zrapi::GenerativeDimensionDescriptor* d = zrapi::FindGnrDimension(descriptors, varId);
  if (d)
    return d;
  switch (Kind) {
    case zrapi::gdLinear:
      d = zrapi::CreateGenerativeLinearDimensionDescriptor(varId, nullptr);
      break;
    case zrapi::gdAngular:
      d = zrapi::CreateGenerativeAngularDimensionDescriptor(varId, nullptr, 0);
      break;
    case zrapi::gdRadial:
      d = zrapi::CreateGenerativeRadialDimensionDescriptor(varId, nullptr);
      break;
    case zrapi::gdDiametric:
      d = zrapi::CreateGenerativeDiametricDimensionDescriptor(varId, nullptr, true, 0.0);
      break;
  }
  if (!d)
    return nullptr;
  // The insertion keeps the order by variable id that the binary search in DetachDim depends on.
  // It must also precede Release, which gives up the reference held since creation.
  zrapi::AddGenerativeDimensionDescriptorToSortedArray(descriptors, d);
  d->Release();  // the array holds it now
  return d;
}

void TPluginDimensions::MakeLDim(Integer varId, const PkPlacement3D& Plane, const PkCartPoint3D& P1,
                                 const PkCartPoint3D& P2)
{
  Real value;
  zrapi::GenerativeDimensionDescriptor* d = Descriptor(varId, zrapi::gdLinear, value);
  zrapi::IfPtr<zrapi::IfOperationLinearDimension, zrapi::IfOperationLinearDimensionId> dim(d);
  if (!dim)
    return;
  // Checked before SetPlane, as no plane can be built from such axes. The descriptor stays in the
  // array, so a later build with a good plane reuses it.
  if (Degenerate(Plane)) {
    dim->ResetPlacement();
    return;
  }
  dim->SetPlane(ToDim(Plane));
  dim->SetPoints(ToDim(P1), ToDim(P2));
}

void TPluginDimensions::MakeADim(Integer varId, const PkCartPoint3D& PC, const PkCartPoint3D& P1,
                                 const PkCartPoint3D& P2)
{
  Real value;
  zrapi::GenerativeDimensionDescriptor* d = Descriptor(varId, zrapi::gdAngular, value);
  zrapi::IfPtr<zrapi::IfOperationAngularDimension, zrapi::IfOperationAngularDimensionId> dim(d);
  if (!dim)
    return;
  // The variable is in degrees and the type is computed from radians: 90 is passed as about 1.571.
  dim->SetAngularType(zrapi::CalcAngularGnrDimensionType(value * Math::DEGRAD));
  dim->SetCenter(ToDim(PC));
  dim->SetPoints(ToDim(P1), ToDim(P2));
}

void TPluginDimensions::MakeCircle(Integer varId, const PkPlacement3D& Plane, zrapi::GnrDimensionKind Kind)
{
  Real value;
  zrapi::GenerativeDimensionDescriptor* d = Descriptor(varId, Kind, value);
  zrapi::IfPtr<zrapi::IfOperationCircularDimension, zrapi::IfOperationCircularDimensionId> dim(d);
  if (!dim)
    return;
  // A value of 30 gives radius 15 for a diametric dimension and radius 30 for a radial one. Equal
  // radii on unit axes make the arc circular and true to size.
  const Real radius = Kind == zrapi::gdDiametric ? value / 2 : value;
  const PkArc3D arc(Normalised(Plane), radius, radius, 0);
  dim->SetPlane(ToDim(Plane));
  dim->SetCurve(arc);
}

void TPluginDimensions::MakeRDim(Integer varId, const PkPlacement3D& Plane) { MakeCircle(varId, Plane, zrapi::gdRadial); }
void TPluginDimensions::MakeDDim(Integer varId, const PkPlacement3D& Plane)
{
  MakeCircle(varId, Plane, zrapi::gdDiametric);
}

void TPluginDimensions::DetachDim(zrapi::IfPermanentDimensionsOwner* dim, TDimDescriptors& dimDescrArr, Integer varId)
{
  if (!dim)
    return;
  // Done before the array is looked at, so the owner lets go of the dimension even when no
  // descriptors are stored.
  dim->DetachDimension(varId);
  if (dimDescrArr.IsEmpty())
    return;
  // Binary search over the descriptors, sorted by ascending variable id.
  std::size_t lo = 0, hi = dimDescrArr.Count();
  const int id = varId;
  while (lo < hi) {
    // The range still to search is lo up to but excluding hi. For ids 3, 7, 9, 12 and a search for
    // 12, mid is 2 (id 9), lo becomes 3, and the next mid is 3, a match. A search for 5 narrows to
    // lo = hi = 1 and removes nothing.
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = zrapi::SearchGenerativeDimensionDescriptorFunc(id, dimDescrArr[mid]);
    if (c == 0) {
      // Removal changes the count that hi was taken from, so the search ends here.
      dimDescrArr.RemoveInd(mid, false);
      return;
    }
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
}

// Access -------------------------------------------------------------------------------------

zrapi::IfSomething* TPluginDimensions::GetDim(Integer varId)
{
  if (!dimOwner || !userObject)
    return nullptr;
  return dimOwner->FindGnrDimensionObject(varId);
}

zrapi::WrapSomething TPluginDimensions::GetDimWrapSomething(Integer varId)
{
  zrapi::WrapSomething w(nullptr, Object.component, Object.editComponent);
  w.object = GetDim(varId);
  return w;
}

void TPluginDimensions::SetDimVisible(Integer varId, Boolean Visible)
{
  zrapi::IfSomething* dim = GetDim(varId);
  if (!dim)
    return;
  const zrapi::WrapSomething w(dim, Object.component, Object.editComponent);
  zrapi::ITransferServicePtr transfer = zrapi::GetTransferService();
  // Without a transfer service the model pointer is null too, and the one test below covers both
  // cases.
  zrapi::IModelObjectPtr model(transfer ? transfer->GetApiObject(w) : nullptr);
  if (!model)
    return;
  drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(model));
  // Visibility belongs to a separate interface of the same dimension; if it is not available, the
  // dimension stays selected and its visibility is unchanged.
  zrapi::IfPtr<zrapi::IfGenerativeDimension, zrapi::IfGenerativeDimensionId> gd(dim);
  if (gd)
    gd->SetVisible(Visible);
}

void TPluginDimensions::UpdateGnrDimensions()
{
  if (dimOwner && userObject && Object.editComponent)
    dimOwner->GnrDimensionsEditingEndWithSubFeatures(Object.editComponent);
}

}  // namespace Z3D
