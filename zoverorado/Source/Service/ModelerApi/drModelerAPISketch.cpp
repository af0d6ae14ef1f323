// The host-API modeler's sketches (creating, opening and ending them, the
// view that receives drawing, points in sketch coordinates, faces split by
// a sketch or by objects) and its construction planes and axis.
#include <cmath>
#include <exception>

#include "Service/Core/TDetailCode.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

// Passes a missing part on as a missing container, so callers have one pointer to test.
zrapi::IAuxiliaryGeomContainerPtr AuxOf(const IPartPtr& Part)
{
  return Part ? zrapi::IAuxiliaryGeomContainerPtr(Part) : nullptr;
}

/// A new object of the plane collection of Part, of the type, taken as I;
/// none when the part, its container or the collection gives none.
template <class I>
zrapi::SmartPtr<I> AddPlane(const IPartPtr& Part, zrapi::zrObj3dTypeEnum Type)
{
  zrapi::IAuxiliaryGeomContainerPtr Aux = AuxOf(Part);
  zrapi::IPlanes3DPtr Planes = Aux ? Aux->GetPlanes3D() : nullptr;
  IModelObjectPtr Object = Planes ? Planes->Add(Type) : nullptr;
  return zrapi::SmartPtr<I>(Object);
}

/// The last steps of a new plane: its update and hiding (hidden first when
/// HideFirst), then it is the current plane and the last object.
template <class I>
void FinishPlane(TModelerApi& M, const zrapi::SmartPtr<I>& New, Boolean HideFirst)
{
  // A plane that gives no model object is not made current: R3->Plane keeps the plane it had
  // before.
  IModelObjectPtr Object = M.ModelObjectOf(New);
  if (!Object)
    return;
  if (HideFirst)
    New->SetHidden(true);
  Object->Update();
  if (!HideFirst)
    New->SetHidden(true);
  Assign(M.R3->Plane, Object);
  M.Register3D(Object);
}

}  // namespace

// Sketches ----------------------------------------------------------------------------------------

void TModelerApi::drEndEskis()
{
  // Clearing IDoc2D at the end makes a second call return here. R3->Sketch is kept, so the ended
  // sketch can still be used by what follows.
  if (!R3->IDoc2D || !R3->Sketch)
    return;
  R3->Sketch->EndEdit();
  R3->IDoc2D = nullptr;
  R3->DrawingContainer = nullptr;
  R3->Symbols2DContainer = nullptr;
}

// The sketch lies on R3->Plane, so the plane has to be made current before this call. The document
// and part are taken afresh from R3->IDoc.
void TModelerApi::drCreateEskis(Real& Angle, const Str& Name)
{
  drEndEskis();
  Assign(R3->IDoc3D, R3->IDoc ? IZelmarDocument3DPtr(R3->IDoc) : nullptr);
  if (R3->IDoc3D)
    Assign(R3->Part, R3->IDoc3D->GetTopPart());
  zrapi::IModelContainerPtr Model = R3->Part ? zrapi::IModelContainerPtr(R3->Part) : nullptr;
  zrapi::ISketchsPtr Sketchs = Model ? Model->GetSketchs() : nullptr;
  R3->Sketch = Sketchs ? ISketchPtr(Sketchs->Add(zrapi::o3d_sketch)) : nullptr;
  IModelObjectPtr Object = ModelObjectOf(R3->Sketch);
  // A sketch without a model object is dropped, which skips the block below and starts no edit.
  if (!Object)
    R3->Sketch = nullptr;
  if (R3->Sketch) {
    // Plane, name and angle are set before the update, and the update comes before BeginEdit opens
    // the sketch for drawing.
    R3->Sketch->SetPlane(R3->Plane.Get());
    Object->SetName(ToWide(Name));
    R3->Sketch->SetAngle(Angle);
    Object->Update();
    Register3D(Object);
    R3->IDoc2D = R3->Sketch->BeginEdit(false);
    // View 0 means the active view; this also sets the containers that receive the drawing.
    drOpenView(0);
  }
  // The collected constraints refer to objects of the sketch just left, so the count restarts even
  // when no new sketch was made.
  R2->Constraint2D.Count = 0;
}

// Reopens an existing sketch; a null one merely ends the sketch in edit. The containers come from
// the sketch document itself, not from a view as in drOpenView.
void TModelerApi::drOpenEskis(const ISketchPtr& Sketch)
{
  drEndEskis();
  Assign(R3->Sketch, Sketch);
  if (R3->Sketch) {
    R3->IDoc2D = R3->Sketch->BeginEdit(false);
    R3->DrawingContainer = R3->IDoc2D ? IDrawingContainerPtr(R3->IDoc2D) : nullptr;
    R3->Symbols2DContainer = R3->IDoc2D ? ISymbols2DContainerPtr(R3->IDoc2D) : nullptr;
  }
  R2->Constraint2D.Count = 0;
}

void TModelerApi::drOpenView(Integer N)
{
  if (isOutput())
    return;
  zrapi::IDrawingDocumentPtr Drawing = R3->IDoc2D ? zrapi::IDrawingDocumentPtr(R3->IDoc2D) : nullptr;
  zrapi::IViewsAndLayersManagerPtr Manager = Drawing ? Drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr Views = Manager ? Manager->GetViews() : nullptr;
  // When a link of the chain is missing, the view and both containers become null, so nothing is
  // drawn into the view used before.
  R3->View = Views ? (N != 0 ? Views->GetView(N) : Views->GetActiveView()) : nullptr;
  R3->DrawingContainer = R3->View ? IDrawingContainerPtr(R3->View) : nullptr;
  R3->Symbols2DContainer = R3->View ? ISymbols2DContainerPtr(R3->View) : nullptr;
  R2->Constraint2D.Count = 0;
  // Only the low byte of the suffix enters the detail code: 0x102 counts as 2.
  ADimension3D.Clear2D(TDetailCode(R2->DI.cDetail, R2->DI.cSuffics & 0xFF));
}

void TModelerApi::drSketchTranslate(const TPoint3D& P, TPoint2D& Result)
{
  if (!R3->Sketch)
    return;
  // Seeded from Result because GetLocalPoint fills doubles by reference. Without a sketch Result
  // is left as the caller gave it.
  double u = Result.x, v = Result.y;
  R3->Sketch->GetLocalPoint(P.x, P.y, P.z, u, v);
  Result.x = u;
  Result.y = v;
}

// The order matters: the old sketch is ended before the part gets a new plane, and drPlane sets
// the R3->Plane that drCreateEskis then reads.
void TModelerApi::drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name)
{
  drEndEskis();
  drPlane(BasePlane, Distance);
  drCreateEskis(Angle, Name);
}

void TModelerApi::drSplitFaceSketch(const TVOfMO& Faces, const ISketchPtr& Sketch, zrDirectionTypeEnum TypeSplit)
{
  // Cleared first, so after the call a null Obj3D tells that no split was made.
  R3->Obj3D = nullptr;
  if (!Sketch)
    return;
  // The sketch that cuts may still be in edit, so editing is ended before the split line refers to
  // it.
  drEndEskis();
  zrapi::IAuxiliaryGeomContainerPtr Aux = AuxOf(R3->Part);
  zrapi::ISplitLinesPtr Lines = Aux ? Aux->GetSplitLines() : nullptr;
  zrapi::ISplitLinePtr Line = Lines ? zrapi::ISplitLinePtr(Lines->Add()) : nullptr;
  if (!Line)
    return;
  Line->SetDirection(TypeSplit);
  Line->SetSketch(IModelObjectPtr(Sketch).Get());
  Line->SetFaces(Faces);
  IModelObjectPtr Object = ModelObjectOf(Line);
  if (!Object)
    return;
  Object->Update();
  Register3D(Object);
}

void TModelerApi::drSplitFaceObjects(const TVOfMO& Faces, const TVOfMO& CutObjects, zrDirectionTypeEnum TypeSplit)
{
  // As in drSplitFaceSketch, null here means no split; no sketch is involved, so one in edit stays
  // open.
  R3->Obj3D = nullptr;
  zrapi::IAuxiliaryGeomContainerPtr Aux = AuxOf(R3->Part);
  zrapi::ISplitLinesPtr Lines = Aux ? Aux->GetSplitLines() : nullptr;
  zrapi::ISplitLinePtr Line = Lines ? zrapi::ISplitLinePtr(Lines->Add()) : nullptr;
  if (!Line)
    return;
  Line->SetDirection(TypeSplit);
  Line->SetCutObjects(CutObjects);
  Line->SetFaces(Faces);
  IModelObjectPtr Object = ModelObjectOf(Line);
  if (!Object)
    return;
  Object->Update();
  Register3D(Object);
}

// Reduces a plane's angle to the turn of its sketch: 90 gives 90, 270 gives -90, angles strictly
// between them give 180 and the rest 0. Thus -90 becomes 270 and gives -90, and 45 gives 0. The
// comparisons are exact, and only one turn is added or removed, so the argument should lie from
// -360 to below 720.
Real GetAngleEskiz(const Real& EAngle)
{
  Real a = EAngle;
  if (a < 0)
    a += 360;
  else if (a >= 360)
    a -= 360;
  if (a == 90)
    return 90;
  if (a == 270)
    return -90;
  if (a > 90 && a < 270)
    return 180;
  return 0;
}

// Construction planes -------------------------------------------------------------------------------

IModelObjectPtr TModelerApi::drDefault(zrObj3dTypeEnum objType)
{
  zrapi::IModelContainerPtr Model = R3->Part ? zrapi::IModelContainerPtr(R3->Part) : nullptr;
  return Model ? Model->GetDefaultObject(objType) : nullptr;
}

void TModelerApi::drPlane(zrObj3dTypeEnum BasePlane, const Real& Distance)
{
  R3->Obj3D = nullptr;
  if (!R3->Part)
    return;
  // At distance 0 the part's own default plane becomes current and no object is created, so Obj3D
  // stays null.
  if (Distance == 0) {
    Assign(R3->Plane, drDefault(BasePlane));
    return;
  }
  drPlaneOffset(zrapi::IPlane3DPtr(drDefault(BasePlane)), Distance);
}

void TModelerApi::drPlaneOffset(const zrapi::IPlane3DPtr& Plane, const Real& Distance)
{
  // A host exception ends the method quietly. As after the early returns, R3->Plane may then still
  // be the earlier plane.
  try {
    R3->Obj3D = nullptr;
    if (!R3->Part || !Plane)
      return;
    zrapi::IPlane3DByOffsetPtr New = AddPlane<zrapi::IPlane3DByOffset>(R3->Part, zrapi::o3d_planeOffset);
    if (!New)
      return;
    New->SetBasePlane(IModelObjectPtr(Plane).Get());
    // The host takes a size and a side separately: -20 becomes offset 20 with direction false.
    New->SetOffset(std::fabs(Distance));
    New->SetDirection(Distance > 0);
    FinishPlane(*this, New, false);
  } catch (const std::exception&) {
  }
}

// The axis is the line where the two planes meet. A null result makes drPlaneAxisAngle return
// without making a plane.
zrapi::IAxis3DBy2PlanesPtr TModelerApi::drAxisPlanes(const zrapi::IPlane3DPtr& P1, const zrapi::IPlane3DPtr& P2)
{
  zrapi::IAuxiliaryGeomContainerPtr Aux = AuxOf(R3->Part);
  zrapi::IAxes3DPtr Axes = Aux ? Aux->GetAxes3D() : nullptr;
  zrapi::IAxis3DBy2PlanesPtr Axis = Axes ? zrapi::IAxis3DBy2PlanesPtr(Axes->Add(zrapi::o3d_axis2Planes)) : nullptr;
  if (!Axis)
    return nullptr;
  // The host numbers the two planes from 1.
  Axis->SetPlane(1, P1 ? IModelObjectPtr(P1).Get() : nullptr);
  Axis->SetPlane(2, P2 ? IModelObjectPtr(P2).Get() : nullptr);
  IModelObjectPtr Object = ModelObjectOf(Axis);
  if (!Object)
    return nullptr;
  Object->Update();
  Register3D(Object);
  return Axis;
}

void TModelerApi::drPlaneAxisAngle(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Axis, const Real& Angle)
{
  if (!R3->Part || !Plane || !Axis)
    return;
  zrapi::IPlane3DByAnglePtr New = AddPlane<zrapi::IPlane3DByAngle>(R3->Part, zrapi::o3d_planeAngle);
  if (!New)
    return;
  New->SetBasePlane(IModelObjectPtr(Plane).Get());
  New->SetAxis(Axis.Get());
  // Sign and size are split as for the offset: -30 becomes angle 30 with direction false.
  New->SetDirection(Angle > 0);
  New->SetAngle(std::fabs(Angle));
  FinishPlane(*this, New, false);
}

void TModelerApi::drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point)
{
  if (!R3->Part || !Edge || !Point)
    return;
  zrapi::IPlane3DPerpendicularByEdgePtr New =
      AddPlane<zrapi::IPlane3DPerpendicularByEdge>(R3->Part, zrapi::o3d_planePerpendicular);
  if (!New)
    return;
  New->SetEdge(Edge.Get());
  New->SetPointObject(Point.Get());
  FinishPlane(*this, New, false);
}

void TModelerApi::drPlaneParallelVertex(zrObj3dTypeEnum BasePlane, const IModelObjectPtr& Point)
{
  if (!R3->Part || !Point)
    return;
  zrapi::IPlane3DParallelByPointPtr New =
      AddPlane<zrapi::IPlane3DParallelByPoint>(R3->Part, zrapi::o3d_planeParallel);
  if (!New)
    return;
  // The temporary returned by drDefault lives to the end of this statement, so the raw pointer is
  // valid during the call.
  New->SetBasePlane(drDefault(BasePlane).Get());
  New->SetPointObject(Point.Get());
  // Hidden before its update, unlike the offset and angle planes, which are updated first.
  FinishPlane(*this, New, true);
}

void TModelerApi::drPlaneParallelVertex(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Point)
{
  if (!R3->Part || !Point)
    return;
  zrapi::IPlane3DParallelByPointPtr New =
      AddPlane<zrapi::IPlane3DParallelByPoint>(R3->Part, zrapi::o3d_planeParallel);
  if (!New)
    return;
  // A missing base plane is handed to the host as null, whereas a missing point ends the method
  // above.
  New->SetBasePlane(Plane ? IModelObjectPtr(Plane).Get() : nullptr);
  New->SetPointObject(Point.Get());
  FinishPlane(*this, New, true);
}

// Builds three helper points in the part and lays the plane through them; the points remain in the
// model.
void TModelerApi::drPlane(const TPoint3D& P1, const TPoint3D& P2, const TPoint3D& P3)
{
  if (!R3->Part)
    return;
  zrapi::IPoint3DPtr Points[3];
  const TPoint3D* Given[3] = {&P1, &P2, &P3};
  for (int i = 0; i < 3; ++i) {
    Real x = Given[i]->x, y = Given[i]->y, z = Given[i]->z;
    drPoint3D(x, y, z, zrapi::zrDotPoint, Str("0"), true);
    // Taken at once, since the next drPoint3D replaces R3->Obj3D.
    Points[i] = R3->Obj3D ? zrapi::IPoint3DPtr(R3->Obj3D) : nullptr;
  }
  zrapi::IPlane3DBy3PointsPtr New = AddPlane<zrapi::IPlane3DBy3Points>(R3->Part, zrapi::o3d_plane3Points);
  if (!New)
    return;
  for (int i = 0; i < 3; ++i)
    New->SetPoint(i + 1, Points[i] ? IModelObjectPtr(Points[i]).Get() : nullptr);
  FinishPlane(*this, New, false);
}

// XOZ and YOZ meet in the Z axis. XOZ is turned about it by the negated angle, then the result is
// offset. The steps are linked through R3->Plane: drPlaneAxisAngle leaves the turned plane there
// and drPlaneOffset starts from it. An offset of 0 still creates a second plane, as only drPlane
// treats 0 apart.
void TModelerApi::drPlaneXOZAngleOffset(const Real& Angle, const Real& Offset)
{
  zrapi::IPlane3DPtr A(drDefault(zrapi::o3d_planeXOZ));
  zrapi::IPlane3DPtr B(drDefault(zrapi::o3d_planeXOZ));
  zrapi::IPlane3DPtr Y(drDefault(zrapi::o3d_planeYOZ));
  zrapi::IAxis3DBy2PlanesPtr Axis = drAxisPlanes(B, Y);
  drPlaneAxisAngle(A, Axis ? IModelObjectPtr(Axis) : nullptr, -Angle);
  drPlaneOffset(R3->Plane ? zrapi::IPlane3DPtr(R3->Plane) : nullptr, Offset);
}

void TModelerApi::drPlaneCurrentXOYAngleOffset(const Real& Angle, const Real& Offset)
{
  zrapi::IPlane3DPtr A(drDefault(zrapi::o3d_planeXOY));
  // Read before the new planes are made, because drPlaneAxisAngle replaces R3->Plane. The axis is
  // the line where this plane meets XOY, and the angle is counted from XOY.
  zrapi::IPlane3DPtr Cur(R3->Plane ? zrapi::IPlane3DPtr(R3->Plane) : nullptr);
  zrapi::IPlane3DPtr B(drDefault(zrapi::o3d_planeXOY));
  zrapi::IAxis3DBy2PlanesPtr Axis = drAxisPlanes(Cur, B);
  drPlaneAxisAngle(A, Axis ? IModelObjectPtr(Axis) : nullptr, Angle);
  drPlaneOffset(R3->Plane ? zrapi::IPlane3DPtr(R3->Plane) : nullptr, Offset);
}

void TModelerApi::drPlaneAxisAngleEskis(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Axis,
                                        const Real& Angle)
{
  drPlaneAxisAngle(Plane, Axis, Angle);
  // A named variable is needed, because drCreateEskis takes the angle by non-const reference.
  Real SketchAngle = 0;
  drCreateEskis(SketchAngle, Str());
}

// The angle is brought into one turn first, so that plane and sketch use the same value. For
// iAngle -90 and AngleEskiz 10, a is 270, the plane is turned by -270, and the sketch angle is -90
// + 10 = -80.
void TModelerApi::drPlaneXOZAngleOffsetEskis(const Real& iAngle, const Real& Offset, const Real& AngleEskiz)
{
  Real a = iAngle;
  if (a < 0)
    a += 360;
  else if (a >= 360)
    a -= 360;
  drPlaneXOZAngleOffset(a, Offset);
  Real SketchAngle = GetAngleEskiz(a) + AngleEskiz;
  drCreateEskis(SketchAngle, Str());
}

// A free function that works on the shared modeler MA. The plane comes first, since the sketch is
// laid on whatever plane is then current.
void drPlanePerpendEdgeVertexEskis(const IModelObjectPtr& Edge, const IModelObjectPtr& Point, const Real& AngleEskiz)
{
  MA.drPlanePerpendEdgeVertex(Edge, Point);
  Real SketchAngle = AngleEskiz;
  MA.drCreateEskis(SketchAngle, Str());
}

}  // namespace drApi
