// TWrapModeler: the modeler a geometry builder draws and builds with, held
// borrowed or owned, with the modeler's operations offered under their own
// names so that a detail writes drLine(...) rather than M2().drLine(...).
#pragma once

#include <utility>

#include "Service/Core/TPointer.h"
#include "Service/Modeler/drModeler.h"

/// Forwards one modeler operation (every overload) to the held modeler.
#define ZV_WRAP_FORWARD(Name)                                       \
  template <typename... A>                                          \
  decltype(auto) Name(A&&... args) const                            \
  {                                                                 \
    return M2().Name(std::forward<A>(args)...);                     \
  }

/// The modeler a detail or a hole builder works with. The modeler is deleted
/// with the wrapper only when the wrapper owns it. Every operation below
/// calls the held modeler's operation of the same name with the same
/// arguments and gives its result.
class TWrapModeler
{
public:
  /// Borrows the modeler.
  explicit TWrapModeler(TModeler3D& M) : M2(M) {}
  /// Holds the modeler; deletes it at destruction when iOwner.
  TWrapModeler(TModeler3D* M, Boolean iOwner) : M2(M, iOwner) {}
  TWrapModeler(const TWrapModeler&) = delete;
  TWrapModeler& operator=(const TWrapModeler&) = delete;
  virtual ~TWrapModeler() = default;

  /// The held modeler.
  TModeler3D& Modeler() const { return M2(); }
  /// Whether a modeler is held.
  Boolean HasModeler() const { return M2.Exist(); }

  // 2D primitives and composite drawings.
  ZV_WRAP_FORWARD(drLine)
  ZV_WRAP_FORWARD(drArc)
  ZV_WRAP_FORWARD(drCircle)
  ZV_WRAP_FORWARD(drEllipse)
  ZV_WRAP_FORWARD(drRectAngle)
  ZV_WRAP_FORWARD(drRectAngleAxle)
  ZV_WRAP_FORWARD(drRectAngleAxleConnest)
  ZV_WRAP_FORWARD(drRectAngleAxleFaska)
  ZV_WRAP_FORWARD(drRectAngleAxleDim)
  ZV_WRAP_FORWARD(drRectAngleAxleDim3D)
  ZV_WRAP_FORWARD(drCircleAxle)
  ZV_WRAP_FORWARD(drCircleAxleDim)
  ZV_WRAP_FORWARD(drCircleAxleMark)
  ZV_WRAP_FORWARD(drCircleRizba)
  ZV_WRAP_FORWARD(drCircleAxleRizba)
  ZV_WRAP_FORWARD(drCircleAxleRizbaDim)
  ZV_WRAP_FORWARD(drCLL)
  ZV_WRAP_FORWARD(drCVR)
  ZV_WRAP_FORWARD(drFsk)
  ZV_WRAP_FORWARD(drText)
  ZV_WRAP_FORWARD(drPoint)

  // The 2D transform stack.
  ZV_WRAP_FORWARD(drMtr)
  ZV_WRAP_FORWARD(drDeleteMtr)
  ZV_WRAP_FORWARD(drGlobalMtr)
  /// The current (top) drawing transform of the modeler's registry.
  const TMtr2D& drGetMtr() const { return M2().R2->Transf2D.Top(); }

  // Groups and macros.
  ZV_WRAP_FORWARD(drGroup)
  ZV_WRAP_FORWARD(drEndGroup)
  ZV_WRAP_FORWARD(drMacro2D)
  ZV_WRAP_FORWARD(drEndMacro)
  ZV_WRAP_FORWARD(drMacro3D)
  ZV_WRAP_FORWARD(drEndMacro3D)
  ZV_WRAP_FORWARD(drEndObj)
  ZV_WRAP_FORWARD(drHatch)

  // Sketches, features and parts.
  ZV_WRAP_FORWARD(drPlaneEskis)
  ZV_WRAP_FORWARD(drCreateEskis)
  ZV_WRAP_FORWARD(drBaseExtrusion)
  ZV_WRAP_FORWARD(drCutExtrusion)
  ZV_WRAP_FORWARD(drBaseRotate)
  ZV_WRAP_FORWARD(drCutRotate)
  ZV_WRAP_FORWARD(drColor3D)
  ZV_WRAP_FORWARD(drCreate3D)
  ZV_WRAP_FORWARD(drCreate3DNewPart)
  ZV_WRAP_FORWARD(drCreate3DNewPartPlane)
  ZV_WRAP_FORWARD(dr3DPart)
  ZV_WRAP_FORWARD(drClose3D)
  ZV_WRAP_FORWARD(drSave3D)
  ZV_WRAP_FORWARD(drSave3DAs)
  ZV_WRAP_FORWARD(drSet)
  ZV_WRAP_FORWARD(drSetDC)
  ZV_WRAP_FORWARD(AddDetail)
  ZV_WRAP_FORWARD(AddDetailAxle)
  ZV_WRAP_FORWARD(AddDetailIf)

  // Sheets, views, title block and specification.
  ZV_WRAP_FORWARD(drCreateLeaf)
  ZV_WRAP_FORWARD(drLeafStamp)
  ZV_WRAP_FORWARD(drView)
  ZV_WRAP_FORWARD(drAStView7)
  ZV_WRAP_FORWARD(drACutView7)
  ZV_WRAP_FORWARD(drCloseView)
  ZV_WRAP_FORWARD(drCloseLeaf)
  ZV_WRAP_FORWARD(drShtamp)
  ZV_WRAP_FORWARD(drStringObj)
  ZV_WRAP_FORWARD(drSpcObj)
  ZV_WRAP_FORWARD(drSpcObject)
  ZV_WRAP_FORWARD(drLayer)

  // Dimensions and signs.
  ZV_WRAP_FORWARD(drDimL)
  ZV_WRAP_FORWARD(drDimD)
  ZV_WRAP_FORWARD(drDimR)
  ZV_WRAP_FORWARD(drDimA)
  ZV_WRAP_FORWARD(drDimHL)
  ZV_WRAP_FORWARD(drDimVL)
  ZV_WRAP_FORWARD(drRough)
  ZV_WRAP_FORWARD(drSRough)
  ZV_WRAP_FORWARD(drForm)
  ZV_WRAP_FORWARD(drBase)
  ZV_WRAP_FORWARD(drWPointer)
  ZV_WRAP_FORWARD(drShelf)

  // State.
  ZV_WRAP_FORWARD(GetVersion)
  ZV_WRAP_FORWARD(SetVersion)
  ZV_WRAP_FORWARD(IsOnlySizes2D)
  ZV_WRAP_FORWARD(SetOnlySizes2D)
  ZV_WRAP_FORWARD(GetDetailCode)
  ZV_WRAP_FORWARD(NewCut)
  ZV_WRAP_FORWARD(ACT)
  ZV_WRAP_FORWARD(ACTIf)
  ZV_WRAP_FORWARD(DrawCut)
  ZV_WRAP_FORWARD(OutputContour)
  /// Keeps the sizes-only flag and sets it to U; PopOnlySizes2D restores it.
  void PushOnlySizes2D(Boolean U) const
  {
    M2().R2->prevOnlySizes2D = M2().R2->OnlySizes2D;
    M2().R2->OnlySizes2D = U;
  }
  void PopOnlySizes2D() const { M2().R2->OnlySizes2D = M2().R2->prevOnlySizes2D; }
  /// The detail information of the modeler's registry.
  TDetailInfo& DI() const { return M2().R2->DI; }

protected:
  /// Binds another modeler (borrowed), releasing the one held.
  void Rebind(TModeler3D& M) { M2.Assign(M); }

  TReferenceOf<TModeler3D> M2;
};

#undef ZV_WRAP_FORWARD
