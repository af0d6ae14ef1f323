// The host types that the host-API modeler's registry holds.
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Tessellation.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Features3D.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/Topology.h"

// Declared by the host.
using zrapi::IPolyLine;
using zrapi::IPolyLinePtr;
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
