// The host types that the modeler interface names in its operations: the
// host's documents, model objects and variables as the host's programming
// interface declares them, and the drawing-side types and enumerations that
// the interface passes through to the host (values fixed by the host). The
// host's programming interface does not declare its 2D drawing objects and
// their enumerations yet; they are declared here until it does, and then
// these names become aliases of its own.
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/Model.h"

#include "Service/Core/Types.h"
#include "Service/Geom2D/Canvas2D.h"

using zrapi::DocumentTypeEnum;
using zrapi::IVariablePtr;
using zrapi::IZelmarAPIObjectPtr;
using zrapi::zrObj3dTypeEnum;

/// A drawing object of a host sheet or fragment (segment, arc, dimension,
/// group of objects). The host-API modeler makes and keeps them; every other
/// modeler passes none.
using zrapi::IDrawingObject;
using zrapi::IDrawingObjectPtr;
/// A drawing group of a host sheet.
using zrapi::IDrawingGroup;
using zrapi::IDrawingGroupPtr;

/// Pen styles of a drawing object's colour style.
using TPenStyles = TCanvas2D::TPenStyles;

/// Sign at the start of a leader.
enum zrLeaderSignEnum : int {};
/// Side of a leader's shelf.
using zrapi::zrShelfDirectionEnum;
using zrapi::zrLSLeft;
using zrapi::zrLSNone;
using zrapi::zrLSRight;
using zrapi::zrLSUp;
using zrapi::zrLSDown;
/// Arrow of a leader.
enum zrArrowEnum : int {};
/// Kind of a roughness sign.
enum zrRoughSignEnum : int { zrNoProcessingType = 0, zrDeleteMaterial = 1, zrWithoutDeleteMaterial = 2 };
/// Parametric constraints between drawing objects.
using zrapi::zrConstraintTypeEnum;
using zrapi::zrCFixedPoint;
using zrapi::zrCHorizontal;
using zrapi::zrCVertical;
using zrapi::zrCVAlignPoints;
using zrapi::zrCMergePoints;
using zrapi::zrCDimWithVariable;
using zrapi::zrCFixedDim;
using zrapi::zrCTangentTwoCurves;
/// Direction of an extrusion from its sketch.
enum zrDirectionTypeEnum : int { dtNormal = 0, dtReverse = 1, dtBoth = 2, dtMiddlePlane = 3 };
/// How the depth of an extrusion ends.
enum zrEndTypeEnum : int {
  etBlind = 0,
  etThroughAll = 1,
  etUpToVertexTo = 2,
  etUpToVertexFrom = 3,
  etUpToSurfaceTo = 4,
  etUpToSurfaceFrom = 5,
  etUpToNearSurface = 6
};

namespace P7K {
/// Section of the specification an entry goes into (the host's section numbers).
enum TSectionSpc : Integer { tNotExist = 0, tDocumentatio = 1, tSborka = 5, tDetail = 20, tStandart = 25 };
}  // namespace P7K

/// Face marks handed to a revolution cut (the kernel bridge's marker; only
/// pointed to here).
class TMark;
