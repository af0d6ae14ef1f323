// Host types that the host-API modeler's registry holds and that the host's
// programming interface does not declare yet: 3D polylines.
// Each is an interface no host object answers yet, so a query of it gives
// none; they become aliases of the host's own types once the host declares
// them.
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Tessellation.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Features3D.h"
#include "platform/zrapi/Topology.h"

#define DR_API_PENDING_HOST_TYPE(Name)            \
  class Name : public zrapi::IZrUnknown           \
  {                                               \
  public:                                         \
    static constexpr zrapi::IID Iid = 0;          \
    static constexpr const char* Name_ = #Name;   \
  };                                              \
  using Name##Ptr = zrapi::SmartPtr<Name>;

/// A 3D polyline being built.
DR_API_PENDING_HOST_TYPE(IPolyLine)

#undef DR_API_PENDING_HOST_TYPE

// Declared by the host.
using zrapi::ITechnicalDemand;
using zrapi::ITechnicalDemandPtr;
using zrapi::ITolerance;
using zrapi::ITolerancePtr;
using zrapi::IStamp;
using zrapi::IStampPtr;
using zrapi::ISketch;
using zrapi::ISketchPtr;
using zrapi::IView;
using zrapi::IViewPtr;
using zrapi::IDrawingContainer;
using zrapi::IDrawingContainerPtr;
using zrapi::ISymbols2DContainer;
using zrapi::ISymbols2DContainerPtr;
using zrapi::IMacroObject;
using zrapi::IMacroObjectPtr;
using zrapi::ILeader;
using zrapi::ILeaderPtr;
using zrapi::ICutLine;
using zrapi::ICutLinePtr;
using zrapi::IHatch;
using zrapi::IHatchPtr;
using zrapi::IColouring;
using zrapi::IColouringPtr;
using zrapi::IBoundariesObject;
using zrapi::IBoundariesObjectPtr;
using zrapi::IText;
using zrapi::ITextPtr;
