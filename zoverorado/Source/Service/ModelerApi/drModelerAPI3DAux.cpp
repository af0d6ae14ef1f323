// The host-API modeler's auxiliary 3D objects (local coordinate systems,
// points, line segments, spirals), 3D macros with their nesting, plug-in
// objects and the view projections of the 3D document.
#include <cmath>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TFileName.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

/// The host's placement of a frame: X, Y, Z axes each with 0, the origin with 1.
std::vector<double> Placement(const TPoint3D& P, const TVector3D& aX, const TVector3D& aY, const TVector3D& aZ)
{
  // Sixteen numbers, four to a row. For the world axes with the origin at (10, 0, 5) they are 1,
  // 0, 0, 0, then 0, 1, 0, 0, then 0, 0, 1, 0, then 10, 0, 5, 1. The axes go in as given, so the
  // caller must supply them at unit length and square to each other.
  return {aX.x, aX.y, aX.z, 0, aY.x, aY.y, aY.z, 0, aZ.x, aZ.y, aZ.z, 0, P.x, P.y, P.z, 1};
}

// Asks the part for another of its interfaces. The callers test the result before use, because the
// conversion may give null.
zrapi::IAuxiliaryGeomContainerPtr AuxOf(const IPartPtr& Part)
{
  return zrapi::IAuxiliaryGeomContainerPtr(Part);
}

zrapi::IModelContainerPtr ModelOf(const IPartPtr& Part)
{
  return zrapi::IModelContainerPtr(Part);
}

}  // namespace

// Local coordinate systems --------------------------------------------------------------------------

void TModelerApi::drMtr3D(const TPoint3D& P, const TVector3D& aX, const TVector3D& aY, const TVector3D& aZ,
                          const Str* Name, Boolean inGlobalLSK)
{
  // Refreshed from the current document at each call, and null when there is none. The return
  // below comes before any setting is touched.
  Assign(R3->IDoc3D, R3->IDoc ? IZelmarDocument3DPtr(R3->IDoc) : nullptr);
  if (!R3->SystemSettings || !R3->IDoc3D)
    return;
  // Both settings belong to the host and outlive this call, so they are read here and put back
  // near the end. Keep the code in between free of returns, or the user is left with the changed
  // settings.
  const bool SystemWas = R3->SystemSettings->GetActivateNewLocalCS();
  const bool DocumentWas = R3->IDoc3D->GetLocalCSInPart();
  // The flag is the opposite of the parameter: inGlobalLSK = false places the new system in the
  // part.
  R3->IDoc3D->SetLocalCSInPart(!inGlobalLSK);
  R3->SystemSettings->SetActivateNewLocalCS(true);

  zrapi::IAuxiliaryGeomContainerPtr Aux = R3->Part ? AuxOf(R3->Part) : nullptr;
  zrapi::ILocalCoordinateSystemsPtr Systems = Aux ? Aux->GetLocalCoordinateSystems() : nullptr;
  zrapi::ILocalCoordinateSystemPtr System = Systems ? Systems->Add() : nullptr;
  IModelObjectPtr Object = ModelObjectOf(System);
  // Taken before the update because the catch block sets Object to null. A failed update thus
  // still reaches Register3D, with null, while a system that could not be added does not reach it.
  const Boolean Added = bool(Object);
  if (Object) {
    if (Name)
      Object->SetName(ToWide(*Name));
    System->SetPlacement(Placement(P, aX, aY, aZ));
    try {
      Object->Update();
    } catch (...) {
      // The exception is reported and goes no further, which lets the settings be restored below.
      Messager.LiftBox(DC("Error drMtr3D"), TMessager::toAlways);
      Object = nullptr;
    }
  }
  R3->SystemSettings->SetActivateNewLocalCS(SystemWas);
  R3->IDoc3D->SetLocalCSInPart(DocumentWas);
  if (Added)
    Register3D(Object);
}

// Takes the matrix apart into origin and axes for the overload above.
void TModelerApi::drMtr3D(const TMtr3D& M, const Str* Name, Boolean inGlobalLSK)
{
  drMtr3D(M.GetOrigin(), M.GetAxisX(), M.GetAxisY(), M.GetAxisZ(), Name, inGlobalLSK);
}

// Moves an existing local coordinate system. False can mean that E is no such system, that the
// host threw, or that its update answered false; in the last case Obj3D has still been set to E.
Boolean TModelerApi::drUpdateMtr3D(const IModelObjectPtr& E, const TPoint3D& P, const TVector3D& aX,
                                   const TVector3D& aY, const TVector3D& aZ)
{
  zrapi::ILocalCoordinateSystemPtr System = zrapi::ILocalCoordinateSystemPtr(E);
  if (!System)
    return false;
  try {
    System->SetPlacement(Placement(P, aX, aY, aZ));
    const Boolean Result = E->Update();
    Assign(R3->Obj3D, E);
    return Result;
  } catch (...) {
    return false;
  }
}

// Points, segments, spirals -------------------------------------------------------------------------

void TModelerApi::drPoint3D(Real& pX, Real& pY, Real& pZ, zrapi::zrAnnotationSymbolEnum pT, const Str& Name,
                            Boolean Hidden)
{
  // Each step gives null when the one before it did, so the single test below covers a missing
  // part, container, collection or point. The other creating methods here follow the same pattern.
  zrapi::IModelContainerPtr Model = R3->Part ? ModelOf(R3->Part) : nullptr;
  zrapi::IPoints3DPtr Points = Model ? Model->GetPoints3D() : nullptr;
  zrapi::IPoint3DPtr Point = Points ? Points->Add() : nullptr;
  if (!Point)
    return;
  Point->SetConstructionKind(1);
  Point->SetX(pX);
  Point->SetY(pY);
  Point->SetZ(pZ);
  Point->SetSymbol(pT);
  Point->SetHidden(Hidden);
  // Colour is a separate interface of the point, and the point is still made when it has none.
  if (zrapi::IColorParamPtr Colour = zrapi::IColorParamPtr(Point))
    Colour->SetColor(255);
  IModelObjectPtr Object = ModelObjectOf(Point);
  if (!Object)
    return;
  // An empty name leaves the object's name as it is.
  if (!Name.Empty())
    Object->SetName(ToWide(Name));
  // Coordinates, symbol and name have all been set by now, and Update hands them to the model
  // before the object is registered.
  Object->Update();
  Register3D(Object);
}

namespace {

// Common part of both drLine3D overloads: it adds the segment, lets Ends set its two ends, then
// names and updates it. Registration is left to the caller, and null means that no segment was
// finished.
template <class SetEnds>
IModelObjectPtr MakeLine3D(const IPartPtr& Part, const Str& Name, SetEnds Ends)
{
  zrapi::IAuxiliaryGeomContainerPtr Aux = Part ? AuxOf(Part) : nullptr;
  zrapi::ILineSegments3DPtr Lines = Aux ? Aux->GetLineSegments3D() : nullptr;
  zrapi::ILineSegment3DPtr Line = Lines ? Lines->Add() : nullptr;
  if (!Line)
    return nullptr;
  // Has to run before Update, since a segment just added has no ends yet.
  Ends(Line);
  IModelObjectPtr Object = MA.ModelObjectOf(Line);
  if (!Object)
    return nullptr;
  if (!Name.Empty())
    Object->SetName(ToWide(Name));
  Object->Update();
  return Object;
}

}  // namespace

void TModelerApi::drLine3D(const TPoint3D& P1, const TPoint3D& P2, const Str& Name, Boolean Hidden)
{
  // Cleared first, so after a failure Obj3D does not still show an earlier object.
  R3->Obj3D = nullptr;
  IModelObjectPtr Line = MakeLine3D(R3->Part, Name, [&](const zrapi::ILineSegment3DPtr& L) {
    // True addresses the first end and false the second, here and in the overload below.
    L->SetPoint(true, P1.x, P1.y, P1.z);
    L->SetPoint(false, P2.x, P2.y, P2.z);
  });
  if (Line)
    Register3D(Line);
}

// Gives the ends as model objects instead of coordinates and otherwise takes the same path through
// MakeLine3D.
void TModelerApi::drLine3D(const IModelObjectPtr& P1, const IModelObjectPtr& P2, const Str& Name, Boolean Hidden)
{
  IModelObjectPtr Line = MakeLine3D(R3->Part, Name, [&](const zrapi::ILineSegment3DPtr& L) {
    L->SetPointObject(true, P1.Get());
    L->SetPointObject(false, P2.Get());
  });
  if (Line)
    Register3D(Line);
}

void TModelerApi::drSpiral3D(const IModelObjectPtr& Plane, Real& Height, Real& Turns, Real& D)
{
  // The step is the height divided by the turns: no spiral of 0 turns, and
  // no earlier object left in Obj3D to be taken for one.
  R3->Obj3D = nullptr;
  if (!R3->Part || Turns == 0)
    return;
  zrapi::IAuxiliaryGeomContainerPtr Aux = AuxOf(R3->Part);
  zrapi::ISpirals3DPtr Spirals = Aux ? Aux->GetSpirals3D() : nullptr;
  zrapi::ISpiral3DPtr Spiral = Spirals ? Spirals->Add(zrapi::o3d_cylindricSpiral) : nullptr;
  if (!Spiral)
    return;
  Spiral->SetBasePlane(Plane.Get());
  Spiral->SetTurns(Turns);
  // The sign of Height becomes the build direction and its size goes in separately. Height = -40
  // with Turns = 8 gives direction false, height 40 and step 5.
  Spiral->SetBuildDir(Height > 0);
  Spiral->SetHeight(std::fabs(Height));
  Spiral->SetStep(std::fabs(Height) / Turns);
  // The diameter belongs to the cylindrical kind of spiral, so it is set through that interface.
  if (zrapi::ICylindricSpiral3DPtr Cylindric = zrapi::ICylindricSpiral3DPtr(Spiral))
    Cylindric->SetDiameter(D);
  IModelObjectPtr Object = ModelObjectOf(Spiral);
  if (!Object)
    return;
  Object->Update();
  Register3D(Object);
}

// Conjunctive points ----------------------------------------------------------------------------------

void TModelerApi::drConjunctivePoint(const IModelObjectPtr& Vertex, const IModelObjectPtr& Edge, Boolean Direction)
{
  // The collection is the document's, not the part's.
  zrapi::IAuxiliaryGeomContainerPtr Aux = R3->IDoc ? zrapi::IAuxiliaryGeomContainerPtr(R3->IDoc) : nullptr;
  zrapi::IConjunctivePointsPtr Points = Aux ? Aux->GetConjunctivePoints() : nullptr;
  zrapi::IConjunctivePointPtr Point = Points ? Points->Add() : nullptr;
  if (!Point)
    return;
  // Vertex, edge and direction together define the point, and they have to be in place before the
  // update below.
  Point->SetVertex(Vertex.Get());
  Point->SetEdge(Edge.Get());
  Point->SetDirection(Direction);
  IModelObjectPtr Object = ModelObjectOf(Point);
  if (!Object)
    return;
  Object->Update();
  Register3D(Object);
}

// Reads back a point made by drConjunctivePoint: the position comes from its vertex and the vector
// from the edge's tangent there. On the early returns Point and Vector keep their old values.
Boolean TModelerApi::GetConjunctivePoint(const zrapi::IConjunctivePointPtr& CP, TPoint3D& Point, TVector3D& Vector)
{
  if (!CP)
    return false;
  const zrapi::IPoint3DPtr Vertex = zrapi::IPoint3DPtr(CP->GetVertex());
  const zrapi::IMathCurve3DPtr Curve = zrapi::IMathCurve3DPtr(CP->GetEdge());
  if (!Vertex || !Curve)
    return false;
  const Real x = Vertex->GetX(), y = Vertex->GetY(), z = Vertex->GetZ();
  double t = 0;
  // Finds the curve parameter at the vertex, which the tangent call needs. The outputs are filled
  // even when the answer is false, so a caller must check the result before using them.
  const Boolean Found = Curve->GetParamByPoint(x, y, z, t, false);
  double vx = 0, vy = 0, vz = 0;
  Curve->GetTangent(t, vx, vy, vz);
  // The stored direction chooses the side: for a tangent of (1, 0, 0), false gives (-1, 0, 0).
  Vector = CP->GetDirection() ? TVector3D(vx, vy, vz) : TVector3D(-vx, -vy, -vz);
  Point = TPoint3D(x, y, z);
  return Found;
}

// Threads and generative dimensions -------------------------------------------------------------------

void TModelerApi::drThread(const IModelObjectPtr& Face)
{
  R3->Obj3D = nullptr;
  // Reached in two conversions, from the part to its symbols container and from there to the
  // threads.
  zrapi::IThreadsPtr Threads =
      R3->Part ? zrapi::IThreadsPtr(zrapi::ISymbols3DContainerPtr(R3->Part)) : nullptr;
  zrapi::IThreadPtr Thread = Threads ? Threads->Add() : nullptr;
  if (!Thread)
    return;
  Thread->SetBaseObject(Face.Get());
  // No length or diameter is passed to this method; with these two flags both are left to the
  // host.
  Thread->SetAllLength(true);
  Thread->SetAutoDiameter(true);
  Thread->SetFaceDirection(false);
  IModelObjectPtr Object = ModelObjectOf(Thread);
  if (!Object)
    return;
  Object->Update();
  Register3D(Object);
}

void TModelerApi::drGenerativeDimensions(const IModelObjectPtr& E7)
{
  // Built from IDoc at each call and not taken from IDoc3D, so it does not depend on an earlier
  // method having refreshed that field. A null E7 ends in null here too and nothing is created.
  IZelmarDocument3DPtr Doc = E7 && R3->IDoc ? IZelmarDocument3DPtr(R3->IDoc) : nullptr;
  // The dimensions go to the document's top part, which need not be the current one in R3->Part.
  IPartPtr Top = Doc ? Doc->GetTopPart() : nullptr;
  zrapi::ISymbols3DContainerPtr Symbols = Top ? zrapi::ISymbols3DContainerPtr(Top) : nullptr;
  if (Symbols)
    Symbols->CreateGenerativeDimensions({E7}, 0);
}

// 3D macros -------------------------------------------------------------------------------------------

void TModelerApi::drMacro3D(const Str& Name, Boolean MStaffVisible)
{
  // Opens a macro that objects made afterwards are collected into, until drEndMacro3D fills and
  // updates it. Calls may be nested, and each opened macro needs its own closing call.
  zrapi::IModelContainerPtr Model = R3->Part ? ModelOf(R3->Part) : nullptr;
  zrapi::IMacroObjects3DPtr Macros = Model ? Model->GetMacroObjects3D() : nullptr;
  zrapi::IMacroObject3DPtr Macro = Macros ? Macros->Add() : nullptr;
  if (!Macro)
    return;
  IModelObjectPtr Object = ModelObjectOf(Macro);
  if (!Object)
    return;
  Macro->SetStaffVisible(MStaffVisible);
  Object->SetName(ToWide(Name));
  // Reached after all the checks, so a macro that could not be made opens no level.
  R3->AMacroObject3D.Begin(IZelmarAPIObjectPtr(Macro));
}

void TModelerApi::drEndMacro3D()
{
  // Copied before End closes the level; afterwards AMacroObject3D stands for the enclosing macro,
  // if there is one. With M2 opened inside M1 and two points drawn, M2 receives the two points and
  // M1 then receives M2 as a single member.
  const TVOfMO Contents = R3->AMacroObject3D.Objects();
  zrapi::IMacroObject3DPtr Macro = zrapi::IMacroObject3DPtr(R3->AMacroObject3D.End());
  if (!Macro)
    return;
  // Contents go in before the update, which is what brings them into the model.
  Macro->SetContents(Contents);
  if (IModelObjectPtr Object = ModelObjectOf(Macro))
    Object->Update();
  // A macro inside another is one member of it.
  if (zrapi::IMacroObject3DPtr(IZelmarAPIObjectPtr(R3->AMacroObject3D)))
    R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(Macro));
}

// Plug-in objects ---------------------------------------------------------------------------------------

namespace {

// Adds a plug-in object of the given type and fills in which library and command serve it. The
// object is returned and also left in Obj3D, but it is not updated here: that remains for the
// caller once its own parameters are set.
IModelObjectPtr MakePlugin(TModelerApi& M, zrapi::zrObj3dTypeEnum Type, const Str& OGUID, const Str& Library1,
                           const Str& Library2, Integer Command)
{
  TRegistryApi& R3 = *M.R3;
  R3.Obj3D = nullptr;
  zrapi::IModelContainerPtr Model = R3.Part ? ModelOf(R3.Part) : nullptr;
  zrapi::IUserObjects3DPtr Users = Model ? Model->GetUserObjects3D() : nullptr;
  zrapi::IUserObject3DPtr User = Users ? zrapi::IUserObject3DPtr(Users->Add(Type)) : nullptr;
  zrapi::IUserParametersPtr Params = User ? User->GetUserParameters() : nullptr;
  if (!Params)
    return nullptr;
  Params->SetIdentifier(ToWide(OGUID));
  Params->SetLibraryFileName(ToWide(Library1));
  Params->SetModuleName(ToWide(Library2));
  Params->SetCommandId(Command);
  // Set after the identification is complete, so on each earlier way out Obj3D stays null.
  R3.Obj3D = IModelObjectPtr(User);
  return R3.Obj3D;
}

}  // namespace

IModelObjectPtr TModelerApi::drPlugin(const Str& OGUID, Integer Command)
{
  // Passes FileName as the library and leaves the module name empty.
  return MakePlugin(*this, zrapi::o3d_UserObjectOperation, OGUID, R3->FileName, Str(), Command);
}

IModelObjectPtr TModelerApi::drPluginWF(const Str& OGUID, Integer Command)
{
  // Here the library is PathFileName and FileName moves to the module name, so the two methods are
  // not interchangeable in what they write.
  return MakePlugin(*this, zrapi::o3d_UserWireFrame3D, OGUID, R3->PathFileName, R3->FileName, Command);
}

// Billets ------------------------------------------------------------------------------------------------

void TModelerApi::drPutStorage(const Str& Name, Boolean fromHistiry, Boolean Mirror)
{
  // A missing file or part leaves Obj3D null, which tells the caller that nothing was inserted.
  R3->Obj3D = nullptr;
  if (!FileExists(Name) || !R3->Part)
    return;
  zrapi::IModelContainerPtr Model = ModelOf(R3->Part);
  zrapi::IBilletsObsoletesPtr Billets = Model ? Model->GetBillets() : nullptr;
  IModelObjectPtr Billet = Billets ? Billets->Add(ToWide(Name), Mirror) : nullptr;
  if (!Billet)
    return;
  // Updated first, then made current and entered into the open macro.
  Billet->Update();
  Assign(R3->Obj3D, Billet);
  R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(Billet));
}

// Object state ------------------------------------------------------------------------------------------

void TModelerApi::SetHidden(const IModelObjectPtr& E, Boolean H)
{
  if (!E)
    return;
  // The first interface that fits is used, in the order part, body, point. An object that is none
  // of these keeps its state and is just updated.
  if (IPartPtr Part = IPartPtr(E))
    Part->SetHidden(H);
  else if (IBodyPtr Body = IBodyPtr(E))
    Body->SetHidden(H);
  else if (zrapi::IPoint3DPtr Point = zrapi::IPoint3DPtr(E))
    Point->SetHidden(H);
  E->Update();
}

void TModelerApi::SetColor(const IModelObjectPtr& E, Integer Color, Real P)
{
  zrapi::IColorParamPtr Colour = E ? zrapi::IColorParamPtr(E) : nullptr;
  if (!Colour)
    return;
  // P is the one factor the caller controls and the others are fixed. SetExludedOrColor repeats
  // the same list, so change both together if the look is to stay the same.
  Colour->SetAdvancedColor(Color, 0.8, 0.6, 0.95, 0.95, P, 0.8);
  E->Update();
}

void TModelerApi::SetExcluded(const IModelObjectPtr& E)
{
  IFeaturePtr Feature = E ? IFeaturePtr(E) : nullptr;
  if (!Feature)
    return;
  // Exclusion is a property of the feature, hence the conversion above; an object without one is
  // left alone.
  Feature->SetExcluded(true);
  E->Update();
}

// Returns true when E is null or has no feature, with nothing changed, and false once the object
// has been dealt with.
Boolean TModelerApi::SetExludedOrColor(const IModelObjectPtr& E, Integer Color, Real P)
{
  IFeaturePtr Feature = E ? IFeaturePtr(E) : nullptr;
  if (!Feature)
    return true;
  // A nonzero GetValid excludes the object; zero keeps it in the model and colours it, if it has a
  // colour interface.
  if (Feature->GetValid() != 0) {
    Feature->SetExcluded(true);
  } else if (zrapi::IColorParamPtr Colour = zrapi::IColorParamPtr(E)) {
    Colour->SetAdvancedColor(Color, 0.8, 0.6, 0.95, 0.95, P, 0.8);
  }
  E->Update();
  return false;
}

void TModelerApi::ReSet(const IModelObjectPtr& Obj)
{
  if (Obj)
    Obj->Reset();
}

// View projections ----------------------------------------------------------------------------------------

void TModelerApi::SaveAndSetViewProjection(zrapi::zrViewProjectionType Ptype)
{
  zrapi::IViewProjectionManagerPtr Mng =
      R3->IDoc3D ? zrapi::IViewProjectionManagerPtr(R3->IDoc3D) : nullptr;
  // With no document, manager or projection of this type the view stays as it is, but
  // CurDrawingObject is still overwritten below.
  zrapi::IViewProjectionPtr View = Mng ? Mng->GetProjection(Ptype) : nullptr;
  if (View)
    View->SetCurrent(true);
  // A projection is no drawing object: the registry's current one is none.
  R2->CurDrawingObject = IDrawingObjectPtr(View);
}

void TModelerApi::CreateViewProjection(const TMtr3D& Mtr)
{
  zrapi::IViewProjectionManagerPtr Mng =
      R3->IDoc3D ? zrapi::IViewProjectionManagerPtr(R3->IDoc3D) : nullptr;
  zrapi::IViewProjectionPtr View = Mng ? Mng->NewProjection() : nullptr;
  if (!View)
    return;
  // Copies sixteen numbers from Mtr.V, so that array must hold at least as many.
  View->SetMatrix(std::vector<double>(Mtr.V, Mtr.V + 16));
  View->SetCurrent(true);
}

void TModelerApi::RestoreViewProjection(zrapi::IViewProjectionPtr& View)
{
  if (!View)
    return;
  View->SetCurrent(true);
  // The caller's own pointer is emptied through the reference, so a second call with it does
  // nothing.
  View = nullptr;
}

}  // namespace drApi
