// The die shank (`Hvostovyk`): threaded, with collar or with flange.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Modeler/drDetail.h"

/// The die shank (`Tail`), mm; (X, Y) is its axis in the die plan.
class TDieTail : public TDetail
{
public:
  TDieTail(TDcDetail iId, TModeler3D* iM);

  TEnum Type;                    ///< threaded, with collar, with flange
  Real X = 0, Y = 0;             ///< shank axis (the pressure centre)
  Real LenContoursCut = 0;       ///< summed length of the cutting contours
  Real Radius = 0;               ///< body radius
  Real Len = 0;                  ///< total length
  Real ThreadLen = 0;            ///< threaded kind: length of the thread
  Real ThreadRadius = 11;        ///< threaded kind: outer thread radius
  Real ThreadStep = 0;           ///< thread pitch (stored only)
  Real CollarHeight = 6;         ///< collar height or flange thickness
  Real CollarRadius = 0;         ///< collar or flange radius
  Real FRadius = 0;              ///< collar kind: fit radius
  Real FLen = 0;                 ///< collar kind: end of the fit part
  Real BoltPlaceRadius = 0;      ///< flange kind: bolt circle radius
  Real BoltHoleRadius = 0;       ///< flange kind: bolt hole radius
  Real BoltHeadHoleRadius = 0;   ///< flange kind: counterbore radius
  Real BoltHeadHoleHeight = 0;   ///< flange kind: counterbore depth
  Real HoleLen = 20;             ///< threaded kind: cross hole from the thread end
  Real HoleRadius = 0;           ///< threaded kind: cross hole radius
  Integer CountBolt = 6;         ///< flange kind: bolts on the circle
};
