// The host-API modeler's features (extrusion, rotation, evolution of the
// current sketch, the boolean of two bodies), in-place editing of the
// current part, and the reading of drawing objects back as plane geometry.
#include <cmath>

#include "Service/Core/TRegistrator.h"
#include "Service/Core/TVariablePtr.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/zrapi/Transfer.h"

namespace drApi {

namespace {

/// The feature type a collection adds: solid boss, solid cut, or surface.
zrapi::zrObj3dTypeEnum FeatureType(Boolean Body, zrOperationResultEnum OR, zrapi::zrObj3dTypeEnum Boss,
                                   zrapi::zrObj3dTypeEnum Cut, zrapi::zrObj3dTypeEnum Surface)
{
  // Body is decided first, so OR has no influence on surfaces. For solids only zrOperationCut
  // gives Cut; union and new body both give Boss.
  if (!Body)
    return Surface;
  return OR == zrapi::zrOperationCut ? Cut : Boss;
}

/// The collection of a feature kind: of the model container for solids, of
/// the surface container for surfaces.
template <class Collection, class ModelFn, class SurfaceFn>
Collection CollectionOf(const IPartPtr& Part, Boolean Body, ModelFn Model, SurfaceFn Surface)
{
  // A null at any stage, be it part, container or collection, comes back as null, and the caller
  // makes nothing.
  if (!Part)
    return nullptr;
  if (Body) {
    zrapi::IModelContainerPtr Container(Part);
    return Container ? Model(Container) : nullptr;
  }
  zrapi::ISurfaceContainerPtr Container(Part);
  return Container ? Surface(Container) : nullptr;
}

/// The prologue of a sweep: the open sketch closed, Obj3D released, then a
/// new object of the type in the collection of the kind, taken as I (none
/// when the part, container or collection gives none).
template <class I, class Collection, class ItemsFn>
zrapi::SmartPtr<I> NewSweep(TModelerApi& M, Boolean Body, ItemsFn Items, zrapi::zrObj3dTypeEnum Type)
{
  // The sketch is closed before it serves as a profile. Obj3D is dropped so that, if no feature
  // can be made, the previous one is not mistaken for the new one.
  M.drEndEskis();
  M.R3->Obj3D = nullptr;
  // Items is passed twice because CollectionOf wants one getter for each container. The callers'
  // lambdas take auto&, so the same one compiles for the model container and the surface
  // container.
  auto C = CollectionOf<Collection>(M.R3->Part, Body, Items, Items);
  return C ? zrapi::SmartPtr<I>(C->Add(Type)) : nullptr;
}

/// The epilogue: the update, then Obj3D and the current 3D macro.
template <class I>
void Finish(TModelerApi& M, const zrapi::SmartPtr<I>& Item)
{
  // The object is updated first and registered second. The result of the update is not consulted
  // here, unlike in OneObject.
  IModelObjectPtr Object = M.ModelObjectOf(Item);
  if (!Object)
    return;
  Object->Update();
  M.Register3D(Object);
}

// drExtrusion compares both names with the host's variable names character for character, so a
// changed character would stop the depth from being linked. The escapes keep the text independent
// of the encoding of the source file.
const std::wstring Distance1 = L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435 1";
const std::wstring Distance2 = L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435 2";

}  // namespace

// Sweeps --------------------------------------------------------------------------------------------

void TModelerApi::drExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle,
                              Boolean Body, zrOperationResultEnum OR)
{
  // Creates the feature, fills in profile, depth and sides, and updates it through Finish. Only
  // for a solid in a parametric model does it go on to create dimensions and link the depth to its
  // variable.
  zrapi::IExtrusionPtr Extrusion = NewSweep<zrapi::IExtrusion, zrapi::IExtrusionsPtr>(
      *this, Body, [](auto& C) { return C->GetExtrusions(); },
      FeatureType(Body, OR, zrapi::o3d_bossExtrusion, zrapi::o3d_cutExtrusion, zrapi::o3d_ExtrusionSurface));
  if (!Extrusion)
    return;
  const IModelObjectPtr Profile = R3->Sketch ? IModelObjectPtr(R3->Sketch) : nullptr;
  Extrusion->SetProfiles({Profile});
  // Both sides get the depth without its sign, while SetSideParam below receives Depth as it was
  // given.
  Extrusion->SetDepth(true, std::fabs(Depth));
  Extrusion->SetDepth(false, std::fabs(Depth));
  Extrusion->SetDirectionType(Napr);
  // Only dtNormal fills the true side first. Any other direction fills the false side, and dtBoth
  // then fills the true side with the same values.
  const Boolean Forward = Napr == dtNormal;
  // The signed angle is split into size and sense: -5 is passed as 5 with the flag true, and 5 as
  // 5 with the flag false.
  Extrusion->SetSideParam(Forward, TypDepth, Depth, std::fabs(Angle), Angle < 0, nullptr);
  if (Napr == dtBoth)
    Extrusion->SetSideParam(true, TypDepth, Depth, std::fabs(Angle), Angle < 0, nullptr);
  Finish(*this, Extrusion);
  // NewSweep emptied Obj3D, so a null here means that Finish registered nothing and there is no
  // feature to dimension.
  if (!Body || !ADimension3D.IsParametric || !R3->Obj3D)
    return;
  drGenerativeDimensions(Profile);
  drGenerativeDimensions(R3->Obj3D);
  // Looks up the variable announced for Depth. Without one there is nothing to link, and the
  // dimensions keep their plain numbers.
  TIdVariable* Announced = AVariable.GetVariable(Depth);
  zrapi::IFeaturePtr Feature(R3->Obj3D);
  if (!Announced || !Feature)
    return;
  for (const IVariablePtr& V : Feature->GetVariables(false, false)) {
    // Variables that are practically zero are passed over: 0.000001 is skipped, 10 is looked at.
    if (!V || std::fabs(V->GetValue()) <= 2e-6)
      continue;
    const std::wstring Name = V->GetName();
    // The Comment of the announced variable serves as the expression, so the dimension follows
    // that variable. Both distances get the same text, as both sides were given the same depth.
    if (Name == Distance1 || Name == Distance2)
      V->SetExpression(ToWide(Announced->Comment));
  }
}

// The sign of Angle chooses the side and its size the sweep: -90 gives dtReverse and 90 on the
// false side. Zero counts as reverse, because the test is for greater than zero.
void TModelerApi::drRotate(Integer Napr, const Real& Angle, Boolean Body, zrOperationResultEnum OR)
{
  zrapi::IRotatedPtr Rotated = NewSweep<zrapi::IRotated, zrapi::IRotatedsPtr>(
      *this, Body, [](auto& C) { return C->GetRotateds(); },
      FeatureType(Body, OR, zrapi::o3d_bossRotated, zrapi::o3d_cutRotated, zrapi::o3d_RotatedSurface));
  if (!Rotated)
    return;
  // The temporary pointer lives until the end of the full statement, so the raw pointer taken from
  // it stays valid during the call. drEvolution relies on the same rule for its section.
  Rotated->SetProfile(R3->Sketch ? IModelObjectPtr(R3->Sketch).Get() : nullptr);
  Rotated->SetDirection(Angle > 0 ? dtNormal : dtReverse);
  Rotated->SetSideAngle(Angle > 0, std::fabs(Angle));
  Finish(*this, Rotated);
}

void TModelerApi::drEvolution(const IModelObjectPtr& Path, Boolean Body, zrOperationResultEnum OR)
{
  zrapi::IEvolutionPtr Evolution = NewSweep<zrapi::IEvolution, zrapi::IEvolutionsPtr>(
      *this, Body, [](auto& C) { return C->GetEvolutions(); },
      FeatureType(Body, OR, zrapi::o3d_bossEvolution, zrapi::o3d_cutEvolution, zrapi::o3d_EvolutionSurface));
  if (!Evolution)
    return;
  Evolution->SetSection(R3->Sketch ? IModelObjectPtr(R3->Sketch).Get() : nullptr);
  Evolution->SetSketchKind(2);
  // The operation has to be passed on as well, since FeatureType gives the same boss type for a
  // union and for a new body.
  Evolution->SetOperationResult(OR);
  Evolution->SetKeepAngle(true);
  Evolution->SetPath({Path});
  Finish(*this, Evolution);
}

void TModelerApi::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                  const Real& Angle)
{
  drExtrusion(Napr, TypDepth, Depth, Angle, true, zrapi::zrOperationNewBody);
}

void TModelerApi::drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                 const Real& Angle)
{
  drExtrusion(Napr, TypDepth, Depth, Angle, true, zrapi::zrOperationCut);
}

// With Body false the operation is ignored by FeatureType, and drExtrusion stops before its
// parametric step, so a surface gets no generated dimensions.
void TModelerApi::drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                     const Real& Angle)
{
  drExtrusion(Napr, TypDepth, Depth, Angle, false, zrapi::zrOperationNewBody);
}

// Passes a union where drBaseExtrusion passes a new body. drRotate uses the operation only to
// choose the type, and both mean a boss there.
void TModelerApi::drBaseRotate(Integer Napr, const Real& Angle)
{
  drRotate(Napr, Angle, true, zrapi::zrOperationUnion);
}

void TModelerApi::drCutRotate(Integer Napr, const Real& Angle, TMark* M)
{
  drRotate(Napr, Angle, true, zrapi::zrOperationCut);
}

void TModelerApi::drSurfaceRotate(Integer Napr, const Real& Angle)
{
  drRotate(Napr, Angle, false, zrapi::zrOperationUnion);
}

// In-place editing -----------------------------------------------------------------------------------

void TModelerApi::drPartBeginEditOnPlace()
{
  if (!R3->Part)
    return;
  // The local pointer keeps the parameters alive while BeginEditInPlace uses the raw one.
  zrapi::IOpenDocumentParamPtr Param = R3->Part->GetOpenDocumentParam();
  R3->Part->BeginEditInPlace(Param.Get());
}

// Ends editing on whatever R3->Part is now, so the current part must still be the one that
// drPartBeginEditOnPlace started on.
void TModelerApi::drPartEndEditOnPlace()
{
  if (R3->Part)
    R3->Part->EndEditInPlace(true);
}

// The boolean of two bodies ------------------------------------------------------------------------

void TModelerApi::drBoolean(zrapi::zrBooleanType Op, const IPartPtr& P1, Integer BodyPart1, const IPartPtr& P2,
                            Integer BodyPart2)
{
  // Both bodies must exist before anything is made.
  auto BodyOf = [](const IPartPtr& P, Integer I) -> IModelObjectPtr {
    // The body number counts from 0 in the order of GetBodies: with two bodies 0 and 1 are valid,
    // while 2 or -1 gives null and drBoolean ends before adding anything. The sign is tested ahead
    // of the cast to an unsigned type.
    zrapi::IFeaturePtr F = P ? zrapi::IFeaturePtr(P) : nullptr;
    if (!F || I < 0)
      return nullptr;
    std::vector<IBodyPtr> Bodies = F->GetBodies();
    return static_cast<std::size_t>(I) < Bodies.size() ? IModelObjectPtr(Bodies[static_cast<std::size_t>(I)])
                                                        : nullptr;
  };
  const IModelObjectPtr B1 = BodyOf(P1, BodyPart1), B2 = BodyOf(P2, BodyPart2);
  if (!B1 || !B2)
    return;
  // The operation is added to the current part, which may be neither P1 nor P2.
  zrapi::IModelContainerPtr Model = R3->Part ? zrapi::IModelContainerPtr(R3->Part) : nullptr;
  zrapi::IBooleansPtr Booleans = Model ? Model->GetBooleans() : nullptr;
  // From here to the end of the method this variable hides the type name Boolean.
  zrapi::IBooleanPtr Boolean = Booleans ? zrapi::IBooleanPtr(Booleans->Add()) : nullptr;
  if (!Boolean)
    return;
  // The order of P1 and P2 is kept in the list, which counts for operations where the two bodies
  // are not interchangeable.
  Boolean->SetBodies({B1, B2});
  Boolean->SetBooleanType(Op);
  Finish(*this, Boolean);
}

// Drawing objects read back --------------------------------------------------------------------------

namespace {

/// An element read from a host drawing object: it holds a counted
/// reference to that object for as long as it lives (Obj points to it), so
/// that no element refers to a freed object.
template <class Base>
class THostElement : public Base
{
public:
  // Host is moved into Held, so Obj must be taken from Held: the parameter is empty by then. Base
  // depends on the template argument, which is why Obj needs this->.
  template <class... A>
  explicit THostElement(IDrawingObjectPtr Host, A&&... a) : Base(std::forward<A>(a)...), Held(std::move(Host))
  {
    this->Obj = Held.Get();
  }
  // The copy takes its own reference, so the original and the copy can be destroyed in either
  // order.
  THostElement(const THostElement& E) : Base(E), Held(E.Held) { this->Obj = Held.Get(); }
  // The override keeps the full type when a curve is copied through TCurve2D. A copy made as plain
  // Base would have Obj without the reference that keeps its object alive.
  TCurve2D* Duplicate() const override { return new THostElement(*this); }

private:
  IDrawingObjectPtr Held;
};

}  // namespace

// Turns the objects of the active view into contour elements. The contour is emptied first, so it
// holds nothing old even when the method fails early, and the result is true only if at least one
// element was added.
Boolean TModelerApi::GetDoc2D(const IZelmarDocument2DPtr& doc2D, Integer NLayer, TContour& ResultContour)
{
  ResultContour.Clear();
  zrapi::ITransferServicePtr Transfer = zrapi::GetTransferService();
  if (!doc2D)
    return false;
  zrapi::IDrawingDocumentPtr Drawing(doc2D);
  zrapi::IViewsAndLayersManagerPtr Manager = Drawing ? Drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr Views = Manager ? Manager->GetViews() : nullptr;
  IViewPtr View = Views ? Views->GetActiveView() : nullptr;
  IDrawingContainerPtr Container = View ? IDrawingContainerPtr(View) : nullptr;
  if (!Container)
    return false;
  for (const IDrawingObjectPtr& O : Container->GetObjects(zrapi::zrAllObj)) {
    // Layer 0 means no filter; with NLayer 3, an object on layer 2 is skipped.
    if (!O || (NLayer != 0 && O->GetLayer() != NLayer))
      continue;
    // The host reference ends up in Name2 and ties the element to its drawing object. Without a
    // transfer service it is 0, and the reading goes on.
    const Integer Reference = Transfer ? static_cast<Integer>(Transfer->GetReference(zrapi::IZelmarAPIObjectPtr(O).Get())) : 0;
    TCurve2D* Element = nullptr;
    switch (O->GetDrawingObjectType()) {
      case zrapi::zrDrLineSeg: {
        zrapi::ILineSegmentPtr L(O);
        Element = new THostElement<TLineSeg>(O, L->GetX1(), L->GetY1(), L->GetX2(), L->GetY2(), L->GetStyle());
        break;
      }
      case zrapi::zrDrCircle: {
        zrapi::ICirclePtr C(O);
        Element = new THostElement<TCircle>(O, C->GetXc(), C->GetYc(), C->GetRadius(), C->GetStyle());
        break;
      }
      case zrapi::zrDrArc: {
        zrapi::IArcPtr A(O);
        const Real xc = A->GetXc(), yc = A->GetYc();
        // The factor turns degrees into the radians that TArc is given: an end point at 90 degrees
        // becomes about 1.5708.
        const Real t1 = AngleLine(xc, yc, A->GetX1(), A->GetY1()) * TMathDef::C_PI / 180;
        const Real t2 = AngleLine(xc, yc, A->GetX2(), A->GetY2()) * TMathDef::C_PI / 180;
        const TArc::TDirection Sense = A->GetDirection() ? TArc::BackClockWise : TArc::ByClockWise;
        auto* Arc = new THostElement<TArc>(O, xc, yc, std::fabs(A->GetRadius()), t1, t2, Sense, A->GetStyle());
        Arc->InitByPositionAngles(t1, t2, Sense);
        Element = Arc;
        break;
      }
      default:
        // Other curves are approximated by straight segments between neighbouring points of a
        // polyline; objects that are not curves add nothing.
        if (O->IsCurve()) {
          zrapi::ICurve2DPtr Curve = O->GetCurve2D();
          const std::vector<double> P = Curve ? Curve->GetPolyline(1.0) : std::vector<double>();
          // P holds x and y in turn, and each segment starts where the last one ended. Three
          // points are 6 numbers, so k = 0 and k = 2 give two segments and k = 4 stops. Adding to
          // k, instead of subtracting from the unsigned size, also covers an empty list.
          for (std::size_t k = 0; k + 3 < P.size(); k += 2)
            ResultContour.AddItem(new TLineSeg(P[k], P[k + 1], P[k + 2], P[k + 3], 1));
        }
        // This continues the loop over the objects, so the code after the switch is not reached
        // with a null Element. Polyline segments therefore carry no host reference.
        continue;
    }
    Element->Name2 = Reference;
    ResultContour.AddItem(Element);
  }
  return ResultContour.Count > 0;
}

// Opens the named sketch just for reading it. EndEdit must follow BeginEdit whether or not
// anything was found, so a new early return must not come between them.
Boolean TModelerApi::PartGetEskis(const IPartPtr& Part, const Str& EskisName, Integer Layer, TContour& Result)
{
  ISketchPtr Sketch(FindEntity(Part, zrapi::o3d_sketch, EskisName));
  if (!Sketch)
    return false;
  IZelmarDocument2DPtr Doc = Sketch->BeginEdit(false);
  const Boolean Found = GetDoc2D(Doc, Layer, Result);
  Sketch->EndEdit();
  return Found;
}

Integer TModelerApi::GetSketchCount(zrObj3dTypeEnum objType)
{
  zrapi::IFeaturePtr Feature = R3->Sketch ? zrapi::IFeaturePtr(R3->Sketch) : nullptr;
  if (!Feature)
    return 0;
  // The state is noted once, before editing ends, so that the sketch is reopened only if it was
  // open on entry.
  const Boolean Editing = bool(R3->IDoc2D);
  if (Editing)
    R3->Sketch->EndEdit();
  const Integer Count = static_cast<Integer>(Feature->GetSubObjects({zrapi::o3d_unknown}).size());
  if (Editing)
    R3->Sketch->BeginEdit(true);
  return Count;
}

}  // namespace drApi

// One-object features ------------------------------------------------------------------------------

namespace drApi {

namespace {

/// The shared pattern: a new object of Items (none: nothing more), as I,
/// its values set, its update (Updates times; the last result decides when
/// Consult), then Obj3D and the current 3D macro.
template <class I, class Collection, class SetFn>
Boolean OneObject(TModelerApi& M, const Collection& Items, SetFn Set, Boolean Consult = true, int Updates = 1)
{
  // A missing collection gives a null Object, and the test of Item also catches an object that is
  // not an I. In both cases Set is not called and Obj3D stays as it was.
  IModelObjectPtr Object = Items ? Items->Add() : nullptr;
  zrapi::SmartPtr<I> Item(Object);
  if (!Item)
    return false;
  Set(Item);
  Boolean Ok = false;
  // Ok is overwritten on each pass, so an earlier failure does not count if the last update
  // succeeds.
  for (int i = 0; i < Updates; ++i)
    Ok = Object->Update();
  // With Consult, a failed update empties Obj3D and keeps the object out of the macro. Without it
  // the object is kept either way, though the return value still reports the failure.
  M.R3->Obj3D = Consult && !Ok ? nullptr : Object;
  if (M.R3->Obj3D)
    M.R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(M.R3->Obj3D));
  return Ok;
}

// This and the next two helpers turn a null part into a null container, so callers need just one
// test before asking for a collection.
zrapi::ISurfaceContainerPtr SurfacesOf(const IPartPtr& Part)
{
  return Part ? zrapi::ISurfaceContainerPtr(Part) : nullptr;
}

zrapi::IModelContainerPtr ModelOf(const IPartPtr& Part)
{
  return Part ? zrapi::IModelContainerPtr(Part) : nullptr;
}

zrapi::IAuxiliaryGeomContainerPtr AuxOf(const IPartPtr& Part)
{
  return Part ? zrapi::IAuxiliaryGeomContainerPtr(Part) : nullptr;
}

}  // namespace

void TModelerApi::drSurfacePatchEdges(const TVOfMO& Edges)
{
  drEndEskis();
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  OneObject<zrapi::ISurfacePatch>(*this, C ? C->GetSurfacePatches() : nullptr,
                                  [&](auto& P) { P->SetBoundaryEdges(Edges); });
}

void TModelerApi::drRuledSurface(const TVOfMO& Edges1, const TVOfMO& Edges2)
{
  drEndEskis();
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  zrapi::IRuledSurfacesPtr Items = C ? C->GetRuledSurfaces() : nullptr;
  OneObject<zrapi::IRuledSurface>(*this, Items, [&](auto& S) {
    S->SetConstructionKind(0);
    // The curves can only be set through this parameter object; if the host gives none, the item
    // is still updated with the construction kind alone.
    if (zrapi::IRuledSurfaceParametersByCurvesPtr P = S->GetParametersByCurves()) {
      P->SetFirstCurves(Edges1);
      P->SetSecondCurves(Edges2);
      P->SetSameSense(true);
    }
  });
}

// The copy is always added to the current part. NewDoc only says where Objects come from: another
// document if given, otherwise the objects are set directly.
void TModelerApi::drCopyObj(const TVOfMO& Objects, const IModelObjectPtr& Lsk, const IZelmarDocument3DPtr& NewDoc)
{
  zrapi::IModelContainerPtr C = ModelOf(R3->Part);
  OneObject<zrapi::ICopyGeometry>(*this, C ? C->GetCopiesGeometry() : nullptr, [&](auto& Copy) {
    if (NewDoc)
      Copy->SetSource(NewDoc.Get(), nullptr, Objects);
    else
      Copy->SetObjects(Objects);
    Copy->SetCoordinateSystem(Lsk.Get());
  });
}

void TModelerApi::drEquidistSurface(const TVOfMO& Objects, Boolean Direction, const Real& Distance)
{
  // OneObject leaves Obj3D alone when it can make no item, so it is emptied here to keep an
  // earlier object from passing for the new surface.
  R3->Obj3D = nullptr;
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  OneObject<zrapi::IEquidistantSurface>(*this, C ? C->GetEquidistantSurfaces() : nullptr, [&](auto& S) {
    S->SetBaseSurfaces(Objects);
    S->SetDirection(Direction);
    S->SetDistance(Distance);
  });
}

void TModelerApi::drTrimmSurface(const TVOfMO& Surfaces, const TVOfMO& Objects, Boolean Sense)
{
  // The surface is updated twice, and the result of the second update decides whether it becomes
  // Obj3D.
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  OneObject<zrapi::ITrimmedSurface>(
      *this, C ? C->GetTrimmedSurfaces() : nullptr,
      [&](auto& S) {
        S->SetSurfaces(Surfaces);
        S->SetCutObjects(Objects);
        S->SetSense(Sense);
      },
      true, 2);
}

void TModelerApi::drFaceRemove(const TVOfMO& Faces)
{
  // An empty list ends the call before a feature is added, so Obj3D and the macro stay unchanged.
  // The other methods that take faces or edges with this test follow the same rule.
  if (Faces.empty())
    return;
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  OneObject<zrapi::IFaceRemover>(*this, C ? C->GetFaceRemovers() : nullptr, [&](auto& R) { R->SetFaces(Faces); });
}

void TModelerApi::drFaceSewer(const TVOfMO& Faces, Boolean CreateBody)
{
  if (Faces.empty())
    return;
  zrapi::ISurfaceContainerPtr C = SurfacesOf(R3->Part);
  OneObject<zrapi::ISurfaceSewer>(*this, C ? C->GetSurfaceSewers() : nullptr, [&](auto& S) {
    S->SetFaces(Faces);
    S->SetCreateBody(CreateBody);
  });
}

void TModelerApi::drFaceThickness(const TVOfMO& Faces, const Real& T)
{
  if (Faces.empty())
    return;
  zrapi::IModelContainerPtr C = ModelOf(R3->Part);
  OneObject<zrapi::ISurfaceThickening>(*this, C ? C->GetSurfaceThickenings() : nullptr, [&](auto& S) {
    S->SetFaces(Faces);
    if (zrapi::IThinParametersPtr P = S->GetThinParameters()) {
      // The sign of T selects the direction and its size is used for both thicknesses: -2 gives
      // true with 2 and 2, while 3 gives false with 3 and 3. Zero falls on the true side.
      P->SetDirection(T <= 0);
      P->SetThickness1(std::fabs(T));
      P->SetThickness2(std::fabs(T));
    }
  });
}

void TModelerApi::drCurveOutLine(const TVOfMO& Faces, const TVector3D& V)
{
  if (Faces.empty())
    return;
  zrapi::IAuxiliaryGeomContainerPtr C = AuxOf(R3->Part);
  OneObject<zrapi::ICurveOutLine>(*this, C ? C->GetCurveOutLines() : nullptr, [&](auto& O) {
    O->SetFaces(Faces);
    O->SetDirectionKind(4);
    if (zrapi::IVector3DByCoefficientsParametersPtr P = O->GetDirectionParameters())
      P->SetCoefficients(V.x, V.y, V.z);
  });
}

void TModelerApi::drContour3D(const TVOfMO& Edges)
{
  if (Edges.empty())
    return;
  zrapi::IAuxiliaryGeomContainerPtr C = AuxOf(R3->Part);
  OneObject<zrapi::IContour3D>(*this, C ? C->GetContours3D() : nullptr, [&](auto& O) { O->SetSegments(Edges); });
}

void TModelerApi::drScalings3D(const IZelmarAPIObjectPtr& Body, const Real& Scale, const IModelObjectPtr& Point)
{
  zrapi::IModelContainerPtr C = ModelOf(R3->Part);
  zrapi::IScalings3DPtr Items = C ? C->GetScalings3D() : nullptr;
  if (!Items)
    return;
  // The lambda sets Made, and OneObject calls it only when an item exists. The error text is thus
  // asked for after a failed update, not when nothing could be created.
  Boolean Made = false;
  const Boolean Ok = OneObject<zrapi::IScaling3D>(*this, Items, [&](auto& S) {
    Made = true;
    S->SetBody(Body ? IModelObjectPtr(Body).Get() : nullptr);
    S->SetScale(Scale);
    // Without a Point no base point is set, and the host's own choice stands.
    if (Point)
      S->SetBasePoint(Point.Get());
  });
  if (Made && !Ok && R3->ZelmarError)
    R3->ZelmarError->GetErrorText();
}

void TModelerApi::drSplitFaceOutLine(const IModelObjectPtr& EFace, const TVector3D& V)
{
  // The two steps are linked through Obj3D: drCurveOutLine leaves its curve there, and that curve
  // then splits the same face. A failed update leaves Obj3D null, so no split is tried.
  drCurveOutLine({EFace}, V);
  zrapi::ICurveOutLinePtr Curve = R3->Obj3D ? zrapi::ICurveOutLinePtr(R3->Obj3D) : nullptr;
  if (!Curve)
    return;
  drSplitFaceObjects({EFace}, {IModelObjectPtr(Curve)}, dtBoth);
}

void TModelerApi::drAllSurfaceSewer()
{
  zrapi::IFeaturePtr Feature = R3->Part ? zrapi::IFeaturePtr(R3->Part) : nullptr;
  if (!Feature)
    return;
  // Takes all faces of the current part and asks for a body. If there are no faces, drFaceSewer
  // returns without making anything.
  drFaceSewer(Feature->GetSubObjects({zrapi::o3d_face}), true);
}

}  // namespace drApi
