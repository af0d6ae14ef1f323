// The host-API modeler's parametric rectangle: the plate outline in a
// sketch with its axes and size dimensions, tied in the parametric mode to
// two 3D corner points of the part; and the host's part of
// TADimension3D::drDimension, which places, ties and styles the generative
// dimensions of those points.
#include "Service/ModelerApi/drModelerAPI.h"

#include <mutex>
#include <vector>

#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drZelmar.h"

namespace drApi {

namespace {

/// Distance between the part and the dimensions of its points.
constexpr Real Delta = 30;

// Pairs each listed 3D point with the dimensions among its feature's sub-features by comparing
// variable names: a dimension whose variable bears the name of the point's x or y variable is that
// point's dimension. Such a dimension is moved, given the point's expression and hidden.
void HostDimensions(TADimension3D& List, Real LX, Real LY, TModeler3D& M)
{
  // For a modeler of another class the cast gives null, the chain below stays null, and the list
  // is left untouched.
  auto* api = dynamic_cast<TModelerApi*>(&M);
  IZelmarDocument3DPtr doc = api && api->R3->IDoc ? IZelmarDocument3DPtr(api->R3->IDoc) : nullptr;
  IPartPtr top = doc ? doc->GetTopPart() : nullptr;
  zrapi::ISymbols3DContainerPtr symbols = top ? zrapi::ISymbols3DContainerPtr(top) : nullptr;
  if (!symbols)
    return;
  // Held for the whole walk, because D is a reference into the shared list and must not move while
  // the host is being called.
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  for (Integer i = 0; i < List.APoint3D.Count; ++i) {
    const TDimension3D& D = List.APoint3D[i];
    if (D.Type != TDimension3D::tdPoint3D || !D.Point)
      continue;
    IFeaturePtr feature = D.Point->GetParentFeature();
    if (!feature)
      continue;
    const std::vector<IFeaturePtr> related = feature->GetSubFeatures(0, true, true);
    const std::vector<IVariablePtr> variables = feature->GetVariables(false, false);
    // The point's x and y are its variables 4 and 5; a feature with fewer
    // is not a point of ours.
    if (variables.size() < 6 || !variables[4] || !variables[5])
      continue;
    const std::wstring NXD = variables[4]->GetName(), NYD = variables[5]->GetName();
    for (const IFeaturePtr& f : related) {
      zrapi::IBaseLineDimension3DPtr dim{f};
      zrapi::IDimension3DPtr dim3D{f};
      // Sub-features that are not base line dimensions, or whose dimension has no variable, are
      // passed over here.
      IVariablePtr DV = dim && dim3D ? symbols->GetDimensionVariable(dim3D.Get()) : nullptr;
      if (!DV)
        continue;
      const std::wstring name = DV->GetName();
      Boolean matched = true;
      if (name == NXD) {
        // The shift is added to the present position, not set as an absolute one: with LY 500 and
        // a point at y 200 the dimension moves by 500 - 200 - 30 = 270.
        dim->SetPosition(dim->GetPosition() + LY - D.O.y - Delta);
        DV->SetExpression(ToWide(D.ExpressionX));
      } else if (name == NYD) {
        dim->SetPosition(dim->GetPosition() + LX - D.O.x - Delta);
        DV->SetExpression(ToWide(D.ExpressionY));
      } else {
        matched = false;
      }
      // Text and arrow style go to every dimension that has a variable, matched by name or not;
      // only the hiding below depends on the match.
      if (zrapi::IDimension3DTextPtr text{f}) {
        text->SetSuffix(ToWide(D.Q));
        text->SetAlignment(1);
      }
      if (zrapi::IDimension3DParamsPtr params{f}) {
        params->SetArrowType(3);
        params->SetTextPosition(1);
        params->SetShelfLength(5.0);
        params->SetShelfAngle(90.0);
        params->SetShelfDirection(-1);
      }
      if (matched)
        dim->SetHidden(true);
      dim->Update();
    }
  }
}

/// The host-API modeler does the host's work of the dimension list.
const bool HostDimensionsBound = (TADimension3D::HostDimension = &HostDimensions, true);

}  // namespace

// Without the parametric mode the outline is drawn by drRectAngleAxleDim in a new sketch. In it,
// axes and two corner points are built in the part first, then projected into the sketch, and the
// outline is constrained to the projections. The sketch is not ended here, so it stays in edit for
// the caller to add to or to close with drEndEskis.
void TModelerApi::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1,
                                       const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
{
  (void)HostDimensionsBound;
  // An outline without width or height is refused before any plane, macro or sketch is made.
  if (X1 == X2 || Y1 == Y2)
    return;
  constexpr Real dxs = -15, dys = -15;
  if (!ADimension3D.IsParametric) {
    drPlaneEskis(BasePlane, Vidst, 0, Str());
    drRectAngleAxleDim(X1, Y1, X2, Y2, Attr, S1, dxs, dys);
    return;
  }
  IDrawingObjectPtr D1, D2;
  // When only sizes are wanted, the points, sketch and lines are skipped and just the two
  // dimensions below are drawn into the current 2D document.
  if (!IsOnlySizes2D()) {
    drMacro3D(Str("Управление эскизом"), true);
    auto axis = [this](const TPoint3D& P1, const TPoint3D& P2) {
      drLine3D(P1, P2, Str(), false);
      if (zrapi::IModelCurve3DPtr curve{R3->Obj3D}) {
        curve->SetCurveStyle(3);
        R3->Obj3D->Update();
      }
    };
    axis(TPoint3D(X1, 0, 0), TPoint3D(X2, 0, 0));
    axis(TPoint3D(0, Y1, 0), TPoint3D(0, Y2, 0));
    // x and y are references on purpose: Add3D receives their addresses, which are those of the
    // caller's variables. Taken by value, they would be addresses of locals gone on return.
    auto corner = [this](const Real& x, const Real& y) {
      Real px = x, py = y, pz = 0;
      // Cleared so that a failed drPoint3D gives none instead of the axis or corner made before
      // it.
      R3->Obj3D = nullptr;
      drPoint3D(px, py, pz, zrapi::zrAsteriskPoint, Str(), true);
      IModelObjectPtr point = R3->Obj3D;
      if (!point)
        return point;
      drGenerativeDimensions(point);
      std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
      ADimension3D.Add3D(x, y, point, &x, &y, Str("h14"));
      return point;
    };
    const IModelObjectPtr P1 = corner(X1, Y1), P2 = corner(X2, Y2);
    drEndMacro3D();

    drPlaneEskis(BasePlane, Vidst, 0, Str());
    // The corners projected into the sketch, as the objects found there.
    auto projected = [this](const IModelObjectPtr& P, Real x, Real y) -> IDrawingObjectPtr {
      if (!P || !R3->Sketch || !R3->IDoc2D)
        return nullptr;
      R3->Sketch->AddProjectionOf(P.Get());
      return R3->IDoc2D->FindObject(x, y, 1.0);
    };
    D1 = projected(P1, X1, Y1);
    D2 = projected(P2, X2, Y2);
    auto line = [this](Real xa, Real ya, Real xb, Real yb, Integer style) {
      // Cleared for the same reason as in corner: a line that fails must not hand back the
      // previous one.
      R2->CurDrawingObject = nullptr;
      drLine(xa, ya, xb, yb, style);
      return R2->CurDrawingObject;
    };
    // The lines run round the outline, each starting where the last one ended. The constraints
    // rely on this: index 0 is a start and 1 an end, so L1 starts at the first corner and L3 at
    // the opposite one.
    const IDrawingObjectPtr L1 = line(X1, Y1, X2, Y1, Attr), L2 = line(X2, Y1, X2, Y2, Attr),
                            L3 = line(X2, Y2, X1, Y2, Attr), L4 = line(X1, Y2, X1, Y1, Attr);
    // The axes stand out 3 beyond the outline: from X1 -50 to X2 50 the line runs from -53 to 53.
    line(X1 - 3, 0, X2 + 3, 0, 3);
    line(0, Y1 - 3, 0, Y2 + 3, 3);
    drConstraint(zrapi::zrCMergePoints, L1, 0, D1, 0);
    drConstraint(zrapi::zrCMergePoints, L3, 0, D2, 0);
    drConstraint(zrapi::zrCMergePoints, L1, 1, L2, 0);
    drConstraint(zrapi::zrCMergePoints, L2, 1, L3, 0);
    drConstraint(zrapi::zrCMergePoints, L3, 1, L4, 0);
    drConstraint(zrapi::zrCMergePoints, L4, 1, L1, 0);
    // With two opposite corners tied to the points, these four keep the outline a rectangle when
    // the points move.
    drConstraint(zrapi::zrCHorizontal, L1, 0, nullptr, 0);
    drConstraint(zrapi::zrCVertical, L2, 0, nullptr, 0);
    drConstraint(zrapi::zrCHorizontal, L3, 1, nullptr, 0);
    drConstraint(zrapi::zrCVertical, L4, 1, nullptr, 0);
  }
  drDimL(X2 - X1, Str(), 0, dxs, 0, 0, 0, 0, X1, Y1, 1, 0, X2, Y1, 1, 0, Str(), S1, Str());
  // Works on the dimension just drawn, so it has to follow its own drDimL before the next one
  // replaces CurDrawingObject.
  SetDimAssociateVariable(R2->CurDrawingObject, Str());
  drDimL(Y2 - Y1, Str(), dys, 0, 0, 0, 0, 0, X1, Y1, 1, 0, X1, Y2, 1, 0, Str(), S1, Str());
  SetDimAssociateVariable(R2->CurDrawingObject, Str());
  // The sketch's variables become parameters of the part.
  for (const IModelObjectPtr& object : GetObjects(IModelObjectPtr(R3->Sketch), zrapi::o3d_variable))
    if (IVariablePtr variable{object})
      variable->SetExposed(true);
}

}  // namespace drApi
