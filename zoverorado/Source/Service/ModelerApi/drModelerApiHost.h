// Host types that the host-API modeler's registry holds and that the host's
// programming interface does not declare yet: sketches, views, the drawing
// and annotation containers and the pending composite objects of drawings.
// Each is an interface no host object answers yet, so a query of it gives
// none; they become aliases of the host's own types once the host declares
// them.
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Tessellation.h"

#define DR_API_PENDING_HOST_TYPE(Name)            \
  class Name : public zrapi::IZrUnknown           \
  {                                               \
  public:                                         \
    static constexpr zrapi::IID Iid = 0;          \
    static constexpr const char* Name_ = #Name;   \
  };                                              \
  using Name##Ptr = zrapi::SmartPtr<Name>;

/// A sketch of a part.
DR_API_PENDING_HOST_TYPE(ISketch)
/// A view of a drawing sheet.
DR_API_PENDING_HOST_TYPE(IView)
/// Where 2D geometry is created: a view, a sketch or an open macro.
DR_API_PENDING_HOST_TYPE(IDrawingContainer)
/// Where 2D annotations and dimensions are created.
DR_API_PENDING_HOST_TYPE(ISymbols2DContainer)
/// A 2D macro object.
DR_API_PENDING_HOST_TYPE(IMacroObject)
/// A 3D polyline being built.
DR_API_PENDING_HOST_TYPE(IPolyLine)
/// A leader being built.
DR_API_PENDING_HOST_TYPE(ILeader)
/// A section line being built.
DR_API_PENDING_HOST_TYPE(ICutLine)
/// A form tolerance frame being built.
DR_API_PENDING_HOST_TYPE(ITolerance)
/// A hatch being built.
DR_API_PENDING_HOST_TYPE(IHatch)
/// A colouring being built.
DR_API_PENDING_HOST_TYPE(IColouring)
/// The boundary collector of a pending hatch or colouring.
DR_API_PENDING_HOST_TYPE(IBoundariesObject)
/// The title block of a sheet.
DR_API_PENDING_HOST_TYPE(IStamp)
/// A text: a title-block cell or the technical requirements.
DR_API_PENDING_HOST_TYPE(IText)
/// The technical-requirements block of a sheet.
DR_API_PENDING_HOST_TYPE(ITechnicalDemand)

#undef DR_API_PENDING_HOST_TYPE
