// Placement of the current part, components inserted by file or by detail
// number, mates and the list of components inserted by detail number.
#include <cmath>

#include "Service/Core/TFileName.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/ModelerApi/drZelmar.h"

namespace drApi {

namespace {

// The axes of an unturned part, used where a caller gives a position alone.
const TVector3D UnitX(1, 0, 0), UnitY(0, 1, 0);

/// Every component within 1e-5.
Boolean Near(const TVector3D& A, Real x, Real y, Real z)
{
  return std::fabs(A.x - x) <= 1e-5 && std::fabs(A.y - y) <= 1e-5 && std::fabs(A.z - z) <= 1e-5;
}

/// 1 or -1 when A lies along the axis (x, y, z) or against it; 0 otherwise.
Integer Along(const TVector3D& A, Real x, Real y, Real z)
{
  // The result goes to drMate as the direction, and 0 reads as false in the callers' conditions.
  // For the axis (1, 0, 0), the vector (-1, 0, 0) gives -1, while the slanted (0.6, 0.8, 0) gives
  // 0 and gets no mate.
  if (Near(A, x, y, z))
    return 1;
  if (Near(A, -x, -y, -z))
    return -1;
  return 0;
}

// The name by which drMate picks the variable that receives the expression. The comparison is
// exact, so a changed character would leave mates without their expression.
const wchar_t* const DistanceName = L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435";

}  // namespace

// The list of components ----------------------------------------------------------------------------

void TDetailPart::SetPosition(const Real& x, const Real& y, const Real& z, const TVector3D& iAX, const TVector3D& iAY)
{
  Origin = TPoint3D(x, y, z);
  AX = iAX;
  AY = iAY;
  // The variables are looked up by value, so the coordinate must be passed exactly as it was
  // announced. A null result makes drAllMates skip the distance mate for that axis.
  VX = AVariable.GetVariable(x);
  VY = AVariable.GetVariable(y);
  VZ = AVariable.GetVariable(z);
}

// Records an inserted component. Copy numbers the entries that share detail and suffix: the first
// gets 0, the second 1. The count is taken before the new entry is added, or the entry could count
// itself.
TDetailPart& TADetailPart::Add(const IPartPtr& Part, Integer Det, Integer Suffics)
{
  UInteger Copies = 0;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Detail == Det && (*this)[i].Suffics == static_cast<UInteger>(Suffics))
      ++Copies;
  TDetailPart& e = TArrayOf<TDetailPart>::Add();
  Assign(e.Part, Part);
  e.Detail = Det;
  e.Suffics = static_cast<UInteger>(Suffics);
  e.Copy = Copies;
  // drAllMates passes over the entry until this is switched on.
  e.ActiveMate = false;
  return e;
}

void TADetailPart::Release()
{
  // Overwriting each entry lets go of its host part before the list is emptied.
  for (Integer i = 0; i < Count; ++i)
    (*this)[i] = TDetailPart();
  Clear();
}

// Finds a component by detail, suffix and copy, the three values Add keeps distinct; the third
// insertion of a detail with one suffix is Copy = 2. Null when there is no match.
IPartPtr TADetailPart::PfA(Integer Detail, Integer Suffics, UInteger Copy)
{
  for (Integer i = 0; i < Count; ++i) {
    const TDetailPart& e = (*this)[i];
    if (e.Detail == Detail && e.Suffics == static_cast<UInteger>(Suffics) && e.Copy == Copy)
      return e.Part;
  }
  return nullptr;
}

// Gives a default object, such as a plane, of a listed component, or null when the component is
// not found.
IModelObjectPtr TADetailPart::DE(Integer Detail, Integer Suffics, UInteger Copy, zrObj3dTypeEnum T)
{
  IPartPtr Part = PfA(Detail, Suffics, Copy);
  zrapi::IModelContainerPtr Model = Part ? zrapi::IModelContainerPtr(Part) : nullptr;
  return Model ? Model->GetDefaultObject(T) : nullptr;
}

// Ties the listed components to the top part's planes in two passes: coincidence for those
// standing at x = 0 and y = 0, then distance mates for coordinates that have a variable. Nothing
// is done when either plane is missing.
void TADetailPart::drAllMates()
{
  TRegistryApi& R3 = *MA.R3;
  IPartPtr Top = R3.IDoc3D ? R3.IDoc3D->GetTopPart() : nullptr;
  zrapi::IModelContainerPtr Model = Top ? zrapi::IModelContainerPtr(Top) : nullptr;
  IModelObjectPtr XOZ = Model ? Model->GetDefaultObject(zrapi::o3d_planeXOZ) : nullptr;
  IModelObjectPtr YOZ = Model ? Model->GetDefaultObject(zrapi::o3d_planeYOZ) : nullptr;
  if (!XOZ || !YOZ)
    return;
  // May return null; drMate refuses a null object, so the calls below need no check of their own.
  auto Plane = [](const TDetailPart& e, zrObj3dTypeEnum T) {
    zrapi::IModelContainerPtr M = zrapi::IModelContainerPtr(e.Part);
    return M ? M->GetDefaultObject(T) : nullptr;
  };
  for (Integer i = 0; i < Count; ++i) {
    TDetailPart& e = (*this)[i];
    // The zero test is exact: a component at x = 0.00001 gets no coincidence mate.
    if (!e.Part || !e.ActiveMate || e.Origin.x != 0 || e.Origin.y != 0)
      continue;
    Real Zero = 0;
    // The part's own plane can be matched just when its axis runs along or against the world axis;
    // a turned part is skipped.
    if (Integer d = Along(e.AX, 1, 0, 0))
      MA.drMate(mc_Coincidence, YOZ, Plane(e, zrapi::o3d_planeYOZ), d, 0, Zero, Str());
    if (Integer d = Along(e.AY, 0, 1, 0))
      MA.drMate(mc_Coincidence, XOZ, Plane(e, zrapi::o3d_planeXOZ), d, 0, Zero, Str());
  }
  for (Integer i = 0; i < Count; ++i) {
    TDetailPart& e = (*this)[i];
    if (!e.Part || !e.ActiveMate)
      continue;
    // The X expression is negated and the Y one is not: a comment of L1 gives -(L1) for X and L1
    // for Y. The value itself is passed unchanged in both cases.
    if (e.VX)
      if (Integer d = Along(e.AX, 1, 0, 0))
        MA.drMate(mc_Distance, YOZ, Plane(e, zrapi::o3d_planeYOZ), d, 0, e.VX->Value,
               Str("-(") + e.VX->Comment + Str(")"));
    if (e.VY)
      if (Integer d = Along(e.AY, 0, 1, 0))
        MA.drMate(mc_Distance, XOZ, Plane(e, zrapi::o3d_planeXOZ), d, 0, e.VY->Value, e.VY->Comment);
  }
}

// Placement of the current part -------------------------------------------------------------------------

namespace {

/// Changes the current part's placement by Set, then applies it.
template <class SetFn>
void Place(const IPartPtr& Part, SetFn Set)
{
  zrapi::IPlacement3DPtr P = Part ? Part->GetPlacement() : nullptr;
  if (!P)
    return;
  Set(P);
  // Set changed the placement object alone, so it is handed back to the part and then applied by
  // the two updates. Leaving these out would not move the part.
  Part->SetPlacement(P.Get());
  Part->UpdatePlacement(true);
  Part->Update();
}

}  // namespace

void TModelerApi::drPartSetPlacement(const zrapi::IPlacement3DPtr& Place_)
{
  if (!Place_)
    return;
  // The numbers are read out first and written into the part's own placement, so Place_ may belong
  // to another part and is not changed.
  const std::vector<double> Values = Place_->GetArray();
  Place(R3->Part, [&](const zrapi::IPlacement3DPtr& P) { P->SetArray(Values); });
}

void TModelerApi::drPartSetPlacement(const Real& x, const Real& y, const Real& z)
{
  drPartSetPlacement(x, y, z, UnitX, UnitY);
}

void TModelerApi::drPartSetPlacement(const Real& x, const Real& y, const Real& z, const TVector3D& aX,
                                     const TVector3D& aY)
{
  Place(R3->Part, [&](const zrapi::IPlacement3DPtr& P) {
    P->SetOrigin(x, y, z);
    // Axes go in as direction vectors, whereas drPlacement passes points.
    P->SetAxis(zrapi::o3d_axisOX, aX.x, aX.y, aX.z);
    P->SetAxis(zrapi::o3d_axisOY, aY.x, aY.y, aY.z);
  });
}

void TModelerApi::drPlacement(const Real& x, const Real& y, const Real& z, const TVector3D& aX, const TVector3D& aY)
{
  Place(R3->Part, [&](const zrapi::IPlacement3DPtr& P) {
    P->SetOrigin(x, y, z);
    // SetAxisByPoint wants a point on the axis, so the origin is added: for origin (10, 0, 0) and
    // aX = (0, 1, 0) the point is (10, 1, 0).
    P->SetAxisByPoint(zrapi::o3d_axisOX, x + aX.x, y + aX.y, z + aX.z);
    P->SetAxisByPoint(zrapi::o3d_axisOY, x + aY.x, y + aY.y, z + aY.z);
  });
}

// Components -------------------------------------------------------------------------------------------------

void TModelerApi::AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                            Boolean ExternalFile)
{
  if (!FileExists(DetailName))
    return;
  // Has to come before the placement, which acts on R3->Part and so needs the new component to be
  // current.
  drCreatePartFromFile(DetailName, ExternalFile);
  // Turning X to (-1, 0, 0) and keeping Y makes the right-handed Z axis (0, 0, -1), a half turn
  // about Y.
  if (ReverseZ)
    drPartSetPlacement(x, y, z, TVector3D(-1, 0, 0), UnitY);
  else
    drPartSetPlacement(x, y, z);
}

void TModelerApi::AddDetailAxle(const Real& x, const Real& y, const Real& z, const Str& DetailName, const Real& xDx,
                                const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy, const Real& yDz,
                                Boolean ExternalFile)
{
  if (!FileExists(DetailName))
    return;
  drCreatePartFromFile(DetailName, ExternalFile);
  drPartSetPlacement(x, y, z, TVector3D(xDx, xDy, xDz), TVector3D(yDx, yDy, yDz));
}

// Finds the file by detail number, inserts it and records the component in ADP, where the mates
// look for it.
void TModelerApi::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                            Boolean ReverseZ)
{
  if (!ControlModel.ExistDetail(DetailCode))
    return;
  const Str File = ControlModel.sfDetail3D(DetailCode, Suffics);
  // Tested here as well as in the overload called below, because that one returns nothing: without
  // this test a missing file would put the old current part into ADP under this number.
  if (!FileExists(File))
    return;
  AddDetail(x, y, z, File, ReverseZ, true);
  ADP.Add(R3->Part, DetailCode, Suffics);
}

void TModelerApi::AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                                const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy,
                                const Real& yDz)
{
  // The same two tests as in AddDetail, and for the same reason: ADP.Add must not run when no
  // component was inserted.
  if (!ControlModel.ExistDetail(DetailCode))
    return;
  const Str File = ControlModel.sfDetail3D(DetailCode, Suffics);
  if (!FileExists(File))
    return;
  AddDetailAxle(x, y, z, File, xDx, xDy, xDz, yDx, yDy, yDz, true);
  ADP.Add(R3->Part, DetailCode, Suffics);
}

void TModelerApi::AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                              Boolean U)
{
  AddDetailIf(x, y, z, DetailCode, Suffics, U, false);
}

void TModelerApi::AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                              Boolean U, Boolean ReverseZ)
{
  // Called through the TModeler3D base, so the overload is chosen among that class's AddDetail
  // methods and not among those declared here.
  if (U)
    static_cast<TModeler3D&>(*this).AddDetail(x, y, z, DetailCode, Suffics, ReverseZ);
}

// Mates -------------------------------------------------------------------------------------------------------

Boolean TModelerApi::drSetMate(const zrapi::IMateConstraint3DPtr& Mate, const IModelObjectPtr& O1,
                               const IModelObjectPtr& O2, Integer Direction, Integer Fixed, const Real& V)
{
  if (!Mate)
    return false;
  Mate->SetBaseObject(1, O1.Get());
  Mate->SetBaseObject(2, O2.Get());
  // The caller's 0 becomes 1 and any other value becomes 2.
  Mate->SetFixed(Fixed == 0 ? 1 : 2);
  Mate->SetDirection(Direction);
  Mate->SetValue(V);
  // Objects, direction and value must all be set by now; the answer says whether the host could
  // solve the mate with them.
  return Mate->Update();
}

// Adds a mate between two objects and ties its distance to an expression. A null object or a
// missing document returns false before anything is added to the model.
Boolean TModelerApi::drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2,
                            Integer Direction, Integer Fixed, const Real& V, const Str& iExpresion)
{
  if (!R3->IDoc3D || !O1 || !O2)
    return false;
  zrapi::IMateConstraints3DPtr Mates = zrapi::IMateConstraints3DPtr(R3->IDoc3D);
  zrapi::IMateConstraint3DPtr Mate = Mates ? Mates->Add(MT) : nullptr;
  if (!Mate)
    return false;
  // The mate stays in the model whatever its update answers; the answer is the result.
  const Boolean Updated = drSetMate(Mate, O1, O2, Direction, Fixed, V);
  Str Expression = iExpresion;
  // With no expression given, a variable announced with the value V supplies its comment instead.
  // An explicit expression takes precedence.
  if (Expression.Empty())
    if (TIdVariable* Announced = AVariable.GetVariable(V))
      Expression = Announced->Comment;
  // Variables with another name are left alone, so a mate that has no distance variable goes
  // through unchanged.
  if (!Expression.Empty())
    if (zrapi::IFeaturePtr Feature = Mate->GetFeature())
      for (const IVariablePtr& Variable : Feature->GetVariables(false, false))
        if (Variable && Variable->GetName() == DistanceName)
          Variable->SetExpression(ToWide(Expression));
  return Updated;
}

// Returns the partner of fromEntity in the first mate of type TC that contains it, whichever side
// it is on, and null when there is none.
IModelObjectPtr TModelerApi::FindMate(const zrapi::IMateConstraints3DPtr& Mates, MateConstraintType TC,
                                      const IModelObjectPtr& fromEntity)
{
  if (!Mates)
    return nullptr;
  const Integer Count = Mates->GetCount();
  for (Integer i = 0; i < Count; ++i) {
    IModelObjectPtr Item = Mates->GetItem(i);
    // An empty item ends the search, while a mate of another type is just passed over.
    if (!Item)
      break;
    zrapi::IMateConstraint3DPtr Mate = zrapi::IMateConstraint3DPtr(Item);
    if (!Mate || Mate->GetConstraintType() != TC)
      continue;
    IModelObjectPtr First = Mate->GetBaseObject(1), Second = Mate->GetBaseObject(2);
    if (zrapi::IsSameObject(First, fromEntity))
      return Second;
    if (zrapi::IsSameObject(Second, fromEntity))
      return First;
  }
  return nullptr;
}

void TModelerApi::drClear(const zrapi::IMateConstraints3DPtr& AMate)
{
  if (!AMate)
    return;
  // Runs backwards because deleting shortens the collection: going forwards through three mates,
  // removing number 0 would move number 1 into its place and the loop would step over it.
  for (Integer i = AMate->GetCount() - 1; i >= 0; --i) {
    zrapi::IMateConstraint3DPtr Mate = zrapi::IMateConstraint3DPtr(AMate->GetItem(i));
    if (!Mate)
      continue;
    // A mate is removed by deleting its feature; one without a feature stays.
    if (zrapi::IFeaturePtr Feature = Mate->GetFeature())
      Feature->Delete();
  }
}

}  // namespace drApi
