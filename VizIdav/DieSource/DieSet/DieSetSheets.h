// The section profile of the upper backing plate, drawn as plane geometry.
#pragma once

#include "Service/Core/Types.h"

class TModeler3D;
class THole3DParam;

/// The section across the upper backing plate (x across, y through the
/// thickness PlateUpThickness) at the placement (mx, my, ma degrees, ms)
/// through the host-API modeler and its hole drawer: the hatched plate with
/// the screw and pin hole sections; with isSize the thickness "h9" and two
/// roughness signs "0,8". tl is not used. Nothing when detail 10 is absent
/// or the plate has no thickness (the plate has no body then either).
void drPlytkaVerhnyaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize);
/// The same through the modeler M and the hole drawer H (bound to M).
void drPlytkaVerhnyaRozr(TModeler3D& M, THole3DParam& H, const Real& mx, const Real& my, const Real& ma,
                         const Real& ms, Integer tl, Boolean isSize);
